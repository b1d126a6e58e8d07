// The C interface file body: a type pass and a block pass over the imported
// programs and the definitions, and the wrappers that call a block's C function
// and return one of its outputs.
#include "generation/kav_gen_c.h"

#include <string>
#include <unordered_set>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

// Internal errors: a parameter list still flat after expansion, met by the
// printers of the parameter forms or by the walk that numbers the outputs.
constexpr ADT_NAT kUngroupedInoutPrinted = 79;
// A flat in/out list can give both 81 and 79: it ends that part of the numbering walk with 81, yet
// a later send variable still gets a wrapper, whose printers meet the same list again.
constexpr ADT_NAT kUngroupedComPrinted = 80;
constexpr ADT_NAT kUngroupedInoutWrapped = 81;
constexpr ADT_NAT kUngroupedComWrapped = 82;

// The wrapper body stands at level 1.
constexpr ADT_NAT kBodyLevel = 1;
constexpr ADT_NAT kFirstNumber = 1;

constexpr char kTypedef[] = "typedef ";
constexpr char kBlank[] = " ";
constexpr char kStatementEnd[] = ";";
constexpr char kIfndef[] = "#ifndef ";
constexpr char kEndif[] = "#endif";
constexpr char kOpenParen[] = " (";
constexpr char kCloseParen[] = ")";
constexpr char kCallEnd[] = ");";
constexpr char kOpenBrace[] = "{";
constexpr char kCloseBrace[] = "}";
constexpr char kReturn[] = "return ";
constexpr char kListSeparator[] = ", ";
constexpr char kAddressOf[] = "&";
constexpr char kNoText[] = "";

constexpr ADT_BOOL kInput = 0;
constexpr ADT_BOOL kOutput = 1;
constexpr ADT_BOOL kUpperCase = 1;
constexpr ADT_BOOL kAsWritten = 0;
constexpr ADT_BOOL kTypePass = 1;
constexpr ADT_BOOL kBlockPass = 0;

/// Which of the three forms the parameter printers write: C parameters (the
/// inputs), declarations (the outputs) or call arguments (everything).
struct c_form {
  // When set, the printers take the parameter form, which puts a C type before each name.
  ADT_BOOL skip_outputs;
  // When set, the printers take the declaration form, one statement per line. Setting both flags
  // would write nothing, since inputs and outputs would both be skipped.
  ADT_BOOL skip_inputs;
};
// For a block with constant c, input x and outputs y1 and y2 this form writes VESK_NAT c,
// VESK_BOOL x.
constexpr c_form kParameters{1, 0};
// The same block gives the lines VESK_NAT32 y1; and VESK_INT y2;
constexpr c_form kDeclarations{0, 1};
// The same block gives c, x, &y1, &y2 without types.
constexpr c_form kArguments{0, 0};

/// The C function names whose wrappers the block pass has written.
using c_names = std::unordered_set<std::string>;

/// The three parameter parts of the block whose wrappers are being written.
struct c_block {
  ADT_STRING name;
  KAV_CONST_PARAMETERS constants;
  KAV_BLOCK_INOUT_PARAMETERS inout;
  KAV_BLOCK_COM_PARAMETERS com;
};

// Joins prefix and lexeme first and changes case afterwards, so upper-casing covers the prefix
// too: prefix P and lexeme ab give P_ab as written and P_AB in upper case.
void write_prefixed(ADT_STRING lexeme, ADT_BOOL upper, ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  ADT_STRING text = KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(prefix, lexeme);
  if (upper == 1) {
    KAV_WRITE_UPPER_STRING(text);
  } else {
    KAV_WRITE_STRING(text);
  }
}

// ------------------------------------------------------------ parameter forms

/// One variable of a parameter part in the selected form.
void KAV_COMPILE_KAV_PRINT_C_VARIABLE(KAV_VARIABLE variable, KAV_TYPE type, ADT_BOOL output,
                                      c_form form, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // Skipped variables leave before the first cell is touched. In a block with output a followed by
  // input r, the parameter form skips a and r still counts as the first entry, so no stray comma
  // precedes it.
  if (output == 1 && form.skip_outputs == 1) return;
  if (output == 0 && form.skip_inputs == 1) return;
  const ADT_STRING name = variable->identifier->lexeme;
  // Only the declaration form skips inputs, so this flag also tells the layout apart: complete
  // statements here, a comma-separated list below.
  if (form.skip_inputs == 1) {
    // A declaration line; the first follows the indentation already written.
    if (first == 0) KAV_COMPILE_KAV_PRINT_INDENT(kBodyLevel);
    first = 0;
    KAV_COMPILE_KAV_GENERATE_C_TYPE(type);
    KAV_WRITE_STRING(kBlank);
    KAV_WRITE_STRING(name);
    KAV_WRITE_STRING(kStatementEnd);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    return;
  }
  // The separator goes before an entry and not after it, because at this point it is not known
  // whether another entry will follow in a later group or part.
  if (first == 0) KAV_WRITE_STRING(kListSeparator);
  first = 0;
  // Of the two forms left, only C parameters skip outputs and need a type. In a call an output is
  // passed by address, so that the C function can fill the wrapper's local variable.
  if (form.skip_outputs == 1) {
    KAV_COMPILE_KAV_GENERATE_C_TYPE(type);
    KAV_WRITE_STRING(kBlank);
  } else if (output == 1) {
    KAV_WRITE_STRING(kAddressOf);
  }
  KAV_WRITE_STRING(name);
}

// The variables of one declaration share a type, and C needs it repeated per name: s and t of type
// int give VESK_INT s; and VESK_INT t; in the declaration form. An empty list writes nothing and
// leaves the first cell as it was.
void KAV_COMPILE_KAV_PRINT_C_VARIABLE_LIST(KAV_VARIABLE_LIST variables, KAV_TYPE type,
                                           ADT_BOOL output, c_form form, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    KAV_COMPILE_KAV_PRINT_C_VARIABLE(variables->VARIABLE_LIST.head, type, output, form, first);
  }
}

// Just the names and the type reach the C text; an initial value in the declaration is not
// written.
void KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION(KAV_VARIABLE_DECLARATION declaration,
                                                  ADT_BOOL output, c_form form, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_C_VARIABLE_LIST(declaration->variables, declaration->type, output, form,
                                        first);
}

void KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST declarations,
                                                       ADT_BOOL output, c_form form,
                                                       ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(declarations);
       declarations = declarations->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION(declarations->CONS_VARIABLE_DECLARATION_LIST.head,
                                                 output, form, first);
  }
}

void KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_NON_INIT(
    KAV_VARIABLE_DECLARATION_NON_INIT declaration, ADT_BOOL output, c_form form, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_C_VARIABLE_LIST(declaration->variables, declaration->type, output, form,
                                        first);
}

void KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations, ADT_BOOL output, c_form form,
    ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(declarations);
       declarations = declarations->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
    KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_NON_INIT(
        declarations->VARIABLE_DECLARATION_LIST_NON_INIT.head, output, form, first);
  }
}

/// Constant parameters are inputs of the C function.
void KAV_COMPILE_KAV_PRINT_C_CONST_PARAMETERS(KAV_CONST_PARAMETERS constants, c_form form,
                                              ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (constants->tag != KAV_CONST_PARAMETERS_TAG) return;
  KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST(constants->CONST_PARAMETERS.declarations,
                                                    kInput, form, first);
}

void KAV_COMPILE_KAV_PRINT_C_INOUT_PARAMETERS(KAV_INOUT_PARAMETERS group, c_form form,
                                              ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    case KAV_INOUT_INPUT_PARAMETERS_TAG:
      KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST(group->INOUT_INPUT_PARAMETERS.declarations,
                                                        0, form, first);
      return;
    case KAV_INOUT_OUTPUT_PARAMETERS_TAG:
      KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->INOUT_OUTPUT_PARAMETERS.declarations, kOutput, form, first);
      return;
  }
  unexpected_code_reached();
}

void KAV_COMPILE_KAV_PRINT_C_BLOCK_INOUT_PARAMETERS_LIST(KAV_BLOCK_INOUT_PARAMETERS_LIST groups,
                                                         c_form form, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // This walk reads the tag itself and does not use KAV_LIST_IS_CONS, because a list node has a
  // third shape, the flat one, which has to be reported and not taken for the end of the list.
  for (;; groups = groups->BLOCK_INOUT_PARAMETERS_LIST.rest) {
    if (groups == nullptr) unexpected_code_reached();
    switch (groups->tag) {
      case KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        return;
      case KAV_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_C_INOUT_PARAMETERS(groups->BLOCK_INOUT_PARAMETERS_LIST.group, form,
                                                 first);
        break;
      default:
        // The error goes into the output at the place where the list would stand, and the walk
        // ends; text already written stays there.
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedInoutPrinted);
        return;
    }
  }
}

void KAV_COMPILE_KAV_PRINT_C_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS inout, c_form form,
                                                    ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (inout->tag != KAV_BLOCK_INOUT_PARAMETERS_TAG) return;
  KAV_COMPILE_KAV_PRINT_C_BLOCK_INOUT_PARAMETERS_LIST(inout->BLOCK_INOUT_PARAMETERS.parameters,
                                                      form, first);
}

// Received variables count as inputs: the wrapper takes them as parameters and hands them on by
// value.
void KAV_COMPILE_KAV_PRINT_C_RECEIVE_PARAMETERS(KAV_RECEIVE_PARAMETERS receive, c_form form,
                                                ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST_NON_INIT(receive->declarations, kInput, form,
                                                             first);
}

// Sent variables count as outputs: each becomes a local variable of the wrapper whose address goes
// to the C function.
void KAV_COMPILE_KAV_PRINT_C_SEND_PARAMETERS(KAV_SEND_PARAMETERS send, c_form form,
                                             ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_C_VARIABLE_DECLARATION_LIST_NON_INIT(send->declarations, kOutput, form,
                                                             first);
}

void KAV_COMPILE_KAV_PRINT_C_COM_PARAMETERS(KAV_COM_PARAMETERS group, c_form form,
                                            ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    case KAV_COM_RECEIVE_PARAMETERS_TAG:
      KAV_COMPILE_KAV_PRINT_C_RECEIVE_PARAMETERS(group->COM_RECEIVE_PARAMETERS.receive, form,
                                                 first);
      return;
    case KAV_COM_SEND_PARAMETERS_TAG:
      KAV_COMPILE_KAV_PRINT_C_SEND_PARAMETERS(group->COM_SEND_PARAMETERS.send, form, first);
      return;
  }
  unexpected_code_reached();
}

void KAV_COMPILE_KAV_PRINT_C_BLOCK_COM_PARAMETERS_LIST(KAV_BLOCK_COM_PARAMETERS_LIST groups,
                                                       c_form form, ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  // Same three node shapes as in the in/out list: the end, a group, and the rest, which is
  // reported as error 80 and ends this part.
  for (;; groups = groups->BLOCK_COM_PARAMETERS_LIST.rest) {
    if (groups == nullptr) unexpected_code_reached();
    switch (groups->tag) {
      case KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG:
        return;
      case KAV_BLOCK_COM_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_C_COM_PARAMETERS(groups->BLOCK_COM_PARAMETERS_LIST.group, form,
                                               first);
        break;
      default:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedComPrinted);
        return;
    }
  }
}

void KAV_COMPILE_KAV_PRINT_C_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS com, c_form form,
                                                  ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (com->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return;
  KAV_COMPILE_KAV_PRINT_C_BLOCK_COM_PARAMETERS_LIST(com->BLOCK_COM_PARAMETERS.parameters, form,
                                                    first);
}

/// The block's parameters in one form, constants, in/out groups, communication
/// groups, with one first cell for all of them.
void print_parameters(const c_block& block, c_form form) {
  ostrel_frame frame(__func__);
  // A new cell per form and one for all three parts: commas then join across parts, as between
  // constant c and input x, and each list starts without one.
  ADT_BOOL first = 1;
  // This order is the argument order of the call, so the C function has to take its constants
  // first, then the in/out groups, then the communication groups. The wrapper's own parameters
  // follow the same order.
  KAV_COMPILE_KAV_PRINT_C_CONST_PARAMETERS(block.constants, form, first);
  KAV_COMPILE_KAV_PRINT_C_BLOCK_INOUT_PARAMETERS(block.inout, form, first);
  KAV_COMPILE_KAV_PRINT_C_BLOCK_COM_PARAMETERS(block.com, form, first);
}

// ------------------------------------------------------------------ wrappers

/// The wrapper that returns `output` (of type `type`), the `number`-th output
/// of the block.
void KAV_COMPILE_KAV_GENERATE_C_VARIABLE(KAV_VARIABLE output, KAV_TYPE type, const c_block& block,
                                         ADT_NAT number) {
  ostrel_frame frame(__func__);
  const ADT_STRING suffix = ADT_TO_STRING_NAT(number);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // The wrapper is compiled only while this macro is undefined, so C text that comes earlier, such
  // as the include files, can leave out the wrapper f1 by defining VESK_f1.
  KAV_WRITE_STRING(kIfndef);
  // The guard keeps the case of the C name, unlike type names; in upper case, C functions f and F
  // would share one guard.
  write_prefixed(block.name, kAsWritten, KAV_COMPILE_KAV_GET_VESK_PREFIX_TYPE());
  KAV_WRITE_STRING(suffix);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_NEW_LINE();

  KAV_COMPILE_KAV_GENERATE_C_TYPE(type);
  KAV_WRITE_STRING(kBlank);
  KAV_WRITE_STRING(block.name);
  KAV_WRITE_STRING(suffix);
  KAV_WRITE_STRING(kOpenParen);
  // Outputs are not parameters of the wrapper; a block without inputs gives h1 ().
  print_parameters(block, kParameters);
  KAV_WRITE_STRING(kCloseParen);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_WRITE_STRING(kOpenBrace);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();

  // The declaration printer indents from its second line on, so the first indentation is written
  // here. The wrapper's own output guarantees at least one line.
  KAV_COMPILE_KAV_PRINT_INDENT(kBodyLevel);
  // Every output gets a local variable, though one alone is returned, since the call needs an
  // address for each of them.
  print_parameters(block, kDeclarations);
  KAV_COMPILE_KAV_PRINT_INDENT(kBodyLevel);
  KAV_WRITE_STRING(block.name);
  KAV_WRITE_STRING(kOpenParen);
  print_parameters(block, kArguments);
  KAV_WRITE_STRING(kCallEnd);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kBodyLevel);
  KAV_WRITE_STRING(kReturn);
  // Picks the one output of this wrapper; the other values the C function stored are dropped.
  KAV_WRITE_STRING(output->identifier->lexeme);
  KAV_WRITE_STRING(kStatementEnd);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();

  KAV_WRITE_STRING(kCloseBrace);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_WRITE_STRING(kEndif);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

// The number is passed by reference through the whole walk, so it counts on across declarations,
// groups and both parameter parts. It rises after each wrapper, as the wrapper needs the current
// value: with one output a before s and t, these two get 2 and 3.
void KAV_COMPILE_KAV_GENERATE_C_VARIABLE_LIST(KAV_VARIABLE_LIST variables, KAV_TYPE type,
                                              const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    KAV_COMPILE_KAV_GENERATE_C_VARIABLE(variables->VARIABLE_LIST.head, type, block, number);
    ++number;
  }
}

void KAV_COMPILE_KAV_GENERATE_C_VARIABLE_DECLARATION_NON_INIT(
    KAV_VARIABLE_DECLARATION_NON_INIT declaration, const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_C_VARIABLE_LIST(declaration->variables, declaration->type, block,
                                           number);
}

void KAV_COMPILE_KAV_GENERATE_C_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations, const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(declarations);
       declarations = declarations->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
    KAV_COMPILE_KAV_GENERATE_C_VARIABLE_DECLARATION_NON_INIT(
        declarations->VARIABLE_DECLARATION_LIST_NON_INIT.head, block, number);
  }
}

/// Output groups get wrappers; input groups none.
void KAV_COMPILE_KAV_GENERATE_C_INOUT_PARAMETERS(KAV_INOUT_PARAMETERS group, const c_block& block,
                                                 ADT_NAT& number) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    // Inputs take no number, so placing input groups between outputs does not change the wrapper
    // names.
    case KAV_INOUT_INPUT_PARAMETERS_TAG:
      return;
    case KAV_INOUT_OUTPUT_PARAMETERS_TAG:
      KAV_COMPILE_KAV_GENERATE_C_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->INOUT_OUTPUT_PARAMETERS.declarations, block, number);
      return;
  }
  unexpected_code_reached();
}

void KAV_COMPILE_KAV_GENERATE_C_BLOCK_INOUT_PARAMETERS_LIST(KAV_BLOCK_INOUT_PARAMETERS_LIST groups,
                                                            const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  for (;; groups = groups->BLOCK_INOUT_PARAMETERS_LIST.rest) {
    if (groups == nullptr) unexpected_code_reached();
    switch (groups->tag) {
      case KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        return;
      case KAV_BLOCK_INOUT_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_GENERATE_C_INOUT_PARAMETERS(groups->BLOCK_INOUT_PARAMETERS_LIST.group,
                                                    block, number);
        break;
      default:
        // Wrappers of the groups before the flat node remain, and the communication part is still
        // walked afterwards with the number reached so far.
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedInoutWrapped);
        return;
    }
  }
}

// The block is both the source of the walk and the context of each wrapper, which prints the whole
// parameter list anew in all three forms.
void KAV_COMPILE_KAV_GENERATE_C_BLOCK_INOUT_PARAMETERS(const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  if (block.inout->tag != KAV_BLOCK_INOUT_PARAMETERS_TAG) return;
  KAV_COMPILE_KAV_GENERATE_C_BLOCK_INOUT_PARAMETERS_LIST(
      block.inout->BLOCK_INOUT_PARAMETERS.parameters, block, number);
}

void KAV_COMPILE_KAV_GENERATE_C_SEND_PARAMETERS(KAV_SEND_PARAMETERS send, const c_block& block,
                                                ADT_NAT& number) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_C_VARIABLE_DECLARATION_LIST_NON_INIT(send->declarations, block, number);
}

/// Send groups get wrappers; receive groups none.
void KAV_COMPILE_KAV_GENERATE_C_COM_PARAMETERS(KAV_COM_PARAMETERS group, const c_block& block,
                                               ADT_NAT& number) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    case KAV_COM_RECEIVE_PARAMETERS_TAG:
      return;
    case KAV_COM_SEND_PARAMETERS_TAG:
      KAV_COMPILE_KAV_GENERATE_C_SEND_PARAMETERS(group->COM_SEND_PARAMETERS.send, block, number);
      return;
  }
  unexpected_code_reached();
}

void KAV_COMPILE_KAV_GENERATE_C_BLOCK_COM_PARAMETERS_LIST(KAV_BLOCK_COM_PARAMETERS_LIST groups,
                                                          const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  for (;; groups = groups->BLOCK_COM_PARAMETERS_LIST.rest) {
    if (groups == nullptr) unexpected_code_reached();
    switch (groups->tag) {
      case KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG:
        return;
      case KAV_BLOCK_COM_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_GENERATE_C_COM_PARAMETERS(groups->BLOCK_COM_PARAMETERS_LIST.group, block,
                                                  number);
        break;
      default:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUngroupedComWrapped);
        return;
    }
  }
}

void KAV_COMPILE_KAV_GENERATE_C_BLOCK_COM_PARAMETERS(const c_block& block, ADT_NAT& number) {
  ostrel_frame frame(__func__);
  if (block.com->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return;
  KAV_COMPILE_KAV_GENERATE_C_BLOCK_COM_PARAMETERS_LIST(block.com->BLOCK_COM_PARAMETERS.parameters,
                                                       block, number);
}

/// The wrappers of a C block with outputs, unless a block of the same C
/// function name has written them already: a second definition of the same
/// C functions would not compile.
void KAV_COMPILE_KAV_GENERATE_C_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma, KAV_BLOCK block,
                                                c_names& written) {
  ostrel_frame frame(__func__);
  if (pragma->tag != KAV_C_EXTERNAL_PRAGMA_TAG || pragma->C_EXTERNAL_PRAGMA.has_outputs != 1) {
    return;
  }
  const ADT_STRING name = pragma->C_EXTERNAL_PRAGMA.external_name;
  // The set compares the text of the name. A name already present makes insert report false, and
  // the block then writes nothing, even if its parameters differ from those of the first block.
  if (!written.insert(name).second) return;
  const c_block parts{name, block->const_parameters, block->inout_parameters,
                      block->com_parameters};
  // In/out outputs are numbered before sent variables, because the second walk continues with the
  // number the first one leaves.
  ADT_NAT number = kFirstNumber;
  KAV_COMPILE_KAV_GENERATE_C_BLOCK_INOUT_PARAMETERS(parts, number);
  KAV_COMPILE_KAV_GENERATE_C_BLOCK_COM_PARAMETERS(parts, number);
}

void KAV_COMPILE_KAV_GENERATE_C_BLOCK_BODY(KAV_BLOCK block, c_names& written) {
  ostrel_frame frame(__func__);
  if (block->body->tag != KAV_BLOCK_BODY_EXTERNAL_TAG) return;
  KAV_COMPILE_KAV_GENERATE_C_EXTERNAL_PRAGMA(block->body->BLOCK_BODY_EXTERNAL.pragma, block,
                                             written);
}

void KAV_COMPILE_KAV_GENERATE_C_BLOCK(KAV_BLOCK block, c_names& written) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_C_BLOCK_BODY(block, written);
}

// ---------------------------------------------------------------------- walk

void KAV_COMPILE_KAV_GENERATE_C_DEFINITION(KAV_DEFINITION definition, ADT_BOOL type_pass,
                                           c_names& written) {
  ostrel_frame frame(__func__);
  switch (definition->tag) {
    case KAV_DEF_TYPE_DEFINITION_TAG:
      // Type definitions count in the type pass alone. A definition seen in the other pass returns
      // quietly, as both passes walk the same lists.
      if (type_pass == 1) {
        KAV_COMPILE_KAV_GENERATE_C_TYPE_DEFINITION(definition->DEF_TYPE_DEFINITION.type_definition);
      }
      return;
    case KAV_BLOCK_DEFINITION_TAG:
      if (type_pass == 0)
        KAV_COMPILE_KAV_GENERATE_C_BLOCK(definition->BLOCK_DEFINITION.block, written);
      return;
    case KAV_SYSTEM_DEFINITION_TAG:
    case KAV_ENVIRONMENT_DEFINITION_TAG:
    case KAV_MEDIUM_DEFINITION_TAG:
    case KAV_CONSTANT_DEFINITION_TAG:
      return;
  }
  unexpected_code_reached();
}

void KAV_COMPILE_KAV_GENERATE_C_DEFINITION_LIST(KAV_DEFINITION_LIST definitions, ADT_BOOL type_pass,
                                                c_names& written) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(definitions); definitions = definitions->DEFINITION_LIST.tail) {
    KAV_COMPILE_KAV_GENERATE_C_DEFINITION(definitions->DEFINITION_LIST.head, type_pass, written);
  }
}

void KAV_COMPILE_KAV_GENERATE_C_PROGRAM_REC(KAV_PROGRAM program, ADT_BOOL type_pass,
                                            c_names& written);

/// Imported programs nest as deep as libraries name libraries, which the
/// library inclusion bounds to a few levels.
void KAV_COMPILE_KAV_GENERATE_C_PROGRAM_LIST(KAV_PROGRAM_LIST programs, ADT_BOOL type_pass,
                                             c_names& written) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(programs); programs = programs->PROGRAM_LIST.tail) {
    KAV_COMPILE_KAV_GENERATE_C_PROGRAM_REC(programs->PROGRAM_LIST.head, type_pass, written);
  }
}

void KAV_COMPILE_KAV_GENERATE_C_PROGRAM_REC(KAV_PROGRAM program, ADT_BOOL type_pass,
                                            c_names& written) {
  ostrel_frame frame(__func__);
  // Imports go first, depth first: typedefs of a library precede those of its importer, and when
  // both have a block for C function f, the library's block writes the wrappers.
  KAV_COMPILE_KAV_GENERATE_C_PROGRAM_LIST(program->imported_programs, type_pass, written);
  KAV_COMPILE_KAV_GENERATE_C_DEFINITION_LIST(program->definitions, type_pass, written);
}

}  // namespace

void KAV_COMPILE_KAV_GENERATE_C_IDENTIFIER(KAV_IDENTIFIER identifier, ADT_BOOL upper,
                                           ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  write_prefixed(identifier->lexeme, upper, prefix);
}

void KAV_COMPILE_KAV_GENERATE_C_TYPE(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  // The type's name gets the same prefix and case as the new name in a typedef, so a variable of
  // type speed is declared with VESK_SPEED, the name its type definition introduces.
  write_prefixed(KAV_COMPILE_KAV_GET_TYPE_NAME(type), kUpperCase,
                 KAV_COMPILE_KAV_GET_VESK_PREFIX_TYPE());
}

void KAV_COMPILE_KAV_GENERATE_C_TYPE_DEFINITION(KAV_TYPE_DEFINITION definition) {
  ostrel_frame frame(__func__);
  // A typedef puts the existing type first and the new name second: speed gives typedef
  // DRUSEL_ADT_TYPE_SPEED VESK_SPEED;
  KAV_WRITE_STRING(kTypedef);
  KAV_COMPILE_KAV_GENERATE_C_IDENTIFIER(definition->name, kUpperCase,
                                        KAV_COMPILE_KAV_GET_DRUSEL_PREFIX_TYPE());
  KAV_WRITE_STRING(kBlank);
  KAV_COMPILE_KAV_GENERATE_C_IDENTIFIER(definition->name, kUpperCase,
                                        KAV_COMPILE_KAV_GET_VESK_PREFIX_TYPE());
  KAV_WRITE_STRING(kStatementEnd);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_GENERATE_C_PROGRAM(KAV_PROGRAM program, const char* c_includes) {
  ostrel_frame frame(__func__);
  // One set lives through the whole run, so imported and own blocks share it; a new run starts
  // empty. The type pass carries it along without adding names.
  c_names written;
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // Typedefs stand before the include text, so that included C code can use the VESK_ names.
  KAV_COMPILE_KAV_GENERATE_C_PROGRAM_REC(program, kTypePass, written);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  // A null pointer is replaced before it reaches the writer. The text gets no closing new line
  // here; a following wrapper opens with one, so its #ifndef starts on a fresh line.
  KAV_WRITE_STRING(c_includes == nullptr ? kNoText : c_includes);
  // Wrappers come last, so functions declared by the include text are known where they are called.
  KAV_COMPILE_KAV_GENERATE_C_PROGRAM_REC(program, kBlockPass, written);
}
