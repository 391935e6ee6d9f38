#pragma once
// A tree test that writes the files it imports into a folder of its own,
// and whose limit on operator new is lifted however the test ends
// (memory_limit.cpp).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "memory_limit.h"
#include "procmodel/component.h"
#include "tree_fixture.h"

class ImportFilesTest : public TreeEditTest {
 protected:
  void SetUp() override {
    TreeEditTest::SetUp();
    const std::string suite = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    dir = std::filesystem::temp_directory_path() / ("qx_" + suite + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    qxtest::UnlimitMemory();
    TreeEditTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir;
};

// What the tree shows and what the view's save writes.
struct Shown {
  std::string tree;
  unsigned long long saved;
  bool operator==(const Shown&) const = default;
};

// Views, each fresh, of a start document the test saves first (SaveStart):
// a command run out of memory is judged against the view as it came.
class StartDocumentTest : public ImportFilesTest {
 protected:
  void TearDown() override {
    qxtest::UnlimitMemory();
    Close();
    ImportFilesTest::TearDown();
  }
  // The builder's document as the start.
  void SaveStart() {
    start = (dir / "start.pdo").string();
    ASSERT_EQ(S_OK, b.document()->Save(start.c_str()));
  }
  // A fresh view of the start document.
  void Reopen() {
    Close();
    CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
    ASSERT_EQ(S_OK, doc->OpenDocument(start.c_str()));
    documents.emplace_back(doc);
    view = host->OpenView(doc);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(mgr.p));
    qx::afx::Agent().ClearShown();
  }
  void Close() {
    if (!view) return;
    qx::afx::Agent().DropAnswers();
    // The close's question (and a slot's "Save Before Paste").
    qx::afx::Agent().AnswerMessageBox(IDNO);
    host->CloseView(view);
    qx::afx::Agent().DropAnswers();
    view = 0;
    mgr = nullptr;
    impl = nullptr;
  }
  // The items below item, indented a level a step.
  std::string Items(HTREEITEM item, int depth = 0) {
    std::string out;
    for (; item; item = Tree().GetNextSiblingItem(item))
      out += std::string(depth, ' ') + static_cast<const char*>(Tree().GetItemText(item)) + "\n" +
             Items(Tree().GetChildItem(item), depth + 1);
    return out;
  }
  // The tree as shown, and the text the view's save writes (as the
  // document's number for it, the JT search path as the save stores it).
  Shown Now() {
    unsigned long long text = 0;
    CComPtr<IAPDocument3> document = As<IAPDocument3>(documents.back().p);
    EXPECT_EQ(S_OK, document->GetSaveFingerprint(nullptr, nullptr, Tree().JtSearchPath().c_str(), &text));
    return {Items(Tree().GetRootItem()), text};
  }

  std::string start;
};
