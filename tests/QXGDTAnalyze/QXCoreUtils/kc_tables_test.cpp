/*
 * Tests the tables of int, long, double, string and pointer cells, whose rows share a column count
 * fixed at init. Most cases run on a two-column int table that the fixture creates and frees, and
 * the other tables are checked mainly where they differ. A sort records its state in the table,
 * later searches must agree with the sorted order, and changes to the rows generally reset that
 * state. Bad arguments make a call return 1 and post code 1, which the test has to take before it
 * checks for further errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kc_dbltb.h"
#include "kc_eps.h"
#include "kc_inttb.h"
#include "kc_lngtb.h"
#include "kc_ptrtb.h"
#include "kc_strtb.h"
#include "kc_test_util.h"

namespace {

using kctest::Capture;
using kctest::TakeErrorCodes;
using kctest::TakeErrors;

class TableTest : public kctest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The tolerances are not tied to any table, so a change left by another test could alter how
    // double cells compare.
    kc_eps_reset();
    ASSERT_EQ(0, kc_inttb_init(&ints_, 2));
  }
  void TearDown() override {
    kc_inttb_free(&ints_);
    EngineTest::TearDown();
  }
  // An ASSERT here leaves only this helper, so the calling test goes on after a failed add.
  void AddInts(std::initializer_list<std::pair<int, int>> rows) {
    for (auto [a, b] : rows) {
      int v[2] = {a, b};
      ASSERT_EQ(0, kc_inttb_add_row(&ints_, v));
    }
  }
  std::vector<int> Column(int c) {
    std::vector<int> out;
    for (int r = 0; r < ints_.row_count; ++r) {
      int v = 0;
      // Cell calls take the column before the row.
      kc_inttb_get_cell(&ints_, c, r, &v);
      out.push_back(v);
    }
    return out;
  }
  Kc_IntTable ints_{};
};

// Init already allocates 25 rows, and the allocation grows only when a row no longer fits: 25 rows
// stay at 25, the 26th makes it 50, and 1001 rows need 1025. Reading all rows back shows that
// growing keeps their contents.
TEST_F(TableTest, GrowsInStepsOf25RowsKeepingEveryRow) {
  struct Case { int rows; int allocated; } cases[] = {
      {0, 25}, {25, 25}, {26, 50}, {50, 50}, {51, 75}, {1000, 1000}, {1001, 1025}};
  for (const Case &c : cases) {
    Kc_IntTable t{};
    ASSERT_EQ(0, kc_inttb_init(&t, 2));
    for (int i = 0; i < c.rows; ++i) {
      int v[2] = {i, -i};
      ASSERT_EQ(0, kc_inttb_add_row(&t, v));
    }
    EXPECT_EQ(c.allocated, t.rows_allocated) << c.rows << " rows";
    for (int i = 0; i < c.rows; ++i) {
      int v[2] = {0, 0};
      ASSERT_EQ(0, kc_inttb_get_row(&t, i, v));
      ASSERT_EQ(i, v[0]);
      ASSERT_EQ(-i, v[1]);
    }
    kc_inttb_free(&t);
  }
}

// Each bad call must post exactly one error, whose text starts with the code and the source file
// name. The last one shows that init with no columns leaves a live table as it was.
TEST_F(TableTest, RangeAndStateErrorsPostCode1AndChangeNothing) {
  AddInts({{1, 2}, {3, 4}});
  int v[2] = {9, 9};
  int value = 0, found = 7, row = -1;
  struct Case { const char *what; std::function<int()> call; } cases[] = {
      {"get_cell row == count", [&] { return kc_inttb_get_cell(&ints_, 0, 2, &value); }},
      {"get_cell column == count", [&] { return kc_inttb_get_cell(&ints_, 2, 0, &value); }},
      {"get_row negative", [&] { return kc_inttb_get_row(&ints_, -1, v); }},
      {"insert past the end", [&] { return kc_inttb_insert_row(&ints_, 3, v); }},
      {"delete past the end", [&] { return kc_inttb_delete_row(&ints_, 2); }},
      {"find_from start == count", [&] { return kc_inttb_find_from(&ints_, 0, 2, 1, &row, &found); }},
      {"sort with no keys", [&] { return kc_inttb_sort(&ints_, 0, nullptr); }},
      {"init with no columns", [&] { return kc_inttb_init(&ints_, 0); }},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(1, c.call()) << c.what;
    std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(1u, errors.size()) << c.what;
    EXPECT_EQ(0u, errors[0].find("1@kc_inttb.cpp(")) << c.what << ": " << errors[0];
  }
  // The failed find_from has already cleared found from 7 to 0, but has not touched row.
  EXPECT_EQ(0, found);
  EXPECT_EQ(-1, row);
  EXPECT_EQ(2, ints_.row_count);
  EXPECT_EQ((std::vector<int>{1, 3}), Column(0));
}

TEST_F(TableTest, KeySortOutOfRangeMovesNothing) {
  AddInts({{3, 0}, {1, 0}});
  // The first key is valid and the second is not, so all keys have to be checked before any row
  // moves.
  int keys[2] = {0, 5};
  EXPECT_EQ(1, kc_inttb_sort(&ints_, 2, keys));
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());
  EXPECT_EQ((std::vector<int>{3, 1}), Column(0));
  EXPECT_EQ(0, ints_.sorted);
}

// An empty table answers "not found" before the column is checked, so even column 99 posts no
// error.
TEST_F(TableTest, FindOnEmptyTableSucceedsWhateverTheColumn) {
  int found = 5;
  EXPECT_EQ(0, kc_inttb_find(&ints_, 99, 1, &found));
  EXPECT_EQ(0, found);
  EXPECT_TRUE(TakeErrors().empty());
}

// Column 0 goes from 1 3 to 1 3 4, then 0 1 3 4, then 0 1 2 3 4. An index equal to the row count
// is valid and appends.
TEST_F(TableTest, InsertAtCountAppendsAndInsideShiftsDown) {
  AddInts({{1, 10}, {3, 30}});
  int a[2] = {4, 40}, b[2] = {0, 0}, c[2] = {2, 20};
  ASSERT_EQ(0, kc_inttb_insert_row(&ints_, 2, a));
  ASSERT_EQ(0, kc_inttb_insert_row(&ints_, 0, b));
  ASSERT_EQ(0, kc_inttb_insert_row(&ints_, 2, c));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), Column(0));
  EXPECT_EQ((std::vector<int>{0, 10, 20, 30, 40}), Column(1));
}

// Swapping the first and last rows puts 'c' first and leaves 'b' before 'a'. A stable sort would
// give c, a, b, so callers can't rely on the order of equal rows.
TEST_F(TableTest, ExchangeSortMayReorderEqualRows) {
  AddInts({{2, 'a'}, {2, 'b'}, {1, 'c'}});
  int key = 0;
  ASSERT_EQ(0, kc_inttb_sort(&ints_, 1, &key));
  EXPECT_EQ((std::vector<int>{'c', 'b', 'a'}), Column(1));
}

// Column 1 is the main key and column 0 breaks ties: the two rows with 1 come out as 2, 3 and the
// two with 2 as 0, 1. Only the main key is kept in sort_column.
TEST_F(TableTest, SortsOnSecondKeyAmongEqualFirstKeys) {
  AddInts({{3, 1}, {1, 2}, {2, 1}, {0, 2}, {5, 0}});
  int keys[2] = {1, 0};
  ASSERT_EQ(0, kc_inttb_sort(&ints_, 2, keys));
  EXPECT_EQ((std::vector<int>{0, 1, 1, 2, 2}), Column(1));
  EXPECT_EQ((std::vector<int>{5, 2, 3, 0, 1}), Column(0));
  EXPECT_EQ(1, ints_.sort_column);
  Capture cap;
  kc_inttb_describe(&ints_, cap.Sink());
  EXPECT_EQ("     Table is sorted on column 1", cap.Lines()[4]);
}

// With no row or one row there is nothing to compare, but the table must still be marked as sorted
// on the key.
TEST_F(TableTest, SortOfTinyTablesRecordsTheKey) {
  for (int rows = 0; rows <= 1; ++rows) {
    Kc_IntTable t{};
    kc_inttb_init(&t, 2);
    if (rows) {
      int v[2] = {1, 1};
      kc_inttb_add_row(&t, v);
    }
    int key = 1;
    ASSERT_EQ(0, kc_inttb_sort(&t, 1, &key));
    EXPECT_EQ(1, t.sorted);
    EXPECT_EQ(1, t.sort_column);
    kc_inttb_free(&t);
  }
}

// The sorted column is 5 7 7 7 9. Looking for 7 gives row 1 from the start and row 2 from row 2,
// and finds nothing from row 4. A search that lands on some middle 7 has to step back to the first
// match, but not before the start row.
TEST_F(TableTest, BinarySearchGivesFirstMatchAtOrAfterStart) {
  AddInts({{9, 0}, {7, 0}, {5, 0}, {7, 0}, {7, 0}});
  int key = 0;
  ASSERT_EQ(0, kc_inttb_sort(&ints_, 1, &key));
  ASSERT_EQ((std::vector<int>{5, 7, 7, 7, 9}), Column(0));
  struct Case { int start; int value; int found; int row; } cases[] = {
      {0, 7, 1, 1}, {2, 7, 1, 2}, {4, 7, 0, -1}, {0, 8, 0, -1}, {0, 5, 1, 0},
      {0, 9, 1, 4},  {0, 4, 0, -1}, {0, 10, 0, -1}};
  for (const Case &c : cases) {
    int row = -1, found = -1;
    ASSERT_EQ(0, kc_inttb_find_from(&ints_, 0, c.start, c.value, &row, &found));
    EXPECT_EQ(c.found, found) << c.value << " from " << c.start;
    EXPECT_EQ(c.row, row) << c.value << " from " << c.start;
  }
}

// Deleting row 2, the last of three, keeps the int table marked as sorted, while deleting row 0
// clears the mark. The string table keeps it both times.
TEST_F(TableTest, DeleteKeepsSortedOnlyForLastRowExceptStringTable) {
  struct Case { int row; int int_sorted; } cases[] = {{2, 1}, {0, 0}};
  int key = 0;
  for (const Case &c : cases) {
    Kc_IntTable t{};
    kc_inttb_init(&t, 1);
    Kc_StrTable s{};
    kc_strtb_init(&s, 1);
    for (int i = 0; i < 3; ++i) {
      const char *text = i == 0 ? "a" : (i == 1 ? "b" : "c");
      kc_inttb_add_row(&t, &i);
      kc_strtb_add_row(&s, &text);
    }
    kc_inttb_sort(&t, 1, &key);
    kc_strtb_sort(&s, 1, &key);
    ASSERT_EQ(0, kc_inttb_delete_row(&t, c.row));
    ASSERT_EQ(0, kc_strtb_delete_row(&s, c.row));
    EXPECT_EQ(c.int_sorted, t.sorted) << "row " << c.row;
    EXPECT_EQ(1, s.sorted) << "row " << c.row;
    EXPECT_EQ(2, s.row_count);
    kc_inttb_free(&t);
    kc_strtb_free(&s);
  }
}

// The table is sorted again before each change, so every case starts from a sorted state. The
// clear case comes last because set_row and set_cell need row 0 to exist.
TEST_F(TableTest, ChangesClearTheSortedState) {
  AddInts({{1, 1}, {2, 2}});
  int key = 0, v[2] = {3, 3};
  struct Case { const char *what; int (*change)(Kc_IntTable *, int *); } cases[] = {
      {"add_row", [](Kc_IntTable *t, int *v) { return kc_inttb_add_row(t, v); }},
      {"insert_row", [](Kc_IntTable *t, int *v) { return kc_inttb_insert_row(t, 0, v); }},
      {"set_row", [](Kc_IntTable *t, int *v) { return kc_inttb_set_row(t, 0, v); }},
      {"set_cell", [](Kc_IntTable *t, int *) { return kc_inttb_set_cell(t, 1, 0, 7); }},
      {"clear", [](Kc_IntTable *t, int *) { return kc_inttb_clear(t); }},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(0, kc_inttb_sort(&ints_, 1, &key));
    ASSERT_EQ(0, c.change(&ints_, v)) << c.what;
    EXPECT_EQ(0, ints_.sorted) << c.what;
    // Zero is also a valid column number, so sort_column means something only while sorted is 1.
    EXPECT_EQ(0, ints_.sort_column) << c.what;
  }
}

// 1.0000000005 is 5e-10 away from 1.0 and counts as equal, while 1.000001 is too far from it. The
// match is at row 1 in insertion order and at row 0 after sorting, so both kinds of search must
// apply the tolerance.
TEST_F(TableTest, DoubleCellsEqualWithinZeroEpsilon) {
  Kc_DoubleTable t{};
  ASSERT_EQ(0, kc_dbltb_init(&t, 1));
  double values[] = {3.0, 1.0000000005, 2.0};
  for (double &v : values) kc_dbltb_add_row(&t, &v);
  int found = 0, row = -1;
  ASSERT_EQ(0, kc_dbltb_find_from(&t, 0, 0, 1.0, &row, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(1, row);
  ASSERT_EQ(0, kc_dbltb_find(&t, 0, 1.000001, &found));
  EXPECT_EQ(0, found);
  int key = 0;
  ASSERT_EQ(0, kc_dbltb_sort(&t, 1, &key));
  ASSERT_EQ(0, kc_dbltb_find_from(&t, 0, 0, 1.0, &row, &found));
  EXPECT_EQ(1, found);
  EXPECT_EQ(0, row);
  kc_dbltb_free(&t);
}

TEST_F(TableTest, StringTableOwnsCopiesAndSwapsOnSort) {
  Kc_StrTable t{};
  ASSERT_EQ(0, kc_strtb_init(&t, 2));
  char buf[8] = "zed";
  const char *row1[2] = {buf, "1"};
  const char *row2[2] = {"abc", "2"};
  kc_strtb_add_row(&t, row1);
  kc_strtb_add_row(&t, row2);
  buf[0] = 'X';  // the table holds its own copy
  int key = 0;
  ASSERT_EQ(0, kc_strtb_sort(&t, 1, &key));
  char *cells[2] = {nullptr, nullptr};
  // "zed" sorts after "abc" and so moves to row 1, taking "1" with it: a sort swaps whole rows.
  ASSERT_EQ(0, kc_strtb_get_row(&t, 1, cells));
  EXPECT_STREQ("zed", cells[0]);
  EXPECT_STREQ("1", cells[1]);
  int found = 0;
  kc_strtb_find(&t, 0, "ZED", &found);
  EXPECT_EQ(0, found);  // case-sensitive
  ASSERT_EQ(0, kc_strtb_set_cell(&t, 1, 0, "replaced"));
  kc_strtb_get_cell(&t, 1, 0, &cells[0]);
  EXPECT_STREQ("replaced", cells[0]);
  kc_strtb_free(&t);
}

// A string cell shows up to 14 characters; a longer one keeps 11 and ends in "...", so the
// 15-character text becomes "exactly15ch...". Numeric columns have no separator, so -12 and
// 123456789 run together as -12123456789.
TEST_F(TableTest, DescribeFormatsRowsPerCellType) {
  Kc_StrTable s{};
  kc_strtb_init(&s, 2);
  const char *row[2] = {"fourteen chars", "exactly15chars!"};
  kc_strtb_add_row(&s, row);
  Kc_DoubleTable d{};
  kc_dbltb_init(&d, 2);
  double dv[2] = {1.5, -1234567890.25};
  kc_dbltb_add_row(&d, dv);
  Kc_LongTable l{};
  kc_lngtb_init(&l, 2);
  long lv[2] = {-12, 123456789};
  kc_lngtb_add_row(&l, lv);

  struct Case { const char *what; std::vector<std::string> expected; std::vector<std::string> got; };
  Capture cs, cd, cl;
  kc_strtb_describe(&s, cs.Sink());
  kc_dbltb_describe(&d, cd.Sink());
  kc_lngtb_describe(&l, cl.Sink());
  Case cases[] = {
      {"string", {"String Table", "------------", "     Table has 2 columns",
                  "     Table has 1 rows ( 25 allocated)", "     Table is not sorted",
                  "     fourteen chars exactly15ch..."}, cs.Lines()},
      {"double", {"Double Precision Table", "----------------------", "     Table has 2 columns",
                  "     Table has 1 rows ( 25 allocated)", "     Table is not sorted",
                  "           1.500-1234567890.250"}, cd.Lines()},
      {"long", {"Long Integer Table", "------------------", "     Table has 2 columns",
                "     Table has 1 rows ( 25 allocated)", "     Table is not sorted",
                "        -12123456789"}, cl.Lines()},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, c.got) << c.what;
  kc_strtb_free(&s);
  kc_dbltb_free(&d);
  kc_lngtb_free(&l);
}

TEST_F(TableTest, PointerTableDescribesSummaryOnly) {
  Kc_PtrTable p{};
  kc_ptrtb_init(&p, 1);
  void *v = &p;
  kc_ptrtb_add_row(&p, &v);
  Capture cap;
  ASSERT_EQ(0, kc_ptrtb_describe(&p, cap.Sink()));
  // Title, underline, column count, row count and sort state make five lines; no line is printed
  // for the stored pointer.
  EXPECT_EQ(5u, cap.Lines().size());
  EXPECT_EQ("Pointer Table", cap.Lines()[0]);
  kc_ptrtb_free(&p);
}

// A freed table is a known state: freeing it again succeeds and describe reports it as not
// initialized, but clear is an error. The fixture's TearDown relies on this when it frees ints_
// once more.
TEST_F(TableTest, FreedAndForeignTables) {
  ASSERT_EQ(0, kc_inttb_free(&ints_));
  EXPECT_EQ(0, kc_inttb_free(&ints_));  // free twice does nothing
  Capture cap;
  ASSERT_EQ(0, kc_inttb_describe(&ints_, cap.Sink()));
  EXPECT_EQ((std::vector<std::string>{"Int Integer Table", "-----------------",
                                      "    Table not initialized"}),
            cap.Lines());
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_EQ(1, kc_inttb_clear(&ints_));
  EXPECT_EQ((std::vector<long>{1}), TakeErrorCodes());

  Kc_LongTable zeroed{};
  // A zeroed table that was never initialized is not the same as a freed one, and free refuses it
  // with code 1.
  EXPECT_EQ(1, kc_lngtb_free(&zeroed));
  // A long table is not an int table: describe posts and prints nothing.
  Kc_LongTable longs{};
  kc_lngtb_init(&longs, 1);
  Capture none;
  // The table's kind has to be checked before anything is printed. This error and the one from the
  // zeroed table make up the two codes below.
  EXPECT_EQ(1, kc_inttb_describe(reinterpret_cast<Kc_IntTable *>(&longs), none.Sink()));
  EXPECT_TRUE(none.Lines().empty());
  EXPECT_EQ((std::vector<long>{1, 1}), TakeErrorCodes());
  kc_lngtb_free(&longs);
}

}  // namespace
