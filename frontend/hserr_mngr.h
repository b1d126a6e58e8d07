// Message manager of the front end: scanner and parser messages with the source
// line and a caret under the offending column, counted per severity; also the
// character images used in messages and the terminal side stream.
#pragma once

#include <cstdio>

/// Message-manager phase codes: set the position format; reset the severity counts.
constexpr long HS_MESSAGE_FORMAT = -16;
constexpr long HS_MESSAGE_RESET_COUNTS = -17;

/// -2 begin, -4 init, -11 end, -16 position format (format; prefix text for 2),
/// -17 reset the counts. Other codes are ignored.
void hserr_mngr(long code, long format = 0, const char* prefix = nullptr);
/// Reports one message: `format` takes a1..a6 (a1 is the severity title).
void hs_report(long severity, const char* format, const char* a1, const char* a2, const char* a3,
               const char* a4, const char* file, unsigned long line, unsigned long column,
               const char* a5, const char* a6);
/// Number of messages reported with a severity (0, 1 warnings, 2 errors).
long hs_message_count(long severity);
/// Image of a character code -128..255 in messages.
const char* hsc_to_str(int c);
/// Opens the terminal side stream into hs_tty_stream.
void hsopentty();
/// The terminal stream: `terminal` for appending if it is a terminal, else `sink`
/// for writing, else a stream that discards.
FILE* hs_open_side_stream(const char* terminal, const char* sink);
