// The C++ form of the parser block; the output depends only on the grammar.
#include "tools/lalr_tables/table_writer.h"

#include <set>
#include <string>

#include "tools/support/c_text.h"
#include "tools/support/text_file.h"

namespace lalr {

namespace {

using gen_support::c_counted;
using gen_support::c_list;
using gen_support::c_string;

// Prints the parser tables and the recovery data as C++ source on one output stream. The entry
// point, write_tables, writes the includes and opens an unnamed namespace, has the helpers write
// the arrays into it, then closes it and writes the record that refers to those arrays by name.
// The array names in the helpers and in the record must therefore agree, and the arrays must come
// first. Arrays indexed by entry, state or model number begin with a placeholder, so that numbers
// counted from 1 serve directly as indexes.
std::string row_text(const TableRow& row) {
  return std::string("{")
      .append(std::to_string(row.default_code))
      .append(", ")
      .append(std::to_string(row.base))
      .append(", ")
      .append(std::to_string(row.check))
      .append("}");
}

// The rule number is written twice, as the first two fields of each entry. An entry for rule 6
// that pops nothing begins "{6, 6, 0, ", followed by its goto code.
void write_reductions(std::ostream& out, const Grammar& grammar, const ParseTables& tables) {
  out << "// Reduction entries: action number, rule, states popped, goto code (above P5\n"
         "// the nonterminal's row is consulted; otherwise the code itself goes on).\n"
         "// Entries 1 to "
      << tables.goto_reduce_count()
      << " are goto-reduce entries, reached by a nonterminal; the others are\n"
         "// reached by a terminal, consumed (shift-reduce) or not (plain reduction).\n"
         "constexpr HsReduction kReductions[] = {\n"
         "    {0, 0, 0, 0},\n";
  for (size_t e = 1; e < tables.reductions.size(); ++e) {
    const ReductionEntry& entry = tables.reductions[e];
    // The kind appears just in the trailing comment of the generated line; the data show it
    // through the entry's number and the sign of the code that leads to it.
    const char* kind = entry.kind == ReductionEntry::kGotoReduce    ? "goto-reduce"
                       : entry.kind == ReductionEntry::kShiftReduce ? "shift-reduce"
                                                                    : "reduce";
    out << "    {" << entry.rule << ", " << entry.rule << ", " << entry.popped << ", "
        << entry.goto_code << "},  // " << e << " " << kind << ": " << grammar.rule_text(entry.rule)
        << "\n";
  }
  out << "};\n\n";
}

// Both row tables are written with the same lr0_of_state, so index s means the same state in each.
// The rows themselves are copied as they are, and the automaton serves the trailing comments.
void write_rows(std::ostream& out, const char* name, const std::vector<TableRow>& rows,
                const std::vector<int>& lr0_of_state, const Automaton& automaton,
                const Grammar& grammar) {
  out << "constexpr HsRow " << name << "[] = {\n    {0, 0, 0},\n";
  for (size_t state = 1; state < rows.size(); ++state) {
    // The states were renumbered, so the automaton must be asked by LR(0) number and not by row
    // index. Symbol 0 means that no symbol leads to the state, and the remark is left out.
    int symbol = automaton.states[lr0_of_state[state]].accessing_symbol;
    out << "    " << row_text(rows[state]) << ",  // " << state;
    if (symbol != 0) out << ", after " << grammar.symbol_text(symbol);
    out << "\n";
  }
  out << "};\n\n";
}

// Every slot is written, including those below P6, because leaving any out would shift the
// positions that base + symbol relies on.
void write_comb(std::ostream& out, const ParseTables& tables) {
  out << "// The comb vector: symbol checked, code. Row r's entry for symbol t lies at\n"
         "// r's base + t when its check is t; slots below "
      << tables.p[6]
      << " are never reached.\n"
         "constexpr HsCombEntry kComb[] = {\n";
  const int per_line = 6;
  // Each line ends with the index of its first slot: 14 slots give lines marked 0, 6 and 12, the
  // last holding two.
  for (size_t i = 0; i < tables.comb.size(); i += per_line) {
    out << "   ";
    for (size_t j = i; j < tables.comb.size() && j < i + per_line; ++j) {
      out << " {" << tables.comb[j].check << ", " << tables.comb[j].code << "},";
    }
    out << "  // " << i << "\n";
  }
  out << "};\n\n";
}

// Element and parameter arrays take their names from model.number, while the tables pointing to
// them are filled in list order. The models must thus be numbered 1, 2, 3 and so on in that order
// for an index to be the model number.
void write_recovery(std::ostream& out, const Grammar& grammar) {
  const RecoveryTables& recovery = grammar.recovery;
  out << "// Correction models in priority order, with their right-context heads and\n"
         "// messages (index = model number; message "
      << recovery.models.size() + 1 << " is the forced insertion).\n";
  for (const CorrectionModel& model : recovery.models) {
    out << "constexpr int16_t kModel" << model.number << "[] = {" << c_list(model.elements)
        << "};\n";
  }
  for (const CorrectionModel& model : recovery.models) {
    out << "constexpr int16_t kMessage" << model.number << "Parameters[] = {"
        << c_list(model.parameters) << "};\n";
  }
  // The forced insertion takes the number after the last model, so with 8 models it is message 9.
  // Its row is accordingly written last in kLocalMessages.
  int forced = static_cast<int>(recovery.models.size()) + 1;
  out << "constexpr int16_t kMessage" << forced << "Parameters[] = {"
      << c_list(recovery.forced_parameters) << "};\n\n";

  out << "constexpr HsParseCorrectionModel kCorrectionModels[] = {\n    {nullptr, 0},\n";
  for (const CorrectionModel& model : recovery.models) {
    out << "    {kModel" << model.number << ", " << model.elements.size() << "},\n";
  }
  out << "};\n\n";

  // The leading 0 fills the unused index 0, keeping heads in step with kCorrectionModels.
  std::vector<int> heads{0};
  for (const CorrectionModel& model : recovery.models) heads.push_back(model.head);
  out << "constexpr int16_t kRightContextHeads[] = {" << c_list(heads) << "};\n\n";

  out << "constexpr HsParseLocalMessage kLocalMessages[] = {\n    {nullptr, nullptr, 0},\n";
  for (const CorrectionModel& model : recovery.models) {
    out << "    {" << c_string(model.message) << ", kMessage" << model.number << "Parameters, "
        << model.parameters.size() << "},\n";
  }
  out << "    {" << c_string(recovery.forced_message) << ", kMessage" << forced << "Parameters, "
      << recovery.forced_parameters.size() << "},\n};\n\n";

  // Unlike the local messages, these have no placeholder: index 0 is the first message.
  out << "constexpr const char* kGlobalMessages[] = {\n";
  for (const std::string& message : recovery.global_messages)
    out << "    " << c_string(message) << ",\n";
  out << "};\n\n";

  out << "// Counted terminal sets: never deleted, never inserted, key terminals.\n";
  // The count comes first, so the set 4, 9 is written as {2, 4, 9}. An empty set becomes {0},
  // which still gives the array one element.
  out << "constexpr int16_t kNeverDelete[] = " << c_counted(recovery.never_delete) << ";\n";
  out << "constexpr int16_t kNeverInsert[] = " << c_counted(recovery.never_insert) << ";\n";
  out << "constexpr int16_t kKeyTerminals[] = " << c_counted(recovery.key_terminals) << ";\n\n";
}

}  // namespace

void write_tables(std::ostream& out, const Grammar& grammar, const ParseTables& tables,
                  const Automaton& automaton) {
  out << "// Parser block of the tables record for " << gen_support::base_name(grammar.source_name)
      << ",\n"
      << "// made at build time by lalr_tables: " << grammar.produced_nonterminals()
      << " nonterminals, " << tables.states << " states, " << tables.reduction_count()
      << " reduction entries.\n";
  // The set drops duplicates and sorts the names, so several entries declared in one header yield
  // a single include, and the order does not depend on that of the description.
  std::set<std::string> headers{"frontend/hsparser_tables.h"};
  // A grammar without a block header must add nothing, or an include with an empty name would be
  // written.
  if (!grammar.block_header.empty()) headers.insert(grammar.block_header);
  for (const Entry& entry : grammar.entries) headers.insert(entry.header);
  for (const std::string& header : headers) out << "#include \"" << header << "\"\n";
  out << "\n#include <cstdint>\n\nnamespace {\n\n";

  write_reductions(out, grammar, tables);
  out << "// Terminal rows, per state: default code, then the comb base (above P5) or\n"
         "// the code of the row's single entry, then that entry's terminal (or the\n"
         "// common row, 0 for none).\n";
  write_rows(out, "kTerminalRows", tables.terminal_rows, tables.lr0_of_state, automaton, grammar);
  out << "// Nonterminal rows of every state, in the same form (empty without gotos).\n";
  write_rows(out, "kNonterminalRows", tables.nonterminal_rows, tables.lr0_of_state, automaton,
             grammar);
  write_comb(out, tables);
  write_recovery(out, grammar);

  // A role that the description does not name becomes a null pointer in the record.
  auto entry = [&](const char* role) {
    const Entry* e = grammar.entry(role);
    return e != nullptr ? e->function : std::string("nullptr");
  };
  // The unnamed namespace closes here, leaving the record outside it. Since the record is
  // constinit, its initialiser must be constant, which numbers, array addresses and function names
  // satisfy.
  out << "}  // namespace\n\n"
      << "constinit const HsParserTables " << grammar.block_name << " = {\n    {";
  // The words P0 to P22 are written in order; the bound 23 is spelled out and has to follow the
  // size of tables.p.
  for (int i = 0; i < 23; ++i) out << (i > 0 ? ", " : "") << tables.p[i];
  // The initialisers are positional, so their order must match the members of HsParserTables. Each
  // nullptr holds the place of a member that this block does not supply, and removing one would
  // move all later values.
  out << "},\n"
      << "    kReductions,\n"
      << "    kTerminalRows,\n"
      << "    kNonterminalRows,\n"
      << "    kComb,\n"
      << "    nullptr,\n"
      << "    nullptr,\n"
      << "    nullptr,\n"
      << "    nullptr,\n"
      << "    kCorrectionModels,\n"
      << "    kRightContextHeads,\n"
      << "    kLocalMessages,\n"
      << "    kNeverDelete,\n"
      << "    kNeverInsert,\n"
      << "    kGlobalMessages,\n"
      << "    kKeyTerminals,\n"
      << "    " << entry("scan") << ",\n"
      << "    " << entry("recovery") << ",\n"
      << "    " << entry("hook") << ",\n"
      << "    nullptr,\n"
      << "    " << entry("semantic_actions") << ",\n"
      << "};\n";
}

}  // namespace lalr
