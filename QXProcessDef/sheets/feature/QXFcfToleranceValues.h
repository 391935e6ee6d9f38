#pragma once
// One geometric tolerance's values as the frame exchange of the feature and
// pattern sheets sees them: what a frame row is loaded from and, when the
// row is left alone, stored back.
#include "afx/cstring.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"
#include "tolerance/CFcfModel.h"

class CGdtTolerance;

struct QXFcfToleranceValues {
  int present = 0;
  int category = 0;
  int characteristic = 15;
  double zoneSize = 0.0;
  int zoneShape = 1;
  int materialModifier = 4;
  int datumModifiers[6] = {4, 4, 4, 4, 4, 4};
  CString datumLabels[6];
  int compositeType = 1;
  int compositeFrame = 0;
  double lowerZoneSize = 0.0;
  int lowerDatumModifiers[6] = {4, 4, 4, 4, 4, 4};
  CString lowerDatumLabels[6];
  // The DRFs the datums stand for (upper, lower segment); null for none.
  CComPtr<IAPDrf> drf;
  CComPtr<IAPDrf> lowerDrf;

  static QXFcfToleranceValues Of(const CGdtTolerance& tolerance);
  // The frame kind and second zone as the element holds them, for values of
  // a tolerance that does not read them (compositeFrame 0) going into one
  // that writes them; 1 and 0 when the element cannot say.
  void ReadCompositeOf(IAPTolerance* element);
  // These values, loaded from element (null when not from the document),
  // into target, the tolerance an untouched frame row goes back into: in
  // use, with target's own second segment, the category only when read from
  // the document, and for a target that writes a frame kind the one the
  // element has.
  void KeepIn(CGdtTolerance& target, IAPTolerance* element) const;
  void ApplyTo(CGdtTolerance& tolerance) const;
  // The datums of one segment (the second when lower) with their modifiers
  // and the DRF they stand for, into a segment's places.
  void SegmentDatumsInto(bool lower, int* modifiers, CString* labels, CComPtr<IAPDrf>& drf) const;
  // What an edited frame row stores, into out (its other fields kept):
  // each field the row shows as it showed it when read from read
  // (characteristic, zone, zone shape, material modifier, datums with their
  // DRF) as read, every other one as the row shows it; without read, all as
  // shown. lower: the row showed read's second segment (its zone and datums);
  // plusMinusAs: the characteristic a plus/minus tolerance shows as.
  static void StoreRow(CFcfModel& model, int row, const QXFcfToleranceValues* read,
                       const CFcfModel::RowState& shownAsRead, bool lower, int plusMinusAs,
                       QXFcfToleranceValues& out);
  bool operator==(const QXFcfToleranceValues& other) const;
  // These values say what read says: its frame kind and second segment
  // only when it has them (compositeFrame 1).
  bool Holds(const QXFcfToleranceValues& read) const;
};

