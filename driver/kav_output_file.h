// Opening and closing the files the driver writes: each is the current output
// stream while its writer runs, and a failure to write it is a fatal message.
#pragma once

#include <cstdio>

/// Opens `name` for writing and makes it the current output stream; fatal
/// "file ``NAME'' is unwritable" when it cannot be opened.
FILE* kav_open_output(const char* name);
/// Closes `file`, makes standard output current again, and stops with the
/// same fatal message when anything written to it was lost; the cut file is
/// then removed (or emptied, when `name` is a symbolic link to it).
void kav_close_output(FILE* file, const char* name);
