// C++ source text that the build-time generators write: string literals and
// lists of numbers for table initialisers.
#include "tools/support/c_text.h"

#include <cstdio>

namespace gen_support {

std::string c_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 32 || c >= 127) {
          char octal[8];
          std::snprintf(octal, sizeof octal, "\\%03o", c);
          out += octal;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string c_list(const std::vector<int>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(values[i]);
  }
  return out;
}

std::string c_counted(const std::vector<int>& values) {
  // Built by appending only: g++ 12 at -O3 warns falsely on "literal" + string.
  std::string out = "{";
  out += std::to_string(values.size());
  for (int value : values) {
    out += ", ";
    out += std::to_string(value);
  }
  out += '}';
  return out;
}

}  // namespace gen_support
