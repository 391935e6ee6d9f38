#pragma once
// "Cycle Point Cloud": steps through the measured samples of the point-cloud
// file. For sample n every scan point of the node is shown at its n-th
// measured location, in the in-spec colour when that lies within the file's
// tolerance of the nominal, and with a deviation vector while the tree's
// "Show Normals" is on. The tree control owns the dialog: ending it only
// hides the window; the tree destroys it when it opens another or goes.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "afx/commctrl.h"
#include "afx/dialog.h"
#include "afx/resources.h"
#include "com/ptr.h"
#include "host/processview.h"
#include "procmodel/procmodel.h"
#include "sheets/CDocumentWatch.h"

class CQXProcessTreeCtrl;
struct IQXProcessDefMgr;

namespace qx::frame {
inline constexpr UINT IDD_CYCLE_POINT_CLOUD = 396;
inline constexpr int IDC_CYCLE_SPIN = 603;
inline constexpr int IDC_CYCLE_SAMPLE = 607;
inline constexpr int IDC_CYCLE_COUNT = 608;
inline constexpr int IDC_CYCLE_DONE = 613;

void AddCyclePointCloudResources(qx::afx::ResourceSet& set);

// One pass over a point-cloud file: the header, then one record after the
// other. Fields are separated by white space and commas; a number that is
// not finite ends the reading as text does.
class CloudSampleReader {
 public:
  struct Record {
    double nominal[3] = {0, 0, 0};
    // The sample asked for, when the record holds it.
    std::optional<std::array<double, 3>> measured;
  };
  // False when the file cannot be opened or its header is refused; Error
  // then says which (and after Next, why a field past its bound ended the
  // reading).
  bool Open(const std::string& path);
  const std::string& Error() const { return m_error; }
  int SampleCount() const { return m_samples; }
  double Tolerance() const { return m_tolerance; }
  // The next record with its sample at sampleIndex (0-based); nullopt once
  // a record could not be read (and for every record after it).
  std::optional<Record> Next(int sampleIndex);

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
  int m_samples = 0;
  double m_tolerance = 0;
  bool m_ended = true;
  std::string m_error;
};
}  // namespace qx::frame

class CCyclePointCloudDialog : public CDialog {
 public:
  // sampleCount: the sample count of the file opened last (negative counts
  // as 0).
  CCyclePointCloudDialog(IAPElement* node, IProcessViewManager* view, IQXProcessDefMgr* manager,
                         CQXProcessTreeCtrl* tree, int sampleCount, CWnd* parent);
  ~CCyclePointCloudDialog() override;

  // Shows the current sample; always 1.
  int LoadCurrentCloud();
  bool ShowScanNormal(IAPElement* element, const double measured[3]);
  bool HideScanNormal(IAPElement* element);
  int CurrentSample() const { return m_currentSample; }
  int SampleCount() const { return m_sampleCount; }
  IAPElement* Node() const { return m_node; }

  int m_currentSample = 1;
  CString m_countText;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter in the sample edit: the typed sample, if in range.
  void OnOK() override;
  void OnCancel() override;
  void OnDone();
  void OnHScroll(UINT code, UINT pos, CWnd* bar);
  void OnDestroy();
  // The node left the document: the dialog says so and ends the cycle.
  LRESULT OnDocumentChanged(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CComPtr<IAPDocument> m_document;
  int m_sampleCount = 0;
  CQXProcessTreeCtrl* m_tree = nullptr;
  // Not counted: the manager owns the tree that owns this dialog.
  IQXProcessDefMgr* m_manager = nullptr;
  CComPtr<IProcessViewManager6> m_view;
  CComPtr<IAPElement> m_node;
  CSpinButtonCtrl m_spin;
  HWND m_registered = nullptr;
  CDocumentWatch::Holder m_watch;
};
