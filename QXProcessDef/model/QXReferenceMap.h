#pragma once
// Pairs (referring object, referred object) that stand against a delete or
// a paste, both counted and held as IUnknown identities, in the order the
// search found them (never by address: what is shown and done must not
// depend on where objects happen to lie); a key may come more than once.
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

using QXReferenceMap = std::vector<std::pair<CComPtr<IUnknown>, CComPtr<IUnknown>>>;
