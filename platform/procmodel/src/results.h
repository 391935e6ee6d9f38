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
