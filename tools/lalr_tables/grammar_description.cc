// Reading the grammar description: terminals, rules, entries and recovery
// tables, with the checks that keep a faulty description out of the build.
#include "tools/lalr_tables/grammar_description.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "tools/support/text_file.h"

namespace lalr {

namespace {

using gen_support::fail;
using gen_support::is_blank_or_comment;

// Turns the text of a terminal list and a grammar description into a checked Grammar, or throws
// DescriptionError at the first fault. Lines are split into words that remember whether they were
// quoted, since quotes tell terminals from nonterminals and texts from keywords. parse_grammar
// reads the terminals first, sorts the description lines by section, and only then interprets
// them, because symbol codes depend on the number of terminals and a rule may use a nonterminal
// defined further down. Checks that need the whole grammar or all recovery lines come after the
// reading.
struct Word {
  std::string text;
  bool quoted = false;
};

// Turns the helper's false result into an exception, so callers need no check of their own.
std::string read_file(const std::string& path) {
  std::string text;
  if (!gen_support::read_file(path, text)) throw DescriptionError(path + ": cannot be read");
  return text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    // getline removes only the line feed; a carriage return left from a CRLF ending would
    // otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

/// Splits a description line into words: plain words, and texts in double
/// quotes with the escapes \" \\ \n \t undone.
std::vector<Word> split_words(const std::string& line, const std::string& file, int number) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    Word word;
    if (c == '"') {
      word.quoted = true;
      // read_quoted also moves i past the quoted text, which is what lets the loop go on.
      word.text =
          gen_support::read_quoted(line, i, file, number, "text without its closing double quote");
    } else {
      // A double quote ends a plain word too, so x"y" gives the plain word x and then the quoted
      // word y.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') {
        word.text += line[i++];
      }
    }
    words.push_back(word);
  }
  return words;
}

// Accepts a plain word only if all of it is a number from -32768 to 32767. For "12x", stol uses 2
// of 3 characters and the word is refused. When stol throws, for want of digits or on overflow,
// used becomes 0, which cannot equal the length of a word that is not empty.
int to_int(const Word& word, const std::string& file, int line) {
  if (word.quoted || word.text.empty()) fail(file, line, "number expected");
  size_t used = 0;
  long value = 0;
  try {
    value = std::stol(word.text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.text.size() || value < -32768 || value > 32767) {
    fail(file, line, "\"" + word.text + "\" is not a number");
  }
  return static_cast<int>(value);
}

/// Splits the words of a line into the fields between bars.
std::vector<std::vector<Word>> split_fields(const std::vector<Word>& words) {
  // There is one field from the start and one more for each bar, so "forced | |" has three fields,
  // the last two empty. A quoted "|" is ordinary text and does not split.
  std::vector<std::vector<Word>> fields(1);
  for (const Word& word : words) {
    if (!word.quoted && word.text == "|") {
      fields.emplace_back();
    } else {
      fields.back().push_back(word);
    }
  }
  return fields;
}

void read_terminals(Grammar& grammar, const std::string& text, const std::string& file) {
  // Slot 0 is a placeholder, which makes a terminal's code its index and leaves 0 free to mean
  // that no eof terminal has been seen.
  grammar.terminals.assign(1, Terminal{});
  std::vector<std::string> lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    int number = static_cast<int>(i) + 1;
    if (is_blank_or_comment(line)) continue;
    Terminal terminal =
        gen_support::read_terminal_line(line, file, number, "terminal name expected");
    // Each code must be the next free index, so gaps, repeats and a start other than 1 are all
    // refused here.
    if (terminal.code != grammar.terminal_count() + 1) {
      fail(file, number, "terminal codes must run from 1 without gaps");
    }
    if (terminal.kind == "eof") {
      if (grammar.eof != 0) fail(file, number, "a second End Of File terminal");
      grammar.eof = terminal.code;
    }
    grammar.terminals.push_back(terminal);
  }
  if (grammar.terminal_count() == 0) throw DescriptionError(file + ": no terminals");
  if (grammar.eof == 0) throw DescriptionError(file + ": no terminal of kind eof");
}

// Looks a name up among the codes from 1 on, skipping the placeholder. An unknown name ends in
// fail, which does not return, so callers get a valid code or an exception.
int find_terminal(const Grammar& grammar, const Word& word, const std::string& file, int line) {
  for (int code = 1; code <= grammar.terminal_count(); ++code) {
    if (grammar.terminals[code].name == word.text) return code;
  }
  fail(file, line, "unknown terminal \"" + word.text + "\"");
}

// A rule kept as words with its line number until the nonterminals on all left-hand sides are
// known.
struct RuleLine {
  int line = 0;
  std::vector<Word> words;
};

// Works in two passes. The first numbers the nonterminals by their first appearance on a left-hand
// side, leaving out rule 0; the second turns right-hand sides into symbol codes. With 8 terminals
// and left-hand sides start, sum, sum, product, the numbers are sum 1, product 2 and start 3, and
// the codes 9, 10 and 11.
void read_rules(Grammar& grammar, const std::vector<RuleLine>& rule_lines,
                const std::string& file) {
  std::map<std::string, int> nonterminal_numbers;
  grammar.nonterminals.assign(1, std::string());
  for (const RuleLine& rule_line : rule_lines) {
    const std::vector<Word>& words = rule_line.words;
    // Three words are enough: a rule with nothing after the arrow has an empty right-hand side.
    if (words.size() < 3 || words[1].quoted || words[2].quoted || words[2].text != "->") {
      fail(file, rule_line.line, "rule expected: NUMBER lhs -> symbols");
    }
    int number = to_int(words[0], file, rule_line.line);
    if (number != static_cast<int>(grammar.rules.size())) {
      fail(file, rule_line.line,
           "rule " + std::to_string(number) + " out of order: rule " +
               std::to_string(grammar.rules.size()) + " expected");
    }
    if (number > 0 && !nonterminal_numbers.count(words[1].text)) {
      nonterminal_numbers[words[1].text] = static_cast<int>(grammar.nonterminals.size());
      grammar.nonterminals.push_back(words[1].text);
    }
    grammar.rules.push_back(Rule{number, 0, {}, rule_line.line});
  }
  // Must come before the start symbol is taken from rule_lines[0].
  if (grammar.rules.empty()) throw DescriptionError(file + ": no rules");
  // The start symbol is numbered last: it is never produced by a reduction
  // the parser goes on from, so the tables do not count it.
  const std::string& start = rule_lines[0].words[1].text;
  // The first pass left out rule 0, so finding the start symbol in the map means that a later rule
  // has it on the left as well.
  if (nonterminal_numbers.count(start)) {
    fail(file, rule_lines[0].line, "the start symbol may have one rule only");
  }
  nonterminal_numbers[start] = static_cast<int>(grammar.nonterminals.size());
  grammar.nonterminals.push_back(start);
  int terminal_count = grammar.terminal_count();
  for (size_t r = 0; r < rule_lines.size(); ++r) {
    const RuleLine& rule_line = rule_lines[r];
    Rule& rule = grammar.rules[r];
    rule.lhs = terminal_count + nonterminal_numbers[rule_line.words[1].text];
    for (size_t i = 3; i < rule_line.words.size(); ++i) {
      const Word& word = rule_line.words[i];
      if (word.quoted) {
        rule.rhs.push_back(find_terminal(grammar, word, file, rule_line.line));
      } else {
        auto found = nonterminal_numbers.find(word.text);
        // Only left-hand sides were entered in the map, so a name missing from it is used without
        // being defined.
        if (found == nonterminal_numbers.end()) {
          fail(file, rule_line.line, "nonterminal " + word.text + " has no rule");
        }
        rule.rhs.push_back(terminal_count + found->second);
      }
    }
  }
  // The start symbol is in the map by now, so the second pass accepts it on a right-hand side; it
  // has to be refused separately.
  for (const Rule& rule : grammar.rules) {
    if (std::find(rule.rhs.begin(), rule.rhs.end(), grammar.rules[0].lhs) != rule.rhs.end()) {
      fail(file, rule.line, "the start symbol may not stand on a right-hand side");
    }
  }
}

/// Every nonterminal must derive some terminal string and be reachable from
/// the start symbol; a useless one is a fault of the description.
void check_useful(const Grammar& grammar, const std::string& file) {
  int symbols = grammar.symbol_count();
  std::vector<bool> productive(symbols + 1, false);
  for (int t = 1; t <= grammar.terminal_count(); ++t) productive[t] = true;
  // Repeats over all rules until a pass marks nothing new, since a rule may depend on nonterminals
  // that are marked only by later rules.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : grammar.rules) {
      if (productive[rule.lhs]) continue;
      // all_of is true for an empty range, so an empty rule makes its left-hand side productive at
      // once.
      if (std::all_of(rule.rhs.begin(), rule.rhs.end(), [&](int s) { return productive[s]; })) {
        productive[rule.lhs] = true;
        changed = true;
      }
    }
  }
  std::vector<bool> reachable(symbols + 1, false);
  // The second search goes the other way, from the start symbol down through the right-hand sides
  // of the rules already reached.
  reachable[grammar.rules[0].lhs] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : grammar.rules) {
      if (!reachable[rule.lhs]) continue;
      for (int s : rule.rhs) {
        if (!reachable[s]) reachable[s] = changed = true;
      }
    }
  }
  // Only nonterminals are judged; a terminal that no rule uses is not a fault.
  for (int n = 1; n <= grammar.nonterminal_count(); ++n) {
    int symbol = grammar.terminal_count() + n;
    if (!productive[symbol]) {
      throw DescriptionError(file + ": nonterminal " + grammar.nonterminals[n] +
                             " derives no string of terminals");
    }
    if (!reachable[symbol]) {
      throw DescriptionError(file + ": nonterminal " + grammar.nonterminals[n] +
                             " cannot be reached from the start symbol");
    }
  }
}

// Returns the codes in ascending order without repeats, whatever the order in the line. unique
// drops only neighbouring equals, so the sort must come first. An empty field gives an empty set.
std::vector<int> read_terminal_set(const Grammar& grammar, const std::vector<Word>& words,
                                   const std::string& file, int line) {
  std::vector<int> codes;
  for (const Word& word : words) {
    if (!word.quoted) fail(file, line, "terminal name in double quotes expected");
    codes.push_back(find_terminal(grammar, word, file, line));
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

// The field must hold exactly one quoted text; an empty text in quotes passes here.
std::string read_message(const std::vector<Word>& field, const std::string& file, int line) {
  if (field.size() != 1 || !field[0].quoted) fail(file, line, "message text expected");
  return field[0].text;
}

std::vector<int> read_numbers(const std::vector<Word>& field, const std::string& file, int line) {
  std::vector<int> numbers;
  for (const Word& word : field) numbers.push_back(to_int(word, file, line));
  return numbers;
}

// Handles one line of the recovery section by its first word, with the rest split at the bars.
// Only what the line itself and the entries before it can show is checked here; check_recovery
// compares the tables with each other afterwards.
void read_recovery_line(Grammar& grammar, const std::vector<Word>& words, const std::string& file,
                        int line) {
  RecoveryTables& recovery = grammar.recovery;
  const std::string& key = words[0].text;
  std::vector<std::vector<Word>> fields = split_fields(words);
  if (key == "parameters") {
    // Ten words are the key and its nine numbers, and a bar anywhere in the line is refused.
    if (fields.size() != 1 || words.size() != 10) fail(file, line, "nine parameters expected");
    for (size_t i = 1; i < words.size(); ++i)
      recovery.parameters.push_back(to_int(words[i], file, line));
  } else if (key == "model") {
    if (fields.size() != 5 || fields[0].size() != 2) {
      fail(file, line, "model NUMBER | elements | head | message | parameters expected");
    }
    CorrectionModel model;
    model.number = to_int(fields[0][1], file, line);
    if (model.number != static_cast<int>(recovery.models.size()) + 1) {
      fail(file, line, "models must be numbered from 1 in order");
    }
    model.elements = read_numbers(fields[1], file, line);
    std::vector<int> head = read_numbers(fields[2], file, line);
    if (head.size() != 1) fail(file, line, "one head expected");
    model.head = head[0];
    model.message = read_message(fields[3], file, line);
    model.parameters = read_numbers(fields[4], file, line);
    if (model.elements.empty()) fail(file, line, "a model needs elements");
    for (int e : model.elements) {
      if (e < -2) fail(file, line, "model elements are input indexes, -1 or -2");
    }
    for (int p : model.parameters) {
      // A negative parameter -k names the k-th model element. This bound must be tested first,
      // because it keeps the index -p - 1 below within the elements.
      if (p < -static_cast<int>(model.elements.size())) {
        fail(file, line, "message parameter beyond the model");
      }
      // With the elements 1 -1 2, parameter -2 means elements[1], which is -1, and is accepted;
      // parameter -1 means elements[0], the input index 1, and is refused.
      if (p < 0 && model.elements[-p - 1] >= 0) {
        fail(file, line, "message parameter names a model position that keeps an input token");
      }
    }
    if (std::find(model.elements.begin(), model.elements.end(), model.head) ==
        model.elements.end()) {
      fail(file, line, "the head must be one of the model's input tokens");
    }
    recovery.models.push_back(model);
  } else if (key == "forced") {
    if (fields.size() != 3 || fields[0].size() != 1) {
      fail(file, line, "forced | message | parameters expected");
    }
    recovery.forced_message = read_message(fields[1], file, line);
    recovery.forced_parameters = read_numbers(fields[2], file, line);
  } else if (key == "global") {
    if (fields.size() != 2 || fields[0].size() != 2)
      fail(file, line, "global NUMBER | message expected");
    int number = to_int(fields[0][1], file, line);
    // Numbered from 0, unlike the models, so the number is the index in the vector.
    if (number != static_cast<int>(recovery.global_messages.size())) {
      fail(file, line, "global messages must be numbered from 0 in order");
    }
    recovery.global_messages.push_back(read_message(fields[1], file, line));
  } else if (key == "never_delete" || key == "never_insert" || key == "key_terminals") {
    if (fields.size() != 2 || fields[0].size() != 1)
      fail(file, line, key + " | terminals expected");
    std::vector<int> set = read_terminal_set(grammar, fields[1], file, line);
    if (key == "never_delete") recovery.never_delete = set;
    if (key == "never_insert") recovery.never_insert = set;
    if (key == "key_terminals") recovery.key_terminals = set;
  } else {
    fail(file, line, "unknown recovery line \"" + key + "\"");
  }
}

// Runs once all recovery lines are read, since they may come in any order and the parameters line
// describes the others. Its faults name the file but no line.
void check_recovery(const Grammar& grammar, const std::string& file) {
  const RecoveryTables& recovery = grammar.recovery;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) throw DescriptionError(file + ": recovery: " + what);
  };
  // The size is tested first because the checks below index the parameters directly.
  check(recovery.parameters.size() == 9, "the parameters line is missing");
  check(recovery.parameters[1] == static_cast<long>(recovery.models.size()),
        "the number of models differs from the second parameter");
  // The fourth parameter must equal the largest element count exactly: with models of 2 and 3
  // elements it has to be 3.
  size_t longest = 0;
  for (const CorrectionModel& model : recovery.models) {
    longest = std::max(longest, model.elements.size());
    for (int e : model.elements) {
      check(e <= recovery.parameters[2],
            "model " + std::to_string(model.number) + " reads beyond the correction window");
    }
  }
  check(static_cast<long>(longest) == recovery.parameters[3],
        "the longest model differs from the fourth parameter");
  check(!recovery.forced_message.empty(), "the forced-insertion message is missing");
  check(recovery.global_messages.size() >= 9, "global messages 0 to 8 are needed");
  check(recovery.parameters[5] >= 0 && recovery.parameters[5] <= 5,
        "at most five expected terminals can be listed");
}

}  // namespace

// Writes terminals in double quotes and nonterminals bare, as the description does.
std::string Grammar::symbol_text(int symbol) const {
  if (is_terminal(symbol)) return std::string(1, '"').append(terminals[symbol].name).append(1, '"');
  return nonterminals[nonterminal_of(symbol)];
}

std::string Grammar::rule_text(int rule) const {
  std::string text = symbol_text(rules[rule].lhs) + " ->";
  for (int s : rules[rule].rhs) {
    text += ' ';
    text += symbol_text(s);
  }
  return text;
}

// Returns the first entry with the role, or null if there is none. The pointer leads into the
// grammar's own vector, so it must not outlive the grammar or a change to its entries.
const Entry* Grammar::entry(const std::string& role) const {
  for (const Entry& e : entries) {
    if (e.role == role) return &e;
  }
  return nullptr;
}

// Works on texts in memory; the names serve only for messages and source_name. Rule and recovery
// lines are collected with their line numbers and interpreted after the loop, so the sections may
// come in either order.
Grammar parse_grammar(const std::string& terminals_text, const std::string& terminals_name,
                      const std::string& description_text, const std::string& description_name) {
  Grammar grammar;
  grammar.source_name = description_name;
  read_terminals(grammar, terminals_text, terminals_name);

  const std::string& file = description_name;
  enum class Section { kHeader, kRules, kRecovery } section = Section::kHeader;
  std::vector<RuleLine> rule_lines;
  std::vector<std::pair<int, std::vector<Word>>> recovery_lines;
  std::vector<std::string> lines = split_lines(description_text);
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = static_cast<int>(i) + 1;
    if (is_blank_or_comment(lines[i])) continue;
    std::vector<Word> words = split_words(lines[i], file, number);
    const std::string& key = words[0].text;
    // The % keywords are recognised before the section is looked at, so %parser and %entry lines
    // are accepted in any section. A quoted first word is never a keyword.
    if (!words[0].quoted && key == "%rules") {
      section = Section::kRules;
    } else if (!words[0].quoted && key == "%recovery") {
      section = Section::kRecovery;
    } else if (!words[0].quoted && key == "%parser") {
      if (words.size() != 3 || !words[2].quoted)
        fail(file, number, "%parser NAME \"HEADER\" expected");
      grammar.block_name = words[1].text;
      grammar.block_header = words[2].text;
    } else if (!words[0].quoted && key == "%entry") {
      if (words.size() != 4 || !words[3].quoted)
        fail(file, number, "%entry ROLE FUNCTION \"HEADER\" expected");
      static const char* const roles[] = {"scan", "recovery", "semantic_actions", "hook"};
      if (std::find(std::begin(roles), std::end(roles), words[1].text) == std::end(roles)) {
        fail(file, number, "unknown entry role " + words[1].text);
      }
      grammar.entries.push_back(Entry{words[1].text, words[2].text, words[3].text});
    } else if (section == Section::kRules) {
      rule_lines.push_back(RuleLine{number, words});
    } else if (section == Section::kRecovery) {
      recovery_lines.emplace_back(number, words);
    } else {
      fail(file, number, "\"" + key + "\" before the %rules section");
    }
  }
  if (grammar.block_name.empty()) throw DescriptionError(file + ": %parser NAME is missing");
  // read_rules has to come before check_useful, which starts from the left-hand side of rule 0 and
  // uses the symbol codes.
  read_rules(grammar, rule_lines, file);
  check_useful(grammar, file);
  for (const auto& [number, words] : recovery_lines)
    read_recovery_line(grammar, words, file, number);
  check_recovery(grammar, file);
  return grammar;
}

// Each path is also passed on as the name, so messages show the files as the caller gave them.
Grammar read_grammar(const std::string& terminals_path, const std::string& description_path) {
  return parse_grammar(read_file(terminals_path), terminals_path, read_file(description_path),
                       description_path);
}

}  // namespace lalr
