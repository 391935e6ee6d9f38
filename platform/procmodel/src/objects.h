/*
 * Declares four reference-counted COM objects that are not elements of a document: a pointer list,
 * a key, a text property and a set of helper calls on the model. The list and both text objects
 * keep their own state, whereas the helper object has no fields and works on the nodes, features
 * and operations passed to it. Its queries append their results to a pointer list supplied by the
 * caller and do not clear it first. Settings it reads or writes live on the root element, so
 * separate helper objects see the same values.
 */
#pragma once
// The component's small stand-alone objects.
#include <string>
#include <unordered_set>
#include <vector>

#include "com/object.h"
#include "core.h"

namespace qx::procmodel {

// An ordered, growing list of COM objects. Indexes start at 0 and shift when an element is
// removed, so callers should not keep them across a removal.
class PointerList final : public qx::ComObject<IAPPointerList> {
 public:
  QX_BEGIN_INTERFACE_MAP(PointerList)
  QX_INTERFACE_ENTRY(IAPPointerList)
  QX_END_INTERFACE_MAP()

  HRESULT GetLength(int* length) override;
  HRESULT GetElement(int index, REFIID iid, void** out) override;
  HRESULT AppendElement(IUnknown* element) override;
  HRESULT RemoveElement(int index) override;

 private:
  // Each entry owns one reference, which is released when the entry is erased or the list is
  // destroyed.
  std::vector<CComPtr<IUnknown>> items_;
};

// Holds a single text. SetKey replaces it whole, and GetKey copies it to the caller's buffer.
class PropertyKey final : public qx::ComObject<IAPPropertyKey> {
 public:
  QX_BEGIN_INTERFACE_MAP(PropertyKey)
  QX_INTERFACE_ENTRY(IAPPropertyKey)
  QX_END_INTERFACE_MAP()

  HRESULT SetKey(const char* key) override;
  HRESULT GetKey(char* buffer, long size) override;

 private:
  std::string key_;
};

// A text value with a flag beside it. The two are independent: SetValue leaves the flag alone and
// SetPersistanceFlag leaves the value alone.
class StringProperty final : public qx::ComObject<IAPStringProperty> {
 public:
  // The second entry answers a request for the base interface with the same IAPStringProperty
  // pointer, so a caller that knows just IAPProperty can still reach the flag.
  QX_BEGIN_INTERFACE_MAP(StringProperty)
  QX_INTERFACE_ENTRY(IAPStringProperty)
  QX_INTERFACE_ENTRY2(IAPProperty, IAPStringProperty)
  QX_END_INTERFACE_MAP()

  void Assign(const std::string& value, long persistent) {
    // Meant for filling a new object from C++. The flag is taken as it is, without the reduction
    // to 0 or 1 that SetPersistanceFlag does, so callers should pass one of those.
    value_ = value;
    persistent_ = persistent;
  }
  HRESULT SetPersistanceFlag(long persistent) override;
  HRESULT GetPersistanceFlag(long* persistent) override;
  HRESULT GetValueSize(long* size) override;
  HRESULT GetValue(char* buffer, long size) override;
  HRESULT SetValue(const char* value) override;

 private:
  std::string value_;
  long persistent_ = 0;
};

// Stateless, so one object can serve several documents. A new query should follow the same
// pattern: test the out pointers, turn interfaces into elements, check their kind, then compute.
class Utilities final : public qx::ComObject<IAPUtilities4> {
 public:
  // The earlier interfaces are answered through the IAPUtilities4 pointer, so one object serves
  // callers of each of these versions. A further version needs a new entry here as well as a new
  // base class.
  QX_BEGIN_INTERFACE_MAP(Utilities)
  QX_INTERFACE_ENTRY(IAPUtilities4)
  QX_INTERFACE_ENTRY2(IAPUtilities3, IAPUtilities4)
  QX_INTERFACE_ENTRY2(IAPUtilities2, IAPUtilities4)
  QX_INTERFACE_ENTRY2(IAPUtilities, IAPUtilities4)
  QX_END_INTERFACE_MAP()

  HRESULT GetFeatureType(IAPFeature* feature, int* type) override;
  HRESULT GetElementsByInterface(IAPNode* node, REFIID iid, IAPPointerList* list) override;
  HRESULT GetChildFeatures(IAPNode* node, IAPPointerList* list) override;
  HRESULT GetFeaturesOfDatum(IAPDatum* datum, IAPPointerList* list) override;
  HRESULT FindElementInList(IAPPointerList* list, IUnknown* element, long* found, int* index) override;
  HRESULT GetPrecedingElements(IAPNode* node, IAPPointerList* list, long includeNode, long recursive) override;
  HRESULT GetCylinderRadius(IAPFeature* feature, double* radius) override;
  HRESULT GetPlaneNormal(IAPFeature* feature, double* ijk) override;
  HRESULT GetMovedObject(IAPAssemblyOperation* operation, IAPGeometryNode** moved) override;
  HRESULT GetPairObjects(IAPOperation* operation, IAPConstraint* constraint, IAPGeometryNode** object,
                         IAPGeometryNode** target) override;
  // Despite the general name, this answers for pins, holes, slots and tabs only, and gives twice
  // the radius.
  HRESULT GetFeatureSize(IAPFeature* feature, double* size) override;
  HRESULT GetElementsInScope(IAPNode* node, IAPPointerList* list, long withParent, long recursive) override;
  HRESULT GetElementsUnderNode(IAPNode* node, IAPPointerList* list, long includeNode, long recursive) override;
  HRESULT GetPointToPointDistance(IAPPointFeature* from, IAPPointFeature* to, double* value) override;
  HRESULT GetGapFlush(IAPPointFeature* from, IAPPointFeature* to, const double* direction, double* value) override;
  HRESULT GetAngle(IAPPointerList* from, IAPPointerList* to, const double* direction, double* value) override;
  HRESULT GetPointToLineDistance(IAPPointFeature* point, IAPPointerList* line, double* value) override;
  HRESULT GetPointToPlaneDistance(IAPPointFeature* point, IAPPointerList* plane, double* value) override;
  HRESULT GetVirtualClearance(IAPPinFeature* pin, IAPHoleFeature* hole, const double* direction, double* minimum,
                              double* maximum) override;
  HRESULT GetAssemblyOffsetParams(IAPNode* root, double* maxOffset, double* maxAngle) override;
  HRESULT SetAssemblyOffsetParams(IAPNode* root, double maxOffset, double maxAngle) override;
  HRESULT GetReportDecimalPlaces(IAPNode* root, int* places) override;
  HRESULT SetReportDecimalPlaces(IAPNode* root, int places) override;
  HRESULT GetAcceptInterferenceBuilds(IAPNode* root, long* accept) override;
  HRESULT SetAcceptInterferenceBuilds(IAPNode* root, long accept) override;
  HRESULT GetAxisDirection(IAPFeature* feature, double* ijk) override;
  HRESULT GetAxisEndPoints(IAPFeature* feature, double* start, double* end) override;
  HRESULT GetPlaneGeometry(IAPFeature* feature, double* point, double* normal) override;
  HRESULT GetHlmCutoffPercent(IAPNode* root, double* percent) override;
  HRESULT SetHlmCutoffPercent(IAPNode* root, double percent) override;
  // The path is allocated for the caller and stays null unless the file was found elsewhere than
  // at the given name.
  HRESULT LocateFile(IAPDocument* document, const char* name, long* foundAtName, long* foundElsewhere,
                     BSTR* path) override;
  HRESULT GetMscShownCount(IAPNode* root, double* count) override;
  HRESULT SetMscShownCount(IAPNode* root, double count) override;
  HRESULT GetKinematicParts(IAPKinematicAssemblyOperation* operation, IAPPointerList* dynamicParts,
                            IAPPointerList* staticParts) override;
};

}  // namespace qx::procmodel
