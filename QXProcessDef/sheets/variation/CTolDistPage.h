#pragma once
// The "Distributions" page: the distribution of a feature's size, of its
// location and orientation, and of its form, each with Pearson skewness
// and kurtosis. The owning sheet fills the members before the window
// exists and reads them back on OK. A locked page shows the feature
// object's current distributions and takes no input. A distribution the
// feature object does not store is shown disabled: a choice there would be
// lost.
#include <array>

#include "afx/propsheet.h"

class CFeatData;

class CTolDistPage : public CPropertyPage {
  DECLARE_DYNCREATE(CTolDistPage)

 public:
  CTolDistPage();
  ~CTolDistPage() override;

  // Takes effect when the page is next shown or applied.
  void SetReadOnly(BYTE readOnly) { m_bReadOnly = readOnly; }
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnShowWindow(BOOL show, UINT status);

  // Radio index (-1 none, 0 Normal .. 3 Pearson) of a distribution type
  // (1-4), and back (any other index is 5, unset).
  static int ChoiceOfType(int type);
  static int TypeOfChoice(int choice);

  // The feature's three distributions with all six parameters, whatever
  // the distribution, and which of them it stores: how an owner fills the
  // page.
  void LoadFrom(const CFeatData& feature);
  // Locked: the feature object's distributions, with the parameters of
  // every group that is not Pearson zeroed, into the members and, with a
  // window, into the controls.
  void ReloadFromFeature();

  int m_nSizeDist = -1;        // radios 481
  double m_dSizeSkewness = 0.0;
  double m_dSizeKurtosis = 0.0;
  int m_nLocOrtDist = -1;      // radios 493
  double m_dLocOrtSkewness = 0.0;
  double m_dLocOrtKurtosis = 0.0;
  int m_nFormDist = -1;        // radios 499
  double m_dFormSkewness = 0.0;
  double m_dFormKurtosis = 0.0;
  CFeatData* m_pFeatData = nullptr;  // not owned; read only while locked
  BYTE m_bReadOnly = 0;
  // Size, location/orientation, form: offered (the feature stores it).
  std::array<bool, 3> m_offered{true, true, true};

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnSizeDistribution();
  void OnLocOrtDistribution();
  void OnFormDistribution();
  DECLARE_MESSAGE_MAP()

 private:
  // A group's radios and box as offered; its parameters for Pearson only.
  void EnableGroup(int group);
};
