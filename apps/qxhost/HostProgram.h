#pragma once
// The stand-in host as a person runs it: loads and registers the module,
// starts its module manager, opens process views and plays session
// commands, printing what the module shows.
#include <dlfcn.h>

#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "afx/commandnames.h"
#include "afx/linereader.h"
#include "afx/nameprinter.h"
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

    // A fault as a `fault` line and --fault write it: the call number 1 to
    // INT_MAX, the result 32 bits written signed or not (0x80004005);
    // false when either is no such whole number. The method is not checked.
    static bool Read(std::string method, const std::string& nth, const std::string& result, Fault& fault);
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
  // What a line that fails does to the lines after it: a session file
  // stops there; a person typing at standard input reads the reason and
  // goes on.
  enum class AfterFailure { kStop, kGoOn };
  // Plays lines from a stream; the number of failed lines. Relative paths
  // in the lines are taken from baseDir (empty: the current folder).
  int Play(std::istream& in, const std::string& baseDir, AfterFailure afterFailure);
  // Closes every open view and stops the module. A view whose close did
  // not save it (its save cancelled or failed) goes with the program: said
  // so, with its changes unsaved.
  void Stop();

  static std::string Help();

 private:
  // A text the module shows, as printed: the files in the current folder
  // (which dialogs hand over with their full paths) named from there, the
  // folder cut only where it leads a full path.
  std::string Printed(std::string text) const;
  // A session line, read by the one reader of the user agent's lines.
  using Line = qx::afx::LineReader;
  // What a line's first word does, and how the host takes it.
  struct Verb {
    // Says why (Refuse) and answers false when the line fails.
    bool (HostProgram::*run)(const Line&);
    // A command uses the answers queued before it (an answer it leaves is
    // an error, whatever the command, echo and help too); an answer or a
    // dialog script waits for the command after it.
    enum class Kind { kCommand, kAnswer } kind;
    // What the command changed in the shown tree is printed (not for one
    // that prints the tree whole or shows another: a view opened, closed or
    // switched).
    bool printsTreeChanges;
  };
  static const Verb& VerbOf(const std::string& word);
  // One line, without the checks that follow every command.
  bool Run(const Verb& verb, const Line& line);
  // Keeps why the line fails, said once what the command did to the tree
  // is printed; false.
  bool Refuse(const std::string& why);
  // A menu command or toolbar button chosen (`what` names it): true when
  // its command ran; else refused as grayed, or with the command's own
  // reason (memory that ran out among them).
  bool Chosen(HRESULT hr, const std::string& what);
  bool Picked(HRESULT hr, const std::string& what);
  // opened; what the frame recorded is printed when the view did not open
  // (it may have shown and gone).
  bool Reported(bool opened);
  bool DoHelp(const Line& line);
  bool DoEcho(const Line& line);
  bool DoOpen(const Line& line);
  bool DoNew(const Line& line);
  bool DoActivate(const Line& line);
  bool DoDeactivate(const Line& line);
  bool DoLose(const Line& line);
  bool DoClose(const Line& line);
  bool DoControls(const Line& line);
  bool DoMenu(const Line& line);
  // tree, rclick, lclick, check and menu.
  bool DoClick(const Line& line);
  // The command a command, button or state line names after its verb, by
  // its id or its name; refused with the reason when it names none.
  bool CommandOf(const Line& line, const qx::afx::CommandNames& names, UINT& id);
  bool DoCommand(const Line& line);
  bool DoButton(const Line& line);
  bool DoState(const Line& line);
  bool DoStatus(const Line& line);
  bool DoFields(const Line& line);
  bool DoWindows(const Line& line);
  bool DoModel(const Line& line);
  bool DoJtLink(const Line& line);
  bool DoView(const Line& line);
  bool DoSkipResults(const Line& line);
  bool DoFaces(const Line& line);
  bool DoPick(const Line& line);
  bool DoJournal(const Line& line);
  bool DoFault(const Line& line);
  bool DoAgent(const Line& line);
  // A relative name the current folder does not hold, found beside the
  // session file (as the demo reads its data); else the name as typed.
  std::string FoundBesideSession(const std::string& name) const;
  // The document of the active view, or null.
  IAPDocument* ActiveDocument() const;
  static CComPtr<IAPElement> ElementAt(qx::host::ProcessView& view, const std::string& path);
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
  // Every control of a dialog (the topmost one when caption is empty), the
  // number-th of its caption when number is not 0.
  bool Controls(const std::string& caption, int number);
  // `windows`: every top-level window, numbered where captions are shared.
  void DescribeOpenWindows();
  // Whether a line has exactly `words` words (its verb included), none a
  // ';'; refused with usage (and what is more) when not.
  bool Takes(const Line& line, std::size_t words, const std::string& usage);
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
  // stopping: the host goes next, and a view that stays open goes with it;
  // the view is said closed only when a save then would have written
  // nothing new, else what it would have written is named.
  bool CloseView(ULONG view, bool stopping = false);
  // What a save of the view would write that its last save did not, as the
  // module names it (empty: nothing; of a view closed, as its close left
  // it); false when the module cannot tell.
  bool Unsaved(ULONG view, std::vector<std::string>* parts) const;
  ULONG ViewByNumber(const std::string& word) const;
  // The view at views_[index] as the host names it: its number and title.
  std::string ViewName(std::size_t index) const;
  // Why the line just run did not do what it asked (a scripted step that
  // did not happen, a file not written, what the module said failed), and
  // forgets it all; empty when it did.
  std::string LineFailure();
  bool ModuleHasCommand(UINT id) const;
  bool OnStaticToolBar(UINT id) const;
  // The resources the module shows its menus and toolbars from.
  HINSTANCE ModuleResources() const;
  // The module's commands by name: those of the menus and toolbars it has
  // added, as they stand.
  qx::afx::CommandNames Commands() const;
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
  // Views whose open recorded a library other than their document's file
  // names: a save writes that name.
  std::set<ULONG> libraryRecordedAtOpen_;
  std::vector<CLSID> served_;
  std::vector<CComPtr<IAPDocument>> documents_;
  // Tolerance libraries, kept apart so documents_ stays one per view.
  std::vector<CComPtr<IAPDocument>> libraries_;
  std::string baseDir_;
  // How names are printed: files from the current folder.
  qx::afx::NamePrinter names_;
  bool started_ = false;
  // The last popup menu shown, as it read; whether the next one is printed
  // whole (`menu`).
  std::vector<std::string> lastPopup_;
  bool printPopup_ = false;
  bool stopped_ = false;
  // Why the line under way fails, as its command first refused it.
  std::string refusal_;
  // What has been printed of the frame's records.
  size_t menus_ = 0, toolbars_ = 0, dynamic_ = 0, sets_ = 0, status_ = 0, titles_ = 0, secondary_ = 0,
         journalCalls_ = 0;
};

}  // namespace qxhost
