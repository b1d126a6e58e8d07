// The smallest pieces of the Plom text: names, operators, types, expressions and
// patterns, arguments, constant, memory and variable lists with their
// declarations and initialisations, and the bodies of external blocks.
#include "plom/kav_plom_data.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "model/kav_pooled_vector.h"
#include "model/kav_types.h"
#include "plom/kav_plom_helpers.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"
#include "tree/work_stack.h"

namespace {

// Texts of the operators, by operator code, each kept padded with its length
// so that it is written as one piece of a fixed size.
struct operator_text {
  char padded[kav_output_stream::kWidePaddedRoom];
  size_t length;
};

constexpr operator_text padded_operator(std::string_view text) {
  operator_text made{};
  for (size_t at = 0; at < text.size(); ++at) made.padded[at] = text[at];
  made.length = text.size();
  return made;
}

template <size_t Count>
constexpr bool all_fit(const operator_text (&texts)[Count]) {
  for (const operator_text& text : texts) {
    if (text.length >= kav_output_stream::kWidePaddedRoom) return false;
  }
  return true;
}

constexpr operator_text kBinaryOperators[] = {
    padded_operator(" + "),   padded_operator(" - "),   padded_operator(" * "),
    padded_operator(" div "), padded_operator(" mod "), padded_operator(" ** "),
    padded_operator(" < "),   padded_operator(" > "),   padded_operator(" >= "),
    padded_operator(" <= "),  padded_operator(" == "),  padded_operator(" != "),
    padded_operator(" or "),  padded_operator(" and "), padded_operator(" implies "),
    padded_operator(" equ "), padded_operator(" xor "),
};
constexpr operator_text kUnaryOperators[] = {
    padded_operator("+"),         padded_operator("-"),          padded_operator("not "),
    padded_operator("abs "),      padded_operator("Conv_Nat8 "), padded_operator("Conv_Nat16 "),
    padded_operator("Conv_Nat "), padded_operator("Conv_Int8 "), padded_operator("Conv_Int16 "),
    padded_operator("Conv_Int "),
};
static_assert(all_fit(kBinaryOperators) && all_fit(kUnaryOperators));
constexpr operator_text kNoOperator = padded_operator("");
constexpr size_t kBinaryOperatorCount = sizeof(kBinaryOperators) / sizeof(kBinaryOperators[0]);
constexpr size_t kUnaryOperatorCount = sizeof(kUnaryOperators) / sizeof(kUnaryOperators[0]);
// Written where a unary minus follows another: "--" would open a Plom comment.
constexpr char kMinusSeparator[] = " ";

// Internal error numbers of the argument forms that no call keeps.
constexpr ADT_NAT kNilInArgument = 11;
constexpr ADT_NAT kNilOutArgument = 12;
constexpr ADT_NAT kAnyArgument = 13;

// Indentation levels inside processes.
constexpr ADT_NAT kDeclarationLevel = 1;
constexpr ADT_NAT kItemLevel = 2;

constexpr char kListSeparator[] = ", ";
constexpr char kTypeAnnotation[] = " of ";
constexpr char kOutputMark[] = "?";
constexpr char kNoPrefix[] = "";
// Pieces of the Plom text.
constexpr char kIndexOpen[] = " [";
constexpr char kOpenParen[] = " (";
constexpr char kConvertedIndexClose[] = ")]";
constexpr char kIndexClose[] = "]";
constexpr char kFieldDot[] = ".";
constexpr char kCloseParen[] = ")";
constexpr char kParenOpen[] = "(";
constexpr char kVar[] = "var ";
constexpr char kLineSeparator[] = ",";
constexpr char kIn[] = "in";
constexpr char kTyped[] = " : ";
constexpr char kAnyValue[] = " := any ";
constexpr char kAnyPattern[] = "any";
constexpr char kWhere[] = " where ";
constexpr char kAssign[] = " := ";
constexpr char kInParameter[] = "in ";
constexpr char kInOutParameter[] = "in out ";
constexpr char kMemoryArgument[] = "!?";
constexpr char kStatementEnd[] = ";";
constexpr char kImplementedBy[] = "!implementedby \"";
constexpr char kOutputNumber[] = "%i";
constexpr char kQuote[] = "\"";
constexpr char kExternal[] = "!external";
constexpr char kNull[] = "null";
constexpr char kConstantDeclarations[] = "Constant variables declaration";
constexpr char kMemoryDeclarations[] = "Permanent variables declaration";
constexpr char kConstantInitialisations[] = "Constant variables initialization";
constexpr char kMemoryInitialisations[] = "Permanent variables initialization";

// The plain names / reserved names values of the mode flag.
constexpr ADT_BOOL kPlainMode = 1;
constexpr ADT_BOOL kReservedMode = 0;

KAV_MEM_LIST global_constants = nullptr;

/// A global constant: it is declared as a function of reserved name.
bool is_global_constant(ADT_NAT number) {
  ostrel_frame frame(__func__);
  if (global_constants == nullptr) return false;
  ADT_BOOL found = 0;
  KAV_TYPE type = nullptr;
  KAV_COMPILE_KAV_FIND_TYPE_BY_NO(number, global_constants, found, type);
  return found == 1;
}

/// The Plom names of the predefined types by tag, with their lengths, read
/// from the configuration once per run: type names are among the texts
/// written most often.
/// The Plom names of the predefined types by tag, each kept padded so that it
/// is written as one piece of a fixed size.
struct predefined_plom_names {
  char padded[KAV_TYPE_TAG][kav_output_stream::kPaddedRoom];
  size_t length[KAV_TYPE_TAG];
  bool force_type[KAV_TYPE_TAG];  // GET_FORCE_TYPE of the type
};

const predefined_plom_names* made_plom_type_names() {
  return KAV_RUN_CACHED([] {
    static predefined_plom_names names;
    const KAV_TYPE predefined[] = {
        KAV_ADT_BASIC_TYPE_BOOL(),  KAV_ADT_BASIC_TYPE_NAT(),       KAV_ADT_BASIC_TYPE_NAT16(),
        KAV_ADT_BASIC_TYPE_NAT32(), KAV_ADT_BASIC_TYPE_INT(),       KAV_ADT_BASIC_TYPE_INT16(),
        KAV_ADT_BASIC_TYPE_INT32(), KAV_ADT_BASIC_TYPE_CHARACTER(), KAV_ADT_BASIC_TYPE_STRING(),
    };
    for (KAV_TYPE type : predefined) {
      const std::string_view name = KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(type);
      if (name.size() > kav_output_stream::kPaddedRoom) unexpected_code_reached();
      name.copy(names.padded[type->tag], name.size());
      names.length[type->tag] = name.size();
      names.force_type[type->tag] = KAV_COMPILE_KAV_GET_FORCE_TYPE(type) == 1;
    }
    return &names;
  });
}

// The table is read for every type and operand written, so the table of the
// run is kept here too, read without the cache's look-up; it is forgotten
// with the run caches.
const predefined_plom_names* plom_type_names_of_run = nullptr;
const bool plom_type_names_registered =
    KAV_REGISTER_RUN_CACHE([] { plom_type_names_of_run = nullptr; });

const predefined_plom_names& plom_type_names() {
  (void)plom_type_names_registered;
  if (plom_type_names_of_run == nullptr) [[unlikely]] {
    plom_type_names_of_run = made_plom_type_names();
  }
  return *plom_type_names_of_run;
}

/// The text of GENERATE_IDENTIFIER: the lexeme, plain when asked or when the
/// translator made the identifier (line 0), else in reserved form (the text of
/// PRINT_RESERVED_NAME, with the opening's length kept). The callers that
/// write names for every operand and variable share it without a frame of its
/// own.
void write_identifier(KAV_IDENTIFIER identifier, bool plain) {
  static const ADT_NAT made_line = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  if (plain || identifier->line == made_line) {
    KAV_WRITE_STRING(identifier->lexeme);
    return;
  }
  kav_naming::write_reserved_opening();
  KAV_WRITE_STRING(identifier->lexeme);
}

/// What GET_FORCE_TYPE answers, without a frame, for the operands that ask it:
/// a predefined type's answer from the table of the run, true for a named type.
bool force_type(KAV_TYPE type) {
  if (type->tag < KAV_TYPE_TAG) return plom_type_names().force_type[type->tag];
  if (type->tag == KAV_TYPE_TAG) return true;
  return KAV_COMPILE_KAV_GET_FORCE_TYPE(type) == 1;  // reports the unexpected tag
}

const operator_text& binary_operator_text(unsigned op) {
  if (op >= kBinaryOperatorCount) unexpected_code_reached();
  return kBinaryOperators[op];
}

/// The operator's text; the unary "+" is not written in patterns and bounds.
const operator_text& unary_operator_text(unsigned op, bool pattern) {
  if (op >= kUnaryOperatorCount) unexpected_code_reached();
  if (op == KAV_UNARY_OPERATOR_PLUS && pattern) return kNoOperator;
  return kUnaryOperators[op];
}

void write_operator(const operator_text& text) {
  kav_output_stream::write_padded(text.padded, text.length);
}

// ---------------------------------------------------------------------------
// The expression writer. Expressions nest without bound (operator chains,
// parentheses, call arguments, indexes), so the writer keeps the work still to
// do on a stack of steps instead of recursing: a step writes a text, or one part
// of an expression and pushes the parts that follow it (the last first).

// kOperated: a binary operator and then its right operand, written as a kUnary
// step; one step instead of two for each operator of a chain.
enum class Step : unsigned char { kText, kType, kBinary, kOperated, kUnary, kBasic, kList };

// A step is copied on every push and pop, so it is kept small: the prefix
// written before the names of variables is one for a whole expression and is
// held by the writer's loop instead (see write), and a text shares the room of
// the part.
struct Task {
  Step step;
  bool plain;  // names that denote no variable are written plain
  bool only_variables_reserved;
  KAV_PLOM_CONTEXT context;
  bool first;  // kList: nothing written yet
  union {
    void* node;        // the part to write
    const char* text;  // kText: the text
  };
  union {
    KAV_TYPE_LIST types;             // kList: the types of the expressions still to write
    const operator_text* operator_;  // kOperated: the operator's text
  };
};

/// A step on the part `node`, with nothing written yet.
Task part_task(Step step, void* node, bool plain, bool only_variables_reserved,
               KAV_PLOM_CONTEXT context) {
  Task task;
  task.step = step;
  task.plain = plain;
  task.only_variables_reserved = only_variables_reserved;
  task.context = context;
  task.first = true;
  task.node = node;
  task.types = nullptr;
  return task;
}

WorkStack<Task> tasks;

void push(const Task& task) {
  static constexpr WalkOrigin origin{"KAV_COMPILE_KAV_GENERATE_EXPRESSION", __FILE__, __LINE__};
  tasks.push(task, origin);
}

void push_text(const char* text) {
  Task task = part_task(Step::kText, nullptr, false, false, KAV_PLOM_CONTEXT_EXPRESSION);
  task.text = text;
  push(task);
}

/// A nested expression (an index, a call argument, a parenthesised operand):
/// written in reserved mode and as an expression, with the enclosing prefix so
/// that an instance's initial values keep naming the instance's variables.
Task nested(Step step, void* node, bool only_variables_reserved) {
  return part_task(step, node, false, only_variables_reserved, KAV_PLOM_CONTEXT_EXPRESSION);
}

/// The prefix written before the names of variables, in two pieces: a text
/// (null for none) and then, when `opening` is set, the reserved opening
/// "VESK_". The prefix of an instance's initial values is its path and the
/// opening, written so without joining them.
struct name_prefix {
  ADT_STRING text;
  bool opening;
};

/// A name of an indexed operand, a field access or a plain operand; written
/// for nearly every operand, so it has no frame of its own.
void write_name(KAV_IDENTIFIER identifier, ADT_NAT number, const Task& task,
                const name_prefix* prefix, bool plain_operand) {
  // The prefix goes before a variable's name (KAV_COMPILE_KAV_PRINT_PREFIX),
  // decided once for both uses below; an empty one (null here) writes nothing.
  const bool variable = kav_naming::is_local_var(number);
  const bool prefixed = variable && prefix != nullptr;
  if (prefixed) {
    if (prefix->text != nullptr) KAV_WRITE_STRING(prefix->text);
    if (prefix->opening) kav_naming::write_reserved_opening();
  }
  bool plain = prefixed || task.plain;
  if (plain_operand && task.only_variables_reserved && !variable && !is_global_constant(number)) {
    plain = true;
  }
  write_identifier(identifier, plain);
}

/// " of " and the type; a shim over GENERATE_TYPE without a frame of its own.
void write_annotation(KAV_TYPE type) {
  KAV_WRITE_STRING(kTypeAnnotation);
  kav_plom_data::write_type(type);
}

/// One step of an expression: for a kBinary step a left-nested chain, for a
/// kUnary step an operand with its unary operators (after its binary operator
/// for a kOperated step), for a kBasic step a basic
/// operand alone. A step of every operand: it runs in the frame of the entry
/// whose loop calls it.
void write_operand(const Task& task, const name_prefix* prefix) {
  void* node = task.node;
  if (task.step == Step::kOperated) write_operator(*task.operator_);
  if (task.step == Step::kBinary) {
    // The innermost operand first, then each operator with its right operand,
    // outwards. The operators and right operands are pushed in the reverse of
    // that order; the innermost operand, which would be popped at once, is
    // written right away, below.
    auto expression = static_cast<KAV_BINARY_EXPRESSION>(node);
    Task operand = task;
    operand.step = Step::kOperated;
    while (expression->tag == KAV_BINARY_EXPRESSION_TAG) {
      operand.node = expression->BINARY_EXPRESSION.right;
      operand.operator_ = &binary_operator_text(expression->BINARY_EXPRESSION.operator_);
      push(operand);
      expression = expression->BINARY_EXPRESSION.left;
    }
    node = expression->NIL_BINARY_EXPRESSION.right;
  }
  if (task.step != Step::kBasic) {
    bool pattern = task.context != KAV_PLOM_CONTEXT_EXPRESSION;
    bool after_minus = false;
    auto expression = static_cast<KAV_UNARY_EXPRESSION>(node);
    while (expression->tag == KAV_UNARY_EXPRESSION_TAG) {
      unsigned op = expression->UNARY_EXPRESSION.operator_;
      const operator_text& text = unary_operator_text(op, pattern);
      if (text.length != 0) {
        if (after_minus && op == KAV_UNARY_OPERATOR_MINES) KAV_WRITE_STRING(kMinusSeparator);
        write_operator(text);
        after_minus = op == KAV_UNARY_OPERATOR_MINES;
      }
      expression = expression->UNARY_EXPRESSION.operand;
    }
    node = expression->UNARY_BASIC_EXPRESSION.basic;
  }
  auto basic = static_cast<KAV_BASIC_EXPRESSION>(node);
  switch (basic->tag) {
    case KAV_BASIC_EXPRESSION_ARRAY_TAG: {
      auto& array = basic->BASIC_EXPRESSION_ARRAY;
      write_name(array.identifier, array.No, task, prefix, false);
      KAV_WRITE_STRING(kIndexOpen);
      if (array.flag == 1) {
        // The index converted to the Plom natural type.
        KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(KAV_ADT_BASIC_TYPE_NAT32()));
        KAV_WRITE_STRING(kOpenParen);
        push_text(kConvertedIndexClose);
      } else {
        push_text(kIndexClose);
      }
      push(nested(Step::kBinary, array.expression, task.only_variables_reserved));
      return;
    }
    case KAV_BASIC_EXPRESSION_FIELD_TAG: {
      auto& field = basic->BASIC_EXPRESSION_FIELD;
      write_name(field.identifier, field.No, task, prefix, false);
      KAV_WRITE_STRING(kFieldDot);
      kav_plom_data::write_variable(field.field, kPlainMode);
      return;
    }
    case KAV_BASIC_EXPRESSION_TAG: {
      auto& name = basic->BASIC_EXPRESSION;
      if (name.type->tag != KAV_BASIC_TYPE_BOOL_TAG && force_type(name.type)) {
        KAV_COMPILE_KAV_GENERATE_IDENTIFIER(name.identifier, kPlainMode);
        write_annotation(name.type);
        return;
      }
      write_name(name.identifier, name.No, task, prefix, true);
      return;
    }
    case KAV_BASIC_EXPRESSION_CALL_TAG: {
      auto& call = basic->BASIC_EXPRESSION_CALL;
      ADT_STRING lexeme = call.identifier->lexeme;
      if (call.conversion == 1) {
        KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(KAV_COMPILE_KAV_GET_CONVERSION_PREFIX(), lexeme);
      } else {
        KAV_WRITE_STRING(lexeme);
      }
      KAV_WRITE_STRING(kOpenParen);
      push_text(kCloseParen);
      Task arguments = nested(Step::kList, call.arguments, call.function_call == 1);
      arguments.types = KAV_ADT_NIL_TYPE_LIST();
      push(arguments);
      return;
    }
    case KAV_BASIC_EXPRESSION_CONST_TAG: {
      auto& constant = basic->BASIC_EXPRESSION_CONST;
      kav_naming::write_literal_constant(constant.constant);
      if (task.context != KAV_PLOM_CONTEXT_TYPE_BOUND && force_type(constant.type)) {
        write_annotation(constant.type);
      }
      return;
    }
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG: {
      auto& constant = basic->BASIC_EXPRESSION_TYPED_CONST;
      kav_naming::write_literal_constant(constant.typed_constant);
      write_annotation(constant.type);
      return;
    }
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG: {
      auto& literal = basic->BASIC_EXPRESSION_TYPED_CONST_ID;
      KAV_COMPILE_KAV_GENERATE_ENUM_IDENTIFIER(literal.enum_literal);
      write_annotation(literal.type);
      return;
    }
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      KAV_WRITE_STRING(kParenOpen);
      push_text(kCloseParen);
      push(nested(Step::kBinary, basic->BASIC_EXPRESSION_EXPRESSION.expression,
                  task.only_variables_reserved));
      return;
    default:
      unexpected_code_reached();
  }
}

/// One element of an expression list, and the rest after it (in the frame of
/// the entry whose loop calls it).
void write_list(const Task& task) {
  auto list = static_cast<KAV_EXPRESSION_LIST>(task.node);
  if (!KAV_LIST_IS_CONS(list)) return;
  if (!task.first) KAV_WRITE_STRING(kListSeparator);
  bool typed = KAV_LIST_IS_CONS(task.types);
  Task rest = task;
  rest.node = list->EXPRESSION_LIST.tail;
  rest.types = typed ? task.types->TYPE_LIST.tail : task.types;
  rest.first = false;
  push(rest);
  if (typed) {
    KAV_WRITE_STRING(kParenOpen);
    push(part_task(Step::kType, task.types->TYPE_LIST.head, false, false,
                   KAV_PLOM_CONTEXT_EXPRESSION));
    push_text(kTypeAnnotation);
    push_text(kCloseParen);
  }
  Task element = task;
  element.step = Step::kBinary;
  element.node = list->EXPRESSION_LIST.head;
  push(element);
}

/// Writes `root` and everything it pushes. The stack may already hold the work
/// of an enclosing writer; only what lies above it is done here. Each public
/// entry below is this loop on a root step, so the loop runs in the entry's
/// frame and has none of its own. `prefix` (null for none) goes before the
/// names of variables in the whole expression.
void write_prefixed(const Task& root, const name_prefix* prefix) {
  size_t base = tasks.size();
  push(root);
  while (tasks.size() > base) {
    Task task = tasks.pop();
    switch (task.step) {
      case Step::kText:
        KAV_WRITE_STRING(task.text);
        break;
      case Step::kType:
        kav_plom_data::write_type(static_cast<KAV_TYPE>(task.node));
        break;
      case Step::kBinary:
      case Step::kOperated:
      case Step::kUnary:
      case Step::kBasic:
        write_operand(task, prefix);
        break;
      case Step::kList:
        write_list(task);
        break;
    }
  }
}

/// write_prefixed with the prefix `prefix`, which goes before the names of
/// variables in the whole expression (nothing for an empty one).
void write(const Task& root, ADT_STRING prefix) {
  if (prefix == nullptr || ADT_EMPTY_STRING(prefix) == 1) {
    write_prefixed(root, nullptr);
    return;
  }
  const name_prefix pieces{prefix, false};
  write_prefixed(root, &pieces);
}

Task root_task(Step step, void* node, ADT_BOOL mode, ADT_BOOL only_variables_reserved,
               KAV_PLOM_CONTEXT context) {
  return part_task(step, node, mode == 1, only_variables_reserved == 1, context);
}

// ---------------------------------------------------------------------------
// Lists of constants, memories and variables.

template <class List, class Visit>
void for_each_memory(List list, Visit visit) {
  for (; KAV_LIST_IS_CONS(list); list = list->MEM_LIST.tail) visit(list->MEM_LIST.head);
}

template <class Visit>
void for_each_constant(KAV_CST_LIST list, Visit visit) {
  for (; KAV_LIST_IS_CONS(list); list = list->CST_LIST.tail) visit(list->CST_LIST.head);
}

template <class Visit>
void for_each_variable(KAV_VAR_LIST list, Visit visit) {
  for (; KAV_LIST_IS_CONS(list); list = list->VAR_LIST.tail) visit(list->VAR_LIST.head);
}

bool has_value(KAV_TYPE_VAR variable) {
  return variable->Init->tag == KAV_OPT_INITIALIZATION_TAG;
}

/// Writes ", " unless `first` is set, which it clears.
void write_separator(ADT_BOOL& first) {
  ostrel_frame frame(__func__);
  if (first == 1) {
    first = 0;
  } else {
    KAV_WRITE_STRING(kListSeparator);
  }
}

/// PRINT_VAR_INITIALIZATION of an instance's constant or memory with the
/// prefix of the variables of its instance path `path`: the path followed by
/// "VESK_" ("VESK_" alone for the empty path). A copied entry's path already
/// ends with "_" (instance names joined to the empty path, as its copied name
/// is), so nothing goes between them: "oo_ii_" gives "oo_ii_VESK_". The prefix
/// is never empty, so the variable's name is written plain; it is written in
/// its two pieces instead of being joined first.
void write_instance_initialization(KAV_TYPE_VAR variable, ADT_STRING path) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(variable->Variable);
  KAV_OPT_INITIALIZATION initialization = variable->Init;
  if (initialization->tag == KAV_OPT_INITIALIZATION_TAG) {
    KAV_WRITE_STRING(kAssign);
    const name_prefix prefix{ADT_EMPTY_STRING(path) == 1 ? nullptr : path, true};
    write_prefixed(root_task(Step::kBinary, initialization->OPT_INITIALIZATION.expression,
                             kReservedMode, 0, KAV_PLOM_CONTEXT_EXPRESSION),
                   &prefix);
  }
  KAV_WRITE_STRING(kStatementEnd);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

/// The declarations of the items that `for_each_item` visits and `declared`
/// selects: the comment and "var " before the first, "," before the others,
/// one per line at level 2; then the line "in" when the list is not empty.
template <class ForEachItem, class Declared>
void write_declarations(ForEachItem for_each_item, ADT_BOOL first, const char* comment,
                        Declared declared) {
  ostrel_frame frame(__func__);
  bool opening = first == 1;
  bool any = false;
  for_each_item([&](auto item) {
    any = true;
    KAV_TYPE_VAR variable = declared(item);
    if (variable == nullptr) return;
    if (opening) {
      KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kDeclarationLevel, comment);
      KAV_COMPILE_KAV_PRINT_INDENT(kDeclarationLevel);
      KAV_WRITE_STRING(kVar);
      opening = false;
    } else {
      KAV_WRITE_STRING(kLineSeparator);
    }
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
    KAV_COMPILE_KAV_PRINT_INDENT(kItemLevel);
    KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(variable, kPlainMode);
  });
  if (!any) return;
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  KAV_COMPILE_KAV_PRINT_INDENT(kDeclarationLevel);
  KAV_WRITE_STRING(kIn);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

}  // namespace

void KAV_COMPILE_KAV_SET_PLOM_GLOBAL_CONSTANTS(KAV_MEM_LIST constants) {
  ostrel_frame frame(__func__);
  global_constants = constants;
}

void KAV_COMPILE_KAV_GENERATE_IDENTIFIER(KAV_IDENTIFIER identifier, ADT_BOOL plain) {
  ostrel_frame frame(__func__);
  write_identifier(identifier, plain == 1);
}

void KAV_COMPILE_KAV_GENERATE_ENUM_IDENTIFIER(KAV_ENUM_IDENTIFIER literal) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(literal->name->lexeme);
}

void KAV_COMPILE_KAV_GENERATE_ENUM_LIST(KAV_ENUM_LIST literals) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  for (; KAV_LIST_IS_CONS(literals); literals = literals->ENUM_LIST.tail) {
    write_separator(first);
    KAV_COMPILE_KAV_GENERATE_ENUM_IDENTIFIER(literals->ENUM_LIST.head);
  }
}

void KAV_COMPILE_KAV_GENERATE_INSTANCE_IDENTIFIER(KAV_INSTANCE_IDENTIFIER instance,
                                                  ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_NAME_WITH_PREFIX(prefix, instance->name->lexeme);
}

void KAV_COMPILE_KAV_GENERATE_VARIABLE(KAV_VARIABLE variable, ADT_BOOL mode) {
  ostrel_frame frame(__func__);
  write_identifier(variable->identifier, mode == 1);
}

void kav_plom_data::write_variable(KAV_VARIABLE variable, ADT_BOOL mode) {
  write_identifier(variable->identifier, mode == 1);
}

void KAV_COMPILE_KAV_GENERATE_RECORD_VARIABLE(KAV_RECORD_VARIABLE field) {
  ostrel_frame frame(__func__);
  kav_plom_data::write_variable(field->field, kPlainMode);
  KAV_WRITE_STRING(kTyped);
  kav_plom_data::write_type(field->type);
}

void KAV_COMPILE_KAV_GENERATE_RECORD_LIST(KAV_RECORD_LIST fields) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  for (; KAV_LIST_IS_CONS(fields); fields = fields->RECORD_LIST.tail) {
    write_separator(first);
    KAV_COMPILE_KAV_GENERATE_RECORD_VARIABLE(fields->RECORD_LIST.head);
  }
}

void KAV_COMPILE_KAV_GENERATE_NONDETERMINISTIC_ASSIGN(KAV_NONDETERMINISTIC_ASSIGN assignment) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_GENERATE_VARIABLE(assignment->variable, kReservedMode);
  KAV_WRITE_STRING(kAnyValue);
  KAV_COMPILE_KAV_GENERATE_TYPE(assignment->type);
}

void KAV_COMPILE_KAV_GENERATE_TYPE(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  kav_plom_data::write_type(type);
}

void kav_plom_data::write_type(KAV_TYPE type) {
  // A predefined type (every tag below the named type's) by its name of the
  // run; a named type by its lexeme (GET_PLOM_TYPE_NAME's answer for both).
  if (type->tag < KAV_TYPE_TAG) {
    const predefined_plom_names& names = plom_type_names();
    kav_output_stream::write_padded(names.padded[type->tag], names.length[type->tag]);
    return;
  }
  if (type->tag == KAV_TYPE_TAG) {
    KAV_WRITE_STRING(type->TYPE.name->lexeme);
    return;
  }
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(type));  // reports the unexpected tag
}

void KAV_COMPILE_KAV_GENERATE_BINARY_OPERATOR(KAV_BINARY_OPERATOR op) {
  ostrel_frame frame(__func__);
  write_operator(binary_operator_text(op));
}

void KAV_COMPILE_KAV_GENERATE_UNARY_OPERATOR(KAV_UNARY_OPERATOR op, ADT_BOOL pattern) {
  ostrel_frame frame(__func__);
  write_operator(unary_operator_text(op, pattern == 1));
}

void KAV_COMPILE_KAV_GENERATE_EXPRESSION(KAV_EXPRESSION expression, ADT_STRING prefix,
                                         ADT_BOOL mode, ADT_BOOL only_variables_reserved) {
  ostrel_frame frame(__func__);
  kav_plom_data::write_expression(expression, prefix, mode, only_variables_reserved);
}

void kav_plom_data::write_expression(KAV_EXPRESSION expression, ADT_STRING prefix, ADT_BOOL mode,
                                     ADT_BOOL only_variables_reserved) {
  write(root_task(Step::kBinary, expression, mode, only_variables_reserved,
                  KAV_PLOM_CONTEXT_EXPRESSION),
        prefix);
}

void KAV_COMPILE_KAV_GENERATE_BINARY_EXPRESSION(KAV_BINARY_EXPRESSION expression, ADT_STRING prefix,
                                                ADT_BOOL mode, ADT_BOOL only_variables_reserved) {
  ostrel_frame frame(__func__);
  write(root_task(Step::kBinary, expression, mode, only_variables_reserved,
                  KAV_PLOM_CONTEXT_EXPRESSION),
        prefix);
}

void KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, ADT_STRING prefix,
                                               ADT_BOOL mode, ADT_BOOL only_variables_reserved,
                                               KAV_PLOM_CONTEXT context) {
  ostrel_frame frame(__func__);
  write(root_task(Step::kUnary, expression, mode, only_variables_reserved, context), prefix);
}

void KAV_COMPILE_KAV_GENERATE_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION expression, ADT_STRING prefix,
                                               ADT_BOOL mode, ADT_BOOL only_variables_reserved,
                                               KAV_PLOM_CONTEXT context) {
  ostrel_frame frame(__func__);
  write(root_task(Step::kBasic, expression, mode, only_variables_reserved, context), prefix);
}

void KAV_COMPILE_KAV_GENERATE_EXPRESSION_LIST(KAV_EXPRESSION_LIST expressions, KAV_TYPE_LIST types,
                                              ADT_BOOL only_variables_reserved, ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  Task list = root_task(Step::kList, expressions, kReservedMode, only_variables_reserved,
                        KAV_PLOM_CONTEXT_EXPRESSION);
  list.types = types;
  write(list, prefix);
}

void KAV_COMPILE_KAV_GENERATE_PATTERN(KAV_PATTERN pattern) {
  ostrel_frame frame(__func__);
  switch (pattern->tag) {
    case KAV_ANY_PATTERN_TAG:
      KAV_WRITE_STRING(kAnyPattern);
      return;
    case KAV_PATTERN_TAG:
      KAV_COMPILE_KAV_GENERATE_UNARY_EXPRESSION(pattern->PATTERN.value, kNoPrefix, kReservedMode, 0,
                                                KAV_PLOM_CONTEXT_PATTERN);
      return;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_GENERATE_PATTERN_LIST(KAV_PATTERN_LIST patterns) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  for (; KAV_LIST_IS_CONS(patterns); patterns = patterns->PATTERN_LIST.tail) {
    write_separator(first);
    KAV_COMPILE_KAV_GENERATE_PATTERN(patterns->PATTERN_LIST.head);
  }
}

void KAV_COMPILE_KAV_GENERATE_OPT_CLAUSE(KAV_OPT_CLAUSE clause) {
  ostrel_frame frame(__func__);
  if (clause->tag != KAV_OPT_CLAUSE_TAG) return;
  KAV_WRITE_STRING(kWhere);
  KAV_COMPILE_KAV_GENERATE_EXPRESSION(clause->OPT_CLAUSE.condition, kNoPrefix, kReservedMode, 0);
}

void KAV_COMPILE_KAV_GENERATE_OPT_INITIALIZATION(KAV_OPT_INITIALIZATION initialization,
                                                 ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  if (initialization->tag != KAV_OPT_INITIALIZATION_TAG) return;
  KAV_WRITE_STRING(kAssign);
  KAV_COMPILE_KAV_GENERATE_EXPRESSION(initialization->OPT_INITIALIZATION.expression, prefix,
                                      kReservedMode, 0);
}

void KAV_COMPILE_KAV_GENERATE_ARGUMENT(KAV_ARGUMENT argument, ADT_BOOL mode, ADT_BOOL question) {
  ostrel_frame frame(__func__);
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG:
      KAV_COMPILE_KAV_GENERATE_EXPRESSION(argument->IN_ARGUMENT.expression, kNoPrefix, mode, 0);
      return;
    case KAV_OUT_ARGUMENT_TAG:
      if (question == 1) KAV_WRITE_STRING(kOutputMark);
      KAV_COMPILE_KAV_GENERATE_VARIABLE(argument->OUT_ARGUMENT.variable, mode);
      return;
    case KAV_NIL_IN_ARGUMENT_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kNilInArgument);
      return;
    case KAV_NIL_OUT_ARGUMENT_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kNilOutArgument);
      return;
    case KAV_ANY_ARGUMENT_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kAnyArgument);
      return;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_PRINT_CST_LIST(ADT_BOOL typed, ADT_BOOL open, ADT_BOOL all, ADT_BOOL& first,
                                    KAV_CST_LIST constants) {
  ostrel_frame frame(__func__);
  bool parenthesised = open == 1 && all != 1;
  bool written = false;
  for_each_constant(constants, [&](KAV_TYPE_CST constant) {
    if (constant->Unused == 1) return;
    if (all != 1 && constant->Is_In_Sys != open) return;
    if (!written && parenthesised) KAV_WRITE_STRING(kOpenParen);
    written = true;
    write_separator(first);
    if (typed == 1) KAV_WRITE_STRING(kInParameter);
    KAV_WRITE_STRING(constant->Constante->Variable);
    if (typed == 1) {
      KAV_WRITE_STRING(kTyped);
      KAV_COMPILE_KAV_GENERATE_TYPE(constant->Constante->Type);
    }
  });
  if (written && parenthesised) KAV_WRITE_STRING(kCloseParen);
}

void KAV_COMPILE_KAV_PRINT_MEM_LIST(ADT_BOOL typed, ADT_BOOL open, ADT_BOOL all, ADT_BOOL& first,
                                    KAV_MEM_LIST memories) {
  ostrel_frame frame(__func__);
  if (open == 1 && all != 1) return;
  for_each_memory(memories, [&](KAV_TYPE_MEM memory) {
    write_separator(first);
    if (typed == 1) {
      KAV_WRITE_STRING(kInOutParameter);
      KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(memory->Memoire, kPlainMode);
    } else {
      KAV_WRITE_STRING(kMemoryArgument);
      KAV_WRITE_STRING(memory->Memoire->Variable);
    }
  });
}

void KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(KAV_TYPE_VAR variable, ADT_BOOL plain) {
  ostrel_frame frame(__func__);
  if (plain == 1) {
    KAV_WRITE_STRING(variable->Variable);
  } else {
    kav_naming::write_reserved_name(variable->Variable);
  }
  KAV_WRITE_STRING(kTyped);
  kav_plom_data::write_type(variable->Type);
}

void KAV_COMPILE_KAV_PRINT_CST_LIST_DECLARATION(KAV_CST_LIST constants, ADT_BOOL first) {
  ostrel_frame frame(__func__);
  write_declarations([&](auto visit) { for_each_constant(constants, visit); }, first,
                     kConstantDeclarations,
                     [](KAV_TYPE_CST constant) -> KAV_TYPE_VAR {
                       return constant->Is_In_Sys == 1 ? nullptr : constant->Constante;
                     });
}

void KAV_COMPILE_KAV_PRINT_MEM_LIST_DECLARATION(KAV_MEM_LIST memories, ADT_BOOL first) {
  ostrel_frame frame(__func__);
  write_declarations([&](auto visit) { for_each_memory(memories, visit); }, first,
                     kMemoryDeclarations, [](KAV_TYPE_MEM memory) { return memory->Memoire; });
}

void KAV_COMPILE_KAV_PRINT_VAR_LIST_DECLARATION(KAV_VAR_LIST variables, ADT_BOOL plain) {
  ostrel_frame frame(__func__);
  bool first = true;
  for_each_variable(variables, [&](KAV_TYPE_VAR variable) {
    if (!first) {
      KAV_WRITE_STRING(kLineSeparator);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
    }
    first = false;
    KAV_COMPILE_KAV_PRINT_INDENT(kItemLevel);
    KAV_COMPILE_KAV_PRINT_VAR_DECLARATION(variable, plain);
  });
}

void KAV_COMPILE_KAV_PRINT_VAR_INITIALIZATION(KAV_TYPE_VAR variable, ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  if (prefix[0] != '\0') {
    KAV_WRITE_STRING(variable->Variable);
  } else {
    kav_naming::write_reserved_name(variable->Variable);
  }
  KAV_COMPILE_KAV_GENERATE_OPT_INITIALIZATION(variable->Init, prefix);
  KAV_WRITE_STRING(kStatementEnd);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

void KAV_COMPILE_KAV_PRINT_CST_LIST_INITIALIZATION(KAV_CST_LIST constants, ADT_BOOL first) {
  ostrel_frame frame(__func__);
  auto initialised = [](KAV_TYPE_CST constant) {
    return constant->Is_In_Sys != 1 && has_value(constant->Constante);
  };
  // The list read once into a borrowed vector (written from its end), noting
  // whether some value is given by a system.
  kav_pooled_vector<KAV_TYPE_CST> items;
  bool system_values = false;
  for_each_constant(constants, [&](KAV_TYPE_CST constant) {
    items->push_back(constant);
    if (constant->Init_Sys == 1 && initialised(constant)) system_values = true;
  });
  if (first == 1 && !items->empty() && initialised(items->front())) {
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kItemLevel, kConstantInitialisations);
  }
  // Written from the last constant to the first. A value given by a system
  // that names one of the system's constants, which the list holds from this
  // constant on, names the system's own copy ("VESK_" alone as prefix).
  // The names are kept only when some value is given by a system, each
  // without its reserved opening, so that a name of the value is looked up as
  // it stands instead of being made into its reserved form first.
  constexpr std::string_view opening(kav_naming::kReservedOpening.data(),
                                     kav_naming::kReservedOpening.size() - 1);
  std::unordered_set<std::string_view> names_from_here;
  for (size_t i = items->size(); i-- > 0;) {
    KAV_TYPE_CST constant = (*items)[i];
    if (system_values) {
      const std::string_view name(constant->Constante->Variable);
      if (name.starts_with(opening)) names_from_here.insert(name.substr(opening.size()));
    }
    if (!initialised(constant)) continue;
    // The path of the instance, or none when the value names the system's copy.
    ADT_STRING path = constant->Extra_Name;
    if (constant->Init_Sys == 1) {
      KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
      ADT_BOOL plain = 0;
      KAV_COMPILE_KAV_BUILD_EXPRESSION(constant->Constante->Init->OPT_INITIALIZATION.expression,
                                       names, plain);
      for (; KAV_LIST_IS_CONS(names); names = names->STRING_LIST.tail) {
        if (names_from_here.count(std::string_view(names->STRING_LIST.head))) {
          path = kNoPrefix;
          break;
        }
      }
    }
    KAV_COMPILE_KAV_PRINT_INDENT(kItemLevel);
    write_instance_initialization(constant->Constante, path);
  }
}

void KAV_COMPILE_KAV_PRINT_MEM_LIST_INITIALIZATION(KAV_MEM_LIST memories, ADT_BOOL first) {
  ostrel_frame frame(__func__);
  if (first == 1 && KAV_LIST_IS_CONS(memories) && has_value(memories->MEM_LIST.head->Memoire)) {
    KAV_COMPILE_KAV_PRINT_LINE_COMMENT(kItemLevel, kMemoryInitialisations);
  }
  for_each_memory(memories, [](KAV_TYPE_MEM memory) {
    if (!has_value(memory->Memoire)) return;
    KAV_COMPILE_KAV_PRINT_INDENT(kItemLevel);
    write_instance_initialization(memory->Memoire, memory->Extra_Name);
  });
}

void KAV_COMPILE_KAV_PRINT_VAR_LIST_INITIALIZATION(KAV_VAR_LIST variables, ADT_BOOL any) {
  ostrel_frame frame(__func__);
  for_each_variable(variables, [any](KAV_TYPE_VAR variable) {
    if (any == 1) {
      KAV_COMPILE_KAV_PRINT_INDENT(kItemLevel);
      KAV_WRITE_STRING(variable->Variable);
      KAV_WRITE_STRING(kAnyValue);
      KAV_COMPILE_KAV_GENERATE_TYPE(variable->Type);
      KAV_WRITE_STRING(kStatementEnd);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
    } else if (has_value(variable)) {
      KAV_COMPILE_KAV_PRINT_INDENT(kItemLevel);
      KAV_COMPILE_KAV_PRINT_VAR_INITIALIZATION(variable, kNoPrefix);
    }
  });
}

void KAV_COMPILE_KAV_GENERATE_IMPORTED_PROGRAMS(ADT_STRING imported) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kOpenParen);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_TYPE_LIB());
  KAV_WRITE_STRING(imported);
  KAV_WRITE_STRING(kCloseParen);
}

void KAV_COMPILE_KAV_PRINT_PARAM_LIST(KAV_PARAM_LIST parameters) {
  ostrel_frame frame(__func__);
  ADT_BOOL first = 1;
  for (; KAV_LIST_IS_CONS(parameters); parameters = parameters->PARAM_LIST.tail) {
    KAV_TYPE_PARAM parameter = parameters->PARAM_LIST.head;
    ADT_STRING mark = kNoPrefix;
    switch (parameter->IO_Type) {
      case KAV_CHANNEL_KIND_OUTPUT:
      case KAV_CHANNEL_KIND_COM_OUTPUT:
        mark = kOutputMark;
        break;
      case KAV_CHANNEL_KIND_CONST:
      case KAV_CHANNEL_KIND_INPUT:
      case KAV_CHANNEL_KIND_COM_INPUT:
      case KAV_CHANNEL_KIND_ACTIVATION:
        break;
      default:
        unexpected_code_reached();
    }
    write_separator(first);
    KAV_COMPILE_KAV_PRINT_VAR_LIST(mark, parameter->Variables);
  }
}

void KAV_COMPILE_KAV_GENERATE_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma) {
  ostrel_frame frame(__func__);
  switch (pragma->tag) {
    case KAV_PLOM_EXTERNAL_PRAGMA_TAG: {
      auto& plom = pragma->PLOM_EXTERNAL_PRAGMA;
      KAV_COMPILE_KAV_PRINT_INDENT(kDeclarationLevel);
      KAV_WRITE_STRING(plom.external_name);
      KAV_WRITE_STRING(kOpenParen);
      KAV_COMPILE_KAV_PRINT_PARAM_LIST(plom.const_param_table);
      if (KAV_LIST_IS_CONS(plom.const_param_table) && KAV_LIST_IS_CONS(plom.inout_param_table)) {
        KAV_WRITE_STRING(kListSeparator);
      }
      KAV_COMPILE_KAV_PRINT_PARAM_LIST(plom.inout_param_table);
      KAV_WRITE_STRING(kCloseParen);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      return;
    }
    case KAV_C_EXTERNAL_PRAGMA_TAG: {
      auto& c = pragma->C_EXTERNAL_PRAGMA;
      KAV_COMPILE_KAV_PRINT_INDENT(kDeclarationLevel);
      KAV_WRITE_STRING(kImplementedBy);
      KAV_WRITE_STRING(c.external_name);
      // One C function per output, told apart by the output's number.
      if (c.has_outputs == 1) KAV_WRITE_STRING(kOutputNumber);
      KAV_WRITE_STRING(kQuote);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kDeclarationLevel);
      KAV_WRITE_STRING(kExternal);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      KAV_COMPILE_KAV_PRINT_INDENT(kDeclarationLevel);
      KAV_WRITE_STRING(kNull);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      return;
    }
    default:
      unexpected_code_reached();
  }
}
