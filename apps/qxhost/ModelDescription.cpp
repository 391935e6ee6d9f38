#include "ModelDescription.h"

#include <cstring>

#include "com/bstr.h"
#include "com/creation.h"
#include "com/ptr.h"

namespace qxhost {
namespace {

template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

std::string Name(IUnknown* object) {
  CComPtr<IAPElement> element = As<IAPElement>(object);
  long size = 0;
  if (!element || FAILED(element->GetNameSize(&size)) || size < 0) return "?";
  std::string name(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(element->GetName(name.data(), size + 1))) return "?";
  name.resize(std::strlen(name.c_str()));
  return name;
}

std::string Compound(IAPDocument* document, IUnknown* object) {
  CComPtr<IAPNode> node = As<IAPNode>(object);
  char* name = nullptr;
  if (!node || FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return "(none)";
  std::string text = name;
  CoTaskMemFree(name);
  return text;
}

const char* KindOf(IUnknown* e) {
  if (As<IAPAssembly>(e)) return "assembly";
  if (As<IAPFixture>(e)) return "fixture";
  if (As<IAPPart>(e)) return "part";
  if (As<IAPGroupNode>(e)) return "group node";
  if (As<IAPAssemblyOperation>(e)) return "assembly operation";
  if (As<IAPKinematicAssemblyOperation>(e)) return "kinematic operation";
  if (As<IAPMeasurementOperation>(e)) return "measurement operation";
  if (As<IAPCustomOperation>(e)) return "custom operation";
  if (As<IAPFeature>(e)) return "feature";
  return "element";
}

void Features(std::ostream& out, IAPDocument* document, IAPConstraint* c, bool objects) {
  int count = 0;
  if (objects ? FAILED(c->GetNumObjectFeatures(&count)) : FAILED(c->GetNumTargetFeatures(&count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature> f;
    if (objects ? SUCCEEDED(c->GetObjectFeature(i, &f)) : SUCCEEDED(c->GetTargetFeature(i, &f)))
      out << (i ? ", " : "") << Compound(document, f);
  }
}

// Where a DRF stands: the first feature of its primary datum.
std::string PrimaryFeature(IAPDocument* document, IAPDrf* drf) {
  CComPtr<IAPDatum> datum;
  CComPtr<IAPFeature> feature;
  int modifier = 0, count = 0;
  if (FAILED(drf->GetNumPrimaryDatums(&count)) || count < 1 || FAILED(drf->GetPrimaryDatum(0, &datum, &modifier)) ||
      !datum || FAILED(datum->GetFeature(0, &feature)))
    return "(no datum feature)";
  return Compound(document, feature);
}

}  // namespace

bool DescribeModelElement(std::ostream& out, IAPDocument* document, const std::vector<std::string>& path) {
  CComPtr<IAPPointerList> roots;
  if (!document || path.empty() ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      FAILED(document->GetRoots(roots)))
    return false;
  CComPtr<IAPNode> node;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&node))) || Name(node) != path[0])
    return false;
  for (size_t level = 1; level < path.size(); ++level) {
    int count = 0;
    node->GetNumChildren(&count);
    CComPtr<IAPNode> found;
    for (int i = 0; i < count && !found; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(node->GetChild(i, &child)) && Name(child) == path[level]) found = child;
    }
    if (!found) return false;
    node = found;
  }
  out << "  " << KindOf(node) << " \"" << Name(node) << "\" (" << Compound(document, node) << ")\n";
  int count = 0;
  node->GetNumChildren(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(node->GetChild(i, &child))) out << "    child " << KindOf(child) << " \"" << Name(child) << "\"\n";
  }
  if (CComPtr<IAPFeature> feature = As<IAPFeature>(node.p)) {
    feature->GetNumTolerances(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPTolerance> tolerance;
      if (FAILED(feature->GetTolerance(i, &tolerance))) continue;
      out << "    tolerance \"" << Name(tolerance) << "\"";
      if (CComPtr<IAPGdtTolerance> gdt = As<IAPGdtTolerance>(tolerance.p)) {
        CComPtr<IAPDrf> drf;
        gdt->GetDrf(&drf);
        out << " DRF " << (drf ? "\"" + Name(drf) + "\" on " + PrimaryFeature(document, drf) : std::string("none"));
      }
      out << '\n';
    }
  }
  if (CComPtr<IAPOperation> operation = As<IAPOperation>(node.p)) {
    operation->GetNumConstraints(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> c;
      if (FAILED(operation->GetConstraint(i, &c))) continue;
      int type = 0;
      c->GetConstraintType(&type);
      out << "    constraint " << i + 1 << " type " << type;
      CComPtr<IAPConstraint2> kinematic = As<IAPConstraint2>(c.p);
      if (kinematic && As<IAPKinematicAssemblyOperation>(node.p)) {
        int kind = 0, weight = 0;
        double dimension = 0.0;
        kinematic->GetKinematicType(&kind);
        kinematic->GetDimension(&dimension);
        kinematic->GetWeight(&weight);
        out << " kinematic " << kind << " dimension " << dimension << " weight " << weight;
      }
      out << ": ";
      Features(out, document, c, true);
      out << " -> ";
      Features(out, document, c, false);
      out << '\n';
    }
  }
  return true;
}

}  // namespace qxhost
