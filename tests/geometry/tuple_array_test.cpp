/*
 * Checks a growable array of fixed-width records whose fields are stored in one column per field.
 * Appending fills the columns and enlarges them when full, reading and overwriting go by record
 * index, and clearing releases the storage but keeps the settings. The width can change only while
 * the array is empty. Calls report bad input or a failed allocation through their status, and the
 * cases confirm that existing data and output buffers survive such failures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/TupleArray.h"

namespace {

// No columns exist before the first append, so even record 0 has to be refused on the count and
// not by looking at storage.
TEST(TupleArray, NewArrayIsEmptyAndRefusesRecordZero) {
  CDoubleTupleArray a;
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.growthFactor, 2);
  EXPECT_EQ(a.columns, nullptr);
  double out = 42.0;
  EXPECT_EQ(a.GetRecord(0, &out), E_FAIL);
  EXPECT_EQ(out, 42.0);
}

TEST(TupleArray, CapacityDoublesFromTwoAndRecordsReadBackInOrder) {
  CDoubleTupleArray a;
  // The first append makes room for two, and a full array multiplies its capacity by growthFactor.
  // The third append thus goes from 2 to 4, the fifth to 8 and the ninth to 16.
  const int expectedCapacity[] = {2, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int i = 0; i < 9; ++i) {
    const double v = 10.0 + i;
    ASSERT_EQ(a.Append(&v), S_OK);
    EXPECT_EQ(a.capacity, expectedCapacity[i]) << "after append " << i + 1;
  }
  int n = -1;
  EXPECT_EQ(a.GetCount(&n), S_OK);
  EXPECT_EQ(n, 9);
  for (int i = 0; i < 9; ++i) {
    double v = 0;
    ASSERT_EQ(a.GetRecord(i, &v), S_OK);
    EXPECT_EQ(v, 10.0 + i);
    EXPECT_EQ(a.columns[0][i], 10.0 + i);  // readers use the column directly
  }
}

TEST(TupleArray, SetWidthRules) {
  CDoubleTupleArray a;
  EXPECT_EQ(a.SetWidth(0), E_FAIL);
  EXPECT_EQ(a.SetWidth(-2), E_FAIL);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.SetWidth(3), S_OK);
  EXPECT_EQ(a.width, 3);
  const double rec[3] = {1, 2, 3};
  ASSERT_EQ(a.Append(rec), S_OK);
  // With a record stored, a narrower width would no longer match the existing columns, so the
  // change is refused and the width stays at 3.
  EXPECT_EQ(a.SetWidth(2), E_FAIL);
  EXPECT_EQ(a.width, 3);
}

TEST(TupleArray, WideRecordsAreStoredColumnByColumnAndReturnedExactly) {
  CDoubleTupleArray a(3);
  // Five records force growth from 2 to 4 and from 4 to 8, so the early ones are copied twice and
  // must still match exactly.
  const double recs[5][3] = {{1.5, -2.25, 1e-300}, {0, -0.0, 3}, {7, 8, 9}, {1e300, 2, 3}, {4, 5, 6}};
  for (const auto& r : recs) ASSERT_EQ(a.Append(r), S_OK);
  for (int i = 0; i < 5; ++i) {
    double out[3] = {};
    ASSERT_EQ(a.GetRecord(i, out), S_OK);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(out[c], recs[i][c]) << "record " << i << " field " << c;
      EXPECT_EQ(a.columns[c][i], recs[i][c]);
    }
  }
  // Negative zero compares equal to zero, so the EXPECT_EQ checks above would not notice a lost
  // sign.
  EXPECT_TRUE(std::signbit(a.columns[1][1]));
}

TEST(TupleArray, IndexOutsideRangeIsRefusedWithoutWriting) {
  CDoubleTupleArray a(2);
  const double rec[2] = {1, 2};
  a.Append(rec);
  a.Append(rec);
  // With two records, index 2 is the first one past the end. Validity follows the record count.
  for (int index : {-1, 2, 100}) {
    double out[2] = {-7, -7};
    EXPECT_EQ(a.GetRecord(index, out), E_FAIL) << index;
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(out[1], -7);
    EXPECT_EQ(a.SetRecord(index, rec), E_FAIL) << index;
  }
}

TEST(TupleArray, SetRecordOverwritesInPlace) {
  CDoubleTupleArray a(2);
  const double r0[2] = {1, 2}, r1[2] = {3, 4}, r2[2] = {5, 6};
  a.Append(r0);
  a.Append(r1);
  // Overwriting record 0 must leave record 1 alone, which the second read confirms.
  ASSERT_EQ(a.SetRecord(0, r2), S_OK);
  double out[2];
  a.GetRecord(0, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 6);
  a.GetRecord(1, out);
  EXPECT_EQ(out[0], 3);
}

TEST(TupleArray, ClearRestartsWithRoomForTwoAndKeepsWidth) {
  CDoubleTupleArray a;
  a.SetWidth(6);
  // A factor other than the default of 2 shows that Clear keeps the setting instead of resetting
  // it.
  a.growthFactor = 3;
  const double rec[6] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 5; ++i) a.Append(rec);
  EXPECT_EQ(a.Clear(), S_OK);
  EXPECT_EQ(a.count, 0);
  EXPECT_EQ(a.capacity, 0);
  EXPECT_EQ(a.columns, nullptr);
  EXPECT_EQ(a.width, 6);
  EXPECT_EQ(a.growthFactor, 3);
  double out[6];
  EXPECT_EQ(a.GetRecord(0, out), E_FAIL);
  ASSERT_EQ(a.Append(rec), S_OK);
  // Growth starts over at two; the capacity reached before Clear is not remembered.
  EXPECT_EQ(a.capacity, 2);
  // Width is changeable again once empty.
  EXPECT_EQ(a.Clear(), S_OK);
  EXPECT_EQ(a.SetWidth(2), S_OK);
}

TEST(TupleArray, StringsAreCopiedByValue) {
  CStringTupleArray names;
  std::string s = "first";
  // The array takes a pointer but copies the string, so changing s afterwards must not affect
  // record 0.
  names.Append(&s);
  s = "changed";
  // Too long for a string's internal buffer, so its text lives on the heap. The third append then
  // grows the columns and has to carry that text over intact.
  std::string long_text(1000, 'x');
  names.Append(&long_text);
  names.Append(&s);
  std::string out;
  ASSERT_EQ(names.Get(0, &out), S_OK);
  EXPECT_EQ(out, "first");
  ASSERT_EQ(names.Get(1, &out), S_OK);
  EXPECT_EQ(out, long_text);
  ASSERT_EQ(names.Get(2, &out), S_OK);
  EXPECT_EQ(out, "changed");
}

TEST(TupleArray, ScalarInstancesKeepTheirValues) {
  CByteTupleArray flags;
  CLongTupleArray longs;
  CIntTupleArray ints;
  CNodeTupleArray nodes;
  int dummy[3];
  for (int i = 0; i < 3; ++i) {
    // 255 would be altered by a signed byte type, just as INT32_MIN below tests the far end of the
    // 32-bit range.
    const unsigned char f = static_cast<unsigned char>(i == 1 ? 255 : i);
    const std::int32_t l = i == 2 ? INT32_MIN : i;
    // The array stores the address itself, so the check at the end compares pointers, not the
    // integers they point to.
    const void* p = &dummy[i];
    flags.Append(&f);
    longs.Append(&l);
    ints.Append(&i);
    nodes.Append(&p);
  }
  unsigned char f = 0;
  std::int32_t l = 0;
  int n = 0;
  const void* p = nullptr;
  flags.GetRecord(1, &f);
  longs.GetRecord(2, &l);
  ints.Get(2, &n);
  nodes.GetRecord(2, &p);
  EXPECT_EQ(f, 255);
  EXPECT_EQ(l, INT32_MIN);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(p, &dummy[2]);
}

// An element whose copy fails on demand, standing in for memory running out
// while the columns grow.
struct Fragile {
  // One budget shared by all instances, starting so high that normal use does not exhaust it. A
  // test that lowers it must raise it again.
  static inline int copiesLeft = 1 << 30;
  int v = 0;
  Fragile() = default;
  explicit Fragile(int x) : v(x) {}
  Fragile& operator=(const Fragile& o) {
    // Throws before v is assigned, so the target keeps its old value. With a budget of 5, five
    // copies succeed and the sixth throws.
    if (copiesLeft-- <= 0) throw std::bad_alloc();
    v = o.v;
    return *this;
  }
};

// Growth must be all or nothing: the old columns stay in use until the new ones are completely
// filled. Append turns the exception into E_FAIL.
TEST(TupleArray, FailedGrowthKeepsStoredRecordsReadable) {
  CTupleArray<Fragile> a(2);
  for (int i = 0; i < 4; ++i) {
    const Fragile rec[2] = {Fragile(i), Fragile(-i)};
    ASSERT_EQ(a.Append(rec), S_OK);
  }
  ASSERT_EQ(a.capacity, 4);
  // The array is full at four records, so the next append must grow. Four copies fill the first
  // new column, the fifth starts the second column and the sixth throws.
  Fragile::copiesLeft = 5;  // fails while copying the second column
  const Fragile extra[2] = {Fragile(9), Fragile(9)};
  EXPECT_EQ(a.Append(extra), E_FAIL);
  // Restored before reading back, because GetRecord also copies elements and would run into the
  // same limit.
  Fragile::copiesLeft = 1 << 30;
  EXPECT_EQ(a.count, 4);
  EXPECT_EQ(a.capacity, 4);
  for (int i = 0; i < 4; ++i) {
    Fragile out[2];
    ASSERT_EQ(a.GetRecord(i, out), S_OK);
    EXPECT_EQ(out[0].v, i);
    EXPECT_EQ(out[1].v, -i);
  }
  // The same append succeeds once copying works again, so the failed attempt left the array able
  // to grow.
  EXPECT_EQ(a.Append(extra), S_OK);
  EXPECT_EQ(a.count, 5);
}

}  // namespace
