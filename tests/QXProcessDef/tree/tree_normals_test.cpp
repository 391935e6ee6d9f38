// Normals and grid points: which elements each command hands to the view,
// read back from what the view shows.
#include "tree_fixture.h"

namespace {

class TreeNormalsTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    asmNode = b.Assembly(nullptr, "Asm");
    part = b.Part(asmNode, "Base");
    top = b.Plane(part, "Top", {0, 0, 5}, {0, 0, 1}, 10, 10);
    tip = b.Point(part, "Tip", {1, 2, 3}, {1, 0, 0});
    bore = b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
    cover = b.Part(asmNode, "Cover");
    face = b.Plane(cover, "Face", {0, 0, 0}, {0, 0, -1}, 10, 10);
    mount = b.AssemblyOperation(asmNode, "Mount");
    b.Constraint(mount, 2, {top}, {tip});
    b.Constraint(mount, 2, {face}, {});
    Open();
  }
  qx::host::ProcessView& View() { return *host->View(view); }
  bool Normal(IAPNode* node) { return View().Display(El(node)).normal; }
  // The normals shown, as the features' initials.
  std::string Normals() {
    std::string out;
    for (IAPNode* n : {top.p, tip.p, bore.p, face.p}) out += Normal(n) ? NameOf(n).substr(0, 1) : "-";
    return out;
  }
  CComPtr<IAPNode> asmNode, part, top, tip, bore, cover, face, mount;
};

TEST_F(TreeNormalsTest, AllNormalsShowOnlyShownFeaturesAndHideEveryOne) {
  Tree().ShowItemAnnotation(Find("Process/Asm/Base/Tip"), TRUE);
  EXPECT_EQ(TRUE, Tree().OnShowNormals(Find("Process/Asm"), TRUE));
  EXPECT_EQ(Normals(), "-T--");
  // A normal drawn while the feature is hidden still goes with Hide.
  Tree().ShowNormal(El(top));
  EXPECT_EQ(TRUE, Tree().OnHideNormals(Find("Process/Asm/Base"), TRUE));
  EXPECT_EQ(Normals(), "----");
}

TEST_F(TreeNormalsTest, OneNormalGoesToTheItemAlone) {
  for (const char* path : {"Process/Asm/Base/Top", "Process/Asm/Base", "Process/Asm/Base/Bore"})
    Tree().ShowItemAnnotation(Find(path), TRUE);
  EXPECT_EQ(TRUE, Tree().OnShowNormals(Find("Process/Asm/Base/Top"), FALSE));
  // A part and a hole are handed over and draw nothing.
  EXPECT_EQ(TRUE, Tree().OnShowNormals(Find("Process/Asm/Base"), FALSE));
  EXPECT_EQ(TRUE, Tree().OnShowNormals(Find("Process/Asm/Base/Bore"), FALSE));
  EXPECT_EQ(Normals(), "T---");
  EXPECT_EQ(TRUE, Tree().OnHideNormals(Find("Process/Asm/Base/Top"), FALSE));
  EXPECT_EQ(Normals(), "----");
  EXPECT_EQ(FALSE, Tree().OnShowNormals(nullptr, TRUE));
  EXPECT_EQ(FALSE, Tree().OnHideNormals(nullptr, FALSE));
}

TEST_F(TreeNormalsTest, OperationNormalsComeFromEachConstraintsFirstFeatures) {
  EXPECT_EQ(TRUE, Tree().OnShowOperationNormals(Find("Process/Asm/Mount"), TRUE));
  // Object and target of the first constraint, the object of the second.
  EXPECT_EQ(Normals(), "TT-F");
  EXPECT_TRUE(View().Display(El(mount)).shown);
  EXPECT_EQ(TRUE, Tree().OnHideOperationNormals(Find("Process/Asm/Mount"), TRUE));
  EXPECT_EQ(Normals(), "----");
  EXPECT_TRUE(View().Display(El(mount)).shown);
  EXPECT_EQ(FALSE, Tree().OnShowOperationNormals(nullptr, TRUE));
  EXPECT_EQ(FALSE, Tree().OnHideOperationNormals(nullptr, TRUE));
}

TEST_F(TreeNormalsTest, GridPointsOfAnyElement) {
  EXPECT_EQ(1, Tree().OnShowGridPoints(Find("Process/Asm/Base/Bore"), TRUE));
  EXPECT_EQ(1, Tree().OnShowGridPoints(Find("Process/Asm/Base"), TRUE));
  EXPECT_TRUE(View().Display(El(bore)).discPoints && View().Display(El(part)).discPoints);
  EXPECT_EQ(1, Tree().OnShowGridPoints(Find("Process/Asm/Base/Bore"), FALSE));
  EXPECT_FALSE(View().Display(El(bore)).discPoints);
  EXPECT_EQ(0, Tree().OnShowGridPoints(nullptr, TRUE));
}

}  // namespace
