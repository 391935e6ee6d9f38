#pragma once
// Reading the process model in benchmarks: interfaces and names.
#include <string>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qxbench {

template <class I, class From>
CComPtr<I> As(From* p) {
  CComPtr<I> out;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out));
  return out;
}

// The element's name as the sheets read it, into a fixed buffer: the floors
// pay for the same read.
inline std::string Name(IUnknown* element) {
  char name[256] = {};
  if (CComPtr<IAPElement> e = As<IAPElement>(element)) e->GetName(name, sizeof name);
  return name;
}

}  // namespace qxbench
