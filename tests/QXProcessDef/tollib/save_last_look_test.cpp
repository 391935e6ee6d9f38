// A save of a process document or of a library file that another saver
// replaced since it was read: wherever in the save the other's save comes,
// one of the two is asked before anything is replaced, and nothing is lost
// but by the answer.
#include <sys/file.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "files/atomic_file.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;
using qx::afx::ShownKind;

// The other saver: another window or host that read the file when this one
// did, saving its own text from inside this save at one of its steps.
struct Other {
  std::string path;
  std::string text;
  std::string step;  // "read" (before this save), "mkstemp" (before the last look), "rename" (after it)
  bool replaces = false;
  qx::files::FileIdentity read;
  bool fired = false;
  std::atomic<bool> waits{false};
  std::atomic<bool> done{false};
  int asked = 0;
};
Other* g_other = nullptr;

int OtherLock(int fd, int operation) {
  g_other->waits = true;
  return ::flock(fd, operation);
}

void OtherSaves() {
  Other& o = *g_other;
  static qx::files::FileCalls calls = qx::files::SystemFileCalls();
  calls.lock = &OtherLock;
  qx::files::WriteOptions options;
  options.calls = &calls;
  options.replaceChanged = [&o](const std::string&) {
    ++o.asked;
    return o.replaces;
  };
  qx::files::WriteFilesAtomically({{o.path, o.text, &o.read}}, options);
  o.done = true;
}

void AtStep(const char* step) {
  Other* o = g_other;
  if (!o || o->fired || o->step != step) return;
  o->fired = true;
  if (o->step != "rename") return OtherSaves();
  // It runs until it waits on this save's lock, or ends.
  std::thread([] { OtherSaves(); }).detach();
  while (!o->waits && !o->done) std::this_thread::yield();
}
int StepMkstemp(char* pattern) {
  AtStep("mkstemp");
  return ::mkstemp(pattern);
}
int StepRename(const char* from, const char* to) {
  AtStep("rename");
  return ::rename(from, to);
}

class ReplaceAnswer final : public IAPReplaceQuestion {
 public:
  explicit ReplaceAnswer(bool yes) : yes_(yes) {}
  BOOL ReplaceChangedFile(const char*) override {
    ++asked;
    return yes_ ? TRUE : FALSE;
  }
  int asked = 0;

 private:
  bool yes_;
};

class SaveLastLookTest : public TolLibFileTest {
 protected:
  // The library shown on the view, loaded from the file recorded.
  CTolLibDialog* ShowWith(const std::string& recorded) {
    Open();
    CTolLibDialog* d = Show();
    if (d) {
      d->SetLibraryFileName(recorded.c_str());
      d->LoadLibraryFile();
    }
    return d;
  }
  // A library file of one group (of one hole class), beside the DTD.
  std::string LibraryFile(const std::string& name, const std::string& group) {
    std::string text = Read(Fixture("sample.xml"));
    const std::string from = "name=\"Holes\"";
    text.replace(text.find(from), from.size(), "name=\"" + group + "\"");
    return File(name, text);
  }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().find(".saving-") != std::string::npos) out.push_back(e.path().string());
    return out;
  }
};

TEST_F(SaveLastLookTest, ADocumentAndALibraryReplacedByAnotherAreAskedAboutAtEveryStep) {
  const struct {
    bool library;
    const char* step;
    bool yes;  // the answer of the one asked
  } rows[] = {
      {false, "read", false},   {false, "read", true},   {false, "mkstemp", false}, {false, "mkstemp", true},
      {false, "rename", false}, {false, "rename", true}, {true, "read", false},     {true, "read", true},
      {true, "mkstemp", false}, {true, "mkstemp", true}, {true, "rename", false},   {true, "rename", true},
  };
  const std::string document = Path("shared.pdo");
  ASSERT_HRESULT_SUCCEEDED(process->document()->Save(document.c_str()));
  const std::string pdoText = Read(document);
  CTolLibDialog* d = nullptr;
  std::string library;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.library ? "library" : "document") + ", the other at " + row.step +
                 (row.yes ? ", replaced" : ", kept"));
    Other other;
    other.step = row.step;
    other.replaces = row.yes;
    // The saver reads the file, and so does the other.
    CComPtr<IAPDocument3> saver;
    if (row.library) {
      if (!d) {
        library = LibraryFile("lib.xml", "Shared");
        d = ShowWith(library);
        ASSERT_TRUE(d);
      } else {
        d->m_bChanged = 0;
        Write(library, Read(LibraryFile("lib.xml", "Shared")));
        Agent().AnswerFileDialog(library);
        d->OnOpen(d->RootItem());
      }
      other.path = library;
      other.text = Read(LibraryFile("theirs.xml", "Theirs"));
    } else {
      Write(document, pdoText);
      ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER,
                                                   IID_IAPDocument3, reinterpret_cast<void**>(&saver)));
      ASSERT_HRESULT_SUCCEEDED(saver->OpenDocument(document.c_str()));
      other.path = document;
      other.text = "the other's text";
    }
    other.read = qx::files::IdentityOf(other.path);
    g_other = &other;
    if (other.step == "read") AtStep("read");
    qx::files::FileCalls calls = qx::files::SystemFileCalls();
    calls.mkstemp = &StepMkstemp;
    calls.rename = &StepRename;
    const qx::files::FileCalls* was = qx::files::SetDefaultFileCalls(&calls);
    Agent().ClearShown();
    int asked = 0;
    if (row.library) {
      d->m_bChanged = 1;
      Agent().AnswerMessageBox(row.yes ? IDYES : IDNO);
      d->OnSave(d->RootItem());
      for (const auto& e : Agent().Shown())
        if (e.kind == ShownKind::MessageBox &&
            e.text == library + " has been changed since this Tolerance Library was read or last saved.\n"
                                "Do you want to replace it?")
          ++asked;
    } else {
      ReplaceAnswer answer(row.yes);
      const HRESULT hr = saver->SaveAsking(document.c_str(), &answer);
      asked = answer.asked;
      const bool kept = answer.asked > 0 && !row.yes;
      EXPECT_EQ(kept ? E_ABORT : S_OK, hr);
    }
    while (other.step == "rename" && !other.done) std::this_thread::yield();
    qx::files::SetDefaultFileCalls(was);
    g_other = nullptr;
    const bool otherLast = other.step == "rename";
    // The later saver is the one asked.
    EXPECT_EQ(otherLast ? 0 : 1, asked);
    EXPECT_EQ(otherLast ? 1 : 0, other.asked);
    const bool holdsOthers = otherLast == row.yes;
    const std::string now = Read(other.path);
    if (holdsOthers) {
      EXPECT_EQ(other.text, now);
    } else {
      EXPECT_NE(other.text, now);
      EXPECT_NE(std::string::npos, now.find(row.library ? "Shared" : "Process"));
    }
    if (row.library) {
      EXPECT_EQ(holdsOthers && !otherLast ? 1 : 0, d->m_bChanged) << "the library's own changes kept";
    }
    EXPECT_TRUE(Temporaries().empty());
  }
}

}  // namespace
