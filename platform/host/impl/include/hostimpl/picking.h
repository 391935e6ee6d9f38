#pragma once
// The host's side of JT picking: the scene a view shows (a node per part
// with the B-rep of its JT file, or one made from the part's features, a
// display node per shown feature), its 3-D document, the pick results handed to JT pick sinks, the
// selection manager and the shape recognition of the pick manager.
#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/object.h"
#include "host/picking.h"
#include "hostimpl/context.h"
#include "jt/JtPath.h"
#include "procmodel/element.h"

namespace qx::host {

class ProcessDocManager;

// A box as low x, y, z, high x, y, z (a point is its own low and high);
// none is empty.
using Box = std::optional<std::array<double, 6>>;
// Grows box to hold more.
inline void Enclose(Box& box, const std::array<double, 6>& more) {
  if (!box) box = more;
  for (std::size_t c = 0; c < 3; ++c) {
    (*box)[c] = std::min((*box)[c], more[c]);
    (*box)[c + 3] = std::max((*box)[c + 3], more[c + 3]);
  }
}

// A shape the pick manager reports in place of what it would recognise
// (tests and sessions script them). Methods of its primitive fail through
// the journal's faults ("IShapePlanePrim::GetPoint").
struct ScriptedShape {
  int type = 0;
  int tag = 0;
  std::array<double, 3> point{};   // plane point, circle centre, cone origin, segment start
  std::array<double, 3> axis{0, 0, 1};  // plane normal, axis
  std::array<double, 3> end{};     // segment end
  double radius = 0, slope = 0, height = 0;
  double t0 = 0, t1 = 0;
  int segmentInterface = 1;  // segments: 1 IShapeAxisPrim, 2 IShapeAxisPrim2, 0 neither
};

// A face of a part's B-rep: its tag, "plane", "cylinder", "cone" or
// "surface", and the feature it was made from or the name its JT file gives.
struct FaceInfo {
  int tag;
  std::string kind;
  std::string feature;
};

class PickScene {
 public:
  explicit PickScene(ContextPtr context, CComPtr<ProcessDocManager> docs);
  ~PickScene();
  PickScene(const PickScene&) = delete;
  PickScene& operator=(const PickScene&) = delete;

  // The element's key, making its node (a part's node with its B-rep, a
  // display node under the part for anything else); 0 for null.
  ULONG KeyOf(IAPElement* element);
  // Null for a key that names nothing (no reference added).
  IAPElement* ElementOf(ULONG key) const;
  // The key of the node nearest the leaf that shows an element; 0 if none.
  ULONG KeyOnPath(const JtPath& path) const;
  // A new path (one reference, the caller's) from the root to the
  // element's node; null for null.
  JtPath* PathTo(IAPElement* element);
  // The part's node (made on demand) with its faces as they are now: those
  // of the first part in its JT file, found along the file search path and
  // placed by the part's first placement; else those of its plane, hole and
  // pin features. Null for an element that is no part.
  ZelPartNode* PartNode(IAPElement* part);
  std::vector<FaceInfo> Faces(IAPElement* part);
  // The box (low x, y, z, high x, y, z) of a part that names a JT file, as
  // its node shows it (the file's faces, as placed, or those made from its
  // features); none for any other element or a part without faces.
  Box JtBox(IAPElement* part);
  // The box of every JtBox of the parts in the process; none without one.
  Box JtExtent();
  // The part above an element (itself for a part), with a reference.
  CComPtr<IAPElement> PartOf(IAPElement* element) const;
  // The view's file search path (folders, each followed by '*').
  void SetSearchPath(std::function<std::string()> path) { searchPath_ = std::move(path); }

 private:
  // A face made from a feature, as it was when made.
  struct FeatureFace {
    bool cylinder;
    std::string name;
    std::array<double, 3> point, direction;
    double a, b;  // length and width; radius and height
    bool operator==(const FeatureFace&) const = default;
  };
  // The JT file a part's faces were last looked for in.
  struct FileStamp {
    std::string path;  // empty: none found
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
  };
  struct Entry {
    CComPtr<IAPElement> element;
    ULONG key = 0;
    JtNode* node = nullptr;  // one reference
    std::vector<FaceInfo> faces;
    // Parts: where the faces come from.
    FileStamp read;
    bool fromFile = false;
    JtMatrix4<float> inFile;  // the part node's place in its file
    bool built = false;
    std::vector<FeatureFace> made;
  };
  Entry* Find(IAPElement* element);
  void Refresh(Entry& entry);
  bool ReadFile(Entry& entry, const std::string& path);
  void FeatureFaces(IAPNode* node, std::vector<FeatureFace>& faces);
  std::string FindFile(const std::string& name) const;

  ContextPtr context_;
  CComPtr<ProcessDocManager> docs_;
  std::function<std::string()> searchPath_;
  JtGroupNode* root_;
  std::vector<Entry> entries_;
  ULONG next_ = 1;
};

// What a view's pick manager recognises, under the filter state last set.
struct PickState {
  std::array<int, 5> switches{};
  bool switchesSet = false;
  std::optional<int> filter;
  std::optional<std::vector<ScriptedShape>> script;
};

class Jw3DDocument final : public qx::ComObject<IJW3DDocument2> {
  QX_BEGIN_INTERFACE_MAP(Jw3DDocument)
  QX_INTERFACE_ENTRY(IJW3DDocument2)
  QX_INTERFACE_ENTRY2(IJW3DDocument, IJW3DDocument2)
  QX_END_INTERFACE_MAP()

 public:
  Jw3DDocument(ContextPtr context, std::shared_ptr<PickScene> scene)
      : context_(std::move(context)), scene_(std::move(scene)) {}
  HRESULT GetElementKeyFromPath(JtPath* path, ULONG* key) override;

 private:
  ContextPtr context_;
  std::shared_ptr<PickScene> scene_;
};

class SelectionManager final : public qx::ComObject<ISelectionManager> {
  QX_BEGIN_INTERFACE_MAP(SelectionManager)
  QX_INTERFACE_ENTRY(ISelectionManager)
  QX_END_INTERFACE_MAP()

 public:
  explicit SelectionManager(ContextPtr context) : context_(std::move(context)) {}
  HRESULT DisableSingleSelection() override;
  HRESULT EnableSingleSelection() override;
  bool SingleSelection() const { return single_; }

 private:
  ContextPtr context_;
  bool single_ = true;
};

// A JT pick result: the outer result hands out the instance's result (or
// null: nothing hit), which hands out the record.
class PickResult final : public qx::ComObject<IPickResult2> {
  QX_BEGIN_INTERFACE_MAP(PickResult)
  QX_INTERFACE_ENTRY(IPickResult2)
  QX_INTERFACE_ENTRY2(IPickResult, IPickResult2)
  QX_END_INTERFACE_MAP()

 public:
  // An outer result with the instance (null: nothing hit), or an instance's
  // result holding the path (its reference taken over) and the words.
  PickResult(ContextPtr context, CComPtr<PickResult> instance);
  PickResult(ContextPtr context, JtPath* path, std::uint32_t word0, std::uint32_t word1);
  ~PickResult() override;

  HRESULT GetHitCount(int* count) override;
  HRESULT GetHitPoint(int, double*) override { return E_NOTIMPL; }
  HRESULT GetHitDistance(int, double*) override { return E_NOTIMPL; }
  HRESULT GetHitNormal(int, double*) override { return E_NOTIMPL; }
  HRESULT GetPickRecord(PickRecord** record) override;
  HRESULT GetInstanceResult(IPickResult** instance) override;

 private:
  ContextPtr context_;
  CComPtr<PickResult> instance_;
  bool outer_;
  PickRecord record_{};
};

// An empty set that the pick manager fills; served as CLSID_ShapeFeatureSet.
class ShapeFeatureSet final : public qx::ComObject<IShapeFeatureSet> {
  QX_BEGIN_INTERFACE_MAP(ShapeFeatureSet)
  QX_INTERFACE_ENTRY(IShapeFeatureSet)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT GetNumElements(int* count) override;
  HRESULT GetElement(int index, IShapeFeature** shape) override;
  void Add(CComPtr<IShapeFeature> shape) { shapes_.push_back(std::move(shape)); }

 private:
  std::vector<CComPtr<IShapeFeature>> shapes_;
};

class ProcessView;

class PickFeatureManager final : public qx::ComObject<IPickFeatureManager> {
  QX_BEGIN_INTERFACE_MAP(PickFeatureManager)
  QX_INTERFACE_ENTRY(IPickFeatureManager)
  QX_END_INTERFACE_MAP()

 public:
  PickFeatureManager(ContextPtr context, std::shared_ptr<PickScene> scene, std::shared_ptr<PickState> state)
      : context_(std::move(context)), scene_(std::move(scene)), state_(std::move(state)) {}
  HRESULT GetShapeFeatures(PickRecord* record, IShapeFeatureSet* set) override;

 private:
  ContextPtr context_;
  std::shared_ptr<PickScene> scene_;
  std::shared_ptr<PickState> state_;
};

// Serves CLSID_ShapeFeatureSet in this process (idempotent).
HRESULT RegisterShapeFeatureSetClass();

}  // namespace qx::host
