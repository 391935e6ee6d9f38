#pragma once
// A docked module with one view of a document made by the builder, and the
// tree control of that view; items are found by their path of names.
#include <functional>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"

class TreeEditTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
  }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    if (impl) Tree().SetSheetTrace(nullptr);
    mgr = nullptr;
    impl = nullptr;
    FrameTest::TearDown();
  }
  void Open() {
    CComPtr<IAPDocument> doc = b.document();
    documents.emplace_back(doc);
    view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    Tree().SetSheetTrace([this](const qx::tree::SheetArgs& a) { sheets.push_back(a); });
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.text);
    return out;
  }
  template <class Itf, class From>
  static CComPtr<Itf> As(From* from) {
    CComPtr<Itf> to;
    if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
    return to;
  }
  static IAPElement* El(IAPNode* node) { return As<IAPElement>(node).p; }
  static std::string NameOf(IUnknown* element) {
    CComPtr<IAPElement> e = As<IAPElement>(element);
    char name[512] = {};
    if (e) e->GetName(name, sizeof name);
    return name;
  }
  // The children's names joined by ','.
  static std::string Children(IAPNode* node) {
    std::string out;
    int count = 0;
    node->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      node->GetChild(i, &child);
      if (i) out += ',';
      out += NameOf(child);
    }
    return out;
  }
  static CComPtr<IAPNode> Child(IAPNode* node, const std::string& name) {
    int count = 0;
    node->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      node->GetChild(i, &child);
      if (NameOf(child) == name) return child;
    }
    return nullptr;
  }
  // Each constraint of an operation as "object>target", each feature named
  // by name (its place, unless given), the constraints joined by separator.
  static std::string Constraints(IAPNode* operation,
                                 const std::function<std::string(IUnknown*)>& name = &TreeEditTest::Path,
                                 const char* separator = ",") {
    std::string out;
    CComPtr<IAPOperation> op = As<IAPOperation>(operation);
    int count = 0;
    if (op) op->GetNumConstraints(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> c;
      op->GetConstraint(i, &c);
      CComPtr<IAPFeature> object, target;
      c->GetObjectFeature(0, &object);
      c->GetTargetFeature(0, &target);
      if (i) out += separator;
      out += name(object) + ">" + name(target);
    }
    return out;
  }
  // The element's place: its first parent's name and its own.
  static std::string Path(IUnknown* element) {
    CComPtr<IAPNode> node = As<IAPNode>(element);
    if (!node) return "-";
    CComPtr<IAPNode> parent;
    node->GetParent(0, &parent);
    return (parent ? NameOf(parent) + "/" : std::string()) + NameOf(element);
  }
  bool InProcess(IAPNode* node) {
    int parents = 0;
    node->GetNumParents(&parents);
    return parents > 0;
  }

  qx::procmodel::Builder b;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  std::vector<qx::tree::SheetArgs> sheets;
};

// Where several fixtures' processes start: Asm (Base (Face, Hole)).
class TreeAsmBaseTest : public TreeEditTest {
 protected:
  void BuildAsmBase() {
    asmNode = b.Assembly(nullptr, "Asm");
    base = b.Part(asmNode, "Base");
    face = b.Plane(base, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    hole = b.Hole(base, "Hole", {1, 1, 0}, {0, 0, -1}, 1, 5);
  }
  CComPtr<IAPNode> asmNode, base, face, hole;
};

// The lines of every "Are you sure?" list shown, sorted, answered with the
// buttons queued (IDOK or IDCANCEL).
class ConfirmationWatch {
 public:
  void Start() {
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind != qx::afx::ShownKind::Dialog || e.caption != "Are you sure?") return;
      std::vector<std::string> lines;
      auto* box = static_cast<CListBox*>(CWnd::FromHandle(qx::afx::FindControl(e.hwnd, 412)));
      CString text;
      for (int i = 0; box && i < box->GetCount(); ++i) {
        box->GetText(i, text);
        lines.emplace_back(text.GetString());
      }
      shown.push_back(lines);
    });
  }
  void Answer(int button) {
    qx::afx::Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, button}}});
  }
  std::vector<std::vector<std::string>> shown;
};
