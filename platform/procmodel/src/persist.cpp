#include "persist.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "document.h"
#include "elements.h"
#include "files/atomic_file.h"
#include "files/c_number.h"
#include "files/file_descriptor.h"
#include "files/regular_file.h"
#include "files/unicode_text.h"
#include "files/xml_file_source.h"
#include "files/xml_file_stream.h"
#include "files/xml_parse.h"
#include "files/xml_parse_memory.h"
#include "files/xml_root_bound.h"
#include "text_digest.h"

namespace qx::procmodel {

bool IsNodeKind(Kind k) { return InfoOf(k).node; }

// ---- reading fields -------------------------------------------------------------

LoadContext::LoadContext(Document* doc, std::string source, bool linksIntoDocument,
                         const std::unordered_map<std::uint32_t, ElementBase*>* external)
    : doc_(doc),
      source_(std::move(source)),
      linksIntoDocument_(linksIntoDocument),
      external_(external),
      firstId_(static_cast<std::uint32_t>(doc->ElementCount() + 1)) {}

void LoadContext::Fail(int line, const std::string& what) {
  if (!error_.empty()) return;
  try {
    error_ = source_ + ":" + std::to_string(line) + ": " + what;
  } catch (const std::bad_alloc&) {
    // Short enough to need no memory of its own.
    error_ = "out of memory";
    outOfMemory_ = true;
  }
}

void LoadContext::FailOutOfMemory(int line) {
  if (failed()) return;
  Fail(line, "out of memory");
  outOfMemory_ = true;
}

namespace {

// A field read whole, as every number of a file is read; no stored value
// is an infinity or NaN.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return qx::files::ReadNumberField(s, &out) == qx::files::NumberField::kNumber;
  } else {
    return qx::files::ReadWholeNumberField(s, &out) == qx::files::NumberField::kNumber;
  }
}

template <class T>
bool ParseList(std::string_view s, std::vector<T>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) break;
    std::size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    T v{};
    if (!ParseNumber(s.substr(i, j - i), v)) return false;
    out.push_back(v);
    i = j;
  }
  return true;
}

// A text of the file as a message quotes it: its first characters.
std::string Shown(const std::string& text) {
  constexpr std::size_t kShown = 40;
  return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

// Why a field is refused: its first word that is no number of the field's
// type, and why, as the one reading of a number says it.
template <class T>
std::string Bad(const char* key, const std::string& value) {
  std::string text = std::string("bad value of '") + key + "': \"" + Shown(value) + "\"";
  const std::string_view s(value);
  std::size_t words = 0;
  for (std::size_t i = 0; i < s.size();) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) break;
    std::size_t j = s.find(' ', i);
    if (j == std::string_view::npos) j = s.size();
    const std::string_view word = s.substr(i, j - i);
    ++words;
    T v{};
    qx::files::NumberField read;
    if constexpr (std::is_floating_point_v<T>) {
      read = qx::files::ReadNumberField(word, &v);
    } else {
      read = qx::files::ReadWholeNumberField(word, &v);
    }
    if (read != qx::files::NumberField::kNumber) {
      const char* why = qx::files::NumberFieldFault(read, std::is_integral_v<T>);
      if (i == 0 && j == s.size()) return text + " " + why;
      return text + " (\"" + Shown(std::string(word)) + "\" " + why + ")";
    }
    i = j;
  }
  return words == 0 ? text + " " + qx::files::NumberFieldFault(qx::files::NumberField::kEmpty) : text;
}

}  // namespace

void LoadContext::Text(const Record& r, const char* key, std::string& out) {
  if (const std::string* v = r.Find(key)) out = *v;
}

void LoadContext::Double(const Record& r, const char* key, double& out) {
  if (const std::string* v = r.Find(key))
    if (!ParseNumber(*v, out)) Fail(r.line, Bad<double>(key, *v));
}

void LoadContext::Float(const Record& r, const char* key, float& out) {
  const std::string* v = r.Find(key);
  if (!v) return;
  // A number beyond the float's range is as bad as no number.
  float read = 0;
  if (!ParseNumber(*v, read)) {
    Fail(r.line, Bad<float>(key, *v));
    return;
  }
  out = read;
}

void LoadContext::Int(const Record& r, const char* key, int& out) {
  if (const std::string* v = r.Find(key))
    if (!ParseNumber(*v, out)) Fail(r.line, Bad<int>(key, *v));
}

void LoadContext::Long(const Record& r, const char* key, long& out) {
  if (const std::string* v = r.Find(key))
    if (!ParseNumber(*v, out)) Fail(r.line, Bad<long>(key, *v));
}

void LoadContext::Flag(const Record& r, const char* key, bool& out) {
  long v = out ? 1 : 0;
  Long(r, key, v);
  out = v != 0;
}

void LoadContext::Doubles(const Record& r, const char* key, double* out, std::size_t n) {
  const std::string* v = r.Find(key);
  if (!v) return;
  std::vector<double> list;
  if (!ParseList(*v, list) || list.size() != n) {
    Fail(r.line, Bad<double>(key, *v));
    return;
  }
  std::copy(list.begin(), list.end(), out);
}

bool LoadContext::WholeWithin(const Record& r, const char* key, double v, long long lowest, long long highest) {
  // lowest is a power of two, as a double exactly; highest + 1 its negation.
  if (std::isfinite(v) && v == std::trunc(v) && v >= static_cast<double>(lowest) && v < -static_cast<double>(lowest))
    return true;
  const std::string* text = r.Find(key);
  Fail(r.line, Bad<double>(key, text ? *text : std::string()) + " (not a whole number from " + std::to_string(lowest) +
                   " to " + std::to_string(highest) + ")");
  return false;
}

void LoadContext::IntList(const Record& r, const char* key, std::vector<int>& out) {
  if (const std::string* v = r.Find(key))
    if (!ParseList(*v, out)) Fail(r.line, Bad<int>(key, *v));
}

void LoadContext::FloatList(const Record& r, const char* key, std::vector<float>& out) {
  if (const std::string* v = r.Find(key))
    if (!ParseList(*v, out)) Fail(r.line, Bad<float>(key, *v));
}

void LoadContext::DoubleList(const Record& r, const char* key, std::vector<double>& out) {
  if (const std::string* v = r.Find(key))
    if (!ParseList(*v, out)) Fail(r.line, Bad<double>(key, *v));
}

bool LoadContext::ParseIds(std::string_view text, std::vector<std::uint32_t>& out) { return ParseList(text, out); }

void LoadContext::Begin(ElementBase* e, std::uint32_t fileId, int line) {
  byFileId_.emplace(fileId, e);
  auto at = static_cast<std::uint32_t>(pending_.size());
  made_.push_back({fileId, line, at, at});
}

const LoadContext::Made* LoadContext::MadeOf(const ElementBase* e) const {
  if (e->id() < firstId_) return nullptr;
  std::size_t i = e->id() - firstId_;
  return i < made_.size() ? &made_[i] : nullptr;
}

int LoadContext::LineOf(const ElementBase* e) const {
  const Made* m = MadeOf(e);
  return m ? m->line : 0;
}

std::uint32_t LoadContext::FileIdOf(const ElementBase* e) const {
  const Made* m = MadeOf(e);
  return m ? m->fileId : e->id();
}

void LoadContext::NoteLinks(ElementBase* e, std::uint8_t field, const Record& r, const char* key) {
  const std::string* v = r.Find(key);
  if (!v) return;
  auto begin = static_cast<std::uint32_t>(ids_.size());
  std::vector<std::uint32_t> list;
  if (!ParseList(*v, list)) {
    Fail(r.line, Bad<std::uint32_t>(key, *v));
    return;
  }
  ids_.insert(ids_.end(), list.begin(), list.end());
  pending_.push_back({field, begin, static_cast<std::uint32_t>(list.size())});
  if (e->id() >= firstId_ && e->id() - firstId_ < made_.size())
    made_[e->id() - firstId_].pendingEnd = static_cast<std::uint32_t>(pending_.size());
}

bool LoadContext::HasLinks(ElementBase* e, std::uint8_t field) const {
  const Made* m = MadeOf(e);
  if (!m) return false;
  for (std::uint32_t i = m->pendingBegin; i < m->pendingEnd; ++i)
    if (pending_[i].field == field) return true;
  return false;
}

ElementBase* LoadContext::Resolve(std::uint32_t fileId) const {
  auto it = byFileId_.find(fileId);
  if (it != byFileId_.end()) return it->second;
  if (external_) {
    auto ex = external_->find(fileId);
    return ex == external_->end() ? nullptr : ex->second;
  }
  if (linksIntoDocument_) {
    ElementBase* e = doc_->ElementById(fileId);
    if (e && e->id() < firstId_) return e;
  }
  return nullptr;
}

std::vector<ElementBase*> LoadContext::ResolveIds(const std::vector<std::uint32_t>& ids, int line, Accept accept,
                                                  const char* what) {
  std::vector<ElementBase*> out;
  out.reserve(ids.size());
  for (std::uint32_t id : ids) {
    ElementBase* e = Resolve(id);
    if (!e && external_) continue;  // a link the target document has no counterpart for
    if (!e) {
      Fail(line, "link to missing element " + std::to_string(id));
      return {};
    }
    if (!accept(e->kind())) {
      Fail(line, "element " + std::to_string(id) + " (" + InfoOf(e->kind()).tag + ") is not " + what);
      return {};
    }
    out.push_back(e);
  }
  return out;
}

std::vector<ElementBase*> LoadContext::Links(ElementBase* e, std::uint8_t field, Accept accept, const char* what) {
  const Made* m = MadeOf(e);
  if (!m) return {};
  for (std::uint32_t i = m->pendingBegin; i < m->pendingEnd; ++i) {
    const Pending& p = pending_[i];
    if (p.field != field) continue;
    std::vector<std::uint32_t> ids(ids_.begin() + p.begin, ids_.begin() + p.begin + p.count);
    return ResolveIds(ids, m->line, accept, what);
  }
  return {};
}

ElementBase* LoadContext::Link(ElementBase* e, std::uint8_t field, Accept accept, const char* what) {
  std::vector<ElementBase*> list = Links(e, field, accept, what);
  if (list.size() > 1) {
    Fail(LineOf(e), std::string("more than one ") + what);
    return nullptr;
  }
  return list.empty() ? nullptr : list[0];
}

// ---- fields of every element -------------------------------------------------------

namespace {
enum BaseField : std::uint8_t { kChildren = 0, kParents = 1 };
}

void ElementBase::WriteFields(XmlWriter& w) const {
  w.Text("name", name_);
  w.Text("desc", description_);
  w.Text("note", note_);
  if (libraryElement_) w.Number("library", static_cast<long long>(libraryElement_));
  if (isNode()) {
    w.Ids("children", children_);
    if (w.parentOrder && parents_.size() > 1) w.Ids("parents", parents_);
  }
  if (prefs_) {
    const Prefs& p = *prefs_;
    w.BeginSub("prefs");
    w.Number("numMCSims", static_cast<long long>(p.numMCSims));
    w.Number("animateWithMCSims", static_cast<long long>(p.animateWithMCSims));
    w.Number("hlmWithMCSims", static_cast<long long>(p.hlmWithMCSims));
    w.Number("mcSimAnimateAmp", static_cast<double>(p.mcSimAnimateAmp));
    w.Number("sbsAnimNumCycles", static_cast<long long>(p.sbsAnimNumCycles));
    w.Number("sbsAnimNumSteps", static_cast<long long>(p.sbsAnimNumSteps));
    w.Number("simDisplayStatusBar", static_cast<long long>(p.simDisplayStatusBar));
    w.Number("highLowSimAmpFactor", static_cast<double>(p.highLowSimAmpFactor));
    w.Number("highLowNumCycles", static_cast<long long>(p.highLowNumCycles));
    w.Number("sbsAnimShowProbs", static_cast<long long>(p.sbsAnimShowProbs));
    w.Number("highLowNumSteps", static_cast<long long>(p.highLowNumSteps));
    w.Number("defaultAnnReportCount", static_cast<long long>(p.defaultAnnReports.size()));
    w.Ints("defaultAnnReports", p.defaultAnnReports);
    double spc[3] = {double(p.spcX), double(p.spcY), double(p.spcZ)};
    w.Numbers("spcXyzReports", spc, 3);
    w.Ints("tableAnnProps", p.tableAnnProps);
    w.Number("pointShape", static_cast<long long>(p.pointShape));
    w.Number("pointSize", p.pointSize);
    w.Numbers("inSpecColor", p.inSpec, 3);
    w.Numbers("outOfSpecColor", p.outOfSpec, 3);
    w.Number("normalScale", p.normalScale);
    w.Number("simulationDataSource", static_cast<long long>(p.simulationDataSource));
    w.Text("xmlSearchPath", p.xmlSearchPath);
    w.Number("gdtStandard", static_cast<long long>(p.gdtStandard));
    w.Number("extremeSimulation", static_cast<long long>(p.extremeSimulation));
    w.Number("processRptSigmaLevel", static_cast<long long>(p.processRptSigmaLevel));
    w.Number("toleranceSigmaLevel", static_cast<long long>(p.toleranceSigmaLevel));
    w.Number("useLeaderLine", static_cast<long long>(p.useLeaderLine));
    w.Number("showMeasDescription", static_cast<long long>(p.showMeasDescription));
    w.Number("mscWithMCSims", static_cast<long long>(p.mscWithMCSims));
    w.Number("maxOffset", p.maxOffset);
    w.Number("maxAngle", p.maxAngle);
    w.Number("reportDecimalPlaces", static_cast<long long>(p.reportDecimalPlaces));
    w.Number("acceptInterferenceBuilds", static_cast<long long>(p.acceptInterferenceBuilds));
    w.Number("hlmCutoffPercent", p.hlmCutoffPercent);
    w.Number("mscShownCount", p.mscShownCount);
    w.EndSub();
  }
  if (props_)
    for (const Property& p : *props_) {
      // An empty text is saved as no property: a reader finds the same
      // empty text either way, and a store that writes every property
      // back unchanged leaves the file as it was.
      if (!p.persistent || p.value.empty()) continue;
      w.BeginSub("prop");
      w.Text("key", p.key);
      w.Text("value", p.value);
      w.EndSub();
    }
}

bool ElementBase::ReadFields(const Record& r, LoadContext& ctx) {
  ctx.Text(r, "name", name_);
  ctx.Text(r, "desc", description_);
  ctx.Text(r, "note", note_);
  ctx.Long(r, "library", libraryElement_);
  if (isNode()) {
    ctx.NoteLinks(this, kChildren, r, "children");
    ctx.NoteLinks(this, kParents, r, "parents");
  }
  for (std::size_t i = 0; i < r.subCount; ++i) {
    const Record& s = r.subs[i];
    if (s.tag == "prefs") {
      Prefs& p = prefs();
      ctx.Int(s, "numMCSims", p.numMCSims);
      ctx.Long(s, "animateWithMCSims", p.animateWithMCSims);
      ctx.Long(s, "hlmWithMCSims", p.hlmWithMCSims);
      ctx.Float(s, "mcSimAnimateAmp", p.mcSimAnimateAmp);
      ctx.Int(s, "sbsAnimNumCycles", p.sbsAnimNumCycles);
      ctx.Int(s, "sbsAnimNumSteps", p.sbsAnimNumSteps);
      ctx.Long(s, "simDisplayStatusBar", p.simDisplayStatusBar);
      ctx.Float(s, "highLowSimAmpFactor", p.highLowSimAmpFactor);
      ctx.Int(s, "highLowNumCycles", p.highLowNumCycles);
      ctx.Long(s, "sbsAnimShowProbs", p.sbsAnimShowProbs);
      ctx.Int(s, "highLowNumSteps", p.highLowNumSteps);
      int reportCount = -1;
      ctx.Int(s, "defaultAnnReportCount", reportCount);
      if (reportCount == 0) p.defaultAnnReports.clear();
      ctx.IntList(s, "defaultAnnReports", p.defaultAnnReports);
      double spc[3] = {double(p.spcX), double(p.spcY), double(p.spcZ)};
      ctx.Doubles(s, "spcXyzReports", spc, 3);
      if (!ctx.failed()) {
        ctx.Whole(s, "spcXyzReports", spc[0], p.spcX);
        ctx.Whole(s, "spcXyzReports", spc[1], p.spcY);
        ctx.Whole(s, "spcXyzReports", spc[2], p.spcZ);
      }
      ctx.IntList(s, "tableAnnProps", p.tableAnnProps);
      ctx.Int(s, "pointShape", p.pointShape);
      ctx.Double(s, "pointSize", p.pointSize);
      ctx.Doubles(s, "inSpecColor", p.inSpec, 3);
      ctx.Doubles(s, "outOfSpecColor", p.outOfSpec, 3);
      ctx.Double(s, "normalScale", p.normalScale);
      ctx.Int(s, "simulationDataSource", p.simulationDataSource);
      ctx.Text(s, "xmlSearchPath", p.xmlSearchPath);
      ctx.Int(s, "gdtStandard", p.gdtStandard);
      ctx.Long(s, "extremeSimulation", p.extremeSimulation);
      ctx.Int(s, "processRptSigmaLevel", p.processRptSigmaLevel);
      ctx.Int(s, "toleranceSigmaLevel", p.toleranceSigmaLevel);
      ctx.Long(s, "useLeaderLine", p.useLeaderLine);
      ctx.Long(s, "showMeasDescription", p.showMeasDescription);
      ctx.Long(s, "mscWithMCSims", p.mscWithMCSims);
      ctx.Double(s, "maxOffset", p.maxOffset);
      ctx.Double(s, "maxAngle", p.maxAngle);
      ctx.Int(s, "reportDecimalPlaces", p.reportDecimalPlaces);
      ctx.Long(s, "acceptInterferenceBuilds", p.acceptInterferenceBuilds);
      ctx.Double(s, "hlmCutoffPercent", p.hlmCutoffPercent);
      ctx.Double(s, "mscShownCount", p.mscShownCount);
    } else if (s.tag == "prop") {
      Property p;
      p.persistent = 1;
      ctx.Text(s, "key", p.key);
      ctx.Text(s, "value", p.value);
      if (p.key.empty()) ctx.Fail(s.line, "property without a key");
      properties().push_back(std::move(p));
    }
  }
  return !ctx.failed();
}

void ElementBase::ResolveLinks(LoadContext& ctx) {
  if (!isNode()) return;
  std::vector<ElementBase*> kids = ctx.Links(this, kChildren, IsNodeKind, "a node");
  // Each node reads its own children list once, so a child listed twice is
  // one this list has already given: a part under many assemblies costs
  // each of them a look-up, not a walk of its parents. Short lists are
  // looked through; long ones are kept in a set.
  constexpr std::size_t kShortList = 16;
  std::unordered_set<const ElementBase*> listed;
  if (kids.size() > kShortList) listed.reserve(kids.size());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    ElementBase* c = kids[i];
    const bool twice = kids.size() > kShortList ? !listed.insert(c).second
                                                : std::find(kids.begin(), kids.begin() + i, c) != kids.begin() + i;
    if (c == this || twice) {
      ctx.Fail(ctx.LineOf(this), "element " + std::to_string(c->id()) + " is listed twice as a child");
      return;
    }
    children_.push_back(c);
    c->parents_.push_back(this);
  }
}

// ---- the parser -------------------------------------------------------------------

namespace {

using namespace xercesc;

// Text of the file's characters back to bytes (see the format notes); a
// character past Latin-1 as UTF-8.
void Narrow(const XMLCh* s, std::string& out) {
  out.clear();
  if (!s) return;
  for (; *s; ++s) {
    const char16_t c = *s;
    if (c < 0x100) {
      out += static_cast<char>(c);
    } else if (c >= 0xE000 && c < 0xE020) {
      out += static_cast<char>(c - 0xE000);
    } else {
      // One character is at most two units: the pair, when one follows.
      const std::u16string_view next(s, s[1] != 0 ? 2 : 1);
      std::size_t taken = 0;
      files::AppendUtf8(out, files::ReadUtf16Character(next, &taken));
      s += taken - 1;
    }
  }
}

struct Stop {};

class PdoHandler final : public DefaultHandler {
 public:
  PdoHandler(Document* doc, LoadContext& ctx) : doc_(doc), ctx_(ctx) {}

  std::vector<std::uint32_t> roots, defaults, libraryDefaults;
  std::string assemblyDirectory;
  bool sawRoot = false;
  int rootLine = 0;

  void setDocumentLocator(const Locator* const locator) override { locator_ = locator; }

  void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                    const Attributes& attrs) override {
    int line = Line();
    Narrow(qname, tag_);
    if (depth_ == 0) {
      if (tag_ != "pdo") Stop(line, "not a process document (root element <" + Shown(tag_) + ">)");
      sawRoot = true;
      rootLine = line;
      Record r;
      Fill(r, attrs, line);
      const std::string* version = r.Find("version");
      if (!version || *version != "1")
        Stop(line, "unsupported process document version \"" + (version ? Shown(*version) : std::string()) + "\"");
      ReadIds(r, "roots", roots);
      ReadIds(r, "defaults", defaults);
      ReadIds(r, "libraryDefaults", libraryDefaults);
      ctx_.Text(r, "assemblyDirectory", assemblyDirectory);
    } else if (depth_ == 1) {
      if (tag_ != "e") Stop(line, "unexpected element <" + Shown(tag_) + ">");
      record_.tag = tag_;
      record_.subCount = 0;
      Fill(record_, attrs, line);
    } else if (depth_ == 2) {
      if (record_.subCount == record_.subs.size()) record_.subs.emplace_back();
      Record& s = record_.subs[record_.subCount++];
      s.tag = tag_;
      s.subCount = 0;
      Fill(s, attrs, line);
    } else {
      Stop(line, "unexpected element <" + Shown(tag_) + ">");
    }
    ++depth_;
  }

  void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    --depth_;
    if (depth_ == 1) MakeElement();
  }

  void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
    Stop(Line(), "document type declarations are not allowed");
  }

  InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
    Stop(Line(), "external entities are not allowed");
    return nullptr;
  }

  void warning(const SAXParseException&) override {}
  void error(const SAXParseException& e) override { Fatal(e); }
  void fatalError(const SAXParseException& e) override { Fatal(e); }

  int Line() const { return locator_ ? static_cast<int>(locator_->getLineNumber()) : 0; }

 private:
  [[noreturn]] void Stop(int line, const std::string& what) {
    ctx_.Fail(line, what);
    throw qx::procmodel::Stop{};
  }

  void Fatal(const SAXParseException& e) {
    std::string msg;
    Narrow(e.getMessage(), msg);
    Stop(static_cast<int>(e.getLineNumber()), "XML error: " + msg);
  }

  void Fill(Record& r, const Attributes& attrs, int line) {
    r.line = line;
    XMLSize_t n = attrs.getLength();
    if (r.attrs.size() < n) r.attrs.resize(n);
    for (XMLSize_t i = 0; i < n; ++i) {
      Narrow(attrs.getQName(i), r.attrs[i].first);
      Narrow(attrs.getValue(i), r.attrs[i].second);
    }
    r.attrCount = n;
  }

  void ReadIds(const Record& r, const char* key, std::vector<std::uint32_t>& out) {
    if (const std::string* v = r.Find(key))
      if (!ctx_.ParseIds(*v, out)) Stop(r.line, std::string("bad value of '") + key + "'");
  }

  void MakeElement() {
    const std::string* kind = record_.Find("k");
    const std::string* id = record_.Find("id");
    if (!kind) Stop(record_.line, "element without a kind");
    const KindInfo* info = FindKindByTag(*kind);
    if (!info) Stop(record_.line, "unknown element kind \"" + Shown(*kind) + "\"");
    std::uint32_t fileId = 0;
    if (!id || !ctx_.ParseIds(*id, ids_) || ids_.size() != 1 || ids_[0] == 0)
      Stop(record_.line, "element without a valid id");
    fileId = ids_[0];
    if (ctx_.Known(fileId)) Stop(record_.line, "element id " + std::to_string(fileId) + " used twice");
    ElementBase* e = doc_->NewElement(info->kind);
    ctx_.Begin(e, fileId, record_.line);
    if (!e->ReadFields(record_, ctx_)) throw qx::procmodel::Stop{};
  }

  Document* doc_;
  LoadContext& ctx_;
  const Locator* locator_ = nullptr;
  int depth_ = 0;
  std::string tag_;
  Record record_;
  std::vector<std::uint32_t> ids_;
};

// A file's root element begins within its first bytes, and its start tag
// ends within some more: a file that is no document is refused after that
// much of it is read, whatever its size or its first token. The root's
// start tag holds the roots, the defaults and the search path (escaped, up
// to 8 bytes a character).
constexpr qx::files::XmlRootBounds kRootBounds{4096, std::uint64_t{1} << 20};

// The streamed read keeps nothing of the text but the element it is on:
// the parser's buffers for its longest token (a million stored numbers
// take some 150 MB) and little else, whatever the document's size.
constexpr std::size_t kParseMemoryBytes = std::size_t{256} << 20;

// Keeps the parser's library initialised for as long as it is used.
struct XercesScope {
  XercesScope() { XMLPlatformUtils::Initialize(); }
  ~XercesScope() { XMLPlatformUtils::Terminate(); }
};

}  // namespace

HRESULT Document::LoadText(const std::string& source, const char* data, std::size_t size, bool replace,
                           std::vector<ElementBase*>* madeRoots, bool linksIntoDocument,
                           const std::unordered_map<std::uint32_t, ElementBase*>* external) {
  return Load(source, data, size, -1, replace, madeRoots, linksIntoDocument, external);
}

HRESULT Document::Load(const std::string& source, const char* data, std::size_t size, int fd, bool replace,
                       std::vector<ElementBase*>* madeRoots, bool linksIntoDocument,
                       const std::unordered_map<std::uint32_t, ElementBase*>* external) {
  const std::size_t first = elements_.size();
  LoadContext ctx(this, source, linksIntoDocument, external);
  PdoHandler handler(this, ctx);
  {
    XercesScope xerces;
    qx::files::XmlParseMemory memory(kParseMemoryBytes);
    qx::files::XmlReadBound bound;
    qx::files::XmlRootStop stopped = qx::files::XmlRootStop::kNone;
    try {
      const qx::files::XmlParseEnd end = qx::files::ParseWithin(&memory, [&] {
        SecurityManager security;
        security.setEntityExpansionLimit(16);
        qx::files::XmlMemoryParser<SAX2XMLReaderImpl> reader(&memory);
        reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
        reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
        reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader.setProperty(XMLUni::fgXercesSecurityManager, &security);
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        reader.setLexicalHandler(&handler);
        reader.setEntityResolver(&handler);
        if (fd < 0) {
          // A text in memory is measured already; it outlives the parse,
          // which reads it in place rather than take a copy of it.
          MemBufInputSource in(reinterpret_cast<const XMLByte*>(data), size, "pdo", false, &memory);
          in.setCopyBufToStream(false);
          reader.parse(in);
          return;
        }
        qx::files::XmlFileSource in(source, fd, &memory, &bound);
        stopped = qx::files::ParseFromTheRoot(reader, in, bound, kRootBounds);
      });
      const int boundedLine = static_cast<int>(std::min<std::uint64_t>(bound.Line(), INT_MAX));
      if (stopped == qx::files::XmlRootStop::kProlog)
        ctx.Fail(boundedLine, "not a process document (" + qx::files::XmlRootRefusal(stopped, kRootBounds) + ")");
      else if (stopped != qx::files::XmlRootStop::kNone)
        ctx.Fail(boundedLine, qx::files::XmlRootRefusal(stopped, kRootBounds));
      else if (end.kind == qx::files::XmlParseEnd::Kind::kOutOfMemory)
        ctx.FailOutOfMemory(static_cast<int>(std::min<std::uint64_t>(end.line, INT_MAX)));
      else if (!end.parsed())
        ctx.Fail(static_cast<int>(std::min<std::uint64_t>(end.line, INT_MAX)), end.why);
    } catch (const qx::procmodel::Stop&) {
      // the context holds the reason
    }
  }
  // What the file makes is checked whole before any of it is taken; memory
  // that runs out on the way fails the load as a fault of the file would.
  std::vector<ElementBase*> made, roots, defaults, libDefaults, kept;
  std::vector<ElementBase*> libraryDefaults;
  try {
    if (!ctx.failed() && !handler.sawRoot) ctx.Fail(1, "empty document");
    made.reserve(elements_.size() - first);
    for (std::size_t i = first; i < elements_.size(); ++i) made.push_back(elements_[i].get());
    for (ElementBase* e : made) {
      if (ctx.failed()) break;
      e->ResolveLinks(ctx);
    }
    // Several parents keep the order the file gives.
    for (ElementBase* e : made) {
      if (ctx.failed()) break;
      if (!ctx.HasLinks(e, kParents)) continue;
      std::vector<ElementBase*> order = ctx.Links(e, kParents, IsNodeKind, "a node");
      std::vector<ElementBase*> a = order, b = e->parents();
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      if (a != b)
        ctx.Fail(ctx.LineOf(e), "parents of element do not match the children lists");
      else
        e->parents() = order;
    }
    if (!ctx.failed()) {
      roots = ctx.ResolveIds(handler.roots, handler.rootLine, IsNodeKind, "a node");
      defaults = ctx.ResolveIds(handler.defaults, handler.rootLine, IsFeature, "a feature");
      libDefaults = ctx.ResolveIds(handler.libraryDefaults, handler.rootLine, IsFeature, "a feature");
    }
    if (!ctx.failed()) {
      std::unordered_set<const ElementBase*> listed;
      listed.reserve(roots.size());
      for (ElementBase* r : roots)
        if (!r->parents().empty() || !listed.insert(r).second) {
          ctx.Fail(handler.rootLine, "root " + std::to_string(ctx.FileIdOf(r)) + " is also a child or listed twice");
          break;
        }
    }
    if (!ctx.failed()) {
      TreeShape shape = ShapeOf(roots, made);
      if (shape.cycle) {
        ctx.Fail(handler.rootLine, "the tree has a cycle");
      } else if (shape.beyondDepth) {
        const ElementBase* e = shape.beyondDepth;
        ctx.Fail(ctx.LineOf(e), "element " + std::to_string(ctx.FileIdOf(e)) + " (" + InfoOf(e->kind()).tag +
                                    " \"" + e->name() + "\") is nested " + std::to_string(kMaxNodeDepth + 1) +
                                    " levels deep: a process tree nests at most " + std::to_string(kMaxNodeDepth) +
                                    " levels");
      } else if (shape.items - shape.nodes > kMaxSharedItems) {
        // Each tree item is made when the document is shown: refused before.
        ctx.Fail(handler.rootLine,
                 "nodes shared by several parents would show as " +
                     (shape.items == TreeShape::kMaxItems ? std::string("more than ") : std::string()) +
                     std::to_string(shape.items) + " tree items for " + std::to_string(shape.nodes) +
                     " nodes (at most " + std::to_string(kMaxSharedItems) + " more items than nodes are taken)");
      }
    }
    if (!ctx.failed() && replace) {
      // A file may hold elements that nothing of it reaches: they are kept,
      // and every save writes them again, rather than lost at the next save.
      std::vector<std::uint32_t> numbers(elements_.size() + 1, 0);
      Reach({&roots, &defaults}, static_cast<std::uint32_t>(first + 1), numbers);
      for (ElementBase* e : made)
        if (!numbers[e->id()]) kept.push_back(e);
      libraryDefaults = DefaultsAfterRead(roots, ctx.libraryMarks(), libDefaults);
    }
  } catch (const std::bad_alloc&) {
    ctx.FailOutOfMemory(0);
  }

  if (ctx.failed()) {
    // Nothing of the load stays: links into older elements are undone.
    std::vector<ElementBase*> links;
    for (std::size_t i = first; i < elements_.size(); ++i) {
      ElementBase* e = elements_[i].get();
      links.clear();
      e->CollectLinks(links);
      for (ElementBase* l : links)
        if (l->id() <= first) l->ForgetDependent(e);
    }
    for (std::size_t i = first; i < elements_.size(); ++i) TakeCount(elements_[i].get(), 0);
    countedThrough_ = std::min(countedThrough_, first);
    elements_.resize(first);
    lastError_ = ctx.TakeError();
    return ctx.outOfMemory() ? E_OUTOFMEMORY : E_FAIL;
  }
  NamesChanged();
  if (replace) {
    kept_ = std::move(kept);
    roots_ = std::move(roots);
    defaults_ = std::move(defaults);
    assemblyDirectory_ = std::move(handler.assemblyDirectory);
    // Only the document's own read takes the file's marks: a class read
    // beside the library's own (a copy, an import) carries none.
    libraryDefaults_ = std::move(libraryDefaults);
  } else if (madeRoots) {
    *madeRoots = std::move(roots);
  }
  if (ctx.unread().empty()) {
    lastError_.clear();
    return S_OK;
  }
  try {
    lastError_ = UnreadText(ctx);
  } catch (const std::bad_alloc&) {
    lastError_ = "out of memory";  // the document is read: only the account of it is short
  }
  return S_FALSE;
}

std::string Document::UnreadText(const LoadContext& ctx) const {
  std::string text;
  for (const LoadContext::Unread& k : ctx.unread()) {
    if (!text.empty()) text += '\n';
    text += ctx.source() + ":" + std::to_string(k.line) + ": " + CompoundName(k.element) + ": " + k.what;
  }
  return text;
}

HRESULT Document::LoadFile(const std::string& path, bool replace, std::vector<ElementBase*>* madeRoots) {
  // Opened here by the name as given: the parser would open a name
  // converted to its own text and back, which is another name where it is
  // not UTF-8.
  std::string why;
  const qx::files::FileDescriptor fd(qx::files::OpenRegularFile(path, &why));
  if (!fd) {
    lastError_ = path + ":0: cannot open the file: " + why;
    return E_FAIL;
  }
  return Load(path, nullptr, 0, fd.get(), replace, madeRoots);
}

// ---- saving -------------------------------------------------------------------------

namespace {

void WriteSet(std::string& out, const std::vector<ElementBase*>& order, bool parentOrder,
              const std::vector<std::uint32_t>* numbers = nullptr, bool bare = false) {
  XmlWriter w(out);
  w.parentOrder = parentOrder;
  w.numbers = numbers;
  w.bare = bare;
  for (ElementBase* e : order) {
    w.BeginElement(*e);
    e->WriteFields(w);
    w.EndElement();
  }
}

void Header(std::string& out, const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& defaults,
            const std::vector<ElementBase*>& libDefaults, const std::string& assemblyDirectory,
            const std::vector<std::uint32_t>* numbers = nullptr) {
  out += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\"";
  XmlWriter w(out);
  w.numbers = numbers;
  w.Ids("roots", roots);
  w.Ids("defaults", defaults);
  w.Ids("libraryDefaults", libDefaults);
  w.Text("assemblyDirectory", assemblyDirectory);
  out += ">\n";
}

}  // namespace

std::vector<ElementBase*> Reach(std::initializer_list<const std::vector<ElementBase*>*> lists, std::uint32_t minId,
                                std::vector<std::uint32_t>& numbers, std::size_t* held) {
  std::vector<ElementBase*> order;
  // No element is written twice: the order takes its memory once.
  order.reserve(numbers.size() > minId ? numbers.size() - minId : 0);
  std::vector<ElementBase*> stack;
  auto push = [&](const std::vector<ElementBase*>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if ((*it)->id() >= minId) stack.push_back(*it);
  };
  for (auto it = std::rbegin(lists); it != std::rend(lists); ++it) push(**it);
  std::vector<ElementBase*> more;
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    if (numbers[e->id()]) continue;
    order.push_back(e);
    numbers[e->id()] = static_cast<std::uint32_t>(order.size());
    more.clear();
    e->CollectLinks(more);
    push(more);
    more.clear();
    e->CollectOwned(more);
    push(more);
    push(e->children());
  }
  // A list that grows holds its old block and its new one for a moment.
  if (held)
    *held = sizeof(ElementBase*) * (order.capacity() + (stack.capacity() + more.capacity()) * 3 / 2);
  return order;
}

std::string Document::SaveText(const std::vector<ElementBase*>& roots) const {
  std::vector<std::uint32_t> numbers;
  return SaveText(roots, {}, numbers);
}

namespace {

// The most an element's piece of a save's text comes to, by its writer.
std::size_t CountPiece(const ElementBase& e) {
  std::size_t bytes = 0;
  XmlWriter w(&bytes);
  w.BeginElement(e);
  e.WriteFields(w);
  w.EndElement();
  return bytes;
}

constexpr std::string_view kSaveEnd = "</pdo>\n";

}  // namespace

std::size_t Document::WriteSave(const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& extra,
                                std::vector<std::uint32_t>& numbers, const std::function<void(std::string_view)>& put,
                                const std::function<void(std::size_t)>* sized) const {
  // Elements are numbered in the order they are written, so saving a loaded
  // file gives the same text whatever ids the load handed out; a number
  // also marks an element as seen. Links never leave the document.
  numbers.assign(elements_.size() + 1, 0);
  const std::vector<ElementBase*> order = Reach({&roots, &defaults_, &extra}, 1, numbers);
  // The marks listed again for readers that take the defaults from here.
  std::vector<ElementBase*> marked = libraryDefaults_;
  std::erase_if(marked, [&](const ElementBase* d) { return numbers[d->id()] == 0; });
  // One element at a time: the piece, and what the writer gathers of its
  // child elements, are the most the writing holds beside the lists; a
  // large piece's blocks go with it.
  std::string piece;
  Header(piece, roots, defaults_, marked, assemblyDirectory_, &numbers);
  if (sized) {
    std::size_t most = piece.size() + kSaveEnd.size();
    for (const ElementBase* e : order) most += CountPiece(*e);
    (*sized)(most);
  }
  std::size_t size = piece.size();
  put(piece);
  XmlWriter w(piece);
  w.numbers = &numbers;
  for (const ElementBase* e : order) {
    piece.clear();
    w.BeginElement(*e);
    e->WriteFields(w);
    const std::size_t bytes = w.EndElement(put);
    // A piece its count fell short of (a change no one told of) is held
    // as it is from now on.
    if (bytes > e->saveCount().bytes) TakeCount(e, bytes);
    size += bytes;
    if (bytes > kSmallPieceBytes) {
      std::string().swap(piece);
      w.FreeSubs();
    }
  }
  put(kSaveEnd);
  return size + kSaveEnd.size();
}

std::string Document::SaveText(const std::vector<ElementBase*>& roots, const std::vector<ElementBase*>& extra,
                               std::vector<std::uint32_t>& numbers) const {
  std::string out;
  const std::function<void(std::size_t)> sized = [&](std::size_t most) { out.reserve(most); };
  WriteSave(roots, extra, numbers, [&](std::string_view piece) { out += piece; }, &sized);
  return out;
}

void Document::TakeCount(const ElementBase* e, std::size_t bytes) const {
  std::size_t& held = e->saveCount().bytes;
  if (held > kSmallPieceBytes) largePieces_.erase(largePieces_.find(held));
  held = 0;
  if (bytes <= kSmallPieceBytes) {
    held = bytes;
    return;
  }
  try {
    largePieces_.insert(bytes);
  } catch (const std::bad_alloc&) {
    // Uncounted now: every element is counted again next time.
    countAll_ = true;
    throw;
  }
  held = bytes;
}

void Document::CountAgain(const ElementBase* e) noexcept {
  // One not counted yet is counted with the others made since.
  if (!e || e->id() > countedThrough_ || e->saveCount().stale) return;
  try {
    stale_.push_back(e->id());
    e->saveCount().stale = true;
  } catch (const std::bad_alloc&) {
    countAll_ = true;
  }
}

void Document::CountLonger(const ElementBase* e, std::size_t more) noexcept {
  // One not counted since it changed, or not yet, is counted anyway.
  if (e->id() > countedThrough_ || e->saveCount().stale) return;
  try {
    TakeCount(e, e->saveCount().bytes + more);
  } catch (const std::bad_alloc&) {
    // Every element is counted again.
  }
}

std::size_t Document::SaveRoom() {
  const auto count = [this](const ElementBase* e) {
    TakeCount(e, CountPiece(*e));
    e->saveCount().stale = false;
  };
  if (countAll_) {
    countedThrough_ = 0;
    stale_.clear();
    countAll_ = false;
  }
  for (const std::uint32_t id : stale_)
    if (const ElementBase* e = ElementById(id); e && id <= countedThrough_ && e->saveCount().stale) count(e);
  stale_.clear();
  for (; countedThrough_ < elements_.size(); ++countedThrough_) count(elements_[countedThrough_].get());
  // The lists of the walk take a few words for every element, reached or
  // not; the text goes to the file through the writer's buffer.
  return qx::files::kPieceBufferBytes + (elements_.size() + 1) * kSaveListBytes +
         kPieceCopies * (largePieces_.empty() ? kSmallPieceBytes : *largePieces_.rbegin());
}

std::size_t Document::SaveRoomWith(const std::vector<StoredShape>& stores) {
  const std::size_t room = SaveRoom();
  // Every piece is counted now: a store's piece is its element's count
  // with the store's own part of it counted as it would be.
  const std::size_t largest = largePieces_.empty() ? kSmallPieceBytes : *largePieces_.rbegin();
  std::size_t most = largest, held = 0;
  for (const StoredShape& s : stores) {
    const std::size_t counted = s.element->saveCount().bytes;
    const std::size_t piece = counted - std::min(counted, s.results->Counted()) +
                              ResultStore::CountedAs(s.values, s.contributors, s.names);
    most = std::max(most, piece);
    held += s.results->MoreHeldAs(s.values, s.contributors, s.names);
  }
  return room + kPieceCopies * (most - largest) + held;
}

std::string Document::SubtreeText(ElementBase* node, bool deep, bool bare) const {
  std::vector<ElementBase*> order;
  std::unordered_set<const ElementBase*> seen;
  std::vector<ElementBase*> stack{node};
  std::vector<ElementBase*> more;
  while (!stack.empty()) {
    ElementBase* e = stack.back();
    stack.pop_back();
    if (!seen.insert(e).second) continue;
    order.push_back(e);
    more.clear();
    if (!bare || !IsOperationKind(e->kind())) e->CollectOwned(more);
    for (auto it = more.rbegin(); it != more.rend(); ++it) stack.push_back(*it);
    if (deep)
      for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
  }
  std::string out;
  Header(out, {node}, {}, {}, std::string());
  // A shallow copy leaves the children behind.
  std::vector<ElementBase*> saved;
  if (!deep) saved.swap(node->children());
  WriteSet(out, order, false, nullptr, bare);
  if (!deep) saved.swap(node->children());
  out += "</pdo>\n";
  return out;
}

std::string Document::Signature(ElementBase* e, const std::function<std::string(const ElementBase*)>& path) {
  std::vector<ElementBase*> order{e};
  e->CollectOwned(order);
  std::string out;
  XmlWriter w(out);
  w.parentOrder = false;
  w.linkText = &path;
  for (ElementBase* x : order) {
    w.BeginElement(*x);
    x->WriteFields(w);
    w.EndElement();
  }
  return out;
}

HRESULT Document::SaveTo(const std::string& path, const std::vector<ElementBase*>& roots,
                         const std::vector<ElementBase*>& extra, bool ownFile, IAPReplaceQuestion* question) {
  // The target as the save is asked for, before its text is made: a file
  // another makes at a new name from now on is asked about too.
  const qx::files::FileIdentity known =
      ownFile ? qx::files::TargetAsKnown(file_->read, path) : qx::files::FileIdentity{};
  // The text goes to the file as it is made, and its number with it.
  std::vector<std::uint32_t> numbers;
  TextDigest digest;
  const qx::files::TextPieces pieces = [&](const qx::files::PutPiece& put) {
    WriteSave(roots, extra, numbers, [&](std::string_view piece) {
      digest.Add(piece);
      put(piece);
    });
  };
  std::string what;
  qx::files::FileIdentity written;
  qx::files::WriteOptions options;
  if (ownFile) {
    // The file as IsFileChangedSince found it is the one the caller chose
    // to replace; any other change is asked about.
    options.replaceChanged = [this, question](const std::string& named) {
      const qx::files::FileIdentity now = qx::files::IdentityOf(named);
      if (file_->reported.known && !qx::files::ChangedSince(file_->reported, now)) return true;
      return question && question->ReplaceChangedFile(named.c_str()) != FALSE;
    };
  }
  qx::files::FileText file{path, {}, ownFile ? &known : nullptr, ownFile ? &written : nullptr};
  file.pieces = &pieces;
  if (const int error = qx::files::WriteFilesAtomically({file}, options, &what); error != 0) {
    lastError_ = what;  // "path: cannot <step>: <reason>"
    return error == ECANCELED ? E_ABORT : E_FAIL;
  }
  if (ownFile) {
    file_->read = written;
    file_->reported = {};
    writtenFingerprint_ = digest.Value();
  }
  lastError_.clear();
  return S_OK;
}

}  // namespace qx::procmodel
