/*
 * Takes a snapshot of a feature's values and can put them back later. Read fills m_before through
 * ReadValues; Restore reads the element again the same way, compares the two and writes back what
 * differs, going on past a setter that fails. Geometry is kept as a flat vector whose layout
 * depends on the shape, so each reading helper and the matching branch in Restore must agree on
 * the indices. The snapshot also holds references to the tolerances and point children, so they
 * can be written or attached again even if the feature has let go of them.
 */
#include "model/CFeatModelState.h"

#include "model/FeatureMeasurements.h"
#include "model/ModelLookup.h"

namespace {

// Pins and holes, plain and tapered, share their getters under different
// interfaces.
template <class Axis>
HRESULT ReadAxis(Axis* axis, std::vector<double>* out) {
  // Restore depends on this layout: 0 to 2 location, 3 to 5 direction, 6 radius, 7 height.
  double location[3], direction[3], radius = 0.0, height = 0.0;
  if (FAILED(axis->GetLocation(location)) || FAILED(axis->GetDirection(direction)) ||
      FAILED(axis->GetRadius(&radius)) || FAILED(axis->GetHeight(&height)))
    return E_FAIL;
  *out = {location[0], location[1], location[2], direction[0], direction[1], direction[2], radius, height};
  return S_OK;
}

template <class Tapered>
HRESULT ReadTapered(Tapered* tapered, std::vector<double>* out, int* code) {
  // The plain axis values come first, because ReadAxis assigns the whole vector and would wipe
  // anything added before it.
  if (FAILED(ReadAxis(tapered, out))) return E_FAIL;
  double height2 = 0.0, angle = 0.0, entry = 0.0;
  if (FAILED(tapered->GetHeight2(&height2)) || FAILED(tapered->GetTaperAngle(&angle)) ||
      FAILED(tapered->GetTaperEntry(&entry, code)))
    return E_FAIL;
  // These become indices 8, 9 and 10. The entry's code is an int and travels outside the vector,
  // so Restore has to compare it separately.
  out->insert(out->end(), {height2, angle, entry});
  return S_OK;
}

// Slots and tabs: location, length and up directions, three dimensions.
template <class Elongated>
HRESULT ReadElongated(Elongated* e, std::vector<double>* out) {
  // Layout for Restore: 0 to 2 location, 3 to 5 length direction, 6 to 8 up direction, 9 to 11
  // dimensions. The length direction comes before the up direction.
  double location[3], length[3], up[3], a = 0.0, b = 0.0, c = 0.0;
  if (FAILED(e->GetLocation(location)) || FAILED(e->GetLengthDirection(length)) || FAILED(e->GetUpDirection(up)) ||
      FAILED(e->GetDimensions(&a, &b, &c)))
    return E_FAIL;
  *out = {location[0], location[1], location[2], length[0], length[1], length[2], up[0], up[1], up[2], a, b, c};
  return S_OK;
}

HRESULT ReadTolerance(IAPTolerance* element, CFeatModelState::Tolerance* out) {
  // The element itself is kept, so that RestoreTolerances can attach it again after it was taken
  // off the feature.
  out->element = element;
  APTolCategoryType category{};
  if (FAILED(element->GetCategory(&category))) return E_FAIL;
  out->category = static_cast<int>(category);
  if (CComQIPtr<IAPSizeTolerance> size(element); size) {
    out->size = true;
    if (FAILED(size->GetMinValue(&out->min)) || FAILED(size->GetMaxValue(&out->max)) ||
        FAILED(size->GetSizeType(&out->sizeType)))
      return E_FAIL;
    return S_OK;
  }
  CComQIPtr<IAPGdtTolerance> gdt(element);
  // A tolerance that is neither a size nor a GD&T one is no error; its element and category are
  // all that is compared and restored.
  if (!gdt) return S_OK;
  if (FAILED(gdt->GetGdtType(&out->type)) || FAILED(gdt->GetZoneSize(&out->zone)) ||
      FAILED(gdt->GetZoneShape(&out->shape)) || FAILED(gdt->GetMaterialModifier(&out->modifier)) ||
      FAILED(gdt->GetDrf(&out->drf)))
    return E_FAIL;
  if (CComQIPtr<IAPGdtTolerance2> two(element); two) {
    out->composite = true;
    if (FAILED(two->GetCompositeType(&out->compositeType)) || FAILED(two->GetLowerZoneSize(&out->lowerZone)) ||
        FAILED(two->GetLowerDrf(&out->lowerDrf)))
      return E_FAIL;
  }
  return S_OK;
}

void WriteTolerance(const CFeatModelState::Tolerance& t) {
  t.element->SetCategory(static_cast<APTolCategoryType>(t.category));
  // The size and composite flags set by ReadTolerance choose the branch, so that only fields which
  // were really read are written back.
  if (t.size) {
    CComQIPtr<IAPSizeTolerance> size(t.element.p);
    if (!size) return;
    size->SetMinValue(t.min);
    size->SetMaxValue(t.max);
    size->SetSizeType(t.sizeType);
    return;
  }
  CComQIPtr<IAPGdtTolerance> gdt(t.element.p);
  if (!gdt) return;
  gdt->SetGdtType(t.type);
  gdt->SetZoneSize(t.zone);
  gdt->SetZoneShape(t.shape);
  gdt->SetMaterialModifier(t.modifier);
  gdt->SetDrf(t.drf);
  if (!t.composite) return;
  CComQIPtr<IAPGdtTolerance2> two(t.element.p);
  if (!two) return;
  two->SetCompositeType(t.compositeType);
  two->SetLowerZoneSize(t.lowerZone);
  two->SetLowerDrf(t.lowerDrf);
}

// The three distributions: size, location and orientation, form.
HRESULT ReadDistribution(IAPFeature* f, int which, CFeatModelState::Distribution* d) {
  APDistribType type{};
  HRESULT hr = E_FAIL;
  // If the type cannot be read, the values are not asked for, and either failure fails the whole
  // read.
  switch (which) {
    case 0:
      hr = FAILED(f->GetSizeDistributionType(&type)) ? E_FAIL : f->GetSizeDistributionValues(&d->skewness, &d->kurtosis);
      break;
    case 1:
      hr = FAILED(f->GetLocOrtDistributionType(&type)) ? E_FAIL
                                                        : f->GetLocOrtDistributionValues(&d->skewness, &d->kurtosis);
      break;
    default:
      hr = FAILED(f->GetFormDistributionType(&type)) ? E_FAIL : f->GetFormDistributionValues(&d->skewness, &d->kurtosis);
      break;
  }
  d->type = static_cast<int>(type);
  return FAILED(hr) ? E_FAIL : S_OK;
}

void WriteDistribution(IAPFeature* f, int which, const CFeatModelState::Distribution& d) {
  const auto type = static_cast<APDistribType>(d.type);
  // The index must mean the same here as in ReadDistribution, or Restore would put one
  // distribution's values on another.
  switch (which) {
    case 0:
      f->SetSizeDistributionType(type);
      f->SetSizeDistributionValues(d.skewness, d.kurtosis);
      break;
    case 1:
      f->SetLocOrtDistributionType(type);
      f->SetLocOrtDistributionValues(d.skewness, d.kurtosis);
      break;
    default:
      f->SetFormDistributionType(type);
      f->SetFormDistributionValues(d.skewness, d.kurtosis);
      break;
  }
}

}  // namespace

bool CFeatModelState::Tolerance::operator==(const Tolerance& o) const {
  // Elements and datum references are compared by identity, so a different reference object counts
  // as a change even if its content is equal. Numbers are compared exactly, which suits values
  // read twice from the same model.
  return element.p == o.element.p && category == o.category && size == o.size && min == o.min && max == o.max &&
         sizeType == o.sizeType && type == o.type && shape == o.shape && modifier == o.modifier && zone == o.zone &&
         drf.p == o.drf.p && composite == o.composite && compositeType == o.compositeType &&
         lowerZone == o.lowerZone && lowerDrf.p == o.lowerDrf.p;
}

HRESULT CFeatModelState::Read(IAPElement* element) {
  // Reading into a local first means that a failure leaves an earlier snapshot and its element
  // untouched.
  Values values;
  if (FAILED(ReadValues(element, &values))) return E_FAIL;
  m_before = std::move(values);
  m_element = element;
  return S_OK;
}

HRESULT CFeatModelState::ReadValues(IAPElement* element, Values* out) {
  CComQIPtr<IAPFeature> feature(element);
  CComQIPtr<IAPNode> node(element);
  if (!feature || !node) return E_FAIL;
  if (FAILED(ReadElementName(element, &out->name)) || FAILED(ReadElementDescription(element, &out->description)) ||
      FAILED(ReadNodeNote(node, &out->note)))
    return E_FAIL;
  // Whether a colour is set is asked first, so that a feature without one is recorded as -1 and
  // Restore can bring that state back through the same SetFeatureColor call.
  long colourSet = 0;
  if (FAILED(feature->IsFeatureColorSet(&colourSet))) return E_FAIL;
  // A feature without a colour of its own is written -1, -1, -1.
  out->colour[0] = out->colour[1] = out->colour[2] = -1.0;
  if (colourSet && FAILED(feature->GetFeatureColor(&out->colour[0], &out->colour[1], &out->colour[2])))
    return E_FAIL;
  if (FAILED(feature->GetJtBrep(&out->brep)) || FAILED(ReadUnreadJtFaces(feature, &out->unreadFaces)))
    return E_FAIL;
  // The newer interfaces are optional: an element without them keeps the initial values and does
  // not fail, while a getter that fails on one that is there does.
  if (CComQIPtr<IAPFeature2> feature2(element); feature2 && FAILED(feature2->GetDataSource(&out->source)))
    return E_FAIL;
  if (CComQIPtr<IAPFeature3> feature3(element);
      feature3 && (FAILED(feature3->GetSigmaRange(&out->sigma)) ||
                   FAILED(feature3->GetLibraryLink(&out->linked, &out->libraryId))))
    return E_FAIL;

  HRESULT geometry = S_OK;
  // Tapered kinds are tried before plain ones. If a tapered element also answers to the plain
  // interface, the other order would record it as plain and lose its taper values. An element that
  // matches no branch is no error and simply has no geometry.
  if (CComQIPtr<IAPTaperedPinFeature> g(element); g) {
    out->shape = Shape::kTaperedPin;
    geometry = ReadTapered(g.p, &out->geometry, &out->taperCode);
  } else if (CComQIPtr<IAPTaperedHoleFeature> g(element); g) {
    out->shape = Shape::kTaperedHole;
    geometry = ReadTapered(g.p, &out->geometry, &out->taperCode);
  } else if (CComQIPtr<IAPPinFeature> g(element); g) {
    out->shape = Shape::kPin;
    geometry = ReadAxis(g.p, &out->geometry);
  } else if (CComQIPtr<IAPHoleFeature> g(element); g) {
    out->shape = Shape::kHole;
    geometry = ReadAxis(g.p, &out->geometry);
  } else if (CComQIPtr<IAPSlotFeature> g(element); g) {
    out->shape = Shape::kSlot;
    geometry = ReadElongated(g.p, &out->geometry);
  } else if (CComQIPtr<IAPTabFeature> g(element); g) {
    out->shape = Shape::kTab;
    geometry = ReadElongated(g.p, &out->geometry);
  } else if (CComQIPtr<IAPPlaneFeature> g(element); g) {
    out->shape = Shape::kPlane;
    double location[3], direction[3], length = 0.0, width = 0.0;
    geometry = FAILED(g->GetLocation(location)) || FAILED(g->GetDirection(direction)) ||
                       FAILED(g->GetSize(&length, &width))
                   ? E_FAIL
                   : S_OK;
    out->geometry = {location[0], location[1], location[2], direction[0], direction[1], direction[2], length, width};
  } else if (CComQIPtr<IAPPointFeature> g(element); g) {
    out->shape = Shape::kPoint;
    double location[3], direction[3], size = 0.0;
    geometry = FAILED(g->GetLocation(location)) || FAILED(g->GetDirection(direction)) || FAILED(g->GetSize(&size))
                   ? E_FAIL
                   : S_OK;
    out->geometry = {location[0], location[1], location[2], direction[0], direction[1], direction[2], size};
    // Measurements are read only while the geometry is good, since the assignment would otherwise
    // replace an earlier failure by a success.
    if (CComQIPtr<IAPPointFeature2> point(element); point && SUCCEEDED(geometry))
      geometry = featsteps::ReadMeasurements(point, &out->size, &out->location);
  }
  if (FAILED(geometry)) return E_FAIL;

  for (int i = 0; i < 3; ++i)
    if (FAILED(ReadDistribution(feature, i, &out->distributions[i]))) return E_FAIL;

  int count = 0;
  if (FAILED(feature->GetNumTolerances(&count))) return E_FAIL;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPTolerance> tolerance;
    // Declared inside the loop so that each pass starts from fresh values; fields that a
    // tolerance's kind does not fill must not carry over from the one before. One unreadable
    // tolerance fails the whole read, so Read never keeps a partial list.
    Tolerance t;
    if (FAILED(feature->GetTolerance(i, &tolerance)) || !tolerance || FAILED(ReadTolerance(tolerance, &t)))
      return E_FAIL;
    out->tolerances.push_back(std::move(t));
  }

  // The store moves point children with the feature.
  int children = 0;
  if (FAILED(node->GetNumChildren(&children))) return E_FAIL;
  for (int i = 0; i < children; ++i) {
    CComPtr<IAPNode> child;
    if (FAILED(node->GetChild(i, &child)) || !child) return E_FAIL;
    CComQIPtr<IAPPointFeature> point(child.p);
    // Only direct children that are points are recorded. In place, 0 to 2 are the location, 3 to 5
    // the direction and 6 the size.
    if (!point) continue;
    PointPlace p;
    p.point = point;
    if (FAILED(point->GetLocation(p.place)) || FAILED(point->GetDirection(p.place + 3)) ||
        FAILED(point->GetSize(p.place + 6)))
      return E_FAIL;
    out->children.push_back(std::move(p));
  }
  return S_OK;
}

void CFeatModelState::RestoreTolerances(IAPFeature* feature, const Values& now) const {
  const std::vector<Tolerance>& before = m_before.tolerances;
  // Order counts as well as membership. If the feature had A, B and now has A, C, the lists differ
  // at the second entry: A and C are taken off, then A and B attached. B, A would be rebuilt in
  // the same way.
  bool sameList = now.tolerances.size() == before.size();
  for (std::size_t i = 0; sameList && i < before.size(); ++i)
    sameList = now.tolerances[i].element.p == before[i].element.p;
  if (!sameList) {
    // Taken off, then attached again in the old order: an element the store
    // made leaves the feature (and the saved document), one it took off
    // comes back where it was.
    for (const Tolerance& t : now.tolerances) feature->RemoveTolerance(t.element);
    for (const Tolerance& t : before) feature->AddTolerance(t.element);
  }
  for (const Tolerance& t : before) {
    // Values are handled after the list, and each element is read afresh, because one that had
    // been taken off does not appear in the current values at all. An element that cannot be read
    // is written anyway.
    Tolerance current;
    if (SUCCEEDED(ReadTolerance(t.element, &current)) && current == t) continue;
    WriteTolerance(t);
  }
}

void CFeatModelState::Restore() const {
  // Without a successful Read there is no element, and nothing is done.
  if (!m_element) return;
  Values now;
  // What cannot be read now is written back whole.
  const bool known = SUCCEEDED(ReadValues(m_element, &now));
  const Values& was = m_before;
  CComQIPtr<IAPFeature> feature(m_element.p);
  CComQIPtr<IAPNode> node(m_element.p);
  if (!feature || !node) return;

  // The B-rep first: a plane fits its place to a face it is given.
  if (!known || now.brep.p != was.brep.p) feature->SetJtBrep(was.brep);
  // Faces kept unread that the store dropped are kept again once the B-rep
  // read with them is back.
  if (!was.unreadFaces.IsEmpty()) {
    // Read again here because the SetJtBrep above may have changed the answer. A failed read is
    // treated like a difference.
    CString unread;
    if (FAILED(ReadUnreadJtFaces(feature, &unread)) || unread != was.unreadFaces) feature->SetUnreadJtFacesKept(1);
  }
  if (!known || now.name != was.name) m_element->SetName(was.name.GetString());
  if (!known || now.description != was.description) m_element->SetDescription(was.description.GetString());
  if (!known || now.note != was.note) node->SetNote(was.note.GetString());
  if (!known || now.colour[0] != was.colour[0] || now.colour[1] != was.colour[1] || now.colour[2] != was.colour[2])
    feature->SetFeatureColor(was.colour[0], was.colour[1], was.colour[2]);
  if (CComQIPtr<IAPFeature2> feature2(m_element.p); feature2 && (!known || now.source != was.source))
    feature2->SetDataSource(was.source);
  if (CComQIPtr<IAPFeature3> feature3(m_element.p); feature3) {
    if (!known || now.sigma != was.sigma) feature3->SetSigmaRange(was.sigma);
    // The link flag and the library id are written as a pair, so a change in either one rewrites
    // both.
    if (!known || now.linked != was.linked || now.libraryId != was.libraryId)
      feature3->SetLibraryLink(was.linked, was.libraryId);
  }

  // Geometry as the stores write it: no extra values on pins and holes, a
  // tab's stock around it from its dimensions.
  const std::vector<double>& g = was.geometry;
  // One changed number is enough to rewrite the whole geometry, as SetGeometry takes all of it at
  // once.
  const bool geometry = !known || now.geometry != g || now.taperCode != was.taperCode;
  if (geometry) {
    // The recorded shape picks the branch, and since Read keeps only a complete result, the vector
    // is long enough for it: 7 values for a point, 8 for a pin, hole or plane, 11 for a tapered
    // kind, 12 for a slot or tab.
    switch (was.shape) {
      case Shape::kTaperedPin:
      case Shape::kTaperedHole: {
        // Generic because the tapered pin and hole have separate interfaces with the same calls.
        // The angle, g[9], is passed before the second height, g[8], the reverse of the order in
        // which ReadTapered stores them.
        auto write = [&](auto* t) {
          t->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[9], g[8], 0.0, 0.0, 0.0);
          t->SetTaperEntry(g[10], was.taperCode);
        };
        if (CComQIPtr<IAPTaperedPinFeature> t(m_element.p); t) write(t.p);
        if (CComQIPtr<IAPTaperedHoleFeature> t(m_element.p); t) write(t.p);
        break;
      }
      case Shape::kPin:
        if (CComQIPtr<IAPPinFeature> p(m_element.p); p)
          p->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], 0.0, 0.0, 0.0);
        break;
      case Shape::kHole:
        if (CComQIPtr<IAPHoleFeature> h(m_element.p); h)
          h->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], 0.0, 0.0, 0.0);
        break;
      case Shape::kSlot:
        if (CComQIPtr<IAPSlotFeature> s(m_element.p); s)
          s->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11]);
        break;
      case Shape::kTab:
        // The last three arguments are not in the snapshot but worked out again: with g[9] = 40
        // and g[10] = 10 they are 60, 15 and the fixed 2.
        if (CComQIPtr<IAPTabFeature> t(m_element.p); t)
          t->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], 1.5 * g[9],
                         1.5 * g[10], 2.0);
        break;
      case Shape::kPlane:
        if (CComQIPtr<IAPPlaneFeature> p(m_element.p); p) p->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
        break;
      case Shape::kPoint:
        if (CComQIPtr<IAPPointFeature> p(m_element.p); p) p->SetGeometry(g[0], g[1], g[2], g[3], g[4], g[5], g[6]);
        break;
      case Shape::kNone: break;
    }
  }
  if (CComQIPtr<IAPPointFeature2> point(m_element.p);
      point && (!known || !(now.size == was.size) || !(now.location == was.location)))
    featsteps::WriteMeasurements(point, was.size, was.location);

  // Each distribution is judged on its own, so a change to one does not cause the other two to be
  // written.
  for (int i = 0; i < 3; ++i)
    if (!known || !(now.distributions[i] == was.distributions[i])) WriteDistribution(feature, i, was.distributions[i]);

  RestoreTolerances(feature, now);

  for (const PointPlace& p : was.children) {
    const double* v = p.place;
    double location[3], direction[3];
    // The child's place is read live, so a move caused by the writes above is caught too. Location
    // and direction alone decide; the size is passed along because SetGeometry takes all seven
    // values. If the feature could not be read, every child is written.
    if (known && SUCCEEDED(p.point->GetLocation(location)) && SUCCEEDED(p.point->GetDirection(direction)) &&
        location[0] == v[0] && location[1] == v[1] && location[2] == v[2] && direction[0] == v[3] &&
        direction[1] == v[4] && direction[2] == v[5])
      continue;
    p.point->SetGeometry(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  }
}
