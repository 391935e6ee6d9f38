// Every way a feature comes to hold picked faces, walked through Save and
// Open: the reopened feature holds the same faces, and the derive picks on
// it answer as they did before the save. The part's JT file is nowhere:
// the faces come back from the document alone.
#include <map>

#include "jt/JtFaceData.h"
#include "pick_fixture.h"

namespace faces_reopened_test {
namespace {

using picktest::E;
using picktest::PickTest;

std::vector<jt::FaceData> FacesOf(const JtBrep* b) {
  std::vector<jt::FaceData> out;
  if (b) {
    EXPECT_TRUE(jt::ReadFaces(*b, out));
  }
  return out;
}

std::vector<jt::FaceData> FacesOf(IUnknown* feature) {
  CComPtr<IUnknown> held;
  picktest::As<IAPFeature>(feature)->GetJtBrep(&held);
  return FacesOf(CComQIPtr<JtBrep>(held.p).p);
}

// A way to faces: the pick, and what it picks (a face of the part of a
// kind, or the feature an earlier way made), perhaps a second face added.
struct Way {
  const char* name;
  int pickType;  // 12: a plane, 16: a general surface
  const char* faceKind;
  const char* feature;
  const char* addedKind;
};

const Way kWays[] = {
    {"plane from a flat face", 12, "plane", nullptr, nullptr},
    {"plane from that plane", 12, nullptr, "plane from a flat face", nullptr},
    {"surface from a flat face", 16, "plane", nullptr, nullptr},
    {"surface from a cylinder", 16, "cylinder", nullptr, nullptr},
    {"surface of two faces", 16, "plane", nullptr, "cylinder"},
    {"surface from a plane", 16, nullptr, "plane from a flat face", nullptr},
    {"surface from a surface", 16, nullptr, "surface of two faces", nullptr},
};

// What a derive pick on a feature answers: the records, the faces they
// carry, the messages.
struct Answer {
  std::string records;
  std::vector<jt::FaceData> faces;
  std::size_t messages;
  bool operator==(const Answer&) const = default;
};

class FacesReopened : public PickTest {
 protected:
  int TagOf(const char* kind) {
    for (const auto& f : pv->Scene().Faces(E(part)))
      if (f.kind == kind) return f.tag;
    ADD_FAILURE() << "no face of kind " << kind;
    return 0;
  }

  // The B-rep a pick of type hands its listener (one reference, the
  // caller's), or null.
  JtBrep* Picked(qx::host::ProcessView* in, IProcessViewManager* v, int type, IAPElement* feature, int tag) {
    picktest::RecordingListener listener;
    if (listener.StartJtPick(type, v) != 1) return nullptr;
    if (feature)
      in->PickDisplay(feature);
    else
      in->PickFace(E(part), tag);
    const picktest::Record* r = listener.Find(type);
    if (!r) return nullptr;
    r->brep->ref();
    return r->brep;
  }

  Answer Derive(qx::host::ProcessView* in, IProcessViewManager* v, IUnknown* feature, int type) {
    const std::size_t before = Boxes().size();
    picktest::RecordingListener listener;
    listener.StartJtPick(type, v);
    in->PickDisplay(E(feature));
    const picktest::Record* r = listener.Find(type);
    return Answer{listener.Types(), FacesOf(r ? r->brep : nullptr), Boxes().size() - before};
  }

  CComPtr<IAPNode> Made(const Way& w) {
    CComPtr<IAPNode> node;
    if (w.pickType == 12) return b.Plane(part, w.name, {0, 0, 0}, {0, 0, 1}, 1, 1);
    b.document()->CreateProcessElement(CLSID_APGeneralSurfaceFeature, IID_IAPNode, reinterpret_cast<void**>(&node));
    picktest::As<IAPElement>(node.p)->SetName(w.name);
    b.document()->AddChild(part, node);
    return node;
  }
};

TEST_F(FacesReopened, EveryWayToFacesComesBackWithTheSameFacesAndDerivePicks) {
  std::map<std::string, CComPtr<IAPNode>> made;
  std::map<std::string, std::pair<Answer, Answer>> before;
  for (const Way& w : kWays) {
    SCOPED_TRACE(w.name);
    CComPtr<IAPNode> feature = Made(w);
    JtBrep* faces = Picked(pv, view, w.pickType, w.feature ? E(made.at(w.feature)).p : nullptr,
                           w.faceKind ? TagOf(w.faceKind) : 0);
    ASSERT_TRUE(faces);
    if (w.addedKind) {
      JtBrep* added = Picked(pv, view, 16, nullptr, TagOf(w.addedKind));
      ASSERT_TRUE(added);
      CComPtr<IJtPickActor> actor;
      ASSERT_EQ(S_OK, qx::CreateObject<CJtPickActor>(nullptr, IID_IJtPickActor, reinterpret_cast<void**>(&actor)));
      ASSERT_EQ(S_OK, actor->AddABrepToExistingBrep(reinterpret_cast<unsigned long*>(faces),
                                                    reinterpret_cast<unsigned long*>(added)));
      added->unref();
    }
    ASSERT_EQ(S_OK, picktest::As<IAPFeature>(feature.p)->SetJtBrep(faces));
    faces->unref();
    made[w.name] = feature;
  }
  for (const Way& w : kWays) before[w.name] = {Derive(pv, view, made[w.name], 12), Derive(pv, view, made[w.name], 16)};
  EXPECT_EQ("12 2 1 7 8", before["plane from that plane"].first.records);
  EXPECT_EQ(2u, before["surface from a surface"].second.faces.size());

  const std::string path = testing::TempDir() + "/faces_reopened.pdo";
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> back;
  ASSERT_EQ(S_OK, QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                                      reinterpret_cast<void**>(&back)));
  ASSERT_EQ(S_OK, back->OpenDocument(path.c_str()));
  qx::host::ProcessView* reopened = host.View(host.OpenView(back));
  CComPtr<IProcessViewManager> reopenedView = reopened;
  for (const Way& w : kWays) {
    SCOPED_TRACE(w.name);
    CComPtr<IAPNode> feature;
    ASSERT_EQ(S_OK, back->GetNodeWithCompoundName((std::string("Process:Plate:") + w.name).c_str(), &feature));
    EXPECT_EQ(FacesOf(made[w.name]), FacesOf(feature));
    EXPECT_FALSE(FacesOf(feature).empty());
    EXPECT_EQ(before[w.name].first, Derive(reopened, reopenedView, feature, 12)) << "a plane derived from it";
    EXPECT_EQ(before[w.name].second, Derive(reopened, reopenedView, feature, 16)) << "a surface derived from it";
  }
}

// A derive pick hands over a copy of the feature's faces: what the taker
// adds to it leaves the feature as it was.
TEST_F(FacesReopened, ADerivePickHandsACopyOfTheFeaturesFaces) {
  for (const Way& w : {kWays[0], kWays[2]}) {
    SCOPED_TRACE(w.name);
    CComPtr<IAPNode> feature = Made(w);
    JtBrep* faces = Picked(pv, view, w.pickType, nullptr, TagOf(w.faceKind));
    ASSERT_TRUE(faces);
    ASSERT_EQ(S_OK, picktest::As<IAPFeature>(feature.p)->SetJtBrep(faces));
    faces->unref();
    const std::vector<jt::FaceData> held = FacesOf(feature);
    JtBrep* taken = Picked(pv, view, w.pickType, E(feature), 0);
    ASSERT_TRUE(taken);
    EXPECT_EQ(held, FacesOf(taken));
    JtBrep* added = Picked(pv, view, 16, nullptr, TagOf("cylinder"));
    CComPtr<IJtPickActor> actor;
    ASSERT_EQ(S_OK, qx::CreateObject<CJtPickActor>(nullptr, IID_IJtPickActor, reinterpret_cast<void**>(&actor)));
    ASSERT_EQ(S_OK, actor->AddABrepToExistingBrep(reinterpret_cast<unsigned long*>(taken),
                                                  reinterpret_cast<unsigned long*>(added)));
    added->unref();
    taken->unref();
    EXPECT_EQ(held, FacesOf(feature));
  }
}

}  // namespace
}  // namespace faces_reopened_test
