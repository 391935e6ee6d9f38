#pragma once
// What the view's quality-data display would draw: for every SPC
// measurement node of the document, its file evaluated by the quality-data
// engine and, per chosen annotation kind, the figures it shows.
#include <iosfwd>

#include "hostimpl/view.h"

namespace qxhost {

class QualityDisplay {
 public:
  explicit QualityDisplay(std::ostream& out) : out_(out) {}
  void operator()(qx::host::ProcessView& view, const qx::host::ProcessView::QualityDataCall& call);

 private:
  void ShowNode(IAPDocument* document, IAPElement* node, const std::array<LONG, 7>& flags);
  std::ostream& out_;
};

}  // namespace qxhost
