#include <algorithm>
#include <cstring>

#include "com/bstr.h"
#include "document.h"
#include "elements.h"

namespace qx::procmodel {
namespace {

const KindInfo kKinds[] = {
    {Kind::Assembly, "assembly", &CLSID_APAssembly, true},
    {Kind::Part, "part", &CLSID_APPart, true},
    {Kind::Group, "group", &CLSID_APGroupNode, true},
    {Kind::Geometry, "geometry", &CLSID_APGeometryNode, true},
    {Kind::ToleranceLibraryNode, "tolerance-library", &CLSID_APToleranceLibraryNode, true},
    {Kind::SpcMeasurement, "spc-measurement", &CLSID_APSPCMeasurement, true},
    {Kind::Pin, "pin", &CLSID_APPinFeature, true},
    {Kind::Hole, "hole", &CLSID_APHoleFeature, true},
    {Kind::TaperedPin, "tapered-pin", &CLSID_APTaperedPinFeature, true},
    {Kind::TaperedHole, "tapered-hole", &CLSID_APTaperedHoleFeature, true},
    {Kind::Tab, "tab", &CLSID_APTabFeature, true},
    {Kind::Slot, "slot", &CLSID_APSlotFeature, true},
    {Kind::Plane, "plane", &CLSID_APPlaneFeature, true},
    {Kind::Point, "point", &CLSID_APPointFeature, true},
    {Kind::GeneralSurface, "general-surface", &CLSID_APGeneralSurfaceFeature, true},
    {Kind::Pattern, "pattern", &CLSID_APPatternFeature, true},
    {Kind::SizeTolerance, "size-tolerance", &CLSID_APSizeTolerance, false},
    {Kind::GdtTolerance, "gdt-tolerance", &CLSID_APGdtTolerance, false},
    {Kind::Datum, "datum", &CLSID_APDatum, false},
    {Kind::Drf, "drf", &CLSID_APDrf, false},
    {Kind::AssemblyOperation, "assembly-operation", &CLSID_APAssemblyOperation, true},
    {Kind::KinematicOperation, "kinematic-operation", &CLSID_APKinematicAssemblyOperation, true},
    {Kind::MeasurementOperation, "measurement-operation", &CLSID_APMeasurementOperation, true},
    {Kind::CustomOperation, "custom-operation", &CLSID_APCustomOperation, true},
    {Kind::Constraint, "constraint", &CLSID_APConstraint, false},
    {Kind::MeasurementGroup, "measurement-group", &CLSID_APMeasurementGroup, true},
};

// Fewer children than this are searched by name without an index.
constexpr std::size_t kIndexThreshold = 16;

}  // namespace

const KindInfo& InfoOf(Kind kind) { return kKinds[static_cast<int>(kind)]; }

const KindInfo* FindKindByTag(std::string_view tag) {
  for (const KindInfo& k : kKinds)
    if (tag == k.tag) return &k;
  return nullptr;
}

const KindInfo* FindKindByClass(REFCLSID clsid) {
  for (const KindInfo& k : kKinds)
    if (*k.clsid == clsid) return &k;
  return nullptr;
}

HRESULT CopyText(std::string_view text, char* buffer, long size) {
  if (!buffer || size < 1) return E_POINTER;
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n < text.size() ? S_FALSE : S_OK;
}

ElementBase* AsElement(IUnknown* p) { return AsElement<IUnknown>(p); }

namespace detail {
std::string DescribeObject(IUnknown* p) {
  if (!p) return "null";
  if (ElementBase* e = AsElement(p)) return "\"" + e->name() + "\"";
  return "object";
}
}  // namespace detail

std::string ElementLabel(IUnknown* object) {
  ElementBase* e = object ? AsElement(object) : nullptr;
  return e ? "\"" + e->name() + "\"" : std::string();
}

std::unique_ptr<ElementBase> MakeElement(Document* doc, Kind kind, std::uint32_t id) {
  switch (kind) {
    case Kind::Assembly:
    case Kind::Group:
    case Kind::Geometry:
    case Kind::ToleranceLibraryNode:
    case Kind::SpcMeasurement:
      return std::make_unique<ContainerNode>(doc, kind, id);
    case Kind::Part:
      return std::make_unique<PartElement>(doc, kind, id);
    case Kind::SizeTolerance:
    case Kind::GdtTolerance:
      return std::make_unique<ToleranceElement>(doc, kind, id);
    case Kind::Datum:
      return std::make_unique<DatumElement>(doc, kind, id);
    case Kind::Drf:
      return std::make_unique<DrfElement>(doc, kind, id);
    case Kind::AssemblyOperation:
    case Kind::KinematicOperation:
    case Kind::MeasurementOperation:
      return std::make_unique<OperationElement>(doc, kind, id);
    case Kind::CustomOperation:
      return std::make_unique<CustomOperationElement>(doc, kind, id);
    case Kind::Constraint:
      return std::make_unique<ConstraintElement>(doc, kind, id);
    case Kind::MeasurementGroup:
      return std::make_unique<MeasurementGroupElement>(doc, kind, id);
    default:
      return std::make_unique<FeatureElement>(doc, kind, id);
  }
}

// ---- identity -------------------------------------------------------------

HRESULT ElementBase::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (iid == kElementSelfIid) {
    *ppv = this;
    return S_OK;
  }
  *ppv = FindInterface(iid);
  if (!*ppv) return E_NOINTERFACE;
  doc_->AddRef();
  return S_OK;
}

ULONG ElementBase::AddRef() { return doc_->AddRef(); }
ULONG ElementBase::Release() { return doc_->Release(); }

void ElementBase::Changed(REFIID iid) { doc_->Notify(AP_EVENT_CHANGED, this, &iid); }

Prefs& ElementBase::prefs() {
  if (!prefs_) prefs_ = std::make_unique<Prefs>();
  return *prefs_;
}

std::vector<Property>& ElementBase::properties() {
  if (!props_) props_ = std::make_unique<std::vector<Property>>();
  return *props_;
}

void ElementBase::SetNameText(std::string name) {
  for (ElementBase* p : parents_) p->InvalidateChildIndex();
  doc_->NamesChanged();
  name_ = std::move(name);
}

void ElementBase::AddDependent(ElementBase* referrer) {
  for (auto& d : dependents_)
    if (d.first == referrer) {
      ++d.second;
      return;
    }
  dependents_.emplace_back(referrer, 1);
}

void ElementBase::RemoveDependent(ElementBase* referrer) {
  for (auto it = dependents_.begin(); it != dependents_.end(); ++it)
    if (it->first == referrer) {
      if (--it->second == 0) dependents_.erase(it);
      return;
    }
}

ElementBase* ElementBase::FindChildByName(std::string_view name) {
  if (children_.size() < kIndexThreshold) {
    for (ElementBase* c : children_)
      if (c->name_ == name) return c;
    return nullptr;
  }
  if (!childIndex_) {
    childIndex_ = std::make_unique<std::unordered_map<std::string_view, std::uint32_t>>();
    childIndex_->reserve(children_.size());
    for (std::uint32_t i = 0; i < children_.size(); ++i) childIndex_->emplace(children_[i]->name_, i);
  }
  auto it = childIndex_->find(name);
  return it == childIndex_->end() ? nullptr : children_[it->second];
}

void ElementBase::ForgetDependent(ElementBase* referrer) {
  dependents_.erase(std::remove_if(dependents_.begin(), dependents_.end(),
                                   [&](const auto& d) { return d.first == referrer; }),
                    dependents_.end());
}

void ElementBase::CollectOwned(std::vector<ElementBase*>&) const {}
void ElementBase::CollectLinks(std::vector<ElementBase*>&) const {}
bool ElementBase::DropReference(ElementBase*) { return false; }

// ---- IAPElement -------------------------------------------------------------

HRESULT ElementBase::GetName(char* buffer, long size) {
  QX_PM_CALL("IAPElement::GetName");
  return CopyText(name_, buffer, size);
}

HRESULT ElementBase::GetNameSize(long* size) {
  QX_PM_CALL("IAPElement::GetNameSize");
  if (!size) return E_POINTER;
  *size = static_cast<long>(name_.size());
  return S_OK;
}

HRESULT ElementBase::SetName(const char* name) {
  QX_PM_CALL("IAPElement::SetName", name);
  SetNameText(TextOf(name));
  Changed(IID_IAPElement);
  return S_OK;
}

HRESULT ElementBase::GetDescription(char* buffer, long size) {
  QX_PM_CALL("IAPElement::GetDescription");
  return CopyText(description_, buffer, size);
}

HRESULT ElementBase::GetDescriptionSize(long* size) {
  QX_PM_CALL("IAPElement::GetDescriptionSize");
  if (!size) return E_POINTER;
  *size = static_cast<long>(description_.size());
  return S_OK;
}

HRESULT ElementBase::SetDescription(const char* text) {
  QX_PM_CALL("IAPElement::SetDescription", text);
  description_ = TextOf(text);
  Changed(IID_IAPElement);
  return S_OK;
}

HRESULT ElementBase::GetDocument(IAPDocument** document) {
  if (HRESULT hr = ClearOut(document); FAILED(hr)) return hr;
  QX_PM_CALL("IAPElement::GetDocument");
  *document = doc_;
  doc_->AddRef();
  return S_OK;
}

HRESULT ElementBase::GetNumDependents(int* count) {
  QX_PM_CALL("IAPElement::GetNumDependents");
  if (!count) return E_POINTER;
  *count = static_cast<int>(dependents_.size());
  return S_OK;
}

HRESULT ElementBase::GetDependent(int index, IAPElement** dependent) {
  if (HRESULT hr = ClearOut(dependent); FAILED(hr)) return hr;
  QX_PM_CALL("IAPElement::GetDependent", index);
  if (index < 0 || index >= static_cast<int>(dependents_.size())) return E_INVALIDARG;
  return HandOut(dependents_[index].first, dependent);
}

namespace {
// The text of a property key object (ours or anyone's answering IAPPropertyKey).
bool KeyText(IAPPropertyKey* key, std::string& out) {
  if (!key) return false;
  std::string buf(256, '\0');
  for (;;) {
    HRESULT hr = key->GetKey(buf.data(), static_cast<long>(buf.size()));
    if (FAILED(hr)) return false;
    if (hr == S_OK) {
      out = buf.c_str();
      return true;
    }
    buf.assign(buf.size() * 4, '\0');
  }
}
}  // namespace

HRESULT ElementBase::GetProperty(IAPPropertyKey* key, IAPProperty** property) {
  if (HRESULT hr = ClearOut(property); FAILED(hr)) return hr;
  QX_PM_CALL("IAPElement::GetProperty", key);
  std::string k;
  if (!KeyText(key, k)) return E_INVALIDARG;
  if (!props_) return E_FAIL;
  for (const Property& p : *props_)
    if (p.key == k) return MakeStringProperty(p.value, p.persistent, property);
  return E_FAIL;
}

HRESULT ElementBase::SetProperty(IAPPropertyKey* key, IAPProperty* property) {
  QX_PM_CALL("IAPElement::SetProperty", key, property);
  std::string k;
  if (!KeyText(key, k)) return E_INVALIDARG;
  std::vector<Property>& props = properties();
  auto it = std::find_if(props.begin(), props.end(), [&](const Property& p) { return p.key == k; });
  if (!property) {
    if (it != props.end()) props.erase(it);
    return S_OK;
  }
  CComQIPtr<IAPStringProperty> text(static_cast<IUnknown*>(property));
  if (!text) return E_INVALIDARG;  // string properties are the only kind kept
  long size = 0;
  if (FAILED(text->GetValueSize(&size)) || size < 0) return E_FAIL;
  std::string value(static_cast<std::size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) return E_FAIL;
  value.resize(static_cast<std::size_t>(size));
  long persistent = 0;
  text->GetPersistanceFlag(&persistent);
  if (it == props.end())
    props.push_back({k, std::move(value), persistent});
  else
    *it = {k, std::move(value), persistent};
  return S_OK;
}

// ---- preferences (IAPElement3 to IAPElement6) ------------------------------

// A preference is a stored value of the element, as a property is: storing
// one tells no sink. Which of them a run reads, and so which change the
// process, is the caller's to say.
#define QX_PM_PREF(Itf, Name, Type, field)                \
  HRESULT ElementBase::Get##Name(Type* value) {           \
    QX_PM_CALL(#Itf "::Get" #Name);                       \
    if (!value) return E_POINTER;                         \
    *value = prefs_ ? prefs_->field : Prefs{}.field;      \
    return S_OK;                                          \
  }                                                       \
  HRESULT ElementBase::Set##Name(Type value) {            \
    QX_PM_CALL(#Itf "::Set" #Name, value);                \
    if (!Storable(value)) return E_INVALIDARG;            \
    prefs().field = value;                                \
    return S_OK;                                          \
  }

QX_PM_PREF(IAPElement3, NumMCSims, int, numMCSims)
QX_PM_PREF(IAPElement3, AnimateWithMCSims, long, animateWithMCSims)
QX_PM_PREF(IAPElement3, HLMWithMCSims, long, hlmWithMCSims)
QX_PM_PREF(IAPElement3, MCSimAnimateAmp, float, mcSimAnimateAmp)
QX_PM_PREF(IAPElement3, SBSAnimNumCycles, int, sbsAnimNumCycles)
QX_PM_PREF(IAPElement3, SBSAnimNumSteps, int, sbsAnimNumSteps)
QX_PM_PREF(IAPElement3, SimDisplayStatusBar, long, simDisplayStatusBar)
QX_PM_PREF(IAPElement3, HighLowSimAmpFactor, float, highLowSimAmpFactor)
QX_PM_PREF(IAPElement3, HighLowNumCycles, int, highLowNumCycles)
QX_PM_PREF(IAPElement3, SBSAnimShowProbs, long, sbsAnimShowProbs)
QX_PM_PREF(IAPElement3, HighLowNumSteps, int, highLowNumSteps)
QX_PM_PREF(IAPElement4, PointShape, int, pointShape)
QX_PM_PREF(IAPElement4, PointSize, double, pointSize)
QX_PM_PREF(IAPElement4, NormalScale, double, normalScale)
QX_PM_PREF(IAPElement4, SimulationDataSource, int, simulationDataSource)
QX_PM_PREF(IAPElement5, GdtStandard, int, gdtStandard)
QX_PM_PREF(IAPElement5, ExtremeSimulation, long, extremeSimulation)
QX_PM_PREF(IAPElement5, ProcessRptSigmaLevel, int, processRptSigmaLevel)
QX_PM_PREF(IAPElement5, ToleranceSigmaLevel, int, toleranceSigmaLevel)
QX_PM_PREF(IAPElement5, UseLeaderLine, long, useLeaderLine)
QX_PM_PREF(IAPElement5, ShowMeasDescription, long, showMeasDescription)
QX_PM_PREF(IAPElement6, MSCWithMCSims, long, mscWithMCSims)
#undef QX_PM_PREF

namespace {
HRESULT ListOut(const std::vector<int>& list, int* count, int** out) {
  if (!count || !out) return E_POINTER;
  *count = 0;
  *out = nullptr;
  if (list.empty()) return S_OK;
  int* mem = static_cast<int*>(CoTaskMemAlloc(list.size() * sizeof(int)));
  if (!mem) return E_OUTOFMEMORY;
  std::copy(list.begin(), list.end(), mem);
  *out = mem;
  *count = static_cast<int>(list.size());
  return S_OK;
}
HRESULT ListIn(std::vector<int>& list, int count, const int* in) {
  if (count < 0 || (count > 0 && !in)) return E_INVALIDARG;
  list.assign(in, in + count);
  return S_OK;
}
}  // namespace

HRESULT ElementBase::GetDefaultAnnReports(int* count, int** kinds) {
  QX_PM_CALL("IAPElement3::GetDefaultAnnReports");
  return ListOut(prefs_ ? prefs_->defaultAnnReports : Prefs{}.defaultAnnReports, count, kinds);
}
HRESULT ElementBase::SetDefaultAnnReports(int count, const int* kinds) {
  QX_PM_CALL("IAPElement3::SetDefaultAnnReports", count);
  if (count < 0 || (count > 0 && !kinds)) return E_INVALIDARG;
  return ListIn(prefs().defaultAnnReports, count, kinds);
}
HRESULT ElementBase::GetTableAnnProps(int* count, int** props) {
  QX_PM_CALL("IAPElement3::GetTableAnnProps");
  return ListOut(prefs_ ? prefs_->tableAnnProps : std::vector<int>{}, count, props);
}
HRESULT ElementBase::SetTableAnnProps(int count, const int* props) {
  QX_PM_CALL("IAPElement3::SetTableAnnProps", count);
  if (count < 0 || (count > 0 && !props)) return E_INVALIDARG;
  return ListIn(prefs().tableAnnProps, count, props);
}
HRESULT ElementBase::GetSpcXyzReports(long* x, long* y, long* z) {
  QX_PM_CALL("IAPElement3::GetSpcXyzReports");
  if (!x || !y || !z) return E_POINTER;
  Prefs d;
  const Prefs& p = prefs_ ? *prefs_ : d;
  *x = p.spcX;
  *y = p.spcY;
  *z = p.spcZ;
  return S_OK;
}
HRESULT ElementBase::SetSpcXyzReports(long x, long y, long z) {
  QX_PM_CALL("IAPElement3::SetSpcXyzReports", x, y, z);
  Prefs& p = prefs();
  p.spcX = x;
  p.spcY = y;
  p.spcZ = z;
  return S_OK;
}

namespace {
HRESULT Rgb(const double* c, double* r, double* g, double* b) {
  if (!r || !g || !b) return E_POINTER;
  *r = c[0];
  *g = c[1];
  *b = c[2];
  return S_OK;
}
}  // namespace

HRESULT ElementBase::GetInSpecColor(double* r, double* g, double* b) {
  QX_PM_CALL("IAPElement4::GetInSpecColor");
  Prefs d;
  return Rgb((prefs_ ? *prefs_ : d).inSpec, r, g, b);
}
HRESULT ElementBase::SetInSpecColor(double r, double g, double b) {
  QX_PM_CALL("IAPElement4::SetInSpecColor", r, g, b);
  if (!Storable({r, g, b})) return E_INVALIDARG;
  double* c = prefs().inSpec;
  c[0] = r;
  c[1] = g;
  c[2] = b;
  return S_OK;
}
HRESULT ElementBase::GetOutOfSpecColor(double* r, double* g, double* b) {
  QX_PM_CALL("IAPElement4::GetOutOfSpecColor");
  Prefs d;
  return Rgb((prefs_ ? *prefs_ : d).outOfSpec, r, g, b);
}
HRESULT ElementBase::SetOutOfSpecColor(double r, double g, double b) {
  QX_PM_CALL("IAPElement4::SetOutOfSpecColor", r, g, b);
  if (!Storable({r, g, b})) return E_INVALIDARG;
  double* c = prefs().outOfSpec;
  c[0] = r;
  c[1] = g;
  c[2] = b;
  return S_OK;
}
HRESULT ElementBase::GetXmlSearchPath(char* buffer, long size) {
  QX_PM_CALL("IAPElement4::GetXmlSearchPath");
  return CopyText(prefs_ ? prefs_->xmlSearchPath : std::string(), buffer, size);
}
HRESULT ElementBase::SetXmlSearchPath(const char* path) {
  QX_PM_CALL("IAPElement4::SetXmlSearchPath", path);
  prefs().xmlSearchPath = TextOf(path);
  return S_OK;
}
HRESULT ElementBase::GetExtremeSimulationFlag(long* value) {
  QX_PM_CALL("IAPElement5::GetExtremeSimulationFlag");
  if (!value) return E_POINTER;
  *value = prefs_ ? prefs_->extremeSimulation : 0;
  return S_OK;
}
HRESULT ElementBase::GetIsLibraryElement(long* value) {
  QX_PM_CALL("IAPElement5::GetIsLibraryElement");
  if (!value) return E_POINTER;
  *value = libraryElement_;
  return S_OK;
}
HRESULT ElementBase::SetIsLibraryElement(long value) {
  QX_PM_CALL("IAPElement5::SetIsLibraryElement", value);
  libraryElement_ = value ? 1 : 0;
  return S_OK;
}

// ---- IAPNode ---------------------------------------------------------------

HRESULT ElementBase::GetNumChildren(int* count) {
  QX_PM_CALL("IAPNode::GetNumChildren");
  if (!count) return E_POINTER;
  *count = static_cast<int>(children_.size());
  return S_OK;
}

HRESULT ElementBase::GetChild(int index, IAPNode** child) {
  if (HRESULT hr = ClearOut(child); FAILED(hr)) return hr;
  QX_PM_CALL("IAPNode::GetChild", index);
  if (index < 0 || index >= static_cast<int>(children_.size())) return E_INVALIDARG;
  return HandOut(children_[index], child);
}

HRESULT ElementBase::FindChild(IAPNode* child, int* index) {
  QX_PM_CALL("IAPNode::FindChild", child);
  if (!index) return E_POINTER;
  *index = -1;
  ElementBase* c = AsElement(child);
  if (!c) return E_FAIL;
  // Children are asked for in their order (a tree filled from the document)
  // or just after being appended: the one after the last found, that one
  // again and the last child are looked at before any search.
  const std::size_t n = children_.size();
  std::size_t at = n;
  for (const std::size_t guess : {std::size_t{findHint_} + 1, std::size_t{findHint_}, n - 1})
    if (guess < n && children_[guess] == c) {
      at = guess;
      break;
    }
  if (at == n) {
    auto it = std::find(children_.begin(), children_.end(), c);
    if (it == children_.end()) return E_FAIL;
    at = static_cast<std::size_t>(it - children_.begin());
  }
  findHint_ = static_cast<std::uint32_t>(at);
  *index = static_cast<int>(at);
  return S_OK;
}

HRESULT ElementBase::GetNumParents(int* count) {
  QX_PM_CALL("IAPNode::GetNumParents");
  if (!count) return E_POINTER;
  *count = static_cast<int>(parents_.size());
  return S_OK;
}

HRESULT ElementBase::GetParent(int index, IAPNode** parent) {
  if (HRESULT hr = ClearOut(parent); FAILED(hr)) return hr;
  QX_PM_CALL("IAPNode::GetParent", index);
  if (index < 0 || index >= static_cast<int>(parents_.size())) return E_FAIL;
  return HandOut(parents_[index], parent);
}

HRESULT ElementBase::GetNoteSize(long* size) {
  QX_PM_CALL("IAPNode::GetNoteSize");
  if (!size) return E_POINTER;
  *size = static_cast<long>(note_.size());
  return S_OK;
}

HRESULT ElementBase::GetNote(char* buffer, long size) {
  QX_PM_CALL("IAPNode::GetNote");
  return CopyText(note_, buffer, size);
}

HRESULT ElementBase::SetNote(const char* note) {
  QX_PM_CALL("IAPNode::SetNote", note);
  note_ = TextOf(note);
  Changed(IID_IAPNode);
  return S_OK;
}

}  // namespace qx::procmodel
