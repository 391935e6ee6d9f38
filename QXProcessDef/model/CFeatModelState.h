#pragma once
// What the store of an edited feature can change in the process document,
// read before the store writes and put back when it fails: the element's
// texts, colour, B-rep (and the faces its document kept unread), data
// source, sigma range and library link, its geometry of whichever kind (a
// point's measured data too), its distributions, its tolerances (which
// ones, in their order, and their values) and the places of its point
// children. Only what differs from what the document holds by then is
// written back, so a value the store never reached is not touched. The
// datums and DRFs the store added to the part are CPartDatumsState's.
#include <vector>

#include "afx/cstring.h"
#include "com/ptr.h"
#include "model/FeatureMeasurements.h"
#include "procmodel/procmodel.h"

class CFeatModelState {
 public:
  // E_FAIL when a value cannot be read: a store that could not put a value
  // back must not write it. Nothing is kept then.
  HRESULT Read(IAPElement* element);
  // Puts back what differs now (nothing when nothing was read). Each value on its own: one that cannot be
  // written stays as the store left it, the others are still put back.
  void Restore() const;

  struct Distribution {
    int type = 0;
    double skewness = 0.0;
    double kurtosis = 0.0;
    bool operator==(const Distribution&) const = default;
  };
  // A tolerance element and its values.
  struct Tolerance {
    CComPtr<IAPTolerance> element;
    int category = 0;
    bool size = false;
    double min = 0.0, max = 0.0;
    int sizeType = 0;
    int type = 0, shape = 0, modifier = 0;
    double zone = 0.0;
    CComPtr<IAPDrf> drf;
    bool composite = false;  // the element reads the two-segment fields
    int compositeType = 0;
    double lowerZone = 0.0;
    CComPtr<IAPDrf> lowerDrf;
    bool operator==(const Tolerance& o) const;
  };
  struct PointPlace {
    CComPtr<IAPPointFeature> point;
    double place[7] = {};  // location, direction, size
  };

 private:
  enum class Shape { kNone, kPin, kHole, kTaperedPin, kTaperedHole, kSlot, kTab, kPlane, kPoint };

  // The values as they are now, to compare with.
  struct Values {
    CString name, description, note;
    double colour[3] = {};
    CComPtr<IUnknown> brep;
    CString unreadFaces;  // those the document kept unread, a line each
    int source = 0, sigma = 0;
    long linked = 0;
    int libraryId = 0;
    Shape shape = Shape::kNone;
    std::vector<double> geometry;
    int taperCode = 0;
    QXSizeMeasurement size;
    QXLocationMeasurement location;
    Distribution distributions[3];
    std::vector<Tolerance> tolerances;
    std::vector<PointPlace> children;
  };
  static HRESULT ReadValues(IAPElement* element, Values* out);
  void RestoreTolerances(IAPFeature* feature, const Values& now) const;

  CComPtr<IAPElement> m_element;
  Values m_before;
};
