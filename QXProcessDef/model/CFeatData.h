#pragma once
// Abstract base of the feature objects: what every feature carries besides
// its node data: four tolerances, three distributions, the data source and
// the tolerance-library link.
#include <functional>

#include "afx/cstring.h"
#include "model/CNodeData.h"
#include "model/QXFeatureCodes.h"
#include "model/QXRecordMode.h"

class CSizeTolerance;
class CGdtTolerance;
class CRecordStore;
class CFeatStore;

class CFeatData : public CNodeData {
 public:
  CFeatData(int typeCode, IAPElement* element, IProcessViewManager* view, IAPElement* parent);
  ~CFeatData() override = default;

  virtual HRESULT LoadFromModel() = 0;
  virtual HRESULT StoreToModel() = 0;

  // The distributions the store writes: a sheet offers no other.
  enum Distribution { kSizeDistribution, kLocOrtDistribution, kFormDistribution };
  virtual bool StoresDistribution(Distribution) const { return true; }

  // The colour the feature shares with its part: -1, -1, -1 for a default
  // feature; the parent part's colour when it has a JT file and a colour of
  // its own; else the caller's colour stays. E_FAIL only when the part's JT
  // file name cannot be read.
  HRESULT GetCommonPartColor(BOOL isDefault, double* r, double* g, double* b);

  // Appends the library's default classes (as IAPFeature) to destination;
  // the flag is 1 when the library lists any default. E_FAIL, flag 0 and
  // nothing appended, when the library or its list cannot be reached.
  HRESULT GetLibraryFeatures(IUnknown* documentManager, IAPPointerList* destination, int* hasClasses);
  // Takes the tolerances and distributions of a library class. All or
  // nothing: E_FAIL leaves the object as it was.
  HRESULT CopyLibraryTolerances(IAPFeature* libraryClass);

  CString GetSizeDistributionText() const;
  CString GetFormDistributionText() const;
  CString GetLocOrtDistributionText() const;

  // Made and deleted by the typed object; loaded and stored in this order.
  CSizeTolerance* m_pSizeTol = nullptr;
  CGdtTolerance* m_pLocTol = nullptr;
  CGdtTolerance* m_pOrtTol = nullptr;
  CGdtTolerance* m_pFormTol = nullptr;
  int m_sizeDistrib = 5;
  double m_sizeSkewness = 0.0;
  double m_sizeKurtosis = 0.0;
  int m_locOrtDistrib = 5;
  double m_locOrtSkewness = 0.0;
  double m_locOrtKurtosis = 0.0;
  int m_formDistrib = 5;
  double m_formSkewness = 0.0;
  double m_formKurtosis = 0.0;
  int m_dataSource = QX_SOURCE_GLOBAL_PREFERENCES;
  int m_libraryFlag = 0;
  int m_libraryId = 0;
  // Edited: faces of the element that its document held and could not
  // read, a line each (empty for none).
  CString m_unreadFaces;

 protected:
  // The view's process document and its tolerance library; E_FAIL when
  // either cannot be reached.
  HRESULT GetStoreDocuments(IAPDocument** processDocument, IAPDocument** libraryDocument);
  // Begins a store in the library or the process document; an element made
  // for the library is marked as one.
  HRESULT BeginStore(CFeatStore& store, IAPDocument* processDocument, IAPDocument* libraryDocument,
                     bool toLibrary);
  // Makes a stored element a default: a library element through the
  // library document, any other through the process document.
  virtual HRESULT Register(IAPDocument* processDocument, IAPNode* node);
  // Makes a library element its library's default.
  virtual HRESULT RegisterLibraryDefault(IAPDocument* processDocument, IAPFeature3* feature);
  // After an edit is placed: a library element that is its library's
  // default is registered again; any other has its annotation made anew
  // when it has one (annotated).
  HRESULT RefreshEdited(IAPDocument* processDocument, IAPElement* element, IAPFeature3* feature3, bool annotated);
  // Shows a stored element's annotation and moves the highlight from the
  // parent to it.
  HRESULT ShowStored(IAPElement* element);
  // The end every feature store shares, once the element holds its values:
  // a default feature is registered; any other goes to its place (an edit
  // after beforeEditPlace, which moves its children), has its annotation
  // made (outside the library) or refreshed, is registered when it is the
  // default and is shown (an edit only when the view shows it already).
  // Commits the store when all of it succeeded.
  HRESULT FinishStore(CFeatStore& store, IAPDocument* processDocument, int mode, bool inLibrary, bool isDefault,
                      const std::function<HRESULT()>& beforeEditPlace);
};

// The text of one distribution for a list: the prefix, then the type's word
// or the Pearson values; nothing for a type that is not set.
CString DistributionText(const char* prefix, int type, double skewness, double kurtosis);
