// The table-driven scanner: the transition-code interpreter with its action
// records, the token text buffer, the counters, the saved token states of
// included sources, and the hand-over of tokens and comments to the stores.
#include "frontend/hsscanner.h"

#include <cstring>

#include "frontend/hestor.h"
#include "frontend/hscomment_mngr.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hsscan_codes.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hsstr_mngr.h"
#include "frontend/hstoken_mngr.h"

long* hs_scanner_counters = nullptr;
long hs_scanner_counter_count = 0;

namespace {

using namespace hs_scan_code;

constexpr long kFirstTextSize = 120;
constexpr long kSavedStep = 5;
constexpr long kCommentArea = 1024;
// Character codes -128..255, the index of code c being c + kCodeOffset.
constexpr long kCodes = 384;
constexpr int kCodeOffset = 128;

struct Scanner {
  const HsGrammarTables* record;
  const HsScannerTables* t;
  unsigned char classes[kCodes];  // the tables' class table with End Of File stored at -1
  // Per state, the code for each character code, the class folded in: the
  // scan loop takes a character's code with one read. Row s starts at
  // s * kCodes; row 0, all errors, stands for any unknown state.
  uint16_t* codes;
  // The code row of each state a transition code can name (its index), at
  // its character 0; for a number that is no state of the tables, row 0, all
  // errors: the error path then finds the state unknown, as row() does.
  const uint16_t* code_rows[hs_scan_code::kIndexMask + 1];
  char* text;
  long length;
  long capacity;
  HsScanToken token;
  long depth;
  HsScanToken* saved;
  long saved_capacity;
  long unknown_keywords;
  long last_action;  // the last action record run, for commands 5 and 6
  // The tables look ahead one character only (no code looks further) and
  // state 1 does not look ahead: a look-ahead that the next character
  // decides with a go or an end then needs no look-ahead buffer (the
  // look-ahead command of the scan loop peeks at that character).
  bool peek_ahead;
};

// What an action record does, worked out at open for the two forms that
// nearly every run of the records takes: a predicate list that tests one
// counter and else always holds (the start of a word, of some numbers and
// of a parenthesis), and a counter's increase followed by a user action (a
// word's end). Any other record is taken one by one.
enum class PlanKind : uint8_t { kRecords, kCounterTest, kCountThenUser };
struct ActionPlan {
  PlanKind kind;
  long counter;       // the counter tested or increased (1..counters)
  uint16_t if_set;    // kCounterTest: the code when the counter is not 0
  uint16_t if_clear;  // kCounterTest: the code when it is 0
  long user_record;   // kCountThenUser: the record of the user action
  long user_number;   // kCountThenUser: its number
  uint16_t next;      // kCountThenUser: the code after the user action
};
ActionPlan plans[hs_scan_code::kIndexMask + 1];

Scanner S;

// Words met before, with what the keyword check and the string table gave
// for them: most words of a model are repeats, so a repeated word costs one
// probe here instead of the keyword check and a walk of the string table.
// A word of up to 16 bytes is its own key, read as two zero-padded 8-byte
// halves; longer words take the two calls. Both answers depend only on the
// word's bytes (the keyword check reads the text only, an id keeps its text
// while the string table stays the same).
struct SeenWord {
  uint64_t head;  // bytes 0-7
  uint64_t tail;  // bytes 8-15
  long length;    // 0: a free slot
  long keyword;   // the keyword check's code, 0 for no keyword
  long id;        // string id of the word, 0 while it was not saved
};
constexpr long kSeenWords = 1024;  // a power of two
constexpr long kHalf = 8;
constexpr long kLongestSeen = 2 * kHalf;
constexpr int kSeenShift = 54;  // 64 - log2(kSeenWords)
constexpr uint64_t kSeenSpread = 0x9e3779b97f4a7c15u;
SeenWord seen_words[kSeenWords];
unsigned long seen_generation;  // of the string table the ids came from

void forget_seen_words() {
  for (SeenWord& w : seen_words) w = SeenWord{0, 0, 0, 0, 0};
  seen_generation = hs_string_generation;
}

// The first n (0..8) bytes of text as a zero-padded word. The text buffer is
// never shorter than kLongestSeen bytes, so the whole word can be read.
inline uint64_t half_of(const char* text, long n) {
  constexpr int kByteBits = 8;
  uint64_t word;
  std::memcpy(&word, text, sizeof word);
  return n >= kHalf ? word : word & ((uint64_t{1} << (n * kByteBits)) - 1);
}
static_assert(kFirstTextSize >= kLongestSeen);

// The entry of the n-byte word at text (1 <= n <= kLongestSeen), made anew
// with the keyword check's answer when it held another word.
inline SeenWord& seen_word(const char* text, long n, long (*check)()) {
  if (seen_generation != hs_string_generation) forget_seen_words();
  uint64_t head = half_of(text, n);
  uint64_t tail = n > kHalf ? half_of(text + kHalf, n - kHalf) : 0;
  SeenWord& w =
      seen_words[((head ^ (tail * kSeenSpread) ^ static_cast<uint64_t>(n)) * kSeenSpread) >>
                 kSeenShift];
  if (w.head != head || w.tail != tail || w.length != n) w = SeenWord{head, tail, n, check(), 0};
  return w;
}

// The tables' keyword check on the token text.
long check_keyword() {
  return S.t->keyword_check != nullptr ? S.t->keyword_check(S.text, S.length) : 0;
}

// Only the letters a-z and A-Z change case.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline long class_of(int c) {
  return c >= -kCodeOffset && c < kCodes - kCodeOffset ? S.classes[c + kCodeOffset] : 1;
}

inline const uint16_t* row(long state) {
  if (state < 1 || state > S.t->state_count) hstrap("hsscanner", "transition");
  return S.t->transitions[state];
}

inline uint16_t code_for(long state, long cls) {
  if (cls < 1 || cls > S.t->class_count) cls = 1;
  return row(state)[cls];
}

inline bool lookahead_state(long state) {
  return row(state)[1] != 0;
}

// The code row of a state (a transition code's index), indexed by character
// code: every character the source delivers (-1..255, or a pushed-back byte
// -128..127) has a column. An unknown state gives row 0, whose every code is
// an error: the error path traps on the state before anything else.
inline const uint16_t* code_row(long state) {
  return S.code_rows[state & hs_scan_code::kIndexMask];
}

// Folds the class table into one code row per state.
void build_code_rows() {
  long states = S.t->state_count;
  if (states < 0) states = 0;
  S.codes = static_cast<uint16_t*>(
      hs_mem_get(sizeof(uint16_t) * static_cast<size_t>((states + 1) * kCodes)));
  for (long i = 0; i < kCodes; ++i) S.codes[i] = 0;
  for (long state = 1; state <= states; ++state) {
    const uint16_t* r = S.t->transitions[state];
    uint16_t* out = S.codes + state * kCodes;
    for (long i = 0; i < kCodes; ++i) out[i] = r[S.classes[i]];
  }
  for (long state = 0; state <= hs_scan_code::kIndexMask; ++state)
    S.code_rows[state] =
        S.codes + (state >= 1 && state <= states ? state : 0) * kCodes + kCodeOffset;
}

// The numbers of the system predicates and actions the plans take.
constexpr long kAlways = 0;
constexpr long kCounterSet = 2;
constexpr long kCounterClear = 3;
constexpr long kIncrease = 12;

inline long command_of(uint16_t code) {
  return code >> hs_scan_code::kCommandShift;
}

// The plan of action record index (see ActionPlan): the two frequent forms
// are recognised, any other record stays one to take record by record.
void plan_action(long index) {
  ActionPlan& plan = plans[index];
  plan = ActionPlan{PlanKind::kRecords, 0, 0, 0, 0, 0, 0};
  const HsScanActionRecord& a = S.t->actions[index];
  bool counter = a.parameter >= 1 && a.parameter <= S.t->counter_count;
  if (a.predicate_list) {
    // The second predicate is read only when the first fails, as the
    // record-by-record walk does.
    if (!a.system || (a.number != kCounterSet && a.number != kCounterClear) || !counter) return;
    const HsScanActionRecord& b = (&a)[1];
    if (!b.predicate_list || !b.system || b.number != kAlways) return;
    bool set_holds = a.number == kCounterSet;
    plan = ActionPlan{PlanKind::kCounterTest,
                      a.parameter,
                      set_holds ? a.next_code : b.next_code,
                      set_holds ? b.next_code : a.next_code,
                      0,
                      0,
                      0};
    return;
  }
  uint16_t to_user = a.next_code;
  if (!a.system || a.number != kIncrease || !counter || command_of(to_user) != kAction ||
      (to_user & (kKeep | kRead)) != 0)
    return;
  long user = to_user & hs_scan_code::kIndexMask;
  const HsScanActionRecord& u = S.t->actions[user];
  long after = command_of(u.next_code);
  // A user action whose code is an ending with an action, or a further
  // record, is left to the walk.
  if (u.predicate_list || u.system || after == kAction || after == kKeywordEndAction ||
      after == kEndAction)
    return;
  plan = ActionPlan{PlanKind::kCountThenUser, a.parameter, 0, 0, user, u.number, u.next_code};
}

// Plans every action record a state's code names.
void plan_actions() {
  for (ActionPlan& plan : plans) plan = ActionPlan{PlanKind::kRecords, 0, 0, 0, 0, 0, 0};
  for (long state = 1; state <= S.t->state_count; ++state) {
    const uint16_t* r = S.t->transitions[state];
    for (long cls = 1; cls <= S.t->class_count; ++cls) {
      if (command_of(r[cls]) == kAction) plan_action(r[cls] & hs_scan_code::kIndexMask);
    }
  }
}

// Whether a look-ahead may be a peek at the next byte: the tables have no
// look-ahead beyond one character and state 1 does not look ahead.
bool ahead_by_peek() {
  if (S.t->state_count < 1 || S.t->transitions[1][1] != 0) return false;
  for (long state = 1; state <= S.t->state_count; ++state) {
    const uint16_t* r = S.t->transitions[state];
    for (long cls = 1; cls <= S.t->class_count; ++cls)
      if (command_of(r[cls]) == kLookAheadNext) return false;
  }
  return true;
}

// True for a state of the tables that does not look ahead.
inline bool stays_in_step(long state) {
  return state >= 1 && state <= S.t->state_count && S.t->transitions[state][1] == 0;
}

// The buffer always keeps two free bytes: one for a character, one for the NUL.
void reserve_text(long n) {
  if (S.capacity - n >= 2) return;
  long size = S.capacity;
  while (size - n < 2) size *= 2;
  S.text = static_cast<char*>(hs_mem_resize(S.text, static_cast<size_t>(size)));
  S.capacity = size;
}

// Length and capacity are read before the byte is stored: a store through
// the char pointer could otherwise be taken to change them.
inline void append(int c) {
  long n = S.length + 1;
  bool full = S.capacity - n < 2;
  S.text[n - 1] = static_cast<char>(c);
  S.length = n;
  if (full) reserve_text(n);
}

inline void terminate_text() {
  S.text[S.length] = '\0';
}

// Leaving character c moves the position on: a newline starts the next line.
inline void step_over(HsSourcePosition& at, int c) {
  if (c == '\n') {
    ++at.line;
    at.column = 1;
  } else {
    ++at.column;
  }
}

// Bytes tested per step of a run: a run of a word or of layout mostly ends
// within one step, and a step tests its bytes without the loop's own tests.
constexpr long kRunStep = 16;

// The first byte from q on, before limit, whose code in row r is not code.
// With out, the bytes are also copied there as they are passed: a whole step
// is copied before it is tested, the bytes copied past the run's end lying
// beyond the text's length (the caller makes room for up to limit).
inline const unsigned char* run_end(const uint16_t* r, uint16_t code, const unsigned char* q,
                                    const unsigned char* limit, char* out) {
  while (limit - q >= kRunStep) {
    if (out != nullptr) std::memcpy(out, q, kRunStep);
    long i = 0;
#pragma GCC unroll 16  // kRunStep
    for (; i < kRunStep; ++i)
      if (r[q[i]] != code) break;
    if (i < kRunStep) return q + i;
    q += kRunStep;
    if (out != nullptr) out += kRunStep;
  }
  while (q != limit && r[*q] == code) {
    if (out != nullptr) *out++ = static_cast<char>(*q);
    ++q;
  }
  return q;
}

// A run of one code in row r, taken straight from the source's read block:
// the current character (which gives the code) and the bytes after it that
// give the same code are consumed in one loop, kept when the code keeps, and
// the first byte after them becomes the current character, with the same
// text, positions and previous character as when read one at a time. Line and
// column are set once per run. False when nothing can be taken this way (a
// look-ahead buffer, the block used up, a full text buffer): the caller then
// takes one character the ordinary way.
[[gnu::always_inline]] inline bool take_run(const uint16_t* r, uint16_t code) {
  HsSourceState& s = hs_source;
  if (s.buffered) return false;
  const unsigned char* p = s.next_byte;
  // The byte that ends the run must be in the block, to become the current one.
  if (p == s.end_byte) return false;
  const unsigned char* limit = s.end_byte - 1;
  const unsigned char* q = p;
  if (code & kKeep) {
    // Room for the current character and the bytes after it, two bytes kept free.
    long room = S.capacity - S.length - 2;
    if (room < 1) return false;
    if (limit - p > room - 1) limit = p + (room - 1);
    char* out = S.text + S.length;
    *out++ = static_cast<char>(s.current);
    q = run_end(r, code, p, limit, out);
    S.length += 1 + (q - p);
  } else {
    q = run_end(r, code, p, limit, nullptr);
  }
  long n = q - p;  // consumed after the current character
  if (r['\n'] == code) {
    step_over(s.position, s.current);
    for (const unsigned char* c = p; c != q; ++c) step_over(s.position, *c);
  } else {
    s.position.column += static_cast<unsigned long>(n + 1);
  }
  s.previous = n > 0 ? static_cast<int16_t>(q[-1]) : s.current;
  s.current = *q;
  s.next_byte = q + 1;
  return true;
}

void call_user_action(long number) {
  terminate_text();
  if (S.token.user_actions && S.t->actions_entry != nullptr)
    S.t->actions_entry(HS_PHASE_ACTION, number);
}

// The character before the current one; in a look-ahead, before the last one examined.
int char_before(bool in_lookahead) {
  const HsSourceState& s = hs_source;
  if (in_lookahead && s.buffered && s.lookahead_index - 1 >= s.current_index)
    return s.chars[s.lookahead_index - 1];
  return s.previous;
}

// The character after the current one; in a look-ahead, after the last one examined.
int char_after(bool in_lookahead) {
  if (in_lookahead && hs_source.buffered) {
    int c = hs_source_lookahead_next();
    hs_source_lookahead_back(1);
    return c;
  }
  return hs_source_lookahead_start();
}

// Any predicate but the two frequent ones taken inline by predicate_holds.
[[gnu::noinline]] bool other_predicate_holds(const HsScanActionRecord& r, long state) {
  if (!r.system) {
    S.token.state = state;
    terminate_text();
    bool holds = false;
    if (S.token.predicates && S.t->actions_entry != nullptr)
      holds = S.t->actions_entry(HS_PHASE_PREDICATE, r.number) != 0;
    return r.parameter != 0 ? !holds : holds;
  }
  // Only the character tests ask whether the state looks ahead.
  switch (r.number) {
    case 0:
      return true;
    case 1:
      return char_before(lookahead_state(state)) == '\n';
    case 2:
      return hs_scanner_counter(r.parameter) != 0;
    case 3:
      return hs_scanner_counter(r.parameter) == 0;
    case 4:
      return char_before(lookahead_state(state)) != '\n';
    case 5: {
      int c = char_after(lookahead_state(state));
      return c == '\n' || c == -1;
    }
    case 6: {
      int c = char_after(lookahead_state(state));
      return c != '\n' && c != -1;
    }
    default:
      return false;
  }
}

// The predicates of a word's start: a counter test, then "always".
inline bool predicate_holds(const HsScanActionRecord& r, long state) {
  if (r.system) {
    if (r.number == 0) return true;
    if (r.number == 2) return hs_scanner_counter(r.parameter) != 0;
  }
  return other_predicate_holds(r, state);
}

void unset_mark() {
  S.token.mark.length = -1;
}

// Enters an included source: the token record is saved until its end of file.
void save_token(long end_of_include_action) {
  ++S.depth;
  S.token.end_of_include_action = end_of_include_action;
  if (S.depth > S.saved_capacity) {
    S.saved_capacity += kSavedStep;
    S.saved = static_cast<HsScanToken*>(
        hs_mem_resize(S.saved, sizeof(HsScanToken) * static_cast<size_t>(S.saved_capacity)));
  }
  S.saved[S.depth - 1] = S.token;
}

// Performs system action r; returns true when scanning restarts at a token start.
bool perform(const HsScanActionRecord& r) {
  long p = r.parameter;
  switch (r.number) {
    case 1:
      if (S.length > 0) S.text[S.length - 1] = upper(S.text[S.length - 1]);
      break;
    case 2:
      if (S.length > 0) S.text[S.length - 1] = lower(S.text[S.length - 1]);
      break;
    case 3:
      hs_scanner_set_counter(p, 1);
      break;
    case 4:
      hs_scanner_set_counter(p, 0);
      break;
    case 5:
      if (S.token.mark.length < S.length)
        S.length = S.token.mark.length < 0 ? 0 : S.token.mark.length;
      unset_mark();
      break;
    case 6:
      save_token(p);
      return true;
    case 7:
      for (long i = 0; i < S.length; ++i) S.text[i] = upper(S.text[i]);
      break;
    case 8:
      for (long i = 0; i < S.length; ++i) S.text[i] = lower(S.text[i]);
      break;
    case 9:
      append(static_cast<int>(p));
      break;
    case 10:
      S.token.mark = {hs_source.position, S.length, hs_source.previous};
      break;
    case 11: {
      const HsScanMark& m = S.token.mark;
      if (m.length >= 0 && S.length < m.length) {
        unset_mark();
        break;
      }
      long from = m.length < 0 ? 0 : m.length;
      terminate_text();
      if (m.length < 0)
        hs_source_push_text(S.token.previous, S.text, S.token.position);
      else
        hs_source_push_text(m.previous, S.text + from, m.position);
      S.length = from;
      unset_mark();
      break;
    }
    case 12:
      hs_scanner_set_counter(p, hs_scanner_counter(p) + 1);
      break;
    case 13:
      hs_scanner_set_counter(p, hs_scanner_counter(p) - 1);
      break;
    default:
      break;
  }
  return false;
}

// Steps 3.1 and 3.2 of every code: keep the current character, then read.
// Most codes that reach the loop (actions, ends of words and layout) do
// neither: one test sees it.
inline void keep_and_read(uint16_t code) {
  if ((code & (kKeep | kRead)) == 0) return;
  if (code & kKeep) append(hs_source.current);
  if (code & kRead) hs_source_next_char_inline();
}

// True when the go `code` keeps (as the code says) and reads the current
// character into a state that would stay on that same character, keeping it
// alike: the state's run may then start with it, one step fewer (a word's
// first letter joins the rest of the word).
inline bool stays_on_current(uint16_t code) {
  uint16_t there = code_row(code & hs_scan_code::kIndexMask)[hs_source.current];
  return (code & kRead) != 0 && command_of(there) == kStay && (there & kRead) != 0 &&
         (there & kKeep) == (code & kKeep);
}

// The stay command of code in the state of code row r, once the code's own
// keep and read are done: the run of characters that give the same code is
// kept (as the code says) and read; returns the code of the first character
// that differs. Runs of one class (layout, words, digits) go without
// re-dispatch.
[[gnu::always_inline]] inline uint16_t stay(const uint16_t* r, uint16_t code) {
  for (;;) {
    uint16_t next = r[hs_source.current];
    if (next != code) return next;
    if (!take_run(r, code)) {
      if (code & kKeep) append(hs_source.current);
      hs_source_next_char_inline();
    }
  }
}

// Step 2: a token starts at the current character.
void start_token() {
  S.length = 0;
  unset_mark();  // an unset mark's position and previous character are never read
  S.token.position = hs_source.position;
  S.token.previous = hs_source.previous;
  S.token.state = 1;
}

// Step 2 in the scan loop's terms: the token starts in state 1 (its code row
// r) with the code of the current character, which is returned.
inline uint16_t begin_token(long& state, const uint16_t*& r) {
  start_token();
  state = 1;
  r = code_row(state);
  S.last_action = 0;
  return r[hs_source.current];
}

enum class Ending { kDone, kRestart };

// Appends the token under construction to the token store, field by field:
// the terminal and string id were just set, and are taken as they are rather
// than read back together from the token record.
void produce(long terminal, long string_id) {
  HsToken* slot = hs_token_new_slot();
  slot->code = terminal;
  slot->string_id = string_id;
  slot->position = S.token.position;
  slot->comment = S.token.comment;
}

// Ends the token with terminal t and string id i; with_action for commands 5 and 6.
Ending finish(long t, long i, bool with_action) {
  S.token.terminal = t;
  S.token.string_id = i;
  if (t == S.t->eof_terminal && S.depth > 0) {
    // End of an included source: no token; the includer goes on.
    S.token = S.saved[--S.depth];
    call_user_action(S.token.end_of_include_action);
    return Ending::kRestart;
  }
  if (with_action && S.last_action > 0) call_user_action(S.t->actions[S.last_action].number);
  if (S.token.terminal == 0) return S.token.string_id != 0 ? Ending::kRestart : Ending::kDone;
  produce(S.token.terminal, S.token.string_id);
  return Ending::kDone;
}

// True when ending the token with terminal t (not 0) is only its production:
// no action follows and it is not the end of an included source.
inline bool ends_plainly(uint16_t code, long t) {
  long command = code >> hs_scan_code::kCommandShift;
  return (command == kKeywordEnd || command == kEnd) && (t != S.t->eof_terminal || S.depth == 0);
}

// The token ends as terminal t with string id i and is produced (what finish
// does for a token that ends plainly).
inline void produce_ended(long t, long i) {
  S.token.terminal = t;
  S.token.string_id = i;
  produce(t, i);
}

void keep_comment() {
  if (S.length == 0 || S.t->comments_erased) return;
  S.token.comment = hs_comment_keep(S.text, S.length);
}

void report_unknown_keyword() {
  ++S.unknown_keywords;
  hs_scanner_report(2, S.t->global_messages[2], nullptr, nullptr, nullptr, S.token.position);
}

void open(const HsGrammarTables* tables) {
  hscheckmagic(tables->magic, HS_TABLES_MAGIC, "SCANNER");
  S.record = tables;
  S.t = tables->scanner_tables;
  std::memcpy(S.classes, S.t->class_table, sizeof S.classes);
  S.classes[-1 + kCodeOffset] = 2;
  // Every class is then one of the rows' columns, so the scan loop indexes
  // rows without a test; a class outside them reads as class 1.
  for (unsigned char& c : S.classes)
    if (c < 1 || c > S.t->class_count) c = 1;
  build_code_rows();
  plan_actions();
  S.peek_ahead = ahead_by_peek();
  S.capacity = kFirstTextSize;
  // Zeroed, so that the words read past a short text start out as known bytes
  // (half_of masks them; after a resize they may hold anything).
  S.text = static_cast<char*>(hs_mem_get_zeroed(static_cast<size_t>(S.capacity), 1));
  S.length = 0;
  hs_scanner_counters = static_cast<long*>(
      hs_mem_get_zeroed(static_cast<size_t>(S.t->counter_count) + 1, sizeof(long)));
  hs_scanner_counter_count = S.t->counter_count;
  S.unknown_keywords = 0;
  S.token = HsScanToken{};
  S.token.mark.length = -1;
  S.token.suppress_messages = false;
  S.token.system_actions = true;
  S.token.user_actions = true;
  S.token.predicates = true;
  S.depth = 0;
  // Another tables record may check keywords another way.
  forget_seen_words();
  if (!S.t->comments_erased) hscomment_mngr(HS_PHASE_OPEN, kCommentArea);
}

void close() {
  hs_mem_release(S.text);
  hs_mem_release(hs_scanner_counters);
  hs_mem_release(S.codes);
  S.codes = nullptr;
  if (S.saved != nullptr) hs_mem_release(S.saved);
  S.text = nullptr;
  hs_scanner_counters = nullptr;
  hs_scanner_counter_count = 0;
  S.saved = nullptr;
  S.saved_capacity = 0;
  S.depth = 0;
  if (S.t->recovery_entry != nullptr) S.t->recovery_entry(HS_PHASE_CLOSE, 0, 0);
  if (!S.t->comments_erased) hscomment_mngr(HS_PHASE_CLOSE);
}

}  // namespace

long hsscanner(long code, const HsGrammarTables* tables) {
  switch (code) {
    case HS_PHASE_OPEN:
      open(tables);
      return 0;
    case HS_PHASE_INIT:
      S.depth = 0;
      for (long n = 1; n <= hs_scanner_counter_count; ++n) hs_scanner_counters[n] = 0;
      S.token.comment = nullptr;
      hs_source_next_char();
      return 0;
    case HS_PHASE_ACTION:
      hs_scan_token();
      return 0;
    case HS_PHASE_FINAL:
      return 0;
    case HS_PHASE_CLOSE:
      close();
      return 0;
    default:
      hs_out_of_date("hsscanner");
  }
}

// The codes are taken in one loop with a central dispatch on the command;
// where one command mostly leads to one or two others (a state's run to the
// end of its token or to a word's action record, an action to a word's state
// or its end, layout to the next token's start), the next code is handed over
// at that point instead: each point then has branches of its own, which
// predict far better than the one dispatch that all of them would share.
void hs_scan_token() {
  S.token.comment = nullptr;
  long state = 1;
  // The code row of state, indexed by character: the class of the current
  // character is never needed apart, since every code the loop takes is that
  // of the current character (the recovery returns the class of the character
  // it makes current) or, in a look-ahead, of a character looked at.
  const uint16_t* r = nullptr;
  uint16_t code = 0;
  long index = 0;
restart:
  code = begin_token(state, r);
  for (;;) {
    keep_and_read(code);
    index = code & hs_scan_code::kIndexMask;
    switch (code >> hs_scan_code::kCommandShift) {
      case kError: {
        row(state);  // traps on a state the tables do not have
        S.token.state = state;
        long with = S.t->recovery_entry != nullptr
                        ? S.t->recovery_entry(HS_PHASE_ACTION, state, class_of(hs_source.current))
                        : 0;
        if (with >= 1 && with <= S.t->class_count) {
          code = row(state)[with];
          continue;
        }
        S.length = 0;
        if (finish(S.t->eof_terminal, 1, false) == Ending::kDone) return;
        goto restart;
      }
      case kStay:
        code = stay(r, code);
        continue;
      case kGo:
      go:
        state = index;
        r = code_row(state);
        code = r[hs_source.current];
        // A state entered to stay (a word, a number, layout) takes its run
        // here, as the next turn of the loop would. The run starts with the
        // current character, whose keep and read are the stay's own; a stay
        // code without the read bit keeps it once before, as the loop does.
        if ((code >> hs_scan_code::kCommandShift) == kStay) {
          if ((code & kRead) == 0) keep_and_read(code);
          code = stay(r, code);
        }
        // A state mostly ends its token (layout, a number, a symbol) or leads
        // to a word's action record: these go on here, not through the dispatch.
        {
          long next = code >> hs_scan_code::kCommandShift;
          if (next == kEnd || next == kAction) {
            keep_and_read(code);
            index = code & hs_scan_code::kIndexMask;
            if (next == kEnd) goto end;
            goto action;
          }
        }
        continue;
      case kKeywordEnd:
      case kKeywordEndAction:
      keyword_end : {
        long t = 0;
        long id = 1;
        if (S.length >= 1 && S.length <= kLongestSeen) {
          SeenWord& w = seen_word(S.text, S.length, check_keyword);
          t = w.keyword;
          if (t == 0) {
            t = index;
            if (t == 0) {
              report_unknown_keyword();
              goto restart;
            }
            if (w.id == 0) w.id = hs_string_save(S.text, S.length);
            id = w.id;
          }
        } else {
          t = check_keyword();
          if (t == 0) {
            t = index;
            if (t == 0) {
              report_unknown_keyword();
              goto restart;
            }
            id = hs_string_save(S.text, S.length);
          }
        }
        if (ends_plainly(code, t)) {
          produce_ended(t, id);
          return;
        }
        if (finish(t, id, (code >> hs_scan_code::kCommandShift) == kKeywordEndAction) ==
            Ending::kDone)
          return;
        goto restart;
      }
      case kEnd:
      case kEndAction:
      end : {
        if (index == 0) {
          keep_comment();
          // The token after layout mostly starts a word (an action record)
          // or is a symbol: these go on here, not through the dispatch. The
          // same test as after a go, kept apart so that each has branches of
          // its own (shared, they mispredict an eighth more often).
          code = begin_token(state, r);
          long next = code >> hs_scan_code::kCommandShift;
          if (next == kEnd || next == kAction) {
            keep_and_read(code);
            index = code & hs_scan_code::kIndexMask;
            if (next == kEnd) goto end;
            goto action;
          }
          continue;
        }
        long id = S.length > 0 ? hs_string_save(S.text, S.length) : 1;
        if (ends_plainly(code, index)) {
          produce_ended(index, id);
          return;
        }
        if (finish(index, id, (code >> hs_scan_code::kCommandShift) == kEndAction) == Ending::kDone)
          return;
        goto restart;
      }
      case kLookAhead:
        state = index;
        r = code_row(state);
        // When the next byte is at hand and its code goes to a state that
        // does not look ahead, or ends the token, the characters and
        // positions read afterwards are the same without the look-ahead
        // buffer: only a further look-ahead, a predicate of a look-ahead
        // state or the recovery's error path in one reads that buffer.
        if (S.peek_ahead && !hs_source.buffered && hs_source.next_byte != hs_source.end_byte) {
          uint16_t peeked = r[*hs_source.next_byte];
          long next = command_of(peeked);
          if ((next == kGo && stays_in_step(peeked & hs_scan_code::kIndexMask)) || next == kEnd ||
              next == kKeywordEnd) {
            code = peeked;
            continue;
          }
        }
        code = r[hs_source_lookahead_start()];
        continue;
      case kLookAheadNext:
        state = index;
        r = code_row(state);
        code = r[hs_source_lookahead_next()];
        continue;
      case kAction:
      action : {
        // The two planned forms first; their outcome is what the walk of
        // their records below gives.
        const ActionPlan& plan = plans[index];
        if (plan.kind == PlanKind::kCounterTest) {
          S.last_action = index;
          code = hs_scanner_counters[plan.counter] != 0 ? plan.if_set : plan.if_clear;
          goto after_actions;
        }
        if (plan.kind == PlanKind::kCountThenUser && S.token.system_actions) {
          ++hs_scanner_counters[plan.counter];
          S.last_action = plan.user_record;
          S.token.state = state;
          call_user_action(plan.user_number);
          code = plan.next;
          goto after_actions;
        }
      }
        // Action records that lead to further action records (a word's end:
        // count it, then the user action) run one after another here.
        for (;;) {
          S.last_action = index;
          const HsScanActionRecord& a = S.t->actions[index];
          if (a.predicate_list) {
            code = 0;
            for (const HsScanActionRecord* q = &a; q->predicate_list; ++q) {
              if (predicate_holds(*q, state)) {
                code = q->next_code;
                break;
              }
            }
            break;
          }
          code = a.next_code;
          long next = code >> hs_scan_code::kCommandShift;
          if (next == kKeywordEndAction || next == kEndAction) break;
          if (a.system && S.token.system_actions) {
            if (perform(a)) goto restart;
          } else {
            S.token.state = state;
            call_user_action(a.number);
          }
          if (next != kAction) break;
          keep_and_read(code);
          index = code & hs_scan_code::kIndexMask;
        }
      after_actions:
        // An action mostly leads to a word's state (from the token start) or
        // to the end of a word: these go on here, not through the dispatch.
        {
          long next = code >> hs_scan_code::kCommandShift;
          if (next == kGo) {
            if (!stays_on_current(code)) keep_and_read(code);
            index = code & hs_scan_code::kIndexMask;
            goto go;
          }
          if (next == kKeywordEnd) {
            keep_and_read(code);
            index = code & hs_scan_code::kIndexMask;
            goto keyword_end;
          }
        }
        continue;
      // Every command 10 to 15 is a stop, listed one by one: a case for each
      // of the sixteen commands spares the dispatch its range test.
      case kStop:
      case kStop + 1:
      case kStop + 2:
      case kStop + 3:
      case kStop + 4:
      case kStop + 5:
        // Stop: the token is produced as it stands, without the end of an
        // included source, an action or the test of its terminal.
        produce(S.token.terminal, S.token.string_id);
        return;
    }
  }
}

HsScanToken& hs_scanner_token() {
  return S.token;
}

char* hs_scanner_text() {
  return S.text;
}

long hs_scanner_text_length() {
  return S.length;
}

void hs_scanner_set_text(const char* text, long length) {
  if (length < 0) length = 0;
  reserve_text(length);
  std::memmove(S.text, text, static_cast<size_t>(length));
  S.length = length;
  terminate_text();
}

long hs_scanner_include_depth() {
  return S.depth;
}

long hs_scanner_unknown_keywords() {
  return S.unknown_keywords;
}

const HsGrammarTables* hs_scanner_tables() {
  return S.record;
}

long hs_scanner_class(int c) {
  return class_of(c);
}

uint16_t hs_scanner_code(long state, long cls) {
  return code_for(state, cls);
}

bool hs_scanner_lookahead_state(long state) {
  return lookahead_state(state);
}

void hs_scanner_report(long title, const char* format, const char* a2, const char* a3,
                       const char* a4, const HsSourcePosition& at) {
  if (S.token.suppress_messages) return;
  // A severity title is its severity in the first byte, then its text.
  const char* text = "";
  long severity = title;
  const char* const* titles = S.record->severity_titles;
  if (titles != nullptr && titles[title] != nullptr && titles[title][0] != '\0') {
    severity = static_cast<unsigned char>(titles[title][0]);
    text = titles[title] + 1;
  }
  hs_report(severity, format, text, a2, a3, a4, at.file, at.line, at.column, nullptr, nullptr);
}
