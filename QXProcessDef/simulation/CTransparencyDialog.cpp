#include "simulation/CTransparencyDialog.h"

#include <new>

#include "afx/msg.h"
#include "com/creation.h"
#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"

using namespace qx::simulation;

namespace {
constexpr int kSliderMax = 10;
constexpr float kSliderSteps = 10.0f;
}  // namespace

BEGIN_MESSAGE_MAP(CTransparencyDialog, CDialog)
ON_BN_CLICKED(IDC_TRANSPARENCY_APPLY, OnApply)
ON_WM_HSCROLL()
ON_EN_CHANGE(IDC_PARTS_VALUE, OnChangePartsEdit)
ON_EN_CHANGE(IDC_FEATURES_VALUE, OnChangeFeaturesEdit)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CTransparencyDialog::CTransparencyDialog(CWnd* parent) : CDialog(IDD_TRANSPARENCY, parent) {}

CTransparencyDialog::~CTransparencyDialog() {
  if (m_deleted) *m_deleted = true;
}

CTransparencyDialog* CTransparencyDialog::Open(IProcessViewManager* view, CQXProcessTreeCtrl* tree,
                                               IQXProcessDefMgr* manager) {
  // The templates are the module's own, whoever calls.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* dialog = new (std::nothrow) CTransparencyDialog(nullptr);
  if (!dialog) return nullptr;
  dialog->SetView(view);
  dialog->SetTreeCtrl(tree);
  dialog->m_manager = manager;
  bool deleted = false;
  dialog->m_deleted = &deleted;
  const BOOL created = dialog->Create(IDD_TRANSPARENCY, nullptr);
  // A window that went during its creation has taken the dialog with it.
  if (deleted) return nullptr;
  dialog->m_deleted = nullptr;
  if (!created) {
    if (dialog->m_hWnd) dialog->DestroyWindow();
    else delete dialog;
    return nullptr;
  }
  return dialog;
}

int CTransparencyDialog::SliderPosition(float value) {
  // In float: 0.7f x 10 is 7, where the double product would give 6.
  const float scaled = value * kSliderSteps;
  return static_cast<int>(scaled);
}

double CTransparencyDialog::ModelTransparency(float value) { return 1.0 - static_cast<double>(value); }

void CTransparencyDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PARTS_SLIDER, m_partsSlider);
  DDX_Control(dx, IDC_FEATURES_SLIDER, m_featuresSlider);
  DDX_Text(dx, IDC_FEATURES_VALUE, m_featuresValue);
  DDV_MinMaxFloat(dx, m_featuresValue, 0.0f, 1.0f);
  DDX_Text(dx, IDC_PARTS_VALUE, m_partsValue);
  DDV_MinMaxFloat(dx, m_partsValue, 0.0f, 1.0f);
}

BOOL CTransparencyDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_view || !m_tree) return FALSE;
  CComPtr<IProcessDocManager> docs;
  if (FAILED(m_view->GetProcessDoc(&docs)) || !docs || FAILED(docs->GetAPDocInterface(&m_document)) || !m_document) {
    m_document = nullptr;
    return FALSE;
  }
  m_tree->GetRememberedTransparency(&m_partsValue, &m_featuresValue);
  m_lastPartsValue = m_partsValue;
  m_lastFeaturesValue = m_featuresValue;
  UpdateData(FALSE);
  m_partsSlider.SetRange(0, kSliderMax);
  m_featuresSlider.SetRange(0, kSliderMax);
  m_partsSlider.SetPos(SliderPosition(m_partsValue));
  m_featuresSlider.SetPos(SliderPosition(m_featuresValue));
  return TRUE;
}

void CTransparencyDialog::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  UpdateData(TRUE);
  if (bar && m_partsSlider.m_hWnd && bar->m_hWnd == m_partsSlider.m_hWnd) {
    m_partsValue = static_cast<float>(m_partsSlider.GetPos()) / kSliderSteps;
    UpdateData(FALSE);
    ApplyTransparency(TRUE, FALSE);
  } else if (bar && m_featuresSlider.m_hWnd && bar->m_hWnd == m_featuresSlider.m_hWnd) {
    m_featuresValue = static_cast<float>(m_featuresSlider.GetPos()) / kSliderSteps;
    UpdateData(FALSE);
    ApplyTransparency(FALSE, TRUE);
  }
  CDialog::OnHScroll(code, pos, bar);
}

void CTransparencyDialog::OnChangePartsEdit() {
  UpdateData(TRUE);
  if (m_partsSlider.m_hWnd) m_partsSlider.SetPos(SliderPosition(m_partsValue));
}

void CTransparencyDialog::OnChangeFeaturesEdit() {
  UpdateData(TRUE);
  if (m_featuresSlider.m_hWnd) m_featuresSlider.SetPos(SliderPosition(m_featuresValue));
}

BOOL CTransparencyDialog::Apply() {
  // A value outside 0 to 1 would give the elements a transparency the model
  // cannot show: it is refused with the range message and nothing changes.
  if (!UpdateData(TRUE)) return FALSE;
  if (m_partsValue == m_lastPartsValue && m_featuresValue == m_lastFeaturesValue) return TRUE;
  if (m_tree) m_tree->SetRememberedTransparency(m_partsValue, m_featuresValue);
  ApplyTransparency(m_partsValue != m_lastPartsValue, m_featuresValue != m_lastFeaturesValue);
  m_lastPartsValue = m_partsValue;
  m_lastFeaturesValue = m_featuresValue;
  return TRUE;
}

void CTransparencyDialog::OnApply() { Apply(); }

void CTransparencyDialog::OnOK() {
  if (!Apply()) return;
  EndDialog(IDOK);
  DestroyWindow();
}

void CTransparencyDialog::OnCancel() {
  UpdateData(TRUE);
  if (m_partsValue != m_lastPartsValue || m_featuresValue != m_lastFeaturesValue) {
    m_partsValue = m_lastPartsValue;
    m_featuresValue = m_lastFeaturesValue;
    ApplyTransparency(TRUE, TRUE);
  }
  EndDialog(IDCANCEL);
  DestroyWindow();
}

// The dialog's default closing would be Cancel, whose revert this path
// must not run: the window just goes.
void CTransparencyDialog::OnClose() { DestroyWindow(); }

void CTransparencyDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  delete this;
}

BOOL CTransparencyDialog::ApplyTransparency(BOOL parts, BOOL features) {
  if (!m_document) return FALSE;
  [[maybe_unused]] CWaitCursor wait;
  CComPtr<IAPPointerList> roots;
  int length = 0;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(m_document->GetRoots(roots)) || FAILED(roots->GetLength(&length)))
    return FALSE;
  if (length < 1) return TRUE;
  CComPtr<IAPNode> root;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return FALSE;
  ApplyTransparencyToNode(root, parts, features);
  return TRUE;
}

BOOL CTransparencyDialog::ApplyTransparencyToNode(IAPNode* node, BOOL parts, BOOL features) {
  if (!m_document || !m_view || !node) return FALSE;
  if (features) {
    CComQIPtr<IAPFeature> feature(node);
    if (feature && !CComQIPtr<IAPPointFeature>(node)) {
      feature->SetFeatureTransparency(ModelTransparency(m_featuresValue));
      if (CComQIPtr<IAPElement> element(node); element) m_view->ChangeFeatureMaterial(element);
    }
  }
  if (parts) {
    if (CComQIPtr<IAPPart> part(node); part) {
      part->SetTransparency(ModelTransparency(m_partsValue));
      if (CComQIPtr<IAPElement> element(node); element) m_view->ChangePartMaterial(element);
    }
  }
  int count = 0;
  if (FAILED(m_document->GetNumChildren(node, &count))) return TRUE;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) continue;
    ApplyTransparencyToNode(child, parts, features);
  }
  return TRUE;
}

// Messages come from the host's loop: the module's resources and name
// answer the page's boxes and windows.
BOOL CTransparencyDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}
