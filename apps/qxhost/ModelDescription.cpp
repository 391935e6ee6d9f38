/*
 * Finds an element of a process document by the names on its path and writes what the document
 * holds about it as indented text. DescribeModelElement and DescribeJtLink both go through
 * FindModelNode and return false, with nothing written, when the path leads to no node;
 * DescribeJtLink also does so when the node is not a part. After that the node is asked for one
 * interface after another, and a block is written for those it answers, so what is printed follows
 * from its interfaces and not from a stored kind. The helpers keep no state between calls: they
 * write to the stream they are given or return text, and a value that cannot be read becomes a
 * placeholder or is left out.
 */
#include "ModelDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "afx/nameprinter.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "jt/JtBrep.h"

namespace qxhost {
namespace {

// Doubles as a type test: the result is null when from is null or the object does not answer the
// interface, so callers check the pointer and not an HRESULT. From is deduced from a raw pointer,
// which is why callers holding a CComPtr pass its .p.
template <class Itf, class From>
CComPtr<Itf> As(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

// Answers "?" for a null object, one that is no element, or a name that cannot be read, so callers
// can print the result without a check of their own.
std::string Name(IUnknown* object) {
  CComPtr<IAPElement> element = As<IAPElement>(object);
  long size = 0;
  if (!element || FAILED(element->GetNameSize(&size)) || size < 0) return "?";
  // One more than the reported size leaves room for the terminator. Cutting at the first NUL
  // afterwards gives the right length whether or not the size counted it: a size of 4 for "Bolt"
  // makes a buffer of 5, cut back to 4.
  std::string name(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(element->GetName(name.data(), size + 1))) return "?";
  name.resize(std::strlen(name.c_str()));
  return name;
}

// A name in quotes, as a line writes it.
std::string Quoted(const std::string& name) { return qx::afx::NamePrinter::Text(name); }

// document must not be null: it is used as soon as object turns out to be a node. An object that
// is no node, or has no compound name, reads "(none)".
std::string Compound(IAPDocument* document, IUnknown* object) {
  CComPtr<IAPNode> node = As<IAPNode>(object);
  char* name = nullptr;
  if (!node || FAILED(document->GetCompoundNameForNode2(node, &name)) || !name) return "(none)";
  // Its names as they stand, kept to the line.
  std::string text = qx::afx::NamePrinter::Line(name);
  // The document allocated this string and the caller has to free it; text holds its own copy by
  // now. The early return above has no string to free.
  CoTaskMemFree(name);
  return text;
}

// The first interface answered decides, so the order matters: an object that answers several of
// these is named by the one tested earliest. A null pointer passes every test unanswered and reads
// "element".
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

// Writes one side of a constraint as a comma-separated list of compound names: the object features
// when objects is true, else the target features. It ends no line, since the caller puts both
// sides on one. A count that cannot be read writes nothing.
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
  // Each step needs the one before it, so the chain stops at the first that fails. The modifier is
  // fetched only because the getter hands it out with the datum. drf itself is not checked here;
  // the caller does that.
  if (FAILED(drf->GetNumPrimaryDatums(&count)) || count < 1 || FAILED(drf->GetPrimaryDatum(0, &datum, &modifier)) ||
      !datum || FAILED(datum->GetFeature(0, &feature)))
    return "(no datum feature)";
  return Compound(document, feature);
}

// %g keeps six significant digits and drops trailing zeros: 2.50 prints as 2.5 and 1234567 as
// 1.23457e+06. Such text is far shorter than the 32 bytes of the buffer.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The model's GD&T characteristic codes.
std::string CharacteristicName(int code) {
  // Codes start at 1 and the table at 0, so code 10 reads kNames[9], "Position". A code outside 1
  // to 16 is printed as a number, as in "characteristic 17", and never indexes the table.
  static const char* const kNames[] = {"Angularity",    "Circularity",      "Circular Runout", "Concentricity",
                                       "Cylindricity",  "Flatness",         "Line Profile",    "Parallelism",
                                       "Perpendicularity", "Position",      "Straightness",    "Surface Profile",
                                       "Total Runout",  "Symmetry",         "unknown",         "plus/minus"};
  return code >= 1 && code <= 16 ? kNames[code - 1] : "characteristic " + std::to_string(code);
}

// Joins the first n values with single spaces; v must hold at least n of them.
std::string Numbers(const double* v, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i) text += ' ';
    text += Number(v[i]);
  }
  return text;
}

// A B-rep's faces and the box its surfaces' control points span: where
// the geometry it carries lies.
void DescribeBrep(std::ostream& out, const JtBrep& brep) {
  out << "    B-rep faces: " << brep.numFaces();
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  for (int f = 0; f < brep.numFaces(); ++f) {
    // Only NURBS surfaces have control points to read. A face on another kind of surface still
    // counts in the number printed above but adds nothing to the box.
    auto* surface = dynamic_cast<const JtBrepNURBSSurface*>(brep.surface(brep.faceAt(f)->surfaceIndex()));
    int ou = 0, ov = 0, cu = 0, cv = 0, per = 0;
    const double *ku = nullptr, *kv = nullptr, *points = nullptr;
    if (!surface || !surface->getInternals(ou, ov, cu, cv, ku, kv, points, per) || per < 3) continue;
    // per is how many doubles one control point takes, and the check above keeps it at 3 or more,
    // so the loop moves on and x, y and z exist. An incomplete point at the end is left out: with
    // 10 doubles and per 4, points start at 0 and 4, and 8 + 4 is past the end.
    for (size_t at = 0; at + per <= surface->points().size(); at += per) {
      // Four numbers per point are homogeneous coordinates, with the weight last. Dividing by it
      // gives the place in space: (2, 4, 6, 2) lies at (1, 2, 3).
      const double w = per == 4 ? points[at + 3] : 1;
      for (int i = 0; i < 3; ++i) {
        const double v = points[at + i] / w;
        // The first point sets both corners. Taking the minimum with the initial zeros instead
        // would stretch the box to the origin. any changes only after all three axes are done, so
        // that the first point sets each of them.
        lo[i] = any ? std::min(lo[i], v) : v;
        hi[i] = any ? std::max(hi[i], v) : v;
      }
      any = true;
    }
  }
  if (any) out << ", control points from " << Numbers(lo, 3) << " to " << Numbers(hi, 3);
  out << '\n';
}

// The geometry a feature holds: where it is, which way it points and its
// sizes, as the document stores them.
void DescribeGeometry(std::ostream& out, IUnknown* e) {
  // The results of the getters below are not checked; a value that a getter does not write prints
  // as the zero it starts with.
  double at[3] = {}, along[3] = {}, up[3] = {}, a = 0, b = 0, c = 0;
  // Captures by reference, so it prints what the getters have put into at and along by the time it
  // is called. Each branch therefore reads first and calls it after.
  auto place = [&](const char* direction) {
    out << "    location " << Numbers(at, 3) << ", " << direction << ' ' << Numbers(along, 3);
  };
  // Generic because the four round features are separate interfaces that share only the names of
  // these getters. It takes the raw pointer of whichever one was found.
  auto axial = [&](auto* f) {
    f->GetLocation(at), f->GetDirection(along), f->GetRadius(&a), f->GetHeight(&b);
    place("direction");
    out << ", radius " << Number(a) << ", height " << Number(b) << '\n';
  };
  // The first interface answered describes the feature and the rest are not asked. A feature that
  // answers none of them gets no geometry line.
  if (CComPtr<IAPPinFeature> pin = As<IAPPinFeature>(e)) {
    axial(pin.p);
  } else if (CComPtr<IAPHoleFeature> hole = As<IAPHoleFeature>(e)) {
    axial(hole.p);
  } else if (CComPtr<IAPTaperedPinFeature> taperedPin = As<IAPTaperedPinFeature>(e)) {
    // For the tapered kinds this gives just the radius and the first height; DescribeModelElement
    // adds the taper angle and the second height on a line of its own.
    axial(taperedPin.p);
  } else if (CComPtr<IAPTaperedHoleFeature> taperedHole = As<IAPTaperedHoleFeature>(e)) {
    axial(taperedHole.p);
  } else if (CComPtr<IAPSlotFeature> slot = As<IAPSlotFeature>(e)) {
    // A slot and a tab hand out three dimensions through like calls, but the second one is a
    // radius for the slot and a width for the tab, so the two branches label it differently.
    slot->GetLocation(at), slot->GetLengthDirection(along), slot->GetUpDirection(up), slot->GetDimensions(&a, &b, &c);
    place("length direction");
    out << ", up " << Numbers(up, 3) << ", length " << Number(a) << ", radius " << Number(b) << ", depth "
        << Number(c) << '\n';
  } else if (CComPtr<IAPTabFeature> tab = As<IAPTabFeature>(e)) {
    tab->GetLocation(at), tab->GetLengthDirection(along), tab->GetUpDirection(up), tab->GetDimensions(&a, &b, &c);
    place("length direction");
    out << ", up " << Numbers(up, 3) << ", length " << Number(a) << ", width " << Number(b) << ", depth "
        << Number(c) << '\n';
  } else if (CComPtr<IAPPlaneFeature> plane = As<IAPPlaneFeature>(e)) {
    int sense = 0;
    plane->GetLocation(at), plane->GetDirection(along), plane->GetSize(&a, &b), plane->GetOrientation(&sense);
    place("direction");
    out << ", length " << Number(a) << ", width " << Number(b) << ", orientation " << sense << '\n';
  } else if (CComPtr<IAPPointFeature> point = As<IAPPointFeature>(e)) {
    point->GetLocation(at), point->GetDirection(along), point->GetSize(&a);
    place("direction");
    out << ", size " << Number(a) << '\n';
  }
}

// The size tolerance's value form.
std::string SizeForm(int type) {
  return type == 1 ? "bilateral" : type == 2 ? "plus/minus" : type == 3 ? "limits" : "form " + std::to_string(type);
}

std::string MeasurementName(int type) {
  // Types count from 1: type 12 reads kNames[11], "Point to Plane". Anything outside 1 to 17 is
  // shown by its number.
  static const char* const kNames[] = {"Gap/Flush",      "Point to Point",    "Point x",          "Point y",
                                       "Point z",        "Angle",             "GD&T size",        "GD&T form",
                                       "GD&T orientation", "GD&T location",   "Point to Line",    "Point to Plane",
                                       "Min Virt Clear", "Max Virt Clear",    "Virtual Size",     "unknown",
                                       "Virtual Clearance"};
  return type >= 1 && type <= 17 ? kNames[type - 1] : "measurement type " + std::to_string(type);
}

// What a measurement operation measures: its kind, direction, design
// limits (given or not), whether relative, and a stored nominal.
void DescribeMeasurement(std::ostream& out, IAPMeasurementOperation* m) {
  APMeasureType type = AP_MEASURE_UNKNOWN;
  double direction[3] = {}, low = 0, high = 0;
  // given starts at 1 so that an operation without IAPMeasurementOperation4, which cannot say
  // whether its limits were specified, is shown as having them. "(not given)" appears only when
  // the newer interface answers 0.
  long relative = 0, given = 1;
  m->GetMeasurementType(&type), m->GetMeasurementDirection(direction);
  m->GetLowDesignLimit(&low), m->GetHighDesignLimit(&high), m->GetIsRelative(&relative);
  if (CComPtr<IAPMeasurementOperation4> m4 = As<IAPMeasurementOperation4>(m)) m4->GetLimitsSpecified(&given);
  out << "    measures " << MeasurementName(type) << " (type " << static_cast<int>(type) << "), direction "
      << Numbers(direction, 3) << ", limits " << Number(low) << " to " << Number(high)
      << (given ? "" : " (not given)") << (relative ? ", relative" : "");
  // isSet tells a stored nominal of 0, which is printed, from no stored nominal, which is not.
  int isSet = 0;
  double nominal = 0;
  if (CComPtr<IAPMeasurementOperation2> m2 = As<IAPMeasurementOperation2>(m);
      m2 && SUCCEEDED(m2->GetResultNominal(&isSet, &nominal)) && isSet)
    out << ", nominal " << Number(nominal);
  out << '\n';
}

// An assembly constraint's type: 1 floats, 2 is fixed.
std::string ConstraintName(int type) {
  return type == 1 ? "Float" : type == 2 ? "Fixed" : "type " + std::to_string(type);
}

std::string KinematicName(int type) {
  // Unlike the other code tables here, this one counts from 0: type 0 is "Coincident", 4 is
  // "Dimension", and 5 prints as "kinematic type 5".
  static const char* const kNames[] = {"Coincident", "Tangent", "Perpendicular", "Parallel", "Dimension"};
  return type >= 0 && type <= 4 ? kNames[type] : "kinematic type " + std::to_string(type);
}

// Material modifier codes: 1 MMC, 2 LMC, 3 RFS, 4 none.
std::string ModifierName(int code) {
  // Code 2 gives "(L)". A code outside 1 to 4, such as the 0 a caller starts with, is printed as
  // the bare number.
  static const char* const kNames[] = {"(M)", "(L)", "(S)", "none"};
  return code >= 1 && code <= 4 ? kNames[code - 1] : std::to_string(code);
}

// A DRF's datum labels: primary, secondary, tertiary separated by '|', a
// datum of several labels (a common datum) joined by '-', "(M)" after a
// datum with a material modifier ("(M)", "(L)", "(S)").
std::string DatumLabels(IAPDrf* drf) {
  // No DRF at all reads "none", which differs from a DRF without datums, "(no datums)" at the end.
  if (!drf) return "none";
  std::string text;
  using Count = HRESULT (IAPDrf::*)(int*);
  using Get = HRESULT (IAPDrf::*)(int, IAPDatum**, int*);
  // Pairs each level's count with its getter so that one loop serves all three. The order of the
  // rows is the order in which the labels are printed.
  const std::pair<Count, Get> levels[] = {{&IAPDrf::GetNumPrimaryDatums, &IAPDrf::GetPrimaryDatum},
                                          {&IAPDrf::GetNumSecondaryDatums, &IAPDrf::GetSecondaryDatum},
                                          {&IAPDrf::GetNumTertiaryDatums, &IAPDrf::GetTertiaryDatum}};
  // Every level up to the last that holds a datum: an empty one before it
  // shows as "(empty)".
  std::string level[3];
  // One past the last level that holds a datum. With A as primary, nothing as secondary and C at
  // MMC as tertiary, filled ends at 3 and the text is "A|(empty)|C(M)"; with A alone it is 1 and
  // no separator follows.
  size_t filled = 0;
  for (size_t l = 0; l < 3; ++l) {
    int count = 0;
    if (FAILED((drf->*levels[l].first)(&count))) count = 0;
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDatum> datum;
      int modifier = 0;
      if (FAILED((drf->*levels[l].second)(i, &datum, &modifier))) continue;
      if (i) level[l] += '-';
      level[l] += datum ? qx::afx::NamePrinter::Line(Name(datum)) : std::string("?");
      // Codes 1 to 3 only: 4 means no modifier, and ModifierName would otherwise put the word
      // "none" behind the label.
      if (modifier >= 1 && modifier <= 3) level[l] += ModifierName(modifier);
    }
    // Goes by the count and not by the text, so a level whose datums could not be read still keeps
    // its place, as "(empty)", and the levels after it do not move up.
    if (count > 0) filled = l + 1;
  }
  for (size_t l = 0; l < filled; ++l) {
    if (l) text += '|';
    text += level[l].empty() ? std::string("(empty)") : level[l];
  }
  return text.empty() ? "(no datums)" : text;
}

// Writes a summary line and the first segment for any tolerance, then a second segment only when
// the frame has one.
void DescribeGdt(std::ostream& out, IAPGdtTolerance* gdt) {
  int characteristic = 0, shape = 0, modifier = 0;
  double size = 0;
  gdt->GetGdtType(&characteristic);
  gdt->GetZoneSize(&size);
  gdt->GetZoneShape(&shape);
  gdt->GetMaterialModifier(&modifier);
  static const char* const kShapes[] = {"plus/minus", "vector", "circular", "spherical", "surface"};
  out << "      " << CharacteristicName(characteristic) << ", zone " << Number(size) << ' '
      << (shape >= 1 && shape <= 5 ? kShapes[shape - 1] : "shape " + std::to_string(shape)) << ", modifier "
      << ModifierName(modifier) << '\n';
  // Left null when the tolerance has no DRF; DatumLabels then prints "none".
  CComPtr<IAPDrf> drf;
  gdt->GetDrf(&drf);
  out << "      segment 1: zone " << Number(size) << ", datums " << DatumLabels(drf) << '\n';
  CComPtr<IAPGdtTolerance2> frame = As<IAPGdtTolerance2>(gdt);
  // A tolerance without IAPGdtTolerance2, or whose kind is neither 2 nor 3, has no lower segment
  // to read and ends here.
  int kind = 0;
  // Composite type: 1 single segment, 2 multi-segment, 3 composite.
  if (!frame || FAILED(frame->GetFrameKind(&kind)) || (kind != 2 && kind != 3)) return;
  double lower = 0;
  CComPtr<IAPDrf> lowerDrf;
  frame->GetLowerZoneSize(&lower);
  frame->GetLowerDrf(&lowerDrf);
  out << "      segment 2 (" << (kind == 2 ? "multi-segment" : "composite") << "): zone " << Number(lower)
      << ", datums " << DatumLabels(lowerDrf) << '\n';
}

// Empty text stands for a null node, no note and a failed read alike, and the caller prints no
// note line for it. The copy through c_str() drops the NULs left at the end of the buffer.
std::string Note(IAPNode* node) {
  long size = 0;
  if (!node || FAILED(node->GetNoteSize(&size)) || size <= 0) return {};
  std::string note(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(node->GetNote(note.data(), size + 1))) return {};
  return note.c_str();
}

// What a library link follows in the view's library: the first class with
// the link's id and the feature's type, as the feature sheets find it.
std::string LinkedClass(IAPDocument* library, IAPFeature* feature, int id) {
  // Returns text in every case: the class and its group when found, else a reason that starts with
  // "unresolved:". A null library counts as one that cannot be read.
  CComPtr<IAPUtilities> utilities;
  CComPtr<IAPPointerList> roots, classes;
  CComPtr<IAPNode> root;
  int type = 0, rootCount = 0, count = 0;
  if (!library ||
      FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                 reinterpret_cast<void**>(&utilities))) ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&classes))) ||
      FAILED(utilities->GetFeatureType(feature, &type)))
    return "unresolved: the library cannot be read";
  // Only the first root of the library is searched. The lists are created empty above and filled
  // by these calls.
  if (FAILED(library->GetRoots(roots)) || FAILED(roots->GetLength(&rootCount)) || rootCount < 1 ||
      FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root)
    return "unresolved: the view's tolerance library is empty";
  if (FAILED(utilities->GetElementsByInterface(root, IID_IAPFeature, classes)) || FAILED(classes->GetLength(&count)))
    return "unresolved: the library cannot be read";
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPFeature3> libraryClass;
    // The id is what is compared; the linked flag is fetched because the same call returns it. An
    // id match alone is not enough: a class of another feature type is passed over and the search
    // goes on.
    long linked = 0;
    int classId = 0, classType = 0;
    if (FAILED(classes->GetElement(i, IID_IAPFeature3, reinterpret_cast<void**>(&libraryClass))) || !libraryClass ||
        FAILED(libraryClass->GetLibraryLink(&linked, &classId)) || classId != id)
      continue;
    CComPtr<IAPFeature> asFeature = As<IAPFeature>(libraryClass.p);
    if (!asFeature || FAILED(utilities->GetFeatureType(asFeature, &classType)) || classType != type) continue;
    std::string text = Quoted(Name(libraryClass));
    // group stays null for a class with no parent, and the text is then the class name alone.
    CComPtr<IAPNode> node = As<IAPNode>(libraryClass.p), group;
    if (node && SUCCEEDED(library->GetParent(node, 0, &group)) && group) text += " in " + Quoted(Name(group));
    return text;
  }
  return "unresolved: no class of the feature's type has this id in the view's tolerance library";
}

}  // namespace

// The first name must be that of the document's first root, and each later name that of a child of
// the node before it, compared exactly. Among siblings of the same name the first is taken, so the
// later ones cannot be reached by path. A null document or an empty path gives null.
CComPtr<IAPNode> FindModelNode(IAPDocument* document, const std::vector<std::string>& path) {
  CComPtr<IAPPointerList> roots;
  if (!document || path.empty() ||
      FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      FAILED(document->GetRoots(roots)))
    return nullptr;
  CComPtr<IAPNode> node;
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&node))) || Name(node) != path[0])
    return nullptr;
  for (size_t level = 1; level < path.size(); ++level) {
    // Starts at 0 on each level, so a count that is not delivered means no children and the search
    // ends with null.
    int count = 0;
    node->GetNumChildren(&count);
    CComPtr<IAPNode> found;
    for (int i = 0; i < count && !found; ++i) {
      CComPtr<IAPNode> child;
      if (SUCCEEDED(node->GetChild(i, &child)) && Name(child) == path[level]) found = child;
    }
    if (!found) return nullptr;
    node = found;
  }
  return node;
}

// The blocks do not exclude each other: a node that answers several interfaces gets a block for
// each, in the order below. Once the node is found the result is true, even if some of its values
// could not be read. library may be null, in which case a linked feature's class reads as
// unresolved.
bool DescribeModelElement(std::ostream& out, IAPDocument* document, const std::vector<std::string>& path,
                          IAPDocument* library) {
  CComPtr<IAPNode> node = FindModelNode(document, path);
  if (!node) return false;
  out << "  " << KindOf(node) << ' ' << Quoted(Name(node)) << " (" << Compound(document, node) << ")\n";
  int count = 0;
  node->GetNumChildren(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(node->GetChild(i, &child))) out << "    child " << KindOf(child) << ' ' << Quoted(Name(child)) << '\n';
  }
  if (CComPtr<IAPFeature> feature = As<IAPFeature>(node.p)) {
    DescribeGeometry(out, node);
    // What the geometry pages leave: a cone's taper, the faces of a B-rep.
    double radians = 0, height2 = 0;
    if (CComPtr<IAPTaperedHoleFeature> cone = As<IAPTaperedHoleFeature>(node.p)) {
      cone->GetTaperAngle(&radians), cone->GetHeight2(&height2);
      out << "    tapered: angle " << radians << " rad, height 2 " << height2 << '\n';
    } else if (CComPtr<IAPTaperedPinFeature> pin = As<IAPTaperedPinFeature>(node.p)) {
      pin->GetTaperAngle(&radians), pin->GetHeight2(&height2);
      out << "    tapered: angle " << radians << " rad, height 2 " << height2 << '\n';
    }
    // The feature hands its B-rep out as a plain IUnknown. An object that does not answer JtBrep
    // gets no line.
    CComPtr<IUnknown> brep;
    if (SUCCEEDED(feature->GetJtBrep(&brep)) && brep)
      if (CComQIPtr<JtBrep> faces(brep.p); faces) DescribeBrep(out, *faces);
    long set = 0;
    double r = 0, g = 0, b = 0;
    // The colour is read only when it is marked as set, so unset and unreadable both print "none".
    if (SUCCEEDED(feature->IsFeatureColorSet(&set)) && set && SUCCEEDED(feature->GetFeatureColor(&r, &g, &b)))
      out << "    colour " << Number(r) << ' ' << Number(g) << ' ' << Number(b) << '\n';
    else
      out << "    colour none\n";
    if (CComPtr<IAPFeature3> linked = As<IAPFeature3>(node.p)) {
      long isLinked = 0;
      int id = 0;
      // A link needs both its flag and an id other than 0; either one missing counts as no class.
      if (SUCCEEDED(linked->GetLibraryLink(&isLinked, &id)) && isLinked && id)
        out << "    library class " << id << ' ' << LinkedClass(library, feature, id) << '\n';
      else
        out << "    library class none\n";
    }
    feature->GetNumTolerances(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPTolerance> tolerance;
      if (FAILED(feature->GetTolerance(i, &tolerance))) continue;
      out << "    tolerance " << Quoted(Name(tolerance));
      // The name is already on the line and each branch has to end it: a GD&T tolerance adds its
      // DRF first, a size tolerance begins its text with the line break, and any other kind adds
      // only the break.
      if (CComPtr<IAPGdtTolerance> gdt = As<IAPGdtTolerance>(tolerance.p)) {
        CComPtr<IAPDrf> drf;
        gdt->GetDrf(&drf);
        out << " DRF ";
        if (drf)
          out << Quoted(Name(drf)) << " on " << PrimaryFeature(document, drf);
        else
          out << "none";
        out << '\n';
        DescribeGdt(out, gdt);
      } else if (CComPtr<IAPSizeTolerance> size = As<IAPSizeTolerance>(tolerance.p)) {
        double lo = 0, hi = 0;
        int form = 0;
        size->GetMinValue(&lo);
        size->GetMaxValue(&hi);
        size->GetSizeType(&form);
        out << "\n      size " << Number(lo) << " to " << Number(hi) << " (" << SizeForm(form) << ")\n";
      } else {
        out << '\n';
      }
    }
  }
  if (std::string note = Note(node); !note.empty()) out << "    note " << Quoted(note) << '\n';
  if (CComPtr<IAPPart> part = As<IAPPart>(node.p)) {
    part->GetNumDatums(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDatum> datum;
      if (FAILED(part->GetDatum(i, &datum)) || !datum) continue;
      // The line is begun before the features are counted, so a datum without any is completed
      // with "(no feature)" further down.
      out << "    datum " << Quoted(Name(datum)) << " on ";
      int features = 0;
      datum->GetNumFeatures(&features);
      for (int k = 0; k < features; ++k) {
        CComPtr<IAPFeature> f;
        if (SUCCEEDED(datum->GetFeature(k, &f))) out << (k ? ", " : "") << Compound(document, f);
      }
      out << (features ? "" : "(no feature)") << '\n';
    }
    part->GetNumDrfs(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPDrf> drf;
      if (SUCCEEDED(part->GetDrf(i, &drf)) && drf) out << "    DRF " << Quoted(Name(drf)) << ": " << DatumLabels(drf) << '\n';
    }
  }
  if (CComPtr<IAPMeasurementOperation> measurement = As<IAPMeasurementOperation>(node.p))
    DescribeMeasurement(out, measurement);
  if (CComPtr<IAPOperation> operation = As<IAPOperation>(node.p)) {
    operation->GetNumConstraints(&count);
    for (int i = 0; i < count; ++i) {
      CComPtr<IAPConstraint> c;
      if (FAILED(operation->GetConstraint(i, &c))) continue;
      int type = 0;
      c->GetConstraintType(&type);
      // Numbered from 1 for the reader, while the document counts from 0.
      out << "    constraint " << i + 1 << " type " << type;
      CComPtr<IAPConstraint2> kinematic = As<IAPConstraint2>(c.p);
      // Both tests are needed: the constraint must offer the kinematic values and the operation
      // must be a kinematic one. Otherwise the constraint is described as an assembly constraint,
      // if the operation is an assembly operation, or by its type number alone.
      if (kinematic && As<IAPKinematicAssemblyOperation>(node.p)) {
        int kind = 0, weight = 0;
        double dimension = 0.0;
        kinematic->GetKinematicType(&kind);
        kinematic->GetDimension(&dimension);
        kinematic->GetWeight(&weight);
        out << " kinematic " << kind << " (" << KinematicName(kind) << ") dimension " << dimension << " weight "
            << weight;
      } else if (As<IAPAssemblyOperation>(node.p)) {
        long fastener = 0;
        double diameter = 0;
        out << " (" << ConstraintName(type) << ")";
        if (SUCCEEDED(c->IsValueSet(&fastener)) && fastener && SUCCEEDED(c->GetValue(&diameter)))
          out << " fastener " << Number(diameter);
      }
      out << ": ";
      // Object features come first, then the target features they are placed on, as in "A, B ->
      // C".
      Features(out, document, c, true);
      out << " -> ";
      Features(out, document, c, false);
      out << '\n';
    }
  }
  return true;
}

namespace {
// A string property of a part, or null when it has none.
std::optional<std::string> JtProperty(IAPElement* element, const char* name) {
  // Properties are looked up by a key object, so one is created and given the name first. Null is
  // answered for a missing property and for one that is not a string, while a property holding an
  // empty string gives empty text, which is still printed.
  CComPtr<IAPPropertyKey> key;
  if (FAILED(QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                                 reinterpret_cast<void**>(&key))) ||
      FAILED(key->SetKey(name)))
    return std::nullopt;
  CComPtr<IAPProperty> property;
  if (FAILED(element->GetProperty(key, &property)) || !property) return std::nullopt;
  CComPtr<IAPStringProperty> text = As<IAPStringProperty>(property.p);
  long size = 0;
  if (!text || FAILED(text->GetValueSize(&size)) || size < 0) return std::nullopt;
  std::string value(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) return std::nullopt;
  return std::string(value.c_str());
}
}  // namespace

// Answers true only for a part. folder is the session's folder without a slash at its end; when it
// is empty, paths are printed as stored.
bool DescribeJtLink(std::ostream& out, IAPDocument* document, const std::vector<std::string>& path,
                    const std::string& folder) {
  CComPtr<IAPNode> node = FindModelNode(document, path);
  CComPtr<IAPPart> part = As<IAPPart>(node.p);
  CComPtr<IAPElement> element = As<IAPElement>(node.p);
  if (!part || !element) return false;
  // The model cuts a name to the buffer (S_FALSE): read until it fits.
  std::string file;
  // A name of 300 characters is cut at 256 and read again with 1024. A failure is not S_FALSE
  // either, so it ends the loop with an empty name.
  for (long n = 256;; n *= 4) {
    file.assign(static_cast<size_t>(n), '\0');
    HRESULT hr = part->GetJtFileName(file.data(), n);
    if (FAILED(hr)) file.clear();
    if (hr != S_FALSE) break;
  }
  // The buffer keeps its full length with NULs after the name; c_str() cuts it there.
  out << "  JT file " << Quoted(file.c_str()) << '\n';
  int count = 0;
  float* m = nullptr;
  if (SUCCEEDED(part->GetInstanceTransforms(&count, &m)) && m) {
    // Each placement is a matrix of 16 floats with its position in elements 12 to 14, so the
    // second one, i = 1, is read from m[28], m[29] and m[30].
    for (int i = 0; i < count; ++i)
      out << "  placement " << i + 1 << " at " << Number(m[i * 16 + 12]) << ' ' << Number(m[i * 16 + 13]) << ' '
          << Number(m[i * 16 + 14]) << '\n';
  }
  // Outside the block above so that the array is released whichever way the test went;
  // CoTaskMemFree does nothing with a null pointer.
  CoTaskMemFree(m);
  long set = 0;
  double c[3] = {0, 0, 0};
  if (SUCCEEDED(part->IsColorSet(&set)) && set && SUCCEEDED(part->GetColor(&c[0], &c[1], &c[2])))
    out << "  colour " << Number(c[0]) << ' ' << Number(c[1]) << ' ' << Number(c[2]) << '\n';
  else
    out << "  colour none\n";
  double transparency = 0;
  if (SUCCEEDED(part->GetTransparency(&transparency))) out << "  transparency " << Number(transparency) << '\n';
  for (const char* name : {"JtAssemblyFileName", "JtInstanceName"}) {
    std::optional<std::string> value = JtProperty(element, name);
    if (!value) continue;
    // Paths under the session's folder are shown from there.
    if (!folder.empty() && value->rfind(folder + "/", 0) == 0) *value = "./" + value->substr(folder.size() + 1);
    out << "  " << name << ' ' << Quoted(*value) << '\n';
  }
  return true;
}

}  // namespace qxhost
