// An edit on a feature or pattern sheet stores exactly the edit. Over a
// document that holds every kind of tolerance of every feature kind, two-
// segment frames of the general surface and the pattern among them, rows
// of characteristics the page cannot show, four frames on three rows and
// values of 17 significant digits, random sequences of the frame page's
// own actions (characteristics, zone texts, symbols, datums, the existing
// and allowable DRFs, frame kinds composite included, frames added, chosen
// and cleared, OK in between, some of which the model refuses), each ended
// by OK. After each OK the feature's geometric tolerances are compared with
// what the rows say, worked out here on its own:
//   - a row whose controls show what they showed when the sheet read it
//     holds that tolerance as read (the same element, name, values, DRF);
//   - any other row holds what its controls show, each field (characteristic,
//     zone, zone shape, modifier) as read while its control shows it as
//     read, with the DRF it was read with while its datums show what they
//     showed, else the part's first DRF of those datums, or a new one when
//     the part has none;
//   - rows beyond the frame kind hold nothing; a second row is the
//     location's second segment in a composite or dual frame; a tolerance
//     the page did not show stays whatever the frame.
// An OK the sheet or the model refuses leaves the document as it was, and
// nothing of it reaches the next OK. OK must be refused for a row changed
// while it shows no characteristic (its zone emptied included), for a first
// row without characteristic while a later row still shows a tolerance,
// and for a frame that would leave the feature two tolerances of one
// category. No zone text changes the
// frame kind, and an OK changes nothing of the feature but its tolerances.
//
// QX_FRAME_EDIT_SEED and QX_FRAME_EDIT_RUNS choose other and more
// sequences; a failure names the seed, the sequence and its actions.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <set>

#include <unistd.h>

#include "feature_sheet_fixture.h"
#include "model/CFeatData.h"
#include "sheets/part/CPatternDialog.h"
#include "tolerance/CFcfModel.h"
#include "tolerance/CGdtTolerance.h"

namespace {

using qx::tolerance::kFcfRows;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

std::string Name(IUnknown* element) {
  char text[256] = {};
  if (CComQIPtr<IAPElement> e(element); e) e->GetName(text, sizeof text);
  return text;
}

// A DRF by its content: per level the labels with their modifiers.
std::string DrfContent(IAPDrf* drf) {
  if (!drf) return "-";
  std::string out;
  using Count = HRESULT (IAPDrf::*)(int*);
  using Get = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);
  const std::pair<Count, Get> levels[3] = {{&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetPrimaryDatum},
                                           {&IAPDrf::GetNumSecondaryDatums, &IAPDrf::GetSecondaryDatum},
                                           {&IAPDrf::GetNumTertiaryDatums, &IAPDrf::GetTertiaryDatum}};
  for (const auto& [count, get] : levels) {
    int n = 0;
    (drf->*count)(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPDatum> datum;
      int modifier = 0;
      (drf->*get)(i, &datum, &modifier);
      out += Name(datum) + "(" + std::to_string(modifier) + ")";
    }
    out += "|";
  }
  return out == "|||" ? "-" : out;
}

// The part's DRFs as an OK finds them.
using DrfList = std::vector<CComPtr<IAPDrf>>;
DrfList DrfsOf(IAPNode* part) {
  DrfList out;
  CComQIPtr<IAPPart> p(part);
  int n = 0;
  p->GetNumDrfs(&n);
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPDrf> drf;
    p->GetDrf(i, &drf);
    out.push_back(drf);
  }
  return out;
}

// Which DRF a segment cites: the part's by its place before the OK and its
// name, or a new one with its name; any for a segment without datums,
// whose DRF is none or an empty one.
std::string DrfIdentity(IAPDrf* drf, const DrfList& before) {
  if (DrfContent(drf) == "-") return "any";
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i].p == drf) return "#" + std::to_string(i) + " '" + Name(drf) + "'";
  return "new '" + Name(drf) + "'";
}

// The first DRF of the part that holds content, as the store finds it; a
// new one when there is none.
std::string FirstDrfOf(const std::string& content, const DrfList& before) {
  if (content == "-") return "any";
  for (std::size_t i = 0; i < before.size(); ++i)
    if (DrfContent(before[i]) == content) return DrfIdentity(before[i], before);
  return "new ''";
}

// One geometric tolerance of the document.
struct Stored {
  IAPTolerance* element = nullptr;
  std::string name;
  int category = 0;
  std::string values;  // category, characteristic, zone, shape, modifier, DRF content
  int type = 0, shape = 0, modifier = 0;
  double zone = 0, lower = 0;
  CComPtr<IAPDrf> drf;
  int compositeType = 1;
  std::string lowerZone;  // every digit
  CComPtr<IAPDrf> lowerDrf;
};

// Every digit: a zone that lost one differs.
std::string Zone(double zone) {
  char z[40];
  std::snprintf(z, sizeof z, "%.17g", zone);
  return z;
}

std::vector<Stored> GeometricTolerances(IAPNode* node) {
  std::vector<Stored> out;
  CComQIPtr<IAPFeature> feature(node);
  int n = 0;
  feature->GetNumTolerances(&n);
  for (int i = 0; i < n; ++i) {
    CComPtr<IAPTolerance> t;
    feature->GetTolerance(i, &t);
    CComQIPtr<IAPGdtTolerance> gdt(t.p);
    if (!gdt) continue;
    APTolCategoryType category{};
    int type = 0, shape = 0, modifier = 0;
    double zone = 0;
    Stored s;
    t->GetCategory(&category);
    gdt->GetGdtType(&type);
    gdt->GetZoneSize(&zone);
    gdt->GetZoneShape(&shape);
    gdt->GetMaterialModifier(&modifier);
    gdt->GetDrf(&s.drf);
    s.element = t.p;
    s.name = Name(t);
    s.category = static_cast<int>(category);
    s.type = type;
    s.shape = shape;
    s.modifier = modifier;
    s.zone = zone;
    s.values = std::to_string(category) + " " + std::to_string(type) + " " + Zone(zone) + " " +
               std::to_string(shape) + " " + std::to_string(modifier) + " " + DrfContent(s.drf);
    if (CComQIPtr<IAPGdtTolerance2> two(t.p); two) {
      double lower = 0;
      two->GetCompositeType(&s.compositeType);
      two->GetLowerZoneSize(&lower);
      two->GetLowerDrf(&s.lowerDrf);
      s.lower = lower;
      s.lowerZone = Zone(lower);
    }
    out.push_back(std::move(s));
  }
  return out;
}

// A second segment as a text: composite type, zone and DRF; "single" for
// a tolerance without one.
std::string Lower(int type, const std::string& zone, const std::string& content, const std::string& drf) {
  if (type != 2 && type != 3) return "single";
  return std::to_string(type) + " " + zone + " " + content + " " + drf;
}

std::string LowerOf(const Stored& s, const DrfList& before) {
  return Lower(s.compositeType, s.lowerZone, DrfContent(s.lowerDrf), DrfIdentity(s.lowerDrf, before));
}

// What a row shows, hidden and unset alike: its characteristic, symbols,
// zone text and datum cells. The frame kind is no part of it.
std::string RowDatums(CFcfModel& m, int row) {
  const auto& ids = kFcfRows[row - 1];
  auto& v = m.m_controlValues;
  std::string out;
  for (int id : {ids.datumModifier[0], ids.datumModifier[1], ids.datumModifier[2]})
    out += std::to_string(std::max(v[id], 0)) + ",";
  for (int level = 0; level < 3; ++level) {
    const int slot = CFcfModel::DatumSlot(level, row);
    for (int i = 0; i < m.m_rowDatumCounts[slot]; ++i) out += m.m_rowDatumLabels[slot][i].str() + "-";
    out += "|";
  }
  return out;
}

std::string RowShows(CFcfModel& m, int row) {
  const auto& ids = kFcfRows[row - 1];
  auto& v = m.m_controlValues;
  std::string out;
  for (int id : {ids.characteristic, ids.zoneShape, ids.materialModifier})
    out += std::to_string(std::max(v[id], 0)) + ",";
  return out + m.m_controlTexts[ids.zoneSize].str() + "," + RowDatums(m, row);
}

constexpr int kCodes[10] = {15, 11, 6, 5, 12, 1, 9, 8, 10, 13};

enum class Kind { kHole, kPin, kSlot, kTab, kPlane, kPoint, kSurface, kPattern };

// Kinds whose location can have a second segment of its own (row 2).
bool TwoSegmentKind(Kind kind) { return kind == Kind::kSurface || kind == Kind::kPattern; }

// An open sheet of either family: the frame page, its model and the size
// page.
struct Sheet {
  CPropertySheet* window = nullptr;
  CFeatFCFPage* page = nullptr;
  CPropertyPage* sizePage = nullptr;
  CFcfModel* model = nullptr;
};

// The feature's own line of the saved document and its size tolerance's,
// ids and the tolerance list aside: what an OK of the frame page must not
// change.
std::string FeatureLines(const std::string& document, const std::string& name) {
  std::string out;
  for (std::size_t at = 0; (at = document.find("<e ", at)) != std::string::npos;) {
    const std::size_t end = document.find('\n', at);
    std::string line = document.substr(at, end - at);
    at = end;
    if (line.find(" name=\"" + name + "\"") == std::string::npos &&
        line.find(" name=\"" + name + " Size\"") == std::string::npos)
      continue;
    for (const char* attribute : {" id=\"", " tolerances=\""}) {
      const std::size_t from = line.find(attribute);
      if (from != std::string::npos) line.erase(from, line.find('"', from + std::strlen(attribute)) + 1 - from);
    }
    out += line + "\n";
  }
  return out;
}

struct Feature {
  CComPtr<IAPNode> node;
  Kind kind;
};

class FrameEditTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
    documents.push_back(doc);
    ASSERT_EQ(S_OK, doc->OpenDocument(QX_EVERY_TOLERANCE_DOCUMENT));
    document = doc;
    doc->GetNodeWithCompoundName("Process:Every Tolerance", &part);
    ASSERT_TRUE(part);
    view = host->OpenView(doc, lib.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(mgr && viewMgr);
    int n = 0;
    part->GetNumChildren(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> child;
      part->GetChild(i, &child);
      Kind kind;
      if (CComQIPtr<IAPPatternFeature>(child.p))
        kind = Kind::kPattern;
      else if (CComQIPtr<IAPHoleFeature>(child.p) || CComQIPtr<IAPTaperedHoleFeature>(child.p))
        kind = Kind::kHole;
      else if (CComQIPtr<IAPPinFeature>(child.p) || CComQIPtr<IAPTaperedPinFeature>(child.p))
        kind = Kind::kPin;
      else if (CComQIPtr<IAPSlotFeature>(child.p))
        kind = Kind::kSlot;
      else if (CComQIPtr<IAPTabFeature>(child.p))
        kind = Kind::kTab;
      else if (CComQIPtr<IAPPlaneFeature>(child.p))
        kind = Kind::kPlane;
      else if (CComQIPtr<IAPPointFeature>(child.p))
        kind = Kind::kPoint;
      else if (CComQIPtr<IAPGeneralSurfaceFeature>(child.p))
        kind = Kind::kSurface;
      else
        continue;
      features.push_back({child, kind});
    }
    ASSERT_GT(features.size(), 20u);
  }
  void TearDown() override {
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
  }

  Sheet Open(const Feature& f) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CComQIPtr<IAPElement> e(f.node.p), p(part.p);
    if (f.kind == Kind::kPattern) {
      auto* pattern = new CPatternDialog(e, 0, viewMgr, mgr, p, "", nullptr, 0);
      if (!pattern->Create()) {
        delete pattern;
        return {};
      }
      return {pattern, &pattern->m_fcfPage, &pattern->m_sizePage, pattern->GetFcfModel()};
    }
    CFeatSheet* sheet = nullptr;
    switch (f.kind) {
      case Kind::kHole: sheet = new CFeatHoleDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0); break;
      case Kind::kPin: sheet = new CFeatPinDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0); break;
      case Kind::kSlot: sheet = new CFeatSlotDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0); break;
      case Kind::kTab: sheet = new CFeatTabDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0); break;
      case Kind::kPlane: sheet = new CFeatPlaneDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0); break;
      case Kind::kPoint: sheet = new CFeatPointDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0); break;
      case Kind::kSurface: sheet = new CFeatGSDialog(e, 0, viewMgr, mgr, p, "", nullptr, 0, 0); break;
      case Kind::kPattern: break;
    }
    if (!sheet || !CFeatSheet::ShowModeless(sheet)) return {};
    return {sheet, &sheet->m_FcfPage, &sheet->m_SizePage, sheet->GetFcfModel()};
  }

  std::string DocumentText() {
    // Of this process alone: other runs of the test may share the folder.
    const std::string path = ::testing::TempDir() + "frame_edit_document_" + std::to_string(::getpid()) + ".pdo";
    EXPECT_EQ(S_OK, document->Save(path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    if (!file) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
  }

  qx::procmodel::Builder lib{"Library"};
  CComPtr<IAPDocument> document;
  CComPtr<IAPNode> part;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CComPtr<IProcessViewManager> viewMgr;
  std::vector<Feature> features;
};

// The sheet as the test reads it when it opens: the tolerance each row
// shows and what its controls show. The sheet holds the first tolerance of
// each category as its location, orientation and form tolerance, and fills
// the rows from those in use in that order; on a general surface or a
// pattern a location's second segment is the second row. Three rows full,
// the rest is not shown; a tolerance the sheet does not hold it never
// touches.
struct Opened {
  std::string rows[3], datums[3];
  // Per row the characteristic, zone shape and modifier controls and the
  // zone text.
  int characteristic[3] = {}, shape[3] = {}, modifier[3] = {};
  std::string zoneText[3];
  std::optional<Stored> holds[3];
  bool lower[3] = {};  // the row is the location's second segment
  std::optional<Stored> objects[3];
  std::vector<Stored> notShown, notHeld;
  int frame[4] = {};  // 568, 569, 570 and 722 as read
};

int Shown(CFcfModel& m, int id) { return std::max(m.m_controlValues[id], 0); }

Opened Read(CFcfModel& m, IAPNode* node, Kind kind) {
  Opened o;
  std::vector<Stored> tolerances = GeometricTolerances(node);
  std::vector<bool> held(tolerances.size());
  int row = 0;
  for (int category = 1; category <= 3; ++category)
    for (std::size_t i = 0; i < tolerances.size(); ++i) {
      const Stored& s = tolerances[i];
      if (s.category != category) continue;
      held[i] = true;
      o.objects[category - 1] = s;
      if (row == 3) {
        o.notShown.push_back(s);
      } else {
        o.holds[row++] = s;
        if (TwoSegmentKind(kind) && category == 1 && (s.compositeType == 2 || s.compositeType == 3)) {
          o.holds[row] = s;
          o.lower[row++] = true;
        }
      }
      break;
    }
  for (std::size_t i = 0; i < tolerances.size(); ++i)
    if (!held[i]) o.notHeld.push_back(tolerances[i]);
  for (int r = 1; r <= 3; ++r) {
    const auto& ids = kFcfRows[r - 1];
    o.rows[r - 1] = RowShows(m, r);
    o.datums[r - 1] = RowDatums(m, r);
    o.characteristic[r - 1] = Shown(m, ids.characteristic);
    o.shape[r - 1] = Shown(m, ids.zoneShape);
    o.modifier[r - 1] = Shown(m, ids.materialModifier);
    o.zoneText[r - 1] = m.m_controlTexts[ids.zoneSize].str();
  }
  int i = 0;
  for (int id : {568, 569, 570, 722}) o.frame[i++] = m.m_controlValues[id];
  return o;
}

// The frame kind as the model holds it.
std::array<int, 4> FrameKind(CFcfModel& m) {
  auto& v = m.m_controlValues;
  return {v[568], v[569], v[570], v[722]};
}

// A row that holds a tolerance as read (not as a second segment) whose
// characteristic control shows what it showed then; a cleared row (no
// characteristic, no zone) holds none.
bool CharacteristicAsRead(CFcfModel& m, const Opened& opened, int row) {
  const int shown = Shown(m, kFcfRows[row - 1].characteristic);
  return opened.holds[row - 1] && !opened.lower[row - 1] && shown == opened.characteristic[row - 1] &&
         (shown > 0 || !m.m_controlTexts[kFcfRows[row - 1].zoneSize].IsEmpty());
}

// Anything but the characteristic changed since the sheet read the row: its
// zone, zone shape, modifier or datums. A row that shows no zone holds
// nothing, so nothing else of it is stored; its zone emptied is a change
// while its characteristic shows as read.
bool ChangedBesidesCharacteristic(CFcfModel& m, const Opened& opened, int row) {
  const auto& ids = kFcfRows[row - 1];
  const std::string zone = m.m_controlTexts[ids.zoneSize].str();
  if (zone.empty())
    return !opened.zoneText[row - 1].empty() &&
           Shown(m, ids.characteristic) == opened.characteristic[row - 1];
  return (zone != opened.zoneText[row - 1] || Shown(m, ids.zoneShape) != opened.shape[row - 1] ||
                           Shown(m, ids.materialModifier) != opened.modifier[row - 1] ||
                           RowDatums(m, row) != opened.datums[row - 1]);
}

// A row as the store writes it.
struct Row {
  bool kept = false;  // untouched: the tolerance as read
  std::string values;
  std::string drf;
  int category = 5;
  // As the second segment of the location: its zone, DRF content and DRF.
  std::string zone, content;
};

// objectCategory: the category of the object the row goes into, for a
// frame the checks count as composite (they give categories to the others).
Row RowSays(CFcfModel& m, const Opened& opened, int row, Kind kind, const DrfList& before, int objectCategory) {
  const auto& ids = kFcfRows[row - 1];
  auto& v = m.m_controlValues;
  const std::optional<Stored>& read = opened.holds[row - 1];
  const bool lowerRead = opened.lower[row - 1];
  const bool upperRead = read && !lowerRead;
  const bool plusMinus = upperRead && read->type == 16;
  Row r;
  // The zone as read while its text shows as read, every digit; plus/minus
  // shows the whole zone.
  if (read && m.m_controlTexts[ids.zoneSize].str() == opened.zoneText[row - 1])
    r.zone = Zone(lowerRead ? read->lower : plusMinus ? 2 * read->zone : read->zone);
  else
    r.zone = Zone(std::atof(m.m_controlTexts[ids.zoneSize].str().c_str()));
  if (upperRead && RowShows(m, row) == opened.rows[row - 1]) {
    r.kept = true;
    r.values = read->values;
    r.drf = DrfIdentity(read->drf, before);
    r.content = DrfContent(read->drf);
    r.category = read->category;
    return r;
  }
  // Datums as read stand for the DRF they were read with.
  if (read && RowDatums(m, row) == opened.datums[row - 1]) {
    IAPDrf* drf = lowerRead ? read->lowerDrf.p : read->drf.p;
    r.content = DrfContent(drf);
    r.drf = DrfIdentity(drf, before);
  } else {
    for (int level = 0; level < 3; ++level) {
      const int slot = CFcfModel::DatumSlot(level, row);
      const int modifier = v[ids.datumModifier[level]] == 1 ? 1 : 4;
      for (int i = 0; i < m.m_rowDatumCounts[slot] && i < 2; ++i)
        r.content += m.m_rowDatumLabels[slot][i].str() + "(" + std::to_string(modifier) + ")";
      r.content += "|";
    }
    if (r.content == "|||") r.content = "-";
    r.drf = FirstDrfOf(r.content, before);
  }
  const int index = v[ids.characteristic];
  const bool characteristicRead = CharacteristicAsRead(m, opened, row);
  // Plus/minus shows as Position, on a plane's location as its profile.
  const bool planeLocation =
      kind == Kind::kPlane && read && opened.objects[0] && opened.objects[0]->element == read->element;
  int code = index >= 0 && index <= 9 ? kCodes[index] : 15;
  if (characteristicRead) code = plusMinus ? (planeLocation ? 12 : 10) : read->type;
  const bool datums = m.m_rowDatumCounts[CFcfModel::DatumSlot(0, row)] > 0;
  int category = 5;
  switch (code) {
    case 1: case 8: case 9: category = 2; break;
    case 2: case 5: case 6: case 11: category = 3; break;
    case 10: category = 1; break;
    case 12: category = datums ? 1 : 3; break;
    case 13: category = kind == Kind::kPlane ? 2 : 1; break;
    default: break;
  }
  // A characteristic that says no category keeps the one read.
  if (category == 5 && characteristicRead && read->category >= 1 && read->category <= 3) category = read->category;
  if (objectCategory) category = objectCategory;
  r.category = category;
  const int shape = upperRead && Shown(m, ids.zoneShape) == opened.shape[row - 1] ? read->shape
                                                                                  : (v[ids.zoneShape] == 1 ? 3 : 1);
  const int modifier = upperRead && Shown(m, ids.materialModifier) == opened.modifier[row - 1]
                           ? read->modifier
                           : (v[ids.materialModifier] == 1 ? 1 : 4);
  r.values = std::to_string(category) + " " + std::to_string(code) + " " + r.zone + " " + std::to_string(shape) +
             " " + std::to_string(modifier) + " " + r.content;
  return r;
}

// One tolerance the rows say the feature holds after OK.
struct Want {
  const Stored* kept = nullptr;  // the tolerance as read, its element and name
  std::string values, drf, lower;
  int category = 5;
  std::string Key() const { return values + " DRF " + drf + " second " + lower; }
};

// What the rows say before OK: nothing at all for a first row left blank;
// or that the OK must be refused, and why.
struct Expected {
  bool none = false;
  std::string refusal;
  std::vector<Want> wants;
  DrfList before;
};

Expected Expect(CFcfModel& m, const Opened& opened, Kind kind, IAPNode* part) {
  auto& v = m.m_controlValues;
  Expected e;
  e.before = DrfsOf(part);
  const bool twoSegments = TwoSegmentKind(kind);
  const bool surface = kind == Kind::kSurface;
  const bool multi = v[569] == 1, composite = v[570] == 1;
  const int segments = 1 + (multi || composite ? 1 : 0) + (v[722] == 1 ? 1 : 0);
  // A row changed where no characteristic shows (a composite frame's
  // second row is the first row's second segment: it has none of its own).
  for (int row = 1; row <= segments; ++row)
    if (!(composite && row == 2) && v[kFcfRows[row - 1].characteristic] <= 0 &&
        ChangedBesidesCharacteristic(m, opened, row))
      e.refusal = "row " + std::to_string(row) + " changed, which shows no characteristic";
  // A composite frame of no characteristic, unless read so.
  if (composite && v[kFcfRows[0].characteristic] <= 0 &&
      !(opened.frame[2] == 1 && RowShows(m, 1) == opened.rows[0] && opened.holds[0]))
    e.refusal = "a composite frame whose first row shows no characteristic";
  // Rows 1 and 2 one tolerance of two segments.
  const int twoSegmentCode = surface ? 4 : 8;
  const bool twoSegmentFrame =
      twoSegments && multi && v[kFcfRows[0].characteristic] == twoSegmentCode &&
      (surface ? !m.IsCompositeProfile() && m.IsCompositeProfileForSurface(57) : m.IsCompositePositionForPattern(58));
  // A composite or two-segment frame keeps its objects' categories: the
  // location's, and for the third row the one it came from, else the
  // orientation (composite) or the form (dual).
  const bool countsComposite = composite || twoSegmentFrame;
  int thirdCategory = composite ? 2 : 3;
  if (opened.holds[2] && !opened.lower[2]) thirdCategory = opened.holds[2]->category;
  Row rows[3];
  for (int row = 1; row <= 3; ++row)
    rows[row - 1] = RowSays(m, opened, row, kind, e.before,
                            countsComposite ? (row == 1 ? 1 : row == 3 ? thirdCategory : 0) : 0);
  if (!rows[0].kept && v[kFcfRows[0].characteristic] < 1 && !CharacteristicAsRead(m, opened, 1)) e.none = true;
  // No frame drops every tolerance: never one a later row still shows.
  if (e.none)
    for (int row = 2; row <= 3; ++row)
      if ((row == 2 ? multi && !composite : v[722] == 1) &&
          (v[kFcfRows[row - 1].characteristic] > 0 || CharacteristicAsRead(m, opened, row)))
        e.refusal = "row 1 shows no characteristic while row " + std::to_string(row) + " shows a tolerance";
  // The location's second segment: kept as read while both rows and the
  // frame kind are; else the frame kind's.
  const bool lowerKept = opened.lower[1] && rows[0].kept && RowShows(m, 2) == opened.rows[1] &&
                         opened.frame[1] == v[569] && opened.frame[2] == v[570];
  const Stored* location = opened.holds[0] ? &*opened.holds[0] : nullptr;
  bool dual = false;
  std::string lower = "single";
  if (twoSegments && lowerKept) {
    dual = location->compositeType == 2;
    lower = LowerOf(*location, e.before);
  } else if (twoSegments && (composite || (multi && (surface ? m.IsCompositeProfileForSurface(57)
                                                             : m.IsCompositePositionForPattern(58))))) {
    dual = !composite;
    lower = Lower(composite ? 3 : 2, rows[1].zone, rows[1].content, rows[1].drf);
  } else if (!twoSegments && rows[0].kept) {
    lower = LowerOf(*location, e.before);
  }
  auto want = [&](int row, const std::string& second) {
    const Row& r = rows[row - 1];
    Want w;
    w.kept = r.kept ? &*opened.holds[row - 1] : nullptr;
    w.values = r.values;
    w.drf = r.drf;
    w.lower = second;
    w.category = r.category;
    e.wants.push_back(w);
  };
  auto keep = [&](const Stored& s) {
    Want w;
    w.kept = &s;
    w.values = s.values;
    w.drf = DrfIdentity(s.drf, e.before);
    w.lower = LowerOf(s, e.before);
    w.category = s.category;
    e.wants.push_back(w);
  };
  for (const Stored& s : opened.notHeld) keep(s);
  // A tolerance not shown stays whatever the frame.
  for (const Stored& h : opened.notShown) keep(h);
  if (!e.none) {
    want(1, lower);
    auto ownLower = [&](int row) {
      return rows[row - 1].kept ? LowerOf(*opened.holds[row - 1], e.before) : std::string("single");
    };
    if (multi && !dual) want(2, ownLower(2));
    if (v[722] == 1 && (multi || (twoSegments && composite))) want(3, ownLower(3));
    // Composite on another feature: the form tolerance stays as it was under
    // an additional frame, and the rows beyond the first are not stored.
    if (!twoSegments && composite && v[722] == 1 && opened.objects[2]) keep(*opened.objects[2]);
  }
  // One tolerance of each category among those the sheet holds: a second
  // could never be shown.
  std::set<int> categories;
  for (std::size_t i = opened.notHeld.size(); i < e.wants.size(); ++i) {
    const int c = e.wants[i].category;
    if (c >= 1 && c <= 3 && !categories.insert(c).second) e.refusal = "two tolerances of category " + std::to_string(c);
  }
  return e;
}

// After an OK that closed the sheet: empty when the stored tolerances are
// those the rows said, else what differs.
std::string Compare(const Expected& e, IAPNode* node) {
  std::vector<Stored> now = GeometricTolerances(node);
  std::string out;
  std::multiset<std::string> shown, stored;
  for (const Want& w : e.wants) {
    if (!w.kept) {
      shown.insert(w.Key());
      continue;
    }
    const Stored& k = *w.kept;
    auto it = std::find_if(now.begin(), now.end(), [&](const Stored& s) { return s.element == k.element; });
    if (it == now.end()) {
      out += "untouched " + k.name + " lost; ";
      continue;
    }
    Want got{nullptr, it->values, DrfIdentity(it->drf, e.before), LowerOf(*it, e.before)};
    if (it->name != k.name || got.Key() != w.Key())
      out += "untouched " + k.name + " [" + w.Key() + "] now " + it->name + " [" + got.Key() + "]; ";
    now.erase(it);
  }
  for (const Stored& s : now) stored.insert(Want{nullptr, s.values, DrfIdentity(s.drf, e.before), LowerOf(s, e.before)}.Key());
  if (stored != shown) {
    out += "stored:";
    for (const std::string& s : stored) out += " [" + s + "]";
    out += " rows say:";
    for (const std::string& s : shown) out += " [" + s + "]";
  }
  return out;
}

TEST_F(FrameEditTest, AnEditStoresExactlyTheEdit) {
  const unsigned long seed = EnvNumber("QX_FRAME_EDIT_SEED", 66);
  const unsigned long runs = EnvNumber("QX_FRAME_EDIT_RUNS", 500);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const zones[] = {"0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.4"};
  int accepted = 0, refused = 0, refusedThenAccepted = 0;
  // General surfaces and patterns, whose frames have the most kinds, a
  // third of the time.
  std::vector<const Feature*> twoSegmentKinds;
  for (const Feature& candidate : features)
    if (TwoSegmentKind(candidate.kind)) twoSegmentKinds.push_back(&candidate);
  ASSERT_GT(twoSegmentKinds.size(), 8u);
  for (unsigned long run = 0; run < runs && !HasFailure(); ++run) {
    const Feature& f = below(3) == 0 ? *twoSegmentKinds[below(static_cast<int>(twoSegmentKinds.size()))]
                                     : features[below(static_cast<int>(features.size()))];
    const bool surface = f.kind == Kind::kSurface;
    const bool pattern = f.kind == Kind::kPattern;
    std::string trace = "seed " + std::to_string(seed) + " run " + std::to_string(run) + " " + Name(f.node) + ":";
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    Sheet sheet;
    CFcfModel* m = nullptr;
    Opened opened;
    std::string before, featureBefore;
    bool refusedSinceOpen = false;
    auto open = [&] {
      sheet = Open(f);
      ASSERT_NE(nullptr, sheet.window) << trace;
      // Often through the size page, whose numbers OK reads back too.
      if (below(2) == 0) {
        trace += " (size page)";
        sheet.window->SetActivePage(sheet.sizePage);
      }
      sheet.window->SetActivePage(sheet.page);
      m = sheet.model;
      ASSERT_NE(nullptr, m) << trace;
      opened = Read(*m, f.node, f.kind);
      before = DocumentText();
      featureBefore = FeatureLines(before, Name(f.node));
      refusedSinceOpen = false;
    };
    open();
    if (HasFailure()) break;
    bool storeRefused = false;  // the model refuses the next OK's store

    // OK: either the sheet refuses and the document stays, or it closes
    // and holds what the rows say. True when the sheet closed.
    auto ok = [&]() -> bool {
      HWND h = sheet.window->m_hWnd;
      // OK shows the datums as the part has them first, which hides the
      // modifier of a datum that is no size datum (an existing DRF's
      // choice leaves them shown): the rows are read as OK finds them.
      sheet.page->RefreshDatumLists();
      const Expected expected = Expect(*m, opened, f.kind, part);
      qx::afx::Agent().ClearShown();
      // The model refuses the pattern's store after its tolerances.
      if (storeRefused && pattern) qx::procmodel::InjectFault("IAPPatternFeature::SetPatternFeatureType", 1, E_FAIL);
      if (storeRefused && !pattern) host->GetJournal().InjectFault("IProcessViewManager::ShowPDocElementAnn", 1, E_FAIL);
      sheet.window->PressButton(PSBTN_OK);
      host->GetJournal().ClearFaults();
      qx::procmodel::ClearFaults();
      storeRefused = false;
      qx::afx::PumpMessages();
      if (::IsWindow(h)) {
        ++refused;
        refusedSinceOpen = true;
        EXPECT_FALSE(Boxes().empty()) << trace << " refused without a word";
        EXPECT_EQ(before, DocumentText()) << trace << " a refused OK changed the document";
        return false;
      }
      ++accepted;
      if (refusedSinceOpen) ++refusedThenAccepted;
      EXPECT_EQ("", expected.refusal) << trace << " closed though OK must refuse it";
      // A pattern's composite frame may ask whether to go on; Yes goes on.
      for (const auto& box : Boxes())
        if (box.text.find("Would you like to continue?") == std::string::npos)
          ADD_FAILURE() << trace << " closed after " << box.text;
      const std::string differs = Compare(expected, f.node);
      EXPECT_EQ("", differs) << trace;
      EXPECT_EQ(featureBefore, FeatureLines(DocumentText(), Name(f.node))) << trace << " OK changed the feature";
      return true;
    };

    // A zone typed as a person types it: the frame kind stays as it was.
    auto typeZone = [&](int row, const char* zone) {
      const std::array<int, 4> kind = FrameKind(*m);
      EXPECT_TRUE(qx::afx::SetControlText(sheet.page->m_hWnd, kFcfRows[row - 1].zoneSize, zone)) << trace;
      EXPECT_EQ(kind, FrameKind(*m)) << trace << " a zone changed the frame kind";
    };

    // The second row of a two-segment frame: its characteristic (not
    // under Composite), the first row's leading levels and a zone.
    auto second = [&](bool characteristic) {
      CFeatFCFPage& page = *sheet.page;
      if (characteristic) {
        const int index = pattern ? 8 : 4;
        trace += " characteristic 2=" + std::to_string(index);
        page.OnCharacteristic(2, index);
      }
      auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(kFcfRows[1].drfCombo));
      if (combo && m->m_controlValues[kFcfRows[1].drfCombo] >= 0) {
        page.OnAllowableDrfDropDown();
        const int item = std::min(1 + below(3), std::max(combo->GetCount() - 1, 0));
        trace += " allowable DRF 2=" + std::to_string(item);
        combo->SetCurSel(item);
        page.OnAllowableDrf(2, item);
      }
      const char* zone = zones[below(3)];
      trace += std::string(" zone 2=") + zone;
      typeZone(2, zone);
    };

    // One of the page's actions, or OK.
    auto act = [&] {
      CFeatFCFPage& page = *sheet.page;
      auto& v = m->m_controlValues;
      // A row the frame shows.
      const int row = 1 + below(CFeatFCFPage::SegmentCount(*m));
      const auto& ids = kFcfRows[row - 1];
      switch (below(15)) {
        case 0:
        case 1: {
          if (v[ids.characteristic] < 0) break;
          // Mostly one the checks let pass in its row: a location, an
          // orientation, a form in rows 1, 2, 3; a general surface takes
          // profiles only.
          static const int fitting[3][3] = {{8, 4, 9}, {5, 6, 7}, {1, 2, 3}};
          // Now and then blank, the first row above all.
          int index = below(4) == 0 ? below(10) : fitting[row - 1][below(3)];
          if (below(row == 1 ? 6 : 12) == 0) index = 0;
          if (surface && below(4) != 0) index = 4;
          if (pattern && below(4) != 0) index = 8;
          if (v[570] == 1 && row == 1) index = below(3);
          trace += " characteristic " + std::to_string(row) + "=" + std::to_string(index);
          page.OnCharacteristic(row, index);
          break;
        }
        case 2:
        case 3: {
          // Mostly nested: location, orientation, form from the largest.
          // Now and then emptied.
          const char* zone = below(4) == 0 ? zones[below(7)] : zones[6 - 2 * (row - 1) - below(2)];
          if (below(6) == 0) zone = "";
          trace += " zone " + std::to_string(row) + "=" + zone;
          typeZone(row, zone);
          break;
        }
        case 4: {
          const int symbols[4] = {ids.zoneShape, ids.materialModifier, ids.datumModifier[0], ids.datumModifier[1]};
          const int id = symbols[below(4)];
          if (v[id] < 0) break;
          const int item = below(2);
          trace += " symbol " + std::to_string(id) + "=" + std::to_string(item);
          page.OnSymbolCombo(id, item);
          break;
        }
        case 5:
        case 6: {
          const int list = ids.datumList[below(3)];
          if (v[list] < 0) break;
          std::vector<CString> offered = page.OfferedLabels(list), chosen;
          std::shuffle(offered.begin(), offered.end(), random);
          const int take = std::min<int>(below(3), static_cast<int>(offered.size()));
          chosen.assign(offered.begin(), offered.begin() + take);
          trace += " datums " + std::to_string(list) + "=";
          for (const CString& l : chosen) trace += l.str();
          page.OnDatumSelection(list, chosen);
          break;
        }
        case 7: {
          // A DRF: the part's for the first row, the first row's leading
          // levels for the others.
          if (v[ids.drfCombo] < 0) break;
          auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(ids.drfCombo));
          if (!combo) break;
          if (row == 1) {
            if (combo->GetCount() < 1) break;
            const int item = below(combo->GetCount());
            trace += " existing DRF " + std::to_string(item);
            combo->SetCurSel(item);
            page.OnExistingDrf(item);
          } else {
            page.OnAllowableDrfDropDown();
            const int item = below(std::max(combo->GetCount(), 1));
            trace += " allowable DRF " + std::to_string(row) + "=" + std::to_string(item);
            combo->SetCurSel(item);
            page.OnAllowableDrf(row, item);
          }
          break;
        }
        case 8:
          trace += " single";
          page.OnSingleSegment();
          break;
        case 9:
          if (v[569] < 0) break;
          trace += " multi";
          page.OnMultiSegment();
          // On a general surface, often a dual profile as a person makes
          // one: a second Surface Profile on the first row's leading
          // datums, with a smaller zone.
          if ((surface || pattern) && below(2) == 0) second(true);
          break;
        case 10:
          if (v[570] < 0) break;
          trace += " composite";
          page.OnComposite();
          if ((surface || pattern) && below(2) == 0) second(false);
          break;
        case 11:
          if (v[722] < 0) break;
          trace += v[722] == 1 ? " additional off" : " additional on";
          page.OnAdditional(v[722] != 1);
          break;
        case 12:
          switch (below(3)) {
            case 0: trace += " add frame"; page.AddFrame(); break;
            case 1: trace += " clear all"; page.ClearCurrentFrame(); break;
            default:
              if (page.GetFrameCount() < 1) break;
              trace += " frame 1";
              page.SelectFrame(1);
          }
          break;
        case 13:
          trace += " (store refused)";
          storeRefused = true;
          [[fallthrough]];
        case 14:
          trace += " OK";
          if (ok()) open();
          break;
      }
      qx::afx::PumpMessages();
    };

    const int actions = 1 + below(8);
    for (int a = 0; a < actions && !HasFailure(); ++a) act();
    // The last OK; one the sheet refuses is tried again after one more
    // action, a few times, before Cancel.
    for (int tries = 0; tries < 3 && !HasFailure(); ++tries) {
      trace += " OK";
      if (ok()) break;
      if (tries == 2) {
        sheet.window->PressButton(PSBTN_CANCEL);
        break;
      }
      act();
    }
    qx::afx::PumpMessages();
  }
  // The sequences reach both ends, and OKs after refused ones.
  if (!HasFailure()) {
    EXPECT_GT(accepted, static_cast<int>(runs) / 10);
    EXPECT_GT(refused, 0);
    EXPECT_GT(refusedThenAccepted, 0);
  }
}

}  // namespace
