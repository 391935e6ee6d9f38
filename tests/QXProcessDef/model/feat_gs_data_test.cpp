// General-surface objects: loading by mode, the picked B-rep's reference,
// and stores that leave the tree whole when they fail.
#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "com/creation.h"
#include "model/CFeatGSData.h"
#include "model/ModelLookup.h"
#include "records_fixture.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

namespace feat_gs_data_test {

namespace {

using modeltest::As;
using modeltest::ChildNames;
using modeltest::ModelTest;
using recordtest::Call;

CComPtr<IAPElement> E(IAPNode* n) { return As<IAPElement>(n); }

struct GSTest : ModelTest {
  CComPtr<IAPElement> partElement = E(part);
  // Makes a surface through the document itself, names it and appends it to the part, so it comes
  // after H1 to H3 in the child list.
  CComPtr<IAPNode> NewSurface(const char* name) {
    CComPtr<IAPNode> node;
    b.document()->CreateProcessElement(CLSID_APGeneralSurfaceFeature, IID_IAPNode,
                                       reinterpret_cast<void**>(&node));
    As<IAPElement>(node.p)->SetName(name);
    b.document()->AddChild(part, node);
    return node;
  }
  // Any toolkit handle will do: the model only holds references on it.
  CComPtr<IUnknown> Handle() {
    CComPtr<IUnknown> handle;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&handle));
    return handle;
  }
};

TEST_F(GSTest, EditReadsTheSurfaceAndHoldsItsBrep) {
  CComPtr<IAPNode> gs = NewSurface("GS");
  CComPtr<IUnknown> brep = Handle();
  As<IAPFeature>(gs.p)->SetJtBrep(brep);
  // Red alone is negative here, and that is enough for the load to treat the surface as having no
  // colour of its own.
  As<IAPFeature>(gs.p)->SetFeatureColor(-1, 0, 0);
  CComPtr<IAPFeature> feature = As<IAPFeature>(gs.p);
  feature->SetSizeDistributionType(static_cast<APDistribType>(4));
  feature->SetSizeDistributionValues(0.5, 3.5);
  CFeatGSData f(0, E(gs), view, partElement);
  EXPECT_EQ("GS", std::string(f.m_name));
  // Pointer equality matters: the object holds the model's B-rep itself and not a copy.
  EXPECT_EQ(brep.p, f.m_jtBrep.p);
  EXPECT_EQ(1, f.m_useCommonPartColor);
  EXPECT_EQ(4, f.m_sizeDistrib);
  EXPECT_EQ(3.5, f.m_sizeKurtosis);
  CComPtr<IUnknown> out;
  f.GetJtBrep(&out);
  EXPECT_EQ(brep.p, out.p);
}

TEST_F(GSTest, EditingAnotherKindStopsAfterTheTexts) {
  // H1 is no surface. Its name is read before the type matters, then the load gives up, so the
  // distribution keeps the 5 it got from construction. The constructor hides the failure; the
  // direct call returns it.
  CFeatGSData f(0, E(h1), view, partElement);
  EXPECT_EQ("H1", std::string(f.m_name));
  EXPECT_EQ(E_FAIL, f.LoadFromModel());
  EXPECT_EQ(5, f.m_sizeDistrib);
}

TEST_F(GSTest, CreationTakesTheDocumentsDefaultOrTheFallback) {
  CFeatGSData fallback(1, nullptr, view, partElement);
  EXPECT_EQ("General Surface", std::string(fallback.m_name));
  EXPECT_EQ(1, fallback.m_useCommonPartColor);
  EXPECT_EQ(1.0, fallback.m_color[2]);
  // Unlike a slot or tab, which starts with characteristic 10 and both tolerances, a new surface
  // has 12 and no size tolerance.
  EXPECT_EQ(12, fallback.m_pLocTol->m_characteristic);
  EXPECT_EQ(1, fallback.m_pLocTol->m_present);
  EXPECT_EQ(0, fallback.m_pSizeTol->m_present);
  EXPECT_EQ(1, fallback.m_formDistrib);

  // A default of another type is passed over; a surface is taken.
  b.document()->SetFeatureAsDefault(As<IAPFeature>(h1.p));
  CComPtr<IAPNode> gs = NewSurface("Default GS");
  // With a red that is not negative the surface has its own colour, so the new object must not
  // fall back to the part's.
  As<IAPFeature>(gs.p)->SetFeatureColor(0.1, 0.2, 0.3);
  As<IAPFeature>(gs.p)->SetJtBrep(Handle());
  b.document()->SetFeatureAsDefault(As<IAPFeature>(gs.p));
  CFeatGSData fromDefault(2, nullptr, view, partElement);
  EXPECT_EQ("Default GS", std::string(fromDefault.m_name));
  EXPECT_EQ(0.1, fromDefault.m_color[0]);
  EXPECT_EQ(0, fromDefault.m_useCommonPartColor);
  EXPECT_EQ(1, fromDefault.m_isDefault);
  EXPECT_EQ(nullptr, fromDefault.m_jtBrep.p);  // the default's B-rep stays its own
}

TEST_F(GSTest, StoresByMode) {
  CFeatGSData created(1, nullptr, view, partElement);
  // Having a B-rep is what makes the store mark the feature as based on real geometry, checked
  // below.
  created.SetJtBrep(Handle());
  ASSERT_EQ(S_OK, created.StoreToModel());
  EXPECT_EQ("H1 H2 H3 General Surface", ChildNames(part));
  long real = 0;
  As<IAPFeature>(created.m_pElement.p)->GetBasedOnRealGeometry(&real);
  EXPECT_EQ(1, real);
  int count = 0;
  As<IAPFeature>(created.m_pElement.p)->GetNumTolerances(&count);
  // One tolerance is written: the fallback has the location tolerance present and the size
  // tolerance absent.
  EXPECT_EQ(1, count);

  // Two default stores make two defaults, neither in the tree.
  CFeatGSData asDefault(2, nullptr, view, partElement);
  ASSERT_EQ(S_OK, asDefault.StoreToModel());
  ASSERT_EQ(S_OK, asDefault.StoreToModel());
  EXPECT_EQ("H1 H2 H3 General Surface", ChildNames(part));
}

TEST_F(GSTest, AFailingStoreLeavesTheTreeAsItWas) {
  CComPtr<IAPNode> gs = NewSurface("GS");
  // Shorter than the list for slots and tabs: here a failing data source, sigma range or library
  // link call is not excused and has to fail the store.
  const std::set<std::string> ignored = {"IAPElement::SetName", "IAPElement::SetDescription",
                                         "IAPPart::GetJtFileName", "IAPPart::IsColorSet", "IAPPart::GetColor",
                                         // read as the other features read it: unreadable means not one
                                         "IAPElement5::GetIsLibraryElement"};
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    recordtest::FailEachCall(
        [&]() -> std::function<HRESULT()> {
          auto f = std::make_shared<CFeatGSData>(mode, mode == 0 ? E(gs).p : nullptr, view, partElement);
          // Switches off the one tolerance that a fallback surface starts with.
          f->m_pLocTol->m_present = 0;
          return [f] { return f->StoreToModel(); };
        },
        [&] { return recordtest::TreeText(part); }, ignored);
  }
}

// A surface whose document held only a face the read could not make,
// brought in under the process root: it holds no B-rep and keeps the face.
struct Read {
  CComPtr<IAPNode> plate, surface;
};
// Writes a small document to a temporary file, opens it on its own and imports it below root. Each
// call adds another assembly, so every case gets an untouched surface.
Read SurfaceReadWithoutFaces(IAPDocument* into, IAPNode* root) {
  const std::string path = testing::TempDir() + "/surface_read_without_faces.pdo";
  {
    // The inner block closes the stream, so the whole text is on disk before the document is
    // opened.
    std::ofstream out(path);
    // The surface claims real geometry, but its only face lists a single number in loops, an odd
    // count that cannot be read as a face.
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n"
           "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n"
           "<e k=\"part\" id=\"2\" name=\"Plate\" children=\"3\" jt=\"plate.jt\"/>\n"
           "<e k=\"general-surface\" id=\"3\" name=\"Surface\" real=\"1\">\n"
           "<brepFace loops=\"4\"/>\n</e>\n</pdo>\n";
  }
  CComPtr<IAPDocument> read;
  QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                      reinterpret_cast<void**>(&read));
  // S_FALSE and not S_OK: the document opens, but part of it could not be read.
  EXPECT_EQ(S_FALSE, read->OpenDocument(path.c_str()));
  EXPECT_EQ(S_OK, into->ImportDocument(read, root));
  int count = 0;
  root->GetNumChildren(&count);
  CComPtr<IAPNode> imported;
  Read r;
  // The import is appended, so the last child is the new assembly, whatever root held before. Its
  // first child is the plate, and the plate's first child is the surface.
  root->GetChild(count - 1, &imported);
  imported->GetChild(0, &r.plate);
  r.plate->GetChild(0, &r.surface);
  return r;
}

// Gives the text kept for faces that could not be read; it is empty once they have been dropped.
std::string Unread(IAPNode* surface) {
  CString text;
  EXPECT_EQ(S_OK, ReadUnreadJtFaces(As<IAPFeature>(surface), &text));
  return std::string(text);
}

// An untouched store leaves such a surface as it was read; Remove Brep
// drops the face, and a removal that fails part-way keeps it.
TEST_F(GSTest, RemoveBrepDropsTheFacesKeptUnreadOfASurfaceReadWithoutABrep) {
  // The call after the drop, made to fail.
  Call after;
  {
    const Read r = SurfaceReadWithoutFaces(b.document(), b.root());
    CFeatGSData f(0, E(r.surface), view, E(r.plate));
    f.RemoveJtBrep();
    // A trial run records the store's calls, so the call to fail is found by its place after the
    // drop and its name need not be written here. If the store's order changes, the test follows.
    const std::vector<Call> calls = recordtest::CallsOf([&] { f.StoreToModel(); });
    auto drop = std::find_if(calls.begin(), calls.end(),
                             [](const Call& c) { return c.method == "IAPFeature::SetUnreadJtFacesKept"; });
    ASSERT_NE(calls.end(), drop);
    // The drop must not be the store's last call, or there would be nothing after it to fail.
    ASSERT_NE(calls.end(), drop + 1);
    after = drop[1];
  }
  struct Case {
    const char* what;
    bool remove;
    bool fail;
    bool kept;
    long real;  // the mark of real geometry after a store that succeeded
  };
  // In the last row the drop has already happened when the fault strikes, so finding the face
  // still there means the store put it back. That row's real value is not compared.
  const Case kCases[] = {
      {"untouched", false, false, true, 1},
      {"removed", true, false, false, 0},
      {"removed, failing after the drop", true, true, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Read r = SurfaceReadWithoutFaces(b.document(), b.root());
    IAPNode* surface = r.surface;
    const std::string read = Unread(surface);
    // Makes sure the face was kept by the import; otherwise the "removed" case would pass without
    // proving anything.
    ASSERT_EQ("B-rep face 1 of 1: 'loops' holds an odd count of numbers", read);
    CFeatGSData f(0, E(surface), view, E(r.plate));
    EXPECT_EQ(read, std::string(f.m_unreadFaces));
    if (c.remove) f.RemoveJtBrep();
    if (c.fail) qx::procmodel::InjectFault(after.method, after.nth, E_FAIL);
    const HRESULT hr = f.StoreToModel();
    // Cleared before the surface is read again, so that an unused fault cannot disturb the checks.
    qx::procmodel::ClearFaults();
    EXPECT_EQ(c.fail ? E_FAIL : S_OK, hr);
    EXPECT_EQ(c.kept ? read : std::string(), Unread(surface));
    if (c.fail) continue;
    long real = -1;
    As<IAPFeature>(surface)->GetBasedOnRealGeometry(&real);
    // An untouched surface keeps its mark of 1 although it holds no B-rep; only the removal turns
    // it to 0.
    EXPECT_EQ(c.real, real);
  }
}

}  // namespace

}  // namespace feat_gs_data_test
