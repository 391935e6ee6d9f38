// The point page's statistics: a mean shift, standard deviation, skewness
// and kurtosis (excess) from measured values or from a size measurement's
// histogram, kept inside the Pearson system, and the subgroup reader.
#include <xercesc/dom/DOMNode.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "com/creation.h"
#include "common/DomHelpers.h"
#include "sheets/feature/CFeatPointGeomPage.h"
#include "sheets/feature/PointGeomResources.h"
#include "stats/IMeasureStatistics.h"

using namespace qx::sheets;
using xercesc::DOMNode;

namespace {
void ErrorBox(const char* text) { ::MessageBox(nullptr, text, "Error", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL); }

void SubgroupError() { ErrorBox("Unable to get sub group values"); }

// Values too small to tell from 0, or hugely negative, carry no shape.
void Clean(double* v) {
  if (*v > -1e-100 && *v < 1e-100) *v = 0;
  if (*v < -9e100) *v = 0;
}

bool IsNamed(DOMNode* node, const char* name) {
  return node->getNodeType() == DOMNode::ELEMENT_NODE && qx::XmlNameEquals(node->getNodeName(), name);
}

// A whole-number attribute that is there and readable.
bool ReadCount(DOMNode* node, const char* name, long* out) { return SUCCEEDED(DomGetAttributeLong(node, name, out)); }

// No more values than a measurement can sensibly hold in memory.
constexpr long long kMaxValues = 1LL << 28;
}  // namespace

bool CFeatPointGeomPage::ComputeStatistics(int n, const double* values, double* mean, double* stdDev,
                                           double* skewness, double* kurtosis, bool* ok) {
  *ok = true;
  CComPtr<IMeasureStatistics> stats;
  if (FAILED(QORCoCreateInstance(CLSID_MeasureStatistics, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                 IID_IMeasureStatistics, reinterpret_cast<void**>(&stats))) ||
      !stats) {
    *ok = false;
    return true;
  }
  for (int i = 0; i < n; ++i) stats->AddValue(values[i]);
  if (FAILED(stats->GetMean(mean)) || FAILED(stats->GetStdDeviation(stdDev)) || FAILED(stats->GetSkewness(skewness)) ||
      FAILED(stats->GetKurtosis(kurtosis))) {
    *ok = false;
    return true;
  }
  Clean(skewness);
  Clean(kurtosis);
  bool valid = false;
  CheckPearsonParameters(*mean, *stdDev, *skewness, *kurtosis, false, &valid);
  if (!valid) {
    *skewness = 0;
    *kurtosis = -1.8;
  }
  return true;
}

bool CFeatPointGeomPage::CheckPearsonParameters(double, double, double skewness, double kurtosis, bool showMessage,
                                                bool* valid) {
  const char* prefix = m_nCurrentTab == 0 ? "LOCATION TOL: " : "SIZE TOL: ";
  const double v = kurtosis - skewness * skewness + 2.0;
  // A pair that is no number lies outside the system too.
  *valid = std::isfinite(v) && v > 0;
  if (!*valid && showMessage) {
    const std::string text = std::string(prefix) + "Kurtosis - square of Skewness + 2     must be greater than 0";
    ErrorBox(text.c_str());
  }
  return true;
}

bool CFeatPointGeomPage::ReadSizeMeasurement(DOMNode* measurement) {
  if (!m_bSizeSpecifyPearson) {
    DOMNode* histo = nullptr;
    for (DOMNode* c = measurement->getFirstChild(); c && !histo; c = c->getNextSibling())
      if (IsNamed(c, "histo")) histo = c;
    if (histo) {
      auto read = [histo](const char* name) {
        double v = 0;
        // Unreadable or absent counts as 0, never as a NaN.
        if (FAILED(DomGetAttributeDouble(histo, name, &v)) || !std::isfinite(v)) v = 0;
        return v;
      };
      m_dMeanShift = read("mn");
      m_dStdDev = read("sd");
      m_dSkewness = read("sk");
      m_dKurtosis = read("ku");
      const double ns = read("ns");
      m_nSampleSize = ns >= INT_MAX ? INT_MAX : ns <= INT_MIN ? INT_MIN : static_cast<int>(ns);
      Clean(&m_dSkewness);
      Clean(&m_dKurtosis);
      bool valid = false;
      CheckPearsonParameters(m_dMeanShift, m_dStdDev, m_dSkewness, m_dKurtosis, false, &valid);
      if (!valid) {
        m_dSkewness = 0;
        m_dKurtosis = -1.8;
      }
      m_dSizeKurtosis = m_dKurtosis;
      m_dSizeMeanShift = m_dMeanShift;
      m_nSizeSampleSize = m_nSampleSize;
      m_dSizeSkewness = m_dSkewness;
      m_dSizeStdDev = m_dStdDev;
    }
  }
  m_pSizeValues.clear();
  return ReadSubgroupValues(measurement, &m_nSizeSampleSize, &m_pSizeValues);
}

bool CFeatPointGeomPage::ReadSubgroupValues(DOMNode* measurement, int* count, std::vector<double>* values) {
  *count = 0;
  values->clear();
  long size = 0, capacity = 0;
  if (!ReadCount(measurement, "sgs", &size) || size <= 0) {
    SubgroupError();
    return false;
  }
  if (!ReadCount(measurement, "nsg", &capacity)) {
    capacity = 0;
    for (DOMNode* c = measurement->getFirstChild(); c; c = c->getNextSibling()) ++capacity;
  }
  if (capacity <= 0 || static_cast<long long>(capacity) * size > kMaxValues) {
    SubgroupError();
    return false;
  }
  // Room for the subgroups that are there, never more than announced.
  long children = 0;
  for (DOMNode* c = measurement->getFirstChild(); c; c = c->getNextSibling()) ++children;
  values->reserve(static_cast<std::size_t>(std::min(capacity, children)) * static_cast<std::size_t>(size));
  int k = 0;
  for (DOMNode* c = measurement->getFirstChild(); c; c = c->getNextSibling()) {
    if (!IsNamed(c, "sg")) continue;
    // Never more subgroups than the measurement announces.
    if (k >= capacity) {
      values->clear();
      SubgroupError();
      return false;
    }
    if (!ReadSubgroup(c, k, static_cast<int>(size), values)) {
      values->clear();
      return false;
    }
    ++k;
  }
  values->resize(static_cast<std::size_t>(k) * static_cast<std::size_t>(size));
  *count = static_cast<int>(values->size());
  return true;
}

bool CFeatPointGeomPage::ReadSubgroup(DOMNode* sg, int index, int size, std::vector<double>* values) {
  bool filled = false;
  // Kept between calls: a measurement has many small subgroups.
  static thread_local std::vector<double> list;
  static thread_local std::vector<char> missing;
  const std::size_t at = static_cast<std::size_t>(index) * static_cast<std::size_t>(size);
  for (DOMNode* c = sg->getFirstChild(); c; c = c->getNextSibling()) {
    if (!IsNamed(c, "vals")) continue;
    if (FAILED(DomReadDoubleList(c, &list, &missing))) return false;
    // Counted first, so that a short list writes nothing.
    int valid = 0;
    for (std::size_t t = 0; t < list.size() && valid < size; ++t) valid += missing[t] ? 0 : 1;
    if (valid < size) {
      SubgroupError();
      return false;
    }
    if (values->size() < at + static_cast<std::size_t>(size)) values->resize(at + static_cast<std::size_t>(size));
    std::size_t j = at;
    for (std::size_t t = 0; t < list.size() && j < at + static_cast<std::size_t>(size); ++t)
      if (!missing[t]) (*values)[j++] = list[t];
    filled = true;
  }
  // A subgroup without values would leave its slots unset.
  if (!filled) {
    SubgroupError();
    return false;
  }
  return true;
}

void CFeatPointGeomPage::OnSpecifyPearson() {
  ReadPage();
  (m_nCurrentTab == 1 ? m_bSizeSpecifyPearson : m_bLocSpecifyPearson) = m_bSpecifyPearson;
  EnableMeasurementControls();
  ReadPage();
}
