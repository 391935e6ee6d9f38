/*
 * Each test starts with one part and its hole in an activated view, and with the two interfaces of
 * that view that the sheets are constructed with. Make builds a sheet the test owns; Open takes
 * the same object, gives up that ownership and shows it. The static helpers then read back titles,
 * tabs, names and children, or type into a control.
 */
#pragma once
// A host with a view of a small document and its tolerance library, and
// helpers to open feature sheets on it as the tree does.
#include <memory>
#include <string>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "sheets/feature/CFeatGSDialog.h"
#include "sheets/feature/CFeatHoleDialog.h"
#include "sheets/feature/CFeatPinDialog.h"
#include "sheets/feature/CFeatPlaneDialog.h"
#include "sheets/feature/CFeatPointDialog.h"
#include "sheets/feature/CFeatSlotDialog.h"
#include "sheets/feature/CFeatTabDialog.h"
#include "sheets/feature/FeaturePageResources.h"

class FeatureSheetTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Base Plate", "plate.jt");
    hole = b.Hole(part, "Hole 1", {1, 2, 3}, {0, 0, 1}, 2.5, 10);
    libGroup = lib.Part(nullptr, "Group A", "");
    view = host->OpenView(b.document(), lib.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
  }
  // Faults go first, so that closing windows does not run into them; windows go next, while both
  // view interfaces are still held.
  void TearDown() override {
    qx::procmodel::ClearFaults();
    host->GetJournal().ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }

  // A null node gives a null element, so a sheet can be made without a feature, as the surface
  // test does in mode 1.
  static CComPtr<IAPElement> El(IAPNode* node) { return CComQIPtr<IAPElement>(node); }

  // A sheet on its window, as the tree opens it; it deletes itself.
  template <class Sheet>
  Sheet* Open(IAPNode* element, int mode, IAPNode* parent) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* sheet = Make<Sheet>(element, mode, parent).release();
    return CFeatSheet::ShowModeless(sheet) ? sheet : nullptr;
  }
  // A sheet without a window.
  template <class Sheet>
  std::unique_ptr<Sheet> Make(IAPNode* element, int mode, IAPNode* parent) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The surface sheet's constructor takes two arguments fewer, so the branch must be chosen at
    // compile time; a plain if would have to compile both calls.
    if constexpr (std::is_same_v<Sheet, CFeatGSDialog>)
      return std::make_unique<Sheet>(El(element), mode, viewMgr, mgr, El(parent), "", nullptr, 0, 0);
    else
      return std::make_unique<Sheet>(El(element), mode, viewMgr, mgr, El(parent), 0, nullptr, "", nullptr, 0, 0);
  }
  static std::string Title(CWnd* sheet) {
    CString t;
    sheet->GetWindowText(t);
    return t.str();
  }
  static std::string Tabs(CPropertySheet* sheet) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    std::string out;
    // Two pages X and Y give "X|Y"; no pages give an empty string.
    for (int i = 0; i < sheet->GetPageCount(); ++i) out += (i ? "|" : "") + sheet->GetPage(i)->GetTitle().str();
    return out;
  }
  static std::string NameOf(IAPNode* node) {
    char name[256] = {};
    CComQIPtr<IAPElement>(node)->GetName(name, sizeof name);
    return name;
  }
  static int ChildCount(IAPNode* node) {
    int n = 0;
    node->GetNumChildren(&n);
    return n;
  }
  static CComPtr<IAPNode> Child(IAPNode* node, int i) {
    CComPtr<IAPNode> c;
    node->GetChild(i, &c);
    return c;
  }
  static void Type(CWnd* page, int id, const char* text) {
    CWnd* w = page->GetDlgItem(id);
    // A missing control ends only this helper; the calling test records the failure and runs on.
    ASSERT_TRUE(w) << id;
    w->SetWindowText(text);
  }
  bool Registered(HWND h) const { return host->Frame().ModelessWindows().count(h) == 1; }

  qx::procmodel::Builder b;
  qx::procmodel::Builder lib{"Library"};
  // Declared after the builders, so these references are released before the builders are
  // destroyed.
  CComPtr<IAPNode> part, hole, libGroup;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
};
