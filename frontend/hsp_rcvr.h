// The parser's error recovery: local correction of the tokens around an error
// by the correction models of the tables, forced insertion of the one valid
// terminal, and global recovery by skipping tokens.
#pragma once

/// -3 open (nothing to do); -5 recover from the error the parser met in
/// hs_recovery_state: true when parsing can go on (the token store, the token
/// indexes, the parse stack's top and hs_recovery_state may have changed);
/// -7 an error while resolving a non-deterministic entry (a: address of the
/// long that holds the pseudo-state and receives the code to take, b: the
/// token index); -10 close. Any other code is reported as out of date and ends
/// the process with status 1.
long hsprecovery(long code, long a = 0, long b = 0);
