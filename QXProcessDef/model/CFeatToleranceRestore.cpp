/*
 * Remembers the model tolerances a feature's four tolerance objects hold at construction and puts
 * them back when a creation ends without m_done set.
 */
#include "model/CFeatToleranceRestore.h"

#include "model/CFeatData.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"

CFeatToleranceRestore::CFeatToleranceRestore(CFeatData& feature, bool creation)
    : m_feature(feature),
      m_held{feature.m_pSizeTol->m_pModelTol, feature.m_pLocTol->m_pModelTol, feature.m_pOrtTol->m_pModelTol,
             feature.m_pFormTol->m_pModelTol},
      m_creation(creation) {}

CFeatToleranceRestore::~CFeatToleranceRestore() {
  // After an edit the tolerance objects keep whatever they hold by then.
  if (m_done || !m_creation) return;
  m_feature.m_pSizeTol->m_pModelTol = m_held[0];
  m_feature.m_pLocTol->m_pModelTol = m_held[1];
  m_feature.m_pOrtTol->m_pModelTol = m_held[2];
  m_feature.m_pFormTol->m_pModelTol = m_held[3];
}
