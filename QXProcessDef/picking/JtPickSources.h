#pragma once
// The sources a JT pick takes its geometry from, per pick type, in the
// order they are tried: a process feature shown on the picked path, or a
// shape the host recognises on the face. Only the first source that applies
// is evaluated.
#include <span>

enum class JtPickSource {
  PointFeature,
  PlaneFeature,
  HoleFeature,
  PinFeature,
  TaperedHoleFeature,
  TaperedPinFeature,
  SlotFeature,
  TabFeature,
  GeneralSurfaceFeature,
  PlaneShape,     // 1-4
  SegmentShape,   // 8, 11, 12
  CircleShape,    // 10
  SweptShape,     // 19, 20
  ConeShape,      // 17, 18
  CylinderShape,  // 22
  NurbsFaceShape, // 14: copied, then fitted by a temporary plane
  FaceCopyShape,  // 14, 20, 21, 22: copied
};

// Empty for a pick type that nothing can satisfy (5, 9, out of range).
std::span<const JtPickSource> JtPickSourcesOf(int pickType);
// The shape types a shape source applies to; empty for a feature source.
std::span<const int> JtPickShapeTypesOf(JtPickSource source);
