/*
 * Brings up the docked frame for each test, fills a document through the builder, and opens and
 * activates a view on it. The test then reaches the view's manager both as an interface and as its
 * implementing class. Faults and journals are switched through static calls, so they outlive a
 * test, and TearDown clears them before the frame goes down.
 */
#pragma once
// A docked module with one open view of a small document: an assembly
// "Sub" and a part "Plate" under the root.
#include <fstream>
#include <string>

#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeView.h"

class SpcTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate", "plate.jt");
    sub = b.Assembly(nullptr, "Sub");
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    // Only the interface pointer is reference counted; impl is a plain pointer into the same
    // object and is valid only while mgr holds it.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    ASSERT_HRESULT_SUCCEEDED(mgr->GetIPView(&pview));
    host->GetJournal().Enable(true);
    // Drops whatever startup showed, so a test counts only its own boxes.
    qx::afx::Agent().ClearShown();
  }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::procmodel::Journal::Enable(false);
    qx::procmodel::Journal::Clear();
    host->GetJournal().ClearFaults();
    pview = nullptr;
    impl = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  void Select(IUnknown* node) {
    CComQIPtr<IAPElement> e(node);
    ASSERT_TRUE(impl->TreeView()->SelectElementItem(e));
  }
  static CComPtr<IAPElement> El(IUnknown* node) { return CComQIPtr<IAPElement>(node).p; }
  // Writes text to a file of the test's own temporary folder.
  static std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int ChildCount(IAPNode* node) {
    // Stays -1 if the call leaves it untouched, which no test can mistake for an empty node.
    int n = -1;
    b.document()->GetNumChildren(node, &n);
    return n;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, sub;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> pview;
  CQXProcessDefMgr* impl = nullptr;
};
