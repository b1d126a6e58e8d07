// Reading and checking of scanner automaton descriptions and terminal lists.
// The description is line-based; every fault stops the generator with the
// file and line where it was found.
#include "tools/hsscangen/scangen_model.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace scangen {
namespace {

// Turns the text of a scanner description into a checked Automaton in two passes. tokenize splits
// the text into lines of tokens, and Reader::read_line stores each statement in the automaton,
// keeping transition codes as raw tokens because they may name states and actions defined further
// down. Reader::finish then resolves those codes into packed 16-bit values, builds the character
// class table and checks the whole for gaps, duplicates and unused names. Terminal names are
// looked up in a list given to Reader at the start, so read_terminals has to run before
// read_automaton. A fault in either pass ends in fail, which does not return.
enum class TokenKind { kWord, kString, kColon, kEquals, kDotDot };

// For a string, text holds the content without its quotes; resolve puts them back when it rebuilds
// the source text.
struct Token {
  TokenKind kind;
  std::string text;
};

// The number counts from 1 and includes blank and comment lines, so messages point at the real
// line. tokenize keeps only lines with at least one token, which is why read_line may look at t[0]
// unchecked.
struct Line {
  int number = 0;
  std::vector<Token> tokens;
};

// Being noreturn, it lets value-returning functions such as on_off and terminal_code end in a call
// to it without a return statement.
[[noreturn]] void fail(const std::string& file, int line, const std::string& message) {
  gen_support::fail(file, line, message);
}

bool is_word_char(char c) {
  // The cast matters for bytes above 127: where char is signed they would reach isalnum as
  // negative values, which is undefined.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Splits the text into lines of tokens; "#" outside a string starts a comment.
std::vector<Line> tokenize(const std::string& text, const std::string& file) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    Line line{number, {}};
    size_t i = 0;
    while (i < raw.size()) {
      char c = raw[i];
      // Only a "#" between tokens gets here, since one inside a string is consumed by read_quoted.
      if (c == '#') break;
      // Skipping "\r" lets files with CRLF line ends read the same as those with LF.
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == ':') {
        line.tokens.push_back({TokenKind::kColon, ":"});
        ++i;
      } else if (c == '=') {
        line.tokens.push_back({TokenKind::kEquals, "="});
        ++i;
      } else if (c == '.' && i + 1 < raw.size() && raw[i + 1] == '.') {
        line.tokens.push_back({TokenKind::kDotDot, ".."});
        i += 2;
      } else if (c == '"') {
        // There is no step of i here: read_quoted has to move it past the closing quote, or the
        // loop would meet the same quote again.
        std::string s = gen_support::read_quoted(raw, i, file, number, "unterminated string");
        line.tokens.push_back({TokenKind::kString, s});
      } else if (is_word_char(c)) {
        size_t j = i;
        while (j < raw.size() && is_word_char(raw[j])) ++j;
        // A dot is no word character, so 48..57 splits into the word 48, the range sign and the
        // word 57 without spaces.
        line.tokens.push_back({TokenKind::kWord, raw.substr(i, j - i)});
        i = j;
      } else {
        // A single "." ends here, and so does "-", which means that negative numbers cannot be
        // written.
        fail(file, number, std::string("unexpected character '") + c + "'");
      }
    }
    if (!line.tokens.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

bool is_number(const Token& t) {
  return t.kind == TokenKind::kWord && !t.text.empty() &&
         std::all_of(t.text.begin(), t.text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

long to_number(const Token& t, const std::string& file, int line) {
  // At most nine digits keep the value at or below 999999999, so stol cannot overflow and the
  // callers' casts to int lose nothing.
  if (!is_number(t) || t.text.size() > 9)
    fail(file, line, "number expected, found '" + t.text + "'");
  return std::stol(t.text);
}

// The words that open a statement, plus "others" and "none". new_name refuses them as names of
// classes, groups, states, actions and predicate lists.
const std::set<std::string>& keywords() {
  static const std::set<std::string> words = {
      "block",        "include",      "last_char",     "counters", "scanner_actions",
      "comments",     "entries",      "keyword_table", "class",    "group",
      "state",        "action",       "predicates",    "recovery", "model",
      "never_delete", "never_insert", "message",       "others",   "none"};
  return words;
}

// The number is stored as the action of a record with system set. Predicates have a numbering of
// their own, so the same number means different things depending on predicate_list.
const std::map<std::string, long>& system_actions() {
  static const std::map<std::string, long> names = {
      {"nothing", 0}, {"upper_last", 1}, {"lower_last", 2}, {"set", 3},       {"clear", 4},
      {"erase", 5},   {"include", 6},    {"upper", 7},      {"lower", 8},     {"append", 9},
      {"mark", 10},   {"release", 11},   {"increment", 12}, {"decrement", 13}};
  return names;
}

// "always" has to stay 0: finish recognises the end of a predicate list by a system record with
// action 0.
const std::map<std::string, long>& system_predicates() {
  static const std::map<std::string, long> names = {
      {"always", 0},         {"line_start", 1},    {"counter_set", 2},      {"counter_clear", 3},
      {"not_line_start", 4}, {"line_end_next", 5}, {"not_line_end_next", 6}};
  return names;
}

// Actions and predicates taking a parameter.
bool takes_parameter(const std::string& name) {
  // The parameter of "include" is a plain number and that of "append" a character; for the others
  // it is a counter number, which add_record checks against the declared count.
  return name == "set" || name == "clear" || name == "include" || name == "append" ||
         name == "increment" || name == "decrement" || name == "counter_set" ||
         name == "counter_clear";
}

// A code as written, resolved once all states and actions are known.
struct PendingCode {
  // The tokens after the colon. There is at least one, because read_row and add_record refuse a
  // colon with nothing behind it, and resolve relies on that when it reads t[0].
  std::vector<Token> tokens;
  int line = 0;
  int own_state = 0;  // for stay; 0 where stay is not allowed
};

// Good for one description: read moves the finished automaton out, so a second call would start
// from a moved-from object. The index maps and line lists beside it serve name lookup and error
// messages and are dropped with the reader.
class Reader {
 public:
  Reader(const std::string& file, std::vector<Terminal> terminals) : file_(file) {
    a_.source_name = file;
    a_.terminals = std::move(terminals);
    // Slot 0 is a placeholder in each of these lists, so an entry's number is its index and size()
    // is the number the next entry must get: 1 for the first class, state, action or message.
    a_.classes.resize(1);
    a_.states.resize(1);
    a_.actions.resize(1);
    a_.global_messages.resize(1);
  }

  Automaton read(const std::string& text) {
    for (const Line& line : tokenize(text, file_)) read_line(line);
    // Must follow the last line, since only then are the names that codes may refer to complete.
    finish();
    return std::move(a_);
  }

 private:
  // Decides what a line that does not open with a statement word means: a transition row in
  // kState, a predicate in kPredicates, and an error in kTop.
  enum class Section { kTop, kState, kPredicates };

  void read_line(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    const std::string& head = t[0].text;
    // "others" opens a transition row, so it must not count as a statement although it is
    // reserved. The kind test keeps a quoted word such as "state" from being taken for one.
    bool keyword = t[0].kind == TokenKind::kWord && keywords().count(head) && head != "others" &&
                   head != "none";
    if (!keyword) {
      if (section_ == Section::kState) return read_row(line);
      if (section_ == Section::kPredicates) return read_predicate(line);
      fail(file_, line.number, "unknown statement '" + head + "'");
    }
    // A statement closes the state or predicate list before it; only "state" and "predicates" open
    // a new section further down.
    section_ = Section::kTop;
    // n counts the statement word itself, so need(2) asks for exactly one operand.
    auto need = [&](size_t n) {
      if (t.size() != n)
        fail(file_, line.number, "'" + head + "' takes " + std::to_string(n - 1) + " operands");
    };
    if (head == "block") {
      need(2);
      a_.block = t[1].text;
    } else if (head == "include") {
      need(2);
      a_.includes.push_back(t[1].text);
    } else if (head == "last_char") {
      need(2);
      a_.last_char = static_cast<int>(to_number(t[1], file_, line.number));
      if (a_.last_char != 255) fail(file_, line.number, "the class table covers codes up to 255");
    } else if (head == "counters") {
      need(2);
      // add_record compares counter numbers with this value as it reads them, so the line must
      // stand before the actions and predicates that use counters.
      a_.counters = static_cast<int>(to_number(t[1], file_, line.number));
    } else if (head == "scanner_actions") {
      need(2);
      a_.scanner_actions = on_off(t[1], line.number, "on", "off");
    } else if (head == "comments") {
      need(2);
      // on_off gives true for "kept", hence the negation.
      a_.comments_erased = !on_off(t[1], line.number, "kept", "erased");
    } else if (head == "entries") {
      need(4);
      a_.actions_entry = t[1].text;
      a_.recovery_entry = t[2].text;
      a_.keyword_check = t[3].text;
    } else if (head == "keyword_table") {
      need(2);
      a_.keyword_table = t[1].text;
    } else if (head == "class") {
      read_class(line);
    } else if (head == "group") {
      read_group(line);
    } else if (head == "state") {
      read_state_header(line);
    } else if (head == "action") {
      read_action(line);
    } else if (head == "predicates") {
      need(2);
      new_name(action_names_, t[1].text, line.number);
      list_name_ = t[1].text;
      // The index the first predicate of the list will get. "do NAME" resolves to this record, so
      // a list is entered at its start, and finish walks on from here to find its end.
      list_first_ = static_cast<int>(a_.actions.size());
      list_lines_.push_back({list_name_, line.number, list_first_});
      action_index_[list_name_] = list_first_;
      section_ = Section::kPredicates;
    } else if (head == "recovery") {
      if (t.size() != 3 || t[1].text != "window")
        fail(file_, line.number, "recovery window N expected");
      a_.window = static_cast<int>(to_number(t[2], file_, line.number));
    } else if (head == "model") {
      read_model(line);
    } else if (head == "never_delete" || head == "never_insert") {
      std::vector<int> chars = read_chars(t, 1, line.number);
      // Sorting puts end_of_file, stored as -1, in front of the real codes; the loop below then
      // refuses it. Characters given twice are kept twice.
      std::sort(chars.begin(), chars.end());
      for (int c : chars)
        if (c < 0) fail(file_, line.number, "End Of File cannot be in a character set");
      (head == "never_delete" ? a_.never_delete : a_.never_insert) = chars;
    } else if (head == "message") {
      need(3);
      long n = to_number(t[1], file_, line.number);
      // The placeholder in slot 0 makes the size 1 before the first message, so that one must be
      // numbered 1.
      if (n != static_cast<long>(a_.global_messages.size()))
        fail(file_, line.number, "messages must be numbered 1, 2, ... in order");
      if (t[2].kind != TokenKind::kString) fail(file_, line.number, "message text expected");
      a_.global_messages.push_back(t[2].text);
    }
  }

  bool on_off(const Token& t, int line, const char* yes, const char* no) {
    if (t.text == yes) return true;
    if (t.text == no) return false;
    fail(file_, line, std::string("'") + yes + "' or '" + no + "' expected");
  }

  // Classes and groups, states, and actions each have names of their own.
  void new_name(std::set<std::string>& names, const std::string& name, int line) {
    // Rows start with a class name, and read_line takes a line starting with a statement word as a
    // new statement. A class called "state" could therefore never head a row.
    if (keywords().count(name)) fail(file_, line, "'" + name + "' is a reserved word");
    if (!names.insert(name).second) fail(file_, line, "'" + name + "' is defined twice");
  }

  // Characters: "text" (each byte), N, N..M, "a".."z", end_of_file.
  std::vector<int> read_chars(const std::vector<Token>& t, size_t from, int line) {
    std::vector<int> chars;
    // Yields the code of one end of a range or of a lone number. A digit means different things
    // with and without quotes: 5 is code 5, "5" is code 53.
    auto single = [&](const Token& tok) -> int {
      if (tok.kind == TokenKind::kString) {
        if (tok.text.size() != 1) fail(file_, line, "one character expected in a range");
        // Without the cast, a byte above 127 could come out negative and be mistaken for
        // end_of_file, which is -1.
        return static_cast<unsigned char>(tok.text[0]);
      }
      long n = to_number(tok, file_, line);
      if (n > 255) fail(file_, line, "character code above 255");
      return static_cast<int>(n);
    };
    for (size_t i = from; i < t.size(); ++i) {
      if (t[i].kind == TokenKind::kWord && t[i].text == "end_of_file") {
        // End Of File is kept as -1, outside the byte codes 0..255; callers that cannot take it
        // test for a negative value.
        chars.push_back(-1);
      } else if (i + 2 < t.size() && t[i + 1].kind == TokenKind::kDotDot) {
        // Ranges are tried before plain strings, otherwise "a".."c" would be read as the string
        // "a" followed by a stray range sign. Both ends are included, giving 97, 98, 99, and i
        // skips the two extra tokens.
        int lo = single(t[i]), hi = single(t[i + 2]);
        if (lo > hi) fail(file_, line, "empty range");
        for (int c = lo; c <= hi; ++c) chars.push_back(c);
        i += 2;
      } else if (t[i].kind == TokenKind::kString) {
        for (char c : t[i].text) chars.push_back(static_cast<unsigned char>(c));
      } else {
        chars.push_back(single(t[i]));
      }
    }
    return chars;
  }

  void read_class(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    if (t.size() < 3) fail(file_, line.number, "class N NAME characters... expected");
    long n = to_number(t[1], file_, line.number);
    if (n != static_cast<long>(a_.classes.size()))
      fail(file_, line.number, "classes must be numbered 1, 2, ... in order");
    new_name(class_names_, t[2].text, line.number);
    CharClass k;
    k.number = static_cast<int>(n);
    k.name = t[2].text;
    k.chars = read_chars(t, 3, line.number);
    // A class is entered as a list of one, so rows and groups can treat classes and groups alike
    // through class_ref.
    class_index_[k.name] = {k.number};
    a_.classes.push_back(std::move(k));
  }

  void read_group(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    if (t.size() < 4 || t[2].kind != TokenKind::kEquals)
      fail(file_, line.number, "group NAME = classes... expected");
    new_name(class_names_, t[1].text, line.number);
    std::vector<int> members;
    // Members are expanded at once into class numbers. A group may therefore contain earlier
    // groups, but not itself or anything defined later.
    for (size_t i = 3; i < t.size(); ++i)
      for (int k : class_ref(t[i], line.number)) members.push_back(k);
    class_index_[t[1].text] = members;
  }

  // The list returned is never empty, as a class maps to itself and a group needs at least one
  // member. read_row depends on this, because an empty class list stands for "others".
  const std::vector<int>& class_ref(const Token& t, int line) {
    auto it = class_index_.find(t.text);
    if (t.kind != TokenKind::kWord || it == class_index_.end())
      fail(file_, line, "unknown class or group '" + t.text + "'");
    return it->second;
  }

  void read_state_header(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    if (t.size() < 2 || t.size() > 3 || (t.size() == 3 && t[2].text != "lookahead"))
      fail(file_, line.number, "state NAME [lookahead] expected");
    new_name(state_names_, t[1].text, line.number);
    State s;
    s.number = static_cast<int>(a_.states.size());
    s.name = t[1].text;
    s.lookahead = t.size() == 3;
    state_index_[s.name] = s.number;
    state_lines_.push_back(line.number);
    a_.states.push_back(std::move(s));
    // Opens the row list of this state. rows_ and state_lines_ have no placeholder, so state s is
    // found at s - 1 in both.
    rows_.emplace_back();
    section_ = Section::kState;
  }

  struct RowLine {
    std::vector<int> classes;  // empty for "others"
    PendingCode code;
    int line;
  };

  void read_row(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    auto colon = std::find_if(t.begin(), t.end(),
                              [](const Token& x) { return x.kind == TokenKind::kColon; });
    // At least one token is needed on each side of the colon.
    if (colon == t.end() || colon == t.begin() || colon + 1 == t.end())
      fail(file_, line.number, "classes : code expected");
    RowLine row;
    row.line = line.number;
    bool others = false;
    for (auto it = t.begin(); it != colon; ++it) {
      if (it->text == "others") {
        others = true;
      } else {
        for (int k : class_ref(*it, line.number)) row.classes.push_back(k);
      }
    }
    if (others && !row.classes.empty()) fail(file_, line.number, "'others' stands alone");
    // The state being read is the last one added; its number is kept so that resolve can turn
    // "stay" into a transition to it.
    row.code = {std::vector<Token>(colon + 1, t.end()), line.number,
                static_cast<int>(a_.states.size()) - 1};
    rows_.back().push_back(std::move(row));
  }

  // "action NAME WHAT [PARAMETER] : code"
  void read_action(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    if (t.size() < 2) fail(file_, line.number, "action NAME ... expected");
    new_name(action_names_, t[1].text, line.number);
    action_index_[t[1].text] = static_cast<int>(a_.actions.size());
    // The first two tokens are the statement word and the name. If nothing follows them,
    // add_record gets an empty list and reports the missing colon.
    add_record(t[1].text, std::vector<Token>(t.begin() + 2, t.end()), line.number, false);
  }

  void read_predicate(const Line& line) { add_record(list_name_, line.tokens, line.number, true); }

  // Shared by single actions and the lines of a predicate list; the flag chooses the name table
  // and whether "user_not" is allowed. The code after the colon becomes the record's next, filled
  // in by finish.
  void add_record(const std::string& name, const std::vector<Token>& t, int line, bool predicate) {
    auto colon = std::find_if(t.begin(), t.end(),
                              [](const Token& x) { return x.kind == TokenKind::kColon; });
    if (colon == t.end() || colon == t.begin() || colon + 1 == t.end())
      fail(file_, line, "what : code expected");
    ActionRecord r;
    r.number = static_cast<int>(a_.actions.size());
    r.name = name;
    r.predicate_list = predicate;
    const std::string& what = t[0].text;
    for (auto it = t.begin(); it != colon; ++it) r.what += (it == t.begin() ? "" : " ") + it->text;
    // Counts the tokens between the first one and the colon: "set 2 : stay" has its colon at index
    // 2, which gives one operand.
    size_t operands = static_cast<size_t>(colon - t.begin()) - 1;
    if (what == "user" || what == "user_not") {
      if (what == "user_not" && !predicate) fail(file_, line, "'user_not' is a predicate");
      if (operands != 1) fail(file_, line, "'" + what + "' takes a number");
      r.system = false;
      r.action = to_number(t[1], file_, line);
      // "user 7" and "user_not 7" share action number 7; the parameter, 0 or 1, tells them apart.
      r.parameter = what == "user_not" ? 1 : 0;
    } else {
      const std::map<std::string, long>& table = predicate ? system_predicates() : system_actions();
      auto it = table.find(what);
      if (it == table.end())
        fail(file_, line,
             "unknown " + std::string(predicate ? "predicate" : "action") + " '" + what + "'");
      r.action = it->second;
      if (operands != (takes_parameter(what) ? 1u : 0u))
        fail(file_, line, "wrong number of operands for '" + what + "'");
      if (operands == 1) {
        if (what == "append") {
          std::vector<int> c = read_chars(std::vector<Token>(t.begin(), colon), 1, line);
          // The operand goes through read_chars, so a one-byte string or a code up to 255 will do.
          // A longer string yields several characters and end_of_file yields -1, and both are
          // refused.
          if (c.size() != 1 || c[0] < 0) fail(file_, line, "'append' takes one character");
          r.parameter = c[0];
        } else {
          r.parameter = to_number(t[1], file_, line);
          // The parameter of "include" is no counter number, so the range 1..counters does not
          // apply to it.
          bool counter = what != "include";
          if (counter && (r.parameter < 1 || r.parameter > a_.counters))
            fail(file_, line, "no counter " + std::to_string(r.parameter));
        }
      }
    }
    // Added in step with a_.actions, which keeps record r at r - 1 here. The own state is 0, so
    // "stay" after an action is refused.
    pending_next_.push_back({std::vector<Token>(colon + 1, t.end()), line, 0});
    a_.actions.push_back(std::move(r));
  }

  void read_model(const Line& line) {
    const std::vector<Token>& t = line.tokens;
    CorrectionModel m;
    if (t.size() < 2) fail(file_, line.number, "model KIND elements ... message ... expected");
    if (t[1].text == "delete")
      m.kind = CorrectionKind::kDelete;
    else if (t[1].text == "replace")
      m.kind = CorrectionKind::kReplace;
    else if (t[1].text == "insert")
      m.kind = CorrectionKind::kInsert;
    else
      fail(file_, line.number, "model kind delete, replace or insert expected");
    size_t i = 2;
    if (i >= t.size() || t[i].text != "elements") fail(file_, line.number, "'elements' expected");
    // X, the character the model chooses, is stored as -1: elements 1 X 2 become {1, -1, 2}.
    auto item = [&](const Token& x) {
      return x.text == "X" ? -1 : static_cast<int>(to_number(x, file_, line.number));
    };
    // Elements run up to the word "message"; whatever follows the quoted text is a parameter.
    for (++i; i < t.size() && t[i].text != "message"; ++i) m.elements.push_back(item(t[i]));
    if (i + 1 >= t.size() || t[i + 1].kind != TokenKind::kString)
      fail(file_, line.number, "'message' and its text expected");
    m.message = t[i + 1].text;
    for (i += 2; i < t.size(); ++i) m.parameters.push_back(item(t[i]));
    if (m.elements.empty() || m.elements.size() > 16 || m.parameters.size() > 3)
      fail(file_, line.number, "a model has 1 to 16 elements and at most 3 parameters");
    bool chooses = std::count(m.elements.begin(), m.elements.end(), -1) > 0;
    // The two sides must differ: a delete model may hold no X, while replace and insert need at
    // least one.
    if (chooses != (m.kind != CorrectionKind::kDelete))
      fail(file_, line.number, "replace and insert models choose a character X, delete does not");
    // The window may be declared after the models, so finish checks the element numbers and needs
    // this line for its message.
    model_lines_.push_back(line.number);
    a_.models.push_back(std::move(m));
  }

  int terminal_code(const Token& t, int line) {
    // "none" gives 0, the placeholder slot of the terminal list, so it cannot clash with a real
    // terminal code.
    if (t.kind == TokenKind::kWord && t.text == "none") return 0;
    if (t.kind != TokenKind::kString)
      fail(file_, line, "terminal name in quotes or 'none' expected");
    for (size_t c = 1; c < a_.terminals.size(); ++c)
      if (a_.terminals[c].name == t.text) return static_cast<int>(c);
    fail(file_, line, "unknown terminal \"" + t.text + "\"");
  }

  int index_of(const std::map<std::string, int>& table, const Token& t, int line,
               const char* what) {
    auto it = table.find(t.text);
    if (it == table.end()) fail(file_, line, std::string("unknown ") + what + " '" + t.text + "'");
    return it->second;
  }

  // Packs one code into 16 bits: the command in the high bits, then the keep and read bits, and
  // the index of a state, terminal or action in the low bits. Commands without a target leave the
  // index at 0. As a side effect it records which states and actions are named, so finish must
  // have resolved each code before it looks for unused ones.
  Code resolve(const PendingCode& p) {
    const std::vector<Token>& t = p.tokens;
    Code code;
    for (const Token& x : t)
      code.text += (code.text.empty() ? "" : " ") +
                   (x.kind == TokenKind::kString ? "\"" + x.text + "\"" : x.text);
    const std::string& cmd = t[0].text;
    size_t i = 1;
    uint16_t command = 0;
    int index = 0;
    if (cmd == "error") {
      command = kError;
    } else if (cmd == "stay") {
      if (p.own_state == 0) fail(file_, p.line, "'stay' is only allowed in a state row");
      command = kStay;
      // "stay" does not mark the state as used, so looping on itself this way does not count as
      // being entered.
      index = p.own_state;
    } else if (cmd == "go" || cmd == "lookahead" || cmd == "lookahead_next") {
      if (t.size() < 2) fail(file_, p.line, "state expected");
      command = cmd == "go" ? kGo : cmd == "lookahead" ? kLookAhead : kLookAheadNext;
      index = index_of(state_index_, t[1], p.line, "state");
      used_states_.insert(index);
      // From here on i points at the first token after the target, where only "keep" and "read"
      // may follow.
      i = 2;
    } else if (cmd == "end" || cmd == "keyword_end" || cmd == "end_action" ||
               cmd == "keyword_end_action") {
      if (t.size() < 2) fail(file_, p.line, "terminal expected");
      command = cmd == "end"           ? kEnd
                : cmd == "keyword_end" ? kKeywordEnd
                : cmd == "end_action"  ? kEndAction
                                       : kKeywordEndAction;
      index = terminal_code(t[1], p.line);
      i = 2;
    } else if (cmd == "do") {
      if (t.size() < 2) fail(file_, p.line, "action expected");
      command = kAction;
      index = index_of(action_index_, t[1], p.line, "action");
      used_actions_.insert(index);
      i = 2;
    } else if (cmd == "stop") {
      command = kStop;
      // The state after "stop" is optional. A "keep" or "read" in this place is taken as a flag,
      // not as a state name.
      if (t.size() >= 2 && t[1].text != "keep" && t[1].text != "read") {
        index = index_of(state_index_, t[1], p.line, "state");
        used_states_.insert(index);
        i = 2;
      }
    } else {
      fail(file_, p.line, "unknown command '" + cmd + "'");
    }
    uint16_t bits = 0;
    // The flags may come in either order, and giving one twice changes nothing.
    for (; i < t.size(); ++i) {
      if (t[i].text == "keep")
        bits |= kKeep;
      else if (t[i].text == "read")
        bits |= kRead;
      else
        fail(file_, p.line, "'keep' or 'read' expected, found '" + t[i].text + "'");
    }
    if (bits != 0 && (command == kError || command == kLookAhead || command == kLookAheadNext))
      fail(file_, p.line, "'" + cmd + "' neither keeps nor reads");
    // The scanner reads on stay whatever the bit says; the recovery's test
    // follows the bit, so the two agree only when it is set.
    if (command == kStay) bits |= kRead;
    // A larger index would spill into the flag and command bits and silently change the code's
    // meaning.
    if (index > kIndexMask) fail(file_, p.line, "index above " + std::to_string(kIndexMask));
    code.value = static_cast<uint16_t>(command << kCommandShift | bits | index);
    return code;
  }

  // The order of steps counts: the class table and class count come before the rows, rows and
  // action records are resolved before the search for unused names, and list ends are checked once
  // all records exist.
  void finish() {
    if (a_.block.empty()) fail(file_, 1, "'block' missing");
    if (a_.actions_entry.empty()) fail(file_, 1, "'entries' missing");
    if (a_.keyword_table.empty()) fail(file_, 1, "'keyword_table' missing");
    if (a_.counters < 1) fail(file_, 1, "'counters' missing");
    // The highest class number, since slot 0 is a placeholder.
    int classes = static_cast<int>(a_.classes.size()) - 1;
    if (classes < 2) fail(file_, 1, "classes 1 (no character) and 2 (End Of File) are needed");
    // Class table: every code 0..255 and End Of File in exactly one class.
    std::fill(std::begin(a_.class_of), std::end(a_.class_of), 0);
    for (const CharClass& k : a_.classes) {
      for (int c : k.chars) {
        // The offset makes room for negative codes: -128 lands in slot 0, End Of File (-1) in 127
        // and "A" (65) in 193. Zero means no class yet, so a character listed twice is caught even
        // when both times are in the same class.
        int& slot = a_.class_of[c + 128];
        if (slot != 0)
          fail(file_, 1,
               "character " + std::to_string(c) + " is in classes " + std::to_string(slot) +
                   " and " + std::to_string(k.number));
        slot = k.number;
      }
    }
    if (!a_.classes[1].chars.empty()) fail(file_, 1, "class 1 holds no character");
    // Together with the duplicate check above, this keeps end_of_file out of the other classes.
    if (a_.classes[2].chars != std::vector<int>{-1}) fail(file_, 1, "class 2 is end_of_file alone");
    // Gaps are looked for before the negative codes are copied from 128..254. The copy stops at
    // -2, because -1 is already End Of File.
    for (int c = 0; c <= 255; ++c)
      if (a_.class_of[c + 128] == 0)
        fail(file_, 1, "character " + std::to_string(c) + " has no class");
    // A byte pushed back into the source comes back sign-extended.
    for (int c = -128; c <= -2; ++c) a_.class_of[c + 128] = a_.class_of[c + 256 + 128];

    if (a_.states.size() < 2) fail(file_, 1, "no state");
    for (size_t s = 1; s < a_.states.size(); ++s) {
      State& st = a_.states[s];
      st.row.assign(static_cast<size_t>(classes) + 1, Code{});
      // No character belongs to class 1, so its cell is free to hold the look-ahead flag, 0 or 1,
      // instead of a packed code.
      st.row[1] = {static_cast<uint16_t>(st.lookahead ? 1 : 0),
                   st.lookahead ? "look-ahead state" : "-"};
      std::vector<bool> set(static_cast<size_t>(classes) + 1, false);
      const RowLine* others = nullptr;
      for (const RowLine& r : rows_[s - 1]) {
        // The "others" row is only remembered here and applied after the loop, so it may stand
        // anywhere in the state.
        if (r.classes.empty()) {
          if (others) fail(file_, r.line, "'others' given twice");
          others = &r;
          continue;
        }
        Code code = resolve(r.code);
        for (int k : r.classes) {
          // A code here would overwrite the look-ahead flag. A group that includes class 1 is
          // refused for the same reason.
          if (k == 1) fail(file_, r.line, "class 1 has no transition");
          if (set[static_cast<size_t>(k)])
            fail(file_, r.line,
                 "class " + a_.classes[static_cast<size_t>(k)].name + " given twice");
          set[static_cast<size_t>(k)] = true;
          st.row[static_cast<size_t>(k)] = code;
        }
      }
      // Resolved even when the other rows leave no class over, so its target is checked and marked
      // as used either way.
      Code rest = others ? resolve(others->code) : Code{};
      for (int k = 2; k <= classes; ++k) {
        if (set[static_cast<size_t>(k)]) continue;
        // Without an "others" row a state must name each class from 2 up, itself or through a
        // group.
        if (!others)
          fail(file_, state_lines_[s - 1],
               "state " + st.name + " has no code for class " +
                   a_.classes[static_cast<size_t>(k)].name);
        st.row[static_cast<size_t>(k)] = rest;
      }
    }
    for (size_t r = 1; r < a_.actions.size(); ++r)
      a_.actions[r].next = resolve(pending_next_[r - 1]);
    // Predicate lists: the always-true predicate closes each list, and only it.
    for (const ListLine& l : list_lines_) {
      // A list is the run of records that carry its name. Names are unique among actions and
      // lists, so the run stops at whatever is defined next.
      int end = l.first;
      while (end < static_cast<int>(a_.actions.size()) &&
             a_.actions[static_cast<size_t>(end)].predicate_list &&
             a_.actions[static_cast<size_t>(end)].name == l.name)
        ++end;
      if (end == l.first) fail(file_, l.line, "predicate list " + l.name + " is empty");
      for (int r = l.first; r < end; ++r) {
        const ActionRecord& rec = a_.actions[static_cast<size_t>(r)];
        // The system test is needed because "user 0" also has action 0 without being the
        // always-true predicate.
        bool always = rec.system && rec.action == 0;
        // In a list of three records, the first two must not be "always" and the third must be.
        if (always != (r == end - 1))
          fail(file_, l.line,
               "predicate list " + l.name + " must end with 'always', and only there");
      }
    }
    // State 1 counts as entered even if no code leads to it.
    used_states_.insert(1);
    for (size_t s = 1; s < a_.states.size(); ++s)
      if (!used_states_.count(static_cast<int>(s)))
        fail(file_, state_lines_[s - 1], "state " + a_.states[s].name + " is never entered");
    for (const auto& [name, index] : action_index_)
      if (!used_actions_.count(index)) fail(file_, 1, "action " + name + " is never used");
    // Recovery tables.
    if (a_.models.empty()) fail(file_, 1, "no correction model");
    for (size_t m = 0; m < a_.models.size(); ++m) {
      const CorrectionModel& model = a_.models[m];
      // An X is -1 and passes this test whatever the window.
      for (int e : model.elements)
        if (e > a_.window) fail(file_, model_lines_[m], "element beyond the window");
      for (int p : model.parameters)
        if (p > a_.window) fail(file_, model_lines_[m], "parameter beyond the window");
    }
    if (a_.global_messages.size() < 6) fail(file_, 1, "the scanner needs global messages 1 to 5");
  }

  // A predicate list as declared: the line serves error messages, and first is the index its first
  // record gets, if it has any.
  struct ListLine {
    std::string name;
    int line;
    int first;
  };

  std::string file_;
  Automaton a_;
  Section section_ = Section::kTop;
  std::set<std::string> class_names_, state_names_, action_names_;
  // Class numbers behind each name: one for a class, the fully expanded members for a group.
  std::map<std::string, std::vector<int>> class_index_;
  std::map<std::string, int> state_index_;
  std::map<std::string, int> action_index_;
  std::vector<int> state_lines_;
  std::vector<std::vector<RowLine>> rows_;
  std::vector<PendingCode> pending_next_;  // index = action record - 1
  std::vector<ListLine> list_lines_;
  // Index = position in a_.models, which has no placeholder slot.
  std::vector<int> model_lines_;
  // The name given to the records read while section_ is kPredicates; it means nothing in the
  // other sections.
  std::string list_name_;
  int list_first_ = 0;
  // Filled by resolve and read at the end of finish.
  std::set<int> used_states_, used_actions_;
};

}  // namespace

// Reads one terminal per line and returns them with index equal to code, slot 0 being an empty
// placeholder. The list must end with the single terminal of kind "eof".
std::vector<Terminal> read_terminals(const std::string& text, const std::string& file) {
  std::vector<Terminal> terminals(1);
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    if (gen_support::is_blank_or_comment(raw)) continue;
    Terminal t =
        gen_support::read_terminal_line(raw, file, number, "printed name in quotes expected");
    // The size is the next free code, so a gap, a repeat or a swapped pair is reported at the
    // first line that is out of step.
    if (t.code != static_cast<int>(terminals.size()))
      fail(file, number, "terminal codes must run 1, 2, ... in order");
    if (t.kind != "keyword" && t.kind != "symbol" && t.kind != "generic" && t.kind != "eof")
      fail(file, number, "kind keyword, symbol, generic or eof expected");
    // Names must be unique because Reader::terminal_code finds a terminal by its printed name and
    // takes the first match. The test for code 0 leaves the placeholder out of the comparison.
    for (const Terminal& other : terminals)
      if (other.code != 0 && other.name == t.name) fail(file, number, "printed name given twice");
    terminals.push_back(std::move(t));
  }
  // These two checks need the whole list, so they report the last line read. The size is tested
  // first because a list with only the placeholder has no last terminal.
  if (terminals.size() < 2 || terminals.back().kind != "eof")
    fail(file, number, "the last terminal is the end of file");
  for (size_t c = 1; c + 1 < terminals.size(); ++c)
    if (terminals[c].kind == "eof") fail(file, number, "only the last terminal is the end of file");
  return terminals;
}

// The terminals must keep the layout of read_terminals, with the placeholder in slot 0, as codes
// refer to them by index.
Automaton read_automaton(const std::string& text, const std::string& file,
                         std::vector<Terminal> terminals) {
  return Reader(file, std::move(terminals)).read(text);
}

}  // namespace scangen
