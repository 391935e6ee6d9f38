// The frame model's validation: which characteristics suit which feature
// kinds, datums that reference the toleranced feature, and the tests of a
// two-segment frame.
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "fcf_model_test.h"
#include "tolerance/CGdtTolerance.h"

namespace fcf_model_checks_test {

namespace {

using fcftest::As;
using fcftest::SetLabels;
using fcftest::TestFeature;
using qx::procmodel::Builder;

constexpr int P = 0, S = 1, T = 2;  // datum levels

// ---- applicability ----

// Combo index order: blank, Straightness, Flatness, Cylindricity, Surface
// Profile, Angularity, Perpendicularity, Parallelism, Position, Total Runout.
const char* const kComboNames[10] = {"Unknown",     "Straightness",     "Flatness",    "Cylindricity",
                                     "Surface Profile", "Angularity", "Perpendicularity", "Parallelism",
                                     "Position",    "Total Runout"};

// One expected row of the matrix. The position of a letter in cells is the combo index: for the
// plane, "ANAIAAAAIA" has N at index 1, so Straightness is not supported there.
struct KindRow {
  int kind;
  bool tapered;
  const char* name;
  const char* cells;  // A accepted, I inappropriate, N not supported; by combo index
};

// The tapered flag matters only for kinds 50 and 51, which it turns into the tapered rows. Kinds
// 59 and 60 are tapered with the flag off or on, and the slot keeps its own row with the flag set.
// Kinds 0 and 56 refuse everything, even a blank characteristic, while numbers outside the known
// range (1, 49, 61) accept everything, so their names are empty.
const KindRow kMatrix[] = {
    {0, false, "Unknown", "IIIIIIIIII"},
    {50, false, "Pin", "AAIANAAAAA"},
    {51, false, "Hole", "AAIANAAAAA"},
    {50, true, "Tapered Pin", "AIIIAAAAAI"},
    {51, true, "Tapered Hole", "AIIIAAAAAI"},
    {59, false, "Tapered Pin", "AIIIAAAAAI"},
    {60, true, "Tapered Hole", "AIIIAAAAAI"},
    {52, false, "Tab", "AIIIIAAAAI"},
    {53, true, "Slot", "AIIIIAAAAI"},
    {54, false, "Plane", "ANAIAAAAIA"},
    {55, false, "Point", "AIIIAIIIII"},
    {56, false, "Point Subfeature", "IIIIIIIIII"},
    {57, false, "General Surface", "AIIIAIIIII"},
    {58, false, "Pattern", "AIIIIIIIAI"},
    {1, false, "", "AAAAAAAAAA"},
    {49, false, "", "AAAAAAAAAA"},
    {61, true, "", "AAAAAAAAAA"},
};

TEST(FcfApplicability, EveryCellOfTheMatrixInEveryRow) {
  const char* const rowNames[3] = {"first", "second", "third"};
  // 17 kinds by 10 characteristics by 3 rows makes 510 checks, each on a fresh model so that
  // nothing carries over.
  for (const KindRow& k : kMatrix)
    for (int index = 0; index < 10; ++index)
      for (int row = 1; row <= 3; ++row) {
        CFcfModel m;
        m.m_tapered = k.tapered;
        // Frame rows count from 1 and the kFcfRows table from 0. The table gives the id of the
        // control holding that row's characteristic.
        m.m_controlValues[qx::tolerance::kFcfRows[row - 1].characteristic] = index;
        // The old text must be gone afterwards: for a valid row the check replaces the message,
        // also with an empty one when it accepts.
        CString errors = "old";
        const int result = m.CheckApplicability(k.kind, row, &errors);
        const char cell = k.cells[index];
        std::string want;
        // Flatness on a pin in row 1, for example, reads "The first tolerance, of type Flatness,
        // is applied to a Pin feature, which is inappropriate."
        if (cell != 'A')
          want = std::string("The ") + rowNames[row - 1] + " tolerance, of type " + kComboNames[index] +
                 ", is applied to a " + k.name + " feature, which is " +
                 (cell == 'N' ? "currently not supported" : "inappropriate") + ".\n";
        const std::string where = std::string(k.name) + " (" + std::to_string(k.kind) + (k.tapered ? ", tapered" : "") +
                                  "), " + kComboNames[index] + ", row " + std::to_string(row);
        EXPECT_EQ(result, cell == 'A' ? 1 : 0) << where;
        EXPECT_EQ(errors.str(), want) << where;
      }
}

TEST(FcfApplicability, CompositeFramesCheckOnlyPositionAndProfileOfRowOne) {
  const std::string position = "The composite position tolerance is applied to a feature type which is inappropriate.\n";
  const std::string profile = "The composite profile tolerance is applied to a feature type which is inappropriate.\n";
  struct Case {
    int kind, row, index;
    std::string message;
  };
  // A composite frame ignores the matrix. In row 1, Position (8) needs kind 58 and Surface Profile
  // (4) needs kind 57; anything else passes, including rows 2 and 3 and kind 56, which the matrix
  // refuses throughout. The composite messages name neither the row nor the kind.
  const Case cases[] = {
      {51, 1, 8, position},  {0, 1, 8, position},   {57, 1, 8, position}, {58, 1, 8, ""},
      {50, 1, 4, profile},   {59, 1, 4, profile},   {58, 1, 4, profile},  {57, 1, 4, ""},
      {50, 1, 2, ""},  // Flatness on a pin passes in a composite frame
      {56, 1, 0, ""},        {51, 2, 8, ""},        {0, 3, 4, ""},        {56, 2, 2, ""},
  };
  for (const Case& c : cases) {
    CFcfModel m;
    m.m_controlValues[568] = 0;
    m.m_controlValues[570] = 1;
    m.m_controlValues[qx::tolerance::kFcfRows[c.row - 1].characteristic] = c.index;
    CString errors = "old";
    EXPECT_EQ(m.CheckApplicability(c.kind, c.row, &errors), c.message.empty() ? 1 : 0)
        << "kind " << c.kind << ", row " << c.row << ", index " << c.index;
    EXPECT_EQ(errors.str(), c.message) << "kind " << c.kind << ", row " << c.row << ", index " << c.index;
  }
}

TEST(FcfApplicability, RowsOutsideTheFrameAreRejectedWithoutMessage) {
  CFcfModel m;
  // An invalid row differs from a refused one: both return 0, but here the caller's text stays as
  // it was. A caller that shows the text after a 0 must therefore have set it beforehand. No
  // feature is needed for this answer.
  for (int row : {0, 4, -1}) {
    CString errors = "kept";
    EXPECT_EQ(m.CheckApplicability(50, row, &errors), 0) << row;
    EXPECT_EQ(errors, "kept") << row;
    EXPECT_EQ(m.CheckDatumsNotToleranced(nullptr, row, &errors), 0) << row;
    EXPECT_EQ(errors, "kept") << row;
  }
}

// ---- datums that reference the toleranced feature ----

// Part "Block": datums A and C on the toleranced hole, B on a pin. The
// hole's orientation tolerance belongs to the pin's feature object, so
// which tolerance a row is checked against shows.
class FcfSelfDatums : public fcftest::ModelTest {
 protected:
  void SetUp() override {
    part = b.Part(b.root(), "Block");
    hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 5);
    pin = b.Pin(part, "Pin 1", {9, 0, 0}, {0, 0, 1}, 2, 5);
    b.Datum(part, "A", {hole});
    b.Datum(part, "B", {pin});
    b.Datum(part, "C", {hole});
    holeFeature = std::make_unique<TestFeature>(51, As<IAPElement>(hole.p), As<IAPElement>(part.p));
    pinFeature = std::make_unique<TestFeature>(50, As<IAPElement>(pin.p), As<IAPElement>(part.p));
    loc = std::make_unique<CGdtTolerance>(holeFeature.get(), 1);
    // Built on the pin on purpose. Datum "B" is then a self-reference only for the orientation
    // tolerance and "A" only for the other two, so the message tells which tolerance was asked.
    ort = std::make_unique<CGdtTolerance>(pinFeature.get(), 2);
    form = std::make_unique<CGdtTolerance>(holeFeature.get(), 3);
    // The feature gets raw pointers; the fixture keeps ownership. The tolerances are declared
    // after the features they were built on, so they are destroyed first.
    holeFeature->m_pLocTol = loc.get();
    holeFeature->m_pOrtTol = ort.get();
    holeFeature->m_pFormTol = form.get();
  }
  int DatumCount() {
    // Stays -1 if the call fails, which no expected count equals.
    int n = -1;
    As<IAPPart>(part.p)->GetNumDatums(&n);
    return n;
  }

  Builder b;
  CComPtr<IAPNode> part, hole, pin;
  std::unique_ptr<TestFeature> holeFeature, pinFeature;
  std::unique_ptr<CGdtTolerance> loc, ort, form;
};

std::string Message(const char* level, const char* row) {
  return std::string("The ") + level + " datum on the " + row + " tolerance references the toleranced feature.\n";
}

TEST_F(FcfSelfDatums, SinglePrimaryAndSecondaryDatumsOfTheRowAreChecked) {
  struct Case {
    const char* what;
    int row;
    bool composite;
    std::vector<const char*> primary, secondary, tertiary;
    std::string errors;
  };
  // In a plain frame rows 1, 2 and 3 are checked against the location, orientation and form
  // tolerance. A composite frame moves this down by one: row 2 uses location and row 3
  // orientation. With B primary and A secondary in row 2, the plain frame reports the primary,
  // because B is on the pin, and the composite one the secondary, because A is on the hole. A
  // level holding two labels is skipped, even when both are on the toleranced feature.
  const Case cases[] = {
      {"own primary", 1, false, {"A"}, {}, {}, Message("Primary", "first")},
      {"other primary", 1, false, {"B"}, {}, {}, ""},
      {"own secondary", 1, false, {"B"}, {"C"}, {}, Message("Secondary", "first")},
      {"both own", 1, false, {"A"}, {"C"}, {}, Message("Primary", "first") + Message("Secondary", "first")},
      {"co-datums not checked", 1, false, {"A", "C"}, {"C", "B"}, {}, ""},
      {"tertiary not checked", 1, false, {"B"}, {"B"}, {"A"}, ""},
      {"row 2 against the orientation tolerance", 2, false, {"B"}, {"A"}, {}, Message("Primary", "second")},
      {"row 2 of a composite frame against the location tolerance", 2, true, {"B"}, {"A"}, {},
       Message("Secondary", "second")},
      {"row 3 against the form tolerance", 3, false, {"A"}, {"B"}, {}, Message("Primary", "third")},
      {"row 3 of a composite frame against the orientation tolerance", 3, true, {"A"}, {"B"}, {},
       Message("Secondary", "third")},
  };
  for (const Case& c : cases) {
    CFcfModel m;
    // Must come before the check, which has no part in which to look up labels otherwise.
    m.LoadPartDatums(holeFeature.get());
    m.m_controlValues[570] = c.composite ? 1 : 0;
    // Writes the labels and then the count, since the count alone says how many entries of a slot
    // are valid.
    auto set = [&](int level, const std::vector<const char*>& labels) {
      const int slot = CFcfModel::DatumSlot(level, c.row);
      for (size_t i = 0; i < labels.size(); ++i) m.m_rowDatumLabels[slot][static_cast<int>(i)] = labels[i];
      m.m_rowDatumCounts[slot] = static_cast<int>(labels.size());
    };
    set(P, c.primary);
    set(S, c.secondary);
    set(T, c.tertiary);
    CString errors = "old";
    EXPECT_EQ(m.CheckDatumsNotToleranced(holeFeature.get(), c.row, &errors), c.errors.empty() ? 1 : 0) << c.what;
    EXPECT_EQ(errors.str(), c.errors) << c.what;
  }
}

TEST_F(FcfSelfDatums, CheckForgetsTheCollectedDatumsAndCreatesNone) {
  CFcfModel m;
  m.LoadPartDatums(holeFeature.get());
  // An unknown label is passed over and the check goes on to the secondary datum, which is why the
  // result is still 0.
  SetLabels(m, P, 1, {"Z"});  // names no datum of the part
  SetLabels(m, S, 1, {"A"});
  CString errors;
  EXPECT_EQ(m.CheckDatumsNotToleranced(holeFeature.get(), 1, &errors), 0);
  EXPECT_EQ(DatumCount(), 3) << "a check must not add a datum for an unknown label";
  // Datum 0 is "A", the one just reported. If the collected set were left behind, it would be
  // refused here, and so would every later question put to this tolerance.
  CComPtr<IAPDatum> a;
  ASSERT_TRUE(SUCCEEDED(As<IAPPart>(part.p)->GetDatum(0, &a)));
  EXPECT_EQ(loc->IsDatumAllowed(a), 1) << "the collected datums are cleared after the check";
}

TEST_F(FcfSelfDatums, WithoutThePartNothingIsReported) {
  CFcfModel m;  // no LoadPartDatums, as for a document's default feature
  SetLabels(m, P, 1, {"A"});
  CString errors = "old";
  // "A" would be a self-reference if it could be looked up. Without the part the check passes and
  // still replaces the old text with an empty one.
  EXPECT_EQ(m.CheckDatumsNotToleranced(holeFeature.get(), 1, &errors), 1);
  EXPECT_EQ(errors, "");
}

// ---- two-segment frames ----

enum Variant { kPositionMulti, kPositionComposite, kProfileMulti, kProfileComposite };
const char* const kVariantNames[] = {"position multi-segment", "position composite", "profile multi-segment",
                                     "profile composite"};

bool IsPosition(Variant v) { return v == kPositionMulti || v == kPositionComposite; }
bool IsComposite(Variant v) { return v == kPositionComposite || v == kProfileComposite; }

// A frame that passes its test: row 1 A(M) | B | C at 0.5 with a diameter
// and MMC, row 2 A(M) (and B when multi-segment) at 0.2, the same symbols.
struct Frame {
  // Position frames start with kind 58 and profile frames with 57, the kinds their tests ask for.
  // Kind is a member and not a constant so that a case can change it.
  explicit Frame(Variant v) : variant(v), kind(IsPosition(v) ? 58 : 57) {
    const int characteristic = IsPosition(v) ? 8 : 4;
    m.m_controlValues[568] = 0;
    m.m_controlValues[569] = IsComposite(v) ? 0 : 1;
    m.m_controlValues[570] = IsComposite(v) ? 1 : 0;
    m.m_controlValues[695] = characteristic;
    // A composite frame has one characteristic for both rows, so row 2's control is set to -1, and
    // a test that read it would fail the base frame.
    m.m_controlValues[696] = IsComposite(v) ? -1 : characteristic;
    m.m_controlTexts[701] = "0.5";
    m.m_controlTexts[702] = "0.2";
    SetLabels(m, P, 1, {"A"});
    SetLabels(m, S, 1, {"B"});
    SetLabels(m, T, 1, {"C"});
    SetLabels(m, P, 2, {"A"});
    // Composite frames leave row 2 without a secondary datum, while multi-segment ones need it.
    // Several cases below depend on this difference.
    if (!IsComposite(v)) SetLabels(m, S, 2, {"B"});
    // These ids are pairs compared between the two rows: 716 and 717 the primary datum modifiers,
    // 698 and 699 the zone shapes, 704 and 705 the material modifiers. In the second group 723 and
    // 724 are the secondary datum modifiers. Equal values in each pair are what the base frame
    // needs to pass.
    for (int id : {716, 717, 698, 699, 704, 705}) m.m_controlValues[id] = 1;
    for (int id : {723, 724, 726, 727}) m.m_controlValues[id] = 0;
  }
  int Test() {
    return IsPosition(variant) ? m.IsCompositePositionForPattern(kind) : m.IsCompositeProfileForSurface(kind);
  }
  CFcfModel m;
  Variant variant;
  int kind;
};

using Change = std::function<void(Frame&)>;

// One change to a passing frame and the variants it applies to. The change is made on a fresh
// Frame each time, so cases cannot affect one another.
struct StepCase {
  const char* step;
  std::vector<Variant> variants;
  Change change;
};

const std::vector<Variant> kAll = {kPositionMulti, kPositionComposite, kProfileMulti, kProfileComposite};
const std::vector<Variant> kMulti = {kPositionMulti, kProfileMulti};

TEST(FcfTwoSegment, BaseFramesAndTheirAllowedVariationsPass) {
  const StepCase cases[] = {
      {"base frame", kAll, [](Frame&) {}},
      {"composite position: row 1 with only a primary datum", {kPositionComposite},
       [](Frame& f) {
         // Row 1 of a composite position frame may end after its primary datum. A composite
         // profile frame may not: it needs the tertiary one, as step 5 shows.
         SetLabels(f.m, S, 1, {});
         SetLabels(f.m, T, 1, {});
       }},
      {"composite: tertiary datum in row 2", {kPositionComposite, kProfileComposite},
       [](Frame& f) { SetLabels(f.m, T, 2, {"C"}); }},
      {"composite: secondary modifiers differ while row 2 has no secondary", {kPositionComposite, kProfileComposite},
       [](Frame& f) { f.m.m_controlValues[724] = 1; }},
      {"zone sizes read whole, blanks around them aside", kAll,
       [](Frame& f) {
         // The second text proves that the exponent is read: 0.001 is below 0.5 and passes,
         // whereas stopping after the "1" would make the lower zone the larger one.
         f.m.m_controlTexts[701] = " 0.5\t";
         f.m.m_controlTexts[702] = "1e-3";
       }},
      {"co-datums equal position by position", kMulti,
       [](Frame& f) {
         SetLabels(f.m, P, 1, {"A", "D"});
         SetLabels(f.m, P, 2, {"A", "D"});
       }},
      // A datum not of size hides its modifier; hidden and unset show and
      // store alike.
      {"13 primary modifier hidden in one row, unset in the other", kAll,
       [](Frame& f) {
         // Here -1 and 0 count as equal. Against a set modifier (1), the hidden one is a
         // difference and rejects the frame, as in the second case of step 13 below.
         f.m.m_controlValues[716] = -1;
         f.m.m_controlValues[717] = 0;
       }},
      {"14 secondary modifier hidden in one row, unset in the other", kMulti,
       [](Frame& f) { f.m.m_controlValues[724] = -1; }},
  };
  for (const StepCase& c : cases)
    for (Variant v : c.variants) {
      Frame f(v);
      c.change(f);
      EXPECT_EQ(f.Test(), 1) << c.step << ", " << kVariantNames[v];
    }
}

// Each change breaks one step and leaves every other step holding (step 7
// cannot fail without step 10 in a multi-segment frame, and is skipped in a
// composite one).
TEST(FcfTwoSegment, EachStepFailingAloneRejectsTheFrame) {
  // The number opening each name is the step meant to fail. A case must leave the other steps
  // holding, or it would go on passing after its own step had been removed; that is why some
  // changes touch more than one row.
  const StepCase cases[] = {
      {"1 feature kind", kAll, [](Frame& f) { f.kind = f.kind == 58 ? 57 : 58; }},
      {"2 characteristic of row 1", kAll, [](Frame& f) { f.m.m_controlValues[695] = 2; }},
      {"3 characteristic of row 2", kMulti, [](Frame& f) { f.m.m_controlValues[696] = 2; }},
      {"4 equal zone sizes", kAll, [](Frame& f) { f.m.m_controlTexts[702] = "0.5"; }},
      {"4 larger lower zone", kAll, [](Frame& f) { f.m.m_controlTexts[702] = "0.8"; }},
      {"4 zone text without a number", kAll, [](Frame& f) { f.m.m_controlTexts[701] = "abc"; }},
      {"5 row 1 without tertiary datum", {kPositionMulti, kProfileMulti, kProfileComposite},
       [](Frame& f) { SetLabels(f.m, T, 1, {}); }},
      {"6 row 2 without primary datum", {kPositionComposite},
       [](Frame& f) {
         // Row 1 loses its primary datum too. Otherwise the counts would be 1 and 0, and step 9
         // would reject the frame before the missing datum itself was tested.
         SetLabels(f.m, P, 1, {});
         SetLabels(f.m, P, 2, {});
       }},
      {"7 row 2 without secondary datum", kMulti, [](Frame& f) { SetLabels(f.m, S, 2, {}); }},
      {"8 tertiary datum in row 2 of a multi-segment frame", kMulti, [](Frame& f) { SetLabels(f.m, T, 2, {"C"}); }},
      {"9 primary counts differ", kAll, [](Frame& f) { SetLabels(f.m, P, 1, {"A", "D"}); }},
      {"10 secondary counts differ", kMulti, [](Frame& f) { SetLabels(f.m, S, 1, {"B", "D"}); }},
      {"11 primary labels differ", kAll, [](Frame& f) { SetLabels(f.m, P, 2, {"X"}); }},
      {"11 primary labels differ in case", kAll, [](Frame& f) { SetLabels(f.m, P, 2, {"a"}); }},
      {"11 co-datums in another order", kMulti,
       [](Frame& f) {
         // Both rows hold the same two datums, so counts agree and only the order differs. Labels
         // are compared entry by entry, not as sets.
         SetLabels(f.m, P, 1, {"A", "D"});
         SetLabels(f.m, P, 2, {"D", "A"});
       }},
      {"12 secondary labels differ", kAll, [](Frame& f) { SetLabels(f.m, S, 2, {"X"}); }},
      // Row 1's secondary entry is stale (count 0); it must not be read.
      {"12 row 2 secondary where row 1 has none", {kPositionComposite},
       [](Frame& f) {
         // The label "B" stays in row 1's slot while its count says 0. Row 2 names "B" as well, so
         // a comparison that trusted the label and not the count would accept the frame.
         SetLabels(f.m, S, 1, {"B"});
         f.m.m_rowDatumCounts[CFcfModel::DatumSlot(S, 1)] = 0;
         SetLabels(f.m, S, 2, {"B"});
       }},
      {"13 primary datum modifiers differ", kAll, [](Frame& f) { f.m.m_controlValues[717] = 0; }},
      {"13 primary MMC against a hidden modifier", kAll, [](Frame& f) { f.m.m_controlValues[716] = -1; }},
      {"14 secondary datum modifiers differ", kMulti, [](Frame& f) { f.m.m_controlValues[724] = 1; }},
      {"14 secondary datum modifiers differ with row 2 secondary", {kPositionComposite, kProfileComposite},
       [](Frame& f) {
         // Row 2 gets the secondary datum it lacks in a composite frame. Without it the differing
         // modifier would be ignored and the frame would pass, as the variations above show.
         SetLabels(f.m, S, 2, {"B"});
         f.m.m_controlValues[724] = 1;
       }},
      {"15 zone shapes differ", kAll, [](Frame& f) { f.m.m_controlValues[699] = 0; }},
      {"16 material modifiers differ", kAll, [](Frame& f) { f.m.m_controlValues[705] = 0; }},
  };
  for (const StepCase& c : cases)
    for (Variant v : c.variants) {
      Frame f(v);
      c.change(f);
      EXPECT_EQ(f.Test(), 0) << "step " << c.step << ", " << kVariantNames[v];
    }
}

TEST(FcfTwoSegment, CompositeProfileNeedsDatumsInExactlyOneSegmentWithTheLargerZone) {
  struct Case {
    const char* what;
    int frameType;  // 569 multi-segment or 570 composite
    int row2Characteristic;
    bool datums1, datums2;
    const char *zone1, *zone2;
    bool want;
  };
  // The segment that carries the datums must have the strictly larger zone. Datums in row 2 with
  // zones 0.2 and 0.8 pass; the same datums with 0.8 and 0.2 fail, and so do equal zones. Datums
  // in both rows or in neither fail whatever the sizes.
  const Case cases[] = {
      {"datums in row 1, larger zone 1", 569, 4, true, false, "0.8", "0.2", true},
      {"datums in row 1, larger zone 2", 569, 4, true, false, "0.2", "0.8", false},
      {"datums in row 2, larger zone 2", 569, 4, false, true, "0.2", "0.8", true},
      {"datums in row 2, larger zone 1", 569, 4, false, true, "0.8", "0.2", false},
      {"equal zones", 569, 4, true, false, "0.5", "0.5", false},
      {"datums in both rows", 569, 4, true, true, "0.8", "0.2", false},
      {"datums in neither row", 569, 4, false, false, "0.8", "0.2", false},
      {"row 2 not a profile", 569, 2, true, false, "0.8", "0.2", false},
      {"composite: row 2's characteristic is not asked", 570, -1, true, false, "0.8", "0.2", true},
  };
  for (const Case& c : cases) {
    CFcfModel m;
    m.m_controlValues[568] = 0;
    m.m_controlValues[c.frameType] = 1;
    m.m_controlValues[695] = 4;
    m.m_controlValues[696] = c.row2Characteristic;
    m.m_controlTexts[701] = c.zone1;
    m.m_controlTexts[702] = c.zone2;
    // Fills all three levels of a row or none, so a row here never has a partial set of datums.
    for (int row : {1, 2})
      if (row == 1 ? c.datums1 : c.datums2) {
        SetLabels(m, P, row, {"A"});
        SetLabels(m, S, row, {"B"});
        SetLabels(m, T, row, {"C"});
      }
    EXPECT_EQ(m.IsCompositeProfile(), c.want) << c.what;
  }
  // Characteristic 8 is a position, so the answer is no although row 1 alone has a datum and the
  // only zone size.
  CFcfModel notProfile;
  notProfile.m_controlValues[695] = 8;
  SetLabels(notProfile, P, 1, {"A"});
  notProfile.m_controlTexts[701] = "0.8";
  EXPECT_FALSE(notProfile.IsCompositeProfile());
}

TEST(FcfTwoSegment, CompositeProfileNeedsAPrimaryDatumInTheSegmentWithDatums) {
  CFcfModel m;
  m.m_controlValues[569] = 1;
  m.m_controlValues[695] = 4;
  m.m_controlValues[696] = 4;
  m.m_controlTexts[701] = "0.2";
  m.m_controlTexts[702] = "0.8";
  // Row 2 is the only one with a datum and has the larger zone, 0.8 against 0.2, which is the
  // pattern accepted above. It holds just a secondary datum, though, and that does not qualify the
  // segment.
  SetLabels(m, S, 2, {"B"});
  EXPECT_FALSE(m.IsCompositeProfile());
}

// ---- zone-size texts ----

// A zone text is its number read whole or it is none (NaN, which the
// sheets refuse); an empty one is no zone, 0.
TEST(FcfZoneSize, TextsAreReadWholeOrAreNone) {
  const double none = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* text;
    double value;
  };
  // The refused texts include ones that the C library's strtod would accept in full: "0x10" and
  // "inf". "1e999" is beyond the range of a double and gives none, not infinity. "0.5mm" and "1 2"
  // start with a number but leave text over. Blanks alone and a null pointer count as empty, and
  // signs are kept, so a negative size is read as such.
  const Case cases[] = {
      {"", 0.0},       {nullptr, 0.0},  {" \t", 0.0},      {"0.5", 0.5},   {" 0.25\t", 0.25}, {"1e-3", 0.001},
      {"-0.1", -0.1},  {"+2", 2.0},     {".5", 0.5},       {"0.5mm", none}, {"abc", none},     {"0,5", none},
      {"0x10", none},  {"1e999", none}, {"inf", none},     {"1 2", none},
  };
  for (const Case& c : cases) {
    const double read = qx::tolerance::ParseZoneSize(c.text);
    // NaN is unequal to everything, itself included, so it needs its own test; EXPECT_DOUBLE_EQ
    // would fail even on the right answer.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(read)) << (c.text ? c.text : "(null)") << " read as " << read;
    else
      EXPECT_DOUBLE_EQ(read, c.value) << (c.text ? c.text : "(null)");
  }
}

// A locale whose decimal point is a comma, built for the test.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("fcf_locale_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto source = dir / "comma.src";
    // The stream is a temporary, closed at the end of this statement, so the source is completely
    // written before localedef reads it.
    std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                             "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n";
    // The -c option makes localedef write its output despite warnings, which so sparse a source is
    // likely to cause. Its messages are discarded, because the outcome is judged by whether the
    // locale loads.
    const std::string command = "localedef -c -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                                (dir / "xx_XX").string() + "' >/dev/null 2>&1";
    // -1 means that no child process could be started. A missing or failing localedef merely
    // returns a nonzero status and is caught by setlocale below, which then finds no locale.
    // LOCPATH has to be set before that call, as it tells the C library where to look.
    if (std::system(command.c_str()) == -1) GTEST_SKIP() << "localedef cannot run";
    ::setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_NUMERIC, "xx_XX")) GTEST_SKIP() << "no comma locale could be built";
  }
  void TearDown() override {
    // The locale belongs to the whole process, so later tests would read numbers with a comma if
    // it stayed. TearDown also runs after a skip in SetUp, so the directory is removed in that
    // case too.
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(CommaLocale, ZoneSizesStillReadWithADecimalPoint) {
  // Guards the test itself: in the default locale the checks below would pass without proving
  // anything.
  ASSERT_DOUBLE_EQ(std::atof("0,5"), 0.5) << "the comma locale is not in use";
  EXPECT_DOUBLE_EQ(qx::tolerance::ParseZoneSize("0.5"), 0.5);
  EXPECT_TRUE(std::isnan(qx::tolerance::ParseZoneSize("0,5"))) << "a comma is no decimal point";
  // Runs the whole path from control text to verdict. A reader that followed the locale would stop
  // at the point and get 0 for both zones, and equal zones fail step 4.
  Frame f(kPositionMulti);
  f.m.m_controlTexts[701] = "0.5";
  f.m.m_controlTexts[702] = "0.2";
  EXPECT_EQ(f.Test(), 1);
}

}  // namespace

}  // namespace fcf_model_checks_test
