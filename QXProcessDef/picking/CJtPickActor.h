#pragma once
// Runs one JT pick for one listener: registered as the view's JT pick sink
// with the pick mode of its pick type and single selection off, it finds
// the part node on each picked path and turns the picked face (or the
// feature shown there) into the result records its pick type asks for.
#include "com/object.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "jt/JtMatrix4.h"
#include "core/QXProcessDefInterfaces.h"

class CPickListener;
class JtBrep;
class JtBrepFace;
class JtBrepNURBSSurface;
class JtPath;
class JtNode;
class ZelPartNode;

class CJtPickActor final : public qx::ComObject<IJtPickActor2, IAPPViewJtPickSink> {
  QX_BEGIN_INTERFACE_MAP(CJtPickActor)
  QX_INTERFACE_ENTRY2(IJtPickActor, IJtPickActor2)
  QX_INTERFACE_ENTRY(IJtPickActor2)
  QX_INTERFACE_ENTRY(IAPPViewJtPickSink)
  QX_END_INTERFACE_MAP()

 public:
  CJtPickActor() = default;
  ~CJtPickActor() override;

  // IJtPickActor
  HRESULT Bind(unsigned long* pBackPtr, IProcessViewManager* pIPView) override;
  HRESULT DoPick(int typeFromPick) override;
  HRESULT EndPick() override;
  HRESULT AddABrepToExistingBrep(unsigned long* inJtBrep, unsigned long* oneFaceBrep) override;
  // IJtPickActor2
  HRESULT SetIsTaperFeature(LONG taperFlag) override;
  HRESULT GetIsTaperFeature(LONG* taperFlag) override;
  HRESULT SetTaperAngle(double taperAngle) override;
  HRESULT GetTaperAngle(double* taperAngle) override;
  // IAPPViewJtPickSink
  HRESULT NotifyJtPick(IPickResult* pIPickResult) override;
  HRESULT NotifyForcedUnregisterJtPick() override;

  // The part node of a picked path: the part node nearest the leaf, else
  // the node nearest the leaf with node flag 2, else the last node.
  static JtNode* FindPartNode(const JtPath& path);
  // Turns a pick into result records for the listener; true when records
  // went out (or the shape set could not be made or read).
  bool ProcessPickedFace(ZelPartNode* partNode, PickRecord* record, JtPath* path);

  // The element shown under a key as one kind of feature: 1 and the
  // interface (one reference), or 0 and null.
  int GetPickedPinFeature(unsigned long key, IAPPinFeature** out);
  int GetPickedTaperedPinFeature(unsigned long key, IAPTaperedPinFeature** out);
  int GetPickedHoleFeature(unsigned long key, IAPHoleFeature** out);
  int GetPickedTaperedHoleFeature(unsigned long key, IAPTaperedHoleFeature** out);
  int GetPickedPlaneFeature(unsigned long key, IAPPlaneFeature** out);
  int GetPickedGeneralSurfaceFeature(unsigned long key, IAPGeneralSurfaceFeature** out);
  int GetPickedSlotFeature(unsigned long key, IAPSlotFeature** out);
  int GetPickedPointFeature(unsigned long key, IAPPointFeature** out);
  int GetPickedTabFeature(unsigned long key, IAPTabFeature** out);

  // 1 and v made unit length; 0, out unchanged, for a zero (or not finite)
  // length.
  static int NormalizeVector(const double v[3], double out[3]);
  // 1 and a unit vector perpendicular to v; 0 for a zero v.
  static int PerpendicularVector(const double v[3], double out[3]);
  static int PointDistance(const double a[3], const double b[3], double* out);

  // Copies the face with the tag from the part's B-rep into the empty
  // target as one region, shell and face, every control point moved to world
  // coordinates. E_FAIL at the first toolkit call that fails, and for a
  // control point of weight 0 or one that moves to no finite place (the
  // curve or surface holding it is not filled).
  static HRESULT CopyFaceToBrep(JtBrep* partBrep, int faceTag, JtBrep* target, const JtMatrix4<float>& world);
  // A new B-rep (one reference, the caller's) with a copy of every face of
  // source, each as its own region and shell; E_FAIL and null when a
  // toolkit call fails.
  static HRESULT CopyBrep(JtBrep* source, JtBrep** copy);
  // Moves the control points in place, each through TransformPoint: 3
  // values a point, or 4 for weighted points (x w, y w, z w, w); false,
  // values unchanged, for any other width, when a point has weight 0 or
  // would move to no finite place, and when no buffer can be had. The face
  // copy moves its copies of the control points through it.
  static bool TransformControlPoints(double* values, int valuesPerPoint, int count, const JtMatrix4<float>& world);
  // Moves one point: x' = m0 x + m4 y + m8 z + m12 and so on; the fourth
  // component of the product is not used. Answers 1. Inline: the face copy
  // moves every control point through it.
  static int TransformPoint(const JtMatrix4<float>& world, float xyz[3]) {
    const float* v = world.data();
    const float x = xyz[0], y = xyz[1], z = xyz[2];
    xyz[0] = v[0] * x + v[4] * y + v[8] * z + v[12];
    xyz[1] = v[1] * x + v[5] * y + v[9] * z + v[13];
    xyz[2] = v[2] * x + v[6] * y + v[10] * z + v[14];
    return 1;
  }
  // Fills a new face and its surface in the target from a source face:
  // flags, surface, loops, a new edge per coedge and the curves; control
  // points moved by world, or copied unchanged without it.
  static HRESULT CopyFaceInto(JtBrep* source, JtBrepFace* sourceFace, JtBrep* target, JtBrepFace* face,
                              JtBrepNURBSSurface* surface, const JtMatrix4<float>* world);

  int PickType() const { return m_pickType; }
  bool IsRegistered() const { return m_registered != 0; }

 private:
  void SetPickMode(int pickType);
  void SetSingleSelection(bool on);
  // Sends one record unless the pick was ended meanwhile (the listener may
  // end or restart it from an earlier record).
  bool Send(int type, double* values);

  CPickListener* m_pListener = nullptr;
  int m_pickType = 0;
  int m_registered = 0;
  CComPtr<IProcessViewManager> m_spView;
  LONG m_taperFlag = 0;
  double m_taperAngle = -181.0;
  // Counts EndPick and DoPick: records of a pick go out only while it is
  // the one running.
  unsigned m_pickRun = 0;
};
