/*
 * Builds inputs for feature pairs by hand, with no document behind them. A Shop allocates
 * features, gives them surfaces and modeling points, creates pairs from them and adds the pairs to
 * one list that a test passes on through pairs(). The Shop keeps ownership of the features and
 * pairs it returns and frees them in its destructor, so those raw pointers are good only while it
 * lives. PairTest clears the error queue and resets the epsilons before and after a test, so what
 * Errors() returns was queued during that test.
 */
#pragma once
// Helpers of the feature-pair tests: hand-made features with surfaces and
// modeling points, lists of pairs, translations, and the error queue.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_eps.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_mptls.h"
#include "kc_ptrls.h"
#include "kc_surf.h"
#include "kc_xform.h"

namespace kcmap {

// Codes of the queued errors, oldest first; the queue is emptied.
inline std::vector<long> Errors() {
  std::vector<long> codes;
  Kc_Error e;
  // Either a failing pop or a cleared found ends the loop; the id is read only after both have
  // been checked.
  int found = 1;
  while (kc_errqu_pop(&e, &found) == 0 && found) codes.push_back(e.message.id);
  return codes;
}

inline Kc_Transform Shift(double x, double y, double z) {
  // Nine rotation terms, here the identity, come before the translation: Shift(1, 2, 3) ends the
  // array with 1, 2, 3.
  const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
  Kc_Transform t;
  kc_xform_set_matrix(&t, m);
  return t;
}

inline Kc_Transform Identity() {
  Kc_Transform t;
  kc_xform_init(&t);
  return t;
}

struct P3 {
  double x, y, z;
};

// Frees a hand-made feature: its surfaces, lists and modeling points.
inline void ReleaseFeature(Kc_Feature *f) {
  int n = 0;
  kc_ptrls_get_count(&f->surfaces, &n);
  // Surfaces came from kc_malloc in Surface() and belong to this feature alone, so they are freed
  // here. Subfeatures and members are features with their own entry in made_, so only the lists
  // that point to them are released.
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(&f->surfaces, i, &p);
    kc_free(p);
  }
  for (Kc_PtrList *l : {&f->surfaces, &f->points, &f->subfeatures, &f->members}) kc_ptrls_free(l);
  kc_mptls_free(&f->modeling_points);
  delete f;
}

// Features, pairs and the pair list of one test; all freed at the end.
class Shop {
 public:
  Shop() { kc_ptrls_init(&pairs_, 1); }
  ~Shop() {
    // Pairs go before the features they were created from. Features go in reverse order of
    // creation, so a group is released before the members that were made ahead of it.
    for (Kc_FeaturePair *p : made_pairs_) kc_fpair_free(p);
    kc_ptrls_free(&pairs_);
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) ReleaseFeature(*it);
  }
  // A copy would hold the same raw pointers and free them a second time.
  Shop(const Shop &) = delete;
  Shop &operator=(const Shop &) = delete;

  Kc_Feature *Bare(const char *name, int type) {
    // The braces value-initialise the record, so fields not set below, such as parent, start at
    // zero or null.
    Kc_Feature *f = new Kc_Feature{};
    std::strncpy(f->name, name, KC_FEATURE_NAME_MAX);
    f->record_kind = KC_FEAT_FIXTURE;
    f->type = type;
    kc_reffr_init(&f->frame);
    kc_ptrls_init(&f->surfaces, 1);
    kc_ptrls_init(&f->points, 1);
    kc_ptrls_init(&f->subfeatures, 1);
    kc_ptrls_init(&f->members, 1);
    kc_mptls_init(&f->modeling_points, 1);
    made_.push_back(f);
    return f;
  }
  Kc_Feature *Plane(const char *name, P3 at, P3 n, const std::vector<P3> &pts = {}) {
    Kc_Feature *f = Bare(name, KC_FT_PLANE);
    AddPlaneSurface(f, at, n);
    // Only a plane passes its normal on to its points; the other shapes pass null and their points
    // are marked as having none.
    Points(f, pts, &n);
    return f;
  }
  // Hole or pin: axis p1-p2, radius r.
  Kc_Feature *Cylinder(const char *name, int type, P3 p1, P3 p2, double r, const std::vector<P3> &pts = {}) {
    Kc_Feature *f = Bare(name, type);
    Kc_Surface *s = Surface(f, KC_SURF_CYLINDRICAL);
    s->p1 = {p1.x, p1.y, p1.z};
    s->p2 = {p2.x, p2.y, p2.z};
    s->r1 = r;
    s->material = type == KC_FT_PIN ? 1 : 0;
    Points(f, pts, nullptr);
    return f;
  }
  // Slot or tab from its two faces.
  Kc_Feature *Faces(const char *name, int type, P3 a, P3 na, P3 b, P3 nb, const std::vector<P3> &pts = {}) {
    Kc_Feature *f = Bare(name, type);
    AddPlaneSurface(f, a, na);
    AddPlaneSurface(f, b, nb);
    Points(f, pts, nullptr);
    return f;
  }
  Kc_Feature *Sphere(const char *name, int type, P3 c, double r, const std::vector<P3> &pts = {}) {
    Kc_Feature *f = Bare(name, type);
    Kc_Surface *s = Surface(f, KC_SURF_SPHERICAL);
    s->p1 = {c.x, c.y, c.z};
    s->r1 = r;
    Points(f, pts, nullptr);
    return f;
  }
  Kc_Feature *Group(const char *name, int type, const std::vector<Kc_Feature *> &members) {
    Kc_Feature *f = Bare(name, type);
    for (Kc_Feature *m : members) {
      // A member has one parent, so putting it in a second group would overwrite the first link
      // while both groups still list it.
      m->parent = f;
      kc_ptrls_add(&f->subfeatures, m);
      kc_ptrls_add(&f->members, m);
    }
    return f;
  }
  static void Point(Kc_Feature *f, P3 at, const P3 *normal = nullptr, Kc_Feature *owner = nullptr) {
    Kc_ModelPoint m;
    const Kc_Point p{at.x, at.y, at.z};
    // Without a normal, (0, 0, 1) is only a filler and the flag passed to kc_mpt_set is 0.
    const Kc_Vector n = normal ? Kc_Vector{normal->x, normal->y, normal->z} : Kc_Vector{0, 0, 1};
    kc_mpt_set(&m, "", &p, &n, normal ? 1 : 0, 0.0, &n, 0, owner ? owner : f);
    kc_mptls_add(&f->modeling_points, &m);
  }

  Kc_FeaturePair *Pair(Kc_Feature *object, Kc_Feature *target, Kc_Transform op = Identity(),
                       Kc_Transform tp = Identity(), int floats = 0, int fastener = 0) {
    Kc_FeaturePair *p = nullptr;
    EXPECT_EQ(0, kc_fpair_create(&p, &object, 1, &op, &target, 1, &tp, floats, fastener, 0.0, 0.0, 0, nullptr));
    made_pairs_.push_back(p);
    kc_ptrls_add(&pairs_, p);
    return p;
  }
  Kc_FeaturePair *PairOf(std::vector<Kc_Feature *> objects, std::vector<Kc_Feature *> targets) {
    Kc_Transform t = Identity();
    Kc_FeaturePair *p = nullptr;
    EXPECT_EQ(0, kc_fpair_create(&p, objects.data(), static_cast<int>(objects.size()), &t, targets.data(),
                                 static_cast<int>(targets.size()), &t, 0, 0, 0.0, 0.0, 0, nullptr));
    made_pairs_.push_back(p);
    kc_ptrls_add(&pairs_, p);
    return p;
  }
  Kc_PtrList *pairs() { return &pairs_; }

 private:
  static Kc_Surface *Surface(Kc_Feature *f, int kind) {
    auto *s = static_cast<Kc_Surface *>(kc_malloc(sizeof(Kc_Surface)));
    // Zeroing must come before kc_reffr_init, or it would wipe the frame; it also leaves r1 and p2
    // at zero for shapes that do not set them.
    std::memset(s, 0, sizeof *s);
    kc_reffr_init(&s->frame);
    s->kind = kind;
    s->owner = f;
    kc_ptrls_add(&f->surfaces, s);
    return s;
  }
  static void AddPlaneSurface(Kc_Feature *f, P3 at, P3 n) {
    Kc_Surface *s = Surface(f, KC_SURF_PLANAR);
    // For a plane, p1 is a point on it and p2 its normal, not a second point as on a cylinder's
    // axis.
    s->p1 = {at.x, at.y, at.z};
    s->p2 = {n.x, n.y, n.z};
    s->plane = {{at.x, at.y, at.z}, {n.x, n.y, n.z}};
  }
  static void Points(Kc_Feature *f, const std::vector<P3> &pts, const P3 *normal) {
    for (const P3 &p : pts) Point(f, p, normal);
  }

  Kc_PtrList pairs_{};
  std::vector<Kc_FeaturePair *> made_pairs_;
  std::vector<Kc_Feature *> made_;
};

class PairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kc_errqu_clear();
    kc_eps_reset();
  }
  void TearDown() override {
    kc_eps_reset();
    kc_errqu_clear();
  }
};

inline double Dist(const Kc_Point &a, const Kc_Point &b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace kcmap
