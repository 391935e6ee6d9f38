// Each type's geometry page inside its own sheet: the feature's stored link
// finds the class of the page's type with that id (a class of another type
// with the same id never counts), and a pattern member or a class of the
// library itself gets locked library controls.
#include <functional>
#include <string>

#include "feature_sheet_fixture.h"
#include "qxtest/procmodel.h"

namespace {

using namespace qx::sheets;

// Opens a real feature sheet per type and reads back what its geometry page made of the library
// link. ClassesWithId fills the fixture's library group with six classes that share one id, so
// only the type can tell them apart. Linked opens a sheet on a feature, takes the class and group
// its page found, and closes it. The classes and links have to exist before a sheet opens, because
// the page is read straight after opening. The second test covers the sheets where the library
// controls are locked instead.
class TypedGeomPagesTest : public FeatureSheetTest {
 protected:
  // Makes one class of every type with the same id under the group.
  void ClassesWithId(int id) {
    auto cls = [&](CComPtr<IAPNode> node) { lib.LibraryClass(node, id); };
    cls(lib.Pin(libGroup, "Pin class", {0, 0, 0}, {0, 0, 1}, 1, 5));
    // Made second on purpose: the locking test below fetches the hole class as child 1 of the
    // group.
    cls(lib.Hole(libGroup, "Hole class", {0, 0, 0}, {0, 0, 1}, 1, 5));
    cls(lib.Slot(libGroup, "Slot class", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 1.5, 5));
    cls(lib.Tab(libGroup, "Tab class", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 5));
    cls(lib.Plane(libGroup, "Plane class", {0, 0, 0}, {0, 0, 1}, 10, 10));
    cls(lib.Point(libGroup, "Point class", {0, 0, 0}, {0, 0, 1}));
  }
  template <class Sheet>
  std::string Linked(IAPNode* feature, std::string* groupText) {
    auto* sheet = Open<Sheet>(feature, 0, part);
    // Texts in place of a class name turn a missing sheet or link into a readable mismatch;
    // groupText then keeps what the caller had.
    if (!sheet) return "(no sheet)";
    CComPtr<IUnknown> entry;
    sheet->m_GeomPage.GetLibraryEntry(&entry);
    *groupText = sheet->m_GeomPage.m_strGroup.str();
    std::string name = entry ? qxtest::NameOf(entry) : "(none)";
    sheet->DestroyWindow();
    return name;
  }
};

TEST_F(TypedGeomPagesTest, EachPageFindsTheClassOfItsOwnType) {
  ClassesWithId(7);
  struct Case {
    std::function<std::string(std::string*)> open;
    const char* expected;
  };
  // Hands the node back so that a feature can be made, linked and kept in one expression.
  auto link = [&](CComPtr<IAPNode> node) {
    b.Link(node, 7);
    return node;
  };
  auto pin = link(b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 5));
  auto slot = link(b.Slot(part, "Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 10, 1.5, 5));
  auto tab = link(b.Tab(part, "Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7, 1.5, 5));
  auto plane = link(b.Plane(part, "Plane", {0, 0, 0}, {0, 0, 1}, 10, 10));
  auto point = link(b.Point(part, "Point", {0, 0, 0}, {0, 0, 1}));
  link(hole);
  const Case cases[] = {
      {[&](std::string* g) { return Linked<CFeatHoleDialog>(hole, g); }, "Hole class"},
      {[&](std::string* g) { return Linked<CFeatPinDialog>(pin, g); }, "Pin class"},
      {[&](std::string* g) { return Linked<CFeatSlotDialog>(slot, g); }, "Slot class"},
      {[&](std::string* g) { return Linked<CFeatTabDialog>(tab, g); }, "Tab class"},
      {[&](std::string* g) { return Linked<CFeatPlaneDialog>(plane, g); }, "Plane class"},
      {[&](std::string* g) { return Linked<CFeatPointDialog>(point, g); }, "Point class"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a group left by the case before cannot pass for this one.
    std::string group;
    EXPECT_EQ(c.expected, c.open(&group));
    EXPECT_EQ("Group A", group) << c.expected;
  }
}

TEST_F(TypedGeomPagesTest, PatternMembersAndLibraryClassesCannotChooseAClass) {
  ClassesWithId(7);
  auto pattern = b.Pattern(part, "Pattern", AP_FEATURE_HOLE);
  auto member = b.Hole(pattern, "Member", {0, 0, 0}, {0, 0, 1}, 1, 5);
  // A hole class with id 7 exists, so the locked controls come from membership in the pattern and
  // not from a link that finds nothing.
  b.Link(member, 7);
  auto expectLocked = [&](CFeatGeomPage& page, const char* edge) {
    for (int id : {IDC_LIB_GROUP, IDC_LIB_CLASS, IDC_LIB_USE, IDC_LIB_DO_NOT_USE})
      EXPECT_FALSE(page.GetDlgItem(id)->IsWindowEnabled()) << edge << " control " << id;
    EXPECT_TRUE(qx::afx::ListItems(page.GetDlgItem(IDC_LIB_GROUP)->GetSafeHwnd()).empty()) << edge;
    EXPECT_EQ(-1, page.m_nLibraryChoice) << edge;
  };
  auto* sheet = Open<CFeatHoleDialog>(member, 0, pattern);
  ASSERT_TRUE(sheet);
  expectLocked(sheet->m_GeomPage, "pattern member");
  sheet->DestroyWindow();

  // This sheet is constructed here and not through Open, so the module state is set by hand before
  // any window is made.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CComPtr<IAPNode> libHole;
  libGroup->GetChild(1, &libHole);
  auto* classSheet = new CFeatHoleDialog(El(libHole), 0, viewMgr, mgr, El(libGroup), 1, nullptr, "", nullptr, 0, 0);
  ASSERT_TRUE(classSheet->Create(nullptr, static_cast<DWORD>(-1), 0));
  expectLocked(classSheet->m_GeomPage, "a class of the library");
  classSheet->DestroyWindow();
}

}  // namespace
