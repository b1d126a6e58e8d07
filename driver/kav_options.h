// The command line of vesk2plom: options, matched exactly and only before the
// input file name, and the file-name extension rule.
#pragma once

#include <string>

#include "runtime/kelvon_predefined.h"

#define KAV_EXTENSION ".vesk"

/// Options the driver reads itself are bools; those passed on to the
/// translation's logic are ADT_BOOL, its bool (1 true, 0 false).
struct KavOptions {
  bool print = false;
  bool quiet = false;
  bool ignore = false;
  bool warnings = false;
  ADT_BOOL merge = 0;
  ADT_BOOL sync = 0;
  ADT_BOOL show_all = 0;
  ADT_BOOL only_root = 0;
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
