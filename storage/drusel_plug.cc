// The graph interface stubs and the one place that says which interface is in
// use. Each stub stops the process with a message naming itself.
#include "storage/drusel_plug.h"

#include "runtime/drusel_standard.h"

namespace {

// Builds a table of stubs from the operation list and routes the public operations through one
// pointer to the table in use. The size functions and the forwarders read that pointer at call
// time, so a change made by DRUSEL_SET_GRAPH takes effect from the next call. A stub passes its
// own name here, and [[noreturn]] lets stubs with a result type do without a return statement.
[[noreturn]] void unexpected_plug_call(const char* name) {
  DRUSEL_FATAL_ERROR("unexpected call to plug function %s()", name);
}

// The stubs ignore their arguments: they only stop the process.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define DRUSEL_GRAPH_STUB(result, name, parameters, arguments) \
  result stub_##name parameters {                              \
    unexpected_plug_call(#name);                               \
  }
DRUSEL_GRAPH_OPERATIONS(DRUSEL_GRAPH_STUB)
#undef DRUSEL_GRAPH_STUB
#pragma GCC diagnostic pop

#define DRUSEL_GRAPH_STUB_ENTRY(result, name, parameters, arguments) stub_##name,
constexpr drusel_graph graph_stubs = {
    0, 0, 0, 0, 0, 0, DRUSEL_GRAPH_OPERATIONS(DRUSEL_GRAPH_STUB_ENTRY)};
#undef DRUSEL_GRAPH_STUB_ENTRY

// Never null: it starts at the stubs and the setter puts them in place of null, so the readers
// below dereference it without a check.
const drusel_graph* graph_in_use = &graph_stubs;

}  // namespace

const drusel_graph& DRUSEL_GRAPH_STUBS() {
  return graph_stubs;
}

const drusel_graph& DRUSEL_CURRENT_GRAPH() {
  return *graph_in_use;
}

void DRUSEL_SET_GRAPH(const drusel_graph* graph) {
  // Only the address is stored, so the caller's graph must outlive its use here.
  graph_in_use = graph != nullptr ? graph : &graph_stubs;
}

uint64_t DRUSEL_STATE_SIZE() {
  return graph_in_use->state_size;
}
uint64_t DRUSEL_HASH_STATE_SIZE() {
  return graph_in_use->hashable_state_size;
}
uint64_t DRUSEL_STATE_ALIGNMENT() {
  return graph_in_use->state_alignment;
}
uint64_t DRUSEL_LABEL_SIZE() {
  return graph_in_use->label_size;
}
uint64_t DRUSEL_HASH_LABEL_SIZE() {
  return graph_in_use->hashable_label_size;
}
uint64_t DRUSEL_LABEL_ALIGNMENT() {
  return graph_in_use->label_alignment;
}

#define DRUSEL_GRAPH_FORWARD(result, name, parameters, arguments) \
  result name parameters {                                        \
    return graph_in_use->name arguments;                          \
  }
// For example, DRUSEL_HASH_STATE(state, modulus) becomes a call of
// graph_in_use->DRUSEL_HASH_STATE(state, modulus).
DRUSEL_GRAPH_OPERATIONS(DRUSEL_GRAPH_FORWARD)
#undef DRUSEL_GRAPH_FORWARD
