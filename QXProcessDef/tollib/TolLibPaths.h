#pragma once
// File names of the tolerance library: the installation's default library
// and DTD, folders of library files, the same-file test and what the copy of
// the DTD beside a written library writes.
#include <cstdint>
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
// The largest DTD copied beside a library: it is held whole to be written
// in one step with the library. Far beyond any DTD of a library (the
// installed one is 3 KB) and the 48 MiB a reader lets a document type take.
inline constexpr std::uint64_t kTolLibMaxDtdBytes = std::uint64_t{64} << 20;
// What a copy of the DTD of one folder into another writes.
struct TolLibDtdCopy {
  bool found = false;               // the source was read (and is not the target itself)
  std::optional<std::string> text;  // the text to write; none when the target holds it already
  std::string refusal;              // "<source>: larger than N bytes": nothing to write, nothing read
};
// The copy of the DTD of sourceFolder into targetFolder; nothing is written.
TolLibDtdCopy TolLibDtdCopyInto(const std::string& sourceFolder, const std::string& targetFolder);
