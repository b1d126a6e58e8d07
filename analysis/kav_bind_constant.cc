// Constant binding over an index of the program's constant list by owning
// definition: each selection is handed only the entries it can take, so a
// definition instantiated many times is not scanned once per instance.
#include "analysis/kav_bind_constant.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/kav_bind_instance.h"
#include "analysis/kav_id_table.h"
#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_list_walk.h"
#include "model/kav_naming.h"
#include "model/kav_place_index.h"
#include "runtime/kav_run_caches.h"
#include "runtime/ostrel_except.h"

namespace {

constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;

bool is_true(ADT_BOOL value) {
  return value == 1;
}

KAV_CST_LIST cst_list_of(const std::vector<KAV_TYPE_CST>& entries) {
  KAV_CST_LIST result = KAV_ADT_NIL_CST_LIST();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    result = KAV_ADT_CST_LIST(*it, result);
  return result;
}

constexpr std::uint32_t kNumberMix = 0x9E3779B1U;  // spreads a number's bits over a hash
constexpr std::uint32_t kOwnerSeed = 2166136261U;  // the hash of an owner is its number's alone

std::uint32_t text_hash(std::string_view text) {
  return kav_name_hash(text);
}
std::uint32_t number_hash(ADT_NAT number, std::uint32_t seed) {
  return (seed ^ number) * kNumberMix;
}

/// The program's constants grouped by owning definition (`No`), each group in
/// list order, with what the selections of one definition look for. Entries
/// are kept once, in list order; the groups are chains of their places, and
/// flat indexes find a group, a path or a name, so building the index costs a
/// few allocations in all rather than a few per entry.
class constant_index {
 public:
  explicit constant_index(KAV_CST_LIST constants) {
    ostrel_frame frame("constant_index");
    for (KAV_CST_LIST rest = constants; KAV_LIST_IS_CONS(rest); rest = rest->CST_LIST.tail) {
      KAV_TYPE_CST entry = rest->CST_LIST.head;
      const auto place = static_cast<std::uint32_t>(entries_.size());
      entries_.push_back(entry);
      next_.push_back(kEnd);
      next_in_path_.push_back(kEnd);
      owner& group = owner_of(entry->No);
      if (is_true(entry->Gene)) {
        append(group.gene, place, next_);
      } else {
        append(is_true(entry->Initial) ? group.initial : group.not_initial, place, next_);
        append(path_of(entry->No, entry->Extra_Name, entry->Caller_No), place, next_in_path_);
      }
      const std::string_view name = entry->Constante->Variable;
      const std::uint32_t name_hash = text_hash(name);
      first_name(owner_names_, owner_name_index_, number_hash(entry->No, name_hash), entry->No,
                 name, place);
      first_name(names_, name_index_, name_hash, KAV_COMPILE_KAV_GET_DEFAULT_NO(), name, place);
    }
  }

  /// The entries of `definition_no` that FIND_DEF_CST_LIST can take for
  /// `prefix` and `caller_no`, in list order; it selects among them exactly
  /// what it would select among the whole list.
  KAV_CST_LIST candidates(ADT_NAT definition_no, ADT_STRING prefix, ADT_NAT caller_no) const {
    ostrel_frame frame("constant_index::candidates");
    const owner* group = find_owner(definition_no);
    if (group == nullptr) return KAV_ADT_NIL_CST_LIST();
    // The room of `places_` is kept from one selection to the next.
    std::vector<std::uint32_t>& places = places_;
    places.clear();
    add_chain(group->gene, next_, places);
    if (is_true(ADT_EMPTY_STRING(prefix))) {
      add_chain(group->initial, next_, places);
    } else {
      if (caller_no == KAV_COMPILE_KAV_GET_DEFAULT_NO())
        add_chain(group->not_initial, next_, places);
      if (const chain* path = find_path(definition_no, prefix, caller_no); path != nullptr)
        add_chain(*path, next_in_path_, places);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    KAV_CST_LIST result = KAV_ADT_NIL_CST_LIST();
    for (auto place = places.rbegin(); place != places.rend(); ++place)
      result = KAV_ADT_CST_LIST(entries_[*place], result);
    return result;
  }

  /// Statements still to walk in a body, kept here so that their room serves
  /// every body.
  std::vector<KAV_STATEMENT>& pending_statements() const { return pending_; }

  /// The instance table of one definition, holding `instances`: scopes never
  /// nest, so one table serves them in turn and keeps its room.
  KAV_INST_TABLE& instance_table(KAV_INST_LIST instances) const {
    table_.reset(instances);
    return table_;
  }

  /// The tables with which a definition's own constants are put in order.
  struct own_room {
    std::vector<KAV_TYPE_CST> entries;
    std::vector<std::size_t> parameter_places;
    std::unordered_map<std::string_view, KAV_TYPE_CST> parameter_entries;
    std::vector<KAV_TYPE_CST> declared;
  };
  own_room& own_constants_room() const { return own_room_; }

  /// For the constant arguments of a declaration in the system `no`: the first
  /// entry of each name the arguments read, the entries that the system-argument
  /// selection finds among the whole list (any owner when `no` is 0).
  KAV_CST_LIST system_argument_candidates(ADT_NAT no, KAV_ARGUMENT_LIST arguments) const {
    ostrel_frame frame("constant_index::system_argument_candidates");
    const bool any_owner = no == KAV_COMPILE_KAV_GET_DEFAULT_NO();
    std::vector<KAV_TYPE_CST> entries;
    std::unordered_set<KAV_TYPE_CST> seen;
    for (KAV_ARGUMENT_LIST rest = arguments; KAV_LIST_IS_CONS(rest);
         rest = rest->ARGUMENT_LIST.tail) {
      KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
      ADT_BOOL plain = kFalse;
      KAV_COMPILE_KAV_GET_ARGUMENT_NAME(rest->ARGUMENT_LIST.head, names, plain);
      for (; KAV_LIST_IS_CONS(names); names = names->STRING_LIST.tail) {
        const std::string_view reserved =
            KAV_COMPILE_KAV_MAKE_RESERVED_NAME(names->STRING_LIST.head);
        const std::uint32_t name_hash = text_hash(reserved);
        const std::size_t place = any_owner
                                      ? find_name(names_, name_index_, name_hash, no, reserved)
                                      : find_name(owner_names_, owner_name_index_,
                                                  number_hash(no, name_hash), no, reserved);
        if (place == kav_place_index::kNone) continue;
        KAV_TYPE_CST entry = entries_[place];
        if (seen.insert(entry).second) entries.push_back(entry);
      }
    }
    return cst_list_of(entries);
  }

 private:
  static constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);
  // Places linked through a `next` array, in list order.
  struct chain {
    std::uint32_t first = kEnd;
    std::uint32_t last = kEnd;
  };
  struct owner {
    ADT_NAT no;
    chain gene;         // copied into this owner with a prefix
    chain initial;      // own declarations, not copied
    chain not_initial;  // the others, not copied
  };
  // The entries not copied that have one (Extra_Name, Caller_No).
  struct path {
    ADT_NAT no;
    std::string_view extra_name;
    ADT_NAT caller_no;
    chain places;
  };
  // The first place of a name (in one owner, or in the whole list).
  struct first_of_name {
    ADT_NAT no;
    std::string_view name;
    std::uint32_t place;
  };

  static void append(chain& c, std::uint32_t place, std::vector<std::uint32_t>& next) {
    if (c.first == kEnd) {
      c.first = place;
    } else {
      next[c.last] = place;
    }
    c.last = place;
  }
  static void add_chain(const chain& c, const std::vector<std::uint32_t>& next,
                        std::vector<std::uint32_t>& places) {
    for (std::uint32_t place = c.first; place != kEnd; place = next[place]) places.push_back(place);
  }

  owner& owner_of(ADT_NAT no) {
    const std::size_t held =
        owner_index_.find_or_put(number_hash(no, kOwnerSeed), owners_.size(),
                                 [&](std::size_t at) { return owners_[at].no == no; });
    if (held != kav_place_index::kNone) return owners_[held];
    owners_.push_back(owner{no, {}, {}, {}});
    return owners_.back();
  }
  const owner* find_owner(ADT_NAT no) const {
    const std::size_t held = owner_index_.find(
        number_hash(no, kOwnerSeed), [&](std::size_t at) { return owners_[at].no == no; });
    return held == kav_place_index::kNone ? nullptr : &owners_[held];
  }

  static std::uint32_t path_hash(ADT_NAT no, std::string_view extra_name, ADT_NAT caller_no) {
    return number_hash(caller_no, number_hash(no, text_hash(extra_name)));
  }
  chain& path_of(ADT_NAT no, std::string_view extra_name, ADT_NAT caller_no) {
    const std::size_t held = path_index_.find_or_put(
        path_hash(no, extra_name, caller_no), paths_.size(), [&](std::size_t at) {
          return paths_[at].no == no && paths_[at].caller_no == caller_no &&
                 paths_[at].extra_name == extra_name;
        });
    if (held != kav_place_index::kNone) return paths_[held].places;
    paths_.push_back(path{no, extra_name, caller_no, {}});
    return paths_.back().places;
  }
  const chain* find_path(ADT_NAT no, std::string_view extra_name, ADT_NAT caller_no) const {
    const std::size_t held =
        path_index_.find(path_hash(no, extra_name, caller_no), [&](std::size_t at) {
          return paths_[at].no == no && paths_[at].caller_no == caller_no &&
                 paths_[at].extra_name == extra_name;
        });
    return held == kav_place_index::kNone ? nullptr : &paths_[held].places;
  }

  // Records `place` for the name unless an earlier place holds it.
  static void first_name(std::vector<first_of_name>& names, kav_place_index& index,
                         std::uint32_t hash, ADT_NAT no, std::string_view name,
                         std::uint32_t place) {
    const std::size_t held = index.find_or_put(hash, names.size(), [&](std::size_t at) {
      return names[at].no == no && names[at].name == name;
    });
    if (held == kav_place_index::kNone) names.push_back(first_of_name{no, name, place});
  }
  // The first place of the name, or kNone.
  static std::size_t find_name(const std::vector<first_of_name>& names,
                               const kav_place_index& index, std::uint32_t hash, ADT_NAT no,
                               std::string_view name) {
    const std::size_t held = index.find(
        hash, [&](std::size_t at) { return names[at].no == no && names[at].name == name; });
    return held == kav_place_index::kNone ? kav_place_index::kNone : names[held].place;
  }

  std::vector<KAV_TYPE_CST> entries_;        // the program's list, in order
  std::vector<std::uint32_t> next_;          // per place: next of its owner's group
  std::vector<std::uint32_t> next_in_path_;  // per place: next of its path
  std::vector<owner> owners_;
  kav_place_index owner_index_;
  std::vector<path> paths_;
  kav_place_index path_index_;
  std::vector<first_of_name> owner_names_;  // by owner and name
  kav_place_index owner_name_index_;
  std::vector<first_of_name> names_;  // by name, any owner (`no` 0)
  kav_place_index name_index_;
  mutable std::vector<std::uint32_t> places_;
  mutable std::vector<KAV_STATEMENT> pending_;
  mutable KAV_INST_TABLE table_;
  mutable own_room own_room_;
};

/// Step 1 of a scope: each declared instance's record gets its constants.
void KAV_COMPILE_KAV_BIND_CONSTANT_INSTANCE_IDENTIFIER_LIST(
    KAV_INSTANCE_IDENTIFIER_LIST names, ADT_NAT enclosing_no, KAV_CONST_ARGUMENTS const_arguments,
    const constant_index& constants, ADT_BOOL in_system, KAV_INST_TABLE& table) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(names); names = names->INSTANCE_IDENTIFIER_LIST.tail) {
    KAV_INSTANCE_IDENTIFIER instance = names->INSTANCE_IDENTIFIER_LIST.head;
    ADT_STRING lexeme = instance->name->lexeme;
    KAV_CST_LIST found = KAV_ADT_NIL_CST_LIST();
    if (is_true(in_system) && const_arguments->tag == KAV_CONST_ARGUMENTS_TAG) {
      KAV_COMPILE_KAV_FIND_DEF_CST_LIST_SYS(
          enclosing_no, const_arguments,
          constants.system_argument_candidates(enclosing_no,
                                               const_arguments->CONST_ARGUMENTS.arguments),
          found);
    }
    KAV_COMPILE_KAV_FIND_DEF_CST_LIST(instance->Def_No, lexeme, enclosing_no,
                                      constants.candidates(instance->Def_No, lexeme, enclosing_no),
                                      found);
    const std::size_t place = table.find(lexeme, instance->No);
    if (place == KAV_INST_TABLE::kNotFound) continue;
    // The record found is the first with this name and number: its copy takes
    // its place, as UPDATE_INSTANCES_LIST_CST_LIST would put it.
    table.replace(place, KAV_COMPILE_KAV_INSTANCE_WITH_CST_LIST(table.at(place), found));
  }
}

void KAV_COMPILE_KAV_BIND_CONSTANT_INSTANCE_LIST(KAV_INSTANCE_LIST instances, ADT_NAT enclosing_no,
                                                 const constant_index& constants,
                                                 ADT_BOOL in_system, KAV_INST_TABLE& table) {
  ostrel_frame frame(__func__);
  if (instances->tag != KAV_INSTANCE_LIST_TAG) return;
  for (KAV_INSTANCE_DECLARATION_LIST rest = instances->INSTANCE_LIST.declarations;
       KAV_LIST_IS_CONS(rest); rest = rest->INSTANCE_DECLARATION_LIST.tail) {
    KAV_INSTANCE_DECLARATION declaration = rest->INSTANCE_DECLARATION_LIST.head;
    KAV_COMPILE_KAV_BIND_CONSTANT_INSTANCE_IDENTIFIER_LIST(
        declaration->instance_names, enclosing_no, declaration->const_arguments, constants,
        in_system, table);
  }
}

/// Every call statement of the body gets the constants of its instance's record.
void KAV_COMPILE_KAV_BIND_CONSTANT_BODY(KAV_BODY body, const KAV_INST_TABLE& table,
                                        const constant_index& constants) {
  ostrel_frame frame(__func__);
  std::vector<KAV_STATEMENT>& pending = constants.pending_statements();
  pending.assign(1, body);
  auto push_else = [&](KAV_ELSE_STATEMENT branch) {
    if (branch->tag == KAV_ELSE_STATEMENT_TAG) pending.push_back(branch->ELSE_STATEMENT.statement);
  };
  while (!pending.empty()) {
    KAV_STATEMENT statement = pending.back();
    pending.pop_back();
    KAV_BASIC_STATEMENT basic = nullptr;
    switch (statement->tag) {
      case KAV_BASIC_STATEMENT_TAG:
        basic = statement->BASIC_STATEMENT.basic;
        break;
      case KAV_SEQUENCE_STATEMENT_TAG:
        pending.push_back(statement->SEQUENCE_STATEMENT.statement);
        basic = statement->SEQUENCE_STATEMENT.basic;
        break;
      case KAV_SIGNAL_STATEMENT_TAG:
        pending.push_back(statement->SIGNAL_STATEMENT.statement);
        continue;
      default:
        unexpected_code_reached();
    }
    switch (basic->tag) {
      case KAV_BASIC_IF_STATEMENT_TAG: {
        push_else(basic->BASIC_IF_STATEMENT.else_branch);
        for (KAV_ELSIF_STATEMENT_LIST rest = basic->BASIC_IF_STATEMENT.elsif_branches;
             KAV_LIST_IS_CONS(rest); rest = rest->ELSIF_STATEMENT_LIST.rest)
          pending.push_back(rest->ELSIF_STATEMENT_LIST.statement);
        pending.push_back(basic->BASIC_IF_STATEMENT.statement);
        break;
      }
      case KAV_BASIC_WHILE_STATEMENT_TAG:
        pending.push_back(basic->BASIC_WHILE_STATEMENT.statement);
        break;
      case KAV_BASIC_FOR_STATEMENT_TAG:
        pending.push_back(basic->BASIC_FOR_STATEMENT.body_statement);
        pending.push_back(basic->BASIC_FOR_STATEMENT.step_statement);
        pending.push_back(basic->BASIC_FOR_STATEMENT.init_statement);
        break;
      case KAV_BASIC_CASE_STATEMENT_TAG:
        for (KAV_CASE_ITEM_LIST rest = basic->BASIC_CASE_STATEMENT.items; KAV_LIST_IS_CONS(rest);
             rest = rest->CASE_ITEM_LIST.tail)
          pending.push_back(rest->CASE_ITEM_LIST.head->statement);
        break;
      case KAV_BASIC_SELECT_STATEMENT_TAG:
        for (KAV_SELECT_ITEM_LIST rest = basic->BASIC_SELECT_STATEMENT.select_items;
             KAV_LIST_IS_CONS(rest); rest = rest->SELECT_ITEM_LIST.tail)
          pending.push_back(rest->SELECT_ITEM_LIST.head);
        break;
      case KAV_BASIC_CALL_STATEMENT_TAG: {
        KAV_INSTANCE_IDENTIFIER instance = basic->BASIC_CALL_STATEMENT.instance;
        const std::size_t place = table.find(instance->name->lexeme, instance->No);
        KAV_INST_LIST record = place == KAV_INST_TABLE::kNotFound
                                   ? KAV_ADT_NIL_INST_LIST()
                                   : KAV_ADT_INST_LIST(table.at(place), KAV_ADT_NIL_INST_LIST());
        KAV_BASIC_CALL_STATEMENT_ASSIGN_5(
            basic, KAV_COMPILE_KAV_FIND_CST_LIST(instance->name->lexeme, instance->No, record));
        break;
      }
      case KAV_BASIC_NIL_STATEMENT_TAG:
      case KAV_BASIC_ASSIGN_STATEMENT_TAG:
      case KAV_BASIC_FIELD_STATEMENT_TAG:
      case KAV_BASIC_ARRAY_STATEMENT_TAG:
      case KAV_BASIC_ANY_STATEMENT_TAG:
      case KAV_ACT_SIGNAL_STATEMENT_TAG:
        break;
      default:
        unexpected_code_reached();
    }
  }
}

/// The instance table of a block, environment or medium with the constants of
/// its declared instances, and its calls with theirs.
KAV_INST_LIST KAV_COMPILE_KAV_BIND_CONSTANT_BLOCK_MEDIUM_ENV_CONTENTS(
    KAV_BLOCK_MEDIUM_ENV_CONTENTS contents, ADT_NAT definition_no, KAV_INST_LIST instances,
    const constant_index& constants) {
  ostrel_frame frame(__func__);
  KAV_INST_TABLE& table = constants.instance_table(instances);
  KAV_COMPILE_KAV_BIND_CONSTANT_INSTANCE_LIST(contents->instances, definition_no, constants, kFalse,
                                              table);
  // Expansion gives every call statement of the body a declaration in the
  // contents' instance list, so a body without that list holds no call and
  // its statements need not be read.
  if (contents->instances->tag == KAV_INSTANCE_LIST_TAG)
    KAV_COMPILE_KAV_BIND_CONSTANT_BODY(contents->body, table, constants);
  return table.list();
}

/// What every reserved name begins with (the reserved prefix and "_"), made once.
std::string_view reserved_opening() {
  return KAV_RUN_CACHED([] { return KAV_COMPILE_KAV_MAKE_RESERVED_NAME(""); });
}

/// The definition's own constants. The program's list holds the entries of a
/// definition's constant parameters from the last declared to the first, while
/// every instance passes its constant arguments in declaration order; so those
/// entries take their places in the definition's list in declaration order, and
/// the function or process declares its constants in the order its calls pass
/// them. The other entries (copied from instances inside it) keep their places.
KAV_CST_LIST own_constants(ADT_NAT definition_no, KAV_CONST_PARAMETERS parameters,
                           const constant_index& constants) {
  ostrel_frame frame(__func__);
  KAV_CST_LIST own = KAV_ADT_NIL_CST_LIST();
  KAV_COMPILE_KAV_FIND_DEF_CST_LIST(
      definition_no, KAV_COMPILE_KAV_GET_DEFAULT_NAME(), KAV_COMPILE_KAV_GET_DEFAULT_NO(),
      constants.candidates(definition_no, KAV_COMPILE_KAV_GET_DEFAULT_NAME(),
                           KAV_COMPILE_KAV_GET_DEFAULT_NO()),
      own);
  // A parameter x matches the entry named by its reserved name: the entry's
  // name less the reserved opening is looked up by x's lexeme, so no reserved
  // name is made. The room of these tables serves every definition.
  constant_index::own_room& room = constants.own_constants_room();
  room.entries.clear();
  room.parameter_places.clear();
  room.parameter_entries.clear();
  room.declared.clear();
  const std::string_view opening = reserved_opening();
  for (KAV_CST_LIST rest = own; KAV_LIST_IS_CONS(rest); rest = rest->CST_LIST.tail) {
    KAV_TYPE_CST entry = rest->CST_LIST.head;
    if (!is_true(entry->Gene) && is_true(entry->Initial)) {
      room.parameter_places.push_back(room.entries.size());
      const std::string_view name = entry->Constante->Variable;
      if (name.substr(0, opening.size()) == opening)
        room.parameter_entries.try_emplace(name.substr(opening.size()), entry);
    }
    room.entries.push_back(entry);
  }
  if (room.parameter_places.empty()) return own;
  if (parameters != nullptr && parameters->tag == KAV_CONST_PARAMETERS_TAG) {
    for (KAV_VARIABLE_DECLARATION_LIST list = parameters->CONST_PARAMETERS.declarations;
         KAV_LIST_IS_CONS(list); list = list->CONS_VARIABLE_DECLARATION_LIST.tail) {
      for (KAV_VARIABLE_LIST variables = list->CONS_VARIABLE_DECLARATION_LIST.head->variables;
           KAV_LIST_IS_CONS(variables); variables = variables->VARIABLE_LIST.tail) {
        auto it = room.parameter_entries.find(variables->VARIABLE_LIST.head->identifier->lexeme);
        if (it == room.parameter_entries.end()) continue;
        room.declared.push_back(it->second);
        room.parameter_entries.erase(it);
      }
    }
  }
  // Names that do not match one entry each (a duplicated parameter, already
  // reported) leave the list as it is.
  if (room.declared.size() != room.parameter_places.size()) return own;
  for (std::size_t k = 0; k < room.declared.size(); ++k)
    room.entries[room.parameter_places[k]] = room.declared[k];
  return cst_list_of(room.entries);
}

void KAV_COMPILE_KAV_BIND_CONSTANT_SYSTEM(KAV_SYSTEM system, const constant_index& constants) {
  ostrel_frame frame(__func__);
  KAV_INST_TABLE& table = constants.instance_table(system->instances);
  KAV_COMPILE_KAV_BIND_CONSTANT_INSTANCE_LIST(system->contents->instances, system->No, constants,
                                              kTrue, table);
  KAV_SYSTEM_ASSIGN_6(system, table.list());
}

void KAV_COMPILE_KAV_BIND_CONSTANT_BLOCK(KAV_BLOCK block, const constant_index& constants) {
  ostrel_frame frame(__func__);
  KAV_INST_LIST instances = block->instances;
  if (block->body->tag == KAV_BLOCK_BODY_TAG) {
    instances = KAV_COMPILE_KAV_BIND_CONSTANT_BLOCK_MEDIUM_ENV_CONTENTS(
        block->body->BLOCK_BODY.contents, block->No, instances, constants);
  } else if (block->body->tag != KAV_BLOCK_BODY_EXTERNAL_TAG) {
    unexpected_code_reached();
  }
  KAV_CST_LIST own = own_constants(block->No, block->const_parameters, constants);
  KAV_BLOCK_ASSIGN_7(block, instances);
  KAV_BLOCK_ASSIGN_9(block, own);
}

void KAV_COMPILE_KAV_BIND_CONSTANT_ENVIRONMENT(KAV_ENVIRONMENT environment,
                                               const constant_index& constants) {
  ostrel_frame frame(__func__);
  KAV_INST_LIST instances = KAV_COMPILE_KAV_BIND_CONSTANT_BLOCK_MEDIUM_ENV_CONTENTS(
      environment->contents, environment->No, environment->instances, constants);
  KAV_CST_LIST own = own_constants(environment->No, environment->const_parameters, constants);
  KAV_ENVIRONMENT_ASSIGN_6(environment, instances);
  KAV_ENVIRONMENT_ASSIGN_8(environment, own);
}

void KAV_COMPILE_KAV_BIND_CONSTANT_MEDIUM(KAV_MEDIUM medium, const constant_index& constants) {
  ostrel_frame frame(__func__);
  KAV_INST_LIST instances = KAV_COMPILE_KAV_BIND_CONSTANT_BLOCK_MEDIUM_ENV_CONTENTS(
      medium->contents->contents, medium->No, medium->instances, constants);
  KAV_CST_LIST own = own_constants(medium->No, medium->const_parameters, constants);
  KAV_MEDIUM_ASSIGN_6(medium, instances);
  KAV_MEDIUM_ASSIGN_8(medium, own);
}

void KAV_COMPILE_KAV_BIND_CONSTANT_DEFINITION_LIST(KAV_DEFINITION_LIST definitions,
                                                   const constant_index& constants) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(definitions); definitions = definitions->DEFINITION_LIST.tail) {
    KAV_DEFINITION definition = definitions->DEFINITION_LIST.head;
    switch (definition->tag) {
      case KAV_SYSTEM_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_CONSTANT_SYSTEM(definition->SYSTEM_DEFINITION.system, constants);
        break;
      case KAV_BLOCK_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_CONSTANT_BLOCK(definition->BLOCK_DEFINITION.block, constants);
        break;
      case KAV_ENVIRONMENT_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_CONSTANT_ENVIRONMENT(definition->ENVIRONMENT_DEFINITION.environment,
                                                  constants);
        break;
      case KAV_MEDIUM_DEFINITION_TAG:
        KAV_COMPILE_KAV_BIND_CONSTANT_MEDIUM(definition->MEDIUM_DEFINITION.medium, constants);
        break;
      case KAV_CONSTANT_DEFINITION_TAG:
      case KAV_DEF_TYPE_DEFINITION_TAG:
        break;
      default:
        unexpected_code_reached();
    }
  }
}

/// The imported programs, each with its own imports first, then the program's
/// definitions; an explicit stack keeps deep import chains off the call stack.
void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM_REC(KAV_PROGRAM program,
                                               const constant_index& constants) {
  ostrel_frame frame(__func__);
  struct visit {
    KAV_PROGRAM program;
    KAV_PROGRAM_LIST next_import;
  };
  std::vector<visit> stack{{program, program->imported_programs}};
  while (!stack.empty()) {
    visit& top = stack.back();
    if (KAV_LIST_IS_CONS(top.next_import)) {
      KAV_PROGRAM imported = top.next_import->PROGRAM_LIST.head;
      top.next_import = top.next_import->PROGRAM_LIST.tail;
      stack.push_back({imported, imported->imported_programs});
      continue;
    }
    KAV_COMPILE_KAV_BIND_CONSTANT_DEFINITION_LIST(top.program->definitions, constants);
    stack.pop_back();
  }
}

}  // namespace

void KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM(KAV_PROGRAM program) {
  ostrel_frame frame(__func__);
  const constant_index constants(program->constants);
  KAV_COMPILE_KAV_BIND_CONSTANT_PROGRAM_REC(program, constants);
}
