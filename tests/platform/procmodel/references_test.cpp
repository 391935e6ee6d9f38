// The walk for references that lead out of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procmodel/references.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::NameOf;

namespace {

std::vector<std::string> Named(const std::vector<OutsideReference>& found) {
  std::vector<std::string> out;
  for (const auto& r : found) out.push_back(NameOf(r.from) + "->" + NameOf(r.to));
  return out;
}

// Lid's features are used by an operation, a measurement, a datum and a DRF
// of another part and a tolerance there; taken out of the tree, every one
// of those references leads out of the process, unless the lid still counts.
TEST(OutsideReferences, EveryKindOfReferenceIntoADetachedPartIsFound) {
  Builder b;
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> hole = b.Hole(base, "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> lid = b.Part(nullptr, "Lid");
  CComPtr<IAPNode> face = b.Plane(lid, "Face", {0, 0, 5}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> pin = b.Pin(lid, "Pin", {0, 0, 5}, {0, 0, -1}, 0.9, 5);
  CComPtr<IAPDrf> lidDrf = b.Drf(lid, "A", {b.Datum(lid, "A", {face})});
  b.GdtTolerance(hole, "Position", 10, 0.1, lidDrf);
  CComPtr<IAPNode> mount = b.AssemblyOperation(nullptr, "Mount");
  CComPtr<IAPConstraint> constraint = b.Constraint(mount, 2, {pin}, {hole});
  pmtest::As<IAPElement>(constraint.p)->SetName("Pin In Hole");
  b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {face}, {hole}, -1, 1);
  EXPECT_TRUE(FindOutsideReferences(b.document()).empty());

  ASSERT_EQ(S_OK, b.document()->RemoveChild(b.root(), lid));
  // The measurement names its features through its own (unnamed) constraint.
  EXPECT_EQ(Named(FindOutsideReferences(b.document())),
            (std::vector<std::string>{"Position->A", "Pin In Hole->Pin", "->Face"}));
  EXPECT_TRUE(FindOutsideReferences(b.document(), {lid.p}).empty());
  EXPECT_TRUE(FindOutsideReferences(nullptr).empty());
}

}  // namespace
