// Tests of the renaming file on hand-built root systems: gate rules of visible
// and hidden gates with the duplicate filter and the kind filter, the lock
// rule, merged rules with their group numbers, the release rule, and the walk
// that finds the root system.
#include "generation/kav_gen_ren.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/kav_gen_blocks_testing.h"
#include "plom/kav_plom_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using kav_gen_blocks_testing::written;
using kav_tree_testing::id;
using kav_tree_testing::list_of;
using namespace kav_plom_testing;

// Checks the exact text of the renaming file against root systems built by hand. The helpers
// assemble a tree from the bottom up, gates into instances, instances into a system and systems
// into a program, and ren_of then runs the generator on it and captures what it writes. The
// expected rules are kept as constants, one line each, and joined in the order the generator must
// emit them, so a missing, extra or misplaced rule fails the comparison.
class RenamingFile : public ::testing::Test {
 protected:
  // GoogleTest runs this before each test body, so OSTREL_INIT comes before the first ostrel_frame
  // that the generator opens.
  void SetUp() override { OSTREL_INIT(); }
};

// The tests fill this by position, so the field order matters: {0, 0, 1} is show-all and {0, 1, 0}
// is sync. The defaults select the rules of the visible gates alone.
struct modes {
  ADT_BOOL merge = 0;
  ADT_BOOL sync = 0;
  ADT_BOOL show_all = 0;
};

KAV_TYPE nat() {
  return KAV_ADT_BASIC_TYPE_NAT();
}

// The generator finds a system by its name and reads its instance table, so the contents can stay
// empty lists.
KAV_DEFINITION system_definition(ADT_STRING name, KAV_INST_LIST table) {
  KAV_SYSTEM_CONTENTS contents = KAV_ADT_SYSTEM_CONTENTS(
      KAV_ADT_NIL_INSTANCE_LIST(), KAV_ADT_SYSTEM_TEMP_NIL_VARIABLES(),
      KAV_ADT_NIL_COM_BLOCK_INSTANCE_LIST(), KAV_ADT_NIL_ENV_SPEC(), KAV_ADT_NIL_MEDIUM_SPEC());
  return KAV_ADT_SYSTEM_DEFINITION(KAV_ADT_SYSTEM(id(name), KAV_ADT_NIL_CONST_PARAMETERS(),
                                                  KAV_ADT_SYSTEM_NIL_INOUT_PARAMETERS(), contents,
                                                  0, table, KAV_ADT_NIL_STRING_LIST(), 0));
}

// Only the imported programs, the definitions and the root name steer the walk; the other lists
// are empty because the generator does not read them.
KAV_PROGRAM program(std::initializer_list<KAV_DEFINITION> definitions, ADT_STRING root,
                    KAV_PROGRAM_LIST imported = KAV_ADT_NIL_PROGRAM_LIST()) {
  return KAV_ADT_PROGRAM(
      id("M"), imported,
      list_of(definitions, KAV_ADT_DEFINITION_LIST, KAV_ADT_DEFINITION_NIL_LIST()),
      KAV_ADT_NIL_CHANNEL_LIST(), KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_CALL_LIST(), KAV_ADT_NIL_TYPE_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_MEM_LIST(),
      KAV_ADT_NIL_STRING_LIST(), root);
}

// Every gate gets the single type nat, even one with two arguments such as _v_w: a gate rule takes
// its groups from the arguments, not from the types.
KAV_TYPE_ACTUAL_PARAM gate(KAV_CHANNEL_KIND kind, ADT_STRING text, KAV_ARG_LIST arguments,
                           bool visible) {
  return actual(kind, text, "_nat", types({nat()}), arguments, visible);
}

const arg_flags kSystem{true, true, true};

/// The root system of the tests, in instance-table order:
/// - block b: input _u (visible, argument u), output _v_w (visible, v and w),
///   output _t (hidden, t);
/// - environment e: output _u (a second occurrence), output _h (hidden),
///   activation _k (visible, a kind without a rule), a parameter without gate;
/// - block c: input _t (a second occurrence, hidden).
KAV_INST_LIST root_instances() {
  KAV_TYPE_VAR x = formal("x", nat());
  KAV_TYPE_INST b =
      instance("b", true,
               params({gate(KAV_CHANNEL_KIND_INPUT, "_u", args({in_arg("u", x, kSystem)}), true),
                       gate(KAV_CHANNEL_KIND_OUTPUT, "_v_w",
                            args({out_arg("v", x, kSystem), out_arg("w", x, kSystem)}), true),
                       gate(KAV_CHANNEL_KIND_OUTPUT, "_t", args({out_arg("t", x)}), false)}));
  // The second _u adds no rule because one gate list filters duplicates across all instances of a
  // pass. Not being a block, e gets no merged rule either.
  KAV_TYPE_INST e = instance(
      "e", false,
      params({gate(KAV_CHANNEL_KIND_OUTPUT, "_u", args({out_arg("u", x, kSystem)}), true),
              gate(KAV_CHANNEL_KIND_OUTPUT, "_h", args({out_arg("h", x)}), false),
              gate(KAV_CHANNEL_KIND_ACTIVATION, "_k", args({in_arg("k", x, kSystem)}), true),
              gate(KAV_CHANNEL_KIND_COM_INPUT, "", args({in_arg("n", x)}), true)}));
  KAV_TYPE_INST c = instance(
      "c", true, params({gate(KAV_CHANNEL_KIND_COM_INPUT, "_t", args({in_arg("t", x)}), false)}));
  return instances({b, e, c});
}

std::string ren_of(KAV_PROGRAM p, modes m = {}) {
  return written([&] { KAV_COMPILE_KAV_GENERATE_REN_PROGRAM(p, m.merge, m.sync, m.show_all); });
}

// Each "\\" in these constants is one backslash in the output, and the three leading spaces are
// the indentation of a rule.
const char kGateU[] = "   \"GATE_U !\\([^!]*\\)\" -> \"u = \\1\"\n";
const char kGateVW[] = "   \"GATE_V_W !\\([^!]*\\) !\\([^!]*\\)\" -> \"v = \\1, w = \\2\"\n";
const char kGateT[] = "   \"GATE_T !\\([^!]*\\)\" -> \"t = \\1\"\n";
const char kGateH[] = "   \"GATE_H !\\([^!]*\\)\" -> \"h = \\1\"\n";
const char kLock[] = "   \"START !VESK_\\([^!]*\\)\" -> \"\\1\"\n";
// Group 1 holds the instance name, so the values start at group 2. The hidden t still appears in
// the merged gate name but gets no value group.
const char kMergedB[] =
    "   \"FINISH !VESK_\\([^!]*\\)!.G_u_v_w_t. !\\([^!]*\\) !\\([^!]*\\) !\\([^!]*\\)\" -> "
    "\"\\1 u = \\2, v = \\3, w = \\4\"\n";
// The only gate of c is hidden, so nothing follows the blank on either side.
const char kMergedC[] = "   \"FINISH !VESK_\\([^!]*\\)!.G_t. \" -> \"\\1 \"\n";
// Written once after all merged rules, and only for merge without sync.
const char kRelease[] = "   \"FINISH !VESK_\\([^!]*\\) !..\" -> \"\\1\"\n";

TEST_F(RenamingFile, RulesOfEachModeInTheirOrder) {
  struct row {
    const char* name;
    modes options;
    std::string rules;
  };
  // Sync is tested first and drops the release rule even when merge is set; show-all has no effect
  // in either merged mode.
  const row rows[] = {
      {"visible gates", {}, std::string(kGateU) + kGateVW},
      {"show-all", {0, 0, 1}, std::string(kGateU) + kGateVW + kGateT + kGateH + kLock},
      {"merge", {1, 0, 0}, std::string(kMergedB) + kMergedC + kRelease},
      {"merge with show-all", {1, 0, 1}, std::string(kMergedB) + kMergedC + kRelease},
      {"sync", {0, 1, 0}, std::string(kMergedB) + kMergedC},
      {"sync with merge", {1, 1, 1}, std::string(kMergedB) + kMergedC},
  };
  for (const row& r : rows) {
    KAV_PROGRAM p = program({system_definition("Main", root_instances())}, "Main");
    // "rename" without its new line, each rule after a new line, a final new line.
    EXPECT_EQ(ren_of(p, r.options), "rename\n" + r.rules) << r.name;
  }
}

TEST_F(RenamingFile, OnlyTheRootSystemIsDescribedWhereverItIsDefined) {
  KAV_TYPE_VAR x = formal("x", nat());
  KAV_INST_LIST other = instances({instance(
      "o", true,
      params({gate(KAV_CHANNEL_KIND_INPUT, "_z", args({in_arg("z", x, kSystem)}), true)}))});
  // The root system sits in the imported program, which the walk visits before the program's own
  // definitions. The names are compared with case, so "main" does not match "Main" and no rule for
  // _z may appear.
  KAV_PROGRAM library = program({system_definition("Main", root_instances())}, "");
  KAV_PROGRAM p = program({system_definition("Other", other), system_definition("main", other)},
                          "Main", KAV_ADT_PROGRAM_LIST(library, KAV_ADT_NIL_PROGRAM_LIST()));
  EXPECT_EQ(ren_of(p), std::string("rename\n") + kGateU + kGateVW);
  EXPECT_EQ(ren_of(program({system_definition("Other", other)}, "")), "rename\n");
}

TEST_F(RenamingFile, GroupNumbersRestartInEveryRule) {
  KAV_TYPE_VAR x = formal("x", nat());
  KAV_INST_LIST table = instances(
      {instance(
           "a", true,
           params({gate(KAV_CHANNEL_KIND_COM_OUTPUT, "_p_q",
                        args({out_arg("p", x, kSystem), out_arg("q", x, kSystem)}), true),
                   gate(KAV_CHANNEL_KIND_COM_INPUT, "_r", args({in_arg("r", x, kSystem)}), true)})),
       instance(
           "d", true,
           params({gate(KAV_CHANNEL_KIND_OUTPUT, "_s", args({out_arg("s", x, kSystem)}), true)}))});
  KAV_PROGRAM p = program({system_definition("S", table)}, "S");
  // Gate rules count from 1 each time: p and q take 1 and 2, then r and s each start again at 1.
  // The two COM kinds get rules just like plain inputs and outputs.
  EXPECT_EQ(ren_of(p),
            "rename\n"
            "   \"GATE_P_Q !\\([^!]*\\) !\\([^!]*\\)\" -> \"p = \\1, q = \\2\"\n"
            "   \"GATE_R !\\([^!]*\\)\" -> \"r = \\1\"\n"
            "   \"GATE_S !\\([^!]*\\)\" -> \"s = \\1\"\n");
  // Within one merged rule the count runs on across parameters, giving p, q and r the groups 2, 3
  // and 4; the rule of the next instance starts again at 2 for s.
  EXPECT_EQ(ren_of(p, {0, 1, 0}),
            "rename\n"
            "   \"FINISH !VESK_\\([^!]*\\)!.G_p_q_r. !\\([^!]*\\) !\\([^!]*\\) !\\([^!]*\\)\" -> "
            "\"\\1 p = \\2, q = \\3, r = \\4\"\n"
            "   \"FINISH !VESK_\\([^!]*\\)!.G_s. !\\([^!]*\\)\" -> \"\\1 s = \\2\"\n");
}

}  // namespace
