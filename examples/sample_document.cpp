#include "sample_document.h"

namespace qx::sample {

using qx::procmodel::Builder;

namespace {
// Characteristic codes of geometric tolerances used here.
constexpr int kFlatness = 6;
constexpr int kProfileSurface = 12;
constexpr int kPerpendicularity = 9;
constexpr int kPosition = 10;
// Constraint type of the assembly operations: every object is fixed (a
// floating one would be 1); the features say what kind of contact it is.
constexpr int kFixed = 2;
// Material modifier: maximum material condition.
constexpr int kMmc = 1;
// Zone shape of a tolerance on an axis: a cylinder of the zone's diameter.
constexpr int kDiametral = 3;
// Size tolerances here give the lower and upper limit of the size itself.
constexpr int kLimits = 3;
}  // namespace

void BuildSampleDocument(Builder& b) {
  // The fixture: a locating face and two locating pins.
  CComPtr<IAPNode> fixture = b.Fixture(nullptr, "Fixture", "fixture.jt");
  CComPtr<IAPNode> fxFace = b.Plane(fixture, "Locating Face", {100, 50, 0}, {0, 0, 1}, 220, 120);
  CComPtr<IAPNode> fxPin1 = b.Pin(fixture, "Locating Pin 1", {20, 20, 0}, {0, 0, 1}, 2.5, 8);
  CComPtr<IAPNode> fxPin2 = b.Pin(fixture, "Locating Pin 2", {180, 20, 0}, {0, 0, 1}, 2.5, 8);
  CComPtr<IAPDatum> fa = b.Datum(fixture, "A", {fxFace});
  CComPtr<IAPDatum> fb = b.Datum(fixture, "B", {fxPin1});
  CComPtr<IAPDatum> fc = b.Datum(fixture, "C", {fxPin2});
  b.Drf(fixture, "A|B|C", {fa}, {fb}, {fc});
  // Pin 1 establishes datum B, so its position refers to the face and the other pin.
  CComPtr<IAPDrf> fxAc = b.Drf(fixture, "A|C", {fa}, {fc});
  b.SizeTolerance(fxPin1, "Pin Size", 4.99, 5.0, kLimits);
  b.SizeTolerance(fxPin2, "Pin Size", 4.99, 5.0, kLimits);
  b.GdtTolerance(fxPin1, "Pin Position", kPosition, 0.01, fxAc, 0, kDiametral);
  b.GdtTolerance(fxFace, "Face Flatness", kFlatness, 0.01);

  // The base plate, located on the fixture by face, hole and slot.
  CComPtr<IAPNode> base = b.Part(nullptr, "Base Plate", "base_plate.jt");
  CComPtr<IAPNode> bottom = b.Plane(base, "Bottom Face", {100, 50, 0}, {0, 0, -1}, 200, 100);
  CComPtr<IAPNode> top = b.Plane(base, "Top Face", {100, 50, 10}, {0, 0, 1}, 200, 100);
  CComPtr<IAPNode> side = b.Plane(base, "Side Face", {100, 0, 5}, {0, -1, 0}, 200, 10);
  CComPtr<IAPNode> hole = b.Hole(base, "Locating Hole", {20, 20, 10}, {0, 0, -1}, 2.55, 10);
  // A hole's sheet stores an unset distribution as normal: the sample holds
  // what the sheet would store.
  if (CComQIPtr<IAPFeature> f{hole.p}) {
    f->SetSizeDistributionType(AP_DISTRIB_TYPE_NORMAL);
    f->SetLocOrtDistributionType(AP_DISTRIB_TYPE_NORMAL);
    f->SetFormDistributionType(AP_DISTRIB_TYPE_NORMAL);
  }
  CComPtr<IAPNode> slot = b.Slot(base, "Locating Slot", {180, 20, 10}, {1, 0, 0}, {0, 0, 1}, 4, 2.55, 10);
  CComPtr<IAPNode> pattern = b.Pattern(base, "Hole Pattern", AP_FEATURE_HOLE);
  CComPtr<IAPNode> holes[4];
  const double xs[4] = {60, 140, 140, 60}, ys[4] = {30, 30, 70, 70};
  for (int i = 0; i < 4; ++i)
    holes[i] = b.Hole(pattern, ("Hole " + std::to_string(i + 1)).c_str(), {xs[i], ys[i], 10}, {0, 0, -1}, 3.1, 10);
  CComPtr<IAPNode> corner = b.Point(base, "Corner Point", {200, 100, 10}, {0, 0, 1});
  CComPtr<IAPDatum> ba = b.Datum(base, "A", {bottom});
  CComPtr<IAPDatum> bb = b.Datum(base, "B", {hole});
  CComPtr<IAPDatum> bc = b.Datum(base, "C", {slot});
  CComPtr<IAPDrf> baseA = b.Drf(base, "A", {ba});
  CComPtr<IAPDrf> baseAbc = b.Drf(base, "A|B|C", {ba}, {bb}, {bc});
  CComPtr<IAPDrf> baseAb = b.Drf(base, "A|B", {ba}, {bb});
  b.SizeTolerance(hole, "Hole Size", 5.05, 5.1, kLimits);
  b.GdtTolerance(hole, "Hole Perpendicularity", kPerpendicularity, 0.02, baseA, kMmc, kDiametral);
  b.SizeTolerance(slot, "Slot Size", 5.05, 5.1, kLimits);
  // A slot's position zone is a width, not a cylinder: the default shape.
  b.GdtTolerance(slot, "Slot Position", kPosition, 0.05, baseAb, kMmc);
  // Wrong on purpose: a flatness controls form only and takes no datums.
  b.GdtTolerance(top, "Top Flatness", kFlatness, 0.05, baseA);
  b.GdtTolerance(side, "Side Profile", kProfileSurface, 0.2, baseAbc);
  b.SizeTolerance(pattern, "Pattern Hole Size", 6.2, 6.3, kLimits);
  // Wrong on purpose: a position without a datum reference frame.
  b.GdtTolerance(pattern, "Pattern Position", kPosition, 0.2, nullptr, kMmc, kDiametral);

  // The cover, pinned into two holes of the pattern.
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover", "cover.jt");
  CComPtr<IAPNode> mating = b.Plane(cover, "Mating Face", {100, 50, 10}, {0, 0, -1}, 120, 60);
  CComPtr<IAPNode> coverPin1 = b.Pin(cover, "Cover Pin 1", {60, 30, 10}, {0, 0, -1}, 3.0, 6);
  CComPtr<IAPNode> coverPin2 = b.Pin(cover, "Cover Pin 2", {140, 70, 10}, {0, 0, -1}, 3.0, 6);
  CComPtr<IAPNode> coverTop = b.Point(cover, "Cover Top Point", {160, 80, 25}, {0, 0, 1});
  CComPtr<IAPDatum> ca = b.Datum(cover, "A", {mating});
  CComPtr<IAPDatum> cb = b.Datum(cover, "B", {coverPin1});
  CComPtr<IAPDrf> coverAb = b.Drf(cover, "A|B", {ca}, {cb});
  b.SizeTolerance(coverPin1, "Pin Size", 5.95, 6.0, kLimits);
  b.SizeTolerance(coverPin2, "Pin Size", 5.95, 6.0, kLimits);
  b.GdtTolerance(coverPin2, "Pin Position", kPosition, 0.1, coverAb, kMmc, kDiametral);
  b.GdtTolerance(mating, "Mating Flatness", kFlatness, 0.03);

  // Assembly operations in build order.
  CComPtr<IAPNode> place = b.AssemblyOperation(nullptr, "Place Base Plate");
  b.Constraint(place, kFixed, {bottom}, {fxFace});
  b.Constraint(place, kFixed, {hole}, {fxPin1});
  b.Constraint(place, kFixed, {slot}, {fxPin2});
  CComPtr<IAPNode> mount = b.AssemblyOperation(nullptr, "Mount Cover");
  b.Constraint(mount, kFixed, {mating}, {top});
  b.Constraint(mount, kFixed, {coverPin1}, {holes[0]});
  b.Constraint(mount, kFixed, {coverPin2}, {holes[2]});

  // What the process measures.
  b.Measurement(nullptr, "Cover Gap", AP_MEASURE_GAPFLUSH, {coverTop}, {corner}, 14.97, 15.03);
  // A point measurement holds its point as object and target.
  b.Measurement(nullptr, "Cover Height", AP_MEASURE_ZCOORD, {coverTop}, {coverTop}, 24.8, 25.2);
}

}  // namespace qx::sample
