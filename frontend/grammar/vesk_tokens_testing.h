// Test support for the parser tests: a token source that turns a sentence of
// blank-separated words into Vesk tokens, and a copy of the Vesk tables record
// whose semantic actions record the rules reduced.
#pragma once

#include <cctype>
#include <cstdio>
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
#include "tools/support/description_text.h"
#include "tools/support/text_file.h"

namespace vesk_test {

constexpr long kEof = 94;
constexpr long kIdentifier = 88;
constexpr long kInteger = 89;
constexpr long kCharacter = 90;
constexpr long kString = 91;

/// The Vesk terminal list as the generators read it, index = code (0 unused).
inline const std::vector<gen_support::Terminal>& terminals() {
  // Read once, on the first call. The other tables in this header are derived from this list, so
  // codes, names and keyword sets follow a change in it, apart from the fixed codes above.
  static const std::vector<gen_support::Terminal> list = [] {
    std::vector<gen_support::Terminal> result(1);
    std::string text;
    // If the file cannot be read, only the placeholder at index 0 is left: code_of() then finds
    // nothing and both code lists have a count of 0.
    if (!gen_support::read_file(VESK_TERMINALS, text)) return result;
    std::istringstream in(text);
    std::string line;
    // number counts every line, skipped ones too, since continue still runs the increment. After
    // two comment lines the first terminal has number 3 but code 1.
    for (int number = 1; std::getline(in, line); ++number) {
      if (gen_support::is_blank_or_comment(line)) continue;
      result.push_back(gen_support::read_terminal_line(line, VESK_TERMINALS, number, "no name"));
    }
    return result;
  }();
  return list;
}

/// The printed names of the 94 terminals, index = code.
inline const std::vector<std::string>& terminal_names() {
  // Keeps the placeholder's name at index 0, so an index here is the same code as in terminals().
  static const std::vector<std::string> names = [] {
    std::vector<std::string> result;
    for (const gen_support::Terminal& t : terminals()) result.push_back(t.name);
    return result;
  }();
  return names;
}

inline const std::vector<const char*>& terminal_name_pointers() {
  // The pointers lead into the strings of terminal_names(), which live to the end of the program
  // and are not changed. Entry 0 is null because no terminal has code 0.
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> result{nullptr};
    for (size_t i = 1; i < terminal_names().size(); ++i)
      result.push_back(terminal_names()[i].c_str());
    return result;
  }();
  return pointers;
}

inline long code_of(const std::string& word) {
  const std::vector<std::string>& names = terminal_names();
  for (size_t code = 1; code < names.size(); ++code) {
    // The end-of-file name is passed over, so a word spelled like it is not taken for the end of
    // the sentence.
    if (names[code] == word && code != kEof) return static_cast<long>(code);
  }
  return 0;
}

/// The codes of one kind of terminal in increasing order, counted.
inline std::vector<short> codes_of_kind(const std::string& kind) {
  // Slot 0 is reserved for the count, filled in once the codes are known. With matches at codes 2
  // and 5 the result is {2, 2, 5}.
  std::vector<short> codes{0};
  for (size_t code = 1; code < terminals().size(); ++code) {
    if (terminals()[code].kind == kind) codes.push_back(static_cast<short>(code));
  }
  codes[0] = static_cast<short>(codes.size() - 1);
  return codes;
}
// Has to stay above kScannerBlock, which stores the data() pointers of both vectors; being const,
// they do not move their elements later.
inline const std::vector<short> kKeywords = codes_of_kind("keyword");
inline const std::vector<short> kGenerics = codes_of_kind("generic");

inline long check_keyword(const char* text, long length) {
  // Copies exactly length characters, so the text need not end in a null character at that point.
  std::string word(text, static_cast<size_t>(length));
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

inline void scan_word() {
  while (next_word < pending_words.size() && pending_words[next_word] == "/") {
    ++line;
    column = 1;
    ++next_word;
  }
  HsSourcePosition position{"t", line, column};
  if (next_word == pending_words.size()) {
    // next_word stays where it is, so asking again gives end of file again.
    hs_token_append(HsToken{kEof, 1, position, nullptr});
    return;
  }
  const std::string& word = pending_words[next_word++];
  // Done after position was filled, so it only affects the next word. One blank is assumed between
  // words, however many the sentence has.
  column += word.size() + 1;
  long code = code_of(word);
  // A word equal to the printed name of the identifier terminal goes on below, so that it gets a
  // saved text like other identifiers.
  if (code != 0 && code != kIdentifier) {
    hs_token_append(HsToken{code, 1, position, nullptr});
    return;
  }
  // The cast is needed because isdigit is undefined for negative values, which a plain char can
  // have.
  long kind = std::isdigit(static_cast<unsigned char>(word[0])) ? kInteger
              : word[0] == '\''                                 ? kCharacter
              : word[0] == '"'                                  ? kString
                                                                : kIdentifier;
  // "ab" with its quotes has 4 characters, so 2 are kept from position 1. A string in a sentence
  // cannot contain a blank, since parse() splits there.
  std::string text = kind == kString ? word.substr(1, word.size() - 2) : word;
  hs_token_append(HsToken{kind, hs_string_save(text.c_str()), position, nullptr});
}

/// What the recording semantic actions saw.
struct Reduction {
  long rule, top, popped;
};
inline std::vector<Reduction> reductions;
inline std::vector<long> phases;  ///< the other phase codes, in order
inline long (*on_reduction)(long rule) = nullptr;

inline long record(long code, long rule) {
  if (code == HS_PHASE_ACTION) {
    reductions.push_back(Reduction{rule, hs_parse_top, hs_parse_popped});
    // The entry is stored first, so the hook can look at reductions.back() for the current one.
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
  // The braces set the members not assigned below to zero or null.
  HsScannerTables block{};
  block.eof_terminal = kEof;
  block.keywords = kKeywords.data();
  block.generic_terminals = kGenerics.data();
  block.terminal_names = terminal_name_pointers().data();
  block.keyword_check = check_keyword;
  return block;
}();

inline const HsParserTables kParserBlock = [] {
  // A copy, so the shared Vesk block keeps its own scanner and actions while its other members are
  // used here as they are.
  HsParserTables block = vesk_parser_tables;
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
  pending_words.clear();
  std::istringstream in(sentence);
  // Splits at white space, so tokens in a sentence have to be written apart: "x := 1 ;" gives four
  // words, "x:=1;" a single one.
  for (std::string word; in >> word;) pending_words.push_back(word);
  next_word = 0;
  line = column = 1;
  reductions.clear();
  phases.clear();

  FILE* stream = std::tmpfile();
  hs_err_stream = stream;
  // The string manager starts first and ends last, since scan_word() saves token texts while the
  // parser runs.
  hsstr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_PHASE_BEGIN);
  hserr_mngr(HS_MESSAGE_FORMAT, 1);
  hserr_mngr(HS_MESSAGE_RESET_COUNTS);
  hsparser(HS_PHASE_BEGIN, &kTables);
  hsparser(HS_PHASE_OPEN, &kTables);
  hsparser(HS_PHASE_INIT, &kTables);
  hs_parse_control.recovery = recovery;
  // Kept in a variable because the closing phases have to run before the function returns, also
  // after a failed parse.
  long result = hsparser(HS_PHASE_ACTION, &kTables);
  hsparser(HS_PHASE_FINAL, &kTables);
  hsparser(HS_PHASE_CLOSE, &kTables);
  hsparser(HS_PHASE_END, &kTables);
  hserr_mngr(HS_PHASE_END);
  hsstr_mngr(HS_PHASE_END);
  // Cleared before the stream is closed below, so that the global does not point to a closed file.
  hs_err_stream = nullptr;

  // Besides going back to the start, this is the positioning call that C requires between writing
  // to a stream and reading from it.
  std::rewind(stream);
  std::string text;
  // c is an int so that a byte of 255 can be told from EOF.
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  std::fclose(stream);
  if (messages != nullptr) *messages = text;
  return result;
}

}  // namespace vesk_test
