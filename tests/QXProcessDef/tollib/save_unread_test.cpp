// A library window that could not read its file whole (no DTD beside it,
// or elements it could not read) does not replace that file unasked:
// every way the window comes to hold such a file, and every command that
// writes over it, asks first with No the default; No leaves the file as it
// was. A file read whole, a new file and one written since ask nothing.
#include <optional>
#include <string>
#include <vector>

#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

class SaveUnreadTest : public TolLibFileTest {
 protected:
  // The library file of one group, beside the DTD or (bare) in a folder
  // without one; in part: with a class the reader cannot read.
  std::string LibraryFile(const std::string& name, bool bare, bool inPart) {
    std::string text = Read(Fixture("sample.xml"));
    if (inPart) text.replace(text.find("type=\"hole\""), 11, "type=\"pattern\"");
    if (!bare) return File(name, text);
    std::filesystem::create_directories(folder / "bare");
    Write(Path("bare/" + name), text);
    return Path("bare/" + name);
  }
  std::vector<qx::afx::ShownEvent> Questions(const std::string& path) const {
    std::vector<qx::afx::ShownEvent> out;
    for (const auto& e : Agent().Shown())
      if (e.kind == ShownKind::MessageBox && e.text.rfind(path + "\ncould ", 0) == 0) out.push_back(e);
    return out;
  }
};

TEST_F(SaveUnreadTest, ASaveOverAFileTheWindowCouldNotReadWholeAsksFirst) {
  enum Road { kStartUp, kOpen, kHost };
  enum Command { kSave, kSaveAs, kExport };
  const std::string notRead = "could not be read (The document type definition \"" + Path("bare/tl_standard.dtd") +
                              "\" cannot be read): the Tolerance Library shown holds nothing of it";
  const std::string inPart =
      "could be read only in part (1 element of it could not be read): the Tolerance Library shown lacks it";
  const struct {
    const char* name;
    bool bare, part;
    Road road;
    Command command;
    std::optional<int> answer;  // none: the default
    const std::string* asked;   // the reason the question gives; null: none asked
  } rows[] = {
      {"no DTD, start-up, Save, the default", true, false, kStartUp, kSave, std::nullopt, &notRead},
      {"no DTD, start-up, Save, Yes", true, false, kStartUp, kSave, IDYES, &notRead},
      {"in part, start-up, Save, No", false, true, kStartUp, kSave, IDNO, &inPart},
      {"in part, Open, Save, No", false, true, kOpen, kSave, IDNO, &inPart},
      {"in part, the host's read, Save, No", false, true, kHost, kSave, IDNO, &inPart},
      {"in part, start-up, Save As over it, No", false, true, kStartUp, kSaveAs, IDNO, &inPart},
      {"in part, start-up, Export over it, No", false, true, kStartUp, kExport, IDNO, &inPart},
      {"whole, start-up, Save", false, false, kStartUp, kSave, std::nullopt, nullptr},
      {"whole, Open, Save", false, false, kOpen, kSave, std::nullopt, nullptr},
  };
  Open();
  IProcessViewManager* view = host->View(host->ActiveView());
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = LibraryFile("lib" + std::to_string(n++) + ".xml", row.bare, row.part);
    const std::string before = Read(path);
    d->ClearLibrary();
    std::string why;
    switch (row.road) {
      case kStartUp:
        d->SetLibraryFileName(path.c_str());
        d->LoadLibraryFile();
        break;
      case kOpen:
        if (d->LibraryDiffers()) Agent().AnswerMessageBox(IDNO);  // what it held is not saved
        Agent().AnswerFileDialog(path);
        ASSERT_TRUE(d->OnOpen(d->RootItem()));
        break;
      case kHost:
        ASSERT_TRUE(CTolLibDialog::ReadViewLibrary(view, path.c_str(), &why));
        break;
    }
    ChangeLibrary(d);
    Agent().ClearShown();
    // The file dialog asks before it names a file that is there.
    if (row.command != kSave) Agent().AnswerMessageBox(IDYES);
    if (row.answer) Agent().AnswerMessageBox(*row.answer);
    if (row.command != kSave) Agent().AnswerFileDialog(path);
    switch (row.command) {
      case kSave: d->OnSave(d->RootItem()); break;
      case kSaveAs: d->OnSaveAs(d->RootItem()); break;
      case kExport: d->OnExport(d->RootItem()); break;
    }
    const std::vector<qx::afx::ShownEvent> asked = Questions(path);
    if (!row.asked) {
      EXPECT_TRUE(asked.empty());
      EXPECT_FALSE(d->LibraryDiffers());
      continue;
    }
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(path + "\n" + *row.asked + ".\nDo you want to replace the file with the library shown?", asked[0].text);
    EXPECT_EQ("Warning", asked[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_DEFBUTTON2), asked[0].flags);
    const bool replaced = row.answer == IDYES;
    EXPECT_EQ(replaced, Read(path) != before);
    EXPECT_EQ(!replaced, d->LibraryDiffers());
    if (replaced) {
      // The file now holds the library shown: the next Save asks nothing.
      Agent().ClearShown();
      d->OnSave(d->RootItem());
      EXPECT_TRUE(Questions(path).empty());
    }
  }
}

// What the window holds of a file it could not read follows it no further
// than that file: a Save As to a new name, and the Save after it, write
// unasked; so does a start-up that finds no file at all.
TEST_F(SaveUnreadTest, ANewFileAndAMissingOneAreWrittenUnasked) {
  const std::string path = LibraryFile("lib.xml", true, false);
  Open();
  CTolLibDialog* d = Show();
  ASSERT_TRUE(d);
  d->SetLibraryFileName(path.c_str());
  d->LoadLibraryFile();
  const std::string other = Path("other.xml");
  Agent().ClearShown();
  Agent().AnswerFileDialog(other);
  EXPECT_TRUE(d->OnSaveAs(d->RootItem()));
  EXPECT_TRUE(d->OnSave(d->RootItem()));
  EXPECT_TRUE(Questions(other).empty());
  EXPECT_TRUE(std::filesystem::exists(other));

  const std::string missing = Path("missing.xml");
  d->SetLibraryFileName(missing.c_str());
  d->LoadLibraryFile();
  Agent().ClearShown();
  EXPECT_TRUE(d->OnSave(d->RootItem()));
  EXPECT_TRUE(Questions(missing).empty());
  EXPECT_TRUE(std::filesystem::exists(missing));
}

}  // namespace
