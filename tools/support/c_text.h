// C++ source text that the build-time generators write: string literals and
// lists of numbers for table initialisers.
#pragma once

#include <string>
#include <vector>

namespace gen_support {

/// A C++ string literal holding `text`: quote, backslash, newline and tab
/// escaped by name, other control and non-ASCII bytes in octal.
std::string c_string(const std::string& text);

/// The numbers separated by ", ": "1, 2, 3" (empty for none).
std::string c_list(const std::vector<int>& values);

/// A counted list in braces, the count first: "{3, 1, 2, 3}", "{0}".
std::string c_counted(const std::vector<int>& values);

}  // namespace gen_support
