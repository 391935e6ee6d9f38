#pragma once
// Whether an object answers an interface: the one test that the item
// classification, the tree's commands, the pick tools and the sheets ask.
#include "com/ptr.h"

namespace qx {

// True when the object is there and answers Itf.
template <class Itf>
bool Answers(IUnknown* object) {
  CComPtr<Itf> itf;
  return object && SUCCEEDED(object->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&itf))) && itf;
}

}  // namespace qx
