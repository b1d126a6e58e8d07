// Entity binding: one scope for the program and its imported Vesk modules, the
// tables stored into each program node after its own walk, call-tree edges, type
// checks and the root system; bodies are walked on an explicit stack.
#include "analysis/kav_bind_entity.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/kav_id_table.h"
#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "model/kav_pooled_vector.h"
#include "model/kav_types.h"
#include "runtime/kav_output.h"
#include "runtime/kelvon_predefined.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;

// Internal errors: a flat parameter item that expansion should have regrouped.
constexpr ADT_NAT kFlatBlockInout = 59;
constexpr ADT_NAT kFlatBlockCom = 60;
constexpr ADT_NAT kFlatEnvVariable = 61;
constexpr ADT_NAT kFlatEnvType = 62;
constexpr ADT_NAT kFlatMediumCom = 63;

constexpr char kNameSeparator[] = "_";  // before each part of a channel or group name
constexpr char kGateSeparator[] = " : ";
constexpr char kUninitializedBefore[] = "global constant ";
constexpr char kUninitializedAfter[] = " is not initialized";
/// The records-table text of a field that could not be declared.
constexpr char kNoFieldNumber[] = "0";

/// The flags of an entity look-up (declaration, used, assignment, input use,
/// output use, enumeration).
struct entity_flags {
  ADT_BOOL declaration = kFalse;
  ADT_BOOL used = kFalse;
  ADT_BOOL assignment = kFalse;
  ADT_BOOL input = kFalse;
  ADT_BOOL output = kFalse;
  ADT_BOOL enumeration = kFalse;
};

constexpr entity_flags kReference{};                                  // names, types, definitions
constexpr entity_flags kAssigned{kFalse, kFalse, kTrue};              // targets, out arguments
constexpr entity_flags kActivated{kFalse, kFalse, kFalse, kTrue};     // enable x
constexpr entity_flags kSent{kFalse, kFalse, kFalse, kFalse, kTrue};  // variable of a send
constexpr entity_flags kReceived{kFalse, kFalse, kFalse, kTrue};      // variable of a receive
constexpr entity_flags kSystemName{kTrue, kTrue};                     // a system is its own use
constexpr entity_flags kDefinitionName{kTrue};                        // block, env, medium, type
constexpr entity_flags kGlobalConstant{kTrue, kFalse, kTrue};         // constant declaration
constexpr entity_flags kMember{kTrue, kTrue, kFalse, kFalse, kFalse, kTrue};  // literal, field
constexpr entity_flags kMemberUse{kFalse, kFalse, kFalse, kFalse, kFalse, kTrue};

/// One step of the walk of statements and expressions.
enum class step_kind : unsigned char {
  statement,
  elsif_branches,
  case_items,
  patterns,
  select_items,
  arguments,
  basic_expression,
  expression_list,
  variable,
  variable_list,
  type,
};

// Sixteen bytes: the node first, then the kind and the flags in one word.
struct step {
  void* node;
  step_kind kind;
  entity_flags flags;
};

/// A permanent variable met in a contents node, before it enters the memories.
struct permanent_variable {
  ADT_STRING name;
  KAV_TYPE type;
  KAV_OPT_INITIALIZATION initialization;
};

/// A channel name made once, whether a channel of that name is entered, and
/// the last channel record made with it.
struct channel_name {
  ADT_STRING text;
  bool entered;
  KAV_TYPE_CHANNEL last = nullptr;
};

/// Everything the walk shares: the scope, the root selection and the tables.
struct entity_state {
  KAV_ID_TABLE scope;
  ADT_STRING root_name = nullptr;
  bool explicit_root = false;
  bool imports_plom = false;
  std::string current_root;
  bool found = false;

  // Tables appended at the end: kept in order, with the keys already present.
  std::vector<KAV_TYPE_CHANNEL> channels;
  // The channel names met, each made once, and whether a channel of that name
  // has been entered (the entity pass makes no merged channels).
  std::unordered_map<std::string_view, channel_name> channel_names;
  bool empty_channel_entered = false;
  KAV_TYPE_CHANNEL empty_channel = nullptr;  // the channel of no variables, made once
  std::string qualified_text;                // room for the qualified name being looked up
  // Rooms for the texts and types of the channel being made.
  std::string channel_text;
  std::string gate_text;
  std::vector<KAV_TYPE> channel_types;
  std::vector<KAV_TYPE_PARAM> params;
  // Tables that grow at the head.
  KAV_MEM_LIST memories = KAV_ADT_NIL_MEM_LIST();
  KAV_CALL_LIST calls = KAV_ADT_NIL_CALL_LIST();
  KAV_TYPE_LIST types = KAV_ADT_NIL_TYPE_LIST();
  KAV_MEM_LIST arrays = KAV_ADT_NIL_MEM_LIST();
  KAV_MEM_LIST ranges = KAV_ADT_NIL_MEM_LIST();
  KAV_MEM_LIST enums = KAV_ADT_NIL_MEM_LIST();
  KAV_MEM_LIST records = KAV_ADT_NIL_MEM_LIST();
  KAV_MEM_LIST extern_types = KAV_ADT_NIL_MEM_LIST();
  KAV_MEM_LIST global_constants = KAV_ADT_NIL_MEM_LIST();

  // The stack of the walk of statements and expressions, kept from one body to
  // the next (walks do not nest).
  std::vector<step> walk_stack;
  // The permanent variables of the contents node being bound (nodes do not nest).
  std::vector<permanent_variable> permanent_met;
};

// ------------------------------------------------------------------- helpers

/// "No number" of the configuration, read once: every name of the model is
/// tested against it.
ADT_NAT no_number() {
  static const ADT_NAT value = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  return value;
}

ADT_NAT KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(KAV_IDENTIFIER identifier, const entity_flags& flags,
                                           entity_state& state) {
  ostrel_frame frame(__func__);
  ADT_NAT number = no_number();
  KAV_COMPILE_KAV_UPDATE_ENTITY_LIST(identifier, flags.declaration, flags.used, flags.assignment,
                                     flags.input, flags.output, flags.enumeration, state.scope,
                                     number, kTrue);
  return number;
}

/// The qualified name of a literal or field: the type's name followed by the
/// member's, at the member's position.
KAV_IDENTIFIER KAV_COMPILE_KAV_BIND_ENTITY_QUALIFIED_ID(ADT_STRING prefix, KAV_IDENTIFIER member) {
  ostrel_frame frame(__func__);
  return KAV_ADT_IDENTIFIER(ADT_CONCAT_STRING(prefix, member->lexeme), member->file, member->line);
}

/// Looks up an unbound name (number 0) and, with a prefix, its qualified name,
/// which gives the number; a bound name is left alone and gives 0.
ADT_NAT KAV_COMPILE_KAV_BIND_ENTITY_NAME(KAV_IDENTIFIER name, ADT_NAT current,
                                         const entity_flags& flags, ADT_STRING prefix,
                                         entity_state& state) {
  ostrel_frame frame(__func__);
  if (current != no_number()) return no_number();
  if (prefix == nullptr) return KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(name, flags, state);
  entity_flags member = flags;
  member.enumeration = kTrue;
  KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(name, member, state);
  member.used = member.declaration;
  // A qualified name already in the scope (every use of a literal or field
  // after its declaration) is looked up under the entry's own text, through an
  // identifier that only the look-up's messages read: neither is kept, so
  // neither is made in the tree. A declaration makes its entry.
  std::size_t place = KAV_ID_TABLE::kNotFound;
  if (member.declaration != kTrue) {
    std::string& text = state.qualified_text;
    text.assign(prefix).append(name->lexeme);
    place = state.scope.find(text.c_str());
  }
  if (place == KAV_ID_TABLE::kNotFound) {
    return KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(
        KAV_COMPILE_KAV_BIND_ENTITY_QUALIFIED_ID(prefix, name), member, state);
  }
  KAV_IDENTIFIER_node qualified{};
  qualified.lexeme = state.scope.entries()[place]->Name;
  qualified.file.set(name->file, name->line);
  return KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(&qualified, member, state);
}

ADT_NAT KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE(KAV_VARIABLE variable, const entity_flags& flags,
                                             ADT_STRING prefix, entity_state& state) {
  ostrel_frame frame(__func__);
  if (variable->No != no_number()) return no_number();
  const ADT_NAT number =
      KAV_COMPILE_KAV_BIND_ENTITY_NAME(variable->identifier, variable->No, flags, prefix, state);
  KAV_VARIABLE_ASSIGN_2(variable, number);
  return number;
}

ADT_NAT KAV_COMPILE_KAV_BIND_ENTITY_ENUM_IDENTIFIER(KAV_ENUM_IDENTIFIER literal,
                                                    const entity_flags& flags, ADT_STRING prefix,
                                                    entity_state& state) {
  ostrel_frame frame(__func__);
  if (literal->No != no_number()) return no_number();
  const ADT_NAT number =
      KAV_COMPILE_KAV_BIND_ENTITY_NAME(literal->name, literal->No, flags, prefix, state);
  KAV_ENUM_IDENTIFIER_ASSIGN_2(literal, number);
  return number;
}

/// A named type gets its number (when it has none yet); with `collect`, the
/// reference also joins the extern types. Without Plom modules every program
/// record's extern types end empty, so nothing is collected then.
void KAV_COMPILE_KAV_BIND_ENTITY_TYPE(KAV_TYPE type, bool collect, entity_state& state) {
  ostrel_frame frame(__func__);
  if (type->tag != KAV_TYPE_TAG) return;
  if (type->TYPE.No == no_number()) {
    KAV_TYPE_ASSIGN_2(type, KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(type->TYPE.name, kReference, state));
  }
  if (!collect || !state.imports_plom) return;
  KAV_TYPE_VAR entry =
      KAV_ADT_VAR(KAV_COMPILE_KAV_GET_DEFAULT_NAME(), type, KAV_ADT_NIL_OPT_INITIALIZATION());
  KAV_COMPILE_KAV_ADD_TYPE_ID(KAV_ADT_MEM(entry, type->TYPE.No, KAV_COMPILE_KAV_GET_DEFAULT_NAME()),
                              state.extern_types);
}

void KAV_COMPILE_KAV_BIND_ENTITY_ADD_CALL(ADT_NAT caller, ADT_NAT callee, ADT_STRING name,
                                          entity_state& state) {
  ostrel_frame frame(__func__);
  state.calls = KAV_ADT_CALL_LIST(KAV_ADT_CALL(caller, callee, name), state.calls);
}

/// The edge without callee of a definition without instances, an external
/// block or an enumeration type.
void KAV_COMPILE_KAV_BIND_ENTITY_LEAF_CALL(ADT_NAT caller, entity_state& state) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_BIND_ENTITY_ADD_CALL(caller, KAV_COMPILE_KAV_GET_DEFAULT_NO(),
                                       KAV_COMPILE_KAV_GET_DEFAULT_NAME(), state);
}

/// The edge from a type to the type it uses (number 0 for a predefined type).
void KAV_COMPILE_KAV_BIND_ENTITY_TYPE_CALL(ADT_NAT caller, KAV_TYPE used, entity_state& state) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_BIND_ENTITY_ADD_CALL(caller, KAV_COMPILE_KAV_GET_TYPE_NO(used),
                                       KAV_COMPILE_KAV_GET_TYPE_NAME(used), state);
}

// ------------------------------------------------------------ prefetches
//
// The cells of a sequence lie together, while the statements they hold lie
// far apart with their subtrees: while the walk binds one statement it asks
// for the one a few cells ahead, so that it is in the cache when its turn
// comes (the definition list does the same with KAV_PREFETCH_DEFINITIONS_AHEAD).
// Only nodes that exist are asked for; asking never faults and changes
// nothing. The helper is inlined before the optimiser looks at it whole: as a
// call of its own it would find it free of effects and drop it.

/// How many cells ahead a sequence of statements asks for its statement.
constexpr int kStatementsAhead = 3;

/// Asks for the basic statement `kStatementsAhead` cells down the sequence
/// from `rest`, when the sequence is that long.
[[gnu::always_inline]] inline void prefetch_statement_ahead(KAV_STATEMENT rest) {
  for (int cell = 0; cell < kStatementsAhead; ++cell) {
    if (rest == nullptr || rest->tag != KAV_SEQUENCE_STATEMENT_TAG) return;
    rest = rest->SEQUENCE_STATEMENT.statement;
  }
  if (rest == nullptr) return;
  if (rest->tag == KAV_SEQUENCE_STATEMENT_TAG) {
    __builtin_prefetch(static_cast<KAV_BASIC_STATEMENT>(rest->SEQUENCE_STATEMENT.basic));
  } else if (rest->tag == KAV_BASIC_STATEMENT_TAG) {
    __builtin_prefetch(static_cast<KAV_BASIC_STATEMENT>(rest->BASIC_STATEMENT.basic));
  }
}

// --------------------------------------------- statements and expressions

/// Whether binding the operand would change nothing: a name the variable pass
/// bound, or a literal. (A number, once given, stays.)
inline bool settled_operand(KAV_BASIC_EXPRESSION node) {
  return node != nullptr &&
         ((node->tag == KAV_BASIC_EXPRESSION_TAG && node->BASIC_EXPRESSION.No != no_number()) ||
          node->tag == KAV_BASIC_EXPRESSION_CONST_TAG);
}

/// The same for an expression of one operand (under unary operators), the
/// common initial value; false for anything else.
inline bool settled_expression(KAV_EXPRESSION expression) {
  if (expression == nullptr || expression->tag != KAV_NIL_BINARY_EXPRESSION_TAG) return false;
  KAV_UNARY_EXPRESSION operand = expression->NIL_BINARY_EXPRESSION.right;
  while (operand != nullptr && operand->tag == KAV_UNARY_EXPRESSION_TAG) {
    operand = operand->UNARY_EXPRESSION.operand;
  }
  return operand != nullptr && operand->tag == KAV_UNARY_BASIC_EXPRESSION_TAG &&
         settled_operand(operand->UNARY_BASIC_EXPRESSION.basic);
}

/// Binds the unbound names of statements and expressions, in source order, on
/// an explicit stack (the children of a node are pushed last first).
class entity_walker {
 public:
  explicit entity_walker(entity_state& state) : state_(state), stack_(state.walk_stack) {}

  void statement(KAV_STATEMENT node) { push(step_kind::statement, node); }
  void expression(KAV_EXPRESSION node) { push_expression(node); }
  void arguments(KAV_ARGUMENT_LIST node) { push(step_kind::arguments, node); }
  void run();

 private:
  void push(step_kind kind, void* node, const entity_flags& flags = kReference) {
    if (node == nullptr) unexpected_code_reached();
    stack_.push_back({node, kind, flags});
  }
  // Most variables and operands of a body were bound by the variable pass or
  // are literals: their steps would change nothing, so they are not pushed.
  // (A number, once given, stays.)
  void push_variable(KAV_VARIABLE node, const entity_flags& flags = kReference) {
    if (node != nullptr && node->No != no_number()) return;
    push(step_kind::variable, node, flags);
  }
  // An expression waits as its operands: its chain is read at once (the walk
  // changes numbers only, never the shape of the tree).
  void push_expression(KAV_EXPRESSION node) {
    if (settled_expression(node)) return;
    KAV_COMPILE_KAV_BIND_ENTITY_BINARY_EXPRESSION(node);
  }
  void push_operand(KAV_BASIC_EXPRESSION node) {
    if (settled_operand(node)) return;
    push(step_kind::basic_expression, node);
  }
  void KAV_COMPILE_KAV_BIND_ENTITY_STATEMENT(KAV_STATEMENT node);
  void KAV_COMPILE_KAV_BIND_ENTITY_BASIC_STATEMENT(KAV_BASIC_STATEMENT node);
  void KAV_COMPILE_KAV_BIND_ENTITY_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST node);
  void KAV_COMPILE_KAV_BIND_ENTITY_PATTERN_LIST(KAV_PATTERN_LIST node);
  void KAV_COMPILE_KAV_BIND_ENTITY_ARGUMENT_LIST(KAV_ARGUMENT_LIST node);
  void KAV_COMPILE_KAV_BIND_ENTITY_BINARY_EXPRESSION(KAV_BINARY_EXPRESSION node);
  void KAV_COMPILE_KAV_BIND_ENTITY_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION node);
  void KAV_COMPILE_KAV_BIND_ENTITY_OPERAND_NAME(KAV_BASIC_EXPRESSION node, KAV_IDENTIFIER name,
                                                ADT_NAT current);

  entity_state& state_;
  std::vector<step>& stack_;
};

void entity_walker::run() {
  ostrel_frame frame(__func__);
  while (!stack_.empty()) {
    const step current = stack_.back();
    stack_.pop_back();
    switch (current.kind) {
      case step_kind::statement:
        KAV_COMPILE_KAV_BIND_ENTITY_STATEMENT(static_cast<KAV_STATEMENT>(current.node));
        break;
      case step_kind::elsif_branches: {
        auto list = static_cast<KAV_ELSIF_STATEMENT_LIST>(current.node);
        if (!KAV_LIST_IS_CONS(list)) break;
        push(step_kind::elsif_branches, list->ELSIF_STATEMENT_LIST.rest);
        push(step_kind::statement, list->ELSIF_STATEMENT_LIST.statement);
        push_expression(list->ELSIF_STATEMENT_LIST.expression);
        break;
      }
      case step_kind::case_items: {
        auto list = static_cast<KAV_CASE_ITEM_LIST>(current.node);
        if (!KAV_LIST_IS_CONS(list)) break;
        KAV_CASE_ITEM item = list->CASE_ITEM_LIST.head;
        push(step_kind::case_items, list->CASE_ITEM_LIST.tail);
        push(step_kind::statement, item->statement);
        push(step_kind::patterns, item->patterns);
        break;
      }
      case step_kind::patterns:
        KAV_COMPILE_KAV_BIND_ENTITY_PATTERN_LIST(static_cast<KAV_PATTERN_LIST>(current.node));
        break;
      case step_kind::select_items: {
        auto list = static_cast<KAV_SELECT_ITEM_LIST>(current.node);
        if (!KAV_LIST_IS_CONS(list)) break;
        push(step_kind::select_items, list->SELECT_ITEM_LIST.tail);
        push(step_kind::statement, list->SELECT_ITEM_LIST.head);
        break;
      }
      case step_kind::arguments:
        KAV_COMPILE_KAV_BIND_ENTITY_ARGUMENT_LIST(static_cast<KAV_ARGUMENT_LIST>(current.node));
        break;
      case step_kind::basic_expression:
        KAV_COMPILE_KAV_BIND_ENTITY_BASIC_EXPRESSION(
            static_cast<KAV_BASIC_EXPRESSION>(current.node));
        break;
      case step_kind::expression_list: {
        auto list = static_cast<KAV_EXPRESSION_LIST>(current.node);
        if (!KAV_LIST_IS_CONS(list)) break;
        push(step_kind::expression_list, list->EXPRESSION_LIST.tail);
        push_expression(list->EXPRESSION_LIST.head);
        break;
      }
      case step_kind::variable:
        ::KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE(static_cast<KAV_VARIABLE>(current.node),
                                               current.flags, nullptr, state_);
        break;
      case step_kind::variable_list: {
        // Like every variable list of this pass, from the last variable to the
        // first: the rest is bound before the head.
        auto list = static_cast<KAV_VARIABLE_LIST>(current.node);
        if (!KAV_LIST_IS_CONS(list)) break;
        push_variable(list->VARIABLE_LIST.head, current.flags);
        push(step_kind::variable_list, list->VARIABLE_LIST.tail, current.flags);
        break;
      }
      case step_kind::type:
        ::KAV_COMPILE_KAV_BIND_ENTITY_TYPE(static_cast<KAV_TYPE>(current.node), false, state_);
        break;
    }
  }
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_STATEMENT(KAV_STATEMENT node) {
  ostrel_frame frame(__func__);
  // A basic statement is bound in this step, the head of a sequence too: the
  // rest is taken in this step as well when the head left nothing waiting,
  // else it waits beneath what the head left.
  for (;;) {
    switch (node->tag) {
      case KAV_BASIC_STATEMENT_TAG:
        KAV_COMPILE_KAV_BIND_ENTITY_BASIC_STATEMENT(node->BASIC_STATEMENT.basic);
        return;
      case KAV_SEQUENCE_STATEMENT_TAG: {
        KAV_STATEMENT rest = node->SEQUENCE_STATEMENT.statement;
        if (rest == nullptr) unexpected_code_reached();
        prefetch_statement_ahead(rest);
        const std::size_t waiting = stack_.size();
        KAV_COMPILE_KAV_BIND_ENTITY_BASIC_STATEMENT(node->SEQUENCE_STATEMENT.basic);
        if (stack_.size() != waiting) {
          stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(waiting),
                        step{rest, step_kind::statement, kReference});
          return;
        }
        node = rest;
        break;
      }
      case KAV_SIGNAL_STATEMENT_TAG:
        // The signal's variables, then the guarded statement.
        push(step_kind::statement, node->SIGNAL_STATEMENT.statement);
        KAV_COMPILE_KAV_BIND_ENTITY_COM_VARIABLE_LIST(node->SIGNAL_STATEMENT.com_variables);
        return;
      default:
        unexpected_code_reached();
    }
  }
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST node) {
  ostrel_frame frame(__func__);
  switch (node->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      push_variable(node->SINGLE_SEND_COM_VARIABLE_LIST.com_variable, kSent);
      break;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      push_variable(node->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable, kReceived);
      break;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      push(step_kind::variable_list, node->SEND_COM_VARIABLE_LIST.com_variables, kSent);
      break;
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG:
      push(step_kind::variable_list, node->RECEIVE_COM_VARIABLE_LIST.com_variables, kReceived);
      break;
    default:
      unexpected_code_reached();
  }
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_BASIC_STATEMENT(KAV_BASIC_STATEMENT node) {
  ostrel_frame frame(__func__);
  if (node == nullptr) unexpected_code_reached();
  switch (node->tag) {
    case KAV_BASIC_NIL_STATEMENT_TAG:
      break;
    case KAV_BASIC_ASSIGN_STATEMENT_TAG:
      push_expression(node->BASIC_ASSIGN_STATEMENT.expression);
      push_variable(node->BASIC_ASSIGN_STATEMENT.variable, kAssigned);
      break;
    case KAV_BASIC_IF_STATEMENT_TAG: {
      KAV_ELSE_STATEMENT otherwise = node->BASIC_IF_STATEMENT.else_branch;
      if (otherwise == nullptr) unexpected_code_reached();
      if (otherwise->tag == KAV_ELSE_STATEMENT_TAG) {
        push(step_kind::statement, otherwise->ELSE_STATEMENT.statement);
      }
      push(step_kind::elsif_branches, node->BASIC_IF_STATEMENT.elsif_branches);
      push(step_kind::statement, node->BASIC_IF_STATEMENT.statement);
      push_expression(node->BASIC_IF_STATEMENT.expression);
      break;
    }
    case KAV_BASIC_WHILE_STATEMENT_TAG:
      push(step_kind::statement, node->BASIC_WHILE_STATEMENT.statement);
      push_expression(node->BASIC_WHILE_STATEMENT.expression);
      break;
    case KAV_BASIC_FOR_STATEMENT_TAG:
      push(step_kind::statement, node->BASIC_FOR_STATEMENT.body_statement);
      push(step_kind::statement, node->BASIC_FOR_STATEMENT.step_statement);
      push_expression(node->BASIC_FOR_STATEMENT.expression);
      push(step_kind::statement, node->BASIC_FOR_STATEMENT.init_statement);
      break;
    case KAV_BASIC_FIELD_STATEMENT_TAG:
      push_expression(node->BASIC_FIELD_STATEMENT.expression);
      push_variable(node->BASIC_FIELD_STATEMENT.field);
      push_variable(node->BASIC_FIELD_STATEMENT.record_variable);
      break;
    case KAV_BASIC_ARRAY_STATEMENT_TAG:
      push_expression(node->BASIC_ARRAY_STATEMENT.value);
      push_expression(node->BASIC_ARRAY_STATEMENT.index);
      push_variable(node->BASIC_ARRAY_STATEMENT.variable);
      break;
    case KAV_BASIC_CASE_STATEMENT_TAG:
      push(step_kind::case_items, node->BASIC_CASE_STATEMENT.items);
      push(step_kind::expression_list, node->BASIC_CASE_STATEMENT.selectors);
      break;
    case KAV_BASIC_SELECT_STATEMENT_TAG:
      push(step_kind::select_items, node->BASIC_SELECT_STATEMENT.select_items);
      break;
    case KAV_BASIC_ANY_STATEMENT_TAG: {
      KAV_NONDETERMINISTIC_ASSIGN assignment = node->BASIC_ANY_STATEMENT.assignment;
      KAV_OPT_CLAUSE clause = node->BASIC_ANY_STATEMENT.clause;
      if (assignment == nullptr || clause == nullptr) unexpected_code_reached();
      if (clause->tag == KAV_OPT_CLAUSE_TAG) {
        push_expression(clause->OPT_CLAUSE.condition);
      }
      push(step_kind::type, assignment->type);
      push_variable(assignment->variable, kAssigned);
      break;
    }
    case KAV_BASIC_CALL_STATEMENT_TAG:
      // The called instance and its constant arguments are not names of this scope.
      push(step_kind::arguments, node->BASIC_CALL_STATEMENT.arguments);
      break;
    case KAV_ACT_SIGNAL_STATEMENT_TAG:
      push_variable(node->ACT_SIGNAL_STATEMENT.variable, kActivated);
      break;
    default:
      unexpected_code_reached();
  }
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_PATTERN_LIST(KAV_PATTERN_LIST node) {
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(node)) return;
  KAV_PATTERN pattern = node->PATTERN_LIST.head;
  push(step_kind::patterns, node->PATTERN_LIST.tail);
  if (pattern == nullptr) unexpected_code_reached();
  if (pattern->tag != KAV_PATTERN_TAG) return;
  KAV_UNARY_EXPRESSION value = pattern->PATTERN.value;
  ADT_BOOL literal = kFalse;
  ADT_BOOL identifier = kFalse;
  ADT_BOOL positive = kFalse;
  KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION_KIND(value, literal, identifier, positive);
  if (literal != kTrue && identifier != kTrue) {
    KAV_COMPILE_KAV_PRINT_ERROR_CASE_LITERAL_CONSTANT(value);
  }
  // The pattern is then bound as an expression.
  for (KAV_UNARY_EXPRESSION operand = value;;) {
    if (operand == nullptr) unexpected_code_reached();
    if (operand->tag == KAV_UNARY_BASIC_EXPRESSION_TAG) {
      push_operand(operand->UNARY_BASIC_EXPRESSION.basic);
      break;
    }
    operand = operand->UNARY_EXPRESSION.operand;
  }
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_ARGUMENT_LIST(KAV_ARGUMENT_LIST node) {
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(node)) return;
  KAV_ARGUMENT argument = node->ARGUMENT_LIST.head;
  push(step_kind::arguments, node->ARGUMENT_LIST.tail);
  if (argument == nullptr) unexpected_code_reached();
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG:
      push_expression(argument->IN_ARGUMENT.expression);
      break;
    case KAV_OUT_ARGUMENT_TAG:
      push_variable(argument->OUT_ARGUMENT.variable, kAssigned);
      break;
    case KAV_NIL_IN_ARGUMENT_TAG:
    case KAV_NIL_OUT_ARGUMENT_TAG:
      break;
    case KAV_ANY_ARGUMENT_TAG:
      push(step_kind::type, argument->ANY_ARGUMENT.type);
      break;
    default:
      unexpected_code_reached();
  }
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_BINARY_EXPRESSION(KAV_BINARY_EXPRESSION node) {
  ostrel_frame frame(__func__);
  // The chain is nested to the left: its operands are met from the last to the
  // first going down, so pushing them on the way leaves the first on top.
  for (KAV_BINARY_EXPRESSION link = node;;) {
    if (link == nullptr) unexpected_code_reached();
    KAV_UNARY_EXPRESSION operand = link->tag == KAV_BINARY_EXPRESSION_TAG
                                       ? link->BINARY_EXPRESSION.right
                                       : link->NIL_BINARY_EXPRESSION.right;
    while (operand != nullptr && operand->tag == KAV_UNARY_EXPRESSION_TAG) {
      operand = operand->UNARY_EXPRESSION.operand;
    }
    if (operand == nullptr) unexpected_code_reached();
    push_operand(operand->UNARY_BASIC_EXPRESSION.basic);
    if (link->tag != KAV_BINARY_EXPRESSION_TAG) break;
    link = link->BINARY_EXPRESSION.left;
  }
}

/// An unbound indexed name, record of a field access, plain name or called
/// function gets its number.
void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_OPERAND_NAME(KAV_BASIC_EXPRESSION node,
                                                             KAV_IDENTIFIER name, ADT_NAT current) {
  ostrel_frame frame(__func__);
  if (current != no_number()) return;
  KAV_BASIC_EXPRESSION_ASSIGN_3(
      node, KAV_COMPILE_KAV_BIND_ENTITY_NAME(name, current, kReference, nullptr, state_));
}

void entity_walker::KAV_COMPILE_KAV_BIND_ENTITY_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION node) {
  ostrel_frame frame(__func__);
  switch (node->tag) {
    case KAV_BASIC_EXPRESSION_ARRAY_TAG:
      // The indexed name, then its index.
      KAV_COMPILE_KAV_BIND_ENTITY_OPERAND_NAME(node, node->BASIC_EXPRESSION_ARRAY.identifier,
                                               node->BASIC_EXPRESSION_ARRAY.No);
      push_expression(node->BASIC_EXPRESSION_ARRAY.expression);
      break;
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_OPERAND_NAME(node, node->BASIC_EXPRESSION_FIELD.identifier,
                                               node->BASIC_EXPRESSION_FIELD.No);
      ::KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE(node->BASIC_EXPRESSION_FIELD.field, kReference,
                                             nullptr, state_);
      break;
    case KAV_BASIC_EXPRESSION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_OPERAND_NAME(node, node->BASIC_EXPRESSION.identifier,
                                               node->BASIC_EXPRESSION.No);
      break;
    case KAV_BASIC_EXPRESSION_CALL_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_OPERAND_NAME(node, node->BASIC_EXPRESSION_CALL.identifier,
                                               node->BASIC_EXPRESSION_CALL.No);
      push(step_kind::expression_list, node->BASIC_EXPRESSION_CALL.arguments);
      break;
    case KAV_BASIC_EXPRESSION_CONST_TAG:
      break;
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
      ::KAV_COMPILE_KAV_BIND_ENTITY_TYPE(node->BASIC_EXPRESSION_TYPED_CONST.type, false, state_);
      break;
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG: {
      // The literal plain and qualified with its type's name, then the type.
      KAV_TYPE type = node->BASIC_EXPRESSION_TYPED_CONST_ID.type;
      if (type == nullptr) unexpected_code_reached();
      ::KAV_COMPILE_KAV_BIND_ENTITY_ENUM_IDENTIFIER(
          node->BASIC_EXPRESSION_TYPED_CONST_ID.enum_literal, kMemberUse,
          KAV_COMPILE_KAV_GET_TYPE_NAME(type), state_);
      ::KAV_COMPILE_KAV_BIND_ENTITY_TYPE(type, false, state_);
      break;
    }
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      push_expression(node->BASIC_EXPRESSION_EXPRESSION.expression);
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_EXPRESSION(KAV_EXPRESSION expression, entity_state& state) {
  ostrel_frame frame(__func__);
  if (settled_expression(expression)) return;  // a literal or a bound name
  entity_walker walker(state);
  walker.expression(expression);
  walker.run();
}

void KAV_COMPILE_KAV_BIND_ENTITY_BODY(KAV_BODY body, entity_state& state) {
  ostrel_frame frame(__func__);
  entity_walker walker(state);
  walker.statement(body);
  walker.run();
}

void KAV_COMPILE_KAV_BIND_ENTITY_CONST_ARGUMENTS(KAV_CONST_ARGUMENTS arguments,
                                                 entity_state& state) {
  ostrel_frame frame(__func__);
  if (arguments == nullptr) unexpected_code_reached();
  if (arguments->tag != KAV_CONST_ARGUMENTS_TAG) return;
  entity_walker walker(state);
  walker.arguments(arguments->CONST_ARGUMENTS.arguments);
  walker.run();
}

void KAV_COMPILE_KAV_BIND_ENTITY_OPT_INITIALIZATION(KAV_OPT_INITIALIZATION initialization,
                                                    entity_state& state) {
  ostrel_frame frame(__func__);
  if (initialization == nullptr) unexpected_code_reached();
  if (initialization->tag != KAV_OPT_INITIALIZATION_TAG) return;
  KAV_COMPILE_KAV_BIND_ENTITY_EXPRESSION(initialization->OPT_INITIALIZATION.expression, state);
}

// ---------------------------------------------------------- declarations

// The items of a list, first to last, for the walks from the last item. The
// vectors come from a pool, so that a walk allocates nothing once the pool has
// grown.
template <class List, class Item>
class list_items {
 public:
  template <class Head, class Tail>
  list_items(List list, Head head, Tail tail) {
    for (List rest = list; KAV_LIST_IS_CONS(rest); rest = tail(rest)) items_->push_back(head(rest));
  }
  auto rbegin() const { return items_->rbegin(); }
  auto rend() const { return items_->rend(); }

 private:
  kav_pooled_vector<Item> items_;
};

list_items<KAV_VARIABLE_LIST, KAV_VARIABLE> variables_of(KAV_VARIABLE_LIST list) {
  return list_items<KAV_VARIABLE_LIST, KAV_VARIABLE>(
      list, [](KAV_VARIABLE_LIST l) { return l->VARIABLE_LIST.head; },
      [](KAV_VARIABLE_LIST l) { return l->VARIABLE_LIST.tail; });
}

list_items<KAV_VARIABLE_DECLARATION_LIST, KAV_VARIABLE_DECLARATION> declarations_of(
    KAV_VARIABLE_DECLARATION_LIST list) {
  return list_items<KAV_VARIABLE_DECLARATION_LIST, KAV_VARIABLE_DECLARATION>(
      list, [](KAV_VARIABLE_DECLARATION_LIST l) { return l->CONS_VARIABLE_DECLARATION_LIST.head; },
      [](KAV_VARIABLE_DECLARATION_LIST l) { return l->CONS_VARIABLE_DECLARATION_LIST.tail; });
}

list_items<KAV_VARIABLE_DECLARATION_LIST_NON_INIT, KAV_VARIABLE_DECLARATION_NON_INIT>
declarations_of(KAV_VARIABLE_DECLARATION_LIST_NON_INIT list) {
  return list_items<KAV_VARIABLE_DECLARATION_LIST_NON_INIT, KAV_VARIABLE_DECLARATION_NON_INIT>(
      list,
      [](KAV_VARIABLE_DECLARATION_LIST_NON_INIT l) {
        return l->VARIABLE_DECLARATION_LIST_NON_INIT.head;
      },
      [](KAV_VARIABLE_DECLARATION_LIST_NON_INIT l) {
        return l->VARIABLE_DECLARATION_LIST_NON_INIT.tail;
      });
}

/// Where the variables of declarations go, met from the last to the first: at
/// the head of a variable list (which thus keeps source order); aside, for the
/// permanent variables, which enter the memories under their reserved names and
/// need no list of their own; or nowhere, for a system's temporaries, of which
/// only the types are bound.
class var_sink {
 public:
  static var_sink into(KAV_VAR_LIST& list) { return var_sink(&list, nullptr); }
  static var_sink aside(std::vector<permanent_variable>& met) { return var_sink(nullptr, &met); }
  static var_sink nowhere() { return var_sink(nullptr, nullptr); }
  bool keeps() const { return list_ != nullptr || aside_ != nullptr; }
  void put(ADT_STRING name, KAV_TYPE type, KAV_OPT_INITIALIZATION initialization) const {
    if (list_ != nullptr) {
      *list_ = KAV_ADT_VAR_LIST(KAV_ADT_VAR(name, type, initialization), *list_);
    } else if (aside_ != nullptr) {
      aside_->push_back({name, type, initialization});
    }
  }

 private:
  var_sink(KAV_VAR_LIST* list, std::vector<permanent_variable>* aside)
      : list_(list), aside_(aside) {}
  KAV_VAR_LIST* list_;
  std::vector<permanent_variable>* aside_;
};

/// Puts (name, type, initialisation) of the variables into `sink`, walking
/// from the last variable to the first.
void KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_LIST(KAV_VARIABLE_LIST variables, KAV_TYPE type,
                                               KAV_OPT_INITIALIZATION initialization,
                                               const var_sink& sink) {
  ostrel_frame frame(__func__);
  if (!sink.keeps()) return;
  const auto items = variables_of(variables);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    sink.put((*it)->identifier->lexeme, type, initialization);
  }
}

/// Declarations with initial values, the last first: each type bound (and, with
/// `collect`, collected into the extern types), its variables put into `sink`,
/// its initialisation bound. Nothing is looked up.
void KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST list,
                                                           bool collect, const var_sink& sink,
                                                           entity_state& state) {
  ostrel_frame frame(__func__);
  const auto items = declarations_of(list);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_VARIABLE_DECLARATION declaration = *it;
    KAV_COMPILE_KAV_BIND_ENTITY_TYPE(declaration->type, collect, state);
    KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_LIST(declaration->variables, declaration->type,
                                              declaration->initialization, sink);
    KAV_COMPILE_KAV_BIND_ENTITY_OPT_INITIALIZATION(declaration->initialization, state);
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT list, const var_sink& sink, entity_state& state) {
  ostrel_frame frame(__func__);
  const auto items = declarations_of(list);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_VARIABLE_DECLARATION_NON_INIT declaration = *it;
    KAV_COMPILE_KAV_BIND_ENTITY_TYPE(declaration->type, true, state);
    KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_LIST(declaration->variables, declaration->type,
                                              KAV_ADT_NIL_OPT_INITIALIZATION(), sink);
  }
}

/// Global constants, the last declaration and the last name first: each is
/// declared, enters the global-constants table and has its value bound.
void KAV_COMPILE_KAV_BIND_ENTITY_CONSTANT(KAV_CONSTANT constant, entity_state& state) {
  ostrel_frame frame(__func__);
  const auto items = declarations_of(constant);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_VARIABLE_DECLARATION declaration = *it;
    KAV_COMPILE_KAV_BIND_ENTITY_TYPE(declaration->type, true, state);
    const auto names = variables_of(declaration->variables);
    // The value is bound with the first name met (the last written): for the
    // other names its names are bound already and are left alone.
    bool value_bound = false;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      KAV_VARIABLE variable = *name;
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE(variable, kGlobalConstant, nullptr, state);
      KAV_TYPE_VAR entry = KAV_ADT_VAR(variable->identifier->lexeme, declaration->type,
                                       KAV_ADT_NIL_OPT_INITIALIZATION());
      KAV_COMPILE_KAV_ADD_TYPE_ID(
          KAV_ADT_MEM(entry, variable->No, KAV_COMPILE_KAV_GET_DEFAULT_NAME()),
          state.global_constants);
      if (declaration->initialization->tag == KAV_OPT_INITIALIZATION_TAG) {
        if (!value_bound) {
          KAV_COMPILE_KAV_BIND_ENTITY_OPT_INITIALIZATION(declaration->initialization, state);
        }
        value_bound = true;
      } else {
        KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_GLOBAL_CST(variable);
      }
    }
  }
}

// ------------------------------------------------------- parameter groups

/// The list holds exactly the type nodes `types`, in order.
bool same_types(KAV_TYPE_LIST list, const std::vector<KAV_TYPE>& types) {
  for (KAV_TYPE type : types) {
    if (!KAV_LIST_IS_CONS(list) || list->TYPE_LIST.head != type) return false;
    list = list->TYPE_LIST.tail;
  }
  return !KAV_LIST_IS_CONS(list);
}

/// The channel of a parameter group (as BUILD_CHANNEL makes it, not merged),
/// entered once per name; with `gate`, returns the gate text
/// "_x_y : CHANNEL_nat_bool" of the group (null otherwise: only environments
/// and media keep it). Channels of one name share one name text.
ADT_STRING KAV_COMPILE_KAV_BIND_ENTITY_CHANNEL(KAV_VAR_LIST variables, bool enter, bool gate,
                                               KAV_TYPE_CHANNEL& channel, entity_state& state) {
  ostrel_frame frame(__func__);
  std::string& type_text = state.channel_text;
  std::string& name_text = state.gate_text;
  std::vector<KAV_TYPE>& types = state.channel_types;
  type_text.clear();
  name_text.clear();
  types.clear();
  for (KAV_VAR_LIST rest = variables; KAV_LIST_IS_CONS(rest); rest = rest->VAR_LIST.tail) {
    KAV_TYPE_VAR var = rest->VAR_LIST.head;
    types.push_back(var->Type);
    type_text.append(kNameSeparator).append(KAV_COMPILE_KAV_GET_TYPE_NAME(var->Type));
    if (gate) name_text.append(kNameSeparator).append(var->Variable);
  }
  ADT_STRING name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  bool entered = false;
  // Channel records and type lists are never changed once made: a group whose
  // types are the very type nodes of the last channel of its name (predefined
  // types are shared nodes) takes that channel record instead of a copy.
  KAV_TYPE_CHANNEL* last = &state.empty_channel;
  if (!type_text.empty()) {
    auto known = state.channel_names.find(type_text);
    if (known == state.channel_names.end()) {
      ADT_STRING text = ADT_STRING_NEW(type_text.c_str());
      known = state.channel_names.emplace(std::string_view(text), channel_name{text, false}).first;
    }
    name = known->second.text;
    entered = known->second.entered;
    if (enter) known->second.entered = true;
    last = &known->second.last;
  } else {
    entered = state.empty_channel_entered;
    if (enter) state.empty_channel_entered = true;
  }
  if (*last != nullptr && same_types((*last)->types, types)) {
    channel = *last;
  } else {
    KAV_TYPE_LIST type_list = KAV_ADT_NIL_TYPE_LIST();
    for (auto it = types.rbegin(); it != types.rend(); ++it) {
      type_list = KAV_ADT_TYPE_LIST(*it, type_list);
    }
    channel = KAV_ADT_CHANNEL(name, KAV_COMPILE_KAV_GET_DEFAULT_NAME(), type_list, kFalse);
    *last = channel;
  }
  if (enter && !entered) state.channels.push_back(channel);
  if (!gate) return nullptr;
  return kav_joined_text({name_text, kGateSeparator, KAV_COMPILE_KAV_GET_CHAN_PREFIX(), name});
}

/// The parameter record of a group with at least one variable, at the end.
void KAV_COMPILE_KAV_BIND_ENTITY_PARAMS(KAV_TYPE_CHANNEL channel, KAV_CHANNEL_KIND kind,
                                        KAV_VAR_LIST variables, ADT_NAT definition,
                                        KAV_STRING_LIST names, entity_state& state) {
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(variables)) return;
  state.params.push_back(KAV_ADT_PARAM(channel, kind, variables, definition, names));
}

/// One group: its channel entered, its parameter record; with `gate`, returns
/// the gate text.
ADT_STRING KAV_COMPILE_KAV_BIND_ENTITY_GROUP(KAV_VAR_LIST variables, KAV_CHANNEL_KIND kind,
                                             ADT_NAT definition, bool gate, entity_state& state) {
  ostrel_frame frame(__func__);
  KAV_TYPE_CHANNEL channel = nullptr;
  ADT_STRING text = KAV_COMPILE_KAV_BIND_ENTITY_CHANNEL(variables, true, gate, channel, state);
  KAV_COMPILE_KAV_BIND_ENTITY_PARAMS(channel, kind, variables, definition,
                                     KAV_ADT_NIL_STRING_LIST(), state);
  return text;
}

/// Constant parameters of a system: the variables, their types, their values.
void KAV_COMPILE_KAV_BIND_ENTITY_SYSTEM_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters,
                                                         entity_state& state) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_CONST_PARAMETERS_TAG) return;
  KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
  KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST(parameters->CONST_PARAMETERS.declarations,
                                                        true, var_sink::into(variables), state);
}

/// Constant parameters of a block, environment or medium: one CONST parameter
/// record, with the constants the body never uses, and no channel entry.
void KAV_COMPILE_KAV_BIND_ENTITY_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters,
                                                  ADT_NAT definition, KAV_STRING_LIST unused,
                                                  entity_state& state) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_CONST_PARAMETERS_TAG) return;
  KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
  KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST(parameters->CONST_PARAMETERS.declarations,
                                                        true, var_sink::into(variables), state);
  KAV_TYPE_CHANNEL channel = nullptr;
  KAV_COMPILE_KAV_BIND_ENTITY_CHANNEL(variables, false, false, channel, state);
  KAV_COMPILE_KAV_BIND_ENTITY_PARAMS(channel, KAV_CHANNEL_KIND_CONST, variables, definition, unused,
                                     state);
}

/// A receive or send group: its variables, its kind.
KAV_VAR_LIST KAV_COMPILE_KAV_BIND_ENTITY_COM_PARAMETERS(KAV_COM_PARAMETERS group,
                                                        KAV_CHANNEL_KIND& kind,
                                                        entity_state& state) {
  ostrel_frame frame(__func__);
  KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
  if (group == nullptr) unexpected_code_reached();
  switch (group->tag) {
    case KAV_COM_RECEIVE_PARAMETERS_TAG:
      kind = KAV_CHANNEL_KIND_COM_INPUT;
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->COM_RECEIVE_PARAMETERS.receive->declarations, var_sink::into(variables), state);
      break;
    case KAV_COM_SEND_PARAMETERS_TAG:
      kind = KAV_CHANNEL_KIND_COM_OUTPUT;
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->COM_SEND_PARAMETERS.send->declarations, var_sink::into(variables), state);
      break;
    default:
      unexpected_code_reached();
  }
  return variables;
}

void KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS parameters,
                                                        ADT_NAT definition, entity_state& state) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_BLOCK_INOUT_PARAMETERS_TAG) return;
  for (KAV_BLOCK_INOUT_PARAMETERS_LIST list = parameters->BLOCK_INOUT_PARAMETERS.parameters;;) {
    if (list == nullptr) unexpected_code_reached();
    if (list->tag == KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG) break;
    if (list->tag == KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockInout);
      list = list->FLAT_BLOCK_INOUT_PARAMETERS_LIST.rest;
      continue;
    }
    KAV_INOUT_PARAMETERS group = list->BLOCK_INOUT_PARAMETERS_LIST.group;
    KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
    KAV_CHANNEL_KIND kind = KAV_CHANNEL_KIND_INPUT;
    if (group == nullptr) unexpected_code_reached();
    if (group->tag == KAV_INOUT_INPUT_PARAMETERS_TAG) {
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST(
          group->INOUT_INPUT_PARAMETERS.declarations, true, var_sink::into(variables), state);
    } else {
      kind = KAV_CHANNEL_KIND_OUTPUT;
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->INOUT_OUTPUT_PARAMETERS.declarations, var_sink::into(variables), state);
    }
    KAV_COMPILE_KAV_BIND_ENTITY_GROUP(variables, kind, definition, false, state);
    list = list->BLOCK_INOUT_PARAMETERS_LIST.rest;
  }
}

/// Returns whether the block has a communication group.
bool KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS parameters,
                                                      ADT_NAT definition, entity_state& state) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return false;
  bool communicates = false;
  for (KAV_BLOCK_COM_PARAMETERS_LIST list = parameters->BLOCK_COM_PARAMETERS.parameters;;) {
    if (list == nullptr) unexpected_code_reached();
    if (list->tag == KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG) break;
    communicates = true;
    if (list->tag == KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockCom);
      list = list->FLAT_BLOCK_COM_PARAMETERS_LIST.rest;
      continue;
    }
    KAV_CHANNEL_KIND kind = KAV_CHANNEL_KIND_COM_INPUT;
    KAV_VAR_LIST variables = KAV_COMPILE_KAV_BIND_ENTITY_COM_PARAMETERS(
        list->BLOCK_COM_PARAMETERS_LIST.group, kind, state);
    KAV_COMPILE_KAV_BIND_ENTITY_GROUP(variables, kind, definition, false, state);
    list = list->BLOCK_COM_PARAMETERS_LIST.rest;
  }
  return communicates;
}

void KAV_COMPILE_KAV_BIND_ENTITY_MEDIUM_COM_PARAMETERS(KAV_MEDIUM_COM_PARAMETERS parameters,
                                                       ADT_NAT definition, entity_state& state) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_MEDIUM_COM_PARAMETERS_TAG) return;
  for (KAV_MEDIUM_COM_PARAMETERS_LIST list = parameters->MEDIUM_COM_PARAMETERS.parameters;;) {
    if (list == nullptr) unexpected_code_reached();
    if (list->tag == KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG) break;
    if (list->tag == KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatMediumCom);
      list = list->FLAT_MEDIUM_COM_PARAMETERS_LIST.rest;
      continue;
    }
    KAV_CHANNEL_KIND kind = KAV_CHANNEL_KIND_COM_INPUT;
    KAV_VAR_LIST variables = KAV_COMPILE_KAV_BIND_ENTITY_COM_PARAMETERS(
        list->MEDIUM_COM_PARAMETERS_LIST.group, kind, state);
    KAV_MEDIUM_COM_PARAMETERS_LIST_ASSIGN_3(
        list, KAV_COMPILE_KAV_BIND_ENTITY_GROUP(variables, kind, definition, true, state));
    list = list->MEDIUM_COM_PARAMETERS_LIST.rest;
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_ENV_PARAMETERS(KAV_ENV_PARAMETERS parameters, ADT_NAT definition,
                                                entity_state& state) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag != KAV_ENV_PARAMETERS_TAG) return;
  for (KAV_ENV_PARAMETERS_LIST list = parameters->ENV_PARAMETERS.parameters;;) {
    if (list == nullptr) unexpected_code_reached();
    switch (list->tag) {
      case KAV_NIL_ENV_PARAMETERS_LIST_TAG:
        return;
      case KAV_ENV_INOUT_PARAMETERS_LIST_TAG: {
        KAV_INOUT_PARAMETERS_NON_INIT group = list->ENV_INOUT_PARAMETERS_LIST.group;
        if (group == nullptr) unexpected_code_reached();
        const KAV_CHANNEL_KIND kind = group->tag == KAV_INOUT_INPUT_PARAMETERS_NON_INIT_TAG
                                          ? KAV_CHANNEL_KIND_INPUT
                                          : KAV_CHANNEL_KIND_OUTPUT;
        KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
        KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
            kind == KAV_CHANNEL_KIND_INPUT ? group->INOUT_INPUT_PARAMETERS_NON_INIT.declarations
                                           : group->INOUT_OUTPUT_PARAMETERS_NON_INIT.declarations,
            var_sink::into(variables), state);
        KAV_ENV_PARAMETERS_LIST_ASSIGN_3(
            list, KAV_COMPILE_KAV_BIND_ENTITY_GROUP(variables, kind, definition, true, state));
        list = list->ENV_INOUT_PARAMETERS_LIST.rest;
        break;
      }
      case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG: {
        // Activation variables carry the activation type; no channel, no gate.
        KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
        KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_LIST(list->ENV_ACTIVE_PARAMETERS_LIST.group->variables,
                                                  KAV_COMPILE_KAV_GET_ACTIVATION_TYPE(),
                                                  KAV_ADT_NIL_OPT_INITIALIZATION(),
                                                  var_sink::into(variables));
        KAV_TYPE_CHANNEL channel = nullptr;
        KAV_COMPILE_KAV_BIND_ENTITY_CHANNEL(variables, false, false, channel, state);
        KAV_COMPILE_KAV_BIND_ENTITY_PARAMS(channel, KAV_CHANNEL_KIND_ACTIVATION, variables,
                                           definition, KAV_ADT_NIL_STRING_LIST(), state);
        list = list->ENV_ACTIVE_PARAMETERS_LIST.rest;
        break;
      }
      case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvVariable);
        list = list->FLAT_ENV_PARAMETERS_LIST.rest;
        break;
      case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvType);
        list = list->FLAT_ENV_TYPE_PARAMETERS_LIST.rest;
        break;
      default:
        unexpected_code_reached();
    }
  }
}

// ------------------------------------------------------------- instances

/// Each declaration: the instantiated definition looked up, its constant
/// arguments bound, one edge per instance name; the edge without callee when
/// there is no declaration.
void KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_LIST(KAV_INSTANCE_LIST instances, ADT_NAT definition,
                                               entity_state& state) {
  ostrel_frame frame(__func__);
  if (instances == nullptr) unexpected_code_reached();
  bool any = false;
  if (instances->tag == KAV_INSTANCE_LIST_TAG) {
    for (KAV_INSTANCE_DECLARATION_LIST list = instances->INSTANCE_LIST.declarations;
         KAV_LIST_IS_CONS(list); list = list->INSTANCE_DECLARATION_LIST.tail) {
      KAV_INSTANCE_DECLARATION declaration = list->INSTANCE_DECLARATION_LIST.head;
      any = true;
      const ADT_NAT callee =
          KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(declaration->name, kReference, state);
      KAV_INSTANCE_DECLARATION_ASSIGN_4(declaration, callee);
      KAV_COMPILE_KAV_BIND_ENTITY_CONST_ARGUMENTS(declaration->const_arguments, state);
      KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_IDENTIFIER_LIST(declaration->instance_names, definition,
                                                           callee, state.calls);
    }
  }
  if (!any) KAV_COMPILE_KAV_BIND_ENTITY_LEAF_CALL(definition, state);
}

void KAV_COMPILE_KAV_BIND_ENTITY_BASIC_ARGUMENT(KAV_BASIC_ARGUMENT argument, entity_state& state) {
  ostrel_frame frame(__func__);
  if (argument == nullptr) unexpected_code_reached();
  switch (argument->tag) {
    case KAV_VAR_ARGUMENT_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE(argument->VAR_ARGUMENT.variable, kAssigned, nullptr,
                                           state);
      break;
    case KAV_NIL_ARGUMENT_TAG:
      break;
    case KAV_ANY_TYPE_ARGUMENT_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE(argument->ANY_TYPE_ARGUMENT.type, false, state);
      break;
    default:
      unexpected_code_reached();
  }
}

/// The channel arguments of one instance of a system network, in order.
void KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(KAV_SYS_ARGUMENT_LIST arguments,
                                                   entity_state& state) {
  ostrel_frame frame(__func__);
  for (KAV_SYS_ARGUMENT_LIST item = arguments;;) {
    if (item == nullptr) unexpected_code_reached();
    KAV_BASIC_ARGUMENT_LIST group = nullptr;
    KAV_BASIC_ARGUMENT single = nullptr;
    KAV_SYS_ARGUMENT_LIST rest = nullptr;
    switch (item->tag) {
      case KAV_NIL_SYS_ARGUMENT_LIST_TAG:
        return;
      case KAV_NIL_IN_SYS_ARGUMENT_LIST_TAG:
        group = item->NIL_IN_SYS_ARGUMENT_LIST.arguments;
        break;
      case KAV_NIL_OUT_SYS_ARGUMENT_LIST_TAG:
        group = item->NIL_OUT_SYS_ARGUMENT_LIST.arguments;
        break;
      case KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
        single = item->NIL_SINGLE_IN_SYS_ARGUMENT_LIST.argument;
        break;
      case KAV_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
        single = item->NIL_SINGLE_OUT_SYS_ARGUMENT_LIST.argument;
        break;
      case KAV_IN_SYS_ARGUMENT_LIST_TAG:
        group = item->IN_SYS_ARGUMENT_LIST.arguments;
        rest = item->IN_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_OUT_SYS_ARGUMENT_LIST_TAG:
        group = item->OUT_SYS_ARGUMENT_LIST.arguments;
        rest = item->OUT_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
        single = item->SINGLE_IN_SYS_ARGUMENT_LIST.argument;
        rest = item->SINGLE_IN_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
        single = item->SINGLE_OUT_SYS_ARGUMENT_LIST.argument;
        rest = item->SINGLE_OUT_SYS_ARGUMENT_LIST.rest;
        break;
      default:
        unexpected_code_reached();
    }
    if (single != nullptr) KAV_COMPILE_KAV_BIND_ENTITY_BASIC_ARGUMENT(single, state);
    for (KAV_BASIC_ARGUMENT_LIST list = group; list != nullptr && KAV_LIST_IS_CONS(list);
         list = list->BASIC_ARGUMENT_LIST.tail) {
      KAV_COMPILE_KAV_BIND_ENTITY_BASIC_ARGUMENT(list->BASIC_ARGUMENT_LIST.head, state);
    }
    if (rest == nullptr) return;
    item = rest;
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_COM_BLOCK_INSTANCE(KAV_COM_BLOCK_INSTANCE instance,
                                                    entity_state& state) {
  ostrel_frame frame(__func__);
  if (instance == nullptr) unexpected_code_reached();
  switch (instance->tag) {
    case KAV_INOUT_BLOCK_INSTANCE_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(instance->INOUT_BLOCK_INSTANCE.arguments,
                                                    state);
      break;
    case KAV_COM_BLOCK_INSTANCE_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(instance->COM_BLOCK_INSTANCE.arguments, state);
      break;
    case KAV_COM_INOUT_BLOCK_INSTANCE_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(
          instance->COM_INOUT_BLOCK_INSTANCE.inout_arguments, state);
      KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(
          instance->COM_INOUT_BLOCK_INSTANCE.com_arguments, state);
      break;
    default:
      unexpected_code_reached();
  }
}

// -------------------------------------------------------------- contents

/// Local variable sections, the last first, each declaration list the last
/// first: permanent and temporary variables in source order.
void KAV_COMPILE_KAV_BIND_ENTITY_LOCAL_VARIABLES_LIST(KAV_LOCAL_VARIABLES_LIST sections,
                                                      const var_sink& permanent,
                                                      const var_sink& temporary,
                                                      entity_state& state) {
  ostrel_frame frame(__func__);
  const auto items = list_items<KAV_LOCAL_VARIABLES_LIST, KAV_LOCAL_VARIABLES>(
      sections, [](KAV_LOCAL_VARIABLES_LIST l) { return l->LOCAL_VARIABLES_LIST.head; },
      [](KAV_LOCAL_VARIABLES_LIST l) { return l->LOCAL_VARIABLES_LIST.tail; });
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_LOCAL_VARIABLES section = *it;
    if (section == nullptr) unexpected_code_reached();
    if (section->tag == KAV_LOCAL_PERM_VARIABLES_TAG) {
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST(
          section->LOCAL_PERM_VARIABLES.declarations, true, permanent, state);
    } else {
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST(
          section->LOCAL_TEMP_VARIABLES.declarations, true, temporary, state);
    }
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents,
                                                           ADT_NAT definition,
                                                           entity_state& state) {
  ostrel_frame frame(__func__);
  if (contents == nullptr) unexpected_code_reached();
  KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_LIST(contents->instances, definition, state);
  std::vector<permanent_variable>& permanent = state.permanent_met;
  permanent.clear();
  KAV_VAR_LIST temporary = KAV_ADT_NIL_VAR_LIST();
  KAV_COMPILE_KAV_BIND_ENTITY_LOCAL_VARIABLES_LIST(contents->locals, var_sink::aside(permanent),
                                                   var_sink::into(temporary), state);
  // The memories in source order at the head, as ADD_MEM enters a variable
  // list (the permanent variables were met from the last to the first).
  for (auto it = permanent.rbegin(); it != permanent.rend(); ++it) {
    KAV_TYPE_VAR reserved =
        KAV_ADT_VAR(KAV_COMPILE_KAV_MAKE_RESERVED_NAME(it->name), it->type, it->initialization);
    state.memories = KAV_ADT_MEM_LIST(
        KAV_ADT_MEM(reserved, definition, KAV_COMPILE_KAV_GET_DEFAULT_NAME()), state.memories);
  }
  KAV_BLOCK_MEDIUM_ENV_CONTENTS_ASSIGN_4(contents, temporary);
  KAV_COMPILE_KAV_BIND_ENTITY_BODY(contents->body, state);
}

// ----------------------------------------------------------- definitions

/// Root selection after a system's contents (see KAV_COMPILE_KAV_BIND_ENTITY_ROOT).
void KAV_COMPILE_KAV_BIND_ENTITY_UPDATE_ROOT(ADT_STRING system, entity_state& state) {
  ostrel_frame frame(__func__);
  if (std::strcmp(system, state.root_name) == 0) {
    state.found = true;
    state.current_root.clear();
  } else if (state.current_root.empty()) {
    if (!state.found) {
      state.current_root = system;
      state.found = true;
    }
  } else {
    state.found = false;
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_SYSTEM(KAV_SYSTEM system, entity_state& state) {
  ostrel_frame frame(__func__);
  const ADT_NAT number = KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(system->name, kSystemName, state);
  KAV_COMPILE_KAV_BIND_ENTITY_SYSTEM_CONST_PARAMETERS(system->const_parameters, state);
  KAV_SYSTEM_INOUT_PARAMETERS inout = system->inout_parameters;
  if (inout == nullptr) unexpected_code_reached();
  if (inout->tag == KAV_SYSTEM_INOUT_PARAMETERS_TAG) {
    KAV_SYSTEM_INOUT_PARAMETERS_LIST list = inout->SYSTEM_INOUT_PARAMETERS.parameters;
    if (list == nullptr) unexpected_code_reached();
    if (list->tag == KAV_SYSTEM_INOUT_PARAMETERS_LIST_TAG) {
      KAV_VAR_LIST variables = KAV_ADT_NIL_VAR_LIST();
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
          list->SYSTEM_INOUT_PARAMETERS_LIST.declarations, var_sink::into(variables), state);
      KAV_SYSTEM_INOUT_PARAMETERS_LIST_ASSIGN_2(list, variables);
    }
  }
  KAV_SYSTEM_CONTENTS contents = system->contents;
  if (contents == nullptr) unexpected_code_reached();
  KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_LIST(contents->instances, number, state);
  if (contents->temporaries == nullptr) unexpected_code_reached();
  if (contents->temporaries->tag == KAV_SYSTEM_TEMP_VARIABLES_TAG) {
    // Only their types are bound: the entity pass keeps no list of them.
    KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE_DECLARATION_LIST_NON_INIT(
        contents->temporaries->SYSTEM_TEMP_VARIABLES.declarations, var_sink::nowhere(), state);
  }
  for (KAV_COM_BLOCK_INSTANCE_LIST list = contents->network; KAV_LIST_IS_CONS(list);
       list = list->COM_BLOCK_INSTANCE_LIST.tail) {
    KAV_COMPILE_KAV_BIND_ENTITY_COM_BLOCK_INSTANCE(list->COM_BLOCK_INSTANCE_LIST.head, state);
  }
  if (contents->environments == nullptr || contents->media == nullptr) unexpected_code_reached();
  if (contents->environments->tag == KAV_ENV_SPEC_TAG) {
    for (KAV_ENV_INSTANCE_LIST list = contents->environments->ENV_SPEC.instances;
         KAV_LIST_IS_CONS(list); list = list->ENV_INSTANCE_LIST.tail) {
      KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(list->ENV_INSTANCE_LIST.head->arguments, state);
    }
  }
  if (contents->media->tag == KAV_MEDIUM_SPEC_TAG) {
    for (KAV_MEDIUM_INSTANCE_LIST list = contents->media->MEDIUM_SPEC.instances;
         KAV_LIST_IS_CONS(list); list = list->MEDIUM_INSTANCE_LIST.tail) {
      KAV_COMPILE_KAV_BIND_ENTITY_SYS_ARGUMENT_LIST(list->MEDIUM_INSTANCE_LIST.head->arguments,
                                                    state);
    }
  }
  KAV_COMPILE_KAV_BIND_ENTITY_UPDATE_ROOT(system->name->lexeme, state);
  KAV_SYSTEM_ASSIGN_5(system, number);
}

void KAV_COMPILE_KAV_BIND_ENTITY_BLOCK(KAV_BLOCK block, entity_state& state) {
  ostrel_frame frame(__func__);
  const ADT_NAT number = KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(block->name, kDefinitionName, state);
  KAV_COMPILE_KAV_BIND_ENTITY_CONST_PARAMETERS(block->const_parameters, number,
                                               block->constant_names, state);
  KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_INOUT_PARAMETERS(block->inout_parameters, number, state);
  const bool communicates =
      KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_COM_PARAMETERS(block->com_parameters, number, state);
  KAV_BLOCK_BODY body = block->body;
  if (body == nullptr) unexpected_code_reached();
  if (body->tag == KAV_BLOCK_BODY_EXTERNAL_TAG) {
    if (communicates) KAV_COMPILE_KAV_PRINT_ERROR_EXTERNAL_BLOCK(block->name);
    KAV_COMPILE_KAV_BIND_ENTITY_LEAF_CALL(number, state);
  } else {
    KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_MEDIUM_ENV_CONTENTS(body->BLOCK_BODY.contents, number, state);
  }
  KAV_BLOCK_ASSIGN_6(block, number);
}

void KAV_COMPILE_KAV_BIND_ENTITY_ENVIRONMENT(KAV_ENVIRONMENT environment, entity_state& state) {
  ostrel_frame frame(__func__);
  const ADT_NAT number =
      KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(environment->name, kDefinitionName, state);
  KAV_COMPILE_KAV_BIND_ENTITY_CONST_PARAMETERS(environment->const_parameters, number,
                                               environment->constant_names, state);
  KAV_COMPILE_KAV_BIND_ENTITY_ENV_PARAMETERS(environment->parameters, number, state);
  KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents, number, state);
  KAV_ENVIRONMENT_ASSIGN_5(environment, number);
}

void KAV_COMPILE_KAV_BIND_ENTITY_MEDIUM(KAV_MEDIUM medium, entity_state& state) {
  ostrel_frame frame(__func__);
  const ADT_NAT number = KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(medium->name, kDefinitionName, state);
  KAV_COMPILE_KAV_BIND_ENTITY_CONST_PARAMETERS(medium->const_parameters, number,
                                               medium->constant_names, state);
  KAV_COMPILE_KAV_BIND_ENTITY_MEDIUM_COM_PARAMETERS(medium->com_parameters, number, state);
  if (medium->contents == nullptr) unexpected_code_reached();
  KAV_COMPILE_KAV_BIND_ENTITY_BLOCK_MEDIUM_ENV_CONTENTS(medium->contents->contents, number, state);
  KAV_MEDIUM_ASSIGN_5(medium, number);
}

ADT_STRING KAV_COMPILE_KAV_BIND_ENTITY_NUMBER_TEXT(ADT_NAT number) {
  ostrel_frame frame(__func__);
  return ADT_TO_STRING_NAT(number);
}

/// Literals from the last to the first, each declared plain and qualified.
void KAV_COMPILE_KAV_BIND_ENTITY_ENUM_LIST(KAV_ENUM_LIST literals, KAV_IDENTIFIER type_name,
                                           ADT_NAT type_number, entity_state& state) {
  ostrel_frame frame(__func__);
  const auto items = list_items<KAV_ENUM_LIST, KAV_ENUM_IDENTIFIER>(
      literals, [](KAV_ENUM_LIST l) { return l->ENUM_LIST.head; },
      [](KAV_ENUM_LIST l) { return l->ENUM_LIST.tail; });
  // The literals' entries share one named type: it is numbered already, and
  // nothing writes into a numbered type.
  KAV_TYPE type = KAV_ADT_TYPE(type_name, type_number);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_ENUM_IDENTIFIER literal = *it;
    KAV_COMPILE_KAV_BIND_ENTITY_ENUM_IDENTIFIER(literal, kMember, type_name->lexeme, state);
    KAV_TYPE_VAR entry = KAV_ADT_VAR(literal->name->lexeme, type, KAV_ADT_NIL_OPT_INITIALIZATION());
    KAV_COMPILE_KAV_ADD_TYPE_ID(
        KAV_ADT_MEM(entry, type_number, KAV_COMPILE_KAV_BIND_ENTITY_NUMBER_TEXT(literal->No)),
        state.enums);
  }
}

/// Fields from the last to the first; a field of the record's own type is an
/// error and stays undeclared.
void KAV_COMPILE_KAV_BIND_ENTITY_RECORD_LIST(KAV_RECORD_LIST fields, KAV_IDENTIFIER record_name,
                                             ADT_NAT record_number, entity_state& state) {
  ostrel_frame frame(__func__);
  const auto items = list_items<KAV_RECORD_LIST, KAV_RECORD_VARIABLE>(
      fields, [](KAV_RECORD_LIST l) { return l->RECORD_LIST.head; },
      [](KAV_RECORD_LIST l) { return l->RECORD_LIST.tail; });
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_RECORD_VARIABLE field = *it;
    KAV_TYPE type = field->type;
    if (type == nullptr) unexpected_code_reached();
    ADT_STRING text = kNoFieldNumber;
    if (type->tag == KAV_TYPE_TAG &&
        std::strcmp(KAV_COMPILE_KAV_GET_TYPE_NAME(type), record_name->lexeme) == 0) {
      KAV_COMPILE_KAV_PRINT_ERROR_RECURSIVE_TYPE(record_name);
    } else {
      KAV_COMPILE_KAV_BIND_ENTITY_VARIABLE(field->field, kMember, record_name->lexeme, state);
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE(type, true, state);
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE_CALL(record_number, type, state);
      text = KAV_COMPILE_KAV_BIND_ENTITY_NUMBER_TEXT(field->field->No);
    }
    KAV_TYPE_VAR entry =
        KAV_ADT_VAR(field->field->identifier->lexeme, type, KAV_ADT_NIL_OPT_INITIALIZATION());
    KAV_COMPILE_KAV_ADD_TYPE_ID(KAV_ADT_MEM(entry, record_number, text), state.records);
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_TYPE_DEFINITION(KAV_TYPE_DEFINITION definition,
                                                 entity_state& state) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER name = definition->name;
  const ADT_NAT number = KAV_COMPILE_KAV_BIND_ENTITY_LOOKUP(name, kDefinitionName, state);
  state.types = KAV_ADT_TYPE_LIST(KAV_ADT_TYPE(name, number), state.types);
  KAV_TYPE_DEFINITION_ASSIGN_3(definition, number);
  KAV_TYPE_EXPRESSION expression = definition->expression;
  if (expression == nullptr) unexpected_code_reached();
  switch (expression->tag) {
    case KAV_TYPE_EXPRESSION_ARRAY_TAG: {
      KAV_UNARY_EXPRESSION low = expression->TYPE_EXPRESSION_ARRAY.low;
      KAV_UNARY_EXPRESSION high = expression->TYPE_EXPRESSION_ARRAY.high;
      KAV_TYPE element = expression->TYPE_EXPRESSION_ARRAY.type;
      ADT_STRING size = KAV_COMPILE_KAV_CHECK_ARRAY_RANGE(low, high, name);
      KAV_TYPE_VAR entry = KAV_ADT_VAR(KAV_COMPILE_KAV_GET_DEFAULT_NAME(), element,
                                       KAV_ADT_NIL_OPT_INITIALIZATION());
      KAV_COMPILE_KAV_ADD_TYPE_ID(KAV_ADT_MEM(entry, number, size), state.arrays);
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE(element, true, state);
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE_CALL(number, element, state);
      break;
    }
    case KAV_TYPE_EXPRESSION_RANGE_TAG: {
      // The base comes from the bounds; the type written in the node is not used.
      KAV_UNARY_EXPRESSION low = expression->TYPE_EXPRESSION_RANGE.low;
      KAV_UNARY_EXPRESSION high = expression->TYPE_EXPRESSION_RANGE.high;
      KAV_TYPE base = KAV_COMPILE_KAV_FIND_RANGE_TYPE(low, high);
      KAV_TYPE_VAR entry =
          KAV_ADT_VAR(KAV_COMPILE_KAV_GET_DEFAULT_NAME(), base, KAV_ADT_NIL_OPT_INITIALIZATION());
      KAV_COMPILE_KAV_ADD_TYPE_ID(KAV_ADT_MEM(entry, number, KAV_COMPILE_KAV_GET_DEFAULT_NAME()),
                                  state.ranges);
      KAV_COMPILE_KAV_CHECK_ARRAY_RANGE(low, high, name);
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE_CALL(number, base, state);
      break;
    }
    case KAV_TYPE_EXPRESSION_ENUM_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_ENUM_LIST(expression->TYPE_EXPRESSION_ENUM.literals, name, number,
                                            state);
      KAV_COMPILE_KAV_BIND_ENTITY_LEAF_CALL(number, state);
      break;
    case KAV_TYPE_EXPRESSION_RECORD_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_RECORD_LIST(expression->TYPE_EXPRESSION_RECORD.fields, name,
                                              number, state);
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_DEFINITION(KAV_DEFINITION definition, entity_state& state) {
  ostrel_frame frame(__func__);
  if (definition == nullptr) unexpected_code_reached();
  switch (definition->tag) {
    case KAV_SYSTEM_DEFINITION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_SYSTEM(definition->SYSTEM_DEFINITION.system, state);
      break;
    case KAV_BLOCK_DEFINITION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_BLOCK(definition->BLOCK_DEFINITION.block, state);
      break;
    case KAV_ENVIRONMENT_DEFINITION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_ENVIRONMENT(definition->ENVIRONMENT_DEFINITION.environment,
                                              state);
      break;
    case KAV_MEDIUM_DEFINITION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_MEDIUM(definition->MEDIUM_DEFINITION.medium, state);
      break;
    case KAV_CONSTANT_DEFINITION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_CONSTANT(definition->CONSTANT_DEFINITION.constant, state);
      break;
    case KAV_DEF_TYPE_DEFINITION_TAG:
      KAV_COMPILE_KAV_BIND_ENTITY_TYPE_DEFINITION(definition->DEF_TYPE_DEFINITION.type_definition,
                                                  state);
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BIND_ENTITY_DEFINITION_LIST(KAV_DEFINITION_LIST definitions,
                                                 entity_state& state) {
  ostrel_frame frame(__func__);
  for (KAV_DEFINITION_LIST list = definitions; KAV_LIST_IS_CONS(list);
       list = list->DEFINITION_LIST.tail) {
    KAV_PREFETCH_DEFINITIONS_AHEAD(list);
    KAV_COMPILE_KAV_BIND_ENTITY_DEFINITION(list->DEFINITION_LIST.head, state);
  }
}

// -------------------------------------------------------------- programs

template <class List, class Item>
List KAV_COMPILE_KAV_BIND_ENTITY_LIST_OF(const std::vector<Item>& items, List (*cons)(Item, List),
                                         List nil) {
  ostrel_frame frame(__func__);
  List list = nil;
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = cons(*it, list);
  return list;
}

/// The end of a program record: the activation type, the extern types, and the
/// tables as they now stand stored into the program node.
void KAV_COMPILE_KAV_BIND_ENTITY_STORE_TABLES(KAV_PROGRAM program, entity_state& state) {
  ostrel_frame frame(__func__);
  state.types = KAV_ADT_TYPE_LIST(KAV_COMPILE_KAV_GET_ACTIVATION_TYPE(), state.types);
  KAV_MEM_LIST externs = KAV_ADT_NIL_MEM_LIST();
  if (state.imports_plom) {
    KAV_COMPILE_KAV_GET_EXTERN_TYPE_LIST(state.extern_types, state.types, externs);
  }
  state.extern_types = externs;
  KAV_PROGRAM_ASSIGN_4(program,
                       KAV_COMPILE_KAV_BIND_ENTITY_LIST_OF(state.channels, KAV_ADT_CHANNEL_LIST,
                                                           KAV_ADT_NIL_CHANNEL_LIST()));
  KAV_PROGRAM_ASSIGN_5(program, KAV_COMPILE_KAV_BIND_ENTITY_LIST_OF(
                                    state.params, KAV_ADT_PARAM_LIST, KAV_ADT_NIL_PARAM_LIST()));
  KAV_PROGRAM_ASSIGN_6(program, state.memories);
  KAV_PROGRAM_ASSIGN_8(program, state.calls);
  KAV_PROGRAM_ASSIGN_9(program, state.types);
  KAV_PROGRAM_ASSIGN_10(program, state.arrays);
  KAV_PROGRAM_ASSIGN_11(program, state.ranges);
  KAV_PROGRAM_ASSIGN_12(program, state.enums);
  KAV_PROGRAM_ASSIGN_13(program, state.records);
  KAV_PROGRAM_ASSIGN_14(program, state.extern_types);
  KAV_PROGRAM_ASSIGN_15(program, state.global_constants);
}

/// A program record: its definitions, then its imported programs (each the
/// same way), then its tables. The imports are walked on an explicit stack.
void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM_REC(KAV_PROGRAM root, entity_state& state) {
  ostrel_frame frame(__func__);
  struct pending {
    KAV_PROGRAM program;
    KAV_PROGRAM_LIST imports;
  };
  std::vector<pending> stack;
  KAV_COMPILE_KAV_BIND_ENTITY_DEFINITION_LIST(root->definitions, state);
  stack.push_back({root, root->imported_programs});
  while (!stack.empty()) {
    pending& top = stack.back();
    if (KAV_LIST_IS_CONS(top.imports)) {
      KAV_PROGRAM imported = top.imports->PROGRAM_LIST.head;
      top.imports = top.imports->PROGRAM_LIST.tail;
      if (imported == nullptr) unexpected_code_reached();
      KAV_COMPILE_KAV_BIND_ENTITY_DEFINITION_LIST(imported->definitions, state);
      stack.push_back({imported, imported->imported_programs});
      continue;
    }
    KAV_COMPILE_KAV_BIND_ENTITY_STORE_TABLES(top.program, state);
    stack.pop_back();
  }
}

/// The root system: with a `-root` name that some system has, or without one
/// "Main" or the only system; otherwise the message and the first system met
/// (or the `-root` name).
ADT_STRING KAV_COMPILE_KAV_BIND_ENTITY_ROOT(entity_state& state) {
  ostrel_frame frame(__func__);
  if (state.found) {
    return state.current_root.empty() ? ADT_STRING_NEW(state.root_name)
                                      : ADT_STRING_NEW(state.current_root.c_str());
  }
  if (state.explicit_root) {
    KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_ROOT_PROCESS(state.root_name);
  } else {
    KAV_COMPILE_KAV_PRINT_WARNING_UNKNOWN_ROOT_PROCESS(state.root_name);
  }
  return ADT_STRING_NEW(state.current_root.c_str());
}

}  // namespace

void KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_GLOBAL_CST(KAV_VARIABLE constant) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER name = constant->identifier;
  KAV_COMPILE_KAV_PRINT_ERROR_HEADER(name->line, name->file);
  KAV_WRITE_STRING(kUninitializedBefore);
  KAV_WRITE_STRING(name->lexeme);
  KAV_WRITE_STRING(kUninitializedAfter);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

void KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM(KAV_PROGRAM program, const char* base_name,
                                         const char* root_name, const char* imported_modules) {
  ostrel_frame frame(__func__);
  if (program == nullptr) unexpected_code_reached();
  // An absent text stands for the empty one.
  if (base_name == nullptr) base_name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  if (root_name == nullptr) root_name = KAV_COMPILE_KAV_GET_EMPTY_VESK_SYSTEM();
  if (imported_modules == nullptr) imported_modules = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  entity_state state;
  const ADT_STRING root_text = ADT_STRING_NEW(root_name);
  state.current_root = root_text;
  state.explicit_root = std::strcmp(root_text, KAV_COMPILE_KAV_GET_EMPTY_VESK_SYSTEM()) != 0;
  state.root_name = state.explicit_root ? root_text : KAV_COMPILE_KAV_GET_DEFAUT_VESK_ROOT_SYSTEM();
  state.imports_plom = std::strcmp(imported_modules, KAV_COMPILE_KAV_GET_DEFAULT_NAME()) != 0;

  if (KAV_COMPILE_KAV_COMPARE_CASE_ID(program->name->lexeme, base_name) != kTrue) {
    KAV_COMPILE_KAV_PRINT_ERROR_WRONG_PROGRAM_NAME(program->name);
    KAV_PROGRAM_ASSIGN_17(program, root_text);
    return;
  }
  KAV_COMPILE_KAV_BIND_ENTITY_PROGRAM_REC(program, state);
  const KAV_BINDING_ENTRIES& scope = state.scope.entries();
  state.scope.check_duplicates();
  if (KAV_COMPILE_KAV_GET_FIND_UNUSED_ENTITIES() == kTrue) {
    KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(scope, kFalse, kTrue, state.imports_plom ? kTrue : kFalse);
  }
  KAV_PROGRAM_ASSIGN_17(program, KAV_COMPILE_KAV_BIND_ENTITY_ROOT(state));
}
