// The Plom well-formedness check: a tokenizer (comments and pragma lines
// dropped) and one pass over the tokens with a stack of open blocks, the gate
// scopes of processes and hides, and the declared names of the module.
#include "tests/plom_check.h"

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace plom_check {
namespace {

// Looks for structural mistakes in a Plom text without building a syntax tree. The text is cut
// into a flat token list with line numbers, and the checker walks it once, keeping a stack of open
// blocks and another of open brackets. Gates are looked up at the point of use, because their
// scope ends with the block that declares them. Channels, processes and functions may be declared
// after their use, so their uses are collected and resolved when the walk is over. Each finding
// becomes a "line N: ..." string, and an empty result means that nothing was found.
enum class kind { identifier, number, text, punct };

// The text of a literal keeps its quotes, so the literal "(" never compares equal to the bracket
// token.
struct token {
  kind what;
  std::string text;
  int line;
};

// The cast matters for bytes above 127: where char is signed they are negative, and passing a
// negative value to the cctype functions is undefined.
bool is_word_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_word(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// The tokens of the module; block comments, line comments and pragma lines
/// ("!" and a word first on a line) are dropped.
std::vector<token> tokenize(const std::string& s, std::vector<std::string>& problems) {
  // Each of these has two characters, and they are tried before the single one is accepted.
  // Reading "[]" as one token also keeps it away from the bracket stack, so a choice separator
  // never counts as an opened bracket.
  static const char* const kLong[] = {":=", "==", "!=", "<=", ">=", "->",
                                      "=>", "..", "||", "[]", "!?"};
  std::vector<token> out;
  int line = 1;
  bool line_start = true;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      line_start = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (s.compare(i, 2, "(*") == 0) {
      const size_t end = s.find("*)", i + 2);
      if (end == std::string::npos) {
        problems.push_back("line " + std::to_string(line) + ": unterminated comment");
        break;
      }
      // Lines inside the comment are counted here, since the jump past its end skips the newline
      // branch above.
      for (size_t k = i; k < end; ++k) line += s[k] == '\n';
      i = end + 2;
      continue;
    }
    if (s.compare(i, 2, "--") == 0 ||
        (line_start && c == '!' && i + 1 < s.size() && is_word_start(s[i + 1]))) {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    line_start = false;
    if (c == '"' || c == '\'') {
      // A backslash steps over the character after it, so in "a\"b" the inner quote does not end
      // the literal.
      size_t k = i + 1;
      while (k < s.size() && s[k] != c && s[k] != '\n') k += s[k] == '\\' ? 2 : 1;
      if (k >= s.size() || s[k] != c) {
        problems.push_back("line " + std::to_string(line) + ": unterminated literal");
        // A backslash as the last character carries k one past the size of the text; the clamp
        // brings it back to a valid index for the substr below.
        k = std::min(k, s.size() - 1);
      }
      out.push_back({kind::text, s.substr(i, k + 1 - i), line});
      i = k + 1;
      continue;
    }
    // Digits and letters run on together, so 0x1F is one number token, while 1..5 gives three
    // tokens because a dot is no word character.
    if (is_word_start(c) || std::isdigit(static_cast<unsigned char>(c))) {
      size_t k = i;
      while (k < s.size() && is_word(s[k])) ++k;
      out.push_back({is_word_start(c) ? kind::identifier : kind::number, s.substr(i, k - i), line});
      i = k;
      continue;
    }
    std::string punct(1, c);
    for (const char* p : kLong) {
      if (s.compare(i, 2, p) == 0) punct = p;
    }
    out.push_back({kind::punct, punct, line});
    i += punct.size();
  }
  return out;
}

// A word in this set is never taken for a name by is_identifier, so it cannot be declared and does
// not start a statement.
const std::set<std::string>& keywords() {
  static const std::set<std::string> words = {
      "module", "is",   "end",   "process", "function", "type",  "channel", "var",  "in",
      "out",    "loop", "while", "for",     "by",       "if",    "only",    "then", "elsif",
      "else",   "case", "of",    "select",  "par",      "hide",  "null",    "stop", "eval",
      "use",    "any",  "where", "with",    "return",   "array", "range",   "or",   "and",
      "not",    "div",  "mod",   "implies", "equ",      "xor",   "abs",     "true", "false"};
  return words;
}

bool is_keyword(const std::string& word) {
  return keywords().count(word) == 1;
}

/// Block keywords and whether their block needs one top-level "in".
const std::map<std::string, bool>& blocks() {
  // The keys also decide which words open a frame at all. "par" is marked false because its "in"
  // is optional: it appears only after a synchronisation set.
  static const std::map<std::string, bool> kinds = {
      {"module", false},  {"process", false}, {"function", false}, {"type", false},
      {"channel", false}, {"var", true},      {"hide", true},      {"case", true},
      {"loop", false},    {"if", false},      {"select", false},   {"par", false}};
  return kinds;
}

/// Tokens after which a statement (or a behaviour) begins.
bool starts_statement_after(const token& previous) {
  // A name after one of these may be an assignment target, a call or a gate offer; statement_start
  // tells them apart by the token that follows.
  static const std::set<std::string> before = {";",  "loop", "then", "else",   "in", "[]",
                                               "||", "->",   "is",   "select", "par"};
  return before.count(previous.text) == 1;
}

// One open block on the stack. Gates live in the frame that declares them, so popping the frame
// ends their scope.
struct frame {
  std::string kind;
  int line = 0;
  bool had_in = false;
  std::set<std::string> gates;               ///< process headers and hides
  std::map<std::string, std::string> types;  ///< declared variables (process only)
  std::string name;                          ///< processes
};

// A name to be looked up after the pass, with the line to report if it is missing.
struct use {
  std::string name;
  int line;
};

// Holds the state of one check. The stacks and lists are not cleared between runs, so each text
// needs a checker of its own.
class checker {
 public:
  explicit checker(const std::string& text) : text_(text) {}

  // The order of the steps matters: the pass must have seen every declaration before the collected
  // uses are resolved. Findings therefore come grouped by step and not sorted by line.
  std::vector<std::string> run() {
    tokens_ = tokenize(text_, problems_);
    check_header();
    // A step may move pos_ forward itself when it has consumed the following token too.
    for (pos_ = 0; pos_ < tokens_.size(); ++pos_) step();
    for (const frame& f : stack_) report(f.line, "\"" + f.kind + "\" is never closed");
    for (const char open : brackets_) report(last_line(), std::string("unclosed \"") + open + "\"");
    check_declared("channel", channel_uses_, channels_);
    check_declared("process", process_uses_, processes_);
    check_declared("function", function_uses_, functions_);
    // A bare name followed by values is accepted if it was a gate in scope where it stood, or if a
    // process of that name is declared anywhere in the module.
    for (const offer_or_call& o : offers_or_calls_) {
      if (!o.in_scope && processes_.count(o.name) == 0) {
        report(o.line, "gate " + o.name + " is not declared");
      }
    }
    check_releases();
    return problems_;
  }

 private:
  void report(int line, const std::string& what) {
    problems_.push_back("line " + std::to_string(line) + ": " + what);
  }

  int last_line() const { return tokens_.empty() ? 1 : tokens_.back().line; }

  // Returns null past the end, so look-ahead needs no bounds checks at its callers. The pointers
  // stay valid because tokens_ does not change once the pass has begun.
  const token* at(size_t i) const { return i < tokens_.size() ? &tokens_[i] : nullptr; }

  bool is(size_t i, const std::string& text) const {
    const token* t = at(i);
    return t != nullptr && t->text == text;
  }

  bool is_identifier(size_t i) const {
    const token* t = at(i);
    return t != nullptr && t->what == kind::identifier && !is_keyword(t->text);
  }

  void check_header() {
    // rfind with position 0 tests for a prefix. The raw text is used because the tokenizer drops
    // comments.
    if (text_.rfind("(* generated by ", 0) != 0) report(1, "no generated-by header");
    if (tokens_.empty() || tokens_.front().text != "module") report(1, "no module header");
    const size_t n = tokens_.size();
    // Comments after the closing words do no harm here, as they are no longer among the tokens.
    if (n < 2 || tokens_[n - 2].text != "end" || tokens_[n - 1].text != "module") {
      report(last_line(), "the module does not end with \"end module\"");
    }
    if (text_.empty() || text_.back() != '\n') report(last_line(), "no final new line");
  }

  frame* top() { return stack_.empty() ? nullptr : &stack_.back(); }

  // The innermost process frame, or null outside a process. The pointer goes into stack_, so it
  // must not be kept across a push or a pop.
  frame* enclosing_process() {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
      if (it->kind == "process") return &*it;
    }
    return nullptr;
  }

  bool gate_in_scope(const std::string& gate) const {
    for (const frame& f : stack_) {
      if (f.gates.count(gate) == 1) return true;
    }
    return false;
  }

  void use_gate(const token& t) {
    if (!gate_in_scope(t.text)) report(t.line, "gate " + t.text + " is not declared");
  }

  /// "G : C, H : D" (or "G, H") from token `i` up to the token `stop`, declared in `into`.
  void read_gate_declarations(size_t i, const std::string& stop, std::set<std::string>& into) {
    while (at(i) != nullptr && !is(i, stop)) {
      if (is_identifier(i) && is(i + 1, ":") && at(i + 2) != nullptr) {
        into.insert(tokens_[i].text);
        const std::string& channel = tokens_[i + 2].text;
        // "any" is a keyword standing for no particular channel, so there is no declaration to
        // look for.
        if (channel != "any") channel_uses_.push_back({channel, tokens_[i + 2].line});
        i += 3;
      } else if (is_identifier(i) && (is(i + 1, ",") || is(i + 1, stop))) {
        into.insert(tokens_[i].text);  // a gate without its channel
        ++i;
      } else if (is(i, ",")) {
        ++i;
      } else {
        // Reports and still advances, so the loop ends on malformed input too.
        report(tokens_[i].line, "unexpected \"" + tokens_[i].text + "\" in a gate declaration");
        ++i;
      }
    }
  }

  /// "x : T" pairs of a var declaration, up to its "in".
  void read_variable_declarations(frame* process) {
    if (process == nullptr) return;
    // Only a name directly before a colon is recorded: in "x, y : T" just y gets a type. The
    // others count as unknown, which the release check accepts as matching.
    for (size_t i = pos_ + 1; at(i) != nullptr && !is(i, "in"); ++i) {
      if (is_identifier(i) && is(i + 1, ":") && at(i + 2) != nullptr) {
        process->types[tokens_[i].text] = tokens_[i + 2].text;
      }
    }
  }

  /// The comma-separated single-token arguments of the parenthesis at `open`.
  std::vector<std::string> offer_values(size_t open) const {
    std::vector<std::string> values;
    std::string current;
    int depth = 0;
    // Depth 1 is the argument level; commas deeper down stay part of their argument. Tokens are
    // joined by single spaces, so (x, ? any Nat) gives "x" and "? any Nat", the spelling
    // statement_start relies on. Empty parentheses give no values.
    for (size_t i = open; at(i) != nullptr; ++i) {
      const std::string& t = tokens_[i].text;
      if (t == "(") {
        if (depth++ == 0) continue;
      } else if (t == ")") {
        if (--depth == 0) {
          if (!current.empty()) values.push_back(current);
          break;
        }
      } else if (t == "," && depth == 1) {
        values.push_back(current);
        current.clear();
        continue;
      }
      current += current.empty() ? t : " " + t;
    }
    return values;
  }

  void open_block(const token& t) {
    frame f;
    f.kind = t.text;
    f.line = t.line;
    if (t.text == "process" || t.text == "function" || t.text == "channel" || t.text == "type") {
      // A misplaced definition is reported but still opened, so that its own "end" finds a
      // matching frame.
      const frame* outer = top();
      if (outer == nullptr || outer->kind != "module") {
        report(t.line, "\"" + t.text + "\" inside another definition");
      }
      if (!is_identifier(pos_ + 1)) {
        report(t.line, "\"" + t.text + "\" without a name");
      } else {
        const std::string& name = tokens_[pos_ + 1].text;
        if (t.text == "process") processes_.insert(name);
        if (t.text == "function") functions_.insert(name);
        if (t.text == "channel") channels_.insert(name);
        if (t.text == "type") types_.insert(name);
        f.name = name;
      }
      // An empty "[]" header is a single token, so it does not match here and declares no gates.
      if (t.text == "process" && is(pos_ + 2, "[")) read_gate_declarations(pos_ + 3, "]", f.gates);
      if (t.text == "type" && f.name == kLockType) read_lock_values();
    } else if (t.text == "hide") {
      read_gate_declarations(pos_ + 1, "in", f.gates);
    } else if (t.text == "var") {
      read_variable_declarations(enclosing_process());
    } else if (t.text == "par") {
      // A synchronisation set: names, commas, then "in".
      size_t i = pos_ + 1;
      // Names count as a synchronisation set only if the run of commas reaches "in". For "par G, H
      // in", i stops on H and the inner loop visits G and H, stepping over the comma. Otherwise
      // the names belong to the first branch and are left to the main pass.
      while (is_identifier(i) && (is(i + 1, ",") || is(i + 1, "in"))) {
        if (is(i + 1, "in")) {
          for (size_t k = pos_ + 1; k <= i; k += 2) use_gate(tokens_[k]);
          break;
        }
        i += 2;
      }
    }
    stack_.push_back(f);
  }

  void read_lock_values() {
    // Starts three tokens on, past "type", the name and "is". Since the values are gathered as the
    // walk goes by, type_of knows them only in processes written after this type.
    for (size_t i = pos_ + 3; at(i) != nullptr && !is(i, "with"); ++i) {
      if (tokens_[i].what == kind::identifier) lock_values_.insert(tokens_[i].text);
    }
  }

  void close_block(const token& t) {
    const token* what = at(pos_ + 1);
    if (what == nullptr) {
      report(t.line, "\"end\" at the end of the text");
      return;
    }
    frame* f = top();
    if (f == nullptr || f->kind != what->text) {
      // On a mismatch the frame stays on the stack, so the block left open is also reported as
      // never closed at the end of the run.
      report(t.line, "\"end " + what->text + "\" closes " +
                         (f == nullptr ? std::string("nothing") : "\"" + f->kind + "\""));
    } else {
      // The lookup cannot throw, because step opens frames only for words that are keys of
      // blocks().
      if (blocks().at(f->kind) && !f->had_in) report(t.line, "\"" + f->kind + "\" without \"in\"");
      stack_.pop_back();
    }
    // Skips the block word after "end"; otherwise "end process" would open a new process.
    ++pos_;
  }

  void statement_start(const token& t) {
    frame* process = enclosing_process();
    if (process == nullptr) return;
    const size_t next = pos_ + 1;
    // These mark an assignment, a label or declaration, a qualified name or a list of names, none
    // of which is a call or an offer.
    if (is(next, ":=") || is(next, ":") || is(next, ".") || is(next, ",")) return;
    if (is(next, "[]")) {
      process_uses_.push_back({t.text, t.line});
      return;
    }
    if (is(next, "[")) {
      size_t close = next;
      int depth = 0;
      // Finds the bracket that matches the first one, so nested indexes are stepped over. If there
      // is none, close ends at the token count and the loop below stays in range.
      for (; at(close) != nullptr; ++close) {
        if (is(close, "[")) ++depth;
        if (is(close, "]") && --depth == 0) break;
      }
      if (is(close + 1, ":=")) return;  // element assignment
      process_uses_.push_back({t.text, t.line});
      for (size_t k = next + 1; k < close; ++k) {
        if (tokens_[k].what == kind::identifier) use_gate(tokens_[k]);
      }
      return;
    }
    // A name followed by its values is a gate offer, or a process called
    // without gates; which one is known once every process is declared.
    offers_or_calls_.push_back({t.text, t.line, gate_in_scope(t.text)});
    if (t.text == kReleaseGate && is(next, "(")) {
      release r{t.line, process->name, {}};
      for (const std::string& value : offer_values(next)) r.types.push_back(value);
      if (process->name == kLockProcess) {
        // A branch of the lock process receives, so its types are written in the offer itself: "?
        // any Nat" loses its first six characters and leaves "Nat". Offers of other processes send
        // values, whose types have to be looked up.
        for (std::string& type : r.types) {
          if (type.rfind("? any ", 0) == 0) type = type.substr(6);
        }
        branches_.push_back(r);
      } else {
        for (std::string& value : r.types) value = type_of(*process, value);
        offers_.push_back(r);
      }
    }
  }

  // An empty result means the type is unknown. That covers process parameters and compound
  // expressions, as only var declarations, string literals and lock values are resolved.
  std::string type_of(const frame& process, const std::string& value) const {
    if (!value.empty() && value[0] == '"') return "String";
    if (lock_values_.count(value) == 1) return kLockType;
    auto found = process.types.find(value);
    return found == process.types.end() ? "" : found->second;
  }

  void step() {
    const token& t = tokens_[pos_];
    if (t.what == kind::punct) {
      punctuation(t);
      return;
    }
    if (t.text == "end") {
      close_block(t);
      return;
    }
    // Inside brackets "in" is a parameter mode, so only one at the outer level belongs to the
    // enclosing block.
    if (t.text == "in" && brackets_.empty()) {
      frame* f = top();
      if (f == nullptr ||
          (f->kind != "var" && f->kind != "hide" && f->kind != "case" && f->kind != "par")) {
        report(t.line, "\"in\" outside var, hide, case and par");
      } else if (f->had_in) {
        report(t.line, "a second \"in\" in \"" + f->kind + "\"");
      } else {
        f->had_in = true;
      }
      return;
    }
    if (t.text == "eval" && is_identifier(pos_ + 1)) {
      // The function name is recorded with its use and skipped; its argument list is then walked
      // as usual, which keeps the brackets balanced.
      function_uses_.push_back({tokens_[pos_ + 1].text, t.line});
      ++pos_;
      return;
    }
    // "in var" and "out var" inside a parameter list are parameter modes, not blocks.
    if (t.text == "var" && !brackets_.empty()) return;
    if (blocks().count(t.text) == 1) {
      open_block(t);
      return;
    }
    // Names inside brackets are arguments or declarations, so statements are looked for only while
    // no bracket is open.
    if (is_identifier(pos_) && pos_ > 0 && brackets_.empty() &&
        starts_statement_after(tokens_[pos_ - 1])) {
      statement_start(t);
    }
  }

  void punctuation(const token& t) {
    if (t.text == "(" || t.text == "[") brackets_.push_back(t.text[0]);
    if (t.text == ")" || t.text == "]") {
      const char open = t.text == ")" ? '(' : '[';
      if (brackets_.empty() || brackets_.back() != open) {
        // Nothing is popped on a mismatch, so the opening bracket is reported again at the end as
        // unclosed.
        report(t.line, "unbalanced \"" + t.text + "\"");
      } else {
        brackets_.pop_back();
      }
    }
    if (t.text == ";") {
      // The semicolon separates statements and does not end them, so one directly before a closing
      // or branching token has no statement after it.
      static const std::set<std::string> never_after = {"end",   "[]", "||",   "else",
                                                        "elsif", "in", "then", ")"};
      const token* next = at(pos_ + 1);
      if (next != nullptr && never_after.count(next->text) == 1) {
        report(t.line, "\";\" before \"" + next->text + "\"");
      }
    }
  }

  void check_declared(const std::string& what, const std::vector<use>& uses,
                      const std::set<std::string>& declared) {
    // Accepted without a declaration for all three sorts of names.
    static const std::set<std::string> predefined = {"None"};
    for (const use& u : uses) {
      if (declared.count(u.name) == 0 && predefined.count(u.name) == 0) {
        report(u.line, what + " " + u.name + " is not declared");
      }
    }
  }

  /// In merged mode (the lock process releases on "Finish : any"), every
  /// release offer of another process matches a branch of the lock process in
  /// arity and in the types that are known.
  void check_releases() {
    // Without a recorded branch, or if the first one carries no values, there is nothing to
    // compare and offers pass unchecked.
    if (branches_.empty() || branches_.front().types.empty()) return;
    for (const release& offer : offers_) {
      bool matched = false;
      for (const release& branch : branches_) {
        if (branch.types.size() != offer.types.size()) continue;
        bool same = true;
        for (size_t i = 0; i < offer.types.size(); ++i) {
          // Unknown types match anything. An offer of ("", BLOCK) fits a branch (Nat, BLOCK), but
          // not (BLOCK), whose length differs, nor (Nat, Nat), where the known type disagrees.
          if (!offer.types[i].empty() && offer.types[i] != branch.types[i]) same = false;
        }
        matched = matched || same;
      }
      if (!matched)
        report(offer.line,
               "release offer of " + offer.process + " matches no branch of the lock process");
    }
  }

  // A name followed by its values, kept with the scope it had at that point.
  struct offer_or_call {
    std::string name;
    int line;
    bool in_scope;
  };

  // Used on both sides of the comparison: for a branch of the lock process and for an offer made
  // to it. An empty type stands for an unknown one.
  struct release {
    int line;
    std::string process;
    std::vector<std::string> types;
  };

  static constexpr const char* kLockType = "BLOCK";
  static constexpr const char* kLockProcess = "Mutex";
  static constexpr const char* kReleaseGate = "Finish";

  // A reference, not a copy, so the text must outlive the checker.
  const std::string& text_;
  std::vector<token> tokens_;
  size_t pos_ = 0;
  std::vector<frame> stack_;
  std::vector<char> brackets_;
  std::set<std::string> channels_, processes_, functions_, types_, lock_values_;
  std::vector<use> channel_uses_, process_uses_, function_uses_;
  std::vector<release> branches_, offers_;
  std::vector<offer_or_call> offers_or_calls_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> check(const std::string& text) {
  // The checker is a temporary that lives only for this expression, well within the lifetime of
  // text; the result is returned by value.
  return checker(text).run();
}

}  // namespace plom_check
