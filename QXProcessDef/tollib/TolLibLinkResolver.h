#pragma once
// Library links of features that come from another document (an import, an
// update from a document, a document opened with another library) were made
// under the library that document followed, and a link holds only a class
// id: ids are numbered per library, so the same id in another library names
// another class. The resolver brings such links to the library the receiving
// document follows: a link is kept where both libraries are one file; else it
// is re-found by what names its class in its own library (its group, the
// classes it is nested in, its name and kind) or, where that names no class
// or several, dropped. A feature keeps its tolerances either way; every link
// re-found or dropped is told.
//
// Which library a document's links follow is the file its process root
// records (the installation's default when it records none): a record on
// a node below the root, which an earlier import or export left there, is
// not read.
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class TolLibLinkResolver {
 public:
  // A class of a library: feature code (1 pin ... 6 point), class id, and
  // its place ("Group/Class", a nested class under the classes it is in).
  struct LibraryClass {
    int code = 0;
    long id = 0;
    std::string place;
  };
  // What became of one link.
  struct Outcome {
    std::string feature;  // its path of names from the node resolved
    std::string place;    // of its class in the library it was made under; empty when not known
    long from = 0;
    long to = 0;      // 0: dropped
    int matches = 0;  // classes of its place in this library
  };

  // Links are brought to library (its document; null or without a root:
  // read from file), the library of file (empty: the installation's
  // default).
  TolLibLinkResolver(IAPDocument* library, std::string file);
  // The library the view's process document follows.
  static TolLibLinkResolver ForView(IProcessViewManager* view);

  // Every linked feature of document, made under the library its root
  // records; a root that records another library then records this one.
  // False when a model call
  // fails (what was changed stays: the caller discards or undoes).
  bool ResolveDocument(IAPDocument* document);
  // Every linked feature under node, made under the library of madeIn
  // (empty: the installation's default).
  bool Resolve(IAPNode* node, const std::string& madeIn);
  // The same for each node of a list (what an update brought).
  bool ResolveEach(IAPPointerList* nodes, const std::string& madeIn);

  const std::vector<Outcome>& Outcomes() const { return m_outcomes; }
  // The notice of the links re-found and dropped, for what (e.g. "the
  // imported features"); empty when every link was kept.
  std::string Notice(const std::string& what) const;

  // A node of document about to be written as a document of its own
  // records the library its links follow (its root does already); false
  // when it cannot.
  static bool RecordFollowed(IAPDocument* document, IAPNode* node);
  // The library file a document's process root records; empty for none.
  static std::string RecordedFile(IAPDocument* document);
  // The classes of a library document, in library order; false when it
  // cannot be walked.
  static bool ClassesOf(IAPDocument* library, std::vector<LibraryClass>* out);
  // The classes of a library file; false, *why said, when it cannot be
  // read.
  static bool ClassesOfFile(const std::string& path, std::vector<LibraryClass>* out, std::string* why);

 private:
  struct Source {
    std::string file;
    bool same = false;  // one file with the target: links kept
    bool read = false;
    std::string why;
    std::map<std::pair<int, long>, std::string> byId;  // (code, id): place
  };
  const Source& SourceFor(const std::string& file);
  bool ResolveFeature(IAPFeature* feature, const std::string& path, const std::string& madeIn);
  bool Walk(IAPNode* node, const std::string& path, const std::string& madeIn, std::unordered_set<IUnknown*>* seen);
  bool Target();

  CComPtr<IAPDocument> m_library;
  std::string m_file;
  bool m_targetTaken = false;
  bool m_targetRead = false;
  std::string m_targetWhy;
  // (code, place): how many classes stand there, and the id of the first.
  std::map<std::pair<int, std::string>, std::pair<int, long>> m_byPlace;
  CComPtr<IAPUtilities> m_utilities;
  std::deque<Source> m_sources;
  std::vector<Outcome> m_outcomes;
  std::vector<std::string> m_unread;  // "<file>: <why>" of each library made under that could not be read
};
