// Replays kept fuzz inputs through the command: each input becomes the model
// "m.vesk" in a fresh scratch directory beside the fuzz libraries, and
// vesk2plom runs there with the options of the input's first byte. The run
// must end by itself with status 0 or 1 and no sanitizer report: a signal,
// status 3 or any other status fails the replay.
//
// Usage: vesk_fuzz_replay VESK2PLOM LIBRARIES_DIR INPUT...
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/fuzz/vesk_fuzz_options.h"

namespace fs = std::filesystem;

namespace {

// The status a sanitizer report ends the child with, told apart from the
// command's own statuses.
constexpr int kSanitizerStatus = 99;
constexpr const char* kSanitizerOptions[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS"};
constexpr const char* kReportMarks[] = {"ERROR: AddressSanitizer", "runtime error:"};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void add_sanitizer_status() {
  for (const char* name : kSanitizerOptions) {
    const char* old = getenv(name);
    std::string value = old != nullptr && old[0] != '\0' ? std::string(old) + ":" : "";
    value += "exitcode=" + std::to_string(kSanitizerStatus);
    // The tree is never freed: what a stop leaves at the exit is no leak.
    if (std::string(name) == "ASAN_OPTIONS") value += ":detect_leaks=0";
    setenv(name, value.c_str(), 1);
  }
}

// Runs `command` with `arguments` in `dir`, output in dir/out.txt; returns the wait status.
int run(const std::string& command, const std::vector<std::string>& arguments,
        const fs::path& dir) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(command.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(command.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

bool replay(const std::string& command, const fs::path& libraries, const fs::path& input) {
  std::string data = read_file(input);
  if (data.empty()) return true;  // the fuzz target skips an empty input
  std::error_code error;
  fs::path dir = fs::temp_directory_path() /
                 ("vesk-fuzz-replay-" + std::to_string(getpid()) + "-" + input.filename().string());
  fs::remove_all(dir, error);
  fs::create_directories(dir);
  for (const fs::directory_entry& entry : fs::directory_iterator(libraries, error)) {
    fs::copy_file(entry.path(), dir / entry.path().filename(), error);
  }
  std::ofstream(dir / (std::string(kVeskFuzzModel) + ".vesk"), std::ios::binary) << data.substr(1);
  std::vector<std::string> arguments = vesk_fuzz_arguments(static_cast<uint8_t>(data[0]));
  int status = run(command, arguments, dir);
  std::string output = read_file(dir / "out.txt");
  bool report = false;
  for (const char* mark : kReportMarks) report = report || output.find(mark) != std::string::npos;
  bool ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) && !report;
  if (!ok) {
    std::cerr << input.string() << ": ";
    for (const std::string& argument : arguments) std::cerr << argument << " ";
    if (WIFSIGNALED(status)) {
      std::cerr << "ended by signal " << WTERMSIG(status) << "\n";
    } else {
      std::cerr << "ended with status " << WEXITSTATUS(status) << "\n";
    }
    std::cerr << output;
  }
  fs::remove_all(dir, error);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: vesk_fuzz_replay VESK2PLOM LIBRARIES_DIR INPUT...\n";
    return 2;
  }
  add_sanitizer_status();
  bool ok = true;
  // The command runs in the scratch directory: its path must not be relative.
  std::string command = fs::absolute(argv[1]).string();
  for (int i = 3; i < argc; ++i) ok = replay(command, fs::absolute(argv[2]), argv[i]) && ok;
  return ok ? 0 : 1;
}
