/*
 * Sets up the ground the pick tests share: a small document is built, a host opens a view on it,
 * and a test starts a pick through the listener and then picks in that view. The actor reports
 * back to the listener, which stores each report before running the test's optional callback, so a
 * callback can end or restart the pick in the middle of a report. Journal, faults and dialog agent
 * hold state between tests and are therefore reset around each one.
 */
#pragma once
// A part with one feature of every kind shown in a host view, the two pick
// actors served in this process, and a listener that records what it hears.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "afx/useragent.h"
#include "com/creation.h"
#include "hostimpl/host.h"
#include "jt/JtBrep.h"
#include "jt/JtFaults.h"
#include "picking/CFeaturePickActor.h"
#include "picking/CJtPickActor.h"
#include "picking/CPickListener.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/journal.h"

namespace picktest {

// Copying a record copies the brep pointer without adding a reference. Just the copy kept in the
// listener's list counts as the owner.
struct Record {
  int type;
  std::vector<double> values;  // 3 for points and directions, else 1; none for B-reps
  JtBrep* brep = nullptr;      // records 12 and 16; the listener holds a reference
};

class RecordingListener : public CPickListener {
 public:
  ~RecordingListener() { Clear(); }
  void Clear() {
    for (Record& r : records)
      if (r.brep) r.brep->unref();
    records.clear();
  }
  void OnFeaturePicked(IAPElement* element) override {
    // Stored without a reference, which is enough for comparing identity. The test must keep the
    // element alive if it wants to use it.
    picked.push_back(element);
    if (onPicked) onPicked(element);
  }
  void OnJtPickResult(int type, double* values) override {
    Record r{type, {}};
    if (type == 12 || type == 16) {
      // For these two types the argument is no array of doubles but the B-rep itself. The added
      // reference keeps it past this call, and Clear gives it back.
      r.brep = reinterpret_cast<JtBrep*>(values);
      r.brep->ref();
    } else {
      // Type 2 copies values[0] to values[2], while type 4 copies values[0] alone; reading three
      // there would run past a single value.
      const bool triple = type == 1 || type == 2 || type == 3;
      r.values.assign(values, values + (triple ? 3 : 1));
    }
    records.push_back(r);
    // The local copy is passed, not the list's entry, because a callback may clear the list or add
    // to it by picking again.
    if (onResult) onResult(r);
  }
  void OnFeaturePickEnded() override { ++featureEnded; }
  void OnJtPickEnded() override { ++jtEnded; }

  IJtPickActor* JtActor() const { return m_spJtPickActor; }
  IFeaturePickActor* FeatureActor() const { return m_spFeaturePickActor; }
  // The cast holds because PickTest registers CJtPickActor as the class behind the id. The pointer
  // is borrowed and goes stale once a new start replaces the actor.
  CJtPickActor* Jt() const { return static_cast<CJtPickActor*>(static_cast<IJtPickActor2*>(m_spJtPickActor.p)); }
  CFeaturePickActor* Feature() const {
    return static_cast<CFeaturePickActor*>(static_cast<IFeaturePickActor*>(m_spFeaturePickActor.p));
  }
  std::string Types() const {
    std::string s;
    for (const Record& r : records) s += (s.empty() ? "" : " ") + std::to_string(r.type);
    return s;
  }
  // Finds the first record of the type, or null. The pointer is valid until the list changes.
  const Record* Find(int type) const {
    for (const Record& r : records)
      if (r.type == type) return &r;
    return nullptr;
  }

  std::vector<Record> records;
  std::vector<IAPElement*> picked;
  int featureEnded = 0, jtEnded = 0;
  std::function<void(const Record&)> onResult;
  std::function<void(IAPElement*)> onPicked;
};

template <class I>
CComPtr<I> As(IUnknown* u) {
  CComPtr<I> p;
  if (u) u->QueryInterface(qx::iid_of<I>(), reinterpret_cast<void**>(&p));
  return p;
}

inline CComPtr<IAPElement> E(IUnknown* u) { return As<IAPElement>(u); }

class PickTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(SUCCEEDED(qx::procmodel::RegisterClasses()));
    ASSERT_TRUE(SUCCEEDED(qx::RegisterClass<CJtPickActor>(CLSID_JtPickActor)));
    ASSERT_TRUE(SUCCEEDED(qx::RegisterClass<CFeaturePickActor>(CLSID_FeaturePickActor)));
  }
  void SetUp() override {
    qx::afx::Agent().Reset();
    jt::Faults::Clear();
    // The view's scene is made before any count or fault is taken.
    pv->Scene().Faces(E(part));
    // The baseline against which a test can compare the number of JT objects still alive.
    live = JtRefCounted::liveCount();
  }
  void TearDown() override {
    // A fault that the test injected but never reached would otherwise strike in the next test.
    qx::procmodel::ClearFaults();
    host.GetJournal().ClearFaults();
    jt::Faults::Clear();
    qx::afx::Agent().Reset();
  }

  // Message boxes shown since the start, as "caption: text".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& e : qx::afx::Agent().Shown())
      if (e.kind == qx::afx::ShownKind::MessageBox) out.push_back(e.caption + ": " + e.text);
    return out;
  }

  // Declaration order matters: the builder comes before the features it makes, and these before
  // the view opened on its document. Destruction runs backwards, so view drops its reference
  // before the host goes.
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Plate", "plate.jt");
  CComPtr<IAPNode> top = b.Plane(part, "Top", {50, 25, 10}, {0, 0, 1}, 100, 50);
  CComPtr<IAPNode> hole = b.Hole(part, "Hole", {20, 20, 10}, {0, 0, -1}, 2.5, 10);
  CComPtr<IAPNode> pin = b.Pin(part, "Pin", {70, 20, 10}, {0, 0, 1}, 2, 6);
  CComPtr<IAPNode> taperedHole = b.TaperedHole(part, "Tapered Hole", {30, 30, 10}, {0, 0, -1}, 3, 8, 0.2, 2);
  CComPtr<IAPNode> taperedPin = b.TaperedPin(part, "Tapered Pin", {40, 30, 10}, {0, 0, 1}, 3, 8, 0.2, 2);
  CComPtr<IAPNode> slot = b.Slot(part, "Slot", {80, 40, 10}, {1, 0, 0}, {0, 0, 1}, 20, 3, 4);
  CComPtr<IAPNode> tab = b.Tab(part, "Tab", {10, 40, 10}, {0, 1, 0}, {0, 0, 1}, 30, 8, 5);
  CComPtr<IAPNode> point = b.Point(part, "Point", {5, 5, 10}, {0, 0, 2});
  qx::host::Host host;
  ULONG handle = host.OpenView(b.document());
  qx::host::ProcessView* pv = host.View(handle);
  CComPtr<IProcessViewManager> view = pv;
  int live = 0;
};

}  // namespace picktest
