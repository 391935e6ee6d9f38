/*
 * Lists what a process view displays, one line per element. DescribeView asks the view for its
 * displayed elements, pairs each one's path from PathOf with the text Describe makes of its
 * display state, then sorts the pairs so that the output does not depend on the view's own order.
 */
#include "ViewDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "afx/linereader.h"
#include "afx/nameprinter.h"
#include "hostimpl/view.h"

namespace qxhost {
namespace {

std::string NameOf(IUnknown* object) {
  CComPtr<IAPElement> element;
  long size = 0;
  if (!object || FAILED(object->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&element))) ||
      FAILED(element->GetNameSize(&size)) || size < 0)
    return {};
  // One more than the reported size leaves room for the terminator; the resize below then cuts the
  // string at the first null character.
  std::string name(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(element->GetName(name.data(), size + 1))) return {};
  name.resize(std::strlen(name.c_str()));
  return name;
}

// Names from the root down, along first parents, as a path writes them.
std::string PathOf(IAPElement* element) {
  std::string path = qx::afx::LineReader::PathName(NameOf(element));
  CComPtr<IAPNode> node;
  element->QueryInterface(IID_IAPNode, reinterpret_cast<void**>(&node));
  // The depth limit ends the climb even if the parents form a loop. Each step puts a name in
  // front: "C" becomes "B/C", then "A/B/C".
  for (int depth = 0; node && depth < 256; ++depth) {
    CComPtr<IAPNode> parent;
    if (FAILED(node->GetParent(0, &parent)) || !parent) break;
    path = qx::afx::LineReader::PathName(NameOf(parent)) + "/" + path;
    node = parent;
  }
  return path;
}

// Three %g values of at most 13 characters each fit the buffer with room to spare.
template <class T>
std::string Triple(const T& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(v[0]), static_cast<double>(v[1]),
                static_cast<double>(v[2]));
  return text;
}

// Parts are joined with ", " in a fixed order, for example "annotation, highlighted". An element
// with nothing to report gives an empty string.
std::string Describe(const qx::host::ElementDisplay& d) {
  std::vector<std::string> parts;
  if (d.created && d.scanPoint) {
    char text[64];
    std::snprintf(text, sizeof text, "scan point %s %g colour ", d.shape == 1 ? "square" : "circle", d.size);
    parts.push_back(text + Triple(d.colour) + (d.shown ? "" : " hidden"));
  } else if (d.created) {
    parts.emplace_back(d.shown ? "annotation" : "annotation hidden");
  }
  if (d.highlighted) parts.emplace_back("highlighted");
  if (d.datumAnnotation) parts.emplace_back("datum annotation");
  if (d.discPoints) parts.emplace_back("grid points");
  if (d.normal) {
    char length[32];
    std::snprintf(length, sizeof length, "%g", static_cast<double>(d.normalLength));
    parts.push_back("normal at " + Triple(d.normalOrigin) + " along " + Triple(d.normalDirection) + " length " +
                    length);
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

}  // namespace

void DescribeView(std::ostream& out, const qx::host::ProcessView& view) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (IAPElement* element : view.DisplayedElements())
    lines.emplace_back(PathOf(element), Describe(view.Display(element)));
  std::sort(lines.begin(), lines.end());
  out << "view shows:\n";
  if (lines.empty()) out << "  nothing\n";
  for (const auto& [path, what] : lines) out << "  " << qx::afx::NamePrinter::Path(path) << ": " << what << '\n';
}

}  // namespace qxhost
