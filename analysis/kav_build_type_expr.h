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

/// What the program's type tables hold by type number: which of the arrays,
/// records, ranges, enumerations and extern types tables have an entry of it,
/// the element type and size of its first arrays entry, and its records
/// entries (a record's fields) and enumerations entries (an enumeration's
/// literals) in table order, with their names and types. Made in one walk of
/// each table on the first look-up (type binding never changes the tables), so
/// that a call of a type name or a test of an operand's type reads one small
/// record instead of searching five tables.
class KAV_TYPE_KINDS {
 public:
  // Bits of `tables`.
  static constexpr unsigned char kArrays = 1;
  static constexpr unsigned char kRecords = 2;
  static constexpr unsigned char kRanges = 4;
  static constexpr unsigned char kEnums = 8;
  static constexpr unsigned char kExtern = 16;
  struct Kinds {
    unsigned char tables = 0;
    KAV_TYPE element = nullptr;      // arrays
    ADT_NAT size = 0;                // arrays: the entry's text as a natural, 0 when none
    std::uint32_t fields_begin = 0;  // records: the fields, places of field()
    std::uint32_t fields_end = 0;
    std::uint32_t literals_begin = 0;  // enumerations: the literals, likewise
    std::uint32_t literals_end = 0;
  };
  KAV_TYPE_KINDS(KAV_MEM_LIST arrays, KAV_MEM_LIST records, KAV_MEM_LIST ranges, KAV_MEM_LIST enums,
                 KAV_MEM_LIST extern_types)
      : arrays_(arrays),
        records_(records),
        ranges_(ranges),
        enums_(enums),
        extern_types_(extern_types) {}
  /// Whether the index is that of the type tables of `arrays` ... `extern_types`.
  bool indexes(KAV_MEM_LIST arrays, KAV_MEM_LIST records, KAV_MEM_LIST ranges, KAV_MEM_LIST enums,
               KAV_MEM_LIST extern_types) const {
    return arrays == arrays_ && records == records_ && ranges == ranges_ && enums == enums_ &&
           extern_types == extern_types_;
  }
  /// What the tables hold of `number`; an empty record when they hold nothing.
  const Kinds& find(ADT_NAT number) {
    if (!made_) make();
    std::uint32_t at = kNone;
    if (dense_) {
      if (number >= first_ && number - first_ < dense_at_.size()) at = dense_at_[number - first_];
    } else if (const std::uint32_t* kept = sparse_at_.find(number)) {
      at = *kept;
    }
    return at == kNone ? none_ : kinds_[at];
  }
  /// The type of the field at `place` (from a Kinds' fields_begin to its
  /// fields_end).
  KAV_TYPE field(std::uint32_t place) const { return members_[place].type; }
  /// What a search by name finds of a record's field or an enumeration's
  /// literal: its entry's type, number and index.
  struct Member {
    const char* name;
    KAV_TYPE type;
    ADT_NAT number;
    ADT_NAT index;
  };
  /// The first entry of the record numbered `number` (or, with `literals`, of
  /// the enumeration) whose name is `name`, as a search of its table from the
  /// head finds it; nullptr when there is none.
  const Member* member(ADT_NAT number, ADT_STRING name, bool literals);

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  void make();
  KAV_MEM_LIST arrays_;
  KAV_MEM_LIST records_;
  KAV_MEM_LIST ranges_;
  KAV_MEM_LIST enums_;
  KAV_MEM_LIST extern_types_;
  bool made_ = false;
  bool dense_ = false;
  ADT_NAT first_ = 0;
  std::vector<std::uint32_t> dense_at_;  // by number - first_: the place in kinds_
  kav_reusable_map<ADT_NAT, std::uint32_t> sparse_at_;
  std::vector<Kinds> kinds_;
  std::vector<Member> members_;
  Kinds none_;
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
  /// When set, answers what the type tables hold of a type number while they
  /// are the tables indexed.
  KAV_TYPE_KINDS* kinds = nullptr;
};

/// KAV_COMPILE_KAV_FIND_TYPE_BY_NO in the scope's variable table.
void KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_BY_NO(ADT_NAT number, const KAV_TYPE_TABLES& tables,
                                              ADT_BOOL& found, KAV_TYPE& type);
/// KAV_COMPILE_KAV_FIND_TYPE_ID in the scope's variable table: an unknown number
/// other than 0 is reported on `identifier` when `report` is true.
void KAV_COMPILE_KAV_FIND_VARIABLE_TYPE_ID(ADT_NAT number, const KAV_TYPE_TABLES& tables,
                                           ADT_BOOL report, KAV_IDENTIFIER identifier,
                                           ADT_BOOL& found, KAV_TYPE& type);

/// KAV_COMPILE_KAV_FIND_TYPE_BY_NAME of a record's field (or, with
/// `literals`, of an enumeration's literal) in the records (enumerations)
/// table of `tables`: for a type number other than 0 among the entries of
/// that number in the tables' index.
void KAV_COMPILE_KAV_FIND_MEMBER_BY_NAME(ADT_STRING name, ADT_NAT type_number, bool literals,
                                         const KAV_TYPE_TABLES& tables, ADT_BOOL& found,
                                         KAV_TYPE& type, ADT_NAT& number, ADT_NAT& index);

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
