// The custom operations summary: each operation's block in tree order,
// with the marks for a server that is not registered, a set that is not
// found and an extension the server does not offer.
#include "sheets/operation/CCustomOpsSummaryDialog.h"

#include <string>

#include "afx/wm.h"
#include "com/registry.h"
#include "custom_fixture.h"
#include "sheets/operation/CustomPageResources.h"

namespace {

using customtest::CustomTest;

class CustomSummaryTest : public CustomTest {
 protected:
  // The list's lines, one a line.
  std::string Summary() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    auto* dialog = new CCustomOpsSummaryDialog(nullptr, viewMgr, manager, nullptr);
    if (!dialog->Create(qx::sheets::custom::IDD_CUSTOM_SUMMARY, nullptr)) {
      delete dialog;
      return "(not created)";
    }
    std::string out;
    for (const std::string& line : qx::afx::ListItems(dialog->GetDlgItem(qx::sheets::custom::IDC_SUMMARY_LIST)->m_hWnd))
      out += line + "\n";
    // Close ends it for good: the dialog deletes itself.
    qx::afx::PressButton(dialog->m_hWnd, IDOK);
    return out;
  }
};

TEST_F(CustomSummaryTest, AProcessWithoutCustomOperationsListsNothing) {
  b.Part(nullptr, "Plate");
  ShowDocument();
  EXPECT_EQ("", Summary());
}

TEST_F(CustomSummaryTest, ListsEveryOperationInTreeOrderWithItsMarks) {
  CComPtr<IAPNode> group = b.Group(nullptr, "G");
  b.CustomOperation(group, "Inner", 1, "Test.Set", "M1");
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> deep = b.Group(sub, "Deep");
  b.CustomOperation(deep, "Fit", 2, "  Test.Set ", "Asm");
  b.CustomOperation(nullptr, "Lost", 1, "No.Such.Set", "M1");
  b.CustomOperation(nullptr, "Refused", 1, "Test.NoCreate", "M1");
  b.CustomOperation(nullptr, "Foreign", 1, "Test.NotASet", "M1");
  b.CustomOperation(nullptr, "Crossed", 2, "Test.Set", "M1");  // a measurement extension
  ShowDocument();
  const std::string expected =
      "Custom dll Name: ext_server.so\n"
      "Custom Operation Name: Process:G:Inner\n"
      "Extension Set Name: Test.Set\n"
      "Extension Name: M1\n"
      "\n"
      "Custom dll Name: ext_server.so\n"
      "Custom Operation Name: Process:Sub:Deep:Fit\n"
      "Extension Set Name:   Test.Set \n"
      "Extension Name: Asm\n"
      "\n"
      "Custom dll Name: ***** Dll not registered *****\n"
      "Custom Operation Name: Process:Lost\n"
      "Extension Set Name: No.Such.Set***** Extension set was not found *****\n"
      "Extension Name: M1***** extension not included in dll *****\n"
      "\n"
      "Custom dll Name: ext_server.so\n"
      "Custom Operation Name: Process:Crossed\n"
      "Extension Set Name: Test.Set\n"
      "Extension Name: M1***** extension not included in dll *****\n"
      "\n";
  EXPECT_EQ(expected, Summary());
}

TEST_F(CustomSummaryTest, TheServerFileIsLookedUpUnderTheProductRoot) {
  b.CustomOperation(nullptr, "Op", 1, "Test.Set", "M1");
  ShowDocument();
  // The same server registered a second time under another root, from
  // another file.
  const std::string other = testing::TempDir() + "product_server.so";
  if (FILE* f = std::fopen(other.c_str(), "w")) std::fclose(f);
  ::setenv("QOR_PRODUCT", "QXProduct", 1);
  Register(other);
  struct Case {
    const char* product;  // null: unset
    const char* dll;
  } cases[] = {
      {"QXProduct", "product_server.so"},
      {nullptr, "ext_server.so"},
      {"", "ext_server.so"},
  };
  for (const Case& c : cases) {
    if (c.product)
      ::setenv("QOR_PRODUCT", c.product, 1);
    else
      ::unsetenv("QOR_PRODUCT");
    const std::string summary = Summary();
    EXPECT_EQ(0u, summary.find(std::string("Custom dll Name: ") + c.dll + "\n"))
        << (c.product ? c.product : "(unset)") << "\n" << summary;
  }
  // A key whose file is gone, and a product root too long to be a key.
  ::setenv("QOR_PRODUCT", "QXProduct", 1);
  std::remove(other.c_str());
  EXPECT_EQ(0u, Summary().find("Custom dll Name: ***** Dll not registered *****\n"));
  EXPECT_EQ("***** Dll not registered *****", CCustomOpsSummaryDialog::DllText(customtest::kSet).str());
  ::setenv("QOR_PRODUCT", std::string(300, 'P').c_str(), 1);
  EXPECT_EQ("***** Dll not registered *****", CCustomOpsSummaryDialog::DllText(customtest::kSet).str());
}

// The list scrolls to its widest line, however far down that line comes.
TEST_F(CustomSummaryTest, TheListScrollsToItsWidestLine) {
  b.CustomOperation(nullptr, "Op", 1, "Test.Set", "M1");
  CComPtr<IAPNode> deep = b.Group(nullptr, "A Group Whose Name Makes The Widest Line Of All");
  b.CustomOperation(deep, "Op", 1, "Test.Set", "M1");
  b.CustomOperation(nullptr, "Op", 1, "Test.Set", "M1");
  ShowDocument();
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* dialog = new CCustomOpsSummaryDialog(nullptr, viewMgr, manager, nullptr);
  ASSERT_TRUE(dialog->Create(qx::sheets::custom::IDD_CUSTOM_SUMMARY, nullptr));
  auto* list = static_cast<CListBox*>(dialog->GetDlgItem(qx::sheets::custom::IDC_SUMMARY_LIST));
  CDC* dc = list->GetDC();
  int widest = 0;
  std::string widestLine;
  for (const std::string& line : qx::afx::ListItems(list->m_hWnd))
    if (const int w = dc->GetTextExtent(line.c_str()).cx; w > widest) widest = w, widestLine = line;
  list->ReleaseDC(dc);
  EXPECT_EQ("Custom Operation Name: Process:A Group Whose Name Makes The Widest Line Of All:Op", widestLine);
  EXPECT_EQ(widest, list->GetHorizontalExtent());
  qx::afx::PressButton(dialog->m_hWnd, IDOK);
}

}  // namespace
