#pragma once
// The header of a point-cloud file, as every reader of the file takes it:
// A and B whole numbers (B is the number of sample triples after every
// record), C a number; A and C are kept and not used.
#include <string>

class CTextInputStream;

class PointCloudHeader {
 public:
  // Reads the three fields from the start of the stream. False when they
  // are not two whole numbers (each within an int) and a finite number;
  // Refusal then says why, a field past the stream's bound named with its
  // line.
  bool Read(CTextInputStream& in);
  static std::string Refusal(const CTextInputStream& in, const std::string& path);

  int A() const { return m_a; }
  int B() const { return m_b; }
  double C() const { return m_c; }
  // B triples of numbers follow every record: none for a B below 1.
  long long SampleNumbers() const { return m_b > 0 ? 3LL * m_b : 0; }

 private:
  int m_a = 0;
  int m_b = 0;
  double m_c = 0;
};
