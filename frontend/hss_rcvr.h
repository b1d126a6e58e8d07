// The scanner error recovery: repairs the character stream at a lexical error
// by deleting, replacing or inserting one character, and reports it.
#pragma once

/// HS_PHASE_ACTION: recover from an error in `state` on a character of class
/// `cls`; returns the class to continue with, or 0 when scanning stops at End
/// Of File. HS_PHASE_CLOSE: release the work areas (state and cls unused).
long hssrecovery(long code, long state, long cls);
