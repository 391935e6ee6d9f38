#pragma once
// The "view" session command: what the active process view shows of each
// element (annotations, highlights, datum annotations, normals, grid
// points, scan points with their colour), one element a line by its path
// of names, in path order.
#include <ostream>

namespace qx::host {
class ProcessView;
}

namespace qxhost {

void DescribeView(std::ostream& out, const qx::host::ProcessView& view);

}  // namespace qxhost
