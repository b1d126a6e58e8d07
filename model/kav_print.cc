// Model printer in Vesk notation: the whole program for -print and the
// fragments that messages quote. Printing runs on an explicit stack of pieces,
// so neither long lists nor deep expressions or statements deepen the C++ stack.
#include "model/kav_print.h"

#include <cstddef>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_naming.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"
#include "tree/work_stack.h"

namespace {

// Internal errors for parameter items still in the flat shape of the parser.
constexpr ADT_NAT kFlatBlockInoutItem = 83;
// Reported by print_block_com_list. Each kind of flat item has a code of its own, so the message
// tells which list was met in that shape; the rest of that list is then left out.
constexpr ADT_NAT kFlatBlockComItem = 84;
// The environment parameter list has two flat shapes, reported apart: this code for the one and
// the next for the other.
constexpr ADT_NAT kFlatEnvironmentVariable = 85;
constexpr ADT_NAT kFlatEnvironmentType = 86;
constexpr ADT_NAT kFlatMediumComItem = 87;

// Indentation levels: the body of a definition and its lists, the items of a
// system's instance lists, and the left margin of the statements that case
// items and "for" headers print.
constexpr ADT_NAT kDefinitionLevel = 1;
// Each level is three blanks, so instances stand six blanks in, under list heads that stand three
// in.
constexpr ADT_NAT kInstanceLevel = 2;
// Level 0 writes no blanks, so the statement goes on right behind the text already on the line.
constexpr ADT_NAT kLeftMargin = 0;

// Flags of the tree and of the public entries are compared with this value, so anything other than
// 1 counts as false.
constexpr ADT_BOOL kTrue = 1;

// Pieces of text that several constructs share.
constexpr const char* kComma = ", ";
// The blanks belong to the constant, so callers push it straight between two nodes: "x : T". The
// same goes for the assignment sign below.
constexpr const char* kColon = " : ";
constexpr const char* kBecomes = " := ";
// Ends in a blank because a type follows. The pattern "any" stands alone and is therefore written
// without this constant.
constexpr const char* kAny = "any ";
// Goes before an argument or variable that receives a value, as in "?x"; without it the same node
// reads as an input.
constexpr const char* kOutput = "?";
// Stands for an argument left out. With the output mark before it, it becomes "?_".
constexpr const char* kNothing = "_";
constexpr const char* kGroupOpen = "<";
// The output mark and the opening of the group in one text; both kinds of group end with the same
// closing sign.
constexpr const char* kOutGroupOpen = "?<";
constexpr const char* kGroupClose = ">";
// Between the two minus signs of "- -x": "--" would begin a comment.
constexpr const char* kSignSeparator = " ";

// What a piece on the stack stands for: a plain output step, or, from
// kFirstNode on, a node to print.
enum class Kind : unsigned char {
  // For this kind the node is a C string, not a tree node.
  kText,
  kNewLine,
  kIndent,
  // A binding number. The piece is pushed regardless of the options; whether it shows is decided
  // when it is printed.
  kNumber,
  // Identifiers and literals do have a node but stand before kFirstNode, so `step` tests each of
  // them for null itself.
  kIdentifier,
  kLiteral,
  // The operator code travels in the value and the node is null.
  kBinaryOperator,
  kUnaryOperator,
  // The border has a purpose in `step`: from here on, a null node means "print nothing". Line
  // breaks, indentation, numbers and operators are pushed with a null node, so a kind of that sort
  // added after this point would vanish from the output.
  kFirstNode,
  kExternalPragma = kFirstNode,
  kProgramList,
  kProgram,
  kDefinitionList,
  kDefinition,
  kSystem,
  kBlock,
  kEnvironment,
  kMedium,
  kTypeDefinition,
  kTypeExpression,
  kEnumList,
  kRecordList,
  kType,
  kVariable,
  kVariableList,
  // Declarations come in two node types: this one may carry an initial value, and the "NonInit"
  // kinds below have no place for one.
  kDeclaration,
  kDeclarationList,
  kDeclarationNonInit,
  kDeclarationListNonInit,
  kConstParameters,
  kSystemParameters,
  kSystemContents,
  // The "var" part of a system, which has its own node type; the locals of blocks, environments
  // and media go through kLocalsList.
  kTemporaries,
  kBlockInstanceList,
  kBlockInstance,
  kEnvSpec,
  kEnvInstanceList,
  kEnvInstance,
  kMediumSpec,
  kMediumInstanceList,
  kMediumInstance,
  // Arguments of the instances in a system's lists. Calls inside statements use kArgumentList,
  // whose elements may be whole expressions.
  kSysArgumentList,
  kBasicArgumentList,
  kBasicArgument,
  kConstArguments,
  kArgumentList,
  kArgument,
  kInstanceList,
  // One of the two kinds that use the flag of a piece; the other is kCaseItemList.
  kInstanceDeclarationList,
  kInstanceIdentifierList,
  kInstanceIdentifier,
  kBlockBody,
  // Shared by blocks, environments and media written in the long form, which all have the same
  // contents node.
  kContents,
  kLocalsList,
  kMediumContents,
  kShortMediumList,
  kBlockInoutParameters,
  kBlockInoutList,
  kBlockComParameters,
  kBlockComList,
  // One receive or send group, used by the lists of both blocks and media.
  kComGroup,
  kMediumComParameters,
  kMediumComList,
  kEnvParameters,
  kEnvParameterList,
  // From this kind to kElse, and for case and select items, the value of the piece is the
  // indentation depth, which has to be handed on with each push.
  kStatement,
  kBasicStatement,
  kElsifList,
  kElse,
  kCaseItemList,
  kPatternList,
  kPattern,
  kSelectItemList,
  kComVariables,
  kExpressionList,
  kBinaryExpression,
  kUnaryExpression,
  kBasicExpression,
};

// One piece of work. `node` is the node or the text; `value` the depth of a
// statement, a number or an operator code; `flag` marks the first element of
// the lists that print something before every element but the first.
struct Piece {
  // Borrowed, not owned: the node or string has to stay alive until the piece is popped.
  const void* node;
  // Which of these it is follows from the kind alone; kinds that need none leave it 0.
  ADT_NAT value;
  Kind kind;
  // Left false by the kinds that do not look at it.
  bool flag;
};

// Shared by every print; a print uses the part above the size it found, so a
// message may quote a fragment while another print is under way.
WorkStack<Piece> pending_pieces;

// The pieces still to print, the next one on top. A step pushes the pieces of
// its construct in writing order; `run` turns them over before going on.
// `origin` names the entry that a memory shortage reports.
class Printer {
 public:
  // Keeps its own copy of the origin, since each push hands it to the stack.
  explicit Printer(const WalkOrigin& origin) : origin_(origin) {}

  // Only the pointer is stored, so the characters are read later, when the piece comes up.
  // Literals meet this by themselves; a computed text has to outlive this step.
  void text(const char* text) { push(Kind::kText, text); }
  void new_line() { push(Kind::kNewLine, nullptr); }
  void indent(ADT_NAT level) { push(Kind::kIndent, nullptr, level); }
  // May print nothing at all, depending on an option, so the text around it must read well without
  // it.
  void number(ADT_NAT value) { push(Kind::kNumber, nullptr, value); }
  // Null is allowed and prints nothing.
  void identifier(KAV_IDENTIFIER id) { push(Kind::kIdentifier, id); }
  // The node loses its type here. `step` picks the struct to read from the kind alone, so the
  // compiler does not notice a kind pushed with a node of another type; kind and node have to be
  // matched by hand.
  void push(Kind kind, const void* node, ADT_NAT value = 0, bool flag = false) {
    pending_pieces.push(Piece{node, value, kind, flag}, origin_);
  }

  // Prints one construct completely: when it returns, the stack is back at the size it had on
  // entry. It does not touch the pieces of a print already under way.
  void run(Kind kind, const void* node, ADT_NAT value = 0, bool flag = false);

 private:
  // Handles one popped piece: a plain step is written at once, while a node mostly pushes the
  // pieces it consists of and writes nothing itself.
  void step(const Piece& piece);
  WalkOrigin origin_;
};

// True when `node` is there and carries `tag`.
template <class Node>
bool has_tag(Node node, unsigned tag) {
  // Tests for null first, so callers may ask about an optional field or a list's tail without a
  // check of their own.
  return node != nullptr && node->tag == tag;
}

// True when more of a list follows: `rest` is there and is not the list's end.
template <class Node>
bool continues(Node rest, unsigned end_tag) {
  // For lists whose cells come in several tags. Comparing with the end tag lets any other cell
  // count as more, where has_tag would miss all but one of them.
  return rest != nullptr && rest->tag != end_tag;
}

// The node of a piece; the printer only reads it.
template <class Node>
Node* as(const Piece& piece) {
  // Correct only when Node is the struct that the kind stands for; the switch in `step` is what
  // keeps the two together.
  return static_cast<Node*>(const_cast<void*>(piece.node));
}

// ---------------------------------------------------------------------------
// Module and definitions

void print_program(Printer& out, KAV_PROGRAM program) {
  // The functions below open with the same guard, a local object given the function's name. It is
  // destroyed on any way out, so the early returns need no clean-up of their own.
  ostrel_frame frame(__func__);
  out.text("module ");
  out.identifier(program->name);
  KAV_PROGRAM_LIST imported = program->imported_programs;
  // The parentheses depend on a first import being there: "module M (A, B) is" with two imports,
  // "module M is" with none.
  if (has_tag(imported, KAV_PROGRAM_LIST_TAG)) {
    out.text(" (");
    out.push(Kind::kProgramList, imported);
    out.text(")");
  }
  out.text(" is");
  out.new_line();
  // The definition list brings its own line breaks, so none is pushed between it and "end module".
  out.push(Kind::kDefinitionList, program->definitions);
  out.text("end module");
  out.new_line();
}

// Writes one line break before each definition and one more at the nil end, since the break comes
// before the test. An empty module therefore reads "module M is", an empty line, "end module".
void print_definition_list(Printer& out, KAV_DEFINITION_LIST list) {
  ostrel_frame frame(__func__);
  out.new_line();
  if (list->tag == KAV_DEFINITION_LIST_TAG) {
    out.push(Kind::kDefinition, list->DEFINITION_LIST.head);
    out.push(Kind::kDefinitionList, list->DEFINITION_LIST.tail);
  }
}

// Unwraps the definition. Only constants are written here, because they have no "end" line and fit
// on one line; the other kinds go on to a printer of their own.
void print_definition(Printer& out, KAV_DEFINITION definition) {
  ostrel_frame frame(__func__);
  switch (definition->tag) {
    case KAV_SYSTEM_DEFINITION_TAG:
      out.push(Kind::kSystem, definition->SYSTEM_DEFINITION.system);
      break;
    case KAV_BLOCK_DEFINITION_TAG:
      out.push(Kind::kBlock, definition->BLOCK_DEFINITION.block);
      break;
    case KAV_ENVIRONMENT_DEFINITION_TAG:
      out.push(Kind::kEnvironment, definition->ENVIRONMENT_DEFINITION.environment);
      break;
    case KAV_MEDIUM_DEFINITION_TAG:
      out.push(Kind::kMedium, definition->MEDIUM_DEFINITION.medium);
      break;
    case KAV_CONSTANT_DEFINITION_TAG:
      out.text("const ");
      out.push(Kind::kDeclarationList, definition->CONSTANT_DEFINITION.constant);
      out.new_line();
      break;
    case KAV_DEF_TYPE_DEFINITION_TAG:
      out.push(Kind::kTypeDefinition, definition->DEF_TYPE_DEFINITION.type_definition);
      break;
    default:
      unexpected_code_reached();
  }
}

// The closing lines every definition ends with: an empty line, "end KIND".
void end_definition(Printer& out, const char* end) {
  ostrel_frame frame(__func__);
  // After contents that end with their own line break this gives the empty line. A type expression
  // has no such break, so there it merely ends the expression's line.
  out.new_line();
  out.text(end);
  out.new_line();
}

// Writes the head on one line, then the contents. Each parameter part starts with its own blank
// and opening bracket and prints nothing when absent, so a system without parameters reads "system
// S is".
void print_system(Printer& out, KAV_SYSTEM system) {
  ostrel_frame frame(__func__);
  out.text("system ");
  out.identifier(system->name);
  out.number(system->No);
  out.push(Kind::kConstParameters, system->const_parameters);
  out.push(Kind::kSystemParameters, system->inout_parameters);
  out.text(" is");
  out.new_line();
  out.push(Kind::kSystemContents, system->contents);
  end_definition(out, "end system");
}

// Like a system, but with two parameter parts after the constants: in and out parameters in
// parentheses, then communication parameters in square brackets, as in "block B {..} (..) [..]
// is".
void print_block(Printer& out, KAV_BLOCK block) {
  ostrel_frame frame(__func__);
  out.text("block ");
  out.identifier(block->name);
  out.number(block->No);
  out.push(Kind::kConstParameters, block->const_parameters);
  out.push(Kind::kBlockInoutParameters, block->inout_parameters);
  out.push(Kind::kBlockComParameters, block->com_parameters);
  out.text(" is");
  out.new_line();
  out.push(Kind::kBlockBody, block->body);
  end_definition(out, "end block");
}

// The single parameter list mixes in, out and "block" groups, so there is no second part in square
// brackets. The contents are the same node that a block has.
void print_environment(Printer& out, KAV_ENVIRONMENT environment) {
  ostrel_frame frame(__func__);
  out.text("environment ");
  out.identifier(environment->name);
  out.number(environment->No);
  out.push(Kind::kConstParameters, environment->const_parameters);
  out.push(Kind::kEnvParameters, environment->parameters);
  out.text(" is");
  out.new_line();
  out.push(Kind::kContents, environment->contents);
  end_definition(out, "end environment");
}

// A medium has only communication parameters, hence no parentheses. Its contents may be the short
// "from .. to" form, which the contents printer decides.
void print_medium(Printer& out, KAV_MEDIUM medium) {
  ostrel_frame frame(__func__);
  out.text("medium ");
  out.identifier(medium->name);
  out.number(medium->No);
  out.push(Kind::kConstParameters, medium->const_parameters);
  out.push(Kind::kMediumComParameters, medium->com_parameters);
  out.text(" is");
  out.new_line();
  out.push(Kind::kMediumContents, medium->contents);
  end_definition(out, "end medium");
}

void print_type_definition(Printer& out, KAV_TYPE_DEFINITION definition) {
  ostrel_frame frame(__func__);
  out.text("type ");
  out.identifier(definition->name);
  out.number(definition->No);
  out.text(" is");
  out.new_line();
  // The expression has neither indentation nor a line break of its own: this line supplies the one
  // and end_definition the other. A range from 0 to 9 gives "range 0 ...  9" three blanks in.
  out.indent(kDefinitionLevel);
  out.push(Kind::kTypeExpression, definition->expression);
  end_definition(out, "end type");
}

// ---------------------------------------------------------------------------
// Types and declarations

void print_type_expression(Printer& out, KAV_TYPE_EXPRESSION expression) {
  ostrel_frame frame(__func__);
  switch (expression->tag) {
    // Prints as "array [0 ... 9] of T". The bounds are unary expressions, so a negative bound
    // needs no parentheses.
    case KAV_TYPE_EXPRESSION_ARRAY_TAG:
      out.text("array [");
      out.push(Kind::kUnaryExpression, expression->TYPE_EXPRESSION_ARRAY.low);
      out.text(" ... ");
      out.push(Kind::kUnaryExpression, expression->TYPE_EXPRESSION_ARRAY.high);
      out.text("] of ");
      out.push(Kind::kType, expression->TYPE_EXPRESSION_ARRAY.type);
      break;
    case KAV_TYPE_EXPRESSION_RANGE_TAG:
      // Two blanks after the dots, and the base type is not shown.
      out.text("range ");
      out.push(Kind::kUnaryExpression, expression->TYPE_EXPRESSION_RANGE.low);
      out.text(" ...  ");
      out.push(Kind::kUnaryExpression, expression->TYPE_EXPRESSION_RANGE.high);
      break;
    // Enumerations and records write only their keyword here; their elements come from list
    // printers that separate them with commas on the same line.
    case KAV_TYPE_EXPRESSION_ENUM_TAG:
      out.text("enum ");
      out.push(Kind::kEnumList, expression->TYPE_EXPRESSION_ENUM.literals);
      break;
    case KAV_TYPE_EXPRESSION_RECORD_TAG:
      out.text("record ");
      out.push(Kind::kRecordList, expression->TYPE_EXPRESSION_RECORD.fields);
      break;
    default:
      unexpected_code_reached();
  }
}

// The pattern that most lists here follow: print the head, add a comma if another cell follows,
// push the tail. The tail is pushed even at the end, where the nil cell returns at once. Two
// literals give "a, b".
void print_enum_list(Printer& out, KAV_ENUM_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_ENUM_LIST_TAG) return;
  KAV_ENUM_IDENTIFIER literal = list->ENUM_LIST.head;
  out.identifier(literal->name);
  // Pushed before the comma, so that a number shown for a literal stays next to its name.
  out.number(literal->No);
  KAV_ENUM_LIST rest = list->ENUM_LIST.tail;
  if (has_tag(rest, KAV_ENUM_LIST_TAG)) out.text(kComma);
  out.push(Kind::kEnumList, rest);
}

// Each field reads "f : T", and commas separate the fields: "f : T, g : U".
void print_record_list(Printer& out, KAV_RECORD_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_RECORD_LIST_TAG) return;
  KAV_RECORD_VARIABLE field = list->RECORD_LIST.head;
  out.push(Kind::kVariable, field->field);
  out.text(kColon);
  out.push(Kind::kType, field->type);
  KAV_RECORD_LIST rest = list->RECORD_LIST.tail;
  if (has_tag(rest, KAV_RECORD_LIST_TAG)) out.text(kComma);
  out.push(Kind::kRecordList, rest);
}

void print_type(Printer& out, KAV_TYPE type) {
  ostrel_frame frame(__func__);
  // The name comes back as a string of which only the pointer goes on the stack; it is written by
  // the very next piece.
  out.text(KAV_COMPILE_KAV_GET_TYPE_NAME(type));
  // Only this tag has a number to show; for the other kinds of type the name is all there is.
  if (type->tag == KAV_TYPE_TAG) out.number(type->TYPE.No);
}

// The name and then its binding number, which shows only when the option asks for it. Most
// mentions of a variable go through here, so the two stay together.
void print_variable(Printer& out, KAV_VARIABLE variable) {
  ostrel_frame frame(__func__);
  out.identifier(variable->identifier);
  out.number(variable->No);
}

// Variables that share one declaration: "x, y". The type is added by the declaration, not here.
void print_variable_list(Printer& out, KAV_VARIABLE_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_VARIABLE_LIST_TAG) return;
  out.push(Kind::kVariable, list->VARIABLE_LIST.head);
  KAV_VARIABLE_LIST rest = list->VARIABLE_LIST.tail;
  if (has_tag(rest, KAV_VARIABLE_LIST_TAG)) out.text(kComma);
  out.push(Kind::kVariableList, rest);
}

// Gives "x, y : T", and " := " with the value when there is one. An initialization that is null or
// of another tag leaves out the sign as well as the value.
void print_declaration(Printer& out, KAV_VARIABLE_DECLARATION declaration) {
  ostrel_frame frame(__func__);
  out.push(Kind::kVariableList, declaration->variables);
  out.text(kColon);
  out.push(Kind::kType, declaration->type);
  KAV_OPT_INITIALIZATION initialization = declaration->initialization;
  if (has_tag(initialization, KAV_OPT_INITIALIZATION_TAG)) {
    out.text(kBecomes);
    out.push(Kind::kBinaryExpression, initialization->OPT_INITIALIZATION.expression);
  }
}

// The same comma separates declarations and the variables within one, as in "x, y : T, z : U"; the
// colon and type are what end a group.
void print_declaration_list(Printer& out, KAV_VARIABLE_DECLARATION_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_CONS_VARIABLE_DECLARATION_LIST_TAG) return;
  out.push(Kind::kDeclaration, list->CONS_VARIABLE_DECLARATION_LIST.head);
  KAV_VARIABLE_DECLARATION_LIST rest = list->CONS_VARIABLE_DECLARATION_LIST.tail;
  if (has_tag(rest, KAV_CONS_VARIABLE_DECLARATION_LIST_TAG)) out.text(kComma);
  out.push(Kind::kDeclarationList, rest);
}

// The same layout as a declaration without a value, kept apart because the node is another struct
// with no initialization field.
void print_declaration_non_init(Printer& out, KAV_VARIABLE_DECLARATION_NON_INIT declaration) {
  ostrel_frame frame(__func__);
  out.push(Kind::kVariableList, declaration->variables);
  out.text(kColon);
  out.push(Kind::kType, declaration->type);
}

// Used where no initial value can be written: system and communication parameters, the outputs of
// a block, environment groups and a system's temporaries.
void print_declaration_list_non_init(Printer& out, KAV_VARIABLE_DECLARATION_LIST_NON_INIT list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_VARIABLE_DECLARATION_LIST_NON_INIT_TAG) return;
  out.push(Kind::kDeclarationNonInit, list->VARIABLE_DECLARATION_LIST_NON_INIT.head);
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT rest = list->VARIABLE_DECLARATION_LIST_NON_INIT.tail;
  if (has_tag(rest, KAV_VARIABLE_DECLARATION_LIST_NON_INIT_TAG)) out.text(kComma);
  out.push(Kind::kDeclarationListNonInit, rest);
}

// ---------------------------------------------------------------------------
// Parameters

void print_const_parameters(Printer& out, KAV_CONST_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  // With any other tag not even the braces appear, so a definition without constants shows no sign
  // of them.
  if (parameters->tag != KAV_CONST_PARAMETERS_TAG) return;
  out.text(" {");
  out.push(Kind::kDeclarationList, parameters->CONST_PARAMETERS.declarations);
  out.text("}");
}

void print_system_parameters(Printer& out, KAV_SYSTEM_INOUT_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_SYSTEM_INOUT_PARAMETERS_TAG) return;
  KAV_SYSTEM_INOUT_PARAMETERS_LIST list = parameters->SYSTEM_INOUT_PARAMETERS.parameters;
  // A second test, one level further in: a parameter node whose list is empty or missing must not
  // leave an empty pair of parentheses.
  if (!has_tag(list, KAV_SYSTEM_INOUT_PARAMETERS_LIST_TAG)) return;
  // The variable records beside the declarations are binding's; not printed.
  out.text(" (");
  out.push(Kind::kDeclarationListNonInit, list->SYSTEM_INOUT_PARAMETERS_LIST.declarations);
  out.text(")");
}

// The parentheses depend on the outer tag alone here, unlike a system's parameters, where the
// inner list is looked at too.
void print_block_inout_parameters(Printer& out, KAV_BLOCK_INOUT_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_INOUT_PARAMETERS_TAG) return;
  out.text(" (");
  out.push(Kind::kBlockInoutList, parameters->BLOCK_INOUT_PARAMETERS.parameters);
  out.text(")");
}

// One "in" or "out" group per cell, as in "in a : T, out b : U".
void print_block_inout_list(Printer& out, KAV_BLOCK_INOUT_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  switch (list->tag) {
    case KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG:
      return;
    case KAV_BLOCK_INOUT_PARAMETERS_LIST_TAG:
      break;
    case KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG:
      // An item in the parser's flat shape is reported at once and the list stops there. The
      // closing bracket was pushed earlier by the caller and still follows.
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockInoutItem);
      return;
    default:
      unexpected_code_reached();
  }
  KAV_INOUT_PARAMETERS group = list->BLOCK_INOUT_PARAMETERS_LIST.group;
  switch (group->tag) {
    case KAV_INOUT_INPUT_PARAMETERS_TAG:
      out.text("in ");
      // Inputs go through the list that can show an initial value, outputs through the one that
      // cannot; the two nodes have different types.
      out.push(Kind::kDeclarationList, group->INOUT_INPUT_PARAMETERS.declarations);
      break;
    case KAV_INOUT_OUTPUT_PARAMETERS_TAG:
      out.text("out ");
      out.push(Kind::kDeclarationListNonInit, group->INOUT_OUTPUT_PARAMETERS.declarations);
      break;
    default:
      unexpected_code_reached();
  }
  KAV_BLOCK_INOUT_PARAMETERS_LIST rest = list->BLOCK_INOUT_PARAMETERS_LIST.rest;
  // Any cell but the nil one counts as more, so the comma also appears before a flat item, which
  // the next step then reports.
  if (continues(rest, KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG)) out.text(kComma);
  out.push(Kind::kBlockInoutList, rest);
}

// Square brackets set communication parameters apart from the in and out ones. An absent part
// writes nothing, as with the other parameter printers.
void print_block_com_parameters(Printer& out, KAV_BLOCK_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return;
  out.text(" [");
  out.push(Kind::kBlockComList, parameters->BLOCK_COM_PARAMETERS.parameters);
  out.text("]");
}

// The same walk as for the in and out groups, but the group goes to a shared printer because media
// use the same group node.
void print_block_com_list(Printer& out, KAV_BLOCK_COM_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  switch (list->tag) {
    case KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG:
      return;
    case KAV_BLOCK_COM_PARAMETERS_LIST_TAG:
      break;
    case KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockComItem);
      return;
    default:
      unexpected_code_reached();
  }
  out.push(Kind::kComGroup, list->BLOCK_COM_PARAMETERS_LIST.group);
  KAV_BLOCK_COM_PARAMETERS_LIST rest = list->BLOCK_COM_PARAMETERS_LIST.rest;
  if (continues(rest, KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG)) out.text(kComma);
  out.push(Kind::kBlockComList, rest);
}

// The keyword is written once for the whole group: "receive x : T, y : U". The number after the
// declarations is the group's own and not that of the last variable.
void print_com_group(Printer& out, KAV_COM_PARAMETERS group) {
  ostrel_frame frame(__func__);
  switch (group->tag) {
    case KAV_COM_RECEIVE_PARAMETERS_TAG: {
      KAV_RECEIVE_PARAMETERS receive = group->COM_RECEIVE_PARAMETERS.receive;
      out.text("receive ");
      out.push(Kind::kDeclarationListNonInit, receive->declarations);
      out.number(receive->No);
      break;
    }
    case KAV_COM_SEND_PARAMETERS_TAG: {
      KAV_SEND_PARAMETERS send = group->COM_SEND_PARAMETERS.send;
      out.text("send ");
      out.push(Kind::kDeclarationListNonInit, send->declarations);
      out.number(send->No);
      break;
    }
    default:
      unexpected_code_reached();
  }
}

// The counterpart of the block version for the medium's own node type; the output has the same
// form.
void print_medium_com_parameters(Printer& out, KAV_MEDIUM_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_MEDIUM_COM_PARAMETERS_TAG) return;
  out.text(" [");
  out.push(Kind::kMediumComList, parameters->MEDIUM_COM_PARAMETERS.parameters);
  out.text("]");
}

// Repeats the block's communication walk over the medium's list type, with its own tags and its
// own code for flat items. The groups themselves are printed by the same code as a block's.
void print_medium_com_list(Printer& out, KAV_MEDIUM_COM_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  switch (list->tag) {
    case KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG:
      return;
    case KAV_MEDIUM_COM_PARAMETERS_LIST_TAG:
      break;
    case KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatMediumComItem);
      return;
    default:
      unexpected_code_reached();
  }
  out.push(Kind::kComGroup, list->MEDIUM_COM_PARAMETERS_LIST.group);
  KAV_MEDIUM_COM_PARAMETERS_LIST rest = list->MEDIUM_COM_PARAMETERS_LIST.rest;
  if (continues(rest, KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG)) out.text(kComma);
  out.push(Kind::kMediumComList, rest);
}

// Only the parentheses are written here; the groups inside may be of several kinds.
void print_env_parameters(Printer& out, KAV_ENV_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_ENV_PARAMETERS_TAG) return;
  out.text(" (");
  out.push(Kind::kEnvParameterList, parameters->ENV_PARAMETERS.parameters);
  out.text(")");
}

// Two kinds of cell carry a group: in or out declarations, and "block" with a list of variables.
// Each branch writes its group and sets `rest`, so the comma and the tail are handled once at the
// bottom. An example is "in a : T, block b".
void print_env_parameter_list(Printer& out, KAV_ENV_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  KAV_ENV_PARAMETERS_LIST rest = nullptr;
  switch (list->tag) {
    case KAV_NIL_ENV_PARAMETERS_LIST_TAG:
      return;
    case KAV_ENV_INOUT_PARAMETERS_LIST_TAG: {
      KAV_INOUT_PARAMETERS_NON_INIT group = list->ENV_INOUT_PARAMETERS_LIST.group;
      switch (group->tag) {
        // Unlike a block's inputs, an environment's have no initial values, so both directions use
        // the same declaration list.
        case KAV_INOUT_INPUT_PARAMETERS_NON_INIT_TAG:
          out.text("in ");
          out.push(Kind::kDeclarationListNonInit,
                   group->INOUT_INPUT_PARAMETERS_NON_INIT.declarations);
          out.number(group->INOUT_INPUT_PARAMETERS_NON_INIT.No);
          break;
        case KAV_INOUT_OUTPUT_PARAMETERS_NON_INIT_TAG:
          out.text("out ");
          out.push(Kind::kDeclarationListNonInit,
                   group->INOUT_OUTPUT_PARAMETERS_NON_INIT.declarations);
          out.number(group->INOUT_OUTPUT_PARAMETERS_NON_INIT.No);
          break;
        default:
          unexpected_code_reached();
      }
      rest = list->ENV_INOUT_PARAMETERS_LIST.rest;
      break;
    }
    case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG: {
      KAV_ACTIVE_PARAMETERS group = list->ENV_ACTIVE_PARAMETERS_LIST.group;
      out.text("block ");
      // This group has names only, so no colon and type follow, as they do in the other groups.
      out.push(Kind::kVariableList, group->variables);
      out.number(group->No);
      rest = list->ENV_ACTIVE_PARAMETERS_LIST.rest;
      break;
    }
    case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
      // Variables and types in flat shape have separate codes, but both end the list in the same
      // way.
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvironmentVariable);
      return;
    case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvironmentType);
      return;
    default:
      unexpected_code_reached();
  }
  if (continues(rest, KAV_NIL_ENV_PARAMETERS_LIST_TAG)) out.text(kComma);
  out.push(Kind::kEnvParameterList, rest);
}

// ---------------------------------------------------------------------------
// Systems: contents, instance lists, arguments

void print_system_contents(Printer& out, KAV_SYSTEM_CONTENTS contents) {
  ostrel_frame frame(__func__);
  // The order of pushes is the order of the text: aliases, temporaries, blocks, environments,
  // media. The aliases and temporaries write nothing when absent, while the block list's head
  // appears in any case.
  out.push(Kind::kInstanceList, contents->instances);
  out.push(Kind::kTemporaries, contents->temporaries);
  // "block list" heads the network, which the grammar never leaves empty.
  out.new_line();
  out.indent(kDefinitionLevel);
  out.text("block list");
  out.new_line();
  out.indent(kInstanceLevel);
  out.push(Kind::kBlockInstanceList, contents->network);
  // Ends the line of the last block instance; the instance printers do not end their own lines,
  // since a comma may have to follow.
  out.new_line();
  out.push(Kind::kEnvSpec, contents->environments);
  out.push(Kind::kMediumSpec, contents->media);
}

// An indented "var" line with a line break on both sides, which sets it off from the part before.
// Without temporaries neither the line nor the breaks appear.
void print_temporaries(Printer& out, KAV_SYSTEM_TEMP_VARIABLES temporaries) {
  ostrel_frame frame(__func__);
  if (temporaries->tag != KAV_SYSTEM_TEMP_VARIABLES_TAG) return;
  out.new_line();
  out.indent(kDefinitionLevel);
  out.text("var ");
  out.push(Kind::kDeclarationListNonInit, temporaries->SYSTEM_TEMP_VARIABLES.declarations);
  out.new_line();
}

// Between two instances of a system's list: ",", a new line and the indentation.
void instance_separator(Printer& out) {
  ostrel_frame frame(__func__);
  // A bare comma rather than kComma, whose blank would be left at the end of the line.
  out.text(",");
  out.new_line();
  out.indent(kInstanceLevel);
}

// The head of an "environment list" or "medium list"; its instances follow.
void instance_list_head(Printer& out, const char* head) {
  ostrel_frame frame(__func__);
  // The same five steps that print_system_contents takes for "block list"; a change of layout has
  // to be made in both places.
  out.new_line();
  out.indent(kDefinitionLevel);
  out.text(head);
  out.new_line();
  out.indent(kInstanceLevel);
}

// The separator breaks the line and indents the next instance. The first one needs none, as the
// list's head has already indented it.
void print_block_instance_list(Printer& out, KAV_COM_BLOCK_INSTANCE_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_COM_BLOCK_INSTANCE_LIST_TAG) return;
  out.push(Kind::kBlockInstance, list->COM_BLOCK_INSTANCE_LIST.head);
  KAV_COM_BLOCK_INSTANCE_LIST rest = list->COM_BLOCK_INSTANCE_LIST.tail;
  if (has_tag(rest, KAV_COM_BLOCK_INSTANCE_LIST_TAG)) instance_separator(out);
  out.push(Kind::kBlockInstanceList, rest);
}

// The name as written, the instance and definition numbers, the constant
// arguments: how every instance of a system's lists begins.
void instance_head(Printer& out, KAV_IDENTIFIER reference, ADT_NAT no, ADT_NAT def_no,
                   KAV_CONST_ARGUMENTS const_arguments) {
  ostrel_frame frame(__func__);
  // Two numbers in a row: the instance's own, then that of the definition it refers to. The
  // constant arguments follow with their own blank and brace, or not at all.
  out.identifier(reference);
  out.number(no);
  out.number(def_no);
  out.push(Kind::kConstArguments, const_arguments);
}

// The parentheses are written even around an empty list, so that an instance without arguments
// still reads "B ()".
void in_out_arguments(Printer& out, KAV_SYS_ARGUMENT_LIST arguments) {
  ostrel_frame frame(__func__);
  out.text(" (");
  out.push(Kind::kSysArgumentList, arguments);
  out.text(")");
}

// Square brackets, matching the way communication parameters are declared.
void communication_arguments(Printer& out, KAV_SYS_ARGUMENT_LIST arguments) {
  ostrel_frame frame(__func__);
  out.text(" [");
  out.push(Kind::kSysArgumentList, arguments);
  out.text("]");
}

// The tag says which argument lists the instance has: in and out only, "B (..)"; communication
// only, "B [..]"; or both, "B (..) [..]", in the order of a block's declaration. Each case has its
// own struct, so the common fields are read three times.
void print_block_instance(Printer& out, KAV_COM_BLOCK_INSTANCE instance) {
  ostrel_frame frame(__func__);
  switch (instance->tag) {
    case KAV_INOUT_BLOCK_INSTANCE_TAG: {
      auto& fields = instance->INOUT_BLOCK_INSTANCE;
      instance_head(out, fields.reference, fields.No, fields.Def_No, fields.const_arguments);
      in_out_arguments(out, fields.arguments);
      break;
    }
    case KAV_COM_BLOCK_INSTANCE_TAG: {
      auto& fields = instance->COM_BLOCK_INSTANCE;
      instance_head(out, fields.reference, fields.No, fields.Def_No, fields.const_arguments);
      communication_arguments(out, fields.arguments);
      break;
    }
    case KAV_COM_INOUT_BLOCK_INSTANCE_TAG: {
      auto& fields = instance->COM_INOUT_BLOCK_INSTANCE;
      instance_head(out, fields.reference, fields.No, fields.Def_No, fields.const_arguments);
      in_out_arguments(out, fields.inout_arguments);
      communication_arguments(out, fields.com_arguments);
      break;
    }
    default:
      unexpected_code_reached();
  }
}

// The whole part, head included, depends on the tag, because a system may have no environments.
// Its last line break ends the line of the last instance.
void print_environment_part(Printer& out, KAV_ENV_SPEC environments) {
  ostrel_frame frame(__func__);
  if (environments->tag != KAV_ENV_SPEC_TAG) return;
  instance_list_head(out, "environment list");
  out.push(Kind::kEnvInstanceList, environments->ENV_SPEC.instances);
  out.new_line();
}

// Takes the separator and the indentation from the same helper as the block instances, so the
// lists line up.
void print_env_instance_list(Printer& out, KAV_ENV_INSTANCE_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_ENV_INSTANCE_LIST_TAG) return;
  out.push(Kind::kEnvInstance, list->ENV_INSTANCE_LIST.head);
  KAV_ENV_INSTANCE_LIST rest = list->ENV_INSTANCE_LIST.tail;
  if (has_tag(rest, KAV_ENV_INSTANCE_LIST_TAG)) instance_separator(out);
  out.push(Kind::kEnvInstanceList, rest);
}

// Environments take in and out arguments only, so one pair of parentheses is enough and no tag has
// to be looked at.
void print_env_instance(Printer& out, KAV_ENV_INSTANCE instance) {
  ostrel_frame frame(__func__);
  instance_head(out, instance->reference, instance->No, instance->Def_No,
                instance->const_arguments);
  in_out_arguments(out, instance->arguments);
}

// The last part of a system, laid out like the environment part and left out in the same way.
void print_medium_part(Printer& out, KAV_MEDIUM_SPEC media) {
  ostrel_frame frame(__func__);
  if (media->tag != KAV_MEDIUM_SPEC_TAG) return;
  instance_list_head(out, "medium list");
  out.push(Kind::kMediumInstanceList, media->MEDIUM_SPEC.instances);
  out.new_line();
}

// The same walk as for block and environment instances, over the medium's list type.
void print_medium_instance_list(Printer& out, KAV_MEDIUM_INSTANCE_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_MEDIUM_INSTANCE_LIST_TAG) return;
  out.push(Kind::kMediumInstance, list->MEDIUM_INSTANCE_LIST.head);
  KAV_MEDIUM_INSTANCE_LIST rest = list->MEDIUM_INSTANCE_LIST.tail;
  if (has_tag(rest, KAV_MEDIUM_INSTANCE_LIST_TAG)) instance_separator(out);
  out.push(Kind::kMediumInstanceList, rest);
}

// Media take communication arguments only, written in square brackets like their parameters.
void print_medium_instance(Printer& out, KAV_MEDIUM_INSTANCE instance) {
  ostrel_frame frame(__func__);
  instance_head(out, instance->reference, instance->No, instance->Def_No,
                instance->const_arguments);
  communication_arguments(out, instance->arguments);
}

// The tags starting with NIL are last cells, yet all but the first still hold an argument: they
// print it and return, having no `rest`. The others print theirs and fall through to the comma
// below. An input group of a and b followed by a last single output c gives "<a, b>, ?c".
void print_sys_argument_list(Printer& out, KAV_SYS_ARGUMENT_LIST list) {
  ostrel_frame frame(__func__);
  KAV_SYS_ARGUMENT_LIST rest = nullptr;
  switch (list->tag) {
    case KAV_NIL_SYS_ARGUMENT_LIST_TAG:
      return;
    case KAV_NIL_IN_SYS_ARGUMENT_LIST_TAG:
      out.text(kGroupOpen);
      out.push(Kind::kBasicArgumentList, list->NIL_IN_SYS_ARGUMENT_LIST.arguments);
      out.text(kGroupClose);
      return;
    case KAV_NIL_OUT_SYS_ARGUMENT_LIST_TAG:
      out.text(kOutGroupOpen);
      out.push(Kind::kBasicArgumentList, list->NIL_OUT_SYS_ARGUMENT_LIST.arguments);
      out.text(kGroupClose);
      return;
    case KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
      out.push(Kind::kBasicArgument, list->NIL_SINGLE_IN_SYS_ARGUMENT_LIST.argument);
      return;
    case KAV_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
      // For a single argument the mark stands directly before the name; a group has it before the
      // opening sign instead, once for all its members.
      out.text(kOutput);
      out.push(Kind::kBasicArgument, list->NIL_SINGLE_OUT_SYS_ARGUMENT_LIST.argument);
      return;
    case KAV_IN_SYS_ARGUMENT_LIST_TAG:
      out.text(kGroupOpen);
      out.push(Kind::kBasicArgumentList, list->IN_SYS_ARGUMENT_LIST.arguments);
      out.text(kGroupClose);
      rest = list->IN_SYS_ARGUMENT_LIST.rest;
      break;
    case KAV_OUT_SYS_ARGUMENT_LIST_TAG:
      out.text(kOutGroupOpen);
      out.push(Kind::kBasicArgumentList, list->OUT_SYS_ARGUMENT_LIST.arguments);
      out.text(kGroupClose);
      rest = list->OUT_SYS_ARGUMENT_LIST.rest;
      break;
    case KAV_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
      out.push(Kind::kBasicArgument, list->SINGLE_IN_SYS_ARGUMENT_LIST.argument);
      rest = list->SINGLE_IN_SYS_ARGUMENT_LIST.rest;
      break;
    case KAV_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
      out.text(kOutput);
      out.push(Kind::kBasicArgument, list->SINGLE_OUT_SYS_ARGUMENT_LIST.argument);
      rest = list->SINGLE_OUT_SYS_ARGUMENT_LIST.rest;
      break;
    default:
      unexpected_code_reached();
  }
  // The next cell may have any of eight tags with an argument, so the test is for "not the empty
  // end" rather than for one tag.
  if (continues(rest, KAV_NIL_SYS_ARGUMENT_LIST_TAG)) out.text(kComma);
  out.push(Kind::kSysArgumentList, rest);
}

// The members of one group. The brackets and the output mark around them come from the caller.
void print_basic_argument_list(Printer& out, KAV_BASIC_ARGUMENT_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_BASIC_ARGUMENT_LIST_TAG) return;
  out.push(Kind::kBasicArgument, list->BASIC_ARGUMENT_LIST.head);
  KAV_BASIC_ARGUMENT_LIST rest = list->BASIC_ARGUMENT_LIST.tail;
  if (has_tag(rest, KAV_BASIC_ARGUMENT_LIST_TAG)) out.text(kComma);
  out.push(Kind::kBasicArgumentList, rest);
}

// A system's instance is given variables, nothing ("_") or "any T", but no expressions. Whether
// the argument is an output is not known here; the caller has already written the mark.
void print_basic_argument(Printer& out, KAV_BASIC_ARGUMENT argument) {
  ostrel_frame frame(__func__);
  switch (argument->tag) {
    case KAV_VAR_ARGUMENT_TAG:
      out.push(Kind::kVariable, argument->VAR_ARGUMENT.variable);
      break;
    case KAV_NIL_ARGUMENT_TAG:
      out.text(kNothing);
      break;
    case KAV_ANY_TYPE_ARGUMENT_TAG:
      out.text(kAny);
      out.push(Kind::kType, argument->ANY_TYPE_ARGUMENT.type);
      break;
    default:
      unexpected_code_reached();
  }
}

// Constant values in braces, placed right after a name. They reuse the argument list of calls, so
// whole expressions may appear in them.
void print_const_arguments(Printer& out, KAV_CONST_ARGUMENTS arguments) {
  ostrel_frame frame(__func__);
  if (arguments->tag != KAV_CONST_ARGUMENTS_TAG) return;
  out.text(" {");
  out.push(Kind::kArgumentList, arguments->CONST_ARGUMENTS.arguments);
  out.text("}");
}

// Arguments of a call, or constant arguments; each element decides for itself whether it has an
// output mark.
void print_argument_list(Printer& out, KAV_ARGUMENT_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_ARGUMENT_LIST_TAG) return;
  out.push(Kind::kArgument, list->ARGUMENT_LIST.head);
  KAV_ARGUMENT_LIST rest = list->ARGUMENT_LIST.tail;
  if (has_tag(rest, KAV_ARGUMENT_LIST_TAG)) out.text(kComma);
  out.push(Kind::kArgumentList, rest);
}

// In contrast to a system's arguments, the direction is part of the element's tag: "x + 1" goes
// in, "?x" comes out, and an omitted one reads "_" or "?_" accordingly.
void print_argument(Printer& out, KAV_ARGUMENT argument) {
  ostrel_frame frame(__func__);
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG:
      out.push(Kind::kBinaryExpression, argument->IN_ARGUMENT.expression);
      break;
    case KAV_OUT_ARGUMENT_TAG:
      out.text(kOutput);
      out.push(Kind::kVariable, argument->OUT_ARGUMENT.variable);
      break;
    case KAV_NIL_IN_ARGUMENT_TAG:
      out.text(kNothing);
      break;
    case KAV_NIL_OUT_ARGUMENT_TAG:
      out.text(kOutput);
      out.text(kNothing);
      break;
    case KAV_ANY_ARGUMENT_TAG:
      out.text(kAny);
      out.push(Kind::kType, argument->ANY_ARGUMENT.type);
      break;
    default:
      unexpected_code_reached();
  }
}

void print_instance_list(Printer& out, KAV_INSTANCE_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_INSTANCE_LIST_TAG) return;
  // The flag starts as true, so the first declaration shown writes "alias" and its indentation.
  // The line break below is pushed in any case, even when all declarations turn out to be skipped.
  out.push(Kind::kInstanceDeclarationList, list->INSTANCE_LIST.declarations, 0, true);
  out.new_line();
}

// `first` stays true until a written declaration has been printed: the
// declarations that expansion made are skipped entirely.
void print_instance_declaration_list(Printer& out, KAV_INSTANCE_DECLARATION_LIST list, bool first) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_INSTANCE_DECLARATION_LIST_TAG) return;
  KAV_INSTANCE_DECLARATION declaration = list->INSTANCE_DECLARATION_LIST.head;
  KAV_INSTANCE_DECLARATION_LIST rest = list->INSTANCE_DECLARATION_LIST.tail;
  // A skipped declaration passes `first` on unchanged. If the first of three is skipped, the
  // second still writes "alias" and the third a comma; setting it to false here would lose the
  // keyword.
  if (declaration == nullptr || declaration->flag == kTrue) {
    out.push(Kind::kInstanceDeclarationList, rest, 0, first);
    return;
  }
  if (first) {
    out.new_line();
    out.indent(kDefinitionLevel);
    out.text("alias ");
  } else {
    out.text(kComma);
  }
  // One declaration reads "B {..} as x; y", where the names after "as" are its instances.
  out.identifier(declaration->name);
  out.number(declaration->No);
  out.push(Kind::kConstArguments, declaration->const_arguments);
  out.text(" as ");
  out.push(Kind::kInstanceIdentifierList, declaration->instance_names);
  out.push(Kind::kInstanceDeclarationList, rest, 0, false);
}

// Instances of one declaration are separated by a semicolon, because the comma already separates
// declarations: "alias A as x; y, B as z".
void print_instance_identifier_list(Printer& out, KAV_INSTANCE_IDENTIFIER_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_INSTANCE_IDENTIFIER_LIST_TAG) return;
  out.push(Kind::kInstanceIdentifier, list->INSTANCE_IDENTIFIER_LIST.head);
  KAV_INSTANCE_IDENTIFIER_LIST rest = list->INSTANCE_IDENTIFIER_LIST.tail;
  if (has_tag(rest, KAV_INSTANCE_IDENTIFIER_LIST_TAG)) out.text("; ");
  out.push(Kind::kInstanceIdentifierList, rest);
}

void print_instance_identifier(Printer& out, KAV_INSTANCE_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  // Three numbers follow the name, in a fixed order: the instance's, its definition's and the
  // variable's. They can be told apart only by their position.
  out.identifier(identifier->name);
  out.number(identifier->No);
  out.number(identifier->Def_No);
  out.number(identifier->var_no);
}

// ---------------------------------------------------------------------------
// Bodies of blocks, environments and media

void print_block_body(Printer& out, KAV_BLOCK_BODY body) {
  ostrel_frame frame(__func__);
  switch (body->tag) {
    case KAV_BLOCK_BODY_TAG:
      out.push(Kind::kContents, body->BLOCK_BODY.contents);
      break;
    case KAV_BLOCK_BODY_EXTERNAL_TAG:
      out.push(Kind::kExternalPragma, body->BLOCK_BODY_EXTERNAL.pragma);
      break;
    default:
      unexpected_code_reached();
  }
}

void print_contents(Printer& out, KAV_BLOCK_MEDIUM_ENV_CONTENTS contents) {
  ostrel_frame frame(__func__);
  // Aliases come first, then the local variables, then the statement after a line break. A
  // statement does not end its last line, which is why another break follows it.
  out.push(Kind::kInstanceList, contents->instances);
  out.push(Kind::kLocalsList, contents->locals);
  out.new_line();
  out.push(Kind::kStatement, contents->body, kDefinitionLevel);
  out.new_line();
}

// Each group gets its own indented line with a break on both sides, so no comma stands between
// groups and the tail is pushed without a test.
void print_locals_list(Printer& out, KAV_LOCAL_VARIABLES_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_LOCAL_VARIABLES_LIST_TAG) return;
  KAV_LOCAL_VARIABLES group = list->LOCAL_VARIABLES_LIST.head;
  out.new_line();
  out.indent(kDefinitionLevel);
  switch (group->tag) {
    // "static var" and "var" share one declaration list type, so either may show initial values;
    // only the keyword differs.
    case KAV_LOCAL_PERM_VARIABLES_TAG:
      out.text("static var ");
      out.push(Kind::kDeclarationList, group->LOCAL_PERM_VARIABLES.declarations);
      break;
    case KAV_LOCAL_TEMP_VARIABLES_TAG:
      out.text("var ");
      out.push(Kind::kDeclarationList, group->LOCAL_TEMP_VARIABLES.declarations);
      break;
    default:
      unexpected_code_reached();
  }
  out.new_line();
  out.push(Kind::kLocalsList, list->LOCAL_VARIABLES_LIST.tail);
}

void print_medium_contents(Printer& out, KAV_MEDIUM_CONTENTS contents) {
  ostrel_frame frame(__func__);
  KAV_SHORT_MEDIUM_LIST transfers = contents->short_form;
  // The short form wins when it has at least one transfer, and the long contents are then not
  // printed. An empty or missing short form leads to the long one.
  if (has_tag(transfers, KAV_SHORT_MEDIUM_LIST_TAG)) {
    out.push(Kind::kShortMediumList, transfers);
  } else {
    out.push(Kind::kContents, contents->contents);
  }
}

// One line for each transfer, such as "from ?a to b", with a line break on both sides as for local
// variables.
void print_short_medium_list(Printer& out, KAV_SHORT_MEDIUM_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_SHORT_MEDIUM_LIST_TAG) return;
  KAV_SHORT_MEDIUM transfer = list->SHORT_MEDIUM_LIST.head;
  out.new_line();
  out.indent(kDefinitionLevel);
  out.text("from ");
  out.push(Kind::kComVariables, transfer->from);
  out.text(" to ");
  out.push(Kind::kComVariables, transfer->to);
  out.new_line();
  out.push(Kind::kShortMediumList, list->SHORT_MEDIUM_LIST.tail);
}

// ---------------------------------------------------------------------------
// Statements: `depth` is the indentation of the statement's first line

void print_statement(Printer& out, KAV_STATEMENT statement, ADT_NAT depth) {
  // No statement writes a line break after its last line: the caller adds it, because a semicolon,
  // a keyword or nothing may follow there.
  ostrel_frame frame(__func__);
  switch (statement->tag) {
    case KAV_BASIC_STATEMENT_TAG:
      out.push(Kind::kBasicStatement, statement->BASIC_STATEMENT.basic, depth);
      break;
    case KAV_SEQUENCE_STATEMENT_TAG:
      // A sequence is a basic statement followed by the remaining statement at the same depth.
      // Three statements give two breaks after ";" and none after the last. The remainder replaces
      // its own piece on the stack, so a long sequence does not make the stack grow.
      out.push(Kind::kBasicStatement, statement->SEQUENCE_STATEMENT.basic, depth);
      out.text(";");
      out.new_line();
      out.push(Kind::kStatement, statement->SEQUENCE_STATEMENT.statement, depth);
      break;
    case KAV_SIGNAL_STATEMENT_TAG:
      out.indent(depth);
      out.text("when ");
      out.push(Kind::kComVariables, statement->SIGNAL_STATEMENT.com_variables);
      out.number(statement->SIGNAL_STATEMENT.No);
      // The blank after the arrow is part of the output although the line ends there.
      out.text(" -> ");
      out.new_line();
      out.push(Kind::kStatement, statement->SIGNAL_STATEMENT.statement, depth + 1);
      break;
    default:
      unexpected_code_reached();
  }
}

// The two receiving forms carry the mark "?", the sending ones do not. A single variable stands
// bare, several stand in a group: "x", "?x", "<x, y>", "?<x, y>".
void print_com_variables(Printer& out, KAV_COM_VARIABLE_LIST variables) {
  ostrel_frame frame(__func__);
  switch (variables->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      out.push(Kind::kVariable, variables->SINGLE_SEND_COM_VARIABLE_LIST.com_variable);
      break;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      out.text(kOutput);
      out.push(Kind::kVariable, variables->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable);
      break;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      out.text(kGroupOpen);
      out.push(Kind::kVariableList, variables->SEND_COM_VARIABLE_LIST.com_variables);
      out.text(kGroupClose);
      break;
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG:
      out.text(kOutGroupOpen);
      out.push(Kind::kVariableList, variables->RECEIVE_COM_VARIABLE_LIST.com_variables);
      out.text(kGroupClose);
      break;
    default:
      unexpected_code_reached();
  }
}

// A condition line and the branch it guards: I(d) HEAD condition NL I(d) THEN
// NL, the branch one level deeper, NL.
void guarded_branch(Printer& out, ADT_NAT depth, const char* head, KAV_EXPRESSION condition,
                    const char* then, KAV_STATEMENT branch) {
  ostrel_frame frame(__func__);
  out.indent(depth);
  out.text(head);
  out.push(Kind::kBinaryExpression, condition);
  out.new_line();
  out.indent(depth);
  out.text(then);
  out.new_line();
  // The break pushed after the branch lets whatever follows, be it "elsif", "else" or "end if",
  // begin with its own indentation.
  out.push(Kind::kStatement, branch, depth + 1);
  out.new_line();
}

// A loop body and its end: I(d) "loop" NL, the body one level deeper, NL, I(d) "end loop".
void loop_body(Printer& out, ADT_NAT depth, KAV_STATEMENT body) {
  ostrel_frame frame(__func__);
  // The caller has to have ended the loop's header line, since "loop" starts a line of its own.
  // "end loop" is left without a break, like the end of any statement.
  out.indent(depth);
  out.text("loop");
  out.new_line();
  out.push(Kind::kStatement, body, depth + 1);
  out.new_line();
  out.indent(depth);
  out.text("end loop");
}

void print_basic_statement(Printer& out, KAV_BASIC_STATEMENT statement, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  switch (statement->tag) {
    // Each case writes its own indentation instead of the function doing so once, because "if"
    // leaves that to guarded_branch.
    case KAV_BASIC_NIL_STATEMENT_TAG:
      out.indent(depth);
      out.text("null");
      break;
    // Reads "x := e". The value is a whole expression, so no parentheses are added around it.
    case KAV_BASIC_ASSIGN_STATEMENT_TAG:
      out.indent(depth);
      out.push(Kind::kVariable, statement->BASIC_ASSIGN_STATEMENT.variable);
      out.text(kBecomes);
      out.push(Kind::kBinaryExpression, statement->BASIC_ASSIGN_STATEMENT.expression);
      break;
    // At depth 0 with a null branch and nothing else this gives the four lines "if c", "then", "
    // null" and "end if". Each optional part ends with its own line break, so "end if" starts a
    // fresh line whether or not they are there.
    case KAV_BASIC_IF_STATEMENT_TAG: {
      auto& fields = statement->BASIC_IF_STATEMENT;
      guarded_branch(out, depth, "if ", fields.expression, "then", fields.statement);
      out.push(Kind::kElsifList, fields.elsif_branches, depth);
      out.push(Kind::kElse, fields.else_branch, depth);
      out.indent(depth);
      out.text("end if");
      break;
    }
    // The condition ends its line, and the helper writes the rest in the same form as for the
    // "for" loop.
    case KAV_BASIC_WHILE_STATEMENT_TAG:
      out.indent(depth);
      out.text("while ");
      out.push(Kind::kBinaryExpression, statement->BASIC_WHILE_STATEMENT.expression);
      out.new_line();
      loop_body(out, depth, statement->BASIC_WHILE_STATEMENT.statement);
      break;
    // The header takes two lines: "for i := 0", then one level deeper "while c by i := i + 1". The
    // start and step statements stand in the middle of a line, so they are printed at level 0; the
    // loop's own depth would put blanks after "for" and "by".
    case KAV_BASIC_FOR_STATEMENT_TAG: {
      auto& fields = statement->BASIC_FOR_STATEMENT;
      out.indent(depth);
      out.text("for ");
      out.push(Kind::kStatement, fields.init_statement, kLeftMargin);
      out.new_line();
      out.indent(depth + 1);
      out.text("while ");
      out.push(Kind::kBinaryExpression, fields.expression);
      out.text(" by ");
      out.push(Kind::kStatement, fields.step_statement, kLeftMargin);
      out.new_line();
      loop_body(out, depth, fields.body_statement);
      break;
    }
    // No blanks around the dot: "r.f := e". The field is printed as a variable too, so it may show
    // a number of its own.
    case KAV_BASIC_FIELD_STATEMENT_TAG:
      out.indent(depth);
      out.push(Kind::kVariable, statement->BASIC_FIELD_STATEMENT.record_variable);
      out.text(".");
      out.push(Kind::kVariable, statement->BASIC_FIELD_STATEMENT.field);
      out.text(kBecomes);
      out.push(Kind::kBinaryExpression, statement->BASIC_FIELD_STATEMENT.expression);
      break;
    // A blank stands before the bracket, as in "a [i] := e", the same form that an array element
    // has inside an expression.
    case KAV_BASIC_ARRAY_STATEMENT_TAG:
      out.indent(depth);
      out.push(Kind::kVariable, statement->BASIC_ARRAY_STATEMENT.variable);
      out.text(" [");
      out.push(Kind::kBinaryExpression, statement->BASIC_ARRAY_STATEMENT.index);
      out.text("]");
      out.text(kBecomes);
      out.push(Kind::kBinaryExpression, statement->BASIC_ARRAY_STATEMENT.value);
      break;
    case KAV_BASIC_CASE_STATEMENT_TAG:
      out.indent(depth);
      out.text("case ");
      out.push(Kind::kExpressionList, statement->BASIC_CASE_STATEMENT.selectors);
      out.text(" is");
      out.new_line();
      // The first item stands two blanks right of the "| " that opens the others.
      out.text("  ");
      // At depth 0 the two blanks and three of indentation put the first pattern five columns in,
      // which is where "   | " puts the patterns of the later items.
      out.indent(depth + 1);
      // True because the lead of the first item has just been written here; the list printer
      // writes it for the others.
      out.push(Kind::kCaseItemList, statement->BASIC_CASE_STATEMENT.items, depth, true);
      out.indent(depth);
      out.text("end case");
      break;
    // At depth 0 two branches A and B give the lines "select", "   A", "[]", "   B" and "end
    // select". The list ends with a line break, so the last line needs only its indentation.
    case KAV_BASIC_SELECT_STATEMENT_TAG:
      out.indent(depth);
      out.text("select");
      out.new_line();
      out.push(Kind::kSelectItemList, statement->BASIC_SELECT_STATEMENT.select_items, depth);
      out.indent(depth);
      out.text("end select");
      break;
    // Reads "x := any T". The condition after "where" is optional, and the keyword goes with it
    // when the clause is null or empty.
    case KAV_BASIC_ANY_STATEMENT_TAG: {
      KAV_NONDETERMINISTIC_ASSIGN assignment = statement->BASIC_ANY_STATEMENT.assignment;
      out.indent(depth);
      out.push(Kind::kVariable, assignment->variable);
      out.text(" := any ");
      out.push(Kind::kType, assignment->type);
      KAV_OPT_CLAUSE clause = statement->BASIC_ANY_STATEMENT.clause;
      if (has_tag(clause, KAV_OPT_CLAUSE_TAG)) {
        out.text(" where ");
        out.push(Kind::kBinaryExpression, clause->OPT_CLAUSE.condition);
      }
      break;
    }
    case KAV_BASIC_CALL_STATEMENT_TAG:
      // The instance as written: expansion may have renamed the first field.
      out.indent(depth);
      out.push(Kind::kInstanceIdentifier, statement->BASIC_CALL_STATEMENT.reference);
      // Constant arguments may be absent, but the parentheses that follow are written even without
      // arguments, as for a system's instances.
      out.push(Kind::kConstArguments, statement->BASIC_CALL_STATEMENT.const_arguments);
      out.text(" (");
      out.push(Kind::kArgumentList, statement->BASIC_CALL_STATEMENT.arguments);
      out.text(")");
      break;
    // A single variable after the keyword, with no arguments or brackets.
    case KAV_ACT_SIGNAL_STATEMENT_TAG:
      out.indent(depth);
      out.text("enable ");
      out.push(Kind::kVariable, statement->ACT_SIGNAL_STATEMENT.variable);
      break;
    default:
      unexpected_code_reached();
  }
}

// Pushes one branch and then the rest of the list at the same depth. The text "then " has a blank
// at its end here, which the "then" of an "if" has not.
void print_elsif_list(Printer& out, KAV_ELSIF_STATEMENT_LIST list, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_ELSIF_STATEMENT_LIST_TAG) return;
  auto& fields = list->ELSIF_STATEMENT_LIST;
  guarded_branch(out, depth, "elsif ", fields.expression, "then ", fields.statement);
  out.push(Kind::kElsifList, fields.rest, depth);
}

// An absent branch writes nothing, not even a line break, so "end if" follows the branch before it
// directly. The blank after "else" is part of the text.
void print_else(Printer& out, KAV_ELSE_STATEMENT statement, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  if (statement->tag != KAV_ELSE_STATEMENT_TAG) return;
  out.indent(depth);
  out.text("else ");
  out.new_line();
  out.push(Kind::kStatement, statement->ELSE_STATEMENT.statement, depth + 1);
  out.new_line();
}

// Items after the first open with I(d + 1) "| "; each item's statement starts
// at the left margin.
void print_case_item_list(Printer& out, KAV_CASE_ITEM_LIST list, ADT_NAT depth, bool first) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_CASE_ITEM_LIST_TAG) return;
  KAV_CASE_ITEM item = list->CASE_ITEM_LIST.head;
  if (!first) {
    out.indent(depth + 1);
    out.text("| ");
  }
  out.push(Kind::kPatternList, item->patterns);
  out.text(" -> ");
  // The statement goes on behind the arrow, so its first line must have no blanks. Level 0 holds
  // for its other lines too: the second statement of a sequence starts in column 0.
  out.push(Kind::kStatement, item->statement, kLeftMargin);
  out.new_line();
  // False from the second item on, so that it writes its own indentation and bar.
  out.push(Kind::kCaseItemList, list->CASE_ITEM_LIST.tail, depth, false);
}

// Several patterns of one item, or one for each selector, are written alike: "0, 1".
void print_pattern_list(Printer& out, KAV_PATTERN_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_PATTERN_LIST_TAG) return;
  out.push(Kind::kPattern, list->PATTERN_LIST.head);
  KAV_PATTERN_LIST rest = list->PATTERN_LIST.tail;
  if (has_tag(rest, KAV_PATTERN_LIST_TAG)) out.text(kComma);
  out.push(Kind::kPatternList, rest);
}

// A pattern is a unary expression, so a negative value is possible, or "any".
void print_pattern(Printer& out, KAV_PATTERN pattern) {
  ostrel_frame frame(__func__);
  switch (pattern->tag) {
    case KAV_PATTERN_TAG:
      out.push(Kind::kUnaryExpression, pattern->PATTERN.value);
      break;
    case KAV_ANY_PATTERN_TAG:
      out.text("any");
      break;
    default:
      unexpected_code_reached();
  }
}

// Each branch one level deeper and ended by NL; I(d) "[]" NL between two.
void print_select_item_list(Printer& out, KAV_SELECT_ITEM_LIST list, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_SELECT_ITEM_LIST_TAG) return;
  // One level deeper than "select"; the "[]" between two branches goes back to the depth of the
  // keyword itself.
  out.push(Kind::kStatement, list->SELECT_ITEM_LIST.head, depth + 1);
  out.new_line();
  KAV_SELECT_ITEM_LIST rest = list->SELECT_ITEM_LIST.tail;
  if (has_tag(rest, KAV_SELECT_ITEM_LIST_TAG)) {
    out.indent(depth);
    out.text("[]");
    out.new_line();
  }
  out.push(Kind::kSelectItemList, rest, depth);
}

// ---------------------------------------------------------------------------
// Expressions, printed as the tree nests them

void print_expression_list(Printer& out, KAV_EXPRESSION_LIST list) {
  ostrel_frame frame(__func__);
  if (list->tag != KAV_EXPRESSION_LIST_TAG) return;
  out.push(Kind::kBinaryExpression, list->EXPRESSION_LIST.head);
  KAV_EXPRESSION_LIST rest = list->EXPRESSION_LIST.tail;
  if (has_tag(rest, KAV_EXPRESSION_LIST_TAG)) out.text(kComma);
  out.push(Kind::kExpressionList, rest);
}

// The left side is again a binary expression and the right a unary one, so a chain nests to the
// left: a + b + c is (a + b) and then c. Each level leaves an operator and a right side waiting on
// the stack of pieces. No parentheses are added, as those of the source are nodes of their own.
void print_binary_expression(Printer& out, KAV_BINARY_EXPRESSION expression) {
  ostrel_frame frame(__func__);
  switch (expression->tag) {
    // The innermost left end of a chain: a single operand without an operator.
    case KAV_NIL_BINARY_EXPRESSION_TAG:
      out.push(Kind::kUnaryExpression, expression->NIL_BINARY_EXPRESSION.right);
      break;
    case KAV_BINARY_EXPRESSION_TAG:
      out.push(Kind::kBinaryExpression, expression->BINARY_EXPRESSION.left);
      // The operator texts bring their own blanks, so none is pushed here: "a + b", but "a ^b",
      // since that sign has a blank only before it.
      out.push(Kind::kBinaryOperator, nullptr, expression->BINARY_EXPRESSION.operator_);
      out.push(Kind::kUnaryExpression, expression->BINARY_EXPRESSION.right);
      break;
    default:
      unexpected_code_reached();
  }
}

// Null and operands without an operator give false, so the caller may pass an operand without
// looking at it first.
bool is_negation(KAV_UNARY_EXPRESSION expression) {
  ostrel_frame frame(__func__);
  return has_tag(expression, KAV_UNARY_EXPRESSION_TAG) &&
         expression->UNARY_EXPRESSION.operator_ == KAV_UNARY_OPERATOR_MINES;
}

void print_unary_expression(Printer& out, KAV_UNARY_EXPRESSION expression) {
  ostrel_frame frame(__func__);
  switch (expression->tag) {
    case KAV_UNARY_BASIC_EXPRESSION_TAG:
      out.push(Kind::kBasicExpression, expression->UNARY_BASIC_EXPRESSION.basic);
      break;
    case KAV_UNARY_EXPRESSION_TAG: {
      KAV_UNARY_EXPRESSION operand = expression->UNARY_EXPRESSION.operand;
      // The operator comes before the operand. Word operators such as "not " end in a blank, the
      // signs do not, so "-x" stays together.
      out.push(Kind::kUnaryOperator, nullptr, expression->UNARY_EXPRESSION.operator_);
      // Both have to be minus signs: a negated negation prints "- -x", three in a row "- - -x",
      // while "-" before any other operand gets no blank. After a binary minus nothing is needed,
      // because its text already ends in one.
      if (is_negation(expression) && is_negation(operand)) out.text(kSignSeparator);
      out.push(Kind::kUnaryExpression, operand);
      break;
    }
    default:
      unexpected_code_reached();
  }
}

void print_basic_expression(Printer& out, KAV_BASIC_EXPRESSION expression) {
  ostrel_frame frame(__func__);
  switch (expression->tag) {
    // "a [i]", with the array's number between the name and the bracket when numbers are shown.
    case KAV_BASIC_EXPRESSION_ARRAY_TAG:
      out.identifier(expression->BASIC_EXPRESSION_ARRAY.identifier);
      out.number(expression->BASIC_EXPRESSION_ARRAY.No);
      out.text(" [");
      out.push(Kind::kBinaryExpression, expression->BASIC_EXPRESSION_ARRAY.expression);
      out.text("]");
      break;
    // The record is held as a name and a number, the field as a variable node, which is why they
    // are pushed differently although both print alike.
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
      out.identifier(expression->BASIC_EXPRESSION_FIELD.identifier);
      out.number(expression->BASIC_EXPRESSION_FIELD.No);
      out.text(".");
      out.push(Kind::kVariable, expression->BASIC_EXPRESSION_FIELD.field);
      break;
    case KAV_BASIC_EXPRESSION_TAG:
      out.identifier(expression->BASIC_EXPRESSION.identifier);
      out.number(expression->BASIC_EXPRESSION.No);
      break;
    // "f (x, y)"; the parentheses stay when there are no arguments, which tells a call from a
    // plain name.
    case KAV_BASIC_EXPRESSION_CALL_TAG:
      out.identifier(expression->BASIC_EXPRESSION_CALL.identifier);
      out.number(expression->BASIC_EXPRESSION_CALL.No);
      out.text(" (");
      out.push(Kind::kExpressionList, expression->BASIC_EXPRESSION_CALL.arguments);
      out.text(")");
      break;
    case KAV_BASIC_EXPRESSION_CONST_TAG:
      out.push(Kind::kLiteral, expression->BASIC_EXPRESSION_CONST.constant);
      break;
    // A literal with its type, such as "5 of T". The next case does the same for an enumeration
    // literal, which has a name and a number instead of a text.
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
      out.push(Kind::kLiteral, expression->BASIC_EXPRESSION_TYPED_CONST.typed_constant);
      out.text(" of ");
      out.push(Kind::kType, expression->BASIC_EXPRESSION_TYPED_CONST.type);
      break;
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG: {
      KAV_ENUM_IDENTIFIER literal = expression->BASIC_EXPRESSION_TYPED_CONST_ID.enum_literal;
      out.identifier(literal->name);
      out.number(literal->No);
      out.text(" of ");
      out.push(Kind::kType, expression->BASIC_EXPRESSION_TYPED_CONST_ID.type);
      break;
    }
    // Parentheses written in the source. They are the only ones in an expression, apart from those
    // around a call's arguments, so dropping this node would change how the printed text is read.
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      out.text("(");
      out.push(Kind::kBinaryExpression, expression->BASIC_EXPRESSION_EXPRESSION.expression);
      out.text(")");
      break;
    default:
      unexpected_code_reached();
  }
}

// ---------------------------------------------------------------------------
// The walk

void Printer::run(Kind kind, const void* node, ADT_NAT value, bool flag) {
  ostrel_frame frame(__func__);
  // Whatever lies below this size belongs to an outer print. Ending the loop here instead of at an
  // empty stack is what allows one print inside another.
  size_t floor = pending_pieces.size();
  push(kind, node, value, flag);
  while (pending_pieces.size() > floor) {
    // The piece is a copy, taken off before `step` pushes new ones, so those pushes cannot disturb
    // it.
    Piece piece = pending_pieces.pop();
    size_t first = pending_pieces.size();
    step(piece);
    // Only the pieces this step has pushed are turned over. For the list a, b they were pushed as
    // a, comma, rest; after the turn a is on top and printed completely before the comma. A step
    // that pushed nothing leaves nothing to turn.
    pending_pieces.reverse_from(first);
  }
}

// The pairs of kind and node type in this switch are the contract for each push: a new kind needs
// its case here with the struct its callers pass. By the time a piece gets here all text before it
// has been written, so the cases that write at once keep the order.
void Printer::step(const Piece& piece) {
  ostrel_frame frame(__func__);
  // The absent node prints nothing, like an empty list or an absent option.
  if (piece.node == nullptr && piece.kind >= Kind::kFirstNode) return;
  Printer& out = *this;
  // Another name for the value, used where it means the indentation of a statement.
  ADT_NAT depth = piece.value;
  switch (piece.kind) {
    case Kind::kText:
      KAV_WRITE_STRING(static_cast<const char*>(piece.node));
      break;
    case Kind::kNewLine:
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      break;
    case Kind::kIndent:
      KAV_COMPILE_KAV_PRINT_INDENT(piece.value);
      break;
    case Kind::kNumber:
      KAV_COMPILE_KAV_PRINT_NO(piece.value);
      break;
    case Kind::kIdentifier:
      // Tested here because the check for absent nodes above covers only the kinds from kFirstNode
      // on.
      if (piece.node != nullptr) KAV_COMPILE_KAV_PRINT_IDENTIFIER(as<KAV_IDENTIFIER_node>(piece));
      break;
    case Kind::kLiteral:
      if (piece.node != nullptr) {
        KAV_COMPILE_KAV_PRINT_LITERAL_CONSTANT(as<KAV_LITERAL_CONSTANT_node>(piece));
      }
      break;
    case Kind::kBinaryOperator:
      // The code was widened to a number to fit into the piece and is turned back into the
      // enumeration here; the unary case does the same with its own type.
      KAV_COMPILE_KAV_PRINT_BINARY_OPERATOR(static_cast<KAV_BINARY_OPERATOR>(piece.value));
      break;
    case Kind::kUnaryOperator:
      KAV_COMPILE_KAV_PRINT_UNARY_OPERATOR(static_cast<KAV_UNARY_OPERATOR>(piece.value));
      break;
    case Kind::kExternalPragma:
      // This and the import list are written by helpers in a single step, without pieces of their
      // own.
      KAV_COMPILE_KAV_PRINT_EXTERNAL_PRAGMA(as<KAV_EXTERNAL_PRAGMA_node>(piece));
      break;
    case Kind::kProgramList:
      KAV_COMPILE_KAV_PRINT_PROGRAM_LIST(as<KAV_PROGRAM_LIST_node>(piece));
      break;
    case Kind::kProgram:
      print_program(out, as<KAV_PROGRAM_node>(piece));
      break;
    case Kind::kDefinitionList:
      print_definition_list(out, as<KAV_DEFINITION_LIST_node>(piece));
      break;
    case Kind::kDefinition:
      print_definition(out, as<KAV_DEFINITION_node>(piece));
      break;
    case Kind::kSystem:
      print_system(out, as<KAV_SYSTEM_node>(piece));
      break;
    case Kind::kBlock:
      print_block(out, as<KAV_BLOCK_node>(piece));
      break;
    case Kind::kEnvironment:
      print_environment(out, as<KAV_ENVIRONMENT_node>(piece));
      break;
    case Kind::kMedium:
      print_medium(out, as<KAV_MEDIUM_node>(piece));
      break;
    case Kind::kTypeDefinition:
      print_type_definition(out, as<KAV_TYPE_DEFINITION_node>(piece));
      break;
    case Kind::kTypeExpression:
      print_type_expression(out, as<KAV_TYPE_EXPRESSION_node>(piece));
      break;
    case Kind::kEnumList:
      print_enum_list(out, as<KAV_ENUM_LIST_node>(piece));
      break;
    case Kind::kRecordList:
      print_record_list(out, as<KAV_RECORD_LIST_node>(piece));
      break;
    case Kind::kType:
      print_type(out, as<KAV_TYPE_node>(piece));
      break;
    case Kind::kVariable:
      print_variable(out, as<KAV_VARIABLE_node>(piece));
      break;
    case Kind::kVariableList:
      print_variable_list(out, as<KAV_VARIABLE_LIST_node>(piece));
      break;
    case Kind::kDeclaration:
      print_declaration(out, as<KAV_VARIABLE_DECLARATION_node>(piece));
      break;
    case Kind::kDeclarationList:
      print_declaration_list(out, as<KAV_VARIABLE_DECLARATION_LIST_node>(piece));
      break;
    case Kind::kDeclarationNonInit:
      print_declaration_non_init(out, as<KAV_VARIABLE_DECLARATION_NON_INIT_node>(piece));
      break;
    case Kind::kDeclarationListNonInit:
      print_declaration_list_non_init(out, as<KAV_VARIABLE_DECLARATION_LIST_NON_INIT_node>(piece));
      break;
    case Kind::kConstParameters:
      print_const_parameters(out, as<KAV_CONST_PARAMETERS_node>(piece));
      break;
    case Kind::kSystemParameters:
      print_system_parameters(out, as<KAV_SYSTEM_INOUT_PARAMETERS_node>(piece));
      break;
    case Kind::kSystemContents:
      print_system_contents(out, as<KAV_SYSTEM_CONTENTS_node>(piece));
      break;
    case Kind::kTemporaries:
      print_temporaries(out, as<KAV_SYSTEM_TEMP_VARIABLES_node>(piece));
      break;
    case Kind::kBlockInstanceList:
      print_block_instance_list(out, as<KAV_COM_BLOCK_INSTANCE_LIST_node>(piece));
      break;
    case Kind::kBlockInstance:
      print_block_instance(out, as<KAV_COM_BLOCK_INSTANCE_node>(piece));
      break;
    case Kind::kEnvSpec:
      print_environment_part(out, as<KAV_ENV_SPEC_node>(piece));
      break;
    case Kind::kEnvInstanceList:
      print_env_instance_list(out, as<KAV_ENV_INSTANCE_LIST_node>(piece));
      break;
    case Kind::kEnvInstance:
      print_env_instance(out, as<KAV_ENV_INSTANCE_node>(piece));
      break;
    case Kind::kMediumSpec:
      print_medium_part(out, as<KAV_MEDIUM_SPEC_node>(piece));
      break;
    case Kind::kMediumInstanceList:
      print_medium_instance_list(out, as<KAV_MEDIUM_INSTANCE_LIST_node>(piece));
      break;
    case Kind::kMediumInstance:
      print_medium_instance(out, as<KAV_MEDIUM_INSTANCE_node>(piece));
      break;
    case Kind::kSysArgumentList:
      print_sys_argument_list(out, as<KAV_SYS_ARGUMENT_LIST_node>(piece));
      break;
    case Kind::kBasicArgumentList:
      print_basic_argument_list(out, as<KAV_BASIC_ARGUMENT_LIST_node>(piece));
      break;
    case Kind::kBasicArgument:
      print_basic_argument(out, as<KAV_BASIC_ARGUMENT_node>(piece));
      // Reached both from single arguments and from the members of a group.
      break;
    case Kind::kConstArguments:
      print_const_arguments(out, as<KAV_CONST_ARGUMENTS_node>(piece));
      break;
    case Kind::kArgumentList:
      print_argument_list(out, as<KAV_ARGUMENT_LIST_node>(piece));
      break;
    case Kind::kArgument:
      print_argument(out, as<KAV_ARGUMENT_node>(piece));
      break;
    case Kind::kInstanceList:
      print_instance_list(out, as<KAV_INSTANCE_LIST_node>(piece));
      break;
    case Kind::kInstanceDeclarationList:
      // The flag decides between "alias" and a comma and therefore has to come from the piece, not
      // from a constant.
      print_instance_declaration_list(out, as<KAV_INSTANCE_DECLARATION_LIST_node>(piece),
                                      piece.flag);
      break;
    case Kind::kInstanceIdentifierList:
      print_instance_identifier_list(out, as<KAV_INSTANCE_IDENTIFIER_LIST_node>(piece));
      break;
    case Kind::kInstanceIdentifier:
      print_instance_identifier(out, as<KAV_INSTANCE_IDENTIFIER_node>(piece));
      break;
    case Kind::kBlockBody:
      print_block_body(out, as<KAV_BLOCK_BODY_node>(piece));
      break;
    case Kind::kContents:
      print_contents(out, as<KAV_BLOCK_MEDIUM_ENV_CONTENTS_node>(piece));
      break;
    case Kind::kLocalsList:
      print_locals_list(out, as<KAV_LOCAL_VARIABLES_LIST_node>(piece));
      break;
    case Kind::kMediumContents:
      print_medium_contents(out, as<KAV_MEDIUM_CONTENTS_node>(piece));
      break;
    case Kind::kShortMediumList:
      print_short_medium_list(out, as<KAV_SHORT_MEDIUM_LIST_node>(piece));
      break;
    case Kind::kBlockInoutParameters:
      print_block_inout_parameters(out, as<KAV_BLOCK_INOUT_PARAMETERS_node>(piece));
      break;
    case Kind::kBlockInoutList:
      print_block_inout_list(out, as<KAV_BLOCK_INOUT_PARAMETERS_LIST_node>(piece));
      break;
    case Kind::kBlockComParameters:
      print_block_com_parameters(out, as<KAV_BLOCK_COM_PARAMETERS_node>(piece));
      break;
    case Kind::kBlockComList:
      print_block_com_list(out, as<KAV_BLOCK_COM_PARAMETERS_LIST_node>(piece));
      break;
    case Kind::kComGroup:
      print_com_group(out, as<KAV_COM_PARAMETERS_node>(piece));
      break;
    case Kind::kMediumComParameters:
      print_medium_com_parameters(out, as<KAV_MEDIUM_COM_PARAMETERS_node>(piece));
      break;
    case Kind::kMediumComList:
      print_medium_com_list(out, as<KAV_MEDIUM_COM_PARAMETERS_LIST_node>(piece));
      break;
    case Kind::kEnvParameters:
      print_env_parameters(out, as<KAV_ENV_PARAMETERS_node>(piece));
      break;
    case Kind::kEnvParameterList:
      print_env_parameter_list(out, as<KAV_ENV_PARAMETERS_LIST_node>(piece));
      break;
    case Kind::kStatement:
      // The depth goes along with the statement kinds only; expressions and lists of names are
      // written within a line and need none.
      print_statement(out, as<KAV_STATEMENT_node>(piece), depth);
      break;
    case Kind::kBasicStatement:
      print_basic_statement(out, as<KAV_BASIC_STATEMENT_node>(piece), depth);
      break;
    case Kind::kElsifList:
      print_elsif_list(out, as<KAV_ELSIF_STATEMENT_LIST_node>(piece), depth);
      break;
    case Kind::kElse:
      print_else(out, as<KAV_ELSE_STATEMENT_node>(piece), depth);
      break;
    case Kind::kCaseItemList:
      // Needs both extras: the depth for the lead of the later items and the flag to leave it out
      // for the first.
      print_case_item_list(out, as<KAV_CASE_ITEM_LIST_node>(piece), depth, piece.flag);
      break;
    case Kind::kPatternList:
      print_pattern_list(out, as<KAV_PATTERN_LIST_node>(piece));
      break;
    case Kind::kPattern:
      print_pattern(out, as<KAV_PATTERN_node>(piece));
      break;
    case Kind::kSelectItemList:
      print_select_item_list(out, as<KAV_SELECT_ITEM_LIST_node>(piece), depth);
      break;
    case Kind::kComVariables:
      print_com_variables(out, as<KAV_COM_VARIABLE_LIST_node>(piece));
      break;
    case Kind::kExpressionList:
      print_expression_list(out, as<KAV_EXPRESSION_LIST_node>(piece));
      break;
    case Kind::kBinaryExpression:
      print_binary_expression(out, as<KAV_BINARY_EXPRESSION_node>(piece));
      break;
    case Kind::kUnaryExpression:
      print_unary_expression(out, as<KAV_UNARY_EXPRESSION_node>(piece));
      break;
    case Kind::kBasicExpression:
      print_basic_expression(out, as<KAV_BASIC_EXPRESSION_node>(piece));
      break;
  }
}

// Prints from one node down; `origin` is the public entry, named when memory
// runs out.
void print(const WalkOrigin& origin, Kind kind, const void* node, ADT_NAT value = 0,
           bool flag = false) {
  ostrel_frame frame(__func__);
  // The printer holds no more than the origin, so a temporary one will do; the pieces live in the
  // shared stack.
  Printer(origin).run(kind, node, value, flag);
}

}  // namespace

// The whole module, from its head to the line break after "end module". The origin is put together
// in each entry and not in `print`, because __func__ and __LINE__ stand for the place where they
// are written.
void KAV_COMPILE_KAV_PRINT_TREE_PROGRAM(KAV_PROGRAM program) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kProgram, program);
}

// Writes the type's name with no line break, ready to be quoted inside a message. A null type
// prints nothing, as for the other entries, since `step` passes over absent nodes.
void KAV_COMPILE_KAV_PRINT_TYPE(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kType, type);
}

// Names separated by commas, without type or brackets; an empty list prints nothing.
void KAV_COMPILE_KAV_PRINT_VARIABLE_LIST(KAV_VARIABLE_LIST list) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kVariableList, list);
}

// The bare members of a group: the signs "<" and ">" and the output mark are left to the caller.
void KAV_COMPILE_KAV_PRINT_BASIC_ARGUMENT_LIST(KAV_BASIC_ARGUMENT_LIST list) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kBasicArgumentList, list);
}

// One argument with its output mark, if it has one, but without the comma that would separate it
// from the next.
void KAV_COMPILE_KAV_PRINT_ARGUMENT(KAV_ARGUMENT argument) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kArgument, argument);
}

// Also handles whole nested expressions, since an operand may be an expression in parentheses.
void KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kUnaryExpression, expression);
}

// The patterns of one case item, without the arrow that follows them in a statement.
void KAV_COMPILE_KAV_PRINT_PATTERN_LIST(KAV_PATTERN_LIST list) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kPatternList, list);
}

// `depth` counts levels, not blanks, so 1 starts the first line three blanks in. The last line is
// left open for the caller to end.
void KAV_COMPILE_KAV_PRINT_STATEMENT(KAV_STATEMENT statement, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kStatement, statement, depth);
}

// Prints one statement without the ones that follow it in a sequence, and so without a semicolon.
void KAV_COMPILE_KAV_PRINT_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kBasicStatement, statement, depth);
}

// Only the "elsif" branches, each ended by a line break; neither the "if" before them nor "end if"
// is written.
void KAV_COMPILE_KAV_PRINT_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST list, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kElsifList, list, depth);
}

// The "else" line and its branch with a line break at the end, or nothing when there is no such
// branch.
void KAV_COMPILE_KAV_PRINT_ELSE_STATEMENT(KAV_ELSE_STATEMENT statement, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kElse, statement, depth);
}

// The branches with "[]" between them, but without the "select" and "end select" lines. The
// branches stand one level deeper than `depth`.
void KAV_COMPILE_KAV_PRINT_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST list, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kSelectItemList, list, depth);
}

// Starts with the flag set, so the first item has neither indentation nor a bar; a caller that
// wants it aligned has to write the blanks before. Later items are indented by depth + 1.
void KAV_COMPILE_KAV_PRINT_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST list, ADT_NAT depth) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kCaseItemList, list, depth, true);
}

// With `first` equal to 1 the output opens with a line break and "alias"; with any other value it
// goes on with a comma, as if a declaration had already been written.
void KAV_COMPILE_KAV_PRINT_INSTANCE_DECLARATION_LIST(KAV_INSTANCE_DECLARATION_LIST list,
                                                     ADT_BOOL first) {
  ostrel_frame frame(__func__);
  print({__func__, __FILE__, __LINE__}, Kind::kInstanceDeclarationList, list, 0, first == kTrue);
}

// Writes the number in the form of a comment, with a blank on both sides, so the output remains
// Vesk text. With the option on, a variable x with number 4 reads "x (* 4 *) "; with it off, just
// "x". This is the one place where the option is looked at, so callers can push numbers freely.
void KAV_COMPILE_KAV_PRINT_NO(ADT_NAT number) {
  ostrel_frame frame(__func__);
  if (KAV_COMPILE_KAV_GET_PRINT_ABSTRACT_TREE_PARAMETERS() != kTrue) return;
  KAV_WRITE_STRING(" (* ");
  KAV_WRITE_STRING(ADT_TO_STRING_NAT(number));
  KAV_WRITE_STRING(" *) ");
}
