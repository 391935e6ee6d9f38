#pragma once
// The document preferences a tree control holds while its view is open,
// one value a row of the table (those the root keeps itself have none):
// each starts from its row's default and is read and stored through the
// row's access. A number is asked for in the type its caller uses.
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "simulation/DocumentPreferences.h"

namespace qx::simulation {

class HeldPreferences {
 public:
  HeldPreferences();

  PreferenceValue& operator[](const DocumentPreference& row) { return values_[Index(row)]; }
  const PreferenceValue& operator[](const DocumentPreference& row) const { return values_[Index(row)]; }

  template <class T>
  T Number(PreferenceKey key) const {
    return NumberAs<T>(std::get<double>((*this)[key.row]));
  }
  void SetNumber(PreferenceKey key, double value) { (*this)[key.row] = value; }
  const std::string& Text(PreferenceKey key) const { return std::get<std::string>((*this)[key.row]); }
  std::vector<int>& List(PreferenceKey key) { return std::get<std::vector<int>>((*this)[key.row]); }
  const std::vector<int>& List(PreferenceKey key) const { return std::get<std::vector<int>>((*this)[key.row]); }
  std::array<double, 3>& Three(PreferenceKey key) { return std::get<std::array<double, 3>>((*this)[key.row]); }
  const std::array<double, 3>& Three(PreferenceKey key) const {
    return std::get<std::array<double, 3>>((*this)[key.row]);
  }

  // The values the run reads, each as its digest, in the table's order: two
  // differ exactly when one of those values does.
  std::vector<double> ReadByRun() const;

 private:
  static std::size_t Index(const DocumentPreference& row) {
    return static_cast<std::size_t>(&row - kDocumentPreferences);
  }
  std::array<PreferenceValue, std::size(kDocumentPreferences)> values_;
};

}  // namespace qx::simulation
