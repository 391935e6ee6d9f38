/*
 * Gives the numbers by which the dialogs, controls and bitmaps of these pages are found, so the
 * template that places a control and the page that reads it agree. A control is looked up inside
 * its own dialog, so one number can stand for different controls in different dialogs, as 216 does
 * below. Within one dialog the frame's ids and the page's own ids must all differ. Dialog and
 * bitmap numbers must be unique in the resource set they are put into.
 */
#pragma once
// Dialog templates and control ids of the feature preferences page and
// the geometry pages' frame.
#include "afx/cstring.h"
#include "afx/resources.h"

class CWnd;

namespace qx::sheets {
// These numbers are not consecutive, and others are in use elsewhere: 327, for one, is the
// assembly operation's "Constraints" template. A new template needs a number that is free in the
// whole set.
inline constexpr UINT IDD_FEAT_PREF = 255;
inline constexpr UINT IDD_PIN_GEOM = 256;
inline constexpr UINT IDD_HOLE_GEOM = 289;
inline constexpr UINT IDD_PLANE_GEOM = 290;
inline constexpr UINT IDD_POINT_GEOM = 291;
inline constexpr UINT IDD_GS_GEOM = 292;
inline constexpr UINT IDD_SLOT_GEOM = 323;
inline constexpr UINT IDD_TAB_GEOM = 338;

// Preferences page.
inline constexpr int IDC_PREF_COLOR_WELL = 227;
inline constexpr int IDC_PREF_SAVE_DEFAULT = 382;
inline constexpr int IDC_PREF_COMMON_PART = 459;
inline constexpr int IDC_PREF_INDIVIDUAL = 460;
inline constexpr int IDC_PREF_OVERRIDE = 628;
// 568 is also IDC_LIB_USE of the geometry frame. That works only while the two controls sit in
// different dialogs.
inline constexpr int IDC_PREF_GEOMETRIC = 568;
inline constexpr int IDC_PREF_STATISTICAL = 569;
inline constexpr int IDC_PREF_SYNCHRONIZED = 570;
inline constexpr int IDC_PREF_TOLERANCE_BOX = 629;
inline constexpr int IDC_PREF_SIGMA_LABEL = 723;
inline constexpr int IDC_PREF_SIGMA = 658;

// Geometry page frame.
inline constexpr int IDC_GEOM_NAME = 201;
inline constexpr int IDC_GEOM_DESCRIPTION = 202;
inline constexpr int IDC_GS_NAME = 387;
inline constexpr int IDC_LIB_GROUP = 659;
inline constexpr int IDC_LIB_CLASS = 660;
// Frame controls share a window with the controls of the page, so a geometry page can't use 568,
// or any other frame id, for a control of its own.
inline constexpr int IDC_LIB_USE = 568;
inline constexpr int IDC_LIB_DO_NOT_USE = 665;

// Slot and tab geometry pages.
inline constexpr UINT IDB_SLOT_PICK = 286;
// 286 and 287 are the same bitmaps as IDB_GEOM_PICK and IDB_GEOM_FLIP below. Renumber both names
// together.
inline constexpr UINT IDB_SLOT_REVERSE = 287;
// 203 to 208 match IDC_GEOM_X to IDC_GEOM_K, in the same order.
inline constexpr int IDC_SLOT_X = 203;
inline constexpr int IDC_SLOT_Y = 204;
inline constexpr int IDC_SLOT_Z = 205;
inline constexpr int IDC_SLOT_I = 206;
inline constexpr int IDC_SLOT_J = 207;
inline constexpr int IDC_SLOT_K = 208;
inline constexpr int IDC_SLOT_LI = 406;
inline constexpr int IDC_SLOT_LJ = 407;
inline constexpr int IDC_SLOT_LK = 408;
inline constexpr int IDC_SLOT_MAJOR = 409;
inline constexpr int IDC_SLOT_WIDTH = 410;
inline constexpr int IDC_SLOT_DEPTH = 411;
inline constexpr int IDC_TAB_DEPTH = 473;
inline constexpr int IDC_SLOT_PICK_ANCHOR = 217;
inline constexpr int IDC_SLOT_PICK_UP = 213;
inline constexpr int IDC_SLOT_REVERSE_UP = 216;
inline constexpr int IDC_SLOT_PICK_LENGTH = 218;
inline constexpr int IDC_SLOT_REVERSE_LENGTH = 214;
inline constexpr int IDC_SLOT_PLANE1 = 477;
inline constexpr int IDC_SLOT_PLANE2 = 478;
inline constexpr int IDC_SLOT_DERIVE_LENGTH = 479;
inline constexpr int IDC_SLOT_MODE_DERIVE = 492;
inline constexpr int IDC_SLOT_MODE_ENTER = 493;

// Hole, pin, plane and general-surface geometry pages.
inline constexpr UINT IDB_GEOM_PICK = 286;        // "-->"
inline constexpr UINT IDB_GEOM_FLIP = 287;        // "<>"
inline constexpr UINT IDB_GEOM_PICK_SMALL = 288;  // "->" of Height 2
inline constexpr int IDC_GEOM_X = 203;
inline constexpr int IDC_GEOM_Y = 204;
inline constexpr int IDC_GEOM_Z = 205;
inline constexpr int IDC_GEOM_I = 206;
inline constexpr int IDC_GEOM_J = 207;
inline constexpr int IDC_GEOM_K = 208;
inline constexpr int IDC_GEOM_PICK_FEATURE = 211;
inline constexpr int IDC_GEOM_PICK_DIRECTION = 213;
inline constexpr int IDC_GEOM_PICK_POINT = 214;
inline constexpr int IDC_GEOM_FLIP = 215;
inline constexpr int IDC_AXIS_DIAMETER = 209;
inline constexpr int IDC_AXIS_HEIGHT = 210;
inline constexpr int IDC_AXIS_DIAMETER2 = 212;
// 216 to 218 depend on the page: 216 is a pick button here, the length on the plane page and a
// reverse button on the slot page. Don't use these names across pages.
inline constexpr int IDC_AXIS_PICK_DIAMETER = 216;
inline constexpr int IDC_AXIS_PICK_HEIGHT = 217;
inline constexpr int IDC_AXIS_TAPER_ANGLE = 218;
inline constexpr int IDC_AXIS_TAPER = 219;
inline constexpr int IDC_AXIS_PICK_HEIGHT2 = 370;
inline constexpr int IDC_AXIS_HEIGHT2 = 672;
inline constexpr int IDC_AXIS_HEIGHT2_LABEL = 735;
inline constexpr int IDC_HOLE_CYLINDRICAL = 729;
inline constexpr int IDC_HOLE_TAPERED = 728;
// The three taper choices keep the order of the pin's, each 52 higher (725 against 673). The
// cylindrical and tapered ids don't follow that offset, so a hole id can't be computed from a pin
// id.
inline constexpr int IDC_HOLE_BY_DIAMETER2 = 725;
inline constexpr int IDC_HOLE_BY_ANGLE = 726;
inline constexpr int IDC_HOLE_BY_TAPER = 727;
inline constexpr int IDC_PIN_CYLINDRICAL = 671;
inline constexpr int IDC_PIN_TAPERED = 570;
inline constexpr int IDC_PIN_BY_DIAMETER2 = 673;
inline constexpr int IDC_PIN_BY_ANGLE = 674;
inline constexpr int IDC_PIN_BY_TAPER = 675;
inline constexpr int IDC_PLANE_LENGTH = 216;
inline constexpr int IDC_PLANE_WIDTH = 217;
inline constexpr int IDC_PLANE_PICK_WIDTH = 230;
inline constexpr int IDC_PLANE_PICK_LENGTH = 231;
inline constexpr int IDC_PLANE_DERIVE = 391;
inline constexpr int IDC_GS_ADD = 388;
inline constexpr int IDC_GS_REMOVE = 389;
// The faces the document held for the feature and could not read.
inline constexpr int IDC_GEOM_UNREAD_FACES = 397;

// What that control says of the faces, a line each: nothing for none.
void ShowUnreadFaces(CWnd& page, const CString& faces);

void AddFeaturePageResources(qx::afx::ResourceSet& set);
}  // namespace qx::sheets
