// Writing of the scanner block as C++ source: class table, transition rows,
// action records, terminal lists, keyword table and recovery tables.
#pragma once

#include <string>

#include "tools/hsscangen/scangen_model.h"

namespace scangen {

/// The C++ source of the scanner block of `a`.
std::string emit_scanner_block(const Automaton& a);

/// Identifier-safe CamelCase form of a description name: "paren_ahead" -> "ParenAhead".
std::string camel_case(const std::string& name);

}  // namespace scangen
