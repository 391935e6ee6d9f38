/*
 * Gives the shared array classes the failure behaviour the evaluations rely on: out-of-memory
 * throws, and a failed read does not leave an old value in the output.
 */
#include "measurement/quality/SpcTables.h"

#include <new>

HRESULT CSpcNodeTable::Append(xercesc::DOMNode* const* node) {
  if (node == nullptr) return E_FAIL;
  if (FAILED(CDomNodeArray::Append(node))) throw std::bad_alloc();
  return S_OK;
}

HRESULT CSpcNodeTable::GetRow(int row, xercesc::DOMNode** out) const {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  return GetRecord(row, out);
}

HRESULT CSpcValueTable::GetRow(int row, double* out) const {
  if (out == nullptr) return E_FAIL;
  out[0] = 0.0;
  if (count == 0) return E_FAIL;
  return GetRecord(row, out);
}

HRESULT CSpcValueTable::GetLastRow(double* out) const {
  if (out == nullptr) return E_FAIL;
  out[0] = 0.0;
  // Tested first, because count - 1 would otherwise be row -1.
  if (count == 0) return S_OK;
  return GetRecord(count - 1, out);
}
