// LR(0) states by closure and goto in creation order, LALR(1) look-aheads by
// propagation to a fixpoint, and the action table with its conflicts.
#include "tools/lalr_tables/lalr_automaton.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <map>

namespace lalr {

// Both sets must be made for the same number of terminals, since the loop runs over this set's
// words and reads the other's at the same index. The result tells the fixpoint loops below whether
// there is more to pass on.
bool TerminalSet::merge(const TerminalSet& other) {
  bool grew = false;
  for (size_t i = 0; i < words_.size(); ++i) {
    uint64_t merged = words_[i] | other.words_[i];
    if (merged != words_[i]) {
      words_[i] = merged;
      grew = true;
    }
  }
  return grew;
}

int TerminalSet::size() const {
  int count = 0;
  for (uint64_t w : words_) count += std::popcount(w);
  return count;
}

int Automaton::transition(int state, int symbol) const {
  for (const auto& [s, target] : states[state].transitions) {
    if (s == symbol) return target;
  }
  return -1;
}

namespace {

/// FIRST sets of the nonterminals and which of them derive the empty string.
struct FirstSets {
  std::vector<TerminalSet> first;  ///< per symbol
  std::vector<bool> nullable;      ///< per symbol
};

FirstSets compute_first(const Grammar& grammar) {
  int symbols = grammar.symbol_count();
  int terminals = grammar.terminal_count();
  FirstSets sets{std::vector<TerminalSet>(symbols + 1, TerminalSet(terminals)),
                 std::vector<bool>(symbols + 1, false)};
  for (int t = 1; t <= terminals; ++t) sets.first[t].insert(t);
  // Sets and flags only grow, so the passes come to an end. In the expression grammar of the
  // tests, pass 1 gives factor "(" and "%ID", pass 2 hands them to product, pass 3 to sum, and
  // pass 4 changes nothing.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : grammar.rules) {
      // Stays true for an empty right-hand side, which makes the left-hand side nullable at once.
      bool all_nullable = true;
      for (int s : rule.rhs) {
        if (sets.first[rule.lhs].merge(sets.first[s])) changed = true;
        if (!sets.nullable[s]) {
          all_nullable = false;
          break;
        }
      }
      if (all_nullable && !sets.nullable[rule.lhs]) {
        sets.nullable[rule.lhs] = true;
        changed = true;
      }
    }
  }
  return sets;
}

void build_states(const Grammar& grammar, Automaton& automaton) {
  // Rules by left-hand side, for the closure.
  std::vector<std::vector<int>> rules_of(grammar.symbol_count() + 1);
  for (const Rule& rule : grammar.rules) rules_of[rule.lhs].push_back(rule.number);

  std::map<std::vector<int>, int> state_of_kernel;
  Lr0State initial;
  initial.kernel = {automaton.item_number(0, 0)};
  state_of_kernel[initial.kernel] = 0;
  automaton.states.push_back(initial);

  // The list of states is its own work queue: it grows inside the loop, and each state is expanded
  // once. Because push_back may move the states, the loop works on local copies and stores its
  // results by index at the end.
  for (size_t s = 0; s < automaton.states.size(); ++s) {
    std::vector<int> items = automaton.states[s].kernel;
    // Marks nonterminals whose rules are already in the closure, so that a left-recursive rule
    // such as sum -> sum "+" product is not added without end.
    std::vector<bool> predicted(grammar.symbol_count() + 1, false);
    for (size_t i = 0; i < items.size(); ++i) {
      const ItemRef& item = automaton.items[items[i]];
      const Rule& rule = grammar.rules[item.rule];
      if (item.dot == static_cast<int>(rule.rhs.size())) continue;
      int next = rule.rhs[item.dot];
      if (grammar.is_terminal(next) || predicted[next]) continue;
      predicted[next] = true;
      for (int r : rules_of[next]) items.push_back(automaton.item_number(r, 0));
    }
    // Successor kernels by the symbol after the dot, in increasing symbol order.
    std::map<int, std::vector<int>> successors;
    for (int number : items) {
      const ItemRef& item = automaton.items[number];
      const Rule& rule = grammar.rules[item.rule];
      if (item.dot < static_cast<int>(rule.rhs.size())) {
        // The next item number is the same rule with its dot one symbol further, because
        // build_automaton numbers the items of a rule consecutively.
        successors[rule.rhs[item.dot]].push_back(number + 1);
      }
    }
    std::vector<std::pair<int, int>> transitions;
    for (auto& [symbol, kernel] : successors) {
      // Closure order is not numeric order. Sorting makes equal kernels equal map keys, so an
      // existing state is found again instead of being duplicated.
      std::sort(kernel.begin(), kernel.end());
      auto found = state_of_kernel.find(kernel);
      int target;
      if (found == state_of_kernel.end()) {
        target = static_cast<int>(automaton.states.size());
        state_of_kernel[kernel] = target;
        Lr0State state;
        state.accessing_symbol = symbol;
        state.kernel = kernel;
        automaton.states.push_back(state);
      } else {
        target = found->second;
      }
      transitions.emplace_back(symbol, target);
    }
    automaton.states[s].items = std::move(items);
    automaton.states[s].transitions = std::move(transitions);
  }
}

/// Look-aheads: each item of each state gets the terminals that may follow
/// it. Spontaneous terminals come from FIRST of what follows a predicted
/// nonterminal; the rest propagates along goto and closure edges.
void compute_lookaheads(const Grammar& grammar, Automaton& automaton) {
  FirstSets sets = compute_first(grammar);
  int terminals = grammar.terminal_count();

  // Nodes are (state, index in items), numbered densely.
  std::vector<int> node_base(automaton.states.size() + 1, 0);
  for (size_t s = 0; s < automaton.states.size(); ++s) {
    node_base[s + 1] = node_base[s] + static_cast<int>(automaton.states[s].items.size());
    automaton.states[s].lookaheads.assign(automaton.states[s].items.size(), TerminalSet(terminals));
  }
  int nodes = node_base.back();
  std::vector<std::vector<int>> edges(nodes);
  // The state is the last one whose base is not above the node: with bases 0, 1 and 8, node 5 is
  // item index 4 of state 1. This needs strictly rising bases, which hold because each state has
  // at least one kernel item.
  auto lookahead = [&](int node) -> TerminalSet& {
    int s = static_cast<int>(std::upper_bound(node_base.begin(), node_base.end(), node) -
                             node_base.begin()) -
            1;
    return automaton.states[s].lookaheads[node - node_base[s]];
  };

  for (size_t s = 0; s < automaton.states.size(); ++s) {
    Lr0State& state = automaton.states[s];
    for (size_t i = 0; i < state.items.size(); ++i) {
      const ItemRef& item = automaton.items[state.items[i]];
      const Rule& rule = grammar.rules[item.rule];
      if (item.dot == static_cast<int>(rule.rhs.size())) continue;
      int next = rule.rhs[item.dot];
      int from = node_base[s] + static_cast<int>(i);

      // Cannot be -1, as build_states made a transition for each symbol after a dot. The advanced
      // item is in the target's kernel, so the search below succeeds as well.
      int target = automaton.transition(static_cast<int>(s), next);
      const Lr0State& successor = automaton.states[target];
      auto advanced = std::find(successor.items.begin(), successor.items.end(), state.items[i] + 1);
      edges[from].push_back(node_base[target] +
                            static_cast<int>(advanced - successor.items.begin()));

      if (grammar.is_terminal(next)) continue;
      TerminalSet follow(terminals);
      // Also true when nothing stands after the nonterminal; whatever follows the whole rule then
      // follows the nonterminal too.
      bool rest_nullable = true;
      for (size_t k = item.dot + 1; k < rule.rhs.size(); ++k) {
        follow.merge(sets.first[rule.rhs[k]]);
        if (!sets.nullable[rule.rhs[k]]) {
          rest_nullable = false;
          break;
        }
      }
      // In the assignments grammar of the tests, s -> l "=" r with its dot before l gives "=" to
      // the rules of l directly, while r -> l, which ends in l, gives them only an edge, along
      // which End Of File arrives later.
      for (size_t j = 0; j < state.items.size(); ++j) {
        const ItemRef& predicted = automaton.items[state.items[j]];
        if (predicted.dot != 0 || grammar.rules[predicted.rule].lhs != next) continue;
        state.lookaheads[j].merge(follow);
        if (rest_nullable) edges[from].push_back(node_base[s] + static_cast<int>(j));
      }
    }
  }
  // Nothing follows the start rule but the end of the input.
  automaton.states[0].lookaheads[0].insert(grammar.eof);

  std::deque<int> work;
  std::vector<bool> queued(nodes, true);
  for (int n = 0; n < nodes; ++n) work.push_back(n);
  while (!work.empty()) {
    int node = work.front();
    work.pop_front();
    queued[node] = false;
    TerminalSet current = lookahead(node);
    for (int to : edges[node]) {
      // The merge has to stand first: a target that is already queued must still take the
      // terminals, and only the second push is saved.
      if (lookahead(to).merge(current) && !queued[to]) {
        queued[to] = true;
        work.push_back(to);
      }
    }
  }
}

void compute_actions(const Grammar& grammar, Automaton& automaton) {
  int terminals = grammar.terminal_count();
  automaton.actions.assign(automaton.states.size(), std::vector<Action>(terminals + 1));
  for (size_t s = 0; s < automaton.states.size(); ++s) {
    const Lr0State& state = automaton.states[s];
    std::vector<Action>& row = automaton.actions[s];
    // Shifts go in before reductions, so a reduction on the same terminal finds the cell taken and
    // is reported as a conflict.
    for (const auto& [symbol, target] : state.transitions) {
      if (grammar.is_terminal(symbol)) row[symbol] = Action{Action::kShift, target};
    }
    for (size_t i = 0; i < state.items.size(); ++i) {
      const ItemRef& item = automaton.items[state.items[i]];
      if (item.dot != static_cast<int>(grammar.rules[item.rule].rhs.size())) continue;
      for (int t = 1; t <= terminals; ++t) {
        if (!state.lookaheads[i].contains(t)) continue;
        Action& action = row[t];
        if (action.kind == Action::kError) {
          action = Action{Action::kReduce, item.rule};
          continue;
        }
        // The cell keeps its first action and the newcomer is only reported. For e -> e "+" e with
        // its dot at the end and "+" ahead, the shift stays and the reduction by rule 1 is named
        // second.
        std::string first = action.kind == Action::kShift
                                ? "shift"
                                : "reduce by rule " + std::to_string(action.value) + " (" +
                                      grammar.rule_text(action.value) + ")";
        automaton.conflicts.push_back(
            "conflict in LR(0) state " + std::to_string(s) + " (reached by " +
            (s == 0 ? std::string("nothing") : grammar.symbol_text(state.accessing_symbol)) +
            ") on " + grammar.symbol_text(t) + ": " + first + ", or reduce by rule " +
            std::to_string(item.rule) + " (" + grammar.rule_text(item.rule) + ")");
      }
    }
  }
}

}  // namespace

Automaton build_automaton(const Grammar& grammar) {
  Automaton automaton;
  // A rule of n symbols gets n + 1 items; an empty rule gets one, which is both its first and its
  // complete item.
  for (const Rule& rule : grammar.rules) {
    automaton.first_item.push_back(static_cast<int>(automaton.items.size()));
    for (int dot = 0; dot <= static_cast<int>(rule.rhs.size()); ++dot) {
      automaton.items.push_back(ItemRef{rule.number, dot});
    }
  }
  // The order is fixed: look-aheads need the closures and transitions, and actions need the
  // finished look-aheads. Conflicts are returned in the automaton, not thrown, so a caller has to
  // check that list before relying on the actions.
  build_states(grammar, automaton);
  compute_lookaheads(grammar, automaton);
  compute_actions(grammar, automaton);
  return automaton;
}

}  // namespace lalr
