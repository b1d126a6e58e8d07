// Tests of the system level of instances binding on hand-built tables: the
// synchronisation rules and their messages, the both-connected check, the
// narrowing of inactive instances, and the indexed tables.
#include "analysis/kav_bind_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_bind_helpers.h"
#include "model/kav_tree_testing.h"
#include "plom/kav_plom_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;
using kav_plom_testing::args;
using kav_plom_testing::formal;
using kav_plom_testing::in_arg;
using kav_plom_testing::out_arg;

// Drives the binding of instance channels on tables built by hand, then compares the printed
// messages, the error count and the records left behind. The tests of the synchronisation rules go
// through the fixture's connect(): a first call appends a record, and later calls that share
// argument names with it complete it or are reported, so the order of the calls matters. The other
// tests append records directly to reach the check over pairs and the name comparison, or build an
// instance table from a list and look records up by name and number.
constexpr ADT_NAT kBlockA = 3;
constexpr ADT_NAT kBlockB = 6;
// These two go in the second number of a connection, the blocks in the first, and 0 means that the
// connection has nothing on that side. Some tests use kBlockB + 3 as a third block; it is also 9,
// but it stays in the block field and so cannot be taken for this one.
constexpr ADT_NAT kEnvironment = 9;
constexpr ADT_NAT kMedium = 12;

// Tests compare the whole captured text, so the eight spaces here and the blank line made by kEnd
// count. Two messages in a row read as header, text, end, header, text, end.
const std::string kHeader = "** m.vesk : error at line 1\n        ";
const std::string kEnd = "\n\n";

class BindInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    OSTREL_INIT();
    // KAV_ERRORS() is a running count, so its value is kept here and errors() returns the
    // difference. A test thus sees its own errors only, whatever ran before it in the same
    // process.
    errors_before_ = KAV_ERRORS();
  }
  int errors() const { return KAV_ERRORS() - errors_before_; }

  /// A connection of instance `name` (not computed) with the kind and arguments.
  void connect(KAV_SYNCHRO_TABLE& table, ADT_STRING name, ADT_NAT block_no, ADT_NAT env_med_no,
               KAV_CHANNEL_KIND kind, KAV_ARG_LIST arguments, ADT_STRING channel = "_x") {
    // The name is passed both as the instance's name and as its written name, with 0 for
    // "computed", so messages say "instance A". The channel name may stay at its default even when
    // the arguments differ, because records are matched on argument names: forty channels all
    // passed as "_x" still give forty records.
    KAV_COMPILE_KAV_CHECK_AND_ADD_SYNCHRO(channel, block_no, env_med_no, kind, arguments, id(name),
                                          id(name), 0, table);
  }

  // Two formals of the same type let a test give one argument name different formals on its two
  // sides. The match must not depend on them: x bound to v_ and x bound to w_ are the same
  // channel.
  KAV_TYPE_VAR v_ = formal("v", KAV_ADT_BASIC_TYPE_NAT());
  KAV_TYPE_VAR w_ = formal("w", KAV_ADT_BASIC_TYPE_NAT());

 private:
  int errors_before_ = 0;
};

// B's input meets A's output on x and is accepted without a second record or a trace in the first,
// which keeps block 3 and the output kind. K is therefore still compared with an output, and a
// second output is the wrong direction. The rejected call must neither append a record nor alter
// the existing one.
TEST_F(BindInstance, BlockToBlockOneRecordThenSameDirectionIsAFlowError) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg("x", v_)}));
  connect(table, "B", kBlockB, 0, KAV_CHANNEL_KIND_INPUT, args({in_arg("x", v_)}));
  EXPECT_EQ(out.text(), "");
  ASSERT_EQ(table.size(), 1u);
  connect(table, "K", kBlockB + 3, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg("x", v_)}));
  EXPECT_EQ(
      out.text(),
      kHeader + "output channel \"x\" unexpected in instance K. Expected input channel" + kEnd);
  EXPECT_EQ(errors(), 1);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.records()[0]->Block_No, kBlockA);
  EXPECT_EQ(table.records()[0]->IO_Type, KAV_CHANNEL_KIND_OUTPUT);
}

TEST_F(BindInstance, ManyChannelsAreFoundBeforeAndAfterTheTableIsIndexed) {
  // Forty single-variable channels: the first ones are searched in order, the
  // later ones once the table holds too many names for that.
  constexpr int kChannels = 40;
  // Declared before the table, so the characters outlive any pointer to them that the arguments
  // may keep.
  std::vector<std::string> names;
  names.reserve(kChannels);
  for (int i = 0; i < kChannels; ++i) {
    names.emplace_back(1, 'x');
    names.back().append(std::to_string(i));
  }
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  for (const std::string& name : names) {
    connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg(name.c_str(), v_)}));
  }
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kChannels));
  // Records stand in the order of appending, so channel x20 is record 20. The first, a middle and
  // the last channel cover names entered early and late; a wrong lookup would append a record or
  // set the number in another one.
  for (int i : {0, 20, kChannels - 1}) {
    connect(table, "E", 0, kEnvironment, KAV_CHANNEL_KIND_INPUT,
            args({in_arg(names[i].c_str(), v_)}));
    EXPECT_EQ(table.records()[i]->Env_Med_No, kEnvironment) << i;
  }
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(table.size(), static_cast<std::size_t>(kChannels));
  // A neighbour of a completed record stays open, which shows that only the matching record was
  // written.
  EXPECT_EQ(table.records()[1]->Env_Med_No, 0u);
  // Record 20 already has block 3 and environment 9, so the medium is a third party on x20.
  connect(table, "M", 0, kMedium, KAV_CHANNEL_KIND_COM_INPUT,
          args({in_arg(names[20].c_str(), v_)}));
  EXPECT_EQ(out.text(),
            kHeader + "channel \"x20\" in instance M has been found in several connections" + kEnd);

  // Emptied for the next system: the same channel is new there.
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  // A name index that survived clear() would still lead x20 to position 20 of a table that is now
  // empty. Instead the call appends record 0 with block 6, and the error count stays at the one
  // reported for M.
  connect(table, "B", kBlockB, 0, KAV_CHANNEL_KIND_INPUT, args({in_arg(names[20].c_str(), v_)}));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.records()[0]->Block_No, kBlockB);
  EXPECT_EQ(errors(), 1);
}

// The environment fills the free second number of A's record, giving the pair 3 and 9. The medium
// then finds that number taken: one message is printed, and 9 must not be overwritten by 12.
TEST_F(BindInstance, EnvironmentCompletesAndAMediumIsOneConnectionTooMany) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg("x", v_)}));
  connect(table, "E", 0, kEnvironment, KAV_CHANNEL_KIND_INPUT, args({in_arg("x", v_)}));
  EXPECT_EQ(out.text(), "");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.records()[0]->Env_Med_No, kEnvironment);
  EXPECT_EQ(table.records()[0]->Block_No, kBlockA);
  connect(table, "M", 0, kMedium, KAV_CHANNEL_KIND_COM_INPUT, args({in_arg("x", v_)}));
  EXPECT_EQ(out.text(),
            kHeader + "channel \"x\" in instance M has been found in several connections" + kEnd);
  EXPECT_EQ(table.records()[0]->Env_Med_No, kEnvironment);
}

// The new (x) shares a name with the recorded (x, y) but does not cover it. The message puts the
// record's names first and the new ones second, and its two spaces after "to" are part of the
// expected text. The call then leaves no trace: the second number stays 0 and no record is
// appended for (x).
TEST_F(BindInstance, PartialConnectionQuotesTheRecordThenTheNewArguments) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_COM_OUTPUT,
          args({out_arg("x", v_), out_arg("y", w_)}), "_x_y");
  connect(table, "M", 0, kMedium, KAV_CHANNEL_KIND_COM_INPUT, args({in_arg("x", v_)}));
  EXPECT_EQ(out.text(), kHeader +
                            "channel \"x, y\" should not be partially connected to  channel "
                            "\"x\" of instance M" +
                            kEnd);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.records()[0]->Env_Med_No, 0u);
}

TEST_F(BindInstance, ComputedInstanceIsNamedByItsWrittenName) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_OUTPUT,
          args({out_arg("x", v_), out_arg("y", w_)}));
  // Called directly because connect() passes one name twice and 0 for "computed". Here the flag is
  // 1 and the names differ, so the message must end in "when calling Filter" and must not show the
  // expanded Filter120.
  KAV_COMPILE_KAV_CHECK_AND_ADD_SYNCHRO("_y", kBlockB, 0, KAV_CHANNEL_KIND_INPUT,
                                        args({in_arg("y", v_)}), id("Filter120"), id("Filter"), 1,
                                        table);
  EXPECT_EQ(out.text(), kHeader +
                            "channel \"x, y\" should not be partially connected to  channel "
                            "\"y\" when calling Filter" +
                            kEnd);
}

TEST_F(BindInstance, UnconnectedInputIsQuotedAsBlank) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  // An input with nothing connected still takes a place in the argument list. The record therefore
  // reads "x, _" and the medium's single x covers only part of it, which makes this a partial
  // connection.
  KAV_TYPE_ARG blank = KAV_ADT_ARG(KAV_ADT_NIL_IN_ARGUMENT(w_), w_, 0, 0, 0, 0);
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_COM_INPUT, args({in_arg("x", v_), blank}));
  connect(table, "M", 0, kMedium, KAV_CHANNEL_KIND_COM_OUTPUT, args({out_arg("x", v_)}));
  EXPECT_EQ(out.text(), kHeader +
                            "channel \"x, _\" should not be partially connected to  channel "
                            "\"x\" of instance M" +
                            kEnd);
  EXPECT_EQ(errors(), 1);
}

// Two separate checks fail, and both messages are printed in this order, so the count is 2. Unlike
// a partial connection, neither error stops the call: the record still receives E's number 9.
TEST_F(BindInstance, ActivationOnABlockChannelIsUnexpectedAndOfTheWrongFlow) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg("x", v_)}));
  connect(table, "E", 0, kEnvironment, KAV_CHANNEL_KIND_ACTIVATION, args({in_arg("x", v_)}));
  EXPECT_EQ(out.text(),
            kHeader + "activation channel \"x\" in instance E should not be used in system" + kEnd +
                kHeader +
                "output channel \"x\" unexpected in instance E. Expected activation channel" +
                kEnd);
  EXPECT_EQ(errors(), 2);
  EXPECT_EQ(table.records()[0]->Env_Med_No, kEnvironment);
}

TEST_F(BindInstance, TheFirstSharingRecordDecidesAndUnrelatedOnesAreAppended) {
  KAV_SYNCHRO_TABLE table;
  output_capture out;
  connect(table, "A", kBlockA, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg("a", v_)}), "_a");
  connect(table, "B", kBlockB, 0, KAV_CHANNEL_KIND_OUTPUT, args({out_arg("b", v_)}), "_b");
  // (c, b) shares b with the record (b), and both are outputs of blocks. It is nevertheless
  // appended as a third record, and nothing is printed up to the next connection.
  connect(table, "C", kBlockB + 3, 0, KAV_CHANNEL_KIND_OUTPUT,
          args({out_arg("c", v_), out_arg("b", w_)}), "_c_b");
  ASSERT_EQ(table.size(), 3u);
  // (b) meets the record (b) before the record (c, b): equal, completed.
  connect(table, "E", 0, kEnvironment, KAV_CHANNEL_KIND_INPUT, args({in_arg("b", v_)}));
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(table.records()[1]->Env_Med_No, kEnvironment);
  EXPECT_EQ(table.records()[2]->Env_Med_No, 0u);
  // (c) meets (c, b) only: partial.
  connect(table, "F", 0, kEnvironment + 3, KAV_CHANNEL_KIND_INPUT, args({in_arg("c", v_)}));
  EXPECT_EQ(out.text(), kHeader +
                            "channel \"c, b\" should not be partially connected to  channel "
                            "\"c\" of instance F" +
                            kEnd);
  // The list form keeps the order of appending, so its head is the first record, _a.
  KAV_SYNCHRO_LIST list = table.list();
  ASSERT_TRUE(list->tag == KAV_SYNCHRO_LIST_TAG);
  EXPECT_STREQ(list->SYNCHRO_LIST.head->Channel_Name, "_a");
}

// Records are appended directly, which applies no synchronisation rule and lets _a occur twice.
// Each record is compared with the later ones, and the message names the later channel first: "b",
// then "a". The two _a records do not report each other, since they carry the same channel name.
TEST_F(BindInstance, TwoChannelsBetweenTheSameBlockAndMedium) {
  KAV_SYNCHRO_TABLE table;
  table.append(KAV_ADT_SYNCHRO("_a", kBlockA, kMedium, KAV_CHANNEL_KIND_COM_OUTPUT,
                               args({out_arg("a", v_)})));
  // Same block and medium as the _a records but the opposite direction, so it is not reported with
  // them.
  table.append(
      KAV_ADT_SYNCHRO("_c", kBlockA, kMedium, KAV_CHANNEL_KIND_COM_INPUT, args({in_arg("c", v_)})));
  table.append(KAV_ADT_SYNCHRO("_a", kBlockA, kMedium, KAV_CHANNEL_KIND_COM_OUTPUT,
                               args({out_arg("a", w_)})));
  table.append(KAV_ADT_SYNCHRO("_b", kBlockA, kMedium, KAV_CHANNEL_KIND_COM_OUTPUT,
                               args({out_arg("b", v_)})));
  // With 0 as its second number this record is connected to no medium, so sharing block 3 is not
  // enough to report it.
  table.append(
      KAV_ADT_SYNCHRO("_d", kBlockA, 0, KAV_CHANNEL_KIND_COM_OUTPUT, args({out_arg("d", v_)})));
  output_capture out;
  KAV_COMPILE_KAV_CHECK_SYNCHRO_LIST(table, id("S"));
  // Both records named _a find _b; _b and the others find nothing later.
  const std::string both = kHeader +
                           "following channels are both connected to the same entities in "
                           "system S:\n          - \"b\"\n          - \"a\"" +
                           kEnd;
  EXPECT_EQ(out.text(), both + both);
  EXPECT_EQ(errors(), 2);
}

// The name e is dropped because its record is not a block. The name b is kept once: its block
// record 6 comes ahead of the non-block record 9. The name z has no record at all and is not kept
// either. The whole call prints a single internal error, whose header has no file name or line, so
// kHeader does not fit.
TEST_F(BindInstance, InactiveNamesAreNarrowedToBlockInstances) {
  auto record = [](ADT_STRING name, ADT_NAT no, bool block) {
    return KAV_ADT_INST(name, "D", block ? 1 : 0, no, 2, KAV_ADT_NIL_MEM_LIST(),
                        KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_ACTUAL_PARAM_LIST());
  };
  KAV_INST_LIST list = list_of({record("b", 6, true), record("e", 3, false), record("b", 9, false)},
                               KAV_ADT_INST_LIST, KAV_ADT_NIL_INST_LIST());
  KAV_INST_TABLE table(list);
  output_capture out;
  KAV_STRING_LIST kept =
      KAV_COMPILE_KAV_GET_BLOCK_INACTIVE_INSTANCES(table, strings({"e", "b", "z"}));
  EXPECT_EQ(texts(kept), (std::vector<std::string>{"b"}));
  EXPECT_EQ(out.text(), "** error \n        internal error #14" + kEnd);
}

// Runs the table's comparison and the one on argument lists over the same rows, so that the two
// cannot drift apart. The rows cover equal names with opposite directions, a common name at
// different positions, new arguments that outnumber the recorded ones, and nothing in common.
TEST_F(BindInstance, RecordComparisonReadsTheArgumentNamesAsTheListComparison) {
  // (new arguments, record's arguments, some in common, all equal)
  struct row {
    KAV_ARG_LIST fresh;
    KAV_ARG_LIST recorded;
    bool found;
    bool all;
  };
  const row rows[] = {
      {args({out_arg("x", v_), out_arg("y", w_)}), args({in_arg("x", v_), in_arg("y", w_)}), true,
       true},
      {args({out_arg("x", v_)}), args({in_arg("z", v_), in_arg("x", w_)}), true, false},
      {args({out_arg("x", v_), out_arg("y", w_)}), args({in_arg("x", v_)}), true, false},
      {args({out_arg("y", v_)}), args({in_arg("x", v_)}), false, false},
  };
  for (const row& r : rows) {
    KAV_SYNCHRO_TABLE table;
    table.append(KAV_ADT_SYNCHRO("_x", kBlockA, 0, KAV_CHANNEL_KIND_INPUT, r.recorded));
    // Both results start as the opposite of what is expected, so a comparison that leaves one
    // unwritten fails.
    bool found = !r.found;
    bool all = !r.all;
    table.compare(KAV_SYNCHRO_TABLE::names_of(r.fresh), 0, found, all);
    EXPECT_EQ(found, r.found);
    EXPECT_EQ(all, r.all);
    // 2 is neither true nor false, so a result left unwritten fails in the rows that expect true.
    ADT_BOOL list_found = 2;
    ADT_BOOL list_all = 2;
    KAV_COMPILE_KAV_COMPARE_ARGS_LISTS(r.fresh, r.recorded, list_found, list_all);
    EXPECT_EQ(list_found == 1, r.found);
    EXPECT_EQ(list_all == 1, r.all);
  }
}

TEST_F(BindInstance, InstanceTableFindsTheFirstRecordOfANameAndNumber) {
  auto record = [](ADT_STRING name, ADT_NAT no, ADT_STRING definition) {
    return KAV_ADT_INST(name, definition, 0, no, 2, KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                        KAV_ADT_NIL_ACTUAL_PARAM_LIST());
  };
  KAV_INST_TABLE table(list_of({record("x", 3, "first"), record("y", 6, "D"),
                                record("x", 3, "second"), record("x", 9, "third")},
                               KAV_ADT_INST_LIST, KAV_ADT_NIL_INST_LIST()));
  // Records 0 and 2 are both x with number 3, and the earlier one must win. The pair y and 3 is
  // not found although each half occurs in the table, so name and number have to match in the same
  // record.
  ASSERT_EQ(table.find("x", 3), 0u);
  EXPECT_EQ(table.find("x", 9), 3u);
  EXPECT_EQ(table.find("y", 3), KAV_INST_TABLE::kNotFound);
  EXPECT_EQ(table.find_name("x"), 0u);
  // The new record has the same name and number as the old one and differs only in its definition.
  // The list read back must show E in second place with the other records in their old order.
  table.replace(1, record("y", 6, "E"));
  KAV_INST_LIST back = table.list();
  std::vector<std::string> definitions;
  for (; back->tag == KAV_INST_LIST_TAG; back = back->INST_LIST.tail)
    definitions.push_back(back->INST_LIST.head->definition_name.get());
  EXPECT_EQ(definitions, (std::vector<std::string>{"first", "E", "second", "third"}));
}

TEST_F(BindInstance, LargeInstanceTableFindsTheFirstRecordOfANameAndNumber) {
  auto record = [](ADT_STRING name, ADT_NAT no, ADT_STRING definition) {
    return KAV_ADT_INST(name, definition, 0, no, 2, KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                        KAV_ADT_NIL_ACTUAL_PARAM_LIST());
  };
  // String literals live as long as the program, so the records may keep pointers to these names.
  static const char* const kNames[] = {"n0",  "n1",  "n2",  "n3",  "n4",  "n5",  "n6",
                                       "n7",  "n8",  "n9",  "n10", "n11", "n12", "n13",
                                       "n14", "n15", "n16", "n17", "n18", "n19"};
  constexpr ADT_NAT kCount = 20;
  std::vector<KAV_TYPE_INST> records;
  // Name and number run together: n0 has 3, n4 has 15 and n19 has 60. The three x records follow
  // at positions 20 to 22.
  for (ADT_NAT i = 0; i < kCount; ++i) records.push_back(record(kNames[i], 3 * i + 3, "D"));
  records.push_back(record("x", 3, "first"));
  records.push_back(record("x", 3, "second"));
  records.push_back(record("x", 9, "third"));
  KAV_INST_LIST list = KAV_ADT_NIL_INST_LIST();
  // Each step puts a record in front of the list, so going backwards leaves them in the order of
  // the vector.
  for (auto it = records.rbegin(); it != records.rend(); ++it) list = KAV_ADT_INST_LIST(*it, list);
  KAV_INST_TABLE table(list);
  EXPECT_EQ(table.find("n4", 15), 4u);
  // The number 3 does occur, with n0 and x, but not with n4.
  EXPECT_EQ(table.find("n4", 3), KAV_INST_TABLE::kNotFound);
  EXPECT_EQ(table.find("x", 3), 20u);
  EXPECT_EQ(table.find("x", 9), 22u);
  EXPECT_EQ(table.find_name("x"), 20u);
  EXPECT_EQ(table.find_name("y"), KAV_INST_TABLE::kNotFound);

  // The same table holding a small list instead: nothing of the large one is found.
  table.reset(KAV_ADT_INST_LIST(record("n4", 6, "E"), KAV_ADT_NIL_INST_LIST()));
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.find("n4", 6), 0u);
  EXPECT_EQ(table.find("n4", 15), KAV_INST_TABLE::kNotFound);
  EXPECT_EQ(table.find_name("x"), KAV_INST_TABLE::kNotFound);
}

}  // namespace
