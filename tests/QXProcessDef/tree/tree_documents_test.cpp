// Import, export and update of process documents: the file dialogs, the
// second document's first root, the difference listing, and what each
// refusal or failure leaves behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/xml_parse_memory.h"
#include "tree_fixture.h"

namespace {

namespace fs = std::filesystem;

class TreeDocumentsTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    dir = fs::temp_directory_path() / ("qx_tree_docs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    asmNode = b.Assembly(nullptr, "Asm");
    base = b.Part(asmNode, "Base");
    hole = b.Hole(base, "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
    cover = b.Part(asmNode, "Cover");
    pin = b.Pin(cover, "Pin", {0, 0, 0}, {0, 0, 1}, 0.9, 5);
    mount = b.AssemblyOperation(asmNode, "Mount");
    b.Constraint(mount, 2, {pin}, {hole});
    Open();
  }
  void TearDown() override {
    qx::procmodel::Journal::Enable(false);
    TreeEditTest::TearDown();
    fs::remove_all(dir);
  }
  // A second document like the assembly, whose Mount differs and which
  // brings a new measurement and a new custom operation; two extra roots.
  std::string WriteUpdate() {
    qx::procmodel::Builder other("Asm");
    CComPtr<IAPNode> ob = other.Part(nullptr, "Base");
    CComPtr<IAPNode> oh = other.Hole(ob, "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
    CComPtr<IAPNode> oc = other.Part(nullptr, "Cover");
    CComPtr<IAPNode> op = other.Pin(oc, "Pin", {0, 0, 0}, {0, 0, 1}, 0.9, 5);
    CComPtr<IAPNode> om = other.AssemblyOperation(nullptr, "Mount");
    other.Constraint(om, 3, {op}, {oh});
    other.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {op}, {oh}, 0, 1);
    other.CustomOperation(nullptr, "Probe", 1);
    other.KinematicOperation(nullptr, "Swing");
    other.AssemblyOperation(nullptr, "Fasten");
    AddRoot(other, "Second Root");
    AddRoot(other, "Third Root");
    const std::string path = (dir / "update.pdo").string();
    EXPECT_EQ(S_OK, other.document()->Save(path.c_str()));
    return path;
  }
  static void AddRoot(qx::procmodel::Builder& other, const char* name) {
    CComPtr<IAPNode> root;
    other.document()->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&root));
    As<IAPElement>(root.p)->SetName(name);
    other.document()->AddChild(nullptr, root);
  }
  std::string Journal() { return qx::procmodel::Journal::Text(); }
  // Assemblies D2 to D999 nested below the process, one level short of
  // the deepest; the last of them, and into *path its item's path.
  CComPtr<IAPNode> NestDeep(std::string* path) {
    CComPtr<IAPNode> deep;
    *path = "Process";
    for (int level = 2; level <= AP_MAX_NODE_DEPTH - 1; ++level) {
      const std::string name = "D" + std::to_string(level);
      deep = b.Assembly(deep, name.c_str());
      *path += "/" + name;
    }
    return deep;
  }
  // The document as a save writes it.
  std::string Saved() {
    const std::string path = (dir / "saved.pdo").string();
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir;
  CComPtr<IAPNode> asmNode, base, hole, cover, pin, mount;
  ConfirmationWatch watch;
};

TEST_F(TreeDocumentsTest, CancelledFileDialogsChangeNothing) {
  for (int command : {32818, 33022, 33023}) {
    qx::afx::Agent().AnswerFileDialog(std::nullopt);
    qx::procmodel::Journal::Enable(true);
    qx::procmodel::Journal::Clear();
    Tree().DispatchCommand(Find("Process/Asm"), static_cast<UINT>(command));
    const std::string journal = Journal();
    qx::procmodel::Journal::Enable(false);
    EXPECT_EQ(journal.find("IAPDocument::OpenDocument"), std::string::npos) << command;
    EXPECT_EQ(journal.find("ExportNode"), std::string::npos) << command;
    EXPECT_TRUE(Boxes().empty()) << command;
  }
  EXPECT_EQ(Children(asmNode), "Base,Cover,Mount");
  // Import and update open; export saves under the element's name.
  std::vector<std::string> dialogs;
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::FileDialog)
      dialogs.push_back(e.caption + "|" + e.lines.at(0) + "|" + e.lines.at(1) + "|" + std::to_string(e.flags));
  EXPECT_EQ(dialogs, (std::vector<std::string>{"Open||Process Document (*.pdo)|*.pdo|||6",
                                               "Save As|Asm|Process Document (*.pdo)|*.pdo|||6",
                                               "Open||Process Document (*.pdo)|*.pdo|||6"}));
}

TEST_F(TreeDocumentsTest, ImportGraftsOnlyTheFirstRoot) {
  const std::string path = WriteUpdate();
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_TRUE(Tree().OnImportDocument(Find("Process/Asm")));
  EXPECT_EQ(Children(asmNode), "Base,Cover,Mount,Asm");
  EXPECT_TRUE(Find("Process/Asm/Asm/Mount"));
  EXPECT_EQ(Children(b.root()), "Asm");
  EXPECT_TRUE(Boxes().empty());
  // A file that will not open changes nothing; the reader's reason names it.
  qx::afx::Agent().AnswerFileDialog((dir / "missing.pdo").string());
  EXPECT_FALSE(Tree().OnImportDocument(Find("Process/Asm")));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not open the requested PDO document.\n" +
                                                  (dir / "missing.pdo").string() +
                                                  ":0: cannot open the file: No such file or directory"});
  EXPECT_EQ(Children(asmNode), "Base,Cover,Mount,Asm");
}

// The second document's extra roots that the model will not take out
// refuse the import, said, whichever of them it is: nothing comes in.
TEST_F(TreeDocumentsTest, AnImportWhoseExtraRootsStayIsRefusedAndSaid) {
  const std::string path = WriteUpdate();
  for (int nth : {1, 2}) {
    qx::afx::Agent().ClearShown();
    qx::afx::Agent().AnswerFileDialog(path);
    qx::procmodel::InjectFault("IAPDocument::DeleteNodeFromProcess", nth, E_FAIL);
    EXPECT_FALSE(Tree().OnImportDocument(Find("Process/Asm"))) << nth;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not import the requested PDO document."}) << nth;
    EXPECT_EQ(Children(asmNode), "Base,Cover,Mount") << nth;
  }
}

// A document whose later token is past the longest a reader takes is
// refused by the import, the line and the bound named, once read that far;
// the tree is as it was and the next import comes in.
TEST_F(TreeDocumentsTest, AnImportOfATokenPastTheBoundIsRefusedWhereItIs) {
  const std::size_t longest = qx::files::XmlParseMemory::kLongestToken;
  const std::string path = (dir / "long.pdo").string();
  {
    std::string text = "<?xml version=\"1.0\"?>\n<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" name=\"";
    text.append(2 * longest + 1, 'x');
    text += "\"/>\n</pdo>\n";
    std::ofstream(path, std::ios::binary) << text;
  }
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_FALSE(Tree().OnImportDocument(Find("Process/Asm")));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not open the requested PDO document.\n" + path +
                                                  ":3: a name, value, comment or text longer than " +
                                                  std::to_string(longest) + " characters"});
  EXPECT_EQ(Children(asmNode), "Base,Cover,Mount");
  fs::remove(path);
  qx::afx::Agent().AnswerFileDialog(WriteUpdate());
  EXPECT_TRUE(Tree().OnImportDocument(Find("Process/Asm")));
  EXPECT_EQ(Children(asmNode), "Base,Cover,Mount,Asm");
}

TEST_F(TreeDocumentsTest, ExportWarnsOfTheSearchPathAndStillWrites) {
  const std::string path = (dir / "out.pdo").string();
  qx::afx::Agent().AnswerFileDialog(path);
  qx::procmodel::InjectFault("IAPDocument::SetAssemblyDirectory", 1, E_FAIL);
  EXPECT_TRUE(Tree().OnExportDocument(Find("Process/Asm")));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to save the search path.");
  EXPECT_EQ(boxes[0].caption, "Warning");
  ASSERT_TRUE(fs::exists(path));
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, back->OpenDocument(path.c_str()));
  qx::afx::Agent().ClearShown();
  qx::procmodel::InjectFault("IAPDocument2::ExportNode", 1, E_FAIL);
  qx::afx::Agent().AnswerFileDialog(path);
  qx::afx::Agent().AnswerMessageBox(IDYES);  // replace the first export
  EXPECT_FALSE(Tree().OnExportDocument(Find("Process/Asm")));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{path + " already exists.\nDo you want to replace it?",
                                                  "Can not export the requested PDO document."}));
}

TEST_F(TreeDocumentsTest, UpdateListsEachPairAndMarksWhatItBringsIn) {
  const std::string path = WriteUpdate();
  watch.Start();
  watch.Answer(IDOK);
  qx::afx::Agent().AnswerFileDialog(path);
  // The listing in its own order.
  std::vector<std::string> lines;
  qx::afx::Agent().SetPrompt([&](const qx::afx::ShownEvent& e) {
    if (e.kind != qx::afx::ShownKind::Dialog || e.caption != "Are you sure?") return;
    auto* box = static_cast<CListBox*>(CWnd::FromHandle(qx::afx::FindControl(e.hwnd, 412)));
    CString text;
    for (int i = 0; box && i < box->GetCount(); ++i) {
      box->GetText(i, text);
      lines.emplace_back(text.GetString());
    }
  });
  EXPECT_TRUE(Tree().OnUpdateFromDocument(Find("Process/Asm")));
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(lines[0].rfind("Asy Op:  ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("      ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1][6], ' ');
  EXPECT_EQ(lines[2], std::string(50, '*'));
  // Each shows its state as a tree filled from the saved document does (a
  // custom operation carries no update mark).
  const std::string saved = (dir / "updated.pdo").string();
  ASSERT_EQ(S_OK, b.document()->Save(saved.c_str()));
  CComPtr<IAPDocument> again = qx::procmodel::NewDocument();
  ASSERT_EQ(S_OK, again->OpenDocument(saved.c_str()));
  documents.emplace_back(again);
  CComPtr<IQXProcessDefMgr> reopenedMgr = ManagerOf(host->OpenView(again));
  ASSERT_TRUE(reopenedMgr);
  CQXProcessTreeCtrl& reopened =
      static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(reopenedMgr.p))->TreeView()->Tree();
  const auto image = [](CQXProcessTreeCtrl& tree, const std::string& path) {
    int shown = -1, selected = -1;
    if (HTREEITEM item = qx::afx::FindTreeItem(tree.m_hWnd, TreePath(path))) tree.GetItemImage(item, shown, selected);
    return shown;
  };
  struct Expect {
    const char* name;
    int image;
  } expected[] = {{"Gap", 32}, {"Probe", 26}, {"Swing", 40}, {"Fasten", 34}};
  for (const Expect& e : expected) {
    CComPtr<IAPNode> node = Child(asmNode, e.name);
    ASSERT_TRUE(node) << e.name;
    long active = 1, marked = 0;
    if (CComPtr<IAPOperation3> op = As<IAPOperation3>(node.p)) {
      op->GetActive(&active);
      op->GetUpdateMark(&marked);
      EXPECT_EQ(marked, 1) << e.name;
    } else {
      As<IAPCustomOperation2>(node.p)->GetActive(&active);
    }
    EXPECT_EQ(active, 0) << e.name;
    const std::string path = std::string("Process/Asm/") + e.name;
    EXPECT_EQ(image(Tree(), path), e.image) << e.name;
    EXPECT_EQ(image(Tree(), path), image(reopened, path)) << e.name << ": another icon after a reopen";
  }
}

TEST_F(TreeDocumentsTest, UpdateEndsTheComparisonOnEveryWayOut) {
  const std::string path = WriteUpdate();
  struct Case {
    const char* what;
    const char* fault;  // "" for none
    int answer;
    BOOL result;
    bool imports;  // the import is tried, and ended after it
  } cases[] = {
      {"Cancel at the listing", "", IDCANCEL, FALSE, false},
      {"a label that cannot be read", "IAPDocument2::GetNodeLabel", IDOK, FALSE, false},
      {"a failed import", "IAPDocument2::ImportForUpdate", IDOK, FALSE, true},
  };
  for (const Case& c : cases) {
    qx::afx::Agent().Reset();
    watch.Start();
    watch.Answer(c.answer);
    qx::afx::Agent().AnswerFileDialog(path);
    qx::procmodel::Journal::Enable(true);
    qx::procmodel::Journal::Clear();
    if (*c.fault) qx::procmodel::InjectFault(c.fault, 1, E_FAIL);
    EXPECT_EQ(Tree().OnUpdateFromDocument(Find("Process/Asm")), c.result) << c.what;
    qx::procmodel::ClearFaults();
    const std::string journal = Journal();
    qx::procmodel::Journal::Enable(false);
    const auto cancelled = journal.rfind("IAPDocument2::CancelUpdate");
    const auto imported = journal.find("IAPDocument2::ImportForUpdate");
    EXPECT_NE(cancelled, std::string::npos) << c.what;
    EXPECT_EQ(imported != std::string::npos, c.imports) << c.what;
    if (c.imports) {
      EXPECT_GT(cancelled, imported) << c.what;
    }
    EXPECT_EQ(Children(asmNode), "Base,Cover,Mount") << c.what;
  }
}

// An update that would pass a limit of the tree is refused whole, naming
// the limit, before it changes anything; one the model fails part way
// leaves the document as it was.
TEST_F(TreeDocumentsTest, UpdateAtALimitOrFailingPartWayChangesNothing) {
  // 999 nested assemblies and a part at level 1000. The update's X1 fits
  // beside the part, its X2 under the part would be one level too deep.
  std::string deepPath;
  b.Part(NestDeep(&deepPath), "P");
  qx::procmodel::Builder tooDeep("D999");
  tooDeep.Measurement(nullptr, "X1", AP_MEASURE_ZCOORD, {}, {}, 0, 1);
  tooDeep.Measurement(tooDeep.Part(nullptr, "P"), "X2", AP_MEASURE_ZCOORD, {}, {}, 0, 1);
  const std::string tooDeepPath = (dir / "deep.pdo").string();
  ASSERT_EQ(S_OK, tooDeep.document()->Save(tooDeepPath.c_str()));
  // A diamond of ten levels: its End shows 1,024 times, so that 1,000 new
  // operations under it would show as more than a million tree items. Made
  // from the bottom up and put in place whole, so that the tree shows it.
  auto make = [&](const std::string& name) {
    CComPtr<IAPNode> node;
    b.document()->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&node));
    As<IAPElement>(node.p)->SetName(name.c_str());
    return node;
  };
  CComPtr<IAPNode> below = make("End");
  std::string endPath = "/End";
  for (int level = 9; level >= 0; --level) {
    CComPtr<IAPNode> left = make("L" + std::to_string(level)), right = make("R" + std::to_string(level));
    ASSERT_EQ(S_OK, b.document()->AddChild(left, below));
    ASSERT_EQ(S_OK, b.document()->AddChild(right, below));
    below = make(level == 0 ? std::string("Diamond") : "N" + std::to_string(level - 1));
    ASSERT_EQ(S_OK, b.document()->AddChild(below, left));
    ASSERT_EQ(S_OK, b.document()->AddChild(below, right));
    endPath = "/" + (level == 0 ? std::string("Diamond") : "N" + std::to_string(level - 1)) + "/L" +
              std::to_string(level) + endPath;
  }
  ASSERT_EQ(S_OK, b.document()->AddChild(b.root(), below));
  endPath = "Process" + endPath;
  qx::procmodel::Builder shared("End");
  for (int i = 0; i < 1000; ++i)
    shared.Measurement(nullptr, ("M" + std::to_string(i)).c_str(), AP_MEASURE_ZCOORD, {}, {}, 0, 1);
  const std::string sharedPath = (dir / "shared.pdo").string();
  ASSERT_EQ(S_OK, shared.document()->Save(sharedPath.c_str()));
  const std::string partWay = WriteUpdate();
  struct Case {
    const char* what;
    std::string file, item;
    const char* fault;  // "" for none
    const char* said;
  } cases[] = {
      {"the depth bound", tooDeepPath, deepPath, "", "would nest more than 1000 levels deep"},
      {"the sharing bound", sharedPath, endPath, "", "more than 1000000 tree items"},
      {"a mark the model refuses", partWay, "Process/Asm", "IAPOperation3::SetUpdateMark",
       "Can not import the requested PDO document."},
  };
  for (const Case& c : cases) {
    const std::string before = Saved();
    qx::afx::Agent().Reset();
    watch.Start();
    watch.Answer(IDOK);
    qx::afx::Agent().AnswerFileDialog(c.file);
    HTREEITEM item = Find(c.item);
    std::string shown;
    for (std::size_t at = c.item.find('/'); at != std::string::npos && Find(c.item.substr(0, at));
         at = c.item.find('/', at + 1))
      shown = c.item.substr(0, at);
    ASSERT_TRUE(item) << c.what << ": shown down to " << shown;
    if (*c.fault) qx::procmodel::InjectFault(c.fault, 2, E_FAIL);
    EXPECT_FALSE(Tree().OnUpdateFromDocument(item)) << c.what;
    qx::procmodel::ClearFaults();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u) << c.what << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(c.said), std::string::npos) << c.what << ": " << boxes[0];
    EXPECT_EQ(before, Saved()) << c.what;
  }
}

// An update brings each operation alone: what is below it in the second
// document stays there. Measured so, an operation at the deepest level
// the tree allows comes in, though its child there would be one too deep.
TEST_F(TreeDocumentsTest, UpdateMeasuresEachOperationAsItComesIn) {
  std::string deepPath;
  CComPtr<IAPNode> deep = NestDeep(&deepPath);
  qx::procmodel::Builder other("D999");
  other.Part(other.Measurement(nullptr, "X", AP_MEASURE_ZCOORD, {}, {}, 0, 1), "Below");
  const std::string path = (dir / "operation_with_child.pdo").string();
  ASSERT_EQ(S_OK, other.document()->Save(path.c_str()));
  qx::afx::Agent().AnswerFileDialog(path);
  HTREEITEM item = Find(deepPath);
  ASSERT_TRUE(item);
  EXPECT_TRUE(Tree().OnUpdateFromDocument(item));
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(Children(deep), "X");
  CComPtr<IAPNode> brought = Child(deep, "X");
  ASSERT_TRUE(brought);
  EXPECT_EQ(Children(brought), "");
}

}  // namespace
