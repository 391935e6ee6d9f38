#pragma once
// The process validator made afresh for every test over the registered
// model classes, with its armed faults and journal cleared after each, and
// the findings it hands out read back as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/creation.h"
#include "procmodel/component.h"
#include "validator/CProcessValidator.h"

namespace validatortest {

class ValidatorFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qx::procmodel::RegisterClasses();
    RegisterProcessValidator();
  }
  static void TearDownTestSuite() { RevokeProcessValidator(); }
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(QORCoCreateInstance(CLSID_ProcessValidator, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IProcessValidator2, reinterpret_cast<void**>(&validator))));
  }
  void TearDown() override {
    qx::validator::ClearFaults();
    qx::validator::EnableJournal(false);
    qx::validator::ClearJournal();
  }

  static CComPtr<IAPPointerList> NewList() {
    CComPtr<IAPPointerList> list;
    EXPECT_TRUE(SUCCEEDED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IAPPointerList, reinterpret_cast<void**>(&list))));
    return list;
  }

  // The findings of a list in order, each as "name: text" (the name of the
  // element it is on, empty for none), or as the text alone.
  static std::vector<std::string> Findings(IAPPointerList* list, bool named = true) {
    std::vector<std::string> out;
    int n = 0;
    list->GetLength(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IValidationError> error;
      list->GetElement(i, IID_IValidationError, reinterpret_cast<void**>(&error));
      CComPtr<IAPElement> element;
      long kind = 0;
      char text[256] = "";
      EXPECT_EQ(error->GetError(&element, &kind, text, sizeof text), S_OK);
      if (!named) {
        out.push_back(text);
        continue;
      }
      char name[256] = "";
      if (element) element->GetName(name, sizeof name);
      out.push_back(std::string(name) + ": " + text);
    }
    return out;
  }

  // ValidateProcess's findings as "name: text", and its result.
  std::vector<std::string> Validate(IAPNode* node, long recurse = 1, HRESULT* result = nullptr) {
    CComPtr<IAPPointerList> list = NewList();
    const HRESULT hr = validator->ValidateProcess(node, list, recurse);
    if (result) *result = hr;
    return Findings(list);
  }

  CComPtr<IProcessValidator2> validator;
};

}  // namespace validatortest
