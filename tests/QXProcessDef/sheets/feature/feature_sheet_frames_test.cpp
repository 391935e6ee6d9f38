// The exchange between a sheet's frame model and the feature's three
// geometric tolerances: segments filled in order, stored back by position,
// and what the frame page cannot show kept through an OK that left it alone.
#include <algorithm>
#include <string>
#include <vector>

#include "feature_sheet_fixture.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance_elements.h"
#include "model/CFeatData.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"

namespace {

void Use(CGdtTolerance* t, int characteristic, double zone, int shape = 3, int modifier = 4) {
  t->m_present = 1;
  t->m_characteristic = characteristic;
  t->m_zoneSize = zone;
  t->m_zoneShape = shape;
  t->m_materialModifier = modifier;
}

TEST_F(FeatureSheetTest, SegmentsAreFilledInOrderAndStoredBackByPosition) {
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  struct Case {
    const char* what;
    bool onPlane;
    bool loc, ort, form;
    int single, multi, additional;
    int characteristic;  // segment 1's index
    const char* zone;    // segment 1's text
  };
  const Case cases[] = {
      {"none", false, false, false, false, 0, 0, -1, 0, ""},
      {"location", false, true, false, false, 1, 0, -1, 8, "0.050000"},
      {"location and orientation", false, true, true, false, 0, 1, 0, 8, "0.050000"},
      {"all three", false, true, true, true, 0, 1, 1, 8, "0.050000"},
      {"orientation only", false, false, true, false, 1, 0, -1, 6, "0.020000"},
      {"plus/minus on a hole", false, true, false, false, 1, 0, -1, 8, "0.100000"},
      {"plus/minus on a plane", true, true, false, false, 1, 0, -1, 4, "0.100000"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CFeatSheet> sheet;
    CFeatData* f = nullptr;
    if (c.onPlane) {
      auto s = Make<CFeatPlaneDialog>(plane, 0, part);
      f = s->m_pFeatData;
      sheet = std::move(s);
    } else {
      auto s = Make<CFeatHoleDialog>(hole, 0, part);
      f = s->m_pFeatData;
      sheet = std::move(s);
    }
    const bool plusMinus = std::string(c.what).find("plus/minus") != std::string::npos;
    if (c.loc) Use(f->m_pLocTol, plusMinus ? 16 : 10, 0.05);
    if (c.ort) Use(f->m_pOrtTol, 9, 0.02);
    if (c.form) Use(f->m_pFormTol, 6, 0.01, 1);
    sheet->LoadFcfModel();
    auto& v = sheet->GetFcfModel()->m_controlValues;
    EXPECT_EQ(c.single, v[568]) << c.what;
    EXPECT_EQ(c.multi, v[569]) << c.what;
    EXPECT_EQ(-1, v[570]) << c.what;
    EXPECT_EQ(c.additional, v[722]) << c.what;
    EXPECT_EQ(c.characteristic, v[695]) << c.what;
    EXPECT_EQ(c.zone, sheet->GetFcfModel()->m_controlTexts[701].str()) << c.what;
    // An untouched round trip: by position, plus/minus as it is shown.
    const int used = int(c.loc) + int(c.ort) + int(c.form);
    sheet->StoreFcfModel();
    EXPECT_EQ(used >= 1, f->m_pLocTol->m_present == 1) << c.what;
    EXPECT_EQ(used >= 2, f->m_pOrtTol->m_present == 1) << c.what;
    EXPECT_EQ(used >= 3, f->m_pFormTol->m_present == 1) << c.what;
    if (used >= 1) {
      const int code[] = {0, 11, 6, 5, 12, 1, 9, 8, 10, 13};
      EXPECT_EQ(code[c.characteristic], f->m_pLocTol->m_characteristic) << c.what;
      EXPECT_DOUBLE_EQ(plusMinus ? 0.1 : (c.loc ? 0.05 : 0.02), f->m_pLocTol->m_zoneSize) << c.what;
    }
  }
}

// A zone text is its number read whole, blanks around it aside, or it is
// none: the OK refuses it with the number field's message on the frame page
// and the tolerance in the model stays; an empty text is no zone, 0.
TEST_F(FeatureSheetTest, ZoneTextsAreReadWholeOrRefusedByTheOk) {
  for (auto [text, zone] : {std::pair{" 0.25\t", 0.25}, std::pair{"", 0.0}}) {
    auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
    CFeatData* f = sheet->m_pFeatData;
    Use(f->m_pLocTol, 10, 0.05);
    sheet->LoadFcfModel();
    sheet->GetFcfModel()->m_controlTexts[701] = text;
    sheet->StoreFcfModel();
    EXPECT_DOUBLE_EQ(zone, f->m_pLocTol->m_zoneSize) << '"' << text << '"';
  }
  b.GdtTolerance(hole, "Hole Position", 10, 0.05);
  const std::string stored = sheettest::ToleranceElements(hole);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (const char* text : {"abc", "0.25mm", "0,02", "1e999", "0x1p-2"}) {
    qx::afx::Agent().ClearShown();
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    HWND h = sheet->GetSafeHwnd();
    sheet->GetFcfModel()->m_controlTexts[701] = text;
    sheet->PressButton(PSBTN_OK);
    ASSERT_TRUE(::IsWindow(h)) << text;
    ASSERT_EQ(1u, Boxes().size()) << text;
    EXPECT_EQ("Please enter a number.", Boxes()[0].text) << text;
    EXPECT_EQ(&sheet->m_FcfPage, sheet->GetActivePage()) << text;
    EXPECT_EQ(stored, sheettest::ToleranceElements(hole)) << text;
    sheet->DestroyWindow();
  }
}

TEST_F(FeatureSheetTest, ADatumWithItsCoDatumMakesOneCellAndBothTakeThePositionsModifier) {
  auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
  CFeatData* f = sheet->m_pFeatData;
  Use(f->m_pLocTol, 10, 0.05);
  CGdtTolerance& t = *f->m_pLocTol;
  t.m_datumLabels[QX_DATUM_PRIMARY] = "A";
  t.m_datumLabels[QX_DATUM_PRIMARY_CO] = "B";
  t.m_datumModifiers[QX_DATUM_PRIMARY] = 1;
  t.m_datumModifiers[QX_DATUM_PRIMARY_CO] = 1;
  t.m_datumLabels[QX_DATUM_TERTIARY] = "C";
  t.m_datumLabels[QX_DATUM_TERTIARY_CO] = "D";
  sheet->LoadFcfModel();
  CFcfModel& m = *sheet->GetFcfModel();
  EXPECT_EQ(2, m.m_rowDatumCounts[CFcfModel::DatumSlot(0, 1)]);
  EXPECT_EQ(1, m.m_controlValues[716]);
  EXPECT_EQ(2, m.m_rowDatumCounts[CFcfModel::DatumSlot(2, 1)]);
  m.m_controlTexts[701] = "0.06";  // edited: stored from the model
  sheet->StoreFcfModel();
  EXPECT_EQ("A", t.m_datumLabels[QX_DATUM_PRIMARY].str());
  EXPECT_EQ("B", t.m_datumLabels[QX_DATUM_PRIMARY_CO].str());
  EXPECT_EQ(1, t.m_datumModifiers[QX_DATUM_PRIMARY_CO]);
  EXPECT_EQ("D", t.m_datumLabels[QX_DATUM_TERTIARY_CO].str());
  EXPECT_EQ(4, t.m_datumModifiers[QX_DATUM_TERTIARY_CO]);
}

// What the page cannot show (a characteristic, a zone shape, a material
// modifier) survives an OK while its own control shows it as read, the
// row's other fields edited or not; choosing on that control stores what
// was chosen. The zone keeps every digit until its text is typed.
TEST_F(FeatureSheetTest, WhatThePageCannotShowStaysUntilItsControlIsChanged) {
  struct Case {
    const char* what;
    int characteristic, shape, modifier;
    int control, choice;       // the row's control that shows it, and a choice there
    int chosenCharacteristic;  // what the choice stores
    int chosenShape, chosenModifier;
  };
  const Case cases[] = {
      {"concentricity", 4, 3, 4, 695, 8, 10, 3, 4},  // no index on the page
      {"vector zone", 10, 2, 4, 698, 1, 10, 3, 4},    // no such zone shape
      {"least material", 10, 3, 2, 704, 1, 10, 3, 1},
  };
  const double zone = 0.30000000000000004;
  for (const Case& c : cases) {
    for (const char* edit : {"nothing", "zone", "datums", "control"}) {
      SCOPED_TRACE(std::string(c.what) + ", edited " + edit);
      auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
      CFeatData* f = sheet->m_pFeatData;
      Use(f->m_pLocTol, c.characteristic, zone, c.shape, c.modifier);
      Use(f->m_pOrtTol, 9, 0.02);
      sheet->LoadFcfModel();
      CFcfModel& m = *sheet->GetFcfModel();
      const std::string e = edit;
      if (e == "zone") m.m_controlTexts[701] = "0.07";
      if (e == "datums") {
        m.m_rowDatumLabels[CFcfModel::DatumSlot(0, 1)][0] = "A";
        m.m_rowDatumCounts[CFcfModel::DatumSlot(0, 1)] = 1;
      }
      if (e == "control") m.m_controlValues[c.control] = c.choice;
      sheet->StoreFcfModel();
      const CGdtTolerance& t = *f->m_pLocTol;
      EXPECT_EQ(1, t.m_present);
      EXPECT_EQ(e == "control" ? c.chosenCharacteristic : c.characteristic, t.m_characteristic);
      EXPECT_EQ(e == "control" ? c.chosenShape : c.shape, t.m_zoneShape);
      EXPECT_EQ(e == "control" ? c.chosenModifier : c.modifier, t.m_materialModifier);
      EXPECT_EQ(e == "zone" ? 0.07 : zone, t.m_zoneSize);
      EXPECT_EQ(e == "datums" ? "A" : "", t.m_datumLabels[QX_DATUM_PRIMARY].str());
      EXPECT_EQ(1, f->m_pOrtTol->m_present);
      EXPECT_EQ(9, f->m_pOrtTol->m_characteristic);
    }
  }
}

// The same through the window: showing the frame page and pressing OK
// leaves a tolerance the page cannot show, its DRF and the DRF's datum
// modifiers as they were.
TEST_F(FeatureSheetTest, ShowingTheFramePageAndPressingOkKeepsWhatThePageCannotShow) {
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF 1", {b.Datum(part, "A", {plane})});
  b.GdtTolerance(hole, "Hole Concentricity", 4, 0.05, drf);
  b.GdtTolerance(hole, "Hole Perpendicularity", 9, 0.02, drf);
  auto tolerances = [&] {
    std::string out;
    CComQIPtr<IAPFeature> feature(hole.p);
    int n = 0;
    feature->GetNumTolerances(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPTolerance> t;
      feature->GetTolerance(i, &t);
      CComQIPtr<IAPGdtTolerance> gdt(t.p);
      int type = 0;
      CComPtr<IAPDrf> frame;
      if (!gdt || FAILED(gdt->GetGdtType(&type)) || FAILED(gdt->GetDrf(&frame))) continue;
      out += std::to_string(type) + (frame.p == drf.p ? " same DRF" : " other DRF") + ";";
    }
    CComPtr<IAPDatum> datum;
    int modifier = -1;
    drf->GetPrimaryDatum(0, &datum, &modifier);
    return out + " modifier " + std::to_string(modifier);
  };
  const std::string before = tolerances();
  ASSERT_EQ("4 same DRF;9 same DRF; modifier 0", before);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_NE(nullptr, sheet);
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_FcfPage);
    ASSERT_TRUE(sheet->m_FcfPage.GetSafeHwnd());
    sheet->PressButton(PSBTN_OK);
  }
  EXPECT_EQ(before, tolerances());
  int drfs = 0;
  CComQIPtr<IAPPart>(part.p)->GetNumDrfs(&drfs);
  EXPECT_EQ(1, drfs);
}

// The datum pages change datums while a sheet is open on a feature that
// cites them: the sheet's lists follow at once, and OK cites the datums as
// they are now; no datum is made again under its old label.
TEST_F(FeatureSheetTest, AnOpenSheetFollowsDatumsRenamedOrRemovedMeanwhile) {
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {plane});
  CComPtr<IAPDatum> bDatum = b.Datum(part, "B", {pin});
  b.GdtTolerance(hole, "Hole Position", 10, 0.1, b.Drf(part, "DRF 1", {a}, {bDatum}), 0, 3);
  auto label = [](IAPDatum* d) {
    char name[256] = {};
    CComQIPtr<IAPElement>(d)->GetName(name, sizeof name);
    return std::string(name);
  };
  auto datums = [&] {
    std::string out;
    CComQIPtr<IAPPart> p(part.p);
    int n = 0;
    p->GetNumDatums(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPDatum> d;
      p->GetDatum(i, &d);
      out += label(d) + " ";
    }
    return out;
  };
  auto frame = [&] {
    CComQIPtr<IAPFeature> feature(hole.p);
    CComPtr<IAPTolerance> t;
    feature->GetTolerance(0, &t);
    CComPtr<IAPDrf> drf;
    CComQIPtr<IAPGdtTolerance>(t.p)->GetDrf(&drf);
    std::string out;
    for (auto get : {&IAPDrf::GetPrimaryDatum, &IAPDrf::GetSecondaryDatum}) {
      CComPtr<IAPDatum> d;
      int modifier = 0;
      if (drf && SUCCEEDED((drf.p->*get)(0, &d, &modifier)) && d) out += label(d);
      out += "|";
    }
    return out;
  };
  const struct {
    bool remove;
    const char* datums;
    const char* frame;
    const char* listed;
  } cases[] = {{false, "D B ", "D|B|", "B D "}, {true, "B ", "|B|", "B "}};
  for (const auto& c : cases) {
    CComQIPtr<IAPElement>(a.p)->SetName("A");
    CComQIPtr<IAPPart> p(part.p);
    if (datums().find("A") == std::string::npos) p->AddDatum(a);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_NE(nullptr, sheet);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_FcfPage);
    if (c.remove)
      ASSERT_EQ(S_OK, p->RemoveDatum(a));
    else
      ASSERT_EQ(S_OK, CComQIPtr<IAPElement>(a.p)->SetName("D"));
    std::string listed;
    for (const std::string& item : qx::afx::ListItems(sheet->m_FcfPage.GetDlgItem(707)->GetSafeHwnd()))
      listed += item + " ";
    EXPECT_EQ(c.listed, listed) << c.remove;
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(c.datums, datums()) << c.remove;
    EXPECT_EQ(c.frame, frame()) << c.remove;
  }
}

TEST_F(FeatureSheetTest, TheHoleSheetMarksTheModelTaperedFromItsForm) {
  auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
  for (int form : {1, 0}) {
    sheet->m_GeomPage.m_nForm = form;
    sheet->StoreFcfModel();
    EXPECT_EQ(form == 1, sheet->GetFcfModel()->m_tapered) << form;
  }
}

TEST_F(FeatureSheetTest, ASurfacesCompositeLocationKeepsItsSecondSegmentAndTheTolerancesNotShown) {
  auto sheet = Make<CFeatGSDialog>(nullptr, 1, part);
  CFeatData* f = sheet->m_pFeatData;
  CGdtTolerance& loc = *f->m_pLocTol;
  Use(&loc, 12, 0.4, 1);
  loc.m_compositeFrame = 1;
  loc.m_compositeType = 3;
  loc.m_lowerZoneSize = 0.1;
  loc.m_datumLabels[QX_DATUM_PRIMARY] = "A";
  loc.m_lowerDatumLabels[QX_DATUM_PRIMARY] = "A";
  Use(f->m_pOrtTol, 8, 0.2, 1);
  Use(f->m_pFormTol, 6, 0.05, 1);
  sheet->LoadFcfModel();
  auto& v = sheet->GetFcfModel()->m_controlValues;
  EXPECT_EQ(1, v[570]);
  EXPECT_EQ("0.100000", sheet->GetFcfModel()->m_controlTexts[702].str());
  EXPECT_EQ(1, v[722]);
  EXPECT_EQ(7, v[697]);  // the orientation tolerance, Parallelism
  sheet->StoreFcfModel();
  EXPECT_EQ(3, loc.m_compositeType);
  EXPECT_DOUBLE_EQ(0.1, loc.m_lowerZoneSize);
  EXPECT_EQ(1, f->m_pOrtTol->m_present);
  EXPECT_EQ(8, f->m_pOrtTol->m_characteristic);
  // The form tolerance was not shown: neither lost nor overwritten.
  EXPECT_EQ(1, f->m_pFormTol->m_present);
  EXPECT_EQ(6, f->m_pFormTol->m_characteristic);
  EXPECT_DOUBLE_EQ(0.05, f->m_pFormTol->m_zoneSize);
}


// Showing the frame page and pressing OK leaves every tolerance of the
// feature as it was read, those the page cannot show among them: the same
// elements with their names, categories, values and DRFs, wherever the page
// showed them, and nothing of them written.
TEST_F(FeatureSheetTest, AnUnchangedOkKeepsEveryToleranceAsRead) {
  struct Tol {
    int characteristic;
    double zone;
    int shape = 0;
    int modifier = 0;
    bool datums = false;
  };
  CComPtr<IAPNode> base = b.Plane(part, "Base", {0, 0, 0}, {0, 0, 1}, 100, 50);
  CComPtr<IAPDrf> drf = b.Drf(part, "On A", {b.Datum(part, "A", {base})});
  enum Kind { kHole, kPin, kPlane, kSlot };
  struct Case {
    const char* what;
    Kind kind;
    std::vector<Tol> tolerances;
  };
  const Case cases[] = {
      {"concentricity located, perpendicularity", kHole, {{4, 0.3, 3, 2, true}, {9, 0.2, 0, 0, true}}},
      {"circularity alone, in the form", kPin, {{2, 0.005, 1, 4}}},
      {"position, then circularity in the second row", kPin, {{10, 0.3, 3, 3, true}, {2, 0.1, 1, 4}}},
      {"line profile located, flatness", kPlane, {{7, 0.3, 0, 0, true}, {6, 0.1}}},
      {"orientation and form without location", kHole, {{9, 0.2, 2, 2, true}, {11, 0.1, 5, 3}}},
      {"symmetry", kSlot, {{14, 0.3, 4, 3, true}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Feature " + std::to_string(++n);
    CComPtr<IAPNode> feature;
    switch (c.kind) {
      case kHole: feature = b.Hole(part, name.c_str(), {5, 0, 0}, {0, 0, 1}, 2.5, 10); break;
      case kPin: feature = b.Pin(part, name.c_str(), {5, 0, 0}, {0, 0, 1}, 2.5, 10); break;
      case kPlane: feature = b.Plane(part, name.c_str(), {0, 0, 10}, {0, 0, 1}, 100, 50); break;
      case kSlot: feature = b.Slot(part, name.c_str(), {5, 0, 0}, {1, 0, 0}, {0, 0, 1}, 4, 2.5, 10); break;
    }
    int i = 0;
    for (const Tol& t : c.tolerances)
      b.GdtTolerance(feature, (name + " tolerance " + std::to_string(++i)).c_str(), t.characteristic, t.zone,
                     t.datums ? drf.p : nullptr, t.modifier, t.shape);
    std::vector<IAPTolerance*> before, after;
    const std::string read = sheettest::ToleranceElements(feature, &before);
    CFeatSheet* sheet = nullptr;
    switch (c.kind) {
      case kHole: sheet = Open<CFeatHoleDialog>(feature, 0, part); break;
      case kPin: sheet = Open<CFeatPinDialog>(feature, 0, part); break;
      case kPlane: sheet = Open<CFeatPlaneDialog>(feature, 0, part); break;
      case kSlot: sheet = Open<CFeatSlotDialog>(feature, 0, part); break;
    }
    ASSERT_NE(nullptr, sheet);
    HWND h = sheet->m_hWnd;
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      sheet->SetActivePage(&sheet->m_FcfPage);
      qx::procmodel::Journal::Clear();
      qx::procmodel::Journal::Enable(true);
      sheet->PressButton(PSBTN_OK);
      qx::procmodel::Journal::Enable(false);
    }
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(read, sheettest::ToleranceElements(feature, &after));
    EXPECT_EQ(before, after);
    // Nothing of them is written.
    EXPECT_EQ("", sheettest::ToleranceWrites());
  }
}

// A row the person leaves alone stays as read whatever the frame kind is
// switched to and back: a row the page shows blank (a Concentricity) or as
// it is (a Position on DRF A), beside a row added under Multi-Segment, or
// alone again after Single-Segment.
TEST_F(FeatureSheetTest, AnUntouchedRowStaysAsReadAcrossFrameKinds) {
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPDrf> drf = b.Drf(part, "A", {b.Datum(part, "A", {face})});
  b.SizeTolerance(hole, "Hole Size", 4.9, 5.0, 3);
  struct Case {
    int characteristic;
    bool added;  // Multi-Segment with a Perpendicularity 0.01, else Multi-Segment then Single-Segment
  };
  const Case cases[] = {{4, true}, {10, true}, {4, false}, {10, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.characteristic) + (c.added ? " added" : " back to single"));
    CComPtr<IAPNode> h = b.Hole(part, ("H" + std::to_string(++n)).c_str(), {1, 2, 3}, {0, 0, 1}, 2.5, 10);
    b.SizeTolerance(h, "Size", 4.9, 5.0, 3);
    CComPtr<IAPTolerance> read = b.GdtTolerance(h, "Kept", c.characteristic, 0.02, drf, 1, 3);
    std::vector<IAPTolerance*> elements;
    const std::string before = sheettest::ToleranceElements(h, &elements);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(h, 0, part);
    ASSERT_TRUE(sheet);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_FcfPage);
    CFeatFCFPage& page = sheet->m_FcfPage;
    page.OnMultiSegment();
    if (c.added) {
      page.OnCharacteristic(2, 6);
      ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, 702, "0.01"));
    } else {
      page.OnSingleSegment();
    }
    sheet->PressButton(PSBTN_OK);
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    std::vector<IAPTolerance*> now;
    const std::string after = sheettest::ToleranceElements(h, &now);
    ASSERT_EQ(c.added ? 3u : 2u, now.size()) << after;
    EXPECT_EQ(read.p, now[1]);
    EXPECT_EQ(before, after.substr(0, before.size()));
    if (c.added) {
      EXPECT_NE(std::string::npos, after.find(" 9 0.010000 ")) << after;
    }
  }
}

// The frame checks read an untouched row as read: a Concentricity (a
// location tolerance the page shows blank) and a row changed to Position
// are two location tolerances, and OK says so and stores nothing.
TEST_F(FeatureSheetTest, TheFrameChecksReadAnUntouchedRowAsRead) {
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPDrf> drf = b.Drf(part, "A", {b.Datum(part, "A", {face})});
  b.SizeTolerance(hole, "Hole Size", 4.9, 5.0, 3);
  b.GdtTolerance(hole, "Hole Concentricity", 4, 0.05, drf, 1, 3);
  b.GdtTolerance(hole, "Hole Perpendicularity", 9, 0.02, drf, 4, 3);
  const std::string before = sheettest::ToleranceElements(hole);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  HWND h = sheet->m_hWnd;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  sheet->SetActivePage(&sheet->m_FcfPage);
  sheet->m_FcfPage.OnCharacteristic(2, 8);
  ASSERT_TRUE(qx::afx::SetControlText(sheet->m_FcfPage.m_hWnd, 702, "0.03"));
  sheet->PressButton(PSBTN_OK);
  EXPECT_TRUE(::IsWindow(h));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_NE(std::string::npos, Boxes()[0].text.find("Can not have two of the same type of tolerance")) << Boxes()[0].text;
  qx::afx::Agent().ClearShown();
  EXPECT_EQ(before, sheettest::ToleranceElements(hole));
}

// The feature changes in the document while its sheet is open (as the
// tolerance library's update writes it): OK writes back nothing the person
// did not touch, and what they typed (an upper limit, before the change)
// wins.
TEST_F(FeatureSheetTest, AnOpenSheetKeepsWhatChangedUnderItUnlessTyped) {
  CComPtr<IAPTolerance> size = b.SizeTolerance(hole, "Hole Size", 1, 2, 3);
  CComPtr<IAPTolerance> position = b.GdtTolerance(hole, "Hole Position", 10, 0.1, nullptr, 4, 3);
  for (bool typed : {false, true}) {
    SCOPED_TRACE(typed);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_SizePage);
    if (typed) Type(&sheet->m_SizePage, qx::sheets::IDC_SIZE_UPPER, "7.5");
    CComQIPtr<IAPSizeTolerance>(size)->SetMinValue(6.4);
    CComQIPtr<IAPSizeTolerance>(size)->SetMaxValue(6.6);
    CComQIPtr<IAPGdtTolerance>(position)->SetZoneSize(0.2);
    qx::afx::PumpMessages();
    sheet->PressButton(PSBTN_OK);
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    double min = 0, max = 0, zone = 0;
    CComQIPtr<IAPSizeTolerance>(size)->GetMinValue(&min);
    CComQIPtr<IAPSizeTolerance>(size)->GetMaxValue(&max);
    CComQIPtr<IAPGdtTolerance>(position)->GetZoneSize(&zone);
    EXPECT_DOUBLE_EQ(6.4, min);
    EXPECT_DOUBLE_EQ(typed ? 7.5 : 6.6, max);
    EXPECT_DOUBLE_EQ(0.2, zone);
  }
}

// A general surface under part.
CComPtr<IAPNode> Surface(qx::procmodel::Builder& b, IAPNode* part, const char* name) {
  CComPtr<IAPNode> node;
  b.document()->CreateProcessElement(CLSID_APGeneralSurfaceFeature, IID_IAPNode, reinterpret_cast<void**>(&node));
  CComQIPtr<IAPElement>(node.p)->SetName(name);
  b.document()->AddChild(part, node);
  return node;
}

std::string DrfName(IAPDrf* drf) {
  char name[64] = {};
  if (CComQIPtr<IAPElement> e(drf); e) e->GetName(name, sizeof name);
  return name;
}

// An OK the sheet refuses leaves nothing behind for the next one. A row
// left without a characteristic is refused; back on Single-Segment, OK
// stores what it stores on a twin feature that never saw the refused OK:
// no row of the refused frame, and none it had dropped, stays.
TEST_F(FeatureSheetTest, ARefusedOkLeavesNothingForTheNextOk) {
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {face});
  CComPtr<IAPDrf> ab = b.Drf(part, "A|B", {a}, {b.Datum(part, "B", {side})});
  struct Tol {
    int characteristic;
    double zone;
    APTolCategoryType category;
    bool datums;
  };
  struct Case {
    const char* what;
    bool surface;
    std::vector<Tol> tolerances;
    bool additional;  // refused: Additional FCF with a zone, else Multi-Segment alone
  };
  const Case cases[] = {
      {"surface profile, a second row left blank", true, {{12, 0.3, AP_TOL_CAT_LOC, true}}, false},
      {"line profile and a forming profile, a third row left blank",
       true,
       {{7, 0.3, AP_TOL_CAT_LOC, true}, {12, 0.1, AP_TOL_CAT_FORM, false}},
       true},
      {"hole, position and perpendicularity, a third row left blank",
       false,
       {{10, 0.3, AP_TOL_CAT_LOC, true}, {9, 0.1, AP_TOL_CAT_ORT, true}},
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string stored[2];
    for (bool refusedFirst : {true, false}) {
      const std::string name = "Feature " + std::to_string(++n);
      CComPtr<IAPNode> feature =
          c.surface ? Surface(b, part, name.c_str()) : b.Hole(part, name.c_str(), {5, 0, 0}, {0, 0, 1}, 2.5, 10);
      int i = 0;
      for (const Tol& t : c.tolerances)
        b.GdtTolerance(feature, ("Tolerance " + std::to_string(++i)).c_str(), t.characteristic, t.zone,
                       t.datums ? ab.p : nullptr, 4, 1)
            ->SetCategory(t.category);
      CFeatSheet* sheet = c.surface ? static_cast<CFeatSheet*>(Open<CFeatGSDialog>(feature, 0, part))
                                    : Open<CFeatHoleDialog>(feature, 0, part);
      ASSERT_NE(nullptr, sheet);
      HWND h = sheet->m_hWnd;
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      sheet->SetActivePage(&sheet->m_FcfPage);
      CFeatFCFPage& page = sheet->m_FcfPage;
      if (refusedFirst) {
        if (c.additional) {
          page.OnAdditional(true);
          ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, 703, "0.05"));
        } else {
          page.OnMultiSegment();
        }
        sheet->PressButton(PSBTN_OK);
        ASSERT_TRUE(::IsWindow(h));
        ASSERT_EQ(1u, Boxes().size());
        EXPECT_NE(std::string::npos, Boxes()[0].text.find("must have a value")) << Boxes()[0].text;
        qx::afx::Agent().ClearShown();
      }
      page.OnSingleSegment();
      sheet->PressButton(PSBTN_OK);
      for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
      qx::afx::Agent().ClearShown();
      EXPECT_FALSE(::IsWindow(h));
      stored[refusedFirst ? 0 : 1] = sheettest::ToleranceElements(feature);
    }
    EXPECT_EQ(stored[1], stored[0]);
  }
}

// A row whose zone is edited and whose datums are not keeps the DRF it was
// read with, whatever its datum modifiers (the page shows none of the
// file's 0, nor LMC or RFS), whichever of two DRFs of the same datums it
// was, and wherever the row goes; the part gains no DRF. Datums changed to
// ones a DRF of the part holds take that DRF; others get a new one.
TEST_F(FeatureSheetTest, AnEditedRowKeepsItsDrfWhileItsDatumsAreAsRead) {
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {face});
  CComPtr<IAPDatum> d = b.Datum(part, "D", {side});
  // The builder gives the file's modifier 0.
  CComPtr<IAPDrf> onA = b.Drf(part, "A", {a});
  CComPtr<IAPDrf> alsoA = b.Drf(part, "Also A", {a});
  CComPtr<IAPDrf> leastD = b.Drf(part, "A|D(L)", {a});
  leastD->AddSecondaryDatum(d, 2);
  CComPtr<IAPDrf> dNone = b.Drf(part, "D none", {});
  dNone->AddPrimaryDatum(d, 4);
  b.SizeTolerance(hole, "Hole Size", 4.9, 5.0, 3);
  struct Case {
    const char* what;
    int characteristic;  // of the one tolerance
    IAPDrf* drf;
    int list;           // a datum list of row 1 given label; 0 leaves the datums
    const char* label;
    const char* cited;  // the DRF it cites after OK; "" a new one
  };
  const Case cases[] = {
      {"position on A", 10, onA, 0, "", "A"},
      {"position on the second DRF of A", 10, alsoA, 0, "", "Also A"},
      {"position on A|D(L)", 10, leastD, 0, "", "A|D(L)"},
      {"perpendicularity alone, in the first row", 9, alsoA, 0, "", "Also A"},
      {"datums changed to those of a DRF", 10, onA, 707, "D", "D none"},
      {"datums changed to new ones", 10, onA, 710, "D", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<IAPNode> h = b.Hole(part, ("H" + std::to_string(++n)).c_str(), {1, 2, 3}, {0, 0, 1}, 2.5, 10);
    b.SizeTolerance(h, "Size", 4.9, 5.0, 3);
    CComPtr<IAPTolerance> read = b.GdtTolerance(h, "Edited", c.characteristic, 0.02, c.drf, 4, 3);
    int drfsBefore = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDrfs(&drfsBefore);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(h, 0, part);
    ASSERT_TRUE(sheet);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_FcfPage);
    CFeatFCFPage& page = sheet->m_FcfPage;
    ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, 701, "0.015"));
    if (c.list) page.OnDatumSelection(c.list, {c.label});
    sheet->PressButton(PSBTN_OK);
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    const std::string stored = sheettest::ToleranceElements(h);
    EXPECT_NE(std::string::npos, stored.find(" 0.015000 ")) << stored;
    int drfsAfter = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDrfs(&drfsAfter);
    EXPECT_EQ(drfsBefore + (*c.cited ? 0 : 1), drfsAfter) << stored;
    CComQIPtr<IAPFeature> feature(h.p);
    CComPtr<IAPTolerance> t;
    feature->GetTolerance(1, &t);
    ASSERT_TRUE(t) << stored;
    CComPtr<IAPDrf> cited;
    CComQIPtr<IAPGdtTolerance>(t.p)->GetDrf(&cited);
    ASSERT_TRUE(cited) << stored;
    EXPECT_EQ(c.cited, DrfName(cited)) << stored;
  }
}

// A surface's dual profile whose second row becomes a profile of its own
// (no datums, a smaller zone), beside a third row kept as read: with the
// form tolerance no row shows that would be a second form tolerance, so OK
// says so and nothing changes; the one not shown is never given up.
TEST_F(FeatureSheetTest, RowsThatNeedThePlaceOfAToleranceNotShownAreRefused) {
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPNode> front = b.Plane(part, "Front", {0, 0, 0}, {0, 1, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {face}), bDatum = b.Datum(part, "B", {side});
  CComPtr<IAPDrf> abc = b.Drf(part, "A|B|C", {a}, {bDatum}, {b.Datum(part, "C", {front})});
  CComPtr<IAPDrf> ab = b.Drf(part, "A|B", {a}, {bDatum});
  CComPtr<IAPNode> surface = Surface(b, part, "Surface");
  CComPtr<IAPTolerance> location = b.GdtTolerance(surface, "Dual", 12, 0.3, abc, 4, 1);
  CComQIPtr<IAPGdtTolerance2> two(location.p);
  two->SetCompositeType(2);
  two->SetLowerZoneSize(0.15);
  two->SetLowerDrf(ab);
  CComPtr<IAPTolerance> line = b.GdtTolerance(surface, "Line", 7, 0.2, ab, 4, 1);
  line->SetCategory(AP_TOL_CAT_ORT);
  b.GdtTolerance(surface, "Not shown", 12, 0.1, nullptr, 4, 1)->SetCategory(AP_TOL_CAT_FORM);
  CFeatGSDialog* sheet = Open<CFeatGSDialog>(surface, 0, part);
  ASSERT_TRUE(sheet);
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  sheet->SetActivePage(&sheet->m_FcfPage);
  CFeatFCFPage& page = sheet->m_FcfPage;
  ASSERT_EQ(1, sheet->GetFcfModel()->m_controlValues[722]);
  const std::string before = sheettest::ToleranceElements(surface);
  page.OnCharacteristic(2, 4);
  ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, 702, "0.05"));
  sheet->PressButton(PSBTN_OK);
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_NE(std::string::npos,
            Boxes()[0].text.find("Can not have two of the same type of tolerance (eg. two form controls).\n"))
      << Boxes()[0].text;
  EXPECT_TRUE(::IsWindow(sheet->m_hWnd));
  EXPECT_EQ(before, sheettest::ToleranceElements(surface));
  sheet->PressButton(PSBTN_CANCEL);
}

}  // namespace
