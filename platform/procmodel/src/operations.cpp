// Operations, constraints, custom operations and measurement groups.
#include <algorithm>
#include <cmath>

#include "document.h"
#include "elements.h"
#include "persist.h"

namespace qx::procmodel {
namespace {

// Keys under which ReadFields notes links and ResolveLinks fetches them again, together with the
// element. They need to differ only within one class, so constraints, objects, reference targets
// and group members can share 2. A constraint has two lists and therefore uses 2 and 3.
enum Field : std::uint8_t { kConstraints = 2, kObjects = 2, kTargets = 3, kRefTargets = 2, kMembers = 2 };

// The kinds that are built as OperationElement and may be named by a constraint. Custom operations
// are not among them.
bool IsOperation(Kind k) {
  return k == Kind::AssemblyOperation || k == Kind::KinematicOperation || k == Kind::MeasurementOperation;
}

}  // namespace


// The stored-results calls both operation kinds share; their setters notify
// no sink (a simulation model is being read while they run).
#define QX_PM_RESULT_METHODS(Class, I2, I3)                                                        \
  HRESULT Class::GetResults(int* stored) {                                                         \
    QX_PM_CALL(I2 "::GetResults");                                                                 \
    if (!stored) return E_POINTER;                                                                 \
    *stored = results_.HasValues() ? 1 : 0;                                                        \
    return S_OK;                                                                                   \
  }                                                                                                \
  HRESULT Class::SetResults(IUnknown* results) {                                                   \
    QX_PM_CALL(I2 "::SetResults", results);                                                        \
    return results_.SetResults(results);                                                           \
  }                                                                                                \
  HRESULT Class::GetNumResultEntries(int* count) {                                                 \
    QX_PM_CALL(I2 "::GetNumResultEntries");                                                        \
    if (!count) return E_POINTER;                                                                  \
    *count = static_cast<int>(results_.hlmContributors.size());                                    \
    return S_OK;                                                                                   \
  }                                                                                                \
  HRESULT Class::RemoveResultEntry(int index) {                                                    \
    QX_PM_CALL(I2 "::RemoveResultEntry", index);                                                   \
    return ResultStore::Remove(results_.hlmContributors, index);                                   \
  }                                                                                                \
  HRESULT Class::GetNumHlmContributors(int* count) {                                               \
    QX_PM_CALL(I2 "::GetNumHlmContributors");                                                      \
    if (!count) return E_POINTER;                                                                  \
    *count = static_cast<int>(results_.hlmContributors.size());                                    \
    return S_OK;                                                                                   \
  }                                                                                                \
  HRESULT Class::GetHlmContributor(int index, char* name, long size, double* percent, int* drfIndex) { \
    QX_PM_CALL(I2 "::GetHlmContributor", index);                                                   \
    return ResultStore::Get(results_.hlmContributors, index, name, size, percent, drfIndex);       \
  }                                                                                                \
  HRESULT Class::RemoveHlmContributor(int index) {                                                 \
    QX_PM_CALL(I2 "::RemoveHlmContributor", index);                                                \
    return ResultStore::Remove(results_.hlmContributors, index);                                   \
  }                                                                                                \
  HRESULT Class::AddHlmContributor(const char* name, double percent, int drfIndex) {               \
    QX_PM_CALL(I2 "::AddHlmContributor", name, percent, drfIndex);                                 \
    return ResultStore::Add(results_.hlmContributors, name, percent, drfIndex);                    \
  }                                                                                                \
  HRESULT Class::SetNumResultValues(int count) {                                                   \
    QX_PM_CALL(I2 "::SetNumResultValues", count);                                                  \
    return results_.SetCount(count);                                                               \
  }                                                                                                \
  HRESULT Class::GetNumResultValues(int* count) {                                                  \
    QX_PM_CALL(I2 "::GetNumResultValues");                                                         \
    if (!count) return E_POINTER;                                                                  \
    *count = static_cast<int>(results_.values.size());                                             \
    return S_OK;                                                                                   \
  }                                                                                                \
  HRESULT Class::SetResultValue(int index, double value) {                                         \
    QX_PM_CALL(I2 "::SetResultValue", index, value);                                              \
    return results_.SetValue(index, value);                                                        \
  }                                                                                                \
  HRESULT Class::GetResultValue(int index, double* value) {                                        \
    QX_PM_CALL(I2 "::GetResultValue", index);                                                      \
    return results_.GetValue(index, value);                                                        \
  }                                                                                                \
  HRESULT Class::SetResultNominal(double nominal) {                                                \
    QX_PM_CALL(I2 "::SetResultNominal", nominal);                                                  \
    HRESULT hr = ResultStore::SetNumber(results_.nominal, nominal);                                \
    if (SUCCEEDED(hr)) results_.nominalSet = true;                                                 \
    return hr;                                                                                     \
  }                                                                                                \
  HRESULT Class::GetResultNominal(int* isSet, double* nominal) {                                   \
    QX_PM_CALL(I2 "::GetResultNominal");                                                           \
    if (!isSet || !nominal) return E_POINTER;                                                      \
    *isSet = results_.nominalSet ? 1 : 0;                                                          \
    *nominal = results_.nominal;                                                                   \
    return S_OK;                                                                                   \
  }                                                                                                \
  HRESULT Class::SetResultStdDeviation(double deviation) {                                         \
    QX_PM_CALL(I3 "::SetResultStdDeviation", deviation);                                           \
    return ResultStore::SetNumber(results_.stdDev, deviation);                                     \
  }                                                                                                \
  HRESULT Class::GetResultStdDeviation(double* deviation) {                                        \
    QX_PM_CALL(I3 "::GetResultStdDeviation");                                                      \
    if (!deviation) return E_POINTER;                                                              \
    *deviation = results_.stdDev;                                                                  \
    return S_OK;                                                                                   \
  }                                                                                                \
  HRESULT Class::SetHlmValue(double value) {                                                       \
    QX_PM_CALL(I3 "::SetHlmValue", value);                                                         \
    return ResultStore::SetNumber(results_.hlm, value);                                            \
  }                                                                                                \
  HRESULT Class::GetHlmValue(double* value) {                                                      \
    QX_PM_CALL(I3 "::GetHlmValue");                                                                \
    if (!value) return E_POINTER;                                                                  \
    *value = results_.hlm;                                                                         \
    return S_OK;                                                                                   \
  }

// ---- operations ---------------------------------------------------------------------------

void OperationElement::WriteFields(XmlWriter& w) const {
  // Values at their default are left out, and ReadFields then keeps what the member was
  // initialised with. Changing a default therefore means changing the condition here too, or
  // stored documents would read back differently.
  ElementBase::WriteFields(w);
  // A bare write leaves out the ids of the constraints; the operation's own values are written the
  // same either way.
  if (!w.bare) w.Ids("constraints", constraints_);
  if (!active_) w.Number("active", 0LL);
  if (updateMark_) w.Number("updateMark", 1LL);
  if (inactiveMark_) w.Number("inactiveMark", 1LL);
  if (activationFlag_) w.Number("activationFlag", static_cast<long long>(activationFlag_));
  if (stateFlag_) w.Number("stateFlag", static_cast<long long>(stateFlag_));
  // The same class serves several operation kinds, but only a measurement has these values. They
  // are written in full, defaults included, as one nested record.
  if (kind() == Kind::MeasurementOperation) {
    const Measurement& m = measurement_;
    w.BeginSub("measurement");
    w.Number("type", static_cast<long long>(m.type));
    w.Numbers("direction", m.direction.data(), 3);
    w.Number("low", m.low);
    w.Number("high", m.high);
    w.Number("relative", static_cast<long long>(m.relative));
    w.Number("limitsSpecified", static_cast<long long>(m.limitsSpecified));
    w.EndSub();
  }
  results_.Write(w);
}

bool OperationElement::ReadFields(const Record& r, LoadContext& ctx) {
  // Reads plain values and merely notes the constraint ids. The elements behind the ids may come
  // later in the file, so pointers are first looked up in ResolveLinks.
  if (!ElementBase::ReadFields(r, ctx)) return false;
  ctx.NoteLinks(this, kConstraints, r, "constraints");
  ctx.Long(r, "active", active_);
  ctx.Long(r, "updateMark", updateMark_);
  ctx.Long(r, "inactiveMark", inactiveMark_);
  ctx.Long(r, "activationFlag", activationFlag_);
  ctx.Long(r, "stateFlag", stateFlag_);
  for (std::size_t i = 0; i < r.subCount; ++i) {
    const Record& s = r.subs[i];
    if (s.tag == "measurement") {
      // The reader fills an int, so the enumeration goes through one. It starts from the current
      // type, which stays if the record has none.
      int type = measurement_.type;
      ctx.Int(s, "type", type);
      measurement_.type = static_cast<APMeasureType>(type);
      ctx.Doubles(s, "direction", measurement_.direction.data(), 3);
      ctx.Double(s, "low", measurement_.low);
      ctx.Double(s, "high", measurement_.high);
      ctx.Long(s, "relative", measurement_.relative);
      ctx.Long(s, "limitsSpecified", measurement_.limitsSpecified);
    }
  }
  // After a failure the stored results are not read at all; the return value tells the loader to
  // stop with this element.
  if (!ctx.failed()) results_.Read(r, ctx);
  return !ctx.failed();
}

// Turns the noted ids into pointers and takes hold of each constraint. This may run before or
// after a constraint has resolved its own links; see ConstraintElement::ResolveLinks for why both
// orders give the same result.
void OperationElement::ResolveLinks(LoadContext& ctx) {
  ElementBase::ResolveLinks(ctx);
  constraints_ = ctx.Links(this, kConstraints, IsConstraint, "a constraint");
  for (ElementBase* c : constraints_) {
    auto* con = static_cast<ConstraintElement*>(c);
    // A constraint has at most one holder. Attaching it a second time would enter it twice with
    // its features, so the load fails with the line of the second operation, and the first holder
    // stays as it was.
    if (con->holder()) {
      ctx.Fail(ctx.LineOf(this), "constraint " + std::to_string(c->id()) + " belongs to two operations");
      continue;
    }
    con->AttachTo(this);
  }
}

// Constraints belong to their operation, so they are reported here and not as links. That is why
// CollectLinks below adds nothing and DropReference has nothing to drop.
void OperationElement::CollectOwned(std::vector<ElementBase*>& out) const {
  out.insert(out.end(), constraints_.begin(), constraints_.end());
}

void OperationElement::CollectLinks(std::vector<ElementBase*>&) const {}
bool OperationElement::DropReference(ElementBase*) { return false; }

HRESULT OperationElement::GetNumConstraints(int* count) {
  QX_PM_CALL("IAPOperation::GetNumConstraints");
  if (!count) return E_POINTER;
  *count = static_cast<int>(constraints_.size());
  return S_OK;
}

// The out pointer is cleared before the index is looked at, so a failed call leaves no stale
// pointer behind.
HRESULT OperationElement::GetConstraint(int index, IAPConstraint** constraint) {
  if (HRESULT hr = ClearOut(constraint); FAILED(hr)) return hr;
  QX_PM_CALL("IAPOperation::GetConstraint", index);
  if (index < 0 || index >= static_cast<int>(constraints_.size())) return E_INVALIDARG;
  return HandOut(constraints_[index], constraint);
}

// Takes a constraint of the same document that no operation holds yet, and puts it at the end of
// the list. From then on its features list it as a dependent.
HRESULT OperationElement::AddConstraint(IAPConstraint* constraint) {
  QX_PM_CALL("IAPOperation::AddConstraint", constraint);
  ElementBase* c = AsElement(constraint);
  if (!c || c->doc() != doc() || c->kind() != Kind::Constraint) return E_INVALIDARG;
  auto* con = static_cast<ConstraintElement*>(c);
  if (con->holder()) return E_FAIL;  // held already, by this operation or another
  constraints_.push_back(c);
  // AttachTo can run out of memory. Taking the entry off again keeps the two sides in step: an
  // operation lists exactly those constraints that name it as holder.
  try {
    con->AttachTo(this);
  } catch (...) {
    constraints_.pop_back();
    throw;
  }
  return S_OK;
}

// A constraint that is not in this operation gives E_FAIL, even if another operation holds it.
// After the call it is free and can be added elsewhere.
HRESULT OperationElement::RemoveConstraint(IAPConstraint* constraint) {
  QX_PM_CALL("IAPOperation::RemoveConstraint", constraint);
  ElementBase* c = AsElement(constraint);
  auto it = std::find(constraints_.begin(), constraints_.end(), c);
  if (!c || it == constraints_.end()) return E_FAIL;
  constraints_.erase(it);
  static_cast<ConstraintElement*>(c)->Detach();
  return S_OK;
}

HRESULT OperationElement::RemoveConstraintByIndex(int index) {
  QX_PM_CALL("IAPOperation::RemoveConstraintByIndex", index);
  if (index < 0 || index >= static_cast<int>(constraints_.size())) return E_INVALIDARG;
  // Detached before the erase, because the pointer is read from the slot that is about to go.
  static_cast<ConstraintElement*>(constraints_[index])->Detach();
  constraints_.erase(constraints_.begin() + index);
  return S_OK;
}

// Frees the constraints in one go but does not destroy them. Detaching comes first, as the list is
// the only way to reach them from here.
void OperationElement::LetGoOfConstraints() {
  for (ElementBase* c : constraints_) static_cast<ConstraintElement*>(c)->Detach();
  constraints_.clear();
}

// The quiet form of RemoveConstraint: a constraint that is not held is simply ignored, and no
// result comes back. It is noexcept, so nothing that can throw may be added to it.
void OperationElement::LetGoOf(ElementBase* constraint) noexcept {
  auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
  if (it == constraints_.end()) return;
  constraints_.erase(it);
  static_cast<ConstraintElement*>(constraint)->Detach();
}

HRESULT OperationElement::GetActive(long* active) {
  QX_PM_CALL("IAPOperation2::GetActive");
  if (!active) return E_POINTER;
  *active = active_;
  return S_OK;
}

// Kept as 1 or 0 and announced through Changed under the interface that declares it. The marks and
// flags further down are stored without such a call.
HRESULT OperationElement::SetActive(long active) {
  QX_PM_CALL("IAPOperation2::SetActive", active);
  active_ = active ? 1 : 0;
  Changed(IID_IAPOperation2);
  return S_OK;
}

HRESULT OperationElement::GetUpdateMark(long* marked) {
  QX_PM_CALL("IAPOperation3::GetUpdateMark");
  if (!marked) return E_POINTER;
  *marked = updateMark_;
  return S_OK;
}

HRESULT OperationElement::SetUpdateMark(long marked) {
  QX_PM_CALL("IAPOperation3::SetUpdateMark", marked);
  // Marks are reduced to 1 or 0. A zero is not written to the file, since WriteFields leaves it
  // out.
  updateMark_ = marked ? 1 : 0;
  return S_OK;
}

HRESULT OperationElement::SetInactiveMark(long marked) {
  QX_PM_CALL("IAPOperation3::SetInactiveMark", marked);
  inactiveMark_ = marked ? 1 : 0;
  return S_OK;
}

// Kept as given, unlike the marks, because this is a number and not a yes or no.
HRESULT OperationElement::SetStateFlag(int flag) {
  QX_PM_CALL("IAPOperation3::SetStateFlag", flag);
  stateFlag_ = flag;
  return S_OK;
}

// Writes three doubles, so the caller's array must have room for them. The vector comes back as it
// was stored, with no scaling to unit length.
HRESULT OperationElement::GetMeasurementDirection(double* ijk) {
  QX_PM_CALL("IAPMeasurementOperation::GetMeasurementDirection");
  if (!ijk) return E_POINTER;
  for (int i = 0; i < 3; ++i) ijk[i] = measurement_.direction[static_cast<std::size_t>(i)];
  return S_OK;
}

// The mean lives in the result store next to the other results, and setting it does not call
// Changed.
HRESULT OperationElement::SetResultMean(double mean) {
  QX_PM_CALL("IAPMeasurementOperation4::SetResultMean", mean);
  return ResultStore::SetNumber(results_.mean, mean);
}

HRESULT OperationElement::GetResultMean(double* mean) {
  QX_PM_CALL("IAPMeasurementOperation4::GetResultMean");
  if (!mean) return E_POINTER;
  *mean = results_.mean;
  return S_OK;
}

// The two mean shift values are separate numbers; setting one leaves the other as it was.
HRESULT OperationElement::SetMeanShiftValue(double value) {
  QX_PM_CALL("IAPMeasurementOperation4::SetMeanShiftValue", value);
  return ResultStore::SetNumber(results_.shift, value);
}

HRESULT OperationElement::GetMeanShiftValue(double* value) {
  QX_PM_CALL("IAPMeasurementOperation4::GetMeanShiftValue");
  if (!value) return E_POINTER;
  *value = results_.shift;
  return S_OK;
}

HRESULT OperationElement::SetMeanShiftValue2(double value) {
  QX_PM_CALL("IAPMeasurementOperation4::SetMeanShiftValue2", value);
  return ResultStore::SetNumber(results_.shift2, value);
}

HRESULT OperationElement::GetMeanShiftValue2(double* value) {
  QX_PM_CALL("IAPMeasurementOperation4::GetMeanShiftValue2");
  if (!value) return E_POINTER;
  *value = results_.shift2;
  return S_OK;
}

// Counts the mean shift contributors, a list apart from the HLM contributors that
// GetNumHlmContributors counts. An index from one list means nothing in the other.
HRESULT OperationElement::GetNumMeanShiftContributors(int* count) {
  QX_PM_CALL("IAPMeasurementOperation4::GetNumMeanShiftContributors");
  if (!count) return E_POINTER;
  *count = static_cast<int>(results_.shiftContributors.size());
  return S_OK;
}

// The name goes to the caller's buffer of the given size, and the percentage and index come with
// it, so one call reads a whole entry.
HRESULT OperationElement::GetMeanShiftContributor(int index, char* name, long size, double* percent,
                                                  int* drfIndex) {
  QX_PM_CALL("IAPMeasurementOperation4::GetMeanShiftContributor", index);
  return ResultStore::Get(results_.shiftContributors, index, name, size, percent, drfIndex);
}

// Works on the mean shift list alone; the HLM contributors keep their entries and indexes.
HRESULT OperationElement::RemoveMeanShiftContributor(int index) {
  QX_PM_CALL("IAPMeasurementOperation4::RemoveMeanShiftContributor", index);
  return ResultStore::Remove(results_.shiftContributors, index);
}

HRESULT OperationElement::AddMeanShiftContributor(const char* name, double percent, int drfIndex) {
  QX_PM_CALL("IAPMeasurementOperation4::AddMeanShiftContributor", name, percent, drfIndex);
  return ResultStore::Add(results_.shiftContributors, name, percent, drfIndex);
}

HRESULT OperationElement::GetMeasurementType(APMeasureType* type) {
  QX_PM_CALL("IAPMeasurementOperation::GetMeasurementType");
  if (!type) return E_POINTER;
  *type = measurement_.type;
  return S_OK;
}

// Unlike SetActive, this keeps the number unchanged and does not call Changed. Setting it does not
// touch active_ either; the two are stored and written apart.
HRESULT OperationElement::SetActivationFlag(long flag) {
  QX_PM_CALL("IAPOperation3::SetActivationFlag", flag);
  activationFlag_ = flag;
  return S_OK;
}

HRESULT OperationElement::SetMeasurementType(APMeasureType type) {
  QX_PM_CALL("IAPMeasurementOperation::SetMeasurementType", static_cast<int>(type));
  measurement_.type = type;
  Changed(IID_IAPMeasurementOperation);
  return S_OK;
}

HRESULT OperationElement::SetMeasurementDirection(double i, double j, double k) {
  QX_PM_CALL("IAPMeasurementOperation::SetMeasurementDirection", i, j, k);
  // The three components are tested together before any is stored, so the old direction survives a
  // refused call. The vector is not scaled here: (0, 0, 2) is kept and read back as (0, 0, 2).
  if (!Storable({i, j, k})) return E_INVALIDARG;
  measurement_.direction = {i, j, k};
  Changed(IID_IAPMeasurementOperation);
  return S_OK;
}

namespace {
// Shared by both limit getters, so that the null test stands in one place.
HRESULT ReadNumber(double from, double* to) {
  if (!to) return E_POINTER;
  *to = from;
  return S_OK;
}
}  // namespace

HRESULT OperationElement::GetLowDesignLimit(double* value) {
  QX_PM_CALL("IAPMeasurementOperation::GetLowDesignLimit");
  return ReadNumber(measurement_.low, value);
}

// Sets the number only. Whether limits are specified is a flag of its own, changed by
// SetLimitsSpecified, and the other limit is not looked at.
HRESULT OperationElement::SetLowDesignLimit(double value) {
  QX_PM_CALL("IAPMeasurementOperation::SetLowDesignLimit", value);
  if (!Storable({value})) return E_INVALIDARG;
  measurement_.low = value;
  Changed(IID_IAPMeasurementOperation);
  return S_OK;
}

HRESULT OperationElement::GetHighDesignLimit(double* value) {
  QX_PM_CALL("IAPMeasurementOperation::GetHighDesignLimit");
  return ReadNumber(measurement_.high, value);
}

// Follows SetLowDesignLimit: a number that cannot be stored is refused before anything changes,
// and a good one is announced for the measurement interface.
HRESULT OperationElement::SetHighDesignLimit(double value) {
  QX_PM_CALL("IAPMeasurementOperation::SetHighDesignLimit", value);
  if (!Storable({value})) return E_INVALIDARG;
  measurement_.high = value;
  Changed(IID_IAPMeasurementOperation);
  return S_OK;
}

HRESULT OperationElement::GetIsRelative(long* relative) {
  QX_PM_CALL("IAPMeasurementOperation::GetIsRelative");
  if (!relative) return E_POINTER;
  *relative = measurement_.relative;
  return S_OK;
}

// Any nonzero argument becomes 1, which is also the form written to the nested measurement record.
HRESULT OperationElement::SetIsRelative(long relative) {
  QX_PM_CALL("IAPMeasurementOperation::SetIsRelative", relative);
  measurement_.relative = relative ? 1 : 0;
  Changed(IID_IAPMeasurementOperation);
  return S_OK;
}

HRESULT OperationElement::GetLimitsSpecified(long* specified) {
  QX_PM_CALL("IAPMeasurementOperation4::GetLimitsSpecified");
  if (!specified) return E_POINTER;
  *specified = measurement_.limitsSpecified;
  return S_OK;
}

// Independent of the limits themselves: clearing the flag keeps both numbers, so setting it again
// brings the same limits back.
HRESULT OperationElement::SetLimitsSpecified(long specified) {
  QX_PM_CALL("IAPMeasurementOperation4::SetLimitsSpecified", specified);
  measurement_.limitsSpecified = specified ? 1 : 0;
  Changed(IID_IAPMeasurementOperation);
  return S_OK;
}

// The calls for result entries and those for HLM contributors work on one and the same list. An
// entry removed through either shifts the indexes of both. The two texts are the interface names
// used in the call records.
QX_PM_RESULT_METHODS(OperationElement, "IAPMeasurementOperation2", "IAPMeasurementOperation3")

// ---- constraints ------------------------------------------------------------------------------

void ConstraintElement::WriteFields(XmlWriter& w) const {
  // The features are written even when no operation holds the constraint, as objects_ and targets_
  // are its own lists and do not depend on a holder.
  ElementBase::WriteFields(w);
  w.Ids("objects", objects_);
  w.Ids("targets", targets_);
  w.Number("type", static_cast<long long>(type_));
  // Presence in the file stands for the flag: a value of 0 that was set is written, and one that
  // was not set is left out.
  if (valueSet_) w.Number("value", value_);
  if (dimension_ != 0) w.Number("dimension", dimension_);
  if (kinematicType_) w.Number("kinematicType", static_cast<long long>(kinematicType_));
  // The usual weight is 100 and goes unwritten; a weight of 50 is written. The member's initial
  // value has to stay in step with this test.
  if (weight_ != 100) w.Number("weight", static_cast<long long>(weight_));
}

bool ConstraintElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  ctx.NoteLinks(this, kObjects, r, "objects");
  ctx.NoteLinks(this, kTargets, r, "targets");
  ctx.Int(r, "type", type_);
  // The counterpart of the writer's rule: finding the field sets the flag, whatever the number is.
  // Without it the flag stays clear and no value is read.
  if (r.Find("value")) {
    valueSet_ = 1;
    ctx.Double(r, "value", value_);
  }
  ctx.Double(r, "dimension", dimension_);
  ctx.Int(r, "kinematicType", kinematicType_);
  ctx.Int(r, "weight", weight_);
  return !ctx.failed();
}

void ConstraintElement::ResolveLinks(LoadContext& ctx) {
  // The links of a constraint and the hold of its operation may be resolved in either order. If
  // the constraint is first, it has no holder yet and stops below, and AttachTo later enters it
  // with the features. If the operation is first, AttachTo finds empty lists, and the loops below
  // do it. Either way each entry is counted once.
  objects_ = ctx.Links(this, kObjects, IsFeature, "a feature");
  targets_ = ctx.Links(this, kTargets, IsFeature, "a feature");
  // A constraint no operation of the file holds refers to nothing.
  if (!holder_) return;
  for (ElementBase* f : objects_) f->AddDependent(this);
  for (ElementBase* f : targets_) f->AddDependent(this);
}

// Objects come before targets, and a feature used twice is reported twice. The links are given
// whether or not the constraint is held.
void ConstraintElement::CollectLinks(std::vector<ElementBase*>& out) const {
  out.insert(out.end(), objects_.begin(), objects_.end());
  out.insert(out.end(), targets_.begin(), targets_.end());
}

// Takes a disappearing element out of both lists, however often it occurs. The result tells
// whether anything was removed.
bool ConstraintElement::DropReference(ElementBase* gone) {
  bool dropped = false;
  for (auto* list : {&objects_, &targets_}) {
    for (auto it = list->begin(); it != list->end();) {
      if (*it == gone) {
        // One entry in a list matches one AddDependent made while held. A free constraint made
        // none, so there is none to take back.
        if (holder_) gone->RemoveDependent(this);
        // Erasing gives the iterator to the next entry, so the loop advances by hand only when
        // nothing was erased.
        it = list->erase(it);
        dropped = true;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

// Makes op the holder and enters the constraint as a dependent of its features. Callers first
// check that there is no holder, since a second call would enter it again.
void ConstraintElement::AttachTo(ElementBase* op) {
  // Every feature lists it, or (memory run out) none does.
  std::vector<ElementBase*>* const lists[] = {&objects_, &targets_};
  // Counts the entries made so far, so that the undo below covers exactly those. With objects f1,
  // f2 and target f3, a failure at f3 leaves done at 2; the undo walks in the same order, takes
  // back f1 and f2, and skips f3.
  std::size_t done = 0;
  try {
    for (auto* list : lists)
      for (ElementBase* f : *list) {
        f->AddDependent(this);
        ++done;
      }
  } catch (...) {
    for (auto* list : lists)
      for (ElementBase* f : *list)
        if (done > 0) {
          f->RemoveDependent(this);
          --done;
        }
    throw;
  }
  // Set last, so a failed attach leaves the constraint free, just as it was before.
  holder_ = op;
  operation_ = op;
}

// The reverse of AttachTo. On a free constraint it takes nothing back from the features, but it
// still clears an operation named by SetOperation.
void ConstraintElement::Detach() {
  if (holder_)
    for (auto* list : {&objects_, &targets_})
      for (ElementBase* f : *list) f->RemoveDependent(this);
  holder_ = nullptr;
  operation_ = nullptr;
}

HRESULT ConstraintElement::GetOperation(IAPOperation** operation) {
  if (HRESULT hr = ClearOut(operation); FAILED(hr)) return hr;
  QX_PM_CALL("IAPConstraint::GetOperation");
  // No operation is an answer, not a failure.
  if (!operation_) return S_FALSE;
  // Reports operation_, which is the holder after AttachTo or the operation last named through
  // SetOperation.
  return HandOut(operation_, operation);
}

// Names an operation without being held by it: neither holder_ nor the operation's list changes,
// and no feature gains a dependent. Null clears the name. Becoming held is the business of
// OperationElement::AddConstraint.
HRESULT ConstraintElement::SetOperation(IAPOperation* operation) {
  QX_PM_CALL("IAPConstraint::SetOperation", operation);
  ElementBase* op = AsElement(operation);
  // A null argument passes this test, while a pointer that is not an operation of the same
  // document does not. Without the first condition, clearing would be refused as well.
  if (operation && (!op || op->doc() != doc() || !IsOperation(op->kind()))) return E_INVALIDARG;
  operation_ = op;
  return S_OK;
}

// The common part of adding an object or a target. The same feature may be added more than once,
// each time as an entry of its own.
HRESULT ConstraintElement::AddFeature(std::vector<ElementBase*>& list, IAPFeature* feature) {
  ElementBase* f = AsElement(feature);
  if (!f || f->doc() != doc() || !IsFeatureKind(f->kind())) return E_INVALIDARG;
  list.push_back(f);
  // While free, the constraint is not entered with its features; AttachTo makes up for that when
  // an operation takes it. While held, the entry is made at once, and the list is put back if that
  // fails.
  if (holder_) {
    try {
      f->AddDependent(this);
    } catch (...) {
      list.pop_back();
      throw;
    }
  }
  return S_OK;
}

HRESULT ConstraintElement::RemoveFeatureAt(std::vector<ElementBase*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return E_INVALIDARG;
  // Done before the erase, while the slot still holds the feature. If the feature has another
  // entry in the constraint, that one keeps its own dependent.
  if (holder_) list[index]->RemoveDependent(this);
  list.erase(list.begin() + index);
  return S_OK;
}

HRESULT ConstraintElement::GetNumObjectFeatures(int* count) {
  QX_PM_CALL("IAPConstraint::GetNumObjectFeatures");
  if (!count) return E_POINTER;
  *count = static_cast<int>(objects_.size());
  return S_OK;
}

// Index 0 is the feature from which Utilities finds the part that an operation moves, so the order
// of the objects matters.
HRESULT ConstraintElement::GetObjectFeature(int index, IAPFeature** feature) {
  if (HRESULT hr = ClearOut(feature); FAILED(hr)) return hr;
  QX_PM_CALL("IAPConstraint::GetObjectFeature", index);
  if (index < 0 || index >= static_cast<int>(objects_.size())) return E_INVALIDARG;
  return HandOut(objects_[index], feature);
}

HRESULT ConstraintElement::AddObjectFeature(IAPFeature* feature) {
  QX_PM_CALL("IAPConstraint::AddObjectFeature", feature);
  return AddFeature(objects_, feature);
}

// Later objects move down by one. If the first goes, the second becomes the one that decides the
// moved part.
HRESULT ConstraintElement::RemoveObjectFeatureByIndex(int index) {
  QX_PM_CALL("IAPConstraint::RemoveObjectFeatureByIndex", index);
  return RemoveFeatureAt(objects_, index);
}

HRESULT ConstraintElement::GetNumTargetFeatures(int* count) {
  QX_PM_CALL("IAPConstraint::GetNumTargetFeatures");
  if (!count) return E_POINTER;
  *count = static_cast<int>(targets_.size());
  return S_OK;
}

// The first target leads Utilities to the part on the other side of the constraint, in
// GetPairObjects and GetKinematicParts.
HRESULT ConstraintElement::GetTargetFeature(int index, IAPFeature** feature) {
  if (HRESULT hr = ClearOut(feature); FAILED(hr)) return hr;
  QX_PM_CALL("IAPConstraint::GetTargetFeature", index);
  if (index < 0 || index >= static_cast<int>(targets_.size())) return E_INVALIDARG;
  return HandOut(targets_[index], feature);
}

HRESULT ConstraintElement::AddTargetFeature(IAPFeature* feature) {
  QX_PM_CALL("IAPConstraint::AddTargetFeature", feature);
  return AddFeature(targets_, feature);
}

HRESULT ConstraintElement::RemoveTargetFeatureByIndex(int index) {
  QX_PM_CALL("IAPConstraint::RemoveTargetFeatureByIndex", index);
  return RemoveFeatureAt(targets_, index);
}

HRESULT ConstraintElement::GetConstraintType(int* type) {
  QX_PM_CALL("IAPConstraint::GetConstraintType");
  if (!type) return E_POINTER;
  *type = type_;
  return S_OK;
}

// The number is kept without a test of its range, and it is written to the file even if it is 0.
HRESULT ConstraintElement::SetConstraintType(int type) {
  QX_PM_CALL("IAPConstraint::SetConstraintType", type);
  type_ = type;
  return S_OK;
}

HRESULT ConstraintElement::IsValueSet(long* set) {
  QX_PM_CALL("IAPConstraint::IsValueSet");
  if (!set) return E_POINTER;
  *set = valueSet_;
  return S_OK;
}

// Succeeds whether or not a value was set; a caller that needs to tell a real value from the
// initial one asks IsValueSet.
HRESULT ConstraintElement::GetValue(double* value) {
  QX_PM_CALL("IAPConstraint::GetValue");
  if (!value) return E_POINTER;
  *value = value_;
  return S_OK;
}

HRESULT ConstraintElement::SetValue(double value) {
  QX_PM_CALL("IAPConstraint::SetValue", value);
  if (!Storable({value})) return E_INVALIDARG;
  // Number and flag change together, and only after the test, so a refused number does not make
  // the value count as set.
  value_ = value;
  valueSet_ = 1;
  return S_OK;
}

HRESULT ConstraintElement::GetKinematicType(int* type) {
  QX_PM_CALL("IAPConstraint2::GetKinematicType");
  if (!type) return E_POINTER;
  *type = kinematicType_;
  return S_OK;
}

// Zero is what the file leaves out, so a constraint stored with 0 reads back the same as one that
// was not given a kinematic type.
HRESULT ConstraintElement::SetKinematicType(int type) {
  QX_PM_CALL("IAPConstraint2::SetKinematicType", type);
  kinematicType_ = type;
  return S_OK;
}

HRESULT ConstraintElement::GetDimension(double* dimension) {
  QX_PM_CALL("IAPConstraint2::GetDimension");
  if (!dimension) return E_POINTER;
  *dimension = dimension_;
  return S_OK;
}

// Has no flag beside it, unlike the value: a dimension of 0 is not written and cannot be told from
// one that was not set.
HRESULT ConstraintElement::SetDimension(double dimension) {
  QX_PM_CALL("IAPConstraint2::SetDimension", dimension);
  if (!Storable({dimension})) return E_INVALIDARG;
  dimension_ = dimension;
  return S_OK;
}

HRESULT ConstraintElement::GetWeight(int* weight) {
  QX_PM_CALL("IAPConstraint2::GetWeight");
  if (!weight) return E_POINTER;
  *weight = weight_;
  return S_OK;
}

// Stored as given; nothing here limits it to a range or compares it with the weights of other
// constraints.
HRESULT ConstraintElement::SetWeight(int weight) {
  QX_PM_CALL("IAPConstraint2::SetWeight", weight);
  weight_ = weight;
  return S_OK;
}

// ---- custom operations --------------------------------------------------------------------------

void CustomOperationElement::WriteFields(XmlWriter& w) const {
  // References are written in two parts: the target ids in one list, and a nested record for each
  // label. The records carry no id, so both parts must follow the order of refs_. With a pointing
  // to 10, b unset and c pointing to 12, the list is 10, 12 and the record of b is marked unset.
  ElementBase::WriteFields(w);
  w.Number("kind", static_cast<long long>(kind_));
  std::vector<ElementBase*> targets;
  if (!w.bare)
    for (const Reference& r : refs_)
      if (r.target) targets.push_back(r.target);
  w.Ids("refTargets", targets);
  w.Text("extension", extensionName_);
  w.Text("extensionSet", extensionSetName_);
  if (relative_) w.Number("relative", 1LL);
  // Like the value of a constraint, a limit is written only if it was set, so that a limit of 0 is
  // not lost.
  if (lowerSet_) w.Number("lower", lower_);
  if (upperSet_) w.Number("upper", upper_);
  if (!active_) w.Number("active", 0LL);
  if (extensionModified_) w.Number("extensionModified", 1LL);
  for (const Reference& r : refs_) {
    // A bare write leaves out the labels as well as the target ids above; the two have to go
    // together, or the counts would not match. The values below are left out too.
    if (w.bare) break;
    w.BeginSub("ref");
    w.Text("key", r.key);
    if (r.ancestor) w.Number("ancestor", 1LL);
    // A label still waiting for its target takes no place in refTargets.
    if (!r.target) w.Number("unset", 1LL);
    w.EndSub();
  }
  for (const Value& v : values_) {
    if (w.bare) break;
    w.BeginSub("value");
    w.Text("key", v.key);
    w.Text("label", v.label);
    w.Text("value", v.value);
    w.EndSub();
  }
  results_.Write(w);
}

bool CustomOperationElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  ctx.Int(r, "kind", kind_);
  ctx.NoteLinks(this, kRefTargets, r, "refTargets");
  ctx.Text(r, "extension", extensionName_);
  ctx.Text(r, "extensionSet", extensionSetName_);
  ctx.Long(r, "relative", relative_);
  // Finding the field sets the flag, and the number is read after the comma. Both belong to the
  // same if.
  if (r.Find("lower")) lowerSet_ = 1, ctx.Double(r, "lower", lower_);
  if (r.Find("upper")) upperSet_ = 1, ctx.Double(r, "upper", upper_);
  ctx.Long(r, "active", active_);
  ctx.Long(r, "extensionModified", extensionModified_);
  for (std::size_t i = 0; i < r.subCount; ++i) {
    const Record& s = r.subs[i];
    if (s.tag == "ref") {
      // The label is kept now, with no target; ResolveLinks fills the targets in once the elements
      // can be looked up.
      Reference ref{std::string(), nullptr, false};
      ctx.Text(s, "key", ref.key);
      ctx.Flag(s, "ancestor", ref.ancestor);
      bool unset = false;
      ctx.Flag(s, "unset", unset);
      // One entry per reference, in the same order as refs_. It is needed just until the links are
      // resolved.
      unsetOnLoad_.push_back(unset);
      refs_.push_back(std::move(ref));
    } else if (s.tag == "value") {
      Value v;
      ctx.Text(s, "key", v.key);
      ctx.Text(s, "label", v.label);
      ctx.Text(s, "value", v.value);
      values_.push_back(std::move(v));
    }
  }
  if (!ctx.failed()) results_.Read(r, ctx);
  return !ctx.failed();
}

void CustomOperationElement::ResolveLinks(LoadContext& ctx) {
  ElementBase::ResolveLinks(ctx);
  std::vector<ElementBase*> targets = ctx.Links(this, kRefTargets, IsAnyKind, "an element");
  if (ctx.failed()) return;
  std::vector<bool> unset;
  // Swapping empties the member, so the notes from loading do not stay with the element
  // afterwards.
  unset.swap(unsetOnLoad_);
  // Labels that are not marked unset each need one target. In the example with a, b and c the
  // marks are false, true, false, so two targets are expected.
  const auto expected = static_cast<std::size_t>(std::count(unset.begin(), unset.end(), false));
  // A mismatch would shift targets to the wrong labels or read past the end of the list, so the
  // load fails before any pointer is assigned.
  if (unset.size() != refs_.size() || targets.size() != expected) {
    ctx.Fail(ctx.LineOf(this), "references and their targets do not match");
    return;
  }
  std::size_t next = 0;
  for (std::size_t i = 0; i < refs_.size(); ++i) {
    // An unset label takes no target and does not advance next, so the label after it gets the
    // right one: c receives the second id.
    if (unset[i]) continue;
    refs_[i].target = targets[next++];
    refs_[i].target->AddDependent(this);
  }
}

void CustomOperationElement::CollectLinks(std::vector<ElementBase*>& out) const {
  // Labels still waiting for a target have no link to report.
  for (const Reference& r : refs_)
    if (r.target) out.push_back(r.target);
}

// The label stays, in its place, waiting for a new target: the extension
// still asks for it.
bool CustomOperationElement::DropReference(ElementBase* gone) {
  bool dropped = false;
  for (Reference& r : refs_) {
    if (r.target != gone) continue;
    // One removal for each reference that pointed there, since each had made an entry of its own
    // when it was set.
    gone->RemoveDependent(this);
    r.target = nullptr;
    // The mark describes the target and goes with it; the next SetRef decides it anew.
    r.ancestor = false;
    dropped = true;
  }
  return dropped;
}

HRESULT CustomOperationElement::GetKind(int* kind) {
  QX_PM_CALL("IAPCustomOperation::GetKind");
  if (!kind) return E_POINTER;
  *kind = kind_;
  return S_OK;
}

// The kind set here is a plain number of the custom operation, kept in kind_ and written as such.
// It is not the element kind that kind() gives.
HRESULT CustomOperationElement::SetKind(int kind) {
  QX_PM_CALL("IAPCustomOperation::SetKind", kind);
  kind_ = kind;
  Changed(IID_IAPCustomOperation);
  return S_OK;
}

HRESULT CustomOperationElement::GetNumReferences(int* count) {
  QX_PM_CALL("IAPCustomOperation::GetNumReferences");
  if (!count) return E_POINTER;
  *count = static_cast<int>(refs_.size());
  return S_OK;
}

// Copies the label and hands out its target. A label without a target is a success with a null
// pointer, so callers must test the pointer and not just the result.
HRESULT CustomOperationElement::GetReference(int index, char* key, long size, IAPElement** target) {
  if (HRESULT hr = ClearOut(target); FAILED(hr)) return hr;
  QX_PM_CALL("IAPCustomOperation::GetReference", index);
  if (index < 0 || index >= static_cast<int>(refs_.size())) return E_INVALIDARG;
  HRESULT hr = CopyText(refs_[index].key, key, size);
  if (FAILED(hr)) return hr;
  if (!refs_[index].target) return hr;  // a label with no target yet
  HRESULT hr2 = HandOut(refs_[index].target, target);
  // Returning the result of the text copy keeps a success code such as S_FALSE visible; S_OK from
  // HandOut would hide it.
  return FAILED(hr2) ? hr2 : hr;
}

// Shared by both public setters, which pass their method name and the ancestor mark. A known key
// is updated in its place and a new one goes to the end, so a key set through here occurs once.
HRESULT CustomOperationElement::SetRef(const char* method, const char* key, IAPElement* target, bool ancestor) {
  QX_PM_CALL_AS(true, method, key, target);
  if (!key) return E_POINTER;
  auto it = std::find_if(refs_.begin(), refs_.end(), [&](const Reference& r) { return r.key == key; });
  // No target clears the reference but keeps its label, in its place.
  ElementBase* t = nullptr;
  if (target) {
    t = AsElement(target);
    // The target is checked before anything is changed; an element of another document cannot be
    // referred to.
    if (!t || t->doc() != doc()) return E_INVALIDARG;
  }
  if (it == refs_.end()) {
    // Made, and room for it, before the target lists this operation:
    // memory that runs out leaves no target listing it without its
    // reference.
    Reference fresh{key, t, t ? ancestor : false};
    refs_.reserve(refs_.size() + 1);
    if (t) t->AddDependent(this);
    refs_.push_back(std::move(fresh));
  } else {
    // The new target is entered first because that step can fail; the old reference is then still
    // whole. Letting go of the old one follows, so add and remove stay in pairs even if both are
    // the same element.
    if (t) t->AddDependent(this);
    if (it->target) it->target->RemoveDependent(this);
    it->target = t;
    it->ancestor = t ? ancestor : false;
  }
  return S_OK;
}

// Differs from SetAncestorReference in the mark alone. Calling one after the other with the same
// key replaces the reference rather than adding a second.
HRESULT CustomOperationElement::SetScopedReference(const char* key, IAPElement* target) {
  return SetRef("IAPCustomOperation::SetReference", key, target, false);
}

HRESULT CustomOperationElement::SetAncestorReference(const char* key, IAPElement* target) {
  return SetRef("IAPCustomOperation4::SetReference", key, target, true);
}

HRESULT CustomOperationElement::GetNumValues(int* count) {
  QX_PM_CALL("IAPCustomOperation::GetNumValues");
  if (!count) return E_POINTER;
  *count = static_cast<int>(values_.size());
  return S_OK;
}

// One size holds for the three buffers, so each must have that much room. On a failure the texts
// copied before it stay in their buffers.
HRESULT CustomOperationElement::GetValue(int index, char* key, char* label, char* value, long size) {
  QX_PM_CALL("IAPCustomOperation::GetValue", index);
  if (index < 0 || index >= static_cast<int>(values_.size())) return E_INVALIDARG;
  const Value& v = values_[index];
  HRESULT a = CopyText(v.key, key, size);
  if (FAILED(a)) return a;
  HRESULT b = CopyText(v.label, label, size);
  if (FAILED(b)) return b;
  HRESULT c = CopyText(v.value, value, size);
  if (FAILED(c)) return c;
  // The most cautious result wins: two texts that return S_OK and one that returns S_FALSE give
  // S_FALSE for the whole call.
  return a == S_FALSE || b == S_FALSE || c == S_FALSE ? S_FALSE : S_OK;
}

// Appends without looking for the key, unlike SetRef. Adding the same key twice gives two entries,
// and they are told apart by index.
HRESULT CustomOperationElement::AddValue(const char* key, const char* label, const char* value) {
  QX_PM_CALL("IAPCustomOperation::AddValue", key, label, value);
  values_.push_back({TextOf(key), TextOf(label), TextOf(value)});
  return S_OK;
}

// Removes label and target together, and later references move down by one. To keep the label in
// its place, set its target to null instead.
HRESULT CustomOperationElement::RemoveReference(int index) {
  QX_PM_CALL("IAPCustomOperation::RemoveReference", index);
  if (index < 0 || index >= static_cast<int>(refs_.size())) return E_INVALIDARG;
  // The target must stop listing this operation before the entry goes, as the entry is what leads
  // to it. An unset label has no one to tell.
  if (refs_[index].target) refs_[index].target->RemoveDependent(this);
  refs_.erase(refs_.begin() + index);
  return S_OK;
}

// Values hold text only, so there are no dependents to take back.
HRESULT CustomOperationElement::RemoveValue(int index) {
  QX_PM_CALL("IAPCustomOperation::RemoveValue", index);
  if (index < 0 || index >= static_cast<int>(values_.size())) return E_INVALIDARG;
  values_.erase(values_.begin() + index);
  return S_OK;
}

HRESULT CustomOperationElement::GetExtensionSetName(char* buffer, long size) {
  QX_PM_CALL("IAPCustomOperation::GetExtensionSetName");
  return CopyText(extensionSetName_, buffer, size);
}

// Set name and extension name are separate texts; changing one does not clear the other, nor the
// references and values.
HRESULT CustomOperationElement::SetExtensionSetName(const char* name) {
  QX_PM_CALL("IAPCustomOperation::SetExtensionSetName", name);
  extensionSetName_ = TextOf(name);
  return S_OK;
}

HRESULT CustomOperationElement::GetExtensionName(char* buffer, long size) {
  QX_PM_CALL("IAPCustomOperation::GetExtensionName");
  return CopyText(extensionName_, buffer, size);
}

HRESULT CustomOperationElement::SetExtensionName(const char* name) {
  QX_PM_CALL("IAPCustomOperation::SetExtensionName", name);
  extensionName_ = TextOf(name);
  return S_OK;
}

// Gives the stored number even if no limit was set; IsLowerLimitSet tells whether it counts.
HRESULT CustomOperationElement::GetLowerLimit(double* value) {
  QX_PM_CALL("IAPCustomOperation::GetLowerLimit");
  if (!value) return E_POINTER;
  *value = lower_;
  return S_OK;
}

// The flag is raised with the number, after the test, so a refused limit stays unset. The limits
// are set one by one and are not compared with each other.
HRESULT CustomOperationElement::SetLowerLimit(double value) {
  QX_PM_CALL("IAPCustomOperation::SetLowerLimit", value);
  if (!Storable({value})) return E_INVALIDARG;
  lower_ = value;
  lowerSet_ = 1;
  return S_OK;
}

HRESULT CustomOperationElement::GetUpperLimit(double* value) {
  QX_PM_CALL("IAPCustomOperation::GetUpperLimit");
  if (!value) return E_POINTER;
  *value = upper_;
  return S_OK;
}

// Works as the lower limit does, with its own number and flag, so an operation can have one limit
// without the other.
HRESULT CustomOperationElement::SetUpperLimit(double value) {
  QX_PM_CALL("IAPCustomOperation::SetUpperLimit", value);
  if (!Storable({value})) return E_INVALIDARG;
  upper_ = value;
  upperSet_ = 1;
  return S_OK;
}

// Tells a limit of 0 that was set from one that was not, which the number alone cannot show.
HRESULT CustomOperationElement::IsLowerLimitSet(int* set) {
  QX_PM_CALL("IAPCustomOperation::IsLowerLimitSet");
  if (!set) return E_POINTER;
  *set = lowerSet_ ? 1 : 0;
  return S_OK;
}

HRESULT CustomOperationElement::IsUpperLimitSet(int* set) {
  QX_PM_CALL("IAPCustomOperation::IsUpperLimitSet");
  if (!set) return E_POINTER;
  *set = upperSet_ ? 1 : 0;
  return S_OK;
}

HRESULT CustomOperationElement::GetIsRelative(int* relative) {
  QX_PM_CALL("IAPCustomOperation::GetIsRelative");
  if (!relative) return E_POINTER;
  *relative = relative_ ? 1 : 0;
  return S_OK;
}

// Reduced to 1 or 0. Zero is the default and is left out of the file.
HRESULT CustomOperationElement::SetIsRelative(int relative) {
  QX_PM_CALL("IAPCustomOperation::SetIsRelative", relative);
  relative_ = relative ? 1 : 0;
  return S_OK;
}

// Reports the mark read from the file or set on the element; setting names, references or values
// in the methods here does not raise it.
HRESULT CustomOperationElement::IsExtensionModified(int* modified) {
  QX_PM_CALL("IAPCustomOperation::IsExtensionModified");
  if (!modified) return E_POINTER;
  *modified = extensionModified_ ? 1 : 0;
  return S_OK;
}

HRESULT CustomOperationElement::GetActive(long* active) {
  QX_PM_CALL("IAPCustomOperation2::GetActive");
  if (!active) return E_POINTER;
  *active = active_;
  return S_OK;
}

// Announced through Changed, as are SetKind here and SetActive of an ordinary operation. Active is
// the default, so the file mentions only an operation that is switched off.
HRESULT CustomOperationElement::SetActive(long active) {
  QX_PM_CALL("IAPCustomOperation2::SetActive", active);
  active_ = active ? 1 : 0;
  Changed(IID_IAPCustomOperation2);
  return S_OK;
}

// Gives custom operations the same result calls as ordinary ones, over their own result store. A
// change to the shared macro therefore changes both classes.
QX_PM_RESULT_METHODS(CustomOperationElement, "IAPCustomOperation2", "IAPCustomOperation3")

// A custom operation stores no mean-shift contributors.
HRESULT CustomOperationElement::GetNumMeanShiftContributors(int* count) {
  // The answer is a fixed 0, so a caller that loops over contributors simply does nothing.
  QX_PM_CALL("IAPCustomOperation3::GetNumMeanShiftContributors");
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

// ---- measurement groups -------------------------------------------------------------------------

void MeasurementGroupElement::WriteFields(XmlWriter& w) const {
  // The ids are written in member order, which is the order callers see through the indexes.
  ElementBase::WriteFields(w);
  w.Ids("members", members_);
}

bool MeasurementGroupElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  ctx.NoteLinks(this, kMembers, r, "members");
  return !ctx.failed();
}

// Replaces the member list with the measurements found for the noted ids, then enters the group
// with each, which DropReference and removal later take back.
void MeasurementGroupElement::ResolveLinks(LoadContext& ctx) {
  ElementBase::ResolveLinks(ctx);
  members_ = ctx.Links(this, kMembers, IsMeasurement, "a measurement operation");
  for (ElementBase* m : members_) m->AddDependent(this);
}

void MeasurementGroupElement::CollectLinks(std::vector<ElementBase*>& out) const {
  // A group refers to its measurements without owning them, so they are reported as links, unlike
  // the constraints of an operation.
  out.insert(out.end(), members_.begin(), members_.end());
}

// Removes every entry for the vanishing measurement, one dependent for each. Comparing the sizes
// tells the caller whether the group had it at all.
bool MeasurementGroupElement::DropReference(ElementBase* gone) {
  auto before = members_.size();
  for (auto it = members_.begin(); it != members_.end();) {
    if (*it == gone) {
      gone->RemoveDependent(this);
      it = members_.erase(it);
    } else {
      ++it;
    }
  }
  return members_.size() != before;
}

HRESULT MeasurementGroupElement::GetNumMeasurements(int* count) {
  QX_PM_CALL("IAPMeasurementGroup::GetNumMeasurements");
  if (!count) return E_POINTER;
  *count = static_cast<int>(members_.size());
  return S_OK;
}

// Members were checked for their kind when they were added or loaded, so handing them out as
// measurement operations fits them all.
HRESULT MeasurementGroupElement::GetMeasurement(int index, IAPMeasurementOperation** measurement) {
  if (HRESULT hr = ClearOut(measurement); FAILED(hr)) return hr;
  QX_PM_CALL("IAPMeasurementGroup::GetMeasurement", index);
  if (index < 0 || index >= static_cast<int>(members_.size())) return E_INVALIDARG;
  return HandOut(members_[index], measurement);
}

HRESULT MeasurementGroupElement::AddMeasurement(IAPMeasurementOperation* measurement) {
  QX_PM_CALL("IAPMeasurementGroup::AddMeasurement", measurement);
  ElementBase* m = AsElement(measurement);
  // The group takes measurement operations of its own document only. The other operation kinds
  // share the class, so the kind has to be tested and not the type. A measurement already in the
  // group is not refused.
  if (!m || m->doc() != doc() || m->kind() != Kind::MeasurementOperation) return E_INVALIDARG;
  members_.push_back(m);
  m->AddDependent(this);
  return S_OK;
}

HRESULT MeasurementGroupElement::RemoveMeasurementByIndex(int index) {
  QX_PM_CALL("IAPMeasurementGroup::RemoveMeasurementByIndex", index);
  if (index < 0 || index >= static_cast<int>(members_.size())) return E_INVALIDARG;
  // Taken back before the erase, while the slot still holds the measurement. The measurement
  // itself stays in the document, and later members move down by one.
  members_[index]->RemoveDependent(this);
  members_.erase(members_.begin() + index);
  return S_OK;
}

}  // namespace qx::procmodel
