// The point readers of the tree: a point file (.pts) imported under a part,
// or a point-cloud file (.pcf) opened there and then cycled through. The
// first byte of an input chooses (even: .pts, odd: .pcf and the cycle, its
// sample the byte's value / 2); the rest is the file's text.
//
// Promises: no crash and no hang (the fuzzer's own checks); every point made
// is finite; a failed command says why; the cycle dialog takes the header
// as the tree did (no refusal of a header the tree took).
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "afx/afx.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/CCyclePointCloudDialog.h"
#include "com/creation.h"
#include "frame/FrameResources.h"
#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessDefModuleMgr.h"
#include "frame/QXProcessTreeView.h"
#include "fuzz_module_host.h"

namespace {

template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// The module docked in a host, one view of a document with one part; made
// once for the whole run and never destroyed.
struct Session : qxfuzz::ModuleHost {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part;
  ULONG view = 0;
  std::string file;

  Session() {
    part = b.Part(nullptr, "Scanned");
    view = host->OpenView(b.document());
    host->ActivateView(view);
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_fuzz_points_XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) std::abort();
    ::close(fd);
    file = pattern;
  }
  CQXProcessTreeCtrl& Tree() {
    CComPtr<IQXProcessDefMgr> mgr;
    moduleMgr->FindViewManager(view, &mgr);
    return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p))->TreeView()->Tree();
  }
  HTREEITEM Item() { return qx::afx::FindTreeItem(Tree().m_hWnd, {"Process", "Scanned"}); }
  bool Said() const {
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox && !e.text.empty()) return true;
    return false;
  }
  bool SaidHeader() const {
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox && e.text.find(": the header is") != std::string::npos) return true;
    return false;
  }
  // Every point is finite; all of them are removed again.
  void CheckAndClear() {
    int count = 0;
    part->GetNumChildren(&count);
    for (int i = count - 1; i >= 0; --i) {
      CComPtr<IAPNode> child;
      part->GetChild(i, &child);
      if (CComPtr<IAPPointFeature> p = As<IAPPointFeature>(child.p)) {
        double at[3], along[3];
        p->GetLocation(at);
        p->GetDirection(along);
        for (int k = 0; k < 3; ++k)
          if (!std::isfinite(at[k]) || !std::isfinite(along[k])) Fail("a point that is not finite");
      }
      b.document()->RemoveChild(part, child);
    }
  }
};

Session& TheSession() {
  static Session* session = [] {
    auto* made = new Session;
    std::atexit([] { std::filesystem::remove(TheSession().file); });
    return made;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Session& s = TheSession();
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::ofstream(s.file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  qx::afx::Agent().ClearShown();
  qx::afx::Agent().AnswerFileDialog(s.file);
  CQXProcessTreeCtrl& tree = s.Tree();
  if (data[0] % 2 == 0) {
    if (!tree.OnImportPointFile(s.Item()) && !s.Said()) Fail("a point file refused without a reason");
  } else {
    const BOOL opened = tree.OnOpenPointCloudFile(s.Item());
    if (!opened && !s.Said()) Fail("a point-cloud file refused without a reason");
    if (opened && tree.PointCloudNode()) {
      qx::afx::Agent().ClearShown();
      tree.SetScanNormalCheck(1);
      tree.OnCyclePoints(150, s.Item());
      if (CCyclePointCloudDialog* dialog = tree.CycleDialog()) {
        dialog->m_currentSample = 1 + data[0] / 2;
        dialog->LoadCurrentCloud();
        if (s.SaidHeader()) Fail("the cycle refused a header the tree took");
        tree.EndPointCloudCycle();
      }
      tree.SetScanNormalCheck(0);
    }
  }
  s.CheckAndClear();
  qx::afx::Agent().ClearShown();
  return 0;
}
