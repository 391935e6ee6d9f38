#pragma once
// A host with one process view whose tolerance library can be shown: the
// process document and the library document are built by the test, the
// library object is made by the tree's own command (or directly), and the
// library window is reached by its caption.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/menu.h"
#include "afx/wm.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "qxtest/procmodel.h"
#include "qxtest/scoped_env.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/TolLibResources.h"
#include "tollib/ToleranceLibrary.h"

class TolLibTest : public FrameTest {
 protected:
  // The library window opens the installation's default library when
  // there is one: none unless a test gives it.
  qxtest::ScopedEnv noInstall_{"QOR_INSTALL", nullptr};

  void SetUp() override {
    FrameTest::SetUp();
    qx::afx::ResourceSet set;
    qx::frame::AddFrameResources(set);
    qx::tollib::AddTolLibResources(set);
    qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<ToleranceLibrary>(CLSID_ToleranceLibrary));
    StartAndDock();
    library = NewLibraryDocument();
    process = std::make_unique<qx::procmodel::Builder>("Process");
    lib = std::make_unique<qx::procmodel::Builder>(library.p);
  }

  void TearDown() override {
    mgr = nullptr;
    impl = nullptr;
    direct = nullptr;
    // Whatever the views' closing asks is answered No.
    for (int i = 0; i < 8; ++i) qx::afx::Agent().AnswerMessageBox(IDNO);
    FrameTest::TearDown();
    lib.reset();
    process.reset();
    library = nullptr;
    qx::RevokeClassObject(CLSID_ToleranceLibrary);
  }

  // An empty library document with its root, as a library file would give.
  static CComPtr<IAPDocument> NewLibraryDocument(bool withRoot = true) {
    CComPtr<IAPDocument> doc;
    QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                        reinterpret_cast<void**>(&doc));
    if (withRoot) {
      CComPtr<IAPNode> root;
      doc->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode, reinterpret_cast<void**>(&root));
      qxtest::As<IAPElement>(root.p)->SetName("Tolerance Library");
      doc->AddChild(nullptr, root);
    }
    return doc;
  }

  // A class of the library: link flag 0 and its id.
  static void MakeClass(IAPNode* feature, int id, bool isDefault = false) {
    CComPtr<IAPFeature3> f = qxtest::As<IAPFeature3>(feature);
    f->SetLibraryLink(0, id);
    if (isDefault) f->SetLibraryDefault(1);
  }
  static void LinkFeature(IAPNode* feature, long flag, int id) {
    qxtest::As<IAPFeature3>(feature)->SetLibraryLink(flag, id);
  }
  static std::pair<long, int> LinkOf(IUnknown* feature) {
    long flag = -1;
    int id = -1;
    qxtest::As<IAPFeature3>(feature)->GetLibraryLink(&flag, &id);
    return {flag, id};
  }

  // Opens the view of the two documents.
  void Open() {
    documents.emplace_back(process->document());
    viewHandle = host->OpenView(process->document(), library, {});
    host->ActivateView(viewHandle);
    mgr = ManagerOf(viewHandle);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  CQXProcessTreeView* View() { return impl->TreeView(); }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  // The tree's "Show" command; the window found by its caption.
  CTolLibDialog* Show() {
    Tree().OnShowToleranceLibrary();
    return Window();
  }
  // Whether the process menu offers "Update From Tolerance Library", as a
  // right click on the root shows it.
  bool UpdateOffered() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CMenu menu;
    if (!menu.LoadMenu(223)) return false;
    Tree().AdjustContextMenu(Tree().GetRootItem(), menu.m_hMenu);
    const UINT state = menu.GetMenuState(33077, MF_BYCOMMAND);
    menu.DestroyMenu();
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
  }
  static CTolLibDialog* Window() {
    HWND w = qx::afx::FindWindowByCaption("Tolerance Library");
    return w ? static_cast<CTolLibDialog*>(CWnd::FromHandle(w)) : nullptr;
  }
  // A library object of our own on the view's tree.
  CTolLibDialog* InitDirect() {
    direct = qx::MakeObject<ToleranceLibrary>();
    direct->Init(reinterpret_cast<unsigned long*>(static_cast<IQXTreeView*>(View())),
                 reinterpret_cast<unsigned long*>(static_cast<IQXTreeControl*>(&Tree())));
    return direct->Dialog();
  }

  static HTREEITEM Item(CTolLibDialog* d, const std::string& path) {
    return qx::afx::FindTreeItem(d->Tree()->m_hWnd, TreePath(path));
  }
  // The tree as indented lines; a bold item carries " (default)".
  static std::string TreeText(CTolLibDialog* d) {
    std::string out;
    CTreeCtrl* t = d->Tree();
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
      for (; item; item = t->GetNextSiblingItem(item)) {
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + static_cast<const char*>(t->GetItemText(item));
        if (t->GetItemState(item, TVIS_BOLD) & TVIS_BOLD) out += " (default)";
        out += "\n";
        walk(t->GetChildItem(item), depth + 1);
      }
    };
    walk(t->GetRootItem(), 0);
    return out;
  }
  // Changes what a save of the library writes, and nothing of its tree:
  // the description of the root's first group, new each time (a group is
  // made when there is none).
  static void ChangeLibrary(CTolLibDialog* d) {
    static int changes = 0;
    IAPDocument* doc = d->LibraryDocument();
    CComPtr<IAPPointerList> roots;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&roots));
    doc->GetRoots(roots);
    CComPtr<IAPNode> root, group;
    roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
    int children = 0;
    doc->GetNumChildren(root, &children);
    if (children > 0) {
      doc->GetChild(root, 0, &group);
    } else {
      doc->CreateProcessElement(CLSID_APPart, IID_IAPNode, reinterpret_cast<void**>(&group));
      qxtest::As<IAPElement>(group.p)->SetName("Changed");
      doc->AddChild(root, group);
    }
    qxtest::As<IAPElement>(group.p)->SetDescription(("change " + std::to_string(++changes)).c_str());
  }
  // The size limits the feature carries now.
  static std::pair<double, double> SizeOf(IAPNode* feature) {
    CComPtr<IAPFeature> f = qxtest::As<IAPFeature>(feature);
    int n = 0;
    f->GetNumTolerances(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPTolerance> t;
      f->GetTolerance(i, &t);
      if (CComPtr<IAPSizeTolerance> s = qxtest::As<IAPSizeTolerance>(t.p)) {
        double lo = 0, hi = 0;
        s->GetMinValue(&lo);
        s->GetMaxValue(&hi);
        return {lo, hi};
      }
    }
    return {-1, -1};
  }
  // The names the severance dialog lists; answers it.
  std::vector<std::string> AnswerSeverance(int answer) {
    std::vector<std::string>* seen = &listed;
    qx::afx::Agent().SetPrompt([seen](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Tolerance Library Feature Severance Notification")
        *seen = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, 666));
    });
    qx::afx::Agent().ScriptDialog({"Tolerance Library Feature Severance Notification",
                                   {qx::afx::DialogAction{qx::afx::DialogAction::Press, answer, "", 0}}});
    return listed;
  }
  int SeveranceShown() const {
    int n = 0;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Tolerance Library Feature Severance Notification")
        ++n;
    return n;
  }

  // Runs a context command on an item as the menu would.
  static void Command(CTolLibDialog* d, const std::string& path, UINT command) {
    HTREEITEM item = Item(d, path);
    ASSERT_TRUE(item) << path;
    d->DispatchCommand(item, command);
  }

  CComPtr<IAPDocument> library;
  std::unique_ptr<qx::procmodel::Builder> process;
  std::unique_ptr<qx::procmodel::Builder> lib;
  ULONG viewHandle = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  CComPtr<ToleranceLibrary> direct;
  std::vector<std::string> listed;  // what the severance dialog listed
};
