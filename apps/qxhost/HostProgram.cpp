#include "HostProgram.h"

#include "QualityDisplay.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <system_error>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "afx/afx.h"
#include "afx/commandnames.h"
#include "afx/imagelist.h"
#include "afx/nameprinter.h"
#include "afx/propsheet.h"
#include "afx/treectrl.h"
#include "afx/useragent.h"
#include "afx/wm.h"
#include "com/bstr.h"
#include "com/object.h"
#include "com/creation.h"
#include "com/registrar.h"
#include "com/registry.h"
#include "ModelDescription.h"
#include "ViewDescription.h"
#include "ProductKey.h"
#include "curvefit/CurveFit.h"
#include "extension/ExtensionServers.h"
#include "files/atomic_file.h"
#include "procmodel/component.h"
#include "simmodel/CKytSimModel.h"
#include "validator/CProcessValidator.h"
#include "stats/CMeasureStatistics.h"

namespace qxhost {

namespace {

// The host's plug-in component category.
constexpr const char* kPluginCategory = "{9c996792-850e-41c2-b026-a6a5eedcd7e2}";

std::string ReadDefaultValue(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD size = 0;
  std::string value;
  if (RegQueryValueEx(key, nullptr, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS && size > 0) {
    std::string buffer(size, '\0');
    if (RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
        ERROR_SUCCESS)
      value = buffer.c_str();
  }
  RegCloseKey(key);
  return value;
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::vector<std::string> SubKeys(HKEY root, const std::string& path) {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  char name[512];
  for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.emplace_back(name);
  RegCloseKey(key);
  return names;
}

std::string SamePath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

void DescribeMenu(std::ostream& out, const std::vector<qx::afx::MenuItemTemplate>& items, const std::string& indent) {
  for (const auto& item : items) {
    if (!item.popup.empty()) {
      out << indent << qx::afx::NamePrinter::Line(qx::afx::TextAsRead(item.text)) << '\n';
      DescribeMenu(out, item.popup, indent + "  ");
    } else if (item.text.empty()) {
      out << indent << "----\n";
    } else {
      out << indent << qx::afx::NamePrinter::Line(qx::afx::TextAsRead(item.text)) << " (" << item.id << ")\n";
    }
  }
}

// The answers and dialog scripts still queued, as typed, ", " between.
std::string QueuedAnswers() {
  std::string list;
  for (const std::string& a : qx::afx::Agent().PendingAnswerTexts()) list += (list.empty() ? "" : ", ") + a;
  return list;
}

// Why the queued answers fail what was to use them ("by <by>"), with why
// scripts among them waited where that is known (note).
std::string NotUsedBy(const std::string& by, const std::string& note) {
  return QueuedAnswers() + (qx::afx::Agent().PendingAnswers() == 1 ? " was" : " were") + " not used by " + by +
         (note.empty() ? "" : ": " + note);
}

// Why a fault cannot be armed for a name: the methods that take one.
std::string NoSuchMethod(const std::string& name) {
  std::string text = "no host method " + name + " takes a fault; those that do:";
  for (std::string_view m : qx::host::Journal::Methods()) (text += ' ') += m;
  return text;
}

// A whole number of a line within lowest..highest, as the one reader of
// them reads it.
bool ParseNumber(const std::string& s, long& v, long lowest = LONG_MIN, long highest = LONG_MAX) {
  return qx::afx::LineReader::WholeNumber(s, v, lowest, highest);
}

constexpr long kHighestCommand = qx::afx::UserAgent::kHighestCommand;

// One line per window of the subtree: caption, control id, place and
// visibility (no class names: they carry addresses).
void DescribeWindows(std::ostream& out, HWND window, const std::string& indent) {
  RECT r = qx::afx::WindowRect(window);
  out << indent << qx::afx::NamePrinter::Text(qx::afx::WindowText(window)) << " id " << qx::afx::ControlId(window)
      << " at " << r.left
      << ',' << r.top << ' ' << (r.right - r.left) << 'x' << (r.bottom - r.top)
      << (qx::afx::WindowStyle(window) & WS_VISIBLE ? "" : " hidden") << '\n';
  for (HWND child : qx::afx::Children(window)) DescribeWindows(out, child, indent + "  ");
}

// The lines of every list box of a window, each list under its control
// id; trailing blanks are not shown, and a line break or tab in a line is
// escaped so that each keeps to its printed line.
void DescribeLists(std::ostream& out, HWND window) {
  for (HWND child : qx::afx::Children(window)) {
    if (qx::afx::WindowClass(child) != "LISTBOX") continue;
    std::vector<std::string> items = qx::afx::ListItems(child);
    out << "  list " << qx::afx::ControlId(child) << ": " << items.size() << (items.size() == 1 ? " line\n" : " lines\n");
    for (std::string& item : items) {
      item.erase(item.find_last_not_of(' ') + 1);
      out << "  | " << qx::afx::NamePrinter::Line(item) << '\n';
    }
  }
}

// The shown process tree in the docking pane (the active view's), or null.
HWND FindProcessTree(HWND window) {
  for (HWND child : qx::afx::Children(window)) {
    if (qx::afx::WindowClass(child) == "SysTreeView32" && qx::afx::IsVisible(child)) return child;
    if (HWND found = FindProcessTree(child)) return found;
  }
  return nullptr;
}

// Calls line(item, level) for every item from first on, in document order;
// each level waits with its next item on a list rather than the call stack.
template <class Line>
void ForEachTreeItem(CTreeCtrl& tree, HTREEITEM first, Line line) {
  std::vector<HTREEITEM> open{first};
  while (!open.empty()) {
    const HTREEITEM item = open.back();
    if (!item) {
      open.pop_back();
      continue;
    }
    open.back() = tree.GetNextSiblingItem(item);
    line(item, static_cast<int>(open.size()) - 1);
    open.push_back(tree.GetChildItem(item));
  }
}

// What a process tree item shows: "(<what its icon shows>, <its check state>)".
std::string ItemShows(CTreeCtrl& tree, HTREEITEM item) {
  static const char* const kChecks[] = {"hidden", "shown", "partly shown"};
  CImageList* images = tree.GetImageList(TVSIL_NORMAL);
  int image = 0, selected = 0;
  tree.GetItemImage(item, image, selected);
  std::string kind = "image " + std::to_string(image);
  if (images && image >= 0 && static_cast<size_t>(image) < images->ImageNames().size())
    kind = images->ImageNames()[static_cast<size_t>(image)];
  const int check = static_cast<int>(tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) - 1;
  return "(" + kind + ", " + (check >= 0 && check <= 2 ? kChecks[check] : "no check") + ")";
}

// One line per item: its name, what its icon shows and its check state.
void DescribeProcessTree(std::ostream& out, CTreeCtrl& tree, HTREEITEM first) {
  ForEachTreeItem(tree, first, [&](HTREEITEM item, int level) {
    out << std::string(static_cast<size_t>(level) * 2 + 2, ' ')
        << qx::afx::NamePrinter::ItemName(static_cast<const char*>(tree.GetItemText(item))) << ' '
        << ItemShows(tree, item) << (tree.GetSelectedItem() == item ? " *" : "") << '\n';
  });
}

// One line per item of a window's tree: its name, then " # default" when
// bold (a library's default class). The mark is a comment, so the line
// typed back as a path's last name reads as the name alone.
void DescribeNamedTree(std::ostream& out, CTreeCtrl& tree, HTREEITEM first) {
  ForEachTreeItem(tree, first, [&](HTREEITEM item, int level) {
    out << std::string(static_cast<size_t>(level) * 2 + 2, ' ')
        << qx::afx::NamePrinter::ItemName(static_cast<const char*>(tree.GetItemText(item)))
        << ((tree.GetItemState(item, TVIS_BOLD) & TVIS_BOLD) ? " # default" : "") << '\n';
  });
}

// Names separated by '/', from the top level, as the line reader splits
// a path.
std::vector<std::string> TreePath(const std::string& text) { return qx::afx::LineReader::PathNames(text); }

// A path as the host prints it: as a line that names it is written, so
// that the printed text typed back reaches that same item (in quotes where,
// typed as it stands, it would read otherwise: a '#', a quote, a ';', a
// blank at either end).
std::string PrintedPath(const std::string& path) { return qx::afx::NamePrinter::Path(path); }

// The words of a line as they are meant, a ';' as itself.
std::vector<std::string> WordsOf(const qx::afx::LineReader& line) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.Count(); ++i) words.push_back(line[i].text);
  return words;
}

}  // namespace

HostProgram::HostProgram(Options options, std::ostream& out) : options_(std::move(options)), out_(out) {
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  if (!error) names_ = qx::afx::NamePrinter(here);
}

std::string HostProgram::Printed(std::string text) const { return names_.ShownLine(text); }

HostProgram::~HostProgram() {
  Stop();
  moduleManager_ = nullptr;
  host_.reset();
  for (const CLSID& c : served_) qx::RevokeClassObject(c);
  documents_.clear();
  libraries_.clear();
  qx::afx::DestroyAllWindows();
  qx::afx::Agent().Reset();
  qx::procmodel::RevokeClasses();
  // The module stays loaded until the process ends.
}

std::string HostProgram::Help() {
  return "Session commands, one a line. A '#' at the start of a line or after a blank\n"
         "starts a comment (not inside quotes). A word with blanks goes in double quotes,\n"
         "in which \\\" is a quote, \\\\ a backslash, \\n a line break, \\t a tab (\\r a\n"
         "carriage return): open \"my doc.pdo\". A ';' outside\n"
         "quotes separates actions and is no part of a name. Every command takes the\n"
         "words shown below and refuses any other, with the reason. A path names a\n"
         "tree item: the names from the top item separated by '/', as typed (the rest\n"
         "of the line, whole) or as one word in quotes; in a name \\/ is a '/' and \\\\ a backslash\n"
         "(model Process/Cover A\\/B). Every name the host prints (a path, a file, a\n"
         "caption, a text, a command's name) can be typed back where a line takes that\n"
         "kind of name and reads as that same name: a path and a file are printed in\n"
         "quotes where, typed as they stand, they would read otherwise (a '#', a quote,\n"
         "a ';', a blank at either end), a caption, text or command's name always, its\n"
         "quotes, backslashes, line breaks and tabs escaped; a path that names no item\n"
         "fails the line. A\n"
         "\"<caption>\" names the open window of that caption shown last (the one\n"
         "`controls` shows); \"<caption>\" (n) names the\n"
         "one numbered n, as `windows` numbers them: a window keeps the number it took\n"
         "with its caption (the next that caption had not given) for as long as it has\n"
         "that caption, and a number no open window has fails the line. A whole number\n"
         "is decimal or 0x hexadecimal; one outside the range its word takes (a command\n"
         "id 1 to 65535) fails the line, none wraps. A line that fails ends a\n"
         "session file (status 1); at standard input it is reported and the next line\n"
         "read (status 1 at the end); the answers queued before it are dropped, and\n"
         "named, after what its command did to the tree. A line fails when its\n"
         "command did not do what it asked, judged by\n"
         "its last attempt: a save that fails (with the module's reason; one asked\n"
         "again that then writes, or is declined, does not), memory that runs out, a\n"
         "file chosen to read that cannot be opened (not there, not readable), a\n"
         "folder the command needs that cannot be made; Cancel, or No to replacing a\n"
         "file, is no failure. Answers and dialog scripts are for the\n"
         "command that follows them; one it leaves unused is an error, whatever the\n"
         "command (echo and help too); a popup answer\n"
         "that chooses nothing (an id the menu lacks or grays) fails the command. A\n"
         "file an `open` line or an Open dialog's answer names that the current folder\n"
         "lacks is read from beside the session file; a Save As writes in the current\n"
         "folder; file names are printed from the current folder (it is cut where it\n"
         "leads a full path, and nowhere else). A close asks first\n"
         "about the view's tolerance library when it differs from its file (a save\n"
         "of it would write other than the file held as the window last read or\n"
         "wrote it; a sheet cancelled or confirmed untouched, a copy, the window\n"
         "hidden and shown, the same file opened again change nothing): those\n"
         "questions print \"for library:\" and take only answers written `answer ...\n"
         "for library`; then whether to save the document, which takes the answers\n"
         "that name no owner. When the library asks and none of the answers queued\n"
         "is for it, those that name no owner are refused (they may be meant for\n"
         "it): the close plays on the default answers (the view stays open) and the\n"
         "line fails. A changed library and its document, both left unsaved:\n"
         "`answer message IDNO for library`, `answer message IDNO`, `close`; a view\n"
         "whose library was only looked at: `answer message IDNO`, `close`. A\n"
         "question with no answer queued for it takes its\n"
         "default. At the end of the input the views close in the order they were\n"
         "opened; answers left for then are for one view: with more than one open\n"
         "they are refused (status 1), naming the views in that order, and each view\n"
         "closes with the default answers: \"view n closed\" when a save then would\n"
         "write nothing new, else \"closed at the end of the input without saving\"\n"
         "and what was not saved (a library an `open` line recorded in place of the one\n"
         "the document's file names counts until a save writes it).\n"
         "new                            open an empty process document (its \"Process\" root)\n"
         "                               as a new view\n"
         "open <file.pdo> [library <lib.xml>]  (a name with blanks in double quotes)\n"
         "                               open a process document as a new view (created,\n"
         "                               activated), with that tolerance library (the XML\n"
         "                               the library window saves, recorded as the\n"
         "                               document's); without one, the library file the\n"
         "                               document records\n"
         "activate <n|0>                 activate view n (0: none)\n"
         "deactivate <n>                 deactivate view n\n"
         "lose                           the active view is lost\n"
         "close [n]                      close view n (default: the active one): its\n"
         "                               library's questions first, then the document's\n"
         "command <id|\"<name>\" [(n)]>  a menu or toolbar command (host event 5); refused\n"
         "                               while the module shows it disabled, and for an id\n"
         "                               no menu or toolbar of the module has\n"
         "button <id|\"<name>\" [(n)]>   press a button of a toolbar the module added: a\n"
         "                               dynamic toolbar set's, or the static toolbar's;\n"
         "                               refused while disabled (the static toolbar's\n"
         "                               \"Undo\" 32906, \"Virtual Diameter\" 32913, \"Create\n"
         "                               measurement\" 32914 and \"Flip\" 32917 have no\n"
         "                               handler and are always disabled)\n"
         "state <id|\"<name>\" [(n)]>    print a button's state (enabled, checked)\n"
         "                               A command is named by its id or by its name in\n"
         "                               quotes, as the toolbar, toolbar set, menu, command,\n"
         "                               button and state lines print it: its tooltip (else\n"
         "                               its status-line prompt, or its menu text); commands\n"
         "                               that share a name are numbered in the order of\n"
         "                               their ids (\"Preferences\" (2)). A command without\n"
         "                               a text prints its id alone.\n"
         "status                         print the status line\n"
         "windows                        print every open window, numbered where several\n"
         "                               share a caption, then the module's docking pane\n"
         "                               (the process tree's); a sheet's or the library\n"
         "                               window's: controls \"<caption>\" [(n)], tree \"<caption>\"\n"
         "fields \"<caption>\" <id>...    print the texts of a window's controls (and\n"
         "                               a list view's rows)\n"
         "items \"<caption>\" <id>...     print the items of a window's lists and combo boxes\n"
         "controls [\"<caption>\"]         print every control of the topmost dialog (or of that\n"
         "                               one): id, kind, text, state (read-only, hidden,\n"
         "                               disabled, checked), entries (each as choose takes\n"
         "                               it); a sheet page by page\n"
         "menu <name/name/...>           print a tree item's context menu, choosing nothing\n"
         "menu \"<caption>\" <name/...>    the same in that window's tree\n"
         "menu                           print the last popup menu shown\n"
         "tree                           print the whole process tree: names, icons, check\n"
         "                               states (other commands print what they changed)\n"
         "rclick <name/name/...>         right-click a tree item (its context menu opens)\n"
         "lclick <name/name/...>         click a tree item's label (selects it)\n"
         "check <name/name/...>          click a tree item's check icon (shows or hides it)\n"
         "                               A click expands the item's parents and scrolls\n"
         "                               the tree to its row first; one that still does\n"
         "                               not reach the item fails the line, saying why\n"
         "model <name/name/...>          print an element as the model holds it (kind, children, tolerances, constraints)\n"
         "jtlink <name/name/...>         print a part's JT link: file, placements, colour, transparency, JT names\n"
         "view                           print what the active view shows of each element\n"
         "tree \"<caption>\"               print the tree of that window, a bold item (the\n"
         "                               library's default class) with \"# default\" after it\n"
         "rclick \"<caption>\" <name/...>  right-click an item of that window's tree\n"
         "skip-results <on|off>          the active view's switch: skip what follows a simulation run\n"
         "faces <name/name/...>          print the faces of a part's B-rep: tags, kinds, features or JT face names\n"
         "pick element <name/name/...>   pick an element's display in the 3-D view (both kinds of sink)\n"
         "pick face <name/name/...> <tag>  pick a face of a part's B-rep\n"
         "pick nothing                   a 3-D pick that hits nothing\n"
         "pick drop                      the view drops its pick and JT pick sinks\n"
         "journal <on|off|print>         record host calls; print them\n"
         "fault <Interface::Method> <n> <hresult>  make the n-th call of a host method fail\n"
         "                               (a name no host method has is refused, with those\n"
         "                               that take a fault)\n"
         "echo <text>                    print the text as typed, quotes included, up to\n"
         "                               a comment\n"
         "help                           this list\n" +
         qx::afx::UserAgent::SessionHelp();
}

bool HostProgram::FindModuleManager(CLSID* clsid) {
  const std::string product = qx::module::ProductKey(options_.modulePath);
  const std::string module = SamePath(options_.modulePath);
  bool found = false;
  for (const std::string& name : SubKeys(HKEY_CLASSES_ROOT, product)) {
    std::string key = product + "\\" + name;
    if (!KeyExists(HKEY_CLASSES_ROOT, key + "\\Implemented Categories\\" + kPluginCategory)) continue;
    if (SamePath(ReadDefaultValue(HKEY_CLASSES_ROOT, key + "\\InprocServer32")) != module) continue;
    std::optional<GUID> g = qx::ParseGuid(name);
    if (!g) continue;
    *clsid = *g;
    found = true;
    break;
  }
  return found;
}

// Every class the hive says the module serves gets its class object served
// in this process, as the host's creation library would.
bool HostProgram::ServeModuleClasses() {
  auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(library_, "DllGetClassObject"));
  if (!getClassObject) return false;
  const std::string product = qx::module::ProductKey(options_.modulePath);
  const std::string module = SamePath(options_.modulePath);
  for (const std::string& name : SubKeys(HKEY_CLASSES_ROOT, product)) {
    if (SamePath(ReadDefaultValue(HKEY_CLASSES_ROOT, product + "\\" + name + "\\InprocServer32")) != module)
      continue;
    std::optional<GUID> g = qx::ParseGuid(name);
    if (!g) continue;
    CComPtr<IClassFactory> factory;
    if (FAILED(getClassObject(*g, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory) continue;
    if (SUCCEEDED(qx::RegisterClassObject(*g, factory))) served_.push_back(*g);
  }
  return true;
}

bool HostProgram::Start() {
  qx::ResetRegistry();
  std::string message;
  LONG loaded = qx::LoadRegistryFile(options_.hivePath, &message);
  if (loaded != ERROR_SUCCESS && loaded != ERROR_FILE_NOT_FOUND) {
    out_ << "error: the registry hive cannot be read: " << Printed(message) << '\n';
    return false;
  }
  // A name without a folder is the file in the current folder, as it was
  // checked, not one the loader would look for along its own path.
  const std::string module =
      options_.modulePath.find('/') == std::string::npos ? "./" + options_.modulePath : options_.modulePath;
  library_ = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    // The loader's reason, after the file it names.
    const char* error = ::dlerror();
    std::string why = error ? error : "";
    if (why.rfind(module + ": ", 0) == 0) why.erase(0, module.size() + 2);
    out_ << "error: the module cannot be loaded: " << names_.File(options_.modulePath)
         << (why.empty() ? std::string() : ": " + Printed(why)) << '\n';
    return false;
  }
  auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(library_, "DllRegisterServer"));
  if (!registerServer) {
    out_ << "error: the module has no DllRegisterServer\n";
    return false;
  }
  qx::TakeRegistrationError();
  HRESULT hr = registerServer();
  if (FAILED(hr)) {
    std::string why = qx::TakeRegistrationError();
    out_ << "error: the module could not register itself (" << Hex(hr) << ")" << (why.empty() ? "" : ": " + Printed(why))
         << '\n';
    return false;
  }
  if (qx::SaveRegistryFile(options_.hivePath, &message) != ERROR_SUCCESS)
    out_ << "warning: the registry hive was not saved: " << Printed(message) << '\n';
  out_ << "module registered\n";

  CLSID clsid{};
  if (!FindModuleManager(&clsid)) {
    out_ << "error: no module manager in the plug-in category\n";
    return false;
  }
  ServeModuleClasses();
  qx::procmodel::RegisterClasses();
  // The components a simulation run creates: the model, its statistics and
  // the curve fit its Pearson inputs go through.
  RegisterKytSimModel();
  RegisterMeasureStatistics();
  RegisterCurveFit();
  // The process validator of the tree's "Validate".
  RegisterProcessValidator();
  // One extension set for custom operations, served by this program.
  {
    char self[PATH_MAX] = "";
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      self[n] = '\0';
      qx::extension::RegisterSampleExtensionServer(self);
    }
  }

  host_ = std::make_unique<qx::host::Host>();
  // Host windows are windows of the class library, so the module can
  // subclass its pane.
  host_->GetWindows().SetHooks(
      [](const std::string& title, HWND parent) {
        return qx::afx::CreatePlainWindow(nullptr, title.c_str(), WS_VISIBLE, RECT{0, 0, 250, 600}, parent, 0);
      },
      [](HWND window) {
        if (::IsWindow(window)) ::DestroyWindow(window);
      });
  qx::afx::Agent().SetListener([this](const qx::afx::ShownEvent& e) {
    Report();
    // A file found beside the session shows with its folder.
    std::string shown = qx::afx::UserAgent::Describe(e, names_);
    if (e.kind == qx::afx::ShownKind::PopupMenu) {
      lastPopup_ = e.lines;
      // `menu` shows what the popup offered, grayed and checked items marked.
      if (printPopup_) {
        for (const std::string& l : e.lines) out_ << "  " << l << '\n';
        return;
      }
      // The GD&T analysis is grayed unless switched on.
      const char* analysis = std::getenv("ZURERU_ANALYZE_GDT");
      if (e.text.rfind("refused 3302", 0) == 0 && e.text.find("grayed") != std::string::npos &&
          (!analysis || std::string(analysis) != "on") &&
          (e.text[12] == '4' || e.text[12] == '5' || e.text[12] == '6'))
        shown.insert(shown.rfind(')'), "; the analysis is offered with ZURERU_ANALYZE_GDT=on");
    }
    out_ << shown << '\n';
    // A dialog shows the lines of its lists as they stand when it opens.
    if (e.kind == qx::afx::ShownKind::Dialog) DescribeLists(out_, e.hwnd);
  });
  qx::afx::Agent().SetOpenLookup([this](const std::string& name) { return FoundBesideSession(name); });
  host_->GetJournal().Enable(options_.journal);
  for (const auto& f : options_.faults) host_->GetJournal().InjectFault(f.method, f.nth, f.hr);

  hr = QORCoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                           reinterpret_cast<void**>(&moduleManager_));
  if (FAILED(hr) || !moduleManager_) {
    out_ << "error: the module manager cannot be created (" << Hex(hr) << ")\n";
    return false;
  }
  out_ << "module manager created\n";
  moduleHandle_ = host_->AddModule(clsid, moduleManager_);
  host_->StartModule(moduleHandle_);
  host_->DockModule(moduleHandle_);
  started_ = true;
  out_ << "module started\n";
  Report();
  // The hive's own save has said what it could not write.
  qx::files::TakeWriteFailure();
  return true;
}

HINSTANCE HostProgram::ModuleResources() const {
  HINSTANCE resources = nullptr;
  if (CComPtr<IJWCommandProvider> provider = host_->Broker().Get<IJWCommandProvider>(moduleHandle_))
    provider->GetResourceInstance(&resources);
  return resources;
}

qx::afx::CommandNames HostProgram::Commands() const {
  auto& frame = host_->Frame();
  std::vector<UINT> menus, toolbars, more;
  for (const auto& m : frame.Menus()) menus.push_back(m.menuId);
  for (const auto& t : frame.ToolBars()) toolbars.push_back(t.resourceId);
  for (const auto& d : frame.DynamicToolBars()) toolbars.push_back(d.resourceId);
  for (const auto& s : frame.ButtonSets()) more.insert(more.end(), s.ids.begin(), s.ids.end());
  return qx::afx::CommandNames(ModuleResources(), menus, toolbars, more);
}

// Prints what the frame recorded since the last report.
void HostProgram::Report() {
  if (!host_) return;
  auto& frame = host_->Frame();
  const HINSTANCE resources = ModuleResources();
  // Commands are listed with their names, once there are new ones to list.
  std::optional<qx::afx::CommandNames> names;
  auto commands = [&]() -> const qx::afx::CommandNames& {
    if (!names) names = Commands();
    return *names;
  };
  for (; menus_ < frame.Menus().size(); ++menus_) {
    const auto& m = frame.Menus()[menus_];
    out_ << "menu " << m.menuId << " added to the 3-D module menu page\n";
    if (const qx::afx::MenuTemplate* t = qx::afx::FindMenu(resources, m.menuId)) DescribeMenu(out_, t->items, "  ");
  }
  for (; toolbars_ < frame.ToolBars().size(); ++toolbars_) {
    const auto& t = frame.ToolBars()[toolbars_];
    out_ << "toolbar " << qx::afx::NamePrinter::Text(qx::ToUtf8(t.name)) << " added (resource " << t.resourceId << ")";
    if (const qx::afx::ToolBarTemplate* bar = qx::afx::FindToolBar(resources, t.resourceId))
      out_ << ": " << commands().List(bar->buttons);
    out_ << '\n';
  }
  for (; dynamic_ < frame.DynamicToolBars().size(); ++dynamic_) {
    const UINT resource = frame.DynamicToolBars()[dynamic_].resourceId;
    out_ << "dynamic toolbar added (resource " << resource << ")";
    // The buttons its sets may show.
    if (const qx::afx::ToolBarTemplate* bar = qx::afx::FindToolBar(resources, resource))
      out_ << ": " << commands().List(bar->buttons);
    out_ << '\n';
  }
  for (; sets_ < frame.ButtonSets().size(); ++sets_) {
    const auto& s = frame.ButtonSets()[sets_];
    out_ << "toolbar set " << qx::afx::NamePrinter::Text(qx::ToUtf8(s.name)) << ": " << commands().List(s.ids) << '\n';
  }
  const auto& windows = frame.SecondaryWindows();
  if (windows.size() > secondary_) {
    for (size_t i = secondary_; i < windows.size(); ++i)
      out_ << "secondary window " << qx::afx::NamePrinter::Text(qx::ToUtf8(windows[i].title)) << " opened (frame type "
           << windows[i].frameType << ", icon " << windows[i].iconId << ")\n";
  } else if (windows.size() < secondary_) {
    out_ << "secondary window removed\n";
  }
  secondary_ = windows.size();
  for (; titles_ < frame.Titles().size(); ++titles_) {
    const auto& t = frame.Titles()[titles_];
    std::string which = "a view";
    for (size_t i = 0; i < views_.size(); ++i)
      if (views_[i] == t.viewHandle) which = "view " + std::to_string(i + 1);
    out_ << which << " titled " << names_.QuotedFile(qx::ToUtf8(t.text)) << '\n';
  }
  for (; status_ < frame.StatusTexts().size(); ++status_)
    out_ << "status line: " << names_.Shown(qx::ToUtf8(frame.StatusTexts()[status_])) << '\n';
  const auto& calls = host_->GetJournal().Calls();
  for (; journalCalls_ < calls.size(); ++journalCalls_) {
    const auto& c = calls[journalCalls_];
    out_ << "  journal: " << c.name << '(' << c.args << ')';
    if (FAILED(c.injected)) out_ << " -> " << Hex(c.injected);
    out_ << '\n';
  }
}

namespace {
// The document's last error, whole.
std::string LastError(IAPDocument* doc) {
  CComPtr<IAPDocument2> doc2;
  if (!doc || FAILED(doc->QueryInterface(IID_IAPDocument2, reinterpret_cast<void**>(&doc2)))) return std::string();
  std::string text(1024, '\0');
  while (doc2->GetLastError(text.data(), static_cast<long>(text.size())) == S_FALSE) text.resize(2 * text.size());
  return text.c_str();
}

// The document at path, or null with the reason; kept, when given, says
// what the document holds that it could not read and keeps as it stands.
CComPtr<IAPDocument> ReadDocument(const std::string& path, std::string* why, std::string* kept = nullptr) {
  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  const HRESULT hr = doc ? doc->OpenDocument(path.c_str()) : E_FAIL;
  if (SUCCEEDED(hr)) {
    if (hr == S_FALSE && kept) *kept = LastError(doc);
    return doc;
  }
  *why = LastError(doc);
  if (why->empty()) *why = path;
  return nullptr;
}

// A library in the process document's form (a test's fixture) rather than
// the XML the library window saves.
bool IsProcessDocumentForm(const std::string& path) {
  // A pipe would keep this look waiting; what is no regular file goes to the
  // module's reader, which refuses it.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string head(512, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return head.find("<pdo") != std::string::npos;
}

// The library file a process document records on its root, as the module's
// library window reads and writes it.
constexpr const char* kLibraryFileKey = "ToleranceLibraryFileName";

CComPtr<IAPElement> ProcessRoot(IAPDocument* doc) {
  CComPtr<IAPPointerList> roots;
  CComPtr<IAPElement> root;
  if (FAILED(QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                                 reinterpret_cast<void**>(&roots))) ||
      FAILED(doc->GetRoots(roots)) || FAILED(roots->GetElement(0, IID_IAPElement, reinterpret_cast<void**>(&root))))
    return nullptr;
  return root;
}

CComPtr<IAPPropertyKey> LibraryFileKey() {
  CComPtr<IAPPropertyKey> key;
  if (FAILED(QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                                 reinterpret_cast<void**>(&key))) ||
      FAILED(key->SetKey(kLibraryFileKey)))
    return nullptr;
  return key;
}

std::string RecordedLibraryFile(IAPDocument* doc) {
  CComPtr<IAPElement> root = ProcessRoot(doc);
  CComPtr<IAPPropertyKey> key = LibraryFileKey();
  CComPtr<IAPProperty> property;
  CComPtr<IAPStringProperty> text;
  long size = 0;
  if (!root || !key || FAILED(root->GetProperty(key, &property)) || !property ||
      FAILED(property->QueryInterface(IID_IAPStringProperty, reinterpret_cast<void**>(&text))) ||
      FAILED(text->GetValueSize(&size)) || size < 0)
    return std::string();
  std::string value(static_cast<size_t>(size) + 1, '\0');
  if (FAILED(text->GetValue(value.data(), size + 1))) return std::string();
  return value.c_str();
}

// Recorded absolute, as the module records the files it reads, so the
// name holds wherever the document is opened from.
bool RecordLibraryFile(IAPDocument* doc, const std::string& path) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
  CComPtr<IAPElement> root = ProcessRoot(doc);
  CComPtr<IAPPropertyKey> key = LibraryFileKey();
  CComPtr<IAPStringProperty> property;
  return !ec && root && key &&
         SUCCEEDED(QORCoCreateInstance(CLSID_APStringProperty, nullptr, CLSCTX_INPROC_SERVER, IID_IAPStringProperty,
                                       reinterpret_cast<void**>(&property))) &&
         SUCCEEDED(property->SetValue(absolute.c_str())) && SUCCEEDED(property->SetPersistanceFlag(1)) &&
         SUCCEEDED(root->SetProperty(key, property));
}
}  // namespace

// The module's reader of library files (QXReadToleranceLibrary).
using ReadToleranceLibraryFn = HRESULT (*)(IProcessViewManager*, const char*, char*, unsigned long);

bool HostProgram::ReadLibraryFile(IProcessViewManager* view, const std::string& path, bool required) {
  const char* prefix = required ? "error: the tolerance library cannot be opened: " : "tolerance library: ";
  auto read = reinterpret_cast<ReadToleranceLibraryFn>(::dlsym(library_, "QXReadToleranceLibrary"));
  if (!read) {
    if (required) out_ << prefix << "the module reads no library files\n";
    return false;
  }
  char reason[1024] = {};
  const HRESULT hr = read(view, path.empty() ? nullptr : path.c_str(), reason, sizeof reason);
  if (FAILED(hr)) {
    out_ << prefix << (*reason ? Printed(reason) : names_.File(path)) << '\n';
    return false;
  }
  if (hr == S_FALSE) out_ << "tolerance library: " << Printed(reason) << '\n';
  return true;
}

bool HostProgram::OpenDocument(const std::string& path, const std::string& libraryPath) {
  std::string why, kept;
  CComPtr<IAPDocument> doc = ReadDocument(path, &why, &kept);
  if (!doc) {
    out_ << "error: the document cannot be opened: " << Printed(why) << '\n';
    return false;
  }
  for (std::size_t at = 0; at < kept.size();) {
    const std::size_t end = std::min(kept.find('\n', at), kept.size());
    out_ << "document: not read, kept as it stands: " << Printed(kept.substr(at, end - at)) << '\n';
    at = end + 1;
  }
  const std::string recordedInFile = RecordedLibraryFile(doc);
  // The view's tolerance library: checked before the view opens, so a bad
  // file opens nothing.
  CComPtr<IAPDocument> library;
  if (!libraryPath.empty() && IsProcessDocumentForm(libraryPath)) {
    library = ReadDocument(libraryPath, &why);
    if (!library) {
      out_ << "error: the tolerance library cannot be opened: " << Printed(why) << '\n';
      return false;
    }
    libraries_.push_back(library);
    // The document follows this library from now on, as it would one the
    // module read.
    if (!RecordLibraryFile(doc, libraryPath))
      out_ << "tolerance library: " << names_.File(libraryPath) << " is not recorded\n";
  } else if (const std::string recorded = libraryPath.empty() ? RecordedLibraryFile(doc) : std::string();
             !recorded.empty() && IsProcessDocumentForm(recorded)) {
    // Opened alone, the document's library in the process document's form
    // is read as one; the module reads only the library window's files.
    library = ReadDocument(recorded, &why);
    if (!library) {
      out_ << "tolerance library: " << Printed(why) << '\n';
      return OpenView(doc, nullptr);
    }
    libraries_.push_back(library);
  } else if (!libraryPath.empty()) {
    if (!ReadLibraryFile(nullptr, libraryPath)) return false;
  }
  // Without a library named, the view's library is the file the document
  // names, as the library window would load it.
  const bool opened = library ? OpenView(doc, library) : OpenView(doc, nullptr, libraryPath, true);
  // The view takes its document as its file holds it; a library recorded
  // in place of the file's own is what a save would write beside that.
  if (opened && RecordedLibraryFile(doc) != recordedInFile) libraryRecordedAtOpen_.insert(views_.back());
  return opened;
}

bool HostProgram::NewDocument() {
  CComPtr<IAPDocument> doc = qx::procmodel::NewDocument();
  if (!doc) {
    out_ << "error: no process document can be made\n";
    return false;
  }
  return OpenView(doc, nullptr);
}

bool HostProgram::OpenView(CComPtr<IAPDocument> doc, CComPtr<IAPDocument> library, const std::string& libraryFile,
                           bool readLibrary) {
  ULONG view = 0;
  if (!readLibrary) {
    view = host_->OpenView(doc, library);
  } else {
    // The module fills the view's library from the file before it hears of
    // the view, as the library the document's links follow (the file is
    // recorded on the document).
    view = host_->AddView();
    qx::host::ProcessView* pv = host_->View(view);
    CComPtr<IAPDocument> empty;
    if (FAILED(QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                                   reinterpret_cast<void**>(&empty))) ||
        !empty) {
      out_ << "error: no tolerance library document can be made\n";
      host_->CloseView(view);
      return false;
    }
    pv->Documents().SetProcessDocument(doc);
    pv->Documents().SetToleranceLibraryDocument(empty);
    if (!libraryFile.empty() && !ReadLibraryFile(pv, libraryFile)) {
      host_->CloseView(view);
      return false;
    }
    // The document's own file that cannot be read is said; the view opens
    // with an empty library, as the library window's own load would leave it.
    if (libraryFile.empty()) ReadLibraryFile(pv, std::string(), false);
    host_->AnnounceView(view);
  }
  documents_.push_back(doc);
  views_.push_back(view);
  // What the view does for a simulation (runs, reports, builds) is printed
  // as it happens.
  if (qx::host::ProcessView* pv = host_->View(view)) {
    pv->SetActionSink([this](const std::string& line) { out_ << "view: " << Printed(line) << '\n'; });
    pv->SetQualityDataHook(QualityDisplay(out_));
  }
  out_ << "view " << views_.size() << " opened\n";
  Report();
  host_->ActivateView(view);
  out_ << "view " << views_.size() << " activated\n";
  return true;
}

ULONG HostProgram::ViewByNumber(const std::string& word) const {
  long n = 0;
  if (!ParseNumber(word, n, 1) || static_cast<size_t>(n) > views_.size()) return 0;
  return views_[static_cast<size_t>(n - 1)];
}

// The module's answer to whether a save of the view would write anything
// new (QXUnsavedChanges).
using UnsavedChangesFn = HRESULT (*)(IUnknown*, ULONG, char*, unsigned long);

namespace {
// Whether a save has written the document since it was read.
bool Written(IAPDocument* doc) {
  CComPtr<IAPDocument3> doc3;
  unsigned long long written = 0;
  return doc && SUCCEEDED(doc->QueryInterface(qx::iid_of<IAPDocument3>(), reinterpret_cast<void**>(&doc3))) &&
         doc3 && doc3->GetWrittenFingerprint(&written) == S_OK;
}
}  // namespace

bool HostProgram::Unsaved(ULONG view, std::vector<std::string>* parts) const {
  parts->clear();
  auto unsaved = reinterpret_cast<UnsavedChangesFn>(::dlsym(library_, "QXUnsavedChanges"));
  if (!unsaved) return false;
  std::string named(4096, '\0');
  const HRESULT hr = unsaved(moduleManager_, view, named.data(), static_cast<unsigned long>(named.size()));
  if (hr != S_OK && hr != S_FALSE) return false;
  named.resize(std::strlen(named.c_str()));
  for (std::size_t at = 0; at < named.size();) {
    const std::size_t comma = named.find(", ", at);
    parts->push_back(named.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    at = comma == std::string::npos ? named.size() : comma + 2;
  }
  return true;
}

bool HostProgram::CloseView(ULONG view, bool stopping) {
  for (size_t i = 0; i < views_.size(); ++i)
    if (views_[i] == view && view) {
      out_ << "closing view " << i + 1 << '\n';
      const bool closed = host_->CloseView(view);
      if (closed) views_[i] = 0;
      // Asked after the close, whose questions may have saved: of a view
      // closed, the module tells it as the close left it.
      std::vector<std::string> unsaved;
      const bool known = !stopping || Unsaved(view, &unsaved);
      // The module takes the document as the open left it; a document it
      // names unsaved holds that name among its changes.
      if (known && stopping && libraryRecordedAtOpen_.count(view) && !Written(documents_[i]) &&
          std::find(unsaved.begin(), unsaved.end(), "the process document") == unsaved.end())
        unsaved.emplace_back("the tolerance library's file name");
      Report();
      // The host that stops takes a view left open with it. Said closed
      // only where a save then would have written nothing new.
      std::string said = " stays open";
      if (!stopping && closed) {
        said = " closed";
      } else if (stopping) {
        std::string parts;
        for (const std::string& p : unsaved) parts += (parts.empty() ? ": " : ", ") + p;
        said = known && unsaved.empty() ? " closed" : " closed at the end of the input without saving" + parts;
      }
      out_ << "view " << i + 1 << said << '\n';
      return true;
    }
  return false;
}

// Every verb of a session line and what the host makes of it. A verb not
// listed goes to the user agent, which knows its own and refuses the rest.
const HostProgram::Verb& HostProgram::VerbOf(const std::string& word) {
  using K = Verb::Kind;
  static const std::map<std::string, Verb, std::less<>> kVerbs = {
      {"help", {&HostProgram::DoHelp, K::kCommand, false}},
      {"echo", {&HostProgram::DoEcho, K::kCommand, false}},
      {"open", {&HostProgram::DoOpen, K::kCommand, false}},
      {"new", {&HostProgram::DoNew, K::kCommand, false}},
      {"activate", {&HostProgram::DoActivate, K::kCommand, false}},
      {"deactivate", {&HostProgram::DoDeactivate, K::kCommand, false}},
      {"lose", {&HostProgram::DoLose, K::kCommand, false}},
      {"close", {&HostProgram::DoClose, K::kCommand, false}},
      {"controls", {&HostProgram::DoControls, K::kCommand, true}},
      {"menu", {&HostProgram::DoMenu, K::kCommand, true}},
      {"tree", {&HostProgram::DoClick, K::kCommand, false}},
      {"rclick", {&HostProgram::DoClick, K::kCommand, true}},
      {"lclick", {&HostProgram::DoClick, K::kCommand, true}},
      {"check", {&HostProgram::DoClick, K::kCommand, true}},
      {"command", {&HostProgram::DoCommand, K::kCommand, true}},
      {"button", {&HostProgram::DoButton, K::kCommand, true}},
      {"state", {&HostProgram::DoState, K::kCommand, true}},
      {"status", {&HostProgram::DoStatus, K::kCommand, true}},
      {"fields", {&HostProgram::DoFields, K::kCommand, true}},
      {"items", {&HostProgram::DoFields, K::kCommand, true}},
      {"windows", {&HostProgram::DoWindows, K::kCommand, true}},
      {"model", {&HostProgram::DoModel, K::kCommand, true}},
      {"jtlink", {&HostProgram::DoJtLink, K::kCommand, true}},
      {"view", {&HostProgram::DoView, K::kCommand, true}},
      {"skip-results", {&HostProgram::DoSkipResults, K::kCommand, true}},
      {"faces", {&HostProgram::DoFaces, K::kCommand, true}},
      {"pick", {&HostProgram::DoPick, K::kCommand, true}},
      {"journal", {&HostProgram::DoJournal, K::kCommand, true}},
      {"fault", {&HostProgram::DoFault, K::kCommand, true}},
      // The user agent's: answers and dialog scripts wait for the command
      // after them; `window` acts in an open window now.
      {"answer", {&HostProgram::DoAgent, K::kAnswer, false}},
      {"dialog", {&HostProgram::DoAgent, K::kAnswer, false}},
      {"window", {&HostProgram::DoAgent, K::kCommand, true}},
  };
  static const Verb kAgent{&HostProgram::DoAgent, K::kCommand, true};
  const auto it = kVerbs.find(word);
  return it == kVerbs.end() ? kAgent : it->second;
}

bool HostProgram::Refuse(const std::string& why) {
  if (refusal_.empty()) refusal_ = why;
  return false;
}

// A pick the view could not hand on (memory that ran out making it) did
// nothing; what the tools it reached make of it is theirs to say.
bool HostProgram::Picked(HRESULT hr, const std::string& what) {
  return hr == E_OUTOFMEMORY ? Chosen(hr, what) : true;
}

bool HostProgram::Chosen(HRESULT hr, const std::string& what) {
  if (hr == E_ACCESSDENIED) return Refuse(what + " is disabled");
  if (SUCCEEDED(hr)) return true;
  // The module has said why in its box and told the host; memory that ran
  // out before it could is said too.
  if (std::string why = LineFailure(); !why.empty()) return Refuse(why);
  return Refuse(hr == E_OUTOFMEMORY ? std::string("out of memory") : what + " failed (" + Hex(hr) + ")");
}

// A view that could not be opened may have shown and gone: what the frame
// recorded of it is printed whether it opened or not.
bool HostProgram::Reported(bool opened) {
  if (!opened) {
    qx::afx::PumpMessages();
    Report();
  }
  return opened;
}

bool HostProgram::Run(const Verb& verb, const Line& line) {
  if (!started_) return Refuse("the module is not running");
  if (!(this->*verb.run)(line)) return false;
  qx::afx::PumpMessages();
  Report();
  return true;
}

bool HostProgram::Takes(const Line& line, std::size_t words, const std::string& usage) {
  bool separator = false;
  for (std::size_t i = 1; i < line.Count() && i < words; ++i) separator = separator || line[i].separator;
  if (line.Count() == words && !separator) return true;
  if (line.Count() > words && !separator)
    return Refuse(usage + " ('" + line.TextFrom(words) + "' is more than it takes)");
  return Refuse(usage);
}

bool HostProgram::DoHelp(const Line& line) {
  if (!Takes(line, 1, "help takes nothing after it")) return false;
  out_ << Help();
  return true;
}

bool HostProgram::DoEcho(const Line& line) {
  out_ << line.Rest() << '\n';
  return true;
}

bool HostProgram::DoOpen(const Line& line) {
  const char* usage = "open needs a file [library <file>] (a name with blanks in double quotes)";
  if (!(line.Count() == 4 && line.Is(2, "library")) && !Takes(line, 2, usage)) return false;
  if (line.Count() == 4 && line[3].separator) return Refuse(usage);
  return Reported(OpenDocument(FoundBesideSession(line[1].text),
                               line.Count() == 4 ? FoundBesideSession(line[3].text) : std::string()));
}

bool HostProgram::DoNew(const Line& line) {
  if (!Takes(line, 1, "new takes nothing after it")) return false;
  return Reported(NewDocument());
}

bool HostProgram::DoActivate(const Line& line) {
  if (!Takes(line, 2, "activate needs a view number")) return false;
  const std::string& n = line[1].text;
  ULONG view = n == "0" ? 0 : ViewByNumber(n);
  if (n != "0" && !view) return Refuse("no open view " + n);
  host_->ActivateView(view);
  out_ << (view ? "view " + n + " activated" : std::string("no view active")) << '\n';
  return true;
}

bool HostProgram::DoDeactivate(const Line& line) {
  if (!Takes(line, 2, "deactivate needs an open view number")) return false;
  ULONG view = ViewByNumber(line[1].text);
  if (!view) return Refuse("deactivate needs an open view number");
  host_->DeactivateView(view);
  out_ << "view " << line[1].text << " deactivated\n";
  return true;
}

bool HostProgram::DoLose(const Line& line) {
  if (!Takes(line, 1, "lose takes nothing after it")) return false;
  host_->LoseActiveView();
  out_ << "active view lost\n";
  return true;
}

bool HostProgram::DoClose(const Line& line) {
  if (line.Count() > 1 && !Takes(line, 2, "close takes a view number or nothing")) return false;
  ULONG view = line.Count() == 2 ? ViewByNumber(line[1].text) : host_->ActiveView();
  if (!CloseView(view)) return Refuse("no view to close");
  return true;
}

bool HostProgram::DoControls(const Line& line) {
  std::string caption;
  int number = 0;
  if (line.Count() > 1) {
    std::size_t next = 0;
    std::string why;
    if (!line.Caption(1, caption, number, next, &why) || next != line.Count())
      return Refuse("controls needs nothing or a window caption in quotes (and its number)" +
                    (why.empty() ? std::string() : ": " + why));
  }
  return Controls(caption, number);
}

bool HostProgram::DoMenu(const Line& line) {
  if (line.Count() == 1) {
    if (lastPopup_.empty()) return Refuse("no popup menu has been shown");
    out_ << "last popup:\n";
    for (const std::string& l : lastPopup_) out_ << "  " << l << '\n';
    return true;
  }
  if (qx::afx::Agent().PendingAnswers()) return Refuse("menu chooses nothing: give it no answer");
  return DoClick(line);
}

// tree, rclick, lclick, check and menu on the process tree, or (a caption
// in quotes first, and its number) tree, rclick and menu on the tree of
// that window. A path alone may be in quotes too.
bool HostProgram::DoClick(const Line& line) {
  const std::string& verb = line[0].text;
  std::string caption, path, why;
  int number = 0;
  std::size_t next = 1;
  const bool ofWindow = verb != "lclick" && verb != "check" && line.Count() > 1 && line[1].quoted &&
                        line.Caption(1, caption, number, next, &why) && (verb == "tree" || next < line.Count());
  if (!why.empty()) return Refuse(why);
  HWND treeWindow = nullptr;
  if (ofWindow) {
    HWND window = qx::afx::FindWindowByCaption(caption, number);
    treeWindow = window ? FindProcessTree(window) : nullptr;
    CWnd* wnd = treeWindow ? CWnd::FromHandle(treeWindow) : nullptr;
    if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CTreeCtrl)))
      return Refuse("no tree is shown in " + qx::afx::WindowName(caption, number));
    if (verb == "tree") {
      if (next < line.Count()) return Refuse("tree needs nothing after the caption");
      CTreeCtrl& tree = *static_cast<CTreeCtrl*>(wnd);
      out_ << "tree " << qx::afx::WindowName(caption, number) << ":\n";
      DescribeNamedTree(out_, tree, tree.GetRootItem());
      return true;
    }
  } else {
    HWND pane = host_->DockingPane(moduleHandle_);
    treeWindow = pane ? FindProcessTree(pane) : nullptr;
    CWnd* wnd = treeWindow ? CWnd::FromHandle(treeWindow) : nullptr;
    if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CTreeCtrl))) return Refuse("no process tree is shown");
    if (verb == "tree") {
      if (line.Count() > 1) return Refuse("tree needs nothing or a window caption in quotes");
      CTreeCtrl& tree = *static_cast<CTreeCtrl*>(wnd);
      out_ << "process tree:\n";
      DescribeProcessTree(out_, tree, tree.GetRootItem());
      return true;
    }
    next = 1;
  }
  if (!line.NameFrom(next, path, &why)) return Refuse(verb + " needs a path of names separated by '/': " + why);
  HTREEITEM item = qx::afx::FindTreeItem(treeWindow, TreePath(path));
  if (!item) return Refuse("no tree item " + PrintedPath(path));
  out_ << verb << ' ' << (ofWindow ? qx::afx::WindowName(caption, number) + " " : std::string()) << PrintedPath(path)
       << '\n';
  if (verb == "menu") {
    qx::afx::Agent().ChoosePopupCommand(0);
    printPopup_ = true;
  }
  std::string unreached;
  const bool clicked = qx::afx::ClickTreeItem(treeWindow, item, verb == "rclick" || verb == "menu",
                                              !ofWindow && verb == "check", &unreached);
  printPopup_ = false;
  if (!clicked) {
    if (verb == "menu") qx::afx::Agent().DropAnswers();
    return Refuse(verb + " does not reach " + PrintedPath(path) + ": " + unreached);
  }
  if (verb == "menu" && qx::afx::Agent().PendingAnswers()) {
    qx::afx::Agent().DropAnswers();
    return Refuse("the item has no context menu");
  }
  return true;
}

bool HostProgram::CommandOf(const Line& line, const qx::afx::CommandNames& names, UINT& id) {
  const std::string& verb = line[0].text;
  std::size_t next = 0;
  std::string why;
  if (!names.Read(line, 1, id, next, &why))
    return Refuse(line.Count() > 1 && line[1].quoted
                      ? why
                      : verb + " needs a command: its id (1 to " + std::to_string(kHighestCommand) +
                            ") or its name in double quotes");
  return Takes(line, next, verb + " takes one command");
}

bool HostProgram::DoCommand(const Line& line) {
  const qx::afx::CommandNames names = Commands();
  UINT id = 0;
  if (!CommandOf(line, names, id)) return false;
  out_ << "command " << names.Printed(id) << '\n';
  if (!ModuleHasCommand(id)) return Refuse("no such command " + names.Printed(id));
  // A grayed menu item cannot be chosen.
  return Chosen(host_->ChooseCommand(moduleHandle_, id), "command " + names.Printed(id));
}

// An id of the module's menus or toolbars, which a person can choose.
bool HostProgram::ModuleHasCommand(UINT id) const {
  auto& frame = host_->Frame();
  const HINSTANCE resources = ModuleResources();
  std::function<bool(const std::vector<qx::afx::MenuItemTemplate>&)> inMenu = [&](const auto& items) {
    for (const auto& item : items)
      if ((item.popup.empty() && !item.text.empty() && item.id == id) || inMenu(item.popup)) return true;
    return false;
  };
  for (const auto& m : frame.Menus())
    if (const qx::afx::MenuTemplate* t = qx::afx::FindMenu(resources, m.menuId); t && inMenu(t->items)) return true;
  return OnStaticToolBar(id);
}

// A button of a toolbar the module added from its resources (not one of
// a dynamic toolbar's sets).
bool HostProgram::OnStaticToolBar(UINT id) const {
  const HINSTANCE resources = ModuleResources();
  for (const auto& t : host_->Frame().ToolBars())
    if (const qx::afx::ToolBarTemplate* bar = qx::afx::FindToolBar(resources, t.resourceId))
      if (std::find(bar->buttons.begin(), bar->buttons.end(), id) != bar->buttons.end()) return true;
  return false;
}

bool HostProgram::DoButton(const Line& line) {
  const qx::afx::CommandNames names = Commands();
  UINT id = 0;
  if (!CommandOf(line, names, id)) return false;
  out_ << "button " << names.Printed(id) << '\n';
  const std::string what = "toolbar button " + names.Printed(id);
  if (host_->Frame().HasButton(id)) return Chosen(host_->Frame().PressButton(id), what);
  // A static toolbar's button is the module's command, as its menu item
  // would be: pressed while the module shows it enabled.
  if (OnStaticToolBar(id)) return Chosen(host_->ChooseCommand(moduleHandle_, id), what);
  return Refuse("no toolbar button " + names.Printed(id));
}

bool HostProgram::DoState(const Line& line) {
  const qx::afx::CommandNames names = Commands();
  UINT id = 0;
  if (!CommandOf(line, names, id)) return false;
  int flags = 0;
  CComPtr<IJWCommandProvider> provider = host_->Broker().Get<IJWCommandProvider>(moduleHandle_);
  if (!provider) return Refuse("the module has no command provider");
  if (const HRESULT hr = provider->UpdateCommandUI(static_cast<int>(id), &flags); FAILED(hr))
    return Refuse("the module gives no state of " + names.Printed(id) + " (" + Hex(hr) + ")");
  out_ << "state " << names.Printed(id) << ": " << ((flags & 0x01) ? "enabled" : "disabled")
       << ((flags & 0x10) ? ", checked" : "") << '\n';
  return true;
}

bool HostProgram::DoStatus(const Line& line) {
  if (!Takes(line, 1, "status takes nothing after it")) return false;
  out_ << "status line: " << names_.Shown(qx::ToUtf8(host_->Frame().StatusLine())) << '\n';
  return true;
}

// fields: the texts of a window's controls; items: the entries of its lists.
bool HostProgram::DoFields(const Line& line) {
  const std::string& verb = line[0].text;
  std::string caption;
  int number = 0;
  std::size_t next = 0;
  std::string why;
  if (!line.Caption(1, caption, number, next, &why))
    return Refuse(verb + " needs a window caption in quotes and control ids: " + why);
  HWND window = qx::afx::FindWindowByCaption(caption, number);
  if (!window) return Refuse("no window " + qx::afx::WindowName(caption, number));
  for (std::size_t k = next; k < line.Count(); ++k) {
    const std::string& id = line[k].text;
    long value = 0;
    HWND control = !line[k].separator && ParseNumber(id, value, INT_MIN, INT_MAX)
                       ? qx::afx::ShownControl(window, static_cast<int>(value))
                       : nullptr;
    if (!control) {
      std::string ids;
      for (int shown : qx::afx::ShownControlIds(window)) ids += " " + std::to_string(shown);
      return Refuse("no control " + id + (ids.empty() ? std::string("; there are no controls") : "; controls:" + ids));
    }
    if (verb == "fields") {
      out_ << "  " << id << ": " << qx::afx::NamePrinter::Text(qx::afx::WindowText(control));
      // What a person sees chosen: a check box's or radio's tick, a
      // list's or combo's selected entry.
      const qx::afx::ControlState c = qx::afx::ReadControl(control);
      if (c.check >= 0) out_ << (c.check == 1 ? " checked" : c.check == 2 ? " indeterminate" : " unchecked");
      if (c.kind == "combo" || c.kind == "image combo" || c.kind == "list") {
        bool any = false;
        for (size_t i = 0; i < c.entries.size() && i < c.marked.size(); ++i)
          if (c.marked[i]) {
            out_ << (any ? ", " : " selected ") << i << ' ' << qx::afx::NamePrinter::Text(c.entries[i]);
            any = true;
          }
        if (!any) out_ << " nothing selected";
      }
      out_ << '\n';
      // A list view shows its rows, the columns joined by " | ".
      if (qx::afx::WindowClass(control) == "SysListView32")
        for (const std::string& row : qx::afx::ListItems(control))
          out_ << "    " << qx::afx::NamePrinter::Line(row) << "\n";
      continue;
    }
    std::vector<std::string> items = qx::afx::ListItems(control);
    out_ << "  " << id << ": " << items.size() << (items.size() == 1 ? " item" : " items");
    for (const std::string& item : items) out_ << ' ' << qx::afx::NamePrinter::Text(item);
    out_ << '\n';
  }
  return true;
}

bool HostProgram::DoWindows(const Line& line) {
  if (!Takes(line, 1, "windows takes nothing after it")) return false;
  DescribeOpenWindows();
  HWND pane = host_->DockingPane(moduleHandle_);
  if (pane) DescribeWindows(out_, pane, "");
  return true;
}

IAPDocument* HostProgram::ActiveDocument() const {
  for (size_t i = 0; i < views_.size() && i < documents_.size(); ++i)
    if (views_[i] && views_[i] == host_->ActiveView()) return documents_[i];
  return nullptr;
}

bool HostProgram::DoModel(const Line& line) {
  std::string path, why;
  if (!line.NameFrom(1, path, &why)) return Refuse("model needs a path of names separated by '/': " + why);
  IAPDocument* document = ActiveDocument();
  if (!document) return Refuse("no view is active");
  out_ << "model " << PrintedPath(path) << '\n';
  qx::host::ProcessView* pv = host_->View(host_->ActiveView());
  IAPDocument* library = pv ? pv->Documents().ToleranceLibraryDocument() : nullptr;
  if (!DescribeModelElement(out_, document, TreePath(path), library)) return Refuse("no element " + PrintedPath(path));
  return true;
}

bool HostProgram::DoJtLink(const Line& line) {
  std::string path, why;
  if (!line.NameFrom(1, path, &why)) return Refuse("jtlink needs a path of names separated by '/': " + why);
  IAPDocument* document = ActiveDocument();
  if (!document) return Refuse("no view is active");
  out_ << "jtlink " << PrintedPath(path) << '\n';
  if (!DescribeJtLink(out_, document, TreePath(path), baseDir_)) return Refuse("no part " + PrintedPath(path));
  return true;
}

bool HostProgram::DoView(const Line& line) {
  if (!Takes(line, 1, "view takes nothing after it")) return false;
  qx::host::ProcessView* pv = host_->View(host_->ActiveView());
  if (!pv) return Refuse("no view is active");
  DescribeView(out_, *pv);
  return true;
}

bool HostProgram::DoSkipResults(const Line& line) {
  const std::vector<std::string> w = WordsOf(line);
  qx::host::ProcessView* pv = host_->View(host_->ActiveView());
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return Refuse("skip-results needs on or off");
  if (!pv) return Refuse("no view is active");
  pv->SetSkipResults(w[1] == "on" ? 1 : 0);
  return true;
}

// The element at a tree path of names, as `model` finds it.
CComPtr<IAPElement> HostProgram::ElementAt(qx::host::ProcessView& pv, const std::string& path) {
  CComPtr<IAPDocument> doc;
  CComPtr<IProcessDocManager> docs;
  if (FAILED(pv.GetProcessDoc(&docs)) || FAILED(docs->GetAPDocInterface(&doc))) return nullptr;
  CComPtr<IAPNode> node = FindModelNode(doc, TreePath(path));
  CComPtr<IAPElement> e;
  if (node) node->QueryInterface(IID_IAPElement, reinterpret_cast<void**>(&e));
  return e;
}

bool HostProgram::DoFaces(const Line& line) {
  qx::host::ProcessView* pv = host_->View(host_->ActiveView());
  if (!pv) return Refuse("no view is active");
  std::string path, why;
  if (!line.NameFrom(1, path, &why)) return Refuse("faces needs a part's path: " + why);
  CComPtr<IAPElement> part = ElementAt(*pv, path);
  if (!part || !pv->Scene().PartNode(part)) return Refuse("no part " + PrintedPath(path));
  out_ << "faces of " << PrintedPath(path) << ":\n";
  for (const auto& f : pv->Scene().Faces(part)) out_ << "  face " << f.tag << ": " << qx::afx::NamePrinter::Line(f.kind) << " ("
         << qx::afx::NamePrinter::Line(f.feature) << ")\n";
  return true;
}

bool HostProgram::DoPick(const Line& line) {
  qx::host::ProcessView* pv = host_->View(host_->ActiveView());
  if (!pv) return Refuse("no view is active");
  const char* usage = "pick needs element <path>, face <path> <tag>, nothing or drop";
  std::string path, why;
  if (line.Is(1, "nothing")) {
    if (!Takes(line, 2, usage)) return false;
    out_ << "pick nothing\n";
    return Picked(pv->PickNothing(), "pick nothing");
  } else if (line.Is(1, "drop")) {
    if (!Takes(line, 2, usage)) return false;
    out_ << "pick drop\n";
    const HRESULT dropped = pv->ForceUnregisterPick();
    return Picked(dropped, "pick drop") && Picked(pv->ForceUnregisterJtPick(), "pick drop");
  } else if (line.Is(1, "element")) {
    if (!line.NameFrom(2, path, &why)) return Refuse(std::string(usage) + ": " + why);
    CComPtr<IAPElement> e = ElementAt(*pv, path);
    if (!e) return Refuse("no element " + PrintedPath(path));
    out_ << "pick element " << PrintedPath(path) << '\n';
    return Picked(pv->PickDisplay(e), "pick element " + PrintedPath(path));
  } else if (line.Is(1, "face") && line.Count() >= 4) {
    // The path is what lies between "face" and the tag.
    long n = 0;
    if (line[line.Count() - 1].separator || !ParseNumber(line[line.Count() - 1].text, n, INT_MIN, INT_MAX))
      return Refuse("pick face needs a part and a face tag");
    if (!line.Name(2, line.Count() - 1, path, &why)) return Refuse("pick face needs a part and a face tag: " + why);
    CComPtr<IAPElement> part = ElementAt(*pv, path);
    if (!part || !pv->Scene().PartNode(part)) return Refuse("no part " + PrintedPath(path));
    out_ << "pick face " << PrintedPath(path) << ' ' << n << '\n';
    const HRESULT hr = pv->PickFace(part, static_cast<int>(n));
    if (FAILED(hr) && hr != E_OUTOFMEMORY) return Refuse("no face " + line[line.Count() - 1].text);
    return Picked(hr, "pick face " + PrintedPath(path));
  }
  return Refuse(usage);
}

bool HostProgram::DoJournal(const Line& line) {
  const std::vector<std::string> w = WordsOf(line);
  if (w.size() != 2) return Refuse("journal needs on, off or print");
  if (w[1] == "on") {
    host_->GetJournal().Enable(true);
  } else if (w[1] == "off") {
    host_->GetJournal().Enable(false);
  } else if (w[1] == "print") {
    out_ << host_->GetJournal().Text();
  } else {
    return Refuse("journal needs on, off or print");
  }
  return true;
}

bool Options::Fault::Read(std::string method, const std::string& nth, const std::string& result, Fault& fault) {
  long long n = 0, hr = 0;
  if (!qx::afx::LineReader::WholeNumber(nth, 1, INT_MAX, n) ||
      !qx::afx::LineReader::WholeNumber(result, INT32_MIN, UINT32_MAX, hr))
    return false;
  fault = {std::move(method), static_cast<int>(n), static_cast<HRESULT>(static_cast<std::uint32_t>(hr))};
  return true;
}

bool HostProgram::DoFault(const Line& line) {
  const std::vector<std::string> w = WordsOf(line);
  Options::Fault fault{};
  if (w.size() != 4 || !Options::Fault::Read(w[1], w[2], w[3], fault))
    return Refuse("fault needs a method, a call number (1 to " + std::to_string(INT_MAX) +
                  ") and a 32-bit result");
  if (!qx::host::Journal::Offers(fault.method)) return Refuse(NoSuchMethod(fault.method));
  host_->GetJournal().InjectFault(fault.method, fault.nth, fault.hr);
  return true;
}

// A line of the user agent's (answers, dialog scripts, window actions), or
// one it refuses as unknown. A file named in an answer is taken as typed,
// from the current folder; an Open dialog looks beside the session for a
// name that is not there (FoundBesideSession).
bool HostProgram::DoAgent(const Line& line) {
  std::string error;
  if (!qx::afx::Agent().Command(line, &error)) return Refuse(error);
  return true;
}

std::string HostProgram::FoundBesideSession(const std::string& name) const {
  if (name.empty() || name.front() == '/' || baseDir_.empty()) return name;
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return name;
  const std::string beside = baseDir_ + "/" + name;
  return std::filesystem::exists(beside, ec) ? beside : name;
}

bool HostProgram::Execute(const std::string& text) {
  auto& agent = qx::afx::Agent();
  // What a failed line leaves: nothing of it waits for a later command, and
  // the answers it drops are named.
  auto fail = [&](const std::string& why) {
    if (!why.empty()) out_ << "error: " << why << '\n';
    if (const std::size_t dropped = agent.PendingAnswerTexts().size())
      out_ << (dropped == 1 ? "dropped the answer queued before it: " : "dropped the answers queued before it: ")
           << QueuedAnswers() << '\n';
    agent.DropAnswers();
    // What else went wrong in the line is no later line's.
    LineFailure();
    return false;
  };
  Line line;
  std::string unread;
  // `echo` prints the rest of its line as typed, quotes and all.
  if (!(line.ReadWords(text, 1) && line.Is(0, "echo")) && !line.Read(text, &unread)) return fail(unread);
  if (line.Count() == 0) return true;
  const Verb& verb = VerbOf(line[0].quoted || line[0].separator ? std::string() : line[0].text);
  const bool command = verb.kind == Verb::Kind::kCommand;
  // Commands print what they changed in the tree; `tree` prints it whole,
  // and a view opened, closed or switched shows another tree.
  const bool sameTree = command && verb.printsTreeChanges && started_;
  refusal_.clear();
  // Memory that runs out ends the command, not the program: the views and
  // their documents stay open.
  try {
    HWND tree = sameTree ? ShownTree() : nullptr;
    TreePaths paths;
    std::size_t selectedBefore = TreePaths::kTop;
    std::vector<TreeLine> before;
    // The listing is the host's, for its transcript: memory that runs out
    // for it leaves the changes unlisted, never the command unrun (a save
    // that the view keeps memory for among them).
    const auto unlisted = [&] {
      tree = nullptr;
      std::vector<TreeLine>().swap(before);
      paths = TreePaths();
      out_ << "tree: changes not listed: out of memory\n";
    };
    try {
      if (tree) before = TreeLines(tree, paths, &selectedBefore);
    } catch (const std::bad_alloc&) {
      unlisted();
    }
    const bool ran = Run(verb, line);
    std::string why = ran ? LineFailure() : std::exchange(refusal_, std::string());
    if (ran && why.empty() && command && agent.PendingAnswers()) {
      why = NotUsedBy(line[0].text, agent.WhyScriptsWait());
      agent.DropAnswers();  // named in the reason
    }
    // What the command did to the tree is said whether or not the line
    // then fails, before why it failed.
    if (tree && tree == ShownTree() && ::IsWindow(tree)) {
      try {
        std::size_t selectedAfter = TreePaths::kTop;
        const std::vector<TreeLine> after = TreeLines(tree, paths, &selectedAfter);
        PrintTreeChanges(paths, before, selectedBefore, after, selectedAfter);
      } catch (const std::bad_alloc&) {
        unlisted();
      }
    }
    if (!ran || !why.empty()) return fail(why);
  } catch (const std::bad_alloc&) {
    return fail("out of memory: " + line.Text());
  }
  return true;
}

int HostProgram::Play(std::istream& in, const std::string& baseDir, AfterFailure afterFailure) {
  baseDir_ = baseDir;
  int failed = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Echoed unless it holds no command (blank, or a comment only); one
    // that cannot be read is echoed before it is refused.
    if (qx::afx::LineReader words; !words.Read(line) || words.Count() > 0) out_ << "> " << line << '\n';
    if (Execute(line)) continue;
    // A session file stops at its first failed line; a person at standard
    // input has been told why and types the next one.
    ++failed;
    if (afterFailure == AfterFailure::kStop) return failed;
  }
  // Answers after the last command are for the questions of closing the
  // views as the host stops: of one view, as no answer names its view.
  // With more than one to close, the first to ask would take what may be
  // meant for a later one: refused, the views closing with the defaults.
  // A script waiting for a window that is open and no modal dialog is said
  // so while that window is there.
  const std::string note = qx::afx::Agent().WhyScriptsWait();
  if (qx::afx::Agent().PendingAnswers()) {
    std::string order;
    std::size_t open = 0;
    for (std::size_t i = 0; i < views_.size(); ++i)
      if (views_[i]) (order += (open++ ? ", then " : "")) += ViewName(i);
    if (open > 1) {
      out_ << "error: the answers left for the end of the input are refused: the views close in turn (" << order
           << "), each asking \"Do you wish to save the document?\", and the first would take them; a view's "
              "answers go before its own close n\n";
      out_ << "dropped the answers left for the end of the input: " << QueuedAnswers() << '\n';
      qx::afx::Agent().DropAnswers();
      ++failed;
    }
    Stop();
    if (std::string failure = LineFailure(); !failure.empty()) {
      out_ << "error: " << failure << '\n';
      ++failed;
    }
  }
  if (qx::afx::Agent().PendingAnswers()) {
    out_ << "error: " << NotUsedBy("the end of the session", note) << '\n';
    qx::afx::Agent().DropAnswers();
    return failed + 1;
  }
  return failed;
}

std::string HostProgram::LineFailure() {
  auto& agent = qx::afx::Agent();
  std::string script = agent.TakeScriptFailure();
  // A file the command set out to write and could not: the module has
  // shown why; the line fails as a refused step does.
  std::string written = qx::files::TakeWriteFailure();
  // Memory that ran out, a file to read that is not there, a folder the
  // command needs: the module has said so in its box.
  std::string command = agent.TakeCommandFailure();
  if (!script.empty()) return script;
  if (!written.empty()) return "a file was not written: " + Printed(written);
  return Printed(command);
}

std::string HostProgram::ViewName(std::size_t index) const {
  std::string title;
  for (const auto& t : host_->Frame().Titles())
    if (t.viewHandle == views_[index]) title = qx::ToUtf8(t.text);
  return "view " + std::to_string(index + 1) + (title.empty() ? "" : " " + names_.QuotedFile(title));
}

HWND HostProgram::ShownTree() const {
  HWND pane = host_ ? host_->DockingPane(moduleHandle_) : nullptr;
  HWND tree = pane ? FindProcessTree(pane) : nullptr;
  CWnd* wnd = tree ? CWnd::FromHandle(tree) : nullptr;
  return wnd && wnd->IsKindOf(RUNTIME_CLASS(CTreeCtrl)) ? tree : nullptr;
}

std::size_t HostProgram::TreePaths::Of(std::size_t above, const std::string& name) {
  auto [at, fresh] = numbers.try_emplace({above, name}, entries.size());
  if (fresh) entries.emplace_back(above, name);
  return at->second;
}

std::string HostProgram::TreePaths::Text(std::size_t path) const {
  std::vector<std::size_t> chain;
  for (std::size_t p = path; p != kTop; p = entries[p].first) chain.push_back(p);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) text += '/';
    text += qx::afx::LineReader::PathName(entries[*it].second);
  }
  return text;
}

std::vector<HostProgram::TreeLine> HostProgram::TreeLines(HWND window, TreePaths& paths, std::size_t* selected) const {
  std::vector<TreeLine> lines;
  CTreeCtrl& tree = *static_cast<CTreeCtrl*>(CWnd::FromHandle(window));
  *selected = TreePaths::kTop;
  const HTREEITEM selectedItem = tree.GetSelectedItem();
  // The path of the item last met at each level.
  std::vector<std::size_t> pathAt;
  ForEachTreeItem(tree, tree.GetRootItem(), [&](HTREEITEM item, int level) {
    const auto at = static_cast<std::size_t>(level);
    const std::size_t above = at == 0 ? TreePaths::kTop : pathAt[at - 1];
    pathAt.resize(at + 1);
    pathAt[at] = paths.Of(above, static_cast<const char*>(tree.GetItemText(item)));
    lines.push_back({pathAt[at], ItemShows(tree, item)});
    if (selectedItem == item) *selected = pathAt[at];
  });
  return lines;
}

void HostProgram::PrintTreeChanges(const TreePaths& paths, const std::vector<TreeLine>& before,
                                   std::size_t selectedBefore, const std::vector<TreeLine>& after,
                                   std::size_t selectedAfter) {
  // Items are matched by path, and items of one path in their order.
  using Key = std::pair<std::size_t, int>;
  auto keyed = [](const std::vector<TreeLine>& lines) {
    std::map<std::size_t, int> seen;
    std::vector<std::pair<Key, const TreeLine*>> keys;
    keys.reserve(lines.size());
    for (const TreeLine& l : lines) keys.emplace_back(Key{l.path, ++seen[l.path]}, &l);
    return keys;
  };
  const auto old = keyed(before), now = keyed(after);
  std::map<Key, const TreeLine*> oldByKey(old.begin(), old.end()), nowByKey(now.begin(), now.end());
  for (const auto& [key, line] : old)
    if (!nowByKey.count(key)) out_ << "tree: - " << PrintedPath(paths.Text(line->path)) << '\n';
  for (const auto& [key, line] : now) {
    auto was = oldByKey.find(key);
    if (was == oldByKey.end())
      out_ << "tree: + " << PrintedPath(paths.Text(line->path)) << ' ' << line->shows << '\n';
    else if (was->second->shows != line->shows)
      out_ << "tree: " << PrintedPath(paths.Text(line->path)) << ' ' << was->second->shows << " -> " << line->shows << '\n';
  }
  if (selectedAfter != selectedBefore)
    out_ << "tree: selected "
         << (selectedAfter == TreePaths::kTop ? std::string("nothing") : PrintedPath(paths.Text(selectedAfter))) << '\n';
}

bool HostProgram::Controls(const std::string& caption, int number) {
  HWND window = nullptr;
  if (!caption.empty() || number) {
    window = qx::afx::FindWindowByCaption(caption, number);
    if (!window) return Refuse("no window " + qx::afx::WindowName(caption, number));
  } else {
    // The topmost dialog: of those shown, the one shown last.
    window = qx::afx::TopmostWindow([](HWND h) {
      CWnd* w = CWnd::FromHandlePermanent(h);
      return w && (w->IsKindOf(RUNTIME_CLASS(CDialog)) || w->IsKindOf(RUNTIME_CLASS(CPropertySheet)));
    });
    if (!window) return Refuse("no dialog is open");
  }
  out_ << qx::afx::DescribeControls(window);
  return true;
}

// Every top-level window, in the order they were made, each as a line
// names it: its caption and, where several share it, its number; the one
// the caption alone names is marked.
void HostProgram::DescribeOpenWindows() {
  out_ << "open windows:\n";
  for (HWND h : qx::afx::TopLevelWindows()) {
    const std::string caption = qx::afx::WindowText(h);
    const int number = qx::afx::WindowNumber(h);
    const bool shared = qx::afx::WindowsOfCaption(caption) > 1;
    out_ << "  " << qx::afx::WindowName(caption, shared ? number : 0)
         << (qx::afx::IsVisible(h) ? "" : " hidden")
         << (shared && qx::afx::FindWindowByCaption(caption) == h ? " (its caption alone names it)" : "") << '\n';
  }
}

void HostProgram::Stop() {
  if (!started_ || stopped_) return;
  stopped_ = true;
  for (ULONG view : views_)
    if (view) CloseView(view, true);
  host_->StopModule(moduleHandle_);
  Report();
  out_ << "module stopped\n";
}

}  // namespace qxhost
