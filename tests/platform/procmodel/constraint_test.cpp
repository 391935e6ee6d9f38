// A constraint is among its features' dependents exactly while an operation
// holds it, whatever takes it off: the operation's removal calls, the
// operation's deletion, a read of a file that holds it nowhere.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

// The dependents of an element, as identities.
std::vector<IUnknown*> DependentsOf(IUnknown* element) {
  CComPtr<IAPElement> e = As<IAPElement>(element);
  std::vector<IUnknown*> out;
  int count = 0;
  EXPECT_EQ(S_OK, e->GetNumDependents(&count));
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPElement> d;
    EXPECT_EQ(S_OK, e->GetDependent(i, &d));
    out.push_back(As<IUnknown>(d.p).p);  // the document keeps it
  }
  return out;
}

bool Lists(IUnknown* feature, IUnknown* dependent) {
  const std::vector<IUnknown*> all = DependentsOf(feature);
  return std::find(all.begin(), all.end(), As<IUnknown>(dependent).p) != all.end();
}

int Features(IAPConstraint* c) {
  int objects = -1, targets = -1;
  c->GetNumObjectFeatures(&objects);
  c->GetNumTargetFeatures(&targets);
  return objects + targets;
}

struct OperationKind {
  const char* name;
  std::function<CComPtr<IAPNode>(Builder&, IAPNode* object, IAPNode* target, CComPtr<IAPConstraint>&)> make;
};

CComPtr<IAPConstraint> OnlyConstraint(IAPNode* operation) {
  CComPtr<IAPConstraint> c;
  As<IAPOperation>(operation)->GetConstraint(0, &c);
  return c;
}

const OperationKind kKinds[] = {
    {"assembly",
     [](Builder& b, IAPNode* object, IAPNode* target, CComPtr<IAPConstraint>& c) {
       CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Seat");
       c = b.Constraint(op, 2, {object}, {target});
       return op;
     }},
    {"kinematic",
     [](Builder& b, IAPNode* object, IAPNode* target, CComPtr<IAPConstraint>& c) {
       CComPtr<IAPNode> op = b.KinematicOperation(nullptr, "Slide");
       c = b.KinematicConstraint(op, 4, 2.5, 50, object, target);
       return op;
     }},
    {"measurement",
     [](Builder& b, IAPNode* object, IAPNode* target, CComPtr<IAPConstraint>& c) {
       CComPtr<IAPNode> op = b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {object}, {target}, -1, 1);
       c = OnlyConstraint(op);
       return op;
     }},
};

struct Road {
  const char* name;
  // Takes the constraint off its operation; true when the operation is
  // still in the document to take it back.
  std::function<bool(IAPDocument*, IAPNode* op, IAPConstraint* c)> takeOff;
};

const Road kRoads[] = {
    {"RemoveConstraint",
     [](IAPDocument*, IAPNode* op, IAPConstraint* c) {
       EXPECT_EQ(S_OK, As<IAPOperation>(op)->RemoveConstraint(c));
       return true;
     }},
    {"RemoveConstraintByIndex",
     [](IAPDocument*, IAPNode* op, IAPConstraint*) {
       EXPECT_EQ(S_OK, As<IAPOperation>(op)->RemoveConstraintByIndex(0));
       return true;
     }},
    {"the operation deleted",
     [](IAPDocument* doc, IAPNode* op, IAPConstraint*) {
       EXPECT_EQ(S_OK, doc->DeleteNodeFromProcess(op));
       return false;
     }},
};

void PrintTo(const OperationKind& k, std::ostream* os) { *os << k.name; }
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class TakenOff : public ::testing::TestWithParam<std::tuple<OperationKind, Road>> {};

TEST_P(TakenOff, LeavesItsFeaturesAndComesBackWhole) {
  const auto& [kind, road] = GetParam();
  Builder b;
  CComPtr<IAPNode> base = b.Part(nullptr, "Base");
  CComPtr<IAPNode> top = b.Plane(base, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> foot = b.Plane(cover, "Foot", {0, 0, 0}, {0, 0, -1}, 10, 10);
  CComPtr<IAPConstraint> c;
  CComPtr<IAPNode> op = kind.make(b, foot, top, c);
  ASSERT_TRUE(c);
  ASSERT_TRUE(Lists(foot, c) && Lists(top, c));

  const bool kept = road.takeOff(b.document(), op, c);

  EXPECT_FALSE(Lists(foot, c));
  EXPECT_FALSE(Lists(top, c));
  CComPtr<IAPOperation> owner;
  EXPECT_EQ(S_FALSE, c->GetOperation(&owner)) << "no operation is an answer";
  EXPECT_FALSE(owner);
  // It still names its features: given back, it is what it was.
  EXPECT_EQ(Features(c), 2);
  if (!kept) return;
  ASSERT_EQ(S_OK, As<IAPOperation>(op.p)->AddConstraint(c));
  EXPECT_TRUE(Lists(foot, c));
  EXPECT_TRUE(Lists(top, c));
  EXPECT_EQ(S_OK, c->GetOperation(&owner));
  EXPECT_EQ(As<IUnknown>(owner.p), As<IUnknown>(op.p));
}

INSTANTIATE_TEST_SUITE_P(EveryKindEveryRoad, TakenOff, ::testing::Combine(::testing::ValuesIn(kKinds),
                                                                          ::testing::ValuesIn(kRoads)),
                         [](const auto& info) {
                           std::string name = std::string(std::get<0>(info.param).name) + "_" +
                                              std::get<1>(info.param).name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A constraint being made names its features before an operation takes it:
// until then (and when it is never taken) it stands against nothing. Its
// features follow it while it is held, one by one.
TEST(Constraints, AFreeConstraintIsNoOnesDependent) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> a = b.Plane(part, "A", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> z = b.Plane(part, "Z", {0, 0, 1}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Op");
  CComPtr<IAPConstraint> c;
  ASSERT_EQ(S_OK, b.document()->CreateProcessElement(CLSID_APConstraint, IID_IAPConstraint,
                                                      reinterpret_cast<void**>(&c)));
  ASSERT_EQ(S_OK, c->AddObjectFeature(As<IAPFeature>(a.p)));
  EXPECT_FALSE(Lists(a, c));
  ASSERT_EQ(S_OK, c->RemoveObjectFeatureByIndex(0));
  ASSERT_EQ(S_OK, c->AddObjectFeature(As<IAPFeature>(a.p)));
  ASSERT_EQ(S_OK, As<IAPOperation>(op.p)->AddConstraint(c));
  EXPECT_TRUE(Lists(a, c));
  ASSERT_EQ(S_OK, c->AddTargetFeature(As<IAPFeature>(z.p)));
  EXPECT_TRUE(Lists(z, c));
  ASSERT_EQ(S_OK, c->RemoveTargetFeatureByIndex(0));
  EXPECT_FALSE(Lists(z, c));
  // Held once: a second operation, or the same one again, is refused.
  CComPtr<IAPNode> other = b.AssemblyOperation(nullptr, "Other");
  EXPECT_EQ(E_FAIL, As<IAPOperation>(other.p)->AddConstraint(c));
  EXPECT_EQ(E_FAIL, As<IAPOperation>(op.p)->AddConstraint(c));
  EXPECT_EQ(DependentsOf(a).size(), 1u);
}

// The other referrers that leave with a deleted subtree go from the lists
// of what stays, too; a cut (taken out, not deleted) keeps them, for the
// paste to find.
TEST(Constraints, WhatIsDeletedIsNoDependentOfWhatStays) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> custom = b.CustomOperation(sub, "Custom", 2);
  ASSERT_EQ(S_OK, As<IAPCustomOperation>(custom.p)->SetReference("face", As<IAPElement>(face.p)));
  CComPtr<IAPNode> inner = b.AssemblyOperation(sub, "Inner");
  CComPtr<IAPConstraint> c = b.Constraint(inner, 2, {face}, {face});
  ASSERT_EQ(DependentsOf(face).size(), 2u);

  ASSERT_EQ(S_OK, b.document()->RemoveChild(b.root(), sub));
  EXPECT_EQ(DependentsOf(face).size(), 2u) << "a cut subtree still refers";
  ASSERT_EQ(S_OK, b.document()->AddChild(b.root(), sub));

  ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(sub));
  EXPECT_TRUE(DependentsOf(face).empty());
}

// A file (older, or another's) may hold a constraint that no operation of
// it holds: read, it refers to nothing, and the document saves and reads
// again as any other.
TEST(Constraints, AFilesConstraintThatNoOperationHoldsRefersToNothing) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part");
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> edge = b.Plane(part, "Edge", {0, 0, 1}, {1, 0, 0}, 1, 1);
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Op");
  b.Constraint(op, 2, {face}, {edge});
  b.Constraint(op, 1, {edge}, {face});
  std::string text = pmtest::Snapshot(b.document());
  // The operation lets go of its first constraint in the file only.
  const std::regex held("constraints=\"([0-9]+) ([0-9]+)\"");
  ASSERT_TRUE(std::regex_search(text, held));
  text = std::regex_replace(text, held, "constraints=\"$2\"");
  const std::string dir = pmtest::TempDir();
  pmtest::WriteFile(dir + "/loose.pdo", text);

  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument((dir + "/loose.pdo").c_str()));
  CComPtr<IAPNode> readFace, readOp;
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Part:Face", &readFace));
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Op", &readOp));
  ASSERT_EQ(DependentsOf(readFace).size(), 1u);
  EXPECT_EQ(DependentsOf(readFace)[0], As<IUnknown>(OnlyConstraint(readOp).p).p);
  const std::string saved = pmtest::Snapshot(doc);
  pmtest::WriteFile(dir + "/again.pdo", saved);
  CComPtr<IAPDocument> again = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, again->OpenDocument((dir + "/again.pdo").c_str()));
  EXPECT_EQ(pmtest::Snapshot(again), saved);
}

}  // namespace
