#include "sheets/feature/CFeatFCFPage.h"

#include "sheets/feature/FeatSheetResources.h"
#include "tolerance/CFcfModel.h"

IMPLEMENT_DYNCREATE(CFeatFCFPage, CPropertyPage)

CFeatFCFPage::CFeatFCFPage() : CPropertyPage(qx::sheets::IDD_FEAT_FCF) {}
CFeatFCFPage::~CFeatFCFPage() = default;

void CFeatFCFPage::SetOwner(CPropertySheet* owner, std::function<CFcfModel*()> model) {
  m_pOwner = owner;
  m_model = std::move(model);
}

void CFeatFCFPage::PositionForFrameType(CFcfModel*) {}

void CFeatFCFPage::GetFrameTypeOffsets(CFcfModel*, int* dx, int* dy) const {
  if (dx) *dx = 0;
  if (dy) *dy = 0;
}

void CFeatFCFPage::ClearCurrentFrame() {}

int CFeatFCFPage::ValidateFrames(CString* errors) {
  CFcfModel* model = m_model ? m_model() : nullptr;
  if (!model) return 1;
  // A frame this page cannot show must not pass as checked.
  for (const auto& row : qx::tolerance::kFcfRows) {
    auto it = model->m_controlValues.find(row.characteristic);
    if (it != model->m_controlValues.end() && it->second > 0) {
      if (errors) *errors += "Feature control frames are not available in this version.\n";
      return 0;
    }
  }
  return 1;
}
