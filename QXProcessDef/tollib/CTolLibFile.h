#pragma once
// A tolerance library file, read into the library document under a tree
// item of the library dialog, or written from that document. Made on the
// dialog for one file operation. The XML library stays started while the
// object lives.
//
// Reading parses and checks the whole file first (Parse), so a file that
// cannot be read changes nothing; building (Build) then makes the groups and
// classes, going on past elements it cannot read and counting them.
// Writing forms the whole text first and replaces the file atomically, so
// a failed write leaves the old file as it was.
//
// Reader and writer keep one set of bounds, so that whatever library the
// window writes its reader reads back: no text longer than kTolLibMaxText
// characters (TolLibText.h), no class nested deeper than kMaxNesting, no
// library that takes more memory once read than TolLibHeldMemory's budget.
// The parse takes memory of a bound whatever the file's size; the file
// itself is held as its elements (TolLibParsedFile.h) and the library it
// makes within that budget, counted as the parse goes.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "afx/treectrl.h"
#include "com/ptr.h"
#include "common/XmlErrorHandler.h"
#include "files/atomic_file.h"
#include "procmodel/procmodel.h"
#include "tollib/TolLibHeldMemory.h"

class CTolLibDialog;
class CFeatData;
class CGdtTolerance;
struct TolLibElement;
class TolLibParsedFile;


class CTolLibFile {
 public:
  // Classes nest no deeper than this in what the reader builds (a class
  // nested deeper is left out, with all it holds), and in what the writer
  // writes.
  static constexpr int kMaxNesting = 64;
  // The memory a parse may take: the parser's buffers for the longest
  // value a file may give, the start tag's attributes and the DTD, with
  // room to spare; a parse that takes more is stopped.
  static constexpr std::size_t kParseMemoryBytes = std::size_t{256} << 20;

  explicit CTolLibFile(CTolLibDialog* dialog);
  ~CTolLibFile();
  CTolLibFile(const CTolLibFile&) = delete;
  CTolLibFile& operator=(const CTolLibFile&) = delete;

  // Parse, then Build. False when the file cannot be parsed (nothing
  // changed).
  bool ReadFile(const char* path, HTREEITEM parent, bool renumber);
  // Parses and validates the file; S_OK holds the document for Build,
  // E_FAIL records why in the error handler (E_OUTOFMEMORY when memory ran
  // out for the read).
  HRESULT Parse(const char* path);
  // Builds the parsed document under parent; false without one.
  bool Build(HTREEITEM parent, bool renumber);
  // Lets the parsed file go (and the memory it took).
  void ReleaseDocument();
  // The file the last Parse holds for Build; null without one.
  const TolLibParsedFile* Parsed() const { return m_parsed.get(); }
  // Raises the dialog's id counters to those of the parsed file, building
  // nothing; false without a parsed file.
  bool TakeCounters();
  // The groups the last Build made, with the names the file gives them.
  const std::vector<std::pair<CComPtr<IAPElement>, std::string>>& GroupsBuilt() const { return m_groupsBuilt; }
  // Elements the last Build could not read (skipped or abandoned).
  int Abandoned() const { return m_abandoned; }
  // What of the file the last Build could not read, and why, as
  // "<path>:<line>: max "6.6x" of sizetol is not a number: the class "M6"
  // is not read": the first kKeptFaults of FaultCount.
  static constexpr std::size_t kKeptFaults = 10;
  const std::vector<std::string>& Faults() const { return m_faults; }
  long FaultCount() const { return m_faultCount; }
  const CXmlErrorHandler& Errors() const { return m_errors; }
  // The last Parse could not open the file at all (missing, unreadable);
  // its reason is then "<path>: <why>".
  bool Unopened() const { return m_unopened; }
  // What the library of the last Parse (or of the text the last
  // FormatLibrary or Fingerprint formed) takes in memory once read, as
  // TolLibHeldMemory counts it; as far as it was counted when either
  // stopped.
  std::uint64_t HeldBytes() const { return m_held.Bytes(); }

  // Writes the library document whole, and the files besides (written
  // first) in the same step; false, every file kept as it was, when any of
  // them cannot be written or a model read fails.
  // With since (the library file as the window last read or wrote it), the
  // write's last look before the file is replaced asks whether to replace
  // a file that another changed since; a No is no failure to write
  // (Declined), and nothing is written. written gets the file put in place.
  bool WriteFile(const char* path, const std::vector<qx::files::FileText>& besides = {},
                 const qx::files::FileIdentity* since = nullptr, qx::files::FileIdentity* written = nullptr);
  // The last WriteFile found its file changed and the person kept it.
  bool Declined() const { return m_declined; }
  // Why the last WriteFile could not write its files ("<path>: cannot
  // <step>: <the system's reason>"), or why the library is not one the
  // reader reads back (the bound it passes); empty when it wrote, or when a
  // model read failed before.
  const std::string& WriteFailure() const { return m_writeFailure; }
  // The fingerprint of the text the last WriteFile wrote (TextFingerprint).
  std::uint64_t WrittenFingerprint() const { return m_writtenFingerprint; }
  // True when path names a file whose text is not a library file's (its
  // first element is another than the library's): a process document, or
  // any other file. False for a library file, an empty file and a file
  // that is not there.
  static bool HoldsOtherForm(const std::string& path);
  // The text WriteFile writes; false when a model read fails or the
  // library passes a bound of the reader (BoundRefusal says which).
  bool FormatLibrary(std::string* text);
  // The text WriteFile would write now as one number, formed piece by
  // piece without holding the text; false as FormatLibrary.
  bool Fingerprint(std::uint64_t* fingerprint);
  // The number a text is known by: equal texts, equal numbers, within a run.
  static std::uint64_t TextFingerprint(std::string_view text);
  // Why the last FormatLibrary or Fingerprint stopped at a bound of the
  // reader ("the notes of class "H1" hold ... characters, more than the
  // ..."); empty when it did not.
  const std::string& BoundRefusal() const { return m_boundRefusal; }

 private:
  // Reader.
  bool ReadGroup(const TolLibElement* group, HTREEITEM parent, bool renumber);
  bool ReadFeatureClass(const TolLibElement* node, HTREEITEM parent, bool renumber, int depth);
  bool ReadGeometry(CFeatData* object, int itemType, const TolLibElement* geometry);
  bool ReadTolerance(CFeatData* object, const TolLibElement* tol, const std::string& category);
  bool ReadDrf(CGdtTolerance* tolerance, const TolLibElement* drf, bool lowerSegment);
  bool ReadDistributions(CFeatData* object, const TolLibElement* distinfo);
  void SetCountersFrom(const TolLibElement* root);
  void RaiseCounter(int kind, std::uint32_t id);
  // The attributes of the names are there (HasAll), and read as numbers
  // (HasReals); each that is not is a fault of the element, pending until
  // the class it belongs to is refused for it (KeepPending).
  bool HasAll(const TolLibElement* element, std::initializer_list<const char*> names);
  bool HasReals(const TolLibElement* element, std::initializer_list<const char*> names);
  void Fault(const TolLibElement* element, const std::string& what);
  void KeepPending(const std::string& consequence);
  void KeepFault(std::string fault);

  // Writer: each appends its element to m_out, or nothing and false.
  bool WriteLibrary(IAPElement* root);
  bool WriteGroup(IAPElement* group);
  bool WriteFeatureClass(IAPElement* featureClass, const CString& group, int depth);
  // The text as the attribute name="..."; past kTolLibMaxText characters
  // nothing, with the refusal naming it as what, of m_holder.
  std::string TextAttribute(const char* name, const CString& value, const char* what);
  // A word or number (ASCII, nothing to escape) as the attribute
  // name="...". Each attribute formed, these and the texts, is counted as
  // the reader keeps it, for the element it goes into (Hold).
  std::string PlainAttribute(const char* name, const std::string& value);
  std::string RealAttribute(const char* name, double value);
  std::string RealTriple(const char* a, const char* b, const char* c, const double* v);
  // The element of that tag, its attributes formed, counted against what a
  // library may take once read; past it, the refusal names where, and
  // nothing is written.
  void Hold(const char* tag);
  bool WriteGeometry(IAPElement* featureClass, int kind);
  bool WriteTolerance(IAPTolerance* tolerance, bool inPattern);
  bool WriteSizeTolerance(IAPTolerance* tolerance);
  bool WriteGdtTolerance(IAPTolerance* tolerance, bool inPattern);
  bool WriteDrf(IAPDrf* drf);
  bool WriteDistributions(IAPElement* featureClass);
  void Line(const std::string& text);
  // Forms the library into m_out (folded into m_hash as it grows when
  // m_hashing).
  bool FormLibrary();
  void Fold();

  CTolLibDialog* m_pDialog;
  bool m_xmlStarted = false;
  CXmlErrorHandler m_errors;
  std::unique_ptr<TolLibParsedFile> m_parsed;
  CComPtr<IAPUtilities> m_pUtilities;
  std::string m_out;
  bool m_hashing = false;
  std::uint64_t m_hash = 0;
  bool m_writeFailed = false;
  std::string m_boundRefusal;
  TolLibHeldMemory m_held;
  // What the element being formed keeps of its texts and of its other
  // attributes.
  std::size_t m_textBytes = 0;
  std::size_t m_otherBytes = 0;
  // " of group ...", " of class ... in group ...": what is being written,
  // for a refusal; formed once for each, never for each text.
  std::string m_holder;
  std::string m_writeFailure;
  std::uint64_t m_writtenFingerprint = 0;
  bool m_declined = false;
  int m_abandoned = 0;
  std::string m_path;  // of the last Parse
  std::vector<std::string> m_faults, m_pending;
  long m_faultCount = 0;
  std::vector<std::pair<CComPtr<IAPElement>, std::string>> m_groupsBuilt;
  bool m_unopened = false;
};
