// Turning a JT pick into the geometry its pick type asks for.
#include <cmath>
#include <memory>

#include "afx/wnd.h"
#include "com/creation.h"
#include "jt/JtBrep.h"
#include "jt/JtPath.h"
#include "model/TemporaryPlane.h"
#include "picking/CJtPickActor.h"
#include "picking/CPickListener.h"
#include "picking/JtPickSources.h"
#include "procmodel/document.h"
#include "procmodel/features.h"

namespace {

using S = JtPickSource;

// In each source list order is priority: ProcessPickedFace evaluates the first source that applies
// and stops there. A source that then fails ends the pick, and later entries are not tried as a
// fallback.
constexpr S kLocation[] = {S::PointFeature, S::PlaneShape};
// Shapes stand before holes and pins here. A direction pick on a hole feature whose picked shape
// has type 1 to 4 therefore yields that plane's normal, not the hole's direction.
constexpr S kDirection[] = {S::PointFeature, S::PlaneFeature,   S::PlaneShape, S::SegmentShape,
                            S::HoleFeature,  S::PinFeature,     S::SweptShape};
// Only type 4 and 6 picks use this list. A segment comes first and gives its length for both
// types, while the other sources tell diameter (4) from height (6).
constexpr S kSize[] = {S::SegmentShape,      S::HoleFeature, S::TaperedHoleFeature,
                       S::PinFeature,        S::TaperedPinFeature, S::SweptShape};
constexpr S kPlaneSize[] = {S::PlaneFeature, S::SegmentShape};
constexpr S kAxial[] = {S::HoleFeature, S::PinFeature,  S::TaperedHoleFeature, S::TaperedPinFeature, S::SlotFeature,
                        S::SweptShape,  S::CircleShape, S::CylinderShape,      S::ConeShape};
constexpr S kPlaneBrep[] = {S::PlaneFeature, S::NurbsFaceShape};
constexpr S kSlot[] = {S::HoleFeature, S::PinFeature, S::SlotFeature, S::TabFeature, S::SweptShape};
// Neither source here sets the circular flag, so a type 14 pick takes its length direction and
// overall length from the feature itself.
constexpr S kTab[] = {S::SlotFeature, S::TabFeature};
constexpr S kSurfaceBrep[] = {S::GeneralSurfaceFeature, S::PlaneFeature, S::FaceCopyShape};

// The numbers below are compared with what GetType reports for the picked shape. None of them is
// 0, the value Pick::shapeType keeps when no shape was found, so without a shape only feature
// sources can apply.
constexpr int kPlanes[] = {1, 2, 3, 4};
constexpr int kSegments[] = {8, 11, 12};
constexpr int kCircles[] = {10};
constexpr int kSwept[] = {19, 20};
constexpr int kCones[] = {17, 18};
constexpr int kCylinders[] = {22};
constexpr int kNurbs[] = {14};
// 14, 20 and 22 also occur in other lists. The pick type settles how such a shape is read: 22 is
// measured as a cylinder for types 10 and 11, but copied as a face for type 16.
constexpr int kCopied[] = {14, 20, 21, 22};

// An empty shape list is what marks a feature source. A new shape source needs its case in
// JtPickShapeTypesOf, or Applies will take it for a feature and turn it down in its default case.
bool IsFeatureSource(S s) { return JtPickShapeTypesOf(s).empty(); }

// What one source yields.
struct Values {
  // Every field starts at a finite value because ProcessPickedFace tests the whole set before
  // sending, including the fields the chosen source never filled.
  double location[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double lengthDirection[3] = {0, 0, 0};
  double value = 0;  // single-value picks
  // D is a diameter or width, H a height or depth, O the overall length of a slot or tab, and L
  // and W the size of a plane. H2 and A go out only with tapered picks.
  double D = 0, H = 0, H2 = 0.0, A = -181.0, O = 0, L = 0, W = 0;
  bool circular = false;
  bool tapered = false;
  bool cone = false;  // the angle is the actor's from now on
};

// Ok lets the records go out, Quiet makes ProcessPickedFace return false without a word, and
// Message shows the error box first and then returns false.
enum class Outcome { Ok, Quiet, Message };

// A failing call ends the source: quietly, or with the message.
#define QX_QUIET(call) \
  if (FAILED(call)) return Outcome::Quiet
// Both macros expand to a bare if, so an else written straight after one would bind to the macro's
// own if. Keep braces around them in if/else branches, as Swept does.
#define QX_LOUD(call) \
  if (FAILED(call)) return Outcome::Message

// Turns down NaN as well as both infinities.
bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

void Scale(double v[3], double s) {
  for (int i = 0; i < 3; ++i) v[i] *= s;
}

// Holds a B-rep for the pick: one reference, given up when the pick ends.
struct BrepHold {
  JtBrep* brep = nullptr;
  // A copied hold would give up the same reference twice, so the Pick that contains it is passed
  // on by reference only.
  ~BrepHold() {
    if (brep) brep->unref();
  }
  // Takes over the caller's reference without adding one, which suits a new JtBrep or the result
  // of CopyBrep. Whatever was held before is released.
  void Take(JtBrep* b) {
    if (brep) brep->unref();
    brep = b;
  }
};

// Gives null for a null input or for an object that does not answer to IID_JtBrep. Otherwise the
// reference from QueryInterface belongs to the returned pointer.
CComPtr<JtBrep> AsBrep(IUnknown* u) {
  CComPtr<JtBrep> b;
  if (u) u->QueryInterface(IID_JtBrep, reinterpret_cast<void**>(&b));
  return b;
}

}  // namespace

// The spans refer to constexpr arrays with static lifetime, so callers may keep them. A pick type
// without a case gets an empty list, which ends in the error message because no source can apply.
std::span<const JtPickSource> JtPickSourcesOf(int pickType) {
  switch (pickType) {
    case 1: case 15: return kLocation;
    case 2: case 3: return kDirection;
    case 4: case 6: return kSize;
    case 7: case 8: return kPlaneSize;
    case 10: case 11: return kAxial;
    case 12: return kPlaneBrep;
    case 13: return kSlot;
    case 14: return kTab;
    case 16: return kSurfaceBrep;
    default: return {};
  }
}

std::span<const int> JtPickShapeTypesOf(JtPickSource source) {
  switch (source) {
    case S::PlaneShape: return kPlanes;
    case S::SegmentShape: return kSegments;
    case S::CircleShape: return kCircles;
    case S::SweptShape: return kSwept;
    case S::ConeShape: return kCones;
    case S::CylinderShape: return kCylinders;
    case S::NurbsFaceShape: return kNurbs;
    case S::FaceCopyShape: return kCopied;
    default: return {};
  }
}

// ---- lookups

namespace {
// Resolves a key to an element and asks it for interface I. On 1 the caller owns a reference in
// out; on 0 out is null, be it for a missing view, an unknown key or an element of another kind.
// The out pointer itself must be valid, as it is cleared first.
template <class I>
int Lookup(IProcessViewManager* view, unsigned long key, I** out) {
  *out = nullptr;
  if (!view) return 0;
  CComPtr<IAPElement> element;
  if (FAILED(view->GetIAPElementFromKey(key, &element)) || !element) return 0;
  return SUCCEEDED(element->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(out))) && *out ? 1 : 0;
}
}  // namespace

// The lookups differ only in the interface type of out, from which Lookup deduces what kind of
// element to accept.
int CJtPickActor::GetPickedPinFeature(unsigned long key, IAPPinFeature** out) { return Lookup(m_spView, key, out); }
int CJtPickActor::GetPickedTaperedPinFeature(unsigned long key, IAPTaperedPinFeature** out) {
  return Lookup(m_spView, key, out);
}
int CJtPickActor::GetPickedHoleFeature(unsigned long key, IAPHoleFeature** out) { return Lookup(m_spView, key, out); }
int CJtPickActor::GetPickedTaperedHoleFeature(unsigned long key, IAPTaperedHoleFeature** out) {
  return Lookup(m_spView, key, out);
}
int CJtPickActor::GetPickedPlaneFeature(unsigned long key, IAPPlaneFeature** out) {
  return Lookup(m_spView, key, out);
}
int CJtPickActor::GetPickedGeneralSurfaceFeature(unsigned long key, IAPGeneralSurfaceFeature** out) {
  return Lookup(m_spView, key, out);
}
int CJtPickActor::GetPickedSlotFeature(unsigned long key, IAPSlotFeature** out) { return Lookup(m_spView, key, out); }
int CJtPickActor::GetPickedPointFeature(unsigned long key, IAPPointFeature** out) {
  return Lookup(m_spView, key, out);
}
int CJtPickActor::GetPickedTabFeature(unsigned long key, IAPTabFeature** out) { return Lookup(m_spView, key, out); }

// ---- classification

namespace {

// Everything one pick works with.
struct Pick {
  CJtPickActor* actor = nullptr;
  IProcessViewManager* view = nullptr;
  int type = 0;
  // Identifies the element on the picked path; all feature lookups of this pick start from it.
  unsigned long key = 0;
  ZelPartNode* part = nullptr;
  JtPath* path = nullptr;
  int shapeType = 0;
  CComPtr<IShapeFeature> shape;
  CComPtr<IShapeFeaturePrim> primitive;
  Values v;
  // Owns the B-rep sent with types 12 and 16. It is released when the Pick goes out of scope, on
  // every way out of ProcessPickedFace.
  BrepHold brep;
};

// Wraps one of the actor's lookups so that its reference is owned by the returned pointer. The 0
// or 1 result is dropped, since a null pointer says the same.
template <class I>
CComPtr<I> Feature(Pick& p, int (CJtPickActor::*lookup)(unsigned long, I**)) {
  CComPtr<I> f;
  (p.actor->*lookup)(p.key, &f);
  return f;
}

// Evaluate relies on this test: it looks the feature up again and uses it without a null check, so
// it must only be called for a source accepted here.
bool Applies(Pick& p, S s) {
  if (!IsFeatureSource(s)) {
    for (int t : JtPickShapeTypesOf(s))
      if (t == p.shapeType) return true;
    return false;
  }
  switch (s) {
    case S::PointFeature: return Feature(p, &CJtPickActor::GetPickedPointFeature) != nullptr;
    case S::PlaneFeature: return Feature(p, &CJtPickActor::GetPickedPlaneFeature) != nullptr;
    case S::HoleFeature: return Feature(p, &CJtPickActor::GetPickedHoleFeature) != nullptr;
    case S::PinFeature: return Feature(p, &CJtPickActor::GetPickedPinFeature) != nullptr;
    case S::TaperedHoleFeature: return Feature(p, &CJtPickActor::GetPickedTaperedHoleFeature) != nullptr;
    case S::TaperedPinFeature: return Feature(p, &CJtPickActor::GetPickedTaperedPinFeature) != nullptr;
    case S::SlotFeature: return Feature(p, &CJtPickActor::GetPickedSlotFeature) != nullptr;
    case S::TabFeature: return Feature(p, &CJtPickActor::GetPickedTabFeature) != nullptr;
    case S::GeneralSurfaceFeature: return Feature(p, &CJtPickActor::GetPickedGeneralSurfaceFeature) != nullptr;
    default: return false;
  }
}

// Pins and holes, plain or tapered, read alike; quiet marks the reads that
// end the pick without a message.
template <class F>
Outcome AxialFeature(Pick& p, F* f, bool quiet, bool tapered) {
  double r = 0;
  auto read = [&](HRESULT hr) { return SUCCEEDED(hr) ? Outcome::Ok : quiet ? Outcome::Quiet : Outcome::Message; };
  // The braced list makes both reads before either result is tested, so a failed radius does not
  // keep the height from being read.
  for (Outcome o : {read(f->GetRadius(&r)), read(f->GetHeight(&p.v.H))})
    if (o != Outcome::Ok) return o;
  // The requires test lets the same template compile for plain pins and holes, whose interfaces
  // need not have these two getters. Both reads fail with the message, even where quiet is set.
  if constexpr (requires { f->GetHeight2(&p.v.H2); }) {
    if (tapered) {
      QX_LOUD(f->GetHeight2(&p.v.H2));
      QX_LOUD(f->GetTaperAngle(&p.v.A));
    }
  }
  for (Outcome o : {read(f->GetLocation(p.v.location)), read(f->GetDirection(p.v.direction))})
    if (o != Outcome::Ok) return o;
  p.v.D = 2 * r;
  // The flag goes up only once every value is read.
  p.v.tapered = tapered;
  return Outcome::Ok;
}

// Brings two ways of giving dimensions to one meaning: D the width across, O the overall length, H
// the depth.
Outcome SlotOrTab(Pick& p, bool slot) {
  double a = 0, b = 0, depth = 0;
  if (slot) {
    CComPtr<IAPSlotFeature> f = Feature(p, &CJtPickActor::GetPickedSlotFeature);
    QX_QUIET(f->GetLocation(p.v.location));
    QX_QUIET(f->GetUpDirection(p.v.direction));
    QX_QUIET(f->GetLengthDirection(p.v.lengthDirection));
    QX_QUIET(f->GetDimensions(&a, &b, &depth));
    p.v.D = 2 * b;  // straight length, corner radius
    // The rounded ends add one radius each to the straight length. With a = 20 and b = 5, D is 10
    // and O is 30.
    p.v.O = a + p.v.D;
  } else {
    CComPtr<IAPTabFeature> f = Feature(p, &CJtPickActor::GetPickedTabFeature);
    QX_QUIET(f->GetLocation(p.v.location));
    QX_QUIET(f->GetUpDirection(p.v.direction));
    QX_QUIET(f->GetLengthDirection(p.v.lengthDirection));
    QX_QUIET(f->GetDimensions(&a, &b, &depth));
    p.v.D = b;  // overall length, width
    p.v.O = a;
  }
  p.v.H = depth;
  return Outcome::Ok;
}

// A circle swept along its unit axis: location at t0, the direction towards
// the t1 end.
Outcome Swept(Pick& p, bool quietRadius) {
  CComQIPtr<IShapeCompoundPrim> swept(p.primitive.p);
  if (!swept) return Outcome::Quiet;
  CComPtr<IShapeType10Prim> profile;
  QX_QUIET(swept->GetProfile(&profile));
  if (!profile) return Outcome::Quiet;
  double axis[3], centre[3], range[2], r = 0;
  QX_QUIET(profile->GetAxis(axis));
  QX_QUIET(profile->GetCenter(centre));
  QX_QUIET(swept->GetRange(range));
  if (quietRadius) {
    QX_QUIET(profile->GetRadius(&r));
  } else {
    QX_LOUD(profile->GetRadius(&r));
  }
  // The range is applied along the unit axis, so the axis is normalized before location and height
  // are worked out.
  if (!CJtPickActor::NormalizeVector(axis, p.v.direction)) return Outcome::Message;
  // The location has to be computed before the flip below, because the range counts along the
  // unflipped axis. With centre (0,0,0), axis (0,0,2) and range 5 to 2, the location is (0,0,5),
  // the direction becomes (0,0,-1) and H is 3.
  for (int i = 0; i < 3; ++i) p.v.location[i] = centre[i] + range[0] * p.v.direction[i];
  if (range[0] > range[1]) Scale(p.v.direction, -1);
  p.v.D = 2 * r;
  p.v.H = std::fabs(range[1] - range[0]);
  return Outcome::Ok;
}

// Segment end points through either segment interface.
Outcome Segment(Pick& p, double start[3], double end[3]) {
  // A missing primitive answers to neither interface and so ends in the message.
  if (CComQIPtr<IShapeAxisPrim> a(p.primitive.p); a) {
    QX_LOUD(a->GetStartPoint(start));
    QX_LOUD(a->GetEndPoint(end));
    return Outcome::Ok;
  }
  if (CComQIPtr<IShapeAxisPrim2> a(p.primitive.p); a) {
    QX_LOUD(a->GetStartPoint(start));
    QX_LOUD(a->GetEndPoint(end));
    return Outcome::Ok;
  }
  return Outcome::Message;
}

// The picked face copied into the pick's own B-rep in world coordinates.
Outcome CopyFace(Pick& p) {
  // The target goes into the hold while still empty. If a later step fails, the partly filled
  // B-rep is released with the pick and is not sent, since only an Ok outcome sends.
  p.brep.Take(new JtBrep);
  int tag = 0;
  // The tag names the face within the part's B-rep, where CopyFaceToBrep looks it up.
  QX_QUIET(p.shape->GetNurbsFeatureID(&tag));
  if (!p.part || !p.part->ensureBrep() || !p.part->brep()) return Outcome::Quiet;
  JtMatrix4<float> world;
  p.path->accumulateTransforms(world, 0, 2147483647);
  return SUCCEEDED(CJtPickActor::CopyFaceToBrep(p.part->brep(), tag, p.brep.brep, world)) ? Outcome::Ok
                                                                                         : Outcome::Message;
}

// The faces a feature holds, for the pick as a copy of its own: whoever
// takes them (a page that adds a face to the faces it holds) leaves the
// feature as it is. False when the feature holds none or the copy fails.
bool TakeFeatureFaces(Pick& p, IAPFeature* feature) {
  CComPtr<IUnknown> held;
  if (!feature || FAILED(feature->GetJtBrep(&held))) return false;
  CComPtr<JtBrep> b = AsBrep(held);
  JtBrep* copy = nullptr;
  // CopyBrep applies no transform, so these faces keep the coordinates the feature holds them in,
  // whereas CopyFace moves its face by the path's transform. On failure the hold is left as it
  // was.
  if (!b || FAILED(CJtPickActor::CopyBrep(b, &copy))) return false;
  p.brep.Take(copy);
  return true;
}

Outcome PlaneFromFeature(Pick& p, IAPPlaneFeature* plane, bool withBrep) {
  if (withBrep) {
    CComQIPtr<IAPFeature> feature(plane);
    if (!feature) return Outcome::Message;
    // The result is not tested here but at the end, through the hold. A failing read of size,
    // direction or location thus ends the pick quietly before missing faces can raise the message.
    TakeFeatureFaces(p, feature);
  }
  QX_QUIET(plane->GetSize(&p.v.L, &p.v.W));
  QX_QUIET(plane->GetDirection(p.v.direction));
  QX_QUIET(plane->GetLocation(p.v.location));
  return withBrep && !p.brep.brep ? Outcome::Message : Outcome::Ok;
}

// A copied NURBS face, fitted by a temporary plane of the document.
Outcome FittedFace(Pick& p) {
  // Copying comes first, so a face that cannot be copied costs no temporary element in the
  // document.
  if (Outcome o = CopyFace(p); o != Outcome::Ok) return o;
  CComPtr<IProcessDocManager> docs;
  TemporaryPlane temp;
  QX_QUIET(p.view->GetProcessDoc(&docs));
  if (!docs) return Outcome::Quiet;
  QX_QUIET(docs->GetAPDocInterface(&temp.document));
  if (!temp.document) return Outcome::Quiet;
  // No temporary plane, no plane values: the pick fails with the message.
  if (FAILED(temp.document->CreateProcessElement(CLSID_APPlaneFeature, IID_IAPPlaneFeature,
                                                 reinterpret_cast<void**>(&temp.plane))) ||
      !temp.plane)
    return Outcome::Message;
  CComQIPtr<IAPFeature> feature(temp.plane.p);
  if (!feature) return Outcome::Quiet;
  if (FAILED(feature->SetJtBrep(p.brep.brep))) return Outcome::Message;
  // Set only after SetJtBrep succeeded, so the flag is never up for a plane that did not get the
  // face.
  temp.holdsFace = true;
  // Passing false keeps the face copied above as the pick's B-rep; the plane supplies only size,
  // direction and location.
  return PlaneFromFeature(p, temp.plane, false);
}

// Fills only the values that the pick type needs from this source. Directions for types 2, 3 and
// 15 may be of any length here, as ProcessPickedFace normalizes them afterwards.
Outcome Evaluate(Pick& p, S s) {
  Values& v = p.v;
  const int t = p.type;
  switch (s) {
    case S::PointFeature: {
      CComPtr<IAPPointFeature> f = Feature(p, &CJtPickActor::GetPickedPointFeature);
      // Type 1 needs the location alone, types 2 and 3 the direction alone, and type 15 both.
      if (t != 1) QX_LOUD(f->GetDirection(v.direction));
      if (t != 2 && t != 3) QX_LOUD(f->GetLocation(v.location));
      return Outcome::Ok;
    }
    case S::PlaneFeature: {
      CComPtr<IAPPlaneFeature> f = Feature(p, &CJtPickActor::GetPickedPlaneFeature);
      if (t == 2 || t == 3) {
        QX_LOUD(f->GetDirection(v.direction));
        return Outcome::Ok;
      }
      if (t == 7 || t == 8) {
        QX_QUIET(f->GetSize(&v.L, &v.W));
        // Type 7 takes the first size and type 8 the second, though both are read in one call.
        v.value = t == 7 ? v.L : v.W;
        return Outcome::Ok;
      }
      if (t == 12) return PlaneFromFeature(p, f, true);
      // 16: only its B-rep.
      return TakeFeatureFaces(p, CComQIPtr<IAPFeature>(f.p)) ? Outcome::Ok : Outcome::Message;
    }
    case S::GeneralSurfaceFeature: {
      CComPtr<IAPGeneralSurfaceFeature> f = Feature(p, &CJtPickActor::GetPickedGeneralSurfaceFeature);
      return TakeFeatureFaces(p, CComQIPtr<IAPFeature>(f.p)) ? Outcome::Ok : Outcome::Message;
    }
    case S::HoleFeature:
    case S::PinFeature: {
      const bool hole = s == S::HoleFeature;
      CComPtr<IAPHoleFeature> h;
      CComPtr<IAPPinFeature> n;
      if (hole)
        h = Feature(p, &CJtPickActor::GetPickedHoleFeature);
      else
        n = Feature(p, &CJtPickActor::GetPickedPinFeature);
      if (t == 2 || t == 3) {
        QX_QUIET(hole ? h->GetDirection(v.direction) : n->GetDirection(v.direction));
        return Outcome::Ok;
      }
      if (t == 4 || t == 6) {
        double r = 0;
        if (t == 4) {
          QX_QUIET(hole ? h->GetRadius(&r) : n->GetRadius(&r));
          v.value = 2 * r;
        } else {
          QX_QUIET(hole ? h->GetHeight(&v.value) : n->GetHeight(&v.value));
        }
        return Outcome::Ok;
      }
      // 10, 11, 13: the hole's reads give the message, the pin's are quiet.
      Outcome o = hole ? AxialFeature(p, h.p, false, false) : AxialFeature(p, n.p, true, false);
      // Set even when the reads failed, which does no harm: the flag is consulted only after an Ok
      // outcome, and only for types 13 and 14.
      v.circular = true;
      return o;
    }
    case S::TaperedHoleFeature:
    case S::TaperedPinFeature: {
      const bool hole = s == S::TaperedHoleFeature;
      CComPtr<IAPTaperedHoleFeature> h;
      CComPtr<IAPTaperedPinFeature> n;
      if (hole)
        h = Feature(p, &CJtPickActor::GetPickedTaperedHoleFeature);
      else
        n = Feature(p, &CJtPickActor::GetPickedTaperedPinFeature);
      if (t == 4 || t == 6) {
        double r = 0, height = 0, height2 = 0;
        if (t == 4) {
          QX_QUIET(hole ? h->GetRadius(&r) : n->GetRadius(&r));
          v.value = 2 * r;
        } else {
          QX_QUIET(hole ? h->GetHeight(&height) : n->GetHeight(&height));
          QX_QUIET(hole ? h->GetHeight2(&height2) : n->GetHeight2(&height2));
          // A height pick reports the sum: 10 and 4 give 14. Types 10 and 11 send the two apart
          // instead, H as record 6 and H2 as record 17.
          v.value = height + height2;
        }
        return Outcome::Ok;
      }
      return hole ? AxialFeature(p, h.p, false, true) : AxialFeature(p, n.p, true, true);
    }
    case S::SlotFeature:
    // Slots also serve types 10 and 11. There D, H, location and direction are sent, while the
    // overall length and length direction are read but stay unused.
    case S::TabFeature: {
      if (Outcome o = SlotOrTab(p, s == S::SlotFeature); o != Outcome::Ok) return o;
      return Outcome::Ok;
    }
    case S::PlaneShape: {
      CComQIPtr<IShapePlanePrim> plane(p.primitive.p);
      if (!plane) return Outcome::Quiet;
      if (t == 1) {
        QX_QUIET(plane->GetPoint(v.location));
        return Outcome::Ok;
      }
      QX_QUIET(plane->GetNormal(v.direction));
      if (t == 15) {
        QX_QUIET(plane->GetPoint(v.location));
        // A plane feature shown there keeps its own orientation.
        if (CComPtr<IAPPlaneFeature> f = Feature(p, &CJtPickActor::GetPickedPlaneFeature))
          QX_LOUD(f->GetDirection(v.direction));
      }
      return Outcome::Ok;
    }
    case S::SegmentShape: {
      double a[3], b[3];
      if (Outcome o = Segment(p, a, b); o != Outcome::Ok) return o;
      // The direction runs from start to end. Every other type that reaches this case, 4, 6, 7 or
      // 8, gets the distance between the end points.
      if (t == 2 || t == 3)
        for (int i = 0; i < 3; ++i) v.direction[i] = b[i] - a[i];
      else
        CJtPickActor::PointDistance(a, b, &v.value);
      return Outcome::Ok;
    }
    case S::SweptShape: {
      if (t == 2 || t == 3) {
        CComQIPtr<IShapeCompoundPrim> swept(p.primitive.p);
        if (!swept) return Outcome::Quiet;
        CComPtr<IShapeType10Prim> profile;
        QX_QUIET(swept->GetProfile(&profile));
        if (!profile) return Outcome::Quiet;
        // This is the profile's axis as it stands. Unlike in Swept, it is not turned towards the
        // t1 end when the range runs backwards.
        QX_QUIET(profile->GetAxis(v.direction));
        return Outcome::Ok;
      }
      if (t == 4 || t == 6) {
        CComQIPtr<IShapeCompoundPrim> swept(p.primitive.p);
        if (!swept) return Outcome::Quiet;
        CComPtr<IShapeType10Prim> profile;
        QX_QUIET(swept->GetProfile(&profile));
        if (!profile) return Outcome::Quiet;
        if (t == 4) {
          double r = 0;
          QX_LOUD(profile->GetRadius(&r));
          v.value = 2 * r;
        } else {
          double range[2];
          QX_QUIET(swept->GetRange(range));
          v.value = std::fabs(range[1] - range[0]);
        }
        return Outcome::Ok;
      }
      v.circular = true;
      return Swept(p, true);
    }
    case S::CircleShape: {
      CComQIPtr<IShapeType10Prim> circle(p.primitive.p);
      if (!circle) return Outcome::Quiet;
      double axis[3], r = 0;
      QX_QUIET(circle->GetAxis(axis));
      QX_QUIET(circle->GetCenter(v.location));
      QX_QUIET(circle->GetRadius(&r));
      if (!CJtPickActor::NormalizeVector(axis, v.direction)) return Outcome::Message;
      v.D = 2 * r;
      // A flat circle has no height to read, so listeners get this fixed one.
      v.H = 2.0;
      return Outcome::Ok;
    }
    case S::CylinderShape: {
      CComQIPtr<IShapeType22Prim> cylinder(p.primitive.p);
      if (!cylinder) return Outcome::Quiet;
      CComPtr<IShapeType10Prim> profile;
      QX_QUIET(cylinder->GetProfile(&profile));
      if (!profile) return Outcome::Quiet;
      double axis[3], r = 0;
      QX_QUIET(profile->GetAxis(axis));
      QX_QUIET(profile->GetCenter(v.location));
      QX_QUIET(profile->GetRadius(&r));
      cylinder->GetHeight(&v.H);
      if (!CJtPickActor::NormalizeVector(axis, v.direction)) return Outcome::Message;
      v.D = 2 * r;
      return Outcome::Ok;
    }
    case S::ConeShape: {
      CComQIPtr<IShapeType17Prim> cone(p.primitive.p);
      if (!cone) return Outcome::Quiet;
      double axis[3], origin[3], range[2], slope = 0;
      QX_QUIET(cone->GetAxis(axis));
      QX_QUIET(cone->GetOrigin(origin));
      QX_QUIET(cone->GetRange(range));
      cone->GetSlope(&slope);
      if (!CJtPickActor::NormalizeVector(axis, v.direction)) return Outcome::Message;
      // Location is taken at the range[1] end, before the direction may be turned. With slope 0.5
      // and range 2 to 6 it lies 6 along the axis from the origin, H is 4, D is 2 * 0.5 * 6 = 6
      // and A is 2 * atan(0.5), about 0.927 radians.
      for (int i = 0; i < 3; ++i) v.location[i] = origin[i] + range[1] * v.direction[i];
      v.H = std::fabs(range[1] - range[0]);
      v.D = 2 * slope * range[1];
      v.A = 2 * std::atan(slope);
      // After this the direction points from the range[1] end, where location and D are taken,
      // towards the range[0] end, whichever of the two is larger.
      if (range[1] > range[0]) Scale(v.direction, -1);
      v.H2 = 0.0;
      // Only now, with every value read, is the pick tapered.
      v.tapered = v.cone = true;
      return Outcome::Ok;
    }
    case S::NurbsFaceShape:
      return FittedFace(p);
    case S::FaceCopyShape:
      return CopyFace(p);
  }
  return Outcome::Message;
}

// Blocks until the user closes the box. As there is no owner window, MB_TASKMODAL is what disables
// the thread's other top-level windows meanwhile.
void IncorrectPick() { ::MessageBox(nullptr, "Incorrect Pick.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL); }

}  // namespace

// Finds the element key and the picked shape, evaluates one source, checks the values and sends
// them as records. False means nothing was sent. True does not prove the opposite: it is also
// returned when the shape set or the shape's type cannot be had, and when a listener refuses a
// record.
bool CJtPickActor::ProcessPickedFace(ZelPartNode* partNode, PickRecord* record, JtPath* path) {
  if (!m_spView || !m_pListener) return false;
  CComPtr<IProcessDocManager> docs;
  ULONG handle = 0;
  CComPtr<IJWObjectBroker> broker;
  CComPtr<IJW3DDocument> doc3D;
  ULONG key = 0;
  if (FAILED(m_spView->GetProcessDoc(&docs)) || !docs || FAILED(docs->Get3DDocHandle(&handle)) ||
      FAILED(m_spView->GetJWObjectBroker(&broker)) || !broker ||
      FAILED(broker->GetInterface(handle, IID_IJW3DDocument, reinterpret_cast<void**>(&doc3D))) || !doc3D)
    return false;
  CComQIPtr<IJW3DDocument2> doc3D2(doc3D.p);
  if (!doc3D2 || FAILED(doc3D2->GetElementKeyFromPath(path, &key))) return false;

  Pick p;
  p.actor = this;
  p.view = m_spView;
  p.type = m_pickType;
  p.key = key;
  p.part = partNode;
  p.path = path;
  CComPtr<IPickFeatureManager> manager;
  m_spView->GetIPickManager(&manager);
  CComPtr<IShapeFeatureSet> set;
  if (FAILED(QORCoCreateInstance(CLSID_ShapeFeatureSet, nullptr, CLSCTX_INPROC_SERVER, IID_IShapeFeatureSet,
                                 reinterpret_cast<void**>(&set))) ||
      !set)
    return true;
  // Only the first shape of the set is used. Without a manager or a shape the pick goes on, and
  // feature sources can still answer it.
  if (manager && SUCCEEDED(manager->GetShapeFeatures(record, set)) &&
      SUCCEEDED(set->GetElement(0, &p.shape)) && p.shape) {
    if (FAILED(p.shape->GetType(&p.shapeType))) return true;
    if (FAILED(p.shape->GetFeaturePrimitive(&p.primitive))) return false;
  }

  // The starting value stands when no source applies, so such a pick ends in the message.
  Outcome outcome = Outcome::Message;
  for (S s : JtPickSourcesOf(p.type))
    if (Applies(p, s)) {
      outcome = Evaluate(p, s);
      break;
    }
  if (outcome == Outcome::Quiet) return false;

  Values& v = p.v;
  const int t = p.type;
  // Directions made unit length; slots and tabs from a circle get a length
  // direction across their axis.
  if (outcome == Outcome::Ok && (t == 15 || t == 2 || t == 3) && !NormalizeVector(v.direction, v.direction))
    outcome = Outcome::Message;
  if (outcome == Outcome::Ok && (t == 13 || t == 14) && v.circular) {
    // A circle has no length of its own, so four diameters are taken: a hole of diameter 10 gets
    // an overall length of 40. Of the sources for types 13 and 14, only holes, pins and swept
    // shapes get here.
    v.O = 4.0 * v.D;
    if (!PerpendicularVector(v.direction, v.lengthDirection)) outcome = Outcome::Message;
  }
  // Nothing that is not a number reaches a listener.
  const double sizes[] = {v.value, v.D, v.H, v.H2, v.A, v.O, v.L, v.W};
  if (outcome == Outcome::Ok && !(Finite(v.location, 3) && Finite(v.direction, 3) && Finite(v.lengthDirection, 3) &&
                                  Finite(sizes, 8)))
    outcome = Outcome::Message;
  if (outcome != Outcome::Ok) {
    IncorrectPick();
    return false;
  }

  // Sending stops as soon as m_pickRun differs from the value noted here, so a change made while a
  // listener handles a record drops the rest of this pick. In the chains below, && also stops at
  // the first record that Send refuses.
  const unsigned run = m_pickRun;
  auto send = [&](int type, double* values) { return run == m_pickRun && Send(type, values); };
  switch (t) {
    case 1:
      send(1, v.location);
      break;
    case 15:
      // Combined picks reuse the numbers of the single ones: 1 is a location, 2 a direction, 4 a
      // diameter or width, 6 a height or depth.
      send(1, v.location) && send(2, v.direction);
      break;
    case 2: case 3:
      send(t, v.direction);
      break;
    case 4: case 6: case 7: case 8:
      send(t, &v.value);
      break;
    case 10: case 11: {
      // The flag stays up while the records go out: listeners ask for it.
      if (v.tapered) m_taperFlag = 1;
      // Only a cone stores its angle in the actor; a tapered feature's angle goes out in record 18
      // alone.
      if (v.cone) m_taperAngle = v.A;
      const bool taper = m_taperFlag != 0;
      if (!taper || (send(18, &v.A) && send(17, &v.H2)))
        send(2, v.direction) && send(1, v.location) && send(4, &v.D) && send(6, &v.H);
      // Lowered even if a record was refused midway, so the flag does not carry over into the next
      // pick.
      m_taperFlag = 0;
      break;
    }
    case 12:
      // The pointer is a JtBrep passed through the double* parameter, not an array of numbers, and
      // the receiver has to cast it back. The pick gives up its reference when this method
      // returns, so whoever keeps the B-rep needs a reference of their own.
      send(12, reinterpret_cast<double*>(p.brep.brep)) && send(2, v.direction) && send(1, v.location) &&
          send(7, &v.L) && send(8, &v.W);
      break;
    case 13: case 14:
      // Record 3 carries the length direction here, and record 5, the overall length, is sent by
      // these two types only.
      send(2, v.direction) && send(1, v.location) && send(4, &v.D) && send(6, &v.H) && send(5, &v.O) &&
          send(3, v.lengthDirection);
      break;
    case 16:
      send(16, reinterpret_cast<double*>(p.brep.brep));
      break;
    default:
      break;
  }
  return true;
}
