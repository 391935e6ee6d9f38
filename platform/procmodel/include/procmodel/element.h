#pragma once
// Every model object: IAPElement (and its continuations, which hold the
// document preferences kept on the process root), IAPNode for elements of the
// tree, and named string properties.
//
// Texts are 8-bit. A getter into a caller's buffer copies at most size - 1
// bytes and a terminating zero; it answers S_FALSE when the text was cut,
// E_POINTER for a null buffer or a size below 1. The ...Size getters give the
// length without the terminator.
#include "com/unknown.h"
#include "procmodel/ids.h"
#include "procmodel/types.h"

struct IAPElement : IUnknown {
  virtual HRESULT GetName(char* buffer, long size) = 0;
  virtual HRESULT GetNameSize(long* size) = 0;
  virtual HRESULT SetName(const char* name) = 0;
  virtual HRESULT GetDescription(char* buffer, long size) = 0;
  virtual HRESULT GetDescriptionSize(long* size) = 0;
  virtual HRESULT SetDescription(const char* text) = 0;
  // The document that made the element (the element keeps it alive).
  virtual HRESULT GetDocument(IAPDocument** document) = 0;
  // Elements that refer to this one: constraints and custom operations that
  // name a feature, datums that hold it. Index from 0.
  virtual HRESULT GetNumDependents(int* count) = 0;
  virtual HRESULT GetDependent(int index, IAPElement** dependent) = 0;
  // A property under a key (keys compare by their text). E_FAIL when absent.
  virtual HRESULT GetProperty(IAPPropertyKey* key, IAPProperty** property) = 0;
  // Sets or replaces the property of the key; a null property removes it.
  virtual HRESULT SetProperty(IAPPropertyKey* key, IAPProperty* property) = 0;

 protected:
  ~IAPElement() = default;
};

struct IAPElement2 : IAPElement {
 protected:
  ~IAPElement2() = default;
};

// Simulation and report preferences (meaningful on the process root).
// Lists go out in task memory that the caller frees with CoTaskMemFree
// (null with count 0 when empty).
struct IAPElement3 : IAPElement2 {
  virtual HRESULT GetNumMCSims(int* value) = 0;
  virtual HRESULT SetNumMCSims(int value) = 0;
  virtual HRESULT GetAnimateWithMCSims(long* value) = 0;
  virtual HRESULT SetAnimateWithMCSims(long value) = 0;
  virtual HRESULT GetHLMWithMCSims(long* value) = 0;
  virtual HRESULT SetHLMWithMCSims(long value) = 0;
  virtual HRESULT GetMCSimAnimateAmp(float* value) = 0;
  virtual HRESULT SetMCSimAnimateAmp(float value) = 0;
  virtual HRESULT GetSBSAnimNumCycles(int* value) = 0;
  virtual HRESULT SetSBSAnimNumCycles(int value) = 0;
  virtual HRESULT GetSBSAnimNumSteps(int* value) = 0;
  virtual HRESULT SetSBSAnimNumSteps(int value) = 0;
  virtual HRESULT GetSimDisplayStatusBar(long* value) = 0;
  virtual HRESULT SetSimDisplayStatusBar(long value) = 0;
  virtual HRESULT GetHighLowSimAmpFactor(float* value) = 0;
  virtual HRESULT SetHighLowSimAmpFactor(float value) = 0;
  virtual HRESULT GetHighLowNumCycles(int* value) = 0;
  virtual HRESULT SetHighLowNumCycles(int value) = 0;
  virtual HRESULT GetSBSAnimShowProbs(long* value) = 0;
  virtual HRESULT SetSBSAnimShowProbs(long value) = 0;
  virtual HRESULT GetHighLowNumSteps(int* value) = 0;
  virtual HRESULT SetHighLowNumSteps(int value) = 0;
  virtual HRESULT GetDefaultAnnReports(int* count, int** kinds) = 0;
  virtual HRESULT SetDefaultAnnReports(int count, const int* kinds) = 0;
  virtual HRESULT GetSpcXyzReports(long* x, long* y, long* z) = 0;
  virtual HRESULT SetSpcXyzReports(long x, long y, long z) = 0;
  virtual HRESULT GetTableAnnProps(int* count, int** props) = 0;
  virtual HRESULT SetTableAnnProps(int count, const int* props) = 0;

 protected:
  ~IAPElement3() = default;
};

// Point-cloud display, simulation data source and the XML search path.
struct IAPElement4 : IAPElement3 {
  virtual HRESULT GetPointShape(int* value) = 0;
  virtual HRESULT SetPointShape(int value) = 0;
  virtual HRESULT GetPointSize(double* value) = 0;
  virtual HRESULT SetPointSize(double value) = 0;
  virtual HRESULT GetInSpecColor(double* r, double* g, double* b) = 0;
  virtual HRESULT SetInSpecColor(double r, double g, double b) = 0;
  virtual HRESULT GetOutOfSpecColor(double* r, double* g, double* b) = 0;
  virtual HRESULT SetOutOfSpecColor(double r, double g, double b) = 0;
  virtual HRESULT GetNormalScale(double* value) = 0;
  virtual HRESULT SetNormalScale(double value) = 0;
  virtual HRESULT GetSimulationDataSource(int* value) = 0;
  virtual HRESULT SetSimulationDataSource(int value) = 0;
  virtual HRESULT GetXmlSearchPath(char* buffer, long size) = 0;
  virtual HRESULT SetXmlSearchPath(const char* path) = 0;

 protected:
  ~IAPElement4() = default;
};

// Analysis preferences and the tolerance-library mark.
struct IAPElement5 : IAPElement4 {
  virtual HRESULT GetGdtStandard(int* value) = 0;  // 0 ASME 1994, 1 ISO
  virtual HRESULT SetGdtStandard(int value) = 0;
  virtual HRESULT GetExtremeSimulation(long* value) = 0;
  virtual HRESULT SetExtremeSimulation(long value) = 0;
  virtual HRESULT GetExtremeSimulationFlag(long* value) = 0;  // the same flag
  virtual HRESULT GetProcessRptSigmaLevel(int* value) = 0;
  virtual HRESULT SetProcessRptSigmaLevel(int value) = 0;
  virtual HRESULT GetToleranceSigmaLevel(int* value) = 0;
  virtual HRESULT SetToleranceSigmaLevel(int value) = 0;
  virtual HRESULT GetUseLeaderLine(long* value) = 0;
  virtual HRESULT SetUseLeaderLine(long value) = 0;
  virtual HRESULT GetShowMeasDescription(long* value) = 0;
  virtual HRESULT SetShowMeasDescription(long value) = 0;
  // An element of a tolerance-library document.
  virtual HRESULT GetIsLibraryElement(long* value) = 0;
  virtual HRESULT SetIsLibraryElement(long value) = 0;

 protected:
  ~IAPElement5() = default;
};

struct IAPElement6 : IAPElement5 {
  virtual HRESULT GetMSCWithMCSims(long* value) = 0;
  virtual HRESULT SetMSCWithMCSims(long value) = 0;

 protected:
  ~IAPElement6() = default;
};

// A node of the process tree: ordered children, one or more parents (a node
// linked under several parents), a note.
struct IAPNode : IUnknown {
  virtual HRESULT GetNumChildren(int* count) = 0;
  virtual HRESULT GetChild(int index, IAPNode** child) = 0;
  // Position of a child from 0; E_FAIL (and -1) when it is not a child.
  virtual HRESULT FindChild(IAPNode* child, int* index) = 0;
  // Parents in the order of linking; index 0 is the first parent.
  virtual HRESULT GetNumParents(int* count) = 0;
  virtual HRESULT GetParent(int index, IAPNode** parent) = 0;
  virtual HRESULT GetNoteSize(long* size) = 0;
  virtual HRESULT GetNote(char* buffer, long size) = 0;
  virtual HRESULT SetNote(const char* note) = 0;

 protected:
  ~IAPNode() = default;
};

// Key of a named property ("JtAssemblyFileName", "JtInstanceName",
// "ToleranceLibraryFileName").
struct IAPPropertyKey : IUnknown {
  virtual HRESULT SetKey(const char* key) = 0;
  virtual HRESULT GetKey(char* buffer, long size) = 0;

 protected:
  ~IAPPropertyKey() = default;
};

struct IAPProperty : IUnknown {
  // Persistent properties are saved with the document; others are not.
  virtual HRESULT SetPersistanceFlag(long persistent) = 0;
  virtual HRESULT GetPersistanceFlag(long* persistent) = 0;

 protected:
  ~IAPProperty() = default;
};

struct IAPStringProperty : IAPProperty {
  virtual HRESULT GetValueSize(long* size) = 0;
  virtual HRESULT GetValue(char* buffer, long size) = 0;
  virtual HRESULT SetValue(const char* value) = 0;

 protected:
  ~IAPStringProperty() = default;
};
