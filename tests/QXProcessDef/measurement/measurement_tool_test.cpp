// The measurement tool as the manager runs it: commands and picks in, new
// measurement operations, their places, prompts and toolbar states out.
#include "measurement_fixture.h"

namespace {

class MeasurementToolTest : public MeasurementTest {
 protected:
  void SetUp() override {
    MeasurementTest::SetUp();
    // The tool has to be obtained from the manager with success before MeasurementTool() is asked
    // for it. The pointer kept here is borrowed and is not released by the test.
    ASSERT_HRESULT_SUCCEEDED(impl->GetMeasurementTool());
    tool = impl->MeasurementTool();
    ASSERT_TRUE(tool);
  }
  // Goes through the manager like a menu choice, so the tests also cover how commands reach the
  // tool, including those that are not its own.
  void Command(int id) { mgr->HandleMenuCommand(id); }
  // The pick enters at the view and reaches the tool only through a registered pick, so it also
  // shows whether the tool is still listening.
  void Pick(IUnknown* node) { pv->Pick(El(node)); }
  // The flags start at 0, so the result is exactly the set of bits the tool adds for this command.
  int State(int id) {
    int flags = 0;
    tool->UpdateUIHandler(id, &flags);
    return flags;
  }
  // Every measurement operation of the document, in tree order.
  std::vector<CComPtr<IAPNode>> Measurements() {
    std::vector<CComPtr<IAPNode>> out;
    // A std::function, because the lambda calls itself to go down into assemblies and groups. A
    // node is added before its children, which gives the tree order.
    std::function<void(IAPNode*)> walk = [&](IAPNode* n) {
      for (int i = 0; i < Children(n); ++i) {
        CComPtr<IAPNode> c = Child(n, i);
        if (As<IAPMeasurementOperation>(c)) out.push_back(c);
        walk(c);
      }
    };
    walk(b.root());
    return out;
  }
  // The features of a measurement's constraint as their element names.
  static std::string Sides(IUnknown* measurement) {
    // The measurement must have a constraint, as the pointer is used unchecked. Object features
    // come before the arrow and target features after it, for example "Cover Top Point, Corner
    // Point -> Cover Face".
    CComPtr<IAPConstraint> c;
    As<IAPOperation>(measurement)->GetConstraint(0, &c);
    std::string s;
    int n = 0;
    c->GetNumObjectFeatures(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPFeature> f;
      c->GetObjectFeature(i, &f);
      s += (i ? ", " : "") + ElementName(f);
    }
    s += " -> ";
    c->GetNumTargetFeatures(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPFeature> f;
      c->GetTargetFeature(i, &f);
      s += (i ? ", " : "") + ElementName(f);
    }
    return s;
  }
  static APMeasureType TypeOf(IUnknown* node) {
    APMeasureType t = AP_MEASURE_UNKNOWN;
    As<IAPMeasurementOperation>(node)->GetMeasurementType(&t);
    return t;
  }
  CMeasurementTool* tool = nullptr;
};

// Runs all the sequences on one tool without a reset in between. A plane, pin or hole settles a
// side of an angle with one pick, while a point needs a second one: top, corner, face is two picks
// for FROM and one for TO. After a complete measurement the prompt returns to the first question
// of the same type.
TEST_F(MeasurementToolTest, EveryPickSequenceMakesItsMeasurement) {
  struct Row {
    const char* what;
    int command;
    std::vector<IAPNode*> picks;
    const char* made;  // sides of the one measurement made; "" for none
    APMeasureType type;
    const char* prompt;  // after the last pick
  } rows[] = {
      {"point", 32897, {top}, "Cover Top Point -> Cover Top Point", AP_MEASURE_XCOORD, "Pick measurement point"},
      {"distance", 32898, {top, corner}, "Cover Top Point -> Corner Point", AP_MEASURE_ABSDISTANCE,
       "Pick FROM feature: point"},
      {"distance waits for TO", 32898, {top}, "", AP_MEASURE_UNKNOWN, "Pick TO feature: point"},
      {"angle by axis and plane", 32908, {pin, face}, "Cover Pin -> Cover Face", AP_MEASURE_ANGLE,
       "Pick FROM feature: plane, pin, hole or first point of vector"},
      {"angle FROM by two points", 32908, {top, corner, face}, "Cover Top Point, Corner Point -> Cover Face",
       AP_MEASURE_ANGLE, "Pick FROM feature: plane, pin, hole or first point of vector"},
      {"angle of two point pairs", 32908, {top, corner, basePoint, baseEdge},
       "Cover Top Point, Corner Point -> Base Point, Base Edge", AP_MEASURE_ANGLE,
       "Pick FROM feature: plane, pin, hole or first point of vector"},
      {"angle second FROM point asked", 32908, {top}, "", AP_MEASURE_UNKNOWN,
       "Pick FROM feature: second point of vector"},
      {"angle second TO point asked", 32908, {face, top}, "", AP_MEASURE_UNKNOWN,
       "Pick TO feature: 2nd point of vector"},
      {"line by a hole", 32909, {top, baseHole}, "Cover Top Point -> Base Hole", AP_MEASURE_PT2LINE,
       "Pick FROM feature: point"},
      {"line by two points", 32909, {top, basePoint, baseEdge}, "Cover Top Point -> Base Point, Base Edge",
       AP_MEASURE_PT2LINE, "Pick FROM feature: point"},
      {"line asks its second point", 32909, {top, basePoint}, "", AP_MEASURE_UNKNOWN,
       "Pick TO feature: 2nd point of line"},
      {"plane feature", 32912, {corner, face}, "Corner Point -> Cover Face", AP_MEASURE_PT2PLANE,
       "Pick FROM feature: point"},
      {"plane by three points", 32912, {corner, top, basePoint, baseEdge},
       "Corner Point -> Cover Top Point, Base Point, Base Edge", AP_MEASURE_PT2PLANE, "Pick FROM feature: point"},
      {"plane asks its third point", 32912, {corner, top, basePoint}, "", AP_MEASURE_UNKNOWN,
       "Pick TO feature: 3rd point of plane"},
      {"pin then hole", 32911, {pin, baseHole}, "Cover Pin -> Base Hole", AP_MEASURE_MIN_VIRTCLEARANCE,
       "Pick FROM feature: pin or hole"},
      {"hole then pin", 32911, {baseHole, pin}, "Base Hole -> Cover Pin", AP_MEASURE_MIN_VIRTCLEARANCE,
       "Pick FROM feature: pin or hole"},
      {"a pin asks for a hole", 32911, {pin}, "", AP_MEASURE_UNKNOWN, "Pick TO feature: hole"},
      {"a hole asks for a pin", 32911, {baseHole}, "", AP_MEASURE_UNKNOWN, "Pick TO feature: pin"},
  };
  Command(CMeasurementTool::kMeasurementMode);
  for (const Row& r : rows) {
    const size_t before = Measurements().size();
    // Choosing the type again discards the picks of a row that ended half way, so the single pick
    // of "distance waits for TO" does not leak into the angle row that follows.
    Command(r.command);
    for (IAPNode* p : r.picks) Pick(p);
    const auto all = Measurements();
    EXPECT_TRUE(BoxTexts().empty()) << r.what << ": " << (BoxTexts().empty() ? "" : BoxTexts()[0]);
    if (*r.made) {
      ASSERT_EQ(all.size(), before + 1) << r.what;
      CComPtr<IAPNode> made;
      for (const auto& m : all)
        if (ElementName(m) == "Measurement") made = m;
      ASSERT_TRUE(made) << r.what;
      EXPECT_EQ(Sides(made), r.made) << r.what;
      EXPECT_EQ(TypeOf(made), r.type) << r.what;
      // The new node is found by its default name. Renaming it keeps the next row from finding
      // this one instead of its own.
      As<IAPElement>(made)->SetName("done");
    } else {
      EXPECT_EQ(all.size(), before) << r.what;
    }
    EXPECT_EQ(Status(), r.prompt) << r.what;
  }
}

// One pick completes a point, and the command stays current, so two picks make two measurements
// without another command. Nobody entered limits, so the record defaults of -0.1 and 0.1 must
// arrive in the document as specified and relative.
TEST_F(MeasurementToolTest, PointXyzMakesOneMeasurementPerPickWithItsLimits) {
  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kPointXyz);
  Pick(top);
  Pick(corner);
  const auto all = Measurements();
  ASSERT_EQ(all.size(), 2u);
  auto r = std::make_unique<CMeasurementOpData>(0, 0, El(all[0]), pview, El(b.root()));
  EXPECT_EQ(r->m_kind, 0);
  EXPECT_EQ(r->m_axis, 0);
  EXPECT_EQ(r->m_limitsSpecified, 1);
  EXPECT_EQ(r->m_isRelative, 1);
  EXPECT_EQ(r->m_lowLimit, -0.1);
  EXPECT_EQ(r->m_highLimit, 0.1);
  EXPECT_EQ(tool->CurrentCommand(), CMeasurementTool::kPointXyz);
}

// The second pick of the same point is refused with a box but does not end the sequence: one pick
// stays counted, none on the TO side, and the next different feature completes the measurement.
TEST_F(MeasurementToolTest, AFeatureAlreadyInTheMeasurementIsRefusedOnEitherSide) {
  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kAbsoluteDistance);
  Pick(top);
  Pick(top);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Feature is already used in measurement, please select another."});
  EXPECT_EQ(Boxes()[0].caption, "Error");
  EXPECT_EQ(tool->PickCount(), 1);
  EXPECT_EQ(tool->ToCount(), 0);
  Pick(corner);
  EXPECT_EQ(Measurements().size(), 1u);

  // The third plane point may not repeat the second.
  qx::afx::Agent().ClearShown();
  Command(CMeasurementTool::kPointToPlane);
  Pick(corner);
  Pick(top);
  Pick(basePoint);
  // Base Point is already the second plane point, so this pick is refused and the count of
  // measurements stays at 1. Base Edge then supplies the third point.
  Pick(basePoint);
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Measurements().size(), 1u);
  Pick(baseEdge);
  EXPECT_EQ(Measurements().size(), 2u);
}

TEST_F(MeasurementToolTest, APickThatCannotBeReadIsNotCounted) {
  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kAbsoluteDistance);
  Pick(top);
  // Fails the name lookup of the next pick once. That pick must leave no trace, otherwise the
  // repeated pick of Corner Point would be refused as already used.
  qx::procmodel::InjectFault("IAPDocument::GetCompoundNameForNode2", 1, E_FAIL);
  Pick(corner);
  EXPECT_EQ(tool->PickCount(), 1);
  EXPECT_EQ(tool->ToCount(), 0);
  EXPECT_TRUE(Measurements().empty());
  Pick(corner);
  ASSERT_EQ(Measurements().size(), 1u);
  EXPECT_EQ(Sides(Measurements()[0]), "Cover Top Point -> Corner Point");
}

TEST_F(MeasurementToolTest, AMeasurementThatCannotBePlacedOrStoredSaysSoAndStartsOver) {
  // These points lie directly under the root and belong to no part, so there is no branch after
  // which the measurement could be placed.
  CComPtr<IAPNode> loose1 = b.Point(nullptr, "Loose 1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> loose2 = b.Point(nullptr, "Loose 2", {1, 0, 0}, {0, 0, 1});
  qx::afx::Agent().ClearShown();  // the tree's own word on the loose points
  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kAbsoluteDistance);
  Pick(loose1);
  Pick(loose2);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The measurement could not be created."});
  EXPECT_EQ(Status(), "Pick FROM feature: point");
  EXPECT_EQ(tool->PickCount(), 0);

  qx::afx::Agent().ClearShown();
  // Taken after the loose points were added, so the comparison below covers only the failed store.
  const std::string before = Saved();
  Pick(top);
  qx::procmodel::InjectFault("IAPDocument::InsertChild", 1, E_FAIL);
  Pick(corner);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The measurement could not be created."});
  EXPECT_EQ(Saved(), before);
  // No command is given again: after a failed store the tool waits for a new FROM point of the
  // same type.
  Pick(top);
  Pick(corner);
  EXPECT_EQ(Measurements().size(), 1u) << "the type runs on";
}

// With the two added nodes the root holds Cover 0, Cover Op 1, Sub 2, Side 3, Final Op 4 and Tail
// 5. Base Point and Bracket Point meet at the root; the later branch is Side and Final Op follows
// it, so the new node gets index 5. For Cover and Sub the later branch is Sub with no operation
// behind it, which gives 3.
TEST_F(MeasurementToolTest, AMeasurementGoesIntoTheLowestCommonAssemblyAfterItsBranch) {
  CComPtr<IAPNode> finalOp = b.AssemblyOperation(nullptr, "Final Op");
  CComPtr<IAPNode> tail = b.Part(nullptr, "Tail", "tail.jt");
  struct Row {
    const char* what;
    std::vector<IAPNode*> picks;
    IAPNode* parent;
    int index;  // of the new node in its parent
  } rows[] = {
      {"one part: after it and its operation", {top, corner}, b.root(), 2},
      {"one part in a sub-assembly: last, after the trailing operation", {basePoint, baseEdge}, sub, 2},
      {"two parts in different sub-assemblies: after the later branch and its operation", {basePoint, bracketPoint},
       b.root(), 5},
      {"a top-level part and a sub-assembly's part", {top, basePoint}, b.root(), 3},
  };
  Command(CMeasurementTool::kMeasurementMode);
  for (const Row& r : rows) {
    Command(CMeasurementTool::kAbsoluteDistance);
    for (IAPNode* p : r.picks) Pick(p);
    CComPtr<IAPNode> made = Child(r.parent, r.index);
    EXPECT_EQ(ElementName(made), "Measurement") << r.what;
    ASSERT_TRUE(As<IAPMeasurementOperation>(made)) << r.what;
    // Removed again so that the indices in the next rows still hold. The check after the loop
    // finds Tail back at 5.
    ASSERT_HRESULT_SUCCEEDED(b.document()->DeleteNodeFromProcess(made));
  }
  EXPECT_EQ(ElementName(Child(b.root(), 5)), "Tail");
}

// Gap and flush needs a third step after its two points: a direction, which comes from the Jt pick
// actor and not from a feature pick. Nothing is stored until a usable direction arrives.
TEST_F(MeasurementToolTest, GapFlushTakesItsDirectionFromTheJtPick) {
  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kGapFlush);
  Pick(top);
  Pick(corner);
  EXPECT_EQ(Status(), "Pick Direction Vector Feature: Point, Pin or hole");
  ASSERT_TRUE(tool->JtPickActor());
  double zero[3] = {0, 0, 0};
  // A zero vector has no direction, and a result with code 3 is not taken even with a usable
  // vector. Both leave the tool waiting, so the later good result still completes the measurement.
  tool->OnJtPickResult(2, zero);
  double other[3] = {1, 0, 0};
  tool->OnJtPickResult(3, other);
  EXPECT_TRUE(Measurements().empty()) << "no direction was picked";
  double picked[3] = {0, 0, 5};
  tool->OnJtPickResult(2, picked);
  ASSERT_EQ(Measurements().size(), 1u);
  double d[3] = {};
  As<IAPMeasurementOperation>(Measurements()[0])->GetMeasurementDirection(d);
  // The direction is stored with length 1, so (0,0,5) gives z = 5/5 = 1. The x part is expected as
  // 0.2e-20, which is 1e-20 divided by 5, and not as an exact 0; the tolerance of 1e-30 is small
  // enough to tell the two apart.
  EXPECT_NEAR(d[0], 0.2e-20, 1e-30);
  EXPECT_NEAR(d[2], 1.0, 1e-12);
  EXPECT_EQ(TypeOf(Measurements()[0]), AP_MEASURE_GAPFLUSH);
  EXPECT_EQ(Status(), "Pick FROM feature: point");

  // A direction while another type runs does nothing; choosing a type
  // again ends the direction pick.
  Pick(top);
  Pick(corner);
  Command(CMeasurementTool::kAbsoluteDistance);
  EXPECT_FALSE(tool->JtPickActor());
  // Calls the handler directly, as a late result would, after the distance command has dropped the
  // actor. The count stays at the one measurement made before.
  tool->OnJtPickResult(2, picked);
  EXPECT_EQ(Measurements().size(), 1u);
}

// Before the mode is on, only the mode command gets 0x01 and the types get nothing. With the mode
// on, the types get 0x01 too, and the mode and the current type carry 0x10 in addition, which
// makes 0x11.
TEST_F(MeasurementToolTest, ToolbarStatesFollowTheModeAndTheCurrentType) {
  EXPECT_EQ(State(CMeasurementTool::kMeasurementMode), 0x01);
  EXPECT_EQ(State(CMeasurementTool::kAngle), 0);
  Command(CMeasurementTool::kMeasurementMode);
  EXPECT_EQ(State(CMeasurementTool::kMeasurementMode), 0x11);
  for (int id : {32897, 32898, 32899, 32908, 32909, 32911, 32912}) EXPECT_EQ(State(id), 0x01) << id;
  Command(CMeasurementTool::kAngle);
  EXPECT_EQ(State(CMeasurementTool::kAngle), 0x11);
  EXPECT_EQ(State(CMeasurementTool::kPointXyz), 0x01);
  // 32910 lies between the ids of the tool but is not one of them, so it must get no bits even
  // while the mode is on.
  EXPECT_EQ(State(32910), 0);
  int flags = 0x100;
  tool->UpdateUIHandler(CMeasurementTool::kAngle, &flags);
  EXPECT_EQ(flags, 0x111) << "bits are only added";
}

// Covers three ways to stop: a foreign command ends the picks but keeps the mode, a forced end
// from the view also leaves the mode, and the mode command given a second time switches it off.
TEST_F(MeasurementToolTest, OtherCommandsAndForcedEndsStopThePicks) {
  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kAbsoluteDistance);
  Pick(top);
  Command(32905);  // not the tool's
  EXPECT_FALSE(tool->FeaturePickActor());
  EXPECT_EQ(tool->PickCount(), 0);
  EXPECT_EQ(tool->Active(), 1) << "the mode stays";

  // The mode was not left, so the type can be chosen without the mode command first.
  Command(CMeasurementTool::kAbsoluteDistance);
  pv->ForceUnregisterPick();
  EXPECT_EQ(tool->Active(), 0);
  // After a forced end the current command falls back to the mode command, so no type counts as
  // running, and the status line tells the user how to go on.
  EXPECT_EQ(tool->CurrentCommand(), CMeasurementTool::kMeasurementMode);
  EXPECT_EQ(Status(),
            "Absolute Distance measurement ended. Choose KYT Measurement, then Absolute Distance, to pick again.");

  Command(CMeasurementTool::kMeasurementMode);
  Command(CMeasurementTool::kPointXyz);
  // The mode command works as a switch. A running type does not hold it back, and both pick actors
  // must be gone afterwards.
  Command(CMeasurementTool::kMeasurementMode);
  EXPECT_EQ(tool->Active(), 0);
  EXPECT_FALSE(tool->FeaturePickActor());
  EXPECT_FALSE(tool->JtPickActor());
}

}  // namespace
