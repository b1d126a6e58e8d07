// Library inclusion: the scanner actions of Vesk (library names after a
// module's name, the word counter that decides where a list may open).
#pragma once

/// The scanner actions entry: `code` is a phase code; with HS_PHASE_ACTION,
/// `number` is the user action, with HS_PHASE_PREDICATE the user predicate.
long hs_scan_action(long code, long number);

/// The imports text: ", " and the name of every library found as a Plom file.
const char* kav_imported_modules_text();
/// The C-include text: one include line per library found as a C file.
const char* kav_c_include_text();
