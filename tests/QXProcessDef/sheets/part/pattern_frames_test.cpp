// The pattern sheet's three frame rows against the pattern's location,
// orientation and form tolerances: what each stored combination shows, and
// that an unchanged OK gives every tolerance back as it was, apart from the
// positional moves up into a free slot.
#include <memory>
#include <string>

#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "frame/QXProcessDefMgr.h"
#include "sheets/part/CPatternDialog.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"

namespace {

using namespace qx::tolerance;
using namespace qx::sheets::pattern;

constexpr int kPosition = 10, kPerpendicularity = 9, kFlatness = 6;

// What a slot holds after the save: its zone identifies the tolerance.
struct Held {
  bool present;
  double zone = 0.0;
  int compositeType = 1;
  double lowerZone = 0.0;
};

class PatternFramesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Cover");
    pattern = b.Pattern(part, "Hole Pattern", 2);
    a = b.Datum(part, "A", {});
    bb = b.Datum(part, "B", {});
    c = b.Datum(part, "C", {});
    abc = b.Drf(part, "ABC", {a}, {bb}, {c});
    ab = b.Drf(part, "AB", {a}, {bb});
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
  }
  void TearDown() override {
    sheet.reset();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // Location Position 0.5 on A|B|C; composite types 2 and 3 add a lower
  // segment of 0.2 on A|B.
  void Location(int compositeType) {
    CComPtr<IAPTolerance> t = b.GdtTolerance(pattern, "Position", kPosition, 0.5, abc, 0, 3);
    if (compositeType == 1) return;
    CComQIPtr<IAPGdtTolerance2> two(t.p);
    two->SetCompositeType(compositeType);
    two->SetLowerZoneSize(0.2);
    two->SetLowerDrf(ab);
  }
  void Orientation() { b.GdtTolerance(pattern, "Perpendicularity", kPerpendicularity, 0.3, b.Drf(part, "A", {a})); }
  void Form() { b.GdtTolerance(pattern, "Flatness", kFlatness, 0.1); }
  // Each case its own pattern under the same part and datums.
  void NewPattern() {
    static int n = 0;
    pattern = b.Pattern(part, ("Pattern " + std::to_string(++n)).c_str(), 2);
  }
  void Open() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet = std::make_unique<CPatternDialog>(CComQIPtr<IAPElement>(pattern), 0, viewMgr, mgr,
                                             CComQIPtr<IAPElement>(part), "", nullptr, 0);
  }
  CFcfModel& Model() { return *sheet->GetFcfModel(); }
  int Value(int id) { return Model().m_controlValues[id]; }
  double RowZone(int row) {
    CString& text = Model().m_controlTexts[kFcfRows[row - 1].zoneSize];
    return text.IsEmpty() ? -1.0 : ParseZoneSize(text);
  }
  static Held Of(const CGdtTolerance* t) {
    if (!t->m_present) return {false};
    // A single segment is type 1, or 0 when the element never had another.
    const int type = t->m_compositeType == 0 ? 1 : t->m_compositeType;
    return {true, t->m_zoneSize, type, type == 1 ? 0.0 : t->m_lowerZoneSize};
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, pattern;
  CComPtr<IAPDatum> a, bb, c;
  CComPtr<IAPDrf> abc, ab;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  std::unique_ptr<CPatternDialog> sheet;
};

void ExpectHeld(const Held& want, const Held& got, const std::string& what) {
  ASSERT_EQ(want.present, got.present) << what;
  if (!want.present) return;
  EXPECT_DOUBLE_EQ(want.zone, got.zone) << what;
  EXPECT_EQ(want.compositeType, got.compositeType) << what;
  EXPECT_DOUBLE_EQ(want.lowerZone, got.lowerZone) << what;
}

TEST_F(PatternFramesTest, StoredTolerancesShowPositionallyAndComeBackUnchanged) {
  const Held none{false};
  const Held loc{true, 0.5}, loc2{true, 0.5, 2, 0.2}, loc3{true, 0.5, 3, 0.2};
  const Held ort{true, 0.3}, form{true, 0.1};
  struct Case {
    const char* what;
    int location;  // 0 none, else its composite type
    bool orientation, form;
    int single, multi, composite, additional;  // 568, 569, 570, 722 after the load
    double rows[3];                            // zones shown, -1 empty
    Held slots[3];                             // after an unchanged save
  };
  const Case cases[] = {
      {"nothing", 0, false, false, 1, 0, 0, -1, {-1, -1, -1}, {none, none, none}},
      {"location", 1, false, false, 1, 0, 0, -1, {0.5, -1, -1}, {loc, none, none}},
      {"orientation moves up into the location", 0, true, false, 1, 0, 0, -1, {0.3, -1, -1}, {ort, none, none}},
      {"form moves up into the location", 0, false, true, 1, 0, 0, -1, {0.1, -1, -1}, {form, none, none}},
      {"orientation and form move up one", 0, true, true, 0, 1, 0, -1, {0.3, 0.1, -1}, {ort, form, none}},
      {"location, orientation", 1, true, false, 0, 1, 0, -1, {0.5, 0.3, -1}, {loc, ort, none}},
      {"form moves up into the orientation", 1, false, true, 0, 1, 0, -1, {0.5, 0.1, -1}, {loc, form, none}},
      {"all three", 1, true, true, 0, 1, 0, 1, {0.5, 0.3, 0.1}, {loc, ort, form}},
      {"two-segment location", 2, false, false, 0, 1, 0, -1, {0.5, 0.2, -1}, {loc2, none, none}},
      {"two-segment location, orientation", 2, true, false, 0, 1, 0, 1, {0.5, 0.2, 0.3}, {loc2, ort, none}},
      {"two-segment location, form", 2, false, true, 0, 1, 0, 1, {0.5, 0.2, 0.1}, {loc2, none, form}},
      {"two-segment location, all: form not shown, kept", 2, true, true, 0, 1, 0, 1, {0.5, 0.2, 0.3},
       {loc2, ort, form}},
      {"composite location", 3, false, false, 0, 0, 1, -1, {0.5, 0.2, -1}, {loc3, none, none}},
      {"composite location, orientation", 3, true, false, 0, 0, 1, 1, {0.5, 0.2, 0.3}, {loc3, ort, none}},
      {"composite location, form", 3, false, true, 0, 0, 1, 1, {0.5, 0.2, 0.1}, {loc3, none, form}},
      {"composite location, all: form not shown, kept", 3, true, true, 0, 0, 1, 1, {0.5, 0.2, 0.3},
       {loc3, ort, form}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewPattern();
    if (k.location) Location(k.location);
    if (k.orientation) Orientation();
    if (k.form) Form();
    Open();
    EXPECT_EQ(k.single, Value(IDC_FCF_SINGLE_SEGMENT));
    EXPECT_EQ(k.multi, Value(IDC_FCF_MULTI_SEGMENT));
    EXPECT_EQ(k.composite, Value(IDC_FCF_COMPOSITE));
    EXPECT_EQ(k.additional, Value(IDC_FCF_ADDITIONAL));
    for (int row = 1; row <= 3; ++row) EXPECT_DOUBLE_EQ(k.rows[row - 1], RowZone(row)) << "row " << row;
    sheet->SaveFcfModel();
    ExpectHeld(k.slots[0], Of(sheet->m_pData->m_pLocTol), "location");
    ExpectHeld(k.slots[1], Of(sheet->m_pData->m_pOrtTol), "orientation");
    ExpectHeld(k.slots[2], Of(sheet->m_pData->m_pFormTol), "form");
  }
}

// Rows the user fills go by the frame kind alone.
TEST_F(PatternFramesTest, EveryRouteOfTheTableSendsFilledRowsToItsSlots) {
  for (const FrameRoute& route : kFrameRoutes) {
    for (bool two : {false, true}) {
      if (!Matches(route.twoSegmentPosition, two)) continue;
      for (bool extra : {false, true}) {
        if (!Matches(route.additional, extra)) continue;
        SCOPED_TRACE(testing::Message() << static_cast<int>(route.kind) << " two " << two << " extra " << extra);
        NewPattern();
        // Where the route keeps the form, one that no row shows; a form
        // no row shows is kept whatever the route.
        if (route.slots[2] == SlotSource::kKeep) Form();
        Open();
        CFcfModel& m = Model();
        // A new frame typed over the shown one: rows as the user fills them.
        sheet->m_rowSlots = {-1, -1, -1};
        auto& v = m.m_controlValues;
        v[IDC_FCF_SINGLE_SEGMENT] = route.kind == FrameKind::kSingle;
        v[IDC_FCF_MULTI_SEGMENT] = route.kind == FrameKind::kMulti;
        v[IDC_FCF_COMPOSITE] = route.kind == FrameKind::kComposite;
        v[IDC_FCF_ADDITIONAL] = extra ? 1 : 0;
        const double zones[3] = {0.9, 0.4, 0.05};
        for (int row = 1; row <= 3; ++row) {
          const FcfRowControls& ids = kFcfRows[row - 1];
          v[ids.characteristic] = CFcfModel::CharacteristicToComboIndex(kPosition);
          v[ids.zoneShape] = 1;
          v[ids.materialModifier] = 0;
          for (int id : ids.datumModifier) v[id] = 0;
          m.m_controlTexts[ids.zoneSize].Format("%f", zones[row - 1]);
          // Two rows of one Position frame when asked for: A|B|C over A|B.
          for (int level = 0; level < 3; ++level) {
            const bool on = level < 2 || row != 2;
            m.m_rowDatumLabels[CFcfModel::DatumSlot(level, row)][0] = level == 0 ? "A" : level == 1 ? "B" : "C";
            m.m_rowDatumCounts[CFcfModel::DatumSlot(level, row)] = two && on ? 1 : 0;
          }
        }
        ASSERT_EQ(two ? 1 : 0, m.IsCompositePositionForPattern(58));
        sheet->SaveFcfModel();
        CGdtTolerance* slots[3] = {sheet->m_pData->m_pLocTol, sheet->m_pData->m_pOrtTol, sheet->m_pData->m_pFormTol};
        for (int slot = 0; slot < 3; ++slot) {
          const SlotSource source = route.slots[slot];
          SCOPED_TRACE(slot);
          switch (source) {
            case SlotSource::kUnset: EXPECT_FALSE(slots[slot]->m_present); break;
            case SlotSource::kKeep: ExpectHeld({true, 0.1}, Of(slots[slot]), "kept"); break;
            default: {
              ASSERT_TRUE(slots[slot]->m_present);
              EXPECT_DOUBLE_EQ(zones[RowOf(source) - 1], slots[slot]->m_zoneSize);
              const int type = source == SlotSource::kRow1WithLower2   ? 2
                               : source == SlotSource::kRow1WithLower3 ? 3
                                                                       : 1;
              EXPECT_EQ(type, slots[slot]->m_compositeType);
              if (type != 1) {
                EXPECT_DOUBLE_EQ(0.4, slots[slot]->m_lowerZoneSize);
              }
            }
          }
        }
        sheet.reset();
      }
    }
  }
}

// The additional frame off drops its row; the form no row shows stays.
TEST_F(PatternFramesTest, TurningTheAdditionalFrameOffDropsItsRowOnly) {
  Location(3);
  Orientation();
  Form();
  Open();
  Model().m_controlValues[IDC_FCF_ADDITIONAL] = 0;
  sheet->SaveFcfModel();
  ExpectHeld({true, 0.5, 3, 0.2}, Of(sheet->m_pData->m_pLocTol), "location");
  EXPECT_FALSE(sheet->m_pData->m_pOrtTol->m_present);
  ExpectHeld({true, 0.1}, Of(sheet->m_pData->m_pFormTol), "form");
}

// No characteristic in row 1 is no frame: every row's slot is unset; the
// form no row shows stays.
TEST_F(PatternFramesTest, NoCharacteristicInRowOneUnsetsEveryShownSlot) {
  Location(2);
  Orientation();
  Form();
  Open();
  Model().m_controlValues[kFcfRows[0].characteristic] = 0;
  sheet->SaveFcfModel();
  EXPECT_FALSE(sheet->m_pData->m_pLocTol->m_present);
  EXPECT_FALSE(sheet->m_pData->m_pOrtTol->m_present);
  ExpectHeld({true, 0.1}, Of(sheet->m_pData->m_pFormTol), "form");
}

// A single-segment frame leaves no old second segment in the model.
TEST_F(PatternFramesTest, ASingleSegmentFrameWritesCompositeTypeOne) {
  Location(2);
  Open();
  auto& v = Model().m_controlValues;
  v[IDC_FCF_MULTI_SEGMENT] = 0;
  v[IDC_FCF_SINGLE_SEGMENT] = 1;
  sheet->SaveFcfModel();
  CGdtTolerance& t = *sheet->m_pData->m_pLocTol;
  EXPECT_EQ(1, t.m_compositeType);
  EXPECT_EQ(1, t.m_compositeFrame);
}

TEST_F(PatternFramesTest, DatumsAndModifiersRoundTripThroughTheLists) {
  Location(1);
  Open();
  CGdtTolerance& t = *sheet->m_pData->m_pLocTol;
  CFcfModel& m = Model();
  // The loaded A|B|C, each without a modifier, in row 1's lists.
  for (int level = 0; level < 3; ++level) {
    ASSERT_EQ(1, m.m_rowDatumCounts[CFcfModel::DatumSlot(level, 1)]);
    EXPECT_EQ(level == 0 ? "A" : level == 1 ? "B" : "C",
              m.m_rowDatumLabels[CFcfModel::DatumSlot(level, 1)][0].str());
  }
  // A tertiary co-datum with MMC; the primary list emptied with its
  // modifier left as it was; a secondary co-datum that is no longer there.
  // Loaded so: the store starts from the pattern as loaded.
  t.m_datumLabels[QX_DATUM_TERTIARY_CO] = "D";
  t.m_datumModifiers[QX_DATUM_PRIMARY] = 1;
  t.m_datumModifiers[QX_DATUM_SECONDARY_CO] = 1;
  t.m_datumLabels[QX_DATUM_SECONDARY_CO] = "";
  sheet->LoadFcfModel();
  m.m_rowDatumCounts[CFcfModel::DatumSlot(0, 1)] = 0;
  m.m_rowDatumLabels[CFcfModel::DatumSlot(2, 1)][1] = "D";
  m.m_rowDatumCounts[CFcfModel::DatumSlot(2, 1)] = 2;
  m.m_controlValues[kFcfRows[0].datumModifier[2]] = 1;
  m.m_controlTexts[kFcfRows[0].zoneSize] = " 0.3 ";
  sheet->SaveFcfModel();
  EXPECT_EQ("", t.m_datumLabels[QX_DATUM_PRIMARY].str());
  EXPECT_EQ(1, t.m_datumModifiers[QX_DATUM_PRIMARY]);
  EXPECT_EQ("B", t.m_datumLabels[QX_DATUM_SECONDARY].str());
  EXPECT_EQ(4, t.m_datumModifiers[QX_DATUM_SECONDARY_CO]);
  EXPECT_EQ("C", t.m_datumLabels[QX_DATUM_TERTIARY].str());
  EXPECT_EQ("D", t.m_datumLabels[QX_DATUM_TERTIARY_CO].str());
  EXPECT_EQ(1, t.m_datumModifiers[QX_DATUM_TERTIARY_CO]);
  EXPECT_EQ(1, t.m_datumModifiers[QX_DATUM_TERTIARY]);
  EXPECT_DOUBLE_EQ(0.3, t.m_zoneSize);
  EXPECT_EQ(3, t.m_zoneShape);
}

}  // namespace
