// Writes the seed corpus of the fuzz target and the library files its runs may
// name: the models of the end-to-end cases (with the options of their case),
// of tests/models and of examples, each model renamed to the module "m".
//
// Usage: vesk_fuzz_seeds SEEDS_DIR LIBRARIES_DIR FILE...
//        vesk_fuzz_seeds --dictionary TERMINALS DICTIONARY
// A FILE ending in ".cases" gives one seed per model of each case and its other
// Vesk, Plom and C files as libraries; a ".vesk" FILE gives seeds under a few
// option sets and is a library under its own name too; any other FILE is a
// library. The first library of a name is kept. The dictionary holds the text
// of every keyword and symbol of the terminals table, quoted for libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/vesk_fuzz_options.h"

namespace fs = std::filesystem;

namespace {

// The option sets each model of tests/models and examples is written with:
// none, -print, -sync -merge -relabel, -showall -ignore.
constexpr uint8_t kModelSelectors[] = {0x00, 0x01, 0x16, 0x28};

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The model with the name of its first "module" line replaced by "m".
std::string renamed(const std::string& model) {
  std::istringstream in(model);
  std::string out;
  bool done = false;
  for (std::string line; std::getline(in, line);) {
    size_t start = line.find_first_not_of(" \t");
    if (!done && start != std::string::npos && line.compare(start, 7, "module ") == 0) {
      size_t name = line.find_first_not_of(" \t", start + 7);
      size_t end = line.find_first_of(" \t(", name);
      if (name != std::string::npos) {
        line = line.substr(0, name) + kVeskFuzzModel +
               (end == std::string::npos ? "" : line.substr(end));
        done = true;
      }
    }
    out += line + "\n";
  }
  return out;
}

std::string clean(std::string name) {
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
  }
  return name;
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void write_seed(const fs::path& dir, const std::string& name, uint8_t selector,
                const std::string& model) {
  std::string input(1, static_cast<char>(selector));
  input += renamed(model);
  write(dir / clean(name), input);
}

// A library under its own name unless the runs write that name or it is taken.
void write_library(const fs::path& dir, const std::string& name, const std::string& text) {
  if (name.find('/') != std::string::npos || starts_with(name, "m.") || name == "out.vesk") return;
  if (!ends_with(name, ".vesk") && !ends_with(name, ".plom") && !ends_with(name, ".c")) return;
  if (fs::exists(dir / name)) return;
  write(dir / name, text);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;
};

// The cases of a cases file: arguments and files only.
std::vector<Case> read_cases(const fs::path& path) {
  std::ifstream in(path);
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (starts_with(line, "=== ")) {
      cases.push_back(Case{line.substr(4), {}, {}});
      continue;
    }
    bool block = ends_with(line, "<<") || ends_with(line, "<<-");
    std::string text;
    if (block) {
      bool keep_last = ends_with(line, "<<");
      for (std::string body; std::getline(in, body) && body != ">>";) text += body + "\n";
      if (!keep_last && !text.empty()) text.pop_back();
    }
    if (cases.empty()) continue;
    Case& current = cases.back();
    if (starts_with(line, "args: ")) {
      std::istringstream words(line.substr(6));
      for (std::string word; words >> word;) current.args.push_back(word);
    } else if (starts_with(line, "arg: ")) {
      current.args.push_back(line.substr(5));
    } else if (block && starts_with(line, "file ")) {
      std::string name = line.substr(5, line.rfind(' ') - 5);
      current.files.emplace_back(name, text);
    }
  }
  return cases;
}

void from_cases(const fs::path& path, const fs::path& seeds, const fs::path& libraries) {
  std::string group = path.stem().string();
  for (const Case& c : read_cases(path)) {
    uint8_t selector = 0;
    std::string model;
    for (size_t i = 0; i < c.args.size(); ++i) {
      for (const VeskFuzzOption& option : kVeskFuzzOptions) {
        if (c.args[i] == option.option) selector |= option.bit;
      }
      if (c.args[i] == "-print" || c.args[i] == "-root")
        ++i;  // skip the option's argument
      else if (c.args[i][0] != '-' && model.empty())
        model = c.args[i];
    }
    if (!ends_with(model, ".vesk")) model += ".vesk";
    for (const auto& [name, text] : c.files) {
      if (name == model) {
        write_seed(seeds, group + "." + c.name, selector, text);
      } else {
        write_library(libraries, name, text);
      }
    }
  }
}

// A terminals line is "CODE KIND "TEXT"": the text runs from the first to the
// last double quote.
void write_dictionary(const fs::path& terminals, const fs::path& dictionary) {
  std::ifstream in(terminals);
  std::ofstream out(dictionary);
  out << "# Vesk keywords and symbols\n";
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string code, kind;
    words >> code >> kind;
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if ((kind != "keyword" && kind != "symbol") || open == std::string::npos || close <= open) {
      continue;
    }
    out << '"';
    for (char c : line.substr(open + 1, close - open - 1)) {
      if (c == '"' || c == '\\') out << '\\';
      out << c;
    }
    out << "\"\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--dictionary") {
    write_dictionary(argv[2], argv[3]);
    return 0;
  }
  if (argc < 3) {
    std::cerr << "usage: vesk_fuzz_seeds SEEDS_DIR LIBRARIES_DIR FILE...\n"
                 "       vesk_fuzz_seeds --dictionary TERMINALS DICTIONARY\n";
    return 2;
  }
  fs::path seeds = argv[1];
  fs::path libraries = argv[2];
  fs::create_directories(seeds);
  fs::create_directories(libraries);
  for (int i = 3; i < argc; ++i) {
    fs::path path = argv[i];
    if (path.extension() == ".cases") {
      from_cases(path, seeds, libraries);
    } else if (path.extension() == ".vesk") {
      std::string text = read_file(path);
      for (uint8_t selector : kModelSelectors) {
        write_seed(seeds, path.stem().string() + "." + std::to_string(selector), selector, text);
      }
      write_library(libraries, path.filename().string(), text);
    } else {
      write_library(libraries, path.filename().string(), read_file(path));
    }
  }
  return 0;
}
