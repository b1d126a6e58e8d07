// hsscangen DESCRIPTION TERMINALS OUTPUT: compiles a scanner automaton
// description into the scanner block of a tables record and prints a summary.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/hsscangen/scangen_emit.h"
#include "tools/hsscangen/scangen_model.h"

namespace {

bool ReadFile(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: hsscangen DESCRIPTION TERMINALS OUTPUT\n";
    return 2;
  }
  std::string description, terminals;
  if (!ReadFile(argv[1], &description) || !ReadFile(argv[2], &terminals)) {
    std::cerr << "hsscangen: cannot read " << argv[1] << " or " << argv[2] << "\n";
    return 1;
  }
  try {
    scangen::Automaton a =
        scangen::ReadAutomaton(description, argv[1], scangen::ReadTerminals(terminals, argv[2]));
    a.source_name = BaseName(argv[1]) + " and " + BaseName(argv[2]);
    std::string out = scangen::EmitScannerBlock(a);
    std::ofstream file(argv[3], std::ios::binary);
    if (!(file << out) || !file.flush()) {
      std::cerr << "hsscangen: cannot write " << argv[3] << "\n";
      return 1;
    }
    std::cout << "hsscangen: " << a.block << ": " << a.classes.size() - 1 << " classes, "
              << a.states.size() - 1 << " states, " << a.actions.size() - 1 << " action records, "
              << a.eof_terminal() << " terminals\n";
  } catch (const scangen::DescriptionError& e) {
    std::cerr << e.what() << "\n";
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
