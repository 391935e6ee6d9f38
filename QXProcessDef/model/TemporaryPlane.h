#pragma once
// A plane feature element made only to let the process model read a picked
// face; it never reaches the tree and is removed when the holder goes, on
// every path. A deleted element may outlive the call, so it gives the face
// back first.
#include "com/ptr.h"
#include "procmodel/procmodel.h"

struct TemporaryPlane {
  CComPtr<IAPDocument> document;
  CComPtr<IAPPlaneFeature> plane;
  bool holdsFace = false;  // set once SetJtBrep took the face
  TemporaryPlane() = default;
  TemporaryPlane(const TemporaryPlane&) = delete;
  TemporaryPlane& operator=(const TemporaryPlane&) = delete;
  ~TemporaryPlane() {
    // Also while an exception unwinds: a model that throws here (out of
    // memory) leaves the element behind rather than end the program.
    try {
      CComQIPtr<IAPFeature> feature(plane.p);
      if (holdsFace && feature) feature->SetJtBrep(nullptr);
      CComQIPtr<IAPNode> node(plane.p);
      if (document && node) document->DeleteNodeFromProcess(node);
    } catch (...) {
    }
  }
};
