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
// One level met on this look-ahead: the element and the goto state above it.
// Half a pair of words, since a look-ahead that closes a long list meets every
// level; no parse stack reaches 2^31 elements.
struct RunStep {
  int32_t element;
  int32_t state;
};
std::vector<RunStep> run_path;
bool run_path_usable = true;  // no predicate or non-deterministic entry on this look-ahead
bool all_states_recorded = false;

void forget_error_runs_from(long element) {
  if (element < static_cast<long>(error_runs.size()))
    error_runs.resize(static_cast<size_t>(element < 0 ? 0 : element));
}

bool known_error_run(long element, long state, long terminal) {
  if (element >= static_cast<long>(error_runs.size())) return false;
  for (const ErrorRun& run : error_runs[static_cast<size_t>(element)]) {
    if (run.state == state && run.terminal == terminal) return true;
  }
  return false;
}

void remember_error_run(long terminal) {
  if (!run_path_usable) return;
  for (const RunStep& step : run_path) {
    if (step.element >= static_cast<long>(error_runs.size()))
      error_runs.resize(static_cast<size_t>(step.element) + 1);
    error_runs[static_cast<size_t>(step.element)].push_back(ErrorRun{step.state, terminal});
  }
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

void append(ActionList& list, long code) {
  if (list.count + 1 >= list_capacity) {
    // Both lists grow together.
    list_capacity *= 2;
    for (ActionList& l : lists) {
      l.codes = static_cast<int16_t*>(
          hs_mem_resize(l.codes, static_cast<size_t>(list_capacity) * sizeof(int16_t)));
    }
  }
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

// The parse loop's look-ups go through full tables, state by symbol, each
// entry filled from the compressed rows the first time it is asked for: once
// the working set is known a look-up is one load.
constexpr int32_t kNotLookedUp = INT32_MIN;
struct LookupCache {
  const HsRow* rows = nullptr;
  long states = 0;   // rows 0 .. states - 1
  long symbols = 0;  // symbols 0 .. symbols - 1
  std::vector<int32_t> codes;

  void reset(const HsRow* table_rows, long state_count, long symbol_count) {
    rows = table_rows;
    states = state_count;
    symbols = symbol_count;
    codes.assign(static_cast<size_t>(states * symbols), kNotLookedUp);
  }
  long code(long state, long symbol) {
    // One unsigned comparison each also sends negative values to the rows.
    if (static_cast<unsigned long>(state) >= static_cast<unsigned long>(states) ||
        static_cast<unsigned long>(symbol) >= static_cast<unsigned long>(symbols))
      return lookup(rows, state, symbol);
    int32_t& entry = codes[static_cast<size_t>(state * symbols + symbol)];
    if (entry == kNotLookedUp) entry = static_cast<int32_t>(lookup(rows, state, symbol));
    return entry;
  }
};
LookupCache terminal_codes;
LookupCache nonterminal_codes;

void written(long element) {
  if (element < sync_from) sync_from = element;
  if (element < hs_parse_lowest_written) hs_parse_lowest_written = element;
  forget_error_runs_from(element);
}

void push_element_state(long state) {
  ++hs_parse_top;
  ensure_capacity(hs_parse_top);
  hs_parse_states[hs_parse_top] = static_cast<int16_t>(state);
  written(hs_parse_top);
}

// Reduces by entry e during the execution of a list; a plain reduction finds
// the top on the element after its right-hand side.
void reduce(long e, bool plain) {
  const HsReduction& entry = block.reductions[e];
  if (entry.rule == 0) return;
  hs_parse_rule = entry.rule;
  if (plain) {
    if (entry.popped == 0) {
      // An empty rule: the left-hand side takes the look-ahead's position.
      hs_parse_stack[hs_parse_top].token.position = stacked(token(hs_next_token_to_stack).position);
    }
    hs_parse_popped = entry.popped - 1;
    --hs_parse_top;
  } else {
    hs_parse_popped = entry.popped;
  }
  if (entry.rule <= p(W::kLastRule) && entry.action <= kLastGrammarAction) {
    if (hs_parse_control.semantic_actions && block.semantic_actions != nullptr) {
      block.semantic_actions(HS_PHASE_ACTION, entry.action);
    }
    hs_parse_top -= hs_parse_popped;
    hs_parse_stack[hs_parse_top].token.code = 0;
  } else {
    if (hs_parse_control.parser_actions && block.hook != nullptr) {
      block.hook(HS_PHASE_ACTION, entry.action);
    }
    hs_parse_top -= hs_parse_popped;
    hs_parse_stack[hs_parse_top].token.code = -1;
  }
}

// Executes the deferred actions of a list in the order they were taken. The
// array may move and the counts may change and come back while a semantic
// action parses again, so both are read afresh at each step.
void execute(int which) {
  for (long i = lists[which].base + 1; i <= lists[which].count; ++i) {
    long c = lists[which].codes[i];
    if (c > 0) {
      hs_parse_stack[hs_parse_top].token = stacked(token(hs_next_token_to_stack));
      ++hs_next_token_to_stack;
      if (c > p(W::kShiftOffset)) {
        push_element_state(c - p(W::kShiftOffset));
      } else {
        reduce(c, false);
      }
    } else {
      c = -c;
      if (c > p(W::kShiftOffset)) {
        push_element_state(c - p(W::kShiftOffset));
      } else {
        reduce(c, c > p(W::kLastGotoReduce));
      }
    }
  }
  lists[which].count = lists[which].base;
  lists[which].lowest_write = kNoElement;
  hs_oldest_needed_token = hs_next_token_to_stack - hs_parse_control.tokens_kept_behind;
}

// A non-deterministic code is resolved by looking further ahead through the
// pseudo-states it names; a failed resolution goes to the recovery.
long resolve_nondeterministic(long code) {
  run_path_usable = false;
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
  }
  return code;
}

// Most codes are deterministic and go on as they are.
inline long resolve(long code) {
  return code >= -p(W::kLargestCode) ? code : resolve_nondeterministic(code);
}

// The part of error_run_ahead past its cheap tests.
bool note_error_run(long below, long above, long terminal) {
  if (known_error_run(below, above, terminal)) return true;
  run_path.push_back(RunStep{static_cast<int32_t>(below), static_cast<int32_t>(above)});
  return false;
}

// True when the configuration of the state stack's elements up to `below`
// and `above` (a goto state, or minus a goto-reduce entry) is known to end in
// an error on `terminal`; otherwise notes it on this look-ahead's path. Below
// both lists' writes the state stack holds the parse stack's states, so what
// follows depends on them alone.
inline bool error_run_ahead(long below, long above, long terminal) {
  if (!all_states_recorded || below >= hs_parse_top || below >= lists[0].lowest_write ||
      below >= lists[1].lowest_write)
    return false;
  return note_error_run(below, above, terminal);
}

// The parse loop from the initial state; 1 on acceptance, 0 otherwise.
long run() {
  long terminal = token(hs_current_token).code;
  lists[current].start = p(W::kInitialState);
  long code = resolve(terminal_codes.code(p(W::kInitialState), terminal));
  shift_flag = false;
  for (;;) {
    append(lists[current], code);
    // A predicate entry decides what to do with the look-ahead; it does not
    // consume it.
    bool predicate = code > p(W::kLastReduction) && code <= p(W::kShiftOffset);
    if (code > 0 && !predicate) {
      if (!is_empty(lists[1 - current])) execute(1 - current);
      ++hs_current_token;
      terminal = token(hs_current_token).code;
      shift_flag = true;
      run_path.clear();
      run_path_usable = true;
    }
    code = std::labs(code);
    if (code > p(W::kShiftOffset)) {
      long s = code - p(W::kShiftOffset);
      ++depth;
      ensure_capacity(depth);
      if (s <= p(W::kLastRecordedState)) state_stack[depth] = static_cast<int16_t>(s);
      if (depth < sync_from) sync_from = depth;
      ActionList& list = lists[current];
      if (depth < list.lowest_write) list.lowest_write = depth;
      if (shift_flag) {
        shift_flag = false;
        lists[1 - current].start = s;
        current = 1 - current;
        code = terminal_codes.code(s, terminal);
      } else if (error_run_ahead(depth - 1, s, terminal)) {
        code = 0;
      } else {
        code = terminal_codes.code(s, terminal);
      }
    } else if (predicate) {
      run_path_usable = false;
      if (!is_empty(lists[1 - current])) execute(1 - current);
      --lists[current].count;
      code = hs_parse_predicate(code, hs_current_token);
      if (lists[current].start > 0) lists[current].start = -lists[current].start;
    } else if (code == 0) {
      remember_error_run(terminal);
      run_path.clear();
      ++hs_parse_control.error_count;
      if (hs_parse_control.recovery == 0) return 0;
      ActionList& previous = lists[1 - current];
      if (!is_empty(previous) && previous.start < 0) execute(1 - current);
      hs_recovery_state = hs_current_token == hs_next_token_to_stack
                              ? std::labs(lists[current].start)
                              : std::labs(previous.start);
      if (block.recovery_entry == nullptr || !block.recovery_entry(HS_PHASE_ACTION, 0, 0)) {
        return 0;
      }
      // The state stack is rebuilt from the parse stack; only the elements
      // written since the last rebuild can differ.
      for (long i = std::max(sync_from, hs_parse_bottom + 1); i <= hs_parse_top; ++i) {
        state_stack[i] = hs_parse_states[i];
      }
      sync_from = hs_parse_top + 1;
      depth = hs_parse_top;
      terminal = token(hs_current_token).code;
      for (ActionList& list : lists) {
        list.count = list.base;
        list.lowest_write = kNoElement;
      }
      lists[current].start = hs_recovery_state;
      run_path_usable = true;
      code = terminal_codes.code(hs_recovery_state, terminal);
      shift_flag = false;
    } else {
      const HsReduction& entry = block.reductions[code];
      if (entry.rule == 0) {
        if (!is_empty(lists[1 - current])) execute(1 - current);
        if (!is_empty(lists[current])) execute(current);
        hstoken_mngr(HS_PHASE_FINAL);
        return 1;
      }
      // A goto-reduce entry: the nonterminal just produced stands above depth.
      if (code <= p(W::kLastGotoReduce) && error_run_ahead(depth, -code, terminal)) {
        code = 0;
        continue;
      }
      depth -= entry.popped;
      code = entry.goto_code;
      if (code > p(W::kLargestCode))
        code = nonterminal_codes.code(state_stack[depth], code - p(W::kLargestCode));
    }
    code = resolve(code);
  }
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

  long result = run();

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
  run_path.clear();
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
  run_path.clear();
  run_path.shrink_to_fit();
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
                           p(W::kEndOfFile) + 1);
      nonterminal_codes.reset(block.nonterminal_rows, p(W::kLargestCode) - p(W::kShiftOffset) + 1,
                              p(W::kNonterminals) + 1);
      // States above P4 are not kept on the state stack.
      all_states_recorded = p(W::kLastRecordedState) >= p(W::kLargestCode) - p(W::kShiftOffset);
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
  return terminal_codes.code(state, terminal);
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
