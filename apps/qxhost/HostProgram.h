#pragma once
// The stand-in host as a person runs it: loads and registers the module,
// starts its module manager, opens process views and plays session
// commands, printing what the module shows.
#include <dlfcn.h>

#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/ptr.h"
#include "hostimpl/host.h"

namespace qxhost {

struct Options {
  std::string modulePath;
  std::string hivePath;
  bool journal = false;
  // Host faults armed before the module starts: "Interface::Method", the
  // call number and the result.
  struct Fault {
    std::string method;
    int nth;
    HRESULT hr;
  };
  std::vector<Fault> faults;
};

class HostProgram {
 public:
  HostProgram(Options options, std::ostream& out);
  ~HostProgram();
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;

  // Loads, registers and starts the module; false (with a printed reason)
  // when the module cannot be brought up.
  bool Start();
  // One session line; false when it was not understood or failed (the
  // reason is printed). Blank lines and '#' comments do nothing.
  bool Execute(const std::string& line);
  // Plays lines from a stream; the number of failed lines. Relative paths
  // in the lines are taken from baseDir (empty: the current folder).
  int Play(std::istream& in, const std::string& baseDir = {});
  // Closes every open view and stops the module.
  void Stop();

  static std::string Help();

 private:
  // One line, without the checks that follow every command.
  bool Run(const std::string& line);
  bool OpenDocument(const std::string& path, const std::string& libraryPath = std::string());
  // Opens a read document (and its library) as a new view. With
  // readLibrary, the module fills the view's library before the view is
  // announced: from libraryFile, or (empty) from the file the document
  // names.
  bool OpenView(CComPtr<IAPDocument> doc, CComPtr<IAPDocument> library, const std::string& libraryFile = {},
                bool readLibrary = false);
  // The module's reader on a library file (a null view only checks it; an
  // empty path reads the file the view's document names); false, with the
  // reason printed (as an error when required), when it cannot be read.
  bool ReadLibraryFile(IProcessViewManager* view, const std::string& path, bool required = true);
  bool NewDocument();
  // Every control of a dialog (the topmost one when caption is empty).
  bool Controls(const std::string& caption);
  // The paths of tree items, each one name under the path above it, so
  // that the lines of a deep tree share what their paths begin with; one
  // path is one number, whichever item it was met at.
  struct TreePaths {
    static constexpr std::size_t kTop = static_cast<std::size_t>(-1);
    std::size_t Of(std::size_t above, const std::string& name);
    std::string Text(std::size_t path) const;  // the names from the top, '/'-separated
    std::vector<std::pair<std::size_t, std::string>> entries;  // above, name
    std::map<std::pair<std::size_t, std::string>, std::size_t> numbers;
  };
  // The shown process tree: one entry per item, its path and what it shows.
  struct TreeLine {
    std::size_t path;
    std::string shows;
  };
  HWND ShownTree() const;
  // selected: the selected item's path, kTop for none.
  std::vector<TreeLine> TreeLines(HWND tree, TreePaths& paths, std::size_t* selected) const;
  void PrintTreeChanges(const TreePaths& paths, const std::vector<TreeLine>& before, std::size_t selectedBefore,
                        const std::vector<TreeLine>& after, std::size_t selectedAfter);
  bool CloseView(ULONG view);
  ULONG ViewByNumber(const std::string& word) const;
  void Report();
  bool FindModuleManager(CLSID* clsid);
  bool ServeModuleClasses();

  Options options_;
  std::ostream& out_;
  void* library_ = nullptr;
  std::unique_ptr<qx::host::Host> host_;
  CComPtr<IUnknown> moduleManager_;
  ULONG moduleHandle_ = 0;
  std::vector<ULONG> views_;  // in opening order; closed ones are 0
  std::vector<CLSID> served_;
  std::vector<CComPtr<IAPDocument>> documents_;
  // Tolerance libraries, kept apart so documents_ stays one per view.
  std::vector<CComPtr<IAPDocument>> libraries_;
  std::string baseDir_;
  bool started_ = false;
  // The last popup menu shown, as it read; whether the next one is printed
  // whole (`menu`).
  std::vector<std::string> lastPopup_;
  bool printPopup_ = false;
  bool stopped_ = false;
  // What has been printed of the frame's records.
  size_t menus_ = 0, toolbars_ = 0, dynamic_ = 0, sets_ = 0, status_ = 0, titles_ = 0, secondary_ = 0,
         journalCalls_ = 0;
};

}  // namespace qxhost
