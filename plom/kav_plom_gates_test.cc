// Tests of the gate and argument lists: every call configuration of the system
// and instance processes on small instance tables, merged gates in their three
// forms, the duplicate filter of system gates and the variable, offer and
// argument printers.
#include "plom/kav_plom_gates.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "plom/kav_plom_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_plom_testing;

constexpr KAV_CHANNEL_KIND kConst = KAV_CHANNEL_KIND_CONST;
constexpr KAV_CHANNEL_KIND kIn = KAV_CHANNEL_KIND_INPUT;
constexpr KAV_CHANNEL_KIND kOut = KAV_CHANNEL_KIND_OUTPUT;
constexpr KAV_CHANNEL_KIND kReceive = KAV_CHANNEL_KIND_COM_INPUT;
constexpr KAV_CHANNEL_KIND kSend = KAV_CHANNEL_KIND_COM_OUTPUT;
// Activation parameters never show their own gate text in the lists tested here. A parameter of
// this kind only makes an instance list end with one "Start".
constexpr KAV_CHANNEL_KIND kActive = KAV_CHANNEL_KIND_ACTIVATION;

// system_param on an argument is enough to make its instance visible, even when the parameter's
// own System_Arg is off. The lists that select single parameters look at System_Arg instead, so
// the worked example sets both on u and w.
constexpr arg_flags kVisibleArg = {.connected = true, .needs_variable = true, .system_param = true};
// Not connected, but still with a variable of its own. Such an argument is printed by its formal,
// as ?VESK_w is in the eval arguments. With needs_variable off as well, the actual value takes its
// place, as VESK_d does for z.
constexpr arg_flags kUnconnected = {.connected = false, .needs_variable = true};

class PlomGates : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }

  /// What `write` puts on the current output stream.
  static std::string written(const std::function<void()>& write) {
    // The capture has to exist before `write` runs, and its text is read while it is still alive.
    // The lists go to the current output stream, not to a return value.
    output_capture capture;
    write();
    return capture.text();
  }

  // In variable lists nat32_ is expected as Nat and nat_ as Nat8. The channel name after a gate,
  // such as CHANNEL_nat32, comes from the text given to the parameter, not from these types.
  KAV_TYPE nat32_ = KAV_ADT_BASIC_TYPE_NAT32();
  KAV_TYPE nat_ = KAV_ADT_BASIC_TYPE_NAT();
  KAV_TYPE bool_ = KAV_ADT_BASIC_TYPE_BOOL();
  // Two parameters whose arguments use x_ bind the same formal variable, which is what the
  // last-binding rule of the variable lists looks at. Lists that print formals show it as VESK_x
  // whatever actual name is passed.
  KAV_TYPE_VAR x_ = formal("x", nat32_);
  KAV_TYPE_VAR y_ = formal("y", nat32_);

  /// A nat32 parameter with gate text `text` and one argument.
  KAV_TYPE_ACTUAL_PARAM gate(KAV_CHANNEL_KIND kind, ADT_STRING text, KAV_TYPE_ARG argument,
                             bool system_arg = false) {
    // The channel text and type stay nat32 even when the argument's formal has another type. Tests
    // that need the channel or value type of a bool or of a group of values call actual()
    // directly.
    return actual(kind, text, "_nat32", types({nat32_}), args({argument}), system_arg);
  }

  /// The system Top of the worked example: block instances P and Q of a block with
  /// input x and output y; P reads u (a parameter of Top) and writes v, Q reads v
  /// and writes w (a parameter of Top).
  KAV_INST_LIST top() {
    // Each call builds a new tree, so two calls give equal systems with different list cells. v
    // has no System_Arg on either side. That makes it the hidden gate, and its second use in Q
    // makes it the one gate to synchronise on.
    KAV_TYPE_INST p = instance("P", true,
                               params({gate(kIn, "_u", in_arg("u", x_, kVisibleArg), true),
                                       gate(kOut, "_v", out_arg("v", y_))}));
    KAV_TYPE_INST q = instance("Q", true,
                               params({gate(kIn, "_v", in_arg("v", x_)),
                                       gate(kOut, "_w", out_arg("w", y_, kVisibleArg), true)}));
    return instances({p, q});
  }
};

// `first` is the value of the separator cell before the call. `expected` is the complete text,
// including any opening bracket or leading comma.
struct system_gate_row {
  kav_system_gate_config config;
  ADT_BOOL first;
  std::string expected;
};

// The rows hold no tree nodes, only texts and settings, so one static table can serve several
// tests. The two hidden lists start with `first` at 0 because they continue an opened list, hence
// their leading ", ". The merged forms apply no duplicate filter: v stands in both G_u_v and
// G_v_w. sync_hide_list is empty because P and Q are both visible.
const std::vector<system_gate_row>& worked_example_rows() {
  static const std::vector<system_gate_row> rows = {
      {kav_system_gate_config::header, 1, " [GATE_u : CHANNEL_nat32, GATE_w : CHANNEL_nat32"},
      {kav_system_gate_config::hide_list, 0, ", GATE_v : CHANNEL_nat32"},
      {kav_system_gate_config::main_call_visible, 1, " [GATE_u, GATE_w"},
      {kav_system_gate_config::main_call_hidden, 0, ", GATE_v"},
      {kav_system_gate_config::synchronisation_set, 1, "GATE_v"},
      {kav_system_gate_config::env_medium_group, 1, ""},
      {kav_system_gate_config::additional_behaviour, 1, ""},
      {kav_system_gate_config::sync_header, 1, " [G_u_v : any, G_v_w : any"},
      {kav_system_gate_config::sync_hide_list, 1, ""},
      {kav_system_gate_config::sync_main_call, 1, " [G_u_v, G_v_w"},
  };
  return rows;
}

TEST_F(PlomGates, SystemGateConfigurationsOfTheWorkedExample) {
  for (const system_gate_row& r : worked_example_rows()) {
    ADT_BOOL first = r.first;
    // No system scope is alive here, so each list is written with a fresh duplicate filter. The
    // next test expects the same texts from the table.
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(r.config, first, top()); }),
              r.expected)
        << static_cast<int>(r.config);
    // The cell is cleared exactly when something was written. An empty list must leave it as it
    // was, or the next list would begin with a separator instead of its opening. env_medium_group,
    // for example, leaves it at 1.
    EXPECT_EQ(first, r.expected.empty() ? r.first : 0) << static_cast<int>(r.config);
  }
}

// Within a system's scope the lists of its instance list are written from one
// table of its parameters; each list comes out as on its own, also a list from
// an instance further down (from Q on, where GATE_v is met first), from an
// instance list that is not the system's, and inside a nested scope.
TEST_F(PlomGates, SystemGateListsInOneSystemScopeComeOutAsOnTheirOwn) {
  // The list is kept in a variable because the scope recognises a system by its list cells.
  // Calling top() again would give equal contents that the scope does not know.
  const KAV_INST_LIST system = top();
  const kav_system_gate_scope scope(system);
  // The table is made on the first list that needs it and then shared. The second round shows that
  // writing one list leaves nothing behind in the table that would change a later one.
  for (int round = 0; round < 2; ++round) {
    for (const system_gate_row& r : worked_example_rows()) {
      ADT_BOOL first = r.first;
      EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(r.config, first, system); }),
                r.expected)
          << static_cast<int>(r.config) << " round " << round;
    }
    // Places in the table are P.u 0, P.v 1, Q.v 2 and Q.w 3. Q.v has `previous` 2, meaning place
    // 1. A walk from Q starts at place 2, so place 1 lies before it and v counts as met first. A
    // walk from P starts at place 0, so there the same entry counts as met again.
    ADT_BOOL first = 0;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::hide_list, first,
                                                       system->INST_LIST.tail);
              }),
              ", GATE_v : CHANNEL_nat32");
    // The same comparison seen from the other side: from Q on no gate occurs twice, so there is
    // nothing to synchronise on.
    first = 1;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::synchronisation_set,
                                                       first, system->INST_LIST.tail);
              }),
              "");
    // This list comes from a separate call of top(), so its cell is not in the scope's list and
    // the text must come from a fresh filter. Only w is visible from Q on.
    first = 1;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::header, first,
                                                       top()->INST_LIST.tail);
              }),
              " [GATE_w : CHANNEL_nat32");
  }
  {
    // The inner scope covers a system that consists of Q alone. It sits in a block of its own so
    // that it ends before the outer scope is used again.
    const KAV_INST_LIST other = top()->INST_LIST.tail;
    const kav_system_gate_scope inner(other);
    ADT_BOOL first = 1;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::main_call_visible,
                                                       first, other);
              }),
              " [GATE_w");
  }
  // The outer scope must have its own table back by now. With the inner one still current, P's v
  // would be missing and the set would lose GATE_v.
  ADT_BOOL first = 1;
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::synchronisation_set,
                                                     first, system);
            }),
            "GATE_v");
}

TEST_F(PlomGates, SystemGatesStartFromTheGivenGateList) {
  kav_gate_list seen;
  // Names are recorded in their printed form, with the GATE_ prefix. The bare gate text "_u" would
  // not match what the list looks up.
  KAV_COMPILE_KAV_CHECK_AND_ADD_GATE("GATE_u", seen);
  // The flags ask for declarations of visible gates, parameter by parameter. u is dropped as
  // already met without touching `first`, so w opens the list with the bracket instead of a comma.
  ADT_BOOL first = 1;
  EXPECT_EQ(
      written([&] { KAV_COMPILE_KAV_PRINT_SYSTEM_GATES(1, 1, first, 1, 0, 0, 0, seen, top()); }),
      " [GATE_w : CHANNEL_nat32");
  // The caller's list is not changed.
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PlomGates, SynchronisationSetListsAGateOncePerFurtherOccurrence) {
  // Instances that all read one gate s. X's use is the first occurrence and is only recorded. Y
  // and Z each meet it again and each write it, so three instances give two entries.
  auto sharing = [&](ADT_STRING name) {
    return instance(name, true, params({gate(kIn, "_s", in_arg("s", x_))}));
  };
  ADT_BOOL first = 1;
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(
                  kav_system_gate_config::synchronisation_set, first,
                  instances({sharing("X"), sharing("Y"), sharing("Z")}));
            }),
            "GATE_s, GATE_s");
}

TEST_F(PlomGates, EnvironmentGroupAndAdditionalBehaviourTakeFirstUnconnectedGates) {
  KAV_TYPE_VAR v = formal("v", bool_);
  // k is left out as connected, c as a constant and e for its empty gate text. u is taken from B
  // and dropped when M repeats it. M is not a block instance but still contributes v, since these
  // two lists go through the parameters of every instance.
  KAV_INST_LIST group = instances({
      instance("B", true,
               params({gate(kIn, "_k", in_arg("k", x_)),
                       gate(kIn, "_u", in_arg("u", x_, kUnconnected))})),
      instance("M", false,
               params({gate(kConst, "_c", in_arg("c", x_, kUnconnected)),
                       gate(kIn, "_u", in_arg("u", x_, kUnconnected)),
                       actual(kOut, "_v", "_bool", types({bool_}),
                              args({out_arg("v", v, kUnconnected)})),
                       gate(kIn, "", in_arg("e", x_, kUnconnected))})),
  });
  ADT_BOOL first = 1;
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::env_medium_group,
                                                     first, group);
            }),
            " GATE_u, GATE_v");
  first = 1;
  // The "[]" stands only between branches, so two gates give one separator and a single gate would
  // give none. The offered value type follows the channel's type: Nat for u and Bool for v.
  const std::string choice = "\n" + std::string(21, ' ') + "[]\n" + std::string(24, ' ');
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(kav_system_gate_config::additional_behaviour,
                                                     first, group);
            }),
            "GATE_u (?any Nat)" + choice + "GATE_v (?any Bool)");
}

TEST_F(PlomGates, SyncModeGatesSelectBlockInstancesByVisibility) {
  // A is a visible block, E is visible but not a block, and H is a block with nothing visible. E
  // therefore appears in none of the three lists, A in the header and the call, and H only in the
  // hide list. A's merged gate includes its hidden b, because selection is by instance and not by
  // parameter.
  KAV_INST_LIST system = instances({
      instance("A", true,
               params({gate(kIn, "_a", in_arg("a", x_, kVisibleArg), true),
                       gate(kOut, "_b", out_arg("b", y_))})),
      instance("E", false, params({gate(kIn, "_e", in_arg("e", x_, kVisibleArg), true)})),
      instance("H", true, params({gate(kIn, "_c", in_arg("c", x_))})),
  });
  struct row {
    kav_system_gate_config config;
    std::string expected;
  };
  const std::vector<row> rows = {
      {kav_system_gate_config::sync_header, " [G_a_b : any"},
      {kav_system_gate_config::sync_hide_list, "\n   hide\n      G_c : any"},
      {kav_system_gate_config::sync_main_call, " [G_a_b"},
  };
  for (const row& r : rows) {
    ADT_BOOL first = 1;
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_SYSTEM_GATE_LIST(r.config, first, system); }),
              r.expected);
  }
}

TEST_F(PlomGates, InstanceGatesWriteOneStartAfterTheGates) {
  KAV_TYPE_VAR act = formal("act", named_type("block", 0));
  // The gate text given here must never show up in the output: the activation kind alone leads to
  // "Start".
  auto activation = [&](ADT_STRING text) {
    return actual(kActive, text, "_block", types({}), args({in_arg("b", act)}));
  };
  struct row {
    const char* name;
    KAV_ACTUAL_PARAM_LIST list;
    std::string typed;
    std::string untyped;
  };
  // In the second row the first activation comes before gate a, yet "Start" is written after it
  // and only once for both activations. The constant c and the input with an empty gate text add
  // nothing, not even a separator.
  const std::vector<row> rows = {
      // Neither visible nor filtered: Q's visible output stays, and no bracket opens.
      {"block instance Q", top()->INST_LIST.tail->INST_LIST.head->Params,
       "GATE_v : CHANNEL_nat32, GATE_w : CHANNEL_nat32", "GATE_v, GATE_w"},
      {"activations before and after a gate",
       params({activation("_b1"), gate(kConst, "_c", in_arg("c", x_)),
               gate(kIn, "_a", in_arg("a", x_)), gate(kIn, "", in_arg("e", x_)),
               activation("_b2")}),
       "GATE_a : CHANNEL_nat32, Start : BLOCK", "GATE_a, Start"},
      {"activations only", params({activation("_b1"), activation("_b2")}), "Start : BLOCK",
       "Start"},
      {"no gate", params({gate(kIn, "", in_arg("e", x_))}), "", ""},
  };
  for (const row& r : rows) {
    ADT_BOOL first = 1;
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(1, first, r.list); }), r.typed)
        << r.name;
    // The typed call has cleared the cell if it wrote anything. Without the reset the untyped list
    // would begin with ", ".
    first = 1;
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_INSTANCE_GATES(0, first, r.list); }), r.untyped)
        << r.name;
  }
}

TEST_F(PlomGates, GateParamsSelectByKindAndVisibility) {
  // One constant, one visible input and one hidden output, so each selection rule gives a
  // different result. Both kinds are passed as constant below: `only` then keeps just c, and
  // without it c is the one dropped.
  KAV_ACTUAL_PARAM_LIST list = params({gate(kConst, "_c", in_arg("c", x_)),
                                       gate(kIn, "_a", in_arg("a", x_, kVisibleArg), true),
                                       gate(kOut, "_b", out_arg("b", y_))});
  struct row {
    ADT_BOOL only, typed, filter, visible, bare;
    std::string expected;
  };
  const std::vector<row> rows = {
      // only the constant parameter, typed, not visible: no bracket
      {1, 1, 0, 0, 0, "GATE_c : CHANNEL_nat32"},
      // every non-constant parameter, names only
      {0, 0, 0, 0, 0, "GATE_a, GATE_b"},
      // filtered on visible: the bracket opens the list
      {0, 1, 1, 1, 0, " [GATE_a : CHANNEL_nat32"},
      // filtered on hidden, bare
      {0, 1, 1, 0, 1, "GATE_b"},
      // the filter needs typed: without it both parameters stay
      {0, 0, 1, 1, 0, "GATE_a, GATE_b"},
  };
  for (const row& r : rows) {
    ADT_BOOL first = 1;
    // Each row gets fresh cells for both the separator and "Start", because the function changes
    // the caller's cells and a value left by one row would alter the next.
    ADT_BOOL start = 1;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_GATE_PARAMS(kConst, kConst, r.only, r.typed, r.filter,
                                                  r.visible, r.bare, 0, first, start, list);
              }),
              r.expected);
  }
}

TEST_F(PlomGates, MergedGateForms) {
  // Visible: the input reads a parameter of the system.
  KAV_ACTUAL_PARAM_LIST shown =
      params({gate(kIn, "_a", in_arg("a", x_, kVisibleArg)), gate(kOut, "_b_c", out_arg("b", y_))});
  // With no System_Arg and no system argument, this instance is written only when select_hidden is
  // set.
  KAV_ACTUAL_PARAM_LIST hidden = params({gate(kIn, "_c", in_arg("c", x_))});
  // The first input has no gate text. Its variable must disappear from the offer along with it,
  // leaving G_a (VESK_y) and not G_a (VESK_x, VESK_y).
  KAV_ACTUAL_PARAM_LIST gapped =
      params({gate(kIn, "", in_arg("e", x_)), gate(kIn, "_a", in_arg("a", y_))});
  struct row {
    const char* name;
    KAV_ACTUAL_PARAM_LIST list;
    ADT_BOOL declare, name_list, select_visible, select_hidden, sync, force_visible, untyped, first;
    std::string expected;
  };
  // Offers begin with this break even when `first` is 1, unless `sync` is set. Only a first offer
  // in sync mode starts directly with the gate.
  const std::string offer_break = ";\n         ";
  // Setting both select flags excludes no instance. The name is "G" plus the texts as they stand,
  // so "_a" and "_b_c" give G_a_b_c. With `sync` or force_visible the offer of `shown` carries
  // only the visible x; with neither it carries x and y.
  const std::vector<row> rows = {
      {"declare first", shown, 1, 0, 1, 1, 0, 0, 0, 1, " [G_a_b_c : any"},
      {"declare later", shown, 1, 0, 1, 1, 0, 0, 0, 0, ", G_a_b_c : any"},
      {"declare untyped", shown, 1, 0, 1, 1, 0, 0, 1, 1, " [G_a_b_c"},
      {"hide list, sync", hidden, 1, 0, 0, 1, 1, 0, 0, 1, "\n   hide\n      G_c : any"},
      {"hide list, no sync", hidden, 1, 0, 0, 1, 0, 0, 0, 1, " [G_c : any"},
      {"visible instance, hidden selected", shown, 1, 0, 0, 1, 1, 0, 0, 1, ""},
      {"hidden instance, visible selected", hidden, 1, 0, 1, 0, 0, 0, 0, 1, ""},
      {"name list first", shown, 0, 1, 1, 1, 0, 0, 0, 1, "G_a_b_c"},
      {"name list later", shown, 0, 1, 1, 1, 0, 0, 0, 0, ", G_a_b_c"},
      {"offer, sync, first", shown, 0, 0, 1, 1, 1, 0, 0, 1, "G_a_b_c (VESK_x)"},
      {"offer, sync, later", shown, 0, 0, 1, 1, 1, 0, 0, 0, offer_break + "G_a_b_c (VESK_x)"},
      {"offer, all values", shown, 0, 0, 1, 1, 0, 0, 0, 1,
       offer_break + "G_a_b_c (VESK_x, VESK_y)"},
      {"offer, forced visible", shown, 0, 0, 1, 1, 0, 1, 0, 1, offer_break + "G_a_b_c (VESK_x)"},
      {"empty gate text left out", gapped, 0, 0, 1, 1, 0, 0, 0, 1, offer_break + "G_a (VESK_y)"},
      {"empty list", params({}), 1, 0, 1, 1, 0, 0, 0, 1, ""},
  };
  for (const row& r : rows) {
    ADT_BOOL first = r.first;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_MERGED_GATE(r.list, r.declare, r.name_list, r.select_visible,
                                                  r.select_hidden, r.sync, r.force_visible,
                                                  r.untyped, first);
              }),
              r.expected)
        << r.name;
    // An instance excluded by the selection, or an empty list, must leave the cell alone so that
    // the next instance can still open the list.
    EXPECT_EQ(first, r.expected.empty() ? r.first : 0) << r.name;
  }
}

TEST_F(PlomGates, GateNameModes) {
  KAV_ACTUAL_PARAM_LIST list =
      params({gate(kIn, "_a", in_arg("a", x_, kVisibleArg)), gate(kIn, "", in_arg("e", x_)),
              gate(kOut, "_b_c", out_arg("b", y_))});
  struct row {
    ADT_BOOL first, names, only_visible, upper;
    std::string expected;
  };
  // The input without gate text binds x too, but VESK_x is expected once: a parameter without a
  // gate is skipped in both modes. `first` is passed by value here, so a caller that continues the
  // list has to clear its own cell.
  const std::vector<row> rows = {
      {1, 1, 0, 0, "_a_b_c"},           {1, 1, 0, 1, "_A_B_C"},   {1, 0, 0, 0, "VESK_x, VESK_y"},
      {0, 0, 0, 0, ", VESK_x, VESK_y"}, {0, 0, 1, 0, ", VESK_x"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_GATE_NAME(list, r.first, r.names, r.only_visible, r.upper);
              }),
              r.expected);
  }
}

TEST_F(PlomGates, Visibility) {
  struct row {
    KAV_ACTUAL_PARAM_LIST list;
    ADT_BOOL expected;
  };
  // The last two rows put the visible mark on the second parameter, so the check has to look
  // beyond the first. One marks the parameter itself and the other only its argument, and either
  // is enough.
  const std::vector<row> rows = {
      {params({}), 0},
      {params({gate(kIn, "_a", in_arg("a", x_))}), 0},
      {params({gate(kIn, "_a", in_arg("a", x_)), gate(kOut, "_b", out_arg("b", y_), true)}), 1},
      {params({gate(kIn, "_a", in_arg("a", x_)), gate(kOut, "_b", out_arg("b", y_, kVisibleArg))}),
       1},
  };
  for (const row& r : rows) EXPECT_EQ(KAV_COMPILE_KAV_CHECK_GATE_VISIBILITY(r.list), r.expected);
}

TEST_F(PlomGates, CheckAndAddGateFindsEveryNameMetBefore) {
  kav_gate_list gates;
  struct step {
    ADT_STRING name;
    ADT_BOOL found;
    std::set<std::string> known;  // the names met so far
  };
  // The steps share one gate list, so their order matters. GATE_ab begins with GATE_a, which is
  // already known, and must still count as new. The names are stored end to end as
  // GATE_aGATE_bGATE_ab with ends at 6, 12 and 19, so a lookup has to respect where a name ends.
  const std::vector<step> steps = {
      {"GATE_a", 0, {"GATE_a"}},
      {"GATE_a", 1, {"GATE_a"}},
      {"GATE_b", 0, {"GATE_a", "GATE_b"}},
      {"GATE_a", 1, {"GATE_a", "GATE_b"}},
      {"GATE_ab", 0, {"GATE_a", "GATE_ab", "GATE_b"}},
      {"GATE_b", 1, {"GATE_a", "GATE_ab", "GATE_b"}},
  };
  for (const step& s : steps) {
    EXPECT_EQ(KAV_COMPILE_KAV_CHECK_AND_ADD_GATE(s.name, gates), s.found) << s.name;
    // These are views, not copies, so they are turned into strings in this round, before the next
    // step can add a name.
    const std::vector<std::string_view> names = gates.names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), s.known) << s.name;
  }
}

TEST_F(PlomGates, RemoveSystemGatesKeepRules) {
  // GATE_s was met before; n is connected, u unconnected, e has no argument.
  KAV_ACTUAL_PARAM_LIST list =
      params({gate(kIn, "_s", in_arg("s", x_)), gate(kIn, "_n", in_arg("n", x_)),
              gate(kIn, "_u", in_arg("u", x_, kUnconnected)),
              actual(kIn, "_e", "_nat32", types({nat32_}), args({})),
              gate(kIn, "_s", in_arg("s", x_, kUnconnected))});
  struct row {
    ADT_BOOL declare, unconnected_only;
    std::vector<std::string> kept;
  };
  // In the third row both uses of s are kept, since s was recorded before the walk began. In the
  // unconnected rows the last s is dropped although it is unconnected, because its gate is not a
  // first occurrence. e counts as unconnected because it has no argument.
  const std::vector<row> rows = {
      {1, 0, {"_n", "_u", "_e"}},  // first occurrences of every gate
      {1, 1, {"_u", "_e"}},        // first occurrences of unconnected gates
      {0, 0, {"_s", "_s"}},        // occurrences after the first
      {0, 1, {"_u", "_e"}},        // first occurrences of unconnected gates
  };
  for (const row& r : rows) {
    // Each row needs its own gate list: the call records every gate it meets, and a shared one
    // would make n, u and e look already met in the next row.
    kav_gate_list gates;
    KAV_COMPILE_KAV_CHECK_AND_ADD_GATE("GATE_s", gates);
    // The call replaces the list it is given by a rebuilt one. A copy of the handle is passed so
    // that `list` still names the full list for the next row.
    KAV_ACTUAL_PARAM_LIST filtered = list;
    KAV_COMPILE_KAV_REMOVE_SYSTEM_GATES(r.declare, r.unconnected_only, gates, filtered);
    std::vector<std::string> kept;
    for (KAV_ACTUAL_PARAM_LIST l = filtered; l->tag == KAV_ACTUAL_PARAM_LIST_TAG;
         l = l->ACTUAL_PARAM_LIST.tail) {
      kept.push_back(l->ACTUAL_PARAM_LIST.head->Channel->text.get());
    }
    EXPECT_EQ(kept, r.kept) << int(r.declare) << int(r.unconnected_only);
    // Every gate met is now known.
    for (ADT_STRING name : {"GATE_s", "GATE_n", "GATE_u", "GATE_e"}) {
      // This also covers gates whose parameters were dropped: the third row keeps only s, yet n, u
      // and e must be found. A missing name would be added by this very check, but it would return
      // 0 and fail the test.
      EXPECT_EQ(KAV_COMPILE_KAV_CHECK_AND_ADD_GATE(name, gates), 1) << name;
    }
  }
}

class PlomIoParams : public PlomGates {
 protected:
  KAV_TYPE_VAR z_ = formal("z", nat_);
  KAV_TYPE_VAR t_ = formal("t", bool_);
  KAV_TYPE_VAR w_ = formal("w", bool_);

  /// A constant, an input group (x connected, z unconnected and given the value
  /// d), a receive t without gate, an output y and an unconnected send w.
  KAV_ACTUAL_PARAM_LIST block() {
    // Actual names differ from formal ones, x1 against x for instance, so an expected text shows
    // which of the two was printed. The input group has two arguments behind a single gate, and
    // its z has no variable of its own, so a list shows either the value d or nothing in its
    // place.
    return params({
        gate(kConst, "", in_arg("k", formal("c", nat32_))),
        actual(kIn, "_x", "_nat32_nat", types({nat32_, nat_}),
               args({in_arg("x1", x_),
                     in_arg("d", z_, {.connected = false, .needs_variable = false})})),
        actual(kReceive, "", "_bool", types({bool_}), args({in_arg("t1", t_)})),
        gate(kOut, "_y", out_arg("y1", y_)),
        actual(kSend, "_w", "_bool", types({bool_}), args({out_arg("w1", w_, kUnconnected)})),
    });
  }
};

TEST_F(PlomIoParams, VariableListConfigurations) {
  struct row {
    kav_io_params_config config;
    std::string expected;
  };
  // z has no variable, so it is missing from the declarations and from the sync inputs, while the
  // eval call passes its value d at the same position. The constant is left out of all three
  // lists. Outputs get "?" only in the eval arguments.
  const std::vector<row> rows = {
      {kav_io_params_config::data_variables,
       "VESK_x : Nat, VESK_t : Bool, VESK_y : Nat, VESK_w : Bool"},
      {kav_io_params_config::eval_arguments, "VESK_x, VESK_d, VESK_t, ?VESK_y, ?VESK_w"},
      {kav_io_params_config::sync_mode_inputs, "VESK_x := any Nat; VESK_t := any Bool"},
  };
  for (const row& r : rows) {
    ADT_BOOL first = 1;
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(r.config, first, block()); }),
              r.expected);
    EXPECT_EQ(first, 0);
  }
}

TEST_F(PlomIoParams, TypedParametersOfOneKind) {
  struct row {
    KAV_CHANNEL_KIND kind;
    ADT_BOOL only, typed, plain, drop, first;
    std::string expected;
  };
  // Kinds match exactly: input does not bring in the receive t, nor output the send w. The typed
  // form declares z even though it needs no variable, while the second row passes its value d
  // instead.
  const std::vector<row> rows = {
      {kIn, 1, 1, 0, 0, 1, "in VESK_x : Nat, in VESK_z : Nat8"},
      {kIn, 1, 0, 0, 1, 0, ", VESK_x, VESK_d"},
      {kOut, 1, 1, 0, 0, 1, "out VESK_y : Nat"},
      {kOut, 1, 0, 0, 0, 1, "?VESK_y"},
      {kConst, 1, 0, 1, 0, 1, "VESK_c"},
  };
  for (const row& r : rows) {
    ADT_BOOL first = r.first;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_IO_PARAMS(r.kind, r.only, r.typed, r.plain, r.drop, 0,
                                                block(), first);
              }),
              r.expected);
  }
}

TEST_F(PlomIoParams, OnlyTheLastParameterBindingAFormalCounts) {
  KAV_TYPE_ACTUAL_PARAM first_x = gate(kIn, "_a", in_arg("a", x_));
  KAV_TYPE_ACTUAL_PARAM t = gate(kIn, "_t", in_arg("t1", t_));
  // A parameter without arguments prints nothing itself, but it ends the search for a later
  // binding of the same formal.
  KAV_TYPE_ACTUAL_PARAM none = actual(kIn, "_n", "_nat32", types({}), args({}));
  KAV_TYPE_ACTUAL_PARAM last_x = gate(kOut, "_b", out_arg("b", x_));
  struct row {
    const char* name;
    KAV_ACTUAL_PARAM_LIST list;
    std::string expected;
  };
  // In the first row x is bound again by the output at the end, so the input is skipped and x
  // appears once, as ?VESK_x. In the second the search from first_x stops at `none` and never
  // reaches last_x, so both are written. The repeated t parameters likewise shrink to one VESK_t.
  // Both ways of searching must give these same results.
  const std::vector<row> rows = {
      {"x bound twice", params({first_x, t, last_x}), "VESK_t, ?VESK_x"},
      {"a parameter without arguments stops the search", params({first_x, none, last_x}),
       "VESK_x, ?VESK_x"},
      {"x bound three times", params({first_x, first_x, t, last_x}), "VESK_t, ?VESK_x"},
      // Eight parameters, the most a list searched parameter by parameter has.
      {"eight parameters", params({first_x, t, t, t, t, t, t, last_x}), "VESK_t, ?VESK_x"},
      {"eight parameters, one without arguments", params({first_x, none, t, t, t, t, t, last_x}),
       "VESK_x, VESK_t, ?VESK_x"},
      // Lists longer than a few parameters are indexed instead of searched.
      {"a long list", params({first_x, t, t, t, t, t, t, t, t, last_x}), "VESK_t, ?VESK_x"},
      {"a long list with a parameter without arguments",
       params({first_x, none, t, t, t, t, t, t, t, t, last_x}), "VESK_x, VESK_t, ?VESK_x"},
  };
  for (const row& r : rows) {
    ADT_BOOL first = 1;
    EXPECT_EQ(written([&] {
                KAV_COMPILE_KAV_PRINT_IO_PARAMS_CONFIG(kav_io_params_config::eval_arguments, first,
                                                       r.list);
              }),
              r.expected)
        << r.name;
  }

  // `after` plays the part of the list that follows `param`, which is where a later binding is
  // looked for.
  struct query {
    KAV_ACTUAL_PARAM_LIST after;
    KAV_TYPE_ACTUAL_PARAM param;
    ADT_BOOL found;
  };
  // The third query finds nothing although last_x binds x, because `none` comes first. The fourth
  // asks about a parameter that has no formal to compare.
  const std::vector<query> queries = {
      {params({}), first_x, 0},
      {params({t, last_x}), first_x, 1},
      {params({t, none, last_x}), first_x, 0},
      {params({t, last_x}), none, 0},
      {params({t}), first_x, 0},
  };
  for (const query& q : queries) {
    EXPECT_EQ(KAV_COMPILE_KAV_IS_IN_ACTUAL_PARAM_LIST(q.after, q.param), q.found);
  }
}

TEST_F(PlomIoParams, OffersAroundTheStep) {
  // The first input offers both values on one gate, including the unconnected y. The input without
  // gate text and the constant give no offer. Receive is handled like input and send like output.
  KAV_ACTUAL_PARAM_LIST list = params({
      actual(kIn, "_a", "_nat32_nat32", types({nat32_, nat32_}),
             args({in_arg("a1", x_), in_arg("a2", y_, kUnconnected)})),
      gate(kIn, "", in_arg("e", x_)),
      gate(kReceive, "_b", in_arg("b", t_)),
      gate(kOut, "_y", out_arg("y1", y_)),
      gate(kSend, "_w", out_arg("w1", w_, kUnconnected)),
      gate(kConst, "_c", in_arg("c", z_)),
  });
  ADT_BOOL first = 1;
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_GATE_IN(list, first); }),
            "GATE_a (?VESK_x, ?VESK_y); GATE_b (?VESK_t); ");
  EXPECT_EQ(first, 0);
  // The input offers have cleared the cell. They end each offer with "; " themselves, so output
  // offers that kept the cleared cell would start with a second separator, as the last call here
  // shows.
  first = 1;
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_GATE_OUT(list, first); }),
            "GATE_y (VESK_y); GATE_w (VESK_w)");
  first = 0;
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_GATE_OUT(list, first); }),
            "; GATE_y (VESK_y); GATE_w (VESK_w)");
}

TEST_F(PlomIoParams, ActualArguments) {
  struct row {
    KAV_CHANNEL_KIND k1, k2;
    ADT_BOOL first;
    std::string expected;
  };
  // Actual names are expected here, not formals, and z's argument appears as VESK_d. The pair
  // input and output does not include receive and send, which need their own call. block() has no
  // activation, so the last row writes nothing.
  const std::vector<row> rows = {
      {kIn, kOut, 1, "VESK_x1, VESK_d, ?VESK_y1"},
      {kConst, kConst, 0, ", VESK_k"},
      {kReceive, kSend, 1, "VESK_t1, ?VESK_w1"},
      {kActive, kActive, 1, ""},
  };
  for (const row& r : rows) {
    ADT_BOOL first = r.first;
    EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_ARGS(block(), r.k1, r.k2, first); }), r.expected);
  }
  // In variable mode the names come out bare, without the VESK_ prefix and without "?" before the
  // out argument.
  EXPECT_EQ(written([&] {
              KAV_COMPILE_KAV_PRINT_ARGS_ARG_LIST(args({in_arg("u", x_), out_arg("v", y_)}), 1);
            }),
            "u, v");
}

TEST_F(PlomIoParams, UseStatementsForUnconnectedOutputs) {
  // Only output parameters count, so the send q and the input z give no statement although they
  // are unconnected. The choice is made per argument: in the first parameter y1 is connected and
  // skipped while sink is taken.
  KAV_ACTUAL_PARAM_LIST list = params({
      actual(kOut, "_y", "_nat32_bool", types({nat32_, bool_}),
             args({out_arg("y1", y_), out_arg("sink", w_, kUnconnected)})),
      gate(kSend, "_q", out_arg("q1", x_, kUnconnected)),
      gate(kIn, "_z", in_arg("z1", z_, kUnconnected)),
      gate(kOut, "_o", out_arg("o1", x_, kUnconnected)),
  });
  const std::string comment =
      ";\n         -- Additional statement to avoid orvane warnings\n         ";
  ADT_BOOL first = 1;
  // Without argument mode the formals w and x are named; with it, the actual arguments sink and
  // o1. Each statement brings its own leading separator and comment line, so the text can follow
  // directly after a previous statement.
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_ARGS_AD_STATEMENT(list, 3, 0, first); }),
            comment + "use VESK_w" + comment + "use VESK_x");
  EXPECT_EQ(written([&] { KAV_COMPILE_KAV_PRINT_ARGS_AD_STATEMENT(list, 3, 1, first); }),
            comment + "use VESK_sink" + comment + "use VESK_o1");
  // The cell is neither read nor changed, which is why the second call above needed no reset.
  EXPECT_EQ(first, 1);
}

}  // namespace
