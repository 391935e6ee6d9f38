#pragma once
// A host with the module manager running in it: the manager and the
// process-definition managers are served in this process, host windows are
// windows of the class library, and the user agent records every box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/afx.h"
#include "afx/dialog.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessDefModuleMgr.h"
#include "module_host.h"

// The names of a tree path written with '/' between them.
inline std::vector<std::string> TreePath(const std::string& path) {
  std::vector<std::string> names(1);
  for (char c : path) {
    if (c == '/')
      names.emplace_back();
    else
      names.back() += c;
  }
  return names;
}

#define ASSERT_HRESULT_SUCCEEDED(expr) ASSERT_TRUE(SUCCEEDED(expr)) << #expr

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(qxtest::AddModuleToNewHost(host, moduleMgr, &handle)); }

  void TearDown() override {
    qx::frame::SetCommandTrace(nullptr);
    // Closing every view ends its manager, which holds the module manager.
    for (ULONG v : host->Views()) {
      qx::afx::Agent().AnswerMessageBox(IDNO);
      host->CloseView(v);
    }
    moduleMgr = nullptr;
    host.reset();
    documents.clear();
    qx::RevokeClassObject(CLSID_QXProcessDefMgr);
    qx::procmodel::RevokeClasses();
    qx::afx::DestroyAllWindows();
    qx::afx::Agent().Reset();
    qx::afx::UnregisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  }

  void StartAndDock() {
    host->StartModule(handle);
    host->DockModule(handle);
  }

  // A view of a small document, announced (host event 3).
  ULONG OpenView(const qx::host::ViewOptions& options = {}) {
    CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
    documents.push_back(doc);
    return host->OpenView(doc, nullptr, options);
  }

  CComPtr<IQXProcessDefMgr> ManagerOf(ULONG view) {
    CComPtr<IQXProcessDefMgr> mgr;
    moduleMgr->FindViewManager(view, &mgr);
    return mgr;
  }

  HRESULT Event(USHORT code, ULONG value) {
    return moduleMgr->Notify(code, sizeof value, reinterpret_cast<const BYTE*>(&value));
  }

  std::vector<qx::afx::ShownEvent> Boxes() const {
    std::vector<qx::afx::ShownEvent> out;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) out.push_back(e);
    return out;
  }

  // The commands of the "Add" menus that a right click on a tree's item
  // offers (not grayed); the menu is closed choosing nothing.
  static std::vector<UINT> OfferedAddCommands(HWND tree, HTREEITEM item) {
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().ChoosePopupCommand(0);
    std::vector<UINT> out;
    if (!qx::afx::ClickTreeItem(tree, item, true)) return out;
    for (const auto& e : qx::afx::Agent().Shown()) {
      if (e.kind != qx::afx::ShownKind::PopupMenu) continue;
      bool inAdd = false;
      for (const std::string& line : e.lines) {
        const bool top = line.empty() || line[0] != ' ';
        if (top) inAdd = line.rfind("Add", 0) == 0 && line.find('[') == std::string::npos;
        const size_t open = line.find('['), close = line.find(']');
        if (!inAdd || top || close == std::string::npos || line.find("(grayed)") != std::string::npos) continue;
        if (auto id = qx::afx::TypedInteger(line.substr(open + 1, close - open - 1)))
          out.push_back(static_cast<UINT>(*id));
      }
    }
    qx::afx::Agent().ClearShown();
    return out;
  }

  bool PlaceholderVisible() const {
    CWnd* p = moduleMgr->Placeholder();
    return p && (qx::afx::WindowStyle(p->m_hWnd) & WS_VISIBLE);
  }

  std::unique_ptr<qx::host::Host> host;
  CComPtr<CQXProcessDefModuleMgr> moduleMgr;
  ULONG handle = 0;
  std::vector<CComPtr<IAPDocument>> documents;
};
