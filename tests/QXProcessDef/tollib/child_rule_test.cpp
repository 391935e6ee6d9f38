// The parent/child kind rule: one engine, the process tree's table and the
// library's, told apart where they differ.
#include <gtest/gtest.h>

#include "core/QXChildRule.h"

namespace {

using qx::childrule::Allowed;
using qx::childrule::Category;
using qx::childrule::kLibrary;
using qx::childrule::kProcessTree;

struct RuleCase {
  long parent;
  long child;
  bool library;
  bool tree;
};

class ChildRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ChildRule, FollowsEachTreesTable) {
  const RuleCase c = GetParam();
  EXPECT_EQ(Allowed(kLibrary, c.parent, c.child), c.library) << c.parent << " > " << c.child;
  EXPECT_EQ(Allowed(kProcessTree, c.parent, c.child), c.tree) << c.parent << " > " << c.child;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChildRule,
    ::testing::Values(
        // Groups stand under the library root only; a part under an assembly in both.
        RuleCase{13, 91, true, false}, RuleCase{13, 90, true, false}, RuleCase{1, 91, true, true},
        RuleCase{91, 91, false, false},
        // Classes under groups, not under the root.
        RuleCase{91, 51, true, true}, RuleCase{13, 51, false, false}, RuleCase{2, 50, true, true},
        // A point under any class; others only as members of a pattern.
        RuleCase{51, 55, true, true}, RuleCase{54, 55, true, true}, RuleCase{51, 50, false, false},
        RuleCase{58, 50, true, true}, RuleCase{58, 53, true, true}, RuleCase{58, 54, false, false},
        // Tapered members: the process tree's patterns take them, the library's do not.
        RuleCase{58, 59, false, true}, RuleCase{58, 60, false, true},
        // Tolerances under classes.
        RuleCase{51, 20, true, true}, RuleCase{91, 20, false, false},
        // Measurement operations: assemblies in both, group nodes in the process tree only.
        RuleCase{1, 75, true, true}, RuleCase{14, 75, false, true},
        // Nothing stands under a library root but groups, and the root under nothing.
        RuleCase{13, 13, false, false}, RuleCase{1, 13, false, false}, RuleCase{16, 91, false, false}));

TEST(ChildRuleCategories, LibraryKeepsItsRootAndHasNoGroupNodes) {
  EXPECT_EQ(Category(kLibrary, 13), 13);
  EXPECT_EQ(Category(kLibrary, 14), 16);
  EXPECT_EQ(Category(kProcessTree, 13), 16);
  EXPECT_EQ(Category(kProcessTree, 14), 14);
  for (long t : {50L, 55L, 60L}) EXPECT_EQ(Category(kLibrary, t), 4);
  for (long t : {20L, 30L}) EXPECT_EQ(Category(kLibrary, t), 8);
  for (long t : {90L, 91L}) EXPECT_EQ(Category(kLibrary, t), 3);
  for (long t : {0L, 3L, 4L, 5L, 9L, 31L, 61L, 88L}) EXPECT_EQ(Category(kLibrary, t), 16) << t;
}

}  // namespace
