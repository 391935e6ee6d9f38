// An operation's sheet closed with OK, unchanged or changed, leaves the
// document as a later Delete, Cut, Paste and Save find it without the OK:
// walked over every kind of operation the tree holds. After each command
// no feature depends on a constraint that no operation holds, and the
// saved document reads back to the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "qxtest/constraints.h"
#include "qxtest/file_text.h"
#include "qxtest/procmodel.h"
#include "tree_walk_fixture.h"

namespace {

using qx::afx::DialogAction;
using qxtest::NameOf;
using qxtest::ReadFile;

struct Kind {
  std::string name;
  // Makes the operation "Op" on Cover's Foot (and Pin) against Base's Top
  // (and Hole).
  std::function<void(qx::procmodel::Builder&, IAPNode* foot, IAPNode* pin, IAPNode* top, IAPNode* hole)> make;
};

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  kinds.push_back({"assembly", [](qx::procmodel::Builder& b, IAPNode* foot, IAPNode* pin, IAPNode* top, IAPNode* hole) {
                     CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Op");
                     b.Constraint(op, 2, {foot}, {top});
                     b.Constraint(op, 1, {pin}, {hole});
                   }});
  const char* const kinematic[] = {"Coincident", "Tangent", "Perpendicular", "Parallel", "Dimension"};
  for (int type = 0; type < 5; ++type)
    kinds.push_back({std::string("kinematic ") + kinematic[type],
                     [type](qx::procmodel::Builder& b, IAPNode* foot, IAPNode* pin, IAPNode* top, IAPNode* hole) {
                       CComPtr<IAPNode> op = b.KinematicOperation(nullptr, "Op");
                       b.KinematicConstraint(op, type, type == 4 ? 2.5 : 0, 80, foot, top);
                       b.KinematicConstraint(op, 0, 0, 100, pin, hole);
                     }});
  kinds.push_back({"measurement", [](qx::procmodel::Builder& b, IAPNode* foot, IAPNode*, IAPNode* top, IAPNode*) {
                     b.Measurement(nullptr, "Op", AP_MEASURE_ABSDISTANCE, {foot}, {top}, 9, 11);
                   }});
  kinds.push_back({"custom measurement",
                   [](qx::procmodel::Builder& b, IAPNode* foot, IAPNode*, IAPNode* top, IAPNode*) {
                     customtest::CustomMeasurement(b, "Op", foot, top);
                   }});
  kinds.push_back({"custom assembly", [](qx::procmodel::Builder& b, IAPNode*, IAPNode*, IAPNode* top, IAPNode*) {
                     CComQIPtr<IAPCustomOperation> op(b.CustomOperation(nullptr, "Op", 2, "Test.Set", "Asm").p);
                     op->SetReference("R", CComQIPtr<IAPElement>(top));
                   }});
  return kinds;
}

enum class Ok { None, Unchanged, Changed };

struct Case {
  Kind kind;
  Ok ok;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.kind.name << (c.ok == Ok::None ? ", no OK" : c.ok == Ok::Unchanged ? ", OK unchanged" : ", OK changed");
}

class OperationOkWalk : public customtest::TreeWalkTest {
 protected:
  // What a step showed: each confirmation's lines and each box, in order.
  // Every confirmation is answered OK.
  void Watch() {
    qx::afx::Agent().SetPrompt([this](const qx::afx::ShownEvent& e) {
      if (e.kind != qx::afx::ShownKind::Dialog || e.caption != "Are you sure?") return;
      auto* box = static_cast<CListBox*>(CWnd::FromHandle(qx::afx::FindControl(e.hwnd, 412)));
      CString text;
      shown += "listed:";
      for (int i = 0; i < box->GetCount(); ++i) {
        box->GetText(i, text);
        shown += std::string(" ") + text.GetString();
      }
      shown += "\n";
      qx::afx::Agent().ScriptDialog({"Are you sure?", {{DialogAction::Press, IDOK}}});
    });
  }
  std::string Step(const std::string& name) {
    std::string out = name + "\n" + shown;
    for (const auto& e : Boxes()) out += "box: " + e.text + "\n";
    shown.clear();
    qx::afx::Agent().ClearShown();
    const std::string loose = qxtest::LooseConstraints(b.document(), {Tree().ClipboardNode()});
    EXPECT_EQ(loose, "") << name;
    return out;
  }
  // The root's children, and what the operation names.
  std::string State() {
    std::string out = "children:";
    int count = 0;
    b.root()->GetNumChildren(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPNode> child;
      b.root()->GetChild(i, &child);
      out += " " + NameOf(child);
    }
    out += "\nnamed:";
    CComPtr<IAPNode> op;
    b.document()->GetNodeWithCompoundName("Process:Op", &op);
    for (const ConstraintNames& c : ConstraintFeatures(op)) {
      out += " [";
      for (const std::string& name : c.objects) out += name + " ";
      out += "->";
      for (const std::string& name : c.targets) out += " " + name;
      out += "]";
    }
    for (const auto& [key, name] : References(op)) out += " " + key + "=" + name;
    return out + "\n";
  }

  // Builds the document, opens it, and walks: the sheet's OK, Delete of
  // Top, Cut of Cover and its Paste under the root, a save, the file read
  // back. Returns what each step showed and left; the file saved in saved.
  std::string Walk(const Case& c, std::string* saved) {
    // A document of its own each time, in a view of its own.
    if (view) {
      qx::afx::Agent().AnswerMessageBox(IDNO);
      host->CloseView(view);
      qx::afx::Agent().DropAnswers();
      viewMgr = nullptr;
      manager = nullptr;
      view = 0;
    }
    qx::afx::Agent().ClearShown();
    b = qx::procmodel::Builder();
    CComPtr<IAPNode> base = b.Part(nullptr, "Base");
    CComPtr<IAPNode> top = b.Plane(base, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
    CComPtr<IAPNode> hole = b.Hole(base, "Hole", {1, 1, 0}, {0, 0, -1}, 1, 5);
    CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
    CComPtr<IAPNode> foot = b.Plane(cover, "Foot", {0, 0, 0}, {0, 0, -1}, 10, 10);
    CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, -1}, 0.9, 5);
    c.kind.make(b, foot, pin, top, hole);
    ShowDocument();
    Watch();
    std::string out = Step("opened") + State();
    if (c.ok != Ok::None) {
      HWND sheet = OpenSheet("Process/Op");
      EXPECT_TRUE(sheet) << "no sheet";
      if (!sheet) return out;
      std::vector<DialogAction> actions;
      if (c.ok == Ok::Changed) actions.push_back({DialogAction::SetText, 202, "Changed on its sheet"});
      actions.push_back({DialogAction::Press, IDOK});
      std::string why;
      EXPECT_TRUE(qx::afx::Agent().ActOnWindow(sheet, actions, &why)) << why;
      EXPECT_FALSE(::IsWindow(sheet)) << "the OK did not store";
      // The sheet's own step, not compared with the road without it.
      Step("sheet");
    }
    Tree().OnDelete(Find("Process/Base/Top"));
    out += Step("delete Top") + State();
    Tree().OnCut(Find("Process/Cover"));
    out += Step("cut Cover");
    Tree().OnPaste(Find("Process"));
    out += Step("paste Cover") + State();
    const std::string path = testing::TempDir() + "walk_saved_" + std::to_string(++walks) + ".pdo";
    std::remove(path.c_str());
    qx::afx::Agent().AnswerFileDialog(path);
    EXPECT_EQ(Tree().OnSave(FALSE), S_OK);
    out += Step("save");
    *saved = ReadFile(path);
    CComPtr<IAPDocument> reopened = qx::procmodel::NewDocument();
    EXPECT_EQ(reopened->OpenDocument(path.c_str()), S_OK);
    const std::string again = testing::TempDir() + "walk_again.pdo";
    EXPECT_EQ(reopened->Save(again.c_str()), S_OK);
    EXPECT_EQ(ReadFile(again), *saved) << "the saved document reads back otherwise";
    return out;
  }

  std::string shown;
  int walks = 0;
};

class EveryOperation : public OperationOkWalk, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryOperation, DoesWhatItDoesWithoutTheOk) {
  const Case& c = GetParam();
  std::string savedWithout, saved;
  const std::string measure = Walk({c.kind, Ok::None}, &savedWithout);
  const std::string walked = Walk(c, &saved);
  EXPECT_EQ(walked, measure);
  if (c.ok == Ok::Unchanged) {
    EXPECT_EQ(saved, savedWithout);
  }
  // Top went with its references, Cover came back under the root.
  EXPECT_NE(walked.find("children: Base Op Cover\n"), std::string::npos) << walked;
  EXPECT_EQ(walked.find("box:"), std::string::npos) << walked;
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const Kind& k : Kinds())
    for (Ok ok : {Ok::Unchanged, Ok::Changed}) out.push_back({k, ok});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Walk, EveryOperation, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = info.param.kind.name + (info.param.ok == Ok::Unchanged ? "_unchanged" : "_changed");
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace
