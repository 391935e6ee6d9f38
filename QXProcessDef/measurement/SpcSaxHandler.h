#pragma once
// CSpcSaxHandler: collects the measurements of a quality-data file while the
// event-driven parser reads it: for every spcxyz its name and target point,
// for every top-level spcvalue its name and up to two anchor points. Index i
// of the four lists describes the same measurement, in document order.
// Parse errors go to the standard error stream and to Messages() and set
// HasErrors; so do a root other than zelquality, a point that is not three
// numbers, and a measurement nested in another (the components of an spcxyz
// aside), which is left out.
//
// The handler also reads the subgroups of each measurement (those of a
// top-level spcvalue, and of the components of an spcxyz) as the
// evaluation will, to say what the evaluation leaves out of them: a
// subgroup line that holds no values, another number of values than its
// size or only missing values, a value that is not a number whole, a size
// that does not read, a limit, target or other number of the measurement
// that does not read, and kept subgroups that all miss a value.
#include <xercesc/sax/HandlerBase.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "com/hresult.h"
#include "common/ListText.h"
#include "geometry/TupleArray.h"

class CSpcSaxHandler : public xercesc::HandlerBase {
 public:
  // Measurement kinds and anchor kinds of the lists.
  static constexpr int kXyz = 1, kValue = 2;
  static constexpr int kOneAnchor = 1, kTwoAnchors = 2;

  CSpcSaxHandler();
  ~CSpcSaxHandler() override = default;

  // Empties the lists and the state; call before every parse.
  void Reset();
  bool HasErrors() const { return hasErrors; }
  // The reports of the last parse, one text each, in order.
  const std::vector<std::string>& Messages() const { return messages; }
  HRESULT GetCount(int* out) const;
  // Entry index of each list; E_FAIL for an index outside it.
  HRESULT GetName(int index, std::string* out) const;
  HRESULT GetKind(int index, int* out) const;
  HRESULT GetAnchorKind(int index, int* out) const;
  HRESULT GetValues(int index, double out[6]) const;
  // The line the measurement's element begins on (0 without a locator).
  HRESULT GetLine(int index, std::uint64_t* out) const;
  // What the evaluation leaves out of one measurement's values: the first
  // kLeftOutKept of them, each "line <n>: <what and why>" in file order, and
  // how many there are.
  struct LeftOut {
    std::vector<std::string> first;
    long count = 0;
  };
  static constexpr std::size_t kLeftOutKept = 10;
  // Of the measurement at index; null when it leaves nothing out.
  const LeftOut* LeftOutOf(int index) const;
  // Reads a point: exactly three decimal numbers separated by commas,
  // blanks, tabs or line feeds, separators around them ignored. False (out
  // untouched) for anything else.
  static bool ParseTriple(const std::string& text, double out[3]);

  void setDocumentLocator(const xercesc::Locator* const locator) override;
  void startElement(const XMLCh* name, xercesc::AttributeList& attributes) override;
  void endElement(const XMLCh* name) override;
  // Only the text of a subgroup's values is kept; any other child of its
  // vals (an element, a CDATA section, a comment, a processing
  // instruction) counts as one all the same, as the evaluation counts it.
  void characters(const XMLCh* chars, XMLSize_t length) override;
  void ignorableWhitespace(const XMLCh* chars, XMLSize_t length) override;
  void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
  // A CDATA section or a comment, which the parser hands over apart.
  void OtherChild();
  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

 private:
  void Report(const char* header, const xercesc::SAXParseException& e);
  void EndMeasurement(int anchorKind);
  // Reports a measurement element opened inside the open one as an error.
  void RefuseNesting(const XMLCh* name);
  // Reads a point attribute into values[slot..slot+2]; an absent attribute
  // keeps the zeros, a malformed one is an error naming the measurement.
  void ReadPoint(xercesc::AttributeList& attributes, const char* attribute, int slot);
  void RaiseError(const std::string& message);
  // The line the parser is at; 0 without a locator.
  std::uint64_t Line() const;
  // A spcvalue whose subgroups are read begins.
  void BeginValues(xercesc::AttributeList& attributes);
  // The values of a subgroup end: what of them is left out is noted.
  void EndSubgroupValues();
  void NoteLeftOut(std::uint64_t line, const std::string& what);

  int measurementCount = 0;  // names collected
  int anchorCount = 0;       // anchors of the current value measurement, 0 to 2
  double values[6] = {};     // numbers of the current measurement
  int depth = 0;             // open elements
  int inXyz = 0;             // an spcxyz is open
  int inValue = 0;           // a top-level spcvalue is open
  bool hasErrors = false;
  int nested = 0;            // open elements of a refused nested measurement, itself included
  const xercesc::Locator* locator = nullptr;  // the parser's position, for errors
  std::vector<std::string> messages;
  CDoubleTupleArray records;       // width 6: one record per measurement
  CIntTupleArray kinds;            // kXyz or kValue
  CStringTupleArray names;
  CIntTupleArray anchorKinds;      // kOneAnchor or kTwoAnchors
  std::vector<std::uint64_t> lines;
  // The subgroups being read: the depths of the open spcxyz, spcvalue, sg
  // and vals (0: none open), the spcvalue's name and size, its subgroups so
  // far, and the text of the values with the line it begins on.
  int xyzDepth = 0;
  int valueDepth = 0;
  int subgroupDepth = 0;
  int valuesDepth = 0;
  std::string valueName;
  long subgroupSize = 0;
  bool sized = false;
  int subgroups = 0;
  int keptSubgroups = 0;   // of them, those the evaluation keeps
  int wholeSubgroups = 0;  // and of those, the ones without a missing value
  std::uint64_t valueLine = 0;
  std::uint64_t subgroupLine = 0;
  bool subgroupHasValues = false;
  ListText valuesText;
  // Where each text of the vals begins in valuesText, and on which line.
  struct TextPiece {
    std::size_t offset;
    std::uint64_t line;
  };
  std::vector<TextPiece> valuesPieces;
  std::uint64_t valuesLine = 0;
  std::vector<LeftOut> leftOut;  // by measurement index, as far as one leaves something out
};

// Parses a local file with the handler, loading nothing external (no DTD,
// no entity, no network), allowing no more entity expansions than
// qx::XmlEntityExpansionLimit gives and no more attribute defaults than
// qx::XmlDefaultLimit. As the quality-data document does, it refuses a file
// larger than qx::spc::kMaxQualityFileBytes, and validates a file against
// its document type when that is an internal subset alone; no other file
// is validated. E_FAIL when the parse reported an error, E_OUTOFMEMORY
// when memory ran out for it (reported as well).
HRESULT SpcParseFile(const char* path, CSpcSaxHandler* handler);
