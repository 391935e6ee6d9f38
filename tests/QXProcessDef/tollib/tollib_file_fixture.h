#pragma once
// The library's view with a folder of the test's own for library files,
// and without an installation (QOR_INSTALL unset) unless a test gives one.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "procmodel/journal.h"
#include "qxtest/file_text.h"
#include "tollib/CTolLibFile.h"
#include "tollib_fixture.h"

class TolLibFileTest : public TolLibTest {
 protected:
  void SetUp() override {
    if (const char* install = std::getenv("QOR_INSTALL")) savedInstall = install, hadInstall = true;
    ::unsetenv("QOR_INSTALL");
    folder = std::filesystem::temp_directory_path() /
             ("tollib_files_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TolLibTest::SetUp();
    // The dialog finds its template through the current resource handle.
    HINSTANCE current = AfxGetResourceHandle();
    if (current != AfxGetStaticModuleState()->m_hCurrentInstanceHandle) {
      const qx::afx::ResourceSet* found = qx::afx::FindResources(current);
      qx::afx::ResourceSet merged = found ? *found : qx::afx::ResourceSet{};
      qx::frame::AddFrameResources(merged);
      qx::tollib::AddTolLibResources(merged);
      qx::afx::RegisterResources(current, merged);
    }
  }

  void TearDown() override {
    qx::procmodel::ClearFaults();
    TolLibTest::TearDown();
    std::filesystem::remove_all(folder);
    if (hadInstall)
      ::setenv("QOR_INSTALL", savedInstall.c_str(), 1);
    else
      ::unsetenv("QOR_INSTALL");
  }

  // An installation folder of the test's own holding the shipped files.
  std::string Install() {
    const std::filesystem::path zur = folder / "install" / "Program" / "ZurEru";
    std::filesystem::create_directories(zur);
    for (const char* name : {"tl_standard.dtd", "tl_standard.xml"})
      std::filesystem::copy_file(DataFile(name), zur / name, std::filesystem::copy_options::overwrite_existing);
    ::setenv("QOR_INSTALL", (folder / "install").c_str(), 1);
    return zur.string() + "/";
  }

  std::string Path(const std::string& name) const { return (folder / name).string(); }
  static std::string Read(const std::string& path) { return qxtest::ReadFile(path); }
  static void Write(const std::string& path, const std::string& text) { qxtest::WriteFile(path, text); }
  static std::string Fixture(const std::string& name) {
    return std::string(QX_SOURCE_DIR) + "/tests/fixtures/tollib/" + name;
  }
  static std::string DataFile(const std::string& name) { return std::string(QX_SOURCE_DIR) + "/data/" + name; }
  // The DTD into a folder under the test's.
  void PlaceDtd(const std::string& sub = "") const {
    std::filesystem::create_directories(folder / sub);
    std::filesystem::copy_file(DataFile("tl_standard.dtd"), folder / sub / "tl_standard.dtd",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // A library file of the test's folder, with the DTD beside it.
  std::string File(const std::string& name, const std::string& text) {
    PlaceDtd();
    Write(Path(name), text);
    return Path(name);
  }

  // A fixture file copied into the test's folder beside the DTD.
  std::string Copy(const std::string& fixture) {
    const std::string name = std::filesystem::path(fixture).filename().string();
    return File(name, Read(fixture));
  }

  // The library as the writer gives it now.
  static std::string Written(CTolLibDialog* dialog) {
    CTolLibFile file(dialog);
    std::string text;
    EXPECT_TRUE(file.FormatLibrary(&text));
    return text;
  }
  // Reads a file under the root; the count of elements it could not read.
  static int ReadInto(CTolLibDialog* dialog, const std::string& path, bool renumber = false, bool* ok = nullptr) {
    CTolLibFile file(dialog);
    const bool read = file.ReadFile(path.c_str(), dialog->RootItem(), renumber);
    if (ok) *ok = read;
    for (long i = 0; !ok && !read && i < file.Errors().GetCount(); ++i) {
      const char* text = nullptr;
      long flag = 0;
      file.Errors().GetMessage(i, &text, &flag);
      ADD_FAILURE() << text;
    }
    return read ? file.Abandoned() : -1;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& e : Boxes()) out.push_back(e.text);
    return out;
  }

  std::filesystem::path folder;
  std::string savedInstall;
  bool hadInstall = false;
};
