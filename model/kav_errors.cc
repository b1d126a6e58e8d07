// Diagnostics of the analysis: the header and end steps that lay out and count
// every message, the message functions (each one row of the table in
// kav_messages.cc), and the checks over binding lists and array bounds.
#include "model/kav_errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "model/kav_config.h"
#include "model/kav_integer_text.h"
#include "model/kav_list_walk.h"
#include "model/kav_messages.h"
#include "model/kav_naming.h"
#include "model/kav_place_index.h"
#include "model/kav_print.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

// The kind is the one part of the header that differs between errors and warnings; the layout
// functions take it as an argument.
constexpr char kErrorKind[] = "error";
constexpr char kWarningKind[] = "warning";
constexpr char kHeaderStart[] = "** ";
constexpr char kFileSeparator[] = " : ";
constexpr char kAtLine[] = " at line ";
constexpr char kBlank[] = " ";
// Ends the header line and indents the message text by eight blanks.
constexpr char kTextIndent[] = "\n        ";
constexpr char kMessageEnd[] = "\n\n";
constexpr char kListSeparator[] = ", ";
// The trailing blank belongs to the word, as it is put into the message text as it stands.
constexpr char kInputWord[] = "input ";
constexpr char kOutputWord[] = "output ";
// A binding whose name starts with this character counts as a signal in the unused checks.
constexpr char kSignalMark = '_';
// Returned for an array range that was reported as wrong, so the caller still gets a readable
// number.
constexpr char kNoSize[] = "0";

// Lets the callers read the first character without a null test: a missing file and an empty one
// are treated alike.
ADT_STRING file_or_empty(ADT_STRING file) {
  ostrel_frame frame(__func__);
  return file == nullptr ? "" : file;
}

// The file name is written only when it ends with the Vesk extension; a name
// shorter than the extension does not.
bool is_vesk_file(ADT_STRING file) {
  ostrel_frame frame(__func__);
  const std::string_view name(file);
  const std::string_view extension(KAV_COMPILE_KAV_GET_EXTENSION());
  // The length is tested first because the subtraction is unsigned: for "m" it would wrap, and
  // substr would throw. For "a.vesk" it is 6 - 5 = 1, and the rest from there is ".vesk".
  return name.size() >= extension.size() &&
         name.substr(name.size() - extension.size()) == extension;
}

// Steps 1 to 3 of the layout.
void write_header(const char* kind, ADT_NAT line, ADT_STRING file) {
  ostrel_frame frame(__func__);
  file = file_or_empty(file);
  KAV_WRITE_STRING(kHeaderStart);
  if (file[0] != '\0' || line != 0) {
    // Decides only about the name. The line is written even when the file has another extension.
    if (is_vesk_file(file)) {
      KAV_WRITE_STRING(file);
      KAV_WRITE_STRING(kFileSeparator);
    }
    KAV_WRITE_STRING(kind);
    KAV_WRITE_STRING(kAtLine);
    KAV_WRITE_STRING(std::to_string(line).c_str());
  } else {
    KAV_WRITE_STRING(kind);
    KAV_WRITE_STRING(kBlank);
  }
  KAV_WRITE_STRING(kTextIndent);
}

void write_positionless_header(const char* kind) {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kHeaderStart);
  KAV_WRITE_STRING(kind);
  KAV_WRITE_STRING(kBlank);
  KAV_WRITE_STRING(kTextIndent);
}

// Identifiers made by the translation itself carry an empty file. The undeclared and unused
// messages use this test to keep silent about names that do not stand in a source text.
bool has_file(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  return file_or_empty(identifier->file)[0] != '\0';
}

// The first variable of a signal's communication variables, or null when its
// list is empty.
KAV_VARIABLE first_variable(KAV_COM_VARIABLE_LIST signal) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE_LIST list = nullptr;
  // The single forms hold their variable directly and return at once; the list forms only select
  // their list, and its head is taken after the switch.
  switch (signal->tag) {
    case KAV_SINGLE_SEND_COM_VARIABLE_LIST_TAG:
      return signal->SINGLE_SEND_COM_VARIABLE_LIST.com_variable;
    case KAV_SINGLE_RECEIVE_COM_VARIABLE_LIST_TAG:
      return signal->SINGLE_RECEIVE_COM_VARIABLE_LIST.com_variable;
    case KAV_SEND_COM_VARIABLE_LIST_TAG:
      list = signal->SEND_COM_VARIABLE_LIST.com_variables;
      break;
    case KAV_RECEIVE_COM_VARIABLE_LIST_TAG:
      list = signal->RECEIVE_COM_VARIABLE_LIST.com_variables;
      break;
    default:
      // A signal with any other tag stops the program; it is not reported as having no position.
      unexpected_code_reached();
  }
  return KAV_LIST_IS_CONS(list) ? list->VARIABLE_LIST.head : nullptr;
}

// An empty signal list has no variable to point at, so its message is written without a position
// and is not dropped.
kav_position at_first_variable(KAV_COM_VARIABLE_LIST signal) {
  ostrel_frame frame(__func__);
  KAV_VARIABLE first = first_variable(signal);
  return first == nullptr ? kav_nowhere() : kav_at(first);
}

// The names of a channel's variables, ", " between them.
void write_variable_names(KAV_VAR_LIST list) {
  ostrel_frame frame(__func__);
  // The flag is cleared in the loop's step, so the separator stands before each name but the
  // first; an empty list writes nothing.
  for (bool first = true; KAV_LIST_IS_CONS(list); list = list->VAR_LIST.tail, first = false) {
    if (!first) KAV_WRITE_STRING(kListSeparator);
    KAV_WRITE_STRING(list->VAR_LIST.head->Variable);
  }
}

// Types in Vesk notation, ", " between them.
void write_type_list(KAV_TYPE_LIST list) {
  ostrel_frame frame(__func__);
  // The same walk as for variable names, but each type goes through the type printer, as a type is
  // not a plain text.
  for (bool first = true; KAV_LIST_IS_CONS(list); list = list->TYPE_LIST.tail, first = false) {
    if (!first) KAV_WRITE_STRING(kListSeparator);
    KAV_COMPILE_KAV_PRINT_TYPE(list->TYPE_LIST.head);
  }
}

// Pairs the type with its printer as one message value, so that the messages below name types in
// the same notation.
kav_message_value type_value(KAV_TYPE type) {
  ostrel_frame frame(__func__);
  return kav_fragment<KAV_TYPE, KAV_COMPILE_KAV_PRINT_TYPE>(type);
}

// The messages that serve both a call in a block and an instance in a system:
// @1 names the entity, @2 the instance.
void write_call_or_instance(kav_message call_form, kav_message instance_form, ADT_BOOL call,
                            const kav_position& position, KAV_IDENTIFIER entity,
                            KAV_IDENTIFIER instance) {
  ostrel_frame frame(__func__);
  // Only the value 1 selects the call form. The values are always given as entity, then instance,
  // whatever order the public function takes them in.
  kav_write_message(call == 1 ? call_form : instance_form, position,
                    {kav_name(entity), kav_name(instance)});
}

// Gives the message both directions: the third value is the expected one and the fourth its
// opposite. With expected_input 1 these are "input " and "output ", otherwise the reverse. The
// argument found comes last, already paired with its printer by the caller.
void write_wrong_io(KAV_IDENTIFIER instance, kav_message_value found, ADT_BOOL expected_input,
                    KAV_IDENTIFIER entity, ADT_BOOL call) {
  ostrel_frame frame(__func__);
  const bool input = expected_input == 1;
  kav_write_message(
      call == 1 ? kav_message::wrong_io_call : kav_message::wrong_io_instance, kav_at(instance),
      {kav_name(entity), kav_name(instance), kav_text(input ? kInputWord : kOutputWord),
       kav_text(input ? kOutputWord : kInputWord), found});
}

// An empty name reads its end character here and so is no signal.
bool is_signal_name(KAV_TYPE_TUPLE_ID_NO entry) {
  ostrel_frame frame(__func__);
  return entry->Element->lexeme[0] == kSignalMark;
}

// The entries of a binding list from the oldest to the newest.
std::vector<KAV_TYPE_TUPLE_ID_NO> oldest_first(KAV_BINDING_LIST list) {
  ostrel_frame frame(__func__);
  std::vector<KAV_TYPE_TUPLE_ID_NO> entries;
  // The head of a binding list is its newest entry, so the entries are gathered newest first and
  // then reversed. The checks need the old-to-new order to report in the order of the
  // declarations.
  for (; KAV_LIST_IS_CONS(list); list = list->BINDING_LIST.tail) {
    entries.push_back(list->BINDING_LIST.head);
  }
  std::reverse(entries.begin(), entries.end());
  return entries;
}

// The letter a-z mapped to upper case, every other character unchanged: two
// names compare equal ignoring letter case when they agree character by
// character under this mapping.
unsigned char folded(char c) {
  // Works on the letters a to z without the locale: 'b' (98) becomes 66, 'B', while '_' and the
  // digits stay as they are.
  return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// The bit that tells a lower-case letter from its upper case.
constexpr unsigned char kCaseBit = 'a' - 'A';

// Called once per pair of names in the duplicate checks; it opens no trace frame.
bool same_but_for_case(ADT_STRING a, ADT_STRING b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (folded(*a) != folded(*b)) return false;
  }
  // The loop ends when either name ends, so this is true only when both do: "ab" and "AB" agree,
  // while "ab" and "abc" compare the end character with 'c' and differ.
  return *a == *b;
}

// For each (scope number, name ignoring letter case) of a scope's entries, the
// place of the newest entry met so far: an open-addressing table of places,
// so the duplicate check makes no allocation per entry.
class newest_by_name {
 public:
  // Reads all names and scope numbers once and sizes the table for good; it never grows. The keys
  // hold pointers to the entries' texts, so the entries must outlive the table.
  explicit newest_by_name(const KAV_BINDING_ENTRIES& entries) {
    keys_.reserve(entries.size());
    for (KAV_TYPE_TUPLE_ID_NO entry : entries)
      keys_.push_back(Key{entry->Element->lexeme, entry->No_Liste});
    // Doubled until it is at least twice the number of entries: 20 entries need 40, so 16 grows to
    // 32 and then 64. A power of two lets a mask replace the division, and the free half makes
    // sure that a search meets an empty slot.
    std::size_t capacity = kMinCapacity;
    while (capacity < 2 * entries.size()) capacity *= 2;
    // The hash of an empty slot means nothing; only the place tells that it is empty.
    slots_.assign(capacity, Slot{0, kEmpty});
  }
  // The largest 32-bit value. It can stand for no entry only while there are fewer entries than
  // that.
  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
  /// The place held for the key of the entry at `place` (the newest earlier
  /// place with the same key), or `kEmpty`; `place` is held from now on.
  std::uint32_t swap_in(std::uint32_t place) {
    const Key& key = keys_[place];
    const std::uint32_t key_hash = hash(key);
    const std::size_t mask = slots_.size() - 1;
    // Linear probing from the slot given by the low bits of the hash, wrapping at the end. It
    // stops because the table always keeps empty slots.
    for (std::size_t at = key_hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      // Slots are never freed, so an empty one proves that the key is new. For a known key the
      // hash is compared first and the names only when it agrees.
      if (slot.place == kEmpty || (slot.hash == key_hash && same_key(keys_[slot.place], key))) {
        const std::uint32_t earlier = slot.place;
        // Both cases store the new place. A repeated key overwrites its own slot, so later entries
        // meet the newest place, and used slots never outnumber the entries.
        slot = Slot{key_hash, place};
        return earlier;
      }
    }
  }

 private:
  // A key's hash beside its place, so that only keys of the same hash are
  // compared.
  struct Slot {
    // Kept here so that most foreign slots are passed over without reading a name.
    std::uint32_t hash;
    std::uint32_t place;
  };
  static constexpr std::size_t kMinCapacity = 16;
  // Start value and prime of the 64-bit FNV hash.
  static constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
  static constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
  static constexpr unsigned kHighHalf = 32;
  // An entry's name and scope number, read once from the entry.
  struct Key {
    // Points to the entry's own text; nothing is freed through it.
    ADT_STRING name;
    ADT_INT scope;
  };
  // The hash drops kCaseBit of every byte: keys equal but for letter
  // case hash alike, and only keys of the same hash are compared.
  static std::uint32_t hash(const Key& key) {
    // The scope number goes into the start value, so the same name in two scopes normally starts
    // its search at different slots.
    std::uint64_t h = kFnvOffset ^ static_cast<std::uint32_t>(key.scope);
    for (ADT_STRING c = key.name; *c != '\0'; ++c) {
      // Clearing the bit maps 'a' (97) to 65, the value of 'A'. It also joins some characters that
      // are not letters, such as '@' and '`', which is harmless because same_key compares the
      // names afterwards.
      h = (h ^ (static_cast<unsigned char>(*c) & ~kCaseBit)) * kFnvPrime;
    }
    // Folds the upper half into the lower one, since the multiplication carries changes upward and
    // the table takes its index from the low bits.
    return static_cast<std::uint32_t>(h ^ (h >> kHighHalf));
  }
  static bool same_key(const Key& a, const Key& b) {
    // The scope number is compared first, as it costs less than the names. Entries of different
    // scopes never share a slot.
    return a.scope == b.scope && same_but_for_case(a.name, b.name);
  }
  std::vector<Key> keys_;
  std::vector<Slot> slots_;
};

// The message of one duplicate: the same name, or the same name but for
// letter case.
void report_duplicate(KAV_TYPE_TUPLE_ID_NO entry, KAV_TYPE_TUPLE_ID_NO earlier) {
  ostrel_frame frame(__func__);
  // The callers have already found the names equal but for letter case, so this exact comparison
  // only chooses between the two messages.
  if (std::strcmp(entry->Element->lexeme, earlier->Element->lexeme) == 0) {
    KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_ID(entry->Element, earlier->Element);
  } else {
    KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_CASE_ID(entry->Element, earlier->Element);
  }
}

// Most scopes hold a few names: for at most this many entries the duplicate
// check walks the older entries of each one, as the rule is stated, which
// costs less than making the map.
constexpr std::size_t kWalkedScope = 16;

// Expects at most kWalkedScope entries, ordered from the oldest; its arrays have no room for more,
// and the caller makes that test. The result must stay the same as that of the table used for
// larger lists.
void check_duplicates_by_walk(const KAV_BINDING_ENTRIES& entries) {
  ostrel_frame frame(__func__);
  const std::size_t count = entries.size();
  ADT_STRING names[kWalkedScope];
  unsigned char firsts[kWalkedScope];  // the first character of each name, folded
  ADT_INT scopes[kWalkedScope];
  // Copies what the inner loop compares into arrays, so that the up to 120 pairs of a full list of
  // 16 do not read the entries again.
  for (std::size_t at = 0; at < count; ++at) {
    names[at] = entries[at]->Element->lexeme;
    firsts[at] = folded(names[at][0]);
    scopes[at] = entries[at]->No_Liste;
  }
  for (std::size_t position = 1; position < count; ++position) {
    // The test reads the index before lowering it, so the walk goes from position - 1 down to 0
    // without the unsigned index wrapping.
    for (std::size_t earlier = position; earlier-- > 0;) {
      // For scope numbers 1, 2, 1 the third entry passes over the 2 and is compared with the
      // first. For 2, 1, 2 the third meets the smaller 1 and stops: the two entries of number 2
      // belong to different scopes and may share a name.
      if (scopes[earlier] == scopes[position]) {
        // The folded first characters settle most pairs without a call.
        if (firsts[earlier] == firsts[position] &&
            same_but_for_case(names[position], names[earlier])) {
          report_duplicate(entries[position], entries[earlier]);
          // One message per entry: a name declared three times gives two messages, each against
          // the declaration just before it.
          break;
        }
      } else if (scopes[position] > scopes[earlier]) {
        break;
      }
    }
  }
}

// What the literal checks of the binding helpers say of one bound.
struct classified_bound {
  // True when the bound is a literal; only then is value used.
  bool literal;
  // False for a negated literal. The sign is kept apart because the literal's text does not
  // contain it.
  bool positive;
  KAV_LITERAL_CONSTANT value;
};

classified_bound classify(KAV_UNARY_EXPRESSION bound) {
  ostrel_frame frame(__func__);
  // The call below takes five results by reference. They start at 0 and null, so a result that it
  // does not set reads as no.
  ADT_BOOL literal = 0;
  ADT_BOOL identifier = 0;
  ADT_BOOL positive = 0;
  KAV_LITERAL_CONSTANT value = nullptr;
  KAV_ENUM_IDENTIFIER enumeration = nullptr;
  KAV_COMPILE_KAV_CHECK_UNARY_EXPRESSION(bound, literal, identifier, positive, value, enumeration);
  // The identifier and enumeration results are dropped; a bound that is no literal is reported by
  // the caller in the same way whatever it is.
  return {literal == 1, positive == 1, value};
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout.

void KAV_COMPILE_KAV_PRINT_ERROR_HEADER(ADT_NAT line, ADT_STRING file) {
  // First half of an error message. The caller writes the text and then calls the matching end
  // function, which counts the message.
  ostrel_frame frame(__func__);
  write_header(kErrorKind, line, file);
}

void KAV_COMPILE_KAV_PRINT_ERROR_HEADER() {
  ostrel_frame frame(__func__);
  write_positionless_header(kErrorKind);
}

void KAV_COMPILE_KAV_PRINT_WARNING_HEADER(ADT_NAT line, ADT_STRING file) {
  ostrel_frame frame(__func__);
  // Opened before the first character, so that the header belongs to the warning too.
  // KAV_COMPILE_KAV_PRINT_WARNING_END closes it, so each warning header needs its end.
  KAV_OPEN_WARNING();
  write_header(kWarningKind, line, file);
}

void KAV_COMPILE_KAV_PRINT_WARNING_HEADER() {
  ostrel_frame frame(__func__);
  // The same order as in the warning header with a position: open first, then write.
  KAV_OPEN_WARNING();
  write_positionless_header(kWarningKind);
}

// Writes the blank line after the message and adds the error to the count. Without this call the
// message would be visible but not counted.
void KAV_COMPILE_KAV_PRINT_ERROR_END() {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kMessageEnd);
  KAV_INCREMENT_ERRORS();
}

// Undoes the opening made by the warning header. The closing comes last, after the final newlines
// are written.
void KAV_COMPILE_KAV_PRINT_WARNING_END() {
  ostrel_frame frame(__func__);
  KAV_WRITE_STRING(kMessageEnd);
  KAV_INCREMENT_WARNINGS();
  KAV_CLOSE_WARNING();
}

// ---------------------------------------------------------------------------
// Declarations, literals, signals and blocks.

void KAV_COMPILE_KAV_PRINT_ERROR(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  // A name without a file was made by the translation, so it is passed over and not counted.
  if (!has_file(identifier)) return;
  kav_write_message(kav_message::undeclared, kav_at(identifier), {kav_name(identifier)});
}

// The message stands at the later declaration; the earlier identifier only gives the line
// mentioned in the text.
void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_ID(KAV_IDENTIFIER identifier, KAV_IDENTIFIER earlier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::duplicate_id, kav_at(identifier),
                    {kav_name(identifier), kav_number(earlier->line)});
}

// Here the earlier name is a value as well, because the two spellings differ: "Count" and "count"
// must both be shown.
void KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_CASE_ID(KAV_IDENTIFIER identifier,
                                                   KAV_IDENTIFIER earlier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::duplicate_case_id, kav_at(identifier),
                    {kav_name(identifier), kav_name(earlier), kav_number(earlier->line)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_WRONG_PROGRAM_NAME(KAV_IDENTIFIER program) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::wrong_program_name, kav_at(program), {kav_name(program)});
}

// The literal is shown in its source spelling and gives the position itself.
void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_LITERAL(KAV_LITERAL_CONSTANT literal) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unexpected_literal, kav_at(literal),
                    {kav_text(KAV_COMPILE_KAV_GET_LEXEME(literal))});
}

// Shows both bounds but stands at the low one. Only the lexemes appear, so the sign of a negated
// bound is not part of the values given.
void KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_LITERAL(KAV_LITERAL_CONSTANT low,
                                                   KAV_LITERAL_CONSTANT high) {
  ostrel_frame frame(__func__);
  kav_write_message(
      kav_message::incorrect_literal, kav_at(low),
      {kav_text(KAV_COMPILE_KAV_GET_LEXEME(low)), kav_text(KAV_COMPILE_KAV_GET_LEXEME(high))});
}

void KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::constant, kav_at(identifier), {kav_name(identifier)});
}

// Takes its position from the first variable of the signal; the function below writes the same
// message for an activation, which is a single variable.
void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL(KAV_COM_VARIABLE_LIST signal) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::signal_defined, at_first_variable(signal), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT(KAV_VARIABLE activation) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::signal_defined, kav_at(activation), {});
}

// Shares its message with the activation form below; the two differ only in where the position
// comes from.
void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_LOOP(KAV_COM_VARIABLE_LIST signal) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::signal_in_loop, at_first_variable(signal), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_SIGNAL_ACT_LOOP(KAV_VARIABLE activation) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::signal_in_loop, kav_at(activation), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_INPUT(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::not_input, kav_at(identifier), {kav_name(identifier)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_OUTPUT(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::not_output, kav_at(identifier), {kav_name(identifier)});
}

// No name goes into the text, so the position at the first variable is all that leads the reader
// to the signal.
void KAV_COMPILE_KAV_PRINT_ERROR_NO_COM(KAV_COM_VARIABLE_LIST signal) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::signal_in_block, at_first_variable(signal), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_NO_ACT(KAV_VARIABLE activation) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::activation_in_block, kav_at(activation), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_NO_ANY(KAV_VARIABLE variable) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::nondeterminism_in_block, kav_at(variable), {});
}

// The same message as for a variable, but a selection brings no variable here, so it has no
// position.
void KAV_COMPILE_KAV_PRINT_ERROR_NO_SELECT() {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::nondeterminism_in_block, kav_nowhere(), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_POS(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::channel_position, kav_at(identifier), {kav_name(identifier)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_EXTERNAL_BLOCK(KAV_IDENTIFIER block) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::external_block, kav_at(block), {kav_name(block)});
}

// The pattern list is printed into the text because this message has no position that would lead
// to it.
void KAV_COMPILE_KAV_PRINT_ERROR_CASE_NB_PATTERNS(KAV_PATTERN_LIST patterns) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::case_nb_patterns, kav_nowhere(),
                    {kav_fragment<KAV_PATTERN_LIST, KAV_COMPILE_KAV_PRINT_PATTERN_LIST>(patterns)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_SIGNAL(KAV_IDENTIFIER entity) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unused_signal, kav_at(entity), {kav_name(entity)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_ENUM(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::enum_as_literal, kav_at(identifier), {kav_name(identifier)});
}

// The bound is an expression and is only printed; the position comes from the type identifier.
void KAV_COMPILE_KAV_PRINT_ERROR_TYPE_LITERAL_CONSTANT(KAV_UNARY_EXPRESSION bound,
                                                       KAV_IDENTIFIER type) {
  ostrel_frame frame(__func__);
  kav_write_message(
      kav_message::type_literal_constant, kav_at(type),
      {kav_fragment<KAV_UNARY_EXPRESSION, KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION>(bound),
       kav_name(type)});
}

// Unlike the message for a bound, no identifier comes with the pattern, so this one has no
// position.
void KAV_COMPILE_KAV_PRINT_ERROR_CASE_LITERAL_CONSTANT(KAV_UNARY_EXPRESSION pattern) {
  ostrel_frame frame(__func__);
  kav_write_message(
      kav_message::case_literal_constant, kav_nowhere(),
      {kav_fragment<KAV_UNARY_EXPRESSION, KAV_COMPILE_KAV_PRINT_UNARY_EXPRESSION>(pattern)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_ID(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  // The same silence as for undeclared names: an unused identifier that the translation made is no
  // error of the source.
  if (!has_file(identifier)) return;
  kav_write_message(kav_message::unused_id_error, kav_at(identifier), {kav_name(identifier)});
}

void KAV_COMPILE_KAV_PRINT_WARNING(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  // Must agree with the test in the error form, so that choosing errors or warnings changes the
  // kind of the messages but not which names are reported.
  if (!has_file(identifier)) return;
  kav_write_message(kav_message::unused_id_warning, kav_at(identifier), {kav_name(identifier)});
}

// Unlike the warning above, this one and the two below do not test the file, so they also write
// for an identifier without one.
void KAV_COMPILE_KAV_PRINT_WARNING_NO_SIGNAL(KAV_IDENTIFIER entity) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::no_signal, kav_at(entity), {kav_name(entity)});
}

void KAV_COMPILE_KAV_PRINT_WARNING_UNUSED_SIGNAL_VAR(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unused_signal_var, kav_at(identifier), {kav_name(identifier)});
}

void KAV_COMPILE_KAV_PRINT_WARNING_VAR_OUTSIDE_SIGNAL(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::var_outside_signal, kav_at(identifier), {kav_name(identifier)});
}

// ---------------------------------------------------------------------------
// Checks over a binding list.

// Walking the older entries from the newest: entries of a greater scope number
// are passed over, the first of a smaller one ends the walk, and the first of
// the same number with the same name (exactly or but for letter case) is the
// duplicate. Done for every entry with one map from (scope number, name key)
// to the newest entry so far: that entry is the nearest candidate, and it lies
// inside the walk exactly when it is newer than the nearest older entry with a
// smaller scope number (found with a stack of increasing numbers).
void KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(KAV_BINDING_LIST list) {
  ostrel_frame frame(__func__);
  // The list form only turns the order round; the decision is made in one place, over entries from
  // the oldest to the newest.
  KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(oldest_first(list));
}

void KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(const KAV_BINDING_ENTRIES& entries) {
  ostrel_frame frame(__func__);
  // Both ways give the same messages in the same order; the size only decides which is cheaper.
  if (entries.size() <= kWalkedScope) {
    check_duplicates_by_walk(entries);
    return;
  }
  newest_by_name newest(entries);
  std::vector<std::size_t> smaller_scopes;  // positions with increasing numbers
  for (std::size_t position = 0; position < entries.size(); ++position) {
    KAV_TYPE_TUPLE_ID_NO entry = entries[position];
    // Removes the positions whose number is greater or equal, so the top is then the nearest older
    // entry with a strictly smaller number. Each position is pushed once and removed at most once,
    // which keeps the whole check linear.
    while (!smaller_scopes.empty() && entries[smaller_scopes.back()]->No_Liste >= entry->No_Liste) {
      smaller_scopes.pop_back();
    }
    // Read before the push below, which puts the current position on top.
    const bool bounded = !smaller_scopes.empty();
    const std::size_t bound = bounded ? smaller_scopes.back() : 0;
    smaller_scopes.push_back(position);

    // Done for each entry, whether it is reported or not, so that the next entry of the same name
    // meets this one as the nearest.
    const std::uint32_t earlier = newest.swap_in(static_cast<std::uint32_t>(position));
    // With the same name at places 0 and 2 and scope numbers 2, 1, 2, the bound at place 2 is 1
    // and the earlier place is 0, so nothing is reported. With 1, 2, 2 and the name at places 1
    // and 2, the bound is 0 and place 1 lies above it: a duplicate.
    if (earlier != newest_by_name::kEmpty && (!bounded || earlier > bound)) {
      report_duplicate(entry, entries[earlier]);
    }
  }
}

// With one scope number for all entries the walk of the older entries ends at
// the first with the same name but for letter case: the newest such entry. A
// small scope walks the keys (names are compared only under the same hash);
// a larger one has it from one index from the name keys to the newest place.
void KAV_COMPILE_KAV_CHECK_DUPLICATE_ID(const KAV_BINDING_ENTRIES& entries,
                                        const std::vector<kav_duplicate_key>& keys) {
  ostrel_frame frame(__func__);
  // keys[i] must belong to entries[i], and names equal but for letter case must have equal hashes;
  // otherwise a duplicate is missed. Scope numbers are not looked at here, so entries of several
  // scopes need one of the other forms.
  if (entries.size() <= kWalkedScope) {
    for (std::size_t place = 1; place < entries.size(); ++place) {
      const kav_duplicate_key& key = keys[place];
      for (std::size_t earlier = place; earlier-- > 0;) {
        if (keys[earlier].hash == key.hash && same_but_for_case(keys[earlier].name, key.name)) {
          report_duplicate(entries[place], entries[earlier]);
          // Ends at the newest earlier match, so an entry is reported at most once, as in the
          // other forms.
          break;
        }
      }
    }
    return;
  }
  kav_place_index newest;
  newest.reserve(entries.size());
  for (std::size_t place = 0; place < entries.size(); ++place) {
    const kav_duplicate_key& key = keys[place];
    // Stores this place under its key and gives back the one held before. The function passed in
    // compares the names, because equal hashes alone do not prove equal names.
    const std::size_t earlier = newest.exchange(key.hash, place, [&](std::size_t at) {
      return same_but_for_case(keys[at].name, key.name);
    });
    if (earlier != kav_place_index::kNone) report_duplicate(entries[place], entries[earlier]);
  }
}

// The walk for a single entry: `older` must begin with the entry just before it and run from the
// newest to the oldest. At most one message is written.
void KAV_COMPILE_KAV_COMPARE_ID(KAV_TYPE_TUPLE_ID_NO entry, KAV_BINDING_LIST older) {
  ostrel_frame frame(__func__);
  for (; KAV_LIST_IS_CONS(older); older = older->BINDING_LIST.tail) {
    KAV_TYPE_TUPLE_ID_NO earlier = older->BINDING_LIST.head;
    if (entry->No_Liste == earlier->No_Liste) {
      // The exact comparison comes first, so an identical spelling gets the plain duplicate
      // message and not the one about letter case.
      if (std::strcmp(entry->Element->lexeme, earlier->Element->lexeme) == 0) {
        KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_ID(entry->Element, earlier->Element);
        return;
      }
      if (KAV_COMPILE_KAV_COMPARE_CASE_ID(entry->Element->lexeme, earlier->Element->lexeme) == 1) {
        KAV_COMPILE_KAV_PRINT_ERROR_DUPLICATE_CASE_ID(entry->Element, earlier->Element);
        return;
      }
    } else if (entry->No_Liste > earlier->No_Liste) {
      return;
    }
  }
}

void KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(KAV_BINDING_LIST list, ADT_BOOL as_error,
                                          ADT_BOOL check_all, ADT_BOOL skip_undeclared) {
  ostrel_frame frame(__func__);
  // Turns the list round so that the messages follow the order of the declarations.
  KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(oldest_first(list), as_error, check_all, skip_undeclared);
}

void KAV_COMPILE_KAV_CHECK_UNUSED_ELEMENT(const KAV_BINDING_ENTRIES& entries, ADT_BOOL as_error,
                                          ADT_BOOL check_all, ADT_BOOL skip_undeclared) {
  ostrel_frame frame(__func__);
  for (KAV_TYPE_TUPLE_ID_NO entry : entries) {
    // Without check_all only the entries marked Is_Enum are looked at, and those found unused get
    // the signal variable warning further down.
    if (entry->Is_Enum != 1 && check_all != 1) continue;
    // The undeclared message depends on this flag alone, whatever the use count says.
    const bool declared = entry->Ext == 1;
    // The fields first: most entries are used, and then their name is not read.
    if (entry->Nb_Util > 0 || !declared || is_signal_name(entry)) {
      // skip_undeclared set to 1 silences this message. Even without it, an identifier with no
      // file is passed over by the message function.
      if (!declared && skip_undeclared != 1) KAV_COMPILE_KAV_PRINT_ERROR(entry->Element);
    } else if (check_all != 1) {
      KAV_COMPILE_KAV_PRINT_WARNING_UNUSED_SIGNAL_VAR(entry->Element);
    } else if (as_error == 1) {
      KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_ID(entry->Element);
    } else {
      KAV_COMPILE_KAV_PRINT_WARNING(entry->Element);
    }
  }
}

void KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(KAV_BINDING_LIST list, KAV_IDENTIFIER entity) {
  ostrel_frame frame(__func__);
  KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(oldest_first(list), entity);
}

void KAV_COMPILE_KAV_CHECK_UNUSED_SIGNAL(const KAV_BINDING_ENTRIES& entries,
                                         KAV_IDENTIFIER entity) {
  ostrel_frame frame(__func__);
  // From the newest entry: the first unused signal name is reported.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // Starting from the newest changes nothing in the message, which names the entity and not the
    // signal; it only decides where the search ends.
    if ((*it)->Nb_Util == 0 && is_signal_name(*it)) {
      KAV_COMPILE_KAV_PRINT_ERROR_UNUSED_SIGNAL(entity);
      // One message per entity, however many of its signals are unused.
      return;
    }
  }
}

// Returns the number of elements as text. The order of the tests matters: both bounds must be
// literals before their tags are read, and integers before their texts are converted. Any failure
// is reported and gives "0".
ADT_STRING KAV_COMPILE_KAV_CHECK_ARRAY_RANGE(KAV_UNARY_EXPRESSION low, KAV_UNARY_EXPRESSION high,
                                             KAV_IDENTIFIER type) {
  ostrel_frame frame(__func__);
  const classified_bound low_bound = classify(low);
  const classified_bound high_bound = classify(high);
  if (!low_bound.literal || !high_bound.literal) {
    // Both bounds are tested before returning, so two wrong bounds are reported in one run.
    if (!low_bound.literal) KAV_COMPILE_KAV_PRINT_ERROR_TYPE_LITERAL_CONSTANT(low, type);
    if (!high_bound.literal) KAV_COMPILE_KAV_PRINT_ERROR_TYPE_LITERAL_CONSTANT(high, type);
    return kNoSize;
  }
  // Goes from the low bound to the high one and stops at the first that is no integer, so here
  // only one message is written.
  for (KAV_LITERAL_CONSTANT literal : {low_bound.value, high_bound.value}) {
    if (literal->tag != KAV_INTEGER_TAG) {
      KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_LITERAL(literal);
      return kNoSize;
    }
  }
  // The sign comes from the classification and not from the text: for the bound -3 the lexeme is
  // "3" and the second argument is true.
  const kav_signed_integer from =
      kav_integer_of_text(KAV_COMPILE_KAV_GET_LEXEME(low_bound.value), !low_bound.positive);
  const kav_signed_integer to =
      kav_integer_of_text(KAV_COMPILE_KAV_GET_LEXEME(high_bound.value), !high_bound.positive);
  // Only a high bound below the low one is wrong; equal bounds pass and go on to be counted.
  if (kav_integer_less(to, from)) {
    KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_LITERAL(low_bound.value, high_bound.value);
    return kNoSize;
  }
  // The count exists only as the result of this expression, so a runtime string is made from it
  // for the caller.
  return ADT_STRING_NEW(kav_integer_count(from, to).c_str());
}

// ---------------------------------------------------------------------------
// Arguments and channels.

void KAV_COMPILE_KAV_PRINT_ERROR_CONSTANT_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                                    ADT_BOOL call) {
  ostrel_frame frame(__func__);
  // The position is the entity, while the messages on entity, plain and channel arguments below
  // stand at the instance.
  write_call_or_instance(kav_message::constant_arguments_call,
                         kav_message::constant_arguments_instance, call, kav_at(entity), entity,
                         instance);
}

void KAV_COMPILE_KAV_PRINT_ERROR_NO_CONSTANT_ARGUMENTS(KAV_IDENTIFIER entity,
                                                       KAV_IDENTIFIER instance, ADT_BOOL call) {
  ostrel_frame frame(__func__);
  // The counterpart of the message above, with the same position and the same order of values.
  write_call_or_instance(kav_message::no_constant_arguments_call,
                         kav_message::no_constant_arguments_instance, call, kav_at(entity), entity,
                         instance);
}

// The instance gives the position, as it is the call or the instance that has the wrong arguments.
void KAV_COMPILE_KAV_PRINT_ERROR_ENTITY_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                                  ADT_BOOL call) {
  ostrel_frame frame(__func__);
  write_call_or_instance(kav_message::entity_arguments_call, kav_message::entity_arguments_instance,
                         call, kav_at(instance), entity, instance);
}

void KAV_COMPILE_KAV_PRINT_ERROR_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                           ADT_BOOL call) {
  ostrel_frame frame(__func__);
  write_call_or_instance(kav_message::arguments_call, kav_message::arguments_instance, call,
                         kav_at(instance), entity, instance);
}

// Differs from the two messages above only in its pair of texts; the position and the values are
// the same.
void KAV_COMPILE_KAV_PRINT_ERROR_CHANNEL_ARGUMENTS(KAV_IDENTIFIER entity, KAV_IDENTIFIER instance,
                                                   ADT_BOOL call) {
  ostrel_frame frame(__func__);
  write_call_or_instance(kav_message::channel_arguments_call,
                         kav_message::channel_arguments_instance, call, kav_at(instance), entity,
                         instance);
}

// Takes the instance before the entity, unlike the functions above. Both have the same type, so
// the compiler does not notice swapped arguments.
void KAV_COMPILE_KAV_PRINT_ERROR_UNINITIALIZED_PARAMETER(KAV_IDENTIFIER instance,
                                                         KAV_IDENTIFIER entity, ADT_BOOL call) {
  ostrel_frame frame(__func__);
  write_call_or_instance(kav_message::uninitialized_parameter_call,
                         kav_message::uninitialized_parameter_instance, call, kav_at(instance),
                         entity, instance);
}

void KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_CHANNEL(KAV_IDENTIFIER instance,
                                                  KAV_BASIC_ARGUMENT_LIST found,
                                                  ADT_BOOL expected_input, KAV_IDENTIFIER entity,
                                                  ADT_BOOL call) {
  ostrel_frame frame(__func__);
  // The channel is a list of arguments and needs the list printer; the next function passes a
  // single argument with its own. The rest of the message is shared.
  write_wrong_io(
      instance,
      kav_fragment<KAV_BASIC_ARGUMENT_LIST, KAV_COMPILE_KAV_PRINT_BASIC_ARGUMENT_LIST>(found),
      expected_input, entity, call);
}

void KAV_COMPILE_KAV_PRINT_ERROR_WRONG_IO_ARGUMENT(KAV_IDENTIFIER instance, KAV_ARGUMENT found,
                                                   ADT_BOOL expected_input, KAV_IDENTIFIER entity,
                                                   ADT_BOOL call) {
  ostrel_frame frame(__func__);
  write_wrong_io(instance, kav_fragment<KAV_ARGUMENT, KAV_COMPILE_KAV_PRINT_ARGUMENT>(found),
                 expected_input, entity, call);
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_ARGUMENT(KAV_IDENTIFIER instance, KAV_ARGUMENT argument,
                                                     KAV_IDENTIFIER entity, ADT_BOOL call) {
  ostrel_frame frame(__func__);
  kav_write_message(
      call == 1 ? kav_message::unexpected_argument_call : kav_message::unexpected_argument_instance,
      kav_at(instance),
      {kav_name(entity), kav_name(instance),
       kav_fragment<KAV_ARGUMENT, KAV_COMPILE_KAV_PRINT_ARGUMENT>(argument)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CONST_ARG(KAV_IDENTIFIER alias) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unexpected_const_arg, kav_at(alias), {kav_name(alias)});
}

// The count is given by the caller and only printed; nothing is checked here.
void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_USED_NETWORK_VAR(KAV_IDENTIFIER parameter,
                                                           ADT_NAT count) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::multiple_used_network_var, kav_at(parameter),
                    {kav_name(parameter), kav_number(count)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_NO_INDEPENDENT_ENTITY() {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::no_independent_entity, kav_nowhere(), {});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_CHANNEL_IN_SYSTEM(KAV_IDENTIFIER instance,
                                                              KAV_VAR_LIST channel,
                                                              KAV_IDENTIFIER entity,
                                                              ADT_BOOL call) {
  ostrel_frame frame(__func__);
  // The channel's variables are written by the local name writer, with commas between them.
  kav_write_message(
      call == 1 ? kav_message::channel_in_system_call : kav_message::channel_in_system_instance,
      kav_at(instance),
      {kav_name(entity), kav_name(instance),
       kav_fragment<KAV_VAR_LIST, write_variable_names>(channel)});
}

// ---------------------------------------------------------------------------
// Types.

void KAV_COMPILE_KAV_PRINT_ERROR_TYPE_EXPECTED(KAV_VARIABLE_LIST parameters,
                                               KAV_IDENTIFIER environment, ADT_BOOL missing) {
  ostrel_frame frame(__func__);
  // The position is taken from the first parameter, so an empty list has to leave before its head
  // is read; nothing is written or counted then.
  if (!KAV_LIST_IS_CONS(parameters)) return;
  kav_write_message(
      missing == 1 ? kav_message::type_missing : kav_message::type_unexpected,
      kav_at(parameters->VARIABLE_LIST.head),
      {kav_fragment<KAV_VARIABLE_LIST, KAV_COMPILE_KAV_PRINT_VARIABLE_LIST>(parameters),
       kav_name(environment)});
}

// Has no position: the text names the type and the environment instead.
void KAV_COMPILE_KAV_PRINT_ERROR_TYPE_ALREADY_DECLARED(KAV_TYPE type, KAV_IDENTIFIER environment) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::type_already_declared, kav_nowhere(),
                    {type_value(type), kav_name(environment)});
}

// Stands at the field; the type is only shown.
void KAV_COMPILE_KAV_PRINT_ERROR_RECORD_FIELD(KAV_IDENTIFIER field, KAV_TYPE type) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::record_field, kav_at(field), {kav_name(field), type_value(type)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_ARRAY(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::not_array, kav_at(identifier), {kav_name(identifier)});
}

// Gives the literal as it was written and the type that was expected, at the literal's own
// position.
void KAV_COMPILE_KAV_PRINT_ERROR_LITERAL_CST(KAV_LITERAL_CONSTANT literal, KAV_TYPE expected) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::literal_type, kav_at(literal),
                    {kav_text(KAV_COMPILE_KAV_GET_LEXEME(literal)), type_value(expected)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_BINARY_OPERATOR_TYPE(KAV_BINARY_OPERATOR op, KAV_TYPE type,
                                                      KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  // The operator and the type are printed in the text, but the position comes from the identifier,
  // since an operator brings none here.
  kav_write_message(kav_message::binary_operator_type, kav_at(identifier),
                    {kav_member<KAV_BINARY_OPERATOR, KAV_COMPILE_KAV_PRINT_BINARY_OPERATOR>(op),
                     type_value(type)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNARY_OPERATOR_TYPE(KAV_UNARY_OPERATOR op, KAV_TYPE type,
                                                     KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(
      kav_message::unary_operator_type, kav_at(identifier),
      {kav_member<KAV_UNARY_OPERATOR, KAV_COMPILE_KAV_PRINT_UNARY_OPERATOR>(op), type_value(type)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNEXPECTED_TYPE(KAV_TYPE found, KAV_IDENTIFIER identifier,
                                                 KAV_TYPE_LIST expected) {
  ostrel_frame frame(__func__);
  // With an empty list the form without expected types is chosen. The list is still passed as the
  // second value, and its writer would write nothing for it.
  kav_write_message(KAV_LIST_IS_CONS(expected) ? kav_message::unexpected_type_expected
                                               : kav_message::unexpected_type,
                    kav_at(identifier),
                    {type_value(found), kav_fragment<KAV_TYPE_LIST, write_type_list>(expected)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_MULTIPLE_ARGUMENTS_CAST(KAV_IDENTIFIER type) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::multiple_arguments_cast, kav_at(type), {kav_name(type)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_PREDEFINED_FUNCTION(KAV_IDENTIFIER function) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unknown_predefined_function, kav_at(function),
                    {kav_name(function)});
}

// Called for a named type when a default value is asked for. It reports and returns; the caller
// then supplies the empty string literal.
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_DEFAULT_VALUE(KAV_IDENTIFIER type) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unknown_default_value, kav_at(type), {kav_name(type)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_NB_ARG_TYPE(KAV_IDENTIFIER type) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::incorrect_nb_arg_type, kav_at(type), {kav_name(type)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_INCORRECT_CONSTRUCTOR_TYPE(KAV_IDENTIFIER type,
                                                            KAV_TYPE argument_type) {
  ostrel_frame frame(__func__);
  // The argument type is given as a plain name, such as "int32", from the type functions and not
  // through the type printer. That lookup stops on a null type, so one must be given.
  kav_write_message(kav_message::incorrect_constructor_type, kav_at(type),
                    {kav_name(type), kav_text(KAV_COMPILE_KAV_GET_TYPE_NAME(argument_type))});
}

void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unknown_type, kav_at(identifier), {kav_name(identifier)});
}

// The form for a known identifier whose type is unknown: the type comes first in the text, and the
// position is that of the identifier.
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_TYPE(KAV_TYPE type, KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unknown_type_of, kav_at(identifier),
                    {type_value(type), kav_name(identifier)});
}

void KAV_COMPILE_KAV_PRINT_ERROR_RECURSIVE_TYPE(KAV_IDENTIFIER record) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::recursive_type, kav_at(record), {kav_name(record)});
}

// The identifier gives only the position; its name is not passed to the text.
void KAV_COMPILE_KAV_PRINT_WARNING_TYPE_NOT_FOUND(KAV_IDENTIFIER identifier) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::type_not_found, kav_at(identifier), {});
}

// ---------------------------------------------------------------------------
// Root system, mode and internal error.

void KAV_COMPILE_KAV_PRINT_ERROR_SYNCHRONOUS() {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::synchronous, kav_nowhere(), {});
}

// The root system is given as a plain text and not as an identifier, so there is no position. The
// next function takes the same value for the warning form.
void KAV_COMPILE_KAV_PRINT_ERROR_UNKNOWN_ROOT_PROCESS(ADT_STRING system) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unknown_root_process_error, kav_nowhere(), {kav_text(system)});
}

void KAV_COMPILE_KAV_PRINT_WARNING_UNKNOWN_ROOT_PROCESS(ADT_STRING system) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::unknown_root_process_warning, kav_nowhere(), {kav_text(system)});
}

// Goes through the same table and layout as the other messages; the number in the text is what
// tells one internal error from another.
void KAV_COMPILE_KAV_PRINT_INTERNAL_ERROR(ADT_NAT number) {
  ostrel_frame frame(__func__);
  kav_write_message(kav_message::internal_error, kav_nowhere(), {kav_number(number)});
}
