// Binding helpers over immutable lists, read into vectors and rebuilt, so no walk
// recurses along a list; searches repeated per element (unique names, copied
// memories and constants, system argument constants) go through order-keeping maps.
#include "model/kav_bind_helpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "model/kav_pooled_vector.h"
#include "runtime/ostrel_except.h"

namespace {

// Flags of type ADT_BOOL are compared here with 1 or 0 rather than tested for truth (`entry->Gene
// == 1`, `entry->Is_Input == 0`), so a flag must hold exactly one of these two values; some other
// non-zero value would fail both kinds of test.
constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;
// Joins the texts made by prefixed, BUILD_CHANNEL, FIND_LIST_ID and BIND_INSTANCE_VARIABLE_LIST.
// underscore_name does not read it but leaves the joining to KAV_COMPILE_KAV_MAKE_AND_ADD_NAME, so
// a change here alone would make the names of single variables and of variable lists differ in
// form.
constexpr char kNameSeparator[] = "_";
// How ADT_CONCAT_STRING names itself when memory runs out.
constexpr const char* kConcatOperation = "ADT_CONCAT_STRING";
constexpr int kConcatLine = 925;

// items_of(list): the elements in list order (items_into(list, items): the
// same into a vector whose room serves again); each_of(list): the same, walked
// in place without a vector (for a walk from the head); list_of(items, tail):
// the elements in order followed by tail; cons_of(item, tail): one cell.
#define KAV_LIST_ACCESS(LIST, FIELD, ITEM)                                    \
  struct FIELD##_range {                                                      \
    struct iterator {                                                         \
      LIST at;                                                                \
      ITEM operator*() const { return at->FIELD.head; }                       \
      iterator& operator++() {                                                \
        at = at->FIELD.tail;                                                  \
        return *this;                                                         \
      }                                                                       \
      bool operator!=(const iterator&) const { return KAV_LIST_IS_CONS(at); } \
    };                                                                        \
    LIST list;                                                                \
    iterator begin() const { return {list}; }                                 \
    iterator end() const { return {list}; }                                   \
  };                                                                          \
  [[maybe_unused]] FIELD##_range each_of(LIST list) {                         \
    return {list};                                                            \
  }                                                                           \
  [[maybe_unused]] void items_into(LIST list, std::vector<ITEM>& items) {     \
    items.clear();                                                            \
    for (LIST rest = list; KAV_LIST_IS_CONS(rest); rest = rest->FIELD.tail)   \
      items.push_back(rest->FIELD.head);                                      \
  }                                                                           \
  [[maybe_unused]] std::vector<ITEM> items_of(LIST list) {                    \
    std::vector<ITEM> items;                                                  \
    items_into(list, items);                                                  \
    return items;                                                             \
  }                                                                           \
  [[maybe_unused]] LIST cons_of(ITEM item, LIST tail) {                       \
    return KAV_ADT_##FIELD(item, tail);                                       \
  }                                                                           \
  [[maybe_unused]] LIST list_of(const std::vector<ITEM>& items, LIST tail) {  \
    LIST result = tail;                                                       \
    for (auto it = items.rbegin(); it != items.rend(); ++it)                  \
      result = KAV_ADT_##FIELD(*it, result);                                  \
    return result;                                                            \
  }

// Each use adds one overload of every helper, picked by the list type of the argument. The
// iterator's != ignores its operand and asks whether the current cell is a cons, so a range is fit
// for a range-for and not for comparing two positions. list_of builds from the last item back and
// uses `tail` as it is: items {a, b} before t make b->t first, then a->b, so t's cells are shared
// with the result.
KAV_LIST_ACCESS(KAV_MEM_LIST, MEM_LIST, KAV_TYPE_MEM)
KAV_LIST_ACCESS(KAV_CST_LIST, CST_LIST, KAV_TYPE_CST)
KAV_LIST_ACCESS(KAV_VAR_LIST, VAR_LIST, KAV_TYPE_VAR)
KAV_LIST_ACCESS(KAV_TYPE_LIST, TYPE_LIST, KAV_TYPE)
KAV_LIST_ACCESS(KAV_CHANNEL_LIST, CHANNEL_LIST, KAV_TYPE_CHANNEL)
KAV_LIST_ACCESS(KAV_PARAM_LIST, PARAM_LIST, KAV_TYPE_PARAM)
KAV_LIST_ACCESS(KAV_INST_LIST, INST_LIST, KAV_TYPE_INST)
KAV_LIST_ACCESS(KAV_ACTUAL_PARAM_LIST, ACTUAL_PARAM_LIST, KAV_TYPE_ACTUAL_PARAM)
KAV_LIST_ACCESS(KAV_ARG_LIST, ARG_LIST, KAV_TYPE_ARG)
KAV_LIST_ACCESS(KAV_CALL_LIST, CALL_LIST, KAV_TYPE_CALL)
KAV_LIST_ACCESS(KAV_STRING_LIST, STRING_LIST, ADT_STRING)
KAV_LIST_ACCESS(KAV_NAT_LIST, NAT_LIST, ADT_NAT)
KAV_LIST_ACCESS(KAV_BINDING_LIST, BINDING_LIST, KAV_TYPE_TUPLE_ID_NO)
KAV_LIST_ACCESS(KAV_VARIABLE_LIST, VARIABLE_LIST, KAV_VARIABLE)
KAV_LIST_ACCESS(KAV_INSTANCE_IDENTIFIER_LIST, INSTANCE_IDENTIFIER_LIST, KAV_INSTANCE_IDENTIFIER)
KAV_LIST_ACCESS(KAV_ARGUMENT_LIST, ARGUMENT_LIST, KAV_ARGUMENT)

bool same_text(ADT_STRING a, ADT_STRING b) {
  // Compares the characters, not the pointers, because equal names are often separate strings:
  // prefixed, for one, makes new text on each call. Both arguments must be non-null and end in a
  // zero byte.
  return std::strcmp(a, b) == 0;
}

// Serves the single send and receive forms in BUILD_COM_VARIABLE_LIST, where there is no list to
// hand to BIND_INSTANCE_VARIABLE_LIST.
ADT_STRING underscore_name(ADT_STRING name) {
  ostrel_frame frame(__func__);
  return KAV_COMPILE_KAV_MAKE_AND_ADD_NAME(name, KAV_COMPILE_KAV_GET_DEFAULT_NAME());
}

/// The instance-name entries of a system scope: declared as inputs at position 0.
/// System in/out parameters share position 0 with them but are no inputs.
bool is_instance_name_entry(KAV_TYPE_TUPLE_ID_NO entry) {
  ostrel_frame frame(__func__);
  return entry->Index == KAV_COMPILE_KAV_GET_DEFAULT_NO() && entry->Is_Input == 1;
}

/// KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX's text, made as one string instead of
/// the prefix with "_" first: the copies of memories and constants along the
/// call tree make one such name each. A shortage of memory is reported as by
/// the concatenation it replaces.
ADT_STRING prefixed(ADT_STRING prefix, ADT_STRING name) {
  // Without a prefix the name gets no separator either: "" and "x" give "x", not "_x". An empty
  // name under a real prefix still gets the separator, so "A" and "" give "A_"; extra names that
  // start out empty take this form.
  if (ADT_EMPTY_STRING(prefix) == 1) return ADT_STRING_NEW(name);
  const std::size_t prefix_length = std::strlen(prefix);
  const std::size_t separator_length = std::strlen(kNameSeparator);
  const std::size_t name_length = std::strlen(name);
  // The length asked for leaves out the closing zero: "A" and "x" ask for 1 + 1 + 1 = 3
  // characters, while the zero goes to text[3]. This relies on ADT_ALLOC_STRING reserving that
  // extra byte itself.
  char* text = ADT_ALLOC_STRING(prefix_length + separator_length + name_length, kConcatOperation,
                                kConcatLine);
  std::memcpy(text, prefix, prefix_length);
  std::memcpy(text + prefix_length, kNameSeparator, separator_length);
  std::memcpy(text + prefix_length + separator_length, name, name_length);
  // The three memcpy calls copy characters without their closing zero, so the new text ends only
  // through this line.
  text[prefix_length + separator_length + name_length] = '\0';
  return text;
}

// Makes a new node and leaves `var` as it was, since the list it came from still holds it. The
// type and the initialization are taken over as the same nodes.
KAV_TYPE_VAR renamed_var(KAV_TYPE_VAR var, ADT_STRING name) {
  return KAV_ADT_VAR(name, var->Type, var->Init);
}

// ----------------------------------------------------------------- expressions

/// One step of the name walk of an expression: visit a node, or put a name at
/// the head of the names and set the plain flag.
struct name_task {
  // At most one of the three node fields is set. When all three are null the task is an emit, and
  // `name` may then be null too, which stands for a literal operand. walk_operands tells the kinds
  // apart by testing the fields in this order.
  KAV_BINARY_EXPRESSION binary = nullptr;
  KAV_UNARY_EXPRESSION unary = nullptr;
  KAV_BASIC_EXPRESSION basic = nullptr;
  ADT_STRING name = nullptr;
  ADT_BOOL plain = 0;
};

name_task visit(KAV_BINARY_EXPRESSION e) {
  // A null node must be stopped here: the task made from it would have all three node fields null,
  // and walk_operands would take it for the emit of a literal instead of a broken tree.
  if (e == nullptr) unexpected_code_reached();
  return {e, nullptr, nullptr, nullptr, 0};
}
name_task visit(KAV_UNARY_EXPRESSION e) {
  if (e == nullptr) unexpected_code_reached();
  return {nullptr, e, nullptr, nullptr, 0};
}
name_task visit(KAV_BASIC_EXPRESSION e) {
  if (e == nullptr) unexpected_code_reached();
  return {nullptr, nullptr, e, nullptr, 0};
}
name_task emit(ADT_STRING name, ADT_BOOL plain) {
  return {nullptr, nullptr, nullptr, name, plain};
}

// Replaces one basic expression by the tasks that give its names. The stack hands back the last
// push first, so what should be read first is pushed last. The last name emitted for each form
// must agree with the shortcut in KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME.
void walk_basic(KAV_BASIC_EXPRESSION e, std::vector<name_task>& stack) {
  ostrel_frame frame(__func__);
  switch (e->tag) {
    case KAV_BASIC_EXPRESSION_ARRAY_TAG:
      // The names of the index first, then the array's name.
      stack.push_back(emit(e->BASIC_EXPRESSION_ARRAY.identifier->lexeme, kFalse));
      // Pushed last and so popped first: a[i] gives i, then a. The final name is therefore a, with
      // plain 0, even though i on its own had set plain to 1.
      stack.push_back(visit(e->BASIC_EXPRESSION_ARRAY.expression));
      break;
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
      // The field's name is pushed first and so emitted last, after the expression's own
      // identifier. It ends up at the head of the names and is also the one that walk_last_name
      // keeps.
      stack.push_back(emit(e->BASIC_EXPRESSION_FIELD.field->identifier->lexeme, kFalse));
      stack.push_back(emit(e->BASIC_EXPRESSION_FIELD.identifier->lexeme, kFalse));
      break;
    case KAV_BASIC_EXPRESSION_TAG:
      // A bare identifier is the one form that sets plain. An array element, a field, a call or a
      // literal clears it again.
      stack.push_back(emit(e->BASIC_EXPRESSION.identifier->lexeme, kTrue));
      break;
    case KAV_BASIC_EXPRESSION_CALL_TAG:
      // Gives the name of the called function alone; the arguments of the call are not visited, so
      // names used in them do not appear.
      stack.push_back(emit(e->BASIC_EXPRESSION_CALL.identifier->lexeme, kFalse));
      break;
    case KAV_BASIC_EXPRESSION_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG:
      // The null name adds nothing to the names, but the task is still needed: it clears the plain
      // flag that an earlier operand may have set.
      stack.push_back(emit(nullptr, kFalse));
      break;
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      // Parentheses leave no trace of their own. What is inside is walked as if written in place,
      // so (x) gives x with plain 1.
      stack.push_back(visit(e->BASIC_EXPRESSION_EXPRESSION.expression));
      break;
    default:
      unexpected_code_reached();
  }
}

/// The stack of walk_operands, kept between walks: most expressions are a name
/// or two, and a stack made per walk cost an allocation for each of them.
/// `emit` never starts another walk, so one stack serves them all.
std::vector<name_task>& operand_stack() {
  static std::vector<name_task> stack;
  return stack;
}

/// Left to right over the operands with an explicit stack (chains of operators
/// and nested parentheses may be arbitrarily long); `emit` receives each name
/// (null for a literal operand) with its plain flag.
template <class Emit>
void walk_operands(name_task start, Emit emit) {
  std::vector<name_task>& stack = operand_stack();
  stack.clear();  // a walk stopped by an error may have left tasks behind
  stack.push_back(start);
  while (!stack.empty()) {
    // The task is copied out before the pop, because the pops and pushes that follow end the
    // element's life and may move the stack's storage.
    name_task task = stack.back();
    stack.pop_back();
    if (KAV_BINARY_EXPRESSION e = task.binary) {
      if (e->tag == KAV_NIL_BINARY_EXPRESSION_TAG) {
        // This form has no left part: it is the first operand of a chain, or the whole of an
        // expression without a binary operator.
        stack.push_back(visit(e->NIL_BINARY_EXPRESSION.right));
      } else if (e->tag == KAV_BINARY_EXPRESSION_TAG) {
        // The right operand goes under the left one so that the left is finished first. For a + b
        // + c the stack holds c and a + b, then c, b and a, and the names come out as a, b, c.
        stack.push_back(visit(e->BINARY_EXPRESSION.right));
        stack.push_back(visit(e->BINARY_EXPRESSION.left));
      } else {
        unexpected_code_reached();
      }
    } else if (KAV_UNARY_EXPRESSION u = task.unary) {
      if (u->tag == KAV_UNARY_BASIC_EXPRESSION_TAG) {
        stack.push_back(visit(u->UNARY_BASIC_EXPRESSION.basic));
      } else if (u->tag == KAV_UNARY_EXPRESSION_TAG) {
        stack.push_back(visit(u->UNARY_EXPRESSION.operand));
      } else {
        unexpected_code_reached();
      }
    } else if (task.basic != nullptr) {
      walk_basic(task.basic, stack);
    } else {
      // No node field is set, so this is a finished name. Emits run in operand order, which the
      // callers rely on: the last one decides the plain flag.
      emit(task.name, task.plain);
    }
  }
}

// Each name goes to the head, so the names come out last operand first: a + b adds b, a in front
// of what `names` already held.
void walk_names(name_task start, KAV_STRING_LIST& names, ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  walk_operands(start, [&names, &plain](ADT_STRING name, ADT_BOOL name_plain) {
    // A literal operand adds no name.
    if (name != nullptr) names = KAV_ADT_STRING_LIST(name, names);
    // Each operand overwrites the flag, so it describes the last operand and not the whole
    // expression: x + 1 ends with 0 because of the literal, 1 + x ends with 1.
    plain = name_plain;
  });
}

/// The name that walk_names would leave at the head of the names (`name` when
/// none is read) and the plain flag, without making the list.
void walk_last_name(name_task start, ADT_STRING& name, ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  walk_operands(start, [&name, &plain](ADT_STRING read, ADT_BOOL read_plain) {
    // A literal leaves the name alone, while the flag below is still overwritten. So x + 1 yields
    // the name x with plain 0, the same pair that walk_names gives through the head of its list.
    if (read != nullptr) name = read;
    plain = read_plain;
  });
}

/// The first name GET_ARGUMENT_NAME gives for an argument record, and whether it is plain.
std::pair<ADT_STRING, ADT_BOOL> first_argument_name(KAV_TYPE_ARG argument) {
  ostrel_frame frame(__func__);
  ADT_STRING first = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  ADT_BOOL plain = kFalse;
  KAV_COMPILE_KAV_FIRST_ARGUMENT_NAME(argument->Arg, first, plain);
  return {first, plain};
}

// ------------------------------------------------------------------ literals

struct literal_fields {
  ADT_STRING text;
  ADT_STRING file;
  ADT_NAT line;
};

// Each kind of literal keeps its text, file and line in a member of its own, so the tag has to
// choose which member is read. Callers can then treat the five kinds alike.
literal_fields fields_of(KAV_LITERAL_CONSTANT literal) {
  ostrel_frame frame(__func__);
  if (literal == nullptr) unexpected_code_reached();
  switch (literal->tag) {
    case KAV_INTEGER_TAG:
      return {literal->INTEGER.text, literal->INTEGER.file, literal->INTEGER.line};
    case KAV_CHARACTER_TAG:
      return {literal->CHARACTER.text, literal->CHARACTER.file, literal->CHARACTER.line};
    case KAV_STRING_TAG:
      return {literal->STRING.text, literal->STRING.file, literal->STRING.line};
    case KAV_BOOL_TRUE_TAG:
      return {literal->BOOL_TRUE.text, literal->BOOL_TRUE.file, literal->BOOL_TRUE.line};
    case KAV_BOOL_FALSE_TAG:
      return {literal->BOOL_FALSE.text, literal->BOOL_FALSE.file, literal->BOOL_FALSE.line};
  }
  // The five cases above all return, so this line is met only with some other tag. The call must
  // not return, or the function would end without a value.
  unexpected_code_reached();
}

// Turns the literal's text into the name of an enumeration identifier at the literal's own file
// and line, with the default number. The result is a new node; the literal is only read.
KAV_ENUM_IDENTIFIER enum_from_literal(KAV_LITERAL_CONSTANT literal) {
  ostrel_frame frame(__func__);
  literal_fields f = fields_of(literal);
  return KAV_ADT_ENUM_IDENTIFIER(KAV_ADT_IDENTIFIER(f.text, f.file, f.line),
                                 KAV_COMPILE_KAV_GET_DEFAULT_NO());
}

// The literal made here carries a name, not a truth value: for the identifier x it is a BOOL_TRUE
// literal with the text "x" and x's position. Readers have to look at the literal and identifier
// flags first to know how to take it.
KAV_LITERAL_CONSTANT true_from_identifier(KAV_IDENTIFIER id) {
  ostrel_frame frame(__func__);
  return KAV_ADT_BOOL_TRUE_LITERAL_CONSTANT(id->lexeme, id->file, id->line);
}

KAV_ENUM_IDENTIFIER enum_from_identifier(KAV_IDENTIFIER id) {
  ostrel_frame frame(__func__);
  return KAV_ADT_ENUM_IDENTIFIER(id, KAV_COMPILE_KAV_GET_DEFAULT_NO());
}

// ------------------------------------------------- memory and constant copies

/// Entries of a memory or constant list grouped by their number. Each group is
/// kept with the entry nearest the tail first, so that putting a new entry at the
/// head of the list adds it at the end of its group. The groups are chains
/// through one vector of cells; the ends of each are found by number in a table
/// of open addressing (numbers are binding numbers, far more than the groups).
template <class Entry>
class entries_by_no {
 public:
  // Walks from the tail so that the cells follow the tail-first order of the groups. For the
  // head-first list a(2), b(3), c(2) the cells become c, b, a, and group 2 runs from cell 0 to
  // cell 2, that is c, then a.
  explicit entries_by_no(const std::vector<Entry>& head_first) {
    ostrel_frame frame("entries_by_no");
    cells_.reserve(head_first.size());
    for (auto it = head_first.rbegin(); it != head_first.rend(); ++it) append(*it);
  }
  /// The entries numbered `no`, nearest the tail first: a copy, since entries
  /// put at the head meanwhile may join the same group, in a room kept from
  /// one call to the next.
  const std::vector<Entry>& tail_first(ADT_NAT no) {
    // The returned reference is to this one vector, so a result holds only until the next call of
    // tail_first. put_at_head does not touch it, which lets callers add entries while they go over
    // a result.
    copy_.clear();
    const ends* group = find(no, false);
    if (group == nullptr) return copy_;
    // Follows the chain by index, not by pointer, because cells_ may have moved its storage since
    // the cells were linked.
    for (std::uint32_t at = group->first; at != kNone; at = cells_[at].next)
      copy_.push_back(cells_[at].entry);
    return copy_;
  }
  void put_at_head(Entry entry) {
    // The entry is recorded twice on purpose: in its group, where a later tail_first finds it, and
    // in added_, from which put_all_at_head makes the new list cells after the walk is over.
    append(entry);
    added_.push_back(entry);
  }
  /// Every entry put at the head, the first put first.
  const std::vector<Entry>& added() const { return added_; }

 private:
  // Marks the end of a chain and a free slot, so it can never be the index of a cell. Indexes are
  // 32 bits wide, and the number of cells has to stay below this value.
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
  static constexpr std::size_t kFirstSlots = 64;                   // a power of two
  static constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ULL;  // Fibonacci hashing
  struct cell {
    Entry entry;
    std::uint32_t next;  // the next cell of the same group, or kNone
  };
  struct ends {
    std::uint32_t first = kNone;  // kNone: the slot is free
    std::uint32_t last = kNone;
  };
  struct slot {
    ADT_NAT no = 0;
    ends group;
  };
  /// The ends of the group numbered `no`; with `add`, a free slot for it when
  /// it has none yet (its `first` still kNone), else null. At most half the
  /// slots are used, so every probe ends at a free one.
  ends* find(ADT_NAT no, bool add) {
    // Grows before a new group could fill more than half of the table. With 64 slots the 32nd
    // group still fits (2 * 32 = 64), while an add made with 32 groups present doubles the table
    // to 128. Growing moves the slots, so a pointer from an earlier call must not be used after an
    // add.
    if (add && 2 * (used_ + 1) > slots_.size()) grow();
    // Only a lookup can meet an empty table, since an add has just grown it. Without this return
    // the mask below would wrap round and the probe would read a slot that does not exist.
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    // The mask keeps only the low bits, so the upper half of the product is folded into the lower
    // half to let all of it have a say in the slot.
    std::uint64_t spread = std::uint64_t{no} * kSpread;
    // Goes on to the neighbouring slot after a clash and wraps at the end: with 64 slots the one
    // after 63 is (63 + 1) & 63 = 0. The mask works only because the table size is a power of two,
    // which doubling from kFirstSlots keeps true.
    for (std::size_t at = (spread ^ (spread >> 32)) & mask;; at = (at + 1) & mask) {
      slot& here = slots_[at];
      // Whether the slot is free is tested before its number. An unused slot has `no` 0, so
      // comparing numbers first would take it for an existing group numbered 0.
      if (here.group.first == kNone) {
        if (!add) return nullptr;
        here.no = no;
        // The slot is counted now, but it still looks free until the caller sets `first`. append
        // and grow both do so before the next call of find.
        ++used_;
        return &here.group;
      }
      if (here.no == no) return &here.group;
    }
  }
  void grow() {
    // The vector is created with the new size and then swapped in: afterwards slots_ is the larger
    // empty table and `old` holds the former slots, which the loop puts back.
    std::vector<slot> old(slots_.empty() ? kFirstSlots : 2 * slots_.size());
    old.swap(slots_);
    // The groups are counted again as they are put back; keeping the old count would double it.
    used_ = 0;
    for (const slot& moved : old) {
      // find cannot start another grow here, as the groups being moved fill at most a quarter of
      // the new table. The chains need no change because a slot stores cell indexes and the cells
      // stay where they are.
      if (moved.group.first != kNone) *find(moved.no, true) = moved.group;
    }
  }
  void append(Entry entry) {
    const auto at = static_cast<std::uint32_t>(cells_.size());
    cells_.push_back({entry, kNone});
    ends& group = *find(entry->No, true);
    // A group without a last cell has just been made by find, so this cell opens it; setting
    // `first` is also what marks the slot as taken. Otherwise the cell is linked behind the last
    // one, which keeps the group in tail-first order.
    if (group.last == kNone) {
      group.first = at;
    } else {
      cells_[group.last].next = at;
    }
    group.last = at;
  }

  std::vector<cell> cells_;
  std::vector<slot> slots_;
  std::size_t used_ = 0;
  std::vector<Entry> added_;
  std::vector<Entry> copy_;
};

/// The list after putting each added entry at its head, the first added first.
template <class List, class Entry>
List put_all_at_head(const std::vector<Entry>& added, List list) {
  // Added entries x, then y, in front of L give y, x, L. The cells of L are used as they are and
  // become the tail of the result.
  for (Entry entry : added) list = cons_of(entry, list);
  return list;
}

/// The extra names of the copies taken under one prefix: the entries of one
/// definition mostly share their extra name (often ""), so the prefixed text
/// is made once for a run of equal ones. Texts are never changed, so the
/// copies may share one.
class prefixed_extra_names {
 public:
  ADT_STRING of(ADT_STRING prefix, ADT_STRING name) {
    // The test of made_ comes first because name_ is null until the first text is made, and strcmp
    // must not get it. The prefix is compared as a pointer: an equal prefix held in another string
    // only costs making the text again, while the name is compared by its characters.
    if (made_ == nullptr || prefix != prefix_ || std::strcmp(name, name_) != 0) {
      prefix_ = prefix;
      name_ = name;
      made_ = prefixed(prefix, name);
    }
    return made_;
  }

 private:
  ADT_STRING prefix_ = nullptr;
  ADT_STRING name_ = nullptr;
  ADT_STRING made_ = nullptr;
};

/// The copy of a memory entry that FIND_DEF_MEM_LIST and BUILD_DEF_MEM_LIST take.
KAV_TYPE_MEM taken_memory(KAV_TYPE_MEM entry, ADT_STRING prefix, ADT_NAT no,
                          prefixed_extra_names& extra_names) {
  ostrel_frame frame(__func__);
  // Without a prefix the entry itself is passed on, not a copy, and `no` has no effect: the entry
  // keeps its own number.
  if (ADT_EMPTY_STRING(prefix) == 1) return entry;
  return KAV_ADT_MEM(renamed_var(entry->Memoire, prefixed(prefix, entry->Memoire->Variable)), no,
                     extra_names.of(prefix, entry->Extra_Name));
}

/// BUILD_DEF_CST_LIST's choice and copy of one entry; null when not taken.
KAV_TYPE_CST callee_constant(KAV_TYPE_CST entry, ADT_NAT caller, ADT_STRING prefix) {
  ostrel_frame frame(__func__);
  const bool taken =
      entry->Gene == 1 || (same_text(entry->Extra_Name, prefix) && caller == entry->Caller_No);
  if (!taken) return nullptr;
  // As for memories, an empty prefix hands on the same entry, still with its own number.
  if (ADT_EMPTY_STRING(prefix) == 1) return entry;
  // A general entry keeps its trail of instance names by having its extra name prefixed as well.
  // For one chosen by its extra name the match is used up, and the copy starts again from the
  // default name.
  ADT_STRING extra =
      entry->Gene == 1 ? prefixed(prefix, entry->Extra_Name) : KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  // The copy is numbered with the caller, so an edge handled later in which this caller is the
  // callee finds it and carries it one level further up.
  return KAV_ADT_CST(renamed_var(entry->Constante, prefixed(prefix, entry->Constante->Variable)),
                     caller, extra, kTrue, kFalse, KAV_COMPILE_KAV_GET_DEFAULT_NO(), entry->Unused,
                     entry->Is_In_Sys, entry->Init_Sys);
}

// Keeps the variable under its present name and the constant's own number. `no` is stored as the
// caller's number beside it, not in place of it, and the extra name goes back to the default.
KAV_TYPE_CST system_argument_copy(KAV_TYPE_CST entry, ADT_NAT no) {
  ostrel_frame frame(__func__);
  return KAV_ADT_CST(entry->Constante, entry->No, KAV_COMPILE_KAV_GET_DEFAULT_NAME(), kFalse,
                     kFalse, no, entry->Unused, entry->Is_In_Sys, entry->Init_Sys);
}

/// The first constant of each reserved name, and of each (reserved name, number).
class system_argument_index {
 public:
  explicit system_argument_index(KAV_CST_LIST constants) {
    for (KAV_TYPE_CST entry : each_of(constants)) {
      // The keys are views of the constants' own texts, not copies, so the constants have to
      // outlive the index.
      std::string_view name = entry->Constante->Variable;
      // emplace leaves an existing key alone, so the entry nearest the head wins in both maps.
      // That is the entry at which the direct search in
      // KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT stops.
      by_name_.emplace(name, entry);
      by_name_and_no_.emplace(std::make_pair(name, entry->No), entry);
    }
  }
  // Takes the name as written and makes the reserved form itself, because the constants are stored
  // under reserved names. A caller passing an already reserved name would have it converted a
  // second time.
  KAV_TYPE_CST find(ADT_STRING name, ADT_NAT no) const {
    ostrel_frame frame(__func__);
    ADT_STRING reserved = KAV_COMPILE_KAV_MAKE_RESERVED_NAME(name);
    // The default number means that the definition does not matter, so the search goes by name
    // alone; for another value both the name and the number must agree.
    if (no == KAV_COMPILE_KAV_GET_DEFAULT_NO()) {
      auto found = by_name_.find(reserved);
      return found == by_name_.end() ? nullptr : found->second;
    }
    auto found = by_name_and_no_.find({reserved, no});
    return found == by_name_and_no_.end() ? nullptr : found->second;
  }
  void add_to(ADT_STRING name, ADT_NAT no, KAV_CST_LIST& result) const {
    ostrel_frame frame(__func__);
    // A name without a matching constant is passed over and leaves `result` as it was, so it is
    // not an error for an argument to use names that are no constants.
    KAV_TYPE_CST entry = find(name, no);
    if (entry != nullptr) result = KAV_ADT_CST_LIST(system_argument_copy(entry, no), result);
  }

 private:
  std::unordered_map<std::string_view, KAV_TYPE_CST> by_name_;
  std::map<std::pair<std::string_view, ADT_NAT>, KAV_TYPE_CST> by_name_and_no_;
};

void add_argument_list(const system_argument_index& index, KAV_ARGUMENT_LIST arguments, ADT_NAT no,
                       KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  for (KAV_ARGUMENT argument : each_of(arguments)) {
    KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
    ADT_BOOL plain = kFalse;
    KAV_COMPILE_KAV_GET_ARGUMENT_NAME(argument, names, plain);
    // The names arrive last operand first and each constant found goes to the head, which turns
    // the order round again: for a + b the names are b, a, and the result starts with a's
    // constant, then b's. The plain flag is not needed here.
    for (ADT_STRING name : each_of(names)) index.add_to(name, no, result);
  }
}

}  // namespace

// ------------------------------------------------- types, channels, parameters

void KAV_COMPILE_KAV_ADD_TYPE_ID(KAV_TYPE_MEM entry, KAV_MEM_LIST& list) {
  ostrel_frame frame(__func__);
  list = KAV_ADT_MEM_LIST(entry, list);
}

// Gives two texts with different uses. For x of type int and y of type bool the channel's name is
// made from the types, "_int_bool", and `names` from the variables, "_x_y". Without variables both
// are the default name and the type list is empty.
void KAV_COMPILE_KAV_BUILD_CHANNEL(KAV_VAR_LIST variables, ADT_BOOL merged,
                                   KAV_TYPE_CHANNEL& channel, ADT_STRING& names) {
  ostrel_frame frame(__func__);
  // The rooms of the texts and types, kept from one channel to the next (they
  // hold nothing between calls).
  struct rooms {
    std::string type_text;
    std::string name_text;
    std::vector<KAV_TYPE> types;
  };
  // Created at the first call and kept until the program ends. All calls share these buffers, so
  // one call must be done with them before another begins; the type-name lookup in the loop may
  // not lead back here.
  static rooms& room = *new rooms;
  ADT_STRING name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  names = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  // Cleared outside the test for variables because list_of below reads it in either case;
  // otherwise a channel without variables would get the types of the channel built before it.
  room.types.clear();
  // Each text is "_" and a part per variable, in order: joined once, without
  // a string for every shorter tail.
  if (KAV_LIST_IS_CONS(variables)) {
    room.type_text.clear();
    room.name_text.clear();
    for (KAV_VAR_LIST rest = variables; KAV_LIST_IS_CONS(rest); rest = rest->VAR_LIST.tail) {
      KAV_TYPE_VAR var = rest->VAR_LIST.head;
      room.types.push_back(var->Type);
      room.type_text.append(kNameSeparator).append(KAV_COMPILE_KAV_GET_TYPE_NAME(var->Type));
      room.name_text.append(kNameSeparator).append(var->Variable);
    }
    name = ADT_STRING_NEW(room.type_text.c_str());
    names = ADT_STRING_NEW(room.name_text.c_str());
  }
  channel = KAV_ADT_CHANNEL(name, KAV_COMPILE_KAV_GET_DEFAULT_NAME(),
                            list_of(room.types, KAV_ADT_NIL_TYPE_LIST()), merged);
}

// Adds the channel at the end unless one with the same name and the same merged flag is present.
// As BUILD_CHANNEL makes the name from the types, channels over the same types share one entry,
// whatever their variables are called; merged and unmerged ones stay apart.
void KAV_COMPILE_KAV_ADD_CHANNEL(KAV_TYPE_CHANNEL channel, KAV_CHANNEL_LIST& list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CHANNEL> channels = items_of(list);
  for (KAV_TYPE_CHANNEL known : channels) {
    if (same_text(known->name, channel->name) && known->merged == channel->merged) return;
  }
  channels.push_back(channel);
  list = list_of(channels, KAV_ADT_NIL_CHANNEL_LIST());
}

// A parameter group without variables is dropped. Any other goes to the end, for which the list is
// rebuilt, so the groups keep the order in which they were added.
void KAV_COMPILE_KAV_ADD_PARAMS(KAV_TYPE_CHANNEL channel, KAV_CHANNEL_KIND kind,
                                KAV_VAR_LIST variables, ADT_NAT definition_no,
                                KAV_STRING_LIST names, KAV_PARAM_LIST& list) {
  ostrel_frame frame(__func__);
  if (!KAV_LIST_IS_CONS(variables)) return;
  std::vector<KAV_TYPE_PARAM> params = items_of(list);
  params.push_back(KAV_ADT_PARAM(channel, kind, variables, definition_no, names));
  list = list_of(params, KAV_ADT_NIL_PARAM_LIST());
}

// The three kinds are alternatives, not a sequence, and the result keeps the order of the list. A
// caller that wants fewer than three kinds repeats one, as BUILD_EXTERNAL_PRAGMA does.
KAV_PARAM_LIST KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST(ADT_NAT definition_no, KAV_CHANNEL_KIND kind1,
                                                   KAV_CHANNEL_KIND kind2, KAV_CHANNEL_KIND kind3,
                                                   KAV_PARAM_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_PARAM> found;
  for (KAV_TYPE_PARAM param : each_of(list)) {
    const auto kind = static_cast<KAV_CHANNEL_KIND>(param->IO_Type);
    if (param->Def_No == definition_no && (kind == kind1 || kind == kind2 || kind == kind3)) {
      found.push_back(param);
    }
  }
  return list_of(found, KAV_ADT_NIL_PARAM_LIST());
}

void KAV_COMPILE_KAV_BUILD_EXTERNAL_PRAGMA(KAV_EXTERNAL_PRAGMA pragma, ADT_NAT definition_no,
                                           KAV_PARAM_LIST parameters) {
  ostrel_frame frame(__func__);
  if (pragma == nullptr) unexpected_code_reached();
  switch (pragma->tag) {
    case KAV_PLOM_EXTERNAL_PRAGMA_TAG:
      // The second field gets the constant parameters and the third the inputs and outputs
      // together, in the order of the parameter list.
      KAV_PLOM_EXTERNAL_PRAGMA_ASSIGN_2(
          pragma, KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST(definition_no, KAV_CHANNEL_KIND_CONST,
                                                      KAV_CHANNEL_KIND_CONST,
                                                      KAV_CHANNEL_KIND_CONST, parameters));
      KAV_PLOM_EXTERNAL_PRAGMA_ASSIGN_3(
          pragma, KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST(definition_no, KAV_CHANNEL_KIND_INPUT,
                                                      KAV_CHANNEL_KIND_OUTPUT,
                                                      KAV_CHANNEL_KIND_OUTPUT, parameters));
      break;
    case KAV_C_EXTERNAL_PRAGMA_TAG: {
      // This form needs to know only whether the definition has an output at all, so the list
      // found is reduced to a flag and dropped.
      KAV_PARAM_LIST outputs = KAV_COMPILE_KAV_FIND_DEF_PARAM_LIST(
          definition_no, KAV_CHANNEL_KIND_OUTPUT, KAV_CHANNEL_KIND_OUTPUT, KAV_CHANNEL_KIND_OUTPUT,
          parameters);
      KAV_C_EXTERNAL_PRAGMA_ASSIGN_2(pragma, KAV_LIST_IS_CONS(outputs) ? kTrue : kFalse);
      break;
    }
    default:
      unexpected_code_reached();
  }
}

// ------------------------------------------ names made from variables and arguments

void KAV_COMPILE_KAV_FIND_LIST_ID(KAV_VARIABLE_LIST variables, KAV_IDENTIFIER& identifier) {
  ostrel_frame frame(__func__);
  // Only the last identifier of the walk is kept, so the name is joined once
  // and one identifier made, at the last variable's position.
  if (!KAV_LIST_IS_CONS(variables)) return;
  // The text starts with the identifier's present name and then grows: f with the variables a and
  // b becomes f_a_b, placed at b's file and line. With no variables the function has already
  // returned and the identifier is unchanged.
  std::string name = identifier->lexeme.get();
  KAV_IDENTIFIER last = nullptr;
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    last = variables->VARIABLE_LIST.head->identifier;
    name.append(kNameSeparator).append(last->lexeme);
  }
  identifier = KAV_ADT_IDENTIFIER(kav_joined_text({name}), last->file, last->line);
}

// The variables a and b give the default name followed by "_a_b". An empty list gives the default
// name alone, with no separator.
ADT_STRING KAV_COMPILE_KAV_BIND_INSTANCE_VARIABLE_LIST(KAV_VARIABLE_LIST variables) {
  ostrel_frame frame(__func__);
  // "_" and each name, joined once.
  if (!KAV_LIST_IS_CONS(variables)) return KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  std::string text = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  for (; KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
    text.append(kNameSeparator).append(variables->VARIABLE_LIST.head->identifier->lexeme);
  }
  return kav_joined_text({text});
}

// The tag settles two things: whether there is one variable or a list of them, which decides how
// the text is made, and whether the variables are received (1) or sent (0). Both outputs are set
// in each of the four forms.
void KAV_COMPILE_KAV_BUILD_COM_VARIABLE_LIST(KAV_COM_VARIABLE_LIST variables, ADT_STRING& text,
                                             ADT_BOOL& receive) {
  ostrel_frame frame(__func__);
  if (variables == nullptr) unexpected_code_reached();
  switch (variables->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      text = underscore_name(
          variables->SINGLE_SEND_COM_VARIABLE_LIST.com_variable->identifier->lexeme);
      receive = kFalse;
      break;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      text = underscore_name(
          variables->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable->identifier->lexeme);
      receive = kTrue;
      break;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      text = KAV_COMPILE_KAV_BIND_INSTANCE_VARIABLE_LIST(
          variables->SEND_COM_VARIABLE_LIST.com_variables);
      receive = kFalse;
      break;
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG:
      text = KAV_COMPILE_KAV_BIND_INSTANCE_VARIABLE_LIST(
          variables->RECEIVE_COM_VARIABLE_LIST.com_variables);
      receive = kTrue;
      break;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_BUILD_EXPRESSION(KAV_EXPRESSION expression, KAV_STRING_LIST& names,
                                      ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_BUILD_BINARY_EXPRESSION(expression, names, plain);
}

// Adds to `names` without emptying it first. A caller that wants the names of this expression
// alone has to pass an empty list, as KAV_COMPILE_KAV_GET_ARGUMENT_NAME does. A null expression
// ends in unexpected_code_reached through visit.
void KAV_COMPILE_KAV_BUILD_BINARY_EXPRESSION(KAV_BINARY_EXPRESSION expression,
                                             KAV_STRING_LIST& names, ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  walk_names(visit(expression), names, plain);
}

void KAV_COMPILE_KAV_BUILD_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, KAV_STRING_LIST& names,
                                            ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  walk_names(visit(expression), names, plain);
}

void KAV_COMPILE_KAV_BUILD_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION expression, KAV_STRING_LIST& names,
                                            ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  walk_names(visit(expression), names, plain);
}

void KAV_COMPILE_KAV_GET_ARGUMENT_NAME(KAV_ARGUMENT argument, KAV_STRING_LIST& names,
                                       ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  if (argument == nullptr) unexpected_code_reached();
  // Both outputs are reset before the tag is looked at, so names left from an earlier argument
  // cannot mix in and the forms without a name need no code of their own.
  names = KAV_ADT_NIL_STRING_LIST();
  plain = kFalse;
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG:
      KAV_COMPILE_KAV_BUILD_EXPRESSION(argument->IN_ARGUMENT.expression, names, plain);
      break;
    case KAV_OUT_ARGUMENT_TAG:
      // An output argument is always a single variable, hence one name and plain 1.
      names = KAV_ADT_STRING_LIST(argument->OUT_ARGUMENT.variable->identifier->lexeme, names);
      plain = kTrue;
      break;
    case KAV_NIL_IN_ARGUMENT_TAG:
    case KAV_NIL_OUT_ARGUMENT_TAG:
    case KAV_ANY_ARGUMENT_TAG:
      break;
    default:
      unexpected_code_reached();
  }
}

namespace {

/// The basic expression of the last operand of a chain (below its unary
/// operators), or null when a node on the way is missing or of another form.
KAV_BASIC_EXPRESSION last_operand(KAV_BINARY_EXPRESSION expression) {
  // Null means that the shortcut does not apply, not that the tree is wrong. The caller then takes
  // the full walk, and that walk reports a missing or unknown node.
  if (expression == nullptr) return nullptr;
  KAV_UNARY_EXPRESSION operand = nullptr;
  if (expression->tag == KAV_NIL_BINARY_EXPRESSION_TAG) {
    operand = expression->NIL_BINARY_EXPRESSION.right;
  } else if (expression->tag == KAV_BINARY_EXPRESSION_TAG) {
    operand = expression->BINARY_EXPRESSION.right;
  }
  // Operators in front of the operand are passed over, as the full walk does, so -x leads to x
  // here too.
  while (operand != nullptr && operand->tag == KAV_UNARY_EXPRESSION_TAG) {
    operand = operand->UNARY_EXPRESSION.operand;
  }
  if (operand == nullptr || operand->tag != KAV_UNARY_BASIC_EXPRESSION_TAG) return nullptr;
  return operand->UNARY_BASIC_EXPRESSION.basic;
}

}  // namespace

void KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME(KAV_EXPRESSION expression, ADT_STRING& name,
                                           ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  // The walk's last name is that of the last operand when the last operand
  // names something, which is what almost every argument is; only a literal or
  // parenthesised last operand needs the walk over the operands before it.
  if (KAV_BASIC_EXPRESSION last = last_operand(expression)) {
    // Each case must give the same name and flag as the last emit of walk_basic for that tag: the
    // array's name without its index, the field's name rather than the identifier before it, and
    // the function's name for a call. Change one place and the other has to follow.
    switch (last->tag) {
      case KAV_BASIC_EXPRESSION_TAG:
        name = last->BASIC_EXPRESSION.identifier->lexeme;
        plain = kTrue;
        return;
      case KAV_BASIC_EXPRESSION_ARRAY_TAG:
        name = last->BASIC_EXPRESSION_ARRAY.identifier->lexeme;
        plain = kFalse;
        return;
      case KAV_BASIC_EXPRESSION_FIELD_TAG:
        name = last->BASIC_EXPRESSION_FIELD.field->identifier->lexeme;
        plain = kFalse;
        return;
      case KAV_BASIC_EXPRESSION_CALL_TAG:
        name = last->BASIC_EXPRESSION_CALL.identifier->lexeme;
        plain = kFalse;
        return;
      // Literals and parentheses cannot be settled from the last operand: for x + 1 the answer is
      // x with plain 0, and x stands in an earlier operand.
      default:
        break;
    }
  }
  // The walk leaves the name alone when it meets nothing but literals, so the default has to be in
  // place beforehand; 1 + 2 therefore gives the default name and plain 0.
  name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  plain = kFalse;
  walk_last_name(visit(expression), name, plain);
}

// Gives the head of the list that GET_ARGUMENT_NAME would make, and the same flag, without
// building that list. Where that list would be empty the name is the default one, so callers do
// not get a null name.
void KAV_COMPILE_KAV_FIRST_ARGUMENT_NAME(KAV_ARGUMENT argument, ADT_STRING& name, ADT_BOOL& plain) {
  ostrel_frame frame(__func__);
  if (argument == nullptr) unexpected_code_reached();
  name = KAV_COMPILE_KAV_GET_DEFAULT_NAME();
  plain = kFalse;
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG:
      KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME(argument->IN_ARGUMENT.expression, name, plain);
      break;
    case KAV_OUT_ARGUMENT_TAG:
      name = argument->OUT_ARGUMENT.variable->identifier->lexeme;
      plain = kTrue;
      break;
    case KAV_NIL_IN_ARGUMENT_TAG:
    case KAV_NIL_OUT_ARGUMENT_TAG:
    case KAV_ANY_ARGUMENT_TAG:
      break;
    default:
      unexpected_code_reached();
  }
}

// Compares letter case exactly, unlike KAV_COMPILE_KAV_COMPARE_CASE_ID below.
ADT_BOOL KAV_COMPILE_KAV_FIND_ARG_SYSTEM(KAV_VAR_LIST variables, ADT_STRING name) {
  ostrel_frame frame(__func__);
  for (KAV_VAR_LIST rest = variables; KAV_LIST_IS_CONS(rest); rest = rest->VAR_LIST.tail) {
    if (same_text(rest->VAR_LIST.head->Variable, name)) return kTrue;
  }
  return kFalse;
}

ADT_BOOL KAV_COMPILE_KAV_COMPARE_CASE_ID(ADT_STRING a, ADT_STRING b) {
  ostrel_frame frame(__func__);
  // Maps a to z by hand, so the result does not depend on the locale and bytes outside that range
  // must match exactly.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const size_t length = std::strlen(a);
  // Equal lengths are required first; they also allow the loop to index b with a bound taken from
  // a.
  if (length != std::strlen(b)) return kFalse;
  for (size_t i = 0; i < length; ++i) {
    if (upper(a[i]) != upper(b[i])) return kFalse;
  }
  return kTrue;
}

void KAV_COMPILE_KAV_COMPARE_ARGS_LISTS(KAV_ARG_LIST a, KAV_ARG_LIST b, ADT_BOOL& found,
                                        ADT_BOOL& all) {
  ostrel_frame frame(__func__);
  found = kFalse;
  all = kTrue;
  KAV_ARG_LIST rest_a = a;
  KAV_ARG_LIST rest_b = b;
  // b moves on at each step, a only after a match, so `all` holds just when the two lists agree
  // one to one. With x, y against x, z, y both names are found, but z clears `all`. Two empty
  // lists give found 0 and all 1.
  while (KAV_LIST_IS_CONS(rest_b)) {
    if (!KAV_LIST_IS_CONS(rest_a)) {
      all = kFalse;  // b has arguments left over
      return;
    }
    auto [name_a, plain_a] = first_argument_name(rest_a->ARG_LIST.head);
    auto [name_b, plain_b] = first_argument_name(rest_b->ARG_LIST.head);
    // An argument that is not a plain name never matches, not even an argument written the same
    // way, such as a[i] with a[i].
    if (plain_a == 1 && plain_b == 1 && same_text(name_a, name_b)) {
      found = kTrue;
      rest_a = rest_a->ARG_LIST.tail;
    } else {
      all = kFalse;
    }
    rest_b = rest_b->ARG_LIST.tail;
  }
  // b is exhausted: "all" only when a is exhausted too.
  if (KAV_LIST_IS_CONS(rest_a)) all = kFalse;
}

// ------------------------------------------------------------ instance tables

void KAV_COMPILE_KAV_BUILD_INSTANCES_LIST(ADT_STRING name, ADT_STRING definition_name, ADT_NAT no,
                                          ADT_NAT definition_no, KAV_MEM_LIST memories,
                                          KAV_CST_LIST constants, KAV_ACTUAL_PARAM_LIST params,
                                          KAV_INST_LIST& list) {
  // The new instance goes to the head and starts with is_block 0;
  // KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST sets the flag later. Because the searches below stop at
  // the first match, a newer instance hides an older one of the same name and number.
  ostrel_frame frame(__func__);
  list = KAV_ADT_INST_LIST(
      KAV_ADT_INST(name, definition_name, kFalse, no, definition_no, memories, constants, params),
      list);
}

KAV_ACTUAL_PARAM_LIST KAV_COMPILE_KAV_ADD_ACTUAL_PARAMS(KAV_ACTUAL_PARAM_LIST list,
                                                        KAV_ACTUAL_PARAM_LIST more) {
  ostrel_frame frame(__func__);
  // Only the cells of `list` are made anew; `more` becomes the tail as it is and is shared with
  // its other holders.
  return list_of(items_of(list), more);
}

namespace {

/// The list with its first instance of that name and number replaced by
/// `change`(instance); unchanged when there is none.
template <class Change>
KAV_INST_LIST replace_first_instance(KAV_INST_LIST list, ADT_STRING name, ADT_NAT no,
                                     Change change) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_INST> before;
  for (KAV_INST_LIST rest = list; KAV_LIST_IS_CONS(rest); rest = rest->INST_LIST.tail) {
    KAV_TYPE_INST inst = rest->INST_LIST.head;
    if (same_text(inst->Name, name) && inst->No == no) {
      // Just the cells before the match are rebuilt, and the rest of the list is shared. The old
      // instance is not changed, so someone who still holds the former list sees it as it was.
      return list_of(before, KAV_ADT_INST_LIST(change(inst), rest->INST_LIST.tail));
    }
    before.push_back(inst);
  }
  return list;
}

// Both the name and the number have to agree, as one name may stand under several numbers. Null
// means there is no such instance, and callers must check for it.
KAV_TYPE_INST find_first_instance(KAV_INST_LIST list, ADT_STRING name, ADT_NAT no) {
  ostrel_frame frame(__func__);
  for (KAV_INST_LIST rest = list; KAV_LIST_IS_CONS(rest); rest = rest->INST_LIST.tail) {
    KAV_TYPE_INST inst = rest->INST_LIST.head;
    if (same_text(inst->Name, name) && inst->No == no) return inst;
  }
  return nullptr;
}

}  // namespace

void KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST(ADT_STRING name, ADT_NAT no, ADT_BOOL is_block,
                                           KAV_ACTUAL_PARAM_LIST params, KAV_INST_LIST& list) {
  ostrel_frame frame(__func__);
  // An instance that is not in the list is passed over silently: the list stays as it was and the
  // parameters are added nowhere.
  list = replace_first_instance(list, name, no, [&](KAV_TYPE_INST inst) {
    return KAV_COMPILE_KAV_INSTANCE_WITH_PARAMS(inst, is_block, params);
  });
}

// The new parameters are put behind those the instance already has, so calling this twice with the
// same ones lists them twice. The is_block flag, in contrast, is replaced.
KAV_TYPE_INST KAV_COMPILE_KAV_INSTANCE_WITH_PARAMS(KAV_TYPE_INST instance, ADT_BOOL is_block,
                                                   KAV_ACTUAL_PARAM_LIST params) {
  ostrel_frame frame(__func__);
  return KAV_ADT_INST(instance->Name, instance->definition_name, is_block, instance->No,
                      instance->definition_no, instance->memories, instance->constants,
                      KAV_COMPILE_KAV_ADD_ACTUAL_PARAMS(instance->Params, params));
}

void KAV_COMPILE_KAV_UPDATE_INSTANCES_LIST_CST_LIST(ADT_STRING name, ADT_NAT no,
                                                    KAV_CST_LIST constants, KAV_INST_LIST& list) {
  ostrel_frame frame(__func__);
  list = replace_first_instance(list, name, no, [&](KAV_TYPE_INST inst) {
    return KAV_COMPILE_KAV_INSTANCE_WITH_CST_LIST(inst, constants);
  });
}

// Here the list given replaces the instance's constants and is not added to them; a caller that
// wants to keep the old ones has to include them.
KAV_TYPE_INST KAV_COMPILE_KAV_INSTANCE_WITH_CST_LIST(KAV_TYPE_INST instance,
                                                     KAV_CST_LIST constants) {
  ostrel_frame frame(__func__);
  return KAV_ADT_INST(instance->Name, instance->definition_name, instance->is_block, instance->No,
                      instance->definition_no, instance->memories, constants, instance->Params);
}

KAV_MEM_LIST KAV_COMPILE_KAV_FIND_MEM_LIST(ADT_STRING name, ADT_NAT no, KAV_INST_LIST list) {
  ostrel_frame frame(__func__);
  KAV_TYPE_INST inst = find_first_instance(list, name, no);
  // A missing instance gives an empty list, the same answer as for an instance without memories,
  // so the caller cannot tell the two apart.
  return inst != nullptr ? inst->memories : KAV_ADT_NIL_MEM_LIST();
}

KAV_CST_LIST KAV_COMPILE_KAV_FIND_CST_LIST(ADT_STRING name, ADT_NAT no, KAV_INST_LIST list) {
  ostrel_frame frame(__func__);
  KAV_TYPE_INST inst = find_first_instance(list, name, no);
  return inst != nullptr ? inst->constants : KAV_ADT_NIL_CST_LIST();
}

void KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST(KAV_INST_LIST instances, KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  std::vector<ADT_STRING> all = items_of(names);
  // The set starts with the names already listed, so a name is added once across repeated calls as
  // well as within one. It holds views of texts owned by the list and the instances.
  std::unordered_set<std::string_view> present(all.begin(), all.end());
  const size_t old_size = all.size();
  for (KAV_TYPE_INST inst : each_of(instances)) {
    // is_block is tested before the insert. The other way round, an instance that is not a block
    // would enter its name in the set and a later block of the same name would be left out.
    if (inst->is_block == 1 && present.insert(inst->Name).second) all.push_back(inst->Name);
  }
  // The list is rebuilt only when names were added; otherwise the caller keeps the very same list.
  // New names stand behind the old ones, in the order of the instances.
  if (all.size() != old_size) names = list_of(all, KAV_ADT_NIL_STRING_LIST());
}

void KAV_COMPILE_KAV_BUILD_UNIQUE_ACT_LIST_INACTIVE_INSTANCE(ADT_STRING name,
                                                             KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  std::vector<ADT_STRING> all = items_of(names);
  for (ADT_STRING known : all) {
    if (same_text(known, name)) return;
  }
  all.push_back(name);
  names = list_of(all, KAV_ADT_NIL_STRING_LIST());
}

// The parameters go in front of the variables already collected, in argument order: arguments with
// p and q before an existing v give p, q, v.
void KAV_COMPILE_KAV_GET_VAR_LIST_ARG_LIST(KAV_ARG_LIST arguments, KAV_VAR_LIST& variables) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_VAR> params;
  for (KAV_TYPE_ARG argument : each_of(arguments)) params.push_back(argument->Param);
  variables = list_of(params, variables);
}

void KAV_COMPILE_KAV_GET_VAR_LIST_ACTUAL_PARAM_LIST(KAV_ACTUAL_PARAM_LIST params,
                                                    KAV_VAR_LIST& variables) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_VAR> found;
  for (KAV_TYPE_ACTUAL_PARAM param : each_of(params)) {
    // Parameters that are not system arguments are left out entirely; those of the remaining
    // groups are joined into one sequence, group after group, in front of `variables`.
    if (param->System_Arg != 1) continue;
    for (KAV_TYPE_ARG argument : each_of(param->Variables)) found.push_back(argument->Param);
  }
  variables = list_of(found, variables);
}

KAV_VAR_LIST KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS(
    KAV_SYSTEM_INOUT_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  switch (parameters->tag) {
    case KAV_SYSTEM_NIL_INOUT_PARAMETERS_TAG:
      return KAV_ADT_NIL_VAR_LIST();
    case KAV_SYSTEM_INOUT_PARAMETERS_TAG:
      return KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS_LIST(
          parameters->SYSTEM_INOUT_PARAMETERS.parameters);
  }
  unexpected_code_reached();
}

KAV_VAR_LIST KAV_COMPILE_KAV_BIND_INSTANCE_SYSTEM_INOUT_PARAMETERS_LIST(
    KAV_SYSTEM_INOUT_PARAMETERS_LIST parameters) {
  ostrel_frame frame(__func__);
  if (parameters == nullptr) unexpected_code_reached();
  switch (parameters->tag) {
    case KAV_NIL_SYSTEM_INOUT_PARAMETERS_LIST_TAG:
      return KAV_ADT_NIL_VAR_LIST();
    case KAV_SYSTEM_INOUT_PARAMETERS_LIST_TAG:
      // Hands back the list stored in the tree itself; nothing is copied, and the empty form above
      // answers with an empty list rather than null.
      return parameters->SYSTEM_INOUT_PARAMETERS_LIST.variables;
  }
  unexpected_code_reached();
}

// ------------------------------------------------------------------ call list

void KAV_COMPILE_KAV_BIND_ENTITY_INSTANCE_IDENTIFIER_LIST(KAV_INSTANCE_IDENTIFIER_LIST names,
                                                          ADT_NAT caller, ADT_NAT callee,
                                                          KAV_CALL_LIST& calls) {
  ostrel_frame frame(__func__);
  for (KAV_INSTANCE_IDENTIFIER name : each_of(names)) {
    // Each call goes to the head, so the last name comes first: instances a, b add the call of b,
    // then that of a, then the older calls. FIND_CALLER_NO and the list forms of BUILD_MEM_LIST
    // and BUILD_CST_LIST therefore count or walk from the tail.
    calls = KAV_ADT_CALL_LIST(KAV_ADT_CALL(caller, callee, name->name->lexeme), calls);
  }
}

// Moves the calls of one callee from `list` to the head of `result`. From 1->3, 1->2, 4->3 and the
// number 3, `result` begins with 4->3, 1->3 and `list` keeps 1->2. The calls left behind keep
// their order, the moved ones are turned round.
void KAV_COMPILE_KAV_FIND_CALLEE(ADT_NAT number, KAV_CALL_LIST& list, KAV_CALL_LIST& result,
                                 ADT_BOOL& found) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> kept;
  bool moved = false;
  for (KAV_TYPE_CALL call : each_of(list)) {
    if (call->Callee == number) {
      result = KAV_ADT_CALL_LIST(call, result);
      moved = true;
    } else {
      kept.push_back(call);
    }
  }
  // When nothing matches, `found` keeps the value it came with. The function never clears it, so
  // the caller must set it to 0 beforehand and may then gather the answer over several calls.
  if (!moved) return;
  found = kTrue;
  list = list_of(kept, KAV_ADT_NIL_CALL_LIST());
}

void KAV_COMPILE_KAV_FIND_CALLER_NO(KAV_CALL_LIST list, ADT_NAT position, ADT_NAT& count,
                                    ADT_NAT& caller) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> calls = items_of(list);
  count = static_cast<ADT_NAT>(calls.size());
  caller = KAV_COMPILE_KAV_GET_DEFAULT_NO();
  // Positions count from 1 at the tail, while the vector starts at the head. Of three calls,
  // position 1 reads calls[2] and position 3 reads calls[0]; 0 or 4 leaves the default number,
  // though `count` is still set to 3.
  if (position >= 1 && position <= count) caller = calls[count - position]->Entity;
}

ADT_BOOL KAV_COMPILE_KAV_SEARCH_CALL_LIST(KAV_NAT_LIST numbers, ADT_NAT number) {
  ostrel_frame frame(__func__);
  for (KAV_NAT_LIST rest = numbers; KAV_LIST_IS_CONS(rest); rest = rest->NAT_LIST.tail) {
    if (rest->NAT_LIST.head == number) return kTrue;
  }
  return kFalse;
}

// ------------------------------------------------ scans of a finished binding list

void KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(KAV_BINDING_LIST list, KAV_STRING_LIST& names,
                                             ADT_BOOL& all) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_TUPLE_ID_NO> entries = items_of(list);
  // The overload below puts each name at the head, so it is given the entries from the tail on;
  // the names then come out in the order of the binding list.
  KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(
      std::vector<KAV_TYPE_TUPLE_ID_NO>(entries.rbegin(), entries.rend()), names, all);
}

void KAV_COMPILE_KAV_FIND_INACTIVE_INSTANCES(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries,
                                             KAV_STRING_LIST& names, ADT_BOOL& all) {
  ostrel_frame frame(__func__);
  constexpr ADT_NAT kDeclarationOnly = 1;
  names = KAV_ADT_NIL_STRING_LIST();
  // Stays 1 until an instance is found in use, so it is also 1 when there are no instance names
  // whatever. A caller that needs at least one has to look at `names` too.
  all = kTrue;
  for (KAV_TYPE_TUPLE_ID_NO entry : entries) {
    if (!is_instance_name_entry(entry)) continue;
    // The declaration itself counts as one use, so a count of 1 means that the instance is never
    // mentioned again.
    if (entry->Nb_Util == kDeclarationOnly) {
      names = KAV_ADT_STRING_LIST(entry->Name, names);
    } else {
      all = kFalse;
    }
  }
}

namespace {

void names_with_def_no(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries, ADT_NAT def_no,
                       KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  std::vector<ADT_STRING> found;
  for (KAV_TYPE_TUPLE_ID_NO entry : entries) {
    if (entry->Def_No == def_no) found.push_back(entry->Name);
  }
  // Keeps the order of `entries` in front of the names already there, unlike
  // FIND_INACTIVE_INSTANCES, which turns it round.
  names = list_of(found, names);
}

// Turns the list round for the overloads that take a vector. A caller that passes a vector itself
// must also have the entry nearest the list's tail first, or the names come out in another order
// than from the list overload.
std::vector<KAV_TYPE_TUPLE_ID_NO> oldest_first(KAV_BINDING_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_TUPLE_ID_NO> entries = items_of(list);
  return std::vector<KAV_TYPE_TUPLE_ID_NO>(entries.rbegin(), entries.rend());
}

// Looks only at the kind of entry: a constant that is neither input nor output. The use count
// Nb_Util is not read, so constants that are in use pass as well.
bool is_unused_constant_candidate(KAV_TYPE_TUPLE_ID_NO entry) {
  return entry->Cst == 1 && entry->Is_Input == 0 && entry->Is_Output == 0;
}

}  // namespace

void KAV_COMPILE_KAV_BUILD_PARAM_VAR_LIST(KAV_BINDING_LIST list, KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  names_with_def_no(oldest_first(list), KAV_COMPILE_KAV_GET_IO_DEF_NO(), names);
}

void KAV_COMPILE_KAV_BUILD_PARAM_VAR_LIST(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries,
                                          KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  names_with_def_no(entries, KAV_COMPILE_KAV_GET_IO_DEF_NO(), names);
}

// Picks entries by the number that UPDATE_CST_BINDING_LIST gives them, so constants it would mark
// are found only if it has run before.
void KAV_COMPILE_KAV_BUILD_NO_CST_LIST(KAV_BINDING_LIST list, KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  names_with_def_no(oldest_first(list), KAV_COMPILE_KAV_GET_CST_DEF_NO(), names);
}

void KAV_COMPILE_KAV_BUILD_NO_CST_LIST(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries,
                                       KAV_STRING_LIST& names) {
  ostrel_frame frame(__func__);
  names_with_def_no(entries, KAV_COMPILE_KAV_GET_CST_DEF_NO(), names);
}

void KAV_COMPILE_KAV_UPDATE_CST_BINDING_LIST(KAV_BINDING_LIST& list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_TUPLE_ID_NO> entries = items_of(list);
  for (KAV_TYPE_TUPLE_ID_NO& e : entries) {
    if (is_unused_constant_candidate(e)) {
      // This form makes a new tuple that differs only in its last field and puts it in the entry's
      // place in a rebuilt list. The old tuple keeps its Def_No, so other holders of it do not see
      // the change.
      e = KAV_ADT_TUPLE_ID_NO(e->Element, e->No, e->Name, e->Nb_Util, e->Ext, e->No_Liste, e->Cst,
                              e->Is_Input, e->Is_Output, e->Is_Enum, e->Index, e->Def_Name,
                              KAV_COMPILE_KAV_GET_CST_DEF_NO());
    }
  }
  list = list_of(entries, KAV_ADT_NIL_BINDING_LIST());
}

void KAV_COMPILE_KAV_UPDATE_CST_BINDING_LIST(const std::vector<KAV_TYPE_TUPLE_ID_NO>& entries) {
  ostrel_frame frame(__func__);
  for (KAV_TYPE_TUPLE_ID_NO entry : entries) {
    // Unlike the list form above, this writes into the entry itself, so each list or vector that
    // holds the same entry sees the new number at once.
    if (is_unused_constant_candidate(entry)) entry->Def_No = KAV_COMPILE_KAV_GET_CST_DEF_NO();
  }
}

// -------------------------------------------------- literal checks of unary expressions

void KAV_COMPILE_KAV_CHECK_UNARY_OPERATOR(KAV_UNARY_OPERATOR op, ADT_BOOL& sign,
                                          ADT_BOOL& positive) {
  ostrel_frame frame(__func__);
  // `sign` tells whether the operator can belong to a signed literal: 1 for plus and minus, 0 for
  // the others. `positive` is 1 for plus alone, so minus gives 1 and 0, and any other operator
  // gives 0 and 0.
  sign = op == KAV_UNARY_OPERATOR_PLUS || op == KAV_UNARY_OPERATOR_MINES ? kTrue : kFalse;
  positive = op == KAV_UNARY_OPERATOR_PLUS ? kTrue : kFalse;
}

namespace {

/// The values a classification makes: the literal and the enumeration
/// identifier an operand stands for. A caller that reads only the flags passes
/// none, and no node is made for it.
struct classified_values {
  // Both members are references to the caller's own variables, so assigning through them fills the
  // caller's outputs directly.
  KAV_LITERAL_CONSTANT& value;
  KAV_ENUM_IDENTIFIER& enum_identifier;
};

void classify_basic(KAV_BASIC_EXPRESSION expression, ADT_BOOL& literal, ADT_BOOL& identifier,
                    classified_values* values) {
  if (expression == nullptr) unexpected_code_reached();
  // Both flags are set in each case before the test for `values`, so a caller that asks for the
  // flags alone gets the same answer as one that also takes the values.
  literal = kFalse;
  identifier = kFalse;
  switch (expression->tag) {
    case KAV_BASIC_EXPRESSION_CONST_TAG:
      literal = kTrue;
      if (values == nullptr) break;
      values->value = expression->BASIC_EXPRESSION_CONST.constant;
      values->enum_identifier = enum_from_literal(values->value);
      break;
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
      // A typed constant fills in the value but leaves `literal` at 0; only an untyped constant
      // counts as a literal here.
      if (values == nullptr) break;
      values->value = expression->BASIC_EXPRESSION_TYPED_CONST.typed_constant;
      values->enum_identifier = enum_from_literal(values->value);
      break;
    case KAV_BASIC_EXPRESSION_TAG: {
      KAV_IDENTIFIER name = expression->BASIC_EXPRESSION.identifier;
      identifier = kTrue;
      if (values == nullptr) break;
      values->value = true_from_identifier(name);
      values->enum_identifier = enum_from_identifier(name);
      break;
    }
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG:
      identifier = kTrue;
      if (values == nullptr) break;
      // Has to come before the next line, which takes the name out of the enumeration identifier
      // just stored.
      values->enum_identifier = expression->BASIC_EXPRESSION_TYPED_CONST_ID.enum_literal;
      values->value = true_from_identifier(values->enum_identifier->name);
      break;
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      // What stands inside the parentheses is not examined: (5) is neither literal nor identifier,
      // and both values are made from the default identifier.
      if (values == nullptr) break;
      values->value = true_from_identifier(KAV_COMPILE_KAV_GET_DEFAULT_ID());
      values->enum_identifier = enum_from_identifier(KAV_COMPILE_KAV_GET_DEFAULT_ID());
      break;
    case KAV_BASIC_EXPRESSION_ARRAY_TAG:
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
    case KAV_BASIC_EXPRESSION_CALL_TAG: {
      if (values == nullptr) break;
      // The identifier in front stands for the whole: a for a[i], and for a field access the
      // expression's own identifier, whereas KAV_COMPILE_KAV_FIRST_EXPRESSION_NAME takes the name
      // of the field.
      KAV_IDENTIFIER name = expression->tag == KAV_BASIC_EXPRESSION_ARRAY_TAG
                                ? expression->BASIC_EXPRESSION_ARRAY.identifier
                            : expression->tag == KAV_BASIC_EXPRESSION_FIELD_TAG
                                ? expression->BASIC_EXPRESSION_FIELD.identifier
                                : expression->BASIC_EXPRESSION_CALL.identifier;
      values->value = true_from_identifier(name);
      values->enum_identifier = enum_from_identifier(name);
      break;
    }
    default:
      unexpected_code_reached();
  }
}

void classify_unary(KAV_UNARY_EXPRESSION expression, ADT_BOOL& literal, ADT_BOOL& identifier,
                    ADT_BOOL& positive, classified_values* values) {
  if (expression == nullptr) unexpected_code_reached();
  if (expression->tag == KAV_UNARY_BASIC_EXPRESSION_TAG) {
    classify_basic(expression->UNARY_BASIC_EXPRESSION.basic, literal, identifier, values);
    // An operand without any operator counts as positive, just like one with a plus.
    positive = kTrue;
    return;
  }
  if (expression->tag != KAV_UNARY_EXPRESSION_TAG) unexpected_code_reached();
  // An operator applied to an operator: the innermost operator over a basic
  // operand decides positive, the value and the identifier; the expression is
  // then neither a literal nor a name.
  KAV_UNARY_EXPRESSION innermost = expression;
  bool nested = false;
  // Goes down until `innermost` is the operator whose operand is a basic expression; the call of
  // classify_basic below reads that member without testing the tag again. Being a loop, it copes
  // with a long run of operators without deep recursion.
  for (;;) {
    KAV_UNARY_EXPRESSION operand = innermost->UNARY_EXPRESSION.operand;
    if (operand == nullptr) unexpected_code_reached();
    if (operand->tag == KAV_UNARY_BASIC_EXPRESSION_TAG) break;
    if (operand->tag != KAV_UNARY_EXPRESSION_TAG) unexpected_code_reached();
    innermost = operand;
    nested = true;
  }
  ADT_BOOL sign = kFalse;
  ADT_BOOL operand_literal = kFalse;
  KAV_COMPILE_KAV_CHECK_UNARY_OPERATOR(
      static_cast<KAV_UNARY_OPERATOR>(innermost->UNARY_EXPRESSION.operator_), sign, positive);
  classify_basic(innermost->UNARY_EXPRESSION.operand->UNARY_BASIC_EXPRESSION.basic, operand_literal,
                 identifier, values);
  // A literal stays one only under plus or minus: -5 gives literal 1 and positive 0, while another
  // operator before 5 gives literal 0. For -x the identifier flag stays 1, so the caller has to
  // notice the sign through `positive`.
  literal = operand_literal == 1 ? sign : kFalse;
  // With a second operator outside, as in -(-5) written without parentheses, both flags are
  // cleared, but `positive` and the values still describe the innermost operator and its operand.
  if (nested) {
    literal = kFalse;
    identifier = kFalse;
  }
}

}  // namespace

void KAV_COMPILE_KAV_CHECK_BASIC_EXPRESSION(KAV_BASIC_EXPRESSION expression, ADT_BOOL& literal,
                                            ADT_BOOL& identifier, KAV_LITERAL_CONSTANT& value,
                                            KAV_ENUM_IDENTIFIER& enum_identifier) {
  ostrel_frame frame(__func__);
  classified_values values{value, enum_identifier};
  classify_basic(expression, literal, identifier, &values);
}

void KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, ADT_BOOL& literal,
                                            ADT_BOOL& identifier, ADT_BOOL& positive,
                                            KAV_LITERAL_CONSTANT& value,
                                            KAV_ENUM_IDENTIFIER& enum_identifier) {
  ostrel_frame frame(__func__);
  classified_values values{value, enum_identifier};
  classify_unary(expression, literal, identifier, positive, &values);
}

void KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION_KIND(KAV_UNARY_EXPRESSION expression, ADT_BOOL& literal,
                                                 ADT_BOOL& identifier, ADT_BOOL& positive) {
  ostrel_frame frame(__func__);
  classify_unary(expression, literal, identifier, positive, nullptr);
}

// --------------------------------------------------------------- memory lists

void KAV_COMPILE_KAV_ADD_MEM(ADT_NAT definition_no, KAV_VAR_LIST variables,
                             KAV_MEM_LIST& memories) {
  ostrel_frame frame(__func__);
  // Each variable is stored under its reserved name and goes to the head, so a, b end up as b, a
  // in front of the older memories.
  for (KAV_TYPE_VAR var : each_of(variables)) {
    KAV_TYPE_VAR reserved = renamed_var(var, KAV_COMPILE_KAV_MAKE_RESERVED_NAME(var->Variable));
    memories = KAV_ADT_MEM_LIST(
        KAV_ADT_MEM(reserved, definition_no, KAV_COMPILE_KAV_GET_DEFAULT_NAME()), memories);
  }
}

// Collects the memories of one definition under their own number. Each goes to the head of
// `result`, so they stand there in the reverse of the list's order.
void KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(ADT_NAT definition_no, ADT_STRING prefix,
                                       KAV_MEM_LIST memories, KAV_MEM_LIST& result) {
  ostrel_frame frame(__func__);
  prefixed_extra_names extra_names;
  for (KAV_TYPE_MEM entry : each_of(memories)) {
    if (entry->No != definition_no) continue;
    result = KAV_ADT_MEM_LIST(taken_memory(entry, prefix, entry->No, extra_names), result);
  }
}

// Gives the same result as the form above when `entries` has the order of the list, head first;
// another order changes the order of the result.
void KAV_COMPILE_KAV_FIND_DEF_MEM_LIST(ADT_NAT definition_no, ADT_STRING prefix,
                                       std::span<const KAV_TYPE_MEM> entries,
                                       KAV_MEM_LIST& result) {
  ostrel_frame frame(__func__);
  prefixed_extra_names extra_names;
  for (KAV_TYPE_MEM entry : entries) {
    if (entry->No != definition_no) continue;
    result = KAV_ADT_MEM_LIST(taken_memory(entry, prefix, entry->No, extra_names), result);
  }
}

// Selects by the callee's number but numbers the copies with the caller, which lifts the memories
// one level up the call tree. BUILD_MEM_LIST does the same for many edges at once, and the two
// must stay in agreement.
void KAV_COMPILE_KAV_BUILD_DEF_MEM_LIST(ADT_NAT callee, ADT_NAT caller, ADT_STRING prefix,
                                        KAV_MEM_LIST memories, KAV_MEM_LIST& result) {
  ostrel_frame frame(__func__);
  prefixed_extra_names extra_names;
  for (KAV_TYPE_MEM entry : each_of(memories)) {
    if (entry->No != callee) continue;
    result = KAV_ADT_MEM_LIST(taken_memory(entry, prefix, caller, extra_names), result);
  }
}

void KAV_COMPILE_KAV_BUILD_MEM_LIST(KAV_CALL_LIST calls, KAV_MEM_LIST& memories) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> walk = items_of(calls);
  // The calls are handled from the tail on. The overload that takes a span expects them in the
  // order of handling, so a caller of that one does this turning itself.
  std::reverse(walk.begin(), walk.end());
  KAV_COMPILE_KAV_BUILD_MEM_LIST(walk, memories);
}

void KAV_COMPILE_KAV_BUILD_MEM_LIST(std::span<const KAV_TYPE_CALL> walk, KAV_MEM_LIST& memories) {
  ostrel_frame frame(__func__);
  prefixed_extra_names extra_names;
  // Per edge, BUILD_DEF_MEM_LIST over the memories made so far: the callee's
  // entries in list order, each put at the head.
  entries_by_no<KAV_TYPE_MEM> index(items_of(memories));
  for (KAV_TYPE_CALL edge : walk) {
    const std::vector<KAV_TYPE_MEM>& matches = index.tail_first(edge->Callee);
    // The group comes tail first, so walking it backwards gives list order, and putting each copy
    // at the head reverses the entries just as BUILD_DEF_MEM_LIST does. The constants below are
    // walked the other way.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
      index.put_at_head(taken_memory(*m, edge->Instance_Name, edge->Entity, extra_names));
    }
  }
  memories = put_all_at_head(index.added(), memories);
}

// ------------------------------------------------------------- constant lists

void KAV_COMPILE_KAV_FIND_DEF_CST_LIST(ADT_NAT definition_no, ADT_STRING prefix, ADT_NAT caller_no,
                                       KAV_CST_LIST constants, KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  const bool no_prefix = ADT_EMPTY_STRING(prefix) == 1;
  std::vector<KAV_TYPE_CST> taken;
  for (KAV_TYPE_CST entry : each_of(constants)) {
    if (entry->No != definition_no) continue;
    bool take = false;
    // General entries are taken with or without a prefix. The two branches that follow decide
    // about the rest.
    if (entry->Gene == 1) {
      take = true;
    } else if (no_prefix) {
      // Without an instance name there is nothing to match an extra name against, so only entries
      // marked as initial are taken.
      take = entry->Initial == 1;
    } else {
      // Under a prefix there are two ways in: an entry that is not initial when no particular
      // caller is asked for, or one made for exactly this instance name and caller.
      take = (entry->Initial == 0 && caller_no == KAV_COMPILE_KAV_GET_DEFAULT_NO()) ||
             (same_text(entry->Extra_Name, prefix) && caller_no == entry->Caller_No);
    }
    if (!take) continue;
    if (!no_prefix) {
      // Changes only the loop's own variable; the entry in the list stays as it is. The copy keeps
      // the definition's number but drops the caller's, which becomes the default.
      entry = KAV_ADT_CST(
          renamed_var(entry->Constante, prefixed(prefix, entry->Constante->Variable)), entry->No,
          prefixed(prefix, entry->Extra_Name), kFalse, kFalse, KAV_COMPILE_KAV_GET_DEFAULT_NO(),
          entry->Unused, entry->Is_In_Sys, entry->Init_Sys);
    }
    taken.push_back(entry);
  }
  // Collecting first and joining once keeps the constants in list order in front of `result`,
  // where putting each at the head would turn them round.
  result = list_of(taken, result);
}

void KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES(KAV_INST_LIST instances, ADT_STRING,
                                                 ADT_NAT owner_no, ADT_BOOL init_sys,
                                                 KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  kav_pooled_vector<KAV_TYPE_INST> pooled;
  std::vector<KAV_TYPE_INST>& insts = *pooled;
  items_into(instances, insts);
  // This function and the two below it walk from the back and put each constant at the head, so
  // the outcome follows the lists: an instance A with arguments a1, a2 and then B with b1 gives
  // a1, a2, b1. Turning one of the three loops round would mix up the order.
  for (auto it = insts.rbegin(); it != insts.rend(); ++it) {
    KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES_ACTUAL_PARAMS(*it, (*it)->Params, owner_no,
                                                              init_sys, constants);
  }
}

void KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES_ACTUAL_PARAMS(KAV_TYPE_INST instance,
                                                               KAV_ACTUAL_PARAM_LIST params,
                                                               ADT_NAT owner_no, ADT_BOOL init_sys,
                                                               KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  // Most instances have no constant parameter: nothing to walk back over then.
  bool any_constant = false;
  for (KAV_TYPE_ACTUAL_PARAM param : each_of(params)) {
    if (param->IO_Type == KAV_CHANNEL_KIND_CONST) any_constant = true;
  }
  if (!any_constant) return;
  kav_pooled_vector<KAV_TYPE_ACTUAL_PARAM> pooled;
  std::vector<KAV_TYPE_ACTUAL_PARAM>& all = *pooled;
  items_into(params, all);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // The walk back still meets parameters of other kinds, since one constant parameter is enough
    // to get this far.
    if ((*it)->IO_Type != KAV_CHANNEL_KIND_CONST) continue;
    KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES_ARG_LIST(instance, (*it)->Variables, owner_no,
                                                         init_sys, constants);
  }
}

void KAV_COMPILE_KAV_GET_CST_LIST_FROM_INSTANCES_ARG_LIST(KAV_TYPE_INST instance,
                                                          KAV_ARG_LIST arguments, ADT_NAT owner_no,
                                                          ADT_BOOL init_sys,
                                                          KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  // Has a vector of its own because the callers above are still going through theirs while this
  // runs.
  kav_pooled_vector<KAV_TYPE_ARG> pooled;
  std::vector<KAV_TYPE_ARG>& all = *pooled;
  items_into(arguments, all);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    KAV_TYPE_ARG argument = *it;
    KAV_TYPE_VAR formal = argument->Param;
    if (argument->Arg == nullptr) unexpected_code_reached();
    // Only an input argument with an expression gives the constant an initial value; the other
    // forms, such as an omitted argument, leave it without one.
    KAV_OPT_INITIALIZATION init =
        argument->Arg->tag == KAV_IN_ARGUMENT_TAG
            ? KAV_ADT_OPT_INITIALIZATION(argument->Arg->IN_ARGUMENT.expression)
            : KAV_ADT_NIL_OPT_INITIALIZATION();
    KAV_TYPE_VAR var =
        KAV_ADT_VAR(KAV_COMPILE_KAV_MAKE_RESERVED_NAME(formal->Variable), formal->Type, init);
    // The number of the called definition, the instance's name and owner_no are what
    // callee_constant and FIND_DEF_CST_LIST later compare with the callee, the prefix and the
    // caller. Together they tie the value to the one instance it was written for.
    constants =
        KAV_ADT_CST_LIST(KAV_ADT_CST(var, instance->definition_no, instance->Name, kFalse, kFalse,
                                     owner_no, argument->Unused_Constant, kFalse, init_sys),
                         constants);
  }
}

void KAV_COMPILE_KAV_BUILD_DEF_CST_LIST(ADT_NAT callee, ADT_NAT caller, ADT_STRING prefix,
                                        KAV_CST_LIST constants, KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CST> taken;
  for (KAV_TYPE_CST entry : each_of(constants)) {
    if (entry->No != callee) continue;
    KAV_TYPE_CST copy = callee_constant(entry, caller, prefix);
    // Null means that the entry belongs to another instance or caller and is skipped. Those taken
    // keep their list order in front of `result`, unlike the memories in BUILD_DEF_MEM_LIST.
    if (copy != nullptr) taken.push_back(copy);
  }
  result = list_of(taken, result);
}

void KAV_COMPILE_KAV_BUILD_CST_LIST(KAV_CALL_LIST calls, KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_CALL> walk = items_of(calls);
  std::reverse(walk.begin(), walk.end());
  KAV_COMPILE_KAV_BUILD_CST_LIST(walk, constants);
}

void KAV_COMPILE_KAV_BUILD_CST_LIST(std::span<const KAV_TYPE_CALL> walk, KAV_CST_LIST& constants) {
  ostrel_frame frame(__func__);
  // Per edge, BUILD_DEF_CST_LIST over the constants made so far: the callee's
  // entries from the last to the first, each taken one put at the head.
  entries_by_no<KAV_TYPE_CST> index(items_of(constants));
  for (KAV_TYPE_CALL edge : walk) {
    // For list entries p, q the group gives q, p, and putting q and then p at the head restores p,
    // q, the order in which BUILD_DEF_CST_LIST leaves them. The loop goes over a copy of the
    // group, so a copy added to the same group is not visited by the edge that made it.
    for (KAV_TYPE_CST entry : index.tail_first(edge->Callee)) {
      KAV_TYPE_CST copy = callee_constant(entry, edge->Entity, edge->Instance_Name);
      if (copy != nullptr) index.put_at_head(copy);
    }
  }
  constants = put_all_at_head(index.added(), constants);
}

void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT(ADT_STRING name, ADT_NAT no,
                                                    KAV_CST_LIST constants, KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  ADT_STRING reserved = KAV_COMPILE_KAV_MAKE_RESERVED_NAME(name);
  for (KAV_CST_LIST rest = constants; KAV_LIST_IS_CONS(rest); rest = rest->CST_LIST.tail) {
    KAV_TYPE_CST entry = rest->CST_LIST.head;
    // Takes the first constant that fits and stops, with the default number accepting any
    // definition. system_argument_index::find follows the same rule by lookup, so a change to one
    // must be made in the other.
    if (same_text(entry->Constante->Variable, reserved) &&
        (no == KAV_COMPILE_KAV_GET_DEFAULT_NO() || entry->No == no)) {
      result = KAV_ADT_CST_LIST(system_argument_copy(entry, no), result);
      return;
    }
  }
}

void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_NAMES(KAV_STRING_LIST names, ADT_NAT no,
                                                          KAV_CST_LIST constants,
                                                          KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  // The index is built once, so the constants are gone through a single time however many names
  // there are. Each constant found goes to the head, which leaves them in the reverse order of the
  // names.
  system_argument_index index(constants);
  for (ADT_STRING name : each_of(names)) index.add_to(name, no, result);
}

void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_LIST(KAV_ARGUMENT_LIST arguments, ADT_NAT no,
                                                         KAV_CST_LIST constants,
                                                         KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  // The temporary index lives until this call has returned, which is as long as add_argument_list
  // needs it.
  add_argument_list(system_argument_index(constants), arguments, no, result);
}

void KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS(ADT_NAT no, KAV_CONST_ARGUMENTS arguments,
                                           KAV_CST_LIST constants, KAV_CST_LIST& result) {
  ostrel_frame frame(__func__);
  if (arguments == nullptr) unexpected_code_reached();
  // Without constant arguments there is nothing to look up, and `result` stays as it was.
  if (arguments->tag == KAV_NIL_CONST_ARGUMENTS_TAG) return;
  if (arguments->tag != KAV_CONST_ARGUMENTS_TAG) unexpected_code_reached();
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS_ARGUMENT_LIST(arguments->CONST_ARGUMENTS.arguments, no,
                                                      constants, result);
}

// Lists the statements without inner ones and answers true for the rest, so a new kind of
// statement counts as holding some until it is added here. It reads the tag at once, so the
// statement must not be null.
bool kav_holds_inner_statements(KAV_BASIC_STATEMENT statement) {
  switch (statement->tag) {
    case KAV_BASIC_NIL_STATEMENT_TAG:
    case KAV_BASIC_ASSIGN_STATEMENT_TAG:
    case KAV_BASIC_FIELD_STATEMENT_TAG:
    case KAV_BASIC_ARRAY_STATEMENT_TAG:
    case KAV_BASIC_ANY_STATEMENT_TAG:
    case KAV_ACT_SIGNAL_STATEMENT_TAG:
    case KAV_BASIC_CALL_STATEMENT_TAG:
      return false;
    default:
      return true;
  }
}

// Adds the statements directly inside this one, in a fixed order, behind what `inner` already
// holds. It does not go down into them: a caller that wants the whole tree calls it again for each
// statement it gets, and clears the vector itself where needed.
void KAV_COMPILE_KAV_INNER_STATEMENTS(KAV_BASIC_STATEMENT statement,
                                      std::vector<KAV_STATEMENT>& inner) {
  ostrel_frame frame(__func__);
  if (statement == nullptr) unexpected_code_reached();
  if (!kav_holds_inner_statements(statement)) return;
  switch (statement->tag) {
    case KAV_BASIC_IF_STATEMENT_TAG: {
      inner.push_back(statement->BASIC_IF_STATEMENT.statement);
      for (KAV_ELSIF_STATEMENT_LIST it = statement->BASIC_IF_STATEMENT.elsif_branches;
           KAV_LIST_IS_CONS(it); it = it->ELSIF_STATEMENT_LIST.rest) {
        inner.push_back(it->ELSIF_STATEMENT_LIST.statement);
      }
      KAV_ELSE_STATEMENT otherwise = statement->BASIC_IF_STATEMENT.else_branch;
      if (otherwise == nullptr) unexpected_code_reached();
      // The else part is a node even when the source has none, which is why null is an error above
      // while another tag simply adds nothing.
      if (otherwise->tag == KAV_ELSE_STATEMENT_TAG) {
        inner.push_back(otherwise->ELSE_STATEMENT.statement);
      }
      return;
    }
    case KAV_BASIC_WHILE_STATEMENT_TAG:
      inner.push_back(statement->BASIC_WHILE_STATEMENT.statement);
      return;
    case KAV_BASIC_FOR_STATEMENT_TAG:
      // The first and the step statement of the loop are statements of their own and are reported
      // before the body.
      inner.push_back(statement->BASIC_FOR_STATEMENT.init_statement);
      inner.push_back(statement->BASIC_FOR_STATEMENT.step_statement);
      inner.push_back(statement->BASIC_FOR_STATEMENT.body_statement);
      return;
    case KAV_BASIC_CASE_STATEMENT_TAG:
      for (KAV_CASE_ITEM_LIST it = statement->BASIC_CASE_STATEMENT.items; KAV_LIST_IS_CONS(it);
           it = it->CASE_ITEM_LIST.tail) {
        inner.push_back(it->CASE_ITEM_LIST.head->statement);
      }
      return;
    case KAV_BASIC_SELECT_STATEMENT_TAG:
      for (KAV_SELECT_ITEM_LIST it = statement->BASIC_SELECT_STATEMENT.select_items;
           KAV_LIST_IS_CONS(it); it = it->SELECT_ITEM_LIST.tail) {
        // Each item of a select is itself a statement, while an item of a case wraps one, so here
        // the head is added as it is.
        inner.push_back(it->SELECT_ITEM_LIST.head);
      }
      return;
  }
  // Reached when kav_holds_inner_statements answers true for a tag that this switch does not
  // handle. A new kind of statement therefore has to be entered in one of the two places.
  unexpected_code_reached();
}
