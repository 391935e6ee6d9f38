#pragma once
// The host's process view: its document, annotations of process elements,
// normals, scan points, and the sinks of a module. IProcessViewManager2 to
// IProcessViewManager8 each continue the previous one and are reached by
// QueryInterface.
#include "com/unknown.h"
#include "host/broker.h"
#include "host/ids.h"
#include "host/model.h"
#include "host/viewsinks.h"

struct IProcessDocManager : IUnknown {
  // The view's process document, with a reference; E_FAIL and null when the
  // view has none.
  virtual HRESULT GetAPDocInterface(IAPDocument** document) = 0;

 protected:
  ~IProcessDocManager() = default;
};

struct IProcessDocManager2 : IProcessDocManager {
  // The tolerance-library document of the process document.
  virtual HRESULT GetToleranceLibraryDocument(IAPDocument** document) = 0;

 protected:
  ~IProcessDocManager2() = default;
};

struct IProcessViewManager : IUnknown {
  virtual HRESULT GetProcessDoc(IProcessDocManager** manager) = 0;

  // Sinks: registering one twice keeps it once; unregistering one that is
  // not registered gives S_FALSE.
  virtual HRESULT RegisterPViewPickSink(IAPPViewPickSink* sink) = 0;
  virtual HRESULT UnregisterPViewPickSink(IAPPViewPickSink* sink) = 0;
  virtual HRESULT RegisterPViewVisibilitySink(IAPPViewVisibilitySink* sink) = 0;
  virtual HRESULT UnregisterPViewVisibilitySink(IAPPViewVisibilitySink* sink) = 0;
  virtual HRESULT RegisterPViewContextMenuSink(IAPPViewContextMenuSink* sink) = 0;
  virtual HRESULT UnregisterPViewContextMenuSink(IAPPViewContextMenuSink* sink) = 0;

  // The annotation of an element: created hidden, then shown, hidden,
  // highlighted (flag 1) or not (0), deleted. Showing, hiding and
  // highlighting an annotation that was never created fail with E_FAIL;
  // deleting one gives S_FALSE.
  virtual HRESULT CreatePDocElementAnn(IAPElement* element) = 0;
  virtual HRESULT IsCreatedPDocElementAnn(IAPElement* element, LONG* created) = 0;
  virtual HRESULT ShowPDocElementAnn(IAPElement* element) = 0;
  virtual HRESULT NoShowPDocElementAnn(IAPElement* element) = 0;
  virtual HRESULT HighlightPDocElementAnn(IAPElement* element, LONG flag) = 0;
  virtual HRESULT DeletePDocElementAnn(IAPElement* element) = 0;
  // The datum annotation of a feature (the view decides which carry one).
  virtual HRESULT CreateAnnForDatumFeat(IAPElement* feature) = 0;
  virtual HRESULT DeleteAnnForDatumFeat(IAPElement* feature) = 0;
  // The discretized grid points of a feature.
  virtual HRESULT ShowDiscPoints(IAPElement* feature) = 0;
  virtual HRESULT RemoveDiscPoints(IAPElement* feature) = 0;
  // Which values the table annotation shows (count codes).
  virtual HRESULT SetProcessAnnotationPrefs(int count, const int* codes) = 0;
  // Removes the measurement icons of a kind (a MeasurementAnnType value).
  virtual HRESULT RemoveAllMeasIcons(int kind) = 0;

  virtual HRESULT Get3DViewHandle(ULONG* handle) = 0;
  virtual HRESULT GetJWObjectBroker(IJWObjectBroker** broker) = 0;

 protected:
  ~IProcessViewManager() = default;
};

struct IProcessViewManager2 : IProcessViewManager {
  virtual HRESULT RegisterPViewSessionSink(IAPPViewSessionSink* sink) = 0;
  virtual HRESULT UnregisterPViewSessionSink(IAPPViewSessionSink* sink) = 0;

 protected:
  ~IProcessViewManager2() = default;
};

struct IProcessViewManager3 : IProcessViewManager2 {
  // A normal vector at origin (3 floats) along direction (3 floats); a second
  // call for the element replaces the first.
  virtual HRESULT ShowNormal(IAPElement* element, const float* origin, const float* direction, float length) = 0;
  virtual HRESULT RemoveNormal(IAPElement* element) = 0;

 protected:
  ~IProcessViewManager3() = default;
};

struct IProcessViewManager4 : IProcessViewManager3 {
  // The file the view's document was last saved to.
  virtual HRESULT SetDocumentPath(const char* path) = 0;

 protected:
  ~IProcessViewManager4() = default;
};

struct IProcessViewManager5 : IProcessViewManager4 {
 protected:
  ~IProcessViewManager5() = default;
};

struct IProcessViewManager6 : IProcessViewManager5 {
  // Shows a scan point as a point of shape (0 circle, 1 square) and size in
  // the colour colour[0..2] (red, green, blue fractions); the point becomes
  // the element's annotation.
  virtual HRESULT DisplayScanPoint(IAPElement* element, int shape, double size, const double* colour) = 0;
  virtual HRESULT FreeStoredResults() = 0;

 protected:
  ~IProcessViewManager6() = default;
};

struct IProcessViewManager7 : IProcessViewManager6 {
  virtual HRESULT InitPrincipalComponentAnimation(IAPGeometryNode* root, float amplitude, int steps,
                                                  int component) = 0;
  virtual HRESULT AnimatePrincipalComponent(IAPGeometryNode* part, int cycles) = 0;
  virtual HRESULT EndPrincipalComponentAnimation(LONG restore) = 0;
  // Annotations: drawn with a leader line (1) or not (0); measurement
  // annotations show their description (1) or not (0).
  virtual HRESULT SetAnnotationLeaderLine(LONG use) = 0;
  virtual HRESULT SetShowMeasurementDescription(LONG show) = 0;

 protected:
  ~IProcessViewManager7() = default;
};

struct IProcessViewManager8 : IProcessViewManager7 {
 protected:
  ~IProcessViewManager8() = default;
};
