#pragma once
// The user agent: the person at the screen. Message boxes, the file and
// colour dialogs, popup menus and modal dialogs ask it for an answer. A
// test or the host program scripts it with queued answers; unscripted, it
// gives the default answer (the default button, Cancel, no command) and
// records that it did. Every box, dialog and window shown is recorded and
// handed to the listener, so the host program can print it.
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "afx/nameprinter.h"
#include "win/windef.h"

namespace qx::afx {

class LineReader;

enum class ShownKind {
  MessageBox,
  Dialog,
  DialogClosed,
  Window,
  PopupMenu,
  FileDialog,
  ColorDialog,
  PrintDialog,
  Controls  // a script listed a dialog's controls (lines: the listing)
};

struct ShownEvent {
  ShownKind kind = ShownKind::MessageBox;
  HWND hwnd = nullptr;            // dialog or window; null for boxes
  std::string caption{};
  std::string text{};             // box text, chosen file, colour as "r g b"
  UINT flags = 0;                 // box style, popup or dialog flags
  int result = 0;                 // answer given (IDOK..., command id, 0 cancel)
  bool scripted = false;          // the answer came from the script (for a
                                  // closed dialog: the script ended it)
  std::vector<std::string> lines{}; // menu items or the dialog's controls
  std::string choice{};           // a popup's chosen item, as it reads
  std::string owner{};            // whose question it is (UserAgent::Asking); "" for none named
};

// One step a person takes in a dialog.
struct DialogAction {
  enum Kind { SetText, SetCheck, SelectIndex, SelectString, Press, Page, Focus, Enter, KeySelect, ListControls };
  Kind kind = Press;
  int id = 0;
  std::string text{};
  int value = 0;
};

struct DialogScript {
  std::string caption;  // "*" matches any dialog
  std::vector<DialogAction> actions;
};

class UserAgent {
 public:
  // Scripting: answers are used in the order queued, per kind. Each is for
  // the questions of one owner (owner "": those that name none): a question
  // takes the first answer queued for its own, so that none meant for
  // another's is ever taken.
  void AnswerMessageBox(int result, std::string owner = {});
  void ChoosePopupCommand(UINT command, std::string owner = {});  // 0: dismiss the menu
  void AnswerFileDialog(std::optional<std::string> path, std::string owner = {});  // nullopt: Cancel
  void AnswerColorDialog(std::optional<COLORREF> colour, std::string owner = {});  // nullopt: Cancel
  void AnswerPrintDialog(std::optional<std::string> printer, std::string owner = {});  // nullopt: Cancel
  // The one owner a session answer may name (`answer ... for library`):
  // the questions a view's tolerance library asks as the view closes.
  static constexpr const char* kLibraryOwner = "library";
  // The highest command id a line names: one a menu item or WM_COMMAND
  // carries.
  static constexpr int kHighestCommand = 0xFFFF;
  // While one lives, the boxes and common dialogs shown are that owner's
  // questions (the innermost one's): they take only answers queued for
  // it, and say whose they are. An owner that starts asking while the
  // answers queued name no owner at all, none of them its own, might be
  // given what was meant for it: those answers are refused, the script
  // failure says so, and its questions take their defaults.
  class Asking {
   public:
    explicit Asking(std::string owner);
    ~Asking();
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

   private:
    std::string m_previous;
  };
  // Runs when a modal dialog whose caption matches appears.
  void ScriptDialog(DialogScript script);
  // Runs actions on an open window now, up to the first that fails; false
  // (with the action and the reason) when one did.
  bool ActOnWindow(HWND hWnd, const std::vector<DialogAction>& actions, std::string* why = nullptr);

  // One session command (see SessionHelp()); false with a reason when the
  // line is not understood, holds words its command does not take, or
  // acting on a window failed.
  bool Command(const std::string& line, std::string* error = nullptr);
  bool Command(const LineReader& line, std::string* error = nullptr);
  static std::string SessionHelp();

  // Where an Open dialog finds the file a person names (the host's rule
  // for a relative name); unset, the name is taken as typed. A Save As
  // always takes the name as typed.
  void SetOpenLookup(std::function<std::string(const std::string&)> lookup);
  void SetListener(std::function<void(const ShownEvent&)> listener);
  // Called when a box, popup, common dialog or modal dialog waits for an
  // answer, before the queue is consulted (result not yet set): an
  // interactive host can read the person's command here and queue it.
  void SetPrompt(std::function<void(const ShownEvent&)> prompt);
  const std::vector<ShownEvent>& Shown() const { return m_shown; }
  void ClearShown() { m_shown.clear(); }
  // Answers still queued (all kinds).
  size_t PendingAnswers() const;
  // The answers still queued, each as its session command would give it.
  std::vector<std::string> PendingAnswerTexts() const;
  // Forgets every queued answer and dialog script.
  void DropAnswers();
  // Why dialog scripts still queued were not used, where an open window has
  // their caption: a script waits for a modal dialog, and that window is
  // none (a property sheet, a modeless dialog), which a window line acts
  // on. Empty when no open window has such a caption.
  std::string WhyScriptsWait() const;
  // A box, menu, common dialog or modal dialog is waiting for its answer.
  bool Waiting() const { return m_waiting > 0; }
  // Why a scripted step did not happen, once: the actions of a dialog
  // script stopped (the dialog's caption, the action and the reason), or a
  // popup answer chose nothing (an id the menu lacks or grays); empty when
  // every script ran whole.
  std::string TakeScriptFailure();
  // What the command under way was asked to do and did not, as the person
  // was told (memory that ran out, a file chosen that could not be read, a
  // folder it needs that is missing): the host fails the command's line.
  // Taken once, the first first; empty when the command did what it was
  // asked.
  void CommandFailed(const std::string& why);
  std::string TakeCommandFailure();
  // Forgets script, record and listener.
  void Reset();
  // One line describing an event, as the host program prints it: each
  // name in it printed by names (files from its current folder).
  static std::string Describe(const ShownEvent& e, const NamePrinter& names = NamePrinter());

  // Called by the class library.
  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
  UINT TrackPopup(HMENU menu, UINT flags, HWND owner);
  // The name answered, with the default extension where it has none, as
  // the dialog hands it back: the one its line prints.
  bool FileDialog(bool open, const std::string& defaultName, const std::string& defaultExt,
                  const std::string& filter, DWORD flags, std::string& path);
  // The common colour dialog, or (caption "Color Well") the colour grid a
  // well button drops: the answer is the colour the person picks there.
  bool ColorDialog(COLORREF initial, COLORREF& chosen, const char* caption = "Color");
  bool PrintDialog(DWORD flags, std::string& printer);
  // A modal dialog is up: runs the matching script, then presses Cancel
  // when the dialog is still open.
  void RunModal(HWND dialog);
  // A dialog or top-level window appeared (modeless ones included).
  void WindowShown(HWND hWnd, bool dialog);
  void DialogClosed(HWND hWnd, const std::string& caption, int result);

 private:
  void Record(ShownEvent e);
  // An owner starts asking (Asking): refuses the answers naming no owner
  // when none is its own.
  void BeginAsking(const std::string& owner);
  // The answers queued for one owner (null: all, dialog scripts too), as
  // PendingAnswerTexts gives them.
  std::vector<std::string> AnswerTexts(const std::string* only) const;
  void Prompt(const ShownEvent& e) {
    if (m_prompt) m_prompt(e);
  }
  // Takes one action; on failure, why (the action and the reason).
  bool Apply(HWND dialog, const DialogAction& a, std::string* why);

  template <class T>
  struct Queued {
    T value;
    std::string owner;
  };
  std::deque<Queued<int>> m_boxAnswers;
  std::deque<Queued<UINT>> m_popupAnswers;
  std::deque<Queued<std::optional<std::string>>> m_fileAnswers;
  std::deque<Queued<std::optional<COLORREF>>> m_colourAnswers;
  std::deque<Queued<std::optional<std::string>>> m_printAnswers;
  std::string m_asker;  // the owner of the questions asked now (Asking)
  std::string m_commandFailure;
  std::deque<DialogScript> m_dialogScripts;
  std::vector<ShownEvent> m_shown;
  std::function<void(const ShownEvent&)> m_listener;
  std::function<void(const ShownEvent&)> m_prompt;
  std::function<std::string(const std::string&)> m_openLookup;
  std::set<HWND> m_defaulted;  // modal dialogs the agent had to cancel
  std::string m_scriptFailure;
  int m_waiting = 0;  // boxes, menus and dialogs waiting, one inside another
};

// The control with this id that an action on `window` addresses: on a
// property sheet, the one on the page shown, else one of the sheet's own
// buttons; null when there is none.
HWND ShownControl(HWND window, int id);
// The ids an action on `window` can address (those ShownControl finds),
// in increasing order.
std::vector<int> ShownControlIds(HWND window);
// Every control of a dialog or sheet, one a line, in creation order, a
// sheet page by page: id, kind, text (or the picture a picture button
// shows), state and the entries of lists. Starts with a line naming the
// window.
std::string DescribeControls(HWND window);

// The one user agent of the process.
UserAgent& Agent();

// Whether a modal dialog has ended (EndDialog ran); the class library
// marks it.
bool ModalEnded(HWND dialog);

}  // namespace qx::afx
