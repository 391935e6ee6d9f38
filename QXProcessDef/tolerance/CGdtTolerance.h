#pragma once
// A geometric tolerance of a feature: one feature control frame of category
// location (1), orientation (2) or form (3). Datum references are held by
// label, the name of a datum of the feature's part; a two-segment frame
// (composite type 2 or 3) also carries a lower segment.
#include <vector>

#include "tolerance/CTolerance.h"


// The six datum places of a segment: three levels of (datum, co-datum).
enum QXDatumPlace : int {
  QX_DATUM_PRIMARY = 0,
  QX_DATUM_PRIMARY_CO = 1,
  QX_DATUM_SECONDARY = 2,
  QX_DATUM_SECONDARY_CO = 3,
  QX_DATUM_TERTIARY = 4,
  QX_DATUM_TERTIARY_CO = 5,
  QX_DATUM_PLACES = 6,
};

class CGdtTolerance : public CTolerance {
 public:
  CGdtTolerance() = default;
  CGdtTolerance(CFeatData* owner, int category);
  CGdtTolerance(CFeatData* owner, int category, int compositeType);
  // Loads from the tolerance of ownerElement; owner is the feature object
  // of that element, through which later stores work.
  CGdtTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* ownerElement, int category,
                CFeatData* owner);
  explicit CGdtTolerance(int characteristic);
  // 21 surface-profile item: 12; 22 position item: 10; else 15.
  static CGdtTolerance* FromTreeItemType(int itemType);
  ~CGdtTolerance() override;

  HRESULT LoadFromModel() override;
  HRESULT Clone(CTolerance** out) override;
  HRESULT CloneWithDatums(CTolerance** out) override;
  HRESULT StoreToModel() override;
  CString GetDescription() override;

  int SetCharacteristic(int characteristic);
  int GetCharacteristic(int* characteristic) const;
  int SetZoneSize(double size);
  int GetZoneSize(double* size) const;
  int SetCompositeType(int type);
  int GetCompositeType(int* type) const;

  // The part's datum named label (exact, case-sensitive; lowest index
  // first); when none and the label is not empty, a new datum of that name
  // added to the part. An empty label with no match gives S_OK and null.
  HRESULT FindOrCreateDatum(IAPPart* part, CString label, IAPDatum** datum);
  // The same look-up without creating: S_OK and null when no datum has the
  // label.
  HRESULT FindDatum(IAPPart* part, const CString& label, IAPDatum** datum);
  // The first DRF of the part holding exactly the given datums (by label)
  // with the given modifiers, level by level in order; with create set, a
  // new DRF of the request appended to the part when none matches (index =
  // the old DRF count). A co-datum given without its level's first datum
  // counts as the level's only datum.
  HRESULT FindMatchingDrf(IAPPart* part, IAPDrf** drf, BOOL create, int* index, IAPDatum* primary,
                          int primaryModifier, IAPDatum* primaryCo, int primaryCoModifier, IAPDatum* secondary,
                          int secondaryModifier, IAPDatum* secondaryCo, int secondaryCoModifier, IAPDatum* tertiary,
                          int tertiaryModifier, IAPDatum* tertiaryCo, int tertiaryCoModifier);
  // Whether current, the DRF a tolerance holds, already stands for the
  // segment's datums (labels and modifiers, level by level): a DRF of the
  // part's document that matches, whichever part lists it, or no DRF or an
  // empty one for a segment without datums. A failing read is an error.
  HRESULT HoldsSegment(IAPPart* part, IAPDrf* current, const int* modifiers, const CString* labels, bool* holds);
  // 1 when the datum named label is established by features of size of one
  // type (or by none, or when no datum has that label); 0 when not, for an
  // empty label or an unreadable datum; E_FAIL when a feature's type cannot
  // be told. Creates nothing.
  int GetDatumKind(CString label, IAPPart* part);
  void ClearSelfDatums();
  // The part's datums that have the owner feature among their features.
  void CollectSelfDatums(IAPPart* part);
  // 0 for a datum collected by CollectSelfDatums, else 1.
  int IsDatumAllowed(IAPDatum* datum) const;

  double m_zoneSize = 0.0;
  int m_zoneShape = 1;
  int m_materialModifier = 4;
  int m_datumModifiers[QX_DATUM_PLACES] = {4, 4, 4, 4, 4, 4};
  CString m_datumLabels[QX_DATUM_PLACES];
  int m_lowerDatumModifiers[QX_DATUM_PLACES] = {4, 4, 4, 4, 4, 4};
  CString m_lowerDatumLabels[QX_DATUM_PLACES];
  std::vector<IAPDatum*> m_selfDatums;  // identities only: not counted, never dereferenced
  double m_lowerZoneSize = 0.0;
  int m_compositeFrame = 0;
  // The DRFs the segments' datums stand for (upper, lower): as loaded, then
  // as stored; null for none. A store keeps one that still holds the
  // segment's datums, so a frame whose datums were not changed keeps its
  // DRF, whichever tolerance element it goes into.
  CComPtr<IAPDrf> m_pDrf;
  CComPtr<IAPDrf> m_pLowerDrf;
  // Set by a sheet that left this tolerance as it was read, in the element
  // it was read from: a store then writes nothing of it.
  bool m_keptAsRead = false;
  // The datums the last store had to make in the part for labels it did
  // not hold, with the part, so that the person can be told.
  struct MadeDatum {
    CString label;
    CComPtr<IAPPart> part;
  };
  std::vector<MadeDatum> m_madeDatums;

 private:
  HRESULT LoadFrom(IAPElement* element);
  HRESULT ReadDrf(IAPDrf* drf, int* modifiers, CString* labels);
  // keep: a DRF the element already holds for the segment stays (an
  // element just made always gets the part's matching DRF).
  HRESULT WriteDatumReferences(bool keep);
  // The DRF a segment references: drf (the one its datums stand for) or,
  // with keep, current (the element's; none for a segment without datums)
  // when it holds the segment's datums; else the part's first match, made
  // when the part has none.
  HRESULT SegmentDrf(IAPPart* part, IAPDrf* drf, bool keep, IAPDrf* current, const int* modifiers,
                     const CString* labels, IAPDrf** out);
  void CopyBase(CGdtTolerance* copy) const;
};
