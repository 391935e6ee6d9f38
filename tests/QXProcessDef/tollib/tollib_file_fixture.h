#pragma once
// The library's view with a folder of the test's own for library files,
// and without an installation (QOR_INSTALL unset) unless a test gives one.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "procmodel/component.h"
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

  // A fresh view, with the library shown, of the process and library
  // documents read from their files; the view open before is closed, its
  // questions answered No. The process document, null when a file could
  // not be read.
  CComPtr<IAPDocument> ReopenView(const std::string& processFile, const std::string& libraryFile) {
    if (viewHandle) {
      qx::afx::Agent().DropAnswers();
      for (int i = 0; i < 4; ++i) qx::afx::Agent().AnswerMessageBox(IDNO);
      host->CloseView(viewHandle);
      qx::afx::Agent().DropAnswers();
    }
    CComPtr<IAPDocument> document = qx::procmodel::NewDocument(), libraryDocument = qx::procmodel::NewDocument();
    if (document->OpenDocument(processFile.c_str()) != S_OK ||
        libraryDocument->OpenDocument(libraryFile.c_str()) != S_OK) {
      ADD_FAILURE() << "the start documents could not be read";
      return nullptr;
    }
    documents.emplace_back(document);
    viewHandle = host->OpenView(document, libraryDocument, {});
    host->ActivateView(viewHandle);
    mgr = ManagerOf(viewHandle);
    impl = static_cast<CQXProcessDefMgr*>(static_cast<IQXProcessDefMgr7*>(static_cast<IQXProcessDefMgr*>(mgr.p)));
    EXPECT_TRUE(Show());
    qx::afx::Agent().ClearShown();
    return document;
  }

  // The library: Holes (datum A; M6, class 1, a size and a position to
  // A; M8, class 2, a size) and Pins (Dowel, class 1).
  struct HolesAndPins {
    CComPtr<IAPNode> m6, m8, dowel;
  };
  HolesAndPins MakeHolesAndPins() {
    HolesAndPins made;
    CComPtr<IAPNode> holes = lib->Part(lib->root(), "Holes");
    CComPtr<IAPDrf> frame = lib->Drf(holes, "A", {lib->Datum(holes, "A", {})});
    made.m6 = lib->Hole(holes, "M6", {0, 0, 0}, {0, 0, 1}, 3.2, 10);
    lib->SizeTolerance(made.m6, "Size", 6.4, 6.6);
    lib->GdtTolerance(made.m6, "Position", 10, 0.2, frame);
    MakeClass(made.m6, 1);
    made.m8 = lib->Hole(holes, "M8", {0, 0, 0}, {0, 0, 1}, 4.2, 10);
    lib->SizeTolerance(made.m8, "Size", 8.4, 8.6);
    MakeClass(made.m8, 2);
    made.dowel = lib->Pin(lib->Part(lib->root(), "Pins"), "Dowel", {0, 0, 0}, {0, 0, 1}, 2, 5);
    MakeClass(made.dowel, 1);
    return made;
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

  // A library file of groups of hole classes, as the window's own Save
  // writes them: each with a size tolerance, notes of that many characters
  // and, with positional, a positional tolerance to datum A (the shape the
  // shipped library's classes and most of a person's have).
  static std::string LibraryOfHoles(int groups, int classesPerGroup, std::size_t notes = 0, bool positional = false) {
    std::string t =
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
        "<kyttollib name=\"Tolerance Library\" version=\"1.0\"\r\n groupcount=\"0\" holecount=\"0\" pincount=\"0\" "
        "planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\r\n";
    const std::string note(notes, 'n');
    int id = 0;
    for (int g = 0; g < groups; ++g) {
      t += "<featgroup name=\"Group " + std::to_string(g) + "\" desc=\"\" notes=\"\">\r\n";
      for (int c = 0; c < classesPerGroup; ++c) {
        const std::string n = std::to_string(++id);
        t += "<featclass name=\"H" + n + "\" featid=\"" + n + "\" desc=\"\" notes=\"" + note +
             "\" type=\"hole\" default=\"false\">\r\n<holefeat\r\nx=\"0.000000\" y=\"0.000000\" z=\"0.000000\"\r\n"
             "i=\"0.000000\" j=\"0.000000\" k=\"1.000000\"\r\nradius=\"4.200000\"\r\nheight=\"10.000000\"\r\n/>\r\n"
             "<tol type=\"size\" category=\"size\">\r\n<sizetol min=\"8.400000\" max=\"8.600000\" type=\"limits\"/>\r\n"
             "</tol>\r\n";
        if (positional)
          t += "<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" modifier=\"mmc\" "
               "size=\"0.200000\" type=\"pos\">\r\n<drf>\r\n<datum label=\"A\" type=\"pri\" modifier=\"none\"/>\r\n"
               "</drf>\r\n</gdttol>\r\n</tol>\r\n";
        t += "<distinfo\r\nsizetype=\"normal\" sizeskew=\"0.000000\" sizekurt=\"0.000000\"\r\n"
             "ortloctype=\"normal\" ortlocskew=\"0.000000\" ortlockurt=\"0.000000\"\r\nformtype=\"normal\" "
             "formskew=\"0.000000\" formkurt=\"0.000000\"\r\n/>\r\n</featclass>\r\n";
      }
      t += "</featgroup>\r\n";
    }
    return t + "</kyttollib>\r\n";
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
