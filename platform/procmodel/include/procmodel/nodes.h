#pragma once
// Kinds of tree node: assemblies, parts and fixtures, group, geometry and
// tolerance-library nodes, operations with their constraints, measurement
// operations and groups, SPC measurements. Each element answers exactly the
// kind interfaces of its kind.
#include "com/unknown.h"
#include "procmodel/ids.h"
#include "procmodel/types.h"

// Markers.
struct IAPAssembly : IUnknown {
 protected:
  ~IAPAssembly() = default;
};
struct IAPFixture : IUnknown {
 protected:
  ~IAPFixture() = default;
};
struct IAPGroupNode : IUnknown {
 protected:
  ~IAPGroupNode() = default;
};
struct IAPGeometryNode : IUnknown {
 protected:
  ~IAPGeometryNode() = default;
};
struct IAPToleranceLibraryNode : IUnknown {
 protected:
  ~IAPToleranceLibraryNode() = default;
};
struct IAPAssemblyOperation : IUnknown {
 protected:
  ~IAPAssemblyOperation() = default;
};
struct IAPKinematicAssemblyOperation : IUnknown {
 protected:
  ~IAPKinematicAssemblyOperation() = default;
};
// An SPC measurement: one measurement of a quality-data file. Kind 1 XYZ,
// 2 value. Anchor kind 1 keeps the first point, 2 both (3 doubles each); the
// getters copy into a buffer of the given capacity (S_FALSE when cut).
struct IAPSPCMeasurement : IUnknown {
  virtual HRESULT SetMeasType(int kind) = 0;
  virtual HRESULT SetXmlFileName(const char* name) = 0;
  virtual HRESULT GetXmlFileName(char* buffer, long size) = 0;
  virtual HRESULT SetSpcMeasName(const char* name) = 0;
  virtual HRESULT GetSpcMeasName(char* buffer, long size) = 0;
  virtual HRESULT SetAnchors(int anchorKind, const double* first, const double* second) = 0;

 protected:
  ~IAPSPCMeasurement() = default;
};

// A part: JT file name, colour (components 0 to 1), transparency, instance
// placements (4x4 single-precision matrices, row by row, 16 floats each; out
// in task memory), its datums and DRFs in the order added.
struct IAPPart : IUnknown {
  virtual HRESULT GetJtFileName(char* buffer, long size) = 0;
  virtual HRESULT SetJtFileName(const char* name) = 0;
  virtual HRESULT IsColorSet(long* set) = 0;
  virtual HRESULT GetColor(double* r, double* g, double* b) = 0;
  virtual HRESULT SetColor(double r, double g, double b) = 0;
  virtual HRESULT GetTransparency(double* value) = 0;
  // A display property: it notifies no sink.
  virtual HRESULT SetTransparency(double value) = 0;
  virtual HRESULT GetInstanceTransforms(int* count, float** matrices) = 0;
  virtual HRESULT SetInstanceTransforms(int count, const float* matrices) = 0;
  virtual HRESULT GetNumDatums(int* count) = 0;
  virtual HRESULT GetDatum(int index, IAPDatum** datum) = 0;
  // Appends; E_FAIL when the datum belongs to a part already.
  virtual HRESULT AddDatum(IAPDatum* datum) = 0;
  virtual HRESULT GetNumDrfs(int* count) = 0;
  virtual HRESULT GetDrf(int index, IAPDrf** drf) = 0;
  virtual HRESULT AddDrf(IAPDrf* drf) = 0;
  // Detaches a datum of the part (it lives on unattached); DRFs that name it
  // keep their entries. E_FAIL when the datum is not one of the part's.
  virtual HRESULT RemoveDatum(IAPDatum* datum) = 0;
  // Detaches a DRF of the part (it lives on unattached); tolerances that
  // cite it keep citing it. E_FAIL when the DRF is not one of the part's.
  virtual HRESULT RemoveDrf(IAPDrf* drf) = 0;
  // The part's placement: twelve doubles, the rotation row by row, then the
  // translation. A new part has the identity. E_INVALIDARG (nothing kept)
  // for a value that is no finite number. Sends no document event: the
  // simulation start resets placements and an event would end the mode.
  virtual HRESULT SetTransformation(const double* matrix) = 0;
  virtual HRESULT GetTransformation(double* matrix) = 0;

 protected:
  ~IAPPart() = default;
};

struct IAPPart2 : IAPPart {
  virtual HRESULT IsFixture(long* fixture) = 0;
  // From now on the part is a fixture and answers IAPFixture.
  virtual HRESULT MakeFixture() = 0;

 protected:
  ~IAPPart2() = default;
};

// One constraint of an operation, between object (FROM) and target (TO)
// features, kept in the order added; a type and an optional value.
struct IAPConstraint : IUnknown {
  virtual HRESULT GetOperation(IAPOperation** operation) = 0;
  virtual HRESULT SetOperation(IAPOperation* operation) = 0;
  virtual HRESULT GetNumObjectFeatures(int* count) = 0;
  virtual HRESULT GetObjectFeature(int index, IAPFeature** feature) = 0;
  virtual HRESULT AddObjectFeature(IAPFeature* feature) = 0;
  virtual HRESULT RemoveObjectFeatureByIndex(int index) = 0;
  virtual HRESULT GetNumTargetFeatures(int* count) = 0;
  virtual HRESULT GetTargetFeature(int index, IAPFeature** feature) = 0;
  virtual HRESULT AddTargetFeature(IAPFeature* feature) = 0;
  virtual HRESULT RemoveTargetFeatureByIndex(int index) = 0;
  virtual HRESULT GetConstraintType(int* type) = 0;
  virtual HRESULT SetConstraintType(int type) = 0;
  virtual HRESULT IsValueSet(long* set) = 0;
  virtual HRESULT GetValue(double* value) = 0;
  // Sets the value and marks it set.
  virtual HRESULT SetValue(double value) = 0;

 protected:
  ~IAPConstraint() = default;
};

// A kinematic constraint's type (0 Coincident to 4 Dimension), dimension and
// weight in percent; a new constraint holds 0, 0.0 and 100.
struct IAPConstraint2 : IAPConstraint {
  virtual HRESULT GetKinematicType(int* type) = 0;
  virtual HRESULT SetKinematicType(int type) = 0;
  virtual HRESULT GetDimension(double* dimension) = 0;
  virtual HRESULT SetDimension(double dimension) = 0;
  virtual HRESULT GetWeight(int* weight) = 0;
  virtual HRESULT SetWeight(int weight) = 0;

 protected:
  ~IAPConstraint2() = default;
};

// The constraint list of assembly, kinematic and measurement operations.
struct IAPOperation : IUnknown {
  virtual HRESULT GetNumConstraints(int* count) = 0;
  virtual HRESULT GetConstraint(int index, IAPConstraint** constraint) = 0;
  // Appends and makes this the constraint's operation.
  virtual HRESULT AddConstraint(IAPConstraint* constraint) = 0;
  virtual HRESULT RemoveConstraint(IAPConstraint* constraint) = 0;
  virtual HRESULT RemoveConstraintByIndex(int index) = 0;

 protected:
  ~IAPOperation() = default;
};

struct IAPOperation2 : IAPOperation {
  virtual HRESULT GetActive(long* active) = 0;
  virtual HRESULT SetActive(long active) = 0;

 protected:
  ~IAPOperation2() = default;
};

struct IAPOperation3 : IAPOperation2 {
  virtual HRESULT GetUpdateMark(long* marked) = 0;
  virtual HRESULT SetUpdateMark(long marked) = 0;
  virtual HRESULT SetInactiveMark(long marked) = 0;
  virtual HRESULT SetStateFlag(int flag) = 0;
  // The process model's own flag kept with an active operation.
  virtual HRESULT SetActivationFlag(long flag) = 0;

 protected:
  ~IAPOperation3() = default;
};

// A custom operation: kind (1 custom measurement, 2 custom assembly
// operation, 3 none yet), keyed references to elements and keyed values
// (key, label, value). Texts into buffers of size.
struct IAPCustomOperation : IUnknown {
  virtual HRESULT GetKind(int* kind) = 0;
  virtual HRESULT SetKind(int kind) = 0;
  virtual HRESULT GetNumReferences(int* count) = 0;
  virtual HRESULT GetReference(int index, char* key, long size, IAPElement** target) = 0;
  // Sets the target of a key; a null target removes the key.
  virtual HRESULT SetReference(const char* key, IAPElement* target) = 0;
  virtual HRESULT GetNumValues(int* count) = 0;
  virtual HRESULT GetValue(int index, char* key, char* label, char* value, long size) = 0;
  virtual HRESULT AddValue(const char* key, const char* label, const char* value) = 0;
  // Remove the entry at index; the later ones move down.
  virtual HRESULT RemoveReference(int index) = 0;
  virtual HRESULT RemoveValue(int index) = 0;
  // The extension server (its programmatic id) and the chosen extension.
  virtual HRESULT GetExtensionSetName(char* buffer, long size) = 0;
  virtual HRESULT SetExtensionSetName(const char* name) = 0;
  virtual HRESULT GetExtensionName(char* buffer, long size) = 0;
  virtual HRESULT SetExtensionName(const char* name) = 0;
  // Limits of a custom measurement; a limit is set once it was written.
  virtual HRESULT GetLowerLimit(double* value) = 0;
  virtual HRESULT SetLowerLimit(double value) = 0;
  virtual HRESULT GetUpperLimit(double* value) = 0;
  virtual HRESULT SetUpperLimit(double value) = 0;
  virtual HRESULT IsLowerLimitSet(int* set) = 0;
  virtual HRESULT IsUpperLimitSet(int* set) = 0;
  virtual HRESULT GetIsRelative(int* relative) = 0;
  virtual HRESULT SetIsRelative(int relative) = 0;
  // 1 when the operation no longer matches its extension server (a mark
  // kept with the document).
  virtual HRESULT IsExtensionModified(int* modified) = 0;

 protected:
  ~IAPCustomOperation() = default;
};

// Active state and the stored simulation results: sample values with their
// nominal and the HLM contributors (the result entries). Setters send no
// document event: the results are copied while a simulation model, which a
// document event would drop, is being read.
struct IAPCustomOperation2 : IAPCustomOperation {
  virtual HRESULT GetActive(long* active) = 0;
  virtual HRESULT SetActive(long active) = 0;
  // *stored is nonzero while values are stored.
  virtual HRESULT GetResults(int* stored) = 0;
  // Null empties the stored values (count 0) with the figures read from them
  // (nominal, standard deviation, mean); any other argument is refused
  // (E_INVALIDARG): values come through SetNumResultValues and SetResultValue.
  virtual HRESULT SetResults(IUnknown* results) = 0;
  // The HLM contributors (result entries): compound name (into size bytes;
  // S_FALSE when cut), percent and DRF index (-500 for a node), in the order
  // added.
  virtual HRESULT GetNumResultEntries(int* count) = 0;
  virtual HRESULT RemoveResultEntry(int index) = 0;
  virtual HRESULT GetNumHlmContributors(int* count) = 0;
  virtual HRESULT GetHlmContributor(int index, char* name, long size, double* percent, int* drfIndex) = 0;
  virtual HRESULT RemoveHlmContributor(int index) = 0;
  // E_INVALIDARG for a null name or a percent that is no finite number.
  virtual HRESULT AddHlmContributor(const char* name, double percent, int drfIndex) = 0;
  // The number of values: the values at indexes below it stay, new ones are
  // 0. E_INVALIDARG below 0.
  virtual HRESULT SetNumResultValues(int count) = 0;
  virtual HRESULT GetNumResultValues(int* count) = 0;
  // E_INVALIDARG for an index outside the count or a value that is no finite
  // number.
  virtual HRESULT SetResultValue(int index, double value) = 0;
  virtual HRESULT GetResultValue(int index, double* value) = 0;
  virtual HRESULT SetResultNominal(double nominal) = 0;
  // *isSet is nonzero once a nominal was stored.
  virtual HRESULT GetResultNominal(int* isSet, double* nominal) = 0;

 protected:
  ~IAPCustomOperation2() = default;
};

struct IAPCustomOperation3 : IAPCustomOperation2 {
  virtual HRESULT SetResultStdDeviation(double deviation) = 0;
  virtual HRESULT GetResultStdDeviation(double* deviation) = 0;
  virtual HRESULT SetHlmValue(double value) = 0;
  virtual HRESULT GetHlmValue(double* value) = 0;
  virtual HRESULT GetNumMeanShiftContributors(int* count) = 0;

 protected:
  ~IAPCustomOperation3() = default;
};

// A reference whose target is an ancestor of the operation's scope; kept
// apart from IAPCustomOperation::SetReference.
struct IAPCustomOperation4 : IUnknown {
  virtual HRESULT SetReference(const char* key, IAPElement* target) = 0;

 protected:
  ~IAPCustomOperation4() = default;
};

struct IAPMeasurementOperation : IUnknown {
  virtual HRESULT GetMeasurementType(APMeasureType* type) = 0;
  // The direction along which types 1 and 13 to 14 measure (three doubles).
  virtual HRESULT GetMeasurementDirection(double* ijk) = 0;
  // Each value reads back as stored; the setters tell the document.
  virtual HRESULT SetMeasurementType(APMeasureType type) = 0;
  virtual HRESULT SetMeasurementDirection(double i, double j, double k) = 0;
  virtual HRESULT GetLowDesignLimit(double* value) = 0;
  virtual HRESULT SetLowDesignLimit(double value) = 0;
  virtual HRESULT GetHighDesignLimit(double* value) = 0;
  virtual HRESULT SetHighDesignLimit(double value) = 0;
  virtual HRESULT GetIsRelative(long* relative) = 0;
  virtual HRESULT SetIsRelative(long relative) = 0;

 protected:
  ~IAPMeasurementOperation() = default;
};

// The stored simulation results, as on IAPCustomOperation2: sample values
// with their nominal, the HLM contributors (the result entries). Setters send
// no document event.
struct IAPMeasurementOperation2 : IAPMeasurementOperation {
  virtual HRESULT GetResults(int* stored) = 0;
  virtual HRESULT SetResults(IUnknown* results) = 0;
  virtual HRESULT GetNumResultEntries(int* count) = 0;
  virtual HRESULT RemoveResultEntry(int index) = 0;
  virtual HRESULT GetNumHlmContributors(int* count) = 0;
  virtual HRESULT GetHlmContributor(int index, char* name, long size, double* percent, int* drfIndex) = 0;
  virtual HRESULT RemoveHlmContributor(int index) = 0;
  virtual HRESULT AddHlmContributor(const char* name, double percent, int drfIndex) = 0;
  virtual HRESULT SetNumResultValues(int count) = 0;
  virtual HRESULT GetNumResultValues(int* count) = 0;
  virtual HRESULT SetResultValue(int index, double value) = 0;
  virtual HRESULT GetResultValue(int index, double* value) = 0;
  virtual HRESULT SetResultNominal(double nominal) = 0;
  virtual HRESULT GetResultNominal(int* isSet, double* nominal) = 0;

 protected:
  ~IAPMeasurementOperation2() = default;
};

struct IAPMeasurementOperation3 : IAPMeasurementOperation2 {
  virtual HRESULT SetResultStdDeviation(double deviation) = 0;
  virtual HRESULT GetResultStdDeviation(double* deviation) = 0;
  virtual HRESULT SetHlmValue(double value) = 0;
  virtual HRESULT GetHlmValue(double* value) = 0;

 protected:
  ~IAPMeasurementOperation3() = default;
};

// Mean and mean shift: two values and the contributors, as the HLM ones.
struct IAPMeasurementOperation4 : IAPMeasurementOperation3 {
  virtual HRESULT SetResultMean(double mean) = 0;
  virtual HRESULT GetResultMean(double* mean) = 0;
  virtual HRESULT SetMeanShiftValue(double value) = 0;
  virtual HRESULT GetMeanShiftValue(double* value) = 0;
  virtual HRESULT SetMeanShiftValue2(double value) = 0;
  virtual HRESULT GetMeanShiftValue2(double* value) = 0;
  virtual HRESULT GetNumMeanShiftContributors(int* count) = 0;
  virtual HRESULT GetMeanShiftContributor(int index, char* name, long size, double* percent, int* drfIndex) = 0;
  virtual HRESULT RemoveMeanShiftContributor(int index) = 0;
  virtual HRESULT AddMeanShiftContributor(const char* name, double percent, int drfIndex) = 0;
  // Whether the user gave design limits.
  virtual HRESULT GetLimitsSpecified(long* specified) = 0;
  virtual HRESULT SetLimitsSpecified(long specified) = 0;

 protected:
  ~IAPMeasurementOperation4() = default;
};

// An ordered group of measurement operations (held by reference).
struct IAPMeasurementGroup : IUnknown {
  virtual HRESULT GetNumMeasurements(int* count) = 0;
  virtual HRESULT GetMeasurement(int index, IAPMeasurementOperation** measurement) = 0;
  virtual HRESULT AddMeasurement(IAPMeasurementOperation* measurement) = 0;
  virtual HRESULT RemoveMeasurementByIndex(int index) = 0;

 protected:
  ~IAPMeasurementGroup() = default;
};
