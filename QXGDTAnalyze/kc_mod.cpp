// Material-condition modifier: symbol and describe line.
#include "kc_mod.h"

#include "kc_rpt.h"
#include "kc_str.h"

namespace {

// Turns a modifier value from 0 to 3 into its symbol or its report line through one table; an
// unknown value is an error for the symbol but just another line in the report.
struct ModText {
  const char *symbol;
  const char *line;
};

// Indexed by the modifier value, so the order must follow Kc_ModifierValue: 2 is RFS, 3 is LMC.
constexpr ModText kModTexts[] = {
    {"", "Modifier: None"}, {"(M)", "Modifier: MMC"}, {"(S)", "Modifier: RFS"}, {"(L)", "Modifier: LMC"}};

bool Known(int value) { return value >= KC_MOD_NONE && value <= KC_MOD_LMC; }

}  // namespace

int kc_mod_get_symbol(const Kc_Modifier *mod, char symbol[32]) {
  if (!Known(mod->value)) {
    kc_errqu_post(KC_ERR_INVALID, "kc_mod", __LINE__, "");
    return 1;
  }
  kc_str_ncopy(symbol, kModTexts[mod->value].symbol, 31);
  return 0;
}

int kc_mod_describe(const Kc_Modifier *mod, Kc_Report *rpt) {
  return kc_rpt_print_line(rpt, Known(mod->value) ? kModTexts[mod->value].line : "Modifier: Unknown");
}

int kc_mod_print(const Kc_Modifier *mod) { return kcrpt::PrintOnConsoleAfterBlank(mod, kc_mod_describe); }
