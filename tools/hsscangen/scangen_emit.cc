// Writing of the scanner block as C++ source. Transition codes are written
// through small named helpers (Go, End, Do, ...) with the class and the code
// as described in a comment, so the generated rows can be read.
#include "tools/hsscangen/scangen_emit.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "frontend/hsscanner_tables.h"
#include "tools/support/c_text.h"

namespace scangen {
namespace {

using gen_support::c_string;

// The keyword key holds the length in one byte.
constexpr size_t kMaxKeywordLength = 255;
// The perfect hash of the keywords: its largest table, and the seeds tried per size.
constexpr int kMaxKeywordHashBits = 16;
constexpr int kSeedAttempts = 1 << 20;
constexpr uint32_t kFirstSeed = 2654435769u;  // 2^32 divided by the golden ratio
constexpr uint32_t kSeedStep = 1664525u;      // of a linear congruential sequence

std::string state_constant(const Automaton& a, int s) {
  return "kState" + camel_case(a.states[static_cast<size_t>(s)].name);
}

std::string action_constant(const Automaton& a, int r) {
  return "kAction" + camel_case(a.actions[static_cast<size_t>(r)].name);
}

std::string code_bits(uint16_t value) {
  bool keep = value & kKeep, read = value & kRead;
  if (keep && read) return ", kKeep | kRead";
  if (keep) return ", kKeep";
  if (read) return ", kRead";
  return "";
}

// The C++ expression of a transition code.
std::string expression(const Automaton& a, uint16_t value) {
  int command = value >> kCommandShift, index = value & kIndexMask;
  std::string bits = code_bits(value);
  switch (command) {
    case kError:
      return "Error()";
    case kStay:
      return "Stay(" + state_constant(a, index) + bits + ")";
    case kGo:
      return "Go(" + state_constant(a, index) + bits + ")";
    case kKeywordEnd:
      return "KeywordEnd(" + std::to_string(index) + bits + ")";
    case kEnd:
      return "End(" + std::to_string(index) + bits + ")";
    case kKeywordEndAction:
      return "KeywordEndAction(" + std::to_string(index) + bits + ")";
    case kEndAction:
      return "EndAction(" + std::to_string(index) + bits + ")";
    case kLookAhead:
      return "LookAhead(" + state_constant(a, index) + ")";
    case kLookAheadNext:
      return "LookAheadNext(" + state_constant(a, index) + ")";
    case kAction:
      return "Do(" + action_constant(a, index) + bits + ")";
    default:
      return "Stop(" + std::to_string(index) + bits + ")";
  }
}

std::string class_comment(const Automaton& a, int k) {
  return std::to_string(k) + " " + a.classes[static_cast<size_t>(k)].name;
}

void emit_helpers(std::ostream& o) {
  // The numbers are those of the format the scanner reads.
  auto n = [](int value) { return std::to_string(value); };
  o << "constexpr uint16_t kRead = " + n(kRead) + ";  // advance to the next character\n"
    << "constexpr uint16_t kKeep = " + n(kKeep) + ";  // append the character to the token text\n"
    << "constexpr uint16_t Code(int command, int index, int bits) {\n"
    << "  return static_cast<uint16_t>(command << " + n(kCommandShift) + " | bits | index);\n"
    << "}\n"
    << "constexpr uint16_t Error() { return 0; }\n"
    << "constexpr uint16_t Stay(int state, int bits) { return Code(" + n(kStay) +
           ", state, bits); }\n"
    << "constexpr uint16_t Go(int state, int bits = 0) { return Code(" + n(kGo) +
           ", state, bits); }\n"
    << "constexpr uint16_t KeywordEnd(int terminal, int bits = 0) { return Code(" + n(kKeywordEnd) +
           ", terminal, bits); }\n"
    << "constexpr uint16_t End(int terminal, int bits = 0) { return Code(" + n(kEnd) +
           ", terminal, bits); }\n"
    << "constexpr uint16_t KeywordEndAction(int terminal, int bits = 0) {\n"
    << "  return Code(" + n(kKeywordEndAction) + ", terminal, bits);\n"
    << "}\n"
    << "constexpr uint16_t EndAction(int terminal, int bits = 0) { return Code(" + n(kEndAction) +
           ", terminal, bits); }\n"
    << "constexpr uint16_t LookAhead(int state) { return Code(" + n(kLookAhead) + ", state, 0); }\n"
    << "constexpr uint16_t LookAheadNext(int state) { return Code(" + n(kLookAheadNext) +
           ", state, 0); }\n"
    << "constexpr uint16_t Do(int action, int bits = 0) { return Code(" + n(kAction) +
           ", action, bits); }\n"
    << "constexpr uint16_t Stop(int state, int bits = 0) { return Code(" + n(kStop) +
           ", state, bits); }\n\n";
}

void emit_class_table(std::ostream& o, const Automaton& a) {
  o << "// Class of each character code -128..255 (-1 is End Of File).\n"
       "const unsigned char kClasses[384] = {\n";
  for (int c = -128; c <= 255; c += 16) {
    o << "    ";
    for (int i = 0; i < 16; ++i) o << a.class_of[c + i + 128] << (i == 15 ? "," : ", ");
    o << "  // " << c << ".." << c + 15 << "\n";
  }
  o << "};\n\n";
}

void emit_rows(std::ostream& o, const Automaton& a) {
  int classes = static_cast<int>(a.classes.size()) - 1;
  for (size_t s = 1; s < a.states.size(); ++s) {
    const State& st = a.states[s];
    o << "// State " << s << ": " << st.name << (st.lookahead ? " (look-ahead)" : "") << ".\n"
      << "const uint16_t kRow" << camel_case(st.name) << "[" << classes + 1 << "] = {\n"
      << "    0,\n"
      << "    " << st.row[1].value << ",  // 1: " << (st.lookahead ? "look-ahead state" : "-")
      << "\n";
    for (int k = 2; k <= classes; ++k) {
      const Code& code = st.row[static_cast<size_t>(k)];
      o << "    " << expression(a, code.value) << ",  // " << class_comment(a, k) << ": "
        << code.text << "\n";
    }
    o << "};\n";
  }
  o << "\nconst uint16_t* const kTransitions[" << a.states.size() << "] = {\n    nullptr,\n";
  for (size_t s = 1; s < a.states.size(); ++s)
    o << "    kRow" << camel_case(a.states[s].name) << ",\n";
  o << "};\n\n";
}

void emit_actions(std::ostream& o, const Automaton& a) {
  o << "// Action records: next code, number, parameter, system, predicate list;\n"
       "// an empty record closes the array.\n"
       "const HsScanActionRecord kActions["
    << a.actions.size() + 1 << "] = {\n    {},\n";
  for (size_t r = 1; r < a.actions.size(); ++r) {
    const ActionRecord& rec = a.actions[r];
    o << "    {" << expression(a, rec.next.value) << ", " << rec.action << ", " << rec.parameter
      << ", " << (rec.system ? 1 : 0) << ", " << (rec.predicate_list ? 1 : 0) << "},  // " << r
      << " " << rec.name << ": " << rec.what << " : " << rec.next.text << "\n";
  }
  o << "    {},\n};\n\n";
}

void emit_terminals(std::ostream& o, const Automaton& a) {
  std::vector<int> keywords, generics;
  for (size_t c = 1; c < a.terminals.size(); ++c) {
    if (a.terminals[c].kind == "keyword") keywords.push_back(static_cast<int>(c));
    if (a.terminals[c].kind == "generic") generics.push_back(static_cast<int>(c));
  }
  auto list = [&](const char* name, const std::vector<int>& codes) {
    o << "const short " << name << "[" << codes.size() + 1 << "] = {\n    " << codes.size() << ",";
    for (size_t i = 0; i < codes.size(); ++i)
      o << (i % 12 == 0 ? "\n    " : " ") << codes[i] << ",";
    o << "\n};\n";
  };
  o << "// Counts, then terminal codes in increasing order.\n";
  list("kKeywords", keywords);
  list("kGenericTerminals", generics);
  o << "\nconst char* const kTerminalNames[" << a.terminals.size() << "] = {\n    nullptr,\n";
  for (size_t c = 1; c < a.terminals.size(); ++c)
    o << "    " << c_string(a.terminals[c].name) << ",  // " << c << "\n";
  o << "};\n\n";
}

void emit_recovery(std::ostream& o, const Automaton& a) {
  auto set = [&](const char* name, const std::vector<int>& chars) {
    o << "const short " << name << "[" << chars.size() + 1
      << "] = " << gen_support::c_counted(chars) << ";\n";
  };
  o << "// Scanner recovery: characters never deleted and never inserted (counted,\n"
       "// sorted), correction models and their messages (model 1 first).\n";
  set("kNeverDelete", a.never_delete);
  set("kNeverInsert", a.never_insert);
  static const char* const kinds[] = {"", "HS_SCAN_DELETE", "HS_SCAN_REPLACE", "HS_SCAN_INSERT"};
  o << "const HsScanCorrectionModel kModels[" << a.models.size() + 1 << "] = {\n    {},\n";
  for (const CorrectionModel& m : a.models) {
    o << "    {" << kinds[static_cast<int>(m.kind)] << ", " << m.elements.size() << ", {"
      << gen_support::c_list(m.elements) << "}},\n";
  }
  o << "};\nconst HsScanLocalMessage kLocalMessages[" << a.models.size() + 1 << "] = {\n    {},\n";
  for (const CorrectionModel& m : a.models) {
    o << "    {" << c_string(m.message) << ", " << m.parameters.size() << ", {"
      << gen_support::c_list(m.parameters) << "}},\n";
  }
  o << "};\nconst char* const kGlobalMessages[" << a.global_messages.size()
    << "] = {\n    nullptr,\n";
  for (size_t i = 1; i < a.global_messages.size(); ++i)
    o << "    " << c_string(a.global_messages[i]) << ",  // " << i << "\n";
  o << "};\n\n";
}

// The seed and slot count of a perfect hash over the keywords: the smallest
// number of slots (at least twice the keywords) for which some seed of a
// fixed sequence gives every keyword a slot of its own.
struct KeywordHash {
  uint32_t seed = 1;
  int bits = 1;
  std::vector<uint16_t> slots;  // index + 1 into the sorted table, 0 when free
};

KeywordHash find_keyword_hash(const std::vector<const Terminal*>& keywords) {
  std::vector<uint32_t> keys;
  for (const Terminal* k : keywords) {
    if (k->name.empty() || k->name.size() > kMaxKeywordLength)
      throw DescriptionError("keyword \"" + k->name + "\": its length must be 1 to " +
                             std::to_string(kMaxKeywordLength));
    keys.push_back(hs_keyword_key(k->name.data(), static_cast<long>(k->name.size())));
  }
  std::vector<uint32_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    throw DescriptionError(
        "two keywords of the same length share their first, middle and last characters");
  KeywordHash h;
  while ((size_t{1} << h.bits) < 2 * keys.size()) ++h.bits;
  for (; h.bits <= kMaxKeywordHashBits; ++h.bits) {
    uint32_t seed = kFirstSeed;
    for (int attempt = 0; attempt < kSeedAttempts; ++attempt, seed = seed * kSeedStep + 2) {
      h.seed = seed | 1;
      h.slots.assign(size_t{1} << h.bits, 0);
      bool apart = true;
      for (size_t i = 0; i < keys.size() && apart; ++i) {
        uint16_t& slot = h.slots[(keys[i] * h.seed) >> (32 - h.bits)];
        if (slot != 0) apart = false;
        slot = static_cast<uint16_t>(i + 1);
      }
      if (apart) return h;
    }
  }
  throw DescriptionError("no perfect hash found for the keywords");
}

void emit_keyword_table(std::ostream& o, const Automaton& a) {
  std::vector<const Terminal*> keywords;
  for (size_t c = 1; c < a.terminals.size(); ++c)
    if (a.terminals[c].kind == "keyword") keywords.push_back(&a.terminals[c]);
  std::sort(keywords.begin(), keywords.end(), [](const Terminal* x, const Terminal* y) {
    if (x->name.size() != y->name.size()) return x->name.size() < y->name.size();
    return x->name < y->name;
  });
  o << "// The keywords sorted by length, then by their bytes.\n"
    << "extern const HsKeyword " << a.keyword_table << "[] = {\n";
  for (const Terminal* k : keywords)
    o << "    {" << c_string(k->name) << ", " << k->name.size() << ", " << k->code << "},\n";
  o << "};\nextern const int " << a.keyword_table << "_count = " << keywords.size() << ";\n\n";

  KeywordHash h = find_keyword_hash(keywords);
  o << "// Their perfect hash: per slot, the index + 1 of its keyword above.\n"
    << "namespace {\nconst uint16_t k" << camel_case(a.keyword_table) << "Slots[" << h.slots.size()
    << "] = {";
  for (size_t i = 0; i < h.slots.size(); ++i)
    o << (i % 16 == 0 ? "\n    " : " ") << h.slots[i] << ",";
  o << "\n};\n}  // namespace\nextern const HsKeywordHash " << a.keyword_table << "_hash = {"
    << h.seed << "u, " << 32 - h.bits << ", "
    << (keywords.empty() ? 1 : keywords.front()->name.size()) << ", "
    << (keywords.empty() ? 0 : keywords.back()->name.size()) << ", k" << camel_case(a.keyword_table)
    << "Slots};\n\n";
}

}  // namespace

std::string camel_case(const std::string& name) {
  std::string out;
  bool upper = true;
  for (char c : name) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

std::string emit_scanner_block(const Automaton& a) {
  std::ostringstream o;
  o << "// Generated by hsscangen from " << a.source_name << ": the scanner block\n"
    << "// " << a.block << " (" << a.classes.size() - 1 << " classes, " << a.states.size() - 1
    << " states, " << a.actions.size() - 1 << " action records). Do not edit.\n";
  for (const std::string& inc : a.includes) o << "#include \"" << inc << "\"\n";
  o << "\n#include <cstdint>\n\nnamespace {\n\n";
  emit_helpers(o);
  o << "// States.\n";
  for (size_t s = 1; s < a.states.size(); ++s)
    o << "constexpr int " << state_constant(a, static_cast<int>(s)) << " = " << s << ";\n";
  o << "\n// First record of each action and predicate list.\n";
  std::string last;
  for (size_t r = 1; r < a.actions.size(); ++r) {
    if (a.actions[r].name == last) continue;
    last = a.actions[r].name;
    o << "constexpr int " << action_constant(a, static_cast<int>(r)) << " = " << r << ";\n";
  }
  o << "\n";
  emit_class_table(o, a);
  emit_rows(o, a);
  emit_actions(o, a);
  emit_terminals(o, a);
  emit_recovery(o, a);
  o << "}  // namespace\n\n";
  emit_keyword_table(o, a);
  o << "const HsScannerTables " << a.block << " = {\n"
    << "    " << a.last_char << ",  // last character code\n"
    << "    " << a.eof_terminal() << ",  // End Of File terminal, also the number of terminals\n"
    << "    1,\n"
    << "    " << a.models.size() << ",  // correction models\n"
    << "    " << a.window << ",  // characters the recovery looks at after the current one\n"
    << "    " << a.classes.size() - 1 << ",  // classes\n"
    << "    " << a.counters << ",  // counters\n"
    << "    " << a.states.size() - 1 << ",  // states\n"
    << "    " << (a.scanner_actions ? 1 : 0) << ",  // scanner actions present\n"
    << "    " << (a.comments_erased ? 1 : 0) << ",  // comments erased\n"
    << "    kKeywords,\n    kGenericTerminals,\n    kTransitions,\n    kActions,\n"
    << "    kTerminalNames,\n    nullptr,\n    kLocalMessages,\n    kClasses,\n"
    << "    kNeverDelete,\n    kNeverInsert,\n    kGlobalMessages,\n    kModels,\n"
    << "    " << a.actions_entry << ",\n    " << a.recovery_entry << ",\n    " << a.keyword_check
    << ",\n};\n";
  return o.str();
}

}  // namespace scangen
