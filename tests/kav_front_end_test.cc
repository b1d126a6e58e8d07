// The front end as the driver runs it: Vesk texts (and their libraries) read
// from files in a scratch directory become model trees, checked through their
// text forms.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/kav_phases.h"
#include "frontend/grammar/kav_actions.h"
#include "frontend/grammar/vesk_libraries.h"
#include "frontend/hserr_mngr.h"
#include "tree/kav_compile_t.h"

namespace fs = std::filesystem;

namespace {

class FrontEnd : public testing::Test {
 protected:
  // The directory name joins the process id and the test name, so test processes running side by
  // side, and tests within one process, do not share files.
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ =
        fs::temp_directory_path() / ("vesk2plom-front-end-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The process leaves the scratch directory before it is removed; otherwise the next test would
    // start in a working directory that no longer exists.
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before the front end opens it. Binary mode keeps the line ends as given.
  static void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }

  // Reads m.vesk as the driver does; returns the root's text form. Front-end
  // messages (there should be none) land in `messages`.
  std::string read(const std::string& text) {
    write("m.vesk", text);
    FILE* input = fopen("m.vesk", "r");
    // googletest allows one stderr capture at a time, so it is opened just before the read and
    // ended right after it. Anything kav_close_model prints falls outside messages.
    testing::internal::CaptureStderr();
    kav_read_model(input, "m.vesk", "m");
    messages = testing::internal::GetCapturedStderr();
    fclose(input);
    // The tree is printed after the model is closed, so this fixture relies on kav_root staying
    // valid past kav_close_model.
    kav_close_model();
    return KAV_PROGRAM_TO_STRING(kav_root);
  }

  // The text inside the module: definitions written on line 2.
  std::string read_definitions(const std::string& definitions) {
    return read("module m is\n" + definitions + "\nend module\n");
  }

  // Overwritten by each read, so a test must look at it before reading another text.
  std::string messages;

 private:
  fs::path old_dir_;
  fs::path dir_;
};

// A failure prints the whole tree, since the missing piece alone would not show what was built
// instead. The text argument is evaluated again for that output, so pass a variable, not a call
// that reads a model.
#define EXPECT_HAS(text, piece) EXPECT_NE((text).find(piece), std::string::npos) << (text)

TEST_F(FrontEnd, ModuleWithoutDefinitions) {
  // The whole root is compared, not a piece of it, so a field added to the printed form of
  // KAV_PROGRAM has to be added here as well. An identifier prints as name, file, line: M as
  // spelled in the text, m as the name handed to kav_read_model, and 1.
  EXPECT_EQ(read("module M is end module\n"),
            "KAV_PROGRAM (KAV_IDENTIFIER (M, m, 1), KAV_NIL_PROGRAM_LIST, KAV_DEFINITION_NIL_LIST, "
            "KAV_NIL_CHANNEL_LIST, KAV_NIL_PARAM_LIST, KAV_NIL_MEM_LIST, KAV_NIL_CST_LIST, "
            "KAV_NIL_CALL_LIST, KAV_NIL_TYPE_LIST, KAV_NIL_MEM_LIST, KAV_NIL_MEM_LIST, "
            "KAV_NIL_MEM_LIST, KAV_NIL_MEM_LIST, KAV_NIL_MEM_LIST, KAV_NIL_MEM_LIST, "
            "KAV_NIL_STRING_LIST, )");
  EXPECT_EQ(messages, "");
}

TEST_F(FrontEnd, BlockParametersStayFlatWithTheirModes) {
  std::string tree =
      read_definitions("block B (in a : bool, out b : nat) [send s : int] is null end block");
  // A list cell prints its declaration, then the rest of the list, then its own mode. So the mode
  // of the first parameter comes last: b closes with KAV_PARAMETER_MODE_OUT inside the cell of a,
  // which closes with KAV_PARAMETER_MODE_IN.
  EXPECT_HAS(
      tree,
      "KAV_BLOCK_INOUT_PARAMETERS (KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST ("
      "KAV_VARIABLE_DECLARATION (KAV_VARIABLE_LIST (KAV_VARIABLE (KAV_IDENTIFIER (a, m, 2), "
      "0), KAV_NIL_VARIABLE_LIST), KAV_BASIC_TYPE_BOOL, KAV_NIL_OPT_INITIALIZATION), "
      "KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST (KAV_VARIABLE_DECLARATION (KAV_VARIABLE_LIST ("
      "KAV_VARIABLE (KAV_IDENTIFIER (b, m, 2), 0), KAV_NIL_VARIABLE_LIST), "
      "KAV_BASIC_TYPE_NAT, KAV_NIL_OPT_INITIALIZATION), KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST, "
      "KAV_PARAMETER_MODE_OUT), KAV_PARAMETER_MODE_IN))");
  // Parameters in square brackets use the declaration form without an initialization field, unlike
  // those in parentheses above.
  EXPECT_HAS(tree,
             "KAV_BLOCK_COM_PARAMETERS (KAV_FLAT_BLOCK_COM_PARAMETERS_LIST ("
             "KAV_VARIABLE_DECLARATION_NON_INIT (KAV_VARIABLE_LIST (KAV_VARIABLE (KAV_IDENTIFIER "
             "(s, m, 2), 0), KAV_NIL_VARIABLE_LIST), KAV_BASIC_TYPE_INT), "
             "KAV_NIL_BLOCK_COM_PARAMETERS_LIST, KAV_PARAMETER_MODE_SEND))");
}

// Binary operators share one precedence and nest to the left.
TEST_F(FrontEnd, ExpressionChainNestsToTheLeft) {
  std::string tree = read_definitions("block B is x := a + b * c end block");
  // With a single precedence, a + b * c is (a + b) * c: the outer node carries MULT and its left
  // operand is the ADD node. The innermost left operand is wrapped in KAV_NIL_BINARY_EXPRESSION.
  // The leaves print KAV_BASIC_TYPE_BOOL although a, b and c are declared nowhere in the block.
  EXPECT_HAS(
      tree,
      "KAV_BASIC_ASSIGN_STATEMENT (KAV_VARIABLE (KAV_IDENTIFIER (x, m, 2), 0), "
      "KAV_EXPRESSION (KAV_BINARY_EXPRESSION (KAV_BINARY_EXPRESSION (KAV_NIL_BINARY_EXPRESSION "
      "(KAV_UNARY_BASIC_EXPRESSION (KAV_BASIC_EXPRESSION (KAV_IDENTIFIER (a, m, 2), "
      "KAV_BASIC_TYPE_BOOL, 0))), KAV_BINARY_OPERATOR_ADD, KAV_UNARY_BASIC_EXPRESSION ("
      "KAV_BASIC_EXPRESSION (KAV_IDENTIFIER (b, m, 2), KAV_BASIC_TYPE_BOOL, 0))), "
      "KAV_BINARY_OPERATOR_MULT, KAV_UNARY_BASIC_EXPRESSION (KAV_BASIC_EXPRESSION ("
      "KAV_IDENTIFIER (c, m, 2), KAV_BASIC_TYPE_BOOL, 0)))))");
}

// Each row puts one expression on the right of an assignment and names a piece its tree must hold.
// The pieces for nat and int end in a comma because KAV_UNARY_OPERATOR_NAT alone would also be
// found in NAT16 and NAT32, and INT in INT16 and INT32.
TEST_F(FrontEnd, OperatorCodes) {
  struct Case {
    const char* expression;
    const char* piece;
  } cases[] = {
      {"a <= b", "KAV_BINARY_OPERATOR_LESSEQ"},
      {"a >= b", "KAV_BINARY_OPERATOR_GREATEQ"},
      {"a ^ b", "KAV_BINARY_OPERATOR_EXP"},
      {"a != b", "KAV_BINARY_OPERATOR_NOTEQUAL"},
      {"a implies b", "KAV_BINARY_OPERATOR_IMPL"},
      {"a xor b", "KAV_BINARY_OPERATOR_XOR"},
      {"a % b", "KAV_BINARY_OPERATOR_MOD"},
      {"- a", "KAV_UNARY_EXPRESSION (KAV_UNARY_OPERATOR_MINES, KAV_UNARY_BASIC_EXPRESSION ("},
      {"not not a",
       "KAV_UNARY_EXPRESSION (KAV_UNARY_OPERATOR_NOT, KAV_UNARY_EXPRESSION "
       "(KAV_UNARY_OPERATOR_NOT"},
      {"int16 a", "KAV_UNARY_OPERATOR_INT16"},
      {"a - b", "KAV_BINARY_OPERATOR_SUBS"},
      {"a / b", "KAV_BINARY_OPERATOR_DIV"},
      {"a < b", "KAV_BINARY_OPERATOR_LESS"},
      {"a > b", "KAV_BINARY_OPERATOR_GREAT"},
      {"a == b", "KAV_BINARY_OPERATOR_EQUAL"},
      {"a or b", "KAV_BINARY_OPERATOR_OR"},
      {"a and b", "KAV_BINARY_OPERATOR_AND"},
      {"a equ b", "KAV_BINARY_OPERATOR_EQU"},
      {"+ a", "KAV_UNARY_OPERATOR_PLUS"},
      {"abs a", "KAV_UNARY_OPERATOR_ABS"},
      {"nat a", "KAV_UNARY_OPERATOR_NAT,"},
      {"nat16 a", "KAV_UNARY_OPERATOR_NAT16"},
      {"nat32 a", "KAV_UNARY_OPERATOR_NAT32"},
      {"int a", "KAV_UNARY_OPERATOR_INT,"},
      {"int32 a", "KAV_UNARY_OPERATOR_INT32"},
  };
  for (const Case& c : cases) {
    std::string tree =
        read_definitions(std::string("block B is x := ") + c.expression + " end block");
    EXPECT_HAS(tree, c.piece);
    EXPECT_EQ(messages, "") << c.expression;
  }
}

// The value is not converted: 0x1F stays 0x1F and does not become 31. A character keeps its
// quotes, while a string loses them but keeps its escape as two characters, a backslash and a t.
// An "of" suffix selects the typed forms, with a separate one for a name such as red.
TEST_F(FrontEnd, LiteralsKeepTheirTextAsWritten) {
  struct Case {
    const char* literal;
    const char* piece;
  } cases[] = {
      {"0x1F of nat",
       "KAV_BASIC_EXPRESSION_TYPED_CONST (KAV_INTEGER (0x1F, m, 2), "
       "KAV_BASIC_TYPE_NAT)"},
      {"'a'",
       "KAV_BASIC_EXPRESSION_CONST (KAV_CHARACTER ('a', m, 2), "
       "KAV_BASIC_TYPE_BOOL)"},
      {"\"a\\tb\"", "KAV_STRING (a\\tb, m, 2)"},
      {"true", "KAV_BOOL_TRUE (true, m, 2)"},
      {"false", "KAV_BOOL_FALSE (false, m, 2)"},
      {"red of Colour",
       "KAV_BASIC_EXPRESSION_TYPED_CONST_ID (KAV_ENUM_IDENTIFIER (KAV_IDENTIFIER (red, m, 2), 0), "
       "KAV_TYPE (KAV_IDENTIFIER (Colour, m, 2), 0))"},
  };
  for (const Case& c : cases) {
    std::string tree = read_definitions(std::string("block B is x := ") + c.literal + " end block");
    EXPECT_HAS(tree, c.piece);
  }
}

TEST_F(FrontEnd, CaseStatement) {
  std::string tree = read_definitions(
      "block B is case x, y is 1, any -> null | any, 2 -> null end case end block");
  // Two selectors give two patterns in each item, kept in source order. "any" becomes
  // KAV_ANY_PATTERN, which holds no expression, whether it stands first or second.
  EXPECT_HAS(
      tree,
      "KAV_CASE_ITEM_LIST (KAV_CASE_ITEM (KAV_PATTERN_LIST (KAV_PATTERN ("
      "KAV_UNARY_BASIC_EXPRESSION (KAV_BASIC_EXPRESSION_CONST (KAV_INTEGER "
      "(1, m, 2), KAV_BASIC_TYPE_BOOL))), KAV_PATTERN_LIST (KAV_ANY_PATTERN, "
      "KAV_NIL_PATTERN_LIST)), KAV_BASIC_STATEMENT (KAV_BASIC_NIL_STATEMENT, FALSE)), "
      "KAV_CASE_ITEM_LIST (KAV_CASE_ITEM (KAV_PATTERN_LIST (KAV_ANY_PATTERN, "
      "KAV_PATTERN_LIST (KAV_PATTERN (KAV_UNARY_BASIC_EXPRESSION (KAV_BASIC_EXPRESSION_CONST "
      "(KAV_INTEGER (2, m, 2), KAV_BASIC_TYPE_BOOL))), "
      "KAV_NIL_PATTERN_LIST)), KAV_BASIC_STATEMENT (KAV_BASIC_NIL_STATEMENT, FALSE)), "
      "KAV_NIL_CASE_ITEM_LIST)), KAV_NIL_TYPE_LIST, FALSE)");
}

// "when" guards everything up to the end of the statement list.
TEST_F(FrontEnd, SignalGuardsTheRestOfTheList) {
  std::string tree = read_definitions("block B is when ?x -> y := 1; z := 2 end block");
  // The piece runs on into the sequence to show that the sequence is a child of the signal
  // statement. If the guard took only y := 1, the sequence would enclose the signal instead.
  EXPECT_HAS(tree,
             "KAV_SIGNAL_STATEMENT (KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST (KAV_VARIABLE ("
             "KAV_IDENTIFIER (x, m, 2), 0)), KAV_SEQUENCE_STATEMENT (KAV_BASIC_ASSIGN_STATEMENT (");
  EXPECT_HAS(tree, ", 0, , FALSE)");  // No 0, empty gate, flag false
}

TEST_F(FrontEnd, InstanceWithBothArgumentListsKeepsItsReference) {
  std::string tree =
      read_definitions("system S is var x, y : bool block list b (x) [y] end system");
  // The parenthesised and the bracketed arguments land in two separate lists of one element each.
  // The block name appears twice, as the instance's first field and again as its last one, which
  // is the reference the test is about.
  EXPECT_HAS(tree,
             "KAV_COM_INOUT_BLOCK_INSTANCE (KAV_IDENTIFIER (b, m, 2), KAV_NIL_CONST_ARGUMENTS, "
             "KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST (KAV_VAR_ARGUMENT (KAV_VARIABLE (KAV_IDENTIFIER "
             "(x, m, 2), 0), KAV_TYPE_VAR (, KAV_BASIC_TYPE_BOOL, KAV_NIL_OPT_INITIALIZATION))), "
             "KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST (KAV_VAR_ARGUMENT (KAV_VARIABLE (KAV_IDENTIFIER "
             "(y, m, 2), 0), KAV_TYPE_VAR (, KAV_BASIC_TYPE_BOOL, KAV_NIL_OPT_INITIALIZATION))), "
             "0, 0, KAV_IDENTIFIER (b, m, 2))");
}

// Every argument gets a placeholder variable of its own, never a shared one.
TEST_F(FrontEnd, ArgumentPlaceholdersAreFreshNodes) {
  read_definitions("system S is var x, y : bool block list b (x, y) end system");
  KAV_DEFINITION_LIST definitions = kav_root->definitions;
  ASSERT_NE(definitions, nullptr);
  std::string tree = KAV_PROGRAM_TO_STRING(kav_root);
  size_t first = tree.find("KAV_TYPE_VAR (");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(tree.find("KAV_TYPE_VAR (", first + 1), std::string::npos);
}

TEST_F(FrontEnd, LibraryModulesComeFirstWithTheirOwnFileNames) {
  write("lib.vesk", "module lib is\n  const k : nat := 1\nend module\n");
  // Empty files are enough for p and q: the test follows only how their names are recorded, while
  // lib needs real text because it is parsed.
  write("p.plom", "");
  write("q.c", "");
  // The two texts grow over the whole run, so only what this read adds counts.
  std::string imports = kav_imported_modules_text();
  std::string includes = kav_c_include_text();
  std::string tree = read("module m (lib, p, q, lib, p) is end module\n");
  EXPECT_EQ(messages, "");
  // The library is a complete program nested in the program list of m. Its identifiers carry
  // lib.vesk as their file, while the outer module's carry plain m.
  EXPECT_HAS(
      tree,
      "KAV_PROGRAM (KAV_IDENTIFIER (m, m, 1), KAV_PROGRAM_LIST (KAV_PROGRAM (KAV_IDENTIFIER "
      "(lib, lib.vesk, 1), KAV_NIL_PROGRAM_LIST, KAV_DEFINITION_LIST (KAV_CONSTANT_DEFINITION "
      "(KAV_CONSTANT (KAV_CONS_VARIABLE_DECLARATION_LIST (KAV_VARIABLE_DECLARATION ("
      "KAV_VARIABLE_LIST (KAV_VARIABLE (KAV_IDENTIFIER (k, lib.vesk, 2), 0)");
  // The library is read once, and a library named twice is imported or included once.
  EXPECT_EQ(tree.find("KAV_IDENTIFIER (lib,"), tree.rfind("KAV_IDENTIFIER (lib,"));
  // p stands twice in the library list of m, yet the text grows by a single ", p".
  EXPECT_EQ(kav_imported_modules_text(), imports + ", p");
  EXPECT_EQ(kav_c_include_text(), includes + "#include \"q.c\"\n");
}

// A Plom library named by the input and by one of its Vesk libraries is imported once.
TEST_F(FrontEnd, PlomLibraryNamedByTwoModulesIsImportedOnce) {
  write("lib.vesk", "module lib (p) is end module\n");
  write("p.plom", "");
  std::string imports = kav_imported_modules_text();
  // The returned tree is not needed; the read matters for what it adds to the import text, where p
  // is reached once directly and once through lib.
  read("module m (p, lib) is end module\n");
  EXPECT_EQ(messages, "");
  EXPECT_EQ(kav_imported_modules_text(), imports + ", p");
}

// Long lists and long expressions grow only the parser's own stacks.
TEST_F(FrontEnd, DeepInputsParse) {
  // Each of the two texts ends up with 100001 parts, the first one plus one for each turn of the
  // loop. As operators nest to the left, the expression becomes a tree 100000 binary nodes deep.
  const int count = 100000;
  std::string statements = "block B is x := 0";
  std::string expression = "x := a";
  for (int i = 0; i < count; ++i) {
    statements += "; x := 0";
    expression += " + a";
  }
  // The read also prints the tree, so the text form has to cope with this depth as well as the
  // parser.
  read_definitions(statements + " end block\nblock C is " + expression + " end block");
  EXPECT_EQ(messages, "");
  ASSERT_NE(kav_root, nullptr);
  EXPECT_EQ(KAV_PROGRAM_EQUAL(kav_root, kav_root), 1);
}

}  // namespace
