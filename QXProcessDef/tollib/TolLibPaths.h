#pragma once
// File names of the tolerance library: the installation's default library
// and DTD, folders of library files, the same-file test and the copy of the
// DTD beside a written library.
#include <optional>
#include <string>

inline constexpr const char* kTolLibDtdName = "tl_standard.dtd";
inline constexpr const char* kTolLibDefaultName = "tl_standard.xml";

// "$QOR_INSTALL/Program/ZurEru/"; none when the variable is unset or empty.
std::optional<std::string> TolLibInstallFolder();
// The installation's default library; none without QOR_INSTALL.
std::optional<std::string> TolLibDefaultFile();
// The folder of a path with its trailing separator; "" (the current
// folder) for a bare name.
std::string TolLibFolderOf(const std::string& path);
// The path made absolute against the current folder; as given when it
// cannot be.
std::string TolLibAbsolute(const std::string& path);
// True when both paths name one existing file (links and different
// spellings included).
bool TolLibSameFile(const std::string& a, const std::string& b);
// Copies the DTD of sourceFolder into targetFolder, replacing it
// atomically; false when the source cannot be read, both name the same
// file or the write fails.
bool TolLibCopyDtd(const std::string& sourceFolder, const std::string& targetFolder);
