// Description of an assembly move: its feature pairs, then the locators of
// its kind with every point in part and assembled coordinates, or the reason
// why the pairs do not map.
#include <cstdio>
#include <string>

#include "kc_assem_impl.h"
#include "kc_cfmt.h"
#include "kc_feat.h"
#include "kc_fpair.h"
#include "kc_rpt.h"

namespace {

// Prints an assembly move as text, driven by constant tables that hold the titles, labels, notes
// and number layouts of the three move kinds. The entry point lists the feature pairs, asks for
// the move's kind and hands the matching table to one shared routine. That routine prints the
// points of the three locators first and then their planes or lines, reading both from the move.
// Nonzero results passed through KC_ASSEM_TRY end the report at once with 1.
enum GeometryFormat { kPlaneSum, kPlaneTagged, kLineShort, kLineWide };

struct LocatorText {
  const char *object_label;
  const char *target_label;
  const char *notes[5];  // by special-case code; null: no note
  const char *geometry_label;
  // Selects whether the locator's plane or its line is printed, so it must agree with the geometry
  // this kind keeps in that locator.
  GeometryFormat format;
};

struct KindText {
  const char *title;
  int first_with_flags;  // locators before this one are primaries without float data
  LocatorText locators[3];
};

const char kSixPoint[] = "Note: Special Case of 6 Point Axis";
const char kThreePoint[] = "Note: Special Case of 3 Point Axis";

// Notes left out of a braced list are null, so their codes print nothing. The codes are those set
// by the planar search rows: 1 for the six-ball secondary, 2 and 3 for the three-ball and two-ball
// tertiary.
const KindText kPlanar = {"Maps to Planar move using points:",
                          1,
                          {{"Primary Object:", "Primary Target:", {}, "Primary Plane :", kPlaneSum},
                           {"Secondary Object:", "Secondary Target:", {nullptr, kSixPoint}, "Secondary Plane :",
                            kPlaneSum},
                           {"Tertiary Object:",
                            "Tertiary Target:",
                            {nullptr, nullptr, kThreePoint, "Note: Special Case of V-Block"},
                            "Tertiary Plane :",
                            kPlaneSum}}};

const KindText k4Way2Way = {
    "Maps to 4Way-2Way move using points:",
    1,
    {{"Primary Object:", "Primary Target:", {}, "Primary Plane :", kPlaneSum},
     {"Four Way Object:",
      "Four Way Target:",
      {nullptr, kThreePoint, "Note: Special Case of Axis Point from VBlock"},
      "Four Way Axis :",
      kLineShort},
     {"Two Way Object:",
      "Two Way Target:",
      {nullptr, nullptr, nullptr, kThreePoint, "Note: Special Case of Axis Point from VBlock"},
      "Two Way Plane :",
      kPlaneTagged}}};

// With a first flagged locator of 0, the rotation axis also shows float, fastener and special-case
// data, unlike the primary plane of the other two kinds.
const KindText kAxial = {
    "Maps to Axial move using points:",
    0,
    {{"Rotation Axis Object:", "Rotation Axis Target:", {nullptr, kSixPoint}, "Rotation Axis:", kLineWide},
     {"Translation Stop Object:",
      "Translation Stop Target:",
      {nullptr, nullptr, kThreePoint},
      "Translation Stop Plane:",
      kPlaneTagged},
     {"Rotation Stop Object:",
      "Rotation Stop Target:",
      {nullptr, nullptr, nullptr, kThreePoint, "Note: Special Case of Axis from V-Block"},
      "Rotation Stop Plane:",
      kPlaneTagged}}};

template <class... A>
std::string Format(const char *format, A... args) {
  // The first call only measures: with no buffer it returns the length without the terminator. A
  // result of zero or less gives an empty string.
  const int n = kc_cfmt_snprintf(nullptr, 0, format, args...);
  std::string text(n > 0 ? n : 0, '\0');
  // The size is one more than the text because the terminator is written too; it lands on the
  // string's own closing null.
  if (n > 0) kc_cfmt_snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// Builds one line from the part location, the assembled location and a bracketed origin. All
// lookups come before the print, so a failing one leaves no partial line.
int PrintPoint(Kc_Report *rpt, const Kc_ModelPoint *mpt, const Kc_Point *assembled, int with_flags, int floats,
               int fastener, double size) {
  Kc_Point x{};
  KC_ASSEM_TRY(kc_mpt_get_effective_location(mpt, &x));
  Kc_Feature *owner = nullptr;
  KC_ASSEM_TRY(kc_mpt_get_owner(mpt, &owner));
  char name[KC_FEATURE_NAME_MAX + 1] = "";
  // A point without an owner keeps the empty name and is still printed, as "(on )".
  if (owner) KC_ASSEM_TRY(kc_feat_get_name(owner, name));
  double distance = 0.0;
  Kc_Vector v{};
  int has_offset = 0;
  KC_ASSEM_TRY(kc_mpt_get_offset(mpt, &distance, &v, &has_offset));
  const Kc_Point &y = *assembled;
  std::string line = Format("%7.2f %7.2f %7.2f  %7.2f %7.2f %7.2f ", x.x, x.y, x.z, y.x, y.y, y.z);
  // The bracket stays open in both branches so that the flags can follow; an offset point reads,
  // for example, "(offset 0.5 from A along 0.00,0.00,1.00 , Float)".
  if (has_offset)
    line += Format("(offset %.1f from %s along %.2f,%.2f,%.2f ", distance, name, v.i, v.j, v.k);
  else
    line += Format("(on %s", name);
  if (with_flags && floats) line += ", Float";
  if (with_flags && fastener) line += Format(", %.2f fastener", size);
  line += ")";
  kc_rpt_print_line(rpt, line.c_str());
  return 0;
}

int PrintLocator(Kc_Report *rpt, const Kc_MoveLocator *loc, const LocatorText &text, int with_flags) {
  kc_rpt_print_line(rpt, text.object_label);
  for (int i = 0; i < loc->object_count; ++i)
    KC_ASSEM_TRY(PrintPoint(rpt, &loc->object_mpts[i], &loc->object_points[i], with_flags, loc->floats[i],
                            loc->fastener[i], loc->object_sizes[i]));
  kc_rpt_print_line(rpt, text.target_label);
  for (int i = 0; i < loc->target_count; ++i)
    KC_ASSEM_TRY(PrintPoint(rpt, &loc->target_mpts[i], &loc->target_points[i], with_flags, loc->floats[i],
                            loc->fastener[i], loc->target_sizes[i]));
  // Without flags the code is forced to 0, which never selects a note, so a primary plane prints
  // none. The bounds on the next line keep the index inside the five notes.
  const int code = with_flags ? loc->special_case : 0;
  if (code > 0 && code < 5 && text.notes[code]) kc_rpt_print_line(rpt, text.notes[code]);
  return 0;
}

void PrintGeometry(Kc_Report *rpt, const Kc_MoveLocator *loc, const LocatorText &text) {
  kc_rpt_print_line(rpt, text.geometry_label);
  const Kc_Point &p = loc->plane.point;
  const Kc_Vector &n = loc->plane.normal;
  const Kc_Point &a = loc->line.Pt1;
  const Kc_Point &b = loc->line.Pt2;
  std::string value;
  switch (text.format) {
    case kPlaneSum:
      // The plus signs are fixed text, so a negative component shows both signs: a normal of (0,
      // -1, 0) prints as 0.00i+-1.00j+0.00k.
      value = Format("%7.2f %7.2f %7.2f   %.2fi+%.2fj+%.2fk", p.x, p.y, p.z, n.i, n.j, n.k);
      break;
    case kPlaneTagged:
      value = Format("(Pt) %7.2f %7.2f %7.2f  (Norm) %.2fi+%.2fj+%.2fk", p.x, p.y, p.z, n.i, n.j, n.k);
      break;
    case kLineShort:
      value = Format("%7.2f %7.2f %7.2f   %.2f %.2f %.2f", a.x, a.y, a.z, b.x, b.y, b.z);
      break;
    case kLineWide:
      value = Format("%7.2f %7.2f %7.2f   %7.2f %7.2f %7.2f", a.x, a.y, a.z, b.x, b.y, b.z);
      break;
  }
  kc_rpt_print_line(rpt, value.c_str());
}

int DescribeKind(const Kc_AssemblyMove *move, Kc_Report *rpt, const KindText &kind) {
  kc_rpt_print_underlined(rpt, kind.title, '-');
  kc_rpt_print_line(rpt, "(Part)                   (Assembled)");
  // The comparison yields the flag switch: with a first flagged locator of 1, locator 0 gets 0 and
  // locators 1 and 2 get 1.
  for (int r = 0; r < 3; ++r)
    KC_ASSEM_TRY(PrintLocator(rpt, &move->locators[r], kind.locators[r], r >= kind.first_with_flags));
  for (int r = 0; r < 3; ++r) PrintGeometry(rpt, &move->locators[r], kind.locators[r]);
  return 0;
}

}  // namespace

// Prints the locators as they stand without asking for the move's kind, so the caller must know
// that the move maps to Planar.
int kc_assem_describe_planar(const Kc_AssemblyMove *move, Kc_Report *rpt) { return DescribeKind(move, rpt, kPlanar); }

int kc_assem_describe_4way2way(const Kc_AssemblyMove *move, Kc_Report *rpt) {
  return DescribeKind(move, rpt, k4Way2Way);
}

int kc_assem_describe_axial(const Kc_AssemblyMove *move, Kc_Report *rpt) { return DescribeKind(move, rpt, kAxial); }

int kc_assem_describe(const Kc_AssemblyMove *move, Kc_Report *rpt) {
  kc_rpt_print_underlined(rpt, "Assemble", '-');
  int indent = 0;
  KC_ASSEM_TRY(kc_rpt_get_indent(rpt, &indent));
  // The caller's indent is kept in a local, since everything below is printed four columns deeper
  // and the last step has to put it back.
  KC_ASSEM_TRY(kc_rpt_set_indent(rpt, indent + 4));
  kc_rpt_print_line(rpt, "Feature Pairs:");
  int n = 0;
  KC_ASSEM_TRY(kc_ptrls_get_count(&move->pairs, &n));
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    KC_ASSEM_TRY(kc_ptrls_get(&move->pairs, i, &p));
    kc_fpair_describe(static_cast<const Kc_FeaturePair *>(p), rpt);
    // A pair report that fails part-way leaves its own indent behind.
    KC_ASSEM_TRY(kc_rpt_set_indent(rpt, indent + 4));
  }
  // Preset to a kind without a case of its own, which would lead to the default branch.
  int kind = KC_MOVE_NONE;
  const Kc_Message *reason = nullptr;
  KC_ASSEM_TRY(kc_assem_get_kind(move, &kind, &reason));
  switch (kind) {
    case KC_MOVE_PLANAR:
      KC_ASSEM_TRY(kc_assem_describe_planar(move, rpt));
      break;
    case KC_MOVE_4WAY_2WAY:
      KC_ASSEM_TRY(kc_assem_describe_4way2way(move, rpt));
      break;
    case KC_MOVE_AXIAL:
      KC_ASSEM_TRY(kc_assem_describe_axial(move, rpt));
      break;
    // Takes KC_MOVE_NONE and every other kind without a case; the locators are not printed then,
    // only the reason.
    default: {
      kc_rpt_print_line(rpt, "Feature pairs do not map due to:");
      char summary[KC_MES_TEXT_MAX + 1] = "";
      // A move not mapped yet has no reason: it reads as message 0.
      Kc_Message unset;
      // The stand-alone message is filled only when it will be read, that is, when there is no
      // reason.
      if (!reason) kc_mes_init(&unset, 0, "");
      kc_mes_get_summary(reason ? reason : &unset, summary);
      kc_rpt_print_line(rpt, summary);
    }
  }
  // Asked after the switch, so the note follows the geometry or the reason, whichever was printed.
  int under = 0;
  KC_ASSEM_TRY(kc_assem_is_underconstrained(move, &under));
  if (under) kc_rpt_print_line(rpt, "NOTE! Mapped move is underconstrained!");
  return kc_rpt_set_indent(rpt, indent);
}
