// Entry points of neighbouring engine modules that are not in the library
// yet. Each is a weak definition that posts error 5 and fails, so a model
// run stops with a reported error instead of a wrong answer; the module's
// own (strong) definition replaces it. This file sorts after every module
// name so the archive offers the real definition first. Delete an entry
// as soon as its module provides it.
#include "kc_assem.h"
#include "kc_errqu.h"
#include "kc_fpair.h"
#include "kc_mod.h"
#include "kc_tolmod.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define KC_WAITING __attribute__((weak))

namespace {

[[maybe_unused]] int NotYet(int line) {
  kc_errqu_post(KC_ERR_UNEXPECTED, "kc_waiting", line, "");
  return 1;
}

}  // namespace

