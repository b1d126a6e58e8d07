// hsscangen DESCRIPTION TERMINALS OUTPUT: compiles a scanner automaton
// description into the scanner block of a tables record and prints a summary.
#include <cstdio>
#include <iostream>

#include "tools/hsscangen/scangen_emit.h"
#include "tools/hsscangen/scangen_model.h"
#include "tools/support/text_file.h"

// Loads both inputs whole, parses them into one Automaton and builds the complete block in memory
// before writing it; a wrong argument count returns 2, a reported failure 1.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: hsscangen DESCRIPTION TERMINALS OUTPUT\n";
    return 2;
  }
  std::string description, terminals;
  if (!gen_support::read_file(argv[1], description) ||
      !gen_support::read_file(argv[2], terminals)) {
    std::cerr << "hsscangen: cannot read " << argv[1] << " or " << argv[2] << "\n";
    return 1;
  }
  try {
    scangen::Automaton a =
        scangen::read_automaton(description, argv[1], scangen::read_terminals(terminals, argv[2]));
    // Must be set before emitting, since emit_scanner_block puts it in the header of the generated
    // text.
    a.source_name = gen_support::base_name(argv[1]) + " and " + gen_support::base_name(argv[2]);
    if (!gen_support::write_file(argv[3], scangen::emit_scanner_block(a))) {
      std::cerr << "hsscangen: cannot write " << argv[3] << "\n";
      return 1;
    }
    // Entry 0 of these tables is a placeholder, hence the - 1.
    std::cout << "hsscangen: " << a.block << ": " << a.classes.size() - 1 << " classes, "
              << a.states.size() - 1 << " states, " << a.actions.size() - 1 << " action records, "
              << a.eof_terminal() << " terminals\n";
  } catch (const scangen::DescriptionError& e) {
    std::cerr << e.what() << "\n";
    // The emitter can throw before write_file is reached, so an output from an earlier run would
    // otherwise stay and pass for current.
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
