// The page's nominal value: the features named handed to the process
// model's measures, the answer rounded as the document's reports round.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ComObjects.h"
#include "common/DecimalNumber.h"
#include "measurement/CMeasurementOpData.h"
#include "sheets/operation/CPt2PtMeasurementPage.h"

namespace {
constexpr double kTinyComponent = 1e-20;

using qx::As;

double Rounded(double value, int places) { return qx::ReadCNumber(qx::FixedText(value, places).c_str()); }
}  // namespace

void CPt2PtMeasurementPage::ComputeNominal() {
  if (Validate(FALSE) != 1) {
    m_nominal = Rounded(0.0, m_decimalPlaces);
    return;
  }
  CComPtr<IAPDocument> document = Document();
  CComPtr<IAPUtilities> utilities;
  if (!document || FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
                                              reinterpret_cast<void**>(&utilities))) ||
      !utilities) {
    m_nominal = 0;
    return;
  }
  CComPtr<IAPPointerList> fromList, toList;
  auto newList = [](CComPtr<IAPPointerList>& list) {
    return SUCCEEDED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                         reinterpret_cast<void**>(&list))) &&
           list;
  };
  if (!newList(fromList) || !newList(toList)) return;

  // A name that names no node, or a node without the interface, leaves the
  // nominal as it was.
  auto resolve = [&](const CString& name, REFIID iid, void** out) {
    CComPtr<IAPNode> node;
    return SUCCEEDED(document->GetNodeWithCompoundName(name, &node)) && node &&
           SUCCEEDED(node->QueryInterface(iid, out)) && *out;
  };
  auto resolveFeature = [&](const CString& name, CComPtr<IAPFeature>& feature) {
    if (feature || name.IsEmpty()) return true;
    return resolve(name, IID_IAPFeature, reinterpret_cast<void**>(&feature));
  };
  auto append = [&](IAPPointerList* list, const CString& name) {
    if (name.IsEmpty()) return true;
    CComPtr<IAPFeature> feature;
    if (!resolve(name, IID_IAPFeature, reinterpret_cast<void**>(&feature))) return false;
    return SUCCEEDED(list->AppendElement(feature));
  };

  double value = m_nominal;
  auto fail = [&] { m_nominal = 0; };
  switch (m_kind) {
    case QX_MEAS_POINT: {
      if (!resolveFeature(m_from1, m_from1Feature)) return;
      CComPtr<IAPPointFeature> point = As<IAPPointFeature>(m_from1Feature.p);
      double xyz[3] = {0, 0, 0};
      if (!point || FAILED(point->GetLocation(xyz))) return fail();
      value = m_axis == 1 ? xyz[1] : m_axis == 2 ? xyz[2] : xyz[0];
      break;
    }
    case QX_MEAS_POINT_TO_POINT:
    case QX_MEAS_GAP_FLUSH: {
      if (!resolveFeature(m_from1, m_from1Feature) || !resolveFeature(m_to1, m_to1Feature)) return;
      if (!m_from1Feature || !m_to1Feature) return fail();
      const bool gap = m_kind == QX_MEAS_GAP_FLUSH;
      if (gap && std::fabs(m_direction[0]) < kTinyComponent && std::fabs(m_direction[1]) < kTinyComponent &&
          std::fabs(m_direction[2]) < kTinyComponent)
        return fail();
      CComPtr<IAPPointFeature> from = As<IAPPointFeature>(m_from1Feature.p), to = As<IAPPointFeature>(m_to1Feature.p);
      if (!from || !to) return fail();
      const HRESULT hr = gap ? utilities->GetGapFlush(from, to, m_direction, &value)
                             : utilities->GetPointToPointDistance(from, to, &value);
      if (FAILED(hr)) return fail();
      break;
    }
    case QX_MEAS_ANGLE: {
      if (!append(fromList, m_from1) || !append(fromList, m_from2) || !append(toList, m_to1) ||
          !append(toList, m_to2))
        return;
      const double none[3] = {0, 0, 0};
      if (FAILED(utilities->GetAngle(fromList, toList, none, &value))) return fail();
      break;
    }
    case QX_MEAS_POINT_TO_LINE:
    case QX_MEAS_POINT_TO_PLANE: {
      CComPtr<IAPPointFeature> point;
      if (!resolve(m_from1, IID_IAPPointFeature, reinterpret_cast<void**>(&point))) return;
      if (!append(toList, m_to1) || !append(toList, m_to2) || !append(toList, m_to3)) return;
      const HRESULT hr = m_kind == QX_MEAS_POINT_TO_LINE ? utilities->GetPointToLineDistance(point, toList, &value)
                                                         : utilities->GetPointToPlaneDistance(point, toList, &value);
      if (FAILED(hr)) return fail();
      break;
    }
    case QX_MEAS_MIN_VIRT_CLEAR:
    case QX_MEAS_MAX_VIRT_CLEAR: {
      if (!resolveFeature(m_from1, m_from1Feature) || !resolveFeature(m_to1, m_to1Feature)) return;
      CComPtr<IAPPinFeature> pin = As<IAPPinFeature>(m_from1Feature.p);
      CComPtr<IAPHoleFeature> hole;
      if (pin) {
        hole = As<IAPHoleFeature>(m_to1Feature.p);
      } else {
        hole = As<IAPHoleFeature>(m_from1Feature.p);
        if (!hole) return;
        pin = As<IAPPinFeature>(m_to1Feature.p);
      }
      if (!pin || !hole) return;
      const double none[3] = {0, 0, 0};
      double minimum = 0, maximum = 0;
      if (FAILED(utilities->GetVirtualClearance(pin, hole, none, &minimum, &maximum))) return fail();
      value = m_kind == QX_MEAS_MIN_VIRT_CLEAR ? minimum : maximum;
      break;
    }
    default:
      break;
  }
  m_nominal = Rounded(value, m_decimalPlaces);
}
