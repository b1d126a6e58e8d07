// The scanner automaton as hsscangen reads it: terminals, character classes,
// states with one transition code per class, action records and the recovery
// tables, checked and encoded in the format the table-driven scanner walks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/hsscan_codes.h"
#include "tools/support/description_text.h"

namespace scangen {

/// A fault in a description or terminal list: "file:line: message".
using DescriptionError = gen_support::DescriptionError;

/// Bits and commands of a 16-bit transition code, as the scanner reads them.
using namespace hs_scan_code;

using Terminal = gen_support::Terminal;

struct CharClass {
  int number = 0;
  std::string name;
  std::vector<int> chars;  ///< codes 0..255, or -1 for End Of File
};

/// A transition code with the names it was written with (for comments).
struct Code {
  uint16_t value = 0;
  std::string text;  ///< the code as written in the description
};

struct State {
  int number = 0;
  std::string name;
  bool lookahead = false;
  std::vector<Code> row;  ///< index = class number; index 0 unused, 1 is the look-ahead flag
};

struct ActionRecord {
  int number = 0;
  std::string name;  ///< name of the action or predicate list it belongs to
  std::string what;  ///< the action or predicate as written
  Code next;
  long action = 0;  ///< system action/predicate number, or user number
  long parameter = 0;
  bool system = true;
  bool predicate_list = false;
};

enum class CorrectionKind { kDelete = 1, kReplace = 2, kInsert = 3 };

struct CorrectionModel {
  CorrectionKind kind = CorrectionKind::kDelete;
  std::vector<int> elements;  ///< window index, or -1 for the chosen character
  std::string message;
  std::vector<int> parameters;
};

/// Everything the emitter needs.
struct Automaton {
  std::string source_name;  ///< description file, for the generated comment
  std::string block;        ///< C++ name of the scanner block
  std::string keyword_table;
  std::vector<std::string> includes;
  std::string actions_entry, recovery_entry, keyword_check;
  int last_char = 255;
  int counters = 0;
  bool scanner_actions = false;
  bool comments_erased = false;
  std::vector<Terminal> terminals;    ///< index = code; index 0 unused
  std::vector<CharClass> classes;     ///< index = number; index 0 unused
  std::vector<State> states;          ///< index = number; index 0 unused
  std::vector<ActionRecord> actions;  ///< index = number; index 0 unused
  int window = 0;
  std::vector<CorrectionModel> models;
  std::vector<int> never_delete, never_insert;
  std::vector<std::string> global_messages;  ///< index = number; index 0 unused
  int class_of[384] = {};                    ///< class per character code -128..255

  int eof_terminal() const { return static_cast<int>(terminals.size()) - 1; }
};

/// Reads a terminal list: lines "code kind "name"", codes 1..n in order.
std::vector<Terminal> read_terminals(const std::string& text, const std::string& file);

/// Reads and checks a description; throws DescriptionError on any fault.
Automaton read_automaton(const std::string& text, const std::string& file,
                         std::vector<Terminal> terminals);

}  // namespace scangen
