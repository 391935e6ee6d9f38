/*
 * Builds a tolerance library as a process document: a library node is made the root, then a
 * builder adds parts whose holes, pins and faces each carry a class number and the tolerances of
 * that class. MakeSampleLibrary creates and roots the document before BuildSampleLibrary fills it,
 * and returns it unsaved.
 */
#include "sample_library.h"

#include <stdexcept>

#include "procmodel/component.h"

namespace qx::sample {

using qx::procmodel::Builder;

namespace {
constexpr int kFlatness = 6;
constexpr int kPerpendicularity = 9;
constexpr int kPosition = 10;
constexpr int kMmc = 1;
constexpr int kDiametral = 3;
constexpr int kLimits = 3;
}  // namespace

void BuildSampleLibrary(Builder& b) {
  CComPtr<IAPNode> holes = b.Part(nullptr, "Standard Holes", "");
  // The builder takes half the size, the tolerance the full one: 2.75 doubled is 5.5, the lower
  // limit set below.
  CComPtr<IAPNode> clearance = b.Hole(holes, "Clearance M5", {0, 0, 0}, {0, 0, 1}, 2.75, 10);
  b.LibraryClass(clearance, 1);
  b.SizeTolerance(clearance, "Clearance Size", 5.5, 5.62, kLimits);
  b.GdtTolerance(clearance, "Clearance Position", kPosition, 0.2, nullptr, kMmc, kDiametral);
  CComPtr<IAPNode> locating = b.Hole(holes, "Locating Fit", {0, 0, 0}, {0, 0, 1}, 2.55, 10);
  b.LibraryClass(locating, 2);
  b.SizeTolerance(locating, "Fit Size", 5.05, 5.1, kLimits);
  b.GdtTolerance(locating, "Fit Perpendicularity", kPerpendicularity, 0.02, nullptr, kMmc, kDiametral);
  // A class with a size tolerance only.
  CComPtr<IAPNode> plain = b.Hole(holes, "Plain M6", {0, 0, 0}, {0, 0, 1}, 3.0, 10);
  // Class numbers are distinct across the library but do not follow the build order: 5 comes
  // before 3 and 4.
  b.LibraryClass(plain, 5);
  b.SizeTolerance(plain, "Plain Size", 6.0, 6.1, kLimits);

  CComPtr<IAPNode> pins = b.Part(nullptr, "Standard Pins", "");
  CComPtr<IAPNode> dowel = b.Pin(pins, "Dowel 5", {0, 0, 0}, {0, 0, 1}, 2.5, 8);
  b.LibraryClass(dowel, 3);
  b.SizeTolerance(dowel, "Dowel Size", 4.99, 5.0, kLimits);

  CComPtr<IAPNode> faces = b.Part(nullptr, "Faces", "");
  CComPtr<IAPNode> datumFace = b.Plane(faces, "Datum Face", {0, 0, 0}, {0, 0, 1}, 100, 100);
  b.LibraryClass(datumFace, 4);
  b.GdtTolerance(datumFace, "Datum Flatness", kFlatness, 0.01);
}

CComPtr<IAPDocument> MakeSampleLibrary() {
  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  CComPtr<IAPNode> root;
  CComPtr<IAPElement> named;
  // Each step needs the one before it, and the chain stops at the first failure; the smart
  // pointers then release what was made as the exception leaves.
  if (!doc ||
      FAILED(doc->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode, reinterpret_cast<void**>(&root))) ||
      FAILED(root->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&named))) ||
      FAILED(named->SetName("Tolerance Library")) || FAILED(doc->AddChild(nullptr, root)))
    throw std::runtime_error("the library root cannot be made");
  Builder b(doc);
  BuildSampleLibrary(b);
  return doc;
}

}  // namespace qx::sample
