// The table generator as a whole: read the description, build the automaton,
// refuse conflicts, compress the tables and write them, with a summary line.
#pragma once

namespace lalr {

/// Runs the generator on the command line arguments; returns the exit status
/// (0 success, 1 a faulty description, a conflict or an unwritable output).
int run_generator(int argc, char** argv);

}  // namespace lalr
