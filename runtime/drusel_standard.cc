// Warning and fatal-error messages of the driver and of library inclusion.
#include "runtime/drusel_standard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Formats both kinds of message through one helper; a fatal error then flushes, calls the
// process-wide stop handler if one is set, and exits if that returns.
DruselStopHandler stop_handler = nullptr;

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
  // Flushes all output streams before the handler runs, because a handler that leaves by a throw
  // never reaches the flush done by exit.
  fflush(nullptr);
  if (stop_handler != nullptr) stop_handler(format);
  std::exit(1);
}

DruselStopHandler DRUSEL_SET_STOP_HANDLER(DruselStopHandler handler) {
  DruselStopHandler previous = stop_handler;
  stop_handler = handler;
  return previous;
}
