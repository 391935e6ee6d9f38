// The feature property sheets as the tree opens them. Not built yet: the
// command says so and fails.
#include "QXProcessTreeCtrl.h"

int CQXProcessTreeCtrl::OpenFeatureDialog(IAPElement*, long, IAPElement*, BOOL, IProcessViewManager*,
                                          IQXProcessDefMgr*) {
  NotBuilt("Feature Properties");
  return 0;
}
