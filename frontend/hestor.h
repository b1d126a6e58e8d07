// The phase driver of the front end and what holds the runtime together: the
// check of a tables record, the internal-error trap, the exit routine, and the
// streams and bell flag shared by every component.
#pragma once

#include <cstdio>

#include "frontend/hsgrammar_tables.h"

/// Stream of all runtime messages (the driver sets it to standard error; null
/// means standard error).
extern FILE* hs_err_stream;
/// Output stream (set to standard output by the driver; the runtime does not write it).
extern FILE* hs_out_stream;
/// The terminal side stream opened by hsopentty.
extern FILE* hs_tty_stream;
/// Bell flag: internal messages end with the bell character instead of a blank.
extern bool hs_bell;

/// The error stream, standard error while none is set.
inline FILE* hs_error_stream() {
  return hs_err_stream != nullptr ? hs_err_stream : stderr;
}
/// The last character of the trap and memory messages: bell or blank.
inline char hs_bell_char() {
  return hs_bell ? '\a' : ' ';
}

/// Phase driver: -3 opens, -5 runs one parse, -10 closes the grammar-bound
/// components of `tables`; any other code is fatal (status 1).
void hestor(long code, const HsGrammarTables* tables);

/// Runs the front end over one open source in the order the translator
/// needs: terminal stream (once), string table, parser, phase driver, source,
/// message manager, the parse, then their ends in reverse. `path` is the name
/// the source was opened under, `name` the file name its positions and
/// messages carry. The message counts are reset first: they count this run's
/// messages only. The string table stays for the tree's texts; end it with
/// hsstr_mngr(-11) once they are no longer read.
void hs_read_source(const HsGrammarTables* tables, FILE* source, const char* path,
                    const char* name);

/// Test entry for runs of the whole translation in one process: when a stop
/// left hs_read_source in the middle of its read, runs the ends of that read
/// (the included sources closed, every buffer released). Nothing otherwise.
void hs_abandon_source();

/// Returns when found == expected; otherwise "Tables garbled" and status 3.
void hscheckmagic(long found, long expected, const char* component);

/// Internal inconsistency: message naming component and activity, status 3.
[[noreturn]] void hstrap(const char* component, const char* activity);

/// Ends the process with the given status (through the installed handler).
[[noreturn]] void hsexit(int status);

/// Handler called by hsexit; should not return (the process exits if it does).
using HsExitHandler = void (*)(int status);
/// Installs a handler for hsexit (null restores the default); returns the previous one.
HsExitHandler hs_set_exit_handler(HsExitHandler handler);

/// "The function \"<name>\" is out of date ..." on the error stream, status 1.
[[noreturn]] void hs_out_of_date(const char* name);
