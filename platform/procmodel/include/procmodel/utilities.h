#pragma once
// The utilities object (CLSID_APUtilities), made afresh for each use:
// feature kinds and geometry computed from the elements' stored geometry,
// element queries under a node, list helpers, and the document settings
// stored on the process root.
#include "com/bstr.h"
#include "com/unknown.h"
#include "procmodel/ids.h"
#include "procmodel/types.h"

struct IAPUtilities : IUnknown {
  // APFeatureKind of a feature (0 when it is none of them).
  virtual HRESULT GetFeatureType(IAPFeature* feature, int* type) = 0;
  // Every element below a node (not the node) that answers iid, depth first
  // in child order, each once; appended to the caller's list.
  virtual HRESULT GetElementsByInterface(IAPNode* node, REFIID iid, IAPPointerList* list) = 0;
  // The features directly below a node.
  virtual HRESULT GetChildFeatures(IAPNode* node, IAPPointerList* list) = 0;
  virtual HRESULT GetFeaturesOfDatum(IAPDatum* datum, IAPPointerList* list) = 0;
  // Whether an object is in a list, by identity; index -1 when not.
  virtual HRESULT FindElementInList(IAPPointerList* list, IUnknown* element, long* found, int* index) = 0;
  // The elements before a node in document order: its earlier siblings and
  // those of its ancestors, with their subtrees when recursive, and the
  // ancestors themselves; the node too when includeNode.
  virtual HRESULT GetPrecedingElements(IAPNode* node, IAPPointerList* list, long includeNode, long recursive) = 0;

  // Radius of a pin, hole or their tapered forms.
  virtual HRESULT GetCylinderRadius(IAPFeature* feature, double* radius) = 0;
  // Unit normal of a plane (or point) feature.
  virtual HRESULT GetPlaneNormal(IAPFeature* feature, double* ijk) = 0;

  // Settings stored on the process root.
  virtual HRESULT GetAssemblyOffsetParams(IAPNode* root, double* maxOffset, double* maxAngle) = 0;
  virtual HRESULT SetAssemblyOffsetParams(IAPNode* root, double maxOffset, double maxAngle) = 0;
  virtual HRESULT GetReportDecimalPlaces(IAPNode* root, int* places) = 0;
  virtual HRESULT SetReportDecimalPlaces(IAPNode* root, int places) = 0;

  // Assembly operations. The part (or assembly) a feature belongs to is its
  // nearest geometry node along first parents.
  // What the operation moves: the part of its first constraint's object.
  virtual HRESULT GetMovedObject(IAPAssemblyOperation* operation, IAPGeometryNode** moved) = 0;
  // The parts of a constraint's object and target features, object first.
  virtual HRESULT GetPairObjects(IAPOperation* operation, IAPConstraint* constraint, IAPGeometryNode** object,
                                 IAPGeometryNode** target) = 0;
  // Diameter of a pin or hole (or tapered form), width of a slot or tab;
  // E_FAIL for any other feature.
  virtual HRESULT GetFeatureSize(IAPFeature* feature, double* size) = 0;
  // What a constraint placed by node may use: the subtree of node's first
  // parent (that parent too when withParent), only its children when
  // recursive is 0.
  virtual HRESULT GetElementsInScope(IAPNode* node, IAPPointerList* list, long withParent, long recursive) = 0;

  // Measurements. Every element below node (the node too when includeNode;
  // only its children when recursive is 0), each once, as IAPNode.
  virtual HRESULT GetElementsUnderNode(IAPNode* node, IAPPointerList* list, long includeNode, long recursive) = 0;
  // The nominal values of the measurement types, from the stored geometry;
  // E_INVALIDARG for features of the wrong kind, E_FAIL when the geometry
  // gives no value (coincident points, a zero direction).
  virtual HRESULT GetPointToPointDistance(IAPPointFeature* from, IAPPointFeature* to, double* value) = 0;
  // (from - to) along the direction as given (three values).
  virtual HRESULT GetGapFlush(IAPPointFeature* from, IAPPointFeature* to, const double* direction, double* value) = 0;
  // Degrees between the FROM and TO directions, each given by one pin, hole
  // (or tapered form) axis, one plane normal, or two points (first to
  // second). The direction argument is not used.
  virtual HRESULT GetAngle(IAPPointerList* from, IAPPointerList* to, const double* direction, double* value) = 0;
  // To an axis, or the line through two points.
  virtual HRESULT GetPointToLineDistance(IAPPointFeature* point, IAPPointerList* line, double* value) = 0;
  // Signed, to a plane feature or the plane through three points.
  virtual HRESULT GetPointToPlaneDistance(IAPPointFeature* point, IAPPointerList* plane, double* value) = 0;
  // Hole diameter less pin diameter, less and plus both location zones.
  virtual HRESULT GetVirtualClearance(IAPPinFeature* pin, IAPHoleFeature* hole, const double* direction,
                                      double* minimum, double* maximum) = 0;

 protected:
  ~IAPUtilities() = default;
};

struct IAPUtilities2 : IAPUtilities {
  virtual HRESULT GetAcceptInterferenceBuilds(IAPNode* root, long* accept) = 0;
  virtual HRESULT SetAcceptInterferenceBuilds(IAPNode* root, long accept) = 0;

 protected:
  ~IAPUtilities2() = default;
};

struct IAPUtilities3 : IAPUtilities2 {
  // Unit axis of a pin or hole (or tapered form).
  virtual HRESULT GetAxisDirection(IAPFeature* feature, double* ijk) = 0;
  // The axis from the location to location + height * unit direction.
  virtual HRESULT GetAxisEndPoints(IAPFeature* feature, double* start, double* end) = 0;
  // Point and unit normal of a plane feature.
  virtual HRESULT GetPlaneGeometry(IAPFeature* feature, double* point, double* normal) = 0;
  virtual HRESULT GetHlmCutoffPercent(IAPNode* root, double* percent) = 0;
  virtual HRESULT SetHlmCutoffPercent(IAPNode* root, double percent) = 0;
  // Where a quality-data file named name is: *foundAtName 1 when a file of
  // that name exists; else *foundElsewhere 1 and *path (task memory, the
  // caller frees it) the first file of its base name in the document's own
  // folder or, after that, in the first folder of its assembly directory.
  // Both 0 and *path null when it is nowhere.
  virtual HRESULT LocateFile(IAPDocument* document, const char* name, long* foundAtName, long* foundElsewhere,
                             BSTR* path) = 0;

 protected:
  ~IAPUtilities3() = default;
};

struct IAPUtilities4 : IAPUtilities3 {
  virtual HRESULT GetMscShownCount(IAPNode* root, double* count) = 0;
  virtual HRESULT SetMscShownCount(IAPNode* root, double count) = 0;
  // Appends to dynamicParts the parts that own the operation's object
  // features, in constraint order, each once, and to staticParts the parts
  // of its target features that are not dynamic, each once. A constraint
  // feature without an owning part is passed over. E_INVALIDARG for an
  // element that is no kinematic assembly operation, E_POINTER for a null
  // list.
  virtual HRESULT GetKinematicParts(IAPKinematicAssemblyOperation* operation, IAPPointerList* dynamicParts,
                                    IAPPointerList* staticParts) = 0;

 protected:
  ~IAPUtilities4() = default;
};
