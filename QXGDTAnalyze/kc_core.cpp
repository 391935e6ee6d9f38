// The engine core: message files, settings, the model of the attached
// node's parts, and tear-down.
#include "kc_cfmt.h"
#include "kc_core.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kc_assem.h"
#include "kc_eps.h"
#include "kc_err.h"
#include "kc_errqu.h"
#include "kc_fncft.h"
#include "kc_hlpin.h"
#include "kc_hwrap.h"
#include "kc_part.h"
#include "kc_ptrls.h"
#include "kc_rpt.h"
#include "kc_str.h"
#include "kc_tol.h"
#include "kc_ucfig.h"

// Holds the engine's process-wide state in one global and runs its life cycle: locate the message
// files, apply settings, build the parts, tear down. The message-file step comes first because it
// sets up the message system, both lists and the settings table, after releasing what an earlier
// run left. A model build then turns each host handle into a part that the global list owns, and
// the visitors, reports and value switches walk that list. Functions return 0 on success and 1 on
// failure, so calls can be chained with ||. Nothing here locks, so calls must not overlap.
#define KC_CORE_POST(code, token) kc_errqu_post((code), "kc_core", __LINE__, (token))

namespace {

// The parts list owns its Kc_Part objects: they are freed through kc_core_free_parts before the
// list itself goes. settings_ready guards the settings table, which may be cleared or freed only
// while the flag is 1.
struct CoreState {
  Kc_PtrList parts;
  Kc_PtrList aux;
  Kc_UserConfig settings;
  int settings_ready;
  char *paths[3];  // kc_error.msg, kc_rules.msg, kc_rpts.msg
};

CoreState g_core;

// The order is shared with CoreState::paths and the three path getters: index 0 errors, 1 rules, 2
// reports. Changing it here alone would hand out the wrong file.
const char *const kFiles[3] = {KC_ERROR_MSG_FILE, KC_RULES_MSG_FILE, KC_REPORT_MSG_FILE};

// The number at the start of the text (leading blanks skipped), 0.0 when
// there is none.
double ParseNumber(const char *text) {
  while (*text && std::isspace(static_cast<unsigned char>(*text))) ++text;
  char *end = nullptr;
  const double v = kc_cfmt_strtod(text, &end);
  // Text that starts with no number leaves end at text; infinities and NaN are refused too. "abc"
  // therefore gives 0.0, which callers cannot tell from a written 0.
  if (end == text || !std::isfinite(v)) return 0.0;
  return v;
}

// 1 when the file holds at least one entry line ("#" and an id).
int HoldsMessages(const char *path) {
  std::FILE *f = std::fopen(path, "r");
  if (!f) return 0;
  char line[512];
  int found = 0;
  while (!found && std::fgets(line, sizeof line, f))
    if (line[0] == '#' && std::isdigit(static_cast<unsigned char>(line[1]))) found = 1;
  std::fclose(f);
  return found;
}

// Looks a key up; a blank value counts as absent. *value is a heap copy.
int Lookup(const Kc_UserConfig *cfg, const char *key, char **value, int *found) {
  *found = 0;
  *value = nullptr;
  int has = 0;
  if (kc_ucfig_get_dup(cfg, key, value, &has)) return 1;
  if (!has) return 0;
  if (kc_str_is_blank(*value)) {
    *value = static_cast<char *>(kc_free(*value));
    return 0;
  }
  *found = 1;
  return 0;
}

// Records a setting under its key after its setter has accepted it, so the table shows what was
// applied, not all that was asked for.
int Echo(const char *key, const char *value) { return kc_ucfig_set(&g_core.settings, key, value); }

}  // namespace

// What an abandoned run left behind is released before a new set-up.
static void ReleaseLeftovers() {
  // The parts go before their list, since the list is the only way to reach them. The allocated
  // and ready tests make this harmless on the very first run, when nothing has been set up.
  kc_core_free_parts();
  if (g_core.parts.allocated) kc_ptrls_free(&g_core.parts);
  if (g_core.aux.allocated) kc_ptrls_free(&g_core.aux);
  if (g_core.settings_ready) kc_ucfig_free(&g_core.settings);
  g_core.settings_ready = 0;
}

int kc_core_find_message_files(void) {
  ReleaseLeftovers();
  // Each holds the index of the first file with that problem, -1 for none. The loop goes on after
  // a problem so that all three paths are filled.
  int missing = -1, malformed = -1;
  for (int i = 0; i < 3; ++i) {
    char *path = nullptr;
    int found = 0;
    if (kc_hwrap_find_install_file(kFiles[i], &path, &found)) return 1;
    g_core.paths[i] = static_cast<char *>(kc_free(g_core.paths[i]));
    if (found) {
      g_core.paths[i] = path;
      // Only the first file without an entry line is remembered. A line such as "#38" counts as an
      // entry, "# 38" does not.
      if (malformed < 0 && !HoldsMessages(path)) malformed = i;
    } else {
      // An empty name stands in: the message reader reports it unreadable.
      // The bare name would be looked for in the current folder.
      g_core.paths[i] = kc_str_dup("");
      if (!g_core.paths[i]) {
        kc_errqu_post(KC_ERR_NO_MEMORY, "kc_core", __LINE__, "");
        return 1;
      }
      if (missing < 0) missing = i;
    }
  }
  // The set-up is finished before a missing or malformed file is reported, so the caller can still
  // use the message system to show that error.
  if (kc_msgsys_init(g_core.paths[0])) return 1;
  if (kc_ptrls_init(&g_core.parts, 1) || kc_ptrls_init(&g_core.aux, 1)) return 1;
  if (kc_ucfig_init(&g_core.settings)) return 1;
  g_core.settings_ready = 1;
  // Without its texts the engine cannot report: the run stops here.
  if (missing >= 0) {
    KC_CORE_POST(KC_CORE_ERR_MSG_FILE_MISSING, kFiles[missing]);
    return 1;
  }
  if (malformed >= 0) {
    KC_CORE_POST(KC_CORE_ERR_MSG_FILE_MALFORMED, g_core.paths[malformed]);
    return 1;
  }
  return 0;
}

int kc_core_reset_settings(void) {
  if (kc_eps_reset() || kc_tol_reset_standard() || kc_tol_reset_ort_control_angle() ||
      kc_assem_reset_perp_axis_angle() || kc_hlpin_reset_draft_angle())
    return 1;
  // Clears the echoed settings too, so that the table does not go on showing values which the
  // resets above have undone.
  if (g_core.settings_ready) return kc_ucfig_clear(&g_core.settings);
  return 0;
}

// Starts from the defaults, so a key absent from this table does not keep its value from an
// earlier load. The argument must not be the table from kc_core_get_settings: the reset clears
// that one before it would be read.
int kc_core_load_settings(const Kc_UserConfig *settings) {
  if (kc_core_reset_settings()) return 1;
  if (!settings) return 0;
  if (!g_core.settings_ready) {
    if (kc_ucfig_init(&g_core.settings)) return 1;
    g_core.settings_ready = 1;
  }
  struct Number {
    const char *key;
    int (*apply)(double);
  };
  static const Number kEps[] = {
      {"Angle_Eps", kc_eps_set_angle}, {"Point_Eps", kc_eps_set_point}, {"Zero_Eps", kc_eps_set_zero}};
  char *value = nullptr;
  int found = 0;
  for (const Number &n : kEps) {
    if (Lookup(settings, n.key, &value, &found)) return 1;
    if (found) {
      // The sign is dropped for the three tolerances: "-0.01" is applied as 0.01 while the echo
      // keeps the text as written. The result is held in r so that value is released on both
      // outcomes.
      const int r = n.apply(std::fabs(ParseNumber(value))) || Echo(n.key, value);
      value = static_cast<char *>(kc_free(value));
      if (r) return 1;
    }
  }
  if (Lookup(settings, "Tol_Standard", &value, &found)) return 1;
  // The second key is consulted only when the first is absent or blank. Whichever supplied the
  // name, it is echoed as Tol_Standard.
  if (!found && Lookup(settings, "ffrpt_standard_to_apply", &value, &found)) return 1;
  if (found) {
    const int r = kc_tol_set_standard_by_name(value) || Echo("Tol_Standard", value);
    value = static_cast<char *>(kc_free(value));
    if (r) return 1;
  }
  static const Number kAngles[] = {{"Ort_Control_Angle", kc_tol_set_ort_control_angle},
                                   {"Perp_Axis_Angle", kc_assem_set_perp_axis_angle},
                                   {"Feat_Draft_Angle", kc_hlpin_set_draft_angle}};
  for (const Number &n : kAngles) {
    if (Lookup(settings, n.key, &value, &found)) return 1;
    if (found) {
      // Unlike the tolerances above, angles reach their setters with their sign.
      const int r = n.apply(ParseNumber(value)) || Echo(n.key, value);
      value = static_cast<char *>(kc_free(value));
      if (r) return 1;
    }
  }
  return 0;
}

// With null settings this does the same as kc_core_init_defaults: reset, then build.
int kc_core_init(const Kc_UserConfig *settings) {
  if (kc_core_load_settings(settings)) return 1;
  return kc_core_build_model();
}

int kc_core_init_defaults(void) {
  if (kc_core_reset_settings()) return 1;
  return kc_core_build_model();
}

// Frees the parts but keeps the list allocated and empty, ready for another build. Before the list
// exists this is a successful no-op, which ReleaseLeftovers relies on.
int kc_core_free_parts(void) {
  if (!g_core.parts.allocated) return 0;
  int n = 0;
  if (kc_ptrls_get_count(&g_core.parts, &n)) return 1;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(&g_core.parts, i, &p)) return 1;
    if (p && kc_part_free(static_cast<Kc_Part *>(p))) return 1;
  }
  return kc_ptrls_clear(&g_core.parts);
}

namespace {

// Memory ran out in a host query: the run ends there, since recording why a
// part was not checked takes memory too.
bool OutOfMemory() {
  int flag = 0;
  kc_hwrap_out_of_memory(&flag);
  return flag != 0;
}

}  // namespace

int kc_core_add_part(const Kc_Handle *handle) {
  int before = 0;
  // The error count taken before any work marks where this part's own errors begin; it goes into
  // the failure record. With 3 errors already queued, before is 3.
  kc_errqu_get_count(&before);
  Kc_Part *part = nullptr;
  if (kc_part_build(&part, handle)) {
    if (OutOfMemory()) {
      kc_part_free(part);
      return 1;
    }
    // What was built is released; an empty part with the name stands in, so
    // the report can say that this part was not checked and why.
    char name[KC_PART_NAME_MAX + 1] = "";
    if (part) kc_part_get_name(part, name);
    kc_part_free(part);
    part = nullptr;
    if (kc_part_new_unbuilt(handle, name, &part)) return 1;
    if (kc_part_set_failure(part, KC_PART_MSG_NOT_BUILT, before) || kc_ptrls_add(&g_core.parts, part)) {
      kc_part_free(part);
      return 1;
    }
    return 0;
  }
  // From here on the list owns the part. The failure paths below therefore do not free it; doing
  // so would leave a dangling pointer in the list.
  if (kc_ptrls_add(&g_core.parts, part)) {
    kc_part_free(part);
    return 1;
  }
  // A part that fails later stays as far as it got, marked as not checked.
  if (kc_part_link_model(part)) return OutOfMemory() || kc_part_set_failure(part, KC_PART_MSG_NOT_LINKED, before);
  if (kc_part_analyze(part)) return OutOfMemory() || kc_part_set_failure(part, KC_PART_MSG_NOT_ANALYSED, before);
  return 0;
}

int kc_core_build_model(void) {
  if (!g_core.parts.allocated && kc_ptrls_init(&g_core.parts, 1)) return 1;
  if (kc_core_free_parts()) return 1;
  int count = 0;
  Kc_Handle *handles = nullptr;
  if (kc_hwrap_get_process_parts(&count, &handles)) {
    kc_hwrap_free(handles);
    return 1;
  }
  // Every part is listed, checked or with why it was not; only a part that
  // could not even be recorded fails the build, after the others are built.
  int r = 0;
  // The |= keeps an earlier failure while the remaining parts are still built; running out of
  // memory ends the loop.
  for (int i = 0; i < count && !OutOfMemory(); ++i) r |= kc_core_add_part(&handles[i]);
  if (count > 0) kc_hwrap_free(handles);
  return r;
}

int kc_core_rebuild_part(const Kc_Handle *handle) {
  const Kc_Handle wanted = *handle;  // the caller's copy may live in the part
  Kc_Part *part = nullptr;
  int found = 0;
  if (kc_part_find_by_handle(&wanted, &part, &found)) return 1;
  if (!found) {
    KC_CORE_POST(KC_ERR_INVALID, "");
    return 1;
  }
  // Taken off the list before it is freed, so the list never points at a released part. From here
  // the part's own handle is gone, and only the copy in wanted may be used.
  if (kc_ptrls_remove(&g_core.parts, part)) return 1;
  if (kc_part_free(part)) return 1;
  return kc_core_add_part(&wanted);
}

// Stops at the first step that fails. What is then still held is picked up by the next
// kc_core_find_message_files, which releases leftovers and replaces the paths.
int kc_core_terminate(void) {
  if (kc_core_free_parts()) return 1;
  if (g_core.parts.allocated && kc_ptrls_free(&g_core.parts)) return 1;
  if (g_core.aux.allocated && kc_ptrls_free(&g_core.aux)) return 1;
  for (char *&path : g_core.paths) {
    kc_hwrap_free(path);  // the adapter releases what it is handed
    path = nullptr;
  }
  if (g_core.settings_ready) {
    if (kc_ucfig_free(&g_core.settings)) return 1;
    g_core.settings_ready = 0;
  }
  return kc_msgsys_terminate();
}

// Lends the engine's own list, which the caller must not free. Before set-up the count is 0 and
// the list is not to be read.
int kc_core_get_parts(Kc_PtrList **list, int *count) {
  *list = &g_core.parts;
  *count = 0;
  if (!g_core.parts.allocated) return 0;
  return kc_ptrls_get_count(&g_core.parts, count);
}

int kc_core_get_aux_list(Kc_PtrList **list, int *count) {
  *list = &g_core.aux;
  *count = 0;
  if (!g_core.aux.allocated) return 0;
  return kc_ptrls_get_count(&g_core.aux, count);
}

int kc_core_get_settings(Kc_UserConfig **settings) {
  *settings = &g_core.settings;
  return 0;
}

// The path stays owned by the engine and may be a string literal behind the const_cast, so callers
// must neither write to it nor free it. The bare file name is returned before set-up and after
// kc_core_terminate.
int kc_core_get_error_msg_file(char **path) {
  *path = g_core.paths[0] ? g_core.paths[0] : const_cast<char *>(KC_ERROR_MSG_FILE);
  return 0;
}

int kc_core_get_rules_msg_file(char **path) {
  *path = g_core.paths[1] ? g_core.paths[1] : const_cast<char *>(KC_RULES_MSG_FILE);
  return 0;
}

int kc_core_get_report_msg_file(char **path) {
  *path = g_core.paths[2] ? g_core.paths[2] : const_cast<char *>(KC_REPORT_MSG_FILE);
  return 0;
}

int kc_core_get_version(char name[21], char version[32], int *major, int *minor, char extra[21]) {
  kc_str_ncopy(name, "KYT-CORE", 20);
  kc_str_ncopy(version, "R6.7 06/06/00", 31);
  *major = 6;
  *minor = 7;
  extra[0] = '\0';
  return 0;
}

int kc_core_describe(Kc_Report *rpt) {
  if (kc_rpt_print_underlined(rpt, "Core", '=')) return 1;
  int indent = 0;
  kc_rpt_get_indent(rpt, &indent);
  if (kc_rpt_set_indent(rpt, indent + 4)) return 1;
  int r = 0;
  int settings = 0;
  if (g_core.settings_ready) kc_ucfig_get_count(&g_core.settings, &settings);
  if (settings > 0) r = kc_ucfig_describe(&g_core.settings, rpt) || kc_rpt_print_line(rpt, "");
  Kc_PtrList *parts = nullptr;
  int n = 0;
  if (!r) r = kc_core_get_parts(&parts, &n);
  if (!r) {
    char line[64];
    kc_cfmt_snprintf(line, sizeof line, "Parts: %d identified", n);
    r = kc_rpt_print_line(rpt, line);
  }
  for (int i = 0; !r && i < n; ++i) {
    void *p = nullptr;
    r = kc_ptrls_get(parts, i, &p) || kc_part_describe(static_cast<Kc_Part *>(p), rpt);
  }
  // Restores the caller's indent even when printing failed part way.
  kc_rpt_set_indent(rpt, indent);
  return r;
}

int kc_core_print(void) {
  Kc_Report rpt;
  if (kc_rpt_init_console(&rpt)) return 1;
  int r = kc_rpt_print_line(&rpt, "");
  if (!r) r = kc_core_describe(&rpt);
  kc_rpt_close(&rpt);
  return r;
}

// Both counts are read once, before their loops, so a visitor must not add, remove or rebuild
// parts or features. Stopping early with 2 is success here and returns 0.
int kc_core_visit_features(int (*visit)(Kc_Feature *, void *), void *context) {
  Kc_PtrList *parts = nullptr;
  int np = 0;
  if (kc_core_get_parts(&parts, &np)) return 1;
  for (int i = 0; i < np; ++i) {
    void *p = nullptr;
    if (kc_ptrls_get(parts, i, &p)) return 1;
    Kc_PtrList *features = nullptr;
    int nf = 0;
    if (kc_part_get_all_features(static_cast<Kc_Part *>(p), &features, &nf)) return 1;
    for (int j = 0; j < nf; ++j) {
      void *f = nullptr;
      if (kc_ptrls_get(features, j, &f)) return 1;
      const int r = visit(static_cast<Kc_Feature *>(f), context);
      if (r == 1) return 1;
      if (r == 2) return 0;
    }
  }
  return 0;
}

int kc_core_visit_tolerances(int (*visit)(Kc_Tolerance *, void *), void *context) {
  // A lambda without captures converts to the plain function pointer that the feature walk takes,
  // so the visitor and its context travel through this struct. It lives on the stack, which is
  // enough because the walk ends before the return.
  struct Walk {
    int (*visit)(Kc_Tolerance *, void *);
    void *context;
  } walk{visit, context};
  return kc_core_visit_features(
      [](Kc_Feature *f, void *w) {
        const Walk *walk = static_cast<const Walk *>(w);
        Kc_PtrList *tols = nullptr;
        int nt = 0;
        if (kc_fncft_get_tolerances(f, &tols, &nt)) return 1;
        for (int k = 0; k < nt; ++k) {
          void *t = nullptr;
          if (kc_ptrls_get(tols, k, &t)) return 1;
          const int r = walk->visit(static_cast<Kc_Tolerance *>(t), walk->context);
          if (r == 1) return 1;
          // Passes the 2 on to the feature walk; returning 0 would end this feature's tolerances
          // only and go on with the next feature.
          if (r == 2) return 2;
        }
        return 0;
      },
      &walk);
}

namespace {

int ForEveryTolerance(int (*apply)(Kc_Tolerance *)) {
  using Apply = int (*)(Kc_Tolerance *);
  // The address of the function pointer is passed because a function pointer does not portably
  // convert to void*. Any non-zero answer becomes 1, so an apply that returned 2 would fail the
  // walk, not quietly stop it.
  return kc_core_visit_tolerances([](Kc_Tolerance *t, void *f) { return (*static_cast<Apply *>(f))(t) ? 1 : 0; },
                                  &apply);
}

}  // namespace

int kc_core_use_callout_values(void) { return ForEveryTolerance(kc_tol_use_callout_values); }

int kc_core_use_statistical_values(void) { return ForEveryTolerance(kc_tol_use_statistical_values); }

int kc_core_noop(void) { return 0; }
