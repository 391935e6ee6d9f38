// Identity and kind answers of every element class.
#include <gtest/gtest.h>

#include <set>

#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

// The name ends up in the answered set, so a failed comparison prints readable names instead of
// GUIDs. It has to be spelled exactly as in the expected sets of kKinds.
struct KindItf {
  const char* name;
  const IID* iid;
};

// Every interface that tells an element's kind, or that only some kinds have.
const KindItf kKindInterfaces[] = {
    {"IAPNode", &IID_IAPNode},
    {"IAPAssembly", &IID_IAPAssembly},
    {"IAPPart", &IID_IAPPart},
    {"IAPPart2", &IID_IAPPart2},
    {"IAPFixture", &IID_IAPFixture},
    {"IAPGroupNode", &IID_IAPGroupNode},
    {"IAPGeometryNode", &IID_IAPGeometryNode},
    {"IAPToleranceLibraryNode", &IID_IAPToleranceLibraryNode},
    {"IAPSPCMeasurement", &IID_IAPSPCMeasurement},
    {"IAPFeature", &IID_IAPFeature},
    {"IAPPinFeature", &IID_IAPPinFeature},
    {"IAPHoleFeature", &IID_IAPHoleFeature},
    {"IAPTaperedPinFeature", &IID_IAPTaperedPinFeature},
    {"IAPTaperedHoleFeature", &IID_IAPTaperedHoleFeature},
    {"IAPTabFeature", &IID_IAPTabFeature},
    {"IAPSlotFeature", &IID_IAPSlotFeature},
    {"IAPPlaneFeature", &IID_IAPPlaneFeature},
    {"IAPPointFeature", &IID_IAPPointFeature},
    {"IAPPointFeature2", &IID_IAPPointFeature2},
    {"IAPGeneralSurfaceFeature", &IID_IAPGeneralSurfaceFeature},
    {"IAPPatternFeature", &IID_IAPPatternFeature},
    {"IAPTolerance", &IID_IAPTolerance},
    {"IAPSizeTolerance", &IID_IAPSizeTolerance},
    {"IAPGdtTolerance", &IID_IAPGdtTolerance},
    {"IAPGdtTolerance2", &IID_IAPGdtTolerance2},
    {"IAPDatum", &IID_IAPDatum},
    {"IAPDrf", &IID_IAPDrf},
    {"IAPOperation", &IID_IAPOperation},
    {"IAPAssemblyOperation", &IID_IAPAssemblyOperation},
    {"IAPKinematicAssemblyOperation", &IID_IAPKinematicAssemblyOperation},
    {"IAPCustomOperation", &IID_IAPCustomOperation},
    {"IAPCustomOperation4", &IID_IAPCustomOperation4},
    {"IAPConstraint", &IID_IAPConstraint},
    {"IAPMeasurementOperation", &IID_IAPMeasurementOperation},
    {"IAPMeasurementGroup", &IID_IAPMeasurementGroup},
};

// One creatable class with the full set of kind interfaces it must answer. The set is compared for
// equality, so an interface left out fails the test just as an extra one does, and a name that
// kKindInterfaces lacks can never be matched.
struct KindCase {
  const char* label;
  const CLSID* clsid;
  std::set<std::string> answers;  // of kKindInterfaces
};

// Has to stay above kKinds: objects in one source file are initialised in the order of their
// definitions, and FeatureWith copies this set while kKinds is being built.
const std::set<std::string> kFeature = {"IAPNode", "IAPFeature"};
// Works on a copy, so kFeature keeps its two names for the next row.
// FeatureWith({"IAPPinFeature"}) gives IAPFeature, IAPNode and IAPPinFeature.
std::set<std::string> FeatureWith(std::initializer_list<const char*> more) {
  std::set<std::string> s = kFeature;
  s.insert(more.begin(), more.end());
  return s;
}

// The rows also pin down what a class must not answer. Tolerances, datum, DRF and constraint are
// no IAPNode, and a custom operation does not answer IAPOperation. A new part does not list
// IAPFixture, because it gains that interface only later in its life.
const KindCase kKinds[] = {
    {"assembly", &CLSID_APAssembly, {"IAPNode", "IAPAssembly", "IAPGeometryNode"}},
    {"part", &CLSID_APPart, {"IAPNode", "IAPPart", "IAPPart2", "IAPGeometryNode"}},
    {"group", &CLSID_APGroupNode, {"IAPNode", "IAPGroupNode"}},
    {"geometry", &CLSID_APGeometryNode, {"IAPNode", "IAPGeometryNode"}},
    {"tolerance library node", &CLSID_APToleranceLibraryNode, {"IAPNode", "IAPToleranceLibraryNode"}},
    {"SPC measurement", &CLSID_APSPCMeasurement, {"IAPNode", "IAPSPCMeasurement"}},
    {"pin", &CLSID_APPinFeature, FeatureWith({"IAPPinFeature"})},
    {"hole", &CLSID_APHoleFeature, FeatureWith({"IAPHoleFeature"})},
    {"tapered pin (not a pin)", &CLSID_APTaperedPinFeature, FeatureWith({"IAPTaperedPinFeature"})},
    {"tapered hole (not a hole)", &CLSID_APTaperedHoleFeature, FeatureWith({"IAPTaperedHoleFeature"})},
    {"tab", &CLSID_APTabFeature, FeatureWith({"IAPTabFeature"})},
    {"slot", &CLSID_APSlotFeature, FeatureWith({"IAPSlotFeature"})},
    {"plane", &CLSID_APPlaneFeature, FeatureWith({"IAPPlaneFeature"})},
    {"point", &CLSID_APPointFeature, FeatureWith({"IAPPointFeature", "IAPPointFeature2"})},
    {"general surface", &CLSID_APGeneralSurfaceFeature, FeatureWith({"IAPGeneralSurfaceFeature"})},
    {"pattern", &CLSID_APPatternFeature, FeatureWith({"IAPPatternFeature"})},
    {"size tolerance (no node)", &CLSID_APSizeTolerance, {"IAPTolerance", "IAPSizeTolerance"}},
    {"GD&T tolerance", &CLSID_APGdtTolerance, {"IAPTolerance", "IAPGdtTolerance", "IAPGdtTolerance2"}},
    {"datum", &CLSID_APDatum, {"IAPDatum"}},
    {"DRF", &CLSID_APDrf, {"IAPDrf"}},
    {"assembly operation", &CLSID_APAssemblyOperation, {"IAPNode", "IAPOperation", "IAPAssemblyOperation"}},
    {"kinematic operation", &CLSID_APKinematicAssemblyOperation,
     {"IAPNode", "IAPOperation", "IAPKinematicAssemblyOperation"}},
    {"custom operation", &CLSID_APCustomOperation, {"IAPNode", "IAPCustomOperation", "IAPCustomOperation4"}},
    {"constraint", &CLSID_APConstraint, {"IAPConstraint"}},
    {"measurement operation", &CLSID_APMeasurementOperation, {"IAPNode", "IAPOperation", "IAPMeasurementOperation"}},
    {"measurement group", &CLSID_APMeasurementGroup, {"IAPNode", "IAPMeasurementGroup"}},
};

// Each class is created through IUnknown, so creation itself assumes nothing about its kind. The
// names of the interfaces that it then answers are collected and compared with its row. A new kind
// interface needs an entry in kKindInterfaces and in the rows that answer it.
TEST(ProcessModelKinds, EachElementAnswersExactlyItsKindInterfaces) {
  CComPtr<IAPDocument> doc = NewDocument();
  for (const KindCase& k : kKinds) {
    CComPtr<IUnknown> e;
    // An assertion and not an expectation, because the queries below would go through a null
    // pointer if creation failed.
    ASSERT_EQ(S_OK, doc->CreateProcessElement(*k.clsid, IID_IUnknown, reinterpret_cast<void**>(&e))) << k.label;
    std::set<std::string> answered;
    for (const KindItf& i : kKindInterfaces) {
      // Declared inside the loop so that the reference gained by a successful query is released
      // before the next one.
      CComPtr<IUnknown> p;
      if (SUCCEEDED(e->QueryInterface(*i.iid, reinterpret_cast<void**>(&p)))) answered.insert(i.name);
    }
    EXPECT_EQ(k.answers, answered) << k.label;
    // Every element is an element, with all its continuations.
    for (const IID* iid : {&IID_IAPElement, &IID_IAPElement3, &IID_IAPElement5, &IID_IAPElement6}) {
      CComPtr<IUnknown> p;
      EXPECT_EQ(S_OK, e->QueryInterface(*iid, reinterpret_cast<void**>(&p))) << k.label;
    }
  }
}

// COM objects normally keep one set of interfaces for life, but a part gains IAPFixture while it
// is in use. Code that remembers a failed query for IAPFixture can therefore be out of date after
// MakeFixture.
TEST(ProcessModelKinds, PartAnswersFixtureOnlyAfterMakeFixture) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Bracket");
  EXPECT_FALSE(As<IAPFixture>(part.p));
  ASSERT_EQ(S_OK, As<IAPPart2>(part.p)->MakeFixture());
  EXPECT_TRUE(As<IAPFixture>(part.p));
  // Becoming a fixture adds to the part and does not replace its old kind.
  EXPECT_TRUE(As<IAPPart>(part.p));
}

TEST(ProcessModelKinds, UnknownClassIsRefused) {
  CComPtr<IAPDocument> doc = NewDocument();
  // Starts as a non-null value so that the null check below proves the failing call cleared the
  // output itself.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(REGDB_E_CLASSNOTREG, doc->CreateProcessElement(CLSID_APUtilities, IID_IAPNode, &p));
  EXPECT_EQ(nullptr, p);
}

// COM promises a stable pointer only for IUnknown. This test asks for more: repeated queries for
// IAPFeature must give the same pointer too, so an implementation that made a new interface object
// for each query would fail.
TEST(ProcessModelIdentity, SameInterfaceGivesSamePointerAndOneIdentity) {
  Builder b;
  CComPtr<IAPNode> hole = b.Hole(nullptr, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPFeature> f1 = As<IAPFeature>(hole.p), f2 = As<IAPFeature>(hole.p);
  EXPECT_EQ(f1.p, f2.p);
  // The two queries start from different interfaces, IAPNode and IAPFeature, and must still meet
  // in one IUnknown. That is the COM test for whether two pointers mean the same object.
  CComPtr<IUnknown> u1 = As<IUnknown>(hole.p), u2 = As<IUnknown>(f1.p);
  EXPECT_EQ(u1.p, u2.p);
  // The same element comes back from the tree and from lists.
  CComPtr<IAPNode> child;
  // The hole was built with a null parent and is the only element added, so it is expected as
  // child 0 of the root.
  ASSERT_EQ(S_OK, b.root()->GetChild(0, &child));
  EXPECT_EQ(hole.p, child.p);
}

TEST(ProcessModelIdentity, AnElementKeepsItsDocumentAlive) {
  // Declared outside the block so that it outlives the builder and the part pointer. After the
  // block it is the one reference this test still holds.
  CComPtr<IAPElement> kept;
  {
    Builder b;
    CComPtr<IAPNode> part = b.Part(nullptr, "Kept");
    kept = As<IAPElement>(part.p);
  }
  // The builder and its document pointer are gone; the element still works.
  CComPtr<IAPDocument> doc;
  ASSERT_EQ(S_OK, kept->GetDocument(&doc));
  EXPECT_EQ("Kept", pmtest::NameOf(kept));
  // The compound name puts another name before the element's own, so this needs more than the part
  // itself to have survived.
  EXPECT_EQ("Process:Kept", pmtest::CompoundName(doc, kept));
}

TEST(ProcessModelTexts, GettersCutIntoTheBufferAndSaySo) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "A long part name");
  CComPtr<IAPElement> e = As<IAPElement>(part.p);
  // Room for six characters and the terminator, which is exactly "A long".
  char small[7];
  // S_FALSE counts as success for SUCCEEDED, so a caller who cares about a shortened name must
  // compare with S_OK.
  EXPECT_EQ(S_FALSE, e->GetName(small, sizeof small));
  EXPECT_STREQ("A long", small);
  char big[64];
  EXPECT_EQ(S_OK, e->GetName(big, sizeof big));
  EXPECT_STREQ("A long part name", big);
  EXPECT_EQ(E_POINTER, e->GetName(nullptr, 10));
  // With a size of zero not even the terminator fits, so this is refused like a null buffer and
  // not reported as a cut text.
  EXPECT_EQ(E_POINTER, e->GetName(big, 0));
}

}  // namespace
