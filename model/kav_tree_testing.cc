// Test support for the model layer: hand-built trees, list contents and the
// output capture (an in-memory stream set as the current output stream).
#include "model/kav_tree_testing.h"

#include <cstdlib>

#include "model/kav_list_walk.h"
#include "runtime/kav_output.h"

namespace kav_tree_testing {

// open_memstream keeps the addresses of buffer_ and size_ and writes through them later, so the
// object must stay where it was built. Both members are declared before stream_, so their null and
// zero initialisers run before the stream is opened and cannot wipe what it stores there.
output_capture::output_capture() : stream_(open_memstream(&buffer_, &size_)) {
  KAV_SET_OUTPUT(stream_);
}

output_capture::~output_capture() {
  // The current output is switched away first, so that nothing can write to a closed stream.
  // Captures do not nest: the end of an inner one does not bring back the outer one.
  KAV_SET_OUTPUT(nullptr);
  // Closing may still flush and move the buffer, so buffer_ is only final, and free to be
  // released, after this call.
  std::fclose(stream_);
  std::free(buffer_);
}

std::string output_capture::text() {
  // buffer_ and size_ are only up to date after a flush. The stream is not rewound, so a second
  // call returns the earlier text as well.
  std::fflush(stream_);
  return std::string(buffer_, size_);
}

KAV_IDENTIFIER id(ADT_STRING lexeme, ADT_STRING file, ADT_NAT line) {
  return KAV_ADT_IDENTIFIER(lexeme, file, line);
}

KAV_VARIABLE variable(ADT_STRING lexeme, ADT_NAT no) {
  return KAV_ADT_VARIABLE(id(lexeme), no);
}

KAV_VARIABLE_LIST variables(std::initializer_list<ADT_STRING> lexemes) {
  std::vector<KAV_VARIABLE> items;
  for (ADT_STRING lexeme : lexemes) items.push_back(variable(lexeme));
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  // Consing puts an item in front, so the walk runs backwards: for {"a", "b"}, b goes onto nil
  // first and a ends up as the head.
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = KAV_ADT_VARIABLE_LIST(*it, list);
  return list;
}

KAV_TYPE named_type(ADT_STRING name, ADT_NAT no) {
  return KAV_ADT_TYPE(id(name), no);
}

KAV_TYPE_VAR var(ADT_STRING name, KAV_TYPE type) {
  return KAV_ADT_VAR(name, type, KAV_ADT_NIL_OPT_INITIALIZATION());
}

KAV_VAR_LIST var_list(std::initializer_list<KAV_TYPE_VAR> vars) {
  return list_of(vars, KAV_ADT_VAR_LIST, KAV_ADT_NIL_VAR_LIST());
}

KAV_STRING_LIST strings(std::initializer_list<ADT_STRING> items) {
  return list_of(items, KAV_ADT_STRING_LIST, KAV_ADT_NIL_STRING_LIST());
}

KAV_BASIC_EXPRESSION name_operand(ADT_STRING lexeme) {
  return KAV_ADT_BASIC_EXPRESSION(id(lexeme), KAV_ADT_BASIC_TYPE_BOOL(), 0);
}

// The type slot holds the boolean type even though the literal is an integer, so a test cannot
// take the operand's type from it.
KAV_BASIC_EXPRESSION integer_operand(ADT_STRING text) {
  return KAV_ADT_BASIC_EXPRESSION_CONST(
      KAV_ADT_INTEGER_LITERAL_CONSTANT(text, kModelFile, kModelLine), KAV_ADT_BASIC_TYPE_BOOL());
}

KAV_BASIC_EXPRESSION indexed_operand(ADT_STRING array, KAV_EXPRESSION index) {
  return KAV_ADT_BASIC_EXPRESSION_ARRAY(id(array), index, 0, 0);
}

KAV_BASIC_EXPRESSION field_operand(ADT_STRING record, ADT_STRING field) {
  return KAV_ADT_BASIC_EXPRESSION_FIELD(id(record), variable(field), 0);
}

KAV_BASIC_EXPRESSION call_operand(ADT_STRING function, std::initializer_list<KAV_EXPRESSION> args) {
  return KAV_ADT_BASIC_EXPRESSION_CALL(
      id(function), list_of(args, KAV_ADT_EXPRESSION_LIST, KAV_ADT_NIL_EXPRESSION_LIST()), 0, 0, 0);
}

KAV_BASIC_EXPRESSION parenthesised(KAV_EXPRESSION inner) {
  return KAV_ADT_BASIC_EXPRESSION_EXPRESSION(inner);
}

KAV_UNARY_EXPRESSION unary(KAV_BASIC_EXPRESSION operand) {
  return KAV_ADT_UNARY_BASIC_EXPRESSION(operand);
}

KAV_UNARY_EXPRESSION unary(KAV_UNARY_OPERATOR op, KAV_UNARY_EXPRESSION operand) {
  return KAV_ADT_UNARY_EXPRESSION(op, operand);
}

KAV_EXPRESSION expression(KAV_UNARY_EXPRESSION operand) {
  return KAV_ADT_NIL_BINARY_EXPRESSION(operand);
}

KAV_EXPRESSION expression(KAV_UNARY_EXPRESSION first, std::initializer_list<operation> rest) {
  KAV_EXPRESSION chain = expression(first);
  // Each step wraps the whole chain so far, without regard to precedence: a with {+, b}, {*, c}
  // gives (a + b) * c. Other groupings need parenthesised(). An empty rest leaves the single
  // operand.
  for (const operation& step : rest)
    chain = KAV_ADT_BINARY_EXPRESSION(chain, step.op, step.operand);
  return chain;
}

KAV_EXPRESSION name_expression(ADT_STRING lexeme) {
  return expression(unary(name_operand(lexeme)));
}

KAV_TYPE_TUPLE_ID_NO entry(const entry_fields& f) {
  // The arguments are positional and many are plain numbers, so a swapped pair would still
  // compile; their order differs from that of entry_fields.
  return KAV_ADT_TUPLE_ID_NO(id(f.name), f.no, f.name, f.nb_util, 1, 0, f.cst ? 1 : 0,
                             f.is_input ? 1 : 0, f.is_output ? 1 : 0, 0, f.index, "", f.def_no);
}

KAV_BINDING_LIST binding_list(std::initializer_list<entry_fields> newest_first) {
  std::vector<KAV_TYPE_TUPLE_ID_NO> items;
  for (const entry_fields& f : newest_first) items.push_back(entry(f));
  KAV_BINDING_LIST list = KAV_ADT_NIL_BINDING_LIST();
  // Consing from the last item makes the first one given the head, the place of the newest entry.
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = KAV_ADT_BINDING_LIST(*it, list);
  return list;
}

std::vector<std::string> texts(KAV_STRING_LIST list) {
  std::vector<std::string> out;
  // The texts are copied into std::string, so no head may be null.
  for (; KAV_LIST_IS_CONS(list); list = list->STRING_LIST.tail)
    out.emplace_back(list->STRING_LIST.head);
  return out;
}

std::vector<std::string> var_names(KAV_VAR_LIST list) {
  std::vector<std::string> out;
  for (; KAV_LIST_IS_CONS(list); list = list->VAR_LIST.tail) {
    out.emplace_back(list->VAR_LIST.head->Variable);
  }
  return out;
}

std::vector<std::string> mem_names(KAV_MEM_LIST list) {
  std::vector<std::string> out;
  for (; KAV_LIST_IS_CONS(list); list = list->MEM_LIST.tail) {
    // The name sits one level deeper than in a variable list, behind Memoire. Repeated names are
    // all kept, in list order.
    out.emplace_back(list->MEM_LIST.head->Memoire->Variable);
  }
  return out;
}

std::vector<std::string> cst_names(KAV_CST_LIST list) {
  std::vector<std::string> out;
  for (; KAV_LIST_IS_CONS(list); list = list->CST_LIST.tail) {
    out.emplace_back(list->CST_LIST.head->Constante->Variable);
  }
  return out;
}

}  // namespace kav_tree_testing
