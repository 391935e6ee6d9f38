// Datum services: detaching datums and DRFs, removing features and DRF entries by
// index, target flags and numbers, and their place in the saved document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

#include "procmodel/journal.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

// Fixture: gtest builds a fresh one for each test, so no test sees another's document. Members are
// initialised in the order declared, so the builder must come first, then the part, then the
// features made on it.
struct Datums : ::testing::Test {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A");
  CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {5, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> p1 = b.Point(part, "Point 1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> p2 = b.Point(part, "Point 2", {1, 0, 0}, {0, 0, 1});

  // Faults are set by free functions, not through the document, so a test that stops early on an
  // ASSERT must not leave one armed for the next test.
  void TearDown() override { ClearFaults(); }

  // Starts at -1 so that a call that fails without writing a count cannot pass for an empty list.
  int NumDatums() {
    int n = -1;
    As<IAPPart>(part.p)->GetNumDatums(&n);
    return n;
  }
};

TEST_F(Datums, RemoveDatumDetachesAndLeavesTheDrfEntries) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {hole});
  CComPtr<IAPDatum> c = b.Datum(part, "C", {pin});
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF 1", {a}, {c});
  CComPtr<IAPPart> p = As<IAPPart>(part.p);
  ASSERT_EQ(S_OK, p->RemoveDatum(a));
  EXPECT_EQ(1, NumDatums());
  CComPtr<IAPDatum> first;
  // With the first datum gone, the second moves down from index 1 to index 0.
  ASSERT_EQ(S_OK, p->GetDatum(0, &first));
  EXPECT_EQ(c.p, first.p);
  // The DRF was built with one primary datum, and still counts it although the part has let that
  // datum go.
  int primary = 0;
  drf->GetNumPrimaryDatums(&primary);
  EXPECT_EQ(1, primary);
  EXPECT_EQ(E_FAIL, p->RemoveDatum(a)) << "no longer the part's";
  // Detached, it may be attached again.
  EXPECT_EQ(S_OK, p->AddDatum(a));
}

// A DRF taken off its part is no longer listed nor saved with it; a
// tolerance that cites it keeps the reference, and it may be added again.
TEST_F(Datums, RemoveDrfDetachesItFromThePart) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {hole});
  CComPtr<IAPDrf> first = b.Drf(part, "DRF 1", {a});
  CComPtr<IAPDrf> second = b.Drf(part, "DRF 2", {a}, {});
  CComPtr<IAPTolerance> position = b.GdtTolerance(pin, "Pin Position", 10, 0.1, first);
  CComPtr<IAPPart> p = As<IAPPart>(part.p);
  ASSERT_EQ(S_OK, p->RemoveDrf(first));
  int count = 0;
  p->GetNumDrfs(&count);
  ASSERT_EQ(1, count);
  CComPtr<IAPDrf> left;
  ASSERT_EQ(S_OK, p->GetDrf(0, &left));
  EXPECT_EQ(second.p, left.p);
  CComPtr<IAPDrf> cited;
  As<IAPGdtTolerance>(position.p)->GetDrf(&cited);
  EXPECT_EQ(first.p, cited.p);
  EXPECT_EQ(E_FAIL, p->RemoveDrf(first)) << "no longer the part's";
  ASSERT_EQ(S_OK, p->RemoveDrf(second));
  As<IAPGdtTolerance>(position.p)->SetDrf(nullptr);
  // The name searched for is that of the DRF no tolerance cites, so a citation cannot put it in
  // the text.
  EXPECT_EQ(std::string::npos, pmtest::Snapshot(b.document()).find("DRF 2"));
  EXPECT_EQ(S_OK, p->AddDrf(second));
  EXPECT_NE(std::string::npos, pmtest::Snapshot(b.document()).find("DRF 2"));
}

TEST_F(Datums, ADatumStandsAtMostOnceInALevel) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {hole});
  CComPtr<IAPDatum> c = b.Datum(part, "C", {pin});
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF 1", {a}, {}, {});
  using Add = HRESULT (IAPDrf::*)(IAPDatum*, int);
  using Count = HRESULT (IAPDrf::*)(int*);
  // Pointers to members pair each level's add with its own count, so one loop puts all three
  // levels through the same steps.
  const std::pair<Add, Count> levels[] = {{&IAPDrf::AddPrimaryDatum, &IAPDrf::GetNumPrimaryDatums},
                                          {&IAPDrf::AddSecondaryDatum, &IAPDrf::GetNumSecondaryDatums},
                                          {&IAPDrf::AddTertiaryDatum, &IAPDrf::GetNumTertiaryDatums}};
  // The first datum is already primary from the build, so level 0 skips the add that levels 1 and
  // 2 need. There the datum goes in with 4 and is refused with 1: a different second argument does
  // not make it a different entry.
  for (int l = 0; l < 3; ++l) {
    auto [add, count] = levels[l];
    // Another level may cite the same datum; the same level may not twice.
    if (l > 0) {
      EXPECT_EQ(S_OK, (drf.p->*add)(a, 4)) << l;
    }
    EXPECT_EQ(E_INVALIDARG, (drf.p->*add)(a, 1)) << l;
    EXPECT_EQ(S_OK, (drf.p->*add)(c, 4)) << l;
    int n = -1;
    (drf.p->*count)(&n);
    // Two entries, one for each datum: the refused repeat left nothing behind.
    EXPECT_EQ(2, n) << l;
  }
}

TEST_F(Datums, RemoveFeatureByIndexAndDrfLevelsByIndex) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {hole, pin});
  // Two features make 0 and 1 the valid indices; 2 is the first past the end.
  ASSERT_EQ(E_INVALIDARG, a->RemoveFeatureByIndex(2));
  ASSERT_EQ(S_OK, a->RemoveFeatureByIndex(0));
  CComPtr<IAPFeature> f;
  ASSERT_EQ(S_OK, a->GetFeature(0, &f));
  EXPECT_EQ(As<IAPFeature>(pin.p).p, f.p);
  // The feature no longer counts the datum among its dependents.
  int dependents = -1;
  As<IAPElement>(hole.p)->GetNumDependents(&dependents);
  EXPECT_EQ(0, dependents);

  CComPtr<IAPDatum> c = b.Datum(part, "C", {p1});
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF 1", {a, c}, {c}, {a});
  struct Level {
    std::function<HRESULT(int)> remove;
    std::function<int()> count;
  } levels[] = {
      {[&](int i) { return drf->RemovePrimaryDatum(i); }, [&] { int n = -1; drf->GetNumPrimaryDatums(&n); return n; }},
      {[&](int i) { return drf->RemoveSecondaryDatum(i); }, [&] { int n = -1; drf->GetNumSecondaryDatums(&n); return n; }},
      {[&](int i) { return drf->RemoveTertiaryDatum(i); }, [&] { int n = -1; drf->GetNumTertiaryDatums(&n); return n; }}};
  // The entries each level starts with. The same number serves as the first index out of range:
  // the primary level holds 0 and 1, so 2 is refused.
  const int before[] = {2, 1, 1};
  for (int l = 0; l < 3; ++l) {
    EXPECT_EQ(E_INVALIDARG, levels[l].remove(before[l])) << l;
    EXPECT_EQ(E_INVALIDARG, levels[l].remove(-1)) << l;
    ASSERT_EQ(S_OK, levels[l].remove(0)) << l;
    EXPECT_EQ(before[l] - 1, levels[l].count()) << l;
  }
  CComPtr<IAPDatum> left;
  int modifier = 0;
  ASSERT_EQ(S_OK, drf->GetPrimaryDatum(0, &left, &modifier));
  // The primary level held both datums, and removing index 0 leaves the second. Removing that same
  // datum from the secondary level did not touch its primary entry.
  EXPECT_EQ(c.p, left.p);
}

TEST_F(Datums, TargetNumbersAreDecimalTextsReadWithACapacity) {
  CComPtr<IAPDatum> a = b.TargetDatum(part, "A", {p1, p2});
  CComPtr<IAPDatum2> a2 = As<IAPDatum2>(a.p);
  ASSERT_TRUE(a2) << "every datum answers the second interface";
  long target = 0;
  a2->GetIsTarget(&target);
  EXPECT_EQ(1, target);
  EXPECT_EQ(E_INVALIDARG, a2->AddTargetNumber("x1"));
  EXPECT_EQ(E_INVALIDARG, a2->AddTargetNumber(""));
  // All digits, but larger than a 32-bit integer can hold (at most 2147483647).
  EXPECT_EQ(E_INVALIDARG, a2->AddTargetNumber("99999999999"));
  ASSERT_EQ(S_OK, a2->AddTargetNumber("12"));
  char buf[64];
  // Filled with a non-zero byte, so the string comparison holds only if the call writes the
  // terminator itself.
  std::memset(buf, 'x', sizeof buf);
  // Index 2 follows the two numbers the datum was built with, so the three refused texts took no
  // place in the list.
  ASSERT_EQ(S_OK, a2->GetTargetNumber(2, buf, sizeof buf));
  EXPECT_STREQ("12", buf);
  // The capacity counts the terminator: "12" needs 3 bytes, so 2 is refused, and the buffer comes
  // back empty rather than cut to "1".
  EXPECT_EQ(E_OUTOFMEMORY, a2->GetTargetNumber(2, buf, 2));
  EXPECT_STREQ("", buf);
  EXPECT_EQ(E_INVALIDARG, a2->GetTargetNumber(3, buf, sizeof buf));
  ASSERT_EQ(S_OK, a2->RemoveTargetNumber(0));
  int n = 0;
  a2->GetNumTargetNumbers(&n);
  EXPECT_EQ(2, n);
  a2->GetTargetNumber(0, buf, sizeof buf);
  // Removing index 0 moves the rest down: the built "2" is now at 0 and "12" at 1, which makes 2
  // out of range below.
  EXPECT_STREQ("2", buf);
  EXPECT_EQ(E_INVALIDARG, a2->RemoveTargetNumber(2));
}

TEST_F(Datums, TargetsSurviveSaveAndLoad) {
  b.TargetDatum(part, "A", {p1, p2});
  std::string path = pmtest::TempDir() + "/targets.pdo";
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(path.c_str()));
  EXPECT_EQ(pmtest::Snapshot(b.document()), pmtest::Snapshot(doc));
  // Equal snapshots would also result if both left the numbers out, so the attribute is looked for
  // by name.
  EXPECT_NE(std::string::npos, pmtest::Snapshot(doc).find("targetNumbers"));
}

TEST_F(Datums, EachNewCallIsJournalledAndFaultable) {
  CComPtr<IAPDatum> a = b.Datum(part, "A", {hole});
  CComPtr<IAPDrf> drf = b.Drf(part, "DRF 1", {a}, {a}, {a});
  CComPtr<IAPDatum2> a2 = As<IAPDatum2>(a.p);
  CComPtr<IAPPart> p = As<IAPPart>(part.p);
  // The cases run in order on the same objects, and each ends with a real call. AddTargetNumber
  // therefore stands before RemoveTargetNumber, which needs an entry at index 0.
  struct Case {
    const char* method;
    std::function<HRESULT()> call;
  } cases[] = {
      {"IAPPart::RemoveDatum", [&] { return p->RemoveDatum(a); }},
      {"IAPPart::RemoveDrf", [&] { return p->RemoveDrf(drf); }},
      {"IAPDatum::RemoveFeatureByIndex", [&] { return a->RemoveFeatureByIndex(0); }},
      {"IAPDatum2::SetIsTarget", [&] { return a2->SetIsTarget(1); }},
      {"IAPDatum2::AddTargetNumber", [&] { return a2->AddTargetNumber("1"); }},
      {"IAPDatum2::RemoveTargetNumber", [&] { return a2->RemoveTargetNumber(0); }},
      {"IAPDrf::RemovePrimaryDatum", [&] { return drf->RemovePrimaryDatum(0); }},
      {"IAPDrf::RemoveSecondaryDatum", [&] { return drf->RemoveSecondaryDatum(0); }},
      {"IAPDrf::RemoveTertiaryDatum", [&] { return drf->RemoveTertiaryDatum(0); }},
  };
  // Each method is called twice: first with a fault armed, when it must return the injected code
  // and leave the saved text unchanged, then without one, when the journal must name it.
  for (const Case& c : cases) {
    std::string before = pmtest::Snapshot(b.document());
    InjectFault(c.method, 1, E_UNEXPECTED);
    EXPECT_EQ(E_UNEXPECTED, c.call()) << c.method;
    EXPECT_EQ(before, pmtest::Snapshot(b.document())) << c.method;
    ClearFaults();
    // Emptied for each case, so the name found below comes from this call and not from an earlier
    // one.
    Journal::Clear();
    Journal::Enable(true);
    c.call();
    Journal::Enable(false);
    EXPECT_NE(std::string::npos, Journal::Text().find(c.method)) << c.method;
  }
  // TearDown clears the faults only, so the journal is emptied here for the tests that follow.
  Journal::Clear();
}

}  // namespace
