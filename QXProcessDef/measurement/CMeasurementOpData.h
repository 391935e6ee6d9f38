#pragma once
// The record of one measurement operation: its texts, up to 25 FROM and 25
// TO features by compound name, type (kind and axis), direction, limits and
// their flags, and where the node goes (after a child of the parent, or of
// a group node). The nominal is held for the page only, never stored.
#include <array>

#include "model/CNodeData.h"

// The page's type buttons, in order; 8 (virtual size) has no button.
enum QXMeasurementKind : int {
  QX_MEAS_NONE = -1,
  QX_MEAS_POINT = 0,
  QX_MEAS_POINT_TO_POINT = 1,
  QX_MEAS_GAP_FLUSH = 2,
  QX_MEAS_ANGLE = 3,
  QX_MEAS_POINT_TO_LINE = 4,
  QX_MEAS_POINT_TO_PLANE = 5,
  QX_MEAS_MIN_VIRT_CLEAR = 6,
  QX_MEAS_MAX_VIRT_CLEAR = 7,
  QX_MEAS_VIRTUAL_SIZE = 8,
};

class CMeasurementOpData : public CNodeData {
 public:
  static constexpr int kMaxNames = 25;
  using Names = std::array<CString, kMaxNames>;

  CMeasurementOpData(int mode, int insertAfter, IAPElement* element, IProcessViewManager* view, IAPElement* parent);
  // For a measurement that lives in a group node.
  CMeasurementOpData(int mode, int insertAfter, IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                     IAPElement* group, int groupInsertAfter);
  ~CMeasurementOpData() override;

  HRESULT SetTexts(CString name, CString description, CString notes);
  HRESULT GetTexts(CString* name, CString* description, CString* notes) const;
  HRESULT SetValues(const CString fromNames[kMaxNames], const CString toNames[kMaxNames], double nominal,
                    int limitsSpecified, int isRelative, double dirX, double dirY, double dirZ, double lowLimit,
                    double highLimit, int kind, int axis);
  HRESULT GetValues(CString fromNames[kMaxNames], CString toNames[kMaxNames], double* nominal, int* limitsSpecified,
                    int* isRelative, double* dirX, double* dirY, double* dirZ, double* lowLimit, double* highLimit,
                    int* kind, int* axis) const;

  // Edit mode only: S_OK, E_FAIL, or S_FALSE when the features could not
  // all be read (also when a side has more than 25: the first 25 are kept).
  // What was read before a failure stays.
  HRESULT LoadFromModel();
  // Creates or updates the node. Every name is resolved and the constraint
  // built before the tree changes; on any failure the document is put back
  // as it was (an edited node with its old place, constraint, texts and
  // values; a new node deleted) and E_FAIL comes back. E_FAIL with nothing
  // written for a kind without a model type (-1, or 0 without axis). After
  // a create the record edits the new node.
  HRESULT StoreToModel();

  // The model type of a kind; false when it has none.
  static bool TypeOfKind(int kind, int axis, APMeasureType* type);
  // The kind of a model type; *axis is set for types 3 to 5 only, and the
  // types without a kind give -1.
  static void KindOfType(APMeasureType type, int* kind, int* axis);

  int m_mode;
  int m_insertAfter;
  Names m_fromNames;
  Names m_toNames;
  double m_nominal = 0.0;
  int m_limitsSpecified = 0;
  int m_isRelative = 0;
  double m_direction[3] = {0, 0, 0};
  double m_lowLimit = 0.0;
  double m_highLimit = 0.0;
  int m_kind = QX_MEAS_NONE;
  int m_axis = -1;
  int m_groupInsertAfter = -2;
  CComPtr<IAPElement> m_group;

 private:
  bool InGroup() const { return m_groupInsertAfter >= -1; }
};
