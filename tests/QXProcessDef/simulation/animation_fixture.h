#pragma once
// A running host with one process view whose animation manager works on a
// fake simulation model (fake_sim_model.h): the host's journal records the
// calls to the view, the toolbar and the status line.
#include <string>
#include <vector>

#include "fake_sim_model.h"
#include "frame_fixture.h"
#include "hostimpl/view.h"
#include "procmodel/journal.h"
#include "frame/QXProcessTreeView.h"

class AnimationTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_HRESULT_SUCCEEDED(fake::RegisterModel());
    fake::Faults().clear();
    StartAndDock();
  }
  void TearDown() override {
    fake::Faults().clear();
    host->GetJournal().ClearFaults();
    qx::procmodel::ClearFaults();
    anim = nullptr;
    mgr = nullptr;
    FrameTest::TearDown();
    fake::RevokeModel();
  }

  // Opens the document as the active view and makes its animation manager.
  void Open(IAPDocument* document) {
    documents.emplace_back(document);
    view = host->OpenView(document);
    host->ActivateView(view);
    mgr = ManagerOf(view);
    ASSERT_TRUE(mgr);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    ASSERT_HRESULT_SUCCEEDED(impl->GetAnimationMgr());
    anim = impl->AnimationMgr();
    qx::afx::Agent().ClearShown();
    host->GetJournal().Enable(true);
    host->GetJournal().Clear();
  }

  int State(int id) {
    int flags = 0;
    anim->UpdateUIHandler(id, &flags);
    return flags;
  }
  std::vector<UINT> Toolbar() { return host->Frame().FindButtonSet(u"KYT Simulation")->ids; }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.text);
    return out;
  }
  // The journal's calls of the view, the toolbar and the status line.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& c : host->GetJournal().Calls())
      if (c.name.rfind("IProcessViewManager", 0) == 0 || c.name.rfind("IJWToolBarHost::", 0) == 0 ||
          c.name == "IJWFrameBroker::SetStatusLineText")
        out.push_back(c.name);
    return out;
  }
  fake::Model* Model() const { return fake::Model::Last(); }
  void Select(IUnknown* element) {
    CComQIPtr<IAPElement> e(element);
    ASSERT_TRUE(impl->TreeView()->SelectElementItem(e));
  }

  ULONG view = 0;
  CComPtr<IQXProcessDefMgr> mgr;
  CQXProcessDefMgr* impl = nullptr;
  CAnimationMgr* anim = nullptr;
};

inline const std::vector<UINT> kStaticButtons = {32863, 32864, 32865, 0, 32873};
