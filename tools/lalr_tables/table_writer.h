// Writes the parser block of a tables record as C++ source: the reduction
// entries, the terminal and nonterminal rows, the comb vector and the
// recovery tables, with the entries the description names.
#pragma once

#include <ostream>

#include "tools/lalr_tables/grammar_description.h"
#include "tools/lalr_tables/lalr_automaton.h"
#include "tools/lalr_tables/parse_tables.h"

namespace lalr {

void write_tables(std::ostream& out, const Grammar& grammar, const ParseTables& tables,
                  const Automaton& automaton);

}  // namespace lalr
