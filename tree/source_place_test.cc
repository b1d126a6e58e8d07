// Tests of source places: every file text and line reads back exactly, with
// numbered files and spilled places alike; each half is set alone; identifiers
// and literal constants keep their places through setters, comparisons and
// text forms.
#include "tree/source_place.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tree/kav_compile_t.h"

namespace {

// A word laid out as the generated nodes hold a place.
struct Place {
  union {
    place_file file;
    place_line line;
  };
};

TEST(SourcePlace, ReadsBackEveryLineAndFile) {
  static const char kMain[] = "main";
  static const char kSame[] = "main";  // equal text, another pointer
  const ADT_NAT lines[] = {0, 1, source_places::kLineMask, source_places::kLineMask + 1,
                           UINT32_MAX};
  for (const char* file : {static_cast<const char*>(nullptr), kMain, kSame}) {
    for (ADT_NAT line : lines) {
      SCOPED_TRACE(std::to_string(line));
      Place p{};
      p.file.set(file, line);
      EXPECT_EQ(p.file.get(), file);
      EXPECT_EQ(p.line.get(), line);
    }
  }
  Place zero{};
  EXPECT_EQ(zero.file.get(), nullptr);
  EXPECT_EQ(zero.line.get(), 0u);
}

TEST(SourcePlace, KeepsFilesBeyondTheNumberedOnes) {
  // More distinct file texts than there are numbers.
  std::vector<std::string> names;
  for (size_t i = 0; i < 3 * source_places::kFiles; ++i) names.push_back(std::to_string(i));
  std::vector<Place> places(names.size());
  for (size_t i = 0; i < names.size(); ++i) places[i].file.set(names[i].c_str(), 10 + i);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(places[i].file.get(), names[i].c_str()) << i;
    EXPECT_EQ(places[i].line.get(), 10 + i) << i;
  }
  EXPECT_GT(source_places::spilled_count(), 0u);
}

TEST(SourcePlace, EachHalfIsSetAloneAndTakenFromAnotherPlace) {
  static const char kA[] = "a";
  static const char kB[] = "b";
  Place p{};
  p.file.set(kA, 5);
  p.line = source_places::kLineMask + 7;  // spilled, file kept
  EXPECT_EQ(p.file.get(), kA);
  EXPECT_EQ(p.line.get(), source_places::kLineMask + 7);
  p.line = 9;
  p.file = kB;
  EXPECT_EQ(p.file.get(), kB);
  EXPECT_EQ(p.line.get(), 9u);
  Place q{};
  q.file.set(kA, 3);
  q.file = p.file;  // the file only
  EXPECT_EQ(q.file.get(), kB);
  EXPECT_EQ(q.line.get(), 3u);
  q.line = p.line;  // the line only
  EXPECT_EQ(q.file.get(), kB);
  EXPECT_EQ(q.line.get(), 9u);
}

TEST(SourcePlace, IdentifiersAndLiteralsKeepTheirPlaces) {
  const ADT_NAT big = source_places::kLineMask + 1;
  KAV_IDENTIFIER id = KAV_ADT_IDENTIFIER("x", "m.vesk", big);
  EXPECT_STREQ(id->file, "m.vesk");
  EXPECT_EQ(id->line, big);
  KAV_IDENTIFIER renamed = KAV_IDENTIFIER_SET_1(id, "y", nullptr);
  EXPECT_STREQ(renamed->lexeme, "y");
  EXPECT_EQ(renamed->file.get(), id->file.get());
  EXPECT_EQ(renamed->line, big);
  KAV_IDENTIFIER moved = KAV_IDENTIFIER_SET_3(id, 4, nullptr);
  EXPECT_EQ(moved->line, 4u);
  EXPECT_EQ(id->line, big);
  EXPECT_EQ(KAV_IDENTIFIER_EQUAL(id, KAV_ADT_IDENTIFIER("x", "m.vesk", big)), 1);
  EXPECT_EQ(KAV_IDENTIFIER_EQUAL(id, moved), 0);
  EXPECT_STREQ(KAV_IDENTIFIER_TO_STRING(moved), "KAV_IDENTIFIER (x, m.vesk, 4)");

  KAV_LITERAL_CONSTANT literal = KAV_ADT_STRING_LITERAL_CONSTANT("\"s\"", "lib.vesk", 12);
  EXPECT_EQ(literal->tag, KAV_STRING_TAG);
  EXPECT_STREQ(literal->STRING.file, "lib.vesk");
  EXPECT_EQ(literal->STRING.line, 12u);
  EXPECT_STREQ(KAV_LITERAL_CONSTANT_TO_STRING(literal), "KAV_STRING (\"s\", lib.vesk, 12)");
}

}  // namespace
