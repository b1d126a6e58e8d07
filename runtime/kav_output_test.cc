// Tests of the current output stream, the counters and hidden warnings.
#include "runtime/kav_output.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Collects what is written to the current output stream while it lives.
class Capture {
 public:
  Capture() : stream_(open_memstream(&buffer_, &size_)) { KAV_SET_OUTPUT(stream_); }
  ~Capture() {
    KAV_SET_OUTPUT(nullptr);
    fclose(stream_);
    free(buffer_);
  }
  std::string text() {
    fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

// Output into a file stream with a 16-byte buffer, so that texts meet the end
// of the buffer's free room; text() ends the output and reads the file back.
class SmallBuffer {
 public:
  SmallBuffer() : stream_(tmpfile()) {
    if (stream_ == nullptr) return;
    setvbuf(stream_, buffer_, _IOFBF, sizeof buffer_);
    KAV_SET_OUTPUT(stream_);
  }
  ~SmallBuffer() {
    KAV_SET_OUTPUT(nullptr);
    if (stream_ != nullptr) fclose(stream_);
  }
  bool open() const { return stream_ != nullptr; }
  std::string text() {
    KAV_SET_OUTPUT(nullptr);
    rewind(stream_);
    std::string written;
    for (int c = getc(stream_); c != EOF; c = getc(stream_)) written += static_cast<char>(c);
    return written;
  }

 private:
  char buffer_[16];
  FILE* stream_;
};

TEST(KavOutput, UpperCaseChangesOnlyLowerCaseLetters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc_xyz09", "ABC_XYZ09"},
      {"Mixed_Case_1", "MIXED_CASE_1"},
      {"\xe9t\xe9", "\xe9T\xe9"},  // bytes above 127 stay
      {"`{@[", "`{@["},            // neighbours of the letter ranges stay
      {"", ""},
  };
  for (const Case& c : cases) {
    Capture capture;
    KAV_WRITE_UPPER_STRING(c.in);
    EXPECT_EQ(capture.text(), c.out) << c.in;
  }
}

TEST(KavOutput, WriteStringIsUnchanged) {
  Capture capture;
  KAV_WRITE_STRING("a\tb\n\xff");
  EXPECT_EQ(capture.text(), "a\tb\n\xff");
}

TEST(KavOutput, WriteStringOfALengthWritesThatManyCharacters) {
  Capture capture;
  KAV_WRITE_STRING("abcdef", 3);
  KAV_WRITE_STRING("xyz", 0);
  KAV_WRITE_STRING("a\0b", 3);  // the length decides, not a NUL
  EXPECT_EQ(capture.text(), std::string("abca\0b", 6));
}

// Texts copied straight into a stream's buffer: texts that end exactly at the
// end of its free room, that cross it, or are longer than the whole buffer,
// with and without a known length, come out whole and in order.
TEST(KavOutput, TextsAcrossTheEndOfTheBufferComeOutWhole) {
  SmallBuffer output;
  ASSERT_TRUE(output.open());
  const std::string long_text(40, 'x');
  std::string expected;
  for (int i = 0; i < 7; ++i) {
    KAV_WRITE_STRING("abcde");  // 5 characters: the third fills 15 of 16
    expected += "abcde";
    KAV_WRITE_STRING("0123456789", 7);
    expected += "0123456";
  }
  KAV_WRITE_STRING(long_text.c_str());
  KAV_WRITE_STRING(long_text.c_str(), long_text.size());
  KAV_WRITE_UPPER_STRING("mixed_Case");
  expected += long_text + long_text + "MIXED_CASE";
  EXPECT_EQ(output.text(), expected);
}

// Names of every length up to beyond one unchecked run of the copy, one after
// the other into a roomy buffer, come out whole: the NUL copied with each
// ends nothing and is overwritten by the next.
TEST(KavOutput, TextsOfEveryLengthComeOutWhole) {
  Capture capture;
  std::string expected;
  for (size_t length = 0; length <= 140; ++length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + (length + i) % 26);
    KAV_WRITE_STRING(name.c_str());
    KAV_WRITE_STRING("|");
    expected += name + "|";
  }
  EXPECT_EQ(capture.text(), expected);
}

// Texts that end in the last bytes of a page followed by a page that cannot
// be read come out whole: the copy never reads beyond the page a text ends in.
TEST(KavOutput, TextsAtTheEndOfAPageComeOutWhole) {
  const long page = sysconf(_SC_PAGESIZE);
  ASSERT_GT(page, 0);
  const size_t size = static_cast<size_t>(page);
  void* pages = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* first = static_cast<char*>(pages);
  ASSERT_EQ(mprotect(first + size, size, PROT_NONE), 0);
  Capture capture;
  std::string expected;
  for (size_t length = 0; length <= 20; ++length) {
    char* text = first + size - length - 1;  // its NUL is the page's last byte
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i);
    text[length] = '\0';
    KAV_WRITE_STRING(text);
    expected += std::string(text, length) + "|";
    KAV_WRITE_STRING("|");
  }
  EXPECT_EQ(capture.text(), expected);
  munmap(pages, 2 * size);
}

// A padded text of a table comes out at its length, also when the free room
// is shorter than its padding.
TEST(KavOutput, PaddedTextsComeOutAtTheirLength) {
  SmallBuffer output;
  ASSERT_TRUE(output.open());
  const char padded[kav_output_stream::kPaddedRoom] = {'N', 'a', 't', '1', '6', 'x', 'y', 'z'};
  std::string expected;
  for (size_t length = 0; length <= kav_output_stream::kPaddedRoom; ++length) {
    kav_output_stream::write_padded(padded, length);
    KAV_WRITE_STRING("|");
    expected += std::string(padded, length) + "|";
  }
  EXPECT_EQ(output.text(), expected);
}

// Standard output, which the driver leaves unbuffered, gets whole pieces of
// text rather than one character at a time; the text is the same.
TEST(KavOutput, StandardOutputGetsTheSameText) {
  std::string lower, upper;
  for (int i = 0; i < 100; ++i) {  // longer than one piece of the upper-case writer
    lower += "ab_9";
    upper += "AB_9";
  }
  const char padded[kav_output_stream::kPaddedRoom] = {'N', 'a', 't', 'x', 'x', 'x', 'x', 'x'};
  const std::string empty;
  KAV_SET_OUTPUT(nullptr);
  testing::internal::CaptureStdout();
  KAV_WRITE_STRING("plain, ");
  KAV_WRITE_UPPER_STRING(lower.c_str());
  KAV_WRITE_STRING("end", 2);
  KAV_WRITE_STRING(empty.c_str());
  KAV_WRITE_STRING(empty.c_str(), 0);
  kav_output_stream::write_padded(padded, 3);
  KAV_WRITE_STRING(lower.c_str());
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain, " + upper + "enNat" + lower);
}

// Runs in a child so that hiding warnings does not leak into other tests.
TEST(KavOutputDeathTest, HiddenWarningsLeaveNoTextButAreCounted) {
  EXPECT_EXIT(
      {
        Capture capture;
        KAV_HIDE_WARNINGS();
        int before = KAV_WARNINGS();
        for (int i = 0; i < 3; ++i) {
          KAV_OPEN_WARNING();
          KAV_WRITE_STRING("** warning at line 1\n        hidden\n\n");
          KAV_INCREMENT_WARNINGS();
          KAV_CLOSE_WARNING();
          KAV_WRITE_STRING("between ");  // text between warnings is written normally
        }
        bool ok = capture.text() == "between between between " && KAV_WARNINGS() == before + 3;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(KavOutput, VisibleWarningsAreWritten) {
  Capture capture;
  KAV_OPEN_WARNING();
  KAV_WRITE_STRING("shown");
  KAV_CLOSE_WARNING();
  EXPECT_EQ(capture.text(), "shown");
}

TEST(KavOutput, CountersOnlyGrow) {
  int errors = KAV_ERRORS();
  int warnings = KAV_WARNINGS();
  KAV_INCREMENT_ERRORS();
  KAV_INCREMENT_ERRORS();
  KAV_INCREMENT_WARNINGS();
  EXPECT_EQ(KAV_ERRORS(), errors + 2);
  EXPECT_EQ(KAV_WARNINGS(), warnings + 1);
}

// In a child: the reset also shows warnings again, which other tests rely on.
TEST(KavOutputDeathTest, ResetGivesTheStateOfAFreshProcess) {
  EXPECT_EXIT(
      {
        Capture capture;
        KAV_INCREMENT_ERRORS();
        KAV_INCREMENT_WARNINGS();
        KAV_HIDE_WARNINGS();
        KAV_OPEN_WARNING();  // a stop inside a hidden warning leaves the sink current
        KAV_RESET_OUTPUT();
        bool ok = KAV_ERRORS() == 0 && KAV_WARNINGS() == 0 && KAV_CURRENT_OUTPUT() == stdout;
        // The writes go to standard output again, not into the sink's buffer.
        testing::internal::CaptureStdout();
        KAV_WRITE_STRING("out", 3);
        fflush(stdout);
        ok = ok && testing::internal::GetCapturedStdout() == "out";
        Capture after;
        KAV_OPEN_WARNING();
        KAV_WRITE_STRING("shown");
        KAV_CLOSE_WARNING();
        ok = ok && after.text() == "shown";
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
