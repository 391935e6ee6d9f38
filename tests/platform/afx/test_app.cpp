/*
 * Tests switching of module states, lookup of strings and icons through the current resource
 * handle, loading of registered resource libraries, application start and stop, and runtime class
 * records. The fixture makes the binary's own state current and points the resource handle at it,
 * so a test that moves the handle sets it back. Libraries registered by path are outside the
 * fixture's cleanup and are unregistered by the tests themselves.
 */
#include "afx_fixture.h"

namespace {

using qx::afx::ResourceSet;

class AppTest : public AfxTest {};

// Each switch lasts until its block ends. The inner one must return to the state current before
// it, which is other and not the one the test began with.
TEST_F(AppTest, ManageStateMakesTheModuleCurrentAndRestoresEvenWhenNested) {
  AFX_MODULE_STATE other("other");
  AFX_MODULE_STATE third("third");
  AFX_MODULE_STATE* mine = AfxGetModuleState();
  {
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(AfxGetModuleState(), &other);
    EXPECT_EQ(AfxGetInstanceHandle(), other.m_hCurrentInstanceHandle);
    {
      AFX_MANAGE_STATE(&third);
      EXPECT_EQ(AfxGetModuleState(), &third);
    }
    EXPECT_EQ(AfxGetModuleState(), &other);
  }
  EXPECT_EQ(AfxGetModuleState(), mine);
}

TEST_F(AppTest, ResourcesLoadFromTheCurrentResourceHandle) {
  ResourceSet own;
  own.strings[100] = "own text";
  own.icons[205] = {"own-icon"};
  UseResources(own);
  ResourceSet lib;
  lib.strings[100] = "library text";
  lib.icons[205] = {"library-icon"};
  HINSTANCE libHandle = qx::afx::RegisterResourceLibrary("/opt/res/QXProcessDef_res.dll", lib);
  ASSERT_NE(libHandle, nullptr);

  CString s;
  ASSERT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "own text");
  // Loading a registered path gives the handle made at registration. Lookups change only once that
  // handle is made the resource handle.
  HINSTANCE loaded = AfxLoadLibrary("/opt/res/QXProcessDef_res.dll");
  ASSERT_EQ(loaded, libHandle);
  AfxSetResourceHandle(loaded);
  ASSERT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "library text");
  EXPECT_EQ(qx::afx::IconName(::LoadIcon(AfxFindResourceHandle(), 205)), "library-icon");
  // Another module's state keeps its own resource handle.
  AFX_MODULE_STATE other("other");
  {
    AFX_MANAGE_STATE(&other);
    // Nothing is registered for this state, so id 100 is not found although the library is still
    // selected in the outer state.
    EXPECT_FALSE(s.LoadString(100));
  }
  // The handle is moved back before the library is freed, so that no later lookup goes through a
  // released one.
  AfxSetResourceHandle(AfxGetInstanceHandle());
  EXPECT_TRUE(AfxFreeLibrary(loaded));
  EXPECT_FALSE(AfxFreeLibrary(loaded));  // loaded once, freed once
  ASSERT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "own text");
  qx::afx::UnregisterResourceLibrary("/opt/res/QXProcessDef_res.dll");
}

// A relative path is refused both when registering and when loading, and an absolute path loads
// only while it is registered.
TEST_F(AppTest, LibraryPathsMustBeAbsoluteAndRegistered) {
  struct Case {
    const char* path;
  };
  ASSERT_NE(qx::afx::RegisterResourceLibrary("/abs/lib_res.dll", {}), nullptr);
  EXPECT_EQ(qx::afx::RegisterResourceLibrary("rel/lib_res.dll", {}), nullptr);
  const Case refused[] = {{""}, {"lib_res.dll"}, {"rel/lib_res.dll"}, {"/abs/other_res.dll"}, {nullptr}};
  for (const auto& c : refused) EXPECT_EQ(AfxLoadLibrary(c.path), nullptr) << (c.path ? c.path : "(null)");
  EXPECT_NE(AfxLoadLibrary("/abs/lib_res.dll"), nullptr);
  qx::afx::UnregisterResourceLibrary("/abs/lib_res.dll");
  EXPECT_EQ(AfxLoadLibrary("/abs/lib_res.dll"), nullptr);
}

TEST_F(AppTest, LoadStringTruncatesIntoTheBuffer) {
  ResourceSet set;
  set.strings[7] = "abcdef";
  UseResources(set);
  // Filled with x so that the terminator is seen to be written: four bytes hold three characters
  // and the closing zero. An unknown id returns 0 and empties the buffer.
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(::LoadString(AfxGetResourceHandle(), 7, buf, 4), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(::LoadString(AfxGetResourceHandle(), 8, buf, 4), 0);
  EXPECT_STREQ(buf, "");
}

// Remembers which state was current during InitInstance, and returns a value from ExitInstance
// that StopApplication is expected to pass on.
struct TestApp : CWinApp {
  TestApp(AFX_MODULE_STATE* s) : CWinApp("Test App", s) {}
  BOOL InitInstance() override {
    seenState = AfxGetModuleState();
    return TRUE;
  }
  int ExitInstance() override { return 5; }
  AFX_MODULE_STATE* seenState = nullptr;
};

TEST_F(AppTest, ApplicationStartsUnderItsOwnModuleState) {
  AFX_MODULE_STATE state("mod");
  TestApp app(&state);
  EXPECT_EQ(state.m_pCurrentWinApp, &app);
  EXPECT_TRUE(qx::afx::StartApplication(&app));
  EXPECT_EQ(app.seenState, &state);
  // The application's state is current only while it starts, and the caller's is back afterwards.
  EXPECT_NE(AfxGetModuleState(), &state);
  EXPECT_EQ(qx::afx::StopApplication(&app), 5);
  {
    AFX_MANAGE_STATE(&state);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(AfxGetAppName(), "Test App");
  }
}

struct Base : CObject {
  DECLARE_DYNAMIC(Base)
};
IMPLEMENT_DYNAMIC(Base, CObject)
struct Derived : Base {
  DECLARE_DYNAMIC(Derived)
};
IMPLEMENT_DYNAMIC(Derived, Base)
// Reports its base's record, as some classes do.
struct Quiet : Base {};

TEST(RuntimeClass, IsKindOfFollowsTheRecordChain) {
  Derived d;
  Quiet q;
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(Base)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "Derived");
  EXPECT_FALSE(Base().IsKindOf(RUNTIME_CLASS(Derived)));
  // Quiet declares no record and so inherits Base's, which makes it a Base by name and by kind.
  EXPECT_STREQ(q.GetRuntimeClass()->m_lpszClassName, "Base");
  EXPECT_FALSE(q.IsKindOf(RUNTIME_CLASS(Derived)));
}

}  // namespace
