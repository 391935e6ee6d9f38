// The animation manager's storing of simulation results into the measurement
// and custom measurement operations of the document, done before a save.
//
// The walk goes through assemblies and group nodes only (operations below
// parts and fixtures are not results of the process). An operation that
// cannot be stored does not stop its siblings; the walk then answers E_FAIL
// so that the save can say so. Contributors are all resolved before the
// stored ones are replaced, so a failure keeps the earlier list whole.
#include <string>
#include <vector>

#include "simulation/CAnimationMgr.h"
#include "com/creation.h"
#include "core/QXTreeText.h"
#include "host/processview.h"
#include "simmodel/IKytSimModel.h"

namespace {
constexpr DWORD kInProcServer = 1;
constexpr int kNoDrf = -500;

struct Contributor {
  std::string name;
  double percent = 0;
  int drfIndex = kNoDrf;
};

CComPtr<IAPPointerList> NewPointerList() {
  CComPtr<IAPPointerList> list;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, kInProcServer, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&list))))
    return nullptr;
  return list;
}

// Position of drf among the DRFs of part, or kNoDrf.
HRESULT DrfIndexIn(IAPPart* part, IAPDrf* drf, int* index) {
  *index = kNoDrf;
  int count = 0;
  if (FAILED(part->GetNumDrfs(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPDrf> candidate;
    if (FAILED(part->GetDrf(i, &candidate))) return E_FAIL;
    if (candidate && candidate.IsEqualObject(drf)) {
      *index = i;
      return S_OK;
    }
  }
  return S_OK;
}

// A node contributor by its compound name; a DRF contributor by the compound
// name of the owner of its primary datum's feature and its place among that
// part's DRFs. A DRF without a primary datum or datum feature names nothing.
HRESULT Resolve(IAPDocument* document, IUnknown* member, double percent, Contributor* out) {
  out->name.clear();
  out->percent = percent;
  out->drfIndex = kNoDrf;
  if (CComQIPtr<IAPNode> node(member); node)
    return qx::frame::ReadCompoundName(document, node, out->name) ? S_OK : E_FAIL;
  CComQIPtr<IAPDrf> drf(member);
  if (!drf) return E_FAIL;
  // An empty level or a datum without features has nothing at index 0:
  // its count says so.
  int datums = 0;
  if (FAILED(drf->GetNumPrimaryDatums(&datums))) return E_FAIL;
  if (datums < 1) return S_OK;
  CComPtr<IAPDatum> datum;
  int modifier = 0;
  if (FAILED(drf->GetPrimaryDatum(0, &datum, &modifier))) return E_FAIL;
  if (!datum) return S_OK;
  int features = 0;
  if (FAILED(datum->GetNumFeatures(&features))) return E_FAIL;
  if (features < 1) return S_OK;
  CComPtr<IAPFeature> feature;
  if (FAILED(datum->GetFeature(0, &feature))) return E_FAIL;
  if (!feature) return S_OK;
  CComQIPtr<IAPNode> featureNode(feature.p);
  if (!featureNode) return E_FAIL;
  int parents = 0;
  if (FAILED(featureNode->GetNumParents(&parents))) return E_FAIL;
  if (parents < 1) return S_OK;
  CComPtr<IAPNode> parent;
  if (FAILED(featureNode->GetParent(0, &parent)) || !parent) return E_FAIL;
  if (CComQIPtr<IAPPart> part(parent.p); part && FAILED(DrfIndexIn(part, drf, &out->drfIndex))) return E_FAIL;
  return qx::frame::ReadCompoundName(document, parent, out->name) ? S_OK : E_FAIL;
}

// The model's contributor list resolved to records, in list order.
HRESULT ResolveAll(IAPDocument* document, IAPPointerList* list, int count, const double* percents,
                   std::vector<Contributor>* out) {
  out->clear();
  if (count > 0 && !percents) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPElement> element;
    if (FAILED(list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&element))) || !element) return E_FAIL;
    Contributor record;
    if (FAILED(Resolve(document, element, percents[i], &record))) return E_FAIL;
    out->push_back(std::move(record));
  }
  return S_OK;
}

// Replaces a stored contributor list through the operation's three calls.
template <class Count, class Remove, class Add>
HRESULT ReplaceContributors(const std::vector<Contributor>& records, Count count, Remove remove, Add add) {
  int stored = 0;
  if (FAILED(count(&stored))) return E_FAIL;
  for (int i = 0; i < stored; ++i)
    if (FAILED(remove(0))) return E_FAIL;
  for (const Contributor& c : records)
    if (FAILED(add(c.name.c_str(), c.percent, c.drfIndex))) return E_FAIL;
  return S_OK;
}

// The values of a statistics object, in sample order, through the
// operation's setters (the count first set to 0).
template <class Op>
HRESULT StoreValues(IMeasureStatistics* stats, Op* op) {
  int n = 0;
  if (FAILED(op->SetNumResultValues(0)) || FAILED(stats->GetNumMeasurements(&n)) || n < 0 ||
      FAILED(op->SetNumResultValues(n)))
    return E_FAIL;
  for (int k = 0; k < n; ++k) {
    double value = 0;
    if (FAILED(k == 0 ? stats->GetFirstValue(&value) : stats->GetNextValue(&value))) return E_FAIL;
    if (FAILED(op->SetResultValue(k, value))) return E_FAIL;
  }
  return S_OK;
}

// A single sample has no spread: 0, where the statistics refuse a deviation.
HRESULT ReadStdDeviation(IMeasureStatistics* stats, int n, double* sd) {
  *sd = 0;
  return n < 2 ? S_OK : stats->GetStdDeviation(sd);
}

// The names' bytes of a contributor list the model hands out, resolved as
// a store resolves them.
HRESULT AddNames(IAPDocument* document, IAPPointerList* list, int count, const double* percents,
                 CAnimationMgr::StoredShape* shape) {
  std::vector<Contributor> records;
  if (FAILED(ResolveAll(document, list, count, percents, &records))) return E_FAIL;
  shape->contributors += count;
  for (const Contributor& c : records) shape->names += c.name.size();
  return S_OK;
}

// The operations a store gives results to, in the store's order: the
// measurements and the custom measurements below assemblies and group
// nodes. One that cannot be read or visited does not stop its siblings;
// the walk then answers E_FAIL, else S_FALSE.
template <class Visit>
HRESULT ForEachResultsOperation(IAPNode* node, IAPDocument* document, const Visit& visit) {
  int count = 0;
  if (FAILED(document->GetNumChildren(node, &count))) return E_FAIL;
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(document->GetChild(node, i, &child)) || !child) {
      failed = true;
      continue;
    }
    HRESULT hr = S_OK;
    if (CComQIPtr<IAPMeasurementOperation>(child.p)) {
      hr = visit(child.p, false);
    } else if (CComQIPtr<IAPCustomOperation> custom(child.p); custom) {
      int kind = 0;
      if (FAILED(custom->GetKind(&kind)))
        hr = E_FAIL;
      else if (kind == 1)
        hr = visit(child.p, true);
    } else if (CComQIPtr<IAPAssembly>(child.p) || CComQIPtr<IAPGroupNode>(child.p)) {
      hr = ForEachResultsOperation(child.p, document, visit);
    }
    if (FAILED(hr)) failed = true;
  }
  return failed ? E_FAIL : S_FALSE;
}

template <class Op>
HRESULT StoreNominal(IMeasureStatistics* stats, Op* op) {
  int isSet = 0;
  double nominal = 0;
  if (FAILED(stats->GetNominal(&isSet, &nominal))) return E_FAIL;
  if (isSet && FAILED(op->SetResultNominal(nominal))) return E_FAIL;
  return S_OK;
}
}  // namespace

HRESULT CAnimationMgr::StoreResults() {
  if (!m_model) return S_OK;
  // The walk keeps its own reference: nothing it calls may take the model.
  CComPtr<IKytSimModel> model = m_model;
  CComPtr<IAPNode> root;
  if (!m_owner || FAILED(m_owner->GetRootNode(&root)) || !root) return E_FAIL;
  CComPtr<IAPDocument> document;
  if (FAILED(ProcessDocument(&document))) return E_FAIL;
  return FAILED(StoreResultsUnderNode(root, document)) ? E_FAIL : S_OK;
}

HRESULT CAnimationMgr::StoreResultsUnderNode(IAPNode* node, IAPDocument* document) {
  if (!m_model || !node || !document) return E_FAIL;
  CComPtr<IKytSimModel> model = m_model;
  return ForEachResultsOperation(node, document, [&](IAPNode* op, bool custom) {
    return custom ? StoreCustomMeasurement(op, model, document) : StoreMeasurement(op, model, document);
  });
}

// S_OK when stored, S_FALSE when there was nothing to store, E_FAIL when
// something could not be read or written.
HRESULT CAnimationMgr::StoreMeasurement(IAPNode* child, IKytSimModel* model, IAPDocument* document) {
  CComQIPtr<IAPMeasurementOperation> op(child);
  CComPtr<IMeasureStatistics> stats;
  model->GetMeasurementStatistics(op, &stats);
  if (!stats) return S_FALSE;
  CComQIPtr<IAPMeasurementOperation2> op2(child);
  if (!op2) return S_FALSE;
  int n = 0;
  if (FAILED(stats->GetNumMeasurements(&n))) return E_FAIL;
  // No sample was accepted: nothing to store, and nothing stored is wiped.
  if (n == 0) return S_FALSE;
  if (CComQIPtr<IAPMeasurementOperation3> op3(child); op3) {
    double sd = 0;
    if (FAILED(ReadStdDeviation(stats.p, n, &sd)) || FAILED(op3->SetResultStdDeviation(sd))) return E_FAIL;
  }
  CComQIPtr<IAPMeasurementOperation4> op4(child);
  if (op4) {
    double mean = 0;
    if (FAILED(stats->GetMean(&mean)) || FAILED(op4->SetResultMean(mean))) return E_FAIL;
  }
  if (FAILED(StoreNominal(stats.p, op2.p)) || FAILED(StoreValues(stats.p, op2.p))) return E_FAIL;

  long hlmDone = 0;
  if (FAILED(model->WasHlmAnalysisPerformed(&hlmDone))) return E_FAIL;
  if (hlmDone) {
    if (CComQIPtr<IKytSimModel4> model4(model); model4) {
      double value = 0;
      if (FAILED(model4->GetMeasurementHlmValue(op2, &value))) return E_FAIL;
      if (CComQIPtr<IAPMeasurementOperation3> op3(child); op3 && FAILED(op3->SetHlmValue(value))) return E_FAIL;
    }
    CComPtr<IAPPointerList> list = NewPointerList();
    int count = 0;
    double* percents = nullptr;
    std::vector<Contributor> records;
    if (!list || FAILED(model->GetMeasurementHlmContributors(op, &count, list, &percents)) ||
        FAILED(ResolveAll(document, list, count, percents, &records)) ||
        FAILED(ReplaceContributors(
            records, [&](int* c) { return op2->GetNumHlmContributors(c); },
            [&](int i) { return op2->RemoveHlmContributor(i); },
            [&](const char* name, double pct, int drf) { return op2->AddHlmContributor(name, pct, drf); })))
      return E_FAIL;
  }

  CComQIPtr<IKytSimModel5> model5(model);
  if (!model5) return S_OK;
  long meanShiftDone = 0;
  if (FAILED(model5->WasMeanShiftAnalysisPerformed(&meanShiftDone))) return E_FAIL;
  if (!meanShiftDone) return S_OK;
  double first = 0, second = 0;
  if (FAILED(model5->GetMeasurementMeanShiftValue(op2, &first)) ||
      FAILED(model5->GetMeasurementMeanShiftValue2(op2, &second)))
    return E_FAIL;
  if (!op4) return S_OK;
  if (FAILED(op4->SetMeanShiftValue(first)) || FAILED(op4->SetMeanShiftValue2(second))) return E_FAIL;
  CComPtr<IAPPointerList> list = NewPointerList();
  int count = 0;
  double* percents = nullptr;
  std::vector<Contributor> records;
  if (!list || FAILED(model5->GetMeasurementMeanShiftContributors(op, &count, list, &percents)) ||
      FAILED(ResolveAll(document, list, count, percents, &records)) ||
      FAILED(ReplaceContributors(
          records, [&](int* c) { return op4->GetNumMeanShiftContributors(c); },
          [&](int i) { return op4->RemoveMeanShiftContributor(i); },
          [&](const char* name, double pct, int drf) { return op4->AddMeanShiftContributor(name, pct, drf); })))
    return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::StoreCustomMeasurement(IAPNode* child, IKytSimModel* model, IAPDocument* document) {
  CComQIPtr<IAPCustomOperation> op(child);
  CComQIPtr<IKytSimModel3> model3(model);
  if (!model3) return S_FALSE;
  CComPtr<IMeasureStatistics> stats;
  if (model3->GetCustomMeasurementStatistics(op, &stats) != S_OK || !stats) return S_FALSE;
  CComQIPtr<IAPCustomOperation2> op2(child);
  if (!op2) return S_FALSE;
  int n = 0;
  if (FAILED(stats->GetNumMeasurements(&n))) return E_FAIL;
  if (n == 0) return S_FALSE;
  CComQIPtr<IAPCustomOperation3> op3(child);
  if (op3) {
    double sd = 0;
    if (FAILED(ReadStdDeviation(stats.p, n, &sd)) || FAILED(op3->SetResultStdDeviation(sd))) return E_FAIL;
  }
  if (FAILED(StoreNominal(stats.p, op2.p)) || FAILED(StoreValues(stats.p, op2.p))) return E_FAIL;
  long hlmDone = 0;
  if (FAILED(model->WasHlmAnalysisPerformed(&hlmDone))) return E_FAIL;
  if (!hlmDone) return S_OK;
  if (CComQIPtr<IKytSimModel4> model4(model3.p); model4) {
    double value = 0;
    if (FAILED(model4->GetCustomMeasurementHlmValue(op2, &value))) return E_FAIL;
    if (op3 && FAILED(op3->SetHlmValue(value))) return E_FAIL;
  }
  CComPtr<IAPPointerList> list = NewPointerList();
  int count = 0;
  double* percents = nullptr;
  std::vector<Contributor> records;
  if (!list || FAILED(model3->GetCustomMeasurementHlmContributors(op, &count, list, &percents)) ||
      FAILED(ResolveAll(document, list, count, percents, &records)) ||
      FAILED(ReplaceContributors(
          records, [&](int* c) { return op2->GetNumHlmContributors(c); },
          [&](int i) { return op2->RemoveHlmContributor(i); },
          [&](const char* name, double pct, int drf) { return op2->AddHlmContributor(name, pct, drf); })))
    return E_FAIL;
  return S_OK;
}

HRESULT CAnimationMgr::GatherShapesUnderNode(IAPNode* node, IAPDocument* document, std::vector<StoredShape>* shapes) {
  if (!m_model || !node || !document) return E_FAIL;
  CComPtr<IKytSimModel> model = m_model;
  CComQIPtr<IKytSimModel3> model3(model.p);
  CComQIPtr<IKytSimModel5> model5(model.p);
  long hlmDone = 0, shiftDone = 0;
  if (FAILED(model->WasHlmAnalysisPerformed(&hlmDone))) return E_FAIL;
  if (model5 && FAILED(model5->WasMeanShiftAnalysisPerformed(&shiftDone))) return E_FAIL;
  const HRESULT walked = ForEachResultsOperation(node, document, [&](IAPNode* child, bool isCustom) -> HRESULT {
    CComPtr<IMeasureStatistics> stats;
    CComQIPtr<IAPMeasurementOperation> op(child);
    CComQIPtr<IAPCustomOperation> custom(child);
    if (!isCustom)
      model->GetMeasurementStatistics(op, &stats);
    else if (model3 && model3->GetCustomMeasurementStatistics(custom, &stats) != S_OK)
      stats = nullptr;
    StoredShape shape;
    if (!stats || FAILED(stats->GetNumMeasurements(&shape.values)) || shape.values <= 0) return S_FALSE;
    shape.operation = static_cast<IUnknown*>(child);
    bool failed = false;
    CComPtr<IAPPointerList> list = NewPointerList();
    int contributors = 0;
    double* percents = nullptr;
    if (hlmDone && list &&
        SUCCEEDED(!isCustom ? model->GetMeasurementHlmContributors(op, &contributors, list, &percents)
                            : (model3 ? model3->GetCustomMeasurementHlmContributors(custom, &contributors, list, &percents)
                                      : E_FAIL)))
      failed = FAILED(AddNames(document, list, contributors, percents, &shape));
    if (!isCustom && shiftDone && (list = NewPointerList()) &&
        SUCCEEDED(model5->GetMeasurementMeanShiftContributors(op, &contributors, list, &percents)))
      failed = FAILED(AddNames(document, list, contributors, percents, &shape)) || failed;
    shapes->push_back(std::move(shape));
    return failed ? E_FAIL : S_OK;
  });
  return FAILED(walked) ? E_FAIL : S_OK;
}
