#pragma once
// How a document preference travels between the process root and where it
// is kept while a view is open. Most are held by the tree control: read
// from the root at the open and stored back on it by the save. A few the
// root keeps itself (the offsets, accepting interference builds, the report
// places, the HLM cutoff, the number of MSC shown): they are read and
// written on it at each call, through a utilities object made for the call.
// An access is a constant object the table's row points to; the root's
// accessors it is made from give the interface, the type the root stores
// the value in, and its shape: a number, a text, a list, three numbers.
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "com/bstr.h"
#include "common/ComObjects.h"
#include "simulation/PreferenceValue.h"

namespace qx::simulation {

// A figure as the document holds it, in its own type and never cast: a
// whole number in its digits, a float or double in the fewest digits that
// read back as it ("0.5", "3e+38"), one that is whole and below 2^53 in
// all its digits ("1000000", not "1e+06").
template <class T>
std::string Figure(T value) {
  char text[64];
  char* const end = text + sizeof text;
  std::to_chars_result written;
  if constexpr (std::is_floating_point_v<T>) {
    const bool whole = std::fabs(value) < 0x1p53 && value == std::trunc(value);
    written = whole ? std::to_chars(text, end, value, std::chars_format::fixed) : std::to_chars(text, end, value);
  } else {
    written = std::to_chars(text, end, value);
  }
  return std::string(text, written.ptr);
}

// The process root of the document (null, with S_FALSE, when it has none).
HRESULT FindProcessRoot(IAPDocument* document, CComPtr<IAPNode>& root);

// One call on the root's settings: S_FALSE without a process root,
// otherwise call(utilities, root), E_FAIL when any step fails. The
// utilities object asks for Itf at its creation when askedAtCreation, else
// through IAPUtilities.
template <class Itf, class Call>
HRESULT OnRootSettings(IAPDocument* document, bool askedAtCreation, Call call) {
  CComPtr<IAPNode> root;
  const HRESULT found = FindProcessRoot(document, root);
  if (FAILED(found)) return E_FAIL;
  if (found == S_FALSE) return S_FALSE;
  CComPtr<Itf> utilities;
  if (askedAtCreation) utilities = qx::MakeInstance<Itf>(CLSID_APUtilities);
  else utilities = qx::As<Itf>(qx::NewUtilities());
  if (!utilities) return E_FAIL;
  return FAILED(call(utilities.p, root.p)) ? E_FAIL : S_OK;
}

class PreferenceAccess {
 public:
  // Kept on the root, not held.
  virtual bool KeptOnRoot() const { return false; }
  // Held: the value before a document gives one; fallback is the row's
  // default.
  virtual PreferenceValue Initial(double fallback) const { return fallback; }
  // Held: the root's value into value, S_OK when it was read; otherwise
  // value is left as it was (S_FALSE: a root without the interface).
  virtual HRESULT Load(IAPNode*, PreferenceValue&) const { return E_NOTIMPL; }
  virtual void Store(IAPNode*, const PreferenceValue&) const {}
  // On the root: S_FALSE, with *value as it was, for a document without a
  // process root; E_FAIL when a step fails.
  virtual HRESULT Get(IAPDocument*, double*) const { return E_NOTIMPL; }
  // changed (when given) tells whether the root held another value.
  virtual HRESULT Set(IAPDocument*, double, bool*) const { return E_NOTIMPL; }
  // A number in the type the root stores it in.
  virtual std::string Figure(double value) const { return simulation::Figure(value); }
  // The number the root stores for a held one.
  virtual double StoredForm(double held) const { return held; }

 protected:
  constexpr PreferenceAccess() = default;
  ~PreferenceAccess() = default;
};

// Held, stored on the root element through the accessors given. A list or
// three numbers start from initial.
template <auto get, auto set, int... initial>
class OnElement;

// A number.
template <class Itf, class T, HRESULT (Itf::*get)(T*), HRESULT (Itf::*set)(T)>
class OnElement<get, set> final : public PreferenceAccess {
 public:
  HRESULT Load(IAPNode* root, PreferenceValue& value) const override {
    CComPtr<Itf> e = qx::As<Itf>(root);
    if (!e) return S_FALSE;
    T read{};
    const HRESULT hr = (e.p->*get)(&read);
    if (FAILED(hr)) return hr;
    value = static_cast<double>(read);
    return S_OK;
  }
  void Store(IAPNode* root, const PreferenceValue& value) const override {
    if (CComPtr<Itf> e = qx::As<Itf>(root)) (e.p->*set)(NumberAs<T>(std::get<double>(value)));
  }
  std::string Figure(double value) const override { return simulation::Figure(NumberAs<T>(value)); }
};

// A text, read whole however long it is.
template <class Itf, HRESULT (Itf::*get)(char*, long), HRESULT (Itf::*set)(const char*)>
class OnElement<get, set> final : public PreferenceAccess {
 public:
  PreferenceValue Initial(double) const override { return std::string(); }
  HRESULT Load(IAPNode* root, PreferenceValue& value) const override {
    CComPtr<Itf> e = qx::As<Itf>(root);
    if (!e) return S_FALSE;
    std::string text(5121, '\0');
    HRESULT hr = S_FALSE;
    while ((hr = (e.p->*get)(text.data(), static_cast<long>(text.size()))) == S_FALSE) text.resize(text.size() * 2);
    if (FAILED(hr)) return hr;
    text.resize(std::strlen(text.c_str()));
    value = std::move(text);
    return S_OK;
  }
  void Store(IAPNode* root, const PreferenceValue& value) const override {
    if (CComPtr<Itf> e = qx::As<Itf>(root)) (e.p->*set)(std::get<std::string>(value).c_str());
  }
};

struct FreeTaskMemory {
  void operator()(void* p) const { CoTaskMemFree(p); }
};

// A list; one that cannot be read is taken empty.
template <class Itf, HRESULT (Itf::*get)(int*, int**), HRESULT (Itf::*set)(int, const int*), int... initial>
class OnElement<get, set, initial...> final : public PreferenceAccess {
 public:
  PreferenceValue Initial(double) const override { return std::vector<int>{initial...}; }
  HRESULT Load(IAPNode* root, PreferenceValue& value) const override {
    CComPtr<Itf> e = qx::As<Itf>(root);
    if (!e) return S_FALSE;
    int count = 0;
    int* list = nullptr;
    const HRESULT hr = (e.p->*get)(&count, &list);
    const std::unique_ptr<int, FreeTaskMemory> held(list);
    std::vector<int> read;
    if (SUCCEEDED(hr) && list && count > 0) read.assign(list, list + count);
    value = std::move(read);
    return S_OK;
  }
  void Store(IAPNode* root, const PreferenceValue& value) const override {
    const std::vector<int>& list = std::get<std::vector<int>>(value);
    if (CComPtr<Itf> e = qx::As<Itf>(root)) (e.p->*set)(static_cast<int>(list.size()), list.data());
  }
};

// Three numbers.
template <class Itf, class T, HRESULT (Itf::*get)(T*, T*, T*), HRESULT (Itf::*set)(T, T, T), int... initial>
class OnElement<get, set, initial...> final : public PreferenceAccess {
  static_assert(sizeof...(initial) == 3);

 public:
  PreferenceValue Initial(double) const override { return std::array<double, 3>{initial...}; }
  HRESULT Load(IAPNode* root, PreferenceValue& value) const override {
    CComPtr<Itf> e = qx::As<Itf>(root);
    if (!e) return S_FALSE;
    T read[3] = {};
    const HRESULT hr = (e.p->*get)(&read[0], &read[1], &read[2]);
    if (FAILED(hr)) return hr;
    value = std::array<double, 3>{double(read[0]), double(read[1]), double(read[2])};
    return S_OK;
  }
  void Store(IAPNode* root, const PreferenceValue& value) const override {
    const std::array<double, 3>& v = std::get<std::array<double, 3>>(value);
    if (CComPtr<Itf> e = qx::As<Itf>(root)) (e.p->*set)(NumberAs<T>(v[0]), NumberAs<T>(v[1]), NumberAs<T>(v[2]));
  }
};

// Held as the index of a choice, stored as its code: choice i is codes[i];
// a code not among them reads as the first choice.
template <auto get, auto set, int... codes>
class OnElementCoded;

template <class Itf, HRESULT (Itf::*get)(int*), HRESULT (Itf::*set)(int), int... codes>
class OnElementCoded<get, set, codes...> final : public PreferenceAccess {
  static constexpr int kCodes[] = {codes...};

 public:
  HRESULT Load(IAPNode* root, PreferenceValue& value) const override {
    CComPtr<Itf> e = qx::As<Itf>(root);
    if (!e) return S_FALSE;
    int code = 0;
    const HRESULT hr = (e.p->*get)(&code);
    if (FAILED(hr)) return hr;
    value = static_cast<double>(Choice(code));
    return S_OK;
  }
  void Store(IAPNode* root, const PreferenceValue& value) const override {
    if (CComPtr<Itf> e = qx::As<Itf>(root)) (e.p->*set)(Code(NumberAs<int>(std::get<double>(value))));
  }
  double StoredForm(double held) const override { return Code(NumberAs<int>(held)); }
  static int Choice(int code) {
    for (int i = 0; i < static_cast<int>(std::size(kCodes)); ++i)
      if (kCodes[i] == code) return i;
    return 0;
  }
  static int Code(int choice) {
    return choice >= 0 && choice < static_cast<int>(std::size(kCodes)) ? kCodes[choice] : kCodes[0];
  }
};

// Kept on the root, read and written through the utilities object.
inline constexpr bool kAskedAtCreation = true;
template <auto get, auto set, bool askedAtCreation = false>
class OnRoot;

template <class Itf, class T, HRESULT (Itf::*get)(IAPNode*, T*), HRESULT (Itf::*set)(IAPNode*, T),
          bool askedAtCreation>
class OnRoot<get, set, askedAtCreation> final : public PreferenceAccess {
 public:
  bool KeptOnRoot() const override { return true; }
  HRESULT Get(IAPDocument* document, double* value) const override {
    return OnRootSettings<Itf>(document, askedAtCreation, [&](Itf* u, IAPNode* root) {
      T read{};
      const HRESULT hr = (u->*get)(root, &read);
      if (SUCCEEDED(hr)) *value = static_cast<double>(read);
      return hr;
    });
  }
  HRESULT Set(IAPDocument* document, double value, bool* changed) const override {
    const T stored = NumberAs<T>(value);
    return OnRootSettings<Itf>(document, askedAtCreation, [&](Itf* u, IAPNode* root) {
      T held{};
      if (changed) *changed = FAILED((u->*get)(root, &held)) || held != stored;
      return (u->*set)(root, stored);
    });
  }
  std::string Figure(double value) const override { return simulation::Figure(NumberAs<T>(value)); }
};

// One of two numbers the root keeps together (part 0 or 1 of the pair).
template <auto get, auto set, int part>
class OnRootPart;

template <class Itf, HRESULT (Itf::*get)(IAPNode*, double*, double*), HRESULT (Itf::*set)(IAPNode*, double, double),
          int part>
class OnRootPart<get, set, part> final : public PreferenceAccess {
 public:
  bool KeptOnRoot() const override { return true; }
  HRESULT Get(IAPDocument* document, double* value) const override {
    return OnRootSettings<Itf>(document, false, [&](Itf* u, IAPNode* root) {
      double pair[2] = {};
      const HRESULT hr = (u->*get)(root, &pair[0], &pair[1]);
      if (SUCCEEDED(hr)) *value = pair[part];
      return hr;
    });
  }
  HRESULT Set(IAPDocument* document, double value, bool* changed) const override {
    return OnRootSettings<Itf>(document, false, [&](Itf* u, IAPNode* root) {
      double pair[2] = {};
      if (FAILED((u->*get)(root, &pair[0], &pair[1]))) return E_FAIL;
      if (changed) *changed = pair[part] != value;
      pair[part] = value;
      return (u->*set)(root, pair[0], pair[1]);
    });
  }
};

// The access objects the table's rows point to.
template <auto get, auto set, int... initial>
inline constexpr OnElement<get, set, initial...> kOnElement{};
template <auto get, auto set, int... codes>
inline constexpr OnElementCoded<get, set, codes...> kOnElementCoded{};
template <auto get, auto set, bool askedAtCreation = false>
inline constexpr OnRoot<get, set, askedAtCreation> kOnRoot{};
template <auto get, auto set, int part>
inline constexpr OnRootPart<get, set, part> kOnRootPart{};

}  // namespace qx::simulation
