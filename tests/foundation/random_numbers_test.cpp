/*
 * Checks that Random(n) stays within 0 to n-1 and reaches both ends over 200000 draws, that n of 0
 * or below gives 0, and that setting RandSeed again replays the same sequence.
 */
#include "random_numbers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace velkore;

TEST(RandomNumbers, StayInRangeAndReachBothEnds) {
  RandSeed = 12345;
  for (int n : {1, 3, 8, 255, 64000}) {
    std::set<int> seen;
    for (int i = 0; i < 200000; ++i) {
      const int value = Random(n);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, n);
      seen.insert(value);
    }
    EXPECT_TRUE(seen.count(0) && seen.count(n - 1)) << n;
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

TEST(RandomNumbers, SameSeedSameSequence) {
  RandSeed = 99;
  const int a = Random(1000), b = Random(1000);
  RandSeed = 99;
  EXPECT_EQ(Random(1000), a);
  EXPECT_EQ(Random(1000), b);
}

}  // namespace
