// -print of models far longer and deeper than the C++ stack allows for
// recursive walks: a body of 10^5 statements and an expression of 10^5
// operands. The whole run happens in a child process, as the driver ends
// through exit; the test checks its status and the printed file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/kav_main.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCount = 100000;

TEST(PrintDeepModels, LongBodyAndLongExpression) {
  fs::path old_dir = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("vesk2plom-print-deep-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);

  std::string statements = "x := a";
  std::string printed_statements = "   x := a";
  std::string expression = "a";
  for (int i = 1; i < kCount; ++i) {
    statements += "; x := a";
    printed_statements += ";\n   x := a";
    expression += " + a";
  }
  std::ofstream("m.vesk") << "module m is\n"
                          << "block Long is var x, a : int " << statements << " end block\n"
                          << "block Wide is var x, a : int x := " << expression << " end block\n"
                          << "end module\n";

  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    char tool[] = "vesk2plom";
    char silent[] = "-silent";
    char hide[] = "-warning";
    char print[] = "-print";
    char out[] = "out";
    char input[] = "m";
    char* argv[] = {tool, silent, hide, print, out, input, nullptr};
    kav_main(6, argv);
    _exit(EXIT_FAILURE);  // kav_main returns only through exit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ostringstream text;
  text << std::ifstream("out.vesk").rdbuf();
  EXPECT_EQ(text.str(),
            "module m is\n\n"
            "block Long is\n\n   var x, a : int\n\n" +
                printed_statements +
                "\n\nend block\n\n"
                "block Wide is\n\n   var x, a : int\n\n   x := " +
                expression +
                "\n\nend block\n\n"
                "end module\n");

  fs::current_path(old_dir);
  fs::remove_all(dir);
}

}  // namespace
