// Validation of one datum of a part: labels, features of other parts,
// features of two kinds, the index in model order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "procmodel/builder.h"
#include "validator_fixture.h"

namespace {

using qx::procmodel::Builder;

// Gives an empty pointer when p is null or lacks the interface. The result holds its own
// reference, so it may be passed on as a temporary.
template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

class DatumValidation : public validatortest::ValidatorFixture {
 protected:
  // Each call collects into a new list, so findings of an earlier call never mix in. The HRESULT
  // and the result flag are separate answers, and hr may be left out.
  std::vector<std::string> Validate(int index, long* result, HRESULT* hr = nullptr) {
    CComPtr<IAPPointerList> list = NewList();
    HRESULT r = validator->ValidateDatum(As<IAPPart>(part), index, result, list);
    if (hr) *hr = r;
    return Findings(list, false);
  }

  // Must stay the first of these members: the initializers below run in declaration order and call
  // b.
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> other = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> pin = b.Pin(part, "Pin 1", {0, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole 1", {5, 0, 0}, {0, 0, 1}, 2, 10);
  CComPtr<IAPNode> p1 = b.Point(part, "Point 1", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> foreign = b.Pin(other, "Cover Pin", {0, 0, 0}, {0, 0, 1}, 2, 10);
};

TEST_F(DatumValidation, LabelsAndFeaturesAreChecked) {
  struct Case {
    const char* label;
    bool target;
    std::vector<IAPNode*> features;
    std::vector<std::string> expected;
  } cases[] = {
      {"A", false, {pin}, {}},
      {"ZZ", false, {pin}, {}},
      {"A1", true, {p1}, {}},
      {"A1", false, {pin}, {"datum label is not one or two label letters"}},
      {"I", false, {pin}, {"datum label is not one or two label letters"}},
      {"ABC", false, {pin}, {"datum label is not one or two label letters"}},
      {"", false, {pin}, {"datum label is not one or two label letters"}},
      {"B", false, {foreign}, {"datum feature Cover Pin is not a feature of the part"}},
      {"C", false, {pin, hole}, {"datum features are of more than one kind"}},
  };
  // Every case appends one datum to the same part, so i is both the case number and the datum's
  // index: "ZZ" is datum 1. A case that added none would shift all the later ones.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CComPtr<IAPDatum> d;
    b.document()->CreateProcessElement(CLSID_APDatum, IID_IAPDatum, reinterpret_cast<void**>(&d));
    As<IAPElement>(d)->SetName(c.label);
    for (IAPNode* f : c.features) ASSERT_EQ(S_OK, d->AddFeature(As<IAPFeature>(f)));
    As<IAPDatum2>(d)->SetIsTarget(c.target ? 1 : 0);
    ASSERT_EQ(S_OK, As<IAPPart>(part)->AddDatum(d));
    long result = -1;
    HRESULT hr = E_FAIL;
    EXPECT_EQ(c.expected, Validate(static_cast<int>(i), &result, &hr)) << i;
    // A finding is not a failed call: hr stays S_OK and only result turns to 1.
    EXPECT_EQ(S_OK, hr) << i;
    EXPECT_EQ(c.expected.empty() ? 0 : 1, result) << i;
  }
}

TEST_F(DatumValidation, BadIndexAndFaultsReportNoFinding) {
  // The label "I" would give one finding at index 0, so an empty list below means that the datum
  // was not examined.
  b.Datum(part, "I", {pin});
  long result = -1;
  HRESULT hr = S_OK;
  // With one datum, index 1 is the first past the end.
  EXPECT_TRUE(Validate(1, &result, &hr).empty());
  EXPECT_EQ(E_INVALIDARG, hr);
  EXPECT_EQ(0, result);
  Validate(-1, &result, &hr);
  EXPECT_EQ(E_INVALIDARG, hr);
  qx::validator::InjectFault("IProcessValidator2::ValidateDatum", 1, E_UNEXPECTED);
  EXPECT_TRUE(Validate(0, &result, &hr).empty());
  EXPECT_EQ(E_UNEXPECTED, hr);
  EXPECT_EQ(0, result);
  EXPECT_EQ(1u, Validate(0, &result, &hr).size()) << "the fault was for one call";
}

}  // namespace
