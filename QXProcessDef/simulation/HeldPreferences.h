#pragma once
// The document preferences a tree control holds while its view is open,
// one value a row of the preference table (those the root keeps itself
// have none): each starts from its row's default and is read and stored
// through the row's access. A number is asked for in the type its caller
// uses. Rows are those of the table (see DocumentPreferences.h: Row).
#include <array>
#include <string>
#include <vector>

#include "simulation/PreferenceValue.h"

namespace qx::simulation {

struct DocumentPreference;

class HeldPreferences {
 public:
  HeldPreferences();

  PreferenceValue& operator[](const DocumentPreference& row);
  const PreferenceValue& operator[](const DocumentPreference& row) const;

  template <class T>
  T Number(const DocumentPreference& row) const {
    return NumberAs<T>(std::get<double>((*this)[row]));
  }
  void SetNumber(const DocumentPreference& row, double value) { (*this)[row] = value; }
  const std::string& Text(const DocumentPreference& row) const { return std::get<std::string>((*this)[row]); }
  std::vector<int>& List(const DocumentPreference& row) { return std::get<std::vector<int>>((*this)[row]); }
  std::array<double, 3>& Three(const DocumentPreference& row) {
    return std::get<std::array<double, 3>>((*this)[row]);
  }
  const std::array<double, 3>& Three(const DocumentPreference& row) const {
    return std::get<std::array<double, 3>>((*this)[row]);
  }

  // The values the run reads, each as its digest, in the table's order: two
  // differ exactly when one of those values does.
  std::vector<double> ReadByRun() const;

 private:
  std::vector<PreferenceValue> values_;  // at the rows' places in the table
};

}  // namespace qx::simulation
