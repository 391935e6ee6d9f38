#pragma once
// The model's inner working: its inputs (tolerances as random offsets from
// nominal), its measurements (nominal plus a linear sum of the inputs), the
// pin-and-hole pairs of the assembly operations, the sampling loop and the
// HLM and mean-shift analyses.
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <string>

#include "com/ptr.h"
#include "curvefit/ICurveFit.h"
#include "simmodel/NormalQuantile.h"
#include "procmodel/procmodel.h"
#include "stats/CMeasureStatistics.h"

namespace qx::simmodel {

// One random offset from nominal over [lo, hi]. A circular location zone
// gives two inputs, one per direction in the zone's plane.
struct Input {
  enum class Source { Location, Form, Size, LocationSecond };
  Source source = Source::Location;
  CComPtr<IAPElement> feature;  // the contributing feature
  double lo = 0, hi = 0;
  APDistribType distribution = AP_DISTRIB_TYPE_NORMAL;
  double mid = 0, sigma = 0;  // normal
  double skew = 0, kurtosis = 0;  // Pearson: the moments it was fitted to
  CComPtr<ICurveFit> pearson;  // Pearson: the fitted distribution, sampled at any fraction

  double Range() const { return hi - lo; }
  double Mid() const { return 0.5 * (lo + hi); }
};

struct Contributors {
  std::vector<CComPtr<IAPElement>> elements;
  std::vector<double> percent;
};

struct Measurement {
  CComPtr<IAPElement> element;
  bool valid = false;  // the model has statistics for it
  std::string why;     // without statistics: the reason
  double nominal = 0;
  std::vector<int> inputs;  // terms: coefficient[k] x offset of inputs[k]
  std::vector<double> coefficients;
  CComPtr<CMeasureStatistics> statistics;
  double hlm = 0;
  double hlmMedian = 0;  // the middle of the HLM builds
  Contributors hlmContributors;
  double shift = 0;
  Contributors shiftContributors;
};

struct PinInHole {
  int operation = 0;  // index into SimEngine::operations, -1 for a kinematic one
  CComPtr<IAPElement> pin, hole;
  double pinSize = 0, holeSize = 0;  // nominal
  int pinInput = -1, holeInput = -1;  // size inputs, -1 without a tolerance
};

struct AssemblyOperation {
  CComPtr<IAPElement> element;
  int rejections = 0;  // rejected samples in which it interfered
};

class SimEngine {
 public:
  // Reads the document below root. E_FAIL when a Pearson input cannot be
  // fitted; the engine is then unusable.
  HRESULT Build(IAPDocument* document, IAPNode* root, std::uint64_t seed);

  // A fingerprint of what a Build makes of the document below root: the
  // inputs, measurements, fits, the root's preferences and the problems,
  // each element by its compound name. Two documents with the same
  // fingerprint give the same run; nodes the run makes nothing of do not
  // count. Nothing is sampled; E_OUTOFMEMORY when memory runs out.
  static HRESULT Fingerprint(IAPDocument* document, IAPNode* root, std::uint64_t* fingerprint);

  void Run(int count);
  void RunHlm();
  void RunMeanShift();

  // The measurement of an element, or null.
  Measurement* Find(IUnknown* element);
  double SampledShift(const Measurement& m) const;
  double MidRangeShift(const Measurement& m) const;

  std::vector<Input> inputs;
  std::vector<Measurement> measurements;
  std::vector<AssemblyOperation> operations;
  std::vector<PinInHole> pins;
  bool acceptInterference = false;
  // The process root's preferences: the sigma range of every input whose
  // feature does not override it, and whether every input is drawn at the
  // ends of its range instead.
  int sigmaLevel = 3;
  bool extreme = false;
  int samples = 0;
  int accepted = 0;
  bool hlmDone = false;
  bool shiftDone = false;
  std::vector<CComPtr<IAPElement>> hlmInterference;
  // What the build left out, one line each: constraints it refuses or does
  // not take, measurements without statistics, and the tolerances of
  // contributing features that no input samples.
  std::vector<std::string> problems;

 private:
  double Draw(const Input& in);
  double Uniform01();

  std::mt19937_64 generator_;
  std::vector<double> offsets_;
  std::vector<char> interfering_;
  std::unordered_map<IUnknown*, int> byIdentity_;
};

}  // namespace qx::simmodel
