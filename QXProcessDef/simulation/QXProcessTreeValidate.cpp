// "Validate": the process validator checks the operations under the
// process root; the result is a box, or the list of errors, one line per
// offending element ("name: text"). Texts are read whole.
#include <cstdio>
#include <string>
#include <vector>

#include "afx/app.h"
#include "com/creation.h"
#include "common/MessageListDialogs.h"
#include "frame/QXProcessTreeCtrl.h"
#include "validator/IProcessValidator.h"

namespace {

// The boxes are shown without an owner window, so MB_TASKMODAL is what keeps the user from working
// on in the thread's other top-level windows while one is open.
constexpr UINT kWarningBox = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;  // 0x2030
constexpr const char* kCaption = "Validation Results";
// A text that will not fit this is not a text the validator means.
constexpr long kTextLimit = 1L << 20;

// The error's element and its text, the buffer grown until the text fits.
bool ReadError(IValidationError* error, CComPtr<IAPElement>& element, std::string& text) {
  // Seven sizes are tried at most: 256, 1024, 4096 and so on up to 1048576, which still equals the
  // limit. A text that does not fit even then makes the read fail instead of being cut.
  for (long capacity = 256; capacity <= kTextLimit; capacity *= 4) {
    std::vector<char> buffer(static_cast<std::size_t>(capacity), '\0');
    long kind = 1;
    // The same pointer is handed out again on a retry, so the element of the previous round is
    // released first.
    element = nullptr;
    HRESULT hr = error->GetError(&element, &kind, buffer.data(), capacity);
    if (FAILED(hr)) return false;
    // A success code other than S_OK is taken to mean that the text did not fit, and leads to the
    // next size.
    if (hr == S_OK) {
      text = buffer.data();
      return true;
    }
  }
  return false;
}

bool ReadName(IAPElement* element, std::string& name) {
  long size = 0;
  if (!element || FAILED(element->GetNameSize(&size)) || size < 0) return false;
  // One character more than the reported size leaves room for the terminator, so a size of 0 still
  // gives a valid buffer and an empty name.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
  if (element->GetName(buffer.data(), static_cast<long>(buffer.size())) != S_OK) return false;
  name = buffer.data();
  return true;
}

}  // namespace

BOOL CQXProcessTreeCtrl::OnValidate(HTREEITEM item) {
  // Makes this module's state current for the whole call, which MFC needs to find the module's own
  // resources, and puts the former state back on return.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWaitCursor wait;
  if (!m_document || !item) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  CComQIPtr<IAPNode> node(data->element);
  if (!node) return FALSE;
  CComPtr<IProcessValidator> validator;
  CComPtr<IAPPointerList> errors;
  if (FAILED(QORCoCreateInstance(CLSID_ProcessValidator, nullptr, CLSCTX_INPROC_SERVER, IID_IProcessValidator,
                                 reinterpret_cast<void**>(&validator))) ||
      !validator ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&errors))) ||
      !errors)
    return FALSE;
  CComQIPtr<IProcessValidator2> validator2(validator.p);
  if (!validator2) return FALSE;

  const bool valid = SUCCEEDED(validator2->ValidateProcess(node, errors, 1));
  int count = 0;
  // A failed validation is expected to have left its reasons in the list. A list that is empty or
  // cannot be counted gets its own box, because the check for an empty list further down would
  // otherwise report success.
  if (!valid) {
    errors->GetLength(&count);
    if (count <= 0) {
      ::MessageBox(nullptr, "Errors found. No reasons specified.", kCaption, kWarningBox);
      return FALSE;
    }
  }
  // The list decides from here on, not the return code: a validation that succeeded but left
  // entries is still shown as errors.
  if (FAILED(errors->GetLength(&count))) return FALSE;
  if (count <= 0) {
    ::MessageBox(nullptr, "Validation successful, no errors were found.", kCaption, kWarningBox);
    return TRUE;
  }

  std::vector<std::string> lines;
  char heading[64];
  std::snprintf(heading, sizeof heading, "Validation found %d errors:", count);
  lines.emplace_back(heading);
  // One entry that cannot be read ends the whole command with FALSE, so a partial list is never
  // shown under a heading that names the full count.
  for (int i = 0; i < count; ++i) {
    CComPtr<IValidationError> error;
    CComPtr<IAPElement> element;
    std::string text, name;
    if (FAILED(errors->GetElement(i, IID_IValidationError, reinterpret_cast<void**>(&error))) || !error ||
        !ReadError(error, element, text) || !ReadName(element, name))
      return FALSE;
    lines.push_back(name + ": " + text);
  }
  // Taken only once all lines are in place: growing the vector can move the strings and leave
  // earlier c_str() pointers dangling. The lines must also outlive the dialog.
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  wait.Restore();
  CValidationErrorsDialog dialog(pointers.data(), static_cast<int>(pointers.size()), nullptr);
  dialog.DoModal();
  // With errors listed, the outcome is the person's choice in the dialog. TRUE therefore does not
  // mean that the process had no errors.
  return dialog.m_bAccepted ? TRUE : FALSE;
}
