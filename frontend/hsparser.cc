// The parser: table lookup, the parse loop with its two alternating lists of
// deferred actions, the parse and state stacks that grow by doubling, the
// error path into the recovery, and the phases of the parser entry.
#include "frontend/hsparser.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/hestor.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hsparse_words.h"
#include "frontend/hssrc_mngr.h"

HsParseElement* hs_parse_stack = nullptr;
long hs_parse_capacity = 0;  // all stacks hold elements 0..hs_parse_capacity
int16_t* hs_parse_states = nullptr;
long hs_parse_top = 0;
long hs_parse_popped = 0;
long hs_parse_rule = 0;
long hs_parse_bottom = 0;
long hs_recovery_state = 0;
long hs_parse_lowest_written = 0;
HsParseControl hs_parse_control = {};

namespace {

using W = hs_parse_word::Word;

constexpr long kInitialStackCapacity = 200;
constexpr long kInitialListCapacity = 50;
// A parse started from a semantic action works this far above the caller's top.
constexpr long kNestedParseGap = 5;
// A grammar rule's action numbers stay below this; larger ones are parser actions.
constexpr long kLastGrammarAction = 9999;

const HsGrammarTables* grammar = nullptr;
HsParserTables block = {};  // the parser block copied at open

int16_t* state_stack = nullptr;
long depth = 0;  // the state stack's top
// The lowest element of either stack written since the state stack was last
// rebuilt from the parse stack: the elements below it still agree.
long sync_from = 0;

// A list of deferred actions: codes at base + 1 .. count of its array.
struct ActionList {
  long start;  // the state the list's actions start from
  long base;
  long count;
  int16_t* codes;
  long lowest_write;  // the lowest state-stack element its actions wrote (kNoElement: none)
};
constexpr long kNoElement = 0x7fffffffffffffffL;
ActionList lists[2] = {};
long list_capacity = 0;  // slots of each list's array
int current = 0;         // the list of the current look-ahead; the other is the previous
bool shift_flag = false;

// Runs of default reductions that met an error. On an erroneous token the
// parser's control reduces through every level of a long list before it
// finds the error; a later error that reaches one of those levels, in the
// same state and on the same terminal, is known to end the same way. A level
// holds while the parse stack's elements up to it keep their states.
struct ErrorRun {
  long state;  // the goto state above the element, or minus a goto-reduce entry
  long terminal;
};
std::vector<std::vector<ErrorRun>> error_runs;  // by the element below the goto state
long known_runs = 0;  // error_runs.size(): no level at or above it is known
bool all_states_recorded = false;
// True when every reduction entry is a grammar rule (none is a parser action)
// and there is a semantic actions entry: a reduction then calls it straight.
bool grammar_rules_only = false;
// True when the tables have no predicate entries, every state is recorded and
// no terminal row nor reduction gives a non-deterministic code (found once at
// open): the parse loop then takes none of their tests.
bool plain_tables = false;

// The semantic actions entry that a reduction calls straight, or null. The
// control switches change only between parses (a sub-parse sets its own), so
// a parse reads them once.
HsGrammarEntry direct_actions() {
  return grammar_rules_only && hs_parse_control.semantic_actions ? block.semantic_actions : nullptr;
}

// Where the levels met on the current look-ahead start. A scan notes only the
// state stack's depth and the current list's lowest write; the rest is found
// when the look-ahead meets an error: its first code is the scan's, the last
// code above zero in the list that holds it (the one current until the first
// shift after the scan, the previous one after it). A start without a scan
// (a parse's start, a recovery) notes its token, its list and its first code.
struct LookaheadPath {
  long depth;
  long lowest_write;
  long restart_token;  // the current token at the last start without a scan
  int restart_list;    // and the list and first code of that start
  long restart_index;
  long unusable_token;  // a predicate or non-deterministic entry met on this token
};
constexpr long kNoToken = -1;
LookaheadPath path = {};

void forget_error_runs_from(long element) {
  if (element < known_runs) {
    error_runs.resize(static_cast<size_t>(element < 0 ? 0 : element));
    known_runs = static_cast<long>(error_runs.size());
  }
}

bool known_error_run(long element, long state, long terminal) {
  if (element >= known_runs) return false;
  for (const ErrorRun& run : error_runs[static_cast<size_t>(element)]) {
    if (run.state == state && run.terminal == terminal) return true;
  }
  return false;
}

long p(W word) {
  return block.p[word];
}

void ensure_capacity(long index) {
  if (index <= hs_parse_capacity) return;
  long capacity = hs_parse_capacity;
  while (index > capacity) capacity *= 2;
  size_t elements = static_cast<size_t>(capacity) + 1;
  hs_parse_stack = static_cast<HsParseElement*>(
      hs_mem_resize(hs_parse_stack, elements * sizeof(HsParseElement)));
  hs_parse_states =
      static_cast<int16_t*>(hs_mem_resize(hs_parse_states, elements * sizeof(int16_t)));
  state_stack = static_cast<int16_t*>(hs_mem_resize(state_stack, elements * sizeof(int16_t)));
  hs_parse_capacity = capacity;
}

void grow_lists() {
  // Both lists grow together.
  list_capacity *= 2;
  for (ActionList& l : lists) {
    l.codes = static_cast<int16_t*>(
        hs_mem_resize(l.codes, static_cast<size_t>(list_capacity) * sizeof(int16_t)));
  }
}

inline void append(ActionList& list, long code) {
  if (list.count + 1 >= list_capacity) grow_lists();
  list.codes[++list.count] = static_cast<int16_t>(code);
}

bool is_empty(const ActionList& list) {
  return list.count == list.base;
}

HsToken& token(long n) {
  HsToken* t = hs_token_get(n);
  if (t == nullptr) hstrap("hsparser", "get token");
  return *t;
}

// The look-ahead after token n - 1, whose code is `before`: a token past the
// last one stored is scanned here, unless the input has ended, so that the
// store's own look-up finds it on its page.
[[gnu::always_inline]] inline HsToken& next_lookahead(long n, long before) {
  // n follows the last token stored and is not the first one after token 0.
  if (n == hs_last_token + 1 && n > 1 && before != p(W::kEndOfFile) && block.scan != nullptr) {
    block.scan();
    // One token scanned is the last one stored, just before the store's fill slot.
    if (n == hs_last_token && hs_token_fill != nullptr) return hs_token_fill[-1];
  }
  return token(n);
}

// The slot of the next token to stack and the end of its page, while they
// are known: tokens are stacked in order, and the following one is in the
// next slot of the same page. Only a parse's start, a recovery and the end of
// a page make it look the token up; every change of the next token to stack
// other than the stacking itself forgets the slot.
const HsToken* cursor_slot = nullptr;
const HsToken* cursor_end = nullptr;

void forget_cursor() {
  cursor_slot = cursor_end = nullptr;
}

// The slot of token n looked up, and the end of its page noted.
[[gnu::noinline]] const HsToken* find_cursor(long n) {
  const HsToken* slot = &token(n);
  cursor_end = slot + (HS_TOKEN_PAGE - n % HS_TOKEN_PAGE);
  return slot;
}

inline const HsToken& token_to_stack(long n) {
  const HsToken* slot = cursor_slot != cursor_end ? cursor_slot : find_cursor(n);
  cursor_slot = slot + 1;
  return *slot;
}

HsStackedPosition stacked(const HsSourcePosition& position) {
  return HsStackedPosition{position.file, static_cast<uint32_t>(position.line),
                           static_cast<uint32_t>(position.column)};
}

HsStackedToken stacked(const HsToken& token) {
  // String ids count the distinct texts of the input, far below 2^31.
  if (token.string_id > INT32_MAX) hstrap("hsparser", "stack token");
  return HsStackedToken{stacked(token.position), static_cast<int32_t>(token.string_id),
                        static_cast<int16_t>(token.code)};
}

long lookup(const HsRow* rows, long state, long symbol) {
  const HsRow& row = rows[state];
  if (row.base <= p(W::kLargestCode))
    return symbol == row.check_or_common ? row.base : row.default_code;
  long i = row.base + symbol;
  if (i <= p(W::kLastCombIndex) && block.comb[i].check == symbol) return block.comb[i].code;
  if (row.check_or_common != 0) {
    i = row.check_or_common + symbol;
    if (i >= 0 && i <= p(W::kLastCombIndex) && block.comb[i].check == symbol)
      return block.comb[i].code;
  }
  return row.default_code;
}

// The parse loop's look-ups go through full tables, one column of states per
// symbol. Every state has a terminal row, so that table is filled from the
// compressed rows at open; only states with gotos have a nonterminal row, so
// that table is filled the first time an entry is asked for.
constexpr int16_t kNotLookedUp = INT16_MIN;
struct LookupCache {
  const HsRow* rows = nullptr;
  long states = 0;   // rows 0 .. states - 1
  long symbols = 0;  // symbols 0 .. symbols - 1
  std::vector<int16_t> codes;
  std::vector<int16_t> outside;  // the column of the last symbol asked for outside the table

  size_t index(long state, long symbol) const {
    return static_cast<size_t>(symbol * states + state);
  }
  void reset(const HsRow* table_rows, long state_count, long symbol_count, bool fill) {
    rows = table_rows;
    states = state_count;
    symbols = symbol_count;
    codes.assign(static_cast<size_t>(states * symbols), kNotLookedUp);
    outside.assign(static_cast<size_t>(states), kNotLookedUp);
    if (!fill) return;
    for (long state = 0; state < states; ++state) {
      for (long symbol = 0; symbol < symbols; ++symbol)
        codes[index(state, symbol)] = static_cast<int16_t>(lookup(rows, state, symbol));
    }
  }
  long code(long state, long symbol) {
    // One unsigned comparison each also sends negative values to the rows.
    if (static_cast<unsigned long>(state) >= static_cast<unsigned long>(states) ||
        static_cast<unsigned long>(symbol) >= static_cast<unsigned long>(symbols))
      return lookup(rows, state, symbol);
    int16_t& entry = codes[index(state, symbol)];
    if (entry == kNotLookedUp) entry = static_cast<int16_t>(lookup(rows, state, symbol));
    return entry;
  }
  // A state of the parse loop and a symbol of the tables, both always in the
  // table: the goto of a reduction, looked up on first use.
  long known_code(long state, long symbol) {
    int16_t& entry = codes[index(state, symbol)];
    if (entry == kNotLookedUp) entry = static_cast<int16_t>(lookup(rows, state, symbol));
    return entry;
  }
  // The codes of a filled table's states on `symbol`, indexed by state. A
  // symbol outside the table has its column looked up in the rows; it holds
  // until the next such symbol is asked for.
  const int16_t* column(long symbol) {
    if (static_cast<unsigned long>(symbol) < static_cast<unsigned long>(symbols))
      return codes.data() + index(0, symbol);
    return outside_column(symbol);
  }
  [[gnu::noinline]] const int16_t* outside_column(long symbol) {
    for (long state = 0; state < states; ++state)
      outside[static_cast<size_t>(state)] = static_cast<int16_t>(lookup(rows, state, symbol));
    return outside.data();
  }
};
LookupCache terminal_codes;
LookupCache nonterminal_codes;

// Per reduction entry whose goto is looked up, the column of its nonterminal
// in the nonterminal table (null for a goto stored in the entry): the parse
// loop indexes it by the uncovered state without computing where it starts.
std::vector<const int16_t*> goto_columns;

void find_goto_columns() {
  const long entries = p(W::kLastReduction) + 1;
  goto_columns.assign(static_cast<size_t>(entries), nullptr);
  for (long e = 1; e < entries; ++e) {
    const long goto_code = block.reductions[e].goto_code;
    if (goto_code > p(W::kLargestCode)) {
      goto_columns[static_cast<size_t>(e)] =
          nonterminal_codes.codes.data() +
          nonterminal_codes.index(0, goto_code - p(W::kLargestCode));
    }
  }
}

// The goto of reduction entry e from `state`, met for the first time.
[[gnu::noinline]] long first_goto(long e, long state) {
  return nonterminal_codes.known_code(state, block.reductions[e].goto_code - p(W::kLargestCode));
}

void written(long element) {
  if (element < sync_from) sync_from = element;
  if (element < hs_parse_lowest_written) hs_parse_lowest_written = element;
  forget_error_runs_from(element);
}

// Reduces by entry e during the execution of a list, with the top on the
// element of the rule's last symbol; a plain reduction finds the top on the
// element after its right-hand side. `direct` is the semantic actions entry
// when every reduction is a grammar rule and the actions are on, else null.
// With `kPlainTables` (the lists executed at a scan, see run_loop) it is
// never null, and the accept rule is not among the codes: the parse loop
// stops at it and runs the rest through execute().
template <bool kPlainTables>
inline void reduce(const HsReduction& entry, bool plain, HsGrammarEntry direct) {
  if (!kPlainTables && entry.rule == 0) return;
  hs_parse_rule = entry.rule;
  long top = hs_parse_top;
  long popped = entry.popped;
  if (plain) {
    if (popped == 0) {
      // An empty rule: the left-hand side takes the look-ahead's position.
      hs_parse_stack[top].token.position = stacked(token(hs_next_token_to_stack).position);
    }
    --popped;
    hs_parse_top = --top;
  }
  hs_parse_popped = popped;
  // An action that parses again leaves the top and the popped count as they
  // were, so both are kept across the call; the stack may have moved.
  int16_t lhs_code = 0;
  if (kPlainTables || direct != nullptr) {
    direct(HS_PHASE_ACTION, entry.action);
  } else if (grammar_rules_only) {
    // The semantic actions are off.
  } else if (entry.rule <= p(W::kLastRule) && entry.action <= kLastGrammarAction) {
    if (hs_parse_control.semantic_actions && block.semantic_actions != nullptr) {
      block.semantic_actions(HS_PHASE_ACTION, entry.action);
    }
  } else {
    if (hs_parse_control.parser_actions && block.hook != nullptr) {
      block.hook(HS_PHASE_ACTION, entry.action);
    }
    lhs_code = -1;
  }
  top -= popped;
  hs_parse_top = top;
  hs_parse_stack[top].token.code = lhs_code;
}

// Executes the deferred actions of a list in the order they were taken. A
// semantic action may parse again, which may move the list's array and change
// its count before it brings them back, so both are read afresh after each
// reduction. Inlined where each scan executes the previous list; the other
// callers share execute() below. The state stack needs no note of the
// elements written here: each is one the parse loop wrote there since the
// state stack was last rebuilt, with the same state.
template <bool kPlainTables>
[[gnu::always_inline]] inline void execute_list(int which, HsGrammarEntry direct) {
  const long shift_offset = p(W::kShiftOffset);
  const long last_goto_reduce = p(W::kLastGotoReduce);
  const HsReduction* const reductions = block.reductions;
  ActionList& list = lists[which];
  const int16_t* codes = list.codes;
  long count = list.count;
  for (long i = list.base + 1; i <= count; ++i) {
    long c = codes[i];
    bool plain = false;
    if (c > 0) {
      hs_parse_stack[hs_parse_top].token = stacked(token_to_stack(hs_next_token_to_stack));
      ++hs_next_token_to_stack;
    } else {
      c = -c;
      plain = c > last_goto_reduce;
    }
    if (c <= shift_offset) {
      reduce<kPlainTables>(reductions[c], plain, direct);
      codes = list.codes;
      count = list.count;
      continue;
    }
    // A shift or a goto: the state reached goes on a new element.
    long top = ++hs_parse_top;
    if (top > hs_parse_capacity) ensure_capacity(top);
    hs_parse_states[top] = static_cast<int16_t>(c - shift_offset);
    if (top < hs_parse_lowest_written) hs_parse_lowest_written = top;
    if (top < known_runs) forget_error_runs_from(top);
  }
  list.count = list.base;
  list.lowest_write = kNoElement;
  hs_oldest_needed_token = hs_next_token_to_stack - hs_parse_control.tokens_kept_behind;
}

[[gnu::noinline]] void execute(int which) {
  execute_list<false>(which, direct_actions());
}

// A non-deterministic code is resolved by looking further ahead through the
// pseudo-states it names; a failed resolution goes to the recovery.
long resolve_nondeterministic(long code) {
  path.unusable_token = hs_current_token;
  long k = hs_current_token;
  long pseudo_state = 0;
  while (code < -p(W::kLargestCode)) {
    ++k;
    long terminal = token(k).code;
    pseudo_state = -(code + p(W::kLargestCode));
    code = lookup(block.terminal_rows, pseudo_state, terminal);
    if (code >= -p(W::kShiftOffset) && code < -p(W::kLastReduction))
      code = hs_parse_predicate(-code, k);
  }
  if (code == 0 && block.recovery_entry != nullptr) {
    long slot = pseudo_state;
    if (block.recovery_entry(HS_PHASE_ERROR, reinterpret_cast<long>(&slot), k)) code = slot;
    forget_cursor();  // the recovery may have changed the tokens
  }
  return code;
}

// Most codes are deterministic and go on as they are.
inline long resolve(long code) {
  return code >= -p(W::kLargestCode) ? code : resolve_nondeterministic(code);
}

// True when the configuration of the state stack's elements up to `below`
// and `above` (a goto state, or minus a goto-reduce entry) is known to end in
// an error on `terminal`. Below both lists' writes the state stack holds the
// parse stack's states, so what follows depends on them alone.
bool level_fits(long below) {
  return all_states_recorded && below < hs_parse_top && below < lists[0].lowest_write &&
         below < lists[1].lowest_write;
}
inline bool error_run_ahead(long below, long above, long terminal) {
  return below < known_runs && level_fits(below) && known_error_run(below, above, terminal);
}

// The look-ahead met an error: the levels its default reductions met are
// found again from the deferred codes since its scan, with the writes the
// lists had made at each step, and kept as known to end in this error.
void remember_error_run(long terminal) {
  if (path.unusable_token == hs_current_token || !all_states_recorded) return;
  const long shift_offset = p(W::kShiftOffset);
  const long largest_reduction = p(W::kLastReduction);
  const long last_goto_reduce = p(W::kLastGotoReduce);
  int which = path.restart_list;
  long i = path.restart_index;
  bool swap_pending = false;
  if (path.restart_token != hs_current_token) {
    // After a scan: while its first shift has not exchanged the lists, the
    // scan's code is in the current list, else it ends the previous one.
    which = shift_flag ? current : 1 - current;
    const ActionList& list = lists[which];
    i = list.count;
    while (i > list.base && list.codes[i] <= 0) --i;
    swap_pending = true;
  }
  long lowest[2] = {kNoElement, kNoElement};
  lowest[which] = path.lowest_write;
  long depth_now = path.depth;
  auto remember = [&](long below, long above) {
    if (below >= hs_parse_top || below >= lowest[0] || below >= lowest[1]) return;
    if (known_error_run(below, above, terminal)) return;
    if (below >= known_runs) {
      error_runs.resize(static_cast<size_t>(below) + 1);
      known_runs = static_cast<long>(error_runs.size());
    }
    error_runs[static_cast<size_t>(below)].push_back(ErrorRun{above, terminal});
  };
  for (;;) {
    if (i > lists[which].count) {
      if (which == current) break;
      which = current;
      i = lists[which].base + 1;
      continue;
    }
    long c = std::labs(static_cast<long>(lists[which].codes[i++]));
    if (c == 0) break;
    if (c > shift_offset) {
      ++depth_now;
      if (depth_now < lowest[which]) lowest[which] = depth_now;
      if (swap_pending) {
        swap_pending = false;
      } else {
        remember(depth_now - 1, c - shift_offset);
      }
    } else if (c <= largest_reduction) {
      if (c <= last_goto_reduce) remember(depth_now, -c);
      depth_now -= block.reductions[c].popped;
    }
  }
}

// The path of a look-ahead met without a scan starts at the current list's
// next code.
void start_path() {
  const ActionList& list = lists[current];
  path =
      LookaheadPath{depth, list.lowest_write, hs_current_token, current, list.base + 1, kNoToken};
}

// The scan of the look-ahead's code just appended: the previous list runs,
// the next token becomes the look-ahead, and its path starts at that code.
// `terminal` is the code of the look-ahead scanned.
template <bool kPlainTables>
[[gnu::always_inline]] inline long scan_lookahead(long terminal, HsGrammarEntry direct) {
  const long previous = 1 - current;
  if (!is_empty(lists[previous])) execute_list<kPlainTables>(static_cast<int>(previous), direct);
  ++hs_current_token;
  terminal = next_lookahead(hs_current_token, terminal).code;
  shift_flag = true;
  path.depth = depth;
  path.lowest_write = lists[current].lowest_write;
  return terminal;
}

// A predicate entry decides what to do with the look-ahead; it does not
// consume it. Its code, appended last, is taken back.
long decide_predicate(long code) {
  path.unusable_token = hs_current_token;
  if (!is_empty(lists[1 - current])) execute(1 - current);
  --lists[current].count;
  code = hs_parse_predicate(code, hs_current_token);
  if (lists[current].start > 0) lists[current].start = -lists[current].start;
  return code;
}

// The look-ahead met an error. True when the recovery lets the parse go on:
// the state stack is then rebuilt and the code of the recovery state on the
// new look-ahead is in `code`.
bool recover(long terminal, long& code) {
  remember_error_run(terminal);
  ++hs_parse_control.error_count;
  if (hs_parse_control.recovery == 0) return false;
  ActionList& previous = lists[1 - current];
  if (!is_empty(previous) && previous.start < 0) execute(1 - current);
  hs_recovery_state = hs_current_token == hs_next_token_to_stack ? std::labs(lists[current].start)
                                                                 : std::labs(previous.start);
  bool resumed = block.recovery_entry != nullptr && block.recovery_entry(HS_PHASE_ACTION, 0, 0);
  forget_cursor();  // the recovery may have changed the tokens
  if (!resumed) {
    return false;
  }
  // The state stack is rebuilt from the parse stack; only the elements
  // written since the last rebuild can differ.
  for (long i = std::max(sync_from, hs_parse_bottom + 1); i <= hs_parse_top; ++i) {
    state_stack[i] = hs_parse_states[i];
  }
  sync_from = hs_parse_top + 1;
  depth = hs_parse_top;
  for (ActionList& list : lists) {
    list.count = list.base;
    list.lowest_write = kNoElement;
  }
  lists[current].start = hs_recovery_state;
  code = terminal_codes.code(hs_recovery_state, token(hs_current_token).code);
  shift_flag = false;
  start_path();
  return true;
}

// The parse loop from the initial state; 1 on acceptance, 0 otherwise. Each
// code is appended to the current list as it is taken. Codes without a scan
// (gotos and reductions) run in the inner loop on local copies of the list's
// count, its lowest write, the depth and the lowest element written; these
// go back to their globals before anything that reads them. The loop's bounds
// (the lists' room, the state stack and its capacity, the lowest
// deterministic code) are locals too, read again wherever the lists or the
// stacks may have moved. With `kPlainTables` (see plain_tables) the loop
// leaves out the tests for predicate entries, unrecorded states and
// non-deterministic codes that the terminal rows and the reductions cannot
// give, and its reductions call the semantic actions without testing for
// parser actions, which these tables then do not have; the codes of
// nonterminal rows are still tested.
template <bool kPlainTables>
long run_loop() {
  const long shift_offset = p(W::kShiftOffset);
  const long last_reduction = p(W::kLastReduction);
  const long last_goto_reduce = p(W::kLastGotoReduce);
  const long largest_code = p(W::kLargestCode);
  const long lowest_deterministic = -largest_code;
  const long last_recorded = p(W::kLastRecordedState);
  const auto predicate_entries = static_cast<unsigned long>(shift_offset - last_reduction);
  const HsReduction* const reductions = block.reductions;
  const int16_t* const* const gotos = goto_columns.data();
  const HsGrammarEntry direct = direct_actions();

  long terminal = token(hs_current_token).code;
  // The look-ahead's codes by state.
  const int16_t* column = terminal_codes.column(terminal);
  lists[current].start = p(W::kInitialState);
  long code = resolve(column[p(W::kInitialState)]);
  shift_flag = false;
  start_path();
  append(lists[current], code);
  for (;;) {
    if (code == 0) {
      if (!recover(terminal, code)) return 0;
      terminal = token(hs_current_token).code;
      code = resolve(code);
      column = terminal_codes.column(terminal);
      append(lists[current], code);
      continue;
    }
    if (code > 0) {
      // One unsigned comparison finds the predicate entries P1 < code <= P2.
      if (!kPlainTables &&
          static_cast<unsigned long>(code - last_reduction - 1) < predicate_entries) {
        code = resolve(decide_predicate(code));
        // The previous list ran: an action may have parsed again.
        column = terminal_codes.column(terminal);
        append(lists[current], code);
        continue;
      }
      terminal = scan_lookahead<kPlainTables>(terminal, direct);
      column = terminal_codes.column(terminal);
      // What follows the scan is what follows the same code without it.
      code = -code;
    }

    ActionList* list = &lists[current];
    int16_t* codes = list->codes;
    long count = list->count;
    long last_slot = list_capacity - 1;  // the list grows before a code is put here
    int16_t* states = state_stack;
    long last_element = hs_parse_capacity;
    long low = list->lowest_write;
    long d = depth;
    // The lowest write of the list covers every write of this loop, so it
    // lowers the state stack's note of its writes too.
    auto flush = [&] {
      list->count = count;
      list->lowest_write = low;
      depth = d;
      if (low < sync_from) sync_from = low;
    };
    do {
      long a = -code;
      bool nonterminal = false;  // the code comes from a nonterminal row
      if (a > shift_offset) {
        // A shift: the state reached goes on the state stack.
        long s = a - shift_offset;
        ++d;
        if (d > last_element) {
          ensure_capacity(d);
          states = state_stack;
          last_element = hs_parse_capacity;
        }
        if (kPlainTables || s <= last_recorded) states[d] = static_cast<int16_t>(s);
        if (d < low) low = d;
        if (shift_flag) {
          // The first shift after a scan: the list of this look-ahead becomes
          // the previous one.
          flush();
          shift_flag = false;
          current = 1 - current;
          list = &lists[current];
          list->start = s;
          codes = list->codes;
          count = list->count;
          low = list->lowest_write;
          code = column[s];
        } else if (d - 1 < known_runs && (flush(), error_run_ahead(d - 1, s, terminal))) {
          code = 0;
        } else {
          code = column[s];
        }
      } else {
        const HsReduction& entry = reductions[a];
        if (entry.rule == 0) {
          flush();
          if (!is_empty(lists[1 - current])) execute(1 - current);
          if (!is_empty(lists[current])) execute(current);
          hstoken_mngr(HS_PHASE_FINAL);
          return 1;
        }
        // A goto-reduce entry: the nonterminal just produced stands above d.
        // (No level is known while the input has had no error.)
        if (d < known_runs && a <= last_goto_reduce &&
            (flush(), error_run_ahead(d, -a, terminal))) {
          code = 0;
        } else {
          d -= entry.popped;
          code = entry.goto_code;
          if (code > largest_code) {
            code = gotos[a][states[d]];
            if (code == kNotLookedUp) code = first_goto(a, states[d]);
            nonterminal = true;
          }
        }
      }
      if ((!kPlainTables || nonterminal) && code < lowest_deterministic) {
        flush();
        code = resolve_nondeterministic(code);
        // The recovery may have parsed again and moved the lists and stacks,
        // and asked for another column outside the table.
        column = terminal_codes.column(terminal);
        codes = list->codes;
        last_slot = list_capacity - 1;
        states = state_stack;
        last_element = hs_parse_capacity;
      }
      if (count >= last_slot) {
        list->count = count;
        grow_lists();
        codes = list->codes;
        last_slot = list_capacity - 1;
      }
      codes[++count] = static_cast<int16_t>(code);
    } while (code < 0);
    flush();
  }
}

long run() {
  return plain_tables && direct_actions() != nullptr ? run_loop<true>() : run_loop<false>();
}

// One parse, re-entrant: the working values of a parse in progress are kept
// and come back at the end, and the new parse works above the caller's top.
long parse() {
  struct Saved {
    ActionList lists[2];
    int current;
    long top, popped, rule, bottom, depth, sync_from;
    bool shift_flag;
  } saved = {{lists[0], lists[1]}, current, hs_parse_top, hs_parse_popped, hs_parse_rule,
             hs_parse_bottom,      depth,   sync_from,    shift_flag};

  hs_parse_bottom = hs_parse_top + kNestedParseGap;
  ensure_capacity(hs_parse_bottom);
  // A caller's control may run ahead of its top: its states above the new
  // bottom are kept aside while this parse uses their slots.
  long kept = depth >= hs_parse_bottom ? depth - hs_parse_bottom + 1 : 0;
  int16_t* kept_states = nullptr;
  if (kept > 0) {
    kept_states = static_cast<int16_t*>(hs_mem_get(static_cast<size_t>(kept) * sizeof(int16_t)));
    std::memcpy(kept_states, state_stack + hs_parse_bottom,
                static_cast<size_t>(kept) * sizeof(int16_t));
  }
  for (ActionList& list : lists) list.base = list.count;
  hs_parse_top = hs_parse_bottom;
  depth = hs_parse_bottom;
  state_stack[depth] = 0;
  hs_parse_states[hs_parse_top] = 0;
  sync_from = hs_parse_bottom + 1;
  written(hs_parse_bottom);

  // A parse numbers its tokens from where it starts.
  forget_cursor();
  long result = run();
  forget_cursor();

  for (int i = 0; i < 2; ++i) {
    lists[i].start = saved.lists[i].start;
    lists[i].base = saved.lists[i].base;
    lists[i].count = saved.lists[i].count;
    lists[i].lowest_write = saved.lists[i].lowest_write;
  }
  current = saved.current;
  hs_parse_top = hs_parse_bottom - kNestedParseGap;
  hs_parse_popped = saved.popped;
  hs_parse_rule = saved.rule;
  hs_parse_bottom = saved.bottom;
  depth = saved.depth;
  sync_from = saved.sync_from;
  shift_flag = saved.shift_flag;
  if (kept > 0) {
    std::memcpy(state_stack + saved.depth - kept + 1, kept_states,
                static_cast<size_t>(kept) * sizeof(int16_t));
    hs_mem_release(kept_states);
  }
  return result;
}

// Whether the parse loop may leave out the tests of the rarer entries: no
// predicate entries, every state recorded, and no non-deterministic code in
// the comb vector, in a terminal row's own codes or as a reduction's goto.
bool tables_are_plain() {
  const long lowest_deterministic = -p(W::kLargestCode);
  if (p(W::kShiftOffset) != p(W::kLastReduction) || !all_states_recorded) return false;
  for (long i = 0; i <= p(W::kLastCombIndex); ++i) {
    if (block.comb[i].code < lowest_deterministic) return false;
  }
  for (long state = 0; state <= p(W::kLargestCode) - p(W::kShiftOffset); ++state) {
    const HsRow& row = block.terminal_rows[state];
    if (row.default_code < lowest_deterministic) return false;
    if (row.base <= p(W::kLargestCode) && row.base < lowest_deterministic) return false;
  }
  for (long e = 1; e <= p(W::kLastReduction); ++e) {
    const long goto_code = block.reductions[e].goto_code;
    if (goto_code <= p(W::kLargestCode) && goto_code < lowest_deterministic) return false;
  }
  return true;
}

void begin() {
  if (hs_parse_stack == nullptr) {
    hs_parse_capacity = kInitialStackCapacity;
    size_t elements = static_cast<size_t>(hs_parse_capacity) + 1;
    hs_parse_stack =
        static_cast<HsParseElement*>(hs_mem_get_zeroed(elements, sizeof(HsParseElement)));
    hs_parse_states = static_cast<int16_t*>(hs_mem_get_zeroed(elements, sizeof(int16_t)));
    state_stack = static_cast<int16_t*>(hs_mem_get_zeroed(elements, sizeof(int16_t)));
    list_capacity = kInitialListCapacity;
    for (ActionList& list : lists) {
      list.codes = static_cast<int16_t*>(
          hs_mem_get_zeroed(static_cast<size_t>(list_capacity), sizeof(int16_t)));
    }
  }
  hs_parse_top = 0;
  hs_parse_bottom = 0;
  hs_parse_lowest_written = 0;
  depth = 0;
  for (ActionList& list : lists) {
    list.start = list.base = list.count = 0;
    list.lowest_write = kNoElement;
  }
  error_runs.clear();
  known_runs = 0;
  path = LookaheadPath{0, kNoElement, kNoToken, 0, 0, kNoToken};
  current = 0;
}

void end() {
  if (hs_parse_stack == nullptr) return;
  hs_mem_release(hs_parse_stack);
  hs_mem_release(hs_parse_states);
  hs_mem_release(state_stack);
  for (ActionList& list : lists) {
    hs_mem_release(list.codes);
    list = ActionList{};
  }
  error_runs.clear();
  error_runs.shrink_to_fit();
  known_runs = 0;
  hs_parse_stack = nullptr;
  hs_parse_states = nullptr;
  state_stack = nullptr;
  hs_parse_capacity = list_capacity = 0;
}

}  // namespace

long hsparser(long code, const HsGrammarTables* tables) {
  switch (code) {
    case HS_PHASE_BEGIN:
      begin();
      return 0;
    case HS_PHASE_OPEN:
      hscheckmagic(tables->magic, HS_TABLES_MAGIC, "PARSER");
      grammar = tables;
      block = *tables->parser_tables;
      // Terminal rows exist for every state; the nonterminal cache is only
      // asked for states that have a row.
      terminal_codes.reset(block.terminal_rows, p(W::kLargestCode) - p(W::kShiftOffset) + 1,
                           p(W::kEndOfFile) + 1, true);
      nonterminal_codes.reset(block.nonterminal_rows, p(W::kLargestCode) - p(W::kShiftOffset) + 1,
                              p(W::kNonterminals) + 1, false);
      find_goto_columns();
      // States above P4 are not kept on the state stack.
      all_states_recorded = p(W::kLastRecordedState) >= p(W::kLargestCode) - p(W::kShiftOffset);
      grammar_rules_only = block.semantic_actions != nullptr;
      for (long e = 1; e <= p(W::kLastReduction); ++e) {
        const HsReduction& entry = block.reductions[e];
        if (entry.rule != 0 && (entry.rule > p(W::kLastRule) || entry.action > kLastGrammarAction))
          grammar_rules_only = false;
      }
      plain_tables = tables_are_plain();
      hstoken_mngr(HS_PHASE_OPEN, 2);
      hs_token_set_scanner(block.scan, p(W::kEndOfFile));
      if (block.recovery_entry != nullptr) block.recovery_entry(HS_PHASE_OPEN, 0, 0);
      return 0;
    case HS_PHASE_INIT: {
      hstoken_mngr(HS_PHASE_INIT);
      HsToken& first = token(0);
      first = HsToken{p(W::kEndOfFile), 1, hs_source.position, nullptr};
      hs_parse_control = HsParseControl{0, 1, true, true, true, 1, false, false, false};
      return 0;
    }
    case HS_PHASE_ACTION:
      return parse();
    case HS_PHASE_FINAL:
      hstoken_mngr(HS_PHASE_FINAL);
      return 0;
    case HS_PHASE_CLOSE:
      hstoken_mngr(HS_PHASE_CLOSE);
      if (block.recovery_entry != nullptr) block.recovery_entry(HS_PHASE_CLOSE, 0, 0);
      return 0;
    case HS_PHASE_END:
      end();
      return 0;
    default:
      std::fprintf(hs_error_stream(),
                   "The function \"hsparser\" is out of date with respect to its specification "
                   "because \"what_to_do\" has value %ld = 0x%lx\n",
                   code, static_cast<unsigned long>(code));
      hsexit(1);
  }
}

long hs_parse_from(long first, const HsParseControl& control) {
  long saved_current = hs_current_token;
  long saved_next = hs_next_token_to_stack;
  long saved_oldest = hs_oldest_needed_token;
  HsParseControl saved_control = hs_parse_control;
  hs_current_token = hs_next_token_to_stack = first;
  hs_parse_control = control;
  long result = parse();
  hs_current_token = saved_current;
  hs_next_token_to_stack = saved_next;
  hs_oldest_needed_token = saved_oldest;
  hs_parse_control = saved_control;
  return result;
}

const HsGrammarTables* hs_parser_grammar() {
  return grammar;
}

const HsParserTables& hs_parser_tables() {
  return block;
}

long hs_parse_terminal_code(long state, long terminal) {
  // Read from the rows themselves: the full table was filled at open.
  return lookup(block.terminal_rows, state, terminal);
}

long hs_parse_nonterminal_code(long state, long nonterminal) {
  return nonterminal_codes.code(state, nonterminal);
}

long hs_parse_predicate(long entry, long token_index) {
  const HsPredicatePair* pairs = block.predicate_lists[entry - p(W::kLastReduction)];
  long saved = hs_current_token;
  hs_current_token = token_index;
  long code = 0;
  for (long i = 0;; ++i) {
    if (pairs[i].predicate < 0) {
      code = pairs[i].code;
      break;
    }
    if (hs_parse_control.predicates && block.hook != nullptr &&
        block.hook(HS_PHASE_PREDICATE, pairs[i].predicate) != 0) {
      code = pairs[i].code;
      break;
    }
  }
  hs_current_token = saved;
  return code;
}
