/*
 * Moves a point feature's values between its data object and the pages of its property sheet. The
 * constructor creates the data object, tells the geometry page what the parent allows, and only
 * then calls Build. The Load methods fill the pages; on a store, BeforeProperties refreshes the
 * measurements and SetProperties passes on everything the pages hold. Whether the point is a
 * subfeature decides both the frame pages and the measured data flags.
 */
#include "sheets/feature/CFeatPointDialog.h"

#include "com/bstr.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/FeatSheetSteps.h"

IMPLEMENT_DYNAMIC(CFeatPointDialog, CPropertySheet)

const QXFeatSheetTraits CFeatPointDialog::kTraits{
    "Point Feature Properties", "Default Point Feature Properties", 55, 55, -5, false, false, true, false, false};

namespace {
// Task-memory values into the page's own array.
void TakeValues(double* values, int count, std::vector<double>& out) {
  // Old values go first, so a null array or a count of zero leaves the vector empty.
  out.clear();
  if (values && count > 0) out.assign(values, values + count);
  // Freed even when nothing was copied, because the array belongs to this function once it is
  // passed in.
  if (values) CoTaskMemFree(values);
}

// data() of an empty vector need not be null, so no values is turned into a plain null here.
const double* ValuesOrNull(const std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }
}  // namespace

CFeatPointDialog::CFeatPointDialog(IAPElement* element, int mode, IProcessViewManager* view,
                                   IQXProcessDefMgr* processDefMgr, IAPElement* parent, BYTE libraryClass,
                                   CTolLibDialog* libraryOwner, const char* caption, CWnd* parentWindow,
                                   UINT selectPage, int forcePage)
    : CFeatTypedSheet(kTraits, caption, parentWindow, selectPage) {
  // Its normal stays, as a plane's does.
  m_GeomPage.m_spView = view;
  // Must come before HasFramePages is asked below: without a data object that method answers true,
  // as for a point that is no subfeature.
  m_pFeatData = new CFeatPointData(mode, element, view, parent, libraryClass, libraryOwner);
  if (parent) {
    // The page needs the document to find measurement files and the parent to adjust a picked
    // direction.
    parent->GetDocument(&m_pParentDoc);
    m_GeomPage.m_spParentDoc = m_pParentDoc;
    m_GeomPage.m_spParent = parent;
  }
  m_GeomPage.SetOwnerSheet(this);
  SetMeasuredDataFlags(HasFramePages() ? nullptr : parent);
  // Called from this constructor's body because virtual calls made in a base constructor would not
  // reach the overrides of this class.
  Build(view, processDefMgr, libraryClass, mode, forcePage);
  if (!HasFramePages()) m_PrefPage.m_bHideVariation2 = 1;
}

bool CFeatPointDialog::HasFramePages() const {
  int subfeature = 0;
  if (m_pFeatData) m_pFeatData->GetIsSubfeature(&subfeature);
  return subfeature == 0;
}

// A hole parent gives 1, 1, 1 and a slot 1, 1, 0. A plane gives 1, 0, 0, as does no parent or one
// that matches no test. The general feature test stands last, since a more specific kind may
// answer to it too.
void CFeatPointDialog::SetMeasuredDataFlags(IAPElement* parent) {
  CFeatPointGeomPage& g = m_GeomPage;
  auto set = [&g](BOOL allowed, BOOL sizeTab, BOOL axial) {
    g.m_bMeasuredDataAllowed = allowed;
    g.m_bSizeTabAllowed = sizeTab;
    g.m_bAxialParent = axial;
  };
  set(1, 0, 0);
  if (!parent) return;
  auto is = [parent](REFIID iid) {
    CComPtr<IUnknown> p;
    return SUCCEEDED(parent->QueryInterface(iid, reinterpret_cast<void**>(&p))) && p;
  };
  // Tested in this order.
  if (is(IID_IAPPinFeature) || is(IID_IAPHoleFeature) || is(IID_IAPTaperedHoleFeature) ||
      is(IID_IAPTaperedPinFeature))
    set(1, 1, 1);
  else if (is(IID_IAPSlotFeature) || is(IID_IAPTabFeature))
    set(1, 1, 0);
  else if (is(IID_IAPPlaneFeature))
    set(1, 0, 0);
  else if (is(IID_IAPFeature))
    set(0, 0, 0);
}

void CFeatPointDialog::LoadTypedValues() {
  CFeatPointGeomPage& g = m_GeomPage;
  qx::sheets::LoadLibraryTexts(*m_pFeatData, g);
  int locTime = 0, sizeTime = 0;
  double *xValues = nullptr, *yValues = nullptr, *sizeValues = nullptr;
  m_pFeatData->GetGeometry(&g.m_dX, &g.m_dY, &g.m_dZ, &g.m_dI, &g.m_dJ, &g.m_dK, &g.m_strLocFile,
                           &g.m_dLocKurtosis, &g.m_dLocMeanShift, &g.m_strLocMeasName, &g.m_nLocSampleSize,
                           &g.m_dLocSkewness, &g.m_dLocStdDev, &g.m_dLocMeanShift2, &g.m_dLocStdDev2,
                           &g.m_dLocSkewness2, &g.m_dLocKurtosis2, g.m_dLocAxis1, g.m_dLocAxis2, &locTime, &xValues,
                           &yValues, &g.m_strSizeFile, &g.m_dSizeKurtosis, &g.m_dSizeMeanShift, &g.m_strSizeMeasName,
                           &g.m_nSizeSampleSize, &g.m_dSizeSkewness, &g.m_dSizeStdDev, &sizeTime, &sizeValues);
  g.m_tLocFileTime = locTime;
  g.m_tSizeFileTime = sizeTime;
  // The counts come from the GetGeometry call above, so the arrays can only be taken after it.
  // Both location arrays share one sample size.
  TakeValues(xValues, g.m_nLocSampleSize, g.m_pLocDeviations);
  TakeValues(yValues, g.m_nLocSampleSize, g.m_pLocDeviations2);
  TakeValues(sizeValues, g.m_nSizeSampleSize, g.m_pSizeValues);
  qx::sheets::LoadColour(*m_pFeatData, m_PrefPage);
}

void CFeatPointDialog::LoadVariation() {
  qx::sheets::LoadSourceAndSigma(*m_pFeatData, m_PrefPage, &m_nDataSource, &m_nSigmaRange);
}

bool CFeatPointDialog::BeforeProperties() {
  // Both measurements are read again from their documents before they are
  // stored; a failed read keeps the sheet open.
  if (!m_GeomPage.GetSafeHwnd()) return true;
  // Reached only when the page has a window; a page that was never opened stores its measurements
  // as loaded.
  return m_GeomPage.ApplyXmlMeasurements();
}

HRESULT CFeatPointDialog::SetProperties(double r, double g, double b) {
  const CFeatPointGeomPage& p = m_GeomPage;
  return m_pFeatData->SetProperties(
      p.m_strName, p.m_strDescription, m_NotesPage.m_strNotes, p.m_dX, p.m_dY, p.m_dZ, p.m_dI, p.m_dJ, p.m_dK,
      p.m_strLocFile, p.m_dLocKurtosis, p.m_dLocMeanShift, p.m_strLocMeasName, p.m_nLocSampleSize, p.m_dLocSkewness,
      p.m_dLocStdDev, p.m_dLocMeanShift2, p.m_dLocStdDev2, p.m_dLocSkewness2, p.m_dLocKurtosis2, p.m_dLocAxis1,
      p.m_dLocAxis2, static_cast<int>(p.m_tLocFileTime), ValuesOrNull(p.m_pLocDeviations),
      ValuesOrNull(p.m_pLocDeviations2), p.m_strSizeFile, p.m_dSizeKurtosis, p.m_dSizeMeanShift,
      p.m_strSizeMeasName, p.m_nSizeSampleSize, p.m_dSizeSkewness, p.m_dSizeStdDev,
      static_cast<int>(p.m_tSizeFileTime), ValuesOrNull(p.m_pSizeValues), r, g, b);
}
