#pragma once
// Reading the process model back in tests: interfaces, names and the
// stand-in's call journal.
#include <initializer_list>
#include <string>

#include "com/creation.h"
#include "com/ptr.h"
#include "procmodel/journal.h"
#include "procmodel/procmodel.h"

namespace qxtest {

template <class I, class From>
CComPtr<I> As(From* p) {
  CComPtr<I> out;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out));
  return out;
}

// The element's name read whole; "(none)" for something that is no element.
inline std::string NameOf(IUnknown* element) {
  CComPtr<IAPElement> e = As<IAPElement>(element);
  if (!e) return "(none)";
  long size = 0;
  e->GetNameSize(&size);
  std::string name(static_cast<size_t>(size) + 1, '\0');
  e->GetName(name.data(), size + 1);
  name.resize(static_cast<size_t>(size));
  return name;
}

// Sets the element's string property of that key, saved with the document.
inline void SetStringProperty(IUnknown* element, const char* key, const char* value) {
  CComPtr<IAPPropertyKey> k;
  CComPtr<IAPStringProperty> text;
  QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                      reinterpret_cast<void**>(&k));
  QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                      reinterpret_cast<void**>(&text));
  k->SetKey(key);
  text->SetValue(value);
  CComPtr<IAPProperty> property = As<IAPProperty>(text.p);
  property->SetPersistanceFlag(1);
  As<IAPElement>(element)->SetProperty(k, property);
}

// The journal lines whose method starts with one of the prefixes.
inline std::string Calls(std::initializer_list<const char*> prefixes) {
  std::string text;
  for (const auto& e : qx::procmodel::Journal::Entries()) {
    for (const char* p : prefixes) {
      if (e.method.rfind(p, 0) == 0) {
        text += e.method + "(" + e.args + ")\n";
        break;
      }
    }
  }
  return text;
}

}  // namespace qxtest
