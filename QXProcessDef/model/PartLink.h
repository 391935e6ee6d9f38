#pragma once
// The JT link of a part: its JT file, its instance placements, the JT
// assembly and instance names it keeps as string properties, its colour
// and its transparency, read whole before any of it is written.
#include <vector>

#include "afx/cstring.h"
#include "com/ptr.h"
#include "procmodel/procmodel.h"

class PartLink {
 public:
  // Reads the link of the part; E_FAIL when a value cannot be read. Each
  // name is kept as the part holds it, or, with asCopy, as a copy of it is
  // given: saved with the document. Memory that runs out throws.
  HRESULT Read(IAPPart* part, bool asCopy);
  const CString& JtFile() const { return m_jtFile; }
  // Writes the link into the part but its colour, in place of the part's
  // own: a name the link has not stays as the part has it, or, with
  // namesWhole, is taken off. E_FAIL at the first write that fails.
  HRESULT WriteAllButColour(IAPPart* part, bool namesWhole) const;
  HRESULT WriteColour(IAPPart* part) const;
  // The part's colour is the link's, and its own.
  bool ColourIn(IAPPart* part) const;
  bool ColourSet() const { return m_colourSet; }

 private:
  static constexpr int kNames = 2;

  CString m_jtFile;
  int m_instances = 0;
  std::vector<float> m_placements;
  CComPtr<IAPPropertyKey> m_keys[kNames];
  CComPtr<IAPProperty> m_names[kNames];  // null: the part has none
  bool m_colourSet = false;
  double m_colour[3] = {};
  double m_transparency = 0.0;
};
