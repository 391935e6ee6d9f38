// Extension servers: registration writes the keys the callers read, only
// classes of the extension-set category are created, and listings follow
// the definition, fail on demand and hand out arrays the caller frees.
#include "extension/ExtensionServers.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/progid.h"
#include "com/ptr.h"
#include "com/registry.h"

namespace {

using namespace qx::extension;

// kSet is the ordinary server, kPlain is registered outside the extension-set category, and
// kRefusing is registered in it but not creatable.
constexpr GUID kSet = qx::MakeGuid("{6A1E0C33-2222-4B5C-8D9E-000000000001}");
constexpr GUID kPlain = qx::MakeGuid("{6A1E0C33-2222-4B5C-8D9E-000000000002}");
constexpr GUID kRefusing = qx::MakeGuid("{6A1E0C33-2222-4B5C-8D9E-000000000003}");

// The names, with the array and each string given back.
std::vector<std::string> Take(int count, BSTR* names) {
  // The strings go before the array, because the array holds the only pointers to them. Afterwards
  // the caller's names pointer is stale and must not be passed here again.
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(qx::ToUtf8(qx::View(names[i])));
    SysFreeString(names[i]);
  }
  CoTaskMemFree(names);
  return out;
}

class ExtensionServersTest : public testing::Test {
 protected:
  void SetUp() override {
    qx::ResetRegistry();
    ::unsetenv("QOR_PRODUCT");
    file = testing::TempDir() + "server.so";
    // An empty file is enough; only a path with no file is refused, as the first test shows.
    if (FILE* f = std::fopen(file.c_str(), "w")) std::fclose(f);
    ServerDefinition d;
    // After the name come the two label lists that GetMeasurementExtensionInputs hands out. The
    // second holds a non-ASCII label, so the conversion from UTF-8 to BSTR and back is tested too.
    d.measurement.push_back({"Flat", {"Surface"}, {"Tol", "Gr\xC3\xBC\xC3\x9F"}});
    d.assembly.push_back({"Fit", {"Bolt", "Hole"}, {}});
    ASSERT_EQ(S_OK, RegisterExtensionServer("Test.Ext", kSet, d, file));
    ASSERT_EQ(S_OK, RegisterExtensionServer("Test.Plain", kPlain, d, file, false));
    // Changed only after the first two registrations. kSet must still be creatable later, when d
    // itself is gone, so registering has to keep the definition as it stood at the call.
    d.creatable = false;
    ASSERT_EQ(S_OK, RegisterExtensionServer("Test.Refusing", kRefusing, d, file));
  }
  void TearDown() override {
    for (const GUID& g : {kSet, kPlain, kRefusing}) RevokeExtensionServer(g);
    // An injected fault outlives the object it was meant for, so one left over could fail a later
    // test.
    ClearFaults();
    qx::ResetRegistry();
    std::remove(file.c_str());
  }
  std::string file;
};

TEST_F(ExtensionServersTest, RegistrationNeedsAnExistingFileAndWritesTheClassKeys) {
  // kPlain is already registered with a file that exists, so the missing path is the only thing
  // wrong with this call.
  EXPECT_EQ(E_INVALIDARG, RegisterExtensionServer("Test.Other", kPlain, {}, file + ".missing"));
  CLSID clsid;
  ASSERT_EQ(S_OK, CLSIDFromProgID(u"Test.Ext", &clsid));
  EXPECT_EQ(kSet, clsid);
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, ("CLSID\\" + qx::FormatGuid(kSet) + "\\InprocServer32").c_str(),
                                        0, KEY_READ, &key));
  RegCloseKey(key);
}

TEST_F(ExtensionServersTest, OnlyExtensionSetClassesAreCreated) {
  struct Case {
    GUID clsid;
    bool made;
  } cases[] = {{kSet, true}, {kPlain, false}, {kRefusing, false}};
  for (const Case& c : cases) {
    CComPtr<IExtensionSet> set;
    EXPECT_EQ(c.made, SUCCEEDED(CreateExtensionSet(c.clsid, &set))) << qx::FormatGuid(c.clsid);
    // A refused creation must also leave the pointer null, not just answer a failure.
    EXPECT_EQ(c.made, set != nullptr);
  }
  // Under another class root the category is not found.
  ::setenv("QOR_PRODUCT", "Elsewhere", 1);
  CComPtr<IExtensionSet> set;
  EXPECT_TRUE(FAILED(CreateExtensionSet(kSet, &set)));
  ::unsetenv("QOR_PRODUCT");
}

TEST_F(ExtensionServersTest, ListsEachKindWithItsLabelsAndFailsOnDemand) {
  CComPtr<IExtensionSet> set;
  ASSERT_EQ(S_OK, CreateExtensionSet(kSet, &set));
  int count = 0;
  BSTR* names = nullptr;
  ASSERT_EQ(S_OK, set->GetMeasurementExtensions(&count, &names));
  EXPECT_EQ(std::vector<std::string>{"Flat"}, Take(count, names));
  ASSERT_EQ(S_OK, set->GetAssemblyExtensions(&count, &names));
  EXPECT_EQ(std::vector<std::string>{"Fit"}, Take(count, names));

  int rc = 0, vc = 0;
  BSTR *rl = nullptr, *vl = nullptr;
  // The caller keeps ownership of the input name, so one string serves both calls and frees
  // itself.
  CComBSTR flat("Flat");
  ASSERT_EQ(S_OK, set->GetMeasurementExtensionInputs(flat, &rc, &rl, &vc, &vl));
  EXPECT_EQ(std::vector<std::string>{"Surface"}, Take(rc, rl));
  EXPECT_EQ((std::vector<std::string>{"Tol", "Gr\xC3\xBC\xC3\x9F"}), Take(vc, vl));
  // An extension of the other kind is not this kind's.
  EXPECT_TRUE(FAILED(set->GetAssemblyExtensionInputs(flat, &rc, &rl, &vc, &vl)));
  // rc was 1 and rl pointed to a freed array after the calls above, so these checks show that the
  // failing call resets its outputs.
  EXPECT_EQ(0, rc);
  EXPECT_EQ(nullptr, rl);

  // The count starts at the injection: GetAssemblyExtensions was already called once above, yet
  // the next call still succeeds and the one after it fails.
  InjectFault("IExtensionSet::GetAssemblyExtensions", 2, E_FAIL);
  ASSERT_EQ(S_OK, set->GetAssemblyExtensions(&count, &names));
  // The successful call's array still has to be freed; count stays 1 and names stale, which the
  // last two checks expect the failing call to clear.
  Take(count, names);
  EXPECT_EQ(E_FAIL, set->GetAssemblyExtensions(&count, &names));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, names);
}

}  // namespace
