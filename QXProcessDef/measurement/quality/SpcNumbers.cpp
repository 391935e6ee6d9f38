#include "measurement/quality/SpcNumbers.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/DecimalNumber.h"
#include "common/XmlSupport.h"

using xercesc::DOMNode;

namespace {

bool IsSeparator(XMLCh c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; }

bool OnlyUnits(std::u16string_view s, std::string_view allowed) {
  for (XMLCh c : s)
    if (c >= 0x80 || allowed.find(static_cast<char>(c)) == std::string_view::npos) return false;
  return true;
}

}  // namespace

HRESULT SpcReadValueList(DOMNode* element, std::vector<double>* values, std::vector<char>* missing) {
  if (values == nullptr || missing == nullptr) return E_FAIL;
  values->clear();
  missing->clear();
  DOMNode* first = element != nullptr ? element->getFirstChild() : nullptr;
  if (first == nullptr) return E_FAIL;
  // A single text child is read in place.
  std::u16string joined;
  std::u16string_view text;
  if (first->getNextSibling() == nullptr) {
    if (first->getNodeType() == DOMNode::TEXT_NODE) text = first->getNodeValue();
  } else {
    for (DOMNode* c = first; c != nullptr; c = c->getNextSibling())
      if (c->getNodeType() == DOMNode::TEXT_NODE) joined += c->getNodeValue();
    text = joined;
  }
  try {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
      while (i < n && IsSeparator(text[i])) ++i;
      if (i >= n) break;
      const std::size_t b = i;
      while (i < n && !IsSeparator(text[i])) ++i;
      const std::u16string_view token = text.substr(b, i - b);
      const double v = qx::ReadDecimal(token);
      const bool bad = (v == 0.0 && !OnlyUnits(token, "0.")) || !std::isfinite(v);
      values->push_back(bad ? 0.0 : v);
      missing->push_back(bad ? 1 : 0);
    }
  } catch (...) {
    values->clear();
    missing->clear();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT SpcGetDouble(DOMNode* node, const char* name, double* out) {
  if (node == nullptr || name == nullptr || out == nullptr || node->getNodeType() != DOMNode::ELEMENT_NODE)
    return E_FAIL;
  const xercesc::DOMAttr* attr = static_cast<xercesc::DOMElement*>(node)->getAttributeNode(qx::XmlText(name));
  if (attr == nullptr) return E_FAIL;
  const std::u16string_view text(attr->getValue());
  const double v = qx::ReadDecimal(text);
  if (!std::isfinite(v)) {
    *out = 0.0;
    return E_FAIL;
  }
  *out = v;
  if (v == 0.0 && !OnlyUnits(text, "0.-")) return E_FAIL;
  return S_OK;
}

double SpcAsWritten(double value) {
  // Millionths a double holds exactly round as the format does unless the
  // value lies next to a half millionth; the quotient of two exact whole
  // numbers then rounds as reading the written text would.
  const double scaled = std::fabs(value) * 1e6;
  constexpr double kExact = 4503599627370496.0;  // 2^52
  if (scaled < kExact) {
    const double whole = static_cast<double>(static_cast<std::int64_t>(scaled));  // floor: scaled >= 0
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) > scaled * 0x1p-50 + 0x1p-60)
      return std::copysign((whole + (fraction > 0.5 ? 1.0 : 0.0)) / 1e6, value);
  }
  if (!std::isfinite(value)) return value;
  // The format's own digits, read back.
  char text[400];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (ec != std::errc()) return value;
  double back = value;
  std::from_chars(text, end, back);
  return back;
}
