// Tests of the emitted scanner block: names, quoted texts and the sorted keyword table.
#include "tools/hsscangen/scangen_emit.h"

#include <gtest/gtest.h>

namespace scangen {
namespace {

TEST(ScangenEmit, CamelCaseJoinsWords) {
  EXPECT_EQ(camel_case("paren_ahead"), "ParenAhead");
  EXPECT_EQ(camel_case("char_octal_1"), "CharOctal1");
}

TEST(ScangenEmit, KeywordTableIsSortedByLengthThenBytes) {
  Automaton a{};
  a.block = "b";
  a.keyword_table = std::string("kw");
  a.terminals = {{},
                 {1, "keyword", "then"},
                 {2, "keyword", "if"},
                 {3, "symbol", "("},
                 {4, "keyword", "else"},
                 {5, "eof", "End Of File"}};
  a.classes.resize(3);
  a.states.resize(1);
  a.actions.resize(1);
  a.global_messages.resize(1);
  std::string out = emit_scanner_block(a);
  size_t table = out.find("extern const HsKeyword kw[] = {");
  ASSERT_NE(table, std::string::npos);
  EXPECT_NE(out.find("    {\"if\", 2, 2},\n    {\"else\", 4, 4},\n    {\"then\", 4, 1},\n};\n"
                     "extern const int kw_count = 3;",
                     table),
            std::string::npos);
  EXPECT_NE(out.find("const short kKeywords[4] = {\n    3,\n    1, 2, 4,\n};"), std::string::npos);
}

}  // namespace
}  // namespace scangen
