// Hole and pin objects: where a load takes its values from (the element, a
// library class, the document's default or the fallbacks), validation and
// the perpendicular that the axis frames are built from.
#include <cmath>
#include <functional>
#include <random>

#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_axis_data_test {

namespace {

using modeltest::As;
using modeltest::ModelTest;

// Builds hole and pin objects through their constructors and reads the public members back. The
// first constructor argument picks the path: 0 reads an existing element, 1 and 2 start a new
// feature from a template or from fallback values, and 7 and 9 load nothing. Templates are dressed
// by Furnish and then registered as a default in the document or the library, which has to happen
// before the object under test is constructed. The creation cases build a fresh World each, so
// that a default registered for one case can't reach the next. Validation, accessor and
// perpendicular checks need no model at all.
struct AxisLoadTest : ModelTest {
  CComPtr<IAPNode> pattern = b.Pattern(part, "Pat", 2);
  // A template with a tolerance of each kind that refers to datum "A", and
  // Pearson distributions.
  void Furnish(qx::procmodel::Builder& in, IAPNode* owner, IAPNode* feature) {
    // The datum belongs to the owner, not to the feature, and the position tolerance reaches it
    // through the reference frame. Whether the label "A" arrives in a loaded object therefore
    // shows whether datum references were carried over.
    CComPtr<IAPDatum> a = in.Datum(owner, "A", {});
    CComPtr<IAPDrf> drf = in.Drf(owner, "DRF", {a.p});
    in.SizeTolerance(feature, "s", 0.1, 0.2, 3);
    in.GdtTolerance(feature, "pos", 10, 0.4, drf);
    CComPtr<IAPFeature> f = As<IAPFeature>(feature);
    f->SetSizeDistributionType(static_cast<APDistribType>(4));
    // Skewness first, then kurtosis: the edit test expects 3.5 back in m_sizeKurtosis.
    f->SetSizeDistributionValues(0.5, 3.5);
    f->SetFeatureColor(0.1, 0.2, 0.3);
    As<IAPNode>(feature)->SetNote("template note");
  }
  void DocumentDefault(IAPNode* feature) { b.document()->SetFeatureAsDefault(As<IAPFeature>(feature)); }
};

CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

// The model keeps radii and radians while the objects hold diameters and degrees, so each expected
// value is a conversion. The tapered hole is made with radius 2.5 and 0.1 rad and must load as
// diameter 5.0 and about 5.73 degrees. Features without a taper must show -181 and entry code 4.
TEST_F(AxisLoadTest, EditReadsTheElementByItsKind) {
  CComPtr<IAPNode> tapered = b.TaperedHole(part, "TH", {1, 2, 3}, {0, 1, 0}, 2.5, 7, 0.1, 4);
  As<IAPTaperedHoleFeature>(tapered.p)->SetTaperEntry(12.0, 1);
  CComPtr<IAPNode> pin = b.Pin(part, "P", {0, 0, 5}, {1, 0, 0}, 0.75, 9);
  CComPtr<IAPNode> taperedPin = b.TaperedPin(part, "TP", {0, 0, 0}, {0, 0, 1}, 1, 2, 0.2, 1);
  // Colour components of -1 make the load set m_useCommonPartColor. The next line gives the other
  // features a real colour, so that their flag must come out 0.
  As<IAPFeature>(pin.p)->SetFeatureColor(-1, -1, -1);
  for (IAPNode* n : {h1.p, tapered.p, taperedPin.p}) As<IAPFeature>(n)->SetFeatureColor(0.5, 0.5, 0.5);
  As<IAPTaperedPinFeature>(taperedPin.p)->SetTaperEntry(-181.0, 4);
  struct Case {
    const char* name;
    // A factory rather than a ready object, so that construction, and with it the load, runs
    // inside the loop under the case's SCOPED_TRACE.
    std::function<CFeatAxisData*()> make;
    int kind;
    double diameter, height, taperDegrees, height2;
    int entryCode, partColour;
  };
  const Case cases[] = {
      {"plain hole", [&] { return new CFeatHoleData(0, E(h1), view, E(part)); }, 2, 2.0, 5.0, -181.0, 0.0, 4, 0},
      {"tapered hole", [&] { return new CFeatHoleData(0, E(tapered), view, E(part)); }, 11, 5.0, 7.0,
       0.1 * 57.29577951309679, 4.0, 1, 0},
      {"plain pin with the part's colour", [&] { return new CFeatPinData(0, E(pin), view, E(part)); }, 1, 1.5, 9.0,
       -181.0, 0.0, 4, 1},
      {"tapered pin", [&] { return new CFeatPinData(0, E(taperedPin), view, E(part)); }, 10, 2.0, 2.0,
       0.2 * 57.29577951309679, 1.0, 4, 0},
      // A hole object given a pin reads no geometry and keeps its own kind.
      {"element of the other type", [&] { return new CFeatHoleData(0, E(pin), view, E(part)); }, 2, 0.0, 0.0,
       -181.0, 0.0, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object is deleted through a base pointer, so CFeatAxisData needs a virtual destructor.
    std::unique_ptr<CFeatAxisData> f(c.make());
    EXPECT_EQ(c.kind, f->m_kind);
    // An edit locks the kind. The creation test expects 0 here even when a template was copied.
    EXPECT_EQ(1, f->m_kindLock);
    EXPECT_DOUBLE_EQ(c.diameter, f->m_diameter);
    EXPECT_DOUBLE_EQ(c.height, f->m_height);
    EXPECT_DOUBLE_EQ(c.taperDegrees, f->m_taperAngle);
    EXPECT_DOUBLE_EQ(c.height2, f->m_height2);
    EXPECT_EQ(c.entryCode, f->m_taperEntryCode);
    EXPECT_EQ(c.partColour, f->m_useCommonPartColor);
  }
  // The entry value, direction and anchor aren't in the table, so they are checked on one more
  // load. The three components of the anchor differ, which would expose swapped coordinates.
  CFeatHoleData t(0, E(tapered), view, E(part));
  EXPECT_DOUBLE_EQ(12.0, t.m_taperEntryValue);
  EXPECT_EQ(1.0, t.m_direction[1]);
  EXPECT_EQ(3.0, t.m_anchor[2]);
}

// Of the things read here, the tolerances alone depend on the pattern. Distributions, data source,
// sigma range, library link and note must load for both holes.
TEST_F(AxisLoadTest, EditReadsTolerancesDistributionsSourceAndLinkOutsideAPatternOnly) {
  CComPtr<IAPNode> member = b.Hole(pattern, "M", {0, 0, 0}, {0, 0, 1}, 1, 1);
  for (IAPNode* n : {h1.p, member.p}) {
    Furnish(b, part, n);
    CComPtr<IAPFeature3> f3 = As<IAPFeature3>(n);
    // Source 3 is split by the load into two members: m_override becomes 1 and m_prefRadio becomes
    // 2, as checked below.
    f3->SetDataSource(3);
    f3->SetSigmaRange(6);
    f3->SetLibraryLink(1, 42);
  }
  CFeatHoleData plain(0, E(h1), view, E(part));
  // The parent passed is the pattern instead of the part, and m_inPattern must come out 1.
  CFeatHoleData inPattern(0, E(member), view, E(pattern));
  EXPECT_EQ(0, plain.m_inPattern);
  EXPECT_EQ(1, inPattern.m_inPattern);
  EXPECT_EQ(1, plain.m_pSizeTol->m_present);
  EXPECT_EQ(1, plain.m_pLocTol->m_present);
  EXPECT_EQ(0, inPattern.m_pSizeTol->m_present);
  EXPECT_EQ(0, inPattern.m_pLocTol->m_present);
  for (CFeatHoleData* f : {&plain, &inPattern}) {
    // A pattern member's distributions are read too, so an edit keeps them.
    EXPECT_EQ(4, f->m_sizeDistrib);
    EXPECT_EQ(3.5, f->m_sizeKurtosis);
    EXPECT_EQ(2, f->m_prefRadio);
    EXPECT_EQ(1, f->m_override);
    EXPECT_EQ(6, f->m_sigmaRange);
    EXPECT_EQ(42, f->m_libraryId);
    EXPECT_EQ(CString("template note"), f->m_notes);
  }
}

// Documents of their own for one creation: a part with a pattern, a
// library with a group, and views with and without that library.
struct World {
  // Member order matters. The views are opened by initialisers that use host, b and lib, so those
  // must be declared earlier; destruction runs in reverse and releases the views first.
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A", "a.jt");
  CComPtr<IAPNode> pattern = b.Pattern(part, "Pat", 2);
  qx::procmodel::Builder lib{"Library"};
  CComPtr<IAPNode> group = lib.Part(nullptr, "Group 1", "g.jt");
  qx::host::Host host;
  CComPtr<IProcessViewManager> view = Open(nullptr);
  CComPtr<IProcessViewManager> libView = Open(lib.document());
  // OpenView returns a handle, which the broker turns into the interface pointer. A null library
  // gives a view without one.
  CComPtr<IProcessViewManager> Open(IAPDocument* library) {
    ULONG handle = host.OpenView(b.document(), library);
    CComPtr<IProcessViewManager> v;
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&v));
    return v;
  }
};

TEST_F(AxisLoadTest, CreationTakesItsStartFromTheRightSource) {
  // The order carries meaning: sources from LibHole onwards get the view with the library, through
  // the comparison further down.
  enum Source { None, DocHole, DocTaperedPin, LibHole, LibHoleAndDocPin };
  struct Case {
    const char* name;
    Source source;
    bool pin, inPattern;
    int mode;
    const char* nameLoaded;
    double diameter;
    int kind;
    double taperDegrees;
    int sizePresent;
    const char* datumLabel;
    int sizeDistrib, libraryFlag;
  };
  // Diameters tell the sources apart: 3 and 2 are the hole and pin fallbacks, 8 and 6 come from
  // the document templates of radius 4 and 3, and 1 from the library class of radius 0.5.
  // Distribution 5 appears where neither a furnished template nor the fallback tolerances apply.
  const Case cases[] = {
      {"no template anywhere: fallbacks", None, false, false, 1, "Hole", 3.0, 2, -181.0, 1, "", 1, 0},
      {"pin fallbacks, default feature", None, true, false, 2, "Pin", 2.0, 1, -181.0, 1, "", 1, 0},
      {"fallbacks in a pattern keep the tolerances unset", None, false, true, 1, "Hole", 3.0, 2, -181.0, 0, "", 5,
       0},
      {"document default hole, copied without datums", DocHole, false, false, 1, "Default hole", 8.0, 2, -181.0, 1,
       "", 4, 0},
      {"tapered document default pin stays plain", DocTaperedPin, true, false, 1, "Default pin", 6.0, 1,
       0.3 * 57.29577951309679, 0, "", 5, 0},
      {"template in a pattern: tolerances unset, distributions read", DocHole, false, true, 1, "Default hole", 8.0,
       2, -181.0, 0, "", 4, 0},
      {"library class, copied with datums, linked", LibHole, false, false, 1, "Class H", 1.0, 2, -181.0, 1, "A", 4,
       1},
      // The library lists defaults, none a pin: the document is not asked.
      {"library without a pin class: fallbacks", LibHoleAndDocPin, true, false, 1, "Pin", 2.0, 1, -181.0, 1, "", 1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    if (c.source == DocHole) {
      CComPtr<IAPNode> t = w.b.Hole(w.part, "Default hole", {1, 1, 1}, {0, 1, 0}, 4, 6);
      Furnish(w.b, w.part, t);
      w.b.document()->SetFeatureAsDefault(As<IAPFeature>(t.p));
    }
    if (c.source == DocTaperedPin || c.source == LibHoleAndDocPin) {
      CComPtr<IAPNode> t = w.b.TaperedPin(w.part, "Default pin", {0, 0, 0}, {0, 0, 1}, 3, 8, 0.3, 2);
      w.b.document()->SetFeatureAsDefault(As<IAPFeature>(t.p));
    }
    if (c.source == LibHole || c.source == LibHoleAndDocPin) {
      CComPtr<IAPNode> t = w.lib.Hole(w.group, "Class H", {0, 0, 0}, {1, 0, 0}, 0.5, 1.5);
      Furnish(w.lib, w.group, t);
      // The number 7 must come back as m_libraryId, but only when the class really served as the
      // template. The case that asks for a pin expects 0 although this hole class is listed.
      w.lib.LibraryClass(t, 7);
      w.lib.LibraryDefault(t);
    }
    IAPElement* parent = c.inPattern ? E(w.pattern).p : E(w.part).p;
    IProcessViewManager* v = c.source >= LibHole ? w.libView.p : w.view.p;
    // The cast gives both branches of the conditional a common type; pointers to two sibling
    // classes would not convert to each other.
    std::unique_ptr<CFeatAxisData> f(c.pin ? static_cast<CFeatAxisData*>(new CFeatPinData(c.mode, nullptr, v, parent))
                                           : new CFeatHoleData(c.mode, nullptr, v, parent));
    EXPECT_EQ(CString(c.nameLoaded), f->m_name);
    EXPECT_DOUBLE_EQ(c.diameter, f->m_diameter);
    EXPECT_EQ(c.kind, f->m_kind);
    EXPECT_DOUBLE_EQ(c.taperDegrees, f->m_taperAngle);
    // Holds for the tapered pin template too, although that one has a second height of 2. Its
    // taper angle is copied, 0.3 rad or about 17.19 degrees, but the kind stays 1.
    EXPECT_EQ(0.0, f->m_height2);
    EXPECT_EQ(c.sizePresent, f->m_pSizeTol->m_present);
    EXPECT_EQ(CString(c.datumLabel), f->m_pLocTol->m_datumLabels[0]);
    EXPECT_EQ(c.sizeDistrib, f->m_sizeDistrib);
    EXPECT_EQ(c.libraryFlag, f->m_libraryFlag);
    EXPECT_EQ(c.libraryFlag ? 7 : 0, f->m_libraryId);
    EXPECT_EQ(c.mode == 2 ? 1 : 0, f->m_isDefault);
    EXPECT_EQ(0, f->m_kindLock);
  }
}

// The copy takes values such as the zone size 0.4 but no model pointer. With that pointer kept, a
// store of the new hole could write into the template's own tolerance.
TEST_F(AxisLoadTest, ACopiedTemplateToleranceIsNewAndTheTemplateKeepsItsOwn) {
  CComPtr<IAPNode> defHole = b.Hole(part, "Default hole", {0, 0, 0}, {0, 0, 1}, 4, 6);
  Furnish(b, part, defHole);
  DocumentDefault(defHole);
  CFeatHoleData f(1, nullptr, view, E(part));
  EXPECT_EQ(nullptr, f.m_pSizeTol->m_pModelTol.p);
  EXPECT_EQ(nullptr, f.m_pLocTol->m_pModelTol.p);
  EXPECT_EQ(0.4, f.m_pLocTol->m_zoneSize);
  EXPECT_EQ(f.m_pLocTol->m_pOwner, &f);
  // The element member is left on the template: no edited element.
  EXPECT_EQ(E(defHole).p, f.m_pElement.p);
}

// Mode 7 leaves the members at their initial state: empty name, zero diameter and a direction
// along z. That state must not validate, because the diameter has to exceed 0. Mode 1 with no
// default registered uses the fallbacks, which must validate as they stand.
TEST_F(AxisLoadTest, OtherModesAndAnEmptyListKeepTheConstructorsElement) {
  CFeatHoleData none(7, E(h1), view, E(part));
  EXPECT_EQ(CString(""), none.m_name);
  EXPECT_EQ(0.0, none.m_diameter);
  EXPECT_EQ(1.0, none.m_direction[2]);
  EXPECT_EQ(E(h1).p, none.m_pElement.p);
  EXPECT_EQ(E_FAIL, none.Validate());

  CFeatHoleData empty(1, E(h2), view, E(part));
  EXPECT_EQ(E(h2).p, empty.m_pElement.p);
  EXPECT_EQ(CString("Hole"), empty.m_name);
  EXPECT_EQ(S_OK, empty.Validate());
}

// Pins the order of the load: name and diameter are read before the direction, the anchor and note
// after it. A failure in the middle keeps what was already read and doesn't reset it.
TEST_F(AxisLoadTest, AFailingEditLoadStopsWithWhatItRead) {
  qx::procmodel::InjectFault("IAPHoleFeature::GetDirection", 1, E_FAIL);
  CFeatHoleData f(0, E(h2), view, E(part));
  qx::procmodel::ClearFaults();
  EXPECT_EQ(CString("H2"), f.m_name);
  EXPECT_EQ(2.0, f.m_diameter);
  EXPECT_EQ(0.0, f.m_anchor[0]);  // not reached
  EXPECT_EQ(CString(""), f.m_notes);
}

TEST_F(AxisLoadTest, LongNamesAreReadWhole) {
  // Longer than the usual 256 or 512 character buffers, so a read through one of those would come
  // back cut short.
  std::string longName(700, 'n');
  As<IAPElement>(h3.p)->SetName(longName.c_str());
  CFeatHoleData f(0, E(h3), view, E(part));
  EXPECT_EQ(CString(longName.c_str()), f.m_name);
}

// The checks are exact, without a tolerance: a direction of 1e-12 passes, and so does a second
// height of 1e-300. A taper of -0.0 is refused because it compares equal to 0, while -181 passes.
// All failed checks are reported together, in the fixed order direction, diameter, height, second
// height, taper.
TEST(AxisValidate, ChecksInOrderExactlyAndRefusesWhatIsNotFinite) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const char* header = "The following errors have occurred: \n\n";
  const char* dir = "Direction Vector can not be 0,0,0. \n";
  const char* dia = "Diameter must be greater than 0. \n";
  const char* hei = "Height must be greater than 0. \n";
  const char* h2 = "Height2 must be greater than or equal to 0. \n";
  const char* tap = "Taper Angle can not be equal to 0. \n";
  struct Case {
    double i, j, k, diameter, height, height2, taper;
    std::string messages;
  };
  const Case cases[] = {
      {0, 0, 1e-12, 3, 2, 0, -181, ""},
      {0, 0, 0, 0, 0, -1, 0, std::string(dir) + dia + hei + h2 + tap},
      {1, 0, 0, -3, 2, 0, 5, dia},
      {nan, 0, 1, 3, 2, 0, -181, dir},
      {0, inf, 0, 3, 2, 0, -181, dir},
      {0, 0, 1, nan, nan, nan, nan, std::string(dia) + hei + h2 + tap},
      {0, 0, 1, inf, inf, inf, inf, std::string(dia) + hei + h2 + tap},
      {0, 0, 1, 3, 2, 1e-300, -0.0, tap},
  };
  for (const Case& c : cases) {
    CFeatHoleData f(9, nullptr, nullptr, nullptr);
    f.SetTaperedGeometry(0, 0, 0, c.i, c.j, c.k, c.diameter, c.height, c.height2, c.taper);
    EXPECT_EQ(c.messages.empty() ? S_OK : E_FAIL, f.Validate()) << c.messages;
    CString text;
    f.GetErrorText(&text);
    // The header is expected even when there are no messages, so a non-empty text doesn't mean
    // that validation failed. Callers have to go by the HRESULT.
    EXPECT_EQ(CString((header + c.messages).c_str()), text);
  }
}

TEST(AxisAccessors, ConvertTheTaperAngleAndTellTheLibraryChoice) {
  CFeatPinData f(9, nullptr, nullptr, nullptr);
  // The initial radian value is a fixed -3.2, not the conversion of the -181 degrees used
  // elsewhere, which would be about -3.16.
  EXPECT_EQ(-3.2, f.m_taperAngleRad);
  f.SetTaperAngle(45.0);
  EXPECT_EQ(45.0 * 0.01745329251993889, f.m_taperAngleRad);
  // Starting from -1 shows that the call writes its result. The choice is the inverse of
  // m_libraryFlag: flag 0 gives 1 and flag 1 gives 0.
  int choice = -1;
  f.GetLibraryChoice(&choice);
  EXPECT_EQ(1, choice);
  f.m_libraryFlag = 1;
  f.GetLibraryChoice(&choice);
  EXPECT_EQ(0, choice);
  EXPECT_EQ(1, f.m_kind);
  EXPECT_EQ(50, f.m_nodeType);
}

TEST(AxisPerpendicular, FollowsTheTableAndIsPerpendicularEverywhere) {
  struct Case {
    double in[3];
    double out[3];
  };
  // In these rows a zero component selects its own axis, the first one if there are several:
  // (1,0,0) gives y and (3,4,0) gives z. With no zero, (1,1,1) gives (1,0,-1), whose dot product
  // is 1 - 1 = 0. The result is not normalised. The axis frames depend on this exact choice, so
  // another perpendicular would turn them.
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}},   {{1, 0, 0}, {0, 1, 0}},    {{0, 1, 0}, {1, 0, 0}}, {{1, 1, 1}, {1, 0, -1}},
      {{0.6, 0, 0.8}, {0, 1, 0}}, {{0, 3, 4}, {1, 0, 0}}, {{3, 4, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    // The nines reveal a component that the function leaves unwritten.
    double out[3] = {9, 9, 9};
    ASSERT_TRUE(CFeatHoleData::GetPerpendicularVector(c.in, out));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.out[i], out[i] + 0.0) << c.in[0] << c.in[1] << c.in[2];
  }
  double zero[3] = {0, 0, 0}, out[3];
  EXPECT_FALSE(CFeatPinData::GetPerpendicularVector(zero, out));

  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  for (int n = 0; n < 1000; ++n) {
    double d[3] = {u(random), u(random), u(random)};
    // Every third vector gets a zero in x (n even) or y (n odd), since random draws would
    // practically never reach the branches for zero components.
    if (n % 3 == 0) d[n % 2] = 0.0;
    ASSERT_TRUE(CFeatHoleData::GetPerpendicularVector(d, out));
    double dot = d[0] * out[0] + d[1] * out[1] + d[2] * out[2];
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) *
                 std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // Dividing by both lengths gives the cosine of the angle, so one tolerance fits vectors of any
    // length.
    EXPECT_NEAR(0.0, dot / len, 1e-12);
  }
}

}  // namespace

}  // namespace feat_axis_data_test
