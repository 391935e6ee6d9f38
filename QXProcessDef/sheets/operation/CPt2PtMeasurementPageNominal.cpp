// The page's nominal value: the features held handed to the process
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

// Rounds by way of text, so the number kept is the one its printed digits give: 2.34567 at 4
// places becomes 2.3457.
double Rounded(double value, int places) { return qx::ReadCNumber(qx::FixedText(value, places).c_str()); }
}  // namespace

// Ends in one of three ways: a rounded result, 0 when a measure fails, or the old nominal kept
// when a bare return is taken. Callers get no status, so the three look alike from outside.
void CPt2PtMeasurementPage::ComputeNominal() {
  // Called without messages because this runs after each accepted feature, when the page is often
  // only half filled.
  if (Validate(FALSE) != 1) {
    m_nominal = Rounded(0.0, m_decimalPlaces);
    return;
  }
  CComPtr<IAPUtilities> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities,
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

  // A slot whose feature lacks the interface leaves the nominal as it was.
  auto append = [&](IAPPointerList* list, int slot) {
    // An empty slot counts as success and adds nothing, so an angle with From 2 empty passes a
    // from list of one feature.
    if (!SlotFeature(slot)) return true;
    CComPtr<IAPFeature> feature = As<IAPFeature>(SlotFeature(slot));
    return feature && SUCCEEDED(list->AppendElement(feature));
  };
  const CComPtr<IAPFeature> from1 = As<IAPFeature>(SlotFeature(0)), to1 = As<IAPFeature>(SlotFeature(3));

  // Starts from the current nominal, so a kind without a case below keeps its value and only has
  // it rounded again.
  double value = m_nominal;
  auto fail = [&] { m_nominal = 0; };
  switch (m_kind) {
    case QX_MEAS_POINT: {
      CComPtr<IAPPointFeature> point = As<IAPPointFeature>(from1.p);
      double xyz[3] = {0, 0, 0};
      if (!point || FAILED(point->GetLocation(xyz))) return fail();
      // An axis other than 1 or 2, the unset -1 included, gives the first coordinate. For a point
      // at (10, 20, 30), axis 2 gives 30 and axis -1 gives 10.
      value = m_axis == 1 ? xyz[1] : m_axis == 2 ? xyz[2] : xyz[0];
      break;
    }
    case QX_MEAS_POINT_TO_POINT:
    case QX_MEAS_GAP_FLUSH: {
      if (!from1 || !to1) return fail();
      const bool gap = m_kind == QX_MEAS_GAP_FLUSH;
      // A gap/flush needs a direction, and it is refused only when all three components are tiny:
      // (0, 0, 1) passes, (0, 0, 0) makes the nominal 0.
      if (gap && std::fabs(m_direction[0]) < kTinyComponent && std::fabs(m_direction[1]) < kTinyComponent &&
          std::fabs(m_direction[2]) < kTinyComponent)
        return fail();
      CComPtr<IAPPointFeature> from = As<IAPPointFeature>(from1.p), to = As<IAPPointFeature>(to1.p);
      if (!from || !to) return fail();
      const HRESULT hr = gap ? utilities->GetGapFlush(from, to, m_direction, &value)
                             : utilities->GetPointToPointDistance(from, to, &value);
      if (FAILED(hr)) return fail();
      break;
    }
    case QX_MEAS_ANGLE: {
      if (!append(fromList, 0) || !append(fromList, 1) || !append(toList, 3) || !append(toList, 4))
        return;
      const double none[3] = {0, 0, 0};
      if (FAILED(utilities->GetAngle(fromList, toList, none, &value))) return fail();
      break;
    }
    case QX_MEAS_POINT_TO_LINE:
    case QX_MEAS_POINT_TO_PLANE: {
      CComPtr<IAPPointFeature> point = As<IAPPointFeature>(from1.p);
      if (!point) return;
      if (!append(toList, 3) || !append(toList, 4) || !append(toList, 5)) return;
      const HRESULT hr = m_kind == QX_MEAS_POINT_TO_LINE ? utilities->GetPointToLineDistance(point, toList, &value)
                                                         : utilities->GetPointToPlaneDistance(point, toList, &value);
      if (FAILED(hr)) return fail();
      break;
    }
    case QX_MEAS_MIN_VIRT_CLEAR:
    case QX_MEAS_MAX_VIRT_CLEAR: {
      CComPtr<IAPPinFeature> pin = As<IAPPinFeature>(from1.p);
      CComPtr<IAPHoleFeature> hole;
      // GetVirtualClearance takes the pin first, but the user may fill the slots either way round.
      // With a hole in From 1 and a pin in To 1 the first query is null, so the roles swap; two
      // holes leave pin null and the old nominal stands.
      if (pin) {
        hole = As<IAPHoleFeature>(to1.p);
      } else {
        hole = As<IAPHoleFeature>(from1.p);
        if (!hole) return;
        pin = As<IAPPinFeature>(to1.p);
      }
      if (!pin || !hole) return;
      const double none[3] = {0, 0, 0};
      double minimum = 0, maximum = 0;
      if (FAILED(utilities->GetVirtualClearance(pin, hole, none, &minimum, &maximum))) return fail();
      // One call yields both extremes; the kind only chooses which is kept.
      value = m_kind == QX_MEAS_MIN_VIRT_CLEAR ? minimum : maximum;
      break;
    }
    default:
      break;
  }
  m_nominal = Rounded(value, m_decimalPlaces);
}
