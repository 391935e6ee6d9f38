#pragma once
// A feature's data source, sigma range and library link, read into its
// record and written back.
#include "com/ptr.h"
#include "model/CFeatData.h"
#include "model/QXFeatureCodes.h"
#include "procmodel/procmodel.h"

namespace featsteps {

// The library link into the record; what cannot be read stays.
inline void ReadLink(IAPFeature3* feature3, CFeatData& d) {
  long linked = 0;
  int id = 0;
  if (!feature3 || FAILED(feature3->GetLibraryLink(&linked, &id))) return;
  d.m_libraryFlag = static_cast<int>(linked);
  d.m_libraryId = id;
}

// Reads the data source (and the preference choice it names), the sigma
// range and, with link, the library link; what cannot be read stays.
inline void ReadSourceAndLink(IAPFeature* f, CFeatData& d, int* prefRadio, int* override, int* sigmaRange,
                              bool link) {
  CComQIPtr<IAPFeature2> feature2(f);
  if (feature2) {
    int source = d.m_dataSource;
    if (SUCCEEDED(feature2->GetDataSource(&source))) d.m_dataSource = source;
    DataSourceToPreference(d.m_dataSource, prefRadio, override);
  }
  CComQIPtr<IAPFeature3> feature3(f);
  if (!feature3) return;
  int range = *sigmaRange;
  if (SUCCEEDED(feature3->GetSigmaRange(&range))) *sigmaRange = range;
  if (link) ReadLink(feature3, d);
}

// Writes the data source the preference choice names, then the sigma range
// and the library link; an element without those interfaces skips them.
inline void WriteSourceAndLink(IAPFeature* f, IAPFeature3* feature3, CFeatData& d, int prefRadio, int override,
                               int sigmaRange) {
  CComQIPtr<IAPFeature2> feature2(f);
  if (feature2) {
    d.m_dataSource = PreferenceToDataSource(prefRadio, override);
    feature2->SetDataSource(d.m_dataSource);
  }
  if (feature3) {
    feature3->SetSigmaRange(sigmaRange);
    feature3->SetLibraryLink(d.m_libraryFlag, d.m_libraryId);
  }
}

}  // namespace featsteps
