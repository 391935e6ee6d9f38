// A save of a process document or of a library file that another saver
// replaced since it was read: wherever in the save the other's save comes,
// one of the two is asked before anything is replaced, and nothing is lost
// but by the answer.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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
  static std::string Recorded(CTolLibDialog* d) {
    CString name;
    return d->GetLibraryFileName(&name) ? std::string(name.GetString()) : std::string("<none>");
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
        if (d->LibraryDiffers()) Agent().AnswerMessageBox(IDNO);  // its changes are not saved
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
      ChangeLibrary(d);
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
      EXPECT_EQ(holdsOthers && !otherLast, d->LibraryDiffers()) << "the library's own changes kept";
    }
    EXPECT_TRUE(Temporaries().empty());
  }
}

// Another program's lock on what a save locks (held here through a
// descriptor of its own), and a clock that only the writer's pauses move.
struct HeldLock {
  int fd = -1;
  long releaseAfter = -1;  // milliseconds of pauses; -1: never
  long paused = 0;
};
HeldLock g_held;
int HeldPause(const timespec* request, timespec*) {
  g_held.paused += request->tv_sec * 1000 + request->tv_nsec / 1000000;
  if (g_held.releaseAfter >= 0 && g_held.paused >= g_held.releaseAfter && g_held.fd >= 0) {
    ::close(g_held.fd);
    g_held.fd = -1;
  }
  return 0;
}

// A document's save and the library window's Save and Save As while
// another program holds a lock on the file (or on the folder of a new
// one): past the writer's bound each is refused and says why, the old file
// whole, nothing new made and no temporary left, and the window keeps its
// changes; a lock let go within the bound only delays the save.
TEST_F(SaveLastLookTest, ASaveRefusedForALockAnotherHoldsSaysSoAndKeepsTheFile) {
  const std::string locked = ": cannot replace: the file is locked by another program";
  const std::string folderLocked = ": cannot create: its folder is locked by another program";
  const struct {
    const char* name;
    bool library, saveAs;
    long releaseAfter;
  } rows[] = {
      {"document, held past the bound", false, false, -1},
      {"document, let go within it", false, false, 200},
      {"library Save, held past the bound", true, false, -1},
      {"library Save, let go within it", true, false, 200},
      {"library Save As to a new file, its folder held past the bound", true, true, -1},
  };
  const std::string document = Path("held.pdo");
  ASSERT_HRESULT_SUCCEEDED(process->document()->Save(document.c_str()));
  const std::string library = LibraryFile("held.xml", "Held");
  CTolLibDialog* d = ShowWith(library);
  ASSERT_TRUE(d);
  static qx::files::FileCalls calls = qx::files::SystemFileCalls();
  calls.nanosleep = &HeldPause;
  const qx::files::FileCalls* was = qx::files::SetDefaultFileCalls(&calls);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::create_directories(folder / "new");
    const std::string fresh = Path("new/fresh.xml");
    const std::string target = row.saveAs ? fresh : row.library ? library : document;
    const std::string before = Read(row.library ? library : document);
    g_held = HeldLock{};
    g_held.fd = ::open(row.saveAs ? Path("new").c_str() : target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(g_held.fd, LOCK_SH), 0);
    g_held.releaseAfter = row.releaseAfter;
    Agent().ClearShown();
    std::string failure;
    bool saved = false;
    if (row.library) {
      ChangeLibrary(d);
      if (row.saveAs) Agent().AnswerFileDialog(fresh);
      saved = row.saveAs ? d->OnSaveAs(d->RootItem()) : d->OnSave(d->RootItem());
      for (const auto& e : Agent().Shown())
        if (e.kind == ShownKind::MessageBox) failure += e.caption + ": " + e.text + "|";
    } else {
      CComPtr<IAPDocument3> saver;
      ASSERT_HRESULT_SUCCEEDED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER,
                                                   IID_IAPDocument3, reinterpret_cast<void**>(&saver)));
      ASSERT_HRESULT_SUCCEEDED(saver->OpenDocument(document.c_str()));
      ReplaceAnswer answer(false);
      saved = SUCCEEDED(saver->SaveAsking(document.c_str(), &answer));
      std::string reason(1024, '\0');
      saver->GetLastError(reason.data(), static_cast<long>(reason.size()));
      failure = reason.c_str();
    }
    if (g_held.fd >= 0) ::close(g_held.fd);
    EXPECT_TRUE(Temporaries().empty());
    for (const auto& e : std::filesystem::directory_iterator(folder / "new"))
      ADD_FAILURE() << "made in the held folder: " << e.path();
    if (row.releaseAfter >= 0) {
      EXPECT_TRUE(saved) << failure;
      continue;
    }
    EXPECT_FALSE(saved);
    const std::string what = target + (row.saveAs ? folderLocked : locked);
    if (row.library) {
      const std::string shown = row.saveAs ? Path("new/tl_standard.dtd") + folderLocked : what;
      EXPECT_EQ("ERROR: Unable to Open File\n" + shown + "|Warning: Unable to write Tolerance Library file:\n" +
                    target + "\n" + shown + "|",
                failure);
      EXPECT_TRUE(d->LibraryDiffers());
      EXPECT_EQ(library, Recorded(d));
    } else {
      EXPECT_EQ(what, failure);
    }
    EXPECT_EQ(before, Read(row.library ? library : document));
  }
  qx::files::SetDefaultFileCalls(was);
}

// Two savers of one name none has yet, as two hosts: both choose it, both
// have written their text before either replaces, so that they meet at the
// last look. Whichever replaces second is asked (and keeps the other's);
// never are both saved unasked.
int g_arrived = -1, g_release = -1;
int MeetingMkstemp(char* pattern) {
  if (g_arrived >= 0) {
    char c = 'm';
    if (::write(g_arrived, &c, 1) != 1 || ::read(g_release, &c, 1) != 0) ::_exit(9);
    g_arrived = -1;
  }
  return ::mkstemp(pattern);
}

TEST_F(SaveLastLookTest, TwoSavesToOneNewNameAreNeverBothMadeUnasked) {
  const std::string library = LibraryFile("lib.xml", "Shared");
  CTolLibDialog* d = ShowWith(library);
  ASSERT_TRUE(d);
  const std::string document = Path("shared.pdo");
  ASSERT_HRESULT_SUCCEEDED(process->document()->Save(document.c_str()));
  static qx::files::FileCalls calls = qx::files::SystemFileCalls();
  calls.mkstemp = &MeetingMkstemp;
  const qx::files::FileCalls* was = qx::files::SetDefaultFileCalls(&calls);
  for (const bool ofLibrary : {false, true}) {
    SCOPED_TRACE(ofLibrary ? "the library window's Save As" : "a document's Save As");
    const std::string same = Path(ofLibrary ? "same.xml" : "same.pdo");
    for (int round = 0; round < 8; ++round) {
      std::filesystem::remove(same);
      int arrived[2], release[2];
      ASSERT_EQ(::pipe(arrived), 0);
      ASSERT_EQ(::pipe(release), 0);
      std::vector<pid_t> savers;
      for (int saver = 0; saver < 2; ++saver) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          ::close(arrived[0]);
          ::close(release[1]);
          g_arrived = arrived[1];
          g_release = release[0];
          int asked = 0;
          bool saved = false;
          if (ofLibrary) {
            Agent().ClearShown();
            Agent().AnswerMessageBox(IDNO);
            Agent().AnswerFileDialog(same);
            saved = d->OnSaveAs(d->RootItem());
            for (const auto& e : Agent().Shown())
              asked += e.kind == ShownKind::MessageBox && e.text.find("has been changed since") != std::string::npos;
          } else {
            CComPtr<IAPDocument3> saver3;
            if (FAILED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument3,
                                           reinterpret_cast<void**>(&saver3))) ||
                FAILED(saver3->OpenDocument(document.c_str())))
              ::_exit(8);
            ReplaceAnswer answer(false);
            saved = SUCCEEDED(saver3->SaveAsking(same.c_str(), &answer));
            asked = answer.asked;
          }
          ::_exit(saved && asked == 0 ? 0 : !saved && asked == 1 ? 1 : 2);
        }
        savers.push_back(child);
      }
      ::close(arrived[1]);
      ::close(release[0]);
      char c = 0;
      for (int i = 0; i < 2; ++i) ASSERT_EQ(1, ::read(arrived[0], &c, 1)) << "both savers at their first temporary";
      ::close(release[1]);
      ::close(arrived[0]);
      int saved = 0, kept = 0;
      for (pid_t child : savers) {
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        saved += WEXITSTATUS(status) == 0;
        kept += WEXITSTATUS(status) == 1;
      }
      EXPECT_EQ(1, saved) << "round " << round;
      EXPECT_EQ(1, kept) << "round " << round;
      EXPECT_TRUE(Temporaries().empty());
    }
  }
  qx::files::SetDefaultFileCalls(was);
}

}  // namespace
