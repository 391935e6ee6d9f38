#pragma once
// Makes process documents in a few lines, for tests, benchmarks and the
// sample document. Every step goes through the component's interfaces (the
// journal sees it) except the measurement data, whose calls are not offered
// yet. A failing step throws std::runtime_error naming the step.
#include <array>
#include <initializer_list>
#include <string>

#include "com/ptr.h"
#include "procmodel/procmodel.h"

namespace qx::procmodel {

using Vec3 = std::array<double, 3>;

class Builder {
 public:
  // A new document whose process root (an assembly) is named rootName.
  explicit Builder(const char* rootName = "Process");
  // Adds to an existing document; its first root is the process root.
  explicit Builder(IAPDocument* document);

  IAPDocument* document() const { return doc_; }
  IAPNode* root() const { return root_; }

  // Nodes, appended to parent (the process root when null).
  CComPtr<IAPNode> Assembly(IAPNode* parent, const char* name);
  CComPtr<IAPNode> Part(IAPNode* parent, const char* name, const char* jtFile = "");
  CComPtr<IAPNode> Fixture(IAPNode* parent, const char* name, const char* jtFile = "");
  CComPtr<IAPNode> Group(IAPNode* parent, const char* name);
  // A measurement group with these measurement operations, in order.
  CComPtr<IAPNode> MeasurementGroup(IAPNode* parent, const char* name, std::initializer_list<IAPNode*> members);
  CComPtr<IAPNode> Plane(IAPNode* parent, const char* name, Vec3 location, Vec3 normal, double length,
                         double width);
  CComPtr<IAPNode> Hole(IAPNode* parent, const char* name, Vec3 location, Vec3 axis, double radius, double depth);
  CComPtr<IAPNode> Pin(IAPNode* parent, const char* name, Vec3 location, Vec3 axis, double radius, double height);
  // Tapered kinds: taper angle in radians, second height.
  CComPtr<IAPNode> TaperedHole(IAPNode* parent, const char* name, Vec3 location, Vec3 axis, double radius,
                               double depth, double taperRadians, double height2);
  CComPtr<IAPNode> TaperedPin(IAPNode* parent, const char* name, Vec3 location, Vec3 axis, double radius,
                              double height, double taperRadians, double height2);
  CComPtr<IAPNode> Slot(IAPNode* parent, const char* name, Vec3 location, Vec3 lengthDirection, Vec3 up,
                        double length, double radius, double depth);
  CComPtr<IAPNode> Tab(IAPNode* parent, const char* name, Vec3 location, Vec3 lengthDirection, Vec3 up,
                       double length, double radius, double depth);
  CComPtr<IAPNode> Point(IAPNode* parent, const char* name, Vec3 location, Vec3 direction, double size = 3.0);
  // A general surface, without geometry of its own.
  CComPtr<IAPNode> GeneralSurface(IAPNode* parent, const char* name);
  // A pattern of members of one kind (APFeatureKind: 1 pin, 2 hole, 3 tab, 4 slot).
  CComPtr<IAPNode> Pattern(IAPNode* parent, const char* name, int memberKind);

  // Datums and DRFs of a part.
  CComPtr<IAPDatum> Datum(IAPNode* part, const char* label, std::initializer_list<IAPNode*> features);
  // A datum of target points: the target flag and numbers "1", "2", ...
  CComPtr<IAPDatum> TargetDatum(IAPNode* part, const char* label, std::initializer_list<IAPNode*> points);
  CComPtr<IAPDrf> Drf(IAPNode* part, const char* name, std::initializer_list<IAPDatum*> primary,
                      std::initializer_list<IAPDatum*> secondary = {}, std::initializer_list<IAPDatum*> tertiary = {});

  // Tolerances attached to a feature. A geometric tolerance's category
  // follows its characteristic.
  CComPtr<IAPTolerance> SizeTolerance(IAPNode* feature, const char* name, double min, double max, int sizeType = 1);
  CComPtr<IAPTolerance> GdtTolerance(IAPNode* feature, const char* name, int characteristic, double zone,
                                     IAPDrf* drf = nullptr, int modifier = 0, int shape = 0);

  // Operations.
  CComPtr<IAPNode> AssemblyOperation(IAPNode* parent, const char* name);
  CComPtr<IAPConstraint> Constraint(IAPNode* operation, int type, std::initializer_list<IAPNode*> objects,
                                    std::initializer_list<IAPNode*> targets);
  CComPtr<IAPNode> KinematicOperation(IAPNode* parent, const char* name);
  // A kinematic constraint (type 0 Coincident to 4 Dimension) of one object
  // and one target feature.
  CComPtr<IAPConstraint> KinematicConstraint(IAPNode* operation, int type, double dimension, int weight,
                                             IAPNode* object, IAPNode* target);
  // A custom operation (kind 1 measurement, 2 assembly) of an extension.
  CComPtr<IAPNode> CustomOperation(IAPNode* parent, const char* name, int kind, const char* extensionSet = "",
                                   const char* extension = "");
  // Marks a custom operation as no longer matching its extension server.
  void MarkExtensionModified(IAPNode* customOperation);
  CComPtr<IAPNode> Measurement(IAPNode* parent, const char* name, APMeasureType type,
                               std::initializer_list<IAPNode*> from, std::initializer_list<IAPNode*> to,
                               double low, double high);
  // The direction a measurement measures along (default 0, 0, 1).
  void SetMeasurementDirection(IAPNode* measurement, Vec3 direction);

  // Tolerance libraries: a feature under a group becomes a class with its
  // id (marked as a library element and linked to itself); a class becomes
  // its library's default of its type. Link ties any feature to a class id.
  void LibraryClass(IAPNode* feature, int libraryId);
  void LibraryDefault(IAPNode* feature);
  void Link(IAPNode* feature, int libraryId);

  // The category a geometric characteristic belongs to.
  static APTolCategoryType CategoryOf(int characteristic);

 private:
  CComPtr<IAPNode> Node(REFCLSID clsid, IAPNode* parent, const char* name);
  CComPtr<IAPDocument> doc_;
  CComPtr<IAPNode> root_;
};

}  // namespace qx::procmodel
