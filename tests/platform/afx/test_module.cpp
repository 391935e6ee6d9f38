/*
 * Loads a probe library at run time and checks how code inside it works with the host. Its windows
 * and message boxes must reach the host's window manager and agent, while its application object
 * and string resources stay its own. The tests call the library through functions looked up by
 * name, so it has to stay loaded until its windows are gone.
 */
#include <dlfcn.h>

#include "afx_fixture.h"

namespace {

using namespace qx::afx;

class ModuleTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so the tests reach them by
    // looking them up through this handle.
    m_lib = dlopen(AFX_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_lib, nullptr) << dlerror();
  }
  void TearDown() override {
    AfxTest::TearDown();  // the module's windows go before the module
    if (m_lib) dlclose(m_lib);
  }
  // F is a plain function type, such as int(const char*), and the result is a pointer to it. A
  // missing symbol gives null, so the tests assert on the pointers before calling them.
  template <class F>
  F* Get(const char* name) {
    return reinterpret_cast<F*>(dlsym(m_lib, name));
  }
  void* m_lib = nullptr;
};

TEST_F(ModuleTest, ModuleWindowsAndBoxesMeetTheHostsWindowManagerAndAgent) {
  auto* create = Get<HWND(const char*)>("probe_create_window");
  auto* box = Get<int(const char*)>("probe_message_box");
  ASSERT_TRUE(create && box);
  HWND h = create("from module");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(FindWindowByCaption("from module"), h);
  EXPECT_EQ(ShownOf(ShownKind::Window).size(), 1u);
  // The answer is queued first because the box takes it during the call that shows it.
  Agent().AnswerMessageBox(IDNO);
  EXPECT_EQ(box("Do you wish to save the document?"), IDNO);
  ASSERT_EQ(ShownOf(ShownKind::MessageBox).size(), 1u);
  EXPECT_EQ(ShownOf(ShownKind::MessageBox)[0].caption, "Probe") << "the module's application name";
  EXPECT_TRUE(::DestroyWindow(h));  // the module's object deletes itself
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(ModuleTest, TheModuleHasItsOwnStateAndResources) {
  auto* state = Get<AFX_MODULE_STATE*()>("probe_state");
  auto* strings = Get<void(CString*, CString*)>("probe_strings");
  ASSERT_TRUE(state && strings);
  EXPECT_NE(state(), AfxGetStaticModuleState());
  EXPECT_EQ(state()->m_moduleName, "afx_probe") << "named after its file";
  ASSERT_NE(state()->m_pCurrentWinApp, nullptr);
  EXPECT_STREQ(state()->m_pCurrentWinApp->m_pszAppName, "Probe");
  EXPECT_EQ(AfxGetStaticModuleState()->m_pCurrentWinApp, nullptr) << "the module's application is not the host's";
  ResourceSet mine;
  mine.strings[1] = "host string";
  // The host's string must differ from the module's, or the two lookups below could not show which
  // resources each one used.
  UseResources(mine);
  CString asCaller, asModule;
  strings(&asCaller, &asModule);
  EXPECT_STREQ(asCaller, "host string");
  EXPECT_STREQ(asModule, "module string");
  EXPECT_EQ(AfxGetModuleState(), AfxGetStaticModuleState()) << "restored after the call";
  char path[4096];
  DWORD n = ::GetModuleFileName(state()->m_hCurrentInstanceHandle, path, sizeof path);
  EXPECT_EQ(std::string(path, n), AFX_PROBE_PATH);
  char small[8];
  // A path too long for the buffer is cut to fit, and the buffer's size is returned: 8 here, for 7
  // characters and the terminating null.
  EXPECT_EQ(::GetModuleFileName(state()->m_hCurrentInstanceHandle, small, sizeof small), sizeof small);
  EXPECT_EQ(std::string(small), std::string(AFX_PROBE_PATH).substr(0, 7));
  // A handle that belongs to no loaded module gives a length of 0.
  EXPECT_EQ(::GetModuleFileName(reinterpret_cast<HMODULE>(0x1), path, sizeof path), 0u);
}

}  // namespace
