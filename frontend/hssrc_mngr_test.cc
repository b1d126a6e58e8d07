// Tests of the source manager: characters and positions across newlines and
// End Of File, look-ahead with its buffer growth, and pushed-back text.
#include "frontend/hssrc_mngr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/hsgrammar_tables.h"

namespace {

// Drives the source manager through its global hs_source and checks each character with the line
// and column it was found at. The Source fixture opens a text or a temporary stream with
// HS_PHASE_INIT and ends it with HS_PHASE_FINAL. Between the two, read_n advances and records,
// while current records without advancing, so a test can tell look-ahead and pushed-back text from
// real reads. The SourceFile tests do without the fixture: one checks which paths open, and the
// two with failing streams run in a child process, because the expected outcome is an exit.
struct Read {
  int c;
  unsigned long line;
  unsigned long column;
  bool operator==(const Read&) const = default;
};

// Used by GoogleTest to print a mismatch. It has to stay in the namespace of Read to be found by
// argument-dependent lookup. The character is printed as a number, so a newline shows as 10 and
// the end as -1.
std::ostream& operator<<(std::ostream& out, const Read& r) {
  return out << "{" << r.c << ", " << r.line << ", " << r.column << "}";
}

// The position is taken after each read, so it belongs to the character just returned: the first
// read of "ab" records 'a' at 1:1, not the place after it.
std::vector<Read> read_n(int n) {
  std::vector<Read> reads;
  for (int i = 0; i < n; ++i) {
    int c = hs_source_next_char();
    reads.push_back({c, hs_source.position.line, hs_source.position.column});
  }
  return reads;
}

Read current() {
  return {hs_source.current, hs_source.position.line, hs_source.position.column};
}

class Source : public testing::Test {
 protected:
  void TearDown() override {
    // The manager is ended before its stream is closed, so it never holds a closed FILE. The
    // fixture closes the stream itself; after open_text the pointer is still null and there is
    // nothing to close.
    hssrc_mngr(HS_PHASE_FINAL);
    if (stream != nullptr) std::fclose(stream);
  }
  // With a null stream the third argument is the text to read; with a stream it is the name
  // reported in positions.
  void open_text(const char* text) { hssrc_mngr(HS_PHASE_INIT, nullptr, text); }
  void open_stream(const std::string& content, const char* name) {
    stream = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), stream);
    // Goes back to the start for reading; C also requires a repositioning or flush between writing
    // and reading the same stream.
    std::rewind(stream);
    hssrc_mngr(HS_PHASE_INIT, stream, name);
  }
  FILE* stream = nullptr;
};

TEST_F(Source, PositionsAdvanceWhenLeavingACharacter) {
  open_text("ab\nc");
  EXPECT_STREQ(hs_source.position.file, "<string>");
  EXPECT_EQ(read_n(7), (std::vector<Read>{{'a', 1, 1},
                                          {'b', 1, 2},
                                          {'\n', 1, 3},
                                          {'c', 2, 1},
                                          {-1, 2, 2},
                                          {-1, 2, 3},
                                          {-1, 2, 4}}));
  EXPECT_EQ(hs_source.previous, -1);
}

TEST_F(Source, StreamSourceCarriesItsName) {
  open_stream("x\n\ny\n", "model.vesk");
  // Before the first read the current character is a newline, as if a line had just ended, yet the
  // first real character is still at 1:1.
  EXPECT_EQ(hs_source.current, '\n');
  EXPECT_EQ(hs_source.previous, -1);
  EXPECT_EQ(read_n(6),
            (std::vector<Read>{
                {'x', 1, 1}, {'\n', 1, 2}, {'\n', 2, 1}, {'y', 3, 1}, {'\n', 3, 2}, {-1, 4, 1}}));
  EXPECT_STREQ(hs_source.position.file, "model.vesk");
  EXPECT_EQ(hs_source.previous, '\n');
}

TEST_F(Source, EmptyInputGivesEndOfFileAtLineOneColumnOne) {
  open_stream("", "empty");
  EXPECT_EQ(read_n(2), (std::vector<Read>{{-1, 1, 1}, {-1, 1, 2}}));
  // Ends the stream source so that a text can be opened in the same test; the FILE itself stays
  // open until TearDown.
  hssrc_mngr(HS_PHASE_FINAL);
  open_text("");
  EXPECT_EQ(read_n(1), (std::vector<Read>{{-1, 1, 1}}));
}

// Read as signed, 0xe9 would be -23, and a byte 0xff would equal the -1 that marks the end.
TEST_F(Source, BytesAbove127AreReadUnsigned) {
  open_text("\xe9\x80");
  EXPECT_EQ(read_n(2), (std::vector<Read>{{0xe9, 1, 1}, {0x80, 1, 2}}));
}

TEST_F(Source, LookAheadDoesNotConsume) {
  open_text("ab\ncd");
  hs_source_next_char();  // a
  EXPECT_EQ(hs_source_lookahead_start(), 'b');
  EXPECT_EQ(hs_source_lookahead_next(), '\n');
  EXPECT_EQ(hs_source_lookahead_next(), 'c');
  // The look-ahead stands on 'c'; two steps back put it on 'b', so the next call gives the newline
  // again. The current character stays 'a' throughout.
  hs_source_lookahead_back(2);
  EXPECT_EQ(hs_source_lookahead_next(), '\n');
  EXPECT_EQ(current(), (Read{'a', 1, 1}));
  EXPECT_EQ(read_n(6),
            (std::vector<Read>{
                {'b', 1, 2}, {'\n', 1, 3}, {'c', 2, 1}, {'d', 2, 2}, {-1, 2, 3}, {-1, 2, 4}}));
}

TEST_F(Source, LookAheadRestartsAtTheCurrentBufferedCharacter) {
  open_text("abcd");
  hs_source_next_char();
  hs_source_lookahead_start();
  hs_source_lookahead_next();  // b, c buffered
  hs_source_next_char();       // b from the buffer
  EXPECT_EQ(hs_source_lookahead_start(), 'c');
  EXPECT_EQ(hs_source_lookahead_next(), 'd');
  // Looking past the end repeats -1 without using it up: the later reads still give 'c', 'd' and a
  // first -1 at 1:5.
  EXPECT_EQ(hs_source_lookahead_next(), -1);
  EXPECT_EQ(hs_source_lookahead_next(), -1);
  EXPECT_EQ(read_n(3), (std::vector<Read>{{'c', 1, 3}, {'d', 1, 4}, {-1, 1, 5}}));
}

// The current '0' and the seven characters '1' to '7' fill the 8 slots. The eighth look-ahead
// needs a ninth slot and doubles the capacity to 16, and the reads that follow show that nothing
// buffered was lost.
TEST_F(Source, EighthLookAheadGrowsTheBufferKeepingItsContents) {
  open_text("0123456789");
  hs_source_next_char();
  for (char c = '1'; c <= '7'; ++c) EXPECT_EQ(hs_source_lookahead_next(), c);
  EXPECT_EQ(hs_source.capacity, 8);
  EXPECT_EQ(hs_source_lookahead_next(), '8');
  EXPECT_EQ(hs_source.capacity, 16);
  std::vector<Read> expected;
  for (int i = 1; i <= 9; ++i) expected.push_back({'0' + i, 1, static_cast<unsigned long>(i + 1)});
  expected.push_back({-1, 1, 11});
  EXPECT_EQ(read_n(10), expected);
}

// A look-ahead that starts after the buffer was used up prepares a buffer of
// the first size again, whatever an earlier look-ahead grew it to.
TEST_F(Source, LookAheadStartOutsideTheBufferTakesTheFirstSize) {
  open_text("abcdefghijklmnop");
  hs_source_next_char();  // a
  hs_source_lookahead_start();
  for (int i = 0; i < 9; ++i) hs_source_lookahead_next();  // b..k buffered
  ASSERT_EQ(hs_source.capacity, 16);
  // Ten reads use up b to k; the eleventh has to come from the text, which leaves the buffer empty
  // for the next look-ahead.
  EXPECT_EQ(read_n(11).back(), (Read{'l', 1, 12}));  // the last one read from the text
  ASSERT_EQ(hs_source.buffered, 0);
  EXPECT_EQ(hs_source_lookahead_start(), 'm');
  EXPECT_EQ(hs_source.capacity, 8);
  EXPECT_EQ(read_n(5), (std::vector<Read>{
                           {'m', 1, 13}, {'n', 1, 14}, {'o', 1, 15}, {'p', 1, 16}, {-1, 1, 17}}));
}

// A character inserted at slot 0 moves the buffered ones to the end of the
// arrays, so the next look-ahead grows the buffer; line after line, the
// buffer still stays at the size one line needs.
TEST_F(Source, RepeatedInsertionsAtTheStartKeepTheBufferSmall) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "xyz\n";
  open_text(text.c_str());
  hs_source_next_char();
  long largest = 0;
  for (int line = 0; line < 100; ++line) {
    ASSERT_EQ(hs_source.current, 'x') << line;
    hs_source_lookahead_start();
    for (int i = 0; i < 3; ++i) hs_source_lookahead_next();  // y z newline
    hs_source_back('"');
    hs_source_lookahead_start();
    for (int i = 0; i < 5; ++i) hs_source_lookahead_next();  // x y z newline x
    // Sampled while the look-ahead is still buffered, since a later start outside the buffer may
    // set the capacity back to 8.
    largest = std::max(largest, hs_source.capacity);
    // The fifth read is the 'x' of the next line, which the next round expects as current. In the
    // last round it is the end, at 101:1.
    ASSERT_EQ(read_n(5),
              (std::vector<Read>{{'x', static_cast<unsigned long>(line) + 1, 1},
                                 {'y', static_cast<unsigned long>(line) + 1, 2},
                                 {'z', static_cast<unsigned long>(line) + 1, 3},
                                 {'\n', static_cast<unsigned long>(line) + 1, 4},
                                 {line < 99 ? 'x' : -1, static_cast<unsigned long>(line) + 2, 1}}));
  }
  // Allows one doubling of the first size 8; growth that added up over the 100 lines would exceed
  // it.
  EXPECT_LE(largest, 16);
}

TEST_F(Source, PushBackAtTheStartOfTheBuffer) {
  open_text("xyz");
  hs_source_next_char();                        // x at 1:1
  EXPECT_EQ(hs_source_lookahead_start(), 'y');  // buffered, current index 0
  ASSERT_EQ(hs_source.current_index, 0);
  HsSourcePosition at{"other", 5, 7};
  // The first pushed character becomes current at the given position and 'p' becomes the previous
  // one. The displaced 'x' follows the pushed text with its own position 1:1, so the positions go
  // from 5:8 back to 1:1.
  hs_source_push_text('p', "ab", at);
  EXPECT_EQ(current(), (Read{'a', 5, 7}));
  EXPECT_STREQ(hs_source.position.file, "other");
  EXPECT_EQ(hs_source.previous, 'p');
  EXPECT_EQ(read_n(5),
            (std::vector<Read>{{'b', 5, 8}, {'x', 1, 1}, {'y', 1, 2}, {'z', 1, 3}, {-1, 1, 4}}));
}

TEST_F(Source, PushBackBeyondTheBufferGrowsIt) {
  open_text("xy");
  hs_source_next_char();
  hs_source_lookahead_start();
  HsSourcePosition at{"f", 2, 1};
  // Eleven pushed characters plus 'x' and 'y' need more than 8 slots. Positions inside the pushed
  // text follow the usual newline rule: the newline is at 2:2 and 'b' at 3:1.
  hs_source_push_text(' ', "a\nbcdefghij", at);
  EXPECT_EQ(current(), (Read{'a', 2, 1}));
  std::vector<Read> expected = {{'\n', 2, 2}};
  for (int i = 0; i < 9; ++i) expected.push_back({'b' + i, 3, static_cast<unsigned long>(i + 1)});
  expected.push_back({'x', 1, 1});
  expected.push_back({'y', 1, 2});
  expected.push_back({-1, 1, 3});
  EXPECT_EQ(read_n(13), expected);
}

// Pushed bytes are taken as signed: 0xe9 is 233 and arrives as 233 - 256 = -23, whereas the same
// byte read from the source gives 233.
TEST_F(Source, PushBackWithoutBufferAndSignExtendedBytes) {
  open_text("q");
  hs_source_next_char();
  HsSourcePosition at{"<string>", 1, 1};
  hs_source_push_text('\n', "\xe9z", at);
  EXPECT_EQ(current(), (Read{-23, 1, 1}));
  EXPECT_EQ(read_n(3), (std::vector<Read>{{'z', 1, 2}, {'q', 1, 1}, {-1, 1, 2}}));
}

// The scanner recovery inserts a character in front of the current one right
// after filling its look-ahead window, that is with the current index at 0.
TEST_F(Source, BackAtTheStartOfTheBufferInsertsTheCharacter) {
  open_text("xyz");
  hs_source_next_char();
  hs_source_lookahead_start();
  for (int i = 0; i < 4; ++i) hs_source_lookahead_next();
  ASSERT_EQ(hs_source.current_index, 0);
  hs_source_back(';');
  // There is no slot before index 0, so the insertion has to make room instead of stepping back to
  // -1. The inserted ';' shares position 1:1 with the 'x' it precedes, and the characters after it
  // keep their columns.
  EXPECT_GE(hs_source.current_index, 0);
  EXPECT_EQ(hs_source.chars[hs_source.current_index], ';');
  EXPECT_EQ(current(), (Read{';', 1, 1}));
  EXPECT_EQ(read_n(5),
            (std::vector<Read>{{'x', 1, 1}, {'y', 1, 2}, {'z', 1, 3}, {-1, 1, 4}, {-1, 1, 5}}));
}

TEST_F(Source, BackWithoutBuffer) {
  open_text("xy");
  hs_source_next_char();
  hs_source_back('(');
  EXPECT_EQ(current(), (Read{'(', 1, 1}));
  EXPECT_EQ(read_n(3), (std::vector<Read>{{'x', 1, 1}, {'y', 1, 2}, {-1, 1, 3}}));
}

TEST(SourceFile, DirectoriesAreNoSources) {
  const char* file = "src_open_test.txt";
  FILE* made = std::fopen(file, "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  FILE* opened = hs_open_source(file);
  EXPECT_NE(opened, nullptr);
  if (opened != nullptr) std::fclose(opened);
  // On Linux, fopen can open a directory for reading and only the reads fail, so a non-null FILE
  // alone does not prove a usable source.
  EXPECT_EQ(hs_open_source("."), nullptr);
  EXPECT_EQ(hs_open_source("src_no_such_file"), nullptr);
  std::remove(file);
}

// A stream that delivers "ab" and then fails.
ssize_t two_bytes_then_fail(void* cookie, char* buffer, size_t size) {
  int& calls = *static_cast<int*>(cookie);
  // The cookie counts the calls: the first sees 0 and delivers two bytes, later ones fail.
  // Returning -1 reports an error, where 0 would mean the end of the stream.
  if (calls++ > 0 || size < 2) {
    errno = EIO;
    return -1;
  }
  buffer[0] = 'a';
  buffer[1] = 'b';
  return 2;
}

// The third read must end the child with code 1. If the error passed for the end of the file, the
// second message and exit code 0 would both break the expectation.
TEST(SourceFile, ReadErrorIsFatalNotTheEnd) {
  EXPECT_EXIT(
      {
        int calls = 0;
        cookie_io_functions_t io{};
        io.read = two_bytes_then_fail;
        FILE* stream = fopencookie(&calls, "r", io);
        hssrc_mngr(HS_PHASE_INIT, stream, "broken.vesk");
        hs_source_next_char();
        hs_source_next_char();
        std::fprintf(stderr, "read ab\n");
        hs_source_next_char();
        std::fprintf(stderr, "taken as the end\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^read ab\n$");
}

TEST_F(Source, AStreamLongerThanOneReadBlockKeepsItsPositions) {
  // Lines of 1 to 7 characters over three read blocks of 65536 bytes.
  std::string content;
  // Line lengths repeat every 7 lines and letters every 26, so a byte lost or doubled at a block
  // boundary shows up as a wrong character or position.
  for (int i = 0; content.size() < 3 * 65536; ++i)
    content += std::string(i % 7, 'a' + i % 26) + "\n";
  open_stream(content, "long.vesk");
  unsigned long line = 1, column = 1;
  for (size_t i = 0; i < content.size(); ++i) {
    ASSERT_EQ(read_n(1), (std::vector<Read>{{content[i], line, column}})) << i;
    if (content[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // The content ends in a newline, so the first -1 is at column 1 of a new line.
  EXPECT_EQ(read_n(2), (std::vector<Read>{{-1, line, column}, {-1, line, column + 1}}));
}

// A stream that delivers 70000 bytes "x" and then fails.
ssize_t many_bytes_then_fail(void* cookie, char* buffer, size_t size) {
  // The cookie holds the bytes still to deliver. Each call gives at most what the caller's buffer
  // takes, and the failure comes only on a call made after the count reaches 0.
  long& left = *static_cast<long*>(cookie);
  if (left == 0) {
    errno = EIO;
    return -1;
  }
  long n = std::min<long>(left, static_cast<long>(size));
  std::fill(buffer, buffer + n, 'x');
  left -= n;
  return n;
}

// 70000 bytes are one block of 65536 and 4464 more, so the error strikes while the second block is
// being filled. Those 4464 bytes must still be returned before the next read exits with code 1.
TEST(SourceFile, ReadErrorAfterAWholeBlockComesAfterTheBytesReadBeforeIt) {
  EXPECT_EXIT(
      {
        long left = 70000;
        cookie_io_functions_t io{};
        io.read = many_bytes_then_fail;
        FILE* stream = fopencookie(&left, "r", io);
        hssrc_mngr(HS_PHASE_INIT, stream, "broken.vesk");
        int got = 0;
        while (got < 70000 && hs_source_next_char() == 'x') ++got;
        std::fprintf(stderr, "read %d\n", got);
        hs_source_next_char();
        std::fprintf(stderr, "taken as the end\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^read 70000\n$");
}

TEST_F(Source, OtherCodesAreIgnored) {
  open_text("ab");
  hs_source_next_char();
  const long codes[] = {-2, -3, -5, -10, -11, -18};
  for (long code : codes) hssrc_mngr(code);
  // Reading 'b' at 1:2 shows that none of the codes restarted or closed the source after 'a'.
  EXPECT_EQ(read_n(1), (std::vector<Read>{{'b', 1, 2}}));
}

}  // namespace
