#include "model/CFeatStore.h"

#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

CFeatStore::CFeatStore(CFeatData& feature, int mode, REFCLSID elementClass)
    : CRecordStore(feature, mode, elementClass),
      m_feature(feature),
      m_held{feature.m_pSizeTol->m_pModelTol, feature.m_pLocTol->m_pModelTol, feature.m_pOrtTol->m_pModelTol,
             feature.m_pFormTol->m_pModelTol},
      m_creation(mode != QX_RECORD_EDIT) {}

CFeatStore::~CFeatStore() {
  if (m_done) return;
  m_feature.m_pSizeTol->m_pModelTol = m_held[0];
  m_feature.m_pLocTol->m_pModelTol = m_held[1];
  m_feature.m_pOrtTol->m_pModelTol = m_held[2];
  m_feature.m_pFormTol->m_pModelTol = m_held[3];
  // Before the record store puts the element back in its place. The model
  // may throw (out of memory) while another exception unwinds.
  try {
    m_before.Restore();
  } catch (...) {
  }
}
