#pragma once
// The host's picking services beyond the sinks: JT pick results and their
// record, the 3-D document that maps a picked path to the element shown
// there, single selection, and the recognition of shapes on a picked face.
#include <cstdint>

#include "com/guid.h"
#include "com/unknown.h"

class JtPath;

struct IPickResult;
struct IPickResult2;
struct IJW3DDocument;
struct IJW3DDocument2;
struct IManage3DObjects;
struct ISelectionManager;
struct IPickFeatureManager;
struct IShapeFeatureSet;
struct IShapeFeature;
struct IShapeFeaturePrim;
struct IShapePlanePrim;
struct IShapeAxisPrim;
struct IShapeAxisPrim2;
struct IShapeType10Prim;
struct IShapeCompoundPrim;
struct IShapeType17Prim;
struct IShapeType22Prim;

QX_DEFINE_IID(IPickResult, "{7D1C2A40-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IPickResult2, "{7D1C2A41-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IJW3DDocument, "{7D1C2A42-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IJW3DDocument2, "{7D1C2A43-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IManage3DObjects, "{7D1C2A44-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(ISelectionManager, "{7D1C2A45-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IPickFeatureManager, "{7D1C2A46-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IShapeFeatureSet, "{7D1C2A47-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IShapeFeature, "{7D1C2A48-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IShapeFeaturePrim, "{7D1C2A49-5B3E-4F61-9A27-3C8E4D5F6A01}");
QX_DEFINE_IID(IShapePlanePrim, "{ED04A7DC-48F6-42A1-9421-E067C0C1741F}");
QX_DEFINE_IID(IShapeAxisPrim, "{1C726539-CBC7-4F5A-B45B-2F33E53A5054}");
QX_DEFINE_IID(IShapeAxisPrim2, "{9D925C08-526B-4B99-9568-8E9999441768}");
QX_DEFINE_IID(IShapeType10Prim, "{38583038-E89F-4E69-BB36-F9417C6F8FCE}");
QX_DEFINE_IID(IShapeCompoundPrim, "{FD4D539E-18EA-416D-9FD6-2F570CA0322A}");
QX_DEFINE_IID(IShapeType17Prim, "{34F8ECA7-E488-47DB-87CA-32D8273EEA22}");
QX_DEFINE_IID(IShapeType22Prim, "{28ECE16D-D8B8-4761-A696-8F8F9A90965A}");
// The in-process class of an empty shape-feature set.
QX_DEFINE_CLSID(ShapeFeatureSet, "{7D1C2A50-5B3E-4F61-9A27-3C8E4D5F6A01}");

// What a JT pick hit: two words (the face's tag in its part's B-rep, 0 for
// the display of a process element; then 0) and the path from the scene's
// root to the picked node. The result that hands it out owns it.
struct PickRecord {
  std::uint32_t words[2];
  JtPath* path;
};

struct IPickResult : IUnknown {
  // Methods 1 and 2 are the host's own (hit count, hit point).
  virtual HRESULT GetHitCount(int* count) = 0;
  virtual HRESULT GetHitPoint(int index, double* xyz) = 0;

 protected:
  ~IPickResult() = default;
};

struct IPickResult2 : IPickResult {
  // Methods 3 and 4 are the host's own (distance, normal at the hit).
  virtual HRESULT GetHitDistance(int index, double* distance) = 0;
  virtual HRESULT GetHitNormal(int index, double* ijk) = 0;
  // Method 5: the record of an instance's result (the result keeps it).
  virtual HRESULT GetPickRecord(PickRecord** record) = 0;
  // Method 6: the picked instance's result, with a reference; S_OK and
  // null when nothing was hit.
  virtual HRESULT GetInstanceResult(IPickResult** instance) = 0;

 protected:
  ~IPickResult2() = default;
};

struct IJW3DDocument : IUnknown {
 protected:
  ~IJW3DDocument() = default;
};

struct IJW3DDocument2 : IJW3DDocument {
  // The key of the process element shown along the path (the one nearest
  // the leaf); E_FAIL when none is.
  virtual HRESULT GetElementKeyFromPath(JtPath* path, ULONG* key) = 0;

 protected:
  ~IJW3DDocument2() = default;
};

struct ISelectionManager : IUnknown {
  virtual HRESULT DisableSingleSelection() = 0;
  virtual HRESULT EnableSingleSelection() = 0;

 protected:
  ~ISelectionManager() = default;
};

struct IManage3DObjects : IUnknown {
  virtual HRESULT GetSelectionManager(ISelectionManager** manager) = 0;

 protected:
  ~IManage3DObjects() = default;
};

// Shapes: every method answers an HRESULT and writes through its out
// argument. Methods the module never calls are marked "unused".
struct IShapeFeaturePrim : IUnknown {
  virtual HRESULT GetEpsilon(double* epsilon) = 0;
  virtual HRESULT SetEpsilon(double epsilon) = 0;
  virtual HRESULT Equals(IShapeFeaturePrim* other, LONG* equal) = 0;

 protected:
  ~IShapeFeaturePrim() = default;
};

struct IShapePlanePrim : IShapeFeaturePrim {
  virtual HRESULT GetPoint(double* xyz) = 0;
  virtual HRESULT SetPoint(const double* xyz) = 0;  // unused
  virtual HRESULT GetNormal(double* ijk) = 0;

 protected:
  ~IShapePlanePrim() = default;
};

struct IShapeAxisPrim : IShapeFeaturePrim {
  virtual HRESULT GetStartPoint(double* xyz) = 0;
  virtual HRESULT SetStartPoint(const double* xyz) = 0;  // unused
  virtual HRESULT GetEndPoint(double* xyz) = 0;

 protected:
  ~IShapeAxisPrim() = default;
};

struct IShapeAxisPrim2 : IShapeFeaturePrim {
  virtual HRESULT GetStartPoint(double* xyz) = 0;
  virtual HRESULT SetStartPoint(const double* xyz) = 0;  // unused
  virtual HRESULT GetEndPoint(double* xyz) = 0;

 protected:
  ~IShapeAxisPrim2() = default;
};

struct IShapeType10Prim : IShapeFeaturePrim {
  virtual HRESULT GetCenter(double* xyz) = 0;
  virtual HRESULT SetCenter(const double* xyz) = 0;  // unused
  virtual HRESULT GetAxis(double* ijk) = 0;
  virtual HRESULT SetAxis(const double* ijk) = 0;  // unused
  virtual HRESULT GetRadius(double* radius) = 0;

 protected:
  ~IShapeType10Prim() = default;
};

struct IShapeCompoundPrim : IShapeFeaturePrim {
  // The profile circle, with a reference.
  virtual HRESULT GetProfile(IShapeType10Prim** profile) = 0;
  virtual HRESULT SetProfile(IShapeType10Prim* profile) = 0;  // unused
  virtual HRESULT GetRange(double* t0t1) = 0;

 protected:
  ~IShapeCompoundPrim() = default;
};

struct IShapeType17Prim : IShapeFeaturePrim {
  virtual HRESULT GetOrigin(double* xyz) = 0;
  virtual HRESULT SetOrigin(const double* xyz) = 0;  // unused
  virtual HRESULT GetAxis(double* ijk) = 0;
  virtual HRESULT SetAxis(const double* ijk) = 0;  // unused
  virtual HRESULT GetSlope(double* slope) = 0;
  virtual HRESULT SetSlope(double slope) = 0;  // unused
  virtual HRESULT GetRange(double* t0t1) = 0;

 protected:
  ~IShapeType17Prim() = default;
};

struct IShapeType22Prim : IShapeFeaturePrim {
  virtual HRESULT GetProfile(IShapeType10Prim** profile) = 0;
  virtual HRESULT SetProfile(IShapeType10Prim* profile) = 0;  // unused
  virtual HRESULT GetRadius(double* radius) = 0;             // unused
  virtual HRESULT SetHeight(double height) = 0;              // unused
  virtual HRESULT GetHeight(double* height) = 0;

 protected:
  ~IShapeType22Prim() = default;
};

struct IShapeFeature : IUnknown {
  // The shape's type code (1-4 planes, 8/11/12 segments, 10 circle, 14 NURBS
  // face, 17/18 cone, 19/20 swept circle, 21 other face, 22 cylinder).
  virtual HRESULT GetType(int* type) = 0;
  // The typed primitive, with a reference; null for 14 and 21.
  virtual HRESULT GetFeaturePrimitive(IShapeFeaturePrim** primitive) = 0;
  // The face's tag in its part's B-rep.
  virtual HRESULT GetNurbsFeatureID(int* tag) = 0;

 protected:
  ~IShapeFeature() = default;
};

struct IShapeFeatureSet : IUnknown {
  virtual HRESULT GetNumElements(int* count) = 0;
  // With a reference; E_INVALIDARG outside the set.
  virtual HRESULT GetElement(int index, IShapeFeature** shape) = 0;

 protected:
  ~IShapeFeatureSet() = default;
};

struct IPickFeatureManager : IUnknown {
  // Adds the shapes recognised on the picked face, under the view's filter
  // state, to a set made by CLSID_ShapeFeatureSet.
  virtual HRESULT GetShapeFeatures(PickRecord* record, IShapeFeatureSet* set) = 0;

 protected:
  ~IPickFeatureManager() = default;
};
