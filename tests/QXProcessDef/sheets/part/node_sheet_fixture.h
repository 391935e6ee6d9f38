#pragma once
// A docked module with a document the test builds and its view, for the
// assembly, group node and part sheets.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"

class NodeSheetTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    BuildDocument();
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
    root = CComQIPtr<IAPElement>(b.root());
  }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }
  // The nodes under the root, through b.
  virtual void BuildDocument() = 0;

  bool Registered(HWND h) const { return host->Frame().ModelessWindows().count(h) == 1; }

  qx::procmodel::Builder b;
  CComPtr<IAPElement> root;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
};
