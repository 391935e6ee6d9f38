// The frame model's part datums and DRFs: finding the part, the DRF texts,
// and filling a row from an existing DRF or from row 1.
#include <memory>
#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/wm.h"
#include "fcf_model_test.h"

namespace fcf_model_datums_test {

namespace {

using fcftest::As;
using fcftest::Labels;
using fcftest::MakeDrf;
using fcftest::SetLabels;
using fcftest::TestFeature;
using qx::procmodel::Builder;
using Strings = std::vector<std::string>;

// These index both the level argument of the label helpers and the three entries of a row's
// datumModifier, so they have to stay 0, 1 and 2 in this order.
constexpr int P = 0, S = 1, T = 2;  // datum levels

// Part "Block" with a hole inside a group, datums A (on the hole), B, C and
// two DRFs: A(M) | B | C, and B alone.
class FcfDatums : public fcftest::ModelTest {
 protected:
  // Creation order matters twice. The hole must exist before datum A can refer to it, and the
  // order of the datums and DRFs is the order in which the tests expect them listed: A, B, C at 0
  // to 2, the three-level DRF at 0 and B alone at 1. A DRF added by a test therefore gets index 2.
  void SetUp() override {
    part = b.Part(b.root(), "Block");
    group = b.Group(part, "Holes");
    hole = b.Hole(group, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 5);
    a = b.Datum(part, "A", {hole});
    bd = b.Datum(part, "B", {});
    c = b.Datum(part, "C", {});
    // The second number of each pair is the material modifier: 1 is MMC and appears as (M) in the
    // text, while 3 and 4 leave no mark.
    MakeDrf(b.document(), part, {{a, 1}}, {{bd, 4}}, {{c, 3}});
    MakeDrf(b.document(), part, {{bd, 4}});
    // The parent is the group, not the part, so the load has to climb one level further to reach
    // "Block".
    feature = std::make_unique<TestFeature>(51, As<IAPElement>(hole.p), As<IAPElement>(group.p));
  }
  // The base class clears the faults first, then the windows go. The combo object is a fixture
  // member and still exists here; it is deleted with the fixture after TearDown.
  void TearDown() override {
    fcftest::ModelTest::TearDown();
    qx::afx::DestroyAllWindows();
  }
  // A drop-down list of n items with the selection given.
  CComboBox& Combo(int items, int selection) {
    // Each call replaces the previous combo, so a reference returned earlier must not be used
    // after the next call.
    combo = std::make_unique<CComboBox>();
    EXPECT_TRUE(combo->Create(CBS_DROPDOWNLIST, RECT{0, 0, 100, 200}, nullptr, 719));
    // The item texts are just their indices. The model can only learn the chosen DRF from the
    // selected position, and a selection of -1 leaves the list without one.
    for (int i = 0; i < items; ++i) combo->AddString(std::to_string(i).c_str());
    combo->SetCurSel(selection);
    return *combo;
  }

  Builder b;
  CComPtr<IAPNode> part, group, hole;
  CComPtr<IAPDatum> a, bd, c;
  std::unique_ptr<TestFeature> feature;
  std::unique_ptr<CComboBox> combo;
  // GoogleTest builds a new fixture for each test, so m starts out fresh. Loops over cases make
  // their own model instead, because loads and rows would otherwise carry over from case to case.
  CFcfModel m;
};

// Reads only up to the count, since entries beyond it may still hold old labels: the resets zero
// the counts and leave the texts.
Strings PartLabels(CFcfModel& m) {
  Strings out;
  for (int i = 0; i < m.m_partDatumCount; ++i) out.push_back(m.m_partDatumLabels[i].str());
  return out;
}

Strings DrfTexts(CFcfModel& m) {
  Strings out;
  for (int i = 0; i < m.m_partDrfCount; ++i) out.push_back(m.m_partDrfTexts[i].str());
  return out;
}

// ---- LoadPartDatums ----

TEST_F(FcfDatums, LoadFindsThePartAboveTheParentAndListsItsDatumsAndDrfs) {
  m.LoadPartDatums(feature.get());
  EXPECT_TRUE(m.m_pPart.IsEqualObject(part));
  EXPECT_EQ(PartLabels(m), (Strings{"A", "B", "C"}));
  // The space before the first bar belongs to the MMC mark: "A" + "(M) " + "| ", then "B" + "| "
  // and "C" + "| ". Every level ends with a bar, the last one too.
  EXPECT_EQ(DrfTexts(m), (Strings{"A(M) | B| C| ", "B| "}));
}

TEST_F(FcfDatums, LoadWithoutPartAboveLoadsNothingAndDropsTheOldPart) {
  CComPtr<IAPNode> loose = b.Assembly(b.root(), "Loose");
  // The first feature has a parent with no part above it. The second has an element inside the
  // part but a null parent, which shows that the search starts at the parent and does not fall
  // back on the element.
  TestFeature noPart(51, nullptr, As<IAPElement>(loose.p));
  TestFeature noParent(51, As<IAPElement>(hole.p), nullptr);
  for (TestFeature* f : {&noPart, &noParent}) {
    CFcfModel fresh;
    // An old part is planted so that a failed search must clear it, not merely leave the pointer
    // as it was.
    fresh.m_pPart = As<IAPPart>(part.p);
    fresh.LoadPartDatums(f);
    EXPECT_FALSE(fresh.m_pPart);
    EXPECT_EQ(fresh.m_partDatumCount, 0);
    EXPECT_EQ(fresh.m_partDrfCount, 0);
  }
}

TEST_F(FcfDatums, LoadAddsToTheCountsItFinds) {
  m.LoadPartDatums(feature.get());
  // The second load appends to the first: 3 + 3 datums and 2 + 2 DRFs. A caller that wants a clean
  // list has to reset the counts first, as ResetAll does below.
  m.LoadPartDatums(feature.get());
  EXPECT_EQ(m.m_partDatumCount, 6);
  EXPECT_EQ(m.m_partDrfCount, 4);
  m.ResetAll();
  m.LoadPartDatums(feature.get());
  EXPECT_EQ(PartLabels(m), (Strings{"A", "B", "C"}));
}

TEST_F(FcfDatums, LoadEndsAtAFailingReadKeepingWhatItRead) {
  // The nth call of the method fails; part tells whether the model still holds the part
  // afterwards, and the two lists are what was read before the failure.
  struct Case {
    const char* method;
    int nth;
    bool part;
    Strings labels;
    Strings drfs;
  };
  // The cases follow the order of the load: climb to the part, datums, then DRFs. If the second
  // GetDatum fails, only "A" is kept and no DRF is read at all, because the load ends there.
  const Case cases[] = {
      {"IAPDocument::GetParent", 1, false, {}, {}},
      {"IAPPart::GetNumDatums", 1, true, {}, {}},
      {"IAPPart::GetDatum", 2, true, {"A"}, {}},
      {"IAPElement::GetName", 3, true, {"A", "B"}, {}},
      {"IAPPart::GetNumDrfs", 1, true, {"A", "B", "C"}, {}},
      {"IAPPart::GetDrf", 2, true, {"A", "B", "C"}, {"A(M) | B| C| "}},
      // A DRF whose text cannot be read still takes its place in the list.
      {"IAPDrf::GetNumTertiaryDatums", 1, true, {"A", "B", "C"}, {"", "B| "}},
  };
  for (const Case& c : cases) {
    CFcfModel fresh;
    qx::procmodel::InjectFault(c.method, c.nth, E_FAIL);
    fresh.LoadPartDatums(feature.get());
    // Cleared before the checks, so that the fault cannot reach the next case.
    qx::procmodel::ClearFaults();
    EXPECT_EQ(static_cast<bool>(fresh.m_pPart), c.part) << c.method;
    EXPECT_EQ(PartLabels(fresh), c.labels) << c.method;
    EXPECT_EQ(DrfTexts(fresh), c.drfs) << c.method;
  }
}

TEST_F(FcfDatums, LongDatumLabelsAreReadWhole) {
  // At 300 characters the label would not fit a 256-character buffer, so a cut would show both in
  // the label and in the DRF text built from it. The new datum and DRF follow those of SetUp, at
  // indices 3 and 2.
  const std::string label(300, 'L');
  CComPtr<IAPDatum> longDatum = b.Datum(part, label.c_str(), {});
  MakeDrf(b.document(), part, {{longDatum, 4}});
  m.LoadPartDatums(feature.get());
  ASSERT_EQ(m.m_partDatumCount, 4);
  EXPECT_EQ(m.m_partDatumLabels[3].str(), label);
  EXPECT_EQ(m.m_partDrfTexts[2].str(), label + "| ");
}

// ---- FormatDrf ----

TEST_F(FcfDatums, DrfTextsMarkMmcSeparateCoDatumsAndCloseEachLevel) {
  using fcftest::Entry;
  struct Case {
    const char* what;
    std::vector<Entry> primary, secondary, tertiary;
    const char* text;
  };
  // A co-datum is joined by "- " and a level closed by "| ". For {a, 4}, {bd, 1} that gives "A" +
  // "- " + "B" + "(M) " + "| ", which is "A- B(M) | ". A level without datums adds nothing, not
  // even a bar.
  const Case cases[] = {
      {"three levels", {{a, 1}}, {{bd, 4}}, {{c, 4}}, "A(M) | B| C| "},
      {"co-datums", {{a, 4}, {bd, 1}}, {}, {}, "A- B(M) | "},
      {"primary only", {{a, 4}}, {}, {}, "A| "},
      {"no datums", {}, {}, {}, ""},
      {"LMC and RFS unmarked", {{a, 2}}, {{bd, 3}}, {}, "A| B| "},
      {"co-datums on every level", {{a, 1}, {bd, 1}}, {{bd, 4}, {c, 4}}, {{c, 1}, {a, 4}}, "A(M) - B(M) | B- C| C(M) - A| "},
  };
  for (const Case& k : cases) {
    CComPtr<IAPDrf> drf = MakeDrf(b.document(), part, k.primary, k.secondary, k.tertiary);
    EXPECT_EQ(m.FormatDrf(drf).str(), k.text) << k.what;
  }
}

TEST_F(FcfDatums, DrfTextIsEmptyWhenAnyReadFails) {
  CComPtr<IAPDrf> drf = MakeDrf(b.document(), part, {{a, 1}}, {{bd, 4}, {c, 4}}, {{c, 4}});
  // The faults strike at different depths. When the tertiary read fails, the two levels before it
  // could already be read, yet the result must be empty and not a partial text.
  for (const char* method : {"IAPDrf::GetNumPrimaryDatums", "IAPDrf::GetSecondaryDatum", "IAPElement::GetName",
                             "IAPDrf::GetTertiaryDatum"}) {
    qx::procmodel::InjectFault(method, 1, E_FAIL);
    EXPECT_EQ(m.FormatDrf(drf).str(), "") << method;
    qx::procmodel::ClearFaults();
  }
  EXPECT_EQ(m.FormatDrf(nullptr).str(), "");
}

// ---- ApplyExistingDrf ----

// Row 1 with stale datums and MMC everywhere, as before a new choice.
void Stale(CFcfModel& m, int row) {
  // Two labels per level, so that a level filled with one datum or none reveals any leftover. Rows
  // count from 1 but kFcfRows from 0, hence row - 1.
  for (int level : {P, S, T}) {
    SetLabels(m, level, row, {"X", "Y"});
    m.m_controlValues[qx::tolerance::kFcfRows[row - 1].datumModifier[level]] = 1;
  }
}

TEST_F(FcfDatums, ExistingDrfReplacesTheDatumsAndModifiersOfTheRow) {
  CComPtr<IAPDrf> drf = MakeDrf(b.document(), part, {{a, 1}, {bd, 4}}, {{c, 3}});  // DRF 2
  m.LoadPartDatums(feature.get());
  for (int row : {1, 2, 3}) {
    Stale(m, row);
    m.ApplyExistingDrf(&Combo(3, 2), row);
    const auto& ids = qx::tolerance::kFcfRows[row - 1].datumModifier;
    EXPECT_EQ(Labels(m, P, row), (Strings{"A", "B"})) << "row " << row;
    EXPECT_EQ(Labels(m, S, row), (Strings{"C"})) << "row " << row;
    // The chosen DRF has no tertiary datum, so the stale X and Y must be removed, not just left
    // alone.
    EXPECT_EQ(Labels(m, T, row), Strings{}) << "row " << row;
    EXPECT_EQ(m.m_controlValues[ids[P]], 1) << "row " << row;
    EXPECT_EQ(m.m_controlValues[ids[S]], 0) << "row " << row << ": RFS shows no symbol";
    EXPECT_EQ(m.m_controlValues[ids[T]], 0) << "row " << row;
  }
}

TEST_F(FcfDatums, ExistingDrfIgnoresTheCoDatumsOwnModifier) {
  MakeDrf(b.document(), part, {{a, 4}, {bd, 1}});
  m.LoadPartDatums(feature.get());
  Stale(m, 1);
  m.ApplyExistingDrf(&Combo(3, 2), 1);
  EXPECT_EQ(Labels(m, P, 1), (Strings{"A", "B"}));
  // Control 716 is the primary modifier of row 1. It follows the first datum, A with 4, and so
  // drops from the stale 1 to 0 although co-datum B carries MMC.
  EXPECT_EQ(m.m_controlValues[716], 0);
}

TEST_F(FcfDatums, ExistingDrfLeavesTheRowWithoutSelectionPartOrDrf) {
  struct Case {
    const char* what;
    int items, selection, row;
    bool loadPart;
  };
  // Each case breaks one condition. In "no such DRF" the combo has five items but the part only
  // two DRFs, so selection 4 is valid for the list and not for the part; rows 0 and 4 lie just
  // outside 1 to 3.
  const Case cases[] = {
      {"no selection", 2, -1, 1, true},
      {"no such DRF", 5, 4, 1, true},
      {"no part", 2, 0, 1, false},
      {"row 0", 2, 0, 0, true},
      {"row 4", 2, 0, 4, true},
  };
  for (const Case& k : cases) {
    CFcfModel fresh;
    if (k.loadPart) fresh.LoadPartDatums(feature.get());
    Stale(fresh, 1);
    const CFcfModel::ValueMap before = fresh.m_controlValues;
    fresh.ApplyExistingDrf(&Combo(k.items, k.selection), k.row);
    EXPECT_EQ(Labels(fresh, P, 1), (Strings{"X", "Y"})) << k.what;
    EXPECT_EQ(Labels(fresh, T, 1), (Strings{"X", "Y"})) << k.what;
    EXPECT_EQ(fresh.m_controlValues, before) << k.what;
  }
}

TEST_F(FcfDatums, ExistingDrfFailingPartWayKeepsTheLevelsFilledSoFar) {
  m.LoadPartDatums(feature.get());
  Stale(m, 1);
  // DRF 0 is A(M) | B | C, so the fault comes after two levels are filled. The third ends up
  // empty, with modifier 0 in place of the stale 1: the old datums do not come back.
  qx::procmodel::InjectFault("IAPDrf::GetTertiaryDatum", 1, E_FAIL);
  m.ApplyExistingDrf(&Combo(2, 0), 1);
  EXPECT_EQ(Labels(m, P, 1), (Strings{"A"}));
  EXPECT_EQ(Labels(m, S, 1), (Strings{"B"}));
  EXPECT_EQ(Labels(m, T, 1), Strings{});
  EXPECT_EQ(m.m_controlValues[716], 1);
  EXPECT_EQ(m.m_controlValues[726], 0);
}

// ---- ApplyAllowableDrf ----

TEST_F(FcfDatums, AllowableDrfCopiesTheFirstLevelsOfRowOne) {
  struct Case {
    int selection;
    Strings primary, secondary, tertiary;
    int modifiers[3];
  };
  // The selection is the number of levels taken from row 1. With 2, the row gets A and B, C with
  // their modifiers, and its tertiary level is emptied; 0 and -1 empty the whole row.
  const Case cases[] = {
      {-1, {}, {}, {}, {0, 0, 0}},
      {0, {}, {}, {}, {0, 0, 0}},
      {1, {"A"}, {}, {}, {1, 0, 0}},
      {2, {"A"}, {"B", "C"}, {}, {1, 1, 0}},
      {3, {"A"}, {"B", "C"}, {"D", "E"}, {1, 1, 1}},
  };
  for (int row : {2, 3}) {
    for (const Case& k : cases) {
      CFcfModel fresh;
      SetLabels(fresh, P, 1, {"A"});
      SetLabels(fresh, S, 1, {"B", "C"});
      SetLabels(fresh, T, 1, {"D", "E"});
      for (int id : {716, 723, 726}) fresh.m_controlValues[id] = 1;
      Stale(fresh, row);
      const auto& ids = qx::tolerance::kFcfRows[row - 1].datumModifier;
      // The value 2 occurs in no expected result, so a modifier that was not written cannot pass
      // for a copied 1 or a cleared 0.
      for (int id : ids) fresh.m_controlValues[id] = 2;
      fresh.ApplyAllowableDrf(k.selection, row);
      const std::string where = "row " + std::to_string(row) + ", selection " + std::to_string(k.selection);
      EXPECT_EQ(Labels(fresh, P, row), k.primary) << where;
      EXPECT_EQ(Labels(fresh, S, row), k.secondary) << where;
      EXPECT_EQ(Labels(fresh, T, row), k.tertiary) << where;
      for (int level : {P, S, T}) EXPECT_EQ(fresh.m_controlValues[ids[level]], k.modifiers[level]) << where;
      EXPECT_EQ(Labels(fresh, S, 1), (Strings{"B", "C"})) << where << ": row 1 is only read";
    }
  }
}

// Row 1's modifiers as they stand: a hidden one (a datum not of size, -1)
// stays hidden in the row, so the two rows compare equal at OK; a level
// not taken is shown without a symbol.
TEST_F(FcfDatums, AllowableDrfCopiesRowOnesModifiersAsTheyStand) {
  SetLabels(m, P, 1, {"A"});
  SetLabels(m, S, 1, {"B"});
  SetLabels(m, T, 1, {"C"});
  m.m_controlValues[716] = -1;
  m.m_controlValues[723] = 1;
  m.m_controlValues[726] = 0;
  m.ApplyAllowableDrf(3, 2);
  EXPECT_EQ(Labels(m, T, 2), (Strings{"C"}));
  EXPECT_EQ(m.m_controlValues[717], -1);
  EXPECT_EQ(m.m_controlValues[724], 1);
  EXPECT_EQ(m.m_controlValues[727], 0);
  // Only the primary level is taken next, so row 3's tertiary control, 728, must become 0 and not
  // pick up this -1.
  m.m_controlValues[726] = -1;
  m.ApplyAllowableDrf(1, 3);
  EXPECT_EQ(m.m_controlValues[718], -1);
  EXPECT_EQ(m.m_controlValues[725], 0);
  EXPECT_EQ(m.m_controlValues[728], 0);
}

// A stored segment replaces what the row showed, modifiers included: a
// reload leaves nothing of a hidden or MMC value before it.
TEST_F(FcfDatums, AStoredSegmentReplacesTheRowsDatumsAndModifiers) {
  // Level n has its datum at 2n and its co-datum at 2n + 1, in labels and modifiers alike. Only
  // the datum's modifier counts for shown: the primary pair {4, 1} gives 0 and the secondary pair
  // {1, 1} gives 1. A co-datum standing alone moves to the first place, but its level shows no
  // modifier.
  struct Case {
    const char* what;
    const char* labels[6];  // datum, co-datum per level
    int modifiers[6];
    Strings primary, secondary, tertiary;
    int shown[3];
  };
  const Case cases[] = {
      {"A(M) | B | C", {"A", "", "B", "", "C", ""}, {1, 4, 4, 4, 3, 4}, {"A"}, {"B"}, {"C"}, {1, 0, 0}},
      {"co-datums, the co-datum's MMC not shown",
       {"A", "D", "B", "E", "", ""},
       {4, 1, 1, 1, 4, 4},
       {"A", "D"},
       {"B", "E"},
       {},
       {0, 1, 0}},
      {"a co-datum without its datum", {"", "D", "", "", "", ""}, {1, 1, 4, 4, 4, 4}, {"D"}, {}, {}, {0, 0, 0}},
      {"no datums", {"", "", "", "", "", ""}, {1, 1, 1, 1, 1, 1}, {}, {}, {}, {0, 0, 0}},
  };
  for (int row : {1, 2, 3})
    for (const Case& k : cases) {
      CFcfModel fresh;
      SetLabels(fresh, P, row, {"X", "Y"});
      SetLabels(fresh, S, row, {"X"});
      SetLabels(fresh, T, row, {"Y"});
      const auto& ids = qx::tolerance::kFcfRows[row - 1].datumModifier;
      // No case expects -1, so a hidden state that survived the call would be noticed.
      fresh.m_controlValues[ids[0]] = -1;
      fresh.m_controlValues[ids[1]] = 1;
      fresh.m_controlValues[ids[2]] = -1;
      CString labels[6];
      for (int i = 0; i < 6; ++i) labels[i] = k.labels[i];
      fresh.ShowSegmentDatums(row, k.modifiers, labels);
      const std::string where = std::string(k.what) + ", row " + std::to_string(row);
      EXPECT_EQ(Labels(fresh, P, row), k.primary) << where;
      EXPECT_EQ(Labels(fresh, S, row), k.secondary) << where;
      EXPECT_EQ(Labels(fresh, T, row), k.tertiary) << where;
      for (int level : {P, S, T}) EXPECT_EQ(fresh.m_controlValues[ids[level]], k.shown[level]) << where;
    }
}

TEST_F(FcfDatums, AllowableDrfChangesNothingForRowOne) {
  SetLabels(m, P, 1, {"A"});
  m.m_controlValues[716] = 1;
  const CFcfModel::ValueMap before = m.m_controlValues;
  // Row 1 is the source of the copy, so the call must leave it before any level is cleared, even
  // with a selection of 3.
  m.ApplyAllowableDrf(3, 1);
  EXPECT_EQ(Labels(m, P, 1), (Strings{"A"}));
  EXPECT_EQ(m.m_controlValues, before);
}

}  // namespace

}  // namespace fcf_model_datums_test
