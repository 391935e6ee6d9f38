// Point files and point clouds under a part: what each file gives, where
// reading stops, the scan-point display toggles, and what deleting the scan
// points leaves of the cloud.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "name_swap.h"
#include "tree_fixture.h"

namespace {

namespace fs = std::filesystem;

class TreePointsTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    dir = fs::temp_directory_path() / ("qx_tree_points_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    asmNode = b.Assembly(nullptr, "Asm");
    part = b.Part(asmNode, "Base");
    hole = b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
    Open();
  }
  void TearDown() override {
    TreeEditTest::TearDown();
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  HTREEITEM PartItem() { return Find("Process/Asm/Base"); }
  BOOL Import(const std::string& text) {
    qx::afx::Agent().AnswerFileDialog(Write("points.pts", text));
    return Tree().OnImportPointFile(PartItem());
  }
  BOOL OpenCloud(const std::string& text) {
    qx::afx::Agent().AnswerFileDialog(Write("cloud.pcf", text));
    return Tree().OnOpenPointCloudFile(PartItem());
  }
  // The point children after the hole: "name@x,y,z/i,j,k" each.
  std::string Points() {
    std::string out;
    int count = 0;
    part->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      part->GetChild(i, &child);
      CComPtr<IAPPointFeature2> p = As<IAPPointFeature2>(child.p);
      if (!p) continue;
      double at[3], along[3], size = 0;
      long scan = 0;
      p->GetLocation(at);
      p->GetDirection(along);
      p->GetSize(&size);
      p->IsScanPoint(&scan);
      char description[64] = {};
      As<IAPElement>(child.p)->GetDescription(description, sizeof description);
      char text[256];
      std::snprintf(text, sizeof text, "%s%s@%g,%g,%g/%g,%g,%g s%g d'%s';", NameOf(child).c_str(), scan ? "*" : "",
                    at[0], at[1], at[2], along[0], along[1], along[2], size, description);
      out += text;
    }
    return out;
  }
  qx::host::ProcessView& View() { return *host->View(view); }
  IAPElement* Scan(const std::string& name) { return El(Child(part, name)); }

  fs::path dir;
  CComPtr<IAPNode> asmNode, part, hole;
};

TEST_F(TreePointsTest, PointFileGivesAPointPerSixNumbersUpToTheFirstNonNumber) {
  struct Case {
    const char* text;
    const char* points;
    const char* said;  // after "<path>:", when the reading ends at a field that is no number
  } cases[] = {
      // 13 numbers: two points, the last number ignored (the tree keeps
      // sibling names apart).
      {"1 2 3 0 0 1 4 5 6 1 0 0 9", "Point@1,2,3/0,0,1 s3 d'';Point_1@4,5,6/1,0,0 s3 d'';", nullptr},
      // Lines mean nothing.
      {"1\n2\n3\n0\n1\n0\n", "Point@1,2,3/0,1,0 s3 d'';", nullptr},
      {"1\t2 3\n0 0 1 4 5 6 0 1 x 0 0 1", "Point@1,2,3/0,0,1 s3 d'';", "2: \"x\" is not a number"},
      // A field is a number whole or none, never its first digits.
      {"1 2 3 0 0 1 4 5 6 0 1 1x", "Point@1,2,3/0,0,1 s3 d'';", "1: \"1x\" is not a number"},
      // Numbers that are not finite end the reading as text does.
      {"1 2 3 0 0 1 nan 5 6 0 0 1", "Point@1,2,3/0,0,1 s3 d'';", "1: \"nan\" is not a number"},
      {"1 2 3 0 0 1 4 1e999 6 0 0 1", "Point@1,2,3/0,0,1 s3 d'';",
       "1: \"1e999\" is beyond the range of numbers"},
      {"", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qx::afx::Agent().ClearShown();
    EXPECT_EQ(TRUE, Import(c.text));
    EXPECT_EQ(c.points, Points());
    if (c.said) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{(dir / "points.pts").string() + ":" + c.said +
                                                     ": the points from there on are not read"});
    } else {
      EXPECT_TRUE(BoxTexts().empty());
    }
    // Start again from the hole alone.
    for (const char* name : {"Point", "Point_1"})
      if (CComPtr<IAPNode> p = Child(part, name)) b.document()->RemoveChild(part, p);
  }
}

TEST_F(TreePointsTest, PointFileOutcomesBesideTheReading) {
  // Cancelled: nothing asked of the file.
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(TRUE, Tree().OnImportPointFile(PartItem()));
  qx::afx::Agent().AnswerFileDialog((dir / "missing.pts").string());
  EXPECT_EQ(FALSE, Tree().OnImportPointFile(PartItem()));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not open requested file.\n" + (dir / "missing.pts").string() +
                                                  ": No such file or directory"});
  EXPECT_EQ(Children(part), "Bore");
  // A failing model call ends the import and takes out the points it had
  // added: the part is as it was.
  qx::procmodel::InjectFault("IAPDocument::AddChild", 2, E_FAIL);
  EXPECT_EQ(FALSE, Import("1 2 3 0 0 1 4 5 6 0 0 1 7 8 9 0 0 1"));
  EXPECT_EQ(Children(part), "Bore");
  EXPECT_EQ(FALSE, Tree().OnImportPointFile(nullptr));
}

// The point file's name swapped with a pipe between any look and the open:
// each import takes the point or says the pipe cannot be opened; none
// waits.
TEST_F(TreePointsTest, APointFileSwappedWithAPipeIsImportedOrRefused) {
  const std::string path = (dir / "swapped.pts").string();
  const qxtest::NameSwap swap(path, "1 2 3 0 0 1\n");
  int imported = 0;
  for (int i = 0; i < qxtest::kSwapReads; ++i) {
    qx::afx::Agent().AnswerFileDialog(path);
    if (Tree().OnImportPointFile(PartItem())) ++imported;
  }
  int children = 0;
  part->GetNumChildren(&children);
  EXPECT_EQ(1 + imported, children);
  const std::vector<std::string> boxes = BoxTexts();
  EXPECT_EQ(static_cast<std::size_t>(qxtest::kSwapReads - imported), boxes.size());
  for (const std::string& box : boxes) EXPECT_EQ(0u, box.find("Could not open requested file.\n" + path)) << box;
}

TEST_F(TreePointsTest, CloudFileGivesScanPointsAndSkipsTheSamples) {
  struct Case {
    const char* text;
    const char* points;
    int b;
    const char* said = nullptr;
  } cases[] = {
      {"2, 2, 0.5\nP1, 1, 2, 3, 0, 0, 1, 9, 9, 9, 8, 8, 8\nP2, 4, 5, 6, 1, 0, 0, 7, 7, 7, 6, 6, 6\n",
       "P1*@1,2,3/0,0,1 s3 d' ';P2*@4,5,6/1,0,0 s3 d' ';", 2},
      // Without blanks the name still ends at the first comma.
      {"2,0,0.5\nP1,1,2,3,0,0,1\nP2,4,5,6,1,0,0", "P1*@1,2,3/0,0,1 s3 d' ';P2*@4,5,6/1,0,0 s3 d' ';", 0},
      // A negative count skips nothing.
      {"2 -3 0.5 P1 1 2 3 0 0 1 P2 4 5 6 1 0 0", "P1*@1,2,3/0,0,1 s3 d' ';P2*@4,5,6/1,0,0 s3 d' ';", -3},
      // A record cut short counts no more than the ones before it; where
      // the reading ends at a field that is no number, that is said.
      {"2,1,0.5\nP1,1,2,3,0,0,1,9,9,9\nP2,4,5,nan,1,0,0", "P1*@1,2,3/0,0,1 s3 d' ';", 1, "3: \"nan\" is not a number"},
      {"2,1,0.5\nP1,1,2,3,0,0,1,9,9\nP2,4,5,6,1,0,0,1,1,1", "P1*@1,2,3/0,0,1 s3 d' ';", 1,
       "3: \"P2\" is not a number"},
      {"2,0,0.5\nP1,1,2,3,0,0,1\nP2,4,5,6.x,1,0,0", "P1*@1,2,3/0,0,1 s3 d' ';", 0, "3: \"6.x\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qx::afx::Agent().ClearShown();
    EXPECT_EQ(TRUE, OpenCloud(c.text));
    EXPECT_EQ(c.points, Points());
    EXPECT_EQ(c.b, Tree().PointCloudHeaderB());
    EXPECT_EQ(Tree().PointCloudNode(), El(part));
    if (c.said) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{(dir / "cloud.pcf").string() + ":" + c.said +
                                                     ": the scan points from there on are not read"});
    } else {
      EXPECT_TRUE(BoxTexts().empty());
    }
    for (const char* name : {"P1", "P2"})
      if (CComPtr<IAPNode> p = Child(part, name)) b.document()->RemoveChild(part, p);
  }
  EXPECT_EQ(2, Tree().PointCloudHeaderA());
  EXPECT_EQ(0.5, Tree().PointCloudHeaderC());
}

// The header is two whole numbers within an int and a number; a count of
// samples too large for three times it in an int still skips them all.
TEST_F(TreePointsTest, CloudHeaderLimits) {
  const std::string records = "\nScan1, 1,2,3, 0,0,1, 7,8,9, 10,11,12, 13,14,15\nScan2, 4,5,6, 0,0,1, 7,8,9\n";
  const std::string both = "Scan1*@1,2,3/0,0,1 s3 d' ';Scan2*@4,5,6/0,0,1 s3 d' ';";
  const std::string first = "Scan1*@1,2,3/0,0,1 s3 d' ';";
  struct Case {
    std::string header;
    const char* points;  // null: refused
    int b;
  } cases[] = {
      {"3, 4, 0.05", first.c_str(), 4},
      {"3, 3, 0.05", both.c_str(), 3},
      {"3, 715827882, 0.05", first.c_str(), 715827882},
      {"3, 715827883, 0.05", first.c_str(), 715827883},
      {"3, 1000000000, 0.05", first.c_str(), 1000000000},
      {"3, 2147483647, 0.05", first.c_str(), 2147483647},
      {"3, 2147483648, 0.05", nullptr, 0},
      {"-2147483648, +0, -1e300", "", 0},
      {"-2147483649, 0, 1", nullptr, 0},
      {"3, 1.5, 0.5", nullptr, 0},
      {"3, 1e3, 0.5", nullptr, 0},
      {"3, 1, nan", nullptr, 0},
      {"3, 1, 1e400", nullptr, 0},
      {"3, x, 0.5", nullptr, 0},
      // Two fields: the record's name is no number.
      {"3, 0.5", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    qx::afx::Agent().ClearShown();
    const std::string path = Write("cloud.pcf", c.header + (c.header == "-2147483648, +0, -1e300" ? "" : records));
    qx::afx::Agent().AnswerFileDialog(path);
    EXPECT_EQ(c.points ? TRUE : FALSE, Tree().OnOpenPointCloudFile(PartItem()));
    if (c.points) {
      EXPECT_EQ(c.points, Points());
      EXPECT_EQ(c.b, Tree().PointCloudHeaderB());
      // More samples than Scan1 holds: the reading meets the next name.
      if (c.points == first.c_str()) {
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{path + ":3: \"Scan2\" is not a number: the scan points from "
                                                              "there on are not read"});
      } else {
        EXPECT_TRUE(BoxTexts().empty());
      }
    } else {
      EXPECT_EQ(Points(), "");
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{path + ": the header is not two whole numbers and a number"});
    }
    for (const char* name : {"Scan1", "Scan2"})
      if (CComPtr<IAPNode> p = Child(part, name)) b.document()->RemoveChild(part, p);
  }
}

TEST_F(TreePointsTest, CycleStaysGreyWithoutSamples) {
  ASSERT_EQ(TRUE, OpenCloud("1,0,0.5\nP1,1,2,3,0,0,1\n"));
  Tree().SelectItem(PartItem());
  EXPECT_FALSE(Tree().IsViewScanMenuItemEnabled());
  EXPECT_TRUE(Tree().IsShowScanMenuItemEnabled());
  ASSERT_EQ(TRUE, OpenCloud("1,1,0.5\nP2,1,2,3,0,0,1,1,2,3\n"));
  EXPECT_TRUE(Tree().IsViewScanMenuItemEnabled());
}

TEST_F(TreePointsTest, CloudFileThatCannotBeOpenedKeepsThePathAndSaysSo) {
  const std::string missing = (dir / "missing.pcf").string();
  qx::afx::Agent().AnswerFileDialog(missing);
  EXPECT_EQ(FALSE, Tree().OnOpenPointCloudFile(PartItem()));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not open requested file.\n" + missing +
                                                  ": No such file or directory"});
  EXPECT_EQ(Tree().PointCloudFile(), missing);
  EXPECT_EQ(Tree().PointCloudNode(), nullptr);
}

TEST_F(TreePointsTest, ShowPointsAndNormalsToggle) {
  ASSERT_EQ(TRUE, OpenCloud("2,0,0.5\nP1,1,2,3,0,0,1\nP2,4,5,6,1,0,0"));
  EXPECT_EQ(TRUE, Tree().HasScanPoints(PartItem()));
  EXPECT_EQ(FALSE, Tree().HasScanPoints(Find("Process/Asm")));
  EXPECT_EQ(TRUE, Tree().OnShowScanPoints(PartItem()));
  EXPECT_TRUE(Tree().IsShowScanChecked());
  qx::host::ElementDisplay d = View().Display(Scan("P1"));
  EXPECT_TRUE(d.scanPoint && d.shown);
  EXPECT_EQ(d.colour, (std::array<double, 3>{0, 1, 0}));
  // Outside cycling the second "Show Normals" takes back what the first drew.
  EXPECT_EQ(TRUE, Tree().OnShowScanNormals(PartItem()));
  EXPECT_TRUE(View().Display(Scan("P1")).normal && View().Display(Scan("P2")).normal);
  EXPECT_FALSE(View().Display(El(hole)).normal);
  EXPECT_EQ(TRUE, Tree().OnShowScanNormals(PartItem()));
  EXPECT_FALSE(View().Display(Scan("P1")).normal || View().Display(Scan("P2")).normal);
  EXPECT_EQ(TRUE, Tree().OnShowScanPoints(PartItem()));
  EXPECT_FALSE(View().Display(Scan("P1")).shown);
}

TEST_F(TreePointsTest, DeletingScanPointsKeepsTheCloudNodeWhilePointFeaturesRemain) {
  ASSERT_EQ(TRUE, Import("7 7 7 0 0 1"));
  ASSERT_EQ(TRUE, OpenCloud("3,0,0.5\nP1,1,2,3,0,0,1\nP2,4,5,6,1,0,0\nP3,1,1,1,0,0,1"));
  Tree().OnShowScanPoints(PartItem());
  Tree().OnShowScanNormals(PartItem());
  CComPtr<IAPElement> p1 = Scan("P1");
  // Adjacent scan points: the walk steps back after each removal.
  EXPECT_EQ(TRUE, Tree().OnDeleteScanPoints(PartItem()));
  EXPECT_EQ(Children(part), "Bore,Point");
  EXPECT_FALSE(View().Display(p1).normal);
  EXPECT_FALSE(Tree().IsShowScanChecked() || Tree().IsScanNormalChecked());
  EXPECT_EQ(Tree().PointCloudNode(), El(part));
  EXPECT_EQ(FALSE, Tree().HasScanPoints(PartItem()));

  // With no point feature left the node is no cloud's any more.
  b.document()->RemoveChild(part, Child(part, "Point"));
  ASSERT_EQ(TRUE, OpenCloud("1,0,0.5\nP1,1,2,3,0,0,1"));
  EXPECT_EQ(TRUE, Tree().OnDeleteScanPoints(PartItem()));
  EXPECT_EQ(Children(part), "Bore");
  EXPECT_EQ(Tree().PointCloudNode(), nullptr);
}

// The points leave in one step of the model: one it refuses is said, and
// every point stays.
TEST_F(TreePointsTest, DeletingScanPointsThatTheModelRefusesSaysSoAndKeepsThemAll) {
  ASSERT_EQ(TRUE, OpenCloud("3,0,0.5\nP1,1,2,3,0,0,1\nP2,4,5,6,1,0,0\nP3,1,1,1,0,0,1"));
  qx::afx::Agent().ClearShown();
  qx::procmodel::InjectFault("IAPDocument3::DeleteNodesFromProcess", 1, E_FAIL);
  EXPECT_EQ(FALSE, Tree().OnDeleteScanPoints(PartItem()));
  qx::procmodel::ClearFaults();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The scan points could not be deleted.");
  EXPECT_EQ(Children(part), "Bore,P1,P2,P3");
  EXPECT_EQ(TRUE, Tree().HasScanPoints(PartItem()));
}

}  // namespace
