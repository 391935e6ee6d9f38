/*
 * Gathers features for one datum, proposes a label for it and writes the result to the part. Picks
 * from the view and the tree selection both pass through Collect, which checks them and fills
 * m_collected and, for targets, m_targetNumbers. AddDatum and ModifyDatum then move those vectors
 * into the model, and ResetGroup refills the list and prepares the next proposal. Loading a listed
 * datum parks the proposed label in m_strHeld until CurrentLabel brings it back. The handlers rely
 * on OnInitDialog having set m_pPart, which in turn needs m_pPartData from the owner.
 */
#include "sheets/part/CDatumPage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "afx/app.h"
#include "afx/commdlg.h"
#include "com/creation.h"
#include "common/MessageListDialogs.h"
#include "core/QXProcessDefInterfaces.h"
#include "core/IQXTreeControl.h"
#include "core/QXTreeItemTypes.h"
#include "model/CPartData.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/part/DatumGeometry.h"
#include "sheets/part/DatumResources.h"

using namespace qx::sheets;

namespace {
// Type codes handed to StartFeaturePick. This array is the union of the two below, so a code added
// to one of them has to be added here too, or it could not be picked as the first feature.
constexpr int kAllTypes[] = {50, 51, 52, 53, 54, 55, 59, 60};
constexpr int kNoPoints[] = {50, 51, 52, 53, 54, 59, 60};
constexpr int kPoints[] = {55};
}  // namespace

IMPLEMENT_DYNCREATE(CDatumPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CDatumPage, CPropertyPage)
ON_BN_CLICKED(IDC_DATUMS_PICK, OnPickFeatures)
ON_BN_CLICKED(IDC_DATUMS_TREE, OnTreeFeature)
ON_BN_CLICKED(IDC_DATUMS_ADD, OnAdd)
ON_BN_CLICKED(IDC_DATUMS_MODIFY, OnModify)
ON_BN_CLICKED(IDC_DATUMS_CLEAR, OnClear)
ON_BN_CLICKED(IDC_DATUMS_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_DATUMS_SHOW_NORMALS, OnShowNormals)
ON_BN_CLICKED(IDC_DATUMS_HIDE_NORMALS, OnHideNormals)
ON_BN_CLICKED(IDC_DP_FEATURE_LABEL, OnFeatureLabel)
ON_BN_CLICKED(IDC_DP_TARGET_LABEL, OnTargetLabel)
ON_BN_CLICKED(IDC_DATUMS_VALIDATE, OnValidate)
ON_LBN_SELCHANGE(IDC_DP_DATUMS, OnSelchangeDatumList)
END_MESSAGE_MAP()

CDatumPage::CDatumPage() : CPropertyPage(IDD) {}
CDatumPage::~CDatumPage() = default;

void CDatumPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // Mode 0 collects plain features and mode 1 numbered targets; -1 means no button is checked.
  // UpdateData(TRUE) overwrites the mode Collect has set with whatever the radio buttons show.
  DDX_Radio(dx, IDC_DP_FEATURE_LABEL, m_nLabelMode);
  DDX_Text(dx, IDC_DP_TARGET_NUMBER, m_strTargetNumber);
  DDX_Text(dx, IDC_DATUMS_LABEL, m_strDatumLabel);
  DDX_LBString(dx, IDC_DP_DATUMS, m_strSelectedDatum);
}

// Null when the control does not exist, so callers test the result before using it.
CListBox* CDatumPage::FeatureList() { return static_cast<CListBox*>(GetDlgItem(IDC_DP_FEATURES)); }
CListBox* CDatumPage::DatumList() { return static_cast<CListBox*>(GetDlgItem(IDC_DP_DATUMS)); }

void CDatumPage::EnableTargetNumber(bool on) {
  if (CWnd* e = GetDlgItem(IDC_DP_TARGET_NUMBER)) e->EnableWindow(on);
}

// ---- label generator and target counter ----

void CDatumPage::IncrementLetter(CString* text) {
  // SetAt needs an existing character. There is no wrap either: 'Z' would become '[', which is why
  // NextLabel tests for Z before it calls this.
  if (text->IsEmpty()) return;
  text->SetAt(0, static_cast<char>((*text)[0] + 1));
}

// Advances the two letters and returns them joined. The second letter runs fastest once it exists:
// A gives B, Z gives AA, AB gives AC, AZ gives BA, and ZZ starts over at A. It works on the
// current letters only and ignores a label parked in m_strHeld.
CString CDatumPage::NextLabel() {
  auto isZ = [](const CString& s) { return !s.IsEmpty() && (s[0] == 'Z' || s[0] == 'z'); };
  if (m_strFirst.IsEmpty()) {
    m_strFirst = 'A';
    m_strSecond.Empty();
  } else if (isZ(m_strFirst)) {
    if (m_strSecond.IsEmpty()) {
      m_strFirst = 'A';
      m_strSecond = 'A';
    } else if (isZ(m_strSecond)) {
      m_strFirst = 'A';
      m_strSecond.Empty();
    } else {
      IncrementLetter(&m_strSecond);
    }
  } else if (m_strSecond.IsEmpty()) {
    IncrementLetter(&m_strFirst);
  } else if (isZ(m_strSecond)) {
    // Carry: the first letter is known not to be Z here, so AZ becomes BA and no overflow can
    // follow.
    IncrementLetter(&m_strFirst);
    m_strSecond = 'A';
  } else {
    IncrementLetter(&m_strSecond);
  }
  return m_strFirst + m_strSecond;
}

// Both letters are cleared first, so a text that is empty or longer than two characters leaves the
// generator empty, and the next NextLabel starts at A.
void CDatumPage::SetLabelLetters(CString text) {
  m_strFirst.Empty();
  m_strSecond.Empty();
  if (text.GetLength() == 1) {
    m_strFirst = text;
  } else if (text.GetLength() == 2) {
    m_strFirst = text.Left(1);
    m_strSecond = text.Mid(1, 1);
  }
}

// Not a plain getter: a held label is put back into the letters and the hold is dropped. With D
// held and B loaded, the first call returns D and later calls keep returning D until the letters
// change.
CString CDatumPage::CurrentLabel() {
  if (!m_strHeld.IsEmpty()) {
    SetLabelLetters(m_strHeld);
    m_strHeld.Empty();
  }
  return m_strFirst + m_strSecond;
}

// Going through CurrentLabel matters when a label is already held: that one is restored and held
// again, so loading several datums in a row does not lose the original proposal.
void CDatumPage::HoldLabel(CString label) {
  m_strHeld = CurrentLabel();
  SetLabelLetters(label);
}

void CDatumPage::RaiseLabelPast(CString label) {
  // A one-letter label says nothing about a two-letter sequence: with the generator at AB, a datum
  // named C must not turn it into CB.
  if (label.GetLength() < 2 && !m_strSecond.IsEmpty()) return;
  for (int i = 0; i < 2 && i < label.GetLength(); ++i) {
    char c = label[i];
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    CString& letter = i == 0 ? m_strFirst : m_strSecond;
    // Each position is raised on its own and never lowered. From A, the names B and D leave D, and
    // the NextLabel in FillDatumList then makes E. An empty letter compares lower than any other,
    // so a two-letter name fills the second position. Characters that are not letters are skipped.
    if (std::strcmp(CString(c, 1), letter) > 0) letter = CString(c, 1);
  }
}

void CDatumPage::StartLabelAndNumber() {
  NextLabel();
  NextTargetNumber();
}

CString CDatumPage::NextTargetNumber() {
  // The counter holds the number now proposed, not the last one used; after ResetTargetNumber sets
  // it to 0, this call yields 1.
  ++m_nTarget;
  return CurrentTargetNumber();
}

CString CDatumPage::CurrentTargetNumber() {
  CString s;
  s.Format("%d", m_nTarget);
  return s;
}

// ---- initialisation and the lists ----

BOOL CDatumPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The early exits leave m_pPart null. Returning TRUE still lets the page open, and the methods
  // that need the part test for it.
  if (!m_pPartData || !m_pPartData->m_pElement) return TRUE;
  CComPtr<IAPPart> part = As<IAPPart>(As<IAPNode>(m_pPartData->m_pElement));
  CComPtr<IAPElement> element = As<IAPElement>(part);
  CComPtr<IAPDocument> document;
  if (!part || !element || FAILED(element->GetDocument(&document)) || !document) return TRUE;
  m_pPart = part;
  m_pDocument = document;
  m_bLibraryMode = m_pPartData->m_bInLibrary;
  m_pPartElement = element;
  m_bmpPick.LoadBitmap(IDB_PICK_ARROW);
  m_bmpTree.LoadBitmap(IDB_TREE_PICK);
  if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_DATUMS_PICK)))
    b->SetBitmap(static_cast<HBITMAP>(m_bmpPick.GetSafeHandle()));
  if (auto* b = static_cast<CButton*>(GetDlgItem(IDC_DATUMS_TREE)))
    b->SetBitmap(static_cast<HBITMAP>(m_bmpTree.GetSafeHandle()));
  if (m_bLibraryMode) {
    if (CWnd* b = GetDlgItem(IDC_DATUMS_PICK)) b->EnableWindow(FALSE);
    if (CWnd* b = GetDlgItem(IDC_DATUMS_TREE)) b->EnableWindow(FALSE);
  }
  // Has to come before FillDatumList, which only raises the letters. An empty part keeps the A and
  // 1 set here; a part holding A and B ends up proposing C.
  StartLabelAndNumber();
  FillDatumList();
  if (CListBox* f = FeatureList()) f->ResetContent();
  m_nLabelMode = 0;
  EnableTargetNumber(false);
  m_strCurrentLabel = CurrentLabel();
  m_strDatumLabel = m_strCurrentLabel;
  m_strCurrentTarget = CurrentTargetNumber();
  m_strTargetNumber = m_strCurrentTarget;
  UpdateData(FALSE);
  return TRUE;
}

// Besides filling the list this moves the label generator, so each successful call on a part with
// datums advances the proposal by at least one step.
HRESULT CDatumPage::FillDatumList() {
  CListBox* list = DatumList();
  if (!list || !m_pPart) return E_FAIL;
  list->ResetContent();
  int count = 0;
  const HRESULT read = ForEachDatumName(m_pPart, [&](const CString& name) {
    list->AddString(name);
    RaiseLabelPast(name);
    ++count;
  });
  if (FAILED(read)) return E_FAIL;
  // The letters now stand at the highest label found, so one more step gives the proposal. Without
  // datums the letters stay as they were.
  if (count > 0) NextLabel();
  return S_OK;
}

// Prepares the page for the next datum after a write. It does not empty m_collected or
// m_targetNumbers; the callers drain or clear them beforehand.
void CDatumPage::ResetGroup() {
  FillDatumList();
  if (CListBox* f = FeatureList()) f->ResetContent();
  m_nLabelMode = 0;
  EnableTargetNumber(false);
  ResetTargetNumber();
  NextTargetNumber();
  // Read after FillDatumList, which has moved the letters. If a datum had been loaded, the label
  // held since then wins over the letters computed there.
  m_strCurrentLabel = CurrentLabel();
  m_strDatumLabel = m_strCurrentLabel;
  m_strCurrentTarget = CurrentTargetNumber();
  m_strTargetNumber = m_strCurrentTarget;
  m_spCurrentDatum = nullptr;
  UpdateData(FALSE);
}

void CDatumPage::OnClear() {
  m_collected.clear();
  m_targetNumbers.clear();
  if (CListBox* f = FeatureList()) f->ResetContent();
  ResetTargetNumber();
  NextTargetNumber();
  // Brings back the proposal when a datum was loaded: with D proposed and B loaded, the label
  // field returns to D.
  m_strCurrentLabel = CurrentLabel();
  m_strDatumLabel = m_strCurrentLabel;
  m_strCurrentTarget = CurrentTargetNumber();
  m_strTargetNumber = m_strCurrentTarget;
  m_nLabelMode = 0;
  EnableTargetNumber(false);
  m_spCurrentDatum = nullptr;
  UpdateData(FALSE);
}

void CDatumPage::OnSelchangeDatumList() {
  // Clearing first restores the held proposal and empties the vectors, so nothing of the
  // previously loaded datum remains if the load below fails or the new datum has no features.
  OnClear();
  LoadSelectedDatum();
}

// Finds the datum by name, not by row, and copies its features and target numbers into the
// collection, so that ModifyDatum can write them back together with later picks.
HRESULT CDatumPage::LoadSelectedDatum() {
  m_spCurrentDatum = nullptr;
  CListBox* list = DatumList();
  if (!list || !m_pPart) return E_FAIL;
  const int row = list->GetCurSel();
  CString text;
  if (row >= 0) list->GetText(row, text);
  // Keeps only what stands before the first blank or colon; a row without either is used whole.
  int cut = text.FindOneOf(" :");
  if (cut >= 0) text = text.Left(cut);
  if (CListBox* f = FeatureList()) f->ResetContent();
  int count = 0;
  if (FAILED(m_pPart->GetNumDatums(&count)) || row < 0 || row >= count) return E_FAIL;
  CComPtr<IAPDatum> datum;
  CString label;
  for (int i = 0; i < count && !datum; ++i) {
    CComPtr<IAPDatum> d;
    CString name;
    if (FAILED(m_pPart->GetDatum(i, &d)) || !ReadElementName(d, &name)) return E_FAIL;
    if (name == text) {
      datum = d;
      label = name;
    }
  }
  if (!datum) return E_FAIL;
  m_spCurrentDatum = datum;
  // Stays 0 when the datum does not offer IAPDatum2, and it is then loaded as a plain feature
  // datum.
  long target = 0;
  CComPtr<IAPDatum2> d2 = As<IAPDatum2>(datum);
  if (d2 && FAILED(d2->GetIsTarget(&target))) return E_FAIL;
  int features = 0;
  if (FAILED(datum->GetNumFeatures(&features))) return E_FAIL;
  if (features > 0) {
    m_collected.clear();
    m_targetNumbers.clear();
  }
  int highest = 0;
  for (int j = 0; j < features; ++j) {
    CComPtr<IAPFeature> f;
    CString name;
    if (FAILED(datum->GetFeature(j, &f)) || !ReadElementName(f, &name)) return E_FAIL;
    CString prefix;
    if (target && d2) {
      char number[64] = {};
      if (FAILED(d2->GetTargetNumber(j, number, sizeof number))) return E_FAIL;
      prefix.Format("%s%s : ", static_cast<const char*>(label), number);
      // Feeds the counter below: numbers 1, 2 and 5 make the next point 6. Text that does not
      // begin with a number counts as 0, so a datum without usable numbers continues at 1.
      highest = std::max(highest, std::atoi(number));
      // Kept, so a Modify writes them back instead of numbering anew.
      m_targetNumbers.push_back(number);
    }
    m_collected.push_back(f);
    if (CListBox* fl = FeatureList()) fl->AddString(prefix + name);
  }
  // Parks the proposal before the loaded label takes over the letters; OnClear or ResetGroup gets
  // it back through CurrentLabel.
  HoldLabel(label);
  m_strDatumLabel = label;
  // Points picked now carry the loaded datum's label, not the proposal.
  m_strCurrentLabel = label;
  // The next point continues after the highest number of the datum.
  m_nTarget = std::max(highest + 1, 1);
  m_strCurrentTarget = CurrentTargetNumber();
  m_strTargetNumber = m_strCurrentTarget;
  m_nLabelMode = target ? 1 : 0;
  EnableTargetNumber(target != 0);
  UpdateData(FALSE);
  return S_OK;
}

// ---- collecting features ----

void CDatumPage::OnPickFeatures() {
  // The mode is -1 until the page is initialised, and no pick starts then.
  if (m_bLibraryMode || (m_nLabelMode != 0 && m_nLabelMode != 1)) return;
  std::vector<int> types;
  // The first feature may be of any listed type, because it decides the mode. Later ones are
  // limited to the types that suit this mode, though Collect still checks them.
  if (m_collected.empty())
    types.assign(std::begin(kAllTypes), std::end(kAllTypes));
  else if (m_nLabelMode == 0)
    types.assign(std::begin(kNoPoints), std::end(kNoPoints));
  else
    types.assign(std::begin(kPoints), std::end(kPoints));
  StartFeaturePick(types.data(), static_cast<int>(types.size()), m_pView);
}

void CDatumPage::OnFeaturePicked(IAPElement* picked) {
  // An accepted feature starts the next pick at once, so several can be picked in a row; a dropped
  // one does not start another.
  if (Collect(picked, false) == Offer::Accepted) OnPickFeatures();
}

HRESULT CDatumPage::AddSelectedTreeFeature() {
  if (m_bLibraryMode || !m_spDefMgr) return E_FAIL;
  CComPtr<IAPElement> element;
  m_spDefMgr->GetSelectedElement(&element);
  if (!element) return E_FAIL;
  return Collect(element, true) == Offer::Accepted ? S_OK : E_FAIL;
}

// Single gate for picked and tree-selected features. The first feature accepted sets the mode;
// each later one must match its type and geometry. Everything is checked before the push, so a
// dropped feature leaves both vectors unchanged.
CDatumPage::Offer CDatumPage::Collect(IAPElement* element, bool fromTree) {
  if (m_bLibraryMode || !element || !m_pPart) return Offer::Dropped;
  CComPtr<IProcessDocManager> docManager;
  CComPtr<IAPDocument> document;
  if (!m_pView || FAILED(m_pView->GetProcessDoc(&docManager)) || !docManager ||
      FAILED(docManager->GetAPDocInterface(&document)) || !document)
    return Offer::Dropped;
  CComPtr<IAPFeature> feature = As<IAPFeature>(element);
  CComPtr<IAPNode> node = As<IAPNode>(feature);
  CComPtr<IAPNode> parent;
  // The direct parent has to be a part. A feature that sits below another feature has a parent
  // that is no IAPPart and is refused with the message below.
  if (!feature || !node || FAILED(document->GetParent(node, 0, &parent)) || !parent) return Offer::Dropped;
  CComPtr<IAPPart> part = As<IAPPart>(parent);
  if (!part) {
    AfxMessageBox(" Datum Feature may not be Subfeature: Ignored", MB_OK);
    return Offer::Dropped;
  }
  if (part.p != m_pPart.p) {
    AfxMessageBox(" Datum Feature not in same Part: Ignored", MB_OK);
    return Offer::Dropped;
  }
  int type = 0;
  if (!DatumFeatureType(feature, &type)) return Offer::Dropped;
  for (auto& f : m_collected)
    if (f.p == feature.p) return Offer::Dropped;  // collected already
  if (m_collected.empty()) {
    // Only the first feature chooses the mode: type 6 switches to targets and opens the number
    // field, any other type gives a plain datum.
    m_nLabelMode = type == 6 ? 1 : 0;
    EnableTargetNumber(type == 6);
    UpdateData(FALSE);
  } else {
    // Both start as true and are cleared only by a passed test, so a combination no branch handles
    // is refused as a wrong type. A matching type with unsuitable geometry gets the other message.
    bool wrongType = true, wrongGeometry = true;
    int type0 = 0;
    if (m_nLabelMode == 1 && type == 6) {
      if (!DatumFeatureType(m_collected.front(), &type0)) return Offer::Dropped;
      if (type0 == 6) {
        wrongType = false;
        CKYTVector a, b;
        if (!DatumNormal(feature, 6, &a) || !DatumNormal(m_collected.front(), 6, &b)) return Offer::Dropped;
        double degrees = 0;
        if (FAILED(a.GetAngle(b, &degrees))) return Offer::Dropped;
        // Normals must point to the same side: 0 or 89 degrees pass, 90 and 180 are refused. The
        // comparison is with the first feature only, not with the others collected.
        wrongGeometry = !(degrees < 90.0);
      }
    } else if (m_nLabelMode == 0 && (type == 5 || type == 2 || type == 1 || type == 10)) {
      if (!DatumFeatureType(m_collected.front(), &type0)) return Offer::Dropped;
      if (type0 == type) {
        wrongType = false;
        if (type == 5) {
          CKYTVector a, b;
          if (!DatumNormal(feature, 5, &a) || !DatumNormal(m_collected.front(), 5, &b)) return Offer::Dropped;
          double degrees = 0;
          if (FAILED(a.GetAngle(b, &degrees))) return Offer::Dropped;
          wrongGeometry = !(degrees < 90.0);
        } else {
          CKYTLine a, b;
          if (!DatumAxis(feature, type, &a) || !DatumAxis(m_collected.front(), type, &b)) return Offer::Dropped;
          bool coincident = false, parallel = false;
          if (FAILED(a.IsCoincident(b, &coincident)) || FAILED(a.IsParallel(b, &parallel))) return Offer::Dropped;
          // Lines on the same axis or merely parallel are enough; crossing or skew axes are
          // refused.
          wrongGeometry = !coincident && !parallel;
        }
      }
    }
    if (wrongGeometry) {
      AfxMessageBox(wrongType ? " Incorrect Feature Type for Multiple Feature Datum: Ignored"
                              : " Incorrect Feature Geometry for Multiple Feature Datum: Ignored",
                    MB_OK);
      return Offer::Dropped;
    }
  }
  m_collected.push_back(feature);
  CString prefix;
  if (m_nLabelMode == 1) {
    // From the tree the number is the one last shown, not a typed one.
    m_targetNumbers.push_back(fromTree ? m_strCurrentTarget.str() : m_strTargetNumber.str());
    prefix.Format("%s%s : ", static_cast<const char*>(m_strCurrentLabel), static_cast<const char*>(m_strTargetNumber));
    // Stepped after the number has been stored and shown in the row, so point 1 is listed as 1 and
    // the field then offers 2.
    NextTargetNumber();
    m_strCurrentTarget = CurrentTargetNumber();
    m_strTargetNumber = m_strCurrentTarget;
    UpdateData(FALSE);
  }
  CString name;
  ReadElementName(element, &name);
  if (CListBox* f = FeatureList()) f->AddString(prefix + name);
  return Offer::Accepted;
}

// ---- writing the model ----

bool CDatumPage::LabelUsed(const CString& label, IAPDatum* except) {
  int count = 0;
  if (!m_pPart || FAILED(m_pPart->GetNumDatums(&count))) return false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> d;
    CString name;
    if (SUCCEEDED(m_pPart->GetDatum(i, &d)) && d.p != except && ReadElementName(d, &name) && name == label) return true;
  }
  return false;
}

// Builds the datum completely before the part learns of it: features first, then target flag and
// numbers, then the name, and IAPPart::AddDatum last. A failure on the way therefore leaves the
// part without a half-filled datum.
HRESULT CDatumPage::AddDatum() {
  // Fetches the label as typed and the mode; the tests below would otherwise look at the last
  // values written to the controls.
  UpdateData(TRUE);
  if (!m_pPart || !m_pDocument || !qx::sheets::StoreTargetPresent(m_pPartElement, nullptr)) return E_FAIL;
  if (m_strDatumLabel.IsEmpty()) {
    AfxMessageBox("Must have a label", MB_OK);
    return E_FAIL;
  }
  if (LabelUsed(m_strDatumLabel, nullptr)) {
    CString message;
    message.Format("The label %s has been used.", static_cast<const char*>(m_strDatumLabel));
    AfxMessageBox(message, MB_OK);
    return E_FAIL;
  }
  CComPtr<IAPDatum> datum;
  if (FAILED(m_pDocument->CreateProcessElement(CLSID_APDatum, IID_IAPDatum, reinterpret_cast<void**>(&datum))) ||
      !datum)
    return E_FAIL;
  if (!m_bLibraryMode) {
    while (!m_collected.empty()) {
      // One moved or deleted since its pick is not written.
      if (IsFeatureOfPart(m_pDocument, m_pPart, m_collected.front()) &&
          FAILED(datum->AddFeature(m_collected.front())))
        return E_FAIL;
      // Erased one by one, so the vector is empty for the next datum, which ResetGroup does not
      // see to. After a failure the features not yet written are still there.
      m_collected.erase(m_collected.begin());
    }
    if (CComPtr<IAPDatum2> d2 = As<IAPDatum2>(datum)) {
      if (FAILED(d2->SetIsTarget(m_nLabelMode == 1 ? 1 : 0))) return E_FAIL;
      if (m_nLabelMode == 1)
        while (!m_targetNumbers.empty()) {
          if (FAILED(d2->AddTargetNumber(m_targetNumbers.front().c_str()))) return E_FAIL;
          m_targetNumbers.erase(m_targetNumbers.begin());
        }
    }
  }
  CComPtr<IAPElement> e = As<IAPElement>(datum);
  if (!e || FAILED(e->SetName(m_strDatumLabel)) || FAILED(m_pPart->AddDatum(datum))) return E_FAIL;
  ResetGroup();
  UpdateData(TRUE);
  return S_OK;
}

// Rewrites the loaded datum in place: its features and target numbers are removed and the
// collected ones written instead. Without a loaded datum it does nothing and reports success.
HRESULT CDatumPage::ModifyDatum() {
  if (!m_spCurrentDatum) return S_OK;
  if (!qx::sheets::StoreTargetPresent(m_pPartElement, nullptr)) return E_FAIL;
  UpdateData(TRUE);
  CComPtr<IAPElement> e = As<IAPElement>(m_spCurrentDatum);
  if (!e) return E_FAIL;
  if (!m_bLibraryMode) {
    int features = 0;
    if (FAILED(m_spCurrentDatum->GetNumFeatures(&features))) return E_FAIL;
    // Counts down because removing an entry shifts those after it; going up would skip features
    // and run past the end.
    for (int j = features - 1; j >= 0; --j)
      if (FAILED(m_spCurrentDatum->RemoveFeatureByIndex(j))) return E_FAIL;
    while (!m_collected.empty()) {
      if (IsFeatureOfPart(m_pDocument, m_pPart, m_collected.front()) &&
          FAILED(m_spCurrentDatum->AddFeature(m_collected.front())))
        return E_FAIL;
      m_collected.erase(m_collected.begin());
    }
    if (CComPtr<IAPDatum2> d2 = As<IAPDatum2>(m_spCurrentDatum)) {
      if (FAILED(d2->SetIsTarget(m_nLabelMode == 1 ? 1 : 0))) return E_FAIL;
      // One number per feature: the old ones go first.
      int n = 0;
      if (FAILED(d2->GetNumTargetNumbers(&n))) return E_FAIL;
      // Always index 0: the remaining numbers move up after each removal, so n rounds empty the
      // list. This is done in mode 0 as well, so a datum changed from targets to plain features
      // keeps no numbers.
      for (int i = 0; i < n; ++i)
        if (FAILED(d2->RemoveTargetNumber(0))) return E_FAIL;
      if (m_nLabelMode == 1)
        while (!m_targetNumbers.empty()) {
          if (FAILED(d2->AddTargetNumber(m_targetNumbers.front().c_str()))) return E_FAIL;
          m_targetNumbers.erase(m_targetNumbers.begin());
        }
    }
  }
  if (FAILED(e->SetName(m_strDatumLabel))) return E_FAIL;
  ResetGroup();
  return S_OK;
}

// The group is reset even when nothing is selected or no name matches, so collected features are
// discarded in those cases too.
HRESULT CDatumPage::RemoveSelectedDatum() {
  // Loads m_strSelectedDatum from the list box, which the loop compares with the datum names.
  UpdateData(TRUE);
  CListBox* list = DatumList();
  if (list && list->GetCurSel() >= 0 && m_pPart) {
    HTREEITEM item = nullptr;
    if (!m_bLibraryMode && m_pTreeCtrl && m_pPartElement) {
      // Starting value for the tree lookup, used unless GetItemType replaces it.
      long type = 16;
      qxitem::GetItemType(m_pPartElement, &type);
      item = m_pTreeCtrl->FindItem(type, m_pPartElement);
    }
    int count = 0;
    if (FAILED(m_pPart->GetNumDatums(&count))) return E_FAIL;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDatum> datum;
      CString name;
      if (FAILED(m_pPart->GetDatum(i, &datum)) || !ReadElementName(datum, &name)) return E_FAIL;
      if (name != m_strSelectedDatum) continue;
      // References to the datum go first, while it still belongs to the part. Its annotations are
      // then switched off around the removal and on again for the datums that remain.
      if (FAILED(RemoveDatumFromDrfs(m_pPart, datum))) return E_FAIL;
      if (!m_bLibraryMode && m_pTreeCtrl) m_pTreeCtrl->ShowDatumAnnotations(item, FALSE);
      if (FAILED(m_pPart->RemoveDatum(datum))) return E_FAIL;
      if (!m_bLibraryMode && m_pTreeCtrl) m_pTreeCtrl->ShowDatumAnnotations(item, TRUE);
      // Needed after a removal, since count and the indexes no longer fit the part.
      break;
    }
  }
  m_collected.clear();
  m_targetNumbers.clear();
  ResetGroup();
  return S_OK;
}

HRESULT CDatumPage::ValidateSelectedDatum() {
  // Reached from the page's window messages: the dialog's template is the
  // module's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CListBox* list = DatumList();
  if (!list || list->GetCurSel() < 0) return S_OK;
  CString selected;
  list->GetText(list->GetCurSel(), selected);
  int count = 0;
  if (!m_pPart || FAILED(m_pPart->GetNumDatums(&count))) return E_FAIL;
  CComPtr<IAPDatum> datum;
  for (int i = 0; i < count && !datum; ++i) {
    CComPtr<IAPDatum> d;
    CString name;
    if (FAILED(m_pPart->GetDatum(i, &d)) || !ReadElementName(d, &name)) return E_FAIL;
    if (name == selected) datum = d;
  }
  if (!datum) return E_FAIL;
  std::vector<std::string> messages;
  CString upper = selected;
  upper.MakeUpper();
  // The whole label is compared, after upper-casing: "i" is reported, "IO" is not.
  if (upper == "I" || upper == "O" || upper == "Q") messages.push_back("The letters I, O and Q are not valid datum labels");
  std::vector<const char*> lines;
  // The pointers refer to the strings in messages, so that vector must not change or go away
  // before DoModal returns.
  for (const std::string& m : messages) lines.push_back(m.c_str());
  // The dialog also opens when there is nothing to report, then with a null array and a count of
  // 0.
  CValidationErrorsDialog dialog(lines.empty() ? nullptr : lines.data(), static_cast<int>(lines.size()), this);
  dialog.DoModal();
  return S_OK;
}

// Covers the features of every datum in the part, not just the selected one. It does nothing if
// the manager lacks IQXProcessDefMgr4, and a failed read ends the walk with the features handled
// so far left changed.
void CDatumPage::ShowNormals(bool show) {
  CComPtr<IQXProcessDefMgr4> mgr = As<IQXProcessDefMgr4>(m_spDefMgr);
  if (!mgr || !m_pPart) return;
  int count = 0;
  if (FAILED(m_pPart->GetNumDatums(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDatum> d;
    int features = 0;
    if (FAILED(m_pPart->GetDatum(i, &d)) || !d || FAILED(d->GetNumFeatures(&features))) return;
    for (int j = 0; j < features; ++j) {
      CComPtr<IAPFeature> f;
      if (FAILED(d->GetFeature(j, &f))) return;
      CComPtr<IAPElement> e = As<IAPElement>(f);
      mgr->MakeElementVisible(e, 0);
      if (show)
        mgr->ShowNormal(e);
      else
        mgr->HideNormal(e);
    }
  }
}
