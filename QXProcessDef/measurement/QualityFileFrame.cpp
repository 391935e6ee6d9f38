#include "measurement/QualityFileFrame.h"

#include <algorithm>
#include <cmath>

#include "com/bstr.h"
#include "com/ptr.h"
#include "model/ModelLookup.h"

HRESULT QualityFileFrame::Read(IAPElement* element) {
  *this = QualityFileFrame();
  CComPtr<IAPDocument> document;
  CComPtr<IAPPart> part;
  // A walk that meets no part reaches a root.
  if (!element || FAILED(element->GetDocument(&document)) || FAILED(FindPartAbove(document, element, &part)) || !part)
    return S_OK;
  int count = 0;
  float* placements = nullptr;
  const HRESULT read = part->GetInstanceTransforms(&count, &placements);
  if (SUCCEEDED(read) && count > 0 && placements) SetPlacement(placements);
  CoTaskMemFree(placements);
  return FAILED(read) ? E_FAIL : S_OK;
}

void QualityFileFrame::SetPlacement(const float placement[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_[r][c] = placement[4 * r + c];
}

namespace {

// The three components of a row vector through the first rows of m, the
// last row added when translated; false, out untouched, when one is not finite.
bool ThroughPlacement(const double m[4][4], double out[3], bool translated) {
  double v[3];
  for (int c = 0; c < 3; ++c) {
    v[c] = out[0] * m[0][c] + out[1] * m[1][c] + out[2] * m[2][c] + (translated ? m[3][c] : 0.0);
    if (!std::isfinite(v[c])) return false;
  }
  std::copy(v, v + 3, out);
  return true;
}

}  // namespace

bool QualityFileFrame::MapPoint(double point[3]) const { return ThroughPlacement(m_, point, true); }

bool QualityFileFrame::MapDirection(double direction[3]) const { return ThroughPlacement(m_, direction, false); }
