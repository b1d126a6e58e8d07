// Test support: a small model behind the graph interface, with fixed state and
// label sizes and a successor iterator, installed in place of the stubs; and a
// way to run a body in a child process and read how it ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

/// A state of the test model: its number and a second word that is not hashed
/// (hashable state size 4 of state size 8).
struct drusel_test_state {
  uint32_t number;
  uint32_t unhashed;
};

/// A label of the test model: a number, printed and converted as "L<number>".
struct drusel_test_label {
  uint32_t number;
};

inline constexpr uint64_t drusel_test_state_size = sizeof(drusel_test_state);
inline constexpr uint64_t drusel_test_hashable_state_size = sizeof(uint32_t);
inline constexpr uint64_t drusel_test_state_alignment = alignof(drusel_test_state);
inline constexpr uint64_t drusel_test_label_size = sizeof(drusel_test_label);
inline constexpr uint64_t drusel_test_label_alignment = alignof(drusel_test_label);

/// Installs the test model: states compare by both words, hash by their number,
/// print as "S<number>"; state n has the successors 2n+1 (label 1) and 2n+2
/// (label 2) while they are below 7, the others none.
void drusel_install_test_graph();
/// Puts the stubs back.
void drusel_remove_test_graph();

/// How a child process that ran a body ended, and what it wrote to standard output.
struct drusel_child_result {
  bool exited = false;
  int status = -1;
  std::string output;
};
drusel_child_result drusel_run_in_child(const std::function<void()>& body);

/// The text with every "[module:line]" as "[module:#]" and every address after
/// "address " as "0x@".
std::string drusel_masked(const std::string& text);
