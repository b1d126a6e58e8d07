// Tests of text references: zero fill and null read as the absent text; every
// kind of text (arena strings, long strings, literals, heap texts, pointers
// into a text) reads back as the very pointer stored, and only equal pointers
// give equal references; the arena's strings take few megabyte numbers, and
// forgetting gives the numbers anew.
#include "tree/text_ref.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/kelvon_predefined.h"

namespace {

static_assert(sizeof(text_ref) == 4);
static_assert(std::is_trivial_v<text_ref>);

TEST(TextRef, ZeroFillAndNullReadAsTheAbsentText) {
  text_ref zero_filled;
  std::memset(&zero_filled, 0, sizeof zero_filled);
  EXPECT_EQ(zero_filled.get(), nullptr);
  EXPECT_TRUE(zero_filled == nullptr);
  EXPECT_FALSE(zero_filled);
  text_ref set = text_ref(ADT_STRING_NEW("a"));
  EXPECT_TRUE(set);
  set = nullptr;
  EXPECT_EQ(set.get(), nullptr);
  set = ADT_STRING_NEW("b");
  set = static_cast<const char*>(nullptr);
  EXPECT_EQ(set.get(), nullptr);
  // Addresses below 1 MB share megabyte 0 with null, and read back as well
  // (never read through: nothing lives there).
  const auto low = reinterpret_cast<const char*>(uintptr_t{0x1234});
  EXPECT_EQ(text_ref(low).get(), low);
  EXPECT_FALSE(text_ref(low) == nullptr);
}

TEST(TextRef, ReadsBackTheVeryPointerStored) {
  static const char literal[] = "literal";
  const std::string on_heap = "on the heap";
  const ADT_STRING arena = ADT_STRING_NEW("arena");
  const std::string long_text(ADT_STRING_BLOCK_BYTES, 'x');
  struct Case {
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"arena string", arena},
      {"inside an arena string", arena + 2},
      {"its end", arena + 5},
      {"string literal", literal},
      {"heap text", on_heap.c_str()},
      {"string longer than an arena block", ADT_STRING_NEW(long_text.c_str())},
      {"far into that string", ADT_STRING_NEW(long_text.c_str()) + 3 * ADT_STRING_BLOCK_BYTES / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const text_ref ref(c.text);
    EXPECT_EQ(ref.get(), c.text);
    EXPECT_TRUE(ref == c.text);
    EXPECT_TRUE(ref == text_ref(c.text)) << "a second store of the pointer";
    EXPECT_EQ(std::string_view(ref), std::string_view(c.text));
  }
}

TEST(TextRef, EqualTextsAtOtherPlacesHaveOtherReferences) {
  static const char first[] = "same";
  static const char second[] = "same";
  const ADT_STRING copies[] = {ADT_STRING_NEW("same"), ADT_STRING_NEW("same")};
  EXPECT_FALSE(text_ref(first) == text_ref(second));
  EXPECT_FALSE(text_ref(copies[0]) == text_ref(copies[1]));
  EXPECT_FALSE(text_ref(first) == text_ref(copies[0]));
  EXPECT_EQ(text_ref(copies[1]).get(), copies[1]);
}

TEST(TextRef, ManyTextsReadBackAndArenaStringsTakeAFewNumbers) {
  // Strings enough to fill several blocks of the arena, and heap texts spread
  // over some megabytes among them.
  constexpr size_t kArenaStrings = 3 * ADT_STRING_BLOCK_BYTES / 8;
  std::vector<const char*> texts;
  std::vector<std::string> heap;
  heap.reserve(kArenaStrings / 64);
  for (size_t i = 0; i < kArenaStrings; ++i) {
    texts.push_back(ADT_TO_STRING_NAT(i));
    if (i % 64 == 0) texts.push_back(heap.emplace_back(100, 'h').c_str());
  }
  const size_t numbered_before = text_megabytes::count();
  std::vector<text_ref> refs;
  for (const char* text : texts) refs.push_back(text_ref(text));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(refs[i].get(), texts[i]) << "text " << i;
  // About 3 MB of strings (9 MB under the sanitizer, with its gaps), plus the
  // heap texts' 2 MB: a number per megabyte, not per text.
  EXPECT_LE(text_megabytes::count() - numbered_before, 16u);
}

TEST(TextRef, JoinsToStdStringsAsItsPointer) {
  const text_ref name(ADT_STRING_NEW("name"));
  EXPECT_EQ(std::string("a ") + name, "a name");
  EXPECT_EQ(name + std::string(" b"), "name b");
  std::string text = "c ";
  EXPECT_EQ(std::move(text) + name, "c name");
}

TEST(TextMegabytesDeathTest, ForgetGivesTheNumbersAnew) {
  EXPECT_EXIT(
      {
        const ADT_STRING before = ADT_STRING_NEW("before");
        (void)text_ref(before);
        text_megabytes::forget();
        const bool forgotten = text_megabytes::count() == 0;
        const std::string on_heap = "on the heap";
        const text_ref first(on_heap.c_str());
        const text_ref second(before);
        const bool read_back = first.get() == on_heap.c_str() && second.get() == before;
        std::exit(forgotten && read_back && text_megabytes::count() >= 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(TextMegabytesDeathTest, StopsForMemoryOnceEveryNumberIsTaken) {
  EXPECT_EXIT(
      {
        // The message goes to standard output: sent to standard error here.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        text_megabytes::forget();
        // Pointers one megabyte apart, never read through.
        for (uintptr_t megabyte = 1; megabyte <= text_megabytes::kMaxNumbers; ++megabyte) {
          (void)text_ref(reinterpret_cast<const char*>(megabyte << text_megabytes::kOffsetBits));
        }
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM),
      "memory shortage in function text_megabytes::shift_of_other");
}

}  // namespace
