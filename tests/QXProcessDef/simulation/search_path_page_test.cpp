// The search paths of the General page through their whole life: typed in
// every form a person would type a folder, merged into the host's search
// path and searched there; saved, reopened, shown and left untouched at
// lengths about the host's and the page's limits.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "preferences_fixture.h"
#include "simulation/PreferenceResources.h"

namespace search_path_page {

namespace fs = std::filesystem;
using namespace qx::simulation;

class SearchPathPage : public PreferencesTest {
 protected:
  void SetUp() override {
    PreferencesTest::SetUp();
    dir = fs::temp_directory_path() / ("qx_search_path_page_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "parts");
    std::ofstream(dir / "parts" / "plate.jt") << "jt-text 1\nname \"plate.part\"\npart \"plate\" {\n"
                                               << "face \"From File\" plane origin 0 0 0 normal 0 0 1 size 4 2\n}\n";
    home = fs::current_path();
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(home);
    fs::remove_all(dir);
    PreferencesTest::TearDown();
  }

  // Opens a sheet on the page, takes the actions, presses OK.
  void Apply(int page, const std::vector<qx::afx::DialogAction>& actions) {
    HWND h = OpenSheet(page);
    ASSERT_TRUE(h);
    ASSERT_TRUE(Act(h, actions));
    ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
    ASSERT_FALSE(::IsWindow(h)) << "the sheet stayed open";
  }
  static CQXProcessTreeCtrl& TreeOf(IQXProcessDefMgr* manager) {
    return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(manager))->TreeView()->Tree();
  }
  // The General page of a view's tree: what its two edits show.
  static std::pair<std::string, std::string> Shown(CQXProcessTreeCtrl& tree) {
    if (FAILED(tree.ShowDocumentPreferences(kPreferenceGeneral))) return {};
    HWND h = Newest("Process Document Preferences");
    std::pair<std::string, std::string> shown{Text(h, IDC_XML_SEARCH_PATH), Text(h, IDC_JT_SEARCH_PATH)};
    Act(h, {act::Press(IDCANCEL)});
    return shown;
  }
  // The first face the host shows of the view's part "Plate".
  std::string FirstFace(ULONG v, IAPNode* plate) {
    const auto faces = host->View(v)->Scene().Faces(CComQIPtr<IAPElement>(plate));
    return faces.empty() ? "" : faces.front().feature;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir, home;
};

// The folder parts/ of the current folder and by its full name, typed as
// the label asks, with a trailing "/" or "\", or as an older document
// stored it: each finds the part's file, whose faces the part shows.
TEST_F(SearchPathPage, EveryFormOfAJtFolderFindsThePartsFile) {
  const std::string full = (dir / "parts").string();
  struct Case {
    const char* name;
    std::string text;
    bool typed;  // on the page, else the document's stored list
  };
  const Case cases[] = {
      {"typed relative", "parts", true},
      {"typed relative with /", "parts/", true},
      {"typed relative with \\", "parts\\", true},
      {"typed full", full, true},
      {"typed full with /", full + "/", true},
      {"two on a line each, the second the folder", "elsewhere;\r\nparts", true},
      {"an older document's relative folder", "parts\\;", false},
      {"an older document's full folder", full + "\\;", false},
      {"an older document's folder with /", "parts/;", false},
  };
  for (const Case& c : cases) {
    if (c.typed) {
      host->View3DOf(view)->Settings().SetPath("");
      Tree().SetJtSearchPath("");
      Apply(kPreferenceGeneral, {act::Set(IDC_JT_SEARCH_PATH, c.text)});
      EXPECT_EQ(FirstFace(view, part), "From File") << c.name << "; host path "
                                                    << host->View3DOf(view)->Settings().FileSearchPath();
      continue;
    }
    qx::procmodel::Builder older;
    CComPtr<IAPNode> plate = older.Part(nullptr, "Plate", "plate.jt");
    older.Plane(plate, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    older.document()->SetAssemblyDirectory(c.text.c_str());
    documents.emplace_back(older.document());
    const ULONG opened = host->OpenView(older.document());
    EXPECT_EQ(FirstFace(opened, plate), "From File") << c.name;
    qx::afx::Agent().AnswerMessageBox(IDNO);
    host->CloseView(opened);
  }
  for (const std::string& said : BoxTexts()) EXPECT_EQ(said, "Do you wish to save the document?");
}

// Typed text of exactly `length` characters: folders of `folder` (a printf
// form of one number) each followed by ';', the last perhaps cut short.
std::string Folders(const char* folder, size_t length) {
  std::string text;
  for (int i = 0; text.size() < length; ++i) {
    char entry[64];
    std::snprintf(entry, sizeof entry, folder, i);
    text += entry;
    text += ';';
  }
  text.resize(length);
  return text;
}

// What the page accepted comes back whole from a save and a reopen: the
// reopened page shows what the page showed before the save, an untouched
// OK there changes nothing, and the next save writes the same path. At
// lengths about the host's 2048 characters (folders ending in "/", which
// are stored as typed), the XML page's 5120 and the JT page's 10240
// (folders that each gain a "\" when stored, so that what is shown is
// longer than what can be typed).
TEST_F(SearchPathPage, PathsComeBackWholeFromASaveAndAReopen) {
  struct Case {
    const char* name;
    int control;
    std::string typed;
    bool hostRefuses;  // the JT path does not fit the host's path
  };
  const Case cases[] = {
      {"JT within the host's path", IDC_JT_SEARCH_PATH, Folders("/f/%06d/", 2046), false},
      {"JT past the host's path", IDC_JT_SEARCH_PATH, Folders("/f/%06d/", 2057), true},
      {"JT at the page's limit", IDC_JT_SEARCH_PATH, Folders("/j/%06d", 10240), true},
      {"XML at the page's limit", IDC_XML_SEARCH_PATH, Folders("/x/%06d", 5120), false},
      {"XML shown longer than the limit", IDC_XML_SEARCH_PATH, Folders("/x/%06d", 4400), false},
      {"XML short", IDC_XML_SEARCH_PATH, Folders("/x/%06d", 100), false},
  };
  const std::vector<std::string> none, refusal{"Failed to set search path."};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool jt = c.control == IDC_JT_SEARCH_PATH;
    host->View3DOf(view)->Settings().SetPath("");
    Tree().SetJtSearchPath("");
    Tree().SetXmlSearchPath("");
    qx::afx::Agent().ClearShown();
    Apply(kPreferenceGeneral, {act::Set(c.control, c.typed)});
    EXPECT_EQ(BoxTexts(), c.hostRefuses ? refusal : none);
    const std::string stored = jt ? Tree().JtSearchPath() : Tree().XmlSearchPath();
    ASSERT_FALSE(stored.empty());
    const auto shownBefore = Shown(Tree());
    const std::string& before = jt ? shownBefore.second : shownBefore.first;

    const fs::path first = dir / "first.pdo", second = dir / "second.pdo";
    fs::remove(first);
    fs::remove(second);
    qx::afx::Agent().AnswerFileDialog(first.string());
    ASSERT_EQ(mgr->Save(), S_OK);
    CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
    ASSERT_EQ(back->OpenDocument(first.string().c_str()), S_OK);
    documents.emplace_back(back);
    qx::afx::Agent().ClearShown();
    const ULONG reopened = host->OpenView(back);
    host->ActivateView(reopened);
    CComPtr<IQXProcessDefMgr> other = ManagerOf(reopened);
    ASSERT_TRUE(other);
    CQXProcessTreeCtrl& tree = TreeOf(other);
    EXPECT_EQ(BoxTexts(), c.hostRefuses ? refusal : none) << "the host's refusal said at the reopen";
    EXPECT_EQ(jt ? tree.JtSearchPath() : tree.XmlSearchPath(), stored);
    const auto shownAfter = Shown(tree);
    EXPECT_EQ(jt ? shownAfter.second : shownAfter.first, before);

    // Left untouched: OK takes it as it stands.
    ASSERT_EQ(tree.ShowDocumentPreferences(kPreferenceGeneral), S_OK);
    HWND h = Newest("Process Document Preferences");
    qx::afx::Agent().ClearShown();
    ASSERT_TRUE(Act(h, {act::Press(IDOK)}));
    EXPECT_FALSE(::IsWindow(h)) << "the untouched page was not left";
    EXPECT_EQ(BoxTexts(), jt && c.hostRefuses ? refusal : none);
    EXPECT_EQ(jt ? tree.JtSearchPath() : tree.XmlSearchPath(), stored);

    qx::afx::Agent().AnswerFileDialog(second.string());
    ASSERT_EQ(other->Save(), S_OK);
    const std::string key = jt ? "assemblyDirectory=\"" : "xmlSearchPath=\"";
    EXPECT_NE(Read(first).find(key + stored + "\""), std::string::npos);
    EXPECT_NE(Read(second).find(key + stored + "\""), std::string::npos);
    qx::afx::Agent().AnswerMessageBox(IDNO);
    EXPECT_TRUE(host->CloseView(reopened));
  }
}

}  // namespace search_path_page
