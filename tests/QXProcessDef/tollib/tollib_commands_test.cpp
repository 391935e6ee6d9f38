// The process document's library file, the start-up load and the five file
// commands: what each asks, reads, writes, records and copies, and what it
// leaves when a file cannot be read or written.
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/CFeatHoleData.h"

#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

class TolLibCommandTest : public TolLibFileTest {
 protected:
  // The library shown on the view; the library file, when given, recorded
  // and loaded first.
  CTolLibDialog* ShowWith(const std::string& recorded = "") {
    Open();
    CTolLibDialog* d = Show();
    if (d && !recorded.empty()) {
      d->SetLibraryFileName(recorded.c_str());
      d->LoadLibraryFile();
    }
    Agent().ClearShown();
    return d;
  }
  static std::string Recorded(CTolLibDialog* d) {
    CString name;
    return d->GetLibraryFileName(&name) ? std::string(name.GetString()) : std::string("<none>");
  }
  std::vector<std::string> Shown(ShownKind kind) const {
    std::vector<std::string> out;
    for (const auto& e : Agent().Shown())
      if (e.kind == kind) out.push_back(e.kind == ShownKind::MessageBox ? e.caption + ": " + e.text : e.caption);
    return out;
  }
  // A library file of one group of one hole class, beside the DTD.
  std::string LibraryFile(const std::string& name, const std::string& group = "Holes", const std::string& sub = "") {
    PlaceDtd(sub);
    const std::string path = (folder / sub / name).string();
    std::string text = Read(Fixture("sample.xml"));
    const std::string from = "name=\"Holes\"";
    text.replace(text.find(from), from.size(), "name=\"" + group + "\"");
    Write(path, text);
    return path;
  }
  static std::size_t Count(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  }
  static std::string Groups(CTolLibDialog* d) {
    std::string out;
    CTreeCtrl* t = d->Tree();
    for (HTREEITEM g = t->GetChildItem(d->RootItem()); g; g = t->GetNextSiblingItem(g))
      out += std::string(t->GetItemText(g).GetString()) + ";";
    return out;
  }
};

TEST_F(TolLibCommandTest, StartUpLoadsTheInstalledDefaultAndRecordsIt) {
  const std::string zur = Install();
  CTolLibDialog* d = ShowWith();
  ASSERT_TRUE(d);
  EXPECT_EQ("Clearance Holes;Dowel Holes;Dowel Pins;Planes;Slots;Tabs;Surface Points;", Groups(d));
  EXPECT_FALSE(d->LibraryDiffers());
  EXPECT_EQ(zur + "tl_standard.xml", Recorded(d));
  CString folderName;
  ASSERT_TRUE(d->GetLibraryFolder(&folderName));
  EXPECT_EQ(zur, std::string(folderName.GetString()));
  EXPECT_EQ(Read(DataFile("tl_standard.xml")), Written(d));
}

TEST_F(TolLibCommandTest, StartUpWithoutTheDefaultFileSaysSoAndRecordsNothing) {
  const std::string zur = Install();
  std::filesystem::remove(zur + "tl_standard.xml");
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_EQ(std::vector<std::string>{"Warning: Unable to find/read Tolerance Library file:\n" + zur +
                                     "tl_standard.xml: No such file or directory"},
            Shown(ShownKind::MessageBox));
  EXPECT_TRUE(d->LibraryDiffers());
  EXPECT_EQ("", Groups(d));
}

TEST_F(TolLibCommandTest, WithoutAnInstallationNothingIsLoadedOrShown) {
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_TRUE(Shown(ShownKind::MessageBox).empty());
  EXPECT_FALSE(d->LibraryDiffers());
  EXPECT_EQ("<none>", Recorded(d));
  CString folderName;
  EXPECT_FALSE(d->GetLibraryFolder(&folderName));
}

TEST_F(TolLibCommandTest, AFileReadInPartIsKeptRecordedAndSaidSo) {
  std::string text = Read(Fixture("sample.xml"));
  text.replace(text.find("type=\"hole\""), 11, "type=\"pattern\"");
  const std::string path = File("part.xml", text);
  CTolLibDialog* d = ShowWith();
  d->SetLibraryFileName("elsewhere.xml");
  Agent().ClearShown();
  d->SetLibraryFileName(path.c_str());
  EXPECT_TRUE(d->LoadLibraryFile());
  EXPECT_EQ(std::vector<std::string>{"Warning: Unable to read all of Tolerance Library file:\n" + path + "\n" + path +
                                     ":6: type \"pattern\" of featclass is no kind of class a library holds: the "
                                     "class \"Hole 1\" is not read"},
            Shown(ShownKind::MessageBox));
  EXPECT_EQ("Holes;", Groups(d));
  EXPECT_EQ(path, Recorded(d));
}

// A class of M6 (Bore A's) and M8 (Bore B's), each value on a line of its
// own; a case makes one value of M6 one the reader cannot take.
const std::string kFaultyLibrary =
    "<?xml version=\"1.0\"?>\n"
    "<kyttollib name=\"Tolerance Library\" version=\"1.0\" groupcount=\"1\" holecount=\"2\" pincount=\"0\" "
    "planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\n"
    "<featgroup name=\"Holes\" desc=\"\" notes=\"\">\n"
    "<featclass name=\"M6\" featid=\"1\" desc=\"\" notes=\"\" type=\"hole\" default=\"false\">\n"
    "<holefeat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"3.2\" height=\"10\"/>\n"
    "<tol type=\"size\" category=\"size\">\n"
    "<sizetol min=\"6.4\" max=\"6.6\" type=\"limits\"/>\n"
    "</tol>\n"
    "<tol type=\"gdt\" category=\"location\">\n"
    "<gdttol shape=\"circular\" modifier=\"none\" size=\"0.1\" type=\"pos\">\n"
    "<drf>\n"
    "<datum label=\"A\" type=\"pri\" modifier=\"none\"/>\n"
    "</drf>\n"
    "</gdttol>\n"
    "</tol>\n"
    "<distinfo sizetype=\"pearson\" sizeskew=\"0\" sizekurt=\"3\" ortloctype=\"normal\" ortlocskew=\"0\" "
    "ortlockurt=\"0\" formtype=\"normal\" formskew=\"0\" formkurt=\"0\"/>\n"
    "</featclass>\n"
    "<featclass name=\"M8\" featid=\"2\" desc=\"\" notes=\"\" type=\"hole\" default=\"false\">\n"
    "<holefeat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"4.2\" height=\"10\"/>\n"
    "<tol type=\"size\" category=\"size\">\n"
    "<sizetol min=\"8.4\" max=\"8.6\" type=\"limits\"/>\n"
    "</tol>\n"
    "</featclass>\n"
    "</featgroup>\n"
    "</kyttollib>\n";
// Lines of M6 the cases take out or write before.
const std::string kSizeTol =
    "<tol type=\"size\" category=\"size\">\n<sizetol min=\"6.4\" max=\"6.6\" type=\"limits\"/>\n";
const std::string kLocationTol =
    "<tol type=\"gdt\" category=\"location\">\n<gdttol shape=\"circular\" modifier=\"none\" size=\"0.1\" "
    "type=\"pos\">\n<drf>\n<datum label=\"A\" type=\"pri\" modifier=\"none\"/>\n</drf>\n</gdttol>\n";
const std::string kDistinfo = "<distinfo sizetype=\"pearson\"";

struct FaultCase {
  const char* what;
  std::string from, to;  // in M6
  std::string fault;     // empty: read whole
};

class LibraryFaultTest : public TolLibCommandTest, public ::testing::WithParamInterface<FaultCase> {};

// A class value the file does not give whole, or at all: the fault named
// with the file, its line and the field, and the class left out of the
// library whole. Update then writes nothing of it into the features linked
// to it (asked whether to sever them, Cancel keeps them as they were), and
// the other classes still reach theirs.
TEST_P(LibraryFaultTest, AClassWithAValueThatDoesNotReadIsLeftOutAndUpdateWritesNothingOfIt) {
  const FaultCase& c = GetParam();
  SCOPED_TRACE(c.what);
  std::string text = kFaultyLibrary;
  std::size_t at = 0;
  if (!c.from.empty()) {
    at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
  }
  const std::string line = std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1);
  const std::string path = File("faulty.xml", text);
  CComPtr<IAPNode> block = process->Part(process->root(), "Block");
  CComPtr<IAPNode> a = process->Hole(block, "Bore A", {0, 0, 0}, {0, 0, 1}, 3, 10);
  process->SizeTolerance(a, "Own size", 1.0, 2.0);
  LinkFeature(a, 1, 1);
  CComPtr<IAPNode> b = process->Hole(block, "Bore B", {0, 0, 0}, {0, 0, 1}, 4, 10);
  process->SizeTolerance(b, "Own size", 1.0, 2.0);
  LinkFeature(b, 1, 2);
  CTolLibDialog* d = ShowWith();
  ASSERT_TRUE(d);
  d->SetLibraryFileName(path.c_str());
  EXPECT_TRUE(d->LoadLibraryFile());
  if (c.fault.empty()) {
    EXPECT_TRUE(Shown(ShownKind::MessageBox).empty());
    EXPECT_EQ(TreeText(d), "Tolerance Library\n  Holes\n    M6\n      Size\n      Position\n    M8\n      Size\n");
  } else {
    EXPECT_EQ(Shown(ShownKind::MessageBox),
              std::vector<std::string>{"Warning: Unable to read all of Tolerance Library file:\n" + path + "\n" +
                                       path + ":" + line + ": " + c.fault + ": the class \"M6\" is not read"});
    EXPECT_EQ(TreeText(d), "Tolerance Library\n  Holes\n    M8\n      Size\n");
  }
  AnswerSeverance(IDCANCEL);
  Tree().OnUpdateFromToleranceLibrary();
  EXPECT_EQ(listed, c.fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Bore A"});
  EXPECT_EQ(SizeOf(a), c.fault.empty() ? std::make_pair(6.4, 6.6) : std::make_pair(1.0, 2.0));
  // No tolerance of the class reached Bore A, with its values or without.
  int tolerances = 0;
  qxtest::As<IAPFeature>(a.p)->GetNumTolerances(&tolerances);
  EXPECT_EQ(tolerances, c.fault.empty() ? 2 : 1);
  EXPECT_EQ(LinkOf(a), (std::pair<long, int>{1, 1}));
  EXPECT_EQ(SizeOf(b), (std::pair<double, double>{8.4, 8.6}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LibraryFaultTest,
    ::testing::Values(
        FaultCase{"intact", "", "", ""},
        FaultCase{"a decimal comma in the geometry", "height=\"10\"", "height=\"10,5\"",
                  "height \"10,5\" of holefeat is not a number"},
        FaultCase{"letters after a limit", "max=\"6.6\"", "max=\"6.6x\"", "max \"6.6x\" of sizetol is not a number"},
        FaultCase{"a limit missing", " max=\"6.6\"", "", "sizetol has no max"},
        FaultCase{"an empty zone", "size=\"0.1\"", "size=\"\"", "size \"\" of gdttol is empty"},
        FaultCase{"a datum without its modifier", "type=\"pri\" modifier=\"none\"", "type=\"pri\"",
                  "datum has no modifier"},
        FaultCase{"a skewness past the range", "sizeskew=\"0\"", "sizeskew=\"1e400\"",
                  "sizeskew \"1e400\" of distinfo is beyond the range of numbers"},
        FaultCase{"a tol without its category", "type=\"size\" category=\"size\"", "type=\"size\"",
                  "tol has no category"},
        // A tolerance without its values, of each category, or of one the
        // library has no place for.
        FaultCase{"a size tol without its sizetol", kSizeTol, "<tol type=\"size\" category=\"size\">\n",
                  "tol of category \"size\" has no sizetol"},
        FaultCase{"a location tol without its gdttol", kLocationTol, "<tol type=\"gdt\" category=\"location\">\n",
                  "tol of category \"location\" has no gdttol"},
        FaultCase{"an orientation tol without its gdttol", kDistinfo,
                  "<tol type=\"gdt\" category=\"orientation\">\n</tol>\n" + kDistinfo,
                  "tol of category \"orientation\" has no gdttol"},
        FaultCase{"a form tol without its gdttol", kDistinfo,
                  "<tol type=\"gdt\" category=\"form\">\n</tol>\n" + kDistinfo,
                  "tol of category \"form\" has no gdttol"},
        FaultCase{"a tol of another category", "category=\"location\"", "category=\"positon\"",
                  "category \"positon\" of tol is no category a library holds"},
        FaultCase{"a tol of no category with a tolerance in it", "category=\"location\"", "category=\"unknown\"",
                  "category \"unknown\" of tol is no category a library holds"},
        // As the window writes a tolerance of none of the four categories.
        FaultCase{"a tol of no category, empty", kDistinfo,
                  "<tol type=\"unknown\" category=\"unknown\">\n</tol>\n" + kDistinfo, ""}));

TEST_F(TolLibCommandTest, NamesAreRecordedAbsoluteAndWhole) {
  CTolLibDialog* d = ShowWith();
  const std::string longName = std::string(600, 'n') + ".xml";
  ASSERT_TRUE(d->SetLibraryFileName(longName.c_str()));
  EXPECT_EQ(std::filesystem::current_path().string() + "/" + longName, Recorded(d));
  CString folderName;
  ASSERT_TRUE(d->GetLibraryFolder(&folderName));
  EXPECT_EQ(std::filesystem::current_path().string() + "/", std::string(folderName.GetString()));
}

TEST_F(TolLibCommandTest, OpenReadsTheFileOnlyOnceItIsKnownGood) {
  const std::string first = LibraryFile("first.xml", "First");
  CTolLibDialog* d = ShowWith(first);
  ASSERT_EQ("First;", Groups(d));
  Write(Path("broken.xml"), "<?xml version=\"1.0\"?>\r\n<kyttollib");

  struct Step {
    std::optional<std::string> chosen;
    std::string groups, recorded;
    std::vector<std::string> boxes;
    bool differs;
  } steps[] = {
      {std::nullopt, "First;", first, {}, false},
      // The refusal gives the reader's reason: file and line.
      {Path("broken.xml"),
       "First;",
       first,
       {"Warning: Unable to read Tolerance Library file:\n" + Path("broken.xml") + "\nXML Parsing Error in " +
        Path("broken.xml") + " (line 2, char 11): unexpected end of input"},
       false},
      // The library is then the other file's.
      {LibraryFile("second.xml", "Second"), "Second;", Path("second.xml"), {}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.chosen.value_or("cancel"));
    Agent().ClearShown();
    Agent().AnswerFileDialog(s.chosen);
    d->OnOpen(d->RootItem());
    EXPECT_EQ(s.groups, Groups(d));
    EXPECT_EQ(s.recorded, Recorded(d));
    EXPECT_EQ(s.boxes, Shown(ShownKind::MessageBox));
    EXPECT_EQ(s.differs, d->LibraryDiffers());
  }
}

TEST_F(TolLibCommandTest, OpenOfAnotherLibraryAsksToSeverLinkedFeaturesFirst) {
  CComPtr<IAPNode> part = process->Part(nullptr, "Block");
  LinkFeature(process->Hole(part, "H", {0, 0, 0}, {0, 0, 1}, 1, 2), 1, 1);
  const std::string current = LibraryFile("lib.xml", "Current");
  LibraryFile("lib.xml", "Copy", "other");
  CTolLibDialog* d = ShowWith(current);
  ASSERT_EQ("Current;", Groups(d));
  const std::string severance = "Tolerance Library Feature Severance Notification";

  // The same file by another path: no question.
  LibraryFile("lib.xml", "Reread");
  Agent().AnswerFileDialog((folder / "other" / ".." / "lib.xml").string());
  d->OnOpen(d->RootItem());
  EXPECT_EQ("Reread;", Groups(d));
  EXPECT_TRUE(Shown(ShownKind::Dialog).empty());

  // Another file of the same name: the question, refused here. (An opened
  // library counts as changed, so first the save question: No.)
  Agent().ClearShown();
  Agent().AnswerFileDialog(Path("other/lib.xml"));
  Agent().AnswerMessageBox(IDNO);
  d->OnOpen(d->RootItem());
  EXPECT_EQ(std::vector<std::string>{severance}, Shown(ShownKind::Dialog));
  EXPECT_EQ("Reread;", Groups(d));
  EXPECT_EQ(Path("lib.xml"), Recorded(d));
}

TEST_F(TolLibCommandTest, OpenOfAChangedLibraryOffersToSaveItFirst) {
  const std::string current = LibraryFile("lib.xml", "Current");
  const std::string next = LibraryFile("next.xml", "Next");
  CTolLibDialog* d = ShowWith(current);
  const std::string question = "WARNING: The Tolerance Library has changed. \nDo you wish to save the changes?";

  // Yes, then the save dialog cancelled: nothing happens.
  ChangeLibrary(d);
  Agent().AnswerFileDialog(next);
  Agent().AnswerMessageBox(IDYES);
  Agent().AnswerFileDialog(std::nullopt);
  d->OnOpen(d->RootItem());
  EXPECT_EQ(std::vector<std::string>{question}, Shown(ShownKind::MessageBox));
  EXPECT_EQ("Current;", Groups(d));

  // Yes and saved elsewhere, then the file opens.
  Agent().ClearShown();
  Agent().AnswerFileDialog(next);
  Agent().AnswerMessageBox(IDYES);
  Agent().AnswerFileDialog(Path("saved.xml"));
  d->OnOpen(d->RootItem());
  EXPECT_EQ("Next;", Groups(d));
  EXPECT_NE(std::string::npos, Read(Path("saved.xml")).find("name=\"Current\""));

  // No: opened without saving.
  Agent().ClearShown();
  ChangeLibrary(d);
  Agent().AnswerFileDialog(current);
  Agent().AnswerMessageBox(IDNO);
  d->OnOpen(d->RootItem());
  EXPECT_EQ("Current;", Groups(d));
}

// A new hole of the process starts from the library's default hole class
// only while the library holds it: deleted, deleted with its group, gone
// with an Open of a library without default, cut (until it is pasted back)
// or lost to a second cut, it is neither the template nor the class the new
// hole links to (the other library's class has its id).
TEST_F(TolLibCommandTest, ANewFeatureStartsFromNoDefaultClassTheLibraryLost) {
  CComPtr<IAPNode> block = process->Part(nullptr, "Block");
  const std::string current = LibraryFile("lib.xml");
  std::string other = Read(current);
  other.replace(other.find("default=\"true\""), 14, "default=\"false\"");
  other.replace(other.find("\"Hole 1\""), 8, "\"Other Hole\"");
  Write(Path("other.xml"), other);
  CTolLibDialog* d = ShowWith(current);
  ASSERT_TRUE(d);
  CComPtr<IProcessViewManager> view;
  ASSERT_TRUE(View()->GetProcessView(&view));
  CComPtr<IAPElement> parent = qxtest::As<IAPElement>(block.p);
  auto reopen = [&](const std::string& path) {
    Agent().AnswerFileDialog(path);
    Agent().AnswerMessageBox(IDNO);  // the changed library is not saved first
    d->OnOpen(d->RootItem());
    Agent().DropAnswers();
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* name;
    int id;
  } steps[] = {
      {"the default as read", [] {}, "Hole 1", 1},
      {"deleted", [&] { Command(d, "Tolerance Library/Holes/Hole 1", 33057); }, "Hole", 0},
      {"read again", [&] { reopen(current); }, "Hole 1", 1},
      {"deleted with its group", [&] { Command(d, "Tolerance Library/Holes", 33057); }, "Hole", 0},
      {"read again", [&] { reopen(current); }, "Hole 1", 1},
      {"another library opened", [&] { reopen(Path("other.xml")); }, "Hole", 0},
      {"read again", [&] { reopen(current); }, "Hole 1", 1},
      {"cut with its group", [&] { Command(d, "Tolerance Library/Holes", 33053); }, "Hole", 0},
      {"pasted back", [&] { Command(d, "Tolerance Library", 33045); }, "Hole 1", 1},
      {"cut, then lost to a second cut",
       [&] {
         Command(d, "Tolerance Library/Holes", 33053);
         Command(d, "Tolerance Library", 33037);
         Agent().AnswerMessageBox(IDOK);
         Command(d, "Tolerance Library/Feature Group", 33053);
         Command(d, "Tolerance Library", 33045);
       },
       "Hole", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    CFeatHoleData hole(1, nullptr, view, parent);
    EXPECT_EQ(s.name, std::string(hole.m_name));
    EXPECT_EQ(s.id, hole.m_libraryId);
    EXPECT_EQ(s.id ? 1 : 0, hole.m_libraryFlag);
    CString className = "unchanged";
    hole.GetLibraryClassName(&className);
    EXPECT_EQ(s.id ? "Hole 1" : "", std::string(className));
  }
}

// A group cut from one library and pasted into another that has a class
// of its kind with its id: the pasted class takes a new id, drawn as a
// copy's, so that each id of a kind names one class; the other classes, and
// pasted classes whose id is free, keep theirs.
TEST_F(TolLibCommandTest, APastedClassWhoseIdItsKindAlreadyHasTakesANewOne) {
  const std::string current = LibraryFile("lib.xml");
  const std::string other = LibraryFile("other.xml", "Mine");
  CTolLibDialog* d = ShowWith(current);
  ASSERT_TRUE(d);
  Command(d, "Tolerance Library/Holes", 33053);
  Agent().AnswerFileDialog(other);
  Agent().AnswerMessageBox(IDNO);
  d->OnOpen(d->RootItem());
  Agent().DropAnswers();
  Command(d, "Tolerance Library", 33045);
  auto idOf = [&](const std::string& path) {
    HTREEITEM item = Item(d, path);
    return item ? LinkOf(d->ItemData(item)->element).second : -1;
  };
  EXPECT_EQ(1, idOf("Tolerance Library/Mine/Hole 1"));
  EXPECT_EQ(2, idOf("Tolerance Library/Holes/Hole 1"));
  std::uint32_t counter = 0;
  ASSERT_TRUE(d->GetClassCounter(51, &counter));
  EXPECT_EQ(2u, counter);
  // Cut and pasted within the library, a class keeps its id.
  Command(d, "Tolerance Library/Holes", 33053);
  Command(d, "Tolerance Library", 33045);
  EXPECT_EQ(2, idOf("Tolerance Library/Holes/Hole 1"));
  const std::string written = Written(d);
  EXPECT_EQ(1u, Count(written, "featid=\"1\"")) << written;
  EXPECT_EQ(1u, Count(written, "featid=\"2\"")) << written;
}

TEST_F(TolLibCommandTest, ImportAddsGroupsWithNewIdsAndKeepsTheFileName) {
  const std::string current = LibraryFile("lib.xml", "Current");
  CTolLibDialog* d = ShowWith(current);
  Agent().AnswerFileDialog(current);
  d->OnImport(d->RootItem());
  EXPECT_EQ("Current;Current_1;", Groups(d));
  EXPECT_EQ(current, Recorded(d));
  EXPECT_TRUE(d->LibraryDiffers());
  const std::string text = Written(d);
  EXPECT_NE(std::string::npos, text.find("featid=\"2\""));
  EXPECT_NE(std::string::npos, text.find("holecount=\"2\""));

  Agent().AnswerFileDialog(Path("none.xml"));
  d->OnImport(d->RootItem());
  EXPECT_EQ(std::vector<std::string>{"Warning: Unable to read Tolerance Library file:\n" + Path("none.xml") +
                                     ": No such file or directory"},
            Shown(ShownKind::MessageBox));
  EXPECT_EQ("Current;Current_1;", Groups(d));
}

TEST_F(TolLibCommandTest, SaveWritesTheCurrentFileAndWithoutOneAsksForIt) {
  const std::string current = LibraryFile("lib.xml", "Current");
  CTolLibDialog* d = ShowWith(current);
  ChangeLibrary(d);
  Write(Path("tl_standard.dtd"), "<!-- ours -->");
  EXPECT_TRUE(d->OnSave(d->RootItem()));
  EXPECT_FALSE(d->LibraryDiffers());
  EXPECT_EQ(Written(d), Read(current));
  EXPECT_EQ("<!-- ours -->", Read(Path("tl_standard.dtd")));
  EXPECT_TRUE(Shown(ShownKind::MessageBox).empty());
}

// No installation and nothing recorded: no name at all.
TEST_F(TolLibCommandTest, SaveWithoutAFileNameRunsAsSaveAs) {
  CTolLibDialog* d = ShowWith();
  ChangeLibrary(d);
  Agent().AnswerFileDialog(std::nullopt);
  d->OnSave(d->RootItem());
  EXPECT_EQ(1u, Shown(ShownKind::FileDialog).size());
  EXPECT_TRUE(d->LibraryDiffers());  // cancelled: nothing written, still changed
  Agent().AnswerFileDialog(Path("new.xml"));
  d->OnSave(d->RootItem());
  EXPECT_FALSE(d->LibraryDiffers());
  EXPECT_EQ(Path("new.xml"), Recorded(d));
  EXPECT_EQ(Written(d), Read(Path("new.xml")));
}

TEST_F(TolLibCommandTest, AFailedWriteKeepsNameFlagAndOldFile) {
  const std::string current = LibraryFile("lib.xml", "Current");
  CTolLibDialog* d = ShowWith(current);
  ChangeLibrary(d);
  Agent().AnswerFileDialog(Path("missing/new.xml"));
  EXPECT_FALSE(d->OnSaveAs(d->RootItem()));
  const std::string reason =
      Path("missing/tl_standard.dtd") + ": cannot create a temporary file: No such file or directory";
  EXPECT_EQ((std::vector<std::string>{"ERROR: Unable to Open File\n" + reason,
                                      "Warning: Unable to write Tolerance Library file:\n" + Path("missing/new.xml") +
                                          "\n" + reason}),
            Shown(ShownKind::MessageBox));
  EXPECT_TRUE(d->LibraryDiffers());
  EXPECT_EQ(current, Recorded(d));

  const std::string before = Read(current);
  qx::procmodel::InjectFault("IAPElement::GetName", 1, E_FAIL);
  EXPECT_FALSE(d->OnSave(d->RootItem()));
  EXPECT_EQ(before, Read(current));
  EXPECT_TRUE(d->LibraryDiffers());
}

TEST_F(TolLibCommandTest, SaveAsAndExportPutTheDtdBesideTheNewFile) {
  const std::string zur = Install();
  const std::string current = LibraryFile("lib.xml", "Current");
  Write(Path("tl_standard.dtd"), Read(DataFile("tl_standard.dtd")) + "<!-- current -->\n");
  CTolLibDialog* d = ShowWith(current);
  std::filesystem::create_directories(folder / "a");
  std::filesystem::create_directories(folder / "b");
  std::filesystem::create_directories(folder / "c");

  // Export: from the current library's folder; name and flag stay.
  ChangeLibrary(d);
  Agent().AnswerFileDialog(Path("a/export.xml"));
  EXPECT_TRUE(d->OnExport(d->RootItem()));
  EXPECT_EQ(Read(Path("tl_standard.dtd")), Read(Path("a/tl_standard.dtd")));
  EXPECT_EQ(current, Recorded(d));
  EXPECT_TRUE(d->LibraryDiffers());

  // Save As: the same, and the new file becomes current.
  Agent().AnswerFileDialog(Path("b/saved.xml"));
  EXPECT_TRUE(d->OnSaveAs(d->RootItem()));
  EXPECT_EQ(Read(Path("tl_standard.dtd")), Read(Path("b/tl_standard.dtd")));
  EXPECT_EQ(Path("b/saved.xml"), Recorded(d));
  EXPECT_FALSE(d->LibraryDiffers());

  // The current folder has none now: the installation's copy.
  std::filesystem::remove(Path("b/tl_standard.dtd"));
  Agent().AnswerFileDialog(Path("c/again.xml"));
  EXPECT_TRUE(d->OnSaveAs(d->RootItem()));
  EXPECT_EQ(Read(zur + "tl_standard.dtd"), Read(Path("c/tl_standard.dtd")));

  // Neither: said, and the library file stays written.
  std::filesystem::remove(Path("c/tl_standard.dtd"));
  std::filesystem::remove(zur + "tl_standard.dtd");
  Agent().ClearShown();
  Agent().AnswerFileDialog(Path("a/last.xml"));
  std::filesystem::remove(Path("a/tl_standard.dtd"));
  EXPECT_TRUE(d->OnSaveAs(d->RootItem()));
  EXPECT_EQ(std::vector<std::string>{"Warning: Unable to locate tl_standard.dtd. This file is required to read in "
                                     "Tolerance Library XML file."},
            Shown(ShownKind::MessageBox));
  EXPECT_EQ(Written(d), Read(Path("a/last.xml")));
}

// The DTD goes beside the file in one step with the file: where it cannot
// be written, the library is not written either (it could not be read
// back), and the message says why. Save As and Export alike.
TEST_F(TolLibCommandTest, ADtdThatCannotBeWrittenStopsTheWriteWithItsReason) {
  const std::string current = LibraryFile("lib.xml", "Current");
  CTolLibDialog* d = ShowWith(current);
  std::filesystem::create_directories(folder / "full" / "tl_standard.dtd");  // no room for the DTD
  for (bool exporting : {false, true}) {
    SCOPED_TRACE(exporting ? "Export" : "Save As");
    ChangeLibrary(d);
    Agent().ClearShown();
    Agent().AnswerFileDialog(Path("full/saved.xml"));
    EXPECT_FALSE(exporting ? d->OnExport(d->RootItem()) : d->OnSaveAs(d->RootItem()));
    const std::string reason =
        Path("full/tl_standard.dtd") + ": cannot replace a folder: only a regular file is replaced";
    EXPECT_EQ((std::vector<std::string>{"ERROR: Unable to Open File\n" + reason,
                                        "Warning: Unable to write Tolerance Library file:\n" + Path("full/saved.xml") +
                                            "\n" + reason}),
              Shown(ShownKind::MessageBox));
    EXPECT_FALSE(std::filesystem::exists(Path("full/saved.xml")));
    EXPECT_TRUE(d->LibraryDiffers());
    EXPECT_EQ(current, Recorded(d));
  }
}

// Save replaces only a library file. A process document recorded as the
// library's file (the host read the library from it) is kept: the library
// goes to a new library file when the person says so. The installation's
// default, the current file until a Save As, is replaced only after a
// question that names it.
// A library file with a comment and an internal subset before its root
// element is still a library file.
enum class Current { Library, LibraryWithProlog, ProcessDocument, InstalledDefault };
struct SaveCase {
  const char* name;
  Current current;
  std::vector<int> boxAnswers;
  std::optional<const char*> chosen;  // the Save As answer below the test's folder (null: Cancel), when asked
  bool asked;                         // a question before anything is written
  const char* writtenTo;              // below the test's folder; "" for nothing written
};

class TolLibSave : public TolLibCommandTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(TolLibSave, ReplacesOnlyALibraryFileAndAsksBeforeTheInstalledDefault) {
  const SaveCase& c = GetParam();
  std::string current;
  CTolLibDialog* d = nullptr;
  if (c.current == Current::InstalledDefault) {
    current = Install() + "tl_standard.xml";
    d = ShowWith();
  } else if (c.current != Current::ProcessDocument) {
    current = LibraryFile("lib.xml", "Current");
    // Written before the window reads it: a file changed after that is
    // asked about before it is replaced.
    if (c.current == Current::LibraryWithProlog) {
      std::string text = Read(current);
      const std::size_t root = text.find("<kyttollib");
      text.insert(root,
                  "<!-- <pdo> -->\n"
                  "<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\" [ <!ENTITY x \"]>\"> <!-- ] > --> ]>\n");
      text.erase(text.find("<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">"), 45);
      Write(current, "\xEF\xBB\xBF" + text);
    }
    d = ShowWith(current);
  } else {
    current = Path("lib.pdo");
    std::filesystem::copy_file(std::string(QX_SOURCE_DIR) + "/examples/tollib_library.pdo", current);
    d = ShowWith();
    ASSERT_TRUE(d && d->SetLibraryFileName(current.c_str()));
  }
  ASSERT_TRUE(d);
  ASSERT_EQ(current, Recorded(d));
  const std::string before = Read(current);
  ReadInto(d, LibraryFile("added.xml", "Added"), true);  // a change to save
  for (int answer : c.boxAnswers) Agent().AnswerMessageBox(answer);
  if (c.chosen) Agent().AnswerFileDialog(*c.chosen ? std::optional<std::string>(Path(*c.chosen)) : std::nullopt);
  Agent().ClearShown();
  EXPECT_TRUE(d->OnSave(d->RootItem()));
  EXPECT_EQ(Agent().PendingAnswers(), 0u);

  const std::vector<std::string> boxes = Shown(ShownKind::MessageBox);
  if (c.asked) {
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(),
              c.current == Current::InstalledDefault
                  ? "Confirm Save: " + current + " is the installation's default Tolerance Library.\n"
                                                 "Do you want to replace it?"
                  : "Warning: " + current + " is not a Tolerance Library file.\n"
                                            "Do you wish to save the Tolerance Library to a new file?");
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  const auto& shown = Agent().Shown();
  const auto dialog =
      std::find_if(shown.begin(), shown.end(), [](const auto& e) { return e.kind == ShownKind::FileDialog; });
  ASSERT_EQ(dialog != shown.end(), c.chosen.has_value());
  // Offered under the same name, as a library file.
  if (c.chosen) {
    EXPECT_EQ(dialog->lines.at(0), Path("lib.xml"));
  }
  if (*c.writtenTo) {
    EXPECT_EQ(Written(d), Read(Path(c.writtenTo)));
    EXPECT_EQ(Path(c.writtenTo), Recorded(d));
    EXPECT_FALSE(d->LibraryDiffers());
  } else {
    EXPECT_EQ(current, Recorded(d));
    EXPECT_TRUE(d->LibraryDiffers());
  }
  if (Path(c.writtenTo) != current) {
    EXPECT_EQ(before, Read(current)) << "the current file is as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TolLibSave,
    ::testing::Values(
        SaveCase{"LibraryFile", Current::Library, {}, std::nullopt, false, "lib.xml"},
        SaveCase{"LibraryFileWithProlog", Current::LibraryWithProlog, {}, std::nullopt, false, "lib.xml"},
        SaveCase{"ProcessDocumentToANewFile", Current::ProcessDocument, {IDYES}, "saved.xml", true, "saved.xml"},
        SaveCase{"ProcessDocumentDeclined", Current::ProcessDocument, {IDNO}, std::nullopt, true, ""},
        SaveCase{"ProcessDocumentSaveAsCancelled", Current::ProcessDocument, {IDYES}, nullptr, true, ""},
        SaveCase{"InstalledDefaultReplaced", Current::InstalledDefault, {IDYES}, std::nullopt, true,
                 "install/Program/ZurEru/tl_standard.xml"},
        SaveCase{"InstalledDefaultKept", Current::InstalledDefault, {IDNO}, std::nullopt, true, ""},
        SaveCase{"InstalledDefaultUnanswered", Current::InstalledDefault, {}, std::nullopt, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A library or DTD the system will not let be written says why, below the
// words the command has always said; the library and the DTD are written
// in one step, so a save that fails leaves both as they were, a DTD of
// another text beside the target included (though it would fit where the
// library does not).
TEST_F(TolLibCommandTest, AWriteThatFailsSaysTheSystemsReason) {
  const std::string current = LibraryFile("lib.xml", "Current");
  CTolLibDialog* d = ShowWith(current);
  struct Case {
    const char* name;
    const char* besideBefore;  // the DTD the target's folder has; null: none, "": the current one
    const char* sourceDtd;     // the current folder's DTD, when it is to be a short one
    const char* failing;
  } cases[] = {
      {"library", "", nullptr, "big/lib.xml"},
      {"dtd", nullptr, nullptr, "small/tl_standard.dtd"},
      {"library after a dtd that fits", "<!-- another -->\n", "<!ELEMENT kyttollib ANY>\n", "fits/lib.xml"},
  };
  const std::string dtd = Read(Path("tl_standard.dtd"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sub = std::string(c.failing).substr(0, std::string(c.failing).find('/'));
    std::filesystem::create_directories(folder / sub);
    if (c.besideBefore && !*c.besideBefore) PlaceDtd(sub);
    if (c.besideBefore && *c.besideBefore) Write(Path(sub + "/tl_standard.dtd"), c.besideBefore);
    Write(Path("tl_standard.dtd"), c.sourceDtd ? c.sourceDtd : dtd);
    const std::string beside = Read(Path(sub + "/tl_standard.dtd"));
    const std::string target = Path(sub + "/lib.xml");
    ChangeLibrary(d);
    Agent().ClearShown();
    Agent().AnswerFileDialog(target);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64;  // below the library's text and the DTD's, above a short DTD
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = d->OnSaveAs(d->RootItem());
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_FALSE(saved);
    const std::string reason = Path(c.failing) + ": cannot write: File too large";
    EXPECT_EQ((std::vector<std::string>{"ERROR: Unable to Open File\n" + reason,
                                        "Warning: Unable to write Tolerance Library file:\n" + target + "\n" + reason}),
              Shown(ShownKind::MessageBox));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(beside, Read(Path(sub + "/tl_standard.dtd")));
    EXPECT_EQ(std::filesystem::exists(Path(sub + "/tl_standard.dtd")), c.besideBefore != nullptr);
    EXPECT_TRUE(d->LibraryDiffers());
    EXPECT_EQ(current, Recorded(d));
  }
}

// The host's way in: a library file read into the view's library before
// the library window opens.
class TolLibViewReadTest : public TolLibCommandTest {
 protected:
  IProcessViewManager* OpenedView() {
    Open();
    return host->View(host->ActiveView());
  }
  // The groups under the library document's root, without any window.
  std::string DocumentGroups() const {
    std::string out;
    CComPtr<IAPPointerList> roots;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&roots));
    CComPtr<IAPNode> root;
    int count = 0;
    if (FAILED(library->GetRoots(roots)) || FAILED(roots->GetLength(&count)) || count < 1 ||
        FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))))
      return "<no root>";
    int groups = 0;
    library->GetNumChildren(root, &groups);
    for (int i = 0; i < groups; ++i) {
      CComPtr<IAPNode> group;
      if (SUCCEEDED(library->GetChild(root, i, &group))) out += qxtest::NameOf(group) + ";";
    }
    return out;
  }
};

TEST_F(TolLibViewReadTest, TheLibraryWindowShowsTheFileReadBeforeItOnceAndWritesItBackAsItWas) {
  // An installed default that must not be loaded on top of the view's file.
  Install();
  const std::string path = Copy(DataFile("tl_standard.xml"));
  IProcessViewManager* view = OpenedView();
  std::string why = "?";
  ASSERT_TRUE(CTolLibDialog::ReadViewLibrary(view, path.c_str(), &why));
  EXPECT_EQ("", why);
  EXPECT_TRUE(Shown(ShownKind::Dialog).empty());
  EXPECT_EQ("Clearance Holes;Dowel Holes;Dowel Pins;Planes;Slots;Tabs;Surface Points;", DocumentGroups());

  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_TRUE(Shown(ShownKind::MessageBox).empty());
  EXPECT_EQ("Clearance Holes;Dowel Holes;Dowel Pins;Planes;Slots;Tabs;Surface Points;", Groups(d));
  EXPECT_EQ(path, Recorded(d));
  EXPECT_FALSE(d->LibraryDiffers());
  EXPECT_EQ(Read(path), Written(d));
}

TEST_F(TolLibViewReadTest, AFileTheReaderRefusesLeavesTheLibraryAndTheRecordedNameAsTheyWere) {
  const std::string good = LibraryFile("good.xml");
  std::string truncated = Read(good);
  truncated.resize(truncated.size() / 2);
  const struct {
    const char* name;
    std::string path;
    std::string reason;  // a part of why
  } cases[] = {
      {"missing", Path("none.xml"),
       "Unable to find/read Tolerance Library file: " + Path("none.xml") + ": No such file or directory"},
      {"truncated", File("truncated.xml", truncated), "XML Parsing Error"},
      {"no library", File("other.xml", "<?xml version=\"1.0\"?>\r\n<other/>\r\n"), "no kyttollib element"},
      {"no DTD", [&] {
         std::filesystem::create_directories(folder / "bare");
         Write(Path("bare/lib.xml"), Read(good));
         return Path("bare/lib.xml");
       }(),
       "tl_standard.dtd"},
  };
  IProcessViewManager* view = OpenedView();
  for (const auto& c : cases) {
    for (IProcessViewManager* v : {static_cast<IProcessViewManager*>(nullptr), view}) {
      std::string why;
      EXPECT_FALSE(CTolLibDialog::ReadViewLibrary(v, c.path.c_str(), &why)) << c.name;
      EXPECT_NE(std::string::npos, why.find(c.reason)) << c.name << ": " << why;
    }
    EXPECT_EQ("", DocumentGroups()) << c.name;
  }
  std::string why;
  EXPECT_TRUE(CTolLibDialog::ReadViewLibrary(nullptr, good.c_str(), &why));
  EXPECT_EQ("", DocumentGroups());
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  EXPECT_EQ("<none>", Recorded(d));
}

TEST_F(TolLibViewReadTest, WithoutAPathTheFileTheDocumentNamesIsRead) {
  const std::string path = LibraryFile("named.xml", "Named");
  IProcessViewManager* view = OpenedView();
  std::string why = "?";
  // Nothing named: nothing read, nothing said.
  EXPECT_TRUE(CTolLibDialog::ReadViewLibrary(view, nullptr, &why));
  EXPECT_EQ("", why);
  EXPECT_EQ("", DocumentGroups());
  CTolLibDialog(view).SetLibraryFileName(path.c_str());
  EXPECT_TRUE(CTolLibDialog::ReadViewLibrary(view, nullptr, &why));
  EXPECT_EQ("Named;", DocumentGroups());
}

}  // namespace
