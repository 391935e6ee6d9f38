// The id counters: which kind counts where, and that ids never repeat.
#include <gtest/gtest.h>

#include <cstdint>

#include "tollib/CTolLibCounters.h"

namespace {

// Checks that each kind of class draws its ids from the right counter. A table pairs kinds with a
// counter index, and the further tests mix Set, Get and Next on a fresh CTolLibCounters. Next adds
// one to the stored value and hands out the result, so Get afterwards reports the id last drawn.
struct KindCase {
  int kind;
  int counter;  // -1: none
};

class CounterOfKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(CounterOfKind, DrawsFromItsOwnCounterOnly) {
  CTolLibCounters counters;
  const KindCase c = GetParam();
  // A kind without a counter has to leave the output untouched, and 77 cannot be confused with the
  // 1 that a fresh counter gives.
  std::uint32_t id = 77;
  EXPECT_EQ(counters.Next(c.kind, &id), c.counter >= 0);
  EXPECT_EQ(CTolLibCounters::CounterOf(c.kind), c.counter);
  if (c.counter < 0) {
    EXPECT_EQ(id, 77u);
  } else {
    EXPECT_EQ(id, 1u);
  }
  // No other counter moved.
  for (int kind : {3, 51, 50, 54, 52, 53, 55}) {
    // The seven kinds stand for counters 0 to 6; 90 and 91 are left out because they read counter
    // 0, as 3 does. After a draw for 91, kind 3 reads 1 and the other six read 0.
    std::uint32_t value = 99;
    ASSERT_TRUE(counters.Get(kind, &value));
    EXPECT_EQ(value, CTolLibCounters::CounterOf(kind) == c.counter ? 1u : 0u) << "kind " << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CounterOfKind,
                         ::testing::Values(KindCase{3, 0}, KindCase{90, 0}, KindCase{91, 0}, KindCase{51, 1},
                                           KindCase{50, 2}, KindCase{54, 3}, KindCase{52, 4}, KindCase{53, 5},
                                           KindCase{55, 6}, KindCase{56, -1}, KindCase{57, -1}, KindCase{58, -1},
                                           KindCase{59, -1}, KindCase{60, -1}, KindCase{0, -1}, KindCase{13, -1}));

TEST(Counters, GroupKindsShareOneCounter) {
  CTolLibCounters counters;
  ASSERT_TRUE(counters.Set(90, 5));
  std::uint32_t value = 0;
  ASSERT_TRUE(counters.Get(3, &value));
  EXPECT_EQ(value, 5u);
  std::uint32_t id = 0;
  ASSERT_TRUE(counters.Next(91, &id));
  EXPECT_EQ(id, 6u);
}

TEST(Counters, FollowASetCounterWhateverWasDrawnBefore) {
  CTolLibCounters counters;
  std::uint32_t id = 0;
  ASSERT_TRUE(counters.Next(50, &id));
  ASSERT_TRUE(counters.Set(50, 7));
  ASSERT_TRUE(counters.Next(50, &id));
  EXPECT_EQ(id, 8u);
  EXPECT_FALSE(counters.Set(57, 3));
}

// The last id is handed out once; after it the counter refuses instead of
// wrapping to ids already taken.
TEST(Counters, RefuseAtTheLastIdInsteadOfWrapping) {
  CTolLibCounters counters;
  // One below the largest 32-bit value, so a single id is left to draw.
  ASSERT_TRUE(counters.Set(51, 4294967294u));
  std::uint32_t id = 0;
  ASSERT_TRUE(counters.Next(51, &id));
  EXPECT_EQ(id, 4294967295u);
  id = 12;
  EXPECT_FALSE(counters.Next(51, &id));
  EXPECT_EQ(id, 12u);
  std::uint32_t value = 0;
  ASSERT_TRUE(counters.Get(51, &value));
  EXPECT_EQ(value, 4294967295u);
}

}  // namespace
