// The "Point Cloud" page: the conversions between the tree control's
// settings and the page's controls, the scale check, Apply, and the colour
// swatches' drawing.
#include <cmath>

#include "afx/dc.h"
#include "measurement/CColorSwatchButton.h"
#include "preferences_fixture.h"
#include "simulation/CScanPointPreferencesDialog.h"
#include "simulation/PreferenceResources.h"

namespace {

using namespace qx::simulation;

// A size becomes a slider position at ten steps per unit, cut off rather than rounded and held to
// 0..100: 2.55 gives 25.5 and so 25, 0.09 gives 0.9 and so 0, while 12.5 stops at 100 and -1.0 at
// 0.
TEST(ScanPointConversions, SizeAndColourBothWays) {
  struct Size {
    double size;
    int position;
  } sizes[] = {{1.0, 10}, {2.55, 25}, {0.0, 0}, {10.0, 100}, {12.5, 100}, {-1.0, 0}, {0.09, 0}};
  for (const Size& s : sizes) EXPECT_EQ(CScanPointPreferencesDialog::SizePosition(s.size), s.position) << s.size;

  // Each component is scaled by 255 and cut off: 0.5 gives 127.5 and so 127, 0.999 gives 254.745
  // and so 254. In the last row the huge value ends at 255, and the negative one and the NaN at 0.
  struct Colour {
    double c[3];
    COLORREF rgb;
  } colours[] = {{{0, 1, 0}, RGB(0, 255, 0)},
                 {{1, 0, 0}, RGB(255, 0, 0)},
                 {{0.5, 0.25, 0.999}, RGB(127, 63, 254)},
                 // Components no colour holds, as another module may set them.
                 {{3e38, -1e308, std::nan("")}, RGB(255, 0, 0)}};
  for (const Colour& c : colours) {
    EXPECT_EQ(CScanPointPreferencesDialog::ColorOf(c.c), c.rgb);
  }
  // The way back divides by 255, so a component cut off on the way in does not return exactly: 0.5
  // becomes 127, which comes back as about 0.498.
  double back[3] = {};
  CScanPointPreferencesDialog::ComponentsOf(RGB(127, 0, 255), back);
  EXPECT_DOUBLE_EQ(back[0], 127 / 255.0);
  EXPECT_DOUBLE_EQ(back[1], 0.0);
  EXPECT_DOUBLE_EQ(back[2], 1.0);
}

class ScanPointPage : public PreferencesTest {
 protected:
  // The reference belongs to the page of the given sheet, so a test that opens another sheet has
  // to ask again with the new window.
  CScanPointPreferencesDialog& Page(HWND sheet) {
    return *dynamic_cast<CScanPointPreferencesDialog*>(SheetOf(sheet)->GetPage(kPreferencePointCloud));
  }
};

TEST_F(ScanPointPage, ShowsTheDefaults) {
  HWND h = OpenSheet(kPreferencePointCloud);
  ASSERT_TRUE(h);
  CScanPointPreferencesDialog& page = Page(h);
  EXPECT_EQ(page.m_shape, 0);
  EXPECT_EQ(page.m_sizeSlider.GetPos(), 10);
  EXPECT_EQ(Text(page.m_hWnd, IDC_POINT_SIZE_TEXT), "1.0");
  EXPECT_EQ(page.m_inSpecButton.m_color, RGB(0, 255, 0));
  EXPECT_EQ(page.m_outOfSpecButton.m_color, RGB(255, 0, 0));
  EXPECT_DOUBLE_EQ(page.m_normalScale, 1.0);
}

TEST_F(ScanPointPage, StoredValuesRoundTripThroughApply) {
  // Fields not set here keep their defaults; the green component of 1.0 is why the colour below
  // reads RGB(127, 255, 0).
  CQXProcessTreeCtrl::ScanPointPrefs stored;
  stored.shape = 1;
  stored.size = 2.55;
  stored.inSpec[0] = 0.5;
  stored.normalScale = 3.0;
  Tree().SetScanPointPrefs(stored);
  HWND h = OpenSheet(kPreferencePointCloud);
  ASSERT_TRUE(h);
  CScanPointPreferencesDialog& page = Page(h);
  EXPECT_EQ(page.m_sizeSlider.GetPos(), 25);
  EXPECT_EQ(Text(page.m_hWnd, IDC_POINT_SIZE_TEXT), "2.5");
  EXPECT_EQ(page.m_inSpecColor, RGB(127, 255, 0));
  // OK writes what the controls hold, not what was stored, so even an untouched page turns 2.55
  // into 2.5 and 0.5 into 127/255.
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  const CQXProcessTreeCtrl::ScanPointPrefs written = Tree().GetScanPointPrefs();
  EXPECT_EQ(written.shape, 1);
  EXPECT_DOUBLE_EQ(written.size, 2.5);
  EXPECT_DOUBLE_EQ(written.inSpec[0], 127 / 255.0);
  EXPECT_DOUBLE_EQ(written.inSpec[1], 1.0);
  EXPECT_DOUBLE_EQ(written.normalScale, 3.0);

  // Beyond the slider's end the size shows, and goes back, as 10.
  stored.size = 12.0;
  Tree().SetScanPointPrefs(stored);
  h = OpenSheet(kPreferencePointCloud);
  ASSERT_TRUE(h);
  EXPECT_EQ(Text(Page(h).m_hWnd, IDC_POINT_SIZE_TEXT), "10.0");
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  EXPECT_DOUBLE_EQ(Tree().GetScanPointPrefs().size, 10.0);
}

// Both bounds are accepted. A refused entry leaves the page's 1.0 in place, and an empty one does
// too, but without a message.
TEST_F(ScanPointPage, ScaleOutsideZeroToHundredIsRefused) {
  struct Case {
    const char* typed;
    bool refused;
    double kept;
  } cases[] = {{"100", false, 100.0}, {"0", false, 0.0}, {"100.5", true, 1.0}, {"-0.1", true, 1.0}, {"", false, 1.0}};
  for (const Case& c : cases) {
    HWND h = OpenSheet(kPreferencePointCloud);
    ASSERT_TRUE(h);
    // Clears earlier boxes, so that those counted below come from this entry alone.
    qx::afx::Agent().ClearShown();
    ASSERT_TRUE(Act(h, {act::Set(IDC_NORMAL_SCALE, c.typed)})) << c.typed;
    const std::vector<std::string> boxes = BoxTexts();
    if (c.refused) {
      ASSERT_EQ(boxes.size(), 1u) << c.typed;
      EXPECT_EQ(boxes[0], "Please input a number between 0 and 100");
    } else {
      EXPECT_TRUE(boxes.empty()) << c.typed;
    }
    EXPECT_DOUBLE_EQ(Page(h).m_normalScale, c.kept) << c.typed;
    // Cancel keeps an accepted 100 or 0 from reaching the tree; the later cases expect to start
    // from 1.0 again.
    ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)}));
  }
}

TEST_F(ScanPointPage, ColourDialogAnswerGoesToTheSwatchCancelKeepsIt) {
  HWND h = OpenSheet(kPreferencePointCloud);
  ASSERT_TRUE(h);
  qx::afx::Agent().AnswerColorDialog(RGB(10, 20, 30));
  ASSERT_TRUE(Act(h, {act::Press(IDC_OUT_OF_SPEC_COLOR)}));
  // An empty answer stands for a cancelled dialog, after which the swatch must still hold its
  // default green.
  qx::afx::Agent().AnswerColorDialog(std::nullopt);
  ASSERT_TRUE(Act(h, {act::Press(IDC_IN_SPEC_COLOR)}));
  EXPECT_EQ(Page(h).m_outOfSpecButton.m_color, RGB(10, 20, 30));
  EXPECT_EQ(Page(h).m_inSpecButton.m_color, RGB(0, 255, 0));
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  const CQXProcessTreeCtrl::ScanPointPrefs written = Tree().GetScanPointPrefs();
  EXPECT_DOUBLE_EQ(written.outOfSpec[0], 10 / 255.0);
  EXPECT_DOUBLE_EQ(written.outOfSpec[2], 30 / 255.0);
}

TEST_F(ScanPointPage, SwatchIsFramedInsetByThree) {
  HWND h = OpenSheet(kPreferencePointCloud);
  ASSERT_TRUE(h);
  CColorSwatchButton& swatch = Page(h).m_inSpecButton;
  RECT client{};
  swatch.GetClientRect(&client);
  for (UINT state : {0u, static_cast<UINT>(ODS_SELECTED)}) {
    CDC dc;
    DRAWITEMSTRUCT dis;
    // The handle carries the address of the recording CDC, whose list of primitives is then
    // checked in drawing order.
    dis.hDC = reinterpret_cast<HDC>(&dc);
    dis.rcItem = client;
    dis.itemState = state;
    swatch.DrawItem(&dis);
    const auto& drawn = dc.Primitives();
    // Stops here on any other count, since the checks below index all three entries.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].op, "DrawFrameControl");
    EXPECT_EQ(drawn[0].values[5], static_cast<int>(state ? DFCS_BUTTONPUSH | DFCS_PUSHED : DFCS_BUTTONPUSH));
    // Fill and border share this rectangle, so the border has to be drawn last or the fill would
    // cover it.
    const std::vector<int> inset = {client.left + 3, client.top + 3, client.right - 3, client.bottom - 3};
    EXPECT_EQ(drawn[1].op, "FillRect");
    EXPECT_EQ(drawn[1].values, inset);
    EXPECT_EQ(drawn[1].colour, RGB(0, 255, 0));
    EXPECT_EQ(drawn[2].op, "FrameRect");
    EXPECT_EQ(drawn[2].values, inset);
    EXPECT_EQ(drawn[2].colour, RGB(4, 0, 0));
  }
}

}  // namespace
