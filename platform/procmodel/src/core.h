#pragma once
// Inner workings shared by every element class of the component.
//
// Ownership: a document owns every element it makes, for its whole life; an
// element's AddRef and Release count on its document, so a reference to any
// element keeps the document (and with it the element) alive, and the tree's
// own links are plain pointers. Removing or deleting an element only unlinks
// it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "hooks.h"
#include "procmodel/procmodel.h"

namespace qx::procmodel {

class Document;
class XmlWriter;
class LoadContext;
class BrepFaces;
struct Record;

enum class Kind : std::uint8_t {
  Assembly,
  Part,
  Group,
  Geometry,
  ToleranceLibraryNode,
  SpcMeasurement,
  Pin,
  Hole,
  TaperedPin,
  TaperedHole,
  Tab,
  Slot,
  Plane,
  Point,
  GeneralSurface,
  Pattern,
  SizeTolerance,
  GdtTolerance,
  Datum,
  Drf,
  AssemblyOperation,
  KinematicOperation,
  MeasurementOperation,
  CustomOperation,
  Constraint,
  MeasurementGroup,
};

struct KindInfo {
  Kind kind;
  const char* tag;      // the kind's name in a *.pdo file
  const CLSID* clsid;   // the class CreateProcessElement makes it from
  bool node;            // answers IAPNode and lives in the tree
};

const KindInfo& InfoOf(Kind kind);
const KindInfo* FindKindByTag(std::string_view tag);
const KindInfo* FindKindByClass(REFCLSID clsid);
inline bool IsFeatureKind(Kind k) { return k >= Kind::Pin && k <= Kind::Pattern; }

// Copies text into a caller's buffer: at most size - 1 bytes and a zero.
// S_FALSE when the text was cut; E_POINTER for no buffer.
HRESULT CopyText(std::string_view text, char* buffer, long size);
inline std::string TextOf(const char* s) { return s ? std::string(s) : std::string(); }

// Every number the model holds is one its file writes and its reader takes
// back: no infinity and no NaN. A setter given another refuses the call
// (E_INVALIDARG) and stores nothing.
template <class T>
inline bool Storable(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return std::isfinite(v);
  else
    return true;
}
template <class T>
inline bool Storable(const T* values, std::size_t n) {
  return std::all_of(values, values + n, [](T v) { return Storable(v); });
}
inline bool Storable(std::initializer_list<double> values) { return Storable(values.begin(), values.size()); }

// A new string property object holding value.
HRESULT MakeStringProperty(const std::string& value, long persistent, IAPProperty** out);

// Sets an out-pointer to null; E_POINTER when there is none.
template <class T>
inline HRESULT ClearOut(T** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return S_OK;
}

// Document settings kept on the process root (and on any element asked to
// keep them); made on the first change, defaults until then.
struct Prefs {
  int numMCSims = 500;
  long animateWithMCSims = 1;
  long hlmWithMCSims = 0;
  float mcSimAnimateAmp = 1.0f;
  int sbsAnimNumCycles = 2;
  int sbsAnimNumSteps = 3;
  long simDisplayStatusBar = 1;
  float highLowSimAmpFactor = 2.0f;
  int highLowNumCycles = 3;
  long sbsAnimShowProbs = 1;
  int highLowNumSteps = 5;
  std::vector<int> defaultAnnReports{BITMAP_BOX_WHISKER};
  long spcX = 1, spcY = 0, spcZ = 0;
  std::vector<int> tableAnnProps;
  int pointShape = 0;
  double pointSize = 1.0;
  double inSpec[3] = {0, 1, 0};
  double outOfSpec[3] = {1, 0, 0};
  double normalScale = 1.0;
  int simulationDataSource = 0;
  std::string xmlSearchPath;
  int gdtStandard = 0;
  long extremeSimulation = 0;
  int processRptSigmaLevel = 3;
  int toleranceSigmaLevel = 3;
  long useLeaderLine = 1;
  long showMeasDescription = 0;
  long mscWithMCSims = 0;
  // Settings the utilities object reads and writes.
  double maxOffset = 0.1;
  double maxAngle = 1.0;
  int reportDecimalPlaces = 4;
  long acceptInterferenceBuilds = 0;
  double hlmCutoffPercent = 1.0;
  double mscShownCount = 1.0;
};

struct Property {
  std::string key;
  std::string value;
  long persistent = 0;
};

// Base of every element: identity, texts, tree links, dependents, named
// properties and the preferences. Interface maps of the concrete classes
// decide what an element answers.
class ElementBase : public IAPElement6, public IAPNode {
 public:
  ElementBase(Document* doc, Kind kind, std::uint32_t id) : doc_(doc), id_(id), kind_(kind) {}
  virtual ~ElementBase() = default;
  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  // The interface for iid from the concrete class's map, without a reference.
  virtual void* FindInterface(REFIID iid) noexcept = 0;

  // IUnknown, shared by every interface the element answers.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Persistence: scalar fields and sub-records out; back in from a record,
  // links noted in the context and resolved once every element exists.
  virtual void WriteFields(XmlWriter& w) const;
  virtual bool ReadFields(const Record& r, LoadContext& ctx);
  virtual void ResolveLinks(LoadContext& ctx);
  // Elements this one owns (tolerances of a feature, datums and DRFs of a
  // part, constraints of an operation): they are saved and copied with it.
  virtual void CollectOwned(std::vector<ElementBase*>& out) const;
  // Elements this one refers to without owning them.
  virtual void CollectLinks(std::vector<ElementBase*>& out) const;
  // Drops every reference to `gone`; true when something was dropped.
  virtual bool DropReference(ElementBase* gone);

  Document* doc() const { return doc_; }
  std::uint32_t id() const { return id_; }
  Kind kind() const { return kind_; }
  bool isNode() const { return InfoOf(kind_).node; }
  const std::string& name() const { return name_; }
  const std::vector<ElementBase*>& children() const { return children_; }
  const std::vector<ElementBase*>& parents() const { return parents_; }
  std::vector<ElementBase*>& children() { return children_; }
  std::vector<ElementBase*>& parents() { return parents_; }
  void SetNameText(std::string name);
  void SetDescriptionText(std::string text) { description_ = std::move(text); }
  void SetNoteText(std::string text) { note_ = std::move(text); }
  const std::string& description() const { return description_; }
  const std::string& note() const { return note_; }
  Prefs& prefs();
  const Prefs* prefsIfAny() const { return prefs_.get(); }
  // Puts these preferences in place (none for null) and hands back those held.
  std::unique_ptr<Prefs> SwapPrefs(std::unique_ptr<Prefs> prefs) {
    prefs.swap(prefs_);
    return prefs;
  }
  std::vector<Property>& properties();
  const std::vector<Property>* propertiesIfAny() const { return props_.get(); }

  // Dependents: elements that refer to this one, with a count per referrer.
  void AddDependent(ElementBase* referrer);
  void RemoveDependent(ElementBase* referrer);
  void ForgetDependent(ElementBase* referrer);
  const std::vector<std::pair<ElementBase*, std::uint32_t>>& dependents() const { return dependents_; }

  // What the element's piece of a save's text comes to at most, as its
  // document last counted it, and whether a change since may have made it
  // more (Document::SaveRoom keeps them).
  struct SaveCount {
    std::size_t bytes = 0;
    bool stale = false;
  };
  SaveCount& saveCount() const { return saveCount_; }

  // First child with a name, in child order (null when none).
  ElementBase* FindChildByName(std::string_view name);
  void InvalidateChildIndex() { childIndex_.reset(); }

  // IAPElement
  HRESULT GetName(char* buffer, long size) override;
  HRESULT GetNameSize(long* size) override;
  HRESULT SetName(const char* name) override;
  HRESULT GetDescription(char* buffer, long size) override;
  HRESULT GetDescriptionSize(long* size) override;
  HRESULT SetDescription(const char* text) override;
  HRESULT GetDocument(IAPDocument** document) override;
  HRESULT GetNumDependents(int* count) override;
  HRESULT GetDependent(int index, IAPElement** dependent) override;
  HRESULT GetProperty(IAPPropertyKey* key, IAPProperty** property) override;
  HRESULT SetProperty(IAPPropertyKey* key, IAPProperty* property) override;
  // IAPElement3
  HRESULT GetNumMCSims(int* value) override;
  HRESULT SetNumMCSims(int value) override;
  HRESULT GetAnimateWithMCSims(long* value) override;
  HRESULT SetAnimateWithMCSims(long value) override;
  HRESULT GetHLMWithMCSims(long* value) override;
  HRESULT SetHLMWithMCSims(long value) override;
  HRESULT GetMCSimAnimateAmp(float* value) override;
  HRESULT SetMCSimAnimateAmp(float value) override;
  HRESULT GetSBSAnimNumCycles(int* value) override;
  HRESULT SetSBSAnimNumCycles(int value) override;
  HRESULT GetSBSAnimNumSteps(int* value) override;
  HRESULT SetSBSAnimNumSteps(int value) override;
  HRESULT GetSimDisplayStatusBar(long* value) override;
  HRESULT SetSimDisplayStatusBar(long value) override;
  HRESULT GetHighLowSimAmpFactor(float* value) override;
  HRESULT SetHighLowSimAmpFactor(float value) override;
  HRESULT GetHighLowNumCycles(int* value) override;
  HRESULT SetHighLowNumCycles(int value) override;
  HRESULT GetSBSAnimShowProbs(long* value) override;
  HRESULT SetSBSAnimShowProbs(long value) override;
  HRESULT GetHighLowNumSteps(int* value) override;
  HRESULT SetHighLowNumSteps(int value) override;
  HRESULT GetDefaultAnnReports(int* count, int** kinds) override;
  HRESULT SetDefaultAnnReports(int count, const int* kinds) override;
  HRESULT GetSpcXyzReports(long* x, long* y, long* z) override;
  HRESULT SetSpcXyzReports(long x, long y, long z) override;
  HRESULT GetTableAnnProps(int* count, int** props) override;
  HRESULT SetTableAnnProps(int count, const int* props) override;
  // IAPElement4
  HRESULT GetPointShape(int* value) override;
  HRESULT SetPointShape(int value) override;
  HRESULT GetPointSize(double* value) override;
  HRESULT SetPointSize(double value) override;
  HRESULT GetInSpecColor(double* r, double* g, double* b) override;
  HRESULT SetInSpecColor(double r, double g, double b) override;
  HRESULT GetOutOfSpecColor(double* r, double* g, double* b) override;
  HRESULT SetOutOfSpecColor(double r, double g, double b) override;
  HRESULT GetNormalScale(double* value) override;
  HRESULT SetNormalScale(double value) override;
  HRESULT GetSimulationDataSource(int* value) override;
  HRESULT SetSimulationDataSource(int value) override;
  HRESULT GetXmlSearchPath(char* buffer, long size) override;
  HRESULT SetXmlSearchPath(const char* path) override;
  // IAPElement5
  HRESULT GetGdtStandard(int* value) override;
  HRESULT SetGdtStandard(int value) override;
  HRESULT GetExtremeSimulation(long* value) override;
  HRESULT SetExtremeSimulation(long value) override;
  HRESULT GetExtremeSimulationFlag(long* value) override;
  HRESULT GetProcessRptSigmaLevel(int* value) override;
  HRESULT SetProcessRptSigmaLevel(int value) override;
  HRESULT GetToleranceSigmaLevel(int* value) override;
  HRESULT SetToleranceSigmaLevel(int value) override;
  HRESULT GetUseLeaderLine(long* value) override;
  HRESULT SetUseLeaderLine(long value) override;
  HRESULT GetShowMeasDescription(long* value) override;
  HRESULT SetShowMeasDescription(long value) override;
  HRESULT GetIsLibraryElement(long* value) override;
  HRESULT SetIsLibraryElement(long value) override;
  // IAPElement6
  HRESULT GetMSCWithMCSims(long* value) override;
  HRESULT SetMSCWithMCSims(long value) override;
  // IAPNode
  HRESULT GetNumChildren(int* count) override;
  HRESULT GetChild(int index, IAPNode** child) override;
  HRESULT FindChild(IAPNode* child, int* index) override;
  HRESULT GetNumParents(int* count) override;
  HRESULT GetParent(int index, IAPNode** parent) override;
  HRESULT GetNoteSize(long* size) override;
  HRESULT GetNote(char* buffer, long size) override;
  HRESULT SetNote(const char* note) override;

 protected:
  // Tells the document's sinks that data of interface iid changed.
  void Changed(REFIID iid);

 private:
  Document* doc_;
  std::uint32_t id_;
  Kind kind_;

 protected:
  long libraryElement_ = 0;

 private:
  std::string name_;
  std::string description_;
  std::string note_;
  std::vector<ElementBase*> children_;
  std::vector<ElementBase*> parents_;
  std::vector<std::pair<ElementBase*, std::uint32_t>> dependents_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<std::vector<Property>> props_;
  // Built on demand for nodes with many children; reset on any change.
  std::unique_ptr<std::unordered_map<std::string_view, std::uint32_t>> childIndex_;
  // Where FindChild last found a child: only a guess, checked before use.
  std::uint32_t findHint_ = 0;
  mutable SaveCount saveCount_;
};

// Supplies the IUnknown methods once more for the interfaces a concrete class
// adds to the base's.
template <class... Is>
class Element : public ElementBase, public Is... {
 public:
  using ElementBase::ElementBase;
  HRESULT QueryInterface(REFIID iid, void** ppv) override { return ElementBase::QueryInterface(iid, ppv); }
  ULONG AddRef() override { return ElementBase::AddRef(); }
  ULONG Release() override { return ElementBase::Release(); }
};

// Asked of an interface pointer to learn whether one of our elements stands
// behind it: answered with the element itself and no reference. A cast
// across the interface bases costs a walk of the type hierarchy on every
// call, and the document asks this on nearly every call.
inline constexpr GUID kElementSelfIid = ::qx::MakeGuid("{6D1F4C2A-93B7-4E0D-A8C5-1F2E3D4C5B6A}");

// Our element behind an interface pointer; null for foreign objects.
ElementBase* AsElement(IUnknown* p);
template <class I>
ElementBase* AsElement(I* p) {
  void* self = nullptr;
  return p && SUCCEEDED(p->QueryInterface(kElementSelfIid, &self)) ? static_cast<ElementBase*>(self) : nullptr;
}

// Out-pointer of interface I for one of our elements (with a reference).
template <class I>
HRESULT HandOut(ElementBase* e, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!e) return E_FAIL;
  return e->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(out));
}

}  // namespace qx::procmodel

// Interface-map entry answered only while a condition holds (kinds that share
// one class; a part that is a fixture).
#define QX_PM_ENTRY_IF(I, cond)                                 \
  if ((cond) && qx_iid == ::qx::iid_of<I>())                    \
    return static_cast<void*>(static_cast<I*>(this));
