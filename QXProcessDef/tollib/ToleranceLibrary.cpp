#include "tollib/ToleranceLibrary.h"

#include "afx/app.h"
#include "afx/commdlg.h"
#include "afx/useragent.h"
#include "common/ComObjects.h"
#include "core/IQXTreeView.h"
#include "files/atomic_file.h"
#include "tollib/CTolLibDialog.h"

namespace {
using qx::As;
}  // namespace

HRESULT ToleranceLibrary::Init(unsigned long* treeView, unsigned long* treeCtrl) {
  // The window's template, menus and icons are the module's own.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_initialised) return E_FAIL;
  // Made before anything else: without it the window would not hear of its
  // document, and out of memory nothing is begun.
  CComPtr<TolLibEventForwarder<ToleranceLibrary>> forwarder = qx::MakeObject<TolLibEventForwarder<ToleranceLibrary>>();
  if (!forwarder) return E_OUTOFMEMORY;
  m_initialised = true;
  m_treeView = reinterpret_cast<IQXTreeView*>(treeView);
  m_treeCtrl = reinterpret_cast<IQXTreeControl*>(treeCtrl);
  // The class library keeps no main window here, so the window has no owner.
  m_dialog = new CTolLibDialog(m_treeView, m_treeCtrl, nullptr);
  if (!m_dialog->Create(CTolLibDialog::IDD, nullptr)) {
    delete m_dialog;
    m_dialog = nullptr;
    return E_FAIL;
  }
  m_processView.Release();
  if (!m_treeView || !m_treeView->GetProcessView(&m_processView) || !m_processView) return E_FAIL;
  CComPtr<IProcessDocManager> documents;
  if (FAILED(m_processView->GetProcessDoc(&documents)) || !documents) return E_FAIL;
  CComPtr<IProcessDocManager2> documents2 = As<IProcessDocManager2>(documents.p);
  if (!documents2) return E_FAIL;
  m_libraryDocument.Release();
  if (FAILED(documents2->GetToleranceLibraryDocument(&m_libraryDocument)) || !m_libraryDocument) return E_FAIL;
  if (CComPtr<IAPDocEventSink> self = As<IAPDocEventSink>(static_cast<IToleranceLibrary*>(this))) {
    m_forwarder = forwarder;
    m_forwarder->m_target = this;
    m_libraryDocument->RegisterEventSink(m_forwarder);
  }
  m_dialog->LoadLibraryFile();
  return S_OK;
}

HRESULT ToleranceLibrary::ShowTolLibDialog(LONG show) {
  if (!m_dialog) return E_FAIL;
  m_dialog->ShowWindow(show ? SW_SHOW : SW_HIDE);
  return S_OK;
}

HRESULT ToleranceLibrary::Notify(unsigned short event, IAPElement* element, unsigned long length,
                                 const unsigned char* message) {
  if (m_dialog) m_dialog->Notify(event, element, length, message);
  return S_OK;
}

HRESULT ToleranceLibrary::SynchronizeWithPDoc(LONG calledFromPDoc, LONG showFeaturesToSever) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_dialog) return S_OK;
  return m_dialog->SynchronizeWithPDoc(calledFromPDoc, showFeaturesToSever) ? S_OK : E_FAIL;
}

// Asked again, with No as the default, until the library is written or the
// user declines: a cancelled file dialog or a failed write loses nothing
// unasked. The questions are the library's own: they take only answers
// meant for it, never the document's that follow. The close is judged by
// the last attempt: a save that failed and was asked about again fails it
// no more, while what failed before the first question still does.
void ToleranceLibrary::OfferToSave() {
  const qx::afx::UserAgent::Asking asking(qx::afx::UserAgent::kLibraryOwner);
  struct Earlier {
    std::string failure = qx::files::TakeWriteFailure();
    ~Earlier() { qx::files::RestoreWriteFailure(std::move(failure)); }
  } earlier;
  UINT defaultButton = 0;
  for (;;) {
    // The attempt before this question, if any, is judged by what follows.
    qx::files::TakeWriteFailure();
    const int answer = ::MessageBox(nullptr, "The Tolerance Library has changed. \nDo you wish to save the changes?",
                                    "WARNING", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL | defaultButton);
    if (answer != IDYES) return;
    defaultButton = MB_DEFBUTTON2;
    CString name;
    if (!m_dialog->GetLibraryFileName(&name)) name.Empty();
    CFileDialog dialog(FALSE, "xml", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Text Files (*.xml)|*.xml||",
                       nullptr);
    if (dialog.DoModal() != IDOK) continue;
    const CString path = dialog.GetPathName();
    if (!path.IsEmpty() && m_dialog->SaveLibraryTo(path)) return;
  }
}

void ToleranceLibrary::StopListening() {
  if (!m_forwarder) return;
  m_forwarder->m_target = nullptr;
  if (m_libraryDocument) m_libraryDocument->UnregisterEventSink(m_forwarder);
  m_forwarder.Release();
}

// Open sheets go first: they point at the dialog.
void ToleranceLibrary::DestroyDialog() {
  if (!m_dialog) return;
  CTolLibDialog* dialog = m_dialog;
  m_dialog = nullptr;
  dialog->CancelOpenSheets();
  if (dialog->m_hWnd)
    dialog->DestroyWindow();  // frees the dialog
  else
    delete dialog;
}

HRESULT ToleranceLibrary::Close() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_dialog) return S_OK;
  OfferToSaveChanges();
  CloseUnasked();
  return S_OK;
}

void ToleranceLibrary::OfferToSaveChanges() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_dialog) return;
  m_dialog->CancelOpenSheets();
  if (m_dialog->LibraryDiffers()) OfferToSave();
}

void ToleranceLibrary::CloseUnasked() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_dialog) return;
  StopListening();
  DestroyDialog();
}

void ToleranceLibrary::FinalRelease() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  StopListening();
  DestroyDialog();
  if (m_libraryDocument) {
    CComPtr<IAPPointerList> roots;
    int count = 0;
    if (SUCCEEDED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                      reinterpret_cast<void**>(&roots))) &&
        roots && SUCCEEDED(m_libraryDocument->GetRoots(roots)) && SUCCEEDED(roots->GetLength(&count)) && count > 0) {
      CComPtr<IAPNode> root;
      if (SUCCEEDED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) && root)
        m_libraryDocument->DeleteNodeFromProcess(root);
    }
  }
  m_processView.Release();
  m_libraryDocument.Release();
}
