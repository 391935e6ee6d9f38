// OK on a feature sheet: what it stores and links, where it stops when a
// model call fails, the sheet's own validation, and the library choice.
#include <array>
#include <set>
#include <tuple>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "feature_sheet_fixture.h"
#include "sheets/variation/VariationResources.h"
#include "tolerance_elements.h"
#include "model/CFeatData.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using qx::sheets::IDC_GEOM_NAME;

struct Link {
  long linked = -1;
  int id = -1;
  bool operator==(const Link&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Link& l) { return out << '(' << l.linked << ", " << l.id << ')'; }
// A new feature comes with a default frame, which the frame page cannot
// check yet: clear it as "Clear All" would.
void ClearFrames(CFeatSheet* sheet) { sheet->GetFcfModel()->m_controlValues[695] = 0; }

Link LinkOf(IAPNode* node) {
  Link l;
  CComQIPtr<IAPFeature3>(node)->GetLibraryLink(&l.linked, &l.id);
  return l;
}

// The document as its saved file.
std::string SavedText(IAPDocument* document) {
  // Of this process alone: other runs of the test may share the folder.
  const std::string path = ::testing::TempDir() + "feature_sheet_apply_saved_" + std::to_string(::getpid()) + ".pdo";
  EXPECT_EQ(S_OK, document->Save(path.c_str()));
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

// A size the page cannot show as it is (a bilateral one whose limits
// differ) stays as read through an OK that left the size page alone; a
// changed upper limit stores the bilateral form the page has.
TEST_F(FeatureSheetTest, AnUntouchedSizeStaysAsReadWhateverItsLimits) {
  struct Case {
    const char* what;
    double min, max;
    int type;
    double typed;  // upper limit typed on the page; 0 leaves it
    const char* stored;
  };
  const Case cases[] = {
      {"bilateral, limits differ", 0.02, 0.05, 1, 0, "0.020000 0.050000 1"},
      {"limits", 5.9, 6.4, 3, 0, "5.900000 6.400000 3"},
      {"bilateral, typed", 0.02, 0.05, 1, 0.07, "0.070000 0.070000 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CComPtr<IAPNode> h = b.Hole(part, c.what, {1, 2, 3}, {0, 0, 1}, 2.5, 10);
    b.SizeTolerance(h, "Size", c.min, c.max, c.type);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(h, 0, part);
    ASSERT_TRUE(sheet);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_SizePage);
    if (c.typed != 0) Type(&sheet->m_SizePage, qx::sheets::IDC_SIZE_UPPER, std::to_string(c.typed).c_str());
    sheet->PressButton(PSBTN_OK);
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    const std::string stored = sheettest::ToleranceElements(h);
    EXPECT_NE(std::string::npos, stored.find(c.stored)) << stored;
  }
}

// OK edits a Position 0.1 to 0.2 (and the notes) and the model refuses a
// later write: the sheet says so and stays open, and the document is as it
// was before the OK, zone and all. Put back to 0.1, the row holds what the
// document holds and the next OK leaves it; typed 0.3, the next OK after a
// refused one writes it.
TEST_F(FeatureSheetTest, ARefusedOkLeavesTheDocumentAsItWas) {
  b.SizeTolerance(hole, "Hole Size", 4.9, 5.0, 3);
  CComPtr<IAPTolerance> position = b.GdtTolerance(hole, "Hole Position", 10, 0.1, nullptr, 4, 3);
  auto zone = [&] {
    double z = 0;
    CComQIPtr<IAPGdtTolerance>(position)->GetZoneSize(&z);
    return z;
  };
  // Shown: an edit shows it again, and that can be refused too.
  ASSERT_EQ(S_OK, host->View(view)->AskMakeVisible(El(hole), 0));
  for (const char* refused :
       {"IAPFeature::SetSizeDistributionType", "IAPGdtTolerance::SetZoneShape", "IProcessViewManager::ShowPDocElementAnn"}) {
    SCOPED_TRACE(refused);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    HWND h = sheet->m_hWnd;
    CFcfModel* m = sheet->GetFcfModel();
    m->m_controlTexts[701] = "0.200000";
    sheet->m_NotesPage.m_strNotes = "changed";
    const std::string before = SavedText(b.document());
    // The tree shows the hole again as the store puts it back; the store's
    // own show comes second.
    if (std::string(refused).rfind("IProcessViewManager", 0) == 0)
      host->GetJournal().InjectFault(refused, 2, E_FAIL);
    else
      qx::procmodel::InjectFault(refused, 1, E_FAIL);
    sheet->PressButton(PSBTN_OK);
    qx::procmodel::ClearFaults();
    host->GetJournal().ClearFaults();
    ASSERT_TRUE(::IsWindow(h));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("The feature could not be stored.", Boxes()[0].text);
    qx::afx::Agent().ClearShown();
    EXPECT_EQ(before, SavedText(b.document()));
    m->m_controlTexts[701] = "0.100000";
    sheet->PressButton(PSBTN_OK);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_DOUBLE_EQ(0.1, zone());
  }
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  sheet->GetFcfModel()->m_controlTexts[701] = "0.300000";
  qx::procmodel::InjectFault("IAPFeature::SetSizeDistributionType", 1, E_FAIL);
  sheet->PressButton(PSBTN_OK);
  qx::procmodel::ClearFaults();
  EXPECT_DOUBLE_EQ(0.1, zone());
  qx::afx::Agent().ClearShown();
  sheet->PressButton(PSBTN_OK);
  EXPECT_DOUBLE_EQ(0.3, zone());
}

// A refused store takes back what it added to the part: the saved document
// and the sheet's "Existing DRFs" are as before the OK, whether the edit
// kept the row's datums (a zone typed) or named datums no DRF of the part
// holds, and the next OK stores the edit.
TEST_F(FeatureSheetTest, ARefusedOkAddsNoDrfToThePart) {
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> side = b.Plane(part, "Side", {0, 0, 0}, {1, 0, 0}, 10, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {face});
  b.Datum(part, "D", {side});
  CComPtr<IAPDrf> onA = b.Drf(part, "A", {a});
  b.SizeTolerance(hole, "Hole Size", 4.9, 5.0, 3);
  b.GdtTolerance(hole, "Hole Position", 10, 0.02, onA, 1, 3);
  auto drfCount = [&] {
    int n = 0;
    CComQIPtr<IAPPart>(part.p)->GetNumDrfs(&n);
    return n;
  };
  ASSERT_EQ(S_OK, host->View(view)->AskMakeVisible(El(hole), 0));
  for (bool newDatums : {false, true}) {
    SCOPED_TRACE(newDatums ? "datums no DRF holds" : "a zone typed");
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    HWND h = sheet->m_hWnd;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    sheet->SetActivePage(&sheet->m_FcfPage);
    CFeatFCFPage& page = sheet->m_FcfPage;
    CFcfModel* m = sheet->GetFcfModel();
    const int listed = m->m_partDrfCount;
    ASSERT_TRUE(qx::afx::SetControlText(page.m_hWnd, 701, "0.09"));
    if (newDatums) page.OnDatumSelection(710, {"D"});
    const std::string before = SavedText(b.document());
    const int drfs = drfCount();
    // The store's show, after the tree's as the store puts the hole back.
    host->GetJournal().InjectFault("IProcessViewManager::ShowPDocElementAnn", 2, E_FAIL);
    sheet->PressButton(PSBTN_OK);
    host->GetJournal().ClearFaults();
    ASSERT_TRUE(::IsWindow(h));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ("The feature could not be stored.", Boxes()[0].text);
    qx::afx::Agent().ClearShown();
    qx::afx::PumpMessages();
    EXPECT_EQ(before, SavedText(b.document()));
    EXPECT_EQ(drfs, drfCount());
    EXPECT_EQ(listed, m->m_partDrfCount);
    sheet->PressButton(PSBTN_OK);
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    qx::afx::Agent().ClearShown();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(drfs + (newDatums ? 1 : 0), drfCount());
    EXPECT_NE(std::string::npos, sheettest::ToleranceElements(hole).find(" 0.090000 "));
  }
}

TEST_F(FeatureSheetTest, OkStoresNameNotesAndColourAndClosesTheSheet) {
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  HWND h = sheet->m_hWnd;
  Type(&sheet->m_GeomPage, IDC_GEOM_NAME, "Locating Hole");
  sheet->m_NotesPage.m_strNotes = "ream after drilling";
  sheet->m_PrefPage.m_crColor = RGB(0, 128, 255);
  sheet->m_PrefPage.m_nColorChoice = 1;
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_FALSE(Registered(h));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ("Locating Hole", NameOf(hole));
  char note[64] = {};
  hole->GetNote(note, sizeof note);
  EXPECT_STREQ("ream after drilling", note);
  double r = -1, g = -1, bl = -1;
  CComQIPtr<IAPFeature3>(hole)->GetFeatureColor(&r, &g, &bl);
  EXPECT_DOUBLE_EQ(0.0, r);
  EXPECT_DOUBLE_EQ(128 / 255.0, g);
  EXPECT_DOUBLE_EQ(1.0, bl);
}

// A colour the well was not touched on goes back as it was read: "no colour
// of its own" (-1) and components between the bytes alike.
TEST_F(FeatureSheetTest, AnUntouchedColourWellKeepsTheColourAsRead) {
  const double kColours[][3] = {{-1, -1, -1}, {0.5, 0.25, 0.3}, {1, 0, 0}};
  for (const auto& c : kColours) {
    CComQIPtr<IAPFeature3>(hole)->SetFeatureColor(c[0], c[1], c[2]);
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    ASSERT_TRUE(sheet);
    sheet->PressButton(PSBTN_OK);
    double r = 0, g = 0, bl = 0;
    CComQIPtr<IAPFeature3>(hole)->GetFeatureColor(&r, &g, &bl);
    EXPECT_EQ(c[0], r) << c[0];
    EXPECT_EQ(c[1], g) << c[0];
    EXPECT_EQ(c[2], bl) << c[0];
  }
}

// A plane's only tolerance, an orientation or a form one, goes back through
// the location object: the same element, its name and its DRF stay.
TEST_F(FeatureSheetTest, AnUnchangedOkKeepsAFirstOrientationOrFormToleranceInPlace) {
  CComPtr<IAPNode> face = b.Plane(part, "Top Face", {0, 0, 10}, {0, 0, 1}, 100, 50);
  CComPtr<IAPNode> base = b.Plane(part, "Bottom Face", {0, 0, 0}, {0, 0, -1}, 100, 50);
  CComPtr<IAPDrf> drf = b.Drf(part, "On A", {b.Datum(part, "A", {base})});
  struct Row {
    int characteristic;
    IAPDrf* drf;
  };
  for (const Row& row : {Row{6, nullptr}, Row{8, drf.p}}) {
    SCOPED_TRACE(row.characteristic);
    CComPtr<IAPTolerance> t = b.GdtTolerance(face, "Face Control", row.characteristic, 0.05, row.drf);
    CFeatPlaneDialog* sheet = Open<CFeatPlaneDialog>(face, 0, part);
    ASSERT_TRUE(sheet);
    sheet->PressButton(PSBTN_OK);
    CComQIPtr<IAPFeature> f(face);
    int count = 0;
    f->GetNumTolerances(&count);
    ASSERT_EQ(1, count);
    CComPtr<IAPTolerance> after;
    f->GetTolerance(0, &after);
    EXPECT_EQ(t.p, after.p);
    char tolName[64] = {};
    CComQIPtr<IAPElement>(after)->GetName(tolName, sizeof tolName);
    EXPECT_STREQ("Face Control", tolName);
    CComPtr<IAPDrf> held;
    CComQIPtr<IAPGdtTolerance>(after)->GetDrf(&held);
    EXPECT_EQ(row.drf, held.p);
    f->RemoveTolerance(after);
  }
  char name[64] = {};
  CComQIPtr<IAPElement>(drf)->GetName(name, sizeof name);
  EXPECT_STREQ("On A", name);
}

// Every model call of a create's OK, failing in turn: never a second
// element, and an OK after the failure finishes the one element.
TEST_F(FeatureSheetTest, AFaultAtEachModelCallOfACreateLeavesOneElementAtMost) {
  // The OK of a sheet creating a hole; the sheet, or null once it has
  // closed (and deleted itself). The journal sees the OK only.
  const std::pair<std::string, int>* fault = nullptr;
  auto create = [&](const char* name, bool journal = false) -> CFeatHoleDialog* {
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(nullptr, 1, part);
    HWND h = sheet->m_hWnd;
    Type(&sheet->m_GeomPage, IDC_GEOM_NAME, name);
    ClearFrames(sheet);
    qx::procmodel::Journal::Enable(journal);
    qx::procmodel::Journal::Clear();
    if (fault) qx::procmodel::InjectFault(fault->first, fault->second, E_FAIL);
    sheet->PressButton(PSBTN_OK);
    qx::procmodel::ClearFaults();
    qx::procmodel::Journal::Enable(false);
    return ::IsWindow(h) ? sheet : nullptr;
  };
  auto named = [&](const char* name) {
    int n = 0;
    for (int i = 0; i < ChildCount(part); ++i) n += NameOf(Child(part, i)) == name;
    return n;
  };
  create("Dry Run", true);
  std::vector<qx::procmodel::JournalEntry> calls = qx::procmodel::Journal::Entries();
  for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
  ASSERT_EQ(1, named("Dry Run"));
  ASSERT_FALSE(calls.empty());
  std::map<std::string, int> seen;
  int stopped = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    const std::string method = calls[i].method;
    const int nth = ++seen[method];
    const std::string name = "H" + std::to_string(i);
    const std::pair<std::string, int> armed{method, nth};
    fault = &armed;
    CFeatHoleDialog* sheet = create(name.c_str(), false);
    fault = nullptr;
    EXPECT_LE(named(name.c_str()), 1) << method << " #" << nth;
    if (sheet) {
      ++stopped;
      HWND h = sheet->m_hWnd;
      sheet->PressButton(PSBTN_OK);
      EXPECT_FALSE(::IsWindow(h)) << method << " #" << nth;
      EXPECT_EQ(1, named(name.c_str())) << method << " #" << nth;
    }
  }
  EXPECT_GT(stopped, 0);
}

TEST_F(FeatureSheetTest, AFailingLinkAfterACreateLeavesTheSheetOpenAndTheNextOkUpdatesTheSameHole) {
  const int before = ChildCount(part);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(nullptr, 1, part);
  HWND h = sheet->m_hWnd;
  Type(&sheet->m_GeomPage, IDC_GEOM_NAME, "Hole 2");
  ClearFrames(sheet);
  // The store writes the link as well; the sheet's own link is the last.
  qx::procmodel::Journal::Enable(true);
  qx::procmodel::Journal::Clear();
  auto dry = Make<CFeatHoleDialog>(hole, 0, part);
  ClearFrames(dry.get());
  dry->OnApplyNow();
  int links = 0;
  for (const auto& e : qx::procmodel::Journal::Entries()) links += e.method == "IAPFeature3::SetLibraryLink";
  qx::procmodel::Journal::Enable(false);
  ASSERT_GE(links, 1);
  qx::procmodel::InjectFault("IAPFeature3::SetLibraryLink", links, E_FAIL);
  sheet->PressButton(PSBTN_OK);
  qx::procmodel::ClearFaults();
  ASSERT_TRUE(::IsWindow(h));
  ASSERT_EQ(before + 1, ChildCount(part));
  CComPtr<IAPNode> created = Child(part, before);
  Type(&sheet->m_GeomPage, IDC_GEOM_NAME, "Hole 3");
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(before + 1, ChildCount(part));
  EXPECT_EQ("Hole 3", NameOf(created));
  EXPECT_EQ((Link{0, 0}), LinkOf(created));
}

// A class whose tolerances cannot be read, and a tolerance the model
// refuses, are said at OK: the sheet stays open, the hole stays as it was
// and where it was, and the OK after them stores the class's position.
TEST_F(FeatureSheetTest, AFailedLibraryCopyOrToleranceStoreIsSaidAndKeepsTheSheetOpen) {
  CComPtr<IAPNode> standard = lib.Hole(libGroup, "Std Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  lib.LibraryClass(standard, 7);
  CComPtr<IAPDatum> a = lib.Datum(libGroup, "A", {});
  lib.GdtTolerance(standard, "Position", 10, 0.2, lib.Drf(libGroup, "On A", {a}));
  CComPtr<IAPNode> second = b.Hole(part, "Hole 2", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  HWND h = sheet->m_hWnd;
  auto choose = [&] {
    HWND page = sheet->m_GeomPage.GetSafeHwnd();
    ASSERT_TRUE(qx::afx::SelectControlString(page, qx::sheets::IDC_LIB_GROUP, "Group A"));
    ASSERT_TRUE(qx::afx::SelectControlString(page, qx::sheets::IDC_LIB_CLASS, "Std Hole"));
  };
  auto tolerances = [&] {
    int n = 0;
    CComQIPtr<IAPFeature>(hole)->GetNumTolerances(&n);
    return n;
  };
  const struct {
    const char* call;  // refused while the class is chosen, or at OK
    bool whileChosen;
    const char* said;
  } cases[] = {
      {"IAPGdtTolerance::GetZoneSize", true,
       "The feature could not be stored: the tolerances of its tolerance library class could not be read."},
      {"IAPGdtTolerance::SetGdtType", false, "The feature could not be stored."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    qx::afx::Agent().ClearShown();
    if (c.whileChosen) qx::procmodel::InjectFault(c.call, 1, E_FAIL);
    choose();
    if (!c.whileChosen) qx::procmodel::InjectFault(c.call, 1, E_FAIL);
    sheet->PressButton(PSBTN_OK);
    qx::procmodel::ClearFaults();
    ASSERT_TRUE(::IsWindow(h));
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(c.said, Boxes()[0].text);
    EXPECT_EQ(0, tolerances());
    EXPECT_EQ(hole.p, Child(part, 0).p);
    EXPECT_EQ(second.p, Child(part, 1).p);
  }
  qx::afx::Agent().ClearShown();
  choose();
  sheet->PressButton(PSBTN_OK);
  EXPECT_FALSE(::IsWindow(h));
  // The class's datum A, which the part lacked, is made and named.
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ(0u, Boxes()[0].text.find("Datum \"A\" was made on part \"")) << Boxes()[0].text;
  ASSERT_EQ(1, tolerances());
  CComPtr<IAPTolerance> position;
  CComQIPtr<IAPFeature>(hole)->GetTolerance(0, &position);
  double zone = 0;
  CComQIPtr<IAPGdtTolerance>(position)->GetZoneSize(&zone);
  EXPECT_DOUBLE_EQ(0.2, zone);
  EXPECT_EQ((Link{1, 7}), LinkOf(hole));
}

TEST_F(FeatureSheetTest, TheLibraryLinkFollowsTheChoice) {
  CComPtr<IAPNode> standard = lib.Hole(libGroup, "Std Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  lib.LibraryClass(standard, 7);
  // Class 7 chosen for a hole without a link: OK links it to that class.
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(1, sheet->m_GeomPage.m_nLibraryChoice);
  HWND page = sheet->m_GeomPage.GetSafeHwnd();
  ASSERT_TRUE(qx::afx::SelectControlString(page, qx::sheets::IDC_LIB_GROUP, "Group A"));
  ASSERT_TRUE(qx::afx::SelectControlString(page, qx::sheets::IDC_LIB_CLASS, "Std Hole"));
  EXPECT_EQ(0, sheet->m_GeomPage.m_nLibraryChoice);
  CComPtr<IUnknown> chosen;
  sheet->m_GeomPage.GetLibraryEntry(&chosen);
  EXPECT_TRUE(chosen);
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ((Link{1, 7}), LinkOf(hole));
  // Not using the library clears the link.
  sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  sheet->m_GeomPage.m_nLibraryChoice = 1;
  sheet->m_GeomPage.UpdateData(FALSE);
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ((Link{0, 0}), LinkOf(hole));
}

// The hole's link changes in the document while its sheet is open (an Open
// of another library file or an update severs it): the page shows the link
// as it now stands and OK stores that, unless the person changed the
// choice since the page showed it; the tolerance pages are locked as the
// choice shown says. Read again once the change is over, or by OK itself.
TEST_F(FeatureSheetTest, AnOpenSheetTakesTheLinkAsItNowStandsUnlessTheChoiceWasChanged) {
  CComPtr<IAPNode> standard = lib.Hole(libGroup, "Std Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  lib.LibraryClass(standard, 7);
  enum class Person { None, ChoseTheClass, DoNotUse };
  const struct {
    const char* what;
    int read;  // the class the hole links as its sheet opens
    Person person;
    Link outside;  // the link the document is given meanwhile; -1 none
    Link stored;
    const char* shown;
    int use;
  } cases[] = {
      {"a link to no class of the library, severed", 9, Person::None, {0, 0}, {0, 0}, "", 0},
      {"a link to the class shown, severed", 7, Person::None, {0, 0}, {0, 0}, "", 0},
      {"a link to no class of the library, given one", 9, Person::None, {1, 7}, {1, 7}, "Std Hole", 1},
      {"a link to no class of the library, unchanged", 9, Person::None, {}, {1, 9},
       "(class 9 is not in the library)", 1},
      {"the class chosen, then the link severed", 9, Person::ChoseTheClass, {0, 0}, {1, 7}, "Std Hole", 1},
      {"the library given up, then the link given a class", 9, Person::DoNotUse, {1, 7}, {0, 0}, "", 0},
  };
  for (const auto& c : cases)
    for (bool pumped : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (pumped ? ", read once over" : ", read by OK"));
      b.Link(hole, c.read);
      CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
      ASSERT_TRUE(sheet);
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      CFeatHoleGeomPage& page = sheet->m_GeomPage;
      if (c.person == Person::ChoseTheClass) {
        ASSERT_TRUE(qx::afx::SelectControlString(page.m_hWnd, qx::sheets::IDC_LIB_GROUP, "Group A"));
        ASSERT_TRUE(qx::afx::SelectControlString(page.m_hWnd, qx::sheets::IDC_LIB_CLASS, "Std Hole"));
      } else if (c.person == Person::DoNotUse) {
        ASSERT_TRUE(qx::afx::Agent().ActOnWindow(page.m_hWnd, {{qx::afx::DialogAction::Press,
                                                                 qx::sheets::IDC_LIB_DO_NOT_USE, "", 0}}));
      }
      if (c.outside.linked >= 0) CComQIPtr<IAPFeature3>(hole)->SetLibraryLink(c.outside.linked, c.outside.id);
      if (pumped) {
        qx::afx::PumpMessages();
        EXPECT_EQ(c.shown, qx::afx::WindowText(page.GetDlgItem(qx::sheets::IDC_LIB_CLASS)->m_hWnd));
        EXPECT_EQ(c.use, static_cast<int>(page.IsDlgButtonChecked(qx::sheets::IDC_LIB_USE)));
        EXPECT_EQ(c.use, static_cast<int>(sheet->m_SizePage.m_bReadOnly));
        EXPECT_EQ(c.use == 1, sheet->m_FcfPage.IsReadOnly() != FALSE);
      }
      HWND h = sheet->m_hWnd;
      sheet->PressButton(PSBTN_OK);
      for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
      qx::afx::Agent().ClearShown();
      EXPECT_FALSE(::IsWindow(h));
      EXPECT_EQ(c.stored, LinkOf(hole));
    }
}

TEST_F(FeatureSheetTest, ANewLibraryClassTakesTheDialogsNextIdAndAnEditedClassKeepsItsLink) {
  CComPtr<IAPNode> standard = lib.Hole(libGroup, "Std Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  lib.LibraryClass(standard, 7);
  std::vector<int> kinds;
  CFeatSheet::s_nextClassId = [&](CTolLibDialog*, int kind, int* id) {
    kinds.push_back(kind);
    *id = 12;
    return 1;
  };
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* sheet = new CFeatHoleDialog(nullptr, 1, viewMgr, mgr, El(libGroup), 1, nullptr, "", nullptr, 0, 0);
  ASSERT_TRUE(sheet->Create(nullptr, static_cast<DWORD>(-1), 0));
  Type(&sheet->m_GeomPage, IDC_GEOM_NAME, "New Class");
  ClearFrames(sheet);
  sheet->PressButton(PSBTN_OK);
  ASSERT_EQ(2, ChildCount(libGroup));
  EXPECT_EQ((Link{0, 12}), LinkOf(Child(libGroup, 1)));
  EXPECT_EQ(std::vector<int>{51}, kinds);

  sheet = new CFeatHoleDialog(El(standard), 0, viewMgr, mgr, El(libGroup), 1, nullptr, "", nullptr, 0, 0);
  ASSERT_TRUE(sheet->Create(nullptr, static_cast<DWORD>(-1), 0));
  sheet->PressButton(PSBTN_OK);
  EXPECT_EQ((Link{1, 7}), LinkOf(standard));
  EXPECT_EQ(1u, kinds.size());
  CFeatSheet::s_nextClassId = nullptr;
}

TEST_F(FeatureSheetTest, AClassChoiceLocksTheTolerancePagesAndShowsItsVariationSettings) {
  CComPtr<IAPNode> standard = lib.Hole(libGroup, "Std Hole", {0, 0, 0}, {0, 0, 1}, 1, 5);
  lib.LibraryClass(standard, 7);
  CComQIPtr<IAPFeature3>(standard)->SetDataSource(3);
  CComQIPtr<IAPFeature3>(standard)->SetSigmaRange(5);
  lib.SizeTolerance(standard, "Size", 0.02, 0.05, 2);
  auto sheet = Make<CFeatHoleDialog>(hole, 0, part);
  sheet->m_GeomPage.m_nLibraryChoice = 0;
  sheet->ApplyLibraryEntry(standard);
  EXPECT_TRUE(sheet->m_FcfPage.IsReadOnly());
  EXPECT_TRUE(sheet->m_SizePage.m_bReadOnly);
  EXPECT_TRUE(sheet->m_DistPage.m_bReadOnly);
  EXPECT_EQ(1, sheet->m_PrefPage.m_bOverridePreferences);
  EXPECT_EQ(2, sheet->m_PrefPage.m_nSourceChoice);
  EXPECT_EQ(2, sheet->m_PrefPage.m_nSigmaIndex);
  // The never-shown size page holds the class's size, so OK cannot write
  // the feature's old one back.
  EXPECT_EQ(1, sheet->m_SizePage.m_bApplySize);
  EXPECT_EQ(1, sheet->m_SizePage.m_nSizeKind);
  EXPECT_DOUBLE_EQ(0.05, sheet->m_SizePage.m_dUpper);
  // "Do Not Use" unlocks; the copied tolerances stay.
  sheet->m_GeomPage.m_nLibraryChoice = 1;
  sheet->ApplyLibraryEntry(nullptr);
  EXPECT_FALSE(sheet->m_FcfPage.IsReadOnly());
  EXPECT_FALSE(sheet->m_SizePage.m_bReadOnly);
  EXPECT_EQ(1, sheet->m_pFeatData->m_pSizeTol->m_present);
  // Something that is no feature: locked, nothing else changes.
  sheet->m_GeomPage.m_nLibraryChoice = 0;
  sheet->m_PrefPage.m_nSourceChoice = 0;
  sheet->ApplyLibraryEntry(libGroup);
  EXPECT_TRUE(sheet->m_SizePage.m_bReadOnly);
  EXPECT_EQ(0, sheet->m_PrefPage.m_nSourceChoice);
}

TEST_F(FeatureSheetTest, ValidationCollectsEveryFailedRule) {
  constexpr const char* kHead = "The following errors have occurred: \n\n";
  constexpr const char* kAbs = "Absolute Size Zone must be greater than zero. \n";
  constexpr const char* kUpper = "Upper Size Zone must be greater than Lower Size Zone. \n";
  constexpr const char* kCyl = "Cylindricity Zone must be less than Size Zone. \n";
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  struct Case {
    const char* what;
    bool holeSheet;
    int apply, kind;
    double lower, upper;
    int characteristic, composite;
    const char* zone;
    std::string expected;
  };
  const Case cases[] = {
      {"+- without room", true, 1, 0, 5, 0, 0, -1, "", std::string(kUpper)},
      {"ABS at zero", true, 1, 2, 0, 0, 0, -1, "", std::string(kAbs) + kUpper},
      {"unchecked", true, 0, 2, 0, 0, 3, -1, "9", std::string()},
      {"cylindricity equal", true, 1, 0, 0, 0.1, 3, -1, "0.2", std::string(kCyl)},
      {"cylindricity inside", true, 1, 0, 0, 0.1, 3, -1, "0.19", std::string()},
      {"composite", true, 1, 0, 0, 0.1, 3, 1, "0.2", std::string()},
      {"plane", false, 1, 0, 0, 0.1, 3, -1, "0.2",
       "The first tolerance, of type Cylindricity, is applied to a Plane feature, which is inappropriate.\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CFeatSheet> owner;
    CFeatSheet* sheet = nullptr;
    if (c.holeSheet) {
      owner = Make<CFeatHoleDialog>(hole, 0, part);
    } else {
      owner = Make<CFeatPlaneDialog>(plane, 0, part);
    }
    sheet = owner.get();
    sheet->m_SizePage.m_bApplySize = c.apply;
    sheet->m_SizePage.m_nSizeKind = c.kind;
    sheet->m_SizePage.m_dLower = c.lower;
    sheet->m_SizePage.m_dUpper = c.upper;
    auto& v = sheet->GetFcfModel()->m_controlValues;
    v[695] = c.characteristic;
    v[570] = c.composite;
    sheet->GetFcfModel()->m_controlTexts[701] = c.zone;
    const bool ok = c.expected.empty();
    EXPECT_EQ(ok, SUCCEEDED(sheet->Validate())) << c.what;
    EXPECT_EQ(kHead + c.expected, sheet->m_strErrors.str()) << c.what;
    if (c.kind == 0) {
      EXPECT_EQ(0.0, sheet->m_SizePage.m_dLower) << c.what;
    }
  }
}

TEST_F(FeatureSheetTest, UnsetDistributionsBecomeNormalOnTheHoleOnly) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 1, 5);
  auto holeSheet = Make<CFeatHoleDialog>(hole, 0, part);
  auto pinSheet = Make<CFeatPinDialog>(pin, 0, part);
  holeSheet->Validate();
  pinSheet->Validate();
  EXPECT_EQ(0, holeSheet->m_DistPage.m_nSizeDist);
  EXPECT_EQ(0, holeSheet->m_DistPage.m_nFormDist);
  EXPECT_EQ(-1, pinSheet->m_DistPage.m_nSizeDist);
}

// The Normal a hole sheet puts in for an unset choice is stored only with
// a change of the distributions page; left alone, the page stores the
// distributions as the feature had them, a refused OK before included.
TEST_F(FeatureSheetTest, AnUntouchedDistributionsPageStoresTheDistributionsAsRead) {
  struct Case {
    const char* what;
    bool pin;
    bool made;           // a new hole, from a document default without distributions
    bool pearsonStored;  // the location distribution: Pearson 0.5 3.2
    bool refusedFirst;   // an OK the size rules refuse comes first
    int sizeClicked;     // radio index clicked on the page, -1 none
    std::array<int, 3> stored;
  };
  const Case cases[] = {
      {"untouched hole", false, false, false, false, -1, {5, 5, 5}},
      {"untouched hole after a refused OK", false, false, false, true, -1, {5, 5, 5}},
      {"untouched hole with a Pearson", false, false, true, false, -1, {5, 4, 5}},
      {"hole, size made Uniform", false, false, false, false, 1, {2, 1, 1}},
      {"hole, size made Normal", false, false, false, false, 0, {1, 1, 1}},
      {"pin, size made Uniform", true, false, false, false, 1, {2, 5, 5}},
      {"new hole, untouched", false, true, false, false, -1, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    if (c.made) {
      CFeatHoleData defaults(2, nullptr, viewMgr, El(part));
      defaults.m_sizeDistrib = defaults.m_locOrtDistrib = defaults.m_formDistrib = 5;
      ASSERT_EQ(S_OK, defaults.StoreToModel()) << c.what;
    }
    CComPtr<IAPNode> node;
    if (!c.made) {
      node = c.pin ? b.Pin(part, c.what, {0, 0, 0}, {0, 0, 1}, 1, 5)
                   : b.Hole(part, c.what, {0, 0, 0}, {0, 0, 1}, 2.5, 10);
    }
    CComQIPtr<IAPFeature> feature(node);
    if (c.pearsonStored) {
      feature->SetLocOrtDistributionType(AP_DISTRIB_TYPE_PEARSON);
      feature->SetLocOrtDistributionValues(0.5, 3.2);
    }
    const int mode = c.made ? 1 : 0;
    CFeatSheet* sheet = c.pin ? static_cast<CFeatSheet*>(Open<CFeatPinDialog>(node, mode, part))
                              : static_cast<CFeatSheet*>(Open<CFeatHoleDialog>(node, mode, part));
    ASSERT_NE(nullptr, sheet) << c.what;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const HWND h = sheet->GetSafeHwnd();
    if (c.refusedFirst) {
      CTolSizePage& size = sheet->m_SizePage;
      const auto was = std::make_tuple(size.m_bApplySize, size.m_nSizeKind, size.m_dLower, size.m_dUpper);
      std::tie(size.m_bApplySize, size.m_nSizeKind, size.m_dLower, size.m_dUpper) = std::make_tuple(1, 1, 1.0, 0.5);
      ASSERT_TRUE(qx::afx::PressButton(h, IDOK)) << c.what;
      ASSERT_TRUE(::IsWindow(h)) << c.what << ": the size rules refuse the OK";
      std::tie(size.m_bApplySize, size.m_nSizeKind, size.m_dLower, size.m_dUpper) = was;
      qx::afx::Agent().ClearShown();
    }
    if (c.sizeClicked >= 0) {
      sheet->SetActivePage(&sheet->m_DistPage);
      ASSERT_TRUE(qx::afx::PressButton(sheet->m_DistPage.GetSafeHwnd(), qx::sheets::IDC_DIST_SIZE + c.sizeClicked))
          << c.what;
    }
    ASSERT_TRUE(qx::afx::PressButton(h, IDOK)) << c.what;
    for (const auto& box : Boxes()) ADD_FAILURE() << c.what << ": " << box.text;
    EXPECT_FALSE(::IsWindow(h)) << c.what;
    if (c.made) feature = CComQIPtr<IAPFeature>(Child(part, ChildCount(part) - 1));
    ASSERT_TRUE(feature) << c.what;
    APDistribType types[3] = {};
    feature->GetSizeDistributionType(&types[0]);
    feature->GetLocOrtDistributionType(&types[1]);
    feature->GetFormDistributionType(&types[2]);
    EXPECT_EQ(c.stored, (std::array<int, 3>{types[0], types[1], types[2]})) << c.what;
    double skewness = 0, kurtosis = 0;
    feature->GetLocOrtDistributionValues(&skewness, &kurtosis);
    if (c.pearsonStored) {
      EXPECT_EQ(std::make_pair(0.5, 3.2), std::make_pair(skewness, kurtosis)) << c.what;
    }
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
}

TEST_F(FeatureSheetTest, AnUnselectedSigmaComboKeepsTheStoredRange) {
  CComQIPtr<IAPFeature3>(hole)->SetSigmaRange(6);
  for (int index : {-1, 7, 1}) {
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
    sheet->m_PrefPage.m_nSigmaIndex = index;
    sheet->PressButton(PSBTN_OK);
    int range = 0;
    CComQIPtr<IAPFeature3>(hole)->GetSigmaRange(&range);
    EXPECT_EQ(index == 1 ? 4 : 6, range) << index;
  }
}

// A number that does not read, or reads as no finite number, is refused
// once with the exchange's message; the sheet stays open and the model is
// not written.
TEST_F(FeatureSheetTest, ABadNumberIsRefusedOnceAndNothingIsStored) {
  b.GdtTolerance(hole, "Hole Position", 10, 0.05);
  b.SizeTolerance(hole, "Hole Size", 2.4, 2.6);
  CComPtr<IAPNode> cone = b.TaperedHole(part, "Cone", {0, 0, 0}, {0, 0, 1}, 5, 20, 0.1, 0);
  struct Case {
    const char* what;
    bool tapered;
    int page;  // 0 geometry, 1 size, 2 frame
    int id;
    const char* text;
  };
  const Case cases[] = {
      {"letters in X", false, 0, qx::sheets::IDC_GEOM_X, "abc"},
      {"NaN zone", false, 2, 701, "nan"},
      {"infinite zone", false, 2, 701, "inf"},
      {"zone past the double range", false, 2, 701, "1e999"},
      {"NaN size", false, 1, qx::sheets::IDC_SIZE_UPPER, "nan"},
      {"letters in a tapered diameter", true, 0, qx::sheets::IDC_AXIS_DIAMETER, "abc"},
  };
  for (const Case& c : cases) {
    CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(c.tapered ? cone : hole, 0, part);
    ASSERT_NE(nullptr, sheet) << c.what;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPropertyPage* pages[] = {&sheet->m_GeomPage, &sheet->m_SizePage, &sheet->m_FcfPage};
    sheet->SetActivePage(pages[c.page]);
    // Typed into a focused edit; pressing OK takes the focus away first.
    ASSERT_TRUE(qx::afx::FocusControl(pages[c.page]->GetSafeHwnd(), c.id)) << c.what;
    ASSERT_TRUE(qx::afx::SetControlText(pages[c.page]->GetSafeHwnd(), c.id, c.text)) << c.what;
    qx::afx::Agent().ClearShown();
    qx::procmodel::Journal::Enable(true);
    qx::procmodel::Journal::Clear();
    const HWND h = sheet->GetSafeHwnd();
    ASSERT_TRUE(qx::afx::PressButton(h, IDOK)) << c.what;
    std::string writes;
    for (const auto& e : qx::procmodel::Journal::Entries())
      if (e.method.find("::Set") != std::string::npos || e.method.find("::Add") != std::string::npos)
        writes += e.method + " ";
    qx::procmodel::Journal::Enable(false);
    std::string boxes;
    for (const auto& box : Boxes()) boxes += box.text + "|";
    EXPECT_EQ("Please enter a number.|", boxes) << c.what;
    EXPECT_EQ("", writes) << c.what;
    ASSERT_TRUE(::IsWindow(h)) << c.what;
    sheet->DestroyWindow();
  }
}

TEST_F(FeatureSheetTest, APlaneWhoseNormalWasTurnedUpdatesItsPointsAndReversesItsSense) {
  CComPtr<IAPNode> plane = b.Plane(part, "Plane 1", {0, 0, 0}, {0, 0, 1}, 10, 5);
  CComPtr<IAPNode> point = b.Point(plane, "Point A", {0, 0, 0}, {1, 0, 0});
  struct Case {
    BOOL flipped;
    int sense;
    const char* call;
  };
  for (const Case c : {Case{0, 1, "IAPPlaneFeature2::UpdateOrientation"},
                       Case{1, -1, "IAPPlaneFeature2::ReverseOrientation"}}) {
    CFeatPlaneDialog* sheet = Open<CFeatPlaneDialog>(plane, 0, part);
    sheet->m_GeomPage.m_bOrientationFlipped = c.flipped;
    sheet->m_GeomPage.m_nOrientationSense = c.sense;
    qx::procmodel::Journal::Enable(true);
    qx::procmodel::Journal::Clear();
    sheet->PressButton(PSBTN_OK);
    std::set<std::string> methods;
    // The orientation is brought up to date before the library link is
    // written last.
    size_t oriented = 0, linked = 0, at = 0;
    for (const auto& e : qx::procmodel::Journal::Entries()) {
      ++at;
      if (e.method == c.call) oriented = at;
      if (e.method == "IAPFeature3::SetLibraryLink") linked = at;
      methods.insert(e.method);
    }
    qx::procmodel::Journal::Enable(false);
    for (const auto& box : Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(1u, methods.count(c.call)) << c.call;
    EXPECT_LT(oriented, linked) << c.call;
    EXPECT_EQ(c.flipped ? 1u : 0u, methods.count("IAPPointFeature::UpdateFromParent")) << c.call;
  }
}

}  // namespace

namespace {

TEST_F(FeatureSheetTest, AFailedValidationKeepsThePageInFrontAndStoresNothing) {
  b.GdtTolerance(hole, "Position", 10, 0.1);
  CFeatHoleDialog* sheet = Open<CFeatHoleDialog>(hole, 0, part);
  ASSERT_TRUE(sheet);
  HWND h = sheet->m_hWnd;
  Type(&sheet->m_GeomPage, IDC_GEOM_NAME, "Renamed");
  // A second segment without its characteristic.
  sheet->GetFcfModel()->m_controlValues[569] = 1;
  sheet->GetFcfModel()->m_controlValues[696] = 0;
  ASSERT_TRUE(sheet->ClickTab(4));
  qx::afx::PumpMessages();
  sheet->PressButton(PSBTN_OK);
  ASSERT_TRUE(::IsWindow(h));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_EQ("The following errors have occurred: \n\nGeometric callout in second segment must have a value\n",
            Boxes()[0].text);
  EXPECT_EQ(4, sheet->GetActiveIndex());
  EXPECT_EQ("Hole 1", NameOf(hole));
  // The feature's own check: a hole without diameter.
  qx::afx::Agent().ClearShown();
  ClearFrames(sheet);
  sheet->GetFcfModel()->m_controlValues[569] = 0;
  sheet->m_pFeatData->m_diameter = 0;
  sheet->m_GeomPage.m_dDiameter = 0;
  sheet->PressButton(PSBTN_OK);
  ASSERT_TRUE(::IsWindow(h));
  ASSERT_EQ(1u, Boxes().size());
  EXPECT_NE(std::string::npos, Boxes()[0].text.find("Diameter must be greater than 0."));
  EXPECT_EQ(4, sheet->GetActiveIndex());
  EXPECT_EQ("Hole 1", NameOf(hole));
  sheet->DestroyWindow();
}

}  // namespace
