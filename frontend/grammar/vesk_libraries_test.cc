// Tests of the end-of-word scanner action of library inclusion: with counter 1
// counting the words (the scanner adds 1 before the action), counter 2 is set
// exactly after the second word since the count was cleared.
#include "frontend/grammar/vesk_libraries.h"

#include <gtest/gtest.h>

#include "frontend/hsgrammar_tables.h"
#include "frontend/hsscanner.h"

namespace {

constexpr long kCounters = 4;
constexpr long kWordEnd = 3;
constexpr long kLibraryNameEnd = 4;

// Points the scanner's counters at an array of the test for its lifetime.
class VeskWordEnd : public testing::Test {
 protected:
  VeskWordEnd() : saved_counters_(hs_scanner_counters), saved_count_(hs_scanner_counter_count) {
    hs_scanner_counters = counters_;
    hs_scanner_counter_count = kCounters;
  }
  ~VeskWordEnd() override {
    hs_scanner_counters = saved_counters_;
    hs_scanner_counter_count = saved_count_;
  }

  long counters_[kCounters + 1] = {};
  long* saved_counters_;
  long saved_count_;
};

TEST_F(VeskWordEnd, CountsEachWordAndMarksTheSecond) {
  struct Step {
    long action;
    long counter1;
    long counter2;
  };
  // Three words, the end of a library name, then two words again.
  const Step steps[] = {{kWordEnd, 1, 0},        {kWordEnd, 2, 1}, {kWordEnd, 3, 0},
                        {kLibraryNameEnd, 0, 0}, {kWordEnd, 1, 0}, {kWordEnd, 2, 1}};
  for (const Step& step : steps) {
    if (step.action == kWordEnd) ++counters_[1];  // the scanner's count of the word
    hs_scan_action(HS_PHASE_ACTION, step.action);
    EXPECT_EQ(counters_[1], step.counter1) << "after action " << step.action;
    EXPECT_EQ(counters_[2], step.counter2) << "after action " << step.action;
  }
  EXPECT_EQ(counters_[3], 0);
}

}  // namespace
