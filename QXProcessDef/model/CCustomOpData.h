#pragma once
// The record of a custom assembly or custom measurement operation: the
// extension set (a server's programmatic id) and extension, labelled
// references and values, and for a measurement its limits and relative flag.
#include <memory>
#include <vector>

#include "model/CCustomOpReference.h"
#include "model/CCustomOpValue.h"
#include "model/CNodeData.h"

class CCustomOpData : public CNodeData {
 public:
  static constexpr int kMeasurement = 1;
  static constexpr int kAssembly = 2;

  CCustomOpData(int mode, IAPElement* element, int insertAfter, IProcessViewManager* view, IAPElement* parent,
                int kind);

  HRESULT SetTexts(CString name, CString description, CString notes, CString extensionSet, CString extension,
                   double lowerLimit, double upperLimit, int relative);
  HRESULT GetTexts(CString* name, CString* description, CString* extensionSet, CString* extension,
                   double* lowerLimit, double* upperLimit, int* relative, CString* warning) const;
  HRESULT GetKind(int* kind) const;
  HRESULT GetNumReferenceEntries(int* count) const;
  HRESULT GetNumValueEntries(int* count) const;
  // Both outputs emptied first; E_FAIL outside 0 to count - 1.
  HRESULT GetReferenceEntry(int index, CString* label, CString* text) const;
  HRESULT GetValueEntry(int index, CString* label, CString* text) const;
  // index equal to the count appends, below it replaces; E_FAIL beyond. A
  // reference given its target is stored with that target, whatever its
  // name has become; one given a name only, with what the name finds then.
  HRESULT SetReferenceEntry(int index, CString label, CString text, IAPElement* target = nullptr);
  // The target a reference entry holds (null: none, or a name only).
  CComPtr<IAPElement> GetReferenceTarget(int index) const;
  HRESULT SetValueEntry(int index, CString label, CString text);
  HRESULT ClearReferenceEntries();
  HRESULT ClearValueEntries();

  // Edit: E_FAIL at a failing read, S_FALSE for an element that is no node
  // or no custom operation, or whose extension server changed (after the
  // "Dll has been modified." box).
  HRESULT LoadFromModel();
  // Every reference is resolved before the model changes (a target held
  // must still stand in the document); a failure after
  // that puts back the old references, values and place (or deletes the new
  // node) and answers E_FAIL.
  HRESULT StoreToModel();
  // Sets a reference on the operation, through IAPCustomOperation4 when the
  // target is the record's parent or above it (above, as IsParentOrAbove
  // found it beforehand); a null target clears the label's reference.
  static HRESULT SetModelReference(IAPCustomOperation* operation, const char* label, IAPElement* target, bool above);

  int m_nMode;
  int m_nKind;
  CString m_strExtensionSet;
  CString m_strExtension;
  double m_dLowerLimit = 0.0;
  double m_dUpperLimit = 0.0;
  int m_bRelative = 0;
  CString m_strWarning;
  CComPtr<IAPElement> m_pOpenedElement;
  int m_nInsertAfter;
  std::vector<std::unique_ptr<CCustomOpReference>> m_references;
  std::vector<std::unique_ptr<CCustomOpValue>> m_values;

 private:
  // Whether target is the parent or one of its ancestors; E_FAIL when the
  // walk cannot be made.
  HRESULT IsParentOrAbove(IAPElement* target, bool* above) const;
};
