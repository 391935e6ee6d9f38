#pragma once
// What the view's quality-data display would draw: for every SPC
// measurement node of the document, its file evaluated by the quality-data
// engine and, per chosen annotation kind, the figures it shows. Each file
// is read once per display and each of its measurements evaluated once.
#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>

#include "hostimpl/view.h"

class CXmlErrorHandler;

namespace qxhost {

class QualityDisplay {
 public:
  explicit QualityDisplay(std::ostream& out) : out_(out) {}
  void operator()(qx::host::ProcessView& view, const qx::host::ProcessView::QualityDataCall& call);

 private:
  struct File;
  void ShowNode(IAPDocument* document, IAPElement* node, const std::array<LONG, 7>& flags,
                std::unordered_map<std::string, std::unique_ptr<File>>& files);
  static std::string Shown(File& read, const std::string& file, const std::string& base, const std::string& name,
                           const std::array<LONG, 7>& flags);
  static void Reasons(std::ostream& out, CXmlErrorHandler& errors, const std::string& file, const std::string& base);
  std::ostream& out_;
};

}  // namespace qxhost
