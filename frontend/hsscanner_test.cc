// Tests of the scanner entry that need no grammar: the phase codes it refuses
// and the check of the tables record at open.
#include "frontend/hsscanner.h"

#include <gtest/gtest.h>

#include "frontend/hsgrammar_tables.h"

namespace {

TEST(HsScannerDeathTest, UnknownPhaseCodeIsOutOfDate) {
  EXPECT_EXIT(hsscanner(HS_PHASE_ERROR, nullptr), testing::ExitedWithCode(1),
              "^The function \"hsscanner\" is out of date with respect to its specification\\.\n$");
  EXPECT_EXIT(hsscanner(HS_PHASE_BEGIN, nullptr), testing::ExitedWithCode(1),
              "\"hsscanner\" is out of date");
}

TEST(HsScannerDeathTest, GarbledTablesStopTheOpen) {
  HsGrammarTables record{52112, hsscanner, nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EXIT(hsscanner(HS_PHASE_OPEN, &record), testing::ExitedWithCode(3),
              "^\nSCANNER: Tables garbled, code 52112\\.\n$");
}

}  // namespace
