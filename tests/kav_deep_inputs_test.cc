// Models far longer and deeper than the C++ stack allows for recursive walks,
// run through every phase, once translated and once printed with -print: a
// body of 10^6 statements, an expression of 10^6 operands, 10^5 nested
// parentheses, 10^4 nested statements, 10^5 instances in one system, 10^4
// blocks that call each other in a chain. Each run happens in a child process
// (the driver ends through exit); the test checks that it completes with
// status 0, says nothing, and writes a whole output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/kav_main.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The translator never frees its nodes, and the sanitizer build runs about 15
// times slower: the two 10^6-element lists, the instances and the nesting of
// statements (whose indented output grows with the square of the depth) are
// made smaller there.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kLongList = kSanitized ? 50000 : 1000000;
constexpr int kParentheses = 100000;
constexpr int kNesting = kSanitized ? 2500 : 10000;
constexpr int kInstances = kSanitized ? 10000 : 100000;
constexpr int kChain = 10000;

constexpr const char* kEnd = "end module\n";

// A block B that copies its input, and a root system that runs it once.
std::string module_with_block(const std::string& block_body) {
  return "module m is\n"
         "   block B (in x : int, out y : int) is\n" +
         block_body +
         "\n   end block\n"
         "   system Main (a, b : int) is\n"
         "      block list\n"
         "         B (a, ?b)\n"
         "   end system\n"
         "end module\n";
}

std::string long_body(int n) {
  std::string body = "      var t : int\n      t := x";
  for (int i = 1; i < n; ++i) body += "; t := x";
  return module_with_block(body + ";\n      y := t");
}

std::string long_expression(int n) {
  std::string body = "      y := x";
  for (int i = 1; i < n; ++i) body += " + x";
  return module_with_block(body);
}

std::string nested_parentheses(int n) {
  return module_with_block("      y := " + std::string(n, '(') + "x" + std::string(n, ')'));
}

std::string nested_statements(int n) {
  std::string body = "      y := x;\n";
  for (int i = 0; i < n; ++i) body += "if x > 0 then\n";
  body += "y := x + 1\n";
  for (int i = 0; i < n; ++i) body += "end if\n";
  return module_with_block(body);
}

// n instances of B, each between two parameters of the root system of its own.
std::string many_instances(int n) {
  std::string parameters;
  std::string instances;
  for (int i = 0; i < n; ++i) {
    std::string number = std::to_string(i);
    parameters += (i == 0 ? "u" : ", u") + number + ", w" + number;
    instances += (i == 0 ? "         B (u" : ",\n         B (u") + number + ", ?w" + number + ")";
  }
  return "module m is\n"
         "   block B (in x : int, out y : int) is\n"
         "      y := x\n"
         "   end block\n"
         "   system Main (" +
         parameters +
         " : int) is\n"
         "      block list\n" +
         instances +
         "\n   end system\n"
         "end module\n";
}

// B0 calls B1, which calls B2, ..., up to Bn that copies its input.
std::string call_chain(int n) {
  std::string text = "module m is\n";
  for (int i = 0; i < n; ++i) {
    text += "   block B" + std::to_string(i) + " (in x : int, out y : int) is\n      alias B" +
            std::to_string(i + 1) + " as c\n      c (x, ?y)\n   end block\n";
  }
  text += "   block B" + std::to_string(n) +
          " (in x : int, out y : int) is\n      y := x\n   end block\n";
  return text +
         "   system Main (a, b : int) is\n"
         "      block list\n"
         "         B0 (a, ?b)\n"
         "   end system\n"
         "end module\n";
}

struct DeepCase {
  const char* name;
  std::string (*model)(int);
  int size;
  bool print;
  // The outputs go to /dev/null when they are too large to keep (the indented
  // text of deep nesting): then only the status and the messages are checked.
  bool discard_outputs;
};

void PrintTo(const DeepCase& deep, std::ostream* out) {
  *out << deep.name << " of size " << deep.size << (deep.print ? ", printed" : ", translated");
}

std::string read_file(const fs::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class DeepInputs : public testing::TestWithParam<DeepCase> {};

TEST_P(DeepInputs, CompletesThroughEveryPhase) {
  const DeepCase& deep = GetParam();
  fs::path old_dir = fs::current_path();
  fs::path dir = fs::temp_directory_path() /
                 ("vesk2plom-deep-" + std::string(deep.name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  std::ofstream("m.vesk") << deep.model(deep.size);
  const char* output = deep.print ? "out.vesk" : "m.plom";
  if (deep.discard_outputs) fs::create_symlink("/dev/null", output);

  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // nodes live until the process ends, by design
#endif
    if (freopen("messages", "w", stdout) == nullptr) _exit(EXIT_FAILURE);
    std::vector<std::string> args = {"vesk2plom", "-silent", "-force"};
    if (deep.print) {
      args.push_back("-print");
      args.push_back("out");
    }
    args.push_back("m");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    kav_main(static_cast<int>(args.size()), argv.data());
    _exit(EXIT_FAILURE);  // kav_main returns only through exit
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the run ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file("messages"), "");
  if (!deep.discard_outputs) {
    EXPECT_TRUE(ends_with(read_file(output), kEnd)) << output << " is not complete";
  }
  EXPECT_EQ(fs::exists("m.plom"), !deep.print);

  fs::current_path(old_dir);
  fs::remove_all(dir);
}

std::vector<DeepCase> deep_cases() {
  const DeepCase models[] = {
      {"LongBody", long_body, kLongList, false, false},
      {"LongExpression", long_expression, kLongList, false, false},
      {"NestedParentheses", nested_parentheses, kParentheses, false, false},
      {"NestedStatements", nested_statements, kNesting, false, true},
      {"ManyInstances", many_instances, kInstances, false, false},
      {"CallChain", call_chain, kChain, false, false},
  };
  std::vector<DeepCase> cases;
  for (const DeepCase& model : models) {
    for (bool print : {false, true}) {
      DeepCase deep = model;
      deep.print = print;
      cases.push_back(deep);
    }
  }
  return cases;
}

std::string case_name(const testing::TestParamInfo<DeepCase>& info) {
  return std::string(info.param.name) + (info.param.print ? "Printed" : "Translated");
}

INSTANTIATE_TEST_SUITE_P(Models, DeepInputs, testing::ValuesIn(deep_cases()), case_name);

}  // namespace
