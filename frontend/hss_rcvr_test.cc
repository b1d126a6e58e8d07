// Tests of the scanner recovery entry that need no grammar: the phase codes it
// refuses, and closing before any error was met.
#include "frontend/hss_rcvr.h"

#include <gtest/gtest.h>

#include "frontend/hsgrammar_tables.h"

namespace {

TEST(HsScannerRecoveryDeathTest, UnknownPhaseCodeIsOutOfDate) {
  EXPECT_EXIT(hssrecovery(HS_PHASE_OPEN, 0, 0), testing::ExitedWithCode(1),
              "^The function \"hssrecovery\" is out of date with respect to its "
              "specification\\.\n$");
}

TEST(HsScannerRecovery, CloseWithoutWorkAreasDoesNothing) {
  EXPECT_EQ(hssrecovery(HS_PHASE_CLOSE, 0, 0), 0);
  EXPECT_EQ(hssrecovery(HS_PHASE_CLOSE, 0, 0), 0);
}

}  // namespace
