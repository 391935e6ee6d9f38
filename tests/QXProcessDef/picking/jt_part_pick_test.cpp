// Picking on parts imported from the sample's JT assembly: the clamp base's
// planar face makes a plane, its bolt hole a hole, and its fillet, through
// the general-surface sheet's OK, a general surface; each carries the
// face's geometry where the assembly places the part.
#include <cmath>
#include <string>

#include "afx/wm.h"
#include "frame/QXProcessTreeView.h"
#include "frame_fixture.h"
#include "jt/JtBrep.h"
#include "picking/CFeaturePickActor.h"
#include "picking/CJtPickActor.h"
#include "procmodel/features.h"

namespace jt_part_pick_test {
namespace {

// Gives null both for a null u and for an object that does not answer I. The result owns the
// reference that QueryInterface added.
template <class I>
CComPtr<I> As(IUnknown* u) {
  CComPtr<I> p;
  if (u) u->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&p));
  return p;
}

// Children are numbered from 0, so with 7 children this asks for number 6. The test calls it right
// after a feature is made, relying on new features being added at the end. The node must have at
// least one child.
CComPtr<IAPNode> LastChild(IAPNode* node) {
  int n = 0;
  node->GetNumChildren(&n);
  CComPtr<IAPNode> child;
  node->GetChild(n - 1, &child);
  return child;
}

class JtPartPickTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Both actor classes are registered before the application starts, so that a pick finds them
    // by class id.
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CJtPickActor>(CLSID_JtPickActor));
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<CFeaturePickActor>(CLSID_FeaturePickActor));
    StartAndDock();
    view = OpenView();
    host->ActivateView(view);
    pv = host->View(view);
    mgr = ManagerOf(view);
    // The cast goes through IQXProcessDefMgr7 to reach the implementation class. It adds no
    // reference, so impl is valid only while mgr holds the object.
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    // The answer has to be in place before the command below, which brings up the file dialog.
    qx::afx::Agent().AnswerFileDialog(std::string(QX_SOURCE_DIR) + "/examples/assembly.jt");
    Tree().DispatchCommand(Find("Process"), 32786);
    HTREEITEM item = Find("Process/clamp/clamp_base");
    ASSERT_TRUE(item);
    clamp = Tree().ItemData(item)->element;
    ASSERT_TRUE(clamp);
  }
  // The test's own pointers go first, while the frame still runs; the base class takes that down
  // last. impl points into the object mgr holds, so it is cleared before mgr lets go.
  void TearDown() override {
    clamp = nullptr;
    impl = nullptr;
    mgr = nullptr;
    qx::RevokeClassObject(CLSID_JtPickActor);
    qx::RevokeClassObject(CLSID_FeaturePickActor);
    FrameTest::TearDown();
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }
  HTREEITEM Find(const std::string& path) { return qx::afx::FindTreeItem(Tree().m_hWnd, TreePath(path)); }
  // Tags are looked up by face name, so the test does not depend on their numbers. The result is 0
  // when no face of the clamp base has the name.
  int FaceOf(const std::string& name) {
    for (const auto& f : pv->Scene().Faces(clamp))
      if (f.feature == name) return f.tag;
    return 0;
  }
  // A face picked for the creation command with the clamp base selected:
  // the feature it made.
  CComPtr<IAPNode> Create(int command, const std::string& face) {
    // EXPECT is used here because the ASSERT macros return without a value and so cannot stand in
    // a function that returns one.
    EXPECT_TRUE(impl->TreeView()->SelectElementItem(clamp));
    mgr->HandleMenuCommand(command);
    EXPECT_TRUE(SUCCEEDED(pv->PickFace(clamp, FaceOf(face)))) << face;
    mgr->HandleMenuCommand(32905);
    return LastChild(As<IAPNode>(clamp));
  }
  static void Near(const double* got, std::array<double, 3> want, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " [" << i << "]";
  }

  ULONG view = 0;
  qx::host::ProcessView* pv = nullptr;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  CComPtr<IAPElement> clamp;
};

TEST_F(JtPartPickTest, FacesOfTheImportedPartMakeFeaturesWithTheirGeometry) {
  // One string holds kind and name of each face in scene order, so a missing, extra, reordered or
  // misclassified face fails the same comparison.
  std::string kinds;
  for (const auto& f : pv->Scene().Faces(clamp)) kinds += f.kind + " " + f.feature + "; ";
  EXPECT_EQ(kinds,
            "plane Top Face; plane Bottom Face; plane Front Face; plane Back Face; cylinder Bolt Hole 1; "
            "cylinder Bolt Hole 2; surface Back Fillet; ");

  // The clamp base sits 20 below its own coordinates.
  CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(Create(32837, "Top Face"));
  ASSERT_TRUE(plane);
  double at[3], normal[3], length = 0, width = 0;
  plane->GetLocation(at);
  plane->GetDirection(normal);
  plane->GetSize(&length, &width);
  // World z 0 is z 20 in the part's own coordinates. A plane made without the assembly's placement
  // would be off by that 20.
  Near(at, {70, 7.5, 0}, "plane location");
  Near(normal, {0, 0, 1}, "plane normal");
  // The larger and the smaller side are compared, so the test accepts either one as the length.
  EXPECT_NEAR(std::max(length, width), 140, 1e-4);
  EXPECT_NEAR(std::min(length, width), 15, 1e-4);
  CComPtr<IUnknown> planeBrep;
  As<IAPFeature>(plane)->GetJtBrep(&planeBrep);
  EXPECT_TRUE(planeBrep) << "the plane keeps its face";

  CComPtr<IAPHoleFeature> hole = As<IAPHoleFeature>(Create(32836, "Bolt Hole 1"));
  ASSERT_TRUE(hole);
  double radius = 0, height = 0, axis[3];
  hole->GetLocation(at);
  hole->GetDirection(axis);
  hole->GetRadius(&radius);
  hole->GetHeight(&height);
  // The location is the opening in the top face and the axis points down into the part: with
  // height 15 the hole runs from z 0 to z -15.
  Near(at, {20, 10, 0}, "hole location");
  Near(axis, {0, 0, -1}, "hole axis");
  EXPECT_NEAR(radius, 3, 1e-9);
  EXPECT_NEAR(height, 15, 1e-9);

  // The general surface: its sheet's pick button, the fillet, OK.
  Tree().DispatchCommand(Find("Process/clamp/clamp_base"), 32859);
  HWND sheet = qx::afx::FindWindowByCaption("Properties of General Surface Feature");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(qx::afx::PressButton(sheet, 211));
  ASSERT_HRESULT_SUCCEEDED(pv->PickFace(clamp, FaceOf("Back Fillet")));
  ASSERT_TRUE(qx::afx::PressButton(sheet, IDOK));
  EXPECT_FALSE(::IsWindow(sheet));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
  CComPtr<IAPNode> surface = LastChild(As<IAPNode>(clamp));
  ASSERT_TRUE(As<IAPGeneralSurfaceFeature>(surface));
  CComPtr<IUnknown> stored;
  As<IAPFeature>(surface)->GetJtBrep(&stored);
  CComQIPtr<JtBrep> brep(stored);
  ASSERT_TRUE(brep);
  ASSERT_EQ(brep->numFaces(), 1);
  // The quarter circle's corner point, weighted, and its ends, in the world.
  const std::vector<double>& points =
      static_cast<JtBrepNURBSSurface*>(brep->surface(brep->faceAt(0)->surfaceIndex()))->points();
  // Each control point takes four numbers, x, y, z and weight, so 24 numbers are 6 points.
  ASSERT_EQ(points.size(), 24u);
  const double w = std::sqrt(0.5);
  // Coordinates are stored multiplied by the weight. The arc of radius 5 runs from (0, 15, 0) to
  // (0, 20, -5) with its corner at (0, 20, 0); the corner's weight is about 0.7071, so its y is
  // stored as about 14.142.
  const double want[3][4] = {{0, 15, 0, 1}, {0, 20 * w, 0, w}, {0, 20, -5, 1}};
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(points[4 * p + i], want[p][i], 1e-4) << p << " " << i;
  EXPECT_EQ(brep->numEdges(), 4) << "its boundary came along";
}

}  // namespace
}  // namespace jt_part_pick_test
