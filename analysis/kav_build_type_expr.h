// Typing of expressions: the operator rules, the typing of binary chains, unary
// expressions and operands against an expected type, and the types, indexes and
// flags written into the expression nodes for the generation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/kav_reusable_map.h"
#include "runtime/kelvon_predefined.h"
#include "tree/kav_compile_t.h"
#include "tree/node_ref.h"

/// The variables a scope adds to its table, by binding number: the type of the
/// newest entry of each number. Its room is kept when it is cleared, so that a
/// scope allocates nothing once the table has grown to the largest scope met.
class KAV_ADDED_VARIABLES {
 public:
  /// Forgets every entry.
  void clear() { types_.clear(); }
  /// The entry of `number` gets `type`, made when there is none.
  void insert_or_assign(ADT_NAT number, KAV_TYPE type) {
    auto [held, made] = types_.try_emplace(number, type);
    if (!made) *held = type;
  }
  /// The type of `number`, or nullptr when the scope added none.
  const KAV_TYPE* find(ADT_NAT number) const { return types_.find(number); }

 private:
  kav_reusable_map<ADT_NAT, KAV_TYPE> types_;
};

/// The types of a table by binding number: for each number, the type of the
/// first entry from the head (the one a search of the table finds). Made in one
/// walk of the table on the first look-up; list nodes are never changed, so the
/// table stays what it was. Numbers that lie close together (the global
/// constants' entity numbers) are kept in an array over their range, four
/// bytes a number, so that the look-ups of one definition's constants share a
/// few cache lines; numbers spread too thinly for that go to a map.
class KAV_NUMBERED_TYPES {
 public:
  explicit KAV_NUMBERED_TYPES(KAV_MEM_LIST table) : table_(table) {}
  /// The table indexed.
  KAV_MEM_LIST table() const { return table_; }
  /// The type of the first entry of `number` into `type`; false when there is
  /// none.
  bool find(ADT_NAT number, KAV_TYPE& type) {
    if (!made_) make();
    if (!dense_) {
      const KAV_TYPE* kept = types_.find(number);
      if (kept != nullptr) type = *kept;
      return kept != nullptr;
    }
    if (number < first_ || number - first_ >= held_.size()) return false;
    const std::uint32_t held = held_[number - first_];
    if (held == kNone) return false;
    type = static_cast<KAV_TYPE>(node_blocks::pointer_of(held & ~kHeld));
    return true;
  }

 private:
  // An array slot holds the type's node reference with its low bit set (node
  // references keep that bit clear), or kNone.
  static constexpr std::uint32_t kNone = 0;
  static constexpr std::uint32_t kHeld = 1;
  void make();
  KAV_MEM_LIST table_;
  bool made_ = false;
  bool dense_ = false;
  ADT_NAT first_ = 0;
  std::vector<std::uint32_t> held_;  // by number - first_
  kav_reusable_map<ADT_NAT, KAV_TYPE> types_;
};

/// The tables every typing reads: the program's declared types and type tables
/// and the variable types of the current scope. The scope's table is
/// `variables`, or, when `added` is set, the entries of `added` in front of
/// those of `variables` (the ones the scope started with): a scope that only
/// adds and looks up entries by number then keeps them in a map instead of
/// list nodes.
struct KAV_TYPE_TABLES {
  KAV_TYPE_LIST types;
  KAV_MEM_LIST arrays;
  KAV_MEM_LIST ranges;
  KAV_MEM_LIST enums;
  KAV_MEM_LIST records;
  KAV_MEM_LIST extern_types;
  KAV_MEM_LIST variables;
  KAV_ADDED_VARIABLES* added = nullptr;
  /// When set, answers the look-ups by number in `variables` while it is the
  /// table indexed (the table every scope starts with).
  KAV_NUMBERED_TYPES* starting = nullptr;
};

/// KAV_COMPILE_KAV_FIND_TYPE_BY_NO in the scope's variable table.
void KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(ADT_NAT number, const KAV_TYPE_TABLES& tables,
                                              ADT_BOOL& found, KAV_TYPE& type);
/// KAV_COMPILE_KAV_FIND_TYPE_ID in the scope's variable table: an unknown number
/// other than 0 is reported on `identifier` when `report` is true.
void KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(ADT_NAT number, const KAV_TYPE_TABLES& tables,
                                           ADT_BOOL report, KAV_IDENTIFIER identifier,
                                           ADT_BOOL& found, KAV_TYPE& type);

/// Which way an operator rule is applied: from the expected result type down to
/// the operands, or from the type found in an operand.
enum class KAV_RULE_DIRECTION : unsigned char { top_down, bottom_up };

/// The binary operator rule: the operand (or result) type `result` and whether
/// it is determined; messages at `position`.
void KAV_COMPILE_KAV_BUILD_TYPE_BINARY_OPERATOR(KAV_BINARY_OPERATOR op,
                                                KAV_RULE_DIRECTION direction, ADT_BOOL test,
                                                KAV_TYPE type, KAV_IDENTIFIER position,
                                                const KAV_TYPE_TABLES& tables, KAV_TYPE& result,
                                                ADT_BOOL& determined);
/// The unary operator rule; `imposed` false skips the top-down requirement on
/// the expected type, which is then only a hint.
void KAV_COMPILE_KAV_BUILD_TYPE_UNARY_OPERATOR(KAV_UNARY_OPERATOR op, KAV_TYPE type,
                                               ADT_BOOL imposed, KAV_RULE_DIRECTION direction,
                                               KAV_IDENTIFIER position,
                                               const KAV_TYPE_TABLES& tables, KAV_TYPE& result,
                                               ADT_BOOL& determined);

/// Types a whole expression against `expected` (int32 default off). A
/// sub-expression met again in the same context is not typed again: its earlier
/// result is taken, without its messages, and the tree ends as if its writes
/// had been made again (each field takes its last write, settled once at the
/// end). No recursion along the expression's depth or length.
void KAV_COMPILE_KAV_BUILD_TYPE_EXPRESSION(KAV_EXPRESSION expression, KAV_TYPE expected,
                                           ADT_BOOL imposed, KAV_IDENTIFIER position,
                                           const KAV_TYPE_TABLES& tables, KAV_TYPE& type,
                                           ADT_BOOL& found);
/// Types a unary expression with the int32-default flag given.
void KAV_COMPILE_KAV_BUILD_TYPE_UNARY_EXPRESSION(KAV_UNARY_EXPRESSION expression, KAV_TYPE expected,
                                                 ADT_BOOL imposed, ADT_BOOL int32_default,
                                                 KAV_IDENTIFIER position,
                                                 const KAV_TYPE_TABLES& tables, KAV_TYPE& type,
                                                 ADT_BOOL& found);
