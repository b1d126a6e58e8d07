// The Plom text of blocks, media, environments, global constants and type
// definitions: their headers and parameter lists, the call functions of their
// instances, and their contents around the statement body.
#include "generation/kav_gen_blocks.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "plom/kav_plom_data.h"
#include "plom/kav_plom_gates.h"
#include "plom/kav_plom_helpers.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

// Internal error numbers of the states that the analysis excludes.
constexpr ADT_NAT kConstantWithoutValue = 18;
constexpr ADT_NAT kUngroupedBlockInout = 69;
// These numbers belong to lists that still hold a FLAT_ item where grouped items are expected.
// Such an item yields no parameter text; the number is reported and the walk goes on with the rest
// of the list.
constexpr ADT_NAT kUngroupedBlockCom = 70;
constexpr ADT_NAT kUngroupedEnvInout = 71;
constexpr ADT_NAT kUngroupedEnvActive = 72;
constexpr ADT_NAT kUngroupedMediumCom = 78;

// Mode texts of parameters.
constexpr char kInMode[] = "in";
constexpr char kOutMode[] = "out";
// Used where a direction has no place: constants, untyped lists and the variables declared inside
// a process.
constexpr char kNoMode[] = "";

// Pieces of the Plom text.
constexpr char kListSeparator[] = ", ";
constexpr char kBlank[] = " ";
constexpr char kVariableParameter[] = "var ";
constexpr char kTyped[] = " : ";
// Has no trailing blank, unlike kFunctionOpen, because the typed branch of write_variable_item
// puts a blank after the mode. With the empty mode of a constant this gives "function", a blank
// and the name.
constexpr char kFunction[] = "function";
constexpr char kFunctionOpen[] = "function ";
constexpr char kProcessOpen[] = "process ";
constexpr char kIs[] = " is";
constexpr char kReturn[] = "return ";
constexpr char kEndFunction[] = "end function";
constexpr char kEndProcess[] = "end process";
constexpr char kOpenParen[] = " (";
constexpr char kCloseParen[] = ")";
constexpr char kGatesOpen[] = " [";
constexpr char kGatesClose[] = "]";
constexpr char kVar[] = "var";
constexpr char kIn[] = "in";
// Ends a declaration on the same line, hence the leading blank; kIn stands on a line of its own.
constexpr char kVarsIn[] = " in";
constexpr char kEndVar[] = "end var";
constexpr char kLineSeparator[] = ",";
constexpr char kStatementEnd[] = ";";
constexpr char kType[] = "type ";
constexpr char kEndType[] = "end type";
constexpr char kArray[] = "array [";
constexpr char kRange[] = "range ";
constexpr char kBounds[] = " .. ";
constexpr char kArrayOf[] = "] of ";
constexpr char kOf[] = " of ";
constexpr char kInParameter[] = "in ";
constexpr char kNoPrefix[] = "";
constexpr char kBlockComment[] = "Definition of block ";
constexpr char kMediumComment[] = "Definition of medium ";
constexpr char kEnvironmentComment[] = "Definition of environment ";
constexpr char kTypeComment[] = "Definition of type ";
constexpr char kInstanceComment[] = "Definition of instance ";
constexpr char kInEntity[] = " in entity ";
constexpr char kDataVariables[] = "Data variables declaration";

// Indentation levels: definitions stand at 0, their inner lines at 1, the
// declarations and body of an inner "var" at 2.
constexpr ADT_NAT kDefinitionLevel = 0;
constexpr ADT_NAT kInnerLevel = 1;
constexpr ADT_NAT kVarBodyLevel = 2;

constexpr ADT_BOOL kTypedList = 1;
// These flags are compared with 1 throughout, so a value other than 0 or 1 would count as not set.
constexpr ADT_BOOL kUntypedList = 0;
constexpr ADT_BOOL kReservedMode = 0;
constexpr ADT_BOOL kPlainMode = 1;

/// The lexemes of a string list, looked up without walking it.
class name_set {
 public:
  // Building the set walks the list one time; after that each variable costs a single hash lookup.
  // A nil list gives an empty set, with which no variable gets the "var " prefix.
  explicit name_set(KAV_STRING_LIST names) {
    for (; KAV_LIST_IS_CONS(names); names = names->STRING_LIST.tail) {
      names_.insert(names->STRING_LIST.head);
    }
  }
  bool contains(ADT_STRING name) const { return names_.count(name) != 0; }

 private:
  // Holds views, not copies, so the strings of the list must outlive the set. Names are compared
  // by their characters, and a name listed twice is held one time.
  std::unordered_set<std::string_view> names_;
};

/// Writes ", " unless `first` is set, which it clears; a shim without a frame.
void write_separator(ADT_BOOL& first) {
  // The flag travels by reference through the writers of one parameter list. The comma therefore
  // falls between items even when they come from different groups, and an empty group leaves no
  // stray comma. Starting a new parenthesis or bracket needs the flag set to 1 again.
  if (first == 1) {
    first = 0;
  } else {
    KAV_WRITE_STRING(kListSeparator);
  }
}

// A line of fixed text: a shim over the indentation, the text and the line end
// without a frame of its own, small enough to be inlined, so that a literal
// text is copied with its known length.
void write_line(ADT_NAT level, const char* text) {
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(text);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void write_comment(const char* text, ADT_STRING name) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_COMMENT_PIECES({text, name});
}

/// One variable of a list (step of KAV_COMPILE_KAV_GENERATE_VARIABLE_LIST, in
/// the frame of the list's writer).
void write_variable_item(KAV_VARIABLE variable, KAV_TYPE type, ADT_STRING mode, ADT_BOOL typed,
                         const name_set& names, ADT_BOOL function_mode,
                         KAV_OPT_INITIALIZATION initialization, ADT_BOOL& first) {
  // In function mode a variable becomes a definition of its own, so no separator is written and
  // `first` stays untouched. The result is a header with name and type followed by " is", a line
  // with "return " and the value, and "end function".
  if (function_mode == 1) {
    KAV_WRITE_STRING(kFunction);
  } else {
    write_separator(first);
  }
  KAV_WRITE_STRING(mode);
  if (typed == 1) {
    KAV_WRITE_STRING(kBlank);
    // The prefix comes after the mode, so a listed input variable starts with "in var " and an
    // unlisted one with "in ". The lookup goes by lexeme, whichever declaration the variable
    // stands in.
    if (names.contains(variable->identifier->lexeme)) KAV_WRITE_STRING(kVariableParameter);
    kav_plom_data::write_variable(variable, kReservedMode);
    KAV_WRITE_STRING(kTyped);
    kav_plom_data::write_type(type);
  } else {
    kav_plom_data::write_variable(variable, kReservedMode);
  }
  // A parameter is complete here. The initialization is read below this point, so callers outside
  // function mode may pass the nil option.
  if (function_mode != 1) return;
  // The rest of a constant's function: its value returned.
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kInnerLevel);
  KAV_WRITE_STRING(kReturn);
  // Variables declared together share one initialization, so each of their functions returns the
  // same expression. Without a value there is nothing to return and the error number is reported
  // instead.
  if (initialization->tag == KAV_OPT_INITIALIZATION_TAG) {
    KAV_COMPILE_KAV_GENERATE_EXPRESSION(initialization->OPT_INITIALIZATION.expression, kNoPrefix,
                                        kReservedMode, 0);
  } else {
    KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kConstantWithoutValue);
  }
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kDefinitionLevel, kEndFunction);
}

void write_variable_list(KAV_VARIABLE_LIST variables, KAV_TYPE type, ADT_STRING mode,
                         ADT_BOOL typed, const name_set& names, ADT_BOOL function_mode,
                         KAV_OPT_INITIALIZATION initialization, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // The type and mode are written again for each variable: a declaration of two inputs gives two
  // full items, each with "in", its name and its type, with ", " between them.
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    write_variable_item(variables->VARIABLE_LIST.head, type, mode, typed, names, function_mode,
                        initialization, first);
  }
}

void write_declarations(KAV_VARIABLE_DECLARATION_LIST declarations, ADT_STRING mode, ADT_BOOL typed,
                        const name_set& names, ADT_BOOL function_mode, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(declarations);
       declarations = declarations->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_VARIABLE_DECLARATION declaration = declarations->CONS_VARIABLE_DECLARATION_LIST.head;
    // The initialization goes along with the declaration but has an effect in function mode alone;
    // in a parameter list an initial value leaves no text.
    write_variable_list(declaration->variables, declaration->type, mode, typed, names,
                        function_mode, declaration->initialization, first);
  }
}

void write_declarations_non_init(KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations,
                                 ADT_STRING mode, const name_set& names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(declarations);
       declarations = declarations->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
    KAV_VARIABLE_DECLARATION_NON_INIT declaration =
        declarations->VARIABLE_DECLARATION_LIST_NON_INIT.head;
    // These declarations carry no initial value. The nil option fills the argument and is not
    // read, because function mode is 0.
    write_variable_list(declaration->variables, declaration->type, mode, kTypedList, names, 0,
                        KAV_ADT_NIL_OPT_INITIALIZATION(), first);
  }
}

const name_set& no_names() {
  // Built at the first call and kept until the program ends, so the returned reference can be held
  // freely and lists without names need no new set.
  static const name_set* empty = new name_set(KAV_ADT_NIL_STRING_LIST());
  return *empty;
}

void write_inout_group(KAV_INOUT_PARAMETERS group, const name_set& names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // Input declarations may carry an initialization and output declarations have a type of their
  // own without one, hence the two list writers. Both use the caller's `first`, so groups of
  // either kind can follow each other in one list.
  switch (group->tag) {
    case KAV_INOUT_INPUT_PARAMETERS_TAG:
      write_declarations(group->INOUT_INPUT_PARAMETERS.declarations, kInMode, kTypedList, names, 0,
                         first);
      return;
    case KAV_INOUT_OUTPUT_PARAMETERS_TAG:
      write_declarations_non_init(group->INOUT_OUTPUT_PARAMETERS.declarations, kOutMode, names,
                                  first);
      return;
    default:
      unexpected_code_reached();
  }
}

void write_block_inout_list(KAV_BLOCK_INOUT_PARAMETERS_LIST list, const name_set& names,
                            ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // The list has two kinds of non-empty node, so the loop tests for the nil tag, and each branch
  // takes `rest` from the union member that belongs to its tag.
  while (list->tag != KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG) {
    if (list->tag == KAV_BLOCK_INOUT_PARAMETERS_LIST_TAG) {
      write_inout_group(list->BLOCK_INOUT_PARAMETERS_LIST.group, names, first);
      list = list->BLOCK_INOUT_PARAMETERS_LIST.rest;
    } else if (list->tag == KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedBlockInout);
      list = list->FLAT_BLOCK_INOUT_PARAMETERS_LIST.rest;
    } else {
      unexpected_code_reached();
    }
  }
}

void write_com_group(KAV_COM_PARAMETERS group, ADT_STRING receive_mode, ADT_STRING send_mode,
                     const name_set& names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // The caller chooses the mode texts: a block passes "in" for received and "out" for sent
  // variables, while a medium passes empty texts because it declares them as inner variables.
  switch (group->tag) {
    case KAV_COM_RECEIVE_PARAMETERS_TAG:
      write_declarations_non_init(group->COM_RECEIVE_PARAMETERS.receive->declarations, receive_mode,
                                  names, first);
      return;
    case KAV_COM_SEND_PARAMETERS_TAG:
      write_declarations_non_init(group->COM_SEND_PARAMETERS.send->declarations, send_mode, names,
                                  first);
      return;
    default:
      unexpected_code_reached();
  }
}

void write_block_com_list(KAV_BLOCK_COM_PARAMETERS_LIST list, const name_set& names,
                          ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  while (list->tag != KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG) {
    if (list->tag == KAV_BLOCK_COM_PARAMETERS_LIST_TAG) {
      write_com_group(list->BLOCK_COM_PARAMETERS_LIST.group, kInMode, kOutMode, names, first);
      list = list->BLOCK_COM_PARAMETERS_LIST.rest;
    } else if (list->tag == KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedBlockCom);
      list = list->FLAT_BLOCK_COM_PARAMETERS_LIST.rest;
    } else {
      unexpected_code_reached();
    }
  }
}

/// "GATE" + a group's gate text.
void write_gate(ADT_STRING gate_text, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_separator(first);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_GATE_PREFIX());
  KAV_WRITE_STRING(gate_text);
}

KAV_MEDIUM_COM_PARAMETERS_LIST medium_groups(KAV_MEDIUM_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  // Another tag stands for no parameters and becomes the nil list, so callers can walk the result
  // without testing for this case.
  return parameters->tag == KAV_MEDIUM_COM_PARAMETERS_TAG
             ? parameters->MEDIUM_COM_PARAMETERS.parameters
             : KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST();
}

bool has_medium_group(KAV_MEDIUM_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  // The loop has no step of its own, since a flat item is passed over at the end of the body. A
  // list of flat items alone therefore gives false, and the medium gets no inner "var" part.
  for (KAV_MEDIUM_COM_PARAMETERS_LIST list = medium_groups(parameters);
       list->tag != KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG;) {
    if (list->tag == KAV_MEDIUM_COM_PARAMETERS_LIST_TAG) return true;
    if (list->tag != KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG) unexpected_code_reached();
    list = list->FLAT_MEDIUM_COM_PARAMETERS_LIST.rest;
  }
  return false;
}

KAV_ENV_PARAMETERS_LIST env_items(KAV_ENV_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  return parameters->tag == KAV_ENV_PARAMETERS_TAG ? parameters->ENV_PARAMETERS.parameters
                                                   : KAV_ADT_NIL_ENV_PARAMETERS_LIST();
}

/// The item after `list`'s head, whatever its kind.
KAV_ENV_PARAMETERS_LIST env_rest(KAV_ENV_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  // Every kind keeps its rest in its own union member, so the tag has to choose. A nil list ends
  // in the default branch; the loops here test for nil before they step.
  switch (list->tag) {
    case KAV_ENV_INOUT_PARAMETERS_LIST_TAG:
      return list->ENV_INOUT_PARAMETERS_LIST.rest;
    case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG:
      return list->ENV_ACTIVE_PARAMETERS_LIST.rest;
    case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
      return list->FLAT_ENV_PARAMETERS_LIST.rest;
    case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
      return list->FLAT_ENV_TYPE_PARAMETERS_LIST.rest;
    default:
      unexpected_code_reached();
  }
}

/// Whether the environment has an item of the grouped kind `tag`.
bool has_env_item(KAV_ENV_PARAMETERS parameters, unsigned tag) {
  ostrel_frame frame(__func__);
  for (KAV_ENV_PARAMETERS_LIST list = env_items(parameters);
       list->tag != KAV_NIL_ENV_PARAMETERS_LIST_TAG; list = env_rest(list)) {
    // Flat items have other tags and do not count, which matches the writers: they give neither
    // gates nor variables for them.
    if (list->tag == tag) return true;
  }
  return false;
}

bool is_flat_activation(KAV_ENV_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  // The mode belongs to this kind of node, so it is read after the tag test has passed.
  return list->tag == KAV_FLAT_ENV_PARAMETERS_LIST_TAG &&
         list->FLAT_ENV_PARAMETERS_LIST.mode == KAV_PARAMETER_MODE_ACTIVE;
}

/// The formal part of a call function: constants, arguments and memories of the
/// instance, typed for the function's header, untyped for its call.
void write_call_parameters(KAV_TYPE_INST instance, ADT_BOOL typed) {
  ostrel_frame frame(__func__);
  // The header and the call inside it each write a complete list of their own, so the flag starts
  // afresh here instead of coming from the caller.
  ADT_BOOL first = 1;
  KAV_WRITE_STRING(kOpenParen);
  // The order constants, arguments, memories has to be the same for the typed and the untyped
  // list, since the values are handed on by position. It also matches the order in which a block's
  // own header lists its parameters.
  KAV_COMPILE_KAV_PRINT_CST_LIST(typed, 0, 1, first, instance->constants);
  KAV_COMPILE_KAV_PRINT_IO_PARAMS(KAV_CHANNEL_KIND_CONST, 0, typed, 0, 0, 0, instance->Params,
                                  first);
  KAV_COMPILE_KAV_PRINT_MEM_LIST(typed, 0, 1, first, instance->memories);
  KAV_WRITE_STRING(kCloseParen);
}

void write_call_function(ADT_STRING definition, KAV_TYPE_INST instance) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // The function written here wraps one instance: its formals are the instance's constants,
  // arguments and memories, and its body is a single call that passes the same names on to the
  // instantiated definition.
  KAV_COMPILE_KAV_PRINT_COMMENT_PIECES({kInstanceComment, instance->Name, kInEntity, definition});
  KAV_WRITE_STRING(kFunctionOpen);
  // The name is made from the enclosing definition and the instance, while the body below calls
  // the definition behind the instance.
  KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(definition, instance->Name);
  write_call_parameters(instance, kTypedList);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kInnerLevel);
  // The same printer writes the name in the header of a block, so the call and the called function
  // are spelled alike.
  KAV_COMPILE_KAV_PRINT_RESERVED_NAME(instance->definition_name);
  write_call_parameters(instance, kUntypedList);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kDefinitionLevel, kEndFunction);
}

/// The constants and memories of a definition as typed parameters, sharing `first`.
void write_constants_and_memories(KAV_CST_LIST constants, KAV_MEM_LIST memories, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // `first` comes from the caller because an environment has already written its activation
  // variables into the same parentheses. A medium passes it set to 1.
  KAV_COMPILE_KAV_PRINT_CST_LIST(kTypedList, 0, 1, first, constants);
  KAV_COMPILE_KAV_PRINT_MEM_LIST(kTypedList, 0, 1, first, memories);
}

/// "process VESK_D" and the opening of its gate list.
void write_process_head(ADT_STRING definition) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kProcessOpen);
  KAV_COMPILE_KAV_PRINT_RESERVED_NAME(definition);
  // Leaves the bracket open; the caller writes the gates and then the closing "]", even when there
  // are no gates.
  KAV_WRITE_STRING(kGatesOpen);
}

/// The dummy outputs with a value, as «DUMMY_OUT_I_y := value;» at level 2.
void write_dummy_output_values(KAV_VAR_LIST dummies) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(dummies); dummies = dummies->VAR_LIST.tail) {
    KAV_TYPE_VAR dummy = dummies->VAR_LIST.head;
    // A dummy without a value is still declared by the caller but gets no assignment.
    if (dummy->Init->tag != KAV_OPT_INITIALIZATION_TAG) continue;
    KAV_COMPILE_KAV_PRINT_INDENT(kVarBodyLevel);
    // Written as it stands, in line with the plain mode used for declaring the dummies.
    KAV_WRITE_STRING(dummy->Variable);
    KAV_COMPILE_KAV_GENERATE_OPT_INITIALIZATION(dummy->Init, kNoPrefix);
    KAV_WRITE_STRING(kStatementEnd);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
  }
}

}  // namespace

void KAV_COMPILE_KAV_GENERATE_BLOCK(KAV_BLOCK block) {
  ostrel_frame frame(__func__);
  ADT_STRING definition = block->name->lexeme;
  // The call functions are definitions of their own at level 0, so they must be complete before
  // the comment and header of the block begin.
  KAV_COMPILE_KAV_PRINT_FUNC_INSTANCE_LIST(definition, block->instances);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_comment(kBlockComment, definition);
  KAV_WRITE_STRING(kFunctionOpen);
  KAV_COMPILE_KAV_PRINT_RESERVED_NAME(definition);
  KAV_WRITE_STRING(kOpenParen);
  // One flag spans the constants, both kinds of parameters and the memories, as they share one
  // pair of parentheses. Any of the four parts may be empty without upsetting the commas.
  ADT_BOOL first = 1;
  // Built one time and used for both parameter lists below; the variables named in it are written
  // with "var ".
  name_set names(block->parameter_variables);
  KAV_COMPILE_KAV_PRINT_CST_LIST(kTypedList, 0, 1, first, block->constants);
  if (block->inout_parameters->tag == KAV_BLOCK_INOUT_PARAMETERS_TAG) {
    write_block_inout_list(block->inout_parameters->BLOCK_INOUT_PARAMETERS.parameters, names,
                           first);
  }
  if (block->com_parameters->tag == KAV_BLOCK_COM_PARAMETERS_TAG) {
    write_block_com_list(block->com_parameters->BLOCK_COM_PARAMETERS.parameters, names, first);
  }
  KAV_COMPILE_KAV_PRINT_MEM_LIST(kTypedList, 0, 1, first, block->memories);
  KAV_WRITE_STRING(kCloseParen);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // Level 1 places the body directly under the header. It applies as long as the contents declare
  // no variables; otherwise they open a "var" at level 1 and put the body at level 2.
  KAV_COMPILE_KAV_GENERATE_BLOCK_BODY(block->body, kInnerLevel, definition, block->instances);
  write_line(kDefinitionLevel, kEndFunction);
}

void KAV_COMPILE_KAV_GENERATE_MEDIUM(KAV_MEDIUM medium) {
  ostrel_frame frame(__func__);
  ADT_STRING definition = medium->name->lexeme;
  KAV_COMPILE_KAV_PRINT_FUNC_INSTANCE_LIST(definition, medium->instances);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_comment(kMediumComment, definition);
  write_process_head(definition);
  ADT_BOOL first = 1;
  // First of two passes over the same list: with the flag at 1 it writes gates, and further down
  // with 0 it declares the variables of the groups.
  KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS(medium->com_parameters, 1, first);
  KAV_WRITE_STRING(kGatesClose);
  KAV_WRITE_STRING(kOpenParen);
  // The bracket list is closed; without this reset the parameters would start with a comma.
  first = 1;
  write_constants_and_memories(medium->constants, medium->memories, first);
  KAV_WRITE_STRING(kCloseParen);
  KAV_WRITE_STRING(kIs);
  // Kept in a variable so that the opening "var" and the closing "end var" are decided by the same
  // answer. Without groups there would be nothing between "var" and "in", so both are left out.
  const bool groups = has_medium_group(medium->com_parameters);
  if (groups) {
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kInnerLevel, kDataVariables);
    KAV_COMPILE_KAV_PRINT_INDENT(kInnerLevel);
    // Needs no trailing blank: the first declaration that follows has an empty mode and writes the
    // blank itself.
    KAV_WRITE_STRING(kVar);
    first = 1;
    KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS(medium->com_parameters, 0, first);
    KAV_WRITE_STRING(kVarsIn);
  }
  // Ends whichever line is open: the one with " in" when variables were declared, otherwise the
  // header with " is".
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_GENERATE_MEDIUM_CONTENTS(medium->contents, kVarBodyLevel, definition,
                                           medium->instances);
  if (groups) write_line(kInnerLevel, kEndVar);
  write_line(kDefinitionLevel, kEndProcess);
}

void KAV_COMPILE_KAV_GENERATE_ENVIRONMENT(KAV_ENVIRONMENT environment) {
  ostrel_frame frame(__func__);
  ADT_STRING definition = environment->name->lexeme;
  KAV_COMPILE_KAV_PRINT_FUNC_INSTANCE_LIST(definition, environment->instances);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_comment(kEnvironmentComment, definition);
  write_process_head(definition);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS(environment->parameters, 1, first);
  // One lock gate serves the whole environment, however many activation groups it has. It shares
  // `first` with the gates before it, so it gets a comma after them and none when it stands alone.
  if (has_env_item(environment->parameters, KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG)) {
    write_separator(first);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
    KAV_WRITE_STRING(kTyped);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
  }
  KAV_WRITE_STRING(kGatesClose);
  KAV_WRITE_STRING(kOpenParen);
  first = 1;
  // Activation variables come first in the parentheses, before constants and memories. They are
  // passed as parameters, unlike the inout groups, which appear as gates above and as inner
  // variables below.
  KAV_COMPILE_KAV_GENERATE_ACTIVE_PARAMETERS(environment->parameters, first);
  write_constants_and_memories(environment->constants, environment->memories, first);
  KAV_WRITE_STRING(kCloseParen);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // Activation groups alone do not lead to an inner "var", since they have no data variables to
  // declare. The contents are then written straight after the header.
  if (!has_env_item(environment->parameters, KAV_ENV_INOUT_PARAMETERS_LIST_TAG)) {
    KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents, kVarBodyLevel,
                                                       definition, environment->instances);
  } else {
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kInnerLevel, kDataVariables);
    KAV_COMPILE_KAV_PRINT_INDENT(kInnerLevel);
    KAV_WRITE_STRING(kVar);
    first = 1;
    // Second pass over the items, now declaring the variables whose gates the first pass wrote in
    // the brackets.
    KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS(environment->parameters, 0, first);
    KAV_WRITE_STRING(kVarsIn);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    // The contents may open another "var" for locals and dummies inside this one; that one closes
    // itself before the "end var" below.
    KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents, kVarBodyLevel,
                                                       definition, environment->instances);
    write_line(kInnerLevel, kEndVar);
  }
  write_line(kDefinitionLevel, kEndProcess);
}

void KAV_COMPILE_KAV_GENERATE_CONSTANT(KAV_CONSTANT constant) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  // A constant is a declaration list, and function mode turns each of its variables into a
  // function that returns the value. The flag is not used in this mode but the signature asks for
  // it.
  write_declarations(constant, kNoMode, kTypedList, no_names(), 1, first);
}

void KAV_COMPILE_KAV_GENERATE_TYPE_DEFINITION(KAV_TYPE_DEFINITION definition) {
  ostrel_frame frame(__func__);
  ADT_STRING name = definition->name->lexeme;
  write_comment(kTypeComment, name);
  KAV_WRITE_STRING(kType);
  KAV_WRITE_STRING(name);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kInnerLevel);
  // The type's name goes along because a record writes it in front of its fields; the other kinds
  // do not read it.
  KAV_COMPILE_KAV_GENERATE_TYPE_EXPRESSION(definition->expression, definition->name);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kInnerLevel);
  const unsigned kind = definition->expression->tag;
  const bool accessors =
      kind == KAV_TYPE_EXPRESSION_ARRAY_TAG || kind == KAV_TYPE_EXPRESSION_RECORD_TAG;
  // Arrays and records pass 1, ranges and enumerations 0. The indentation for this line has
  // already been written above.
  KAV_COMPILE_KAV_PRINT_PREDEFINIED_OPERATORS(accessors ? 1 : 0);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kDefinitionLevel, kEndType);
}

void KAV_COMPILE_KAV_GENERATE_TYPE_EXPRESSION(KAV_TYPE_EXPRESSION expression, KAV_IDENTIFIER name) {
  ostrel_frame frame(__func__);
  // Both ends of arrays and ranges go through this one helper, so they are written in the same
  // type-bound context. The results read "array [low .. high] of T" and "range low .. high of T",
  // with T the element or base type.
  auto bound = [](KAV_UNARY_EXPRESSION value) {
    KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(value, kNoPrefix, kReservedMode, 0,
                                              KAV_PLOM_CONTEXT_TYPE_BOUND);
  };
  switch (expression->tag) {
    case KAV_TYPE_EXPRESSION_ARRAY_TAG: {
      auto& array = expression->TYPE_EXPRESSION_ARRAY;
      KAV_WRITE_STRING(kArray);
      bound(array.low);
      KAV_WRITE_STRING(kBounds);
      bound(array.high);
      KAV_WRITE_STRING(kArrayOf);
      KAV_COMPILE_KAV_GENERATE_TYPE(array.type);
      return;
    }
    case KAV_TYPE_EXPRESSION_RANGE_TAG: {
      auto& range = expression->TYPE_EXPRESSION_RANGE;
      KAV_WRITE_STRING(kRange);
      bound(range.low);
      KAV_WRITE_STRING(kBounds);
      bound(range.high);
      KAV_WRITE_STRING(kOf);
      KAV_COMPILE_KAV_GENERATE_TYPE(range.type);
      return;
    }
    case KAV_TYPE_EXPRESSION_ENUM_TAG:
      KAV_COMPILE_KAV_GENERATE_ENUM_LIST(expression->TYPE_EXPRESSION_ENUM.literals);
      return;
    case KAV_TYPE_EXPRESSION_RECORD_TAG:
      // The type's own name serves as the constructor: a record type R is written as "R (", its
      // fields and ")".
      KAV_WRITE_STRING(name->lexeme);
      KAV_WRITE_STRING(kOpenParen);
      KAV_COMPILE_KAV_GENERATE_RECORD_LIST(expression->TYPE_EXPRESSION_RECORD.fields);
      KAV_WRITE_STRING(kCloseParen);
      return;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_PRINT_FUNC_INSTANCE_LIST(ADT_STRING definition, KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  // The list can be walked forwards only, so its heads are collected first and then written from
  // the back: instances A, B, C give the functions for C, B, A.
  std::vector<KAV_TYPE_INST> table;
  for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
    table.push_back(instances->INST_LIST.head);
  }
  // The index is compared before it is lowered, so the unsigned value ends cleanly at 0 and an
  // empty list writes nothing.
  for (size_t i = table.size(); i-- > 0;) write_call_function(definition, table[i]);
}

void KAV_COMPILE_KAV_GENERATE_BLOCK_BODY(KAV_BLOCK_BODY body, ADT_NAT level, ADT_STRING definition,
                                         KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  switch (body->tag) {
    case KAV_BLOCK_BODY_TAG:
      KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(body->BLOCK_BODY.contents, level,
                                                         definition, instances);
      return;
    case KAV_BLOCK_BODY_EXTERNAL_TAG:
      KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(body->BLOCK_BODY_EXTERNAL.pragma);
      return;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_GENERATE_MEDIUM_CONTENTS(KAV_MEDIUM_CONTENTS contents, ADT_NAT level,
                                              ADT_STRING definition, KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(contents->contents, level, definition,
                                                     instances);
}

void KAV_COMPILE_KAV_GENERATE_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents,
                                                        ADT_NAT level, ADT_STRING definition,
                                                        KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  // Both lists start as nil and are filled by the two searches below, one for each channel kind.
  // What they find among the instances is declared next to the locals, so it has to be known
  // before the "var" is written.
  KAV_VAR_LIST dummy_inputs = KAV_ADT_NIL_VAR_LIST();
  KAV_VAR_LIST dummy_outputs = KAV_ADT_NIL_VAR_LIST();
  KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(KAV_CHANNEL_KIND_INPUT, instances, dummy_inputs);
  KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS(KAV_CHANNEL_KIND_OUTPUT, instances, dummy_outputs);
  KAV_VAR_LIST locals = contents->variables;
  const bool has_locals = KAV_LIST_IS_CONS(locals);
  const bool has_inputs = KAV_LIST_IS_CONS(dummy_inputs);
  const bool has_outputs = KAV_LIST_IS_CONS(dummy_outputs);
  // With nothing to declare, the "var" and "in" lines would enclose nothing, so the body is
  // written alone at the level the caller asked for.
  if (!has_locals && !has_inputs && !has_outputs) {
    KAV_COMPILE_KAV_GENERATE_BODY(contents->body, level, definition);
    return;
  }
  // From here on the fixed levels count, not `level`: "var", "in" and "end var" stand at 1 and the
  // body at 2, whether a block called with 1 or a process with 2.
  write_line(kInnerLevel, kVar);
  KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(locals, kReservedMode);
  // A comma line goes between two parts that both have entries. With locals and dummy outputs but
  // no dummy inputs, this test fails and the one further down writes the single comma.
  if (has_locals && has_inputs) {
    KAV_WRITE_STRING(kLineSeparator);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
  }
  // Dummies are declared in plain mode and locals in the reserved one, so the two kinds cannot
  // share a single call.
  KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(dummy_inputs, kPlainMode);
  // Looks at both earlier parts, because dummy inputs may be missing while locals are present.
  if ((has_locals || has_inputs) && has_outputs) {
    KAV_WRITE_STRING(kLineSeparator);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
  }
  KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(dummy_outputs, kPlainMode);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kInnerLevel, kIn);
  // Values are assigned after "in" and before the body, so its statements find them set. Dummy
  // outputs have a writer of their own that passes over those without a value.
  KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(locals, 0);
  KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(dummy_inputs, 1);
  write_dummy_output_values(dummy_outputs);
  KAV_COMPILE_KAV_GENERATE_BODY(contents->body, kVarBodyLevel, definition);
  write_line(kInnerLevel, kEndVar);
}

void KAV_COMPILE_KAV_GENERATE_BODY(KAV_BODY body, ADT_NAT level, ADT_STRING definition) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE activation = KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE();
  KAV_COMPILE_KAV_GENERATE_STATEMENT(body, level, definition, 0, activation);
  // Ends the line of the last statement, so the "end var" or "end function" written by the callers
  // starts on a new one.
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_GENERATE_VARIABLE_LIST(KAV_VARIABLE_LIST variables, KAV_TYPE type,
                                            ADT_STRING mode, ADT_BOOL typed, KAV_STRING_LIST names,
                                            ADT_BOOL function_mode,
                                            KAV_OPT_INITIALIZATION initialization,
                                            ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // The temporary set lives until the call returns, long enough for the writers, which take it by
  // reference and do not keep it.
  write_variable_list(variables, type, mode, typed, name_set(names), function_mode, initialization,
                      first);
}

void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION(KAV_VARIABLE_DECLARATION declaration,
                                                   ADT_STRING mode, ADT_BOOL typed,
                                                   KAV_STRING_LIST names, ADT_BOOL function_mode,
                                                   ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_variable_list(declaration->variables, declaration->type, mode, typed, name_set(names),
                      function_mode, declaration->initialization, first);
}

void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST declarations,
                                                        ADT_STRING mode, ADT_BOOL typed,
                                                        KAV_STRING_LIST names,
                                                        ADT_BOOL function_mode, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // The set is built here for the whole list; going through the function for a single declaration
  // would build it again for each one.
  write_declarations(declarations, mode, typed, name_set(names), function_mode, first);
}

void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_NON_INIT(
    KAV_VARIABLE_DECLARATION_NON_INIT declaration, ADT_STRING mode, KAV_STRING_LIST names,
    ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_variable_list(declaration->variables, declaration->type, mode, kTypedList, name_set(names),
                      0, KAV_ADT_NIL_OPT_INITIALIZATION(), first);
}

void KAV_COMPILE_KAV_GENERATE_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations, ADT_STRING mode, KAV_STRING_LIST names,
    ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_declarations_non_init(declarations, mode, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters, ADT_BOOL typed) {
  ostrel_frame frame(__func__);
  // Without constant parameters not even the parentheses are written, unlike the headers of blocks
  // and processes, which have them in any case.
  if (parameters->tag != KAV_CONST_PARAMETERS_TAG) return;
  ADT_BOOL first = 1;
  KAV_WRITE_STRING(kOpenParen);
  // An untyped item puts no blank between mode and name, so its mode has to be empty; "in" would
  // run into the name.
  write_declarations(parameters->CONST_PARAMETERS.declarations, typed == 1 ? kInMode : kNoMode,
                     typed, no_names(), 0, first);
  KAV_WRITE_STRING(kCloseParen);
}

void KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS(KAV_INOUT_PARAMETERS group, KAV_STRING_LIST names,
                                               ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_inout_group(group, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS parameters,
                                                     KAV_STRING_LIST names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_INOUT_PARAMETERS_TAG) return;
  write_block_inout_list(parameters->BLOCK_INOUT_PARAMETERS.parameters, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_BLOCK_INOUT_PARAMETERS_LIST(KAV_BLOCK_INOUT_PARAMETERS_LIST list,
                                                          KAV_STRING_LIST names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_block_inout_list(list, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS_NON_INIT(KAV_INOUT_PARAMETERS_NON_INIT group,
                                                        ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // The two kinds differ in where the declarations are stored, not in how they are written. They
  // become inner variables of an environment's process, so neither gets a mode or a "var " prefix.
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations =
      group->tag == KAV_INOUT_INPUT_PARAMETERS_NON_INIT_TAG
          ? group->INOUT_INPUT_PARAMETERS_NON_INIT.declarations
          : group->INOUT_OUTPUT_PARAMETERS_NON_INIT.declarations;
  write_declarations_non_init(declarations, kNoMode, no_names(), first);
}

void KAV_COMPILE_KAV_GENERATE_COM_PARAMETERS(KAV_COM_PARAMETERS group, ADT_STRING receive_mode,
                                             ADT_STRING send_mode, KAV_STRING_LIST names,
                                             ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_com_group(group, receive_mode, send_mode, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_SEND_PARAMETERS(KAV_SEND_PARAMETERS group, ADT_STRING mode,
                                              KAV_STRING_LIST names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // Takes one side of a communication group directly, so a single mode is enough; the names decide
  // about "var " as they do in a full group.
  write_declarations_non_init(group->declarations, mode, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_RECEIVE_PARAMETERS(KAV_RECEIVE_PARAMETERS group, ADT_STRING mode,
                                                 KAV_STRING_LIST names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_declarations_non_init(group->declarations, mode, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS parameters,
                                                   KAV_STRING_LIST names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return;
  write_block_com_list(parameters->BLOCK_COM_PARAMETERS.parameters, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_BLOCK_COM_PARAMETERS_LIST(KAV_BLOCK_COM_PARAMETERS_LIST list,
                                                        KAV_STRING_LIST names, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  write_block_com_list(list, name_set(names), first);
}

void KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS(KAV_MEDIUM_COM_PARAMETERS parameters,
                                                    ADT_BOOL gates, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // Parameters of another kind arrive as the nil list, and nothing is written.
  KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS_LIST(medium_groups(parameters), gates, first);
}

void KAV_COMPILE_KAV_GENERATE_MEDIUM_COM_PARAMETERS_LIST(KAV_MEDIUM_COM_PARAMETERS_LIST list,
                                                         ADT_BOOL gates, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  while (list->tag != KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG) {
    if (list->tag == KAV_MEDIUM_COM_PARAMETERS_LIST_TAG) {
      auto& item = list->MEDIUM_COM_PARAMETERS_LIST;
      // Gates use the text stored with the group, whatever the number of its variables, so a group
      // of three variables gives one gate but three declarations in the other pass.
      if (gates == 1) {
        write_gate(item.gate_declaration, first);
      } else {
        write_com_group(item.group, kNoMode, kNoMode, no_names(), first);
      }
      list = item.rest;
    } else if (list->tag == KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG) {
      // The list is walked twice for a medium with groups. Reporting in the gate pass alone keeps
      // a flat item from being reported a second time.
      if (gates == 1) KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedMediumCom);
      list = list->FLAT_MEDIUM_COM_PARAMETERS_LIST.rest;
    } else {
      unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS(KAV_ENV_PARAMETERS parameters, ADT_BOOL gates,
                                             ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS_LIST(env_items(parameters), gates, first);
}

void KAV_COMPILE_KAV_GENERATE_ENV_PARAMETERS_LIST(KAV_ENV_PARAMETERS_LIST list, ADT_BOOL gates,
                                                  ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; list->tag != KAV_NIL_ENV_PARAMETERS_LIST_TAG; list = env_rest(list)) {
    switch (list->tag) {
      case KAV_ENV_INOUT_PARAMETERS_LIST_TAG: {
        auto& item = list->ENV_INOUT_PARAMETERS_LIST;
        if (gates == 1) {
          write_gate(item.gate_declaration, first);
        } else {
          KAV_COMPILE_KAV_GENERATE_INOUT_PARAMETERS_NON_INIT(item.group, first);
        }
        break;
      }
      // Activation groups write nothing in either pass: their shared lock gate is added by the
      // environment itself and their variables by KAV_COMPILE_KAV_GENERATE_ACTIVE_PARAMETERS.
      case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG:
        break;
      default:
        // Ungrouped activation items are reported with the activation variables.
        if (gates == 1 && !is_flat_activation(list)) {
          // Reported in the gate pass alone, as the second pass meets the same items again.
          KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedEnvInout);
        }
        break;
    }
  }
}

void KAV_COMPILE_KAV_GENERATE_ACTIVE_PARAMETERS(KAV_ENV_PARAMETERS parameters, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (KAV_ENV_PARAMETERS_LIST list = env_items(parameters);
       list->tag != KAV_NIL_ENV_PARAMETERS_LIST_TAG; list = env_rest(list)) {
    // Flat activation items are left out by the gate pass and reported here, so such an item is
    // reported in one place. The loop step still moves on to the next item.
    if (is_flat_activation(list)) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedEnvActive);
      continue;
    }
    if (list->tag != KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG) continue;
    KAV_VARIABLE_LIST variables = list->ENV_ACTIVE_PARAMETERS_LIST.group->variables;
    // Each variable of the group becomes a parameter of its own, and `first` carries over between
    // groups so that the commas stay right.
    for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
      write_separator(first);
      KAV_WRITE_STRING(kInParameter);
      KAV_COMPILE_KAV_GENERATE_VARIABLE(variables->VARIABLE_LIST.head, kReservedMode);
      KAV_WRITE_STRING(kTyped);
      // The type is the common lock type for all activation variables, not one taken from their
      // declaration.
      KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_TYPE());
    }
  }
}
