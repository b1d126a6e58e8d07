// Test support for edges and exploration stacks: a small model behind the graph
// interface whose labels have texts to sort by and sizes that a test chooses,
// printouts captured as text, and want of memory for edges.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "storage/drusel_edge.h"

/// Sizes and alignments that the model's graph interface reports.
struct fake_model_sizes {
  uint64_t state_size = 12;
  uint64_t state_alignment = 4;
  uint64_t label_size = 4;
  uint64_t label_alignment = 4;
};

/// A state of the model: three words n, n + 100, n + 200, printed "sN" (or "bad"
/// when the words do not belong together, as a torn copy would leave them).
struct fake_state {
  uint32_t words[3];
};
fake_state fake_state_of(uint32_t number);

/// A label of the model: the index of its text in "a", "b", "c"; label "c" has
/// the extra information "hidden".
constexpr uint32_t kLabelA = 0;
constexpr uint32_t kLabelB = 1;
constexpr uint32_t kLabelC = 2;

/// Transitions (label, next state) of the model, in iteration order:
///   s0: b s1, a s2, b s3, c s4, a s5
///   s1: a s6, c s7
///   s8: b s9, a s10, b s11
/// every other state has none.
/// Installs the model as the graph interface in use.
void install_fake_model(const fake_model_sizes& sizes = fake_model_sizes{});

/// Edges of a list as "label>next" (or "prev:label>next" when edges have a previous
/// state), separated by blanks.
std::string fake_list_text(DRUSEL_EDGE_LIST list, bool with_previous);

/// What `print` writes to a stream.
std::string printed_text(const std::function<void(FILE*)>& print);

// Want of memory for edges, for the tests that need it. The edge tests replace
// calloc to make it (drusel_edge_test.cc); builds with the address sanitizer keep
// its allocator, and these tests are skipped there.

/// Whether allocations can be made to fail in this build.
bool edge_allocation_failures_possible();
/// From now on, calloc of exactly `size` bytes succeeds `successes` more times and
/// then gives null (size 0 turns failures off).
void fail_edge_allocations(uint64_t size, long successes);
