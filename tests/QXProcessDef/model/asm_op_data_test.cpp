// The assembly operation record: how model constraints read into entries
// and entries write back, the store's order in each mode, and stores that
// fail before the first change on a stale name or put everything back when
// a later call fails.
#include "model/CAsmOpData.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;

// Plain copy of one constraint entry, so that tests can compare it field by field with ordinary
// strings.
struct Entry {
  std::string object, target;
  int isFloat, fastener;
  double diameter;
};

// Reads through the record's getters rather than its list, so the count and the index access are
// tested along with the values.
std::vector<Entry> Entries(const CAsmOpData& record) {
  std::vector<Entry> out;
  int count = 0;
  record.GetNumConstraints(&count);
  for (int i = 0; i < count; ++i) {
    CString object, target;
    Entry e{};
    record.GetConstraint(i, &object, &target, &e.isFloat, &e.fastener, &e.diameter);
    e.object = object.str();
    e.target = target.str();
    out.push_back(e);
  }
  return out;
}

// An operation's constraints as text: type, value and feature names.
std::string ConstraintsOf(IAPNode* operation) {
  // Each constraint becomes one bracket, such as "[1 v6.500000 P1,>H1,]": type, value, objects,
  // then targets after the ">". The value part appears only when the constraint reports one as
  // set, so an unset value and a stored 0 stay distinct. The six decimals come from
  // std::to_string.
  CComPtr<IAPOperation> op = As<IAPOperation>(operation);
  std::string text;
  int count = 0;
  op->GetNumConstraints(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPConstraint> c;
    op->GetConstraint(i, &c);
    int type = 0, objects = 0, targets = 0;
    long set = 0;
    double value = 0;
    c->GetConstraintType(&type);
    c->IsValueSet(&set);
    c->GetValue(&value);
    c->GetNumObjectFeatures(&objects);
    c->GetNumTargetFeatures(&targets);
    text += "[" + std::to_string(type) + (set ? " v" + std::to_string(value) : std::string()) + " ";
    for (int k = 0; k < objects; ++k) {
      CComPtr<IAPFeature> f;
      c->GetObjectFeature(k, &f);
      text += modeltest::NameOf(f) + ",";
    }
    text += ">";
    for (int k = 0; k < targets; ++k) {
      CComPtr<IAPFeature> f;
      c->GetTargetFeature(k, &f);
      text += modeltest::NameOf(f) + ",";
    }
    text += "]";
  }
  return text;
}

// The members are built in declaration order, which fixes the children as Part A, Part B, Mount,
// After. Mount therefore follows index 1, the number most tests pass to the record, and After
// stands behind it so that an append cannot pass for an insert in place.
struct AsmOpTest : ModelTest {
  CComPtr<IAPNode> root = b.root();
  CComPtr<IAPElement> rootElement = As<IAPElement>(root.p);
  CComPtr<IAPNode> other = b.Part(nullptr, "Part B");
  CComPtr<IAPNode> pin = b.Pin(other, "P1", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Mount");
  CComPtr<IAPNode> after = b.Group(nullptr, "After");
  CComPtr<IAPElement> opElement = As<IAPElement>(op.p);
  AsmOpTest() {
    // The three constraints cover the shapes a load must tell apart: one object with one target
    // and a value, two objects without a target, and a target alone.
    b.Constraint(op, 1, {pin}, {h1})->SetValue(6.5);
    b.Constraint(op, 2, {pin, h2}, {});
    b.Constraint(op, 3, {}, {h3});
  }
  // Joins the tree, the operation's constraints and the features' dependents, so a rollback that
  // restores the tree but leaves a feature link behind still shows as a difference.
  std::string Shape() {
    return recordtest::TreeText(root) + " " + ConstraintsOf(op) + " " + recordtest::Dependents({h1, h2, h3, pin});
  }
};

TEST_F(AsmOpTest, LoadsEveryConstraintIntoAnEntry) {
  CAsmOpData record(0, opElement, 1, view, rootElement);
  EXPECT_EQ("Mount", record.m_name.str());
  std::vector<Entry> got = Entries(record);
  ASSERT_EQ(3u, got.size());
  // Type 1 reads as float 1, and the set value 6.5 gives both fastener 1 and diameter 6.5. Types 2
  // and 3 read as float 0, and without a value the fastener and diameter stay 0.
  const Entry expected[] = {{"Process:Part B:P1", "Process:Part A:H1", 1, 1, 6.5},
                            {"", "", 0, 0, 0.0},  // two objects and no target: no names
                            {"", "Process:Part A:H3", 0, 0, 0.0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].object, got[i].object) << i;
    EXPECT_EQ(expected[i].target, got[i].target) << i;
    EXPECT_EQ(expected[i].isFloat, got[i].isFloat) << i;
    EXPECT_EQ(expected[i].fastener, got[i].fastener) << i;
    EXPECT_EQ(expected[i].diameter, got[i].diameter) << i;
  }
}

TEST_F(AsmOpTest, LoadsByModeAndWhatTheElementAnswers) {
  CComPtr<IAPNode> kinematic = b.KinematicOperation(nullptr, "Kin");
  // This operation has a constraint of its own, so the 0 expected for it below shows that the
  // entries are not read from another kind of operation.
  b.Constraint(kinematic, 1, {pin}, {h1});
  struct Case {
    int mode;
    IAPElement* element;
    HRESULT result;
    const char* name;
    int constraints;
  };
  // Mode 1 takes the default name and mode 0 the element's. A mode 0 element of the wrong type
  // still gives its name, but answers S_FALSE. Mode 5 loads nothing, even with a valid element.
  const Case cases[] = {
      {1, nullptr, S_OK, "AssemblyOperation", 0},
      {0, opElement, S_OK, "Mount", 3},
      {0, As<IAPElement>(kinematic.p), S_FALSE, "Kin", 0},  // no assembly operation
      {0, As<IAPElement>(h1.p), S_FALSE, "H1", 0},          // no operation at all
      {5, opElement, S_OK, "", 0},
  };
  for (const Case& c : cases) {
    CAsmOpData record(c.mode, c.element, -1, view, rootElement);
    // The constructor has already loaded once, so this is a second load. The count stays 3 for
    // Mount and does not become 6, which shows that a load replaces the entries.
    EXPECT_EQ(c.result, record.LoadFromModel()) << c.name;
    EXPECT_EQ(c.name, record.m_name.str()) << c.name;
    EXPECT_EQ(c.constraints, static_cast<int>(record.m_constraints.size())) << c.name;
  }
  // A failure inside the constraints keeps the entries read before it.
  qx::procmodel::InjectFault("IAPOperation::GetConstraint", 2, E_FAIL);
  CAsmOpData cut(0, opElement, -1, view, rootElement);
  // Disarmed right after the constructor's load, so that the fault cannot reach any later call.
  qx::procmodel::ClearFaults();
  EXPECT_EQ(1u, cut.m_constraints.size());
}

// The model has no field for the fastener flag. Float picks type 1 and its absence type 2, while a
// diameter other than 0 becomes the value; a reload takes a set value as the sign of a fastener.
// That is why {0, 0, 2.5} comes back with fastener 1.
TEST_F(AsmOpTest, WritesFloatAndFastenerAsTypeAndValue) {
  struct Case {
    int isFloat, fastener;
    double diameter;
    const char* stored;
    // Only the three numbers are compared, so the names are left empty in the table.
    Entry reread;
  };
  const Case cases[] = {
      {1, 0, 0.0, "[1 P1,>H1,]", {"", "", 1, 0, 0.0}},
      {0, 1, 0.0, "[2 P1,>H1,]", {"", "", 0, 0, 0.0}},  // a fastener without a diameter is lost
      {0, 0, 2.5, "[2 v2.500000 P1,>H1,]", {"", "", 0, 1, 2.5}},
      {1, 1, 4.0, "[1 v4.000000 P1,>H1,]", {"", "", 1, 1, 4.0}},
  };
  for (const Case& c : cases) {
    CAsmOpData record(0, opElement, 1, view, rootElement);
    // Drops the three entries the constructor loaded, so the single new entry is all that the
    // store writes.
    record.ClearConstraints();
    record.AddConstraint(CString("Process:Part B:P1"), CString("Process:Part A:H1"), c.isFloat, c.fastener,
                         c.diameter);
    ASSERT_EQ(S_OK, record.StoreToModel());
    EXPECT_EQ(c.stored, ConstraintsOf(op));
    // A fresh record reads the result from the model, not from the entries still held by the one
    // that stored it.
    CAsmOpData again(0, opElement, 1, view, rootElement);
    std::vector<Entry> got = Entries(again);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(c.reread.isFloat, got[0].isFloat) << c.stored;
    EXPECT_EQ(c.reread.fastener, got[0].fastener) << c.stored;
    EXPECT_EQ(c.reread.diameter, got[0].diameter) << c.stored;
  }
}

TEST_F(AsmOpTest, StoresInOrderInEachMode) {
  // The edit resolves names first, while nothing has changed yet, then takes Mount out of its
  // parent and works on it detached. Old constraints go from index 2 down to 0, so that a removal
  // never shifts one still to be removed. The new constraint gets its feature, type and value
  // before it is added, and Mount returns to the tree last. The empty target causes no lookup and
  // no target call.
  CAsmOpData edit(0, opElement, 1, view, rootElement);
  edit.ClearConstraints();
  edit.AddConstraint(CString("Process:Part B:P1"), CString(""), 0, 0, 1.5);
  EXPECT_EQ(
      "IAPDocument::GetNodeWithCompoundName(\"Process:Part B:P1\")\n"
      "IAPDocument::GetNodeWithCompoundName(\"Process\")\n"
      "IAPDocument::RemoveChild(\"Process\", \"Mount\")\n"
      "IAPOperation::RemoveConstraintByIndex(2)\n"
      "IAPOperation::RemoveConstraintByIndex(1)\n"
      "IAPOperation::RemoveConstraintByIndex(0)\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPElement::SetName(\"Mount\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPDocument::CreateProcessElement({30951EE2-27C3-41D2-AC52-558516C754D3}, "
      "{F69D626A-7207-4C11-9000-1E6D1DBB5BAE})\n"
      "IAPConstraint::AddObjectFeature(\"P1\")\n"
      "IAPConstraint::SetConstraintType(2)\n"
      "IAPConstraint::SetValue(1.5)\n"
      "IAPOperation::AddConstraint(\"\")\n"
      "IAPDocument::InsertChild(\"Process\", \"Mount\", 1)\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, edit.StoreToModel()); }, {"IAPDocument::GetNodeWithCompoundName"}));

  // Index 0 places the new operation behind the first child, giving Part A, AssemblyOperation,
  // Part B. It is filled before it is inserted, so the tree never holds a half-written one.
  CAsmOpData create(1, nullptr, 0, view, rootElement);
  EXPECT_EQ(
      "IAPDocument::CreateProcessElement({14FF683C-07DB-41C4-89E0-2985630F2974}, "
      "{D1DB02AF-766B-46EF-97B2-071D5EB46A2E})\n"
      "IAPNode::SetNote(\"\")\n"
      "IAPElement::SetName(\"AssemblyOperation\")\n"
      "IAPElement::SetDescription(\"\")\n"
      "IAPDocument::InsertChild(\"Process\", \"AssemblyOperation\", 0)\n",
      recordtest::Changes([&] { EXPECT_EQ(S_OK, create.StoreToModel()); }));
  EXPECT_EQ("Part A AssemblyOperation Part B Mount After", ChildNames(root));
  // Stored once, the record edits its element from then on.
  create.m_nMode = 0;
  // The record kept the element it created, so this store rewrites that one in place and the list
  // of children does not grow.
  ASSERT_EQ(S_OK, create.StoreToModel());
  EXPECT_EQ("Part A AssemblyOperation Part B Mount After", ChildNames(root));
}

TEST_F(AsmOpTest, AnyModeButEditStoresAsACreation) {
  // Mode 2 is given an element, but the store makes a new one. Index -1 puts it before the first
  // child, and the record then points to the new element while Mount keeps its three constraints.
  CAsmOpData record(2, opElement, -1, view, rootElement);
  record.SetName(CString("Made"));
  ASSERT_EQ(S_OK, record.StoreToModel());
  EXPECT_EQ("Made Part A Part B Mount After", ChildNames(root));
  EXPECT_NE(opElement.p, record.m_pElement.p);
  EXPECT_EQ("[1 v6.500000 P1,>H1,][2 P1,H2,>][3 >H3,]", ConstraintsOf(op));
}

TEST_F(AsmOpTest, KeepsItsPlaceWhenSiblingsChangeWhileOpen) {
  CAsmOpData record(0, opElement, 1, view, rootElement);  // Mount after Part B
  record.ClearConstraints();
  // With Part B gone, the opening index 1 no longer fits: once Mount is taken out, only Part A and
  // After remain, and inserting behind index 1 would put Mount last. The store must go by where
  // Mount stands now.
  ASSERT_EQ(S_OK, b.document()->RemoveChild(root, other));
  ASSERT_EQ(S_OK, record.StoreToModel());
  EXPECT_EQ("Part A Mount After", ChildNames(root));
  b.Group(nullptr, "Last");
  CComPtr<IAPNode> first = b.Group(nullptr, "First");
  // Moves the new group from the end to the front by removing it and inserting it at -1. Mount
  // followed index 0 after the last store and must now follow index 1, so a position remembered
  // from that store would be wrong as well.
  b.document()->RemoveChild(root, first);
  b.document()->InsertChild(root, first, -1);
  ASSERT_EQ(S_OK, record.StoreToModel());
  EXPECT_EQ("First Part A Mount After Last", ChildNames(root));
}

TEST_F(AsmOpTest, RefusesStaleOrForeignNamesBeforeAnyChange) {
  // A feature that does not exist, a node that is a part and not a feature, and a path whose
  // middle step is missing.
  const char* bad[] = {"Process:Part A:Gone", "Process:Part A", "Process:Nothing:H1"};
  for (const char* name : bad) {
    for (int mode : {0, 1}) {
      CAsmOpData record(mode, mode == 0 ? opElement.p : nullptr, 1, view, rootElement);
      // The object name is valid and only the target is bad. In edit mode three good entries also
      // come before it, so the store has to check the whole list before it touches the model.
      record.AddConstraint(CString("Process:Part B:P1"), CString(name), 0, 0, 0.0);
      std::string before = Shape();
      // An empty change list shows that no changing call was made at all; the comparison of shapes
      // below also covers the resulting state.
      EXPECT_EQ("", recordtest::Changes([&] { EXPECT_EQ(E_FAIL, record.StoreToModel()) << name; })) << name;
      EXPECT_EQ(before, Shape()) << name;
    }
  }
}

TEST_F(AsmOpTest, AFailingStorePutsEverythingBack) {
  for (int mode : {0, 1}) {
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          // Each call of this function builds a new record, so one failed store cannot affect the
          // next attempt. The returned closure shares ownership and keeps the record alive until
          // the store has run.
          auto record = std::make_shared<CAsmOpData>(mode, mode == 0 ? opElement.p : nullptr, 1, view, rootElement);
          record->SetName(CString("Renamed"));
          // In edit mode the store has to remove the three old constraints before it adds these
          // two, so a failure can fall in either half and both must be undone.
          record->ClearConstraints();
          record->AddConstraint(CString("Process:Part B:P1"), CString("Process:Part A:H2"), 1, 1, 3.0);
          record->AddConstraint(CString(""), CString("Process:Part A:H3"), 0, 0, 0.0);
          return [record] { return record->StoreToModel(); };
        },
        [&] { return Shape(); }, {});
  }
}

TEST_F(AsmOpTest, EntryListIndexesAreChecked) {
  CAsmOpData record(1, nullptr, -1, view, rootElement);
  // Valid positions run from 0 to the count, where the count itself appends. The list is empty
  // here, so 1 is already out of range.
  EXPECT_EQ(E_FAIL, record.InsertConstraint(1, CString("a"), CString("b"), 0, 0, 0.0));
  EXPECT_EQ(E_FAIL, record.InsertConstraint(-1, CString("a"), CString("b"), 0, 0, 0.0));
  EXPECT_EQ(S_OK, record.InsertConstraint(0, CString("second"), CString(""), 0, 0, 0.0));
  // Inserting at 0 moves "second" to index 1, which makes 2 the append position for "third".
  EXPECT_EQ(S_OK, record.InsertConstraint(0, CString("first"), CString(""), 0, 0, 0.0));
  EXPECT_EQ(S_OK, record.InsertConstraint(2, CString("third"), CString(""), 0, 0, 0.0));
  std::vector<Entry> got = Entries(record);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ("first", got[0].object);
  EXPECT_EQ("third", got[2].object);
  CString object("kept");
  int isFloat = 7;
  // Index 3 is one past the last entry. The call must fail without writing to its outputs, which
  // the preset "kept" and 7 prove, and it accepts null for outputs that are not wanted.
  EXPECT_EQ(E_FAIL, record.GetConstraint(3, &object, nullptr, &isFloat, nullptr, nullptr));
  EXPECT_EQ("kept", object.str());
  EXPECT_EQ(7, isFloat);
}

}  // namespace
