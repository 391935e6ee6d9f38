#pragma once
// A new node under a parent, made through its record: named and placed as
// the parent's last child, or not made at all.
#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"

class IQXTreeControl;

namespace qx::model {

// E_FAIL, nothing made, when the model refused a step; else made is the
// new node's element. Memory that runs out throws, nothing made.
HRESULT NewAssembly(IProcessViewManager* view, IAPElement* parent, const char* name, CComPtr<IAPElement>& made);
HRESULT NewGroupNode(IProcessViewManager* view, IAPElement* parent, const char* name, CComPtr<IAPElement>& made);
// A part (or a fixture) with no JT file; tree may be null.
HRESULT NewPart(IProcessViewManager* view, IAPElement* parent, const char* name, bool fixture, IQXTreeControl* tree,
                CComPtr<IAPElement>& made);

// The process root of a document that has none: an assembly named
// "Process" made a root of the document, so that a save keeps what is
// built on it. E_FAIL when the model refused a step (a root made and not
// placed stays out of the document).
HRESULT NewProcessRoot(IAPDocument* document, CComPtr<IAPNode>& root);

}  // namespace qx::model
