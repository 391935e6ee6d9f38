// The tolerance library seen from a feature object: the lookups of its
// default classes, with what each failure leaves, and the copy of a class's
// tolerances and distributions, which is all or nothing.
#include <functional>
#include <memory>

#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using modeltest::As;
using modeltest::ModelTest;


// Puts a second document, the library, beside the fixture's own and opens a view over both,
// through which feature objects reach the library's default classes. LookUp runs the four lookups
// in one fixed order, and the fault tables count calls by that order. The copy tests hand a class
// straight to the object instead, after giving it values of its own, so that a field written and a
// field left alone can be told apart. Injected faults outlive the call they are meant for and have
// to be cleared before the next step.
struct LibraryTest : ModelTest {
  qx::procmodel::Builder lib{"Library"};
  CComPtr<IAPNode> group = lib.Part(nullptr, "Group 1", "g.jt");
  CComPtr<IProcessViewManager> libView = Open();

  // Runs as the initializer of libView, so lib must stay declared above it: members are
  // initialised in order of declaration, and this reads lib.document().
  CComPtr<IProcessViewManager> Open() {
    ULONG handle = host.OpenView(b.document(), lib.document());
    CComPtr<IProcessViewManager> v;
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&v));
    return v;
  }
  // Returns the node it was given, so that creating a node and registering it can be written as
  // one expression. It marks classes in the fixture's own library; ClassIn does the same for any
  // builder.
  CComPtr<IAPNode> Class(CComPtr<IAPNode> node, int id, bool isDefault = true) {
    lib.LibraryClass(node, id);
    if (isDefault) lib.LibraryDefault(node);
    return node;
  }
  int Length(IAPPointerList* list) {
    int n = 0;
    list->GetLength(&n);
    return n;
  }
};

// The starting values differ from what a successful lookup gives in these tests. An id of 0 or an
// empty name therefore proves that the lookup wrote it, while "before" proves that it wrote
// nothing.
struct Lookup {
  CString group = "before", name = "before";
  unsigned int id = 99;
  HRESULT featuresHr = S_FALSE;
  int flag = -1, appended = -1;
};

// The two name lookups and the id lookup are expected to return S_OK even with a fault injected,
// so their failure shows only in the output. Keep the order: a new lookup in between would shift
// every call number in the fault table.
Lookup LookUp(CFeatAxisData& f, IProcessViewManager* view) {
  Lookup l;
  EXPECT_EQ(S_OK, f.GetLibraryGroupName(&l.group));
  EXPECT_EQ(S_OK, f.GetLibraryClassName(&l.name));
  EXPECT_EQ(S_OK, f.FindFirstLibraryClass(&l.id));
  CComPtr<IProcessDocManager> manager;
  view->GetProcessDoc(&manager);
  CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
  l.featuresHr = f.GetLibraryFeatures(manager, list, &l.flag);
  list->GetLength(&l.appended);
  return l;
}

// Takes the builder as an argument because each table case fills a library of its own rather than
// the fixture's.
CComPtr<IAPNode> ClassIn(qx::procmodel::Builder& in, CComPtr<IAPNode> node, int id) {
  in.LibraryClass(node, id);
  in.LibraryDefault(node);
  return node;
}

// A lookup that finds no class of the object's type still writes: the name becomes empty and the
// id 0. The pin flag decides whether a pin or a hole object asks.
TEST_F(LibraryTest, LookupsFindTheFirstDefaultOfTheirType) {
  using Arrange = std::function<void(qx::procmodel::Builder&, IAPNode*)>;
  struct Case {
    const char* name;
    Arrange arrange;
    bool pin;
    const char* group;
    const char* className;
    unsigned int id;
    // These two ignore the type: flag is 1 as soon as the library lists a default, and appended
    // counts them all. With a pin and a hole listed they are 1 and 2, though the names come from
    // the hole alone.
    int flag, appended;
  };
  // An id of 0 does not mean "not found". The last case has a real class with id 0, and only its
  // names set it apart from the empty library.
  const Case cases[] = {
      {"empty library", [](auto&, auto*) {}, false, "", "", 0, 0, 0},
      {"a hole class", [](auto& l, auto* g) { ClassIn(l, l.Hole(g, "HC", {0, 0, 0}, {0, 0, 1}, 1, 1), 5); }, false,
       "Group 1", "HC", 5, 1, 1},
      {"only other types", [](auto& l, auto* g) { ClassIn(l, l.Pin(g, "PC", {0, 0, 0}, {0, 0, 1}, 1, 1), 6); },
       false, "", "", 0, 1, 1},
      {"a pin found as a tapered pin",
       [](auto& l, auto* g) { ClassIn(l, l.TaperedPin(g, "TPC", {0, 0, 0}, {0, 0, 1}, 1, 1, 0.1, 1), 8); }, true,
       "Group 1", "TPC", 8, 1, 1},
      {"a tapered hole is no hole class",
       [](auto& l, auto* g) { ClassIn(l, l.TaperedHole(g, "THC", {0, 0, 0}, {0, 0, 1}, 1, 1, 0.1, 1), 9); }, false,
       "", "", 0, 1, 1},
      {"a hole among other types",
       [](auto& l, auto* g) {
         // The pin goes in first, so the hole lookup has to pass over a default of another type
         // before it finds "HC".
         ClassIn(l, l.Pin(g, "PC", {0, 0, 0}, {0, 0, 1}, 1, 1), 6);
         ClassIn(l, l.Hole(g, "HC", {0, 0, 0}, {0, 0, 1}, 1, 1), 5);
       },
       false, "Group 1", "HC", 5, 1, 2},
      {"a class with id 0", [](auto& l, auto* g) { ClassIn(l, l.Hole(g, "H0", {0, 0, 0}, {0, 0, 1}, 1, 1), 0); },
       false, "Group 1", "H0", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A library per case keeps the defaults of one case out of the next. It is declared before the
    // view and the object, so it is destroyed after them.
    qx::procmodel::Builder l("Library");
    CComPtr<IAPNode> g = l.Part(nullptr, "Group 1", "g.jt");
    c.arrange(l, g);
    ULONG handle = host.OpenView(b.document(), l.document());
    CComPtr<IProcessViewManager> v;
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&v));
    // The cast gives both arms of the conditional the same pointer type; without it a pin pointer
    // and a hole pointer have no common type to convert to.
    std::unique_ptr<CFeatAxisData> f(c.pin ? static_cast<CFeatAxisData*>(new CFeatPinData(9, nullptr, v, nullptr))
                                           : new CFeatHoleData(9, nullptr, v, nullptr));
    Lookup r = LookUp(*f, v);
    EXPECT_EQ(CString(c.group), r.group);
    EXPECT_EQ(CString(c.className), r.name);
    EXPECT_EQ(c.id, r.id);
    EXPECT_EQ(S_OK, r.featuresHr);
    EXPECT_EQ(c.flag, r.flag);
    EXPECT_EQ(c.appended, r.appended);
  }
}

// Only a failing GetLibraryDefaults empties the name, as a library without defaults would; a
// failure before or after it leaves the caller's text. The fourth lookup is the one that reports
// E_FAIL. A fault in one lookup must not spoil the others.
TEST_F(LibraryTest, AFailureLeavesANameAsPassedInOrEmptiesIt) {
  // The hole is registered first so that the group lookup needs one element only. GetElement
  // number 2 then belongs to the class name lookup, as the table expects.
  Class(lib.Hole(group, "HC", {0, 0, 0}, {0, 0, 1}, 1, 1), 5);
  Class(lib.Pin(group, "PC", {0, 0, 0}, {0, 0, 1}, 1, 1), 6);
  struct Case {
    bool host;
    const char* method;
    int nth;
    const char* group;
    const char* className;
    HRESULT featuresHr;
  };
  // Each lookup makes its own calls, so a fault of the nth call hits the
  // nth lookup: group name, class name, id, defaults.
  const Case cases[] = {
      {true, "IProcessViewManager::GetProcessDoc", 1, "before", "HC", S_OK},
      {true, "IProcessViewManager::GetProcessDoc", 2, "Group 1", "before", S_OK},
      {true, "IProcessDocManager2::GetToleranceLibraryDocument", 1, "before", "HC", S_OK},
      {true, "IProcessDocManager2::GetToleranceLibraryDocument", 4, "Group 1", "HC", E_FAIL},
      {false, "IAPDocument2::GetLibraryDefaults", 1, "", "HC", S_OK},
      {false, "IAPDocument2::GetLibraryDefaults", 4, "Group 1", "HC", E_FAIL},
      {false, "IAPPointerList::GetLength", 1, "before", "HC", S_OK},
      {false, "IAPPointerList::GetElement", 2, "Group 1", "before", S_OK},
      {false, "IAPDocument::GetParent", 1, "before", "HC", S_OK},
      {false, "IAPElement::GetName", 2, "Group 1", "before", S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " #" + std::to_string(c.nth));
    // Built before the fault is armed, so that nothing its constructor calls can use the fault up
    // or shift the count.
    CFeatHoleData f(9, nullptr, libView, nullptr);
    // Methods of the host's interfaces fail through the host's journal, those of the model's
    // interfaces through qx::procmodel. A fault armed on the wrong side would never fire.
    if (c.host) host.GetJournal().InjectFault(c.method, c.nth, E_FAIL);
    else qx::procmodel::InjectFault(c.method, c.nth, E_FAIL);
    Lookup l = LookUp(f, libView);
    // Both sides are cleared whichever was armed, so that a fault that did not fire cannot reach
    // the next case.
    host.GetJournal().ClearFaults();
    qx::procmodel::ClearFaults();
    EXPECT_EQ(CString(c.group), l.group);
    EXPECT_EQ(CString(c.className), l.name);
    EXPECT_EQ(c.featuresHr, l.featuresHr);
    // Even a failed call has to write its outputs: the flag goes from -1 to 0, and the list stays
    // empty.
    if (FAILED(l.featuresHr)) {
      EXPECT_EQ(0, l.flag);
      EXPECT_EQ(0, l.appended);
    }
  }
}

TEST_F(LibraryTest, NamesOfAnyLengthComeBackWholeAndAClassWithoutGroupKeepsTheGroup) {
  // With its terminator the first name just fills a buffer of 256 characters; the second, at 900,
  // would be cut by one.
  std::string longName(255, 'c'), longer(900, 'g');
  CComPtr<IAPNode> root = lib.Hole(nullptr, longName.c_str(), {0, 0, 0}, {0, 0, 1}, 1, 1);
  // A root of the library: its first parent is none.
  lib.document()->RemoveChild(lib.root(), root);
  lib.document()->AddChild(nullptr, root);
  Class(root, 3);
  // libView was opened by the fixture before this class existed, so the lookup has to read the
  // library as it stands at the call.
  CFeatHoleData f(9, nullptr, libView, nullptr);
  Lookup l = LookUp(f, libView);
  EXPECT_EQ(CString("before"), l.group);
  EXPECT_EQ(CString(longName.c_str()), l.name);

  CComPtr<IAPNode> pinClass = Class(lib.Pin(group, "P", {0, 0, 0}, {0, 0, 1}, 1, 1), 4);
  As<IAPElement>(group.p)->SetName(longer.c_str());
  // The hole class at the root is still a default, so the pin lookup must pass it and reach "P",
  // whose parent carries the 900 characters.
  CFeatPinData p(9, nullptr, libView, nullptr);
  EXPECT_EQ(CString(longer.c_str()), LookUp(p, libView).group);
}

// ---- applying a class

// Every field the copy may write, so that "unchanged" can be compared.
std::string Snapshot(const CFeatData& f) {
  std::string s;
  // std::to_string prints six decimals, so 0.01 becomes "0.010000" and a change below about
  // 0.000001 would go unnoticed. Test values must differ by more than that.
  auto add = [&](double v) { s += std::to_string(v) + " "; };
  add(f.m_pSizeTol->m_present), add(f.m_pSizeTol->m_min), add(f.m_pSizeTol->m_max), add(f.m_pSizeTol->m_sizeType);
  for (const CGdtTolerance* g : {f.m_pLocTol, f.m_pOrtTol, f.m_pFormTol}) {
    s += "| ";
    add(g->m_present), add(g->m_category), add(g->m_characteristic), add(g->m_zoneSize), add(g->m_zoneShape);
    add(g->m_materialModifier), add(g->m_compositeFrame), add(g->m_compositeType), add(g->m_lowerZoneSize);
    // Every datum place is listed for both segments, whether or not the tolerance is present, so a
    // label left behind or cleared counts as a change.
    for (int i = 0; i < QX_DATUM_PLACES; ++i) {
      add(g->m_datumModifiers[i]), add(g->m_lowerDatumModifiers[i]);
      // The slash keeps the segments apart: a label "A" gives "A/" in the upper one and "/A" in
      // the lower one.
      s += std::string(g->m_datumLabels[i]) + "/" + std::string(g->m_lowerDatumLabels[i]) + " ";
    }
  }
  add(f.m_sizeDistrib), add(f.m_sizeSkewness), add(f.m_sizeKurtosis), add(f.m_locOrtDistrib), add(f.m_formDistrib);
  add(f.m_formSkewness);
  return s;
}

// Uses the fixture's plain view, since the class is passed in directly and no lookup is needed.
// The object f carries its state through a whole test, so each copy starts from what the previous
// one left.
struct CopyTest : LibraryTest {
  CComPtr<IAPDatum> a = lib.Datum(group, "A", {});
  CComPtr<IAPDatum> bDatum = lib.Datum(group, "B", {});
  CComPtr<IAPDatum> c = lib.Datum(group, "C", {});
  CFeatHoleData f{9, nullptr, view, nullptr};

  void SetUp() override {
    // The feature object starts with a location frame of its own.
    f.m_pLocTol->m_present = 1;
    f.m_pLocTol->m_datumLabels[QX_DATUM_PRIMARY] = "Old";
    f.m_pLocTol->m_datumLabels[QX_DATUM_PRIMARY_CO] = "OldCo";
    f.m_pLocTol->m_datumModifiers[QX_DATUM_PRIMARY_CO] = 2;
    // This value and the two skewnesses below are markers: each test checks whether the copy
    // replaced them or kept them.
    f.m_pOrtTol->m_zoneSize = 0.7;
    f.m_sizeSkewness = 0.3;
    f.m_formSkewness = 0.9;
  }
  CComPtr<IAPFeature> Feature(IAPNode* n) { return As<IAPFeature>(n); }
  // The values 1.5 and 4.5 are set whatever the type, so a class of type 1 holds a skewness that
  // the copy has to ignore.
  void Distributions(IAPNode* n, int type) {
    CComPtr<IAPFeature> x = Feature(n);
    x->SetSizeDistributionType(static_cast<APDistribType>(type));
    x->SetSizeDistributionValues(1.5, 4.5);
    x->SetLocOrtDistributionType(static_cast<APDistribType>(2));
    x->SetFormDistributionType(static_cast<APDistribType>(3));
  }
};

// Tolerances are handled in the order they were added to the class, each going to the size,
// location, orientation or form object its characteristic selects. Two of characteristic 10
// therefore meet in the location object, and the zone size ends at 0.2, not 0.1.
TEST_F(CopyTest, ACategoryGoesToItsObjectAndTheLastOfOneWins) {
  CComPtr<IAPNode> cls = lib.Hole(group, "HC", {0, 0, 0}, {0, 0, 1}, 1, 1);
  lib.SizeTolerance(cls, "size", -0.2, 0.3, 3);
  // Characteristic 15 goes to none of the objects checked here: location ends with 0.2 and
  // orientation keeps 0.7, not 9.0. It comes early to show that the tolerances after it are still
  // copied.
  lib.GdtTolerance(cls, "unknown", 15, 9.0);
  // The first list fills the primary place with A and its co-datum place with B, the second list
  // the secondary place with C. D2 below has a primary datum only.
  CComPtr<IAPDrf> first = lib.Drf(group, "D1", {a.p, bDatum.p, c.p}, {c.p});
  CComPtr<IAPDrf> second = lib.Drf(group, "D2", {c.p});
  lib.GdtTolerance(cls, "pos 1", 10, 0.1, first, 1, 3);
  lib.GdtTolerance(cls, "pos 2", 10, 0.2, second, 2, 3);
  // The frame has no datums but must exist, because a tolerance without a frame fails the whole
  // copy.
  lib.GdtTolerance(cls, "flat", 6, 0.05, lib.Drf(group, "", {}));
  Distributions(cls, 4);
  ASSERT_EQ(S_OK, f.CopyLibraryTolerances(Feature(cls)));
  EXPECT_EQ(1, f.m_pSizeTol->m_present);
  EXPECT_EQ(-0.2, f.m_pSizeTol->m_min);
  EXPECT_EQ(3, f.m_pSizeTol->m_sizeType);
  CGdtTolerance& loc = *f.m_pLocTol;
  EXPECT_EQ(1, loc.m_present);
  EXPECT_EQ(0.2, loc.m_zoneSize);
  EXPECT_EQ(2, loc.m_materialModifier);
  // The second frame's one primary datum replaced the first one's; the
  // co-datum and the secondary datum of the first frame remain.
  EXPECT_EQ(CString("C"), loc.m_datumLabels[QX_DATUM_PRIMARY]);
  EXPECT_EQ(CString("B"), loc.m_datumLabels[QX_DATUM_PRIMARY_CO]);
  EXPECT_EQ(CString("C"), loc.m_datumLabels[QX_DATUM_SECONDARY]);
  EXPECT_EQ(0, loc.m_compositeFrame);  // a hole class has no lower segment
  EXPECT_EQ(0, f.m_pOrtTol->m_present);
  EXPECT_EQ(0.7, f.m_pOrtTol->m_zoneSize);  // absent, otherwise untouched
  EXPECT_EQ(1, f.m_pFormTol->m_present);
  EXPECT_EQ(6, f.m_pFormTol->m_characteristic);
  // Size type 4 brings its two values along, so the kurtosis becomes 4.5. Form type 3 brings none,
  // and the 0.9 from SetUp stays.
  EXPECT_EQ(4, f.m_sizeDistrib);
  EXPECT_EQ(4.5, f.m_sizeKurtosis);
  EXPECT_EQ(3, f.m_formDistrib);
  EXPECT_EQ(0.9, f.m_formSkewness);  // not Pearson: values stay
}

// Labels and values outlive the flag: after this copy "OldCo" is still stored although the
// location tolerance is absent, so m_present has to be read before the rest. The skewness stays
// 0.3 although the class holds 1.5, because size type 1 copies no values.
TEST_F(CopyTest, AClassWithoutTolerancesClearsEveryPresentFlagOnly) {
  CComPtr<IAPNode> cls = lib.Hole(group, "Bare", {0, 0, 0}, {0, 0, 1}, 1, 1);
  Distributions(cls, 1);
  ASSERT_EQ(S_OK, f.CopyLibraryTolerances(Feature(cls)));
  EXPECT_EQ(0, f.m_pSizeTol->m_present);
  EXPECT_EQ(0, f.m_pLocTol->m_present);
  EXPECT_EQ(CString("OldCo"), f.m_pLocTol->m_datumLabels[QX_DATUM_PRIMARY_CO]);
  EXPECT_EQ(1, f.m_sizeDistrib);
  EXPECT_EQ(0.3, f.m_sizeSkewness);
}

TEST_F(CopyTest, APatternClassGivesEveryGeometricToleranceALowerSegment) {
  CComPtr<IAPNode> cls = lib.Pattern(group, "Pat", 2);
  CComPtr<IAPDrf> upper = lib.Drf(group, "U", {a.p});
  CComPtr<IAPDrf> lower = lib.Drf(group, "L", {bDatum.p}, {c.p});
  // One characteristic for each object: 10 goes to location, 9 to orientation and 6 to form.
  for (int characteristic : {10, 9, 6}) {
    CComPtr<IAPTolerance> t = lib.GdtTolerance(cls, "t", characteristic, 0.1, upper);
    // The lower segment is set through the second tolerance interface, which is queried from the
    // tolerance just created.
    CComPtr<IAPGdtTolerance2> t2 = As<IAPGdtTolerance2>(t.p);
    t2->SetCompositeType(3);
    t2->SetLowerZoneSize(0.01);
    t2->SetLowerDrf(lower);
  }
  Distributions(cls, 1);
  ASSERT_EQ(S_OK, f.CopyLibraryTolerances(Feature(cls)));
  for (const CGdtTolerance* g : {f.m_pLocTol, f.m_pOrtTol, f.m_pFormTol}) {
    EXPECT_EQ(1, g->m_compositeFrame);
    EXPECT_EQ(3, g->m_compositeType);
    EXPECT_EQ(0.01, g->m_lowerZoneSize);
    EXPECT_EQ(CString("A"), g->m_datumLabels[QX_DATUM_PRIMARY]);
    EXPECT_EQ(CString("B"), g->m_lowerDatumLabels[QX_DATUM_PRIMARY]);
    EXPECT_EQ(CString("C"), g->m_lowerDatumLabels[QX_DATUM_SECONDARY]);
  }
}

// The lower datums are read when either the class is a pattern or the object already has
// m_compositeFrame set. For a hole class only the second holds: label B arrives, but the composite
// type stays at the object's 1 and does not become the class's 2.
TEST_F(CopyTest, AnObjectCarryingALowerSegmentReadsItFromAnyClass) {
  CComPtr<IAPNode> cls = lib.Hole(group, "HC", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPDrf> lower = lib.Drf(group, "L", {bDatum.p});
  CComPtr<IAPTolerance> t = lib.GdtTolerance(cls, "pos", 10, 0.1, lib.Drf(group, "", {}));
  As<IAPGdtTolerance2>(t.p)->SetCompositeType(2);
  As<IAPGdtTolerance2>(t.p)->SetLowerDrf(lower);
  Distributions(cls, 1);
  f.m_pLocTol->m_compositeFrame = 1;
  f.m_pLocTol->m_compositeType = 1;
  ASSERT_EQ(S_OK, f.CopyLibraryTolerances(Feature(cls)));
  EXPECT_EQ(CString("B"), f.m_pLocTol->m_lowerDatumLabels[QX_DATUM_PRIMARY]);
  EXPECT_EQ(1, f.m_pLocTol->m_compositeType);
}

// A class tolerance that names no datum holds an empty frame, which copies
// no label; one that holds no frame at all fails the copy, which changes
// nothing.
TEST_F(CopyTest, AnEmptyFrameCopiesNoDatumAndAMissingFrameFails) {
  // The order matters: the first pass changes f, and the second compares with the state that pass
  // left, not with the one from SetUp.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty frame" : "no frame");
    CComPtr<IAPNode> cls = lib.Hole(group, empty ? "Empty" : "None", {0, 0, 0}, {0, 0, 1}, 1, 1);
    // The raw pointer is taken from a temporary, which lives until the end of this statement and
    // so through the call.
    lib.GdtTolerance(cls, "pos", 10, 0.3, empty ? lib.Drf(group, "", {}).p : nullptr, 1, 3);
    Distributions(cls, 1);
    const std::string before = Snapshot(f);
    EXPECT_EQ(empty ? S_OK : E_FAIL, f.CopyLibraryTolerances(Feature(cls)));
    if (!empty) {
      EXPECT_EQ(before, Snapshot(f));
      continue;
    }
    EXPECT_EQ(0.3, f.m_pLocTol->m_zoneSize);
    EXPECT_EQ(CString("Old"), f.m_pLocTol->m_datumLabels[QX_DATUM_PRIMARY]);
    EXPECT_EQ(CString("OldCo"), f.m_pLocTol->m_datumLabels[QX_DATUM_PRIMARY_CO]);
  }
}

// A copy that fails at any call leaves the object exactly as it was.
TEST_F(CopyTest, AFailingCopyChangesNothing) {
  CComPtr<IAPNode> cls = lib.Pattern(group, "Pat", 2);
  // Fills the primary, co-datum, secondary and tertiary places, so that the calls for each kind of
  // place are among those made to fail.
  CComPtr<IAPDrf> frame = lib.Drf(group, "U", {a.p, bDatum.p}, {c.p}, {a.p});
  lib.SizeTolerance(cls, "size", -0.2, 0.3, 3);
  CComPtr<IAPTolerance> t = lib.GdtTolerance(cls, "pos", 10, 0.1, frame);
  As<IAPGdtTolerance2>(t.p)->SetLowerDrf(frame);
  CComPtr<IAPTolerance> flat = lib.GdtTolerance(cls, "flat", 6, 0.05, frame);
  As<IAPGdtTolerance2>(flat.p)->SetLowerDrf(frame);  // a pattern class's tolerances have both frames
  Distributions(cls, 4);
  CComPtr<IAPFeature> feature = Feature(cls);
  // Records the calls of one successful copy, each as a method and its running number; the loop
  // below then makes each of them fail once. The feature is fetched beforehand, so that the query
  // for it is not recorded.
  std::vector<recordtest::Call> calls = recordtest::CallsOf([&] {
    // A separate object, so that f keeps its state from SetUp. It is built inside the recording
    // while f already exists, so the numbers match only as long as construction in mode 9 makes no
    // recorded call.
    CFeatHoleData scratch(9, nullptr, view, nullptr);
    EXPECT_EQ(S_OK, scratch.CopyLibraryTolerances(feature));
  });
  // Guards against a recording that caught little or nothing, with which the loop would pass
  // without testing much.
  ASSERT_GT(calls.size(), 30u);
  for (const recordtest::Call& call : calls) {
    // Taken anew for every call, so that a change made by one failure is reported once and not
    // again for each later one.
    std::string before = Snapshot(f);
    qx::procmodel::InjectFault(call.method, call.nth, E_FAIL);
    HRESULT hr = f.CopyLibraryTolerances(feature);
    qx::procmodel::ClearFaults();
    EXPECT_EQ(E_FAIL, hr) << call.method << " #" << call.nth;
    EXPECT_EQ(before, Snapshot(f)) << call.method << " #" << call.nth;
  }
  // The same object must still accept the class after all the failures. A in the lower tertiary
  // place, the last one of the frame, shows that the copy ran to its end.
  EXPECT_EQ(S_OK, f.CopyLibraryTolerances(feature));
  EXPECT_EQ(CString("A"), f.m_pLocTol->m_lowerDatumLabels[QX_DATUM_TERTIARY]);
}

}  // namespace
