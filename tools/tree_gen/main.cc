// tree_gen: reads the node-type description and writes the module kav_compile_t.
//   tree_gen DESCRIPTION HEADER SOURCE   writes both files and prints the counts
//   tree_gen --summary DESCRIPTION       prints the counts only
#include <iostream>
#include <string>

#include "tools/support/text_file.h"
#include "tools/tree_gen/tree_description.h"
#include "tools/tree_gen/tree_emitter.h"

namespace {

// The position that the memory-shortage messages of the node types name.
const char kHeaderPath[] = "Executable.x64/kav_compile_t";

bool write_output(const std::string& path, const std::string& text) {
  if (gen_support::write_file(path, text)) return true;
  std::cerr << path << ": cannot be written\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool summary_only = argc == 3 && std::string(argv[1]) == "--summary";
  if (!summary_only && argc != 4) {
    std::cerr << "usage: tree_gen DESCRIPTION HEADER SOURCE | tree_gen --summary DESCRIPTION\n";
    return 2;
  }
  tree_gen::Description description;
  if (!tree_gen::read_description(argv[summary_only ? 2 : 1], description)) return 1;
  std::cout << tree_gen::summary(tree_gen::count(description)) << "\n";
  if (summary_only) return 0;
  tree_gen::Module module = tree_gen::emit_module(description, kHeaderPath);
  return write_output(argv[2], module.header) && write_output(argv[3], module.source) ? 0 : 1;
}
