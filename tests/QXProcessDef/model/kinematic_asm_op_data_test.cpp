// The kinematic assembly operation record: type, dimension and weight read
// and written through the kinematic constraint, the base type and value
// left alone, and stores that keep the operation whole.
#include "model/CKinematicAsmOpData.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// Kinematic values and the base constraint's own, per constraint.
std::string KinematicOf(IAPNode* operation) {
  CComPtr<IAPOperation> op = As<IAPOperation>(operation);
  std::string text;
  int count = 0;
  op->GetNumConstraints(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> c;
    op->GetConstraint(i, &c);
    // The kinematic values are read through a second interface of the same constraint object, so k
    // and c speak of one constraint.
    CComPtr<IAPConstraint2> k = As<IAPConstraint2>(c.p);
    int type = 0, weight = 0, baseType = 0, objects = 0;
    long valueSet = 0;
    double dimension = 0;
    k->GetKinematicType(&type);
    k->GetDimension(&dimension);
    k->GetWeight(&weight);
    c->GetConstraintType(&baseType);
    c->IsValueSet(&valueSet);
    c->GetNumObjectFeatures(&objects);
    char line[96];
    std::snprintf(line, sizeof line, "[%d %g %d base %d%s obj %d]", type, dimension, weight, baseType,
                  valueSet ? " value" : "", objects);
    text += line;
  }
  return text;
}

// Members are built in the order they are declared, after those of ModelTest, so b and h1 to h3
// exist before the first line here, and plane and op before the constructor body links them. The
// root's children end up as Part A, Part B, Kin.
struct KinematicTest : ModelTest {
  CComPtr<IAPNode> root = b.root();
  CComPtr<IAPElement> rootElement = As<IAPElement>(root.p);
  CComPtr<IAPNode> other = b.Part(nullptr, "Part B");
  CComPtr<IAPNode> plane = b.Plane(other, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> op = b.KinematicOperation(nullptr, "Kin");
  CComPtr<IAPElement> opElement = As<IAPElement>(op.p);
  KinematicTest() {
    b.KinematicConstraint(op, 4, 12.5, 60, plane, h1);
    // With two object features on one constraint the load test reads an empty object name, while
    // the single target H3 keeps its name. No kinematic value is given here, and 0, 0.0 and 100
    // are read back.
    b.Constraint(op, 1, {plane, h2}, {h3});  // a new constraint's kinematic values
  }
};

TEST_F(KinematicTest, LoadsTypeDimensionAndWeight) {
  // Building the record in mode 0 already loads it, so no load call comes before the checks.
  CKinematicAsmOpData record(0, opElement, 1, view, rootElement);
  ASSERT_EQ(2, static_cast<int>(record.m_constraints.size()));
  struct Expected {
    const char* object;
    const char* target;
    int type;
    double dimension;
    int weight;
  };
  const Expected expected[] = {{"Process:Part B:Face", "Process:Part A:H1", 4, 12.5, 60},
                               {"", "Process:Part A:H3", 0, 0.0, 100}};
  for (int i = 0; i < 2; ++i) {
    CString object, target;
    int type = -1, weight = -1;
    double dimension = -1;
    ASSERT_EQ(S_OK, record.GetConstraint(i, &object, &target, &type, &dimension, &weight));
    EXPECT_EQ(expected[i].object, object.str()) << i;
    EXPECT_EQ(expected[i].target, target.str()) << i;
    EXPECT_EQ(expected[i].type, type) << i;
    EXPECT_EQ(expected[i].dimension, dimension) << i;
    EXPECT_EQ(expected[i].weight, weight) << i;
  }
  EXPECT_EQ("KinematicAssemblyOperation", CKinematicAsmOpData(1, nullptr, 0, view, rootElement).m_name.str());
  // An assembly operation is no kinematic one: its texts only.
  CComPtr<IAPNode> asmOp = b.AssemblyOperation(nullptr, "Asm");
  b.Constraint(asmOp, 1, {plane}, {h1});
  CKinematicAsmOpData wrong(0, As<IAPElement>(asmOp.p), 0, view, rootElement);
  // The answer is S_FALSE rather than a failure: the name is still read, the constraints are not.
  EXPECT_EQ(S_FALSE, wrong.LoadFromModel());
  EXPECT_EQ("Asm", wrong.m_name.str());
  EXPECT_TRUE(wrong.m_constraints.empty());
  // A failing kinematic read ends the load with what was read before.
  qx::procmodel::InjectFault("IAPConstraint2::GetWeight", 2, E_FAIL);
  // The fault hits the second weight read, which belongs to the second constraint. The first was
  // complete by then and is kept, so one of two remains.
  CKinematicAsmOpData cut(0, opElement, 1, view, rootElement);
  qx::procmodel::ClearFaults();
  EXPECT_EQ(1u, cut.m_constraints.size());
}

TEST_F(KinematicTest, WritesTheDimensionAlwaysAndNeverTheBaseValues) {
  CKinematicAsmOpData record(0, opElement, 1, view, rootElement);
  record.ClearConstraints();
  record.AddConstraint(CString("Process:Part B:Face"), CString("Process:Part A:H2"), 0, 0.0, 100);
  // Empty names add no feature: the journal shows neither AddObjectFeature nor AddTargetFeature
  // for this one, and it reads back as obj 0.
  record.AddConstraint(CString(""), CString(""), 4, 3.25, 10);
  // The operation leaves the tree first and returns last, so the edits in between happen outside
  // it. Constraints are removed from the highest index down, 1 then 0, because removing 0 first
  // would shift the other one to 0. The final 1 is the index of the sibling before it: Part A is 0
  // and Part B is 1, so Kin comes back behind Part B.
  EXPECT_EQ(
      "IAPDocument::RemoveChild(\"Process\", \"Kin\")\n"
      "IAPOperation::RemoveConstraintByIndex(1)\n"
      "IAPOperation::RemoveConstraintByIndex(0)\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPElement::SetName(\"Kin\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPDocument::CreateProcessElement({30951EE2-27C3-41D2-AC52-558516C754D3}, "
      "{F69D626A-7207-4C11-9000-1E6D1DBB5BAE})\n"
      "IAPConstraint::AddObjectFeature(\"Face\")\n"
      "IAPConstraint::AddTargetFeature(\"H2\")\n"
      "IAPConstraint2::SetKinematicType(0)\n"
      "IAPConstraint2::SetDimension(0)\n"
      "IAPConstraint2::SetWeight(100)\n"
      "IAPOperation::AddConstraint(\"\")\n"
      "IAPDocument::CreateProcessElement({30951EE2-27C3-41D2-AC52-558516C754D3}, "
      "{F69D626A-7207-4C11-9000-1E6D1DBB5BAE})\n"
      "IAPConstraint2::SetKinematicType(4)\n"
      "IAPConstraint2::SetDimension(3.25)\n"
      "IAPConstraint2::SetWeight(10)\n"
      "IAPOperation::AddConstraint(\"\")\n"
      "IAPDocument::InsertChild(\"Process\", \"Kin\", 1)\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, record.StoreToModel()); }));
  EXPECT_EQ("[0 0 100 base 0 obj 1][4 3.25 10 base 0 obj 0]", KinematicOf(op));
}

TEST_F(KinematicTest, StoredTwiceLeavesOneOperationWithTheLastConstraints) {
  CKinematicAsmOpData record(1, nullptr, 0, view, rootElement);
  record.AddConstraint(CString("Process:Part B:Face"), CString("Process:Part A:H1"), 2, 0.0, 50);
  ASSERT_EQ(S_OK, record.StoreToModel());
  // Mode 0 turns the next store into an edit of the element that the first store created and left
  // in m_pElement.
  record.m_nMode = 0;
  record.ClearConstraints();
  record.AddConstraint(CString("Process:Part B:Face"), CString("Process:Part A:H3"), 3, 0.0, 75);
  ASSERT_EQ(S_OK, record.StoreToModel());
  // Built with 0 as its third argument, the new operation stands right behind Part A, the child at
  // index 0, and the second store keeps it there.
  EXPECT_EQ("Part A KinematicAssemblyOperation Part B Kin", ChildNames(root));
  EXPECT_EQ("[3 0 75 base 0 obj 1]", KinematicOf(As<IAPNode>(record.m_pElement.p)));
}

TEST_F(KinematicTest, AFailingStorePutsEverythingBack) {
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          auto record =
              std::make_shared<CKinematicAsmOpData>(mode, mode == 0 ? opElement.p : nullptr, 1, view, rootElement);
          record->ClearConstraints();
          record->AddConstraint(CString("Process:Part B:Face"), CString("Process:Part A:H2"), 1, 0.0, 90);
          record->AddConstraint(CString("Process:Part A:H3"), CString(""), 4, 2.0, 100);
          // The lambda holds the shared pointer by value, so the record lives as long as the
          // returned function, and copies of the function share that one record.
          return [record] { return record->StoreToModel(); };
        },
        [&] {
          // A constraint ties features to the operation, so the state compared takes in the
          // dependents of the holes and the plane as well as the tree.
          return recordtest::TreeText(root) + " " + KinematicOf(op) + " " +
                 recordtest::Dependents({h1, h2, h3, plane});
        },
        {});
  }
}

}  // namespace
