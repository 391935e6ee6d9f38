#pragma once
// Shared pieces of the pair module's finders and mappers: pair access,
// side geometry in assembly coordinates, scratch point lists, and the steps
// every mapper shares (back-transformation, float and fastener rule,
// three-point plane selection, winding, off-plane adjustment).
#include <string>

#include "kc_errqu.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_line.h"
#include "kc_mptls.h"
#include "kc_plane.h"
#include "kc_point.h"
#include "kc_ptrls.h"
#include "kc_vec.h"
#include "kc_xform.h"

#define KC_FPAIR_FAIL(code) (kc_errqu_post((code), "kc_fpair", __LINE__, ""), 1)
#define KC_FPAIR_CK(x) \
  do {                 \
    if (x) return 1;   \
  } while (0)

namespace kcfpair {

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

int Count(const Kc_PtrList *pairs, int *n);
int GetPair(const Kc_PtrList *pairs, int index, Kc_FeaturePair **pair);

// One pair as the finders read it: the single feature and placement of each
// side (single is 0 when a side holds more than one feature).
struct PairView {
  Kc_FeaturePair *pair;
  int single;
  Kc_Feature *obj, *tar;
  int ot, tt;  // feature types
  Kc_Transform op, tp;
};
int Fetch(const Kc_PtrList *pairs, int index, PairView *v);

// Feature kind groups of the finders.
bool IsAxial(int type);         // 2, 3, 13
bool IsPlanarSize(int type);    // 8, 9, 18
bool IsSpherical(int type);     // 11, 12
bool IsTapered(int type);       // 4 to 7

// Geometry of a feature carried into assembly coordinates by t.
int AxisOf(Kc_Feature *f, const Kc_Transform *t, Kc_Line *axis);
// Plane, slot, tab, elongated hole: kc_plfet_get_plane; Complex Feature: its
// plane when planar (planar 0 otherwise).
int ContactPlaneOf(Kc_Feature *f, const Kc_Transform *t, Kc_Plane *plane, int *planar);
int CylinderOf(Kc_Feature *f, const Kc_Transform *t, Kc_Point *p1, Kc_Point *p2, double *radius);
int SphereOf(Kc_Feature *f, const Kc_Transform *t, Kc_Point *centre, double *radius);
// The two face planes of a slot, tab or elongated hole (error 5 otherwise).
int FacePlanesOf(Kc_Feature *f, const Kc_Transform *t, Kc_Plane *a, Kc_Plane *b);
int Transform(const Kc_Transform *t, Kc_Plane *plane);

// A scratch point list that allows duplicates, freed on scope exit.
struct Points {
  Kc_ModelPointList l;
  Points() { kc_mptls_init(&l, 1); }
  ~Points() { kc_mptls_free(&l); }
  Points(const Points &) = delete;
  Points &operator=(const Points &) = delete;
  int Size() const;
};

// f's modeling points, transformed by t, appended to out.
int AddPoints(Kc_Feature *f, const Kc_Transform *t, Kc_ModelPointList *out);
// The same for every direct member of f.
int AddMemberPoints(Kc_Feature *f, const Kc_Transform *t, Kc_ModelPointList *out);
// Points of f (each member's for a Coaxial Axial Pattern) lying on axis.
int AddAxisPoints(Kc_Feature *f, const Kc_Transform *t, const Kc_Line *axis, Kc_ModelPointList *out);
// Copies of list with coincident points removed.
int Distinct(const Kc_ModelPointList *list, Kc_ModelPointList *out, int *n);

// Step 3 of the conventions over start..last: effective locations to pts,
// then each point carried back into its owner's coordinates (error 5 when no
// pair of the range places its owner).
int BackTransform(const Kc_PtrList *pairs, int start, int last, Kc_ModelPoint *mpts, Kc_Point *pts, int n);
// The owner of mpt and its placement over start..last (error 5 without one).
int OwnerPlacement(const Kc_PtrList *pairs, int start, int last, const Kc_ModelPoint *mpt, Kc_Feature **owner,
                   Kc_Transform *t);
// Carries one point into or out of assembly coordinates by its owner's placement.
int ToAssembly(const Kc_PtrList *pairs, int start, int last, Kc_ModelPoint *mpt, int inverse);

// Size rules of the float and fastener rule: by owner type (hole, pin: the
// diameter; slot, tab, elongated hole: the width; else error 5), or twice
// the cylinder radius.
typedef int (*SizeRule)(Kc_Feature *owner, double *size);
int SizeByType(Kc_Feature *owner, double *size);
int SizeByCylinder(Kc_Feature *owner, double *size);
// The float and fastener rule for one point pair; sizes from rule, or from
// given[2] (object, target) when rule is null.
int FloatFastener(const Kc_PtrList *pairs, int start, int last, const Kc_ModelPoint *om, const Kc_ModelPoint *tm,
                  SizeRule rule, const double *given, int *floats, int *fastener, double *osize, double *tsize);

// Three-point plane selection, steps 1 to 5: ob and tg hold the per-pair
// contact lists; all_o and all_t gather every pair's. mapped 0 when a side
// lacks three distinct, non-collinear points.
struct ContactLists {
  Points a, b, all_o, all_t;
};
int SelectAdd(ContactLists *c, const Kc_ModelPointList *ob, const Kc_ModelPointList *tg, const Kc_Plane *p);
int SelectThree(ContactLists *c, const Kc_Plane *p, Kc_ModelPoint om[3], Kc_ModelPoint tm[3], int *mapped);
// Two-point variant over a plane (pin on plane): the farthest pair instead of a triple.
int SelectTwoOnPlane(ContactLists *c, const Kc_Plane *p, Kc_ModelPoint om[2], Kc_ModelPoint tm[2], int *mapped);
// Object points 0 and 1 exchanged when the windings of the two triples differ by more than 90 degrees.
int Winding(Kc_ModelPoint om[3], const Kc_ModelPoint tm[3]);
// Exchange of object points 0 and 1 when (o1 - o0) and (t1 - t0) differ by
// more than 90 degrees; effective locations when use_offset.
int DirectionAgreement(Kc_ModelPoint om[2], const Kc_ModelPoint tm[2], int use_offset);
// Contact points of pins lying on planar sides over start..last, gathered for the selection on p.
int CollectPinContacts(const Kc_PtrList *pairs, int start, int last, const Kc_Plane *p, ContactLists *c);
// Each side's own farthest pair of distinct points; mapped 0 when a side has fewer than two.
int OwnFarthestPairs(const Kc_ModelPointList *o, const Kc_ModelPointList *t, Kc_ModelPoint om[2], Kc_ModelPoint tm[2],
                     int *mapped);
// The point of from nearest to c's location, moved to at.
int NearestMovedTo(const Kc_ModelPointList *from, const Kc_ModelPoint *c, const Kc_Point *at, Kc_ModelPoint *out);
// Points 0 and 1 along an axis: the ends of the overlap when it has two
// distinct points, else (when fallback) each side's own farthest pair.
int AlongAxis(const Kc_ModelPointList *overlap, const Kc_ModelPointList *oa, const Kc_ModelPointList *ta,
              bool fallback, Kc_ModelPoint om[2], Kc_ModelPoint tm[2], int *mapped);
int OffPlaneAdjust(const Kc_PtrList *pairs, int start, int last, const Kc_Plane *p, Kc_ModelPoint *mpt);

}  // namespace kcfpair
