#include "SimEngine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <set>

#include "com/bstr.h"
#include "com/creation.h"
#include "curvefit/ICurveFit.h"
#include "procmodel/measure.h"
#include "procmodel/zones.h"

namespace qx::simmodel {

namespace {

using Vec = qx::procmodel::MeasureVec;

// The types of an assembly operation's constraint: the object floats in the
// target (1) or is fixed (2). What kind of contact it is comes from the
// feature types; any other type is refused.
constexpr int kFloating = 1;
constexpr int kFixed = 2;
// The types of a kinematic operation's constraint.
constexpr int kCoincident = 0;
constexpr int kTangent = 1;
constexpr int kPerpendicular = 2;
constexpr int kParallel = 3;
constexpr int kDimension = 4;
// How far the document may place a dimensioned plane from its dimension
// before the run says so.
constexpr double kPlacementTolerance = 0.001;
// The zone shape whose deviation lies in the plane across the feature.
constexpr int kCircularZone = 3;
// A feature with this data source takes the document's sigma range; any
// other overrides it with its own.
constexpr int kGlobalPreferences = 1;
// Data sources of measured data; the model samples the tolerances instead.
constexpr int kSynchronizedData = 3;
constexpr int kStatisticalData = 4;
constexpr int kPartCorrelatedData = 6;
// The smallest and the largest fraction a draw can give (Uniform01): a
// Pearson fit must answer both.
constexpr double kLowestFraction = 0x1.0p-54;
constexpr double kHighestFraction = 1.0 - 0x1.0p-53;

template <class I>
CComPtr<I> As(IUnknown* p) {
  CComPtr<I> q;
  if (p) p->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&q));
  return q;
}

IUnknown* IdentityOf(IUnknown* p) {
  CComPtr<IUnknown> u = As<IUnknown>(p);
  return u.p;  // the object outlives the call: the caller holds it
}

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A coefficient this small is a direction across the measurement.
constexpr double kNoComponent = 1e-12;

bool Normalized(Vec* v) {
  const double length = std::sqrt(Dot(*v, *v));
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& c : *v) c /= length;
  return true;
}

// Two unit directions across the unit normal n, the first from the world
// axis least along n.
std::pair<Vec, Vec> AxesAcross(const Vec& n) {
  int least = 0;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(n[static_cast<std::size_t>(i)]) < std::fabs(n[static_cast<std::size_t>(least)])) least = i;
  Vec a{0, 0, 0};
  a[static_cast<std::size_t>(least)] = 1;
  const double along = Dot(a, n);
  Vec e1{a[0] - along * n[0], a[1] - along * n[1], a[2] - along * n[2]};
  Normalized(&e1);
  const Vec e2{n[1] * e1[2] - n[2] * e1[1], n[2] * e1[0] - n[0] * e1[2], n[0] * e1[1] - n[1] * e1[0]};
  return {e1, e2};
}

std::string ElementName(IUnknown* p) {
  CComPtr<IAPElement> e = As<IAPElement>(p);
  char buffer[AP_NAME_BUFFER] = "";
  if (!e || FAILED(e->GetName(buffer, sizeof buffer))) return "?";
  return buffer;
}

// A feature by its parent, a colon and its name: how the problems name one
// the document gives no compound name.
std::string ParentAndName(IUnknown* f) {
  CComPtr<IAPNode> node = As<IAPNode>(f), parent;
  int parents = 0;
  std::string name;
  if (node && SUCCEEDED(node->GetNumParents(&parents)) && parents > 0 && SUCCEEDED(node->GetParent(0, &parent)))
    name = ElementName(parent) + ":";
  return name + ElementName(f);
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

const char* CharacteristicName(int characteristic) {
  static const char* const names[] = {"Angularity",    "Circularity",     "Circular Runout", "Concentricity",
                                      "Cylindricity",  "Flatness",        "Line Profile",    "Parallelism",
                                      "Perpendicularity", "Position",     "Straightness",    "Surface Profile",
                                      "Total Runout",  "Symmetry"};
  if (characteristic >= 1 && characteristic <= 14) return names[characteristic - 1];
  return characteristic == 16 ? "Plus/Minus" : "Geometric tolerance";
}

// A tolerance by its kind and value, with its name when it has one (those
// made in a sheet have none).
std::string ToleranceLabel(IAPTolerance* t) {
  std::string kind;
  if (CComPtr<IAPSizeTolerance> s = As<IAPSizeTolerance>(t)) {
    double lo = 0, hi = 0;
    s->GetMinValue(&lo);
    s->GetMaxValue(&hi);
    kind = "Size " + Number(lo) + " to " + Number(hi);
  } else if (CComPtr<IAPGdtTolerance> g = As<IAPGdtTolerance>(t)) {
    int characteristic = 0;
    double zone = 0;
    g->GetGdtType(&characteristic);
    g->GetZoneSize(&zone);
    kind = std::string(CharacteristicName(characteristic)) + " " + Number(zone);
  } else {
    kind = "tolerance";
  }
  CComPtr<IAPElement> e = As<IAPElement>(t);
  char name[AP_NAME_BUFFER] = "";
  if (e && SUCCEEDED(e->GetName(name, sizeof name)) && name[0]) return std::string("\"") + name + "\" (" + kind + ")";
  return kind;
}

const char* CategoryName(APTolCategoryType c) {
  switch (c) {
    case AP_TOL_CAT_LOC:
      return "location";
    case AP_TOL_CAT_ORT:
      return "orientation";
    case AP_TOL_CAT_FORM:
      return "form";
    case AP_TOL_CAT_SIZE:
      return "size";
    default:
      return nullptr;
  }
}

// Measurement types the model knows of but leaves out.
const char* LeftOutMeasurement(int type) {
  switch (type) {
    case AP_MEASURE_ANGLE:
      return "an angle";
    case AP_MEASURE_GDT_SIZE:
    case AP_MEASURE_GDT_FORM:
    case AP_MEASURE_GDT_ORT:
    case AP_MEASURE_GDT_LOC:
      return "a GD&T measurement";
    case AP_MEASURE_PT2LINE:
      return "a point-to-line distance";
    case AP_MEASURE_VIRTSIZE:
      return "a virtual size";
    case AP_MEASURE_VIRTCLEARANCE:
      return "a virtual clearance";
    default:
      return nullptr;
  }
}

// What the engine reads of the document while it builds.
class Reader {
 public:
  Reader(SimEngine& engine, IAPDocument* document, IAPNode* root) : e_(engine), doc_(document), root_(root) {}

  HRESULT Build() {
    if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, 1, IID_IAPUtilities3,
                                   reinterpret_cast<void**>(&utilities_))) ||
        !utilities_)
      return E_FAIL;
    long accept = 0;
    if (SUCCEEDED(utilities_->GetAcceptInterferenceBuilds(root_, &accept))) e_.acceptInterference = accept != 0;
    ReadPreferences();
    Collect(root_);
    for (IAPNode* op : operationNodes_) ReadOperation(op);
    for (IAPNode* m : measurementNodes_) {
      Measurement meas;
      meas.element = As<IAPElement>(m);
      meas.statistics = qx::MakeObject<CMeasureStatistics>();
      if (!meas.statistics) return E_OUTOFMEMORY;
      meas.why = ReadMeasurement(m, meas);
      if (failed_) return E_FAIL;
      if (meas.valid)
        meas.statistics->SetNominal(meas.nominal);
      else
        e_.problems.push_back("\"" + CompoundName(m) + "\" measurement " + meas.why + ": no statistics");
      e_.measurements.push_back(std::move(meas));
    }
    if (failed_) return E_FAIL;
    ListUnsampled();
    InDocumentOrder();
    return S_OK;
  }

 private:
  struct Seat {
    IUnknown* target = nullptr;  // the part it sits on (identity)
    Vec normal{0, 0, 1};
    std::vector<int> inputs;
    CComPtr<IAPFeature> objectPlane, targetPlane;
    std::string constraint;  // as the problems name it
  };
  using Displacement = std::vector<std::pair<int, Vec>>;

  // What the run takes of a feature: the tolerances it samples (or puts
  // into a nominal), the categories it looks for, and whether any
  // measurement or fit depends on the feature.
  struct Use {
    CComPtr<IAPFeature> feature;
    std::set<IUnknown*> taken;
    std::set<int> looked, found;  // categories looked for, and found
    CComPtr<IAPFeature> pattern;  // the pattern whose size or location a member takes
    bool contributes = false;
    int reached = 0;  // the order in which the run reached the feature
  };

  Use& UseOf(IAPFeature* f) {
    Use& use = uses_[IdentityOf(f)];
    if (!use.feature) {
      use.feature = f;
      use.reached = static_cast<int>(uses_.size());
    }
    return use;
  }
  void Take(IAPFeature* f, int category, IUnknown* tolerance) {
    Use& use = UseOf(f);
    use.found.insert(category);
    use.taken.insert(IdentityOf(tolerance));
  }
  void Contributes(IAPFeature* f) {
    if (!f) return;
    Use& use = UseOf(f);
    use.contributes = true;
    if (use.pattern) UseOf(use.pattern).contributes = true;
  }

  // Why the run leaves a tolerance of a contributing feature out; the
  // statistics do not change for being told.
  static std::string WhyLeftOut(const Use& use, APTolCategoryType category) {
    const char* what = CategoryName(category);
    if (!what) return "is of no category the model knows";
    if (use.found.count(category))
      return std::string("is a further ") + what + " tolerance, and the model takes only a feature's first";
    if (use.looked.count(category)) return "has no zone the model can sample";
    switch (category) {
      case AP_TOL_CAT_LOC:
        return "is a location tolerance, sampled only on measured points and planes";
      case AP_TOL_CAT_FORM:
        return "is a form tolerance, sampled only on the planes that seat a part";
      case AP_TOL_CAT_SIZE:
        return "is a size tolerance, sampled only on pins, holes and slots that fit or are measured";
      default:
        return "is an orientation tolerance, which the model leaves out";
    }
  }

  // Every tolerance of a contributing feature that the run does not take,
  // in document order, one problem each.
  void ListUnsampled() {
    std::vector<std::pair<std::pair<int, int>, const Use*>> contributing;
    for (const auto& [identity, use] : uses_) {
      if (!use.contributes) continue;
      // Features outside the process come last, as the run reached them.
      auto it = ordinal_.find(identity);
      const int ordinal = it == ordinal_.end() ? static_cast<int>(ordinal_.size()) : it->second;
      contributing.push_back({{ordinal, use.reached}, &use});
    }
    std::sort(contributing.begin(), contributing.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, use] : contributing) {
      int n = 0;
      if (FAILED(use->feature->GetNumTolerances(&n))) continue;
      for (int i = 0; i < n; ++i) {
        CComPtr<IAPTolerance> t;
        if (FAILED(use->feature->GetTolerance(i, &t)) || !t || use->taken.count(IdentityOf(t))) continue;
        APTolCategoryType category = AP_TOL_CAT_UNKNOWN;
        if (FAILED(t->GetCategory(&category))) category = AP_TOL_CAT_UNKNOWN;
        e_.problems.push_back(FeatureName(use->feature) + " tolerance " + ToleranceLabel(t) + " " +
                              WhyLeftOut(*use, category) + ": not sampled");
      }
    }
  }

  void Collect(IAPNode* node) {
    int n = 0;
    if (FAILED(doc_->GetNumChildren(node, &n))) return;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPNode> child;
      if (FAILED(doc_->GetChild(node, i, &child)) || !child) continue;
      if (!seen_.insert(IdentityOf(child)).second) continue;
      ordinal_.emplace(IdentityOf(child), static_cast<int>(ordinal_.size()));
      if (As<IAPMeasurementOperation>(child)) {
        measurementNodes_.push_back(child);
      } else if (const char* kind = OperationKind(child)) {
        // An inactive operation does not act until the user makes it active;
        // a custom one is the extension's, which the model cannot run.
        if (!Active(child))
          e_.problems.push_back("\"" + CompoundName(child) + "\" " + kind + " is inactive: left out");
        else if (As<IAPCustomOperation>(child))
          e_.problems.push_back("\"" + CompoundName(child) + "\" " + kind +
                                " is active, but the model runs no custom operations: left out");
        else
          operationNodes_.push_back(child);
      }
      held_.push_back(child);
      Collect(child);
    }
  }

  // The operations the user can make inactive, as the problems name them.
  static const char* OperationKind(IAPNode* node) {
    if (As<IAPAssemblyOperation>(node)) return "assembly operation";
    if (As<IAPKinematicAssemblyOperation>(node)) return "kinematic operation";
    if (As<IAPCustomOperation>(node)) return "custom operation";
    return nullptr;
  }
  // An operation that cannot say otherwise acts.
  static bool Active(IAPNode* node) {
    long active = 1;
    if (CComPtr<IAPCustomOperation2> custom = As<IAPCustomOperation2>(node)) {
      if (FAILED(custom->GetActive(&active))) active = 1;
    } else if (CComPtr<IAPOperation2> operation = As<IAPOperation2>(node)) {
      if (FAILED(operation->GetActive(&active))) active = 1;
    }
    return active != 0;
  }

  int FeatureType(IAPFeature* f) {
    int type = 0;
    if (!f || FAILED(utilities_->GetFeatureType(f, &type))) return 0;
    return type;
  }
  static bool IsPin(int t) { return t == AP_FEATURE_PIN || t == AP_FEATURE_TAPERED_PIN; }
  static bool IsHole(int t) { return t == AP_FEATURE_HOLE || t == AP_FEATURE_TAPERED_HOLE || t == AP_FEATURE_SLOT; }

  // The part a feature belongs to (through patterns), by identity; null when
  // none.
  IUnknown* PartOf(IUnknown* feature) {
    CComPtr<IAPNode> node = As<IAPNode>(feature);
    for (int depth = 0; node && depth < 64; ++depth) {
      int parents = 0;
      if (FAILED(node->GetNumParents(&parents)) || parents < 1) return nullptr;
      CComPtr<IAPNode> parent;
      if (FAILED(node->GetParent(0, &parent)) || !parent) return nullptr;
      if (As<IAPPart>(parent)) {
        held_.push_back(parent);
        return IdentityOf(parent);
      }
      node = parent;
    }
    return nullptr;
  }

  // The document's sigma range and extreme flag. A root without them runs at
  // 3 sigma, each input as its distribution says. A mode of measured data
  // is named: the model samples the geometric tolerances whatever the mode.
  void ReadPreferences() {
    int source = 0;
    if (CComPtr<IAPElement4> root = As<IAPElement4>(root_); root && SUCCEEDED(root->GetSimulationDataSource(&source)))
      if (const char* mode = MeasuredDataMode(source))
        e_.problems.push_back(std::string("The simulation mode \"") + mode +
                              "\" takes measured data, which the model does not use: it samples the geometric "
                              "tolerances");
    CComPtr<IAPElement5> root = As<IAPElement5>(root_);
    if (!root) return;
    int level = 0;
    long extreme = 0;
    if (SUCCEEDED(root->GetToleranceSigmaLevel(&level)) && level > 0) e_.sigmaLevel = level;
    if (SUCCEEDED(root->GetExtremeSimulation(&extreme))) e_.extreme = extreme != 0;
  }

  // The caption of a data source that takes measured data (the document's
  // simulation mode or a feature's own), or null for one that does not.
  static const char* MeasuredDataMode(int source) {
    switch (source) {
      case kSynchronizedData:
        return "Use Synchronized Measurement Data";
      case kStatisticalData:
        return "Use Statistical Measurement Data";
      case kPartCorrelatedData:
        return "Use Part-based Correlated Measurement Data";
      default:
        return nullptr;
    }
  }

  // The zone a feature takes for a category (zones.h), with what the run
  // looked at and took for the problems it lists.
  bool Zone(IAPFeature* f, APTolCategoryType category, double* zone, int* shape = nullptr) {
    if (!f) return false;
    const qx::procmodel::TakenZone taken = qx::procmodel::ZoneOf(f, category);
    UseOf(f).looked.insert(category);
    if (taken.patternLooked) UseOf(taken.patternLooked).looked.insert(category);
    if (!taken.tolerance) return false;
    Take(taken.owner, category, taken.tolerance);
    if (IdentityOf(taken.owner) != IdentityOf(f)) UseOf(f).pattern = taken.owner;
    *zone = taken.zone;
    if (shape) *shape = taken.shape;
    return true;
  }

  // Index of the input of (feature, source) over [lo, hi] relative to
  // nominal; -1 for an empty range or a refused Pearson fit.
  int InputFor(IAPFeature* f, Input::Source source, double lo, double hi) {
    if (lo > hi) std::swap(lo, hi);
    if (!(hi > lo)) return -1;
    const auto key = std::make_pair(IdentityOf(f), static_cast<int>(source));
    if (auto it = inputIndex_.find(key); it != inputIndex_.end()) return it->second;
    Input in;
    in.source = source;
    in.feature = As<IAPElement>(f);
    in.lo = lo;
    in.hi = hi;
    APDistribType type = AP_DISTRIB_TYPE_NORMAL;
    double skew = 0, kurt = 0;
    HRESULT hr = source == Input::Source::Size     ? f->GetSizeDistributionType(&type)
                 : source == Input::Source::Form   ? f->GetFormDistributionType(&type)
                                                   : f->GetLocOrtDistributionType(&type);
    if (FAILED(hr) || type < AP_DISTRIB_TYPE_NORMAL || type > AP_DISTRIB_TYPE_PEARSON) type = AP_DISTRIB_TYPE_NORMAL;
    // Extreme runs draw every input at the ends of its range instead.
    in.distribution = e_.extreme ? AP_DISTRIB_TYPE_EXTREME : type;
    int k = e_.sigmaLevel;
    if (CComPtr<IAPFeature3> f3 = As<IAPFeature3>(f)) {
      int source = kGlobalPreferences, range = 0;
      if (SUCCEEDED(f3->GetDataSource(&source)) && source != kGlobalPreferences && SUCCEEDED(f3->GetSigmaRange(&range)) &&
          range > 0)
        k = range;
      if (const char* mode = MeasuredDataMode(source); mode && measuredNamed_.insert(IdentityOf(f)).second)
        e_.problems.push_back(FeatureName(f) + " overrides the global preferences with \"" + mode +
                              "\", measured data the model does not use: its geometric tolerances are sampled");
    }
    in.mid = in.Mid();
    in.sigma = in.Range() / (2.0 * k);
    if (in.distribution == AP_DISTRIB_TYPE_PEARSON) {
      hr = source == Input::Source::Size   ? f->GetSizeDistributionValues(&skew, &kurt)
           : source == Input::Source::Form ? f->GetFormDistributionValues(&skew, &kurt)
                                           : f->GetLocOrtDistributionValues(&skew, &kurt);
      in.skew = skew;
      in.kurtosis = kurt;
      if (FAILED(hr) || !FitPearson(in, skew, kurt)) {
        failed_ = true;
        return -1;
      }
    }
    e_.inputs.push_back(std::move(in));
    const int index = static_cast<int>(e_.inputs.size()) - 1;
    inputIndex_[key] = index;
    return index;
  }

  // Every draw asks the fit for its own fraction, so both tails are there
  // as far as the draws reach; a fit that cannot answer the extreme
  // fractions is refused.
  bool FitPearson(Input& in, double skew, double kurt) {
    CComPtr<ICurveFit> fit;
    if (FAILED(QORCoCreateInstance(CLSID_CurveFit, nullptr, 1, IID_ICurveFit, reinterpret_cast<void**>(&fit))) ||
        !fit || FAILED(fit->SetMoments(in.mid, in.sigma, skew, kurt)))
      return false;
    double low = 0, high = 0;
    if (FAILED(fit->GetPercentiles(kLowestFraction, kHighestFraction, &low, &high)) || !std::isfinite(low) ||
        !std::isfinite(high))
      return false;
    in.pearson = fit;
    return true;
  }

  // The feature's unit direction: a point's, a plane's normal.
  bool Direction(IAPFeature* f, Vec* n) {
    Vec at{};
    if (CComPtr<IAPPointFeature> p = As<IAPPointFeature>(f)) {
      if (FAILED(p->GetDirection(n->data()))) return false;
    } else if (FAILED(utilities_->GetPlaneGeometry(f, at.data(), n->data()))) {
      return false;
    }
    return Normalized(n);
  }

  // The location deviation of a feature as the measurement sees it: a
  // circular zone moves the feature in the plane across its direction (two
  // inputs, each measurement taking its own component), any other zone
  // along its direction. Without a direction the deviation is along the
  // measurement.
  void AddLocationTerms(std::map<int, double>& terms, IAPFeature* f, const Vec& gradient, double sign) {
    double t = 0;
    int shape = 0;
    if (!Zone(f, AP_TOL_CAT_LOC, &t, &shape)) return;
    auto add = [&](Input::Source source, double c) {
      if (std::fabs(c) > kNoComponent) AddTerm(terms, InputFor(f, source, -t / 2, t / 2), c);
    };
    Vec n{};
    if (!Direction(f, &n)) {
      add(Input::Source::Location, sign);
    } else if (shape == kCircularZone) {
      const auto [e1, e2] = AxesAcross(n);
      add(Input::Source::Location, sign * Dot(gradient, e1));
      add(Input::Source::LocationSecond, sign * Dot(gradient, e2));
    } else {
      add(Input::Source::Location, sign * Dot(gradient, n));
    }
  }
  int FormInput(IAPFeature* f) {
    double t = 0;
    if (!Zone(f, AP_TOL_CAT_FORM, &t)) return -1;
    return InputFor(f, Input::Source::Form, -t / 2, t / 2);
  }

  // Nominal size (2 x radius; a slot's width) and its size input.
  bool Size(IAPFeature* f, double* size, int* input) {
    double r = 0;
    if (CComPtr<IAPSlotFeature> slot = As<IAPSlotFeature>(f)) {
      double length = 0, depth = 0;
      if (FAILED(slot->GetDimensions(&length, &r, &depth))) return false;
    } else if (FAILED(utilities_->GetCylinderRadius(f, &r))) {
      return false;
    }
    *size = 2 * r;
    *input = -1;
    UseOf(f).looked.insert(AP_TOL_CAT_SIZE);
    if (auto [s, owner] = qx::procmodel::SizeToleranceOf(f); s) {
      Take(owner, AP_TOL_CAT_SIZE, s);
      if (IdentityOf(owner) != IdentityOf(f)) UseOf(f).pattern = owner;
      double lo = 0, hi = 0;
      int type = 3;
      s->GetMinValue(&lo);
      s->GetMaxValue(&hi);
      s->GetSizeType(&type);
      // Limits give the size itself; bilateral and plus/minus forms the
      // deviations (a bilateral minimum is written as a magnitude).
      if (type == 3) {
        lo -= *size;
        hi -= *size;
      } else if (type == 1) {
        lo = -std::fabs(lo);
      }
      *input = InputFor(f, Input::Source::Size, lo, hi);
    }
    return true;
  }

  std::pair<CComPtr<IAPFeature>, CComPtr<IAPFeature>> FirstPair(IAPConstraint* c) {
    CComPtr<IAPFeature> object, target;
    int n = 0;
    if (SUCCEEDED(c->GetNumObjectFeatures(&n)) && n > 0) c->GetObjectFeature(0, &object);
    if (SUCCEEDED(c->GetNumTargetFeatures(&n)) && n > 0) c->GetTargetFeature(0, &target);
    return {object, target};
  }

  // A constraint as the problems name it: its operation, its place and its
  // two features with their parents.
  std::string ConstraintName(IAPNode* operation, int index, IAPFeature* object, IAPFeature* target) {
    std::string text = "\"";
    text += CompoundName(operation);
    text += "\" constraint " + std::to_string(index + 1);
    text += " (" + FeatureName(object);
    text += " -> " + FeatureName(target);
    text += ")";
    return text;
  }

  void ReadOperation(IAPNode* node) {
    const bool kinematic = As<IAPKinematicAssemblyOperation>(node) != nullptr;
    int index = -1;
    if (!kinematic) {
      AssemblyOperation op;
      op.element = As<IAPElement>(node);
      index = static_cast<int>(e_.operations.size());
      e_.operations.push_back(op);
    }
    CComPtr<IAPOperation> operation = As<IAPOperation>(node);
    int n = 0;
    if (!operation || FAILED(operation->GetNumConstraints(&n))) return;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPConstraint> c;
      if (FAILED(operation->GetConstraint(i, &c)) || !c) continue;
      auto [object, target] = FirstPair(c);
      if (!object || !target) continue;
      const std::string name = ConstraintName(node, i, object, target);
      // A plane seats on a plane; a pin fits its hole or slot, and only
      // interferes or not.
      const int ot = FeatureType(object), tt = FeatureType(target);
      const bool planes = ot == AP_FEATURE_PLANE && tt == AP_FEATURE_PLANE;
      const bool fit = (IsPin(ot) && IsHole(tt)) || (IsHole(ot) && IsPin(tt));
      IAPFeature* pin = IsPin(ot) ? object.p : target.p;
      IAPFeature* hole = IsPin(ot) ? target.p : object.p;
      if (!kinematic) {
        int type = 0;
        c->GetConstraintType(&type);
        if (type != kFloating && type != kFixed) {
          e_.problems.push_back(name + " has type " + std::to_string(type) +
                                ", neither floating (1) nor fixed (2): refused");
        } else if (planes) {
          SeatOn(name, object, target);
        } else if (fit) {
          Fit(index, pin, hole);
        }
        continue;
      }
      // The weight factor is the solver's; a first-order stack has no use
      // for it.
      CComPtr<IAPConstraint2> k = As<IAPConstraint2>(c);
      int type = -1;
      double dimension = 0;
      if (!k || FAILED(k->GetKinematicType(&type)) || FAILED(k->GetDimension(&dimension))) type = -1;
      switch (type) {
        case kCoincident:
          if (planes) {
            SeatOn(name, object, target);
          } else if (fit) {
            Fit(-1, pin, hole);
            e_.problems.push_back(name + " fits a pin in its hole: the samples it interferes in are rejected, "
                                  "but no assembly operation is named for them");
          } else {
            e_.problems.push_back(name + " is Coincident (0) other than a plane on a plane or a pin in a hole or "
                                  "slot, which the model does not place: left out");
          }
          break;
        case kDimension:
          if (planes) {
            if (SeatOn(name, object, target)) CheckOffset(name, object, target, dimension);
          } else {
            e_.problems.push_back(name + " is a Dimension (4), which the model places only between two planes: "
                                  "left out");
          }
          break;
        case kTangent:
          e_.problems.push_back(name + " is Tangent (1), a contact the model does not place: left out");
          break;
        case kPerpendicular:
        case kParallel:
          e_.problems.push_back(name + (type == kParallel ? " is Parallel (3)" : " is Perpendicular (2)") +
                                ", which sets orientation only, and the model samples no orientation: left out");
          break;
        default:
          e_.problems.push_back(name + " has kinematic type " + std::to_string(type) +
                                ", which the model does not know: refused");
      }
    }
  }

  // The object's part moves along the target's normal with the form of
  // both planes, and carries what sits on it. A part moves by its first
  // seat only; a later one is named and left out. False when the constraint
  // seats nothing.
  bool SeatOn(const std::string& constraint, IAPFeature* object, IAPFeature* target) {
    IUnknown* part = PartOf(object);
    if (!part) return false;
    if (auto it = seats_.find(part); it != seats_.end()) {
      e_.problems.push_back(constraint + " seats " + CompoundName(part) + " again, which moves by its first seat (" +
                            it->second.constraint + ") only: left out");
      return false;
    }
    Seat seat;
    seat.target = PartOf(target);
    seat.objectPlane = object;
    seat.targetPlane = target;
    seat.constraint = constraint;
    Vec point{};
    if (FAILED(utilities_->GetPlaneGeometry(target, point.data(), seat.normal.data()))) return false;
    for (IAPFeature* plane : {object, target})
      if (int in = FormInput(plane); in >= 0) seat.inputs.push_back(in);
    seats_[part] = std::move(seat);
    return true;
  }

  // The nominal build is the document's: a dimensioned seat whose planes
  // the document places at another distance is named.
  void CheckOffset(const std::string& constraint, IAPFeature* object, IAPFeature* target, double dimension) {
    Vec from{}, fromNormal{}, to{}, normal{};
    if (FAILED(utilities_->GetPlaneGeometry(object, from.data(), fromNormal.data())) ||
        FAILED(utilities_->GetPlaneGeometry(target, to.data(), normal.data())) || !Normalized(&normal))
      return;
    const Vec d{from[0] - to[0], from[1] - to[1], from[2] - to[2]};
    const double placed = Dot(d, normal);
    if (std::fabs(placed - dimension) > kPlacementTolerance)
      e_.problems.push_back(constraint + " is a Dimension of " + Number(dimension) + ", where the document places "
                            "its planes " + Number(placed) + " apart: the nominal build is the document's");
  }

  void Fit(int operation, IAPFeature* pin, IAPFeature* hole) {
    PinInHole p;
    p.operation = operation;
    p.pin = As<IAPElement>(pin);
    p.hole = As<IAPElement>(hole);
    if (Size(pin, &p.pinSize, &p.pinInput) && Size(hole, &p.holeSize, &p.holeInput)) {
      Contributes(pin);
      Contributes(hole);
      e_.pins.push_back(p);
    }
  }

  // How a part moves: the seat inputs of the part and of everything below
  // it, whose seating planes so contribute.
  Displacement DisplacementOf(IUnknown* part) {
    Displacement d;
    std::set<IUnknown*> visited;
    while (part && visited.insert(part).second) {
      auto it = seats_.find(part);
      if (it == seats_.end()) break;
      for (int in : it->second.inputs) d.emplace_back(in, it->second.normal);
      Contributes(it->second.objectPlane);
      Contributes(it->second.targetPlane);
      part = it->second.target;
    }
    return d;
  }

  bool Location(IAPFeature* f, Vec* at) {
    CComPtr<IAPPointFeature> p = As<IAPPointFeature>(f);
    return p && SUCCEEDED(p->GetLocation(at->data()));
  }

  void AddTerm(std::map<int, double>& terms, int input, double c) {
    if (input >= 0 && c != 0) terms[input] += c;
  }

  void AddFeatureTerms(std::map<int, double>& terms, IAPFeature* f, const Vec& gradient, double sign) {
    Contributes(f);
    AddLocationTerms(terms, f, gradient, sign);
    for (const auto& [in, v] : DisplacementOf(PartOf(f))) AddTerm(terms, in, sign * Dot(gradient, v));
  }

  // Reads a measurement's terms; an empty text when the model has
  // statistics for it, else why it has none.
  std::string ReadMeasurement(IAPNode* node, Measurement& m) {
    CComPtr<IAPMeasurementOperation> op = As<IAPMeasurementOperation>(node);
    CComPtr<IAPOperation> operation = As<IAPOperation>(node);
    APMeasureType type = AP_MEASURE_UNKNOWN;
    int n = 0;
    CComPtr<IAPConstraint> c;
    if (!op || FAILED(op->GetMeasurementType(&type))) return "has no type";
    if (!operation || FAILED(operation->GetNumConstraints(&n)) || n < 1 || FAILED(operation->GetConstraint(0, &c)) ||
        !c)
      return "has no features";
    auto [from, to] = FirstPair(c);
    if (!from) return "has no features";
    std::map<int, double> terms;
    Vec gradient{};
    switch (type) {
      case AP_MEASURE_GAPFLUSH:
      case AP_MEASURE_ABSDISTANCE:
      case AP_MEASURE_XCOORD:
      case AP_MEASURE_YCOORD:
      case AP_MEASURE_ZCOORD: {
        Vec a{}, b{}, direction{0, 0, 1};
        // A point measured on its own holds its point as target too.
        if (to == from) to = nullptr;
        if (FeatureType(from) != AP_FEATURE_POINT || !Location(from, &a))
          return "measures from " + FeatureName(from) + ", which is not a point";
        if (to && (FeatureType(to) != AP_FEATURE_POINT || !Location(to, &b)))
          return "measures to " + FeatureName(to) + ", which is not a point";
        if (FAILED(op->GetMeasurementDirection(direction.data()))) return "has no direction";
        if (!qx::procmodel::MeasureBetweenPoints(type, a, to ? &b : nullptr, direction, &m.nominal, &gradient))
          return !to ? "needs a second point" : type == AP_MEASURE_GAPFLUSH ? "has a zero direction"
                                                                            : "measures between coincident points";
        AddFeatureTerms(terms, from, gradient, 1);
        if (to) AddFeatureTerms(terms, to, gradient, -1);
        break;
      }
      case AP_MEASURE_PT2PLANE: {
        Vec a{}, q{}, normal{};
        if (!to || FeatureType(from) != AP_FEATURE_POINT || FeatureType(to) != AP_FEATURE_PLANE ||
            !Location(from, &a) || FAILED(utilities_->GetPlaneGeometry(to, q.data(), normal.data())))
          return "needs a point and a plane";
        if (!qx::procmodel::MeasurePointToPlane(a, q, normal, &m.nominal, &gradient))
          return "has a plane without normal";
        AddFeatureTerms(terms, from, gradient, 1);
        AddFeatureTerms(terms, to, gradient, -1);
        break;
      }
      case AP_MEASURE_MIN_VIRTCLEARANCE:
      case AP_MEASURE_MAX_VIRTCLEARANCE: {
        const int ft = FeatureType(from), tt = to ? FeatureType(to) : AP_FEATURE_UNKNOWN;
        if (!((IsPin(ft) && IsHole(tt)) || (IsHole(ft) && IsPin(tt)))) return "needs a pin and a hole or slot";
        IAPFeature* pin = IsPin(ft) ? from.p : to.p;
        IAPFeature* hole = IsPin(ft) ? to.p : from.p;
        double pinSize = 0, holeSize = 0, pinZone = 0, holeZone = 0;
        int pinInput = -1, holeInput = -1;
        if (!Size(pin, &pinSize, &pinInput) || !Size(hole, &holeSize, &holeInput))
          return "has a pin or hole without size";
        Zone(pin, AP_TOL_CAT_LOC, &pinZone);
        Zone(hole, AP_TOL_CAT_LOC, &holeZone);
        if (!qx::procmodel::MeasureClearance(type, holeSize, pinSize, holeZone, pinZone, &m.nominal))
          return "has a negative size or zone";
        Contributes(pin);
        Contributes(hole);
        AddTerm(terms, holeInput, 1);
        AddTerm(terms, pinInput, -1);
        break;
      }
      default:
        if (const char* what = LeftOutMeasurement(type))
          return std::string("is ") + what + " (type " + std::to_string(type) + "), which the model leaves out";
        return "has type " + std::to_string(type) + ", which the model does not know";
    }
    if (failed_) return "has a distribution the model cannot fit";
    for (const auto& [in, coefficient] : terms) {
      if (coefficient == 0) continue;
      m.inputs.push_back(in);
      m.coefficients.push_back(coefficient);
    }
    m.valid = true;
    return {};
  }

  // The inputs are drawn in the document order of their features (then by
  // source), not in the order the operations and measurements reach them:
  // the same tolerances give the same samples wherever an operation stands
  // among its siblings.
  void InDocumentOrder() {
    const std::size_t n = e_.inputs.size();
    auto rank = [&](std::size_t i) {
      const Input& in = e_.inputs[i];
      auto it = ordinal_.find(IdentityOf(in.feature));
      return std::make_pair(it == ordinal_.end() ? static_cast<int>(ordinal_.size()) : it->second,
                            static_cast<int>(in.source));
    };
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    std::vector<Input> sorted;
    sorted.reserve(n);
    std::vector<int> index(n);
    for (std::size_t k = 0; k < n; ++k) {
      sorted.push_back(std::move(e_.inputs[order[k]]));
      index[order[k]] = static_cast<int>(k);
    }
    e_.inputs = std::move(sorted);
    auto moved = [&](int in) { return in < 0 ? in : index[static_cast<std::size_t>(in)]; };
    for (Measurement& m : e_.measurements) {
      std::map<int, double> terms;
      for (std::size_t t = 0; t < m.inputs.size(); ++t) terms[moved(m.inputs[t])] = m.coefficients[t];
      m.inputs.clear();
      m.coefficients.clear();
      for (const auto& [in, c] : terms) {
        m.inputs.push_back(in);
        m.coefficients.push_back(c);
      }
    }
    for (PinInHole& p : e_.pins) {
      p.pinInput = moved(p.pinInput);
      p.holeInput = moved(p.holeInput);
    }
  }

  SimEngine& e_;
  IAPDocument* doc_;
  IAPNode* root_;
  CComPtr<IAPUtilities3> utilities_;
  std::vector<CComPtr<IAPNode>> held_;  // keeps identities valid for the build
  std::set<IUnknown*> seen_;
  std::map<IUnknown*, int> ordinal_;  // document order of the nodes below the root
  std::vector<IAPNode*> measurementNodes_;
  std::vector<IAPNode*> operationNodes_;
  std::map<std::pair<IUnknown*, int>, int> inputIndex_;
  std::map<IUnknown*, Seat> seats_;
  std::map<IUnknown*, Use> uses_;
  std::set<IUnknown*> measuredNamed_;  // features named for their measured data
  bool failed_ = false;

 public:
  // What the build made of the document, as one number (see
  // SimEngine::Fingerprint).
  std::uint64_t Fingerprint(HRESULT built) const;

 private:
  // An element as the results name it (their contributors, the reports)
  // and so the problems: its compound name, or its own name where the
  // document gives none.
  std::string CompoundName(IUnknown* element) const;
  // A feature so named, or by its parent and its name where the document
  // gives no compound name.
  std::string FeatureName(IUnknown* feature) const;
  bool HasCompoundName(IUnknown* element, std::string* name) const;
};

// FNV-1a over the values in the order they are added.
class Hasher {
 public:
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
  }
  void Int(long long v) { Bytes(&v, sizeof v); }
  void Real(double v) {
    if (v == 0) v = 0;  // -0 reads as 0
    Bytes(&v, sizeof v);
  }
  void Text(const std::string& s) {
    Int(static_cast<long long>(s.size()));
    Bytes(s.data(), s.size());
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

bool Reader::HasCompoundName(IUnknown* element, std::string* out) const {
  CComPtr<IAPNode> node = As<IAPNode>(element);
  char* name = nullptr;
  if (!node || FAILED(doc_->GetCompoundNameForNode2(node, &name)) || !name) return false;
  *out = name;
  CoTaskMemFree(name);
  return true;
}

std::string Reader::CompoundName(IUnknown* element) const {
  std::string name;
  if (HasCompoundName(element, &name)) return name;
  return element ? ElementName(element) : std::string();
}

std::string Reader::FeatureName(IUnknown* feature) const {
  std::string name;
  return HasCompoundName(feature, &name) ? name : ParentAndName(feature);
}

// Only what the run computes with goes in: the inputs in the order they
// are drawn, each measurement with its terms, the fits that reject
// samples, the preferences and the problems, each element by its compound
// name. A node the run makes nothing of (a scan point, an empty group, an
// operation that fits nothing) changes none of it, nor does its place
// among the nodes.
std::uint64_t Reader::Fingerprint(HRESULT built) const {
  Hasher h;
  h.Int(built);
  std::map<IUnknown*, std::string> names;
  auto element = [&](IUnknown* p) {
    auto it = names.find(IdentityOf(p));
    if (it == names.end()) it = names.emplace(IdentityOf(p), CompoundName(p)).first;
    h.Text(it->second);
  };
  h.Int(e_.acceptInterference);
  h.Int(e_.sigmaLevel);
  h.Int(e_.extreme);
  h.Int(static_cast<long long>(e_.inputs.size()));
  for (const Input& in : e_.inputs) {
    h.Int(static_cast<int>(in.source));
    element(in.feature);
    h.Real(in.lo);
    h.Real(in.hi);
    h.Int(in.distribution);
    h.Real(in.mid);
    h.Real(in.sigma);
    h.Real(in.skew);
    h.Real(in.kurtosis);
  }
  h.Int(static_cast<long long>(e_.measurements.size()));
  for (const Measurement& m : e_.measurements) {
    element(m.element);
    h.Int(m.valid);
    h.Text(m.why);
    h.Real(m.nominal);
    h.Int(static_cast<long long>(m.inputs.size()));
    for (std::size_t k = 0; k < m.inputs.size(); ++k) {
      h.Int(m.inputs[k]);
      h.Real(m.coefficients[k]);
    }
  }
  // An operation counts only for the samples its fits reject.
  h.Int(static_cast<long long>(e_.pins.size()));
  for (const PinInHole& p : e_.pins) {
    if (p.operation >= 0)
      element(e_.operations[static_cast<std::size_t>(p.operation)].element);
    else
      h.Int(-1);
    element(p.pin);
    element(p.hole);
    h.Real(p.pinSize);
    h.Real(p.holeSize);
    h.Int(p.pinInput);
    h.Int(p.holeInput);
  }
  h.Int(static_cast<long long>(e_.problems.size()));
  for (const std::string& problem : e_.problems) h.Text(problem);
  return h.Value();
}

// Shares of the features in parts of a total, largest first; zero shares
// are left out.
void Rank(const std::vector<std::pair<IAPElement*, double>>& parts, Contributors* out) {
  std::vector<std::pair<IAPElement*, double>> byFeature;
  double total = 0;
  for (const auto& [element, amount] : parts) {
    total += amount;
    IUnknown* identity = IdentityOf(element);
    auto it = std::find_if(byFeature.begin(), byFeature.end(),
                           [&](const auto& p) { return IdentityOf(p.first) == identity; });
    if (it == byFeature.end())
      byFeature.emplace_back(element, amount);
    else
      it->second += amount;
  }
  std::stable_sort(byFeature.begin(), byFeature.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  out->elements.clear();
  out->percent.clear();
  if (!(total > 0)) return;
  for (const auto& [element, amount] : byFeature) {
    if (!(amount > 0)) continue;
    out->elements.emplace_back(element);
    out->percent.push_back(100.0 * amount / total);
  }
}

}  // namespace

double NormalQuantile(double p) {
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01,  -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  constexpr double low = 0.02425;
  double x;
  if (p < low) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p <= 1 - low) {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * std::log(1 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // One Halley step against the exact cumulative.
  const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
  const double u = e * std::sqrt(2 * M_PI) * std::exp(x * x / 2);
  return x - u / (1 + x * u / 2);
}

HRESULT SimEngine::Build(IAPDocument* document, IAPNode* root, std::uint64_t seed) {
  generator_.seed(seed);
  HRESULT hr = Reader(*this, document, root).Build();
  if (FAILED(hr)) return hr;
  for (std::size_t i = 0; i < measurements.size(); ++i)
    byIdentity_[IdentityOf(measurements[i].element)] = static_cast<int>(i);
  offsets_.assign(inputs.size(), 0.0);
  interfering_.assign(operations.size(), 0);
  return S_OK;
}

HRESULT SimEngine::Fingerprint(IAPDocument* document, IAPNode* root, std::uint64_t* fingerprint) {
  if (!fingerprint) return E_POINTER;
  *fingerprint = 0;
  if (!document || !root) return E_POINTER;
  try {
    SimEngine engine;
    Reader reader(engine, document, root);
    const HRESULT built = reader.Build();
    // A build that could not be had says nothing of the document.
    if (built == E_OUTOFMEMORY) return E_OUTOFMEMORY;
    *fingerprint = reader.Fingerprint(built);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

Measurement* SimEngine::Find(IUnknown* element) {
  auto it = byIdentity_.find(IdentityOf(element));
  return it == byIdentity_.end() ? nullptr : &measurements[static_cast<std::size_t>(it->second)];
}

// 53 random bits in (0, 1): never 0, so quantiles stay finite.
double SimEngine::Uniform01() { return (static_cast<double>(generator_() >> 11) + 0.5) * 0x1.0p-53; }

double SimEngine::Draw(const Input& in) {
  const double u = Uniform01();
  switch (in.distribution) {
    case AP_DISTRIB_TYPE_UNIFORM:
      return in.lo + u * (in.hi - in.lo);
    case AP_DISTRIB_TYPE_EXTREME:
      return u < 0.5 ? in.lo : in.hi;
    case AP_DISTRIB_TYPE_PEARSON: {
      // The fit answered both extreme fractions when it was made.
      const double p = std::min(u, kHighestFraction);
      double x = in.mid, unused = 0;
      if (FAILED(in.pearson->GetPercentiles(p, p, &x, &unused)) || !std::isfinite(x)) return in.mid;
      return x;
    }
    default:
      return in.mid + in.sigma * NormalQuantile(u);
  }
}

void SimEngine::Run(int count) {
  for (auto& m : measurements)
    if (m.valid) m.statistics->Reserve(static_cast<std::size_t>(accepted + count));
  for (int s = 0; s < count; ++s) {
    for (std::size_t i = 0; i < inputs.size(); ++i) offsets_[i] = Draw(inputs[i]);
    bool interference = false;
    for (const PinInHole& p : pins) {
      const double pin = p.pinSize + (p.pinInput >= 0 ? offsets_[static_cast<std::size_t>(p.pinInput)] : 0.0);
      const double hole = p.holeSize + (p.holeInput >= 0 ? offsets_[static_cast<std::size_t>(p.holeInput)] : 0.0);
      if (pin > hole) {
        interference = true;
        if (p.operation >= 0) interfering_[static_cast<std::size_t>(p.operation)] = 1;
      }
    }
    ++samples;
    if (interference && !acceptInterference) {
      for (std::size_t o = 0; o < operations.size(); ++o)
        if (interfering_[o]) ++operations[o].rejections;
      std::fill(interfering_.begin(), interfering_.end(), 0);
      continue;
    }
    if (interference) std::fill(interfering_.begin(), interfering_.end(), 0);
    ++accepted;
    for (Measurement& m : measurements) {
      if (!m.valid) continue;
      double v = m.nominal;
      const std::size_t k = m.inputs.size();
      for (std::size_t t = 0; t < k; ++t) v += m.coefficients[t] * offsets_[static_cast<std::size_t>(m.inputs[t])];
      m.statistics->CMeasureStatistics::AddValue(v);
    }
  }
}

// The shift of the middle of a measurement's range from its nominal: every
// input at its mid-range offset.
double SimEngine::MidRangeShift(const Measurement& m) const {
  double shift = 0;
  for (std::size_t t = 0; t < m.inputs.size(); ++t)
    shift += m.coefficients[t] * inputs[static_cast<std::size_t>(m.inputs[t])].Mid();
  return shift;
}

void SimEngine::RunHlm() {
  for (Measurement& m : measurements) {
    std::vector<std::pair<IAPElement*, double>> parts;
    m.hlm = 0;
    for (std::size_t t = 0; t < m.inputs.size(); ++t) {
      const Input& in = inputs[static_cast<std::size_t>(m.inputs[t])];
      const double delta = std::fabs(m.coefficients[t]) * in.Range();
      m.hlm += delta;
      parts.emplace_back(in.feature.p, delta);
    }
    m.hlmMedian = m.nominal + MidRangeShift(m);
    Rank(parts, &m.hlmContributors);
  }
  hlmInterference.clear();
  auto list = [&](IAPElement* e) {
    for (const auto& have : hlmInterference)
      if (IdentityOf(have) == IdentityOf(e)) return;
    hlmInterference.emplace_back(e);
  };
  for (const PinInHole& p : pins) {
    const double pinHigh = p.pinSize + (p.pinInput >= 0 ? inputs[static_cast<std::size_t>(p.pinInput)].hi : 0.0);
    const double holeLow = p.holeSize + (p.holeInput >= 0 ? inputs[static_cast<std::size_t>(p.holeInput)].lo : 0.0);
    const bool pinAlone = pinHigh > p.holeSize, holeAlone = holeLow < p.pinSize;
    if (pinAlone || (!holeAlone && pinHigh > holeLow)) list(p.pin);
    if (holeAlone || (!pinAlone && pinHigh > holeLow)) list(p.hole);
  }
  hlmDone = true;
}

void SimEngine::RunMeanShift() {
  for (Measurement& m : measurements) {
    std::vector<std::pair<IAPElement*, double>> parts;
    m.shift = MidRangeShift(m);
    for (std::size_t t = 0; t < m.inputs.size(); ++t) {
      const Input& in = inputs[static_cast<std::size_t>(m.inputs[t])];
      parts.emplace_back(in.feature.p, std::fabs(m.coefficients[t] * in.Mid()));
    }
    Rank(parts, &m.shiftContributors);
  }
  shiftDone = true;
}

double SimEngine::SampledShift(const Measurement& m) const {
  double mean = 0;
  if (!m.valid || FAILED(m.statistics->GetMean(&mean))) return 0;
  return mean - m.nominal;
}

}  // namespace qx::simmodel
