// The generator's command line: reading, building, checking and writing, with
// every failure reported on standard error.
#include "tools/lalr_tables/generator.h"

#include <iostream>
#include <sstream>

#include "tools/lalr_tables/grammar_description.h"
#include "tools/lalr_tables/lalr_automaton.h"
#include "tools/lalr_tables/parse_tables.h"
#include "tools/lalr_tables/table_writer.h"
#include "tools/support/text_file.h"

namespace lalr {

// Turns a terminal list and a grammar description into a file of parse tables, each stage taking
// the result of the one before. Conflicts are all printed before the run stops, and no tables are
// built from them. Description faults arrive as exceptions and end in status 1, like the other
// failures.
int run_generator(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: lalr_tables TERMINALS DESCRIPTION OUTPUT\n";
    return 1;
  }
  try {
    Grammar grammar = read_grammar(argv[1], argv[2]);
    Automaton automaton = build_automaton(grammar);
    if (!automaton.conflicts.empty()) {
      std::cerr << grammar.source_name << ": the grammar is not LALR(1):\n";
      for (const std::string& conflict : automaton.conflicts) std::cerr << "  " << conflict << "\n";
      return 1;
    }
    ParseTables tables = build_tables(grammar, automaton);
    // The tables are written to memory first, so the output file is not touched if a
    // DescriptionError is thrown on the way.
    std::ostringstream text;
    write_tables(text, grammar, tables, automaton);
    if (!gen_support::write_file(argv[3], text.str())) {
      std::cerr << argv[3] << ": cannot be written\n";
      return 1;
    }
    std::cout << summary(grammar, tables) << "\n";
    return 0;
  } catch (const DescriptionError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}

}  // namespace lalr
