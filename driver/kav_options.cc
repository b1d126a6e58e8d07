// Command-line options of vesk2plom.
#include "driver/kav_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/kav_version.h"
#include "runtime/drusel_standard.h"
#include "runtime/kav_output.h"

namespace {

constexpr size_t kRootPartLimit = 127;

bool ends_with(const std::string& text, const char* suffix) {
  size_t length = strlen(suffix);
  return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// An option with an argument takes the next one, which must exist and must
// not look like an option.
const char* option_argument(int argc, char** argv, int& index, const char* option) {
  if (index + 1 >= argc || argv[index + 1][0] == '-') {
    DRUSEL_FATAL_ERROR("missing argument for ``%s'' option", option);
  }
  return argv[++index];
}

}  // namespace

std::string kav_with_extension(const std::string& name) {
  return ends_with(name, KAV_EXTENSION) ? name : name + KAV_EXTENSION;
}

// Splits NAME[(ARGS)]: the name runs up to the first "(" or blank, the argument
// text from there up to the first lower-case "c". An empty part keeps the
// previous value; without a name the argument part is not read.
void kav_split_root(const char* argument, KavOptions& options) {
  size_t name_length = strcspn(argument, "( ");
  if (name_length == 0) return;
  const char* rest = argument + name_length;
  size_t arguments_length = strcspn(rest, "c");
  if (name_length > kRootPartLimit || arguments_length > kRootPartLimit) {
    DRUSEL_FATAL_ERROR(
        "argument of ``-root'' option too long: name and arguments hold at most %zu "
        "characters each",
        kRootPartLimit);
  }
  options.root_name.assign(argument, name_length);
  if (arguments_length > 0) options.root_arguments.assign(rest, arguments_length);
}

// Returns the input file argument; everything before it is an option.
const char* kav_parse_arguments(int argc, char** argv, KavOptions& options) {
  if (argc < 2) {
    DRUSEL_FATAL_ERROR("usage: %s [options] file[%s]\nsee 'man %s'", KAV_TOOL_NAME, KAV_EXTENSION,
                       KAV_TOOL_NAME);
  }
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '-') {
      if (i + 1 < argc) DRUSEL_PRINT_WARNING("extra argument(s) after input file name");
      return argument;
    }
    if (strcmp(argument, "-print") == 0) {
      options.print_argument = option_argument(argc, argv, i, "-print");
      options.print = true;
    } else if (strcmp(argument, "-silent") == 0) {
      options.quiet = true;
    } else if (strcmp(argument, "-verbose") == 0) {
      options.quiet = false;
    } else if (strcmp(argument, "-version") == 0) {
      printf("%s\n", KAV_TOOL_VERSION);
      exit(0);
    } else if (strcmp(argument, "-about") == 0) {
      printf("%s - %s - %s\n", KAV_TOOL_NAME, KAV_TOOL_VERSION,
             "translator of Vesk models into Plom");
      exit(0);
    } else if (strcmp(argument, "-ignore") == 0) {
      options.ignore = true;
    } else if (strcmp(argument, "-warnings") == 0) {
      options.warnings = true;
    } else if (strcmp(argument, "-merge") == 0) {
      options.merge = 1;
    } else if (strcmp(argument, "-sync") == 0) {
      options.sync = 1;
    } else if (strcmp(argument, "-warning") == 0) {
      KAV_HIDE_WARNINGS();
    } else if (strcmp(argument, "-showall") == 0) {
      options.show_all = 1;
    } else if (strcmp(argument, "-onlyroot") == 0) {
      options.only_root = 1;
    } else if (strcmp(argument, "-force") == 0) {
      options.force = true;
    } else if (strcmp(argument, "-relabel") == 0) {
      options.relabel = true;
    } else if (strcmp(argument, "-root") == 0) {
      kav_split_root(option_argument(argc, argv, i, "-root"), options);
    } else {
      DRUSEL_FATAL_ERROR("unknown option ``%s''", argument);
    }
  }
  DRUSEL_FATAL_ERROR("missing file name argument");
}
