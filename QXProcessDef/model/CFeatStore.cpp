#include "model/CFeatStore.h"

#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

CFeatStore::CFeatStore(CFeatData& feature, int mode, REFCLSID elementClass)
    : CRecordStore(feature, mode, elementClass),
      m_feature(feature),
      m_held{feature.m_pSizeTol->m_pModelTol, feature.m_pLocTol->m_pModelTol, feature.m_pOrtTol->m_pModelTol,
             feature.m_pFormTol->m_pModelTol},
      m_creation(mode != QX_RECORD_EDIT) {
  const CGdtTolerance* gdt[3] = {feature.m_pLocTol, feature.m_pOrtTol, feature.m_pFormTol};
  for (int i = 0; i < 3; ++i) {
    m_heldDrfs[i][0] = gdt[i]->m_pDrf;
    m_heldDrfs[i][1] = gdt[i]->m_pLowerDrf;
    m_citesDatums = m_citesDatums || (gdt[i]->m_present && gdt[i]->m_category >= 1 && gdt[i]->m_category <= 3);
  }
}

CFeatStore::~CFeatStore() {
  if (m_done) return;
  m_feature.m_pSizeTol->m_pModelTol = m_held[0];
  m_feature.m_pLocTol->m_pModelTol = m_held[1];
  m_feature.m_pOrtTol->m_pModelTol = m_held[2];
  m_feature.m_pFormTol->m_pModelTol = m_held[3];
  CGdtTolerance* gdt[3] = {m_feature.m_pLocTol, m_feature.m_pOrtTol, m_feature.m_pFormTol};
  for (int i = 0; i < 3; ++i) {
    gdt[i]->m_pDrf = m_heldDrfs[i][0];
    gdt[i]->m_pLowerDrf = m_heldDrfs[i][1];
  }
  // Before the record store puts the element back in its place; the
  // tolerances first, so no DRF taken off the part is cited. The model
  // may throw (out of memory) while another exception unwinds.
  try {
    m_before.Restore();
    m_partBefore.Restore();
  } catch (...) {
  }
}
