// The command line of vesk2plom: options, matched exactly and only before the
// input file name, and the file-name extension rule.
#pragma once

#include <string>

#define KAV_EXTENSION ".vesk"

struct KavOptions {
  bool print = false;
  bool quiet = false;
  bool ignore = false;
  bool warnings = false;
  unsigned char merge = 0;
  unsigned char sync = 0;
  unsigned char show_all = 0;
  unsigned char only_root = 0;
  bool force = false;
  bool relabel = false;
  std::string print_argument;
  std::string root_name;       ///< at most 127 characters
  std::string root_arguments;  ///< at most 127 characters
};

/// Reads the options into `options` and returns the input file argument.
/// -version and -about end the process with status 0; a wrong command line
/// ends it with a fatal message.
const char* kav_parse_arguments(int argc, char** argv, KavOptions& options);

/// Splits the argument of -root into the root name and argument texts.
void kav_split_root(const char* argument, KavOptions& options);

/// `name` with ".vesk" appended unless it already ends with it.
std::string kav_with_extension(const std::string& name);
