#pragma once
// Shared by the kc_assem sources: error posting, the reason record and the
// registration of a mapped move's modeling points.
#include "kc_assem.h"
#include "kc_errqu.h"

#define KC_ASSEM_POST(code) kc_errqu_post((code), "kc_assem", __LINE__, "")
#define KC_ASSEM_TRY(x) \
  do {                  \
    if (x) return 1;    \
  } while (0)

// Ids of the rule message file: why a move's pairs do not map.
enum Kc_AssemReason {
  KC_ASSEM_NO_PAIRS = 99000,
  KC_ASSEM_NO_PRIMARY = 99001,      // Axial: no rotation axis
  KC_ASSEM_NO_SECONDARY = 99002,
  KC_ASSEM_NO_TERTIARY = 99003,
  KC_ASSEM_NO_FOUR_WAY = 99004,
  KC_ASSEM_NO_TWO_WAY = 99005,      // or the two-way point on the four-way axis
  KC_ASSEM_NO_ROTATION_STOP = 99006,
  KC_ASSEM_NO_TRANSLATION_STOP = 99007
};

// The reason id with the rule file's path and no tokens.
int kc_assem_set_reason(Kc_Message *reason, long id);
// Adds every point of the three locators (object, then target side) to its
// owner's modeling points unless the owner already has one at that stored
// location. An ownerless point is error 5.
int kc_assem_register_points(Kc_AssemblyMove *move);
