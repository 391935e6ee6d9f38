#pragma once
// Abstract base of a feature's tolerance objects. Each mirrors one tolerance
// element of the owner feature's model element, found by its category. The
// present flag and the model tolerance decide what a store does: update
// (present, held), create (present, none held), remove (not present, held)
// or nothing.
#include "afx/cstring.h"
#include "com/ptr.h"
#include "model/CNodeData.h"
#include "procmodel/procmodel.h"

class CFeatData;

class CTolerance {
 public:
  CTolerance() = default;
  CTolerance(IAPTolerance* source, IProcessViewManager* view, IAPElement* parent);
  CTolerance(IAPTolerance* model, int category);
  virtual ~CTolerance() = default;
  CTolerance(const CTolerance&) = delete;
  CTolerance& operator=(const CTolerance&) = delete;

  virtual HRESULT LoadFromModel() = 0;
  virtual HRESULT Clone(CTolerance** out) = 0;
  virtual HRESULT CloneWithDatums(CTolerance** out) = 0;
  virtual HRESULT StoreToModel() = 0;
  virtual CString GetDescription() = 0;

  // The owner's element (null when the owner has none yet).
  IAPElement* OwnerElement() const;

  CNodeData m_nodeData;
  CComPtr<IAPTolerance> m_pSourceTol;
  CFeatData* m_pOwner = nullptr;  // not owned
  int m_characteristic = 15;
  int m_sizeType = 4;
  CComPtr<IAPTolerance> m_pModelTol;
  int m_category = 0;
  int m_compositeType = 1;
  int m_present = 0;

 protected:
  // The first tolerance of element whose category is m_category becomes the
  // model tolerance (present 1); none, or any error on the way: null and 0.
  void FindModelTolerance(IAPElement* element);
  // The document of the owner's element; E_FAIL without one.
  HRESULT OwnerDocument(IAPDocument** document) const;
  // The remove state: detaches the model tolerance from the owner's feature.
  HRESULT RemoveModelTolerance();
  // Attaches a new model tolerance to the owner's feature.
  HRESULT AttachModelTolerance();
};
