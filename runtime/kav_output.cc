// Current output stream, write primitives, counters and hidden warnings.
#include "runtime/kav_output.h"

namespace {

FILE* current_output = nullptr;
FILE* saved_output = nullptr;
bool warnings_hidden = false;
int error_count = 0;
int warning_count = 0;

// One discarding stream for the whole run. A custom stream needs no device, so
// it works even where /dev/null cannot be opened.
FILE* discarding_sink() {
  static FILE* sink = [] {
    cookie_io_functions_t functions{};
    functions.write = [](void*, const char*, size_t size) -> ssize_t {
      return static_cast<ssize_t>(size);
    };
    return fopencookie(nullptr, "w", functions);
  }();
  return sink;
}

FILE* output() {
  return current_output != nullptr ? current_output : stdout;
}

}  // namespace

FILE* KAV_CURRENT_OUTPUT() {
  return output();
}

void KAV_SET_OUTPUT(FILE* stream) {
  current_output = stream;
}

void KAV_WRITE_STRING(const char* text) {
  fputs(text, output());
}

void KAV_WRITE_UPPER_STRING(const char* text) {
  FILE* out = output();
  for (const char* p = text; *p != '\0'; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    fputc(c, out);
  }
}

void KAV_INCREMENT_ERRORS() {
  ++error_count;
}
void KAV_INCREMENT_WARNINGS() {
  ++warning_count;
}
int KAV_ERRORS() {
  return error_count;
}
int KAV_WARNINGS() {
  return warning_count;
}

void KAV_HIDE_WARNINGS() {
  warnings_hidden = true;
}

void KAV_OPEN_WARNING() {
  if (!warnings_hidden) return;
  saved_output = output();
  current_output = discarding_sink();
}

void KAV_CLOSE_WARNING() {
  if (!warnings_hidden) return;
  current_output = saved_output;
  saved_output = nullptr;
}

void KAV_RESET_OUTPUT() {
  current_output = nullptr;
  saved_output = nullptr;
  warnings_hidden = false;
  error_count = 0;
  warning_count = 0;
}
