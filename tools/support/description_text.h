// Reading of the line-based texts the build-time generators take: faults with
// their file and line, texts in double quotes, and terminal list lines.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace gen_support {

/// A fault in a description or terminal list, with its file and line.
class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws a DescriptionError "file:line: message".
[[noreturn]] void fail(const std::string& file, int line, const std::string& message);

/// One line of a terminal list.
struct Terminal {
  int code = 0;
  std::string kind;  ///< keyword, symbol, generic or eof
  std::string name;  ///< printed name
};

/// True for a line of blanks and tabs only, or one whose first other character is '#'.
bool is_blank_or_comment(const std::string& line);

/// Reads the text in double quotes that opens at line[i], undoing the escapes
/// \" \\ \n \t, and leaves `i` after the closing quote. Fails on another
/// escape, and with `unclosed` where the line ends before the closing quote.
std::string read_quoted(const std::string& line, size_t& i, const std::string& file, int number,
                        const std::string& unclosed);

/// Reads a terminal list line "CODE KIND "NAME"": the name lies between the
/// first and the last double quote of the line, as it stands. Fails with
/// `no_name` where the line has no such pair of quotes.
Terminal read_terminal_line(const std::string& line, const std::string& file, int number,
                            const std::string& no_name);

}  // namespace gen_support
