#pragma once
// The frame a quality-data file gives its coordinates in, for the element
// they are read for: the own frame of the part that holds the element,
// which the part's placement maps into the document's. Every reader of a
// file's points and directions maps them through this one frame, so that
// a file reads alike wherever it is read. Where no part holds the element
// (an assembly, the document's default feature), or the part was never
// placed, the file's frame is the document's.
#include "procmodel/procmodel.h"

class QualityFileFrame {
 public:
  // Said when a part's placement cannot be read.
  static constexpr const char* kPlacementUnread = "The placement of the part could not be read.";

  // The identity.
  QualityFileFrame() = default;
  // The frame for element (a part, a feature under one, an assembly, or
  // null). E_FAIL when the part's placement cannot be read; the frame is
  // then the identity.
  HRESULT Read(IAPElement* element);

  // A point of the file into the document: a row vector, with 1 appended,
  // through the placement. False, the point left as it was, when what it
  // maps to leaves the finite numbers, which no document holds.
  [[nodiscard]] bool MapPoint(double point[3]) const;
  // A direction of the file into the document: through the placement's
  // first three rows alone; false as for a point.
  [[nodiscard]] bool MapDirection(double direction[3]) const;

 private:
  // The placement as a part holds it: 16 numbers row by row, the
  // translation in the last row.
  void SetPlacement(const float placement[16]);

  double m_[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};
