// Tests of the message manager: the layout of a message (source line, caret
// line, position prefix, text), the severity counts, the character images and
// the terminal side stream.
#include "frontend/hserr_mngr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "frontend/hestor.h"
#include "frontend/hsgrammar_tables.h"
#include "frontend/hssrc_mngr.h"

namespace {

void write_file(const char* name, const std::string& content) {
  FILE* f = std::fopen(name, "w");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

std::string read_all(FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c = std::getc(f); c != EOF; c = std::getc(f)) text += static_cast<char>(c);
  return text;
}

class Messages : public testing::Test {
 protected:
  void SetUp() override {
    // One file per test: tests may run in parallel in the same directory.
    base = std::string("msg_") + testing::UnitTest::GetInstance()->current_test_info()->name();
    layout = base + ".vesk";
    file = layout.c_str();
    write_file(file,
               "abcdefghijklmnopqrstuvwxyz\n"
               "\ta\ab\n"
               "\t\tx\n"
               "q\"r\\s\n");
    capture = std::tmpfile();
    hs_err_stream = capture;
    hssrc_mngr(HS_PHASE_INIT, nullptr, "");
    hserr_mngr(HS_PHASE_BEGIN);
    hserr_mngr(HS_MESSAGE_FORMAT, 1);
  }
  void TearDown() override {
    hserr_mngr(HS_PHASE_END);
    hserr_mngr(HS_MESSAGE_RESET_COUNTS);
    hs_err_stream = nullptr;
    std::fclose(capture);
  }
  // The error stream's text since the last call.
  std::string taken() {
    std::string text = read_all(capture);
    std::fclose(capture);
    capture = std::tmpfile();
    hs_err_stream = capture;
    return text;
  }
  static void error(const char* file, unsigned long line, unsigned long column) {
    hs_report(2, "%sSomething at %s.", "Error:\t", "here", nullptr, nullptr, file, line, column,
              nullptr, nullptr);
  }
  FILE* capture = nullptr;
  std::string base;    // the file name without its extension
  std::string layout;  // the file of four lines
  const char* file = nullptr;
};

struct LayoutCase {
  unsigned long line;
  unsigned long column;
  const char* excerpt;  // source line and caret line
};

TEST_F(Messages, CaretLinesInFormatOne) {
  const std::string line1 = "abcdefghijklmnopqrstuvwxyz\n";
  const LayoutCase cases[] = {
      {1, 1, "^\n"},
      {1, 8, "       ^\n"},
      {1, 9, "        ^\n"},
      {1, 17, "\t        ^\n"},
      {1, 26, "\t\t\t ^\n"},
      // Beyond the line: one column after its end.
      {1, 27, "\t\t\t  ^\n"},
  };
  for (const LayoutCase& c : cases) {
    error(file, c.line, c.column);
    EXPECT_EQ(taken(), "\n" + line1 + c.excerpt + "[" + base + ":1] Error:\tSomething at here.\n")
        << c.column;
  }
}

TEST_F(Messages, TabsAndCharacterImagesPlaceTheCaret) {
  const LayoutCase cases[] = {
      {2, 1, "\ta\\007b\n^\n"},
      {2, 2, "\ta\\007b\n        ^\n"},
      {2, 3, "\ta\\007b\n\t ^\n"},
      {2, 4, "\ta\\007b\n\t     ^\n"},
      {2, 5, "\ta\\007b\n\t      ^\n"},
      {3, 1, "\t\tx\n^\n"},
      {3, 2, "\t\tx\n        ^\n"},
      {3, 3, "\t\tx\n\t        ^\n"},
      // A double quote and a backslash are copied as they are, one column each.
      {4, 5, "q\"r\\s\n    ^\n"},
      // The line after the last newline is empty.
      {5, 1, "\n^\n"},
  };
  for (const LayoutCase& c : cases) {
    error(file, c.line, c.column);
    EXPECT_EQ(taken(), std::string("\n") + c.excerpt + "[" + base + ":" + std::to_string(c.line) +
                           "] Error:\tSomething at here.\n")
        << c.line << ":" << c.column;
  }
}

TEST_F(Messages, FormatZeroAndFormatTwo) {
  hserr_mngr(HS_MESSAGE_FORMAT, 0);
  error(file, 2, 3);
  EXPECT_EQ(taken(),
            "\n\ta\\007b\n\t |\b^\n" + layout + ", line 2: column 3: Error:\tSomething at here.\n");
  hserr_mngr(HS_MESSAGE_FORMAT, 2, "PFX> ");
  error(file, 1, 2);
  EXPECT_EQ(taken(), "\nabcdefghijklmnopqrstuvwxyz\n ^\nPFX> Error:\tSomething at here.\n");
  // Other formats: no prefix and no caret.
  hserr_mngr(HS_MESSAGE_FORMAT, 3);
  error(file, 1, 2);
  EXPECT_EQ(taken(), "\nabcdefghijklmnopqrstuvwxyz\n Error:\tSomething at here.\n");
  // Init returns to format 0.
  hserr_mngr(HS_PHASE_INIT);
  error("", 4, 2);
  EXPECT_EQ(taken(), ", line 4: column 2: Error:\tSomething at here.\n");
}

TEST_F(Messages, PrefixCutsTheFileNameAtItsLastDot) {
  struct Case {
    const char* file;
    const char* prefix;
  };
  const Case cases[] = {
      {"no.such.dir/lib.vesk", "[no.such.dir/lib:3] "},
      {"plain", "[plain:3] "},
      {"trailing.", "[trailing:3] "},
      {"", "[3] "},
      {nullptr, "[3] "},
  };
  for (const Case& c : cases) {
    hs_report(1, "%sNote %s %s %s %s %s", "Warning:\t", "1", "2", "3", c.file, 3, 9, "5", "6");
    // No file to read again: no excerpt.
    EXPECT_EQ(taken(), std::string(c.prefix) + "Warning:\tNote 1 2 3 5 6\n")
        << (c.file ? c.file : "null");
  }
}

TEST_F(Messages, NoExcerptBeyondTheFileOrWithoutListing) {
  error(file, 99, 1);
  EXPECT_EQ(taken(), "[" + base + ":99] Error:\tSomething at here.\n");
  error(file, 6, 1);
  EXPECT_EQ(taken(), "[" + base + ":6] Error:\tSomething at here.\n");
  hserr_mngr(HS_PHASE_END);
  hserr_mngr(HS_MESSAGE_FORMAT, 1);
  error(file, 1, 1);
  EXPECT_EQ(taken(), "[" + base + ":1] Error:\tSomething at here.\n");
}

TEST_F(Messages, MainFileIsReadAgainThroughTheCurrentStream) {
  write_file("msg_main.vesk", "one\ntwo three\n");
  FILE* input = std::fopen("msg_main.vesk", "r");
  ASSERT_NE(input, nullptr);
  // The driver names the main source by its base name, which opens no file.
  hssrc_mngr(HS_PHASE_INIT, input, "msg_main");
  for (int i = 0; i < 6; ++i) hs_source_next_char();  // o n e \n t w
  error("msg_main", 2, 5);
  EXPECT_EQ(taken(), "\ntwo three\n    ^\n[msg_main:2] Error:\tSomething at here.\n");
  EXPECT_EQ(hs_source_next_char(), 'o');
  EXPECT_EQ(hs_source_next_char(), ' ');
  hssrc_mngr(HS_PHASE_FINAL);
  std::fclose(input);
  hssrc_mngr(HS_PHASE_INIT, nullptr, "");
}

// Each source's line starts are kept: lines asked in any order, after the end
// of the file was met, still come out whole, from a named file and from the
// current stream alike.
TEST_F(Messages, LinesInAnyOrder) {
  // The excerpt of a line whose caret is at column 1 (none for no line).
  auto excerpt_of = [](const char* text) {
    std::string excerpt;
    if (text != nullptr) excerpt.append("\n").append(text).append("^\n");
    return excerpt;
  };
  const std::pair<unsigned long, const char*> named[] = {
      {4, "q\"r\\s\n"}, {7, nullptr},       {1, "abcdefghijklmnopqrstuvwxyz\n"},
      {3, "\t\tx\n"},   {2, "\ta\\007b\n"}, {4, "q\"r\\s\n"}};
  for (const auto& [line, text] : named) {
    error(file, line, 1);
    EXPECT_EQ(taken(), excerpt_of(text) + "[" + base + ":" + std::to_string(line) +
                           "] Error:\tSomething at here.\n")
        << line;
  }
  write_file("msg_order.vesk", "one\ntwo\nthree");
  FILE* input = std::fopen("msg_order.vesk", "r");
  ASSERT_NE(input, nullptr);
  hssrc_mngr(HS_PHASE_INIT, input, "msg_order");
  const std::pair<unsigned long, const char*> current[] = {
      {3, "three\n"}, {1, "one\n"}, {4, nullptr}, {2, "two\n"}};
  for (const auto& [line, text] : current) {
    error("msg_order", line, 1);
    EXPECT_EQ(taken(), excerpt_of(text) + "[msg_order:" + std::to_string(line) +
                           "] Error:\tSomething at here.\n")
        << line;
  }
  EXPECT_EQ(hs_source_next_char(), 'o');  // the stream reads on where it was
  hssrc_mngr(HS_PHASE_FINAL);
  std::fclose(input);
  hssrc_mngr(HS_PHASE_INIT, nullptr, "");
}

// Excerpts of a file with tabs, control characters, CRLF ends, empty lines
// and a last line without newline, asked in several orders within one life of
// the manager: each comes out as when its file is read from the start.
TEST_F(Messages, ExcerptsInAnyOrderOfLines) {
  write_file(file, "first line\n\n\tx\ty\na\ab\033c\ncrlf;\r\n\r\n\nlast");
  const LayoutCase cases[] = {
      {1, 1, "first line\n^\n"},
      {1, 6, "first line\n     ^\n"},
      {1, 11, "first line\n\t  ^\n"},
      {2, 1, "\n^\n"},
      {2, 5, "\n^\n"},
      {3, 2, "\tx\ty\n        ^\n"},
      {3, 4, "\tx\ty\n\t        ^\n"},
      {3, 9, "\tx\ty\n\t\t ^\n"},
      {4, 3, "a\\007b\\033c\n     ^\n"},
      {4, 5, "a\\007b\\033c\n\t  ^\n"},
      {5, 5, "crlf;\\r\n    ^\n"},
      {5, 6, "crlf;\\r\n     ^\n"},
      {5, 7, "crlf;\\r\n       ^\n"},
      {6, 1, "\\r\n^\n"},
      {7, 1, "\n^\n"},
      {8, 1, "last\n^\n"},
      {8, 4, "last\n   ^\n"},
      {8, 5, "last\n    ^\n"},
      // Beyond the end of the file: no excerpt.
      {9, 1, nullptr},
      {100, 1, nullptr},
  };
  const size_t count = std::size(cases);
  auto check = [&](size_t i) {
    const LayoutCase& c = cases[i];
    error(file, c.line, c.column);
    std::string excerpt = c.excerpt != nullptr ? std::string("\n") + c.excerpt : "";
    EXPECT_EQ(taken(), excerpt + "[" + base + ":" + std::to_string(c.line) +
                           "] Error:\tSomething at here.\n")
        << c.line << ":" << c.column;
  };
  for (size_t i = 0; i < count; ++i) check(i);
  // Backwards, in a new life of the manager, then alternating ends.
  hserr_mngr(HS_PHASE_END);
  hserr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_MESSAGE_FORMAT, 1);
  for (size_t i = count; i > 0; --i) check(i - 1);
  hserr_mngr(HS_PHASE_INIT);
  hserr_mngr(HS_MESSAGE_FORMAT, 1);
  for (size_t i = 0; i < count; ++i) check(i % 2 == 0 ? i / 2 : count - 1 - i / 2);
}

// A long file: messages walking down and then up its lines each give their
// own line.
TEST_F(Messages, ManyLinesDownAndUp) {
  constexpr unsigned long kLines = 100000;
  constexpr unsigned long kStep = 7;
  // Line n holds "s<n> := <n>;", every tenth one indented by a tab.
  auto line_text = [](unsigned long n) {
    return std::string(n % 10 == 0 ? "\t" : "") + "s" + std::to_string(n) +
           " := " + std::to_string(n) + ";";
  };
  std::string text;
  for (unsigned long n = 1; n <= kLines; ++n) text += line_text(n) + "\n";
  write_file(file, text);
  // The caret under the first "s": after the tab when there is one.
  auto expected = [&](unsigned long n) {
    std::string message("\n");
    message.append(line_text(n)).append("\n").append(n % 10 == 0 ? "        ^\n" : "^\n");
    return message.append("[")
        .append(base)
        .append(":")
        .append(std::to_string(n))
        .append("] Error:\tSomething at here.\n");
  };
  const unsigned long column_of_s[2] = {1, 2};
  // Messages at every kStep-th line, from the last down or from the first up,
  // about the source `name`; returns what they must write.
  auto walk = [&](const char* name, bool down) {
    std::string want;
    for (unsigned long i = 0; i < kLines; i += kStep) {
      unsigned long n = down ? kLines - i : 1 + i;
      error(name, n, column_of_s[n % 10 == 0]);
      want += expected(n);
    }
    return want;
  };
  std::string want = walk(file, true);
  // The line after the last newline is empty; the one after it does not exist.
  error(file, kLines + 1, 1);
  want += "\n\n^\n[" + base + ":" + std::to_string(kLines + 1) + "] Error:\tSomething at here.\n";
  error(file, kLines + 2, 1);
  want += "[" + base + ":" + std::to_string(kLines + 2) + "] Error:\tSomething at here.\n";
  EXPECT_EQ(taken(), want);
  hserr_mngr(HS_PHASE_END);
  hserr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_MESSAGE_FORMAT, 1);
  want = walk(file, false);
  error(file, kLines, column_of_s[kLines % 10 == 0]);
  want += expected(kLines);
  EXPECT_EQ(taken(), want);

  // The same file as the current stream, named by its base name, which opens
  // no file: read down and up, then the stream reads on where it was.
  FILE* input = std::fopen(file, "r");
  ASSERT_NE(input, nullptr);
  hssrc_mngr(HS_PHASE_INIT, input, base.c_str());
  for (int i = 0; i < 3; ++i) hs_source_next_char();  // s 1 blank
  want = walk(base.c_str(), true);
  want += walk(base.c_str(), false);
  EXPECT_EQ(taken(), want);
  EXPECT_EQ(hs_source_next_char(), ':');
  hssrc_mngr(HS_PHASE_FINAL);
  std::fclose(input);
  hssrc_mngr(HS_PHASE_INIT, nullptr, "");
}

// A file that takes the name of one whose lines were read: its own lines are
// shown, whether it is read by name or as the current stream.
TEST_F(Messages, ReplacedFileShowsItsOwnLines) {
  error(file, 3, 1);
  EXPECT_EQ(taken(), "\n\t\tx\n^\n[" + base + ":3] Error:\tSomething at here.\n");
  write_file(file, "1\n22\n333\n");
  error(file, 3, 1);
  EXPECT_EQ(taken(), "\n333\n^\n[" + base + ":3] Error:\tSomething at here.\n");
  error(file, 5, 1);
  EXPECT_EQ(taken(), "[" + base + ":5] Error:\tSomething at here.\n");

  const char* const contents[] = {"alpha\nbeta\ngamma\n", "a\nb\nc\n"};
  const char* const second_lines[] = {"beta", "b"};
  for (int i = 0; i < 2; ++i) {
    std::string name = "msg_same_" + std::to_string(i) + ".vesk";
    write_file(name.c_str(), contents[i]);
    FILE* input = std::fopen(name.c_str(), "r");
    ASSERT_NE(input, nullptr);
    // Both streams carry one name that opens no file.
    hssrc_mngr(HS_PHASE_INIT, input, "msg_same");
    error("msg_same", 2, 1);
    EXPECT_EQ(taken(), std::string("\n") + second_lines[i] +
                           "\n^\n[msg_same:2] Error:\tSomething at here.\n")
        << i;
    hssrc_mngr(HS_PHASE_FINAL);
    std::fclose(input);
  }
  hssrc_mngr(HS_PHASE_INIT, nullptr, "");
}

TEST_F(Messages, CountsPerSeverity) {
  hserr_mngr(HS_MESSAGE_RESET_COUNTS);
  hs_report(1, "%sw", "Warning:\t", nullptr, nullptr, nullptr, "", 1, 1, nullptr, nullptr);
  hs_report(2, "%se", "Error:\t", nullptr, nullptr, nullptr, "", 1, 1, nullptr, nullptr);
  hs_report(2, "%se", "Error:\t", nullptr, nullptr, nullptr, "", 1, 1, nullptr, nullptr);
  taken();
  // Severity 0 is counted and written nowhere.
  hs_report(0, "%sx", "", nullptr, nullptr, nullptr, file, 1, 1, nullptr, nullptr);
  EXPECT_EQ(taken(), "");
  EXPECT_EQ(hs_message_count(0), 1);
  EXPECT_EQ(hs_message_count(1), 1);
  EXPECT_EQ(hs_message_count(2), 2);
  EXPECT_EQ(hs_message_count(3), 0);
  // The counts survive the end of the manager; -17 resets them.
  hserr_mngr(HS_PHASE_END);
  EXPECT_EQ(hs_message_count(2), 2);
  hserr_mngr(HS_PHASE_BEGIN);
  EXPECT_EQ(hs_message_count(1), 1);
  hserr_mngr(HS_MESSAGE_RESET_COUNTS);
  EXPECT_EQ(hs_message_count(0), 0);
  EXPECT_EQ(hs_message_count(1), 0);
  EXPECT_EQ(hs_message_count(2), 0);
}

TEST_F(Messages, OtherCodesAreIgnored) {
  hserr_mngr(HS_MESSAGE_RESET_COUNTS);
  error("", 1, 1);
  const long codes[] = {-3, -5, -8, -10, -18};
  for (long code : codes) hserr_mngr(code);
  taken();
  error(file, 1, 1);
  EXPECT_EQ(taken(),
            "\nabcdefghijklmnopqrstuvwxyz\n^\n[" + base + ":1] Error:\tSomething at here.\n");
  EXPECT_EQ(hs_message_count(2), 2);
}

TEST(CharacterImages, AsShownInMessages) {
  struct Case {
    int c;
    const char* image;
  };
  const Case cases[] = {
      {0, "\\000"},   {7, "\\007"},  {8, "\\b"},    {9, "\\t"},     {10, "\\n"},     {11, "\\013"},
      {12, "\\f"},    {13, "\\r"},   {27, "\\033"}, {31, "\\037"},  {32, " "},       {'"', "\\\""},
      {'\\', "\\\\"}, {'A', "A"},    {'~', "~"},    {127, "\\177"}, {128, "\\200"},  {160, "\\240"},
      {161, "\xa1"},  {255, "\xff"}, {-1, "\xff"},  {-96, "\\240"}, {-128, "\\200"}, {-95, "\xa1"},
  };
  for (const Case& c : cases) EXPECT_STREQ(hsc_to_str(c.c), c.image) << c.c;
}

TEST(SideStream, DiscardsWhenNoDeviceOpens) {
  FILE* f = hs_open_side_stream("msg_no_dir/tty", "msg_no_dir/null");
  ASSERT_NE(f, nullptr);
  EXPECT_GT(std::fprintf(f, "%s\n", "nobody reads this"), 0);
  EXPECT_EQ(std::fflush(f), 0);
  EXPECT_EQ(std::fclose(f), 0);
}

TEST(SideStream, NonTerminalFallsBackToTheSink) {
  write_file("msg_not_tty", "unchanged");
  std::remove("msg_sink");
  FILE* f = hs_open_side_stream("msg_not_tty", "msg_sink");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
  FILE* sink = std::fopen("msg_sink", "r");
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(read_all(sink), "x");
  std::fclose(sink);
  FILE* kept = std::fopen("msg_not_tty", "r");
  EXPECT_EQ(read_all(kept), "unchanged");
  std::fclose(kept);
}

TEST(SideStream, OpenTtyAlwaysGivesAStream) {
  hsopentty();
  ASSERT_NE(hs_tty_stream, nullptr);
  EXPECT_GE(std::fputs("", hs_tty_stream), 0);
}

}  // namespace
