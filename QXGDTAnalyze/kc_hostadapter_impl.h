#pragma once
// Helpers shared by the host adapter's source files.
#include "com/ptr.h"
#include "procmodel/procmodel.h"

#define KC_HOST_NAME_MAX 31     // engine names
#define KC_HOST_INSTALL_MAX 512 // installation folder read from QOR_INSTALL

enum { KC_CHILDREN_ALL = 0, KC_CHILDREN_FEATURES = 1, KC_CHILDREN_POINTS = 2 };

namespace kc_host {

CComPtr<IAPUtilities> NewUtilities();
CComPtr<IAPPointerList> NewPointerList();
// The element's whole name, then cut to 31 bytes at a character boundary.
int ReadName(IAPElement *e, char *name);
// A heap copy (kc_str_dup) of the element's whole description.
int ReadDescription(IAPElement *e, char **text);
// Copies at most max bytes of src without splitting a UTF-8 sequence.
void CutText(char *dst, const char *src, int max);
bool IsFinite3(const double v[3]);
// Finite and longer than the zero epsilon.
bool IsDirection(const double v[3]);

}  // namespace kc_host
