#pragma once
// After a sheet stored its frame rows into a feature's three geometric
// tolerances by position, the model element of each row left untouched
// follows it, wherever the rows put it.
#include <array>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

class CGdtTolerance;

namespace qx::sheets {

// tolerances: location, orientation, form; wanted[i]: the element of the
// tolerance whose untouched row tolerance i was filled from (null for
// none). A tolerance in use takes the element
// it wants while one of the three holds it, else keeps its own while no
// other took it; an element left over goes to a tolerance without one, one
// not in use first (its store removes it), so every element stays with
// exactly one tolerance.
void FollowReadElements(CGdtTolerance* const (&tolerances)[3], const std::array<CComPtr<IAPTolerance>, 3>& wanted);

}  // namespace qx::sheets
