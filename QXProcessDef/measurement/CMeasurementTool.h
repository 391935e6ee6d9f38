#pragma once
// The "KYT Measurement" toolbar: a mode toggle and one command per
// measurement type. A type starts a feature pick; each pick moves the
// type's sequence on, and a complete sequence becomes a measurement
// operation in the lowest assembly that holds its features. Gap/flush also
// takes its direction from a JT face pick.
#include <vector>

#include "com/ptr.h"
#include "core/QXProcessDefBase.h"
#include "core/QXProcessDefInterfaces.h"
#include "measurement/CMeasurementOpData.h"
#include "picking/CPickListener.h"

class CMeasurementTool : public CQXProcessDefBase, public CPickListener {
 public:
  enum : int {
    kMeasurementMode = 32896,
    kPointXyz = 32897,
    kAbsoluteDistance = 32898,
    kGapFlush = 32899,
    kAngle = 32908,
    kPointToLine = 32909,
    kVirtualClearance = 32911,
    kPointToPlane = 32912,
  };

  // The owner outlives the tool and is kept without a reference.
  CMeasurementTool(IQXProcessDefMgr* owner, IProcessViewManager* view);
  ~CMeasurementTool() override;

  // Only adds bits: 0x01 enabled, 0x10 checked.
  HRESULT UpdateUIHandler(int commandId, int* flags);
  // E_FAIL when the prompt fails.
  HRESULT HandleMenuCommand(int commandId);

  void OnFeaturePicked(IAPElement* element) override;
  void OnJtPickResult(int resultType, double* values) override;
  void OnFeaturePickEnded() override;
  void OnJtPickEnded() override;

  // *used 1 when the name is one of the FROM or TO names (exact match).
  bool IsFeatureNameUsed(const char* name, int* used) const;
  // The assembly the new measurement goes into and the child it goes after;
  // false (and null) when the picked features give none.
  bool FindMeasurementParent(IAPElement** parent, int* insertAfter);
  // The lowest node above both owners (part or assembly) of a and b, with
  // the child index of each one's branch there (-1 for the owner that is
  // the common node itself); false when there is none.
  bool FindCommonAncestor(IAPElement* a, IAPElement* b, IAPElement** common, int* indexA, int* indexB);

  static bool IsTypeCommand(int commandId);

  // What the tests read.
  int CurrentCommand() const { return m_currentCommand; }
  int Active() const { return m_active; }
  int PickingTo() const { return m_pickingTo; }
  int PickCount() const { return m_pickCount; }
  int FromCount() const { return m_fromCount; }
  int ToCount() const { return m_toCount; }
  const CMeasurementOpData::Names& FromNames() const { return m_fromNames; }
  const CMeasurementOpData::Names& ToNames() const { return m_toNames; }
  const double* Direction() const { return m_direction; }
  IFeaturePickActor* FeaturePickActor() const { return m_spFeaturePickActor; }
  IJtPickActor* JtPickActor() const { return m_spJtPickActor; }

 private:
  void ResetConstruction();
  void EndPicks();
  // Starts a new feature pick with a list, or re-arms the running one.
  bool StartPick(const std::vector<int>& codes);
  bool Rearm(const std::vector<int>& codes);
  // 0 when shown, else the failure.
  HRESULT Prompt(const char* text);
  void AddFrom(const CString& name, IAPFeature* feature);
  void AddTo(const CString& name, IAPFeature* feature);
  // Runs the sequence step of the current type.
  void Advance(const CString& name, IAPFeature* feature);
  void Ready();
  // Back to the FROM phase of the current type with an empty construction.
  void Restart();
  // False, after a box naming it, when a held feature left the document.
  bool HeldFeaturesPresent() const;
  // The held features' names as the document gives them now.
  void ReadHeldNames();
  bool IsPoint(const std::vector<CComPtr<IAPFeature>>& side) const;
  CComPtr<IAPDocument> Document() const;

  CComPtr<IProcessViewManager> m_view;
  IQXProcessDefMgr* m_owner;
  int m_currentCommand = 0;
  int m_pickingTo = 0;
  int m_pickCount = 0;
  int m_fromCount = 0;
  int m_toCount = 0;
  int m_active = 0;
  CMeasurementOpData::Names m_fromNames;
  CMeasurementOpData::Names m_toNames;
  double m_direction[3] = {0, 0, 0};
  std::vector<CComPtr<IAPFeature>> m_fromFeatures;
  std::vector<CComPtr<IAPFeature>> m_toFeatures;
};
