#include "sheets/feature/FeatSheetResources.h"

#include "afx/msg.h"

namespace qx::sheets {
namespace {
using qx::afx::ControlTemplate;
using qx::afx::DialogTemplate;

DialogTemplate NotBuilt(const char* caption, RECT page, int id, const char* text) {
  DialogTemplate t{caption, page, WS_CHILD, true, {}};
  t.controls.push_back(ControlTemplate{"STATIC", id, text, 0, RECT{10, 10, page.right - 10, 40}});
  return t;
}
}  // namespace

void AddFeatSheetResources(qx::afx::ResourceSet& set) {
  constexpr const char* kVariation = "Size and distribution variation are not available in this version.";
  set.dialogs[IDD_TOL_SIZE] = NotBuilt("Size", RECT{0, 0, 290, 263}, IDC_VARIATION_NOT_BUILT, kVariation);
  set.dialogs[IDD_TOL_DIST] = NotBuilt("Distributions", RECT{0, 0, 290, 263}, IDC_VARIATION_NOT_BUILT, kVariation);
  // The widest page: the other pages show the sheet 310 pixels narrower.
  set.dialogs[IDD_FEAT_FCF] = NotBuilt("Feature Control Frame", RECT{0, 0, 600, 298}, IDC_FRAMES_NOT_BUILT,
                                       "Feature control frames are not available in this version.");
}
}  // namespace qx::sheets
