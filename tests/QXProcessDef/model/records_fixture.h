#pragma once
// What the record tests share: the calls a store makes, and a check that a
// store failing at any one of them leaves the tree as it was.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model_fixture.h"

namespace recordtest {

// One call of a store: its method and which call of that method it was.
struct Call {
  std::string method;
  int nth;
};

// The process-model calls run makes, in order.
inline std::vector<Call> CallsOf(const std::function<void()>& run) {
  qx::procmodel::Journal::Clear();
  qx::procmodel::Journal::Enable(true);
  run();
  qx::procmodel::Journal::Enable(false);
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  for (const auto& e : qx::procmodel::Journal::Entries()) calls.push_back({e.method, ++seen[e.method]});
  qx::procmodel::Journal::Clear();
  return calls;
}

// The journal lines of run without the getters (what a store changes or
// looks up, in order).
inline std::string Changes(const std::function<void()>& run, const std::set<std::string>& keep = {}) {
  qx::procmodel::Journal::Clear();
  qx::procmodel::Journal::Enable(true);
  run();
  qx::procmodel::Journal::Enable(false);
  std::string text;
  for (const auto& e : qx::procmodel::Journal::Entries()) {
    std::string name = e.method.substr(e.method.find("::") + 2);
    bool getter = name.rfind("Get", 0) == 0 || name.rfind("Is", 0) == 0 || name == "FindChild";
    if (getter && !keep.count(e.method)) continue;
    text += e.method + "(" + e.args + ")\n";
  }
  qx::procmodel::Journal::Clear();
  return text;
}

// What must hold after a failed store: a text that changes when the tree,
// an operation's constraint list or a feature's dependents change.
using Shape = std::function<std::string()>;

// A record made ready to store: make builds it (its load is no part of the
// store) and answers the store to run.
using StoreMaker = std::function<std::function<HRESULT()>()>;

// Runs the store once per call it makes, that call failing. Each failing
// run must answer E_FAIL (S_OK for the calls listed as ignored, by method
// or as "method #n") and leave shape as it was.
inline void FailEachCall(const StoreMaker& make, const Shape& shape, const std::set<std::string>& ignored) {
  // The calls of a store that follows another, as every later one does.
  make()();
  std::function<HRESULT()> first = make();
  std::vector<Call> calls = CallsOf([&] { first(); });
  ASSERT_FALSE(calls.empty());
  for (const Call& c : calls) {
    std::function<HRESULT()> store = make();
    std::string before = shape();
    std::string where = c.method + " #" + std::to_string(c.nth);
    qx::procmodel::InjectFault(c.method, c.nth, E_FAIL);
    HRESULT hr = store();
    qx::procmodel::ClearFaults();
    if (ignored.count(c.method) || ignored.count(where)) {
      EXPECT_EQ(S_OK, hr) << where;
      continue;
    }
    EXPECT_EQ(E_FAIL, hr) << where;
    EXPECT_EQ(before, shape()) << where;
  }
}

// Children of a node, each with its own children, depth first.
inline std::string TreeText(IAPNode* node) {
  std::string text = modeltest::NameOf(node);
  int count = 0;
  node->GetNumChildren(&count);
  if (count == 0) return text;
  text += "(";
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    node->GetChild(i, &child);
    text += (i ? " " : "") + TreeText(child);
  }
  return text + ")";
}

// How many elements refer to each feature: a constraint or custom operation
// left behind shows here.
inline std::string Dependents(std::initializer_list<IAPNode*> features) {
  std::string text;
  for (IAPNode* f : features) {
    int n = 0;
    modeltest::As<IAPElement>(f)->GetNumDependents(&n);
    text += std::to_string(n) + " ";
  }
  return text;
}

}  // namespace recordtest
