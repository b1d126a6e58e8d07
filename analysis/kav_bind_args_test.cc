// Tests of argument binding on hand-built trees: every row of the system-level
// and body-level position tables, the pairing order and its count messages,
// the whole-channel rule, call arguments cut by formals, duplicate outputs,
// declared instances, constant records and the body walk.
#include "analysis/kav_bind_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_config.h"
#include "model/kav_tree_testing.h"
#include "runtime/ostrel_except.h"

namespace {

using namespace kav_tree_testing;

// The runtime is initialised before each test body, and the trees are built inside those bodies.
class BindArgs : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

constexpr ADT_BOOL T = 1, F = 0;

/// The diagnostic header at the model position (line 1 unless given).
std::string error_at(const std::string& text, int line = 1) {
  // The tests compare the whole captured output with this text, so the eight spaces of indent and
  // the closing blank line count. Several expected messages are simply joined in the order they
  // are printed.
  return "** m.vesk : error at line " + std::to_string(line) + "\n        " + text + "\n\n";
}

// A null initial means the formal has no default value. formal("v", "3") gives a nat formal v
// whose default is the integer 3, which is what an unconnected input falls back on.
KAV_TYPE_VAR formal(ADT_STRING name, ADT_STRING initial = nullptr) {
  KAV_OPT_INITIALIZATION init =
      initial == nullptr ? KAV_ADT_NIL_OPT_INITIALIZATION()
                         : KAV_ADT_OPT_INITIALIZATION(expression(unary(integer_operand(initial))));
  return KAV_ADT_VAR(name, KAV_ADT_BASIC_TYPE_NAT(), init);
}
// A placeholder with an empty name, put where an argument will later refer to its formal. Binding
// replaces it, which the system-level table test checks by reading the name back.
KAV_TYPE_VAR no_param() {
  return KAV_ADT_VAR("", KAV_ADT_BASIC_TYPE_BOOL(), KAV_ADT_NIL_OPT_INITIALIZATION());
}

/// A bound argument in short: "in NAME", "out NAME#NO", "nil-in", "nil-out".
std::string describe(KAV_ARGUMENT argument) {
  // Turns a bound argument into text so that a whole expected result fits in one table cell. A
  // name prints with its number and, when read, its type: "in x#4:bool" or "out x#4". An
  // expression that is not a plain operand gets a fixed label.
  switch (argument->tag) {
    case KAV_IN_ARGUMENT_TAG: {
      KAV_EXPRESSION e = argument->IN_ARGUMENT.expression;
      if (e->tag != KAV_NIL_BINARY_EXPRESSION_TAG) return "in (expression)";
      KAV_UNARY_EXPRESSION u = e->NIL_BINARY_EXPRESSION.right;
      if (u->tag != KAV_UNARY_BASIC_EXPRESSION_TAG) return "in (unary)";
      KAV_BASIC_EXPRESSION b = u->UNARY_BASIC_EXPRESSION.basic;
      if (b->tag == KAV_BASIC_EXPRESSION_TAG) {
        return std::string("in ") + b->BASIC_EXPRESSION.identifier->lexeme + "#" +
               std::to_string(b->BASIC_EXPRESSION.No) + ":" +
               KAV_COMPILE_KAV_GET_TYPE_NAME(b->BASIC_EXPRESSION.type);
      }
      if (b->tag == KAV_BASIC_EXPRESSION_CONST_TAG) {
        return std::string("in ") + KAV_COMPILE_KAV_GET_LEXEME(b->BASIC_EXPRESSION_CONST.constant);
      }
      return "in (operand)";
    }
    case KAV_OUT_ARGUMENT_TAG:
      return std::string("out ") + argument->OUT_ARGUMENT.variable->identifier->lexeme + "#" +
             std::to_string(argument->OUT_ARGUMENT.variable->No);
    case KAV_NIL_IN_ARGUMENT_TAG:
      return "nil-in";
    case KAV_NIL_OUT_ARGUMENT_TAG:
      return "nil-out";
    default:
      return "any";
  }
}

/// One bound argument: its form and the flags Connected, Needs_Variable,
/// Is_System_Param, Unused_Constant.
std::string describe(KAV_TYPE_ARG arg) {
  // A flag shows its letter only when it equals 1, and "-" for any other value. A connected
  // argument that also needs a variable therefore ends in "[CN--]".
  return describe(arg->Arg) + " [" + (arg->Connected == 1 ? "C" : "-") +
         (arg->Needs_Variable == 1 ? "N" : "-") + (arg->Is_System_Param == 1 ? "S" : "-") +
         (arg->Unused_Constant == 1 ? "U" : "-") + "]";
}
std::vector<std::string> describe(KAV_ARG_LIST list) {
  std::vector<std::string> result;
  // The walk stops at the first node that is not a list cell, so a nil list gives an empty vector.
  for (; list->tag == KAV_ARG_LIST_TAG; list = list->ARG_LIST.tail) {
    result.push_back(describe(list->ARG_LIST.head));
  }
  return result;
}

KAV_TYPE_VAR param_of(KAV_BASIC_ARGUMENT argument) {
  switch (argument->tag) {
    case KAV_VAR_ARGUMENT_TAG:
      return argument->VAR_ARGUMENT.param;
    case KAV_NIL_ARGUMENT_TAG:
      return argument->NIL_ARGUMENT.param;
    default:
      return argument->ANY_TYPE_ARGUMENT.param;
  }
}

// The default number 4 is what appears as "#4" in the expected texts. It tells a variable taken
// from the model apart from a generated dummy, which prints "#0".
KAV_BASIC_ARGUMENT var_arg(ADT_STRING name, ADT_NAT no = 4) {
  return KAV_ADT_VAR_ARGUMENT(variable(name, no), no_param());
}
KAV_BASIC_ARGUMENT nil_arg() {
  return KAV_ADT_NIL_ARGUMENT(no_param());
}
// The type becomes part of messages, as in "any nat", and is also the type of the dummy that
// stands in for the argument.
KAV_BASIC_ARGUMENT any_arg(KAV_TYPE type = KAV_ADT_BASIC_TYPE_NAT()) {
  return KAV_ADT_ANY_TYPE_ARGUMENT(type, no_param());
}
KAV_BASIC_ARGUMENT_LIST basic_args(std::initializer_list<KAV_BASIC_ARGUMENT> items) {
  return list_of(items, KAV_ADT_BASIC_ARGUMENT_LIST, KAV_ADT_NIL_BASIC_ARGUMENT_LIST());
}

struct group_result {
  std::vector<std::string> bound;
  std::string connection_name;
  std::string messages;
  int leftover = 0;
  ADT_BOOL first_system = F;
  ADT_BOOL first_connected = F;
};

// The inputs of one binding call. The defaults describe a plain block instance: not merged, no
// system parameters, no listed constant names and not computed. Tests set the first three or four
// fields by position and change the others by name, so the field order matters.
struct group_call {
  KAV_BASIC_ARGUMENT_LIST arguments;
  KAV_VAR_LIST formals;
  KAV_CHANNEL_KIND kind;
  ADT_BOOL block = T;
  ADT_BOOL merge = F;
  KAV_VAR_LIST system = KAV_ADT_NIL_VAR_LIST();
  KAV_STRING_LIST names = KAV_ADT_NIL_STRING_LIST();
  ADT_BOOL computed = F;
};

group_result bind_group(const group_call& c) {
  group_result r;
  output_capture capture;
  KAV_ARG_LIST bound = nullptr;
  // The binder has to set the bound list, the leftover list and the name even for an empty group,
  // since the lines after the call read through all three without a null check.
  KAV_BASIC_ARGUMENT_LIST leftover = nullptr;
  ADT_STRING name = nullptr;
  KAV_COMPILE_KAV_BUILD_BASIC_ARGUMENT_LIST(c.arguments, c.formals, c.kind, id("I"), c.block,
                                            c.merge, c.system, c.names, id("W"), c.computed, bound,
                                            leftover, name, r.first_system, r.first_connected);
  r.messages = capture.text();
  r.bound = describe(bound);
  r.connection_name = name;
  // Only the number of unpaired arguments is kept, so the rest of the list is walked and counted.
  for (; leftover->tag == KAV_BASIC_ARGUMENT_LIST_TAG;
       leftover = leftover->BASIC_ARGUMENT_LIST.tail) {
    ++r.leftover;
  }
  return r;
}

// Messages shared by several rows. "_" is how an unconnected argument prints, and "any nat" comes
// from the default type of any_arg().
const std::string kUnexpectedNil = error_at("unexpected argument \"_\" in instance I");
const std::string kUnexpectedAny = error_at("unexpected argument \"any nat\" in instance I");
const std::string kUninitialized =
    error_at("no default value has been defined for unconnected arguments of instance I");

// Each row binds one argument to one formal v and checks the bound form, the connection name and
// the messages. The outcome depends on the argument's form, the channel kind, whether the instance
// is a block, and whether v has a default.
TEST_F(BindArgs, SystemPositionsFollowTheTable) {
  struct row {
    const char* what;
    KAV_BASIC_ARGUMENT argument;
    KAV_CHANNEL_KIND kind;
    ADT_BOOL block;
    ADT_STRING initial;
    std::string bound;
    std::string name;
    std::string messages;
  };
  using K = KAV_CHANNEL_KIND;
  // Dummy names join the direction, the instance and the formal: DUMMY_IN_I_v for formal v of
  // instance I. For an unconnected argument, a non-block instance also puts the dummy in the
  // connection name, as "_DUMMY_IN_I_v", while a block leaves that name empty. A reported argument
  // is still bound to something, so rows with a message also have a bound text.
  const row rows[] = {
      {"variable read", var_arg("x"), K::KAV_CHANNEL_KIND_INPUT, T, nullptr, "in x#4:bool [CN--]",
       "_x", ""},
      {"variable read by a receive", var_arg("x"), K::KAV_CHANNEL_KIND_COM_INPUT, T, nullptr,
       "in x#4:bool [CN--]", "_x", ""},
      {"variable activation", var_arg("x"), K::KAV_CHANNEL_KIND_ACTIVATION, F, nullptr,
       "in x#4:bool [CN--]", "_x", ""},
      {"variable written", var_arg("x"), K::KAV_CHANNEL_KIND_OUTPUT, T, nullptr, "out x#4 [CN--]",
       "_x", ""},
      {"variable constant", var_arg("x"), K::KAV_CHANNEL_KIND_CONST, T, nullptr, "out x#4 [CN--]",
       "_x", ""},
      {"variable sent", var_arg("x"), K::KAV_CHANNEL_KIND_COM_OUTPUT, F, nullptr, "out x#4 [CN--]",
       "_x", ""},
      {"block receive unconnected", nil_arg(), K::KAV_CHANNEL_KIND_COM_INPUT, T, nullptr,
       "nil-in [----]", "", kUnexpectedNil},
      {"medium receive unconnected", nil_arg(), K::KAV_CHANNEL_KIND_COM_INPUT, F, nullptr,
       "in DUMMY_IN_I_v#0:nat [----]", "_DUMMY_IN_I_v", ""},
      {"block activation unconnected", nil_arg(), K::KAV_CHANNEL_KIND_ACTIVATION, T, nullptr,
       "in block#0:bool [----]", "", ""},
      {"environment activation unconnected", nil_arg(), K::KAV_CHANNEL_KIND_ACTIVATION, F, nullptr,
       "in block#0:bool [----]", "_DUMMY_IN_I_v", ""},
      {"block input with default", nil_arg(), K::KAV_CHANNEL_KIND_INPUT, T, "3", "in 3 [----]", "",
       ""},
      {"block input without default", nil_arg(), K::KAV_CHANNEL_KIND_INPUT, T, nullptr,
       "in #0:bool [----]", "", kUninitialized},
      {"environment input without default", nil_arg(), K::KAV_CHANNEL_KIND_INPUT, F, nullptr,
       "in #0:bool [----]", "_DUMMY_IN_I_v", kUninitialized},
      {"block output unconnected", nil_arg(), K::KAV_CHANNEL_KIND_OUTPUT, T, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "", ""},
      {"environment output unconnected", nil_arg(), K::KAV_CHANNEL_KIND_OUTPUT, F, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "_DUMMY_OUT_I_v", ""},
      {"block constant unconnected", nil_arg(), K::KAV_CHANNEL_KIND_CONST, T, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "", ""},
      {"block send unconnected", nil_arg(), K::KAV_CHANNEL_KIND_COM_OUTPUT, T, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "", kUnexpectedNil},
      {"medium send unconnected", nil_arg(), K::KAV_CHANNEL_KIND_COM_OUTPUT, F, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "_DUMMY_OUT_I_v", ""},
      {"any for a block input", any_arg(), K::KAV_CHANNEL_KIND_INPUT, T, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "", ""},
      {"any for a block output", any_arg(), K::KAV_CHANNEL_KIND_OUTPUT, T, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "",
       error_at("expected output argument in instance I. Found input argument \"any nat\"")},
      {"any for a block receive", any_arg(), K::KAV_CHANNEL_KIND_COM_INPUT, T, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "", kUnexpectedAny},
      {"any for an environment input", any_arg(), K::KAV_CHANNEL_KIND_INPUT, F, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "", kUnexpectedAny},
  };
  for (const row& r : rows) {
    group_call c{basic_args({r.argument}), var_list({formal("v", r.initial)}), r.kind, r.block};
    group_result result = bind_group(c);
    // The comparison is with a vector of one element, so it also proves that exactly one position
    // was bound.
    EXPECT_EQ(result.bound, std::vector<std::string>{r.bound}) << r.what;
    EXPECT_EQ(result.connection_name, r.name) << r.what;
    EXPECT_EQ(result.messages, r.messages) << r.what;
    // The basic argument now names its formal.
    EXPECT_STREQ(param_of(r.argument)->Variable, "v") << r.what;
  }
}

TEST_F(BindArgs, SystemPositionFlagsOfParametersAndConstantNames) {
  group_call c{basic_args({var_arg("s"), var_arg("x")}), var_list({formal("a"), formal("b")}),
               KAV_CHANNEL_KIND_INPUT};
  // Both arguments are system parameters, so both get S and the whole-channel rule has nothing to
  // report.
  c.system = var_list({formal("s"), formal("x")});
  // The names in this list are formals, not arguments. Formal b is listed, so the second position,
  // where x meets b, gets the U flag and the first does not.
  c.names = strings({"b"});
  group_result result = bind_group(c);
  EXPECT_EQ(result.bound, (std::vector<std::string>{"in s#4:bool [CNS-]", "in x#4:bool [CNSU]"}));
  // These two results describe the first position only: s is a system parameter and is connected.
  EXPECT_EQ(result.first_system, T);
  EXPECT_EQ(result.first_connected, T);
  EXPECT_EQ(result.messages, "");
}

TEST_F(BindArgs, SystemFlagFollowsTheParametersOfEachSystem) {
  // Systems bound one after the other, then again: x is a parameter of the
  // first and of the one with many parameters, y of the second only.
  KAV_VAR_LIST first = var_list({formal("x")});
  KAV_VAR_LIST second = var_list({formal("y")});
  // Ten parameters with x in last place, so x is found only if the whole list is taken into
  // account.
  KAV_VAR_LIST many =
      var_list({formal("p0"), formal("p1"), formal("p2"), formal("p3"), formal("p4"), formal("p5"),
                formal("p6"), formal("p7"), formal("p8"), formal("x")});
  std::vector<std::string> bound;
  // Going back to a system already used shows that nothing remembered from the previous one leaks
  // in. In the third round x must have S again and y must have lost it.
  for (KAV_VAR_LIST system : {first, second, first, many, second}) {
    group_call c{basic_args({var_arg("x"), var_arg("y")}), var_list({formal("a"), formal("b")}),
                 KAV_CHANNEL_KIND_INPUT};
    // x and y mix system and other names, which the whole-channel rule would report for an
    // unmerged group. This test looks at the bound arguments alone.
    c.merge = T;
    c.system = system;
    for (const std::string& text : bind_group(c).bound) bound.push_back(text);
  }
  // Two texts per round, x before y. The S flag goes to x, y, x, x and y in the five rounds.
  EXPECT_EQ(bound, (std::vector<std::string>{"in x#4:bool [CNS-]", "in y#4:bool [CN--]",
                                             "in x#4:bool [CN--]", "in y#4:bool [CNS-]",
                                             "in x#4:bool [CNS-]", "in y#4:bool [CN--]",
                                             "in x#4:bool [CNS-]", "in y#4:bool [CN--]",
                                             "in x#4:bool [CN--]", "in y#4:bool [CNS-]"}));
}

// With computed set, the wording changes from "in instance I" to "in call of W", so the reader
// sees the name of the call and not that of the generated instance.
TEST_F(BindArgs, ComputedInstanceMessagesNameTheCall) {
  group_call c{basic_args({nil_arg()}), var_list({formal("v")}), KAV_CHANNEL_KIND_COM_INPUT};
  c.computed = T;
  EXPECT_EQ(bind_group(c).messages, error_at("unexpected argument \"_\" in call of W"));
}

TEST_F(BindArgs, ActualChannelsTakeTheFormalsNameAndTypesAndTheConnection) {
  KAV_TYPE_LIST types = KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_TYPE_LIST());
  KAV_TYPE_CHANNEL formal_channel = KAV_ADT_CHANNEL("_nat", "", types, F);
  const std::string xy = "_x_y";
  struct row {
    KAV_TYPE_CHANNEL formal;
    ADT_STRING connection;
  };
  // The first two rows use equal text held in separate strings, the third changes the text, and
  // the last uses another formal with equal contents. The result must follow the formal and
  // connection of its own row, whatever an earlier row produced.
  const row rows[] = {
      {formal_channel, ADT_STRING_NEW(xy.c_str())},
      {formal_channel, ADT_STRING_NEW(xy.c_str())},  // the same text made again
      {formal_channel, "_z"},
      {KAV_ADT_CHANNEL("_nat", "",
                       KAV_ADT_TYPE_LIST(KAV_ADT_BASIC_TYPE_NAT(), KAV_ADT_NIL_TYPE_LIST()), F),
       "_x_y"},
  };
  for (const row& r : rows) {
    KAV_TYPE_CHANNEL channel = KAV_COMPILE_KAV_ACTUAL_CHANNEL(r.formal, r.connection);
    // EXPECT_EQ on C strings compares addresses, so the channel must carry the formal's own name
    // string. The text below only has to have the same characters.
    EXPECT_EQ(channel->name.get(), r.formal->name.get());
    EXPECT_STREQ(channel->text, r.connection);
    EXPECT_EQ(KAV_TYPE_LIST{channel->types}, KAV_TYPE_LIST{r.formal->types});
    EXPECT_EQ(channel->merged, F);
  }
}

TEST_F(BindArgs, PairingCountsAndOrder) {
  // Fewer arguments than formals: the count message before any position's.
  group_call fewer{basic_args({any_arg(KAV_ADT_BASIC_TYPE_BOOL())}),
                   var_list({formal("a"), formal("b")}), KAV_CHANNEL_KIND_COM_INPUT};
  group_result r1 = bind_group(fewer);
  EXPECT_EQ(r1.messages, error_at("incorrect number of arguments for instance I") +
                             error_at("unexpected argument \"any bool\" in instance I"));
  // One argument meets two formals, so one pair is bound and formal b gets no entry.
  EXPECT_EQ(r1.bound.size(), 1u);
  // More arguments: the rest comes back, nothing reported here.
  group_call more{basic_args({var_arg("x"), var_arg("y"), var_arg("z")}),
                  var_list({formal("a"), formal("b")}), KAV_CHANNEL_KIND_OUTPUT};
  group_result r2 = bind_group(more);
  EXPECT_EQ(r2.messages, "");
  // x and y pair with a and b, which leaves z over. The caller decides what to do with it, and the
  // connection name joins the paired variables only.
  EXPECT_EQ(r2.leftover, 1);
  EXPECT_EQ(r2.connection_name, "_x_y");
  // Later positions report first; the bound list keeps the written order.
  group_call order{basic_args({any_arg(KAV_ADT_BASIC_TYPE_BOOL()), any_arg()}),
                   var_list({formal("a"), formal("b")}), KAV_CHANNEL_KIND_COM_INPUT};
  group_result r3 = bind_group(order);
  // "any nat" was written second, against b, yet its message comes first. An expected text for
  // several positions must therefore list the last position's message first.
  EXPECT_EQ(r3.messages,
            kUnexpectedAny + error_at("unexpected argument \"any bool\" in instance I"));
  // An empty group against no formal: flags false, nothing said.
  group_call empty{basic_args({}), var_list({}), KAV_CHANNEL_KIND_INPUT};
  group_result r4 = bind_group(empty);
  // The connection name must be an empty string here, not null, because bind_group() copies it
  // into a std::string.
  EXPECT_EQ(r4.messages, "");
  EXPECT_EQ(r4.first_connected, F);
  EXPECT_EQ(r4.connection_name, "");
}

TEST_F(BindArgs, WideChannelsWithLongNamesArePairedWhole) {
  // More positions, and a longer connection name, than a pairing holds on the
  // stack: every position is bound and the name joins them all.
  constexpr int kPositions = 24;
  std::vector<std::string> actual_names;
  std::vector<std::string> formal_names;
  for (int i = 0; i < kPositions; ++i) {
    // Numbers from 100 to 123 keep the names at 31 characters each. With the leading underscore
    // that makes 24 times 32, or 768 characters, for the joined connection name.
    actual_names.emplace_back("a_rather_long_variable_name_");
    actual_names.back().append(std::to_string(100 + i));
    formal_names.emplace_back(1, 'f');
    formal_names.back().append(std::to_string(100 + i));
  }
  std::string expected_name;
  for (const std::string& name : actual_names) expected_name.append(1, '_').append(name);
  // Runs once with matching lengths and once with an extra argument, to show that a wide group
  // still hands back what it could not pair.
  for (int extra : {0, 1}) {
    KAV_BASIC_ARGUMENT_LIST arguments = KAV_ADT_NIL_BASIC_ARGUMENT_LIST();
    // The spare goes in before the loop, and the loop puts the others in front of it, so it ends
    // up last and is the argument left over.
    if (extra != 0) arguments = KAV_ADT_BASIC_ARGUMENT_LIST(var_arg("spare"), arguments);
    KAV_VAR_LIST formals = KAV_ADT_NIL_VAR_LIST();
    // The list cells point into the strings of the two vectors. Both vectors are complete by now
    // and are not changed again, so those pointers hold during the binding.
    for (int i = kPositions; i-- > 0;) {
      arguments = KAV_ADT_BASIC_ARGUMENT_LIST(var_arg(actual_names[i].c_str()), arguments);
      formals = KAV_ADT_VAR_LIST(formal(formal_names[i].c_str()), formals);
    }
    group_result r = bind_group({arguments, formals, KAV_CHANNEL_KIND_OUTPUT});
    EXPECT_EQ(r.messages, "");
    ASSERT_EQ(r.bound.size(), static_cast<std::size_t>(kPositions));
    EXPECT_EQ(r.bound.front(), "out a_rather_long_variable_name_100#4 [CN--]");
    EXPECT_EQ(r.bound.back(), "out a_rather_long_variable_name_123#4 [CN--]");
    EXPECT_EQ(r.connection_name, expected_name);
    EXPECT_EQ(r.leftover, extra);
    EXPECT_EQ(r.first_connected, T);
  }
}

TEST_F(BindArgs, SystemChannelsAreUsedAsAWhole) {
  struct row {
    const char* what;
    std::initializer_list<ADT_STRING> arguments;
    ADT_BOOL merge;
    std::string messages;
  };
  // The message lists formals, not arguments, starting at the position where the change was found
  // and running to the end of the channel.
  const std::string bc =
      error_at("system channel b, c of instance I should be declared and used as a whole");
  const std::string abc =
      error_at("system channel a, b, c of instance I should be declared and used as a whole");
  // The parameters are s, t and u. A message appears where two neighbours differ in being system
  // parameters, and the later pair is reported first. For s, x, t the pair x, t gives "b, c" and
  // then s, x gives "a, b, c". For x, y, s only the last pair differs, giving "b, c". A merged
  // channel may mix freely.
  const row rows[] = {
      {"first only", {"s", "x", "y"}, F, abc},
      {"last only", {"x", "y", "s"}, F, bc},
      {"alternating", {"s", "x", "t"}, F, bc + abc},
      {"all", {"s", "t", "u"}, F, ""},
      {"none", {"x", "y", "z"}, F, ""},
      {"merged", {"s", "x", "t"}, T, ""},
  };
  for (const row& r : rows) {
    std::vector<KAV_BASIC_ARGUMENT> items;
    for (ADT_STRING name : r.arguments) items.push_back(var_arg(name));
    KAV_BASIC_ARGUMENT_LIST args = KAV_ADT_NIL_BASIC_ARGUMENT_LIST();
    // Cells are added at the head, so the items are taken in reverse to keep the written order a,
    // b, c.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      args = KAV_ADT_BASIC_ARGUMENT_LIST(*it, args);
    }
    group_call c{args, var_list({formal("a"), formal("b"), formal("c")}), KAV_CHANNEL_KIND_INPUT};
    c.merge = r.merge;
    c.system = var_list({formal("s"), formal("t"), formal("u")});
    EXPECT_EQ(bind_group(c).messages, r.messages) << r.what;
  }
}

// ------------------------------------------------------------ body level

KAV_ARGUMENT in_arg(ADT_STRING name) {
  return KAV_ADT_IN_ARGUMENT(name_expression(name), no_param());
}
// The line can be chosen so that a duplicate-output message shows which of several uses of the
// same variable it is about.
KAV_ARGUMENT out_arg(ADT_STRING name, ADT_NAT no = 4, ADT_NAT line = 1) {
  return KAV_ADT_OUT_ARGUMENT(KAV_ADT_VARIABLE(id(name, kModelFile, line), no), no_param());
}
KAV_ARGUMENT nil_in() {
  return KAV_ADT_NIL_IN_ARGUMENT(no_param());
}
KAV_ARGUMENT nil_out() {
  return KAV_ADT_NIL_OUT_ARGUMENT(no_param());
}
KAV_ARGUMENT any() {
  return KAV_ADT_ANY_ARGUMENT(KAV_ADT_BASIC_TYPE_NAT(), no_param());
}
KAV_ARGUMENT_LIST arguments(std::initializer_list<KAV_ARGUMENT> items) {
  return list_of(items, KAV_ADT_ARGUMENT_LIST, KAV_ADT_NIL_ARGUMENT_LIST());
}

// The body-level counterpart of the system table. Here arguments carry their own direction, so a
// mismatch with the channel kind is possible both ways and is reported. A connected variable gets
// "[C---]" without the N flag, and an unconnected input without a default stays "nil-in".
TEST_F(BindArgs, BodyPositionsFollowTheTable) {
  struct row {
    const char* what;
    KAV_ARGUMENT argument;
    KAV_CHANNEL_KIND kind;
    ADT_STRING initial;
    std::string bound;
    std::string name;
    std::string messages;
  };
  using K = KAV_CHANNEL_KIND;
  const std::string expected_output_found_input =
      "expected output argument in instance I. Found input argument ";
  // An unconnected input given for an output breaks two rules and prints two messages: the wrong
  // direction first, then the missing default. A wrong direction does not stop the binding, so an
  // "out x#4" can appear against an input formal.
  const row rows[] = {
      {"expression read", in_arg("e"), K::KAV_CHANNEL_KIND_INPUT, nullptr, "in e#0:bool [C---]",
       "_e", ""},
      {"expression for an output", in_arg("e"), K::KAV_CHANNEL_KIND_OUTPUT, nullptr,
       "in e#0:bool [C---]", "_e", error_at(expected_output_found_input + "\"e\"")},
      {"variable written", out_arg("x"), K::KAV_CHANNEL_KIND_OUTPUT, nullptr, "out x#4 [C---]",
       "_x", ""},
      {"variable for an input", out_arg("x"), K::KAV_CHANNEL_KIND_INPUT, nullptr, "out x#4 [C---]",
       "_x", error_at("expected input argument in instance I. Found output argument \"?x\"")},
      {"unconnected activation", nil_in(), K::KAV_CHANNEL_KIND_ACTIVATION, nullptr,
       "in block#0:bool [----]", "", ""},
      {"unconnected receive", nil_in(), K::KAV_CHANNEL_KIND_COM_INPUT, nullptr, "nil-in [----]", "",
       kUnexpectedNil},
      {"unconnected input with default", nil_in(), K::KAV_CHANNEL_KIND_INPUT, "3", "in 3 [----]",
       "", ""},
      {"unconnected input without default", nil_in(), K::KAV_CHANNEL_KIND_INPUT, nullptr,
       "nil-in [----]", "", kUninitialized},
      {"unconnected input for an output", nil_in(), K::KAV_CHANNEL_KIND_OUTPUT, nullptr,
       "nil-in [----]", "", error_at(expected_output_found_input + "\"_\"") + kUninitialized},
      {"unconnected output", nil_out(), K::KAV_CHANNEL_KIND_OUTPUT, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "", ""},
      {"unconnected send", nil_out(), K::KAV_CHANNEL_KIND_COM_OUTPUT, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "", error_at("unexpected argument \"?_\" in instance I")},
      {"unconnected output for an input", nil_out(), K::KAV_CHANNEL_KIND_INPUT, nullptr,
       "out DUMMY_OUT_I_v#0 [-N--]", "",
       error_at("expected input argument in instance I. Found output argument \"?_\"")},
      {"any for an input", any(), K::KAV_CHANNEL_KIND_INPUT, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "", ""},
      {"any for a send", any(), K::KAV_CHANNEL_KIND_COM_OUTPUT, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "", kUnexpectedAny},
      {"any for a constant", any(), K::KAV_CHANNEL_KIND_CONST, nullptr,
       "in DUMMY_IN_I_v#0:nat [-N--]", "", error_at(expected_output_found_input + "\"any nat\"")},
  };
  for (const row& r : rows) {
    output_capture capture;
    KAV_ARG_LIST bound = nullptr;
    KAV_ARGUMENT_LIST leftover = nullptr;
    ADT_STRING name = nullptr;
    // Both flags start as true, so finding system false afterwards shows that the call really
    // wrote it.
    ADT_BOOL system = T, connected = T;
    KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(arguments({r.argument}), var_list({formal("v", r.initial)}),
                                        r.kind, id("I"), F, F, T, F, KAV_ADT_NIL_VAR_LIST(),
                                        KAV_ADT_NIL_STRING_LIST(), id("W"), F, bound, leftover,
                                        name, system, connected);
    EXPECT_EQ(capture.text(), r.messages) << r.what;
    EXPECT_EQ(describe(bound), std::vector<std::string>{r.bound}) << r.what;
    EXPECT_STREQ(name, r.name.c_str()) << r.what;
    EXPECT_EQ(system, F) << r.what;
  }
}

TEST_F(BindArgs, BodyLeftoverReportedWhenAsked) {
  output_capture capture;
  KAV_ARG_LIST bound = nullptr;
  KAV_ARGUMENT_LIST leftover = nullptr;
  ADT_STRING name = nullptr;
  ADT_BOOL system = F, connected = F;
  // The flag right after the instance asks for unpaired arguments to be reported. The table test
  // above passes F there. Two arguments for one formal leave b over, which produces the count
  // message.
  KAV_COMPILE_KAV_BUILD_ARGUMENT_LIST(arguments({in_arg("a"), in_arg("b")}),
                                      var_list({formal("v")}), KAV_CHANNEL_KIND_CONST, id("I"), T,
                                      F, T, F, KAV_ADT_NIL_VAR_LIST(), KAV_ADT_NIL_STRING_LIST(),
                                      id("W"), T, bound, leftover, name, system, connected);
  // This is the whole output, so an expression given for a constant formal is accepted without a
  // direction message. The wording uses W because the computed flag is set.
  EXPECT_EQ(capture.text(), error_at("incorrect number of arguments for call of W"));
  EXPECT_EQ(connected, T);
}

// ------------------------------------------------------------ call arguments

KAV_TYPE_PARAM param(ADT_STRING channel, KAV_CHANNEL_KIND kind, KAV_VAR_LIST variables,
                     ADT_NAT definition_no = 5) {
  // The default definition number 5 equals kB, so formals made without a number belong to the
  // block B that the later tests instantiate.
  return KAV_ADT_PARAM(KAV_ADT_CHANNEL(channel, "", KAV_ADT_NIL_TYPE_LIST(), F), kind, variables,
                       definition_no, KAV_ADT_NIL_STRING_LIST());
}
KAV_PARAM_LIST params(std::initializer_list<KAV_TYPE_PARAM> items) {
  return list_of(items, KAV_ADT_PARAM_LIST, KAV_ADT_NIL_PARAM_LIST());
}

// A bound parameter as plain values. The defaulted comparison checks the members one by one, so
// whole vectors of expected parameters can be compared at once.
struct actual {
  std::string channel;
  std::string text;
  KAV_CHANNEL_KIND kind;
  std::vector<std::string> bound;
  bool operator==(const actual&) const = default;
};
std::vector<actual> describe(KAV_ACTUAL_PARAM_LIST list) {
  std::vector<actual> result;
  for (; list->tag == KAV_ACTUAL_PARAM_LIST_TAG; list = list->ACTUAL_PARAM_LIST.tail) {
    KAV_TYPE_ACTUAL_PARAM p = list->ACTUAL_PARAM_LIST.head;
    // Checked for each parameter while it is described, so tests that use this helper also confirm
    // that these parameters are neither system arguments nor merged channels.
    EXPECT_EQ(p->System_Arg, F);
    EXPECT_EQ(p->Channel->merged, F);
    result.push_back({p->Channel->name.get(), p->Channel->text.get(),
                      static_cast<KAV_CHANNEL_KIND>(p->IO_Type), describe(p->Variables)});
  }
  return result;
}
// Lets the test library print a readable value when a comparison fails. It has to be in the same
// namespace as the struct to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const actual& a) {
  return out << a.channel << "/" << a.text << "/" << a.kind << "/" << a.bound.size();
}

TEST_F(BindArgs, CallArgumentsAreCutByTheFormals) {
  // The formals need two arguments and then one, so a call is cut after its second argument: e and
  // f go to the first channel and x to the second.
  KAV_PARAM_LIST formals =
      params({param("_nat_nat", KAV_CHANNEL_KIND_INPUT, var_list({formal("a"), formal("b")})),
              param("_nat", KAV_CHANNEL_KIND_OUTPUT, var_list({formal("c")}))});
  struct row {
    const char* what;
    KAV_ARGUMENT_LIST arguments;
    std::size_t count;
    std::string messages;
  };
  // The count is the number of parameters produced, including one that ran short. With e alone the
  // first formal is begun and reported as short, and the second has no arguments at all, so there
  // are two messages and one parameter.
  const row rows[] = {
      {"exact", arguments({in_arg("e"), in_arg("f"), out_arg("x")}), 2, ""},
      {"one argument too many", arguments({in_arg("e"), in_arg("f"), out_arg("x"), out_arg("y")}),
       2, error_at("incorrect number of arguments for instance call I")},
      {"a formal without arguments", arguments({in_arg("e"), in_arg("f")}), 1,
       error_at("incorrect number of channels in instance I")},
      {"arguments end inside a formal", arguments({in_arg("e")}), 1,
       error_at("incorrect number of arguments for instance I") +
           error_at("incorrect number of channels in instance I")},
  };
  for (const row& r : rows) {
    output_capture capture;
    KAV_ACTUAL_PARAM_LIST result =
        KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(r.arguments, id("I"), formals, F, id("W"), F);
    EXPECT_EQ(capture.text(), r.messages) << r.what;
    EXPECT_EQ(describe(result).size(), r.count) << r.what;
  }
  KAV_ACTUAL_PARAM_LIST exact = KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(
      arguments({in_arg("e"), in_arg("f"), out_arg("x")}), id("I"), formals, F, id("W"), F);
  // The connection text joins the names of one cut only, "_e_f" for the first channel and "_x" for
  // the second, while the channel names come from the formals.
  EXPECT_EQ(describe(exact),
            (std::vector<actual>{{"_nat_nat",
                                  "_e_f",
                                  KAV_CHANNEL_KIND_INPUT,
                                  {"in e#0:bool [C---]", "in f#0:bool [C---]"}},
                                 {"_nat", "_x", KAV_CHANNEL_KIND_OUTPUT, {"out x#4 [C---]"}}}));
  output_capture capture;
  // With no formals at all the single argument is unpaired. For a computed instance this message
  // says "for call W", unlike the "for call of W" printed when one channel has too many arguments.
  KAV_COMPILE_KAV_BIND_INSTANCE_ARGUMENT_LIST(arguments({in_arg("e")}), id("I"), params({}), F,
                                              id("W"), T);
  EXPECT_EQ(capture.text(), error_at("incorrect number of arguments for call W"));
}

// ------------------------------------------------------------ duplicate outputs

KAV_TYPE_ACTUAL_PARAM actual_of(KAV_CHANNEL_KIND kind, std::initializer_list<KAV_ARGUMENT> items) {
  // Builds a bound parameter directly, without running the binder, so the duplicate check can be
  // given combinations of kinds, numbers and lines of the test's own choosing.
  std::vector<KAV_TYPE_ARG> bound;
  for (KAV_ARGUMENT a : items) bound.push_back(KAV_ADT_ARG(a, formal("v"), T, F, F, F));
  KAV_ARG_LIST list = KAV_ADT_NIL_ARG_LIST();
  for (auto it = bound.rbegin(); it != bound.rend(); ++it) list = KAV_ADT_ARG_LIST(*it, list);
  return KAV_ADT_ACTUAL_PARAM(KAV_ADT_CHANNEL("", "", KAV_ADT_NIL_TYPE_LIST(), F), kind, list, F);
}

TEST_F(BindArgs, DuplicateOutputsByNameAndNumber) {
  using K = KAV_CHANNEL_KIND;
  const std::string x2 = error_at("identifier output x is used more than once", 2);
  const std::string x3 = error_at("identifier output x is used more than once", 3);
  struct row {
    const char* what;
    std::initializer_list<KAV_TYPE_ACTUAL_PARAM> params;
    std::string messages;
  };
  const row rows[] = {
      {"one parameter, two lines",
       {actual_of(K::KAV_CHANNEL_KIND_OUTPUT, {out_arg("x", 4, 1), out_arg("x", 4, 2)})},
       x2},
      {"one parameter, one line",
       {actual_of(K::KAV_CHANNEL_KIND_OUTPUT, {out_arg("x", 4, 1), out_arg("x", 4, 1)})},
       error_at("identifier output x is used more than once")},
      {"output and send parameters",
       {actual_of(K::KAV_CHANNEL_KIND_OUTPUT, {out_arg("x", 4, 1)}),
        actual_of(K::KAV_CHANNEL_KIND_COM_OUTPUT, {out_arg("x", 4, 2)})},
       x2},
      {"three times: every later one for every earlier one",
       {actual_of(K::KAV_CHANNEL_KIND_OUTPUT, {out_arg("x", 4, 1), out_arg("x", 4, 2)}),
        actual_of(K::KAV_CHANNEL_KIND_OUTPUT, {out_arg("x", 4, 3)})},
       x2 + x3 + x3},
      {"other numbers or kinds",
       {actual_of(K::KAV_CHANNEL_KIND_OUTPUT, {out_arg("x", 4, 1), out_arg("x", 7, 2)}),
        actual_of(K::KAV_CHANNEL_KIND_CONST, {out_arg("x", 4, 3)}),
        actual_of(K::KAV_CHANNEL_KIND_INPUT, {out_arg("x", 4, 3)})},
       ""},
      {"many outputs: grouped by name and number",
       {actual_of(K::KAV_CHANNEL_KIND_OUTPUT,
                  {out_arg("x", 4, 1), out_arg("y", 5, 2), out_arg("z", 6, 3), out_arg("z", 7, 4),
                   out_arg("z", 8, 5), out_arg("z", 9, 6), out_arg("z", 10, 7)}),
        actual_of(K::KAV_CHANNEL_KIND_COM_OUTPUT, {out_arg("z", 11, 8), out_arg("x", 4, 9),
                                                   out_arg("y", 5, 10), out_arg("x", 4, 11)})},
       error_at("identifier output x is used more than once", 9) +
           error_at("identifier output x is used more than once", 11) +
           error_at("identifier output y is used more than once", 10) +
           error_at("identifier output x is used more than once", 11)},
  };
  for (const row& r : rows) {
    output_capture capture;
    // Outputs are compared across all the parameters of the call, but only those of output and
    // send kind count. A constant or input parameter holding the same variable is ignored.
    KAV_COMPILE_KAV_CHECK_DUPLICATE_OUT_PARAMETERS(
        list_of(r.params, KAV_ADT_ACTUAL_PARAM_LIST, KAV_ADT_NIL_ACTUAL_PARAM_LIST()));
    EXPECT_EQ(capture.text(), r.messages) << r.what;
  }
}

// ------------------------------------------------- instances and constants

KAV_INSTANCE_IDENTIFIER instance_name(ADT_STRING name) {
  // The numbers are 0 because binding writes the real ones into the node, which is why some tests
  // keep the node in a variable and read it afterwards.
  return KAV_ADT_INSTANCE_IDENTIFIER(id(name), 0, 0, 0, F);
}
KAV_INSTANCE_DECLARATION declaration(ADT_STRING definition, ADT_NAT no,
                                     std::initializer_list<KAV_INSTANCE_IDENTIFIER> names,
                                     KAV_CONST_ARGUMENTS constants = KAV_ADT_NIL_CONST_ARGUMENTS(),
                                     ADT_BOOL computed = F) {
  // Several names may share one declaration, and then they share its definition and constant
  // arguments too. The computed flag decides whether messages speak of an instance or of a call.
  return KAV_ADT_INSTANCE_DECLARATION(
      id(definition), constants,
      list_of(names, KAV_ADT_INSTANCE_IDENTIFIER_LIST, KAV_ADT_NIL_INSTANCE_IDENTIFIER_LIST()), no,
      computed);
}
KAV_INSTANCE_LIST instance_list(std::initializer_list<KAV_INSTANCE_DECLARATION> items) {
  return KAV_ADT_INSTANCE_LIST(
      list_of(items, KAV_ADT_INSTANCE_DECLARATION_LIST, KAV_ADT_NIL_INSTANCE_DECLARATION_LIST()));
}

constexpr ADT_NAT kB = 5;  // the instantiated block

TEST_F(BindArgs, DeclaredInstancesGetNumbersRecordsMemoriesAndConstantArguments) {
  KAV_TYPE_VAR k = formal("K");
  KAV_PARAM_LIST formals = params({param("_nat", KAV_CHANNEL_KIND_CONST, var_list({k}), kB)});
  // VESK_m has the number of block B and VESK_o the number 8, so an instance of B may receive the
  // first and not the second.
  KAV_MEM_LIST memories = list_of({KAV_ADT_MEM(var("VESK_m", KAV_ADT_BASIC_TYPE_NAT()), kB, ""),
                                   KAV_ADT_MEM(var("VESK_o", KAV_ADT_BASIC_TYPE_NAT()), 8, "")},
                                  KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
  KAV_CONST_ARGUMENTS three = KAV_ADT_CONST_ARGUMENTS(
      arguments({KAV_ADT_IN_ARGUMENT(expression(unary(integer_operand("3"))), no_param())}));
  KAV_INSTANCE_IDENTIFIER x = instance_name("X");
  KAV_INSTANCE_IDENTIFIER y = instance_name("Y");
  KAV_ID_TABLE bindings;
  KAV_INST_LIST table = KAV_ADT_NIL_INST_LIST();
  output_capture capture;
  // The call fills in the bindings and the record table and also writes numbers into the
  // identifiers x and y, all of which are checked below.
  KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(instance_list({declaration("B", kB, {x, y}, three)}), formals,
                                      memories, F, bindings, table);
  EXPECT_EQ(capture.text(), "");
  // Numbers follow the order in which the names are written: 3 for X and then 6 for Y when the
  // table starts empty.
  EXPECT_EQ(x->No, 3u);
  EXPECT_EQ(y->No, 6u);
  EXPECT_EQ(x->Def_No, kB);
  // A fatal check, because the next lines follow the list cells and would read the wrong variant
  // of a nil list.
  ASSERT_EQ(table->tag, KAV_INST_LIST_TAG);
  KAV_TYPE_INST first = table->INST_LIST.head;  // the table lists Y before X
  KAV_TYPE_INST second = table->INST_LIST.tail->INST_LIST.head;
  EXPECT_STREQ(first->Name, "Y");
  EXPECT_STREQ(second->Name, "X");
  EXPECT_EQ(second->No, 3u);
  EXPECT_STREQ(second->definition_name, "B");
  EXPECT_EQ(second->definition_no, kB);
  // A declaration alone does not make the record a block instance. That flag becomes true once a
  // body calls the instance, as the body test below shows.
  EXPECT_EQ(second->is_block, F);
  // The instance gets its own copy of the block's memory, named after the instance: X and VESK_m
  // give X_VESK_m. VESK_o is left out because its definition number is different.
  EXPECT_EQ(mem_names(second->memories), (std::vector<std::string>{"X_VESK_m"}));
  // The constant counts as connected, yet the connection text stays empty, since a literal 3
  // contributes no variable name.
  EXPECT_EQ(describe(second->Params),
            (std::vector<actual>{{"_nat", "", KAV_CHANNEL_KIND_CONST, {"in 3 [C---]"}}}));
  EXPECT_EQ(bindings.size(), 2u);
}

TEST_F(BindArgs, ConstantArgumentsAgainstConstantParameters) {
  KAV_PARAM_LIST with =
      params({param("_nat", KAV_CHANNEL_KIND_CONST, var_list({formal("K")}), kB)});
  KAV_CONST_ARGUMENTS three = KAV_ADT_CONST_ARGUMENTS(arguments({in_arg("n")}));
  struct row {
    const char* what;
    KAV_PARAM_LIST formals;
    KAV_CONST_ARGUMENTS given;
    ADT_BOOL computed;
    std::string messages;
  };
  // Arguments and formal parameters must be both present or both absent. Either mismatch prints
  // one message, and the computed flag changes its start from "instance X" to "call of B".
  const row rows[] = {
      {"arguments without parameter", params({}), three, F,
       error_at("instance X has constant argument whereas no constant parameter has been "
                "declared for entity B")},
      {"parameter without arguments", with, KAV_ADT_NIL_CONST_ARGUMENTS(), F,
       error_at("instance X has no constant argument whereas constant parameters have been "
                "declared for entity B")},
      {"parameter without arguments, computed", with, KAV_ADT_NIL_CONST_ARGUMENTS(), T,
       error_at("call of B has no constant argument whereas constant parameters have been "
                "declared for entity B")},
      {"neither", params({}), KAV_ADT_NIL_CONST_ARGUMENTS(), F, ""},
  };
  for (const row& r : rows) {
    KAV_ID_TABLE bindings;
    KAV_INST_LIST table = KAV_ADT_NIL_INST_LIST();
    output_capture capture;
    KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(
        instance_list({declaration("B", kB, {instance_name("X")}, r.given, r.computed)}), r.formals,
        KAV_ADT_NIL_MEM_LIST(), F, bindings, table);
    EXPECT_EQ(capture.text(), r.messages) << r.what;
    // The record for X is made even when the constants do not match, so the table head can be read
    // in every row. Its parameter list is then simply nil.
    EXPECT_EQ(table->INST_LIST.head->Params->tag, KAV_NIL_ACTUAL_PARAM_LIST_TAG) << r.what;
  }
}

TEST_F(BindArgs, ConstantRecordsArePutAtTheHeadAsTheyAreMet) {
  KAV_VARIABLE_DECLARATION_LIST declarations =
      list_of({KAV_ADT_VARIABLE_DECLARATION(
                   variables({"K", "L"}), KAV_ADT_BASIC_TYPE_NAT(),
                   KAV_ADT_OPT_INITIALIZATION(expression(unary(integer_operand("1"))))),
               KAV_ADT_VARIABLE_DECLARATION(variables({"M"}), KAV_ADT_BASIC_TYPE_BOOL(),
                                            KAV_ADT_NIL_OPT_INITIALIZATION())},
              KAV_ADT_CONS_VARIABLE_DECLARATION_LIST, KAV_ADT_NIL_VARIABLE_DECLARATION_LIST());
  // The list already holds a record from elsewhere, which must stay in place behind the new ones.
  KAV_CST_LIST constants = KAV_ADT_CST_LIST(
      KAV_ADT_CST(var("VESK_old", KAV_ADT_BASIC_TYPE_NAT()), 2, "", F, T, 0, F, F, F),
      KAV_ADT_NIL_CST_LIST());
  KAV_COMPILE_KAV_BUILD_CONST_PARAMETERS(KAV_ADT_CONST_PARAMETERS(declarations), kB, strings({"L"}),
                                         T, constants);
  // K, L and M are met in this order and each goes to the head, so they come out reversed in front
  // of the old record. The names gain the prefix VESK_.
  EXPECT_EQ(cst_names(constants),
            (std::vector<std::string>{"VESK_M", "VESK_L", "VESK_K", "VESK_old"}));
  KAV_TYPE_CST l = constants->CST_LIST.tail->CST_LIST.head;
  KAV_TYPE_CST m = constants->CST_LIST.head;
  EXPECT_EQ(l->No, kB);
  EXPECT_STREQ(l->Extra_Name, "");
  EXPECT_EQ(l->Gene, F);
  EXPECT_EQ(l->Initial, T);
  EXPECT_EQ(l->Caller_No, 0u);
  // L is in the list of names passed to the call and M is not, so only L of these two is marked as
  // unused.
  EXPECT_EQ(l->Unused, T);
  EXPECT_EQ(m->Unused, F);
  EXPECT_EQ(l->Is_In_Sys, T);
  EXPECT_EQ(l->Init_Sys, F);
  // K and L share one declaration and its initial value, so the record of L must have a default. M
  // was declared without one, and as a bool.
  EXPECT_EQ(l->Constante->Init->tag, KAV_OPT_INITIALIZATION_TAG);
  EXPECT_EQ(m->Constante->Type->tag, KAV_BASIC_TYPE_BOOL_TAG);
}

// ------------------------------------------------------------ bodies

KAV_STATEMENT basic(KAV_BASIC_STATEMENT statement) {
  return KAV_ADT_BASIC_STATEMENT(statement, F);
}
// The last identifier holds the name as written in the model. It equals the instance name unless a
// test gives another, as for a computed instance whose generated name should not appear in
// messages.
KAV_BASIC_STATEMENT call_of(ADT_STRING name, KAV_ARGUMENT_LIST args, ADT_STRING written = nullptr) {
  return KAV_ADT_BASIC_CALL_STATEMENT(instance_name(name), KAV_ADT_NIL_CONST_ARGUMENTS(), args,
                                      KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(),
                                      KAV_ADT_NIL_ACTUAL_PARAM_LIST(),
                                      instance_name(written == nullptr ? name : written));
}

TEST_F(BindArgs, BodyCallsAreBoundAndSignalsNamed) {
  KAV_PARAM_LIST formals = params({param("_nat", KAV_CHANNEL_KIND_INPUT, var_list({formal("a")})),
                                   param("_nat", KAV_CHANNEL_KIND_OUTPUT, var_list({formal("c")})),
                                   param("_nat", KAV_CHANNEL_KIND_CONST, var_list({formal("K")}))});
  KAV_MEM_LIST memories = KAV_ADT_MEM_LIST(
      KAV_ADT_MEM(var("VESK_m", KAV_ADT_BASIC_TYPE_NAT()), kB, ""), KAV_ADT_NIL_MEM_LIST());
  KAV_ID_TABLE bindings;
  KAV_INST_LIST table = KAV_ADT_NIL_INST_LIST();
  // The instances have to be bound before the body, because a call finds its number, memories and
  // definition through the bindings and table filled here.
  KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(
      instance_list({declaration("B", kB, {instance_name("X")},
                                 KAV_ADT_CONST_ARGUMENTS(arguments({in_arg("n")})))}),
      formals, memories, F, bindings, table);
  // x := X(e, ?y) inside a receive signal of p and q, then X(e, ?y) again.
  KAV_BASIC_STATEMENT first = call_of("X", arguments({in_arg("e"), out_arg("y")}));
  // A separate node with the same contents, since binding stores its results inside the call
  // statement and the two calls must not share them.
  KAV_BASIC_STATEMENT second = call_of("X", arguments({in_arg("e"), out_arg("y")}));
  // The gate starts empty and the flag false, so the values checked later can only come from the
  // walk.
  KAV_STATEMENT signal = KAV_ADT_SIGNAL_STATEMENT(
      KAV_ADT_RECEIVE_COM_VARIABLE_LIST(variables({"p", "q"})), basic(first), 0, "", F);
  // The first call sits inside a signal, inside an if, inside a sequence, and the second is the
  // last statement of the sequence. Both are reached only if the walk enters all of these forms.
  KAV_STATEMENT body = KAV_ADT_SEQUENCE_STATEMENT(
      KAV_ADT_BASIC_NIL_STATEMENT(),
      KAV_ADT_SEQUENCE_STATEMENT(KAV_ADT_BASIC_IF_STATEMENT(name_expression("g"), signal,
                                                            KAV_ADT_ELSIF_STATEMENT_NIL_LIST(),
                                                            KAV_ADT_ELSE_NIL_STATEMENT(), F),
                                 basic(second), F),
      F);
  output_capture capture;
  KAV_COMPILE_KAV_BUILD_BODY(body, formals, F, bindings, table);
  EXPECT_EQ(capture.text(), "");
  // The gate joins the received variables in written order, each after an underscore. The flag is
  // true for a receive, and the deep-body test shows false for a send.
  EXPECT_STREQ(signal->SIGNAL_STATEMENT.gate, "_p_q");
  EXPECT_EQ(signal->SIGNAL_STATEMENT.flag, T);
  KAV_INSTANCE_IDENTIFIER called = first->BASIC_CALL_STATEMENT.instance;
  EXPECT_EQ(called->No, 3u);
  EXPECT_EQ(called->Def_No, kB);
  EXPECT_EQ(mem_names(first->BASIC_CALL_STATEMENT.memories),
            (std::vector<std::string>{"X_VESK_m"}));
  // The constant formal K takes no argument from the call: e goes to a and y to c, which leaves
  // two bound parameters. K was supplied by the declaration.
  const std::vector<actual> bound{{"_nat", "_e", KAV_CHANNEL_KIND_INPUT, {"in e#0:bool [C---]"}},
                                  {"_nat", "_y", KAV_CHANNEL_KIND_OUTPUT, {"out y#4 [C---]"}}};
  EXPECT_EQ(describe(first->BASIC_CALL_STATEMENT.params), bound);
  // The record is a block instance with its constant argument and both calls' parameters.
  KAV_TYPE_INST record = table->INST_LIST.head;
  EXPECT_EQ(record->is_block, T);
  // One constant parameter from the declaration plus two parameters from each of the two calls
  // makes 5.
  EXPECT_EQ(describe(record->Params).size(), 5u);
  // The use count goes up with each call, so two calls of X give 2.
  EXPECT_EQ(bindings.head()->Nb_Util, 2u);
}

TEST_F(BindArgs, BodyCallMessagesOfAComputedInstanceNameTheWrittenName) {
  KAV_PARAM_LIST formals =
      params({param("_nat", KAV_CHANNEL_KIND_OUTPUT, var_list({formal("c")}))});
  KAV_ID_TABLE bindings;
  KAV_INST_LIST table = KAV_ADT_NIL_INST_LIST();
  // The computed flag is set on the declaration, and the later call must pick it up from there,
  // since the call statement is built without it.
  KAV_COMPILE_KAV_BUILD_INSTANCE_LIST(
      instance_list(
          {declaration("B", kB, {instance_name("B70")}, KAV_ADT_NIL_CONST_ARGUMENTS(), T)}),
      formals, KAV_ADT_NIL_MEM_LIST(), F, bindings, table);
  // Two arguments meet one formal, so the second y is left over and never bound. That is why the
  // count message is printed but no duplicate-output message, although both name the same
  // variable.
  KAV_BASIC_STATEMENT call =
      call_of("B70", arguments({out_arg("y", 4, 1), out_arg("y", 4, 1)}), "B");
  output_capture capture;
  KAV_COMPILE_KAV_BUILD_BODY(basic(call), formals, F, bindings, table);
  // The message uses the written name B and not the generated B70.
  EXPECT_EQ(capture.text(), error_at("incorrect number of arguments for call B"));
}

}  // namespace

namespace {

TEST_F(BindArgs, DeepAndLongBodiesAreWalkedWithoutRecursion) {
  // A walk using one stack frame per node would need about 200000 of them here, 100000 along the
  // sequence and as many down the signals, so the walk has to keep its pending statements
  // elsewhere.
  constexpr int kDepth = 100000;
  // A sequence of kDepth statements, the last a signal nested kDepth deep.
  KAV_STATEMENT innermost = basic(KAV_ADT_BASIC_NIL_STATEMENT());
  KAV_STATEMENT nested = innermost;
  for (int i = 0; i < kDepth; ++i) {
    // The flag starts true here, the opposite of what a send should end with, so the check at the
    // end proves that it was rewritten.
    nested = KAV_ADT_SIGNAL_STATEMENT(KAV_ADT_SINGLE_SEND_COM_VARIABLE_LIST(variable("s")), nested,
                                      0, "", T);
  }
  KAV_STATEMENT body = nested;
  for (int i = 0; i < kDepth; ++i)
    body = KAV_ADT_SEQUENCE_STATEMENT(KAV_ADT_BASIC_NIL_STATEMENT(), body, F);
  KAV_ID_TABLE bindings;
  KAV_INST_LIST table = KAV_ADT_NIL_INST_LIST();
  output_capture capture;
  KAV_COMPILE_KAV_BUILD_BODY(body, params({}), F, bindings, table);
  EXPECT_EQ(capture.text(), "");
  // nested is the outermost signal, reached after the whole sequence before it has been walked.
  EXPECT_STREQ(nested->SIGNAL_STATEMENT.gate, "_s");
  EXPECT_EQ(nested->SIGNAL_STATEMENT.flag, F);
}

}  // namespace

namespace {

constexpr ADT_NAT kA = 11;  // the block being bound

KAV_BLOCK block_of(KAV_CONST_PARAMETERS constants, KAV_BLOCK_BODY body) {
  // Block A with number kA and empty result lists, which binding is to fill. K is named in its
  // last list, which makes a constant K of this block count as unused.
  return KAV_ADT_BLOCK(id("A"), constants, KAV_ADT_BLOCK_NIL_INOUT_PARAMETERS(),
                       KAV_ADT_BLOCK_NIL_COM_PARAMETERS(), body, kA, KAV_ADT_NIL_INST_LIST(),
                       KAV_ADT_NIL_MEM_LIST(), KAV_ADT_NIL_CST_LIST(), KAV_ADT_NIL_STRING_LIST(),
                       strings({"K"}));
}

TEST_F(BindArgs, BlockGetsItsInstancesMemoriesAndConstants) {
  KAV_PARAM_LIST formals =
      params({param("_nat", KAV_CHANNEL_KIND_CONST, var_list({formal("N")}), kB),
              param("_nat", KAV_CHANNEL_KIND_INPUT, var_list({formal("a")}), kB)});
  // The same list serves both sides. VESK_m belongs to B and goes to the call of X under its
  // instance name, while VESK_own belongs to A and stays with the block.
  KAV_MEM_LIST memories = list_of({KAV_ADT_MEM(var("VESK_m", KAV_ADT_BASIC_TYPE_NAT()), kB, ""),
                                   KAV_ADT_MEM(var("VESK_own", KAV_ADT_BASIC_TYPE_NAT()), kA, "")},
                                  KAV_ADT_MEM_LIST, KAV_ADT_NIL_MEM_LIST());
  KAV_BASIC_STATEMENT call = call_of("X", arguments({in_arg("e")}));
  // The block has a constant of its own, an instance with a constant argument and a call, so the
  // steps tested one by one above must also work together and in the right order.
  KAV_BLOCK block = block_of(
      KAV_ADT_CONST_PARAMETERS(
          list_of({KAV_ADT_VARIABLE_DECLARATION(variables({"K"}), KAV_ADT_BASIC_TYPE_NAT(),
                                                KAV_ADT_NIL_OPT_INITIALIZATION())},
                  KAV_ADT_CONS_VARIABLE_DECLARATION_LIST, KAV_ADT_NIL_VARIABLE_DECLARATION_LIST())),
      KAV_ADT_BLOCK_BODY(KAV_ADT_BLOCK_MEDIUM_ENV_CONTENTS(
          instance_list({declaration("B", kB, {instance_name("X")},
                                     KAV_ADT_CONST_ARGUMENTS(arguments({in_arg("n")})))}),
          KAV_ADT_NIL_LOCAL_VARIABLES_LIST(), basic(call), KAV_ADT_NIL_VAR_LIST())));
  KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST();
  output_capture capture;
  KAV_COMPILE_KAV_BUILD_BLOCK(block, memories, formals, F, constants);
  EXPECT_EQ(capture.text(), "");
  // The constant argument of X, put before the block's own constant K.
  EXPECT_EQ(cst_names(constants), (std::vector<std::string>{"VESK_N", "VESK_K"}));
  // For a constant argument the record keeps the formal's name N, with the instance X as the extra
  // name and block A as the caller. This tells the same constant of different instances apart.
  EXPECT_STREQ(constants->CST_LIST.head->Extra_Name, "X");
  EXPECT_EQ(constants->CST_LIST.head->Caller_No, kA);
  EXPECT_EQ(constants->CST_LIST.tail->CST_LIST.head->Unused, T);
  ASSERT_EQ(block->instances->tag, KAV_INST_LIST_TAG);
  EXPECT_STREQ(block->instances->INST_LIST.head->Name, "X");
  // The flag is true because the body was walked after the instance was declared and its call of X
  // was found.
  EXPECT_EQ(block->instances->INST_LIST.head->is_block, T);
  EXPECT_EQ(mem_names(block->memories), (std::vector<std::string>{"VESK_own"}));
  EXPECT_EQ(mem_names(call->BASIC_CALL_STATEMENT.memories), (std::vector<std::string>{"X_VESK_m"}));
}

TEST_F(BindArgs, ExternalBlockGetsItsPragmaTables) {
  // These formals carry the number of block A itself, not that of a called block, because an
  // external body is described by its own parameters.
  KAV_PARAM_LIST formals =
      params({param("_nat", KAV_CHANNEL_KIND_CONST, var_list({formal("K")}), kA),
              param("_nat", KAV_CHANNEL_KIND_INPUT, var_list({formal("a")}), kA),
              param("_nat", KAV_CHANNEL_KIND_OUTPUT, var_list({formal("b")}), kA)});
  // Both tables start out nil and are filled through this node, so the test keeps the handle to
  // read them after binding.
  KAV_EXTERNAL_PRAGMA pragma =
      KAV_ADT_PLOM_EXTERNAL_PRAGMA("STEP", KAV_ADT_NIL_PARAM_LIST(), KAV_ADT_NIL_PARAM_LIST());
  KAV_BLOCK block = block_of(KAV_ADT_NIL_CONST_PARAMETERS(), KAV_ADT_BLOCK_BODY_EXTERNAL(pragma));
  KAV_CST_LIST constants = KAV_ADT_NIL_CST_LIST();
  output_capture capture;
  KAV_COMPILE_KAV_BUILD_BLOCK(block, KAV_ADT_NIL_MEM_LIST(), formals, F, constants);
  EXPECT_EQ(capture.text(), "");
  auto length = [](KAV_PARAM_LIST list) {
    std::size_t n = 0;
    for (; list->tag == KAV_PARAM_LIST_TAG; list = list->PARAM_LIST.tail) ++n;
    return n;
  };
  // The formals are split by kind: K goes to the constant table, and a and b go to the other one.
  EXPECT_EQ(length(pragma->PLOM_EXTERNAL_PRAGMA.const_param_table), 1u);
  EXPECT_EQ(length(pragma->PLOM_EXTERNAL_PRAGMA.inout_param_table), 2u);
  // The block declares no constants and an external body has no instances, so neither list gains a
  // record.
  EXPECT_EQ(constants->tag, KAV_NIL_CST_LIST_TAG);
  EXPECT_EQ(block->instances->tag, KAV_NIL_INST_LIST_TAG);
}

}  // namespace
