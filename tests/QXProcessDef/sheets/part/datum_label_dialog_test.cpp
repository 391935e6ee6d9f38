// The datum label dialog as a person types into it.
#include "sheets/part/CDatumLabelDialog.h"

#include <string>

#include "afx/useragent.h"
#include "frame_fixture.h"
#include "sheets/part/DatumResources.h"

namespace {

using qx::afx::DialogAction;

class DatumLabelDialogTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
  }
  // Runs the dialog with the typed texts then OK (or Cancel); the boxes it showed.
  INT_PTR Run(CDatumLabelDialog& dialog, std::vector<std::string> typed, int button = IDOK) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    std::vector<DialogAction> actions;
    for (const std::string& t : typed) actions.push_back({DialogAction::SetText, qx::sheets::IDC_DATUM_LABEL_EDIT, t});
    actions.push_back({DialogAction::Press, button});
    qx::afx::Agent().ScriptDialog({"Datum Label - Tolerance Library", actions});
    qx::afx::Agent().ClearShown();
    return dialog.DoModal();
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.text);
    return out;
  }
};

TEST_F(DatumLabelDialogTest, TypedLabels) {
  struct Case {
    std::vector<std::string> typed;
    INT_PTR result;
    std::string label;
    std::vector<std::string> boxes;
  } cases[] = {
      {{"a"}, IDOK, "A", {}},
      {{"A1"}, IDOK, "A1", {}},
      {{"1a"}, IDOK, "1A", {}},
      {{"abc"}, IDOK, "AB", {}},
      {{"1"}, IDCANCEL, "", {"Invalid label", "Cannot have a blank label"}},
      {{"I"}, IDCANCEL, "", {"Invalid label", "Cannot have a blank label"}},
      {{" "}, IDCANCEL, "", {"Invalid label", "Cannot have a blank label"}},
      {{""}, IDCANCEL, "", {"Cannot have a blank label"}},
  };
  for (const Case& c : cases) {
    CDatumLabelDialog dialog(nullptr);
    // A refused OK keeps the dialog open; the agent then cancels it.
    EXPECT_EQ(c.result, Run(dialog, c.typed)) << c.typed[0];
    if (c.result == IDOK) {
      EXPECT_EQ(c.label, dialog.m_strLabel.str()) << c.typed[0];
    }
    EXPECT_EQ(c.boxes, BoxTexts()) << c.typed[0];
  }
}

TEST_F(DatumLabelDialogTest, ShowsTheCallersLabelAndCancelEndsWithCancel) {
  CDatumLabelDialog dialog(nullptr);
  dialog.m_strLabel = "C";
  // OK without typing returns the label it was given.
  EXPECT_EQ(IDOK, Run(dialog, {}));
  EXPECT_EQ("C", dialog.m_strLabel.str());
  EXPECT_EQ(IDCANCEL, Run(dialog, {"D"}, IDCANCEL));
}

}  // namespace
