// The grammar description read by the parser table generator: the terminals,
// the numbered rules over them, the functions the parser block points at and
// the tables of the parser's error recovery.
#pragma once

#include <string>
#include <vector>

#include "tools/support/description_text.h"

namespace lalr {

/// A fault in the terminal list or the description, with its file and line.
using DescriptionError = gen_support::DescriptionError;

using Terminal = gen_support::Terminal;

/// Grammar symbols are numbered in one range: terminals 1..T by their codes,
/// then nonterminals T+1..T+N in the order of their first rule, except that
/// the start symbol (the left-hand side of rule 0, which has no other rule and
/// stands on no right-hand side) is the last.
struct Rule {
  int number = 0;
  int lhs = 0;  ///< symbol number of the left-hand side
  std::vector<int> rhs;
  int line = 0;
};

/// A function named in the parser block: its role, its name and the header
/// that declares it.
struct Entry {
  std::string role;
  std::string function;
  std::string header;
};

struct CorrectionModel {
  int number = 0;
  std::vector<int> elements;
  int head = 0;
  std::string message;
  std::vector<int> parameters;
};

struct RecoveryTables {
  std::vector<long> parameters;  ///< P14..P22
  std::vector<CorrectionModel> models;
  std::string forced_message;
  std::vector<int> forced_parameters;
  std::vector<std::string> global_messages;
  std::vector<int> never_delete;   ///< terminal codes, increasing
  std::vector<int> never_insert;   ///< terminal codes, increasing
  std::vector<int> key_terminals;  ///< terminal codes, increasing
};

struct Grammar {
  std::string source_name;                ///< the description's file name, for messages
  std::string block_name;                 ///< the variable that holds the parser block
  std::string block_header;               ///< the header that declares it
  std::vector<Terminal> terminals;        ///< index = code, index 0 unused
  int eof = 0;                            ///< code of the End Of File terminal
  std::vector<std::string> nonterminals;  ///< index = nonterminal number, 0 unused
  std::vector<Rule> rules;                ///< index = rule number
  std::vector<Entry> entries;
  RecoveryTables recovery;

  int terminal_count() const { return static_cast<int>(terminals.size()) - 1; }
  int nonterminal_count() const { return static_cast<int>(nonterminals.size()) - 1; }
  /// The nonterminals the parser produces: all but the start symbol.
  int produced_nonterminals() const { return nonterminal_count() - 1; }
  int symbol_count() const { return terminal_count() + nonterminal_count(); }
  bool is_terminal(int symbol) const { return symbol <= terminal_count(); }
  /// Nonterminal number (1..N) of a nonterminal symbol.
  int nonterminal_of(int symbol) const { return symbol - terminal_count(); }
  /// Printed form of a symbol: a terminal's name in double quotes, a nonterminal's name.
  std::string symbol_text(int symbol) const;
  /// "lhs -> rhs" of a rule.
  std::string rule_text(int rule) const;
  const Entry* entry(const std::string& role) const;
};

/// Reads the terminal list ("CODE KIND \"NAME\"" lines) and the description.
Grammar read_grammar(const std::string& terminals_path, const std::string& description_path);

/// The same from texts; the names are used in messages only.
Grammar parse_grammar(const std::string& terminals_text, const std::string& terminals_name,
                      const std::string& description_text, const std::string& description_name);

}  // namespace lalr
