#pragma once
// The record of a kinematic assembly operation: the assembly operation's
// record with its constraints in the kinematic form (type, dimension,
// weight).
// It is built on the assembly operation's record but is none: its own
// LoadFromModel and StoreToModel hide the base's (which are not virtual),
// so the base is private and no kinematic record can be handled, loaded or
// stored as an assembly operation's by mistake.
#include <type_traits>

#include "model/CAsmOpData.h"

class CKinematicAsmOpData : private CAsmOpData {
 public:
  CKinematicAsmOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view,
                      IAPElement* parent);
  ~CKinematicAsmOpData() override;

  HRESULT AddConstraint(CString object, CString target, int type, double dimension, int weight);
  HRESULT InsertConstraint(int index, CString object, CString target, int type, double dimension, int weight);
  HRESULT GetConstraint(int index, CString* object, CString* target, int* type, double* dimension,
                        int* weight) const;

  // As the assembly operation's, but a constraint without the kinematic
  // interface ends the load with E_FAIL.
  HRESULT LoadFromModel();
  HRESULT StoreToModel();

  // What the pages and dialogs use of the shared record.
  using CAsmOpData::ClearConstraints;
  using CAsmOpData::GetNumConstraints;
  using CAsmOpData::GetTexts;
  using CAsmOpData::m_constraints;
  using CAsmOpData::m_nInsertAfter;
  using CAsmOpData::m_nMode;
  using CAsmOpData::SetTexts;
  using CNodeData::GetDescription;
  using CNodeData::GetName;
  using CNodeData::GetNotes;
  using CNodeData::m_description;
  using CNodeData::m_name;
  using CNodeData::m_notes;
  using CNodeData::m_pElement;
  using CNodeData::m_pParent;
  using CNodeData::m_pView;

  // The texts and place of the record, for what reads only those.
  const CNodeData& NodeRecord() const { return *this; }
};

static_assert(!std::is_convertible_v<CKinematicAsmOpData*, CAsmOpData*>,
              "a kinematic record is never used as an assembly operation's record");
