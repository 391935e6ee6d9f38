/*
 * Declares the elements of a process model as COM-style objects: a class serves one or several
 * kinds, and its interface map decides, often by kind, what a query is answered with. On load an
 * element takes its own values from a record in ReadFields and is tied to other elements
 * afterwards in ResolveLinks; WriteFields goes the other way, into XML. The ties are plain
 * pointers, for instance from a tolerance to its DRFs and from a DRF to its datums, so
 * CollectLinks reports them and DropReference lets go of an element that leaves. Some ties are
 * held on both sides, as a list in one element and an owner or holder pointer in the other, and
 * the two sides must change together.
 */
#pragma once
// The element classes. Kinds that differ only in what they answer share a
// class; the interface map answers by kind.
#include <array>
#include <memory>

#include "core.h"
#include "results.h"

// The entries every element shares: the IAPElement chain first (it is the
// element's IUnknown), then IAPNode for the kinds that live in the tree.
#define QX_PM_ELEMENT_ENTRIES()                \
  QX_INTERFACE_ENTRY(IAPElement6)              \
  QX_INTERFACE_ENTRY2(IAPElement5, IAPElement6) \
  QX_INTERFACE_ENTRY2(IAPElement4, IAPElement6) \
  QX_INTERFACE_ENTRY2(IAPElement3, IAPElement6) \
  QX_INTERFACE_ENTRY2(IAPElement2, IAPElement6) \
  QX_INTERFACE_ENTRY2(IAPElement, IAPElement6)  \
  QX_PM_ENTRY_IF(IAPNode, isNode())

namespace qx::procmodel {

// Assembly (the process root is one), group, geometry and tolerance-library
// nodes, and SPC measurements.
class ContainerNode final
    : public Element<IAPAssembly, IAPGroupNode, IAPGeometryNode, IAPToleranceLibraryNode, IAPSPCMeasurement> {
 public:
  // The class inherits the interfaces of all its kinds, so a C++ cast to one of them compiles
  // whatever the node is; the kind is tested here and nowhere else in the declaration. A
  // Kind::Assembly node answers IAPAssembly and IAPGeometryNode, a Kind::Group node answers
  // IAPGroupNode and refuses both. A new kind served by this class needs its own entry, or it
  // answers the shared entries alone.
  QX_BEGIN_INTERFACE_MAP(ContainerNode)
  QX_PM_ELEMENT_ENTRIES()
  QX_PM_ENTRY_IF(IAPAssembly, kind() == Kind::Assembly)
  QX_PM_ENTRY_IF(IAPGroupNode, kind() == Kind::Group)
  // Assemblies are geometry too: the view animates the parts below them.
  QX_PM_ENTRY_IF(IAPGeometryNode, kind() == Kind::Geometry || kind() == Kind::Assembly)
  QX_PM_ENTRY_IF(IAPToleranceLibraryNode, kind() == Kind::ToleranceLibraryNode)
  QX_PM_ENTRY_IF(IAPSPCMeasurement, kind() == Kind::SpcMeasurement)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  // Comes after ReadFields because a record can name an element that has not been read yet, so
  // pointers can be set only when the elements exist. Nothing in ReadFields may count on a linked
  // element being there.
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  // The links are bare pointers and nothing clears them by itself. A pointer member added to this
  // or another element class has to be handled in CollectLinks and here as well, or it dangles
  // once the element it names is deleted.
  bool DropReference(ElementBase* gone) override;
  HRESULT SetMeasType(int kind) override;
  HRESULT SetXmlFileName(const char* name) override;
  HRESULT GetXmlFileName(char* buffer, long size) override;
  HRESULT SetSpcMeasName(const char* name) override;
  HRESULT GetSpcMeasName(char* buffer, long size) override;
  HRESULT SetAnchors(int anchorKind, const double* first, const double* second) override;

  // SPC measurement: quality-data file, measurement name and type, anchors.
  struct Spc {
    std::string xmlFile;
    std::string measName;
    int measType = 0;
    // Plain pointers to elements that live elsewhere; destroying the record leaves them alone.
    std::vector<ElementBase*> anchors;
    int anchorKind = 0;
    // Six numbers, room for two triples, in line with the first and second arrays that SetAnchors
    // takes.
    std::array<double, 6> points{};
  };
  // The record, made by the first write to it. Reads go through
  // spcOrDefault, which makes nothing: a node without one answers the
  // defaults and saves as it was read.
  Spc& spc();
  const Spc& spcOrDefault() const;

 private:
  // Null until spc() makes the record, so code that only reads has to go through spcOrDefault and
  // not through this pointer. Calling spc() just to look would create a record, and the node would
  // no longer save as it was read.
  std::unique_ptr<Spc> spc_;
};

// A part, which also serves as a fixture. Unlike the container node it does not tell the two apart
// by kind: fixture_ is a flag of the object, and the map reads it at each query. A new part starts
// with the flag false, so it does not answer IAPFixture until the flag is set. IAPGeometryNode is
// answered for either.
class PartElement final : public Element<IAPPart2, IAPFixture, IAPGeometryNode> {
 public:
  void CollectOwned(std::vector<ElementBase*>& out) const override;
  QX_BEGIN_INTERFACE_MAP(PartElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPPart2)
  QX_INTERFACE_ENTRY2(IAPPart, IAPPart2)
  QX_PM_ENTRY_IF(IAPFixture, fixture_)
  QX_INTERFACE_ENTRY(IAPGeometryNode)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  const std::vector<ElementBase*>& datums() const { return datums_; }
  const std::vector<ElementBase*>& drfs() const { return drfs_; }
  // Room for one more DRF, then the DRF taken without telling (a delete
  // does the two apart, memory first, and tells once it is whole).
  void RoomForDrf() { drfs_.reserve(drfs_.size() + 1); }
  // Declared noexcept, so an allocation that fails inside it would end the program through
  // std::terminate. That is why RoomForDrf goes first, where a throw can still be handled and
  // nothing has changed yet. It reserves one slot beyond the present size: with 4 DRFs it asks for
  // room for 5, so adopting two takes a RoomForDrf before each.
  void AdoptDrf(ElementBase* drf) noexcept;
  bool fixture() const { return fixture_; }

  HRESULT GetJtFileName(char* buffer, long size) override;
  HRESULT SetJtFileName(const char* name) override;
  HRESULT IsColorSet(long* set) override;
  HRESULT GetColor(double* r, double* g, double* b) override;
  HRESULT SetColor(double r, double g, double b) override;
  HRESULT GetTransparency(double* value) override;
  HRESULT SetTransparency(double value) override;
  HRESULT GetInstanceTransforms(int* count, float** matrices) override;
  // The count is of matrices, not of floats: at 16 floats per instance, a count of 3 goes with an
  // array of 48.
  HRESULT SetInstanceTransforms(int count, const float* matrices) override;
  HRESULT GetNumDatums(int* count) override;
  HRESULT GetDatum(int index, IAPDatum** datum) override;
  HRESULT AddDatum(IAPDatum* datum) override;
  HRESULT GetNumDrfs(int* count) override;
  HRESULT GetDrf(int index, IAPDrf** drf) override;
  HRESULT AddDrf(IAPDrf* drf) override;
  HRESULT RemoveDatum(IAPDatum* datum) override;
  HRESULT RemoveDrf(IAPDrf* drf) override;
  HRESULT SetTransformation(const double* matrix) override;
  HRESULT GetTransformation(double* matrix) override;
  HRESULT IsFixture(long* fixture) override;
  // Takes no argument, so the interface has a call to turn a part into a fixture and none here to
  // turn it back.
  HRESULT MakeFixture() override;

 private:
  std::string jtFile_;
  bool fixture_ = false;
  bool colorSet_ = false;
  // The start value is an ordinary mid grey, so the numbers alone cannot tell an unset color from
  // a part that was given 0.5, 0.5, 0.5. colorSet_ carries that difference and has to be kept in
  // step with the color.
  std::array<double, 3> color_{0.5, 0.5, 0.5};
  double transparency_ = 0.0;
  // A flat array, so the number of instances is the size divided by 16: 48 floats are 3 instances.
  // The length must stay a multiple of 16.
  std::vector<float> transforms_;        // 16 per instance
  // Two states mean the same thing here, empty and an explicit identity matrix. A reader has to
  // test for empty before it indexes the 16 values.
  std::vector<float> displayTransform_;  // 16, or empty for the identity
  // Rotation row by row, then translation.
  std::array<double, 12> transformation_{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Both lists point to elements that name this part through their own owner pointer.
  // DatumElement::SetOwner and DrfElement::SetOwner write that pointer and nothing else, so
  // whoever changes a list must set or clear the owner too.
  std::vector<ElementBase*> datums_;
  std::vector<ElementBase*> drfs_;
};

// Measured data of a point feature.
struct PointMeasurements {
  // One series of measured values with its summary. The summary numbers are stored, not worked out
  // from values, so replacing the values does not refresh them.
  struct Stats {
    double meanShift = 0, stdDev = 0, skewness = 0, kurtosis = 0;
    std::vector<double> values;
  };
  Stats size, x, y;
  // One count serves both location axes. In the feature's interface the X calls carry the sample
  // size and the Y calls carry the two axis vectors instead, so a full set of location data takes
  // both calls.
  int locationSampleSize = 0;
  int sizeSampleSize = 0;
  std::array<double, 3> xAxis{1, 0, 0}, yAxis{0, 1, 0};
  std::string sizeFile, sizeName;
  std::string locFile, locName;
  int sizeDate = 0, locDate = 0;

  // True while the record holds what a new one would. The tests are exact: a single stored 0.0 in
  // values makes the record count as data even with all the summary numbers at zero, and a NaN
  // does too, since NaN == 0 is false. A field added to the struct must be added here, or a record
  // that differs in that field alone passes for untouched.
  bool IsDefault() const {
    auto none = [](const Stats& s) {
      return s.meanShift == 0 && s.stdDev == 0 && s.skewness == 0 && s.kurtosis == 0 && s.values.empty();
    };
    // Supplies the default axes, so their initializers can change without a change here. The other
    // fields are compared with zero or empty text written out below, so a new default for one of
    // them has to be repeated there.
    const PointMeasurements d;
    return none(size) && none(x) && none(y) && locationSampleSize == 0 && sizeSampleSize == 0 &&
           xAxis == d.xAxis && yAxis == d.yAxis && sizeFile.empty() && sizeName.empty() && locFile.empty() &&
           locName.empty() && sizeDate == 0 && locDate == 0;
  }
};

// Every feature kind.
class FeatureElement final
    : public Element<IAPFeature3, IAPPinFeature, IAPHoleFeature, IAPTaperedPinFeature, IAPTaperedHoleFeature,
                     IAPTabFeature, IAPSlotFeature, IAPPlaneFeature2, IAPPointFeature2, IAPGeneralSurfaceFeature,
                     IAPPatternFeature> {
 public:
  // The object inherits the interfaces of every feature kind, and this map is what keeps them
  // apart. A Kind::Plane feature answers IAPPlaneFeature2 and the older IAPPlaneFeature but
  // refuses IAPHoleFeature, though the C++ object has that base as well. Where a kind has two
  // versions of its interface, both entries must test the same kind, or a client could get one and
  // be refused the other.
  QX_BEGIN_INTERFACE_MAP(FeatureElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPFeature3)
  QX_INTERFACE_ENTRY2(IAPFeature2, IAPFeature3)
  QX_INTERFACE_ENTRY2(IAPFeature, IAPFeature3)
  QX_PM_ENTRY_IF(IAPPinFeature, kind() == Kind::Pin)
  QX_PM_ENTRY_IF(IAPHoleFeature, kind() == Kind::Hole)
  QX_PM_ENTRY_IF(IAPTaperedPinFeature, kind() == Kind::TaperedPin)
  QX_PM_ENTRY_IF(IAPTaperedHoleFeature, kind() == Kind::TaperedHole)
  QX_PM_ENTRY_IF(IAPTabFeature, kind() == Kind::Tab)
  QX_PM_ENTRY_IF(IAPSlotFeature, kind() == Kind::Slot)
  QX_PM_ENTRY_IF(IAPPlaneFeature2, kind() == Kind::Plane)
  QX_PM_ENTRY_IF(IAPPlaneFeature, kind() == Kind::Plane)
  QX_PM_ENTRY_IF(IAPPointFeature2, kind() == Kind::Point)
  QX_PM_ENTRY_IF(IAPPointFeature, kind() == Kind::Point)
  QX_PM_ENTRY_IF(IAPGeneralSurfaceFeature, kind() == Kind::GeneralSurface)
  QX_PM_ENTRY_IF(IAPPatternFeature, kind() == Kind::Pattern)
  QX_END_INTERFACE_MAP()

  FeatureElement(Document* doc, Kind kind, std::uint32_t id);
  // Defined outside the class because faces_ is a unique_ptr to BrepFaces, whose deletion needs
  // the full type, and this header does not define it. The body belongs where BrepFaces is
  // complete.
  ~FeatureElement() override;
  void CollectOwned(std::vector<ElementBase*>& out) const override;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  // Stored geometry, for the utilities.
  const std::array<double, 3>& location() const { return loc_; }
  const std::array<double, 3>& direction() const { return dir_; }
  double radius() const { return radius_; }
  double height() const { return height_; }
  // Hands out the live list, not a copy. A loop over it must not add or remove tolerances of this
  // feature, since changing a vector can invalidate the iterators in use; walk a copy for that.
  const std::vector<ElementBase*>& tolerances() const { return tolerances_; }
  // Writes the field and nothing more: unlike the HRESULT setters it has no way to refuse a value
  // or report an error, so the caller answers for the kind it passes.
  void SetPatternKind(int kind) { patternKind_ = kind; }
  // The in-plane axes of a plane (or a slot's or tab's face frame).
  void PlaneAxes(std::array<double, 3>& u, std::array<double, 3>& v) const;

  // IAPFeature
  HRESULT GetNumTolerances(int* count) override;
  HRESULT GetTolerance(int index, IAPTolerance** tolerance) override;
  HRESULT AddTolerance(IAPTolerance* tolerance) override;
  HRESULT RemoveTolerance(IAPTolerance* tolerance) override;
  HRESULT RemoveToleranceByIndex(int index) override;
  HRESULT GetJtBrep(IUnknown** brep) override;
  HRESULT SetJtBrep(IUnknown* brep) override;
  HRESULT GetBasedOnRealGeometry(long* real) override;
  HRESULT GetUnreadJtFaces(char* buffer, long size) override;
  HRESULT GetUnreadJtFacesSize(long* size) override;
  HRESULT SetUnreadJtFacesKept(long kept) override;
  HRESULT IsFeatureColorSet(long* set) override;
  HRESULT GetFeatureColor(double* r, double* g, double* b) override;
  HRESULT SetFeatureColor(double r, double g, double b) override;
  HRESULT GetFeatureTransparency(double* value) override;
  HRESULT SetFeatureTransparency(double value) override;
  HRESULT GetSizeDistributionType(APDistribType* type) override;
  HRESULT SetSizeDistributionType(APDistribType type) override;
  HRESULT GetSizeDistributionValues(double* skewness, double* kurtosis) override;
  HRESULT SetSizeDistributionValues(double skewness, double kurtosis) override;
  HRESULT GetLocOrtDistributionType(APDistribType* type) override;
  HRESULT SetLocOrtDistributionType(APDistribType type) override;
  HRESULT GetLocOrtDistributionValues(double* skewness, double* kurtosis) override;
  HRESULT SetLocOrtDistributionValues(double skewness, double kurtosis) override;
  HRESULT GetFormDistributionType(APDistribType* type) override;
  HRESULT SetFormDistributionType(APDistribType type) override;
  HRESULT GetFormDistributionValues(double* skewness, double* kurtosis) override;
  HRESULT SetFormDistributionValues(double skewness, double kurtosis) override;
  // IAPFeature2, IAPFeature3
  HRESULT GetDataSource(int* source) override;
  HRESULT SetDataSource(int source) override;
  HRESULT GetSigmaRange(int* range) override;
  HRESULT SetSigmaRange(int range) override;
  HRESULT GetLibraryLink(long* linked, int* libraryId) override;
  HRESULT SetLibraryLink(long linked, int libraryId) override;
  HRESULT GetIsLibraryDefault(long* isDefault) override;
  HRESULT GetLibraryDefault(long* isDefault) override;
  HRESULT SetLibraryDefault(long isDefault) override;

  // Typed geometry; one definition serves every kind interface that has it.
  HRESULT GetLocation(double* xyz) override;
  HRESULT GetDirection(double* ijk) override;
  HRESULT GetRadius(double* radius) override;
  HRESULT GetHeight(double* height) override;
  HRESULT GetHeight2(double* height2) override;
  HRESULT GetTaperAngle(double* radians) override;
  HRESULT GetTaperEntry(double* value, int* code) override;
  HRESULT SetTaperEntry(double value, int code) override;
  // The SetGeometry overloads differ in nothing but how many doubles they take: 11, 13, 12, 15, 8
  // and 7, in the order declared here. A miscounted call can therefore still compile and set
  // another shape. Leave one number out of the 13-argument form and the 12-argument one is chosen,
  // which reads the fourth to sixth values as a length direction and the next three as an up
  // direction. Count the arguments when adding a form, since two forms with the same number of
  // doubles cannot coexist.
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double radius, double height,
                      double extra1, double extra2, double extra3) override;
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double radius, double height,
                      double taperAngle, double height2, double extra1, double extra2, double extra3) override;
  HRESULT GetLengthDirection(double* ijk) override;
  HRESULT GetUpDirection(double* ijk) override;
  HRESULT GetDimensions(double* length, double* radius, double* depth) override;
  HRESULT SetGeometry(double x, double y, double z, double li, double lj, double lk, double ui, double uj, double uk,
                      double length, double radius, double depth) override;
  HRESULT SetGeometry(double x, double y, double z, double li, double lj, double lk, double ui, double uj, double uk,
                      double length, double width, double depth, double extent1, double extent2,
                      double extent3) override;
  // Takes a face, while the form further down does not. The kinds that are sampled face by face
  // and those with a single surface share the name, and the parameter list picks the form.
  HRESULT GetNumSamplePoints(int face, int* count) override;
  HRESULT GetSamplePoints(int face, int density, int capacity, double* points, int* count) override;
  HRESULT GetSize(double* length, double* width) override;
  HRESULT GetOrientation(int* sense) override;
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double length,
                      double width) override;
  HRESULT GetNumSamplePoints(int* count) override;
  HRESULT GetSamplePoints(int density, int capacity, double* points, int* count) override;
  HRESULT GetSize(double* size) override;
  HRESULT SetGeometry(double x, double y, double z, double i, double j, double k, double size) override;
  HRESULT UpdateFromParent() override;
  // IAPPlaneFeature2
  HRESULT UpdateOrientation() override;
  HRESULT ReverseOrientation() override;
  // IAPPointFeature2
  HRESULT GetSizeMeasurement(double* meanShift, double* stdDev, double* skewness, double* kurtosis, int* sampleSize,
                             double** values) override;
  // The values arrive as a bare pointer, and sampleSize is the one length that comes with them.
  HRESULT SetSizeMeasurement(double meanShift, double stdDev, double skewness, double kurtosis, int sampleSize,
                             const double* values) override;
  HRESULT GetLocationMeasurementX(double* meanShift, double* stdDev, double* skewness, double* kurtosis,
                                  int* sampleSize, double** values) override;
  HRESULT SetLocationMeasurementX(double meanShift, double stdDev, double skewness, double kurtosis, int sampleSize,
                                  const double* values) override;
  HRESULT GetLocationMeasurementY(double* meanShift, double* stdDev, double* skewness, double* kurtosis,
                                  double** values, double* xAxis, double* yAxis) override;
  HRESULT SetLocationMeasurementY(double meanShift, double stdDev, double skewness, double kurtosis,
                                  const double* values, const double* xAxis, const double* yAxis) override;
  // A single size is passed for two buffers, so file and measurement must each be at least that
  // long. A caller with buffers of different lengths passes the smaller.
  HRESULT GetSizeMeasurementSource(char* file, char* measurement, int* dateTime, long size) override;
  HRESULT SetSizeMeasurementSource(const char* file, const char* measurement, int dateTime) override;
  HRESULT GetLocationMeasurementSource(char* file, char* measurement, int* dateTime, long size) override;
  HRESULT SetLocationMeasurementSource(const char* file, const char* measurement, int dateTime) override;
  HRESULT IsScanPoint(long* scan) override;
  // Takes no value: a point can be marked as a scan point through this interface, but there is no
  // argument with which to unmark it.
  HRESULT SetScanPoint() override;
  // IAPPatternFeature
  HRESULT GetFeatureKind(int* kind) override;
  HRESULT GetPatternType(int* kind) override;
  HRESULT GetPatternFeatureType(int* code) override;
  HRESULT SetPatternFeatureType(int code) override;
  HRESULT GetMemberType(int* kind) override;

 private:
  // The size, location-orientation and form distributions are three records of this one type.
  // SetDistType takes the record by reference, so a single routine can serve the three type
  // setters and a rule changed there holds for all of them.
  struct Distribution {
    APDistribType type = AP_DISTRIB_TYPE_UNKNOWN;
    double skewness = 0;
    double kurtosis = 0;
  };
  const char* KindInterface() const;
  // Returns the text by value. A c_str() taken straight from the call is good until the end of
  // that expression, so keep the string in a local when the pointer must last longer.
  std::string Method(const char* name) const;
  HRESULT SetDistType(Distribution& d, APDistribType type);
  PointMeasurements& measurements();

  std::vector<ElementBase*> tolerances_;
  // Holds a COM reference of its own on the B-rep, released when another is assigned or the
  // feature goes away.
  CComPtr<IUnknown> brep_;
  // Stays null on a feature that never had a B-rep, so test it before use.
  std::unique_ptr<BrepFaces> faces_;  // made with the first B-rep
  long realGeometry_ = 0;
  bool colorSet_ = false;
  // Starts at -1, outside the range of a color component, where the part starts at a real grey.
  // colorSet_ is still what says whether a color was given.
  std::array<double, 3> color_{-1, -1, -1};
  double transparency_ = 0;
  Distribution dist_[3];  // size, location-orientation, form
  int dataSource_ = 1;
  int sigmaRange_ = 3;
  long libraryLinked_ = 0;
  int libraryId_ = 0;
  std::array<double, 3> loc_{0, 0, 0};
  std::array<double, 3> dir_{0, 0, 1};  // axis, normal, or the length direction of a slot or tab
  // At right angles to the default dir_: (0, 0, 1) and (0, 1, 0) have a dot product of 0, and both
  // have length 1. A new feature therefore starts with a proper frame. Code that sets one of the
  // two has to keep them from becoming parallel, since parallel vectors span no frame.
  std::array<double, 3> up_{0, 1, 0};
  // The numbers from here on are shared by the kinds instead of each kind having its own set, so a
  // field means what the feature's kind makes of it. For a hole radius() gives the hole's radius,
  // for a slot the radius of its ends. Code that reads radius() or height() should check the kind
  // first.
  double radius_ = 0;  // pin, hole; end radius of a slot or tab
  double height_ = 0;  // pin, hole; depth of a slot or tab
  double height2_ = 0;
  double taperAngle_ = 0;
  double taperEntryValue_ = 0;
  int taperEntryCode_ = 0;
  std::array<double, 3> extra_{0, 0, 0};
  double length_ = 0;  // plane, slot, tab
  double width_ = 0;   // plane
  double size_ = 0;    // point
  int orientation_ = 1;
  int patternKind_ = 0;
  long scanPoint_ = 0;
  // Null until point data is first set, so const code has to test it. A record that exists need
  // not hold anything; IsDefault tells the two apart.
  std::unique_ptr<PointMeasurements> measured_;
};

// A tolerance on a feature, either geometric or a size tolerance. The object carries the fields of
// both kinds, but those of the other kind stay out of reach of clients, because the map refuses
// its interface: a Kind::SizeTolerance element answers IAPSizeTolerance and neither
// IAPGdtTolerance2 nor IAPGdtTolerance.
class ToleranceElement final : public Element<IAPTolerance, IAPGdtTolerance2, IAPSizeTolerance> {
 public:
  QX_BEGIN_INTERFACE_MAP(ToleranceElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPTolerance)
  QX_PM_ENTRY_IF(IAPGdtTolerance2, kind() == Kind::GdtTolerance)
  QX_PM_ENTRY_IF(IAPGdtTolerance, kind() == Kind::GdtTolerance)
  QX_PM_ENTRY_IF(IAPSizeTolerance, kind() == Kind::SizeTolerance)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  ElementBase* owner() const { return owner_; }
  // Sets the tolerance's side of the tie and nothing else. The feature keeps the other side in its
  // tolerances_ list, so call this along with the change to that list, with null when the
  // tolerance is taken off.
  void SetOwner(ElementBase* feature) { owner_ = feature; }
  ElementBase* drf() const { return drf_; }
  ElementBase* lowerDrf() const { return lowerDrf_; }
  // The test for null comes first because an unset link is null as well: without it, asking about
  // null would say yes for a tolerance that has no lower DRF. With drf_ set to D and lowerDrf_
  // null, Cites(D) is true and Cites(nullptr) is false.
  bool Cites(const ElementBase* drf) const { return drf && (drf_ == drf || lowerDrf_ == drf); }
  // Whether its category has it cite a DRF always (an empty one when it
  // names no datum).
  bool NeedsDrf() const;
  // Every citation of gone goes to instead: a DRF of a part, or, made
  // true, an empty DRF of its own that no save writes (as a read makes
  // for a tolerance without one); null when it needs none.
  void CiteInstead(const ElementBase* gone, ElementBase* instead, bool made) noexcept;

  HRESULT GetCategory(APTolCategoryType* category) override;
  HRESULT SetCategory(APTolCategoryType category) override;
  HRESULT GetToleranceFeature(IAPFeature** feature) override;
  HRESULT GetGdtType(int* characteristic) override;
  HRESULT SetGdtType(int characteristic) override;
  HRESULT GetZoneSize(double* size) override;
  HRESULT SetZoneSize(double size) override;
  HRESULT GetZoneShape(int* shape) override;
  HRESULT SetZoneShape(int shape) override;
  HRESULT GetMaterialModifier(int* modifier) override;
  HRESULT SetMaterialModifier(int modifier) override;
  HRESULT GetDrf(IAPDrf** drf) override;
  HRESULT SetDrf(IAPDrf* drf) override;
  HRESULT GetFrameKind(int* kind) override;
  HRESULT GetCompositeType(int* type) override;
  HRESULT SetCompositeType(int type) override;
  HRESULT GetLowerZoneSize(double* size) override;
  HRESULT SetLowerZoneSize(double size) override;
  HRESULT GetLowerDrf(IAPDrf** drf) override;
  HRESULT SetLowerDrf(IAPDrf* drf) override;
  HRESULT GetLowerSegmentSize(double* size) override;
  HRESULT GetLowerSegmentDrf(IAPDrf** drf) override;
  HRESULT GetCompositeZoneSize(double* size) override;
  HRESULT GetCompositeDrf(IAPDrf** drf) override;
  HRESULT GetMinValue(double* value) override;
  HRESULT SetMinValue(double value) override;
  HRESULT GetMaxValue(double* value) override;
  HRESULT SetMaxValue(double value) override;
  HRESULT GetSizeType(int* type) override;
  HRESULT SetSizeType(int type) override;

 private:
  IID KindIid() const;
  ElementBase* owner_ = nullptr;
  APTolCategoryType category_ = AP_TOL_CAT_UNKNOWN;
  int gdtType_ = 15;
  double zoneSize_ = 0;
  int zoneShape_ = 0;
  int modifier_ = 0;
  // A DRF link is written unless it is the empty DRF the load made for a
  // tolerance read without one, still empty.
  bool WritesDrf(const ElementBase* drf, const ElementBase* made) const;
  // The upper link, with its lower counterpart below. They are separate pointers and may name the
  // same DRF, so code that replaces or drops a DRF has to look at both and not stop at the first
  // match.
  ElementBase* drf_ = nullptr;
  int compositeType_ = 0;
  double lowerZoneSize_ = 0;
  ElementBase* lowerDrf_ = nullptr;
  // These two remember which cited DRF was made for the tolerance and not given to it, one for
  // each link. Say the load makes an empty E: drf_ and madeDrf_ are both E, and the save leaves
  // the link out. Put a datum into E and DrfElement::empty() turns false, so the link is written.
  // Without these fields an empty DRF that the user chose could not be told from E, and its link
  // would be lost on save.
  ElementBase* madeDrf_ = nullptr;
  ElementBase* madeLowerDrf_ = nullptr;
  // Minimum and maximum come in through separate calls, so for a moment one new value stands
  // beside the other's old one. Going from 0..1 to 2..3 with the minimum first passes through
  // 2..1.
  double min_ = 0;
  double max_ = 0;
  int sizeType_ = 1;
};

class DatumElement final : public Element<IAPDatum, IAPDatum2> {
 public:
  // IAPDatum and IAPDatum2 are separate bases here, so each gets an entry of its own, where the
  // older feature interfaces are reached by way of IAPFeature3. A client holding one asks for the
  // other with a query.
  QX_BEGIN_INTERFACE_MAP(DatumElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPDatum)
  QX_INTERFACE_ENTRY(IAPDatum2)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  ElementBase* owner() const { return owner_; }
  // Writes the datum's side alone; the part's list of datums is the other side and has to be
  // changed by the caller.
  void SetOwner(ElementBase* part) { owner_ = part; }
  const std::vector<ElementBase*>& features() const { return features_; }

  HRESULT GetNumFeatures(int* count) override;
  HRESULT GetFeature(int index, IAPFeature** feature) override;
  HRESULT AddFeature(IAPFeature* feature) override;
  HRESULT RemoveFeature(IAPFeature* feature) override;
  HRESULT RemoveFeatureByIndex(int index) override;

  HRESULT GetIsTarget(long* isTarget) override;
  HRESULT SetIsTarget(long isTarget) override;
  HRESULT AddTargetNumber(const char* number) override;
  HRESULT GetNumTargetNumbers(int* count) override;
  HRESULT GetTargetNumber(int index, char* buffer, long size) override;
  HRESULT RemoveTargetNumber(int index) override;

 private:
  ElementBase* owner_ = nullptr;
  std::vector<ElementBase*> features_;
  long isTarget_ = 0;
  // Target numbers cross the interface as text but are kept as ints, so the text itself is not
  // preserved: the leading zero of "07" has no place here.
  std::vector<int> targetNumbers_;
};

// A datum reference frame as three ordered lists, with level 0 for primary, 1 for secondary and 2
// for tertiary. The public calls do nothing but name their level and pass on to Count, Get, Add
// and Remove, so a rule changed in one of those four holds for all three levels.
class DrfElement final : public Element<IAPDrf> {
 public:
  QX_BEGIN_INTERFACE_MAP(DrfElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPDrf)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  ElementBase* owner() const { return owner_; }
  void SetOwner(ElementBase* part) { owner_ = part; }
  // True only when all three levels are empty; a frame with nothing but a tertiary datum is not
  // empty. It looks at the datums alone, so an owner does not matter. Whether a tolerance writes
  // its link to a made DRF turns on this answer.
  bool empty() const { return levels_[0].empty() && levels_[1].empty() && levels_[2].empty(); }

  // The level passed here and below is always 0, 1 or 2, the valid indexes of levels_. The array
  // does no range check of its own, so any new caller of the four helpers must keep to these.
  HRESULT GetNumPrimaryDatums(int* count) override { return Count(0, count); }
  HRESULT GetPrimaryDatum(int index, IAPDatum** datum, int* modifier) override { return Get(0, index, datum, modifier); }
  HRESULT AddPrimaryDatum(IAPDatum* datum, int modifier) override { return Add(0, datum, modifier); }
  HRESULT GetNumSecondaryDatums(int* count) override { return Count(1, count); }
  HRESULT GetSecondaryDatum(int index, IAPDatum** datum, int* modifier) override {
    return Get(1, index, datum, modifier);
  }
  HRESULT AddSecondaryDatum(IAPDatum* datum, int modifier) override { return Add(1, datum, modifier); }
  HRESULT GetNumTertiaryDatums(int* count) override { return Count(2, count); }
  HRESULT GetTertiaryDatum(int index, IAPDatum** datum, int* modifier) override {
    return Get(2, index, datum, modifier);
  }
  HRESULT AddTertiaryDatum(IAPDatum* datum, int modifier) override { return Add(2, datum, modifier); }
  // An index is a position in the level's list at the time of the call, not a lasting id. With
  // three datums, removing one leaves indexes 0 and 1, so a caller that removes several should
  // work from the highest down or ask for the count again.
  HRESULT RemovePrimaryDatum(int index) override { return Remove(0, index); }
  HRESULT RemoveSecondaryDatum(int index) override { return Remove(1, index); }
  HRESULT RemoveTertiaryDatum(int index) override { return Remove(2, index); }

 private:
  // The modifier belongs to the citation and not to the datum, so one datum can stand in two
  // frames with different modifiers.
  struct Ref {
    ElementBase* datum;
    int modifier;
  };
  HRESULT Count(int level, int* count);
  HRESULT Get(int level, int index, IAPDatum** datum, int* modifier);
  HRESULT Add(int level, IAPDatum* datum, int modifier);
  HRESULT Remove(int level, int index);

  ElementBase* owner_ = nullptr;
  std::vector<Ref> levels_[3];
};

// Assembly, kinematic and measurement operations.
class OperationElement final
    : public Element<IAPOperation3, IAPAssemblyOperation, IAPKinematicAssemblyOperation, IAPMeasurementOperation4> {
 public:
  // One class serves the three operation kinds, so an assembly operation has measurement and
  // result fields too; they are kept from clients because the map answers the measurement
  // interfaces for Kind::MeasurementOperation alone. The four versions of that interface must go
  // on testing the same kind.
  QX_BEGIN_INTERFACE_MAP(OperationElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPOperation3)
  QX_INTERFACE_ENTRY2(IAPOperation2, IAPOperation3)
  QX_INTERFACE_ENTRY2(IAPOperation, IAPOperation3)
  QX_PM_ENTRY_IF(IAPAssemblyOperation, kind() == Kind::AssemblyOperation)
  QX_PM_ENTRY_IF(IAPKinematicAssemblyOperation, kind() == Kind::KinematicOperation)
  QX_PM_ENTRY_IF(IAPMeasurementOperation4, kind() == Kind::MeasurementOperation)
  QX_PM_ENTRY_IF(IAPMeasurementOperation3, kind() == Kind::MeasurementOperation)
  QX_PM_ENTRY_IF(IAPMeasurementOperation2, kind() == Kind::MeasurementOperation)
  QX_PM_ENTRY_IF(IAPMeasurementOperation, kind() == Kind::MeasurementOperation)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  // The live list. LetGoOf and LetGoOfConstraints change it, so a loop that lets go of constraints
  // as it runs has to walk a copy.
  const std::vector<ElementBase*>& constraints() const { return constraints_; }
  // Lets go of every constraint (the operation leaves the document).
  void LetGoOfConstraints();
  // Lets go of one it holds, untold.
  void LetGoOf(ElementBase* constraint) noexcept;
  void CollectOwned(std::vector<ElementBase*>& out) const override;

  // Measurement data; the builder sets it without document events.
  struct Measurement {
    APMeasureType type = AP_MEASURE_UNKNOWN;
    std::array<double, 3> direction{0, 0, 1};
    double low = 0;
    double high = 0;
    long relative = 0;
    // Needed because zero is a fair limit: low and high at 0 with this flag at 0 mean that no
    // limits were given, while the same numbers with the flag at 1 are real limits. One flag
    // covers both limits.
    long limitsSpecified = 0;
  };
  Measurement& measurement() { return measurement_; }
  // Read access without going through the HRESULT getters; the reference is good as long as the
  // operation lives.
  const ResultStore& results() const { return results_; }

  HRESULT GetNumConstraints(int* count) override;
  HRESULT GetConstraint(int index, IAPConstraint** constraint) override;
  HRESULT AddConstraint(IAPConstraint* constraint) override;
  HRESULT RemoveConstraint(IAPConstraint* constraint) override;
  HRESULT RemoveConstraintByIndex(int index) override;
  HRESULT GetActive(long* active) override;
  HRESULT SetActive(long active) override;
  HRESULT GetUpdateMark(long* marked) override;
  HRESULT SetUpdateMark(long marked) override;
  // This mark, the state flag and the activation flag can be set but have no getter in the class,
  // unlike the active state and the update mark.
  HRESULT SetInactiveMark(long marked) override;
  HRESULT SetStateFlag(int flag) override;
  HRESULT SetActivationFlag(long flag) override;
  HRESULT GetMeasurementType(APMeasureType* type) override;
  HRESULT SetMeasurementType(APMeasureType type) override;
  HRESULT SetMeasurementDirection(double i, double j, double k) override;
  HRESULT GetLowDesignLimit(double* value) override;
  HRESULT SetLowDesignLimit(double value) override;
  HRESULT GetHighDesignLimit(double* value) override;
  HRESULT SetHighDesignLimit(double value) override;
  HRESULT GetIsRelative(long* relative) override;
  HRESULT SetIsRelative(long relative) override;
  HRESULT GetLimitsSpecified(long* specified) override;
  HRESULT SetLimitsSpecified(long specified) override;
  // Not the mirror of SetResults, which takes an object: this answers with an int. What is stored
  // is read back through the entry, contributor and value calls that follow, not as the object
  // that was handed in.
  HRESULT GetResults(int* stored) override;
  HRESULT SetResults(IUnknown* results) override;
  HRESULT GetNumResultEntries(int* count) override;
  HRESULT RemoveResultEntry(int index) override;
  HRESULT GetNumHlmContributors(int* count) override;
  HRESULT GetHlmContributor(int index, char* name, long size, double* percent, int* drfIndex) override;
  HRESULT RemoveHlmContributor(int index) override;
  HRESULT AddHlmContributor(const char* name, double percent, int drfIndex) override;
  HRESULT SetNumResultValues(int count) override;
  HRESULT GetNumResultValues(int* count) override;
  HRESULT SetResultValue(int index, double value) override;
  HRESULT GetResultValue(int index, double* value) override;
  HRESULT SetResultNominal(double nominal) override;
  // Reports isSet beside the number because a nominal of 0 is a valid value. The getters for the
  // mean and the standard deviation have no such flag.
  HRESULT GetResultNominal(int* isSet, double* nominal) override;
  HRESULT SetResultStdDeviation(double deviation) override;
  HRESULT GetResultStdDeviation(double* deviation) override;
  HRESULT SetHlmValue(double value) override;
  HRESULT GetHlmValue(double* value) override;
  HRESULT GetMeasurementDirection(double* ijk) override;
  HRESULT SetResultMean(double mean) override;
  HRESULT GetResultMean(double* mean) override;
  HRESULT SetMeanShiftValue(double value) override;
  HRESULT GetMeanShiftValue(double* value) override;
  HRESULT SetMeanShiftValue2(double value) override;
  HRESULT GetMeanShiftValue2(double* value) override;
  HRESULT GetNumMeanShiftContributors(int* count) override;
  HRESULT GetMeanShiftContributor(int index, char* name, long size, double* percent, int* drfIndex) override;
  HRESULT RemoveMeanShiftContributor(int index) override;
  HRESULT AddMeanShiftContributor(const char* name, double percent, int drfIndex) override;

 private:
  std::vector<ElementBase*> constraints_;
  long active_ = 1;
  long updateMark_ = 0;
  long inactiveMark_ = 0;
  long activationFlag_ = 0;
  long stateFlag_ = 0;
  Measurement measurement_;
  // Results live in a ResultStore here and in CustomOperationElement alike, and the two classes
  // offer much the same result calls. A change to what a result call does for one of them should
  // be checked against the other.
  ResultStore results_;
};

// The two SetReference forms of a custom operation have one signature; each
// adapter keeps its own.
struct CustomOperationScoped : IAPCustomOperation3 {
  // A class that inherits two interfaces with the same SetReference signature and overrides it
  // once overrides both, and the body could not tell which interface the call came through. Each
  // adapter instead settles the override in its own base and passes on under a distinct name.
  // Being final, it turns a later SetReference override in the element into a compile error and so
  // keeps the two from merging again.
  HRESULT SetReference(const char* key, IAPElement* target) final { return SetScopedReference(key, target); }
  virtual HRESULT SetScopedReference(const char* key, IAPElement* target) = 0;

 protected:
  // Protected, so no one can delete the element through a pointer to the adapter; its life is
  // managed through the element itself.
  ~CustomOperationScoped() = default;
};
struct CustomOperationAncestor : IAPCustomOperation4 {
  // The same bridge for IAPCustomOperation4: a call through this interface arrives as an ancestor
  // reference, with the same arguments.
  HRESULT SetReference(const char* key, IAPElement* target) final { return SetAncestorReference(key, target); }
  virtual HRESULT SetAncestorReference(const char* key, IAPElement* target) = 0;

 protected:
  ~CustomOperationAncestor() = default;
};

// An operation run by an extension, with named references, values and limits. Inside this class
// and on its objects call SetScopedReference or SetAncestorReference by name: a plain SetReference
// is found in both adapter bases, and the call is ambiguous.
class CustomOperationElement final : public Element<CustomOperationScoped, CustomOperationAncestor> {
 public:
  // Every entry names the adapter it goes through, because the pointer handed out decides where
  // SetReference lands. IAPCustomOperation, IAPCustomOperation2 and IAPCustomOperation3 go through
  // the scoped adapter, IAPCustomOperation4 through the ancestor one. Moving an entry to the other
  // adapter would change the meaning of its clients' calls with no compile error to show for it
  // where the conversion exists.
  QX_BEGIN_INTERFACE_MAP(CustomOperationElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY2(IAPCustomOperation3, CustomOperationScoped)
  QX_INTERFACE_ENTRY2(IAPCustomOperation2, CustomOperationScoped)
  QX_INTERFACE_ENTRY2(IAPCustomOperation, CustomOperationScoped)
  QX_INTERFACE_ENTRY2(IAPCustomOperation4, CustomOperationAncestor)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  const ResultStore& results() const { return results_; }
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  HRESULT GetKind(int* kind) override;
  HRESULT SetKind(int kind) override;
  HRESULT GetNumReferences(int* count) override;
  HRESULT GetReference(int index, char* key, long size, IAPElement** target) override;
  HRESULT SetScopedReference(const char* key, IAPElement* target) override;
  HRESULT SetAncestorReference(const char* key, IAPElement* target) override;
  HRESULT GetNumValues(int* count) override;
  // One size stands for three buffers, so key, label and value must each have at least that much
  // room.
  HRESULT GetValue(int index, char* key, char* label, char* value, long size) override;
  HRESULT AddValue(const char* key, const char* label, const char* value) override;
  HRESULT RemoveReference(int index) override;
  HRESULT RemoveValue(int index) override;
  HRESULT GetExtensionSetName(char* buffer, long size) override;
  HRESULT SetExtensionSetName(const char* name) override;
  HRESULT GetExtensionName(char* buffer, long size) override;
  HRESULT SetExtensionName(const char* name) override;
  HRESULT GetLowerLimit(double* value) override;
  HRESULT SetLowerLimit(double value) override;
  HRESULT GetUpperLimit(double* value) override;
  HRESULT SetUpperLimit(double value) override;
  HRESULT IsLowerLimitSet(int* set) override;
  HRESULT IsUpperLimitSet(int* set) override;
  HRESULT GetIsRelative(int* relative) override;
  HRESULT SetIsRelative(int relative) override;
  HRESULT IsExtensionModified(int* modified) override;
  // Set by the builder: the extension server changed since the operation was made.
  void SetExtensionModifiedMark(bool on) { extensionModified_ = on ? 1 : 0; }
  HRESULT GetActive(long* active) override;
  HRESULT SetActive(long active) override;
  HRESULT GetResults(int* stored) override;
  HRESULT SetResults(IUnknown* results) override;
  HRESULT GetNumResultEntries(int* count) override;
  HRESULT RemoveResultEntry(int index) override;
  HRESULT GetNumHlmContributors(int* count) override;
  HRESULT GetHlmContributor(int index, char* name, long size, double* percent, int* drfIndex) override;
  HRESULT RemoveHlmContributor(int index) override;
  HRESULT AddHlmContributor(const char* name, double percent, int drfIndex) override;
  HRESULT SetNumResultValues(int count) override;
  HRESULT GetNumResultValues(int* count) override;
  HRESULT SetResultValue(int index, double value) override;
  HRESULT GetResultValue(int index, double* value) override;
  HRESULT SetResultNominal(double nominal) override;
  HRESULT GetResultNominal(int* isSet, double* nominal) override;
  HRESULT SetResultStdDeviation(double deviation) override;
  HRESULT GetResultStdDeviation(double* deviation) override;
  HRESULT SetHlmValue(double value) override;
  HRESULT GetHlmValue(double* value) override;
  // The count is all this class offers for mean shift contributors; the calls that read, add and
  // remove them are on OperationElement.
  HRESULT GetNumMeanShiftContributors(int* count) override;

 private:
  struct Reference {
    std::string key;
    ElementBase* target;
    // Which of the two SetReference forms the reference came through. Key and target look alike
    // for both, so the difference would be lost without it.
    bool ancestor;
  };
  struct Value {
    std::string key, label, value;
  };
  // Both reference forms end here, and the ancestor argument is what keeps them apart: false for
  // the scoped form, true for the ancestor one.
  HRESULT SetRef(const char* method, const char* key, IAPElement* target, bool ancestor);

  int kind_ = 3;
  std::vector<Reference> refs_;
  // Runs alongside refs_ by index while a load is under way: entry 2 speaks for refs_[2]. Nothing
  // may add, remove or reorder references between ReadFields and ResolveLinks, or the marks fall
  // on the wrong ones.
  std::vector<bool> unsetOnLoad_;  // per reference read, until the links are resolved
  std::vector<Value> values_;
  std::string extensionName_;
  std::string extensionSetName_;
  long relative_ = 0;
  // Each limit has a flag of its own, where a measurement operation has one for both, so a custom
  // operation can have an upper limit and no lower one. With lowerSet_ at 0 the 0 in lower_ is
  // just the start value, not a limit.
  long lowerSet_ = 0, upperSet_ = 0;
  double lower_ = 0, upper_ = 0;
  long active_ = 1;
  long extensionModified_ = 0;
  ResultStore results_;
};

class ConstraintElement final : public Element<IAPConstraint2> {
 public:
  QX_BEGIN_INTERFACE_MAP(ConstraintElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPConstraint2)
  QX_INTERFACE_ENTRY2(IAPConstraint, IAPConstraint2)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  // The operation the constraint names, which need not hold it: this can be set while holder() is
  // null. Use holder() to ask whether the constraint counts for a delete, paste or save, and this
  // one to ask where it belongs.
  ElementBase* operation() const { return operation_; }
  // The operation whose list holds the constraint, null when none does.
  // Only while one holds it is the constraint among its features'
  // dependents: taken off, it stands against no delete, paste or save.
  ElementBase* holder() const { return holder_; }
  void AttachTo(ElementBase* op);
  void Detach();

  HRESULT GetOperation(IAPOperation** operation) override;
  HRESULT SetOperation(IAPOperation* operation) override;
  HRESULT GetNumObjectFeatures(int* count) override;
  HRESULT GetObjectFeature(int index, IAPFeature** feature) override;
  HRESULT AddObjectFeature(IAPFeature* feature) override;
  HRESULT RemoveObjectFeatureByIndex(int index) override;
  HRESULT GetNumTargetFeatures(int* count) override;
  HRESULT GetTargetFeature(int index, IAPFeature** feature) override;
  HRESULT AddTargetFeature(IAPFeature* feature) override;
  HRESULT RemoveTargetFeatureByIndex(int index) override;
  HRESULT GetConstraintType(int* type) override;
  HRESULT SetConstraintType(int type) override;
  HRESULT IsValueSet(long* set) override;
  HRESULT GetValue(double* value) override;
  HRESULT SetValue(double value) override;
  HRESULT GetKinematicType(int* type) override;
  HRESULT SetKinematicType(int type) override;
  HRESULT GetDimension(double* dimension) override;
  HRESULT SetDimension(double dimension) override;
  HRESULT GetWeight(int* weight) override;
  HRESULT SetWeight(int weight) override;

 private:
  // Takes the list as an argument so that object and target features follow the same rules. The
  // list passed must be objects_ or targets_ of this constraint, since those are the ones its
  // links are kept in.
  HRESULT AddFeature(std::vector<ElementBase*>& list, IAPFeature* feature);
  HRESULT RemoveFeatureAt(std::vector<ElementBase*>& list, int index);

  ElementBase* operation_ = nullptr;
  // Must agree with the operation's constraints_ list: set while that list holds the constraint,
  // null once it is taken off. Left set after a removal, it would go on counting the constraint
  // among its features' dependents and stand in the way of deleting them.
  ElementBase* holder_ = nullptr;
  std::vector<ElementBase*> objects_;
  std::vector<ElementBase*> targets_;
  int type_ = 0;
  // Separates a value of 0 that was given from one that was never set, since value_ starts at 0.
  // There is no flag of this sort for dimension_.
  long valueSet_ = 0;
  double value_ = 0;
  double dimension_ = 0;
  int kinematicType_ = 0;
  int weight_ = 100;
};

// A list of measurement operations. The group points to them and does not own them: it has no
// CollectOwned of its own, and destroying it leaves the measurements as they are.
class MeasurementGroupElement final : public Element<IAPMeasurementGroup> {
 public:
  QX_BEGIN_INTERFACE_MAP(MeasurementGroupElement)
  QX_PM_ELEMENT_ENTRIES()
  QX_INTERFACE_ENTRY(IAPMeasurementGroup)
  QX_END_INTERFACE_MAP()

  using Element::Element;
  void WriteFields(XmlWriter& w) const override;
  bool ReadFields(const Record& r, LoadContext& ctx) override;
  void ResolveLinks(LoadContext& ctx) override;
  void CollectLinks(std::vector<ElementBase*>& out) const override;
  bool DropReference(ElementBase* gone) override;

  HRESULT GetNumMeasurements(int* count) override;
  HRESULT GetMeasurement(int index, IAPMeasurementOperation** measurement) override;
  HRESULT AddMeasurement(IAPMeasurementOperation* measurement) override;
  // Removal goes by position alone, with no form that takes the measurement itself, so a caller
  // that has only the pointer must find its index first through GetNumMeasurements and
  // GetMeasurement.
  HRESULT RemoveMeasurementByIndex(int index) override;

 private:
  // The order here is the order of the indexes that clients use. The pointers are bare, so a
  // deleted measurement has to be taken out through DropReference.
  std::vector<ElementBase*> members_;
};

// Makes an element of a kind for a document.
std::unique_ptr<ElementBase> MakeElement(Document* doc, Kind kind, std::uint32_t id);

}  // namespace qx::procmodel
