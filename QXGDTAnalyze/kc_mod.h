#pragma once
/*
 * Kc_Modifier: material-condition modifier of a tolerance zone or of a datum
 * reference: 0 None, 1 MMC "(M)", 2 RFS "(S)", 3 LMC "(L)".
 *
 * A plain value. The trivial accessors are inline; kc_mod.cpp holds the
 * symbol and the describe line.
 */
#include "kc_errqu.h"

struct Kc_Report;

enum Kc_ModifierValue { KC_MOD_NONE = 0, KC_MOD_MMC = 1, KC_MOD_RFS = 2, KC_MOD_LMC = 3 };

struct Kc_Modifier {
  int value;  // Kc_ModifierValue
};

// Stores 0..3; another value posts error 1 and leaves the modifier unchanged.
inline int kc_mod_set(Kc_Modifier *mod, int value) {
  if (value < KC_MOD_NONE || value > KC_MOD_LMC) {
    kc_errqu_post(KC_ERR_INVALID, "kc_mod", __LINE__, "");
    return 1;
  }
  mod->value = value;
  return 0;
}
inline int kc_mod_init(Kc_Modifier *mod) { mod->value = KC_MOD_NONE; return 0; }
inline int kc_mod_get(const Kc_Modifier *mod, int *value) { *value = mod->value; return 0; }
inline int kc_mod_equal(const Kc_Modifier *a, const Kc_Modifier *b, int *res) { *res = a->value == b->value; return 0; }
// "" for None, "(M)", "(S)", "(L)"; error 1 for another value.
int kc_mod_get_symbol(const Kc_Modifier *mod, char symbol[32]);
// "Modifier: None" / "MMC" / "RFS" / "LMC" / "Unknown".
int kc_mod_describe(const Kc_Modifier *mod, Kc_Report *rpt);
// The describe line on the console after one blank line.
int kc_mod_print(const Kc_Modifier *mod);
