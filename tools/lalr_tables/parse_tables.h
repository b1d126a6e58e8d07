// The compressed parser tables made from an LALR(1) automaton: states that
// only reduce folded into shift-reduce and goto-reduce entries, the states
// renumbered, default actions chosen and the rows packed into a comb vector.
#pragma once

#include <string>
#include <vector>

#include "frontend/hsparse_words.h"
#include "tools/lalr_tables/grammar_description.h"
#include "tools/lalr_tables/lalr_automaton.h"

namespace lalr {

struct ReductionEntry {
  enum Kind { kGotoReduce, kShiftReduce, kPlain } kind = kPlain;
  int rule = 0;
  int popped = 0;     ///< states popped from the state stack
  int goto_code = 0;  ///< fixed goto code, or P5 + the nonterminal number
};

struct TableRow {
  int default_code = 0;
  int base = 0;   ///< above P5 a comb base; otherwise the code of the single entry
  int check = 0;  ///< the symbol of the single entry, or the common row (0)
};

struct CombSlot {
  int check = 0;
  int code = 0;
};

struct ParseTables {
  long p[hs_parse_word::kWordCount] = {};  ///< P0..P22
  std::vector<ReductionEntry> reductions;  ///< index 0 unused
  std::vector<TableRow> terminal_rows;     ///< per state 1..states, index 0 unused
  std::vector<TableRow> nonterminal_rows;  ///< per state 1..states, index 0 unused
  std::vector<CombSlot> comb;              ///< indexes 0..P7
  std::vector<int> lr0_of_state;           ///< per state, its LR(0) state
  int states = 0;
  int goto_states = 0;  ///< states 1..goto_states have gotos; later rows are empty
  int initial = 0;
  int final = 0;

  int goto_reduce_count() const { return static_cast<int>(p[hs_parse_word::kLastGotoReduce]); }
  int reduction_count() const { return static_cast<int>(p[hs_parse_word::kLastReduction]); }
  int shift_offset() const { return static_cast<int>(p[hs_parse_word::kShiftOffset]); }
  int largest_action() const { return static_cast<int>(p[hs_parse_word::kLargestCode]); }
};

/// Builds the tables; the automaton must be free of conflicts. Throws
/// DescriptionError when a code does not fit the tables' 16-bit words.
ParseTables build_tables(const Grammar& grammar, const Automaton& automaton);

/// The one-line summary printed at build time.
std::string summary(const Grammar& grammar, const ParseTables& tables);

}  // namespace lalr
