#pragma once
// The "model" session command: one element as the process model holds it
// (kind, name, children, tolerances with their DRFs, constraints with the
// compound names of their features), so a session can show what an edit
// did beyond the tree's labels.
#include <ostream>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qxhost {

// The node at a path of names from the document's first root (the root's
// own name first); false, with nothing printed, when no node is there. A
// feature's library link is shown with the class of library it follows, or
// as unresolved.
bool DescribeModelElement(std::ostream& out, IAPDocument* document, const std::vector<std::string>& path,
                          IAPDocument* library);

// The node at such a path, or null.
CComPtr<IAPNode> FindModelNode(IAPDocument* document, const std::vector<std::string>& path);

// The "jtlink" session command: a part's JT file, placements, colour,
// transparency and JT names; paths under folder are shown from "./".
// False, with nothing printed, when no part is there.
bool DescribeJtLink(std::ostream& out, IAPDocument* document, const std::vector<std::string>& path,
                    const std::string& folder);

}  // namespace qxhost
