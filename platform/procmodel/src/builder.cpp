/*
 * Builds process models in code through the component's own COM interfaces, turning failed calls
 * into exceptions. A Builder holds one document and its process root. Tree elements go through
 * Node, which creates, names and links them, and the kind-specific methods then fill in their
 * data. Datums, reference frames, tolerances and constraints take another path: they are created
 * from the document, filled, and attached last to the part, feature or operation that owns them.
 * So parents, features and datums must be built before whatever refers to them. There is no
 * rollback: after an exception, elements added earlier stay in the document.
 */
#include "procmodel/builder.h"

#include <stdexcept>

#include "elements.h"
#include "procmodel/component.h"

namespace qx::procmodel {
namespace {

// Only failure codes throw, so success codes other than S_OK, such as S_FALSE, pass. The step text
// is usually the element's name, which tells the caller which element of a large model went wrong.
// E_POINTER, for example, ends the message with "failed (80004003)"; the cast to unsigned gives
// the eight hex digits their plain form.
void Check(HRESULT hr, const char* step) {
  if (FAILED(hr)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(hr));
    throw std::runtime_error(std::string("process model builder: ") + step + " failed (" + buf + ")");
  }
}

template <class I, class From>
CComPtr<I> As(From* p, const char* step) {
  CComPtr<I> out;
  Check(p ? p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&out)) : E_POINTER, step);
  return out;
}

}  // namespace

// The null check on doc_ must come before its first use. Later calls rely on root_ being set here,
// since it stands in for a missing parent.
Builder::Builder(const char* rootName) : doc_(NewDocument()) {
  Check(doc_ ? S_OK : E_OUTOFMEMORY, "new document");
  Check(doc_->CreateProcessElement(CLSID_APAssembly, IID_IAPNode, reinterpret_cast<void**>(&root_)), "process root");
  As<IAPElement>(root_.p, "process root")->SetName(rootName);
  // A null parent puts the element at the top level of the document. Node cannot do this, because
  // it replaces a null parent with root_.
  Check(doc_->AddChild(nullptr, root_), "process root");
}

// Continues in an existing document, taking its first root as the default parent; further roots
// are left alone. Pattern and Measurement work on the element classes behind the interfaces, so
// the document must be one of this component's own.
Builder::Builder(IAPDocument* document) : doc_(document) {
  CComPtr<IAPPointerList> roots = NewPointerList();
  Check(doc_->GetRoots(roots), "roots");
  Check(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root_)), "process root");
}

// Common path of the tree elements. A null parent means the process root, so callers can leave out
// the parent for top-level items. The name is set before AddChild, so the element enters the tree
// already named. If AddChild fails, the element is unlinked but still belongs to the document,
// which keeps what it makes for its whole life.
CComPtr<IAPNode> Builder::Node(REFCLSID clsid, IAPNode* parent, const char* name) {
  CComPtr<IAPNode> n;
  Check(doc_->CreateProcessElement(clsid, IID_IAPNode, reinterpret_cast<void**>(&n)), name);
  Check(As<IAPElement>(n.p, name)->SetName(name), name);
  Check(doc_->AddChild(parent ? parent : root_.p, n), name);
  return n;
}

CComPtr<IAPNode> Builder::Assembly(IAPNode* parent, const char* name) { return Node(CLSID_APAssembly, parent, name); }
CComPtr<IAPNode> Builder::Group(IAPNode* parent, const char* name) { return Node(CLSID_APGroupNode, parent, name); }

// Members must already exist and answer IAPMeasurementOperation, as the nodes from Measurement are
// meant to; null or another kind of node throws E_NOINTERFACE. The group is in the tree before its
// members are added, so a bad third member leaves a group holding the first two.
CComPtr<IAPNode> Builder::MeasurementGroup(IAPNode* parent, const char* name,
                                           std::initializer_list<IAPNode*> members) {
  CComPtr<IAPNode> n = Node(CLSID_APMeasurementGroup, parent, name);
  CComQIPtr<IAPMeasurementGroup> group(n.p);
  Check(group ? S_OK : E_NOINTERFACE, "measurement group");
  for (IAPNode* member : members) {
    CComQIPtr<IAPMeasurementOperation> operation(member);
    Check(operation ? group->AddMeasurement(operation) : E_NOINTERFACE, "measurement group member");
  }
  return n;
}

CComPtr<IAPNode> Builder::Part(IAPNode* parent, const char* name, const char* jtFile) {
  CComPtr<IAPNode> n = Node(CLSID_APPart, parent, name);
  Check(As<IAPPart>(n.p, name)->SetJtFileName(jtFile), name);
  return n;
}

// A fixture is an ordinary part switched over afterwards, so it has the same class id and file
// name handling as Part.
CComPtr<IAPNode> Builder::Fixture(IAPNode* parent, const char* name, const char* jtFile) {
  CComPtr<IAPNode> n = Part(parent, name, jtFile);
  Check(As<IAPPart2>(n.p, name)->MakeFixture(), name);
  return n;
}

CComPtr<IAPNode> Builder::Plane(IAPNode* parent, const char* name, Vec3 l, Vec3 n, double length, double width) {
  CComPtr<IAPNode> f = Node(CLSID_APPlaneFeature, parent, name);
  Check(As<IAPPlaneFeature>(f.p, name)->SetGeometry(l[0], l[1], l[2], n[0], n[1], n[2], length, width), name);
  return f;
}

// The last three arguments of SetGeometry are fixed at zero; a caller who needs other values must
// set the geometry again on the returned node. Pin and the tapered kinds do the same.
CComPtr<IAPNode> Builder::Hole(IAPNode* parent, const char* name, Vec3 l, Vec3 a, double radius, double depth) {
  CComPtr<IAPNode> f = Node(CLSID_APHoleFeature, parent, name);
  Check(As<IAPHoleFeature>(f.p, name)->SetGeometry(l[0], l[1], l[2], a[0], a[1], a[2], radius, depth, 0, 0, 0), name);
  return f;
}

CComPtr<IAPNode> Builder::Pin(IAPNode* parent, const char* name, Vec3 l, Vec3 a, double radius, double height) {
  CComPtr<IAPNode> f = Node(CLSID_APPinFeature, parent, name);
  Check(As<IAPPinFeature>(f.p, name)->SetGeometry(l[0], l[1], l[2], a[0], a[1], a[2], radius, height, 0, 0, 0), name);
  return f;
}

CComPtr<IAPNode> Builder::Slot(IAPNode* parent, const char* name, Vec3 l, Vec3 d, Vec3 u, double length,
                               double radius, double depth) {
  CComPtr<IAPNode> f = Node(CLSID_APSlotFeature, parent, name);
  Check(As<IAPSlotFeature>(f.p, name)->SetGeometry(l[0], l[1], l[2], d[0], d[1], d[2], u[0], u[1], u[2], length,
                                                   radius, depth),
        name);
  return f;
}

// Takes the same inputs as Slot, but SetGeometry needs three more values, which are derived here.
// A length of 10 and a radius of 4 give 15, 6 and the constant 2.0.
CComPtr<IAPNode> Builder::Tab(IAPNode* parent, const char* name, Vec3 l, Vec3 d, Vec3 u, double length,
                              double radius, double depth) {
  CComPtr<IAPNode> f = Node(CLSID_APTabFeature, parent, name);
  Check(As<IAPTabFeature>(f.p, name)->SetGeometry(l[0], l[1], l[2], d[0], d[1], d[2], u[0], u[1], u[2], length,
                                                  radius, depth, 1.5 * length, 1.5 * radius, 2.0),
        name);
  return f;
}

CComPtr<IAPNode> Builder::TaperedHole(IAPNode* parent, const char* name, Vec3 l, Vec3 a, double radius,
                                      double depth, double taper, double height2) {
  CComPtr<IAPNode> f = Node(CLSID_APTaperedHoleFeature, parent, name);
  Check(As<IAPTaperedHoleFeature>(f.p, name)
            ->SetGeometry(l[0], l[1], l[2], a[0], a[1], a[2], radius, depth, taper, height2, 0, 0, 0),
        name);
  return f;
}

CComPtr<IAPNode> Builder::TaperedPin(IAPNode* parent, const char* name, Vec3 l, Vec3 a, double radius,
                                     double height, double taper, double height2) {
  CComPtr<IAPNode> f = Node(CLSID_APTaperedPinFeature, parent, name);
  Check(As<IAPTaperedPinFeature>(f.p, name)
            ->SetGeometry(l[0], l[1], l[2], a[0], a[1], a[2], radius, height, taper, height2, 0, 0, 0),
        name);
  return f;
}

// Differs from Link by also setting the library element flag: this makes the feature a library
// entry under libraryId, while Link alone ties an ordinary feature to that id.
void Builder::LibraryClass(IAPNode* feature, int libraryId) {
  Check(As<IAPElement5>(feature, "library class")->SetIsLibraryElement(1), "library class");
  Link(feature, libraryId);
}

void Builder::LibraryDefault(IAPNode* feature) {
  Check(As<IAPDocument2>(doc_.p, "library default")
            ->SetDefaultLibraryClass(As<IAPFeature3>(feature, "library default")),
        "library default");
}

void Builder::Link(IAPNode* feature, int libraryId) {
  Check(As<IAPFeature3>(feature, "library link")->SetLibraryLink(1, libraryId), "library link");
}

CComPtr<IAPNode> Builder::Point(IAPNode* parent, const char* name, Vec3 l, Vec3 d, double size) {
  CComPtr<IAPNode> f = Node(CLSID_APPointFeature, parent, name);
  Check(As<IAPPointFeature>(f.p, name)->SetGeometry(l[0], l[1], l[2], d[0], d[1], d[2], size), name);
  return f;
}

// Leaves the geometry unset, unlike the other feature methods; the caller has to supply it through
// the returned node.
CComPtr<IAPNode> Builder::GeneralSurface(IAPNode* parent, const char* name) {
  return Node(CLSID_APGeneralSurfaceFeature, parent, name);
}

// The member kind is set on the element class itself rather than through an interface. The
// static_cast holds because Node has just made the element from the pattern class id.
CComPtr<IAPNode> Builder::Pattern(IAPNode* parent, const char* name, int memberKind) {
  CComPtr<IAPNode> f = Node(CLSID_APPatternFeature, parent, name);
  static_cast<FeatureElement*>(AsElement(f.p))->SetPatternKind(memberKind);
  return f;
}

// A datum is no tree node, so it bypasses Node and hangs on its part instead. Attaching it comes
// last: if a feature is null or of the wrong kind, the part never sees the half-filled datum.
CComPtr<IAPDatum> Builder::Datum(IAPNode* part, const char* label, std::initializer_list<IAPNode*> features) {
  CComPtr<IAPDatum> d;
  Check(doc_->CreateProcessElement(CLSID_APDatum, IID_IAPDatum, reinterpret_cast<void**>(&d)), label);
  Check(As<IAPElement>(d.p, label)->SetName(label), label);
  for (IAPNode* f : features) Check(d->AddFeature(As<IAPFeature>(f, label)), label);
  Check(As<IAPPart>(part, label)->AddDatum(d), label);
  return d;
}

// Numbers the targets from 1 in the order of the list, one per point, so three points get "1", "2"
// and "3". The datum is already on the part when the target flag and numbers are set.
CComPtr<IAPDatum> Builder::TargetDatum(IAPNode* part, const char* label, std::initializer_list<IAPNode*> points) {
  CComPtr<IAPDatum> d = Datum(part, label, points);
  CComPtr<IAPDatum2> d2 = As<IAPDatum2>(d.p, label);
  Check(d2->SetIsTarget(1), label);
  for (std::size_t i = 1; i <= points.size(); ++i) Check(d2->AddTargetNumber(std::to_string(i).c_str()), label);
  return d;
}

// Datums are added in list order within each of the three levels, and an empty list leaves its
// level without any. The frame reaches the part only once complete.
CComPtr<IAPDrf> Builder::Drf(IAPNode* part, const char* name, std::initializer_list<IAPDatum*> primary,
                             std::initializer_list<IAPDatum*> secondary, std::initializer_list<IAPDatum*> tertiary) {
  CComPtr<IAPDrf> d;
  Check(doc_->CreateProcessElement(CLSID_APDrf, IID_IAPDrf, reinterpret_cast<void**>(&d)), name);
  Check(As<IAPElement>(d.p, name)->SetName(name), name);
  for (IAPDatum* x : primary) Check(d->AddPrimaryDatum(x, 0), name);
  for (IAPDatum* x : secondary) Check(d->AddSecondaryDatum(x, 0), name);
  for (IAPDatum* x : tertiary) Check(d->AddTertiaryDatum(x, 0), name);
  Check(As<IAPPart>(part, name)->AddDrf(d), name);
  return d;
}

// Derives the category so that callers give only the characteristic: 6 yields AP_TOL_CAT_FORM and
// 9 yields AP_TOL_CAT_ORT. A number with no case of its own, even one outside the known range,
// falls to AP_TOL_CAT_LOC, so a new form or orientation characteristic needs its own case.
APTolCategoryType Builder::CategoryOf(int characteristic) {
  switch (characteristic) {
    case 1:  // angularity
    case 8:  // parallelism
    case 9:  // perpendicularity
      return AP_TOL_CAT_ORT;
    case 2:   // circularity
    case 5:   // cylindricity
    case 6:   // flatness
    case 11:  // straightness
      return AP_TOL_CAT_FORM;
    case 15:
      return AP_TOL_CAT_UNKNOWN;
    default:  // position, concentricity, symmetry, profiles, runouts, plus/minus
      return AP_TOL_CAT_LOC;
  }
}

CComPtr<IAPTolerance> Builder::SizeTolerance(IAPNode* feature, const char* name, double min, double max,
                                             int sizeType) {
  CComPtr<IAPTolerance> t;
  Check(doc_->CreateProcessElement(CLSID_APSizeTolerance, IID_IAPTolerance, reinterpret_cast<void**>(&t)), name);
  Check(As<IAPElement>(t.p, name)->SetName(name), name);
  Check(t->SetCategory(AP_TOL_CAT_SIZE), name);
  CComPtr<IAPSizeTolerance> s = As<IAPSizeTolerance>(t.p, name);
  Check(s->SetMinValue(min), name);
  Check(s->SetMaxValue(max), name);
  Check(s->SetSizeType(sizeType), name);
  Check(As<IAPFeature>(feature, name)->AddTolerance(t), name);
  return t;
}

// Category and type both come from characteristic, which keeps them in agreement. A null drf is
// allowed and leaves the tolerance without a reference frame, as suits flatness. The feature gets
// the tolerance last, after its values are set.
CComPtr<IAPTolerance> Builder::GdtTolerance(IAPNode* feature, const char* name, int characteristic, double zone,
                                            IAPDrf* drf, int modifier, int shape) {
  CComPtr<IAPTolerance> t;
  Check(doc_->CreateProcessElement(CLSID_APGdtTolerance, IID_IAPTolerance, reinterpret_cast<void**>(&t)), name);
  Check(As<IAPElement>(t.p, name)->SetName(name), name);
  Check(t->SetCategory(CategoryOf(characteristic)), name);
  CComPtr<IAPGdtTolerance> g = As<IAPGdtTolerance>(t.p, name);
  Check(g->SetGdtType(characteristic), name);
  Check(g->SetZoneSize(zone), name);
  Check(g->SetZoneShape(shape), name);
  Check(g->SetMaterialModifier(modifier), name);
  if (drf) Check(g->SetDrf(drf), name);
  Check(As<IAPFeature>(feature, name)->AddTolerance(t), name);
  return t;
}

CComPtr<IAPNode> Builder::AssemblyOperation(IAPNode* parent, const char* name) {
  return Node(CLSID_APAssemblyOperation, parent, name);
}

// Objects and targets must be features, and operation must answer IAPOperation. Constraints carry
// no name here, so errors say only "constraint". Either list may be empty.
CComPtr<IAPConstraint> Builder::Constraint(IAPNode* operation, int type, std::initializer_list<IAPNode*> objects,
                                           std::initializer_list<IAPNode*> targets) {
  CComPtr<IAPConstraint> c;
  Check(doc_->CreateProcessElement(CLSID_APConstraint, IID_IAPConstraint, reinterpret_cast<void**>(&c)),
        "constraint");
  Check(c->SetConstraintType(type), "constraint");
  for (IAPNode* f : objects) Check(c->AddObjectFeature(As<IAPFeature>(f, "constraint")), "constraint");
  for (IAPNode* f : targets) Check(c->AddTargetFeature(As<IAPFeature>(f, "constraint")), "constraint");
  Check(As<IAPOperation>(operation, "constraint")->AddConstraint(c), "constraint");
  return c;
}

CComPtr<IAPNode> Builder::KinematicOperation(IAPNode* parent, const char* name) {
  return Node(CLSID_APKinematicAssemblyOperation, parent, name);
}

// Reuses Constraint with the plain type 0 and puts the kinematic type on IAPConstraint2. The
// constraint already hangs on the operation by then, so a failure in a later setter leaves it
// there.
CComPtr<IAPConstraint> Builder::KinematicConstraint(IAPNode* operation, int type, double dimension, int weight,
                                                    IAPNode* object, IAPNode* target) {
  CComPtr<IAPConstraint> c = Constraint(operation, 0, {object}, {target});
  CComPtr<IAPConstraint2> k = As<IAPConstraint2>(c.p, "kinematic constraint");
  Check(k->SetKinematicType(type), "kinematic constraint");
  Check(k->SetDimension(dimension), "kinematic constraint");
  Check(k->SetWeight(weight), "kinematic constraint");
  return c;
}

CComPtr<IAPNode> Builder::CustomOperation(IAPNode* parent, const char* name, int kind, const char* extensionSet,
                                          const char* extension) {
  CComPtr<IAPNode> n = Node(CLSID_APCustomOperation, parent, name);
  CComPtr<IAPCustomOperation> op = As<IAPCustomOperation>(n.p, name);
  Check(op->SetKind(kind), name);
  Check(op->SetExtensionSetName(extensionSet), name);
  Check(op->SetExtensionName(extension), name);
  return n;
}

// The kind is checked before the static_cast, which would otherwise treat any element as a custom
// operation. Null, foreign objects and other kinds throw E_INVALIDARG.
void Builder::MarkExtensionModified(IAPNode* customOperation) {
  ElementBase* e = AsElement(customOperation);
  Check(e && e->kind() == Kind::CustomOperation ? S_OK : E_INVALIDARG, "extension mark");
  static_cast<CustomOperationElement*>(e)->SetExtensionModifiedMark(true);
}

// Type and limits are written straight into the operation's data, so low and high must be finite,
// as core.h asks of numbers the model holds.
CComPtr<IAPNode> Builder::Measurement(IAPNode* parent, const char* name, APMeasureType type,
                                      std::initializer_list<IAPNode*> from, std::initializer_list<IAPNode*> to,
                                      double low, double high) {
  CComPtr<IAPNode> m = Node(CLSID_APMeasurementOperation, parent, name);
  auto& data = static_cast<OperationElement*>(AsElement(m.p))->measurement();
  data.type = type;
  data.low = low;
  data.high = high;
  data.limitsSpecified = 1;
  // The measured features are held as a constraint of type 0, from as objects and to as targets.
  // The returned pointer can be dropped because the operation owns the constraint.
  Constraint(m, 0, from, to);
  return m;
}

// Replaces the direction of an existing measurement. As in MarkExtensionModified, the kind check
// guards the cast, so null or another kind of node throws.
void Builder::SetMeasurementDirection(IAPNode* measurement, Vec3 direction) {
  ElementBase* e = AsElement(measurement);
  if (!e || e->kind() != Kind::MeasurementOperation) throw std::runtime_error("SetMeasurementDirection: no measurement");
  static_cast<OperationElement*>(e)->measurement().direction = direction;
}

}  // namespace qx::procmodel
