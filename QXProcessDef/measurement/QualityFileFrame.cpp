#include "measurement/QualityFileFrame.h"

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

void QualityFileFrame::MapPoint(double point[3]) const {
  const double x = point[0], y = point[1], z = point[2];
  for (int c = 0; c < 3; ++c) point[c] = x * m_[0][c] + y * m_[1][c] + z * m_[2][c] + m_[3][c];
}

void QualityFileFrame::MapDirection(double direction[3]) const {
  const double i = direction[0], j = direction[1], k = direction[2];
  for (int c = 0; c < 3; ++c) direction[c] = i * m_[0][c] + j * m_[1][c] + k * m_[2][c];
}
