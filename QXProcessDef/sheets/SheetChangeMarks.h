#pragma once
// The pages' marks of change of a sheet whose Apply or OK stores after the
// standard apply: that apply clears the marks before the sheet stores, so
// what then was not stored gets its marks back and Apply stays enabled
// for it.
#include <vector>

#include "afx/propsheet.h"

class QXSheetChangeMarks {
 public:
  // Takes the marks as they are now.
  explicit QXSheetChangeMarks(CPropertySheet& sheet);
  // Puts them back unless Stored() was called.
  ~QXSheetChangeMarks();
  QXSheetChangeMarks(const QXSheetChangeMarks&) = delete;
  QXSheetChangeMarks& operator=(const QXSheetChangeMarks&) = delete;

  // What they marked is stored: they stay cleared (and the sheet may go).
  void Stored() { m_stored = true; }

 private:
  std::vector<CPropertyPage*> m_marked;
  bool m_stored = false;
};
