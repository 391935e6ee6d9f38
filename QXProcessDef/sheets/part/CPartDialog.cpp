/*
 * Builds the part sheet around one CPartData record. The constructor creates the record, passes it
 * with the tree, view and manager to the datums page, and fills the texts of the info and notes
 * pages. On OK the base sheet collects the page fields and calls StoreRecord, which copies them
 * into the record and stores it. The sheet owns the record; the datums page holds a plain pointer
 * to it.
 */
#include "sheets/part/CPartDialog.h"

#include "procmodel/procmodel.h"

IMPLEMENT_DYNAMIC(CPartDialog, CPropertySheet)

namespace {
// An element that does not offer IAPPart2, or whose query fails, counts as an ordinary part.
BYTE IsFixtureElement(IAPElement* element) {
  CComQIPtr<IAPNode> node(element);
  CComQIPtr<IAPPart> part(node.p);
  CComQIPtr<IAPPart2> part2(part.p);
  long fixture = 0;
  if (!part2 || FAILED(part2->IsFixture(&fixture))) return 0;
  return fixture != 0 ? 1 : 0;
}
}  // namespace

CPartDialog::CPartDialog(IAPElement* element, int mode, IProcessViewManager* view, IQXProcessDefMgr* manager,
                         IAPElement* parent, IQXTreeControl* treeCtrl, BYTE inLibrary, void* owner,
                         const char* caption, CWnd* parentWindow, UINT firstPage)
    : CNodePropertySheet(mode, manager, "Unable to store the part.", caption, parentWindow, firstPage) {
  // The order fixes the page indexes: StartPage returns 1 for the datums page.
  AddPage(&m_infoPage);
  AddPage(&m_datumsPage);
  AddPage(&m_notesPage);
  m_pData = std::make_unique<CPartData>(mode, element, view, parent, IsFixtureElement(element), inLibrary, treeCtrl,
                                        owner);
  // All of it before the page has a window: its start-up reads them.
  m_datumsPage.m_pPartData = m_pData.get();
  m_datumsPage.m_pTreeCtrl = treeCtrl;
  m_datumsPage.m_bLibraryMode = inLibrary;
  m_datumsPage.m_nodeData.SetView(view);
  m_datumsPage.m_spDefMgr = manager;
  SetTitle("Part Properties");
  m_pData->GetName(&m_infoPage.m_strName);
  m_pData->GetDescription(&m_infoPage.m_strDescription);
  m_pData->GetNotes(&m_notesPage.m_strNotes);
  m_pData->GetLinkFileName(&m_infoPage.m_strLinkFile);
  m_infoPage.m_bLinkToJt = m_infoPage.m_strLinkFile.IsEmpty() ? 0 : 1;
  m_infoPage.m_bInLibrary = inLibrary;
  // StartPage reads this when the window starts, so a caller that wants the datums page in front
  // has to set it after construction and before the window is created.
  m_bShowDatumsPage = 0;
}

CPartDialog::~CPartDialog() {
  m_pData.reset();
}

bool CPartDialog::StoreRecord() {
  // Unticked, the part is stored without a JT file.
  const CString link = m_infoPage.m_bLinkToJt ? m_infoPage.m_strLinkFile : CString();
  if (FAILED(m_pData->SetTexts(m_infoPage.m_strName, m_infoPage.m_strDescription, m_notesPage.m_strNotes, link)) ||
      FAILED(m_pData->StoreToModel()))
    return false;
  m_datumsPage.OnHideNormals();
  return true;
}
