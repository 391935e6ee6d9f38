#pragma once
// Callback base of every page, dialog and tool that lets the user pick in
// the 3-D view: starts feature picks and JT face picks, owns the actor that
// runs each, and receives the actors' reports.
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"

struct IAPElement;
struct IProcessViewManager;

class CPickListener {
 public:
  CPickListener() = default;
  CPickListener(const CPickListener&) = delete;
  CPickListener& operator=(const CPickListener&) = delete;

  virtual void OnFeaturePicked(IAPElement* element);
  virtual void OnJtPickResult(int resultType, double* values);
  virtual void OnFeaturePickEnded();
  virtual void OnJtPickEnded();

  // 1 when the pick runs, 0 otherwise (no message either way).
  int StartJtPick(int typeFromPick, IProcessViewManager* view);
  int StartFeaturePick(int* featureTypes, int count, IProcessViewManager* view);

 protected:
  // Ends both picks before the listener's memory goes: the actors hold a
  // plain pointer to it.
  ~CPickListener();

  CComPtr<IJtPickActor> m_spJtPickActor;
  CComPtr<IFeaturePickActor> m_spFeaturePickActor;
};
