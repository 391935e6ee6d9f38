// Container nodes and parts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "com/bstr.h"
#include "document.h"
#include "elements.h"
#include "persist.h"

namespace qx::procmodel {

namespace {
// Nine entries of a 3x3 identity, then three zeros. A part whose transformation equals this
// exactly writes no transformation field.
constexpr std::array<double, 12> kIdentityTransformation{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Numbers are separated by single spaces with none in front. %g keeps six significant digits, so
// 1.23456789 shows as 1.23457; good enough for the journal, not for storing values.
std::string FormatNumbers(const double* v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%g", i ? " " : "", v[i]);
    s += buf;
  }
  return s;
}
}  // namespace
namespace {
// Keys that pair a NoteLinks call with the later Links call on the same element. kAnchors and
// kDatums may share a value because they belong to different classes, but kDatums and kDrfs are
// both noted on one part and must differ.
enum Field : std::uint8_t { kAnchors = 2, kDatums = 2, kDrfs = 3 };
}

// ---- container nodes ---------------------------------------------------------------

ContainerNode::Spc& ContainerNode::spc() {
  // Created on first use, so a node that never received measurement data keeps a null spc_ and
  // saves no spc record. Code that only reads should go through spcOrDefault instead.
  if (!spc_) spc_ = std::make_unique<Spc>();
  return *spc_;
}

// Lets getters answer with default values without creating the record, so a read never changes
// what is saved.
const ContainerNode::Spc& ContainerNode::spcOrDefault() const {
  static const Spc kNone;
  return spc_ ? *spc_ : kNone;
}

void ContainerNode::WriteFields(XmlWriter& w) const {
  ElementBase::WriteFields(w);
  if (!spc_) return;
  w.BeginSub("spc");
  w.Text("xmlFile", spc_->xmlFile);
  w.Text("measName", spc_->measName);
  w.Number("measType", static_cast<long long>(spc_->measType));
  w.Ids("anchors", spc_->anchors);
  w.Number("anchorKind", static_cast<long long>(spc_->anchorKind));
  w.Numbers("points", spc_->points.data(), spc_->points.size());
  w.EndSub();
}

// Only a record with an spc sub-record creates measurement data. Anchors are merely noted here,
// and become element pointers in ResolveLinks.
bool ContainerNode::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  for (std::size_t i = 0; i < r.subCount; ++i) {
    const Record& s = r.subs[i];
    if (s.tag != "spc") continue;
    Spc& d = spc();
    ctx.Text(s, "xmlFile", d.xmlFile);
    ctx.Text(s, "measName", d.measName);
    ctx.Int(s, "measType", d.measType);
    ctx.Int(s, "anchorKind", d.anchorKind);
    ctx.Doubles(s, "points", d.points.data(), d.points.size());
    ctx.NoteLinks(this, kAnchors, s, "anchors");
  }
  return !ctx.failed();
}

void ContainerNode::ResolveLinks(LoadContext& ctx) {
  ElementBase::ResolveLinks(ctx);
  // The test comes first because spc() creates the record; without it, each loaded node would gain
  // an empty spc block at its next save.
  if (ctx.HasLinks(this, kAnchors)) spc().anchors = ctx.Links(this, kAnchors, IsFeature, "a feature");
}

void ContainerNode::CollectLinks(std::vector<ElementBase*>& out) const {
  if (spc_) out.insert(out.end(), spc_->anchors.begin(), spc_->anchors.end());
}

HRESULT ContainerNode::SetMeasType(int kind) {
  QX_PM_CALL("IAPSPCMeasurement::SetMeasType", kind);
  spc().measType = kind;
  Changed(IID_IAPSPCMeasurement);
  return S_OK;
}

HRESULT ContainerNode::SetXmlFileName(const char* name) {
  QX_PM_CALL("IAPSPCMeasurement::SetXmlFileName", name);
  spc().xmlFile = TextOf(name);
  Changed(IID_IAPSPCMeasurement);
  return S_OK;
}

HRESULT ContainerNode::GetXmlFileName(char* buffer, long size) {
  QX_PM_CALL("IAPSPCMeasurement::GetXmlFileName");
  return CopyText(spcOrDefault().xmlFile, buffer, size);
}

HRESULT ContainerNode::SetSpcMeasName(const char* name) {
  QX_PM_CALL("IAPSPCMeasurement::SetSpcMeasName", name);
  spc().measName = TextOf(name);
  Changed(IID_IAPSPCMeasurement);
  return S_OK;
}

HRESULT ContainerNode::GetSpcMeasName(char* buffer, long size) {
  QX_PM_CALL("IAPSPCMeasurement::GetSpcMeasName");
  return CopyText(spcOrDefault().measName, buffer, size);
}

HRESULT ContainerNode::SetAnchors(int anchorKind, const double* first, const double* second) {
  const double none[3] = {0, 0, 0};
  // Null points are replaced by zeros before the hook, since its journal arguments read all six
  // coordinates ahead of the pointer check.
  const double* a = first ? first : none;
  const double* b = second ? second : none;
  QX_PM_CALL("IAPSPCMeasurement::SetAnchors", anchorKind, a[0], a[1], a[2], b[0], b[1], b[2]);
  // Kind 1 needs the first point and kind 2 needs both. Kind 1 with a null second point is
  // accepted and stores zeros for it; kind 0 may leave out both.
  if ((anchorKind >= 1 && !first) || (anchorKind == 2 && !second)) return E_POINTER;
  if (!Storable(a, 3) || !Storable(b, 3)) return E_INVALIDARG;
  Spc& d = spc();
  d.anchorKind = anchorKind;
  d.points = {a[0], a[1], a[2], b[0], b[1], b[2]};
  Changed(IID_IAPSPCMeasurement);
  return S_OK;
}

// Removes each occurrence of the element, and answers true only if the anchor list became shorter.
bool ContainerNode::DropReference(ElementBase* gone) {
  if (!spc_) return false;
  auto& a = spc_->anchors;
  auto before = a.size();
  a.erase(std::remove(a.begin(), a.end(), gone), a.end());
  return a.size() != before;
}

// ---- parts ---------------------------------------------------------------------------

void PartElement::WriteFields(XmlWriter& w) const {
  ElementBase::WriteFields(w);
  w.Text("jt", jtFile_);
  // Optional fields are written only when they carry something: a part that is no fixture, has no
  // color set and has zero transparency leaves out all three.
  if (fixture_) w.Number("fixture", 1LL);
  if (colorSet_) w.Numbers("color", color_.data(), 3);
  if (transparency_ != 0) w.Number("transparency", transparency_);
  w.Floats("transforms", transforms_);
  w.Floats("display", displayTransform_);
  if (transformation_ != kIdentityTransformation) w.Numbers("transformation", transformation_.data(), 12);
  w.Ids("datums", datums_);
  w.Ids("drfs", drfs_);
}

bool PartElement::ReadFields(const Record& r, LoadContext& ctx) {
  if (!ElementBase::ReadFields(r, ctx)) return false;
  ctx.Text(r, "jt", jtFile_);
  ctx.Flag(r, "fixture", fixture_);
  // The presence of the field is what marks the color as set, matching WriteFields, which omits it
  // otherwise.
  if (r.Find("color")) {
    colorSet_ = true;
    ctx.Doubles(r, "color", color_.data(), 3);
  }
  ctx.Double(r, "transparency", transparency_);
  ctx.FloatList(r, "transforms", transforms_);
  ctx.FloatList(r, "display", displayTransform_);
  ctx.Doubles(r, "transformation", transformation_.data(), 12);
  // The list is flat, 16 floats to a matrix: 32 values are two instances, while 40 fail the load.
  // An empty list is valid.
  if (transforms_.size() % 16 != 0) ctx.Fail(r.line, "instance transforms are not 4x4 matrices");
  if (!displayTransform_.empty() && displayTransform_.size() != 16)
    ctx.Fail(r.line, "display transformation is not a 4x4 matrix");
  ctx.NoteLinks(this, kDatums, r, "datums");
  ctx.NoteLinks(this, kDrfs, r, "drfs");
  return !ctx.failed();
}

void PartElement::ResolveLinks(LoadContext& ctx) {
  ElementBase::ResolveLinks(ctx);
  datums_ = ctx.Links(this, kDatums, IsDatum, "a datum");
  // The owner pointer is rebuilt from the part's own list. An owner already present means that an
  // earlier list claimed the datum, and the load is marked as failed.
  for (ElementBase* d : datums_) {
    auto* datum = static_cast<DatumElement*>(d);
    if (datum->owner()) ctx.Fail(ctx.LineOf(this), "datum " + std::to_string(d->id()) + " belongs to two parts");
    datum->SetOwner(this);
  }
  drfs_ = ctx.Links(this, kDrfs, IsDrf, "a DRF");
  for (ElementBase* d : drfs_) {
    auto* drf = static_cast<DrfElement*>(d);
    if (drf->owner()) ctx.Fail(ctx.LineOf(this), "DRF " + std::to_string(d->id()) + " belongs to two parts");
    drf->SetOwner(this);
  }
}

// Datums and DRFs are reported as owned rather than as links, which is why CollectLinks has
// nothing to add and DropReference nothing to remove.
void PartElement::CollectOwned(std::vector<ElementBase*>& out) const {
  out.insert(out.end(), datums_.begin(), datums_.end());
  out.insert(out.end(), drfs_.begin(), drfs_.end());
}

void PartElement::CollectLinks(std::vector<ElementBase*>&) const {}
bool PartElement::DropReference(ElementBase*) { return false; }

HRESULT PartElement::GetJtFileName(char* buffer, long size) {
  QX_PM_CALL("IAPPart::GetJtFileName");
  return CopyText(jtFile_, buffer, size);
}

HRESULT PartElement::SetJtFileName(const char* name) {
  QX_PM_CALL("IAPPart::SetJtFileName", name);
  jtFile_ = TextOf(name);
  Changed(IID_IAPPart);
  return S_OK;
}

HRESULT PartElement::IsColorSet(long* set) {
  QX_PM_CALL("IAPPart::IsColorSet");
  if (!set) return E_POINTER;
  *set = colorSet_ ? 1 : 0;
  return S_OK;
}

HRESULT PartElement::GetColor(double* r, double* g, double* b) {
  QX_PM_CALL("IAPPart::GetColor");
  if (!r || !g || !b) return E_POINTER;
  *r = color_[0];
  *g = color_[1];
  *b = color_[2];
  return S_OK;
}

HRESULT PartElement::SetColor(double r, double g, double b) {
  QX_PM_CALL("IAPPart::SetColor", r, g, b);
  if (!Storable({r, g, b})) return E_INVALIDARG;
  color_ = {r, g, b};
  colorSet_ = true;
  Changed(IID_IAPPart);
  return S_OK;
}

HRESULT PartElement::GetTransparency(double* value) {
  QX_PM_CALL("IAPPart::GetTransparency");
  if (!value) return E_POINTER;
  *value = transparency_;
  return S_OK;
}

HRESULT PartElement::SetTransparency(double value) {
  QX_PM_CALL("IAPPart::SetTransparency", value);
  if (!Storable({value})) return E_INVALIDARG;
  transparency_ = value;
  return S_OK;
}

// The caller receives a copy allocated with CoTaskMemAlloc and must release it with CoTaskMemFree.
// The count is in matrices, not floats: 32 stored floats give 2. A part without transforms
// succeeds with zero and a null pointer.
HRESULT PartElement::GetInstanceTransforms(int* count, float** matrices) {
  QX_PM_CALL("IAPPart::GetInstanceTransforms");
  if (!count || !matrices) return E_POINTER;
  *count = 0;
  *matrices = nullptr;
  if (transforms_.empty()) return S_OK;
  auto* mem = static_cast<float*>(CoTaskMemAlloc(transforms_.size() * sizeof(float)));
  if (!mem) return E_OUTOFMEMORY;
  std::copy(transforms_.begin(), transforms_.end(), mem);
  *matrices = mem;
  *count = static_cast<int>(transforms_.size() / 16);
  return S_OK;
}

HRESULT PartElement::SetInstanceTransforms(int count, const float* matrices) {
  QX_PM_CALL("IAPPart::SetInstanceTransforms", count);
  // The null test must precede Storable, which is handed the array. Widening count before
  // multiplying by 16 keeps the product out of int arithmetic.
  if (count < 0 || (count > 0 && !matrices) || (count > 0 && !Storable(matrices, static_cast<std::size_t>(count) * 16)))
    return E_INVALIDARG;
  // A part without instance transforms stands at the identity: given
  // back unchanged, it stays without them.
  static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Applies only while the list is empty. A part that already has transforms stores a single
  // identity like any other matrix.
  if (transforms_.empty() && count == 1 && std::equal(matrices, matrices + 16, kIdentity)) {
    Changed(IID_IAPPart);
    return S_OK;
  }
  // A count of 0 empties the list, and a null pointer is then allowed.
  transforms_.assign(matrices, matrices + static_cast<std::size_t>(count) * 16);
  Changed(IID_IAPPart);
  return S_OK;
}

HRESULT PartElement::GetNumDatums(int* count) {
  QX_PM_CALL("IAPPart::GetNumDatums");
  if (!count) return E_POINTER;
  *count = static_cast<int>(datums_.size());
  return S_OK;
}

HRESULT PartElement::GetDatum(int index, IAPDatum** datum) {
  // Runs ahead of the hook, so the out pointer has been dealt with even when an injected fault
  // ends the call early.
  if (HRESULT hr = ClearOut(datum); FAILED(hr)) return hr;
  QX_PM_CALL("IAPPart::GetDatum", index);
  if (index < 0 || index >= static_cast<int>(datums_.size())) return E_INVALIDARG;
  return HandOut(datums_[index], datum);
}

HRESULT PartElement::AddDatum(IAPDatum* datum) {
  QX_PM_CALL("IAPPart::AddDatum", datum);
  ElementBase* d = AsElement(datum);
  // The kind must be checked before the cast below, and an element from another document is
  // refused.
  if (!d || d->doc() != doc() || d->kind() != Kind::Datum) return E_INVALIDARG;
  auto* de = static_cast<DatumElement*>(d);
  // A datum has at most one owner, so adding it a second time fails, even to the same part. It
  // must be removed from its owner first.
  if (de->owner()) return E_FAIL;
  de->SetOwner(this);
  datums_.push_back(d);
  Changed(IID_IAPPart);
  return S_OK;
}

HRESULT PartElement::RemoveDatum(IAPDatum* datum) {
  QX_PM_CALL("IAPPart::RemoveDatum", datum);
  ElementBase* d = AsElement(datum);
  auto it = std::find(datums_.begin(), datums_.end(), d);
  if (!d || it == datums_.end()) return E_FAIL;
  datums_.erase(it);
  // Clearing the owner is what allows the datum to be added to a part again. The cast uses d
  // because the erase has invalidated the iterator.
  static_cast<DatumElement*>(d)->SetOwner(nullptr);
  Changed(IID_IAPPart);
  return S_OK;
}

HRESULT PartElement::GetNumDrfs(int* count) {
  QX_PM_CALL("IAPPart::GetNumDrfs");
  if (!count) return E_POINTER;
  *count = static_cast<int>(drfs_.size());
  return S_OK;
}

HRESULT PartElement::GetDrf(int index, IAPDrf** drf) {
  if (HRESULT hr = ClearOut(drf); FAILED(hr)) return hr;
  QX_PM_CALL("IAPPart::GetDrf", index);
  if (index < 0 || index >= static_cast<int>(drfs_.size())) return E_INVALIDARG;
  return HandOut(drfs_[index], drf);
}

HRESULT PartElement::SetTransformation(const double* matrix) {
  // The hook evaluates this argument before the null check below, so null needs its own text. The
  // formatting runs only when the journal is on.
  QX_PM_CALL("IAPPart::SetTransformation", matrix ? FormatNumbers(matrix, 12) : std::string("null"));
  if (!matrix) return E_POINTER;
  if (!Storable(matrix, 12)) return E_INVALIDARG;
  std::copy(matrix, matrix + 12, transformation_.begin());
  return S_OK;
}

HRESULT PartElement::GetTransformation(double* matrix) {
  QX_PM_CALL("IAPPart::GetTransformation");
  if (!matrix) return E_POINTER;
  std::copy(transformation_.begin(), transformation_.end(), matrix);
  return S_OK;
}

HRESULT PartElement::AddDrf(IAPDrf* drf) {
  QX_PM_CALL("IAPPart::AddDrf", drf);
  ElementBase* d = AsElement(drf);
  if (!d || d->doc() != doc() || d->kind() != Kind::Drf) return E_INVALIDARG;
  auto* de = static_cast<DrfElement*>(d);
  if (de->owner()) return E_FAIL;
  de->SetOwner(this);
  drfs_.push_back(d);
  Changed(IID_IAPPart);
  return S_OK;
}

// Does none of AddDrf's checks, and neither enters the hook nor calls Changed. The caller must
// pass an unowned DRF of this document, and report the change itself if one is due.
void PartElement::AdoptDrf(ElementBase* drf) noexcept {
  static_cast<DrfElement*>(drf)->SetOwner(this);
  drfs_.push_back(drf);
}

HRESULT PartElement::RemoveDrf(IAPDrf* drf) {
  QX_PM_CALL("IAPPart::RemoveDrf", drf);
  ElementBase* d = AsElement(drf);
  auto it = std::find(drfs_.begin(), drfs_.end(), d);
  // A DRF held by another part is not in this list and gives E_FAIL, leaving its owner untouched.
  if (!d || it == drfs_.end()) return E_FAIL;
  drfs_.erase(it);
  static_cast<DrfElement*>(d)->SetOwner(nullptr);
  Changed(IID_IAPPart);
  return S_OK;
}

HRESULT PartElement::IsFixture(long* fixture) {
  QX_PM_CALL("IAPPart2::IsFixture");
  if (!fixture) return E_POINTER;
  *fixture = fixture_ ? 1 : 0;
  return S_OK;
}

HRESULT PartElement::MakeFixture() {
  QX_PM_CALL("IAPPart2::MakeFixture");
  fixture_ = true;
  Changed(IID_IAPPart);
  return S_OK;
}

}  // namespace qx::procmodel
