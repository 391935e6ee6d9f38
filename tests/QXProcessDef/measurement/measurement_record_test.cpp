// The measurement operation record: kinds and model types both ways, load
// and store against the document, and what a failing store leaves.
#include "measurement_fixture.h"
#include "qxtest/constraints.h"

namespace {

class MeasurementRecordTest : public MeasurementTest {
 protected:
  // Mode 1 makes a record for a measurement that does not exist yet, hence the null element.
  // insertAfter is the index of the sibling it will follow: 0 puts the new node at index 1.
  std::unique_ptr<CMeasurementOpData> NewRecord(IAPNode* parent, int insertAfter) {
    return std::make_unique<CMeasurementOpData>(1, insertAfter, nullptr, pview, El(parent));
  }
  // Mode 0 ties the record to an existing node, and the constructor already loads its values, so
  // tests read the fields straight away. insertAfter is the index before the node, so a node at
  // index 2 is edited with 1.
  std::unique_ptr<CMeasurementOpData> EditRecord(IAPNode* node, IAPNode* parent, int insertAfter) {
    return std::make_unique<CMeasurementOpData>(0, insertAfter, El(node), pview, El(parent));
  }
  // Fills the record with fixed values that differ from the defaults: nominal 7.5, limits
  // specified, not relative, direction (0,0,1), low 1.5 and high 2.5. Unused name slots stay
  // empty, which ends the list. A side may have at most 25 names, the size of the arrays.
  static void SetNames(CMeasurementOpData& r, std::vector<std::string> from, std::vector<std::string> to, int kind,
                       int axis = -1) {
    CString f[25], t[25];
    for (size_t i = 0; i < from.size(); ++i) f[i] = from[i].c_str();
    for (size_t i = 0; i < to.size(); ++i) t[i] = to[i].c_str();
    r.SetValues(f, t, 7.5, 1, 0, 0, 0, 1, 1.5, 2.5, kind, axis);
  }
  // The node must be a measurement operation, since the queried pointer is used without a check.
  APMeasureType TypeOf(IUnknown* node) {
    APMeasureType t = AP_MEASURE_UNKNOWN;
    As<IAPMeasurementOperation>(node)->GetMeasurementType(&t);
    return t;
  }
  // Reads the constraint at index 0, the one that carries the measured features: the FROM side as
  // object features, the TO side as target features.
  CComPtr<IAPConstraint> ConstraintOf(IUnknown* node) {
    CComPtr<IAPConstraint> c;
    As<IAPOperation>(node)->GetConstraint(0, &c);
    return c;
  }
};

TEST(MeasurementKinds, KindsAndModelTypesMapBothWays) {
  struct Row {
    int kind, axis;
    APMeasureType type;
  } rows[] = {
      {0, 0, AP_MEASURE_XCOORD}, {0, 1, AP_MEASURE_YCOORD}, {0, 2, AP_MEASURE_ZCOORD},
      // The two swaps.
      {1, -1, AP_MEASURE_ABSDISTANCE}, {2, -1, AP_MEASURE_GAPFLUSH},
      {3, -1, AP_MEASURE_ANGLE}, {4, -1, AP_MEASURE_PT2LINE}, {5, -1, AP_MEASURE_PT2PLANE},
      {6, -1, AP_MEASURE_MIN_VIRTCLEARANCE}, {7, -1, AP_MEASURE_MAX_VIRTCLEARANCE}, {8, -1, AP_MEASURE_VIRTSIZE},
  };
  // Each row is checked in both directions, so the two mappings cannot drift apart. Only kind 0
  // needs the axis to choose a type: axis 1 gives YCOORD and YCOORD gives kind 0 with axis 1
  // again. The other rows expect the axis to stay at -1.
  for (const Row& r : rows) {
    APMeasureType type = AP_MEASURE_UNKNOWN;
    ASSERT_TRUE(CMeasurementOpData::TypeOfKind(r.kind, r.axis, &type)) << r.kind;
    EXPECT_EQ(type, r.type) << "kind " << r.kind;
    int kind = 99, axis = -1;
    CMeasurementOpData::KindOfType(r.type, &kind, &axis);
    EXPECT_EQ(kind, r.kind) << "type " << r.type;
    EXPECT_EQ(axis, r.axis) << "type " << r.type;
  }
  // Types without a kind must give -1 rather than keep the 5 set here. The axis starts at 1 and
  // not at -1, so that a reset would be noticed.
  for (int t : {7, 8, 9, 10, 16, 17, 42}) {
    int kind = 5, axis = 1;
    CMeasurementOpData::KindOfType(static_cast<APMeasureType>(t), &kind, &axis);
    EXPECT_EQ(kind, -1) << "type " << t;
    EXPECT_EQ(axis, 1) << "type " << t << " leaves the axis";
  }
  APMeasureType type = AP_MEASURE_UNKNOWN;
  EXPECT_FALSE(CMeasurementOpData::TypeOfKind(-1, -1, &type));
  EXPECT_FALSE(CMeasurementOpData::TypeOfKind(0, -1, &type)) << "a point without axis";
}

// The defaults matter beyond this test, because the tool stores a new measurement with these
// limits when nobody edits them. Kind and axis start at -1, so a record without a chosen kind
// cannot be stored.
TEST_F(MeasurementRecordTest, ANewRecordHoldsTheDefaults) {
  auto r = NewRecord(b.root(), 0);
  CString name, description, notes;
  r->GetTexts(&name, &description, &notes);
  EXPECT_EQ(name, "Measurement");
  EXPECT_TRUE(description.IsEmpty());
  EXPECT_EQ(r->m_lowLimit, -0.1);
  EXPECT_EQ(r->m_highLimit, 0.1);
  EXPECT_EQ(r->m_isRelative, 1);
  EXPECT_EQ(r->m_limitsSpecified, 0);
  EXPECT_EQ(r->m_kind, -1);
  EXPECT_EQ(r->m_axis, -1);
  EXPECT_TRUE(r->m_fromNames[0].IsEmpty());
  EXPECT_EQ(r->m_nominal, 0.0);
}

TEST_F(MeasurementRecordTest, AStoredMeasurementLoadsBackWithItsValuesButNotTheNominal) {
  auto r = NewRecord(b.root(), 1);
  r->SetTexts("Gap A", "between covers", "a note");
  SetNames(*r, {Name(top)}, {Name(basePoint)}, QX_MEAS_GAP_FLUSH);
  ASSERT_EQ(r->StoreToModel(), S_OK);
  // The record was told to insert after index 1, Cover Op, so the new node is at 2 and Sub moves
  // on to 3.
  CComPtr<IAPNode> node = Child(b.root(), 2);
  EXPECT_EQ(ElementName(node), "Gap A");
  EXPECT_EQ(TypeOf(node), AP_MEASURE_GAPFLUSH);
  long active = 0;
  As<IAPOperation2>(node)->GetActive(&active);
  EXPECT_EQ(active, 1);

  // A second record reads the node afresh, so the values below come from the document and not from
  // the record that wrote them.
  auto loaded = EditRecord(node, b.root(), 1);
  EXPECT_EQ(loaded->m_kind, QX_MEAS_GAP_FLUSH);
  EXPECT_EQ(loaded->m_fromNames[0], Name(top).c_str());
  EXPECT_EQ(loaded->m_toNames[0], Name(basePoint).c_str());
  EXPECT_EQ(loaded->m_notes, "a note");
  EXPECT_EQ(loaded->m_limitsSpecified, 1);
  EXPECT_EQ(loaded->m_isRelative, 0);
  EXPECT_EQ(loaded->m_lowLimit, 1.5);
  EXPECT_EQ(loaded->m_highLimit, 2.5);
  EXPECT_EQ(loaded->m_direction[2], 1.0);
  EXPECT_EQ(loaded->m_nominal, 0.0) << "the nominal is never stored";
  // After the create the record edits the node it made: a second store
  // changes that node instead of making another.
  const int before = Children(b.root());
  r->SetTexts("Gap B", "", "");
  ASSERT_EQ(r->StoreToModel(), S_OK);
  EXPECT_EQ(Children(b.root()), before);
  EXPECT_EQ(ElementName(Child(b.root(), 2)), "Gap B");
}

// Records the order of the calls that change something. The constraint and the node are created
// and filled while still outside the tree, and InsertChild comes last, so a failure in an earlier
// call has no half-filled node to take out of the tree.
TEST_F(MeasurementRecordTest, AStoreResolvesAndBuildsEverythingBeforeTheTreeChanges) {
  auto r = NewRecord(b.root(), 0);
  SetNames(*r, {Name(top)}, {Name(corner)}, QX_MEAS_POINT_TO_POINT);
  qx::procmodel::Journal::Clear();
  qx::procmodel::Journal::Enable(true);
  ASSERT_EQ(r->StoreToModel(), S_OK);
  qx::procmodel::Journal::Enable(false);
  std::vector<std::string> calls;
  // Reads are filtered out because their number and order are not part of the rule; only the calls
  // that change or create something are compared.
  for (const auto& e : qx::procmodel::Journal::Entries())
    if (e.method.find("::Get") == std::string::npos && e.method.find("::Find") == std::string::npos)
      calls.push_back(e.method);
  qx::procmodel::Journal::Clear();
  const std::vector<std::string> expected = {
      "IAPDocument::CreateProcessElement",  // the constraint
      "IAPConstraint::AddObjectFeature",
      "IAPConstraint::AddTargetFeature",
      "IAPDocument::CreateProcessElement",  // the node
      "IAPNode::SetNote",
      "IAPElement::SetName",
      "IAPElement::SetDescription",
      "IAPOperation::AddConstraint",
      "IAPMeasurementOperation::SetMeasurementType",
      "IAPMeasurementOperation::SetMeasurementDirection",
      "IAPMeasurementOperation4::SetLimitsSpecified",
      "IAPMeasurementOperation::SetLowDesignLimit",
      "IAPMeasurementOperation::SetHighDesignLimit",
      "IAPMeasurementOperation::SetIsRelative",
      "IAPOperation3::SetActivationFlag",
      "IAPOperation2::SetActive",
      "IAPDocument::InsertChild",
  };
  EXPECT_EQ(calls, expected);
}

// A point has only a FROM name, yet its constraint gets one object and one target feature. The
// load has to hide that target again, otherwise the record would show a TO name that nobody
// entered.
TEST_F(MeasurementRecordTest, APointKeepsItsFeatureAsObjectAndTargetAndShowsNoToName) {
  auto r = NewRecord(b.root(), 0);
  SetNames(*r, {Name(top)}, {}, QX_MEAS_POINT, 1);
  ASSERT_EQ(r->StoreToModel(), S_OK);
  CComPtr<IAPNode> node = Child(b.root(), 1);
  EXPECT_EQ(TypeOf(node), AP_MEASURE_YCOORD);
  int objects = 0, targets = 0;
  ConstraintOf(node)->GetNumObjectFeatures(&objects);
  ConstraintOf(node)->GetNumTargetFeatures(&targets);
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(targets, 1);
  auto loaded = EditRecord(node, b.root(), 0);
  EXPECT_EQ(loaded->m_kind, 0);
  EXPECT_EQ(loaded->m_axis, 1);
  EXPECT_EQ(loaded->m_fromNames[0], Name(top).c_str());
  EXPECT_TRUE(loaded->m_toNames[0].IsEmpty());
}

TEST_F(MeasurementRecordTest, NamesAreTakenUpToTheFirstEmptyOne) {
  auto r = NewRecord(b.root(), 0);
  // Corner Point comes after an empty slot and is dropped without an error, so the constraint ends
  // up with one object feature instead of two. Callers must fill the names without gaps.
  SetNames(*r, {Name(top), "", Name(corner)}, {Name(face)}, QX_MEAS_POINT_TO_PLANE);
  ASSERT_EQ(r->StoreToModel(), S_OK);
  int objects = 0;
  ConstraintOf(Child(b.root(), 1))->GetNumObjectFeatures(&objects);
  EXPECT_EQ(objects, 1);
}

TEST_F(MeasurementRecordTest, AnEditInAGroupNodeGoesBackIntoTheGroupAtItsPlace) {
  CComPtr<IAPNode> group = b.Group(nullptr, "Checks");
  CComPtr<IAPNode> m1 = b.Measurement(group, "M1", AP_MEASURE_ZCOORD, {top}, {top}, 0, 1);
  CComPtr<IAPNode> m2 = b.Measurement(group, "M2", AP_MEASURE_ZCOORD, {corner}, {corner}, 0, 1);
  // Two places are passed: 3 is the index before the group under the root, where Checks is at 4,
  // and -1 is the index before M1 inside the group, meaning the first child. The edited node must
  // return to the second place, at index 0 of the group, with M2 still behind it.
  auto r = std::make_unique<CMeasurementOpData>(0, 3, El(m1), pview, El(b.root()), El(group), -1);
  r->SetTexts("M1 edited", "", "");
  ASSERT_EQ(r->StoreToModel(), S_OK);
  ASSERT_EQ(Children(group), 2);
  EXPECT_EQ(ElementName(Child(group, 0)), "M1 edited");
  EXPECT_EQ(Child(group, 1).p, m2.p);
}

// Fails one call of the store at a time, for a creation and for an edit, and compares the saved
// bytes. An edit takes the node out of the tree while it works, so after a fault it must restore
// both the old values and the old position.
TEST_F(MeasurementRecordTest, AFaultAtAnyStoreStepLeavesTheDocumentAsItWas) {
  CComPtr<IAPNode> existing = b.Measurement(nullptr, "Existing", AP_MEASURE_ABSDISTANCE, {top}, {corner}, -1, 1);
  // Existing is the last child of the root, index 4 here, so its record is told to insert after 3.
  const int existingIndex = Children(b.root()) - 1;
  const char* steps[] = {
      "IAPDocument::GetNodeWithCompoundName", "IAPDocument::CreateProcessElement", "IAPConstraint::AddObjectFeature",
      "IAPConstraint::AddTargetFeature",      "IAPDocument::RemoveChild",          "IAPNode::SetNote",
      "IAPElement::SetName",                  "IAPElement::SetDescription",        "IAPOperation::AddConstraint",
      "IAPDocument::InsertChild",             "IAPOperation::GetNumConstraints",   "IAPNode::FindChild",
  };
  const std::string before = Saved();
  for (const char* step : steps) {
    for (bool edit : {false, true}) {
      const std::string name = step;
      if (!edit && (name == "IAPDocument::RemoveChild" || name == "IAPNode::FindChild" ||
                    name == "IAPOperation::GetNumConstraints"))
        continue;  // a creation makes none of these calls
      auto r = edit ? EditRecord(existing, b.root(), existingIndex - 1) : NewRecord(b.root(), 0);
      r->SetTexts("Changed", "changed", "changed");
      SetNames(*r, {Name(basePoint)}, {Name(bracketPoint)}, QX_MEAS_GAP_FLUSH);
      // The fault hits the first call of that method from here on. It is set after the record is
      // built, because the constructor of an edit record loads from the document and could use up
      // the fault.
      qx::procmodel::InjectFault(step, 1, E_FAIL);
      const HRESULT hr = r->StoreToModel();
      // Cleared before the comparison, since a fault that is still waiting could otherwise hit the
      // calls that save and search the document.
      qx::procmodel::ClearFaults();
      EXPECT_EQ(hr, E_FAIL) << step << (edit ? " (edit)" : " (create)");
      EXPECT_EQ(Saved(), before) << step << (edit ? " (edit)" : " (create)");
      // The constraint it made and no operation took refers to nothing.
      EXPECT_EQ(qxtest::LooseConstraints(b.document()), "") << step << (edit ? " (edit)" : " (create)");
    }
  }
  // The annotation calls fail the store as well: an edit of a shown
  // measurement shows it again. The tree takes the annotation away with
  // the detach (one question) and gives it back with the place (a question,
  // a creation, a show) before the store's own calls.
  ASSERT_EQ(S_OK, host->View(view)->AskMakeVisible(El(existing), 0));
  const std::pair<const char*, int> calls[] = {{"IProcessViewManager::IsCreatedPDocElementAnn", 3},
                                               {"IProcessViewManager::CreatePDocElementAnn", 2},
                                               {"IProcessViewManager::ShowPDocElementAnn", 2}};
  // The number skips the calls the tree makes itself. IsCreatedPDocElementAnn is asked once at the
  // detach and once at the insertion, so the third call is the first one of the store; for the
  // create and show calls it is the second.
  for (const auto& [call, nth] : calls) {
    auto r = EditRecord(existing, b.root(), existingIndex - 1);
    r->SetTexts("Changed", "", "");
    host->GetJournal().InjectFault(call, nth, E_FAIL);
    EXPECT_EQ(r->StoreToModel(), E_FAIL) << call;
    host->GetJournal().ClearFaults();
    EXPECT_EQ(Saved(), before) << call;
  }
}

// Each row breaks one condition of a store, and all must fail before anything is created.
// "Process:Cover" names an existing node, but a part, so finding the node is not enough: it must
// also be a feature.
TEST_F(MeasurementRecordTest, StoresThatCannotBeMadeChangeNothing) {
  const std::string before = Saved();
  struct Row {
    const char* what;
    std::vector<std::string> from, to;
    int kind, axis;
  } rows[] = {
      {"a name no node carries", {"Process:Cover:Gone"}, {}, QX_MEAS_POINT, 0},
      {"a node that is no feature", {"Process:Cover"}, {}, QX_MEAS_POINT, 0},
      {"no kind", {"x"}, {}, QX_MEAS_NONE, -1},
      {"a point without axis", {"x"}, {}, QX_MEAS_POINT, -1},
  };
  for (const Row& row : rows) {
    auto r = NewRecord(b.root(), 0);
    SetNames(*r, row.from, row.to, row.kind, row.axis);
    // The text x marks rows whose name is meant to be valid. It is replaced by the name of a real
    // feature, so only the kind or the missing axis can make the store fail.
    if (row.from[0] == "x") r->m_fromNames[0] = Name(top).c_str();
    EXPECT_EQ(r->StoreToModel(), E_FAIL) << row.what;
    EXPECT_EQ(Saved(), before) << row.what;
    // A failed creation leaves the record in mode 1, so it still stands for a new measurement.
    // Only a successful store turns it into the editor of a node.
    EXPECT_EQ(r->m_mode, 1) << row.what;
  }
}

TEST_F(MeasurementRecordTest, LoadKeepsWhatItCouldRead) {
  // No constraint: the values load, no names, and the load says so.
  CComPtr<IAPNode> bare = b.Measurement(nullptr, "Bare", AP_MEASURE_GDT_ORT, {}, {}, -2, 2);
  As<IAPOperation>(bare)->RemoveConstraintByIndex(0);
  // Built without an element and given one afterwards, so that LoadFromModel can be called by hand
  // and its result seen; the constructor does not hand it out.
  auto r = std::make_unique<CMeasurementOpData>(0, 0, nullptr, pview, El(b.root()));
  r->m_pElement = El(bare);
  // E_FAIL does not mean an empty record here. The name and the limits are kept, while the kind is
  // -1 because this type has no kind of its own.
  EXPECT_EQ(r->LoadFromModel(), E_FAIL);
  EXPECT_EQ(r->m_name, "Bare");
  EXPECT_EQ(r->m_kind, -1);
  EXPECT_EQ(r->m_axis, -1);
  EXPECT_EQ(r->m_lowLimit, -2);
  EXPECT_TRUE(r->m_fromNames[0].IsEmpty());

  // A deleted feature takes the measurement's constraint with it, whole:
  // the measurement measures nothing, as one without a constraint.
  CComPtr<IAPNode> m = b.Measurement(nullptr, "Two", AP_MEASURE_ABSDISTANCE, {top}, {corner}, 0, 1);
  ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(corner));
  auto loaded = EditRecord(m, b.root(), 0);
  EXPECT_TRUE(loaded->m_fromNames[0].IsEmpty());
  EXPECT_TRUE(loaded->m_toNames[0].IsEmpty());
}

// The constraint holds 27 object features: Cover Top Point at index 0 and then the 26 points. The
// arrays take 25, so the last slot, 24, holds P23. The load reports the cut with S_FALSE, which
// still counts as success for SUCCEEDED, so a caller has to compare the value itself to notice it.
TEST_F(MeasurementRecordTest, BeyondTwentyFiveFeaturesASideTheLoadKeepsTwentyFive) {
  std::vector<CComPtr<IAPNode>> points;
  for (int i = 0; i < 26; ++i)
    points.push_back(b.Point(cover, ("P" + std::to_string(i)).c_str(), {double(i), 0, 0}, {0, 0, 1}));
  CComPtr<IAPNode> m = b.Measurement(nullptr, "Many", AP_MEASURE_ANGLE, {top}, {corner}, 0, 1);
  CComPtr<IAPConstraint> c = ConstraintOf(m);
  for (const auto& p : points) c->AddObjectFeature(As<IAPFeature>(p));
  auto r = std::make_unique<CMeasurementOpData>(0, 0, nullptr, pview, El(b.root()));
  r->m_pElement = El(m);
  EXPECT_EQ(r->LoadFromModel(), S_FALSE);
  EXPECT_EQ(r->m_fromNames[24], Name(points[23]).c_str());
}

// Compound names join the node names with colons, so the colon in Left:A could be taken for a
// separator, and both points are called P. Only the full path tells them apart, and it must lead
// back to the same node.
TEST_F(MeasurementRecordTest, CompoundNamesWithColonsAndDuplicateNamesRoundTrip) {
  CComPtr<IAPNode> left = b.Part(nullptr, "Left:A", "l.jt");
  CComPtr<IAPNode> right = b.Part(nullptr, "Right", "r.jt");
  CComPtr<IAPNode> p1 = b.Point(left, "P", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> p2 = b.Point(right, "P", {1, 0, 0}, {0, 0, 1});
  auto r = NewRecord(b.root(), 0);
  SetNames(*r, {Name(p1)}, {Name(p2)}, QX_MEAS_POINT_TO_POINT);
  ASSERT_EQ(r->StoreToModel(), S_OK);
  CComPtr<IAPConstraint> c = ConstraintOf(Child(b.root(), 1));
  CComPtr<IAPFeature> object, target;
  c->GetObjectFeature(0, &object);
  c->GetTargetFeature(0, &target);
  // Compared as IAPElement pointers on both sides, because the constraint returns features and the
  // builder nodes, and pointers to different interfaces of one object need not be equal.
  EXPECT_EQ(El(object).p, El(p1).p);
  EXPECT_EQ(El(target).p, El(p2).p);
  auto loaded = EditRecord(Child(b.root(), 1), b.root(), 0);
  EXPECT_EQ(loaded->m_fromNames[0], Name(p1).c_str());
  EXPECT_EQ(loaded->m_toNames[0], Name(p2).c_str());
  EXPECT_NE(loaded->m_fromNames[0], loaded->m_toNames[0]);
}

}  // namespace
