// The Plom text of statements. Statements nest without bound (branches inside
// branches, sequences of any length), so one writer keeps the work still to do
// on a stack of steps instead of recursing over the tree.
#include "generation/kav_gen_statements.h"

#include "model/kav_config.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "plom/kav_plom_data.h"
#include "plom/kav_plom_gates.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"
#include "tree/work_stack.h"

namespace {

// Pieces of the Plom text.
constexpr char kStop[] = "stop;";
constexpr char kStopBranch[] = "stop";
constexpr char kSeparator[] = ";";
constexpr char kOpenParen[] = " (";
constexpr char kCloseParen[] = ")";
constexpr char kListSeparator[] = ", ";
constexpr char kSent[] = "!";
constexpr char kReceived[] = "?";
constexpr char kNull[] = "null";
constexpr char kAssign[] = " := ";
constexpr char kIf[] = "if ";
constexpr char kThen[] = "then";
constexpr char kElsif[] = "elsif ";
constexpr char kElse[] = "else";
constexpr char kEndIf[] = "end if";
constexpr char kWhile[] = "while ";
constexpr char kLoop[] = "loop";
constexpr char kEndLoop[] = "end loop";
constexpr char kFor[] = "for ";
constexpr char kBy[] = " by ";
constexpr char kFieldOpen[] = ".{";
constexpr char kFieldArrow[] = " => ";
constexpr char kFieldClose[] = "}";
constexpr char kIndexOpen[] = " [";
constexpr char kIndexClose[] = "]";
constexpr char kCase[] = "case ";
constexpr char kCaseIn[] = " in";
constexpr char kFirstItem[] = "  ";
constexpr char kOtherItem[] = "| ";
constexpr char kItemArrow[] = " -> ";
constexpr char kEndCase[] = "end case";
constexpr char kSelect[] = "select";
constexpr char kBranchSeparator[] = "[]";
constexpr char kEndSelect[] = "end select";
constexpr char kEval[] = "eval ";
constexpr char kNoPrefix[] = "";

// Levels below the statement's own: branches one deeper, case items' statements
// three deeper; the init and step statements of a for loop stand on its lines.
constexpr ADT_NAT kBranchDepth = 1;
constexpr ADT_NAT kCaseItemDepth = 3;
constexpr ADT_NAT kInlineLevel = 0;

constexpr ADT_BOOL kPlainMode = 1;
constexpr ADT_BOOL kReservedMode = 0;

enum class Step : unsigned char {
  kText,         // the text
  kLevelText,    // the indentation of `level`, the text
  kNewLine,      // a line end
  kEnd,          // ";" and a line end: the end of a statement that another follows
  kExpression,   // the expression
  kStatement,    // a statement sequence
  kContinued,    // ";" and a line end, then the statement sequence that continues one
  kBasic,        // a basic statement that is no activation
  kFlush,        // the deferred activation of the sequence, at its end
  kPopCell,      // the end of a sequence that has a cell of its own
  kElsifs,       // the elsif branches still to write
  kElse,         // the else branch
  kCaseItems,    // the case items still to write
  kSelectItems,  // the select branches still to write
  kSendOffer,    // the offer of a send, after the statement it guards
};

// A step is copied on every push and pop, so it is kept small: a text shares
// the room of the part.
struct Task {
  Step step;
  bool stop;   // kStatement, branch lists: a first statement without mark gets "stop;"
  bool fresh;  // kStatement: the sequence has an activation cell of its own
  bool first;  // item lists: nothing written yet; kFlush: write the separator
  ADT_NAT level;
  union {
    void* node;        // the part to write
    const char* text;  // kText, kLevelText: the text
  };
};

// The work still to do, and the activation cells of the sequences being
// written. A task always belongs to the sequence whose cell is on top: a nested
// sequence pushes its cell when it starts and pops it after all its work.
WorkStack<Task> tasks;
WorkStack<KAV_VARIABLE> cells;
// The lexeme of the definition whose statements are written.
ADT_STRING definition_name = kNoPrefix;

/// The empty activation cell: one variable without number serves every cell,
/// which is read by its number only and never changed.
KAV_VARIABLE no_activation() {
  return KAV_RUN_CACHED([] { return KAV_COMPILE_KAV_GET_DEFAULT_VARIABLE(); });
}

void push(const Task& task) {
  static constexpr WalkOrigin origin{"KAV_COMPILE_KAV_GENERATE_STATEMENT", __FILE__, __LINE__};
  tasks.push(task, origin);
}

void push_cell(KAV_VARIABLE cell) {
  static constexpr WalkOrigin origin{"KAV_COMPILE_KAV_GENERATE_STATEMENT", __FILE__, __LINE__};
  cells.push(cell, origin);
}

Task make(Step step, void* node = nullptr, ADT_NAT level = 0, bool stop = false) {
  Task task;
  task.step = step;
  task.stop = stop;
  task.fresh = false;
  task.first = true;
  task.level = level;
  task.node = node;
  return task;
}

void push_text(const char* text) {
  Task task = make(Step::kText);
  task.text = text;
  push(task);
}

void push_level_text(ADT_NAT level, const char* text) {
  Task task = make(Step::kLevelText, nullptr, level);
  task.text = text;
  push(task);
}

void push_new_line() {
  push(make(Step::kNewLine));
}

/// A nested sequence (a branch, a loop body, the init or step of a for loop).
void push_nested(KAV_STATEMENT statement, ADT_NAT level, bool stop) {
  Task task = make(Step::kStatement, statement, level, stop);
  task.fresh = true;
  push(task);
}

/// A statement that continues the current sequence.
void push_continuation(KAV_STATEMENT statement, ADT_NAT level) {
  push(make(Step::kStatement, statement, level, false));
}

// A line of fixed text: a shim over the indentation, the text and the line end
// without a frame of its own, small enough to be inlined, so that a literal
// text is copied with its known length.
void write_line(ADT_NAT level, const char* text) {
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(text);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
}

// The two shims below only fix the arguments of the call they stand for, so
// they have no frame of their own: the frame is the callee's.
void write_expression(KAV_EXPRESSION expression) {
  kav_plom_data::write_expression(expression, kNoPrefix, kReservedMode, 0);
}

void write_variable(KAV_VARIABLE variable) {
  kav_plom_data::write_variable(variable, kReservedMode);
}

/// Each variable with its mark, ", " between.
void write_marked_variables(KAV_VARIABLE_LIST variables, const char* mark) {
  ostrel_frame frame(__func__);
  bool first = true;
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    if (!first) KAV_WRITE_STRING(kListSeparator);
    first = false;
    KAV_WRITE_STRING(mark);
    write_variable(variables->VARIABLE_LIST.head);
  }
}

/// «GATE_a (!VESK_x)»: the offer of a signal statement.
void write_offer(KAV_STATEMENT signal) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_GATE_PREFIX());
  KAV_WRITE_STRING(signal->SIGNAL_STATEMENT.gate);
  KAV_WRITE_STRING(kOpenParen);
  KAV_COMPILE_KAV_GENERATE_COM_VARIABLE_LIST(signal->SIGNAL_STATEMENT.com_variables);
  KAV_WRITE_STRING(kCloseParen);
}

bool is_activation(KAV_BASIC_STATEMENT statement) {
  return statement->tag == KAV_ACT_SIGNAL_STATEMENT_TAG;
}

/// «Start (VESK_b)» when the sequence's cell holds an activation, which it then
/// forgets; ";" and a line end before it when a statement precedes. Met after
/// nearly every statement, it runs in the frame of the statement writer.
void write_deferred_activation(ADT_NAT level, bool separator) {
  KAV_VARIABLE activation = cells.top();
  static const ADT_NAT none = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  if (activation->No == none) return;
  if (separator) {
    KAV_WRITE_STRING(kSeparator);
    KAV_COMPILE_KAV_PRINT_NEW_LINE();
  }
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_LOCK_GATE());
  KAV_WRITE_STRING(kOpenParen);
  write_variable(activation);
  KAV_WRITE_STRING(kCloseParen);
  cells.top() = no_activation();
}

void write_basic(const Task& task);

/// Whether writing the basic statement leaves work on the stack (its branches,
/// bodies or items).
bool pushes_work(KAV_BASIC_STATEMENT statement) {
  switch (statement->tag) {
    case KAV_BASIC_IF_STATEMENT_TAG:
    case KAV_BASIC_WHILE_STATEMENT_TAG:
    case KAV_BASIC_FOR_STATEMENT_TAG:
    case KAV_BASIC_CASE_STATEMENT_TAG:
    case KAV_BASIC_SELECT_STATEMENT_TAG:
      return true;
    default:
      return false;
  }
}

void write_statement(const Task& task) {
  ostrel_frame frame(__func__);
  auto statement = static_cast<KAV_STATEMENT>(task.node);
  if (task.fresh) {
    push_cell(no_activation());
    push(make(Step::kPopCell));
  }
  switch (statement->tag) {
    case KAV_BASIC_STATEMENT_TAG: {
      auto& single = statement->BASIC_STATEMENT;
      if (task.stop && single.flag != 1) write_line(task.level, kStop);
      if (is_activation(single.basic)) {
        cells.top() = single.basic->ACT_SIGNAL_STATEMENT.variable;
        write_deferred_activation(task.level, false);
        return;
      }
      // The basic statement comes next: written at once rather than pushed.
      // The sequence's deferred activation follows all of its work: at once
      // after a statement that leaves none on the stack.
      if (!pushes_work(single.basic)) {
        write_basic(make(Step::kBasic, single.basic, task.level));
        write_deferred_activation(task.level, true);
        return;
      }
      Task flush = make(Step::kFlush, nullptr, task.level);
      flush.first = true;
      push(flush);
      write_basic(make(Step::kBasic, single.basic, task.level));
      return;
    }
    case KAV_SEQUENCE_STATEMENT_TAG: {
      auto& sequence = statement->SEQUENCE_STATEMENT;
      if (task.stop && sequence.flag != 1) write_line(task.level, kStop);
      if (is_activation(sequence.basic)) {
        cells.top() = sequence.basic->ACT_SIGNAL_STATEMENT.variable;
        push_continuation(sequence.statement, task.level);
        return;
      }
      // The rest comes after the ";" that ends the basic statement.
      push(make(Step::kContinued, sequence.statement, task.level, false));
      write_basic(make(Step::kBasic, sequence.basic, task.level));
      return;
    }
    case KAV_SIGNAL_STATEMENT_TAG: {
      auto& signal = statement->SIGNAL_STATEMENT;
      if (signal.flag == 1) {
        // A receive: the offer, then the statement it guards.
        KAV_COMPILE_KAV_PRINT_INDENT(task.level);
        write_offer(statement);
        KAV_WRITE_STRING(kSeparator);
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        push_continuation(signal.statement, task.level);
        return;
      }
      // A send: the statement, then the offer.
      push(make(Step::kSendOffer, statement, task.level));
      push(make(Step::kEnd));
      push_continuation(signal.statement, task.level);
      return;
    }
    default:
      unexpected_code_reached();
  }
}

void write_call(KAV_BASIC_STATEMENT statement, ADT_NAT level) {
  ostrel_frame frame(__func__);
  auto& call = statement->BASIC_CALL_STATEMENT;
  KAV_COMPILE_KAV_PRINT_INDENT(level);
  KAV_WRITE_STRING(kEval);
  KAV_COMPILE_KAV_GENERATE_INSTANCE_IDENTIFIER(call.instance, definition_name);
  KAV_WRITE_STRING(kOpenParen);
  ADT_BOOL first = 1;
  KAV_COMPILE_KAV_PRINT_CST_LIST(0, 0, 1, first, call.constants);
  KAV_COMPILE_KAV_PRINT_ARGS(call.params, KAV_CHANNEL_KIND_INPUT, KAV_CHANNEL_KIND_OUTPUT, first);
  KAV_COMPILE_KAV_PRINT_MEM_LIST(0, 0, 1, first, call.memories);
  KAV_WRITE_STRING(kCloseParen);
  KAV_COMPILE_KAV_PRINT_ARGS_AD_STATEMENT(call.params, level, 1, first);
}

/// A basic statement (a step of every statement, in the frame of the
/// statement writer).
void write_basic(const Task& task) {
  auto statement = static_cast<KAV_BASIC_STATEMENT>(task.node);
  const ADT_NAT level = task.level;
  switch (statement->tag) {
    case KAV_BASIC_NIL_STATEMENT_TAG:
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      KAV_WRITE_STRING(kNull);
      return;
    case KAV_BASIC_ASSIGN_STATEMENT_TAG: {
      auto& assign = statement->BASIC_ASSIGN_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      write_variable(assign.variable);
      KAV_WRITE_STRING(kAssign);
      write_expression(assign.expression);
      return;
    }
    case KAV_BASIC_IF_STATEMENT_TAG: {
      auto& branch = statement->BASIC_IF_STATEMENT;
      const bool stop = branch.signal_flag == 1;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      KAV_WRITE_STRING(kIf);
      write_expression(branch.expression);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      write_line(level, kThen);
      push_level_text(level, kEndIf);
      push(make(Step::kElse, branch.else_branch, level, stop));
      push(make(Step::kElsifs, branch.elsif_branches, level, stop));
      push_new_line();
      push_nested(branch.statement, level + kBranchDepth, stop);
      return;
    }
    case KAV_BASIC_WHILE_STATEMENT_TAG: {
      auto& loop = statement->BASIC_WHILE_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      KAV_WRITE_STRING(kWhile);
      write_expression(loop.expression);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      write_line(level, kLoop);
      push_level_text(level, kEndLoop);
      push_new_line();
      push_nested(loop.statement, level + kBranchDepth, false);
      return;
    }
    case KAV_BASIC_FOR_STATEMENT_TAG: {
      auto& loop = statement->BASIC_FOR_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      KAV_WRITE_STRING(kFor);
      push_level_text(level, kEndLoop);
      push_new_line();
      push_nested(loop.body_statement, level + kBranchDepth, false);
      push_new_line();
      push_level_text(level, kLoop);
      push_new_line();
      push_nested(loop.step_statement, kInlineLevel, false);
      push_text(kBy);
      push(make(Step::kExpression, loop.expression));
      push_level_text(level + kBranchDepth, kWhile);
      push_new_line();
      push_nested(loop.init_statement, kInlineLevel, false);
      return;
    }
    case KAV_BASIC_FIELD_STATEMENT_TAG: {
      auto& field = statement->BASIC_FIELD_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      write_variable(field.record_variable);
      KAV_WRITE_STRING(kAssign);
      write_variable(field.record_variable);
      KAV_WRITE_STRING(kFieldOpen);
      kav_plom_data::write_variable(field.field, kPlainMode);
      KAV_WRITE_STRING(kFieldArrow);
      write_expression(field.expression);
      KAV_WRITE_STRING(kFieldClose);
      return;
    }
    case KAV_BASIC_ARRAY_STATEMENT_TAG: {
      auto& element = statement->BASIC_ARRAY_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      write_variable(element.variable);
      KAV_WRITE_STRING(kIndexOpen);
      if (element.flag == 1) {
        // The index converted to the Plom natural type.
        KAV_WRITE_STRING(KAV_COMPILE_KAV_GET_PLOM_TYPE_NAME(KAV_ADT_BASIC_TYPE_NAT32()));
        KAV_WRITE_STRING(kOpenParen);
        write_expression(element.index);
        KAV_WRITE_STRING(kCloseParen);
      } else {
        write_expression(element.index);
      }
      KAV_WRITE_STRING(kIndexClose);
      KAV_WRITE_STRING(kAssign);
      write_expression(element.value);
      return;
    }
    case KAV_BASIC_CASE_STATEMENT_TAG: {
      auto& choice = statement->BASIC_CASE_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      KAV_WRITE_STRING(kCase);
      KAV_COMPILE_KAV_GENERATE_EXPRESSION_LIST(choice.selectors, choice.types, 0);
      KAV_WRITE_STRING(kCaseIn);
      KAV_COMPILE_KAV_PRINT_NEW_LINE();
      push_level_text(level, kEndCase);
      push(make(Step::kCaseItems, choice.items, level, choice.signal_flag == 1));
      return;
    }
    case KAV_BASIC_SELECT_STATEMENT_TAG: {
      auto& choice = statement->BASIC_SELECT_STATEMENT;
      write_line(level, kSelect);
      push_level_text(level, kEndSelect);
      push(make(Step::kSelectItems, choice.select_items, level, choice.signal_flag == 1));
      return;
    }
    case KAV_BASIC_ANY_STATEMENT_TAG: {
      auto& any = statement->BASIC_ANY_STATEMENT;
      KAV_COMPILE_KAV_PRINT_INDENT(level);
      KAV_COMPILE_KAV_GENERATE_NONDETERMINISTIC_ASSIGN(any.assignment);
      KAV_COMPILE_KAV_GENERATE_OPT_CLAUSE(any.clause);
      return;
    }
    case KAV_BASIC_CALL_STATEMENT_TAG:
      write_call(statement, level);
      return;
    case KAV_ACT_SIGNAL_STATEMENT_TAG:
      cells.top() = statement->ACT_SIGNAL_STATEMENT.variable;
      return;
    default:
      unexpected_code_reached();
  }
}

void write_elsifs(const Task& task) {
  ostrel_frame frame(__func__);
  auto branches = static_cast<KAV_ELSIF_STATEMENT_LIST>(task.node);
  if (!KAV_LIST_IS_CONS(branches)) return;
  auto& branch = branches->ELSIF_STATEMENT_LIST;
  KAV_COMPILE_KAV_PRINT_INDENT(task.level);
  KAV_WRITE_STRING(kElsif);
  write_expression(branch.expression);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  write_line(task.level, kThen);
  push(make(Step::kElsifs, branch.rest, task.level, task.stop));
  push_new_line();
  push_nested(branch.statement, task.level + kBranchDepth, task.stop);
}

void write_else(const Task& task) {
  ostrel_frame frame(__func__);
  auto branch = static_cast<KAV_ELSE_STATEMENT>(task.node);
  if (branch->tag == KAV_ELSE_STATEMENT_TAG) {
    write_line(task.level, kElse);
    push_new_line();
    push_nested(branch->ELSE_STATEMENT.statement, task.level + kBranchDepth, task.stop);
  } else if (branch->tag == KAV_ELSE_NIL_STATEMENT_TAG) {
    // A missing else of a branching that holds a signal stops.
    if (!task.stop) return;
    write_line(task.level, kElse);
    write_line(task.level + kBranchDepth, kStopBranch);
  } else {
    unexpected_code_reached();
  }
}

void write_case_items(const Task& task) {
  ostrel_frame frame(__func__);
  auto items = static_cast<KAV_CASE_ITEM_LIST>(task.node);
  if (!KAV_LIST_IS_CONS(items)) return;
  KAV_CASE_ITEM item = items->CASE_ITEM_LIST.head;
  KAV_COMPILE_KAV_PRINT_INDENT(task.level + kBranchDepth);
  KAV_WRITE_STRING(task.first ? kFirstItem : kOtherItem);
  KAV_COMPILE_KAV_GENERATE_PATTERN_LIST(item->patterns);
  KAV_WRITE_STRING(kItemArrow);
  KAV_COMPILE_KAV_PRINT_NEW_LINE();
  Task rest = make(Step::kCaseItems, items->CASE_ITEM_LIST.tail, task.level, task.stop);
  rest.first = false;
  push(rest);
  push_new_line();
  push_nested(item->statement, task.level + kCaseItemDepth, task.stop);
}

void write_select_items(const Task& task) {
  ostrel_frame frame(__func__);
  auto items = static_cast<KAV_SELECT_ITEM_LIST>(task.node);
  if (!KAV_LIST_IS_CONS(items)) return;
  if (!task.first) write_line(task.level, kBranchSeparator);
  Task rest = make(Step::kSelectItems, items->SELECT_ITEM_LIST.tail, task.level, task.stop);
  rest.first = false;
  push(rest);
  push_new_line();
  push_nested(items->SELECT_ITEM_LIST.head, task.level + kBranchDepth, task.stop);
}

/// Runs `root` and everything it pushes for the definition `definition`, with
/// `activation` as the cell of the sequence that `root` belongs to.
void run(const Task& root, ADT_STRING definition, KAV_VARIABLE& activation) {
  ostrel_frame frame(__func__);
  ADT_STRING outer_definition = definition_name;
  definition_name = definition;
  size_t base = tasks.size();
  push_cell(activation);
  push(root);
  while (tasks.size() > base) {
    Task task = tasks.pop();
    switch (task.step) {
      case Step::kText:
        KAV_WRITE_STRING(task.text);
        break;
      case Step::kLevelText:
        KAV_COMPILE_KAV_PRINT_INDENT(task.level);
        KAV_WRITE_STRING(task.text);
        break;
      case Step::kNewLine:
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        break;
      case Step::kEnd:
        KAV_WRITE_STRING(kSeparator);
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        break;
      case Step::kExpression:
        write_expression(static_cast<KAV_EXPRESSION>(task.node));
        break;
      case Step::kStatement:
        write_statement(task);
        break;
      case Step::kContinued:
        KAV_WRITE_STRING(kSeparator);
        KAV_COMPILE_KAV_PRINT_NEW_LINE();
        write_statement(task);
        break;
      case Step::kBasic:
        write_basic(task);
        break;
      case Step::kFlush:
        write_deferred_activation(task.level, task.first);
        break;
      case Step::kPopCell:
        cells.pop();
        break;
      case Step::kElsifs:
        write_elsifs(task);
        break;
      case Step::kElse:
        write_else(task);
        break;
      case Step::kCaseItems:
        write_case_items(task);
        break;
      case Step::kSelectItems:
        write_select_items(task);
        break;
      case Step::kSendOffer:
        KAV_COMPILE_KAV_PRINT_INDENT(task.level);
        write_offer(static_cast<KAV_STATEMENT>(task.node));
        break;
    }
  }
  activation = cells.pop();
  definition_name = outer_definition;
}

/// Runs `root` in a sequence whose activation cell is empty and stays local.
void run_alone(const Task& root, ADT_STRING definition) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE activation = no_activation();
  run(root, definition, activation);
}

}  // namespace

void KAV_COMPILE_KAV_GENERATE_STATEMENT(KAV_STATEMENT statement, ADT_NAT level,
                                        ADT_STRING definition, ADT_BOOL stop,
                                        KAV_VARIABLE& activation) {
  ostrel_frame frame(__func__);
  run(make(Step::kStatement, statement, level, stop == 1), definition, activation);
}

void KAV_COMPILE_KAV_GENERATE_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, ADT_NAT level,
                                              ADT_STRING definition, KAV_VARIABLE& activation,
                                              ADT_BOOL& no_separator) {
  ostrel_frame frame(__func__);
  no_separator = is_activation(statement) ? 1 : 0;
  run(make(Step::kBasic, statement, level), definition, activation);
}

void KAV_COMPILE_KAV_GENERATE_SELECT_ITEM_LIST(KAV_SELECT_ITEM_LIST items, ADT_NAT level,
                                               ADT_STRING definition, ADT_BOOL stop) {
  ostrel_frame frame(__func__);
  run_alone(make(Step::kSelectItems, items, level, stop == 1), definition);
}

void KAV_COMPILE_KAV_GENERATE_CASE_ITEM_LIST(KAV_CASE_ITEM_LIST items, ADT_NAT level,
                                             ADT_STRING definition, ADT_BOOL stop) {
  ostrel_frame frame(__func__);
  run_alone(make(Step::kCaseItems, items, level, stop == 1), definition);
}

void KAV_COMPILE_KAV_GENERATE_CASE_ITEM(KAV_CASE_ITEM item, ADT_NAT level, ADT_STRING definition,
                                        ADT_BOOL stop, ADT_BOOL first) {
  ostrel_frame frame(__func__);
  // The item alone, as the head of a list of one.
  Task task = make(Step::kCaseItems, KAV_ADT_CASE_ITEM_LIST(item, KAV_ADT_NIL_CASE_ITEM_LIST()),
                   level, stop == 1);
  task.first = first == 1;
  run_alone(task, definition);
}

void KAV_COMPILE_KAV_GENERATE_ELSIF_STATEMENT_LIST(KAV_ELSIF_STATEMENT_LIST branches, ADT_NAT level,
                                                   ADT_STRING definition, ADT_BOOL stop) {
  ostrel_frame frame(__func__);
  run_alone(make(Step::kElsifs, branches, level, stop == 1), definition);
}

void KAV_COMPILE_KAV_GENERATE_ELSE_STATEMENT(KAV_ELSE_STATEMENT branch, ADT_NAT level,
                                             ADT_STRING definition, ADT_BOOL stop) {
  ostrel_frame frame(__func__);
  run_alone(make(Step::kElse, branch, level, stop == 1), definition);
}

void KAV_COMPILE_KAV_GENERATE_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST variables) {
  ostrel_frame frame(__func__);
  switch (variables->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      KAV_WRITE_STRING(kSent);
      write_variable(variables->SINGLE_SEND_COM_VARIABLE_LIST.com_variable);
      return;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      KAV_WRITE_STRING(kReceived);
      write_variable(variables->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable);
      return;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      write_marked_variables(variables->SEND_COM_VARIABLE_LIST.com_variables, kSent);
      return;
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG:
      write_marked_variables(variables->RECEIVE_COM_VARIABLE_LIST.com_variables, kReceived);
      return;
    default:
      unexpected_code_reached();
  }
}
