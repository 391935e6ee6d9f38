// OK's apply of the feature sheets, their validation and the
// tolerance-library lock.
#include <cstdint>
#include <string>

#include "afx/commdlg.h"
#include "afx/msg.h"
#include "common/CFeatureListHelper.h"
#include "core/QXTreeText.h"
#include "model/CFeatData.h"
#include "model/QXRecordMode.h"
#include "procmodel/procmodel.h"
#include "sheets/SheetStoreTarget.h"
#include "sheets/feature/CFeatGeomPage.h"
#include "sheets/feature/CFeatSheet.h"
#include "sheets/feature/FeatSheetSteps.h"
#include "tollib/CTolLibDialog.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {
constexpr UINT kBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL;

int DistributionType(int choice) { return choice >= 0 && choice <= 3 ? choice + 1 : 5; }
}  // namespace

bool CFeatSheet::StoreTargetPresent() {
  // After its first store a new feature's sheet edits what it made.
  const CFeatData* feature = Feature();
  const int mode = m_nMode == QX_RECORD_CREATE && m_bStored ? QX_RECORD_EDIT : m_nMode;
  return !feature || qx::sheets::StoreTargetPresent(*feature, mode);
}

void CFeatSheet::OnApplyNow() {
  if (!StoreTargetPresent()) return;
  // A change of the feature that came in while the sheet was open is read
  // first, so what the person did not touch is not written back over it.
  ReadAgainUntouched();
  // The control's own processing; a page that refuses its values keeps the
  // sheet open on it.
  if (!DefaultApply()) return;
  // Part of a class is no class: nothing is copied or stored until one is
  // chosen that reads whole.
  if (m_bLibraryCopyFailed) {
    ::MessageBox(nullptr,
                 "The feature could not be stored: the tolerances of its tolerance library class could not be read.",
                 "Error", kBox);
    return;
  }
  // Numbers the control's apply does not read: nothing is copied while one
  // of them is refused.
  if (HasFramePages() &&
      (!m_FcfPage.ZoneTextsRead(m_pFcfModel, this) || (m_SizePage.m_hWnd && !m_SizePage.UpdateData(TRUE))))
    return;
  double r = 0, g = 0, b = 0;
  qx::sheets::ShownColour(m_PrefPage, &r, &g, &b);
  CFeatData* feature = Feature();
  if (!feature || !BeforeProperties()) return;
  if (FAILED(SetProperties(r, g, b))) return;
  WritePreferences();
  if (FAILED(SetColourSource(m_PrefPage.m_nColorChoice == 0 ? 1 : 0))) return;
  WriteTaperSpecification();
  if (HasFramePages()) {
    StoreFcfModel();
    if (m_SizePage.m_hWnd) m_SizePage.UpdateData(TRUE);
    const int active = GetActiveIndex();
    if (feature->m_pSizeTol) feature->m_pSizeTol->m_present = m_SizePage.m_bApplySize ? 1 : 0;
    if (FAILED(Validate())) {
      ::MessageBox(nullptr, m_strErrors.GetString(), "Error", kBox);
      SetActivePage(active);
      return;
    }
    WriteSizeAndDistributions();
  }
  CString errors;
  if (FAILED(ValidateFeature(&errors))) {
    ::MessageBox(nullptr, errors.GetString(), "Error", kBox);
    return;
  }
  if (!LibraryClassIdLeft()) return;
  // The sheet stays open on the values the model refused; the store put
  // back what it had written, so the rows as read still say what the
  // document holds.
  if (FAILED(StoreFeature())) {
    ::MessageBox(nullptr, "The feature could not be stored.", "Error", kBox);
    return;
  }
  TellMadeDatums();
  // What the sheet now holds as read is what it stored.
  if (HasFramePages()) {
    RowsStored();
    TakeSizeAsRead();
    TakeDistributionsAsRead();
  }
  if (!m_bStored) {
    m_bStored = true;
    MarkStored();
  }
  // The kind's own steps on the stored element come before its library link.
  if (!AfterStore()) return;
  if (!m_traits.generalSurface && !StoreLibraryLink()) return;
  EndDialog(IDOK);
}

void CFeatSheet::TellMadeDatums() {
  // A library class's datums are names only: its part takes them as they
  // come.
  CFeatData* f = Feature();
  long inLibrary = m_bLibraryClass;
  if (CComQIPtr<IAPElement5> element(f->m_pElement.p); element && !inLibrary) element->GetIsLibraryElement(&inLibrary);
  if (inLibrary) return;
  std::string text;
  for (CGdtTolerance* t : {f->m_pLocTol, f->m_pOrtTol, f->m_pFormTol}) {
    if (!t) continue;
    for (const CGdtTolerance::MadeDatum& made : t->m_madeDatums) {
      std::string part;
      qx::frame::ReadElementName(CComQIPtr<IAPElement>(made.part.p), part);
      if (!text.empty()) text += "\n";
      text += "Datum \"" + std::string(made.label.GetString()) + "\" was made on part \"" + part +
              "\": it has no datum feature yet.";
    }
  }
  if (!text.empty()) ::MessageBox(nullptr, text.c_str(), "Warning", kBox);
}

HRESULT CFeatSheet::StoreFeature() {
  // What the store writes is the sheet's own doing, not a change to read.
  struct Storing {
    bool& flag;
    explicit Storing(bool& f) : flag(f) { flag = true; }
    ~Storing() { flag = false; }
  } storing(m_bStoring);
  return Feature()->StoreToModel();
}

void CFeatSheet::WriteSizeAndDistributions() {
  CFeatData* f = Feature();
  CSizeTolerance* size = f->m_pSizeTol;
  if (size && !SizeTouched()) {
    // Left alone, the size stays as read: the page cannot show every size
    // (a bilateral one whose limits differ).
    size->m_present = m_sizeAsRead.present;
    size->m_sizeType = m_sizeAsRead.sizeType;
    size->m_min = m_sizeAsRead.min;
    size->m_max = m_sizeAsRead.max;
    size = nullptr;
  }
  if (size && size->m_present) {
    switch (m_SizePage.m_nSizeKind) {
      case 0:
        size->m_sizeType = 1;
        size->m_max = m_SizePage.m_dUpper;
        size->m_min = m_SizePage.m_dUpper;
        break;
      case 1: size->m_sizeType = 2; break;
      case 2: size->m_sizeType = 3; break;
      default: size->m_sizeType = 4; break;
    }
    if (m_SizePage.m_nSizeKind != 0) {
      size->m_max = m_SizePage.m_dUpper;
      size->m_min = m_SizePage.m_dLower;
    }
  }
  if (m_nMode == QX_RECORD_EDIT && DistPageValues() == m_distShown) {
    // Left alone, an edited feature's distributions stay as read: Normal
    // put in for an unset choice is not stored for one. A new feature
    // stores what the page shows.
    const std::array<double, 9>& r = m_distAsRead;
    f->m_sizeDistrib = static_cast<int>(r[0]);
    f->m_locOrtDistrib = static_cast<int>(r[1]);
    f->m_formDistrib = static_cast<int>(r[2]);
    f->m_sizeSkewness = r[3];
    f->m_sizeKurtosis = r[4];
    f->m_locOrtSkewness = r[5];
    f->m_locOrtKurtosis = r[6];
    f->m_formSkewness = r[7];
    f->m_formKurtosis = r[8];
    return;
  }
  f->m_sizeDistrib = DistributionType(m_DistPage.m_nSizeDist);
  f->m_sizeSkewness = m_DistPage.m_dSizeSkewness;
  f->m_sizeKurtosis = m_DistPage.m_dSizeKurtosis;
  f->m_locOrtDistrib = DistributionType(m_DistPage.m_nLocOrtDist);
  f->m_locOrtSkewness = m_DistPage.m_dLocOrtSkewness;
  f->m_locOrtKurtosis = m_DistPage.m_dLocOrtKurtosis;
  f->m_formDistrib = DistributionType(m_DistPage.m_nFormDist);
  f->m_formSkewness = m_DistPage.m_dFormSkewness;
  f->m_formKurtosis = m_DistPage.m_dFormKurtosis;
}

bool CFeatSheet::LibraryClassIdLeft() {
  CTolLibDialog* owner = m_bLibraryClass && m_nMode != 0 && !s_nextClassId ? LibraryOwner() : nullptr;
  if (!owner || owner->ClassIdLeft(m_traits.libraryKind)) return true;
  // Refused before anything is stored: the sheet stays open on the class.
  std::uint32_t counter = 0;
  owner->GetClassCounter(m_traits.libraryKind, &counter);
  CString text;
  text.Format("The class cannot be added: the tolerance library has no id left for a new class of this kind "
              "(its counter stands at %u).",
              counter);
  ::MessageBox(nullptr, text.GetString(), "Error", kBox);
  return false;
}

bool CFeatSheet::StoreLibraryLink() {
  CFeatData* f = Feature();
  CComQIPtr<IAPFeature3> stored(f->m_pElement.p);
  if (!stored) return false;
  if (m_bLibraryClass) {
    if (m_nMode == 0) return true;
    int id = 0;
    if (s_nextClassId) {
      s_nextClassId(LibraryOwner(), m_traits.libraryKind, &id);
    } else if (CTolLibDialog* owner = LibraryOwner()) {
      std::uint32_t next = 0;
      if (!owner->NextClassId(m_traits.libraryKind, &next)) return false;
      id = static_cast<int>(next);
    }
    return SUCCEEDED(stored->SetLibraryLink(0, id));
  }
  CFeatGeomPage* geometry = LibraryPage();
  if (!geometry || geometry->m_nLibraryChoice != 0) return SUCCEEDED(stored->SetLibraryLink(0, 0));
  CComPtr<IUnknown> chosen;
  geometry->GetLibraryEntry(&chosen);
  // No class chosen: the link stays as the store wrote it.
  if (!chosen) return true;
  CComQIPtr<IAPFeature3> libraryClass(chosen);
  if (!libraryClass) return false;
  long linked = 0;
  int id = 0;
  if (FAILED(libraryClass->GetLibraryLink(&linked, &id))) return false;
  return SUCCEEDED(stored->SetLibraryLink(1, id));
}

HRESULT CFeatSheet::Validate() {
  m_strErrors = "The following errors have occurred: \n\n";
  bool failed = false;
  auto add = [&](const char* line) {
    m_strErrors += line;
    failed = true;
  };
  CTolSizePage& size = m_SizePage;
  if (size.m_nSizeKind == 0) size.m_dLower = 0.0;
  if (size.m_bApplySize) {
    if (size.m_nSizeKind == 2 && size.m_dLower <= 0.0) add("Absolute Size Zone must be greater than zero. \n");
    if (size.m_dUpper <= size.m_dLower) add("Upper Size Zone must be greater than Lower Size Zone. \n");
  }
  CString frames;
  if (!m_FcfPage.ValidateFrames(&frames)) {
    m_strErrors += frames;
    failed = true;
  }
  if (m_traits.axis && m_pFcfModel) {
    const double zone = size.m_nSizeKind == 0 ? 2.0 * size.m_dUpper : size.m_dUpper - size.m_dLower;
    auto& values = m_pFcfModel->m_controlValues;
    if (values[qx::tolerance::IDC_FCF_COMPOSITE] < 1 && size.m_bApplySize) {
      double tolerance[3];
      int characteristic[3];
      for (int row = 0; row < 3; ++row) {
        const auto& ids = qx::tolerance::kFcfRows[row];
        tolerance[row] = qx::tolerance::ParseZoneSize(m_pFcfModel->m_controlTexts[ids.zoneSize].GetString());
        characteristic[row] = values[ids.characteristic];
      }
      for (int row = 0; row < 3; ++row)
        if (characteristic[row] == 3 && !(tolerance[row] < zone)) add("Cylindricity Zone must be less than Size Zone. \n");
      for (int row = 0; row < 3; ++row)
        if (characteristic[row] == 1 && !(tolerance[row] < zone)) add("Straightness Zone must be less than Size Zone. \n");
    }
  }
  if (m_traits.hole) {
    // Location/orientation, then size, then form. The sheet's own choice
    // is no change of the person's: an untouched page still writes nothing.
    int* choices[] = {&m_DistPage.m_nSizeDist, &m_DistPage.m_nLocOrtDist, &m_DistPage.m_nFormDist};
    for (int i : {1, 0, 2}) {
      if (*choices[i] != -1) continue;
      *choices[i] = 0;
      if (m_distShown[i] == -1) m_distShown[i] = 0;
    }
  }
  return failed ? E_FAIL : S_OK;
}

void CFeatSheet::ApplyLibraryEntry(IUnknown* libraryClass) {
  CFeatGeomPage* geometry = LibraryPage();
  if (!geometry) return;
  LockLibraryPages(geometry->m_nLibraryChoice == 0);
  m_bLibraryCopyFailed = false;
  if (libraryClass) {
    CComQIPtr<IAPFeature> feature(libraryClass);
    m_bLibraryCopyFailed = !feature || FAILED(Feature()->CopyLibraryTolerances(feature));
    if (!feature) return;
    m_bClassChosen = true;
    LoadFcfModel();
    int v[10] = {};
    CFeatureListHelper::GetLibraryClassSettings(libraryClass, m_pTolLibDoc, &v[0], &v[1], &v[2], &v[3], &v[4],
                                                &v[5], &v[6], &v[7], &v[8], &v[9]);
    m_PrefPage.m_bOverridePreferences = v[1];
    m_PrefPage.EnableSourceControls(v[0], v[2], v[4], v[6], v[8]);
    if (v[3]) m_PrefPage.m_nSourceChoice = 0;
    if (v[5]) m_PrefPage.m_nSourceChoice = 1;
    if (v[7]) m_PrefPage.m_nSourceChoice = 2;
    // A class whose settings could not be read leaves the range as it was:
    // the combo offers 3 to 6 only.
    if (v[9] >= 3 && v[9] <= 6) m_PrefPage.m_nSigmaIndex = v[9] - 3;
    // Locked pages hold the class's values even if never shown, so OK
    // cannot write stale ones over them.
    m_DistPage.ReloadFromFeature();
    if (m_SizePage.m_bReadOnly) FillSizePage();
  }
  if (geometry->m_hWnd) geometry->UpdateData(FALSE);
  if (m_PrefPage.m_hWnd) m_PrefPage.UpdateData(FALSE);
}
