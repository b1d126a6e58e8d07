// Warning and fatal-error messages of the driver and of library inclusion.
#include "runtime/drusel_standard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void print_message(const char* format, va_list arguments) {
  vfprintf(stdout, format, arguments);
  fputs("\n\n", stdout);
}

}  // namespace

void DRUSEL_PRINT_WARNING(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  print_message(format, arguments);
  va_end(arguments);
}

void DRUSEL_FATAL_ERROR(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  print_message(format, arguments);
  va_end(arguments);
  fflush(nullptr);
  std::exit(1);
}
