// Argument errors of the storage library, written to standard output before the
// process ends with status 1.
#include "storage/drusel_error.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int argument_error_status = 1;

}  // namespace

void drusel_argument_error(int number, const char* function, const char* module,
                           const char* argument, int line) {
  std::printf("#%03d error in function %s [%s:%d]\n", number, function, module, line);
  if (argument != nullptr) std::printf("     incorrect value for argument %s\n", argument);
  std::printf("     quit\n");
  std::fflush(nullptr);
  std::exit(argument_error_status);
}
