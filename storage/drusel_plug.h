// The graph interface through which the storage library reaches the states and
// labels of an explored model: six size values and 22 operations. This program
// explores nothing, so it links stubs that stop the process; a test installs a
// model of its own in their place with DRUSEL_SET_GRAPH.
#pragma once

#include <cstdint>
#include <cstdio>

/// Called by DRUSEL_ITERATE_STATE once per transition: previous state, the
/// transition's label, next state.
using drusel_store_procedure = void (*)(const void* previous, const void* label, const void* next);

// The operations of the interface, in their order: X(result, NAME, parameters, arguments).
#define DRUSEL_GRAPH_OPERATIONS(X)                                                              \
  X(uint64_t, DRUSEL_GRAPH_COMPILER, (), ())                                                    \
  X(double, DRUSEL_GRAPH_VERSION, (), ())                                                       \
  X(void, DRUSEL_INIT_GRAPH, (), ())                                                            \
  X(bool, DRUSEL_COMPARE_STATE, (const void* state_1, const void* state_2), (state_1, state_2)) \
  X(uint64_t, DRUSEL_HASH_STATE, (const void* state, uint64_t modulus), (state, modulus))       \
  X(void, DRUSEL_FORMAT_STATE, (uint64_t format), (format))                                     \
  X(uint64_t, DRUSEL_MAX_FORMAT_STATE, (), ())                                                  \
  X(void, DRUSEL_PRINT_STATE_HEADER, (FILE * stream), (stream))                                 \
  X(void, DRUSEL_PRINT_STATE, (FILE * stream, const void* state), (stream, state))              \
  X(void, DRUSEL_DELTA_STATE, (FILE * stream, const void* state_1, const void* state_2),        \
    (stream, state_1, state_2))                                                                 \
  X(bool, DRUSEL_VISIBLE_LABEL, (const void* label), (label))                                   \
  X(const char*, DRUSEL_GATE_LABEL, (const void* label), (label))                               \
  X(uint64_t, DRUSEL_CARDINAL_LABEL, (const void* label), (label))                              \
  X(bool, DRUSEL_COMPARE_LABEL, (const void* label_1, const void* label_2), (label_1, label_2)) \
  X(uint64_t, DRUSEL_HASH_LABEL, (const void* label, uint64_t modulus), (label, modulus))       \
  X(void, DRUSEL_PRINT_LABEL, (FILE * stream, const void* label), (stream, label))              \
  X(const char*, DRUSEL_STRING_LABEL, (const void* label), (label))                             \
  X(void, DRUSEL_FORMAT_LABEL, (uint64_t format), (format))                                     \
  X(uint64_t, DRUSEL_MAX_FORMAT_LABEL, (), ())                                                  \
  X(const char*, DRUSEL_INFORMATION_LABEL, (const void* label), (label))                        \
  X(void, DRUSEL_START_STATE, (void* state), (state))                                           \
  X(void, DRUSEL_ITERATE_STATE,                                                                 \
    (const void* state, void* label_buffer, void* state_buffer, drusel_store_procedure store),  \
    (state, label_buffer, state_buffer, store))

#define DRUSEL_GRAPH_MEMBER(result, name, parameters, arguments) result(*name) parameters;

/// One graph interface: its size values and one procedure per operation.
struct drusel_graph {
  uint64_t state_size;
  uint64_t hashable_state_size;  ///< only this many leading bytes of a state are hashed
  uint64_t state_alignment;
  uint64_t label_size;
  uint64_t hashable_label_size;
  uint64_t label_alignment;
  DRUSEL_GRAPH_OPERATIONS(DRUSEL_GRAPH_MEMBER)
};

#undef DRUSEL_GRAPH_MEMBER

/// The stubs this program links: sizes 0, every operation writes
/// "unexpected call to plug function NAME()" and ends the process with status 1.
const drusel_graph& DRUSEL_GRAPH_STUBS();

/// The interface in use: the stubs until DRUSEL_SET_GRAPH installs another.
const drusel_graph& DRUSEL_CURRENT_GRAPH();

/// Makes `graph` (kept by reference) the interface in use; null brings the stubs back.
void DRUSEL_SET_GRAPH(const drusel_graph* graph);

/// The size values of the interface in use.
uint64_t DRUSEL_STATE_SIZE();
uint64_t DRUSEL_HASH_STATE_SIZE();
uint64_t DRUSEL_STATE_ALIGNMENT();
uint64_t DRUSEL_LABEL_SIZE();
uint64_t DRUSEL_HASH_LABEL_SIZE();
uint64_t DRUSEL_LABEL_ALIGNMENT();

// The operations as procedures of their own (stable addresses, so that areas and
// tables can hold them as defaults); each calls the interface in use.
#define DRUSEL_GRAPH_DECLARATION(result, name, parameters, arguments) result name parameters;
DRUSEL_GRAPH_OPERATIONS(DRUSEL_GRAPH_DECLARATION)
#undef DRUSEL_GRAPH_DECLARATION
