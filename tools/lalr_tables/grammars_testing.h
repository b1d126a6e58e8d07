// Small grammars shared by the generator's tests: a terminal list and a
// recovery section that the description reader accepts.
#pragma once

#include <string>

#include "tools/lalr_tables/grammar_description.h"

namespace lalr::testing {

inline const char kTerminals[] =
    "# code kind name\n"
    "1 symbol \"a\"\n"
    "2 symbol \"+\"\n"
    "3 symbol \"*\"\n"
    "4 symbol \"(\"\n"
    "5 symbol \")\"\n"
    "6 symbol \"=\"\n"
    "7 generic \"%ID\"\n"
    "8 eof \"End Of File\"\n";

inline const char kRecovery[] =
    "%recovery\n"
    "parameters 0 2 4 3 2 5 11 1 2\n"
    "model 1 | 0 -1 1 | 1 | \"%s\\\"%s\\\" is inserted before \\\"%s\\\".\" | -2 1\n"
    "model 2 | 0 2 | 2 | \"%s\\\"%s\\\" is deleted.\" | 1\n"
    "forced | \"%s\\\"%s\\\" is forced before \\\"%s\\\".\" | -1 1\n"
    "global 0 | \"%s\\\"%s\\\" is expected\"\n"
    "global 1 | \"%s\\\"%s\\\", \\\"%s\\\" is expected\"\n"
    "global 2 | \"%s\\\"%s\\\", \\\"%s\\\", \\\"%s\\\" is expected\"\n"
    "global 3 | \"%s\\\"%s\\\", \\\"%s\\\", \\\"%s\\\", \\\"%s\\\" is expected\"\n"
    "global 4 | \"%s\\\"%s\\\", \\\"%s\\\", \\\"%s\\\", \\\"%s\\\", \\\"%s\\\" is expected\"\n"
    "global 5 | \"%sGlobal recovery.\"\n"
    "global 6 | \"%sParsing resumes on \\\"%s\\\"\"\n"
    "global 7 | \"End Of File\"\n"
    "global 8 | \"%sParsing stops on End Of File.\"\n"
    "never_delete |\n"
    "never_insert |\n"
    "key_terminals |\n";

/// A description made of the given rules and the standard header and recovery.
inline std::string description(const std::string& rules) {
  return "%parser test_tables \"test_tables.h\"\n%rules\n" + rules + "\n" + kRecovery;
}

inline Grammar grammar(const std::string& rules) {
  return parse_grammar(kTerminals, "terminals.txt", description(rules), "test.grammar");
}

// Expressions with the usual precedence: LALR(1), and needs no default to parse.
inline const char kExpressions[] =
    "0 start -> \"End Of File\" sum \"End Of File\"\n"
    "1 sum -> sum \"+\" product\n"
    "2 sum -> product\n"
    "3 product -> product \"*\" factor\n"
    "4 product -> factor\n"
    "5 factor -> \"(\" sum \")\"\n"
    "6 factor -> \"%ID\"\n";

// Assignments: LALR(1) but not SLR(1) (the follow set of r holds "=").
inline const char kAssignments[] =
    "0 start -> \"End Of File\" s \"End Of File\"\n"
    "1 s -> l \"=\" r\n"
    "2 s -> r\n"
    "3 l -> \"*\" r\n"
    "4 l -> \"%ID\"\n"
    "5 r -> l\n";

// Ambiguous sums: a shift-reduce conflict on "+".
inline const char kAmbiguous[] =
    "0 start -> \"End Of File\" e \"End Of File\"\n"
    "1 e -> e \"+\" e\n"
    "2 e -> \"a\"\n";

// Two rules for one phrase: a reduce-reduce conflict.
inline const char kTwoWays[] =
    "0 start -> \"End Of File\" s \"End Of File\"\n"
    "1 s -> x\n"
    "2 s -> y\n"
    "3 x -> \"a\"\n"
    "4 y -> \"a\"\n";

}  // namespace lalr::testing
