// Every sheet the tree opens on an element stores what it shows on OK, or
// says why not: walked over each kind of sheet and the roads by which what
// it holds changes under it while it is open. Its element deleted, or the
// node above it: the OK names the element and the document stays as it
// was. Its element renamed, or renamed and the old name taken by another
// element: the OK stores into the element it was opened on. The same for the
// features a row of a sheet holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "qxtest/file_text.h"
#include "qxtest/procmodel.h"
#include "tree_walk_fixture.h"

// Named: the program is built as one unit with the other operation tests.
namespace sheet_ok_roads {

using qx::afx::DialogAction;
using qxtest::As;
using qxtest::NameOf;
using qxtest::ReadFile;

enum class Road { ElementDeleted, ParentDeleted, Renamed, RenamedAndNameTaken };

struct Kind {
  std::string name;
  std::string path;    // of the element, in the tree
  std::string parent;  // the node above it that a Delete takes with it
  // For sheets whose rows hold features: the feature a road works on, and
  // the box that names it once it is gone.
  std::string held;
  std::string heldGone;
};

std::vector<Kind> Kinds() {
  return {
      {"plane", "Process/Base/Top", "Process/Base", "", ""},
      {"point", "Process/Base/Corner", "Process/Base", "", ""},
      {"hole", "Process/Base/Bore", "Process/Base", "", ""},
      {"pin", "Process/Base/Stud", "Process/Base", "", ""},
      {"slot", "Process/Base/Groove", "Process/Base", "", ""},
      {"tab", "Process/Base/Key", "Process/Base", "", ""},
      {"pattern", "Process/Base/Ring", "Process/Base", "", ""},
      {"part", "Process/Sub/Inner", "Process/Sub", "", ""},
      {"assembly", "Process/Sub", "", "", ""},
      {"group node", "Process/Bundle", "", "", ""},
      {"assembly operation", "Process/Mount", "", "Process/Cover/Peg",
       "Constraint 2 uses Peg as its object feature, which is no longer in the document. Remove the constraint or "
       "pick another feature."},
      {"kinematic operation", "Process/Slide", "", "Process/Cover/Peg",
       "Constraint 2 uses Peg as its object feature, which is no longer in the document. Remove the constraint or "
       "pick another feature."},
      {"measurement", "Process/Gap", "", "Process/Cover/Spot",
       "The FROM feature Spot is no longer in the document. Pick another feature."},
      {"custom operation", "Process/Check", "", "Process/Cover/Spot",
       "The reference A uses Spot, which is no longer in the document. Pick another element."},
  };
}

struct Case {
  Kind kind;
  Road road;
  bool row;  // the road works on a feature a row holds, not on the element
};

const char* RoadName(Road road) {
  switch (road) {
    case Road::ElementDeleted: return "deleted";
    case Road::ParentDeleted: return "parent deleted";
    case Road::Renamed: return "renamed";
    default: return "renamed, name taken";
  }
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.kind.name << ", " << (c.row ? "held feature " : "") << RoadName(c.road);
}

class SheetOkRoads : public customtest::TreeWalkTest, public ::testing::WithParamInterface<Case> {
 protected:
  CComPtr<IAPNode> Node(const std::string& path) {
    HTREEITEM item = Find(path);
    QXTreeItemData* data = item ? Tree().ItemData(item) : nullptr;
    return data ? CComQIPtr<IAPNode>(data->element) : CComPtr<IAPNode>();
  }
  std::string Saved() {
    const std::string path = testing::TempDir() + "sheet_ok_roads.pdo";
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    return ReadFile(path);
  }
  // Every Delete is confirmed.
  void Delete(const std::string& path) {
    qx::afx::Agent().SetPrompt([](const qx::afx::ShownEvent& e) {
      if (e.kind == qx::afx::ShownKind::Dialog && e.caption == "Are you sure?")
        qx::afx::Agent().ScriptDialog({"Are you sure?", {{DialogAction::Press, IDOK}}});
    });
    HTREEITEM item = Find(path);
    ASSERT_TRUE(item) << path;
    Tree().OnDelete(item);
    ASSERT_FALSE(Find(path)) << path << " stayed";
  }

  void Build() {
    CComPtr<IAPNode> base = b.Part(nullptr, "Base");
    CComPtr<IAPNode> top = b.Plane(base, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
    CComPtr<IAPNode> corner = b.Point(base, "Corner", {3, 4, 0}, {0, 0, 1});
    CComPtr<IAPNode> bore = b.Hole(base, "Bore", {1, 1, 0}, {0, 0, -1}, 1, 5);
    b.Pin(base, "Stud", {5, 5, 0}, {0, 0, 1}, 0.5, 4);
    b.Slot(base, "Groove", {2, 2, 0}, {1, 0, 0}, {0, 0, 1}, 4, 0.5, 1);
    b.Tab(base, "Key", {6, 2, 0}, {1, 0, 0}, {0, 0, 1}, 4, 0.5, 1);
    CComPtr<IAPNode> ring = b.Pattern(base, "Ring", 2);
    b.Hole(ring, "Ring Hole", {8, 8, 0}, {0, 0, -1}, 1, 5);
    CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
    CComPtr<IAPNode> foot = b.Plane(cover, "Foot", {0, 0, 0}, {0, 0, -1}, 10, 10);
    CComPtr<IAPNode> peg = b.Pin(cover, "Peg", {1, 1, 0}, {0, 0, -1}, 0.9, 5);
    CComPtr<IAPNode> spot = b.Point(cover, "Spot", {0, 0, 10}, {0, 0, 1});
    CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
    CComPtr<IAPNode> inner = b.Part(sub, "Inner");
    b.Plane(inner, "Face", {0, 0, 0}, {0, 0, 1}, 5, 5);
    b.Group(nullptr, "Bundle");
    CComPtr<IAPNode> mount = b.AssemblyOperation(nullptr, "Mount");
    b.Constraint(mount, 2, {foot}, {top});
    b.Constraint(mount, 1, {peg}, {bore});
    CComPtr<IAPNode> slide = b.KinematicOperation(nullptr, "Slide");
    b.KinematicConstraint(slide, 0, 0, 100, foot, top);
    b.KinematicConstraint(slide, 0, 0, 100, peg, bore);
    b.Measurement(nullptr, "Gap", AP_MEASURE_ABSDISTANCE, {spot}, {corner}, 9, 11);
    customtest::CustomMeasurement(b, "Check", spot, corner);
  }

  // A new node next to the renamed one takes its old name.
  void TakeName(IAPNode* renamed, const std::string& name) {
    CComPtr<IAPNode> parent;
    ASSERT_EQ(S_OK, b.document()->GetParent(renamed, 0, &parent));
    taker = b.Point(parent, name.c_str(), {9, 9, 9}, {0, 0, 1});
  }

  // The elements an operation holds, each name followed by '|': the
  // features of its constraints, its references.
  static std::string Holds(IAPNode* element) {
    std::string out;
    for (const ConstraintNames& c : ConstraintFeatures(element)) {
      for (const std::string& name : c.objects) out += name + "|";
      for (const std::string& name : c.targets) out += name + "|";
    }
    for (const auto& reference : References(element)) out += reference.second + "|";
    return out;
  }

  CComPtr<IAPNode> taker;
};

TEST_P(SheetOkRoads, StoresWhatItShowsOrSaysWhy) {
  const Case& c = GetParam();
  Build();
  ShowDocument();
  CComPtr<IAPNode> element = Node(c.kind.path);
  ASSERT_TRUE(element);
  const std::string name = NameOf(element);
  HWND sheet = OpenSheet(c.kind.path);
  ASSERT_TRUE(sheet) << "no sheet";
  qx::afx::Agent().ClearShown();

  const std::string subject = c.row ? c.kind.held : c.kind.path;
  CComPtr<IAPNode> held = Node(subject);
  ASSERT_TRUE(held) << subject;
  const std::string heldName = NameOf(held);
  switch (c.road) {
    case Road::ElementDeleted: Delete(subject); break;
    case Road::ParentDeleted: Delete(c.kind.parent); break;
    case Road::Renamed: ASSERT_EQ(S_OK, CComQIPtr<IAPElement>(held)->SetName((heldName + " X").c_str())); break;
    case Road::RenamedAndNameTaken:
      ASSERT_EQ(S_OK, CComQIPtr<IAPElement>(held)->SetName((heldName + " X").c_str()));
      TakeName(held, heldName);
      break;
  }
  qx::afx::PumpMessages();
  qx::afx::Agent().ClearShown();
  const std::string before = Saved();

  const std::vector<std::string> boxes = sheettest::PressOk(sheet);
  const bool gone = c.road == Road::ElementDeleted || c.road == Road::ParentDeleted;
  if (gone) {
    const std::string expected = c.row ? c.kind.heldGone : sheettest::LeftDocumentBox(name);
    EXPECT_EQ(boxes, std::vector<std::string>{expected});
    EXPECT_TRUE(::IsWindow(sheet)) << "the sheet closed as if it stored";
    EXPECT_EQ(Saved(), before) << "the OK wrote into the document";
    return;
  }
  EXPECT_EQ(boxes, std::vector<std::string>{});
  EXPECT_FALSE(::IsWindow(sheet)) << "the OK did not store";
  // The element the sheet was opened on was stored, under the name it showed;
  // the feature a row holds is still the one its row stands for.
  EXPECT_TRUE(Find(c.kind.path)) << c.kind.path;
  if (!c.row) {
    // The name it shows, made unique beside the element that took it.
    EXPECT_EQ(NameOf(element), taker ? name + "_1" : name) << "the sheet stores the name it shows";
    if (taker) {
      EXPECT_EQ(NameOf(taker), heldName) << "the other element was left alone";
    }
    return;
  }
  // What the element holds names the held feature, never the one that took
  // its name.
  const std::string holds = Holds(element);
  EXPECT_NE(holds.find(heldName + " X|"), std::string::npos) << holds;
  if (taker) {
    EXPECT_EQ(holds.find(heldName + "|"), std::string::npos) << holds;
  }
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const Kind& k : Kinds()) {
    for (Road road : {Road::ElementDeleted, Road::ParentDeleted, Road::Renamed, Road::RenamedAndNameTaken}) {
      if (road == Road::ParentDeleted && k.parent.empty()) continue;
      out.push_back({k, road, false});
    }
    if (k.held.empty()) continue;
    for (Road road : {Road::ElementDeleted, Road::Renamed, Road::RenamedAndNameTaken}) out.push_back({k, road, true});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Roads, SheetOkRoads, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = info.param.kind.name + "_" + (info.param.row ? "held_" : "") + RoadName(info.param.road);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace sheet_ok_roads
