// Reading of the line-based texts the build-time generators take: faults with
// their file and line, texts in double quotes, and terminal list lines.
#include "tools/support/description_text.h"

#include <sstream>

namespace gen_support {

// Helpers that scan one line at a time and report each fault by throwing. The two readers call
// fail, which never returns, so neither needs a result for its fault paths; the caller passes the
// file, the line number and some of the message texts.
void fail(const std::string& file, int line, const std::string& message) {
  throw DescriptionError(file + ":" + std::to_string(line) + ": " + message);
}

bool is_blank_or_comment(const std::string& line) {
  size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

std::string read_quoted(const std::string& line, size_t& i, const std::string& file, int number,
                        const std::string& unclosed) {
  std::string text;
  ++i;
  while (i < line.size()) {
    char c = line[i++];
    if (c == '"') return text;
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash that ends the line goes to the unclosed fault; otherwise the terminating null
    // would be reported as an unknown escape.
    if (i == line.size()) break;
    char e = line[i++];
    switch (e) {
      case '"':
      case '\\':
        text += e;
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      default:
        fail(file, number, std::string("unknown escape \\") + e);
    }
  }
  fail(file, number, unclosed);
}

Terminal read_terminal_line(const std::string& line, const std::string& file, int number,
                            const std::string& no_name) {
  size_t open = line.find('"');
  size_t close = line.rfind('"');
  // One quote alone is found by both searches, so equal positions mean no pair; an empty name in
  // two quotes passes.
  if (open == std::string::npos || close == open) fail(file, number, no_name);
  std::istringstream head(line.substr(0, open));
  Terminal terminal;
  if (!(head >> terminal.code >> terminal.kind)) fail(file, number, "code and kind expected");
  terminal.name = line.substr(open + 1, close - open - 1);
  return terminal;
}

}  // namespace gen_support
