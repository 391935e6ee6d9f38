#pragma once
// "Transparency": one transparency for every part (fixtures too) and one
// for every feature of the document. A slider move previews at once;
// Apply or OK makes the values the applied ones (remembered by the process
// tree control for the next dialog, not stored), Cancel gives every element
// back the transparency it held when the dialog opened or last applied,
// closing from the title bar keeps what is shown.
// Modeless; deletes itself when its window is gone.
#include <functional>
#include <unordered_map>

#include "afx/commctrl.h"
#include "afx/dialog.h"
#include "com/ptr.h"
#include "core/QXProcessDefInterfaces.h"

class CQXProcessTreeCtrl;

class CTransparencyDialog : public CDialog {
 public:
  explicit CTransparencyDialog(CWnd* parent = nullptr);
  ~CTransparencyDialog() override;

  // Constructs the dialog for the view and tree control and creates its
  // window modeless without parent; null when that fails (nothing left).
  // The manager that owns the tree control is held while the dialog is
  // open, so a view closed meanwhile leaves the tree control alive.
  static CTransparencyDialog* Open(IProcessViewManager* view, CQXProcessTreeCtrl* tree,
                                   IQXProcessDefMgr* manager = nullptr);

  void SetView(IProcessViewManager* view) { m_view = view; }
  void SetTreeCtrl(CQXProcessTreeCtrl* tree) { m_tree = tree; }

  // Slider position of a value (0 opaque to 1 transparent): v x 10,
  // truncated, in single precision.
  static int SliderPosition(float value);
  // What an element receives for a dialog value: 1 - v (1 opaque).
  static double ModelTransparency(float value);

  // Sets the transparency of every part and/or feature (point features
  // excepted) of the document; FALSE without document or when its roots
  // cannot be read.
  BOOL ApplyTransparency(BOOL parts, BOOL features);
  // The node, then its children in document order, depth first.
  BOOL ApplyTransparencyToNode(IAPNode* node, BOOL parts, BOOL features);

  float m_partsValue = 0.0f;
  float m_featuresValue = 0.0f;
  CSliderCtrl m_partsSlider;
  CSliderCtrl m_featuresSlider;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  void OnApply();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnChangePartsEdit();
  void OnChangeFeaturesEdit();
  void OnClose();
  void PostNcDestroy() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  // FALSE when a value was refused: nothing is applied then.
  BOOL Apply();
  // The document's first root, null when it has none; false when the
  // roots cannot be read.
  bool Root(CComPtr<IAPNode>& root);
  // The node, then its children in document order, depth first.
  void Walk(IAPNode* node, const std::function<void(IAPNode*)>& visit);
  // What every part and feature the dialog sets holds now, and each given
  // back what it held then (the view told of each that changes).
  void TakeHeld();
  void GiveBackHeld();

  CComPtr<IProcessViewManager> m_view;
  CComPtr<IAPDocument> m_document;
  CQXProcessTreeCtrl* m_tree = nullptr;
  CComPtr<IQXProcessDefMgr> m_manager;
  float m_lastPartsValue = 0.0f;
  float m_lastFeaturesValue = 0.0f;
  // By element identity, the element held so that no other takes its
  // address while the dialog is open.
  struct Held {
    CComPtr<IUnknown> element;
    double transparency;
  };
  std::unordered_map<IUnknown*, Held> m_heldParts, m_heldFeatures;
  bool* m_deleted = nullptr;  // set while Open waits on the creation
};
