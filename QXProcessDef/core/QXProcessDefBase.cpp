/*
 * Counts references and deletes the object when Release drops the last one.
 */
#include "core/QXProcessDefBase.h"

IMPLEMENT_DYNAMIC(CQXProcessDefBase, CObject)

std::uint32_t CQXProcessDefBase::AddRef() {
  ++m_refCount;
  return 0;
}

std::uint32_t CQXProcessDefBase::Release() {
  if (m_refCount > 0 && --m_refCount == 0) delete this;
  return 0;
}
