// Journal, fault injection and creation through the creation library.
#include <gtest/gtest.h>

#include "procmodel/journal.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;
using pmtest::NameOf;

namespace {

// Journal and faults are reached through static and free functions, so their state outlives the
// fixture. Clearing it after each test keeps an armed fault or a running journal from leaking into
// the next one.
struct Seams : ::testing::Test {
  void TearDown() override {
    ClearFaults();
    Journal::Enable(false);
    Journal::Clear();
  }
};

TEST_F(Seams, JournalRecordsCallsInOrderWithTheirArguments) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A");
  // Clearing here drops anything noted while the part was built, so the searches below can only
  // hit calls made by Hole.
  Journal::Clear();
  Journal::Enable(true);
  b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  Journal::Enable(false);
  std::string text = Journal::Text();
  std::size_t create = text.find("IAPDocument::CreateProcessElement(");
  std::size_t name = text.find("IAPElement::SetName(\"Hole 1\")");
  std::size_t add = text.find("IAPDocument::AddChild(\"Part A\", \"Hole 1\")");
  std::size_t geometry = text.find("IAPHoleFeature::SetGeometry(0, 0, 0, 0, 0, 1, 2, 10)");
  // npos is the largest size_t, so a missing last entry would still pass the EXPECT_LT checks.
  // Presence is therefore asserted before order.
  ASSERT_NE(std::string::npos, create) << text;
  ASSERT_NE(std::string::npos, name) << text;
  ASSERT_NE(std::string::npos, add) << text;
  ASSERT_NE(std::string::npos, geometry) << text;
  EXPECT_LT(create, name);
  EXPECT_LT(name, add);
  EXPECT_LT(add, geometry);
}

TEST_F(Seams, TheNthCallFailsAndLeavesWhatTheEarlierStepsDid) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A");
  // Counting starts at the injection: F1 makes call 1 and F2 makes call 2, which fails. F3 makes
  // call 3 and passes because the fault is spent.
  InjectFault("IAPDocument::AddChild", 2, E_OUTOFMEMORY);
  std::vector<CComPtr<IAPNode>> nodes;
  std::vector<HRESULT> results;
  for (const char* name : {"F1", "F2", "F3"}) {
    CComPtr<IAPNode> n;
    // The nodes are made directly on the document because the test needs the HRESULT of each
    // AddChild, while Builder turns a failure into an exception.
    b.document()->CreateProcessElement(CLSID_APPointFeature, IID_IAPNode, reinterpret_cast<void**>(&n));
    As<IAPElement>(n.p)->SetName(name);
    results.push_back(b.document()->AddChild(part, n));
    nodes.push_back(n);
  }
  EXPECT_EQ((std::vector<HRESULT>{S_OK, E_OUTOFMEMORY, S_OK}), results) << "the fault fires once";
  int count = 0;
  part->GetNumChildren(&count);
  ASSERT_EQ(2, count);
  CComPtr<IAPNode> second;
  // F2 was never linked, so F3 moved up to position 1 behind F1.
  part->GetChild(1, &second);
  EXPECT_EQ("F3", NameOf(second));
  int parents = -1;
  nodes[1]->GetNumParents(&parents);
  EXPECT_EQ(0, parents) << "the failing call changed nothing";
}

TEST_F(Seams, AFaultInTheMiddleOfABuildStopsIt) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A");
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 1);
  InjectFault("IAPGdtTolerance::SetZoneSize", 1, E_FAIL);
  // Builder reports the failed HRESULT as std::runtime_error, which ends the build before the
  // tolerance reaches the hole.
  EXPECT_THROW(b.GdtTolerance(hole, "Position", 10, 0.1), std::runtime_error);
  int tolerances = -1;
  As<IAPFeature>(hole.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(0, tolerances) << "the tolerance was made but never attached";
}

TEST_F(Seams, CreationLibraryMakesTheComponentsObjects) {
  for (const CLSID* clsid : {&CLSID_APDocument, &CLSID_APPointerList, &CLSID_APUtilities, &CLSID_APPropertyKey,
                             &CLSID_APStringProperty}) {
    // Asking for IUnknown tests class creation alone, whatever other interfaces the object has.
    CComPtr<IUnknown> p;
    EXPECT_EQ(S_OK, QORCoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&p)))
        << qx::FormatGuid(*clsid);
  }
  CComPtr<IAPUtilities> u = pmtest::Create<IAPUtilities>(CLSID_APUtilities);
  CComPtr<IAPUtilities4> u4 = As<IAPUtilities4>(u.p);
  EXPECT_TRUE(u4);
  CComPtr<IAPDocument> doc = pmtest::Create<IAPDocument>(CLSID_APDocument);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(As<IAPDocument2>(doc.p));
}

}  // namespace
