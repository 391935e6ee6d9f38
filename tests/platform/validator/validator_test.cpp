// The process validator: what it finds on a small process, how it hands the
// findings out, and what an armed fault leaves.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "procmodel/builder.h"
#include "validator_fixture.h"

namespace {

using qx::procmodel::Builder;

// The buffer starts zeroed, so a null element gives an empty string instead of a call through
// null.
std::string NameOf(IAPElement* e) {
  char buf[256] = "";
  if (e) e->GetName(buf, sizeof buf);
  return buf;
}

class ValidatorTest : public validatortest::ValidatorFixture {
 protected:
  // This override replaces the fixture's SetUp, so it has to call it: without that call the
  // validator pointer stays null and every test here would call through it. The part and its two
  // points are shared by the tests as constraint and measurement features.
  void SetUp() override {
    part = b.Part(nullptr, "Plate");
    a = b.Point(part, "A", {0, 0, 0}, {0, 0, 1});
    c = b.Point(part, "C", {1, 0, 0}, {0, 0, 1});
    ValidatorFixture::SetUp();
  }

  Builder b;
  CComPtr<IAPNode> part, a, c;
};

TEST_F(ValidatorTest, ACompleteProcessHasNoFindings) {
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Mount");
  b.Constraint(op, 1, {a}, {c});
  b.Measurement(nullptr, "Gap", AP_MEASURE_GAPFLUSH, {a}, {c}, -1, 1);
  // A Z coordinate is complete with an empty TO side, while the gap measurement above is given
  // features on both sides.
  b.Measurement(nullptr, "Height", AP_MEASURE_ZCOORD, {a}, {}, -1, 1);
  // Starts as a failure, so the S_OK expected below can only have come from the call.
  HRESULT hr = E_UNEXPECTED;
  EXPECT_TRUE(Validate(b.root(), 1, &hr).empty());
  EXPECT_EQ(hr, S_OK);
}

// Constraints are numbered from one within their operation, and complete ones count too: the first
// of Half is whole, so the broken ones are reported as 2 and 3. Gap lies below Sub and is found
// through recursion; X, also without a TO feature, adds nothing.
TEST_F(ValidatorTest, ListsEachFindingInDocumentOrderAndFails) {
  b.AssemblyOperation(nullptr, "Bare");
  CComPtr<IAPNode> op = b.AssemblyOperation(nullptr, "Half");
  b.Constraint(op, 1, {a}, {c});
  b.Constraint(op, 1, {}, {c});
  b.Constraint(op, 1, {a}, {});
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  b.Measurement(sub, "Gap", AP_MEASURE_GAPFLUSH, {a}, {}, -1, 1);
  b.Measurement(sub, "X", AP_MEASURE_XCOORD, {a}, {}, -1, 1);
  HRESULT hr = S_OK;
  EXPECT_EQ(Validate(b.root(), 1, &hr), (std::vector<std::string>{"Bare: has no constraint",
                                                               "Half: constraint 2 has no FROM feature",
                                                               "Half: constraint 3 has no TO feature",
                                                               "Gap: needs a TO feature"}));
  EXPECT_EQ(hr, E_FAIL);
}

TEST_F(ValidatorTest, WithoutRecursionOnlyTheNodeIsChecked) {
  CComPtr<IAPNode> sub = b.Assembly(nullptr, "Sub");
  // Bare would be a finding if the call went down into Sub; with recurse 0 the result stays S_OK.
  b.AssemblyOperation(sub, "Bare");
  CComPtr<IAPPointerList> list = NewList();
  EXPECT_EQ(validator->ValidateProcess(sub, list, 0), S_OK);
  EXPECT_EQ(validator->ValidateProcess(nullptr, list, 1), E_POINTER);
}

TEST_F(ValidatorTest, ErrorTextIsCutToTheCapacityAndSaysSo) {
  b.AssemblyOperation(nullptr, "Bare");
  CComPtr<IAPPointerList> list = NewList();
  validator->ValidateProcess(b.root(), list, 1);
  CComPtr<IValidationError> error;
  ASSERT_EQ(list->GetElement(0, IID_IValidationError, reinterpret_cast<void**>(&error)), S_OK);
  CComPtr<IAPElement> element;
  long kind = 0;
  // Room for four characters and the terminator, so "has no constraint" comes back as "has " with
  // S_FALSE. The question marks show that the text was really written.
  char text[5] = "????";
  EXPECT_EQ(error->GetError(&element, &kind, text, sizeof text), S_FALSE);
  EXPECT_STREQ(text, "has ");
  EXPECT_EQ(NameOf(element), "Bare");
  // Cleared first, so that the null check at the end shows the refused call handed out no element,
  // not one left from the call before.
  element = nullptr;
  EXPECT_EQ(error->GetError(&element, &kind, text, 0), E_POINTER);
  EXPECT_EQ(element, nullptr);
}

TEST_F(ValidatorTest, JournalRecordsCallsAndAnArmedFaultFailsWithoutFindings) {
  b.AssemblyOperation(nullptr, "Bare");
  qx::validator::EnableJournal(true);
  // Only the first call fails; the second, on the same process, gets through and finds Bare.
  qx::validator::InjectFault("IProcessValidator2::ValidateProcess", 1, E_ACCESSDENIED);
  HRESULT hr = S_OK;
  EXPECT_TRUE(Validate(b.root(), 1, &hr).empty());
  EXPECT_EQ(hr, E_ACCESSDENIED);
  EXPECT_EQ(Validate(b.root(), 1, &hr).size(), 1u);
  // The failed call is recorded as well, hence two ValidateProcess lines. Only the second gave a
  // finding, so there is one GetError, with the 256-byte capacity that Findings passes.
  EXPECT_EQ(qx::validator::JournalText(),
            "IProcessValidator2::ValidateProcess(1)\nIProcessValidator2::ValidateProcess(1)\n"
            "IValidationError::GetError(256)\n");
}

}  // namespace

namespace {
// Bare is in the same process but must not show up in either list. Unlike ValidateProcess, which
// returns E_FAIL on findings, this call returns S_OK and tells the outcome through result.
TEST_F(ValidatorTest, OneAssemblyOperationGivesResultOneWithItsFindingsOnly) {
  CComPtr<IAPNode> good = b.AssemblyOperation(nullptr, "Good");
  b.Constraint(good, 1, {a}, {c});
  CComPtr<IAPNode> half = b.AssemblyOperation(nullptr, "Half");
  b.Constraint(half, 1, {a}, {});
  b.AssemblyOperation(nullptr, "Bare");
  // The tuples hold raw pointers; good and half keep the nodes alive through the loop.
  for (auto [node, expected, count] : std::vector<std::tuple<IAPNode*, long, int>>{{good, 0, 0}, {half, 1, 1}}) {
    CComPtr<IAPPointerList> list = NewList();
    // Neither expected value is -1, so the call must have written result, even for 0.
    long result = -1;
    ASSERT_EQ(S_OK, validator->ValidateAssemblyOperation(CComQIPtr<IAPAssemblyOperation>(node), &result, list));
    EXPECT_EQ(expected, result);
    int n = -1;
    list->GetLength(&n);
    EXPECT_EQ(count, n);
  }
  long result = 0;
  EXPECT_EQ(E_POINTER, validator->ValidateAssemblyOperation(nullptr, &result, nullptr));
}
}  // namespace

namespace {
TEST_F(ValidatorTest, OneKinematicOperationGivesResultOneWithItsFindingsOnly) {
  CComPtr<IAPNode> other = b.Part(nullptr, "Other");
  // D is on a second part, so the constraint joins Plate to Other; C would lie on the same part as
  // A.
  CComPtr<IAPNode> d = b.Point(other, "D", {0, 0, 0}, {0, 0, 1});
  CComPtr<IAPNode> good = b.KinematicOperation(nullptr, "Good");
  b.KinematicConstraint(good, 4, 2.0, 100, a, d);
  CComPtr<IAPNode> bare = b.KinematicOperation(nullptr, "Bare");
  for (auto [node, expected, count] : std::vector<std::tuple<IAPNode*, long, int>>{{good, 0, 0}, {bare, 1, 1}}) {
    CComPtr<IAPPointerList> list = NewList();
    long result = -1;
    ASSERT_EQ(S_OK,
              validator->ValidateKinematicOperation(CComQIPtr<IAPKinematicAssemblyOperation>(node), &result, list));
    EXPECT_EQ(expected, result);
    int n = -1;
    list->GetLength(&n);
    EXPECT_EQ(count, n);
  }
  long result = 0;
  EXPECT_EQ(E_POINTER, validator->ValidateKinematicOperation(nullptr, &result, nullptr));
}
}  // namespace
