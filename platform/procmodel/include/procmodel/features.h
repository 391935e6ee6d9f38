#pragma once
// Features: the common part (IAPFeature and its continuations) and the
// type-specific geometry of each kind.
//
// Points and vectors go out as three doubles into the caller's array
// (x, y, z or i, j, k). Sample-point getters write at most `capacity` points
// (3 doubles each) and set *count to the number written.
#include "com/unknown.h"
#include "procmodel/ids.h"
#include "procmodel/types.h"

struct IAPFeature : IUnknown {
  // Tolerances attached to the feature, in the order attached; index from 0.
  virtual HRESULT GetNumTolerances(int* count) = 0;
  virtual HRESULT GetTolerance(int index, IAPTolerance** tolerance) = 0;
  // Attaches a tolerance (E_FAIL when it belongs to a feature already).
  virtual HRESULT AddTolerance(IAPTolerance* tolerance) = 0;
  virtual HRESULT RemoveTolerance(IAPTolerance* tolerance) = 0;
  virtual HRESULT RemoveToleranceByIndex(int index) = 0;

  // The picked JT B-rep: a toolkit handle the feature holds a reference on.
  // A feature with one is based on real geometry. A document keeps its
  // features' faces; SetJtBrep fails, nothing changed, when the toolkit
  // will not read a face of the B-rep (E_FAIL) or memory runs out for them
  // (E_OUTOFMEMORY).
  virtual HRESULT GetJtBrep(IUnknown** brep) = 0;
  virtual HRESULT SetJtBrep(IUnknown* brep) = 0;
  virtual HRESULT GetBasedOnRealGeometry(long* real) = 0;
  // Faces of the feature that the document it was read from held and the
  // read could not make again, a line each ("B-rep face 2 of 3: why");
  // empty when there are none. They stay in the document as they stand, in
  // their places among the faces, while the feature holds the B-rep it was
  // read with (or, read without one, none) and they are kept. Other faces
  // given drop them; the faces read with them, given back, keep them again.
  virtual HRESULT GetUnreadJtFaces(char* buffer, long size) = 0;
  // The length of that text, without its terminating 0.
  virtual HRESULT GetUnreadJtFacesSize(long* size) = 0;
  // 0 drops those faces: the list is empty and a save writes them no more
  // (the one way to drop them from a feature read without a B-rep). 1 keeps
  // them again, as an edit that failed puts back; E_FAIL while the feature
  // holds other faces than those read with them.
  virtual HRESULT SetUnreadJtFacesKept(long kept) = 0;

  // Colour components 0 to 1; a negative red means the part's colour.
  virtual HRESULT IsFeatureColorSet(long* set) = 0;
  virtual HRESULT GetFeatureColor(double* r, double* g, double* b) = 0;
  virtual HRESULT SetFeatureColor(double r, double g, double b) = 0;
  // 1 opaque to 0 fully transparent, as a part's transparency. A display
  // property: it notifies no sink.
  virtual HRESULT GetFeatureTransparency(double* value) = 0;
  virtual HRESULT SetFeatureTransparency(double value) = 0;

  // Distributions of the three variations; the values (skewness, kurtosis)
  // matter for the Pearson type.
  virtual HRESULT GetSizeDistributionType(APDistribType* type) = 0;
  virtual HRESULT SetSizeDistributionType(APDistribType type) = 0;
  virtual HRESULT GetSizeDistributionValues(double* skewness, double* kurtosis) = 0;
  virtual HRESULT SetSizeDistributionValues(double skewness, double kurtosis) = 0;
  virtual HRESULT GetLocOrtDistributionType(APDistribType* type) = 0;
  virtual HRESULT SetLocOrtDistributionType(APDistribType type) = 0;
  virtual HRESULT GetLocOrtDistributionValues(double* skewness, double* kurtosis) = 0;
  virtual HRESULT SetLocOrtDistributionValues(double skewness, double kurtosis) = 0;
  virtual HRESULT GetFormDistributionType(APDistribType* type) = 0;
  virtual HRESULT SetFormDistributionType(APDistribType type) = 0;
  virtual HRESULT GetFormDistributionValues(double* skewness, double* kurtosis) = 0;
  virtual HRESULT SetFormDistributionValues(double skewness, double kurtosis) = 0;

 protected:
  ~IAPFeature() = default;
};

// Where the variation comes from: 1 global preferences, 2 geometric
// tolerances, 3 synchronized, 4 statistical measurement data.
struct IAPFeature2 : IAPFeature {
  virtual HRESULT GetDataSource(int* source) = 0;
  virtual HRESULT SetDataSource(int source) = 0;

 protected:
  ~IAPFeature2() = default;
};

// Sigma range and the link to a tolerance-library class (id 0: none).
struct IAPFeature3 : IAPFeature2 {
  virtual HRESULT GetSigmaRange(int* range) = 0;
  virtual HRESULT SetSigmaRange(int range) = 0;
  virtual HRESULT GetLibraryLink(long* linked, int* libraryId) = 0;
  virtual HRESULT SetLibraryLink(long linked, int libraryId) = 0;
  // A library class that is the library's default of its type.
  virtual HRESULT GetIsLibraryDefault(long* isDefault) = 0;
  // The same mark, read and written by the library dialog.
  virtual HRESULT GetLibraryDefault(long* isDefault) = 0;
  virtual HRESULT SetLibraryDefault(long isDefault) = 0;

 protected:
  ~IAPFeature3() = default;
};

// Pin and hole: axis from the location along the direction, radius, height.
// SetGeometry's three trailing values are kept as given.
struct IAPPinFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetDirection(double* ijk) = 0;
  virtual HRESULT GetRadius(double* radius) = 0;
  virtual HRESULT GetHeight(double* height) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double radius,
                              double height, double extra1, double extra2, double extra3) = 0;

 protected:
  ~IAPPinFeature() = default;
};

struct IAPHoleFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetDirection(double* ijk) = 0;
  virtual HRESULT GetRadius(double* radius) = 0;
  virtual HRESULT GetHeight(double* height) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double radius,
                              double height, double extra1, double extra2, double extra3) = 0;

 protected:
  ~IAPHoleFeature() = default;
};

// Tapered pin and hole add a second height, the taper angle (radians) and
// the taper entry (value and code).
struct IAPTaperedPinFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetDirection(double* ijk) = 0;
  virtual HRESULT GetRadius(double* radius) = 0;
  virtual HRESULT GetHeight(double* height) = 0;
  virtual HRESULT GetHeight2(double* height2) = 0;
  virtual HRESULT GetTaperAngle(double* radians) = 0;
  virtual HRESULT GetTaperEntry(double* value, int* code) = 0;
  virtual HRESULT SetTaperEntry(double value, int code) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double radius,
                              double height, double taperAngle, double height2, double extra1, double extra2,
                              double extra3) = 0;

 protected:
  ~IAPTaperedPinFeature() = default;
};

struct IAPTaperedHoleFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetDirection(double* ijk) = 0;
  virtual HRESULT GetRadius(double* radius) = 0;
  virtual HRESULT GetHeight(double* height) = 0;
  virtual HRESULT GetHeight2(double* height2) = 0;
  virtual HRESULT GetTaperAngle(double* radians) = 0;
  virtual HRESULT GetTaperEntry(double* value, int* code) = 0;
  virtual HRESULT SetTaperEntry(double value, int code) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double radius,
                              double height, double taperAngle, double height2, double extra1, double extra2,
                              double extra3) = 0;

 protected:
  ~IAPTaperedHoleFeature() = default;
};

// Slot and tab: centre location, length and up directions, and dimensions
// (length between the end centres, end radius, depth). The two side faces are
// face 0 and face 1; density k asks for up to GetNumSamplePoints * k points.
struct IAPSlotFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetLengthDirection(double* ijk) = 0;
  virtual HRESULT GetUpDirection(double* ijk) = 0;
  virtual HRESULT GetDimensions(double* length, double* radius, double* depth) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double li, double lj, double lk, double ui, double uj,
                              double uk, double length, double radius, double depth) = 0;
  virtual HRESULT GetNumSamplePoints(int face, int* count) = 0;
  virtual HRESULT GetSamplePoints(int face, int density, int capacity, double* points, int* count) = 0;

 protected:
  ~IAPSlotFeature() = default;
};

// A tab's dimensions are its length, width and depth; its geometry also
// takes three extents of the stock around it, which the model keeps.
struct IAPTabFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetLengthDirection(double* ijk) = 0;
  virtual HRESULT GetUpDirection(double* ijk) = 0;
  virtual HRESULT GetDimensions(double* length, double* width, double* depth) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double li, double lj, double lk, double ui, double uj,
                              double uk, double length, double width, double depth, double extent1, double extent2,
                              double extent3) = 0;
  virtual HRESULT GetNumSamplePoints(int face, int* count) = 0;
  virtual HRESULT GetSamplePoints(int face, int density, int capacity, double* points, int* count) = 0;

 protected:
  ~IAPTabFeature() = default;
};

// Plane: a rectangle of length by width around the location, normal to the
// direction; orientation 1 or -1 as the sense of the normal was given.
struct IAPPlaneFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetDirection(double* ijk) = 0;
  virtual HRESULT GetSize(double* length, double* width) = 0;
  virtual HRESULT GetOrientation(int* sense) = 0;
  virtual HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double length,
                              double width) = 0;
  virtual HRESULT GetNumSamplePoints(int* count) = 0;
  virtual HRESULT GetSamplePoints(int density, int capacity, double* points, int* count) = 0;

 protected:
  ~IAPPlaneFeature() = default;
};

// The sense of a plane's normal after its sheet stored it: kept as the
// stored normal gives it, or turned over (normal negated, sense flipped).
struct IAPPlaneFeature2 : IAPPlaneFeature {
  virtual HRESULT UpdateOrientation() = 0;
  virtual HRESULT ReverseOrientation() = 0;

 protected:
  ~IAPPlaneFeature2() = default;
};

struct IAPPointFeature : IUnknown {
  virtual HRESULT GetLocation(double* xyz) = 0;
  virtual HRESULT GetDirection(double* ijk) = 0;
  virtual HRESULT GetSize(double* size) = 0;
  // The size is taken only by a point that has none yet (a new point): a
  // point keeps its own display size.
  virtual HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double size) = 0;
  // A point under a plane takes the plane's normal as its direction;
  // E_FAIL when its first parent is no plane.
  virtual HRESULT UpdateFromParent() = 0;

 protected:
  ~IAPPointFeature() = default;
};

// Measured data of a point: a size measurement, a location measurement in X
// and Y (Y shares the X sample size; the axes are three doubles each), their
// source files, and the scan-point mark. Value arrays go out in task memory
// (CoTaskMemFree; null when there are none) and come in as sampleSize values
// or null.
struct IAPPointFeature2 : IAPPointFeature {
  virtual HRESULT GetSizeMeasurement(double* meanShift, double* stdDev, double* skewness, double* kurtosis,
                                     int* sampleSize, double** values) = 0;
  virtual HRESULT SetSizeMeasurement(double meanShift, double stdDev, double skewness, double kurtosis,
                                     int sampleSize, const double* values) = 0;
  virtual HRESULT GetLocationMeasurementX(double* meanShift, double* stdDev, double* skewness, double* kurtosis,
                                          int* sampleSize, double** values) = 0;
  virtual HRESULT SetLocationMeasurementX(double meanShift, double stdDev, double skewness, double kurtosis,
                                          int sampleSize, const double* values) = 0;
  virtual HRESULT GetLocationMeasurementY(double* meanShift, double* stdDev, double* skewness, double* kurtosis,
                                          double** values, double* xAxis, double* yAxis) = 0;
  virtual HRESULT SetLocationMeasurementY(double meanShift, double stdDev, double skewness, double kurtosis,
                                          const double* values, const double* xAxis, const double* yAxis) = 0;
  // File name and measurement name, each into a buffer of size, and the
  // file's date-time (seconds since 1970).
  virtual HRESULT GetSizeMeasurementSource(char* file, char* measurement, int* dateTime, long size) = 0;
  virtual HRESULT SetSizeMeasurementSource(const char* file, const char* measurement, int dateTime) = 0;
  virtual HRESULT GetLocationMeasurementSource(char* file, char* measurement, int* dateTime, long size) = 0;
  virtual HRESULT SetLocationMeasurementSource(const char* file, const char* measurement, int dateTime) = 0;
  virtual HRESULT IsScanPoint(long* scan) = 0;
  virtual HRESULT SetScanPoint() = 0;

 protected:
  ~IAPPointFeature2() = default;
};

struct IAPGeneralSurfaceFeature : IUnknown {
 protected:
  ~IAPGeneralSurfaceFeature() = default;
};

// A pattern holds features of one kind as its children (APFeatureKind:
// 1 pin, 2 hole, 3 tab, 4 slot). GetPatternType gives the same kind.
// Get/SetPatternFeatureType read and write the member code as it is: any
// code is kept (7 says none).
struct IAPPatternFeature : IUnknown {
  virtual HRESULT GetFeatureKind(int* kind) = 0;
  virtual HRESULT GetPatternType(int* kind) = 0;
  virtual HRESULT GetPatternFeatureType(int* code) = 0;
  virtual HRESULT SetPatternFeatureType(int code) = 0;
  // The member kind (as GetFeatureKind), under the library's name.
  virtual HRESULT GetMemberType(int* kind) = 0;

 protected:
  ~IAPPatternFeature() = default;
};
