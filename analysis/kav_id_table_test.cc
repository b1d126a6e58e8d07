// Tests of the identifier table: numbers by kind, newest-first look-up with
// update in place, the rules of FIND_NO with their message order, the
// three update operations and the constant flag of entities.
#include "analysis/kav_id_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kav_tree_testing.h"
#include "runtime/kav_output.h"
#include "runtime/ostrel_except.h"

namespace {

using kav_tree_testing::output_capture;

constexpr ADT_BOOL T = 1;
constexpr ADT_BOOL F = 0;
constexpr ADT_NAT kLine = 4;
constexpr ADT_NAT kUseLine = 9;

// Makes an identifier node from a lexeme and a line; the line is what the messages print, so tests
// vary it to tell calls apart.
KAV_IDENTIFIER at(ADT_STRING lexeme, ADT_NAT line = kLine) {
  return KAV_ADT_IDENTIFIER(lexeme, "m", line);
}

// Each message ends with a blank line of its own, so several expected messages are joined with a
// plain + and the comparison then checks their order too.
std::string error(ADT_NAT line, const std::string& text) {
  return "** error at line " + std::to_string(line) + "\n        " + text + "\n\n";
}
std::string warning(ADT_NAT line, const std::string& text) {
  return "** warning at line " + std::to_string(line) + "\n        " + text + "\n\n";
}

// Walks from the head until a node no longer has the list tag, so the names come out newest first,
// the reverse of `entries()`.
std::vector<std::string> names_of(KAV_BINDING_LIST list) {
  std::vector<std::string> names;
  for (; list->tag == KAV_BINDING_LIST_TAG; list = list->BINDING_LIST.tail) {
    names.emplace_back(list->BINDING_LIST.head->Name);
  }
  return names;
}

// GoogleTest makes a new fixture object for each test, so `table` is empty at the start of every
// one; `entity`, `declare_variable` and `use_variable` all work on that one table, and their
// numbers depend on what the test put there before.
class IdTable : public ::testing::Test {
 protected:
  void SetUp() override { OSTREL_INIT(); }

  // Only the declaration flag is set, so each call adds an entry without a look-up, even for a
  // name that is already there.
  ADT_NAT declare_variable(ADT_STRING name, ADT_NAT line = kLine) {
    ADT_NAT number = 0;
    KAV_COMPILE_KAV_UPDATE_VAR_LIST(at(name, line), T, F, F, F, F, F, F, 0, table, number);
    return number;
  }
  // With every flag off this is a plain read: it adds one to the use count of the newest entry of
  // that name, or returns 0 when there is none.
  ADT_NAT use_variable(ADT_STRING name) {
    ADT_NAT number = 0;
    KAV_COMPILE_KAV_UPDATE_VAR_LIST(at(name, kUseLine), F, F, F, F, F, F, F, 0, table, number);
    return number;
  }
  // Declares, assigns or reads depending on the flags. Whichever call comes first for a name
  // creates its entry; later calls find that entry and go through the rules of FIND_NO.
  ADT_NAT entity(ADT_STRING name, ADT_BOOL declaration, ADT_BOOL assignment, ADT_NAT line,
                 ADT_BOOL enumeration = F, ADT_BOOL cst_from_assignment = T) {
    ADT_NAT number = 0;
    KAV_COMPILE_KAV_UPDATE_ENTITY_LIST(at(name, line), declaration, F, assignment, F, F,
                                       enumeration, table, number, cst_from_assignment);
    return number;
  }

  KAV_ID_TABLE table;
};

// ------------------------------------------------------------------ numbers

TEST_F(IdTable, EachKindCountsFromItsFirstNumberInStepsOfThree) {
  std::vector<ADT_NAT> variables, entities, instances;
  // Each kind needs a table of its own here: a new number is the head's plus three, so in a shared
  // table the second kind would go on from the first kind's numbers.
  KAV_ID_TABLE entity_table, instance_table;
  for (ADT_STRING name : {"a", "b", "c", "d"}) {
    variables.push_back(declare_variable(name));
    ADT_NAT number = 0;
    KAV_COMPILE_KAV_UPDATE_ENTITY_LIST(at(name), T, F, F, F, F, F, entity_table, number, T);
    entities.push_back(number);
    // Starts at a value other than 0, so that the 0 expected below proves the call wrote it.
    ADT_NAT def_no = 7;
    KAV_COMPILE_KAV_UPDATE_LIST(at(name), T, "D", 5, instance_table, number, def_no);
    instances.push_back(number);
    EXPECT_EQ(def_no, 0u);
  }
  EXPECT_EQ(variables, (std::vector<ADT_NAT>{1, 4, 7, 10}));
  EXPECT_EQ(entities, (std::vector<ADT_NAT>{2, 5, 8, 11}));
  EXPECT_EQ(instances, (std::vector<ADT_NAT>{3, 6, 9, 12}));
  // Starting at 1, 2 and 3 with steps of three keeps the remainder by 3 fixed for each kind, so
  // numbers of different kinds do not collide.
  for (ADT_NAT n : variables) EXPECT_EQ(n % 3, 1u);
  for (ADT_NAT n : entities) EXPECT_EQ(n % 3, 2u);
  for (ADT_NAT n : instances) EXPECT_EQ(n % 3, 0u);
}

TEST_F(IdTable, ANewNumberIsTheHeadsPlusThreeWhateverTheHeadsKind) {
  // ADD_ID stores the number it is given. From 40 the next is 43; a number worked out from the
  // count of entries would have been 4.
  KAV_COMPILE_KAV_ADD_ID(at("x"), 40, "x", 0, T, 0, F, F, F, F, 0, "", 0, table);
  EXPECT_EQ(declare_variable("y"), 43u);
}

TEST_F(IdTable, ARedeclaredVariableGetsASecondEntryAndLookUpFindsTheNewest) {
  EXPECT_EQ(declare_variable("x"), 1u);
  EXPECT_EQ(declare_variable("z"), 4u);
  // A variable declaration neither looks up nor reports, so the second x is a third entry with 7,
  // the head's 4 plus 3.
  EXPECT_EQ(declare_variable("x"), 7u);
  output_capture capture;
  EXPECT_EQ(use_variable("x"), 7u);
  EXPECT_EQ(capture.text(), "");
  ASSERT_EQ(table.size(), 3u);
  // The use went to the x at place 2; the older x at place 0 is hidden by it and keeps its count
  // of 0.
  EXPECT_EQ(table.entries()[0]->Nb_Util, 0u);
  EXPECT_EQ(table.entries()[2]->Nb_Util, 1u);
}

TEST_F(IdTable, ALookUpUpdatesTheEntryInItsPlaceAndKeepsTheOrder) {
  declare_variable("a");
  declare_variable("b");
  declare_variable("c");
  // Pointers are kept from before the look-up, so the comparisons below tell an update in place
  // from a replaced record.
  const KAV_TYPE_TUPLE_ID_NO old_a = table.entries()[0];
  const KAV_TYPE_TUPLE_ID_NO old_c = table.entries()[2];
  const KAV_IDENTIFIER element_a = old_a->Element;
  EXPECT_EQ(use_variable("a"), 1u);
  EXPECT_EQ(table.entries()[0], old_a);  // the same record, updated
  EXPECT_EQ(table.entries()[0]->Element, element_a);
  EXPECT_EQ(table.entries()[0]->Nb_Util, 1u);
  EXPECT_EQ(table.entries()[2], old_c);
  EXPECT_EQ(old_c->Nb_Util, 0u);  // the others are left alone
  EXPECT_EQ(names_of(table.list()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(table.head()->No, 7u);
  // The head is still c with 7, hence 10. Had the look-up moved a to the head, d would have
  // received 1 + 3 = 4, which b already has.
  EXPECT_EQ(declare_variable("d"), 10u);  // numbering still follows the newest entry
}

TEST_F(IdTable, ANameThatIsNotThereGivesZeroAndChangesNothing) {
  // The 9 must be overwritten with 0, and every check is switched on to show that none of them
  // fires on an empty table.
  ADT_NAT number = 9;
  KAV_COMPILE_KAV_UPDATE_VAR_LIST(at("x"), F, F, T, T, T, T, T, 1, table, number);
  EXPECT_EQ(number, 0u);
  declare_variable("y");
  output_capture capture;
  ADT_NAT def_no = 9;
  // Y differs from y only in case. Look-up keeps the two apart, although the duplicate check
  // treats such a pair as a clash.
  KAV_COMPILE_KAV_FIND_NO(at("Y"), T, T, T, T, T, T, 1, table, number, def_no, F);
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(def_no, 0u);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(table.entries()[0]->Nb_Util, 0u);
}

TEST_F(IdTable, AClearedTableStartsAgainLikeANewOne) {
  // Enough names that the index has grown past its first size.
  const std::vector<std::string> many = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
      std::string name = "v";
      name += std::to_string(i);
      names.push_back(name);
    }
    return names;
  }();
  for (const std::string& name : many) declare_variable(name.c_str());
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(use_variable("v3"), 0u);
  // Asks the index directly as well, since a stale place left there would point at an entry that
  // is no longer in use.
  EXPECT_EQ(table.find("v3"), KAV_ID_TABLE::kNotFound);
  // The forty variables ended at 1 + 3 * 39 = 118, so numbering that survived the clear would give
  // 121 here instead of 1.
  EXPECT_EQ(declare_variable("v3"), 1u);
  EXPECT_EQ(declare_variable("w"), 4u);
  EXPECT_EQ(use_variable("v3"), 1u);
  EXPECT_EQ(names_of(table.list()), (std::vector<std::string>{"w", "v3"}));
}

TEST_F(IdTable, EntriesStayWhereTheyAreAsTheTableGrowsAndAfterAClear) {
  std::vector<std::string> names;
  // 300 names go far beyond the 8 entries held in the table itself, so most of them lie in the
  // separately allocated blocks.
  for (int i = 0; i < 300; ++i) {
    std::string name = "n";
    name += std::to_string(i);
    names.push_back(name);
  }
  // The second round fills the room that `clear()` kept, so reused blocks are checked as well as
  // new ones.
  for (int round = 0; round < 2; ++round) {
    declare_variable(names[0].c_str());
    // Taken while the table holds one entry and compared after 299 more, by which time `entries_`
    // and the blocks have grown.
    const KAV_TYPE_TUPLE_ID_NO first = table.entries()[0];
    for (std::size_t i = 1; i < names.size(); ++i) declare_variable(names[i].c_str());
    EXPECT_EQ(table.entries()[0], first);
    EXPECT_STREQ(first->Name, "n0");
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(table.find(names[i].c_str()), i);
      // Place and number run together when only variables are declared: place 0 has 1 and place
      // 299 has 1 + 3 * 299 = 898.
      EXPECT_EQ(table.entries()[i]->No, 1 + 3 * i);
      EXPECT_STREQ(table.entries()[i]->Name, names[i].c_str());
    }
    table.clear();
  }
}

// The table's own duplicate check gives what the check over its entries
// gives: for entries of the operations, and for entries of ADD_ID in other
// scope numbers, where an entry of a smaller number ends the walk.
TEST_F(IdTable, TheTablesDuplicateCheckIsTheCheckOverItsEntries) {
  struct Case {
    const char* what;
    std::vector<const char*> names;  // declared in this order, on lines 1, 2, ...
    // Left empty, the names go in as variables through the ordinary operation; otherwise there
    // must be one scope number for each name.
    std::vector<ADT_INT> scopes;     // through ADD_ID when given
    std::string messages;
  };
  const std::vector<Case> cases = {
      {"variables",
       {"x", "y", "X", "x"},
       {},
       error(3,
             "identifier X cannot be defined in the same scope that identifier x defined "
             "at line 1") +
           error(4,
                 "identifier x cannot be defined in the same scope that identifier X "
                 "defined at line 3")},
      {"one scope number",
       {"a", "b", "a"},
       {0, 0, 0},
       error(3, "identifier a has already been declared at line 1")},
      {"a smaller scope number between", {"a", "b", "a"}, {1, 0, 1}, ""},
  };
  for (const Case& c : cases) {
    table.clear();
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      // Lines count from 1 in declaration order, so a line in an expected message tells which name
      // of the case it means.
      const ADT_NAT line = static_cast<ADT_NAT>(i + 1);
      if (c.scopes.empty()) {
        declare_variable(c.names[i], line);
      } else {
        // The numbers come out as 2, 5, 8, the sequence of entities.
        KAV_COMPILE_KAV_ADD_ID(at(c.names[i], line), 3 * line - 1, c.names[i], 0, T, c.scopes[i], F,
                               F, F, F, 0, "", 0, table);
      }
    }
    // Capturing starts after the names are in, so the text holds only what the check itself
    // reports.
    output_capture out;
    table.check_duplicates();
    EXPECT_EQ(out.text(), c.messages) << c.what;
  }
}

TEST_F(IdTable, TheInSignalListFollowsTheEntriesInsideTheirSignal) {
  KAV_COMPILE_KAV_ADD_ID(at("p"), 1, "p", 0, T, 0, F, T, F, F, 1, "", 0, table);
  // q is created already inside its signal, so it must be listed from its creation on, without any
  // look-up.
  KAV_COMPILE_KAV_ADD_ID(at("q"), 4, "q", 0, T, 0, F, T, F, T, 2, "", 0, table);
  KAV_COMPILE_KAV_ADD_ID(at("r"), 7, "r", 0, T, 0, F, T, F, F, 3, "", 0, table);
  EXPECT_EQ(names_of(table.in_signal_list()), (std::vector<std::string>{"q"}));
  ADT_NAT number = 0, def_no = 0;
  // p enters at its position, q leaves.
  KAV_COMPILE_KAV_FIND_NO(at("p"), F, F, T, T, F, T, 1, table, number, def_no, F);
  KAV_COMPILE_KAV_FIND_NO(at("q"), F, F, T, F, F, T, 2, table, number, def_no, F);
  KAV_COMPILE_KAV_ADD_ID(at("s"), 10, "s", 0, T, 0, F, F, F, T, 1, "", 0, table);
  // q was listed earlier but has left, so it is dropped on reading. The order is that of the
  // table, newest first: s at place 3, then p at place 0.
  EXPECT_EQ(names_of(table.in_signal_list()), (std::vector<std::string>{"s", "p"}));
  // The same entries, the oldest first, each time they are asked for.
  for (int time = 0; time < 2; ++time) {
    // The reference is to room that the next call fills again, so it is read to the end before the
    // loop asks once more. The second pass shows that reading does not use the listing up.
    const std::vector<KAV_TYPE_TUPLE_ID_NO>& inside = table.in_signal_entries();
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_STREQ(inside[0]->Name, "p");
    EXPECT_STREQ(inside[1]->Name, "s");
  }
}

// ------------------------------------------------------------ FIND_NO rules

struct FindCase {
  // One row of the rule table: the state of entry x, the arguments of one FIND_NO call, then the
  // expected state and messages. Rows fill the fields by position, so moving or inserting a field
  // means changing every row.
  const char* what;
  // the entry before
  ADT_NAT uses;
  // These become `Is_Input`, `Is_Output` and `Is_Enum`; the last one is the signal state, on while
  // the entry is inside its signal.
  ADT_BOOL input, output, inside;
  // The entry's own position in the signal, 0 when it has none yet.
  ADT_NAT index;
  ADT_BOOL cst;
  ADT_NAT def_no;
  ADT_BOOL ext;
  // the call
  ADT_BOOL assignment, declaration, direction, input_use, output_use, signal;
  // In the rows, 0 leaves `Index` as it was. A position above 0 is taken over only by an entry
  // whose `Index` is 0: with 0 before, position 2 gives 2, while an entry at 2 used at position 1
  // keeps 2.
  ADT_NAT position;
  // the entry after, and what is written
  ADT_NAT new_uses;
  ADT_BOOL new_inside;
  ADT_NAT new_index;
  // What the entry holds after the call. The call itself hands back the old value, so the two
  // differ in the rows that set 34 or clear 35.
  ADT_NAT new_def_no;
  std::string messages;
};

// These strings must stand above `kFindCases`: objects of one source file are initialised in the
// order of their definitions, and the rows copy the finished texts.
const std::string kPosition = error(kUseLine, "position of identifier x is not correct in signal");
// The one warning among these messages; the others are errors.
const std::string kOutside = warning(kUseLine, "variable x was used outside its signal");
const std::string kDuplicate =
    error(kUseLine, "identifier x has already been declared at line " + std::to_string(kLine));
const std::string kConstant = error(kUseLine, "identifier x cannot be assigned a value");
const std::string kNotInput = error(kUseLine, "identifier x is not an input/receive parameter");
const std::string kNotOutput = error(kUseLine, "identifier x is not an output/send parameter");

// The use count goes up by one in each row but the one where a parameter enters its signal at its
// own position, which takes 5 to 0. The last row sets off four rules: x has position 2 but is
// outside its signal, is already declared and is declared again, is constant and is assigned, and
// is checked as an input without being one. The messages come in just that order. With both
// directions wrong, only the input error is given.
const FindCase kFindCases[] = {
    // n  I  O  E  t  Cst def ext | asg dcl dir in out sig pos | n' E' t' def'
    {"first use of a plain name in a list position takes the position and signal use",
     0,
     F,
     F,
     F,
     0,
     F,
     0,
     T,
     F,
     F,
     F,
     F,
     F,
     T,
     2,
     1,
     T,
     2,
     0,
     ""},
    {"first use in a list position without signal use",
     0,
     F,
     F,
     F,
     0,
     F,
     0,
     T,
     F,
     F,
     F,
     F,
     F,
     F,
     3,
     1,
     F,
     3,
     0,
     ""},
    {"a parameter at another position than its own enters with the position error",
     0,
     T,
     F,
     F,
     2,
     F,
     0,
     T,
     F,
     F,
     T,
     T,
     F,
     T,
     1,
     1,
     T,
     2,
     0,
     kPosition},
    {"at a wrong position again while inside: no second message, stays inside",
     1,
     T,
     F,
     T,
     2,
     F,
     0,
     T,
     F,
     F,
     T,
     F,
     F,
     T,
     1,
     2,
     T,
     2,
     0,
     ""},
    {"a parameter enters its signal at its own position: count starts again",
     5,
     T,
     F,
     F,
     1,
     F,
     0,
     T,
     F,
     F,
     T,
     T,
     F,
     T,
     1,
     0,
     T,
     1,
     0,
     ""},
    {"a parameter leaves its signal", 2, T, F, T, 1, F, 0, T, F, F, T, F, F, T, 1, 3, F, 1, 0, ""},
    {"an activation enters for good without resetting the count",
     0,
     T,
     F,
     F,
     1,
     T,
     0,
     T,
     F,
     F,
     T,
     T,
     F,
     T,
     0,
     1,
     T,
     1,
     0,
     ""},
    {"an output written outside its signal: warning",
     0,
     F,
     T,
     F,
     1,
     F,
     0,
     T,
     T,
     F,
     F,
     T,
     F,
     F,
     0,
     1,
     F,
     1,
     0,
     kOutside},
    {"a parameter without declared position draws no warning",
     1,
     T,
     F,
     F,
     0,
     F,
     0,
     T,
     F,
     F,
     F,
     F,
     F,
     F,
     0,
     2,
     F,
     0,
     0,
     ""},
    {"an input written inside its signal is marked 34",
     1,
     T,
     F,
     T,
     1,
     F,
     0,
     T,
     T,
     F,
     F,
     T,
     F,
     F,
     0,
     2,
     T,
     1,
     34,
     ""},
    {"an output read inside its signal is marked 34",
     1,
     F,
     T,
     T,
     1,
     F,
     0,
     T,
     F,
     F,
     F,
     F,
     T,
     F,
     0,
     2,
     T,
     1,
     34,
     ""},
    {"with the direction check there is no 34 mark",
     1,
     T,
     F,
     T,
     1,
     F,
     0,
     T,
     F,
     F,
     T,
     T,
     F,
     F,
     0,
     2,
     T,
     1,
     0,
     ""},
    {"a constant marked 35 that is read loses the mark",
     0,
     F,
     F,
     T,
     1,
     T,
     35,
     T,
     F,
     F,
     F,
     F,
     F,
     F,
     0,
     1,
     T,
     1,
     0,
     ""},
    {"a constant assigned: the error, the mark is cleared",
     0,
     F,
     F,
     T,
     1,
     T,
     35,
     T,
     T,
     F,
     F,
     T,
     F,
     F,
     0,
     1,
     T,
     1,
     0,
     kConstant},
    {"direction check of an input use on no input",
     0,
     F,
     T,
     T,
     1,
     F,
     0,
     T,
     F,
     F,
     T,
     T,
     F,
     F,
     0,
     1,
     T,
     1,
     0,
     kNotInput},
    {"direction check of an output use on no output",
     0,
     T,
     F,
     T,
     1,
     F,
     0,
     T,
     F,
     F,
     T,
     F,
     T,
     F,
     0,
     1,
     T,
     1,
     0,
     kNotOutput},
    {"at most one direction error",
     0,
     F,
     F,
     T,
     1,
     F,
     0,
     T,
     F,
     F,
     T,
     T,
     T,
     F,
     0,
     1,
     T,
     1,
     0,
     kNotInput},
    {"a declaring look-up of a declared name",
     1,
     F,
     F,
     F,
     0,
     F,
     0,
     T,
     F,
     T,
     F,
     F,
     F,
     F,
     0,
     2,
     F,
     0,
     0,
     kDuplicate},
    {"a declaring look-up of a name used before (no declaration yet)",
     1,
     F,
     F,
     F,
     0,
     F,
     0,
     F,
     F,
     T,
     F,
     F,
     F,
     F,
     0,
     2,
     F,
     0,
     0,
     ""},
    {"an enumeration literal declared again",
     1,
     F,
     F,
     T,
     0,
     F,
     0,
     T,
     F,
     T,
     F,
     F,
     F,
     T,
     0,
     2,
     T,
     0,
     0,
     ""},
    {"the four messages of one look-up, in order",
     0,
     F,
     T,
     F,
     2,
     T,
     0,
     T,
     T,
     T,
     T,
     T,
     F,
     F,
     0,
     1,
     F,
     2,
     0,
     kOutside + kDuplicate + kConstant + kNotInput},
};

class FindNoRules : public ::testing::TestWithParam<FindCase> {
 protected:
  void SetUp() override { OSTREL_INIT(); }
};

TEST_P(FindNoRules, UpdatesTheEntryAndReportsInOrder) {
  const FindCase& c = GetParam();
  KAV_ID_TABLE table;
  // x goes in first and another entry after it, so the look-up has to get past the head; the
  // number expected below is 1, not the head's 4.
  KAV_COMPILE_KAV_ADD_ID(at("x"), 1, "x", c.uses, c.ext, 0, c.cst, c.input, c.output, c.inside,
                         c.index, "", c.def_no, table);
  KAV_COMPILE_KAV_ADD_ID(at("other"), 4, "other", 0, T, 0, F, F, F, F, 0, "", 0, table);
  ADT_NAT number = 0, def_no = 0;
  output_capture capture;
  // The final F keeps `Cst` out of the update, which is why it is expected unchanged below even in
  // rows that assign.
  KAV_COMPILE_KAV_FIND_NO(at("x", kUseLine), c.assignment, c.declaration, c.direction, c.input_use,
                          c.output_use, c.signal, c.position, table, number, def_no, F);
  EXPECT_EQ(capture.text(), c.messages);
  EXPECT_EQ(number, 1u);
  // For the constant marked 35 this is 35, while the entry itself already holds 0.
  EXPECT_EQ(def_no, c.def_no);  // the value before the update
  const KAV_TYPE_TUPLE_ID_NO e = table.entries()[0];
  EXPECT_EQ(e->Nb_Util, c.new_uses);
  EXPECT_EQ(e->Is_Enum, c.new_inside);
  EXPECT_EQ(e->Index, c.new_index);
  EXPECT_EQ(e->Def_No, c.new_def_no);
  // A declaring look-up turns `Ext` on and no look-up turns it off, so a later declaration can
  // tell a declared name from one that was only used.
  EXPECT_EQ(e->Ext, (c.ext == T || c.declaration == T) ? T : F);
  EXPECT_EQ(e->Cst, c.cst);
  EXPECT_EQ(e->Is_Input, c.input);
  EXPECT_EQ(e->Is_Output, c.output);
}

INSTANTIATE_TEST_SUITE_P(Rules, FindNoRules, ::testing::ValuesIn(kFindCases));

// ---------------------------------------------------------- the operations

TEST_F(IdTable, AnEntityUsedBeforeItsDeclarationIsDeclaredByItWithoutMessage) {
  output_capture capture;
  // The use creates the entry with `Ext` off, so the declaration that follows finds 2 again and
  // only turns `Ext` on.
  EXPECT_EQ(entity("E", F, F, kLine), 2u);
  EXPECT_EQ(table.entries()[0]->Ext, F);
  EXPECT_EQ(entity("E", T, F, kUseLine), 2u);
  EXPECT_EQ(table.entries()[0]->Ext, T);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(entity("E", T, F, kUseLine), 2u);
  EXPECT_EQ(capture.text(), error(kUseLine, "identifier E has already been declared at line " +
                                                std::to_string(kLine)));
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(IdTable, EnumerationLiteralsMayBeDeclaredTwice) {
  output_capture capture;
  entity("red", T, F, kLine, T);
  // Without the enumeration flag a second declaration like this one is reported, as for E above.
  entity("red", T, F, kUseLine, T);
  EXPECT_EQ(capture.text(), "");
}

TEST_F(IdTable, AnEntityAssignedBeforeItsConstantDeclarationIsReportedAtTheDeclaration) {
  output_capture capture;
  entity("K", F, F, kLine);  // read
  // The check reads `Cst` as it was before the call, still off, so this passes silently; the call
  // then turns it on.
  entity("K", F, T, kLine);  // K := 2, not yet known as a constant
  EXPECT_EQ(capture.text(), "");
  // A constant declaration comes in as declaration and assignment together. It finds `Cst` already
  // on from the earlier assignment, so the error carries this line.
  entity("K", T, T, kUseLine);  // const K
  EXPECT_EQ(capture.text(), error(kUseLine, "identifier K cannot be assigned a value"));
}

TEST_F(IdTable, AnEntityAssignedAfterItsConstantDeclarationIsReportedAtTheAssignment) {
  output_capture capture;
  entity("K", F, F, kLine);  // read
  // `Cst` was off until now, so the declaration's own assignment is accepted and turns it on for
  // the next one.
  entity("K", T, T, kLine);  // const K
  EXPECT_EQ(capture.text(), "");
  entity("K", F, T, kUseLine);  // K := 2
  EXPECT_EQ(capture.text(), error(kUseLine, "identifier K cannot be assigned a value"));
}

TEST_F(IdTable, WithoutTheEntityFlagTheConstantFlagStaysAsCreated) {
  output_capture capture;
  // The same three calls as in the test of an assignment before the constant declaration, but with
  // `cst_from_assignment` off: `Cst` never turns on, so the last call has nothing to report.
  entity("K", F, F, kLine, F, F);
  entity("K", F, T, kLine, F, F);
  entity("K", T, T, kUseLine, F, F);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(table.entries()[0]->Cst, F);
}

TEST_F(IdTable, AnInstanceThatIsNotDeclaredIsReported) {
  ADT_NAT number = 9, def_no = 9;
  output_capture capture;
  KAV_COMPILE_KAV_UPDATE_LIST(at("i", kUseLine), F, "", 0, table, number, def_no);
  EXPECT_EQ(number, 0u);
  EXPECT_EQ(def_no, 0u);
  KAV_COMPILE_KAV_UPDATE_LIST(at("j"), T, "B", 5, table, number, def_no);
  // Repeats the failed use with an entry in the table, since an empty table could be handled apart
  // from a name that is missing.
  KAV_COMPILE_KAV_UPDATE_LIST(at("k", kUseLine), F, "", 0, table, number, def_no);
  EXPECT_EQ(number, 0u);
  const std::string none = error(kUseLine, "identifier i was not declared");
  EXPECT_EQ(capture.text(), none + error(kUseLine, "identifier k was not declared"));
  // The use passes 0 as definition number and gets back the 5 stored at the declaration of j.
  KAV_COMPILE_KAV_UPDATE_LIST(at("j", kUseLine), F, "", 0, table, number, def_no);
  EXPECT_EQ(number, 3u);
  EXPECT_EQ(def_no, 5u);
  EXPECT_EQ(table.entries()[0]->Nb_Util, 1u);
  EXPECT_STREQ(table.entries()[0]->Def_Name, "B");
}

TEST_F(IdTable, BuildInstanceIdentifierStoresTheNumbersInTheNode) {
  KAV_INSTANCE_IDENTIFIER declared = KAV_ADT_INSTANCE_IDENTIFIER(at("i"), 0, 0, 0, F);
  ADT_NAT def_no = 0, number = 0;
  // The two results come in the opposite order to UPDATE_LIST, definition number first. Both have
  // the same type, so swapping them would compile without complaint.
  KAV_COMPILE_KAV_BUILD_INSTANCE_IDENTIFIER(declared, T, at("Block"), 8, table, def_no, number);
  EXPECT_EQ(number, 3u);
  // UPDATE_LIST gives 0 as the found definition number of a declaration; the 8 is the given one,
  // which is preferred whenever it is not 0.
  EXPECT_EQ(def_no, 8u);
  EXPECT_EQ(declared->No, 3u);
  EXPECT_EQ(declared->Def_No, 8u);
  EXPECT_STREQ(table.entries()[0]->Def_Name, "Block");
  // A use without a definition number takes the declared one.
  KAV_INSTANCE_IDENTIFIER used = KAV_ADT_INSTANCE_IDENTIFIER(at("i"), 0, 0, 0, F);
  KAV_COMPILE_KAV_BUILD_INSTANCE_IDENTIFIER(used, F, at(""), 0, table, def_no, number);
  // This is a second node, linked to the first only by the name i, so its 3 and 8 come from the
  // table entry.
  EXPECT_EQ(used->No, 3u);
  EXPECT_EQ(used->Def_No, 8u);
  EXPECT_EQ(def_no, 8u);
}

}  // namespace
