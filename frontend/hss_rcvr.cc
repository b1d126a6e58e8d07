// The scanner error recovery: tries the correction models of the scanner block
// (delete, replace, insert) against the scanner's own transition rows, applies
// the first that fits to the source, and reports it.
#include "frontend/hss_rcvr.h"

#include <algorithm>

#include "frontend/hestor.h"
#include "frontend/hserr_mngr.h"
#include "frontend/hsmem_mngr.h"
#include "frontend/hsscan_codes.h"
#include "frontend/hsscanner.h"
#include "frontend/hsscanner_tables.h"
#include "frontend/hssrc_mngr.h"

namespace {

// Bound on the steps of one acceptance test; tables without a read-less
// cycle need far fewer.
constexpr int kMaxSteps = 4096;

// One element of a model under test: a character and its class.
struct Element {
  int c;
  long cls;
};

// Work areas, sized at the first call and grown with the window and classes.
struct Work {
  // The tables that the class arrays below were worked out for; prepare compares it to skip that
  // work while the same tables stay in use.
  const HsScannerTables* tables;
  int* window;        // characters 0..window length
  Element* elements;  // one model's elements
  // One more than the window length, so the other functions take the window length as
  // window_capacity - 1. It only grows until release.
  long window_capacity;
  int* representative;  // per class, -1 when the class has no character
  bool* second_choice;  // per class: all its characters are never to be inserted
  uint16_t* tried;      // codes already tried for one model
  long class_capacity;
};

// Starts zeroed: a null pointer means not allocated yet, which release and prepare both test.
Work W;

// The correction picked by recover and carried out by apply. For a deletion x and x_class stay 0
// and are not used.
struct Choice {
  bool found;
  long model;
  int x;
  long x_class;
};

// set[0] is the count and the members follow in ascending order, as the binary search needs: {3,
// 9, 10, 32} holds 9, 10 and 32. A null set has no members.
bool in_set(const short* set, int c) {
  if (set == nullptr) return false;
  const short* first = set + 1;
  const short* last = first + set[0];
  return std::binary_search(first, last, static_cast<short>(c));
}

// The areas are allocated in two groups, so one pointer tells for its whole group. Clearing W
// afterwards makes a second close harmless and lets the next error allocate afresh.
void release() {
  if (W.window != nullptr) {
    hs_mem_release(W.window);
    hs_mem_release(W.elements);
  }
  if (W.representative != nullptr) {
    hs_mem_release(W.representative);
    hs_mem_release(W.second_choice);
    hs_mem_release(W.tried);
  }
  W = Work{};
}

void prepare(const HsScannerTables* t) {
  long window = std::max(0L, t->recovery_window);
  if (window + 1 > W.window_capacity) {
    if (W.window != nullptr) {
      hs_mem_release(W.window);
      hs_mem_release(W.elements);
    }
    W.window_capacity = window + 1;
    W.window = static_cast<int*>(hs_mem_get(sizeof(int) * static_cast<size_t>(window + 1)));
    // A model has at most 16 elements.
    W.elements = static_cast<Element*>(hs_mem_get(sizeof(Element) * 16));
  }
  // The class arrays depend on the tables alone, so a repeated error with the same tables ends
  // here.
  if (W.tables == t && t->class_count + 1 <= W.class_capacity) return;
  if (t->class_count + 1 > W.class_capacity) {
    if (W.representative != nullptr) {
      hs_mem_release(W.representative);
      hs_mem_release(W.second_choice);
      hs_mem_release(W.tried);
    }
    // Classes count from 1, so the arrays need one slot more than there are classes.
    W.class_capacity = t->class_count + 1;
    size_t n = static_cast<size_t>(W.class_capacity);
    W.representative = static_cast<int*>(hs_mem_get(sizeof(int) * n));
    W.second_choice = static_cast<bool*>(hs_mem_get(sizeof(bool) * n));
    W.tried = static_cast<uint16_t*>(hs_mem_get(sizeof(uint16_t) * n));
  }
  W.tables = t;
  // Each class is represented by its smallest character that may be inserted,
  // else by its largest character as a second choice.
  for (long k = 0; k <= t->class_count; ++k) {
    W.representative[k] = -1;
    W.second_choice[k] = false;
  }
  int last = static_cast<int>(std::min(255L, t->last_char));
  // Going upwards and filling only empty slots leaves the smallest insertable character in each
  // class.
  for (int c = 0; c <= last; ++c) {
    long k = hs_scanner_class(c);
    if (k >= 1 && k <= t->class_count && W.representative[k] < 0 && !in_set(t->never_insert, c))
      W.representative[k] = c;
  }
  // Only classes still at -1 are filled now, going downwards to get the largest character. A class
  // with no character in 0..last keeps -1, and recover skips it.
  for (int c = last; c >= 0; --c) {
    long k = hs_scanner_class(c);
    if (k >= 1 && k <= t->class_count && W.representative[k] < 0) {
      W.representative[k] = c;
      W.second_choice[k] = true;
    }
  }
}

// A state or class outside the tables gives 0, the error command, so a trial walk is rejected
// there, whereas the scanner's own row access traps on an unknown state.
uint16_t code_at(long state, long cls) {
  const HsScannerTables* t = W.tables;
  if (state < 1 || state > t->state_count || cls < 1 || cls > t->class_count) return 0;
  return t->transitions[state][cls];
}

// The character after the last element of a model.
struct After {
  bool known;
  int c;
};

// Reads one character beyond the window at most once per model test, and steps back so that the
// look-ahead stands where recover left it for the next test.
int after_last(After& after) {
  if (!after.known) {
    after.known = true;
    after.c = hs_source_lookahead_next();
    hs_source_lookahead_back(1);
  }
  return after.c;
}

// The system predicates the test can judge; counters and user predicates fail.
bool test_predicate(const HsScanActionRecord& r, const Element* e, int n, int at, After& after) {
  if (!r.system) return false;
  // The first element is preceded by the source's previous character, later ones by the element
  // before them.
  auto before = [&] { return at == 0 ? static_cast<int>(hs_source.previous) : e[at - 1].c; };
  auto next = [&] { return at + 1 < n ? e[at + 1].c : after_last(after); };
  switch (r.number) {
    case 0:
      return true;
    case 1:
      return before() == '\n';
    case 4:
      return before() != '\n';
    case 5: {
      int c = next();
      return c == '\n' || c == -1;
    }
    case 6: {
      int c = next();
      return c != '\n' && c != -1;
    }
    default:
      return false;
  }
}

// Walks the elements from `state` through the rows; true when the last one is consumed.
bool accepted(long state, const Element* e, int n, After& after) {
  const HsScannerTables* t = W.tables;
  int pos = 0;
  int la = -1;  // element examined by a look-ahead in progress
  uint16_t code = code_at(state, e[0].cls);
  for (int step = 0; step < kMaxSteps; ++step) {
    long index = code & hs_scan_code::kIndexMask;
    bool read = (code & hs_scan_code::kRead) != 0;
    switch (code >> hs_scan_code::kCommandShift) {
      case 0:
        return false;
      case 9: {
        if (read) {
          la = -1;
          if (++pos >= n) return true;
        }
        const HsScanActionRecord* r = &t->actions[index];
        if (!r->predicate_list) {
          code = r->next_code;
          continue;
        }
        // If no predicate of the list holds, the code stays 0 and the next step rejects the model.
        code = 0;
        for (; r->predicate_list; ++r) {
          if (test_predicate(*r, e, n, la >= 0 ? la : pos, after)) {
            code = r->next_code;
            break;
          }
        }
        continue;
      }
      case 7:
        state = index;
        la = pos + 1;
        // A look-ahead beyond the last element also accepts: the model has nothing left that could
        // contradict it.
        if (la >= n) return true;
        code = code_at(state, e[la].cls);
        continue;
      case 8:
        state = index;
        la = (la < 0 ? pos : la) + 1;
        if (la >= n) return true;
        code = code_at(state, e[la].cls);
        continue;
      case 3:
      case 4:
      case 5:
      case 6:
        la = -1;
        state = 1;
        // The next token starts in state 1 on the same element unless the code reads. The end of
        // file terminal moves on even without the read bit; otherwise state 1 could meet the same
        // element again until the step bound rejects the model.
        if (read || index == t->eof_terminal) {
          if (++pos >= n) return true;
        }
        code = code_at(state, e[pos].cls);
        continue;
      default:
        // stay, go and the stop commands
        la = -1;
        state = index;
        if (read && ++pos >= n) return true;
        code = code_at(state, e[pos].cls);
        continue;
    }
  }
  return false;
}

// Builds the character sequence that the model would leave and walks it. A negative element stands
// for x, any other is an index into the window: {-1, 0, 1} gives x, the current character and the
// one after it.
bool test_model(long state, const HsScanCorrectionModel& m, int x, long x_class) {
  int n = std::min<int>(m.length, 16);
  long window = W.window_capacity - 1;
  for (int i = 0; i < n; ++i) {
    int k = m.elements[i];
    if (k < 0) {
      W.elements[i] = {x, x_class};
    } else {
      // An index beyond the window reads as End Of File.
      int c = k <= window ? W.window[k] : -1;
      W.elements[i] = {c, hs_scanner_class(c)};
    }
  }
  // An empty model fits at once; the code below needs at least one element.
  if (n == 0) return true;
  After after{false, 0};
  int last = m.elements[n - 1];
  if (last < 0) {
    after = {true, W.window[0]};
  } else if (last < window) {
    after = {true, W.window[last + 1]};
  } else if (W.window[window] == -1) {
    after = {true, -1};
  }
  return accepted(state, W.elements, n, after);
}

// How a character shows in a message.
const char* image(int c) {
  const char* const* messages = W.tables->global_messages;
  if (c == -1) return messages[4];
  if (c == '\n') return messages[3];
  return hsc_to_str(c);
}

// Reading on would make the deleted character the previous one. Restoring the old value keeps
// line-start tests right: after deleting the first character of a line, the previous character is
// still the newline.
void delete_current() {
  int16_t previous = hs_source.previous;
  hs_source_next_char();
  hs_source.previous = previous;
}

long apply(const Choice& choice) {
  const HsScannerTables* t = W.tables;
  const HsScanCorrectionModel& m = t->correction_models[choice.model];
  const HsScanLocalMessage& msg = t->local_messages[choice.model];
  const char* a[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < msg.count && i < 3; ++i) {
    int k = msg.parameters[i];
    a[i] = image(k < 0 ? choice.x : k < W.window_capacity ? W.window[k] : -1);
  }
  // Reported before the source is changed, while the position is still that of the error.
  hs_scanner_report(1, msg.format, a[0], a[1], a[2], hs_source.position);
  switch (m.kind) {
    case HS_SCAN_DELETE:
      delete_current();
      return hs_scanner_class(hs_source.current);
    case HS_SCAN_REPLACE:
      hs_source.current = static_cast<int16_t>(choice.x);
      // With a look-ahead buffer in use the character is stored there too, so both copies must
      // agree.
      if (hs_source.buffered) hs_source.chars[hs_source.current_index] = hs_source.current;
      return choice.x_class;
    default:
      hs_source_back(choice.x);
      return choice.x_class;
  }
}

long recover(long state) {
  const HsGrammarTables* record = hs_scanner_tables();
  const HsScannerTables* t = record->scanner_tables;
  int c0 = hs_source.current;
  if (hs_scanner_lookahead_state(state)) {
    // The look-ahead did not match here: look one character further.
    if (c0 == -1) return 0;
    int c = hs_source_lookahead_next();
    // The scanner takes 0 as the end: it drops the token text and finishes with the end of file
    // terminal.
    return c == -1 ? 0 : hs_scanner_class(c);
  }
  prepare(t);
  long window = W.window_capacity - 1;
  W.window[0] = c0;
  long looked = 0;
  for (long i = 1; i <= window; ++i) {
    // Nothing is read past End Of File; the rest of the window is filled with it. With window
    // length 3 and one character 'a' left, the window is 'a', -1, -1, -1 and looked is 1.
    if (W.window[i - 1] == -1) {
      W.window[i] = -1;
      continue;
    }
    W.window[i] = i == 1 ? hs_source_lookahead_start() : hs_source_lookahead_next();
    ++looked;
  }

  // The first fitting correction that respects the never-delete and never-insert sets ends the
  // search. One that breaks either set is only remembered, the earliest winning, and is used if no
  // better one turns up in any model.
  Choice first{false, 0, 0, 0}, second{false, 0, 0, 0};
  for (long model = 1; model <= t->recovery_models && !first.found; ++model) {
    const HsScanCorrectionModel& m = t->correction_models[model];
    // At End Of File there is no character to delete or replace, so only insertions are tried.
    if (m.kind != HS_SCAN_INSERT && c0 == -1) continue;
    bool removes_protected =
        m.kind != HS_SCAN_INSERT && in_set(t->never_delete, c0) && hs_scanner_class(c0) > 2;
    if (m.kind == HS_SCAN_DELETE) {
      if (test_model(state, m, 0, 0)) {
        Choice c{true, model, 0, 0};
        if (!removes_protected)
          first = c;
        else if (!second.found)
          second = c;
      }
      continue;
    }
    long tried = 0;
    // Pass 0 takes the classes with an insertable character, pass 1 those represented by a second
    // choice.
    for (int pass = 0; pass < 2 && !first.found; ++pass) {
      for (long k = 3; k <= t->class_count && !first.found; ++k) {
        uint16_t code = code_at(state, k);
        if ((code >> hs_scan_code::kCommandShift) == 0 || W.representative[k] < 0) continue;
        if (W.second_choice[k] != (pass == 1)) continue;
        // Classes with the same code in this state take the same first step, so only the first is
        // tested: if classes 5 and 9 both hold 9223 (go, read, state 7), class 9 is skipped. The
        // list is kept across both passes, and since a class belongs to one pass it never outgrows
        // its array.
        if (std::find(W.tried, W.tried + tried, code) != W.tried + tried) continue;
        W.tried[tried++] = code;
        int x = W.representative[k];
        if (!test_model(state, m, x, k)) continue;
        Choice c{true, model, x, k};
        if (pass == 0 && !removes_protected)
          first = c;
        else if (!second.found)
          second = c;
      }
    }
  }
  if (first.found) return apply(first);
  if (second.found) return apply(second);
  // No model fits: the current character is dropped and the scanner retries the same state with
  // the next one. Each such call uses up a character, so repeated failures end at End Of File.
  if (c0 != -1) {
    hs_scanner_report(2, t->global_messages[1], image(c0), nullptr, nullptr, hs_source.position);
    delete_current();
    return hs_scanner_class(hs_source.current);
  }
  hs_scanner_report(2, t->global_messages[5], nullptr, nullptr, nullptr, hs_source.position);
  hs_source_lookahead_back(looked);
  return 0;
}

}  // namespace

// The scanner calls this through the recovery entry of its tables. The class argument is ignored,
// since recover reads the current character from the source itself.
long hssrecovery(long code, long state, long) {
  switch (code) {
    case HS_PHASE_ACTION:
      return recover(state);
    case HS_PHASE_CLOSE:
      release();
      return 0;
    default:
      hs_out_of_date("hssrecovery");
  }
}
