// The box-whisker summary and the measurement's colour code.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/DomHelpers.h"
#include "measurement/quality/SpcSupport.h"
#include "measurement/quality/SpcTables.h"
#include "measurement/quality/SpcValueMeas.h"

using xercesc::DOMNode;
using namespace qx::spc;

namespace {

// The outlier list stays below this length.
constexpr std::size_t kMaxOutlierText = 4096;
// A process is capable from this ppk on.
constexpr double kCapablePpk = 1.33;
constexpr double kOutlierSigmas = 3.0;
constexpr double kSlack = 1e-9;

// The quantile at level q of the values, interpolated at its position
// q * (n - 1) on the rank grid i / (n - 1) of their sorted order. The two
// ranks it needs are selected, not sorted for; the order of a changes.
double Quartile(std::vector<double>& a, double q) {
  if (a.size() == 1) return a[0];
  const double pos = q * static_cast<double>(a.size() - 1);
  const std::size_t i = static_cast<std::size_t>(std::floor(pos));
  if (i + 1 >= a.size()) return *std::max_element(a.begin(), a.end());
  std::nth_element(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(i), a.end());
  const double below = a[i];
  const double above = *std::min_element(a.begin() + static_cast<std::ptrdiff_t>(i) + 1, a.end());
  return below + (pos - static_cast<double>(i)) * (above - below);
}

bool AnyChild(const CSpcNodeTable& subgroups, const char* name) {
  for (int i = 0; i < subgroups.count; ++i) {
    DOMNode* hit = nullptr;
    if (SUCCEEDED(DomFindChildElement(subgroups.columns[0][i], name, &hit))) return true;
  }
  return false;
}

}  // namespace

HRESULT CSpcValueMeas::ComputeBoxWhisker(CXmlErrorHandler* /*messages*/) {
  DOMNode* box = nullptr;
  if (FAILED(FindOrAppendResult("boxwhisker", &box))) return E_FAIL;
  DomRemoveAttributes(box, {"mn", "sd", "_25", "_75", "out", "col"});
  DOMNode* histo = nullptr;
  double mean = 0.0, sd = 0.0;
  if (FAILED(FindResult("histo", &histo)) || FAILED(DomGetAttributeDouble(histo, "mn", &mean)) ||
      FAILED(DomGetAttributeDouble(histo, "sd", &sd)))
    return E_FAIL;
  if (FAILED(DomSetAttributeDouble(box, "mn", mean)) || FAILED(DomSetAttributeDouble(box, "sd", sd))) return E_FAIL;

  std::vector<double> a;
  if (haveHistogramValues_) {
    a = histogramValues_;
  } else {
    CDoubleTupleArray gathered;
    if (FAILED(CollectValues(&gathered))) return E_FAIL;
    if (gathered.count > 0) a.assign(gathered.columns[0], gathered.columns[0] + gathered.count);
  }
  if (a.empty()) return E_FAIL;
  if (FAILED(DomSetAttributeDouble(box, "_25", Quartile(a, 0.25))) ||
      FAILED(DomSetAttributeDouble(box, "_75", Quartile(a, 0.75))))
    return E_FAIL;

  if (sd > kZeroSigma) {
    // The outliers in ascending order; only they are sorted.
    const double low = mean - kOutlierSigmas * sd + kSlack, high = mean + kOutlierSigmas * sd - kSlack;
    std::vector<double> outliers;
    for (double v : a)
      if (v < low || v > high) outliers.push_back(v);
    std::sort(outliers.begin(), outliers.end());
    std::string text;
    for (double v : outliers) {
      std::string piece = Format("%.6f ", v);
      if (text.size() + piece.size() < kMaxOutlierText) text += piece;
    }
    if (!text.empty() && FAILED(DomSetAttributeString(box, "out", text.c_str()))) return E_FAIL;
  }

  if (FAILED(DomSetAttributeString(box, "col", "R"))) return E_FAIL;
  long below = 0, above = 0;
  if (FAILED(DomGetAttributeLong(histo, "blw", &below)) || FAILED(DomGetAttributeLong(histo, "abv", &above)))
    return S_OK;
  DOMNode* xbars = nullptr;
  if (FAILED(FindResult("xbars", &xbars))) return E_FAIL;
  double ppk = 0.0;
  if (FAILED(DomGetAttributeDouble(xbars, "ppk", &ppk))) return S_OK;
  bool sigmaHit = false, meanHit = false;
  if (shareSubgroups_ && bareSubgroups_ && sigmaHits_ >= 0 && xbarSHits_ >= 0) {
    // The rule checks of this analysis appended every hit there is.
    sigmaHit = sigmaHits_ > 0;
    meanHit = xbarSHits_ > 0;
  } else {
    CSpcNodeTable scratch;
    const CSpcNodeTable* subgroups = nullptr;
    if (FAILED(Subgroups(&scratch, &subgroups))) return E_FAIL;
    sigmaHit = AnyChild(*subgroups, "str");
    meanHit = AnyChild(*subgroups, "xstr");
  }
  const char* colour = "R";
  if (below == 0 && above == 0 && ppk >= kCapablePpk && !sigmaHit) colour = meanHit ? "Y" : "G";
  return DomSetAttributeString(box, "col", colour);
}
