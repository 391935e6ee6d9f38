// Picked faces through Save and Open: a feature keeps the faces it holds,
// each as it was; a face the read cannot make again is said, kept as it
// stands and written back in its place, and the rest of the file is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "jt/JtBrepBuild.h"
#include "jt/JtFaceData.h"
#include "support.h"

namespace faces_test {
namespace {

using pmtest::As;

std::vector<jt::FaceData> FacesOf(IUnknown* feature) {
  CComPtr<IUnknown> held;
  As<IAPFeature>(feature)->GetJtBrep(&held);
  std::vector<jt::FaceData> out;
  if (CComQIPtr<JtBrep> b(held.p); b) {
    EXPECT_TRUE(jt::ReadFaces(*b, out));
  }
  return out;
}

std::string Unread(IUnknown* feature) {
  char text[1024] = {};
  EXPECT_EQ(S_OK, As<IAPFeature>(feature)->GetUnreadJtFaces(text, sizeof text));
  return text;
}

// Faces a pick can hand a feature, and faces no pick makes.
JtBrep* Planar() {
  const double origin[3] = {1.0 / 3, -2.5e-7, 10}, normal[3] = {0, 0.6, 0.8};
  return JtBrep::MakePlanarFace(origin, normal, 200, 1e-3);
}
JtBrep* Cylinder() {
  auto* b = new JtBrep;
  const double origin[3] = {20, 20, 10}, axis[3] = {0, 0, -1};
  jt::AddCylinderFace(*b, origin, axis, 2.55, 0, 10);
  return b;
}
// A reversed, weighted face with an anti-hole whose second coedge runs
// against its edge, and a second face without loops.
JtBrep* Trimmed() {
  auto* b = new JtBrep;
  JtBrepNURBSSurface* surface = nullptr;
  JtBrepFace* face = jt::NewFace(*b, surface);
  const double knots[4] = {0, 0, 1, 1};
  const double points[16] = {2, 4, 6, 2, 4, 0, 0, 2, 0, 4, 0, 0.5, 4, 4, 0, 2};
  surface->setInternals(2, 2, 2, 2, knots, knots, points, 4);
  face->setNormalReverseFlag(true);
  JtBrepLoop* loop = nullptr;
  b->newLoopOnFace(face, loop);
  loop->setAntiHoleLoopFlag(true);
  const double a[3] = {1, 2, 3}, c[3] = {4, 5, 6}, u0[2] = {0.25, 0.5}, u1[2] = {0.75, 0.5};
  jt::AddCoedge(*b, loop, a, c, u0, u1);
  jt::AddCoedge(*b, loop, c, a, u1, u0);
  b->coedge(loop, 1)->setXYZReversed(true);
  JtBrepFace* plain = jt::NewFace(*b, surface);
  const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  surface->setInternals(2, 2, 2, 2, knots, knots, flat, 3);
  plain->setNormalReverseFlag(false);
  return b;
}
// A face without a surface whose coedge has no curves.
JtBrep* Bare() {
  auto* b = new JtBrep;
  JtBrepFace* face = jt::NewShellFace(*b);
  JtBrepLoop* loop = nullptr;
  JtBrepCoedge* coedge = nullptr;
  b->newLoopOnFace(face, loop);
  b->newCoedgeOnLoop(loop, coedge);
  return b;
}

struct Shape {
  const char* name;
  JtBrep* (*make)();
};
const Shape kShapes[] = {{"planar", Planar}, {"cylinder", Cylinder}, {"trimmed", Trimmed}, {"bare", Bare}};

std::string Path(const std::string& name) { return pmtest::TempDir() + "/" + name; }

CComPtr<IAPDocument> Opened(const std::string& path, HRESULT expected = S_OK) {
  CComPtr<IAPDocument> doc = pmtest::Create<IAPDocument>(CLSID_APDocument);
  EXPECT_EQ(expected, doc->OpenDocument(path.c_str())) << path;
  return doc;
}

template <class I>
CComPtr<I> Find(IAPDocument* doc, const std::string& compound) {
  CComPtr<IAPNode> n;
  EXPECT_EQ(S_OK, doc->GetNodeWithCompoundName(compound.c_str(), &n)) << compound;
  return As<I>(n.p);
}

// Every kind of feature, given each shape: after Save and Open the same
// faces, face by face and number by number, and the same location; a
// second save writes the same bytes.
TEST(PickedFaces, EveryFeatureKeepsItsFacesThroughSaveAndOpen) {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part", "gone.jt");
  using Make = std::function<CComPtr<IAPNode>(const std::string&)>;
  const std::pair<const char*, Make> kinds[] = {
      {"general surface", [&](const std::string& n) { return b.GeneralSurface(part, n.c_str()); }},
      {"plane", [&](const std::string& n) { return b.Plane(part, n.c_str(), {0, 0, 0}, {0, 0, 1}, 1, 1); }},
      {"hole", [&](const std::string& n) { return b.Hole(part, n.c_str(), {0, 0, 0}, {0, 0, 1}, 1, 2); }},
      {"pin", [&](const std::string& n) { return b.Pin(part, n.c_str(), {0, 0, 0}, {0, 0, 1}, 1, 2); }},
      {"slot", [&](const std::string& n) { return b.Slot(part, n.c_str(), {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 9, 1, 2); }},
      {"point", [&](const std::string& n) { return b.Point(part, n.c_str(), {0, 0, 0}, {0, 0, 1}); }},
  };
  struct Held {
    std::string name;
    std::vector<jt::FaceData> faces;
    double location[3];
  };
  std::vector<Held> held;
  for (const auto& [kind, make] : kinds)
    for (const Shape& shape : kShapes) {
      const std::string name = std::string(kind) + " " + shape.name;
      CComPtr<IAPNode> feature = make(name);
      JtBrep* brep = shape.make();
      const HRESULT hr = As<IAPFeature>(feature.p)->SetJtBrep(brep);
      brep->unref();
      // A plane takes only faces it can fit.
      if (std::string(kind) == "plane" && hr == E_INVALIDARG) continue;
      ASSERT_EQ(S_OK, hr) << name;
      Held& h = held.emplace_back(Held{name, FacesOf(feature), {0, 0, 0}});
      if (CComPtr<IAPPlaneFeature> p = As<IAPPlaneFeature>(feature.p)) p->GetLocation(h.location);
    }
  ASSERT_GT(held.size(), 20u);
  const std::string path = Path("faces.pdo");
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> back = Opened(path);
  for (const Held& h : held) {
    SCOPED_TRACE(h.name);
    CComPtr<IAPFeature> f = Find<IAPFeature>(back, "Process:Part:" + h.name);
    ASSERT_TRUE(f);
    EXPECT_EQ(h.faces, FacesOf(f));
    long real = 0;
    f->GetBasedOnRealGeometry(&real);
    EXPECT_EQ(1, real);
    EXPECT_EQ("", Unread(f));
    double at[3] = {0, 0, 0};
    if (CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(f.p)) plane->GetLocation(at);
    EXPECT_EQ(std::vector<double>(h.location, h.location + 3), std::vector<double>(at, at + 3));
  }
  EXPECT_EQ(pmtest::ReadFile(path), pmtest::Snapshot(back));
}

// The line of the text that holds the n-th face record, with one attribute
// given another value (or taken out).
std::string Damaged(std::string text, int record, const std::string& key, const char* value, int* line) {
  std::size_t at = 0;
  for (int r = 0; r < record; ++r) at = text.find("<brepFace", at + 1);
  *line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  const std::size_t end = text.find('\n', at);
  std::string face = text.substr(at, end - at);
  const std::size_t from = face.find(" " + key + "=\"");
  if (from == std::string::npos) {
    face.insert(face.size() - 2, " " + key + "=\"" + value + "\"");
  } else {
    const std::size_t close = face.find('"', from + key.size() + 3);
    face.replace(from, close + 1 - from, value ? " " + key + "=\"" + value + "\"" : std::string());
  }
  return text.replace(at, end - at, face);
}

struct Damage {
  const char* what;
  const char* key;
  const char* value;  // null: the attribute taken out
  const char* why;
};
const Damage kDamage[] = {
    {"a word that is no number", "points", "0 0 x 0 0 0 200 0 0 0 0 10", "bad value of 'points'"},
    {"a point short", "points", "0 0 0 200 0 0 0 0 10 200 0", "'points' holds 11 numbers where the surface has 2 x 2 points of 3"},
    {"a knot short", "knots", "0 0 1 1 0 0 1", "'knots' holds 7 numbers where the surface has 8"},
    {"a surface of an order 0", "surface", "0 2 2 2 3", "the surface: an order below 1"},
    {"knots without a surface", "surface", nullptr, "knots or points without a surface"},
    {"a loop's half", "loops", "4", "'loops' holds an odd count of numbers"},
    {"a coedge more than the loops have", "loops", "5 0", "'coedges' holds 28 numbers where the loops have 5 coedges of 7"},
    {"curves cut short", "curves", "0 0 1 1", "'curves' holds fewer numbers than the coedges have"},
    {"a mark neither 0 nor 1", "reversed", "2", "'reversed' is neither 0 nor 1"},
};

// A general surface of two faces and a plane of one, saved; the faces each
// held as built.
std::string SurfaceAndPlane(const std::string& name, std::vector<jt::FaceData>* surfaceFaces = nullptr,
                            std::vector<jt::FaceData>* planeFaces = nullptr) {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "plate.jt");
  CComPtr<IAPNode> surface = b.GeneralSurface(part, "Surface");
  CComPtr<IAPNode> plane = b.Plane(part, "Top", {0, 0, 0}, {0, 0, 1}, 1, 1);
  const double origin[3] = {0, 0, 0}, normal[3] = {0, 1, 0}, at[3] = {20, 20, 10}, axis[3] = {0, 0, -1};
  JtBrep* two = JtBrep::MakePlanarFace(origin, normal, 200, 10);
  jt::AddCylinderFace(*two, at, axis, 2.55, 0, 10);
  EXPECT_EQ(S_OK, As<IAPFeature>(surface.p)->SetJtBrep(two));
  two->unref();
  JtBrep* top = Planar();
  EXPECT_EQ(S_OK, As<IAPFeature>(plane.p)->SetJtBrep(top));
  top->unref();
  if (surfaceFaces) *surfaceFaces = FacesOf(surface);
  if (planeFaces) *planeFaces = FacesOf(plane);
  const std::string path = Path(name);
  EXPECT_EQ(S_OK, b.document()->Save(path.c_str()));
  return pmtest::ReadFile(path);
}

// A general surface of two faces, the first damaged in each way: the open
// says which face of which feature, keeps the first face and the rest of
// the document, and the feature says so; a save writes the damaged face
// back where it stood, until the feature is given other faces.
TEST(PickedFaces, AFaceTheReadCannotMakeIsSaidKeptAndWrittenBackInItsPlace) {
  std::vector<jt::FaceData> surfaceFaces, planeFaces;
  const std::string text = SurfaceAndPlane("two_faces.pdo", &surfaceFaces, &planeFaces);
  ASSERT_FALSE(::testing::Test::HasFailure());

  int n = 0;
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.what);
    int line = 0;
    const std::string damaged = Damaged(text, 1, d.key, d.value, &line);
    const std::string path = Path("damaged_face" + std::to_string(n++) + ".pdo");
    pmtest::WriteFile(path, damaged);
    CComPtr<IAPDocument> doc = Opened(path, S_FALSE);
    char said[1024] = {};
    As<IAPDocument2>(doc.p)->GetLastError(said, sizeof said);
    const std::string where = path + ":" + std::to_string(line) + ": Process:Plate:Surface: ";
    EXPECT_EQ(0u, std::string(said).find(where + "B-rep face 1 of 2: " + d.why)) << said;
    CComPtr<IAPFeature> s = Find<IAPFeature>(doc, "Process:Plate:Surface");
    EXPECT_EQ(std::vector<jt::FaceData>(surfaceFaces.begin() + 1, surfaceFaces.end()), FacesOf(s));
    EXPECT_EQ(std::string(said).substr(where.size()), Unread(s));
    EXPECT_EQ(planeFaces, FacesOf(Find<IAPFeature>(doc, "Process:Plate:Top")));
    const std::string saved = Path("resaved.pdo");
    ASSERT_EQ(S_OK, doc->Save(saved.c_str()));
    EXPECT_EQ(damaged, pmtest::ReadFile(saved)) << "the damaged face written back where it stood";

    // Other faces take its place; the faces it was read with bring it back
    // (a sheet's Cancel puts them back).
    CComPtr<IUnknown> read;
    s->GetJtBrep(&read);
    JtBrep* other = Planar();
    ASSERT_EQ(S_OK, s->SetJtBrep(other));
    other->unref();
    EXPECT_EQ("", Unread(s));
    const std::size_t at = damaged.find("<brepFace");
    EXPECT_EQ(std::string::npos, pmtest::Snapshot(doc).find(damaged.substr(at, damaged.find('\n', at) - at)));
    ASSERT_EQ(S_OK, s->SetJtBrep(read));
    EXPECT_EQ(damaged, pmtest::Snapshot(doc));
  }
}

std::ptrdiff_t Count(const std::string& text, const std::string& what) {
  std::ptrdiff_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

long UnreadSize(IAPFeature* feature) {
  long size = -1;
  EXPECT_EQ(S_OK, feature->GetUnreadJtFacesSize(&size));
  return size;
}

// Faces kept unread leave with a removal of the B-rep, whatever the feature
// read: the list is empty, the save writes them no more and its reopen says
// nothing. A removal put back (an edit that failed) keeps them again. Other
// faces given in their place drop them too, and no B-rep after those brings
// them back.
TEST(PickedFaces, ARemovalOrOtherFacesDropTheFacesKeptUnread) {
  const std::string text = SurfaceAndPlane("removal.pdo");
  struct Case {
    const char* what;
    std::vector<int> damaged;  // face records, from 1: the surface's 1 and 2, the plane's 3
    const char* feature;
    bool pick;  // other faces given in place of a removal
    std::size_t facesLeft;  // those read, before the removal
  };
  const Case kCases[] = {
      {"a surface that read none of its faces", {1, 2}, "Process:Plate:Surface", false, 0},
      {"a surface that read one of two", {2}, "Process:Plate:Surface", false, 1},
      {"a plane whose only face is damaged, given a face", {3}, "Process:Plate:Top", true, 0},
      {"a surface that read none, given a face", {1, 2}, "Process:Plate:Surface", true, 0},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string damaged = text;
    int line = 0;
    for (int record : c.damaged) damaged = Damaged(damaged, record, "loops", "4", &line);
    const std::string path = Path("removal" + std::to_string(n++) + ".pdo");
    pmtest::WriteFile(path, damaged);
    CComPtr<IAPDocument> doc = Opened(path, S_FALSE);
    CComPtr<IAPFeature> f = Find<IAPFeature>(doc, c.feature);
    ASSERT_TRUE(f);
    ASSERT_EQ(c.facesLeft, FacesOf(f).size());
    const std::string unread = Unread(f);
    ASSERT_NE("", unread);
    EXPECT_EQ(static_cast<long>(unread.size()), UnreadSize(f));
    CComPtr<IUnknown> read;
    f->GetJtBrep(&read);

    auto drop = [&] {
      if (c.pick) {
        JtBrep* other = Planar();
        ASSERT_EQ(S_OK, f->SetJtBrep(other));
        other->unref();
        EXPECT_EQ(E_FAIL, f->SetUnreadJtFacesKept(1)) << "kept again beside other faces";
        ASSERT_EQ(S_OK, f->SetJtBrep(nullptr));
      } else {
        ASSERT_EQ(S_OK, f->SetJtBrep(nullptr));
        ASSERT_EQ(S_OK, f->SetUnreadJtFacesKept(0));
      }
    };
    drop();
    EXPECT_EQ("", Unread(f));
    EXPECT_EQ(0, UnreadSize(f));
    // Put back as an edit that failed puts it back: the same text again.
    ASSERT_EQ(S_OK, f->SetJtBrep(read));
    ASSERT_EQ(S_OK, f->SetUnreadJtFacesKept(1));
    EXPECT_EQ(unread, Unread(f));
    const std::string kept = pmtest::Snapshot(doc);
    EXPECT_EQ(static_cast<std::ptrdiff_t>(c.damaged.size()), Count(kept, "loops=\"4\""));

    drop();
    const std::string saved = Path("removed.pdo");
    ASSERT_EQ(S_OK, doc->Save(saved.c_str()));
    const std::string written = pmtest::ReadFile(saved);
    EXPECT_EQ(0, Count(written, "loops=\"4\"")) << written;
    CComPtr<IAPDocument> back = Opened(saved, S_OK);
    CComPtr<IAPFeature> again = Find<IAPFeature>(back, c.feature);
    ASSERT_TRUE(again);
    EXPECT_EQ("", Unread(again));
    EXPECT_TRUE(FacesOf(again).empty());
  }
}

// However many faces are kept unread, the list is given whole, and its size
// is that of the text.
TEST(PickedFaces, TheListOfManyFacesKeptUnreadIsGivenWhole) {
  int line = 0;
  std::string text = Damaged(SurfaceAndPlane("many.pdo"), 1, "points", "0 0 0 200 0 0 0 0 10 200 0", &line);
  const std::size_t at = text.find("<brepFace"), end = text.find('\n', at);
  const std::string record = text.substr(at, end - at);
  std::string records;
  for (int i = 0; i < 30; ++i) records += record + "\n";
  text.replace(at, end + 1 - at, records);
  const std::string path = Path("many_damaged.pdo");
  pmtest::WriteFile(path, text);
  CComPtr<IAPDocument> doc = Opened(path, S_FALSE);
  CComPtr<IAPFeature> f = Find<IAPFeature>(doc, "Process:Plate:Surface");
  ASSERT_TRUE(f);
  const long size = UnreadSize(f);
  ASSERT_GT(size, 2048);
  std::string list(static_cast<std::size_t>(size) + 1, '\0');
  ASSERT_EQ(S_OK, f->GetUnreadJtFaces(list.data(), size + 1));
  list.resize(static_cast<std::size_t>(size));
  EXPECT_EQ(30, 1 + std::count(list.begin(), list.end(), '\n'));
  const std::string why = ": 'points' holds 11 numbers where the surface has 2 x 2 points of 3";
  EXPECT_EQ(0u, list.find("B-rep face 1 of 31" + why + "\n"));
  EXPECT_TRUE(list.ends_with("\nB-rep face 30 of 31" + why)) << list;
  EXPECT_EQ(S_FALSE, f->GetUnreadJtFaces(list.data(), size)) << "one short of the text";
}

// The text with the n-th face record (from 1) given in place of its line.
std::string WithRecord(std::string text, int record, const std::string& face) {
  std::size_t at = 0;
  for (int r = 0; r < record; ++r) at = text.find("<brepFace", at + 1);
  return text.replace(at, text.find('\n', at) - at, face);
}

// The element's piece of a saved text: from its line to the end of its
// child elements.
std::string PieceOf(const std::string& text, const std::string& kind) {
  const std::size_t at = text.find("<e k=\"" + kind + "\"");
  return at == std::string::npos ? std::string() : text.substr(at, text.find("</e>\n", at) + 5 - at);
}

// A face record the read cannot make, however its attributes stand (empty,
// blank, unknown, of a long name), is written back as it stood: open, save,
// open, save gives the record as it stood both times, kept both times, the
// two saves the same bytes, the same faces read each time, and the save's
// room holds the feature's piece as it is written. A copy carries it too.
TEST(PickedFaces, AKeptRecordIsWrittenBackAsItStood) {
  std::vector<jt::FaceData> surfaceFaces, planeFaces;
  const std::string text = SurfaceAndPlane("kept.pdo", &surfaceFaces, &planeFaces);
  ASSERT_FALSE(::testing::Test::HasFailure());
  // Past what a save's room holds beside its largest piece.
  const std::string longName(std::size_t{1} << 20, 'n');
  const struct {
    const char* what;
    int record;  // the surface's 1 and 2, the plane's 3
    std::string face;
    const char* feature;
    const char* kind;
  } cases[] = {
      {"an empty surface", 3, "<brepFace surface=\"\"/>", "Top", "plane"},
      {"an empty surface and blank knots", 3, "<brepFace surface=\"\" knots=\"  \"/>", "Top", "plane"},
      {"only blanks and empties", 3,
       "<brepFace surface=\" \" knots=\"\" points=\"   \" loops=\"\" coedges=\" \" curves=\"\"/>", "Top", "plane"},
      {"an empty surface beside an intact face", 2, "<brepFace surface=\"\"/>", "Surface", "general-surface"},
      {"an unknown name of 33 bytes", 1, "<brepFace surface=\"1\" an_attribute_name_of_thirty_three=\"0\"/>", "Surface",
       "general-surface"},
      {"an unknown empty name of a mebibyte", 1, "<brepFace " + longName + "=\"\" surface=\"\"/>", "Surface",
       "general-surface"},
      {"unknown names with escapes", 3,
       "<brepFace later=\"a&amp;b&#9;&lt;c&gt;&quot;\" surface=\"2 2\" x=\"\" reversed=\"1\"/>", "Top", "plane"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = Path("kept_in" + std::to_string(n) + ".pdo");
    const std::string first = Path("kept_s1_" + std::to_string(n) + ".pdo");
    const std::string second = Path("kept_s2_" + std::to_string(n++) + ".pdo");
    pmtest::WriteFile(in, WithRecord(text, c.record, c.face));
    const std::string name = std::string("Process:Plate:") + c.feature;
    std::vector<std::size_t> faces;
    std::vector<std::string> unread;
    for (const auto& [from, to] : {std::pair{in, first}, std::pair{first, second}}) {
      CComPtr<IAPDocument> doc = Opened(from, S_FALSE);
      CComPtr<IAPFeature> f = Find<IAPFeature>(doc, name);
      ASSERT_TRUE(f);
      faces.push_back(FacesOf(f).size());
      unread.push_back(Unread(f));
      EXPECT_EQ(0u, unread.back().find("B-rep face ")) << unread.back();
      ASSERT_EQ(S_OK, doc->Save(to.c_str()));
      const std::string saved = pmtest::ReadFile(to);
      EXPECT_NE(std::string::npos, saved.find("\n" + c.face + "\n")) << "the record as it stood";
      unsigned long long room = 0;
      ASSERT_EQ(S_OK, CComQIPtr<IAPDocument3>(doc.p)->GetSaveRoom(&room));
      EXPECT_GE(room, PieceOf(saved, c.kind).size());
      // A copy reads what the save writes.
      CComPtr<IAPNode> copy, copied;
      ASSERT_EQ(S_OK, doc->CopyNode(Find<IAPNode>(doc, "Process:Plate"), &copy, 1));
      for (int i = 0; SUCCEEDED(copy->GetChild(i, &copied)); ++i, copied.Release()) {
        char got[256] = {};
        As<IAPElement>(copied.p)->GetName(got, sizeof got);
        if (std::string(got) == c.feature) break;
      }
      ASSERT_TRUE(copied);
      EXPECT_EQ(unread.back(), Unread(copied));
      EXPECT_EQ(faces.back(), FacesOf(copied).size());
    }
    EXPECT_EQ(pmtest::ReadFile(first), pmtest::ReadFile(second));
    EXPECT_EQ(faces[0], faces[1]);
    EXPECT_EQ(unread[0], unread[1]);
  }
}

// A kept record's attribute name that a process document cannot carry (a
// character past Latin-1, in a file of another encoding) could not be
// written back: the open is refused, naming the line and the face, rather
// than a save the next open refuses. One of Latin-1 characters is kept.
TEST(PickedFaces, ARecordWhoseNameNoDocumentCarriesIsRefusedAtTheOpen) {
  const std::string head =
      "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n"
      "<e k=\"part\" id=\"2\" name=\"Plate\" children=\"3\" jt=\"plate.jt\"/>\n"
      "<e k=\"general-surface\" id=\"3\" name=\"Surface\" real=\"1\">\n";
  const std::string path = Path("name_past_latin1.pdo"), saved = Path("name_latin1_saved.pdo");
  pmtest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + head +
                              "<brepFace surface=\"\" \xC4\x80" "bc=\"x\"/>\n</e>\n</pdo>\n");
  CComPtr<IAPDocument> refused = Opened(path, E_FAIL);
  char said[512] = {};
  As<IAPDocument2>(refused.p)->GetLastError(said, sizeof said);
  EXPECT_EQ(path + ":6: B-rep face 1: the attribute name \"\xC4\x80" "bc\" holds a character a process document "
            "cannot carry", said);

  const std::string latin = "<brepFace surface=\"\" \xC9t\xE9=\"x\"/>";
  pmtest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + head + latin + "\n</e>\n</pdo>\n");
  CComPtr<IAPDocument> doc = Opened(path, S_FALSE);
  ASSERT_EQ(S_OK, doc->Save(saved.c_str()));
  EXPECT_NE(std::string::npos, pmtest::ReadFile(saved).find("\n" + latin + "\n"));
  Opened(saved, S_FALSE);
}

// A copy, and an import, carries the faces, its own, and the faces kept
// unread.
TEST(PickedFaces, ACopyCarriesItsOwnFacesAndThoseKeptUnread) {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "plate.jt");
  CComPtr<IAPNode> surface = b.GeneralSurface(part, "Surface");
  JtBrep* faces = Trimmed();
  ASSERT_EQ(S_OK, As<IAPFeature>(surface.p)->SetJtBrep(faces));
  faces->unref();
  const std::string path = Path("copied.pdo");
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  int line = 0;
  pmtest::WriteFile(path, Damaged(pmtest::ReadFile(path), 1, "curves", "1 2 3", &line));
  CComPtr<IAPDocument> doc = Opened(path, S_FALSE);
  CComPtr<IAPNode> read = Find<IAPNode>(doc, "Process:Plate"), copy;
  ASSERT_EQ(S_OK, doc->CopyNode(read, &copy, 1));
  CComPtr<IAPNode> copied;
  ASSERT_EQ(S_OK, copy->GetChild(0, &copied));
  CComPtr<IAPNode> original = Find<IAPNode>(doc, "Process:Plate:Surface");
  EXPECT_EQ(FacesOf(original), FacesOf(copied));
  ASSERT_EQ(1u, FacesOf(copied).size());
  CComPtr<IUnknown> a, c;
  As<IAPFeature>(original.p)->GetJtBrep(&a);
  As<IAPFeature>(copied.p)->GetJtBrep(&c);
  EXPECT_NE(a.p, c.p);
  EXPECT_EQ(Unread(original), Unread(copied));
  EXPECT_NE("", Unread(copied));

  // Imported into another document, the same.
  qx::procmodel::Builder into;
  ASSERT_EQ(S_OK, into.document()->ImportDocument(doc, into.root()));
  CComPtr<IAPNode> imported = Find<IAPNode>(into.document(), "Process:Process:Plate:Surface");
  EXPECT_EQ(FacesOf(original), FacesOf(imported));
  EXPECT_EQ(Unread(original), Unread(imported));
}

// A file of before faces were kept opens as it did: a plane based on real
// geometry without its face; what the reader does not know (an attribute,
// a child element: the faces, to an older reader) is passed over.
TEST(PickedFaces, OlderFilesOpenAsTheyDidAndUnknownPartsArePassedOver) {
  const std::string path = Path("older.pdo");
  pmtest::WriteFile(path,
                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n"
                    "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n"
                    "<e k=\"part\" id=\"2\" name=\"Plate\" children=\"3\" jt=\"plate.jt\"/>\n"
                    "<e k=\"plane\" id=\"3\" name=\"Top\" real=\"1\" loc=\"1 2 3\" dir=\"0 0 1\" length=\"4\" "
                    "width=\"5\" later=\"7\">\n<later a=\"1\"/>\n</e>\n</pdo>\n");
  CComPtr<IAPDocument> doc = Opened(path);
  CComPtr<IAPFeature> plane = Find<IAPFeature>(doc, "Process:Plate:Top");
  long real = 0;
  plane->GetBasedOnRealGeometry(&real);
  EXPECT_EQ(1, real);
  CComPtr<IUnknown> brep;
  plane->GetJtBrep(&brep);
  EXPECT_FALSE(brep);
  double at[3] = {};
  As<IAPPlaneFeature>(plane.p)->GetLocation(at);
  EXPECT_EQ(2.0, at[1]);
}

}  // namespace
}  // namespace faces_test
