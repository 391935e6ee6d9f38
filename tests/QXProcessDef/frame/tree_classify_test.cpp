// Classification of every element kind into tree item types, the order in
// which the interfaces are asked, and the tables beside it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "com/creation.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "frame/QXProcessTreeView.h"

namespace {

using qx::procmodel::Builder;

// Checks how CQXProcessTreeView turns a model element into a numeric item type, and how such
// numbers map to images and type groups. Real elements made through a Builder run through a table
// of kinds, while a hand-written Probe answers chosen interfaces only, to expose the order of the
// questions and the balance of references. Tests that classify elements register the model classes
// first and revoke them afterwards, because elements are created by class ID. The table tests at
// the end work on plain numbers and need no such setup.
class Classify : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses())); }
  void TearDown() override { qx::procmodel::RevokeClasses(); }
};

// Gives the builder's differently typed results one common type. Null input, or an object without
// IAPElement, gives null.
CComPtr<IAPElement> Element(IUnknown* u) {
  CComPtr<IAPElement> e;
  if (u) u->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
  return e;
}

// Creates an element straight from its class ID, for kinds that need no parent or geometry to be
// classified. On failure the result stays null, which the assertion in EveryKind catches.
CComPtr<IAPElement> Make(IAPDocument* doc, REFCLSID clsid) {
  CComPtr<IAPElement> e;
  doc->CreateProcessElement(clsid, IID_IAPElement, reinterpret_cast<void**>(&e));
  return e;
}

// Starts from -1, which is no item type. If classification fails, the expectation here reports it
// and the caller's comparison fails as well, instead of reading an unset value.
long TypeOf(IAPElement* e) {
  long type = -1;
  EXPECT_TRUE(CQXProcessTreeView::GetItemType(e, &type));
  return type;
}

// Holds a factory and not an element, because the table is static while each test needs its own
// Builder and document.
struct KindCase {
  const char* name;
  std::function<CComPtr<IAPElement>(Builder&)> make;
  long type;
};

class EveryKind : public Classify, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryKind, GetsItsItemType) {
  // Declared before the element, so it is destroyed after it and the element is released while its
  // builder still exists.
  Builder b;
  CComPtr<IAPElement> e = GetParam().make(b);
  ASSERT_TRUE(e) << GetParam().name;
  EXPECT_EQ(TypeOf(e), GetParam().type) << GetParam().name;
}

// The class alone does not settle the item type of a custom operation; its kind does. Kind 2 gives
// 10 and kind 1 gives 11, while 3 and 5 fall back to 16.
CComPtr<IAPElement> Custom(Builder& b, int kind) {
  CComPtr<IAPElement> e = Make(b.document(), CLSID_APCustomOperation);
  CComPtr<IAPCustomOperation> op;
  e->QueryInterface(IID_IAPCustomOperation, reinterpret_cast<void**>(&op));
  op->SetKind(kind);
  return e;
}

// Builds a tolerance on a plane of a part. The item type follows from the characteristic code
// alone: 12 gives 21 and 10 gives 22, while 2 and 14 have no type of their own and give 16.
CComPtr<IAPElement> Gdt(Builder& b, int characteristic) {
  CComPtr<IAPNode> part = b.Part(nullptr, "P", "p.jt");
  CComPtr<IAPNode> plane = b.Plane(part, "F", {0, 0, 0}, {0, 0, 1}, 1, 1);
  return Element(b.GdtTolerance(plane, "T", characteristic, 0.1));
}

// Builds a measurement between two points one unit apart. Here too the item type follows from the
// measurement type, so the geometry only has to exist.
CComPtr<IAPElement> Meas(Builder& b, APMeasureType type) {
  CComPtr<IAPNode> part = b.Part(nullptr, "P", "p.jt");
  CComPtr<IAPNode> f = b.Point(part, "A", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> g = b.Point(part, "B", {1, 0, 0}, {0, 0, 1});
  return Element(b.Measurement(nullptr, "M", type, {f}, {g}, -1, 1));
}

// One row for each kind, with the item type expected for it; 16 is the answer for an element that
// nothing matches. Parts and fixtures share 90 and 91, told apart by whether a JT file name is
// set. When adding a row, keep its name unique even after punctuation and spaces are replaced,
// because it becomes the test's name.
const KindCase kKinds[] = {
    {"root assembly", [](Builder& b) { return Element(b.root()); }, 1},
    {"assembly", [](Builder& b) { return Element(b.Assembly(nullptr, "A")); }, 1},
    {"tolerance library node", [](Builder& b) { return Make(b.document(), CLSID_APToleranceLibraryNode); }, 13},
    {"part with JT file", [](Builder& b) { return Element(b.Part(nullptr, "P", "p.jt")); }, 90},
    {"part without JT file", [](Builder& b) { return Element(b.Part(nullptr, "P")); }, 91},
    {"fixture with JT file", [](Builder& b) { return Element(b.Fixture(nullptr, "X", "x.jt")); }, 90},
    {"fixture without JT file", [](Builder& b) { return Element(b.Fixture(nullptr, "X")); }, 91},
    {"pin", [](Builder& b) { return Make(b.document(), CLSID_APPinFeature); }, 50},
    {"hole", [](Builder& b) { return Make(b.document(), CLSID_APHoleFeature); }, 51},
    {"tab", [](Builder& b) { return Make(b.document(), CLSID_APTabFeature); }, 52},
    {"slot", [](Builder& b) { return Make(b.document(), CLSID_APSlotFeature); }, 53},
    {"plane", [](Builder& b) { return Make(b.document(), CLSID_APPlaneFeature); }, 54},
    {"point", [](Builder& b) { return Make(b.document(), CLSID_APPointFeature); }, 55},
    {"general surface", [](Builder& b) { return Make(b.document(), CLSID_APGeneralSurfaceFeature); }, 57},
    {"pattern", [](Builder& b) { return Make(b.document(), CLSID_APPatternFeature); }, 58},
    {"tapered pin", [](Builder& b) { return Make(b.document(), CLSID_APTaperedPinFeature); }, 59},
    {"tapered hole", [](Builder& b) { return Make(b.document(), CLSID_APTaperedHoleFeature); }, 60},
    {"size tolerance", [](Builder& b) { return Make(b.document(), CLSID_APSizeTolerance); }, 20},
    {"surface profile", [](Builder& b) { return Gdt(b, 12); }, 21},
    {"position", [](Builder& b) { return Gdt(b, 10); }, 22},
    {"angularity", [](Builder& b) { return Gdt(b, 1); }, 23},
    {"cylindricity", [](Builder& b) { return Gdt(b, 5); }, 24},
    {"flatness", [](Builder& b) { return Gdt(b, 6); }, 25},
    {"plus/minus", [](Builder& b) { return Gdt(b, 16); }, 26},
    {"parallelism", [](Builder& b) { return Gdt(b, 8); }, 27},
    {"perpendicularity", [](Builder& b) { return Gdt(b, 9); }, 28},
    {"total runout", [](Builder& b) { return Gdt(b, 13); }, 29},
    {"straightness", [](Builder& b) { return Gdt(b, 11); }, 30},
    {"circularity has no item type", [](Builder& b) { return Gdt(b, 2); }, 16},
    {"symmetry has no item type", [](Builder& b) { return Gdt(b, 14); }, 16},
    {"group node", [](Builder& b) { return Element(b.Group(nullptr, "G")); }, 14},
    {"gap and flush", [](Builder& b) { return Meas(b, AP_MEASURE_GAPFLUSH); }, 76},
    {"absolute distance", [](Builder& b) { return Meas(b, AP_MEASURE_ABSDISTANCE); }, 75},
    {"x coordinate", [](Builder& b) { return Meas(b, AP_MEASURE_XCOORD); }, 77},
    {"z coordinate", [](Builder& b) { return Meas(b, AP_MEASURE_ZCOORD); }, 77},
    {"angle", [](Builder& b) { return Meas(b, AP_MEASURE_ANGLE); }, 78},
    {"virtual size", [](Builder& b) { return Meas(b, AP_MEASURE_VIRTSIZE); }, 87},
    {"assembly operation", [](Builder& b) { return Element(b.AssemblyOperation(nullptr, "Op")); }, 6},
    {"kinematic operation", [](Builder& b) { return Make(b.document(), CLSID_APKinematicAssemblyOperation); }, 15},
    {"custom assembly operation", [](Builder& b) { return Custom(b, 2); }, 10},
    {"custom measurement operation", [](Builder& b) { return Custom(b, 1); }, 11},
    {"custom operation of no kind", [](Builder& b) { return Custom(b, 3); }, 16},
    {"custom operation of kind 5", [](Builder& b) { return Custom(b, 5); }, 16},
    {"SPC measurement", [](Builder& b) { return Make(b.document(), CLSID_APSPCMeasurement); }, 12},
    {"geometry node answers nothing", [](Builder& b) { return Make(b.document(), CLSID_APGeometryNode); }, 16},
    {"datum answers nothing", [](Builder& b) { return Make(b.document(), CLSID_APDatum); }, 16},
};

INSTANTIATE_TEST_SUITE_P(Model, EveryKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so "plus/minus" becomes "plus_minus".
                           std::string n = info.param.name;
                           // The cast matters because isalnum is undefined for negative values,
                           // which a plain char can hold.
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// An element that answers only the interfaces it is told to, records every
// question, and fails the part test when asked to.
class Probe : public IAPElement, public IAPPart, public IAPGdtTolerance {
 public:
  // Holds every interface asked for, in order and with repeats, including the ones that were
  // refused.
  std::vector<IID> asked;
  // The interfaces this probe admits to, besides IAPElement and IUnknown, which it always answers.
  // Their order in the list has no effect on the outcome.
  std::vector<IID> answers;
  bool jtFails = false;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    // Recorded before the answer is decided, so that refusals show up in the list too.
    asked.push_back(iid);
    *out = nullptr;
    // The cast has to name one base, because the probe inherits IUnknown three times and a plain
    // conversion would be ambiguous.
    if (iid == IID_IAPElement || iid == IID_IUnknown) *out = static_cast<IAPElement*>(this);
    for (const IID& a : answers)
      if (a == iid) {
        // Part and tolerance need their own base pointers, since their methods are really called
        // and each base has its own method table. Any other interface is only tested for presence,
        // so the element pointer will do.
        if (iid == IID_IAPPart) *out = static_cast<IAPPart*>(this);
        else if (iid == IID_IAPGdtTolerance) *out = static_cast<IAPGdtTolerance*>(this);
        else *out = static_cast<IAPElement*>(this);  // markers only
      }
    if (!*out) return E_NOINTERFACE;
    // Only a successful query adds a reference, as COM requires; the caller owes one Release for
    // it.
    ++refs;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Never deletes the object, because the probe lives on the test's stack. The count serves only
  // to reveal a missing or surplus release.
  ULONG Release() override { return --refs; }
  // Starts at 1 for the test itself, so a balanced classification leaves it at 1.
  int refs = 1;

  // The stubs from here on exist so that the class can be instantiated; the probe gives real
  // behaviour only to the calls classification depends on.
  HRESULT GetName(char*, long) override { return E_NOTIMPL; }
  HRESULT GetNameSize(long*) override { return E_NOTIMPL; }
  HRESULT SetName(const char*) override { return E_NOTIMPL; }
  HRESULT GetDescription(char*, long) override { return E_NOTIMPL; }
  HRESULT GetDescriptionSize(long*) override { return E_NOTIMPL; }
  HRESULT SetDescription(const char*) override { return E_NOTIMPL; }
  HRESULT GetDocument(IAPDocument**) override { return E_NOTIMPL; }
  HRESULT GetNumDependents(int*) override { return E_NOTIMPL; }
  HRESULT GetDependent(int, IAPElement**) override { return E_NOTIMPL; }
  HRESULT GetProperty(IAPPropertyKey*, IAPProperty**) override { return E_NOTIMPL; }
  HRESULT SetProperty(IAPPropertyKey*, IAPProperty*) override { return E_NOTIMPL; }

  // Succeeds with an empty name by default, which makes the probe a part without a JT file, type
  // 91. With jtFails set the read fails and the part test cannot decide.
  HRESULT GetJtFileName(char* buffer, long) override {
    if (jtFails) return E_FAIL;
    buffer[0] = 0;
    return S_OK;
  }
  HRESULT SetJtFileName(const char*) override { return E_NOTIMPL; }
  HRESULT IsColorSet(long*) override { return E_NOTIMPL; }
  HRESULT GetColor(double*, double*, double*) override { return E_NOTIMPL; }
  HRESULT SetColor(double, double, double) override { return E_NOTIMPL; }
  HRESULT GetTransparency(double*) override { return E_NOTIMPL; }
  HRESULT SetTransparency(double) override { return E_NOTIMPL; }
  HRESULT GetInstanceTransforms(int*, float**) override { return E_NOTIMPL; }
  HRESULT SetInstanceTransforms(int, const float*) override { return E_NOTIMPL; }
  HRESULT GetNumDatums(int*) override { return E_NOTIMPL; }
  HRESULT GetDatum(int, IAPDatum**) override { return E_NOTIMPL; }
  HRESULT AddDatum(IAPDatum*) override { return E_NOTIMPL; }
  HRESULT GetNumDrfs(int*) override { return E_NOTIMPL; }
  HRESULT GetDrf(int, IAPDrf**) override { return E_NOTIMPL; }
  HRESULT AddDrf(IAPDrf*) override { return E_NOTIMPL; }
  HRESULT RemoveDatum(IAPDatum*) override { return E_NOTIMPL; }
  HRESULT RemoveDrf(IAPDrf*) override { return E_NOTIMPL; }
  HRESULT SetTransformation(const double*) override { return E_NOTIMPL; }
  HRESULT GetTransformation(double*) override { return E_NOTIMPL; }

  // A failing characteristic read leaves "unknown".
  HRESULT GetGdtType(int*) override { return E_FAIL; }
  HRESULT SetGdtType(int) override { return E_NOTIMPL; }
  HRESULT GetZoneSize(double*) override { return E_NOTIMPL; }
  HRESULT SetZoneSize(double) override { return E_NOTIMPL; }
  HRESULT GetZoneShape(int*) override { return E_NOTIMPL; }
  HRESULT SetZoneShape(int) override { return E_NOTIMPL; }
  HRESULT GetMaterialModifier(int*) override { return E_NOTIMPL; }
  HRESULT SetMaterialModifier(int) override { return E_NOTIMPL; }
  // Differs from the GetDrf above in its parameters, so the two are separate overloads and both
  // must be overridden.
  HRESULT GetDrf(IAPDrf**) override { return E_NOTIMPL; }
  HRESULT SetDrf(IAPDrf*) override { return E_NOTIMPL; }
};

// With every interface refused, classification has to walk its whole list, which makes the
// complete order visible in one run.
TEST_F(Classify, AsksTheInterfacesInItsOrderAndReleasesWhatItGot) {
  Probe probe;
  EXPECT_EQ(TypeOf(&probe), 16);
  // The order matters wherever an element could answer more than one interface. Pattern comes
  // before geometric tolerance and group node before assembly operation, and the rows of the
  // Probes table rely on exactly that. Moving or adding a question in the classifier means
  // changing this list with it.
  const std::vector<IID> order = {IID_IAPAssembly,
                                  IID_IAPToleranceLibraryNode,
                                  IID_IAPFixture,
                                  IID_IAPPart,
                                  IID_IAPPinFeature,
                                  IID_IAPHoleFeature,
                                  IID_IAPTabFeature,
                                  IID_IAPSlotFeature,
                                  IID_IAPPlaneFeature,
                                  IID_IAPPointFeature,
                                  IID_IAPGeneralSurfaceFeature,
                                  IID_IAPTaperedPinFeature,
                                  IID_IAPTaperedHoleFeature,
                                  IID_IAPSizeTolerance,
                                  IID_IAPPatternFeature,
                                  IID_IAPGdtTolerance,
                                  IID_IAPGroupNode,
                                  IID_IAPMeasurementOperation,
                                  IID_IAPAssemblyOperation,
                                  IID_IAPKinematicAssemblyOperation,
                                  IID_IAPCustomOperation,
                                  IID_IAPSPCMeasurement};
  // Comparing the whole vectors also catches a repeated, missing or extra question, not just a
  // swapped pair.
  EXPECT_EQ(probe.asked, order);
  EXPECT_EQ(probe.refs, 1);
}

// answers says what the probe admits to, jtFails whether reading its JT file name fails, and type
// what must come out.
struct ProbeCase {
  const char* name;
  std::vector<IID> answers;
  bool jtFails;
  long type;
};

class Probes : public Classify, public ::testing::WithParamInterface<ProbeCase> {};

// The first match in the classifier's order decides, with the fixture as the exception: its type 2
// is provisional and gives way to a later match.
TEST_P(Probes, FirstAnswerWins) {
  Probe probe;
  probe.answers = GetParam().answers;
  probe.jtFails = GetParam().jtFails;
  EXPECT_EQ(TypeOf(&probe), GetParam().type) << GetParam().name;
  // Checked for each row because a match takes a reference that a refusal does not, and that one
  // must be released as well.
  EXPECT_EQ(probe.refs, 1) << GetParam().name;
}

// Three rows trace the fixture rule. With a readable part test the empty file name gives 91; with
// a failing one the provisional 2 stays; and with a pin feature the later answer replaces 2 with
// 50. The first row lists part before assembly and still expects 1, so it is the classifier's
// order that counts and not the row's.
INSTANTIATE_TEST_SUITE_P(
    Order, Probes,
    ::testing::Values(ProbeCase{"assembly before part", {IID_IAPPart, IID_IAPAssembly}, false, 1},
                      ProbeCase{"fixture whose part test fails stays a fixture", {IID_IAPFixture, IID_IAPPart}, true, 2},
                      ProbeCase{"fixture with a later kind takes that kind", {IID_IAPFixture, IID_IAPPinFeature}, true, 50},
                      ProbeCase{"fixture part test decides", {IID_IAPFixture, IID_IAPPart}, false, 91},
                      ProbeCase{"pattern before a geometric tolerance", {IID_IAPGdtTolerance, IID_IAPPatternFeature}, false, 58},
                      ProbeCase{"unreadable characteristic", {IID_IAPGdtTolerance}, false, 16},
                      ProbeCase{"group node before assembly operation", {IID_IAPAssemblyOperation, IID_IAPGroupNode}, false, 14}));

TEST_F(Classify, NullElementLeavesTheCallersValue) {
  // An arbitrary value that shows the output is left untouched when the call returns false, so
  // callers must check the result before using the type.
  long type = 1234;
  EXPECT_FALSE(CQXProcessTreeView::GetItemType(nullptr, &type));
  EXPECT_EQ(type, 1234);
}

// Several types share an image on purpose, such as 50 and 59 with image 6, or 75, 81 and 87 with
// image 5. Codes without an image, including 0 and -1, must give 0.
TEST(ItemTables, ImagesOfEveryCode) {
  struct Row {
    long type;
    int image;
  } rows[] = {{1, 1},   {13, 1},  {2, 2},   {6, 4},   {10, 27}, {11, 26}, {12, 28}, {14, 37}, {15, 39},
              {20, 13}, {26, 13}, {21, 14}, {22, 15}, {23, 16}, {24, 17}, {25, 18}, {27, 20}, {28, 21},
              {29, 22}, {30, 23}, {50, 6},  {59, 6},  {51, 7},  {60, 7},  {52, 11}, {53, 12}, {54, 8},
              {55, 9},  {57, 10}, {58, 31}, {75, 5},  {81, 5},  {87, 5},  {90, 25}, {91, 3},  {9, 0},
              {16, 0},  {56, 0},  {88, 0},  {-1, 0},  {0, 0}};
  // The streamed type tells which row failed, since all rows go through one expectation.
  for (const Row& r : rows) EXPECT_EQ(CQXProcessTreeView::GetItemImage(r.type), r.image) << r.type;
}

// Tests the last code inside a range and the first one outside it, where an off-by-one error would
// show. Features run from 50 to 60 inclusive, and the upper ends are 30 for tolerances, 87 for
// measurements and 91 for parts.
TEST(ItemTables, RangeTestsAtTheirEdges) {
  EXPECT_TRUE(CQXProcessTreeView::IsFeatureType(50));
  // 56 counts as a feature although it has no image in the table above, so the test is a plain
  // range and not a list of known types.
  EXPECT_TRUE(CQXProcessTreeView::IsFeatureType(56));
  EXPECT_TRUE(CQXProcessTreeView::IsFeatureType(60));
  EXPECT_FALSE(CQXProcessTreeView::IsFeatureType(61));
  EXPECT_FALSE(CQXProcessTreeView::IsFeatureType(49));
  EXPECT_TRUE(CQXProcessTreeView::IsToleranceType(30));
  EXPECT_FALSE(CQXProcessTreeView::IsToleranceType(31));
  EXPECT_TRUE(CQXProcessTreeView::IsMeasurementType(87));
  EXPECT_FALSE(CQXProcessTreeView::IsMeasurementType(88));
  EXPECT_TRUE(CQXProcessTreeView::IsPartType(91));
  EXPECT_FALSE(CQXProcessTreeView::IsPartType(92));
}

TEST(ItemTables, ModelCodesToItemTypes) {
  // The index is the model's characteristic code and the entry the expected item type: code 12
  // gives 21, code 16 gives 26. Codes without a type of their own give 16, and these are the same
  // pairs that the EveryKind rows reach through real elements.
  const long tol[17] = {16, 23, 16, 16, 16, 24, 25, 16, 27, 28, 22, 30, 21, 29, 16, 16, 26};
  for (long c = 0; c <= 16; ++c) EXPECT_EQ(CQXProcessTreeView::ToleranceTypeToItemType(c), tol[c]) << c;
  // Indexed by measurement type. Codes 3 to 5 share 77, and from 6 to 15 the result is the code
  // plus 72, so 6 gives 78 and 15 gives 87. Codes 1 and 2 run the other way round, giving 76 and
  // 75. Zero and the codes from 16 to 18 lie outside the mapping and give 16.
  const long meas[19] = {16, 76, 75, 77, 77, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 16, 16, 16};
  for (long m = 0; m <= 18; ++m) EXPECT_EQ(CQXProcessTreeView::MeasurementTypeToItemType(m), meas[m]) << m;
}

}  // namespace
