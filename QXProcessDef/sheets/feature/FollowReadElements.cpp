/*
 * Shares out the model elements of three tolerances in passes, from the strongest claim to the
 * weakest, each pass seeing only what the earlier ones left.
 */
#include "sheets/feature/FollowReadElements.h"

#include "tolerance/CGdtTolerance.h"

namespace qx::sheets {

void FollowReadElements(CGdtTolerance* const (&tolerances)[3], const std::array<CComPtr<IAPTolerance>, 3>& wanted) {
  std::array<CComPtr<IAPTolerance>, 3> held, element;
  std::array<bool, 3> given{}, taken{};
  // Copied before anything is written, because the last loop overwrites these pointers.
  for (int i = 0; i < 3; ++i) held[i] = tolerances[i]->m_pModelTol;
  auto give = [&](int to, int from) {
    element[to] = held[from];
    given[to] = taken[from] = true;
  };
  auto inUse = [&](int i) { return tolerances[i]->m_present != 0; };
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 3 && inUse(i) && !given[i] && wanted[i]; ++s)
      if (held[s] == wanted[i] && !taken[s]) give(i, s);
  for (int i = 0; i < 3; ++i)
    if (inUse(i) && !given[i] && held[i] && !taken[i]) give(i, i);
  for (int i = 0; i < 3; ++i)
    if (!inUse(i) && !given[i] && held[i] && !taken[i]) give(i, i);
  // Unused tolerances come first: with one element left and tolerances 0 (used) and 2 (unused)
  // empty, 2 gets it.
  for (bool present : {false, true})
    for (int i = 0; i < 3; ++i)
      for (int s = 0; s < 3 && !given[i] && inUse(i) == present; ++s)
        if (held[s] && !taken[s]) give(i, s);
  for (int i = 0; i < 3; ++i) tolerances[i]->m_pModelTol = element[i];
}

}  // namespace qx::sheets
