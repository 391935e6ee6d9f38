/*
 * Binds the general-surface geometry page to a feature data object the sheet owns, moving values
 * between them in both directions. Loading copies the stored B-rep, the unread-face text and the
 * colours into the pages; storing hands the B-rep, texts and colour choices back to the feature.
 * The B-rep is shared by reference count, so each side must release exactly the references it
 * took.
 */
#include "sheets/feature/CFeatGSDialog.h"

#include "jt/JtBrep.h"
#include "sheets/feature/FeatSheetSteps.h"

IMPLEMENT_DYNAMIC(CFeatGSDialog, CPropertySheet)

const QXFeatSheetTraits CFeatGSDialog::kTraits{"Properties of General Surface Feature",
                                               "Default General Surface Feature Properties",
                                               0,
                                               57,
                                               -35,
                                               true,
                                               false,
                                               false,
                                               false,
                                               false};

CFeatGSDialog::CFeatGSDialog(IAPElement* element, int mode, IProcessViewManager* view,
                             IQXProcessDefMgr* processDefMgr, IAPElement* parent, const char* caption,
                             CWnd* parentWindow, UINT selectPage, int forcePage)
    : CFeatSheet(kTraits, caption, parentWindow, selectPage) {
  m_pFeatData = new CFeatGSData(mode, element, view, parent);
  m_GeomPage.m_spView = view;
  // Runs in this constructor's body because overrides such as GeomPage() and Feature() are not
  // reachable while the base class is being constructed.
  Build(view, processDefMgr, 0, mode, forcePage);
}

CFeatGSDialog::~CFeatGSDialog() {
  // The frame model first, then the feature object.
  DeleteFrameModel();
  delete m_pFeatData;
}

void CFeatGSDialog::LoadTypedValues() {
  CComPtr<IUnknown> held;
  m_pFeatData->GetJtBrep(&held);
  if (auto* brep = dynamic_cast<JtBrep*>(held.p)) {
    // The local pointer drops its reference on return. m_bOwnsBrep stays false, so AppendFace adds
    // a face to a copy instead of this B-rep.
    brep->ref();  // the page's own reference
    m_GeomPage.m_pPickedBrep = brep;
  }
  m_GeomPage.m_strUnreadFaces = m_pFeatData->m_unreadFaces;
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
  qx::sheets::LoadColourChoice(*m_pFeatData, m_PrefPage);
}

bool CFeatGSDialog::BeforeProperties() {
  CFeatGSGeomPage& g = m_GeomPage;
  if (g.m_bRemoveBrep) {
    if (g.m_pPickedBrep) g.m_pPickedBrep->unref();
    // Cleared so that the page's destructor does not release the same reference twice.
    g.m_pPickedBrep = nullptr;
    m_pFeatData->RemoveJtBrep();
    return true;
  }
  return SUCCEEDED(m_pFeatData->SetJtBrep(g.m_pPickedBrep));
}

HRESULT CFeatGSDialog::SetProperties(double r, double g, double b) {
  return m_pFeatData->SetProperties(m_GeomPage.m_strName, m_GeomPage.m_strDescription, m_NotesPage.m_strNotes, r, g,
                                    b);
}

HRESULT CFeatGSDialog::SetColourSource(int common) {
  HRESULT hr = m_pFeatData->SetUseCommonPartColor(common);
  // On failure the default flag is left untouched.
  if (FAILED(hr)) return hr;
  return m_pFeatData->SetIsDefault(m_PrefPage.m_bSaveAsDefault ? 1 : 0);
}
