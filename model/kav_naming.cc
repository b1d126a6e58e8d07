// Output and naming helpers: everything is written through KAV_WRITE_STRING to
// the current output stream; the operator texts come from tables indexed by the
// operator code.
#include "model/kav_naming.h"

#include <array>
#include <cstring>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_list_walk.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

using kav_naming::kNameSeparator;
// How ADT_CONCAT_STRING names itself when memory runs out, for the names
// joined at once in its place.
constexpr const char* kConcatOperation = "ADT_CONCAT_STRING";
constexpr int kConcatLine = 925;
constexpr char kListSeparator[] = ", ";
constexpr char kDoubleQuote[] = "\"";
constexpr char kCommentOpen[] = "(* ";
constexpr char kCommentClose[] = " *)";
constexpr char kLineCommentOpen[] = "-- ";
constexpr char kPragmasComment[] = "Pragmas definition";
constexpr char kNatBitsPragma[] = "!nat_bits 32";
constexpr char kIntBitsPragma[] = "!int_bits 32";
constexpr char kComparisonOperators[] = "with \"!=\", \"==\", \"<\", \"<=\", \">\", \">=\"";
constexpr char kAccessorOperators[] = ", \"get\", \"set\"";
constexpr char kPlomPragma[] = "!plom ";
constexpr char kCPragma[] = "!c ";
constexpr ADT_NAT kPragmaLevel = 1;
constexpr ADT_NAT kDumpLevel = 1;

// The operator code is the index, so the texts must stay in the order of the codes. The length
// comes from the last code, not from the number of texts: a text too many does not compile, but a
// text too few leaves a null pointer at the end that the printer's range test lets through. The
// blanks around an operator belong to its text, since the printer adds none.
constexpr std::array<const char*, KAV_BINARY_OPERATOR_XOR + 1> kBinaryOperators = {
    " + ",  " - ",  " * ",  " / ",  " % ",   " ^",        " < ",   " > ",   " >= ",
    " <= ", " == ", " != ", " or ", " and ", " implies ", " equ ", " xor ",
};

// Indexed by the operator code under the same rule as the binary table. The word operators carry a
// trailing blank because the operand is written directly after them: "not " and x give "not x",
// while "-" and x give "-x".
constexpr std::array<const char*, KAV_UNARY_OPERATOR_INT32 + 1> kUnaryOperators = {
    "+", "-", "not ", "abs ", "nat ", "nat16 ", "nat32 ", "int ", "int16 ", "int32 ",
};

// Labels of the table dumps.
constexpr char kEntityLabel[] = "Entity : ";
constexpr char kCalleeLabel[] = "Callee : ";
constexpr char kInstanceNameLabel[] = "Instance Name : ";

/// One line of a binding-entry dump: its label and the field's text.
struct entry_line {
  const char* label;
  // Turns the field into text. The lambdas of the table capture nothing, so they convert to plain
  // function pointers and the table can be constexpr.
  ADT_STRING (*text)(KAV_TYPE_TUPLE_ID_NO entry);
};

// The 13 fields of a binding entry, in field order.
constexpr entry_line kEntryLines[] = {
    {"Element : ", [](KAV_TYPE_TUPLE_ID_NO e) { return KAV_COMPILE_KAV_GET_LEXEME(e->Element); }},
    {"No : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_NAT(e->No); }},
    {"Name : ", [](KAV_TYPE_TUPLE_ID_NO e) { return e->Name.get(); }},
    {"Nb_Util : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_NAT(e->Nb_Util); }},
    {"Ext : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_BOOL(e->Ext); }},
    {"No_Liste : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_INT(e->No_Liste); }},
    {"Cst : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_BOOL(e->Cst); }},
    {"Is_Input : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_BOOL(e->Is_Input); }},
    {"Is_Output : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_BOOL(e->Is_Output); }},
    {"Is_Enum : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_BOOL(e->Is_Enum); }},
    {"Index : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_NAT(e->Index); }},
    {"Def Name : ", [](KAV_TYPE_TUPLE_ID_NO e) { return e->Def_Name.get(); }},
    {"Def No : ", [](KAV_TYPE_TUPLE_ID_NO e) { return ADT_TO_STRING_NAT(e->Def_No); }},
};

// The new line comes before the label, not after the value, so the line stays open until the next
// call or the caller ends it.
void write_labelled_line(const char* label, ADT_STRING value) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_WRITE_STRING(label);
  KAV_WRITE_STRING(value);
}

}  // namespace

void kav_layout::write_blanks(ADT_NAT blanks) {
  // The test is strict, so a count of exactly kMaxBlanks skips the loop and goes out in the final
  // write. For 2 * kMaxBlanks + 5 blanks the loop writes two full pieces and the last write the
  // remaining 5.
  for (; blanks > kMaxBlanks; blanks -= kMaxBlanks) KAV_WRITE_STRING(kBlanks, kMaxBlanks);
  KAV_WRITE_STRING(kBlanks, blanks);
}

void KAV_COMPILE_KAV_PRINT_COMMENT(std::string_view text) {
  ostrel_frame frame(__func__);
  // With comments off even the new line is left out, so a comment leaves no empty line behind. The
  // two other comment writers follow the same rule.
  if (KAV_COMPILE_KAV_GET_PRINT_COMMENT() != 1) return;
  KAV_WRITE_STRING(kCommentOpen);
  KAV_WRITE_STRING(text.data(), text.size());
  KAV_WRITE_STRING(kCommentClose);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_PRINT_COMMENT_PIECES(std::initializer_list<std::string_view> pieces) {
  ostrel_frame frame(__func__);
  if (KAV_COMPILE_KAV_GET_PRINT_COMMENT() != 1) return;
  KAV_WRITE_STRING(kCommentOpen);
  for (std::string_view piece : pieces) KAV_WRITE_STRING(piece.data(), piece.size());
  KAV_WRITE_STRING(kCommentClose);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_PRINT_LINE_COMMENT(ADT_NAT level, std::string_view text) {
  ostrel_frame frame(__func__);
  if (KAV_COMPILE_KAV_GET_PRINT_COMMENT() != 1) return;
  // Indented only after the test, otherwise a comment that is switched off would leave stray
  // blanks in front of the next output.
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(kLineCommentOpen);
  KAV_WRITE_STRING(text.data(), text.size());
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_PRINT_PRAGMAS() {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_COMMENT(kPragmasComment);
  KAV_WRITE_STRING(kNatBitsPragma);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_WRITE_STRING(kIntBitsPragma);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_PRINT_PREDEFINIED_OPERATORS(ADT_BOOL with_accessors) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kComparisonOperators);
  // The accessor text starts with its own ", " so that it continues the operator list just
  // written.
  if (with_accessors == 1) KAV_WRITE_STRING(kAccessorOperators);
}

void KAV_COMPILE_KAV_PRINT_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma) {
  ostrel_frame frame(__func__);
  if (pragma == nullptr) unexpected_code_reached();
  ADT_STRING name = nullptr;
  const char* keyword = nullptr;
  // Keyword and name are both chosen before anything is written, so an unknown tag is caught while
  // the output is still untouched.
  switch (pragma->tag) {
    case KAV_PLOM_EXTERNAL_PRAGMA_TAG:
      keyword = kPlomPragma;
      name = pragma->PLOM_EXTERNAL_PRAGMA.external_name;
      break;
    case KAV_C_EXTERNAL_PRAGMA_TAG:
      keyword = kCPragma;
      name = pragma->C_EXTERNAL_PRAGMA.external_name;
      break;
    default:
      unexpected_code_reached();
  }
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kPragmaLevel);
  KAV_WRITE_STRING(keyword);
  KAV_WRITE_STRING(kDoubleQuote);
  KAV_WRITE_STRING(name);
  KAV_WRITE_STRING(kDoubleQuote);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

// Works in two passes: the first adds up the sizes for a single allocation, the second copies the
// pieces one behind the other. For "ab", "_" and "c" the length is 4, the copies start at offsets
// 0, 2 and 3, and the terminator lands at offset 4. The length handed to the allocation does not
// count that terminator.
ADT_STRING kav_joined_text(std::initializer_list<std::string_view> pieces) {
  ostrel_frame frame(__func__);
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  char* text = ADT_ALLOC_STRING(length, kConcatOperation, kConcatLine);
  char* end = text;
  for (std::string_view piece : pieces) {
    std::memcpy(end, piece.data(), piece.size());
    end += piece.size();
  }
  *end = '\0';
  return text;
}

ADT_STRING KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(ADT_STRING prefix, ADT_STRING name) {
  ostrel_frame frame(__func__);
  // An empty prefix drops the separator too, so "x" stays "x" and does not become "_x". The name
  // goes through ADT_STRING_NEW and not straight back, because callers are promised a new string
  // in both cases.
  if (ADT_EMPTY_STRING(prefix) == 1) return ADT_STRING_NEW(name);
  return kav_joined_text({prefix, kNameSeparator, name});
}

void KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(ADT_STRING prefix, ADT_STRING name) {
  ostrel_frame frame(__func__);
  // This must stay the same test as in KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX, or a name written
  // here would differ from the same name made there.
  if (ADT_EMPTY_STRING(prefix) != 1) {
    KAV_WRITE_STRING(prefix);
    KAV_WRITE_STRING(kNameSeparator);
  }
  KAV_WRITE_STRING(name);
}

ADT_STRING KAV_COMPILE_KAV_MAKE_AND_ADD_NAME(ADT_STRING first, ADT_STRING second) {
  ostrel_frame frame(__func__);
  // The separator leads and nothing stands between the two parts: "a" and "b" give "_ab".
  return kav_joined_text({kNameSeparator, first, second});
}

ADT_STRING KAV_COMPILE_KAV_MAKE_RESERVED_NAME(ADT_STRING name) {
  ostrel_frame frame(__func__);
  // Must give the same text that write_reserved_name writes from its opening joined at compile
  // time. The reserved prefix is never empty, so the separator is always present here.
  return KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(KAV_COMPILE_KAV_GET_RESERVED_KEYWORD_PREFIX(), name);
}

// The reserved name is written as its fixed opening and the name, without
// making the name.
void KAV_COMPILE_KAV_PRINT_RESERVED_NAME(ADT_STRING name) {
  ostrel_frame frame(__func__);
  kav_naming::write_reserved_name(name);
}

ADT_BOOL KAV_COMPILE_KAV_IS_LOCAL_VAR(ADT_NAT number) {
  ostrel_frame frame(__func__);
  // A number below the first variable number (0, unbound) denotes no variable;
  // the check is made before subtracting, so no exception handler is needed.
  return kav_naming::is_local_var(number) ? 1 : 0;
}

ADT_BOOL KAV_COMPILE_KAV_PRINT_PREFIX(ADT_STRING prefix, ADT_NAT number) {
  ostrel_frame frame(__func__);
  // Variable numbers start at 1 and go up in steps of 3: 4 passes because (4 - 1) % 3 is 0, while
  // 5 leaves 1 and writes nothing.
  if (KAV_COMPILE_KAV_IS_LOCAL_VAR(number) != 1) return 0;
  KAV_WRITE_STRING(prefix);
  // An empty prefix also answers 0 for a variable, so a caller can take 1 to mean that text now
  // stands in front of the name.
  return ADT_EMPTY_STRING(prefix) == 1 ? 0 : 1;
}

void KAV_COMPILE_KAV_PRINT_IDENTIFIER(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LEXEME(identifier));
}

void KAV_COMPILE_KAV_PRINT_PROGRAM_REC(KAV_PROGRAM program) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_IDENTIFIER(program->name);
}

void KAV_COMPILE_KAV_PRINT_PROGRAM_LIST(KAV_PROGRAM_LIST programs) {
  ostrel_frame frame(__func__);
  for (KAV_PROGRAM_LIST rest = programs; KAV_LIST_IS_CONS(rest); rest = rest->PROGRAM_LIST.tail) {
    // Comparing the node with the start of the list puts the separator before every element except
    // the first, so there is none at the end, and an empty list writes nothing.
    if (rest != programs) KAV_WRITE_STRING(kListSeparator);
    KAV_COMPILE_KAV_PRINT_PROGRAM_REC(rest->PROGRAM_LIST.head);
  }
}

void KAV_COMPILE_KAV_PRINT_LITERAL_CONSTANT(KAV_LITERAL_CONSTANT literal) {
  ostrel_frame frame(__func__);
  kav_naming::write_literal_constant(literal);
}

void kav_naming::write_literal_constant(KAV_LITERAL_CONSTANT literal) {
  const ADT_STRING text = kav_config::literal_lexeme(literal);
  // The stored text of a string literal comes without its quotes, so they are added here; the
  // other kinds are written as stored.
  if (literal->tag == KAV_STRING_TAG) {
    KAV_WRITE_STRING(kDoubleQuote);
    KAV_WRITE_STRING(text);
    KAV_WRITE_STRING(kDoubleQuote);
  } else {
    KAV_WRITE_STRING(text);
  }
}

void KAV_COMPILE_KAV_PRINT_BINARY_OPERATOR(KAV_BINARY_OPERATOR op) {
  ostrel_frame frame(__func__);
  // Tested before the table is indexed, since a code past the last operator would read beyond its
  // end.
  if (op >= kBinaryOperators.size()) unexpected_code_reached();
  KAV_WRITE_STRING(kBinaryOperators[op]);
}

void KAV_COMPILE_KAV_PRINT_UNARY_OPERATOR(KAV_UNARY_OPERATOR op) {
  ostrel_frame frame(__func__);
  if (op >= kUnaryOperators.size()) unexpected_code_reached();
  KAV_WRITE_STRING(kUnaryOperators[op]);
}

ADT_BOOL KAV_COMPILE_KAV_EMPTY_CHANNEL_LIST(KAV_CHANNEL_LIST channels) {
  ostrel_frame frame(__func__);
  for (KAV_CHANNEL_LIST rest = channels; KAV_LIST_IS_CONS(rest); rest = rest->CHANNEL_LIST.tail) {
    // One merged channel settles the answer, so the walk stops there. Channels that are not merged
    // do not count: a list holding only those is reported as empty, just like a list with no
    // elements.
    if (rest->CHANNEL_LIST.head->merged == 1) return 0;
  }
  return 1;
}

void KAV_COMPILE_KAV_DEBUG_CALL_LIST(KAV_CALL_LIST calls) {
  ostrel_frame frame(__func__);
  for (KAV_CALL_LIST rest = calls; KAV_LIST_IS_CONS(rest); rest = rest->CALL_LIST.tail) {
    KAV_TYPE_CALL call = rest->CALL_LIST.head;
    // Each line is opened by its new line and none is closed, so after the last instance name the
    // output still stands on that line.
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_INDENT(kDumpLevel);
    KAV_WRITE_STRING(kEntityLabel);
    KAV_WRITE_STRING(ADT_TO_STRING_NAT(call->Entity));
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_INDENT(kDumpLevel);
    KAV_WRITE_STRING(kCalleeLabel);
    KAV_WRITE_STRING(ADT_TO_STRING_NAT(call->Callee));
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_INDENT(kDumpLevel);
    KAV_WRITE_STRING(kInstanceNameLabel);
    KAV_WRITE_STRING(call->Instance_Name);
  }
}

void KAV_COMPILE_KAV_DEBUG_BINDING_LIST(KAV_BINDING_LIST entries) {
  ostrel_frame frame(__func__);
  // The tail is dumped before the head: collect, then walk backwards.
  std::vector<KAV_TYPE_TUPLE_ID_NO> order;
  // Only the entry pointers are collected; the entries stay owned by the list. The walk uses a
  // vector and not recursion, so a long list does not deepen the call stack.
  for (KAV_BINDING_LIST rest = entries; KAV_LIST_IS_CONS(rest); rest = rest->BINDING_LIST.tail) {
    order.push_back(rest->BINDING_LIST.head);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    for (const entry_line& line : kEntryLines) write_labelled_line(line.label, line.text(*it));
    // Ends the open "Def No" line. The empty line between two entries appears only together with
    // the new line that opens the next entry's first field, so after the last entry just the line
    // end is written.
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
  }
}
