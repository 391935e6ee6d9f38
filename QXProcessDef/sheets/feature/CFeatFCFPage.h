#pragma once
// The "Feature Control Frame" page of the feature sheets. The page keeps no
// frame of its own: every value lives in the owner's frame model under the
// control's id (negative hides the control), and the page's handlers change
// the model first and the controls after, so they work with or without the
// page window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "afx/dc.h"
#include "afx/imagelist.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"
#include "tolerance/CFcfModel.h"

class CFeatData;
struct QXFcfToleranceValues;
class CTagRecordBuffer;

namespace qx::sheets {
// Where the saved frames live under HKEY_CURRENT_USER; empty when the
// configured root would make the path too long.
std::string FcfStateSubkey();
inline constexpr const char* kFcfStateValue = "ZurEru\\Tol GDTUI";
inline constexpr std::uint32_t kFcfStateMaxBytes = 32768;
}  // namespace qx::sheets

class CFeatFCFPage : public CPropertyPage {
  DECLARE_DYNCREATE(CFeatFCFPage)

 public:
  CFeatFCFPage();
  ~CFeatFCFPage() override;

  // The sheet's mode (0 edit, 1 create, 2 the document's default).
  void SetFcfModel(int mode) { m_nMode = mode; }
  // The owning sheet and how to reach its frame model (none for a sheet
  // without frames).
  void SetOwner(CPropertySheet* owner, std::function<CFcfModel*()> model);
  void SetReadOnly(BYTE readOnly) { m_bReadOnly = readOnly; }
  BYTE IsReadOnly() const { return m_bReadOnly; }
  // The sheet's re-layout hooks while this page is in front.
  void PositionForFrameType(CFcfModel* model);
  void GetFrameTypeOffsets(CFcfModel* model, int* dx, int* dy) const;

  // Frame list.
  void AddFrame();
  int GetFrameCount();
  void RedisplayCurrentFrame();
  void ClearCurrentFrame();
  void SelectFrame(int item);
  static bool IsBlankFrame(CFcfModel& model);
  static int SegmentCount(CFcfModel& model);
  // The zone edit of the first used segment whose text is no number (an
  // empty one is no zone, 0); 0 when every one reads.
  static int UnreadZoneText(CFcfModel& model);
  // The sheet's apply asks this before it copies anything: false, with the
  // number field's message, this page in front and the field in focus,
  // when UnreadZoneText finds one.
  bool ZoneTextsRead(CFcfModel* model, CPropertySheet* sheet);

  // The handlers of the frame's controls (model first, controls after).
  void OnCharacteristic(int row, int selection);
  void OnSingleSegment();
  void OnMultiSegment();
  void OnComposite();
  void OnAdditional(bool on);
  void OnSymbolCombo(int id, int selection);
  void OnToleranceText(int id, const CString& text);
  // The list's selected items in list order (its offered labels); clicked
  // is the label just clicked, which a third selection gives back.
  void OnDatumSelection(int listId, std::vector<CString> selected, const CString& clicked = CString());
  void OnExistingDrf(int selection);
  void OnAllowableDrfDropDown();
  void OnAllowableDrf(int row, int selection);
  // The part's datums or DRFs changed: lists and cells shown again.
  void RefreshDatumLists();
  // The labels list listId offers: the part's labels minus those used above
  // in the same segment.
  std::vector<CString> OfferedLabels(int listId);

  // 1 when the frame being edited passes; else 0 with the reasons appended.
  int ValidateFrames(CString* errors);

  // Saved frames of the owner (per user).
  bool ReadUiState();
  void WriteUiState();
  bool LoadUiState(CTagRecordBuffer& buffer, std::uint32_t tag);
  void StoreUiState(CTagRecordBuffer& buffer, std::uint32_t tag);

  // Owner services, by the feature kind.
  CFcfModel* GetFcfModel();
  void RelayoutOwnerSheet();
  void EnableOwnerClearAll(BOOL enable);
  BOOL GetOwnerFlag();
  // The tolerance row 1 to 3 holds as the owner read it, when no control
  // of the row has changed since; null otherwise. The owner's OK stores it
  // so, and the checks read it so.
  const QXFcfToleranceValues* OwnerRowAsRead(int row);
  // The tolerance the row was read from while its characteristic shows as
  // read, what was changed in the row since besides its characteristic,
  // and the categories of the
  // tolerances no row shows (OK keeps them).
  const QXFcfToleranceValues* OwnerCharacteristicAsRead(int row);
  CFcfModel::RowState::Change OwnerRowChange(int row);
  std::vector<int> OwnerCategoriesNotShown();
  bool OwnerCompositeAsRead();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_nMode = -1;
  BYTE m_bReadOnly = 0;
  CPropertySheet* m_pOwner = nullptr;  // not owned
  CFeatData* m_pFeatData = nullptr;    // not owned
  int m_nFeatureKind = 0;
  CComPtr<IAPPart> m_pPart;
  BYTE m_bPrimaryIsFOS = 0;
  float m_fLocationZone = -500.0f;
  float m_fOrientationZone = -500.0f;
  float m_fFormZone = -500.0f;
  std::array<BYTE, 5> m_bSlotInUse{};
  int m_nNextOverwrite = 0;
  // The frame being edited was begun blank rather than chosen from the list.
  BYTE m_bEditingNewFrame = 1;
  std::array<int, 3> m_nYOffsets{};  // by segment count 1 to 3

  // Drawing of the frame pictures.
  int m_nX = 0;
  int m_nY = 0;
  std::unique_ptr<CFont> m_pSymbolFont;
  std::unique_ptr<CDC> m_pMemDC;
  int m_nPictureWidth = 0;
  int m_nPictureHeight = 0;
  int m_nBitsPerPixel = 32;
  CImageList m_ilCharacteristics;
  CImageList m_ilZone;
  CImageList m_ilMaterial;
  CImageList m_ilDatumModifier;
  CImageList m_ilPictures;
  // The symbol bitmaps the pictures copy from, loaded with the image lists.
  CBitmap m_bmPictureSymbols;
  CBitmap m_bmZone;
  CBitmap m_bmMaterial;
  CBitmap m_bmDatumModifier;

  // Draws the frame being edited (picture 0) or stored frame n into its
  // picture.
  void DrawFramePicture(int picture);

 protected:
  void OnShowWindow(BOOL show, UINT status);
  int OnCreate(LPCREATESTRUCT create);
  DECLARE_MESSAGE_MAP()

 private:
  // Layout after a change: hides rows past the segment count, pushes the
  // model into the controls, optionally asks the owner to re-lay out.
  void SegmentTail();
  void CommonTail();
  void HideBeyondSegments(CFcfModel& model);
  void HideMaterialModifiersForKind(CFcfModel& model);
  // Every used row's datum modifiers shown or hidden by their datums (none
  // in the document's default features): the one rule of every road that
  // writes a row's datums.
  void UpdateDatumModifiers(CFcfModel& model);
  // A datum level's modifier hidden unless its datums are of size; a
  // shown one keeps its value.
  void ShowModifierForDatums(CFcfModel& model, int row, int level);
  void PushModel(bool relayoutOwner);
  void FillSymbolCombos(CFcfModel& model);
  void FillFrameList(CFcfModel& model);
  void SaveSlot(CFcfModel& model, int slot);
  void LoadSlot(CFcfModel& model, int slot);
  bool IsSizeDatumSet(const std::vector<CString>& labels);
  // Looks a label up among the part's datums; never creates one.
  CComPtr<IAPDatum> FindDatum(const CString& label);
  void FinishCharacteristic(CFcfModel& model);
  bool WalkToPart();
  struct FrameView;   // the values of one frame, current or stored
  struct FrameRules;  // the checks of ValidateFrames, one function a rule
  void CreatePictureList(CFcfModel& model);
  void DrawFrame(CFcfModel& model, const FrameView& frame, int picture);
  void DrawCharacteristic(const FrameView& frame, int row, int symbolY, int bottom);
  void DrawToleranceCell(const FrameView& frame, int row, bool alwaysFramed);
  void DrawDatumCells(const FrameView& frame, int row);
  void DrawPictureText(const CString& text);
  void DrawSymbol(CBitmap& symbols, int index, int gap, int y);
  void DrawCell(int x0, int y0, int y1);

  std::function<CFcfModel*()> m_model;
  // One question to the owning sheet, either kind; none without one.
  template <class Ask, class Answer>
  Answer AskFrameOwner(Ask ask, Answer none);
};
