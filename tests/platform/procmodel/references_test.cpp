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

namespace {

// An operation that comes before a part in the tree's order and uses one
// of its features (through a constraint, or a custom operation's own
// reference) leads forward; one after the part, or using an earlier part,
// does not. A pattern's member counts as a feature of the pattern's part.
TEST(LateReferences, AnOperationBeforeThePartItUsesIsFound) {
  Builder b;
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> hole = b.Hole(base, "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> early = b.AssemblyOperation(sub, "Early");
  CComPtr<IAPNode> fit = b.CustomOperation(nullptr, "Fit", 2, "Set", "Asm");
  CComPtr<IAPNode> lid = b.Part(nullptr, "Lid");
  CComPtr<IAPNode> pin = b.Pin(lid, "Pin", {0, 0, 5}, {0, 0, -1}, 0.9, 5);
  CComPtr<IAPNode> pattern = b.Pattern(lid, "Studs", 1);
  CComPtr<IAPNode> stud = b.Pin(pattern, "Stud", {0, 0, 5}, {0, 0, -1}, 0.9, 5);
  CComPtr<IAPNode> late = b.AssemblyOperation(nullptr, "Late");
  CComPtr<IAPConstraint> onBase = b.Constraint(early, 2, {hole}, {hole});
  CComPtr<IAPConstraint> onLid = b.Constraint(early, 2, {stud}, {hole});
  pmtest::As<IAPElement>(onLid.p)->SetName("Stud In Hole");
  b.Constraint(late, 2, {pin}, {hole});
  pmtest::As<IAPCustomOperation>(fit.p)->SetReference("Bolt", pmtest::As<IAPElement>(pin.p));
  std::vector<std::string> found;
  for (const LateReference& r : FindLateReferences(b.document()))
    found.push_back(NameOf(r.from) + "->" + NameOf(r.to) + " by " + NameOf(r.operation) + " of " + NameOf(r.part));
  EXPECT_EQ(found, (std::vector<std::string>{"Stud In Hole->Stud by Early of Lid", "Fit->Pin by Fit of Lid"}));
  EXPECT_TRUE(FindLateReferences(nullptr).empty());
}

}  // namespace
