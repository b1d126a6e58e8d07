// Test support for the Plom text of statements and definitions: builders of
// statements, parameter groups and definitions as the analysis leaves them,
// and the text written by a generator. Header only.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "model/kav_tree_testing.h"
#include "plom/kav_plom_testing.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"

namespace kav_gen_blocks_testing {

using kav_tree_testing::expression;
using kav_tree_testing::id;
using kav_tree_testing::integer_operand;
using kav_tree_testing::list_of;
using kav_tree_testing::name_expression;
using kav_tree_testing::unary;

/// The binding number of a variable (1 modulo 3).
inline constexpr ADT_NAT kVariableNumber = 4;

/// What `write` sends to the current output stream.
inline std::string written(const std::function<void()>& write) {
  kav_tree_testing::output_capture capture;
  write();
  return capture.text();
}

/// The text of an internal error, as the diagnostics write it.
inline std::string internal_error(int number) {
  return "** error \n        internal error #" + std::to_string(number) + "\n\n";
}

/// A bound variable written in the model.
inline KAV_VARIABLE var(ADT_STRING lexeme) {
  return kav_tree_testing::variable(lexeme, kVariableNumber);
}

inline KAV_VARIABLE_LIST vars(std::initializer_list<ADT_STRING> lexemes) {
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  for (auto it = std::rbegin(lexemes); it != std::rend(lexemes); ++it) {
    list = KAV_ADT_VARIABLE_LIST(var(*it), list);
  }
  return list;
}

/// An integer literal (its type left as the parser leaves it: no annotation).
inline KAV_EXPRESSION number(ADT_STRING text) {
  return expression(unary(integer_operand(text)));
}

/// An integer literal whose type type binding has recorded.
inline KAV_BASIC_EXPRESSION typed_literal(ADT_STRING text, KAV_TYPE type) {
  return KAV_ADT_BASIC_EXPRESSION_CONST(
      KAV_ADT_INTEGER_LITERAL_CONSTANT(text, kav_tree_testing::kModelFile,
                                       kav_tree_testing::kModelLine),
      type);
}

/// a op b.
inline KAV_EXPRESSION binary(ADT_STRING a, KAV_BINARY_OPERATOR op, KAV_EXPRESSION b) {
  return KAV_ADT_BINARY_EXPRESSION(name_expression(a), op, b->NIL_BINARY_EXPRESSION.right);
}

// Basic statements.
inline KAV_BASIC_STATEMENT null_statement() {
  return KAV_ADT_BASIC_NIL_STATEMENT();
}
inline KAV_BASIC_STATEMENT assign(ADT_STRING variable, KAV_EXPRESSION value) {
  return KAV_ADT_BASIC_ASSIGN_STATEMENT(var(variable), value);
}
inline KAV_BASIC_STATEMENT assign(ADT_STRING variable, ADT_STRING literal) {
  return assign(variable, number(literal));
}
inline KAV_BASIC_STATEMENT activate(ADT_STRING variable, ADT_NAT no = kVariableNumber) {
  return KAV_ADT_ACT_SIGNAL_STATEMENT(kav_tree_testing::variable(variable, no));
}

// Statements: one basic statement, or a sequence of them, each with the same mark.
inline KAV_STATEMENT single(KAV_BASIC_STATEMENT basic, bool mark = false) {
  return KAV_ADT_BASIC_STATEMENT(basic, mark ? 1 : 0);
}
inline KAV_STATEMENT sequence(std::initializer_list<KAV_BASIC_STATEMENT> items, bool mark = false) {
  auto it = std::rbegin(items);
  KAV_STATEMENT statement = single(*it, mark);
  for (++it; it != std::rend(items); ++it) {
    statement = KAV_ADT_SEQUENCE_STATEMENT(*it, statement, mark ? 1 : 0);
  }
  return statement;
}
/// A basic statement before the rest of a sequence.
inline KAV_STATEMENT then(KAV_BASIC_STATEMENT basic, KAV_STATEMENT rest, bool mark = false) {
  return KAV_ADT_SEQUENCE_STATEMENT(basic, rest, mark ? 1 : 0);
}
/// A communication on the gate "_" + `gate`: a receive (before the guarded
/// statement) or a send (after it).
inline KAV_STATEMENT signal(KAV_COM_VARIABLE_LIST variables, ADT_STRING gate, bool receive,
                            KAV_STATEMENT guarded) {
  return KAV_ADT_SIGNAL_STATEMENT(variables, guarded, kVariableNumber, gate, receive ? 1 : 0);
}
/// The statement as a basic statement in a sequence of one.
inline KAV_BASIC_STATEMENT if_statement(KAV_EXPRESSION condition, KAV_STATEMENT then_branch,
                                        KAV_ELSIF_STATEMENT_LIST elsifs, KAV_ELSE_STATEMENT other,
                                        bool flag) {
  return KAV_ADT_BASIC_IF_STATEMENT(condition, then_branch, elsifs, other, flag ? 1 : 0);
}
inline KAV_BASIC_STATEMENT if_then(KAV_EXPRESSION condition, KAV_STATEMENT then_branch,
                                   bool flag = false) {
  return if_statement(condition, then_branch, KAV_ADT_ELSIF_STATEMENT_NIL_LIST(),
                      KAV_ADT_ELSE_NIL_STATEMENT(), flag);
}

inline KAV_TYPE nat32() {
  return KAV_ADT_BASIC_TYPE_NAT32();
}
inline KAV_TYPE boolean() {
  return KAV_ADT_BASIC_TYPE_BOOL();
}

// Declarations and parameter groups.
inline KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations(std::initializer_list<ADT_STRING> names,
                                                           KAV_TYPE type) {
  return KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
      KAV_ADT_VARIABLE_DECLARATION_NON_INIT(vars(names), type),
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT());
}
inline KAV_VARIABLE_DECLARATION declaration(
    std::initializer_list<ADT_STRING> names, KAV_TYPE type,
    KAV_OPT_INITIALIZATION value = KAV_ADT_NIL_OPT_INITIALIZATION()) {
  return KAV_ADT_VARIABLE_DECLARATION(vars(names), type, value);
}
inline KAV_VARIABLE_DECLARATION_LIST declaration_list(
    std::initializer_list<KAV_VARIABLE_DECLARATION> items) {
  return list_of(items, KAV_ADT_CONS_VARIABLE_DECLARATION_LIST,
                 KAV_ADT_NIL_VARIABLE_DECLARATION_LIST());
}
inline KAV_OPT_INITIALIZATION value(KAV_EXPRESSION expression) {
  return KAV_ADT_OPT_INITIALIZATION(expression);
}

// Table records.
inline KAV_TYPE_VAR table_var(ADT_STRING name, KAV_TYPE type,
                              KAV_OPT_INITIALIZATION init = KAV_ADT_NIL_OPT_INITIALIZATION()) {
  return KAV_ADT_VAR(name, type, init);
}
inline KAV_VAR_LIST table_vars(std::initializer_list<KAV_TYPE_VAR> items) {
  return list_of(items, KAV_ADT_VAR_LIST, KAV_ADT_NIL_VAR_LIST());
}
/// A constant of a definition (its stored name as it stands).
inline KAV_TYPE_CST constant(ADT_STRING name, KAV_TYPE type, bool unused = false) {
  return KAV_ADT_CST(table_var(name, type), 0, "", 0, 1, 0, unused ? 1 : 0, 0, 0);
}
inline KAV_CST_LIST constants(std::initializer_list<KAV_TYPE_CST> items) {
  return list_of(items, KAV_ADT_CST_LIST, KAV_ADT_NIL_CST_LIST());
}
inline KAV_MEM_LIST memories(std::initializer_list<ADT_STRING> names, KAV_TYPE type) {
  KAV_MEM_LIST list = KAV_ADT_NIL_MEM_LIST();
  for (auto it = std::rbegin(names); it != std::rend(names); ++it) {
    list = KAV_ADT_MEM_LIST(KAV_ADT_MEM(table_var(*it, type), 0, ""), list);
  }
  return list;
}

/// An instance of the definition `definition` with its connections.
inline KAV_TYPE_INST instance(ADT_STRING name, ADT_STRING definition,
                              KAV_ACTUAL_PARAM_LIST connections,
                              KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST(),
                              KAV_MEM_LIST memories = KAV_ADT_NIL_MEM_LIST()) {
  constexpr ADT_NAT kInstanceNumber = 3;
  constexpr ADT_NAT kDefinitionNumber = 5;
  return KAV_ADT_INST(name, definition, 1, kInstanceNumber, kDefinitionNumber, memories, constants,
                      connections);
}

/// Contents: no declared instances or locals, the statement, the temporaries.
inline KAV_BLOCK_MEDIUM_ENV_CONTENTS contents(KAV_STATEMENT body,
                                              KAV_VAR_LIST locals = KAV_ADT_NIL_VAR_LIST()) {
  return KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(KAV_ADT_NIL_INSTANCE_LIST(),
                                           KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), body, locals);
}

}  // namespace kav_gen_blocks_testing
