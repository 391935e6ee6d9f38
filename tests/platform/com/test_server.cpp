// A small in-process server, loaded by the creation tests through the hive.
#include "test_server.h"

#include <cstdlib>

#include "com/module.h"

namespace {

class Widget : public qx::ComObject<IWidget> {
 public:
  QX_BEGIN_INTERFACE_MAP(Widget)
  QX_INTERFACE_ENTRY(IWidget)
  QX_END_INTERFACE_MAP()
  int Answer() override { return 42; }
};

constexpr const char* kScript = R"(HKCR
{
  NoRemove s '%PRODUCT%'
  {
    ForceRemove {5A1D2C3B-0000-4000-8000-000000000002} = s 'Widget Class'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
})";

// Serves registering and unregistering alike: doRegister is passed straight on, so one script
// describes both.
HRESULT UpdateWidgetRegistry(BOOL doRegister) {
  const char* product = std::getenv("QOR_DEVELOPER_ENV");
  // PRODUCT picks the key under HKCR. Unset and empty both fall back to CLSID, where COM looks
  // classes up. %MODULE% is not in this list and has to be filled in elsewhere.
  return qx::UpdateRegistryFromScript(kScript, doRegister, {{"PRODUCT", product && *product ? product : "CLSID"}});
}

// Class creation and both registration exports work from this table, so a class added here is
// served and registered together.
const qx::ObjectMapEntry kObjectMap[] = {
    {&CLSID_TestWidget, &qx::GetClassObjectOf<Widget>, &UpdateWidgetRegistry},
};

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** ppv) {
  return qx::GetClassObjectFromMap(kObjectMap, clsid, iid, ppv);
}
extern "C" HRESULT DllCanUnloadNow() { return qx::CanUnloadNow(); }
extern "C" HRESULT DllRegisterServer() { return qx::RegisterObjectMap(kObjectMap); }
extern "C" HRESULT DllUnregisterServer() { return qx::UnregisterObjectMap(kObjectMap); }
