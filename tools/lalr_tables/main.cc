// lalr_tables TERMINALS DESCRIPTION OUTPUT: makes the parser block of a tables
// record from a grammar description, or refuses a faulty or conflicting one.
#include "tools/lalr_tables/generator.h"

int main(int argc, char** argv) {
  return lalr::run_generator(argc, argv);
}
