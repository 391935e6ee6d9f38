// The bundled sample document loads and holds what the demo relies on.
#include <gtest/gtest.h>

#include "qxtest/paths.h"
#include "sample_document.h"
#include "sample_library.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

TEST(SampleDocument, LoadsWithItsDeliberatelyWrongCallouts) {
  CComPtr<IAPDocument> doc = NewDocument();
  std::string path = qxtest::SourceDir() + "/examples/sample.pdo";
  ASSERT_EQ(S_OK, doc->OpenDocument(path.c_str())) << path;
  // Wrapping the loaded document in a builder is just a short way to its root; nothing is added to
  // it.
  Builder b(doc);
  CComPtr<IAPUtilities> u = NewUtilities();
  CComPtr<IAPPointerList> parts = NewPointerList();
  ASSERT_EQ(S_OK, u->GetElementsByInterface(b.root(), IID_IAPPart, parts));
  int n = 0;
  parts->GetLength(&n);
  // A lower bound, so the sample may gain parts without breaking this test.
  EXPECT_GE(n, 3);

  // The flatness carries a datum reference; the pattern's position has none
  // (an empty DRF, as for every tolerance read without one).
  CComPtr<IAPNode> top, pattern;
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Base Plate:Top Face", &top));
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Base Plate:Hole Pattern", &pattern));
  bool flatnessWithDatums = false, positionWithoutDatums = false;
  // Pairs each feature with the characteristic looked for on it: 6 is the flatness on the top
  // face, 10 the position on the hole pattern.
  for (auto [node, type] : {std::pair{top.p, 6}, std::pair{pattern.p, 10}}) {
    CComPtr<IAPFeature> f = As<IAPFeature>(node);
    int count = 0;
    f->GetNumTolerances(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPTolerance> t;
      f->GetTolerance(i, &t);
      CComPtr<IAPGdtTolerance> g = As<IAPGdtTolerance>(t.p);
      int characteristic = 0;
      // Passes over tolerances that are not GD&T ones, whose cast gives null, and those of another
      // characteristic.
      if (!g || FAILED(g->GetGdtType(&characteristic)) || characteristic != type) continue;
      CComPtr<IAPDrf> drf;
      ASSERT_EQ(S_OK, g->GetDrf(&drf));
      ASSERT_TRUE(drf);
      // Starting at -1 means that a failed count satisfies neither test below, whereas 0 would
      // pass as an empty DRF.
      int primary = -1;
      drf->GetNumPrimaryDatums(&primary);
      if (type == 6 && primary > 0) flatnessWithDatums = true;
      if (type == 10 && primary == 0) positionWithoutDatums = true;
    }
  }
  // Both flags start false, so a tolerance missing from the sample fails here just as one with the
  // wrong datums does.
  EXPECT_TRUE(flatnessWithDatums);
  EXPECT_TRUE(positionWithoutDatums);
  int holes = 0;
  pattern->GetNumChildren(&holes);
  EXPECT_EQ(4, holes);
}

}  // namespace

namespace {

// The committed file is what the builder makes today, so it always loads.
TEST(SampleDocument, CommittedFileIsWhatTheBuilderMakes) {
  // Compares the whole text, so a change to the builder or to the way documents are written also
  // calls for a refreshed file.
  Builder b;
  qx::sample::BuildSampleDocument(b);
  std::string expected = pmtest::Snapshot(b.document());
  EXPECT_EQ(expected, pmtest::ReadFile(qxtest::SourceDir() + "/examples/sample.pdo"))
      << "run make_sample_document in the source folder to refresh examples/sample.pdo";
}

// The same check for the library, whose maker returns a finished document instead of filling a
// builder.
TEST(SampleLibrary, CommittedFileIsWhatTheBuilderMakes) {
  EXPECT_EQ(pmtest::Snapshot(qx::sample::MakeSampleLibrary()),
            pmtest::ReadFile(qxtest::SourceDir() + "/examples/sample_library.pdo"))
      << "run make_sample_document in the source folder to refresh examples/sample_library.pdo";
}

}  // namespace
