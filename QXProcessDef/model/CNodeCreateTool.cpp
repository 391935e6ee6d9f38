/*
 * Answers the element toolbar's commands by reporting which are enabled or pressed and by running
 * them. The toggle in m_bActive decides whether an update looks at the selection at all, and the
 * create commands are enabled only for a selected assembly. Running a create command builds a
 * record in create mode with the selected element as parent, stores it and drops it again.
 */
#include "model/CNodeCreateTool.h"

#include <memory>
#include <new>

#include "core/CommandTrace.h"
#include "model/CAssemblyData.h"
#include "model/CPartData.h"
#include "model/QXRecordMode.h"

namespace {

// The selected element; null when nothing is selected or the selected item
// carries no element.
CComPtr<IAPElement> SelectedElement(IQXProcessDefMgr* owner) {
  CComPtr<IAPElement> element;
  if (!owner || FAILED(owner->GetSelectedElement(&element))) element.Release();
  return element;
}

}  // namespace

CNodeCreateTool::CNodeCreateTool(IQXProcessDefMgr* owner, IProcessViewManager* view)
    : m_view(view), m_owner(owner) {}

CNodeCreateTool::~CNodeCreateTool() = default;

HRESULT CNodeCreateTool::UpdateUIHandler(int commandId, int* flags) {
  qx::frame::TraceCommand(m_owner, "CNodeCreateTool", "Update", commandId);
  if (!flags) return E_POINTER;
  if (commandId == kElementMode) {
    *flags |= 0x01;
    // While the mode is on, the toggle gets both bits, 0x01 and 0x10, so 0x11 is added to whatever
    // the caller had set.
    if (m_bActive) *flags |= 0x10;
  }
  if (!m_bActive) return S_OK;
  CComPtr<IAPElement> selected = SelectedElement(m_owner);
  if (!selected) return E_FAIL;
  CComQIPtr<IAPAssembly> assembly(selected.p);
  if (assembly && (commandId == kCreatePart || commandId == kCreateAssembly || commandId == kCreateFixture))
    *flags |= 0x01;
  return S_OK;
}

HRESULT CNodeCreateTool::HandleMenuCommand(int commandId) {
  qx::frame::TraceCommand(m_owner, "CNodeCreateTool", "Handle", commandId);
  // Handled before the selection is read, so the mode can be switched with nothing selected.
  if (commandId == kElementMode) {
    m_bActive = m_bActive ? 0 : 1;
    return S_OK;
  }
  CComPtr<IAPElement> selected = SelectedElement(m_owner);
  if (!selected) return E_FAIL;
  switch (commandId) {
    case kCreatePart:
    case kCreateFixture: {
      const bool fixture = commandId == kCreateFixture;
      if (m_owner->SetStatusLineText(fixture ? "Creating a fixture " : "Creating a part ") != 0) return E_FAIL;
      // Parts and fixtures share one record type and differ here only in the fixture byte. The
      // zero after it selects the process document, and the null tree control means no search path
      // is merged.
      std::unique_ptr<CPartData> part(new (std::nothrow) CPartData(
          QX_RECORD_CREATE, nullptr, m_view, selected, fixture ? 1 : 0, 0, nullptr, nullptr));
      if (!part) return E_FAIL;
      part->StoreToModel();
      break;
    }
    case kCreateAssembly: {
      if (m_owner->SetStatusLineText("Creating an assembly ") != 0) return E_FAIL;
      std::unique_ptr<CAssemblyData> assembly(
          new (std::nothrow) CAssemblyData(QX_RECORD_CREATE, nullptr, m_view, selected));
      if (!assembly) return E_FAIL;
      assembly->StoreToModel();
      break;
    }
    default:
      break;
  }
  return S_OK;
}
