// Process utilities for tools that explore state spaces: signal handlers on an
// alternate stack, a bounded string copy, the word size, temporary file names and
// the transparent opening of compressed files through the toolbox's command.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>

#include "storage/drusel_procedure.h"

/// A signal handler, as the C library takes it.
using drusel_signal_handler = void (*)(int signal);

/// Installs `handler` for the segmentation fault, to run on an alternate stack of
/// 8192 bytes (made on the first call) with every other signal blocked; returns
/// the previous handler.
drusel_signal_handler DRUSEL_SET_SEGV_HANDLER(drusel_signal_handler handler);
/// Installs `handler` for hang-up, interrupt, quit, illegal instruction, abort,
/// floating-point exception, bus error, segmentation fault, bad system call,
/// termination and broken pipe, keeping each previous handler.
void DRUSEL_INSTALL_SIGNALS(drusel_signal_handler handler);
/// Puts the kept handlers back, in the same order, and forgets them.
void DRUSEL_RESTORE_SIGNALS();

/// Copies at most size - 1 characters and a NUL (nothing when size is 0); returns
/// the length of `source`, so a result of `size` or more means the copy was cut.
uint64_t DRUSEL_COPY_STRING(char* destination, const char* source, uint64_t size);

/// The size and the alignment of a word-sized area: 8.
uint64_t DRUSEL_WORD_SIZE();
uint64_t DRUSEL_WORD_ALIGNMENT();

/// The name of a new, empty file "DIR/drusel_PID_N SUFFIX" in $VORN_TMP (else
/// /tmp), created exclusively; null after 200 taken names or without memory. The
/// name lives in one buffer that the next call releases.
const char* DRUSEL_TEMPORARY_FILE(const char* suffix);

/// Opens `name` with `mode`; a file that the toolbox's compression command
/// recognises is read (mode "r...") or written (mode "w...") through a pipe from
/// or into that command. `*stream` is null when nothing could be opened.
void DRUSEL_OPEN_COMPRESSED(FILE** stream, const char* name, const char* mode);
/// Closes the stream (as a pipe when it is one), sets it to null and returns the
/// result of the close.
int DRUSEL_CLOSE_COMPRESSED(FILE** stream);

/// "(nil)" for no procedure; "NAME()" for a standard procedure of the storage
/// library (state and label procedures, hash functions, area procedures, overflow
/// procedures of tables and stacks); otherwise its address as "0x%lx", in one
/// buffer that the next such call overwrites.
const char* DRUSEL_FUNCTION_NAME(drusel_procedure procedure);
