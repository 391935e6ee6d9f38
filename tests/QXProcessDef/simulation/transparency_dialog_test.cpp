// The transparency dialog: slider positions of the values, previews on
// every part and feature (point features excepted), Apply, OK, Cancel's
// revert and closing without it, and the values the tree control keeps.
#include "preferences_fixture.h"
#include "simulation/CTransparencyDialog.h"
#include "simulation/PreferenceResources.h"

namespace {

using namespace qx::simulation;

class TransparencyDialog : public PreferencesTest {
 protected:
  HWND Open() {
    if (!Tree().OnTransparency(Tree().GetRootItem())) return nullptr;
    return Newest("Transparency");
  }
  double PartValue(IAPNode* node) {
    double v = -1;
    CComQIPtr<IAPPart>(node)->GetTransparency(&v);
    return v;
  }
  int SliderPos(HWND h, int id) {
    CWnd* w = CWnd::FromHandlePermanent(qx::afx::FindControl(h, id));
    return w ? static_cast<CSliderCtrl*>(w)->GetPos() : -1;
  }
};

// Position = value x 10 truncated in single precision: every tenth typed
// (read as a float) lands on its own position, 0.7 on 7.
TEST_F(TransparencyDialog, EveryTenthHasItsSliderPosition) {
  for (int k = 0; k <= 10; ++k) {
    const float v = static_cast<float>(k / 10.0);
    EXPECT_EQ(CTransparencyDialog::SliderPosition(v), k) << v;
    EXPECT_DOUBLE_EQ(CTransparencyDialog::ModelTransparency(v), 1.0 - static_cast<double>(v)) << v;
  }
}

TEST_F(TransparencyDialog, OpensOpaqueAndRemembersWhatWasApplied) {
  HWND h = Open();
  ASSERT_TRUE(h);
  EXPECT_EQ(Text(h, IDC_PARTS_VALUE), "0");
  EXPECT_EQ(SliderPos(h, IDC_PARTS_SLIDER), 0);
  EXPECT_EQ(SliderPos(h, IDC_FEATURES_SLIDER), 0);
  // Not registered as a modeless window.
  EXPECT_EQ(host->Frame().ModelessWindows().count(h), 0u);
  ASSERT_TRUE(Act(h, {act::Set(IDC_PARTS_VALUE, "0.2"), act::Press(IDC_TRANSPARENCY_APPLY), act::Press(IDOK)}));
  EXPECT_FALSE(::IsWindow(h));
  HWND again = Open();
  ASSERT_TRUE(again);
  EXPECT_EQ(Text(again, IDC_PARTS_VALUE), "0.2");
  EXPECT_EQ(SliderPos(again, IDC_PARTS_SLIDER), 2);
}

// Position 3 of the features slider: 1 - 0.3f on the hole, the plane and
// the pin at once, each redrawn; the point feature and the parts stay.
TEST_F(TransparencyDialog, FeatureSliderPreviewsOnEveryFeatureButPoints) {
  HWND h = Open();
  ASSERT_TRUE(h);
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Select(IDC_FEATURES_SLIDER, 3)}));
  EXPECT_EQ(Text(h, IDC_FEATURES_VALUE), "0.3");
  // A move notifies more than once; each notification previews.
  const std::vector<std::string> sets = ModelCalls("IAPFeature::SetFeatureTransparency");
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.size() % 3, 0u);
  for (const std::string& s : sets) EXPECT_EQ(s, "IAPFeature::SetFeatureTransparency(0.7)");
  std::vector<std::string> redrawn = ViewCalls("IProcessViewManager::ChangeFeatureMaterial");
  ASSERT_EQ(redrawn.size(), sets.size());
  redrawn.resize(3);
  EXPECT_EQ(redrawn, (std::vector<std::string>{"IProcessViewManager::ChangeFeatureMaterial(\"Hole 1\")",
                                               "IProcessViewManager::ChangeFeatureMaterial(\"Top\")",
                                               "IProcessViewManager::ChangeFeatureMaterial(\"Pin 1\")"}));
  EXPECT_TRUE(ModelCalls("IAPPart::SetTransparency").empty());
  // A preview is no applied value.
  float parts = -1, features = -1;
  Tree().GetRememberedTransparency(&parts, &features);
  EXPECT_EQ(features, 0.0f);
}

TEST_F(TransparencyDialog, PartSliderReachesPartsAndFixtures) {
  HWND h = Open();
  ASSERT_TRUE(h);
  ASSERT_TRUE(Act(h, {act::Select(IDC_PARTS_SLIDER, 6)}));
  EXPECT_DOUBLE_EQ(PartValue(part), 1.0 - static_cast<double>(0.6f));
  EXPECT_DOUBLE_EQ(PartValue(fixture), 1.0 - static_cast<double>(0.6f));
}

// Each element as the dialog found it, whatever the dialog's values: parts
// at 0.7 and 0.5, features at 0.9, 0.2 and 0.4, the point at 0.6. Cancel
// after each slider gives every element back its own; after an Apply, what
// it held then. Closing from the title bar keeps the preview.
TEST_F(TransparencyDialog, CancelGivesEveryElementBackWhatItHeld) {
  const std::vector<std::pair<IAPNode*, double>> held = {{part, 0.7}, {fixture, 0.5}, {hole, 0.9},
                                                         {plane, 0.2}, {pin, 0.4},    {point, 0.6}};
  const auto value = [&](IAPNode* node) {
    double v = -1;
    if (CComQIPtr<IAPPart> p(node); p) {
      p->GetTransparency(&v);
    } else {
      CComQIPtr<IAPFeature>(node)->GetFeatureTransparency(&v);
    }
    return v;
  };
  const auto hold = [&] {
    for (const auto& [node, v] : held) {
      if (CComQIPtr<IAPPart> p(node); p) {
        p->SetTransparency(v);
      } else {
        CComQIPtr<IAPFeature>(node)->SetFeatureTransparency(v);
      }
    }
  };
  struct Case {
    const char* what;
    std::vector<qx::afx::DialogAction> before;  // then Cancel
  } const cases[] = {
      {"the parts slider", {act::Select(IDC_PARTS_SLIDER, 4)}},
      {"the features slider", {act::Select(IDC_FEATURES_SLIDER, 8)}},
      {"both sliders", {act::Select(IDC_FEATURES_SLIDER, 8), act::Select(IDC_PARTS_SLIDER, 2)}},
      {"a slider moved and moved back", {act::Select(IDC_PARTS_SLIDER, 6), act::Select(IDC_PARTS_SLIDER, 0)}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    hold();
    HWND h = Open();
    ASSERT_TRUE(h) << c.what;
    ASSERT_TRUE(Act(h, c.before)) << c.what;
    ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)})) << c.what;
    EXPECT_FALSE(::IsWindow(h)) << c.what;
    for (const auto& [node, v] : held) EXPECT_DOUBLE_EQ(value(node), v) << c.what;
  }
  // After an Apply of the parts, Cancel goes back to the Apply (the parts
  // come first in held, the features after).
  hold();
  HWND h = Open();
  ASSERT_TRUE(h);
  ASSERT_TRUE(Act(h, {act::Select(IDC_PARTS_SLIDER, 4), act::Press(IDC_TRANSPARENCY_APPLY),
                      act::Select(IDC_FEATURES_SLIDER, 8), act::Select(IDC_PARTS_SLIDER, 9)}));
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Press(IDCANCEL)}));
  EXPECT_DOUBLE_EQ(value(part), 1.0 - static_cast<double>(0.4f));
  EXPECT_DOUBLE_EQ(value(fixture), 1.0 - static_cast<double>(0.4f));
  for (std::size_t i = 2; i < held.size(); ++i) EXPECT_DOUBLE_EQ(value(held[i].first), held[i].second);
  // Each element given back is redrawn.
  EXPECT_EQ(ViewCalls("IProcessViewManager::ChangePartMaterial").size(), 2u);
  EXPECT_EQ(ViewCalls("IProcessViewManager::ChangeFeatureMaterial").size(), 3u);

  HWND closing = Open();
  ASSERT_TRUE(closing);
  ASSERT_TRUE(Act(closing, {act::Select(IDC_PARTS_SLIDER, 9)}));
  ::SendMessage(closing, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(closing));
  EXPECT_DOUBLE_EQ(PartValue(part), 1.0 - static_cast<double>(0.9f));
}

TEST_F(TransparencyDialog, TypingOnlyMovesTheSliderAndUnchangedApplyTouchesNothing) {
  HWND h = Open();
  ASSERT_TRUE(h);
  StartJournals(*host);
  ASSERT_TRUE(Act(h, {act::Set(IDC_PARTS_VALUE, "0.3")}));
  EXPECT_EQ(SliderPos(h, IDC_PARTS_SLIDER), 3);
  EXPECT_TRUE(ModelCalls("IAPPart::SetTransparency").empty());
  ASSERT_TRUE(Act(h, {act::Set(IDC_PARTS_VALUE, "0"), act::Press(IDC_TRANSPARENCY_APPLY)}));
  EXPECT_TRUE(ModelCalls("IAP").empty());
}

// A value past 1.0 raises the range message; Apply and OK then change
// nothing and keep the dialog, so no element gets a transparency below 0.
TEST_F(TransparencyDialog, ValueOutOfRangeIsRefusedWithoutChangingAnything) {
  HWND h = Open();
  ASSERT_TRUE(h);
  StartJournals(*host);
  qx::afx::Agent().ClearShown();
  ASSERT_TRUE(Act(h, {act::Set(IDC_PARTS_VALUE, "1.5")}));
  EXPECT_EQ(Boxes().size(), 1u);
  ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_TRUE(ModelCalls("IAPPart::SetTransparency").empty());
  float parts = -1, features = -1;
  Tree().GetRememberedTransparency(&parts, &features);
  EXPECT_EQ(parts, 0.0f);
}

}  // namespace

namespace {
// The view goes while the dialog is open: the dialog goes with it as its
// Cancel would (the preview put back) and stores nothing afterwards.
TEST_F(TransparencyDialog, ClosesWithItsView) {
  HWND h = Open();
  ASSERT_TRUE(h);
  ASSERT_TRUE(Act(h, {act::Select(IDC_PARTS_SLIDER, 5)}));
  qx::afx::Agent().AnswerMessageBox(IDNO);
  EXPECT_TRUE(host->CloseView(view));
  mgr = nullptr;
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_DOUBLE_EQ(PartValue(part), 0.0) << "the preview was put back";
}
}  // namespace
