/*
 * Tests of creating COM objects by class id, either from a class object registered in the process
 * or from a server library whose path is read from the registry. The class table, the registry,
 * the GUID mappings and one environment variable are shared by the whole process, so the fixture
 * resets them around each test. The server tests open the library a second time to call its
 * exports directly: it has to register itself before a class can be created, and is then asked
 * whether it may unload. The last two tests cover the GUID mapping and the record of which module
 * serves a class.
 */
#include "com/creation.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "com/registry.h"
#include "hive_dump.h"
#include "test_server.h"

// Neither Gadget nor Gizmo lists this interface in its map, so asking for it reaches the
// E_NOINTERFACE path of a class that does exist.
struct INotThere : IUnknown {
 protected:
  ~INotThere() = default;
};
QX_DEFINE_IID(INotThere, "{5A1D2C3B-0000-4000-8000-0000000000FF}");
QX_DEFINE_CLSID(Gadget, "{5A1D2C3B-0000-4000-8000-000000000010}");
// Used for the failure cases, where no class object or server answers to it, and as the target of
// a GUID mapping.
QX_DEFINE_CLSID(Unserved, "{5A1D2C3B-0000-4000-8000-000000000011}");

LONG QxTestSharedObjectLocks();

namespace {

class Gadget : public qx::ComObject<IWidget> {
 public:
  // With this false, creation with an outer object ends in CLASS_E_NOAGGREGATION, which the first
  // test checks.
  static constexpr bool kAggregatable = false;
  QX_BEGIN_INTERFACE_MAP(Gadget)
  QX_INTERFACE_ENTRY(IWidget)
  QX_END_INTERFACE_MAP()
  int Answer() override { return 7; }
};

// Differs from Gadget in its answer, 8 instead of 7, so a test can tell which of the two a class
// id leads to.
class Gizmo : public qx::ComObject<IWidget> {
 public:
  QX_BEGIN_INTERFACE_MAP(Gizmo)
  QX_INTERFACE_ENTRY(IWidget)
  QX_END_INTERFACE_MAP()
  int Answer() override { return 8; }
};

// Resolves links and relative parts so that two spellings of one file compare equal. A path that
// cannot be resolved comes back unchanged.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// The test server, opened once more by the test itself to reach its other
// entry points.
class Server {
 public:
  // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL keeps
  // the library's symbols out of the lookup for others. Loads are counted, so the dlclose in the
  // destructor gives back only this one.
  Server() : lib_(::dlopen(QX_TEST_SERVER, RTLD_NOW | RTLD_LOCAL)) {}
  ~Server() {
    if (lib_) ::dlclose(lib_);
  }
  bool Loaded() const { return lib_ != nullptr; }
  // Finds an export by name and calls it. The cast is unchecked, so the entry must take no
  // arguments and return an HRESULT; a name that is not exported gives E_NOTIMPL.
  HRESULT Call(const char* entry) const {
    auto fn = reinterpret_cast<HRESULT (*)()>(::dlsym(lib_, entry));
    return fn ? fn() : E_NOTIMPL;
  }

 private:
  void* lib_;
};

class Creation : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::ResetRegistry();
    // The variable changes which registry key is searched, so a value from the surrounding shell
    // would change the results. It is copied into a string because the pointer from getenv need
    // not survive later changes to the environment.
    if (const char* p = std::getenv("QOR_DEVELOPER_ENV")) saved_ = p;
    ::unsetenv("QOR_DEVELOPER_ENV");
  }
  void TearDown() override {
    // Covers a test that stopped before its own revoke. Where nothing is registered the call
    // returns S_FALSE, so the result can be ignored.
    qx::RevokeClassObject(CLSID_Gadget);
    qx::ClearReferenceGUIDs();
    qx::ResetRegistry();
    if (saved_) ::setenv("QOR_DEVELOPER_ENV", saved_->c_str(), 1);
  }

  static HRESULT Create(REFCLSID clsid, CComPtr<IWidget>& out, IUnknown* outer = nullptr) {
    return QORCoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IID_IWidget, reinterpret_cast<void**>(&out));
  }
  // Writes the server path as the unnamed value of root\{clsid}\InprocServer32 under
  // HKEY_CLASSES_ROOT. The root is "CLSID" for the ordinary place; a product key would go in the
  // same position.
  static void Serve(const std::string& root, REFCLSID clsid, const std::string& path) {
    comtest::Put(HKEY_CLASSES_ROOT, root + "\\" + qx::FormatGuid(clsid) + "\\InprocServer32", "", path);
  }

  std::optional<std::string> saved_;
};

TEST_F(Creation, ServesClassesRegisteredInProcess) {
  ASSERT_EQ(qx::RegisterClass<Gadget>(CLSID_Gadget), S_OK);
  Serve("CLSID", CLSID_Gadget, "/nonexistent/libGadget.so");  // the in-process class wins
  CComPtr<IWidget> w;
  ASSERT_EQ(Create(CLSID_Gadget, w), S_OK);
  EXPECT_EQ(w->Answer(), 7);

  // The pointer starts as a non-null dummy so that the check for null proves the failing call
  // cleared it.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(QORCoCreateInstance(CLSID_Gadget, nullptr, CLSCTX_INPROC_SERVER, IID_INotThere, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  p = reinterpret_cast<void*>(1);
  EXPECT_EQ(QORCoCreateInstance(CLSID_Gadget, w, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(p, nullptr);

  ASSERT_EQ(qx::RegisterClass<Gizmo>(CLSID_Gadget), S_OK) << "a later class object replaces the first";
  CComPtr<IWidget> w2;
  ASSERT_EQ(Create(CLSID_Gadget, w2), S_OK);
  EXPECT_EQ(w2->Answer(), 8);

  EXPECT_EQ(qx::RevokeClassObject(CLSID_Gadget), S_OK);
  // A second revoke finds nothing and says so with S_FALSE, which is still a success code.
  EXPECT_EQ(qx::RevokeClassObject(CLSID_Gadget), S_FALSE);
  qx::ResetRegistry();  // drops the shadowed hive entry too
  CComPtr<IWidget> w3;
  EXPECT_EQ(Create(CLSID_Gadget, w3), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(qx::RegisterClassObject(CLSID_Gadget, nullptr), E_POINTER);
}

TEST_F(Creation, LoadsARegisteredServerThroughTheHive) {
  Server server;
  ASSERT_TRUE(server.Loaded()) << ::dlerror();
  ASSERT_EQ(server.Call("DllRegisterServer"), S_OK);
  const std::string key = "CLSID\\" + qx::FormatGuid(CLSID_TestWidget) + "\\InprocServer32";
  EXPECT_EQ(RealPath(comtest::Get(HKEY_CLASSES_ROOT, key, "")), RealPath(QX_TEST_SERVER))
      << "the server registers its own path";
  EXPECT_EQ(comtest::Get(HKEY_CLASSES_ROOT, key, "ThreadingModel"), "Apartment");

  ASSERT_EQ(QxTestSharedObjectLocks(), 1) << "a shared library counts its own objects";
  // Taken before the widget exists, so an equal count later shows that the server's object added
  // nothing to the host's.
  const LONG hostLocks = qx::ThisModule().GetLockCount();
  {
    // The inner scope releases the widget before the next question: DllCanUnloadNow answers
    // S_FALSE while it lives and S_OK once it is gone.
    CComPtr<IWidget> w;
    ASSERT_EQ(Create(CLSID_TestWidget, w), S_OK);
    EXPECT_EQ(w->Answer(), 42);
    EXPECT_EQ(server.Call("DllCanUnloadNow"), S_FALSE) << "the server's object holds the server";
    EXPECT_EQ(qx::ThisModule().GetLockCount(), hostLocks) << "and not the host program";
  }
  EXPECT_EQ(server.Call("DllCanUnloadNow"), S_OK);

  ASSERT_EQ(server.Call("DllUnregisterServer"), S_OK);
  // Unregistering removes the class key but leaves the empty CLSID key above it.
  EXPECT_EQ(comtest::Dump(), "HKCR\nHKCR\\CLSID\nHKCU\n");
  CComPtr<IWidget> w;
  EXPECT_EQ(Create(CLSID_TestWidget, w), REGDB_E_CLASSNOTREG);
}

TEST_F(Creation, LooksUnderTheProductKeyFirstThenUnderClsid) {
  ::setenv("QOR_DEVELOPER_ENV", "Wyx\\Product", 1);
  Server server;
  // The variable is already set at this point, so the server writes its keys under the product key
  // and creates no CLSID key.
  ASSERT_EQ(server.Call("DllRegisterServer"), S_OK);
  EXPECT_TRUE(comtest::Exists(HKEY_CLASSES_ROOT, "Wyx\\Product\\" + qx::FormatGuid(CLSID_TestWidget)));
  EXPECT_FALSE(comtest::Exists(HKEY_CLASSES_ROOT, "CLSID"));
  // A path that cannot load: had CLSID been read first, the creation below would fail with
  // CO_E_DLLNOTFOUND.
  Serve("CLSID", CLSID_TestWidget, "/nonexistent/libShadowed.so");
  CComPtr<IWidget> w;
  ASSERT_EQ(Create(CLSID_TestWidget, w), S_OK) << "the product key comes first";
  w = nullptr;

  ::unsetenv("QOR_DEVELOPER_ENV");
  EXPECT_EQ(Create(CLSID_TestWidget, w), CO_E_DLLNOTFOUND) << "without the variable only CLSID is read";

  ::setenv("QOR_DEVELOPER_ENV", "Other Product", 1);
  // Overwrites the bad path. "Other Product" has no key at all, so success can only come through
  // CLSID.
  Serve("CLSID", CLSID_TestWidget, QX_TEST_SERVER);
  EXPECT_EQ(Create(CLSID_TestWidget, w), S_OK) << "falls back to CLSID";
}

TEST_F(Creation, FailsClearlyWithANullOutPointer) {
  struct Case {
    const char* what;
    const char* server;  // null: nothing registered
    CLSID clsid;
    DWORD clsctx;
    HRESULT want;
  } cases[] = {
      {"class not registered", nullptr, CLSID_Unserved, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"empty server path", "", CLSID_Unserved, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
      {"library missing", "/nonexistent/libNone.so", CLSID_Unserved, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"not a library", QX_SOURCE_DIR "/CMakeLists.txt", CLSID_Unserved, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
      {"no entry point", QX_TEST_NO_ENTRY, CLSID_Unserved, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
      {"server does not serve the class", QX_TEST_SERVER, CLSID_Unserved, CLSCTX_INPROC_SERVER,
       CLASS_E_CLASSNOTAVAILABLE},
      {"no class context", QX_TEST_SERVER, CLSID_TestWidget, 0, E_INVALIDARG},
  };
  // Each case starts from an empty registry. A null server writes no key and "" writes an empty
  // path, yet both count as not registered. In the last case the server and class are good, so
  // only the zero class context can cause the E_INVALIDARG.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qx::ResetRegistry();
    if (c.server) Serve("CLSID", c.clsid, c.server);
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(QORCoCreateInstance(c.clsid, nullptr, c.clsctx, IID_IWidget, &p), c.want);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(QORCoCreateInstance(CLSID_Unserved, nullptr, CLSCTX_INPROC_SERVER, IID_IWidget, nullptr), E_POINTER);
}

TEST_F(Creation, ReferenceGuidIsTheIdentityUnlessMapped) {
  CLSID out{};
  ASSERT_EQ(QORGetReferenceGUID(CLSID_Gadget, &out), S_OK);
  EXPECT_EQ(out, CLSID_Gadget);
  qx::SetReferenceGUID(CLSID_Gadget, CLSID_Unserved);
  ASSERT_EQ(QORGetReferenceGUID(CLSID_Gadget, &out), S_OK);
  EXPECT_EQ(out, CLSID_Unserved);
  ASSERT_EQ(QORGetReferenceGUID(CLSID_Unserved, &out), S_OK);
  EXPECT_EQ(out, CLSID_Unserved) << "a mapping goes one way";
  // Mapping an id to itself brings back the identity.
  qx::SetReferenceGUID(CLSID_Gadget, CLSID_Gadget);
  ASSERT_EQ(QORGetReferenceGUID(CLSID_Gadget, &out), S_OK);
  EXPECT_EQ(out, CLSID_Gadget);
  EXPECT_EQ(QORGetReferenceGUID(CLSID_Gadget, nullptr), E_POINTER);
}

TEST_F(Creation, RecordsWhichModuleServesAClass) {
  // Made-up handles will do, since the test only compares them.
  HINSTANCE a = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x1000});
  HINSTANCE b = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x2000});
  EXPECT_EQ(QORUnregisterClass(CLSID_Gadget, a), S_FALSE) << "nothing to forget yet";
  EXPECT_EQ(QORRegisterClass(CLSID_Gadget, a), S_OK);
  EXPECT_EQ(qx::RegisteredClassModule(CLSID_Gadget), a);
  EXPECT_EQ(QORUnregisterClass(CLSID_Gadget, b), S_FALSE) << "another module's class is left alone";
  // Registering from b takes the class over from a without an unregister in between.
  EXPECT_EQ(QORRegisterClass(CLSID_Gadget, b), S_OK);
  EXPECT_EQ(qx::RegisteredClassModule(CLSID_Gadget), b);
  EXPECT_EQ(QORUnregisterClass(CLSID_Gadget, b), S_OK);
  EXPECT_EQ(qx::RegisteredClassModule(CLSID_Gadget), nullptr);
}

}  // namespace
