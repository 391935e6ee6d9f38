// Saving and loading *.pdo files: every field survives; damaged files are
// refused with file, line and reason, and change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <functional>
#include <sstream>
#include <string>

#include "com/bstr.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;
using pmtest::NameOf;

namespace {

// A document that sets at least one field of every kind of data.
struct Rich {
  // Declared before the nodes, the builder is constructed first and destroyed last, so it outlives
  // the pointers below. The nodes kept as members are those the tests reach for directly; the
  // others are found through the document.
  Builder b;
  CComPtr<IAPNode> part, fixture, hole, point, slot, op, custom, group, meas;
  Rich() {
    IAPDocument* doc = b.document();
    doc->SetAssemblyDirectory("/jt/a*/jt/b*");
    CComPtr<IAPElement6> root = As<IAPElement6>(b.root());
    root->SetNumMCSims(2000);
    // 3.5 has an exact float value, so the test can compare it with EXPECT_EQ after the text round
    // trip.
    root->SetHighLowSimAmpFactor(3.5f);
    int kinds[] = {2, 4};
    root->SetDefaultAnnReports(2, kinds);
    root->SetXmlSearchPath("/data/xml;/more");
    root->SetGdtStandard(1);
    root->SetMSCWithMCSims(1);
    // These settings are written through the utilities but take the root as their argument, so
    // they have to come back with the document.
    CComPtr<IAPUtilities4> u = As<IAPUtilities4>(NewUtilities().p);
    u->SetReportDecimalPlaces(b.root(), 6);
    u->SetAssemblyOffsetParams(b.root(), 0.25, 2.0);

    // Quotes, '&' and angle brackets have a meaning in XML, so this name comes back whole if the
    // writer escapes attribute values.
    part = b.Part(nullptr, "Bracket \"left\" & <right>", "bracket.jt");
    As<IAPPart>(part.p)->SetColor(0.1, 0.2, 0.3);
    float m[32] = {};
    // Two instances of 16 numbers each. Every entry differs from the others, so a shifted or
    // shortened array is noticed: the last one is 31 * 0.5 = 15.5.
    for (int i = 0; i < 32; ++i) m[i] = static_cast<float>(i) * 0.5f;
    As<IAPPart>(part.p)->SetInstanceTransforms(2, m);
    fixture = b.Fixture(nullptr, "Fixture", "fixture.jt");
    // An XML parser turns a raw tab or line break in an attribute into a space, so these must be
    // written in an escaped form to survive. The 1e-7 in the location checks that small numbers
    // keep all their digits.
    hole = b.Hole(part, "Hole\t1\nline two", {1.5, -2.25, 1e-7}, {0, 0.6, 0.8}, 2.5, 12);
    // XML 1.0 does not allow the character 1 at all, and 0xE9 lies outside ASCII, so both test how
    // text is encoded. The literal is split because the compiler would otherwise read the "b" of
    // "byte" as another hex digit.
    As<IAPElement>(hole.p)->SetDescription("ctl\x01" "byte\xE9");
    // XML parsers turn a raw CR LF into a single LF; the note has to keep both characters.
    hole->SetNote("note\r\nwith lines");
    CComPtr<IAPFeature3> f = As<IAPFeature3>(hole.p);
    f->SetFeatureColor(1, 0.5, 0);
    f->SetSizeDistributionType(AP_DISTRIB_TYPE_PEARSON);
    f->SetSizeDistributionValues(0.3, 3.1);
    f->SetDataSource(3);
    f->SetSigmaRange(4);
    f->SetLibraryLink(1, 42);
    CComPtr<IAPDatum> a = b.Datum(part, "A", {hole});
    CComPtr<IAPDatum> bd = b.Datum(fixture, "B", {});
    CComPtr<IAPDrf> drf = b.Drf(part, "DRF A", {a});
    b.SizeTolerance(hole, "Size", 4.9, 5.1, 3);
    CComPtr<IAPTolerance> pos = b.GdtTolerance(hole, "Position", 10, 0.25, drf, 1, 2);
    As<IAPGdtTolerance2>(pos.p)->SetCompositeType(2);
    As<IAPGdtTolerance2>(pos.p)->SetLowerZoneSize(0.05);
    // The upper and the lower frame point to the same DRF on purpose. After loading they must
    // again be one object, not two equal ones.
    As<IAPGdtTolerance2>(pos.p)->SetLowerDrf(drf);
    point = b.Point(part, "Scan 1", {1, 2, 3}, {0, 0, 1}, 0.3);
    CComPtr<IAPPointFeature2> p2 = As<IAPPointFeature2>(point.p);
    p2->SetScanPoint();
    double xs[3] = {0.1, 0.2, 0.3}, ys[3] = {-1, -2, -3}, xa[3] = {1, 0, 0}, ya[3] = {0, 0, 1};
    // The X call carries the number of samples, 3, while the Y call has no count parameter. Both
    // series therefore have the same length, which the reader demands as well.
    p2->SetLocationMeasurementX(0.01, 0.02, 0.03, 0.04, 3, xs);
    p2->SetLocationMeasurementY(0.05, 0.06, 0.07, 0.08, ys, xa, ya);
    p2->SetSizeMeasurementSource("q.xml", "M1", 1767348000);
    slot = b.Slot(part, "Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 20, 3, 5);
    op = b.AssemblyOperation(nullptr, "Mount");
    // Two objects and one target: the unequal numbers let the count checked after loading tell the
    // two lists apart.
    CComPtr<IAPConstraint> c = b.Constraint(op, 2, {hole, slot}, {point});
    c->SetValue(0.75);
    As<IAPOperation2>(op.p)->SetActive(0);
    CComPtr<IAPNode> customNode;
    // Creating an element does not place it in the tree; the AddChild that follows does. Without
    // it the operation would have no compound name under Process.
    doc->CreateProcessElement(CLSID_APCustomOperation, IID_IAPNode, reinterpret_cast<void**>(&customNode));
    doc->AddChild(b.root(), customNode);
    custom = customNode;
    CComPtr<IAPCustomOperation> co = As<IAPCustomOperation>(custom.p);
    co->SetKind(2);
    co->SetReference("moved", As<IAPElement>(part.p));
    As<IAPCustomOperation4>(custom.p)->SetReference("scope", As<IAPElement>(b.root()));
    co->AddValue("gap", "Gap:", "0.5");
    meas = b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {hole}, {slot}, -0.5, 0.5);
    group = nullptr;
    doc->CreateProcessElement(CLSID_APMeasurementGroup, IID_IAPNode, reinterpret_cast<void**>(&group));
    doc->AddChild(b.root(), group);
    // The measurement is already a child of the root. The group refers to it as well, so the file
    // has to carry a link beside the tree.
    As<IAPMeasurementGroup>(group.p)->AddMeasurement(As<IAPMeasurementOperation>(meas.p));
    // A default feature lives outside the tree.
    CComPtr<IAPFeature> defaultPlane;
    doc->CreateProcessElement(CLSID_APPlaneFeature, IID_IAPFeature, reinterpret_cast<void**>(&defaultPlane));
    As<IAPElement>(defaultPlane.p)->SetName("Default plane");
    defaultPlane->SetFormDistributionType(AP_DISTRIB_TYPE_UNIFORM);
    // Being registered as a default is what ties this plane to the document, since it is given no
    // parent.
    doc->SetFeatureAsDefault(defaultPlane);
    CComPtr<IAPPropertyKey> key = pmtest::Create<IAPPropertyKey>(CLSID_APPropertyKey);
    key->SetKey("JtAssemblyFileName");
    CComPtr<IAPStringProperty> value = pmtest::Create<IAPStringProperty>(CLSID_APStringProperty);
    value->SetValue("asm.jt");
    // This flag marks the property for saving. The second property below goes without it, and the
    // loading test expects it to be gone.
    value->SetPersistanceFlag(1);
    As<IAPElement>(part.p)->SetProperty(key, value);
    CComPtr<IAPPropertyKey> key2 = pmtest::Create<IAPPropertyKey>(CLSID_APPropertyKey);
    key2->SetKey("Transient");
    As<IAPElement>(part.p)->SetProperty(key2, pmtest::Create<IAPStringProperty>(CLSID_APStringProperty));
  }
};

// The tests share one directory and do not clear their files away, so a new test needs file names
// of its own.
std::string Path(const char* name) { return pmtest::TempDir() + "/" + name; }

template <class I>
CComPtr<I> Find(IAPDocument* doc, const char* compound) {
  // A failed lookup is recorded but does not end the test, since ASSERT cannot be used in a
  // function that returns a value. A caller who must not go on with an empty pointer has to test
  // the result.
  CComPtr<IAPNode> n;
  EXPECT_EQ(S_OK, doc->GetNodeWithCompoundName(compound, &n)) << compound;
  return As<I>(n.p);
}

// Taking the getter as a member pointer lets one helper serve any text getter with this signature.
// Its HRESULT is not looked at, and a text must fit in 256 bytes including the terminator.
std::string TextOf(IAPElement* e, HRESULT (IAPElement::*get)(char*, long)) {
  char buf[256];
  (e->*get)(buf, sizeof buf);
  return buf;
}

TEST(ProcessDocumentFile, SaveAndLoadKeepEveryField) {
  Rich rich;
  ASSERT_EQ(S_OK, rich.b.document()->Save(Path("rich.pdo").c_str()));
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(Path("rich.pdo").c_str()));
  // A loaded document saves to the same text once more.
  std::string second = pmtest::Snapshot(doc);
  ASSERT_EQ(S_OK, doc->Save(Path("rich2.pdo").c_str()));
  CComPtr<IAPDocument> again = NewDocument();
  ASSERT_EQ(S_OK, again->OpenDocument(Path("rich2.pdo").c_str()));
  // The first load is compared with the second, so the format has to be stable: whatever the first
  // load made of the file must survive another save unchanged.
  EXPECT_EQ(second, pmtest::Snapshot(again));

  char dir[64];
  doc->GetAssemblyDirectory(dir, sizeof dir);
  EXPECT_STREQ("/jt/a*/jt/b*", dir);
  Builder loaded(doc);
  CComPtr<IAPElement6> root = As<IAPElement6>(loaded.root());
  int mc = 0, std_ = 0, count = 0;
  float amp = 0;
  // The document allocates this array and the caller frees it with CoTaskMemFree. The ASSERT on
  // the count stands before the access to the second entry.
  int* kinds = nullptr;
  root->GetNumMCSims(&mc);
  root->GetHighLowSimAmpFactor(&amp);
  root->GetGdtStandard(&std_);
  root->GetDefaultAnnReports(&count, &kinds);
  EXPECT_EQ(2000, mc);
  EXPECT_EQ(3.5f, amp);
  EXPECT_EQ(1, std_);
  ASSERT_EQ(2, count);
  EXPECT_EQ(4, kinds[1]);
  CoTaskMemFree(kinds);
  int places = 0;
  As<IAPUtilities>(NewUtilities().p)->GetReportDecimalPlaces(loaded.root(), &places);
  EXPECT_EQ(6, places);

  CComPtr<IAPPart> part = Find<IAPPart>(doc, "Process:Bracket \"left\" & <right>");
  ASSERT_TRUE(part);
  float* m = nullptr;
  part->GetInstanceTransforms(&count, &m);
  ASSERT_EQ(2, count);
  // Entry 31 is the last of the second instance: 31 * 0.5 = 15.5, so all 32 numbers have arrived
  // in their places.
  EXPECT_EQ(15.5f, m[31]);
  CoTaskMemFree(m);
  CComPtr<IAPPropertyKey> key = pmtest::Create<IAPPropertyKey>(CLSID_APPropertyKey);
  // A newly made key finds the property, so keys match by their text and not by being the same
  // object.
  key->SetKey("JtAssemblyFileName");
  CComPtr<IAPProperty> prop;
  ASSERT_EQ(S_OK, As<IAPElement>(part.p)->GetProperty(key, &prop));
  char value[32];
  As<IAPStringProperty>(prop.p)->GetValue(value, sizeof value);
  EXPECT_STREQ("asm.jt", value);
  key->SetKey("Transient");
  // A CComPtr must be empty when its address is taken for output, or the old reference would be
  // lost.
  prop.Release();
  EXPECT_EQ(E_FAIL, As<IAPElement>(part.p)->GetProperty(key, &prop)) << "only persistent properties are saved";

  // The lookup uses the tab and the line break of the name, so it succeeds if both came back as
  // they were.
  CComPtr<IAPHoleFeature> hole = Find<IAPHoleFeature>(doc, "Process:Bracket \"left\" & <right>:Hole\t1\nline two");
  ASSERT_TRUE(hole);
  double loc[3], dir3[3], r = 0;
  hole->GetLocation(loc);
  hole->GetDirection(dir3);
  hole->GetRadius(&r);
  // Compared exactly, without a tolerance: numbers must be written with enough digits to read back
  // as the same double.
  EXPECT_EQ(1e-7, loc[2]);
  EXPECT_EQ(0.6, dir3[1]);
  EXPECT_EQ(2.5, r);
  EXPECT_EQ(std::string("ctl\x01" "byte\xE9"), TextOf(As<IAPElement>(hole.p), &IAPElement::GetDescription));
  char note[64];
  As<IAPNode>(hole.p)->GetNote(note, sizeof note);
  EXPECT_STREQ("note\r\nwith lines", note);
  CComPtr<IAPFeature3> f = As<IAPFeature3>(hole.p);
  APDistribType dt;
  double sk = 0, ku = 0;
  long linked = 0;
  int libId = 0, source = 0;
  f->GetSizeDistributionType(&dt);
  f->GetSizeDistributionValues(&sk, &ku);
  f->GetLibraryLink(&linked, &libId);
  f->GetDataSource(&source);
  EXPECT_EQ(AP_DISTRIB_TYPE_PEARSON, dt);
  EXPECT_EQ(3.1, ku);
  EXPECT_EQ(42, libId);
  EXPECT_EQ(3, source);
  int ntol = 0;
  f->GetNumTolerances(&ntol);
  ASSERT_EQ(2, ntol);
  CComPtr<IAPTolerance> tol;
  // Tolerances come back in the order they were added: Size is at 0 and Position at 1.
  f->GetTolerance(1, &tol);
  CComPtr<IAPGdtTolerance2> gdt = As<IAPGdtTolerance2>(tol.p);
  ASSERT_TRUE(gdt);
  int type = 0, kind = 0, modifier = -1, datumModifier = -1;
  gdt->GetGdtType(&type);
  gdt->GetFrameKind(&kind);
  gdt->GetMaterialModifier(&modifier);
  EXPECT_EQ(10, type);
  EXPECT_EQ(2, kind);
  EXPECT_EQ(1, modifier);
  CComPtr<IAPDrf> drf, lower;
  gdt->GetDrf(&drf);
  gdt->GetLowerDrf(&lower);
  ASSERT_TRUE(drf);
  EXPECT_EQ(drf.p, lower.p) << "links keep identity after loading";
  CComPtr<IAPDatum> datum;
  ASSERT_EQ(S_OK, drf->GetPrimaryDatum(0, &datum, &datumModifier));
  EXPECT_EQ("A", NameOf(datum));
  CComPtr<IAPFeature> datumFeature;
  datum->GetFeature(0, &datumFeature);
  // COM promises equal pointers for one object just on IUnknown, so both sides are converted
  // first. A node pointer and a feature pointer of the same hole may differ.
  EXPECT_EQ(As<IUnknown>(hole.p).p, As<IUnknown>(datumFeature.p).p);
  CComPtr<IAPFeature> owner;
  tol->GetToleranceFeature(&owner);
  EXPECT_EQ(As<IUnknown>(hole.p).p, As<IUnknown>(owner.p).p);

  CComPtr<IAPPointFeature2> point = Find<IAPPointFeature2>(doc, "Process:Bracket \"left\" & <right>:Scan 1");
  long scan = 0;
  point->IsScanPoint(&scan);
  EXPECT_EQ(1, scan);
  double ms, sd, s2, k2, xa[3], ya[3];
  double* ys = nullptr;
  point->GetLocationMeasurementY(&ms, &sd, &s2, &k2, &ys, xa, ya);
  ASSERT_TRUE(ys);
  // The last Y sample is -3, so the series came back at full length although the Y call was given
  // no count.
  EXPECT_EQ(-3.0, ys[2]);
  EXPECT_EQ(1.0, ya[2]);
  CoTaskMemFree(ys);

  CComPtr<IAPOperation2> op = Find<IAPOperation2>(doc, "Process:Mount");
  // Starts at 1 so that the expected 0 must have been written by the getter.
  long active = 1;
  op->GetActive(&active);
  EXPECT_EQ(0, active);
  CComPtr<IAPConstraint> c;
  op->GetConstraint(0, &c);
  int objects = 0;
  long set = 0;
  double v = 0;
  c->GetNumObjectFeatures(&objects);
  // A separate flag says whether a value was given, so a stored 0 can be told from no value; here
  // it goes with the 0.75 set in Rich.
  c->IsValueSet(&set);
  c->GetValue(&v);
  EXPECT_EQ(2, objects);
  EXPECT_EQ(1, set);
  EXPECT_EQ(0.75, v);

  APMeasureType mt = AP_MEASURE_UNKNOWN;
  Find<IAPMeasurementOperation>(doc, "Process:Gap")->GetMeasurementType(&mt);
  EXPECT_EQ(AP_MEASURE_GAPFLUSH, mt);
  CComPtr<IAPFixture> fixture = Find<IAPFixture>(doc, "Process:Fixture");
  EXPECT_TRUE(fixture);

  CComPtr<IAPPointerList> defaults = NewPointerList();
  ASSERT_EQ(S_OK, doc->GetDefaults(defaults));
  int ndefaults = 0;
  defaults->GetLength(&ndefaults);
  // The default plane comes back through the list of defaults, since no compound name leads to an
  // element outside the tree.
  ASSERT_EQ(1, ndefaults);
  CComPtr<IAPFeature> plane;
  ASSERT_EQ(S_OK, defaults->GetElement(0, IID_IAPFeature, reinterpret_cast<void**>(&plane)));
  EXPECT_EQ("Default plane", NameOf(plane));
  plane->GetFormDistributionType(&dt);
  EXPECT_EQ(AP_DISTRIB_TYPE_UNIFORM, dt);
}

// A number no file carries (an infinity, a NaN) is refused by every call
// that would store it, whatever element holds it: the document, and so its
// save, stays as it was, and the save opens again.
TEST(ProcessDocumentFile, EveryCallThatStoresANumberRefusesOneNoFileCarries) {
  Rich r;
  IAPDocument* doc = r.b.document();
  // Rich has no SPC measurement, pin, tab, tapered feature or kinematic constraint, so the test
  // adds them. Each setter in the table below needs an element of its own kind to be called on.
  CComPtr<IAPNode> spcNode;
  ASSERT_EQ(S_OK, doc->CreateProcessElement(CLSID_APSPCMeasurement, IID_IAPNode, reinterpret_cast<void**>(&spcNode)));
  ASSERT_EQ(S_OK, doc->AddChild(r.part, spcNode));
  CComPtr<IAPNode> plane = r.b.Plane(r.part, "Top", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> pin = r.b.Pin(r.part, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 2);
  CComPtr<IAPNode> taperedPin = r.b.TaperedPin(r.part, "Tapered pin", {0, 0, 0}, {0, 0, 1}, 1, 2, 0.1, 1);
  CComPtr<IAPNode> taperedHole = r.b.TaperedHole(r.part, "Tapered hole", {0, 0, 0}, {0, 0, 1}, 1, 2, 0.1, 1);
  CComPtr<IAPNode> tab = r.b.Tab(r.part, "Tab", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 20, 3, 5);
  CComPtr<IAPTolerance> size = r.b.SizeTolerance(r.slot, "Width", 2.9, 3.1);
  CComPtr<IAPTolerance> flat = r.b.GdtTolerance(plane, "Flatness", 1, 0.1, nullptr);
  CComPtr<IAPNode> kinematic = r.b.KinematicOperation(nullptr, "Move");
  CComPtr<IAPConstraint> dimension = r.b.KinematicConstraint(kinematic, 4, 2.0, 1, pin, plane);
  CComPtr<IAPUtilities4> u = As<IAPUtilities4>(NewUtilities().p);
  // Taken after the last addition, so that any difference at the end comes from the calls that
  // should have been refused.
  const std::string before = pmtest::Snapshot(doc);
  ASSERT_FALSE(before.empty());
  const auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Infinity is tried with both signs because a check against just an upper bound would let the
  // negative one through, while a NaN fails every comparison.
  for (const double bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    const double three[3] = {1, bad, 3}, six[6] = {1, 2, 3, 4, 5, bad};
    double twelve[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // The matrix is an identity apart from this one entry, so a refusal can be put down to it. An
    // entry late in the array also shows that the check does not stop after the first few.
    twelve[9] = bad;
    float sixteen[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The cast keeps a NaN or an infinity as such, so the float setters meet the same kinds of
    // value as the double ones.
    sixteen[12] = static_cast<float>(bad);
    // The lambdas capture by reference and use locals of the loop, such as the arrays and the
    // current bad value. They must run within the same pass, so the table is built anew for each
    // value.
    const struct {
      const char* what;
      std::function<HRESULT()> call;
    } calls[] = {
        {"SetAnchors", [&] { return As<IAPSPCMeasurement>(spcNode.p)->SetAnchors(2, six, six + 3); }},
        {"SetAnchors first", [&] { return As<IAPSPCMeasurement>(spcNode.p)->SetAnchors(1, three, nullptr); }},
        {"SetColor", [&] { return As<IAPPart>(r.part.p)->SetColor(bad, 0, 0); }},
        {"SetTransparency", [&] { return As<IAPPart>(r.part.p)->SetTransparency(bad); }},
        {"SetInstanceTransforms", [&] { return As<IAPPart>(r.part.p)->SetInstanceTransforms(1, sixteen); }},
        {"SetTransformation", [&] { return As<IAPPart>(r.part.p)->SetTransformation(twelve); }},
        {"SetFeatureColor", [&] { return As<IAPFeature>(r.hole.p)->SetFeatureColor(0, 0, bad); }},
        {"SetFeatureTransparency", [&] { return As<IAPFeature>(r.hole.p)->SetFeatureTransparency(bad); }},
        {"SetSizeDistributionValues", [&] { return As<IAPFeature>(r.hole.p)->SetSizeDistributionValues(bad, 3); }},
        {"SetLocOrtDistributionValues", [&] { return As<IAPFeature>(r.hole.p)->SetLocOrtDistributionValues(0, bad); }},
        {"SetFormDistributionValues", [&] { return As<IAPFeature>(r.hole.p)->SetFormDistributionValues(bad, bad); }},
        {"pin", [&] { return As<IAPPinFeature>(pin.p)->SetGeometry(0, 0, 0, 0, 0, 1, 1, 2, 0, 0, bad); }},
        {"hole", [&] { return As<IAPHoleFeature>(r.hole.p)->SetGeometry(bad, 0, 0, 0, 0, 1, 1, 2, 0, 0, 0); }},
        {"tapered pin", [&] {
           return As<IAPTaperedPinFeature>(taperedPin.p)->SetGeometry(0, 0, 0, 0, 0, 1, 1, 2, bad, 1, 0, 0, 0);
         }},
        {"tapered pin entry", [&] { return As<IAPTaperedPinFeature>(taperedPin.p)->SetTaperEntry(bad, 1); }},
        {"tapered hole", [&] {
           return As<IAPTaperedHoleFeature>(taperedHole.p)->SetGeometry(0, 0, 0, 0, 0, bad, 1, 2, 5, 1, 0, 0, 0);
         }},
        {"tapered hole entry", [&] { return As<IAPTaperedHoleFeature>(taperedHole.p)->SetTaperEntry(bad, 1); }},
        {"slot", [&] { return As<IAPSlotFeature>(r.slot.p)->SetGeometry(0, 0, 0, 1, 0, 0, 0, 0, 1, bad, 3, 5); }},
        {"tab", [&] { return As<IAPTabFeature>(tab.p)->SetGeometry(0, 0, 0, 1, 0, 0, 0, 0, 1, 20, 3, 5, 0, bad, 0); }},
        {"plane", [&] { return As<IAPPlaneFeature>(plane.p)->SetGeometry(0, 0, 0, 0, 0, 1, bad, 1); }},
        {"point", [&] { return As<IAPPointFeature>(r.point.p)->SetGeometry(0, bad, 0, 0, 0, 1, 1); }},
        {"SetSizeMeasurement",
         [&] { return As<IAPPointFeature2>(r.point.p)->SetSizeMeasurement(0, 1, 0, 3, 3, three); }},
        {"SetLocationMeasurementX",
         [&] { return As<IAPPointFeature2>(r.point.p)->SetLocationMeasurementX(bad, 1, 0, 3, 0, nullptr); }},
        {"SetLocationMeasurementY",
         [&] { return As<IAPPointFeature2>(r.point.p)->SetLocationMeasurementY(0, 1, 0, 3, three, nullptr, nullptr); }},
        {"SetLocationMeasurementY axis",
         [&] { return As<IAPPointFeature2>(r.point.p)->SetLocationMeasurementY(0, 1, 0, 3, nullptr, three, nullptr); }},
        {"SetMinValue", [&] { return As<IAPSizeTolerance>(size.p)->SetMinValue(bad); }},
        {"SetMaxValue", [&] { return As<IAPSizeTolerance>(size.p)->SetMaxValue(bad); }},
        {"SetZoneSize", [&] { return As<IAPGdtTolerance>(flat.p)->SetZoneSize(bad); }},
        {"SetLowerZoneSize", [&] { return As<IAPGdtTolerance2>(flat.p)->SetLowerZoneSize(bad); }},
        {"SetValue", [&] { return As<IAPConstraint>(dimension.p)->SetValue(bad); }},
        {"SetDimension", [&] { return As<IAPConstraint2>(dimension.p)->SetDimension(bad); }},
        {"SetLowerLimit", [&] { return As<IAPCustomOperation>(r.custom.p)->SetLowerLimit(bad); }},
        {"SetUpperLimit", [&] { return As<IAPCustomOperation>(r.custom.p)->SetUpperLimit(bad); }},
        {"SetMeasurementDirection",
         [&] { return As<IAPMeasurementOperation>(r.meas.p)->SetMeasurementDirection(0, 0, bad); }},
        {"SetLowDesignLimit", [&] { return As<IAPMeasurementOperation>(r.meas.p)->SetLowDesignLimit(bad); }},
        {"SetHighDesignLimit", [&] { return As<IAPMeasurementOperation>(r.meas.p)->SetHighDesignLimit(bad); }},
        {"SetMCSimAnimateAmp",
         [&] { return As<IAPElement6>(r.b.root())->SetMCSimAnimateAmp(static_cast<float>(bad)); }},
        {"SetHighLowSimAmpFactor",
         [&] { return As<IAPElement6>(r.b.root())->SetHighLowSimAmpFactor(static_cast<float>(bad)); }},
        {"SetPointSize", [&] { return As<IAPElement6>(r.b.root())->SetPointSize(bad); }},
        {"SetNormalScale", [&] { return As<IAPElement6>(r.b.root())->SetNormalScale(bad); }},
        {"SetInSpecColor", [&] { return As<IAPElement6>(r.b.root())->SetInSpecColor(bad, 0, 0); }},
        {"SetOutOfSpecColor", [&] { return As<IAPElement6>(r.b.root())->SetOutOfSpecColor(0, bad, 0); }},
        {"SetAssemblyOffsetParams", [&] { return u->SetAssemblyOffsetParams(r.b.root(), 0.25, bad); }},
        {"SetHlmCutoffPercent", [&] { return u->SetHlmCutoffPercent(r.b.root(), bad); }},
        {"SetMscShownCount", [&] { return u->SetMscShownCount(r.b.root(), bad); }},
    };
    // EXPECT keeps the loop going, so one run lists all the setters that accept a bad number; the
    // trace adds which number it was.
    for (const auto& c : calls) EXPECT_EQ(E_INVALIDARG, c.call()) << c.what;
  }
  const std::string after = pmtest::Snapshot(doc);
  // One comparison after about 150 refused calls is enough, because a single stored value would
  // already change the text.
  EXPECT_EQ(before, after);
  const std::string path = Path("refused_numbers.pdo");
  ASSERT_EQ(S_OK, doc->Save(path.c_str()));
  CComPtr<IAPDocument> back = NewDocument();
  // The reader refuses "nan" and "inf" as bad values, so a file that opens again shows that none
  // was written.
  EXPECT_EQ(S_OK, back->OpenDocument(path.c_str()));
}

TEST(ProcessDocumentFile, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  Builder b;
  b.Part(nullptr, "One");
  std::string path = Path("atomic.pdo");
  // A file already stands at the target, so the save has to replace it and not merely create it.
  pmtest::WriteFile(path, "old content");
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  EXPECT_NE(std::string::npos, pmtest::ReadFile(path).find("name=\"One\""));
  // The folder does not exist and Save is expected to fail, not to create it.
  std::string dir = pmtest::TempDir() + "/no-such-folder/x.pdo";
  EXPECT_EQ(E_FAIL, b.document()->Save(dir.c_str()));
  int files = 0;
  // Counts names that contain the target's name, so a leftover built from it, such as one with a
  // suffix, would raise the count to 2.
  for (const auto& e : std::filesystem::directory_iterator(pmtest::TempDir()))
    if (e.path().filename().string().find("atomic.pdo") != std::string::npos) ++files;
  EXPECT_EQ(1, files) << "the file itself only";
}

// One row of the table below: a file's content with the error it must cause. The message is
// compared as a part, while the line has to match exactly behind the path.
struct DamagedCase {
  const char* what;
  const char* text;      // null: no such file
  const char* message;   // part of the error
  int line;              // line the error names
};

const char kHead[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

const DamagedCase kDamaged[] = {
    {"missing file", nullptr, "cannot open the file", 0},
    {"empty file", "", "XML error", 2},
    {"truncated", "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" name=\"P", "XML error", 3},
    {"foreign root", "<kyttollib/>\n", "not a process document (root element <kyttollib>)", 2},
    {"newer version", "<pdo version=\"2\"/>\n", "unsupported process document version", 2},
    {"unknown kind", "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\"/>\n<e k=\"gizmo\" id=\"2\"/>\n</pdo>\n",
     "unknown element kind \"gizmo\"", 4},
    {"dangling link", "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" children=\"9\"/>\n</pdo>\n",
     "link to missing element 9", 3},
    {"link of the wrong kind",
     "<pdo version=\"1\" roots=\"1\">\n<e k=\"hole\" id=\"1\" tolerances=\"2\"/>\n<e k=\"datum\" id=\"2\"/>\n</pdo>\n",
     "is not a tolerance", 3},
    {"a datum twice in a DRF level",
     "<pdo version=\"1\" roots=\"1\">\n<e k=\"part\" id=\"1\" datums=\"2\" drfs=\"3\"/>\n<e k=\"datum\" id=\"2\"/>\n"
     "<e k=\"drf\" id=\"3\" primary=\"2 2\" primaryModifiers=\"0 0\"/>\n</pdo>\n",
     "a datum stands twice in one level of a DRF", 5},
    {"bad number", "<pdo version=\"1\" roots=\"1\">\n<e k=\"hole\" id=\"1\" radius=\"wide\"/>\n</pdo>\n",
     "bad value of 'radius'", 3},
    {"not a number", "<pdo version=\"1\" roots=\"1\">\n<e k=\"hole\" id=\"1\" radius=\"nan\"/>\n</pdo>\n",
     "bad value of 'radius'", 3},
    {"infinite number in a list",
     "<pdo version=\"1\" roots=\"1\">\n<e k=\"plane\" id=\"1\"\n loc=\"0 inf 0\"/>\n</pdo>\n",
     "bad value of 'loc'", 4},
    {"number beyond range", "<pdo version=\"1\" roots=\"1\">\n<e k=\"point\" id=\"1\" size=\"1e999\"/>\n</pdo>\n",
     "bad value of 'size'", 3},
    {"X and Y series of unequal length",
     "<pdo version=\"1\" roots=\"1\">\n<e k=\"point\" id=\"1\">\n<xMeas samples=\"2\" values=\"1 2\"/>\n"
     "<yMeas samples=\"6\" values=\"1 2 3 4 5 6\"/>\n</e>\n</pdo>\n",
     "measured X and Y series differ in length", 5},
    {"duplicate id", "<pdo version=\"1\" roots=\"1\">\n<e k=\"part\" id=\"1\"/>\n<e k=\"part\" id=\"1\"/>\n</pdo>\n",
     "element id 1 used twice", 4},
    {"cycle", "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" children=\"2\"/>\n"
              "<e k=\"assembly\" id=\"2\" children=\"3\"/>\n<e k=\"assembly\" id=\"3\" children=\"2\"/>\n</pdo>\n",
     "cycle", 2},
    {"document type with an entity",
     "<!DOCTYPE pdo [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<pdo version=\"1\"/>\n",
     "document type declarations are not allowed", 2},
};

TEST(ProcessDocumentFile, DamagedFilesAreRefusedWithFileLineAndReasonAndChangeNothing) {
  Rich rich;
  IAPDocument* doc = rich.b.document();
  std::string before = pmtest::Snapshot(doc);
  int n = 0;
  for (const DamagedCase& c : kDamaged) {
    std::string path = Path(("damaged" + std::to_string(n++) + ".pdo").c_str());
    // A null text writes nothing, which makes the path itself the damage.
    if (c.text) pmtest::WriteFile(path, std::string(kHead) + c.text);
    EXPECT_EQ(E_FAIL, doc->OpenDocument(path.c_str())) << c.what;
    char error[512];
    As<IAPDocument2>(doc)->GetLastError(error, sizeof error);
    std::string where = path + ":" + std::to_string(c.line) + ":";
    // The position must be 0, so the error has to begin with path and line in the form
    // "path:line:".
    EXPECT_EQ(0u, std::string(error).find(where)) << c.what << ": " << error;
    EXPECT_NE(std::string::npos, std::string(error).find(c.message)) << c.what << ": " << error;
    // All cases are opened into the same filled document. Comparing after each one shows that a
    // refused file is dropped before any of it replaces what is open.
    EXPECT_EQ(before, pmtest::Snapshot(doc)) << c.what;
  }
}

// A file is read no further than a few kilobytes until its root element
// begins, and no further than its root's start tag may reach until the
// tag ends: what is no document, whatever its first token, is refused
// after that much. The longest start tag a save writes (a search path of
// the General page's 10240 characters, each written as 8) reads again.
TEST(ProcessDocumentFile, AFileIsReadNoFurtherThanItsRootsStartTagMayReach) {
  // 2 << 20 is 2097152 characters, twice the 1048576 bytes allowed for the root's start tag.
  const std::string mebibytes(2 << 20, 'x');
  // The declaration takes 44 bytes. With a comment of 3900 characters the root begins at byte
  // 3952, within the first 4096; with 5000 it begins at 5052 and is refused. The two long cases do
  // begin their root in time, and fail at the second limit instead, one by its name and one by an
  // attribute.
  const struct {
    const char* what;
    std::string text;
    const char* message;  // "" read
    int line;
  } cases[] = {
      {"a prolog past the first bytes", std::string(kHead) + "<!--" + std::string(5000, 'c') + "-->\n<pdo version=\"1\"/>",
       "not a process document (no root element in its first 4096 bytes)", 2},
      {"a first element name of mebibytes", std::string(kHead) + "<" + mebibytes + "/>",
       "the root element's start tag is longer than 1048576 bytes", 2},
      {"an attribute of mebibytes on the root", std::string(kHead) + "<pdo version=\"1\" a=\"" + mebibytes + "\"/>",
       "the root element's start tag is longer than 1048576 bytes", 2},
      {"a prolog within them", std::string(kHead) + "<!--" + std::string(3900, 'c') + "-->\n<pdo version=\"1\"/>",
       "", 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path(("bounded" + std::to_string(n++) + ".pdo").c_str());
    pmtest::WriteFile(path, c.text);
    CComPtr<IAPDocument> doc = NewDocument();
    const HRESULT hr = doc->OpenDocument(path.c_str());
    char error[512] = "";
    As<IAPDocument2>(doc.p)->GetLastError(error, sizeof error);
    // An empty message marks a case that must open; the error text is then used just to explain a
    // failure.
    if (!*c.message) {
      EXPECT_EQ(S_OK, hr) << error;
      continue;
    }
    EXPECT_EQ(E_FAIL, hr);
    // The whole error is compared, not a part of it, so a changed wording or limit has to be
    // changed here too.
    EXPECT_EQ(path + ":" + std::to_string(c.line) + ": " + c.message, std::string(error));
  }
  Builder b;
  b.Part(nullptr, "Plate");
  // At 8 characters each, 10240 control characters take 81920 in the file. That is beyond the 4096
  // bytes in which the root must begin, but far below the 1048576 its tag may take.
  const std::string controls(10240, '\x01');
  b.document()->SetAssemblyDirectory(controls.c_str());
  const std::string path = Path("long_root_tag.pdo");
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> reopened = NewDocument();
  ASSERT_EQ(S_OK, reopened->OpenDocument(path.c_str()));
  long size = 0;
  reopened->GetAssemblyDirectorySize(&size);
  // The length counts characters as they were set, not as escaped in the file, so 10240 shows that
  // each came back as one.
  EXPECT_EQ(10240, size);
}

// A process whose levels are each two assemblies, both linked under both
// of the level above: every level doubles the tree items it makes.
std::string DoublyLinkedLevels(int levels) {
  // The process has id 1, and level k holds the ids 2 + 2k and 3 + 2k. With n levels there are 1 +
  // 2n nodes, but the tree shows 2^(n+1) - 1 items: for 19 levels that is 39 nodes and 1048575
  // items.
  std::string t = std::string(kHead) + "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2 3\"/>\n";
  for (int k = 0; k < levels; ++k) {
    // Both nodes of a level list both nodes of the next one, which is what doubles the items. The
    // last level has no children, so no link points to a missing id.
    std::string children = k + 1 < levels ? " children=\"" + std::to_string(4 + 2 * k) + " " + std::to_string(5 + 2 * k) + "\"" : "";
    for (int j = 0; j < 2; ++j)
      t += "<e k=\"assembly\" id=\"" + std::to_string(2 + 2 * k + j) + "\" name=\"" + "AB"[j] + std::to_string(k) +
           "\"" + children + "/>\n";
  }
  return t + "</pdo>\n";
}

TEST(ProcessDocumentFile, SharedNodesOpenUpToTheLimitOfTheTreeTheyMake) {
  // The limit is on items beyond the number of nodes. 18 levels make 524287 items for 37 nodes, an
  // excess of 524250; 19 levels make 1048575 for 39, an excess of 1048536, just over the million.
  // The two cycles must be found as cycles: counting items through one would not end. The second
  // lies outside the roots' reach and is refused all the same.
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // null: opens
  } cases[] = {
      // About 2^19 more items than nodes: below the limit of a million.
      {"18 doubly linked levels", DoublyLinkedLevels(18), nullptr},
      {"19 doubly linked levels", DoublyLinkedLevels(19),
       "nodes shared by several parents would show as 1048575 tree items for 39 nodes (at most 1000000 more items "
       "than nodes are taken)"},
      {"the 3 KB file of 22 levels", DoublyLinkedLevels(22), "would show as 8388607 tree items for 45 nodes"},
      {"a cycle through a shared node",
       std::string(kHead) + "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" children=\"2 3\"/>\n"
           "<e k=\"assembly\" id=\"2\" children=\"3\"/>\n<e k=\"assembly\" id=\"3\" children=\"4\"/>\n"
           "<e k=\"assembly\" id=\"4\" children=\"2\"/>\n</pdo>\n",
       "the tree has a cycle"},
      {"a cycle out of the roots' reach",
       std::string(kHead) + "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\"/>\n"
           "<e k=\"assembly\" id=\"2\" children=\"3\"/>\n<e k=\"assembly\" id=\"3\" children=\"2\"/>\n</pdo>\n",
       "the tree has a cycle"},
  };
  Rich rich;
  IAPDocument* doc = rich.b.document();
  const std::string before = pmtest::Snapshot(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Path("shared.pdo");
    pmtest::WriteFile(path, c.text);
    CComPtr<IAPDocument> fresh = NewDocument();
    // A file that should open goes into a fresh document, because a successful open replaces the
    // content. The refused ones go into the filled document, which must keep what it holds.
    IAPDocument* into = c.message ? doc : fresh.p;
    HRESULT hr = into->OpenDocument(path.c_str());
    char error[512] = "";
    As<IAPDocument2>(into)->GetLastError(error, sizeof error);
    if (!c.message) {
      EXPECT_EQ(S_OK, hr) << error;
      continue;
    }
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(0u, std::string(error).find(path + ":2: ")) << error;
    EXPECT_NE(std::string::npos, std::string(error).find(c.message)) << error;
    EXPECT_EQ(before, pmtest::Snapshot(doc)) << "the open document is untouched";
  }
}

// A chain of assemblies nested levels deep (the first is the process), the
// innermost holding a part with a plane; with a shortcut, the process also
// holds the chain's second assembly directly (a shared node: its longest
// path decides); unreached, the chain hangs from no root.
std::string Chain(int levels, bool shortcut = false, bool unreached = false) {
  // The part and the plane are the last two levels, so a chain of 1000 levels has 998 assemblies
  // with the ids 2 to 999, part 1000 and plane 1001.
  const int assemblies = levels - 2;
  std::string t = std::string(kHead) + "<pdo version=\"1\" roots=\"" + (unreached ? "1" : "2") + "\">\n";
  if (unreached) t += "<e k=\"assembly\" id=\"1\" name=\"Process\"/>\n";
  for (int i = 2; i < assemblies + 2; ++i) {
    std::string children = std::to_string(i + 1);
    // The process then lists id 4 before id 3, so a walk meets node 4 at level 2 first, although
    // the chain puts it at level 3. A depth taken at the first visit would come out one too small.
    if (shortcut && i == 2) children = std::to_string(i + 2) + " " + children;
    t += "<e k=\"assembly\" id=\"" + std::to_string(i) + "\" name=\"A" + std::to_string(i) + "\" children=\"" +
         children + "\"/>\n";
  }
  const int part = assemblies + 2;
  t += "<e k=\"part\" id=\"" + std::to_string(part) + "\" name=\"P\" children=\"" + std::to_string(part + 1) +
       "\"/>\n<e k=\"plane\" id=\"" + std::to_string(part + 1) +
       "\" name=\"F\" loc=\"0 0 0\" dir=\"0 0 1\" length=\"1\" width=\"1\"/>\n</pdo>\n";
  return t;
}

TEST(ProcessDocumentFile, NodesOpenNestedUpToTheDepthLimit) {
  // The expected message below spells out 1000 and 1001, so changing this constant calls for
  // changing that text as well.
  const int limit = AP_MAX_NODE_DEPTH;
  // The plane is the node a level too deep; the file names it on its line.
  const auto beyond = [](int line) {
    // With 1001 levels the plane has id 1002. The declaration and the root tag come first, so id i
    // stands on line i + 1 and the plane on 1003. The unreached chain has one more element before
    // it, which moves the plane to 1004 but leaves its id.
    return ":" + std::to_string(line) +
           ": element 1002 (plane \"F\") is nested 1001 levels deep: a process tree nests at most 1000 levels";
  };
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // empty: opens
  } cases[] = {
      {"a chain of the limit's levels", Chain(limit), ""},
      {"a chain of the limit's levels, and a shorter path to its nodes", Chain(limit, true), ""},
      {"a level more", Chain(limit + 1), beyond(1003)},
      {"a level more, and a shorter path to its nodes", Chain(limit + 1, true), beyond(1003)},
      {"a level more where no root reaches", Chain(limit + 1, false, true), beyond(1004)},
  };
  Rich rich;
  IAPDocument* doc = rich.b.document();
  const std::string before = pmtest::Snapshot(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("deep.pdo");
    pmtest::WriteFile(path, c.text);
    // As with the shared nodes, files that open go into a fresh document and refused ones into the
    // filled one, whose snapshot is compared afterwards.
    CComPtr<IAPDocument> fresh = NewDocument();
    IAPDocument* into = c.message.empty() ? fresh.p : doc;
    const HRESULT hr = into->OpenDocument(path.c_str());
    char error[512] = "";
    As<IAPDocument2>(into)->GetLastError(error, sizeof error);
    if (c.message.empty()) {
      // ASSERT ends the test here, since saving a document that failed to open would say nothing
      // about the depth limit.
      ASSERT_EQ(S_OK, hr) << error;
      // Saved and opened again: the same bytes.
      const std::string saved = Path("deep-saved.pdo");
      ASSERT_EQ(S_OK, fresh->Save(saved.c_str()));
      CComPtr<IAPDocument> again = NewDocument();
      ASSERT_EQ(S_OK, again->OpenDocument(saved.c_str()));
      // At the limit a document must also save and load again, so neither path may run out of
      // depth before the reader's own check does.
      EXPECT_EQ(pmtest::Snapshot(fresh), pmtest::Snapshot(again));
      continue;
    }
    EXPECT_EQ(E_FAIL, hr);
    // Compared as a whole: a file that is too deep gives one message about one element, with
    // nothing added for the levels above it.
    EXPECT_EQ(path + c.message, error);
    EXPECT_EQ(before, pmtest::Snapshot(doc)) << "the open document is untouched";
  }
}

TEST(ProcessDocumentFile, ARootListedTwiceIsRefusedHoweverOftenItIsListed) {
  // Two entries are the smallest repetition; 200000 of them must give the very same short message,
  // naming the root once however long the list is.
  for (const int times : {2, 200000}) {
    std::string roots = "1";
    // The first entry is already in the string, so the loop starts at 1 to reach the wanted
    // number.
    for (int i = 1; i < times; ++i) roots += " 1";
    const std::string path = Path("roots.pdo");
    pmtest::WriteFile(path, std::string(kHead) + "<pdo version=\"1\" roots=\"" + roots +
                                "\">\n<e k=\"assembly\" id=\"1\" name=\"Process\"/>\n</pdo>\n");
    CComPtr<IAPDocument> doc = NewDocument();
    EXPECT_EQ(E_FAIL, doc->OpenDocument(path.c_str()));
    char error[512] = "";
    As<IAPDocument2>(doc.p)->GetLastError(error, sizeof error);
    EXPECT_EQ(path + ":2: root 1 is also a child or listed twice", error) << times;
  }
}

TEST(ProcessDocumentFile, LinkedAssemblyKeepsItsSharingAndEveryPathName) {
  // A sub-assembly used by two assemblies, as a linked assembly is.
  Builder b;
  CComPtr<IAPNode> left = b.Assembly(nullptr, "Left"), right = b.Assembly(nullptr, "Right");
  CComPtr<IAPNode> shared = b.Assembly(left, "Bracket");
  for (int i = 0; i < 20; ++i) b.Part(shared, ("P" + std::to_string(i)).c_str());
  // Adding a node that already has a parent does not move it: Bracket is now a child of both Left
  // and Right.
  ASSERT_EQ(S_OK, b.document()->AddChild(right, shared));
  ASSERT_EQ(S_OK, b.document()->Save(Path("linked.pdo").c_str()));
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(Path("linked.pdo").c_str()));
  // Past the lookups that build the name index, each path still finds it.
  for (int round = 0; round < 20; ++round) {
    CComPtr<IAPNode> viaLeft = Find<IAPNode>(doc, "Process:Left:Bracket:P7");
    CComPtr<IAPNode> viaRight = Find<IAPNode>(doc, "Process:Right:Bracket:P7");
    ASSERT_TRUE(viaLeft);
    // Had the sub-assembly been written once for each parent, the two paths would lead to two
    // equal parts with different pointers.
    EXPECT_EQ(viaLeft.p, viaRight.p) << "one node under both parents";
  }
}

// A file may hold elements that nothing of it reaches (only a link, or
// nothing at all): they are kept and written again by every save, never
// lost at the next one. Saved, reopened and saved, the bytes stay.
TEST(ProcessDocumentFile, ElementsNoRootReachesAreKeptThroughEverySave) {
  // The pin is reached in a roundabout way: the operation holds constraint 3, whose objects name
  // pin 4. No element lists the pin as a child, so a save that followed just the tree would drop
  // it.
  std::string text = std::string(kHead) +
                     "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" name=\"P\" children=\"2\"/>\n"
                     "<e k=\"assembly-operation\" id=\"2\" name=\"Op\" constraints=\"3\"/>\n"
                     "<e k=\"constraint\" id=\"3\" objects=\"4\" type=\"2\"/>\n"
                     "<e k=\"pin\" id=\"4\" name=\"Linked Pin\"/>\n";
  const int loose = 5000;  // unattached parts with a hole each
  // Part i takes the id 100 + 2i and its hole the next one, so no id meets those from 1 to 4 or
  // each other.
  for (int i = 0; i < loose; ++i)
    text += "<e k=\"part\" id=\"" + std::to_string(100 + 2 * i) + "\" name=\"Loose " + std::to_string(i) +
            "\" children=\"" + std::to_string(101 + 2 * i) + "\"/>\n<e k=\"hole\" id=\"" +
            std::to_string(101 + 2 * i) + "\"/>\n";
  text += "</pdo>\n";
  pmtest::WriteFile(Path("loose.pdo"), text);
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(Path("loose.pdo").c_str()));
  // Not in the tree: the process root still has its one child.
  int children = 0;
  // The builder is wrapped around the loaded document just to get at its root.
  doc->GetNumChildren(Builder(doc).root(), &children);
  EXPECT_EQ(1, children);
  ASSERT_EQ(S_OK, doc->Save(Path("loose_saved.pdo").c_str()));
  const std::string saved = pmtest::ReadFile(Path("loose_saved.pdo"));
  EXPECT_NE(std::string::npos, saved.find("name=\"Linked Pin\""));
  // The first, the middle and the last part stand for all 5000. "children=" right behind the name
  // shows that the part kept its link to the hole, not merely its own line.
  for (int i : {0, loose / 2, loose - 1})
    EXPECT_NE(std::string::npos, saved.find("name=\"Loose " + std::to_string(i) + "\" children=")) << i;
  CComPtr<IAPDocument> again = NewDocument();
  ASSERT_EQ(S_OK, again->OpenDocument(Path("loose_saved.pdo").c_str()));
  ASSERT_EQ(S_OK, again->Save(Path("loose_again.pdo").c_str()));
  // Equal bytes after a second round mean that the loose elements are written in a fixed order and
  // lose nothing from one save to the next.
  EXPECT_EQ(saved, pmtest::ReadFile(Path("loose_again.pdo")));
}

// A copy to try a change on: it holds what a save writes and the nodes
// asked for, maps the original's elements to its own, and shares the
// knowledge of the file, so that its save is the document's own.
TEST(ProcessDocumentFile, ACopySavesAsTheDocumentWouldAndKnowsItsFile) {
  Rich rich;
  IAPDocument* doc = rich.b.document();
  CComPtr<IAPDocument3> doc3 = As<IAPDocument3>(doc);
  ASSERT_TRUE(doc3);
  const std::string path = Path("copied.pdo");
  ASSERT_EQ(S_OK, doc->Save(path.c_str()));
  // Read before the part Loose is made, so this is the text that the copy's first save is measured
  // against.
  const std::string saved = pmtest::ReadFile(path);
  const std::string before = pmtest::Snapshot(doc);

  // An unattached node goes along when asked for.
  CComPtr<IAPNode> loose = rich.b.Part(nullptr, "Loose");
  // Taken out of the tree, the part is held by this pointer alone, and no walk from the root would
  // bring it into a copy.
  ASSERT_EQ(S_OK, doc->RemoveChild(rich.b.root(), loose));
  CComPtr<IAPPointerList> also = NewPointerList();
  also->AppendElement(loose);
  CComPtr<IAPDocument3> copy;
  // The list names the nodes to take along beside what a save would write; here it is the one part
  // outside the tree.
  ASSERT_EQ(S_OK, doc3->CopyDocument(also, &copy));
  CComPtr<IAPNode> looseCopy, holeCopy;
  ASSERT_EQ(S_OK, copy->GetCounterpart(loose, IID_IAPNode, reinterpret_cast<void**>(&looseCopy)));
  ASSERT_EQ(S_OK, copy->GetCounterpart(rich.hole, IID_IAPNode, reinterpret_cast<void**>(&holeCopy)));
  EXPECT_EQ("Loose", NameOf(looseCopy));
  EXPECT_EQ(NameOf(rich.hole), NameOf(holeCopy));
  // The names are equal but the pointers differ: the copy has elements of its own, not references
  // to the original's.
  EXPECT_NE(rich.hole.p, holeCopy.p);
  CComPtr<IUnknown> none;
  // The mapping runs from the original to the copy. An element of the copy is not a known
  // original, so asking for its counterpart is an error.
  EXPECT_EQ(E_INVALIDARG, copy->GetCounterpart(holeCopy, IID_IUnknown, reinterpret_cast<void**>(&none)));

  // The copy changes alone; unchanged, it writes what the document writes.
  long changed = 9;
  ASSERT_EQ(S_OK, copy->Save(Path("copy_first.pdo").c_str()));
  // The copy also holds Loose, yet its file equals the one saved before Loose existed, so the node
  // taken along adds nothing to the text.
  EXPECT_EQ(saved, pmtest::ReadFile(Path("copy_first.pdo")));
  // Deleting in the copy must leave the original's snapshot alone, which is the point of trying a
  // change on a copy.
  ASSERT_EQ(S_OK, copy->DeleteNodeFromProcess(holeCopy));
  EXPECT_EQ(before, pmtest::Snapshot(doc));

  // The file: unchanged since the document wrote it; written by another,
  // changed; written by the copy, the document's own again.
  ASSERT_EQ(S_OK, doc->Save(path.c_str()));
  ASSERT_EQ(S_OK, doc3->IsFileChangedSince(path.c_str(), &changed));
  EXPECT_EQ(0, changed);
  CComPtr<IAPDocument> other = NewDocument();
  // This document has neither read nor written the path, so it has no earlier state to compare
  // with and its plain Save goes through.
  ASSERT_EQ(S_OK, other->Save(path.c_str()));
  ASSERT_EQ(S_OK, doc3->IsFileChangedSince(path.c_str(), &changed));
  EXPECT_EQ(1, changed);
  // The copy shares what the document knows of the file, including the change it was told of just
  // above, so this Save is not held up. Afterwards the document counts the text as its own,
  // although the copy wrote it.
  ASSERT_EQ(S_OK, copy->Save(path.c_str()));
  ASSERT_EQ(S_OK, doc3->IsFileChangedSince(path.c_str(), &changed));
  EXPECT_EQ(0, changed);
  // Another file, or none, is not the document's.
  ASSERT_EQ(S_OK, doc3->IsFileChangedSince(Path("copy_first.pdo").c_str(), &changed));
  EXPECT_EQ(0, changed);
  ASSERT_EQ(S_OK, doc3->IsFileChangedSince(Path("none.pdo").c_str(), &changed));
  EXPECT_EQ(0, changed);

  // Opened, the file is known as read; a writer in place changes it too.
  CComPtr<IAPDocument3> reader = As<IAPDocument3>(NewDocument().p);
  ASSERT_EQ(S_OK, reader->OpenDocument(path.c_str()));
  ASSERT_EQ(S_OK, reader->IsFileChangedSince(path.c_str(), &changed));
  EXPECT_EQ(0, changed);
  // One added line break is enough of a change. It is written straight into the file, without a
  // document, so the reader must notice it from the file itself.
  pmtest::WriteFile(path, pmtest::ReadFile(path) + "\n");
  ASSERT_EQ(S_OK, reader->IsFileChangedSince(path.c_str(), &changed));
  EXPECT_EQ(1, changed);
}

// A save over a file another wrote since the document read or saved it
// replaces it only when the question says so; No, or no question, keeps the
// other's file and says why. A file the caller was told of by
// IsFileChangedSince is replaced as it was then, a change after that asked
// about again.
TEST(ProcessDocumentFile, ASaveOverAFileAnotherWroteSinceAsksFirst) {
  // Stands in for the user: it gives the answer set in its flag and records each path it was asked
  // about. The length of that list is how the test counts the questions, including the saves that
  // should ask none.
  struct Answer final : IAPReplaceQuestion {
    BOOL ReplaceChangedFile(const char* path) override {
      asked.push_back(path);
      return yes;
    }
    BOOL yes = FALSE;
    std::vector<std::string> asked;
  };
  const std::string path = Path("asked.pdo");
  ASSERT_EQ(S_OK, NewDocument()->Save(path.c_str()));
  CComPtr<IAPDocument3> doc = As<IAPDocument3>(NewDocument().p);
  ASSERT_EQ(S_OK, doc->OpenDocument(path.c_str()));
  // The document is not edited in this test, so each successful save must bring this text back.
  const std::string mine = pmtest::ReadFile(path);
  pmtest::WriteFile(path, "another's");
  Answer answer;
  // Without a question to ask, the changed file is kept and the answer is E_ABORT.
  EXPECT_EQ(E_ABORT, doc->Save(path.c_str()));
  EXPECT_EQ(E_ABORT, doc->SaveAsking(path.c_str(), &answer));
  // Exactly one entry: the plain Save before it had nobody to ask, and SaveAsking asked once, with
  // the path as it was given.
  EXPECT_EQ(std::vector<std::string>{path}, answer.asked);
  EXPECT_EQ("another's", pmtest::ReadFile(path));
  char why[256] = {};
  ASSERT_EQ(S_OK, doc->GetLastError(why, sizeof why));
  EXPECT_EQ(path + ": not replaced: it has been changed since it was read or last saved", std::string(why));
  answer.yes = TRUE;
  // Agreeing replaces the other's text. The save also makes the file the document's own again, so
  // the next one asks nothing and the count stays at 2.
  ASSERT_EQ(S_OK, doc->SaveAsking(path.c_str(), &answer));
  EXPECT_EQ(2u, answer.asked.size());
  EXPECT_EQ(mine, pmtest::ReadFile(path));
  // Its own file again: asked nothing.
  ASSERT_EQ(S_OK, doc->SaveAsking(path.c_str(), &answer));
  EXPECT_EQ(2u, answer.asked.size());
  // Told of the change, the caller chose: replaced as found then.
  pmtest::WriteFile(path, "another's");
  long changed = 0;
  // Besides answering, this call notes the file's present state as known to the caller. That is
  // why the plain Save below succeeds where the first one was aborted.
  ASSERT_EQ(S_OK, doc->IsFileChangedSince(path.c_str(), &changed));
  ASSERT_EQ(1, changed);
  ASSERT_EQ(S_OK, doc->Save(path.c_str()));
  EXPECT_EQ(mine, pmtest::ReadFile(path));
  // Changed again after that: asked.
  pmtest::WriteFile(path, "another's");
  ASSERT_EQ(S_OK, doc->IsFileChangedSince(path.c_str(), &changed));
  // The note covers the text found by the call just before, not whatever comes later. This newer
  // text is unknown again, so the save asks a third time and, told no, leaves it standing.
  pmtest::WriteFile(path, "a third's text");
  answer.yes = FALSE;
  EXPECT_EQ(E_ABORT, doc->SaveAsking(path.c_str(), &answer));
  EXPECT_EQ(3u, answer.asked.size());
  EXPECT_EQ("a third's text", pmtest::ReadFile(path));
}

TEST(ProcessDocumentFile, SavingAReloadedSaveGivesTheSameBytes) {
  // Written by hand: ids out of order and a datum, a DRF and a tolerance
  // before the feature and the part they belong to.
  const std::string hand = std::string(kHead) +
      "<pdo version=\"1\" roots=\"900\">\n"
      "<e k=\"datum\" id=\"7\" name=\"A\" features=\"30\"/>\n"
      "<e k=\"drf\" id=\"8\" name=\"A\" primary=\"7\" primaryModifiers=\"0\"/>\n"
      "<e k=\"gdt-tolerance\" id=\"12\" name=\"Flat\" category=\"3\" type=\"6\" zone=\"0.05\" drf=\"8\"/>\n"
      "<e k=\"assembly\" id=\"900\" name=\"Process\" children=\"40\"/>\n"
      "<e k=\"plane\" id=\"30\" name=\"Face\" tolerances=\"12\" loc=\"0 0 0\" dir=\"0 0 1\"/>\n"
      "<e k=\"part\" id=\"40\" name=\"Plate\" children=\"30\" datums=\"7\" drfs=\"8\"/>\n"
      "</pdo>\n";
  pmtest::WriteFile(Path("hand.pdo"), hand);
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(Path("hand.pdo").c_str()));
  ASSERT_EQ(S_OK, doc->Save(Path("first.pdo").c_str()));
  const std::string first = pmtest::ReadFile(Path("first.pdo"));
  // A save gives out new ids and carries the links along: datum 7 is now 6, and its feature, plane
  // 30, is now 3. This shows that the ids written by hand are not simply copied.
  EXPECT_NE(std::string::npos, first.find("<e k=\"datum\" id=\"6\" name=\"A\" features=\"3\"/>")) << first;

  CComPtr<IAPDocument> again = NewDocument();
  ASSERT_EQ(S_OK, again->OpenDocument(Path("first.pdo").c_str()));
  ASSERT_EQ(S_OK, again->Save(Path("second.pdo").c_str()));
  // The first save has put ids and order into their final form, so loading and saving once more
  // must change nothing.
  EXPECT_EQ(first, pmtest::ReadFile(Path("second.pdo")));
  // A document that had elements before hands out later ids to a load.
  ASSERT_EQ(S_OK, again->OpenDocument(Path("hand.pdo").c_str()));
  ASSERT_EQ(S_OK, again->Save(Path("third.pdo").c_str()));
  // Whatever ids the document uses in memory, the file is numbered afresh, so the earlier elements
  // leave no mark on the text.
  EXPECT_EQ(first, pmtest::ReadFile(Path("third.pdo")));
}

// A geometric tolerance read without a DRF answers an empty one of its own,
// as one the module stores does, and is saved without it again; once that
// DRF holds a datum it is saved like any other.
TEST(ProcessDocumentFile, ToleranceReadWithoutDrfHasAnEmptyOneAndIsSavedAsRead) {
  // Neither geometric tolerance names a DRF, and the one on the hole is a composite, which has a
  // lower frame too. The part has a datum but no DRFs, so any DRF found after loading was made by
  // the reader.
  const std::string hand = std::string(kHead) +
      "<pdo version=\"1\" roots=\"1\">\n"
      "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n"
      "<e k=\"part\" id=\"2\" name=\"Plate\" children=\"3 5\" datums=\"8\"/>\n"
      "<e k=\"plane\" id=\"3\" name=\"Face\" tolerances=\"4\" loc=\"0 0 0\" dir=\"0 0 1\"/>\n"
      "<e k=\"gdt-tolerance\" id=\"4\" name=\"Flat\" category=\"3\" type=\"6\" zone=\"0.05\"/>\n"
      "<e k=\"hole\" id=\"5\" name=\"Bore\" tolerances=\"6 7\" loc=\"0 0 0\" dir=\"0 0 -1\"/>\n"
      "<e k=\"gdt-tolerance\" id=\"6\" name=\"Pos\" category=\"1\" type=\"10\" zone=\"0.2\" composite=\"2\"/>\n"
      "<e k=\"size-tolerance\" id=\"7\" name=\"Dia\" category=\"4\" min=\"-0.1\" max=\"0.1\"/>\n"
      "<e k=\"datum\" id=\"8\" name=\"A\" features=\"3\"/>\n"
      "</pdo>\n";
  pmtest::WriteFile(Path("no_drf.pdo"), hand);
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(Path("no_drf.pdo").c_str()));
  CComPtr<IAPTolerance> first, second;
  ASSERT_EQ(S_OK, Find<IAPFeature>(doc, "Process:Plate:Face")->GetTolerance(0, &first));
  ASSERT_EQ(S_OK, Find<IAPFeature>(doc, "Process:Plate:Bore")->GetTolerance(0, &second));
  CComPtr<IAPGdtTolerance> flat = As<IAPGdtTolerance>(first.p);
  CComPtr<IAPGdtTolerance2> pos = As<IAPGdtTolerance2>(second.p);
  ASSERT_TRUE(flat && pos);
  CComPtr<IAPDrf> upper, lower, own;
  ASSERT_EQ(S_OK, flat->GetDrf(&own));
  ASSERT_EQ(S_OK, pos->GetDrf(&upper));
  ASSERT_EQ(S_OK, pos->GetLowerDrf(&lower));
  for (IAPDrf* drf : {own.p, upper.p, lower.p}) {
    ASSERT_TRUE(drf);
    // Starting at -1 makes a getter that writes nothing show up: a single missing answer turns the
    // sum into -1.
    int counts[3] = {-1, -1, -1};
    drf->GetNumPrimaryDatums(&counts[0]), drf->GetNumSecondaryDatums(&counts[1]), drf->GetNumTertiaryDatums(&counts[2]);
    EXPECT_EQ(0, counts[0] + counts[1] + counts[2]);
  }
  // The two levels of the composite need separate frames; with a shared one, a datum added to the
  // upper would appear in the lower as well.
  EXPECT_NE(upper.p, lower.p);
  int frames = -1;
  ASSERT_EQ(S_OK, Find<IAPPart>(doc, "Process:Plate")->GetNumDrfs(&frames));
  // The made-up frames belong to their tolerances. Listed under the part, they would be written by
  // the next save.
  EXPECT_EQ(0, frames) << "the part gains no DRF";

  ASSERT_EQ(S_OK, doc->Save(Path("no_drf_saved.pdo").c_str()));
  const std::string saved = pmtest::ReadFile(Path("no_drf_saved.pdo"));
  // Searched for in both spellings, since names such as "drfs" and "lowerDrf" differ in the case
  // of the letter.
  EXPECT_EQ(std::string::npos, saved.find("drf")) << saved;
  EXPECT_EQ(std::string::npos, saved.find("Drf")) << saved;

  CComPtr<IAPDatum> a;
  ASSERT_EQ(S_OK, Find<IAPPart>(doc, "Process:Plate")->GetDatum(0, &a));
  ASSERT_TRUE(a);
  // The frame the tolerance handed out is its own, not a throwaway, so filling it changes the
  // tolerance and the next save has to write it.
  ASSERT_EQ(S_OK, own->AddPrimaryDatum(a, 0));
  ASSERT_EQ(S_OK, doc->Save(Path("no_drf_saved.pdo").c_str()));
  const std::string filled = pmtest::ReadFile(Path("no_drf_saved.pdo"));
  EXPECT_NE(std::string::npos, filled.find("<e k=\"drf\"")) << filled;
  // Just one of the three frames holds a datum now; the composite's two are still empty and must
  // stay out of the file.
  EXPECT_EQ(std::string::npos, filled.find("lowerDrf")) << filled;
}

// A custom operation's references as (label, target name); "" for a label
// with no target.
std::vector<std::pair<std::string, std::string>> References(IAPDocument* doc, const char* compound) {
  std::vector<std::pair<std::string, std::string>> out;
  CComPtr<IAPCustomOperation> co = Find<IAPCustomOperation>(doc, compound);
  int count = 0;
  // An operation that is missing or does not answer gives an empty list, which matches no expected
  // list of the callers.
  if (!co || FAILED(co->GetNumReferences(&count))) return out;
  for (int i = 0; i < count; ++i) {
    char key[64] = "";
    CComPtr<IAPElement> target;
    EXPECT_EQ(S_OK, co->GetReference(i, key, sizeof key, &target));
    // A target whose own name is empty would look the same as no target, so the targets used with
    // this helper need names.
    out.emplace_back(key, target ? NameOf(target) : "");
  }
  return out;
}

TEST(ProcessDocumentFile, AnUnfilledCustomReferenceKeepsItsLabelAndPlaceThroughSaveAndReopen) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> pin = b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 2, 5);
  CComPtr<IAPNode> node = b.CustomOperation(nullptr, "Bolt Check", 2, "Ext.Set", "Bolt");
  CComPtr<IAPCustomOperation> co = As<IAPCustomOperation>(node.p);
  ASSERT_EQ(S_OK, co->SetReference("Pin", As<IAPElement>(pin.p)));
  // A null target is not an error: it makes the label with nothing behind it.
  ASSERT_EQ(S_OK, co->SetReference("Hole", nullptr));
  ASSERT_EQ(S_OK, As<IAPCustomOperation4>(node.p)->SetReference("Scope", As<IAPElement>(b.root())));
  ASSERT_EQ(S_OK, co->SetReference("Was Set", As<IAPElement>(pin.p)));
  ASSERT_EQ(S_OK, co->SetReference("Was Set", nullptr));  // cleared, not removed
  // The order is that of the first SetReference for each label. "Was Set" was called twice but
  // stands there once, with its target gone.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Pin", "Pin"}, {"Hole", ""}, {"Scope", "Process"}, {"Was Set", ""}};
  // Checked before saving as well, so that a failure after the reopening points to the file and
  // not to the calls.
  EXPECT_EQ(expected, References(b.document(), "Process:Bolt Check"));

  ASSERT_EQ(S_OK, b.document()->Save(Path("unfilled.pdo").c_str()));
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(Path("unfilled.pdo").c_str()));
  EXPECT_EQ(expected, References(doc, "Process:Bolt Check"));
  // Filled later, the label takes its target where it stands.
  CComPtr<IAPElement> reopenedPin = As<IAPElement>(Find<IAPNode>(doc, "Process:Cover:Pin").p);
  // The pin has to come from the reopened document, since the one in the builder belongs to
  // another.
  ASSERT_EQ(S_OK, Find<IAPCustomOperation>(doc, "Process:Bolt Check")->SetReference("Hole", reopenedPin));
  // Still at index 1: filling the label uses its place and does not add a second entry at the end.
  EXPECT_EQ("Pin", References(doc, "Process:Bolt Check")[1].second);
}

// Files that mark no reference unfilled read as they always did; a file
// whose marks and targets disagree is refused.
TEST(ProcessDocumentFile, CustomReferenceTargetsMustMatchTheLabelsThatWantOne) {
  // One custom operation's labels and targets as they stand in the file, with the pairs they
  // should give when read.
  struct Case {
    const char* refs;
    const char* targets;
    std::vector<std::pair<std::string, std::string>> expected;  // empty: refused
  };
  // The targets are dealt out in order to the labels not marked unset. "3 1" gives a the pin and b
  // the process. With a marked, the single 3 goes to b. Two targets for one open label, or one
  // target for two, leave the numbers unequal, and the file is refused.
  const Case cases[] = {
      {"<ref key=\"a\"/><ref key=\"b\"/>", " refTargets=\"3 1\"", {{"a", "Pin"}, {"b", "Process"}}},
      {"<ref key=\"a\" unset=\"1\"/><ref key=\"b\"/>", " refTargets=\"3\"", {{"a", ""}, {"b", "Pin"}}},
      {"<ref key=\"a\" unset=\"1\"/>", "", {{"a", ""}}},
      {"<ref key=\"a\" unset=\"1\"/><ref key=\"b\"/>", " refTargets=\"3 1\"", {}},
      {"<ref key=\"a\"/><ref key=\"b\"/>", " refTargets=\"3\"", {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.refs) + c.targets);
    // Ids 1 and 3 are the process and the pin that the targets refer to; the operation is element
    // 4.
    const std::string text = std::string(kHead) +
        "<pdo version=\"1\" roots=\"1\">\n"
        "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2 4\"/>\n"
        "<e k=\"part\" id=\"2\" name=\"Cover\" children=\"3\"/>\n"
        "<e k=\"pin\" id=\"3\" name=\"Pin\" loc=\"0 0 0\" dir=\"0 0 1\"/>\n"
        "<e k=\"custom-operation\" id=\"4\" name=\"Check\" kind=\"2\"" + c.targets + ">" + c.refs + "</e>\n"
        "</pdo>\n";
    const std::string path = Path(("refs" + std::to_string(n++) + ".pdo").c_str());
    pmtest::WriteFile(path, text);
    CComPtr<IAPDocument> doc = NewDocument();
    const HRESULT hr = doc->OpenDocument(path.c_str());
    // A refused file has no operation to look up, so the case ends with the result of the open.
    if (c.expected.empty()) {
      EXPECT_EQ(E_FAIL, hr);
      continue;
    }
    ASSERT_EQ(S_OK, hr);
    EXPECT_EQ(c.expected, References(doc, "Process:Check"));
  }
}

}  // namespace

namespace {

// The text with the attribute of the first element line holding marker set
// to value (added after the marker when the line has none).
std::string WithAttribute(std::string text, const std::string& marker, const std::string& attribute,
                          const std::string& value) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return text;
  const std::size_t end = text.find('\n', at);
  // The blank in front keeps an attribute whose name merely ends in this one from matching. The
  // search may run into a later element's line, hence the comparison with the end of this one.
  const std::size_t own = text.find(" " + attribute + "=\"", at);
  if (own != std::string::npos && own < end) {
    // Skips the blank, the name, the equals sign and the opening quote, which is the name's length
    // plus 3.
    const std::size_t from = own + attribute.size() + 3;
    text.replace(from, text.find('"', from) - from, value);
  } else {
    // The new attribute goes directly behind the marker, so the marker has to end where a further
    // attribute may stand, as in <e k="hole".
    text.insert(at + marker.size(), " " + attribute + "=\"" + value + "\"");
  }
  return text;
}

// The value of the attribute on the first element line holding marker.
std::string AttributeOf(const std::string& text, const std::string& marker, const std::string& attribute) {
  const std::size_t at = text.find(marker);
  // The bracketed answers are no possible values, so a failed comparison shows whether the element
  // or just the attribute was missing.
  if (at == std::string::npos) return "(no " + marker + ")";
  const std::size_t own = text.find(" " + attribute + "=\"", at);
  if (own == std::string::npos || own > text.find('\n', at)) return "(none)";
  const std::size_t from = own + attribute.size() + 3;
  return text.substr(from, text.find('"', from) - from);
}

}  // namespace

// Every whole number the file keeps among other numbers is read as a whole
// number of its own type: one beyond the type's range, or with a fraction,
// is a bad value, refused with the file and the attribute, never cast.
TEST(ProcessDocumentFile, WholeNumbersAtInsideAndBeyondTheirRange) {
  // Rich supplies a real saved file in which one attribute at a time is changed, so the rest of
  // each file is known to be readable.
  Rich rich;
  const std::string base = Path("whole-base.pdo");
  ASSERT_EQ(S_OK, rich.b.document()->Save(base.c_str()));
  const std::string saved = pmtest::ReadFile(base);
  const std::string hole = "<e k=\"hole\"", taper = "<e k=\"tapered-hole\"", prefs = "<prefs";
  // Rich has no tapered hole, so the saved hole is given that kind in the text, along with a
  // second height.
  const std::string tapered = WithAttribute(
      [&] {
        std::string t = saved;
        t.replace(t.find(hole), hole.size(), taper);
        return t;
      }(),
      taper, "height2", "5");
  const std::string bad = "bad value of '";
  // Text and marker are pointers because the long file text is shared by many rows. A null error
  // means the value must be read and come back from a save.
  const struct {
    const std::string* text;
    const std::string* marker;
    const char* attribute;
    const char* value;
    const char* error;  // part of the error after the attribute's name; null: read, saved as read
  } cases[] = {
      {&saved, &hole, "sizeDist", "1 0 0", nullptr},
      {&saved, &hole, "sizeDist", "5 0.3 3.1", nullptr},
      {&saved, &hole, "sizeDist", "6 0 0", "bad distribution type"},
      {&saved, &hole, "sizeDist", "2147483647 0 0", "bad distribution type"},
      {&saved, &hole, "sizeDist", "2147483648 0 0", "not a whole number from -2147483648 to 2147483647"},
      {&saved, &hole, "sizeDist", "-2147483649 0 0", "not a whole number"},
      {&saved, &hole, "sizeDist", "1e300 0 0", "not a whole number"},
      {&saved, &hole, "sizeDist", "2.5 0 0", "not a whole number"},
      {&saved, &hole, "locDist", "1e300 0 0", "not a whole number"},
      {&saved, &hole, "formDist", "-1e300 0 0", "not a whole number"},
      {&saved, &hole, "libraryLink", "1 42", nullptr},
      {&saved, &hole, "libraryLink", "-9223372036854775808 -2147483648", nullptr},
      // The largest double below 2^63; 2^63 - 1 reads as 2^63.
      {&saved, &hole, "libraryLink", "9223372036854774784 2147483647", nullptr},
      {&saved, &hole, "libraryLink", "9223372036854775807 1",
       "not a whole number from -9223372036854775808 to 9223372036854775807"},
      {&saved, &hole, "libraryLink", "1 2147483648", "not a whole number from -2147483648 to 2147483647"},
      {&saved, &hole, "libraryLink", "1e300 1e300", "not a whole number"},
      {&tapered, &taper, "taperEntry", "1 2147483647", nullptr},
      {&tapered, &taper, "taperEntry", "0.5 -2147483648", nullptr},
      {&tapered, &taper, "taperEntry", "1 -2147483649", "not a whole number"},
      {&tapered, &taper, "taperEntry", "1 1e300", "not a whole number"},
      {&saved, &prefs, "spcXyzReports", "1 0 0", nullptr},
      {&saved, &prefs, "spcXyzReports", "9223372036854774784 -9223372036854775808 0", nullptr},
      {&saved, &prefs, "spcXyzReports", "1e300 -1e300 0", "not a whole number"},
      {&saved, &prefs, "spcXyzReports", "0 0 9.5", "not a whole number"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string what = std::string(c.attribute) + "=\"" + c.value + "\"";
    const std::string path = Path(("whole" + std::to_string(n++) + ".pdo").c_str());
    const std::string text = WithAttribute(*c.text, *c.marker, c.attribute, c.value);
    // Makes sure that the edit reached the file. If the marker were missing, the text would be
    // unchanged, and a row expecting success would pass without testing anything.
    ASSERT_EQ(c.value, AttributeOf(text, *c.marker, c.attribute)) << what;
    pmtest::WriteFile(path, text);
    CComPtr<IAPDocument> doc = NewDocument();
    const HRESULT opened = doc->OpenDocument(path.c_str());
    char error[512] = "";
    As<IAPDocument2>(doc.p)->GetLastError(error, sizeof error);
    if (!c.error) {
      ASSERT_EQ(S_OK, opened) << what << ": " << error;
      // Saved as read: the same numbers.
      const std::string again = path + ".saved.pdo";
      ASSERT_EQ(S_OK, doc->Save(again.c_str())) << what;
      // The numbers are compared as numbers, because a save may write the same value in another
      // form. Every number of the row must have an equal one at its place in the saved attribute.
      std::istringstream read(c.value), stored(AttributeOf(pmtest::ReadFile(again), *c.marker, c.attribute));
      for (double a, b; read >> a;) EXPECT_TRUE(stored >> b && a == b) << what << " stored as " << stored.str();
      continue;
    }
    EXPECT_EQ(E_FAIL, opened) << what;
    const std::string message = error;
    EXPECT_EQ(0u, message.find(path + ":")) << what << ": " << message;
    // Two kinds of refusal are told apart here. A number that does not fit its type is quoted with
    // its attribute, as in bad value of 'sizeDist': "2.5 0 0" (not a whole number. A type that
    // fits the integer but is no known distribution, such as 6, has a message of its own.
    const bool whole = std::string(c.error).rfind("not a whole number", 0) == 0;
    const std::string named = whole ? bad + c.attribute + "': \"" + c.value + "\" (" + c.error : c.error;
    EXPECT_NE(std::string::npos, message.find(named)) << what << ": " << message;
  }
}

// Reading an SPC measurement's texts answers the defaults of a record the
// node does not hold, and makes none: a read changes nothing a save writes,
// and a file that never held a record is written back byte for byte.
TEST(ProcessDocumentFile, ReadingAnSpcMeasurementWithoutItsRecordChangesNothingSaved) {
  using Getter = HRESULT (IAPSPCMeasurement::*)(char*, long);
  // Both getters run through the same steps, and the name is carried along for the failure
  // messages.
  const struct {
    const char* name;
    Getter get;
  } getters[] = {
      {"GetXmlFileName", &IAPSPCMeasurement::GetXmlFileName},
      {"GetSpcMeasName", &IAPSPCMeasurement::GetSpcMeasName},
  };
  // Written just as a save would write it, with ids in order and the same layout, because the
  // resaved file is compared with it byte for byte.
  const std::string hand = std::string(kHead) +
      "<pdo version=\"1\" roots=\"1\">\n"
      "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n"
      "<e k=\"spc-measurement\" id=\"2\" name=\"Gap\"/>\n"
      "</pdo>\n";
  pmtest::WriteFile(Path("spc_unfilled.pdo"), hand);
  for (const auto& g : getters) {
    // One made in memory, and one read from the file.
    Builder made;
    CComPtr<IAPNode> spc;
    ASSERT_EQ(S_OK, made.document()->CreateProcessElement(CLSID_APSPCMeasurement, IID_IAPNode,
                                                           reinterpret_cast<void**>(&spc)));
    As<IAPElement>(spc.p)->SetName("Gap");
    ASSERT_EQ(S_OK, made.document()->AddChild(made.root(), spc));
    // Opened anew for each getter, so a record made by the first could not hide one made by the
    // second.
    CComPtr<IAPDocument> read = NewDocument();
    ASSERT_EQ(S_OK, read->OpenDocument(Path("spc_unfilled.pdo").c_str()));
    for (IAPDocument* doc : {made.document(), read.p}) {
      const std::string before = pmtest::Snapshot(doc);
      CComPtr<IAPNode> node;
      ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Gap", &node));
      // Holds a text beforehand, so the empty string at the end must have been written by the
      // getter.
      char text[16] = "unread";
      EXPECT_EQ(S_OK, (As<IAPSPCMeasurement>(node.p)->*g.get)(text, sizeof text)) << g.name;
      EXPECT_STREQ("", text) << g.name;
      // A getter that made a default record in passing would show here, since the next save would
      // write it.
      EXPECT_EQ(before, pmtest::Snapshot(doc)) << g.name << " made a record the save writes";
    }
    ASSERT_EQ(S_OK, read->Save(Path("spc_resaved.pdo").c_str()));
    // The read document is saved after its getter was called, so the unchanged bytes cover the
    // reading and not just the loading.
    EXPECT_EQ(hand, pmtest::ReadFile(Path("spc_resaved.pdo"))) << g.name;
  }
}
