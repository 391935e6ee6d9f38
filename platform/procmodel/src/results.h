#pragma once
// The stored simulation results of a measurement or custom operation: the
// sample values of the last save made with a simulation model, their
// statistics, the HLM value and contributors, and (measurements only) the
// mean-shift values and contributors. Written as child elements of the
// operation's <e>:
//
//   <results count="3" values="1 2 3" nominal="2" std="1" mean="2" hlm="0.4"
//            shift="0.1" shift2="0.05"/>
//   <hlm name="Process/Part/Face" percent="60" drf="-500"/>
//   <shift name="..." percent="..." drf="..."/>
//
// Every field is optional; a count that differs from the number of values,
// or a value or percent that is no finite number, fails the load.
#include <cstddef>
#include <string>
#include <vector>

#include "com/hresult.h"

namespace qx::procmodel {

class XmlWriter;
class LoadContext;
struct Record;

struct ResultContributor {
  std::string name;  // compound name of the contributing node
  double percent = 0;
  int drfIndex = -500;
};

class ResultStore {
 public:
  bool Empty() const;
  void Write(XmlWriter& w) const;
  // Reads the results children of an element's record; false (the context
  // failed, the store unchanged) on bad fields.
  bool Read(const Record& element, LoadContext& ctx);

  bool HasValues() const { return !values.empty(); }
  // What Write counts (a counting XmlWriter) of the store as it is, and
  // once it holds that many values and, in place of its contributors, that
  // many whose names come to nameBytes, every figure set: a store's piece
  // before it is made. The memory such a store takes beside what this one
  // holds.
  std::size_t Counted() const;
  static std::size_t CountedAs(std::size_t values, std::size_t contributors, std::size_t nameBytes);
  std::size_t MoreHeldAs(std::size_t values, std::size_t contributors, std::size_t nameBytes) const;
  // Null empties the values with the figures read from them (nominal,
  // standard deviation, mean); anything else is refused.
  HRESULT SetResults(const void* results);
  HRESULT SetCount(int count);
  HRESULT SetValue(int index, double value);
  HRESULT GetValue(int index, double* value) const;
  static HRESULT Add(std::vector<ResultContributor>& list, const char* name, double percent, int drfIndex);
  static HRESULT Remove(std::vector<ResultContributor>& list, int index);
  static HRESULT Get(const std::vector<ResultContributor>& list, int index, char* name, long size, double* percent,
                     int* drfIndex);
  static HRESULT SetNumber(double& field, double value);

  std::vector<double> values;
  bool nominalSet = false;
  double nominal = 0;
  double stdDev = 0;
  double mean = 0;
  double hlm = 0;
  double shift = 0;
  double shift2 = 0;
  std::vector<ResultContributor> hlmContributors;
  std::vector<ResultContributor> shiftContributors;
};

}  // namespace qx::procmodel
