// A well-formedness check of generated Plom modules: header and "end module",
// balanced brackets, block keywords closed in order, "in" where a block needs
// one, no ";" before a closing or separating keyword, declared channels, gates,
// processes and functions, and release offers that the lock process accepts.
#pragma once

#include <string>
#include <vector>

namespace plom_check {

/// The problems found in the module `text`, each "line N: what"; empty when the
/// module is well formed.
std::vector<std::string> check(const std::string& text);

}  // namespace plom_check
