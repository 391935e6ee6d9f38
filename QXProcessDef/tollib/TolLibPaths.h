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
// What a copy of the DTD came to.
enum class TolLibDtdCopy {
  kCopied,    // the target holds the source's text (already did, or now)
  kNoSource,  // the source cannot be read, or is the target itself
  kFailed,    // the source was read, the target could not be written
};
// Copies the DTD of sourceFolder into targetFolder, replacing it atomically
// (a target of the same text is left as it is); on kFailed *why (may be
// null) says why the target could not be written.
TolLibDtdCopy TolLibCopyDtd(const std::string& sourceFolder, const std::string& targetFolder,
                            std::string* why = nullptr);
