// Tests of the registry of the caches that hold for one run: every registered
// cache is emptied by one call, each time it is made.
#include "runtime/kav_run_caches.h"

#include <gtest/gtest.h>

namespace {

int first_cleared = 0;
int second_cleared = 0;

TEST(KavRunCaches, ClearEmptiesEveryRegisteredCacheEachTime) {
  static const bool first = KAV_REGISTER_RUN_CACHE([] { ++first_cleared; });
  static const bool second = KAV_REGISTER_RUN_CACHE([] { ++second_cleared; });
  EXPECT_TRUE(first && second);
  KAV_CLEAR_RUN_CACHES();
  KAV_CLEAR_RUN_CACHES();
  EXPECT_EQ(first_cleared, 2);
  EXPECT_EQ(second_cleared, 2);
}

}  // namespace
