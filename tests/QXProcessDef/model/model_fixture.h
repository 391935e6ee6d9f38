#pragma once
// A process document shown in a host view, with a part and a few features,
// and the procmodel seams reset after every test.
#include <gtest/gtest.h>

#include <string>

#include "hostimpl/host.h"
#include "procmodel/builder.h"
#include "procmodel/component.h"
#include "procmodel/journal.h"
#include "qxtest/procmodel.h"

// GoogleTest offers these on Windows only.
#ifndef ASSERT_HRESULT_SUCCEEDED
#define ASSERT_HRESULT_SUCCEEDED(expr) ASSERT_TRUE(SUCCEEDED(expr)) << #expr
#define EXPECT_HRESULT_SUCCEEDED(expr) EXPECT_TRUE(SUCCEEDED(expr)) << #expr
#endif

namespace modeltest {

using qxtest::As;
using qxtest::Calls;
using qxtest::NameOf;

// Names of a node's children, joined by blanks.
inline std::string ChildNames(IAPNode* node) {
  std::string names;
  int count = 0;
  node->GetNumChildren(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    node->GetChild(i, &child);
    names += (i ? " " : "") + NameOf(child);
  }
  return names;
}

// Documents of their own for one test: a part, a library with a group,
// and views with and without that library.
struct LibraryWorld {
  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A", "a.jt");
  qx::procmodel::Builder lib{"Library"};
  CComPtr<IAPNode> group = lib.Part(nullptr, "Group 1", "g.jt");
  qx::host::Host host;
  CComPtr<IProcessViewManager> view = Open(nullptr);
  CComPtr<IProcessViewManager> libView = Open(lib.document());
  CComPtr<IProcessViewManager> Open(IAPDocument* library) {
    ULONG handle = host.OpenView(b.document(), library);
    CComPtr<IProcessViewManager> v;
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&v));
    return v;
  }
};

struct ModelTest : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_HRESULT_SUCCEEDED(qx::procmodel::RegisterClasses()); }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::procmodel::Journal::Enable(false);
    qx::procmodel::Journal::Clear();
  }
  void StartJournal() {
    qx::procmodel::Journal::Clear();
    qx::procmodel::Journal::Enable(true);
  }

  qx::procmodel::Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "Part A", "part_a.jt");
  CComPtr<IAPNode> h1 = b.Hole(part, "H1", {0, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> h2 = b.Hole(part, "H2", {1, 0, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> h3 = b.Hole(part, "H3", {2, 0, 0}, {0, 0, 1}, 1, 5);
  qx::host::Host host;
  CComPtr<IProcessViewManager> view = OpenView();

 private:
  CComPtr<IProcessViewManager> OpenView() {
    ULONG handle = host.OpenView(b.document());
    CComPtr<IProcessViewManager> v;
    host.Broker().GetInterface(handle, IID_IProcessViewManager, reinterpret_cast<void**>(&v));
    return v;
  }
};

}  // namespace modeltest
