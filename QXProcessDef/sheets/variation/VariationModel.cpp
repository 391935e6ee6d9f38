/*
 * Reads a part's datums and frames through COM calls into plain strings, lets the rules functions
 * (FrameText, ChooseFrame, DatumModifiers) decide on them, and writes the outcome back to a page's
 * labels, flags, lists and buttons. A frame picked in a list runs through TakeChosenFrame,
 * TakeFrame, ReadFrameLevels and ChooseFrame. Labels and flags travel as pointer arrays in the
 * fixed order primary, primary co-datum, secondary, secondary co-datum, tertiary, so a page
 * without tertiary passes a count of 4.
 */
#include "sheets/variation/VariationModel.h"

#include <array>

#include "afx/app.h"
#include "afx/controls.h"
#include "afx/dc.h"
#include "com/creation.h"
#include "model/ModelLookup.h"
#include "sheets/part/CDatumManagerDialog.h"
#include "tolerance/CGdtTolerance.h"

namespace qx::sheets::variation {

HRESULT FindOwningPart(IAPElement* parent, IAPPart** part) {
  *part = nullptr;
  CComPtr<IAPElement> current(parent);
  while (current) {
    // Tested before climbing, so a parent that is itself a part is returned at once. Detach below
    // hands the reference to the caller, who must release it.
    CComQIPtr<IAPPart> asPart(current.p);
    if (asPart) {
      *part = asPart.Detach();
      return S_OK;
    }
    CComQIPtr<IAPNode> node(current.p);
    CComPtr<IAPDocument> document;
    CComPtr<IAPNode> up;
    if (!node || FAILED(current->GetDocument(&document)) || !document ||
        FAILED(document->GetParent(node, 0, &up)) || !up)
      return E_FAIL;
    // An ancestor that is no element makes current null, which ends the loop with E_FAIL.
    current = CComQIPtr<IAPElement>(up.p);
  }
  return E_FAIL;
}

HRESULT ReadFeatureParentAndType(IUnknown* element, IAPElement** parent, int* type) {
  *parent = nullptr;
  *type = 0;
  CComQIPtr<IAPNode> node(element);
  CComQIPtr<IAPElement> asElement(element);
  CComPtr<IAPDocument> document;
  CComPtr<IAPNode> up;
  if (!node || !asElement || FAILED(asElement->GetDocument(&document)) || !document ||
      FAILED(document->GetParent(node, 0, &up)) || !up)
    return E_FAIL;
  // Held in a local until the feature type is read too, so a failure on the way leaves the
  // caller's parent null and no reference to release.
  CComQIPtr<IAPElement> upElement(up.p);
  if (!upElement) return E_FAIL;
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities)
    return E_FAIL;
  CComQIPtr<IAPFeature> feature(element);
  if (!feature || FAILED(utilities->GetFeatureType(feature, type))) return E_FAIL;
  *parent = upElement.Detach();
  return S_OK;
}

HRESULT ReadPartDatums(IAPPart* part, std::vector<PartDatum>* datums) {
  datums->clear();
  int count = 0;
  if (!part || FAILED(part->GetNumDatums(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    PartDatum d;
    CString name;
    // A failure here keeps the datums already read in the vector; the result code, not the
    // vector's size, tells whether the read was whole.
    if (FAILED(part->GetDatum(i, &d.datum)) || !d.datum) return E_FAIL;
    if (FAILED(ReadElementName(CComQIPtr<IAPElement>(d.datum.p), &name))) return E_FAIL;
    d.name = name.str();
    datums->push_back(std::move(d));
  }
  return S_OK;
}

std::vector<std::string> NamesOf(const std::vector<PartDatum>& datums) {
  std::vector<std::string> names;
  for (const PartDatum& d : datums) names.push_back(d.name);
  return names;
}

std::set<std::string> SelfDatumNames(const CGdtTolerance& tolerance, const std::vector<PartDatum>& datums) {
  std::set<std::string> names;
  // IsDatumAllowed returning 0 means the tolerance refuses the datum. Datums sharing a name
  // collapse into one entry of the set.
  for (const PartDatum& d : datums)
    if (!tolerance.IsDatumAllowed(d.datum)) names.insert(d.name);
  return names;
}

bool ReferencesFeature(CGdtTolerance& tolerance, IAPPart* part, const CString& label) {
  CComPtr<IAPDatum> datum;
  if (FAILED(tolerance.FindDatum(part, label, &datum)) || !datum) return false;
  return tolerance.IsDatumAllowed(datum) == 0;
}

HRESULT ReadFrameLevels(IAPDrf* drf, FrameLevels* levels) {
  using Count = HRESULT (IAPDrf::*)(int*);
  using Get = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);
  // Two tables of member pointers, both indexed by level, let one loop read primary (0), secondary
  // (1) and tertiary (2).
  const Count counts[] = {&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetNumSecondaryDatums,
                          &IAPDrf::GetNumTertiaryDatums};
  const Get gets[] = {&IAPDrf::GetPrimaryDatum, &IAPDrf::GetSecondaryDatum, &IAPDrf::GetTertiaryDatum};
  for (int level = 0; level < 3; ++level) {
    auto& out = (*levels)[static_cast<size_t>(level)];
    out.clear();
    int n = 0;
    if (FAILED((drf->*counts[level])(&n))) return E_FAIL;
    // A level has room for a datum and its co-datum: with three datums in the frame, the third is
    // passed over.
    for (int i = 0; i < n && i < 2; ++i) {
      CComPtr<IAPDatum> datum;
      FrameDatum d;
      if (FAILED((drf->*gets[level])(i, &datum, &d.modifier))) return E_FAIL;
      // A null datum still gets an entry with an empty name, so a co-datum after it stays at index
      // 1. A datum whose name cannot be read fails the whole call instead.
      if (datum) {
        CString name;
        if (FAILED(ReadElementName(CComQIPtr<IAPElement>(datum.p), &name))) return E_FAIL;
        d.name = name.str();
      }
      out.push_back(std::move(d));
    }
  }
  return S_OK;
}

HRESULT ReadFrameTexts(IAPPart* part, std::vector<std::string>* texts) {
  texts->clear();
  int count = 0;
  if (!part || FAILED(part->GetNumDrfs(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDrf> drf;
    if (FAILED(part->GetDrf(i, &drf))) return E_FAIL;
    FrameLevels levels;
    // The empty text keeps the place of an unreadable frame: entry i stays frame i of the part,
    // which TakeFrame relies on when it gets the list index.
    texts->push_back(drf && SUCCEEDED(ReadFrameLevels(drf, &levels)) ? FrameText(levels) : std::string());
  }
  return S_OK;
}

int FillDatumCombo(CWnd* page, int id, const std::vector<std::string>& entries, const CString& label,
                   bool exact) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
  if (!combo) return -1;
  combo->ResetContent();
  for (const std::string& e : entries) combo->AddString(e.c_str());
  // Without exact, label "A" selects "AB" when no entry before it begins with "A". With exact, a
  // label not found gives -1, and SetCurSel(-1) clears the selection.
  const int at = exact ? combo->SetCurSel(combo->FindStringExact(-1, label)) : combo->SelectString(-1, label);
  return at < 0 ? -1 : at;
}

void FillFrameCombo(CWnd* page, int id, const std::vector<std::string>& texts) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
  if (!combo) return;
  combo->ResetContent();
  for (const std::string& t : texts) combo->AddString(t.c_str());
}

DatumLabels ToLabels(CString* const* labels, int count) {
  DatumLabels l;
  std::string* to[] = {&l.primary, &l.primaryCo, &l.secondary, &l.secondaryCo, &l.tertiary};
  // count must not pass 5, the size of the table; labels beyond count stay empty.
  for (int i = 0; i < count; ++i) *to[i] = labels[i]->str();
  return l;
}

void FromLabels(const DatumLabels& l, CString* const* out, int count) {
  const std::string* from[] = {&l.primary, &l.primaryCo, &l.secondary, &l.secondaryCo, &l.tertiary};
  for (int i = 0; i < count; ++i) *out[i] = CString(*from[i]);
}

void SetSymbol(CWnd* page, int id, CBitmap& bitmap, UINT resource) {
  // The caller's bitmap must outlive the button's use of it, as the button gets only the handle.
  // If loading fails, the button is left as it was.
  if (!bitmap.LoadBitmap(resource)) return;
  if (auto* button = static_cast<CButton*>(page->GetDlgItem(id)))
    button->SetBitmap(reinterpret_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

HRESULT FillFrameList(CWnd* page, int id, IAPPart* part) {
  std::vector<std::string> texts;
  const HRESULT hr = ReadFrameTexts(part, &texts);
  // Runs even after a failed read, so the list never keeps entries from an earlier fill.
  FillFrameCombo(page, id, texts);
  return hr;
}

CString FrameTextOf(IAPDrf* drf) {
  FrameLevels levels;
  if (!drf || FAILED(ReadFrameLevels(drf, &levels))) return CString();
  return CString(FrameText(levels));
}

bool TakeFrame(IAPPart* part, int index, CString* const* labels, int* const* flags, int count) {
  CComPtr<IAPDrf> drf;
  FrameLevels levels;
  // All reading is done before a label or flag is touched, which is what lets a false result mean
  // that nothing changed.
  if (!part || FAILED(part->GetDrf(index, &drf)) || !drf || FAILED(ReadFrameLevels(drf, &levels))) return false;
  if (count < 5) levels[2].clear();  // a page without tertiary
  CString unused;
  // ToLabels is called for all five places, so those beyond count point at one empty string. With
  // count 4 the tertiary label is empty on the way in and is not written back.
  CString* all[5] = {&unused, &unused, &unused, &unused, &unused};
  DatumMmc mmc;
  for (int i = 0; i < count; ++i) {
    all[i] = labels[i];
    mmc.flags[static_cast<size_t>(i)] = *flags[i];
  }
  DatumLabels chosen = ToLabels(all, 5);
  ChooseFrame(levels, chosen, mmc);
  FromLabels(chosen, labels, count);
  for (int i = 0; i < count; ++i) *flags[i] = mmc.flags[static_cast<size_t>(i)];
  return true;
}

bool TakeChosenFrame(CDialog* page, int listId, IAPPart* part, CString* const* labels, int* const* flags, int count) {
  auto* list = static_cast<CComboBox*>(page->GetDlgItem(listId));
  // GetCurSel gives -1 when nothing is selected, as right after a refill.
  const int index = list ? list->GetCurSel() : -1;
  if (index < 0 || !part) return false;
  // Brings the user's unsaved typing into the members first; otherwise UpdateData(FALSE) below
  // would overwrite it with old values.
  if (!page->UpdateData(TRUE)) return false;
  if (!TakeFrame(part, index, labels, flags, count)) return false;
  page->UpdateData(FALSE);
  return true;
}

void ApplyDatumModifiers(CWnd* page, Zone zone, int characteristic, CGdtTolerance* tolerance, IAPPart* part,
                         const CString* const* labels, int* const* flags, const int* buttons, int count) {
  std::array<int, 5> kinds{};
  DatumMmc mmc;
  for (int i = 0; i < count; ++i) {
    // Kind 0 stands for no readable datum, and is also used when the tolerance or the part is
    // absent.
    kinds[static_cast<size_t>(i)] = tolerance && part ? tolerance->GetDatumKind(*labels[i], part) : 0;
    mmc.flags[static_cast<size_t>(i)] = *flags[i];
  }
  const std::array<bool, 5> usable = DatumModifiers(zone, characteristic, kinds, mmc);
  // Only the flags and the enabling change here; the check marks follow at the page's next
  // UpdateData(FALSE).
  for (int i = 0; i < count; ++i) {
    *flags[i] = mmc.flags[static_cast<size_t>(i)];
    if (CWnd* button = page->GetDlgItem(buttons[i])) button->EnableWindow(usable[static_cast<size_t>(i)] ? TRUE : FALSE);
  }
}

CDatumManagerDialog* OpenDatumManager(IAPPart* part, CTolDialog* sheet, CWnd* parent, IProcessViewManager* view,
                                      HWND* window) {
  // Reached from the pages' buttons: the dialog's template is the module's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  *window = nullptr;
  if (!qx::afx::FindDialog(AfxFindResourceHandle(), CDatumManagerDialog::IDD)) return nullptr;
  // Not deleted here on any path: the dialog deletes itself along with its window.
  auto* dialog = new CDatumManagerDialog(part, sheet, parent, nullptr);
  dialog->m_nodeData.SetView(view);
  // With its template there, a failed Create means the window was made and
  // went again, and the dialog deleted itself with it.
  if (!dialog->Create(CDatumManagerDialog::IDD, nullptr)) return nullptr;
  *window = dialog->m_hWnd;
  return dialog;
}

CDatumManagerDialog* LiveDatumManager(CDatumManagerDialog* dialog, HWND window) {
  // The dialog may already be deleted, so its pointer is only compared, not followed. The map
  // lookup also catches a window handle that has since been reused for another window.
  if (!dialog || !::IsWindow(window) || CWnd::FromHandlePermanent(window) != dialog) return nullptr;
  return dialog;
}

}  // namespace qx::sheets::variation
