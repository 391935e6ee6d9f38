#pragma once
// One process view of a small document (a part with a hole, a point and a
// plane; a fixture with a pin), its tree control, and what a person does
// in the preference sheet and the transparency dialog.
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "frame_fixture.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"
#include "simulation/CGlobalPreferenceDialog.h"

namespace act {
using qx::afx::DialogAction;
inline DialogAction Page(int index) { return DialogAction{DialogAction::Page, 0, "", index}; }
inline DialogAction Set(int id, std::string text) { return DialogAction{DialogAction::SetText, id, std::move(text), 0}; }
inline DialogAction Check(int id, int value) { return DialogAction{DialogAction::SetCheck, id, "", value}; }
inline DialogAction Select(int id, int index) { return DialogAction{DialogAction::SelectIndex, id, "", index}; }
inline DialogAction Press(int id) { return DialogAction{DialogAction::Press, id, "", 0}; }
}  // namespace act

class PreferencesTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate", "plate.jt");
    hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2.5, 10);
    point = b.Point(part, "Point 1", {5, 0, 0}, {0, 0, 1});
    plane = b.Plane(part, "Top", {0, 0, 10}, {0, 0, 1}, 20, 20);
    fixture = b.Fixture(nullptr, "Nest", "nest.jt");
    pin = b.Pin(fixture, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2.4, 8);
    documents.emplace_back(b.document());
    view = host->OpenView(b.document());
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    qx::afx::Agent().ClearShown();
  }
  void TearDown() override {
    qx::procmodel::Journal::Enable(false);
    qx::procmodel::Journal::Clear();
    qx::procmodel::ClearFaults();
    host->GetJournal().ClearFaults();
    mgr = nullptr;
    FrameTest::TearDown();
  }

  CQXProcessTreeCtrl& Tree() { return impl->TreeView()->Tree(); }

  // The open windows with this caption, oldest first.
  static std::vector<HWND> Windows(const std::string& caption) {
    std::vector<HWND> out;
    for (HWND h : qx::afx::TopLevelWindows())
      if (qx::afx::WindowText(h) == caption) out.push_back(h);
    return out;
  }
  static HWND Newest(const std::string& caption) {
    std::vector<HWND> all = Windows(caption);
    return all.empty() ? nullptr : all.back();
  }

  // A sheet opened by the tree control at a page.
  HWND OpenSheet(int page) {
    if (FAILED(Tree().ShowDocumentPreferences(page))) return nullptr;
    return Newest("Process Document Preferences");
  }
  static CGlobalPreferenceDialog* SheetOf(HWND h) {
    return dynamic_cast<CGlobalPreferenceDialog*>(CWnd::FromHandlePermanent(h));
  }
  static bool Act(HWND h, const std::vector<qx::afx::DialogAction>& actions) {
    return qx::afx::Agent().ActOnWindow(h, actions);
  }
  static std::string Text(HWND dialog, int id) { return qx::afx::WindowText(qx::afx::FindControl(dialog, id)); }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.text);
    return out;
  }
  // The model's calls (method and arguments) whose method starts so.
  static std::vector<std::string> ModelCalls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : qx::procmodel::Journal::Entries())
      if (e.method.rfind(prefix, 0) == 0) out.push_back(e.method + "(" + e.args + ")");
    return out;
  }
  // The view's calls of a method, as "name(args)".
  std::vector<std::string> ViewCalls(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& c : host->GetJournal().Calls())
      if (c.name == name) out.push_back(c.name + "(" + c.args + ")");
    return out;
  }
  static void StartJournals(qx::host::Host& h) {
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    h.GetJournal().Clear();
    h.GetJournal().Enable(true);
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, hole, point, plane, fixture, pin;
  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
};
