// SPC measurement nodes: which measurements of a file the import offers and
// selects, the nodes it makes (placement, same-name rule, store order, no
// half-made node), and what a node's properties show.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "measurement/CSpcMeasPropertiesDialog.h"
#include "measurement/CSpcMeasSetData.h"
#include "measurement/CSpcMeasurementDialog.h"
#include "measurement/SpcNodeText.h"
#include "measurement/SpcResources.h"
#include "procmodel/component.h"
#include "procmodel/nodes.h"
#include "spc_fixture.h"

namespace {

using qx::afx::DialogAction;

constexpr const char* kXyzOnly =
    "<zelquality><spcxyz name='P1' tarxyz='1,2,3'/><spcxyz name='P2' tarxyz='4,5,6'/></zelquality>";
// The value nested in P1 belongs to that measurement and is no entry of its own. V1 has one anchor
// and V2 two, so the journal can tell them apart.
constexpr const char* kMixed =
    "<zelquality><spcxyz name='P1' tarxyz='1,2,3'><spcvalue name='x'/></spcxyz>"
    "<spcvalue name='V1'><anchor xyz='7,8,9'/></spcvalue>"
    "<spcvalue name='V2'><anchor xyz='1,1,1'/><anchor xyz='2,2,2'/></spcvalue></zelquality>";
constexpr const char* kOneValue = "<zelquality><spcvalue name='V1'/></zelquality>";
constexpr const char* kOneXyz = "<zelquality><spcxyz name='P1' tarxyz='1,2,3'/></zelquality>";

// Records the list as OK sees it; optionally changes the selection first
// or stops short of creating.
class ProbeDialog : public CSpcMeasurementDialog {
 public:
  using CSpcMeasurementDialog::CSpcMeasurementDialog;
  std::vector<std::string> entries;
  std::vector<int> selected;
  // Read from the Select All button alone, at the moment OK is pressed.
  bool buttonsEnabled = false;
  std::vector<int> select;  // entries to leave selected; empty keeps the list's
  bool create = true;

 protected:
  // The list is read before the base class gets OK, because its handler may end the dialog and the
  // controls are only of use while the window is up.
  void OnOK() override {
    if (!select.empty()) {
      // Index -1 addresses every entry of a multiple-selection list, so this clears the selection
      // the list made itself before the wanted entries are set.
      m_list.SetSel(-1, FALSE);
      for (int i : select) m_list.SetSel(i, TRUE);
    }
    for (int i = 0; i < m_list.GetCount(); ++i) {
      CString text;
      m_list.GetText(i, text);
      entries.emplace_back(text.GetString());
      // GetSel gives a positive number for a selected entry, 0 for an unselected one and LB_ERR,
      // which is negative, for a bad index; hence the comparison with 0.
      if (m_list.GetSel(i) > 0) selected.push_back(i);
    }
    CWnd* all = GetDlgItem(qx::measurement::IDC_SPC_SELECT_ALL);
    buttonsEnabled = all && all->IsWindowEnabled();
    if (create) {
      CSpcMeasurementDialog::OnOK();
    } else {
      // Ends with the same result as a successful import but skips the base handler, so no node is
      // made.
      EndDialog(IDOK);
    }
  }
};

// Drives the import dialog by script: the answers to the file dialog and the button presses are
// queued first, then DoModal runs and consumes them. Results are read back from the probe, the
// document's children and the journals.
class SpcImportTest : public SpcTest {
 protected:
  // Browses to a file holding xml (or cancels with no xml), then OK.
  INT_PTR Run(ProbeDialog& dialog, const char* xml) {
    // Makes the module's own state current until the function returns, so MFC looks up the
    // dialog's resources there. It must come before DoModal.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (xml) {
      // Named after the running test, so tests do not overwrite each other's files. Cases within
      // one test reuse the name, each writing its file anew.
      const std::string name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml";
      qx::afx::Agent().AnswerFileDialog(WriteFile(name, xml));
    } else {
      qx::afx::Agent().AnswerFileDialog(std::nullopt);
    }
    qx::afx::Agent().ScriptDialog(
        {"SPC Measurement", {DialogAction{DialogAction::Press, qx::measurement::IDC_SPC_BROWSE},
                             DialogAction{DialogAction::Press, IDOK}}});
    return dialog.DoModal();
  }
  // Names in child order, so a comparison checks the order of the nodes as well as their number.
  std::vector<std::string> Children(IAPNode* node) {
    std::vector<std::string> names;
    for (int i = 0; i < ChildCount(node); ++i) {
      CComPtr<IAPNode> child;
      b.document()->GetChild(node, i, &child);
      char name[256] = "";
      El(child)->GetName(name, sizeof name);
      names.emplace_back(name);
    }
    return names;
  }
  // A node made as the import makes it.
  CComPtr<IAPElement> MakeSpc(const std::string& stored, const std::string& name) {
    // Bypasses the dialog and the file: stored and name can be any text, such as a path that does
    // not exist or a name of 1000 characters. The node ends up under the part.
    const double values[6] = {};
    CSpcMeasSetData record(nullptr, pview, El(part), stored.c_str(), name.c_str());
    record.SetTypeAndAnchors(values, 2, 1);
    // A fatal ASSERT would need a function returning void, so this is an EXPECT and the element is
    // returned even after a failure.
    EXPECT_EQ(record.StoreToModel(), S_OK);
    return record.m_pElement;
  }
  // Each entry is the number of points followed by six coordinates, with zeros for an unused
  // second point: one anchor at 7,8,9 reads "1, 7, 8, 9, 0, 0, 0". The journal must be enabled
  // before the import, and it keeps adding entries until it is cleared.
  std::vector<std::string> AnchorCalls() {
    std::vector<std::string> out;
    for (const auto& e : qx::procmodel::Journal::Entries())
      if (e.method == "IAPSPCMeasurement::SetAnchors") out.push_back(e.args);
    return out;
  }
};

// Under an assembly only value measurements are offered, under a part xyz ones too, in file order.
// Everything offered starts out selected: kMixed gives V1 and V2 under the assembly, and P1, V1
// and V2 under the part.
TEST_F(SpcImportTest, ListFitsTheParentAndSelectsOneOrAll) {
  struct Case {
    const char* what;
    const char* xml;
    bool underPart;
    std::vector<std::string> entries;
    std::vector<int> selected;
  } cases[] = {
      {"xyz only, assembly", kXyzOnly, false, {}, {}},
      {"xyz only, part", kXyzOnly, true, {"P1", "P2"}, {0, 1}},
      {"mixed, assembly: values only", kMixed, false, {"V1", "V2"}, {0, 1}},
      {"mixed, part: all", kMixed, true, {"P1", "V1", "V2"}, {0, 1, 2}},
      {"one value, part", kOneValue, true, {"V1"}, {0}},
      {"one value, assembly", kOneValue, false, {"V1"}, {0}},
      {"one xyz, assembly", kOneXyz, false, {}, {}},
  };
  for (const Case& c : cases) {
    ProbeDialog dialog(nullptr, 1, pview, mgr, El(c.underPart ? part.p : sub.p));
    // The loop only looks at the list; creating nodes would leave those of one case in the
    // document for the next.
    dialog.create = false;
    EXPECT_EQ(Run(dialog, c.xml), IDOK) << c.what;
    EXPECT_EQ(dialog.entries, c.entries) << c.what;
    EXPECT_EQ(dialog.selected, c.selected) << c.what;
    // The buttons depend on the file having been read, not on the list: they are enabled even
    // where no entry fits the parent.
    EXPECT_TRUE(dialog.buttonsEnabled) << c.what;
    EXPECT_TRUE(Boxes().empty()) << c.what << ": a file that fits nothing lists nothing, silently";
  }
}

TEST_F(SpcImportTest, BadFilesListNothingAndSayWhy) {
  // One name plus the 1000 added below makes 1001, the smallest count past the bound of 1000 that
  // the message states.
  std::string names = "a";
  for (int i = 0; i < 1000; ++i) names += ",a";
  struct Case {
    const char* what;
    std::string xml;
    std::string says;
    bool beforeTheParse = false;  // said of the file, at no place in it
  } cases[] = {
      {"not XML", "this is no XML", "could not be read"},
      {"foreign root", "<quality><spcvalue name='V1'/></quality>", "zelquality"},
      {"bad triple", "<zelquality><spcxyz name='P9' tarxyz='1,2'/></zelquality>", "\"P9\""},
      {"a document type past a bound", "<!DOCTYPE zelquality [<!ELEMENT zelquality (" + names + ")>]><zelquality/>",
       "names more than 1000 elements", true},
  };
  for (const Case& c : cases) {
    // The boxes of earlier cases would otherwise add up and break the check for exactly one.
    qx::afx::Agent().ClearShown();
    ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
    // With nothing listed there is nothing to create, so OK still closes the dialog normally after
    // a file that failed to read.
    EXPECT_EQ(Run(dialog, c.xml.c_str()), IDOK) << c.what;
    EXPECT_TRUE(dialog.entries.empty()) << c.what;
    EXPECT_FALSE(dialog.buttonsEnabled) << c.what;
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_NE(boxes[0].text.find(c.says), std::string::npos) << boxes[0].text;
    // The file name is followed directly by a colon and a space, with no line number between,
    // because this error concerns the document as a whole.
    if (c.beforeTheParse) {
      EXPECT_NE(boxes[0].text.find("\n" + std::string(dialog.m_xmlFileName.GetString()) + ": "), std::string::npos)
          << boxes[0].text;
    }
  }
  // Checked once after the loop: no case may have left a node, and a leftover from any of them
  // would still be here.
  EXPECT_EQ(ChildCount(part), 0);
}

// OK without a chosen file is a normal end: no list, no stored file name, no node.
TEST_F(SpcImportTest, CancelledBrowseChangesNothing) {
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
  EXPECT_EQ(Run(dialog, nullptr), IDOK);
  EXPECT_TRUE(dialog.entries.empty());
  EXPECT_TRUE(dialog.m_xmlFileName.IsEmpty());
  EXPECT_EQ(ChildCount(part), 0);
}

// The parent is the assembly, so P1 of the file is not offered and two nodes remain. Each carries
// the browsed path and its measurement's name.
TEST_F(SpcImportTest, CreatesNamedNodesWithTheFileAndAnnotations) {
  qx::procmodel::Journal::Enable(true);
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(sub));
  EXPECT_EQ(Run(dialog, kMixed), IDOK);
  EXPECT_EQ(Children(sub), (std::vector<std::string>{"V1", "V2"}));
  CComPtr<IAPNode> first;
  b.document()->GetChild(sub, 0, &first);
  CComQIPtr<IAPSPCMeasurement> spc(first.p);
  ASSERT_TRUE(spc);
  char file[256] = "", name[256] = "";
  spc->GetXmlFileName(file, sizeof file);
  spc->GetSpcMeasName(name, sizeof name);
  EXPECT_EQ(std::string(file), std::string(dialog.m_xmlFileName.GetString()));
  EXPECT_EQ(std::string(name), "V1");
  // Value anchors go as read: one point, then two.
  EXPECT_EQ(AnchorCalls(), (std::vector<std::string>{"1, 7, 8, 9, 0, 0, 0", "2, 1, 1, 1, 2, 2, 2"}));
  // One annotation per node made. These calls are recorded by the host's own journal, separate
  // from the process model's, which SetUp has already enabled.
  EXPECT_EQ(host->GetJournal().Names("IProcessViewManager::CreatePDocElementAnn").size(), 2u);
}

// The placement is a 4x4 matrix stored row by row, with the translation in elements 12 to 14. For
// the quarter turn, (1,2,3) gives x = 1*0 + 2*(-1) = -2, y = 1*1 + 2*0 = 1, and z stays 3.
TEST_F(SpcImportTest, XyzTargetFollowsThePartPlacement) {
  struct Case {
    const char* what;
    std::vector<float> placement;  // empty: the part was never placed
    const char* anchors;
  } cases[] = {
      {"no placement", {}, "1, 1, 2, 3, 0, 0, 0"},
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "1, 1, 2, 3, 0, 0, 0"},
      {"translation of 10 in row 3", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}, "1, 11, 2, 3, 0, 0, 0"},
      // A row vector: x goes through row 0, so a quarter turn sends x to y.
      {"quarter turn", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "1, -2, 1, 3, 0, 0, 0"},
  };
  CComQIPtr<IAPPart> p(part.p);
  for (const Case& c : cases) {
    // A count of 0 with a null pointer takes away the placement, so the unplaced case does not
    // depend on what was set before.
    p->SetInstanceTransforms(c.placement.empty() ? 0 : 1, c.placement.empty() ? nullptr : c.placement.data());
    // Nothing deletes the nodes of earlier cases, so each case is judged by its journal alone,
    // which has to start empty.
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
    EXPECT_EQ(Run(dialog, kOneXyz), IDOK) << c.what;
    EXPECT_EQ(AnchorCalls(), std::vector<std::string>{c.anchors}) << c.what;
  }
  // Under an assembly the same measurement, made through a value entry of
  // its name, keeps its target unmapped.
  p->SetInstanceTransforms(1, cases[2].placement.data());
  qx::procmodel::Journal::Clear();
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(sub));
  // The xyz entry is not offered here, but the value P is, and choosing a name makes the first
  // measurement of that name. The value has no anchor, so the coordinates 1,2,3 can only come from
  // the xyz target.
  EXPECT_EQ(Run(dialog, "<zelquality><spcxyz name='P' tarxyz='1,2,3'/><spcvalue name='P'/></zelquality>"), IDOK);
  EXPECT_EQ(AnchorCalls(), std::vector<std::string>{"1, 1, 2, 3, 0, 0, 0"});
}

// One file's target and anchors name points of the part alike: the nodes
// hold them in one frame, the part placed or not. Under an assembly they
// stay as the file gives them.
TEST_F(SpcImportTest, ATargetAndTheAnchorsOfAFileLandInOneFrame) {
  // The target of P and the first anchors of V and W are the same point, so after any placement
  // their coordinates must match. The second anchor of V shows that both points of a pair are
  // mapped.
  constexpr const char* kOnePoint =
      "<zelquality><spcxyz name='P' tarxyz='1,2,3'/>"
      "<spcvalue name='V'><anchor xyz='1,2,3'/><anchor xyz='4,5,6'/></spcvalue>"
      "<spcvalue name='W'><anchor xyz='1,2,3'/></spcvalue></zelquality>";
  struct Case {
    const char* what;
    std::vector<float> placement;  // empty: the part was never placed
    bool underPart;
    // Under the assembly P is not offered, so that case expects two entries instead of three.
    std::vector<std::string> anchors;  // P's, V's, W's, as the file lists those offered
  } cases[] = {
      {"never placed", {}, true, {"1, 1, 2, 3, 0, 0, 0", "2, 1, 2, 3, 4, 5, 6", "1, 1, 2, 3, 0, 0, 0"}},
      {"identity",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       true,
       {"1, 1, 2, 3, 0, 0, 0", "2, 1, 2, 3, 4, 5, 6", "1, 1, 2, 3, 0, 0, 0"}},
      {"moved by 10 along x",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1},
       true,
       {"1, 11, 2, 3, 0, 0, 0", "2, 11, 2, 3, 14, 5, 6", "1, 11, 2, 3, 0, 0, 0"}},
      // A row vector: x goes through row 0, so a quarter turn sends x to y.
      {"a quarter turn and moved along z",
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1},
       true,
       {"1, -2, 1, 8, 0, 0, 0", "2, -2, 1, 8, -5, 4, 11", "1, -2, 1, 8, 0, 0, 0"}},
      {"under an assembly, the part placed",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1},
       false,
       {"2, 1, 2, 3, 4, 5, 6", "1, 1, 2, 3, 0, 0, 0"}},
  };
  CComQIPtr<IAPPart> p(part.p);
  for (const Case& c : cases) {
    // Worked through for the quarter turn with z moved by 5: 4,5,6 gives x = -5, y = 4, z = 6 + 5
    // = 11, and 1,2,3 gives -2, 1, 8. The translation is thus added after the turn.
    p->SetInstanceTransforms(c.placement.empty() ? 0 : 1, c.placement.empty() ? nullptr : c.placement.data());
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
    ProbeDialog dialog(nullptr, 1, pview, mgr, El(c.underPart ? part.p : sub.p));
    EXPECT_EQ(Run(dialog, kOnePoint), IDOK) << c.what;
    EXPECT_EQ(AnchorCalls(), c.anchors) << c.what;
  }
}

// Targets at the edges of the numbers, under placements that keep or take
// them past: each import either stores nodes whose save opens again and
// saves the same, or is refused naming the file, the line and the
// measurement, and stores nothing (not even the measurement before it).
TEST_F(SpcImportTest, ATargetPastTheNumbersOnceTheNodeIsPlacedIsRefusedWhole) {
  // Sine and cosine of 45 degrees as a float. The turn adds two products, so two coordinates that
  // each fit a double can exceed it together.
  const float c = 0.70710677f;
  const struct {
    const char* what;
    std::vector<float> placement;
  } placements[] = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"turned 45 degrees", {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 0, 0, -20, 1}},
      {"scaled by 1e30", {1e30f, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 1}},
  };
  const struct {
    const char* target;
    // Indexed in step with placements: entry i is the outcome under placement i, so a new
    // placement needs a further entry in every row.
    std::vector<bool> refused;  // under each placement
  } targets[] = {
      {"1.5e308, 1.5e308, 20", {false, true, true}},
      {"-1.7976931348623157e308, 0, 0", {false, false, true}},
      {"1e300, -1e300, 1e300", {false, false, true}},
      {"2.2250738585072014e-308, -4.9e-324, 0", {false, false, false}},
      {"1, 2, 3", {false, false, false}},
  };
  CComQIPtr<IAPPart> p(part.p);
  // Gives every pairing of placement and target a file of its own.
  int n = 0;
  for (std::size_t i = 0; i < std::size(placements); ++i) {
    for (const auto& t : targets) {
      SCOPED_TRACE(std::string(placements[i].what) + ", target " + t.target);
      ASSERT_EQ(S_OK, p->SetInstanceTransforms(1, placements[i].placement.data()));
      qx::afx::Agent().ClearShown();
      const std::string xml = std::string("<zelquality>\n<spcvalue name='A'><anchor xyz='1,2,3'/></spcvalue>\n") +
                              "<spcxyz name='E' tarxyz='" + t.target + "'/>\n</zelquality>\n";
      const std::string file = WriteFile("edge" + std::to_string(n++) + ".xml", xml);
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      qx::afx::Agent().AnswerFileDialog(file);
      qx::afx::Agent().ScriptDialog(
          {"SPC Measurement", {DialogAction{DialogAction::Press, qx::measurement::IDC_SPC_BROWSE},
                               DialogAction{DialogAction::Press, IDOK}}});
      CSpcMeasurementDialog dialog(nullptr, 1, pview, mgr, El(part));
      const INT_PTR ended = dialog.DoModal();
      const auto boxes = Boxes();
      if (t.refused[i]) {
        // Refused with the dialog open: its Cancel closes it.
        EXPECT_EQ(IDCANCEL, ended);
        EXPECT_EQ(0, ChildCount(part));
        ASSERT_EQ(1u, boxes.size());
        // Position 0 means the message has to start with the file and the line, not merely contain
        // them.
        EXPECT_EQ(0u, boxes[0].text.find(file + ":3: the points of the measurement \"E\" lie beyond")) << boxes[0].text;
        continue;
      }
      EXPECT_EQ(IDOK, ended);
      EXPECT_EQ((std::vector<std::string>{"A", "E"}), Children(part));
      EXPECT_TRUE(boxes.empty());
      const std::string saved = ::testing::TempDir() + "/edge_saved.pdo";
      const std::string again = ::testing::TempDir() + "/edge_again.pdo";
      // Saving, opening and saving again must give identical bytes: a coordinate that was rounded
      // or became unreadable on the way would show as a difference between the two files.
      ASSERT_EQ(S_OK, b.document()->Save(saved.c_str()));
      CComPtr<IAPDocument> reopened = qx::procmodel::NewDocument();
      ASSERT_EQ(S_OK, reopened->OpenDocument(saved.c_str()));
      ASSERT_EQ(S_OK, reopened->Save(again.c_str()));
      std::ifstream a(saved, std::ios::binary), r(again, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(r), {}));
      // Runs from the last child to the first, so a deletion does not shift the indices still to
      // come. The part has to be empty again because the next target compares the full list of
      // children.
      for (int k = ChildCount(part) - 1; k >= 0; --k) {
        CComPtr<IAPNode> child;
        b.document()->GetChild(part, k, &child);
        b.document()->DeleteNodeFromProcess(child);
      }
    }
  }
}

// A placement that does not read leaves no node of either kind made from
// coordinates in another frame.
TEST_F(SpcImportTest, APlacementThatDoesNotReadMakesNoNode) {
  // One xyz target and one value anchor, as both are mapped through the part's placement and both
  // must stop when it cannot be read.
  for (const char* xml : {kOneXyz, "<zelquality><spcvalue name='V'><anchor xyz='1,2,3'/></spcvalue></zelquality>"}) {
    qx::afx::Agent().ClearShown();
    // Makes the first read of the placement fail. It is set anew in each round because the faults
    // are cleared after the dialog.
    qx::procmodel::InjectFault("IAPPart::GetInstanceTransforms", 1, E_FAIL);
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    qx::afx::Agent().AnswerFileDialog(WriteFile("unplaced.xml", xml));
    // OK leaves the dialog open; Cancel then closes it.
    qx::afx::Agent().ScriptDialog(
        {"SPC Measurement", {DialogAction{DialogAction::Press, qx::measurement::IDC_SPC_BROWSE},
                             DialogAction{DialogAction::Press, IDOK}, DialogAction{DialogAction::Press, IDCANCEL}}});
    CSpcMeasurementDialog dialog(nullptr, 1, pview, mgr, El(part));
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << xml;
    qx::procmodel::ClearFaults();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << xml;
    EXPECT_EQ(boxes[0].text, "The placement of the part could not be read.") << xml;
    EXPECT_EQ(ChildCount(part), 0) << xml;
  }
}

// Picks the second of two entries called V, yet the node gets the anchor 1,1,1 of the first: the
// selection is carried by name, not by position in the file. The list still shows both entries.
TEST_F(SpcImportTest, AChosenNameMakesItsFirstMeasurement) {
  qx::procmodel::Journal::Enable(true);
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
  dialog.select = {1};
  EXPECT_EQ(Run(dialog, "<zelquality><spcvalue name='V'><anchor xyz='1,1,1'/></spcvalue>"
                        "<spcvalue name='V'><anchor xyz='2,2,2'/></spcvalue></zelquality>"),
            IDOK);
  EXPECT_EQ(dialog.entries, (std::vector<std::string>{"V", "V"}));
  EXPECT_EQ(AnchorCalls(), std::vector<std::string>{"1, 1, 1, 1, 0, 0, 0"});
  EXPECT_EQ(Children(part), std::vector<std::string>{"V"});
}

// Both entries of one name carry its first measurement: what the
// evaluation leaves out of it is said once, and the second's not at all.
TEST_F(SpcImportTest, WhatAChosenNameLeavesOutIsSaidOnce) {
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
  dialog.select = {0, 1};
  EXPECT_EQ(Run(dialog, "<zelquality>\n<spcvalue name='V' sgs='2'><sg><vals>1</vals></sg></spcvalue>\n"
                        "<spcvalue name='V' sgs='2'><sg><vals>1 2 3</vals></sg></spcvalue>\n</zelquality>\n"),
            IDOK);
  EXPECT_EQ(dialog.entries, (std::vector<std::string>{"V", "V"}));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "SPC Measurement");
  EXPECT_EQ(boxes[0].text, std::string(dialog.m_xmlFileName.GetString()) +
                               ": these lines and values of the imported measurements are left out of their "
                               "evaluation:\nline 2: subgroup 1 of \"V\" holds 1 value, its size is 2: the subgroup "
                               "is left out");
}

TEST_F(SpcImportTest, NothingSelectedCreatesNothing) {
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
  // An empty select makes the probe leave the selection alone, so what it records is the effect of
  // the Deselect All button pressed below.
  dialog.select = {};
  qx::afx::Agent().AnswerFileDialog(WriteFile("none.xml", kMixed));
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Written out here instead of using Run, which has no place for a press between Browse and OK.
  qx::afx::Agent().ScriptDialog({"SPC Measurement",
                                 {DialogAction{DialogAction::Press, qx::measurement::IDC_SPC_BROWSE},
                                  DialogAction{DialogAction::Press, qx::measurement::IDC_SPC_DESELECT_ALL},
                                  DialogAction{DialogAction::Press, IDOK}}});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(dialog.selected.empty());
  EXPECT_EQ(ChildCount(part), 0);
}

// Runs one good store to fix the order of the calls, then repeats it with each of those calls
// failing in turn. The error has to come back from StoreToModel, and the part must keep just the
// first node.
TEST_F(SpcImportTest, StoreCallsInOrderAndAFaultAtAnyStepLeavesNoNode) {
  const double values[6] = {1, 2, 3, 4, 5, 6};
  // Builds a fresh record for every attempt, so nothing from a failed store carries over into the
  // next.
  auto store = [&] {
    CSpcMeasSetData record(nullptr, pview, El(part), "/data/q.xml", "Gap");
    record.SetTypeAndAnchors(values, 2, 2);
    return record.StoreToModel();
  };
  qx::procmodel::Journal::Enable(true);
  host->GetJournal().Clear();
  ASSERT_EQ(store(), S_OK);
  std::vector<std::string> calls;
  // Keeps only the calls that build and attach the node; other entries in the journal are passed
  // over. AddChild comes last, so a failure in any earlier step happens before the part has the
  // node.
  for (const auto& e : qx::procmodel::Journal::Entries())
    if (e.method.rfind("IAPSPCMeasurement::", 0) == 0 || e.method == "IAPDocument::CreateProcessElement" ||
        e.method == "IAPElement::SetName" || e.method == "IAPDocument::AddChild")
      calls.push_back(e.method);
  const std::vector<std::string> order = {"IAPDocument::CreateProcessElement", "IAPSPCMeasurement::SetXmlFileName",
                                          "IAPSPCMeasurement::SetMeasType",     "IAPElement::SetName",
                                          "IAPSPCMeasurement::SetSpcMeasName",  "IAPSPCMeasurement::SetAnchors",
                                          "IAPDocument::AddChild"};
  EXPECT_EQ(calls, order);
  EXPECT_EQ(host->GetJournal().Names("IProcessViewManager::CreatePDocElementAnn").size(), 1u);
  // The one good node is the baseline: the count of 1 below shows that a failed store neither adds
  // a node nor removes this one.
  ASSERT_EQ(ChildCount(part), 1);

  for (const std::string& step : order) {
    qx::procmodel::InjectFault(step, 1, E_FAIL);
    EXPECT_EQ(store(), E_FAIL) << step;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(ChildCount(part), 1) << step;
  }
  // The annotation is created after AddChild, so this failure is the one case where the node is
  // already in the tree and has to be taken out again. The fault goes to the host's journal, which
  // covers the view manager.
  host->GetJournal().InjectFault("IProcessViewManager::CreatePDocElementAnn", 1, E_FAIL);
  EXPECT_EQ(store(), E_FAIL);
  EXPECT_EQ(ChildCount(part), 1) << "the node added before the annotation failed is gone again";
}

TEST_F(SpcImportTest, FailedStoresAreCountedAndTheRestAreMade) {
  // Fails the second AddChild only: P1 is attached, V1 is not, and V2 still follows. A failed
  // store does not end the import.
  qx::procmodel::InjectFault("IAPDocument::AddChild", 2, E_FAIL);
  ProbeDialog dialog(nullptr, 1, pview, mgr, El(part));
  // The dialog closes with IDOK despite the failure and reports the number of lost nodes in one
  // box.
  EXPECT_EQ(Run(dialog, kMixed), IDOK);
  EXPECT_EQ(Children(part), (std::vector<std::string>{"P1", "V2"}));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "1 SPC measurements could not be created.");
}

TEST_F(SpcImportTest, PropertiesShowWhereTheFileIsFound) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / "spc_props";
  fs::create_directories(folder);
  const std::string here = WriteFile("spc_props/here.xml", kOneValue);
  WriteFile("spc_props/moved.xml", kOneValue);
  // The folder where a file is looked for by its bare name when the stored path leads nowhere:
  // moved.xml is found here although its stored path names another place.
  b.document()->SetAssemblyDirectory(folder.string().c_str());
  const std::string longName(255, 'n');
  // 9 characters of folder plus 246 make 255, which with a terminating null just fills a buffer of
  // 256. The cases below add 1 and 745 characters, for 256 and 1000.
  const std::string longFile = "/no/such/" + std::string(246, 'f');
  // A file that is there, under a folder path of more than 255 characters.
  fs::path deep = folder;
  // Ten folders of 25 characters each, plus separators, add 260 to the path, while each single
  // name stays short enough for the file system.
  for (int i = 0; i < 10; ++i) deep /= "folder_with_a_long_name_" + std::to_string(i);
  fs::create_directories(deep);
  const std::string deepFile = (deep / "q.xml").string();
  std::ofstream(deepFile) << kOneValue;
  // Guards the premise: with a shorter path the last case would pass without testing anything
  // long.
  ASSERT_GT(deepFile.size(), 256u);
  struct Case {
    const char* what;
    std::string stored;
    std::string name;
    std::string shown;
  } cases[] = {
      {"found as stored", here, "V1", here},
      {"found elsewhere", "C:\\old\\place\\moved.xml", "V1", (folder / "moved.xml").string()},
      {"found nowhere", "/no/such/gone.xml", "V1", "/no/such/gone.xml"},
      {"names of 255 characters", longFile, longName, longFile},
      {"names of 256 characters", longFile + "f", longName + "n", longFile + "f"},
      {"names of 1000 characters", longFile + std::string(745, 'f'), std::string(1000, 'n'),
       longFile + std::string(745, 'f')},
      {"found as stored under a long folder", deepFile, "V1", deepFile},
  };
  for (const Case& c : cases) {
    CComPtr<IAPElement> node = MakeSpc(c.stored, c.name);
    CComQIPtr<IAPSPCMeasurement> spc(node.p);
    ASSERT_TRUE(spc) << c.what;
    CSpcMeasPropertiesDialog dialog(node);
    EXPECT_EQ(std::string(dialog.m_xmlFileName.GetString()), c.shown) << c.what;
    EXPECT_EQ(std::string(dialog.m_spcMeasName.GetString()), c.name) << c.what;
    std::string kept;
    // Reads the stored name itself, whatever its length. For moved.xml the dialog shows the place
    // where the file was found while the node keeps the old path, so looking at the properties
    // does not change the document.
    EXPECT_EQ(SpcNodeText(spc, &IAPSPCMeasurement::GetXmlFileName, &kept), S_OK);
    EXPECT_EQ(kept, c.stored) << c.what << ": the node keeps its stored name";
  }
  // A part is no SPC measurement: the dialog can still be constructed on it and leaves both fields
  // empty.
  CSpcMeasPropertiesDialog notSpc(El(part));
  EXPECT_TRUE(notSpc.m_xmlFileName.IsEmpty());
  EXPECT_TRUE(notSpc.m_spcMeasName.IsEmpty());
}

TEST_F(SpcImportTest, PropertiesDialogClosesWithoutChange) {
  CComPtr<IAPElement> node = MakeSpc("/data/q.xml", "V1");
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CSpcMeasPropertiesDialog dialog(node);
  qx::afx::Agent().ScriptDialog({"SPC Measurement Properties", {DialogAction{DialogAction::Press, IDOK}}});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Once DoModal has returned, no window with the caption may remain.
  HWND none = qx::afx::FindWindowByCaption("SPC Measurement Properties");
  EXPECT_FALSE(none);
  char kept[256] = "";
  CComQIPtr<IAPSPCMeasurement>(node.p)->GetXmlFileName(kept, sizeof kept);
  EXPECT_STREQ(kept, "/data/q.xml");
}

}  // namespace

namespace {

// The path stored in the node has to survive the file format, and the node has to be found again
// by its compound name, which also proves that it still sits under Plate.
TEST_F(SpcImportTest, NodesSurviveSaveAndOpen) {
  MakeSpc("/data/q.xml", "Gap");
  const std::string path = ::testing::TempDir() + "/spc_nodes.pdo";
  ASSERT_EQ(b.document()->Save(path.c_str()), S_OK);
  // Opens into a new document, so the result comes from the file and not from nodes still in
  // memory.
  CComPtr<IAPDocument> reopened = qx::procmodel::NewDocument();
  ASSERT_EQ(reopened->OpenDocument(path.c_str()), S_OK);
  CComPtr<IAPNode> node;
  ASSERT_EQ(reopened->GetNodeWithCompoundName("Process:Plate:Gap", &node), S_OK);
  CComQIPtr<IAPSPCMeasurement> spc(node.p);
  ASSERT_TRUE(spc);
  char file[256] = "";
  spc->GetXmlFileName(file, sizeof file);
  EXPECT_STREQ(file, "/data/q.xml");
  std::remove(path.c_str());
}

}  // namespace
