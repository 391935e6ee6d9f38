#pragma once
// The tolerance library of one process tree: owns the library dialog,
// forwards the library document's events to it, asks to save a changed
// library on Close and runs the synchronisation with the process document.
// Opened once by Init; a closed object stays closed.
#include "com/object.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "tollib/TolLibEventForwarder.h"

class CTolLibDialog;
class IQXTreeView;
class IQXTreeControl;

class ToleranceLibrary final : public qx::ComObject<IToleranceLibrary, IAPDocEventSink> {
  QX_BEGIN_INTERFACE_MAP(ToleranceLibrary)
  QX_INTERFACE_ENTRY(IToleranceLibrary)
  QX_INTERFACE_ENTRY(IAPDocEventSink)
  QX_END_INTERFACE_MAP()

 public:
  ToleranceLibrary() = default;
  // The last release deletes the library's root (and a dialog still there).
  void FinalRelease() override;

  // A second call answers E_FAIL and changes nothing.
  HRESULT Init(unsigned long* treeView, unsigned long* treeCtrl) override;
  HRESULT ShowTolLibDialog(LONG show) override;
  HRESULT Close() override;
  HRESULT SynchronizeWithPDoc(LONG calledFromPDoc, LONG showFeaturesToSever) override;
  // Serves IToleranceLibrary::Notify and IAPDocEventSink::Notify.
  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                 const unsigned char* message) override;

  CTolLibDialog* Dialog() const { return m_dialog; }

  // Close in two steps, for a process view whose close may yet not happen:
  // the question about a changed library (its open sheets cancelled
  // first), which leaves the window and its changes as they are; then,
  // once the view goes, the window without a further question.
  void OfferToSaveChanges();
  void CloseUnasked();

 private:
  // Asks until the library is written or the user declines.
  void OfferToSave();
  void StopListening();
  void DestroyDialog();

  CTolLibDialog* m_dialog = nullptr;
  CComPtr<TolLibEventForwarder<ToleranceLibrary>> m_forwarder;
  IQXTreeView* m_treeView = nullptr;
  IQXTreeControl* m_treeCtrl = nullptr;
  CComPtr<IAPDocument> m_libraryDocument;
  CComPtr<IProcessViewManager> m_processView;
  bool m_initialised = false;
};
