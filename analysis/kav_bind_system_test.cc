// Tests of instances binding through its entry and its channel-group matcher on
// hand-built programs: the order of the count, direction and argument
// messages, the instance numbers and tables, the merged channels, the
// block-instance names, and the synchronous mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/kav_bind_instance.h"
#include "analysis/kav_bind_instance_testing.h"
#include "model/kav_tree_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_bind_instance_testing;
using kav_tree_testing::id;
using kav_tree_testing::output_capture;
using kav_tree_testing::texts;
using names_t = std::vector<std::string>;

// Each number ties a hand-built definition to its instance declarations and call entries, so all
// three must use the same constant. In the call lists, 0 takes the place of the callee where an
// entry names none.
constexpr ADT_NAT kBlock = 2;
constexpr ADT_NAT kSystem = 5;
constexpr ADT_NAT kEnvironment = 8;
constexpr ADT_NAT kMedium = 11;

// The tests compare the whole captured output for equality, so the line break and the indentation
// here count as much as the words.
const std::string kAt = "** m.vesk : error at line 1\n        ";
const std::string kEnd = "\n\n";

// GoogleTest makes a new fixture object for every test, so the formals are rebuilt each time. The
// tests declare their own synchro table and output capture, and nothing carries over from one test
// to the next.
class BindSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    OSTREL_INIT();
    // Order matters, since written groups are paired with formal groups by position. With p, q and
    // r written, p meets the input u, q meets the output w, and r has no partner.
    block_formals_ = formal_groups({formal_group(kBlock, KAV_CHANNEL_KIND_INPUT, {"u"}),
                                    formal_group(kBlock, KAV_CHANNEL_KIND_OUTPUT, {"w"})});
  }

  KAV_PARAM_LIST block_formals_ = nullptr;

  /// The groups of the block instance b1 (written `written`, computed when
  /// `computed`) against the formals (in u) and (out w).
  KAV_ACTUAL_PARAM_LIST match(KAV_SYS_ARGUMENT_LIST arguments, KAV_SYNCHRO_TABLE& synchro,
                              ADT_STRING written = "b1", ADT_BOOL computed = 0) {
    // The argument and direction messages name `written`: passing "B" yields "call of B" although
    // the instance identifier stays b1. The table is filled through the reference, so the caller
    // inspects its own object afterwards.
    return KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(arguments, id("b1"), 3, block_formals_, 1, 0,
                                                   KAV_ADT_NIL_VAR_LIST(), id(written), computed,
                                                   synchro);
  }
};

// Follows the list from head to tail and stops at the first node that is not a cons, so a nil list
// gives an empty vector. The pointer itself must not be null. Names come back with a leading
// underscore: variable p reads "_p".
std::vector<std::string> connection_names(KAV_ACTUAL_PARAM_LIST params) {
  std::vector<std::string> out;
  for (; params->tag == KAV_ACTUAL_PARAM_LIST_TAG; params = params->ACTUAL_PARAM_LIST.tail)
    out.emplace_back(params->ACTUAL_PARAM_LIST.head->Channel->text);
  return out;
}

TEST_F(BindSystem, OneGroupTooManyIsReportedAtTheLastFormalAndAtTheGroupWithoutFormal) {
  KAV_SYNCHRO_TABLE synchro;
  output_capture out;
  KAV_ACTUAL_PARAM_LIST params = match(groups({{true, {variable_argument("p")}, true},
                                               {false, {variable_argument("q")}, true},
                                               {true, {variable_argument("r")}, true}}),
                                       synchro);
  const std::string count = kAt + "incorrect number of channels in instance b1" + kEnd;
  // Both messages have the same text because they carry the same file and line, so this checks how
  // many are printed, not which node each one belongs to.
  EXPECT_EQ(out.text(), count + count);
  // The two matched groups are bound, in written order; each is recorded.
  EXPECT_EQ(connection_names(params), (names_t{"_p", "_q"}));
  // Three groups are written but r has no formal, so it leaves no record.
  EXPECT_EQ(synchro.size(), 2u);
  // The last group is bound first.
  EXPECT_STREQ(synchro.records()[0]->Channel_Name, "_q");
}

// The single group p takes the input formal u and leaves w unmatched. That gives one message,
// against two when a group is left over, and p is still bound.
TEST_F(BindSystem, OneFormalTooManyIsReportedOnce) {
  KAV_SYNCHRO_TABLE synchro;
  output_capture out;
  KAV_ACTUAL_PARAM_LIST params = match(groups({{true, {variable_argument("p")}, true}}), synchro);
  EXPECT_EQ(out.text(), kAt + "incorrect number of channels in instance b1" + kEnd);
  EXPECT_EQ(connection_names(params), (names_t{"_p"}));
}

// The first group brings two arguments for the single formal u, and the second is an input group
// facing the output formal w. Although the argument fault lies in the earlier group, the direction
// message must be printed first.
TEST_F(BindSystem, DirectionChecksOfAllGroupsComeBeforeTheArgumentMessages) {
  KAV_SYNCHRO_TABLE synchro;
  output_capture out;
  match(groups({{true, {variable_argument("p"), variable_argument("x")}},
                {true, {variable_argument("r")}, true}}),
        synchro, "B", 1);
  EXPECT_EQ(out.text(), kAt + "expected output argument in call of B. Found input argument \"r\"" +
                            kEnd + kAt + "incorrect number of arguments for call of B" + kEnd);
}

TEST_F(BindSystem, NoGroupForAFormalAndAGroupWithoutFormal) {
  KAV_SYNCHRO_TABLE synchro;
  output_capture out;
  // Called directly because `match` passes the formals of the fixture, and this case needs an
  // empty formal list.
  KAV_ACTUAL_PARAM_LIST none = KAV_COMPILE_KAV_BUILD_SYS_ARGUMENT_LIST(
      groups({{true, {variable_argument("p")}, true}}), id("e1"), 3, KAV_ADT_NIL_PARAM_LIST(), 0, 0,
      KAV_ADT_NIL_VAR_LIST(), id("e1"), 0, synchro);
  EXPECT_EQ(out.text(), kAt + "incorrect number of channels in instance e1" + kEnd);
  EXPECT_EQ(none->tag, KAV_NIL_ACTUAL_PARAM_LIST_TAG);
  EXPECT_EQ(synchro.size(), 0u);
}

// The network puts b1 before b2, while the calls and the inactive names put b2 first. The opposite
// orders show which one each result follows: instance numbers and merged channels start with b1,
// the instance table and the name lists with b2.
TEST_F(BindSystem, EntryNumbersInstancesCompletesTheTableAndAddsMergedChannels) {
  // Main declares b1 and b2 of B and connects them; b1 reads the system
  // parameter a, so its merged channel carries u.
  KAV_VAR_LIST system_parameters =
      kav_tree_testing::var_list({kav_tree_testing::var("a", KAV_ADT_BASIC_TYPE_NAT())});
  KAV_COM_BLOCK_INSTANCE b1 = inout_instance(
      "b1", "b1",
      groups({{true, {variable_argument("a")}, true}, {false, {variable_argument("q")}, true}}));
  KAV_COM_BLOCK_INSTANCE b2 = inout_instance(
      "b2", "b2",
      groups({{true, {variable_argument("p")}, true}, {false, {variable_argument("r")}, true}}));
  KAV_SYSTEM main =
      system("Main", kSystem, declarations({declaration("B", kBlock, {"b1", "b2"})}), {b1, b2}, {},
             {}, kav_tree_testing::strings({"b2", "b1"}), system_parameters);
  KAV_PROGRAM root =
      program({KAV_ADT_BLOCK_DEFINITION(block("B", kBlock)), KAV_ADT_SYSTEM_DEFINITION(main)},
              block_formals_,
              {KAV_ADT_CALL(kSystem, kBlock, "b2"), KAV_ADT_CALL(kSystem, kBlock, "b1"),
               KAV_ADT_CALL(kBlock, 0, "")});
  output_capture out;
  // The last argument is the synchronous mode, off here and 1 in the next test.
  KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(root, 0, 0);
  EXPECT_EQ(out.text(), "");

  EXPECT_EQ(b1->INOUT_BLOCK_INSTANCE.No, 3u);
  EXPECT_EQ(b2->INOUT_BLOCK_INSTANCE.No, 6u);
  EXPECT_EQ(b1->INOUT_BLOCK_INSTANCE.Def_No, kBlock);
  // The table lists b2 before b1, both block instances with their connections.
  KAV_INST_LIST table = main->instances;
  ASSERT_EQ(table->tag, KAV_INST_LIST_TAG);
  KAV_TYPE_INST first = table->INST_LIST.head;
  KAV_TYPE_INST second = table->INST_LIST.tail->INST_LIST.head;
  EXPECT_STREQ(first->Name, "b2");
  EXPECT_STREQ(second->Name, "b1");
  EXPECT_EQ(first->is_block, 1);
  EXPECT_EQ(connection_names(second->Params), (names_t{"_a", "_q"}));
  // The first connection of b1 is a, a parameter of Main, hence the mark.
  EXPECT_EQ(second->Params->ACTUAL_PARAM_LIST.head->System_Arg, 1);
  // Both are activated only by their declaration: the inactive names stay.
  EXPECT_EQ(texts(main->inactive_instances), (names_t{"b2", "b1"}));
  EXPECT_EQ(texts(root->block_instances), (names_t{"b2", "b1"}));
  // One merged channel per block instance, each (name, merged) once: b1's
  // carries u ("_nat"), b2's nothing ("").
  std::vector<std::string> channels;
  for (KAV_CHANNEL_LIST c = root->channels; c->tag == KAV_CHANNEL_LIST_TAG;
       c = c->CHANNEL_LIST.tail) {
    // The flag is spelled out next to the name so that one comparison covers both. The channel of
    // b2 has an empty name, so its entry starts with the space of the suffix.
    channels.push_back(std::string(c->CHANNEL_LIST.head->name) +
                       (c->CHANNEL_LIST.head->merged == 1 ? " merged" : " classic"));
  }
  EXPECT_EQ(channels, (names_t{"_nat merged", " merged"}));
}

// One environment and one medium are defined and called, which accounts for two messages. The
// rejection does not stop the pass: b1 still gets number 3, as it does with the mode off, and
// still enters the block-instance names.
TEST_F(BindSystem, SynchronousModeRejectsEveryEnvironmentAndMediumButBindsTheSystem) {
  KAV_COM_BLOCK_INSTANCE b1 = inout_instance(
      "b1", "b1",
      groups({{true, {variable_argument("p")}, true}, {false, {variable_argument("q")}, true}}));
  KAV_SYSTEM main = system("Main", kSystem, declarations({declaration("B", kBlock, {"b1"})}), {b1});
  KAV_PROGRAM root =
      program({KAV_ADT_ENVIRONMENT_DEFINITION(environment("E", kEnvironment)),
               KAV_ADT_BLOCK_DEFINITION(block("B", kBlock)),
               KAV_ADT_MEDIUM_DEFINITION(medium("M", kMedium)), KAV_ADT_SYSTEM_DEFINITION(main)},
              block_formals_,
              {KAV_ADT_CALL(kSystem, kBlock, "b1"), KAV_ADT_CALL(kMedium, 0, ""),
               KAV_ADT_CALL(kBlock, 0, ""), KAV_ADT_CALL(kEnvironment, 0, "")});
  output_capture out;
  KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(root, 0, 1);
  // Unlike kAt, this header has no file or line, since the message concerns the program as a
  // whole.
  const std::string sync =
      "** error \n        synchronous mode cannot be used for the program" + kEnd;
  EXPECT_EQ(out.text(), sync + sync);
  EXPECT_EQ(b1->INOUT_BLOCK_INSTANCE.No, 3u);
  EXPECT_EQ(texts(root->block_instances), (names_t{"b1"}));
}

// Synchronous mode is on, yet nothing is printed because there is no environment or medium to
// reject. The tables must end as nil-tagged list nodes, not null pointers, since the checks read
// their tags.
TEST_F(BindSystem, AnEmptyCallListBindsNothingAndEmptiesTheTables) {
  KAV_PROGRAM root = program({}, KAV_ADT_NIL_PARAM_LIST(), {});
  output_capture out;
  KAV_COMPILE_KAV_BIND_INSTANCE_PROGRAM(root, 0, 1);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(root->constants->tag, KAV_NIL_CST_LIST_TAG);
  EXPECT_EQ(root->block_instances->tag, KAV_NIL_STRING_LIST_TAG);
}

}  // namespace
