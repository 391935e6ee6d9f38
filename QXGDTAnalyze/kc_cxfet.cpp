// Complex Feature: the fall-back type of a feature with members.
#include "kc_feat.h"
#include "kc_ftype.h"

int kc_cxfet_get_frame(Kc_Feature *f, Kc_RefFrame *frame) {
  kc_reffr_init(frame);
  Kc_Feature *first = nullptr;
  if (kc_feat_get_first_subfeature(f, &first) || kc_feat_get_frame_by_type(first, frame)) return 1;
  if (kc_plfet_align_frame(f, frame)) return 1;
  int has = 0;
  return kc_plfet_centre_origin(f, frame, &has);
}
