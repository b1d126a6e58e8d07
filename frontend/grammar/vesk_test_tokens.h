// Test support for the parser tests: a token source that turns a sentence of
// blank-separated words into Vesk tokens, and a copy of the Vesk tables record
// whose semantic actions record the rules reduced.
#pragma once

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/grammar/vesk_parser_tables.h"
#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsparser.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hstoken_mngr.h"

namespace vesk_test {

// These codes are positions in the VESK_TERMINALS list, so a change in the order of that list has
// to be carried over here and into kKeywords and kGenerics.
constexpr long kEof = 94;
constexpr long kIdentifier = 88;
constexpr long kInteger = 89;
constexpr long kCharacter = 90;
constexpr long kString = 91;

/// The printed names of the 94 terminals, index = code.
inline const std::vector<std::string>& terminal_names() {
  // Built on the first call, so the initializer of kScannerBlock can use it at program start. It
  // is not changed afterwards, which keeps the pointers handed out by terminal_name_pointers()
  // valid.
  static const std::vector<std::string> names = [] {
    // Slot 0 is a placeholder, so that the first terminal listed gets code 1.
    std::vector<std::string> result(1);
    std::ifstream in(VESK_TERMINALS);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      // The name runs from the first quote to the last, so a name that contains a quote stays
      // whole. For "module" at the start of a line, open is 0 and close is 7, which gives 6
      // characters from position 1.
      size_t open = line.find('"'), close = line.rfind('"');
      result.push_back(line.substr(open + 1, close - open - 1));
    }
    return result;
  }();
  return names;
}

inline const std::vector<const char*>& terminal_name_pointers() {
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> result{nullptr};
    for (size_t i = 1; i < terminal_names().size(); ++i)
      result.push_back(terminal_names()[i].c_str());
    return result;
  }();
  return pointers;
}

// Returns 0 for a word that is no terminal. The name of the end-of-file terminal also gives 0,
// since scan_word() produces that token only when the words run out.
inline long code_of(const std::string& word) {
  const std::vector<std::string>& names = terminal_names();
  for (size_t code = 1; code < names.size(); ++code) {
    if (names[code] == word && code != kEof) return static_cast<long>(code);
  }
  return 0;
}

/// The keywords: codes of the Vesk keywords in increasing order, counted.
inline const short kKeywords[] = {58, 1,  2,  3,  4,  7,  8,  9,  13, 14, 17, 18, 19, 20, 21,
                                  22, 24, 25, 28, 32, 35, 37, 39, 40, 41, 42, 43, 44, 45, 46,
                                  47, 48, 50, 52, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
                                  65, 66, 68, 69, 70, 81, 82, 83, 84, 85, 86, 87, 92, 93};
// Entry 0 is the number of codes that follow, the same layout as kKeywords.
inline const short kGenerics[] = {4, 88, 89, 90, 91};

inline long check_keyword(const char* text, long length) {
  std::string word(text, static_cast<size_t>(length));
  // The bound is inclusive because entry 0 is the count and the codes stand at 1 to kKeywords[0].
  for (long i = 1; i <= kKeywords[0]; ++i) {
    if (terminal_names()[kKeywords[i]] == word) return kKeywords[i];
  }
  return 0;
}

/// The words still to scan, and the line of the next one ("/" in a sentence
/// starts a new line).
inline std::vector<std::string> pending_words;
inline size_t next_word = 0;
inline unsigned long line = 1, column = 1;

// Called by the parser through kParserBlock.scan; each call appends exactly one token. After the
// last word it appends end of file at every further call without moving on.
inline void scan_word() {
  // A loop, so that "/ /" skips two lines, and ahead of the end test, so that a closing "/" puts
  // the end-of-file token on the next line.
  while (next_word < pending_words.size() && pending_words[next_word] == "/") {
    ++line;
    column = 1;
    ++next_word;
  }
  HsSourcePosition position{"t", line, column};
  if (next_word == pending_words.size()) {
    hs_token_append(HsToken{kEof, 1, position, nullptr});
    return;
  }
  const std::string& word = pending_words[next_word++];
  // The position was taken above, so this is the column of the following word, with one blank
  // counted between words: after "module" in column 1 the next word is in column 8.
  column += word.size() + 1;
  long code = code_of(word);
  if (code != 0 && code != kIdentifier) {
    hs_token_append(HsToken{code, 1, position, nullptr});
    return;
  }
  // The first character alone decides: 42 is an integer, 'a' a character, "ab" a string and x1 an
  // identifier.
  long kind = std::isdigit(static_cast<unsigned char>(word[0])) ? kInteger
              : word[0] == '\''                                 ? kCharacter
              : word[0] == '"'                                  ? kString
                                                                : kIdentifier;
  // Strings lose their quotes, while characters keep theirs.
  std::string text = kind == kString ? word.substr(1, word.size() - 2) : word;
  hs_token_append(HsToken{kind, hs_string_save(text.c_str()), position, nullptr});
}

/// What the recording semantic actions saw.
struct Reduction {
  // top and popped are copies of the parser's globals at the moment of the reduction, as later
  // reductions may change them.
  long rule, top, popped;
};
inline std::vector<Reduction> reductions;
inline std::vector<long> phases;  ///< the other phase codes, in order
// Optional hook, called after the reduction is stored; its result is ignored. parse() does not
// reset it, so a test that sets it has to clear it.
inline long (*on_reduction)(long rule) = nullptr;

inline long record(long code, long rule) {
  if (code == HS_PHASE_ACTION) {
    reductions.push_back(Reduction{rule, hs_parse_top, hs_parse_popped});
    if (on_reduction != nullptr) on_reduction(rule);
  } else {
    phases.push_back(code);
  }
  return 0;
}

inline std::vector<long> rules() {
  std::vector<long> result;
  for (const Reduction& r : reductions) result.push_back(r.rule);
  return result;
}

inline const HsScannerTables kScannerBlock = [] {
  HsScannerTables block{};
  block.eof_terminal = kEof;
  block.keywords = kKeywords;
  block.generic_terminals = kGenerics;
  block.terminal_names = terminal_name_pointers().data();
  block.keyword_check = check_keyword;
  return block;
}();

inline const HsParserTables kParserBlock = [] {
  HsParserTables block = vesk_parser_tables;
  // Replaces the token source, so the parser reads pending_words; this is why kTables can leave
  // the scanner entry null.
  block.scan = scan_word;
  block.semantic_actions = record;
  return block;
}();

inline const char* const kTitles[] = {"\0", "\1Warning:\t", "\2Error:\t"};

inline const HsGrammarTables kTables = {HS_TABLES_MAGIC,
                                        nullptr,
                                        hsparser,
                                        &kScannerBlock,
                                        &kParserBlock,
                                        kTitles,
                                        "%ld errors and %ld warnings are reported."};

/// Parses a sentence from begin to end of the parser; the result of the parse.
/// With `recovery` 0 the first error ends the parse; messages go to `messages`.
inline long parse(const std::string& sentence, long recovery = 0, std::string* messages = nullptr) {
  // The scanner and recorder state is global, so what an earlier parse left is cleared first. The
  // reductions and phases of this parse stay readable until the next call.
  pending_words.clear();
  std::istringstream in(sentence);
  for (std::string word; in >> word;) pending_words.push_back(word);
  next_word = 0;
  line = column = 1;
  reductions.clear();
  phases.clear();

  FILE* stream = std::tmpfile();
  hs_err_stream = stream;
  hsstr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_MESSAGE_FORMAT, 1);
  hserr_mngr(HS_MESSAGE_RESET_COUNTS);
  hsparser(HS_PHASE_BEGIN, &kTables);
  hsparser(HS_PHASE_OPEN, &kTables);
  hsparser(HS_PHASE_INIT, &kTables);
  // Set after the init phase, so that nothing done there can override the caller's choice, and
  // before the action phase that runs the parse.
  hs_parse_control.recovery = recovery;
  long result = hsparser(HS_PHASE_ACTION, &kTables);
  hsparser(HS_PHASE_FINAL, &kTables);
  hsparser(HS_PHASE_CLOSE, &kTables);
  hsparser(HS_PHASE_END, &kTables);
  // The managers end in the reverse order of their start, after the parser that uses them.
  hserr_mngr(HS_PHASE_END);
  hsstr_mngr(HS_PHASE_END);
  hs_err_stream = nullptr;

  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fclose(stream);
  if (messages != nullptr) *messages = text;
  return result;
}

}  // namespace vesk_test
