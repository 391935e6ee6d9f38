// Which variation sources the preferences page may offer for a feature,
// by data source and the document's extreme-simulation preference, what a
// failing look-up leaves, and the fitted drop-down width of a combo.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "afx/afx.h"
#include "afx/controls.h"
#include "afx/wm.h"
#include "common/CFeatureListHelper.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/journal.h"
#include "qxtest/procmodel.h"

namespace {

using Flags = std::array<int, 10>;  // nine flags, then the sigma range
// Neither a flag, which is 0 or 1, nor a sigma range used here, so an output that still holds 7
// was not written.
constexpr int kUnset = 7;

struct ListHelperTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses())); }

  // Members initialize in the order declared, which this chain needs: part is made by b, and hole
  // needs both b and part.
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "p.jt");
  CComPtr<IAPNode> hole = b.Hole(part, "H", {0, 0, 0}, {0, 0, 1}, 1, 5);

  // Source and sigma range are set on the hole, but extreme simulation is set on the root element
  // and so holds for the whole document.
  void Set(int source, int sigma, long extreme) {
    auto f = qxtest::As<IAPFeature3>(hole.p);
    f->SetDataSource(source);
    f->SetSigmaRange(sigma);
    qxtest::As<IAPElement5>(b.root())->SetExtremeSimulation(extreme);
  }
  HRESULT Ask(IUnknown* feature, IAPDocument* document, Flags& out) {
    out.fill(kUnset);
    return CFeatureListHelper::GetDataSourceChoices(feature, document, &out[0], &out[1], &out[2], &out[3], &out[4],
                                                    &out[5], &out[6], &out[7], &out[8], &out[9]);
  }
};

TEST_F(ListHelperTest, FlagsFollowTheDataSourceAndExtremeSimulationsLockEverything) {
  struct Case {
    int source;
    long extreme;
    Flags expected;
    const char* edge;
  };
  // Each row lists the nine flags in argument order, then the sigma range, which is handed back as
  // 4 even where no sigma choice is enabled. The last row has the same source as the second:
  // entries 1 and 3 stay set while the other flags go to 0.
  const Case cases[] = {
      {1, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 4}, "global preferences: only the override may change"},
      {2, 0, {1, 1, 1, 1, 1, 0, 1, 0, 1, 4}, "geometric tolerances"},
      {4, 0, {1, 1, 1, 0, 1, 1, 1, 0, 1, 4}, "statistical data"},
      {3, 0, {1, 1, 1, 0, 1, 0, 1, 1, 0, 4}, "synchronized data needs no sigma range"},
      {2, 1, {0, 1, 0, 1, 0, 0, 0, 0, 0, 4}, "extreme simulations: selection kept, nothing enabled"},
  };
  for (const Case& c : cases) {
    Set(c.source, 4, c.extreme);
    Flags out;
    EXPECT_EQ(S_OK, Ask(hole, b.document(), out)) << c.edge;
    EXPECT_EQ(c.expected, out) << c.edge;
  }
}

TEST_F(ListHelperTest, FailuresLeaveEveryOutputUntouched) {
  Set(2, 5, 0);
  CComPtr<IAPDocument> empty = qx::procmodel::NewDocument();
  Flags out;
  EXPECT_EQ(E_FAIL, Ask(hole, empty, out)) << "a document without a root";
  const Flags untouched{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
  EXPECT_EQ(untouched, out);
  EXPECT_EQ(E_FAIL, Ask(part, b.document(), out)) << "a part is no feature";
  EXPECT_EQ(kUnset, out[9]);
  // The sigma range is the one read that fails here, and the first flag must still be untouched,
  // so outputs may be written only once the reads have succeeded.
  qx::procmodel::InjectFault("IAPFeature3::GetSigmaRange", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, Ask(hole, b.document(), out)) << "the sigma range cannot be read";
  EXPECT_EQ(kUnset, out[0]);
  // Leaves no fault behind for later tests; the checks above use EXPECT, so a failed one does not
  // skip this.
  qx::procmodel::ClearFaults();
}

struct ComboWidthTest : ::testing::Test {
  void SetUp() override {
    RECT r{0, 0, 300, 200};
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "parent", WS_VISIBLE, r, nullptr, 0));
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | CBS_SORT, RECT{0, 0, 40, 80}, &parent, 10));
  }
  void TearDown() override { qx::afx::DestroyAllWindows(); }
  CWnd parent;
  CComboBox combo;
};

TEST_F(ComboWidthTest, DropDownWidensToTheWidestEntryAndNeverNarrows) {
  // 16 for the scroll bar plus two edges of 2 is 20. The empty list therefore fits in the combo's
  // 40, while thirty letters need 30 * 6 + 20 = 200.
  const int scrollAndEdges = 16 + 2 * 2;
  EXPECT_EQ(S_OK, CFeatureListHelper::FitComboDropWidth(&combo));
  EXPECT_EQ(40, combo.GetDroppedWidth()) << "empty: scroll bar and edges fit in the combo's own width";
  combo.InsertString(-1, "short");
  combo.InsertString(-1, std::string(30, 'w').c_str());
  EXPECT_EQ(S_OK, CFeatureListHelper::FitComboDropWidth(&combo));
  const int widest = 30 * 6 + scrollAndEdges;  // the platform's text metrics: 6 pixels a byte
  EXPECT_EQ(widest, combo.GetDroppedWidth());
  combo.ResetContent();
  combo.InsertString(-1, "x");
  // The single x would need just 6 + 20 = 26, but the 200 set earlier has to stay.
  EXPECT_EQ(S_OK, CFeatureListHelper::FitComboDropWidth(&combo));
  EXPECT_EQ(widest, combo.GetDroppedWidth()) << "never made narrower";
  EXPECT_EQ(E_FAIL, CFeatureListHelper::FitComboDropWidth(nullptr));
}

}  // namespace
