#pragma once
// What a GD&T analysis run by a test needs around the module: the results
// dialog's resources beside the frame's, and an installation folder holding
// the engine's message files, named by QOR_INSTALL.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "afx/afx.h"
#include "frame/FrameResources.h"
#include "qxtest/paths.h"
#include "simulation/GdtResultsDialog.h"

namespace qxtest {

// Registered before the module starts; `more` adds a test's own.
inline void RegisterGdtResultsResources(void (*more)(qx::afx::ResourceSet&) = nullptr) {
  qx::afx::ResourceSet set;
  qx::frame::AddFrameResources(set);
  qx::tolerance::AddGdtResultsResources(set);
  if (more) more(set);
  qx::afx::RegisterResources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle, set);
}

// The folder of the installation that holds the message files.
inline std::filesystem::path GdtProgramFolder(const std::filesystem::path& install) {
  return install / "Program" / "ZurEru";
}

// A new installation under the temporary folder, named after the tag and
// this process, with the three message files; QOR_INSTALL names it until
// the test unsets it.
inline std::filesystem::path MakeGdtInstall(const std::string& tag) {
  namespace fs = std::filesystem;
  const fs::path install = fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
  fs::create_directories(GdtProgramFolder(install));
  for (const char* name : {"kc_error.msg", "kc_rules.msg", "kc_rpts.msg"})
    fs::copy_file(DataPath(name), GdtProgramFolder(install) / name, fs::copy_options::overwrite_existing);
  ::setenv("QOR_INSTALL", install.c_str(), 1);
  return install;
}

}  // namespace qxtest
