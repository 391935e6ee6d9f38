#pragma once
// A document with stored results open in a view of its own, for the
// oracles that walk what a person does to its nodes (their sheets, their
// context menus). Every feature and tolerance of it reaches the run's
// output; every kind of node the tree shows is there. Rebuild() makes it
// anew, the same each time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame/QXProcessTreeView.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "qxtest/procmodel.h"
#include "run_output.h"
#include "simmodel/CKytSimModel.h"

namespace stored_results_document {

constexpr int kFlatness = 6, kPosition = 10, kSurfaceProfile = 12, kFloating = 1;

inline CComPtr<IAPNode> ElementNode(IAPElement* e) { return CComQIPtr<IAPNode>(e); }

class StoredResultsDocument : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisterKytSimModel(), S_OK);
    FrameTest::SetUp();
    StartAndDock();
    // A save syncs its file to the disk: in memory, where there is one,
    // the walk's hundreds of saves cost little.
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    folder = (std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path()) /
             ("qx_stored_results_" + std::to_string(::getpid()) + "_" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder);
    Rebuild();
  }
  // The document anew in a view of its own, with stored results.
  void Rebuild() {
    if (view) {
      qx::afx::Agent().AnswerMessageBox(IDNO);
      host->CloseView(view);
      qx::afx::Agent().DropAnswers();
    }
    b = qx::procmodel::Builder();
    measurements.clear();
    // A nest that seats a plate: every feature's tolerance reaches the
    // run's output, as an input of a measurement or of the fit, or as a
    // problem the run names.
    CComPtr<IAPNode> nest = b.Fixture(nullptr, "Nest");
    CComPtr<IAPNode> base = b.Plane(nest, "Base", {0, 0, 0}, {0, 0, 1}, 100, 100);
    b.GdtTolerance(base, "Base Flat", kFlatness, 0.04);
    CComPtr<IAPNode> locator = b.Pin(nest, "Locator", {10, 0, 0}, {0, 0, 1}, 2.4, 8);
    b.SizeTolerance(locator, "Locator Size", 4.85, 4.95);
    CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
    CComPtr<IAPNode> bottom = b.Plane(plate, "Bottom", {0, 0, 0}, {0, 0, -1}, 100, 100);
    b.GdtTolerance(bottom, "Bottom Flat", kFlatness, 0.03);
    CComPtr<IAPNode> hole = b.Hole(plate, "Hole 1", {10, 0, 0}, {0, 0, 1}, 2.5, 10);
    b.SizeTolerance(hole, "Hole Size", 4.9, 5.1);
    CComPtr<IAPNode> point = b.Point(plate, "Point 1", {5, 0, 10}, {0, 0, 1});
    b.GdtTolerance(point, "Point Profile", kSurfaceProfile, 0.2);
    CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    b.GdtTolerance(top, "Top Position", kPosition, 0.1);
    CComPtr<IAPNode> slot = b.Slot(plate, "Slot 1", {30, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 5);
    b.SizeTolerance(slot, "Slot Size", 3.9, 4.1);
    CComPtr<IAPNode> tab = b.Tab(plate, "Tab 1", {40, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 5);
    b.SizeTolerance(tab, "Tab Size", 3.8, 4.0);
    b.Datum(plate, "A", {bottom});
    CComPtr<IAPNode> holes = b.Pattern(plate, "Holes", 2);
    CComPtr<IAPNode> member = b.Hole(holes, "Hole 2", {20, 0, 0}, {0, 0, 1}, 2.5, 10);
    b.SizeTolerance(member, "Hole 2 Size", 4.9, 5.2);
    CComPtr<IAPElement> surface;
    b.document()->CreateProcessElement(CLSID_APGeneralSurfaceFeature, IID_IAPElement,
                                       reinterpret_cast<void**>(&surface));
    if (!surface) return;
    surface->SetName("Skin");
    b.document()->AddChild(plate, ElementNode(surface));
    b.GdtTolerance(ElementNode(surface), "Skin Profile", kSurfaceProfile, 0.3);
    // The pin fits the hole: samples where it is the larger are rejected.
    CComPtr<IAPNode> seat = b.AssemblyOperation(nullptr, "Seat");
    b.Constraint(seat, kFloating, {bottom}, {base});
    b.Constraint(seat, kFloating, {hole}, {locator});
    b.KinematicConstraint(b.KinematicOperation(nullptr, "Fit"), 0, 0, 1, hole, locator);
    // Stored as the module stores them: a point measurement names its point
    // on both sides, a custom measurement has limits, a group's members
    // are sorted by name.
    measurements.push_back(b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {point}, {point}, 9, 11));
    measurements.push_back(b.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {point}, {top}, -1, 1));
    CComPtr<IAPNode> checks = b.Group(nullptr, "Checks");
    measurements.push_back(b.Measurement(checks, "Spread", AP_MEASURE_ABSDISTANCE, {hole}, {member}, 9, 11));
    measurements.push_back(b.Measurement(checks, "Reach", AP_MEASURE_ABSDISTANCE, {slot}, {tab}, 9, 11));
    measurements.push_back(b.Measurement(checks, "Skin Gap", AP_MEASURE_PT2PLANE, {ElementNode(surface)}, {base},
                                         9, 11));
    group = b.MeasurementGroup(nullptr, "Both", {measurements[1], measurements[0]});
    CComQIPtr<IAPCustomOperation> custom(b.CustomOperation(nullptr, "Custom Check", 1).p);
    custom->SetLowerLimit(-1);
    custom->SetUpperLimit(1);
    // The run names a custom assembly operation and passes an SPC
    // measurement by.
    b.CustomOperation(nullptr, "Press", 2);
    CComPtr<IAPElement> spc;
    b.document()->CreateProcessElement(CLSID_APSPCMeasurement, IID_IAPElement, reinterpret_cast<void**>(&spc));
    if (!spc) return;
    spc->SetName("Checked Gap");
    CComQIPtr<IAPSPCMeasurement>(spc.p)->SetMeasType(1);
    b.document()->AddChild(b.root(), ElementNode(spc));
    b.Part(b.Assembly(nullptr, "Sub"), "Cover");
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    StoreResults();
    qx::afx::Agent().ClearShown();
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    qx::procmodel::ClearFaults();
    qx::afx::DestroyAllWindows();
    mgr = nullptr;
    FrameTest::TearDown();
    RevokeKytSimModel();
  }

  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  // Results on every measurement, taken as holding for the document now.
  void StoreResults() {
    for (IAPNode* m : measurements) {
      CComQIPtr<IAPMeasurementOperation2> m2(m);
      m2->SetNumResultValues(3);
      for (int i = 0; i < 3; ++i) m2->SetResultValue(i, 10.0 + 0.01 * i);
    }
    Tree().TakeStoredResultsAsHolding();
  }
  // Whether the document still holds them, once a state query settled it.
  bool ResultsHeld() {
    int has = 0, sims = 0, hlm = 0;
    Tree().CheckSimModelState(&has, &sims, &hlm);
    for (IAPNode* m : measurements) {
      int values = 0;
      CComQIPtr<IAPMeasurementOperation2>(m)->GetNumResultValues(&values);
      if (values != 3) return false;
    }
    return true;
  }
  std::string SavedText() {
    Tree().StorePreferences();
    const std::string path = (folder / "saved.pdo").string();
    EXPECT_TRUE(SUCCEEDED(b.document()->Save(path.c_str())));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Output() { return qx::test::RunOutput(b.document(), b.root()); }

  // Every item of the tree, depth first.
  std::vector<HTREEITEM> Items() {
    std::vector<HTREEITEM> out;
    std::vector<HTREEITEM> stack;
    for (HTREEITEM i = Tree().GetRootItem(); i; i = Tree().GetNextSiblingItem(i)) stack.insert(stack.begin(), i);
    while (!stack.empty()) {
      HTREEITEM item = stack.back();
      stack.pop_back();
      out.push_back(item);
      std::vector<HTREEITEM> children;
      for (HTREEITEM c = Tree().GetChildItem(item); c; c = Tree().GetNextSiblingItem(c)) children.push_back(c);
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
  }
  std::string ItemTexts() {
    std::string out;
    for (HTREEITEM item : Items()) out += std::string(Tree().GetItemText(item).GetString()) + "\n";
    return out;
  }
  // The item of an element, found again (a sheet's apply may rebuild items).
  HTREEITEM ItemOf(IAPElement* element) {
    for (HTREEITEM item : Items())
      if (const QXTreeItemData* d = Tree().ItemData(item); d && d->element == element) return item;
    return nullptr;
  }

  qx::procmodel::Builder b;
  std::vector<CComPtr<IAPNode>> measurements;
  CComPtr<IAPNode> group;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  std::filesystem::path folder;
};

}  // namespace stored_results_document
