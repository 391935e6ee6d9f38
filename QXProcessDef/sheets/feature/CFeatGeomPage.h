#pragma once
// The frame every geometry page with a tolerance-library choice shares:
// name and description, the "Group:" and "Class:" combos filled from the
// document's tolerance library, the "Use" / "Do Not Use Tolerance Library"
// radios, and the hand-over of a chosen class to the owning sheet. The
// lists follow the library while the page is open, and the choice the
// feature's link until the person changes it. The page never writes the
// process model.
#include "afx/controls.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "picking/CPickListener.h"
#include "tollib/TolLibEventForwarder.h"

struct IAPDocument;
struct IAPNode;
struct IAPPointerList;
struct IAPUtilities;
struct IProcessViewManager;

// Private message a geometry page posts itself after its library changed.
inline constexpr UINT QX_WM_LIBRARY_CHANGED = 0x471;

class CFeatGeomPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNAMIC(CFeatGeomPage)

 public:
  ~CFeatGeomPage() override;

  // The chosen library class with a reference for the caller; null when
  // none was chosen.
  HRESULT GetLibraryEntry(IUnknown** out);
  // The owner's library link changed in the document: the choice shows it
  // again, unless the person changed the choice since it was last shown.
  // True when it did.
  bool FollowLink();
  // The library document's events, through the forwarder.
  HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length, const unsigned char* message);

  CString m_strName;         // edit 201
  CString m_strDescription;  // edit 202
  CString m_strGroup;        // combo 659
  CString m_strClass;        // combo 660
  int m_nLibraryChoice = -1; // radios 568/665: 0 use the library, 1 do not, -1 neither
  CComPtr<IProcessViewManager> m_spView;
  CComPtr<IAPUtilities> m_spUtilities;
  CComPtr<IAPDocument> m_spLibraryDoc;
  CComPtr<IAPPointerList> m_spGroups;    // in Group-combo order
  CComPtr<IAPNode> m_spLibraryRoot;
  CComPtr<IUnknown> m_spLibraryClass;    // answers the page's feature interface

 protected:
  CFeatGeomPage(UINT templateId, int featureType);

  // What the page type tells the frame.
  virtual REFIID PageFeatureIid() const = 0;
  // The owning sheet: its library-entry operation, whether it locks the
  // library choice (a library class, a pattern member) and the feature's
  // stored link. Without a sheet: no call, no lock, no link.
  // False when there is no sheet to tell.
  virtual bool OwnerApplyLibraryEntry(IUnknown* libraryClass) = 0;
  virtual bool OwnerLocksLibrary() const = 0;
  virtual bool OwnerLibraryLink(int* linked, int* libraryId) const = 0;

  // The library part of the start-up; the page's OnInitDialog calls it
  // after the base start-up.
  void InitLibraryChoice();
  // Name, description and the library controls, in the hole page's order.
  void ExchangeFrame(CDataExchange* dx);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnSelChangeGroup();
  void OnSelChangeClass();
  void OnUseLibrary();
  void OnDoNotUseLibrary();
  void OnEditUpdateGroup();
  void OnEditUpdateClass();
  LRESULT OnLibraryChanged(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  int m_nFeatureType;  // the page's code of IAPUtilities::GetFeatureType

 private:
  bool TakeLibraryRoot();
  // The owner's link as the choice: its class in Group and Class, a link
  // the library has no class for said, none as "Do Not Use". At start-up
  // the whole page is shown; later only the library controls, so what was
  // typed elsewhere stays.
  void ShowLink(bool wholePage);
  // The owner's linked class, when the library holds it, chosen and shown
  // as the page's own; false (the choice as it was) when it does not.
  bool ShowLinkedClass();
  // Puts the page type's library class with this id into Group and Class
  // and their lists; false when there is none (or the library cannot be
  // read).
  bool FillLibraryChoices(int libraryId);
  void FillGroups();
  // The first group of m_spGroups named m_strGroup, as a node; false when
  // there is none or it cannot be asked for one (*node null).
  bool FindGroupNode(IAPNode** node, bool* found);
  // Appends the group's classes of the page's type to the Class combo.
  void FillClasses(IAPNode* group);
  CComboBox* Combo(int id);
  void UndoComboTyping();
  // Whether the element is in the library now: its parents lead to the
  // library's root.
  bool InLibrary(IUnknown* element) const;
  // Says the group or class is in the library no longer and shows the
  // library as it is; false when it is still there.
  bool RefusedAsGone(IUnknown* element, const char* what, const CString& name);
  // The lists again from the library; a chosen class that left it is
  // chosen no longer, as after the choice of another group.
  void FollowLibrary();
  // The library controls from the members, the others left as typed.
  void ShowLibraryChoice();
  void ListenToLibrary();
  void StopListening();

  // The choice as the page last showed it of its own accord (the link read,
  // the library followed): the person has changed it when it differs.
  struct ChoiceShown {
    int choice = -1;
    CComPtr<IUnknown> libraryClass;
    CString group, name;
  };
  ChoiceShown m_choiceShown;
  void TakeChoiceShown();
  bool ChoiceAsShown() const;

  CComPtr<TolLibEventForwarder<CFeatGeomPage>> m_libraryEvents;
  bool m_libraryRefreshPending = false;
};
