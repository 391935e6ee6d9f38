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
#include <xercesc/dom/DOMElement.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "afx/treectrl.h"
#include "com/ptr.h"
#include "common/XmlErrorHandler.h"
#include "files/xml_parse_memory.h"
#include "common/XmlSupport.h"
#include "files/atomic_file.h"
#include "procmodel/procmodel.h"

class CTolLibDialog;
class CFeatData;
class CGdtTolerance;


class CTolLibFile {
 public:
  // Classes nest no deeper than this in what the reader builds.
  static constexpr int kMaxNesting = 64;
  // The memory the parse and its document may take, for a file of so many
  // bytes: a validated library's DOM takes some twenty bytes for each byte
  // of the file, and a parse that takes far more than that is stopped.
  static std::size_t ParseMemoryLimit(std::uintmax_t fileBytes);
  // The largest library file read, so that what its parse may take is
  // bounded whatever file is named.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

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
  // Lets the parsed document go (and the memory it took).
  void ReleaseDocument() { m_document.reset(); }
  // Raises the dialog's id counters to those of the parsed file, building
  // nothing; false without a parsed file.
  bool TakeCounters();
  // The groups the last Build made, with the names the file gives them.
  const std::vector<std::pair<CComPtr<IAPElement>, std::string>>& GroupsBuilt() const { return m_groupsBuilt; }
  // Elements the last Build could not read (skipped or abandoned).
  int Abandoned() const { return m_abandoned; }
  const CXmlErrorHandler& Errors() const { return m_errors; }
  // The last Parse could not open the file at all (missing, unreadable);
  // its reason is then "<path>: <why>".
  bool Unopened() const { return m_unopened; }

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
  // <step>: <the system's reason>"); empty when it did, or when a model
  // read failed before.
  const std::string& WriteFailure() const { return m_writeFailure; }
  // True when path names a file whose text is not a library file's (its
  // first element is another than the library's): a process document, or
  // any other file. False for a library file, an empty file and a file
  // that is not there.
  static bool HoldsOtherForm(const std::string& path);
  // The text WriteFile writes; false when a model read fails.
  bool FormatLibrary(std::string* text);

 private:
  // Reader.
  bool ReadGroup(xercesc::DOMElement* group, HTREEITEM parent, bool renumber);
  bool ReadFeatureClass(xercesc::DOMElement* node, HTREEITEM parent, bool renumber, int depth);
  bool ReadGeometry(CFeatData* object, int itemType, xercesc::DOMElement* geometry);
  bool ReadTolerance(CFeatData* object, xercesc::DOMElement* tol, const std::string& category);
  bool ReadDrf(CGdtTolerance* tolerance, xercesc::DOMElement* drf, bool lowerSegment);
  bool ReadDistributions(CFeatData* object, xercesc::DOMElement* distinfo);
  void SetCountersFrom(xercesc::DOMElement* root);
  void RaiseCounter(int kind, std::uint32_t id);

  // Writer: each appends its element to m_out, or nothing and false.
  bool WriteLibrary(IAPElement* root);
  bool WriteGroup(IAPElement* group);
  bool WriteFeatureClass(IAPElement* featureClass, int depth);
  bool WriteGeometry(IAPElement* featureClass, int kind);
  bool WriteTolerance(IAPTolerance* tolerance, bool inPattern);
  bool WriteSizeTolerance(IAPTolerance* tolerance);
  bool WriteGdtTolerance(IAPTolerance* tolerance, bool inPattern);
  bool WriteDrf(IAPDrf* drf);
  bool WriteDistributions(IAPElement* featureClass);
  void Line(const std::string& text);

  CTolLibDialog* m_pDialog;
  bool m_xmlStarted = false;
  CXmlErrorHandler m_errors;
  // Before the document, which allocates from it.
  qx::files::XmlParseMemory m_memory;
  qx::XmlDocumentPtr m_document;
  CComPtr<IAPUtilities> m_pUtilities;
  std::string m_out;
  bool m_writeFailed = false;
  std::string m_writeFailure;
  bool m_declined = false;
  int m_abandoned = 0;
  std::vector<std::pair<CComPtr<IAPElement>, std::string>> m_groupsBuilt;
  bool m_unopened = false;
};
