#pragma once
// A B-rep of the JT toolkit: regions, shells, faces, loops, coedges, edges
// and their NURBS geometry, reference counted by ref and unref and deleted
// at the last unref. The process model takes it as an IUnknown (AddRef and
// Release are ref and unref). Creating calls answer 1 and the entity, or 0
// (a fault armed for "JtBrep::<method>", or a parent of another B-rep).
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "com/unknown.h"
#include "jt/JtBrepEntities.h"
#include "jt/JtRefCounted.h"

class JtBrep;
QX_DEFINE_IID(JtBrep, "{6A7B1E20-3C4D-4E5F-8A9B-0C1D2E3F4A5B}");

class JtBrep final : public JtRefCounted, public IUnknown {
 public:
  JtBrep() = default;

  // A rectangular planar face of length (along u) by width (along v) around
  // origin, normal to normal, as one bilinear patch bounded by four edges;
  // one reference, the caller's.
  static JtBrep* MakePlanarFace(const double origin[3], const double normal[3], double length, double width);

  // ---- building
  int newRegionOnBrep(JtBrepRegion*& region) {
    if (jt::Faults::Fails("JtBrep::newRegionOnBrep")) return 0;
    region = Add(m_regions);
    return 1;
  }
  int newShellOnRegion(JtBrepRegion* region, JtBrepShell*& shell) {
    if (jt::Faults::Fails("JtBrep::newShellOnRegion") || !Owns(m_regions, region)) return 0;
    return Child(m_shells, region->m_firstShell, region->m_lastShell, shell);
  }
  // Faces are tagged 1, 2, ... in the order they are made.
  int newFaceOnShell(JtBrepShell* shell, JtBrepFace*& face) {
    if (jt::Faults::Fails("JtBrep::newFaceOnShell") || !Owns(m_shells, shell)) return 0;
    if (!Child(m_faces, shell->m_firstFace, shell->m_lastFace, face)) return 0;
    face->m_tag = m_faces.size();
    return 1;
  }
  int newLoopOnFace(JtBrepFace* face, JtBrepLoop*& loop) {
    if (jt::Faults::Fails("JtBrep::newLoopOnFace") || !Owns(m_faces, face)) return 0;
    return Child(m_loops, face->m_firstLoop, face->m_lastLoop, loop);
  }
  int newCoedgeOnLoop(JtBrepLoop* loop, JtBrepCoedge*& coedge) {
    if (jt::Faults::Fails("JtBrep::newCoedgeOnLoop") || !Owns(m_loops, loop)) return 0;
    return Child(m_coedges, loop->m_firstCoedge, loop->m_lastCoedge, coedge);
  }
  int newEdge(JtBrepEdge*& edge) {
    if (jt::Faults::Fails("JtBrep::newEdge")) return 0;
    edge = Add(m_edges);
    return 1;
  }
  int newSurface(int classType, JtBrepSurface*& surface) {
    if (jt::Faults::Fails("JtBrep::newSurface") || classType != JtBrepNURBSSurface::classTypeID()) return 0;
    surface = Add(m_surfaces);
    return 1;
  }
  int newXYZCurve(int classType, JtBrepXYZCurve*& curve) {
    if (jt::Faults::Fails("JtBrep::newXYZCurve") || classType != JtBrepNURBSXYZCurve::classTypeID()) return 0;
    curve = Add(m_xyzCurves);
    return 1;
  }
  int newUVCurve(int classType, JtBrepUVCurve*& curve) {
    if (jt::Faults::Fails("JtBrep::newUVCurve") || classType != JtBrepNURBSUVCurve::classTypeID()) return 0;
    curve = Add(m_uvCurves);
    return 1;
  }
  int setSurfaceOnFace(JtBrepFace* face, JtBrepSurface* surface) {
    if (jt::Faults::Fails("JtBrep::setSurfaceOnFace") || !Owns(m_faces, face)) return 0;
    return Link(m_surfaces, surface, face->m_surface);
  }
  int setEdgeOnCoedge(JtBrepCoedge* coedge, JtBrepEdge* edge) {
    if (jt::Faults::Fails("JtBrep::setEdgeOnCoedge") || !Owns(m_coedges, coedge)) return 0;
    return Link(m_edges, edge, coedge->m_edge);
  }
  int setXYZCurveOnEdge(JtBrepEdge* edge, JtBrepXYZCurve* curve) {
    if (jt::Faults::Fails("JtBrep::setXYZCurveOnEdge") || !Owns(m_edges, edge)) return 0;
    return Link(m_xyzCurves, curve, edge->m_xyzCurve);
  }
  int setUVCurveOnCoedge(JtBrepCoedge* coedge, JtBrepUVCurve* curve) {
    if (jt::Faults::Fails("JtBrep::setUVCurveOnCoedge") || !Owns(m_coedges, coedge)) return 0;
    return Link(m_uvCurves, curve, coedge->m_uvCurve);
  }

  // ---- reading; null for an index or tag that names nothing
  JtBrepRegion* region(int index) const { return At(m_regions, index); }
  JtBrepShell* shell(JtBrepRegion* region, int index) const {
    return region ? Nth(m_shells, region->m_firstShell, region->m_lastShell, index) : nullptr;
  }
  JtBrepFace* face(JtBrepShell* shell, int index) const {
    return shell ? Nth(m_faces, shell->m_firstFace, shell->m_lastFace, index) : nullptr;
  }
  JtBrepFace* getFaceByTag(int tag) const {
    if (jt::Faults::Fails("JtBrep::getFaceByTag")) return nullptr;
    return At(m_faces, tag - 1);
  }
  JtBrepSurface* surface(int index) const {
    return jt::Faults::Fails("JtBrep::surface") ? nullptr : At(m_surfaces, index);
  }
  JtBrepLoop* loop(JtBrepFace* face, int index) const {
    if (jt::Faults::Fails("JtBrep::loop") || !face) return nullptr;
    return Nth(m_loops, face->m_firstLoop, face->m_lastLoop, index);
  }
  JtBrepCoedge* coedge(JtBrepLoop* loop, int index) const {
    if (jt::Faults::Fails("JtBrep::coedge") || !loop) return nullptr;
    return Nth(m_coedges, loop->m_firstCoedge, loop->m_lastCoedge, index);
  }
  JtBrepEdge* edge(JtBrepCoedge* coedge) const {
    if (jt::Faults::Fails("JtBrep::edge") || !coedge) return nullptr;
    return At(m_edges, coedge->m_edge);
  }
  JtBrepUVCurve* uvCurve(int index) const {
    return jt::Faults::Fails("JtBrep::uvCurve") ? nullptr : At(m_uvCurves, index);
  }
  JtBrepXYZCurve* xyzCurve(int index) const {
    return jt::Faults::Fails("JtBrep::xyzCurve") ? nullptr : At(m_xyzCurves, index);
  }

  int numRegions() const { return m_regions.size(); }
  int numFaces() const { return m_faces.size(); }
  int numEdges() const { return m_edges.size(); }
  int numXYZCurves() const { return m_xyzCurves.size(); }
  // Faces in creation order.
  JtBrepFace* faceAt(int index) const { return At(m_faces, index); }

  // ---- IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_JtBrep) {
      ref();
      // IID_JtBrep hands out the B-rep itself, not its IUnknown base.
      *ppv = riid == IID_JtBrep ? static_cast<void*>(this) : static_cast<void*>(static_cast<IUnknown*>(this));
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override {
    ref();
    return static_cast<ULONG>(refCount());
  }
  ULONG Release() override {
    int left = refCount() - 1;
    unref();
    return static_cast<ULONG>(left);
  }

 private:
  ~JtBrep() override = default;

  // The entities of one kind in the order they were made, kept in blocks
  // of many (a B-rep holds tens of thousands of faces, each of some twenty
  // entities); each knows its place, so that the building calls, which ask
  // at every step whether an entity is this B-rep's and where it stands,
  // never search a table. Made is the one class of entity the table holds.
  template <class T, class Made = T>
  class Table {
   public:
    int size() const { return static_cast<int>(m_index.size()); }
    T* at(int index) const { return index >= 0 && index < size() ? m_index[index] : nullptr; }
    // The entity's index, -1 when it is not in the table (another B-rep's).
    int indexOf(const T* item) const {
      if (!item) return -1;
      const int index = item->m_tableIndex;
      return index >= 0 && index < size() && m_index[index] == item ? index : -1;
    }
    Made* add() {
      if (m_free == 0) {
        // Each block twice the last, up to a most: a B-rep of one face
        // stays small.
        const std::size_t count = m_blocks.empty() ? kFirstBlock : std::min(2 * m_last, kMostBlock);
        // Each entity made as its class makes it, and no more: the block is
        // not cleared first.
        m_blocks.push_back(std::make_unique_for_overwrite<Made[]>(count));
        m_last = m_free = count;
      }
      Made* made = &m_blocks.back()[m_last - m_free];
      m_index.push_back(made);  // the slot is taken once the entity is indexed
      --m_free;
      made->m_tableIndex = size() - 1;
      return made;
    }

   private:
    static constexpr std::size_t kFirstBlock = 4, kMostBlock = 256;
    std::vector<std::unique_ptr<Made[]>> m_blocks;  // never moved: entities are handed out
    std::size_t m_last = 0, m_free = 0;              // the last block's entities, and those not yet made
    std::vector<T*> m_index;
  };

  template <class T, class Made>
  static Made* Add(Table<T, Made>& table) {
    return table.add();
  }
  template <class T, class Made>
  static bool Owns(const Table<T, Made>& table, const T* item) {
    return item && table.indexOf(item) >= 0;
  }
  template <class T, class Made>
  static T* At(const Table<T, Made>& table, int index) {
    return table.at(index);
  }
  template <class T, class Made>
  static T* Nth(const Table<T, Made>& table, int first, int last, int index) {
    if (first < 0 || last < 0 || index < 0 || first + index > last) return nullptr;
    return At(table, first + index);
  }
  // A new child that keeps its parent's children consecutive: refused when
  // another parent's child came last.
  template <class T>
  static int Child(Table<T>& table, int& first, int& last, T*& out) {
    const int index = table.size();
    if (first >= 0 && last != index - 1) return 0;
    out = Add(table);
    if (first < 0) first = index;
    last = index;
    return 1;
  }
  template <class T, class Made, class U>
  static int Link(const Table<T, Made>& table, const U* item, int& slot) {
    const int index = table.indexOf(static_cast<const T*>(item));
    if (index < 0) return 0;
    slot = index;
    return 1;
  }

  Table<JtBrepRegion> m_regions;
  Table<JtBrepShell> m_shells;
  Table<JtBrepFace> m_faces;
  Table<JtBrepLoop> m_loops;
  Table<JtBrepCoedge> m_coedges;
  Table<JtBrepEdge> m_edges;
  Table<JtBrepSurface, JtBrepNURBSSurface> m_surfaces;
  Table<JtBrepXYZCurve, JtBrepNURBSXYZCurve> m_xyzCurves;
  Table<JtBrepUVCurve, JtBrepNURBSUVCurve> m_uvCurves;
};

#include "jt/JtBrepBuild.h"
