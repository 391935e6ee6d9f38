/*
 * Moves library links from the library they were made under to the one the receiving document
 * follows. Resolve and ResolveDocument walk the nodes; for each linked feature the old id is
 * turned into a place by the source library's table, and the place into a new id by the target's
 * table. Both tables are filled when a link first needs them and kept in the object, so one
 * resolver serves several calls. Outcomes gather across those calls, and Notice words them at the
 * end.
 */
#include "tollib/TolLibLinkResolver.h"

#include <unordered_set>
#include <utility>

#include "common/ComObjects.h"
#include "core/QXTreeText.h"
#include "host/processview.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/CTolLibFile.h"
#include "tollib/TolLibParsedFile.h"
#include "tollib/TolLibPaths.h"
#include "tollib/TolLibText.h"
#include "tollib/TolLibWords.h"

using qx::As;

namespace {

constexpr const char* kFileKey = "ToleranceLibraryFileName";

CComPtr<IAPPropertyKey> FileKey() {
  CComPtr<IAPPropertyKey> key = qx::MakeOrThrow<IAPPropertyKey>(CLSID_APPropertyKey);
  if (!key || FAILED(key->SetKey(kFileKey))) return nullptr;
  return key;
}

// The library file an element records; none when it records none.
bool RecordOf(IAPElement* element, std::string* file) {
  CComPtr<IAPPropertyKey> key = FileKey();
  CComPtr<IAPProperty> property;
  if (!element || !key || FAILED(element->GetProperty(key, &property)) || !property) return false;
  CComPtr<IAPStringProperty> text = As<IAPStringProperty>(property.p);
  long size = 0;
  if (!text || FAILED(text->GetValueSize(&size)) || size < 0) return false;
  // The buffer has one byte more than the reported size for the ending zero. The text is then cut
  // at its first zero, so the result is right whether or not the size counted that zero.
  std::string value(static_cast<std::size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) return false;
  value.resize(std::char_traits<char>::length(value.c_str()));
  *file = std::move(value);
  return true;
}

// The element must not be null. The value and its persistence flag are set before the property is
// attached, and a failure in either leaves the element's record as it was.
bool Record(IAPElement* element, const std::string& file) {
  CComPtr<IAPPropertyKey> key = FileKey();
  CComPtr<IAPStringProperty> property = qx::MakeOrThrow<IAPStringProperty>(CLSID_APStringProperty);
  return key && property && SUCCEEDED(property->SetValue(file.c_str())) &&
         SUCCEEDED(property->SetPersistanceFlag(1)) && SUCCEEDED(element->SetProperty(key, property));
}

// Null when there is no document, no root or a failing call. Further roots are not looked at.
CComPtr<IAPNode> FirstRoot(IAPDocument* document) {
  CComPtr<IAPPointerList> roots = qx::MakeOrThrow<IAPPointerList>(CLSID_APPointerList);
  int count = 0;
  CComPtr<IAPNode> root;
  if (!document || !roots || FAILED(qx::ThrowIfOutOfMemory(document->GetRoots(roots))) ||
      FAILED(roots->GetLength(&count)) || count < 1 ||
      FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))))
    return nullptr;
  return root;
}

std::string NameOf(IUnknown* element) {
  std::string name;
  CComPtr<IAPElement> named = As<IAPElement>(element);
  if (named) qx::frame::ReadElementName(named, name);
  return name;
}

// A library file as the notice names it: its name without the folder.
std::string Shown(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The library a file names, as one name: the installation's default for
// none.
std::string LibraryFile(const std::string& file) {
  // The target's file and each source's file both pass through here, so they can be compared as
  // strings. The result is empty when no file is given and no default is installed.
  if (!file.empty()) return TolLibAbsolute(file);
  const std::optional<std::string> installed = TolLibDefaultFile();
  return installed ? TolLibAbsolute(*installed) : std::string();
}

// Equal strings are settled first, so two empty names count as one library and their links stay as
// they are.
bool SameLibrary(const std::string& a, const std::string& b) { return a == b || TolLibSameFile(a, b); }

// A place one step further down: "<place>/<name>".
std::string Under(std::string place, std::string_view name) {
  // With an empty place the result starts with a slash: "G", then "H", gives "/G/H". ClassesOf and
  // ClassesUnder both build this form, and the lookup by place depends on their agreeing.
  place += '/';
  place.append(name);
  return place;
}

// The classes of a parsed file under group (a featgroup or featclass) at
// its place, nested ones after their class.
void ClassesUnder(const TolLibElement* parent, const std::string& place,
                  std::vector<TolLibLinkResolver::LibraryClass>* out) {
  // A group inside a group is not entered here, because Groups() lists it separately; the place of
  // its classes starts at that inner group.
  for (const TolLibElement* c = parent->firstChild; c; c = c->nextSibling) {
    if (!c->Is("featclass")) continue;
    const std::string name(c->Attribute("name").value_or(std::string_view()));
    const std::string at = Under(place, name);
    // The item type less 49 is the feature code, so 50 becomes 1. It has to match what
    // GetFeatureType gives, as the code is half of each lookup key.
    const int itemType = TolLibKindItemType(c->Attribute("type").value_or(std::string_view()));
    const std::optional<std::uint32_t> id = TolLibReadCount(c->Attribute("featid").value_or(std::string_view()));
    // A class without a usable id draws a new one as it is read: no link
    // made before can name it.
    if (itemType && id && *id != 0 && *id <= CTolLibDialog::kLargestClassId)
      out->push_back({itemType - 49, static_cast<long>(*id), at});
    // Nested classes are visited even when their parent was left out for want of a usable id or
    // kind; the parent's name still stands in their place.
    ClassesUnder(c, at, out);
  }
}

}  // namespace

TolLibLinkResolver::TolLibLinkResolver(IAPDocument* library, std::string file)
    : m_library(library), m_file(LibraryFile(file)) {}

// Whatever the view cannot supply stays null: without a process document the installation's
// default file is taken, and without a library document the classes are read from the file.
TolLibLinkResolver TolLibLinkResolver::ForView(IProcessViewManager* view) {
  CComPtr<IProcessDocManager> documents;
  CComPtr<IAPDocument> process, library;
  if (view && SUCCEEDED(view->GetProcessDoc(&documents)) && documents) {
    documents->GetAPDocInterface(&process);
    if (CComPtr<IProcessDocManager2> documents2 = As<IProcessDocManager2>(documents.p))
      documents2->GetToleranceLibraryDocument(&library);
  }
  return TolLibLinkResolver(library, RecordedFile(process));
}

std::string TolLibLinkResolver::RecordedFile(IAPDocument* document) {
  std::string file;
  CComPtr<IAPElement> root = As<IAPElement>(FirstRoot(document).p);
  return root && RecordOf(root, &file) ? file : std::string();
}

bool TolLibLinkResolver::ClassesOf(IAPDocument* library, std::vector<LibraryClass>* out) {
  CComPtr<IAPNode> root = FirstRoot(library);
  CComPtr<IAPUtilities> utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  CComPtr<IAPPointerList> list = qx::MakeOrThrow<IAPPointerList>(CLSID_APPointerList);
  int count = 0;
  if (!root || !utilities || !list ||
      FAILED(qx::ThrowIfOutOfMemory(utilities->GetElementsByInterface(root, IID_IAPFeature, list))) ||
      FAILED(list->GetLength(&count)))
    return false;
  // One object may hand out different pointers for its different interfaces, so nodes are compared
  // by their identity.
  const CComPtr<IUnknown> top = qx::Identity(root.p);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature> feature;
    if (FAILED(list->GetElement(i, IID_IAPFeature, reinterpret_cast<void**>(&feature))) || !feature) continue;
    CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(feature.p);
    long flag = 0;
    int id = 0, code = 0;
    if (!feature3 || FAILED(feature3->GetLibraryLink(&flag, &id)) || FAILED(utilities->GetFeatureType(feature, &code)))
      continue;
    // Its place: the names up to the library's root.
    std::string place;
    CComPtr<IAPNode> at = As<IAPNode>(feature.p);
    // Names are put in front while climbing: "/H" becomes "/G/H", and the root's own name is left
    // out. The depth bound ends the climb should it not meet the root.
    for (int depth = 0; at && qx::Identity(at.p) != top && depth <= CTolLibFile::kMaxNesting + 1; ++depth) {
      place = Under(std::string(), NameOf(at)) + place;
      CComPtr<IAPNode> parent;
      int parents = 0;
      if (FAILED(at->GetNumParents(&parents)) || parents < 1 || FAILED(at->GetParent(0, &parent))) break;
      at = parent;
    }
    // The id goes through the unsigned type just as in ResolveFeature, so the same stored bits
    // give the same key.
    out->push_back({code, static_cast<long>(static_cast<std::uint32_t>(id)), place});
  }
  return true;
}

// The caller passes an empty *why: the first parser message is taken only while it is empty, and
// so is the general wording after it.
bool TolLibLinkResolver::ClassesOfFile(const std::string& path, std::vector<LibraryClass>* out, std::string* why) {
  // A library kept in the process document's form is read as one.
  if (!path.empty() && CTolLibFile::HoldsOtherForm(path)) {
    CComPtr<IAPDocument> library = qx::MakeOrThrow<IAPDocument>(CLSID_APDocument);
    const HRESULT opened = library ? qx::ThrowIfOutOfMemory(library->OpenDocument(path.c_str())) : E_FAIL;
    if (SUCCEEDED(opened) && ClassesOf(library, out)) return true;
    *why = path + " cannot be read as a library";
    return false;
  }
  CTolLibFile file(nullptr);
  if (path.empty() || FAILED(file.Parse(path.c_str())) || !file.Parsed()) {
    for (long i = 0; i < file.Errors().GetCount() && why->empty(); ++i) {
      const char* message = nullptr;
      long flag = 0;
      if (SUCCEEDED(file.Errors().GetMessage(i, &message, &flag)) && message) *why = message;
    }
    if (why->empty()) *why = path.empty() ? "no library file" : path + " cannot be read";
    return false;
  }
  // The reader places every group under the library's root.
  for (const TolLibElement* group : file.Parsed()->Groups())
    ClassesUnder(group, Under(std::string(), group->Attribute("name").value_or(std::string_view())), out);
  return true;
}

bool TolLibLinkResolver::Target() {
  // The library is read once, and a failed read is not tried again. A library document with a root
  // goes before the file, since it holds the classes as they are now.
  if (m_targetTaken) return m_targetRead;
  m_targetTaken = true;
  std::vector<LibraryClass> classes;
  if (FirstRoot(m_library))
    m_targetRead = ClassesOf(m_library, &classes);
  else
    m_targetRead = ClassesOfFile(m_file, &classes, &m_targetWhy);
  for (LibraryClass& c : classes) {
    // An existing entry keeps its first id and just gains in count: ids 4 and 9 at one place with
    // one code give the pair (2, 4).
    const auto at = m_byPlace.try_emplace(std::make_pair(c.code, std::move(c.place)), 0, c.id).first;
    ++at->second.first;
  }
  return m_targetRead;
}

// Each source library is read at most once, even when that fails, so its reason appears once in
// the notice. The returned reference stays good because adding to the end of a deque does not move
// its elements.
const TolLibLinkResolver::Source& TolLibLinkResolver::SourceFor(const std::string& file) {
  const std::string named = LibraryFile(file);
  for (const Source& s : m_sources)
    if (s.file == named) return s;
  Source source;
  source.file = named;
  // For the same library nothing is read and byId stays empty; ResolveFeature returns before it
  // would look there.
  source.same = SameLibrary(named, m_file);
  if (!source.same) {
    std::vector<LibraryClass> classes;
    source.read = ClassesOfFile(named, &classes, &source.why);
    // The first class of an id, as Update finds it.
    for (LibraryClass& c : classes) source.byId.emplace(std::make_pair(c.code, c.id), std::move(c.place));
    if (!source.read)
      m_unread.push_back((named.empty() ? std::string("the default Tolerance Library") : Shown(named)) + ": " +
                         source.why);
  }
  m_sources.push_back(std::move(source));
  return m_sources.back();
}

// True also covers a feature that needs no change; false means that a model call failed.
bool TolLibLinkResolver::ResolveFeature(IAPFeature* feature, const std::string& path, const std::string& madeIn) {
  CComPtr<IAPFeature3> feature3 = As<IAPFeature3>(feature);
  if (!m_utilities) m_utilities = qx::MakeOrThrow<IAPUtilities>(CLSID_APUtilities);
  long flag = 0;
  int id = 0, code = 0;
  if (!feature3 || !m_utilities) return false;
  if (FAILED(feature3->GetLibraryLink(&flag, &id))) return false;
  // Only the kinds a library holds are linked to its classes.
  if (!flag || FAILED(m_utilities->GetFeatureType(feature, &code)) || code < 1 || code > 6) return true;
  const Source& source = SourceFor(madeIn);
  if (source.same) return true;
  Outcome outcome;
  outcome.feature = path;
  outcome.from = static_cast<long>(static_cast<std::uint32_t>(id));
  // Suppose a link holds id 7, and the source has "/G/H" under that id and the feature's code. If
  // the target has one class of that code at "/G/H", with id 12, the link becomes 12; with none or
  // two there, it is cleared. An unread source has an empty table, so its links are cleared as
  // well.
  if (const auto made = source.byId.find({code, outcome.from}); made != source.byId.end()) {
    outcome.place = made->second;
    // Found by its place only where it names one class.
    if (Target())
      if (const auto found = m_byPlace.find({code, made->second}); found != m_byPlace.end()) {
        outcome.matches = found->second.first;
        if (found->second.first == 1) outcome.to = found->second.second;
      }
  }
  const HRESULT written = outcome.to ? feature3->SetLibraryLink(1, static_cast<int>(outcome.to))
                                     : feature3->SetLibraryLink(0, 0);
  // The outcome is stored after the write succeeded, so the notice tells of changes really made.
  if (FAILED(qx::ThrowIfOutOfMemory(written))) return false;
  m_outcomes.push_back(std::move(outcome));
  return true;
}

bool TolLibLinkResolver::Walk(IAPNode* node, const std::string& path, const std::string& madeIn,
                              std::unordered_set<IUnknown*>* seen) {
  // A node reached through two parents is handled once. A second visit would take the id just
  // written for one of the source library and look it up again.
  if (!seen->insert(qx::Identity(node).p).second) return true;
  if (CComPtr<IAPFeature> feature = As<IAPFeature>(node))
    if (!ResolveFeature(feature, path, madeIn)) return false;
  int count = 0;
  if (FAILED(node->GetNumChildren(&count))) return false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    // A child that cannot be fetched ends the walk with failure, as links below it would remain
    // unresolved unnoticed.
    if (FAILED(node->GetChild(i, &child)) || !child) return false;
    if (!Walk(child, Under(path, NameOf(child)), madeIn, seen)) return false;
  }
  return true;
}

bool TolLibLinkResolver::Resolve(IAPNode* node, const std::string& madeIn) {
  if (!node) return false;
  std::unordered_set<IUnknown*> seen;
  return Walk(node, NameOf(node), madeIn, &seen);
}

bool TolLibLinkResolver::ResolveEach(IAPPointerList* nodes, const std::string& madeIn) {
  int count = 0;
  if (!nodes || FAILED(nodes->GetLength(&count))) return false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> node;
    // An entry that gives no node is passed over; a node whose walk fails stops the list.
    if (SUCCEEDED(nodes->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&node))) && node &&
        !Resolve(node, madeIn))
      return false;
  }
  return true;
}

bool TolLibLinkResolver::ResolveDocument(IAPDocument* document) {
  CComPtr<IAPNode> root = FirstRoot(document);
  if (!root) return true;
  // The record is read first and replaced after the walk: it tells which library the old ids
  // belong to, and a failed walk leaves it standing.
  const std::string recorded = RecordedFile(document);
  if (!Resolve(root, recorded)) return false;
  // A record of another library goes with the links: it names this one.
  CComPtr<IAPElement> element = As<IAPElement>(root.p);
  // A root without a record is left without one, even if its links were moved from the default
  // library.
  return recorded.empty() || m_file.empty() || LibraryFile(recorded) == m_file || Record(element, m_file);
}

bool TolLibLinkResolver::RecordFollowed(IAPDocument* document, IAPNode* node) {
  CComPtr<IAPNode> root = FirstRoot(document);
  CComPtr<IAPElement> element = As<IAPElement>(node);
  if (!root || !element) return false;
  if (qx::Identity(root.p) == qx::Identity(node)) return true;
  // When the document records nothing, the default's full path is written on the node, so that it
  // names its library by itself. With no default either there is nothing to record, which counts
  // as success.
  const std::string file = LibraryFile(RecordedFile(document));
  return file.empty() || Record(element, file);
}

std::string TolLibLinkResolver::Notice(const std::string& what) const {
  if (m_outcomes.empty()) return {};
  const auto shown = [](const std::string& file) {
    return file.empty() ? std::string("the default Tolerance Library") : Shown(file);
  };
  std::string madeIn;
  // Libraries that are one file with the target are left out, as their links were kept.
  for (const Source& s : m_sources)
    if (!s.same) madeIn += (madeIn.empty() ? "" : ", ") + shown(s.file);
  const std::string library = shown(m_file);
  std::string text = "The library links of " + what + " were made in " + madeIn + ", not in " + library +
                     ": each is re-found there by its class's group and name, or dropped (the feature keeps its "
                     "tolerances).";
  for (const std::string& unread : m_unread) text += "\n" + unread;
  if (!m_targetWhy.empty()) text += "\n" + library + ": " + m_targetWhy;
  for (const Outcome& o : m_outcomes) {
    // The place loses its leading slash, so a line reads: Part/Hole1: "G/H" re-found as class 12.
    // Without a place the old id is shown instead, and the link was dropped.
    std::string cls = o.place.empty() ? std::string("class ") : std::string(1, '"');
    cls += o.place.empty() ? std::to_string(o.from) : o.place.substr(1) + '"';
    text += "\n" + o.feature + ": " + cls +
            (o.to ? " re-found as class " + std::to_string(o.to)
                  : o.place.empty()  ? " is not known: link dropped"
                  : o.matches > 1    ? " names " + std::to_string(o.matches) + " classes of " + library + ": link dropped"
                                     : " is no class of " + library + ": link dropped");
  }
  return text;
}
