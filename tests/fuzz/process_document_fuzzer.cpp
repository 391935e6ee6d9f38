// The process-document reader, and what a document read goes through: the
// tree of a view opened on it, and a save read again. An input is the
// file's text.
//
// Promises: no crash and no hang (the fuzzer's own checks); a file that is
// refused says why; a document read fills a view, which closes again; its
// save reads again and saves the same bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "afx/useragent.h"
#include "fuzz_module_host.h"
#include "procmodel/component.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The module docked in a host and a scratch folder; made once for the whole
// run and never destroyed.
struct Session : qxfuzz::ModuleHost {
  std::string folder;

  Session() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qx_fuzz_pdo_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern + "/";
  }
};

Session& TheSession() {
  static Session* session = [] {
    auto* made = new Session;
    std::atexit([] { std::filesystem::remove_all(TheSession().folder); });
    return made;
  }();
  return *session;
}

// Why the document refused the file; empty when it says nothing.
std::string LastError(IAPDocument* doc) {
  char error[512] = "";
  CComQIPtr<IAPDocument2>(doc)->GetLastError(error, sizeof error);
  return error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session& s = TheSession();
  const std::string file = s.folder + "in.pdo", saved = s.folder + "saved.pdo", again = s.folder + "again.pdo";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  if (FAILED(doc->OpenDocument(file.c_str()))) {
    if (LastError(doc).empty()) Fail("a document refused without a reason");
    return 0;
  }
  qx::afx::Agent().ClearShown();
  const ULONG view = s.host->OpenView(doc);
  if (!view) Fail("a document read opens no view");
  qx::afx::Agent().AnswerMessageBox(IDNO);
  s.host->CloseView(view);
  qx::afx::Agent().DropAnswers();
  qx::afx::Agent().ClearShown();
  if (FAILED(doc->Save(saved.c_str()))) Fail(("a document read is not saved: " + LastError(doc)).c_str());
  CComPtr<IAPDocument> reread = qx::procmodel::NewDocument();
  if (FAILED(reread->OpenDocument(saved.c_str())))
    Fail(("a saved document does not read again: " + LastError(reread)).c_str());
  if (FAILED(reread->Save(again.c_str()))) Fail("a document read again is not saved");
  if (Read(saved) != Read(again)) Fail("a document read again saves other bytes");
  return 0;
}
