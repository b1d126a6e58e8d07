// Tests of the processes of a system on hand-built instance tables: the worked
// system Top in every mode, a system without instances, an environment with an
// unconnected gate beside a block with constants, memories and an unconnected
// output, the root arguments of "Main", and a long instance list.
#include "generation/kav_gen_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation/kav_gen_blocks_testing.h"
#include "generation/kav_gen_system_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_gen_system_testing;
using kav_gen_blocks_testing::written;

// Shared fixture. The expected texts at file scope are plain strings, while every instance tree is
// built inside a test body and so after SetUp has run.
class PlomSystem : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test body, so the runtime is initialised anew for every test
  // and before its first tree constructor.
  void SetUp() override { OSTREL_INIT(); }
};

// The generator's three option flags. All start at 0, so passing {} to group_of means the default
// options, and a test sets just the flags it is about.
struct mode {
  ADT_BOOL merge = 0;
  ADT_BOOL sync = 0;
  ADT_BOOL show_all = 0;
};

// Returns the whole text generated for one system. The root defaults to "Top", so a system named
// "S" gets no process Main unless the caller passes "S" as root; tests that compare up to the end
// of the text depend on this.
std::string group_of(KAV_SYSTEM system, mode m, ADT_STRING root = "Top",
                     ADT_STRING arguments = "") {
  return written([&] {
    KAV_COMPILE_KAV_GENERATE_SYSTEM(system, m.merge, m.sync, m.show_all, root, arguments);
  });
}

// The instance processes of Top without merge, Q first.
const std::string kTopInstances = R"(
(* Definition of instance Q in entity Top *)
process Top_Q [GATE_v : CHANNEL_nat32, GATE_w : CHANNEL_nat32, Start : BLOCK, Finish : None] is
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         Start (VESK_Q); 
         GATE_v (?VESK_x); 
         eval VESK_Inc (VESK_x, ?VESK_y);
         GATE_w (VESK_y);
         Finish
      end loop
   end var 
end process

(* Definition of instance P in entity Top *)
process Top_P [GATE_u : CHANNEL_nat32, GATE_v : CHANNEL_nat32, Start : BLOCK, Finish : None] is
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         Start (VESK_P); 
         GATE_u (?VESK_x); 
         eval VESK_Inc (VESK_x, ?VESK_y);
         GATE_v (VESK_y);
         Finish
      end loop
   end var 
end process

)";

// The guard keeps the order of the inactive list, P before Q, although the instance processes are
// written Q first. The default, show-all and merge expectations share this text; the sync one has
// no scheduler.
const std::string kTopScheduler = R"((* Definition of process Top_SCHEDULED *)
process VESK_Top_SCHEDULED [Start : BLOCK] is
   var Block : BLOCK in
      loop
         Start (?Block) where (Block == VESK_P) or (Block == VESK_Q)
      end loop
   end var
end process

)";

// The composition of Top inside its hide (the same in every mode but sync).
const std::string kTopComposition = R"(
      par
         GATE_v, Start
      in
         par Start, Finish in
            Mutex [Start, Finish]
            ||
            -- Block behaviours
            par
               Top_P [GATE_u, GATE_v, Start, Finish]
               ||
               Top_Q [GATE_v, GATE_w, Start, Finish]
            end par
         end par
         ||
         -- Environment and medium behaviours
         par
            VESK_Top_SCHEDULED [Start]
         end par
      end par)";

// Gates u and w are parameters of Top, so they appear in the headers of the system and of Main.
// Gate v links P to Q inside the system, so it is hidden together with Start and Finish.
TEST_F(PlomSystem, WorkedExampleWithDefaultOptions) {
  // The order of the pieces is part of the check: instance processes, scheduler, system, Main. The
  // comparison is exact, so the trailing blanks in the literals, as after "Start (VESK_Q);", must
  // be kept when editing.
  const std::string expected = kTopInstances + kTopScheduler + R"((* Definition of system Top *)
process VESK_Top [GATE_u : CHANNEL_nat32, GATE_w : CHANNEL_nat32] is
   hide
      Start : BLOCK, Finish : None, GATE_v : CHANNEL_nat32
   in)" + kTopComposition + R"(
   end hide
end process

(* Definition of Main system *)
process Main [GATE_u : CHANNEL_nat32, GATE_w : CHANNEL_nat32] is
   VESK_Top [GATE_u, GATE_w]
end process
)";
  EXPECT_EQ(group_of(top_system(), {}), expected);
}

TEST_F(PlomSystem, ShowAllDeclaresEveryGateInTheHeaderAndHidesNothing) {
  // The order differs from the default hide: Start and Finish come first, then the visible gates u
  // and w, then the internal gate v. System and Main declare the same list, so one string serves
  // both.
  const std::string header =
      "[Start : BLOCK, Finish : None, GATE_u : CHANNEL_nat32, GATE_w : CHANNEL_nat32, GATE_v : "
      "CHANNEL_nat32]";
  // The composition can follow " is" directly because its literal begins with a newline and ends
  // without one. In the default mode the same text sits between the "in" and "end hide" lines.
  const std::string expected = kTopInstances + kTopScheduler +
                               "(* Definition of system Top *)\nprocess VESK_Top " + header +
                               " is" + kTopComposition + R"(
end process

(* Definition of Main system *)
process Main )" + header + R"( is
   VESK_Top [Start, Finish, GATE_u, GATE_w, GATE_v]
end process
)";
  mode m;
  m.show_all = 1;
  EXPECT_EQ(group_of(top_system(), m), expected);
}

// Finish now carries the instance, a label joined from its gate texts, and the values on visible
// gates. Q reads hidden v and writes visible w, so it releases "G_v_w" with VESK_y; P reads
// visible u and writes hidden v, so it releases "G_u_v" with VESK_x.
const std::string kMergedInstances = R"(
(* Definition of instance Q in entity Top *)
process Top_Q [GATE_v : CHANNEL_nat32, GATE_w : CHANNEL_nat32, Start : BLOCK, Finish : any] is
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         Start (VESK_Q); 
         GATE_v (?VESK_x); 
         eval VESK_Inc (VESK_x, ?VESK_y);
         GATE_w (VESK_y);
         Finish (VESK_Q, "G_v_w", VESK_y)
      end loop
   end var 
end process

(* Definition of instance P in entity Top *)
process Top_P [GATE_u : CHANNEL_nat32, GATE_v : CHANNEL_nat32, Start : BLOCK, Finish : any] is
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         Start (VESK_P); 
         GATE_u (?VESK_x); 
         eval VESK_Inc (VESK_x, ?VESK_y);
         GATE_v (VESK_y);
         Finish (VESK_P, "G_u_v", VESK_x)
      end loop
   end var 
end process

)";

// Finish is the one gate left in the header, so u and w move into the hide, after the internal
// gate v. Main then passes Finish alone.
const std::string kMergedSystem = R"((* Definition of system Top *)
process VESK_Top [Finish : any] is
   hide
      Start : BLOCK, GATE_v : CHANNEL_nat32, GATE_u : CHANNEL_nat32, GATE_w : CHANNEL_nat32
   in)" + kTopComposition + R"(
   end hide
end process

(* Definition of Main system *)
process Main [Finish : any] is
   VESK_Top [Finish]
end process
)";

TEST_F(PlomSystem, MergeReleasesTheVisibleValuesAndHidesEveryGate) {
  mode m;
  m.merge = 1;
  EXPECT_EQ(group_of(top_system(), m), kMergedInstances + kTopScheduler + kMergedSystem);
  // Show-all does not open the hide of merged mode: its header declares Finish only.
  m.show_all = 1;
  EXPECT_EQ(group_of(top_system(), m), kMergedInstances + kTopScheduler + kMergedSystem);
}

// With sync, inputs are not read from gates but assigned with "any", and each block ends its loop
// on one gate named from its connections: "_u" and "_v" give G_u_v. The gate offers visible values
// only, VESK_x for P and VESK_y for Q. Start, Finish, Mutex, the scheduler and the hide are all
// absent.
TEST_F(PlomSystem, SyncGivesEachBlockOneMergedGateAndNoLock) {
  const std::string expected = R"(
(* Definition of instance Q in entity Top *)
process Top_Q [G_v_w : any] is
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         VESK_x := any Nat;
         eval VESK_Inc (VESK_x, ?VESK_y);
         G_v_w (VESK_y)
      end loop
   end var 
end process

(* Definition of instance P in entity Top *)
process Top_P [G_u_v : any] is
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         VESK_x := any Nat;
         eval VESK_Inc (VESK_x, ?VESK_y);
         G_u_v (VESK_x)
      end loop
   end var 
end process

(* Definition of system Top *)
process VESK_Top [G_u_v : any, G_v_w : any] is
   -- Block behaviours
   par
      Top_P [G_u_v]
      ||
      Top_Q [G_v_w]
   end par
end process

(* Definition of Main system *)
process Main [G_u_v : any, G_v_w : any] is
   VESK_Top [G_u_v, G_v_w]
end process
)";
  mode m;
  m.sync = 1;
  EXPECT_EQ(group_of(top_system(true), m), expected);
  // Sync decides over merge.
  m.merge = 1;
  EXPECT_EQ(group_of(top_system(true), m), expected);
}

// Three cases side by side: A has a visible connection, so G_u goes into the header; B has only a
// hidden one, so G_v goes into the hide; C has no connection, so it adds no gate to either and
// keeps an empty pair of brackets.
TEST_F(PlomSystem, SyncHidesTheMergedGatesOfHiddenBlocks) {
  KAV_TYPE_INST a = block_instance("A", "Inc", params({nat_input("_u", "u", "x", true)}));
  KAV_TYPE_INST b = block_instance("B", "Inc", params({nat_output("_v", "v", "y", false)}));
  KAV_TYPE_INST c = block_instance("C", "Inc", params({}));
  mode m;
  m.sync = 1;
  // The root "Other" differs from "S", so no Main follows and the system process is the end of the
  // text.
  const std::string text = group_of(system("S", instance_list({a, b, c}), {}, true), m, "Other");
  EXPECT_NE(text.find("process S_C [] is\n"), std::string::npos) << text;
  const std::string expected_system = R"((* Definition of system S *)
process VESK_S [G_u : any] is
   hide
      G_v : any
   in
      -- Block behaviours
      par
         S_A [G_u]
         ||
         S_B [G_v]
         ||
         S_C []
      end par
   end hide
end process
)";
  const size_t at = text.find("(* Definition of system S *)");
  // This must stop the test when the marker is missing, because substr with npos as its start
  // would throw.
  ASSERT_NE(at, std::string::npos) << text;
  // The text is taken up to its end, so this also checks that nothing follows the system process.
  EXPECT_EQ(text.substr(at), expected_system);
}

TEST_F(PlomSystem, EnvironmentInSyncModeIsAnInternalError) {
  KAV_TYPE_INST e = other_instance("E", "Env", params({nat_output("_a", "a", "z", false)}));
  mode m;
  m.sync = 1;
  const std::string text = group_of(system("S", instance_list({e}), {}), m, "Other");
  // The error text takes the place of the gate list in the header of E, and the rest of the header
  // is still written after it.
  EXPECT_NE(text.find("process S_E" + kav_gen_blocks_testing::internal_error(19) + "] is\n"),
            std::string::npos)
      << text;
}

// Empty groups leave their mark on the layout: a blank line after the Mutex call and another after
// the inner "end par". A system without visible gates has no brackets at all, unlike a sync
// instance without gates, which prints "[]".
TEST_F(PlomSystem, SystemWithoutInstances) {
  const std::string expected = R"(
(* Definition of system S *)
process VESK_S is
   hide
      Start : BLOCK, Finish : None
   in
      par
         Start
      in
         par Start, Finish in
            Mutex [Start, Finish]

         end par

      end par
   end hide
end process
)";
  EXPECT_EQ(group_of(system("S", instance_list({}), {}), {}), expected);
  // All inactive: "Start" leaves the synchronisation set, which is then empty.
  const std::string text = group_of(system("S", instance_list({}), {}, true), {});
  // The line of nine blanks is the indentation of the synchronisation list with no gate after it.
  EXPECT_NE(text.find("      par\n         \n         par Start, Finish in\n"), std::string::npos)
      << text;
}

// The two unconnected outputs are treated differently. That of environment E gets a gate of its
// own, hidden and synchronised with an extra loop whose condition is false; that of block B gets
// no gate, just a "use" of its variable. E also takes no Finish, and with an empty inactive list
// no scheduler is written.
TEST_F(PlomSystem, EnvironmentWithUnconnectedGateAndBlockWithDeclarations) {
  const std::string expected = R"(
(* Definition of instance B in entity Sys *)
process Sys_B [GATE_a : CHANNEL_nat32, Start : BLOCK, Finish : None] is
   -- Constant variables declaration
   var 
      B_VESK_K : Nat
   in
   -- Permanent variables declaration
   var 
      B_VESK_m : Bool
   in
   -- Data variables declaration
   var VESK_x : Nat, VESK_y : Nat in
      -- Main loop
      loop
         Start (VESK_B); 
         GATE_a (?VESK_x); 
         eval VESK_Blk (B_VESK_K, VESK_x, ?VESK_y, !?B_VESK_m);
         -- Additional statement to avoid orvane warnings
         use VESK_y;
         Finish
      end loop
   end var 
   end var 
   end var 
end process

(* Definition of instance E in entity Sys *)
process Sys_E [GATE_a : CHANNEL_nat32, GATE_DUMMY_OUT_E_w : CHANNEL_bool, Start : BLOCK] is
      -- Main loop
      loop
         VESK_Env [GATE_a, GATE_DUMMY_OUT_E_w, Start] (VESK_B)
      end loop
end process

(* Definition of system Sys *)
process VESK_Sys is
   hide
      Start : BLOCK, Finish : None, GATE_a : CHANNEL_nat32, GATE_DUMMY_OUT_E_w : CHANNEL_bool
   in
      par
         GATE_a, Start
      in
         par Start, Finish in
            Mutex [Start, Finish]
            ||
            -- Block behaviours
            par
               Sys_B [GATE_a, Start, Finish]
            end par
         end par
         ||
         -- Environment and medium behaviours
         par GATE_DUMMY_OUT_E_w in
            Sys_E [GATE_a, GATE_DUMMY_OUT_E_w, Start]
            ||
            -- Additional behaviour to avoid orvane warnings
            loop
               var a : bool in
                  a := false;
                  only if (a)
                  then
                     select
                        GATE_DUMMY_OUT_E_w (?any Bool)
                     end select
                  end if
               end var
            end loop
         end par
      end par
   end hide
end process

(* Definition of Main system *)
process Main is
   VESK_Sys(1, 2)
end process
)";
  // The argument text is placed as given right after VESK_Sys, so it must bring its own
  // parentheses. The table lists E before B, hence B's process comes first.
  EXPECT_EQ(group_of(environment_system(), {}, "Sys", "(1, 2)"), expected);
}

// The root name is compared with regard to case: "top" does not select Top.
TEST_F(PlomSystem, NonRootSystemHasNoMain) {
  const std::string text = group_of(top_system(), {}, "top");
  EXPECT_EQ(text.find("process Main"), std::string::npos);
  // The 12 characters are the 11 of "end process" plus the newline, so the text must end there
  // without a further blank line.
  EXPECT_EQ(text.substr(text.size() - 12), "end process\n");
}

TEST_F(PlomSystem, DummyInputsOfAnInstanceAndOfTheInstancesAfterIt) {
  // P and Q each get an "any" input: Q's process declares Q's dummy, P's both.
  auto any_input = [](ADT_STRING instance, ADT_STRING dummy) {
    arg_flags flags;
    flags.connected = false;
    KAV_TYPE_VAR x = formal("x", nat32());
    // The actual is an identifier with the dummy's name and is built as Bool, while the formal is
    // nat32; the declarations expected below say Nat.
    KAV_ARGUMENT value = KAV_ADT_IN_ARGUMENT(
        kav_tree_testing::expression(kav_tree_testing::unary(KAV_ADT_BASIC_EXPRESSION(
            KAV_ADT_IDENTIFIER(dummy, "", 0), KAV_ADT_BASIC_TYPE_BOOL(), 0))),
        x);
    // The empty gate text gives the instance no data gate, which is why the expected headers list
    // just Start and Finish.
    return block_instance(instance, "Inc",
                          params({actual(KAV_CHANNEL_KIND_INPUT, "", "_nat32", types({nat32()}),
                                         args({kav_plom_testing::arg(value, x, flags)}))}));
  };
  KAV_SYSTEM s = system(
      "S", instance_list({any_input("P", "DUMMY_IN_P_x"), any_input("Q", "DUMMY_IN_Q_x")}), {});
  // The list printer is called directly, so the text holds instance processes without scheduler,
  // system or Main.
  const std::string text = written(
      [&] { KAV_COMPILE_KAV_PRINT_PROC_INSTANCE_LIST(s->name->lexeme, s->instances, 0, 0); });
  const std::string q_declarations = R"(process S_Q [Start : BLOCK, Finish : None] is
   -- Unconnected input variables declaration
   var
      DUMMY_IN_Q_x : Nat
   in
      DUMMY_IN_Q_x := any Nat;
   -- Data variables declaration
   var  in
      -- Main loop
      loop
         Start (VESK_Q); 
         eval VESK_Inc (DUMMY_IN_Q_x);
         Finish
      end loop
   end var 
   end var 
end process
)";
  // The dummies build up from the last instance to the first: Q is written first and declares its
  // own, then P declares Q's followed by its own.
  const std::string p_declarations = R"(process S_P [Start : BLOCK, Finish : None] is
   -- Unconnected input variables declaration
   var
      DUMMY_IN_Q_x : Nat,
      DUMMY_IN_P_x : Nat
   in
      DUMMY_IN_Q_x := any Nat;
      DUMMY_IN_P_x := any Nat;
)";
  EXPECT_NE(text.find(q_declarations), std::string::npos) << text;
  EXPECT_NE(text.find(p_declarations), std::string::npos) << text;
  EXPECT_LT(text.find("S_Q"), text.find("S_P"));
}

// A single name gives a guard without "or", and an empty list gives no text at all. The two-name
// form is covered by the scheduler of Top.
TEST_F(PlomSystem, InactiveInstancesGuard) {
  EXPECT_EQ(written([] {
              KAV_COMPILE_KAV_PRINT_INACTIVE_INSTANCES_LIST(kav_tree_testing::strings({"A"}));
            }),
            "(Block == VESK_A)");
  EXPECT_EQ(
      written([] { KAV_COMPILE_KAV_PRINT_INACTIVE_INSTANCES_LIST(kav_tree_testing::strings({})); }),
      "");
}

// With 100000 instances, a walk that used a stack frame per instance would risk exhausting the
// stack.
TEST_F(PlomSystem, LongInstanceListsDoNotRecurse) {
  constexpr int kInstances = 100000;
  KAV_INST_LIST list = KAV_ADT_NIL_INST_LIST();
  // Each instance is put in front of the list, so it runs from I99999 down to I0.
  for (int i = 0; i < kInstances; ++i) {
    list = KAV_ADT_INST_LIST(block_instance(ADT_CONCAT_STRING("I", ADT_TO_STRING_NAT(i)), "Inc",
                                            params({nat_input("_u", "u", "x", true)})),
                             list);
  }
  const std::string text = group_of(system("S", list, {}), {}, "Other");
  // I0 is the last element of the list, so finding it shows that the walk reached the end. The
  // pattern has gate names without channel types, so it matches the call in the composition and
  // not the header of process S_I0.
  EXPECT_NE(text.find("S_I0 [GATE_u, Start, Finish]"), std::string::npos);
}

}  // namespace
