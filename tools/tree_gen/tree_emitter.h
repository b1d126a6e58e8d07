// Writing of the module kav_compile_t from a checked description: the header with
// the node layouts and the declarations, and the source with every operation.
#pragma once

#include <string>

#include "tools/tree_gen/tree_description.h"

namespace tree_gen {

struct Module {
  std::string header;
  std::string source;
};

// `header_path` is the position that memory-shortage messages give, with the line
// of the operation's declaration in the header.
Module emit_module(const Description& description, const std::string& header_path);

}  // namespace tree_gen
