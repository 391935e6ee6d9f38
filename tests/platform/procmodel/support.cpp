/*
 * Gives the process-model tests an event recorder, readable names, temporary files and document
 * snapshots. EventLog turns each notification into a record and later into one line of text, using
 * NameOf for the element. Snapshot saves a document into the folder from TempDir and reads it back
 * through ReadFile, so two states can be compared as strings. A file-scope object registers the
 * component's classes before the tests start and revokes them at exit.
 */
#include "support.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pmtest {

HRESULT EventLog::Notify(unsigned short event, IAPElement* element, unsigned long length,
                         const unsigned char* message) {
  Event e{event, NameOf(element), GUID_NULL, 0};
  // Only a message exactly as long as an IID is taken as one; otherwise changed stays GUID_NULL
  // and Text adds no interface name.
  if (length == sizeof(IID) && message) std::memcpy(&e.changed, message, sizeof(IID));
  if (CComPtr<IAPNode> n = As<IAPNode>(element)) n->GetNumParents(&e.parentsAtNotify);
  events.push_back(e);
  return S_OK;
}

std::string EventLog::Text() const {
  std::string out;
  for (const Event& e : events) {
    if (!out.empty()) out += "; ";
    out += std::to_string(e.code) + " " + e.name;
    if (e.changed == IID_IAPElement) out += " IAPElement";
    if (e.changed == IID_IAPConstraint) out += " IAPConstraint";
    if (e.changed == IID_IAPHoleFeature) out += " IAPHoleFeature";
    if (e.changed == IID_IAPNode) out += " IAPNode";
    if (e.changed == IID_IAPOperation) out += " IAPOperation";
  }
  return out;
}

std::string NameOf(IUnknown* element) {
  CComPtr<IAPElement> e = As<IAPElement>(element);
  if (!e) return "?";
  long n = 0;
  e->GetNameSize(&n);
  // The size excludes the terminator: "Pin 1" gives 5, the buffer holds 6, and the resize drops
  // the null again.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  e->GetName(s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

std::string CompoundName(IAPDocument* doc, IUnknown* node) {
  char buf[AP_COMPOUND_NAME_BUFFER];
  if (FAILED(doc->GetCompoundNameForNode(As<IAPNode>(node), buf, sizeof buf))) return "?";
  return buf;
}

namespace {
struct TempFolder {
  std::string path;
  TempFolder() {
    path = (std::filesystem::temp_directory_path() / "qx_procmodel_XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so path holds the real folder name
    // afterwards.
    if (!mkdtemp(path.data())) std::abort();
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
}  // namespace

std::string TempDir() {
  static TempFolder folder;
  return folder.path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string Snapshot(IAPDocument* doc) {
  // The counter gives each snapshot its own file.
  static std::atomic<int> n{0};
  std::string path = TempDir() + "/snapshot" + std::to_string(n++) + ".pdo";
  if (FAILED(doc->Save(path.c_str()))) return "(save failed)";
  return ReadFile(path);
}

}  // namespace pmtest

namespace {
// The component's classes are served for the whole test program.
struct Registration {
  Registration() { qx::procmodel::RegisterClasses(); }
  ~Registration() { qx::procmodel::RevokeClasses(); }
} registration;
}  // namespace
