/*
 * Keeps a scene of JT nodes for the elements of a process document and turns a pick on it into
 * shape features. PickScene gives an element a key and a node on first request; a part's node
 * takes its faces from the part's JT file or, without a usable one, from the part's features. A
 * PickResult carries a path through those nodes and a face tag. PickFeatureManager finds the face
 * from that record, Recognise picks a shape type by the filter state, and the resulting
 * ShapeFeature objects hand out ShapePrim objects that answer the interface of their type.
 */
#include "hostimpl/picking.h"

#include <algorithm>
#include <cmath>

#include "com/creation.h"
#include "com/bstr.h"
#include "hostimpl/view.h"
#include "jt/JtBrepBuild.h"
#include "jt/JtPartition.h"
#include "procmodel/features.h"
#include "procmodel/journal.h"
#include "procmodel/nodes.h"

namespace qx::host {

namespace {

// Asks an object for another interface. The HRESULT can be dropped because p stays null when u is
// null or the interface is refused, so callers test the pointer alone. The reference that
// QueryInterface adds belongs to the returned smart pointer.
template <class I>
CComPtr<I> As(IUnknown* u) {
  CComPtr<I> p;
  if (u) u->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&p));
  return p;
}

// The buffer starts out empty, so a null element gives an empty name.
std::string NameOf(IAPElement* e) {
  char name[AP_NAME_BUFFER] = "";
  if (e) e->GetName(name, sizeof name);
  return name;
}

void Copy3(const std::array<double, 3>& from, double* to) {
  to[0] = from[0], to[1] = from[1], to[2] = from[2];
}

// One primitive answering the typed interface of its shape type only.
class ShapePrim final : public qx::ComObject<IShapePlanePrim, IShapeAxisPrim, IShapeAxisPrim2, IShapeType10Prim,
                                             IShapeCompoundPrim, IShapeType17Prim, IShapeType22Prim> {
 public:
  // Keeps its own copy of the shape, so a primitive can outlive the feature that made it.
  ShapePrim(ContextPtr context, ScriptedShape shape) : context_(std::move(context)), s_(std::move(shape)) {}

  // Takes the place of an interface map because the answer depends on the shape's type, not on the
  // class. A type 10 shape, for example, gives IShapeType10Prim and refuses IShapePlanePrim,
  // although the C++ object implements both. IUnknown gets the same pointer on every query, as COM
  // identity requires.
  void* FindInterface(REFIID iid) noexcept override {
    void* typed = Typed();
    // Types without a typed interface, such as 0, 14 and 21, answer nothing at all, not even
    // IUnknown.
    if (!typed) return nullptr;
    if (iid == IID_IUnknown || iid == IID_IShapeFeaturePrim) return typed;
    const int t = s_.type;
    if (t >= 1 && t <= 4 && iid == IID_IShapePlanePrim) return static_cast<IShapePlanePrim*>(this);
    if ((t == 8 || t == 11 || t == 12) && s_.segmentInterface == 1 && iid == IID_IShapeAxisPrim)
      return static_cast<IShapeAxisPrim*>(this);
    if ((t == 8 || t == 11 || t == 12) && s_.segmentInterface == 2 && iid == IID_IShapeAxisPrim2)
      return static_cast<IShapeAxisPrim2*>(this);
    if (t == 10 && iid == IID_IShapeType10Prim) return static_cast<IShapeType10Prim*>(this);
    if ((t == 19 || t == 20) && iid == IID_IShapeCompoundPrim) return static_cast<IShapeCompoundPrim*>(this);
    if ((t == 17 || t == 18) && iid == IID_IShapeType17Prim) return static_cast<IShapeType17Prim*>(this);
    if (t == 22 && iid == IID_IShapeType22Prim) return static_cast<IShapeType22Prim*>(this);
    return nullptr;
  }

  // IShapeFeaturePrim
  HRESULT GetEpsilon(double* e) override { return Out(e, 1e-6, "IShapeFeaturePrim::GetEpsilon"); }
  // The setters and Equals refuse without entering the journal, so a primitive keeps the values it
  // was made with.
  HRESULT SetEpsilon(double) override { return E_NOTIMPL; }
  HRESULT Equals(IShapeFeaturePrim*, LONG*) override { return E_NOTIMPL; }
  // plane
  HRESULT GetPoint(double* xyz) override { return Out3(xyz, s_.point, "IShapePlanePrim::GetPoint"); }
  HRESULT SetPoint(const double*) override { return E_NOTIMPL; }
  HRESULT GetNormal(double* ijk) override { return Out3(ijk, s_.axis, "IShapePlanePrim::GetNormal"); }
  // segment
  HRESULT GetStartPoint(double* xyz) override { return Out3(xyz, s_.point, Seg("GetStartPoint")); }
  HRESULT SetStartPoint(const double*) override { return E_NOTIMPL; }
  HRESULT GetEndPoint(double* xyz) override { return Out3(xyz, s_.end, Seg("GetEndPoint")); }
  // circle and cone
  HRESULT GetCenter(double* xyz) override { return Out3(xyz, s_.point, "IShapeType10Prim::GetCenter"); }
  HRESULT SetCenter(const double*) override { return E_NOTIMPL; }
  // This one body overrides the GetAxis of both the circle and the cone interface, so the type
  // decides which name the journal sees.
  HRESULT GetAxis(double* ijk) override {
    return Out3(ijk, s_.axis, s_.type == 10 ? "IShapeType10Prim::GetAxis" : "IShapeType17Prim::GetAxis");
  }
  HRESULT SetAxis(const double*) override { return E_NOTIMPL; }
  HRESULT GetRadius(double* r) override { return Out(r, s_.radius, "IShapeType10Prim::GetRadius"); }
  HRESULT GetOrigin(double* xyz) override { return Out3(xyz, s_.point, "IShapeType17Prim::GetOrigin"); }
  HRESULT SetOrigin(const double*) override { return E_NOTIMPL; }
  HRESULT GetSlope(double* slope) override { return Out(slope, s_.slope, "IShapeType17Prim::GetSlope"); }
  HRESULT SetSlope(double) override { return E_NOTIMPL; }
  // Serves two interfaces, as GetAxis does, and writes two doubles, start then end, so t must have
  // room for both.
  HRESULT GetRange(double* t) override {
    HRESULT hr = context_->journal.Enter(s_.type == 17 || s_.type == 18 ? "IShapeType17Prim::GetRange"
                                                                         : "IShapeCompoundPrim::GetRange");
    if (FAILED(hr)) return hr;
    if (!t) return E_POINTER;
    t[0] = s_.t0, t[1] = s_.t1;
    return S_OK;
  }
  // swept circle and cylinder
  HRESULT GetProfile(IShapeType10Prim** profile) override {
    // The journal is entered before the pointer check, so a call with a null pointer is still
    // logged and still counts towards a fault. The output is then cleared before a failure is
    // returned.
    HRESULT hr = context_->journal.Enter(s_.type == 22 ? "IShapeType22Prim::GetProfile"
                                                        : "IShapeCompoundPrim::GetProfile");
    if (!profile) return E_POINTER;
    *profile = nullptr;
    if (FAILED(hr)) return hr;
    // The profile is the same shape relabelled as type 10: point, axis and radius carry over, and
    // the new type makes the copy answer the circle interface.
    ScriptedShape circle = s_;
    circle.type = 10;
    CComPtr<ShapePrim> p = qx::MakeObject<ShapePrim>(context_, circle);
    if (!p) return E_OUTOFMEMORY;
    *profile = static_cast<IShapeType10Prim*>(p.p);
    // The local smart pointer gives up its reference on return, so the caller needs one of its
    // own.
    p.p->AddRef();
    return S_OK;
  }
  HRESULT SetProfile(IShapeType10Prim*) override { return E_NOTIMPL; }
  HRESULT SetHeight(double) override { return E_NOTIMPL; }
  HRESULT GetHeight(double* h) override { return Out(h, s_.height, "IShapeType22Prim::GetHeight"); }

 private:
  // Every typed interface brings its own IShapeFeaturePrim base, so a direct cast from this would
  // be ambiguous. Going through the interface of the shape's type picks one base, and always the
  // same one for a given shape.
  void* Typed() {
    const int t = s_.type;
    if (t >= 1 && t <= 4) return static_cast<IShapeFeaturePrim*>(static_cast<IShapePlanePrim*>(this));
    if (t == 8 || t == 11 || t == 12) {
      if (s_.segmentInterface == 1) return static_cast<IShapeFeaturePrim*>(static_cast<IShapeAxisPrim*>(this));
      if (s_.segmentInterface == 2) return static_cast<IShapeFeaturePrim*>(static_cast<IShapeAxisPrim2*>(this));
      // Neither segment interface: only the base answers.
      return static_cast<IShapeFeaturePrim*>(static_cast<IShapeAxisPrim*>(this));
    }
    if (t == 10) return static_cast<IShapeFeaturePrim*>(static_cast<IShapeType10Prim*>(this));
    if (t == 19 || t == 20) return static_cast<IShapeFeaturePrim*>(static_cast<IShapeCompoundPrim*>(this));
    if (t == 17 || t == 18) return static_cast<IShapeFeaturePrim*>(static_cast<IShapeType17Prim*>(this));
    if (t == 22) return static_cast<IShapeFeaturePrim*>(static_cast<IShapeType22Prim*>(this));
    return nullptr;
  }
  // GetStartPoint and GetEndPoint each override both segment interfaces, so the name is put
  // together at run time. It is stored in a member because the returned pointer must outlive this
  // call; the next call of Seg on the same object overwrites it.
  const char* Seg(const char* method) {
    name_ = std::string(s_.segmentInterface == 2 ? "IShapeAxisPrim2::" : "IShapeAxisPrim::") + method;
    return name_.c_str();
  }
  // Shared path of the single-value getters: journal first, then the pointer check, then the
  // write. On any failure the caller's variable is left untouched.
  HRESULT Out(double* out, double v, const char* name) {
    HRESULT hr = context_->journal.Enter(name);
    if (FAILED(hr)) return hr;
    if (!out) return E_POINTER;
    *out = v;
    return S_OK;
  }
  // Does what Out does for three doubles; the caller's array must have room for all of them.
  HRESULT Out3(double* out, const std::array<double, 3>& v, const char* name) {
    HRESULT hr = context_->journal.Enter(name);
    if (FAILED(hr)) return hr;
    if (!out) return E_POINTER;
    Copy3(v, out);
    return S_OK;
  }

  ContextPtr context_;
  ScriptedShape s_;
  std::string name_;
};

// One shape found on a face, as a module sees it. Each request for its primitive makes a new
// object from the stored shape.
class ShapeFeature final : public qx::ComObject<IShapeFeature> {
  QX_BEGIN_INTERFACE_MAP(ShapeFeature)
  QX_INTERFACE_ENTRY(IShapeFeature)
  QX_END_INTERFACE_MAP()

 public:
  ShapeFeature(ContextPtr context, const ScriptedShape& shape) : context_(std::move(context)), shape_(shape) {}
  HRESULT GetType(int* type) override {
    HRESULT hr = context_->journal.Enter("IShapeFeature::GetType");
    if (FAILED(hr)) return hr;
    if (!type) return E_POINTER;
    *type = shape_.type;
    return S_OK;
  }
  HRESULT GetFeaturePrimitive(IShapeFeaturePrim** primitive) override {
    HRESULT hr = context_->journal.Enter("IShapeFeature::GetFeaturePrimitive");
    if (!primitive) return E_POINTER;
    *primitive = nullptr;
    if (FAILED(hr)) return hr;
    // These two types have no primitive: the call succeeds with a null pointer, so a caller must
    // test the pointer as well as the result. Recognise gives them for planar faces and for faces
    // of no known kind under filter 8.
    if (shape_.type == 14 || shape_.type == 21) return S_OK;
    CComPtr<ShapePrim> p = qx::MakeObject<ShapePrim>(context_, shape_);
    if (!p) return E_OUTOFMEMORY;
    // The query gives the caller its own reference; the local one ends on return. A shape type
    // with no typed interface makes the query, and so this call, fail.
    return p->QueryInterface(IID_IShapeFeaturePrim, reinterpret_cast<void**>(primitive));
  }
  HRESULT GetNurbsFeatureID(int* tag) override {
    HRESULT hr = context_->journal.Enter("IShapeFeature::GetNurbsFeatureID");
    if (FAILED(hr)) return hr;
    if (!tag) return E_POINTER;
    *tag = shape_.tag;
    return S_OK;
  }

 private:
  ContextPtr context_;
  ScriptedShape shape_;
};

// Multiplies a row vector by the matrix, whose row 3 holds the translation. For a direction w is 0
// and the translation drops out: with row 3 at (10, 0, 0), the point (1, 2, 3) moves to (11, 2, 3)
// while the direction (0, 0, 1) stays as it is.
std::array<double, 3> MovePoint(const JtMatrix4<float>& m, const std::array<double, 3>& p, bool direction) {
  const double w = direction ? 0 : 1;
  std::array<double, 3> r{};
  for (int j = 0; j < 3; ++j) r[j] = p[0] * m(0, j) + p[1] * m(1, j) + p[2] * m(2, j) + w * m(3, j);
  return r;
}

// The shapes the host sees on a face under a filter state.
std::vector<ScriptedShape> Recognise(const JtBrepFace& face, int filter, const JtMatrix4<float>& world) {
  const JtFaceShape& f = face.shape();
  ScriptedShape s;
  s.tag = face.tag();
  s.point = MovePoint(world, f.origin, false);
  s.axis = MovePoint(world, f.axis, true);
  s.radius = f.radius;
  s.slope = f.slope;
  s.t0 = f.t0;
  s.t1 = f.t1;
  // The range may run either way: from 5 to -5 still gives a height of 10.
  s.height = std::fabs(f.t1 - f.t0);
  const bool planar = f.kind == JtFaceShape::Planar, cylinder = f.kind == JtFaceShape::Cylinder,
             cone = f.kind == JtFaceShape::Cone;
  // The filter state decides what the same face counts as. A cylinder is type 20 under filter 8
  // but 19 under 1 and 4; a cone gives a shape under filter 8 only. Under filters other than these
  // three the type is not set and no shape comes back.
  switch (filter) {
    case 8:
      // Any other face is one the host can only copy.
      s.type = planar ? 14 : cylinder ? 20 : cone ? 17 : 21;
      break;
    case 1:
      s.type = planar ? 1 : cylinder ? 19 : 0;
      break;
    case 4:
      if (planar) {
        s.type = 8;
        // A segment's start is read from point, so the face's origin is replaced here by the start
        // of its edge.
        s.point = MovePoint(world, f.edgeStart, false);
        s.end = MovePoint(world, f.edgeEnd, false);
      } else {
        s.type = cylinder ? 19 : 0;
      }
      break;
    default:
      break;
  }
  if (!s.type) return {};
  return {s};
}

}  // namespace

// ---- scene

PickScene::PickScene(ContextPtr context, CComPtr<ProcessDocManager> docs)
    : context_(std::move(context)), docs_(std::move(docs)), root_(new JtGroupNode) {
  root_->setName("scene");
}

// The nodes are reference counted, so the scene gives up its own references instead of deleting
// them; a path may still hold a node.
PickScene::~PickScene() {
  for (Entry& e : entries_) e.node->unref();
  root_->unref();
}

// Compares by object identity, since one element can be reached through different interface
// pointers. Callers look an entry up again after KeyOf, which may have added one.
PickScene::Entry* PickScene::Find(IAPElement* element) {
  for (Entry& e : entries_)
    if (qx::SameObject(e.element, element)) return &e;
  return nullptr;
}

// Climbs from the element to the nearest part, which may be the element itself. It follows parent
// 0 at each level, and gives null when the element is no node or the top is reached without a
// part.
CComPtr<IAPElement> PickScene::PartOf(IAPElement* element) const {
  CComPtr<IAPNode> node = As<IAPNode>(element);
  while (node) {
    if (CComPtr<IAPPart> part = As<IAPPart>(node)) return As<IAPElement>(node);
    CComPtr<IAPNode> parent;
    if (FAILED(node->GetParent(0, &parent))) break;
    node = parent;
  }
  return nullptr;
}

// Collects one face for each plane, hole and pin below the node, in child order. Refresh compares
// this list with the previous one, so a changed order counts as a change too.
void PickScene::FeatureFaces(IAPNode* node, std::vector<FeatureFace>& faces) {
  int count = 0;
  node->GetNumChildren(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(node->GetChild(i, &child)) || !child) continue;
    // The two sizes mean different things by kind: for a plane they are its two extents, for a
    // hole or pin the radius and then the height.
    FeatureFace f{false, NameOf(As<IAPElement>(child)), {}, {0, 0, 1}, 0, 0};
    if (CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(child)) {
      plane->GetLocation(f.point.data());
      plane->GetDirection(f.direction.data());
      plane->GetSize(&f.a, &f.b);
    } else if (CComPtr<IAPHoleFeature> hole = As<IAPHoleFeature>(child)) {
      f.cylinder = true;
      hole->GetLocation(f.point.data()), hole->GetDirection(f.direction.data()), hole->GetRadius(&f.a),
          hole->GetHeight(&f.b);
    } else if (CComPtr<IAPPinFeature> pin = As<IAPPinFeature>(child)) {
      f.cylinder = true;
      pin->GetLocation(f.point.data()), pin->GetDirection(f.direction.data()), pin->GetRadius(&f.a),
          pin->GetHeight(&f.b);
    } else {
      // A pattern has no face of its own; its members are added in its place, at any depth of
      // nesting. Children of other kinds are passed over.
      if (As<IAPPatternFeature>(child)) FeatureFaces(child, faces);
      continue;
    }
    faces.push_back(std::move(f));
  }
}

std::string PickScene::FindFile(const std::string& name) const {
  if (name.empty()) return {};
  // With an error code the file tests do not throw, so an unreadable folder simply counts as not
  // holding the file.
  std::error_code ec;
  auto regular = [&](const std::string& path) { return std::filesystem::is_regular_file(path, ec); };
  if (name.front() == '/') return regular(name) ? name : std::string();
  const std::string path = searchPath_ ? searchPath_() : std::string();
  for (size_t at = 0; at < path.size();) {
    size_t end = path.find('*', at);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(at, end - at);
    at = end + 1;
    // Skipping empty entries also keeps the calls of back() below from reaching an empty string.
    if (folder.empty()) continue;
    // The search-path lists end each folder with a backslash (the other
    // platform's separator); here that ends the folder's name.
    if (folder.back() == '\\')
      folder.back() = '/';
    else if (folder.back() != '/')
      folder += '/';
    if (regular(folder + name)) return folder + name;
  }
  return {};
}

namespace {
// The first part node under node that has faces, and its transform to
// node's coordinates.
ZelPartNode* FirstPartWithFaces(JtNode* node, JtMatrix4<float>& toNode) {
  // Searches depth first and builds the matrix on the way back up: each level appends the
  // transform of the child it went through, so the innermost transform applies first. The
  // transform of the starting node is not included, and toNode is written only when a part is
  // found.
  for (int i = 0; i < node->numChildren(); ++i) {
    JtNode* child = node->child(i);
    JtMatrix4<float> below;
    ZelPartNode* found = nullptr;
    if (child->isOfType(ZelPartNode::classTypeID()) && static_cast<ZelPartNode*>(child)->storedBrep() &&
        static_cast<ZelPartNode*>(child)->storedBrep()->numFaces() > 0)
      found = static_cast<ZelPartNode*>(child);
    else
      found = FirstPartWithFaces(child, below);
    if (found) {
      below.multiply(child->transform());
      toNode = below;
      return found;
    }
  }
  return nullptr;
}

// The part's JT file name, read whole.
std::string JtFileOf(IAPPart* part) {
  // Any success code other than S_OK is taken to mean that the name did not fit, so the buffer
  // doubles from 256 to 512 and on until it does. A failure gives an empty name.
  std::string name(256, '\0');
  for (;;) {
    const HRESULT hr = part->GetJtFileName(name.data(), static_cast<long>(name.size()));
    if (FAILED(hr)) return {};
    if (hr == S_OK) return name.c_str();
    name.resize(name.size() * 2);
  }
}

const char* KindOf(const JtFaceShape& shape) {
  switch (shape.kind) {
    case JtFaceShape::Planar: return "plane";
    case JtFaceShape::Cylinder: return "cylinder";
    case JtFaceShape::Cone: return "cone";
    default: return "surface";
  }
}
}  // namespace

// Takes the faces of the first part in the file that has any. When it returns false the entry's
// faces and node are unchanged, and Refresh falls back to the features.
bool PickScene::ReadFile(Entry& entry, const std::string& path) {
  JtPartition* opened = nullptr;
  if (!JtPartition::openPartition(JtString(path.c_str()), nullptr, nullptr, opened) || !opened) return false;
  JtPartition::openAllPartitions(opened, 1);
  JtMatrix4<float> inFile;
  ZelPartNode* found = FirstPartWithFaces(opened, inFile);
  if (found) {
    // The search left out the transform of the partition itself, so it is appended here,
    // outermost.
    inFile.multiply(opened->transform());
    JtBrep* brep = found->storedBrep();
    static_cast<ZelPartNode*>(entry.node)->setStoredBrep(brep);
    entry.faces.clear();
    for (int f = 0; f < brep->numFaces(); ++f) {
      const JtBrepFace* face = brep->faceAt(f);
      entry.faces.push_back({face->tag(), KindOf(face->shape()), face->shape().label});
    }
    entry.inFile = inFile;
  }
  // Lets the file's nodes go. The brep lives on through the reference that the scene's node took,
  // and the labels and tags were copied above.
  opened->unref();
  return found != nullptr;
}

// Brings a part's node up to date and is cheap when nothing changed. The file is read again only
// when its path, size or time differs, and the features' brep is rebuilt only when their faces
// differ.
void PickScene::Refresh(Entry& entry) {
  // What the view shows is the host's own reading: no journal entries, no
  // armed faults spent.
  qx::procmodel::UnobservedCalls quiet;
  jt::Faults::Unobserved quietToolkit;
  auto* node = static_cast<ZelPartNode*>(entry.node);
  CComPtr<IAPPart> part = As<IAPPart>(entry.element);
  FileStamp stamp;
  stamp.path = part ? FindFile(JtFileOf(part)) : std::string();
  if (!stamp.path.empty()) {
    std::error_code ec;
    stamp.size = std::filesystem::file_size(stamp.path, ec);
    stamp.time = std::filesystem::last_write_time(stamp.path, ec);
  }
  if (!(stamp == entry.read)) {
    // The stamp is kept even if the reading fails, so a file that cannot be used is not opened
    // again until it changes.
    entry.read = stamp;
    entry.fromFile = !stamp.path.empty() && ReadFile(entry, stamp.path);
    // Once a file was read the node may hold that file's brep, so the features' faces must be made
    // again even if they equal the ones last made.
    entry.built = false;
  }
  if (entry.fromFile) {
    // The placement is worked out on every refresh, since a part can move without its file
    // changing. Only the first instance transform is used, applied after the transform inside the
    // file.
    JtMatrix4<float> placement = entry.inFile;
    int count = 0;
    float* matrices = nullptr;
    if (part && SUCCEEDED(part->GetInstanceTransforms(&count, &matrices)) && matrices && count > 0)
      placement.multiply(JtMatrix4<float>(matrices));
    // The caller owns the matrix array; freeing null is allowed, so this covers the failed call as
    // well.
    CoTaskMemFree(matrices);
    node->setTransform(placement);
    return;
  }
  // The features' faces, made again when a feature came, went or moved.
  std::vector<FeatureFace> faces;
  FeatureFaces(As<IAPNode>(entry.element), faces);
  if (entry.built && faces == entry.made) return;
  JtBrep* brep = new JtBrep;
  entry.faces.clear();
  for (const FeatureFace& f : faces) {
    const int tag = f.cylinder ? jt::AddCylinderFace(*brep, f.point.data(), f.direction.data(), f.a, 0, f.b)
                               : jt::AddPlanarFace(*brep, f.point.data(), f.direction.data(), f.a, f.b);
    // A zero tag means that no face was added, so such a feature gets no entry in the list.
    if (tag) entry.faces.push_back({tag, f.cylinder ? "cylinder" : "plane", f.name});
  }
  node->setStoredBrep(brep);
  // The node holds its own reference by now, so the one from new is given up.
  brep->unref();
  // Clears any placement left from a file, since these faces were built at the features' own
  // locations.
  node->setTransform(JtMatrix4<float>());
  entry.made = std::move(faces);
  entry.built = true;
}

// Gives the element's key, making its entry on first use; a null element gives 0. A part gets a
// node that can hold faces, any other element a plain group node.
ULONG PickScene::KeyOf(IAPElement* element) {
  if (!element) return 0;
  if (Entry* e = Find(element)) return e->key;
  CComPtr<IAPElement> part = PartOf(element);
  Entry entry;
  entry.element = element;
  entry.key = next_++;
  const bool isPart = part && qx::SameObject(part, element);
  if (isPart) {
    entry.node = new ZelPartNode;
  } else {
    entry.node = new JtGroupNode;
  }
  entry.node->setName(NameOf(element));
  entries_.push_back(std::move(entry));
  // Refreshed only after it is stored, so that the work is done on the kept entry and not on the
  // local one that was moved from.
  if (isPart) Refresh(entries_.back());
  return entries_.back().key;
}

// Gives the element without adding a reference for the caller, or null for a key that was not
// handed out.
IAPElement* PickScene::ElementOf(ULONG key) const {
  for (const Entry& e : entries_)
    if (e.key == key) return e.element;
  return nullptr;
}

// Searches from the end of the path, so the innermost known element wins: a path of root, part and
// feature gives the feature's key. The root has no entry, so a path of the root alone gives 0.
ULONG PickScene::KeyOnPath(const JtPath& path) const {
  for (int i = path.length() - 1; i >= 0; --i)
    for (const Entry& e : entries_)
      if (e.node == path.node(i)) return e.key;
  return 0;
}

// Builds root, part, element; a part ends the path itself, and an element outside any part follows
// the root directly. The path is new and its reference passes to the caller.
JtPath* PickScene::PathTo(IAPElement* element) {
  if (!element) return nullptr;
  auto* path = new JtPath;
  path->append(root_);
  CComPtr<IAPElement> part = PartOf(element);
  if (part) {
    // Called for its effect: it makes the entry if there is none, so the Find that follows cannot
    // return null.
    KeyOf(part);
    path->append(Find(part)->node);
  }
  if (!part || !qx::SameObject(part, element)) {
    KeyOf(element);
    path->append(Find(element)->node);
  }
  return path;
}

// Gives a node only if the element is itself a part, not merely inside one. The node is refreshed
// on each call and stays owned by the scene.
ZelPartNode* PickScene::PartNode(IAPElement* part) {
  CComPtr<IAPElement> p = PartOf(part);
  if (!p || !qx::SameObject(p, part)) return nullptr;
  KeyOf(part);
  Entry* entry = Find(part);
  Refresh(*entry);
  return static_cast<ZelPartNode*>(entry->node);
}

Box PickScene::JtBox(IAPElement* part) {
  // The host's own reading, as Refresh's.
  qx::procmodel::UnobservedCalls quiet;
  jt::Faults::Unobserved quietToolkit;
  CComPtr<IAPPart> named = As<IAPPart>(part);
  // Only parts that name a JT file have a box; a part known by its features alone adds nothing to
  // the extent.
  if (!named || JtFileOf(named).empty()) return std::nullopt;
  ZelPartNode* node = PartNode(part);
  JtBrep* brep = node ? node->storedBrep() : nullptr;
  if (!brep) return std::nullopt;
  // A surface lies in the hull of its control points: their box holds
  // the face.
  Box box;
  const JtMatrix4<float>& m = node->transform();
  for (int f = 0; f < brep->numFaces(); ++f) {
    const JtBrepSurface* any = brep->surface(brep->faceAt(f)->surfaceIndex());
    if (!any || any->typeID() != JtBrepNURBSSurface::classTypeID()) continue;
    const auto* surface = static_cast<const JtBrepNURBSSurface*>(any);
    int orderU = 0, orderV = 0, countU = 0, countV = 0, per = 3;
    const double *knotsU = nullptr, *knotsV = nullptr, *points = nullptr;
    if (!surface->getInternals(orderU, orderV, countU, countV, knotsU, knotsV, points, per) || per < 3)
      continue;
    for (int i = 0; i < countU * countV; ++i) {
      const double* p = points + static_cast<std::ptrdiff_t>(i) * per;
      // Points with four values carry a weight and are divided by it: (4, 0, 0) with weight 2
      // stands for (2, 0, 0). A zero weight counts as 1 to avoid a division by zero.
      const double w = per == 4 && p[3] != 0 ? p[3] : 1.0;
      double at[3];
      for (int c = 0; c < 3; ++c)
        at[c] = p[0] / w * m(0, c) + p[1] / w * m(1, c) + p[2] / w * m(2, c) + m(3, c);
      // A single point goes in as a box whose lower and upper corners coincide.
      Enclose(box, {at[0], at[1], at[2], at[0], at[1], at[2]});
    }
  }
  return box;
}

// Walks the process document from its roots with an explicit stack and joins the boxes of the
// parts. Without a document or its roots, or if no part has a box, there is no extent.
Box PickScene::JtExtent() {
  qx::procmodel::UnobservedCalls quiet;
  IAPDocument* doc = docs_ ? docs_->ProcessDocument() : nullptr;
  CComPtr<IAPPointerList> roots;
  if (!doc || FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, 1, IID_IAPPointerList,
                                         reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(doc->GetRoots(roots)))
    return std::nullopt;
  std::vector<CComPtr<IAPNode>> open;
  int count = 0;
  roots->GetLength(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> root;
    if (SUCCEEDED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&root))) && root) open.push_back(root);
  }
  Box box;
  std::vector<IUnknown*> seen;
  while (!open.empty()) {
    CComPtr<IAPNode> node = open.back();
    open.pop_back();
    // Nodes are compared by their IUnknown, the pointer COM keeps fixed for an object, so a node
    // reachable by several ways is visited once and a cycle cannot loop forever.
    CComPtr<IUnknown> identity = As<IUnknown>(node);
    if (std::find(seen.begin(), seen.end(), identity.p) != seen.end()) continue;
    seen.push_back(identity.p);
    if (As<IAPPart>(node)) {
      if (const Box part = JtBox(As<IAPElement>(node))) Enclose(box, *part);
      // The walk stops at a part; nothing below it is looked at.
      continue;
    }
    int children = 0;
    if (FAILED(doc->GetNumChildren(node, &children))) continue;
    for (int i = 0; i < children; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(doc->GetChild(node, i, &child)) && child) open.push_back(child);
    }
  }
  return box;
}

// PartNode refreshes the entry first, so the list copied out matches the current file or features.
std::vector<FaceInfo> PickScene::Faces(IAPElement* part) {
  if (!PartNode(part)) return {};
  return Find(part)->faces;
}

// ---- 3-D document, selection, results

HRESULT Jw3DDocument::GetElementKeyFromPath(JtPath* path, ULONG* key) {
  // A key of 0 means that no node on the path is known, which is reported as E_FAIL; the key is
  // also cleared on every failure past the pointer check.
  HRESULT hr = context_->journal.Enter("IJW3DDocument2::GetElementKeyFromPath");
  if (!key) return E_POINTER;
  *key = 0;
  if (FAILED(hr)) return hr;
  if (!path) return E_POINTER;
  *key = scene_->KeyOnPath(*path);
  return *key ? S_OK : E_FAIL;
}

HRESULT SelectionManager::DisableSingleSelection() {
  HRESULT hr = context_->journal.Enter("ISelectionManager::DisableSingleSelection");
  if (FAILED(hr)) return hr;
  single_ = false;
  return S_OK;
}

HRESULT SelectionManager::EnableSingleSelection() {
  HRESULT hr = context_->journal.Enter("ISelectionManager::EnableSingleSelection");
  if (FAILED(hr)) return hr;
  single_ = true;
  return S_OK;
}

// The outer of two levels: it has no record of its own and leads to the instance result, which may
// be null when nothing was hit.
PickResult::PickResult(ContextPtr context, CComPtr<PickResult> instance)
    : context_(std::move(context)), instance_(std::move(instance)), outer_(true) {}

// Takes over the caller's reference to the path: none is added here, and the destructor releases
// it. The first word is the face tag that GetShapeFeatures reads.
PickResult::PickResult(ContextPtr context, JtPath* path, std::uint32_t word0, std::uint32_t word1)
    : context_(std::move(context)), outer_(false) {
  record_.words[0] = word0;
  record_.words[1] = word1;
  record_.path = path;
}

PickResult::~PickResult() {
  if (record_.path) record_.path->unref();
}

// An outer result counts 1 with an instance and 0 without; an instance result always counts 1.
HRESULT PickResult::GetHitCount(int* count) {
  if (!count) return E_POINTER;
  *count = outer_ ? (instance_ ? 1 : 0) : 1;
  return S_OK;
}

HRESULT PickResult::GetPickRecord(PickRecord** record) {
  HRESULT hr = context_->journal.Enter("IPickResult2::GetPickRecord");
  if (!record) return E_POINTER;
  *record = nullptr;
  if (FAILED(hr)) return hr;
  if (outer_) return E_FAIL;
  *record = &record_;
  return S_OK;
}

HRESULT PickResult::GetInstanceResult(IPickResult** instance) {
  HRESULT hr = context_->journal.Enter("IPickResult2::GetInstanceResult");
  if (!instance) return E_POINTER;
  *instance = nullptr;
  if (FAILED(hr)) return hr;
  if (!outer_) return E_FAIL;
  // An outer result without an instance still succeeds and leaves the pointer null.
  if (instance_) instance_->QueryInterface(IID_IPickResult, reinterpret_cast<void**>(instance));
  return S_OK;
}

HRESULT ShapeFeatureSet::GetNumElements(int* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int>(shapes_.size());
  return S_OK;
}

HRESULT ShapeFeatureSet::GetElement(int index, IShapeFeature** shape) {
  if (!shape) return E_POINTER;
  *shape = nullptr;
  if (index < 0 || index >= static_cast<int>(shapes_.size())) return E_INVALIDARG;
  // CopyTo adds the reference that the caller has to release.
  return shapes_[index].CopyTo(shape);
}

// Fills the set with the shapes of the picked face. A record without a path, no filter state or an
// unknown face is no error: the call succeeds and adds nothing.
HRESULT PickFeatureManager::GetShapeFeatures(PickRecord* record, IShapeFeatureSet* set) {
  HRESULT hr = context_->journal.Enter("IPickFeatureManager::GetShapeFeatures");
  if (FAILED(hr)) return hr;
  if (!record || !set) return E_POINTER;
  // Only sets of this host's own class can be filled.
  auto* own = dynamic_cast<ShapeFeatureSet*>(set);
  if (!own) return E_INVALIDARG;
  std::vector<ScriptedShape> shapes;
  // Scripted shapes take the place of recognition altogether; neither the record's face nor the
  // filter is looked at.
  if (state_->script) {
    shapes = *state_->script;
  } else if (record->path && state_->filter) {
    ZelPartNode* part = nullptr;
    // Takes the part node nearest the end of the path, since a feature's node can follow it.
    for (int i = record->path->length() - 1; i >= 0 && !part; --i)
      if (JtNode* n = record->path->node(i); n->isOfType(ZelPartNode::classTypeID()))
        part = static_cast<ZelPartNode*>(n);
    JtBrep* brep = part ? part->storedBrep() : nullptr;
    // Faces are tagged by their place, from 1.
    const int tag = static_cast<int>(record->words[0]);
    // Tag 3 therefore means faceAt(2), and a tag of 0 selects no face.
    const JtBrepFace* face = brep && tag > 0 ? brep->faceAt(tag - 1) : nullptr;
    if (face) {
      // The host's own walk, not the toolkit call a module may see fail.
      JtMatrix4<float> world;
      // Multiplies from the end of the path to the root, so the innermost transform applies first,
      // as MovePoint's row vectors need.
      for (int i = record->path->length() - 1; i >= 0; --i) world.multiply(record->path->node(i)->transform());
      shapes = Recognise(*face, *state_->filter, world);
    }
  }
  // Every shape is made before the set takes one: out of memory it stays as it was.
  std::vector<CComPtr<ShapeFeature>> made;
  for (const ScriptedShape& s : shapes) {
    made.push_back(qx::MakeObject<ShapeFeature>(context_, s));
    if (!made.back()) return E_OUTOFMEMORY;
  }
  for (const CComPtr<ShapeFeature>& feature : made) own->Add(feature);
  return S_OK;
}

// Lets modules create the set by its class ID and get the host's own class, the one kind that
// GetShapeFeatures accepts.
HRESULT RegisterShapeFeatureSetClass() { return qx::RegisterClass<ShapeFeatureSet>(CLSID_ShapeFeatureSet); }

}  // namespace qx::host
