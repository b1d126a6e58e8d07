// The LR parser of the front end: walks the compressed tables of a tables
// record over the token store, one token ahead of the semantic actions, and
// calls the parser recovery on errors. Also what the recovery and the
// semantic actions read and change of its state.
#pragma once

#include <cstdint>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsparser_tables.h"
#include "frontend/hstoken_mngr.h"

/// Where a stacked symbol starts. Lines and columns are kept in 32 bits: the
/// tree keeps lines in 32 bits too.
struct HsStackedPosition {
  const char* file;
  uint32_t line;
  uint32_t column;
};

/// What the parse stack keeps of the symbol shifted at one depth: the token's
/// code, or after a reduction the left-hand side's code word (0, or -1 after
/// a parser action), its text and its position. A third of a token's size,
/// since long right-recursive lists stack millions of them.
struct HsStackedToken {
  HsStackedPosition position;
  int32_t string_id;
  int16_t code;
};

/// One element of the parse stack; the state reached at that depth is in
/// hs_parse_states at the same index.
struct HsParseElement {
  HsStackedToken token;
};
static_assert(sizeof(HsParseElement) == 24, "a parse-stack element is three words");

/// The parse stack and its states, elements 0..hs_parse_stack_size();
/// reallocated when they grow.
extern HsParseElement* hs_parse_stack;
extern int16_t* hs_parse_states;

/// Words shared with the semantic actions. During a reduction the right-hand
/// side is in elements hs_parse_top - hs_parse_popped .. hs_parse_top and the
/// left-hand side's value belongs to element hs_parse_top - hs_parse_popped;
/// for an empty rule hs_parse_popped is -1 and element hs_parse_top + 1 carries
/// the position of the look-ahead token.
extern long hs_parse_top;
extern long hs_parse_popped;  ///< rule length - 1
extern long hs_parse_rule;    ///< the rule being reduced
extern long hs_parse_bottom;  ///< where the current parse started

/// The state in which the recovery starts (set by the parser before it calls
/// the recovery) and in which parsing goes on (set by the recovery).
extern long hs_recovery_state;

/// The lowest parse-stack element whose state word was written since the
/// recovery last set this to its largest value: what the recovery learnt
/// about the elements below it still holds.
extern long hs_parse_lowest_written;

/// The control switches of a parse, set at init.
struct HsParseControl {
  long error_count;
  long recovery;            ///< 0 an error ends the parse, 1 recover, 2 local corrections only
  bool semantic_actions;    ///< call the semantic actions at reductions
  bool parser_actions;      ///< call the hook for parser actions
  bool predicates;          ///< evaluate predicates through the hook
  long tokens_kept_behind;  ///< the oldest needed token is the next to stack minus this
  bool stop_at_final;       ///< never set in this program
  bool parser_action_mode;  ///< never set in this program
  bool recovery_messages_off;
};
extern HsParseControl hs_parse_control;

/// The parser entry: -2 begin, -3 open, -4 init, -5 parse (1 when the input
/// was accepted, 0 otherwise), -8 final, -10 close, -11 end. Any other code is
/// reported as out of date and ends the process with status 1.
long hsparser(long code, const HsGrammarTables* tables);

/// The current capacity of the parse stack (its elements are 0..capacity);
/// read at every reduction by the semantic actions.
extern long hs_parse_capacity;
inline long hs_parse_stack_size() {
  return hs_parse_capacity;
}

/// Sub-parse: parses from token `first` with the given control switches, then
/// restores the token indexes and the control switches. Returns as -5.
long hs_parse_from(long first, const HsParseControl& control);

/// The tables record and the copy of its parser block bound at open.
const HsGrammarTables* hs_parser_grammar();
const HsParserTables& hs_parser_tables();

/// Table lookup: the code of (state, terminal) and of (state, nonterminal).
long hs_parse_terminal_code(long state, long terminal);
long hs_parse_nonterminal_code(long state, long nonterminal);

/// Evaluates the predicate entry `entry` (P1 < entry <= P2) through the hook
/// with the current token set to `token`; returns the code chosen.
long hs_parse_predicate(long entry, long token);
