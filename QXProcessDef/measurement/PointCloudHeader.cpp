#include "measurement/PointCloudHeader.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "measurement/TextInputStream.h"

namespace {

// The whole field, an optional sign before it.
std::string_view Unsigned(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  return field;
}

bool Whole(std::string_view field, int& out) {
  field = Unsigned(field);
  if (field.empty() || field.front() == '+') return false;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
  return ec == std::errc() && end == field.data() + field.size();
}

bool Number(std::string_view field, double& out) {
  field = Unsigned(field);
  if (field.empty() || field.front() == '+') return false;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
  return ec == std::errc() && end == field.data() + field.size() && std::isfinite(out);
}

}  // namespace

bool PointCloudHeader::Read(CTextInputStream& in) {
  std::string a, b, c;
  int wholeA = 0, wholeB = 0;
  double number = 0;
  if (in.ReadToken(a).ReadToken(b).ReadToken(c).fail() || !Whole(a, wholeA) || !Whole(b, wholeB) ||
      !Number(c, number))
    return false;
  m_a = wholeA;
  m_b = wholeB;
  m_c = number;
  return true;
}

std::string PointCloudHeader::Refusal(const CTextInputStream& in, const std::string& path) {
  if (in.TooLong()) return in.Refusal(path);
  return path + ": the header is not two whole numbers and a number";
}
