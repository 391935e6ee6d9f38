// The measurement operation sheet and its page: enabling per type,
// validation, the feature rules of the pick and tree buttons, the nominal,
// and what OK stores.
#include <cmath>
#include <functional>

#include "measurement_fixture.h"
#include "sheets/operation/CPt2PtMeasurementDialog.h"
#include "sheets/operation/MeasurementPageResources.h"

namespace {

using namespace qx::sheets::measurement;

// Drives a real sheet window built over the base fixture's document. Open creates the sheet and
// sets sheet and page. The tests then write the page's members through Fill or type into its
// controls, and run its checks and handlers directly or by button presses. Results are read from
// the message boxes shown, the status line, the page's members and the document. Open must succeed
// before any other helper here is used, since they dereference page or sheet unchecked.
class MeasurementSheetTest : public MeasurementTest {
 protected:
  // The windows go first, while the view and manager that were handed to the sheet still stand;
  // the base class takes its part down afterwards.
  void TearDown() override {
    qx::afx::DestroyAllWindows();
    MeasurementTest::TearDown();
  }
  // A sheet for a new measurement under parent (the process root when
  // null), or for an existing one.
  CPt2PtMeasurementDialog* Open(IAPNode* element = nullptr, IAPNode* parent = nullptr, int insertAfter = 0,
                                int places = 4) {
    // Switches MFC to this module's state until the end of the scope, so that the dialog resources
    // are looked up in the right module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The third argument is 1 for a new measurement and 0 when an existing element is edited.
    // insertAfter counts children of the parent: with 0 the new node ends up as child 1, and an
    // existing node at index n is opened with n - 1.
    auto* s = new CPt2PtMeasurementDialog(El(element), insertAfter, element ? 0 : 1, places, pview, mgr,
                                          El(parent ? parent : b.root()), "", nullptr, 0);
    // A sheet without a window is deleted at once, and the null return lets the caller's
    // ASSERT_TRUE stop the test before page is used.
    if (!s->Create(nullptr)) {
      delete s;
      return nullptr;
    }
    // Plain pointers that own nothing. Tests that close the sheet look for its caption afterwards
    // instead of going through these.
    sheet = s;
    page = &s->m_measurementPage;
    return s;
  }
  bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
  // Keeps the order of the ids passed in and drops the disabled ones, so an expected string must
  // list its ids in the order of the call: {366, 462, 226} with 462 disabled gives "366 226". An
  // id missing from the page would dereference null in Enabled.
  std::string EnabledOf(std::initializer_list<int> ids) {
    std::string s;
    for (int id : ids)
      if (Enabled(id)) s += (s.empty() ? "" : " ") + std::to_string(id);
    return s;
  }
  void Press(int id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::PressButton(page->m_hWnd, id);
  }
  // OK and Cancel are pressed on the sheet's own window, whereas Press goes to the page inside it.
  void PressSheet(int id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::PressButton(sheet->m_hWnd, id);
  }
  // The type and the features the slots hold.
  void Fill(int kind, IAPNode* from1, IAPNode* to1 = nullptr, IAPNode* from2 = nullptr, IAPNode* to2 = nullptr,
            IAPNode* to3 = nullptr) {
    page->m_kind = kind;
    // Type 0 measures along an axis and gets axis 0 here; the others get -1 for none. A test that
    // needs another axis sets it after Fill.
    page->m_axis = kind == 0 ? 0 : -1;
    // Slots 0 to 2 are From 1 to 3 and slots 3 to 5 are To 1 to 3, which is not the parameter
    // order: Fill(5, top, corner, nullptr, basePoint) sets slots 0, 3 and 4. All six are written,
    // nulls included, so nothing stays from an earlier row. From 3 is always emptied.
    IAPNode* slots[6] = {from1, from2, nullptr, to1, to2, to3};
    for (int s = 0; s < 6; ++s) page->SetSlot(s, slots[s]);
  }
  CFeaturePickActor* Actor() {
    // The using-declaration in Access makes the protected member nameable, yet the pointer to
    // member still has the type of CPickListener, so it applies to a page that is no Access. The
    // result is null while no pick is armed.
    return static_cast<CFeaturePickActor*>(
        static_cast<IFeaturePickActor*>(static_cast<CPickListener*>(page)->*(&Access::m_spFeaturePickActor)));
  }
  // Reaches the listener's actor (protected in the listener).
  struct Access : CPickListener {
    using CPickListener::m_spFeaturePickActor;
  };

  CPt2PtMeasurementDialog* sheet = nullptr;
  CPt2PtMeasurementPage* page = nullptr;
};

TEST_F(MeasurementSheetTest, ANewSheetOpensWithTheRecordDefaultsAndNoApply) {
  ASSERT_TRUE(Open());
  EXPECT_TRUE(qx::afx::FindWindowByCaption("Measurement Operation Properties"));
  EXPECT_EQ(page->m_name, "Measurement");
  EXPECT_EQ(page->m_heldLowLimit, -0.1);
  EXPECT_EQ(page->m_heldHighLimit, 0.1);
  EXPECT_EQ(page->m_heldLimitKind, 0) << "relative";
  EXPECT_EQ(page->m_nominal, 0.0);
  EXPECT_EQ(page->m_kind, -1);
  // Either form will do: no Apply button at all, or one that is hidden.
  CWnd* apply = sheet->GetDlgItem(ID_APPLY_NOW);
  EXPECT_TRUE(!apply || !apply->IsWindowVisible());
  EXPECT_EQ(host->Frame().ModelessWindows().count(sheet->m_hWnd), 1u);
  // With no type only the type radios and From 1 are usable; OK says what
  // is missing.
  EXPECT_EQ(EnabledOf({366, 462, 359, 464, 465, 466, 467, 474, 226, 370, 229, 227, 378, 468, 228}),
            "366 462 359 464 465 466 467 474 226 370");
  // Nothing has been filled in, so OK must be refused with a single box and the window must
  // survive it.
  PressSheet(IDOK);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Fill all required fields before clicking OK. You can choose to Cancel."});
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
}

TEST_F(MeasurementSheetTest, UpdateControlsEnablesWhatEachTypeAndItsFeaturesNeed) {
  ASSERT_TRUE(Open());
  struct Row {
    int kind;
    IAPNode *from1, *to1;
    const char* enabled;
  } rows[] = {
      {0, top, nullptr, "366 226 227x"},
      {1, top, corner, "462 359 226 227"},
      {2, top, corner, "462 359 226 227 228 213"},
      {3, pin, face, "464 226 227"},
      {3, top, corner, "464 226 229 227 233"},
      {4, top, baseHole, "465 226 227"},
      {4, top, corner, "465 226 227 233"},
      {5, top, face, "466 226 227"},
      {5, top, corner, "466 226 227 233 235"},
      {6, pin, baseHole, "467 474 226 227"},
      {7, baseHole, pin, "467 474 226 227"},
  };
  for (const Row& r : rows) {
    Fill(r.kind, r.from1, r.to1);
    // Second From and third To are filled in advance, so that UpdateControls has something to
    // clear where the type and features have no use for them.
    page->SetSlot(1, basePoint);
    page->SetSlot(5, baseEdge);
    EXPECT_EQ(page->UpdateControls(), 1) << r.kind;
    std::string expected = r.enabled;
    // The expected list for type 0 is set here and not taken from its row: To 1's button 227 stays
    // disabled, and 468 to 470 are enabled instead.
    if (r.kind == 0) expected = "366 226 468 469 470";
    EXPECT_EQ(EnabledOf({366, 462, 359, 464, 465, 466, 467, 474, 226, 229, 231, 227, 233, 235, 468, 469, 470, 228,
                         213}),
              expected)
        << "kind " << r.kind << " from " << ElementName(r.from1);
    if (r.kind == 3 && r.from1 == pin) {
      EXPECT_TRUE(page->m_from2.IsEmpty() && !page->SlotFeature(1)) << "a FROM axis needs no second point";
    }
    // With a pin, hole or plane as To 1, further target points have no use, so slot 5 must lose
    // both its text and its feature. Rows with corner, a point, are left out of this check.
    if ((r.kind == 4 || r.kind == 5 || r.kind == 3) && r.to1 != corner) {
      EXPECT_TRUE(page->m_to3.IsEmpty() && !page->SlotFeature(5)) << r.kind;
    }
  }
}

// With TRUE, a failed check shows its own message, if it has one, followed by the general one. A
// slash in the name thus gives two boxes, a missing type just one.
TEST_F(MeasurementSheetTest, ValidateChecksInItsOrderWithItsMessages) {
  ASSERT_TRUE(Open());
  const std::string fill = "Fill all required fields before clicking OK. You can choose to Cancel.";
  const std::string forbidden =
      "A measurement name cannot contain any of the following characters:\n ( ) { } [ ] / \\ > < : \" ? * |  ";
  struct Row {
    const char* what;
    std::function<void()> setUp;
    int result;
    std::vector<std::string> boxes;
  } rows[] = {
      {"relative 0 and 0 pass", [&] { Fill(1, top, corner); page->m_limitsSpecified = TRUE; page->m_limitKind = 0; },
       1, {}},
      {"relative limits on one side",
       [&] { Fill(1, top, corner); page->m_limitsSpecified = TRUE; page->m_limitKind = 0; page->m_lowLimit = 1; },
       0, {"Upper limit must be greater than 0 and lower limit less than 0", fill}},
      {"absolute equal limits",
       [&] {
         // Absolute limits must differ, so 2 and 2 fail, while relative limits of 0 and 0 pass in
         // the first row.
         Fill(1, top, corner);
         page->m_limitsSpecified = TRUE;
         page->m_limitKind = 1;
         page->m_lowLimit = page->m_highLimit = 2;
       },
       0, {"Upper limit must be greater than lower limit", fill}},
      {"limits off are not checked", [&] { Fill(1, top, corner); page->m_lowLimit = 5; }, 1, {}},
      {"no type", [&] { Fill(-1, top, corner); }, 0, {fill}},
      {"no From 1", [&] { Fill(1, nullptr, corner); }, 0, {fill}},
      {"a slash in the name", [&] { Fill(1, top, corner); page->m_name = "a/b"; }, 0, {forbidden, fill}},
      {"the same feature twice", [&] { Fill(1, top, top); }, 0, {"All the features must be unique.", fill}},
      {"no To 1", [&] { Fill(1, top); }, 0, {fill}},
      {"a point needs no To", [&] { Fill(0, top); }, 1, {}},
      {"an angle from a point needs From 2", [&] { Fill(3, top, face); }, 0, {fill}},
      {"an angle from a pin does not", [&] { Fill(3, pin, face); }, 1, {}},
      {"an angle to a point needs To 2", [&] { Fill(3, pin, top); }, 0, {fill}},
      {"a line by a point needs To 2", [&] { Fill(4, top, corner); }, 0, {fill}},
      {"a plane by points needs To 3", [&] { Fill(5, top, corner, nullptr, basePoint); }, 0, {fill}},
      {"a plane by three points", [&] { Fill(5, top, corner, nullptr, basePoint, baseEdge); }, 1, {}},
      {"a plane feature alone", [&] { Fill(5, top, face); }, 1, {}},
  };
  for (const Row& r : rows) {
    // Each row starts from a valid name and limits switched off, so its setUp states just what
    // differs, and a limit set by one row cannot fail the next.
    page->m_name = "Measurement";
    page->m_limitsSpecified = FALSE;
    page->m_lowLimit = page->m_highLimit = 0;
    page->m_limitKind = -1;
    r.setUp();
    qx::afx::Agent().ClearShown();
    EXPECT_EQ(page->Validate(TRUE), r.result) << r.what;
    EXPECT_EQ(BoxTexts(), r.boxes) << r.what;
  }
  // Silent checks still name the forbidden characters, and only that.
  Fill(1, top, corner);
  page->m_name = "a:b";
  qx::afx::Agent().ClearShown();
  EXPECT_EQ(page->Validate(FALSE), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Information");
}

TEST_F(MeasurementSheetTest, TheNominalFollowsTheFeaturesAndIsRounded) {
  // Its distance to top is 12.34567, which rounds to 12.346 at 3 places and 12.3457 at 4, so the
  // two distance rows tell the settings apart.
  CComPtr<IAPNode> far = b.Point(cover, "Far Point", {12.34567, 0, 10}, {0, 0, 1});
  // A second pin gives a clearance row without a hole; there is nothing to compute, and the
  // nominal keeps its start value.
  CComPtr<IAPNode> pin2 = b.Pin(cover, "Second Pin", {9, 9, 10}, {0, 0, -1}, 1, 5);
  struct Row {
    const char* what;
    int kind, axis, places;
    IAPNode *from1, *to1;
    double direction[3];
    double start, expected;
  } rows[] = {
      {"distance at 3 places", 1, -1, 3, top, far, {0, 0, 0}, 9, 12.346},
      {"distance at 4 places", 1, -1, 4, top, far, {0, 0, 0}, 9, 12.3457},
      {"y of a point, TO ignored", 0, 1, 4, corner, far, {0, 0, 0}, 9, 4},
      {"gap along x", 2, -1, 4, far, top, {1, 0, 0}, 9, 12.3457},
      {"gap with a zero direction", 2, -1, 4, far, top, {0, 0, 1e-21}, 9, 0},
      {"min clearance, pin first", 6, -1, 4, pin, baseHole, {0, 0, 0}, 9, 0.5},
      {"min clearance, hole first", 6, -1, 4, baseHole, pin, {0, 0, 0}, 9, 0.5},
      {"two pins leave it", 6, -1, 4, pin, pin2, {0, 0, 0}, 9, 9},
      {"angle of a pin to a plane", 3, -1, 4, pin, face, {0, 0, 0}, 9, 180},
      {"a point to a plane", 5, -1, 4, far, face, {0, 0, 0}, 9, 0},
      {"a point to the base hole's axis", 4, -1, 4, corner, baseHole, {0, 0, 0}, 9, 2.2361},
      {"an invalid page is 0", -1, -1, 4, top, far, {0, 0, 0}, 9, 0},
  };
  ASSERT_TRUE(Open());
  for (const Row& r : rows) {
    Fill(r.kind, r.from1, r.to1);
    page->m_axis = r.axis;
    page->m_decimalPlaces = r.places;
    for (int i = 0; i < 3; ++i) page->m_direction[i] = r.direction[i];
    // The start value 9 equals none of the computed results, so a nominal left untouched can be
    // told from one computed or reset to 0.
    page->m_nominal = r.start;
    page->ComputeNominal();
    // The tolerance is far below the rounding step: an unrounded 12.34567 misses 12.3457 by
    // 0.00003 and fails. Likewise the square root of 5, 2.23607, must arrive as 2.2361.
    EXPECT_NEAR(page->m_nominal, r.expected, 1e-9) << r.what;
  }
  // A slot holding no feature leaves the nominal as it was.
  Fill(3, top, face);
  // An angle from a point needs From 2, so the slot is filled, but with an element that is no
  // feature. Unlike the invalid page above, which gives 0, this must keep the 3.
  page->SetSlot(1, cover);
  page->m_nominal = 3;
  page->ComputeNominal();
  EXPECT_EQ(page->m_nominal, 3);
}

TEST_F(MeasurementSheetTest, PickButtonsArmTheirSlotsRulesOrRefuse) {
  ASSERT_TRUE(Open());
  struct Row {
    int kind;
    IAPNode* other;  // the other slot's first feature (Min/Max)
    int button;
    std::vector<int> codes;
    const char* text;     // prompt, or the refusal
    const char* caption;  // "" for a prompt
  } rows[] = {
      {1, nullptr, 226, {55}, "Pick measurement point", ""},
      {3, nullptr, 226, {55, 50, 59, 51, 60, 54}, "Pick a point, pin, tapered pin, hole, tapered hole or plane", ""},
      {6, nullptr, 226, {50, 51}, "Pick a pin or hole feature (not tapered)", ""},
      {6, pin, 226, {51}, "Pick a hole feature (not tapered)", ""},
      {7, baseHole, 226, {50}, "Pick a pin feature (not tapered)", ""},
      {6, top, 226, {}, "The object feature must be a pin or a hole (not tapered).", "Warning"},
      {-1, nullptr, 226, {}, "Please select type before picking features.", "Warning"},
      {3, nullptr, 229, {55}, "Pick measurement point", ""},
      {1, nullptr, 229, {}, "No need to pick 2nd object feature.", "Warning"},
      {3, nullptr, 231, {}, "No need to pick 3rd object feature.", "Warning"},
      {2, nullptr, 227, {55}, "Pick measurement point", ""},
      {3, nullptr, 227, {55, 50, 59, 51, 60, 54},
       "Pick a point, pin, tapered pin, hole, tapered hole, or plane feature", ""},
      {4, nullptr, 227, {55, 50, 59, 51, 60}, "Pick a point, pin, tapered pin, hole, or hole feature", ""},
      {5, nullptr, 227, {55, 54}, "Pick a point or plane feature", ""},
      {6, baseHole, 227, {50}, "Pick a pin feature (not tapered)", ""},
      {7, face, 227, {}, "The object feature must be a pin or a hole (not tapered).", "Error"},
      {0, nullptr, 227, {}, "Please select type before picking features.", "Error"},
      {4, nullptr, 233, {55}, "Pick measurement point", ""},
      {1, nullptr, 233, {}, "No need to pick 2nd target.", "Error"},
      {5, nullptr, 235, {55}, "Pick measurement point", ""},
      {4, nullptr, 235, {}, "No need to pick 3rd target.", "Error"},
  };
  for (const Row& r : rows) {
    const bool fromButton = r.button == 226 || r.button == 229 || r.button == 231;
    // The slot to be picked stays empty and the row's other feature goes to the opposite side.
    // With type 6, pin in To 1 narrows From 1 from codes 50 and 51 to 51 alone.
    Fill(r.kind, fromButton ? nullptr : r.other, fromButton ? r.other : nullptr);
    page->UpdateData(FALSE);
    qx::afx::Agent().ClearShown();
    // Clears the prompt of the previous row, which could otherwise pass for this one's.
    host->Frame().SetStatusLineText(u"");
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Driven as the handlers, whatever the enabling says.
    switch (r.button) {
      case 226: page->OnPickFrom1(); break;
      case 229: page->OnPickFrom2(); break;
      case 231: page->OnPickFrom3(); break;
      case 227: page->OnPickTo1(); break;
      case 233: page->OnPickTo2(); break;
      default: page->OnPickTo3(); break;
    }
    const std::string what = std::to_string(r.button) + " kind " + std::to_string(r.kind);
    if (*r.caption) {
      ASSERT_EQ(Boxes().size(), 1u) << what;
      EXPECT_EQ(Boxes()[0].text, r.text) << what;
      EXPECT_EQ(Boxes()[0].caption, r.caption) << what;
      // A refusal must leave no pick armed, including one that an earlier row had started.
      EXPECT_FALSE(Actor()) << what;
    } else {
      EXPECT_TRUE(Boxes().empty()) << what;
      ASSERT_TRUE(Actor()) << what;
      EXPECT_EQ(Actor()->Types(), r.codes) << what;
      EXPECT_EQ(Status(), r.text) << what;
    }
  }
}

TEST_F(MeasurementSheetTest, TreeSelectionTakesOnlyWhatTheSlotAllows) {
  ASSERT_TRUE(Open());
  // The ASSERT inside the lambda leaves just the lambda: a failed selection is recorded, but the
  // row still runs on.
  auto select = [&](IAPNode* n) { ASSERT_TRUE(impl->TreeView()->SelectElementItem(El(n))); };
  const std::string head = "The follow error has occurred: \n\n";
  struct Row {
    int kind;
    IAPNode* other;
    int slot;
    IAPNode* selected;
    const char* box;  // "" when taken
  } rows[] = {
      {1, nullptr, 0, top, ""},
      {1, nullptr, 0, pin, "The selected feature must be a point. \n"},
      {3, nullptr, 0, face, ""},
      {3, nullptr, 0, cover, "The selected feature must be a point, pin, tapered pin, hole, tapered hole or plane. \n"},
      {4, nullptr, 3, face, "The selected feature must be a point, pin, tapered pin, hole or tapered hole. \n"},
      {5, nullptr, 3, pin, "The selected feature must be a point or plane. \n"},
      {6, nullptr, 0, top, "The selected feature must be a pin or hole (not tapered). \n"},
      {6, pin, 0, pin, "The selected feature must be a hole (not tapered). \n"},
      {6, baseHole, 0, baseHole, "The selected feature must be a pin (not tapered). \n"},
      {6, pin, 0, baseHole, ""},
      {5, nullptr, 5, top, ""},
  };
  for (const Row& r : rows) {
    const bool from = r.slot < 3;
    Fill(r.kind, from ? nullptr : r.other, from ? r.other : nullptr);
    // Third To is of use for a plane through points, so To 1 must hold a point first. This has to
    // follow Fill, which empties the slot.
    if (r.slot == 5) page->SetSlot(3, corner);
    page->UpdateData(FALSE);
    select(r.selected);
    // Cleared after the tree selection, so that the boxes counted below come from the handler
    // alone.
    qx::afx::Agent().ClearShown();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Slots 0, 3 and 5 are the ones handled here; a row with another slot would call no handler
    // and be compared with To 3.
    if (r.slot == 0) page->OnSelectFrom1();
    if (r.slot == 3) page->OnSelectTo1();
    if (r.slot == 5) page->OnSelectTo3();
    const CString& slot = r.slot == 0 ? page->m_from1 : r.slot == 3 ? page->m_to1 : page->m_to3;
    const std::string what = std::to_string(r.slot) + " kind " + std::to_string(r.kind) + " " + ElementName(r.selected);
    if (*r.box) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{head + r.box}) << what;
      EXPECT_NE(slot, Name(r.selected).c_str()) << what;
    } else {
      EXPECT_TRUE(Boxes().empty()) << what;
      EXPECT_EQ(slot, Name(r.selected).c_str()) << what;
    }
  }
  // A slot the type does not use refuses without looking at the selection.
  Fill(1, top);
  qx::afx::Agent().ClearShown();
  page->OnSelectFrom2();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No need to pick 2nd object feature."});
}

TEST_F(MeasurementSheetTest, FeaturesOutsideTheMeasurementsAssemblyAreRefused) {
  ASSERT_TRUE(Open(nullptr, sub, 1));
  Fill(1, nullptr);
  // Stands in for pressing From 1's pick button: it names the slot that OnFeaturePicked fills. The
  // refusal below must leave it in place, as the second pick lands in From 1 without setting it
  // again.
  page->m_pickSlot = 0;
  page->OnFeaturePicked(El(top));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Pick a feature within parent assembly - Select Arrow before picking."});
  EXPECT_TRUE(page->m_from1.IsEmpty());
  qx::afx::Agent().ClearShown();
  page->OnFeaturePicked(El(basePoint));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(page->m_from1, Name(basePoint).c_str());
}

TEST_F(MeasurementSheetTest, APickedDirectionIsNormalisedWithTinyComponentsRaised) {
  ASSERT_TRUE(Open());
  // All three zero components are raised to the same tiny value, so normalising gives three equal
  // ones of 1/sqrt(3), about 0.577, and no division by zero.
  double zero[3] = {0, 0, 0};
  page->OnJtPickResult(2, zero);
  for (double c : page->m_direction) EXPECT_NEAR(c, 1 / std::sqrt(3.0), 1e-12);
  double z[3] = {0, 0, 5};
  page->OnJtPickResult(2, z);
  // The zero x is raised to 1e-20 and divided by the length 5, giving 2e-21. The tolerance of
  // 1e-30 is tight enough that a plain 0 would fail.
  EXPECT_NEAR(page->m_direction[0], 1e-20 / 5, 1e-30);
  EXPECT_NEAR(page->m_direction[2], 1.0, 1e-12);
}

TEST_F(MeasurementSheetTest, OkStoresTheMeasurementWithTheHeldLimitsWhileLimitsAreOff) {
  ASSERT_TRUE(Open(nullptr, nullptr, 0));
  Fill(1, top, corner);
  page->m_name = "Cover Height";
  // Copies the members to the controls, so that a later read of the controls brings back these
  // values and not the ones shown at opening.
  page->UpdateData(FALSE);
  // Limits typed while on, then switched off: the held ones are stored.
  Press(IDC_SPECIFY_LIMITS);
  EXPECT_EQ(page->m_lowLimit, -0.1) << "shown from the held limits";
  // The -3 is typed while limits are on. Switching them off again must discard it, so that -0.1 is
  // what gets stored.
  qx::afx::SetControlText(page->m_hWnd, IDC_LSL, "-3");
  Press(IDC_SPECIFY_LIMITS);
  PressSheet(IDOK);
  CComPtr<IAPNode> made = Child(b.root(), 1);
  EXPECT_EQ(ElementName(made), "Cover Height");
  double low = 0, high = 0;
  // These start opposite to the expected values, so a getter that writes nothing fails the test.
  long relative = 0, specified = 1;
  As<IAPMeasurementOperation>(made)->GetLowDesignLimit(&low);
  As<IAPMeasurementOperation>(made)->GetHighDesignLimit(&high);
  // The senses are reversed: limit kind 0 on the page is stored as IsRelative 1.
  As<IAPMeasurementOperation>(made)->GetIsRelative(&relative);
  As<IAPMeasurementOperation4>(made)->GetLimitsSpecified(&specified);
  EXPECT_EQ(low, -0.1);
  EXPECT_EQ(high, 0.1);
  EXPECT_EQ(relative, 1);
  EXPECT_EQ(specified, 0);
  EXPECT_FALSE(qx::afx::FindWindowByCaption("Measurement Operation Properties"));
}

TEST_F(MeasurementSheetTest, ARefusedOrFailedStoreKeepsTheSheetOpenAndTheDocument) {
  CComPtr<IAPNode> m = b.Measurement(nullptr, "Edited", AP_MEASURE_ABSDISTANCE, {top}, {corner}, -1, 1);
  const std::string before = Saved();
  int index = -1;
  b.root()->FindChild(m, &index);
  // FindChild gives the measurement's own index, and the sheet wants the index of the child before
  // it.
  ASSERT_TRUE(Open(m, nullptr, index - 1));
  EXPECT_EQ(page->m_from1, Name(top).c_str());
  qx::afx::SetControlText(page->m_hWnd, IDC_NAME, "bad?name");
  PressSheet(IDOK);
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  EXPECT_EQ(Saved(), before);

  qx::afx::SetControlText(page->m_hWnd, IDC_NAME, "Renamed");
  // The name is valid now, so OK gets past validation and fails in the document itself. Saved()
  // must still match the text from before, so the measurement has to be back in full with its old
  // name.
  qx::procmodel::InjectFault("IAPDocument::InsertChild", 1, E_FAIL);
  qx::afx::Agent().ClearShown();
  PressSheet(IDOK);
  // The fault has to be gone before the OK below, which repeats the same store and is expected to
  // succeed.
  qx::procmodel::ClearFaults();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failure to write the Measurement Operation to the document."});
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  EXPECT_EQ(Saved(), before);

  // Nothing is typed again: the sheet that stayed open still holds "Renamed" and can store it on
  // the second try.
  PressSheet(IDOK);
  EXPECT_EQ(ElementName(m), "Renamed");
  // Compares node pointers, so the edited measurement must be the same node at its old index, not
  // a copy.
  EXPECT_EQ(Child(b.root(), index).p, m.p) << "back at its place";
}

TEST_F(MeasurementSheetTest, CancelStoresNothing) {
  const std::string before = Saved();
  ASSERT_TRUE(Open());
  // Gives the page a complete measurement that OK would accept, so the unchanged document is owed
  // to Cancel and not to a failed check.
  Fill(1, top, corner);
  page->UpdateData(FALSE);
  PressSheet(IDCANCEL);
  EXPECT_FALSE(qx::afx::FindWindowByCaption("Measurement Operation Properties"));
  EXPECT_EQ(Saved(), before);
}

}  // namespace
