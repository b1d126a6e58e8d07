// Parser recovery: a simulated parser over the parse stack, the enumeration of
// the terminals a state takes, the exploration of the correction models in two
// phases, the rewriting of the token store, and the global recovery.
//
// Where several terminals fit one slot of a model, the first in the order of
// the state's row is chosen: its explicit entries by increasing terminal code,
// then its common row's, then those its default reduction leads to, found the
// same way from the state that reduction reaches. With the default policy of
// the Vesk tables (the most frequent plain reduction) the terminals a state
// shifts come before those it first reduces for. End Of File is a terminal
// like the others: a model that places it where the parser accepts ends the
// parse there, and the tokens after it are never read.
#include "frontend/hsp_rcvr.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/hestor.h"
#include "frontend/hscomment_mngr.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsparse_words.h"
#include "frontend/hsparser.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hsutil.h"

namespace {

using W = hs_parse_word::Word;

const char kEmptyExpectedSet[] =
    "%sproblem in recovery (the set of valid followers --- possible continuations for the "
    "current (valid) prefix --- is empty)";
constexpr long kSeverityWarning = 1;
constexpr long kSeverityError = 2;
// The recovery value of the control switches that forbids global recovery.
constexpr long kLocalOnly = 2;
// Texts of at most this many characters are never taken for misspelt keywords.
constexpr long kShortestMisspelling = 2;

const HsParserTables* tables = nullptr;

long p(W word) {
  return tables->p[word];
}

bool in_counted_set(const int16_t* set, long value) {
  return set != nullptr && hsgetbit(set, value) != 0;
}

enum class Outcome { kError, kTaken, kAccepted };

// What the simulated parser does from a configuration whose only state above
// the parse stack's element `floor` is the goto state `state`: a run of
// reductions into a long list goes through one such configuration per
// element of the list, and a later run that meets one goes straight to where
// the first run ended. What is learnt holds as long as the parse stack's
// elements up to `floor` keep their states, across recoveries; so one
// recovery costs the same however deep the stack is below its window.
class DeepRuns {
 public:
  // Where a run that takes terminal t (or, for t = 0, the walk of the
  // terminals a state takes) ended.
  struct TakeEnd {
    Outcome outcome;
    long floor;
    std::vector<long> pushed;
  };
  // The terminals met from a configuration on, each once, in the order of the
  // walk: t when the state met it with an action, -t when with an error.
  struct Walk {
    std::vector<long> terminals;
    bool rest = false;  // then every terminal not met, by increasing code
  };
  // A configuration: the element below, the state above it (or minus a
  // goto-reduce entry), and for a run the terminal it takes (negative once
  // the run has consumed it); 0 for a walk.
  struct Key {
    long floor;
    long state;
    long terminal;
  };

  // Forgets what depended on elements written since the last recovery.
  void refresh() {
    if (bottom_ != hs_parse_bottom) clear();
    bottom_ = hs_parse_bottom;
    long keep = hs_parse_lowest_written < 0 ? 0 : hs_parse_lowest_written;
    if (keep < static_cast<long>(levels_.size())) levels_.resize(static_cast<size_t>(keep));
    if (levels_.empty()) {
      take_ends_.clear();
      walks_.clear();
    }
    hs_parse_lowest_written = kUnwritten;
  }

  void clear() {
    levels_.clear();
    take_ends_.clear();
    walks_.clear();
  }

  const TakeEnd* find_take(const Key& key) const {
    long index = find(key);
    return index < 0 ? nullptr : &take_ends_[static_cast<size_t>(index)];
  }
  const Walk* find_walk(const Key& key) const {
    long index = find(key);
    return index < 0 ? nullptr : &walks_[static_cast<size_t>(index)];
  }

  // Every configuration on a run's path ends where the run ended.
  void store_take(const std::vector<Key>& path, const TakeEnd& end) {
    if (path.empty()) return;
    take_ends_.push_back(end);
    for (const Key& key : path) add(key, static_cast<long>(take_ends_.size()) - 1);
  }

  // The walk from the configuration at path[i] is what it met from
  // starts[i] on, each terminal once; a walk equal to the next one's shares
  // its record (the levels of a list meet the same terminals).
  void store_walk(const std::vector<Key>& path, const std::vector<size_t>& starts,
                  const std::vector<long>& met, bool rest, long tail) {
    long next = tail;
    for (size_t i = path.size(); i-- > 0;) {
      size_t end = i + 1 < path.size() ? starts[i + 1] : met.size();
      Walk walk;
      walk.rest = rest;
      std::vector<char> seen(static_cast<size_t>(p_eof()) + 1, 0);
      for (size_t k = starts[i]; k < end; ++k) note(walk, seen, met[k]);
      if (next >= 0) {
        for (long t : walks_[static_cast<size_t>(next)].terminals) note(walk, seen, t);
      }
      if (next < 0 || walk.terminals != walks_[static_cast<size_t>(next)].terminals) {
        walks_.push_back(std::move(walk));
        next = static_cast<long>(walks_.size()) - 1;
      }
      add(path[i], next);
    }
  }

  long walk_index(const Key& key) const { return find(key); }

 private:
  struct Entry {
    long state;
    long terminal;  // 0: a walk
    long index;     // into take_ends_ or walks_
  };
  static constexpr long kUnwritten = 0x7fffffffffffffffL;

  static long p_eof();

  static void note(Walk& walk, std::vector<char>& seen, long event) {
    long t = event < 0 ? -event : event;
    if (seen[static_cast<size_t>(t)]) return;
    seen[static_cast<size_t>(t)] = 1;
    walk.terminals.push_back(event);
  }

  long find(const Key& key) const {
    if (key.floor < 0 || key.floor >= static_cast<long>(levels_.size())) return -1;
    for (const Entry& e : levels_[static_cast<size_t>(key.floor)]) {
      if (e.state == key.state && e.terminal == key.terminal) return e.index;
    }
    return -1;
  }

  void add(const Key& key, long index) {
    if (key.floor >= static_cast<long>(levels_.size()))
      levels_.resize(static_cast<size_t>(key.floor) + 1);
    levels_[static_cast<size_t>(key.floor)].push_back(Entry{key.state, key.terminal, index});
  }

  long bottom_ = -1;
  std::vector<std::vector<Entry>> levels_;  // by floor
  std::vector<TakeEnd> take_ends_;
  std::vector<Walk> walks_;
};

DeepRuns deep_runs;

long DeepRuns::p_eof() {
  return p(W::kEndOfFile);
}

// The parser simulated on a copy of the parse stack's states: the states of
// the parse stack up to `floor`, then those pushed by the simulation.
class Simulation {
 public:
  using Result = Outcome;
  static constexpr Outcome kError = Outcome::kError;
  static constexpr Outcome kTaken = Outcome::kTaken;
  static constexpr Outcome kAccepted = Outcome::kAccepted;

  Simulation(long depth, long state) : top_depth_(depth), top_state_(state), floor_(depth) {}

  long state() const { return pushed_.empty() ? base_state(floor_) : pushed_.back(); }

  // The configurations a run through the parse stack can share with others,
  // above an element below the simulation's own top: one goto state pushed,
  // or nothing pushed and a goto-reduce entry to perform (its key holds minus
  // the entry). Predicates ask the hook, whose answers may change: nothing is
  // shared then.
  bool at_deep_goto() const { return pushed_.size() == 1 && shareable(); }
  DeepRuns::Key deep_key(long terminal = 0) const {
    return DeepRuns::Key{floor_, pushed_.back(), terminal};
  }
  bool at_deep_reduction() const { return pushed_.empty() && shareable(); }
  DeepRuns::Key reduction_key(long entry, long terminal = 0) const {
    return DeepRuns::Key{floor_, -entry, terminal};
  }

  // Far more steps than sound tables take between two shifts: a run of
  // reductions can pop the whole stack (a long right-recursive list), and
  // between two pops each state is met at most once.
  long step_limit() const {
    long depth = floor_ - hs_parse_bottom + static_cast<long>(pushed_.size());
    return (depth + 2) * (p(W::kLargestCode) + 2);
  }

  // Takes terminal t: the reductions it causes, then its shift.
  Result take(long t) {
    std::vector<DeepRuns::Key> path;
    Result result = run(t, path);
    deep_runs.store_take(path, DeepRuns::TakeEnd{result, floor_, pushed_});
    return result;
  }

  // What take() gives for each terminal 1..End Of File, by terminal code (0
  // unused). The terminals that meet the same code in every state share one
  // run: a long run of default reductions is made once for all of them, not
  // once per terminal, and a state's run splits only for the terminals its
  // row names. Learns nothing for later runs.
  std::vector<Result> take_each() const;

  // Performs the reduction `entry` and its goto: 0 when the goto pushed a
  // state, the goto-reduce entry to perform next, or -1 when it cannot.
  long reduce_step(long entry) {
    const HsReduction& reduction = tables->reductions[entry];
    if (reduction.rule == 0 || !pop(reduction.popped)) return -1;
    long code = reduction.goto_code;
    if (code > p(W::kLargestCode))
      code = hs_parse_nonterminal_code(state(), code - p(W::kLargestCode));
    code = std::labs(code);
    if (code == 0) return -1;
    if (code > p(W::kShiftOffset)) {
      pushed_.push_back(code - p(W::kShiftOffset));
      return 0;
    }
    return code;
  }

 private:
  bool shareable() const { return floor_ < top_depth_ && tables->hook == nullptr; }

  bool shared_end(const DeepRuns::Key& key, std::vector<DeepRuns::Key>& path, Result& result) {
    if (const DeepRuns::TakeEnd* end = deep_runs.find_take(key)) {
      floor_ = end->floor;
      pushed_ = end->pushed;
      result = end->outcome;
      return true;
    }
    path.push_back(key);
    return false;
  }

  Result run(long t, std::vector<DeepRuns::Key>& path) {
    bool consumed = false;
    long code = hs_parse_terminal_code(state(), t);
    for (long steps = 0, limit = step_limit(); steps < limit; ++steps) {
      if (code > p(W::kLastReduction) && code <= p(W::kShiftOffset)) {
        code = hs_parse_predicate(code, hs_current_token);
        continue;
      }
      if (code == 0 || code < -p(W::kLargestCode)) return kError;
      if (code > 0) consumed = true;
      long c = std::labs(code);
      if (c > p(W::kShiftOffset)) {
        pushed_.push_back(c - p(W::kShiftOffset));
        if (consumed) return kTaken;
        Result result;
        if (at_deep_goto() && shared_end(deep_key(t), path, result)) return result;
        code = hs_parse_terminal_code(state(), t);
        continue;
      }
      Result result;
      // A run that consumed its terminal ends at its next push: it is told
      // apart from one that did not.
      if (at_deep_reduction() && shared_end(reduction_key(c, consumed ? -t : t), path, result))
        return result;
      const HsReduction& entry = tables->reductions[c];
      if (entry.rule == 0) return kAccepted;
      if (!pop(entry.popped)) return kError;
      code = entry.goto_code;
      if (code > p(W::kLargestCode))
        code = hs_parse_nonterminal_code(state(), code - p(W::kLargestCode));
    }
    hstrap("hsp_rcvr", "simulate");
  }

  long base_state(long d) const {
    if (d == top_depth_) return top_state_;
    long s = hs_parse_states[d];
    return s == 0 ? p(W::kInitialState) : s;  // the bottom element stands for the initial state
  }

  bool pop(long n) {
    for (; n > 0; --n) {
      if (!pushed_.empty()) {
        pushed_.pop_back();
      } else if (floor_ > hs_parse_bottom) {
        --floor_;
      } else {
        return false;
      }
    }
    return true;
  }

  long top_depth_;
  long top_state_;
  long floor_;
  std::vector<long> pushed_;
};

// Per state, the terminals whose code differs from the state's default code,
// grouped by that code: what splits a run of several terminals there. Found
// the first time a state is asked for, for the tables in use.
class RowExceptions {
 public:
  struct Group {
    long code;
    std::vector<long> terminals;
  };
  void clear() {
    tables_ = nullptr;
    rows_.clear();
    known_.clear();
  }

  const std::vector<Group>& of(long state) {
    if (tables_ != tables) {
      clear();
      tables_ = tables;
    }
    if (state >= static_cast<long>(rows_.size())) {
      rows_.resize(static_cast<size_t>(state) + 1);
      known_.resize(static_cast<size_t>(state) + 1, 0);
    }
    std::vector<Group>& groups = rows_[static_cast<size_t>(state)];
    if (!known_[static_cast<size_t>(state)]) {
      known_[static_cast<size_t>(state)] = 1;
      long fallback = tables->terminal_rows[state].default_code;
      for (long t = 1; t <= p(W::kEndOfFile); ++t) {
        long code = hs_parse_terminal_code(state, t);
        if (code == fallback) continue;
        Group* group = nullptr;
        for (Group& g : groups) {
          if (g.code == code) group = &g;
        }
        if (group == nullptr) group = &groups.emplace_back(Group{code, {}});
        group->terminals.push_back(t);
      }
    }
    return groups;
  }

 private:
  const HsParserTables* tables_ = nullptr;
  std::vector<std::vector<Group>> rows_;
  std::vector<char> known_;
};

RowExceptions row_exceptions;

std::vector<Outcome> Simulation::take_each() const {
  const long terminals = p(W::kEndOfFile);
  std::vector<Outcome> outcomes(static_cast<size_t>(terminals) + 1, kError);
  // The runs under way: each holds the terminals whose run it is, those
  // whose owner is its number (a split leaves stale members behind).
  struct Run {
    Simulation sim;
    long id;
    std::vector<long> terminals;
    long code;
    bool consumed;
    long steps;
  };
  std::vector<long> owner(static_cast<size_t>(terminals) + 1, 0);
  long runs_made = 0;
  std::vector<Run> work;
  const long limit = step_limit();
  // Starts the runs of `run`'s terminals from the state reached: one goes on
  // with the state's default code, one per other code of the row.
  auto split = [&](Run&& run) {
    long state = run.sim.state();
    for (const RowExceptions::Group& group : row_exceptions.of(state)) {
      Run branch{run.sim, ++runs_made, {}, group.code, run.consumed, run.steps};
      for (long t : group.terminals) {
        if (owner[static_cast<size_t>(t)] != run.id) continue;
        owner[static_cast<size_t>(t)] = branch.id;
        branch.terminals.push_back(t);
      }
      if (!branch.terminals.empty()) work.push_back(std::move(branch));
    }
    run.code = tables->terminal_rows[state].default_code;
    work.push_back(std::move(run));
  };
  std::vector<long> all;
  for (long t = 1; t <= terminals; ++t) all.push_back(t);
  long first = ++runs_made;
  for (long t : all) owner[static_cast<size_t>(t)] = first;
  split(Run{*this, first, std::move(all), 0, false, 0});
  while (!work.empty()) {
    Run run = std::move(work.back());
    work.pop_back();
    Outcome outcome = kError;
    bool ended = true;
    for (; run.steps < limit; ++run.steps) {
      long code = run.code;
      if (code > p(W::kLastReduction) && code <= p(W::kShiftOffset)) {
        run.code = hs_parse_predicate(code, hs_current_token);
        continue;
      }
      if (code == 0 || code < -p(W::kLargestCode)) break;
      if (code > 0) run.consumed = true;
      long c = std::labs(code);
      if (c > p(W::kShiftOffset)) {
        run.sim.pushed_.push_back(c - p(W::kShiftOffset));
        if (run.consumed) {
          outcome = kTaken;
          break;
        }
        ++run.steps;
        ended = false;
        break;
      }
      const HsReduction& entry = tables->reductions[c];
      if (entry.rule == 0) {
        outcome = kAccepted;
        break;
      }
      if (!run.sim.pop(entry.popped)) break;
      run.code = entry.goto_code;
      if (run.code > p(W::kLargestCode))
        run.code = hs_parse_nonterminal_code(run.sim.state(), run.code - p(W::kLargestCode));
    }
    if (run.steps >= limit) hstrap("hsp_rcvr", "simulate");
    if (!ended) {
      split(std::move(run));
      continue;
    }
    for (long t : run.terminals) {
      if (owner[static_cast<size_t>(t)] == run.id) outcomes[static_cast<size_t>(t)] = outcome;
    }
  }
  return outcomes;
}

// The terminals a state takes without error, in the order of its row.
std::vector<long> candidates(const Simulation& from) {
  long terminals = p(W::kEndOfFile);
  // The terminals met, in order: t with an action in the state that met it,
  // -t with an error there; `rest` adds every terminal not met.
  std::vector<long> met;
  bool rest = false;
  std::vector<DeepRuns::Key> path;
  std::vector<size_t> starts;
  long tail = -1;  // the walk found for the last configuration met
  Simulation sim = from;
  bool done = false;
  long pending = 0;  // a goto-reduce entry still to perform
  // True when the walk from `key` is known: its terminals end the walk.
  auto shared_walk = [&](const DeepRuns::Key& key) {
    if (const DeepRuns::Walk* walk = deep_runs.find_walk(key)) {
      tail = deep_runs.walk_index(key);
      met.insert(met.end(), walk->terminals.begin(), walk->terminals.end());
      rest = walk->rest;
      return true;
    }
    path.push_back(key);
    starts.push_back(met.size());
    return false;
  };
  for (long steps = 0, limit = sim.step_limit(); steps < limit && !done; ++steps) {
    if (pending > 0) {
      if (sim.at_deep_reduction() && shared_walk(sim.reduction_key(pending))) break;
      pending = sim.reduce_step(pending);
      if (pending < 0) hstrap("hsp_rcvr", "set_next_trans");
      continue;
    }
    if (sim.at_deep_goto() && shared_walk(sim.deep_key())) break;
    long state = sim.state();
    auto visit = [&](long t) {
      if (t < 1 || t > terminals) return;
      met.push_back(hs_parse_terminal_code(state, t) != 0 ? t : -t);
    };
    const HsRow& row = tables->terminal_rows[state];
    if (row.base <= p(W::kLargestCode)) {
      visit(row.check_or_common);
    } else {
      for (long t = 1; t <= terminals; ++t) {
        long i = row.base + t;
        if (i <= p(W::kLastCombIndex) && tables->comb[i].check == t) visit(t);
      }
      if (row.check_or_common != 0) {
        for (long t = 1; t <= terminals; ++t) {
          long i = row.check_or_common + t;
          if (i >= 0 && i <= p(W::kLastCombIndex) && tables->comb[i].check == t) visit(t);
        }
      }
    }
    long fallback = row.default_code;
    if (fallback == 0) {
      done = true;
    } else if (fallback < 0 && -fallback > p(W::kLastGotoReduce) &&
               -fallback <= p(W::kLastReduction)) {
      // A state's default reduction always applies to the stack that led to it.
      pending = sim.reduce_step(-fallback);
      if (pending < 0) hstrap("hsp_rcvr", "set_next_trans");
    } else {
      rest = true;
      done = true;
    }
  }
  if (!done && tail < 0) hstrap("hsp_rcvr", "set_next_trans");
  deep_runs.store_walk(path, starts, met, rest, tail);

  std::vector<long> result;
  std::vector<char> seen(static_cast<size_t>(terminals) + 1, 0);
  for (long event : met) {
    long t = event < 0 ? -event : event;
    if (seen[static_cast<size_t>(t)]) continue;
    seen[static_cast<size_t>(t)] = 1;
    if (event > 0) result.push_back(t);
  }
  if (rest) {
    for (long t = 1; t <= terminals; ++t) {
      if (!seen[static_cast<size_t>(t)]) result.push_back(t);
    }
  }
  return result;
}

// The correction window: token 0 before the error, the error token, and the
// tokens after it.
struct Window {
  long base = 0;
  bool stacked = false;
  std::vector<HsToken> tokens;
};

const char* terminal_name(long code) {
  const HsScannerTables* scanner = hs_parser_grammar()->scanner_tables;
  if (code == p(W::kEndOfFile)) return tables->global_messages[7];
  if (scanner == nullptr || scanner->terminal_names == nullptr || code < 1 ||
      code > p(W::kEndOfFile))
    return "";
  return scanner->terminal_names[code];
}

// How an input token shows in messages.
const char* shown(const HsToken& token) {
  if (token.string_id > 1) return hs_string_text(token.string_id);
  return terminal_name(token.code);
}

bool is_generic(long code) {
  const HsScannerTables* scanner = hs_parser_grammar()->scanner_tables;
  if (scanner == nullptr || scanner->generic_terminals == nullptr) return false;
  const int16_t* generic = scanner->generic_terminals;
  for (long i = 1; i <= generic[0]; ++i) {
    if (generic[i] == code) return true;
  }
  return false;
}

bool is_keyword(long code) {
  const HsScannerTables* scanner = hs_parser_grammar()->scanner_tables;
  return scanner != nullptr && in_counted_set(scanner->keywords, code);
}

// One inserted, deleted or replaced character, or two adjacent ones swapped.
bool one_edit_apart(const char* a, const char* b) {
  size_t n = std::strlen(a), m = std::strlen(b);
  if (n > m) {
    std::swap(a, b);
    std::swap(n, m);
  }
  if (m - n > 1) return false;
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  if (n == m) {
    if (i == n) return false;
    if (std::strcmp(a + i + 1, b + i + 1) == 0) return true;
    return i + 1 < n && a[i] == b[i + 1] && a[i + 1] == b[i] &&
           std::strcmp(a + i + 2, b + i + 2) == 0;
  }
  return std::strcmp(a + i, b + i + 1) == 0;
}

// Only a token's own text counts: a keyword token carries the empty text, so
// a wrong keyword is never taken for a misspelling of another.
bool close_keyword(long t, const HsToken& input) {
  const HsScannerTables* scanner = hs_parser_grammar()->scanner_tables;
  if (scanner == nullptr || scanner->keyword_check == nullptr || !is_keyword(t)) return false;
  if (hs_string_length(input.string_id) <= kShortestMisspelling) return false;
  return one_edit_apart(hs_string_text(input.string_id), terminal_name(t));
}

void report(long severity, const char* format, const std::vector<const char*>& arguments,
            const HsSourcePosition& position) {
  if (hs_parse_control.recovery_messages_off) return;
  const char* const* titles = hs_parser_grammar()->severity_titles;
  const char* title = titles != nullptr && titles[severity] != nullptr ? titles[severity] + 1 : "";
  const char* a[5] = {"", "", "", "", ""};
  for (size_t i = 0; i < arguments.size() && i < 5; ++i) a[i] = arguments[i];
  hs_report(severity, format, title, a[0], a[1], a[2], position.file, position.line,
            position.column, a[3], a[4]);
}

// The search for a model that lets the parser go on.
class ModelSearch {
 public:
  explicit ModelSearch(const Window& window) : window_(window) {}

  // Explores model m from `sim` at model position `from` (the positions
  // before it are already taken); true when a choice is accepted.
  bool explore(long m, long from, const Simulation& sim) {
    model_ = &tables->correction_models[m];
    head_ = head_position(m);
    chosen_.assign(static_cast<size_t>(model_->length), 0);
    return step(from, sim, m);
  }

  const std::vector<long>& chosen() const { return chosen_; }
  long fallback_model() const { return fallback_model_; }
  const std::vector<long>& fallback_chosen() const { return fallback_chosen_; }

  static long head_position(long m) {
    const HsParseCorrectionModel& model = tables->correction_models[m];
    for (long i = 0; i < model.length; ++i) {
      if (model.elements[i] == tables->right_context_heads[m]) return i;
    }
    return model.length;
  }

 private:
  bool step(long position, const Simulation& sim, long m) {
    if (position == model_->length) return complete(m);
    long element = model_->elements[position];
    if (element >= 0) {
      const HsToken& input = window_.tokens[element];
      Simulation next = sim;
      Simulation::Result result = next.take(input.code);
      if (result == Simulation::kError) return false;
      if (result == Simulation::kAccepted) return accepted(position, m);
      if (position >= head_ && in_counted_set(tables->key_terminals, input.code))
        return complete(m);
      return step(position + 1, next, m);
    }
    for (long t : candidates(sim)) {
      if (element == -2 && !close_keyword(t, window_.tokens[position])) continue;
      Simulation next = sim;
      Simulation::Result result = next.take(t);
      if (result == Simulation::kError) continue;
      chosen_[position] = t;
      if (result == Simulation::kAccepted ? accepted(position, m) : step(position + 1, next, m))
        return true;
    }
    return false;
  }

  // The parse accepted at the element of `position`: nothing after it is
  // read, so the model fits unless a terminal remains to be chosen.
  bool accepted(long position, long m) {
    for (long i = position + 1; i < model_->length; ++i) {
      if (model_->elements[i] < 0) return false;
    }
    return complete(m);
  }

  // A choice taken through the model's last element: accepted unless it
  // inserts a terminal never to insert or drops one never to delete, which
  // keeps it only as a fallback.
  bool complete(long m) {
    bool allowed = true;
    for (long i = 0; i < head_; ++i) {
      if (model_->elements[i] < 0 && in_counted_set(tables->never_insert, chosen_[i]))
        allowed = false;
    }
    for (long k = 0; k < tables->right_context_heads[m]; ++k) {
      bool kept = false;
      for (long i = 0; i < head_; ++i) kept = kept || model_->elements[i] == k;
      if (!kept && in_counted_set(tables->never_delete, window_.tokens[k].code)) allowed = false;
    }
    if (allowed) return true;
    if (fallback_model_ == 0) {
      fallback_model_ = m;
      fallback_chosen_ = chosen_;
    }
    return false;
  }

  const Window& window_;
  const HsParseCorrectionModel* model_ = nullptr;
  long head_ = 0;
  std::vector<long> chosen_;
  long fallback_model_ = 0;
  std::vector<long> fallback_chosen_;
};

void join_comment(HsToken& token, const char* comment) {
  if (comment == nullptr) return;
  if (token.comment == nullptr) {
    token.comment = comment;
    return;
  }
  size_t first = std::strlen(comment), second = std::strlen(token.comment);
  char* joined = hs_comment_space(static_cast<long>(first + second));
  std::memcpy(joined, comment, first);
  std::memcpy(joined + first, token.comment, second);
  token.comment = joined;
}

// Rewrites the window's tokens before the model's head and reports the model.
void apply(long m, const std::vector<long>& chosen, const Window& window) {
  const HsParseCorrectionModel& model = tables->correction_models[m];
  long head = tables->right_context_heads[m];
  long head_position = ModelSearch::head_position(m);
  std::vector<HsToken> tokens;
  std::vector<bool> kept(static_cast<size_t>(head), false);
  long next_input = 0;  // the window token the next new token stands before
  bool generic = false;
  for (long i = 0; i < head_position; ++i) {
    long element = model.elements[i];
    if (element >= 0) {
      tokens.push_back(window.tokens[element]);
      if (element < head) kept[element] = true;
      next_input = element + 1;
    } else {
      const HsToken& next = window.tokens[next_input];
      tokens.push_back(HsToken{chosen[i], 0, next.position, nullptr});
      generic = generic || is_generic(chosen[i]);
    }
  }
  // Comments of dropped tokens go to the first chosen token, else to the last
  // new token, else to the token at the head.
  for (long k = 0; k < head; ++k) {
    if (kept[k] || window.tokens[k].comment == nullptr) continue;
    HsToken* target = nullptr;
    for (long i = 0; i < head_position && target == nullptr; ++i) {
      if (model.elements[i] < 0) target = &tokens[i];
    }
    if (target == nullptr && !tokens.empty()) target = &tokens.back();
    if (target != nullptr) {
      join_comment(*target, window.tokens[k].comment);
    } else if (HsToken* at_head = hs_token_get(window.base + head)) {
      join_comment(*at_head, window.tokens[k].comment);
    }
  }
  hs_token_replace(tokens.data(), static_cast<long>(tokens.size()), window.base, head);
  hs_current_token = hs_next_token_to_stack = window.base + (window.stacked ? 1 : 0);

  const HsParseLocalMessage& message = tables->local_messages[m];
  std::vector<const char*> arguments;
  for (long i = 0; i < message.parameter_count; ++i) {
    long parameter = message.parameters[i];
    arguments.push_back(parameter >= 0 ? shown(window.tokens[parameter])
                                       : terminal_name(chosen[-parameter - 1]));
  }
  report(generic ? kSeverityError : kSeverityWarning, message.format, arguments,
         window.tokens[1].position);
}

void semantic_error() {
  if (tables->semantic_actions != nullptr) tables->semantic_actions(HS_PHASE_ERROR, 0);
}

// Global recovery: the expected terminals, then skipping to a key terminal
// from which the parse can resume, or to End Of File.
bool recover_globally(Window& window, const std::vector<long>& expected) {
  if (hs_parse_control.recovery == kLocalOnly) return false;
  const HsSourcePosition& at = window.tokens[1].position;
  size_t n = expected.size();
  if (n == 0) {
    // The parse stops here: the tree is cut short, as by a global recovery.
    report(kSeverityError, kEmptyExpectedSet, {}, at);
    semantic_error();
    return false;
  }
  if (n == 1 && expected[0] != p(W::kEndOfFile)) {
    HsToken inserted[2] = {window.tokens[0], HsToken{expected[0], 0, at, nullptr}};
    hs_token_replace(inserted, 2, window.base, 1);
    hs_current_token = hs_next_token_to_stack = window.base + (window.stacked ? 1 : 0);
    long forced = p(W::kModels) + 1;
    report(is_generic(expected[0]) ? kSeverityError : kSeverityWarning,
           tables->local_messages[forced].format,
           {terminal_name(expected[0]), shown(window.tokens[1])}, at);
    return true;
  }
  if (static_cast<long>(n) <= p(W::kMostExpected)) {
    std::vector<const char*> names;
    for (long t : expected) names.push_back(terminal_name(t));
    report(kSeverityError, tables->global_messages[n - 1], names, at);
  }
  report(kSeverityError, tables->global_messages[5], {}, at);

  long base = window.base;
  for (;;) {
    hs_token_get(base + 1 + p(W::kResumeTokens));  // read ahead
    ++base;
    hs_next_token_to_stack = base;
    hs_oldest_needed_token = base - 1;  // the skipped tokens are not needed again
    HsToken k = *hs_token_get(base);
    if (k.code == p(W::kEndOfFile)) {
      report(kSeverityError, tables->global_messages[8], {}, k.position);
      semantic_error();
      return false;
    }
    if (!in_counted_set(tables->key_terminals, k.code)) continue;
    for (long d = hs_parse_top; d > hs_parse_bottom; --d) {
      long state = d == hs_parse_top ? hs_recovery_state : hs_parse_states[d];
      if (hs_parse_terminal_code(state, k.code) == 0) continue;
      Simulation sim(d, state);
      bool fits = true;
      for (long i = 0; i < p(W::kResumeTokens) && fits; ++i) {
        const HsToken* next = hs_token_get(base + i);
        if (i > 0 && in_counted_set(tables->key_terminals, next->code)) break;
        Simulation::Result result = sim.take(next->code);
        if (result == Simulation::kAccepted) break;
        fits = result == Simulation::kTaken;
      }
      if (!fits) continue;
      semantic_error();
      hs_parse_top = d;
      hs_recovery_state = state;
      report(kSeverityWarning, tables->global_messages[6], {shown(k)}, k.position);
      hs_current_token = hs_next_token_to_stack;
      return true;
    }
  }
}

long recover() {
  tables = &hs_parser_tables();
  deep_runs.refresh();
  Window window;
  window.stacked = hs_current_token == hs_next_token_to_stack;
  window.base = window.stacked ? hs_current_token - 1 : hs_next_token_to_stack;
  for (long i = 0; i <= p(W::kWindowLast); ++i)
    window.tokens.push_back(*hs_token_get(window.base + i));

  Simulation before(hs_parse_top, hs_recovery_state);
  Simulation after = before;
  std::vector<long> expected;
  bool local = window.stacked || after.take(window.tokens[0].code) == Simulation::kTaken;
  if (local) {
    ModelSearch search(window);
    long best = 0;
    std::vector<long> chosen;
    for (long m = 1; m <= p(W::kPhaseOneLast) && best == 0; ++m) {
      const HsParseCorrectionModel& model = tables->correction_models[m];
      if (model.length > 0 && model.elements[0] == 0 && search.explore(m, 1, after)) {
        best = m;
        chosen = search.chosen();
      }
    }
    if (best > p(W::kPhaseOneLast)) best = 0;
    if (!window.stacked && (best == 0 || best > p(W::kPhaseTwoFirst))) {
      long last = best == 0 ? p(W::kModels) : best - 1;
      for (long m = p(W::kPhaseTwoFirst); m <= last; ++m) {
        const HsParseCorrectionModel& model = tables->correction_models[m];
        if (m <= p(W::kPhaseOneLast) && model.length > 0 && model.elements[0] == 0)
          continue;  // phase 1 had it
        if (search.explore(m, 0, before)) {
          best = m;
          chosen = search.chosen();
          break;
        }
      }
    }
    if (best == 0 && search.fallback_model() != 0) {
      best = search.fallback_model();
      chosen = search.fallback_chosen();
    }
    if (best != 0) {
      apply(best, chosen, window);
      return 1;
    }
    // The terminals valid after token 0 matter only to the global recovery;
    // each may reduce through the whole stack, so they are found only then.
    std::vector<Outcome> outcomes = after.take_each();
    for (long t = 1; t <= p(W::kEndOfFile); ++t) {
      if (outcomes[static_cast<size_t>(t)] != Simulation::kError) expected.push_back(t);
    }
  }
  return recover_globally(window, expected) ? 1 : 0;
}

}  // namespace

long hsprecovery(long code, long a, long b) {
  (void)b;
  switch (code) {
    case HS_PHASE_OPEN:
    case HS_PHASE_CLOSE:
      deep_runs.clear();
      row_exceptions.clear();
      return 0;
    case HS_PHASE_ACTION:
      return recover();
    case HS_PHASE_ERROR: {
      // The Vesk tables have no non-deterministic entries: a failed resolution
      // takes the pseudo-state's default code.
      tables = &hs_parser_tables();
      long* slot = reinterpret_cast<long*>(a);
      long pseudo_state = *slot;
      *slot = tables->nondeterministic_fallback != nullptr
                  ? tables->nondeterministic_fallback[pseudo_state]
                  : 0;
      return hs_parse_control.recovery != kLocalOnly ? 1 : 0;
    }
    default:
      hs_out_of_date("hsprecovery");
  }
}
