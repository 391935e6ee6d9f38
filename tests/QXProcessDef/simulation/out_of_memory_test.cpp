// Memory that runs out while a view's tree fills, while the GD&T analysis
// runs and in every other heavy command (the library read and Update, the
// SPC import and the quality-data display, the point page, the
// simulations, the save): the command ends and says so, nothing of it is
// left half made, and the documents are as they were. The limit is this
// program's own operator new (memory_limit.cpp).
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "afx/treectrl.h"
#include "frame_fixture.h"
#include "gdt_install.h"
#include "hostimpl/frame.h"
#include "kc_core.h"
#include "kc_hostadapter.h"
#include "kc_ptrls.h"
#include "memory_limit.h"
#include "qxtest/paths.h"
#include "sample_document.h"
#include "simmodel/CKytSimModel.h"
#include "sheets/feature/CDatumEventSink.h"
#include "simulation/GdtResultsDialog.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/TolLibEventForwarder.h"
#include "tollib/TolLibResources.h"
#include "tollib/ToleranceLibrary.h"

namespace {

namespace fs = std::filesystem;
using qx::procmodel::Builder;
using qxtest::CountMark;
using qxtest::PeakMark;

// Bytes the next steps may take on top of what is in use now.
void Limit(long long bytes) { qxtest::LimitMemory(bytes); }
void LimitFrom(long long allocations) { qxtest::LimitMemoryFrom(allocations); }
void Unlimit() { qxtest::UnlimitMemory(); }

// Parts enough that the tree and the analysis take far more than the rest:
// a face with a flatness and a hole located to it.
void FramedParts(Builder& b, int count) {
  for (int p = 0; p < count; ++p) {
    CComPtr<IAPNode> part = b.Part(nullptr, ("Plate " + std::to_string(p)).c_str(), "");
    CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, -1}, 100, 50);
    CComPtr<IAPNode> hole = b.Hole(part, "Hole", {10, 10, 0}, {0, 0, -1}, 2, 10);
    CComPtr<IAPDatum> a = b.Datum(part, "A", {face});
    CComPtr<IAPDrf> onA = b.Drf(part, "A", {a});
    b.GdtTolerance(face, "Flatness", 6, 0.05);
    b.SizeTolerance(hole, "Size", 3.9, 4.1, 3);
    b.GdtTolerance(hole, "Perpendicularity", 9, 0.02, onA, 1, 3);
  }
}

class OutOfMemoryTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    qxtest::RegisterGdtResultsResources(qx::tollib::AddTolLibResources);
    StartAndDock();
    install_ = qxtest::MakeGdtInstall("oom_install");
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Results of GD&T Analysis")
        lines = qx::afx::ListItems(qx::afx::FindControl(e.hwnd, qx::tolerance::IDC_GDT_RESULTS_LIST));
    });
    Builder b;
    FramedParts(b, 20);
    doc = b.document();
    documents.emplace_back(doc);
  }
  void TearDown() override {
    Unlimit();
    ::unsetenv("QOR_INSTALL");
    fs::remove_all(install_);
    FrameTest::TearDown();
  }

  // The document as its file would hold it.
  std::string Saved() {
    const fs::path path = install_ / "saved.pdo";
    EXPECT_EQ(doc->Save(path.c_str()), S_OK);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  CQXProcessTreeCtrl& TreeOf(ULONG view) {
    CComPtr<IQXProcessDefMgr> mgr = ManagerOf(view);
    return static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p))->TreeView()->Tree();
  }
  static int Items(CTreeCtrl& tree, HTREEITEM first) {
    int n = 0;
    for (HTREEITEM i = first; i; i = tree.GetNextSiblingItem(i)) n += 1 + Items(tree, tree.GetChildItem(i));
    return n;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& e : Boxes()) texts.push_back(e.text);
    return texts;
  }
  // The report without its date lines.
  static std::vector<std::string> Undated(const std::vector<std::string>& report) {
    static const std::regex date(R"(\w{3} \w{3} \d{2} \d{4}  \d{2}:\d{2}:\d{2})");
    std::vector<std::string> kept;
    for (const std::string& l : report)
      if (!std::regex_search(l, date)) kept.push_back(l);
    return kept;
  }
  void Close(ULONG view) {
    qx::afx::Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
  }

  CComPtr<IAPDocument> doc;
  fs::path install_;
  std::vector<std::string> lines;
};

TEST_F(OutOfMemoryTest, ATreeThatCannotBeFilledIsLeftEmptyAndTheDocumentWhole) {
  const std::string before = Saved();
  // A view opened once before: what is made once for all views is there.
  Close(host->OpenView(doc));
  PeakMark mark;
  ULONG view = host->OpenView(doc);
  const long long needed = mark.Taken();
  const int items = Items(TreeOf(view), TreeOf(view).GetRootItem());
  ASSERT_GT(items, 20 * 6);
  Close(view);
  for (const double share : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE(share);
    qx::afx::Agent().ClearShown();
    Limit(static_cast<long long>(needed * share));
    ASSERT_NO_THROW(view = host->OpenView(doc));
    Unlimit();
    EXPECT_THAT(BoxTexts(), ::testing::ElementsAre(::testing::StartsWith("Out of memory: the process tree")));
    EXPECT_EQ(TreeOf(view).GetRootItem(), nullptr) << "no tree filled in part";
    EXPECT_EQ(Saved(), before);
    Close(view);
  }
  view = host->OpenView(doc);
  EXPECT_EQ(Items(TreeOf(view), TreeOf(view).GetRootItem()), items) << "a later fill is whole";
}

TEST_F(OutOfMemoryTest, AnAnalysisThatRunsOutSaysSoAndLeavesNothingOfTheEngine) {
  const std::string before = Saved();
  ULONG view = host->OpenView(doc);
  host->ActivateView(view);
  CQXProcessTreeCtrl& tree = TreeOf(view);
  HTREEITEM process = tree.GetRootItem();
  // A run before: what is made once for all runs is there.
  ASSERT_TRUE(tree.OnAnalyzeGdt(process));
  PeakMark mark;
  ASSERT_TRUE(tree.OnAnalyzeGdt(process));
  const long long needed = mark.Taken();
  const std::vector<std::string> report = lines;
  ASSERT_FALSE(report.empty());
  // Memory runs out in the host's queries while the model is built, in the
  // engine's own work, and in the results as they are shown.
  for (const double share : {0.05, 0.15, 0.25, 0.5, 0.9}) {
    SCOPED_TRACE(share);
    qx::afx::Agent().ClearShown();
    lines.clear();
    Limit(static_cast<long long>(needed * share));
    BOOL ran = TRUE;
    ASSERT_NO_THROW(ran = tree.OnAnalyzeGdt(process));
    Unlimit();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(lines.empty()) << "no results shown";
    EXPECT_THAT(BoxTexts(), ::testing::ElementsAre("The GD&T analysis stopped: out of memory."));
    EXPECT_EQ(TheKcHostAdapter().ProcessNode(), nullptr);
    Kc_PtrList* parts = nullptr;
    int count = -1;
    kc_core_get_parts(&parts, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Saved(), before);
  }
  lines.clear();
  EXPECT_TRUE(tree.OnAnalyzeGdt(process));
  EXPECT_EQ(Undated(lines), Undated(report)) << "a later run reports as the first";
}

// A library file of that many hole classes in one group, its DTD beside it.
void WriteLibrary(const fs::path& path, int classes) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n"
      << "<kyttollib name=\"L\" version=\"1.0\" groupcount=\"1\" holecount=\"" << classes
      << "\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\n"
      << "<featgroup name=\"G\" desc=\"\" notes=\"\">\n";
  for (int i = 1; i <= classes; ++i)
    out << "<featclass name=\"H" << i << "\" featid=\"" << i
        << "\" desc=\"d\" notes=\"\" type=\"hole\" default=\"false\">\n"
           "<holefeat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"1.7\" height=\"10\"/>\n"
           "<tol type=\"size\" category=\"size\"><sizetol min=\"0\" max=\"0.14\" type=\"plusminus\"/></tol>\n"
           "<distinfo sizetype=\"normal\" sizeskew=\"0\" sizekurt=\"0\" ortloctype=\"normal\" ortlocskew=\"0\" "
           "ortlockurt=\"0\" formtype=\"normal\" formskew=\"0\" formkurt=\"0\"/>\n</featclass>\n";
  out << "</featgroup>\n</kyttollib>\n";
  fs::copy_file(qxtest::DataPath("tl_standard.dtd"), path.parent_path() / "tl_standard.dtd",
                fs::copy_options::overwrite_existing);
}

// A quality-data file of one measurement of that many subgroups.
void WriteQuality(const fs::path& path, int subgroups) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\"?>\n<zelquality>\n"
         "<spcvalue name=\"Bore diameter\" sgs=\"3\" tar=\"0\" lsl=\"-1\" usl=\"1\">\n";
  for (int i = 0; i < subgroups; ++i)
    out << "<sg><vals>" << (i % 7) * 0.1 << ' ' << (i % 5) * 0.1 << ' ' << (i % 3) * 0.1 << "</vals></sg>\n";
  out << "</spcvalue>\n</zelquality>\n";
}

// Every heavy command, played as a person would: each starts from a view
// of the sample document (and its library window) of its own.
class HeavyCommandsOutOfMemory : public OutOfMemoryTest {
 protected:
  void SetUp() override {
    OutOfMemoryTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(qx::RegisterClass<ToleranceLibrary>(CLSID_ToleranceLibrary));
    WriteLibrary(install_ / "library.xml", 300);
    WriteQuality(install_ / "quality.xml", 3000);
    // What a command says: its boxes, and the lists of the dialogs it
    // shows (the point page lists what it could not read).
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::MessageBox) said.push_back(e.text);
      if (e.kind != qx::afx::ShownKind::Dialog) return;
      std::string lines = e.caption + ":";
      for (HWND child : qx::afx::Children(e.hwnd))
        if (qx::afx::WindowClass(child) == "LISTBOX")
          for (const std::string& line : qx::afx::ListItems(child)) lines += " " + line;
      said.push_back(lines);
    });
  }
  void TearDown() override {
    qx::afx::Agent().SetPrompt(nullptr);
    OutOfMemoryTest::TearDown();
    qx::RevokeClassObject(CLSID_ToleranceLibrary);
  }

  struct Command {
    const char* name;
    // Brings the view to where the command starts (not limited).
    std::function<void()> prepare;
    // The command.
    std::function<void()> run;
    // What else a stopped command must leave as it was.
    std::function<void()> check = [] {};
  };

  // A fresh view of the sample, active, with a library document of its own;
  // its simulation preferences as prefs sets them.
  void OpenSample(const std::function<void(IAPElement6&)>& prefs = {}) {
    Builder b;
    qx::sample::BuildSampleDocument(b);
    if (prefs) prefs(*CComQIPtr<IAPElement6>(b.root()));
    doc = b.document();
    documents.emplace_back(doc);
    CComPtr<IAPDocument> library = qx::procmodel::NewDocument();
    CComPtr<IAPNode> root;
    library->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode, reinterpret_cast<void**>(&root));
    CComQIPtr<IAPElement>(root.p)->SetName("Tolerance Library");
    library->AddChild(nullptr, root);
    documents.emplace_back(library);
    view = host->OpenView(doc, library, {});
    host->ActivateView(view);
  }
  void CloseSample() {
    qx::afx::Agent().DropAnswers();
    // No to every question, the library's too.
    for (int i = 0; i < 4; ++i) qx::afx::Agent().AnswerMessageBox(IDNO);
    for (int i = 0; i < 2; ++i) qx::afx::Agent().AnswerMessageBox(IDNO, qx::afx::UserAgent::kLibraryOwner);
    host->CloseView(view);
    qx::afx::Agent().DropAnswers();
    view = 0;
  }
  // A context command on the item at path of a tree, as a right click
  // choosing it would give.
  static void Rclick(HWND tree, const std::string& path, UINT command) {
    HTREEITEM item = qx::afx::FindTreeItem(tree, TreePath(path));
    ASSERT_TRUE(item) << path;
    qx::afx::Agent().ChoosePopupCommand(command);
    qx::afx::ClickTreeItem(tree, item, true);
  }
  HWND ProcessTree() { return TreeOf(view).m_hWnd; }
  static HWND LibraryTree() {
    HWND w = qx::afx::FindWindowByCaption("Tolerance Library");
    auto* dialog = w ? dynamic_cast<CTolLibDialog*>(CWnd::FromHandlePermanent(w)) : nullptr;
    return dialog ? dialog->Tree()->m_hWnd : nullptr;
  }
  void Answer(const std::string& line) {
    std::string why;
    ASSERT_TRUE(qx::afx::Agent().Command(line, &why)) << line << ": " << why;
  }
  void Button(UINT id) { host->Frame().PressButton(id); }
  void Menu(UINT id) { host->SendCommand(handle, id); }
  int LibraryItems() {
    HWND tree = LibraryTree();
    if (!tree) return 0;
    CTreeCtrl& items = *static_cast<CTreeCtrl*>(CWnd::FromHandle(tree));
    return Items(items, items.GetRootItem());
  }
  std::string Library() {
    CComPtr<IAPDocument> library = documents.back();
    const fs::path path = install_ / "library-saved.pdo";
    EXPECT_EQ(library->Save(path.c_str()), S_OK);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The view's save to path, with no memory beyond what is in use (limited)
  // or free; the text written.
  std::string SaveThroughView(const std::string& path, bool limited) {
    fs::remove(path);
    qx::afx::Agent().AnswerFileDialog(path);
    if (limited) Limit(0);
    HRESULT hr = E_OUTOFMEMORY;
    try {
      hr = TreeOf(view).TreeView()->Save(FALSE);
    } catch (const std::bad_alloc&) {
    }
    Unlimit();
    EXPECT_EQ(hr, S_OK);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<Command> Commands() {
    const std::string library = (install_ / "library.xml").string(), quality = (install_ / "quality.xml").string();
    const std::string saved = (install_ / "command-saved.pdo").string();
    auto openLibrary = [this] { Rclick(ProcessTree(), "Process", 33029); };
    auto readLibrary = [this, library] {
      Answer("answer file " + library);
      Rclick(LibraryTree(), "Tolerance Library", 33073);
    };
    auto import = [this, quality] {
      Answer("answer file " + quality);
      Answer("dialog \"SPC Measurement\" press 370; press IDOK");
      Rclick(ProcessTree(), "Process/Base Plate", 32969);
    };
    return {
        {"the library read", openLibrary, readLibrary},
        {"the library's Update", [=] { openLibrary(); readLibrary(); },
         [this] { Rclick(ProcessTree(), "Process", 33077); }},
        {"the SPC import", [] {}, import},
        {"the quality-data display", import,
         [this] {
           Button(32975);
           Button(32971);
         }},
        {"the point page's Browse",
         [this] {
           Rclick(ProcessTree(), "Process/Base Plate", 32810);
         },
         [this, quality] {
           Answer("answer file " + quality);
           Answer("window \"Point Feature Properties\" press 217");
         }},
        {"the simulations",
         [] {},
         [this] {
           Button(32864);
           Button(32879);
         }},
        // Saved once before: what a save stores in the document is there.
        {"the save",
         [this, saved] {
           Answer("answer file " + saved);
           Menu(32922);
         },
         [this, saved] {
           fs::remove(saved);
           Answer("answer file " + saved);
           Menu(32922);
         },
         // No file written in part.
         [saved] {
           if (fs::exists(saved)) {
             EXPECT_EQ(qx::procmodel::NewDocument()->OpenDocument(saved.c_str()), S_OK);
           }
         }},
    };
  }

  ULONG view = 0;
  std::vector<std::string> said;
};

TEST_F(HeavyCommandsOutOfMemory, EachSaysSoAndLeavesTheDocumentsAsTheyWere) {
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.name);
    // Twice unlimited: what is made once for all runs is there, and the
    // second run tells how many allocations the command makes.
    long long allocations = 0;
    std::vector<std::string> whole;
    for (int run = 0; run < 2; ++run) {
      OpenSample();
      command.prepare();
      said.clear();
      CountMark mark;
      ASSERT_NO_THROW(command.run());
      allocations = mark.Taken();
      whole = said;
      CloseSample();
    }
    // Memory runs out early, midway and late in the command: in each of
    // its steps.
    for (const double share : {0.1, 0.3, 0.5, 0.7, 0.9, 0.99}) {
      SCOPED_TRACE(share);
      OpenSample();
      command.prepare();
      const std::string before = Saved(), libraryBefore = Library();
      const int libraryItems = LibraryItems();
      said.clear();
      // Memory that runs out in the host's own part of a command (its menu,
      // say) reaches the host, which says so.
      bool reachedHost = false;
      LimitFrom(std::max<long long>(1, static_cast<long long>(allocations * share)));
      try {
        command.run();
      } catch (const std::bad_alloc&) {
        reachedHost = true;
      } catch (...) {
        Unlimit();
        throw;
      }
      Unlimit();
      const std::vector<std::string> limited = said;
      if (share < 0.2) {
        EXPECT_TRUE(reachedHost || limited != whole) << "the limit stops the command";
      }
      if (reachedHost || limited != whole) {
        // Stopped: it says so, and nothing of it is left.
        bool memory = reachedHost;
        for (const std::string& line : limited) memory = memory || line.find("memory") != std::string::npos;
        EXPECT_TRUE(memory) << ::testing::PrintToString(limited);
        EXPECT_EQ(Saved(), before);
        EXPECT_EQ(Library(), libraryBefore);
        EXPECT_EQ(LibraryItems(), libraryItems);
        command.check();
      }
      CloseSample();
    }
    OpenSample();
    command.prepare();
    said.clear();
    ASSERT_NO_THROW(command.run());
    EXPECT_EQ(said, whole) << "a later run is whole";
    CloseSample();
  }
}

// A run leaves results the save stores into the document: whatever road
// left them and however many samples, the view keeps room for them, so
// that its save, with no memory beyond what is in use after the run,
// writes them all.
TEST_F(HeavyCommandsOutOfMemory, ARunsResultsAreSavedWithTheRoomTheViewKeeps) {
  ASSERT_EQ(RegisterKytSimModel(), S_OK);
  const struct {
    const char* name;
    long hlm, meanShift;
    std::vector<UINT> runs;
    const char* stored;  // a part of the text only this road stores
  } roads[] = {
      {"Monte Carlo", 0, 0, {32879}, "<results count="},
      {"Monte Carlo with HLM", 1, 0, {32879}, "<hlm name="},
      {"Monte Carlo with mean shift", 0, 1, {32879}, " shift2=\""},
      {"Monte Carlo, then mean shift", 0, 0, {32879, 33089}, " shift2=\""},
      {"Monte Carlo, then HLM", 0, 0, {32879, 32915}, "<hlm name="},
      {"one sample more", 0, 0, {32879, 32880}, "<results count="},
  };
  const std::string saved = (install_ / "run-saved.pdo").string();
  for (const auto& road : roads) {
    for (const int samples : {2000, 40000}) {
      SCOPED_TRACE(std::string(road.name) + ", " + std::to_string(samples) + " samples");
      OpenSample([&](IAPElement6& root) {
        root.SetNumMCSims(samples);
        root.SetHLMWithMCSims(road.hlm);
        root.SetMSCWithMCSims(road.meanShift);
        root.SetSBSAnimShowProbs(0);
      });
      Button(32864);
      for (const UINT run : road.runs) Button(run);
      const int stored = samples + (road.runs.back() == 32880 ? 1 : 0);
      said.clear();
      const std::size_t held = TreeOf(view).SaveRoomHeld();
      const std::string text = SaveThroughView(saved, true);
      EXPECT_THAT(said, ::testing::IsEmpty());
      // The model's figure now that the results are stored.
      unsigned long long room = 0;
      ASSERT_EQ(CComQIPtr<IAPDocument3>(doc.p)->GetSaveRoom(&room), S_OK);
      EXPECT_GE(held, room);
      EXPECT_TRUE(text == SaveThroughView(saved, false)) << "what a save with memory to spare writes";
      // Both measurements of the sample, every sample stored.
      const std::string count = "<results count=\"" + std::to_string(stored) + "\"";
      int found = 0;
      for (std::size_t at = text.find(count); at != std::string::npos; at = text.find(count, at + 1)) ++found;
      EXPECT_EQ(found, 2);
      EXPECT_NE(text.find(road.stored), std::string::npos);
      CloseSample();
    }
  }
}

// An object qx::MakeObject cannot make, memory having run out just there:
// the command says "Out of memory." and leaves nothing of itself (no window,
// the documents as they were), and a later run of it is whole.
TEST_F(HeavyCommandsOutOfMemory, AnObjectThatCannotBeMadeEndsItsCommandAsOutOfMemory) {
  const std::string library = (install_ / "library.xml").string();
  std::string why;
  const struct {
    const char* name;
    std::size_t bytes;  // the object's size
    std::function<void()> run;
    std::function<bool()> made;  // what the command makes is there
    bool command;                // a command, ending with the box (else a read the host asks for)
  } cases[] = {
      {"a feature sheet and its datum sink", sizeof(CDatumEventSink),
       [this] { Rclick(ProcessTree(), "Process/Fixture/Locating Pin 1", 32778); },
       [] { return qx::afx::FindWindowByCaption("Pin Feature Properties") != nullptr; }, true},
      {"the library window and its event forwarder", sizeof(TolLibEventForwarder<ToleranceLibrary>),
       [this] { Rclick(ProcessTree(), "Process", 33029); }, [] { return LibraryTree() != nullptr; }, true},
      {"the host's library read and its event forwarder", sizeof(TolLibEventForwarder<CTolLibDialog>),
       [&] {
         why.clear();
         said.push_back(CTolLibDialog::ReadViewLibrary(host->View(view), library.c_str(), &why) ? "read" : why);
       },
       [this] { return said.size() == 1 && said[0] == "read"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlimited, then with the first object of its size the command makes
    // refused: the object's own.
    for (const bool refused : {false, true}) {
      OpenSample();
      const std::string before = Saved(), libraryBefore = Library();
      said.clear();
      qx::afx::Agent().TakeCommandFailure();
      qxtest::WatchNothrow(c.bytes, refused);
      c.run();
      const long long seen = qxtest::NothrowSeen();
      qxtest::UnwatchNothrow();
      EXPECT_LE(1, seen) << "objects of its size the command makes";
      EXPECT_EQ(!refused, c.made());
      // The host hears that the command did not do what it was asked.
      const std::string failure = qx::afx::Agent().TakeCommandFailure();
      EXPECT_EQ(refused && c.command ? "out of memory" : "", failure);
      if (refused) {
        EXPECT_EQ(std::vector<std::string>{"Out of memory."}, said);
        EXPECT_EQ(before, Saved());
        EXPECT_EQ(libraryBefore, Library());
        // Nothing of it is left in the way of the next.
        said.clear();
        c.run();
        EXPECT_TRUE(c.made());
      }
      CloseSample();
    }
  }
}

}  // namespace

namespace {

// Whether stored results still hold is answered from the model's
// fingerprint of the process; when memory runs out for it the question
// stays open and the results are kept. Answered later, a changed process
// forgets them.
TEST_F(OutOfMemoryTest, StoredResultsWhoseQuestionCannotBeAnsweredAreKept) {
  ASSERT_EQ(RegisterKytSimModel(), S_OK);
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
  CComPtr<IAPNode> corner = b.Point(part, "Corner", {5, 0, 10}, {0, 0, 1});
  CComPtr<IAPNode> gap = b.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {corner}, {top}, -1, 1);
  CComQIPtr<IAPMeasurementOperation2> stored(gap.p);
  ASSERT_TRUE(stored);
  documents.emplace_back(b.document());
  const ULONG view = host->OpenView(b.document());
  host->ActivateView(view);
  CQXProcessTreeCtrl& tree = TreeOf(view);
  auto values = [&] {
    int has = 0, sims = 0, hlm = 0;
    tree.CheckSimModelState(&has, &sims, &hlm);
    int n = 0;
    stored->GetNumResultValues(&n);
    return n;
  };
  // Results that hold, then a rename the run reads (the measurement's; the
  // plane's feeds no term here): the next query must find out whether they
  // still hold.
  int round = 0;
  auto question = [&] {
    stored->SetNumResultValues(2);
    stored->SetResultValue(0, 0.1);
    stored->SetResultValue(1, 0.2);
    tree.TakeStoredResultsAsHolding();
    qx::afx::Agent().ClearShown();
    CComQIPtr<IAPElement>(gap.p)->SetName(("Gap " + std::to_string(++round)).c_str());
  };
  const std::string warning =
      "There is not enough memory to tell whether the stored simulation results still hold for the process. They "
      "are kept.";
  question();
  long long allocations = 0;
  {
    const CountMark mark;
    EXPECT_EQ(values(), 0) << "answered with memory enough";
    allocations = mark.Taken();
  }
  // Memory runs out at each point of the query in turn: the results are
  // kept or answered for, never half forgotten; kept unanswered, the
  // Warning says so wherever there is memory enough for it, and the next
  // query with memory answers.
  int keptAndTold = 0;
  const long long step = std::max<long long>(1, allocations / 300);
  for (long long n = 1; n <= allocations + 1; n += step) {
    question();
    LimitFrom(n);
    const int underLimit = values();
    Unlimit();
    std::vector<std::string> boxes;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) boxes.push_back(e.text);
    ASSERT_TRUE(underLimit == 2 || underLimit == 0) << "at allocation " << n << ": " << underLimit << " values";
    for (const std::string& box : boxes) EXPECT_EQ(box, warning) << "at allocation " << n;
    if (underLimit == 2 && !boxes.empty()) ++keptAndTold;
    EXPECT_EQ(values(), 0) << "at allocation " << n << ": answered once memory is there";
  }
  EXPECT_GT(keptAndTold, 0) << "some failure point leaves the question open and says so";
  Close(view);
  RevokeKytSimModel();
}

}  // namespace
