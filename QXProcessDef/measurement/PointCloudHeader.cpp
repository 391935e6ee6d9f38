/*
 * Parses the three leading fields of a point-cloud file and words the refusal when they do not
 * fit. All fields are converted before any member is set, so a failed Read leaves the earlier
 * values.
 */
#include "measurement/PointCloudHeader.h"

#include <string_view>

#include "files/c_number.h"
#include "measurement/TextInputStream.h"

namespace {

// The fields whole, as every number of a file is read.
bool Whole(std::string_view field, int& out) {
  return qx::files::ReadWholeNumberField(field, &out) == qx::files::NumberField::kNumber;
}

bool Number(std::string_view field, double& out) {
  return qx::files::ReadNumberField(field, &out) == qx::files::NumberField::kNumber;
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
  // A field past the stream's bound is reported first, in the stream's own words.
  if (in.TooLong()) return in.Refusal(path);
  return path + ": the header is not two whole numbers and a number";
}
