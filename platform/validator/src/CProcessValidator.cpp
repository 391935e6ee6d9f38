#include "validator/CProcessValidator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ValidatorJournal.h"
#include "com/creation.h"

namespace {

using qx::validator::detail::Enter;

template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

class ValidationError final : public qx::ComObject<IValidationError> {
  QX_BEGIN_INTERFACE_MAP(ValidationError)
  QX_INTERFACE_ENTRY(IValidationError)
  QX_END_INTERFACE_MAP()

 public:
  void Set(IAPElement* element, std::string text) {
    element_ = element;
    text_ = std::move(text);
  }

  HRESULT GetError(IAPElement** element, long* kind, char* buffer, long capacity) override {
    if (element) *element = nullptr;
    if (!element || !kind || !buffer || capacity < 1) return E_POINTER;
    if (HRESULT hr = Enter("IValidationError::GetError", std::to_string(capacity)); FAILED(hr)) return hr;
    *kind = 1;
    const std::size_t n = std::min(text_.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, text_.data(), n);
    buffer[n] = '\0';
    *element = element_;
    if (element_) element_->AddRef();
    return n < text_.size() ? S_FALSE : S_OK;
  }

 private:
  CComPtr<IAPElement> element_;
  std::string text_;
};

struct Walk {
  IAPDocument* document;
  IAPPointerList* errors;
  int found = 0;
  bool failed = false;

  void Add(IUnknown* node, std::string text) {
    CComPtr<ValidationError> e = qx::MakeObject<ValidationError>();
    e->Set(As<IAPElement>(node), std::move(text));
    if (FAILED(errors->AppendElement(static_cast<IValidationError*>(e.p)))) failed = true;
    ++found;
  }

  void Check(IAPNode* node) {
    CComPtr<IAPOperation> op = As<IAPOperation>(node);
    if (!op) return;
    int count = 0;
    if (FAILED(op->GetNumConstraints(&count)) || count == 0) {
      Add(node, "has no constraint");
      return;
    }
    CComPtr<IAPMeasurementOperation> measurement = As<IAPMeasurementOperation>(node);
    bool anyTarget = false;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> c;
      int objects = 0, targets = 0;
      if (FAILED(op->GetConstraint(i, &c)) || !c) continue;
      c->GetNumObjectFeatures(&objects);
      c->GetNumTargetFeatures(&targets);
      char text[64];
      if (objects == 0) {
        std::snprintf(text, sizeof text, "constraint %d has no FROM feature", i + 1);
        Add(node, text);
      }
      if (targets > 0) anyTarget = true;
      if (!measurement && targets == 0) {
        std::snprintf(text, sizeof text, "constraint %d has no TO feature", i + 1);
        Add(node, text);
      }
    }
    if (measurement && !anyTarget) {
      APMeasureType type{};
      measurement->GetMeasurementType(&type);
      if (type != AP_MEASURE_XCOORD && type != AP_MEASURE_YCOORD && type != AP_MEASURE_ZCOORD)
        Add(node, "needs a TO feature");
    }
  }

  void Visit(IAPNode* node, bool recurse, int depth) {
    Check(node);
    int n = 0;
    if (!recurse || depth > 256 || FAILED(document->GetNumChildren(node, &n))) return;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(document->GetChild(node, i, &child)) && child) Visit(child, true, depth + 1);
    }
  }
};

}  // namespace

HRESULT CProcessValidator::ValidateProcess(IAPNode* node, IAPPointerList* errors, long recurse) {
  if (HRESULT hr = Enter("IProcessValidator2::ValidateProcess", std::to_string(recurse)); FAILED(hr)) return hr;
  if (!node || !errors) return E_POINTER;
  CComPtr<IAPDocument> document;
  CComPtr<IAPElement> element = As<IAPElement>(node);
  if (!element || FAILED(element->GetDocument(&document)) || !document) return E_INVALIDARG;
  Walk walk{document, errors};
  walk.Visit(node, recurse != 0, 0);
  if (walk.failed) return E_OUTOFMEMORY;
  return walk.found ? E_FAIL : S_OK;
}

HRESULT CProcessValidator::ValidateAssemblyOperation(IAPAssemblyOperation* operation, long* result,
                                                     IAPPointerList* errors) {
  if (HRESULT hr = Enter("IProcessValidator::ValidateAssemblyOperation", ""); FAILED(hr)) return hr;
  if (!operation || !result || !errors) return E_POINTER;
  *result = 0;
  CComPtr<IAPNode> node = As<IAPNode>(operation);
  if (!node) return E_INVALIDARG;
  Walk walk{nullptr, errors};
  walk.Check(node);
  if (walk.failed) return E_OUTOFMEMORY;
  *result = walk.found ? 1 : 0;
  return S_OK;
}

HRESULT RegisterProcessValidator() { return qx::RegisterClass<CProcessValidator>(CLSID_ProcessValidator); }
HRESULT RevokeProcessValidator() { return qx::RevokeClassObject(CLSID_ProcessValidator); }
