// Typing of expressions: the operator rules, the typing of binary chains, unary
// expressions and operands against an expected type, run on an explicit stack of
// frames, and the writes of types, indexes and flags into the expression nodes.
#include "analysis/kav_build_type_expr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "model/kav_types.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;
constexpr ADT_NAT kNoType = 0;
// The number 0 is no binding number: nothing is reported for it.
constexpr ADT_NAT kUnboundNumber = 0;
constexpr unsigned kDecimalBase = 10;

// Internal errors: a conversion to a range type without argument.
constexpr ADT_NAT kRangeCastWithoutArgument = 16;

bool is_true(ADT_BOOL value) {
  return value == kTrue;
}
ADT_BOOL as_bool(bool value) {
  return value ? kTrue : kFalse;
}

KAV_TYPE_LIST type_list(std::initializer_list<KAV_TYPE> items) {
  KAV_TYPE_LIST list = KAV_ADT_NIL_TYPE_LIST();
  for (auto it = std::rbegin(items); it != std::rend(items); ++it)
    list = KAV_ADT_TYPE_LIST(*it, list);
  return list;
}
KAV_TYPE_LIST one_type(KAV_TYPE type) {
  return KAV_ADT_TYPE_LIST(type, KAV_ADT_NIL_TYPE_LIST());
}
// The fixed lists of the operator rules, as sets of kinds of predefined
// types: a type is in such a list exactly when it is predefined and of one of
// its kinds, so a bit per kind answers without a walk of a list.
constexpr unsigned kind_bit(unsigned tag) {
  return 1u << tag;
}
constexpr unsigned kNaturalKinds = kind_bit(KAV_BASIC_TYPE_NAT_TAG) |
                                   kind_bit(KAV_BASIC_TYPE_NAT16_TAG) |
                                   kind_bit(KAV_BASIC_TYPE_NAT32_TAG);
constexpr unsigned kIntegerKinds = kNaturalKinds | kind_bit(KAV_BASIC_TYPE_INT_TAG) |
                                   kind_bit(KAV_BASIC_TYPE_INT16_TAG) |
                                   kind_bit(KAV_BASIC_TYPE_INT32_TAG);
constexpr unsigned kOrderedKinds = kIntegerKinds | kind_bit(KAV_BASIC_TYPE_CHARACTER_TAG);
constexpr unsigned kEqualityKinds =
    kOrderedKinds | kind_bit(KAV_BASIC_TYPE_STRING_TAG) | kind_bit(KAV_BASIC_TYPE_BOOL_TAG);

// The index types of the checks, in the order a message lists them: made
// once, as lists are never changed.
KAV_TYPE_LIST index_types() {
  return KAV_RUN_CACHED([] {
    return type_list(
        {KAV_ADT_BASIC_TYPE_NAT32(), KAV_ADT_BASIC_TYPE_NAT16(), KAV_ADT_BASIC_TYPE_NAT()});
  });
}

bool is_named(KAV_TYPE type) {
  if (type == nullptr) unexpected_code_reached();
  return type->tag == KAV_TYPE_TAG;
}
ADT_NAT type_number(KAV_TYPE type) {
  return is_named(type) ? type->TYPE.No : kNoType;
}
bool same_type(KAV_TYPE a, KAV_TYPE b) {
  return is_true(KAV_COMPILE_KAV_COMPARE_TYPES(a, b));
}
bool has_tag(KAV_TYPE type, unsigned tag) {
  return type->tag == tag;
}
// A predefined type of one of `kinds`.
bool in_kinds(unsigned kinds, KAV_TYPE type) {
  return !is_named(type) && (kinds & kind_bit(type->tag)) != 0;
}

// The index of the type tables of `t`: theirs when it indexes them, else
// `own`, made for them (only typings outside the phase's entry, which sets
// the index, have none).
KAV_TYPE_KINDS& kinds_for(const KAV_TYPE_TABLES& t, std::optional<KAV_TYPE_KINDS>& own) {
  if (t.kinds != nullptr &&
      t.kinds->indexes(t.arrays, t.records, t.ranges, t.enums, t.extern_types))
    return *t.kinds;
  if (!own) own.emplace(t.arrays, t.records, t.ranges, t.enums, t.extern_types);
  return *own;
}

// A named type whose number has an entry in one of the tables of `tables`
// (bits of KAV_TYPE_KINDS).
bool held_in(KAV_TYPE type, unsigned char tables, const KAV_TYPE_TABLES& t) {
  if (!is_named(type)) return false;
  std::optional<KAV_TYPE_KINDS> own;
  return (kinds_for(t, own).find(type->TYPE.No).tables & tables) != 0;
}
bool is_range_or_extern(KAV_TYPE type, const KAV_TYPE_TABLES& t) {
  return held_in(type, KAV_TYPE_KINDS::kRanges | KAV_TYPE_KINDS::kExtern, t);
}

bool is_arithmetic(KAV_BINARY_OPERATOR op) {
  return op == KAV_BINARY_OPERATOR_ADD || op == KAV_BINARY_OPERATOR_SUBS ||
         op == KAV_BINARY_OPERATOR_MULT || op == KAV_BINARY_OPERATOR_DIV ||
         op == KAV_BINARY_OPERATOR_EXP;
}
bool is_ordering(KAV_BINARY_OPERATOR op) {
  return op == KAV_BINARY_OPERATOR_LESS || op == KAV_BINARY_OPERATOR_GREAT ||
         op == KAV_BINARY_OPERATOR_GREATEQ || op == KAV_BINARY_OPERATOR_LESSEQ;
}
bool is_logical(KAV_BINARY_OPERATOR op) {
  return op == KAV_BINARY_OPERATOR_OR || op == KAV_BINARY_OPERATOR_AND ||
         op == KAV_BINARY_OPERATOR_IMPL || op == KAV_BINARY_OPERATOR_EQU ||
         op == KAV_BINARY_OPERATOR_XOR;
}

// The fixed list of an operator (other than a logical one), as kinds.
unsigned fixed_kinds(KAV_BINARY_OPERATOR op) {
  if (op == KAV_BINARY_OPERATOR_MOD) return kNaturalKinds;
  if (is_arithmetic(op)) return kIntegerKinds;
  return is_ordering(op) ? kOrderedKinds : kEqualityKinds;
}

// Whether an operator accepts operands of type `type`: a type of the
// operator's tables accepts itself only (so always itself), any other type must
// be in the operator's fixed list.
bool KAV_COMPILE_KAV_BUILD_TYPE_OPERATOR_ACCEPTS(KAV_BINARY_OPERATOR op, KAV_TYPE type,
                                                 const KAV_TYPE_TABLES& t) {
  ostrel_frame frame(__func__);
  if (is_logical(op)) return same_type(KAV_ADT_BASIC_TYPE_BOOL(), type);
  if (is_arithmetic(op) || op == KAV_BINARY_OPERATOR_MOD) {
    if (is_range_or_extern(type, t)) return true;
  } else {
    if (held_in(type,
                KAV_TYPE_KINDS::kEnums | KAV_TYPE_KINDS::kRanges | KAV_TYPE_KINDS::kRecords |
                    KAV_TYPE_KINDS::kArrays | KAV_TYPE_KINDS::kExtern,
                t))
      return true;
  }
  return in_kinds(fixed_kinds(op), type);
}

// A predefined type is in no table: its kind alone decides, without the
// look-ups of KAV_COMPILE_KAV_BUILD_TYPE_OPERATOR_ACCEPTS.
void check_operator_type(KAV_BINARY_OPERATOR op, KAV_TYPE type, KAV_IDENTIFIER position,
                         const KAV_TYPE_TABLES& t) {
  const bool accepted = is_named(type)   ? KAV_COMPILE_KAV_BUILD_TYPE_OPERATOR_ACCEPTS(op, type, t)
                        : is_logical(op) ? type->tag == KAV_BASIC_TYPE_BOOL_TAG
                                         : in_kinds(fixed_kinds(op), type);
  if (!accepted) KAV_COMPILE_KAV_PRINT_ERROR_BINARY_OPERATOR_TYPE(op, type, position);
}

bool is_cast(KAV_UNARY_OPERATOR op) {
  return op == KAV_UNARY_OPERATOR_NAT || op == KAV_UNARY_OPERATOR_NAT16 ||
         op == KAV_UNARY_OPERATOR_NAT32 || op == KAV_UNARY_OPERATOR_INT ||
         op == KAV_UNARY_OPERATOR_INT16 || op == KAV_UNARY_OPERATOR_INT32;
}
KAV_TYPE cast_target(KAV_UNARY_OPERATOR op) {
  switch (op) {
    case KAV_UNARY_OPERATOR_NAT:
      return KAV_ADT_BASIC_TYPE_NAT();
    case KAV_UNARY_OPERATOR_NAT16:
      return KAV_ADT_BASIC_TYPE_NAT16();
    case KAV_UNARY_OPERATOR_NAT32:
      return KAV_ADT_BASIC_TYPE_NAT32();
    case KAV_UNARY_OPERATOR_INT:
      return KAV_ADT_BASIC_TYPE_INT();
    case KAV_UNARY_OPERATOR_INT16:
      return KAV_ADT_BASIC_TYPE_INT16();
    case KAV_UNARY_OPERATOR_INT32:
      return KAV_ADT_BASIC_TYPE_INT32();
    default:
      unexpected_code_reached();
  }
}
bool is_integer(KAV_TYPE type) {
  return in_kinds(kIntegerKinds, type);
}

// The size text of an array entry read as a natural number; 0 when it is none
// or does not fit.
ADT_NAT size_of_text(ADT_STRING text) {
  if (text == nullptr || *text == '\0') return 0;
  unsigned long long value = 0;
  constexpr unsigned long long kLimit = 0xFFFFFFFFull;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * kDecimalBase + static_cast<unsigned>(*p - '0');
    if (value > kLimit) return 0;
  }
  return static_cast<ADT_NAT>(value);
}

// A literal of its own type (character, string, true, false), written alone.
KAV_TYPE own_literal_type(KAV_UNARY_EXPRESSION operand) {
  if (operand == nullptr || operand->tag != KAV_UNARY_BASIC_EXPRESSION_TAG) return nullptr;
  KAV_BASIC_EXPRESSION basic = operand->UNARY_BASIC_EXPRESSION.basic;
  if (basic == nullptr || basic->tag != KAV_BASIC_EXPRESSION_CONST_TAG) return nullptr;
  switch (basic->BASIC_EXPRESSION_CONST.constant->tag) {
    case KAV_CHARACTER_TAG:
      return KAV_ADT_BASIC_TYPE_CHARACTER();
    case KAV_STRING_TAG:
      return KAV_ADT_BASIC_TYPE_STRING();
    case KAV_BOOL_TRUE_TAG:
    case KAV_BOOL_FALSE_TAG:
      return KAV_ADT_BASIC_TYPE_BOOL();
    default:
      return nullptr;
  }
}
KAV_TYPE own_literal_type(KAV_BINARY_EXPRESSION chain) {
  if (chain == nullptr || chain->tag != KAV_NIL_BINARY_EXPRESSION_TAG) return nullptr;
  return own_literal_type(chain->NIL_BINARY_EXPRESSION.right);
}

// The look-up of `number` in the table the scope started with, through its
// index when there is one.
void starting_by_no(ADT_NAT number, const KAV_TYPE_TABLES& t, ADT_BOOL& found, KAV_TYPE& type) {
  if (t.starting != nullptr && t.starting->table() == t.variables) {
    KAV_TYPE kept = nullptr;
    found = as_bool(t.starting->find(number, kept));
    type = is_true(found) ? kept : KAV_ADT_BASIC_TYPE_BOOL();
    return;
  }
  KAV_COMPILE_KAV_FIND_TYPE_BY_NO(number, t.variables, found, type);
}

// KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO without a frame of its own, as the
// operands call it once each: the scope's added entries answer first, then the
// table the scope started with.
inline void variable_by_no(ADT_NAT number, const KAV_TYPE_TABLES& t, ADT_BOOL& found,
                           KAV_TYPE& type) {
  if (t.added != nullptr) {
    if (const KAV_TYPE* added = t.added->find(number)) {
      found = kTrue;
      type = *added;
      return;
    }
  }
  starting_by_no(number, t, found, type);
}

// ------------------------------------------------------------- the typing engine

enum class Kind : unsigned char { binary, unary, basic };

// One write into the tree, kept so that a repeated typing can make it again.
enum class WriteKind : unsigned char {
  operand_type,
  operand_number,
  index_flag,
  conversion_flag,
  function_flag,
  field_number
};
struct Write {
  WriteKind kind;
  void* node;
  KAV_TYPE type;
  ADT_NAT number;
  const void* operand;  // the operand written
};

// The log of the typings, in the order they were made: their own writes, for a
// typing taken over from an earlier one a reference to that one, and after the
// entries of each typing an entry that closes it.
constexpr std::size_t kOwnWrite = static_cast<std::size_t>(-1);
struct Entry {
  Write write;
  std::size_t taken;     // the earlier or the closed typing, or kOwnWrite
  bool closing = false;  // the end of the entries of `taken`
};

// The context of one typing besides its node, the key of the results kept: the
// expected type (by kind, number and name, as types compare) and the flags.
struct Context {
  Kind kind;
  unsigned tag;
  ADT_NAT number;
  const char* name;  // a named type's name, null for a predefined type
  bool imposed;
  bool int32_default;
  bool operator==(const Context& other) const {
    return kind == other.kind && tag == other.tag && number == other.number &&
           imposed == other.imposed && int32_default == other.int32_default &&
           (name == other.name ||
            (name != nullptr && other.name != nullptr && std::strcmp(name, other.name) == 0));
  }
};

constexpr std::uint32_t kNoOutcome = UINT32_MAX;

struct Outcome {
  KAV_TYPE type;
  ADT_BOOL found;
  std::size_t writes_begin;  // its log entries
  std::size_t writes_end;
  const void* node;       // the node typed
  std::uint64_t applied;  // the time at which its writes were last made
  Context context;
  std::uint32_t older;  // the outcome kept before it for the same node, or kNoOutcome
};

// The place of each node of one expression by address, in a map kept from one
// typing to the next: most expressions have a handful of nodes.
class NodePlaces {
 public:
  void reset() { places_.clear(); }
  // The place of `node`; `place` is recorded when the node has none yet.
  std::pair<std::uint32_t, bool> insert(const void* node, std::uint32_t place) {
    auto [held, made] = places_.try_emplace(node, place);
    return {*held, made};
  }
  std::uint32_t find(const void* node) const {
    const std::uint32_t* held = places_.find(node);
    if (held == nullptr) unexpected_code_reached();  // every node typed is numbered
    return *held;
  }

 private:
  kav_reusable_map<const void*, std::uint32_t> places_;
};

// Places of the nodes of an expression in prefix order, each node with the
// last place of its sub-expressions, and for each place the time of the last
// write into it: a typing whose places saw no write since its own writes were
// made needs no replay.
class Places {
 public:
  void number(const void* root, unsigned char kind);
  std::uint32_t place(const void* node) const { return places_.find(node); }
  std::uint32_t last(std::uint32_t place) const { return last_[place]; }
  std::size_t size() const { return size_; }
  void written(std::uint32_t place, std::uint64_t time);
  // Every place counts as written at `time`.
  void all_written(std::uint64_t time) { std::fill(tree_.begin(), tree_.end(), time); }
  std::uint64_t last_write(std::uint32_t first, std::uint32_t last) const;

 private:
  struct Visit {
    const void* node;
    Kind kind;
    bool done;
    std::uint32_t place;
  };
  NodePlaces places_;
  std::vector<Visit> stack_;
  std::vector<std::uint32_t> last_;  // by place: the last place of its sub-expressions
  std::size_t size_ = 0;
  std::vector<std::uint64_t> tree_;  // maxima over places, leaves from size_
};

// Numbers the nodes of the expression from `root` in prefix order, on an
// explicit stack; a node's span ends at the last place of its sub-expressions.
void Places::number(const void* root, unsigned char kind) {
  ostrel_frame frame(__func__);
  places_.reset();
  last_.clear();
  std::vector<Visit>& stack = stack_;
  stack.clear();
  stack.push_back({root, static_cast<Kind>(kind), false, 0});
  std::uint32_t next = 0;
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    if (v.done) {
      last_[v.place] = next - 1;
      continue;
    }
    // A node met twice keeps its first place.
    if (!places_.insert(v.node, next).second) continue;
    last_.push_back(next);
    stack.push_back({v.node, v.kind, true, next});
    ++next;
    switch (v.kind) {
      case Kind::binary: {
        auto node = static_cast<KAV_BINARY_EXPRESSION>(const_cast<void*>(v.node));
        if (node->tag == KAV_NIL_BINARY_EXPRESSION_TAG) {
          stack.push_back({node->NIL_BINARY_EXPRESSION.right, Kind::unary, false, 0});
        } else {
          stack.push_back({node->BINARY_EXPRESSION.right, Kind::unary, false, 0});
          stack.push_back({node->BINARY_EXPRESSION.left, Kind::binary, false, 0});
        }
        break;
      }
      case Kind::unary: {
        auto node = static_cast<KAV_UNARY_EXPRESSION>(const_cast<void*>(v.node));
        if (node->tag == KAV_UNARY_BASIC_EXPRESSION_TAG)
          stack.push_back({node->UNARY_BASIC_EXPRESSION.basic, Kind::basic, false, 0});
        else
          stack.push_back({node->UNARY_EXPRESSION.operand, Kind::unary, false, 0});
        break;
      }
      case Kind::basic: {
        auto node = static_cast<KAV_BASIC_EXPRESSION>(const_cast<void*>(v.node));
        if (node->tag == KAV_BASIC_EXPRESSION_ARRAY_TAG)
          stack.push_back({node->BASIC_EXPRESSION_ARRAY.expression, Kind::binary, false, 0});
        if (node->tag == KAV_BASIC_EXPRESSION_EXPRESSION_TAG)
          stack.push_back({node->BASIC_EXPRESSION_EXPRESSION.expression, Kind::binary, false, 0});
        if (node->tag == KAV_BASIC_EXPRESSION_CALL_TAG)
          for (KAV_EXPRESSION_LIST a = node->BASIC_EXPRESSION_CALL.arguments; KAV_LIST_IS_CONS(a);
               a = a->EXPRESSION_LIST.tail)
            stack.push_back({a->EXPRESSION_LIST.head, Kind::binary, false, 0});
        break;
      }
    }
  }
  size_ = next;
  tree_.assign(2 * size_, 0);
}

void Places::written(std::uint32_t place, std::uint64_t time) {
  std::size_t i = place + size_;
  tree_[i] = time;
  for (i /= 2; i >= 1; i /= 2) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
}

std::uint64_t Places::last_write(std::uint32_t first, std::uint32_t last) const {
  std::uint64_t result = 0;
  for (std::size_t l = first + size_, r = last + size_ + 1; l < r; l /= 2, r /= 2) {
    if (l & 1) result = std::max(result, tree_[l++]);
    if (r & 1) result = std::max(result, tree_[--r]);
  }
  return result;
}

struct Frame {
  Frame(Kind kind_, void* node_, KAV_TYPE expected_, bool imposed_, bool int32_default_,
        bool fresh_, bool logged_, std::size_t writes_begin_)
      : kind(kind_),
        imposed(imposed_),
        int32_default(int32_default_),
        fresh(fresh_),
        logged(logged_),
        node(node_),
        expected(expected_),
        writes_begin(writes_begin_) {}
  Kind kind;
  bool imposed;
  bool int32_default;
  // The node was never typed before in this typing: see Typer::first_call.
  bool fresh;
  // Its outcome and writes are logged: its typing, or one it is part of, may
  // be repeated or is a repeat (see Typer::call).
  bool logged;
  unsigned char called = 0;  // a bit per child typed so far (kLeft, kRight)
  bool warned = false;
  int step = 0;
  void* node;
  KAV_TYPE expected;
  std::size_t writes_begin;
  // Results and values kept between steps, each set by the step that makes it
  // before any step reads it.
  bool left_found;
  KAV_TYPE type;
  ADT_BOOL found;
  unsigned char tables;  // a call: the type tables of its name's number
  KAV_TYPE element;
  KAV_EXPRESSION_LIST arguments;
  std::uint32_t field;  // a record call: the next field's place in the index
  std::size_t count;
};

// Steps of a frame: every frame starts at kStart; an indexed operand and a
// parenthesised expression finish at kOperandTyped once their one callee is
// done. A chain of one and an operand without operator get no frame of their
// own (see Typer::call).
constexpr int kStart = 0;
constexpr int kOperandTyped = 1;
// Steps of a binary chain L op R, named after the typing just finished.
constexpr int kLogicalLeft = 1;
constexpr int kLogicalRight = 2;
constexpr int kHintLeft = 3;
constexpr int kOperandLast = 4;
constexpr int kHintRight = 5;
constexpr int kImposedLeft = 6;
constexpr int kImposedRight = 7;
constexpr int kComparedLeft = 8;
constexpr int kComparedRight = 9;
// Steps of a unary expression with an operator.
constexpr int kUnaryOperand = 1;
constexpr int kCastOperand = 2;
// Steps of a call operand.
constexpr int kCallStart = 0;
constexpr int kCallArray = 1;
constexpr int kCallRecordStart = 2;
constexpr int kCallRecord = 3;
constexpr int kCallEnd = 4;
// The children of a binary chain, as bits of Frame::called; the other frames
// type each of their children once.
constexpr unsigned char kLeft = 1;
constexpr unsigned char kRight = 2;

// The context an operand is typed in, and whether its writes are logged.
struct Want {
  KAV_TYPE expected;
  bool imposed;
  bool int32_default;
  bool logged;
};
// The type found and the found flag of a typing.
struct Result {
  KAV_TYPE type;
  ADT_BOOL found;
};

// Operands that hold no sub-expression: names, fields and literals.
bool is_leaf(KAV_BASIC_EXPRESSION node) {
  switch (node->tag) {
    case KAV_BASIC_EXPRESSION_TAG:
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
    case KAV_BASIC_EXPRESSION_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG:
      return true;
    default:
      return false;
  }
}

// The containers of a typing, kept from one typing to the next so that their
// room is reused.
struct TyperRoom {
  std::vector<Frame> stack;
  std::vector<Entry> writes;
  std::vector<Outcome> outcomes;
  // By node: its newest outcome, among the first `outcomes_mapped` outcomes.
  kav_reusable_map<const void*, std::uint32_t> newest;
  // Numbered only once the tree is kept exact.
  Places places;
  // Used by the settling of the tree from the log.
  kav_reusable_map<const void*, unsigned char> settled_fields;  // by operand: a bit per kind
  std::vector<unsigned char> settled_outcomes;
  // Ranges of the log still to walk, as (first, end): the entry before end is
  // walked next.
  std::vector<std::pair<std::size_t, std::size_t>> settle_ranges;
};

TyperRoom& typer_room() {
  static TyperRoom* room = new TyperRoom;  // lives for the whole run
  return *room;
}

// A chain of one and an operand without operator have the result and the
// writes of their one sub-expression typed in the same context, and report
// nothing of their own: that sub-expression is typed in their place.
inline void unwrap(Kind& kind, void*& node) {
  for (;;) {
    if (kind == Kind::binary && node != nullptr &&
        static_cast<KAV_BINARY_EXPRESSION>(node)->tag == KAV_NIL_BINARY_EXPRESSION_TAG) {
      node = static_cast<KAV_BINARY_EXPRESSION>(node)->NIL_BINARY_EXPRESSION.right;
      kind = Kind::unary;
    } else if (kind == Kind::unary && node != nullptr &&
               static_cast<KAV_UNARY_EXPRESSION>(node)->tag == KAV_UNARY_BASIC_EXPRESSION_TAG) {
      node = static_cast<KAV_UNARY_EXPRESSION>(node)->UNARY_BASIC_EXPRESSION.basic;
      kind = Kind::basic;
    } else {
      return;
    }
  }
}

class Typer {
 public:
  Typer(KAV_IDENTIFIER position, const KAV_TYPE_TABLES& tables) : position_(position), t_(tables) {}

  // Types the expression: one operand without sub-expressions at once (it
  // logs nothing and takes nothing over, so the containers of the typing are
  // not needed), any other through run.
  void type_expression(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default,
                       KAV_TYPE& type, ADT_BOOL& found) {
    unwrap(kind, node);
    if (kind == Kind::basic && node != nullptr &&
        is_leaf(static_cast<KAV_BASIC_EXPRESSION>(node))) {
      const Result r = leaf_operand(static_cast<KAV_BASIC_EXPRESSION>(node),
                                    Want{expected, imposed, int32_default, false});
      type = r.type;
      found = r.found;
      return;
    }
    run(kind, node, expected, imposed, int32_default, type, found);
  }

 private:
  void run(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default,
           KAV_TYPE& type, ADT_BOOL& found);
  bool call_logged(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default,
                   bool fresh, bool repeatable);
  bool call(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default, bool fresh,
            bool repeatable = false);
  static bool first_call(Frame& f, unsigned char child);
  void keep_outcome(KAV_TYPE type, ADT_BOOL found, std::size_t writes_begin, const void* node,
                    const Context& context);
  void map_outcomes();
  void finish(KAV_TYPE type, ADT_BOOL found);
  void step_binary(Frame& f);
  void step_unary(Frame& f);
  void step_basic(Frame& f);
  void step_call(Frame& f, KAV_BASIC_EXPRESSION node);
  void call_end(Frame& f, KAV_BASIC_EXPRESSION node);
  Result leaf_operand(KAV_BASIC_EXPRESSION node, const Want& w);
  Result field_operand(KAV_BASIC_EXPRESSION node, const Want& w);
  Result name_operand(KAV_BASIC_EXPRESSION node, const Want& w);
  Result literal_operand(KAV_BASIC_EXPRESSION node, const Want& w);
  Result typed_literal_operand(KAV_BASIC_EXPRESSION node, const Want& w);
  Result typed_enum_operand(KAV_BASIC_EXPRESSION node, const Want& w);
  // A write by a typing that is not logged is only made (the common case,
  // so the assignment is made in place of the call); otherwise see log_write.
  void write(bool logged, WriteKind kind, void* node, KAV_TYPE type, ADT_NAT number,
             const void* operand) {
    if (!logged)
      apply(Write{kind, node, type, number, operand});
    else
      log_write(Write{kind, node, type, number, operand});
  }
  void log_write(const Write& w);
  void apply(const Write& w);
  void make(const Write& w);
  bool disturbed(std::size_t taken) const;
  void replay(std::size_t taken);
  bool number_matters(KAV_BASIC_EXPRESSION node, ADT_NAT number) const;
  void settle();
  bool check(KAV_TYPE type, KAV_TYPE_LIST expected);
  bool check(KAV_TYPE type, KAV_TYPE expected);
  static Context context(Kind kind, KAV_TYPE expected, bool imposed, bool int32_default);
  KAV_TYPE_KINDS& type_kinds() { return kinds_for(t_, own_kinds_); }
  static bool in_arrays(const Frame& f) { return (f.tables & KAV_TYPE_KINDS::kArrays) != 0; }

  KAV_IDENTIFIER position_;
  const KAV_TYPE_TABLES& t_;
  // The index of the type tables when `t_` has none of its own.
  std::optional<KAV_TYPE_KINDS> own_kinds_;
  // The containers, taken when a typing runs, and the state of the typing,
  // set then: an expression that is one operand is typed without them.
  TyperRoom* room_;
  // The expression typed, numbered when the tree is first kept exact.
  const void* root_;
  Kind root_kind_;
  // Whether the tree is kept as it is at each moment of the typing (writes
  // made at once and outcomes taken over replayed), or only made final at the
  // end from the log.
  bool exact_;
  // Whether an earlier typing has been taken over since the typing began.
  bool taken_any_;
  // The outcomes entered in room_->newest so far.
  std::size_t outcomes_mapped_;
  std::uint64_t now_;
  // The result of the typing that ended last.
  KAV_TYPE last_type_;
  ADT_BOOL last_found_;
};

Context Typer::context(Kind kind, KAV_TYPE expected, bool imposed, bool int32_default) {
  const bool named = is_named(expected);
  return Context{kind,
                 static_cast<unsigned>(expected->tag),
                 named ? expected->TYPE.No : kNoType,
                 named ? expected->TYPE.name->lexeme : nullptr,
                 imposed,
                 int32_default};
}

bool Typer::check(KAV_TYPE type, KAV_TYPE_LIST expected) {
  return is_true(KAV_COMPILE_KAV_CHECK_TYPE(type, expected, t_.types, position_, t_.extern_types));
}
bool Typer::check(KAV_TYPE type, KAV_TYPE expected) {
  // Two predefined types of one kind pass without a message.
  if (!is_named(type) && type->tag == expected->tag) return true;
  return is_true(
      KAV_COMPILE_KAV_CHECK_ONE_TYPE(type, expected, t_.types, position_, t_.extern_types));
}

// Assignments into the tree change the field in place; a node of another
// form than the write's is rejected by the assignment.
inline void Typer::apply(const Write& w) {
  switch (w.kind) {
    case WriteKind::operand_type:
      KAV_BASIC_EXPRESSION_ASSIGN_2(static_cast<KAV_BASIC_EXPRESSION>(w.node), w.type);
      break;
    case WriteKind::operand_number:
      KAV_BASIC_EXPRESSION_ASSIGN_3(static_cast<KAV_BASIC_EXPRESSION>(w.node), w.number);
      break;
    case WriteKind::index_flag:
      KAV_BASIC_EXPRESSION_ARRAY_ASSIGN_4(static_cast<KAV_BASIC_EXPRESSION>(w.node), w.number);
      break;
    case WriteKind::conversion_flag:
      KAV_BASIC_EXPRESSION_CALL_ASSIGN_4(static_cast<KAV_BASIC_EXPRESSION>(w.node), w.number);
      break;
    case WriteKind::function_flag:
      KAV_BASIC_EXPRESSION_CALL_ASSIGN_5(static_cast<KAV_BASIC_EXPRESSION>(w.node), w.number);
      break;
    case WriteKind::field_number:
      KAV_VARIABLE_ASSIGN_2(static_cast<KAV_VARIABLE>(w.node), w.number);
      break;
  }
}

// A write made now, with the time it leaves on its place.
void Typer::make(const Write& w) {
  apply(w);
  room_->places.written(room_->places.place(w.operand), ++now_);
}

// A write is made at once and logged. While the tree is not kept exact, the
// typings taken over are not replayed, and the log settles the tree at the end.
// The typing reads one field that it writes, the number of a name (its binding
// number, replaced by an enumeration literal's index); as long as every number
// written there means what the number read does (no variable of that number, 0
// where it was 0), the reads do not depend on which typing wrote last, and the
// tree need not follow the writes.
void Typer::log_write(const Write& w) {
  const WriteKind kind = w.kind;
  void* node = w.node;
  const ADT_NAT number = w.number;
  if (!exact_ && kind == WriteKind::operand_number &&
      number_matters(static_cast<KAV_BASIC_EXPRESSION>(node), number)) {
    // From here on the tree follows every write: it is made what it would be
    // now, and every earlier typing taken over later is replayed.
    room_->writes.push_back(Entry{w, kOwnWrite});
    if (taken_any_)
      settle();
    else
      apply(w);
    exact_ = true;
    room_->places.number(root_, static_cast<unsigned char>(root_kind_));
    room_->places.all_written(++now_);
    return;
  }
  // Until a typing is taken over, the writes made at once leave the tree as
  // the log would: there is nothing to settle at the end.
  if (exact_)
    make(w);
  else
    apply(w);
  room_->writes.push_back(Entry{w, kOwnWrite});
}

// Whether writing `number` as the number of the name `node` could change a
// later typing of it: a variable has that number, or it is 0 where the number
// read is not, or the other way round. The name's number read is not that of
// a variable, as only an enumeration literal's typing writes it.
bool Typer::number_matters(KAV_BASIC_EXPRESSION node, ADT_NAT number) const {
  ostrel_frame frame(__func__);
  ADT_BOOL is_variable = kFalse;
  KAV_TYPE variable_type = nullptr;
  KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(number, t_, is_variable, variable_type);
  return is_true(is_variable) || ((number == 0) != (node->BASIC_EXPRESSION.No == 0));
}

// Makes the tree what the writes logged so far leave: each field gets the
// value of its last write. The log is walked from its end; a typing taken over
// is walked in its place when met first, and a typing met again (taken over or
// closed) is skipped, as the same writes met later already settled its fields.
// So each entry is walked at most once.
void Typer::settle() {
  ostrel_frame frame(__func__);
  TyperRoom& room = *room_;
  kav_reusable_map<const void*, unsigned char>& fields = room.settled_fields;
  std::vector<unsigned char>& seen = room.settled_outcomes;
  fields.clear();
  seen.assign(room_->outcomes.size(), 0);
  std::vector<std::pair<std::size_t, std::size_t>>& ranges = room.settle_ranges;
  ranges.assign(1, {0, room_->writes.size()});
  while (!ranges.empty()) {
    auto& range = ranges.back();
    if (range.second == range.first) {
      ranges.pop_back();
      continue;
    }
    const Entry& e = room_->writes[--range.second];
    if (e.taken == kOwnWrite) {
      const auto bit = static_cast<unsigned char>(1u << static_cast<unsigned>(e.write.kind));
      unsigned char& done = *fields.try_emplace(e.write.operand, 0).first;
      if ((done & bit) == 0) {
        done |= bit;
        apply(e.write);
      }
      continue;
    }
    const Outcome& o = room_->outcomes[e.taken];
    if (seen[e.taken] != 0) {
      // Its entries inline before its closing entry are skipped too.
      if (e.closing) range.second = o.writes_begin;
      continue;
    }
    seen[e.taken] = 1;
    if (!e.closing) ranges.push_back({o.writes_begin, o.writes_end});
  }
}

bool Typer::disturbed(std::size_t taken) const {
  const Outcome& o = room_->outcomes[taken];
  const std::uint32_t first = room_->places.place(o.node);
  return room_->places.last_write(first, room_->places.last(first)) > o.applied;
}

// Makes the writes of an earlier typing again, in their order; the typings it
// took over are made again only where their places saw writes since.
void Typer::replay(std::size_t taken) {
  ostrel_frame frame(__func__);
  std::vector<std::pair<std::size_t, std::size_t>> pending{
      {taken, room_->outcomes[taken].writes_begin}};
  while (!pending.empty()) {
    const std::size_t id = pending.back().first;
    const std::size_t next = pending.back().second;
    if (next == room_->outcomes[id].writes_end) {
      room_->outcomes[id].applied = now_;
      pending.pop_back();
      continue;
    }
    pending.back().second = next + 1;
    const Entry e = room_->writes[next];
    if (e.taken == kOwnWrite)
      make(e.write);
    else if (!e.closing && disturbed(e.taken))
      pending.push_back({e.taken, room_->outcomes[e.taken].writes_begin});
  }
}

// Whether the child `child` of the frame `f` is typed for the first time in
// this typing, which is then so for every node below it: the frame's own node
// was never typed before and the frame has not typed that child yet. The
// nodes of an expression form a tree (the parser and the phases build each
// node with fresh children and never change an expression's shape), so a node
// is typed only through the frames of its one parent: a node never typed
// before has no outcome to take over, and its typing needs no search of them.
bool Typer::first_call(Frame& f, unsigned char child) {
  const bool first = f.fresh && (f.called & child) == 0;
  f.called |= child;
  return first;
}

// Enters the outcomes kept since the last search into room_->newest, each as the
// newest of its node, as finish would have entered them one by one: only a
// search reads them.
void Typer::map_outcomes() {
  for (; outcomes_mapped_ < room_->outcomes.size(); ++outcomes_mapped_) {
    Outcome& o = room_->outcomes[outcomes_mapped_];
    auto [newest, made] = room_->newest.try_emplace(o.node, kNoOutcome);
    o.older = *newest;
    *newest = static_cast<std::uint32_t>(outcomes_mapped_);
  }
}

// Starts the typing of a sub-expression. The caller has set the step it goes
// on with; it finds the result in last_type_ and last_found_. True: the typing
// finished at once, and the caller takes its next step itself; false: a frame
// was pushed, and the caller returns at once (its frame reference may be moved
// by the push), to be stepped again when that frame has finished. A context
// met before gives its earlier result at once, with its writes into the tree
// made again and its messages not repeated; `fresh` (the node was never typed
// before) spares the search.
// The common case, inline at each step: an operand without sub-expressions
// whose typing is not logged (see call_logged) is typed at once. An operand of
// a binary chain that is not logged is typed only by that chain, whose frame
// is the only one of its node: each of its typings there has a context of its
// own (the first of an operand as a hint, the later ones imposed, the two of a
// compared operand with and without the int32 default). So no outcome of the
// operand is ever taken over, and its typings need neither a log nor a search.
inline bool Typer::call(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default,
                        bool fresh, bool repeatable) {
  unwrap(kind, node);
  if (kind == Kind::basic && node != nullptr && is_leaf(static_cast<KAV_BASIC_EXPRESSION>(node))) {
    const Frame* caller = room_->stack.empty() ? nullptr : &room_->stack.back();
    const bool logged = (caller != nullptr && caller->logged) || repeatable || !fresh;
    const bool only_by_chain = caller != nullptr && caller->kind == Kind::binary && !caller->logged;
    if (!logged || only_by_chain) {
      const Result r = leaf_operand(static_cast<KAV_BASIC_EXPRESSION>(node),
                                    Want{expected, imposed, int32_default, false});
      last_type_ = r.type;
      last_found_ = r.found;
      return true;
    }
  }
  return call_logged(kind, node, expected, imposed, int32_default, fresh, repeatable);
}

bool Typer::call_logged(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default,
                        bool fresh, bool repeatable) {
  // Only a binary chain types a child again, and only after a first typing
  // that it calls `repeatable`. A first typing of a node that is part of no
  // such typing (no frame beneath it on the stack is logged) types a node
  // typed once, whose outcome is never taken over and whose fields no other
  // typing writes: its outcome and writes are not logged, and its writes are
  // made at once. A repeatable typing and a repeat are logged, with all the
  // typings they are made of.
  const bool logged = (!room_->stack.empty() && room_->stack.back().logged) || repeatable || !fresh;
  // An operand without sub-expressions met here is logged (call typed the
  // others).
  const bool leaf =
      kind == Kind::basic && node != nullptr && is_leaf(static_cast<KAV_BASIC_EXPRESSION>(node));
  if (!fresh) {
    const Context c = context(kind, expected, imposed, int32_default);
    map_outcomes();
    const std::uint32_t* newest = room_->newest.find(node);
    for (std::uint32_t taken = newest != nullptr ? *newest : kNoOutcome; taken != kNoOutcome;
         taken = room_->outcomes[taken].older) {
      if (!(room_->outcomes[taken].context == c)) continue;
      room_->writes.push_back(Entry{Write{}, taken});
      taken_any_ = true;
      if (exact_ && disturbed(taken)) replay(taken);
      last_type_ = room_->outcomes[taken].type;
      last_found_ = room_->outcomes[taken].found;
      return true;
    }
  }
  // An operand without sub-expressions starts no typing of its own: it is
  // typed at once, without a frame, as its frame would have been stepped next,
  // and its outcome is kept as finish would keep it.
  if (leaf) {
    const std::size_t writes_begin = room_->writes.size();
    const Result r = leaf_operand(static_cast<KAV_BASIC_EXPRESSION>(node),
                                  Want{expected, imposed, int32_default, true});
    last_type_ = r.type;
    last_found_ = r.found;
    keep_outcome(r.type, r.found, writes_begin, node,
                 context(kind, expected, imposed, int32_default));
    return true;
  }
  room_->stack.emplace_back(kind, node, expected, imposed, int32_default, fresh, logged,
                            room_->writes.size());
  return false;
}

// The outcome is kept, to be the newest of its node once mapped: a later
// search finds it before any older outcome of the same context.
void Typer::finish(KAV_TYPE type, ADT_BOOL found) {
  const Frame& f = room_->stack.back();
  last_type_ = type;
  last_found_ = found;
  if (!f.logged) {
    room_->stack.pop_back();
    return;
  }
  keep_outcome(type, found, f.writes_begin, f.node,
               context(f.kind, f.expected, f.imposed, f.int32_default));
  room_->stack.pop_back();
}

// An outcome of a logged typing, with the entry that closes its writes.
void Typer::keep_outcome(KAV_TYPE type, ADT_BOOL found, std::size_t writes_begin, const void* node,
                         const Context& context) {
  const auto id = static_cast<std::uint32_t>(room_->outcomes.size());
  room_->outcomes.push_back(
      Outcome{type, found, writes_begin, room_->writes.size(), node, now_, context, kNoOutcome});
  room_->writes.push_back(Entry{Write{}, id, true});
}

void Typer::run(Kind kind, void* node, KAV_TYPE expected, bool imposed, bool int32_default,
                KAV_TYPE& type, ADT_BOOL& found) {
  ostrel_frame frame(__func__);
  room_ = &typer_room();
  room_->stack.clear();
  room_->writes.clear();
  room_->outcomes.clear();
  exact_ = false;
  taken_any_ = false;
  outcomes_mapped_ = 0;
  root_ = node;
  root_kind_ = kind;
  room_->newest.clear();
  now_ = 0;
  last_type_ = nullptr;
  last_found_ = kFalse;
  // The root is typed once: nothing was typed before it.
  call(kind, node, expected, imposed, int32_default, true);
  // The frame on top takes its next step: it either starts a callee (and is
  // stepped again when the callee has finished) or finishes.
  while (!room_->stack.empty()) {
    Frame& f = room_->stack.back();
    switch (f.kind) {
      case Kind::binary:
        step_binary(f);
        break;
      case Kind::unary:
        step_unary(f);
        break;
      case Kind::basic:
        step_basic(f);
        break;
    }
  }
  if (!exact_ && taken_any_) settle();
  type = last_type_;
  found = last_found_;
}

// Steps of a binary chain L op R (the frame reference is not used after a
// call that pushed a frame, which may move the stack).
void Typer::step_binary(Frame& f) {
  ostrel_frame frame(__func__);
  KAV_BINARY_EXPRESSION node = static_cast<KAV_BINARY_EXPRESSION>(f.node);
  if (node == nullptr || node->tag != KAV_BINARY_EXPRESSION_TAG) unexpected_code_reached();
  const auto op = static_cast<KAV_BINARY_OPERATOR>(node->BINARY_EXPRESSION.operator_);
  KAV_BINARY_EXPRESSION left = node->BINARY_EXPRESSION.left;
  KAV_UNARY_EXPRESSION right = node->BINARY_EXPRESSION.right;
  KAV_TYPE u = nullptr;
  ADT_BOOL q = kFalse;
  // The step `next` follows once L (or R) is typed; true when that typing
  // finished at once, so the loop takes the next step here, false when it
  // pushed a frame.
  auto type_left = [&](int next, KAV_TYPE expected, bool imposed, bool int32_default,
                       bool repeatable = false) {
    f.step = next;
    return call(Kind::binary, left, expected, imposed, int32_default, first_call(f, kLeft),
                repeatable);
  };
  auto type_right = [&](int next, KAV_TYPE expected, bool imposed, bool int32_default,
                        bool repeatable = false) {
    f.step = next;
    return call(Kind::unary, right, expected, imposed, int32_default, first_call(f, kRight),
                repeatable);
  };
  // The bottom-up rule from the type just found, whose result the other
  // operand is then held to.
  auto bottom_up = [&] {
    KAV_COMPILE_KAV_BUILD_TYPE_BINARY_OPERATOR(op, KAV_RULE_DIRECTION::bottom_up, kFalse,
                                               last_type_, position_, t_, u, q);
    return u;
  };
  // A character, string or truth literal compared is typed with its own type
  // first, so that the comparison rule applies to that type.
  auto compared = [&](KAV_TYPE own) { return own != nullptr ? own : f.expected; };
  // A step whose callee finished at once goes on with the next step here.
  for (;;) {
    switch (f.step) {
      case kStart:  // the top-down rule; a logical operator types both with the context
        KAV_COMPILE_KAV_BUILD_TYPE_BINARY_OPERATOR(op, KAV_RULE_DIRECTION::top_down, kFalse,
                                                   f.expected, position_, t_, u, q);
        if (is_true(q)) {
          if (type_left(kLogicalLeft, f.expected, true, false)) continue;
          return;
        }
        // L is typed again when it is not found as a hint.
        if (type_left(kHintLeft, f.expected, false, false, true)) continue;
        return;
      case kLogicalLeft:
        f.left_found = is_true(last_found_);
        if (type_right(kLogicalRight, f.expected, true, false)) continue;
        return;
      case kLogicalRight:
      case kImposedRight:  // both operands typed with the context
        f.type = last_type_;
        f.found = as_bool(f.left_found && is_true(last_found_));
        break;
      case kHintLeft:  // L typed as a hint
        if (is_true(last_found_)) {
          if (type_right(kOperandLast, bottom_up(), true, false)) continue;
          return;
        }
        // R is typed again when it is not found as a hint either.
        if (type_right(kHintRight, f.expected, false, false, true)) continue;
        return;
      case kOperandLast:  // the operand typed last decides
        f.type = last_type_;
        f.found = last_found_;
        break;
      case kHintRight:  // R typed as a hint, L was not found
        if (is_true(last_found_)) {
          if (type_left(kOperandLast, bottom_up(), true, false)) continue;
          return;
        }
        KAV_COMPILE_KAV_BUILD_TYPE_BINARY_OPERATOR(op, KAV_RULE_DIRECTION::top_down, kTrue,
                                                   f.expected, position_, t_, u, q);
        if (is_arithmetic(op) || op == KAV_BINARY_OPERATOR_MOD) {
          if (type_left(kImposedLeft, f.expected, true, false)) continue;
          return;
        }
        if (type_left(kComparedLeft, compared(own_literal_type(left)), true, true)) continue;
        return;
      case kImposedLeft:
        f.left_found = is_true(last_found_);
        if (type_right(kImposedRight, f.expected, true, false)) continue;
        return;
      case kComparedLeft:  // a compared L typed with the int32 default
        if (is_true(last_found_)) {
          if (type_right(kOperandLast, bottom_up(), true, false)) continue;
          return;
        }
        if (type_right(kComparedRight, compared(own_literal_type(right)), true, true)) continue;
        return;
      case kComparedRight:  // a compared R typed with the int32 default
        if (!is_true(last_found_)) {
          f.type = last_type_;
          f.found = kTrue;
          f.warned = true;
          KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(position_);
          break;
        }
        bottom_up();  // for its test only: L is held to the context
        if (type_left(kOperandLast, f.expected, true, false)) continue;
        return;
      default:
        unexpected_code_reached();
    }
    break;  // the cases that break have the result
  }
  if (!is_true(f.found) && !f.warned) KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(position_);
  finish(f.type, f.found);
}

void Typer::step_unary(Frame& f) {
  ostrel_frame frame(__func__);
  KAV_UNARY_EXPRESSION node = static_cast<KAV_UNARY_EXPRESSION>(f.node);
  if (node == nullptr || node->tag != KAV_UNARY_EXPRESSION_TAG) unexpected_code_reached();
  const auto op = static_cast<KAV_UNARY_OPERATOR>(node->UNARY_EXPRESSION.operator_);
  KAV_UNARY_EXPRESSION operand = node->UNARY_EXPRESSION.operand;
  KAV_TYPE u = nullptr;
  ADT_BOOL q = kFalse;
  // A step whose callee finished at once goes on with the next step here.
  for (;;) {
    switch (f.step) {
      case kStart:
        KAV_COMPILE_KAV_BUILD_TYPE_UNARY_OPERATOR(
            op, f.expected, as_bool(f.imposed), KAV_RULE_DIRECTION::top_down, position_, t_, u, q);
        if (is_true(q)) {
          f.step = kUnaryOperand;
          if (call(Kind::unary, operand, u, f.imposed, f.int32_default, first_call(f, kLeft)))
            continue;
          return;
        }
        f.step = kCastOperand;
        if (call(Kind::unary, operand, f.expected, false, false, first_call(f, kLeft))) continue;
        return;
      case kUnaryOperand:
        finish(last_type_, last_found_);
        return;
      case kCastOperand: {  // a cast: its target type once the operand's type is known
        const ADT_BOOL operand_found = last_found_;
        KAV_TYPE result = cast_target(op);
        if (is_true(operand_found)) {
          KAV_COMPILE_KAV_BUILD_TYPE_UNARY_OPERATOR(
              op, last_type_, kTrue, KAV_RULE_DIRECTION::bottom_up, position_, t_, result, q);
        } else {
          KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(position_);
        }
        finish(result, operand_found);
        return;
      }
      default:
        unexpected_code_reached();
    }
  }
}

void Typer::step_basic(Frame& f) {
  ostrel_frame frame(__func__);
  KAV_BASIC_EXPRESSION node = static_cast<KAV_BASIC_EXPRESSION>(f.node);
  if (node == nullptr) unexpected_code_reached();
  switch (node->tag) {
    case KAV_BASIC_EXPRESSION_ARRAY_TAG: {
      if (f.step == kStart) {
        KAV_IDENTIFIER x = node->BASIC_EXPRESSION_ARRAY.identifier;
        ADT_BOOL found = kFalse;
        KAV_TYPE xt = nullptr;
        KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(node->BASIC_EXPRESSION_ARRAY.No, t_, kTrue, x, found,
                                              xt);
        if (!is_named(xt)) {
          KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(x);
          f.element = xt;
        } else {
          const KAV_TYPE_KINDS::Kinds& kinds = type_kinds().find(xt->TYPE.No);
          if ((kinds.tables & KAV_TYPE_KINDS::kArrays) != 0) {
            f.element = kinds.element;
          } else if ((kinds.tables & KAV_TYPE_KINDS::kExtern) != 0) {
            f.element = xt;
          } else {
            KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(x);
            f.element = KAV_ADT_BASIC_TYPE_BOOL();
          }
        }
        // The element type is held to the context only when that is imposed.
        if (f.imposed) check(f.element, f.expected);
        f.step = kOperandTyped;
        // The index typed at once is checked here.
        if (!call(Kind::binary, node->BASIC_EXPRESSION_ARRAY.expression, KAV_ADT_BASIC_TYPE_NAT32(),
                  false, false, first_call(f, kLeft)))
          return;
      }
      KAV_TYPE index = last_type_;
      const ADT_BOOL ok = as_bool(check(index, index_types()));
      write(f.logged, WriteKind::index_flag, node, nullptr,
            as_bool(!same_type(index, KAV_ADT_BASIC_TYPE_NAT32())), node);
      finish(f.element, ok);
      return;
    }
    case KAV_BASIC_EXPRESSION_CALL_TAG:
      step_call(f, node);
      return;
    case KAV_BASIC_EXPRESSION_TAG:
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
    case KAV_BASIC_EXPRESSION_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG: {
      const Result r = leaf_operand(node, Want{f.expected, f.imposed, f.int32_default, f.logged});
      finish(r.type, r.found);
      return;
    }
    case KAV_BASIC_EXPRESSION_EXPRESSION_TAG:
      if (f.step == kStart) {
        f.step = kOperandTyped;
        if (!call(Kind::binary, node->BASIC_EXPRESSION_EXPRESSION.expression, f.expected, f.imposed,
                  false, first_call(f, kLeft)))
          return;
      }
      finish(last_type_, last_found_);
      return;
    default:
      unexpected_code_reached();
  }
}

// The enumeration type when `name` is a literal of the enumeration of the
// expected type's number (of any enumeration for a predefined type).
bool enum_literal(ADT_STRING name, KAV_TYPE expected, const KAV_TYPE_TABLES& t, KAV_TYPE& type,
                  ADT_NAT& index) {
  ADT_BOOL found = kFalse;
  ADT_NAT number = 0;
  KAV_COMPILE_KAV_FIND_MEMBER_BY_NAME(name, type_number(expected), true, t, found, type, number,
                                      index);
  return is_true(found);
}

// Only the choice of the operand's typing, made in the frame of the typing
// that meets the operand (as the step of its frame made it before): each
// typing chosen opens its own frame.
inline Result Typer::leaf_operand(KAV_BASIC_EXPRESSION node, const Want& w) {
  switch (node->tag) {
    case KAV_BASIC_EXPRESSION_TAG:
      return name_operand(node, w);
    case KAV_BASIC_EXPRESSION_FIELD_TAG:
      return field_operand(node, w);
    case KAV_BASIC_EXPRESSION_CONST_TAG:
      return literal_operand(node, w);
    case KAV_BASIC_EXPRESSION_TYPED_CONST_TAG:
      return typed_literal_operand(node, w);
    case KAV_BASIC_EXPRESSION_TYPED_CONST_ID_TAG:
      return typed_enum_operand(node, w);
    default:
      unexpected_code_reached();
  }
}

Result Typer::typed_literal_operand(KAV_BASIC_EXPRESSION node, const Want& w) {
  ostrel_frame frame(__func__);
  KAV_TYPE given = node->BASIC_EXPRESSION_TYPED_CONST.type;
  ADT_BOOL ok = kTrue;
  if (w.imposed)
    ok = KAV_COMPILE_KAV_CHECK_TYPE_LITERAL(given, one_type(w.expected), t_.types,
                                            node->BASIC_EXPRESSION_TYPED_CONST.typed_constant,
                                            t_.extern_types);
  return {given, ok};
}

Result Typer::field_operand(KAV_BASIC_EXPRESSION node, const Want& w) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER x = node->BASIC_EXPRESSION_FIELD.identifier;
  KAV_VARIABLE field = node->BASIC_EXPRESSION_FIELD.field;
  ADT_BOOL found = kFalse;
  KAV_TYPE xt = nullptr;
  KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(node->BASIC_EXPRESSION_FIELD.No, t_, kTrue, x, found, xt);
  ADT_BOOL field_found = kFalse;
  KAV_TYPE field_type = nullptr;
  ADT_NAT record_no = 0;
  ADT_NAT index = 0;
  KAV_COMPILE_KAV_FIND_MEMBER_BY_NAME(field->identifier->lexeme, type_number(xt), false, t_,
                                      field_found, field_type, record_no, index);
  const bool belongs = is_named(xt) && is_true(field_found) && record_no == xt->TYPE.No;
  ADT_BOOL ok = as_bool(!w.imposed);
  if (belongs) {
    write(w.logged, WriteKind::field_number, field, nullptr, index, node);
    if (w.imposed) ok = as_bool(check(field_type, w.expected));
  } else {
    KAV_COMPILE_KAV_PRINT_ERROR_RECORD_FIELD(field->identifier, xt);
  }
  return {field_type, ok};
}

Result Typer::name_operand(KAV_BASIC_EXPRESSION node, const Want& w) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER x = node->BASIC_EXPRESSION.identifier;
  const ADT_NAT g = node->BASIC_EXPRESSION.No;
  ADT_BOOL is_variable = kFalse;
  KAV_TYPE variable_type = nullptr;
  variable_by_no(g, t_, is_variable, variable_type);
  KAV_TYPE enum_type = nullptr;
  ADT_NAT index = 0;
  KAV_TYPE type = nullptr;
  // A variable's name is no enumeration literal here: the literals are not
  // searched for it.
  if (!is_true(is_variable) && enum_literal(x->lexeme, w.expected, t_, enum_type, index)) {
    type = enum_type;
    write(w.logged, WriteKind::operand_number, node, nullptr, index, node);
    write(w.logged, WriteKind::operand_type, node, type, 0, node);
  } else if (is_true(is_variable)) {
    type = variable_type;
    write(w.logged, WriteKind::operand_type, node, KAV_ADT_BASIC_TYPE_BOOL(), 0, node);
  } else if (KAV_LIST_IS_CONS(t_.extern_types) && g != 0) {
    type = w.expected;
    write(w.logged, WriteKind::operand_type, node, w.expected, 0, node);
  } else {
    if (g != 0) KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(x);
    write(w.logged, WriteKind::operand_type, node, KAV_ADT_BASIC_TYPE_BOOL(), 0, node);
    return {KAV_ADT_BASIC_TYPE_BOOL(), as_bool(!w.imposed)};
  }
  const ADT_BOOL ok = w.imposed ? as_bool(check(type, w.expected)) : kTrue;
  return {type, ok};
}

Result Typer::literal_operand(KAV_BASIC_EXPRESSION node, const Want& w) {
  ostrel_frame frame(__func__);
  KAV_LITERAL_CONSTANT literal = node->BASIC_EXPRESSION_CONST.constant;
  if (literal == nullptr) unexpected_code_reached();
  if (literal->tag == KAV_INTEGER_TAG) {
    if (w.int32_default) {
      if (!w.imposed) return {KAV_ADT_BASIC_TYPE_INT32(), kFalse};
      write(w.logged, WriteKind::operand_type, node, KAV_ADT_BASIC_TYPE_INT32(), 0, node);
      return {KAV_ADT_BASIC_TYPE_INT32(), kTrue};
    }
    if (!w.imposed) return {w.expected, kFalse};
    ADT_BOOL ok = kTrue;
    if (!is_integer(w.expected) && !is_range_or_extern(w.expected, t_)) {
      KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(literal, w.expected);
      ok = kFalse;
    }
    write(w.logged, WriteKind::operand_type, node, w.expected, 0, node);
    return {w.expected, ok};
  }
  KAV_TYPE own = nullptr;
  switch (literal->tag) {
    case KAV_CHARACTER_TAG:
      own = KAV_ADT_BASIC_TYPE_CHARACTER();
      break;
    case KAV_STRING_TAG:
      own = KAV_ADT_BASIC_TYPE_STRING();
      break;
    case KAV_BOOL_TRUE_TAG:
    case KAV_BOOL_FALSE_TAG:
      own = KAV_ADT_BASIC_TYPE_BOOL();
      break;
    default:
      unexpected_code_reached();
  }
  if (!w.imposed) return {own, kFalse};
  const bool ok = same_type(own, w.expected);
  if (!ok) KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(literal, w.expected);
  write(w.logged, WriteKind::operand_type, node, own, 0, node);
  return {own, as_bool(ok)};
}

Result Typer::typed_enum_operand(KAV_BASIC_EXPRESSION node, const Want& w) {
  ostrel_frame frame(__func__);
  KAV_ENUM_IDENTIFIER literal = node->BASIC_EXPRESSION_TYPED_CONST_ID.enum_literal;
  KAV_TYPE given = node->BASIC_EXPRESSION_TYPED_CONST_ID.type;
  if (w.imposed && !check(given, w.expected)) return {given, kFalse};
  ADT_BOOL is_variable = kFalse;
  KAV_TYPE variable_type = nullptr;
  variable_by_no(literal->No, t_, is_variable, variable_type);
  KAV_TYPE enum_type = nullptr;
  ADT_NAT index = 0;
  KAV_TYPE type = w.expected;
  if (!is_true(is_variable) &&
      enum_literal(literal->name->lexeme, w.expected, t_, enum_type, index))
    type = enum_type;
  else if (is_true(is_variable))
    type = variable_type;
  const ADT_BOOL ok = w.imposed ? as_bool(check(type, w.expected)) : kTrue;
  return {type, ok};
}

// A call of a type name (array, record, range or extern type, the tables
// looked at in this order) or of an external function.
void Typer::step_call(Frame& f, KAV_BASIC_EXPRESSION node) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER name = node->BASIC_EXPRESSION_CALL.identifier;
  const ADT_NAT g = node->BASIC_EXPRESSION_CALL.No;
  for (;;) {
    switch (f.step) {
      case kCallStart: {
        const KAV_TYPE_KINDS::Kinds& kinds = type_kinds().find(g);
        f.tables = kinds.tables;
        f.element = kinds.element;
        f.found = kTrue;
        f.arguments = node->BASIC_EXPRESSION_CALL.arguments;
        f.count = 0;
        f.step = in_arrays(f) ? kCallArray : kCallRecordStart;
        break;
      }
      case kCallArray:  // array mode: each argument with the element type
        if (KAV_LIST_IS_CONS(f.arguments)) {
          KAV_EXPRESSION argument = f.arguments->EXPRESSION_LIST.head;
          f.arguments = f.arguments->EXPRESSION_LIST.tail;
          ++f.count;
          // Each argument is a child of its own, typed once in array mode.
          if (call(Kind::binary, argument, f.element, true, false, f.fresh)) break;
          return;
        }
        {
          const ADT_NAT size = type_kinds().find(g).size;
          if (f.count != 1 && f.count != size && size != 0)
            KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_NB_ARG_TYPE(name);
        }
        f.step = kCallRecordStart;
        break;
      case kCallRecordStart:
        if ((f.tables & KAV_TYPE_KINDS::kRecords) == 0) {
          f.step = kCallEnd;
          break;
        }
        f.arguments = node->BASIC_EXPRESSION_CALL.arguments;
        f.field = type_kinds().find(g).fields_begin;
        f.step = kCallRecord;
        break;
      case kCallRecord: {  // record mode: the arguments paired with the fields
        const std::uint32_t fields_end = type_kinds().find(g).fields_end;
        if (KAV_LIST_IS_CONS(f.arguments)) {
          if (f.field == fields_end) {
            KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_NB_ARG_TYPE(name);
            f.found = kFalse;
            f.step = kCallEnd;
            break;
          }
          KAV_EXPRESSION argument = f.arguments->EXPRESSION_LIST.head;
          KAV_TYPE field_type = type_kinds().field(f.field);
          f.arguments = f.arguments->EXPRESSION_LIST.tail;
          ++f.field;
          // Typed a second time when array mode typed the arguments too.
          if (call(Kind::binary, argument, field_type, true, false, f.fresh && !in_arrays(f)))
            break;
          return;
        }
        if (f.field != fields_end) KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_NB_ARG_TYPE(name);
        f.step = kCallEnd;
        break;
      }
      case kCallEnd:
        call_end(f, node);
        return;
      default:
        unexpected_code_reached();
    }
  }
}

void Typer::call_end(Frame& f, KAV_BASIC_EXPRESSION node) {
  ostrel_frame frame(__func__);
  KAV_IDENTIFIER name = node->BASIC_EXPRESSION_CALL.identifier;
  const ADT_NAT g = node->BASIC_EXPRESSION_CALL.No;
  KAV_EXPRESSION_LIST arguments = node->BASIC_EXPRESSION_CALL.arguments;
  if ((f.tables & KAV_TYPE_KINDS::kRanges) != 0) {
    std::size_t count = 0;
    for (KAV_EXPRESSION_LIST a = arguments; KAV_LIST_IS_CONS(a); a = a->EXPRESSION_LIST.tail)
      ++count;
    if (count == 0)
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeCastWithoutArgument);
    else if (count > 1)
      KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_ARGUMENTS_CAST(name);
    write(f.logged, WriteKind::conversion_flag, node, nullptr, kTrue, node);
  }
  if ((f.tables & KAV_TYPE_KINDS::kExtern) != 0)
    write(f.logged, WriteKind::function_flag, node, nullptr, kTrue, node);
  // The tables a call's name is looked up in.
  constexpr unsigned char kCalled = KAV_TYPE_KINDS::kArrays | KAV_TYPE_KINDS::kRecords |
                                    KAV_TYPE_KINDS::kRanges | KAV_TYPE_KINDS::kExtern;
  const bool typed = (f.tables & kCalled) != 0;
  KAV_TYPE type = f.expected;
  if (typed) {
    // Only an imposed type is held to the name called; otherwise the call has
    // the type it names.
    if (f.imposed) {
      if (std::strcmp(KAV_COMPILE_KAV_GET_TYPE_NAME(f.expected), name->lexeme) != 0)
        KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_CONSTRUCTOR_TYPE(name, f.expected);
    } else {
      type = KAV_ADT_TYPE(name, g);
    }
  } else {
    // An external function: its arguments are not typed.
    const bool predefined = !is_named(f.expected);
    const bool declared = is_true(KAV_COMPILE_KAV_IS_TYPE_IN_LIST(t_.types, f.expected));
    if (predefined || declared) KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_PREDEFINED_FUNCTION(name);
    write(f.logged, WriteKind::function_flag, node, nullptr, as_bool(!(predefined || declared)),
          node);
  }
  finish(type, f.found);
}

}  // namespace

// ------------------------------------------------------------- variable tables

// One walk from the head: the first entry of each number stays.
void KAV_NUMBERED_TYPES::make() {
  ostrel_frame frame("KAV_NUMBERED_TYPES::make");
  made_ = true;
  struct Numbered {
    ADT_NAT number;
    KAV_TYPE type;
  };
  std::vector<Numbered> entries;
  for (KAV_MEM_LIST node = table_; node != nullptr && KAV_LIST_IS_CONS(node);
       node = node->MEM_LIST.tail)
    entries.push_back({node->MEM_LIST.head->No, node->MEM_LIST.head->Memoire->Type});
  if (entries.empty()) return;
  ADT_NAT low = entries.front().number;
  ADT_NAT high = low;
  for (const Numbered& e : entries) {
    low = std::min(low, e.number);
    high = std::max(high, e.number);
  }
  // An array slot costs 4 bytes where a map entry costs some 50 (its slot in
  // a table at most half full), so an array over a range of up to this many
  // numbers per entry is no larger than the map.
  constexpr std::size_t kNumbersPerEntry = 12;
  constexpr std::size_t kSmallRange = 1024;
  const std::size_t range = static_cast<std::size_t>(high - low) + 1;
  dense_ = range <= kNumbersPerEntry * entries.size() + kSmallRange;
  if (!dense_) {
    for (const Numbered& e : entries) types_.try_emplace(e.number, e.type);
    return;
  }
  first_ = low;
  held_.assign(range, kNone);
  for (const Numbered& e : entries) {
    std::uint32_t& slot = held_[e.number - low];
    if (slot == kNone) slot = (e.type != nullptr ? node_blocks::reference_of(e.type) : 0) | kHeld;
  }
}

// One walk of each table. An arrays entry gives what the first entry of its
// number holds, as a search from the head finds it; a record's fields keep the
// order of the table.
void KAV_TYPE_KINDS::make() {
  ostrel_frame frame("KAV_TYPE_KINDS::make");
  made_ = true;
  kav_reusable_map<ADT_NAT, std::uint32_t> places;  // by number: the place in kinds_
  std::vector<ADT_NAT> numbers;                     // by place
  auto kinds_of = [&](ADT_NAT number) -> Kinds& {
    auto [place, made] = places.try_emplace(number, static_cast<std::uint32_t>(kinds_.size()));
    if (made) {
      kinds_.emplace_back();
      numbers.push_back(number);
    }
    return kinds_[*place];
  };
  auto each = [](KAV_MEM_LIST table, auto&& visit) {
    for (KAV_MEM_LIST node = table; node != nullptr && KAV_LIST_IS_CONS(node);
         node = node->MEM_LIST.tail)
      visit(static_cast<KAV_TYPE_MEM>(node->MEM_LIST.head));
  };
  each(arrays_, [&](KAV_TYPE_MEM entry) {
    Kinds& kinds = kinds_of(entry->No);
    if ((kinds.tables & kArrays) != 0) return;
    kinds.tables |= kArrays;
    kinds.element = entry->Memoire->Type;
    kinds.size = size_of_text(entry->Extra_Name);
  });
  // The fields of each record and the literals of each enumeration, grouped
  // by number in table order.
  struct Found {
    std::uint32_t place;  // of the number
    Member member;
  };
  auto group = [&](KAV_MEM_LIST table, unsigned char bit, std::uint32_t Kinds::*begin,
                   std::uint32_t Kinds::*end) {
    std::vector<Found> found;
    each(table, [&](KAV_TYPE_MEM entry) {
      Kinds& kinds = kinds_of(entry->No);
      kinds.tables |= bit;
      Member member{entry->Memoire->Variable, nullptr, 0, 0};
      KAV_COMPILE_KAV_GET_TYPE_MEM_VALUES(entry, member.type, member.number, member.index);
      found.push_back({static_cast<std::uint32_t>(&kinds - kinds_.data()), member});
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.place < b.place; });
    for (std::size_t i = 0; i < found.size(); ++i) {
      Kinds& kinds = kinds_[found[i].place];
      const auto at = static_cast<std::uint32_t>(members_.size());
      if (i == 0 || found[i - 1].place != found[i].place) kinds.*begin = at;
      kinds.*end = at + 1;
      members_.push_back(found[i].member);
    }
  };
  group(records_, kRecords, &Kinds::fields_begin, &Kinds::fields_end);
  group(enums_, kEnums, &Kinds::literals_begin, &Kinds::literals_end);
  each(ranges_, [&](KAV_TYPE_MEM entry) { kinds_of(entry->No).tables |= kRanges; });
  each(extern_types_, [&](KAV_TYPE_MEM entry) { kinds_of(entry->No).tables |= kExtern; });
  if (numbers.empty()) return;
  // As for KAV_NUMBERED_TYPES: an array over the numbers' range when it is no
  // larger than a map.
  constexpr std::size_t kNumbersPerEntry = 12;
  constexpr std::size_t kSmallRange = 1024;
  const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
  const std::size_t range = static_cast<std::size_t>(*high - *low) + 1;
  dense_ = range <= kNumbersPerEntry * numbers.size() + kSmallRange;
  first_ = *low;
  if (dense_) dense_at_.assign(range, kNone);
  for (std::size_t place = 0; place < numbers.size(); ++place) {
    if (dense_)
      dense_at_[numbers[place] - first_] = static_cast<std::uint32_t>(place);
    else
      sparse_at_.try_emplace(numbers[place], static_cast<std::uint32_t>(place));
  }
}

const KAV_TYPE_KINDS::Member* KAV_TYPE_KINDS::member(ADT_NAT number, ADT_STRING name,
                                                     bool literals) {
  const Kinds& kinds = find(number);
  const std::uint32_t begin = literals ? kinds.literals_begin : kinds.fields_begin;
  const std::uint32_t end = literals ? kinds.literals_end : kinds.fields_end;
  // An absent name compares as the empty one, as in the search of a table.
  const std::string_view wanted = name != nullptr ? std::string_view(name) : std::string_view();
  for (std::uint32_t at = begin; at < end; ++at) {
    const char* held = members_[at].name;
    if ((held != nullptr ? std::string_view(held) : std::string_view()) == wanted)
      return &members_[at];
  }
  return nullptr;
}

void KAV_COMPILE_KAV_FIND_MEMBER_BY_NAME(ADT_STRING name, ADT_NAT type_number, bool literals,
                                         const KAV_TYPE_TABLES& tables, ADT_BOOL& found,
                                         KAV_TYPE& type, ADT_NAT& number, ADT_NAT& index) {
  ostrel_frame frame(__func__);
  KAV_MEM_LIST table = literals ? tables.enums : tables.records;
  // Any type number: the first entry of that name in the whole table.
  if (type_number == kNoType) {
    KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(name, type_number, table, found, type, number, index);
    return;
  }
  std::optional<KAV_TYPE_KINDS> own;
  const KAV_TYPE_KINDS::Member* member = kinds_for(tables, own).member(type_number, name, literals);
  if (member == nullptr) {
    found = kFalse;
    type = KAV_ADT_BASIC_TYPE_BOOL();
    number = kUnboundNumber;
    index = 0;
    return;
  }
  found = kTrue;
  type = member->type;
  number = member->number;
  index = member->index;
}

void KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(ADT_NAT number, const KAV_TYPE_TABLES& tables,
                                              ADT_BOOL& found, KAV_TYPE& type) {
  ostrel_frame frame(__func__);
  variable_by_no(number, tables, found, type);
}

void KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(ADT_NAT number, const KAV_TYPE_TABLES& tables,
                                           ADT_BOOL report, KAV_IDENTIFIER identifier,
                                           ADT_BOOL& found, KAV_TYPE& type) {
  ostrel_frame frame(__func__);
  if (tables.added == nullptr) {
    KAV_COMPILE_KAV_FIND_TYPE_ID(number, tables.variables, report, identifier, found, type);
    return;
  }
  variable_by_no(number, tables, found, type);
  // As the look-up of the starting table would report it.
  if (!is_true(found) && number != kUnboundNumber && is_true(report))
    KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(identifier);
}

// ------------------------------------------------------------- operator rules

void KAV_COMPILE_KAV_BUILD_TYPE_BINARY_OPERATOR(KAV_BINARY_OPERATOR op,
                                                KAV_RULE_DIRECTION direction, ADT_BOOL test,
                                                KAV_TYPE type, KAV_IDENTIFIER position,
                                                const KAV_TYPE_TABLES& tables, KAV_TYPE& result,
                                                ADT_BOOL& determined) {
  ostrel_frame frame(__func__);
  result = type;
  if (direction == KAV_RULE_DIRECTION::bottom_up) {
    determined = kTrue;
    check_operator_type(op, type, position, tables);
    return;
  }
  if (!is_true(test)) {
    determined = as_bool(is_logical(op));
    if (is_logical(op)) check_operator_type(op, type, position, tables);
    return;
  }
  if (is_arithmetic(op) || op == KAV_BINARY_OPERATOR_MOD) {
    determined = kTrue;
    check_operator_type(op, type, position, tables);
    return;
  }
  determined = as_bool(is_logical(op));
  if (is_logical(op)) check_operator_type(op, type, position, tables);
}

void KAV_COMPILE_KAV_BUILD_TYPE_UNARY_OPERATOR(KAV_UNARY_OPERATOR op, KAV_TYPE type,
                                               ADT_BOOL imposed, KAV_RULE_DIRECTION direction,
                                               KAV_IDENTIFIER position,
                                               const KAV_TYPE_TABLES& tables, KAV_TYPE& result,
                                               ADT_BOOL& determined) {
  ostrel_frame frame(__func__);
  if (direction == KAV_RULE_DIRECTION::bottom_up) {
    if (!is_cast(op)) unexpected_code_reached();
    result = cast_target(op);
    determined = kTrue;
    if (!is_range_or_extern(type, tables) && !is_integer(type))
      KAV_COMPILE_KAV_PRINT_ERROR_UNARY_OPERATOR_TYPE(op, type, position);
    return;
  }
  if (is_cast(op)) {
    result = nullptr;
    determined = kFalse;
    return;
  }
  determined = kTrue;
  result = type;
  bool allowed = true;
  switch (op) {
    case KAV_UNARY_OPERATOR_NOT:
      allowed = same_type(type, KAV_ADT_BASIC_TYPE_BOOL());
      break;
    case KAV_UNARY_OPERATOR_ABS:
      allowed = is_integer(type);
      if (has_tag(type, KAV_BASIC_TYPE_NAT_TAG)) result = KAV_ADT_BASIC_TYPE_INT();
      if (has_tag(type, KAV_BASIC_TYPE_NAT16_TAG)) result = KAV_ADT_BASIC_TYPE_INT16();
      if (has_tag(type, KAV_BASIC_TYPE_NAT32_TAG)) result = KAV_ADT_BASIC_TYPE_INT32();
      break;
    case KAV_UNARY_OPERATOR_PLUS:
    case KAV_UNARY_OPERATOR_MINES:
      allowed = is_range_or_extern(type, tables) || has_tag(type, KAV_BASIC_TYPE_INT_TAG) ||
                has_tag(type, KAV_BASIC_TYPE_INT16_TAG) || has_tag(type, KAV_BASIC_TYPE_INT32_TAG);
      break;
    default:
      unexpected_code_reached();
  }
  // A type that is only a hint is not held to the operator.
  if (!allowed && is_true(imposed))
    KAV_COMPILE_KAV_PRINT_ERROR_UNARY_OPERATOR_TYPE(op, type, position);
}

// ------------------------------------------------------------------ entries

void KAV_COMPILE_KAV_BUILD_TYPE_EXPRESSION(KAV_EXPRESSION expression, KAV_TYPE expected,
                                           ADT_BOOL imposed, KAV_IDENTIFIER position,
                                           const KAV_TYPE_TABLES& tables, KAV_TYPE& type,
                                           ADT_BOOL& found) {
  ostrel_frame frame(__func__);
  Typer typer(position, tables);
  typer.type_expression(Kind::binary, expression, expected, is_true(imposed), false, type, found);
}

void KAV_COMPILE_KAV_BUILD_TYPE_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, KAV_TYPE expected,
                                                 ADT_BOOL imposed, ADT_BOOL int32_default,
                                                 KAV_IDENTIFIER position,
                                                 const KAV_TYPE_TABLES& tables, KAV_TYPE& type,
                                                 ADT_BOOL& found) {
  ostrel_frame frame(__func__);
  Typer typer(position, tables);
  typer.type_expression(Kind::unary, expression, expected, is_true(imposed), is_true(int32_default),
                        type, found);
}
