/*
 * Fills a list box with a block of lines for each custom operation found in a document's tree. On
 * opening, OnInitDialog gets the document from the view and passes its first root to
 * AddOperationsBelow, which recurses through the children and calls AddOperation, which adds its
 * text through AddLine. m_pDocument has to be set before the walk, because AddOperation names
 * operations through it. PostNcDestroy unregisters the window and deletes the object, so the
 * dialog must be created with new.
 */
#include "sheets/operation/CCustomOpsSummaryDialog.h"

#include <sys/stat.h>

#include "afx/app.h"
#include "afx/msg.h"
#include "com/creation.h"
#include "com/progid.h"
#include "com/registry.h"
#include "extension/ExtensionServers.h"
#include "model/ModelLookup.h"
#include "sheets/operation/CustomOpServer.h"
#include "sheets/operation/CustomPageResources.h"

using namespace qx::sheets::custom;

BEGIN_MESSAGE_MAP(CCustomOpsSummaryDialog, CDialog)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
constexpr const char* kNotRegistered = "***** Dll not registered *****";
constexpr const char* kSetNotFound = "***** Extension set was not found *****";
constexpr const char* kNotIncluded = "***** extension not included in dll *****";
}  // namespace

CCustomOpsSummaryDialog::CCustomOpsSummaryDialog(IAPElement*, IProcessViewManager* view, IQXProcessDefMgr* manager,
                                                 CWnd* parentWindow)
    : CDialog(IDD_CUSTOM_SUMMARY, parentWindow), m_pManager(manager), m_pView(view) {}

CCustomOpsSummaryDialog::~CCustomOpsSummaryDialog() = default;

void CCustomOpsSummaryDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) DDX_LBString(dx, IDC_SUMMARY_LIST, m_strSelLine);
}

// One chain of conditions guards the walk: if the view, the document, the root list or the first
// root cannot be had, the dialog still opens, with an empty list.
BOOL CCustomOpsSummaryDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Kept apart from m_hWnd, which is already cleared when PostNcDestroy needs the handle to
  // unregister.
  m_registered = m_hWnd;
  if (m_pManager) m_pManager->RegisterModeless(m_hWnd, TRUE);
  CComPtr<IProcessDocManager> docs;
  CComPtr<IAPPointerList> roots;
  int count = 0;
  CComPtr<IAPNode> first;
  if (m_pView && SUCCEEDED(m_pView->GetProcessDoc(&docs)) && docs &&
      SUCCEEDED(docs->GetAPDocInterface(&m_pDocument)) && m_pDocument &&
      SUCCEEDED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                    reinterpret_cast<void**>(&roots))) &&
      SUCCEEDED(m_pDocument->GetRoots(roots)) && SUCCEEDED(roots->GetLength(&count)) && count > 0 &&
      SUCCEEDED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&first))) && first)
    AddOperationsBelow(first);
  return TRUE;
}

void CCustomOpsSummaryDialog::AddOperationsBelow(IAPNode* node) {
  int count = 0;
  if (!node || FAILED(node->GetNumChildren(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    // A child that cannot be read is skipped; its siblings are still listed.
    if (FAILED(node->GetChild(i, &child)) || !child) continue;
    CComPtr<IAPCustomOperation> operation;
    if (SUCCEEDED(child->QueryInterface(IID_IAPCustomOperation, reinterpret_cast<void**>(&operation))) && operation)
      AddOperation(operation);
    int below = 0;
    if (SUCCEEDED(child->GetNumChildren(&below)) && below > 0) AddOperationsBelow(child);
  }
}

// Follows the class id to its InprocServer32 key, whose default value is the server's path, and
// requires that file to exist on disk. A registered class whose file is gone therefore gets the
// same mark as an unregistered one. A path C:\bin\a.dll comes back as a.dll.
CString CCustomOpsSummaryDialog::DllText(REFCLSID clsid) {
  OLECHAR guid[39];
  // The braced text of a GUID has 38 characters, so 39 leaves room for the terminator.
  if (StringFromGUID2(clsid, guid, 39) == 0) return kNotRegistered;
  const std::string path = qx::extension::ClassRoot() + "\\" + qx::ToUtf8(guid) + "\\InprocServer32";
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return kNotRegistered;
  // The size first, so a long path is read whole.
  DWORD type = REG_NONE, size = 0;
  std::string value;
  bool ok = RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
  if (ok) {
    value.assign(size, '\0');
    ok = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) ==
         ERROR_SUCCESS;
    // The size normally counts the terminator, so the text is cut at the first null. A value of
    // just one null byte thus becomes empty and is caught below.
    value.resize(std::char_traits<char>::length(value.c_str()));
  }
  RegCloseKey(key);
  struct stat st {};
  if (!ok || value.empty() || ::stat(value.c_str(), &st) != 0) return kNotRegistered;
  const size_t slash = value.find_last_of("/\\");
  return CString(slash == std::string::npos ? value : value.substr(slash + 1));
}

void CCustomOpsSummaryDialog::AddLine(const CString& line) {
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SUMMARY_LIST))) {
    // The earlier lines are measured already: a walk over all of them
    // per line made the summary quadratic.
    if (list->InsertString(-1, line) >= 0) WidenExtent(list, line);
  }
}

// A set name that does not resolve still gets its block, with both marks and a null server. Other
// failures end the block early: no line if the set name cannot be read or the server cannot be
// created, three lines if the extension name or the server's list cannot be read. An operation
// whose compound name cannot be had shows an empty name.
void CCustomOpsSummaryDialog::AddOperation(IAPCustomOperation* operation) {
  CString setName;
  if (FAILED(ReadWhole([&](char* b, long n) { return operation->GetExtensionSetName(b, n); }, &setName)))
    return;
  CComPtr<IExtensionSet> server;
  CString dll, setMark;
  CLSID clsid;
  if (FAILED(ResolveSet(setName, &clsid))) {
    dll = kNotRegistered;
    setMark = kSetNotFound;
  } else {
    if (FAILED(CreateServer(clsid, server))) return;
    dll = DllText(clsid);
  }
  CString name;
  CComPtr<IAPNode> node;
  char* compound = nullptr;
  if (m_pDocument && SUCCEEDED(operation->QueryInterface(IID_IAPNode, reinterpret_cast<void**>(&node))) && node &&
      SUCCEEDED(m_pDocument->GetCompoundNameForNode2(node, &compound)) && compound) {
    name = CString(compound);
    CoTaskMemFree(compound);
  }
  CString line;
  line.Format("Custom dll Name: %s", dll.GetString());
  AddLine(line);
  line.Format("Custom Operation Name: %s", name.GetString());
  AddLine(line);
  line.Format("Extension Set Name: %s%s", setName.GetString(), setMark.GetString());
  AddLine(line);
  CString extension;
  if (FAILED(ReadWhole([&](char* b, long n) { return operation->GetExtensionName(b, n); }, &extension)))
    return;
  // Stays false without a server, or with a kind other than 1 or 2, so such operations get the
  // "not included" mark too.
  bool offered = false;
  if (server) {
    int kind = 0;
    operation->GetKind(&kind);
    if (kind == 1 || kind == 2) {
      std::vector<CString> names;
      if (FAILED(ListExtensions(server, kind, &names))) return;
      for (const CString& n : names) offered = offered || std::string(n) == std::string(extension);
    }
  }
  line.Format("Extension Name: %s%s", extension.GetString(), offered ? "" : kNotIncluded);
  AddLine(line);
  AddLine(CString());
}

// Close and Escape end the modeless dialog for good.
void CCustomOpsSummaryDialog::OnOK() { DestroyWindow(); }
void CCustomOpsSummaryDialog::OnCancel() { DestroyWindow(); }
void CCustomOpsSummaryDialog::OnClose() { DestroyWindow(); }

void CCustomOpsSummaryDialog::PostNcDestroy() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_pManager && m_registered) m_pManager->UnregisterModeless(m_registered);
  CDialog::PostNcDestroy();
  delete this;
}
