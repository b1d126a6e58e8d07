// Tests of the process utilities: a handler that runs on the alternate stack
// after a real fault, installing and restoring the signal set, the bounded copy,
// temporary names (exclusive, 200 attempts), compressed files through a stand-in
// compression command, and the names of procedures.
#include "storage/drusel_utilities.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "storage/drusel_area_1.h"
#include "storage/drusel_hash.h"
#include "storage/drusel_plug.h"
#include "storage/drusel_plug_testing.h"
#include "storage/drusel_stack_1.h"
#include "storage/drusel_table_1.h"

namespace {

// Exit codes of the child. They differ from the 2 and 3 used in the test below, so each outcome
// can be told apart.
constexpr int on_alternate_stack = 42;
constexpr int on_normal_stack = 43;

// With a null first argument sigaltstack only reports the current state. The handler leaves
// through _exit because returning would repeat the faulting write.
void report_stack(int) {
  stack_t current;
  sigaltstack(nullptr, &current);
  _exit((current.ss_flags & SS_ONSTACK) != 0 ? on_alternate_stack : on_normal_stack);
}

TEST(DruselSignals, SegvHandlerRunsOnTheAlternateStackAfterARealFault) {
  // The fault and the changed handlers stay in the child; the test process sees only the exit
  // status.
  drusel_child_result result = drusel_run_in_child([] {
    DRUSEL_SET_SEGV_HANDLER(report_stack);
    // A page without any access rights makes the write below raise a real SIGSEGV.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) _exit(2);
    *static_cast<volatile char*>(page) = 1;
    // Reached only if the write did not fault.
    _exit(3);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, on_alternate_stack);
}

// Never meant to run: the tests compare only their addresses.
void first_handler(int) {}
void second_handler(int) {}

drusel_signal_handler current_handler(int signal) {
  struct sigaction action;
  // A null new action makes this a query that leaves the handler unchanged.
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

TEST(DruselSignals, SetSegvHandlerReturnsThePreviousOne) {
  drusel_child_result result = drusel_run_in_child([] {
    DRUSEL_SET_SEGV_HANDLER(first_handler);
    // The second call must return what the first one set. The exit codes 4, 5 and 6 tell which
    // check failed.
    if (DRUSEL_SET_SEGV_HANDLER(second_handler) != first_handler) _exit(4);
    struct sigaction action;
    sigaction(SIGSEGV, nullptr, &action);
    if (action.sa_handler != second_handler || (action.sa_flags & SA_ONSTACK) == 0) _exit(5);
    // SIGINT stands as a sample for the filled mask, which blocks other signals while the handler
    // runs.
    if (sigismember(&action.sa_mask, SIGINT) != 1) _exit(6);
    _exit(0);
  });
  EXPECT_EQ(result.status, 0);
}

TEST(DruselSignals, InstallThenRestoreTheWholeSet) {
  drusel_child_result result = drusel_run_in_child([] {
    const int signals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGILL,  SIGABRT, SIGFPE,
                           SIGBUS, SIGSEGV, SIGSYS,  SIGTERM, SIGPIPE};
    // Gives one signal a handler of its own beforehand, so a restore that merely reset everything
    // to the default would be noticed.
    std::signal(SIGTERM, first_handler);
    drusel_signal_handler before[11];
    for (int i = 0; i < 11; ++i) before[i] = current_handler(signals[i]);
    DRUSEL_INSTALL_SIGNALS(second_handler);
    for (int signal : signals)
      if (current_handler(signal) != second_handler) _exit(10);
    DRUSEL_RESTORE_SIGNALS();
    // The exit code carries the index of the signal that was not restored: 27 means i = 7,
    // SIGSEGV.
    for (int i = 0; i < 11; ++i)
      if (current_handler(signals[i]) != before[i]) _exit(20 + i);
    _exit(0);
  });
  EXPECT_EQ(result.status, 0);
}

TEST(DruselCopyString, CopiesAtMostSizeMinusOneAndReturnsTheFullLength) {
  struct Case {
    const char* source;
    uint64_t size;
    const char* expected;
    uint64_t length;
  };
  // The sizes sit around the limit: 6 just holds "hello" and its NUL, 5 loses one character, and 1
  // leaves room for the NUL alone.
  const Case cases[] = {
      {"hello", 10, "hello", 5}, {"hello", 6, "hello", 5}, {"hello", 5, "hell", 5},
      {"hello", 1, "", 5},       {"", 4, "", 0},
  };
  for (const Case& c : cases) {
    char destination[16];
    // The filler makes a missing NUL visible, since the comparison would then run on into '#'
    // characters.
    std::memset(destination, '#', sizeof destination);
    EXPECT_EQ(DRUSEL_COPY_STRING(destination, c.source, c.size), c.length);
    EXPECT_STREQ(destination, c.expected) << c.source << " " << c.size;
  }
  // With size 0 not even a NUL may be written, yet the source length 3 is still returned.
  char untouched[4] = {'a', 'b', 'c', '\0'};
  EXPECT_EQ(DRUSEL_COPY_STRING(untouched, "xyz", 0), 3u);
  EXPECT_STREQ(untouched, "abc");
}

TEST(DruselWord, SizeAndAlignment) {
  EXPECT_EQ(DRUSEL_WORD_SIZE(), 8u);
  EXPECT_EQ(DRUSEL_WORD_ALIGNMENT(), 8u);
}

// Makes a unique parent directory and returns the path of `what` inside it, without creating
// `what`. Callers therefore create it themselves and later remove the parent by cutting the path
// at its last slash. The result is empty if mkdtemp fails.
std::string fresh_directory(const char* what) {
  char pattern[] = "/tmp/drusel_test_XXXXXX";
  const char* made = mkdtemp(pattern);
  return made != nullptr ? std::string(made) + "/" + what : "";
}

// A failed ASSERT_NE leaves only this helper; the calling test records the failure but continues.
void make_file(const std::string& name, const std::string& text) {
  FILE* f = std::fopen(name.c_str(), "w");
  ASSERT_NE(f, nullptr) << name;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// Reads the raw bytes without the toolbox. A missing file gives "<missing>", which keeps it
// distinct from an empty one.
std::string file_text(const std::string& name) {
  std::string text;
  FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) return "<missing>";
  for (int c = std::getc(f); c != EOF; c = std::getc(f)) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

TEST(DruselTemporaryFile, NewEmptyFilesAndNoneAfter200TakenNames) {
  // The blank in the directory name checks that the name is built unharmed from such a path.
  const std::string directory = fresh_directory("tmp dir");
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  setenv("VORN_TMP", directory.c_str(), 1);
  const char* first = DRUSEL_TEMPORARY_FILE(".sfx");
  ASSERT_NE(first, nullptr);
  // Copied at once, because the next call releases the buffer behind `first`.
  const std::string name = first;
  const std::string pid = std::to_string(getpid());
  std::smatch parts;
  // Dots in the directory are escaped to match literally, and the group captures the counter. Its
  // start is not assumed, because earlier calls in the same process may have raised it.
  ASSERT_TRUE(std::regex_match(name, parts,
                               std::regex(std::regex_replace(directory, std::regex("[.]"), "\\.") +
                                          "/drusel_" + pid + "_([0-9]+)\\.sfx")))
      << name;
  EXPECT_EQ(file_text(name), "");
  const unsigned long counter = std::stoul(parts[1]);
  // The next name is not the same file again.
  const std::string second = DRUSEL_TEMPORARY_FILE(".sfx");
  EXPECT_EQ(second, directory + "/drusel_" + pid + "_" + std::to_string(counter + 1) + ".sfx");
  // Take the 200 names that the next call tries.
  for (unsigned long n = counter + 2; n < counter + 202; ++n)
    make_file(directory + "/drusel_" + pid + "_" + std::to_string(n) + ".sfx", "taken");
  // If the first counter was 1, the second name used 2 and the numbers 3 to 202 are taken, so all
  // 200 attempts fail.
  EXPECT_EQ(DRUSEL_TEMPORARY_FILE(".sfx"), nullptr);
  const char* after = DRUSEL_TEMPORARY_FILE("");
  ASSERT_NE(after, nullptr);
  // The failed call has still used up its numbers, so the next name carries counter + 202, or 203
  // in that example.
  EXPECT_EQ(std::string(after), directory + "/drusel_" + pid + "_" + std::to_string(counter + 202));
  unsetenv("VORN_TMP");
  // With the variable unset the directory falls back to /tmp.
  const char* in_tmp = DRUSEL_TEMPORARY_FILE(".t");
  ASSERT_NE(in_tmp, nullptr);
  EXPECT_EQ(std::string(in_tmp).rfind("/tmp/drusel_" + pid + "_", 0), 0u) << in_tmp;
  std::remove(in_tmp);
  std::system(("rm -rf '" + directory.substr(0, directory.rfind('/')) + "'").c_str());
}

// A toolbox tree whose compression command answers -i, -d and -c with gzip.
class DruselCompressed : public ::testing::Test {
 protected:
  // Builds the tree but does not set VORN; each test sets or unsets it to choose its case.
  void SetUp() override {
    toolbox_ = fresh_directory("tool box");
    ASSERT_EQ(system(("mkdir -p '" + toolbox_ + "/src/com'").c_str()), 0);
    const std::string command = toolbox_ + "/src/com/vorn_zip";
    // The script answers -i through the exit status of gzip -t, which is what
    // DRUSEL_OPEN_COMPRESSED evaluates.
    make_file(command,
              "#!/bin/sh\n"
              "case \"$1\" in\n"
              "  -i) gzip -t \"$2\" 2>/dev/null ;;\n"
              "  -d) gzip -dc \"$2\" ;;\n"
              "  -c) gzip -c > \"$2\" ;;\n"
              "  *) exit 2 ;;\n"
              "esac\n");
    // make_file creates the script without execute permission, and the shell could not run it as a
    // command.
    chmod(command.c_str(), 0755);
    files_ = toolbox_ + "/data";
    ASSERT_EQ(mkdir(files_.c_str(), 0700), 0);
  }
  // VORN is cleared so that the setting does not leak into later tests in the same process.
  void TearDown() override {
    unsetenv("VORN");
    std::system(("rm -rf '" + toolbox_.substr(0, toolbox_.rfind('/')) + "'").c_str());
  }
  std::string read_through(const std::string& name, const char* mode) {
    // Starts as a non-null dummy, so a null afterwards proves that the function itself stored it.
    FILE* stream = reinterpret_cast<FILE*>(1);
    DRUSEL_OPEN_COMPRESSED(&stream, name.c_str(), mode);
    if (stream == nullptr) return "<none>";
    std::string text;
    for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) text += static_cast<char>(c);
    // For a pipe, 0 means that the decompression command also ended successfully.
    EXPECT_EQ(DRUSEL_CLOSE_COMPRESSED(&stream), 0);
    EXPECT_EQ(stream, nullptr);
    return text;
  }
  std::string toolbox_;
  std::string files_;
};

TEST_F(DruselCompressed, WithoutToolboxFilesOpenAsTheyAre) {
  unsetenv("VORN");
  const std::string name = files_ + "/plain.txt";
  make_file(name, "plain text\n");
  EXPECT_EQ(read_through(name, "r"), "plain text\n");
  EXPECT_EQ(read_through(files_ + "/missing", "r"), "<none>");
}

TEST_F(DruselCompressed, AFileWrittenCompressedReadsBackIdentical) {
  setenv("VORN", toolbox_.c_str(), 1);
  // A name that the shell would split or end without quoting.
  const std::string name = files_ + "/it's a file; $HOME.gz";
  // The file must already be compressed, or the later write would bypass the command. It is
  // compressed under a simple name and then renamed, because the quote in the final name would
  // break the quoting of this gzip command line.
  make_file(files_ + "/seed", "seed\n");
  ASSERT_EQ(system(("gzip '" + files_ + "/seed'").c_str()), 0);
  ASSERT_EQ(std::rename((files_ + "/seed.gz").c_str(), name.c_str()), 0);
  // Mode "rb" checks that only the first letter counts, as the pipe itself is opened with "r".
  EXPECT_EQ(read_through(name, "rb"), "seed\n");

  const std::string text = "first line\nsecond line with 'quotes' and \"more\"\n";
  FILE* stream = nullptr;
  DRUSEL_OPEN_COMPRESSED(&stream, name.c_str(), "w");
  ASSERT_NE(stream, nullptr);
  std::fputs(text.c_str(), stream);
  // Closing waits for the compressor to finish, so the file is complete when it is read below.
  EXPECT_EQ(DRUSEL_CLOSE_COMPRESSED(&stream), 0);
  EXPECT_EQ(stream, nullptr);
  // Read directly, not through the pipe, to see the stored bytes themselves; the size is checked
  // before the first two are indexed.
  const std::string stored = file_text(name);
  ASSERT_GE(stored.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x1f) << "written through the compressor";
  EXPECT_EQ(static_cast<unsigned char>(stored[1]), 0x8b);
  EXPECT_EQ(read_through(name, "r"), text);
  // Neither reading nor writing: no stream for a compressed file.
  EXPECT_EQ(read_through(name, "a"), "<none>");
}

TEST_F(DruselCompressed, UncompressedFilesOpenDirectlyWithTheToolbox) {
  setenv("VORN", toolbox_.c_str(), 1);
  const std::string name = files_ + "/plain.txt";
  make_file(name, "as it is\n");
  EXPECT_EQ(read_through(name, "r"), "as it is\n");
  FILE* stream = nullptr;
  // Appending works here because the command rejects the plain file and fopen receives the mode
  // unchanged.
  DRUSEL_OPEN_COMPRESSED(&stream, name.c_str(), "a");
  ASSERT_NE(stream, nullptr);
  std::fputs("more\n", stream);
  EXPECT_EQ(DRUSEL_CLOSE_COMPRESSED(&stream), 0);
  EXPECT_EQ(file_text(name), "as it is\nmore\n");
}

// Missing from the table of standard procedures, so its address must be printed instead.
void foreign_procedure() {}

TEST(DruselFunctionName, StandardNamesNoneAndAddresses) {
  struct Case {
    drusel_procedure procedure;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, "(nil)"},
      {drusel_as_procedure(DRUSEL_COMPARE_STATE), "DRUSEL_COMPARE_STATE()"},
      {drusel_as_procedure(DRUSEL_STRING_LABEL), "DRUSEL_STRING_LABEL()"},
      {drusel_as_procedure(DRUSEL_3_HASH), "DRUSEL_3_HASH()"},
      {drusel_as_procedure(DRUSEL_LABEL_7_HASH), "DRUSEL_LABEL_7_HASH()"},
      {drusel_as_procedure(DRUSEL_STRING_0_HASH), "DRUSEL_STRING_0_HASH()"},
      {drusel_as_procedure(DRUSEL_PRINT_EMPTY_AREA_1), "DRUSEL_PRINT_EMPTY_AREA_1()"},
      {drusel_as_procedure(DRUSEL_HASH_STRING_AREA_1), "DRUSEL_HASH_STRING_AREA_1()"},
      {drusel_as_procedure(DRUSEL_PRINT_BINARY_AREA_1), "DRUSEL_PRINT_BINARY_AREA_1()"},
      {drusel_as_procedure(DRUSEL_OVERFLOW_IGNORE_TABLE_1), "DRUSEL_OVERFLOW_IGNORE_TABLE_1()"},
      {drusel_as_procedure(DRUSEL_OVERFLOW_SIGNAL_STACK_1), "DRUSEL_OVERFLOW_SIGNAL_STACK_1()"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DRUSEL_FUNCTION_NAME(c.procedure), c.expected);
  char expected[32];
  // Built in a local buffer with the same format, separate from the static one that
  // DRUSEL_FUNCTION_NAME returns.
  std::snprintf(expected, sizeof expected, "0x%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&foreign_procedure)));
  EXPECT_STREQ(DRUSEL_FUNCTION_NAME(foreign_procedure), expected);
}

}  // namespace
