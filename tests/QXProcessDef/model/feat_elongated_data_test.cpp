// Slot and tab objects: loading from the element, a template or the
// fallbacks, the sizes in each type's model terms, and validation.
#include <cmath>
#include <limits>
#include <string>

#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_elongated_data_test {

namespace {

using modeltest::As;
using modeltest::ModelTest;

CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

// Members are built in declaration order, so the pattern has to stand before the slot that is
// added to it.
struct ElongatedLoadTest : ModelTest {
  CComPtr<IAPNode> slotPattern = b.Pattern(part, "SlotPat", 4);
  // Both types stored with model sizes 7, 1.5 and 2.
  CComPtr<IAPNode> slot = b.Slot(part, "S1", {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 7, 1.5, 2);
  CComPtr<IAPNode> tab = b.Tab(part, "T1", {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, 7, 1.5, 2);
  CComPtr<IAPNode> member = b.Slot(slotPattern, "SM", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 4, 1, 1);
};

TEST_F(ElongatedLoadTest, EditReadsEachTypesSizes) {
  struct Case {
    const char* name;
    bool isSlot;
    // Expected sizes in the object's own terms. The slot stores length 7 and radius 1.5, which
    // gives 7 + 2 * 1.5 = 10 overall and a width of 3; the tab shows 7 and 1.5 just as they are
    // stored.
    double major, width;
  };
  // The slot's model length runs between its end centres.
  const Case cases[] = {{"slot", true, 10.0, 3.0}, {"tab", false, 7.0, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IAPNode* node = c.isSlot ? slot.p : tab.p;
    // A negative colour means the feature has none of its own, which the load turns into
    // m_useCommonPartColor = 1.
    As<IAPFeature>(node)->SetFeatureColor(-1, -1, -1);
    std::unique_ptr<CFeatElongatedData> f;
    if (c.isSlot) f = std::make_unique<CFeatSlotData>(0, E(node), view, E(part));
    else f = std::make_unique<CFeatTabData>(0, E(node), view, E(part));
    EXPECT_EQ(c.major, f->m_majorDiameter);
    EXPECT_EQ(c.width, f->m_width);
    EXPECT_EQ(2.0, f->m_depth);
    EXPECT_EQ(2.0, f->m_anchor[1]);
    EXPECT_EQ(1.0, f->m_lengthDirection[1]);
    EXPECT_EQ(1.0, f->m_direction[2]);
    EXPECT_EQ(1, f->m_useCommonPartColor);
    EXPECT_EQ(c.isSlot ? "S1" : "T1", std::string(f->m_name));
    EXPECT_EQ(0, f->m_inPattern);
  }
}

// A pattern member carries no tolerances of its own, but the store writes its
// distributions, data source, sigma range and link: the edit reads them too.
TEST_F(ElongatedLoadTest, APatternMemberReadsAllButItsTolerances) {
  // The tolerance really exists on the member, so m_present = 0 below proves that the load skips
  // it, not that there was nothing to find.
  b.SizeTolerance(member, "s", 0.1, 0.2, 3);
  CComPtr<IAPFeature> feature = As<IAPFeature>(member.p);
  feature->SetLocOrtDistributionType(static_cast<APDistribType>(4));
  feature->SetLocOrtDistributionValues(0.5, 3.5);
  As<IAPFeature2>(member.p)->SetDataSource(3);
  As<IAPFeature3>(member.p)->SetSigmaRange(5);
  As<IAPFeature3>(member.p)->SetLibraryLink(1, 12);
  CFeatSlotData f(0, E(member), view, E(slotPattern));
  EXPECT_EQ(1, f.m_inPattern);
  EXPECT_EQ(0, f.m_pSizeTol->m_present);
  EXPECT_EQ(4, f.m_locOrtDistrib);
  EXPECT_EQ(3.5, f.m_locOrtKurtosis);
  EXPECT_EQ(3, f.m_dataSource);
  // Radio and override are derived from the data source: code 3 gives radio 2 with the override
  // set.
  EXPECT_EQ(2, f.m_prefRadio);
  EXPECT_EQ(1, f.m_override);
  EXPECT_EQ(5, f.m_sigmaRange);
  EXPECT_EQ(1, f.m_libraryFlag);
  EXPECT_EQ(12, f.m_libraryId);
}

TEST_F(ElongatedLoadTest, CreationFallsBackToEachTypesValues) {
  struct Case {
    const char* name;
    bool isSlot;
    bool inPattern;
    double major;
  };
  // The fallback slot measures 10 overall with width 3, so its end centres lie 7 apart, the same 7
  // that the tab has as its major size.
  const Case cases[] = {{"Slot", true, false, 10.0}, {"Tab", false, false, 7.0}, {"Slot", true, true, 10.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.inPattern ? " in a pattern" : ""));
    IAPElement* parent = c.inPattern ? E(slotPattern).p : E(part).p;
    std::unique_ptr<CFeatElongatedData> f;
    // The first argument is the mode: 0 edits an element, 1 creates a feature and 2 creates a
    // default. The tab is built with mode 2, hence its m_isDefault of 1 below.
    if (c.isSlot) f = std::make_unique<CFeatSlotData>(1, nullptr, view, parent);
    else f = std::make_unique<CFeatTabData>(2, nullptr, view, parent);
    EXPECT_EQ(c.name, std::string(f->m_name));
    EXPECT_EQ(c.major, f->m_majorDiameter);
    EXPECT_EQ(3.0, f->m_width);
    EXPECT_EQ(2.0, f->m_depth);
    EXPECT_EQ(1.0, f->m_lengthDirection[0]);
    EXPECT_EQ(1.0, f->m_direction[2]);
    EXPECT_EQ(1, f->m_useCommonPartColor);
    EXPECT_EQ(c.isSlot ? 0 : 1, f->m_isDefault);
    EXPECT_EQ(c.inPattern ? 0 : 1, f->m_pSizeTol->m_present);
    EXPECT_EQ(c.inPattern ? 0 : 1, f->m_pLocTol->m_present);
    // Inside a pattern the fallback leaves both tolerances absent and the distribution at 5, its
    // value from construction; outside one it is 1.
    EXPECT_EQ(c.inPattern ? 5 : 1, f->m_sizeDistrib);
    if (!c.inPattern) {
      EXPECT_EQ(10, f->m_pLocTol->m_characteristic);
      double lower = 0, upper = 0;
      f->m_pSizeTol->GetLimits(&lower, &upper);
      EXPECT_EQ(-0.05, lower);
      EXPECT_EQ(0.05, upper);
    }
    EXPECT_EQ(3, f->m_sigmaRange);
    // Starts at 0 so that the expected 1, the answer for a feature linked to no library class, has
    // to be written by the call.
    int choice = 0;
    f->GetLibraryChoice(&choice);
    EXPECT_EQ(1, choice);
  }
}

TEST_F(ElongatedLoadTest, CreationStartsFromTheDocumentsDefaultOfItsType) {
  b.document()->SetFeatureAsDefault(As<IAPFeature>(slot.p));
  // The note is added after the slot was registered and still reaches the new object, so the
  // default is the node itself and not a copy taken at registration.
  As<IAPNode>(slot.p)->SetNote("slot note");
  // A default tab without a colour of its own is no reason to take the slot.
  CFeatTabData t(1, nullptr, view, E(part));
  EXPECT_EQ("Tab", std::string(t.m_name));
  CFeatSlotData s(1, nullptr, view, E(part));
  EXPECT_EQ("S1", std::string(s.m_name));
  EXPECT_EQ("slot note", std::string(s.m_notes));
  // Template sizes go through the same conversion as an edit: 7 + 2 * 1.5 = 10.
  EXPECT_EQ(10.0, s.m_majorDiameter);
  EXPECT_EQ(3.0, s.m_width);
  EXPECT_EQ(0, s.m_libraryFlag);
}

// Templates come from the library's default classes, and so do the
// lookups of the class a new slot or tab links: a tab class that is no
// default is neither its template nor its class.
TEST_F(ElongatedLoadTest, LibraryLookupsSearchTheDefaultClasses) {
  qx::procmodel::Builder lib{"Library"};
  CComPtr<IAPNode> group = lib.Part(nullptr, "Group 1", "g.jt");
  CComPtr<IAPNode> pin = lib.Pin(group, "Pin class", {0, 0, 0}, {0, 0, 1}, 1, 2);
  CComPtr<IAPNode> tabClass = lib.Tab(group, "Tab class", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 5, 2, 1);
  CComPtr<IAPNode> slotClass = lib.Slot(group, "Slot class", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 5, 1, 1);
  CComPtr<IAPNode> defaultTab = lib.Tab(group, "Default tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8, 2, 1);
  // All four nodes become library classes, but at first only the pin is also a default. The
  // lookups have to tell the two marks apart and skip a default of another type.
  lib.LibraryClass(pin, 3);
  lib.LibraryDefault(pin);
  lib.LibraryClass(tabClass, 12);
  lib.LibraryClass(slotClass, 13);
  lib.LibraryClass(defaultTab, 14);
  // The library is passed as the view's second document, which is where templates and class
  // lookups come from. The fixture's own view is not used for these objects.
  ULONG handle = host.OpenView(b.document(), lib.document());
  CComPtr<IProcessViewManager> libView;
  host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&libView));

  // No tab among the defaults: the fallback, which links to no class, and
  // the lookups find none.
  CFeatTabData t(1, nullptr, libView, E(part));
  EXPECT_EQ("Tab", std::string(t.m_name));
  EXPECT_EQ(0, t.m_libraryFlag);
  // Starts at -1 so that the expected 0, meaning no class found, must come from the call.
  int id = -1;
  t.FindFirstLibraryClass(&id);
  EXPECT_EQ(0, id);
  // Both strings start with text, because the lookups must empty them when there is no class and
  // not just leave them alone.
  CString name = "unchanged", groupName = "unchanged";
  t.GetLibraryClassName(&name);
  t.GetLibraryGroupName(&groupName);
  EXPECT_EQ("", std::string(name));
  EXPECT_EQ("", std::string(groupName));

  // The default tab, after another tab class: the template and the class.
  lib.LibraryDefault(defaultTab);
  // A new object is needed, as the template is picked while constructing; the earlier tab keeps
  // its fallback values.
  CFeatTabData fromDefault(1, nullptr, libView, E(part));
  EXPECT_EQ("Default tab", std::string(fromDefault.m_name));
  // The id is 14 and not 12: the first tab class in the group is no default and is passed over.
  EXPECT_EQ(14, fromDefault.m_libraryId);
  fromDefault.GetLibraryClassName(&name);
  fromDefault.GetLibraryGroupName(&groupName);
  EXPECT_EQ("Default tab", std::string(name));
  EXPECT_EQ("Group 1", std::string(groupName));

  CFeatSlotData s(1, nullptr, libView, E(part));
  EXPECT_EQ("Slot", std::string(s.m_name));
  EXPECT_EQ(0, s.m_libraryId);
  // The string still holds "Default tab" from the lookup above, so an empty result shows that the
  // slot's lookup ignores the tab class and clears the output.
  s.GetLibraryClassName(&name);
  EXPECT_EQ("", std::string(name));

  // A default slot class is the template, with its tolerances' datums.
  lib.LibraryDefault(slotClass);
  CFeatSlotData fromClass(1, nullptr, libView, E(part));
  EXPECT_EQ("Slot class", std::string(fromClass.m_name));
  // The class has length 5 and radius 1, so the overall size is 5 + 2 * 1 = 7.
  EXPECT_EQ(7.0, fromClass.m_majorDiameter);
  EXPECT_EQ(13, fromClass.m_libraryId);
  // Starts at 1, the answer for an unlinked feature, so the 0 for a linked one has to be written.
  int choice = 1;
  fromClass.GetLibraryChoice(&choice);
  EXPECT_EQ(0, choice);
}

TEST_F(ElongatedLoadTest, AFailingEditLoadStopsWithWhatItRead) {
  // A constructor returns no result, so a failed load can only be seen in the fields. The name is
  // read before the sizes and is therefore filled in, while the major diameter keeps its 0.
  qx::procmodel::InjectFault("IAPSlotFeature::GetDimensions", 1, E_FAIL);
  CFeatSlotData f(0, E(slot), view, E(part));
  qx::procmodel::ClearFaults();
  EXPECT_EQ("S1", std::string(f.m_name));
  EXPECT_EQ(0.0, f.m_majorDiameter);
  // Calling the load again shows the result code. The fault is set anew because it was cleared
  // after construction, and cleared again before returning so that it cannot reach later calls.
  EXPECT_EQ(E_FAIL, [&] {
    qx::procmodel::InjectFault("IAPSlotFeature::GetDimensions", 1, E_FAIL);
    HRESULT hr = f.LoadFromModel();
    qx::procmodel::ClearFaults();
    return hr;
  }());
}

// The heading is part of the text even when no check fails; the expected lines follow it in the
// order the checks run.
const char* const kHead = "The following errors have occurred: \n\n";
const char* const kUp = "Direction Vector can not be 0,0,0. \n";
const char* const kLength = "Length Direction Vector can not be 0,0,0. \n";
const char* const kMajor = "Major Diameter must be greater than 0. \n";
const char* const kWidth = "Width must be greater than 0. \n";
const char* const kDepth = "Depth must be greater than 0. \n";
const char* const kMinor = "Major - Minor Dia must be greater than 0. \n";
const char* const kPerp = "Length vector must be perpendicular to Up vector \n";

TEST(ElongatedValidate, ChecksInOrderAndRefusesWhatIsNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    bool isSlot;
    double up[3], length[3], major, width, depth;
    std::string lines;
  };
  // A length tilt of 0.0017 against the up vector passes and 0.0018 does not, so the limit lies
  // near a tenth of a degree. The row with length (1e-12, 0, 0) is parallel to its up vector and
  // still passes: it is not zero, so the zero check accepts it, and the perpendicular check takes
  // it as (0, 0, 1). NaN compares false with everything, so a plain "not greater than 0" reading
  // is what refuses it; infinity is refused too.
  const Case cases[] = {
      {true, {0, 0, 1}, {1, 0, 0}, 10, 3, 2, ""},
      {true, {0, 0, 1}, {1, 0, 0.0017}, 10, 3, 2, ""},
      {true, {0, 0, 1}, {1, 0, 0.0018}, 10, 3, 2, kPerp},
      {true, {0, 0, 1}, {1, 0, 0}, 3, 3, 2, kMinor},
      {true, {0, 0, 1}, {1, 0, 0}, 0, 0, 0, std::string(kMajor) + kWidth + kDepth + kMinor},
      {true, {0, 0, 1}, {1, 0, 0}, nan, 3, nan, std::string(kMajor) + kDepth + kMinor},
      {false, {0, 0, 1}, {1, 0, 0}, 7, 3, 2, ""},
      {false, {0, 0, 1}, {1, 0, 0.0018}, 7, 3, 2, kPerp},
      // No major against width check for a tab.
      {false, {0, 0, 1}, {1, 0, 0}, 2, 3, 2, ""},
      {false, {0, 0, 0}, {0, 0, 0}, 7, 3, 2, std::string(kUp) + kLength + kPerp},
      // The tab measures a length direction too small to take as (0, 0, 1).
      {false, {1, 0, 0}, {0, 0, 0}, 7, 3, 2, kLength},
      {false, {1, 0, 0}, {1e-12, 0, 0}, 7, 3, 2, ""},
      {false, {0, 0, 1}, {1, 0, 0}, 0, -1, inf, std::string(kMajor) + kWidth + kDepth},
      {false, {0, 0, 1}, {1, 0, 0}, nan, nan, 2, std::string(kMajor) + kWidth},
      {false, {nan, 0, 1}, {1, 0, 0}, 7, 3, 2, std::string(kUp) + kPerp},
  };
  qx::procmodel::Builder b;
  for (const Case& c : cases) {
    std::unique_ptr<CFeatElongatedData> f;
    // No element, view or parent is given, so validation has to work from the values set below
    // alone.
    if (c.isSlot) f = std::make_unique<CFeatSlotData>(5, nullptr, nullptr, nullptr);
    else f = std::make_unique<CFeatTabData>(5, nullptr, nullptr, nullptr);
    // The up vector comes before the length vector here, the reverse of the fixture's Slot and Tab
    // builders. Swapping them would still compile.
    f->SetGeometry(0, 0, 0, c.up[0], c.up[1], c.up[2], c.length[0], c.length[1], c.length[2], c.major, c.width,
                   c.depth);
    EXPECT_EQ(c.lines.empty() ? S_OK : E_FAIL, f->Validate()) << c.lines;
    CString text;
    f->GetErrorText(&text);
    // A valid object leaves the bare heading, so callers must go by the result and not by whether
    // the text is empty.
    EXPECT_EQ(kHead + c.lines, std::string(text));
  }
}

}  // namespace

}  // namespace feat_elongated_data_test
