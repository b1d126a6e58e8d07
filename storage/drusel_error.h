// The argument errors of the storage library: every module reports a wrong
// argument on standard output with its number, function, module and the line of
// the check, names the argument when there is one, and ends the process.
#pragma once

#include <source_location>

/// Writes "#NNN error in function F [M:L]", then "     incorrect value for
/// argument A" when `argument` is not null, then "     quit", and exits with 1.
[[noreturn]] void drusel_argument_error(
    int number, const char* function, const char* module, const char* argument,
    std::source_location where = std::source_location::current());
