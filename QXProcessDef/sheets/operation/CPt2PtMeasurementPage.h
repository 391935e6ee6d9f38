#pragma once
// "Measurement Properties": a measurement operation's name and description,
// its type, the FROM and TO features (picked in the view or taken from the
// tree selection, under the type's rules), the computed nominal, the
// limits, the coordinate of a point and the direction of a gap/flush. The
// sheet fills the fields from the record and reads them back on OK. Each
// feature slot holds the feature itself; its text shows the feature's
// compound name as the document gives it now, so a rename while the page is
// open changes the text, not the feature.
#include <vector>

#include "afx/controls.h"
#include "afx/dc.h"
#include "afx/propsheet.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "picking/CPickListener.h"
#include "sheets/CDocumentWatch.h"

class CMeasurementOpData;

class CPt2PtMeasurementPage : public CPropertyPage, public CPickListener {
  DECLARE_DYNCREATE(CPt2PtMeasurementPage)

 public:
  CPt2PtMeasurementPage();
  ~CPt2PtMeasurementPage() override;

  void OnFeaturePicked(IAPElement* picked) override;
  void OnJtPickResult(int resultType, double* values) override;

  // Enables the controls for the type and features and sets the limits; 0
  // when the document or a feature name could not be reached (the controls
  // stay as far as they got). Exchanges no data.
  int UpdateControls();
  // 1 when the page may be stored. Messages only with showMessages, except
  // the forbidden-character box, which always shows.
  int Validate(BOOL showMessages);
  // *unique 0 when two of the six names are equal.
  BOOL CheckFeaturesUnique(int* unique);
  // The nominal of the features held, rounded to m_decimalPlaces.
  void ComputeNominal();
  // Slot 0 From 1 to 5 To 3: the feature it holds (null when empty), and
  // holding one (null empties it), its text following.
  IAPNode* SlotFeature(int slot) const { return m_slotFeatures[slot]; }
  void SetSlot(int slot, IAPNode* feature);
  // Every slot's text from its feature as the document names it now; a
  // feature that left the document shows its own name marked missing.
  // Writes the slot controls only.
  void ShowSlotNames();
  // The first slot whose feature left the document, -1 when none has.
  int LeftSlot() const;
  // 1 when the test was made (*inside then tells), 0 when it failed.
  int IsInPickAssembly(IAPElement* picked, int* inside);

  // Handlers, public so that tests and the host drive them as clicks do.
  void OnPickFrom1() { OnPickSlot(0); }
  void OnPickFrom2() { OnPickSlot(1); }
  void OnPickFrom3() { OnPickSlot(2); }
  void OnPickTo1() { OnPickSlot(3); }
  void OnPickTo2() { OnPickSlot(4); }
  void OnPickTo3() { OnPickSlot(5); }
  void OnSelectFrom1() { OnSelectSlot(0); }
  void OnSelectFrom2() { OnSelectSlot(1); }
  void OnSelectFrom3() { OnSelectSlot(2); }
  void OnSelectTo1() { OnSelectSlot(3); }
  void OnSelectTo2() { OnSelectSlot(4); }
  void OnSelectTo3() { OnSelectSlot(5); }
  void OnTypePoint();
  void OnTypePointToPoint();
  void OnTypeGapFlush();
  void OnTypeOther();
  void OnTypeClearance();
  void OnAxis();
  void OnDirectionEdited();
  void OnPickDirection();
  void OnReverse();
  void OnSpecifyLimits();
  void OnClear();

  CString m_description;
  CString m_from1;
  CString m_name;
  CString m_to1;
  double m_direction[3] = {0, 0, 0};
  double m_lowLimit = 0;
  double m_highLimit = 0;
  double m_nominal = 0;
  int m_limitKind = -1;
  int m_kind = -1;
  int m_axis = -1;
  CString m_to2, m_to3, m_from2, m_from3;
  BOOL m_limitsSpecified = FALSE;
  double m_heldLowLimit = 0, m_heldHighLimit = 0;
  int m_heldLimitKind = -1;
  CComPtr<IProcessViewManager> m_view;
  CComPtr<IQXProcessDefMgr> m_manager;
  int m_decimalPlaces = 4;
  CComPtr<IAPNode> m_pickAssembly;
  CMeasurementOpData* m_record = nullptr;
  CComPtr<IAPElement> m_element, m_parent;
  // The slot (0 From 1 to 5 To 3) the running feature pick fills.
  int m_pickSlot = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  // What a slot takes under the current type: the codes accepted, the pick
  // prompt, or a refusal.
  struct SlotRule {
    const char* refusal = nullptr;  // nothing taken: the box text
    const char* caption = "";       // and its caption
    std::vector<int> codes;
    const char* prompt = "";
    const char* treeLine = "";  // the tree refusal of a wrong kind
  };
  SlotRule RuleFor(int slot);
  // 0 empty, 1 pin, 2 hole, 3 neither.
  int ClassifySlot(int slot) const;
  void OnPickSlot(int slot);
  void OnSelectSlot(int slot);
  CString& Slot(int slot);
  CComPtr<IAPDocument> Document() const;
  bool ReadControls();
  void WriteControls();
  void Enable(int id, bool on);
  void ApplyLimits();
  // The document told of a change: the slot texts follow once it is over.
  LRESULT OnDocumentChanged(WPARAM, LPARAM);

  CBitmap m_arrowBitmap, m_reverseBitmap, m_treeBitmap;
  CComPtr<IAPNode> m_slotFeatures[6];
  CDocumentWatch::Holder m_watch;
};
