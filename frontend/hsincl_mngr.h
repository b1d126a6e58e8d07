// Include manager of the front end: suspends the current source for a newly
// opened file and resumes it when that file is done.
#pragma once

/// Include-manager phase code: compare files by name instead of by string id.
constexpr long HS_INCLUDE_BY_NAME = -18;

/// -3 allocate the stack, -4 reset (compare by string id), -8 close all included
/// files, -10 release the stack, -18 compare by name. Other codes are ignored.
void hsincl_mngr(long code);
/// Opens the file and makes it the current source: 1, or 0 when it cannot be
/// opened or (with check) is already being read.
int hs_include_push(const char* name, int check);
/// Resumes the including source: 1, or 0 when nothing is included.
int hs_include_pop();
