#pragma once
// Two routines the feature sheets and their pages share: which variation
// sources the preferences page may offer for a feature, and widening a
// combo's drop-down to its longest entry.
#include "com/hresult.h"
#include "com/unknown.h"

class CComboBox;
struct IAPDocument;

class CFeatureListHelper {
 public:
  virtual ~CFeatureListHelper() = default;

  // From the feature's data source and sigma range and the document's
  // "Run Extreme Simulations" flag: the enable and selection states of the
  // preferences page's override box, three source radios and sigma combo,
  // and the sigma range. An unknown source leaves the nine flags as the
  // caller preset them; the extreme flag then clears every enable.
  // E_FAIL, every output untouched, when the feature answers no IAPFeature
  // chain, a read fails, or the document's root cannot be had.
  static HRESULT GetDataSourceChoices(IUnknown* feature, IAPDocument* document, int* enableOverride,
                                      int* overrideOn, int* enableGeometric, int* selectGeometric,
                                      int* enableStatistical, int* selectStatistical, int* enableSynchronized,
                                      int* selectSynchronized, int* enableSigma, int* sigmaRange);
  // The sheets' name for the same routine.
  static HRESULT GetLibraryClassSettings(IUnknown* libraryClass, IAPDocument* libraryDocument, int* enableOverride,
                                         int* overrideOn, int* enableGeometric, int* selectGeometric,
                                         int* enableStatistical, int* selectStatistical, int* enableSynchronized,
                                         int* selectSynchronized, int* enableSigma, int* sigmaRange) {
    return GetDataSourceChoices(libraryClass, libraryDocument, enableOverride, overrideOn, enableGeometric,
                                selectGeometric, enableStatistical, selectStatistical, enableSynchronized,
                                selectSynchronized, enableSigma, sigmaRange);
  }

  // Widens the drop-down so the widest entry plus a scroll bar and two
  // edges fits; never narrows it. E_FAIL for a null combo.
  static HRESULT FitComboDropWidth(CComboBox* combo);
};
