// Tests of the graph interface: every stub stops the process with its own name,
// and an installed model takes the stubs' place until they are put back.
#include "storage/drusel_plug.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "storage/drusel_plug_testing.h"

namespace {

// Checks the graph interface in its two conditions, with the stubs in place and with the test
// model installed. Stub calls run in child processes, because a stub ends the process that calls
// it. The interface in use is shared by the whole process, so the test that installs the model
// also removes it; the zero sizes expected elsewhere depend on that.
TEST(DruselGraph, EveryStubStopsWithItsName) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Stands in for states and labels alike; the stubs ignore their arguments, so its size and
  // content do not matter.
  char buffer[16] = {};
  // The table is written by hand, so an operation added to DRUSEL_GRAPH_OPERATIONS needs a new
  // entry here to be covered.
  const Case cases[] = {
      {"DRUSEL_GRAPH_COMPILER", [] { DRUSEL_GRAPH_COMPILER(); }},
      {"DRUSEL_GRAPH_VERSION", [] { DRUSEL_GRAPH_VERSION(); }},
      {"DRUSEL_INIT_GRAPH", [] { DRUSEL_INIT_GRAPH(); }},
      {"DRUSEL_COMPARE_STATE", [&] { DRUSEL_COMPARE_STATE(buffer, buffer); }},
      {"DRUSEL_HASH_STATE", [&] { DRUSEL_HASH_STATE(buffer, 7); }},
      {"DRUSEL_FORMAT_STATE", [] { DRUSEL_FORMAT_STATE(0); }},
      {"DRUSEL_MAX_FORMAT_STATE", [] { DRUSEL_MAX_FORMAT_STATE(); }},
      {"DRUSEL_PRINT_STATE_HEADER", [] { DRUSEL_PRINT_STATE_HEADER(stdout); }},
      {"DRUSEL_PRINT_STATE", [&] { DRUSEL_PRINT_STATE(stdout, buffer); }},
      {"DRUSEL_DELTA_STATE", [&] { DRUSEL_DELTA_STATE(stdout, buffer, buffer); }},
      {"DRUSEL_VISIBLE_LABEL", [&] { DRUSEL_VISIBLE_LABEL(buffer); }},
      {"DRUSEL_GATE_LABEL", [&] { DRUSEL_GATE_LABEL(buffer); }},
      {"DRUSEL_CARDINAL_LABEL", [&] { DRUSEL_CARDINAL_LABEL(buffer); }},
      {"DRUSEL_COMPARE_LABEL", [&] { DRUSEL_COMPARE_LABEL(buffer, buffer); }},
      {"DRUSEL_HASH_LABEL", [&] { DRUSEL_HASH_LABEL(buffer, 7); }},
      {"DRUSEL_PRINT_LABEL", [&] { DRUSEL_PRINT_LABEL(stdout, buffer); }},
      {"DRUSEL_STRING_LABEL", [&] { DRUSEL_STRING_LABEL(buffer); }},
      {"DRUSEL_FORMAT_LABEL", [] { DRUSEL_FORMAT_LABEL(0); }},
      {"DRUSEL_MAX_FORMAT_LABEL", [] { DRUSEL_MAX_FORMAT_LABEL(); }},
      {"DRUSEL_INFORMATION_LABEL", [&] { DRUSEL_INFORMATION_LABEL(buffer); }},
      {"DRUSEL_START_STATE", [&] { DRUSEL_START_STATE(buffer); }},
      {"DRUSEL_ITERATE_STATE",
       [&] {
         // A lambda without captures converts to the plain function pointer that
         // drusel_store_procedure requires.
         DRUSEL_ITERATE_STATE(buffer, buffer, buffer, [](const void*, const void*, const void*) {});
       }},
  };
  for (const Case& c : cases) {
    // One child per case. If the call returned, the child would end with status 0 and the check
    // for 1 would fail.
    drusel_child_result result = drusel_run_in_child(c.call);
    EXPECT_TRUE(result.exited) << c.name;
    EXPECT_EQ(result.status, 1) << c.name;
    // Compares the whole output, so any extra text on standard output fails too; the message is
    // followed by two newlines.
    EXPECT_EQ(result.output, std::string("unexpected call to plug function ") + c.name + "()\n\n");
  }
}

TEST(DruselGraph, StubSizesAreZero) {
  EXPECT_EQ(DRUSEL_STATE_SIZE(), 0u);
  EXPECT_EQ(DRUSEL_HASH_STATE_SIZE(), 0u);
  EXPECT_EQ(DRUSEL_STATE_ALIGNMENT(), 0u);
  EXPECT_EQ(DRUSEL_LABEL_SIZE(), 0u);
  EXPECT_EQ(DRUSEL_HASH_LABEL_SIZE(), 0u);
  EXPECT_EQ(DRUSEL_LABEL_ALIGNMENT(), 0u);
}

TEST(DruselGraph, AnInstalledModelReplacesTheStubsUntilRemoved) {
  drusel_install_test_graph();
  // A test state is two 32-bit words, 8 bytes, of which the first 4 are hashed.
  EXPECT_EQ(DRUSEL_STATE_SIZE(), 8u);
  EXPECT_EQ(DRUSEL_HASH_STATE_SIZE(), 4u);
  EXPECT_EQ(DRUSEL_LABEL_SIZE(), 4u);
  const drusel_test_state state = {3, 0};
  // The model hashes by number: 3 % 2 = 1.
  EXPECT_EQ(DRUSEL_HASH_STATE(&state, 2), 1u);
  const drusel_test_label label = {2};
  EXPECT_STREQ(DRUSEL_STRING_LABEL(&label), "L2");
  drusel_remove_test_graph();
  // Comparing addresses shows that the stub table itself is back, not just a table with equal
  // sizes.
  EXPECT_EQ(&DRUSEL_CURRENT_GRAPH(), &DRUSEL_GRAPH_STUBS());
  EXPECT_EQ(DRUSEL_STATE_SIZE(), 0u);
}

}  // namespace
