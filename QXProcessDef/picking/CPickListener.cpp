/*
 * Runs feature picks and JT face picks through COM actors, one actor per kind, so a new start ends
 * the previous pick of its own kind and leaves the other alone. Each start goes through creation,
 * Bind and DoPick in that order, because the actor needs its listener before it can report.
 */
#include "picking/CPickListener.h"

#include "com/creation.h"

namespace {
// Called on the base's own this, so the address is that of the CPickListener part even in a class
// with several bases.
unsigned long* AsAddress(CPickListener* listener) { return reinterpret_cast<unsigned long*>(listener); }

// EndPick comes first because Release only gives up this reference and does not by itself end the
// pick.
template <class Actor>
void EndAndRelease(CComPtr<Actor>& actor) {
  if (!actor) return;
  actor->EndPick();
  actor.Release();
}
}  // namespace

void CPickListener::OnFeaturePicked(IAPElement*) {}
void CPickListener::OnJtPickResult(int, double*) {}
void CPickListener::OnFeaturePickEnded() {}
void CPickListener::OnJtPickEnded() {}

int CPickListener::StartJtPick(int typeFromPick, IProcessViewManager* view) {
  EndAndRelease(m_spJtPickActor);
  if (FAILED(QORCoCreateInstance(CLSID_JtPickActor, nullptr, CLSCTX_INPROC_SERVER, IID_IJtPickActor,
                                 reinterpret_cast<void**>(&m_spJtPickActor))) ||
      !m_spJtPickActor)
    return 0;
  // After a failure here or in DoPick the actor stays in the member; the next start or the
  // destructor ends it.
  if (FAILED(m_spJtPickActor->Bind(AsAddress(this), view))) return 0;
  if (FAILED(m_spJtPickActor->DoPick(typeFromPick))) return 0;
  return 1;
}

int CPickListener::StartFeaturePick(int* featureTypes, int count, IProcessViewManager* view) {
  EndAndRelease(m_spFeaturePickActor);
  if (FAILED(QORCoCreateInstance(CLSID_FeaturePickActor, nullptr, CLSCTX_INPROC_SERVER, IID_IFeaturePickActor,
                                 reinterpret_cast<void**>(&m_spFeaturePickActor))) ||
      !m_spFeaturePickActor)
    return 0;
  if (FAILED(m_spFeaturePickActor->Bind(AsAddress(this), view))) return 0;
  // A view that refuses the sink runs no pick.
  if (FAILED(m_spFeaturePickActor->DoPick(featureTypes, count))) return 0;
  return 1;
}

CPickListener::~CPickListener() {
  EndAndRelease(m_spJtPickActor);
  EndAndRelease(m_spFeaturePickActor);
}
