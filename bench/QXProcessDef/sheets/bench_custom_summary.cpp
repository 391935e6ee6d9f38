// The custom operations summary over --size custom operations (in groups of
// ten under the process, each on a registered extension server), beside a
// floor that makes the same model and server reads without any window:
// the tree walk, each operation's extension set resolved and its server
// created, its file looked up, its compound name, its extension and the
// server's list, and the four lines. Run at --size=1000 and 2000 to see the
// growth.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "com/creation.h"
#include "com/progid.h"
#include "com/registry.h"
#include "extension/ExtensionServers.h"
#include "procmodel/builder.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/procmodel.h"
#include "sheets/operation/CCustomOpsSummaryDialog.h"
#include "sheets/operation/CustomOpServer.h"
#include "sheets/operation/CustomPageResources.h"

namespace {

using qx::procmodel::Builder;
using qxbench::As;

// Two benchmarks read the same tree of custom operations, one through the summary dialog and one
// through the recursive Walk. Scene registers an extension server under this id, builds operations
// that refer to it by name, and opens the view; its destructor takes the registration and the file
// away again. Both benchmarks expect five lines per operation, which shows that they covered the
// same operations.
constexpr GUID kSet = qx::MakeGuid("{0D1F3E51-2222-4A2B-9C3D-000000000001}");

struct Scene {
  explicit Scene(std::int64_t operations) {
    serverFile = "/tmp/qx_bench_summary_server.so";
    // An empty file is enough for the floor, because Walk only asks stat whether the path exists.
    if (FILE* f = std::fopen(serverFile.c_str(), "w")) std::fclose(f);
    qx::extension::ServerDefinition d;
    // The names "Check" and "Fit" must match those given to the operations below, as must
    // "Bench.Set" in the registration.
    d.measurement.push_back({"Check", {"Surface"}, {"Tolerance"}});
    d.assembly.push_back({"Fit", {"Bolt"}, {}});
    qx::extension::RegisterExtensionServer("Bench.Set", kSet, d, serverFile);
    CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
    // The plate and its hole are not custom operations, so the walk visits them but adds no lines
    // for them.
    b.Hole(part, "Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
    CComPtr<IAPNode> group;
    for (std::int64_t i = 0; i < operations; ++i) {
      // A new group starts at every tenth operation: 0 to 9 go into "Group 0", 10 to 19 into
      // "Group 1", and 1000 operations make 100 groups.
      if (i % 10 == 0) group = b.Group(nullptr, ("Group " + std::to_string(i / 10)).c_str());
      // Odd operations get kind 1 with "Check" and even ones kind 2 with "Fit", so the kind and
      // the extension name have to change together.
      b.CustomOperation(group, ("Op " + std::to_string(i)).c_str(), i % 2 ? 1 : 2, "Bench.Set",
                        i % 2 ? "Check" : "Fit");
    }
    view = module.Open(b.document());
    viewMgr = module.View(view);
  }
  ~Scene() {
    // This body runs before any member is destroyed, so the windows go while the module host is
    // still alive. Only then are the server's registration and its file removed.
    qx::afx::DestroyAllWindows();
    qx::extension::RevokeExtensionServer(kSet);
    std::remove(serverFile.c_str());
  }
  // Declared first and so destroyed last, after the view manager pointer and the builder's
  // document have been released.
  qxbench::ModuleHost module;
  Builder b;
  ULONG view = 0;
  CComPtr<IProcessViewManager> viewMgr;
  std::string serverFile;
};

void BM_CustomSummary(benchmark::State& state) {
  Scene scene(qxbench::Size(1000));
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (auto _ : state) {
    auto* dialog = new CCustomOpsSummaryDialog(nullptr, scene.viewMgr, nullptr, nullptr);
    if (!dialog->Create(qx::sheets::custom::IDD_CUSTOM_SUMMARY, nullptr)) {
      delete dialog;
      state.SkipWithError("no window");
      break;
    }
    auto* list = static_cast<CListBox*>(dialog->GetDlgItem(qx::sheets::custom::IDC_SUMMARY_LIST));
    // Each operation takes four text lines and a blank one, so 1000 operations need 5000 entries.
    // A missing list control counts as an error too.
    if (!list || list->GetCount() != 5 * qxbench::Size(1000))
      state.SkipWithError("lines missing");
    dialog->DestroyWindow();  // the dialog deletes itself
  }
}

// Goes depth first and in child order, appending to one shared vector. The node passed in is not
// tested itself, only its descendants.
void Walk(IAPDocument* doc, IAPNode* node, std::vector<std::string>& lines) {
  int count = 0;
  node->GetNumChildren(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    node->GetChild(i, &child);
    // The pointer is null for a node that is not a custom operation. Such a node skips this block
    // but is still searched for children below.
    if (CComPtr<IAPCustomOperation> op = As<IAPCustomOperation>(child.p)) {
      char set[256] = {}, extension[256] = {};
      op->GetExtensionSetName(set, sizeof set);
      CLSID clsid;
      CComPtr<IExtensionSet> server;
      if (SUCCEEDED(qx::sheets::custom::ResolveSet(CString(set), &clsid)))
        qx::sheets::custom::CreateServer(clsid, server);
      // The server's file, as the dll line finds it.
      OLECHAR guid[39];
      // A GUID in braces has 38 characters, and the terminating null makes 39.
      StringFromGUID2(clsid, guid, 39);
      HKEY key = nullptr;
      std::string file;
      if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (qx::extension::ClassRoot() + "\\" + qx::ToUtf8(guid) + "\\InprocServer32").c_str(),
                       0, KEY_READ, &key) == ERROR_SUCCESS) {
        char value[256] = {};
        DWORD type = REG_NONE, size = sizeof value;
        // A null value name reads the key's default value, which for InprocServer32 is the path of
        // the server's file. On input size holds the buffer's length in bytes.
        RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
        RegCloseKey(key);
        struct stat st {};
        // The name is kept only if the file exists; otherwise file stays empty and the line ends
        // after its label.
        if (::stat(value, &st) == 0) file = value;
      }
      char* compound = nullptr;
      doc->GetCompoundNameForNode2(child, &compound);
      op->GetExtensionName(extension, sizeof extension);
      int kind = 0;
      op->GetKind(&kind);
      std::vector<CString> names;
      // The list does not go into the lines; it is read so that the floor bears the cost of asking
      // the server. Without a server it is skipped.
      if (server) qx::sheets::custom::ListExtensions(server, kind, &names);
      // For "/tmp/qx_bench_summary_server.so" the last slash is at 4, so the text from 5 on is
      // kept. With no slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole
      // string.
      lines.push_back("Custom dll Name: " + file.substr(file.rfind('/') + 1));
      lines.push_back(std::string("Custom Operation Name: ") + (compound ? compound : ""));
      lines.push_back(std::string("Extension Set Name: ") + set);
      lines.push_back(std::string("Extension Name: ") + extension);
      // The blank fifth line belongs to the count that the floor checks.
      lines.emplace_back();
      // The compound name comes back in memory that the caller must free. It was copied into the
      // line above, and a null pointer is harmless here.
      CoTaskMemFree(compound);
    }
    int below = 0;
    // The recursion ends at nodes without children or whose count cannot be read.
    if (SUCCEEDED(child->GetNumChildren(&below)) && below > 0) Walk(doc, child, lines);
  }
}

void BM_CustomSummaryFloor(benchmark::State& state) {
  Scene scene(qxbench::Size(1000));
  CComPtr<IProcessDocManager> docs;
  scene.viewMgr->GetProcessDoc(&docs);
  CComPtr<IAPDocument> doc;
  docs->GetAPDocInterface(&doc);
  for (auto _ : state) {
    std::vector<std::string> lines;
    Walk(doc, scene.b.root(), lines);
    if (lines.size() != static_cast<std::size_t>(5 * qxbench::Size(1000))) state.SkipWithError("lines missing");
    benchmark::DoNotOptimize(lines.data());
  }
}

BENCHMARK(BM_CustomSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomSummaryFloor)->Unit(benchmark::kMillisecond);

}  // namespace
