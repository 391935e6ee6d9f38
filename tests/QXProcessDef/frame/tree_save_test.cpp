// Save through the tree (chosen, cancelled, failing) and the document
// preferences kept on the process root.
#include <filesystem>
#include <string>

#include "frame_fixture.h"

namespace {

using qx::procmodel::Builder;

class TreeSaveTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    dir = std::filesystem::temp_directory_path() /
          ("tree_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    mgr = nullptr;
    FrameTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  void Open(IAPDocument* doc) {
    documents.emplace_back(doc);
    ULONG view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
  }
  int Roots(IAPDocument* doc) {
    CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
    doc->GetRoots(list);
    int n = 0;
    list->GetLength(&n);
    return n;
  }
  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  std::filesystem::path dir;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};

// Two extra roots besides the process root.
CComPtr<IAPDocument> ThreeRoots(Builder& b) {
  for (const char* name : {"Spare 1", "Spare 2"}) {
    CComPtr<IAPNode> extra;
    b.document()->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&extra));
    b.document()->AddChild(nullptr, extra);
    (void)name;
  }
  return b.document();
}

TEST_F(TreeSaveTest, ChosenSaveWritesTheProcessRootOnly) {
  Builder b;
  b.Part(nullptr, "Body");
  CComPtr<IAPDocument> doc = ThreeRoots(b);
  Open(doc);
  const std::string path = (dir / "saved.pdo").string();
  qx::afx::Agent().AnswerFileDialog(path);
  EXPECT_EQ(mgr->Save(), S_OK);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Roots(doc), 1);
  CComPtr<IAPDocument> back = qx::procmodel::NewDocument();
  ASSERT_EQ(back->OpenDocument(path.c_str()), S_OK);
  EXPECT_EQ(Roots(back), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TreeSaveTest, CancelledSaveTouchesNothingAndSaysSo) {
  Builder b;
  CComPtr<IAPDocument> doc = ThreeRoots(b);
  Open(doc);
  qx::afx::Agent().AnswerFileDialog(std::nullopt);
  EXPECT_EQ(mgr->Save(), S_FALSE);
  EXPECT_EQ(Roots(doc), 3);  // the roots stay when the user cancels
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(TreeSaveTest, FailingSaveIsReportedAsFailure) {
  Builder b;
  Open(b.document());
  qx::afx::Agent().AnswerFileDialog((dir / "no such folder" / "x.pdo").string());
  EXPECT_EQ(mgr->Save(), E_FAIL);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to save the process document.");
  EXPECT_EQ(boxes[0].caption, "Warning");
}

TEST_F(TreeSaveTest, ClosingAViewAnsweredYesSaves) {
  Builder b;
  b.Part(nullptr, "Body");
  documents.emplace_back(b.document());
  ULONG view = host->OpenView(b.document());
  host->ActivateView(view);
  const std::string path = (dir / "closing.pdo").string();
  qx::afx::Agent().AnswerMessageBox(IDYES);
  qx::afx::Agent().AnswerFileDialog(path);
  host->CloseView(view);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(TreeSaveTest, PreferencesLoadFromTheRootAndStoreBack) {
  Builder b;
  CComPtr<IAPElement6> root;
  b.root()->QueryInterface(IID_IAPElement6, reinterpret_cast<void**>(&root));
  ASSERT_TRUE(root);
  root->SetNumMCSims(77);
  root->SetSimulationDataSource(6);
  root->SetProcessRptSigmaLevel(5);
  root->SetMSCWithMCSims(1);
  root->SetXmlSearchPath(std::string(3000, 'p').c_str());  // longer than any fixed buffer
  const int kinds[] = {1, 4, 3};
  root->SetDefaultAnnReports(3, kinds);
  Open(b.document());
  int sbsCycles, sbsSteps, mc, hlCycles, hlSteps;
  LONG hlm, animate, status, problems;
  float amp, hlAmp;
  ASSERT_TRUE(Tree().GetAnimAndSimPrefs(&sbsCycles, &sbsSteps, &mc, &hlm, &amp, &animate, &status, &hlAmp, &hlCycles,
                                        &problems, &hlSteps));
  EXPECT_EQ(mc, 77);
  EXPECT_EQ(sbsCycles, 2);  // the model's defaults equal the tree's
  LONG used = 0, level = 0, msc = 0;
  EXPECT_EQ(impl->IsPartBasedCorrelationUsed(&used), S_OK);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(impl->GetProcessRptSigmaLevel(&level), S_OK);
  EXPECT_EQ(level, 5);
  EXPECT_EQ(impl->GetMSCWithMCSimsFlag(&msc), S_OK);
  EXPECT_EQ(msc, 1);
  MeasurementAnnType* list = nullptr;
  int count = 0;
  EXPECT_EQ(mgr->GetSimAnnPref(&list, &count), S_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(static_cast<int>(list[1]), 4);

  // The root changes behind the tree; a store puts the tree's values back.
  root->SetNumMCSims(1);
  root->SetSimulationDataSource(5);
  root->SetXmlSearchPath("");
  EXPECT_EQ(Tree().StorePreferences(), S_OK);
  int n = 0, source = 0;
  root->GetNumMCSims(&n);
  root->GetSimulationDataSource(&source);
  EXPECT_EQ(n, 77);
  EXPECT_EQ(source, 6);
  char path[4000] = {};
  root->GetXmlSearchPath(path, sizeof path);
  EXPECT_EQ(std::string(path), std::string(3000, 'p'));
}

TEST_F(TreeSaveTest, UnknownDataSourceLoadsAsTolerancesAndStoresAsTwo) {
  Builder b;
  CComPtr<IAPElement4> root;
  b.root()->QueryInterface(IID_IAPElement4, reinterpret_cast<void**>(&root));
  root->SetSimulationDataSource(5);
  Open(b.document());
  LONG used = 1;
  impl->IsPartBasedCorrelationUsed(&used);
  EXPECT_EQ(used, 0);
  Tree().StorePreferences();
  int source = 0;
  root->GetSimulationDataSource(&source);
  EXPECT_EQ(source, 2);
}

}  // namespace
