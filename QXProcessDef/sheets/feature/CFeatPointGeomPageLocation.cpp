// The point page's location read: a coordinate measurement becomes signed
// deviations along a reference direction from the nominal point, or, for a
// point on a pin or hole, coordinates along two axes in the plane normal to
// that direction.
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <cmath>
#include <string>
#include <strings.h>
#include <vector>

#include "afx/commdlg.h"
#include "common/DomHelpers.h"
#include "geometry/KYTPoint.h"
#include "geometry/KYTVector.h"
#include "measurement/QualityFileFrame.h"
#include "procmodel/procmodel.h"
#include "sheets/feature/CFeatPointGeomPage.h"

using xercesc::DOMNode;

namespace {
// Smallest accepted size, used both for a squared normal length and for a plain length; as a
// square it corresponds to a length of about 0.00003.
constexpr double kZero = 1e-9;

// Absent is no error: the caller falls back to the page's point or the parent's direction. Short
// means the attribute exists but holds fewer than three valid numbers, and it gets its own
// message.
enum class ListRead { Absent, Failed, Short, Ok };

// The first three valid numbers of a list attribute.
ListRead ReadTriple(DOMNode* measurement, const char* name, double out[3]) {
  auto* element = measurement->getNodeType() == DOMNode::ELEMENT_NODE
                      ? static_cast<xercesc::DOMElement*>(measurement)
                      : nullptr;
  DOMNode* attribute = element ? element->getAttributeNode(qx::XmlText(name)) : nullptr;
  if (!attribute) return ListRead::Absent;
  std::vector<double> values;
  std::vector<char> missing;
  if (FAILED(DomReadDoubleList(attribute, &values, &missing))) return ListRead::Failed;
  // Missing entries are passed over, not counted as zero: a list of 1, missing, 2, 3 gives 1, 2,
  // 3. A short list may already have overwritten part of out, so the result counts only with Ok.
  int found = 0;
  for (std::size_t i = 0; i < values.size() && found < 3; ++i)
    if (!missing[i]) out[found++] = values[i];
  return found == 3 ? ListRead::Ok : ListRead::Short;
}

void CoordinateError() { AfxMessageBox("Error in getting point coordinates from XML file"); }
void UnmappedError() {
  AfxMessageBox("The point coordinates of the XML measurement lie beyond the numbers a process document holds "
                "once placed as the part is");
}

// Asks the object for an interface and gives null if the object is null or doesn't support it. The
// returned pointer owns its reference and releases it when it goes out of scope.
template <class Itf>
CComPtr<Itf> As(IUnknown* object, REFIID iid) {
  CComPtr<Itf> p;
  if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&p)))) p.Release();
  return p;
}
}  // namespace

// There are two separate outcomes: false means reading the parent failed, while true with *given
// false means the parent's kind has no direction and the outputs are unset. Callers must test
// both. The vector need not have unit length; ProjectDeviations normalizes it and
// AnalyzeRadialLocation divides by its squared length.
bool CFeatPointGeomPage::GetParentDirection(double* i, double* j, double* k, bool* given) {
  *given = true;
  IUnknown* parent = m_spParent;
  // Without a parent (the document's default point) the page's own
  // direction is the reference, as for a point under a part.
  if (!parent) {
    *i = m_dI, *j = m_dJ, *k = m_dK;
    return true;
  }
  double d[3] = {0, 0, 0};
  auto axis = [&](auto* feature) {
    if (FAILED(feature->GetDirection(d))) return false;
    *i = d[0], *j = d[1], *k = d[2];
    return true;
  };
  // Up direction x length direction.
  auto midPlaneNormal = [&](auto* feature) {
    // For example, up (0,0,1) and length (1,0,0) give the normal (0,1,0). Swapping the operands
    // would reverse it, and with it the sign of the deviations.
    double up[3], length[3];
    if (FAILED(feature->GetUpDirection(up)) || FAILED(feature->GetLengthDirection(length))) return false;
    CKYTVector n;
    if (FAILED(n.Cross(CKYTVector(up), CKYTVector(length)))) return false;
    n.GetIJK(i, j, k);
    return true;
  };
  if (auto f = As<IAPHoleFeature>(parent, IID_IAPHoleFeature)) return axis(f.p);
  if (auto f = As<IAPTaperedHoleFeature>(parent, IID_IAPTaperedHoleFeature)) return axis(f.p);
  if (auto f = As<IAPPinFeature>(parent, IID_IAPPinFeature)) return axis(f.p);
  if (auto f = As<IAPTaperedPinFeature>(parent, IID_IAPTaperedPinFeature)) return axis(f.p);
  if (auto f = As<IAPSlotFeature>(parent, IID_IAPSlotFeature)) return midPlaneNormal(f.p);
  if (auto f = As<IAPTabFeature>(parent, IID_IAPTabFeature)) return midPlaneNormal(f.p);
  if (auto f = As<IAPPlaneFeature>(parent, IID_IAPPlaneFeature)) return axis(f.p);
  // A part has no direction of its own, so the page's direction serves, just as it does without a
  // parent.
  if (As<IAPPart>(parent, IID_IAPPart)) {
    *i = m_dI, *j = m_dJ, *k = m_dK;
    return true;
  }
  *given = false;
  return true;
}

// Each result is the signed distance from the nominal point along the unit direction. With point
// (1,2,3) and direction (0,0,2), which becomes (0,0,1), a measured (5,5,3.25) gives 0.25; its
// sideways offset has no effect. A direction that can't be normalized returns false and leaves out
// untouched. The caller provides room for n values.
bool CFeatPointGeomPage::ProjectDeviations(const double point[3], const double direction[3], int n, const double* x,
                                           const double* y, const double* z, double* out) {
  CKYTVector d(direction);
  if (FAILED(d.Normalize())) return false;
  double i = 0, j = 0, k = 0;
  d.GetIJK(&i, &j, &k);
  const double px = point[0], py = point[1], pz = point[2];
  for (int t = 0; t < n; ++t) out[t] = (x[t] - px) * i + (y[t] - py) * j + (z[t] - pz) * k;
  return true;
}

// Flattens the measured points onto the plane through the nominal point, finds the direction of
// their widest spread, and computes separate statistics along it and along the in-plane direction
// at right angles to it. Old results are cleared first, so a failure leaves no earlier axes or
// deviations behind.
bool CFeatPointGeomPage::AnalyzeRadialLocation(int n, const double* x, const double* y, const double* z) {
  m_dMeanShift = m_dStdDev = m_dSkewness = m_dKurtosis = 0;
  m_dLocMeanShift = m_dLocStdDev = m_dLocSkewness = m_dLocKurtosis = 0;
  ClearLocationAnalysis();
  if (n < 1) return false;

  // The file's target point is preferred and the page's point is the fallback; the direction below
  // follows the same rule with the parent as its fallback.
  const double P[3] = {m_bHasTargetPoint ? m_dTargetPoint[0] : m_dX, m_bHasTargetPoint ? m_dTargetPoint[1] : m_dY,
                       m_bHasTargetPoint ? m_dTargetPoint[2] : m_dZ};
  double D[3] = {m_dTargetVector[0], m_dTargetVector[1], m_dTargetVector[2]};
  if (!m_bHasTargetVector) {
    bool given = false;
    if (!GetParentDirection(&D[0], &D[1], &D[2], &given) || !given) return false;
  }
  // The foot of each perpendicular on the plane through P normal to D, as
  // the plane projection computes it (and refuses a normal that short).
  const double s2 = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
  if (s2 < kZero) return false;
  std::vector<CKYTPoint> projected(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) {
    // Dividing by the squared length makes this right for a normal of any length. With P at the
    // origin and D (0,0,2), the point (1,1,3) gives h = 6/4 = 1.5 and lands on (1,1,0).
    const double h = ((x[t] - P[0]) * D[0] + (y[t] - P[1]) * D[1] + (z[t] - P[2]) * D[2]) / s2;
    projected[static_cast<std::size_t>(t)].SetXYZ(x[t] - h * D[0], y[t] - h * D[1], z[t] - h * D[2]);
  }
  CKYTPoint A, B;
  // Two passes find a long span without comparing every pair: A is the point farthest from the
  // first one, B the point farthest from A. For points at 1, 0 and 4 on a line, A is 4, B is 0 and
  // the span is 4.
  if (FAILED(projected[0].GetFarthestPoint(n, projected.data(), &A)) ||
      FAILED(A.GetFarthestPoint(n, projected.data(), &B)))
    return false;
  const CKYTVector U(A, B);
  const double length = U.Length();
  // Coinciding projections leave no first axis.
  if (!(length >= kZero)) return false;
  CKYTVector W;
  // U lies in the plane and D is normal to it, so their cross product is the second in-plane axis,
  // at right angles to the first.
  if (FAILED(W.Cross(U, CKYTVector(D))) || FAILED(W.Normalize())) return false;
  double u[3], w[3];
  U.GetIJK(u);
  W.GetIJK(w);
  std::vector<double> first(static_cast<std::size_t>(n)), second(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) {
    double p[3];
    projected[static_cast<std::size_t>(t)].GetXYZ(p);
    const double dx = p[0] - P[0], dy = p[1] - P[1], dz = p[2] - P[2];
    // U keeps its full length, so the first coordinate is divided by it, while W is already a unit
    // vector. Both coordinates are taken from the nominal point, not from the centre of the cloud,
    // so their means show the shift from nominal.
    first[static_cast<std::size_t>(t)] = (dx * u[0] + dy * u[1] + dz * u[2]) / length;
    second[static_cast<std::size_t>(t)] = dx * w[0] + dy * w[1] + dz * w[2];
  }
  bool ok = false;
  double mean = 0, sd = 0, skew = 0, kurt = 0;
  if (!ComputeStatistics(n, first.data(), &mean, &sd, &skew, &kurt, &ok) || !ok) return false;
  m_dMeanShift = m_dLocMeanShift = mean;
  m_dStdDev = m_dLocStdDev = sd;
  m_dSkewness = m_dLocSkewness = skew;
  m_dKurtosis = m_dLocKurtosis = kurt;
  if (!ComputeStatistics(n, second.data(), &m_dLocMeanShift2, &m_dLocStdDev2, &m_dLocSkewness2, &m_dLocKurtosis2,
                         &ok) ||
      !ok)
    return false;
  // Axes and deviations are stored only once both sets of statistics have succeeded, so they
  // always belong together.
  for (int c = 0; c < 3; ++c) {
    m_dLocAxis1[c] = u[c];
    m_dLocAxis2[c] = w[c];
  }
  m_pLocDeviations = std::move(first);
  m_pLocDeviations2 = std::move(second);
  return true;
}

// The file's points and directions are read in the frame of the part that
// holds the point, as the SPC import reads them, into the document's frame
// the point's own coordinates are in.
bool CFeatPointGeomPage::ReadLocationMeasurement(DOMNode* measurement) {
  // Both flags start out set and are cleared when the file gives no usable value. The code below,
  // and AnalyzeRadialLocation, use them to choose between the file's target and the page's or
  // parent's values.
  m_bHasTargetPoint = TRUE;
  m_bHasTargetVector = TRUE;
  QualityFileFrame frame;
  if (FAILED(frame.Read(m_spParent))) {
    ::MessageBox(nullptr, QualityFileFrame::kPlacementUnread, "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return false;
  }
  switch (ReadTriple(measurement, "tarxyz", m_dTargetPoint)) {
    case ListRead::Absent: m_bHasTargetPoint = FALSE; break;
    case ListRead::Failed: return false;
    case ListRead::Short: CoordinateError(); return false;
    case ListRead::Ok: {
      std::string computed;
      // With "xyz_en" set to yes, in any letter case, the file's target point is ignored and the
      // page's own point is the nominal.
      if (SUCCEEDED(DomGetAttributeString(measurement, "xyz_en", &computed)) &&
          strcasecmp(computed.c_str(), "yes") == 0)
        m_bHasTargetPoint = FALSE;
      break;
    }
  }
  switch (ReadTriple(measurement, "tarijk", m_dTargetVector)) {
    case ListRead::Absent: m_bHasTargetVector = FALSE; break;
    case ListRead::Failed: return false;
    case ListRead::Short: CoordinateError(); return false;
    case ListRead::Ok: break;
  }

  std::vector<double> components[3];
  int counts[3] = {0, 0, 0};
  int found = 0;
  // The first three "spcvalue" children are taken as x, y and z in file order; their names are not
  // checked and later ones are ignored.
  for (DOMNode* c = measurement->getFirstChild(); c && found < 3; c = c->getNextSibling()) {
    if (c->getNodeType() != DOMNode::ELEMENT_NODE || !qx::XmlNameEquals(c->getNodeName(), "spcvalue")) continue;
    if (!ReadSubgroupValues(c, &counts[found], &components[found])) return false;
    ++found;
  }
  // The coordinates are paired by index, so unequal counts would combine values of different
  // points or read past the end of the shorter list.
  if (found < 3 || counts[0] != counts[1] || counts[1] != counts[2]) return false;
  const int n = counts[0];
  // Mapped whole or not taken: a number past the finite ones is none the
  // point can hold.
  bool mapped = (!m_bHasTargetPoint || frame.MapPoint(m_dTargetPoint)) &&
                (!m_bHasTargetVector || frame.MapDirection(m_dTargetVector));
  // Points are mapped in place and the loop stops at the first that fails. The half-mapped lists
  // are then thrown away with the return below. The target was mapped first, so target and points
  // are compared in the same frame.
  for (std::size_t t = 0; mapped && t < static_cast<std::size_t>(n); ++t) {
    double p[3] = {components[0][t], components[1][t], components[2][t]};
    mapped = frame.MapPoint(p);
    for (int c = 0; c < 3; ++c) components[c][t] = p[c];
  }
  if (!mapped) {
    UnmappedError();
    return false;
  }
  const double *x = components[0].data(), *y = components[1].data(), *z = components[2].data();

  // On a pin or hole the deviation matters in two directions, so the radial analysis takes over
  // and sets the statistics itself, without looking at the Pearson flag.
  if (m_bAxialParent) {
    if (!AnalyzeRadialLocation(n, x, y, z)) {
      m_nSampleSize = 0;
      ClearLocationBlock();
      return false;
    }
    m_nSampleSize = m_nLocSampleSize = n;
  } else {
    const double P[3] = {m_bHasTargetPoint ? m_dTargetPoint[0] : m_dX,
                         m_bHasTargetPoint ? m_dTargetPoint[1] : m_dY,
                         m_bHasTargetPoint ? m_dTargetPoint[2] : m_dZ};
    double D[3] = {m_dTargetVector[0], m_dTargetVector[1], m_dTargetVector[2]};
    if (!m_bHasTargetVector) {
      // A parent that gives no direction leaves nothing to project on.
      bool given = false;
      if (!GetParentDirection(&D[0], &D[1], &D[2], &given) || !given) return false;
    }
    std::vector<double> deviations(static_cast<std::size_t>(n));
    if (!ProjectDeviations(P, D, n, x, y, z, deviations.data())) return false;
    // Where the size tab is not allowed, a direction from the file must agree with the parent's,
    // give or take 5 degrees. A parent without a direction skips the check, and an angle that
    // can't be computed counts as 0.
    if (!m_bSizeTabAllowed && m_bHasTargetVector) {
      double r[3] = {0, 0, 0};
      bool given = false;
      if (!GetParentDirection(&r[0], &r[1], &r[2], &given)) return false;
      if (given) {
        double angle = 0;
        if (FAILED(CKYTVector(m_dTargetVector).GetAngle(CKYTVector(r), &angle))) angle = 0;
        if (angle >= 175.0) {
          // The file's direction points the opposite way, so the signs are turned to follow the
          // parent: with (0,0,1) in the file and (0,0,-1) on the parent, 0.25 becomes -0.25.
          for (double& d : deviations) d = -d;
        } else if (angle > 5.0) {
          ::MessageBox(nullptr, "Point geometry vector and XML measurement vector are NOT parallel", "Error",
                       MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
          return false;
        }
      }
    }
    m_pLocDeviations = std::move(deviations);
    // The deviations are replaced either way, but typed statistics win over computed ones: with
    // the Pearson flag set, only the sample size is taken from the file.
    if (!m_bLocSpecifyPearson) {
      bool ok = false;
      if (!ComputeStatistics(n, m_pLocDeviations.data(), &m_dMeanShift, &m_dStdDev, &m_dSkewness, &m_dKurtosis,
                             &ok) ||
          !ok)
        return false;
      m_nSampleSize = n;
      m_dLocKurtosis = m_dKurtosis;
      m_dLocMeanShift = m_dMeanShift;
      m_nLocSampleSize = n;
      m_dLocSkewness = m_dSkewness;
      m_dLocStdDev = m_dStdDev;
    } else {
      m_nLocSampleSize = m_nSampleSize = n;
    }
  }
  // The page's point moves only after everything else has succeeded, so a failed read can't shift
  // it. The target has already been mapped into the document's frame, the one the page's
  // coordinates use.
  if (m_bUpdateCoordinates && m_bHasTargetPoint) {
    m_dX = m_dTargetPoint[0];
    m_dY = m_dTargetPoint[1];
    m_dZ = m_dTargetPoint[2];
  }
  return true;
}
