#pragma once
// The process in a numeric locale that writes a decimal comma, as a host
// program that takes its user's locale may be, for the life of the object;
// "C" again after it. The system's own such locale when it has one, else a
// small one made with localedef in the given folder (only its numbers
// differ from "C"). Without either, active() is false and why() says why.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace qxtest {

class CommaLocale {
 public:
  explicit CommaLocale(const std::string& folder) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
      if (Take(name)) return;
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) {
      m_why = "the system has no locale with a decimal comma, and no localedef to make one";
      return;
    }
    std::filesystem::create_directories(folder);
    m_made = folder;
    const std::string source = folder + "/qx_comma.src";
    std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                             "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                             "END LC_NUMERIC\n";
    // Warnings about the categories left out end localedef with status 1;
    // the locale is there all the same.
    const std::string command =
        "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" + folder + "/qx_comma' >/dev/null 2>&1";
    std::system(command.c_str());
    if (!std::filesystem::exists(folder + "/qx_comma/LC_NUMERIC")) {
      m_why = "localedef could not make a locale with a decimal comma in " + folder;
      return;
    }
    const char* before = std::getenv("LOCPATH");
    m_hadLocPath = before != nullptr;
    if (before) m_locPath = before;
    setenv("LOCPATH", folder.c_str(), 1);
    m_setLocPath = true;
    if (!Take("qx_comma")) m_why = "the locale localedef made in " + folder + " does not load";
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    if (m_setLocPath) {
      if (m_hadLocPath)
        setenv("LOCPATH", m_locPath.c_str(), 1);
      else
        unsetenv("LOCPATH");
    }
    std::error_code ignored;
    if (!m_made.empty()) std::filesystem::remove_all(m_made, ignored);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active() const { return m_active; }
  const std::string& why() const { return m_why; }

 private:
  bool Take(const char* name) {
    if (!std::setlocale(LC_ALL, name)) return false;
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    if (std::string(probe) == "0,5") return m_active = true;
    std::setlocale(LC_ALL, "C");
    return false;
  }

  bool m_active = false;
  std::string m_why;
  bool m_setLocPath = false, m_hadLocPath = false;
  std::string m_locPath;
  std::string m_made;  // the folder of the locale made here
};

}  // namespace qxtest
