/*
 * Checks the string, long, int and pointer lists on adding, searching, removing, combining and
 * printing. The tests create a zeroed list, initialise it with a flag that allows (1) or refuses
 * (0) duplicates, fill it and free it again. The Entries helpers read a list back by count and
 * index, so whole contents are compared in order. Errors posted along the way are picked up with
 * TakeErrors or TakeErrorCodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kc_intls.h"
#include "kc_lngls.h"
#include "kc_ptrls.h"
#include "kc_strls.h"
#include "kc_test_util.h"

namespace {

using kctest::Capture;
using kctest::TakeErrorCodes;
using kctest::TakeErrors;

// Copies the texts, so the result stays usable after the list is freed.
std::vector<std::string> Entries(const Kc_StrList *l) {
  std::vector<std::string> out;
  int n = 0;
  kc_strls_get_count(l, &n);
  for (int i = 0; i < n; ++i) {
    char *s = nullptr;
    kc_strls_get(l, i, &s);
    out.emplace_back(s);
  }
  return out;
}

// The entries are compared as addresses; what they point at plays no part.
std::vector<void *> Entries(const Kc_PtrList *l) {
  std::vector<void *> out;
  int n = 0;
  kc_ptrls_get_count(l, &n);
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(l, i, &p);
    out.push_back(p);
  }
  return out;
}

class ListTest : public kctest::EngineTest {};

TEST_F(ListTest, DuplicateRuleAppliesToAddNotToSet) {
  // A refused duplicate still returns 0: with flag 0 the third add leaves {"a", "b"} and the
  // caller cannot tell from the code.
  struct Case { int dups; std::vector<std::string> expected; } cases[] = {
      {0, {"a", "b"}}, {1, {"a", "b", "a"}}};
  for (const Case &c : cases) {
    Kc_StrList l{};
    ASSERT_EQ(0, kc_strls_init(&l, c.dups));
    for (const char *s : {"a", "b", "a"}) ASSERT_EQ(0, kc_strls_add(&l, s));
    EXPECT_EQ(c.expected, Entries(&l)) << "duplicates " << c.dups;
    kc_strls_free(&l);
  }
  Kc_StrList l{};
  kc_strls_init(&l, 0);
  kc_strls_add(&l, "a");
  kc_strls_add(&l, "b");
  ASSERT_EQ(0, kc_strls_set(&l, 1, "a"));  // set may create a duplicate
  // The list already holds "a" twice through set, and this add is still dropped without an error.
  ASSERT_EQ(0, kc_strls_add(&l, "a"));
  EXPECT_EQ((std::vector<std::string>{"a", "a"}), Entries(&l));
  kc_strls_free(&l);
}

TEST_F(ListTest, FindIsCaseSensitiveAndUsesSortedSearch) {
  Kc_StrList l{};
  kc_strls_init(&l, 1);
  for (const char *s : {"pear", "Abc", "fig", "fig"}) kc_strls_add(&l, s);
  int found = 1;
  kc_strls_find(&l, "abc", &found);
  EXPECT_EQ(0, found);
  // Capitals sort before small letters, so "Abc" comes first. The search that follows must then
  // give index 1, the first of the two equal entries.
  ASSERT_EQ(0, kc_strls_sort(&l));
  EXPECT_EQ((std::vector<std::string>{"Abc", "fig", "fig", "pear"}), Entries(&l));
  int index = -1;
  ASSERT_EQ(0, kc_strls_find_from(&l, 0, "fig", &index, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(1, index);
  kc_strls_free(&l);
}

TEST_F(ListTest, RemoveTakesOnlyTheFirstEqualEntry) {
  Kc_LongList l{};
  kc_lngls_init(&l, 1);
  // Removing 5 from {5, 7, 5} leaves {7, 5}: the later entry moves down and the second 5 survives.
  for (long v : {5L, 7L, 5L}) kc_lngls_add(&l, v);
  ASSERT_EQ(0, kc_lngls_remove(&l, 5));
  ASSERT_EQ(0, kc_lngls_remove(&l, 42));  // absent: success, no change
  int n = 0;
  kc_lngls_get_count(&l, &n);
  ASSERT_EQ(2, n);
  long a = 0, b = 0;
  kc_lngls_get(&l, 0, &a);
  kc_lngls_get(&l, 1, &b);
  EXPECT_EQ(7, a);
  EXPECT_EQ(5, b);
  EXPECT_TRUE(TakeErrors().empty());
  kc_lngls_free(&l);
}

TEST_F(ListTest, GetAtCountFailsWithTheTableModulesLocation) {
  Kc_IntList l{};
  kc_intls_init(&l, 1);
  kc_intls_add(&l, 3);
  int v = 0;
  // One entry, so index 1 is the first one past the end.
  EXPECT_EQ(1, kc_intls_get(&l, 1, &v));
  std::vector<std::string> errors = TakeErrors();
  ASSERT_EQ(1u, errors.size());
  // Position 0 means the text starts with code 1 and the table module's file name. The check stops
  // at the bracket, so that the line number there may change.
  EXPECT_EQ(0u, errors[0].find("1@kc_inttb.cpp(")) << errors[0];
  kc_intls_free(&l);
}

TEST_F(ListTest, MoveAllEmptiesSourceUnderDestinationRule) {
  int a = 0, b = 0;
  // The source ends up empty even when the destination turns entries away: {a, b, a} moved into a
  // list without duplicates gives {a, b}, and the last a is in neither list.
  struct Case { int dest_dups; std::vector<void *> expected; } cases[] = {
      {1, {&a, &b, &a}}, {0, {&a, &b}}};
  for (const Case &c : cases) {
    Kc_PtrList src{}, dst{};
    kc_ptrls_init(&src, 1);
    kc_ptrls_init(&dst, c.dest_dups);
    for (void *p : {static_cast<void *>(&a), static_cast<void *>(&b), static_cast<void *>(&a)})
      kc_ptrls_add(&src, p);
    ASSERT_EQ(0, kc_ptrls_move_all(&dst, &src));
    EXPECT_TRUE(Entries(&src).empty());
    EXPECT_EQ(c.expected, Entries(&dst));
    kc_ptrls_free(&src);
    kc_ptrls_free(&dst);
  }
}

TEST_F(ListTest, IntersectAndSubtractKeepOrderOfFirstList) {
  int A = 0, B = 0, C = 0;
  Kc_PtrList x{}, y{}, in{}, out{};
  kc_ptrls_init(&x, 0);
  kc_ptrls_init(&y, 0);
  kc_ptrls_init(&in, 0);
  kc_ptrls_init(&out, 0);
  for (void *p : {static_cast<void *>(&A), static_cast<void *>(&B), static_cast<void *>(&C)})
    kc_ptrls_add(&x, p);
  // Added in the opposite order to x, so the result {A, C} can only follow the first list.
  kc_ptrls_add(&y, &C);
  kc_ptrls_add(&y, &A);
  int n_in = 0, n_out = 0;
  ASSERT_EQ(0, kc_ptrls_intersect(&x, &y, &in, &n_in));
  ASSERT_EQ(0, kc_ptrls_subtract(&x, &y, &out, &n_out));
  EXPECT_EQ(2, n_in);
  EXPECT_EQ((std::vector<void *>{&A, &C}), Entries(&in));
  EXPECT_EQ(1, n_out);
  EXPECT_EQ((std::vector<void *>{&B}), Entries(&out));
  ASSERT_EQ(0, kc_ptrls_swap(&x, 0, 2));
  EXPECT_EQ((std::vector<void *>{&C, &B, &A}), Entries(&x));
  // With three entries, index 3 is out of range; the swap fails with code 1.
  EXPECT_EQ(1, kc_ptrls_swap(&x, 0, 3));
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
  for (Kc_PtrList *l : {&x, &y, &in, &out}) kc_ptrls_free(l);
}

TEST_F(ListTest, DescribeShowsCountRuleAndEntries) {
  Kc_StrList empty{};
  kc_strls_init(&empty, 0);
  Kc_LongList longs{};
  kc_lngls_init(&longs, 1);
  kc_lngls_add(&longs, -4);
  Capture a, b;
  // The heading starts at the report's own indent of 2 and the body 4 further in. The indent must
  // be back at 2 afterwards, or whatever is printed next would shift.
  kc_rpt_set_indent(a.Sink(), 2);
  ASSERT_EQ(0, kc_strls_describe(&empty, a.Sink()));
  ASSERT_EQ(0, kc_lngls_describe(&longs, b.Sink()));
  EXPECT_EQ((std::vector<std::string>{"  String List", "  -----------",
                                      "      List contains 0 value(s)",
                                      "      Duplicates not allowed in list"}),
            a.Lines());
  EXPECT_EQ((std::vector<std::string>{"Long Integer List", "-----------------",
                                      "    List contains 1 value(s)",
                                      "    Duplicates allowed in list", "        -4"}),
            b.Lines());
  int indent = -1;
  kc_rpt_get_indent(a.Sink(), &indent);
  EXPECT_EQ(2, indent);
  kc_strls_free(&empty);
  kc_lngls_free(&longs);
}

TEST_F(ListTest, FreeTwiceThenDescribeAsNotAllocated) {
  Kc_StrList l{};
  kc_strls_init(&l, 1);
  kc_strls_add(&l, "x");
  EXPECT_EQ(0, kc_strls_free(&l));
  // A second free of the same list succeeds without effect, since the first one leaves it marked
  // as not allocated.
  EXPECT_EQ(0, kc_strls_free(&l));
  Capture cap;
  ASSERT_EQ(0, kc_strls_describe(&l, cap.Sink()));
  EXPECT_EQ("    List not allocated", cap.Lines().back());
  EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
