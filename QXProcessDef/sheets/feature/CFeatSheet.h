#pragma once
// What the seven feature property sheets share: the size, frame,
// distribution, notes and preferences pages; start-up with the button row
// kept and moved; OK's name checks; the apply that copies the pages into the
// feature object, validates and stores it; the frame-model exchange; and
// the tolerance-library lock. Each sheet adds its geometry page and its
// typed feature object and answers the hooks below.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "sheets/SheetButtonLayout.h"
#include "sheets/feature/CDatumEventSink.h"
#include "sheets/feature/CFeatFCFPage.h"
#include "sheets/feature/CFeatNotesPage.h"
#include "sheets/feature/CFeatPrefPage.h"
#include "sheets/feature/QXFcfToleranceValues.h"
#include "sheets/variation/CTolDistPage.h"
#include "sheets/variation/CTolSizePage.h"
#include "tolerance/CFcfModel.h"

class CFeatData;
class CFeatGeomPage;
class CGdtTolerance;
class CTolLibDialog;

// Private message a sheet posts itself after a tab change.
inline constexpr UINT QX_WM_REPOSITION_BUTTONS = 0x46F;
// And after its feature changed in the document under it.
inline constexpr UINT QX_WM_FEATURE_CHANGED = 0x470;

// How one sheet type differs from the others.
struct QXFeatSheetTraits {
  const char* title;
  const char* defaultTitle;  // mode 2
  int libraryKind;           // NextClassId's kind: 50 pin ... 55 point; 0 none
  int frameKind;             // node type for the frame checks
  int defaultDy;             // height change off the frame page
  bool generalSurface;
  bool plane;
  bool point;
  bool axis;  // hole or pin: the size-zone checks
  bool hole;  // unset distributions become Normal
};

class CFeatSheet : public CPropertySheet {
  DECLARE_DYNAMIC(CFeatSheet)

 public:
  ~CFeatSheet() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  CFcfModel* GetFcfModel() const { return m_pFcfModel; }
  BOOL IsPageForced() const { return m_nForcePage != 0; }
  // The frame page's wish; the state of "Clear All" follows start-up and
  // page changes only.
  void EnableFrameButton(BOOL) {}
  void CaptureButtonLayout();
  void RepositionButtons();
  // The geometry page's library choice changed (not the general surface).
  void ApplyLibraryEntry(IUnknown* libraryClass);
  HRESULT Validate();
  void LoadFcfModel();
  void StoreFcfModel();
  // Row 1 to 3 holds a tolerance as it was read and no control of the row
  // has changed since (the frame kind is no part of a row): OK stores that
  // tolerance as read, whatever the frame kind, and the frame checks read
  // it so.
  bool SegmentKept(int row);
  // The tolerance an untouched row holds as read (category 0 when not read
  // from the document); null for a touched row, one that holds none, or
  // one read as the location's second segment.
  const QXFcfToleranceValues* RowAsRead(int row);
  // The tolerance row 1 to 3 was read from while its characteristic combo
  // shows what it showed then (a characteristic the page cannot show
  // included); null otherwise. OK stores that characteristic.
  const QXFcfToleranceValues* RowCharacteristicAsRead(int row);
  // What was changed in the row since it was read besides its
  // characteristic.
  CFcfModel::RowState::Change RowChangeBesidesCharacteristic(int row);
  // The categories of the tolerances the sheet holds that no row shows:
  // OK keeps them as they are.
  std::vector<int> CategoriesNotShown() const;
  // The frame was read as a composite one.
  bool CompositeAsRead() const { return m_frameShown[2] == 1; }
  // The part's datums changed (renamed, added, removed): the frame's labels
  // follow the datums they were read as, and the lists show the part again.
  void RefreshDatums();
  void OnApplyNow();

  // Creates the sheet's window modeless under no parent; from then on the
  // sheet looks after itself. A sheet that got no window is deleted here,
  // once, whether or not its window was made and destroyed on the way.
  static BOOL ShowModeless(CFeatSheet* sheet);

  // Hands out a new class id of a kind for a class created from the
  // tolerance-library dialog (tests); when empty the dialog's own counter
  // gives it.
  static std::function<int(CTolLibDialog* dialog, int kind, int* id)> s_nextClassId;

  CTolSizePage m_SizePage;
  CFeatFCFPage m_FcfPage;
  CTolDistPage m_DistPage;
  CFeatNotesPage m_NotesPage;
  CFeatPrefPage m_PrefPage;
  CComPtr<IQXProcessDefMgr> m_pProcessDefMgr;
  int m_nMode = 0;
  int m_nDataSource = 1;
  int m_nSigmaRange = 3;
  CComPtr<IAPDocument> m_pTolLibDoc;
  CString m_strErrors;
  CFcfModel* m_pFcfModel = nullptr;  // owned; none for a pattern member or a point subfeature
  CButton m_btnClearAll;
  QXSheetButtonLayout m_layout;  // as the start-up left it
  CFont m_Font;
  int m_nForcePage = 0;
  BYTE m_bLibraryClass = 0;

 protected:
  CFeatSheet(const QXFeatSheetTraits& traits, const char* caption, CWnd* parentWindow, UINT selectPage);

  // The construction after the typed feature object was made: pages,
  // frame model and every page value. The derived constructor calls it.
  void Build(IProcessViewManager* view, IQXProcessDefMgr* processDefMgr, BYTE libraryClass, int mode,
             int forcePage);
  void DeleteFrameModel();

  // Hooks of the sheet type.
  virtual CPropertyPage& GeomPage() = 0;
  virtual CFeatGeomPage* LibraryPage() { return nullptr; }
  virtual CString& GeomName() = 0;
  virtual CString& GeomDescription() = 0;
  virtual CFeatData* Feature() const = 0;
  // The tolerance-library dialog that opened the sheet, if any.
  virtual CTolLibDialog* LibraryOwner() const { return nullptr; }
  // Has the size, frame and distributions pages: not a pattern member or
  // point subfeature.
  virtual bool HasFramePages() const = 0;
  // Geometry, library texts and colour into the pages.
  virtual void LoadTypedValues() = 0;
  // Data source, sigma range and taper settings into the pages.
  virtual void LoadVariation() {}
  // Before the properties: picked geometry, measured data. False stops.
  virtual bool BeforeProperties() { return true; }
  virtual HRESULT SetProperties(double r, double g, double b) = 0;
  virtual void WritePreferences() {}
  // Step 6; the point has no common-part colour.
  virtual HRESULT SetColourSource(int common) = 0;
  virtual void WriteTaperSpecification() {}
  virtual bool IsTapered() const { return false; }
  virtual HRESULT ValidateFeature(CString* errors) = 0;
  // Later applies update what the first one created.
  virtual void MarkStored() = 0;
  // After a successful store (plane); false stops.
  virtual bool AfterStore() { return true; }

  void PostNcDestroy() override;
  void OnClose();
  void OnOK();
  void OnCancel();
  void OnClearAll();
  LRESULT OnRepositionButtons(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  const QXFeatSheetTraits& m_traits;

 private:
  void LockLibraryPages(bool locked);
  bool StoreLibraryLink();
  // A new library class can be given an id; else says why. True for
  // anything else.
  bool LibraryClassIdLeft();
  void FillSizePage();
  void WriteSizeAndDistributions();
  void LoadSegment(int row, CGdtTolerance& tolerance, bool location, bool materialModifiers);
  void StoreSegment(int row, CGdtTolerance& target);
  // What the store of a segment makes of values, on a copy.
  void StoreSegmentValues(int row, QXFcfToleranceValues& values);
  bool SegmentEdited(int row);
  bool CharacteristicAsRead(int row);
  // In use as read and shown by no row.
  bool NotShown(const CGdtTolerance* tolerance) const;
  // Row 1 to 3 holds a tolerance as read and its datum cells and datum
  // modifiers show what they showed then.
  bool DatumsAsRead(int row);
  // The store proper, into the three tolerances by position.
  void StoreSegments();
  // After a successful store: the rows and the document's tolerances as
  // the store left them.
  void RowsStored();
  // What the document holds of the feature's tolerances, by element.
  void ReadDocumentTolerances();
  // Values the size page was filled with, and the size tolerance they came
  // from.
  struct SizeAsRead {
    int present = 0, sizeType = 0;
    double min = 0.0, max = 0.0;
    int apply = 0, kind = 0;
    double lower = 0.0, upper = 0.0;
  };
  void TakeSizeAsRead();
  // The feature object's store, during which the sheet's own writes are
  // not taken for changes from outside.
  HRESULT StoreFeature();
  // Names, in one box, every datum the store had to make in the process
  // for the frames' labels (none: nothing shown).
  void TellMadeDatums();
  // The feature (or, for a new one, its parent) still stands in the
  // document; else says so.
  bool StoreTargetPresent();
  bool SizeTouched() const;
  // The feature changed in the document while the sheet is open (the
  // tolerance library's update, an Open of another library): what the
  // person has not touched is read again, so OK does not write back what
  // the change replaced.
  void FeatureChangedOutside();
  void ReadAgainUntouched();
  // The library link as the document holds it now; the geometry page shows
  // it unless the person changed the choice there.
  void FollowLibraryLink();
  LRESULT OnFeatureChanged(WPARAM, LPARAM);
  int ActivePage() const;

  // One frame row as the sheet last read it (at load, after a library
  // class was chosen or the document changed, after a successful store):
  // the tolerance object it was read from, the element that object held,
  // its values and what the page showed of it. A row whose controls still
  // show that is untouched.
  struct RowAsReadRecord {
    CGdtTolerance* tolerance = nullptr;
    CComPtr<IAPTolerance> element;  // the model tolerance it was read from
    QXFcfToleranceValues values;
    bool fromLowerSegment = false;
    CFcfModel::RowState shown;
  };
  std::array<RowAsReadRecord, 3> m_rows;
  // The characteristic a plus/minus tolerance read into a row shows as.
  int PlusMinusShownAs(const RowAsReadRecord& read) const;
  // The frame kind as the rows were read (568, 569, 570, 722).
  std::array<int, 4> m_frameShown{};
  // The feature object's location, orientation and form tolerance as the
  // rows were last read from them, with their elements. Every store starts
  // from them, so a store the sheet refused leaves nothing to the next.
  struct ToleranceAsRead {
    CComPtr<IAPTolerance> element;
    QXFcfToleranceValues values;
  };
  std::array<ToleranceAsRead, 3> m_tolerancesAsRead;
  void TakeTolerancesAsRead();
  void PutTolerancesAsRead();
  // Of the store in progress, by row: the tolerance the row went into.
  std::array<CGdtTolerance*, 3> m_storedIn{};
  // Of the last store, by tolerance (location, orientation, form): the
  // element of the tolerance whose untouched row it was filled from, if any.
  std::array<CComPtr<IAPTolerance>, 3> m_storedFrom;
  // The feature's tolerances as the document holds them, by element: a row
  // that holds that is not written.
  std::vector<std::pair<CComPtr<IAPTolerance>, QXFcfToleranceValues>> m_asRead;
  SizeAsRead m_sizeAsRead;
  // The distribution page's values as it was filled: choices, then
  // skewness and kurtosis of each. A choice the sheet made itself counts
  // as shown: it is no change of the person's.
  std::array<double, 9> m_distShown{};
  std::array<double, 9> DistPageValues() const;
  // The feature object's distributions the page was filled from: types,
  // then skewness and kurtosis of each. Left alone, the page writes them
  // back as they were.
  std::array<double, 9> m_distAsRead{};
  void TakeDistributionsAsRead();
  bool m_bStoring = false;
  bool m_bChangedOutside = false;
  bool m_bClassChosen = false;  // a library class was copied in since the sheet opened
  // The part's datums with their labels as the sheet last read them.
  struct HeldDatum {
    CComPtr<IAPDatum> datum;
    CString label;
  };
  std::vector<HeldDatum> m_heldDatums;
  CComPtr<CDatumEventSink> m_datumSink;
  bool ReadPartDatums(std::vector<HeldDatum>* out) const;
  void ListenToDatums();
  HWND m_registered = nullptr;
  bool m_bStored = false;
  // The last library class chosen could not be copied whole: the feature
  // object holds part of it, and is not stored so.
  bool m_bLibraryCopyFailed = false;
  bool* m_pDeleted = nullptr;  // set by the destructor while ShowModeless waits
};
