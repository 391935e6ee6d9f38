// The custom operation record: what a load reads by kind, the changed
// extension's warning, references through the scoped or the ancestor form,
// the entry lists, and stores that fail before any change or put back what
// they took off.
#include "afx/useragent.h"
#include "model/CCustomOpData.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// References (key, target, form) and values (key, label, value) of an operation.
std::string EntriesOf(IAPNode* node) {
  CComPtr<IAPCustomOperation> op = As<IAPCustomOperation>(node);
  std::string text;
  int count = 0;
  op->GetNumReferences(&count);
  for (int i = 0; i < count; ++i) {
    char key[256];
    CComPtr<IAPElement> target;
    // A reference without a target is still listed, as "Scope=(none)", so a label that lost its
    // target differs from a reference that was removed.
    op->GetReference(i, key, sizeof key, &target);
    text += std::string("ref ") + key + "=" + modeltest::NameOf(target) + "; ";
  }
  op->GetNumValues(&count);
  for (int i = 0; i < count; ++i) {
    char key[256], label[256], value[256];
    // One size is passed for all three buffers, so they must keep the same length.
    op->GetValue(i, key, label, value, sizeof key);
    text += std::string("value ") + key + "/" + label + "=" + value + "; ";
  }
  return text;
}

// The operation sits at Process:Sub:Gap check, behind its sibling Near. This gives the reference
// tests every relation they need: Process and Sub are above it, Near is beside it, and the
// features of Part A lie in another branch.
struct CustomOpTest : ModelTest {
  CComPtr<IAPNode> root = b.root();
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  CComPtr<IAPNode> sibling = b.Hole(sub, "Near", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> op = b.CustomOperation(sub, "Gap check", 1, "Ext.Gauges", "Gap");
  CComPtr<IAPElement> subElement = As<IAPElement>(sub.p);
  CComPtr<IAPElement> opElement = As<IAPElement>(op.p);
  CustomOpTest() {
    CComPtr<IAPCustomOperation> c = As<IAPCustomOperation>(op.p);
    // Only the lower limit is set; the load test relies on the upper one staying unset.
    c->SetLowerLimit(-0.2);
    c->SetIsRelative(1);
    c->SetReference("Feature", As<IAPElement>(h1.p));
    c->AddValue("Offset", "Offset", "0.5");
    // The log of shown message boxes is shared between tests. It is emptied here and again in the
    // destructor, so each test counts only its own boxes.
    qx::afx::Agent().Reset();
  }
  ~CustomOpTest() override { qx::afx::Agent().Reset(); }
  // The entries and the dependents are included because a store changes references and values that
  // the tree text alone might not show.
  std::string Shape() {
    return recordtest::TreeText(root) + " " + EntriesOf(op) + " " + recordtest::Dependents({h1, h2, sibling});
  }
};

TEST_F(CustomOpTest, LoadsByKind) {
  CCustomOpData measurement(0, opElement, 0, view, subElement, 1);
  CString set, extension, warning;
  // The outputs start at 9, a value the operation does not hold, so a getter that skipped one
  // would be noticed.
  double lower = 9, upper = 9;
  int relative = 9;
  // This is the second load after the constructor's. Index 1 of the value list fails below, so the
  // entries were replaced and not doubled.
  ASSERT_EQ(S_OK, measurement.LoadFromModel());
  measurement.GetTexts(nullptr, nullptr, &set, &extension, &lower, &upper, &relative, &warning);
  EXPECT_EQ("Ext.Gauges", set.str());
  EXPECT_EQ("Gap", extension.str());
  EXPECT_EQ(-0.2, lower);
  EXPECT_EQ(0.0, upper);  // never set: stays 0
  EXPECT_EQ(1, relative);
  EXPECT_EQ("", warning.str());
  CString label, text;
  ASSERT_EQ(S_OK, measurement.GetReferenceEntry(0, &label, &text));
  EXPECT_EQ("Feature", label.str());
  EXPECT_EQ("Process:Part A:H1", text.str());
  ASSERT_EQ(S_OK, measurement.GetValueEntry(0, &label, &text));
  EXPECT_EQ("Offset", label.str());
  EXPECT_EQ("0.5", text.str());
  // The failing read empties the label, which still held "Offset" from the call before, so a
  // caller must not expect its old text to survive.
  EXPECT_EQ(E_FAIL, measurement.GetValueEntry(1, &label, &text));
  EXPECT_EQ("", label.str());

  // An assembly kind reads no limits and no relative flag.
  As<IAPCustomOperation>(op.p)->SetKind(2);
  StartJournal();
  // The constructor is passed kind 1, but in edit mode the kind stored in the element, 2, wins.
  // The element still has its lower limit of -0.2, which the record leaves at 0. The journal has
  // to start before this line, because the constructor does the reading.
  CCustomOpData assembly(0, opElement, 0, view, subElement, 1);
  EXPECT_EQ("", modeltest::Calls({"IAPCustomOperation::IsLowerLimitSet", "IAPCustomOperation::GetIsRelative"}));
  EXPECT_EQ(2, assembly.m_nKind);
  EXPECT_EQ(0.0, assembly.m_dLowerLimit);

  // With no element to read, the record starts from its own defaults: a tolerance of 0.1 to either
  // side, not relative.
  CCustomOpData fresh(1, nullptr, 0, view, subElement, 1);
  EXPECT_EQ("Custom Operation", fresh.m_name.str());
  EXPECT_EQ(-0.1, fresh.m_dLowerLimit);
  EXPECT_EQ(0.1, fresh.m_dUpperLimit);
  EXPECT_EQ(0, fresh.m_bRelative);

  // Sub is an assembly and not a custom operation. Its name is still read, the load answers
  // S_FALSE and the extension fields stay empty.
  CCustomOpData group(0, As<IAPElement>(sub.p), 0, view, subElement, 1);
  EXPECT_EQ(S_FALSE, group.LoadFromModel());
  EXPECT_EQ("Sub", group.m_name.str());
  EXPECT_TRUE(group.m_strExtensionSet.IsEmpty());
}

TEST_F(CustomOpTest, WarnsOnceWhenTheExtensionServerChanged) {
  b.MarkExtensionModified(op);
  // The constructor's load finds the mark and shows the box, so the mark has to be set before this
  // line.
  CCustomOpData record(0, opElement, 0, view, subElement, 1);
  std::vector<qx::afx::ShownEvent> boxes;
  // The log can hold other kinds of events; only message boxes count here.
  for (const auto& e : qx::afx::Agent().Shown())
    if (e.kind == qx::afx::ShownKind::MessageBox) boxes.push_back(e);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Error", boxes[0].caption);
  EXPECT_EQ("Dll has been modified. \n\n", boxes[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION), boxes[0].flags);
  EXPECT_EQ("WARNING: Custom operation does not match dll", record.m_strWarning.str());
  EXPECT_EQ(1u, record.m_references.size());  // loaded whole all the same
}

TEST_F(CustomOpTest, ReferencesAboveTheOperationGoThroughTheAncestorForm) {
  struct Case {
    const char* target;
    const char* call;
  };
  // Sub and Process lie on the operation's own path and need the ancestor form. Near has the same
  // parent but is not above the operation, so it goes through the plain form like H2 in another
  // branch. An empty target also takes the plain form, with null.
  const Case cases[] = {{"Process:Sub", "IAPCustomOperation4::SetReference(\"Scope\", \"Sub\")\n"},
                        {"Process", "IAPCustomOperation4::SetReference(\"Scope\", \"Process\")\n"},
                        {"Process:Sub:Near", "IAPCustomOperation::SetReference(\"Scope\", \"Near\")\n"},
                        {"Process:Part A:H2", "IAPCustomOperation::SetReference(\"Scope\", \"H2\")\n"},
                        {"", "IAPCustomOperation::SetReference(\"Scope\", null)\n"}};
  for (const Case& c : cases) {
    CCustomOpData record(0, opElement, 0, view, subElement, 1);
    // Empties the loaded list, so the entry set at index 0 is appended and becomes the only
    // reference to be stored.
    record.ClearReferenceEntries();
    record.SetReferenceEntry(0, CString("Scope"), CString(c.target));
    // Started after the record has loaded, so the journal holds the calls of the store alone.
    StartJournal();
    ASSERT_EQ(S_OK, record.StoreToModel()) << c.target;
    EXPECT_EQ(c.call, modeltest::Calls({"IAPCustomOperation::SetReference", "IAPCustomOperation4::SetReference"}))
        << c.target;
  }
  EXPECT_EQ("ref Scope=(none); value Offset/Offset=0.5; ", EntriesOf(op));  // no target: the label stays, unfilled
}

TEST_F(CustomOpTest, StoresInOrderAndKeepsItsPlace) {
  // The old reference is removed before the operation leaves its parent. Texts, kind, limits,
  // references and values are then written while it is detached, and it is inserted again last.
  // Index 0 puts it back behind Near.
  CCustomOpData record(0, opElement, 0, view, subElement, 1);
  record.SetValueEntry(0, CString("Offset"), CString("0.75"));
  // Index 1 equals the count after the load, so this appends, while the line above replaced the
  // loaded value. The store does not compare old and new values: it removes the old one and adds
  // both again.
  record.SetValueEntry(1, CString("Count"), CString("3"));
  EXPECT_EQ(
      "IAPDocument::GetNodeWithCompoundName(\"Process\")\n"
      "IAPCustomOperation::RemoveReference(0)\n"
      "IAPDocument::GetNodeWithCompoundName(\"Process\")\n"
      "IAPDocument::RemoveChild(\"Sub\", \"Gap check\")\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPCustomOperation::SetExtensionSetName(\"Ext.Gauges\")\n"
      "IAPCustomOperation::SetExtensionName(\"Gap\")\n"
      "IAPElement::SetName(\"Gap check\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPCustomOperation::SetKind(1)\n"
      "IAPCustomOperation::SetLowerLimit(-0.2)\n"
      "IAPCustomOperation::SetUpperLimit(0)\n"
      "IAPCustomOperation::SetIsRelative(1)\n"
      "IAPCustomOperation::SetReference(\"Feature\", \"H1\")\n"
      "IAPCustomOperation::RemoveValue(0)\n"
      "IAPCustomOperation::AddValue(\"Offset\", \"Offset\", \"0.75\")\n"
      "IAPCustomOperation::AddValue(\"Count\", \"Count\", \"3\")\n"
      "IAPDocument::InsertChild(\"Sub\", \"Gap check\", 0)\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, record.StoreToModel()); },
                          {"IAPDocument::GetNodeWithCompoundName"}));
  EXPECT_EQ("Near Gap check", ChildNames(sub));

  // An assembly kind writes no limits.
  CCustomOpData create(1, nullptr, 1, view, subElement, 2);
  StartJournal();
  ASSERT_EQ(S_OK, create.StoreToModel());
  EXPECT_EQ("", modeltest::Calls({"IAPCustomOperation::SetLowerLimit", "IAPCustomOperation::SetIsRelative"}));
  EXPECT_EQ("Near Gap check Custom Operation", ChildNames(sub));
}

TEST_F(CustomOpTest, EntryListsAppendAtTheCountAndReplaceBelowIt) {
  CCustomOpData record(1, nullptr, 0, view, subElement, 1);
  EXPECT_EQ(S_OK, record.SetReferenceEntry(0, CString("A"), CString("x")));
  EXPECT_EQ(S_OK, record.SetReferenceEntry(1, CString("B"), CString("y")));
  // Index 0 is below the count of 2, so the entry is replaced and the count stays. Index 3 on the
  // next line would leave a gap at 2 and is refused.
  EXPECT_EQ(S_OK, record.SetReferenceEntry(0, CString("A2"), CString("z")));
  EXPECT_EQ(E_FAIL, record.SetReferenceEntry(3, CString("C"), CString("")));
  int count = 0;
  record.GetNumReferenceEntries(&count);
  EXPECT_EQ(2, count);
  CString label, text;
  record.GetReferenceEntry(0, &label, &text);
  EXPECT_EQ("A2", label.str());
  EXPECT_EQ("z", text.str());
  record.ClearReferenceEntries();
  record.GetNumReferenceEntries(&count);
  EXPECT_EQ(0, count);
}

TEST_F(CustomOpTest, RefusesAStaleReferenceBeforeAnyChange) {
  for (int mode : {0, 1}) {
    CCustomOpData record(mode, mode == 0 ? opElement.p : nullptr, 0, view, subElement, 1);
    // In edit mode this replaces the reference loaded from the operation, in creation mode it is
    // the first entry. Either way the stale name is the only reference, and the store must find it
    // before its first change.
    record.SetReferenceEntry(0, CString("Feature"), CString("Process:Part A:Gone"));
    std::string before = Shape();
    EXPECT_EQ("", recordtest::Changes([&] { EXPECT_EQ(E_FAIL, record.StoreToModel()); }));
    EXPECT_EQ(before, Shape());
  }
}

TEST_F(CustomOpTest, RefusesAParentOfAnotherDocumentBeforeAnyChange) {
  qx::procmodel::Builder elsewhere("Elsewhere");
  // The reference name belongs to the fixture's document and the parent to another one, so a name
  // that resolves is not enough: the store must also refuse the parent.
  CCustomOpData record(1, nullptr, 0, view, As<IAPElement>(elsewhere.root()), 1);
  record.SetReferenceEntry(0, CString("Feature"), CString("Process:Part A:H1"));
  std::string before = Shape();
  EXPECT_EQ("", recordtest::Changes([&] { EXPECT_EQ(E_FAIL, record.StoreToModel()); }));
  EXPECT_EQ(before, Shape());
  // The other document needs a check of its own, because Shape covers only the fixture's tree.
  EXPECT_EQ("", ChildNames(elsewhere.root()));
}

TEST_F(CustomOpTest, AFailingStorePutsEverythingBack) {
  // Adds a reference to an ancestor beside the plain one to H1, so that undoing a failed edit has
  // to bring back one reference of each form.
  As<IAPCustomOperation4>(op.p)->SetReference("Scope", As<IAPElement>(root.p));
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          auto record =
              std::make_shared<CCustomOpData>(mode, mode == 0 ? opElement.p : nullptr, 0, view, subElement, 1);
          record->ClearReferenceEntries();
          // Both labels stay but get new targets, H2 for H1 and Sub for Process. A rollback that
          // restored only the labels would therefore show in the shape.
          record->SetReferenceEntry(0, CString("Feature"), CString("Process:Part A:H2"));
          record->SetReferenceEntry(1, CString("Scope"), CString("Process:Sub"));
          record->SetValueEntry(0, CString("Offset"), CString("0.9"));
          // The closure shares ownership of the record, which must outlive the function that built
          // it.
          return [record] { return record->StoreToModel(); };
        },
        [&] { return Shape(); },
        // The walk up ends where GetParent fails; the state flag is not looked at.
        {"IAPDocument::GetParent", "IAPOperation3::SetStateFlag"});
  }
}

}  // namespace
