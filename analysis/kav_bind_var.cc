// Variable binding: one identifier table per system, block, environment and
// medium; declarations and look-ups in walk order, the signal rules of bodies,
// and the checks that end each definition. Bodies and expressions are walked
// on an explicit stack of tasks, so no walk recurses along the input.
#include "analysis/kav_bind_var.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/kav_id_table.h"
#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "runtime/kav_output.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;
constexpr ADT_NAT kNoPosition = 0;
constexpr ADT_NAT kFirstPosition = 1;
constexpr ADT_NAT kSystemFirstPosition = 0;
constexpr ADT_NAT kGroupNamePosition = 1;
constexpr ADT_NAT kOnceUsed = 1;
constexpr char kSignalMark = '_';
// What comes before each variable's name in the name of a signal.
constexpr char kNameSeparator[] = "_";

// Internal errors: flat parameter items left by the expansion, a signal group
// used twice, a variable used twice outside a block network.
constexpr ADT_NAT kFlatBlockInout = 53;
constexpr ADT_NAT kFlatBlockCom = 54;
constexpr ADT_NAT kFlatEnvVariable = 56;
constexpr ADT_NAT kFlatEnvType = 57;
constexpr ADT_NAT kFlatMediumCom = 58;
constexpr ADT_NAT kSignalUsedTwice = 15;
constexpr ADT_NAT kUsedTwice = 20;

constexpr char kUninitializedBefore[] = "permanent variable ";
constexpr char kUninitializedAfter[] = " is not initialized";

bool is_true(ADT_BOOL value) {
  return value == kTrue;
}
ADT_BOOL as_bool(bool value) {
  return value ? kTrue : kFalse;
}

// The flags of one look-up or declaration.
struct VarFlags {
  ADT_BOOL declaration;
  ADT_BOOL used;
  ADT_BOOL direction_check;
  ADT_BOOL assignment;
  ADT_BOOL input_use;
  ADT_BOOL output_use;
  ADT_BOOL signal_use;
  ADT_NAT position;
};

VarFlags use_flags(ADT_BOOL assignment, ADT_BOOL input_use, ADT_BOOL output_use, ADT_NAT position) {
  return {kFalse, kFalse, kFalse, assignment, input_use, output_use, kFalse, position};
}

// What declared names of one kind are: constant, input, output, inside their signal.
struct DeclKind {
  ADT_BOOL cst;
  ADT_BOOL input;
  ADT_BOOL output;
  ADT_BOOL inside;
};

/// Whether the operand, under its unary operators, is a literal constant
/// (typed or not): binding it looks nothing up.
bool literal_operand(KAV_UNARY_EXPRESSION node) {
  while (node->tag == KAV_UNARY_EXPRESSION_TAG) node = node->UNARY_EXPRESSION.operand;
  const auto tag = node->UNARY_BASIC_EXPRESSION.basic->tag;
  return tag == KAV_BASIC_EXPRESSION_CONST_TAG || tag == KAV_BASIC_EXPRESSION_TYPED_CONST_TAG;
}

struct Task;

// Room that every walk of the pass uses in turn (walks never nest), and the
// table that every definition uses in turn (definitions do not nest): kept
// from one definition to the next instead of being made again for each, and
// dropped with the pass.
struct PassRoom {
  KAV_ID_TABLE table;
  std::vector<Task> stack;
  std::vector<Task> pending;
  std::vector<unsigned char> slots;  // signal-seen flags, a byte each (cheaper than packed bits)
  std::vector<KAV_UNARY_EXPRESSION> operands;  // the operands of one expression
  std::vector<KAV_VARIABLE> group;             // the variables of one parameter group
  std::string name;                            // the name of one signal
};

// The scope of one definition.
struct Scope {
  explicit Scope(PassRoom& room) : table(room.table), room(room) { table.clear(); }
  KAV_ID_TABLE& table;
  PassRoom& room;
  bool in_block = false;
};

/// "No number" of the configuration, read once: every name of the model is
/// bound with it as the starting value.
ADT_NAT no_number() {
  static const ADT_NAT value = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  return value;
}

/// The identifier that names made from variable lists start from: only its
/// (empty) lexeme is read, so one serves the whole run.
KAV_IDENTIFIER default_identifier() {
  return KAV_RUN_CACHED([] { return KAV_COMPILE_KAV_GET_DEFAULT_ID(); });
}

// The identifier declared or looked up with the flags `f` (UPDATE_VAR_LIST, whose
// frame is the look-up's own); returns the number found or given.
ADT_NAT update_var(KAV_IDENTIFIER identifier, const VarFlags& f, Scope& scope) {
  ADT_NAT number = no_number();
  KAV_COMPILE_KAV_UPDATE_VAR_LIST(identifier, f.declaration, f.used, f.direction_check,
                                  f.assignment, f.input_use, f.output_use, f.signal_use, f.position,
                                  scope.table, number);
  return number;
}

void KAV_COMPILE_KAV_BIND_VAR_VARIABLE(KAV_VARIABLE variable, const VarFlags& f, Scope& scope) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE_ASSIGN_2(variable, update_var(variable->identifier, f, scope));
}

// ------------------------------------------------------------ the task stack

enum class Op : unsigned char {
  statement,        // a statement sequence node
  statement_flag,   // the flag of a statement node, after the node
  chain_flags,      // the flags of the nodes of a sequence, after the whole sequence
  branches_end,     // merges the branches of an if, case or select statement
  case_item,        // the pattern count of an item, then its statement
  signal_end,       // the check and the leaving look-ups of a signal statement
  expression,       // an expression in a fixed context
  seen_expression,  // an expression whose output use is "no signal seen yet"
  operand,          // a unary expression of a chain
  lookup,           // one variable looked up with fixed flags
};

struct Task {
  Op op;
  void* node;
  std::uint32_t slot;   // the signal-seen flag of the branch
  std::uint32_t first;  // branches_end: the first branch flag
  std::uint32_t count;  // branches_end: branch flags; case_item: selectors
  bool loop;
  bool before;   // a signal was seen before the branching statement
  bool ok;       // signal_end: the signal statement was allowed
  bool chained;  // statement: the rest of a sequence, whose flags its head sets
  VarFlags flags;
};

// The walk of one body (or of one expression outside a body): tasks are run
// last pushed first, so a task's parts are pushed in reverse order.
class BodyWalk {
 public:
  // The walk takes the pass's room, empty between walks.
  explicit BodyWalk(Scope& scope)
      : scope_(scope),
        stack_(scope.room.stack),
        pending_(scope.room.pending),
        slots_(scope.room.slots) {
    if (!stack_.empty() || !pending_.empty()) unexpected_code_reached();
    slots_.clear();
  }

  std::size_t new_slot() {
    slots_.push_back(false);
    return slots_.size() - 1;
  }
  bool seen(std::size_t slot) const { return slots_[slot]; }

  void statement(KAV_STATEMENT node, std::size_t slot, bool loop, bool before) {
    Task t = task(Op::statement, node, slot);
    t.loop = loop;
    t.before = before;
    pending_.push_back(t);
  }
  // The parts below are bound at once while nothing waits in the current
  // step (the task would run next anyway), else they wait behind the rest.
  void expression(KAV_EXPRESSION node, const VarFlags& context) {
    at_once_or_queued(Op::expression, node, context, [&] { do_expression(node, context); });
  }
  void seen_expression(KAV_EXPRESSION node, std::size_t slot, ADT_NAT position) {
    if (pending_.empty()) {
      do_expression(node, in_context_now(slot, position));
      return;
    }
    Task t = task(Op::seen_expression, node, slot);
    t.flags.position = position;
    pending_.push_back(t);
  }
  void lookup(KAV_VARIABLE variable, const VarFlags& f) {
    at_once_or_queued(Op::lookup, variable, f,
                      [&] { KAV_COMPILE_KAV_BIND_VAR_VARIABLE(variable, f, scope_); });
  }

  /// Runs the tasks added since the last run, in the order they were added,
  /// with everything they add in turn.
  void run();

 private:
  static Task task(Op op, void* node, std::size_t slot) {
    Task t{};
    t.op = op;
    t.node = node;
    t.slot = slot;
    return t;
  }
  // Runs `now` at once while nothing waits in the current step (the task would
  // run next anyway), else queues a task of `op` on `node` behind the rest.
  template <class Now>
  void at_once_or_queued(Op op, void* node, const VarFlags& flags, Now now) {
    if (pending_.empty()) {
      now();
      return;
    }
    Task t = task(op, node, 0);
    t.flags = flags;
    pending_.push_back(t);
  }
  // Moves the tasks added by the current step onto the stack, the first on top.
  void flush() {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) stack_.push_back(*it);
    pending_.clear();
  }

  void do_statement(const Task& t);
  void do_basic(KAV_BASIC_STATEMENT node, const Task& t);
  void do_if(KAV_BASIC_STATEMENT node, const Task& t);
  void do_case(KAV_BASIC_STATEMENT node, const Task& t);
  void do_select(KAV_BASIC_STATEMENT node, const Task& t);
  void do_call(KAV_BASIC_STATEMENT node, const Task& t);
  void do_activation(KAV_BASIC_STATEMENT node, const Task& t);
  void do_chain_flags(KAV_STATEMENT node, std::size_t slot);
  // The flag of a statement node: whether a signal was seen, outside blocks.
  void statement_flag(KAV_STATEMENT node, std::size_t slot) {
    KAV_STATEMENT_ASSIGN_FLAG(node, as_bool(slots_[slot] && !scope_.in_block));
  }
  void do_signal(KAV_STATEMENT node, const Task& t);
  void do_signal_end(const Task& t);
  void do_branches_end(const Task& t);
  void do_case_item(const Task& t);
  void do_expression(KAV_EXPRESSION node, const VarFlags& context);
  // An expression nested in an operand always waits as a task, so binding an
  // expression never recurses along its nesting.
  void nested_expression(KAV_EXPRESSION node, const VarFlags& context) {
    Task t = task(Op::expression, node, 0);
    t.flags = context;
    pending_.push_back(t);
  }
  // A literal operand binds nothing: it is passed over.
  void operand(KAV_UNARY_EXPRESSION node, const VarFlags& context) {
    if (literal_operand(node)) return;
    at_once_or_queued(Op::operand, node, context, [&] { do_operand(node, context); });
  }
  // The context of an expression whose output use is "no signal seen yet".
  VarFlags in_context_now(std::size_t slot, ADT_NAT position) const;
  void do_operand(KAV_UNARY_EXPRESSION node, const VarFlags& context);
  void branches_end(KAV_BASIC_STATEMENT node, std::size_t parent, std::size_t first,
                    std::size_t count);

  Scope& scope_;
  std::vector<Task>& stack_;
  std::vector<Task>& pending_;
  std::vector<unsigned char>& slots_;
};

VarFlags in_context(ADT_BOOL output_use, ADT_NAT position) {
  return use_flags(kFalse, kFalse, output_use, position);
}

// Calls `visit` on each variable of a signal's communication, in order, with
// its position from 1; `receive` tells the receive forms.
template <class Visit>
void KAV_COMPILE_KAV_BIND_VAR_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST list, bool& receive,
                                                Visit visit) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE_LIST variables = nullptr;
  switch (list->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      receive = false;
      visit(list->SINGLE_SEND_COM_VARIABLE_LIST.com_variable, kFirstPosition);
      return;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      receive = true;
      visit(list->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable, kFirstPosition);
      return;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      receive = false;
      variables = list->SEND_COM_VARIABLE_LIST.com_variables;
      break;
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG:
      receive = true;
      variables = list->RECEIVE_COM_VARIABLE_LIST.com_variables;
      break;
    default:
      unexpected_code_reached();
  }
  ADT_NAT position = kFirstPosition;
  for (KAV_VARIABLE_LIST v = variables; KAV_LIST_IS_CONS(v); v = v->VARIABLE_LIST.tail) {
    visit(v->VARIABLE_LIST.head, position++);
  }
}

void BodyWalk::run() {
  ostrel_frame frame(__func__);
  const std::size_t base = stack_.size();
  flush();
  while (stack_.size() > base) {
    // The step reads its task in place: steps add to the pending tasks only,
    // and the stack changes after the step.
    const Task& t = stack_.back();
    switch (t.op) {
      case Op::statement:
        do_statement(t);
        break;
      case Op::statement_flag:
        statement_flag(static_cast<KAV_STATEMENT>(t.node), t.slot);
        break;
      case Op::chain_flags:
        do_chain_flags(static_cast<KAV_STATEMENT>(t.node), t.slot);
        break;
      case Op::branches_end:
        do_branches_end(t);
        break;
      case Op::case_item:
        do_case_item(t);
        break;
      case Op::signal_end:
        do_signal_end(t);
        break;
      case Op::expression:
        do_expression(static_cast<KAV_EXPRESSION>(t.node), t.flags);
        break;
      case Op::seen_expression:
        do_expression(static_cast<KAV_EXPRESSION>(t.node),
                      in_context_now(t.slot, t.flags.position));
        break;
      case Op::operand:
        do_operand(static_cast<KAV_UNARY_EXPRESSION>(t.node), t.flags);
        break;
      case Op::lookup:
        KAV_COMPILE_KAV_BIND_VAR_VARIABLE(static_cast<KAV_VARIABLE>(t.node), t.flags, scope_);
        break;
    }
    stack_.pop_back();
    flush();
  }
}

void BodyWalk::do_statement(const Task& t) {
  ostrel_frame frame(__func__);
  KAV_STATEMENT node = static_cast<KAV_STATEMENT>(t.node);
  switch (node->tag) {
    case KAV_BASIC_STATEMENT_TAG:
      do_basic(node->BASIC_STATEMENT.basic, t);
      if (t.chained) break;
      // The flag is set at once when nothing waits (its task would run next).
      if (pending_.empty()) {
        statement_flag(node, t.slot);
      } else {
        pending_.push_back(task(Op::statement_flag, node, t.slot));
      }
      break;
    case KAV_SEQUENCE_STATEMENT_TAG: {
      // The flag of every node of a sequence is the signal-seen state after
      // the whole sequence: the head sets them all once the sequence is done,
      // so a long sequence keeps no task per node waiting on the stack.
      // Its statements are bound one after the other in this step while
      // nothing waits (the rest would run next anyway), the last basic one
      // too; the rest waits as one task from the first statement that leaves
      // work waiting, and the flags wait when anything does.
      KAV_STATEMENT rest = node;
      do {
        do_basic(rest->SEQUENCE_STATEMENT.basic, t);
        rest = rest->SEQUENCE_STATEMENT.statement;
      } while (pending_.empty() && rest->tag == KAV_SEQUENCE_STATEMENT_TAG);
      if (pending_.empty() && rest->tag == KAV_BASIC_STATEMENT_TAG) {
        do_basic(rest->BASIC_STATEMENT.basic, t);
      } else {
        statement(rest, t.slot, t.loop, t.before);
        pending_.back().chained = true;
      }
      if (t.chained) break;
      if (pending_.empty()) {
        do_chain_flags(node, t.slot);
      } else {
        pending_.push_back(task(Op::chain_flags, node, t.slot));
      }
      break;
    }
    case KAV_SIGNAL_STATEMENT_TAG:
      do_signal(node, t);
      break;
    default:
      unexpected_code_reached();
  }
}

void BodyWalk::do_chain_flags(KAV_STATEMENT node, std::size_t slot) {
  ostrel_frame frame(__func__);
  const ADT_BOOL flag = as_bool(slots_[slot] && !scope_.in_block);
  for (; node->tag == KAV_SEQUENCE_STATEMENT_TAG; node = node->SEQUENCE_STATEMENT.statement) {
    KAV_STATEMENT_ASSIGN_FLAG(node, flag);
  }
  // The last node: a basic statement has a flag, a signal statement none.
  if (node->tag == KAV_BASIC_STATEMENT_TAG) KAV_STATEMENT_ASSIGN_FLAG(node, flag);
}

void BodyWalk::do_signal(KAV_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  KAV_COM_VARIABLE_LIST signal = node->SIGNAL_STATEMENT.com_variables;
  bool ok = true;
  if (scope_.in_block) {
    KAV_COMPILE_KAV_PRINT_ERROR_NO_COM(signal);
    ok = false;
  }
  if (t.before || slots_[t.slot]) {
    KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL(signal);
    ok = false;
  } else {
    slots_[t.slot] = true;
  }
  if (t.loop) {
    KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_LOOP(signal);
    ok = false;
  }
  if (!scope_.in_block) {
    // The variables enter their signal; the signal's name, "_" and each of
    // their names, is looked up at the last one's position. A look-up keeps
    // nothing of the identifier it is given, so the name is made in the pass's
    // room and its identifier lives only for the look-up.
    std::string& name = scope_.room.name;
    name.clear();
    KAV_IDENTIFIER last = nullptr;
    bool receive = false;
    KAV_COMPILE_KAV_BIND_VAR_COM_VARIABLE_LIST(signal, receive, [&](KAV_VARIABLE v, ADT_NAT at) {
      const VarFlags entering{kFalse, kFalse, kTrue, kFalse, as_bool(receive), as_bool(!receive),
                              kTrue,  at};
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(v, entering, scope_);
      last = v->identifier;
      name.append(kNameSeparator).append(last->lexeme);
    });
    // Without variables the name is the default identifier's.
    KAV_IDENTIFIER_node signal_name = *default_identifier();
    if (last != nullptr) {
      signal_name.lexeme = name.c_str();
      signal_name.file = last->file;
      signal_name.line = last->line;
    }
    KAV_SIGNAL_STATEMENT_ASSIGN_3(
        node,
        update_var(&signal_name, use_flags(kFalse, kFalse, kFalse, kGroupNamePosition), scope_));
  }
  statement(node->SIGNAL_STATEMENT.statement, t.slot, t.loop, t.before);
  Task end = task(Op::signal_end, node, t.slot);
  end.ok = ok;
  pending_.push_back(end);
}

void BodyWalk::do_signal_end(const Task& t) {
  ostrel_frame frame(__func__);
  KAV_STATEMENT node = static_cast<KAV_STATEMENT>(t.node);
  if (t.ok)
    KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(scope_.table.in_signal_entries(), kFalse, kFalse, kFalse);
  bool receive = false;
  KAV_COMPILE_KAV_BIND_VAR_COM_VARIABLE_LIST(
      node->SIGNAL_STATEMENT.com_variables, receive, [&](KAV_VARIABLE v, ADT_NAT at) {
        const VarFlags leaving{kFalse, kFalse, kTrue, kFalse, kFalse, kFalse, kTrue, at};
        KAV_COMPILE_KAV_BIND_VAR_VARIABLE(v, leaving, scope_);
      });
}

// A basic statement, in the signal state, loop and seen-before value of the
// statement task `t` that holds it.
void BodyWalk::do_basic(KAV_BASIC_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  const ADT_BOOL not_seen = as_bool(!slots_[t.slot]);
  switch (node->tag) {
    case KAV_BASIC_NIL_STATEMENT_TAG:
      break;
    case KAV_BASIC_ASSIGN_STATEMENT_TAG:
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(node->BASIC_ASSIGN_STATEMENT.variable,
                                        use_flags(kTrue, kTrue, kFalse, 0), scope_);
      seen_expression(node->BASIC_ASSIGN_STATEMENT.expression, t.slot, kNoPosition);
      break;
    case KAV_BASIC_IF_STATEMENT_TAG:
      do_if(node, t);
      break;
    case KAV_BASIC_WHILE_STATEMENT_TAG:
      seen_expression(node->BASIC_WHILE_STATEMENT.expression, t.slot, kNoPosition);
      statement(node->BASIC_WHILE_STATEMENT.statement, t.slot, true, t.before);
      break;
    case KAV_BASIC_FOR_STATEMENT_TAG:
      statement(node->BASIC_FOR_STATEMENT.init_statement, t.slot, true, t.before);
      seen_expression(node->BASIC_FOR_STATEMENT.expression, t.slot, kNoPosition);
      statement(node->BASIC_FOR_STATEMENT.step_statement, t.slot, true, t.before);
      statement(node->BASIC_FOR_STATEMENT.body_statement, t.slot, true, t.before);
      break;
    case KAV_BASIC_FIELD_STATEMENT_TAG:
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(node->BASIC_FIELD_STATEMENT.record_variable,
                                        use_flags(not_seen, not_seen, not_seen, kNoPosition),
                                        scope_);
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(node->BASIC_FIELD_STATEMENT.field,
                                        use_flags(kFalse, kFalse, kFalse, kNoPosition), scope_);
      seen_expression(node->BASIC_FIELD_STATEMENT.expression, t.slot, kNoPosition);
      break;
    case KAV_BASIC_ARRAY_STATEMENT_TAG:
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(node->BASIC_ARRAY_STATEMENT.variable,
                                        use_flags(not_seen, not_seen, kFalse, kNoPosition), scope_);
      seen_expression(node->BASIC_ARRAY_STATEMENT.index, t.slot, kNoPosition);
      seen_expression(node->BASIC_ARRAY_STATEMENT.value, t.slot, kNoPosition);
      break;
    case KAV_BASIC_CASE_STATEMENT_TAG:
      do_case(node, t);
      break;
    case KAV_BASIC_SELECT_STATEMENT_TAG:
      do_select(node, t);
      break;
    case KAV_BASIC_ANY_STATEMENT_TAG: {
      KAV_VARIABLE target = node->BASIC_ANY_STATEMENT.assignment->variable;
      if (scope_.in_block) KAV_COMPILE_KAV_PRINT_ERROR_NO_ANY(target);
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(target, use_flags(kTrue, kTrue, kFalse, kNoPosition),
                                        scope_);
      KAV_OPT_CLAUSE clause = node->BASIC_ANY_STATEMENT.clause;
      if (clause->tag == KAV_OPT_CLAUSE_TAG) {
        expression(clause->OPT_CLAUSE.condition, in_context(kFalse, kNoPosition));
      }
      break;
    }
    case KAV_BASIC_CALL_STATEMENT_TAG:
      do_call(node, t);
      break;
    case KAV_ACT_SIGNAL_STATEMENT_TAG:
      do_activation(node, t);
      break;
    default:
      unexpected_code_reached();
  }
}

void BodyWalk::do_if(KAV_BASIC_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  const bool before = slots_[t.slot];
  seen_expression(node->BASIC_IF_STATEMENT.expression, t.slot, kNoPosition);
  const std::size_t first = slots_.size();
  statement(node->BASIC_IF_STATEMENT.statement, new_slot(), t.loop, before);
  for (KAV_ELSIF_STATEMENT_LIST e = node->BASIC_IF_STATEMENT.elsif_branches;
       e->tag == KAV_ELSIF_STATEMENT_LIST_TAG; e = e->ELSIF_STATEMENT_LIST.rest) {
    expression(e->ELSIF_STATEMENT_LIST.expression, in_context(kTrue, kNoPosition));
    statement(e->ELSIF_STATEMENT_LIST.statement, new_slot(), t.loop, before);
  }
  KAV_ELSE_STATEMENT otherwise = node->BASIC_IF_STATEMENT.else_branch;
  if (otherwise->tag == KAV_ELSE_STATEMENT_TAG) {
    statement(otherwise->ELSE_STATEMENT.statement, new_slot(), t.loop, before);
  }
  branches_end(node, t.slot, first, slots_.size() - first);
}

void BodyWalk::do_case(KAV_BASIC_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  std::size_t selectors = 0;
  for (KAV_EXPRESSION_LIST e = node->BASIC_CASE_STATEMENT.selectors; KAV_LIST_IS_CONS(e);
       e = e->EXPRESSION_LIST.tail) {
    expression(e->EXPRESSION_LIST.head, in_context(kTrue, kNoPosition));
    ++selectors;
  }
  const std::size_t first = slots_.size();
  for (KAV_CASE_ITEM_LIST i = node->BASIC_CASE_STATEMENT.items; KAV_LIST_IS_CONS(i);
       i = i->CASE_ITEM_LIST.tail) {
    Task item = task(Op::case_item, i->CASE_ITEM_LIST.head, new_slot());
    item.count = selectors;
    item.loop = t.loop;
    pending_.push_back(item);
  }
  branches_end(node, t.slot, first, slots_.size() - first);
}

void BodyWalk::do_case_item(const Task& t) {
  ostrel_frame frame(__func__);
  KAV_CASE_ITEM item = static_cast<KAV_CASE_ITEM>(t.node);
  std::size_t patterns = 0;
  for (KAV_PATTERN_LIST p = item->patterns; KAV_LIST_IS_CONS(p); p = p->PATTERN_LIST.tail) {
    ++patterns;
  }
  if (patterns != t.count) KAV_COMPILE_KAV_PRINT_ERROR_CASE_NB_PATTERNS(item->patterns);
  statement(item->statement, t.slot, t.loop, false);
}

void BodyWalk::do_select(KAV_BASIC_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  if (scope_.in_block) KAV_COMPILE_KAV_PRINT_ERROR_NO_SELECT();
  const bool before = slots_[t.slot];
  const std::size_t first = slots_.size();
  for (KAV_SELECT_ITEM_LIST i = node->BASIC_SELECT_STATEMENT.select_items; KAV_LIST_IS_CONS(i);
       i = i->SELECT_ITEM_LIST.tail) {
    statement(i->SELECT_ITEM_LIST.head, new_slot(), t.loop, before);
  }
  branches_end(node, t.slot, first, slots_.size() - first);
}

void BodyWalk::branches_end(KAV_BASIC_STATEMENT node, std::size_t parent, std::size_t first,
                            std::size_t count) {
  ostrel_frame frame(__func__);
  Task end = task(Op::branches_end, node, parent);
  end.first = first;
  end.count = count;
  pending_.push_back(end);
}

void BodyWalk::do_branches_end(const Task& t) {
  ostrel_frame frame(__func__);
  bool any = false;
  for (std::size_t i = t.first; i < t.first + t.count; ++i) any = any || slots_[i];
  KAV_BASIC_STATEMENT_ASSIGN_FLAG(static_cast<KAV_BASIC_STATEMENT>(t.node), as_bool(any));
  slots_[t.slot] = slots_[t.slot] || any;
  slots_.resize(t.first);  // the branch flags are the newest ones
}

void BodyWalk::do_call(KAV_BASIC_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  ADT_NAT position = kFirstPosition;
  for (KAV_ARGUMENT_LIST a = node->BASIC_CALL_STATEMENT.arguments; KAV_LIST_IS_CONS(a);
       a = a->ARGUMENT_LIST.tail, ++position) {
    KAV_ARGUMENT argument = a->ARGUMENT_LIST.head;
    if (argument->tag == KAV_IN_ARGUMENT_TAG) {
      seen_expression(argument->IN_ARGUMENT.expression, t.slot, position);
    } else if (argument->tag == KAV_OUT_ARGUMENT_TAG) {
      lookup(argument->OUT_ARGUMENT.variable, use_flags(kTrue, kTrue, kFalse, position));
    }
  }
}

void BodyWalk::do_activation(KAV_BASIC_STATEMENT node, const Task& t) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE x = node->ACT_SIGNAL_STATEMENT.variable;
  if (scope_.in_block) KAV_COMPILE_KAV_PRINT_ERROR_NO_ACT(x);
  if (slots_[t.slot]) {
    KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT(x);
  } else {
    slots_[t.slot] = true;
  }
  if (t.loop) KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT_LOOP(x);
  const VarFlags enters{kFalse, kFalse, kTrue, kFalse, kTrue, kFalse, kTrue, kNoPosition};
  KAV_COMPILE_KAV_BIND_VAR_VARIABLE(x, enters, scope_);
}

VarFlags BodyWalk::in_context_now(std::size_t slot, ADT_NAT position) const {
  return in_context(as_bool(!slots_[slot]), position);
}

void BodyWalk::do_expression(KAV_EXPRESSION node, const VarFlags& context) {
  ostrel_frame frame(__func__);
  // A left-nested chain: its operands are bound from the left.
  KAV_BINARY_EXPRESSION chain = node;
  if (chain->tag != KAV_BINARY_EXPRESSION_TAG) {
    operand(chain->NIL_BINARY_EXPRESSION.right, context);
    return;
  }
  std::vector<KAV_UNARY_EXPRESSION>& operands = scope_.room.operands;
  const std::size_t first = operands.size();
  for (; chain->tag == KAV_BINARY_EXPRESSION_TAG; chain = chain->BINARY_EXPRESSION.left) {
    operands.push_back(chain->BINARY_EXPRESSION.right);
  }
  operands.push_back(chain->NIL_BINARY_EXPRESSION.right);
  for (std::size_t i = operands.size(); i > first; --i) operand(operands[i - 1], context);
  operands.resize(first);
}

void BodyWalk::do_operand(KAV_UNARY_EXPRESSION node, const VarFlags& context) {
  ostrel_frame frame(__func__);
  while (node->tag == KAV_UNARY_EXPRESSION_TAG) node = node->UNARY_EXPRESSION.operand;
  KAV_BASIC_EXPRESSION basic = node->UNARY_BASIC_EXPRESSION.basic;
  VarFlags inner = context;
  inner.position = kNoPosition;
  switch (basic->tag) {
    case KAV_BASIC_EXPRESSION_ARRAY_TAG:
      KAV_BASIC_EXPRESSION_ASSIGN_3(
          basic, update_var(basic->BASIC_EXPRESSION_ARRAY.identifier, inner, scope_));
      nested_expression(basic->BASIC_EXPRESSION_ARRAY.expression, inner);
      break;
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
      KAV_BASIC_EXPRESSION_ASSIGN_3(
          basic, update_var(basic->BASIC_EXPRESSION_FIELD.identifier, inner, scope_));
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE(basic->BASIC_EXPRESSION_FIELD.field, inner, scope_);
      break;
    case KAV_BASIC_EXPRESSION_TAG:
      KAV_BASIC_EXPRESSION_ASSIGN_3(
          basic, update_var(basic->BASIC_EXPRESSION.identifier, context, scope_));
      break;
    case KAV_BASIC_EXPRESSION_CALL_TAG:
      KAV_BASIC_EXPRESSION_ASSIGN_3(
          basic, update_var(basic->BASIC_EXPRESSION_CALL.identifier, inner, scope_));
      for (KAV_EXPRESSION_LIST e = basic->BASIC_EXPRESSION_CALL.arguments; KAV_LIST_IS_CONS(e);
           e = e->EXPRESSION_LIST.tail) {
        nested_expression(e->EXPRESSION_LIST.head, in_context(kTrue, kNoPosition));
      }
      break;
    case KAV_BASIC_EXPRESSION_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
      break;
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG: {
      KAV_ENUM_IDENTIFIER name = basic->BASIC_EXPRESSION_TYPED_CONST_ID.enum_literal;
      KAV_ENUM_IDENTIFIER_ASSIGN_2(name, update_var(name->name, inner, scope_));
      break;
    }
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      nested_expression(basic->BASIC_EXPRESSION_EXPRESSION.expression, inner);
      break;
    default:
      unexpected_code_reached();
  }
}

// Binds one expression outside a body.
void KAV_COMPILE_KAV_BIND_VAR_EXPRESSION(KAV_EXPRESSION expression, const VarFlags& context,
                                         Scope& scope) {
  ostrel_frame frame(__func__);
  // A single literal (the common initial value) needs no walk.
  if (expression->tag != KAV_BINARY_EXPRESSION_TAG &&
      literal_operand(expression->NIL_BINARY_EXPRESSION.right))
    return;
  BodyWalk walk(scope);
  walk.expression(expression, context);
  walk.run();
}

// ------------------------------------------------------------- declarations

void KAV_COMPILE_KAV_BIND_VAR_VARIABLE_LIST(KAV_VARIABLE_LIST variables, const DeclKind& kind,
                                            ADT_NAT& position, Scope& scope) {
  ostrel_frame frame(__func__);
  for (KAV_VARIABLE_LIST v = variables; KAV_LIST_IS_CONS(v); v = v->VARIABLE_LIST.tail) {
    const VarFlags f{kTrue,      kFalse,      kFalse,      kind.cst,
                     kind.input, kind.output, kind.inside, position++};
    KAV_COMPILE_KAV_BIND_VAR_VARIABLE(v->VARIABLE_LIST.head, f, scope);
  }
}

void KAV_COMPILE_KAV_BIND_VAR_OPT_INITIALIZATION(KAV_OPT_INITIALIZATION initialization,
                                                 Scope& scope) {
  ostrel_frame frame(__func__);
  if (initialization->tag == KAV_OPT_INITIALIZATION_TAG) {
    KAV_COMPILE_KAV_BIND_VAR_EXPRESSION(initialization->OPT_INITIALIZATION.expression,
                                        in_context(kTrue, kNoPosition), scope);
  }
}

// Declarations with initialisations: each declaration's names, then its value.
void KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST(KAV_VARIABLE_DECLARATION_LIST declarations,
                                                        const DeclKind& kind, ADT_NAT first,
                                                        Scope& scope) {
  ostrel_frame frame(__func__);
  ADT_NAT position = first;
  for (KAV_VARIABLE_DECLARATION_LIST d = declarations; KAV_LIST_IS_CONS(d);
       d = d->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_VARIABLE_DECLARATION declaration = d->CONS_VARIABLE_DECLARATION_LIST.head;
    KAV_COMPILE_KAV_BIND_VAR_VARIABLE_LIST(declaration->variables, kind, position, scope);
    KAV_COMPILE_KAV_BIND_VAR_OPT_INITIALIZATION(declaration->initialization, scope);
  }
}

// Declarations without initialisations; returns their variables in order
// through `all` when given.
void KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST_NON_INIT(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations, const DeclKind& kind, ADT_NAT first,
    Scope& scope, std::vector<KAV_VARIABLE>* all) {
  ostrel_frame frame(__func__);
  ADT_NAT position = first;
  for (KAV_VARIABLE_DECLARATION_LIST_NON_INIT d = declarations; KAV_LIST_IS_CONS(d);
       d = d->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
    KAV_VARIABLE_DECLARATION_NON_INIT declaration = d->VARIABLE_DECLARATION_LIST_NON_INIT.head;
    KAV_COMPILE_KAV_BIND_VAR_VARIABLE_LIST(declaration->variables, kind, position, scope);
    if (all != nullptr) {
      for (KAV_VARIABLE_LIST v = declaration->variables; KAV_LIST_IS_CONS(v);
           v = v->VARIABLE_LIST.tail) {
        all->push_back(v->VARIABLE_LIST.head);
      }
    }
  }
}

// A parameter group: its variables, then its group name; returns the group
// name's number.
ADT_NAT KAV_COMPILE_KAV_BIND_VAR_PARAMETER_GROUP(
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations, const DeclKind& kind, Scope& scope) {
  ostrel_frame frame(__func__);
  // The group's variables as one list: those of its declaration when it has
  // only one (the common case), else a list made of them all.
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  if (KAV_LIST_IS_CONS(declarations) &&
      !KAV_LIST_IS_CONS(declarations->VARIABLE_DECLARATION_LIST_NON_INIT.tail)) {
    KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST_NON_INIT(declarations, kind, kFirstPosition,
                                                                scope, nullptr);
    list = declarations->VARIABLE_DECLARATION_LIST_NON_INIT.head->variables;
  } else {
    std::vector<KAV_VARIABLE>& variables = scope.room.group;
    variables.clear();
    KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST_NON_INIT(declarations, kind, kFirstPosition,
                                                                scope, &variables);
    for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
      list = KAV_ADT_VARIABLE_LIST(*it, list);
    }
  }
  KAV_IDENTIFIER name = default_identifier();
  KAV_COMPILE_KAV_FIND_LIST_ID(list, name);
  const VarFlags f{kTrue, kFalse, kFalse, kFalse, kFalse, kFalse, kFalse, kGroupNamePosition};
  return update_var(name, f, scope);
}

void KAV_COMPILE_KAV_BIND_VAR_CONST_PARAMETERS(KAV_CONST_PARAMETERS parameters, Scope& scope) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_CONST_PARAMETERS_TAG) return;
  const DeclKind kind{kTrue, kFalse, kFalse, as_bool(scope.in_block)};
  KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST(parameters->CONST_PARAMETERS.declarations,
                                                     kind, kFirstPosition, scope);
}

void KAV_COMPILE_KAV_BIND_VAR_COM_PARAMETERS(KAV_COM_PARAMETERS group, Scope& scope) {
  ostrel_frame frame(__func__);
  const ADT_BOOL inside = as_bool(scope.in_block);
  if (group->tag == KAV_COM_RECEIVE_PARAMETERS_TAG) {
    KAV_RECEIVE_PARAMETERS receive = group->COM_RECEIVE_PARAMETERS.receive;
    KAV_RECEIVE_PARAMETERS_ASSIGN_2(
        receive, KAV_COMPILE_KAV_BIND_VAR_PARAMETER_GROUP(receive->declarations,
                                                          {kFalse, kTrue, kFalse, inside}, scope));
  } else if (group->tag == KAV_COM_SEND_PARAMETERS_TAG) {
    KAV_SEND_PARAMETERS send = group->COM_SEND_PARAMETERS.send;
    KAV_SEND_PARAMETERS_ASSIGN_2(
        send, KAV_COMPILE_KAV_BIND_VAR_PARAMETER_GROUP(send->declarations,
                                                       {kFalse, kFalse, kTrue, inside}, scope));
  } else {
    unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BIND_VAR_BLOCK_INOUT_PARAMETERS(KAV_BLOCK_INOUT_PARAMETERS parameters,
                                                     Scope& scope) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_INOUT_PARAMETERS_TAG) return;
  const ADT_BOOL inside = as_bool(scope.in_block);
  for (KAV_BLOCK_INOUT_PARAMETERS_LIST l = parameters->BLOCK_INOUT_PARAMETERS.parameters;
       l->tag != KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG;) {
    if (l->tag == KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockInout);
      l = l->FLAT_BLOCK_INOUT_PARAMETERS_LIST.rest;
      continue;
    }
    KAV_INOUT_PARAMETERS group = l->BLOCK_INOUT_PARAMETERS_LIST.group;
    if (group->tag == KAV_INOUT_INPUT_PARAMETERS_TAG) {
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST(group->INOUT_INPUT_PARAMETERS.declarations,
                                                         {kFalse, kTrue, kFalse, inside},
                                                         kFirstPosition, scope);
    } else {
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST_NON_INIT(
          group->INOUT_OUTPUT_PARAMETERS.declarations, {kFalse, kFalse, kTrue, inside},
          kFirstPosition, scope, nullptr);
    }
    l = l->BLOCK_INOUT_PARAMETERS_LIST.rest;
  }
}

void KAV_COMPILE_KAV_BIND_VAR_BLOCK_COM_PARAMETERS(KAV_BLOCK_COM_PARAMETERS parameters,
                                                   Scope& scope) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_BLOCK_COM_PARAMETERS_TAG) return;
  for (KAV_BLOCK_COM_PARAMETERS_LIST l = parameters->BLOCK_COM_PARAMETERS.parameters;
       l->tag != KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG;) {
    if (l->tag == KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatBlockCom);
      l = l->FLAT_BLOCK_COM_PARAMETERS_LIST.rest;
      continue;
    }
    KAV_COMPILE_KAV_BIND_VAR_COM_PARAMETERS(l->BLOCK_COM_PARAMETERS_LIST.group, scope);
    l = l->BLOCK_COM_PARAMETERS_LIST.rest;
  }
}

void KAV_COMPILE_KAV_BIND_VAR_MEDIUM_COM_PARAMETERS(KAV_MEDIUM_COM_PARAMETERS parameters,
                                                    Scope& scope) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_MEDIUM_COM_PARAMETERS_TAG) return;
  for (KAV_MEDIUM_COM_PARAMETERS_LIST l = parameters->MEDIUM_COM_PARAMETERS.parameters;
       l->tag != KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG;) {
    if (l->tag == KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatMediumCom);
      l = l->FLAT_MEDIUM_COM_PARAMETERS_LIST.rest;
      continue;
    }
    KAV_COMPILE_KAV_BIND_VAR_COM_PARAMETERS(l->MEDIUM_COM_PARAMETERS_LIST.group, scope);
    l = l->MEDIUM_COM_PARAMETERS_LIST.rest;
  }
}

void KAV_COMPILE_KAV_BIND_VAR_ENV_PARAMETERS(KAV_ENV_PARAMETERS parameters, Scope& scope) {
  ostrel_frame frame(__func__);
  if (parameters->tag != KAV_ENV_PARAMETERS_TAG) return;
  KAV_ENV_PARAMETERS_LIST l = parameters->ENV_PARAMETERS.parameters;
  while (l->tag != KAV_NIL_ENV_PARAMETERS_LIST_TAG) {
    switch (l->tag) {
      case KAV_ENV_INOUT_PARAMETERS_LIST_TAG: {
        KAV_INOUT_PARAMETERS_NON_INIT group = l->ENV_INOUT_PARAMETERS_LIST.group;
        const bool input = group->tag == KAV_INOUT_INPUT_PARAMETERS_NON_INIT_TAG;
        KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations =
            input ? group->INOUT_INPUT_PARAMETERS_NON_INIT.declarations
                  : group->INOUT_OUTPUT_PARAMETERS_NON_INIT.declarations;
        KAV_INOUT_PARAMETERS_NON_INIT_ASSIGN_2(
            group, KAV_COMPILE_KAV_BIND_VAR_PARAMETER_GROUP(
                       declarations, {kFalse, as_bool(input), as_bool(!input), kFalse}, scope));
        l = l->ENV_INOUT_PARAMETERS_LIST.rest;
        break;
      }
      case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG: {
        ADT_NAT position = kFirstPosition;
        KAV_COMPILE_KAV_BIND_VAR_VARIABLE_LIST(l->ENV_ACTIVE_PARAMETERS_LIST.group->variables,
                                               {kTrue, kTrue, kFalse, kFalse}, position, scope);
        l = l->ENV_ACTIVE_PARAMETERS_LIST.rest;
        break;
      }
      case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvVariable);
        l = l->FLAT_ENV_PARAMETERS_LIST.rest;
        break;
      case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kFlatEnvType);
        l = l->FLAT_ENV_TYPE_PARAMETERS_LIST.rest;
        break;
      default:
        unexpected_code_reached();
    }
  }
}

// Constant arguments, or the arguments of a call: positions from 1.
void KAV_COMPILE_KAV_BIND_VAR_CONST_ARGUMENTS(KAV_CONST_ARGUMENTS arguments, Scope& scope) {
  ostrel_frame frame(__func__);
  if (arguments->tag != KAV_CONST_ARGUMENTS_TAG) return;
  BodyWalk walk(scope);
  ADT_NAT position = kFirstPosition;
  for (KAV_ARGUMENT_LIST a = arguments->CONST_ARGUMENTS.arguments; KAV_LIST_IS_CONS(a);
       a = a->ARGUMENT_LIST.tail, ++position) {
    KAV_ARGUMENT argument = a->ARGUMENT_LIST.head;
    if (argument->tag == KAV_IN_ARGUMENT_TAG) {
      walk.expression(argument->IN_ARGUMENT.expression, in_context(kTrue, position));
    } else if (argument->tag == KAV_OUT_ARGUMENT_TAG) {
      walk.lookup(argument->OUT_ARGUMENT.variable, use_flags(kTrue, kTrue, kFalse, position));
    }
  }
  walk.run();
}

void KAV_COMPILE_KAV_BIND_VAR_INSTANCE_LIST(KAV_INSTANCE_LIST instances, Scope& scope) {
  ostrel_frame frame(__func__);
  if (instances->tag != KAV_INSTANCE_LIST_TAG) return;
  for (KAV_INSTANCE_DECLARATION_LIST d = instances->INSTANCE_LIST.declarations; KAV_LIST_IS_CONS(d);
       d = d->INSTANCE_DECLARATION_LIST.tail) {
    KAV_INSTANCE_DECLARATION declaration = d->INSTANCE_DECLARATION_LIST.head;
    KAV_COMPILE_KAV_BIND_VAR_CONST_ARGUMENTS(declaration->const_arguments, scope);
    for (KAV_INSTANCE_IDENTIFIER_LIST n = declaration->instance_names; KAV_LIST_IS_CONS(n);
         n = n->INSTANCE_IDENTIFIER_LIST.tail) {
      KAV_INSTANCE_IDENTIFIER name = n->INSTANCE_IDENTIFIER_LIST.head;
      const VarFlags f{kTrue, kTrue, kFalse, kFalse, kTrue, kFalse, kFalse, kNoPosition};
      KAV_INSTANCE_IDENTIFIER_ASSIGN_4(name, update_var(name->name, f, scope));
    }
  }
}

void KAV_COMPILE_KAV_BIND_VAR_LOCAL_VARIABLES_LIST(KAV_LOCAL_VARIABLES_LIST locals, Scope& scope) {
  ostrel_frame frame(__func__);
  const DeclKind kind{kFalse, kFalse, kFalse, as_bool(scope.in_block)};
  for (KAV_LOCAL_VARIABLES_LIST l = locals; KAV_LIST_IS_CONS(l); l = l->LOCAL_VARIABLES_LIST.tail) {
    KAV_LOCAL_VARIABLES section = l->LOCAL_VARIABLES_LIST.head;
    const bool permanent = section->tag == KAV_LOCAL_PERM_VARIABLES_TAG;
    KAV_VARIABLE_DECLARATION_LIST declarations = permanent
                                                     ? section->LOCAL_PERM_VARIABLES.declarations
                                                     : section->LOCAL_TEMP_VARIABLES.declarations;
    ADT_NAT position = kFirstPosition;
    for (KAV_VARIABLE_DECLARATION_LIST d = declarations; KAV_LIST_IS_CONS(d);
         d = d->CONS_VARIABLE_DECLARATION_LIST.tail) {
      KAV_VARIABLE_DECLARATION declaration = d->CONS_VARIABLE_DECLARATION_LIST.head;
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE_LIST(declaration->variables, kind, position, scope);
      if (permanent && declaration->initialization->tag != KAV_OPT_INITIALIZATION_TAG) {
        KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PERM_VAR(declaration->variables);
      }
      KAV_COMPILE_KAV_BIND_VAR_OPT_INITIALIZATION(declaration->initialization, scope);
    }
  }
}

// The contents of a block, environment or medium; returns whether the body
// holds a signal or activation statement.
bool KAV_COMPILE_KAV_BIND_VAR_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents,
                                                        Scope& scope) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_BIND_VAR_INSTANCE_LIST(contents->instances, scope);
  KAV_COMPILE_KAV_BIND_VAR_LOCAL_VARIABLES_LIST(contents->locals, scope);
  KAV_COMPILE_KAV_UPDATE_CST_BINDING_LIST(scope.table.entries());
  BodyWalk walk(scope);
  const std::size_t slot = walk.new_slot();
  walk.statement(contents->body, slot, false, false);
  walk.run();
  return walk.seen(slot);
}

// ---------------------------------------------------------------- systems

// One channel argument of an instance: a variable is looked up, "_" and
// "any" items bind nothing.
void KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT(KAV_BASIC_ARGUMENT argument, VarFlags f,
                                             ADT_NAT position, Scope& scope) {
  ostrel_frame frame(__func__);
  if (argument->tag != KAV_VAR_ARGUMENT_TAG) return;
  f.position = position;
  KAV_COMPILE_KAV_BIND_VAR_VARIABLE(argument->VAR_ARGUMENT.variable, f, scope);
}

// A group of channel arguments, numbered from 1.
void KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT_LIST(KAV_BASIC_ARGUMENT_LIST list, const VarFlags& f,
                                                  Scope& scope) {
  ostrel_frame frame(__func__);
  ADT_NAT position = kFirstPosition;
  for (; KAV_LIST_IS_CONS(list); list = list->BASIC_ARGUMENT_LIST.tail) {
    KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT(list->BASIC_ARGUMENT_LIST.head, f, position++, scope);
  }
}

void KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(KAV_SYS_ARGUMENT_LIST arguments, Scope& scope) {
  ostrel_frame frame(__func__);
  const VarFlags in_group = use_flags(kTrue, kFalse, kTrue, kNoPosition);
  const VarFlags out_group = use_flags(kTrue, kTrue, kFalse, kNoPosition);
  KAV_SYS_ARGUMENT_LIST l = arguments;
  while (l->tag != KAV_NIL_SYS_ARGUMENT_LIST_TAG) {
    switch (l->tag) {
      case KAV_NIL_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT_LIST(l->NIL_IN_SYS_ARGUMENT_LIST.arguments,
                                                     in_group, scope);
        return;
      case KAV_NIL_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT_LIST(l->NIL_OUT_SYS_ARGUMENT_LIST.arguments,
                                                     out_group, scope);
        return;
      case KAV_NIL_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT(l->NIL_SINGLE_IN_SYS_ARGUMENT_LIST.argument,
                                                in_group, kFirstPosition, scope);
        return;
      case KAV_NIL_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT(l->NIL_SINGLE_OUT_SYS_ARGUMENT_LIST.argument,
                                                out_group, kFirstPosition, scope);
        return;
      case KAV_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT_LIST(l->IN_SYS_ARGUMENT_LIST.arguments, in_group,
                                                     scope);
        l = l->IN_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT_LIST(l->OUT_SYS_ARGUMENT_LIST.arguments, out_group,
                                                     scope);
        l = l->OUT_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_SINGLE_IN_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT(l->SINGLE_IN_SYS_ARGUMENT_LIST.argument, in_group,
                                                kFirstPosition, scope);
        l = l->SINGLE_IN_SYS_ARGUMENT_LIST.rest;
        break;
      case KAV_SINGLE_OUT_SYS_ARGUMENT_LIST_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BASIC_ARGUMENT(l->SINGLE_OUT_SYS_ARGUMENT_LIST.argument, out_group,
                                                kFirstPosition, scope);
        l = l->SINGLE_OUT_SYS_ARGUMENT_LIST.rest;
        break;
      default:
        unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_BIND_VAR_NETWORK_SPEC(KAV_NETWORK_SPEC network, Scope& scope) {
  ostrel_frame frame(__func__);
  for (KAV_COM_BLOCK_INSTANCE_LIST l = network; KAV_LIST_IS_CONS(l);
       l = l->COM_BLOCK_INSTANCE_LIST.tail) {
    KAV_COM_BLOCK_INSTANCE instance = l->COM_BLOCK_INSTANCE_LIST.head;
    switch (instance->tag) {
      case KAV_INOUT_BLOCK_INSTANCE_TAG:
        KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(instance->INOUT_BLOCK_INSTANCE.arguments, scope);
        break;
      case KAV_COM_BLOCK_INSTANCE_TAG:
        KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(instance->COM_BLOCK_INSTANCE.arguments, scope);
        break;
      case KAV_COM_INOUT_BLOCK_INSTANCE_TAG:
        KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(
            instance->COM_INOUT_BLOCK_INSTANCE.inout_arguments, scope);
        KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(instance->COM_INOUT_BLOCK_INSTANCE.com_arguments,
                                                   scope);
        break;
      default:
        unexpected_code_reached();
    }
  }
}

void KAV_COMPILE_KAV_BIND_VAR_SYSTEM(KAV_SYSTEM system, PassRoom& room) {
  ostrel_frame frame(__func__);
  Scope scope(room);
  scope.in_block = false;
  KAV_COMPILE_KAV_BIND_VAR_CONST_PARAMETERS(system->const_parameters, scope);
  if (system->inout_parameters->tag == KAV_SYSTEM_INOUT_PARAMETERS_TAG) {
    KAV_SYSTEM_INOUT_PARAMETERS_LIST list =
        system->inout_parameters->SYSTEM_INOUT_PARAMETERS.parameters;
    if (list->tag == KAV_SYSTEM_INOUT_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST_NON_INIT(
          list->SYSTEM_INOUT_PARAMETERS_LIST.declarations, {kFalse, kFalse, kFalse, kFalse},
          kSystemFirstPosition, scope, nullptr);
    }
  }
  KAV_SYSTEM_CONTENTS contents = system->contents;
  KAV_COMPILE_KAV_BIND_VAR_INSTANCE_LIST(contents->instances, scope);
  if (contents->temporaries->tag == KAV_SYSTEM_TEMP_VARIABLES_TAG) {
    KAV_COMPILE_KAV_BIND_VAR_VARIABLE_DECLARATION_LIST_NON_INIT(
        contents->temporaries->SYSTEM_TEMP_VARIABLES.declarations, {kFalse, kFalse, kFalse, kFalse},
        kFirstPosition, scope, nullptr);
  }
  KAV_COMPILE_KAV_BIND_VAR_NETWORK_SPEC(contents->network, scope);
  KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_ID(scope.table, kTrue);
  if (contents->environments->tag == KAV_ENV_SPEC_TAG) {
    for (KAV_ENV_INSTANCE_LIST l = contents->environments->ENV_SPEC.instances; KAV_LIST_IS_CONS(l);
         l = l->ENV_INSTANCE_LIST.tail) {
      KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(l->ENV_INSTANCE_LIST.head->arguments, scope);
    }
  }
  if (contents->media->tag == KAV_MEDIUM_SPEC_TAG) {
    for (KAV_MEDIUM_INSTANCE_LIST l = contents->media->MEDIUM_SPEC.instances; KAV_LIST_IS_CONS(l);
         l = l->MEDIUM_INSTANCE_LIST.tail) {
      KAV_COMPILE_KAV_BIND_VAR_SYS_ARGUMENT_LIST(l->MEDIUM_INSTANCE_LIST.head->arguments, scope);
    }
  }
  const KAV_BINDING_ENTRIES& list = scope.table.entries();
  scope.table.check_duplicates();
  KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(list, kFalse, kTrue, kFalse);
  KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_SIGNAL(scope.table, system->name);
  KAV_STRING_LIST inactive = KAV_ADT_NIL_STRING_LIST();
  ADT_BOOL all = kTrue;
  KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(list, inactive, all);
  KAV_SYSTEM_ASSIGN_7(system, inactive);
  KAV_SYSTEM_ASSIGN_8(system, all);
}

// ------------------------------------------------ blocks, environments, media

void KAV_COMPILE_KAV_BIND_VAR_BLOCK(KAV_BLOCK block, PassRoom& room) {
  ostrel_frame frame(__func__);
  Scope scope(room);
  scope.in_block = true;
  KAV_COMPILE_KAV_BIND_VAR_CONST_PARAMETERS(block->const_parameters, scope);
  KAV_COMPILE_KAV_BIND_VAR_BLOCK_INOUT_PARAMETERS(block->inout_parameters, scope);
  KAV_COMPILE_KAV_BIND_VAR_BLOCK_COM_PARAMETERS(block->com_parameters, scope);
  const bool external = block->body->tag == KAV_BLOCK_BODY_EXTERNAL_TAG;
  if (!external)
    KAV_COMPILE_KAV_BIND_VAR_BLOCK_MEDIUM_ENV_CONTENTS(block->body->BLOCK_BODY.contents, scope);
  const KAV_BINDING_ENTRIES& list = scope.table.entries();
  scope.table.check_duplicates();
  if (!external) KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(list, kFalse, kTrue, kFalse);
  KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_SIGNAL(scope.table, block->name);
  KAV_STRING_LIST parameters = KAV_ADT_NIL_STRING_LIST();
  KAV_COMPILE_KAV_BUILD_PARAM_VAR_LIST(list, parameters);
  KAV_BLOCK_ASSIGN_10(block, parameters);
  KAV_STRING_LIST constants = KAV_ADT_NIL_STRING_LIST();
  KAV_COMPILE_KAV_BUILD_NO_CST_LIST(list, constants);
  KAV_BLOCK_ASSIGN_11(block, constants);
}

// The end of an environment or a medium: returns the unused constants.
KAV_STRING_LIST KAV_COMPILE_KAV_BIND_VAR_END_ENV_MEDIUM(KAV_IDENTIFIER name, bool signal_seen,
                                                        Scope& scope) {
  ostrel_frame frame(__func__);
  if (!signal_seen) KAV_COMPILE_KAV_PRINT_WARNING_NO_SIGNAL(name);
  const KAV_BINDING_ENTRIES& list = scope.table.entries();
  scope.table.check_duplicates();
  KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(list, kFalse, kTrue, kFalse);
  KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(list, name);
  KAV_STRING_LIST constants = KAV_ADT_NIL_STRING_LIST();
  KAV_COMPILE_KAV_BUILD_NO_CST_LIST(list, constants);
  return constants;
}

void KAV_COMPILE_KAV_BIND_VAR_ENVIRONMENT(KAV_ENVIRONMENT environment, PassRoom& room) {
  ostrel_frame frame(__func__);
  Scope scope(room);
  scope.in_block = false;
  KAV_COMPILE_KAV_BIND_VAR_CONST_PARAMETERS(environment->const_parameters, scope);
  KAV_COMPILE_KAV_BIND_VAR_ENV_PARAMETERS(environment->parameters, scope);
  const bool seen =
      KAV_COMPILE_KAV_BIND_VAR_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents, scope);
  KAV_ENVIRONMENT_ASSIGN_9(environment,
                           KAV_COMPILE_KAV_BIND_VAR_END_ENV_MEDIUM(environment->name, seen, scope));
}

void KAV_COMPILE_KAV_BIND_VAR_MEDIUM(KAV_MEDIUM medium, PassRoom& room) {
  ostrel_frame frame(__func__);
  Scope scope(room);
  scope.in_block = false;
  KAV_COMPILE_KAV_BIND_VAR_CONST_PARAMETERS(medium->const_parameters, scope);
  KAV_COMPILE_KAV_BIND_VAR_MEDIUM_COM_PARAMETERS(medium->com_parameters, scope);
  const bool seen =
      KAV_COMPILE_KAV_BIND_VAR_BLOCK_MEDIUM_ENV_CONTENTS(medium->contents->contents, scope);
  KAV_MEDIUM_ASSIGN_9(medium, KAV_COMPILE_KAV_BIND_VAR_END_ENV_MEDIUM(medium->name, seen, scope));
}

void KAV_COMPILE_KAV_BIND_VAR_DEFINITION_LIST(KAV_DEFINITION_LIST definitions, PassRoom& room) {
  ostrel_frame frame(__func__);
  for (KAV_DEFINITION_LIST l = definitions; KAV_LIST_IS_CONS(l); l = l->DEFINITION_LIST.tail) {
    // The definitions lie far apart with their subtrees: ask for the next ones.
    KAV_PREFETCH_DEFINITIONS_AHEAD(l);
    KAV_DEFINITION definition = l->DEFINITION_LIST.head;
    switch (definition->tag) {
      case KAV_SYSTEM_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_VAR_SYSTEM(definition->SYSTEM_DEFINITION.system, room);
        break;
      case KAV_BLOCK_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_VAR_BLOCK(definition->BLOCK_DEFINITION.block, room);
        break;
      case KAV_ENVIRONMENT_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_VAR_ENVIRONMENT(definition->ENVIRONMENT_DEFINITION.environment, room);
        break;
      case KAV_MEDIUM_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_VAR_MEDIUM(definition->MEDIUM_DEFINITION.medium, room);
        break;
      case KAV_CONSTANT_DEFINITION_TAG:
      case KAV_DEF_TYPE_DEFINITION_TAG:
        break;
      default:
        unexpected_code_reached();
    }
  }
}

}  // namespace

// ------------------------------------------------------------ public entries

void KAV_COMPILE_KAV_BIND_VAR_PROGRAM(KAV_PROGRAM program) {
  ostrel_frame frame(__func__);
  // Imported programs first, each with its own imports before it: a walk on an
  // explicit stack of (program, the imports still to visit).
  struct Pending {
    KAV_PROGRAM program;
    KAV_PROGRAM_LIST imports;
  };
  std::vector<Pending> stack{{program, program->imported_programs}};
  PassRoom room;
  while (!stack.empty()) {
    Pending& top = stack.back();
    if (KAV_LIST_IS_CONS(top.imports)) {
      KAV_PROGRAM imported = top.imports->PROGRAM_LIST.head;
      top.imports = top.imports->PROGRAM_LIST.tail;
      stack.push_back({imported, imported->imported_programs});
      continue;
    }
    KAV_PROGRAM done = top.program;
    stack.pop_back();
    KAV_COMPILE_KAV_BIND_VAR_DEFINITION_LIST(done->definitions, room);
  }
}

void KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_ID(const KAV_ID_TABLE& table, ADT_BOOL network) {
  ostrel_frame frame(__func__);
  for (KAV_TYPE_TUPLE_ID_NO entry : table.entries()) {
    if (entry->Nb_Util <= kOnceUsed) continue;
    if (!is_true(network)) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kUsedTwice);
    } else if (!is_true(entry->Cst)) {
      KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_USED_NETWORK_VAR(entry->Element, entry->Nb_Util);
    }
  }
}

void KAV_COMPILE_KAV_CHECK_MULTIPLE_USED_SIGNAL(const KAV_ID_TABLE& table, KAV_IDENTIFIER) {
  ostrel_frame frame(__func__);
  const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries = table.entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if ((*it)->Name[0] == kSignalMark && (*it)->Nb_Util > kOnceUsed) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kSignalUsedTwice);
      return;
    }
  }
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PERM_VAR(KAV_VARIABLE_LIST variables) {
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(variables)) return;
  KAV_IDENTIFIER first = variables->VARIABLE_LIST.head->identifier;
  KAV_COMPILE_KAV_PRINT_ERROR_HEADER(first->line, first->file);
  KAV_WRITE_STRING(kUninitializedBefore);
  KAV_WRITE_STRING(first->lexeme);
  KAV_WRITE_STRING(kUninitializedAfter);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}
