#pragma once
/*
 * CKcHostAdapter: the single bridge between the analysis engine and the
 * process model, reached only through the IAP* interfaces. One process-wide
 * instance (TheKcHostAdapter); the GD&T command attaches the selected node
 * before the engine starts and detaches it at the end.
 *
 * The element map hands out ids from 1 in increasing order; every listing
 * query registers what it lists anew, so one element may stand under several
 * ids; ids are not reused until the next reset. Each map entry holds one
 * reference. Handles live from registration to the next reset or detach.
 *
 * The query bodies follow the engine's 0 success / 1 failure, post no error
 * (the entry table does) and release every reference they obtain. Names are
 * cut to 31 characters; descriptions are handed out whole (kc_str_dup).
 * Points and directions are three doubles. A direction the host gives with
 * NaN components, or of zero length, is reported as absent.
 */
#include <map>
#include <unordered_map>

#include "com/ptr.h"
#include "kc_handle.h"
#include "procmodel/procmodel.h"

class CKcHostAdapter {
 public:
  CKcHostAdapter();
  virtual ~CKcHostAdapter();
  CKcHostAdapter(const CKcHostAdapter &) = delete;
  CKcHostAdapter &operator=(const CKcHostAdapter &) = delete;

  // Attaching: 1 success, 0 failure.
  int AttachElement(IUnknown *node);
  int AttachDocument(IAPDocument *document);
  int OpenDocument(const char *path);
  int ResetElementMap();
  void Detach();

  // Lookup by identity of an element listed before (most recent id first);
  // modifier: host code 1, 2, 3 kept, else 0. Nothing is inserted.
  int RegisterElement(IUnknown *element, int host_modifier, int *element_id, int *modifier, int *found);
  int GetProcessParts(int *count, Kc_Handle **handles);
  // result 1 when the points do not all lie on one line (point epsilon).
  int CheckPointSet(int n, const double *points, int *result);
  int ComputeDirection(const double centre[3], const double u[3], const double v[3], double r, int k, int outward,
                       double *points, double *normals);
  int FindInstallFile(const char *name, char **path, int *found);
  int FreeBuffer(void *buffer);

  // Parts.
  int GetElementName(const Kc_Handle *h, char *name);
  int GetElementDescription(const Kc_Handle *h, char **text);
  int GetPartFeatures(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetPartDatums(const Kc_Handle *h, int *count, Kc_Handle **handles);

  // Features.
  int GetFeatureName(const Kc_Handle *h, char *name);
  int GetFeatureDescription(const Kc_Handle *h, char **text);
  int GetFeatureKindName(const Kc_Handle *h, char *name);
  int GetFeatureMeanShift(const Kc_Handle *h, int *has_shift, double *shift);
  int GetFeatureSurfaces(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetSubfeatures(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetFeaturePoints(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetFeatureTolerances(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetSurfaceKind(const Kc_Handle *h, int *kind);
  int GetSphere(const Kc_Handle *h, double centre[3], double *radius, int *material);
  int GetCylinder(const Kc_Handle *h, double p1[3], double p2[3], double *radius, int *material);
  int GetCone(const Kc_Handle *h, double p1[3], double *r1, double p2[3], double *r2, int *material);
  int GetRevolution(const Kc_Handle *h, double p1[3], double p2[3], int *material);
  // has_normal 0 when the host's normal is zero or NaN.
  int GetPlane(const Kc_Handle *h, double point[3], double normal[3], int *has_normal);
  int GetSwept(const Kc_Handle *h, double direction[3]);
  int GetTorus(const Kc_Handle *h, double p1[3], double p2[3], double centre[3], double *radius, int *material);
  int GetFeaturePointName(const Kc_Handle *h, char *name);
  int GetFeaturePointDescription(const Kc_Handle *h, char **text);
  int GetFeaturePointLocation(const Kc_Handle *h, double location[3], double normal[3], int *has_normal);
  // Arrays of 3 * count doubles from kc_malloc; a normal of (0, 0, 0) means none.
  int GetModelingPoints(const Kc_Handle *h, int *count, double **points, double **normals);

  // Tolerances.
  int GetToleranceName(const Kc_Handle *h, char *name);
  int GetToleranceDescription(const Kc_Handle *h, char **text);
  int GetToleranceType(const Kc_Handle *h, int *characteristic);
  int GetToleranceStatSource(const Kc_Handle *h, int *source, int *count, double **values);
  int GetGeoTolZone(const Kc_Handle *h, double *size, int *shape, int *modifier, int *has_direction,
                    double direction[3], int *has_refinement, double *rate, int *has_projected, double *distance,
                    int *unequal, double *low, double *high);
  int GetStandardModifiers(const Kc_Handle *h, int flags[17]);
  // Level-present flags, the six axis flags per level and the level values
  // are the host's; this host gives none.
  int GetToleranceDrf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels, int **modifiers,
                      int present[3], int dof[3][6], int kinds[3], double values[3][12]);
  int IsComposite(const Kc_Handle *h, int *composite);
  int GetLowerZone(const Kc_Handle *h, double *size, int *shape, int *modifier, int *has_direction,
                   double direction[3], int *has_refinement, double *rate, int *has_projected, double *distance,
                   int *unequal, double *low, double *high);
  int GetLowerDrf(const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels, int **modifiers,
                  int present[3], int dof[3][6], int kinds[3], double values[3][12]);
  int GetStraightnessAxisFlag(const Kc_Handle *h, int *flag);
  int GetSizeTolValues(const Kc_Handle *h, double *low, double *high, int *relative, int *has_nominal,
                       double *nominal, int *has_direction, double direction[3], double point[3]);
  int GetPlusMinusValues(const Kc_Handle *h, double *low, double *high, int *has_direction, double direction[3],
                         int *relative);
  int GetGageSize(const Kc_Handle *h, double *size);
  int GetPlusMinusDrf(const Kc_Handle *h, Kc_Handle *datum, int *present, int dof[6], int *kind,
                      double values[12]);

  // Datums and datum targets.
  int GetDatumName(const Kc_Handle *h, char *name);
  int GetDatumKind(const Kc_Handle *h, int *kind);
  int GetDatumFeatures(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetDatumTargets(const Kc_Handle *h, int *count, Kc_Handle **handles);
  int GetDatumTargetKind(const Kc_Handle *h, int *kind);
  int GetDatumTargetName(const Kc_Handle *h, char *name);
  int GetDatumTargetPoint(const Kc_Handle *h, Kc_Handle *feature, double point[3], double direction[3]);
  int GetDatumTargetLine(const Kc_Handle *h, Kc_Handle *feature, double p1[3], double p2[3], double d1[3],
                         double d2[3]);
  int GetDatumTargetCircle(const Kc_Handle *h, Kc_Handle *feature, double centre[3], double normal[3], double *r1,
                           double *r2);
  int GetDatumTargetPolygon(const Kc_Handle *h, Kc_Handle *feature, int *count, double **points,
                            double **normals);
  int GetDatumTargetCylinder(const Kc_Handle *h, Kc_Handle *feature, double p1[3], double p2[3]);

  // The body of the entries no part of the system calls: 0, writes nothing.
  int QueryStub();

  // Whether memory ran out in a query body since the node was attached: the
  // entry table then refuses every further query of the run.
  bool OutOfMemory() const { return out_of_memory_; }
  void NoteOutOfMemory() { out_of_memory_ = true; }

  // State, for the entry table and tests.
  IAPDocument *Document() const { return document_; }
  IAPNode *ProcessNode() const { return node_; }
  int NextElementId() const { return next_id_; }
  int DocumentId() const { return document_id_; }
  // The element of an id (no reference added), or null.
  IAPElement *Lookup(int element_id) const;

 private:
  int Register(IAPElement *element, Kc_Handle *handle);
  int RegisterList(IAPPointerList *list, int *count, Kc_Handle **handles);
  int ListChildFeatures(const Kc_Handle *h, int filter, int *count, Kc_Handle **handles);
  int HostKind(const Kc_Handle *h, bool absolute, int *kind, IAPElement **element);
  static const char *KindText(int kind);
  int ReadDrf(IAPDrf *drf, const Kc_Handle *h, int *count, Kc_Handle **datums, int **levels, int **modifiers);

  CComPtr<IAPDocument> document_;
  CComPtr<IAPNode> node_;
  std::map<int, CComPtr<IAPElement>> map_;
  // Identity lookups without a walk of the map: the first and the latest id
  // each element was registered under.
  std::unordered_map<IAPElement *, int> first_id_;
  std::unordered_map<IAPElement *, int> latest_id_;
  int next_id_ = 1;
  int document_id_ = 1;
  bool out_of_memory_ = false;
};

// The process-wide instance.
CKcHostAdapter &TheKcHostAdapter();
