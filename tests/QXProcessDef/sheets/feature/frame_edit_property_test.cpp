// An edit on a feature sheet stores exactly the edit. Over a document that
// holds every kind of tolerance of every feature kind, random sequences of
// the frame page's own actions (characteristics, zone texts, symbols,
// datums, frame kinds, frames added, chosen and cleared, OK in between),
// each ended by OK. After each OK the feature's geometric tolerances are
// compared with what the rows say, worked out here on its own: a row of the
// frame whose controls show what they showed when the sheet read it holds
// that tolerance as read (the same element, name, values and DRF); any
// other row holds what its controls show; rows beyond the frame kind hold
// nothing. An OK the sheet refuses leaves the document as it was.
//
// QX_FRAME_EDIT_SEED and QX_FRAME_EDIT_RUNS choose other and more
// sequences; a failure names the seed, the sequence and its actions.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>

#include "feature_sheet_fixture.h"
#include "model/CFeatData.h"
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

// One geometric tolerance of the document: what its row would have to say.
struct Stored {
  IAPTolerance* element = nullptr;
  std::string name;
  std::string values;  // category, characteristic, zone, shape, modifier, DRF content
  std::string drfName;
};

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
    CComPtr<IAPDrf> drf;
    t->GetCategory(&category);
    gdt->GetGdtType(&type);
    gdt->GetZoneSize(&zone);
    gdt->GetZoneShape(&shape);
    gdt->GetMaterialModifier(&modifier);
    gdt->GetDrf(&drf);
    char z[32];
    std::snprintf(z, sizeof z, "%.6f", zone);
    out.push_back({t.p, Name(t),
                   std::to_string(category) + " " + std::to_string(type) + " " + z + " " + std::to_string(shape) +
                       " " + std::to_string(modifier) + " " + DrfContent(drf),
                   Name(drf)});
  }
  return out;
}

// What a row shows, hidden and unset alike: its characteristic, symbols,
// zone text and datum cells. The frame kind is no part of it.
std::string RowShows(CFcfModel& m, int row) {
  const auto& ids = kFcfRows[row - 1];
  auto& v = m.m_controlValues;
  std::string out;
  for (int id : {ids.characteristic, ids.zoneShape, ids.materialModifier, ids.datumModifier[0], ids.datumModifier[1],
                 ids.datumModifier[2]})
    out += std::to_string(std::max(v[id], 0)) + ",";
  out += m.m_controlTexts[ids.zoneSize].str() + ",";
  for (int level = 0; level < 3; ++level) {
    const int slot = CFcfModel::DatumSlot(level, row);
    for (int i = 0; i < m.m_rowDatumCounts[slot]; ++i) out += m.m_rowDatumLabels[slot][i].str() + "-";
    out += "|";
  }
  return out;
}

constexpr int kCodes[10] = {15, 11, 6, 5, 12, 1, 9, 8, 10, 13};

enum class Kind { kHole, kPin, kSlot, kTab, kPlane, kPoint, kSurface };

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
      // Two-segment frames and patterns have their own rows: not here.
      bool twoSegments = false;
      CComQIPtr<IAPFeature> f(child.p);
      int count = 0;
      f->GetNumTolerances(&count);
      for (int t = 0; t < count; ++t) {
        CComPtr<IAPTolerance> tol;
        f->GetTolerance(t, &tol);
        int type = 1;
        if (CComQIPtr<IAPGdtTolerance2> two(tol.p); two) two->GetCompositeType(&type);
        twoSegments = twoSegments || type == 2 || type == 3;
      }
      if (twoSegments) continue;
      Kind kind;
      if (CComQIPtr<IAPHoleFeature>(child.p) || CComQIPtr<IAPTaperedHoleFeature>(child.p))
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

  CFeatSheet* Open(const Feature& f) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CComQIPtr<IAPElement> e(f.node.p), p(part.p);
    CFeatSheet* sheet = nullptr;
    auto make = [&](CFeatSheet* typed) {
      sheet = typed;
      return CFeatSheet::ShowModeless(typed) ? typed : nullptr;
    };
    switch (f.kind) {
      case Kind::kHole: return make(new CFeatHoleDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0));
      case Kind::kPin: return make(new CFeatPinDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0));
      case Kind::kSlot: return make(new CFeatSlotDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0));
      case Kind::kTab: return make(new CFeatTabDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0));
      case Kind::kPlane: return make(new CFeatPlaneDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0));
      case Kind::kPoint: return make(new CFeatPointDialog(e, 0, viewMgr, mgr, p, 0, nullptr, "", nullptr, 0, 0));
      case Kind::kSurface: return make(new CFeatGSDialog(e, 0, viewMgr, mgr, p, "", nullptr, 0, 0));
    }
    return sheet;
  }

  std::string DocumentText() {
    const std::string path = ::testing::TempDir() + "frame_edit_document.pdo";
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

// The sheet as the test reads it when it opens: each row's controls and the
// tolerance it shows (rows are filled from the location, orientation and
// form tolerance in that order, those in use).
struct Opened {
  std::string rows[3];
  std::optional<Stored> holds[3];
};

Opened Read(CFcfModel& m, IAPNode* node) {
  Opened o;
  const std::vector<Stored> tolerances = GeometricTolerances(node);
  int row = 0;
  for (int category = 1; category <= 3 && row < 3; ++category)
    for (const Stored& s : tolerances)
      if (s.values[0] == '0' + category) {
        o.holds[row++] = s;
        break;
      }
  for (int r = 1; r <= 3; ++r) o.rows[r - 1] = RowShows(m, r);
  return o;
}

// The tolerance a changed row stores: the characteristic its combo shows,
// the category of that characteristic, the zone its text reads as, its
// symbols and its datums.
std::string AsShown(CFcfModel& m, int row, Kind kind) {
  const auto& ids = kFcfRows[row - 1];
  auto& v = m.m_controlValues;
  const int index = v[ids.characteristic];
  const int code = index >= 0 && index <= 9 ? kCodes[index] : 15;
  const bool datums = m.m_rowDatumCounts[CFcfModel::DatumSlot(0, row)] > 0;
  int category = 5;
  switch (code) {
    case 1: case 8: case 9: category = 2; break;
    case 5: case 6: case 11: category = 3; break;
    case 10: category = 1; break;
    case 12: category = datums ? 1 : 3; break;
    case 13: category = kind == Kind::kPlane ? 2 : 1; break;
    default: break;
  }
  char z[32];
  std::snprintf(z, sizeof z, "%.6f", std::atof(m.m_controlTexts[ids.zoneSize].str().c_str()));
  std::string drf;
  for (int level = 0; level < 3; ++level) {
    const int slot = CFcfModel::DatumSlot(level, row);
    const int modifier = v[ids.datumModifier[level]] == 1 ? 1 : 4;
    for (int i = 0; i < m.m_rowDatumCounts[slot] && i < 2; ++i)
      drf += m.m_rowDatumLabels[slot][i].str() + "(" + std::to_string(modifier) + ")";
    drf += "|";
  }
  if (drf == "|||") drf = "-";
  return std::to_string(category) + " " + std::to_string(code) + " " + z + " " +
         std::to_string(v[ids.zoneShape] == 1 ? 3 : 1) + " " + std::to_string(v[ids.materialModifier] == 1 ? 1 : 4) +
         " " + drf;
}

// What the rows say before OK: the untouched rows' tolerances as read, the
// others as shown; nothing at all for a first row left blank.
struct Expected {
  bool none = false;
  std::vector<Stored> kept;
  std::multiset<std::string> shown;
};

Expected Expect(CFcfModel& m, const Opened& opened, Kind kind) {
  auto& v = m.m_controlValues;
  const bool twoRows = v[569] == 1 || v[570] == 1;
  std::vector<int> frame{1};
  if (twoRows) frame.push_back(2);
  if (twoRows && v[722] == 1) frame.push_back(3);
  Expected e;
  for (int row : frame) {
    const bool untouched = opened.holds[row - 1] && RowShows(m, row) == opened.rows[row - 1];
    if (untouched) {
      e.kept.push_back(*opened.holds[row - 1]);
    } else if (row == 1 && v[kFcfRows[0].characteristic] < 1) {
      e.none = true;
      return e;
    } else {
      e.shown.insert(AsShown(m, row, kind));
    }
  }
  return e;
}

// After an OK that closed the sheet: empty when the stored tolerances are
// those the rows said, else what differs.
std::string Compare(const Expected& e, IAPNode* node) {
  std::vector<Stored> now = GeometricTolerances(node);
  if (e.none) return now.empty() ? "" : "a blank first row keeps tolerances";
  std::string out;
  for (const Stored& k : e.kept) {
    auto it = std::find_if(now.begin(), now.end(), [&](const Stored& s) { return s.element == k.element; });
    if (it == now.end()) {
      out += "untouched " + k.name + " lost; ";
      continue;
    }
    if (it->name != k.name || it->values != k.values || it->drfName != k.drfName)
      out += "untouched " + k.name + " [" + k.values + " " + k.drfName + "] now " + it->name + " [" + it->values +
             " " + it->drfName + "]; ";
    now.erase(it);
  }
  std::multiset<std::string> stored;
  for (const Stored& s : now) stored.insert(s.values);
  if (stored != e.shown) {
    out += "stored:";
    for (const std::string& s : stored) out += " [" + s + "]";
    out += " rows say:";
    for (const std::string& s : e.shown) out += " [" + s + "]";
  }
  return out;
}

TEST_F(FrameEditTest, AnEditStoresExactlyTheEdit) {
  const unsigned long seed = EnvNumber("QX_FRAME_EDIT_SEED", 66);
  const unsigned long runs = EnvNumber("QX_FRAME_EDIT_RUNS", 200);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const zones[] = {"0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.4"};
  int accepted = 0, refused = 0;
  for (unsigned long run = 0; run < runs; ++run) {
    const Feature& f = features[below(static_cast<int>(features.size()))];
    std::string trace = "seed " + std::to_string(seed) + " run " + std::to_string(run) + " " + Name(f.node) + ":";
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CFeatSheet* sheet = Open(f);
    ASSERT_NE(nullptr, sheet) << trace;
    sheet->SetActivePage(&sheet->m_FcfPage);
    CFcfModel* m = sheet->GetFcfModel();
    Opened opened = Read(*m, f.node);
    std::string before = DocumentText();
    const bool surface = f.kind == Kind::kSurface;

    // OK: either the sheet refuses and the document stays, or it closes
    // and holds what the rows say. True when the sheet closed.
    auto ok = [&]() -> bool {
      HWND h = sheet->m_hWnd;
      const Expected expected = Expect(*m, opened, f.kind);
      qx::afx::Agent().ClearShown();
      sheet->PressButton(PSBTN_OK);
      qx::afx::PumpMessages();
      if (::IsWindow(h)) {
        ++refused;
        EXPECT_FALSE(Boxes().empty()) << trace << " refused without a word";
        EXPECT_EQ(before, DocumentText()) << trace << " a refused OK changed the document";
        return false;
      }
      ++accepted;
      for (const auto& box : Boxes()) ADD_FAILURE() << trace << " closed after " << box.text;
      const std::string differs = Compare(expected, f.node);
      EXPECT_EQ("", differs) << trace;
      return true;
    };

    const int actions = 1 + below(8);
    for (int a = 0; a < actions && !HasFailure(); ++a) {
      CFeatFCFPage& page = sheet->m_FcfPage;
      auto& v = m->m_controlValues;
      std::vector<int> rows{1};
      if (v[696] >= 0) rows.push_back(2);
      if (v[697] >= 0) rows.push_back(3);
      const int row = rows[below(static_cast<int>(rows.size()))];
      const auto& ids = kFcfRows[row - 1];
      switch (below(12)) {
        case 0:
        case 1: {
          int index = below(10);
          if (v[570] == 1 && row == 1) index = below(3);
          if (surface && index == 4) index = 8;  // no two-segment profiles here
          trace += " characteristic " + std::to_string(row) + "=" + std::to_string(index);
          page.OnCharacteristic(row, index);
          break;
        }
        case 2:
        case 3: {
          const char* zone = zones[below(7)];
          trace += " zone " + std::to_string(row) + "=" + zone;
          EXPECT_TRUE(qx::afx::SetControlText(page.m_hWnd, ids.zoneSize, zone)) << trace;
          break;
        }
        case 4: {
          const int ids4[4] = {ids.zoneShape, ids.materialModifier, ids.datumModifier[0], ids.datumModifier[1]};
          const int id = ids4[below(4)];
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
        case 7:
          trace += " single";
          page.OnSingleSegment();
          break;
        case 8:
          if (v[569] < 0) break;
          trace += " multi";
          page.OnMultiSegment();
          break;
        case 9:
          if (v[722] < 0) break;
          trace += v[722] == 1 ? " additional off" : " additional on";
          page.OnAdditional(v[722] != 1);
          break;
        case 10:
          switch (below(3)) {
            case 0: trace += " add frame"; page.AddFrame(); break;
            case 1: trace += " clear all"; page.ClearCurrentFrame(); break;
            default:
              if (page.GetFrameCount() < 1) break;
              trace += " frame 1";
              page.SelectFrame(1);
          }
          break;
        case 11:
          trace += " OK";
          if (ok()) {
            sheet = Open(f);
            ASSERT_NE(nullptr, sheet) << trace;
            sheet->SetActivePage(&sheet->m_FcfPage);
            m = sheet->GetFcfModel();
            opened = Read(*m, f.node);
            before = DocumentText();
          }
          break;
      }
      qx::afx::PumpMessages();
    }
    if (HasFailure()) break;
    trace += " OK";
    if (!ok()) sheet->PressButton(PSBTN_CANCEL);
    qx::afx::PumpMessages();
    if (HasFailure()) break;
  }
  // The sequences reach both ends.
  EXPECT_GT(accepted, static_cast<int>(runs) / 10);
  EXPECT_GT(refused, 0);
}

}  // namespace
