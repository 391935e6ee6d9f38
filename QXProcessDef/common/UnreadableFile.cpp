/*
 * Turns a failed read of a chosen file into words and tells the host when the file itself was the
 * cause. The message and the notes rest on one probe that opens the file afresh, so they report
 * its state when asked, not when the reader failed.
 */
#include "common/UnreadableFile.h"

#include <filesystem>
#include <system_error>

#include "afx/useragent.h"
#include "common/OutOfMemory.h"
#include "files/file_descriptor.h"
#include "files/regular_file.h"

namespace qx {

std::string UnreadableFileReason(const std::string& path) {
  std::string why;
  const qx::files::FileDescriptor fd(qx::files::OpenRegularFile(path, &why));
  return fd ? std::string() : path + ": " + why;
}

std::string OversizedFileReason(const std::string& path, std::uintmax_t most, const char* kind) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  // A file of exactly most bytes passes: with most at 100, 101 bytes is the first size to be
  // reported.
  if (error || bytes <= most) return {};
  return path + ": the file holds " + std::to_string(bytes) + " bytes, more than the " + std::to_string(most) +
         " bytes " + kind + " may hold";
}

std::string CannotOpenMessage(const char* words, const std::string& path) {
  const std::string why = UnreadableFileReason(path);
  return std::string(words) + "\n" + (why.empty() ? path : why);
}

bool NoteChosenFileUnopened(const std::string& path) {
  const std::string why = UnreadableFileReason(path);
  if (!why.empty()) qx::afx::Agent().CommandFailed("a file chosen to read could not be opened: " + why);
  return !why.empty();
}

bool NoteChosenFileUnread(const std::string& path, bool outOfMemory) {
  if (!outOfMemory) return NoteChosenFileUnopened(path);
  NoteOutOfMemory();
  return true;
}

}  // namespace qx
