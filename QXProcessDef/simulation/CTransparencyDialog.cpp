/*
 * Sets one transparency for the parts and one for the features of a document, from a modeless
 * dialog with a slider and an edit box for each. Opening takes a snapshot of what each element
 * holds; a slider move writes to the elements at once, while typing only moves the slider until
 * Apply. Apply makes the current values the new baseline and renews the snapshot, and Cancel
 * writes the snapshot back. Root and Walk carry both the writing and the snapshots through the
 * element tree. The object deletes itself once its window is destroyed, so nothing may use it
 * after that.
 */
#include "simulation/CTransparencyDialog.h"

#include <new>

#include "afx/msg.h"
#include "com/creation.h"
#include "afx/app.h"
#include "frame/QXProcessTreeCtrl.h"
#include "simulation/PreferenceResources.h"

using namespace qx::simulation;

namespace {
// Positions 0 to 10, so one step is a tenth. The divisor below has to match, or the end of the
// slider would no longer mean 1.0.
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

// Tells a waiting Open that the object is gone; the flag is Open's local variable, not part of the
// dialog.
CTransparencyDialog::~CTransparencyDialog() {
  if (m_deleted) *m_deleted = true;
}

CTransparencyDialog* CTransparencyDialog::Open(IProcessViewManager* view, CQXProcessTreeCtrl* tree,
                                               IQXProcessDefMgr* manager) {
  // The templates are the module's own, whoever calls.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* dialog = new (std::nothrow) CTransparencyDialog(nullptr);
  if (!dialog) return nullptr;
  // Create runs OnInitDialog, which stops early without a view and a tree control, so both are set
  // before it.
  dialog->SetView(view);
  dialog->SetTreeCtrl(tree);
  dialog->m_manager = manager;
  bool deleted = false;
  dialog->m_deleted = &deleted;
  const BOOL created = dialog->Create(IDD_TRANSPARENCY, nullptr);
  // A window that went during its creation has taken the dialog with it.
  if (deleted) return nullptr;
  // The flag dies with this call, so the destructor must not find its address later.
  dialog->m_deleted = nullptr;
  // With a window, destroying it leads to PostNcDestroy, which deletes the object; a delete here
  // as well would be a second one. Without a window nothing else would free it.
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
  // A typed 0.75 gives 7.5 and so position 7: the edit box keeps the exact value while the slider
  // rests on the step below.
  return static_cast<int>(scaled);
}

double CTransparencyDialog::ModelTransparency(float value) { return 1.0 - static_cast<double>(value); }

void CTransparencyDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PARTS_SLIDER, m_partsSlider);
  DDX_Control(dx, IDC_FEATURES_SLIDER, m_featuresSlider);
  // Each range check directly follows the transfer of its own value, because a refusal puts the
  // focus on the control last transferred. A refusal also ends the exchange, so a refused features
  // value leaves the parts value unread.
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
  TakeHeld();
  // Shown and applied values start out equal, so OK on an untouched dialog returns early from
  // Apply and writes to no element.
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
  // Must come before the slider is read: it refills both values from the edit boxes and would
  // otherwise overwrite the new position with the old text.
  UpdateData(TRUE);
  if (bar && m_partsSlider.m_hWnd && bar->m_hWnd == m_partsSlider.m_hWnd) {
    m_partsValue = static_cast<float>(m_partsSlider.GetPos()) / kSliderSteps;
    UpdateData(FALSE);
    // The preview leaves the last applied values and the snapshot alone, so Cancel can still undo
    // it and Apply still sees a difference.
    ApplyTransparency(TRUE, FALSE);
  } else if (bar && m_featuresSlider.m_hWnd && bar->m_hWnd == m_featuresSlider.m_hWnd) {
    m_featuresValue = static_cast<float>(m_featuresSlider.GetPos()) / kSliderSteps;
    UpdateData(FALSE);
    ApplyTransparency(FALSE, TRUE);
  }
  CDialog::OnHScroll(code, pos, bar);
}

// Setting the slider position from code sends no scroll message, so typing starts no preview. The
// handle check covers a change notice that arrives before the slider is attached.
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
  // Only the kind whose value changed is written: parts going from 0.2 to 0.5 leave the features'
  // own transparencies alone. The last values are updated after this call because it compares
  // against them.
  ApplyTransparency(m_partsValue != m_lastPartsValue, m_featuresValue != m_lastFeaturesValue);
  m_lastPartsValue = m_partsValue;
  m_lastFeaturesValue = m_featuresValue;
  // From here on Cancel returns to the state just applied, not to the one at opening.
  TakeHeld();
  return TRUE;
}

void CTransparencyDialog::OnApply() { Apply(); }

void CTransparencyDialog::OnOK() {
  if (!Apply()) return;
  // EndDialog does not destroy a modeless window. DestroyWindow does, and the object is deleted on
  // the way, so it has to be the last statement.
  EndDialog(IDOK);
  DestroyWindow();
}

// Each element gets back its own transparency, not the last applied value:
// a preview of the features alone leaves every part as it was.
void CTransparencyDialog::OnCancel() {
  UpdateData(TRUE);
  m_partsValue = m_lastPartsValue;
  m_featuresValue = m_lastFeaturesValue;
  GiveBackHeld();
  EndDialog(IDCANCEL);
  DestroyWindow();
}

// The dialog's default closing would be Cancel, whose revert this path
// must not run: the window just goes.
void CTransparencyDialog::OnClose() { DestroyWindow(); }

// Since the object deletes itself here, it must have been created with new, as Open does.
void CTransparencyDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  delete this;
}

namespace {
// The feature the dialog sets: any but a point feature.
CComPtr<IAPFeature> ShadedFeature(IAPNode* node) {
  CComQIPtr<IAPFeature> feature(node);
  if (!feature || CComQIPtr<IAPPointFeature>(node)) return nullptr;
  return CComPtr<IAPFeature>(feature.p);
}
}  // namespace

bool CTransparencyDialog::Root(CComPtr<IAPNode>& root) {
  root.Release();
  CComPtr<IAPPointerList> roots;
  int length = 0;
  if (!m_document ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(m_document->GetRoots(roots)) || FAILED(roots->GetLength(&length)))
    return false;
  // An empty document is not a failure: the caller gets true with a null root and finds nothing to
  // change.
  if (length < 1) return true;
  CComPtr<IAPNode> first;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&first))) || !first) return false;
  root = first;
  return true;
}

// Needs m_document, which the callers have checked themselves or through Root. A child that cannot
// be read is skipped with everything below it, and its siblings are still visited.
void CTransparencyDialog::Walk(IAPNode* node, const std::function<void(IAPNode*)>& visit) {
  visit(node);
  int count = 0;
  if (FAILED(m_document->GetNumChildren(node, &count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(m_document->GetChild(node, i, &child)) || !child) continue;
    Walk(child, visit);
  }
}

BOOL CTransparencyDialog::ApplyTransparency(BOOL parts, BOOL features) {
  if (!m_document) return FALSE;
  [[maybe_unused]] CWaitCursor wait;
  CComPtr<IAPNode> root;
  if (!Root(root)) return FALSE;
  if (root) ApplyTransparencyToNode(root, parts, features);
  return TRUE;
}

BOOL CTransparencyDialog::ApplyTransparencyToNode(IAPNode* node, BOOL parts, BOOL features) {
  if (!m_document || !m_view || !node) return FALSE;
  Walk(node, [&](IAPNode* n) {
    // The two tests are independent, so a node that is both a feature and a part gets both values.
    // A dialog value of 0.25 reaches the element as 0.75. The view is told after the element has
    // its new value.
    if (CComPtr<IAPFeature> feature = features ? ShadedFeature(n) : nullptr) {
      feature->SetFeatureTransparency(ModelTransparency(m_featuresValue));
      if (CComQIPtr<IAPElement> element(n); element) m_view->ChangeFeatureMaterial(element);
    }
    if (CComQIPtr<IAPPart> part(n); parts && part) {
      part->SetTransparency(ModelTransparency(m_partsValue));
      if (CComQIPtr<IAPElement> element(n); element) m_view->ChangePartMaterial(element);
    }
  });
  return TRUE;
}

void CTransparencyDialog::TakeHeld() {
  // Cleared before the root is read, so after a failure the snapshot is empty and Cancel changes
  // nothing, rather than bringing back outdated values.
  m_heldParts.clear();
  m_heldFeatures.clear();
  CComPtr<IAPNode> root;
  if (!Root(root) || !root) return;
  Walk(root, [&](IAPNode* n) {
    // COM promises the same IUnknown pointer for an object whichever interface is asked, which
    // makes it a usable key; other interface pointers of one object may differ.
    CComPtr<IUnknown> identity;
    if (FAILED(n->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return;
    double value = 0;
    // An element whose transparency cannot be read gets no entry, so Cancel leaves it as it is.
    if (CComPtr<IAPFeature> feature = ShadedFeature(n); feature && SUCCEEDED(feature->GetFeatureTransparency(&value)))
      m_heldFeatures[identity.p] = {identity, value};
    if (CComQIPtr<IAPPart> part(n); part && SUCCEEDED(part->GetTransparency(&value)))
      m_heldParts[identity.p] = {identity, value};
  });
}

// Elements the document holds no more, and those it took in since, are
// left as they are.
void CTransparencyDialog::GiveBackHeld() {
  CComPtr<IAPNode> root;
  if (!m_view || !Root(root) || !root) return;
  [[maybe_unused]] CWaitCursor wait;
  Walk(root, [&](IAPNode* n) {
    CComPtr<IUnknown> identity;
    if (FAILED(n->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return;
    CComQIPtr<IAPElement> element(n);
    double now = 0;
    if (CComPtr<IAPFeature> feature = ShadedFeature(n)) {
      // Held values are already in the model's terms and go back without the 1 - v conversion.
      // Comparing with the present value spares unchanged elements the write and the view its
      // update.
      const auto held = m_heldFeatures.find(identity.p);
      if (held != m_heldFeatures.end() && SUCCEEDED(feature->GetFeatureTransparency(&now)) &&
          now != held->second.transparency) {
        feature->SetFeatureTransparency(held->second.transparency);
        if (element) m_view->ChangeFeatureMaterial(element);
      }
    }
    if (CComQIPtr<IAPPart> part(n); part) {
      const auto held = m_heldParts.find(identity.p);
      if (held != m_heldParts.end() && SUCCEEDED(part->GetTransparency(&now)) && now != held->second.transparency) {
        part->SetTransparency(held->second.transparency);
        if (element) m_view->ChangePartMaterial(element);
      }
    }
  });
}

// Messages come from the host's loop: the module's resources and name
// answer the page's boxes and windows.
BOOL CTransparencyDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}
