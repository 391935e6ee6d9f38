// "Manage Datums" driven directly, as no opener a person reaches shows it
// yet: pending actions, the datum-feature rules, apply and close.
#include "sheets/part/CDatumManagerDialog.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "afx/wm.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"
#include "qxtest/file_text.h"
#include "sheets/part/DatumResources.h"

namespace datum_manager_dialog_test {

namespace {

using namespace qx::sheets;

// Works the datum dialog through its buttons, label box, list and feature picks, then reads the
// part's datums back from the model. DatumManagerTest sets up two parts and a view, and Open puts
// a ManagerDouble on the part held in the fixture. A change takes an action button first, then a
// label, picks or a list selection, and reaches the model on Apply or OK; until then it is only
// pending in the dialog. ModelDatums and Name turn the result into plain strings to compare, and
// an object that is not an element gets an empty name.
std::string Name(IUnknown* p) {
  CComQIPtr<IAPElement> e(p);
  char buf[256] = "";
  if (e) e->GetName(buf, sizeof buf);
  return buf;
}

// Stands in for the variation sheet: counts the refreshes it would get.
class ManagerDouble : public CDatumManagerDialog {
 public:
  using CDatumManagerDialog::CDatumManagerDialog;
  // Static because the counts are read after OK has deleted the dialog they belong to.
  static int refreshed;
  static int deleted;
  ~ManagerDouble() override { ++deleted; }

 protected:
  // Only counts and does not touch the sheet, so a test can attach a pointer that is no real
  // sheet.
  void RefreshVariationSheet() override { ++refreshed; }
};
int ManagerDouble::refreshed = 0;
int ManagerDouble::deleted = 0;

class DatumManagerTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    StartAndDock();
    part = b.Part(nullptr, "Plate");
    other = b.Part(nullptr, "Cover");
    view = host->OpenView(b.document());
    host->ActivateView(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
    // The counters outlive a test, so they start from zero here.
    ManagerDouble::refreshed = ManagerDouble::deleted = 0;
  }
  void TearDown() override {
    // A test that stopped at a failed assertion may have left a fault set, so faults go first;
    // windows and the view manager go before the base fixture is torn down.
    qx::procmodel::ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    FrameTest::TearDown();
  }
  // With library set, the two-argument constructor is used and the sheet argument is ignored.
  void Open(bool library = false, CTolDialog* sheet = nullptr) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CComQIPtr<IAPPart> p(part.p);
    dialog = library ? new ManagerDouble(p, nullptr) : new ManagerDouble(p, sheet, nullptr, nullptr);
    dialog->m_nodeData.SetView(viewMgr);
    ASSERT_TRUE(dialog->Create(IDD_DATUM_MANAGER, nullptr));
    h = dialog->m_hWnd;
  }
  void Press(int id) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::PressButton(h, id)) << id;
  }
  void Type(const char* text) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SetControlText(h, IDC_DM_LABEL, text));
  }
  void Select(int index) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ASSERT_TRUE(qx::afx::SelectControlIndex(h, IDC_DM_LIST, index));
  }
  // Calls the pick handler directly, so no picking in the view is needed.
  void Pick(IAPNode* f) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    dialog->OnFeaturePicked(CComQIPtr<IAPElement>(f));
  }
  // Gives the newest box since the last ClearShown, or an empty string. Reading does not clear it,
  // so a test that expects no box has to clear the older ones first.
  std::string LastBox() {
    auto boxes = Boxes();
    return boxes.empty() ? "" : boxes.back().text;
  }
  // Lists the datums in model order as label, colon and features joined by commas: "B:Top,Step",
  // or "C:" for a datum without features. It reads whatever part the fixture holds at the time.
  std::vector<std::string> ModelDatums() {
    std::vector<std::string> out;
    CComQIPtr<IAPPart> p(part.p);
    int n = 0;
    p->GetNumDatums(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPDatum> d;
      p->GetDatum(i, &d);
      std::string s = Name(d) + ":";
      int f = 0;
      d->GetNumFeatures(&f);
      for (int j = 0; j < f; ++j) {
        CComPtr<IAPFeature> x;
        d->GetFeature(j, &x);
        s += (j ? "," : "") + Name(x);
      }
      out.push_back(s);
    }
    return out;
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part, other;
  ULONG view = 0;
  CComPtr<IProcessViewManager> viewMgr;
  // Dangles once OK has been pressed, as the dialog deletes itself; after that only the static
  // counters may be checked.
  ManagerDouble* dialog = nullptr;
  HWND h = nullptr;
};

TEST_F(DatumManagerTest, PendingActionsFollowTheButtons) {
  struct Case {
    std::vector<int> buttons;
    int action;
  } cases[] = {
      {{}, CDatumManagerDialog::kNone},
      {{IDC_DM_CREATE}, CDatumManagerDialog::kCreate},
      {{IDC_DM_MODIFY}, CDatumManagerDialog::kModify},
      {{IDC_DM_DELETE}, CDatumManagerDialog::kDelete},
      {{IDC_DM_CREATE, IDC_DM_DELETE}, CDatumManagerDialog::kDelete},
      {{IDC_DM_CREATE, IDCANCEL}, CDatumManagerDialog::kNone},
      {{IDC_DM_MODIFY, IDC_DM_CREATE}, CDatumManagerDialog::kCreate},
      {{IDC_DM_DELETE, IDC_DM_APPLY}, CDatumManagerDialog::kNone},
  };
  Open();
  for (const Case& c : cases) {
    // One dialog serves all the cases, so the action left by the case before is reset. Within a
    // case the last action button wins, and Cancel or Apply brings it back to none.
    dialog->m_nAction = CDatumManagerDialog::kNone;
    for (int id : c.buttons) Press(id);
    EXPECT_EQ(c.action, dialog->m_nAction) << c.buttons.size();
  }
  // Cancel Datum leaves the window open.
  EXPECT_TRUE(qx::afx::IsVisible(h));
}

TEST_F(DatumManagerTest, DatumFeatureRules) {
  const double r45 = 45.0 * M_PI / 180, r46 = 46.0 * M_PI / 180, r30 = 30.0 * M_PI / 180;
  const char* kGeometry = " Incorrect Feature Geometry for Multiple Feature Datum: Ignored";
  const char* kType = " Incorrect Feature Type for Multiple Feature Datum: Ignored";
  using Make = std::function<CComPtr<IAPNode>(const char*)>;
  auto plane = [this](double a) -> Make {
    // The normal is turned by a from the Z axis within the XZ plane, so two planes made with 0 and
    // a stand exactly a apart. 45 degrees is accepted and 46 refused; half a turn is refused too,
    // so the direction of the normal counts.
    return [this, a](const char* n) { return b.Plane(part, n, {0, 0, 0}, {std::sin(a), 0, std::cos(a)}, 10, 10); };
  };
  auto pin = [this](qx::procmodel::Vec3 at) -> Make {
    return [this, at](const char* n) { return b.Pin(part, n, at, {0, 0, 1}, 2, 10); };
  };
  // Same axis direction and size arguments as the pins, which leaves the kind of feature as the
  // reason for the refusal.
  Make hole = [this](const char* n) { return b.Hole(part, n, {9, 0, 0}, {0, 0, 1}, 2, 10); };
  Make taperedHole = [this](const char* n) {
    return b.TaperedHole(part, n, {0, 0, 0}, {0, 0, 1}, 2, 10, 0.1, 2);
  };
  Make tab = [this](const char* n) { return b.Tab(part, n, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 2, 3); };
  struct Case {
    const char* what;
    Make first, second;
    // Empty when the second pick is to be accepted.
    const char* message;
  } cases[] = {
      {"planes 45 apart", plane(0), plane(r45), ""},
      {"planes 46 apart", plane(0), plane(r46), kGeometry},
      {"planes 30 apart", plane(0), plane(r30), ""},
      {"opposed planes", plane(0), plane(M_PI), kGeometry},
      {"hole after pin", pin({0, 0, 0}), hole, kType},
      {"parallel pins", pin({0, 0, 0}), pin({5, 0, 0}), ""},
      {"two tapered holes", taperedHole, taperedHole, kType},
      {"a pick after a tab", tab, plane(0), kType},
  };
  Open();
  for (const Case& c : cases) {
    // The features of all cases gather in one part, so the case text goes into their names to tell
    // them apart.
    std::string a = std::string(c.what) + " 1", z = std::string(c.what) + " 2";
    CComPtr<IAPNode> f1 = c.first(a.c_str()), f2 = c.second(z.c_str());
    qx::afx::Agent().ClearShown();
    // Cancel empties the pick list of the case before; without it the sizes below would add up.
    Press(IDCANCEL);
    Pick(f1);
    Pick(f2);
    EXPECT_EQ(c.message, LastBox()) << c.what;
    // A refused second pick leaves the first one in the list, so the size is 1 with a message and
    // 2 without.
    EXPECT_EQ(*c.message ? 1u : 2u, dialog->m_pickList.size()) << c.what;
  }
  CComPtr<IAPNode> foreign = b.Pin(other, "Cover Pin", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pattern = b.Pattern(part, "Holes", 2);
  CComPtr<IAPNode> member = b.Hole(pattern, "Member", {0, 0, 0}, {0, 0, 1}, 2, 10);
  Press(IDCANCEL);
  // The list is empty at this point, so these two picks are refused on their own account and not
  // for failing to match an earlier one.
  Pick(foreign);
  EXPECT_EQ(" Datum Feature not in same Part: Ignored", LastBox());
  Pick(member);
  EXPECT_EQ(" Datum Feature may not be Pattern Subfeature: Ignored", LastBox());
  EXPECT_TRUE(dialog->m_pickList.empty());
}

TEST_F(DatumManagerTest, CreateModifyDeleteThroughApply) {
  CComPtr<IAPNode> p1 = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> p2 = b.Plane(part, "Step", {0, 0, 5}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPDatum> a = b.Datum(part, "A", {pin});
  // A level holds a datum once; the other entry is a datum of another part.
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF", {a, b.Datum(b.Part(nullptr, "Other"), "X", {})}, {a});
  Open();
  Press(IDC_DM_CREATE);
  Type("B");
  Pick(p1);
  Pick(p1);  // once only
  Pick(p2);
  Press(IDC_DM_APPLY);
  // Top was picked twice but is held once, and the features stand in the order they were picked.
  EXPECT_EQ((std::vector<std::string>{"A:Pin 1", "B:Top,Step"}), ModelDatums());
  EXPECT_EQ(CDatumManagerDialog::kNone, dialog->m_nAction);
  EXPECT_FALSE(qx::afx::IsEnabled(qx::afx::FindControl(h, IDC_DM_LABEL)));

  // A label that is listed already counts as missing, Enter or not.
  Press(IDC_DM_CREATE);
  Type("A");
  Press(IDC_DM_APPLY);
  EXPECT_EQ("A Datum Label must be specified", LastBox());
  EXPECT_EQ(CDatumManagerDialog::kCreate, dialog->m_nAction);

  // Row 1 is B, as the list follows the model order A, B. Choosing Modify also replaces the Create
  // that the refused Apply left pending.
  Select(1);
  Press(IDC_DM_MODIFY);
  Pick(pin);
  Press(IDC_DM_APPLY);
  // The new pick replaces Top and Step instead of joining them, and Pin 1 may serve both A and B.
  EXPECT_EQ((std::vector<std::string>{"A:Pin 1", "B:Pin 1"}), ModelDatums());

  Select(0);
  Press(IDC_DM_DELETE);
  Press(IDC_DM_APPLY);
  EXPECT_EQ((std::vector<std::string>{"B:Pin 1"}), ModelDatums());
  // Deleting A also takes it out of the reference frame: the primary level held A and X and keeps
  // 1 entry, the secondary level held only A and keeps 0.
  int primary = 0, secondary = 0;
  drf->GetNumPrimaryDatums(&primary);
  drf->GetNumSecondaryDatums(&secondary);
  EXPECT_EQ(1, primary) << "first entry of the level only";
  EXPECT_EQ(0, secondary);
}

TEST_F(DatumManagerTest, PlaceholderAndLongLabels) {
  b.Datum(part, "A", {});
  Open(true);
  Press(IDC_DM_CREATE);
  Type("ABCD");
  {
    // The focus loss is sent by hand, with the control's window as the second parameter as Windows
    // passes it; the handler then empties the box of the overlong label.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_DM_LABEL, EN_KILLFOCUS),
                  reinterpret_cast<LPARAM>(qx::afx::FindControl(h, IDC_DM_LABEL)));
  }
  CString text;
  dialog->GetDlgItem(IDC_DM_LABEL)->GetWindowText(text);
  EXPECT_EQ("", text.str());
  Type("C");
  Press(IDC_DM_APPLY);
  // In library mode a datum can be made with no feature picked, hence "C:".
  EXPECT_EQ((std::vector<std::string>{"A:", "C:"}), ModelDatums());
}

TEST_F(DatumManagerTest, OkAppliesRefreshesTheSheetAndDeletesTheDialog) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  b.Datum(part, "A", {});
  // Any non-null pointer stands for an attached variation sheet.
  Open(false, reinterpret_cast<CTolDialog*>(this));
  // Selecting a datum without features already brings up a box, before any action is chosen.
  Select(0);
  EXPECT_EQ("This datum does not reference any features", LastBox());
  Press(IDC_DM_CREATE);
  Type("B");
  Pick(pin);
  // OK applies the pending Create itself, with no Apply before it, then refreshes the attached
  // sheet once and deletes the dialog.
  Press(IDOK);
  EXPECT_EQ((std::vector<std::string>{"A:", "B:Pin 1"}), ModelDatums());
  EXPECT_EQ(1, ManagerDouble::refreshed);
  EXPECT_EQ(1, ManagerDouble::deleted);
}

TEST_F(DatumManagerTest, DetachedSheetIsNotRefreshed) {
  Open(false, reinterpret_cast<CTolDialog*>(this));
  // After this the dialog must not refresh the sheet, but OK still has to delete the dialog.
  dialog->DetachVariationSheet();
  Press(IDOK);
  EXPECT_EQ(0, ManagerDouble::refreshed);
  EXPECT_EQ(1, ManagerDouble::deleted);
}

TEST_F(DatumManagerTest, AFailingCallStopsApplyWithTheActionPending) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  Open();
  for (const char* step : {"IAPDocument::CreateProcessElement", "IAPDatum::AddFeature", "IAPPart::AddDatum"}) {
    Press(IDC_DM_CREATE);
    Type("B");
    // Cancel drops the pin that a failed round before left picked.
    Press(IDCANCEL);
    Press(IDC_DM_CREATE);
    Pick(pin);
    qx::procmodel::InjectFault(step, 1, E_FAIL);
    // Called directly instead of through the button, so that the error code itself can be checked.
    EXPECT_EQ(E_FAIL, dialog->ApplyDatum()) << step;
    // Cleared before the model is read, so that the fault can only have hit the apply.
    qx::procmodel::ClearFaults();
    EXPECT_TRUE(ModelDatums().empty()) << step;
    EXPECT_EQ(CDatumManagerDialog::kCreate, dialog->m_nAction) << step;
  }
}

// Its part deleted, or the assembly above it, while it is open: Apply
// names the part and stores nothing, the datum still to be made.
TEST_F(DatumManagerTest, ApplyAfterThePartLeftTheDocumentNamesItAndStoresNothing) {
  const std::string path = testing::TempDir() + "datum_manager_left.pdo";
  auto saved = [&] {
    EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
    return qxtest::ReadFile(path);
  };
  for (const bool parentDeleted : {false, true}) {
    CComPtr<IAPNode> above = parentDeleted ? b.Assembly(nullptr, "Sub") : nullptr;
    // The fixture's part is replaced because Open and ModelDatums go by it. The pointer also keeps
    // the node alive after it is deleted from the document, so its name can still be read for the
    // message.
    part = b.Part(above, parentDeleted ? "Inner" : "Lone");
    CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
    Open();
    Press(IDC_DM_CREATE);
    Type("B");
    Pick(pin);
    ASSERT_EQ(S_OK, b.document()->DeleteNodeFromProcess(parentDeleted ? above : part));
    qx::afx::Agent().ClearShown();
    // Taken after the deletion, so any difference later comes from Apply alone.
    const std::string before = saved();
    Press(IDC_DM_APPLY);
    std::vector<std::string> boxes;
    for (const auto& e : Boxes()) boxes.push_back(e.text);
    EXPECT_EQ(boxes, std::vector<std::string>{Name(part) + " is no longer in the document. Nothing was stored."})
        << parentDeleted;
    EXPECT_TRUE(ModelDatums().empty()) << parentDeleted;
    EXPECT_EQ(CDatumManagerDialog::kCreate, dialog->m_nAction) << parentDeleted;
    EXPECT_EQ(saved(), before) << parentDeleted;
    // Drops the pending Create before the window goes, as the next round opens a new dialog on
    // another part.
    Press(IDCANCEL);
    qx::afx::DestroyAllWindows();
  }
}

}  // namespace

}  // namespace datum_manager_dialog_test
