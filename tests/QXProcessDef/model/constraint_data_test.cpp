// The constraint entry: each form keeps its own values and zeroes the other's.
#include <gtest/gtest.h>

#include "model/CConstraintData.h"

namespace {

// The numbers start at -1, so a getter that writes nothing shows up as -1 and cannot pass for a
// zeroed value.
struct Fields {
  CString object, target;
  int isFloat = -1, fastener = -1, type = -1, weight = -1;
  double diameter = -1, dimension = -1;
};

// Copies everything out through the getters, so callers may pass a temporary entry and keep only
// the result.
Fields Read(const CConstraintData& c) {
  Fields f;
  c.GetObject(&f.object);
  c.GetTarget(&f.target);
  c.GetFloat(&f.isFloat);
  c.GetFastener(&f.fastener);
  c.GetFastenerDiameter(&f.diameter);
  c.GetConstraintType(&f.type);
  c.GetDimension(&f.dimension);
  c.GetWeight(&f.weight);
  return f;
}

TEST(ConstraintData, EachFormKeepsItsValuesAndZeroesTheOthers) {
  // Both forms take five arguments, so the literal types pick the constructor: int then double
  // here, double then int in the second case.
  Fields a = Read(CConstraintData(CString("P:Pin"), CString("B:Hole"), 1, 1, 6.5));
  EXPECT_EQ("P:Pin", a.object.str());
  EXPECT_EQ("B:Hole", a.target.str());
  EXPECT_EQ(1, a.isFloat);
  EXPECT_EQ(1, a.fastener);
  EXPECT_EQ(6.5, a.diameter);
  EXPECT_EQ(0, a.type);
  EXPECT_EQ(0.0, a.dimension);
  EXPECT_EQ(0, a.weight);

  Fields k = Read(CConstraintData(CString("P:Plane"), CString(""), 4, 12.25, 80));
  EXPECT_EQ("P:Plane", k.object.str());
  EXPECT_EQ("", k.target.str());
  EXPECT_EQ(4, k.type);
  EXPECT_EQ(12.25, k.dimension);
  EXPECT_EQ(80, k.weight);
  EXPECT_EQ(0, k.isFloat);
  EXPECT_EQ(0, k.fastener);
  EXPECT_EQ(0.0, k.diameter);
}

}  // namespace
