#pragma once
// Creates pin, hole, plane, point, slot and tab features by picking in the
// 3-D view, and re-derives a picked feature's geometry. It sees every
// command first: any command ends its picks, and one that is not its own
// makes it idle.
#include <memory>

#include "com/ptr.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"
#include "picking/CPickListener.h"

class CFeatPinData;
class CFeatHoleData;
class CFeatPointData;
class CFeatPlaneData;
class CFeatSlotData;
class CFeatTabData;

class CFeatureCreateTool : public CQXProcessDefBase, public CPickListener {
 public:
  enum : int {
    kCreatePin = 32820,
    kCreateHole = 32836,
    kCreatePlane = 32837,
    kCreatePoint = 32838,
    kCreateSlot = 32839,
    kCreateTab = 32840,
    kDeriveMode = 32888,
    kEditFeature = 32901,
    kElementMode = 32905,
    kToleranceLibrary = 33028,
  };

  // The owner outlives the tool and is kept without a reference.
  CFeatureCreateTool(IQXProcessDefMgr* owner, IProcessViewManager* view);
  ~CFeatureCreateTool() override;

  // Only adds bits: 0x01 enabled, 0x10 checked.
  HRESULT UpdateUIHandler(int commandId, int* flags);
  HRESULT HandleMenuCommand(int commandId);
  HRESULT StartPickForCommand(int commandId);

  void OnFeaturePicked(IAPElement* element) override;
  void OnJtPickResult(int resultType, double* values) override;
  void OnFeaturePickEnded() override;
  void OnJtPickEnded() override;

  // What the tests read.
  int ActiveCommand() const { return m_nActiveCommand; }
  int PickCommand() const { return m_nPickCommand; }
  int ResultCount() const { return m_nResultCount; }
  int DeriveMode() const { return m_bDeriveMode; }
  int ElementMode() const { return m_bElementMode; }
  IAPElement* EditedElement() const { return m_spEditedElement; }
  IAPElement* Parent() const { return m_spParent; }
  bool HasPending() const;
  IJtPickActor* JtPickActor() const { return m_spJtPickActor; }
  IFeaturePickActor* FeaturePickActor() const { return m_spFeaturePickActor; }

  // The JT pick type of a create command in a mode; 0 for no create command.
  static int PickTypeOf(int commandId, bool deriveMode);
  static bool IsCreateCommand(int commandId);

 private:
  bool ChooseParent();
  bool IsTapered();
  // The pending object of the pick command, made when missing; false when
  // it cannot be made.
  bool EnsurePending(bool tapered);
  void Apply(int resultType, const double* values);
  int ResultsPerFeature(bool tapered) const;
  HRESULT StorePending();
  void DiscardPending();
  HRESULT SetStatus(const char* text);
  // False when an element the run holds left the document: the run then
  // ended (an edit went back to choosing its feature) after a box naming it.
  bool HeldElementsPresent();
  void EndRunOnLeft(IAPElement* element);

  CComPtr<IProcessViewManager> m_spView;
  IQXProcessDefMgr* m_pOwner;
  int m_nActiveCommand = 0;
  int m_nResultCount = 0;
  int m_bDeriveMode = 1;
  int m_bElementMode = 0;
  int m_bTolLibShown = 0;
  int m_nPickCommand = 0;
  std::unique_ptr<CFeatPinData> m_pPin;
  std::unique_ptr<CFeatHoleData> m_pHole;
  std::unique_ptr<CFeatPointData> m_pPoint;
  std::unique_ptr<CFeatPlaneData> m_pPlane;
  std::unique_ptr<CFeatSlotData> m_pSlot;
  std::unique_ptr<CFeatTabData> m_pTab;
  CComPtr<IAPElement> m_spParent;
  CComPtr<IAPElement> m_spEditedElement;
  // The element selected in the tree when the run started or last chose its
  // parent: named when it leaves the document before the next feature.
  CComPtr<IAPElement> m_spRunSelection;
};
