#pragma once
// The record of a part or fixture node: texts, JT link, placement, colour,
// transparency and the JT assembly it came from. Edited in place or created
// under the parent, in the process document or in the tolerance library.
#include "jt/JtMatrix4.h"
#include "model/CNodeData.h"
#include "win/windef.h"

class IQXTreeControl;

class CPartData : public CNodeData {
 public:
  // The JT assembly and instance names are kept to this many characters.
  static constexpr int kJtNameLimit = 2050;

  CPartData(int mode, IAPElement* element, IProcessViewManager* view, IAPElement* parent, BYTE fixture,
            BYTE inLibrary, IQXTreeControl* treeCtrl, void* owner);

  // Name, description, notes and link in this order; E_FAIL at the first
  // failure.
  HRESULT SetTexts(CString name, CString description, CString notes, CString linkFile);
  HRESULT GetLinkFileName(CString* out) const;
  HRESULT SetLinkFileName(CString linkFile);
  HRESULT SetColor(double red, double green, double blue);
  HRESULT SetTransform(JtMatrix4<float> transform);
  // Longer names are cut to kJtNameLimit characters; null empties.
  HRESULT SetJtAssemblyFileName(const char* name);
  HRESULT SetJtInstanceName(const char* name);

  // Edit: reads until the first failing call, keeping what was read.
  // Create: "Part" or "Fixture", transparency 1.0, no colour.
  HRESULT LoadFromModel();
  // E_FAIL at the first failing step; the element then stays where it was
  // (an edit) or is gone again (a creation).
  HRESULT StoreToModel();

  BYTE m_bInLibrary;
  int m_nMode;
  double m_color[3] = {0.0, 0.0, 0.0};
  double m_transparency = 0.0;
  int m_bColorSet = 0;
  JtMatrix4<float> m_transform;
  CString m_jtAssemblyFileName;
  CString m_jtInstanceName;
  BYTE m_bFixture;
  CString m_linkFile;
  IQXTreeControl* m_pTreeCtrl;  // not owned, may be null
  void* m_pOwner;                   // not owned, never read

 private:
  HRESULT GetDocument(IAPDocument** document) const;
};

// How a link is stored: the JT file name after the last '\' or '/', and the
// search-path entry (the folder through that separator and "*"; empty when
// the link has no separator).
void SplitPartLink(const CString& link, CString* fileName, CString* searchEntry);
