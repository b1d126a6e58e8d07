// The Plom well-formedness check as a command: `plom_check FILE...` prints the
// problems of each module as "FILE: line N: what" and exits with status 1 when
// any module has one (2 when a file cannot be read).
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/plom_check.h"

int main(int argc, char** argv) {
  constexpr int kProblems = 1;
  constexpr int kUnreadable = 2;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot be read\n";
      return kUnreadable;
    }
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& problem : plom_check::check(text.str())) {
      std::cout << argv[i] << ": " << problem << "\n";
      status = kProblems;
    }
  }
  return status;
}
