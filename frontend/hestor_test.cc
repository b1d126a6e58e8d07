// Tests of the phase driver: the order of the component calls per phase, the
// refused codes, the tables check, the trap and the exit routine.
#include "frontend/hestor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/hsparser_tables.h"
#include "frontend/hsscanner_tables.h"

namespace {

using testing::ElementsAreArray;
using testing::Eq;
using testing::ExitedWithCode;

// Shared by the fakes below. Entries pile up until a test clears them, so a case that reads the
// list has to empty it before its own call of hestor.
std::vector<std::string> calls;
bool echo = false;  // also announce each call on standard error

// An entry is the component's letter and the decimal code, so the scanner called with -3 gives
// "S-3". With echo on, the same text and a semicolon go to standard error, because an exit test
// runs in a child process whose list the parent cannot read.
void record(const char* who, long code) {
  calls.push_back(std::string(who) + std::to_string(code));
  if (echo) std::fprintf(stderr, "%s%ld;", who, code);
}

// The comma operator drops the void result of record and yields 0 as the call's value; the other
// fakes use the same form.
long scanner(long code, const HsGrammarTables*) {
  return record("S", code), 0;
}
long parser(long code, const HsGrammarTables*) {
  return record("P", code), 0;
}
long scan_actions(long code, long number) {
  return record("A", code), number;
}
long hook(long code, long number) {
  return record("H", code), number;
}
long semantic(long code, long number) {
  return record("M", code), number;
}

// The record points at the two blocks beside it, so a copied FakeTables would still refer to the
// original's blocks; build it where it is used and pass the address of its record.
struct FakeTables {
  HsScannerTables scanner_block{};
  HsParserTables parser_block{};
  HsGrammarTables record{};

  FakeTables(bool with_actions, bool with_hook) {
    scanner_block.actions_flag = with_actions ? 1 : 0;
    // The entry is set even when the flag is 0, so the cases without actions show that the flag
    // alone holds back the call.
    scanner_block.actions_entry = scan_actions;
    parser_block.hook = with_hook ? hook : nullptr;
    parser_block.semantic_actions = semantic;
    record.magic = HS_TABLES_MAGIC;
    record.scanner = scanner;
    record.parser = parser;
    record.scanner_tables = &scanner_block;
    record.parser_tables = &parser_block;
  }
};

struct OrderCase {
  long code;
  bool with_actions;
  bool with_hook;
  std::vector<std::string> expected;
};

class HestorOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(HestorOrder, CallsComponentsInOrder) {
  const OrderCase& c = GetParam();
  FakeTables tables(c.with_actions, c.with_hook);
  calls.clear();
  hestor(c.code, &tables.record);
  EXPECT_THAT(calls, ElementsAreArray(c.expected));
}

// Code -5 expands into four steps: every component gets -4 in opening order, the parser alone gets
// -5, every component gets -8 in reverse order, and the semantic actions alone get -9.
INSTANTIATE_TEST_SUITE_P(
    Phases, HestorOrder,
    testing::Values(OrderCase{-3, true, true, {"S-3", "P-3", "A-3", "H-3", "M-3"}},
                    OrderCase{-5,
                              true,
                              true,
                              {"S-4", "P-4", "A-4", "H-4", "M-4", "P-5", "M-8", "H-8", "A-8", "P-8",
                               "S-8", "M-9"}},
                    OrderCase{-10, true, true, {"M-10", "H-10", "A-10", "P-10", "S-10"}},
                    // Without scanner actions (flag 0) and without a hook, neither is ever called.
                    OrderCase{-3, false, false, {"S-3", "P-3", "M-3"}},
                    OrderCase{
                        -5, false, false, {"S-4", "P-4", "M-4", "P-5", "M-8", "P-8", "S-8", "M-9"}},
                    OrderCase{-10, false, false, {"M-10", "P-10", "S-10"}}));

class HestorRefuses : public testing::TestWithParam<long> {};

// The components announce their calls: none may come before the message.
TEST_P(HestorRefuses, OutOfDateWithStatus1) {
  // Both optional components are present, so a call to any of the five would show. The matcher
  // compares the whole of standard error: a single "S-4;" ahead of the message fails the test.
  FakeTables tables(true, true);
  EXPECT_EXIT(
      {
        echo = true;
        hestor(GetParam(), &tables.record);
      },
      ExitedWithCode(1),
      Eq(std::string("The function \"hestor\" is out of date with respect to its "
                     "specification.\n")));
}

// The list includes -4, -8 and -9, which hestor hands to the components itself but does not accept
// as its own argument.
INSTANTIATE_TEST_SUITE_P(OtherCodes, HestorRefuses,
                         testing::Values(-2, -4, -6, -7, -8, -9, -11, -18, 0, 5));

// Returning at all is the check, since a mismatch would end the test process.
TEST(Hscheckmagic, ReturnsOnGenuineTables) {
  hscheckmagic(52113, 52113, "SCANNER");
  SUCCEED();
}

TEST(Hscheckmagic, GarbledTablesStopWithStatus3) {
  EXPECT_EXIT(hscheckmagic(52112, 52113, "SCANNER"), ExitedWithCode(3),
              Eq(std::string("\nSCANNER: Tables garbled, code 52112.\n")));
  EXPECT_EXIT(hscheckmagic(-7, 52113, "PARSER"), ExitedWithCode(3),
              Eq(std::string("\nPARSER: Tables garbled, code -7.\n")));
}

TEST(Hstrap, EndsWithBlankOrBell) {
  hs_bell = false;
  EXPECT_EXIT(
      hstrap("hsp_rcvr", "set_next_trans"), ExitedWithCode(3),
      Eq(std::string("\nInternal system ERROR in \"hsp_rcvr\" during \"set_next_trans\". \n")));
  // Set in the parent because the child process inherits it; it must be cleared again afterwards,
  // or later trap messages in this process would end with the bell.
  hs_bell = true;
  EXPECT_EXIT(hstrap("X_set", "table"), ExitedWithCode(3),
              Eq(std::string("\nInternal system ERROR in \"X_set\" during \"table\".\a\n")));
  hs_bell = false;
}

// The matcher sees standard error only, so an empty text shows that the message went to the other
// stream. The assignment is made in the child and leaves the parent's stream alone.
TEST(Hstrap, WritesOnTheErrorStreamSet) {
  EXPECT_EXIT(
      {
        hs_err_stream = stdout;
        hstrap("a", "b");
      },
      ExitedWithCode(3), Eq(std::string("")));
}

struct ExitSeen {
  int status;
};

// Throwing leaves hsexit before it reaches std::exit, which lets a test observe the status and
// carry on in the same process.
void throwing_handler(int status) {
  throw ExitSeen{status};
}
void returning_handler(int) {}

TEST(Hsexit, InstalledHandlerSeesTheStatus) {
  HsExitHandler previous = hs_set_exit_handler(throwing_handler);
  int seen = -1;
  try {
    hsexit(5);
  } catch (const ExitSeen& e) {
    seen = e.status;
  }
  // Restored before the expectation, so a failed check cannot leave the throwing handler installed
  // for other tests.
  hs_set_exit_handler(previous);
  EXPECT_EQ(seen, 5);
}

// The handler is installed inside the child, so nothing has to be restored here.
TEST(Hsexit, ExitsWhenTheHandlerReturns) {
  EXPECT_EXIT(
      {
        hs_set_exit_handler(returning_handler);
        hsexit(4);
      },
      ExitedWithCode(4), Eq(std::string("")));
}

TEST(Hsexit, DefaultEndsTheProcess) {
  EXPECT_EXIT(hsexit(2), ExitedWithCode(2), testing::_);
}

}  // namespace
