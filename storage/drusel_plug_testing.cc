// The test model behind the graph interface and the child-process runner of the
// storage library's tests.
#include "storage/drusel_plug_testing.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "storage/drusel_plug.h"

namespace {

// From state 0 the successors are 1 and 2, then 3 and 4 from 1, and 5 and 6 from 2. State 3 would
// give 7, which is not below the bound, so states 3 to 6 have none.
constexpr uint32_t successor_bound = 7;
// Reported as the status, with exited left false, when the fork or the wait fails.
constexpr int child_failure = 99;

const drusel_test_state& state_of(const void* state) {
  return *static_cast<const drusel_test_state*>(state);
}

// The text lives in one static buffer, so each call overwrites the previous result; use or copy it
// before the next call. The longest text, "L" with ten digits and the terminator, takes 12 of the
// 16 bytes.
const char* text_of_label(const void* label) {
  static char text[16];
  std::snprintf(text, sizeof text, "L%u", static_cast<const drusel_test_label*>(label)->number);
  return text;
}

drusel_graph make_test_graph() {
  // Starting from a copy of the stubs means that operations not replaced below, such as
  // DRUSEL_START_STATE, still stop the process.
  drusel_graph graph = DRUSEL_GRAPH_STUBS();
  graph.state_size = drusel_test_state_size;
  graph.hashable_state_size = drusel_test_hashable_state_size;
  graph.state_alignment = drusel_test_state_alignment;
  graph.label_size = drusel_test_label_size;
  graph.hashable_label_size = drusel_test_label_size;
  graph.label_alignment = drusel_test_label_alignment;
  graph.DRUSEL_COMPARE_STATE = [](const void* a, const void* b) {
    // Compares all 8 bytes, so two states with the same number but different second words hash
    // alike and yet are unequal.
    return std::memcmp(a, b, drusel_test_state_size) == 0;
  };
  graph.DRUSEL_HASH_STATE = [](const void* s, uint64_t modulus) -> uint64_t {
    return state_of(s).number % modulus;
  };
  graph.DRUSEL_PRINT_STATE = [](FILE* stream, const void* s) {
    std::fprintf(stream, "S%u", state_of(s).number);
  };
  graph.DRUSEL_COMPARE_LABEL = [](const void* a, const void* b) {
    return std::memcmp(a, b, drusel_test_label_size) == 0;
  };
  graph.DRUSEL_HASH_LABEL = [](const void* l, uint64_t modulus) -> uint64_t {
    return static_cast<const drusel_test_label*>(l)->number % modulus;
  };
  graph.DRUSEL_PRINT_LABEL = [](FILE* stream, const void* l) {
    std::fputs(text_of_label(l), stream);
  };
  graph.DRUSEL_STRING_LABEL = text_of_label;
  graph.DRUSEL_INFORMATION_LABEL = [](const void*) { return ""; };
  graph.DRUSEL_ITERATE_STATE = [](const void* state, void* label_buffer, void* state_buffer,
                                  drusel_store_procedure store) {
    const uint32_t n = state_of(state).number;
    for (uint32_t way = 1; way <= 2; ++way) {
      const uint32_t next = 2 * n + way;
      // Returning at the first successor out of range loses nothing, since the second one is
      // larger.
      if (next >= successor_bound) return;
      *static_cast<drusel_test_label*>(label_buffer) = {way};
      *static_cast<drusel_test_state*>(state_buffer) = {next, 0};
      // Both successors are written to the same two buffers, so the store procedure must copy what
      // it wants to keep before it returns.
      store(state, label_buffer, state_buffer);
    }
  };
  return graph;
}

}  // namespace

void drusel_install_test_graph() {
  // Static because DRUSEL_SET_GRAPH keeps the address; the table is built on the first call and
  // reused later.
  static const drusel_graph test_graph = make_test_graph();
  DRUSEL_SET_GRAPH(&test_graph);
}

void drusel_remove_test_graph() {
  DRUSEL_SET_GRAPH(nullptr);
}

drusel_child_result drusel_run_in_child(const std::function<void()>& body) {
  drusel_child_result result;
  // Text still buffered at the fork would be copied into the child and flushed there into the
  // captured output.
  std::fflush(nullptr);
  FILE* captured = std::tmpfile();
  if (captured == nullptr) return result;
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(captured), STDOUT_FILENO);
    // Without buffering, output reaches the file even if the body ends the child abruptly.
    std::setbuf(stdout, nullptr);
    body();
    std::fflush(nullptr);
    // Reached only when the body returns. _exit skips the exit handlers and static destructors
    // inherited from the parent.
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) {
    std::fclose(captured);
    result.status = child_failure;
    return result;
  }
  result.exited = WIFEXITED(status);
  // A signal is reported as a negative number: a child killed by signal 6 gives -6, with exited
  // false.
  result.status = result.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  // Parent and child share one file offset, which the child's writes have left at the end of the
  // text.
  std::rewind(captured);
  for (int c = std::getc(captured); c != EOF; c = std::getc(captured))
    result.output += static_cast<char>(c);
  std::fclose(captured);
  return result;
}

std::string drusel_masked(const std::string& text) {
  // Turns "[drusel_stack_1:123]" into "[drusel_stack_1:#]", so expected texts do not depend on
  // source positions.
  static const std::regex line_number(R"(\[([a-z_0-9]+):[0-9]+\])");
  static const std::regex address(R"(address 0x[0-9a-f]+)");
  return std::regex_replace(std::regex_replace(text, line_number, "[$1:#]"), address,
                            "address 0x@");
}
