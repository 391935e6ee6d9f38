// Every record loaded from the sample (with the kinds the sample lacks
// added) and stored again unchanged leaves the document as it was: the file
// saved after the store is byte for byte the file saved before it, and the
// store deletes no element and adds no tolerance, datum or DRF.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "model/CAsmOpData.h"
#include "model/CCustomOpData.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatPointData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model/CGroupMeasurementData.h"
#include "model/CGroupNodeData.h"
#include "model/CKinematicAsmOpData.h"
#include "model/CPartData.h"
#include "model/CPatternData.h"
#include "qxtest/paths.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace {

using modeltest::As;
using modeltest::ModelTest;
using Store = std::function<HRESULT()>;
// Makes the record of element (its parent given) and answers its store.
using Make = std::function<Store(IAPElement* element, IProcessViewManager* view, IAPElement* parent)>;

template <class Record, class... Extra>
Make Feature(Extra... extra) {
  return [=](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
    auto r = std::make_shared<Record>(QX_RECORD_EDIT, e, v, p, extra...);
    return [r] { return r->StoreToModel(); };
  };
}

template <class Record>
Make Operation() {
  return [](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
    auto r = std::make_shared<Record>(QX_RECORD_EDIT, e, 0, v, p);
    return [r] { return r->StoreToModel(); };
  };
}

struct Case {
  const char* path;    // compound name of the element
  const char* parent;  // compound name of its parent
  Make make;
};

const Case kCases[] = {
    {"Process:Fixture:Locating Face", "Process:Fixture", Feature<CFeatPlaneData>()},
    {"Process:Fixture:Locating Pin 1", "Process:Fixture", Feature<CFeatPinData>()},
    {"Process:Base Plate:Top Face", "Process:Base Plate", Feature<CFeatPlaneData>()},
    {"Process:Base Plate:Side Face", "Process:Base Plate", Feature<CFeatPlaneData>()},
    {"Process:Base Plate:Locating Hole", "Process:Base Plate", Feature<CFeatHoleData>()},
    {"Process:Base Plate:Locating Slot", "Process:Base Plate", Feature<CFeatSlotData>()},
    {"Process:Base Plate:Corner Point", "Process:Base Plate", Feature<CFeatPointData>()},
    {"Process:Base Plate:Hole Pattern", "Process:Base Plate", Feature<CPatternData>()},
    {"Process:Base Plate:Hole Pattern:Hole 2", "Process:Base Plate:Hole Pattern", Feature<CFeatHoleData>()},
    {"Process:Cover:Cover Pin 2", "Process:Cover", Feature<CFeatPinData>()},
    {"Process:Extra:Extra Tab", "Process:Extra", Feature<CFeatTabData>()},
    {"Process:Extra:Extra Tapered Hole", "Process:Extra", Feature<CFeatHoleData>()},
    {"Process:Extra:Extra Tapered Pin", "Process:Extra", Feature<CFeatPinData>()},
    {"Process:Extra:Extra Group", "Process:Extra", Feature<CGroupNodeData>()},
    {"Process:Base Plate", "Process",
     [](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
       auto r = std::make_shared<CPartData>(QX_RECORD_EDIT, e, v, p, 0, 0, nullptr, nullptr);
       return [r] { return r->StoreToModel(); };
     }},
    {"Process:Fixture", "Process",
     [](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
       auto r = std::make_shared<CPartData>(QX_RECORD_EDIT, e, v, p, 1, 0, nullptr, nullptr);
       return [r] { return r->StoreToModel(); };
     }},
    {"Process:Mount Cover", "Process", Operation<CAsmOpData>()},
    {"Process:Extra Kinematic", "Process", Operation<CKinematicAsmOpData>()},
    {"Process:Extra Custom", "Process",
     [](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
       auto r = std::make_shared<CCustomOpData>(QX_RECORD_EDIT, e, 0, v, p, 2);
       return [r] { return r->StoreToModel(); };
     }},
    {"Process:Extra Gauges", "Process",
     [](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
       // An edited group goes back after the child before it.
       int index = -1;
       CComQIPtr<IAPNode>(p)->FindChild(CComQIPtr<IAPNode>(e), &index);
       auto r = std::make_shared<CGroupMeasurementData>(QX_RECORD_EDIT, index - 1, e, v, p);
       return [r] { return r->StoreToModel(); };
     }},
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first line in which two texts differ, both ways; empty when equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, r;
  while (true) {
    const bool more = static_cast<bool>(std::getline(x, l)), other = static_cast<bool>(std::getline(y, r));
    if (!more && !other) return "";
    if (!more || !other || l != r) return "was: " + (more ? l : "(end)") + "\nnow: " + (other ? r : "(end)");
  }
}

struct UnchangedStoreTest : ModelTest {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("qx_unchanged_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
                        .string();

  void SetUp() override {
    std::filesystem::create_directories(dir);
    IAPDocument* doc = b.document();
    ASSERT_EQ(S_OK, doc->OpenDocument((qxtest::SourceDir() + "/examples/sample.pdo").c_str()));
    qx::procmodel::Builder more(doc);
    CComPtr<IAPNode> extra = more.Part(nullptr, "Extra", "extra.jt");
    CComPtr<IAPNode> tab = more.Tab(extra, "Extra Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3);
    more.SizeTolerance(tab, "Tab Size", 3.9, 4.0, 3);
    more.GdtTolerance(tab, "Tab Position", 10, 0.2, nullptr, 1, 3);
    more.TaperedHole(extra, "Extra Tapered Hole", {5, 0, 0}, {0, 0, -1}, 2, 6, 0.1, 1);
    more.TaperedPin(extra, "Extra Tapered Pin", {9, 0, 0}, {0, 0, 1}, 2, 6, 0.1, 1);
    more.Group(extra, "Extra Group");
    more.KinematicOperation(nullptr, "Extra Kinematic");
    more.CustomOperation(nullptr, "Extra Custom", 2);
    CComPtr<IAPNode> gap, height;
    doc->GetNodeWithCompoundName("Process:Cover Gap", &gap);
    doc->GetNodeWithCompoundName("Process:Cover Height", &height);
    more.MeasurementGroup(nullptr, "Extra Gauges", {gap, height});
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ModelTest::TearDown();
  }
  CComPtr<IAPElement> Element(const char* path) {
    CComPtr<IAPNode> node;
    b.document()->GetNodeWithCompoundName(path, &node);
    return As<IAPElement>(node.p);
  }
};

TEST_F(UnchangedStoreTest, AStoreOfWhatWasLoadedChangesNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    CComPtr<IAPElement> element = Element(c.path);
    CComPtr<IAPElement> parent = Element(c.parent);
    ASSERT_TRUE(element && parent);
    const std::string before = dir + "/before.pdo", after = dir + "/after.pdo";
    ASSERT_EQ(S_OK, b.document()->Save(before.c_str()));
    Store store = c.make(element, view, parent);
    const std::string changes = recordtest::Changes([&] { EXPECT_EQ(S_OK, store()); });
    // (An operation writes its constraints anew; the file shows them the same.)
    for (const char* step : {"DeleteNodeFromProcess", "RemoveTolerance", "AddDrf", "AddDatum"})
      EXPECT_EQ(std::string::npos, changes.find(step)) << step << " in\n" << changes;
    ASSERT_EQ(S_OK, b.document()->Save(after.c_str()));
    EXPECT_EQ(Read(before), Read(after));
  }
}

// An edited feature whose store the model refuses at any one call, each in
// turn: the store fails, and the document saved after it is byte for byte
// the document saved before it. The record changes everything a store
// writes: texts, colour, place, distributions, a tolerance's values, one
// tolerance taken off and one added, which cites a datum the part lacks
// and so a DRF the part has not either.
template <class Record>
Make Changed() {
  return [](IAPElement* e, IProcessViewManager* v, IAPElement* p) -> Store {
    auto r = std::make_shared<Record>(QX_RECORD_EDIT, e, v, p);
    r->SetName(CString("Changed"));
    r->SetDescription(CString("changed"));
    r->SetNotes(CString("changed note"));
    r->m_sizeDistrib = 2;
    r->m_formDistrib = 4;
    r->m_formSkewness = 0.5;
    r->m_formKurtosis = 3.5;
    r->SetAnchor(7.0, 8.0, 9.0);
    CGdtTolerance* used[3] = {r->m_pLocTol, r->m_pOrtTol, r->m_pFormTol};
    // The tolerance added cites a new datum, after the primary datum of one
    // there is.
    const CGdtTolerance* cited = nullptr;
    for (const CGdtTolerance* t : used)
      if (t->m_present && !t->m_datumLabels[QX_DATUM_PRIMARY].IsEmpty()) cited = t;
    bool added = false;
    int taken = 0;
    for (CGdtTolerance* t : used) {
      if (t->m_present && taken++ == 0) {
        t->m_zoneSize += 0.05;
        t->m_materialModifier = t->m_materialModifier == 1 ? 4 : 1;
      } else if (t->m_present) {
        t->m_present = 0;
      } else if (!added) {
        added = true;
        t->m_present = 1;
        t->m_characteristic = 6;
        t->m_zoneSize = 0.01;
        t->m_zoneShape = 1;
        const int place = cited ? QX_DATUM_SECONDARY : QX_DATUM_PRIMARY;
        if (cited) {
          t->m_datumLabels[QX_DATUM_PRIMARY] = cited->m_datumLabels[QX_DATUM_PRIMARY];
          t->m_datumModifiers[QX_DATUM_PRIMARY] = cited->m_datumModifiers[QX_DATUM_PRIMARY];
        }
        t->m_datumLabels[place] = "New";
        t->m_datumModifiers[place] = 4;
      }
    }
    if (r->m_pSizeTol->m_present) r->m_pSizeTol->m_max += 0.01;
    return [r] { return r->StoreToModel(); };
  };
}

TEST_F(UnchangedStoreTest, AnEditTheModelRefusesAnywhereLeavesTheDocumentAsItWas) {
  const Case cases[] = {
      {"Process:Fixture:Locating Face", "Process:Fixture", Changed<CFeatPlaneData>()},
      {"Process:Base Plate:Locating Hole", "Process:Base Plate", Changed<CFeatHoleData>()},
      {"Process:Base Plate:Locating Slot", "Process:Base Plate", Changed<CFeatSlotData>()},
      {"Process:Base Plate:Corner Point", "Process:Base Plate", Changed<CFeatPointData>()},
      {"Process:Cover:Cover Pin 2", "Process:Cover", Changed<CFeatPinData>()},
      {"Process:Extra:Extra Tab", "Process:Extra", Changed<CFeatTabData>()},
      {"Process:Extra:Extra Tapered Hole", "Process:Extra", Changed<CFeatHoleData>()},
  };
  const std::string before = dir + "/before.pdo", after = dir + "/after.pdo";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The calls of a successful store, on a copy of the document.
    std::vector<recordtest::Call> calls = recordtest::CallsOf([&] {
      Store store = c.make(Element(c.path), view, Element(c.parent));
      EXPECT_EQ(S_OK, store());
    });
    ASSERT_FALSE(calls.empty());
    for (const char* added : {"IAPPart::AddDatum", "IAPPart::AddDrf"})
      EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const recordtest::Call& call) {
        return call.method == added;
      })) << added;
    // Before the store's first write a refusal leaves nothing to put back:
    // the calls from that write on.
    auto writes = [](const std::string& method) {
      const std::string name = method.substr(method.find("::") + 2);
      return name.rfind("Get", 0) != 0 && name.rfind("Is", 0) != 0 && name != "FindChild";
    };
    const auto first = std::find_if(calls.begin(), calls.end(), [&](const recordtest::Call& call) {
      return writes(call.method) && call.method != "IAPDocument::RemoveChild";
    });
    calls.erase(calls.begin(), first);
    int refused = 0;
    SetUp();
    ASSERT_EQ(S_OK, b.document()->Save(before.c_str()));
    const std::string read = Read(before);
    for (const recordtest::Call& call : calls) {
      Store store = c.make(Element(c.path), view, Element(c.parent));
      qx::procmodel::InjectFault(call.method, call.nth, E_FAIL);
      const HRESULT hr = store();
      qx::procmodel::ClearFaults();
      // A refusal the store passes over (a text, a display call) ends in a
      // stored feature: the next one starts from the sample again.
      if (SUCCEEDED(hr)) {
        SetUp();
        continue;
      }
      ++refused;
      ASSERT_EQ(S_OK, b.document()->Save(after.c_str()));
      EXPECT_EQ("", FirstDifference(read, Read(after))) << call.method << " #" << call.nth;
    }
    EXPECT_GT(refused, 8);
  }
}

}  // namespace
