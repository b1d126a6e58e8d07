// Type look-up and comparison. The type tables are lists that grow at the head
// and are searched from the head, so the newest matching entry wins; an index per
// table keeps that answer while making each look-up near constant time.
#include "model/kav_types.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "model/kav_errors.h"
#include "model/kav_list_walk.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

// Internal error numbers of the range base types.
constexpr ADT_NAT kRangeOfBool = 73;
constexpr ADT_NAT kRangeOfChar = 74;
constexpr ADT_NAT kRangeOfString = 75;
constexpr ADT_NAT kRangeOfNamed = 76;
// Internal error numbers of non-integer range bounds: an integer low bound with a
// character, string, true or false high bound, then a low bound of those kinds.
constexpr ADT_NAT kHighBoundErrors[] = {26, 27, 28, 29};
constexpr ADT_NAT kLowBoundErrors[] = {30, 31, 32, 33};
// A type number of 0 in a search by name means "any type number".
constexpr ADT_NAT kAnyTypeNumber = 0;
// The number 0 is no binding number: nothing is reported for it.
constexpr ADT_NAT kUnboundNumber = 0;
constexpr ADT_NAT kNotFoundIndex = 0;

// ---------------------------------------------------------------------------
// Indexes of type tables.
//
// A table is a list of entries; list nodes are never changed, so a node always
// denotes the same entries. The length of the list from a node to its end places
// the node: the newest entry of a list of length L is the one at length L. A
// chain records the entries of lengths base+1 .. top of one growing list; the
// entries up to base are those of its parent chain (a list that grew on an older
// version of another list branches off there). Each kind of key has its map per
// chain, filled on the first search of that kind; a key keeps its entries newest
// first, linked through `older`, so the entry that a search from the head of a
// list of length L finds is the newest one of length at most L.

constexpr uint32_t kNoHit = UINT32_MAX;

/// One entry of a key: its length in its chain (the entry itself is the chain's
/// entry of that length) and the next older hit of the same key.
struct Hit {
  uint32_t length;
  uint32_t older;
};

struct NameNumber {
  std::string_view name;
  ADT_NAT number;
  bool operator==(const NameNumber& other) const {
    return number == other.number && name == other.name;
  }
};

struct NameNumberHash {
  size_t operator()(const NameNumber& key) const {
    return std::hash<std::string_view>()(key.name) * 31 + key.number;
  }
};

/// A slot of a key map: the key's hash and its newest hit (kNoHit: empty).
struct Slot {
  uint32_t hash;
  uint32_t hit;
};

// Key maps are open-addressing tables of slots, a power of two in size and at
// most three quarters full; the key of a slot is read from its hit's entry.
constexpr size_t kFirstSlots = 16;
constexpr size_t kLoadNumerator = 3;
constexpr size_t kLoadDenominator = 4;

/// The newest hit of every key, over the first `filled` entries of a chain.
template <class Key, class Hash = std::hash<Key>>
struct KeyMap {
  using hash_type = Hash;
  size_t filled = 0;
  size_t used = 0;
  std::vector<Slot> slots;
};

struct TableChain {
  TableChain* parent;
  size_t base;
  std::vector<KAV_TYPE_MEM> entries;  // entries[i] is the entry of length base + 1 + i
  KeyMap<ADT_NAT> by_number;
  KeyMap<std::string_view> by_name;
  KeyMap<NameNumber, NameNumberHash> by_name_number;
  size_t top() const { return base + entries.size(); }
};

struct Place {
  TableChain* chain;
  size_t length;
};

// Tables looked up one after another (the variables, the arrays, the extern
// types of one operand) are placed again without a search of `places`.
constexpr size_t kRecentPlaces = 8;

struct Recent {
  const KAV_MEM_LIST_node* table = nullptr;
  Place place{nullptr, 0};
};

struct TableIndex {
  std::vector<Hit> hits;
  std::unordered_map<const KAV_MEM_LIST_node*, Place> places;
  Recent recent[kRecentPlaces];
};

TableIndex& table_index() {
  static TableIndex* index = new TableIndex;  // lives for the whole run
  static const bool registered = KAV_REGISTER_RUN_CACHE([] {
    std::unordered_set<TableChain*> chains;
    for (const auto& [node, place] : index->places) chains.insert(place.chain);
    for (TableChain* chain : chains) delete chain;
    *index = TableIndex{};
  });
  (void)registered;
  return *index;
}

/// The name of an entry as a key; an absent name compares as the empty one.
std::string_view key_name(ADT_STRING name) {
  return name != nullptr ? std::string_view(name) : std::string_view();
}

/// The chain and length of `table`, recording the nodes not yet recorded.
/// Part of the index machinery of `search`, whose frame it runs in.
Place locate(KAV_MEM_LIST table) {
  TableIndex& index = table_index();
  Recent& recent =
      index.recent[(reinterpret_cast<std::uintptr_t>(table) / alignof(KAV_MEM_LIST_node)) %
                   kRecentPlaces];
  if (recent.table == table) return recent.place;
  auto found = index.places.find(table);
  if (found != index.places.end()) {
    recent = Recent{table, found->second};
    return found->second;
  }
  // Walk down to a recorded node or to the end, keeping the nodes passed.
  std::vector<KAV_MEM_LIST> passed;
  Place below{nullptr, 0};
  for (KAV_MEM_LIST node = table; node != nullptr && KAV_LIST_IS_CONS(node);
       node = node->MEM_LIST.tail) {
    auto known = index.places.find(node);
    if (known != index.places.end()) {
      below = known->second;
      break;
    }
    passed.push_back(node);
  }
  TableChain* chain = below.chain;
  if (chain == nullptr || chain->top() != below.length) {
    // A new list, or one grown on an older version of a list: a chain of its own.
    chain = new TableChain{below.chain, below.length, {}, {}, {}, {}};
  }
  for (size_t i = passed.size(); i-- > 0;) chain->entries.push_back(passed[i]->MEM_LIST.head);
  Place place{chain, below.length + passed.size()};
  index.places.emplace(table, place);
  recent = Recent{table, place};
  return place;
}

/// The hash of a key as kept in a slot.
template <class Key, class Hash>
uint32_t slot_hash(const Key& key) {
  const uint64_t hash = Hash()(key);
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

/// The slot of `key` in `map`, or the empty slot where it goes; `key_at(hit)`
/// gives the key of a hit.
template <class Key, class Hash, class KeyAt>
Slot& find_slot(KeyMap<Key, Hash>& map, uint32_t hash, const Key& key, KeyAt key_at) {
  const size_t mask = map.slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = map.slots[i];
    if (slot.hit == kNoHit || (slot.hash == hash && key_at(slot.hit) == key)) return slot;
  }
}

/// Makes room in `map` for `keys` keys, moving the slots by their hashes.
template <class Key, class Hash>
void reserve_slots(KeyMap<Key, Hash>& map, size_t keys) {
  size_t size = map.slots.empty() ? kFirstSlots : map.slots.size();
  while (keys * kLoadDenominator > size * kLoadNumerator) size *= 2;
  if (size == map.slots.size()) return;
  std::vector<Slot> old(size, Slot{0, kNoHit});
  old.swap(map.slots);
  const size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.hit == kNoHit) continue;
    size_t i = slot.hash & mask;
    while (map.slots[i].hit != kNoHit) i = (i + 1) & mask;
    map.slots[i] = slot;
  }
}

/// The entry of its key that a search from the head of `table` finds, or null.
/// `map_of` selects the chain's map of the key's kind, `key_of` makes an entry's key.
template <class Key, class MapOf, class KeyOf>
KAV_TYPE_MEM search(KAV_MEM_LIST table, const Key& key, MapOf map_of, KeyOf key_of) {
  ostrel_frame frame(__func__);
  if (table == nullptr || !KAV_LIST_IS_CONS(table)) return nullptr;  // holds nothing
  TableIndex& index = table_index();
  Place place = locate(table);
  size_t length = place.length;
  for (TableChain* chain = place.chain; chain != nullptr; chain = chain->parent) {
    auto& map = map_of(*chain);
    using Map = std::remove_reference_t<decltype(map)>;
    // The hits found through a chain's map are entries of that chain.
    auto entry_at = [&index, chain](uint32_t hit) {
      return chain->entries[index.hits[hit].length - chain->base - 1];
    };
    auto key_at = [&entry_at, &key_of](uint32_t hit) { return key_of(entry_at(hit)); };
    for (; map.filled < chain->entries.size(); ++map.filled) {
      reserve_slots(map, map.used + 1);  // the entry may bring a new key
      const auto entry_key = key_of(chain->entries[map.filled]);
      const uint32_t hash = slot_hash<Key, typename Map::hash_type>(entry_key);
      Slot& slot = find_slot(map, hash, entry_key, key_at);
      if (slot.hit == kNoHit) ++map.used;
      index.hits.push_back(Hit{static_cast<uint32_t>(chain->base + map.filled + 1), slot.hit});
      slot = Slot{hash, static_cast<uint32_t>(index.hits.size() - 1)};
    }
    if (map.used != 0) {
      const Slot& slot = find_slot(map, slot_hash<Key, typename Map::hash_type>(key), key, key_at);
      for (uint32_t hit = slot.hit; hit != kNoHit; hit = index.hits[hit].older) {
        if (index.hits[hit].length <= length) return entry_at(hit);
      }
    }
    if (chain->base < length) length = chain->base;
  }
  return nullptr;
}

KAV_TYPE_MEM search_by_number(KAV_MEM_LIST table, ADT_NAT number) {
  return search(
      table, number, [](TableChain & chain) -> auto& { return chain.by_number; },
      [](KAV_TYPE_MEM entry) { return entry->No; });
}

KAV_TYPE_MEM search_by_name(KAV_MEM_LIST table, ADT_STRING name, ADT_NAT type_number) {
  if (type_number == kAnyTypeNumber) {
    return search(
        table, key_name(name), [](TableChain & chain) -> auto& { return chain.by_name; },
        [](KAV_TYPE_MEM entry) { return key_name(entry->Memoire->Variable); });
  }
  return search(
      table, NameNumber{key_name(name), type_number},
      [](TableChain & chain) -> auto& { return chain.by_name_number; },
      [](KAV_TYPE_MEM entry) {
        return NameNumber{key_name(entry->Memoire->Variable), entry->No};
      });
}

// ---------------------------------------------------------------------------
// Sets of types: a predefined type by its kind, a named type by its number and
// name, as KAV_COMPILE_KAV_COMPARE_TYPES compares them.

/// Whether two types are one member of a type set; an absent name compares as
/// the empty one.
bool same_member(KAV_TYPE first, KAV_TYPE second) {
  if (first->tag != second->tag) return false;
  if (first->tag != KAV_TYPE_TAG) return true;
  if (first->TYPE.No != second->TYPE.No) return false;
  const char* a = first->TYPE.name->lexeme;
  const char* b = second->TYPE.name->lexeme;
  return a == b || std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

/// Open addressing over the types themselves, a power of two in size and at
/// most half full. Named types of one number nearly always have one name: the
/// number (or a predefined type's kind) places a type, and a probe compares
/// the names.
class TypeSet {
 public:
  void insert(KAV_TYPE type) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    const size_t at = place(type);
    if (slots_[at] == nullptr) {
      slots_[at] = type;
      ++used_;
    }
  }
  bool contains(KAV_TYPE type) const { return used_ != 0 && slots_[place(type)] != nullptr; }

 private:
  static constexpr size_t kFirstSlots = 16;
  static constexpr unsigned kWordBits = 64;
  static constexpr uint64_t kTagRoom = 16;  // more than the kinds of types
  static constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;

  // The slot of the member equal to `type`, or the empty slot where it goes.
  size_t place(KAV_TYPE type) const {
    const uint64_t number = type->tag == KAV_TYPE_TAG ? type->TYPE.No : 0;
    const size_t mask = slots_.size() - 1;
    for (size_t at = static_cast<size_t>(((number * kTagRoom + type->tag) * kMix) >> shift_);;
         at = (at + 1) & mask) {
      if (slots_[at] == nullptr || same_member(slots_[at], type)) return at;
    }
  }
  void grow() {
    std::vector<KAV_TYPE> old(slots_.empty() ? kFirstSlots : 2 * slots_.size(), nullptr);
    old.swap(slots_);
    shift_ = kWordBits - static_cast<unsigned>(std::countr_zero(slots_.size()));
    used_ = 0;
    for (KAV_TYPE type : old)
      if (type != nullptr) insert(type);
  }

  std::vector<KAV_TYPE> slots_;
  unsigned shift_ = kWordBits;
  size_t used_ = 0;
};

// Lists of at most this many types are scanned rather than indexed.
constexpr size_t kShortTypeList = 8;

/// The types of the list from `types` on. The named types of a list are
/// complete once entity binding has numbered them; the set of a list is made on
/// its first long look-up and kept.
/// The list asked for last (the declared types of the program, as a rule) is
/// answered without a search of the sets.
struct TypeSets {
  std::unordered_map<const KAV_TYPE_LIST_node*, TypeSet> of;
  const KAV_TYPE_LIST_node* last_list = nullptr;
  const TypeSet* last_set = nullptr;
};

TypeSets& type_sets() {
  static auto* sets = new TypeSets;  // lives for the whole run
  static const bool registered = KAV_REGISTER_RUN_CACHE([] { *sets = TypeSets{}; });
  (void)registered;
  return *sets;
}

const TypeSet& type_set(KAV_TYPE_LIST types) {
  ostrel_frame frame(__func__);
  TypeSets& sets = type_sets();
  if (sets.last_list == types) return *sets.last_set;
  auto [it, inserted] = sets.of.try_emplace(types);
  if (inserted) {
    for (KAV_TYPE_LIST node = types; KAV_LIST_IS_CONS(node); node = node->TYPE_LIST.tail) {
      it->second.insert(node->TYPE_LIST.head);
    }
  }
  sets.last_list = types;
  sets.last_set = &it->second;
  return it->second;
}

/// Digits that cannot overflow 32 bits.
constexpr size_t kShortDecimalDigits = 9;
constexpr ADT_NAT kDecimalBase = 10;

/// `text` read as a decimal natural when it is one to nine digits (the
/// conversion of such a text cannot raise); false otherwise.
bool short_decimal(ADT_STRING text, ADT_NAT& value) {
  if (text == nullptr) return false;
  ADT_NAT read = 0;
  size_t digits = 0;
  for (const char* p = text; *p != '\0'; ++p, ++digits) {
    if (*p < '0' || *p > '9' || digits == kShortDecimalDigits) return false;
    read = read * kDecimalBase + static_cast<ADT_NAT>(*p - '0');
  }
  if (digits == 0) return false;
  value = read;
  return true;
}

/// The internal error of a non-integer literal kind, by its place in `errors`.
ADT_NAT literal_error(KAV_LITERAL_CONSTANT literal, const ADT_NAT (&errors)[4]) {
  ostrel_frame frame(__func__);
  switch (literal->tag) {
    case KAV_CHARACTER_TAG:
      return errors[0];
    case KAV_STRING_TAG:
      return errors[1];
    case KAV_BOOL_TRUE_TAG:
      return errors[2];
    case KAV_BOOL_FALSE_TAG:
      return errors[3];
    default:
      unexpected_code_reached();
  }
}

}  // namespace

namespace {

/// The comparison of KAV_COMPILE_KAV_COMPARE_TYPES, for the list scans that
/// run it per element.
bool same_type(KAV_TYPE first, KAV_TYPE second) {
  if (first->tag != KAV_TYPE_TAG) return first->tag == second->tag;
  if (second->tag != KAV_TYPE_TAG || first->TYPE.No != second->TYPE.No) return false;
  return std::strcmp(first->TYPE.name->lexeme, second->TYPE.name->lexeme) == 0;
}

}  // namespace

ADT_BOOL KAV_COMPILE_KAV_COMPARE_TYPES(KAV_TYPE first, KAV_TYPE second) {
  ostrel_frame frame(__func__);
  return same_type(first, second) ? 1 : 0;
}

ADT_BOOL KAV_COMPILE_KAV_IS_TYPE_IN_LIST(KAV_TYPE_LIST types, KAV_TYPE type) {
  ostrel_frame frame(__func__);
  // Short lists (the expected types of a check) are scanned; a long one (the
  // declared types of a program, read once per operand) is indexed once.
  // The long list asked for last is known to be long: its set answers at once.
  const TypeSets& sets = type_sets();
  if (types == sets.last_list) return sets.last_set->contains(type) ? 1 : 0;
  size_t scanned = 0;
  KAV_TYPE_LIST node = types;
  for (; KAV_LIST_IS_CONS(node) && scanned < kShortTypeList; node = node->TYPE_LIST.tail) {
    if (same_type(node->TYPE_LIST.head, type)) return 1;
    ++scanned;
  }
  if (!KAV_LIST_IS_CONS(node)) return 0;
  return type_set(types).contains(type) ? 1 : 0;
}

void KAV_COMPILE_KAV_GET_EXTERN_TYPE_LIST(KAV_MEM_LIST entries, KAV_TYPE_LIST types,
                                          KAV_MEM_LIST& result) {
  ostrel_frame frame(__func__);
  TypeSet declared;
  for (KAV_TYPE_LIST node = types; KAV_LIST_IS_CONS(node); node = node->TYPE_LIST.tail) {
    declared.insert(node->TYPE_LIST.head);
  }
  for (KAV_MEM_LIST node = entries; KAV_LIST_IS_CONS(node); node = node->MEM_LIST.tail) {
    KAV_TYPE_MEM entry = node->MEM_LIST.head;
    if (!declared.contains(entry->Memoire->Type)) {
      result = KAV_ADT_MEM_LIST(entry, result);
    }
  }
}

KAV_TYPE KAV_COMPILE_KAV_GET_RANGE_TYPE(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  switch (type->tag) {
    case KAV_BASIC_TYPE_NAT_TAG:
    case KAV_BASIC_TYPE_NAT16_TAG:
    case KAV_BASIC_TYPE_NAT32_TAG:
      return KAV_ADT_BASIC_TYPE_NAT32();
    case KAV_BASIC_TYPE_INT_TAG:
    case KAV_BASIC_TYPE_INT16_TAG:
    case KAV_BASIC_TYPE_INT32_TAG:
      return KAV_ADT_BASIC_TYPE_INT32();
    case KAV_BASIC_TYPE_BOOL_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeOfBool);
      break;
    case KAV_BASIC_TYPE_CHARACTER_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeOfChar);
      break;
    case KAV_BASIC_TYPE_STRING_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeOfString);
      break;
    case KAV_TYPE_TAG:
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kRangeOfNamed);
      break;
    default:
      unexpected_code_reached();
  }
  return KAV_ADT_BASIC_TYPE_BOOL();
}

KAV_TYPE KAV_COMPILE_KAV_FIND_RANGE_TYPE(KAV_UNARY_EXPRESSION low, KAV_UNARY_EXPRESSION high) {
  ostrel_frame frame(__func__);
  ADT_BOOL literal[2] = {0, 0};
  ADT_BOOL identifier[2] = {0, 0};
  ADT_BOOL positive[2] = {0, 0};
  KAV_LITERAL_CONSTANT value[2] = {nullptr, nullptr};
  KAV_ENUM_IDENTIFIER enum_identifier[2] = {nullptr, nullptr};
  KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(low, literal[0], identifier[0], positive[0], value[0],
                                         enum_identifier[0]);
  KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(high, literal[1], identifier[1], positive[1], value[1],
                                         enum_identifier[1]);
  if (literal[0] != 1 || literal[1] != 1) return KAV_ADT_BASIC_TYPE_BOOL();
  KAV_LITERAL_CONSTANT low_value = value[0];
  KAV_LITERAL_CONSTANT high_value = value[1];
  if (low_value->tag == KAV_INTEGER_TAG) {
    if (high_value->tag == KAV_INTEGER_TAG) {
      return KAV_COMPILE_KAV_GET_RANGE_TYPE(positive[0] == 1 ? KAV_ADT_BASIC_TYPE_NAT32()
                                                             : KAV_ADT_BASIC_TYPE_INT32());
    }
    KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(literal_error(high_value, kHighBoundErrors));
  } else {
    KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(literal_error(low_value, kLowBoundErrors));
  }
  return KAV_ADT_BASIC_TYPE_BOOL();
}

void KAV_COMPILE_KAV_FIND_TYPE_ID(ADT_NAT number, KAV_MEM_LIST table, ADT_BOOL report,
                                  KAV_IDENTIFIER identifier, ADT_BOOL& found, KAV_TYPE& type) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_FIND_TYPE_BY_NO(number, table, found, type);
  if (found != 1 && number != kUnboundNumber && report == 1) {
    KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(identifier);
  }
}

void KAV_COMPILE_KAV_FIND_TYPE_BY_NO(ADT_NAT number, KAV_MEM_LIST table, ADT_BOOL& found,
                                     KAV_TYPE& type) {
  ostrel_frame frame(__func__);
  KAV_TYPE_MEM entry = search_by_number(table, number);
  found = entry != nullptr ? 1 : 0;
  type = entry != nullptr ? entry->Memoire->Type : KAV_ADT_BASIC_TYPE_BOOL();
}

void KAV_COMPILE_KAV_FIND_TYPE_BY_NAME(ADT_STRING name, ADT_NAT type_number, KAV_MEM_LIST table,
                                       ADT_BOOL& found, KAV_TYPE& type, ADT_NAT& number,
                                       ADT_NAT& index) {
  ostrel_frame frame(__func__);
  KAV_TYPE_MEM entry = search_by_name(table, name, type_number);
  if (entry == nullptr) {
    found = 0;
    type = KAV_ADT_BASIC_TYPE_BOOL();
    number = kUnboundNumber;
    index = kNotFoundIndex;
    return;
  }
  found = 1;
  KAV_COMPILE_KAV_GET_TYPE_MEM_VALUES(entry, type, number, index);
}

void KAV_COMPILE_KAV_GET_TYPE_MEM_VALUES(KAV_TYPE_MEM entry, KAV_TYPE& type, ADT_NAT& number,
                                         ADT_NAT& index) {
  ostrel_frame frame(__func__);
  type = entry->Memoire->Type;
  number = entry->No;
  ADT_STRING text = entry->Extra_Name;
  // The texts stored are short decimal numbers, which read without a handler.
  if (short_decimal(text, index)) return;
  // A text that does not fit 32 bits raises; a negative value is no index either.
  index = ostrel_try(
      [text](handler_record* handler) {
        ADT_INT value = ADT_STRING_TO_INT(text, handler);
        return value < 0 ? kNotFoundIndex : static_cast<ADT_NAT>(value);
      },
      [] { return kNotFoundIndex; });
}

ADT_BOOL KAV_COMPILE_KAV_CHECK_EXPECTED_TYPE(KAV_TYPE type, KAV_TYPE_LIST expected,
                                             KAV_TYPE_LIST message_types,
                                             KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  if (KAV_COMPILE_KAV_IS_TYPE_IN_LIST(expected, type) == 1) return 1;
  KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_TYPE(type, identifier, message_types);
  return 0;
}

ADT_BOOL KAV_COMPILE_KAV_CHECK_EXISTING_TYPE(KAV_TYPE type, KAV_TYPE_LIST candidates,
                                             KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  if (KAV_COMPILE_KAV_IS_TYPE_IN_LIST(candidates, type) == 1) return 1;
  KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(type, identifier);
  return 0;
}

namespace {

/// The existence half of KAV_COMPILE_KAV_CHECK_TYPE for a named type: the
/// entry of its number in `table` stands alone for the candidates when there is
/// one. It is compared directly, without a one-element list.
ADT_BOOL check_named_type_exists(KAV_TYPE type, KAV_TYPE_LIST candidates, KAV_IDENTIFIER identifier,
                                 KAV_MEM_LIST table) {
  ostrel_frame frame(__func__);
  ADT_BOOL found = 0;
  KAV_TYPE entry_type = nullptr;
  // A table without entries (no extern types, as a rule) needs no search.
  if (table != nullptr && KAV_LIST_IS_CONS(table))
    KAV_COMPILE_KAV_FIND_TYPE_BY_NO(type->TYPE.No, table, found, entry_type);
  const bool exists = found == 1 ? same_type(entry_type, type)
                                 : KAV_COMPILE_KAV_IS_TYPE_IN_LIST(candidates, type) == 1;
  if (exists) return 1;
  KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(type, identifier);
  return 0;
}

}  // namespace

ADT_BOOL KAV_COMPILE_KAV_CHECK_TYPE(KAV_TYPE type, KAV_TYPE_LIST expected, KAV_TYPE_LIST candidates,
                                    KAV_IDENTIFIER identifier, KAV_MEM_LIST table) {
  ostrel_frame frame(__func__);
  if (type->tag == KAV_TYPE_TAG &&
      check_named_type_exists(type, candidates, identifier, table) != 1)
    return 0;
  return KAV_COMPILE_KAV_CHECK_EXPECTED_TYPE(type, expected, expected, identifier);
}

ADT_BOOL KAV_COMPILE_KAV_CHECK_ONE_TYPE(KAV_TYPE type, KAV_TYPE expected, KAV_TYPE_LIST candidates,
                                        KAV_IDENTIFIER identifier, KAV_MEM_LIST table) {
  ostrel_frame frame(__func__);
  if (type->tag == KAV_TYPE_TAG &&
      check_named_type_exists(type, candidates, identifier, table) != 1)
    return 0;
  if (same_type(expected, type)) return 1;
  KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_TYPE(type, identifier,
                                              KAV_ADT_TYPE_LIST(expected, KAV_ADT_NIL_TYPE_LIST()));
  return 0;
}

ADT_BOOL KAV_COMPILE_KAV_CHECK_TYPE_LITERAL(KAV_TYPE type, KAV_TYPE_LIST expected,
                                            KAV_TYPE_LIST candidates, KAV_LITERAL_CONSTANT literal,
                                            KAV_MEM_LIST table) {
  ostrel_frame frame(__func__);
  // Every literal kind has the same three fields.
  KAV_IDENTIFIER identifier =
      KAV_ADT_IDENTIFIER(literal->INTEGER.text, literal->INTEGER.file, literal->INTEGER.line);
  return KAV_COMPILE_KAV_CHECK_TYPE(type, expected, candidates, identifier, table);
}
