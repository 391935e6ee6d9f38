#include "measurement/SpcSaxHandler.h"

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <new>
#include <string_view>
#include <utility>

#include "common/DecimalNumber.h"
#include "common/DomHelpers.h"
#include "common/UnreadableFile.h"
#include "common/XmlDefaultLimit.h"
#include "common/XmlEntityLimit.h"
#include "files/regular_file.h"
#include "files/unicode_text.h"
#include "files/xml_file_source.h"
#include "files/xml_parse.h"
#include "files/xml_parse_memory.h"
#include "files/xml_root_bound.h"
#include "measurement/quality/QualityFileLimits.h"
#include "measurement/quality/SpcSubgroupFate.h"
#include "common/XmlSupport.h"

namespace {

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n'; }

std::string Attribute(xercesc::AttributeList& attributes, const char* name) {
  return qx::XmlToUtf8(attributes.getValue(qx::XmlText(name)));
}

// A token of the file as a notice quotes it.
std::string Quoted(std::u16string_view token) {
  constexpr std::size_t kShown = 40;
  const bool cut = token.size() > kShown;
  std::string quoted(1, '"');
  quoted += qx::files::Utf8FromUtf16(cut ? token.substr(0, kShown) : token);
  quoted += cut ? "...\"" : "\"";
  return quoted;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The first number of the text written with a decimal comma, as "50,014":
// digits on both sides of a comma; empty when there is none.
std::u16string_view CommaBetweenDigits(std::u16string_view text) {
  const auto figure = [](char16_t c) { return IsDigit(c) || c == u'.'; };
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != u',' || !IsDigit(text[i - 1]) || !IsDigit(text[i + 1])) continue;
    std::size_t b = i, e = i + 1;
    while (b > 0 && figure(text[b - 1])) --b;
    while (e < text.size() && figure(text[e])) ++e;
    return text.substr(b, e - b);
  }
  return {};
}

// The import's parser: a number list is read from its text alone, as the
// evaluation reads it, so a CDATA section reaches the handler as text no
// more; it and a comment are children of the list all the same.
class TextOnlyParser : public qx::XmlDefaultLimited<xercesc::SAXParser> {
 public:
  using XmlDefaultLimited::XmlDefaultLimited;
  void SetListReader(CSpcSaxHandler* handler) { handler_ = handler; }
  void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override {
    if (!cdataSection) {
      XmlDefaultLimited::docCharacters(chars, length, cdataSection);
    } else if (handler_ != nullptr) {
      handler_->OtherChild();
    }
  }
  void docComment(const XMLCh* const comment) override {
    XmlDefaultLimited::docComment(comment);
    if (handler_ != nullptr) handler_->OtherChild();
  }

 private:
  CSpcSaxHandler* handler_ = nullptr;
};

// What the evaluation makes of a number attribute of a measurement that
// does not read: a number beyond the range fails the measurement, any
// other text counts as absent.
std::string UnreadAttribute(const char* attribute, std::u16string_view text, qx::NumberField read, bool whole,
                            const std::string& measurement) {
  std::string said = std::string(attribute) + " of \"" + measurement + "\": " + Quoted(text) + " " +
                     qx::NumberFieldFault(read, whole);
  if (read == qx::NumberField::kOutOfRange && !whole) return said + ": \"" + measurement + "\" cannot be evaluated";
  return said + ": no " + attribute + " is taken";
}

}  // namespace

CSpcSaxHandler::CSpcSaxHandler() {
  records.SetWidth(6);
}

void CSpcSaxHandler::Reset() {
  records.Clear();
  kinds.Clear();
  names.Clear();
  anchorKinds.Clear();
  lines.clear();
  for (double& v : values) v = 0.0;
  measurementCount = anchorCount = depth = inXyz = inValue = nested = 0;
  messages.clear();
  locator = nullptr;  // the next parse hands its own
  hasErrors = false;
  xyzDepth = valueDepth = subgroupDepth = valuesDepth = 0;
  valueLine = subgroupLine = 0;
  valueName.clear();
  subgroupSize = 0;
  sized = false;
  subgroups = keptSubgroups = wholeSubgroups = 0;
  subgroupHasValues = false;
  valuesText.Clear();
  valuesPieces.clear();
  valuesLine = 0;
  leftOut.clear();
}

const CSpcSaxHandler::LeftOut* CSpcSaxHandler::LeftOutOf(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= leftOut.size() || leftOut[index].count == 0) return nullptr;
  return &leftOut[index];
}

HRESULT CSpcSaxHandler::GetCount(int* out) const {
  if (out == nullptr) return E_POINTER;
  *out = measurementCount;
  return S_OK;
}

HRESULT CSpcSaxHandler::GetName(int index, std::string* out) const {
  return out ? names.Get(index, out) : E_POINTER;
}
HRESULT CSpcSaxHandler::GetKind(int index, int* out) const { return out ? kinds.Get(index, out) : E_POINTER; }
HRESULT CSpcSaxHandler::GetAnchorKind(int index, int* out) const {
  return out ? anchorKinds.Get(index, out) : E_POINTER;
}
HRESULT CSpcSaxHandler::GetValues(int index, double out[6]) const {
  return out ? records.GetRecord(index, out) : E_POINTER;
}
HRESULT CSpcSaxHandler::GetLine(int index, std::uint64_t* out) const {
  if (!out) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return E_FAIL;
  *out = lines[static_cast<std::size_t>(index)];
  return S_OK;
}

bool CSpcSaxHandler::ParseTriple(const std::string& text, double out[3]) {
  double read[3] = {};
  int count = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    while (i < n && IsSeparator(text[i])) ++i;
    if (i >= n) break;
    std::size_t b = i;
    while (i < n && !IsSeparator(text[i])) ++i;
    const std::string_view piece = std::string_view(text).substr(b, i - b);
    double v = 0.0;
    if (count == 3 || qx::ReadNumberField(piece, &v) != qx::NumberField::kNumber) return false;
    read[count++] = v;
  }
  if (count != 3) return false;
  for (int k = 0; k < 3; ++k) out[k] = read[k];
  return true;
}

void CSpcSaxHandler::RaiseError(const std::string& message) {
  const qx::XmlText text(message);
  if (locator != nullptr) {
    error(xercesc::SAXParseException(text, *locator));
  } else {
    error(xercesc::SAXParseException(text, nullptr, nullptr, 0, 0));
  }
}

void CSpcSaxHandler::ReadPoint(xercesc::AttributeList& attributes, const char* attribute, int slot) {
  const XMLCh* raw = attributes.getValue(qx::XmlText(attribute));
  if (raw == nullptr) return;
  const std::string text = qx::XmlToUtf8(raw);
  if (ParseTriple(text, values + slot)) return;
  std::string open;
  names.Get(names.count - 1, &open);
  // A number too large for a double is named as such.
  std::string why = "is not three numbers";
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    std::size_t b = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const std::string_view piece = std::string_view(text).substr(b, i - b);
    if (!piece.empty() && qx::ReadNumberField(piece, static_cast<double*>(nullptr)) == qx::NumberField::kOutOfRange) {
      why = "holds " + std::string(piece) + ", beyond the range of numbers";
      break;
    }
  }
  RaiseError(std::string(attribute) + " \"" + text + "\" of the measurement \"" + open + "\" " + why);
}

void CSpcSaxHandler::setDocumentLocator(const xercesc::Locator* const locator) { this->locator = locator; }

std::uint64_t CSpcSaxHandler::Line() const { return locator ? locator->getLineNumber() : 0; }

void CSpcSaxHandler::NoteLeftOut(std::uint64_t line, const std::string& what) {
  const int index = measurementCount - 1;
  if (index < 0) return;
  if (leftOut.size() <= static_cast<std::size_t>(index)) leftOut.resize(static_cast<std::size_t>(index) + 1);
  LeftOut& of = leftOut[static_cast<std::size_t>(index)];
  if (of.first.size() < kLeftOutKept) of.first.push_back("line " + std::to_string(line) + ": " + what);
  ++of.count;
}

void CSpcSaxHandler::BeginValues(xercesc::AttributeList& attributes) {
  valueDepth = depth;
  valueName = Attribute(attributes, "name");
  subgroups = keptSubgroups = wholeSubgroups = 0;
  valueLine = Line();
  sized = SUCCEEDED(DomReadLong(attributes.getValue(qx::XmlText("sgs")), &subgroupSize));
  // The numbers the evaluation reads of the measurement beside its values.
  static constexpr struct {
    const char* name;
    bool whole;
  } kNumbers[] = {{"lsl", false}, {"usl", false},    {"tar", false}, {"tipmin", false},
                  {"tipmax", false}, {"mu", false}, {"clsig", true}};
  for (const auto& n : kNumbers) {
    const XMLCh* given = attributes.getValue(qx::XmlText(n.name));
    if (given == nullptr) continue;
    std::int32_t whole = 0;
    double number = 0.0;
    const std::u16string_view text(given);
    const qx::NumberField read = n.whole ? qx::ReadWholeNumberField(text, &whole) : qx::ReadNumberField(text, &number);
    if (read != qx::NumberField::kNumber)
      NoteLeftOut(valueLine, UnreadAttribute(n.name, text, read, n.whole, valueName));
  }
}

// As the evaluation reads them (CSpcValueMeas::ReadSubgroups): a subgroup
// is removed or kept by its fate, and a missing value of a kept one is not
// taken.
void CSpcSaxHandler::EndSubgroupValues() {
  const std::u16string_view text = valuesText.Text();
  const std::string subgroup = "subgroup " + std::to_string(subgroups) + " of \"" + valueName + "\"";
  // The line of a token: that of the text it begins in, and the line feeds
  // before it there.
  const auto lineOf = [&](std::u16string_view token) {
    const auto at = static_cast<std::size_t>(token.data() - text.data());
    auto piece = std::upper_bound(valuesPieces.begin(), valuesPieces.end(), at,
                                  [](std::size_t offset, const TextPiece& p) { return offset < p.offset; });
    if (piece == valuesPieces.begin()) return valuesLine;
    --piece;
    return piece->line + static_cast<std::uint64_t>(std::count(text.data() + piece->offset, token.data(), u'\n'));
  };
  long tokens = 0, missing = 0;
  std::vector<std::pair<std::u16string_view, ListNumber>> notNumbers;
  ForEachListToken(text, [&](std::u16string_view token) {
    ++tokens;
    double value = 0.0;
    const ListNumber read = ReadListNumber(token, &value);
    if (read == ListNumber::kNumber) return;
    ++missing;
    if (notNumbers.size() < kLeftOutKept) notNumbers.emplace_back(token, read);
  });
  if (!sized) return;
  const std::string removed = ": the subgroup is left out";
  // A vals element of no child at all is no list to read.
  if (!valuesText.HasChild()) {
    NoteLeftOut(valuesLine, subgroup + " has an empty vals element: \"" + valueName + "\" cannot be evaluated");
    return;
  }
  switch (qx::spc::FateOfSubgroup(tokens, missing, subgroupSize)) {
    case qx::spc::SubgroupFate::kNoValues:
      NoteLeftOut(valuesLine, subgroup + " holds no values" + removed);
      break;
    case qx::spc::SubgroupFate::kOtherSize: {
      std::string why = subgroup + " holds " + std::to_string(tokens) + (tokens == 1 ? " value" : " values") +
                        ", its size is " + std::to_string(subgroupSize);
      if (const std::u16string_view comma = CommaBetweenDigits(text); !comma.empty())
        why += " (" + Quoted(comma) + " is read as several values: a comma separates values)";
      NoteLeftOut(valuesLine, why + removed);
      break;
    }
    case qx::spc::SubgroupFate::kOnlyMissing:
      NoteLeftOut(valuesLine, subgroup + " holds only missing values" + removed);
      break;
    case qx::spc::SubgroupFate::kKept:
      ++keptSubgroups;
      if (missing == 0) ++wholeSubgroups;
      for (const auto& [token, read] : notNumbers)
        NoteLeftOut(lineOf(token), subgroup + ": " + Quoted(token) + " " +
                                       qx::NumberFieldFault(read == ListNumber::kBeyondRange
                                                                ? qx::NumberField::kOutOfRange
                                                                : qx::NumberField::kNotANumber) +
                                       ": the value is left out");
      break;
  }
}

void CSpcSaxHandler::OtherChild() {
  if (valuesDepth != 0 && depth == valuesDepth && nested == 0) valuesText.AddOther();
}

void CSpcSaxHandler::processingInstruction(const XMLCh* const, const XMLCh* const) { OtherChild(); }

void CSpcSaxHandler::startElement(const XMLCh* name, xercesc::AttributeList& attributes) {
  if (depth++ == 0 && !qx::XmlNameEquals(name, "zelquality")) {
    RaiseError(qx::XmlToUtf8(name) + " is not a quality-data file's root: zelquality expected");
    nested = 1;  // nothing of it is read
    return;
  }
  const bool xyz = qx::XmlNameEquals(name, "spcxyz");
  const bool value = !xyz && inXyz == 0 && qx::XmlNameEquals(name, "spcvalue");
  // A measurement inside another one (other than the components of an
  // spcxyz) would mix its numbers into the open one's record: refused, and
  // everything inside it left out.
  if (nested > 0 || ((xyz || value) && (inXyz == 1 || inValue == 1))) {
    if (nested++ == 0) RefuseNesting(name);
    return;
  }
  if (xyz || value) {
    (xyz ? inXyz : inValue) = 1;
    const int kind = xyz ? kXyz : kValue;
    // A measurement without a name is kept under an empty one, so that the
    // four lists stay parallel.
    const std::string measurement = Attribute(attributes, "name");
    // The lists refuse only for want of memory: the file is then not read
    // at all, never read without a measurement.
    if (FAILED(kinds.Append(&kind)) || FAILED(names.Append(&measurement))) throw std::bad_alloc();
    lines.push_back(Line());
    ++measurementCount;
    if (xyz) ReadPoint(attributes, "tarxyz", 0);
  }
  if (inValue == 1 && anchorCount < 2 && qx::XmlNameEquals(name, "anchor")) {
    ReadPoint(attributes, "xyz", 3 * anchorCount);
    ++anchorCount;
  }
  // The subgroups the evaluation reads: the sg children of the measurement's
  // spcvalue, or of an spcxyz's components, each with its first vals.
  if (xyz) {
    xyzDepth = depth;
  } else if (value || (xyzDepth > 0 && depth == xyzDepth + 1 && qx::XmlNameEquals(name, "spcvalue"))) {
    BeginValues(attributes);
  } else if (valueDepth > 0 && depth == valueDepth + 1 && qx::XmlNameEquals(name, "sg")) {
    subgroupDepth = depth;
    subgroupLine = Line();
    subgroupHasValues = false;
    // Without a size no subgroup is taken: said once, where there are some.
    if (++subgroups == 1 && !sized)
      NoteLeftOut(valueLine, "\"" + valueName + "\" has no subgroup size (sgs) that reads as a whole number: none " +
                                 "of its values is taken");
  } else if (subgroupDepth > 0 && depth == subgroupDepth + 1 && !subgroupHasValues &&
             qx::XmlNameEquals(name, "vals")) {
    subgroupHasValues = true;
    valuesDepth = depth;
    valuesText.Clear();
    valuesPieces.clear();
    valuesLine = Line();
  } else if (valuesDepth > 0 && depth == valuesDepth + 1) {
    valuesText.AddOther();
  }
}

void CSpcSaxHandler::characters(const XMLCh* chars, XMLSize_t length) {
  if (valuesDepth == 0 || depth != valuesDepth || nested != 0) return;
  const std::u16string_view text(chars, length);
  // The parser stands at the end of the text it hands over.
  const auto breaks = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), u'\n'));
  const std::uint64_t end = Line();
  valuesPieces.push_back({valuesText.Text().size(), end >= breaks ? end - breaks : 0});
  valuesText.AddText(text);
}

void CSpcSaxHandler::ignorableWhitespace(const XMLCh* chars, XMLSize_t length) { characters(chars, length); }

void CSpcSaxHandler::EndMeasurement(int anchorKind) {
  if (FAILED(anchorKinds.Append(&anchorKind)) || FAILED(records.Append(values))) throw std::bad_alloc();
  for (double& v : values) v = 0.0;
  anchorCount = 0;
}

void CSpcSaxHandler::endElement(const XMLCh* name) {
  const int closed = depth--;
  if (nested > 0) {
    --nested;
    return;
  }
  if (closed == valuesDepth) {
    EndSubgroupValues();
    valuesDepth = 0;
    valuesText.Clear();
    valuesPieces.clear();
  } else if (closed == subgroupDepth) {
    if (!subgroupHasValues)
      NoteLeftOut(subgroupLine, "subgroup " + std::to_string(subgroups) + " of \"" + valueName +
                                    "\" has no vals element: \"" + valueName + "\" cannot be evaluated");
    subgroupDepth = 0;
  } else if (closed == valueDepth) {
    // The control charts take the subgroups without a missing value.
    if (sized && keptSubgroups > 0 && wholeSubgroups == 0)
      NoteLeftOut(valueLine, "every subgroup of \"" + valueName + "\" that is kept misses a value: \"" + valueName +
                                 "\" cannot be evaluated");
    valueDepth = 0;
  } else if (closed == xyzDepth) {
    xyzDepth = 0;
  }
  if (qx::XmlNameEquals(name, "spcxyz")) {
    EndMeasurement(kOneAnchor);
    inXyz = 0;
  } else if (inValue == 1 && qx::XmlNameEquals(name, "spcvalue")) {
    EndMeasurement(anchorCount == 2 ? kTwoAnchors : kOneAnchor);
    inValue = 0;
  }
}

void CSpcSaxHandler::Report(const char* header, const xercesc::SAXParseException& e) {
  std::cerr << header << qx::XmlToUtf8(e.getSystemId()) << ", line " << e.getLineNumber() << ", char "
            << e.getColumnNumber() << "\n  Message: " << qx::XmlToUtf8(e.getMessage()) << std::endl;
  // A refusal made before the parse has no place in the file: it names the
  // file itself.
  if (e.getLineNumber() == 0) {
    messages.push_back(qx::XmlToUtf8(e.getMessage()));
    return;
  }
  messages.push_back("Line " + std::to_string(e.getLineNumber()) + ", char " + std::to_string(e.getColumnNumber()) +
                     ": " + qx::XmlToUtf8(e.getMessage()));
}

void CSpcSaxHandler::RefuseNesting(const XMLCh* name) {
  std::string open;
  names.Get(names.count - 1, &open);
  RaiseError(qx::XmlToUtf8(name) + " element inside the measurement \"" + open + "\": measurements cannot be nested");
}

void CSpcSaxHandler::warning(const xercesc::SAXParseException& e) { Report("\nWarning at file ", e); }

void CSpcSaxHandler::error(const xercesc::SAXParseException& e) {
  hasErrors = true;
  Report("\nError at file ", e);
}

void CSpcSaxHandler::fatalError(const xercesc::SAXParseException& e) {
  hasErrors = true;
  Report("\nFatal Error at file ", e);
}

HRESULT SpcParseFile(const char* path, CSpcSaxHandler* handler) {
  if (handler == nullptr) return E_POINTER;
  if (std::string irregular; qx::files::IsNotRegularFile(path ? path : "", &irregular)) {
    handler->error(xercesc::SAXParseException(qx::XmlText(irregular), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  if (const std::string why = qx::UnreadableFileReason(path ? path : ""); !why.empty()) {
    handler->error(xercesc::SAXParseException(qx::XmlText(why), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  // The quality-data document reads files up to a size: nothing larger is
  // imported, so that every node made can be evaluated.
  if (const std::string large = qx::spc::QualityFileRefusal(path); !large.empty()) {
    handler->error(xercesc::SAXParseException(qx::XmlText(large), nullptr, nullptr, 0, 0));
    return E_FAIL;
  }
  const qx::XmlEntityBound bound = qx::XmlEntityExpansionLimit(path);
  if (!bound.refusal.empty()) {
    handler->error(xercesc::SAXParseException(qx::XmlText(bound.refusal), nullptr, nullptr, 0, 0));
    return bound.outOfMemory ? E_OUTOFMEMORY : E_FAIL;
  }
  const auto refuse = [&](const std::string& why) {
    handler->error(xercesc::SAXParseException(qx::XmlText(why), nullptr, nullptr, 0, 0));
    return E_FAIL;
  };
  const std::string file(path ? path : "");
  // The memory the parse may take, as the quality-data document's.
  qx::files::XmlParseMemory memory(qx::spc::kMaxQualityMemoryBytes);
  std::string exceeded;
  qx::files::XmlRootStop stopped = qx::files::XmlRootStop::kNone;
  const qx::files::XmlParseEnd end = qx::files::ParseWithin(&memory, [&] {
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(bound.expansions);
    qx::files::XmlMemoryParser<TextOnlyParser> parser(&memory);
    // The quality-data document's rule: an internal subset alone is
    // validated against, so that the import takes no file the document
    // refuses.
    parser.setValidationScheme(bound.ValidatesAgainstSubset() ? xercesc::SAXParser::Val_Always
                                                              : xercesc::SAXParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setSecurityManager(&security);
    parser.setDocumentHandler(handler);
    parser.setErrorHandler(handler);
    parser.SetListReader(handler);
    try {
      qx::files::XmlReadBound bound;
      qx::files::XmlFileSource source(file, &memory, &bound);
      stopped = qx::files::ParseFromTheRoot(parser, source, bound, qx::spc::kQualityRootBounds);
    } catch (const qx::XmlElementsExceeded&) {
      exceeded = parser.Defaults().Refusal(file);
    }
  });
  if (!exceeded.empty()) return refuse(exceeded);
  if (stopped != qx::files::XmlRootStop::kNone)
    return refuse(file + ": " + qx::files::XmlRootRefusal(stopped, qx::spc::kQualityRootBounds));
  if (end.kind == qx::files::XmlParseEnd::Kind::kPastLimit) return refuse(memory.Refusal(file));
  if (!end.parsed()) {
    refuse(file + ": " + end.why);
    return end.kind == qx::files::XmlParseEnd::Kind::kOutOfMemory ? E_OUTOFMEMORY : E_FAIL;
  }
  return handler->HasErrors() ? E_FAIL : S_OK;
}
