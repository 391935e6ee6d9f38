// The library asks to be saved at its close exactly when it differs from
// its file: each command of the library window on the installed library,
// as its start-up read it, then the close. What changes nothing a save
// writes (a sheet cancelled or confirmed untouched, a copy held, the
// window hidden and shown, the same file opened again, an export) asks
// nothing; every real change asks.
#include <functional>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "tollib/TolLibResources.h"
#include "tollib_file_fixture.h"

namespace library_differs {

using qx::afx::Agent;
using qx::afx::ShownKind;
// Names the owner that queued message box answers are meant for, so the No given in CloseAsks is
// kept for the library's own question.
constexpr const char* kForLibrary = qx::afx::UserAgent::kLibraryOwner;
constexpr const char* kAsked = "The Tolerance Library has changed. \nDo you wish to save the changes?";

// The roads are lambdas outside any class, so the inherited helpers they call have to be public
// here, as do d and installed.
class LibraryDiffersTest : public TolLibFileTest {
 public:
  // What the roads below reach.
  using TolLibFileTest::Command;
  using TolLibFileTest::Copy;
  using TolLibFileTest::Fixture;
  using TolLibFileTest::Item;
  using TolLibFileTest::Path;
  using TolLibFileTest::Tree;

  // Install comes before Open so that the start-up finds the library file in place and reads it.
  // Clearing the shown record at the end leaves a road with only what it causes itself.
  void SetUp() override {
    TolLibFileTest::SetUp();
    installed = Install() + "tl_standard.xml";
    Open();
    d = Show();
    ASSERT_TRUE(d);
    Agent().ClearShown();
  }
  // The sheet a command opened, its button pressed with nothing typed (or
  // a new name first).
  void OnSheet(const std::string& path, UINT command, const char* caption, int button, const char* name = nullptr) {
    Command(d, path, command);
    HWND sheet = qx::afx::FindWindowByCaption(caption);
    // A failed ASSERT leaves only this helper, not the test. The test body looks at HasFailure
    // after the road for that reason.
    ASSERT_TRUE(sheet) << caption;
    // With a null name the control keeps what the sheet loaded, so IDOK then confirms the sheet
    // untouched.
    if (name) qx::afx::SetControlText(sheet, 201, name);
    qx::afx::PressButton(sheet, button);
    EXPECT_FALSE(::IsWindow(sheet)) << caption << " stayed open";
  }
  // The library's close, answering No for it; whether it asked.
  bool CloseAsks() {
    Agent().ClearShown();
    // The answer must be queued before the close, which would raise the question during the call.
    // No lets the close go on without saving.
    Agent().AnswerMessageBox(IDNO, kForLibrary);
    Tree().CloseToleranceLibrary();
    bool asked = false;
    // Only a message box with exactly the expected text counts, so another message shown during
    // the close is not taken for the question.
    for (const auto& e : Agent().Shown())
      if (e.kind == ShownKind::MessageBox && e.text == kAsked) asked = true;
    // When nothing was asked, the queued No is still waiting. It is dropped so that it cannot
    // answer a later box.
    Agent().DropAnswers();
    return asked;
  }

  std::string installed;
  CTolLibDialog* d = nullptr;
};

// One test case. An empty name marks a case generated from kSheets, which RoadName names by its
// position. The action takes the fixture as an argument because the cases are built before any
// fixture exists.
struct Road {
  const char* name;
  bool changes;
  std::function<void(LibraryDiffersTest&)> act;
};

class LibraryDiffersRoads : public LibraryDiffersTest, public ::testing::WithParamInterface<Road> {};

TEST_P(LibraryDiffersRoads, TheCloseAsksExactlyWhenTheLibraryDiffersFromItsFile) {
  // Without this starting point a road expected to change something could pass on a difference
  // that was already there.
  ASSERT_FALSE(d->LibraryDiffers()) << "as the start-up read it";
  GetParam().act(*this);
  ASSERT_FALSE(HasFailure());
  // The window's own verdict is compared first, while the library is still open; CloseAsks then
  // checks that the question agrees with it.
  EXPECT_EQ(GetParam().changes, d->LibraryDiffers());
  EXPECT_EQ(GetParam().changes, CloseAsks());
}

using T = LibraryDiffersTest;
using namespace qx::tollib;

// A sheet of each kind the library opens, cancelled and confirmed untouched.
struct Sheet {
  const char* kind;
  const char* path;
  const char* caption;
};
const Sheet kSheets[] = {
    {"Group", "Tolerance Library/Clearance Holes", "Part Properties"},
    {"Hole", "Tolerance Library/Clearance Holes/M3 Clearance", "Hole Feature Properties"},
    {"Pin", "Tolerance Library/Dowel Pins/Dowel Pin 4", "Pin Feature Properties"},
    {"Plane", "Tolerance Library/Planes/Profiled Face", "Plane Feature Properties"},
    {"Slot", "Tolerance Library/Slots/Slot 6 H9", "Slot Feature Properties"},
    {"Tab", "Tolerance Library/Tabs/Tab 6 h9", "Tab Feature Properties"},
    {"Point", "Tolerance Library/Surface Points/Surface Point", "Point Feature Properties"},
};

// The sheet cases come first, three to a sheet in the order cancelled, untouched, renamed. With
// seven sheets they take indexes 0 to 20, and RoadName relies on both the order and the count per
// sheet.
std::vector<Road> Roads() {
  std::vector<Road> roads;
  for (const Sheet& s : kSheets) {
    roads.push_back({"", false, [s](T& t) { t.OnSheet(s.path, ID_TL_PROPERTIES, s.caption, IDCANCEL); }});
    roads.push_back({"", false, [s](T& t) { t.OnSheet(s.path, ID_TL_PROPERTIES, s.caption, IDOK); }});
    roads.push_back({"", true, [s](T& t) { t.OnSheet(s.path, ID_TL_PROPERTIES, s.caption, IDOK, "Renamed"); }});
  }
  const std::vector<Road> others = {
      {"DatumsCancelled", false,
       [](T& t) { t.OnSheet("Tolerance Library/Clearance Holes", ID_TL_DATUMS, "Part Properties", IDCANCEL); }},
      {"ToleranceSheetUntouched", false,
       [](T& t) {
         // The tolerance is reached as the class's first child. Its Properties command is expected
         // to open the sheet of the pin that holds it, hence the pin caption.
         HTREEITEM tolerance = t.d->Tree()->GetChildItem(T::Item(t.d, "Tolerance Library/Dowel Pins/Dowel Pin 4"));
         ASSERT_TRUE(tolerance);
         t.d->DispatchCommand(tolerance, ID_TL_PROPERTIES);
         HWND sheet = qx::afx::FindWindowByCaption("Pin Feature Properties");
         ASSERT_TRUE(sheet);
         qx::afx::PressButton(sheet, IDOK);
       }},
      {"SheetLeftOpen", false,
       [](T& t) { T::Command(t.d, "Tolerance Library/Planes/Flat Face", ID_TL_PROPERTIES); }},
      {"CopyOfAClass", false, [](T& t) { T::Command(t.d, "Tolerance Library/Dowel Pins/Dowel Pin 6", ID_TL_COPY); }},
      {"CopyOfAGroup", false, [](T& t) { T::Command(t.d, "Tolerance Library/Dowel Pins", ID_TL_COPY); }},
      {"PasteOfNothing", false, [](T& t) { T::Command(t.d, "Tolerance Library", ID_TL_PASTE); }},
      {"HiddenAndShown", false,
       [](T& t) {
         t.Tree().OnHideToleranceLibrary();
         t.Tree().OnShowToleranceLibrary();
       }},
      {"OpenOfTheSameFile", false,
       [](T& t) {
         Agent().AnswerFileDialog(t.installed);
         EXPECT_TRUE(t.d->OnOpen(t.d->RootItem()));
         // No answer left over shows that the file dialog really came up and the file was chosen,
         // so the road did not pass by doing nothing.
         EXPECT_EQ(0u, Agent().PendingAnswers());
       }},
      {"DefaultOfTheDefault", false,
       [](T& t) { T::Command(t.d, "Tolerance Library/Dowel Pins/Dowel Pin 6", ID_TL_SET_DEFAULT); }},
      {"Export", false,
       [](T& t) {
         Agent().AnswerFileDialog(t.Path("exported.xml"));
         EXPECT_TRUE(t.d->OnExport(t.d->RootItem()));
       }},
      {"AddGroup", true, [](T& t) { T::Command(t.d, "Tolerance Library", ID_TL_ADD_GROUP); }},
      {"AddClass", true,
       [](T& t) { t.OnSheet("Tolerance Library/Dowel Pins", ID_TL_ADD_PIN, "Pin Feature Properties", IDOK); }},
      {"AddClassCancelled", false,
       [](T& t) { t.OnSheet("Tolerance Library/Dowel Pins", ID_TL_ADD_PIN, "Pin Feature Properties", IDCANCEL); }},
      {"Delete", true, [](T& t) { T::Command(t.d, "Tolerance Library/Planes/Flat Face", ID_TL_DELETE); }},
      {"Cut", true, [](T& t) { T::Command(t.d, "Tolerance Library/Planes", ID_TL_CUT); }},
      {"CopyPasted", true,
       [](T& t) {
         // The copy alone is expected to change nothing, as CopyOfAClass checks, so the difference
         // here comes from the paste.
         T::Command(t.d, "Tolerance Library/Dowel Pins/Dowel Pin 6", ID_TL_COPY);
         T::Command(t.d, "Tolerance Library/Dowel Pins", ID_TL_PASTE);
       }},
      {"DefaultOfAnother", true,
       [](T& t) { T::Command(t.d, "Tolerance Library/Dowel Pins/Dowel Pin 4", ID_TL_SET_DEFAULT); }},
      {"Import", true,
       [](T& t) {
         // Import brings the file into the current library, which still belongs to its own file
         // and so differs. Opening the same sample is expected to leave no difference.
         Agent().AnswerFileDialog(t.Copy(T::Fixture("sample.xml")));
         EXPECT_TRUE(t.d->OnImport(t.d->RootItem()));
       }},
      // The library is then that file's.
      {"OpenOfAnotherFile", false,
       [](T& t) {
         Agent().AnswerFileDialog(t.Copy(T::Fixture("sample.xml")));
         EXPECT_TRUE(t.d->OnOpen(t.d->RootItem()));
       }},
      {"SavedAfterAChange", false,
       [](T& t) {
         // The added group alone would make the close ask, as AddGroup checks. After Save As the
         // library matches saved.xml, so nothing is left to ask about.
         T::Command(t.d, "Tolerance Library", ID_TL_ADD_GROUP);
         Agent().AnswerFileDialog(t.Path("saved.xml"));
         EXPECT_TRUE(t.d->OnSaveAs(t.d->RootItem()));
       }},
  };
  // Appended last, because a named case placed earlier would shift the indexes from which the
  // sheet cases get their names.
  roads.insert(roads.end(), others.begin(), others.end());
  return roads;
}

std::string RoadName(const ::testing::TestParamInfo<Road>& info) {
  if (*info.param.name) return info.param.name;
  static const char* const kEnds[] = {"Cancelled", "Untouched", "Renamed"};
  // Index 7, for example, gives 7 / 3 = 2, the Pin row, and 7 % 3 = 1, so the name is
  // PinSheetUntouched. GoogleTest needs each name to be unique and free of spaces or punctuation.
  return std::string(kSheets[info.index / 3].kind) + "Sheet" + kEnds[info.index % 3];
}

INSTANTIATE_TEST_SUITE_P(Commands, LibraryDiffersRoads, ::testing::ValuesIn(Roads()), RoadName);

}  // namespace library_differs
