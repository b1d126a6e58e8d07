// The argument errors of the storage library: every module reports a wrong
// argument on standard output with its number, function, module and the line of
// the check, names the argument when there is one, and ends the process.
#pragma once

/// Writes "#NNN error in function F [M:L]", then "     incorrect value for
/// argument A" when `argument` is not null, then "     quit", and exits with 1.
/// L is the line of the call (the builtin works in every compiler this builds with).
[[noreturn]] void drusel_argument_error(int number, const char* function, const char* module,
                                        const char* argument, int line = __builtin_LINE());
