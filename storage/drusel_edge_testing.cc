// Test support for edges and exploration stacks: the small model behind the graph
// interface and captured printouts.
#include "storage/drusel_edge_testing.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "storage/drusel_edge.h"
#include "storage/drusel_plug.h"

namespace {

// Puts one small fixed graph behind the graph interface for tests, and turns edges and printouts
// into strings they can compare. Iteration finds a state by its first word and hands every
// transition to the caller's store procedure through the caller's two buffers. The second and
// third words of a state repeat the first at fixed distances, which lets the text functions tell a
// whole state from a damaged one.
constexpr uint32_t kSecondWordOffset = 100;
constexpr uint32_t kThirdWordOffset = 200;
constexpr const char* kLabelTexts[] = {"a", "b", "c"};
constexpr const char* kHiddenInformation = "hidden";

struct fake_transition {
  uint32_t label;
  uint32_t next;
};

struct fake_successors {
  uint32_t state;
  std::vector<fake_transition> transitions;
};

const std::vector<fake_successors>& fake_transitions() {
  // Built on the first call and shared afterwards. Labels repeat within a row on purpose of order:
  // the row order is the order of the store calls. A state without a row, such as 2, has no
  // transitions.
  static const std::vector<fake_successors> table = {
      {0, {{kLabelB, 1}, {kLabelA, 2}, {kLabelB, 3}, {kLabelC, 4}, {kLabelA, 5}}},
      {1, {{kLabelA, 6}, {kLabelC, 7}}},
      {8, {{kLabelB, 9}, {kLabelA, 10}, {kLabelB, 11}}},
  };
  return table;
}

uint32_t label_number(const void* label) {
  uint32_t number;
  std::memcpy(&number, label, sizeof number);
  return number;
}

const char* text_of_label(const void* label) {
  uint32_t number = label_number(label);
  return number < std::size(kLabelTexts) ? kLabelTexts[number] : "?";
}

/// "sN", or "bad" for words that do not make one state.
std::string state_name(const void* state) {
  fake_state s;
  std::memcpy(&s, state, sizeof s);
  // Words 3, 103, 203 give s3, but 3, 103, 204 give bad.
  if (s.words[1] != s.words[0] + kSecondWordOffset || s.words[2] != s.words[0] + kThirdWordOffset)
    return "bad";
  // Built by appending only: g++ 12 at -O3 warns falsely on "literal" + string.
  std::string name = "s";
  return name.append(std::to_string(s.words[0]));
}

void fake_print_state(FILE* stream, const void* state) {
  std::fputs(state_name(state).c_str(), stream);
}

void fake_print_label(FILE* stream, const void* label) {
  std::fputs(text_of_label(label), stream);
}

// The text lives in one buffer that the next call overwrites, so callers that
// keep texts must copy them.
const char* fake_string_label(const void* label) {
  static char buffer[8];
  // The texts must fit the 8 bytes with their NUL, so a label text may have at most seven
  // characters.
  std::strcpy(buffer, text_of_label(label));
  return buffer;
}

const char* fake_information_label(const void* label) {
  return label_number(label) == kLabelC ? kHiddenInformation : "";
}

void fake_iterate_state(const void* state, void* label_buffer, void* state_buffer,
                        drusel_store_procedure store) {
  fake_state from;
  std::memcpy(&from, state, sizeof from);
  for (const fake_successors& entry : fake_transitions()) {
    if (entry.state != from.words[0]) continue;
    for (const fake_transition& t : entry.transitions) {
      fake_state next = fake_state_of(t.next);
      // These copies write 4 and 12 bytes whatever sizes the model reports, so the buffers must be
      // at least that large.
      std::memcpy(label_buffer, &t.label, sizeof t.label);
      std::memcpy(state_buffer, &next, sizeof next);
      // The next round overwrites both buffers, so store must copy what it keeps before it
      // returns.
      store(state, label_buffer, state_buffer);
    }
  }
}

drusel_graph fake_graph;

}  // namespace

fake_state fake_state_of(uint32_t number) {
  return fake_state{{number, number + kSecondWordOffset, number + kThirdWordOffset}};
}

void install_fake_model(const fake_model_sizes& sizes) {
  // Starting again from the stubs replaces what an earlier install left in the shared graph.
  fake_graph = DRUSEL_GRAPH_STUBS();
  fake_graph.state_size = sizes.state_size;
  fake_graph.hashable_state_size = sizes.state_size;
  fake_graph.state_alignment = sizes.state_alignment;
  fake_graph.label_size = sizes.label_size;
  fake_graph.hashable_label_size = sizes.label_size;
  fake_graph.label_alignment = sizes.label_alignment;
  fake_graph.DRUSEL_PRINT_STATE = fake_print_state;
  fake_graph.DRUSEL_PRINT_LABEL = fake_print_label;
  fake_graph.DRUSEL_STRING_LABEL = fake_string_label;
  fake_graph.DRUSEL_INFORMATION_LABEL = fake_information_label;
  fake_graph.DRUSEL_ITERATE_STATE = fake_iterate_state;
  DRUSEL_SET_GRAPH(&fake_graph);
}

std::string fake_list_text(DRUSEL_EDGE_LIST list, bool with_previous) {
  std::string text;
  for (DRUSEL_EDGE edge = list; edge != nullptr; edge = *DRUSEL_NEXT_EDGE(edge)) {
    if (!text.empty()) text += ' ';
    if (with_previous) text += state_name(DRUSEL_PREVIOUS_STATE_EDGE(edge)) + ':';
    text += text_of_label(DRUSEL_LABEL_EDGE(edge));
    text += '>';
    text += state_name(DRUSEL_NEXT_STATE_EDGE(edge));
  }
  return text;
}

std::string printed_text(const std::function<void(FILE*)>& print) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  print(stream);
  // With open_memstream, buffer and size are valid only after a flush or close, so the text is
  // copied after fclose. The caller owns the buffer and must free it.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}
