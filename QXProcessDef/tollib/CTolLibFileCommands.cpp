// The library file of the process document and the five file commands of
// the library root: Open, Import, Save, Save As and Export.
//
// Every read parses the whole file before the library changes, and every
// write goes through SaveLibraryTo or the writer's atomic replace, so a file
// that cannot be read or written leaves the library and the old file as
// they were.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "afx/commdlg.h"
#include "afx/wnd.h"
#include "com/creation.h"
#include "com/object.h"
#include "common/ComObjects.h"
#include "common/OutOfMemory.h"
#include "common/UnreadableFile.h"
#include "core/QXTreeText.h"
#include "model/WholeImport.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/CTolLibFile.h"
#include "tollib/TolLibEventForwarder.h"
#include "tollib/TolLibLinkResolver.h"
#include "tollib/TolLibPaths.h"

namespace {

using qx::As;

constexpr const char* kPropertyKey = "ToleranceLibraryFileName";
// On the library's root, for as long as the library lives (never saved):
// the library file as the library was read from it or last written.
constexpr const char* kIdentityKey = "ToleranceLibraryFileIdentity";
// On the library's root too, never saved: the library file the library was
// last read from when it could not be read whole, and why ("<why>\n<path>").
constexpr const char* kNotReadWholeKey = "ToleranceLibraryFileNotReadWhole";
constexpr const char* kFilter = "Text Files (*.xml)|*.xml||";
constexpr UINT kWarningBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL;

void Warn(const std::string& text) { ::MessageBox(nullptr, text.c_str(), "Warning", kWarningBox); }

// The process root: the first root of the process document.
CComPtr<IAPElement> ProcessRoot(IAPDocument* document) {
  if (!document) return nullptr;
  CComPtr<IAPPointerList> roots;
  int length = 0;
  CComPtr<IAPElement> root;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&length)) || length < 1 ||
      FAILED(roots->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&root))))
    return nullptr;
  return root;
}

CComPtr<IAPPropertyKey> KeyOf(const char* name) {
  CComPtr<IAPPropertyKey> key;
  if (FAILED(QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                                 reinterpret_cast<void**>(&key))) ||
      !key || FAILED(key->SetKey(name)))
    return nullptr;
  return key;
}
CComPtr<IAPPropertyKey> FileNameKey() { return KeyOf(kPropertyKey); }

// A property of the library's root that lives as long as the library;
// empty when there is none.
std::string LibraryRootText(IAPDocument* library, const char* name) {
  CComPtr<IAPElement> root = ProcessRoot(library);
  CComPtr<IAPPropertyKey> key = KeyOf(name);
  CComPtr<IAPProperty> property;
  if (!root || !key || FAILED(root->GetProperty(key, &property)) || !property) return {};
  CComQIPtr<IAPStringProperty> text(property.p);
  long size = 0;
  if (!text || FAILED(text->GetValueSize(&size)) || size < 0) return {};
  std::string value(static_cast<std::size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) return {};
  value.resize(std::char_traits<char>::length(value.c_str()));
  return value;
}
void SetLibraryRootText(IAPDocument* library, const char* name, const std::string& value) {
  CComPtr<IAPElement> root = ProcessRoot(library);
  CComPtr<IAPPropertyKey> key = KeyOf(name);
  CComPtr<IAPStringProperty> property;
  if (!root || !key ||
      FAILED(QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                                 reinterpret_cast<void**>(&property))) ||
      !property || FAILED(property->SetValue(value.c_str())) || FAILED(property->SetPersistanceFlag(0)))
    return;
  root->SetProperty(key, property);
}

std::string IdentityText(const qx::files::FileIdentity& id) {
  if (!id.known) return std::string();
  return std::to_string(id.device) + " " + std::to_string(id.inode) + " " + std::to_string(id.size) + " " +
         std::to_string(id.seconds) + " " + std::to_string(id.nanoseconds) + " " + id.path;
}
qx::files::FileIdentity IdentityFromText(const std::string& text) {
  qx::files::FileIdentity id;
  std::istringstream in(text);
  if (!(in >> id.device >> id.inode >> id.size >> id.seconds >> id.nanoseconds) || in.get() != ' ') return {};
  std::getline(in, id.path, '\0');
  id.known = !id.path.empty();
  return id;
}

// The recorded name: empty optional when the root has none (or on the way to
// it a step fails, *reachable then false).
std::optional<std::string> RecordedName(IAPDocument* document, bool* reachable) {
  *reachable = false;
  CComPtr<IAPElement> root = ProcessRoot(document);
  CComPtr<IAPPropertyKey> key = FileNameKey();
  if (!root || !key) return std::nullopt;
  *reachable = true;
  CComPtr<IAPProperty> property;
  if (FAILED(root->GetProperty(key, &property)) || !property) return std::nullopt;
  CComQIPtr<IAPStringProperty> text(property.p);
  long size = 0;
  if (!text || FAILED(text->GetValueSize(&size)) || size < 0) {
    *reachable = false;
    return std::nullopt;
  }
  std::string value(static_cast<std::size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) {
    *reachable = false;
    return std::nullopt;
  }
  value.resize(std::char_traits<char>::length(value.c_str()));
  return value;
}

// An open or save file dialog of the library commands; the chosen path, or
// none when cancelled or empty.
std::optional<std::string> ChooseFile(bool open, const std::string& initial) {
  const DWORD flags = open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  CFileDialog dialog(open ? TRUE : FALSE, "xml", initial.empty() ? nullptr : initial.c_str(), flags, kFilter);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  std::string path(dialog.GetPathName().GetString());
  if (path.empty()) return std::nullopt;
  return path;
}

// The DTD to put beside a library about to be written: from the first
// source folder, else from the installation's; a DTD already in place is
// left as it is. It is written in one step with the library: a library
// written where its DTD cannot be is a file that cannot be read back, and a
// save that fails leaves the DTD there as it was.
struct DtdPlaced {
  bool located = true;              // false: neither source has one
  std::string target;               // beside the library
  std::optional<std::string> text;  // what target is to hold; none when nothing is written there
  std::string refusal;              // the source found is too large to copy: nothing is written
};
DtdPlaced PlaceDtd(const std::string& written, const std::optional<std::string>& firstSource) {
  const std::string target = TolLibFolderOf(TolLibAbsolute(written));
  std::optional<std::string> install = TolLibInstallFolder();
  DtdPlaced placed;
  placed.target = target + kTolLibDtdName;
  for (const std::optional<std::string>& source : {firstSource, install}) {
    if (!source) continue;
    if (TolLibSameFile(*source + kTolLibDtdName, placed.target)) return placed;
    if (TolLibDtdCopy copy = TolLibDtdCopyInto(*source, target); copy.found || !copy.refusal.empty()) {
      placed.text = std::move(copy.text);
      placed.refusal = std::move(copy.refusal);
      return placed;
    }
  }
  placed.located = false;
  return placed;
}

void WarnDtdNotLocated() {
  Warn("Unable to locate tl_standard.dtd. This file is required to read in Tolerance Library XML file.");
}

// Writes the library to path with the DTD beside it (from the first source
// folder, else the installation's), both in one step. False, said with the
// system's reason, when either cannot be written: then neither is. A DTD
// found nowhere is said once the library is written.
// A file the window could not read whole, a file another changed since the
// window read or wrote it, and one another made at a new name since the
// write was asked for, are replaced only when the person says so: a No
// writes nothing, says nothing more, and is false.
bool WriteBesideDtd(CTolLibDialog* dialog, const std::string& path, const std::optional<std::string>& firstSource,
                    qx::files::FileIdentity* written = nullptr, std::uint64_t* fingerprint = nullptr) {
  const qx::files::FileIdentity since = qx::files::TargetAsKnown(dialog->LibraryFileIdentity(), path);
  if (const std::string why = dialog->LibraryFileNotReadWhole(path); !why.empty() && since.known) {
    const std::string question = path + "\n" + why + ".\nDo you want to replace the file with the library shown?";
    if (::MessageBox(nullptr, question.c_str(), "Warning",
                     MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_DEFBUTTON2) != IDYES)
      return false;
  }
  const DtdPlaced dtd = PlaceDtd(path, firstSource);
  if (!dtd.refusal.empty()) {
    Warn("Unable to write Tolerance Library file:\n" + path + "\n" + dtd.refusal);
    return false;
  }
  std::vector<qx::files::FileText> besides;
  if (dtd.text) besides.push_back({dtd.target, *dtd.text});
  CTolLibFile file(dialog);
  if (!file.WriteFile(path.c_str(), besides, &since, written)) {
    if (file.Declined()) return false;
    const std::string& why = file.WriteFailure();
    Warn("Unable to write Tolerance Library file:\n" + path + (why.empty() ? std::string() : "\n" + why));
    return false;
  }
  if (fingerprint) *fingerprint = file.WrittenFingerprint();
  if (!dtd.located) WarnDtdNotLocated();
  return true;
}

// The name Save As offers for a library whose file is of another form: the
// same name as a library file.
std::string LibraryFileNameFor(const std::string& path) {
  const std::string folder = TolLibFolderOf(path);
  std::string name = path.substr(folder.size());
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return folder + name + ".xml";
}

bool IsInstalledDefault(const std::string& path) {
  const std::optional<std::string> installed = TolLibDefaultFile();
  return installed && (TolLibAbsolute(path) == TolLibAbsolute(*installed) || TolLibSameFile(path, *installed));
}

// What the reader named of what it could not read, separated by separator.
std::string FaultsOf(const CTolLibFile& file, const char* separator) {
  std::string text;
  for (const std::string& fault : file.Faults()) text += (text.empty() ? "" : separator) + fault;
  if (file.FaultCount() > static_cast<long>(file.Faults().size()))
    text += std::string(separator) + "(" + std::to_string(file.FaultCount()) + " in all)";
  return text;
}

void WarnIfIncomplete(const CTolLibFile& file, const std::string& path) {
  if (file.Abandoned() <= 0) return;
  const std::string faults = FaultsOf(file, "\n");
  Warn("Unable to read all of Tolerance Library file:\n" + path + (faults.empty() ? "" : "\n" + faults));
}

// Why a library built from the file does not hold all the file holds, in
// the words of the question before a save replaces the file; empty when it
// does.
std::string ReadInPart(const CTolLibFile& file) {
  const int n = file.Abandoned();
  if (n <= 0) return {};
  return "could be read only in part (" + std::to_string(n) + (n == 1 ? " element" : " elements") +
         " of it could not be read): the Tolerance Library shown lacks " + (n == 1 ? "it" : "them");
}

// The first thing the reader found wrong: what follows it mostly follows
// from it. Memory that ran out as it was being told leaves no words but
// those.
std::string FirstReason(const CXmlErrorHandler& errors) {
  for (long i = 0; i < errors.GetCount(); ++i) {
    const char* message = nullptr;
    long flag = 0;
    if (SUCCEEDED(errors.GetMessage(i, &message, &flag)) && message && *message) return message;
  }
  return errors.MessagesLost() ? "out of memory" : std::string();
}

// The same for a file that could not be read at all.
std::string NotRead(const CTolLibFile& file) {
  const std::string reason = FirstReason(file.Errors());
  return "could not be read" + (reason.empty() ? std::string() : " (" + reason + ")") +
         ": the Tolerance Library shown holds nothing of it";
}

constexpr const char* kCannotFindRead = "Unable to find/read Tolerance Library file:";
constexpr const char* kCannotRead = "Unable to read Tolerance Library file:";

// A refusal of the file in the command's words: the path, then what the
// reader found wrong (file and line), or why the file would not open.
std::string Refusal(const char* words, const std::string& path, const CTolLibFile& file) {
  const std::string reason = FirstReason(file.Errors());
  if (file.Unopened()) return std::string(words) + "\n" + reason;
  return std::string(words) + "\n" + path + (reason.empty() ? std::string() : "\n" + reason);
}

}  // namespace

bool CTolLibDialog::ReadViewLibrary(IProcessViewManager* view, const char* path, std::string* why) {
  std::string ignored;
  if (!why) why = &ignored;
  why->clear();
  // The library document's events reach the dialog without window for as
  // long as it reads. Made first: out of memory, nothing is begun.
  CComPtr<TolLibEventForwarder<CTolLibDialog>> events = qx::MakeObject<TolLibEventForwarder<CTolLibDialog>>();
  if (!events) {
    *why = "Out of memory.";
    return false;
  }
  CTolLibDialog dialog(view);
  if (view && !dialog.Tree()) {
    *why = "the view has no tolerance library document";
    return false;
  }
  std::string name = path ? path : "";
  const bool recorded = name.empty();
  if (recorded) {
    // The process document's own library file, when it names one.
    bool reachable = false;
    const std::optional<std::string> own = view ? RecordedName(dialog.ProcessDocument(), &reachable) : std::nullopt;
    if (!own || own->empty()) return true;
    name = *own;
  }
  path = name.c_str();
  // Taken before the read: a write while it reads counts as a change.
  const qx::files::FileIdentity read = qx::files::IdentityOf(name);
  CTolLibFile file(view ? &dialog : nullptr);
  if (FAILED(file.Parse(path))) {
    *why = FirstReason(file.Errors());
    if (file.Unopened()) *why = std::string(kCannotFindRead) + " " + *why;
    if (why->empty()) *why = name + " cannot be read";
    return false;
  }
  if (!view) return true;
  if (!dialog.PopulateTree()) {
    *why = "the library's root cannot be made";
    return false;
  }
  events->m_target = &dialog;
  dialog.LibraryDocument()->RegisterEventSink(events);
  file.Build(dialog.RootItem(), false);
  events->m_target = nullptr;
  dialog.LibraryDocument()->UnregisterEventSink(events);
  if (file.Abandoned() > 0) {
    const std::string faults = FaultsOf(file, "; ");
    *why = std::to_string(file.Abandoned()) + " elements of " + path + " could not be read" +
           (faults.empty() ? "" : ": " + faults);
  }
  if (!recorded) {
    // The document's links were made under the library it recorded: they
    // follow this one from now on, or are dropped, and are told.
    std::string notice;
    try {
      TolLibLinkResolver links(dialog.LibraryDocument(), name);
      if (!links.ResolveDocument(dialog.ProcessDocument())) {
        *why = "the library links of the document cannot be brought to " + name;
        return false;
      }
      notice = links.Notice("the document's features");
    } catch (const std::bad_alloc&) {
      *why = "Out of memory.";
      return false;
    }
    if (!notice.empty()) *why += (why->empty() ? "" : "\n") + notice;
    dialog.SetLibraryFileName(path);
  }
  dialog.RecordLibraryFileIdentity(read);
  dialog.RecordLibraryFileRead(name, ReadInPart(file));
  return true;
}

qx::files::FileIdentity CTolLibDialog::LibraryFileIdentity() const {
  return IdentityFromText(LibraryRootText(m_libraryDocument, kIdentityKey));
}

void CTolLibDialog::RecordLibraryFileIdentity(const qx::files::FileIdentity& identity) {
  SetLibraryRootText(m_libraryDocument, kIdentityKey, IdentityText(identity));
}

std::string CTolLibDialog::LibraryFileNotReadWhole(const std::string& path) const {
  const std::string value = LibraryRootText(m_libraryDocument, kNotReadWholeKey);
  const std::size_t end = value.find('\n');
  if (end == std::string::npos) return {};
  const std::string file = value.substr(end + 1);
  if (TolLibAbsolute(path) != file && !TolLibSameFile(path, file)) return {};
  return value.substr(0, end);
}

void CTolLibDialog::RecordLibraryFileRead(const std::string& path, const std::string& why) {
  // A file that is not there loses nothing to a save.
  const bool lost = !why.empty() && qx::files::IdentityOf(path).known;
  SetLibraryRootText(m_libraryDocument, kNotReadWholeKey, lost ? why + "\n" + TolLibAbsolute(path) : std::string());
}

bool CTolLibDialog::SetLibraryFileName(const char* name) {
  if (!name) return false;
  CComPtr<IAPElement> root = ProcessRoot(ProcessDocument());
  CComPtr<IAPPropertyKey> key = FileNameKey();
  CComPtr<IAPStringProperty> property;
  if (!root || !key ||
      FAILED(QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                                 reinterpret_cast<void**>(&property))) ||
      !property)
    return false;
  // Recorded absolute, so the name still holds when the working folder changes.
  const std::string absolute = TolLibAbsolute(name);
  if (FAILED(property->SetValue(absolute.c_str())) || FAILED(property->SetPersistanceFlag(1)) ||
      FAILED(root->SetProperty(key, property)))
    return false;
  return true;
}

bool CTolLibDialog::GetLibraryFileName(CString* name) {
  if (!name) return false;
  bool reachable = false;
  std::optional<std::string> recorded = RecordedName(ProcessDocument(), &reachable);
  if (!reachable) return false;
  if (!recorded) recorded = TolLibDefaultFile();
  if (!recorded) return false;
  *name = CString(recorded->c_str());
  return true;
}

bool CTolLibDialog::GetLibraryFolder(CString* folder) {
  if (!folder) return false;
  bool reachable = false;
  std::optional<std::string> recorded = RecordedName(ProcessDocument(), &reachable);
  if (!reachable) return false;
  std::optional<std::string> value = recorded ? TolLibFolderOf(*recorded) : TolLibInstallFolder();
  if (!value) return false;
  *folder = CString(value->c_str());
  return true;
}

bool CTolLibDialog::LoadLibraryFile() {
  HTREEITEM root = RootItem();
  // A library the host filled before the window opened (from the file the
  // view was opened with) is not read again: each class would be there
  // twice, with the same id, and links would follow either copy.
  if (root && m_pTree->GetChildItem(root)) {
    // Its id counters are still those of the file it came from.
    bool reachable = false;
    if (const std::optional<std::string> recorded = RecordedName(ProcessDocument(), &reachable)) {
      CTolLibFile file(this);
      if (SUCCEEDED(file.Parse(recorded->c_str()))) file.TakeCounters();
    }
    TakeLibraryAsFile();
    return true;
  }
  CString name;
  if (!GetLibraryFileName(&name) || name.IsEmpty()) {
    TakeLibraryAsFile();
    return true;
  }
  const std::string path(name.GetString());
  const qx::files::FileIdentity read = qx::files::IdentityOf(path);
  CTolLibFile file(this);
  if (!file.ReadFile(path.c_str(), root, false)) {
    // The window starts empty; a save over the file is asked about, and so
    // is its close.
    m_fileFingerprint.reset();
    RecordLibraryFileRead(path, NotRead(file));
    Warn(Refusal(kCannotFindRead, path, file));
    return false;
  }
  WarnIfIncomplete(file, path);
  SetLibraryFileName(path.c_str());
  RecordLibraryFileIdentity(read);
  RecordLibraryFileRead(path, ReadInPart(file));
  TakeLibraryAsFile();
  return true;
}

bool CTolLibDialog::SaveLibraryTo(const char* path) {
  if (!path || !*path) return false;
  CString folder;
  std::optional<std::string> previous;
  if (GetLibraryFolder(&folder)) previous = std::string(folder.GetString());
  qx::files::FileIdentity written;
  std::uint64_t text = 0;
  if (!WriteBesideDtd(this, path, previous, &written, &text)) return false;
  SetLibraryFileName(path);
  RecordLibraryFileIdentity(written);
  RecordLibraryFileRead(path, std::string());
  m_fileFingerprint = text;
  return true;
}

bool CTolLibDialog::FingerprintDiffers() {
  if (!m_fileFingerprint) return true;
  CTolLibFile file(this);
  std::uint64_t now = 0;
  return !file.Fingerprint(&now) || now != *m_fileFingerprint;
}

bool CTolLibDialog::LibraryDiffers() {
  try {
    return FingerprintDiffers();
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const xercesc::OutOfMemoryException&) {
    return true;
  }
}

void CTolLibDialog::TakeLibraryAsFile() {
  m_fileFingerprint.reset();
  try {
    CTolLibFile file(this);
    std::uint64_t now = 0;
    if (file.Fingerprint(&now)) m_fileFingerprint = now;
  } catch (const std::bad_alloc&) {
  } catch (const xercesc::OutOfMemoryException&) {
  }
}

bool CTolLibDialog::BuildWhole(CTolLibFile& file, HTREEITEM item, bool replace, const std::function<bool()>& take) {
  QXTreeItemData* data = ItemData(item);
  CComPtr<IAPNode> parent = data && data->element ? As<IAPNode>(data->element) : nullptr;
  IAPDocument* library = m_libraryDocument;
  const auto children = [&] {
    std::vector<CComPtr<IAPNode>> out;
    int count = 0;
    if (!parent || FAILED(library->GetNumChildren(parent, &count))) return out;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(library->GetChild(parent, i, &child)) && child) out.push_back(child);
    }
    return out;
  };
  const std::vector<CComPtr<IAPNode>> before = children();
  const auto wasThere = [&](IAPNode* node) {
    return std::any_of(before.begin(), before.end(), [&](const CComPtr<IAPNode>& b) { return b.p == node; });
  };
  // What the command does once the new library is taken (or once its
  // build has failed) must not stop half way: memory is kept for it, given
  // back when a step first runs out, and that step tried again. Each
  // deletion works out what leaves before it changes anything, and the
  // build may have left no memory for that.
  std::unique_ptr<char[]> room;
  std::vector<CComPtr<IAPNode>> old, left;
  try {
    room.reset(new char[WholeImport::kTakeOutRoom]);
    if (replace)
      for (const CComPtr<IAPNode>& node : before)
        if (As<IAPPart>(node.p)) old.push_back(node);
    left.reserve(before.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto withRoom = [&](const auto& step) {
    for (;;) {
      try {
        step();
        return;
      } catch (const std::bad_alloc&) {
        if (!room) throw;
        room.reset();
      }
    }
  };
  const CTolLibCounters counters = m_counters;
  std::array<CComPtr<IAPFeature>, 9> defaults;
  for (std::size_t k = 0; k < defaults.size(); ++k) defaults[k] = m_defaults[k];
  // The file's groups are built beside the library's, which stay whole
  // until the new ones are all there: a build that fails only takes away
  // what it made, which gives back the memory it took.
  bool built = false;
  try {
    const IdDraws draws(*this);
    file.Build(item, !replace);
    built = take();
  } catch (const std::bad_alloc&) {
  } catch (const xercesc::OutOfMemoryException&) {
  }
  // The parsed file, the largest thing the command holds, goes first: the
  // deletions that follow take memory before they give any back. Each node
  // gone gives memory back for the next; one that cannot go yet, even with
  // the room kept, is tried again after the others.
  file.ReleaseDocument();
  const auto deleteAll = [&](std::vector<CComPtr<IAPNode>>& nodes) {
    for (int round = 0; round < 3 && !nodes.empty(); ++round) {
      left.clear();
      for (const CComPtr<IAPNode>& node : nodes) {
        try {
          withRoom([&] { DeleteNode(As<IAPElement>(node.p)); });
        } catch (const std::bad_alloc&) {
          if (round == 2) throw;
          left.push_back(node);
        }
      }
      nodes.swap(left);
    }
  };
  if (built) {
    if (!replace) return true;
    withRoom([&] { CancelOpenSheets(); });
    deleteAll(old);
    // A group that met a namesake of the old library takes its own name
    // back once that one is gone.
    for (const auto& entry : file.GroupsBuilt())
      withRoom([&] {
        const auto& [group, name] = entry;
        std::string now;
        if (item && qx::frame::ReadElementName(group, now) && now != name && IsNameFree(item, name))
          group->SetName(name.c_str());
      });
    return true;
  }
  std::vector<CComPtr<IAPNode>> made;
  withRoom([&] {
    made.clear();
    for (const CComPtr<IAPNode>& node : children())
      if (!wasThere(node)) made.push_back(node);
    left.reserve(made.size());
  });
  deleteAll(made);
  m_counters = counters;
  for (std::size_t k = 0; k < defaults.size(); ++k) {
    if (!defaults[k]) {
      m_defaults[k].Release();
    } else if (!m_defaults[k] || As<IUnknown>(m_defaults[k].p).p != As<IUnknown>(defaults[k].p).p) {
      withRoom([&] {
        if (HTREEITEM was = FindItem(static_cast<long>(50 + k), As<IAPElement>(defaults[k].p))) SetDefaultClass(was);
      });
      m_defaults[k] = defaults[k];
    }
  }
  return false;
}

bool CTolLibDialog::OnOpen(HTREEITEM item) {
  CString current;
  if (!GetLibraryFileName(&current)) current = CString();
  const std::optional<std::string> path = ChooseFile(true, current.GetString());
  if (!path) return true;
  // The file is known good before anything of the library goes.
  const qx::files::FileIdentity read = qx::files::IdentityOf(*path);
  CTolLibFile file(this);
  if (const HRESULT parsed = file.Parse(path->c_str()); FAILED(parsed)) {
    Warn(Refusal(kCannotRead, *path, file));
    qx::NoteChosenFileUnread(*path, parsed == E_OUTOFMEMORY);
    return false;
  }
  // Memory that runs out before the library is known to differ ends the
  // command, rather than asking about changes that may not be there.
  if (FingerprintDiffers()) {
    if (::MessageBox(nullptr, "The Tolerance Library has changed. \nDo you wish to save the changes?", "WARNING",
                     MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDYES) {
      const std::optional<std::string> target = ChooseFile(false, current.GetString());
      if (!target || !SaveLibraryTo(target->c_str())) return true;
    }
  }
  // Another library's classes are not the ones process features follow.
  if (!TolLibSameFile(current.GetString(), *path)) {
    int approved = 0;
    SeverAllLibraryLinks(&approved);
    if (!approved) return true;
  }
  // The library is the file's once its name is recorded: a library whose
  // name is still the old one's would be saved over the old file. The name
  // goes last, and what was recorded of the old file comes back when it
  // cannot be taken (memory running out), so the records are the old
  // file's while the name is.
  const auto take = [&] {
    const std::string identity = LibraryRootText(m_libraryDocument, kIdentityKey);
    const std::string notWhole = LibraryRootText(m_libraryDocument, kNotReadWholeKey);
    const auto restore = [&] {
      SetLibraryRootText(m_libraryDocument, kIdentityKey, identity);
      SetLibraryRootText(m_libraryDocument, kNotReadWholeKey, notWhole);
    };
    try {
      RecordLibraryFileIdentity(read);
      RecordLibraryFileRead(*path, ReadInPart(file));
      if (SetLibraryFileName(path->c_str())) return true;
    } catch (const std::bad_alloc&) {
      restore();
      throw;
    }
    restore();
    return false;
  };
  if (!BuildWhole(file, item, true, take)) {
    Warn(std::string(kCannotRead) + "\n" + *path + "\nOut of memory: nothing was opened, the library is as it was.");
    qx::NoteOutOfMemory();
    return false;
  }
  TakeLibraryAsFile();
  WarnIfIncomplete(file, *path);
  return true;
}

bool CTolLibDialog::OnImport(HTREEITEM item) {
  const std::optional<std::string> path = ChooseFile(true, std::string());
  if (!path) return true;
  CTolLibFile file(this);
  if (const HRESULT parsed = file.Parse(path->c_str()); FAILED(parsed)) {
    Warn(Refusal(kCannotRead, *path, file));
    qx::NoteChosenFileUnread(*path, parsed == E_OUTOFMEMORY);
    return false;
  }
  if (!BuildWhole(file, item, false, [] { return true; })) {
    Warn(std::string(kCannotRead) + "\n" + *path +
         "\nOut of memory: nothing was imported, the library is as it was.");
    qx::NoteOutOfMemory();
    return false;
  }
  WarnIfIncomplete(file, *path);
  return true;
}

bool CTolLibDialog::OnSave(HTREEITEM item) {
  CString name;
  if (!GetLibraryFileName(&name) || name.IsEmpty()) return OnSaveAs(item);
  const std::string path(name.GetString());
  // Save replaces a library file only. A file of another form (a process
  // document the library was read from) keeps what a library file cannot
  // hold: the library goes to a new file, when the person wants it to.
  if (CTolLibFile::HoldsOtherForm(path)) {
    const std::string question =
        path + " is not a Tolerance Library file.\nDo you wish to save the Tolerance Library to a new file?";
    if (::MessageBox(nullptr, question.c_str(), "Warning", MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) != IDYES)
      return true;
    const std::optional<std::string> target = ChooseFile(false, LibraryFileNameFor(path));
    if (!target) return true;
    return SaveLibraryTo(target->c_str());
  }
  // Until a Save As the library's file is the installation's default, the
  // one every document of the installation starts from.
  if (IsInstalledDefault(path)) {
    const std::string question = path + " is the installation's default Tolerance Library.\nDo you want to replace it?";
    if (::MessageBox(nullptr, question.c_str(), "Confirm Save",
                     MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_DEFBUTTON2) != IDYES)
      return true;
  }
  return SaveLibraryTo(path.c_str());
}

bool CTolLibDialog::OnSaveAs(HTREEITEM /*item*/) {
  CString current;
  if (!GetLibraryFileName(&current)) current = CString();
  const std::optional<std::string> path = ChooseFile(false, current.GetString());
  if (!path) return true;
  return SaveLibraryTo(path->c_str());
}

bool CTolLibDialog::OnExport(HTREEITEM /*item*/) {
  const std::optional<std::string> path = ChooseFile(false, std::string());
  if (!path) return true;
  CString folder;
  std::optional<std::string> current;
  if (GetLibraryFolder(&folder)) current = std::string(folder.GetString());
  return WriteBesideDtd(this, *path, current);
}

bool CTolLibDialog::ClearLibrary() {
  IAPDocument* library = LibraryDocument();
  if (!library) return false;
  // Every sheet edits what goes.
  CancelOpenSheets();
  CComPtr<IAPPointerList> roots, groups;
  CComPtr<IAPUtilities> utilities;
  int length = 0;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(library->GetRoots(roots)) || FAILED(roots->GetLength(&length)))
    return false;
  if (length < 1) return true;
  CComPtr<IAPNode> root;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return false;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&groups))) ||
      !groups ||
      FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities || FAILED(utilities->GetElementsByInterface(root, IID_IAPPart, groups)) ||
      FAILED(groups->GetLength(&length)))
    return false;
  for (int i = length - 1; i >= 0; --i) {
    CComPtr<IAPElement> group;
    if (FAILED(groups->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&group))) || !group) return false;
    CComQIPtr<IAPNode> node(group.p);
    if (node && FAILED(library->DeleteNodeFromProcess(node))) return false;
  }
  return true;
}
