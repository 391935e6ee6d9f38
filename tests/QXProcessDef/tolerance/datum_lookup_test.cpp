/*
 * Checks how a tolerance finds datums and datum reference frames (DRFs) in a part, and when it
 * creates them. A datum is looked up by label, and a DRF by the labels and modifiers in its six
 * places; both searches take the first match and add a new object only after the whole search has
 * failed. The fixtures build on each other: DatumLookup supplies the tolerance, and DrfMatching
 * adds the datums and a numbered list of DRFs that its tests refer to by index. Injected faults
 * show that an error in these two searches is returned as an error and leaves the part's counts as
 * they were. The last tests cover the kind of a datum and the set of datums that lie on the
 * toleranced feature itself.
 */
#include <string>
#include <vector>

#include "tolerance/CGdtTolerance.h"
#include "tolerance_fixture.h"

namespace {

using qx::procmodel::InjectFault;
using toltest::As;
using toltest::DrfText;
using toltest::NameOf;
using toltest::TolTest;

struct DatumLookup : TolTest {
  CGdtTolerance tol{&feature, 1};
};

TEST_F(DatumLookup, DatumsAreFoundByExactLabelAndCreatedOnlyForALabel) {
  CComPtr<IAPDatum> a = Datum("A"), lowerA = Datum("a"), second = Datum("A");
  // A label of 300 characters must be compared in full; a name cut off at some fixed length would
  // not match it.
  std::string longLabel(300, 'x');
  CComPtr<IAPDatum> longDatum = Datum(longLabel.c_str());
  struct Case {
    std::string label;
    // A borrowed pointer: the smart pointers declared above keep these datums alive while the
    // table is used.
    IAPDatum* found;  // null: created (or none for an empty label)
  };
  const Case cases[] = {
      {"A", a}, {"a", lowerA}, {longLabel, longDatum}, {"", nullptr}, {"B", nullptr},
  };
  for (const Case& c : cases) {
    // Read anew for each row, because the row "B" adds a datum to the part.
    int before = NumDatums();
    CComPtr<IAPDatum> datum;
    ASSERT_EQ(S_OK, tol.FindOrCreateDatum(partApi, c.label.c_str(), &datum)) << c.label;
    if (c.found) {
      EXPECT_EQ(c.found, datum.p) << c.label;
      EXPECT_EQ(before, NumDatums()) << c.label;
    } else if (c.label.empty()) {
      EXPECT_EQ(nullptr, datum.p);
      EXPECT_EQ(before, NumDatums());
    } else {
      ASSERT_TRUE(datum) << c.label;
      EXPECT_EQ(c.label, NameOf(datum));
      EXPECT_EQ(before + 1, NumDatums());
      int features = -1;
      datum->GetNumFeatures(&features);
      EXPECT_EQ(0, features);
    }
  }
  // An unnamed datum answers an empty label.
  CComPtr<IAPDatum> unnamed = Datum("");
  // The same empty label gave no datum in the table above, when no unnamed datum existed. It is an
  // ordinary search that merely never creates.
  CComPtr<IAPDatum> datum;
  ASSERT_EQ(S_OK, tol.FindOrCreateDatum(partApi, "", &datum));
  EXPECT_EQ(unnamed.p, datum.p);
}

TEST_F(DatumLookup, AnUnstoredFeatureCreatesItsDatumInThePartsDocument) {
  // The feature has no element of its own, only the part's, so the new datum's document has to be
  // reached through the part.
  toltest::Feature unstored(nullptr, As<IAPElement>(part.p));
  CGdtTolerance t(&unstored, 1);
  CComPtr<IAPDatum> datum;
  ASSERT_EQ(S_OK, t.FindOrCreateDatum(partApi, "N", &datum));
  EXPECT_EQ(1, NumDatums());
}

TEST_F(DatumLookup, DatumLookupFailures) {
  Datum("A");
  // Listed along the path of one request: count, fetch and compare the existing datums, then
  // create, name and add. Datum "A" must exist for the fetch and the comparison to be reached, and
  // "New" must not match it for the creation to be reached.
  const char* methods[] = {"IAPPart::GetNumDatums", "IAPPart::GetDatum", "IAPElement::GetName",
                           "IAPDocument::CreateProcessElement", "IAPElement::SetName", "IAPPart::AddDatum"};
  for (const char* method : methods) {
    CComPtr<IAPDatum> datum;
    InjectFault(method, 1, E_FAIL);
    EXPECT_EQ(E_FAIL, tol.FindOrCreateDatum(partApi, "New", &datum)) << method;
    qx::procmodel::ClearFaults();
  }
  // Naming comes before adding, so a datum whose SetName failed is dropped without the part ever
  // holding it.
  EXPECT_EQ(1, NumDatums()) << "no failed creation reached the part";
  CComPtr<IAPDatum> datum;
  EXPECT_EQ(E_FAIL, tol.FindOrCreateDatum(nullptr, "A", &datum));
}

// One filled place of a request. Places run in pairs by level: 0 and 1 are the primary datum and
// its co-datum, 2 and 3 the secondary pair, 4 and 5 the tertiary pair.
struct Place {
  int place;
  IAPDatum* datum;
  int modifier;
};

struct DrfMatching : DatumLookup {
  // The datums must stay declared above drfs: members are initialised in declaration order, and
  // the list below uses them.
  CComPtr<IAPDatum> a = Datum("A"), bD = Datum("B"), c = Datum("C"), d = Datum("D"), e = Datum("E"),
                    f = Datum("F"), a2 = Datum("A");
  std::vector<CComPtr<IAPDrf>> drfs = {
      Drf({}),                      // 0
      Drf({{a, 4}}),                // 1
      Drf({{a, 4}, {bD, 4}}),       // 2
      Drf({{bD, 4}, {a, 4}}),       // 3
      Drf({{a, 1}}),                // 4
      Drf({{a, 4}}, {{c, 4}}),      // 5
      Drf({{a2, 4}}),               // 6: same labels as 1
  };

  // Turns a sparse request into the full argument list. Places not named get a null datum with
  // modifier 4, so {{0, a, 4}, {2, c, 4}} leaves place 1 empty between two filled ones.
  HRESULT Find(const std::vector<Place>& request, BOOL create, IAPDrf** drf, int* index) {
    IAPDatum* datums[6] = {};
    int mods[6] = {4, 4, 4, 4, 4, 4};
    for (const Place& p : request) {
      datums[p.place] = p.datum;
      mods[p.place] = p.modifier;
    }
    return tol.FindMatchingDrf(partApi, drf, create, index, datums[0], mods[0], datums[1], mods[1], datums[2],
                               mods[2], datums[3], mods[3], datums[4], mods[4], datums[5], mods[5]);
  }
};

TEST_F(DrfMatching, Table) {
  struct Case {
    const char* what;
    std::vector<Place> request;
    int index;            // -1: none matches, one is created
    const char* created;  // the new DRF
  };
  // Rows that create a DRF change the part for the rows after them. New ones go last, so indices 0
  // to 6 keep their meaning, while the five creating rows get 7 to 11. The request for a2 yields 1
  // although DRF 6 holds that very object, because labels decide and the first match wins.
  const Case cases[] = {
      {"empty request", {}, 0, ""},
      {"one datum", {{0, a, 4}}, 1, ""},
      {"datum and co-datum", {{0, a, 4}, {1, bD, 4}}, 2, ""},
      {"co-datum first", {{0, bD, 4}, {1, a, 4}}, 3, ""},
      {"modifier counts", {{0, a, 1}}, 4, ""},
      {"two levels", {{0, a, 4}, {2, c, 4}}, 5, ""},
      {"by label: the other datum A", {{0, a2, 4}}, 1, ""},
      {"other co-datum modifier", {{0, a, 4}, {1, bD, 1}}, -1, "A:4 B:1 | | |"},
      {"another level", {{2, a, 4}}, -1, "| A:4 | |"},
      {"co-datum without its datum", {{1, bD, 2}}, -1, "B:2 | | |"},
      {"all six places", {{0, a, 1}, {1, bD, 2}, {2, c, 3}, {3, d, 4}, {4, e, 1}, {5, f, 2}}, -1,
       "A:1 B:2 | C:3 D:4 | E:1 F:2 |"},
      {"tertiary co-datum alone", {{5, f, 4}}, -1, "| | F:4 |"},
  };
  for (const Case& k : cases) {
    int count = NumDrfs();
    CComPtr<IAPDrf> drf;
    // A value no search can return, so an index that was never written shows.
    int index = -7;
    ASSERT_EQ(S_OK, Find(k.request, TRUE, &drf, &index)) << k.what;
    ASSERT_TRUE(drf) << k.what;
    if (k.index >= 0) {
      EXPECT_EQ(k.index, index) << k.what;
      EXPECT_EQ(drfs[static_cast<size_t>(k.index)].p, drf.p) << k.what;
      EXPECT_EQ(count, NumDrfs()) << k.what;
      continue;
    }
    EXPECT_EQ(count, index) << k.what << ": a new DRF goes last";
    EXPECT_EQ(count + 1, NumDrfs()) << k.what;
    EXPECT_EQ(k.created, DrfText(drf)) << k.what;
    // The same request now finds what it made.
    CComPtr<IAPDrf> again;
    int againIndex = -7;
    ASSERT_EQ(S_OK, Find(k.request, TRUE, &again, &againIndex)) << k.what;
    EXPECT_EQ(drf.p, again.p) << k.what;
    EXPECT_EQ(count, againIndex) << k.what;
    EXPECT_EQ(count + 1, NumDrfs()) << k.what;
  }
}

TEST_F(DrfMatching, WithoutCreateNothingIsMadeAndTheIndexStays) {
  CComPtr<IAPDrf> drf;
  int index = -7;
  // C is in the part only as a secondary datum, in DRF 5, so asking for it as primary finds
  // nothing. That is still S_OK; the caller has to look at the DRF pointer.
  EXPECT_EQ(S_OK, Find({{0, c, 4}}, FALSE, &drf, &index));
  EXPECT_EQ(nullptr, drf.p);
  EXPECT_EQ(-7, index);
  EXPECT_EQ(7, NumDrfs());
}

TEST_F(DrfMatching, FailuresAreErrorsNotMismatches) {
  struct Case {
    const char* method;
    int nth;
  };
  const Case cases[] = {
      {"IAPElement::GetName", 1},          // reading the request
      {"IAPPart::GetNumDrfs", 1},
      {"IAPPart::GetDrf", 2},
      {"IAPDrf::GetNumSecondaryDatums", 1},
      {"IAPDrf::GetPrimaryDatum", 1},
      {"IAPDocument::CreateProcessElement", 1},
      {"IAPDrf::AddSecondaryDatum", 1},
      {"IAPPart::AddDrf", 1},
  };
  for (const Case& k : cases) {
    CComPtr<IAPDrf> drf;
    int index = -7;
    InjectFault(k.method, k.nth, E_FAIL);
    // A with D as secondary matches none of the seven DRFs, so the call runs through the whole
    // search and on into creation, reaching every method in the table.
    EXPECT_EQ(E_FAIL, Find({{0, a, 4}, {2, d, 4}}, TRUE, &drf, &index)) << k.method;
    qx::procmodel::ClearFaults();
    EXPECT_EQ(-7, index) << k.method;
    EXPECT_EQ(7, NumDrfs()) << k.method << ": nothing half-made reached the part";
  }
}

TEST_F(DatumLookup, DatumKind) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin", {1, 0, 0}, {0, 0, 1}, 1, 2);
  CComPtr<IAPNode> hole2 = b.Hole(part, "Hole 2", {2, 0, 0}, {0, 0, 1}, 1, 2);
  CComPtr<IAPNode> plane = b.Plane(part, "Plane", {0, 0, 0}, {0, 0, 1}, 5, 5);
  CComPtr<IAPNode> slot = b.Slot(part, "Slot", {0, 3, 0}, {1, 0, 0}, {0, 0, 1}, 4, 1, 1);
  Datum("PH", {pin, hole});
  Datum("HH", {hole, hole2});
  Datum("PL", {plane});
  Datum("S", {slot});
  Datum("HP", {hole, plane});
  Datum("NONE");
  struct Case {
    const char* label;
    int kind;
  };
  // A single pin or plane makes the answer 0 wherever it stands: first in PH, second in HP. Holes
  // and slots give 1, and so do a datum without features and a label the part does not know. The
  // empty label gives 0.
  const Case cases[] = {
      {"PH", 0}, {"HH", 1}, {"PL", 0}, {"S", 1}, {"HP", 0}, {"NONE", 1}, {"", 0}, {"Unknown", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kind, tol.GetDatumKind(c.label, partApi)) << c.label;
  EXPECT_EQ(6, NumDatums()) << "asking creates no datum";

  // The int result can also carry a failed HRESULT, but only from reading a feature's type.
  // Failing to reach the datum or its feature count gives a plain 0.
  InjectFault("IAPUtilities::GetFeatureType", 1, E_FAIL);
  EXPECT_EQ(E_FAIL, tol.GetDatumKind("HH", partApi));
  InjectFault("IAPDatum::GetNumFeatures", 1, E_FAIL);
  EXPECT_EQ(0, tol.GetDatumKind("HH", partApi));
  InjectFault("IAPPart::GetDatum", 1, E_FAIL);
  EXPECT_EQ(0, tol.GetDatumKind("HH", partApi));
}

TEST_F(DatumLookup, SelfDatumsAreTheDatumsOfTheOwnFeature) {
  CComPtr<IAPNode> pin = b.Pin(part, "Pin", {1, 0, 0}, {0, 0, 1}, 1, 2);
  // One shared feature is enough: "C" lies on the pin as well as on the toleranced hole and is
  // refused like "A".
  CComPtr<IAPDatum> own = Datum("A", {hole}), other = Datum("B", {pin}), both = Datum("C", {pin, hole});
  tol.CollectSelfDatums(partApi);
  EXPECT_EQ(0, tol.IsDatumAllowed(own));
  EXPECT_EQ(1, tol.IsDatumAllowed(other));
  EXPECT_EQ(0, tol.IsDatumAllowed(both));
  tol.ClearSelfDatums();
  for (IAPDatum* datum : {own.p, other.p, both.p}) EXPECT_EQ(1, tol.IsDatumAllowed(datum));

  // A failure keeps what was found before it.
  InjectFault("IAPPart::GetDatum", 3, E_FAIL);
  tol.CollectSelfDatums(partApi);
  EXPECT_EQ(0, tol.IsDatumAllowed(own));
  EXPECT_EQ(1, tol.IsDatumAllowed(both));

  // Without an element of its own the feature cannot be recognised in any datum, so nothing is
  // collected.
  toltest::Feature unstored(nullptr, As<IAPElement>(part.p));
  CGdtTolerance t(&unstored, 1);
  t.CollectSelfDatums(partApi);
  EXPECT_TRUE(t.m_selfDatums.empty());
}

}  // namespace
