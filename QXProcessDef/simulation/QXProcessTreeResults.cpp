// The tree's results commands: show a measurement's histogram, process,
// contributor and mean-shift reports and its box-whisker plot, the icons of
// all measurements, and the load of the results stored in the document.
// Results come from the process view's simulation model once it ran
// samples; else, once "Update Stored Results" loaded them and for as long
// as they hold, from the document, whatever model was made or released
// since (the view keeps them until they are freed).
#include "frame/QXProcessTreeCtrl.h"
#include "frame/QXProcessTreeView.h"
#include "host/processview.h"
#include "procmodel/heldresults.h"
#include "simulation/DocumentPreferences.h"
#include "simulation/HeldPreferences.h"

namespace {

constexpr UINT kWarningBox = MB_OK | MB_TASKMODAL | MB_ICONEXCLAMATION;  // 0x2030
constexpr int kBoxWhisker = 1;                                          // BITMAP_BOX_WHISKER

constexpr const char* kNoResults = "Please initialize stored results or run simulations first";
constexpr const char* kNoMeasurementResults = "Results do not exist for this measurement";

void Warn(const char* text) { ::MessageBox(nullptr, text, "Warning", kWarningBox); }
void Fail(const char* text) { ::MessageBox(nullptr, text, "Error", kWarningBox); }

bool HasBranch(IAPElement* element, bool custom) {
  return custom ? static_cast<bool>(CComQIPtr<IAPCustomOperation2>(element))
                : static_cast<bool>(CComQIPtr<IAPMeasurementOperation2>(element));
}

}  // namespace

// Shared by Show Histogram, Show Process Report and Draw Box Whisker: the
// results test, then per branch the measurement test and the draw.
BOOL CQXProcessTreeCtrl::ShowMeasurementResult(HTREEITEM item, ResultDraw draw) {
  QXTreeItemData* data = nullptr;
  if (draw == ResultDraw::kProcess) {
    data = ItemData(item);
    if (!data || !data->element) return FALSE;
  }
  int hasModel = 0, simulations = 0, hlm = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &hlm))) return FALSE;
  if (simulations == 0 && !StoredResultsLoaded()) {
    Warn(kNoResults);
    return FALSE;
  }
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  if (!data) data = ItemData(item);
  if (!data || !data->element) return FALSE;
  IAPElement* element = data->element;
  for (bool custom : {false, true}) {
    if (!HasBranch(element, custom)) continue;
    const bool stored = qx::procmodel::HeldResultsOf(element).values;
    if (simulations >= 1 || (stored && StoredResultsLoaded())) {
      HRESULT hr = draw == ResultDraw::kHistogram ? view->DrawHistogramRpt(element)
                   : draw == ResultDraw::kProcess ? view->DrawProcessRpt(element)
                                                  : view->CreateAMeasurementAnnotation(element, kBoxWhisker);
      if (FAILED(hr)) {
        if (draw == ResultDraw::kProcess) Fail("Drawing of Process Report failed.");
        return FALSE;
      }
    } else {
      Fail(kNoMeasurementResults);
    }
  }
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnShowHistogram(HTREEITEM item) { return ShowMeasurementResult(item, ResultDraw::kHistogram); }
BOOL CQXProcessTreeCtrl::OnShowProcessReport(HTREEITEM item) { return ShowMeasurementResult(item, ResultDraw::kProcess); }
BOOL CQXProcessTreeCtrl::OnDrawBoxWhisker(HTREEITEM item) { return ShowMeasurementResult(item, ResultDraw::kBoxWhisker); }

BOOL CQXProcessTreeCtrl::OnRemoveBoxWhisker(HTREEITEM item) {
  int hasModel = 0, simulations = 0, hlm = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &hlm))) return FALSE;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  for (bool custom : {false, true}) {
    if (!HasBranch(data->element, custom)) continue;
    const bool stored = qx::procmodel::HeldResultsOf(data->element).values;
    if ((stored && StoredResultsLoaded()) || hasModel)
      if (FAILED(view->RemoveAMeasurementAnnotation(data->element, kBoxWhisker))) return FALSE;
  }
  return TRUE;
}

// An HLM the record holds is enough for the contributor report, whatever
// the stored-results flag says: its value or its contributors, as the view
// reads them.
BOOL CQXProcessTreeCtrl::OnShowContributors(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  const bool held = qx::procmodel::HeldResultsOf(data->element).hlm;
  int hasModel = 0, simulations = 0, hlm = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &hlm))) return FALSE;
  if (!hlm && !held) {
    Warn("Please run HLM simulations first.");
    return FALSE;
  }
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  if (FAILED(view->DrawHLMRpt(data->element))) {
    Fail("Drawing of HLM Report failed.");
    return FALSE;
  }
  return TRUE;
}

// As the contributor report: a mean shift the record holds, by its values
// or its contributors (this model's runs store no contributors for it).
BOOL CQXProcessTreeCtrl::OnShowMeanShift(HTREEITEM item) {
  QXTreeItemData* data = ItemData(item);
  if (!data || !data->element) return FALSE;
  const bool held = qx::procmodel::HeldResultsOf(data->element).meanShift;
  int hasModel = 0, simulations = 0, shifted = 0;
  if (FAILED(CheckSimModelMeanShiftState(&hasModel, &simulations, &shifted))) return FALSE;
  if (!shifted && !held) {
    Warn("Please run Mean Shift simulations first.");
    return FALSE;
  }
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  CComQIPtr<IProcessViewManager8> view8(view.p);
  if (!view8) return FALSE;
  if (FAILED(view8->DrawMeanShiftRpt(data->element))) {
    Fail("Drawing of Mean Shift Report failed.");
    return FALSE;
  }
  return TRUE;
}

BOOL CQXProcessTreeCtrl::OnCreateAllMeasIcons(HTREEITEM) {
  int hasModel = 0, simulations = 0, hlm = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &hlm))) return FALSE;
  if (simulations == 0 && !StoredResultsLoaded()) {
    Warn(kNoResults);
    return FALSE;
  }
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  return SUCCEEDED(view->CreateAllMeasIcons(kBoxWhisker)) ? TRUE : FALSE;
}

// Leaves the stored-results flag alone.
BOOL CQXProcessTreeCtrl::OnRemoveAllMeasIcons(HTREEITEM) {
  int hasModel = 0, simulations = 0, hlm = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &hlm))) return FALSE;
  if (!hasModel) return TRUE;
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  return SUCCEEDED(view->RemoveAllMeasIcons(kBoxWhisker)) ? TRUE : FALSE;
}

// The count tested is the mean-shift query's, as both queries write into
// the same variables.
BOOL CQXProcessTreeCtrl::OnUpdateStoredResults() {
  int hasModel = 0, simulations = 0, performed = 0;
  if (FAILED(CheckSimModelState(&hasModel, &simulations, &performed))) return FALSE;
  if (FAILED(CheckSimModelMeanShiftState(&hasModel, &simulations, &performed))) return FALSE;
  if (simulations >= 1) {
    Warn("Can not initialize stored results if simulation results exist");
    return FALSE;
  }
  CComPtr<IProcessViewManager> view;
  if (!m_ownerView || !m_ownerView->GetProcessView(&view) || !view) return FALSE;
  CComQIPtr<IProcessViewManager4> view4(view.p);
  if (!view4 || FAILED(view4->InitializeStoredMeasurementReports())) return FALSE;
  m_storedResults.TakeAsLoaded();
  for (int kind : m_preferences->List(qx::simulation::Row("defaultAnnReports")))
    if (HRESULT hr = view->CreateAllMeasIcons(kind); FAILED(hr)) return hr;
  return TRUE;
}
