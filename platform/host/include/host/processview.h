#pragma once
// The host's process view: its document, annotations of process elements,
// normals, scan points, the sinks of a module, and the simulation services:
// it runs a bound simulation model, keeps measurement reports, and plays the
// build, Monte Carlo and high-low animations. IProcessViewManager2 to
// IProcessViewManager8 each continue the previous one and are reached by
// QueryInterface.
#include "com/unknown.h"
#include "host/broker.h"
#include "host/ids.h"
#include "host/jtpick.h"
#include "host/model.h"
#include "host/picking.h"
#include "host/viewsinks.h"
#include "simmodel/IKytSimModel.h"

struct IProcessDocManager : IUnknown {
  // The view's process document, with a reference; E_FAIL and null when the
  // view has none.
  virtual HRESULT GetAPDocInterface(IAPDocument** document) = 0;
  // The broker handle of the view's 3-D document (IJW3DDocument).
  virtual HRESULT Get3DDocHandle(ULONG* handle) = 0;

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

  // JT picks: sinks as the pick sinks; the kinds a pick may hit (count 0/1
  // switches, five used) and the filter state (1, 4, 8 or 16) that decides
  // which shapes the pick manager recognises.
  virtual HRESULT RegisterPViewJtPickSink(IAPPViewJtPickSink* sink) = 0;
  virtual HRESULT UnregisterPViewJtPickSink(IAPPViewJtPickSink* sink) = 0;
  virtual HRESULT EnableJtPickTypes(int* types, int count) = 0;
  virtual HRESULT SetPickFilterState(int state) = 0;
  // The element shown under a key of the 3-D document, with a reference;
  // E_FAIL and null for a key that names none.
  virtual HRESULT GetIAPElementFromKey(ULONG key, IAPElement** element) = 0;
  virtual HRESULT GetIPickManager(IPickFeatureManager** manager) = 0;

  // The model later runs, reports and animations use (null: none). The view
  // holds a reference; binding another or null drops the reports.
  virtual HRESULT BindIKytSimModel(IKytSimModel* model) = 0;
  // Reads the statistics of every measurement of the bound model into the
  // view's measurement reports. E_FAIL without a model or without samples.
  virtual HRESULT InitializeMeasurementReports() = 0;
  // Measurement icons (a MeasurementAnnType) on every reported measurement
  // (S_FALSE while there is none), or one annotation on one measurement
  // (E_FAIL for a measurement without a report).
  virtual HRESULT CreateAllMeasIcons(int kind) = 0;
  virtual HRESULT CreateAMeasurementAnnotation(IAPElement* measurement, int kind) = 0;
  virtual HRESULT RemoveAMeasurementAnnotation(IAPElement* measurement, int kind) = 0;
  // Writes the reports as text to a file the user picks (S_FALSE when the
  // user cancels; the file is replaced whole or not at all).
  virtual HRESULT WriteTextReportFile() = 0;
  // Shows one report of a measurement. E_FAIL without its report data.
  virtual HRESULT DrawHistogramRpt(IAPElement* measurement) = 0;
  virtual HRESULT DrawProcessRpt(IAPElement* measurement) = 0;
  virtual HRESULT DrawHLMRpt(IAPElement* measurement) = 0;
  // Redisplays an element after its colour or transparency changed.
  virtual HRESULT ChangeFeatureMaterial(IAPElement* feature) = 0;
  virtual HRESULT ChangePartMaterial(IAPElement* part) = 0;

  // Monte Carlo animation of the parts below node: amplification of the
  // shown deviations; justSimulate 1 runs without showing the builds;
  // showStatus shows progress. Sims runs count samples of the bound model
  // (E_FAIL without one or without Init); NomSim shows the nominal build.
  virtual HRESULT AnimateMonteCarloInit(IAPGeometryNode* node, float amplification, LONG justSimulate,
                                        LONG showStatus) = 0;
  virtual HRESULT AnimateMonteCarloSims(int count) = 0;
  virtual HRESULT AnimateMonteCarloNomSim() = 0;
  virtual HRESULT AnimateMonteCarloFree() = 0;

  // Build animation over the assembly operations below node, in document
  // order, starting assembled. Next/Previous move one operation; Cycles
  // assemble or explode that many times over; All go to the end. Each fails
  // (E_FAIL) before Init; a step past the end gives S_FALSE. GetStatus: can
  // the next be assembled, the previous exploded, all assembled, all exploded.
  virtual HRESULT AnimateStepByStepInit(IAPGeometryNode* node) = 0;
  virtual HRESULT AnimateStepByStepSetPrefs(int steps, int pauseMs, LONG showProblems) = 0;
  virtual HRESULT AnimateStepByStepAssembleNext() = 0;
  virtual HRESULT AnimateStepByStepExplodePrevious() = 0;
  virtual HRESULT AnimateStepByStepAssembleCycles(int cycles) = 0;
  virtual HRESULT AnimateStepByStepExplodeCycles(int cycles) = 0;
  virtual HRESULT AnimateStepByStepAssembleAll() = 0;
  virtual HRESULT AnimateStepByStepExplodeAll() = 0;
  virtual HRESULT AnimateStepByStepGetStatus(LONG* assembleNext, LONG* explodePrevious, LONG* allAssembled,
                                             LONG* allExploded) = 0;
  virtual HRESULT AnimateStepByStepFree() = 0;

  // High-low animation of a measurement: its build at median + HLM/2 and
  // median - HLM/2, or cycles between both. Needs the bound model's HLM
  // run (E_FAIL otherwise). Free with resetToNominal 1 puts the parts back.
  virtual HRESULT AnimateHighLowInit(IAPGeometryNode* node, float amplification, int steps) = 0;
  virtual HRESULT AnimateHighLowSimsForMeasOp(IAPElement* measurement, int cycles) = 0;
  virtual HRESULT AnimateHighLowHighForMeasOp(IAPElement* measurement) = 0;
  virtual HRESULT AnimateHighLowLowForMeasOp(IAPElement* measurement) = 0;
  virtual HRESULT AnimateHighLowFree(LONG resetToNominal) = 0;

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
  // As InitializeMeasurementReports, from the results stored on the
  // measurement operations of the view's document. E_FAIL when none has any.
  virtual HRESULT InitializeStoredMeasurementReports() = 0;
  // The quality-data display of the view's SPC measurements: the mode, then
  // the annotations with the XYZ report flags and the four kind flags.
  virtual HRESULT InitializeQualityData() = 0;
  virtual HRESULT ShowQualityData(LONG x, LONG y, LONG z, LONG boxWhisker, LONG controlChart, LONG process,
                                  LONG histogram) = 0;
  virtual HRESULT HideQualityData() = 0;

 protected:
  ~IProcessViewManager4() = default;
};

struct IProcessViewManager5 : IProcessViewManager4 {
  // Writes a report of the measurement as a PostScript file at file and,
  // when print is 1, prints it on the printer device (null with print 0).
  virtual HRESULT PrintHistogramReport(IAPElement* measurement, LONG print, const char* device, const char* file) = 0;
  virtual HRESULT PrintProcessReport(IAPElement* measurement, LONG print, const char* device, const char* file) = 0;
  virtual HRESULT PrintHlmReport(IAPElement* measurement, LONG print, const char* device, const char* file) = 0;

 protected:
  ~IProcessViewManager5() = default;
};

struct IProcessViewManager6 : IProcessViewManager5 {
  // Shows a scan point as a point of shape (0 circle, 1 square) and size in
  // the colour colour[0..2] (red, green, blue fractions); the point becomes
  // the element's annotation.
  virtual HRESULT DisplayScanPoint(IAPElement* element, int shape, double size, const double* colour) = 0;
  // Drops the measurement reports read from stored results (S_FALSE when
  // the reports are none or a model's).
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
  // Ends the Monte Carlo animation (S_FALSE when none runs).
  virtual HRESULT EndMonteCarloAnimations() = 0;
  // Runs the bound model's HLM analysis. E_FAIL without a model or Init.
  virtual HRESULT PerformHlmAnalysisWithStatus(LONG showStatus) = 0;
  // Nonzero: the module skips what follows a run (reports, icons). The host
  // or the user sets it; SetSkipResultsFlag changes it for the module.
  virtual HRESULT GetSkipResultsFlag(LONG* skip) = 0;
  virtual HRESULT SetSkipResultsFlag(LONG skip) = 0;

 protected:
  ~IProcessViewManager7() = default;
};

struct IProcessViewManager8 : IProcessViewManager7 {
  // Runs the bound model's mean-shift analysis. E_FAIL without a model or Init.
  virtual HRESULT PerformMeanShiftAnalysis() = 0;
  virtual HRESULT DrawMeanShiftRpt(IAPElement* measurement) = 0;

 protected:
  ~IProcessViewManager8() = default;
};
