/*
 * Builds a small process document, opens a view on it and gives tests the manager and view manager
 * that work on it. SetUp adds the nodes before it opens the view; tests then act through the
 * manager or the view and read the result back from the document. The helpers turn COM calls into
 * plain values, so a failed call reaches an expectation as null, zero or an empty text. Tests that
 * count positions rely on the order in which SetUp adds nodes: under the root, Cover is 0, Cover
 * Op 1, Sub 2 and Side 3.
 */
#pragma once
// A docked module with one open view of a small assembly, the pick actors
// served in this process:
//   Process
//     Cover (part): Cover Top Point (0,0,10), Corner Point (3,4,10),
//                   Cover Pin (r 1), Cover Face (plane, normal z)
//     Cover Op (assembly operation)
//     Sub (assembly)
//       Base (part): Base Point (0,0,0), Base Hole (r 1.25), Base Edge (1,0,0)
//       Base Op (assembly operation)
//     Side (assembly)
//       Bracket (part): Bracket Point (0,5,0)
#include <fstream>
#include <iterator>
#include <string>

#include "frame_fixture.h"
#include "measurement/CMeasurementOpData.h"
#include "measurement/CMeasurementTool.h"
#include "picking/CFeaturePickActor.h"
#include "picking/CJtPickActor.h"
#include "procmodel/features.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"

// Gives null both for a null u and for an interface the object does not offer, so tests also use
// it as a type check. The returned pointer owns the reference that QueryInterface added.
template <class I>
CComPtr<I> As(IUnknown* u) {
  CComPtr<I> p;
  if (u) u->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&p));
  return p;
}

class MeasurementTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CJtPickActor>(CLSID_JtPickActor));
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CFeaturePickActor>(CLSID_FeaturePickActor));
    StartAndDock();
    cover = b.Part(nullptr, "Cover", "cover.jt");
    top = b.Point(cover, "Cover Top Point", {0, 0, 10}, {0, 0, 1});
    corner = b.Point(cover, "Corner Point", {3, 4, 10}, {0, 0, 1});
    pin = b.Pin(cover, "Cover Pin", {5, 5, 10}, {0, 0, -1}, 1, 5);
    face = b.Plane(cover, "Cover Face", {0, 0, 10}, {0, 0, 1}, 20, 20);
    coverOp = b.AssemblyOperation(nullptr, "Cover Op");
    sub = b.Assembly(nullptr, "Sub");
    base = b.Part(sub, "Base", "base.jt");
    basePoint = b.Point(base, "Base Point", {0, 0, 0}, {0, 0, 1});
    baseHole = b.Hole(base, "Base Hole", {5, 5, 0}, {0, 0, 1}, 1.25, 5);
    baseEdge = b.Point(base, "Base Edge", {1, 0, 0}, {0, 0, 1});
    baseOp = b.AssemblyOperation(sub, "Base Op");
    side = b.Assembly(nullptr, "Side");
    bracket = b.Part(side, "Bracket", "bracket.jt");
    bracketPoint = b.Point(bracket, "Bracket Point", {0, 5, 0}, {0, 0, 1});
    view = host->OpenView(b.document());
    host->ActivateView(view);
    pv = host->View(view);
    mgr = ManagerOf(view);
    // Reaches the C++ object behind the interface, which works only because the manager lives in
    // this process. impl holds no reference of its own; mgr keeps the object alive.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    ASSERT_HRESULT_SUCCEEDED(mgr->GetIPView(&pview));
    // Forgets the boxes shown during the setup, so that BoxTexts gives a test only what it caused
    // itself.
    qx::afx::Agent().ClearShown();
  }
  void TearDown() override {
    // Faults are cleared first, so one still pending cannot fail a call made during the shutdown.
    // The manager references are dropped before the frame goes down.
    qx::procmodel::ClearFaults();
    host->GetJournal().ClearFaults();
    pview = nullptr;
    impl = nullptr;
    mgr = nullptr;
    qx::RevokeClassObject(CLSID_JtPickActor);
    qx::RevokeClassObject(CLSID_FeaturePickActor);
    FrameTest::TearDown();
  }

  static CComPtr<IAPElement> El(IUnknown* node) { return As<IAPElement>(node); }
  std::string Name(IUnknown* node) {
    char* text = nullptr;
    if (FAILED(b.document()->GetCompoundNameForNode2(As<IAPNode>(node), &text)) || !text) return "";
    std::string s = text;
    CoTaskMemFree(text);
    return s;
  }
  static int Children(IAPNode* node) {
    int n = 0;
    node->GetNumChildren(&n);
    return n;
  }
  static CComPtr<IAPNode> Child(IAPNode* node, int index) {
    CComPtr<IAPNode> child;
    node->GetChild(index, &child);
    return child;
  }
  static std::string ElementName(IUnknown* node) {
    CComPtr<IAPElement> e = As<IAPElement>(node);
    char buffer[256] = "";
    if (e) e->GetName(buffer, sizeof buffer);
    return buffer;
  }
  // The document as it would be saved.
  std::string Saved() {
    // The same file is overwritten by each call, so the bytes are returned rather than the path.
    // Binary mode keeps them unchanged for an exact before and after comparison.
    const std::string path = ::testing::TempDir() + "/measurement_snapshot.pdo";
    if (FAILED(b.document()->Save(path.c_str()))) return "<not saved>";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Status() const {
    const std::u16string& line = host->Frame().StatusLine();
    return std::string(line.begin(), line.end());
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.text);
    return out;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> cover, top, corner, pin, face, coverOp, sub, base, basePoint, baseHole, baseEdge, baseOp, side,
      bracket, bracketPoint;
  ULONG view = 0;
  qx::host::ProcessView* pv = nullptr;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> pview;
  CQXProcessDefMgr* impl = nullptr;
};
