// The driver's two message functions: a warning and a fatal error, both written
// to standard output (never to the current output stream) and followed by an
// empty line.
#pragma once

/// Writes the formatted text, then "\n\n", to standard output.
void DRUSEL_PRINT_WARNING(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// As DRUSEL_PRINT_WARNING, then ends the process with exit status 1.
[[noreturn]] void DRUSEL_FATAL_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));
