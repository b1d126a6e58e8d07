// The 16-bit transition codes of the scanner automaton: a command in the top
// four bits, the keep and read bits, and a state, terminal or action record
// index in the low ten bits. The scanner walks them; hsscangen writes them.
#pragma once

#include <cstdint>

namespace hs_scan_code {

constexpr uint16_t kRead = 1024;   ///< advance to the next character
constexpr uint16_t kKeep = 2048;   ///< append the character to the token text
constexpr int kCommandShift = 12;  ///< the command is the code shifted right by this
constexpr uint16_t kIndexMask = 1023;

enum Command : uint16_t {
  kError = 0,             ///< no transition: the scanner recovery takes over
  kStay = 1,              ///< stay in the state; written with kRead always
  kGo = 2,                ///< go to the state of the index
  kKeywordEnd = 3,        ///< the token ends as its keyword, else as the terminal of the index
  kEnd = 4,               ///< the token ends as the terminal of the index (0: a comment)
  kKeywordEndAction = 5,  ///< as kKeywordEnd, with the user action of the last action record
  kEndAction = 6,         ///< as kEnd, with the user action of the last action record
  kLookAhead = 7,         ///< go to the state of the index on the first look-ahead character
  kLookAheadNext = 8,     ///< go to the state of the index on the next look-ahead character
  kAction = 9,            ///< run the action record or predicate list of the index
  kStop = 10,             ///< the token ends as it stands
};

}  // namespace hs_scan_code
