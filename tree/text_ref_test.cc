// Tests of text references: zero fill and null read as the absent text; every
// kind of text (arena strings in and outside the numbered blocks, literals,
// heap texts, pointers into a text) reads back as the very pointer stored, and
// only equal pointers give equal references; forgetting empties the table.
#include "tree/text_ref.h"

#include <gtest/gtest.h>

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
  set = static_cast<const char*>(nullptr);
  EXPECT_EQ(set.get(), nullptr);
}

TEST(TextRef, ReadsBackTheVeryPointerStored) {
  static const char literal[] = "literal";
  const std::string on_heap = "on the heap";
  const ADT_STRING arena = ADT_STRING_NEW("arena");
  const std::string long_text(string_blocks::kBlockBytes, 'x');
  const ADT_STRING long_arena = ADT_STRING_NEW(long_text.c_str());
  struct Case {
    const char* title;
    const char* text;
    bool in_block;
  };
  const Case cases[] = {
      {"arena string", arena, true},
      {"inside an arena string", arena + 2, true},
      {"its end", arena + 5, true},
      {"string literal", literal, false},
      {"heap text", on_heap.c_str(), false},
      {"arena string too long for a block", long_arena, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(string_blocks::number_of(c.text) != 0, c.in_block);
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

TEST(TextRef, ManyTextsOfBothKindsReadBack) {
  // Enough arena strings to fill several blocks, and enough heap texts to fill
  // several chunks of the table and grow its index a few times.
  constexpr size_t kArenaStrings = 3 * string_blocks::kBlockBytes / 16;
  constexpr size_t kHeapTexts = 3 * text_table::kChunkSize;
  std::vector<const char*> texts;
  for (size_t i = 0; i < kArenaStrings; ++i) texts.push_back(ADT_TO_STRING_NAT(i % 1000000));
  std::vector<std::string> heap(kHeapTexts);
  for (std::string& text : heap) texts.push_back(text.c_str());
  std::vector<text_ref> refs;
  for (const char* text : texts) refs.push_back(text_ref(text));
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(refs[i].get(), texts[i]) << "text " << i;
  EXPECT_GE(text_table::size(), kHeapTexts);
}

TEST(TextRef, JoinsToStdStringsAsItsPointer) {
  const text_ref name(ADT_STRING_NEW("name"));
  EXPECT_EQ(std::string("a ") + name, "a name");
  EXPECT_EQ(name + std::string(" b"), "name b");
  std::string text = "c ";
  EXPECT_EQ(std::move(text) + name, "c name");
}

TEST(TextTableDeathTest, ForgetEmptiesTheTableAndTheStringBlocks) {
  EXPECT_EXIT(
      {
        const std::string on_heap = "on the heap";
        (void)text_ref(on_heap.c_str());
        const ADT_STRING arena = ADT_STRING_NEW("arena");
        text_table::forget();
        // The string blocks are numbered anew: the old string is no longer in
        // one, so it goes to the table; a new string lies in a block again.
        const bool forgotten = text_table::size() == 0 && string_blocks::number_of(arena) == 0;
        const ADT_STRING fresh = ADT_STRING_NEW("fresh");
        const bool read_back = text_ref(arena).get() == arena && text_ref(fresh).get() == fresh &&
                               string_blocks::number_of(fresh) == 1 && text_table::size() == 1;
        std::exit(forgotten && read_back ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
