#pragma once
// A docked module with a small document and three extension servers:
// "Test.Set" (measurement "M1" with references A, B and value V, "Empty"
// with neither; assembly "Asm" with reference R), "Test.NoCreate" whose
// class object refuses, and "Test.NotASet", a class without the
// extension-set category.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "extension/ExtensionServers.h"
#include "frame_fixture.h"
#include "procmodel/builder.h"
#include "procmodel/journal.h"

namespace customtest {

inline constexpr GUID kSet = qx::MakeGuid("{0D1F3E51-1111-4A2B-9C3D-000000000001}");
inline constexpr GUID kNoCreate = qx::MakeGuid("{0D1F3E51-1111-4A2B-9C3D-000000000002}");
inline constexpr GUID kNotASet = qx::MakeGuid("{0D1F3E51-1111-4A2B-9C3D-000000000003}");

class CustomTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ::unsetenv("QOR_PRODUCT");
    serverFile = testing::TempDir() + "ext_server.so";
    if (FILE* f = std::fopen(serverFile.c_str(), "w")) std::fclose(f);
    Register(serverFile);
    qx::extension::ServerDefinition refusing;
    refusing.creatable = false;
    ASSERT_EQ(S_OK, qx::extension::RegisterExtensionServer("Test.NoCreate", kNoCreate, refusing, serverFile));
    ASSERT_EQ(S_OK, qx::extension::RegisterExtensionServer("Test.NotASet", kNotASet, Definition(), serverFile,
                                                           false));
    StartAndDock();
  }
  void TearDown() override {
    qx::procmodel::ClearFaults();
    qx::extension::ClearFaults();
    qx::afx::DestroyAllWindows();
    viewMgr = nullptr;
    for (const GUID& g : {kSet, kNoCreate, kNotASet}) qx::extension::RevokeExtensionServer(g);
    ::unsetenv("QOR_PRODUCT");
    std::remove(serverFile.c_str());
    FrameTest::TearDown();
  }
  static qx::extension::ServerDefinition Definition() {
    qx::extension::ServerDefinition d;
    d.measurement.push_back({"M1", {"A", "B"}, {"V"}});
    d.measurement.push_back({"Empty", {}, {}});
    d.assembly.push_back({"Asm", {"R"}, {}});
    return d;
  }
  // "Test.Set" under the class root of the moment, served from file.
  void Register(const std::string& file) {
    ASSERT_EQ(S_OK, qx::extension::RegisterExtensionServer("Test.Set", kSet, Definition(), file));
  }
  void ShowDocument() {
    view = host->OpenView(b.document());
    host->ActivateView(view);
    host->Broker().GetInterface(view, IID_IProcessViewManager, reinterpret_cast<void**>(&viewMgr));
    ASSERT_TRUE(viewMgr);
    manager = ManagerOf(view);
  }

  std::string serverFile;
  qx::procmodel::Builder b;
  ULONG view = 0;
  CComPtr<IProcessViewManager> viewMgr;
  CComPtr<IQXProcessDefMgr> manager;
};

}  // namespace customtest
