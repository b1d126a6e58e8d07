// The LR(0) automaton of a grammar with LALR(1) look-ahead sets, and the
// parsing action of every state on every terminal; conflicts are collected.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lalr_tables/grammar_description.h"

namespace lalr {

/// A set of terminal codes.
class TerminalSet {
 public:
  explicit TerminalSet(int terminals = 0) : words_((terminals + 64) / 64, 0) {}
  bool contains(int t) const { return (words_[t / 64] >> (t % 64)) & 1; }
  void insert(int t) { words_[t / 64] |= uint64_t{1} << (t % 64); }
  /// Adds the other set; true when this set grew.
  bool merge(const TerminalSet& other);
  int size() const;

 private:
  std::vector<uint64_t> words_;
};

/// An item is a rule with a dot position; items are numbered densely.
struct ItemRef {
  int rule = 0;
  int dot = 0;
};

struct Lr0State {
  int accessing_symbol = 0;  ///< the symbol every transition into it reads; 0 for the initial state
  std::vector<int> kernel;   ///< item numbers, increasing
  std::vector<int> items;    ///< the closure: the kernel first, then the predicted items
  std::vector<TerminalSet> lookaheads;           ///< per entry of items
  std::vector<std::pair<int, int>> transitions;  ///< (symbol, state), increasing symbol
};

/// What a state does on one terminal.
struct Action {
  enum Kind { kError, kShift, kReduce } kind = kError;
  int value = 0;  ///< the state shifted to, or the rule reduced
};

struct Automaton {
  std::vector<ItemRef> items;                ///< index = item number
  std::vector<int> first_item;               ///< per rule, the number of its item with dot 0
  std::vector<Lr0State> states;              ///< in creation order; 0 is the initial state
  std::vector<std::vector<Action>> actions;  ///< per state, per terminal code (index 0 unused)
  std::vector<std::string> conflicts;        ///< one line per conflict; empty when LALR(1)

  int item_number(int rule, int dot) const { return first_item[rule] + dot; }
  /// The target of the transition of `state` on `symbol`, or -1.
  int transition(int state, int symbol) const;
};

/// Builds the automaton, the look-ahead sets and the actions.
Automaton build_automaton(const Grammar& grammar);

}  // namespace lalr
