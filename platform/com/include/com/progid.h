#pragma once
// Class ids by name: a programmatic id's class key in the hive, and the
// registry text form of a class id.
#include "com/bstr.h"
#include "com/guid.h"
#include "com/hresult.h"

inline constexpr HRESULT CO_E_CLASSSTRING = QX_HR(0x800401F3u);

// The class id under HKEY_CLASSES_ROOT\<progId>\CLSID, following the id's
// CurVer key (the current version's own id) first when it has one.
// CO_E_CLASSSTRING, *clsid zeroed, when the id or its class key is missing
// or does not hold a class id in braces; E_INVALIDARG for null arguments.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

// Writes "{XXXXXXXX-...}" (38 characters and the zero) into buffer; the
// characters written with the zero, or 0 when size is below 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int size);
