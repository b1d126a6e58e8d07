// The Plom processes of a Vesk system: instance processes (written from the
// last instance to the first), the scheduler of inactive block instances, the
// system process around the lock process and the root process "Main". Lists
// are walked with loops.
#include "generation/kav_gen_system.h"

#include <cstring>
#include <vector>

#include "generation/kav_gen_blocks.h"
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

/// An environment or medium instance in synchronous mode.
constexpr ADT_NAT kEnvironmentInSyncMode = 19;

// The blanks, brackets and line positions in these literals belong to the generated text. "var "
// is followed by a name on the same line, while "var" stands alone on its line, so the two are not
// interchangeable.
constexpr char kInstanceComment[] = "Definition of instance ";
constexpr char kInEntity[] = " in entity ";
constexpr char kProcessComment[] = "Definition of process ";
constexpr char kSystemComment[] = "Definition of system ";
constexpr char kMainComment[] = "Definition of Main system";
constexpr char kProcess[] = "process ";
constexpr char kIs[] = " is";
constexpr char kEndProcess[] = "end process";
constexpr char kGatesOpen[] = " [";
constexpr char kGatesClose[] = "]";
constexpr char kListSeparator[] = ", ";
constexpr char kTypedAs[] = " : ";
constexpr char kAnyChannel[] = "any";
constexpr char kOpenParen[] = " (";
constexpr char kCloseParen[] = ")";
constexpr char kQuote[] = "\"";
constexpr char kVar[] = "var";
constexpr char kVarOpen[] = "var ";
constexpr char kVarsIn[] = " in";
constexpr char kIn[] = "in";
constexpr char kEndVar[] = "end var";
constexpr char kEndVarOpen[] = "end var ";
constexpr char kLoop[] = "loop";
constexpr char kEndLoop[] = "end loop";
constexpr char kEval[] = "eval ";
// Closes the bracket that write_eval opens with kOpenParen and ends the statement at once.
constexpr char kEvalEnd[] = ");";
constexpr char kStatementEnd[] = ";";
constexpr char kOfferEnd[] = "); ";
constexpr char kUse[] = "use ";
constexpr char kCommentOpen[] = "-- ";
constexpr char kUseComment[] = "Additional statement to avoid orvane warnings";
constexpr char kHide[] = "hide";
constexpr char kEndHide[] = "end hide";
constexpr char kPar[] = "par";
constexpr char kEndPar[] = "end par";
constexpr char kParallel[] = "||";
constexpr char kSchedulerVariable[] = " : ";
constexpr char kBlank[] = " ";
// Starts with the bracket that closes kReceive, so the two must be used as a pair around the
// variable: " (?" + name + ") where ".
constexpr char kWhere[] = ") where ";
constexpr char kReceive[] = " (?";
constexpr char kGuardOpen[] = "(";
constexpr char kGuardEquals[] = " == ";
constexpr char kGuardClose[] = ")";
constexpr char kOr[] = " or ";
constexpr char kScheduledGate[] = " [";
constexpr char kBlockBehaviours[] = "Block behaviours";
constexpr char kEnvironmentBehaviours[] = "Environment and medium behaviours";
constexpr char kAdditionalBehaviour[] = "Additional behaviour to avoid orvane warnings";
constexpr char kAdditionalVariable[] = "var a : bool in";
constexpr char kAdditionalReset[] = "a := false;";
constexpr char kAdditionalGuard[] = "only if (a)";
constexpr char kThen[] = "then";
constexpr char kSelect[] = "select";
constexpr char kEndSelect[] = "end select";
constexpr char kEndIf[] = "end if";
constexpr char kConstantComment[] = "Unconnected input variables declaration";
constexpr char kDataVariables[] = "Data variables declaration";
constexpr char kMainLoop[] = "Main loop";

// Levels inside the processes.
constexpr ADT_NAT kTopLevel = 0;
// The levels follow the nesting of a generated process: "var" at 1, "loop" at 2, statements at 3.
// A text moved into another construct needs the level of that construct.
constexpr ADT_NAT kDeclarationLevel = 1;
constexpr ADT_NAT kLoopLevel = 2;
constexpr ADT_NAT kStatementLevel = 3;
constexpr ADT_NAT kHiddenGatesLevel = 2;
constexpr ADT_NAT kCompositionLevel = 2;
constexpr ADT_NAT kLockLevel = 3;
constexpr ADT_NAT kBlockGroupLevel = 4;
constexpr ADT_NAT kEnvironmentGroupLevel = 3;
constexpr ADT_NAT kEnvironmentCommentLevel = 3;
// The level of the synchronous block group when no hide surrounds it; inside a hide,
// kHiddenGatesLevel moves the group one step in.
constexpr ADT_NAT kSyncGroupLevel = 1;

// Compares with exactly 1, so another non-zero value counts as false. The flags handed to the
// printers rely on the same 0 and 1 convention.
bool is_true(ADT_BOOL value) {
  return value == 1;
}

// A line of fixed text: a shim over the indentation, the text and the line end
// without a frame of its own, small enough to be inlined, so that a literal
// text is copied with its known length.
void write_line(ADT_NAT level, ADT_STRING text) {
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(text);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

// Leaves the line open, unlike write_line: the caller adds the rest of the line and then the line
// end.
void write_indented(ADT_NAT level, ADT_STRING text) {
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(text);
}

bool is_input_kind(ADT_NAT kind) {
  return kind == KAV_CHANNEL_KIND_INPUT || kind == KAV_CHANNEL_KIND_COM_INPUT;
}

bool has_gate(KAV_TYPE_ACTUAL_PARAM param) {
  // The null test must come first, because the second test reads the first character. A null text
  // and an empty text both mean that the channel has no gate.
  ADT_STRING text = param->Channel->text;
  return text != nullptr && text[0] != '\0';
}

/// Whether a parameter of an input kind has a gate, so that the input offers
/// of the instance are not empty.
bool has_input_offers(KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    if (is_input_kind(param->IO_Type) && has_gate(param)) return true;
  }
  return false;
}

/// The instances of a list, in order.
std::vector<KAV_TYPE_INST> instance_vector(KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  // The list can be walked in one direction, from head to tail; the vector gives the printer of
  // the instance processes access by index, so that it can start with the last instance.
  std::vector<KAV_TYPE_INST> items;
  for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
    items.push_back(instances->INST_LIST.head);
  }
  return items;
}

KAV_VAR_LIST var_list(const std::vector<KAV_TYPE_VAR>& variables) {
  ostrel_frame frame(__func__);
  KAV_VAR_LIST list = KAV_ADT_NIL_VAR_LIST();
  // Each step puts a variable at the head, so walking from the back keeps the order of the vector:
  // for {a, b, c} the list grows as (c), (b, c), (a, b, c). The index is unsigned, hence the
  // decrement inside the test; an empty vector gives the nil list.
  for (size_t i = variables.size(); i-- > 0;) list = KAV_ADT_VAR_LIST(variables[i], list);
  return list;
}

/// " (" + the system constants typed + ")" for an instance process header, or
/// the same untyped for the instance in the composition; nothing when none.
void write_system_constants(KAV_TYPE_INST instance, ADT_BOOL typed) {
  // The typed flag is 1 in the process header and 0 in the call of that process. Both calls pass
  // the same constants list, which keeps parameters and arguments in the same order.
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(instance->constants)) return;
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_CST_LIST(typed, 1, 0, first, instance->constants);
}

/// The declarations that open the instance process after its header: its
/// constants, its memories, and the dummy inputs `dummies`.
void write_declarations(KAV_TYPE_INST instance, KAV_VAR_LIST dummies) {
  ostrel_frame frame(__func__);
  // Each of the three blocks below is skipped for an empty list, and write_closing_vars repeats
  // the same three tests. A condition changed here must be changed there as well, or the "var" and
  // "end var" of the process no longer pair up.
  if (KAV_LIST_IS_CONS(instance->constants)) {
    KAV_COMPILE_KAV_PRINT_CST_LIST_DECLARATION(instance->constants, 1);
  }
  if (KAV_LIST_IS_CONS(instance->memories)) {
    KAV_COMPILE_KAV_PRINT_MEM_LIST_DECLARATION(instance->memories, 1);
  }
  if (KAV_LIST_IS_CONS(dummies)) {
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kDeclarationLevel, kConstantComment);
    write_line(kDeclarationLevel, kVar);
    KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(dummies, 1);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    write_line(kDeclarationLevel, kIn);
    // The initial values are statements, so they come after the "in" that ends the declaration.
    KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(dummies, 1);
  }
}

void write_initialisations(KAV_TYPE_INST instance) {
  ostrel_frame frame(__func__);
  // Must run inside the innermost "var" of the process, after its "in". In a block process that is
  // the one of the data variables, so these calls are kept apart from write_declarations.
  KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(instance->constants, 1);
  KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(instance->memories, 1);
}

/// One "end var " more, each on a line of its own, for the memories, the
/// constants and the dummy inputs that opened a "var".
void write_closing_vars(KAV_TYPE_INST instance, KAV_VAR_LIST dummies) {
  ostrel_frame frame(__func__);
  // Only the number of opened scopes matters here, since each one is closed with the same text. An
  // instance with memories and constants but no dummy inputs gets two lines.
  const bool opened[] = {KAV_LIST_IS_CONS(instance->memories),
                         KAV_LIST_IS_CONS(instance->constants), KAV_LIST_IS_CONS(dummies)};
  for (bool open : opened) {
    if (!open) continue;
    // The line end comes before the text, so the caller must leave its last line open and end the
    // line itself after this method, whether or not something was written.
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    write_indented(kDeclarationLevel, kEndVarOpen);
  }
}

/// «eval VESK_D (constants, arguments, memories);» and a new line, from the
/// current position.
void write_eval(KAV_TYPE_INST instance) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kEval);
  KAV_COMPILE_KAV_PRINT_RESERVED_NAME(instance->definition_name);
  KAV_WRITE_STRING(kOpenParen);
  // One flag passes through the three printers, so that a separator depends on what was written
  // before in the whole argument list and not just in the current group. With no constants, the
  // first argument or memory opens the list without a comma.
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_CST_LIST(0, 0, 0, first, instance->constants);
  KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config::eval_arguments, first,
                                         instance->Params);
  KAV_COMPILE_KAV_PRINT_MEM_LIST(0, 0, 0, first, instance->memories);
  KAV_WRITE_STRING(kEvalEnd);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

/// The merged release offer's values: the instance's lock value, its merged
/// gate name as a string when it is visible, and the formal names of every
/// argument of its parameters that are parameters of the system, so that the
/// offer has the arity of the lock process branch built from those parameters.
void write_merged_release(KAV_TYPE_INST instance) {
  ostrel_frame frame(__func__);
  KAV_ACTUAL_PARAM_LIST params = instance->Params;
  KAV_WRITE_STRING(kOpenParen);
  KAV_COMPILE_KAV_PRINT_RESERVED_NAME(instance->Name);
  KAV_WRITE_STRING(kListSeparator);
  // The quotes are written even when the gate is not visible, so the offer then carries "" at this
  // position and the number of values stays the same.
  KAV_WRITE_STRING(kQuote);
  if (is_true(KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY(params))) {
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_MERGED_GATE_PREFIX());
    KAV_COMPILE_KAV_PRINT_GATE_NAME(params, 1, 1, 0, 0);
  }
  KAV_WRITE_STRING(kQuote);
  for (; KAV_LIST_IS_CONS(params); params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    // Arguments of other parameters are left out. With two parameters, of which the first has
    // System_Arg 1 and the variables x and y, the offer is the instance name, the quoted gate
    // name, x and y.
    if (param->System_Arg != 1) continue;
    for (KAV_ARG_LIST args = param->Variables; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
      KAV_WRITE_STRING(kListSeparator);
      KAV_COMPILE_KAV_PRINT_RESERVED_NAME(args->ARG_LIST.head->Param->Variable);
    }
  }
  KAV_WRITE_STRING(kCloseParen);
}

/// The release sequence at level 3, from the current position: the output
/// offers, a "use" statement per unconnected output argument, "Finish".
void write_release(KAV_TYPE_INST instance, ADT_BOOL merge) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_GATE_OUT(instance->Params, first);
  // Tells whether a statement already stands before the current position and therefore needs ";"
  // and a new line before the next one. It starts from the flag of the output offers and is set by
  // the first "use".
  bool anything = !is_true(first);
  for (KAV_ACTUAL_PARAM_LIST params = instance->Params; KAV_LIST_IS_CONS(params);
       params = params->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM param = params->ACTUAL_PARAM_LIST.head;
    // Only the plain output kind counts here, in contrast to is_input_kind, which accepts two
    // kinds.
    if (param->IO_Type != KAV_CHANNEL_KIND_OUTPUT) continue;
    for (KAV_ARG_LIST args = param->Variables; KAV_LIST_IS_CONS(args); args = args->ARG_LIST.tail) {
      KAV_TYPE_ARG arg = args->ARG_LIST.head;
      // Connected arguments get no "use" statement; the loop goes on with the next argument of the
      // same parameter.
      if (arg->Connected == 1) continue;
      if (anything) {
        KAV_WRITE_STRING(kStatementEnd);
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
      }
      KAV_WRITE_STRING(kCommentOpen);
      KAV_WRITE_STRING(kUseComment);
      // The remark runs to the end of its line, so "use" has to start on a new line or it would
      // become part of the remark.
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
      KAV_WRITE_STRING(kUse);
      KAV_COMPILE_KAV_PRINT_RESERVED_NAME(arg->Param->Variable);
      anything = true;
    }
  }
  // With output offers and one unconnected output x, the text is the offers, ";", the remark line,
  // "use x", ";" and the release gate. With neither, the release gate stands directly at the
  // indentation that the caller wrote.
  if (anything) {
    KAV_WRITE_STRING(kStatementEnd);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
  }
  // The release is the last statement of the loop body and gets no ";". The line stays open for
  // write_block_process to end.
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
  if (is_true(merge)) write_merged_release(instance);
}

/// The header of a block instance process «L_I» (the plain system lexeme and
/// the instance name) up to its gate list's "]".
void write_block_header(ADT_STRING system, KAV_TYPE_INST instance, ADT_BOOL merge, ADT_BOOL sync) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kProcess);
  KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(system, instance->Name);
  ADT_BOOL first = 1;
  if (is_true(sync)) {
    if (instance->is_block == 1) {
      KAV_COMPILE_KAV_PRINT_MERGED_GATE(instance->Params, 1, 0, 1, 1, 1, 0, 0, first);
    } else {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kEnvironmentInSyncMode);
      first = 0;
    }
    // An instance without parameters has no merged gate: its list is empty.
    if (is_true(first)) KAV_WRITE_STRING(kGatesOpen);
    KAV_WRITE_STRING(kGatesClose);
    // In synchronous mode the merged gate is the whole gate list; the lock and release gates below
    // do not exist there.
    return;
  }
  KAV_WRITE_STRING(kGatesOpen);
  // The instance's own gates come first, then lock, then release. write_instance_call lists the
  // actual gates without names of the formal ones, so both methods must keep this order.
  KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(1, first, instance->Params);
  if (!is_true(first)) KAV_WRITE_STRING(kListSeparator);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
  KAV_WRITE_STRING(kTypedAs);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
  KAV_WRITE_STRING(kListSeparator);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
  KAV_WRITE_STRING(kTypedAs);
  // A merged release carries values that differ in number from one instance to another, depending
  // on its parameters, so its gate cannot have the fixed release channel and is typed "any".
  KAV_WRITE_STRING(is_true(merge) ? kAnyChannel : KAV_COMPILE_KAV_GET_RELEASE_CHAN_NAME());
  KAV_WRITE_STRING(kGatesClose);
}

/// The process of a block instance (or, in synchronous mode, of any instance).
void write_block_process(ADT_STRING system, KAV_TYPE_INST instance, KAV_VAR_LIST dummies,
                         ADT_BOOL merge, ADT_BOOL sync) {
  ostrel_frame frame(__func__);
  write_block_header(system, instance, merge, sync);
  write_system_constants(instance, 1);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_declarations(instance, dummies);

  KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kDeclarationLevel, kDataVariables);
  // This "var" is opened for every instance, even without constants, memories or dummies, and has
  // its own fixed "end var " after the loop. The optional scopes around it are closed by
  // write_closing_vars.
  write_indented(kDeclarationLevel, kVarOpen);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config::data_variables, first,
                                         instance->Params);
  KAV_WRITE_STRING(kVarsIn);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // Placed after the "in" of the data variables and before the loop, so constants and memories get
  // their initial values once and the memories are not reset in each cycle.
  write_initialisations(instance);

  KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kLoopLevel, kMainLoop);
  write_line(kLoopLevel, kLoop);
  KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
  if (is_true(sync)) {
    // Stays 1 when the printer writes no input. The ";" and the new line are then left out, and
    // the eval starts at the indentation already written above.
    ADT_BOOL no_input = 1;
    KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config::sync_mode_inputs, no_input,
                                           instance->Params);
    if (!is_true(no_input)) {
      KAV_WRITE_STRING(kStatementEnd);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
    }
    write_eval(instance);
    KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
    ADT_BOOL offer_first = 1;
    // In synchronous mode a single offer on the merged gate, after the eval, takes the place of
    // the separate lock, input, output and release steps in the other branch.
    KAV_COMPILE_KAV_PRINT_MERGED_GATE(instance->Params, 0, 0, 1, 1, 1, 0, 0, offer_first);
  } else {
    // The cycle of a block is lock, inputs, eval, outputs, release. The lock offer carries the
    // name of the instance, which is the value that the scheduler compares in its guard. Inputs
    // are read and outputs offered between lock and release, so the lock process can keep the
    // cycles of two blocks apart.
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
    KAV_WRITE_STRING(kOpenParen);
    KAV_COMPILE_KAV_PRINT_RESERVED_NAME(instance->Name);
    KAV_WRITE_STRING(kOfferEnd);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    // Without this test, an instance that has no input gate would get a line with nothing but
    // indentation.
    if (has_input_offers(instance->Params)) {
      KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
      ADT_BOOL in_first = 1;
      KAV_COMPILE_KAV_PRINT_GATE_IN(instance->Params, in_first);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
    }
    KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
    write_eval(instance);
    // write_eval has ended its line, while write_release writes from the current position, so the
    // indentation is the caller's task.
    KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
    write_release(instance, merge);
  }
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_indented(kLoopLevel, kEndLoop);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_indented(kDeclarationLevel, kEndVarOpen);
  // For an instance with constants only, the lines after the loop are "end var " for the data
  // variables and "end var " for the constants, then "end process".
  write_closing_vars(instance, dummies);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kTopLevel, kEndProcess);
}

/// The process «L_I» of an environment or medium instance: its definition's
/// process called in a loop.
void write_environment_process(ADT_STRING system, KAV_TYPE_INST instance) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kProcess);
  KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(system, instance->Name);
  KAV_WRITE_STRING(kGatesOpen);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(1, first, instance->Params);
  KAV_WRITE_STRING(kGatesClose);
  write_system_constants(instance, 1);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // No dummy inputs are declared for an environment or medium, so the nil list goes to
  // write_closing_vars too. Both calls must agree on it.
  write_declarations(instance, KAV_ADT_NIL_VAR_LIST());
  write_initialisations(instance);

  KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kLoopLevel, kMainLoop);
  write_line(kLoopLevel, kLoop);
  KAV_COMPILE_KAV_PRINT_INDENT(kStatementLevel);
  KAV_COMPILE_KAV_PRINT_RESERVED_NAME(instance->definition_name);
  KAV_WRITE_STRING(kGatesOpen);
  ADT_BOOL gate_first = 1;
  // The call writes the same gates as the header but with the flag 0 instead of 1, as bare names
  // without their types.
  KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(0, gate_first, instance->Params);
  KAV_WRITE_STRING(kGatesClose);
  KAV_WRITE_STRING(kOpenParen);
  // The flag is shared by the activation arguments, the constants and the memories, so that an
  // empty group leaves no stray comma. The brackets are written in any case, also around an empty
  // list.
  ADT_BOOL arg_first = 1;
  KAV_COMPILE_KAV_PRINT_ARGS(instance->Params, KAV_CHANNEL_KIND_ACTIVATION,
                             KAV_CHANNEL_KIND_ACTIVATION, arg_first);
  KAV_COMPILE_KAV_PRINT_CST_LIST(0, 0, 0, arg_first, instance->constants);
  KAV_COMPILE_KAV_PRINT_MEM_LIST(0, 0, 0, arg_first, instance->memories);
  KAV_WRITE_STRING(kCloseParen);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // The line is left open because write_closing_vars starts with a line end. Without constants and
  // memories no "end var " follows, since this process has no scope for data variables.
  write_indented(kLoopLevel, kEndLoop);
  write_closing_vars(instance, KAV_ADT_NIL_VAR_LIST());
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kTopLevel, kEndProcess);
}

/// The scheduler «N_SCHEDULED» that offers the lock to the inactive blocks.
void write_scheduler(ADT_STRING system, ADT_STRING reserved, KAV_STRING_LIST inactive) {
  ostrel_frame frame(__func__);
  ADT_STRING suffix = KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_PROCESS_NAME();
  ADT_STRING variable = KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_VARIABLE_NAME();
  ADT_STRING lock = KAV_COMPILE_KAV_GET_LOCK_GATE();
  ADT_STRING lock_type = KAV_COMPILE_KAV_GET_LOCK_TYPE();
  // The remark shows the name built from the plain lexeme, while the process itself is named with
  // the reserved form just below. write_composition builds its call from the reserved form, so
  // those two must stay alike.
  KAV_COMPILE_KAV_PRINT_COMMENT(
      ADT_CONCAT_STRING(kProcessComment, KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(system, suffix)));
  KAV_WRITE_STRING(kProcess);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(reserved, suffix));
  KAV_WRITE_STRING(kGatesOpen);
  KAV_WRITE_STRING(lock);
  KAV_WRITE_STRING(kTypedAs);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
  KAV_WRITE_STRING(kGatesClose);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_indented(kDeclarationLevel, kVarOpen);
  KAV_WRITE_STRING(variable);
  KAV_WRITE_STRING(kSchedulerVariable);
  KAV_WRITE_STRING(lock_type);
  KAV_WRITE_STRING(kVarsIn);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kLoopLevel, kLoop);
  write_indented(kStatementLevel, lock);
  // For the inactive blocks A and B and a variable v, the line reads: lock gate, "(?v) where (v ==
  // A) or (v == B)". The process thus accepts the lock for the listed instances and no others,
  // again and again. The list must not be empty, or nothing would follow "where"; the caller tests
  // that.
  KAV_WRITE_STRING(kReceive);
  KAV_WRITE_STRING(variable);
  KAV_WRITE_STRING(kWhere);
  KAV_COMPILE_KAV_PRINT_INACTIVE_INSTANCES_LIST(inactive);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kLoopLevel, kEndLoop);
  write_line(kDeclarationLevel, kEndVar);
  write_line(kTopLevel, kEndProcess);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

/// The gate list of the system process header (and of "Main"'s header), with
/// its closing "]" when a printer opened it.
void write_header_gates(KAV_INST_LIST instances, ADT_BOOL merge, ADT_BOOL sync, ADT_BOOL show_all) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  // The modes are tested in the order synchronous, merged, show-all, plain, so an earlier flag
  // wins when several are set. write_call_gates uses the same order, so the gates of the call fit
  // this header.
  if (is_true(sync)) {
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::sync_header, first, instances);
  } else if (is_true(merge)) {
    KAV_WRITE_STRING(kGatesOpen);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
    KAV_WRITE_STRING(kTypedAs);
    KAV_WRITE_STRING(kAnyChannel);
    KAV_WRITE_STRING(kGatesClose);
    // The bracket is already closed here; falling through would be wrong in general, because the
    // test at the end serves the branches in which the flag records an opened list.
    return;
  } else if (is_true(show_all)) {
    KAV_WRITE_STRING(kGatesOpen);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
    KAV_WRITE_STRING(kTypedAs);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
    KAV_WRITE_STRING(kListSeparator);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
    KAV_WRITE_STRING(kTypedAs);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_CHAN_NAME());
    // Two gates are already written inside an open bracket. The flag 0 makes the following lists
    // continue with separators and makes sure that the bracket is closed at the end, even if both
    // lists are empty.
    first = 0;
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::header, first, instances);
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::hide_list, first, instances);
  } else {
    // Here the list printer opens the bracket itself. If the system has no visible gate, the flag
    // stays 1 and the process gets no gate list at all.
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::header, first, instances);
  }
  if (!is_true(first)) KAV_WRITE_STRING(kGatesClose);
}

/// The gate list of "Main"'s call of the system process.
void write_call_gates(KAV_INST_LIST instances, ADT_BOOL merge, ADT_BOOL sync, ADT_BOOL show_all) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  // Each branch mirrors one of write_header_gates, with bare names instead of typed declarations.
  // As the gates are passed by position, a gate added or moved in one method must be added or
  // moved in the other.
  if (is_true(sync)) {
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::sync_main_call, first,
                                           instances);
  } else if (is_true(merge)) {
    KAV_WRITE_STRING(kGatesOpen);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
    KAV_WRITE_STRING(kGatesClose);
    return;
  } else if (is_true(show_all)) {
    KAV_WRITE_STRING(kGatesOpen);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
    KAV_WRITE_STRING(kListSeparator);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
    first = 0;
    // The visible gates stand for the header list and the hidden ones for the hide list of
    // write_header_gates, in the same order.
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::main_call_visible, first,
                                           instances);
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::main_call_hidden, first,
                                           instances);
  } else {
    KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::main_call_visible, first,
                                           instances);
  }
  if (!is_true(first)) KAV_WRITE_STRING(kGatesClose);
}

/// The system process in synchronous mode: its block group, inside a hide of
/// the merged gates of the hidden block instances when there are any.
void write_sync_body(ADT_STRING system, KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  // The flag tells afterwards whether a hide was opened. That decides three things together: the
  // "in", the deeper level of the group and the closing "end hide".
  KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::sync_hide_list, first, instances);
  const bool hidden = !is_true(first);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  if (hidden) write_line(kDeclarationLevel, kIn);
  ADT_BOOL group_first = 1;
  // Only blocks are asked for, with the group not yet opened, so the printer writes "par" and "end
  // par" itself. It leaves the last line open, hence the line end after it.
  KAV_COMPILE_KAV_PRINT_SYSTEM_INSTANCE_LIST(
      system, 1, group_first, 0, 1, hidden ? kHiddenGatesLevel : kSyncGroupLevel, instances);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  if (hidden) write_line(kDeclarationLevel, kEndHide);
}

/// The system process outside synchronous mode: hide, synchronisation set,
/// lock process with the block group, scheduler and environment group.
void write_composition(KAV_SYSTEM system, ADT_STRING lexeme, ADT_STRING reserved, ADT_BOOL merge,
                       bool hide) {
  ostrel_frame frame(__func__);
  KAV_INST_LIST instances = system->instances;
  ADT_STRING lock = KAV_COMPILE_KAV_GET_LOCK_GATE();
  ADT_STRING release = KAV_COMPILE_KAV_GET_RELEASE_GATE();
  if (hide) {
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    write_line(kDeclarationLevel, kHide);
    write_indented(kHiddenGatesLevel, lock);
    KAV_WRITE_STRING(kTypedAs);
    KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_CHAN_NAME());
    // The lock gate is already in the list, so the lists that follow must start with a separator.
    ADT_BOOL first = 0;
    if (!is_true(merge)) {
      KAV_WRITE_STRING(kListSeparator);
      KAV_WRITE_STRING(release);
      KAV_WRITE_STRING(kTypedAs);
      KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_CHAN_NAME());
      KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::hide_list, first, instances);
    } else {
      // In merged mode the release gate is left out, because the header of the process declares
      // it. The gates that the header would otherwise show are hidden here instead, after the ones
      // that are hidden in any mode.
      KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::hide_list, first, instances);
      KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::header, first, instances);
    }
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    write_indented(kDeclarationLevel, kIn);
  }

  // Ends the line of "in" when there is a hide, and the line of "is" when there is none; both were
  // left open.
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kCompositionLevel, kPar);
  KAV_COMPILE_KAV_PRINT_INDENT(kLockLevel);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::synchronisation_set, first,
                                         instances);
  // The lock joins the synchronisation set under the same flag that lets the scheduler be composed
  // further down. When all_inactive is 1, both are left out.
  if (system->all_inactive != 1) {
    if (!is_true(first)) KAV_WRITE_STRING(kListSeparator);
    KAV_WRITE_STRING(lock);
    first = 0;
  }
  // With an empty set, "par" stands alone without "in". With a gate G and the lock, the text is
  // "par", then "G, " and the lock gate, then "in" on its own line.
  if (!is_true(first)) {
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    write_indented(kCompositionLevel, kIn);
  }
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // The inner composition joins the lock process and the block group on lock and release, so each
  // cycle of a block has to pass through the lock process at both ends.
  write_indented(kLockLevel, kPar);
  KAV_WRITE_STRING(kBlank);
  KAV_WRITE_STRING(lock);
  KAV_WRITE_STRING(kListSeparator);
  KAV_WRITE_STRING(release);
  KAV_WRITE_STRING(kVarsIn);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_indented(kBlockGroupLevel, KAV_COMPILE_KAV_GET_MUTEX_NAME());
  KAV_WRITE_STRING(kGatesOpen);
  KAV_WRITE_STRING(lock);
  KAV_WRITE_STRING(kListSeparator);
  KAV_WRITE_STRING(release);
  KAV_WRITE_STRING(kGatesClose);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // The value 1 makes the printer put "||", a remark and "par" before the first block. A system
  // without blocks gets none of these, and the lock process stands alone in the inner "par".
  ADT_BOOL block_first = 1;
  KAV_COMPILE_KAV_PRINT_SYSTEM_INSTANCE_LIST(lexeme, 1, block_first, merge, 0, kBlockGroupLevel,
                                             instances);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kLockLevel, kEndPar);

  ADT_BOOL environment_first = 1;
  // The same condition decides in KAV_COMPILE_KAV_GENERATE_SYSTEM whether the scheduler process is
  // written at all; if the two differ, the composition could call a process that is not defined.
  if (system->all_inactive != 1 && KAV_LIST_IS_CONS(system->inactive_instances)) {
    write_line(kEnvironmentGroupLevel, kParallel);
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kEnvironmentCommentLevel, kEnvironmentBehaviours);
    write_line(kEnvironmentGroupLevel, kPar);
    write_indented(kBlockGroupLevel,
                   KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(
                       reserved, KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_PROCESS_NAME()));
    KAV_WRITE_STRING(kScheduledGate);
    KAV_WRITE_STRING(lock);
    KAV_WRITE_STRING(kGatesClose);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    // The scheduler has opened the environment group. With 0 the instance printer goes on with
    // "||" before the first environment instance and closes the "par", even when there is no such
    // instance.
    environment_first = 0;
  }
  KAV_COMPILE_KAV_PRINT_SYSTEM_INSTANCE_LIST(lexeme, 0, environment_first, merge, 0,
                                             kEnvironmentGroupLevel, instances);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_indented(kCompositionLevel, kEndPar);
  if (hide) {
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    write_indented(kDeclarationLevel, kEndHide);
  }
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kTopLevel, kEndProcess);
}

/// «L_I [gates]» and the system constants of one instance in the composition.
void write_instance_call(ADT_STRING system, KAV_TYPE_INST instance, ADT_BOOL sync, ADT_NAT level) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(system, instance->Name);
  KAV_WRITE_STRING(kGatesOpen);
  const bool block = instance->is_block == 1;
  ADT_BOOL first = 1;
  // Only a block in synchronous mode has a merged gate. In the other cases the gates are listed
  // one by one, and a block adds lock and release behind them, in the order of its process header.
  if (is_true(sync) && block) {
    KAV_COMPILE_KAV_PRINT_MERGED_GATE(instance->Params, 0, 1, 1, 1, 1, 0, 1, first);
  } else {
    KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(0, first, instance->Params);
    if (block) {
      if (!is_true(first)) KAV_WRITE_STRING(kListSeparator);
      KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
      KAV_WRITE_STRING(kListSeparator);
      KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_RELEASE_GATE());
    }
  }
  KAV_WRITE_STRING(kGatesClose);
  write_system_constants(instance, 0);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

/// The loop that offers once on every unconnected gate of the environment
/// group, so that no gate of the composition is left without a partner.
void write_additional_behaviour(ADT_NAT level, KAV_INST_LIST from_here) {
  ostrel_frame frame(__func__);
  // The leading "||" requires that an instance call was already written in the same "par".
  write_line(level + 1, kParallel);
  KAV_COMPILE_KAV_PRINT_LINE_COMMENT(level + 1, kAdditionalBehaviour);
  write_line(level + 1, kLoop);
  write_line(level + 2, kAdditionalVariable);
  // The variable is set to false just before the guard tests it, so the offers in the select stand
  // in the text without being reached. They name the gates, which is what the warnings ask for.
  write_line(level + 3, kAdditionalReset);
  write_line(level + 3, kAdditionalGuard);
  write_line(level + 3, kThen);
  write_line(level + 4, kSelect);
  KAV_COMPILE_KAV_PRINT_INDENT(level + 5);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::additional_behaviour, first,
                                         from_here);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(level + 4, kEndSelect);
  write_line(level + 3, kEndIf);
  write_line(level + 2, kEndVar);
  write_line(level + 1, kEndLoop);
}

}  // namespace

// Writes the processes in the order instances, scheduler, system, "Main". The pointers system, its
// name, root_name and root_arguments are read without a test, so none of them may be null; an
// empty root_arguments means that none were given.
void KAV_COMPILE_KAV_GENERATE_SYSTEM(KAV_SYSTEM system, ADT_BOOL merge, ADT_BOOL sync,
                                     ADT_BOOL show_all, ADT_STRING root_name,
                                     ADT_STRING root_arguments) {
  ostrel_frame frame(__func__);
  // The plain lexeme serves for remarks, for the names of the instance processes and for the
  // comparison with root_name. The reserved form names the system process and the scheduler, in
  // their definitions as well as in their calls.
  ADT_STRING lexeme = system->name->lexeme;
  ADT_STRING reserved = KAV_COMPILE_KAV_MAKE_RESERVED_NAME(lexeme);
  KAV_INST_LIST instances = system->instances;
  // The system's gate lists share one look-up of the gates met.
  const kav_system_gate_scope gate_scope(instances);

  KAV_COMPILE_KAV_PRINT_PROC_INSTANCE_LIST(lexeme, instances, merge, sync);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  if (system->all_inactive != 1 && KAV_LIST_IS_CONS(system->inactive_instances)) {
    write_scheduler(lexeme, reserved, system->inactive_instances);
  }

  KAV_COMPILE_KAV_PRINT_COMMENT_PIECES({kSystemComment, lexeme});
  KAV_WRITE_STRING(kProcess);
  KAV_WRITE_STRING(reserved);
  write_header_gates(instances, merge, sync, show_all);
  KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(system->const_parameters, 1);
  KAV_WRITE_STRING(kIs);
  if (is_true(sync)) {
    write_sync_body(lexeme, instances);
    // write_sync_body stops before "end process", whereas write_composition writes its own, so the
    // line is needed in this branch alone.
    write_line(kTopLevel, kEndProcess);
  } else {
    // Merged mode keeps its hide under show-all: its header declares only the
    // release gate, so the other gates must be declared by the hide.
    const bool hide = !is_true(show_all) || is_true(merge);
    write_composition(system, lexeme, reserved, merge, hide);
  }

  // "Main" is written for the system whose name equals root_name; any other system ends here. The
  // comparison is exact, including upper and lower case.
  if (std::strcmp(lexeme, root_name) != 0) return;
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_COMMENT(kMainComment);
  KAV_WRITE_STRING(kProcess);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_DEFAUT_PLOM_ROOT_PROCESS());
  write_header_gates(instances, merge, sync, show_all);
  // Given arguments replace the constant parameters of "Main": its header then declares none, and
  // the text is passed on in the call. Otherwise "Main" declares the same constants as the system
  // and hands them through by name.
  const bool given_arguments = root_arguments[0] != '\0';
  if (!given_arguments) KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(system->const_parameters, 1);
  KAV_WRITE_STRING(kIs);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_indented(kDeclarationLevel, reserved);
  write_call_gates(instances, merge, sync, show_all);
  if (given_arguments) {
    // The text is written as it stands, straight after the gate list, so it must bring along the
    // brackets and separators it needs.
    KAV_WRITE_STRING(root_arguments);
  } else {
    KAV_COMPILE_KAV_GENERATE_CONST_PARAMETERS(system->const_parameters, 0);
  }
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(kTopLevel, kEndProcess);
}

void KAV_COMPILE_KAV_PRINT_PROC_INSTANCE_LIST(ADT_STRING system, KAV_INST_LIST instances,
                                              ADT_BOOL merge, ADT_BOOL sync) {
  ostrel_frame frame(__func__);
  const std::vector<KAV_TYPE_INST> items = instance_vector(instances);
  // The dummy inputs of the instances from one instance to the end of the list,
  // in the order of a walk that puts each at the head: those of the later
  // instances first, then the instance's own, latest first. Built from the last
  // instance back, so that a list without dummies costs nothing per instance.
  std::vector<KAV_TYPE_VAR> dummies;
  for (size_t i = items.size(); i-- > 0;) {
    KAV_TYPE_INST instance = items[i];
    KAV_VAR_LIST own = KAV_ADT_NIL_VAR_LIST();
    KAV_COMPILE_KAV_FIND_UNCONNECTED_INOUT_PARAMS_ACTUAL_PARAMS(
        KAV_CHANNEL_KIND_INPUT, instance->Params, instance->Name, own);
    // This happens before the choice between block and environment, so dummies found for an
    // environment instance also reach the blocks before it in the list. For instances A, B and C
    // with one dummy each, a, b and c, C declares (c), B declares (c, b) and A declares (c, b, a).
    for (; KAV_LIST_IS_CONS(own); own = own->VAR_LIST.tail) dummies.push_back(own->VAR_LIST.head);

    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_COMMENT_PIECES({kInstanceComment, instance->Name, kInEntity, system});
    // In synchronous mode an environment instance takes the block path too, where
    // write_block_header reports it as an internal error.
    if (instance->is_block == 1 || is_true(sync)) {
      KAV_VAR_LIST declared = dummies.empty() ? KAV_ADT_NIL_VAR_LIST() : var_list(dummies);
      write_block_process(system, instance, declared, merge, sync);
    } else {
      write_environment_process(system, instance);
    }
  }
}

// The parameter first works in both directions: 1 means that the group is still to be opened, 0
// that its "par" is already open, and the caller sees on return which of the two holds. For two
// blocks A and B at level 4 outside synchronous mode, the text is "||", a remark, "par", A, "||",
// B, "end par", with the calls at level 5.
void KAV_COMPILE_KAV_PRINT_SYSTEM_INSTANCE_LIST(ADT_STRING system, ADT_BOOL blocks, ADT_BOOL& first,
                                                ADT_BOOL merge, ADT_BOOL sync, ADT_NAT level,
                                                KAV_INST_LIST instances) {
  ostrel_frame frame(__func__);
  (void)merge;
  for (; KAV_LIST_IS_CONS(instances); instances = instances->INST_LIST.tail) {
    KAV_TYPE_INST instance = instances->INST_LIST.head;
    const bool block = instance->is_block == 1;
    // Blocks and environments share one list, and each call picks one sort from it, so the order
    // of the list is kept within each group.
    if (block != is_true(blocks)) continue;
    bool unconnected_gates = false;
    if (is_true(first)) {
      // In synchronous mode the block group is the whole body of the system process, with no lock
      // process before it, so there is nothing to separate it from.
      if (!is_true(sync)) write_line(level, kParallel);
      if (block) {
        KAV_COMPILE_KAV_PRINT_LINE_COMMENT(level, kBlockBehaviours);
      } else {
        KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kEnvironmentCommentLevel, kEnvironmentBehaviours);
      }
      write_indented(level, kPar);
      if (!block) {
        ADT_BOOL gates_first = 1;
        // At this point the list starts at the first environment instance, as the entries before
        // it were skipped. The gates are those to be named after "par", and the " in" below is
        // needed only if there are some.
        KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::env_medium_group,
                                               gates_first, instances);
        unconnected_gates = !is_true(gates_first);
        if (unconnected_gates) KAV_WRITE_STRING(kVarsIn);
      }
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
    } else {
      write_line(level + 1, kParallel);
    }
    first = 0;
    write_instance_call(system, instance, sync, level + 1);
    // Follows directly after the first instance of the group. Later instances are added behind it
    // with their own "||", so its place does not disturb them.
    if (unconnected_gates) write_additional_behaviour(level, instances);
  }
  // A group whose "par" is open (its first instance was written, or its caller
  // opened it before) is closed here.
  if (!is_true(first)) write_indented(level, kEndPar);
}

void KAV_COMPILE_KAV_PRINT_INACTIVE_INSTANCES_LIST(KAV_STRING_LIST inactive) {
  ostrel_frame frame(__func__);
  ADT_STRING variable = KAV_COMPILE_KAV_GET_INACTIVE_BLOCKS_VARIABLE_NAME();
  bool first = true;
  for (; KAV_LIST_IS_CONS(inactive); inactive = inactive->STRING_LIST.tail) {
    // The separator is written before each entry except the first, so one name gives a single
    // bracketed comparison and an empty list gives no text.
    if (!first) KAV_WRITE_STRING(kOr);
    first = false;
    KAV_WRITE_STRING(kGuardOpen);
    KAV_WRITE_STRING(variable);
    KAV_WRITE_STRING(kGuardEquals);
    // Uses the same name printer as the lock offer in write_block_process, so that the value
    // compared here is spelled like the value offered there.
    KAV_COMPILE_KAV_PRINT_RESERVED_NAME(inactive->STRING_LIST.head);
    KAV_WRITE_STRING(kGuardClose);
  }
}
