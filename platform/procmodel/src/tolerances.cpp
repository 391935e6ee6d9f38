// Tolerances, datums and datum reference frames.
#include <algorithm>
#include <cstring>
#include <string>

#include "document.h"
#include "elements.h"
#include "persist.h"

namespace qx::procmodel {
namespace {
// Numbers that tell apart the link fields of one element between NoteLinks and the later Link or
// Links call. Values repeat because they belong to different element classes. kLevel0 is the first
// of three: the DRF levels use 2, 3 and 4.
enum Field : std::uint8_t { kDrf = 2, kLowerDrf = 3, kFeatures = 2, kLevel0 = 2 };
}

// ---- tolerances ------------------------------------------------------------------------

IID ToleranceElement::KindIid() const {
  // The setters made by QX_PM_TOL pass this IID to Changed. A kind other than GdtTolerance counts
  // as a size tolerance, as it does in WriteFields.
  return kind() == Kind::GdtTolerance ? IID_IAPGdtTolerance : IID_IAPSizeTolerance;
}

void ToleranceElement::WriteFields(XmlWriter& w) const {
  ElementBase::WriteFields(w);
  w.Number("category", static_cast<long long>(category_));
  if (kind() == Kind::GdtTolerance) {
    w.Number("type", static_cast<long long>(gdtType_));
    w.Number("zone", zoneSize_);
    w.Number("shape", static_cast<long long>(zoneShape_));
    w.Number("modifier", static_cast<long long>(modifier_));
    // An empty DRF that ResolveLinks made is left out, so a file that named none still names none
    // after a save.
    if (WritesDrf(drf_, madeDrf_)) w.Id("drf", drf_);
    if (compositeType_) w.Number("composite", static_cast<long long>(compositeType_));
    if (lowerZoneSize_ != 0) w.Number("lowerZone", lowerZoneSize_);
    if (WritesDrf(lowerDrf_, madeLowerDrf_)) w.Id("lowerDrf", lowerDrf_);
  } else {
    w.Number("min", min_);
    w.Number("max", max_);
    w.Number("sizeType", static_cast<long long>(sizeType_));
  }
}

// Reads the fields of both kinds without asking which one this is. The DRFs are only noted here;
// drf_ and lowerDrf_ get their pointers in ResolveLinks.
bool ToleranceElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  // The number is read as an int so that its range can be checked before it is taken as the enum.
  // A bad one is still assigned, but the failed context makes the method return false.
  int category = category_;
  ctx.Int(r, "category", category);
  if (category < AP_TOL_CAT_LOC || category > AP_TOL_CAT_UNKNOWN) ctx.Fail(r.line, "bad tolerance category");
  category_ = static_cast<APTolCategoryType>(category);
  ctx.Int(r, "type", gdtType_);
  ctx.Double(r, "zone", zoneSize_);
  ctx.Int(r, "shape", zoneShape_);
  ctx.Int(r, "modifier", modifier_);
  ctx.NoteLinks(this, kDrf, r, "drf");
  ctx.Int(r, "composite", compositeType_);
  ctx.Double(r, "lowerZone", lowerZoneSize_);
  ctx.NoteLinks(this, kLowerDrf, r, "lowerDrf");
  ctx.Double(r, "min", min_);
  ctx.Double(r, "max", max_);
  ctx.Int(r, "sizeType", sizeType_);
  return !ctx.failed();
}

// Must run after ReadFields, since it needs the noted links as well as the category and composite
// type read there.
void ToleranceElement::ResolveLinks(LoadContext& ctx) {
  drf_ = ctx.Link(this, kDrf, IsDrf, "a DRF");
  lowerDrf_ = ctx.Link(this, kLowerDrf, IsDrf, "a DRF");
  // Every geometric tolerance of a location, orientation or form category
  // references a DRF, an empty one when it names no datum; a file may leave
  // that out. Such a tolerance gets an empty DRF of its own, in no part.
  if (kind() != Kind::GdtTolerance || category_ < AP_TOL_CAT_LOC || category_ > AP_TOL_CAT_FORM) return;
  // The new DRF is kept in madeDrf_ as well, which is how WritesDrf later knows it from one the
  // file named. With composite type 0 a tolerance gets at most this one; with any other it can get
  // a lower one too.
  if (!drf_) drf_ = madeDrf_ = doc()->NewElement(Kind::Drf);
  if (compositeType_ && !lowerDrf_) lowerDrf_ = madeLowerDrf_ = doc()->NewElement(Kind::Drf);
}

// Decides whether a DRF link counts as the user's own. Null does not; a DRF from the file or a
// caller does, even when empty; one made by ResolveLinks does only once it holds a datum. The cast
// is reached only when drf equals made and is not null, so made is not null there either.
bool ToleranceElement::WritesDrf(const ElementBase* drf, const ElementBase* made) const {
  return drf && (drf != made || !static_cast<const DrfElement*>(made)->empty());
}

// Uses the same test as WriteFields, so an empty made DRF, which stands in no part, is not
// reported by FindOutsideReferences as a link out of the process.
void ToleranceElement::CollectLinks(std::vector<ElementBase*>& out) const {
  if (WritesDrf(drf_, madeDrf_)) out.push_back(drf_);
  if (WritesDrf(lowerDrf_, madeLowerDrf_)) out.push_back(lowerDrf_);
}

// Relies on the location, orientation and form categories standing together in the enum.
// ResolveLinks has the same condition written out, so the two must change together.
bool ToleranceElement::NeedsDrf() const {
  return kind() == Kind::GdtTolerance && category_ >= AP_TOL_CAT_LOC && category_ <= AP_TOL_CAT_FORM;
}

// Puts another DRF in place of one that goes, in both fields, as one DRF may serve as upper and
// lower frame. The made flag moves the marker along: with false the marker is cleared, and the new
// DRF is then saved even when empty.
void ToleranceElement::CiteInstead(const ElementBase* gone, ElementBase* instead, bool made) noexcept {
  if (drf_ == gone) {
    drf_ = instead;
    madeDrf_ = made ? instead : nullptr;
  }
  if (lowerDrf_ == gone) {
    lowerDrf_ = instead;
    madeLowerDrf_ = made ? instead : nullptr;
  }
}

// Checks both fields without stopping at the first, since the same DRF may stand in each. True
// means at least one link was cleared.
bool ToleranceElement::DropReference(ElementBase* gone) {
  bool dropped = false;
  if (drf_ == gone) drf_ = nullptr, dropped = true;
  if (lowerDrf_ == gone) lowerDrf_ = nullptr, dropped = true;
  return dropped;
}

HRESULT ToleranceElement::GetCategory(APTolCategoryType* category) {
  QX_PM_CALL("IAPTolerance::GetCategory");
  if (!category) return E_POINTER;
  *category = category_;
  return S_OK;
}

HRESULT ToleranceElement::SetCategory(APTolCategoryType category) {
  QX_PM_CALL("IAPTolerance::SetCategory", static_cast<int>(category));
  // The same range as in ReadFields, so a category set here can be loaded again after a save.
  if (category < AP_TOL_CAT_LOC || category > AP_TOL_CAT_UNKNOWN) return E_INVALIDARG;
  category_ = category;
  // The category belongs to the interface both kinds share, so that IID is passed and not
  // KindIid().
  Changed(IID_IAPTolerance);
  return S_OK;
}

HRESULT ToleranceElement::GetToleranceFeature(IAPFeature** feature) {
  if (HRESULT hr = ClearOut(feature); FAILED(hr)) return hr;
  QX_PM_CALL("IAPTolerance::GetToleranceFeature");
  // The feature is the tolerance's owner, so there is no separate link to keep in step.
  return HandOut(owner_, feature);
}

// Makes the getter and setter of one plain field: the last line of the list below gives
// GetSizeType and SetSizeType on sizeType_. A value that Storable refuses leaves the field as it
// was and does not reach Changed. Neither method asks for the tolerance's kind.
#define QX_PM_TOL(Itf, Name, Type, field)              \
  HRESULT ToleranceElement::Get##Name(Type* value) {   \
    QX_PM_CALL(#Itf "::Get" #Name);                    \
    if (!value) return E_POINTER;                      \
    *value = field;                                    \
    return S_OK;                                       \
  }                                                    \
  HRESULT ToleranceElement::Set##Name(Type value) {    \
    QX_PM_CALL(#Itf "::Set" #Name, value);             \
    if (!Storable(value)) return E_INVALIDARG;         \
    field = value;                                     \
    Changed(KindIid());                                \
    return S_OK;                                       \
  }

// A setter sees only its own value, so the order of calls is free: going from 1 and 2 to 5 and 6,
// the minimum may be set first although it then lies above max_.
QX_PM_TOL(IAPGdtTolerance, GdtType, int, gdtType_)
QX_PM_TOL(IAPGdtTolerance, ZoneSize, double, zoneSize_)
QX_PM_TOL(IAPGdtTolerance, ZoneShape, int, zoneShape_)
QX_PM_TOL(IAPGdtTolerance, MaterialModifier, int, modifier_)
QX_PM_TOL(IAPGdtTolerance2, CompositeType, int, compositeType_)
QX_PM_TOL(IAPGdtTolerance2, LowerZoneSize, double, lowerZoneSize_)
QX_PM_TOL(IAPSizeTolerance, MinValue, double, min_)
QX_PM_TOL(IAPSizeTolerance, MaxValue, double, max_)
QX_PM_TOL(IAPSizeTolerance, SizeType, int, sizeType_)
#undef QX_PM_TOL

HRESULT ToleranceElement::GetFrameKind(int* kind) {
  // Answers from compositeType_, the field that GetCompositeType and SetCompositeType use.
  QX_PM_CALL("IAPGdtTolerance2::GetFrameKind");
  if (!kind) return E_POINTER;
  *kind = compositeType_;
  return S_OK;
}

// This and GetCompositeZoneSize return the value that SetLowerZoneSize stores, so they agree with
// GetLowerZoneSize at any time.
HRESULT ToleranceElement::GetLowerSegmentSize(double* size) {
  QX_PM_CALL("IAPGdtTolerance2::GetLowerSegmentSize");
  if (!size) return E_POINTER;
  *size = lowerZoneSize_;
  return S_OK;
}

HRESULT ToleranceElement::GetCompositeZoneSize(double* size) {
  QX_PM_CALL("IAPGdtTolerance2::GetCompositeZoneSize");
  if (!size) return E_POINTER;
  *size = lowerZoneSize_;
  return S_OK;
}

namespace {
// Shared by the upper and lower DRF, which is why the field comes by reference. A null drf passes
// without the checks; any other must be an element of the same document and of kind Drf. On
// refusal the field keeps its old link.
HRESULT SetDrfField(ToleranceElement* self, ElementBase*& field, IAPDrf* drf) {
  ElementBase* d = AsElement(drf);
  if (drf && (!d || d->doc() != self->doc() || d->kind() != Kind::Drf)) return E_INVALIDARG;
  field = d;
  return S_OK;
}
}  // namespace

HRESULT ToleranceElement::GetDrf(IAPDrf** drf) {
  if (HRESULT hr = ClearOut(drf); FAILED(hr)) return hr;
  QX_PM_CALL("IAPGdtTolerance::GetDrf");
  // Having no DRF is no error: the call returns S_OK, so a caller must look at the pointer and not
  // only at the result.
  return drf_ ? HandOut(drf_, drf) : S_OK;
}

HRESULT ToleranceElement::SetDrf(IAPDrf* drf) {
  QX_PM_CALL("IAPGdtTolerance::SetDrf", drf);
  // madeDrf_ is left alone. A DRF set here that differs from it is taken by WritesDrf as the
  // user's own and saved even when empty.
  HRESULT hr = SetDrfField(this, drf_, drf);
  if (SUCCEEDED(hr)) Changed(IID_IAPGdtTolerance);
  return hr;
}

// GetLowerSegmentDrf and GetCompositeDrf do the same under other names; all three read lowerDrf_,
// so a change to one belongs in the others.
HRESULT ToleranceElement::GetLowerDrf(IAPDrf** drf) {
  if (HRESULT hr = ClearOut(drf); FAILED(hr)) return hr;
  QX_PM_CALL("IAPGdtTolerance2::GetLowerDrf");
  return lowerDrf_ ? HandOut(lowerDrf_, drf) : S_OK;
}

HRESULT ToleranceElement::GetLowerSegmentDrf(IAPDrf** drf) {
  if (HRESULT hr = ClearOut(drf); FAILED(hr)) return hr;
  QX_PM_CALL("IAPGdtTolerance2::GetLowerSegmentDrf");
  return lowerDrf_ ? HandOut(lowerDrf_, drf) : S_OK;
}

HRESULT ToleranceElement::GetCompositeDrf(IAPDrf** drf) {
  if (HRESULT hr = ClearOut(drf); FAILED(hr)) return hr;
  QX_PM_CALL("IAPGdtTolerance2::GetCompositeDrf");
  return lowerDrf_ ? HandOut(lowerDrf_, drf) : S_OK;
}

HRESULT ToleranceElement::SetLowerDrf(IAPDrf* drf) {
  QX_PM_CALL("IAPGdtTolerance2::SetLowerDrf", drf);
  HRESULT hr = SetDrfField(this, lowerDrf_, drf);
  // Passes the IID of the base tolerance interface, as SetDrf does, although the method is called
  // through IAPGdtTolerance2.
  if (SUCCEEDED(hr)) Changed(IID_IAPGdtTolerance);
  return hr;
}

// ---- datums ---------------------------------------------------------------------------------

void DatumElement::WriteFields(XmlWriter& w) const {
  ElementBase::WriteFields(w);
  w.Ids("features", features_);
  if (isTarget_) w.Number("target", 1LL);
  w.Ints("targetNumbers", targetNumbers_);
}

// Features are only noted here; until ResolveLinks has run, features_ does not hold what the
// record names.
bool DatumElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  ctx.NoteLinks(this, kFeatures, r, "features");
  ctx.Long(r, "target", isTarget_);
  ctx.IntList(r, "targetNumbers", targetNumbers_);
  return !ctx.failed();
}

void DatumElement::ResolveLinks(LoadContext& ctx) {
  features_ = ctx.Links(this, kFeatures, IsFeature, "a feature");
  // Registers the datum with its features just as AddFeature does, so that the RemoveDependent
  // calls on removal have their counterpart for loaded datums too.
  for (ElementBase* f : features_) f->AddDependent(this);
}

void DatumElement::CollectLinks(std::vector<ElementBase*>& out) const {
  out.insert(out.end(), features_.begin(), features_.end());
}

// Takes back both halves of AddFeature, the list entry and the dependent registration. False means
// the datum did not hold the element, which RemoveFeature turns into E_FAIL.
bool DatumElement::DropReference(ElementBase* gone) {
  auto it = std::find(features_.begin(), features_.end(), gone);
  if (it == features_.end()) return false;
  features_.erase(it);
  gone->RemoveDependent(this);
  return true;
}

HRESULT DatumElement::GetNumFeatures(int* count) {
  QX_PM_CALL("IAPDatum::GetNumFeatures");
  if (!count) return E_POINTER;
  *count = static_cast<int>(features_.size());
  return S_OK;
}

HRESULT DatumElement::GetFeature(int index, IAPFeature** feature) {
  if (HRESULT hr = ClearOut(feature); FAILED(hr)) return hr;
  QX_PM_CALL("IAPDatum::GetFeature", index);
  if (index < 0 || index >= static_cast<int>(features_.size())) return E_INVALIDARG;
  return HandOut(features_[index], feature);
}

// The feature must be of the same document and of a feature kind, or the result is E_INVALIDARG.
// One that is already listed gives E_FAIL, so a caller can tell the two apart.
HRESULT DatumElement::AddFeature(IAPFeature* feature) {
  QX_PM_CALL("IAPDatum::AddFeature", feature);
  ElementBase* f = AsElement(feature);
  if (!f || f->doc() != doc() || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  if (std::find(features_.begin(), features_.end(), f) != features_.end()) return E_FAIL;
  features_.push_back(f);
  f->AddDependent(this);
  return S_OK;
}

HRESULT DatumElement::RemoveFeature(IAPFeature* feature) {
  QX_PM_CALL("IAPDatum::RemoveFeature", feature);
  ElementBase* f = AsElement(feature);
  if (!f) return E_INVALIDARG;
  return DropReference(f) ? S_OK : E_FAIL;
}

HRESULT DatumElement::RemoveFeatureByIndex(int index) {
  QX_PM_CALL("IAPDatum::RemoveFeatureByIndex", index);
  if (index < 0 || index >= static_cast<int>(features_.size())) return E_INVALIDARG;
  // Fetched before the erase, which moves the next feature into this slot: of A, B and C, index 1
  // is C afterwards.
  ElementBase* f = features_[index];
  features_.erase(features_.begin() + index);
  f->RemoveDependent(this);
  return S_OK;
}

HRESULT DatumElement::GetIsTarget(long* isTarget) {
  QX_PM_CALL("IAPDatum2::GetIsTarget");
  if (!isTarget) return E_POINTER;
  *isTarget = isTarget_;
  return S_OK;
}

HRESULT DatumElement::SetIsTarget(long isTarget) {
  QX_PM_CALL("IAPDatum2::SetIsTarget", isTarget);
  // Stored as 0 or 1, so setting 5 reads back as 1.
  isTarget_ = isTarget ? 1 : 0;
  return S_OK;
}

// Takes decimal digits only, so "-1" and "A1" are refused. Leading zeros are lost: "007" is kept
// as 7 and read back as "7". The same number may be added more than once.
HRESULT DatumElement::AddTargetNumber(const char* number) {
  QX_PM_CALL("IAPDatum2::AddTargetNumber", number ? number : "");
  if (!number || !*number) return E_INVALIDARG;
  // Kept as numbers, so the saved form stays a plain number list.
  long long value = 0;
  for (const char* c = number; *c; ++c) {
    if (*c < '0' || *c > '9') return E_INVALIDARG;
    value = value * 10 + (*c - '0');
    // Tested after each digit, so value is at most 2147483647 before the next step and the
    // multiplication by 10 stays far inside a long long, however long the text is.
    if (value > 2147483647LL) return E_INVALIDARG;
  }
  targetNumbers_.push_back(static_cast<int>(value));
  return S_OK;
}

HRESULT DatumElement::GetNumTargetNumbers(int* count) {
  QX_PM_CALL("IAPDatum2::GetNumTargetNumbers");
  if (!count) return E_POINTER;
  *count = static_cast<int>(targetNumbers_.size());
  return S_OK;
}

HRESULT DatumElement::GetTargetNumber(int index, char* buffer, long size) {
  QX_PM_CALL("IAPDatum2::GetTargetNumber", index, size);
  if (!buffer || size <= 0) return E_POINTER;
  buffer[0] = '\0';
  if (index < 0 || index >= static_cast<int>(targetNumbers_.size())) return E_INVALIDARG;
  std::string text = std::to_string(targetNumbers_[index]);
  // The end mark needs room as well: "12" fits a size of 3, while a size of 2 gives E_OUTOFMEMORY
  // and leaves the empty string set above.
  if (static_cast<long>(text.size()) >= size) return E_OUTOFMEMORY;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return S_OK;
}

// Goes by position and not by the number itself; later entries move down by one.
HRESULT DatumElement::RemoveTargetNumber(int index) {
  QX_PM_CALL("IAPDatum2::RemoveTargetNumber", index);
  if (index < 0 || index >= static_cast<int>(targetNumbers_.size())) return E_INVALIDARG;
  targetNumbers_.erase(targetNumbers_.begin() + index);
  return S_OK;
}

// ---- datum reference frames -------------------------------------------------------------------

void DrfElement::WriteFields(XmlWriter& w) const {
  ElementBase::WriteFields(w);
  static constexpr XmlWriter::Name names[3] = {"primary", "secondary", "tertiary"};
  static constexpr XmlWriter::Name mods[3] = {"primaryModifiers", "secondaryModifiers", "tertiaryModifiers"};
  // A level is saved as two lists that belong together by position: the first modifier goes with
  // the first datum. An empty level writes neither. The names must match those in ReadFields.
  for (int l = 0; l < 3; ++l) {
    if (levels_[l].empty()) continue;
    std::vector<ElementBase*> datums;
    std::vector<int> modifiers;
    for (const Ref& r : levels_[l]) {
      datums.push_back(r.datum);
      modifiers.push_back(r.modifier);
    }
    w.Ids(names[l], datums);
    w.Ints(mods[l], modifiers);
  }
}

bool DrfElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  static const char* const names[3] = {"primary", "secondary", "tertiary"};
  static const char* const mods[3] = {"primaryModifiers", "secondaryModifiers", "tertiaryModifiers"};
  for (int l = 0; l < 3; ++l) {
    ctx.NoteLinks(this, static_cast<std::uint8_t>(kLevel0 + l), r, names[l]);
    std::vector<int> modifiers;
    ctx.IntList(r, mods[l], modifiers);
    // Datums come with the links; the modifiers wait in the level for now.
    levels_[l].clear();
    // The level now has one entry per modifier, and ResolveLinks compares that count with the
    // number of datums.
    for (int m : modifiers) levels_[l].push_back({nullptr, m});
  }
  return !ctx.failed();
}

// Completes the entries that ReadFields left with a null datum, so it must run after it. A level
// that is absent has no datums and no modifiers and passes.
void DrfElement::ResolveLinks(LoadContext& ctx) {
  for (int l = 0; l < 3; ++l) {
    std::vector<ElementBase*> datums = ctx.Links(this, static_cast<std::uint8_t>(kLevel0 + l), IsDatum, "a datum");
    if (datums.size() != levels_[l].size()) {
      // The failed() test keeps an error that Links has already reported from being followed by a
      // second one about the count, which would only be its result.
      if (!ctx.failed()) ctx.Fail(ctx.LineOf(this), "datums and modifiers of a DRF level do not match");
      return;
    }
    for (std::size_t i = 0; i < datums.size(); ++i) {
      // Looks only at the datums before position i: for A, B, A the third is found at position 0
      // and the load fails. Levels are checked one by one, so a datum may stand in two of them.
      if (std::find(datums.begin(), datums.begin() + static_cast<std::ptrdiff_t>(i), datums[i]) !=
          datums.begin() + static_cast<std::ptrdiff_t>(i)) {
        if (!ctx.failed()) ctx.Fail(ctx.LineOf(this), "a datum stands twice in one level of a DRF");
        return;
      }
      levels_[l][i].datum = datums[i];
    }
  }
}

// An entry has no datum between ReadFields and ResolveLinks, or after a load that failed there;
// such entries are passed over.
void DrfElement::CollectLinks(std::vector<ElementBase*>& out) const {
  for (const auto& level : levels_)
    for (const Ref& r : level)
      if (r.datum) out.push_back(r.datum);
}

// Goes through all three levels, as one datum may stand in several. Datum and modifier share an
// entry and leave together, so the pairs stay matched. Add registers no dependent on the datum, so
// there is none to remove, unlike in DatumElement.
bool DrfElement::DropReference(ElementBase* gone) {
  bool dropped = false;
  for (auto& level : levels_) {
    auto before = level.size();
    level.erase(std::remove_if(level.begin(), level.end(), [&](const Ref& r) { return r.datum == gone; }),
                level.end());
    dropped = dropped || level.size() != before;
  }
  return dropped;
}

// The level must be 0, 1 or 2: it indexes names and levels_ without a check, here and in Get, Add
// and Remove. The first macro argument is false in the two reading methods and true in the two
// that change the frame.
HRESULT DrfElement::Count(int level, int* count) {
  static const char* const names[3] = {"IAPDrf::GetNumPrimaryDatums", "IAPDrf::GetNumSecondaryDatums",
                                       "IAPDrf::GetNumTertiaryDatums"};
  QX_PM_CALL_AS(false, names[level]);
  if (!count) return E_POINTER;
  *count = static_cast<int>(levels_[level].size());
  return S_OK;
}

HRESULT DrfElement::Get(int level, int index, IAPDatum** datum, int* modifier) {
  static const char* const names[3] = {"IAPDrf::GetPrimaryDatum", "IAPDrf::GetSecondaryDatum",
                                       "IAPDrf::GetTertiaryDatum"};
  if (HRESULT hr = ClearOut(datum); FAILED(hr)) return hr;
  QX_PM_CALL_AS(false, names[level], index);
  if (!modifier) return E_POINTER;
  // A bad index returns before modifier is written, so the caller's number stays as it was.
  if (index < 0 || index >= static_cast<int>(levels_[level].size())) return E_INVALIDARG;
  *modifier = levels_[level][index].modifier;
  return HandOut(levels_[level][index].datum, datum);
}

// Refuses a datum that already stands in the level, the rule ResolveLinks applies on load, so a
// frame built by these calls does not fail that check later. Unlike DatumElement::AddFeature, a
// duplicate gives E_INVALIDARG. The same datum may still go into another level.
HRESULT DrfElement::Add(int level, IAPDatum* datum, int modifier) {
  static const char* const names[3] = {"IAPDrf::AddPrimaryDatum", "IAPDrf::AddSecondaryDatum",
                                       "IAPDrf::AddTertiaryDatum"};
  QX_PM_CALL_AS(true, names[level], datum, modifier);
  ElementBase* d = AsElement(datum);
  if (!d || d->doc() != doc() || d->kind() != Kind::Datum) return E_INVALIDARG;
  // A datum stands at most once in a level.
  for (const auto& entry : levels_[level])
    if (entry.datum == d) return E_INVALIDARG;
  levels_[level].push_back({d, modifier});
  return S_OK;
}

// Later datums of the level move down by one, so a caller removing several by index should start
// from the highest.
HRESULT DrfElement::Remove(int level, int index) {
  static const char* const names[3] = {"IAPDrf::RemovePrimaryDatum", "IAPDrf::RemoveSecondaryDatum",
                                       "IAPDrf::RemoveTertiaryDatum"};
  QX_PM_CALL_AS(true, names[level], index);
  if (index < 0 || index >= static_cast<int>(levels_[level].size())) return E_INVALIDARG;
  levels_[level].erase(levels_[level].begin() + index);
  return S_OK;
}

}  // namespace qx::procmodel
