// "Cycle Point Cloud": the sample shown for each scan point, its colour
// against the tolerance, the sample range of the spin and the edit, the
// deviation vectors, and the dialog's life beside the tree.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../tree/tree_fixture.h"
#include "afx/wm.h"
#include "frame/CCyclePointCloudDialog.h"

namespace {

namespace fs = std::filesystem;
using qx::frame::IDC_CYCLE_DONE;
using qx::frame::IDC_CYCLE_SAMPLE;
using qx::frame::IDC_CYCLE_SPIN;

// Three samples, tolerance 0.5. P1 sits at its tolerance in sample 1 and
// outside it in sample 2; P2 inside in both.
constexpr const char* kCloud =
    "2, 3, 0.5\n"
    "P1, 0, 0, 0, 0, 0, 1,  0.5, 0, 0,  1, 0, 0,  0, 0, 0.1\n"
    "P2, 10, 0, 0, 1, 0, 0,  10, 0.3, 0,  10, 0, 0.2,  10, 0, 0\n";

class CycleDialogTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    dir = fs::temp_directory_path() / ("qx_cycle_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    part = b.Part(b.Assembly(nullptr, "Asm"), "Base");
    Open();
  }
  void TearDown() override {
    TreeEditTest::TearDown();
    fs::remove_all(dir);
  }
  HTREEITEM PartItem() { return Find("Process/Asm/Base"); }
  void OpenCloud(const std::string& text) {
    const std::string path = (dir / "cloud.pcf").string();
    std::ofstream(path) << text;
    qx::afx::Agent().AnswerFileDialog(path);
    ASSERT_EQ(TRUE, Tree().OnOpenPointCloudFile(PartItem()));
  }
  HWND Cycle() {
    EXPECT_EQ(TRUE, Tree().OnCyclePoints(150, PartItem()));
    return qx::afx::FindWindowByCaption("Cycle Point Cloud");
  }
  qx::host::ProcessView& View() { return *host->View(view); }
  IAPElement* Scan(const char* name) { return El(Child(part, name)); }
  // "in", "out" or "-" (no marker) per scan point.
  std::string Colours() {
    std::string out;
    for (const char* name : {"P1", "P2"}) {
      qx::host::ElementDisplay d = View().Display(Scan(name));
      if (!d.scanPoint || !d.shown)
        out += "-";
      else
        out += d.colour == std::array<double, 3>{0, 1, 0} ? "in" : d.colour == std::array<double, 3>{1, 0, 0} ? "out" : "?";
      out += ' ';
    }
    return out;
  }
  std::string Sample(HWND dialog) { return qx::afx::WindowText(qx::afx::FindControl(dialog, IDC_CYCLE_SAMPLE)); }

  fs::path dir;
  CComPtr<IAPNode> part;
};

TEST_F(CycleDialogTest, EachScanPointShowsItsRecordsSampleColouredByTheTolerance) {
  // Children that are no scan points take no record.
  b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.Point(part, "Plain", {5, 5, 5}, {0, 0, 1});
  OpenCloud(kCloud);
  ASSERT_EQ(Children(part), "Bore,Plain,P1,P2");
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  // Sample 1: P1 exactly at its tolerance is in spec.
  EXPECT_EQ(Colours(), "in in ");
  EXPECT_EQ(Sample(dialog), "1");
  EXPECT_EQ(qx::afx::WindowText(qx::afx::FindControl(dialog, 608)), "3");
  ASSERT_TRUE(qx::afx::SelectControlIndex(dialog, IDC_CYCLE_SPIN, 2));
  EXPECT_EQ(Sample(dialog), "2");
  EXPECT_EQ(Colours(), "out in ");
  // The spin stops at the last sample.
  EXPECT_TRUE(qx::afx::SelectControlIndex(dialog, IDC_CYCLE_SPIN, 3));
  EXPECT_FALSE(qx::afx::SelectControlIndex(dialog, IDC_CYCLE_SPIN, 4));
  EXPECT_EQ(Colours(), "in in ");
  EXPECT_TRUE(BoxTexts().empty());
}

// A point written at exactly its tolerance is in spec, also where the
// decimal distance has no exact binary one; a step past it is not.
TEST_F(CycleDialogTest, APointAtItsToleranceIsInSpecWhateverItsDigits) {
  struct Case {
    const char* nominal;
    const char* measured;
    const char* tolerance;
    const char* colours;
  };
  const Case cases[] = {
      {"40, 60, 10", "40, 60, 10.05", "0.05", "in in "},
      {"0, 0, 0.3", "0, 0, 0.4", "0.1", "in in "},
      {"1.1, 2.2, 3.3", "1.4, 2.6, 3.3", "0.5", "in in "},
      {"40, 60, 10", "40, 60, 10.0500001", "0.05", "out in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measured);
    OpenCloud(std::string("2, 1, ") + c.tolerance + "\nP1, " + c.nominal + ", 0, 0, 1, " + c.measured +
              "\nP2, 10, 0, 0, 1, 0, 0, 10, 0, 0\n");
    ASSERT_TRUE(Cycle());
    EXPECT_EQ(Colours(), c.colours);
    ASSERT_EQ(TRUE, Tree().OnDeleteScanPoints(PartItem()));
  }
}

TEST_F(CycleDialogTest, TypedSamplesOutsideTheRangeAreRefused) {
  OpenCloud(kCloud);
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  qx::afx::SetControlText(dialog, IDC_CYCLE_SAMPLE, "2");
  ASSERT_TRUE(qx::afx::PressEnter(dialog, IDC_CYCLE_SAMPLE));
  EXPECT_EQ(Colours(), "out in ");
  for (const char* typed : {"4", "0", "-1"}) {
    qx::afx::Agent().ClearShown();
    qx::afx::SetControlText(dialog, IDC_CYCLE_SAMPLE, typed);
    ASSERT_TRUE(qx::afx::PressEnter(dialog, IDC_CYCLE_SAMPLE));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The input is out of range!"}) << typed;
    EXPECT_EQ(Sample(dialog), "2") << typed;
    EXPECT_EQ(Colours(), "out in ") << typed;
  }
  // Enter keeps the dialog open.
  EXPECT_TRUE(qx::afx::IsVisible(dialog));
}

TEST_F(CycleDialogTest, DeviationVectorsFollowShowNormals) {
  OpenCloud(kCloud);
  Tree().SetScanNormalCheck(1);
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  qx::host::ElementDisplay d = View().Display(Scan("P1"));
  ASSERT_TRUE(d.normal);
  EXPECT_EQ(d.normalOrigin, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(d.normalDirection, (std::array<float, 3>{1, 0, 0}));
  EXPECT_FLOAT_EQ(d.normalLength, 0.5f);
  // Off: each earlier vector goes and none is drawn.
  Tree().SetScanNormalCheck(0);
  Tree().CycleDialog()->LoadCurrentCloud();
  EXPECT_FALSE(View().Display(Scan("P1")).normal || View().Display(Scan("P2")).normal);
}

TEST_F(CycleDialogTest, VectorsGoWithTheCycleAndWithTheirPoints) {
  OpenCloud(kCloud);
  Tree().SelectItem(PartItem());
  Tree().SetScanNormalCheck(1);
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog && View().Display(Scan("P1")).normal);
  // The menu rules clear the flag once the points are no longer shown.
  Tree().SetScanNormalCheck(0);
  ASSERT_TRUE(qx::afx::PressButton(dialog, IDC_CYCLE_DONE));
  EXPECT_FALSE(View().Display(Scan("P1")).normal || View().Display(Scan("P2")).normal);

  Tree().SetScanNormalCheck(1);
  dialog = Cycle();
  CComPtr<IAPElement> p1 = Scan("P1");
  ASSERT_TRUE(dialog && View().Display(p1).normal);
  Tree().SetScanNormalCheck(0);
  EXPECT_EQ(TRUE, Tree().OnDeleteScanPoints(PartItem()));
  EXPECT_EQ(Children(part), "");
  EXPECT_FALSE(View().Display(p1).normal);
}

TEST_F(CycleDialogTest, PointsWithoutTheirRecordOrSampleGetNoMarker) {
  // P2's record ends before its second sample.
  OpenCloud("2, 1, 0.5\nP1, 0, 0, 0, 0, 0, 1, 0, 0, 0\nP2, 10, 0, 0, 1, 0, 0, 10, 0, 0\n");
  std::ofstream(Tree().PointCloudFile()) << "2, 2, 0.5\nP1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9\nP2, 10, 0, 0, 1, 0, 0, 10, 0\n";
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(Colours(), "in - ");
  // A file that went away: said once, the first point loses its marker.
  fs::remove(Tree().PointCloudFile());
  qx::afx::Agent().ClearShown();
  Tree().CycleDialog()->LoadCurrentCloud();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not open requested file.\n" + Tree().PointCloudFile() +
                                                  ": No such file or directory"});
  EXPECT_EQ(Colours(), "- - ");
}

TEST_F(CycleDialogTest, HeaderIsTakenAsTheTreeTakesIt) {
  // Far more samples than the file holds: the first record's first sample
  // is shown and the second record is consumed as its samples.
  OpenCloud("2, 1000000000, 0.5\nP1, 0, 0, 0, 0, 0, 1, 0.5, 0, 0\nP2, 10, 0, 0, 1, 0, 0, 10, 0, 0\n");
  ASSERT_EQ(Children(part), "P1");
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(qx::afx::WindowText(qx::afx::FindControl(dialog, 608)), "1000000000");
  EXPECT_EQ(View().Display(Scan("P1")).colour, (std::array<double, 3>{0, 1, 0}));
  // A header the tree refuses is refused here with the same words.
  for (const char* header : {"2, 1.5, 0.5", "2, 0.5", "3000000000, 1, 0.5"}) {
    SCOPED_TRACE(header);
    std::ofstream(Tree().PointCloudFile()) << header << "\nP1, 0, 0, 0, 0, 0, 1, 0.5, 0, 0\n";
    qx::afx::Agent().ClearShown();
    Tree().CycleDialog()->LoadCurrentCloud();
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{Tree().PointCloudFile() + ": the header is not two whole numbers and a number"});
    EXPECT_FALSE(View().Display(Scan("P1")).shown);
  }
}

TEST_F(CycleDialogTest, NoSamplesNoSpinNoDisplay) {
  OpenCloud("2, 0, 0.5\nP1, 0, 0, 0, 0, 0, 1\nP2, 10, 0, 0, 1, 0, 0\n");
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(qx::afx::SelectControlIndex(dialog, IDC_CYCLE_SPIN, 1));
  EXPECT_EQ(Colours(), "- - ");
}

TEST_F(CycleDialogTest, AnotherDialogReplacesTheLastAndTheTreeEndsTheCycle) {
  OpenCloud(kCloud);
  HWND first = Cycle();
  ASSERT_TRUE(first);
  EXPECT_TRUE(host->Frame().ModelessWindows().count(first));
  HWND second = Cycle();
  ASSERT_TRUE(second);
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_FALSE(host->Frame().ModelessWindows().count(first));
  EXPECT_TRUE(host->Frame().ModelessWindows().count(second));
  EXPECT_TRUE(Tree().CycleMode());
  // Menu refreshes go through the dialog while cycling.
  Tree().SelectItem(PartItem());
  qx::afx::SetControlText(second, IDC_CYCLE_SAMPLE, "2");
  qx::afx::PressEnter(second, IDC_CYCLE_SAMPLE);
  EXPECT_EQ(Colours(), "out in ");
  // "OK" ends the cycle: the dialog hides, the points go.
  ASSERT_TRUE(qx::afx::PressButton(second, IDC_CYCLE_DONE));
  EXPECT_FALSE(Tree().CycleMode());
  EXPECT_FALSE(qx::afx::IsVisible(second));
  EXPECT_EQ(Colours(), "- - ");
  EXPECT_EQ(Tree().CycleDialog()->m_hWnd, second);
  // The view goes: the dialog goes with its tree.
  qx::afx::Agent().AnswerMessageBox(IDNO);
  host->CloseView(view);
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_FALSE(host->Frame().ModelessWindows().count(second));
}

// The dialog holds its part itself: renamed, and its name given to a new
// part, the dialog cycles the part it was opened on; deleted, the dialog
// names it and ends the cycle, and nothing of it is drawn again.
class CycleDialogHolderTest : public CycleDialogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CycleDialogHolderTest, TheDialogFollowsItsPartAndEndsWhenItLeaves) {
  const bool deleted = GetParam();
  OpenCloud(kCloud);
  HWND dialog = Cycle();
  ASSERT_TRUE(dialog);
  qx::afx::Agent().ClearShown();
  if (deleted) {
    ASSERT_EQ(S_OK, Tree().OnDelete(PartItem()));
  } else {
    ASSERT_HRESULT_SUCCEEDED(El(part)->SetName("Old Base"));
    b.Part(Child(b.root(), "Asm"), "Base");
  }
  qx::afx::PumpMessages();
  if (!deleted) {
    EXPECT_TRUE(BoxTexts().empty());
    ASSERT_TRUE(qx::afx::SelectControlIndex(dialog, IDC_CYCLE_SPIN, 2));
    EXPECT_EQ(Colours(), "out in ");
    // Once the cycle ended the dialog holds nothing: the part may go unsaid.
    ASSERT_TRUE(qx::afx::PressButton(dialog, IDC_CYCLE_DONE));
    ASSERT_EQ(S_OK, Tree().OnDelete(Find("Process/Asm/Old Base")));
    qx::afx::PumpMessages();
    EXPECT_TRUE(BoxTexts().empty());
    return;
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Base is no longer in the document. The point cloud cycle ended."});
  EXPECT_FALSE(Tree().CycleMode());
  EXPECT_FALSE(qx::afx::IsVisible(dialog));
  // Whatever asks the dialog to draw, the part that left shows nothing.
  Tree().CycleDialog()->LoadCurrentCloud();
  EXPECT_EQ(Colours(), "- - ");
}

INSTANTIATE_TEST_SUITE_P(RenamedOrDeleted, CycleDialogHolderTest, ::testing::Bool());

}  // namespace
