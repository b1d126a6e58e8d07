// Test support for the model layer: small trees built by hand (identifiers,
// variables, expressions, table entries, lists from brace lists), the list
// contents read back, and a capture of the current output stream.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

namespace kav_tree_testing {

/// The position of identifiers written in a model.
inline constexpr ADT_STRING kModelFile = "m.vesk";
inline constexpr ADT_NAT kModelLine = 1;

/// Collects what is written to the current output stream while it lives; the
/// stream goes back to standard output afterwards.
class output_capture {
 public:
  output_capture();
  ~output_capture();
  output_capture(const output_capture&) = delete;
  output_capture& operator=(const output_capture&) = delete;
  /// Everything written so far; the capture goes on.
  std::string text();

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  FILE* stream_ = nullptr;
};

/// A list of any tree list type from its elements in order, e.g.
/// list_of<KAV_MEM_LIST>({a, b}, KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST()).
template <class List, class Item>
List list_of(std::initializer_list<Item> items, List (*cons)(Item, List), List nil) {
  List list = nil;
  for (auto it = std::rbegin(items); it != std::rend(items); ++it) list = cons(*it, list);
  return list;
}

KAV_IDENTIFIER id(ADT_STRING lexeme, ADT_STRING file = kModelFile, ADT_NAT line = kModelLine);
KAV_VARIABLE variable(ADT_STRING lexeme, ADT_NAT no = 0);
KAV_VARIABLE_LIST variables(std::initializer_list<ADT_STRING> lexemes);
KAV_TYPE named_type(ADT_STRING name, ADT_NAT no);

/// A table variable (name, type) without initialisation.
KAV_TYPE_VAR var(ADT_STRING name, KAV_TYPE type);
KAV_VAR_LIST var_list(std::initializer_list<KAV_TYPE_VAR> vars);
KAV_STRING_LIST strings(std::initializer_list<ADT_STRING> items);

// Operands and expressions.
KAV_BASIC_EXPRESSION name_operand(ADT_STRING lexeme);
KAV_BASIC_EXPRESSION integer_operand(ADT_STRING text);
KAV_BASIC_EXPRESSION indexed_operand(ADT_STRING array, KAV_EXPRESSION index);
KAV_BASIC_EXPRESSION field_operand(ADT_STRING record, ADT_STRING field);
KAV_BASIC_EXPRESSION call_operand(ADT_STRING function, std::initializer_list<KAV_EXPRESSION> args);
KAV_BASIC_EXPRESSION parenthesised(KAV_EXPRESSION inner);
KAV_UNARY_EXPRESSION unary(KAV_BASIC_EXPRESSION operand);
KAV_UNARY_EXPRESSION unary(KAV_UNARY_OPERATOR op, KAV_UNARY_EXPRESSION operand);
/// An expression of one operand.
KAV_EXPRESSION expression(KAV_UNARY_EXPRESSION operand);
/// The left-nested chain first op1 second op2 third ...
struct operation {
  KAV_BINARY_OPERATOR op;
  KAV_UNARY_EXPRESSION operand;
};
KAV_EXPRESSION expression(KAV_UNARY_EXPRESSION first, std::initializer_list<operation> rest);
KAV_EXPRESSION name_expression(ADT_STRING lexeme);

/// The fields of a binding entry that tests set; the others are 0 or "".
struct entry_fields {
  ADT_STRING name = "";
  ADT_NAT no = 0;
  ADT_NAT nb_util = 0;
  ADT_NAT index = 0;
  bool cst = false;
  bool is_input = false;
  bool is_output = false;
  ADT_NAT def_no = 0;
};
KAV_TYPE_TUPLE_ID_NO entry(const entry_fields& fields);
/// A binding list from its entries, the newest (head) first.
KAV_BINDING_LIST binding_list(std::initializer_list<entry_fields> newest_first);

// Contents of lists, in list order.
std::vector<std::string> texts(KAV_STRING_LIST list);
std::vector<std::string> var_names(KAV_VAR_LIST list);
std::vector<std::string> mem_names(KAV_MEM_LIST list);
std::vector<std::string> cst_names(KAV_CST_LIST list);

}  // namespace kav_tree_testing
