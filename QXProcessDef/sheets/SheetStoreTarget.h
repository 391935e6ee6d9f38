#pragma once
// What a sheet's OK and Apply store into: the element it edits, or for a new
// element the node it goes under. Either may leave the document while the
// sheet is open (deleted, cut, or below a node that was); the sheet then
// stores nothing and says so, naming it.
#include "afx/afx.h"
#include "procmodel/procmodel.h"

class CNodeData;

namespace qx::sheets {

// What a row or field shows after the name of an element it holds that left.
inline constexpr const char* kMissingMark = " (missing)";

// TRUE when element and parent (either may be null: not asked) still stand
// in their document; otherwise FALSE after the box that names the element,
// or the parent when the element is still there or there is none.
BOOL StoreTargetPresent(IAPElement* element, IAPElement* parent);
// The same for a record in its mode (QXRecordMode): an edit stores into its
// element under its parent, a creation under its parent only (the element
// a new feature holds is the template it was filled from), a default
// feature under nothing.
BOOL StoreTargetPresent(const CNodeData& record, int mode);

}  // namespace qx::sheets
