// Expansion of the model: parameter lists regrouped by mode, short media given
// a full body, instance references named and instance lists completed. Every
// walk over lists, statements and imported programs is iterative.
#include "analysis/kav_expand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/kav_id_table.h"
#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_errors.h"
#include "model/kav_naming.h"
#include "model/kav_place_index.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

// Values for the flag fields of the tree nodes. In this code they mark an instance name as used
// and an instance declaration as computed, and they pick the wording asked of the type message for
// environments.
constexpr ADT_BOOL kTrue = 1;
constexpr ADT_BOOL kFalse = 0;

// Internal errors: items the grammar never builds in a list.
constexpr ADT_NAT kInoutAlreadyGrouped = 21;
constexpr ADT_NAT kInoutReceive = 22;
constexpr ADT_NAT kInoutSend = 23;
constexpr ADT_NAT kInoutActive = 24;
constexpr ADT_NAT kComAlreadyGrouped = 25;
constexpr ADT_NAT kComIn = 34;
constexpr ADT_NAT kComOut = 36;
constexpr ADT_NAT kComActive = 37;
constexpr ADT_NAT kEnvInoutAlreadyGrouped = 38;
constexpr ADT_NAT kEnvActiveAlreadyGrouped = 39;
constexpr ADT_NAT kEnvReceive = 40;
constexpr ADT_NAT kEnvSend = 41;
constexpr ADT_NAT kMediumAlreadyGrouped = 47;
constexpr ADT_NAT kMediumIn = 48;
constexpr ADT_NAT kMediumOut = 49;
constexpr ADT_NAT kMediumActive = 50;
constexpr ADT_NAT kMediumStillFlat = 51;
constexpr ADT_NAT kInitialValueDropped = 52;

constexpr const char* kMissingModeText = "missing mode for parameter ";

template <class Node>
unsigned tag_of(Node node) {
  // A null node goes to unexpected_code_reached() before its tag is read. Loops with this call in
  // their condition therefore end at a proper end node, and do not take a broken link for the end
  // of the list.
  if (node == nullptr) unexpected_code_reached();
  return node->tag;
}

KAV_STATEMENT null_statement() {
  // Serves as the empty end of generated statement chains and as the whole body when there is
  // nothing to do, so that callers have a node to link to and not a null pointer.
  ostrel_frame frame(__func__);
  return KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), kFalse);
}

// An identifier made here: the lexeme given, no file, the line of `origin`.
KAV_IDENTIFIER made_identifier(ADT_STRING lexeme, KAV_IDENTIFIER origin) {
  ostrel_frame frame(__func__);
  return KAV_ADT_IDENTIFIER(lexeme, KAV_COMPILE_KAV_GET_DEFAULT_NAME(), origin->line);
}

// Room for a nat in decimal.
constexpr std::size_t kDecimalRoom = 16;

// `n` in decimal, written into `room`.
std::string_view decimal(ADT_NAT n, char (&room)[kDecimalRoom]) {
  ostrel_frame frame(__func__);
  // std::to_chars writes no terminating zero, so the length has to come from the returned end
  // pointer. The view points into the caller's `room` and is valid only as long as that array is.
  const std::to_chars_result end = std::to_chars(room, room + kDecimalRoom, n);
  return std::string_view(room, static_cast<std::size_t>(end.ptr - room));
}

// A name operand before binding: type bool, number 0.
KAV_EXPRESSION name_expression(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  return KAV_ADT_NIL_BINARY_EXPRESSION(KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION(
      identifier, KAV_ADT_BASIC_TYPE_BOOL(), KAV_COMPILE_KAV_GET_DEFAULT_NO())));
}

// A parameter declaration written before any mode keyword of its list; the
// grouping drops it.
void KAV_COMPILE_KAV_PRINT_ERROR_MISSING_MODE(KAV_IDENTIFIER parameter) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_PRINT_ERROR_HEADER(parameter->line, parameter->file);
  KAV_WRITE_STRING(kMissingModeText);
  KAV_WRITE_STRING(parameter->lexeme);
  KAV_COMPILE_KAV_PRINT_ERROR_END();
}

void report_missing_modes(KAV_VARIABLE_LIST variables) {
  ostrel_frame frame(__func__);
  // Gives one message for each variable, in list order, each at the variable's own file and line.
  // An empty list prints nothing, so the regrouping functions call this without testing first.
  for (KAV_VARIABLE_LIST it = variables; tag_of(it) == KAV_VARIABLE_LIST_TAG;
       it = it->VARIABLE_LIST.tail) {
    KAV_COMPILE_KAV_PRINT_ERROR_MISSING_MODE(it->VARIABLE_LIST.head->identifier);
  }
}

// ---------------------------------------------------------------------------
// Instance names of one scope: the declaration list of the scope (declared
// instances, then the computed declarations put at its head) and the counter
// of fresh names, with indexes by lexeme in place of the list searches.

// The tables of one scope's instance names (see instance_scope). Scopes never
// nest, so the scopes of one expansion pass use one room in turn: emptied for
// each scope, its room kept, dropped with the pass.
struct scope_room {
  // Ends a chain in `links` and also stands for an empty chain. Chains use places in the vector
  // and not pointers, because `links` may move its elements when it grows.
  static constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);
  struct declared_name {
    std::string_view lexeme;
    KAV_INSTANCE_DECLARATION declaration;
    KAV_INSTANCE_IDENTIFIER name;
  };
  // The names of computed declarations of one lexeme that a search has not
  // marked yet: a chain through `links`, in the order they were added.
  struct unmarked {
    std::string_view lexeme;
    std::uint32_t first;
    std::uint32_t last;
  };
  struct link {
    KAV_INSTANCE_IDENTIFIER name;
    std::uint32_t next;
  };

  // A vector and the index over it have to be emptied together, since the index holds places in
  // that vector. `seen`, `seen_index` and `pending` are left out because their users reset them:
  // instance_list() for each declaration, and the body walk when it starts.
  void clear() {
    first_declared.clear();
    declared_index.clear();
    unmarked_names.clear();
    unmarked_index.clear();
    links.clear();
    computed.clear();
  }

  // The lexemes are views of the identifiers' text and not copies, so an entry is good only while
  // its identifier exists. The tables are emptied before the next scope uses them.
  std::vector<declared_name> first_declared;  // the first declaration naming each lexeme
  kav_place_index declared_index;
  std::vector<unmarked> unmarked_names;
  kav_place_index unmarked_index;
  std::vector<link> links;
  // Creation order matters: instance_list() puts these at the head of the result one after the
  // other, which is what makes the newest one come first.
  std::vector<KAV_INSTANCE_DECLARATION> computed;  // in creation order
  std::vector<std::string_view> seen;              // names met in one declaration
  kav_place_index seen_index;
  std::vector<KAV_STATEMENT> pending;  // statements of a body still to visit
  // Set while a scope holds the room. A second scope opened in that time sees it and makes a room
  // of its own, so the tables of the two cannot mix.
  bool in_use = false;
};

// The room of the expansion pass running now; null outside one.
scope_room* pass_room = nullptr;

// Gives the pass a room for its scopes while it runs.
class pass_room_lease {
 public:
  // Only the outermost pass installs its room. A pass started while another runs finds `pass_room`
  // set and leaves it, so its scopes take turns in the outer room.
  pass_room_lease() : previous_(pass_room) {
    if (pass_room == nullptr) pass_room = &room_;
  }
  ~pass_room_lease() {
    // The comparison keeps a nested pass from taking away a room it did not install. For the pass
    // that did install it, the old value is put back before `room_` is destroyed, so the pointer
    // does not outlive the room.
    if (pass_room == &room_) pass_room = previous_;
  }
  pass_room_lease(const pass_room_lease&) = delete;
  pass_room_lease& operator=(const pass_room_lease&) = delete;

 private:
  scope_room room_;
  scope_room* previous_;
};

// The room of one scope: the pass's when it is free, else one of its own
// (a definition expanded outside a pass).
class scope_room_use {
 public:
  scope_room_use() {
    // Both conditions are needed: outside a pass there is no room to share, and a room in use
    // holds the live tables of another scope.
    if (pass_room != nullptr && !pass_room->in_use) {
      room_ = pass_room;
    } else {
      own_ = std::make_unique<scope_room>();
      room_ = own_.get();
    }
    // Emptying happens on taking the room and not on giving it back, so what an earlier scope left
    // in the name tables cannot reach this one. Clearing a vector keeps its capacity, which is
    // what the scopes of one pass gain from sharing.
    room_->clear();
    room_->in_use = true;
  }
  ~scope_room_use() { room_->in_use = false; }
  scope_room_use(const scope_room_use&) = delete;
  scope_room_use& operator=(const scope_room_use&) = delete;
  scope_room& room() { return *room_; }

 private:
  std::unique_ptr<scope_room> own_;
  scope_room* room_ = nullptr;
};

// Call order: the constructor indexes the declared names, name_reference() is called for the
// references in source order, and instance_list() comes last. instance_list() marks declared names
// as used, so a reference named after it would take a fresh name even if it were the first use.
class instance_scope {
 public:
  explicit instance_scope(KAV_INSTANCE_LIST declared);
  /// The name a reference takes; a computed declaration is added for it.
  KAV_IDENTIFIER name_reference(KAV_IDENTIFIER reference, KAV_CONST_ARGUMENTS arguments);
  /// The completed list: computed declarations newest first, then the
  /// declared ones; absent when empty.
  KAV_INSTANCE_LIST instance_list();
  /// Room for the statements a body walk has still to visit.
  std::vector<KAV_STATEMENT>& pending() { return room_.pending; }

 private:
  static constexpr std::uint32_t kEnd = scope_room::kEnd;
  using declared_name = scope_room::declared_name;
  using unmarked = scope_room::unmarked;
  using link = scope_room::link;

  // The first declaration (in order) naming the lexeme, with that name; null
  // when none does.
  const declared_name* find_declared(std::string_view lexeme, std::uint32_t hash) const {
    // The index narrows the search by hash and the lambda decides by lexeme, so two lexemes with
    // the same hash stay apart.
    const std::size_t at = room_.declared_index.find(
        hash, [&](std::size_t place) { return room_.first_declared[place].lexeme == lexeme; });
    return at == kav_place_index::kNone ? nullptr : &room_.first_declared[at];
  }
  unmarked& unmarked_of(std::string_view lexeme, std::uint32_t hash) {
    std::vector<unmarked>& names = room_.unmarked_names;
    // When the lexeme is new, find_or_put records the place `names.size()` and returns kNone. The
    // push_back must follow before any other change to `names`, or the recorded place would belong
    // to another entry. The returned reference holds only until `names` grows again.
    const std::size_t at = room_.unmarked_index.find_or_put(
        hash, names.size(), [&](std::size_t place) { return names[place].lexeme == lexeme; });
    if (at != kav_place_index::kNone) return names[at];
    names.push_back(unmarked{lexeme, kEnd, kEnd});
    return names.back();
  }
  void add_unmarked(KAV_INSTANCE_IDENTIFIER name) {
    const std::string_view lexeme = name->name->lexeme;
    unmarked& chain = unmarked_of(lexeme, kav_name_hash(lexeme));
    std::vector<link>& links = room_.links;
    // The place is read before the push, so it is the index the new link will have. An empty chain
    // starts there; otherwise the old last link is made to point to it. Adding at the end keeps
    // the order in which the names came and needs no walk along the chain.
    const auto place = static_cast<std::uint32_t>(links.size());
    links.push_back(link{name, kEnd});
    if (chain.first == kEnd) {
      chain.first = place;
    } else {
      links[chain.last].next = place;
    }
    chain.last = place;
  }

  // Members are initialised in the order in which they are declared, so `use_` has to stay before
  // `room_`, which is bound to the room that `use_` picked. On destruction `use_` gives the room
  // free again.
  scope_room_use use_;
  scope_room& room_ = use_.room();
  // Stays null when the scope has no instance list. instance_list() uses this to tell that there
  // is nothing to put the computed declarations in front of.
  KAV_INSTANCE_DECLARATION_LIST declared_ = nullptr;
  // Starts at 0 for each scope and grows only when a fresh name is made, so references that keep
  // their declared name use up no number.
  ADT_NAT counter_ = 0;
};

instance_scope::instance_scope(KAV_INSTANCE_LIST declared) {
  ostrel_frame frame(__func__);
  // Without a declared list the tables stay empty, and every reference of the scope is taken as
  // naming a definition directly.
  if (tag_of(declared) != KAV_INSTANCE_LIST_TAG) return;
  declared_ = declared->INSTANCE_LIST.declarations;
  for (KAV_INSTANCE_DECLARATION_LIST it = declared_;
       tag_of(it) == KAV_INSTANCE_DECLARATION_LIST_TAG; it = it->INSTANCE_DECLARATION_LIST.tail) {
    KAV_INSTANCE_DECLARATION declaration = it->INSTANCE_DECLARATION_LIST.head;
    for (KAV_INSTANCE_IDENTIFIER_LIST names = declaration->instance_names;
         tag_of(names) == KAV_INSTANCE_IDENTIFIER_LIST_TAG;
         names = names->INSTANCE_IDENTIFIER_LIST.tail) {
      KAV_INSTANCE_IDENTIFIER name = names->INSTANCE_IDENTIFIER_LIST.head;
      // A declaration whose flag is set already counts as computed. Its names join the chains of
      // unmarked names and are kept out of the declared index, so they cannot satisfy a reference
      // as a declared instance would.
      if (declaration->flag == kTrue) {
        add_unmarked(name);
        continue;
      }
      const std::string_view lexeme = name->name->lexeme;
      const std::size_t at = room_.declared_index.find_or_put(
          kav_name_hash(lexeme), room_.first_declared.size(),
          [&](std::size_t place) { return room_.first_declared[place].lexeme == lexeme; });
      // Only the first declaration of a lexeme is entered. A later duplicate is not indexed, so
      // references resolve to the first one in list order.
      if (at == kav_place_index::kNone)
        room_.first_declared.push_back(declared_name{lexeme, declaration, name});
    }
  }
}

KAV_IDENTIFIER instance_scope::name_reference(KAV_IDENTIFIER reference,
                                              KAV_CONST_ARGUMENTS arguments) {
  ostrel_frame frame(__func__);
  const std::string_view lexeme = reference->lexeme;
  const std::uint32_t hash = kav_name_hash(lexeme);
  // The search passes every computed declaration first and marks its name.
  if (!room_.unmarked_names.empty()) {
    // All waiting names of this lexeme are marked and the chain is emptied, so each name is marked
    // once and later references to the same lexeme do not walk it again. The lookup may add an
    // empty chain for a lexeme not met before, which does no harm.
    unmarked& chain = unmarked_of(lexeme, hash);
    for (std::uint32_t at = chain.first; at != kEnd; at = room_.links[at].next)
      KAV_INSTANCE_IDENTIFIER_ASSIGN_5(room_.links[at].name, kTrue);
    chain.first = kEnd;
    chain.last = kEnd;
  }
  const declared_name* declared = find_declared(lexeme, hash);
  const bool found = declared != nullptr;
  bool used_before = false;
  if (found) {
    // The old mark has to be read before the next line sets it, since it decides between keeping
    // the declared name and making a fresh one. Constant arguments belong to the declaration, so
    // giving them on a reference to a declared instance is an error, reported on the first use and
    // on later ones.
    used_before = declared->name->used == kTrue;
    KAV_INSTANCE_IDENTIFIER_ASSIGN_5(declared->name, kTrue);
    if (tag_of(arguments) == KAV_CONST_ARGUMENTS_TAG) {
      KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CONST_ARG(reference);
    }
  }
  KAV_IDENTIFIER chosen = reference;
  KAV_IDENTIFIER definition = reference;
  if (!found || used_before) {
    // The lexeme, the line and the counter in decimal, made as one string.
    char line[kDecimalRoom];
    char counter[kDecimalRoom];
    const std::string_view line_text = decimal(reference->line, line);
    const std::string_view counter_text = decimal(counter_, counter);
    ADT_STRING fresh = kav_joined_text({reference->lexeme, line_text, counter_text});
    chosen = KAV_ADT_IDENTIFIER(fresh, reference->file, reference->line);
    ++counter_;
    if (found) {
      definition = declared->declaration->name;
      arguments = declared->declaration->const_arguments;
    }
  }
  KAV_INSTANCE_IDENTIFIER name = KAV_ADT_INSTANCE_IDENTIFIER(
      chosen, KAV_COMPILE_KAV_GET_DEFAULT_NO(), KAV_COMPILE_KAV_GET_DEFAULT_NO(),
      KAV_COMPILE_KAV_GET_DEFAULT_NO(), kFalse);
  // A computed declaration is recorded even when the reference keeps its declared name;
  // instance_list() leaves that one out later. The flag set here marks it as computed, and its
  // list holds just this one name, on which instance_list() relies when it reads the head.
  room_.computed.push_back(KAV_ADT_INSTANCE_DECLARATION(
      definition, arguments,
      KAV_ADT_INSTANCE_IDENTIFIER_LIST(name, KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST()),
      KAV_COMPILE_KAV_GET_DEFAULT_NO(), kTrue));
  add_unmarked(name);
  return chosen;
}

KAV_INSTANCE_LIST instance_scope::instance_list() {
  ostrel_frame frame(__func__);
  KAV_INSTANCE_DECLARATION_LIST list = KAV_ADT_NIL_INSTANCE_DECLARATION_LIST();
  if (declared_ != nullptr) {
    // The result begins as the declared list itself, not a copy. The computed declarations are put
    // in front of it, so the declared part keeps its order and its nodes.
    list = declared_;
    // Every declared name removes the computed declarations of that name and
    // marks, in each declaration, its first name of that lexeme.
    std::vector<std::string_view>& seen = room_.seen;
    kav_place_index& seen_index = room_.seen_index;
    for (KAV_INSTANCE_DECLARATION_LIST it = declared_;
         tag_of(it) == KAV_INSTANCE_DECLARATION_LIST_TAG; it = it->INSTANCE_DECLARATION_LIST.tail) {
      // Reset for each declaration, because only a repetition inside the same declaration is
      // skipped. The same lexeme in another declaration is marked there as well.
      seen.clear();
      seen_index.clear();
      for (KAV_INSTANCE_IDENTIFIER_LIST names = it->INSTANCE_DECLARATION_LIST.head->instance_names;
           tag_of(names) == KAV_INSTANCE_IDENTIFIER_LIST_TAG;
           names = names->INSTANCE_IDENTIFIER_LIST.tail) {
        KAV_INSTANCE_IDENTIFIER name = names->INSTANCE_IDENTIFIER_LIST.head;
        const std::string_view lexeme = name->name->lexeme;
        const std::size_t at =
            seen_index.find_or_put(kav_name_hash(lexeme), seen.size(),
                                   [&](std::size_t place) { return seen[place] == lexeme; });
        if (at != kav_place_index::kNone) continue;
        seen.push_back(lexeme);
        KAV_INSTANCE_IDENTIFIER_ASSIGN_5(name, kTrue);
      }
    }
  }
  for (KAV_INSTANCE_DECLARATION declaration : room_.computed) {
    const std::string_view lexeme =
        declaration->instance_names->INSTANCE_IDENTIFIER_LIST.head->name->lexeme;
    // Leaves out the computed declarations of references that kept a declared name, since the
    // declaration already stands in the list. With `b` declared and referenced twice, the entry
    // named `b` is dropped and the one with the fresh name stays.
    if (declared_ != nullptr && find_declared(lexeme, kav_name_hash(lexeme)) != nullptr) continue;
    list = KAV_ADT_INSTANCE_DECLARATION_LIST(declaration, list);
  }
  if (tag_of(list) != KAV_INSTANCE_DECLARATION_LIST_TAG) return KAV_ADT_NIL_INSTANCE_LIST();
  return KAV_ADT_INSTANCE_LIST(list);
}

// ---------------------------------------------------------------------------
// Statements of a body: visited in source order on an explicit stack.

void KAV_COMPILE_KAV_EXPAND_BASIC_STATEMENT(KAV_BASIC_STATEMENT statement, instance_scope& scope,
                                            std::vector<KAV_STATEMENT>& pending) {
  ostrel_frame frame(__func__);
  if (tag_of(statement) == KAV_BASIC_CALL_STATEMENT_TAG) {
    // The call gets a new identifier node with the chosen name, the old numbers and the used mark
    // cleared. The name must come from the scope first, since that step also records the computed
    // declaration.
    KAV_INSTANCE_IDENTIFIER old = statement->BASIC_CALL_STATEMENT.instance;
    KAV_IDENTIFIER name =
        scope.name_reference(old->name, statement->BASIC_CALL_STATEMENT.const_arguments);
    KAV_BASIC_CALL_STATEMENT_ASSIGN_1(
        statement, KAV_ADT_INSTANCE_IDENTIFIER(name, old->No, old->Def_No, old->var_no, kFalse));
    return;
  }
  // Inner statements are pushed last first, so the first is visited next:
  // they are added in order and the added part turned round.
  const std::size_t first = pending.size();
  KAV_COMPILE_KAV_INNER_STATEMENTS(statement, pending);
  std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

void KAV_COMPILE_KAV_EXPAND_BODY(KAV_BODY body, instance_scope& scope) {
  ostrel_frame frame(__func__);
  // The scope holds the room of the walk's stack too.
  std::vector<KAV_STATEMENT>& pending = scope.pending();
  // Replaces whatever the room's stack still held with the body alone. Visiting in source order is
  // more than tidiness here: it decides which reference counts as the first use of a declared name
  // and which numbers the fresh names get.
  pending.assign(1, body);
  while (!pending.empty()) {
    KAV_STATEMENT statement = pending.back();
    pending.pop_back();
    switch (tag_of(statement)) {
      case KAV_BASIC_STATEMENT_TAG:
        KAV_COMPILE_KAV_EXPAND_BASIC_STATEMENT(statement->BASIC_STATEMENT.basic, scope, pending);
        break;
      case KAV_SEQUENCE_STATEMENT_TAG:
        // The rest of the sequence is pushed before the basic statement is expanded, so the inner
        // statements of the latter land above it and are visited first. The other way round, later
        // statements would take their names too early.
        pending.push_back(statement->SEQUENCE_STATEMENT.statement);
        KAV_COMPILE_KAV_EXPAND_BASIC_STATEMENT(statement->SEQUENCE_STATEMENT.basic, scope, pending);
        break;
      case KAV_SIGNAL_STATEMENT_TAG:
        // The signal itself holds no instance reference that is named here, so the walk only goes
        // on with the statement behind it.
        pending.push_back(statement->SIGNAL_STATEMENT.statement);
        break;
      default:
        unexpected_code_reached();
    }
  }
}

// ---------------------------------------------------------------------------
// Systems.

KAV_IDENTIFIER block_instance_name(KAV_COM_BLOCK_INSTANCE instance) {
  ostrel_frame frame(__func__);
  // The three kinds of block instance keep the name in different members of the node, so the tag
  // must be looked at before one is read. block_instance_arguments() makes the same choice for the
  // arguments, and a new kind has to be added to both.
  switch (tag_of(instance)) {
    case KAV_INOUT_BLOCK_INSTANCE_TAG:
      return instance->INOUT_BLOCK_INSTANCE.instance;
    case KAV_COM_BLOCK_INSTANCE_TAG:
      return instance->COM_BLOCK_INSTANCE.instance;
    case KAV_COM_INOUT_BLOCK_INSTANCE_TAG:
      return instance->COM_INOUT_BLOCK_INSTANCE.instance;
    default:
      unexpected_code_reached();
  }
}

KAV_CONST_ARGUMENTS block_instance_arguments(KAV_COM_BLOCK_INSTANCE instance) {
  ostrel_frame frame(__func__);
  switch (tag_of(instance)) {
    case KAV_INOUT_BLOCK_INSTANCE_TAG:
      return instance->INOUT_BLOCK_INSTANCE.const_arguments;
    case KAV_COM_BLOCK_INSTANCE_TAG:
      return instance->COM_BLOCK_INSTANCE.const_arguments;
    case KAV_COM_INOUT_BLOCK_INSTANCE_TAG:
      return instance->COM_INOUT_BLOCK_INSTANCE.const_arguments;
    default:
      unexpected_code_reached();
  }
}

void KAV_COMPILE_KAV_EXPAND_NETWORK_SPEC(KAV_NETWORK_SPEC network, instance_scope& scope) {
  ostrel_frame frame(__func__);
  for (KAV_COM_BLOCK_INSTANCE_LIST it = network; tag_of(it) == KAV_COM_BLOCK_INSTANCE_LIST_TAG;
       it = it->COM_BLOCK_INSTANCE_LIST.tail) {
    // The name and arguments are read from the node as it was, and only then is the name replaced
    // by the chosen one. Walking from the head gives fresh names their numbers in the order of the
    // network.
    KAV_COM_BLOCK_INSTANCE instance = it->COM_BLOCK_INSTANCE_LIST.head;
    KAV_COM_BLOCK_INSTANCE_ASSIGN_1(
        instance,
        scope.name_reference(block_instance_name(instance), block_instance_arguments(instance)));
  }
}

void KAV_COMPILE_KAV_EXPAND_ENV_SPEC(KAV_ENV_SPEC environments, instance_scope& scope) {
  ostrel_frame frame(__func__);
  // A system without environments has another tag here, and there is nothing to name. The media
  // are handled in the same way.
  if (tag_of(environments) != KAV_ENV_SPEC_TAG) return;
  for (KAV_ENV_INSTANCE_LIST it = environments->ENV_SPEC.instances;
       tag_of(it) == KAV_ENV_INSTANCE_LIST_TAG; it = it->ENV_INSTANCE_LIST.tail) {
    KAV_ENV_INSTANCE instance = it->ENV_INSTANCE_LIST.head;
    KAV_ENV_INSTANCE_ASSIGN_1(instance,
                              scope.name_reference(instance->instance, instance->const_arguments));
  }
}

void KAV_COMPILE_KAV_EXPAND_MEDIUM_SPEC(KAV_MEDIUM_SPEC media, instance_scope& scope) {
  ostrel_frame frame(__func__);
  if (tag_of(media) != KAV_MEDIUM_SPEC_TAG) return;
  for (KAV_MEDIUM_INSTANCE_LIST it = media->MEDIUM_SPEC.instances;
       tag_of(it) == KAV_MEDIUM_INSTANCE_LIST_TAG; it = it->MEDIUM_INSTANCE_LIST.tail) {
    KAV_MEDIUM_INSTANCE instance = it->MEDIUM_INSTANCE_LIST.head;
    KAV_MEDIUM_INSTANCE_ASSIGN_1(
        instance, scope.name_reference(instance->instance, instance->const_arguments));
  }
}

void KAV_COMPILE_KAV_EXPAND_SYSTEM_CONTENTS(KAV_SYSTEM_CONTENTS contents) {
  ostrel_frame frame(__func__);
  // One scope serves all three parts, so a declared instance used in the network counts as used
  // for the environments and media too, and the counter runs on through them. The order of the
  // calls therefore affects the names. The completed list is stored last, when all references are
  // known.
  instance_scope scope(contents->instances);
  KAV_COMPILE_KAV_EXPAND_NETWORK_SPEC(contents->network, scope);
  KAV_COMPILE_KAV_EXPAND_ENV_SPEC(contents->environments, scope);
  KAV_COMPILE_KAV_EXPAND_MEDIUM_SPEC(contents->media, scope);
  KAV_SYSTEM_CONTENTS_ASSIGN_1(contents, scope.instance_list());
}

// ---------------------------------------------------------------------------
// Regrouping helpers.

// The items of a flat list in source order; `rest` gives the next item and
// `end_tag` marks the end.
template <class List, class Rest>
std::vector<List> items_of(List list, unsigned end_tag, Rest rest) {
  ostrel_frame frame(__func__);
  std::vector<List> items;
  // The end tag is compared explicitly, so nodes of any other kind are collected, including ones
  // already grouped; the regrouping loops then report those. A vector is needed because the loops
  // run backwards and the lists link forwards only.
  for (List it = list; tag_of(it) != end_tag; it = rest(it)) items.push_back(it);
  return items;
}

// Variables of a declaration list without initial values, in order.
KAV_VARIABLE_LIST variables_of(KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations) {
  ostrel_frame frame(__func__);
  std::vector<KAV_VARIABLE> variables;
  for (auto it = declarations; tag_of(it) == KAV_VARIABLE_DECLARATION_LIST_NON_INIT_TAG;
       it = it->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
    for (auto names = it->VARIABLE_DECLARATION_LIST_NON_INIT.head->variables;
         tag_of(names) == KAV_VARIABLE_LIST_TAG; names = names->VARIABLE_LIST.tail) {
      variables.push_back(names->VARIABLE_LIST.head);
    }
  }
  KAV_VARIABLE_LIST list = KAV_ADT_NIL_VARIABLE_LIST();
  // A list can only be extended at its head, so going backwards over the collected items keeps the
  // source order. The same pattern of collecting first and linking from the back returns in the
  // other list builders below.
  for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
    list = KAV_ADT_VARIABLE_LIST(*it, list);
  }
  return list;
}

KAV_VARIABLE_LIST variables_of(KAV_VARIABLE_DECLARATION_LIST declarations) {
  ostrel_frame frame(__func__);
  std::vector<KAV_VARIABLE_DECLARATION_NON_INIT> plain;
  for (auto it = declarations; tag_of(it) == KAV_CONS_VARIABLE_DECLARATION_LIST_TAG;
       it = it->CONS_VARIABLE_DECLARATION_LIST.tail) {
    KAV_VARIABLE_DECLARATION declaration = it->CONS_VARIABLE_DECLARATION_LIST.head;
    // Strips the initial values so that the other overload can do the flattening. The result is
    // only used for the missing-mode messages, which need the identifiers alone.
    plain.push_back(
        KAV_ADT_VARIABLE_DECLARATION_NON_INIT(declaration->variables, declaration->type));
  }
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT list = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
  for (auto it = plain.rbegin(); it != plain.rend(); ++it) {
    list = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(*it, list);
  }
  return variables_of(list);
}

// An output declaration: its initial value, if any, is an internal error and lost.
KAV_VARIABLE_DECLARATION_NON_INIT KAV_COMPILE_KAV_EXPAND_VARIABLE_DECLARATION(
    KAV_VARIABLE_DECLARATION declaration) {
  ostrel_frame frame(__func__);
  // Outputs are kept in a list type with no place for an initial value, so it cannot be carried
  // over. The declaration itself survives with its variables and type.
  if (tag_of(declaration->initialization) == KAV_OPT_INITIALIZATION_TAG) {
    KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kInitialValueDropped);
  }
  return KAV_ADT_VARIABLE_DECLARATION_NON_INIT(declaration->variables, declaration->type);
}

KAV_VARIABLE_DECLARATION_LIST_NON_INIT KAV_COMPILE_KAV_EXPAND_VARIABLE_DECLARATION_LIST(
    KAV_VARIABLE_DECLARATION_LIST declarations) {
  ostrel_frame frame(__func__);
  std::vector<KAV_VARIABLE_DECLARATION_NON_INIT> converted;
  for (auto it = declarations; tag_of(it) == KAV_CONS_VARIABLE_DECLARATION_LIST_TAG;
       it = it->CONS_VARIABLE_DECLARATION_LIST.tail) {
    converted.push_back(
        KAV_COMPILE_KAV_EXPAND_VARIABLE_DECLARATION(it->CONS_VARIABLE_DECLARATION_LIST.head));
  }
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT list = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
  for (auto it = converted.rbegin(); it != converted.rend(); ++it) {
    list = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(*it, list);
  }
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// Regrouping.

KAV_BLOCK_INOUT_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(
    KAV_BLOCK_INOUT_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_BLOCK_INOUT_PARAMETERS_LIST> items = items_of(
      list, KAV_NIL_BLOCK_INOUT_PARAMETERS_LIST_TAG, [](KAV_BLOCK_INOUT_PARAMETERS_LIST item) {
        return item->tag == KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG
                   ? item->FLAT_BLOCK_INOUT_PARAMETERS_LIST.rest
                   : item->BLOCK_INOUT_PARAMETERS_LIST.rest;
      });
  KAV_BLOCK_INOUT_PARAMETERS_LIST result = KAV_ADT_NIL_BLOCK_INOUT_PARAMETERS_LIST();
  KAV_VARIABLE_DECLARATION_LIST pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST();
  // A mode is stored on the first declaration of its group, and those behind it carry none.
  // Walking from the back, `pending` gathers them until the mode turns up. For in a, b, out c the
  // walk makes out {c}, keeps b, then makes in {a, b} in front, giving in {a, b}, out {c}.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_BLOCK_INOUT_PARAMETERS_LIST item = *it;
    if (item->tag != KAV_FLAT_BLOCK_INOUT_PARAMETERS_LIST_TAG) {
      // An item that is already grouped is reported and left out of the result. Running the
      // regrouping a second time over its own output would therefore lose the groups.
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kInoutAlreadyGrouped);
      continue;
    }
    KAV_VARIABLE_DECLARATION declaration = item->FLAT_BLOCK_INOUT_PARAMETERS_LIST.declaration;
    switch (item->FLAT_BLOCK_INOUT_PARAMETERS_LIST.mode) {
      case KAV_PARAMETER_MODE_NONE:
        pending = KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(declaration, pending);
        break;
      case KAV_PARAMETER_MODE_IN:
        // Input groups keep the initial values of their declarations, which is why `pending` uses
        // the list type that has them. The output branch converts its list only once the mode is
        // known.
        result = KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
            KAV_ADT_INOUT_INPUT_PARAMETERS(
                KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(declaration, pending)),
            result);
        pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST();
        break;
      case KAV_PARAMETER_MODE_OUT:
        result = KAV_ADT_BLOCK_INOUT_PARAMETERS_LIST(
            KAV_ADT_INOUT_OUTPUT_PARAMETERS(KAV_COMPILE_KAV_EXPAND_VARIABLE_DECLARATION_LIST(
                KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(declaration, pending))),
            result);
        pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST();
        break;
      case KAV_PARAMETER_MODE_RECEIVE:
        // A mode that does not fit here drops its own declaration and leaves `pending` as it is,
        // so the declarations gathered so far go to the next group found further to the left.
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kInoutReceive);
        break;
      case KAV_PARAMETER_MODE_SEND:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kInoutSend);
        break;
      case KAV_PARAMETER_MODE_ACTIVE:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kInoutActive);
        break;
      default:
        unexpected_code_reached();
    }
  }
  // What is still pending stood before the first mode of the list. It is in no group of the
  // result, so each of its variables gets an error here.
  report_missing_modes(variables_of(pending));
  return result;
}

KAV_BLOCK_COM_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(
    KAV_BLOCK_COM_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_BLOCK_COM_PARAMETERS_LIST> items =
      items_of(list, KAV_NIL_BLOCK_COM_PARAMETERS_LIST_TAG, [](KAV_BLOCK_COM_PARAMETERS_LIST item) {
        return item->tag == KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG
                   ? item->FLAT_BLOCK_COM_PARAMETERS_LIST.rest
                   : item->BLOCK_COM_PARAMETERS_LIST.rest;
      });
  KAV_BLOCK_COM_PARAMETERS_LIST result = KAV_ADT_NIL_BLOCK_COM_PARAMETERS_LIST();
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_BLOCK_COM_PARAMETERS_LIST item = *it;
    if (item->tag != KAV_FLAT_BLOCK_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kComAlreadyGrouped);
      continue;
    }
    // Communication parameters have no initial values, so one list type serves both directions and
    // the group can be made before the mode is examined. Without a mode it becomes the new
    // `pending`; with an unfitting mode it is discarded and `pending` stays as it was.
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT group = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
        item->FLAT_BLOCK_COM_PARAMETERS_LIST.declaration, pending);
    switch (item->FLAT_BLOCK_COM_PARAMETERS_LIST.mode) {
      case KAV_PARAMETER_MODE_NONE:
        pending = group;
        break;
      case KAV_PARAMETER_MODE_RECEIVE:
        result = KAV_ADT_BLOCK_COM_PARAMETERS_LIST(
            KAV_ADT_COM_RECEIVE_PARAMETERS(
                KAV_ADT_RECEIVE_PARAMETERS(group, KAV_COMPILE_KAV_GET_DEFAULT_NO())),
            result);
        pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
        break;
      case KAV_PARAMETER_MODE_SEND:
        result =
            KAV_ADT_BLOCK_COM_PARAMETERS_LIST(KAV_ADT_COM_SEND_PARAMETERS(KAV_ADT_SEND_PARAMETERS(
                                                  group, KAV_COMPILE_KAV_GET_DEFAULT_NO())),
                                              result);
        pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
        break;
      case KAV_PARAMETER_MODE_IN:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kComIn);
        break;
      case KAV_PARAMETER_MODE_OUT:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kComOut);
        break;
      case KAV_PARAMETER_MODE_ACTIVE:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kComActive);
        break;
      default:
        unexpected_code_reached();
    }
  }
  report_missing_modes(variables_of(pending));
  return result;
}

KAV_MEDIUM_COM_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(
    KAV_MEDIUM_COM_PARAMETERS_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_MEDIUM_COM_PARAMETERS_LIST> items = items_of(
      list, KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG, [](KAV_MEDIUM_COM_PARAMETERS_LIST item) {
        return item->tag == KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG
                   ? item->FLAT_MEDIUM_COM_PARAMETERS_LIST.rest
                   : item->MEDIUM_COM_PARAMETERS_LIST.rest;
      });
  KAV_MEDIUM_COM_PARAMETERS_LIST result = KAV_ADT_NIL_MEDIUM_COM_PARAMETERS_LIST();
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_MEDIUM_COM_PARAMETERS_LIST item = *it;
    if (item->tag != KAV_FLAT_MEDIUM_COM_PARAMETERS_LIST_TAG) {
      KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kMediumAlreadyGrouped);
      continue;
    }
    // Same backward grouping as for the communication parameters of blocks. The difference is in
    // the result nodes, which carry a name as well and get the default one here.
    KAV_VARIABLE_DECLARATION_LIST_NON_INIT group = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
        item->FLAT_MEDIUM_COM_PARAMETERS_LIST.declaration, pending);
    switch (item->FLAT_MEDIUM_COM_PARAMETERS_LIST.mode) {
      case KAV_PARAMETER_MODE_NONE:
        pending = group;
        break;
      case KAV_PARAMETER_MODE_RECEIVE:
        result = KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(
            KAV_ADT_COM_RECEIVE_PARAMETERS(
                KAV_ADT_RECEIVE_PARAMETERS(group, KAV_COMPILE_KAV_GET_DEFAULT_NO())),
            result, KAV_COMPILE_KAV_GET_DEFAULT_NAME());
        pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
        break;
      case KAV_PARAMETER_MODE_SEND:
        result =
            KAV_ADT_MEDIUM_COM_PARAMETERS_LIST(KAV_ADT_COM_SEND_PARAMETERS(KAV_ADT_SEND_PARAMETERS(
                                                   group, KAV_COMPILE_KAV_GET_DEFAULT_NO())),
                                               result, KAV_COMPILE_KAV_GET_DEFAULT_NAME());
        pending = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
        break;
      case KAV_PARAMETER_MODE_IN:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kMediumIn);
        break;
      case KAV_PARAMETER_MODE_OUT:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kMediumOut);
        break;
      case KAV_PARAMETER_MODE_ACTIVE:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kMediumActive);
        break;
      default:
        unexpected_code_reached();
    }
  }
  report_missing_modes(variables_of(pending));
  return result;
}

namespace {

// The pending state of the environment regrouping.
struct env_pending {
  // `variables` holds names whose type is not settled yet, and `declarations` holds the typed ones
  // further to the right in the same group. Assigning a new env_pending starts the next group with
  // everything reset, the type included.
  KAV_VARIABLE_DECLARATION_LIST_NON_INIT declarations =
      KAV_ADT_NIL_VARIABLE_DECLARATION_LIST_NON_INIT();
  KAV_VARIABLE_LIST variables = KAV_ADT_NIL_VARIABLE_LIST();
  // Bool stands in when no type was written, so a declaration can still be made after the error
  // has been reported.
  KAV_TYPE type = KAV_ADT_BASIC_TYPE_BOOL();
  bool type_seen = false;
};

// Activation groups of `variables` before `rest`, in the variables' order.
KAV_ENV_PARAMETERS_LIST KAV_COMPILE_KAV_UPDATE_ACTIVE_PARAM(KAV_VARIABLE_LIST variables,
                                                            KAV_ENV_PARAMETERS_LIST rest) {
  ostrel_frame frame(__func__);
  std::vector<KAV_VARIABLE> order;
  for (KAV_VARIABLE_LIST it = variables; tag_of(it) == KAV_VARIABLE_LIST_TAG;
       it = it->VARIABLE_LIST.tail) {
    order.push_back(it->VARIABLE_LIST.head);
  }
  // Each variable gets an activation group of its own. Linking from the back puts them before
  // `rest` in source order: s and t before R give {s}, {t}, R.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    rest = KAV_ADT_ENV_ACTIVE_PARAMETERS_LIST(
        KAV_ADT_ACTIVE_PARAMETERS(KAV_ADT_VARIABLE_LIST(*it, KAV_ADT_NIL_VARIABLE_LIST()),
                                  KAV_COMPILE_KAV_GET_DEFAULT_NO()),
        rest, KAV_COMPILE_KAV_GET_DEFAULT_NAME());
  }
  return rest;
}

}  // namespace

KAV_ENV_PARAMETERS_LIST KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(KAV_ENV_PARAMETERS_LIST list,
                                                                   KAV_IDENTIFIER environment) {
  ostrel_frame frame(__func__);
  std::vector<KAV_ENV_PARAMETERS_LIST> items =
      items_of(list, KAV_NIL_ENV_PARAMETERS_LIST_TAG, [](KAV_ENV_PARAMETERS_LIST item) {
        // The four kinds of item keep their link in different members, so each tag needs its own
        // case, even for the kinds that the loop below only reports.
        switch (item->tag) {
          case KAV_ENV_INOUT_PARAMETERS_LIST_TAG:
            return item->ENV_INOUT_PARAMETERS_LIST.rest;
          case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG:
            return item->ENV_ACTIVE_PARAMETERS_LIST.rest;
          case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
            return item->FLAT_ENV_PARAMETERS_LIST.rest;
          case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
            return item->FLAT_ENV_TYPE_PARAMETERS_LIST.rest;
          default:
            unexpected_code_reached();
        }
      });
  KAV_ENV_PARAMETERS_LIST result = KAV_ADT_NIL_ENV_PARAMETERS_LIST();
  env_pending state;
  // Closes the current variables into one declaration of the current type and puts it in front of
  // those to its right. It leaves `type` and `type_seen` alone, so the callers must deal with
  // these themselves.
  auto flush = [&state]() {
    state.declarations = KAV_ADT_VARIABLE_DECLARATION_LIST_NON_INIT(
        KAV_ADT_VARIABLE_DECLARATION_NON_INIT(state.variables, state.type), state.declarations);
    state.variables = KAV_ADT_NIL_VARIABLE_LIST();
  };
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    KAV_ENV_PARAMETERS_LIST item = *it;
    switch (item->tag) {
      case KAV_ENV_INOUT_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kEnvInoutAlreadyGrouped);
        continue;
      case KAV_ENV_ACTIVE_PARAMETERS_LIST_TAG:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kEnvActiveAlreadyGrouped);
        continue;
      case KAV_FLAT_ENV_TYPE_PARAMETERS_LIST_TAG:
        // A type follows its variables in the source, so the backward walk meets it first. For in
        // a : T, b : U it sees U, then b, then T: the variables are not empty, so b : U is closed
        // and T becomes the type for a.
        if (tag_of(state.variables) == KAV_VARIABLE_LIST_TAG) {
          // Variables after the last type written carry no type.
          if (!state.type_seen)
            KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(state.variables, environment, kTrue);
          flush();
          state.type_seen = false;
        }
        state.type = item->FLAT_ENV_TYPE_PARAMETERS_LIST.type;
        // Still set only if no variable stood between this type and the one to its right, so two
        // types follow each other. The one written first replaces the other and is the one passed
        // to the message.
        if (state.type_seen) {
          KAV_COMPILE_KAV_PRINT_ERROR_TYPE_ALREADY_DECLARED(state.type, environment);
        }
        state.type_seen = true;
        continue;
      case KAV_FLAT_ENV_PARAMETERS_LIST_TAG:
        break;
      default:
        unexpected_code_reached();
    }
    KAV_VARIABLE variable = item->FLAT_ENV_PARAMETERS_LIST.variable;
    KAV_PARAMETER_MODE mode = static_cast<KAV_PARAMETER_MODE>(item->FLAT_ENV_PARAMETERS_LIST.mode);
    switch (mode) {
      case KAV_PARAMETER_MODE_NONE:
        state.variables = KAV_ADT_VARIABLE_LIST(variable, state.variables);
        continue;
      case KAV_PARAMETER_MODE_IN:
      case KAV_PARAMETER_MODE_OUT: {
        state.variables = KAV_ADT_VARIABLE_LIST(variable, state.variables);
        // Kept aside because flush() empties `state.variables`, while the message below still
        // needs the names. The group is added to the result even when the type is missing, with
        // bool as its type.
        KAV_VARIABLE_LIST group_variables = state.variables;
        flush();
        KAV_INOUT_PARAMETERS_NON_INIT group =
            mode == KAV_PARAMETER_MODE_IN
                ? KAV_ADT_INOUT_INPUT_PARAMETERS_NON_INIT(state.declarations,
                                                          KAV_COMPILE_KAV_GET_DEFAULT_NO())
                : KAV_ADT_INOUT_OUTPUT_PARAMETERS_NON_INIT(state.declarations,
                                                           KAV_COMPILE_KAV_GET_DEFAULT_NO());
        result =
            KAV_ADT_ENV_INOUT_PARAMETERS_LIST(group, result, KAV_COMPILE_KAV_GET_DEFAULT_NAME());
        if (!state.type_seen) {
          KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(group_variables, environment, kTrue);
        }
        state = env_pending();
        continue;
      }
      case KAV_PARAMETER_MODE_ACTIVE:
        state.variables = KAV_ADT_VARIABLE_LIST(variable, state.variables);
        result = KAV_COMPILE_KAV_UPDATE_ACTIVE_PARAM(state.variables, result);
        // Activation parameters take no type, so here a written type is the error, and the last
        // argument is kFalse where the other calls pass kTrue. No declaration is made of these
        // variables, hence no flush().
        if (state.type_seen) {
          KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(state.variables, environment, kFalse);
        }
        state = env_pending();
        continue;
      case KAV_PARAMETER_MODE_RECEIVE:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kEnvReceive);
        continue;
      case KAV_PARAMETER_MODE_SEND:
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kEnvSend);
        continue;
      default:
        unexpected_code_reached();
    }
  }
  // Parameters before the first mode keyword belong to no group.
  report_missing_modes(state.variables);
  // The open variables stand to the left of the closed declarations, so reporting them first keeps
  // the messages in source order.
  report_missing_modes(variables_of(state.declarations));
  return result;
}

// ---------------------------------------------------------------------------
// Short media.

KAV_VARIABLE_DECLARATION_LIST KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS(
    KAV_MEDIUM_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  std::vector<KAV_VARIABLE_DECLARATION> buffers;
  // Expects the parameters already regrouped, as the medium expansion passes them. Each received
  // variable gets a buffer of its own, a declaration with the memory prefix before its name and
  // the default value of its type, so that a send before any receive finds a value to read.
  if (tag_of(parameters) == KAV_MEDIUM_COM_PARAMETERS_TAG) {
    for (KAV_MEDIUM_COM_PARAMETERS_LIST it = parameters->MEDIUM_COM_PARAMETERS.parameters;
         tag_of(it) != KAV_NIL_MEDIUM_COM_PARAMETERS_LIST_TAG;) {
      // The loop header has no step because the link sits in a different member for each kind of
      // item; it is followed before either `continue`. Leaving it out on one of those paths would
      // repeat the same item without end.
      if (it->tag != KAV_MEDIUM_COM_PARAMETERS_LIST_TAG) {
        KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(kMediumStillFlat);
        it = it->FLAT_MEDIUM_COM_PARAMETERS_LIST.rest;
        continue;
      }
      KAV_COM_PARAMETERS group = it->MEDIUM_COM_PARAMETERS_LIST.group;
      it = it->MEDIUM_COM_PARAMETERS_LIST.rest;
      // Only received values need storage between the two signals; send groups add no buffer.
      if (tag_of(group) != KAV_COM_RECEIVE_PARAMETERS_TAG) continue;
      for (auto declarations = group->COM_RECEIVE_PARAMETERS.receive->declarations;
           tag_of(declarations) == KAV_VARIABLE_DECLARATION_LIST_NON_INIT_TAG;
           declarations = declarations->VARIABLE_DECLARATION_LIST_NON_INIT.tail) {
        KAV_VARIABLE_DECLARATION_NON_INIT declaration =
            declarations->VARIABLE_DECLARATION_LIST_NON_INIT.head;
        for (KAV_VARIABLE_LIST names = declaration->variables;
             tag_of(names) == KAV_VARIABLE_LIST_TAG; names = names->VARIABLE_LIST.tail) {
          KAV_IDENTIFIER received = names->VARIABLE_LIST.head->identifier;
          KAV_IDENTIFIER buffer =
              made_identifier(KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(
                                  KAV_COMPILE_KAV_GET_MEM_PREFIX(), received->lexeme),
                              received);
          KAV_EXPRESSION initial = KAV_ADT_NIL_BINARY_EXPRESSION(
              KAV_ADT_UNARY_BASIC_EXPRESSION(KAV_ADT_BASIC_EXPRESSION_CONST(
                  KAV_COMPILE_KAV_GET_TYPE_DEFAULT_VALUE(declaration->type), declaration->type)));
          buffers.push_back(KAV_ADT_VARIABLE_DECLARATION(
              KAV_ADT_VARIABLE_LIST(KAV_ADT_VARIABLE(buffer, KAV_COMPILE_KAV_GET_DEFAULT_NO()),
                                    KAV_ADT_NIL_VARIABLE_LIST()),
              declaration->type, KAV_ADT_OPT_INITIALIZATION(initial)));
        }
      }
    }
  }
  KAV_VARIABLE_DECLARATION_LIST list = KAV_ADT_NIL_VARIABLE_DECLARATION_LIST();
  for (auto it = buffers.rbegin(); it != buffers.rend(); ++it) {
    list = KAV_ADT_CONS_VARIABLE_DECLARATION_LIST(*it, list);
  }
  return list;
}

namespace {

// The variables of one part of a transfer, in order.
std::vector<KAV_VARIABLE> com_variables(KAV_COM_VARIABLE_LIST part) {
  ostrel_frame frame(__func__);
  std::vector<KAV_VARIABLE> variables;
  // A part is either a single variable or a list, each in a sending and a receiving form. Putting
  // all four into one vector lets the caller pair the two sides of a transfer by position.
  switch (tag_of(part)) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      variables.push_back(part->SINGLE_SEND_COM_VARIABLE_LIST.com_variable);
      break;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      variables.push_back(part->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable);
      break;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG: {
      KAV_VARIABLE_LIST list = part->tag == KAV_SEND_COM_VARIABLE_LIST_TAG
                                   ? part->SEND_COM_VARIABLE_LIST.com_variables
                                   : part->RECEIVE_COM_VARIABLE_LIST.com_variables;
      for (; tag_of(list) == KAV_VARIABLE_LIST_TAG; list = list->VARIABLE_LIST.tail) {
        variables.push_back(list->VARIABLE_LIST.head);
      }
      break;
    }
    default:
      unexpected_code_reached();
  }
  return variables;
}

bool is_receive_form(KAV_COM_VARIABLE_LIST part) {
  ostrel_frame frame(__func__);
  unsigned tag = tag_of(part);
  return tag == KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG ||
         tag == KAV_RECEIVE_COM_VARIABLE_LIST_TAG;
}

// `target` := `source`, both names made here with the lines given.
KAV_BASIC_STATEMENT buffer_assignment(ADT_STRING target, KAV_IDENTIFIER target_line,
                                      ADT_STRING source, KAV_IDENTIFIER source_line) {
  ostrel_frame frame(__func__);
  // The two identifier parameters supply only a line number each. Messages about the generated
  // assignment can thus name the line of the variable it came from.
  return KAV_ADT_BASIC_ASSIGN_STATEMENT(
      KAV_ADT_VARIABLE(made_identifier(target, target_line), KAV_COMPILE_KAV_GET_DEFAULT_NO()),
      name_expression(made_identifier(source, source_line)));
}

ADT_STRING buffer_name(KAV_VARIABLE received) {
  ostrel_frame frame(__func__);
  return KAV_COMPILE_KAV_MAKE_NAME_WITH_PREFIX(KAV_COMPILE_KAV_GET_MEM_PREFIX(),
                                               received->identifier->lexeme);
}

// The select of one transfer: receive branch, send branch and, for all but
// the last transfer, the select of the next one.
KAV_STATEMENT KAV_COMPILE_KAV_EXPAND_SHORT_MEDIUM(KAV_SHORT_MEDIUM transfer, KAV_STATEMENT next) {
  ostrel_frame frame(__func__);
  // Both branches start as the null statement and stay so when the first part of the transfer is
  // not a receive; the select then has its two signals with nothing to do after them.
  KAV_STATEMENT receive = null_statement();
  KAV_STATEMENT send = null_statement();
  if (is_receive_form(transfer->from)) {
    std::vector<KAV_VARIABLE> received = com_variables(transfer->from);
    std::vector<KAV_VARIABLE> sent = com_variables(transfer->to);
    // Each assignment goes in front of the previous ones, so for received x1, x2 the branch stores
    // x2 first and then x1. Each stores its variable in the buffer named after it.
    for (KAV_VARIABLE x : received) {
      receive = KAV_ADT_SEQUENCE_STATEMENT(
          buffer_assignment(buffer_name(x), x->identifier, x->identifier->lexeme, x->identifier),
          receive, kFalse);
    }
    // Values are paired by position. For a transfer receiving x and sending y, the receive branch
    // sets the buffer of x from x, and the send branch sets y from that buffer. The pairing stops
    // at the shorter of the two lists.
    for (size_t i = 0; i < received.size() && i < sent.size(); ++i) {
      KAV_IDENTIFIER s = sent[i]->identifier;
      send = KAV_ADT_SEQUENCE_STATEMENT(
          buffer_assignment(s->lexeme, s, buffer_name(received[i]), s), send, kFalse);
    }
  }
  // Built from the back, so the finished select lists the receive branch first, then the send
  // branch and last the select of the next transfer. A null `next` means that this is the last
  // transfer and adds no third item.
  KAV_SELECT_ITEM_LIST items = KAV_ADT_NIL_SELECT_ITEM_LIST();
  if (next != nullptr) items = KAV_ADT_SELECT_ITEM_LIST(next, items);
  items = KAV_ADT_SELECT_ITEM_LIST(
      KAV_ADT_SIGNAL_STATEMENT(transfer->to, send, KAV_COMPILE_KAV_GET_DEFAULT_NO(),
                               KAV_COMPILE_KAV_GET_DEFAULT_NAME(), kFalse),
      items);
  items = KAV_ADT_SELECT_ITEM_LIST(
      KAV_ADT_SIGNAL_STATEMENT(transfer->from, receive, KAV_COMPILE_KAV_GET_DEFAULT_NO(),
                               KAV_COMPILE_KAV_GET_DEFAULT_NAME(), kTrue),
      items);
  return KAV_ADT_BASIC_STATEMENT(KAV_ADT_BASIC_SELECT_STATEMENT(items, kFalse), kFalse);
}

}  // namespace

KAV_STATEMENT KAV_COMPILE_KAV_EXPAND_SHORT_MEDIUM_LIST(KAV_SHORT_MEDIUM_LIST transfers) {
  ostrel_frame frame(__func__);
  std::vector<KAV_SHORT_MEDIUM> order;
  for (KAV_SHORT_MEDIUM_LIST it = transfers; tag_of(it) == KAV_SHORT_MEDIUM_LIST_TAG;
       it = it->SHORT_MEDIUM_LIST.tail) {
    order.push_back(it->SHORT_MEDIUM_LIST.head);
  }
  KAV_STATEMENT statement = nullptr;
  // The last transfer is expanded first, because each select has to contain the one after it. For
  // t1, t2, t3 the result is the select of t1 holding that of t2, which holds that of t3.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    statement = KAV_COMPILE_KAV_EXPAND_SHORT_MEDIUM(*it, statement);
  }
  // The pointer is still null only if the list had no transfer, and then the medium gets the null
  // statement as its body.
  return statement == nullptr ? null_statement() : statement;
}

namespace {

KAV_MEDIUM_CONTENTS KAV_COMPILE_KAV_EXPAND_MEDIUM_CONTENTS(KAV_MEDIUM_CONTENTS contents,
                                                           KAV_MEDIUM_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  // A medium with a full body only has its instance references named, in place, and the same node
  // is returned. One in short form gets a new node with a generated body instead.
  if (tag_of(contents->short_form) != KAV_SHORT_MEDIUM_LIST_TAG) {
    KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(contents->contents);
    return contents;
  }
  KAV_VARIABLE_DECLARATION_LIST buffers = KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS(parameters);
  KAV_STATEMENT body = KAV_COMPILE_KAV_EXPAND_SHORT_MEDIUM_LIST(contents->short_form);
  // The generated body has no calls, so it needs no instance scope and gets an empty instance
  // list. The buffers are declared as permanent local variables, since a value received in one
  // step has to be there when it is sent. The short form is kept beside the body.
  return KAV_ADT_MEDIUM_CONTENTS(
      KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
          KAV_ADT_NIL_INSTANCE_LIST(),
          KAV_ADT_CONS_LOCAL_VARIABLES_LIST(KAV_ADT_LOCAL_PERM_VARIABLES(buffers),
                                            KAV_ADT_NIL_LOCAL_VARIABLES_LIST()),
          body, KAV_ADT_NIL_VAR_LIST()),
      contents->short_form);
}

KAV_BLOCK_INOUT_PARAMETERS KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS(
    KAV_BLOCK_INOUT_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  // Absent parameters are returned as they are. Otherwise a new node is made around the regrouped
  // list and the old one is not altered; the caller has to store the result. The three wrappers
  // after this work alike.
  if (tag_of(parameters) != KAV_BLOCK_INOUT_PARAMETERS_TAG) return parameters;
  return KAV_ADT_BLOCK_INOUT_PARAMETERS(KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS_LIST(
      parameters->BLOCK_INOUT_PARAMETERS.parameters));
}

KAV_BLOCK_COM_PARAMETERS KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS(
    KAV_BLOCK_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (tag_of(parameters) != KAV_BLOCK_COM_PARAMETERS_TAG) return parameters;
  return KAV_ADT_BLOCK_COM_PARAMETERS(KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS_LIST(
      parameters->BLOCK_COM_PARAMETERS.parameters));
}

KAV_MEDIUM_COM_PARAMETERS KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_PARAM(
    KAV_MEDIUM_COM_PARAMETERS parameters) {
  ostrel_frame frame(__func__);
  if (tag_of(parameters) != KAV_MEDIUM_COM_PARAMETERS_TAG) return parameters;
  return KAV_ADT_MEDIUM_COM_PARAMETERS(KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_LIST_PARAM(
      parameters->MEDIUM_COM_PARAMETERS.parameters));
}

KAV_ENV_PARAMETERS KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS(KAV_ENV_PARAMETERS parameters,
                                                         KAV_IDENTIFIER environment) {
  ostrel_frame frame(__func__);
  if (tag_of(parameters) != KAV_ENV_PARAMETERS_TAG) return parameters;
  return KAV_ADT_ENV_PARAMETERS(KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS_LIST(
      parameters->ENV_PARAMETERS.parameters, environment));
}

}  // namespace

// ---------------------------------------------------------------------------
// Definitions and programs.

void KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(KAV_BLOCK_MEDIUM_ENV_CONTENTS contents) {
  ostrel_frame frame(__func__);
  // The scope has to be made from the old instance list before the body is walked, and the
  // completed list can only be asked for afterwards. The scope gives its room back when the
  // function ends, ready for the next definition.
  instance_scope scope(contents->instances);
  KAV_COMPILE_KAV_EXPAND_BODY(contents->body, scope);
  KAV_BLOCK_MEDIUM_ENV_CONTENTS_ASSIGN_1(contents, scope.instance_list());
}

void KAV_COMPILE_KAV_EXPAND_SYSTEM(KAV_SYSTEM system) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_EXPAND_SYSTEM_CONTENTS(system->contents);
}

void KAV_COMPILE_KAV_EXPAND_BLOCK(KAV_BLOCK block) {
  ostrel_frame frame(__func__);
  // A block whose body has another form has no contents to expand, but its parameters are
  // regrouped all the same.
  if (tag_of(block->body) == KAV_BLOCK_BODY_TAG) {
    KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(block->body->BLOCK_BODY.contents);
  }
  KAV_BLOCK_INOUT_PARAMETERS inout =
      KAV_COMPILE_KAV_EXPAND_BLOCK_INOUT_PARAMETERS(block->inout_parameters);
  KAV_BLOCK_COM_PARAMETERS com = KAV_COMPILE_KAV_EXPAND_BLOCK_COM_PARAMETERS(block->com_parameters);
  KAV_BLOCK_ASSIGN_3(block, inout);
  KAV_BLOCK_ASSIGN_4(block, com);
}

void KAV_COMPILE_KAV_EXPAND_ENVIRONMENT(KAV_ENVIRONMENT environment) {
  ostrel_frame frame(__func__);
  // The name of the environment is passed on for the messages about missing or repeated types.
  // Parameters are done before the contents, so their errors are printed first.
  KAV_ENV_PARAMETERS parameters =
      KAV_COMPILE_KAV_EXPAND_ENV_PARAMETERS(environment->parameters, environment->name);
  KAV_COMPILE_KAV_EXPAND_BLOCK_MEDIUM_ENV_CONTENTS(environment->contents);
  KAV_ENVIRONMENT_ASSIGN_3(environment, parameters);
}

void KAV_COMPILE_KAV_EXPAND_MEDIUM(KAV_MEDIUM medium) {
  ostrel_frame frame(__func__);
  // The parameters must be regrouped before the contents are expanded: a medium in short form
  // makes its buffers from the receive groups, and flat items there would be reported as internal
  // errors and give no buffers.
  KAV_MEDIUM_COM_PARAMETERS parameters =
      KAV_COMPILE_KAV_EXPAND_MEDIUM_COM_PARAMETERS_PARAM(medium->com_parameters);
  KAV_MEDIUM_CONTENTS contents =
      KAV_COMPILE_KAV_EXPAND_MEDIUM_CONTENTS(medium->contents, parameters);
  KAV_MEDIUM_ASSIGN_4(medium, contents);
  KAV_MEDIUM_ASSIGN_3(medium, parameters);
}

void KAV_COMPILE_KAV_EXPAND_DEFINITION(KAV_DEFINITION definition) {
  ostrel_frame frame(__func__);
  // Meant to run once on a definition. On a second run the parameter lists would already be
  // grouped, and the regrouping would report each group as an internal error and drop it.
  // Constants and type definitions have no parameter lists or instance references handled here, so
  // they pass unchanged.
  switch (tag_of(definition)) {
    case KAV_SYSTEM_DEFINITION_TAG:
      KAV_COMPILE_KAV_EXPAND_SYSTEM(definition->SYSTEM_DEFINITION.system);
      break;
    case KAV_BLOCK_DEFINITION_TAG:
      KAV_COMPILE_KAV_EXPAND_BLOCK(definition->BLOCK_DEFINITION.block);
      break;
    case KAV_ENVIRONMENT_DEFINITION_TAG:
      KAV_COMPILE_KAV_EXPAND_ENVIRONMENT(definition->ENVIRONMENT_DEFINITION.environment);
      break;
    case KAV_MEDIUM_DEFINITION_TAG:
      KAV_COMPILE_KAV_EXPAND_MEDIUM(definition->MEDIUM_DEFINITION.medium);
      break;
    case KAV_CONSTANT_DEFINITION_TAG:
    case KAV_DEF_TYPE_DEFINITION_TAG:
      break;
    default:
      unexpected_code_reached();
  }
}

namespace {

void KAV_COMPILE_KAV_EXPAND_DEFINITION_LIST(KAV_DEFINITION_LIST definitions) {
  ostrel_frame frame(__func__);
  // Definitions are expanded in list order, one after another. No scope is open between two of
  // them, so within a pass they can all use the same room.
  for (KAV_DEFINITION_LIST it = definitions; tag_of(it) == KAV_DEFINITION_LIST_TAG;
       it = it->DEFINITION_LIST.tail) {
    KAV_COMPILE_KAV_EXPAND_DEFINITION(it->DEFINITION_LIST.head);
  }
}

}  // namespace

void KAV_COMPILE_KAV_EXPAND_PROGRAM(KAV_PROGRAM program) {
  ostrel_frame frame(__func__);
  if (program == nullptr) return;
  // Held until the function returns, so the imported programs share the room too. The name is not
  // used again; the object works through its constructor and destructor.
  const pass_room_lease room;
  // Each program waits on the stack until its imports, walked in order, are done.
  struct walk {
    KAV_PROGRAM program;
    KAV_PROGRAM_LIST imports;
  };
  // The stack holds the chain of programs from the starting one down to the one being handled, so
  // deep imports take heap memory and not call depth. If P imports Q and R, the definitions are
  // expanded in the order Q, R, P.
  std::vector<walk> stack{{program, program->imported_programs}};
  while (!stack.empty()) {
    walk& top = stack.back();
    if (tag_of(top.imports) == KAV_PROGRAM_LIST_TAG) {
      KAV_PROGRAM imported = top.imports->PROGRAM_LIST.head;
      // The step to the next import has to come before the push, because push_back may move the
      // elements and leave `top` dangling. For the same reason the loop starts over at once and
      // takes a new reference.
      top.imports = top.imports->PROGRAM_LIST.tail;
      stack.push_back({imported, imported->imported_programs});
      continue;
    }
    // Reached only when no import of this program is left, so everything it imports has been
    // expanded before its own definitions are.
    KAV_COMPILE_KAV_EXPAND_DEFINITION_LIST(top.program->definitions);
    stack.pop_back();
  }
}
