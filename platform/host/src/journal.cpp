/*
 * Keeps the log of calls that pass between the host and its modules, and hands out failures armed
 * beforehand. A host method calls Enter with its own name before it does its work; Enter asks
 * ShouldFail for an armed fault, logs the call with the outcome, and returns the code for the
 * method to pass on. Record logs a call without asking for a fault. Names and Text read the log
 * back in call order, while Describe and the FormatArg overloads turn arguments into the text
 * stored with each call. Faults count down whether or not recording is on.
 */
#include "hostimpl/journal.h"

#include <algorithm>
#include <cstdio>

#include "afx/linereader.h"
#include "procmodel/journal.h"

namespace qx::host {

namespace {

// Every host method that enters the journal, in order: the names a fault
// can be armed for.
const std::vector<std::string_view> kMethods = {
    "IJW3DDocument2::GetElementKeyFromPath",
    "IJW3DScene::GetExtent",
    "IJW3DScene::Invalidate",
    "IJW3DScene::Redraw",
    "IJW3DView::GetSettings",
    "IJW3DViewSettings::GetFileSearchPath",
    "IJW3DViewSettings::SetFileSearchPath",
    "IJWFrameBroker2::RegisterModelessWindow",
    "IJWFrameBroker2::UnregisterModelessWindow",
    "IJWFrameBroker::AddMenuToMenuPage",
    "IJWFrameBroker::CreateSecondaryWindow",
    "IJWFrameBroker::RemoveSecondaryWindow",
    "IJWFrameBroker::SetStatusLineText",
    "IJWFrameBroker::SetTitle",
    "IJWObjectBroker::EnumRunningObjectsByClass",
    "IJWObjectBroker::GetInterface",
    "IJWObjectBroker::RegisterInterest",
    "IJWObjectBroker::UnregisterInterest",
    "IJWSecondaryWindow::GetViewHandle",
    "IJWToolBarHost::AddDynamicToolBar",
    "IJWToolBarHost::AddToolBar",
    "IJWToolBarHost::AddToolBarButtons",
    "IJWToolBarHost::RemoveToolBarButtons",
    "IManage3DObjects::GetSelectionManager",
    "IPickFeatureManager::GetShapeFeatures",
    "IPickResult2::GetInstanceResult",
    "IPickResult2::GetPickRecord",
    "IProcessDocManager2::GetToleranceLibraryDocument",
    "IProcessDocManager::Get3DDocHandle",
    "IProcessDocManager::GetAPDocInterface",
    "IProcessViewManager2::RegisterPViewSessionSink",
    "IProcessViewManager2::UnregisterPViewSessionSink",
    "IProcessViewManager3::RemoveNormal",
    "IProcessViewManager3::ShowNormal",
    "IProcessViewManager4::HideQualityData",
    "IProcessViewManager4::InitializeQualityData",
    "IProcessViewManager4::InitializeStoredMeasurementReports",
    "IProcessViewManager4::SetDocumentPath",
    "IProcessViewManager4::ShowQualityData",
    "IProcessViewManager5::PrintHistogramReport",
    "IProcessViewManager5::PrintHlmReport",
    "IProcessViewManager5::PrintProcessReport",
    "IProcessViewManager6::DisplayScanPoint",
    "IProcessViewManager6::FreeStoredResults",
    "IProcessViewManager7::AnimatePrincipalComponent",
    "IProcessViewManager7::EndMonteCarloAnimations",
    "IProcessViewManager7::EndPrincipalComponentAnimation",
    "IProcessViewManager7::GetSkipResultsFlag",
    "IProcessViewManager7::InitPrincipalComponentAnimation",
    "IProcessViewManager7::PerformHlmAnalysisWithStatus",
    "IProcessViewManager7::SetAnnotationLeaderLine",
    "IProcessViewManager7::SetShowMeasurementDescription",
    "IProcessViewManager7::SetSkipResultsFlag",
    "IProcessViewManager8::DrawMeanShiftRpt",
    "IProcessViewManager8::PerformMeanShiftAnalysis",
    "IProcessViewManager::AnimateHighLowFree",
    "IProcessViewManager::AnimateHighLowHighForMeasOp",
    "IProcessViewManager::AnimateHighLowInit",
    "IProcessViewManager::AnimateHighLowLowForMeasOp",
    "IProcessViewManager::AnimateHighLowSimsForMeasOp",
    "IProcessViewManager::AnimateMonteCarloFree",
    "IProcessViewManager::AnimateMonteCarloInit",
    "IProcessViewManager::AnimateMonteCarloNomSim",
    "IProcessViewManager::AnimateMonteCarloSims",
    "IProcessViewManager::AnimateStepByStepAssembleAll",
    "IProcessViewManager::AnimateStepByStepAssembleCycles",
    "IProcessViewManager::AnimateStepByStepAssembleNext",
    "IProcessViewManager::AnimateStepByStepExplodeAll",
    "IProcessViewManager::AnimateStepByStepExplodeCycles",
    "IProcessViewManager::AnimateStepByStepExplodePrevious",
    "IProcessViewManager::AnimateStepByStepFree",
    "IProcessViewManager::AnimateStepByStepGetStatus",
    "IProcessViewManager::AnimateStepByStepInit",
    "IProcessViewManager::AnimateStepByStepSetPrefs",
    "IProcessViewManager::BindIKytSimModel",
    "IProcessViewManager::ChangeFeatureMaterial",
    "IProcessViewManager::ChangePartMaterial",
    "IProcessViewManager::CreateAMeasurementAnnotation",
    "IProcessViewManager::CreateAllMeasIcons",
    "IProcessViewManager::CreateAnnForDatumFeat",
    "IProcessViewManager::CreatePDocElementAnn",
    "IProcessViewManager::DeleteAnnForDatumFeat",
    "IProcessViewManager::DeletePDocElementAnn",
    "IProcessViewManager::DrawHLMRpt",
    "IProcessViewManager::DrawHistogramRpt",
    "IProcessViewManager::DrawProcessRpt",
    "IProcessViewManager::EnableJtPickTypes",
    "IProcessViewManager::Get3DViewHandle",
    "IProcessViewManager::GetIAPElementFromKey",
    "IProcessViewManager::GetIPickManager",
    "IProcessViewManager::GetJWObjectBroker",
    "IProcessViewManager::GetProcessDoc",
    "IProcessViewManager::HighlightPDocElementAnn",
    "IProcessViewManager::InitializeMeasurementReports",
    "IProcessViewManager::IsCreatedPDocElementAnn",
    "IProcessViewManager::NoShowPDocElementAnn",
    "IProcessViewManager::RegisterPViewContextMenuSink",
    "IProcessViewManager::RegisterPViewJtPickSink",
    "IProcessViewManager::RegisterPViewPickSink",
    "IProcessViewManager::RegisterPViewVisibilitySink",
    "IProcessViewManager::RemoveAMeasurementAnnotation",
    "IProcessViewManager::RemoveAllMeasIcons",
    "IProcessViewManager::RemoveDiscPoints",
    "IProcessViewManager::SetPickFilterState",
    "IProcessViewManager::SetProcessAnnotationPrefs",
    "IProcessViewManager::ShowDiscPoints",
    "IProcessViewManager::ShowPDocElementAnn",
    "IProcessViewManager::UnregisterPViewContextMenuSink",
    "IProcessViewManager::UnregisterPViewJtPickSink",
    "IProcessViewManager::UnregisterPViewPickSink",
    "IProcessViewManager::UnregisterPViewVisibilitySink",
    "IProcessViewManager::WriteTextReportFile",
    "ISelectionManager::DisableSingleSelection",
    "ISelectionManager::EnableSingleSelection",
    "IShapeAxisPrim2::GetEndPoint",
    "IShapeAxisPrim2::GetStartPoint",
    "IShapeAxisPrim::GetEndPoint",
    "IShapeAxisPrim::GetStartPoint",
    "IShapeCompoundPrim::GetProfile",
    "IShapeCompoundPrim::GetRange",
    "IShapeFeature::GetFeaturePrimitive",
    "IShapeFeature::GetNurbsFeatureID",
    "IShapeFeature::GetType",
    "IShapeFeaturePrim::GetEpsilon",
    "IShapePlanePrim::GetNormal",
    "IShapePlanePrim::GetPoint",
    "IShapeType10Prim::GetAxis",
    "IShapeType10Prim::GetCenter",
    "IShapeType10Prim::GetRadius",
    "IShapeType17Prim::GetAxis",
    "IShapeType17Prim::GetOrigin",
    "IShapeType17Prim::GetRange",
    "IShapeType17Prim::GetSlope",
    "IShapeType22Prim::GetHeight",
    "IShapeType22Prim::GetProfile",
};

}  // namespace

// Hands out the static table itself, so the reference stays valid for the life of the program and
// its order is the sorted one that Offers searches.
const std::vector<std::string_view>& Journal::Methods() { return kMethods; }

// The binary search holds only while kMethods is in plain byte order, so a new name must go in at
// its sorted place. The digit 2 sorts before the colon, which is why the IJWFrameBroker2 names
// stand ahead of the IJWFrameBroker ones. A misplaced name may not be found although it is in the
// table.
bool Journal::Offers(std::string_view name) {
  return std::binary_search(kMethods.begin(), kMethods.end(), name);
}

// The result is S_OK or the code of an armed fault, and the caller has to return a failing code
// before it does any work. An unlisted name still goes through: debug builds only print a line to
// stderr about it.
HRESULT Journal::Enter(std::string_view name, std::string args) {
#ifndef NDEBUG
  // A method that enters the journal is listed, so that a fault armed for
  // it is taken.
  if (!Offers(name)) std::fprintf(stderr, "journal: %.*s is not listed among the host's methods\n",
                                  static_cast<int>(name.size()), name.data());
#endif
  // Asked before the recording test, so that a fault counts calls and fires even with the log
  // switched off.
  HRESULT hr = ShouldFail(name);
  if (recording_) calls_.push_back(Call{std::string(name), std::move(args), hr});
  return hr;
}

// Meant for calls that no fault can stop, such as the host's own calls into a module: the entry is
// stored as S_OK and no armed count goes down.
void Journal::Record(std::string_view name, std::string args) {
  if (recording_) calls_.push_back(Call{std::string(name), std::move(args), S_OK});
}

// Counts down the calls to one method. With a fault armed for the third call, remaining starts at
// 2: the first call sees 2 and passes, the second sees 1 and passes, the third sees 0 and gets the
// code.
HRESULT Journal::ShouldFail(std::string_view name) {
  auto it = faults_.find(name);
  if (it == faults_.end()) return S_OK;
  if (it->second.remaining-- > 0) return S_OK;
  // The code is copied out first because erasing the entry destroys it. With the entry gone, the
  // fault fires once and later calls succeed until another is armed.
  HRESULT hr = it->second.hr;
  faults_.erase(it);
  return hr;
}

// Counts nth from 1, so 1 fails the very next call; zero and negative values arm nothing. A method
// holds one fault at a time: arming it again replaces both the code and whatever was left of the
// old count.
void Journal::InjectFault(std::string name, int nth, HRESULT hr) {
  if (nth < 1) return;
  faults_.insert_or_assign(std::move(name), Fault{nth - 1, hr});
}

// Gives the names in call order with repeats kept, calls that were made to fail included. An empty
// prefix matches every entry.
std::vector<std::string> Journal::Names(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (std::string_view(c.name).starts_with(prefix)) out.push_back(c.name);
  return out;
}

// Writes one line per call, and adds the code only where a fault was injected: a GetType call
// failed with E_FAIL ends in "() -> 0x80004005".
std::string Journal::Text() const {
  std::string out;
  for (const auto& c : calls_) {
    out += c.name + "(" + c.args + ")";
    if (c.injected != S_OK) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(c.injected));
      out += std::string(" -> ") + buf;
    }
    out += "\n";
  }
  return out;
}

// Gives the text for an object argument, trying in turn the null word, the describer if one is
// set, the model's label, and last a running number. With recording off a non-null object gives an
// empty string and uses up no number.
std::string Journal::Describe(IUnknown* object) {
  if (!object) return "null";
  // Numbers count from the moment the journal is on.
  if (!recording_) return {};
  if (describer_) return describer_(object);
  // Elements of the process model go by name, as the model's own journal
  // shows them (read without a call the model would journal); other
  // objects by number.
  if (std::string label = qx::procmodel::ElementLabel(object); !label.empty()) return label;
  // The size is read before the insertion, so the first object becomes #1 and the next #2. An
  // object seen before keeps its number, because try_emplace leaves an existing entry alone.
  auto [it, added] = numbers_.try_emplace(object, static_cast<int>(numbers_.size()) + 1);
  std::string number = "#";
  number += std::to_string(it->second);
  return number;
}

// Signed and unsigned values have separate overloads so that the largest 64-bit unsigned value
// does not print as -1.
std::string FormatArg(std::int64_t v) { return std::to_string(v); }
std::string FormatArg(std::uint64_t v) { return std::to_string(v); }

// %g keeps six significant digits and drops trailing zeros: 2.50 gives 2.5 and 1234567 gives
// 1.23457e+06, so close values can read alike in the log.
std::string FormatArg(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string FormatArg(const char* s) { return s ? qx::afx::LineReader::Quote(s) : "null"; }

// Goes through UTF-8 and the narrow overload, so wide and narrow strings are quoted the same way.
std::string FormatArg(const OLECHAR* s) { return s ? FormatArg(qx::ToUtf8(s).c_str()) : "null"; }

std::string FormatArg(const GUID& g) { return qx::FormatGuid(g); }

// Null is written out here because what %p prints for it depends on the C library. Other addresses
// can differ from run to run, so text holding them does not compare well.
std::string FormatArg(const void* p) {
  if (!p) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", p);
  return buf;
}

}  // namespace qx::host
