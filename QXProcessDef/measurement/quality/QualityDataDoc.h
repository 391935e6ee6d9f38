#pragma once
// CQualityDataDoc: a quality-data file (root zelquality) parsed into a DOM
// document and evaluated: every spcvalue, then every spcxyz, spcattp and
// spcattq element, each writing its results into the document. The document
// is shared: it lives on while any holder keeps it.
//
// Files come from outside, so nothing external is loaded while parsing: no
// external DTD, no external entity, no network; entities and attribute
// defaults are bounded (qx::XmlEntityExpansionLimit, qx::XmlDefaultLimit). A
// document type with only an internal subset is validated against it, as
// the SPC import does; one that names an external DTD is read without
// validation and a notice says so. The evaluated document keeps no document
// type. Files larger than qx::spc::kMaxQualityFileBytes are refused, as the
// SPC import refuses them, and a document whose parse and results would
// take more than qx::spc::kMaxQualityMemoryBytes is given up.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/XmlElementLines.h"
#include "common/XmlErrorHandler.h"
#include "common/XmlSupport.h"

namespace qx::files {
class XmlParseMemory;
}

class CQualityDataDoc {
 public:
  CQualityDataDoc() = default;
  virtual ~CQualityDataDoc() = default;

  // Parses and evaluates the file; every message goes to errors. E_FAIL when
  // the parse reports any error or warning (the document keeps its earlier
  // value) or when a measurement's evaluation fails (the document keeps
  // what was written up to it); E_OUTOFMEMORY, said as well, when memory
  // ran out for either.
  HRESULT LoadAndAnalyze(const char* path, CXmlErrorHandler* errors);
  // Parses the file as LoadAndAnalyze does and evaluates what the measured
  // data of a point reads (the point page): every variables measurement's
  // usable subgroups and the moments of its values
  // (CSpcValueMeas::AnalyzeDistribution), then every coordinate
  // measurement's target. The rest of the whole evaluation grows with the
  // subgroups to hundreds of bytes for each byte of the file, and nothing
  // of the page reads it: this document stays the file's parse and a few
  // figures a measurement, in time linear in the file. E_FAIL as
  // LoadAndAnalyze.
  HRESULT LoadMeasuredData(const char* path, CXmlErrorHandler* errors);
  // Parses the file as LoadAndAnalyze does and evaluates nothing yet, so
  // that several measurements of one file are read from one parse.
  HRESULT Open(const char* path, CXmlErrorHandler* errors);
  // After Open: evaluates only the first measurement of that name (for a
  // coordinate measurement, its components first), found without a walk of
  // the document; *element is that measurement, null (with S_OK) when the
  // file has none. A measurement evaluated twice gets its results twice.
  HRESULT AnalyzeMeasurement(const char* measurement, CXmlErrorHandler* errors, xercesc::DOMNode** element);
  // A further holder of the document; empty before a successful parse.
  HRESULT GetDocument(qx::XmlDocumentPtr* out) const;

 private:
  // How much of each measurement a load evaluates: nothing (Open), what
  // the measured data of a point reads, or everything.
  enum class Evaluation { kNone, kMeasuredData, kWhole };
  // Parses the file, then evaluates its measurements so far.
  HRESULT Load(const char* path, Evaluation evaluation, CXmlErrorHandler* errors);

  qx::XmlDocumentPtr document_;
  CXmlErrorHandler* errors_ = nullptr;  // not owned
  // After Open: the file, and the first measurement of each name with its
  // kind, in the order the named evaluation looks.
  std::string openedPath_;
  std::shared_ptr<qx::files::XmlParseMemory> memory_;
  std::unordered_map<std::string, std::pair<int, xercesc::DOMNode*>> named_;
  // The line of each measurement element, for the refusals.
  qx::XmlElementLines lines_;
};
