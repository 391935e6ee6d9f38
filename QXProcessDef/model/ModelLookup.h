#pragma once
// Small model look-ups shared by the records and the tolerance objects.
#include "afx/cstring.h"
#include "procmodel/procmodel.h"

// An element's name or description read whole, however long.
HRESULT ReadElementName(IAPElement* element, CString* out);
HRESULT ReadElementDescription(IAPElement* element, CString* out);

// A datum's label: the name of its element. E_FAIL when it has none.
HRESULT ReadDatumLabel(IAPDatum* datum, CString* label);

// The nearest part at or above element, walking first parents. E_FAIL when
// an element on the way has no parent (or a call fails).
HRESULT FindPartAbove(IAPDocument* document, IAPElement* element, IAPPart** part);
