#include "com/module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/registry.h"
#include "hive_dump.h"

QX_DEFINE_CLSID(First, "{5A1D2C3B-0000-4000-8000-000000000021}");
QX_DEFINE_CLSID(Second, "{5A1D2C3B-0000-4000-8000-000000000022}");
QX_DEFINE_CLSID(Third, "{5A1D2C3B-0000-4000-8000-000000000023}");

namespace {

std::vector<std::string> g_calls;
HRESULT g_secondResult = S_OK;

HRESULT NoClassObject(REFIID, void** ppv) {
  *ppv = nullptr;
  return E_NOTIMPL;
}
HRESULT UpdateFirst(BOOL reg) {
  g_calls.push_back(reg ? "+1" : "-1");
  return S_OK;
}
HRESULT UpdateSecond(BOOL reg) {
  g_calls.push_back(reg ? "+2" : "-2");
  return g_secondResult;
}
HRESULT UpdateThird(BOOL reg) {
  g_calls.push_back(reg ? "+3" : "-3");
  return S_OK;
}

const qx::ObjectMapEntry kMap[] = {
    {&CLSID_First, &NoClassObject, &UpdateFirst},
    {&CLSID_Second, &NoClassObject, &UpdateSecond},
    {&CLSID_Third, &NoClassObject, &UpdateThird},
};

TEST(ObjectMapRegistration, RunsEveryEntryInMapOrder) {
  struct Case {
    HRESULT second;
    bool doRegister;
    HRESULT want;
    std::vector<std::string> calls;
  } cases[] = {
      {S_OK, true, S_OK, {"+1", "+2", "+3"}},
      {S_OK, false, S_OK, {"-1", "-2", "-3"}},
      {E_FAIL, true, E_FAIL, {"+1", "+2"}},         // registration stops at the failure
      {E_FAIL, false, E_FAIL, {"-1", "-2", "-3"}},  // unregistration still removes the rest
  };
  for (const Case& c : cases) {
    // Both globals outlive a case, so they are set again before each run. With E_FAIL, registering
    // gives +1, +2 and stops, while unregistering goes on to -3 and still returns E_FAIL.
    g_calls.clear();
    g_secondResult = c.second;
    HRESULT hr = c.doRegister ? qx::RegisterObjectMap(kMap) : qx::UnregisterObjectMap(kMap);
    EXPECT_EQ(hr, c.want);
    EXPECT_EQ(g_calls, c.calls);
  }
}

class Thing : public qx::ComObject<IUnknown> {
 public:
  QX_BEGIN_INTERFACE_MAP(Thing)
  QX_INTERFACE_ENTRY(IUnknown)
  QX_END_INTERFACE_MAP()
};

TEST(ObjectMapRegistration, CanUnloadOnlyWithoutObjectsOrLocks) {
  ASSERT_EQ(qx::CanUnloadNow(), S_OK);
  {
    CComPtr<Thing> t = qx::MakeObject<Thing>();
    EXPECT_EQ(qx::CanUnloadNow(), S_FALSE);
  }
  EXPECT_EQ(qx::CanUnloadNow(), S_OK);
  CComPtr<IClassFactory> cf;
  ASSERT_EQ(qx::GetClassObjectOf<Thing>(IID_IClassFactory, reinterpret_cast<void**>(&cf)), S_OK);
  cf->LockServer(TRUE);
  cf = nullptr;
  EXPECT_EQ(qx::CanUnloadNow(), S_FALSE) << "a server lock outlives the class object";
  // The class object that took the lock is already gone, so the lock is given back through the
  // module itself. Without this the count would stay raised for later tests.
  qx::ThisModule().Unlock();
  EXPECT_EQ(qx::CanUnloadNow(), S_OK);
}

TEST(ObjectMapRegistration, ScriptsGetThisModulesPath) {
  qx::ResetRegistry();
  const std::string path = qx::ThisModulePath();
  EXPECT_NE(path.find("test_platform_com"), std::string::npos) << path;
  // The caller's own MODULE value must lose to the module's real path, which the next check reads
  // back.
  ASSERT_EQ(qx::UpdateRegistryFromScript("HKCU { Where = s '%MODULE%' }", TRUE, {{"MODULE", "not mine"}}), S_OK);
  EXPECT_EQ(comtest::Get(HKEY_CURRENT_USER, "Where", ""), path);
  qx::ResetRegistry();
}

}  // namespace
