// The module as the host loads it: registration into the hive and its
// removal, and the class objects of the five classes.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "afx/resources.h"
#include "com/creation.h"
#include "com/registrar.h"
#include "com/registry.h"
#include "core/QXProcessDefInterfaces.h"

namespace {

namespace fs = std::filesystem;

using RegisterFn = HRESULT (*)();

// Load returns early when the library cannot be opened, and then these pointers are all null.
// Check handle before calling through any of the others.
struct Module {
  void* handle = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  RegisterFn registerServer = nullptr;
  RegisterFn unregisterServer = nullptr;
  RegisterFn canUnloadNow = nullptr;
};

// Loaded once and kept loaded until the process ends.
Module Load(const std::string& path) {
  Module m;
  // RTLD_NOW makes an unresolved symbol fail here instead of at the first call into the module.
  // RTLD_LOCAL keeps this copy's symbols out of the look-up for libraries loaded later, which
  // matters because some tests load further copies of the same module.
  m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m.handle) return m;
  m.getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(m.handle, "DllGetClassObject"));
  m.registerServer = reinterpret_cast<RegisterFn>(dlsym(m.handle, "DllRegisterServer"));
  m.unregisterServer = reinterpret_cast<RegisterFn>(dlsym(m.handle, "DllUnregisterServer"));
  m.canUnloadNow = reinterpret_cast<RegisterFn>(dlsym(m.handle, "DllCanUnloadNow"));
  return m;
}

// The static is filled on the first call, so the tests share one loaded module, and whatever state
// it keeps carries over from one test to the next.
const Module& TheModule() {
  static Module m = Load(QX_MODULE_PATH);
  return m;
}

// False means the key could not be opened for reading under HKEY_CLASSES_ROOT, whatever the
// reason.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A text value of a key (empty name: the default value); "<none>" when absent.
std::string Value(const std::string& path, const char* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
  // Zero-filled so that a shorter text ends properly even if its stored form has no terminator.
  char buffer[1024] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : std::string("<none>");
}

// Each test starts with a reset registry and with QXTestProduct as the product key. A test about
// another source of the key has to unset QOR_DEVELOPER_ENV first.
class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests can call through TheModule()
    // without checking the handle again.
    ASSERT_NE(TheModule().handle, nullptr) << dlerror();
    qx::ResetRegistry();
    setenv("QOR_DEVELOPER_ENV", "QXTestProduct", 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variable is cleared here even when a
    // test body ended early on an ASSERT.
    unsetenv("QOR_DEVELOPER_ENV");
    qx::ResetRegistry();
  }
};

struct ClassKeys {
  const char* clsid;
  const char* description;
  const char* progId;
};

// The order matters because tests pick entries by index: 0 is the module manager, the one class
// expected in the category, 1 is the class given a stray key, and 4 is the tolerance library with
// its TypeLib key. The loop over entries 1 to 4 also relies on there being five.
const ClassKeys kClasses[] = {
    {"{B5072F46-9641-41CB-AFF2-F2073B376723}", "QXProcessDefModuleMgr Class",
     "QXProcessDefModuleMgr.QXProcessDefModuleMgr"},
    {"{90FA4369-20AD-4AF8-AC1B-C4A40A11E20C}", "QXProcessDefMgr Class", "QXProcessDefMgr.QXProcessDefMgr"},
    {"{4E3CA4DE-C739-45A8-8C7B-9631942123B8}", "FeaturePickActor Class", "FeaturePickActor.FeaturePickActor"},
    {"{C60EE973-FF07-4F56-99D2-1E89AE78B8D2}", "JtPickActor Class", "JtPickActor.JtPickActor"},
    {"{460FC5E3-1167-4CCC-B006-645AF4E63075}", "ToleranceLibrary Class", "QXProcessDef.ToleranceLibrary"},
};
// Used both as a key directly under the root, holding the category's name, and as a subkey of
// Implemented Categories.
constexpr const char* kCategory = "{9c996792-850e-41c2-b026-a6a5eedcd7e2}";

TEST_F(RegistrationTest, RegisterWritesEveryClassUnderTheProductKey) {
  ASSERT_EQ(TheModule().registerServer(), S_OK);
  // Canonical form on both sides lets the comparison hold when the build path is relative or goes
  // through a symbolic link.
  const std::string module = fs::canonical(QX_MODULE_PATH).string();
  for (const ClassKeys& c : kClasses) {
    const std::string key = std::string("QXTestProduct\\") + c.clsid;
    EXPECT_EQ(Value(key), c.description) << c.clsid;
    EXPECT_EQ(Value(key + "\\ProgID"), std::string(c.progId) + ".1") << c.clsid;
    EXPECT_EQ(Value(key + "\\VersionIndependentProgID"), c.progId) << c.clsid;
    EXPECT_EQ(fs::canonical(Value(key + "\\InprocServer32")).string(), module) << c.clsid;
    EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment") << c.clsid;
    // The ProgID keys sit at the root, not under the product key. For example
    // JtPickActor.JtPickActor\CurVer names JtPickActor.JtPickActor.1, whose CLSID subkey leads
    // back to the class id.
    EXPECT_EQ(Value(std::string(c.progId) + ".1"), c.description);
    EXPECT_EQ(Value(std::string(c.progId) + ".1\\CLSID"), c.clsid);
    EXPECT_EQ(Value(std::string(c.progId) + "\\CurVer"), std::string(c.progId) + ".1");
    EXPECT_FALSE(KeyExists(std::string("CLSID\\") + c.clsid)) << "the product key is used, not CLSID";
    // The look-up by class id has to find the module even though its keys are under the product
    // key and not under CLSID.
    CLSID clsid = *qx::ParseGuid(std::string_view(c.clsid));
    EXPECT_NE(qx::RegisteredClassModule(clsid), nullptr) << c.clsid;
  }
  // Only the module manager is in the plug-in category.
  EXPECT_EQ(Value(kCategory, "409"), "QOR Secondary Object");
  EXPECT_TRUE(KeyExists(std::string("QXTestProduct\\") + kClasses[0].clsid + "\\Implemented Categories\\" + kCategory));
  EXPECT_TRUE(KeyExists(std::string("QXTestProduct\\") + kClasses[0].clsid + "\\Programmable"));
  // Starts at 1 to leave out the module manager, whose category key was just required to exist.
  for (int i = 1; i < 5; ++i)
    EXPECT_FALSE(KeyExists(std::string("QXTestProduct\\") + kClasses[i].clsid + "\\Implemented Categories"));
  EXPECT_EQ(Value(std::string("QXTestProduct\\") + kClasses[4].clsid + "\\TypeLib"),
            "{58BDACD8-901D-49A0-9A43-A25B51398C52}");
  // The name without a version leads to the class id directly too, without going through CurVer.
  EXPECT_EQ(Value("QXProcessDef.ToleranceLibrary\\CLSID"), kClasses[4].clsid);
}

TEST_F(RegistrationTest, RegisteringTwiceRebuildsTheClassKeys) {
  ASSERT_EQ(TheModule().registerServer(), S_OK);
  // A subkey that registration does not write itself, so it can only disappear if the second run
  // deletes the class key with everything below it.
  const std::string stray = std::string("QXTestProduct\\") + kClasses[1].clsid + "\\Stray";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, stray.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Closed before the second registration, so that no handle is open inside the tree about to be
  // deleted.
  RegCloseKey(key);
  ASSERT_EQ(TheModule().registerServer(), S_OK);
  EXPECT_FALSE(KeyExists(stray)) << "ForceRemove keys start from scratch";
  // Shows that the key was written again after its removal, not just deleted.
  EXPECT_EQ(Value(std::string("QXTestProduct\\") + kClasses[1].clsid), "QXProcessDefMgr Class");
}

// The product key is the parent of the class keys and may hold other entries, so removal has to
// stop at the class keys below it.
TEST_F(RegistrationTest, UnregisterRemovesWhatItWroteButKeepsTheProductKey) {
  ASSERT_EQ(TheModule().registerServer(), S_OK);
  ASSERT_EQ(TheModule().unregisterServer(), S_OK);
  for (const ClassKeys& c : kClasses) {
    EXPECT_FALSE(KeyExists(std::string("QXTestProduct\\") + c.clsid)) << c.clsid;
    EXPECT_FALSE(KeyExists(c.progId)) << c.progId;
    EXPECT_FALSE(KeyExists(std::string(c.progId) + ".1")) << c.progId;
    EXPECT_EQ(qx::RegisteredClassModule(*qx::ParseGuid(std::string_view(c.clsid))), nullptr) << c.clsid;
  }
  EXPECT_FALSE(KeyExists(kCategory));
  EXPECT_TRUE(KeyExists("QXTestProduct"));
}

TEST_F(RegistrationTest, WithoutAProductKeyTheClassesLandUnderCLSID) {
  // SetUp has already set the variable, so it must be removed before registering. Unregistering
  // then runs under the same condition and finds the keys under CLSID again.
  unsetenv("QOR_DEVELOPER_ENV");
  ASSERT_EQ(TheModule().registerServer(), S_OK);
  EXPECT_EQ(Value(std::string("CLSID\\") + kClasses[0].clsid), "QXProcessDefModuleMgr Class");
  ASSERT_EQ(TheModule().unregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kClasses[0].clsid));
}

TEST_F(RegistrationTest, ProductFileBesideTheModuleNamesTheKeyWithoutItsLineEnd) {
  unsetenv("QOR_DEVELOPER_ENV");
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/qx_module_copy_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string copy = folder + "/libQXProcessDef.so";
  // The copy is a different file, so dlopen loads it as a module of its own instead of returning
  // the handle of the one already loaded.
  fs::copy_file(QX_MODULE_PATH, copy);
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // module reads it. Two leading blanks, one trailing blank and the CR LF must all go, leaving
  // FileProduct.
  std::ofstream(folder + "/DLLPROD.TXT") << "  FileProduct \r\n";
  static const Module second = Load(copy);  // a second copy, kept loaded
  ASSERT_NE(second.handle, nullptr) << dlerror();
  EXPECT_EQ(second.registerServer(), S_OK);
  EXPECT_EQ(Value(std::string("FileProduct\\") + kClasses[0].clsid), "QXProcessDefModuleMgr Class");
  // The module has to record the path of the copy it was loaded from, not the path of the first
  // module.
  EXPECT_EQ(Value(std::string("FileProduct\\") + kClasses[0].clsid + "\\InprocServer32"), copy);
  EXPECT_EQ(second.unregisterServer(), S_OK);
  // The mapped library stays usable after its file is deleted. The checks above use EXPECT, so a
  // mismatch there still reaches this clean-up.
  fs::remove_all(folder);
}

TEST_F(RegistrationTest, RefusedProductKeySaysWhyAndRegistersNothing) {
  unsetenv("QOR_DEVELOPER_ENV");
  char pattern[] = "/tmp/qx_module_badkey_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string copy = folder + "/libQXProcessDef.so";
  fs::copy_file(QX_MODULE_PATH, copy);
  // Loaded before any DLLPROD.TXT exists and then used for every case, so the file has to be read
  // at each registration and not once at load.
  static const Module fourth = Load(copy);  // kept loaded
  ASSERT_NE(fourth.handle, nullptr) << dlerror();
  // Two stages refuse a key. Control characters give E_INVALIDARG with the source and the text
  // before the character, while misplaced backslashes get as far as the script and fail there as
  // an invalid key name with DISP_E_EXCEPTION.
  struct Case {
    const char* what;
    // A std::string because one case holds a zero byte. Its explicit length of 12 counts 3 + 1 + 7
    // + 1 characters, where a plain literal would end after "Wyx".
    std::string line;
    HRESULT result;
    std::string says;
  } cases[] = {
      {"zero byte", std::string("Wyx\0Product\n", 12), E_INVALIDARG,
       "the product key in " + folder + "/DLLPROD.TXT holds the control character 0x00 after \"Wyx\""},
      {"control character", "Wyx\x01Product\n", E_INVALIDARG, "control character 0x01 after \"Wyx\""},
      {"trailing backslash", "Product\\\n", DISP_E_EXCEPTION, "line 15: invalid key name 'Product\\'"},
      {"leading backslash", "\\Product\n", DISP_E_EXCEPTION, "line 15: invalid key name '\\Product'"},
      {"doubled backslash", "Soft\\\\Ware\n", DISP_E_EXCEPTION, "line 15: invalid key name 'Soft\\\\Ware'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qx::ResetRegistry();
    // Opening the stream truncates the file, so each case replaces the line of the case before it.
    std::ofstream(folder + "/DLLPROD.TXT", std::ios::binary) << c.line;
    // Drops any earlier text, so the message read after the call belongs to this case.
    qx::TakeRegistrationError();
    EXPECT_EQ(fourth.registerServer(), c.result);
    std::string why = qx::TakeRegistrationError();
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_FALSE(KeyExists("Wyx")) << "nothing under the text before the zero byte";
    // A refused product key must not fall back to CLSID, which is used when no key is given at
    // all.
    EXPECT_FALSE(KeyExists(std::string("CLSID\\") + kClasses[0].clsid));
    EXPECT_FALSE(KeyExists(kCategory)) << "no script was applied";
  }
  fs::remove_all(folder);

  // The same check for the other source of the key. The message then names the variable instead of
  // a file, and it is compared as a whole.
  setenv("QOR_DEVELOPER_ENV", "Tab\tKey", 1);
  qx::TakeRegistrationError();
  EXPECT_EQ(TheModule().registerServer(), E_INVALIDARG);
  EXPECT_EQ(qx::TakeRegistrationError(),
            "the product key in QOR_DEVELOPER_ENV holds the control character 0x09 after \"Tab\"; a product key "
            "must be printable text");
}

// The resource instance the module manager hands to the host.
HINSTANCE ResourceInstanceOf(const Module& m) {
  CComPtr<IClassFactory> factory;
  if (FAILED(m.getClassObject(CLSID_QXProcessDefModuleMgr, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
    return nullptr;
  CComPtr<IJWCommandProvider> provider;
  if (FAILED(factory->CreateInstance(nullptr, IID_IJWCommandProvider, reinterpret_cast<void**>(&provider))))
    return nullptr;
  // Stays null if the provider does not fill it in, so callers see one failure value for each step
  // that can go wrong.
  HINSTANCE instance = nullptr;
  provider->GetResourceInstance(&instance);
  return instance;
}

TEST_F(RegistrationTest, ModuleHandsOutItsOwnResourcesWithoutAResourceLibrary) {
  HINSTANCE own = ResourceInstanceOf(TheModule());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(qx::afx::FindMenu(own, 349), nullptr);
  EXPECT_NE(qx::afx::FindToolBar(own, 417), nullptr);
  // ASSERT, because the next line dereferences the result.
  ASSERT_NE(qx::afx::FindString(own, 32820), nullptr);
  // By MFC convention the part before the line break is the status bar text and the part after it
  // the tooltip.
  EXPECT_EQ(*qx::afx::FindString(own, 32820), "Create pin feature\nPin");
}

TEST_F(RegistrationTest, ResourceLibraryFromAnAbsoluteFolderReplacesTheModulesOwn) {
  char pattern[] = "/tmp/qx_module_res_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  qx::afx::ResourceSet set;
  set.strings[1] = "replacement";
  // Registered under a full path although no such file is written to the folder, so the module has
  // to find the library by that path alone.
  HINSTANCE library = qx::afx::RegisterResourceLibrary(folder + "/QXProcessDef_res.dll", set);
  ASSERT_NE(library, nullptr);
  const std::string copy = folder + "/libQXProcessDef.so";
  fs::copy_file(QX_MODULE_PATH, copy);
  // Must be set before the load. It is unset again before the resource instance is asked for, so
  // the test passes only if the module reads it while being loaded.
  setenv("QOR_RESPATH", folder.c_str(), 1);  // no trailing separator
  static const Module third = Load(copy);    // kept loaded
  unsetenv("QOR_RESPATH");
  ASSERT_NE(third.handle, nullptr) << dlerror();
  EXPECT_EQ(ResourceInstanceOf(third), library);
  fs::remove_all(folder);
}

TEST_F(RegistrationTest, ClassObjectsServeTheFiveClassesOnly) {
  struct Case {
    const CLSID* clsid;
    const IID* iid;  // the class's default interface
  };
  const Case cases[] = {
      {&CLSID_QXProcessDefModuleMgr, &IID_IQXProcessDefModuleMgr},
      {&CLSID_QXProcessDefMgr, &IID_IQXProcessDefMgr},
      {&CLSID_FeaturePickActor, &IID_IFeaturePickActor},
      {&CLSID_JtPickActor, &IID_IJtPickActor},
      {&CLSID_ToleranceLibrary, &IID_IToleranceLibrary},
  };
  for (const Case& c : cases) {
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(TheModule().getClassObject(*c.clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    CComPtr<IUnknown> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, *c.iid, reinterpret_cast<void**>(&object)), S_OK);
    EXPECT_NE(object.p, nullptr);
    // The factory and the object are both still held here. They are released at the end of each
    // pass, which is what lets the check after the loop expect S_OK.
    EXPECT_EQ(TheModule().canUnloadNow(), S_FALSE) << "an object is alive";
  }
  EXPECT_EQ(TheModule().canUnloadNow(), S_OK);
  // Starts as a non-null value so that the last check proves the failing call cleared it.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(TheModule().getClassObject(IID_IUnknown, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(p, nullptr);
}

TEST_F(RegistrationTest, ClassIdsAreMappedBeforeTheLookUp) {
  CComPtr<IClassFactory> factory;
  // Mapped to a class the module serves.
  qx::SetReferenceGUID(IID_IUnknown, CLSID_JtPickActor);
  // IID_IUnknown is no class of the module and is refused without a mapping, so success here comes
  // from the mapping alone.
  EXPECT_EQ(TheModule().getClassObject(IID_IUnknown, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Released first because the address operator of CComPtr expects an empty pointer and would
  // otherwise lose the reference.
  factory = nullptr;
  // Mapped away from one it serves: the requested id is not tried again.
  qx::SetReferenceGUID(CLSID_JtPickActor, IID_IUnknown);
  // Both mappings are in place now, so following them twice would lead back to CLSID_JtPickActor
  // and succeed. The refusal shows that an id is mapped one step only.
  EXPECT_EQ(TheModule().getClassObject(CLSID_JtPickActor, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            CLASS_E_CLASSNOTAVAILABLE);
  // The mappings must not outlive this test, since others ask for CLSID_JtPickActor and expect it
  // to be served.
  qx::ClearReferenceGUIDs();
}

// Served by the module: opened once (here without a tree to show), closed
// for good.
TEST_F(RegistrationTest, ToleranceLibraryIsServedAndOpensOnce) {
  CComPtr<IToleranceLibrary> library;
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(TheModule().getClassObject(CLSID_ToleranceLibrary, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IToleranceLibrary, reinterpret_cast<void**>(&library)), S_OK);
  EXPECT_EQ(library->ShowTolLibDialog(1), E_FAIL);
  EXPECT_EQ(library->Init(nullptr, nullptr), E_FAIL);
  EXPECT_EQ(library->Init(nullptr, nullptr), E_FAIL);
  // Close succeeds although neither Init did, and the dialog stays refused afterwards.
  EXPECT_EQ(library->Close(), S_OK);
  EXPECT_EQ(library->ShowTolLibDialog(1), E_FAIL);
  // Document calls that arrive after Close are accepted with S_OK, as is the event sent through
  // the sink below, so a late notification is no error for the sender.
  EXPECT_EQ(library->SynchronizeWithPDoc(1, 1), S_OK);
  CComPtr<IAPDocEventSink> sink;
  ASSERT_EQ(library->QueryInterface(IID_IAPDocEventSink, reinterpret_cast<void**>(&sink)), S_OK);
  EXPECT_EQ(sink->Notify(1, nullptr, 0, nullptr), S_OK);
}

TEST_F(RegistrationTest, PickActorsAnswerTheirInterfacesAndRefuseToRunUnbound) {
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(TheModule().getClassObject(CLSID_JtPickActor, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  CComPtr<IJtPickActor2> jt;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IJtPickActor2, reinterpret_cast<void**>(&jt)), S_OK);
  EXPECT_EQ(jt->DoPick(1), E_FAIL);
  double angle = 0;
  EXPECT_EQ(jt->GetTaperAngle(&angle), S_OK);
  // Reading the angle succeeds without a pick and gives -181. The variable started at 0, so the
  // value does come from the actor.
  EXPECT_EQ(angle, -181.0);
  CComPtr<IAPPViewJtPickSink> jtSink;
  ASSERT_EQ(jt->QueryInterface(IID_IAPPViewJtPickSink, reinterpret_cast<void**>(&jtSink)), S_OK);
  // The two sinks differ on a null argument: this one answers E_FAIL, the feature actor's
  // NotifyPick below answers S_OK.
  EXPECT_EQ(jtSink->NotifyJtPick(nullptr), E_FAIL);

  factory = nullptr;
  ASSERT_EQ(TheModule().getClassObject(CLSID_FeaturePickActor, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
            S_OK);
  CComPtr<IFeaturePickActor> feature;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IFeaturePickActor, reinterpret_cast<void**>(&feature)), S_OK);
  EXPECT_EQ(feature->Bind(nullptr, nullptr), E_FAIL);
  // The refused Bind leaves the actor unbound, so ending a pick fails as well.
  EXPECT_EQ(feature->EndPick(), E_FAIL);
  CComPtr<IAPPViewPickSink> pickSink;
  ASSERT_EQ(feature->QueryInterface(IID_IAPPViewPickSink, reinterpret_cast<void**>(&pickSink)), S_OK);
  EXPECT_EQ(pickSink->NotifyPick(nullptr), S_OK);
}

}  // namespace
