/*
 * Reduces a held value of whatever shape to one double for comparison, and finds the node on which
 * a document's preferences are kept.
 */
#include "simulation/PreferenceAccess.h"

#include <cstdint>

namespace qx::simulation {

namespace {
template <class Range>
double Hash(const Range& values) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const auto& v : values) h = (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ull;
  // Dropping 11 of the 64 bits leaves 53, which a double holds exactly, so the conversion never
  // rounds two different results together.
  return static_cast<double>(h >> 11);
}
}  // namespace

double Digest(const PreferenceValue& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) return Hash(*text);
  if (const std::vector<int>* list = std::get_if<std::vector<int>>(&value)) return Hash(*list);
  const std::array<double, 3>& three = std::get<std::array<double, 3>>(value);
  return three[0] + 2 * three[1] + 4 * three[2];
}

HRESULT FindProcessRoot(IAPDocument* document, CComPtr<IAPNode>& root) {
  // Cleared first, so an early return leaves the caller with null and not an older node.
  root = nullptr;
  CComPtr<IAPPointerList> roots;
  if (!document || FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IAPPointerList, reinterpret_cast<void**>(&roots))) ||
      !roots || FAILED(document->GetRoots(roots)))
    return E_FAIL;
  int length = 0;
  if (FAILED(roots->GetLength(&length))) return E_FAIL;
  if (length < 1) return S_FALSE;
  // Only the first root counts as the process root; later ones are not looked at.
  if (FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root))) || !root) return E_FAIL;
  return S_OK;
}

}  // namespace qx::simulation
