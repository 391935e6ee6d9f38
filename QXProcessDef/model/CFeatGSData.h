#pragma once
// A general-surface feature (node type 57): a surface of a part with no
// geometry values of its own, perhaps tied to the B-rep the user picked. It
// carries tolerances, distributions, a colour and a note; nothing to
// validate.
#include "com/ptr.h"
#include "model/CFeatData.h"

class CFeatGSData : public CFeatData {
 public:
  CFeatGSData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent);
  ~CFeatGSData() override;

  HRESULT LoadFromModel() override;
  HRESULT StoreToModel() override;

  HRESULT SetProperties(CString name, CString description, CString notes, double r, double g, double b);
  HRESULT GetColor(double* r, double* g, double* b) const;
  HRESULT SetIsDefault(int isDefault);
  // The picked B-rep, held with a reference of the object's own.
  HRESULT SetJtBrep(IUnknown* brep);
  // The held B-rep with a reference for the caller, or null.
  HRESULT GetJtBrep(IUnknown** brep) const;
  // "Remove Brep": the store leaves the feature no B-rep and drops the
  // faces its document held that the read could not make, whatever it read.
  void RemoveJtBrep();
  HRESULT SetUseCommonPartColor(int use);
  HRESULT GetUseCommonPartColor(int* use) const;

  int m_mode;
  int m_isDefault = 0;
  CComPtr<IUnknown> m_jtBrep;
  bool m_removeBrep = false;
  double m_color[3] = {0.2, 0.2, 1.0};
  int m_useCommonPartColor = 0;

 private:
  HRESULT LoadEdit();
  HRESULT LoadDefault();
  HRESULT ReadFeature(IAPFeature* feature);
};
