// Integer literals of any length as a model writes them (decimal, or after a
// "0x", "0o" or "0b" prefix) with an optional minus sign: their decimal value,
// their order and the count of integers between two of them, without overflow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct kav_signed_integer {
  bool negative;                      ///< never set for zero
  std::vector<unsigned char> digits;  ///< decimal, least significant first, no leading zeros
};

/// The value of an integer literal's text, negated when `negative`; reading
/// stops at the first character that is no digit of the literal's base.
kav_signed_integer kav_integer_of_text(std::string_view text, bool negative);
/// The value in decimal, "-" first when negative.
std::string kav_integer_decimal(const kav_signed_integer& value);
bool kav_integer_less(const kav_signed_integer& a, const kav_signed_integer& b);
/// high - low + 1 in decimal, for low <= high.
std::string kav_integer_count(const kav_signed_integer& low, const kav_signed_integer& high);
