// Runs one end-to-end case of vesk2plom: lays out the case's input files in a
// fresh temporary directory, runs the binary there with the case's arguments and
// compares exit status, standard output, standard error and output files byte
// for byte with what the case expects.
//
// A cases file holds cases one after the other:
//   === NAME                 starts a case
//   args: A B C              arguments split at blanks (may repeat)
//   arg: TEXT                one argument, blanks included
//   file PATH <<             a file made of the lines up to ">>", each ended by a
//   ...                      new line ("<<-" leaves the last line without one)
//   >>
//   symlink PATH TARGET      a symbolic link
//   mkdir PATH               a directory
//   status: N                expected exit status (default 0)
//   stdout << ... >>         expected standard output (default empty)
//   stderr << ... >>         expected standard error (default empty)
//   expect PATH << ... >>    a file that must exist with exactly this text
//   exists PATH              a file that must exist, whatever it holds
//   absent PATH              a file that must not exist
// Lines starting with "#" outside a text block are comments.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::pair<std::string, std::string>> symlinks;
  std::vector<std::string> dirs;
  int status = 0;
  std::string out;
  std::string err;
  std::vector<std::pair<std::string, std::string>> expected_files;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

[[noreturn]] void die(const std::string& message) {
  std::cerr << "harness: " << message << "\n";
  exit(2);
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Reads a text block after a line ending in "<<" or "<<-".
std::string read_block(std::istream& in, bool keep_last_newline, int& line_number) {
  std::string text;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (line == ">>") {
      if (!keep_last_newline && !text.empty()) text.pop_back();
      return text;
    }
    text += line;
    text += '\n';
  }
  die("unterminated text block");
}

// Splits "WORD PATH <<" into the path and whether the block keeps its last newline.
std::string block_header(const std::string& rest, bool& keep) {
  std::vector<std::string> words = split(rest);
  if (words.empty()) die("missing block marker in: " + rest);
  if (words.back() == "<<") {
    keep = true;
  } else if (words.back() == "<<-") {
    keep = false;
  } else {
    die("expected << or <<- at the end of: " + rest);
  }
  words.pop_back();
  return words.empty() ? "" : words.front();
}

Case load_case(const std::string& cases_file, const std::string& name) {
  std::ifstream in(cases_file);
  if (!in) die("cannot read " + cases_file);
  Case result;
  bool found = false;
  bool inside = false;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    if (starts_with(line, "=== ")) {
      if (found) break;
      inside = line.substr(4) == name;
      found = inside;
      continue;
    }
    if (!inside || line.empty() || line[0] == '#') continue;
    bool keep = true;
    if (starts_with(line, "args:")) {
      for (const std::string& word : split(line.substr(5))) result.args.push_back(word);
    } else if (starts_with(line, "arg: ")) {
      result.args.push_back(line.substr(5));
    } else if (starts_with(line, "status:")) {
      result.status = std::stoi(line.substr(7));
    } else if (starts_with(line, "file ")) {
      std::string path = block_header(line.substr(5), keep);
      result.files.emplace_back(path, read_block(in, keep, line_number));
    } else if (starts_with(line, "expect ")) {
      std::string path = block_header(line.substr(7), keep);
      result.expected_files.emplace_back(path, read_block(in, keep, line_number));
    } else if (starts_with(line, "stdout ")) {
      block_header("- " + line.substr(7), keep);
      result.out = read_block(in, keep, line_number);
    } else if (starts_with(line, "stderr ")) {
      block_header("- " + line.substr(7), keep);
      result.err = read_block(in, keep, line_number);
    } else if (starts_with(line, "symlink ")) {
      std::vector<std::string> words = split(line.substr(8));
      if (words.size() != 2) die("symlink takes PATH TARGET");
      result.symlinks.emplace_back(words[0], words[1]);
    } else if (starts_with(line, "mkdir ")) {
      result.dirs.push_back(line.substr(6));
    } else if (starts_with(line, "exists ")) {
      result.present.push_back(line.substr(7));
    } else if (starts_with(line, "absent ")) {
      result.absent.push_back(line.substr(7));
    } else {
      die(cases_file + ":" + std::to_string(line_number) + ": unknown directive: " + line);
    }
  }
  if (!found) die("no case named " + name + " in " + cases_file);
  return result;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) die("cannot write " + path.string());
}

// Shows a text with its invisible bytes spelled out.
std::string visible(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c < 32 || c >= 127) {
      char code[8];
      snprintf(code, sizeof code, "\\x%02x", c);
      shown += code;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

int failures = 0;

void compare(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return;
  ++failures;
  std::cout << "--- " << what << " differs\n--- expected:\n"
            << visible(expected) << "\n--- actual:\n"
            << visible(actual) << "\n";
}

int run(const std::string& binary, const Case& c, const fs::path& dir) {
  pid_t pid = fork();
  if (pid < 0) die("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int out = open(".harness-stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(".harness-stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) die("waitpid failed");
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) die("usage: e2e_harness BINARY CASES_FILE CASE_NAME");
  std::string binary = fs::absolute(argv[1]).string();
  Case c = load_case(argv[2], argv[3]);

  std::string pattern = (fs::temp_directory_path() / "vesk2plom-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) die("cannot make a temporary directory");
  fs::path dir = pattern;
  for (const std::string& d : c.dirs) fs::create_directories(dir / d);
  for (const auto& [path, text] : c.files) write_file(dir / path, text);
  for (const auto& [path, target] : c.symlinks) fs::create_symlink(target, dir / path);

  int status = run(binary, c, dir);
  if (status != c.status) {
    ++failures;
    std::cout << "--- exit status " << status << ", expected " << c.status << "\n";
  }
  compare("standard output", c.out, read_file(dir / ".harness-stdout"));
  compare("standard error", c.err, read_file(dir / ".harness-stderr"));
  for (const auto& [path, text] : c.expected_files) {
    if (!fs::exists(dir / path)) {
      ++failures;
      std::cout << "--- file " << path << " was not written\n";
      continue;
    }
    compare("file " + path, text, read_file(dir / path));
  }
  for (const std::string& path : c.present) {
    if (!fs::exists(dir / path)) {
      ++failures;
      std::cout << "--- file " << path << " was not written\n";
    }
  }
  for (const std::string& path : c.absent) {
    if (fs::exists(fs::symlink_status(dir / path))) {
      ++failures;
      std::cout << "--- file " << path << " should not exist\n";
    }
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return failures == 0 ? 0 : 1;
}
