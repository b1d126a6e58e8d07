// Integer literal texts as numbers of any length: the digits of each base are
// folded into a decimal magnitude, and order and counts work on magnitudes.
#include "model/kav_integer_text.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "runtime/ostrel_except.h"

namespace {

constexpr unsigned kDecimal = 10;
constexpr unsigned kHexadecimal = 16;
constexpr unsigned kOctal = 8;
constexpr unsigned kBinary = 2;
constexpr std::size_t kPrefixLength = 2;
constexpr char kMinus = '-';

// A magnitude as decimal digits, least significant first, without leading
// zeros (zero has no digits).
using magnitude = std::vector<unsigned char>;

unsigned digit_value(char c) {
  ostrel_frame frame(__func__);
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a') + kDecimal;
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A') + kDecimal;
  // Sixteen is at least as large as every base used here, so this one value ends both reading
  // loops in magnitude_of: it fails the test `< kDecimal` and passes the test `digit >= base`.
  return kHexadecimal;  // no digit of any base
}

void trim(magnitude& value) {
  ostrel_frame frame(__func__);
  while (!value.empty() && value.back() == 0) value.pop_back();
}

// The base a literal's prefix names; the prefix is removed from `text`.
unsigned take_base(std::string_view& text) {
  ostrel_frame frame(__func__);
  // A text of one or two characters stays decimal even if it looks like a prefix: "0x" keeps its
  // x, and the decimal reading takes the 0 and stops there. A leading zero alone picks no other
  // base, so "007" leaves through the default case and means seven.
  if (text.size() <= kPrefixLength || text[0] != '0') return kDecimal;
  unsigned base = kDecimal;
  switch (text[1]) {
    case 'x':
    case 'X':
      base = kHexadecimal;
      break;
    case 'o':
    case 'O':
      base = kOctal;
      break;
    case 'b':
    case 'B':
      base = kBinary;
      break;
    default:
      return kDecimal;
  }
  text.remove_prefix(kPrefixLength);
  return base;
}

// Decimal digits are copied in reverse, those of other bases are multiplied in one by one. A text
// without a leading digit of its base gives the empty magnitude, the same as zero.
magnitude magnitude_of(std::string_view text) {
  ostrel_frame frame(__func__);
  const unsigned base = take_base(text);
  magnitude value;
  if (base == kDecimal) {
    // The end of the digits must be known before copying, since the units digit goes first:
    // "12abc" gives end 2, then 2 and 1 are pushed.
    std::size_t end = 0;
    while (end < text.size() && digit_value(text[end]) < kDecimal) ++end;
    for (std::size_t i = end; i-- > 0;) value.push_back(static_cast<unsigned char>(text[i] - '0'));
    // Leading zeros of the text are now at the back: "007" was stored as 7, 0, 0 and becomes 7.
    trim(value);
    return value;
  }
  // Each digit of the base: value := value * base + digit, on decimal digits.
  for (char c : text) {
    const unsigned digit = digit_value(c);
    if (digit >= base) break;
    // Starting the carry with the new digit adds it in the same pass as the multiplication. For
    // "0x1F" the value holds 1 when F arrives: 1 * 16 + 15 is 31, so 1 stays and the carry 3 is
    // appended.
    unsigned carry = digit;
    for (unsigned char& d : value) {
      // At most 9 * 16 + 15 = 159, which leaves a carry of at most 15, so the arithmetic stays
      // small however long the literal is.
      const unsigned next = d * base + carry;
      d = static_cast<unsigned char>(next % kDecimal);
      carry = next / kDecimal;
    }
    // The carry may need two places: a first digit F pushes 5, then 1.
    for (; carry != 0; carry /= kDecimal) {
      value.push_back(static_cast<unsigned char>(carry % kDecimal));
    }
  }
  trim(value);
  return value;
}

int compare(const magnitude& a, const magnitude& b) {
  ostrel_frame frame(__func__);
  // Length decides only because magnitudes have no leading zeros; an untrimmed operand would
  // compare as too large.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

magnitude add(const magnitude& a, const magnitude& b) {
  ostrel_frame frame(__func__);
  magnitude sum;
  unsigned carry = 0;
  // The loop runs on past both operands while a carry is left: 9 + 1 stores 0, then one more round
  // stores 1.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const unsigned next = (i < a.size() ? a[i] : 0U) + (i < b.size() ? b[i] : 0U) + carry;
    sum.push_back(static_cast<unsigned char>(next % kDecimal));
    carry = next / kDecimal;
  }
  return sum;
}

// a - b for a >= b.
magnitude subtract(const magnitude& a, const magnitude& b) {
  ostrel_frame frame(__func__);
  magnitude difference;
  int borrow = 0;
  // With a >= b, b has no digit beyond those of a and no borrow is left after the last one.
  for (std::size_t i = 0; i < a.size(); ++i) {
    int next = a[i] - (i < b.size() ? b[i] : 0) - borrow;
    borrow = next < 0 ? 1 : 0;
    if (next < 0) next += static_cast<int>(kDecimal);
    difference.push_back(static_cast<unsigned char>(next));
  }
  // Leading digits may cancel: 100 - 99 leaves 1, 0, 0, and equal operands leave only zeros, which
  // must become the empty magnitude.
  trim(difference);
  return difference;
}

std::string decimal_text(const magnitude& value) {
  ostrel_frame frame(__func__);
  if (value.empty()) return "0";
  std::string text;
  for (std::size_t i = value.size(); i-- > 0;) text.push_back(static_cast<char>('0' + value[i]));
  return text;
}

}  // namespace

kav_signed_integer kav_integer_of_text(std::string_view text, bool negative) {
  ostrel_frame frame(__func__);
  magnitude digits = magnitude_of(text);
  // The members of a braced list are evaluated in order, so the emptiness test reads the digits
  // before they are moved away.
  return {negative && !digits.empty(), std::move(digits)};
}

std::string kav_integer_decimal(const kav_signed_integer& value) {
  ostrel_frame frame(__func__);
  const std::string digits = decimal_text(value.digits);
  return value.negative ? kMinus + digits : digits;
}

bool kav_integer_less(const kav_signed_integer& a, const kav_signed_integer& b) {
  ostrel_frame frame(__func__);
  // Zero never carries the negative sign, so differing signs always mean differing values.
  if (a.negative != b.negative) return a.negative;
  const int order = compare(a.digits, b.digits);
  // Below zero the larger magnitude is the smaller number: -5 is less than -3 because 5 is greater
  // than 3.
  return a.negative ? order > 0 : order < 0;
}

// Each sign case puts the larger magnitude first in subtract, which low <= high guarantees. From
// -3 to 5 the magnitudes add up, 3 + 5 + 1 = 9; from -5 to -3 they are subtracted, 5 - 3 + 1 = 3.
std::string kav_integer_count(const kav_signed_integer& low, const kav_signed_integer& high) {
  ostrel_frame frame(__func__);
  const magnitude one{1};
  magnitude span;
  if (!low.negative) {
    span = subtract(high.digits, low.digits);
  } else if (!high.negative) {
    span = add(high.digits, low.digits);
  } else {
    span = subtract(low.digits, high.digits);
  }
  return decimal_text(add(span, one));
}
