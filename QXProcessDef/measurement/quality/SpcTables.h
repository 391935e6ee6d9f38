#pragma once
// The two small tables the evaluations share: DOM node handles (the
// subgroups of a measurement, the subgroups to remove) and doubles (the runs
// of the rule checks). Both own only their storage; the document owns the
// nodes.
#include "common/DomHelpers.h"
#include "geometry/TupleArray.h"

class CSpcNodeTable : public CDomNodeArray {
 public:
  // Appends the node; a table that cannot grow has run out of memory,
  // which throws std::bad_alloc (the load says so) rather than pass for a
  // measurement that cannot be evaluated. E_FAIL for no node pointer.
  HRESULT Append(xercesc::DOMNode* const* node);
  // *out = the node of that row; E_FAIL (*out null) when row is out of range.
  HRESULT GetRow(int row, xercesc::DOMNode** out) const;
};

class CSpcValueTable : public CDoubleTupleArray {
 public:
  // out[0] = 0.0 first; E_FAIL for an empty table or a row out of range,
  // else the row's values.
  HRESULT GetRow(int row, double* out) const;
  // out[0] = 0.0 first; S_OK with only that for an empty table, else the
  // last row's values.
  HRESULT GetLastRow(double* out) const;
};
