// Folding, numbering, reduction entries, default actions and comb packing.
//
// Default policy: in a terminal row the default is the plain reduction with
// the most look-ahead terminals (the lowest entry on a tie), or error when the
// state has no plain reduction; a shift or a shift-reduce is never a default.
// In a nonterminal row, which is only ever consulted for a goto that exists,
// the default is the code that most nonterminals of the row share (the one of
// the lowest nonterminal on a tie). Rows with one explicit entry are kept
// inline; the others are placed in the comb vector by first fit, the fullest
// rows first, each at a base of its own above P5.
#include "tools/lalr_tables/parse_tables.h"

#include <algorithm>
#include <map>
#include <set>

namespace lalr {

namespace {

using W = hs_parse_word::Word;

constexpr int kWordMax = 32767;

struct Explicit {
  int symbol;
  int code;
};

struct RowToPack {
  bool terminal;
  int state;
  std::vector<Explicit> entries;
};

void check_word(long value, const std::string& what) {
  if (value < -kWordMax - 1 || value > kWordMax) {
    throw DescriptionError(what + " " + std::to_string(value) +
                           " does not fit a 16-bit table word");
  }
}

/// Splits a full row (code per symbol, 0 for none) into its default and
/// explicit entries; the inline form is used when one explicit entry is left.
TableRow make_row(const std::vector<int>& codes, int default_code, std::vector<Explicit>& entries) {
  entries.clear();
  for (size_t symbol = 1; symbol < codes.size(); ++symbol) {
    if (codes[symbol] != 0 && codes[symbol] != default_code) {
      entries.push_back(Explicit{static_cast<int>(symbol), codes[symbol]});
    }
  }
  TableRow row;
  row.default_code = default_code;
  if (entries.size() == 1) {
    row.base = entries[0].code;
    row.check = entries[0].symbol;
  }
  return row;
}

}  // namespace

ParseTables build_tables(const Grammar& grammar, const Automaton& automaton) {
  ParseTables tables;
  const std::vector<Lr0State>& lr0 = automaton.states;
  int lr0_count = static_cast<int>(lr0.size());
  int terminals = grammar.terminal_count();
  int nonterminals = grammar.nonterminal_count();
  if (grammar.rules[0].rhs.empty()) throw DescriptionError("the start rule must not be empty");

  // States that only reduce: one complete kernel item and nothing to shift.
  std::vector<bool> folded(lr0_count, false);
  for (int s = 1; s < lr0_count; ++s) {
    const ItemRef& item = automaton.items[lr0[s].kernel[0]];
    folded[s] = lr0[s].kernel.size() == 1 &&
                item.dot == static_cast<int>(grammar.rules[item.rule].rhs.size());
  }

  // Numbering: the states with gotos first, then the others, the initial state
  // last, each group in creation order.
  auto has_goto = [&](int s) {
    for (const auto& [symbol, target] : lr0[s].transitions) {
      if (!grammar.is_terminal(symbol)) return true;
    }
    return false;
  };
  std::vector<int> number(lr0_count, 0);
  tables.lr0_of_state.push_back(-1);
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 1; s < lr0_count; ++s) {
      if (folded[s] || has_goto(s) != (pass == 0)) continue;
      number[s] = static_cast<int>(tables.lr0_of_state.size());
      tables.lr0_of_state.push_back(s);
    }
    if (pass == 0) {
      tables.goto_states = static_cast<int>(tables.lr0_of_state.size()) - 1;
      if (has_goto(0)) throw DescriptionError("the initial state must not have gotos");
    }
  }
  number[0] = static_cast<int>(tables.lr0_of_state.size());
  tables.lr0_of_state.push_back(0);
  tables.states = number[0];
  tables.initial = number[0];
  int before_last = automaton.item_number(0, static_cast<int>(grammar.rules[0].rhs.size()) - 1);
  for (int s = 0; s < lr0_count; ++s) {
    if (std::find(lr0[s].kernel.begin(), lr0[s].kernel.end(), before_last) != lr0[s].kernel.end()) {
      tables.final = number[s];
    }
  }

  // Reduction entries: goto-reduce entries first, then shift-reduce entries
  // and plain reductions, each group by rule number.
  std::vector<int> entry_of_folded(lr0_count, 0);
  std::map<int, int> plain_entry;                                  // rule -> entry
  std::vector<std::pair<int, int>> goto_reduce, terminal_entries;  // (rule, lr0 state or -1)
  for (int s = 1; s < lr0_count; ++s) {
    if (!folded[s]) continue;
    int rule = automaton.items[lr0[s].kernel[0]].rule;
    (grammar.is_terminal(lr0[s].accessing_symbol) ? terminal_entries : goto_reduce)
        .emplace_back(rule, s);
  }
  std::set<int> plain_rules;
  for (int s = 0; s < lr0_count; ++s) {
    if (folded[s]) continue;
    for (int t = 1; t <= terminals; ++t) {
      if (automaton.actions[s][t].kind == Action::kReduce)
        plain_rules.insert(automaton.actions[s][t].value);
    }
  }
  for (int rule : plain_rules) terminal_entries.emplace_back(rule, -1);
  std::sort(goto_reduce.begin(), goto_reduce.end());
  std::sort(terminal_entries.begin(), terminal_entries.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  tables.reductions.emplace_back();
  for (const auto& [rule, s] : goto_reduce) {
    entry_of_folded[s] = static_cast<int>(tables.reductions.size());
    int length = static_cast<int>(grammar.rules[rule].rhs.size());
    tables.reductions.push_back(ReductionEntry{ReductionEntry::kGotoReduce, rule, length - 1, 0});
  }
  tables.p[W::kLastGotoReduce] = static_cast<long>(goto_reduce.size());
  for (const auto& [rule, s] : terminal_entries) {
    int length = static_cast<int>(grammar.rules[rule].rhs.size());
    int index = static_cast<int>(tables.reductions.size());
    if (s >= 0) {
      entry_of_folded[s] = index;
      tables.reductions.push_back(
          ReductionEntry{ReductionEntry::kShiftReduce, rule, length - 1, 0});
    } else {
      plain_entry[rule] = index;
      tables.reductions.push_back(ReductionEntry{ReductionEntry::kPlain, rule, length, 0});
    }
  }
  long p1 = static_cast<long>(tables.reductions.size()) - 1;
  long p2 = p1;
  long p5 = p2 + tables.states;
  check_word(p5, "the largest action code");

  // The code of a transition into an LR(0) state (positive; the sign says
  // whether the look-ahead is consumed).
  auto target_code = [&](int target) {
    return folded[target] ? entry_of_folded[target] : static_cast<int>(p2) + number[target];
  };

  // Gotos that are the same from every state are kept in the reduction entries.
  std::vector<std::set<int>> goto_codes(nonterminals + 1);
  for (int s = 0; s < lr0_count; ++s) {
    for (const auto& [symbol, target] : lr0[s].transitions) {
      if (!grammar.is_terminal(symbol))
        goto_codes[grammar.nonterminal_of(symbol)].insert(-target_code(target));
    }
  }
  std::vector<int> fixed_goto(nonterminals + 1, 0);
  for (int n = 1; n <= nonterminals; ++n) {
    if (goto_codes[n].size() == 1) fixed_goto[n] = *goto_codes[n].begin();
  }
  for (size_t e = 1; e < tables.reductions.size(); ++e) {
    ReductionEntry& entry = tables.reductions[e];
    int n = grammar.nonterminal_of(grammar.rules[entry.rule].lhs);
    if (goto_codes[n].empty()) {
      entry.goto_code = 0;  // the start rule: accepted, never gone on from
    } else {
      entry.goto_code = fixed_goto[n] != 0 ? fixed_goto[n] : static_cast<int>(p5) + n;
    }
  }

  std::vector<RowToPack> to_pack;
  std::vector<Explicit> entries;

  tables.terminal_rows.emplace_back();
  for (int state = 1; state <= tables.states; ++state) {
    int s = tables.lr0_of_state[state];
    std::vector<int> codes(terminals + 1, 0);
    std::map<int, int> reduction_count;  // plain entry -> terminals
    for (int t = 1; t <= terminals; ++t) {
      const Action& action = automaton.actions[s][t];
      if (action.kind == Action::kShift) {
        codes[t] = target_code(action.value);
      } else if (action.kind == Action::kReduce) {
        codes[t] = -plain_entry[action.value];
        ++reduction_count[plain_entry[action.value]];
      }
    }
    int default_code = 0, best = 0;
    for (const auto& [entry, count] : reduction_count) {
      if (count > best) {
        best = count;
        default_code = -entry;
      }
    }
    tables.terminal_rows.push_back(make_row(codes, default_code, entries));
    if (entries.size() > 1) to_pack.push_back(RowToPack{true, state, entries});
  }

  tables.nonterminal_rows.emplace_back();
  for (int state = 1; state <= tables.goto_states; ++state) {
    int s = tables.lr0_of_state[state];
    std::vector<int> codes(nonterminals + 1, 0);
    std::map<int, int> count_of_code;
    std::map<int, int> first_symbol_of_code;
    for (const auto& [symbol, target] : lr0[s].transitions) {
      if (grammar.is_terminal(symbol)) continue;
      int n = grammar.nonterminal_of(symbol);
      if (fixed_goto[n] != 0) continue;
      codes[n] = -target_code(target);
      ++count_of_code[codes[n]];
      first_symbol_of_code.emplace(codes[n], n);
    }
    int default_code = 0, best = 0, best_symbol = 0;
    for (const auto& [code, count] : count_of_code) {
      int symbol = first_symbol_of_code[code];
      if (count > best || (count == best && symbol < best_symbol)) {
        best = count;
        best_symbol = symbol;
        default_code = code;
      }
    }
    tables.nonterminal_rows.push_back(make_row(codes, default_code, entries));
    if (entries.size() > 1) to_pack.push_back(RowToPack{false, state, entries});
  }
  // A state without gotos has an empty row (every goto an error): the parser
  // recovery simulates reductions on repaired stacks, which can expose such a
  // state, and its goto then reads a row of its own, not past the table.
  for (int state = tables.goto_states + 1; state <= tables.states; ++state) {
    tables.nonterminal_rows.emplace_back();
  }

  // First fit, fullest rows first; terminal rows before nonterminal rows and
  // lower states first among rows of one size.
  std::stable_sort(to_pack.begin(), to_pack.end(), [](const RowToPack& a, const RowToPack& b) {
    if (a.entries.size() != b.entries.size()) return a.entries.size() > b.entries.size();
    if (a.terminal != b.terminal) return a.terminal;
    return a.state < b.state;
  });
  std::vector<bool> occupied;
  std::set<int> bases;
  for (const RowToPack& row : to_pack) {
    int base = static_cast<int>(p5) + 1;
    for (;; ++base) {
      if (bases.count(base)) continue;
      bool fits = true;
      for (const Explicit& e : row.entries) {
        size_t slot = static_cast<size_t>(base + e.symbol);
        if (slot < occupied.size() && occupied[slot]) {
          fits = false;
          break;
        }
      }
      if (fits) break;
    }
    check_word(base + row.entries.back().symbol, "the comb vector index");
    bases.insert(base);
    for (const Explicit& e : row.entries) {
      size_t slot = static_cast<size_t>(base + e.symbol);
      if (slot >= occupied.size()) {
        occupied.resize(slot + 1, false);
        tables.comb.resize(slot + 1);
      }
      occupied[slot] = true;
      tables.comb[slot] = CombSlot{e.symbol, e.code};
    }
    TableRow& target =
        row.terminal ? tables.terminal_rows[row.state] : tables.nonterminal_rows[row.state];
    target.base = base;
    target.check = 0;
  }
  long first_used = 0, last_used = 0;
  for (size_t slot = 0; slot < occupied.size(); ++slot) {
    if (!occupied[slot]) continue;
    if (first_used == 0) first_used = static_cast<long>(slot);
    last_used = static_cast<long>(slot);
  }
  if (tables.comb.empty()) tables.comb.resize(1);

  const std::vector<long>& recovery = grammar.recovery.parameters;
  tables.p[W::kLastReduction] = p1;
  tables.p[W::kShiftOffset] = p2;
  tables.p[W::kUnread3] = 0;             // not read
  tables.p[W::kLastRecordedState] = p5;  // every state is recorded in the state stack
  tables.p[W::kLargestCode] = p5;
  tables.p[W::kFirstCombIndex] = first_used;
  tables.p[W::kLastCombIndex] = last_used;
  tables.p[W::kEndOfFile] = grammar.eof;
  tables.p[W::kNonterminals] = grammar.produced_nonterminals();
  tables.p[W::kLastRule] = static_cast<long>(grammar.rules.size()) - 1;
  tables.p[W::kUnread11] = tables.p[W::kLastRule];  // not read
  tables.p[W::kInitialState] = tables.initial;
  tables.p[W::kFinalState] = tables.final;
  for (size_t i = 0; i < recovery.size(); ++i) tables.p[W::kRecoveryUnread14 + i] = recovery[i];
  return tables;
}

std::string summary(const Grammar& grammar, const ParseTables& tables) {
  return grammar.block_name + ": " + std::to_string(grammar.rules.size()) + " rules over " +
         std::to_string(grammar.terminal_count()) + " terminals and " +
         std::to_string(grammar.produced_nonterminals()) +
         " nonterminals besides the start symbol; " + std::to_string(tables.states) +
         " states (initial " + std::to_string(tables.initial) + ", final " +
         std::to_string(tables.final) + ", nonterminal rows 1 to " +
         std::to_string(tables.goto_states) + "); " + std::to_string(tables.reduction_count()) +
         " reduction entries, " + std::to_string(tables.goto_reduce_count()) +
         " of them goto-reduce; comb vector " + std::to_string(tables.p[W::kFirstCombIndex]) +
         " to " + std::to_string(tables.p[W::kLastCombIndex]);
}

}  // namespace lalr
