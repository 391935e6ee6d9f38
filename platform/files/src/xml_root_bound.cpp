/*
 * Turns the bound that stopped the search for a root element into a message with its byte count,
 * or empty text for none.
 */
#include "files/xml_root_bound.h"

namespace qx::files {

std::string XmlRootRefusal(XmlRootStop stop, const XmlRootBounds& bounds) {
  switch (stop) {
    case XmlRootStop::kProlog:
      return "no root element in its first " + std::to_string(bounds.prologBytes) + " bytes";
    case XmlRootStop::kRootTag:
      return "the root element's start tag is longer than " + std::to_string(bounds.rootTagBytes) + " bytes";
    case XmlRootStop::kNone:
      break;
  }
  return {};
}

}  // namespace qx::files
