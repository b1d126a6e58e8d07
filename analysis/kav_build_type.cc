// Type binding over the program: one table of variable types per definition,
// the typing of declarations, statements, arguments, case patterns and type
// bounds, and the range base types, selector types and index flags it records.
#include "analysis/kav_build_type.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/kav_build_type_expr.h"
#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_pooled_vector.h"
#include "model/kav_types.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;
// Variable number 0 marks an argument that is connected to nothing. It must be tested before the
// type is looked up, as there is no variable to find.
constexpr ADT_NAT kUnconnected = 0;
constexpr char kNoText[] = "";
// A binding number no entry carries: a look-up of it only indexes a table.
constexpr ADT_NAT kNoEntryNumber = 0;

// Internal errors: parameter lists left in flat form, more case patterns than
// selectors.
constexpr ADT_NAT kFlatBlockInout = 64;
constexpr ADT_NAT kFlatBlockCom = 65;
constexpr ADT_NAT kFlatEnvVariable = 66;
constexpr ADT_NAT kFlatEnvType = 67;
constexpr ADT_NAT kFlatMediumCom = 68;
constexpr ADT_NAT kPatternBeyondSelectors = 88;

// Only the value 1 counts as true, so the results that the typing calls hand back are compared
// here rather than used as conditions directly.
bool is_true(ADT_BOOL value) {
  return value == kTrue;
}

KAV_TYPE_LIST one_type(KAV_TYPE type) {
  return KAV_ADT_TYPE_LIST(type, KAV_ADT_NIL_TYPE_LIST());
}
// Made once: lists are never changed, so one copy serves every check.
KAV_TYPE_LIST index_types() {
  return KAV_RUN_CACHED([] {
    return KAV_ADT_TYPE_LIST(
        KAV_ADT_BASIC_TYPE_NAT32(),
        KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_NAT16(), one_type(KAV_ADT_BASIC_TYPE_NAT())));
  });
}
// The activation type, made once: it is stored in variable tables and compared
// by number and name only, never changed.
KAV_TYPE activation_type() {
  return KAV_RUN_CACHED([] { return KAV_COMPILE_KAV_GET_ACTIVATION_TYPE(); });
}
// A named type carries a number under which the tables of arrays, records and so on can be
// searched; a basic type carries none. Callers must ask this before they read TYPE.No. A null type
// stops the run.
bool is_named(KAV_TYPE type) {
  if (type == nullptr) unexpected_code_reached();
  return type->tag == KAV_TYPE_TAG;
}

// The elements of a list, first to last, for the walks that go from the last.
// The vectors come from a pool, so that a walk allocates nothing once the pool
// has grown.
template <class Item>
class elements {
 public:
  // The lists can be followed only forwards, so their heads are collected once, in order, and then
  // read backwards. The two functions tell how to get the head and the rest, which lets one class
  // serve every kind of list. An empty list gives an empty range.
  template <class List>
  elements(List list, Item (*head)(List), List (*tail)(List)) {
    for (; KAV_LIST_IS_CONS(list); list = tail(list)) items_->push_back(head(list));
  }
  auto rbegin() const { return items_->rbegin(); }
  auto rend() const { return items_->rend(); }

 private:
  kav_pooled_vector<Item> items_;
};

// The position of the typings made without one. Typing only reads its
// position, so one identifier without position serves every such typing.
KAV_IDENTIFIER no_position() {
  return KAV_RUN_CACHED([] { return KAV_COMPILE_KAV_GET_DEFAULT_ID(); });
}

// Types one expression and returns its type, dropping the found flag. With `imposed` true the
// expected type is a demand; with false it is a hint only, as for array indexes and case
// selectors, whose type is checked or recorded by the caller afterwards.
KAV_TYPE type_of(KAV_EXPRESSION expression, KAV_TYPE expected, ADT_BOOL imposed,
                 KAV_IDENTIFIER position, const KAV_TYPE_TABLES& t) {
  KAV_TYPE type = nullptr;
  ADT_BOOL found = kFalse;
  KAV_COMPILE_KAV_BUILD_TYPE_EXPRESSION(expression, expected, imposed, position, t, type, found);
  return type;
}
// The look-up goes by binding number, not by name, so the variable pass must have numbered the
// tree before. A variable's declaration must also have been added to the table first, which is why
// definitions handle their parameters and locals before their body.
KAV_TYPE variable_type(KAV_VARIABLE variable, const KAV_TYPE_TABLES& t) {
  ADT_BOOL found = kFalse;
  KAV_TYPE type = nullptr;
  KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(variable->No, t, kTrue, variable->identifier, found, type);
  return type;
}
void check(KAV_TYPE type, KAV_TYPE expected, KAV_IDENTIFIER position, const KAV_TYPE_TABLES& t) {
  KAV_COMPILE_KAV_CHECK_ONE_TYPE(type, expected, t.types, position, t.extern_types);
}

// ------------------------------------------------------------- declarations

// Adds an entry to the variable table. A definition's scope keeps the entries
// it adds in its map (ScopeVariables), where the newest entry of a number
// replaces the older one as it would hide it at the head of the list.
// Without a map the entry goes to the head of the list; the table's index
// then learns each version of the table before it grows (a look-up that finds
// nothing), so that indexing stays linear in the entries added.
// The name is read only for a list entry: a map keeps numbers and types.
void add_variable(KAV_IDENTIFIER name, KAV_TYPE type, ADT_NAT number, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (t.added != nullptr) {
    // A plain insert would keep the older entry of the number; assigning makes the newest one win,
    // as it does at the head of a list.
    t.added->insert_or_assign(number, type);
    return;
  }
  ADT_BOOL found = kFalse;
  KAV_TYPE known = nullptr;
  KAV_COMPILE_KAV_FIND_TYPE_BY_NO(kNoEntryNumber, t.variables, found, known);
  KAV_COMPILE_KAV_ADD_TYPE_ID(
      KAV_ADT_MEM(KAV_ADT_VAR(name->lexeme, type, KAV_ADT_NIL_OPT_INITIALIZATION()), number,
                  kNoText),
      t.variables);
}

/// The variable table of one definition: it starts as the tables' own
/// (the global constants) and keeps what the definition adds in a map. One
/// map serves every definition in turn; definitions do not nest.
class ScopeVariables {
 public:
  // The `t` given here must be the definition's own copy. The pointer set in it then disappears
  // with that copy, so no destructor has to take it back and the next definition starts from the
  // program's tables again.
  explicit ScopeVariables(KAV_TYPE_TABLES& t) {
    static auto* added = new KAV_ADDED_VARIABLES;  // lives for the whole run
    // Binding numbers start again at 1 in every definition, so an entry left from the one before
    // would give its type to an unrelated variable of the same number.
    added->clear();
    t.added = added;
  }
};

void KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE(KAV_VARIABLE variable, KAV_TYPE type, ADT_NAT number,
                                         KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  add_variable(variable->identifier, type, number, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_LIST(KAV_VARIABLE_LIST variables, KAV_TYPE type,
                                              KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // All variables of one declaration share its type, and each is entered under its own binding
  // number.
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    KAV_VARIABLE v = variables->VARIABLE_LIST.head;
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE(v, type, v->No, t);
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_OPT_INITIALIZATION(KAV_OPT_INITIALIZATION init, KAV_TYPE type,
                                                   KAV_IDENTIFIER position,
                                                   const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (init == nullptr) unexpected_code_reached();
  // The initial value must have the declared type. Its resulting type isn't needed any further,
  // and a declaration without one needs no work.
  if (init->tag == KAV_OPT_INITIALIZATION_TAG)
    type_of(init->OPT_INITIALIZATION.expression, type, kTrue, position, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION(KAV_VARIABLE_DECLARATION declaration,
                                                     KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // The initial value is typed before the declaration's own variables are entered, so it isn't
  // typed against the entries this declaration is about to make. Messages take the first
  // variable's name as their position; with no variables there is none, and the value isn't typed.
  if (KAV_LIST_IS_CONS(declaration->variables))
    KAV_COMPILE_KAV_BUILD_TYPE_OPT_INITIALIZATION(
        declaration->initialization, declaration->type,
        declaration->variables->VARIABLE_LIST.head->identifier, t);
  KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_LIST(declaration->variables, declaration->type, t);
}

KAV_VARIABLE_DECLARATION declaration_head(KAV_VARIABLE_DECLARATION_LIST l) {
  return l->CONS_VARIABLE_DECLARATION_LIST.head;
}
KAV_VARIABLE_DECLARATION_LIST declaration_tail(KAV_VARIABLE_DECLARATION_LIST l) {
  return l->CONS_VARIABLE_DECLARATION_LIST.tail;
}
KAV_VARIABLE_DECLARATION_NON_INIT plain_head(KAV_VARIABLE_DECLARATION_LIST_NON_INIT l) {
  return l->VARIABLE_DECLARATION_LIST_NON_INIT.head;
}
KAV_VARIABLE_DECLARATION_LIST_NON_INIT plain_tail(KAV_VARIABLE_DECLARATION_LIST_NON_INIT l) {
  return l->VARIABLE_DECLARATION_LIST_NON_INIT.tail;
}

// From the last declaration to the first.
void KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST list,
                                                          KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  const elements items(list, declaration_head, declaration_tail);
  // Going backwards makes the first declaration the last one entered. Should two declarations
  // carry the same number, the entry of the first therefore stands.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION(*it, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_NON_INIT(
    KAV_VARIABLE_DECLARATION_NON_INIT declaration, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_LIST(declaration->variables, declaration->type, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT list, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  const elements items(list, plain_head, plain_tail);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_NON_INIT(*it, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters,
                                                 KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  if (parameters->tag == KAV_CONST_PARAMETERS_TAG)
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST(parameters->CONST_PARAMETERS.declarations,
                                                         t);
}

// Inputs may have initial values and so use the full declaration list. Outputs can't, so theirs is
// the list without initial values, and only variables are entered for them.
void KAV_COMPILE_KAV_BUILD_TYPE_INOUT_PARAMETERS(KAV_INOUT_PARAMETERS group, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    case KAV_INOUT_INPUT_PARAMETERS_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST(
          group->INOUT_INPUT_PARAMETERS.declarations, t);
      break;
    case KAV_INOUT_OUTPUT_PARAMETERS_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->INOUT_OUTPUT_PARAMETERS.declarations, t);
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_INOUT_PARAMETERS_LIST(KAV_BLOCK_INOUT_PARAMETERS_LIST list,
                                                            KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // The loop ends only at a list end or at a list in flat form. The flat form is reported as
  // internal error 64 and its parameters are not entered; groups met before it stay in the table.
  for (;;) {
    switch (list->tag) {
      case KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        return;
      case KAV_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_INOUT_PARAMETERS(list->BLOCK_INOUT_PARAMETERS_LIST.group, t);
        list = list->BLOCK_INOUT_PARAMETERS_LIST.rest;
        break;
      case KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockInout);
        return;
      default:
        unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS parameters,
                                                       KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (parameters->tag == KAV_BLOCK_INOUT_PARAMETERS_TAG)
    KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_INOUT_PARAMETERS_LIST(
        parameters->BLOCK_INOUT_PARAMETERS.parameters, t);
}

// The direction makes no difference to the types: both kinds of group enter their variables in the
// same way. The declarations lie one level deeper than for in and out parameters, in the receive
// or send node.
void KAV_COMPILE_KAV_BUILD_TYPE_COM_PARAMETERS(KAV_COM_PARAMETERS group, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    case KAV_COM_RECEIVE_PARAMETERS_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->COM_RECEIVE_PARAMETERS.receive->declarations, t);
      break;
    case KAV_COM_SEND_PARAMETERS_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->COM_SEND_PARAMETERS.send->declarations, t);
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS parameters,
                                                     KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return;
  // The loop has no condition of its own: it leaves through the end of the list or through the
  // flat form, internal error 65.
  for (KAV_BLOCK_COM_PARAMETERS_LIST list = parameters->BLOCK_COM_PARAMETERS.parameters;;) {
    switch (list->tag) {
      case KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG:
        return;
      case KAV_BLOCK_COM_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_COM_PARAMETERS(list->BLOCK_COM_PARAMETERS_LIST.group, t);
        list = list->BLOCK_COM_PARAMETERS_LIST.rest;
        break;
      case KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockCom);
        return;
      default:
        unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_MEDIUM_COM_PARAMETERS(KAV_MEDIUM_COM_PARAMETERS parameters,
                                                      KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_MEDIUM_COM_PARAMETERS_TAG) return;
  for (KAV_MEDIUM_COM_PARAMETERS_LIST list = parameters->MEDIUM_COM_PARAMETERS.parameters;;) {
    switch (list->tag) {
      case KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG:
        return;
      case KAV_MEDIUM_COM_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_COM_PARAMETERS(list->MEDIUM_COM_PARAMETERS_LIST.group, t);
        list = list->MEDIUM_COM_PARAMETERS_LIST.rest;
        break;
      case KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatMediumCom);
        return;
      default:
        unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_ENV_PARAMETERS(KAV_ENV_PARAMETERS parameters, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_ENV_PARAMETERS_TAG) return;
  for (KAV_ENV_PARAMETERS_LIST list = parameters->ENV_PARAMETERS.parameters;;) {
    switch (list->tag) {
      case KAV_NIL_ENV_PARAMETERS_LIST_TAG:
        return;
      case KAV_ENV_INOUT_PARAMETERS_LIST_TAG: {
        KAV_INOUT_PARAMETERS_NON_INIT group = list->ENV_INOUT_PARAMETERS_LIST.group;
        // Input and output groups differ only in where the declarations are kept. Any group that
        // isn't an input is read as an output.
        KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
            group->tag == KAV_INOUT_INPUT_PARAMETERS_NON_INIT_TAG
                ? group->INOUT_INPUT_PARAMETERS_NON_INIT.declarations
                : group->INOUT_OUTPUT_PARAMETERS_NON_INIT.declarations,
            t);
        list = list->ENV_INOUT_PARAMETERS_LIST.rest;
        break;
      }
      case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG:
        // Active parameters are declared without a type, so they are entered with the shared
        // activation type. An argument given for one is then checked by the same comparison as any
        // other.
        KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_LIST(list->ENV_ACTIVE_PARAMETERS_LIST.group->variables,
                                                 activation_type(), t);
        list = list->ENV_ACTIVE_PARAMETERS_LIST.rest;
        break;
      case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvVariable);
        return;
      case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvType);
        return;
      default:
        unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_SYSTEM_INOUT_PARAMETERS(KAV_SYSTEM_INOUT_PARAMETERS parameters,
                                                        KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_SYSTEM_INOUT_PARAMETERS_TAG) return;
  KAV_SYSTEM_INOUT_PARAMETERS_LIST list = parameters->SYSTEM_INOUT_PARAMETERS.parameters;
  // The parameters hang in a single node with one declaration list, so there is no chain of groups
  // to walk as there is for blocks.
  if (list->tag == KAV_SYSTEM_INOUT_PARAMETERS_LIST_TAG)
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
        list->SYSTEM_INOUT_PARAMETERS_LIST.declarations, t);
}

KAV_LOCAL_VARIABLES local_head(KAV_LOCAL_VARIABLES_LIST l) {
  return l->LOCAL_VARIABLES_LIST.head;
}
KAV_LOCAL_VARIABLES_LIST local_tail(KAV_LOCAL_VARIABLES_LIST l) {
  return l->LOCAL_VARIABLES_LIST.tail;
}

// Groups of local variables from the last to the first.
void KAV_COMPILE_KAV_BUILD_TYPE_LOCAL_VARIABLES_LIST(KAV_LOCAL_VARIABLES_LIST list,
                                                     KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  const elements groups(list, local_head, local_tail);
  // Permanent and temporary variables are entered alike. Together with the backward walk inside
  // each group, the first variable declared is the last one entered.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    KAV_LOCAL_VARIABLES group = *it;
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST(
        group->tag == KAV_LOCAL_PERM_VARIABLES_TAG ? group->LOCAL_PERM_VARIABLES.declarations
                                                   : group->LOCAL_TEMP_VARIABLES.declarations,
        t);
  }
}

// ------------------------------------------------------------------ arguments

KAV_ARGUMENT argument_head(KAV_ARGUMENT_LIST l) {
  return l->ARGUMENT_LIST.head;
}
KAV_ARGUMENT_LIST argument_tail(KAV_ARGUMENT_LIST l) {
  return l->ARGUMENT_LIST.tail;
}

// One argument of a body: `position` is the default identifier for the
// positionless typing of instance tables, which then holds for every message.
void KAV_COMPILE_KAV_BUILD_TYPE_ARGUMENT(KAV_ARGUMENT argument, KAV_IDENTIFIER position,
                                         bool positionless, const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG:
      // The type of the formal parameter is imposed on the actual expression.
      type_of(argument->IN_ARGUMENT.expression, argument->IN_ARGUMENT.param->Type, kTrue, position,
              t);
      break;
    case KAV_OUT_ARGUMENT_TAG: {
      KAV_VARIABLE v = argument->OUT_ARGUMENT.variable;
      // An output left unconnected has no variable to check.
      if (v->No == kUnconnected) break;
      // An output's variable has a place of its own for messages, which is better than the place
      // of the whole call. Arguments from instance tables give it up and use the default
      // identifier passed in.
      check(variable_type(v, t), argument->OUT_ARGUMENT.param->Type,
            positionless ? position : v->identifier, t);
      break;
    }
    case KAV_ANY_ARGUMENT_TAG:
      // This argument stands for an arbitrary value and names only a type, so the two types are
      // compared directly and no variable is looked up.
      check(argument->ANY_ARGUMENT.type, argument->ANY_ARGUMENT.param->Type, position, t);
      break;
    case KAV_NIL_IN_ARGUMENT_TAG:
    case KAV_NIL_OUT_ARGUMENT_TAG:
      break;
    default:
      unexpected_code_reached();
  }
}

// From the last argument to the first.
void KAV_COMPILE_KAV_BUILD_TYPE_ARGUMENT_LIST(KAV_ARGUMENT_LIST list, KAV_IDENTIFIER position,
                                              const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  const elements items(list, argument_head, argument_tail);
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    KAV_COMPILE_KAV_BUILD_TYPE_ARGUMENT(*it, position, false, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_CONST_ARGUMENTS(KAV_CONST_ARGUMENTS arguments,
                                                KAV_IDENTIFIER position, const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (arguments->tag == KAV_CONST_ARGUMENTS_TAG)
    KAV_COMPILE_KAV_BUILD_TYPE_ARGUMENT_LIST(arguments->CONST_ARGUMENTS.arguments, position, t);
}

// The argument records of an instance table in walk order: each instance's
// actual parameters in order, each one's arguments in order.
class ArgumentRecords {
 public:
  // Settling at once puts the walk on the first record, so current() is right before any call of
  // advance(). From here on, `arguments_` is either a non-empty list or null at the end.
  explicit ArgumentRecords(KAV_INST_LIST instances) : instances_(instances) { settle(); }
  // The record reached, or null after the last.
  KAV_TYPE_ARG current() const {
    return arguments_ != nullptr ? static_cast<KAV_TYPE_ARG>(arguments_->ARG_LIST.head) : nullptr;
  }
  // May be called only while current() is not null, since it reads through `arguments_`. Both
  // loops over the records test this first.
  void advance() {
    arguments_ = arguments_->ARG_LIST.tail;
    settle();
  }

 private:
  // Steps over the parameters and instances whose lists are used up.
  void settle() {
    // Works from the innermost level outwards: arguments, then parameters, then instances. Take
    // one instance with parameters P and Q, where P has no arguments and Q has two. The first turn
    // loads the instance, the second takes P's empty list, the third takes Q's list, and the
    // fourth returns on its first argument.
    for (;;) {
      if (arguments_ != nullptr && KAV_LIST_IS_CONS(arguments_)) return;
      if (parameters_ != nullptr && KAV_LIST_IS_CONS(parameters_)) {
        arguments_ = parameters_->ACTUAL_PARAM_LIST.head->Variables;
        // The parameter is stepped over as soon as its arguments are taken, so when they are used
        // up the next turn finds the parameter after it.
        parameters_ = parameters_->ACTUAL_PARAM_LIST.tail;
        continue;
      }
      if (!KAV_LIST_IS_CONS(instances_)) {
        // Null marks the end for current(), which would otherwise read the head of an empty list.
        arguments_ = nullptr;
        return;
      }
      parameters_ = instances_->INST_LIST.head->Params;
      instances_ = instances_->INST_LIST.tail;
      arguments_ = nullptr;
    }
  }
  KAV_INST_LIST instances_;
  KAV_ACTUAL_PARAM_LIST parameters_ = nullptr;
  KAV_ARG_LIST arguments_ = nullptr;
};

// Asks the cache for the argument node and the formal of a record the walk
// comes to next: they lie apart from the records, which lie together.
[[gnu::always_inline]] inline void prefetch_argument(KAV_TYPE_ARG record) {
  if (record == nullptr) return;
  // A prefetch is only a hint to the processor: it changes no result, and leaving it out would
  // cost time alone.
  __builtin_prefetch(static_cast<KAV_ARGUMENT>(record->Arg));
  __builtin_prefetch(static_cast<KAV_TYPE_VAR>(record->Param));
}

// The instance table: each argument of each actual parameter, then the initial
// value of its formal, all without position.
void KAV_COMPILE_KAV_BUILD_TYPE_FOR_INSTANCE_LIST(KAV_INST_LIST instances,
                                                  const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER nowhere = no_position();
  ArgumentRecords records(instances);
  // A second walk over the same table runs one record in front of the first. While record 1 is
  // typed, the nodes of record 2 are being fetched. With a single record it is at its end at once,
  // so each advance is guarded by a test for null.
  ArgumentRecords ahead(instances);
  if (ahead.current() != nullptr) ahead.advance();
  for (; records.current() != nullptr; records.advance()) {
    prefetch_argument(ahead.current());
    if (ahead.current() != nullptr) ahead.advance();
    KAV_TYPE_ARG arg = records.current();
    // The table belongs to the definition being typed, so its arguments are looked up among that
    // definition's variables.
    KAV_COMPILE_KAV_BUILD_TYPE_ARGUMENT(arg->Arg, nowhere, true, t);
    // The formal's initial value is typed as well, once for each record that refers to the formal,
    // and with the formal's own type imposed on it.
    KAV_COMPILE_KAV_BUILD_TYPE_OPT_INITIALIZATION(arg->Param->Init, arg->Param->Type, nowhere, t);
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT(KAV_BASIC_ARGUMENT argument, KAV_IDENTIFIER instance,
                                               const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  switch (argument->tag) {
    case KAV_VAR_ARGUMENT_TAG: {
      KAV_VARIABLE v = argument->VAR_ARGUMENT.variable;
      // An unconnected channel is skipped before the look-up, as for the outputs of a call.
      if (v->No == kUnconnected) break;
      check(variable_type(v, t), argument->VAR_ARGUMENT.param->Type, v->identifier, t);
      break;
    }
    case KAV_ANY_TYPE_ARGUMENT_TAG:
      // There is no variable here whose place could be named, so a mismatch is reported at the
      // instance.
      check(argument->ANY_TYPE_ARGUMENT.type, argument->ANY_TYPE_ARGUMENT.param->Type, instance, t);
      break;
    case KAV_NIL_ARGUMENT_TAG:
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT_LIST(KAV_BASIC_ARGUMENT_LIST list,
                                                    KAV_IDENTIFIER instance,
                                                    const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(list); list = list->BASIC_ARGUMENT_LIST.tail)
    KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT(list->BASIC_ARGUMENT_LIST.head, instance, t);
}

// Channel groups of a system-level instance, in order.
void KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(KAV_SYS_ARGUMENT_LIST list,
                                                  KAV_IDENTIFIER instance,
                                                  const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // Ends come in several forms: an empty one, and forms that still hold one last group or one last
  // argument. These must be checked before returning, or the final channels would be missed. The
  // forms with a rest go round the loop again. In and out channels are treated alike, since only
  // the types matter.
  while (list != nullptr) {
    switch (list->tag) {
      case KAV_NIL_SYS_ARGUMENT_LIST_TAG:
        return;
      case KAV_NIL_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT_LIST(list->NIL_IN_SYS_ARGUMENT_LIST.arguments,
                                                       instance, t);
        return;
      case KAV_NIL_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT_LIST(list->NIL_OUT_SYS_ARGUMENT_LIST.arguments,
                                                       instance, t);
        return;
      case KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT(list->NIL_SINGLE_IN_SYS_ARGUMENT_LIST.argument,
                                                  instance, t);
        return;
      case KAV_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT(list->NIL_SINGLE_OUT_SYS_ARGUMENT_LIST.argument,
                                                  instance, t);
        return;
      case KAV_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT_LIST(list->IN_SYS_ARGUMENT_LIST.arguments,
                                                       instance, t);
        list = list->IN_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT_LIST(list->OUT_SYS_ARGUMENT_LIST.arguments,
                                                       instance, t);
        list = list->OUT_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT(list->SINGLE_IN_SYS_ARGUMENT_LIST.argument,
                                                  instance, t);
        list = list->SINGLE_IN_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_BASIC_ARGUMENT(list->SINGLE_OUT_SYS_ARGUMENT_LIST.argument,
                                                  instance, t);
        list = list->SINGLE_OUT_SYS_ARGUMENT_LIST.rest;
        break;
      default:
        unexpected_code_reached();
    }
  }
  // A proper list leaves through one of its end forms, so a null list or a null rest is an
  // internal fault of the tree.
  unexpected_code_reached();
}

// Declared instances: their constant arguments at the definition's name, then
// their names with the activation type.
void KAV_COMPILE_KAV_BUILD_TYPE_INSTANCE_LIST(KAV_INSTANCE_LIST instances, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (instances->tag != KAV_INSTANCE_LIST_TAG) return;
  for (KAV_INSTANCE_DECLARATION_LIST d = instances->INSTANCE_LIST.declarations; KAV_LIST_IS_CONS(d);
       d = d->INSTANCE_DECLARATION_LIST.tail) {
    KAV_INSTANCE_DECLARATION declaration = d->INSTANCE_DECLARATION_LIST.head;
    // The constant arguments belong to the declaration as a whole, so they are typed once, however
    // many instances it names, and before those names are entered.
    KAV_COMPILE_KAV_BUILD_TYPE_CONST_ARGUMENTS(declaration->const_arguments, declaration->name, t);
    for (KAV_INSTANCE_IDENTIFIER_LIST n = declaration->instance_names; KAV_LIST_IS_CONS(n);
         n = n->INSTANCE_IDENTIFIER_LIST.tail) {
      KAV_INSTANCE_IDENTIFIER name = n->INSTANCE_IDENTIFIER_LIST.head;
      // An instance name can be given as an argument to an environment, where it stands for an
      // activation. Entering it with the activation type lets that argument pass through the
      // ordinary variable check.
      add_variable(name->name, activation_type(), name->var_no, t);
    }
  }
}

// ----------------------------------------------------------------- statements

// An identifier made of a literal's text, file and line.
KAV_IDENTIFIER literal_identifier(KAV_LITERAL_CONSTANT literal) {
  // Each kind of literal keeps its text, file and line in its own members, so all five are told
  // apart by tag. The new identifier lets a message about a case pattern point at the literal
  // itself.
  switch (literal->tag) {
    case KAV_INTEGER_TAG:
      return KAV_ADT_IDENTIFIER(literal->INTEGER.text, literal->INTEGER.file,
                                literal->INTEGER.line);
    case KAV_CHARACTER_TAG:
      return KAV_ADT_IDENTIFIER(literal->CHARACTER.text, literal->CHARACTER.file,
                                literal->CHARACTER.line);
    case KAV_STRING_TAG:
      return KAV_ADT_IDENTIFIER(literal->STRING.text, literal->STRING.file, literal->STRING.line);
    case KAV_BOOL_TRUE_TAG:
      return KAV_ADT_IDENTIFIER(literal->BOOL_TRUE.text, literal->BOOL_TRUE.file,
                                literal->BOOL_TRUE.line);
    case KAV_BOOL_FALSE_TAG:
      return KAV_ADT_IDENTIFIER(literal->BOOL_FALSE.text, literal->BOOL_FALSE.file,
                                literal->BOOL_FALSE.line);
    default:
      unexpected_code_reached();
  }
}

// The kinds of work a walk can leave waiting. The kind also tells the true type of the node stored
// with it: a statement, a condition's expression, a list of elsif branches or a case item.
enum class Task : unsigned char { statement, condition, elsif, case_item };

struct Pending {
  Task task;
  // Kept without its type, so the cast in run() relies on the task pushed with it. A push with the
  // wrong task would make run() read the node as something else.
  void* node;
  KAV_TYPE_LIST types;  // case_item: the selector types
};

// The walk of one body: tasks run last pushed first, so the parts of a
// statement are pushed in reverse order.
class StatementWalk {
 public:
  explicit StatementWalk(const KAV_TYPE_TABLES& t) : t_(t) {}
  void run(KAV_STATEMENT body);

 private:
  // The type list matters only for case items; every other task leaves it null.
  void push(Task task, void* node, KAV_TYPE_LIST types = nullptr) {
    stack_->push_back(Pending{task, node, types});
  }
  void statement(KAV_STATEMENT node);
  void basic(KAV_BASIC_STATEMENT node);
  void field_assignment(KAV_BASIC_STATEMENT node);
  void array_assignment(KAV_BASIC_STATEMENT node);
  void case_statement(KAV_BASIC_STATEMENT node);
  void case_item(KAV_CASE_ITEM item, KAV_TYPE_LIST types);
  void pattern(KAV_PATTERN pattern, KAV_TYPE type);
  // Conditions of if, elsif, while and for must be bool. They are typed with the identifier that
  // has no position, unlike the clause of a nondeterministic assignment, which uses its variable.
  void condition(KAV_EXPRESSION expression) {
    type_of(expression, KAV_ADT_BASIC_TYPE_BOOL(), kTrue, no_position(), t_);
  }

  const KAV_TYPE_TABLES& t_;
  // Pooled, so that the walk of a body allocates nothing once the pool's
  // vector has grown to the deepest body met.
  kav_pooled_vector<Pending> stack_;
};

void StatementWalk::run(KAV_STATEMENT body) {
  ostrel_frame frame(__func__);
  push(Task::statement, body);
  while (!stack_->empty()) {
    // The entry is copied and removed before it is handled, because handling it may push more
    // entries, which can move the vector's storage and overwrite the freed place.
    const Pending p = stack_->back();
    stack_->pop_back();
    switch (p.task) {
      case Task::statement:
        statement(static_cast<KAV_STATEMENT>(p.node));
        break;
      case Task::condition:
        condition(static_cast<KAV_EXPRESSION>(p.node));
        break;
      case Task::elsif: {
        KAV_ELSIF_STATEMENT_LIST list = static_cast<KAV_ELSIF_STATEMENT_LIST>(p.node);
        // An empty list means that no elsif branch is left, or that there was none, so nothing is
        // pushed and the next task goes on.
        if (!KAV_LIST_IS_CONS(list)) break;
        condition(list->ELSIF_STATEMENT_LIST.expression);
        // The remaining branches go below this branch's statement. For two branches the order is
        // condition 1, statement 1, condition 2, statement 2, and the else part, pushed earlier,
        // comes after them.
        push(Task::elsif, list->ELSIF_STATEMENT_LIST.rest);
        push(Task::statement, list->ELSIF_STATEMENT_LIST.statement);
        break;
      }
      case Task::case_item:
        case_item(static_cast<KAV_CASE_ITEM>(p.node), p.types);
        break;
    }
  }
}

// Asks the cache for the assigned variable and the expression of the statement
// a sequence goes on with: they lie apart from the statements (which lie
// together) and are read first when it is typed.
[[gnu::always_inline]] inline void prefetch_statement(KAV_STATEMENT next) {
  if (next == nullptr) return;
  KAV_BASIC_STATEMENT basic = nullptr;
  // Only a plain statement and the head of a sequence lead straight to a basic statement. For any
  // other form nothing is fetched.
  if (next->tag == KAV_BASIC_STATEMENT_TAG) basic = next->BASIC_STATEMENT.basic;
  if (next->tag == KAV_SEQUENCE_STATEMENT_TAG) basic = next->SEQUENCE_STATEMENT.basic;
  if (basic == nullptr) return;
  switch (basic->tag) {
    case KAV_BASIC_ASSIGN_STATEMENT_TAG:
      __builtin_prefetch(static_cast<KAV_VARIABLE>(basic->BASIC_ASSIGN_STATEMENT.variable));
      __builtin_prefetch(static_cast<KAV_EXPRESSION>(basic->BASIC_ASSIGN_STATEMENT.expression));
      break;
    case KAV_BASIC_IF_STATEMENT_TAG:
      __builtin_prefetch(static_cast<KAV_EXPRESSION>(basic->BASIC_IF_STATEMENT.expression));
      break;
    case KAV_BASIC_WHILE_STATEMENT_TAG:
      __builtin_prefetch(static_cast<KAV_EXPRESSION>(basic->BASIC_WHILE_STATEMENT.expression));
      break;
    default:
      break;
  }
}

// The basic statement a statement starts with is typed at once: the tasks it
// pushes go above the rest of a sequence, so they still run before it.
void StatementWalk::statement(KAV_STATEMENT node) {
  ostrel_frame frame(__func__);
  // Loops only to step into signals; a plain statement or a sequence is finished in one turn.
  for (;;) {
    if (node == nullptr) unexpected_code_reached();
    switch (node->tag) {
      case KAV_BASIC_STATEMENT_TAG:
        basic(node->BASIC_STATEMENT.basic);
        return;
      case KAV_SEQUENCE_STATEMENT_TAG:
        // The rest is pushed before the first part is typed, so it lies beneath any task that part
        // pushes. In "a; b; c" the node of a leaves "b; c" on the stack, which is then taken off
        // and leaves c. The stack therefore stays flat however long the sequence is, where
        // recursion would grow with it.
        push(Task::statement, node->SEQUENCE_STATEMENT.statement);
        prefetch_statement(node->SEQUENCE_STATEMENT.statement);
        basic(node->SEQUENCE_STATEMENT.basic);
        return;
      case KAV_SIGNAL_STATEMENT_TAG:
        // Nothing is typed for the signal itself; the loop goes on with the statement it guards.
        node = node->SIGNAL_STATEMENT.statement;
        break;
      default:
        unexpected_code_reached();
    }
  }
}

void StatementWalk::basic(KAV_BASIC_STATEMENT node) {
  ostrel_frame frame(__func__);
  if (node == nullptr) unexpected_code_reached();
  switch (node->tag) {
    // A null statement has nothing to type, and an activation holds no expression, so neither adds
    // any work.
    case KAV_BASIC_NIL_STATEMENT_TAG:
    case KAV_ACT_SIGNAL_STATEMENT_TAG:
      break;
    case KAV_BASIC_ASSIGN_STATEMENT_TAG: {
      KAV_VARIABLE v = node->BASIC_ASSIGN_STATEMENT.variable;
      // The assigned variable's type is looked up first and imposed on the expression. Messages
      // are placed at the variable, since the expression need not have a name of its own.
      type_of(node->BASIC_ASSIGN_STATEMENT.expression, variable_type(v, t_), kTrue, v->identifier,
              t_);
      break;
    }
    case KAV_BASIC_IF_STATEMENT_TAG: {
      // The condition is typed at once. Then the else part is pushed, the elsif branches above it
      // and the main branch on top, so they run in source order. A missing else pushes nothing,
      // while an empty elsif list is pushed and dropped when its turn comes.
      condition(node->BASIC_IF_STATEMENT.expression);
      KAV_ELSE_STATEMENT otherwise = node->BASIC_IF_STATEMENT.else_branch;
      if (otherwise->tag == KAV_ELSE_STATEMENT_TAG)
        push(Task::statement, otherwise->ELSE_STATEMENT.statement);
      push(Task::elsif, node->BASIC_IF_STATEMENT.elsif_branches);
      push(Task::statement, node->BASIC_IF_STATEMENT.statement);
      break;
    }
    case KAV_BASIC_WHILE_STATEMENT_TAG:
      condition(node->BASIC_WHILE_STATEMENT.expression);
      push(Task::statement, node->BASIC_WHILE_STATEMENT.statement);
      break;
    case KAV_BASIC_FOR_STATEMENT_TAG:
      // Pushed in reverse, so the parts are typed as initial statement, condition, step and body.
      // The condition waits on the stack as a task of its own, because typing it here would put it
      // before the initial statement.
      push(Task::statement, node->BASIC_FOR_STATEMENT.body_statement);
      push(Task::statement, node->BASIC_FOR_STATEMENT.step_statement);
      push(Task::condition, node->BASIC_FOR_STATEMENT.expression);
      push(Task::statement, node->BASIC_FOR_STATEMENT.init_statement);
      break;
    case KAV_BASIC_FIELD_STATEMENT_TAG:
      field_assignment(node);
      break;
    case KAV_BASIC_ARRAY_STATEMENT_TAG:
      array_assignment(node);
      break;
    case KAV_BASIC_CASE_STATEMENT_TAG:
      case_statement(node);
      break;
    case KAV_BASIC_SELECT_STATEMENT_TAG: {
      // The items can be followed only forwards but must be pushed backwards, so they are gathered
      // first. With items s1, s2 and s3 the pushes are s3, s2, s1, and s1 is typed first.
      kav_pooled_vector<KAV_STATEMENT> items;
      for (KAV_SELECT_ITEM_LIST l = node->BASIC_SELECT_STATEMENT.select_items; KAV_LIST_IS_CONS(l);
           l = l->SELECT_ITEM_LIST.tail)
        items->push_back(l->SELECT_ITEM_LIST.head);
      for (auto it = items->rbegin(); it != items->rend(); ++it) push(Task::statement, *it);
      break;
    }
    case KAV_BASIC_ANY_STATEMENT_TAG: {
      KAV_NONDETERMINISTIC_ASSIGN any = node->BASIC_ANY_STATEMENT.assignment;
      // The type named in the assignment must suit the variable that receives the value. The
      // optional clause is then typed as a bool, with the variable as the place for messages.
      check(variable_type(any->variable, t_), any->type, any->variable->identifier, t_);
      KAV_OPT_CLAUSE clause = node->BASIC_ANY_STATEMENT.clause;
      if (clause->tag == KAV_OPT_CLAUSE_TAG)
        type_of(clause->OPT_CLAUSE.condition, KAV_ADT_BASIC_TYPE_BOOL(), kTrue,
                any->variable->identifier, t_);
      break;
    }
    case KAV_BASIC_CALL_STATEMENT_TAG:
      // The arguments already refer to their formal parameters, so the called block needn't be
      // looked up here. Its name serves only as the position.
      KAV_COMPILE_KAV_BUILD_TYPE_ARGUMENT_LIST(node->BASIC_CALL_STATEMENT.arguments,
                                               node->BASIC_CALL_STATEMENT.reference->name, t_);
      break;
    default:
      unexpected_code_reached();
  }
}

void StatementWalk::field_assignment(KAV_BASIC_STATEMENT node) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE v = node->BASIC_FIELD_STATEMENT.record_variable;
  KAV_VARIABLE field = node->BASIC_FIELD_STATEMENT.field;
  KAV_TYPE record = variable_type(v, t_);
  ADT_BOOL found = kFalse;
  KAV_TYPE field_type = nullptr;
  ADT_NAT record_no = 0;
  ADT_NAT index = 0;
  // The field is searched by name within the record's type number. A variable that isn't of a
  // named type has no such number, so 0 is passed instead of reading a member it doesn't have.
  KAV_COMPILE_KAV_FIND_MEMBER_BY_NAME(field->identifier->lexeme,
                                      is_named(record) ? record->TYPE.No : 0, false, t_, found,
                                      field_type, record_no, index);
  // The field counts only if the look-up succeeded and the record it found is the variable's own,
  // so a field of the same name in another record isn't accepted. The test for a named type comes
  // first again, because the last comparison reads the number.
  if (!is_named(record) || !is_true(found) || record_no != record->TYPE.No)
    KAV_COMPILE_KAV_PRINT_ERROR_RECORD_FIELD(field->identifier, record);
  else
    KAV_VARIABLE_ASSIGN_2(field, index);
  // The expression is typed even after a field error, so that mistakes inside it are still found.
  type_of(node->BASIC_FIELD_STATEMENT.expression, field_type, kTrue, v->identifier, t_);
}

void StatementWalk::array_assignment(KAV_BASIC_STATEMENT node) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE v = node->BASIC_ARRAY_STATEMENT.variable;
  KAV_TYPE array = variable_type(v, t_);
  // Starts as the variable's own type, so when that isn't a named type there is still something to
  // type the value against after the error.
  KAV_TYPE element = array;
  if (!is_named(array)) {
    KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(v->identifier);
  } else {
    ADT_BOOL found = kFalse;
    // Being named isn't enough, since records and ranges are named as well. Only an entry in the
    // table of arrays gives the element type; without one the variable is reported as no array.
    KAV_COMPILE_KAV_FIND_TYPE_BY_NO(array->TYPE.No, t_.arrays, found, element);
    if (!is_true(found)) KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(v->identifier);
  }
  // Nat32 is just a hint here, since the index may also have one of the other types in
  // index_types(). The check on the next line decides, and it needs the type found here.
  KAV_TYPE index = type_of(node->BASIC_ARRAY_STATEMENT.index, KAV_ADT_BASIC_TYPE_NAT32(), kFalse,
                           v->identifier, t_);
  KAV_COMPILE_KAV_CHECK_TYPE(index, index_types(), t_.types, v->identifier, t_.extern_types);
  // Records whether the index has a type other than nat32: an index of nat32 gives false, and one
  // of nat16 gives true. The test is made on the type actually found, so it must follow the typing
  // of the index.
  KAV_BASIC_ARRAY_STATEMENT_ASSIGN_4(
      node,
      is_true(KAV_COMPILE_KAV_COMPARE_TYPES(index, KAV_ADT_BASIC_TYPE_NAT32())) ? kFalse : kTrue);
  type_of(node->BASIC_ARRAY_STATEMENT.value, element, kTrue, v->identifier, t_);
}

// The selectors from the last to the first, as hints of bool and without
// position; their types in selector order; then the items from the last.
void StatementWalk::case_statement(KAV_BASIC_STATEMENT node) {
  ostrel_frame frame(__func__);
  kav_pooled_vector<KAV_EXPRESSION> selectors;
  for (KAV_EXPRESSION_LIST l = node->BASIC_CASE_STATEMENT.selectors; KAV_LIST_IS_CONS(l);
       l = l->EXPRESSION_LIST.tail)
    selectors->push_back(l->EXPRESSION_LIST.head);
  // Each type is put in front of the list, so typing the selectors backwards leaves the list in
  // their order. For selectors s1 and s2, s2 is typed first and gives [s2]; s1 then gives [s1,
  // s2].
  KAV_TYPE_LIST types = KAV_ADT_NIL_TYPE_LIST();
  for (auto it = selectors->rbegin(); it != selectors->rend(); ++it)
    types = KAV_ADT_TYPE_LIST(type_of(*it, KAV_ADT_BASIC_TYPE_BOOL(), kFalse, no_position(), t_),
                              types);
  // The node and all its case items share this one list. The items only read it, so no copies are
  // needed.
  KAV_BASIC_CASE_STATEMENT_ASSIGN_3(node, types);
  // Pushed first to last, so the last item is handled first.
  for (KAV_CASE_ITEM_LIST l = node->BASIC_CASE_STATEMENT.items; KAV_LIST_IS_CONS(l);
       l = l->CASE_ITEM_LIST.tail)
    push(Task::case_item, l->CASE_ITEM_LIST.head, types);
}

void StatementWalk::case_item(KAV_CASE_ITEM item, KAV_TYPE_LIST types) {
  ostrel_frame frame(__func__);
  // Pairs the patterns with the selector types from the left. `types` is this call's own pointer,
  // so stepping it forward leaves the shared list as it is for the other items. Fewer patterns
  // than selectors are accepted here without a message.
  for (KAV_PATTERN_LIST l = item->patterns; KAV_LIST_IS_CONS(l); l = l->PATTERN_LIST.tail) {
    if (!KAV_LIST_IS_CONS(types)) {
      // With more patterns than selectors there is no type left to check against, so the remaining
      // patterns are skipped. The item's statement is still typed.
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kPatternBeyondSelectors);
      break;
    }
    pattern(l->PATTERN_LIST.head, types->TYPE_LIST.head);
    // A pattern that matches anything uses up its selector's type too; otherwise the patterns
    // after it would be checked against the wrong selectors.
    types = types->TYPE_LIST.tail;
  }
  push(Task::statement, item->statement);
}

void StatementWalk::pattern(KAV_PATTERN pattern, KAV_TYPE type) {
  ostrel_frame frame(__func__);
  // This pattern holds no value, so it fits a selector of any type.
  if (pattern->tag == KAV_ANY_PATTERN_TAG) return;
  KAV_UNARY_EXPRESSION value = pattern->PATTERN.value;
  ADT_BOOL literal = kFalse;
  ADT_BOOL identifier = kFalse;
  ADT_BOOL positive = kFalse;
  KAV_LITERAL_CONSTANT text = nullptr;
  KAV_ENUM_IDENTIFIER name = nullptr;
  // Tells what the pattern is made of. If it is a name or a literal, that part also provides the
  // position for messages; for anything else they have none.
  KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(value, literal, identifier, positive, text, name);
  KAV_IDENTIFIER position = no_position();
  if (is_true(identifier))
    position = name->name;
  else if (is_true(literal))
    position = literal_identifier(text);
  KAV_TYPE found_type = nullptr;
  ADT_BOOL found = kFalse;
  KAV_COMPILE_KAV_BUILD_TYPE_UNARY_EXPRESSION(value, type, kTrue, kFalse, position, t_, found_type,
                                              found);
  // Reported here only when the pattern has a literal, since the message needs its text. The
  // selector's type was imposed in the call above.
  if (!is_true(found) && text != nullptr) KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(text, found_type);
}

// ---------------------------------------------------------------- definitions

void KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents,
                                                          KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // Instance names and local variables must be in the table before the body is walked, as the body
  // finds them there by number.
  KAV_COMPILE_KAV_BUILD_TYPE_INSTANCE_LIST(contents->instances, t);
  KAV_COMPILE_KAV_BUILD_TYPE_LOCAL_VARIABLES_LIST(contents->locals, t);
  StatementWalk(t).run(contents->body);
}

// The tables are taken by value: the scope puts its map into this copy, and the program's own
// tables stay as they were for the next definition. Parameters come first because the body reads
// them.
void KAV_COMPILE_KAV_BUILD_TYPE_BLOCK(KAV_BLOCK block, KAV_TYPE_TABLES t) {
  ostrel_frame frame(__func__);
  ScopeVariables scope(t);
  KAV_COMPILE_KAV_BUILD_TYPE_CONST_PARAMETERS(block->const_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_INOUT_PARAMETERS(block->inout_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_COM_PARAMETERS(block->com_parameters, t);
  // A block whose body has another form has no contents to type, but its parameters and its
  // instance table are still handled.
  if (block->body->tag == KAV_BLOCK_BODY_TAG)
    KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_MEDIUM_ENV_CONTENTS(block->body->BLOCK_BODY.contents, t);
  // Comes last, because the actual parameters in the instance table may name any parameter or
  // local of the block, and all of these are in the table only now.
  KAV_COMPILE_KAV_BUILD_TYPE_FOR_INSTANCE_LIST(block->instances, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_ENVIRONMENT(KAV_ENVIRONMENT environment, KAV_TYPE_TABLES t) {
  ostrel_frame frame(__func__);
  ScopeVariables scope(t);
  KAV_COMPILE_KAV_BUILD_TYPE_CONST_PARAMETERS(environment->const_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_ENV_PARAMETERS(environment->parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents, t);
  KAV_COMPILE_KAV_BUILD_TYPE_FOR_INSTANCE_LIST(environment->instances, t);
}

// Follows the same order as a block: parameters, contents, instance table. The contents lie one
// node deeper than in an environment, and there is always a body to walk.
void KAV_COMPILE_KAV_BUILD_TYPE_MEDIUM(KAV_MEDIUM medium, KAV_TYPE_TABLES t) {
  ostrel_frame frame(__func__);
  ScopeVariables scope(t);
  KAV_COMPILE_KAV_BUILD_TYPE_CONST_PARAMETERS(medium->const_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_MEDIUM_COM_PARAMETERS(medium->com_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_BLOCK_MEDIUM_ENV_CONTENTS(medium->contents->contents, t);
  KAV_COMPILE_KAV_BUILD_TYPE_FOR_INSTANCE_LIST(medium->instances, t);
}

// The channel arguments of the network: block instances (in/out groups
// before communication groups), then environments, then media.
void KAV_COMPILE_KAV_BUILD_TYPE_SYSTEM_CONTENTS(KAV_SYSTEM_CONTENTS contents, KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // The temporaries and the instance names are entered before the network is read, since its
  // arguments connect blocks, environments and media through exactly these names.
  if (contents->temporaries->tag == KAV_SYSTEM_TEMP_VARIABLES_TAG)
    KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST_NON_INIT(
        contents->temporaries->SYSTEM_TEMP_VARIABLES.declarations, t);
  KAV_COMPILE_KAV_BUILD_TYPE_INSTANCE_LIST(contents->instances, t);
  for (KAV_COM_BLOCK_INSTANCE_LIST l = contents->network; KAV_LIST_IS_CONS(l);
       l = l->COM_BLOCK_INSTANCE_LIST.tail) {
    KAV_COM_BLOCK_INSTANCE b = l->COM_BLOCK_INSTANCE_LIST.head;
    switch (b->tag) {
      case KAV_INOUT_BLOCK_INSTANCE_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(b->INOUT_BLOCK_INSTANCE.arguments,
                                                     b->INOUT_BLOCK_INSTANCE.reference, t);
        break;
      case KAV_COM_BLOCK_INSTANCE_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(b->COM_BLOCK_INSTANCE.arguments,
                                                     b->COM_BLOCK_INSTANCE.reference, t);
        break;
      case KAV_COM_INOUT_BLOCK_INSTANCE_TAG:
        KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(b->COM_INOUT_BLOCK_INSTANCE.inout_arguments,
                                                     b->COM_INOUT_BLOCK_INSTANCE.reference, t);
        KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(b->COM_INOUT_BLOCK_INSTANCE.com_arguments,
                                                     b->COM_INOUT_BLOCK_INSTANCE.reference, t);
        break;
      default:
        unexpected_code_reached();
    }
  }
  if (contents->environments->tag == KAV_ENV_SPEC_TAG)
    for (KAV_ENV_INSTANCE_LIST l = contents->environments->ENV_SPEC.instances; KAV_LIST_IS_CONS(l);
         l = l->ENV_INSTANCE_LIST.tail)
      KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(l->ENV_INSTANCE_LIST.head->arguments,
                                                   l->ENV_INSTANCE_LIST.head->reference, t);
  if (contents->media->tag == KAV_MEDIUM_SPEC_TAG)
    for (KAV_MEDIUM_INSTANCE_LIST l = contents->media->MEDIUM_SPEC.instances; KAV_LIST_IS_CONS(l);
         l = l->MEDIUM_INSTANCE_LIST.tail)
      KAV_COMPILE_KAV_BUILD_TYPE_SYS_ARGUMENT_LIST(l->MEDIUM_INSTANCE_LIST.head->arguments,
                                                   l->MEDIUM_INSTANCE_LIST.head->reference, t);
}

void KAV_COMPILE_KAV_BUILD_TYPE_SYSTEM(KAV_SYSTEM system, KAV_TYPE_TABLES t) {
  ostrel_frame frame(__func__);
  ScopeVariables scope(t);
  KAV_COMPILE_KAV_BUILD_TYPE_CONST_PARAMETERS(system->const_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_SYSTEM_INOUT_PARAMETERS(system->inout_parameters, t);
  KAV_COMPILE_KAV_BUILD_TYPE_SYSTEM_CONTENTS(system->contents, t);
  KAV_COMPILE_KAV_BUILD_TYPE_FOR_INSTANCE_LIST(system->instances, t);
}

// A constant definition is itself a declaration list, so its initial value is checked like that of
// a variable. What it enters lasts only for this scope; other definitions find constants in the
// program's global table instead.
void KAV_COMPILE_KAV_BUILD_TYPE_CONSTANT(KAV_CONSTANT constant, KAV_TYPE_TABLES t) {
  ostrel_frame frame(__func__);
  ScopeVariables scope(t);
  KAV_COMPILE_KAV_BUILD_TYPE_VARIABLE_DECLARATION_LIST(constant, t);
}

// Bounds of array and range types, with no variables and no declared types.
void KAV_COMPILE_KAV_BUILD_TYPE_TYPE_EXPRESSION(KAV_TYPE_EXPRESSION expression, KAV_IDENTIFIER name,
                                                KAV_TYPE_TABLES t) {
  ostrel_frame frame(__func__);
  // Only arrays and ranges have bounds to type, so every other type definition is left alone.
  if (expression->tag != KAV_TYPE_EXPRESSION_ARRAY_TAG &&
      expression->tag != KAV_TYPE_EXPRESSION_RANGE_TAG)
    return;
  // Emptied in this call's own copy, so other definitions keep their variables and types. The map
  // pointer is cleared along with the list, as it is the other place where a definition's
  // variables are kept.
  t.variables = KAV_ADT_NIL_MEM_LIST();
  t.added = nullptr;
  t.types = KAV_ADT_NIL_TYPE_LIST();
  const bool range = expression->tag == KAV_TYPE_EXPRESSION_RANGE_TAG;
  KAV_UNARY_EXPRESSION low =
      range ? expression->TYPE_EXPRESSION_RANGE.low : expression->TYPE_EXPRESSION_ARRAY.low;
  KAV_UNARY_EXPRESSION high =
      range ? expression->TYPE_EXPRESSION_RANGE.high : expression->TYPE_EXPRESSION_ARRAY.high;
  KAV_TYPE type = nullptr;
  ADT_BOOL found = kFalse;
  // Both bounds are typed with int32 imposed and the type's name as position. The results go into
  // the same two variables because neither is read: the calls are made for their checks and for
  // what they record in the tree.
  KAV_COMPILE_KAV_BUILD_TYPE_UNARY_EXPRESSION(low, KAV_ADT_BASIC_TYPE_INT32(), kTrue, kTrue, name,
                                              t, type, found);
  KAV_COMPILE_KAV_BUILD_TYPE_UNARY_EXPRESSION(high, KAV_ADT_BASIC_TYPE_INT32(), kTrue, kTrue, name,
                                              t, type, found);
  // A range also needs a base type, which depends on both bounds, so it is chosen after both have
  // been typed and stored in the expression. An array gets none.
  if (range) KAV_TYPE_EXPRESSION_ASSIGN_3(expression, KAV_COMPILE_KAV_FIND_RANGE_TYPE(low, high));
}

void KAV_COMPILE_KAV_BUILD_TYPE_DEFINITION(KAV_DEFINITION definition, const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  switch (definition->tag) {
    case KAV_SYSTEM_DEFINITION_TAG:
      // The callee takes the tables by value, so each of these calls makes the copy that keeps one
      // definition's variables apart from another's.
      KAV_COMPILE_KAV_BUILD_TYPE_SYSTEM(definition->SYSTEM_DEFINITION.system, t);
      break;
    case KAV_BLOCK_DEFINITION_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_BLOCK(definition->BLOCK_DEFINITION.block, t);
      break;
    case KAV_ENVIRONMENT_DEFINITION_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_ENVIRONMENT(definition->ENVIRONMENT_DEFINITION.environment, t);
      break;
    case KAV_MEDIUM_DEFINITION_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_MEDIUM(definition->MEDIUM_DEFINITION.medium, t);
      break;
    case KAV_CONSTANT_DEFINITION_TAG:
      KAV_COMPILE_KAV_BUILD_TYPE_CONSTANT(definition->CONSTANT_DEFINITION.constant, t);
      break;
    case KAV_DEF_TYPE_DEFINITION_TAG: {
      KAV_TYPE_DEFINITION type = definition->DEF_TYPE_DEFINITION.type_definition;
      KAV_COMPILE_KAV_BUILD_TYPE_TYPE_EXPRESSION(type->expression, type->name, t);
      break;
    }
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BUILD_TYPE_DEFINITION_LIST(KAV_DEFINITION_LIST definitions,
                                                const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(definitions); definitions = definitions->DEFINITION_LIST.tail) {
    // Each definition lies apart with its subtree: the next ones are asked for
    // while this one is typed.
    KAV_PREFETCH_DEFINITIONS_AHEAD(definitions);
    KAV_COMPILE_KAV_BUILD_TYPE_DEFINITION(definitions->DEFINITION_LIST.head, t);
  }
}

// Imported programs first, each with its own imports before it, in list
// order; then the program's definitions. An explicit stack of list positions
// replaces the recursion over the import nesting.
void KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM_REC(KAV_PROGRAM program, const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  // One open program and the place in its import list where the walk goes on once the current
  // import is done.
  struct Level {
    KAV_PROGRAM program;
    KAV_PROGRAM_LIST next;
  };
  std::vector<Level> levels{{program, program->imported_programs}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (KAV_LIST_IS_CONS(level.next)) {
      KAV_PROGRAM imported = level.next->PROGRAM_LIST.head;
      // The position must move on before the push: the push may move the vector's storage and
      // leave `level` dangling. For the same reason the loop starts over and takes the top level
      // anew.
      level.next = level.next->PROGRAM_LIST.tail;
      levels.push_back({imported, imported->imported_programs});
      continue;
    }
    // Reached only when no import is left. If the main program imports A and B, and A imports C,
    // the order is C, A, B, main. A program reached by two paths is typed once for each.
    KAV_COMPILE_KAV_BUILD_TYPE_DEFINITION_LIST(level.program->definitions, t);
    levels.pop_back();
  }
}

}  // namespace

void KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM(KAV_PROGRAM program) {
  ostrel_frame frame(__func__);
  // Without a program there are no tables to set up and nothing to type.
  if (program == nullptr) return;
  // Every scope starts with the global constants: their index serves the
  // look-ups that the scopes' own entries do not answer.
  KAV_NUMBERED_TYPES globals(program->global_constants);
  // What the type tables hold by type number, for the calls of type names and
  // the tests of operand types.
  KAV_TYPE_KINDS kinds(program->arrays, program->records, program->ranges, program->enums,
                       program->extern_types);
  // The tables are those of the main program and serve its imported programs too. They point to
  // `globals` and `kinds` above, which must therefore live until the walk is over. The null is the
  // map of added variables, which each definition sets in its own copy.
  const KAV_TYPE_TABLES t{program->types,
                          program->arrays,
                          program->ranges,
                          program->enums,
                          program->records,
                          program->extern_types,
                          program->global_constants,
                          nullptr,
                          &globals,
                          &kinds};
  KAV_COMPILE_KAV_BUILD_TYPE_PROGRAM_REC(program, t);
}
