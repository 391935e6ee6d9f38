// Copying a picked face into a B-rep of its own, in world coordinates.
#include <algorithm>
#include <cmath>
#include <vector>

#include "jt/JtBrepBuild.h"
#include "pick_fixture.h"

namespace {

// One face whose two coedges share one edge; a weighted surface.
struct SharedEdgeFace {
  // Created with one reference, which the destructor gives back. A copy made from it must hold
  // nothing of the source, or the live counts in the tests would not balance.
  JtBrep* brep = new JtBrep;
  int tag = 0;
  SharedEdgeFace() {
    JtBrepNURBSSurface* surface = nullptr;
    JtBrepFace* face = jt::NewFace(*brep, surface);
    const double knots[4] = {0, 0, 1, 1};
    // Four points of x, y, z and weight, with the coordinates already multiplied by the weight:
    // (2, 4, 6, 2) stands for the point (1, 2, 3). Order 2 with 2 points in each direction needs 2
    // + 2 = 4 knots.
    const double points[16] = {2, 4, 6, 2, 4, 0, 0, 2, 0, 4, 0, 2, 4, 4, 0, 2};
    surface->setInternals(2, 2, 2, 2, knots, knots, points, 4);
    // This flag and the loop's flag below are set so that the test can see them arrive in the
    // copy.
    face->setNormalReverseFlag(true);
    JtBrepLoop* loop = nullptr;
    brep->newLoopOnFace(face, loop);
    loop->setAntiHoleLoopFlag(true);
    // Created once, outside the coedge loop, which is what makes both coedges share it.
    JtBrepEdge* edge = nullptr;
    brep->newEdge(edge);
    JtBrepXYZCurve* xyz = nullptr;
    brep->newXYZCurve(JtBrepNURBSXYZCurve::classTypeID(), xyz);
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    jt::LineCurve(*static_cast<JtBrepNURBSXYZCurve*>(xyz), a, b, 3);
    brep->setXYZCurveOnEdge(edge, xyz);
    for (int k = 0; k < 2; ++k) {
      JtBrepCoedge* ce = nullptr;
      brep->newCoedgeOnLoop(loop, ce);
      // Only the second coedge is reversed, so a copy that applied one flag to both would be
      // noticed.
      ce->setXYZReversed(k == 1);
      brep->setEdgeOnCoedge(ce, edge);
      JtBrepUVCurve* uv = nullptr;
      brep->newUVCurve(JtBrepNURBSUVCurve::classTypeID(), uv);
      const double u0[2] = {0.25, 0.5}, u1[2] = {0.75, 0.5};
      jt::LineCurve(*static_cast<JtBrepNURBSUVCurve*>(uv), u0, u1, 2);
      brep->setUVCurveOnCoedge(ce, uv);
    }
    tag = face->tag();
  }
  ~SharedEdgeFace() { brep->unref(); }
};

// Returns the surface of the first face. The cast is unchecked, so it fits only B-reps whose first
// face lies on a NURBS surface, and the reference must not outlive the B-rep.
const JtBrepNURBSSurface& SurfaceOf(const JtBrep& b) {
  return *static_cast<JtBrepNURBSSurface*>(b.surface(b.faceAt(0)->surfaceIndex()));
}

// Copies the shared-edge face with a shift of 1 in x and checks that topology flags, surface, edge
// curves and parameter curves all arrive. Sharing is not preserved: one source edge becomes two,
// one for each coedge.
TEST(FaceCopy, EveryCoedgeGetsAnEdgeOfItsOwnAndWeightedPointsMoveUnweighted) {
  SharedEdgeFace source;
  JtBrep* copy = new JtBrep;
  const JtMatrix4<float> world = JtMatrix4<float>::translation(1, 0, 0);
  ASSERT_EQ(S_OK, CJtPickActor::CopyFaceToBrep(source.brep, source.tag, copy, world));
  // The source has to keep its single shared edge; splitting happens in the copy.
  EXPECT_EQ(1, source.brep->numEdges());
  EXPECT_EQ(2, copy->numEdges());
  EXPECT_EQ(1, copy->numRegions());
  JtBrepFace* face = copy->faceAt(0);
  EXPECT_TRUE(face->isNormalReversed());
  JtBrepLoop* loop = copy->loop(face, 0);
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->isAntiHoleLoop());
  EXPECT_FALSE(copy->coedge(loop, 0)->isXYZReversed());
  EXPECT_TRUE(copy->coedge(loop, 1)->isXYZReversed());
  EXPECT_NE(copy->edge(copy->coedge(loop, 0)), copy->edge(copy->coedge(loop, 1)));
  // (1, 2, 3) at weight 2 moves to (2, 2, 3) and is weighted again.
  const std::vector<double>& p = SurfaceOf(*copy).points();
  // Adding the shift straight to the stored values would give 3 for x. The right result divides
  // first, 2 / 2 + 1 = 2, and multiplies by the weight again, 2 * 2 = 4.
  EXPECT_EQ((std::vector<double>{4, 4, 6, 2}), std::vector<double>(p.begin(), p.begin() + 4));
  for (int k = 0; k < 2; ++k) {
    auto* xyz = static_cast<JtBrepNURBSXYZCurve*>(copy->xyzCurve(copy->edge(copy->coedge(loop, k))->xyzCurveIndex()));
    EXPECT_EQ((std::vector<double>{2, 2, 3, 5, 5, 6}), xyz->points());
    auto* uv = static_cast<JtBrepNURBSUVCurve*>(copy->uvCurve(copy->coedge(loop, k)->uvCurveIndex()));
    EXPECT_EQ((std::vector<double>{0.25, 0.5, 0.75, 0.5}), uv->points()) << "parameter space is not moved";
  }
  copy->unref();
}

// The matrix is single precision, and even an identity one narrows the coordinates. Callers
// therefore cannot expect a copy to match its source bit for bit.
TEST(FaceCopy, AnIdentityTransformPassesPointsThroughSinglePrecision) {
  JtBrep* source = new JtBrep;
  // 0.1, 0.2, 0.3 and the size 1/3 have no exact float form, so the narrowing shows in the result.
  const double origin[3] = {0.1, 0.2, 0.3}, normal[3] = {0, 0, 1};
  const int tag = jt::AddPlanarFace(*source, origin, normal, 1.0 / 3, 2);
  JtBrep* copy = new JtBrep;
  ASSERT_EQ(S_OK, CJtPickActor::CopyFaceToBrep(source, tag, copy, JtMatrix4<float>()));
  const auto& from = SurfaceOf(*source).points();
  const auto& to = SurfaceOf(*copy).points();
  ASSERT_EQ(from.size(), to.size());
  // Compared exactly, not within a tolerance: each value must equal the source value rounded to
  // float and widened again.
  for (size_t i = 0; i < from.size(); ++i) EXPECT_EQ(static_cast<double>(static_cast<float>(from[i])), to[i]);
  copy->unref();
  source->unref();
}

TEST(FaceCopy, AFaceWithoutLoopsCopiesItsSurfaceOnly) {
  JtBrep* source = new JtBrep;
  JtBrepNURBSSurface* surface = nullptr;
  JtBrepFace* face = jt::NewFace(*source, surface);
  // Three values per point this time, so the surface has no weights and 4 * 3 = 12 values.
  const double knots[4] = {0, 0, 1, 1}, points[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  surface->setInternals(2, 2, 2, 2, knots, knots, points, 3);
  // -1 is the index that marks a face without loops. The copy must treat it as the end of the
  // work, not as an error.
  ASSERT_EQ(-1, face->firstLoopIndex());
  JtBrep* copy = new JtBrep;
  EXPECT_EQ(S_OK, CJtPickActor::CopyFaceToBrep(source, face->tag(), copy, JtMatrix4<float>()));
  EXPECT_EQ(-1, copy->faceAt(0)->firstLoopIndex());
  EXPECT_EQ(12u, SurfaceOf(*copy).points().size());
  copy->unref();
  source->unref();
}

TEST(FaceCopy, AnUnknownTagFailsAfterTheTargetGotItsFace) {
  SharedEdgeFace source;
  JtBrep* copy = new JtBrep;
  // The source has a single face, so tag + 7 matches nothing in it.
  EXPECT_EQ(E_FAIL, CJtPickActor::CopyFaceToBrep(source.brep, source.tag + 7, copy, JtMatrix4<float>()));
  // The region and face are made before the source face is looked up, so a failed copy leaves a
  // target with an incomplete face. The caller has to discard it.
  EXPECT_EQ(1, copy->numRegions());
  EXPECT_EQ(1, copy->numFaces());
  copy->unref();
}

// A fault at each toolkit call the copy makes: E_FAIL, and once the target
// goes nothing is left over.
TEST(FaceCopy, AFailingToolkitCallFailsTheCopyAndLeaksNothing) {
  const char* const calls[] = {
      "JtBrep::newRegionOnBrep",          "JtBrep::newShellOnRegion",         "JtBrep::newFaceOnShell",
      "JtBrep::newSurface",               "JtBrep::setSurfaceOnFace",         "JtBrep::getFaceByTag",
      "JtBrep::surface",                  "JtBrepNURBSSurface::getInternals", "JtBrepNURBSSurface::setInternals",
      "JtBrep::newLoopOnFace",            "JtBrep::loop",                     "JtBrep::newCoedgeOnLoop",
      "JtBrep::coedge",                   "JtBrep::edge",                     "JtBrep::newEdge",
      "JtBrep::setEdgeOnCoedge",          "JtBrep::uvCurve",                  "JtBrep::xyzCurve",
      "JtBrep::newXYZCurve",              "JtBrepNURBSXYZCurve::getInternals", "JtBrepNURBSXYZCurve::setInternals",
      "JtBrep::setXYZCurveOnEdge",        "JtBrep::newUVCurve",               "JtBrepNURBSUVCurve::getInternals",
      "JtBrepNURBSUVCurve::setInternals", "JtBrep::setUVCurveOnCoedge"};
  SharedEdgeFace source;
  // Taken after the source is built, so its objects are part of the baseline and only leftovers of
  // the copy can change the count.
  const int live = JtRefCounted::liveCount();
  for (const char* call : calls) {
    // Some calls happen twice because the face has two coedges, so failing the second one tests
    // the clean-up of a half-finished copy. Others may happen just once, and then the fault is
    // never reached.
    for (int nth : {1, 2}) {
      SCOPED_TRACE(std::string(call) + " #" + std::to_string(nth));
      jt::Faults::Clear();
      JtBrep* copy = new JtBrep;
      jt::Faults::Inject(call, nth);
      const HRESULT hr = CJtPickActor::CopyFaceToBrep(source.brep, source.tag, copy, JtMatrix4<float>());
      // Read before Clear, which would discard the count. It decides the expected result: E_FAIL
      // if the call was made often enough to hit the fault, S_OK otherwise.
      const bool reached = jt::Faults::CallCount(call) >= nth;
      jt::Faults::Clear();
      EXPECT_EQ(reached ? E_FAIL : S_OK, hr);
      copy->unref();
      EXPECT_EQ(live, JtRefCounted::liveCount());
    }
  }
}

// The second argument is the number of values per point and the third the number of values in the
// array. A width of 2 is refused and nothing moves. With width 3 and 4 values there is one whole
// point, (1, 2, 3), which becomes (6, 7, 8), and the leftover 4 is untouched.
TEST(FaceCopy, ControlPointsOfAnotherWidthStayWhereTheyAre) {
  double values[4] = {1, 2, 3, 4};
  EXPECT_FALSE(CJtPickActor::TransformControlPoints(values, 2, 4, JtMatrix4<float>::translation(5, 5, 5)));
  EXPECT_EQ(1, values[0]);
  EXPECT_TRUE(CJtPickActor::TransformControlPoints(values, 3, 4, JtMatrix4<float>::translation(5, 5, 5)));
  EXPECT_EQ((std::array<double, 4>{6, 7, 8, 4}), (std::array<double, 4>{values[0], values[1], values[2], values[3]}))
      << "only whole points move";
}

// A control point with no place in the world refuses the copy, whether on
// the surface or on an edge curve, and no record of the copy holds one.
TEST(FaceCopy, PointsWithoutAPlaceRefuseTheCopy) {
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it overflows when
  // narrowed for the transform.
  const double nan = std::nan(""), huge = 1e39;
  struct Case {
    const char* what;
    std::vector<double> surface;  // one weighted point, then the curve's two
    std::vector<double> curve;
    // Applies to the curve alone; the surface point has four values in every case.
    int perPoint;
  } cases[] = {
      {"surface point of weight 0", {1, 2, 3, 0}, {1, 2, 3, 1, 4, 5, 6, 1}, 4},
      {"curve point of weight 0", {1, 2, 3, 1}, {1, 2, 3, 1, 0, 0, 0, 0}, 4},
      {"coordinate past single precision", {1, 2, 3, 1}, {1, 2, 3, huge, 5, 6}, 3},
      {"coordinate not a number", {nan, 2, 3, 1}, {1, 2, 3, 4, 5, 6}, 3},
      {"weight not a number", {1, 2, 3, nan}, {1, 2, 3, 4, 5, 6}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JtBrep* source = new JtBrep;
    JtBrepNURBSSurface* surface = nullptr;
    JtBrepFace* face = jt::NewFace(*source, surface);
    const double knots[2] = {0, 1};
    // The smallest surface that works here: order 1 with one point in each direction, hence 1 + 1
    // = 2 knots. One bad value then decides the outcome.
    surface->setInternals(1, 1, 1, 1, knots, knots, c.surface.data(), 4);
    JtBrepLoop* loop = nullptr;
    JtBrepCoedge* coedge = nullptr;
    JtBrepEdge* edge = nullptr;
    JtBrepXYZCurve* xyz = nullptr;
    JtBrepUVCurve* uv = nullptr;
    source->newLoopOnFace(face, loop);
    source->newCoedgeOnLoop(loop, coedge);
    source->newEdge(edge);
    source->setEdgeOnCoedge(coedge, edge);
    source->newXYZCurve(JtBrepNURBSXYZCurve::classTypeID(), xyz);
    const double curveKnots[4] = {0, 0, 1, 1};
    static_cast<JtBrepNURBSXYZCurve*>(xyz)->setInternals(2, 2, curveKnots, c.curve.data(), c.perPoint);
    source->setXYZCurveOnEdge(edge, xyz);
    source->newUVCurve(JtBrepNURBSUVCurve::classTypeID(), uv);
    const double u[4] = {0, 0, 1, 1};
    static_cast<JtBrepNURBSUVCurve*>(uv)->setInternals(2, 2, curveKnots, u, 2);
    source->setUVCurveOnCoedge(coedge, uv);

    JtBrep* copy = new JtBrep;
    EXPECT_EQ(E_FAIL, CJtPickActor::CopyFaceToBrep(source, face->tag(), copy, JtMatrix4<float>::translation(1, 0, 0)));
    // True for an empty list as well, so a surface or curve that never received points passes.
    // What must not appear is a stored infinity or NaN.
    auto finite = [](const std::vector<double>& v) {
      return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    EXPECT_TRUE(finite(SurfaceOf(*copy).points()));
    for (int i = 0; i < copy->numXYZCurves(); ++i)
      EXPECT_TRUE(finite(static_cast<JtBrepNURBSXYZCurve*>(copy->xyzCurve(i))->points()));
    copy->unref();
    source->unref();
  }
  // In place: a refused array stays as it was.
  double values[8] = {1, 2, 3, 1, 4, 5, 6, 0};
  EXPECT_FALSE(CJtPickActor::TransformControlPoints(values, 4, 8, JtMatrix4<float>::translation(1, 0, 0)));
  EXPECT_EQ((std::vector<double>{1, 2, 3, 1, 4, 5, 6, 0}), std::vector<double>(values, values + 8));
}

// Appending goes through the actor's interface, which takes both B-reps as unsigned long pointers,
// hence the casts. The target's own face stays first and the source's face follows in a region of
// its own, giving 1 + 1 = 2 of each.
TEST(FaceCopy, AddingABrepAppendsItsFirstFaceUnmoved) {
  SharedEdgeFace source;
  JtBrep* target = JtBrep::MakePlanarFace(std::array<double, 3>{0, 0, 0}.data(),
                                          std::array<double, 3>{0, 0, 1}.data(), 2, 2);
  CComPtr<IJtPickActor> actor;
  ASSERT_EQ(S_OK, qx::CreateObject<CJtPickActor>(nullptr, IID_IJtPickActor, reinterpret_cast<void**>(&actor)));
  ASSERT_EQ(S_OK, actor->AddABrepToExistingBrep(reinterpret_cast<unsigned long*>(target),
                                                reinterpret_cast<unsigned long*>(source.brep)));
  EXPECT_EQ(2, target->numFaces());
  EXPECT_EQ(2, target->numRegions());
  auto* added = static_cast<JtBrepNURBSSurface*>(target->surface(target->faceAt(1)->surfaceIndex()));
  // Exact equality holds even if the points pass through single precision, because the source's
  // coordinates are small whole numbers.
  EXPECT_EQ(SurfaceOf(*source.brep).points(), added->points());
  target->unref();
}

}  // namespace
