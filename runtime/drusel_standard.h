// The driver's two message functions: a warning and a fatal error, both written
// to standard output (never to the current output stream) and followed by an
// empty line.
#pragma once

/// Writes the formatted text, then "\n\n", to standard output.
void DRUSEL_PRINT_WARNING(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// As DRUSEL_PRINT_WARNING, then ends the process with exit status 1.
[[noreturn]] void DRUSEL_FATAL_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Test entry for runs of the whole translation in one process: a handler that
/// DRUSEL_FATAL_ERROR calls with its format after the message, in place of the
/// exit. It must not return (the process exits if it does). Null restores the
/// exit; the previous handler is returned.
using DruselStopHandler = void (*)(const char* format);
DruselStopHandler DRUSEL_SET_STOP_HANDLER(DruselStopHandler handler);
