/*
 * Gives tests of an operation sheet and its constraint page a live host to run in. SetUp registers
 * the validator, docks the module, has the derived class fill the document through b, and opens a
 * view whose two managers are handed to the sheets that Open makes. Open sets sheet and page,
 * which Text, Enabled, Press and Pick dereference, so a test must open a sheet before using them.
 */
#pragma once
// A docked module with the process validator, a document the test builds
// and one assembly or kinematic assembly operation sheet opened on it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "validator/CProcessValidator.h"

template <class Dialog, class Page>
class AsmOpSheetTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(RegisterProcessValidator());
    StartAndDock();
    BuildDocument();
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    manager = ManagerOf(view);
    ASSERT_TRUE(viewMgr && manager);
    qx::afx::Agent().ClearShown();
  }
  // Windows go while the managers are still held; the managers are then released before the frame
  // is torn down.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::validator::ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    manager = nullptr;
    FrameTest::TearDown();
    RevokeProcessValidator();
  }
  // The parts, features and operation, through b.
  virtual void BuildDocument() = 0;

  // Counts among the root's children; the result stays -1 if FindChild writes no index.
  int IndexOf(IAPNode* node) {
    int index = -1;
    b.root()->FindChild(node, &index);
    return index;
  }
  HWND Open(IAPNode* element, int insertAfter, int mode = 0, IAPNode* parent = nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* s = new Dialog(CComQIPtr<IAPElement>(element), insertAfter, mode, viewMgr, manager,
                         CComQIPtr<IAPElement>(parent ? parent : b.root()), "", nullptr, 0);
    // A sheet that was not created is deleted here, and sheet and page keep their former values.
    if (!s->Create()) {
      delete s;
      return nullptr;
    }
    sheet = s;
    page = &s->m_constraintPage;
    return s->m_hWnd;
  }
  std::string Text(int id) {
    CString t;
    page->GetDlgItem(id)->GetWindowText(t);
    return t.str();
  }
  bool Enabled(int id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
  bool Press(int id) { return qx::afx::PressButton(page->m_hWnd, id); }
  void Pick(int end, IAPNode* feature) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The end is set first because OnFeaturePicked is given only the feature.
    page->m_nPickEnd = end;
    page->OnFeaturePicked(CComQIPtr<IAPElement>(feature));
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.caption + ": " + e.text);
    return out;
  }

  qx::procmodel::Builder b;
  ULONG view = 0;
  CComPtr<IProcessViewManager> viewMgr;
  CComPtr<IQXProcessDefMgr> manager;
  Dialog* sheet = nullptr;
  Page* page = nullptr;
};
