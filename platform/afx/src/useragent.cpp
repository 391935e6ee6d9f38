// The person at the screen: scripted answers, defaults and the record.
#include "afx/useragent.h"

#include <cstdio>
#include <functional>
#include <limits>
#include <new>
#include <strings.h>

#include "afx/linereader.h"
#include "afx/menu.h"
#include "afx/msg.h"
#include "afx/propsheet.h"
#include "afx/wnd.h"
#include "afx/wm.h"
#include "internal.h"

namespace qx::afx {

// Answers message boxes, popup menus and the file, colour and print dialogs from queues that
// session lines fill, or with a default when no fitting answer waits. Command parses a line and
// either queues an answer or a dialog script, or acts at once on an open window. Each of those
// five questions goes through Prompt, then the queue of its kind, then Record, which keeps the
// event and tells the listener. An answer belongs to an owner, and m_asker, set for the lifetime
// of an Asking, decides which answers a question may take. RunModal plays a queued script on a
// modal dialog and cancels one left open. The later functions find and print the controls that the
// actions address.
UserAgent& Agent() {
  // Allocated once and never deleted, so a call made while other static objects are being
  // destroyed still finds it alive.
  static UserAgent* agent = new UserAgent;
  return *agent;
}

// A window that is gone counts as ended, so this may be asked after any action, even one that
// destroyed the dialog.
bool ModalEnded(HWND dialog) {
  detail::Window* w = detail::Find(dialog);
  return !w || w->modalEnded;
}

namespace {

// Counts a box, menu or dialog waiting for its answer, for its lifetime.
class WaitingForAnswer {
 public:
  // The count goes up here and down in the destructor, so an early return or an exception still
  // balances it, and questions nested in one another add up.
  explicit WaitingForAnswer(int& count) : count_(count) { ++count_; }
  ~WaitingForAnswer() { --count_; }
  // A copy would count down a second time for a single count up.
  WaitingForAnswer(const WaitingForAnswer&) = delete;
  WaitingForAnswer& operator=(const WaitingForAnswer&) = delete;

 private:
  int& count_;
};

struct NamedId {
  const char* name;
  int value;
};
// Read both ways: ParseInt turns a typed name into its value, IdName a value into the name
// printed. A button added here is understood and printed alike.
constexpr NamedId kIds[] = {{"IDOK", IDOK},       {"IDCANCEL", IDCANCEL}, {"IDABORT", IDABORT},
                            {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE}, {"IDYES", IDYES},
                            {"IDNO", IDNO},       {"IDCLOSE", IDCLOSE},   {"IDHELP", IDHELP},
                            {"ID_APPLY_NOW", ID_APPLY_NOW}};

// Null for a value without a name; the callers then print the number itself.
const char* IdName(int v) {
  for (auto& n : kIds)
    if (n.value == v) return n.name;
  return nullptr;
}

// A button's name or a whole number within lowest..highest.
bool ParseInt(const std::string& s, int& out, int lowest = std::numeric_limits<int>::min(),
              int highest = std::numeric_limits<int>::max()) {
  // Names come before numbers and match in either case, so idok and IDOK both give IDOK.
  for (auto& n : kIds)
    if (strcasecmp(n.name, s.c_str()) == 0) {
      out = n.value;
      return true;
    }
  return LineReader::WholeNumber(s, out, lowest, highest);
}

// The default answer of a box: its default button.
int DefaultBoxAnswer(UINT type) {
  // One row for each box type from 0 to 5, one column for each default button. A box of two
  // buttons repeats its first button in the third column, so a default button it lacks falls back
  // to the first. MB_YESNO | MB_DEFBUTTON2 is 0x104: row 4, column 1, hence IDNO.
  static const int buttons[][3] = {{IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDOK},
                                   {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                   {IDYES, IDNO, IDYES},         {IDRETRY, IDCANCEL, IDRETRY}};
  UINT kind = type & MB_TYPEMASK;
  // The type field can hold values up to 15 and the table has six rows; a type beyond them is
  // answered as a plain OK box.
  if (kind > 5) kind = 0;
  UINT def = (type >> 8) & 0xF;
  // Keeps the column within the table: a fourth default button is taken as the first.
  if (def > 2) def = 0;
  return buttons[kind][def];
}

// Tells whether the box has the button that the queued answer names, so that MessageBox never
// returns a result its caller did not offer.
bool AnswerFits(UINT type, int answer) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    // A type not listed above has no known set of buttons, so no answer is turned down for it.
    default: return true;
  }
}

// A newline ends a line rather than starting one: "a\n\nb\n" gives "a", "" and "b", with no empty
// line at the end, and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  size_t b = 0;
  while (b < s.size()) {
    size_t e = s.find('\n', b);
    // A last line without a newline runs to the end; b then lands past the size and the loop
    // stops.
    if (e == std::string::npos) e = s.size();
    out.push_back(s.substr(b, e - b));
    b = e + 1;
  }
  return out;
}

// An item's text as it reads: the mnemonic marks taken out.
std::string MenuItemText(HMENU menu, UINT command) {
  // Empty when the menu or the item cannot be found or the item has no text. TrackPopup words its
  // refusal by whether this is empty.
  CMenu* m = CMenu::FromHandle(menu);
  CString raw;
  if (!m || m->GetMenuString(command, raw, MF_BYCOMMAND) <= 0) return {};
  std::string text = TextAsRead(static_cast<const char*>(raw));
  // Whatever follows a tab, where menus put the shortcut key, is cut off. Without a tab find gives
  // npos, and substr then keeps the whole text.
  return text.substr(0, text.find('\t'));
}

// An action as the session line gives it.
std::string ActionText(const DialogAction& a) {
  // Written in the syntax ParseActions reads, so a failure message shows the action as it would be
  // typed. A press prints the button's name where it has one: id 1 reads "press IDOK".
  switch (a.kind) {
    case DialogAction::SetText: return "set " + std::to_string(a.id) + " " + NamePrinter::Text(a.text);
    case DialogAction::SetCheck: return "check " + std::to_string(a.id) + " " + std::to_string(a.value);
    case DialogAction::SelectIndex: return "select " + std::to_string(a.id) + " " + std::to_string(a.value);
    case DialogAction::SelectString: return "choose " + std::to_string(a.id) + " " + NamePrinter::Text(a.text);
    case DialogAction::Press: {
      const char* name = IdName(a.id);
      return "press " + (name ? std::string(name) : std::to_string(a.id));
    }
    case DialogAction::Page: return "page " + std::to_string(a.value);
    case DialogAction::Focus: return "focus " + std::to_string(a.id);
    case DialogAction::Enter: return "key " + std::to_string(a.id) + " enter";
    case DialogAction::KeySelect: return "key " + std::to_string(a.id) + " " + std::to_string(a.value);
    case DialogAction::ListControls: return "controls";
  }
  return {};
}

// The verb handed to WhyActionFails, which is not always the word typed: Enter, written "key <id>
// enter", goes as "set", while KeySelect goes as "key".
const char* ActionVerb(DialogAction::Kind kind) {
  switch (kind) {
    case DialogAction::SetText: return "set";
    case DialogAction::SetCheck: return "check";
    case DialogAction::SelectIndex: return "select";
    case DialogAction::SelectString: return "choose";
    case DialogAction::Press: return "press";
    case DialogAction::Focus: return "focus";
    case DialogAction::Enter: return "set";
    case DialogAction::KeySelect: return "key";
    case DialogAction::Page: return "page";
    case DialogAction::ListControls: return "controls";
  }
  return "";
}

// The window an action on control `id` addresses. In a property sheet that
// is the page shown (other pages may use the same ids) or the sheet's own
// buttons; null when neither has the control.
HWND ActionScope(HWND dialog, int id, std::string* why) {
  // Only a window whose object is a property sheet needs a choice of scope; for any other the
  // dialog itself is the scope, and whether the control exists is left to the action.
  CWnd* w = CWnd::FromHandlePermanent(dialog);
  if (!w || !w->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return dialog;
  auto* sheet = static_cast<CPropertySheet*>(w);
  CPropertyPage* shown = sheet->GetActivePage();
  // The page shown comes first, so an id used both there and on the sheet means the page's
  // control. A page not yet opened has no window and is passed over.
  if (shown && shown->m_hWnd && FindControl(shown->m_hWnd, id)) return shown->m_hWnd;
  // Next come the sheet's own children. The page windows are children too and must be skipped, or
  // a control of a hidden page would be found and acted on unseen.
  for (HWND child : Children(dialog)) {
    bool page = false;
    for (int i = 0; i < sheet->GetPageCount() && !page; ++i)
      page = sheet->GetPage(i) && sheet->GetPage(i)->m_hWnd == child;
    if (page) continue;
    if (ControlId(child) == id || FindControl(child, id)) return dialog;
  }
  // The standard buttons are addressed to the sheet even when no such control was found; pressing
  // one then succeeds or fails in PressButton.
  if (id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW) return dialog;
  // Apply recognises this message by its first words, "no control ", and adds the ids that do
  // exist, so the two texts must change together.
  if (why) *why = "no control " + std::to_string(id) + " on page " + std::to_string(sheet->GetActiveIndex());
  return nullptr;
}

// The actions of a window or dialog line from word `from` on, one after
// another, separated by ';'. Each takes its own words and no more.
bool ParseActions(const LineReader& line, size_t from, std::vector<DialogAction>& out, std::string* error) {
  // Sets the error and gives false, so each failure can be a single return. Actions read before
  // the failure stay in out, which the caller must then not use.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  size_t i = from;
  while (i < line.Count()) {
    // Separators are skipped wherever an action could start, so a leading, doubled or trailing ';'
    // does no harm. A line with no actions at all succeeds with an empty list.
    if (line[i].separator) {
      ++i;
      continue;
    }
    const std::string& verb = line[i].text;
    // Word k of this action: there, and no separator.
    auto has = [&](size_t k) { return i + k < line.Count() && !line[i + k].separator; };
    // A quoted word is text, never a number: check "5" 1 is refused.
    auto number = [&](size_t k, int& value) { return has(k) && !line[i + k].quoted && ParseInt(line[i + k].text, value); };
    DialogAction a{DialogAction::Press};
    // How many words the action uses, its verb included; it sets both the check for leftovers and
    // the step to the next action.
    size_t words = 0;
    if (line[i].quoted) {
      return fail("expected a dialog action, not the text " + NamePrinter::Text(verb));
    } else if (verb == "press" || verb == "page") {
      if (!number(1, a.id)) return fail("expected an id after " + verb);
      a.kind = verb == "press" ? DialogAction::Press : DialogAction::Page;
      // A press reads its number from id and a page from value, so both fields get it and one
      // branch serves the two verbs.
      a.value = a.id;
      words = 2;
    } else if (verb == "set" || verb == "choose") {
      if (!number(1, a.id)) return fail("expected a control id after " + verb);
      a.kind = verb == "set" ? DialogAction::SetText : DialogAction::SelectString;
      // A text forgotten is a slip, not an empty text: that one is typed "".
      if (!has(2))
        return fail(verb + " " + std::to_string(a.id) + " needs its text after the id (an empty text is written \"\")");
      // The text may be quoted or not, but unquoted it is one word: in set 5 hello world the word
      // "world" is left over and refused below.
      a.text = line[i + 2].text;
      words = 3;
    } else if (verb == "controls") {
      a.kind = DialogAction::ListControls;
      words = 1;
    } else if (verb == "focus") {
      if (!number(1, a.id)) return fail("expected a control id after focus");
      a.kind = DialogAction::Focus;
      words = 2;
    } else if (verb == "key") {
      if (!number(1, a.id)) return fail("expected a control id after key");
      // Only an unquoted enter is the key. Any other word here has to be an entry number.
      if (has(2) && line.Is(i + 2, "enter")) {
        a.kind = DialogAction::Enter;
      } else if (number(2, a.value)) {
        a.kind = DialogAction::KeySelect;
      } else {
        return fail("expected enter or an entry number after key <id>");
      }
      words = 3;
    } else if (verb == "check" || verb == "select") {
      if (!number(1, a.id)) return fail("expected a control id after " + verb);
      if (!number(2, a.value)) return fail("expected a number after " + verb);
      a.kind = verb == "check" ? DialogAction::SetCheck : DialogAction::SelectIndex;
      // Checked while parsing, so a bad state is reported before any action of the line has been
      // carried out.
      if (a.kind == DialogAction::SetCheck && (a.value < 0 || a.value > 2))
        return fail("check " + std::to_string(a.id) + " " + line[i + 2].text +
                    ": a check is 0 (unchecked), 1 (checked) or 2 (indeterminate)");
      words = 3;
    } else {
      return fail("unknown dialog action '" + verb + "'");
    }
    // An action takes its words and no more: what follows it is the next
    // action, after a ';'.
    if (has(words)) {
      // For press 1 2 the action uses two words, and word 2 is neither the end nor a ';', so the
      // line is refused rather than part of it being dropped.
      return fail(ActionText(a) + " takes no more words: '" + line[i + words].text +
                  "' follows it (actions are separated by ';'; a text with blanks goes in double quotes)");
    }
    i += words;
    out.push_back(a);
  }
  return true;
}

// The first answer queued for this owner's questions (the answers of
// others' stay queued, in their order).
template <class Queue>
auto FirstFor(Queue& queue, const std::string& owner) {
  // The owner must match exactly, so an unnamed question, whose owner is empty, finds only unnamed
  // answers. Entries are pushed at the back and searched from the front, which gives first come,
  // first served for each owner.
  auto it = queue.begin();
  while (it != queue.end() && it->owner != owner) ++it;
  return it;
}

// Takes that answer into value; false, value as it was, when there is none.
template <class Queue, class T>
bool TakeFirstFor(Queue& queue, const std::string& owner, T& value) {
  const auto it = FirstFor(queue, owner);
  if (it == queue.end()) return false;
  // Moved out before the erase, which destroys the entry.
  value = std::move(it->value);
  queue.erase(it);
  return true;
}

}  // namespace

// This and the four functions below add to the end of their queue. An empty owner marks an answer
// for questions asked outside a named Asking; in the optional ones an empty value means Cancel,
// and for a popup command 0 does.
void UserAgent::AnswerMessageBox(int result, std::string owner) {
  m_boxAnswers.push_back({result, std::move(owner)});
}
void UserAgent::ChoosePopupCommand(UINT command, std::string owner) {
  m_popupAnswers.push_back({command, std::move(owner)});
}
void UserAgent::AnswerFileDialog(std::optional<std::string> path, std::string owner) {
  m_fileAnswers.push_back({std::move(path), std::move(owner)});
}
void UserAgent::AnswerColorDialog(std::optional<COLORREF> colour, std::string owner) {
  m_colourAnswers.push_back({colour, std::move(owner)});
}
void UserAgent::AnswerPrintDialog(std::optional<std::string> printer, std::string owner) {
  m_printAnswers.push_back({std::move(printer), std::move(owner)});
}

// Makes owner the asker until this object is destroyed. The previous asker is kept here and put
// back by the destructor, so one Asking may be nested in another as long as they end in reverse
// order.
UserAgent::Asking::Asking(std::string owner) : m_previous(std::move(Agent().m_asker)) {
  // Must come before the next line, which moves owner away.
  Agent().BeginAsking(owner);
  Agent().m_asker = std::move(owner);
}
UserAgent::Asking::~Asking() { Agent().m_asker = std::move(m_previous); }

// Keeps unnamed answers from being used out of turn. If a named owner starts asking with nothing
// queued for it while unnamed answers wait, those are all removed and a script failure is noted.
// With two unnamed answers and none for the owner both go; with one for the owner as well, all
// three stay.
void UserAgent::BeginAsking(const std::string& owner) {
  if (owner.empty()) return;
  std::size_t own = 0, unnamed = 0;
  // Generic, because each of the five queues holds its own type of answer. Dialog scripts carry no
  // owner and are neither counted nor removed here.
  auto count = [&](const auto& queue) {
    for (const auto& a : queue) {
      if (a.owner == owner) ++own;
      if (a.owner.empty()) ++unnamed;
    }
  };
  count(m_boxAnswers);
  count(m_popupAnswers);
  count(m_fileAnswers);
  count(m_colourAnswers);
  count(m_printAnswers);
  if (own > 0 || unnamed == 0) return;
  // An empty name, passed by address, asks AnswerTexts for the unnamed answers alone; a null
  // pointer would list them all.
  const std::string none;
  std::string list;
  // Collected before the answers are taken out, as the message quotes them.
  for (const std::string& a : AnswerTexts(&none)) list += (list.empty() ? "" : ", ") + a;
  auto takeOut = [](auto& queue) { std::erase_if(queue, [](const auto& a) { return a.owner.empty(); }); };
  takeOut(m_boxAnswers);
  takeOut(m_popupAnswers);
  takeOut(m_fileAnswers);
  takeOut(m_colourAnswers);
  takeOut(m_printAnswers);
  // The first failure is kept until it is taken; later ones often follow from it.
  if (m_scriptFailure.empty())
    m_scriptFailure = "the " + owner + " asks first, and none of the answers queued is for it (" + list +
                      "): refused, as they may be meant for it; an answer for its questions ends \"for " + owner +
                      "\"";
}

void UserAgent::CommandFailed(const std::string& why) {
  // The first reason stands until TakeCommandFailure fetches it.
  if (m_commandFailure.empty()) m_commandFailure = why;
}

std::string UserAgent::TakeCommandFailure() {
  std::string failure;
  // The swap hands the text over and leaves the member empty, so a failure is reported once and
  // the next one can be noted.
  failure.swap(m_commandFailure);
  return failure;
}

// Scripts wait in the order given, and RunModal takes the first whose caption fits.
void UserAgent::ScriptDialog(DialogScript script) { m_dialogScripts.push_back(std::move(script)); }

void UserAgent::SetListener(std::function<void(const ShownEvent&)> listener) { m_listener = std::move(listener); }
// The lookup gets the name with its extension added and returns the path to use; FileDialog calls
// it for an Open only.
void UserAgent::SetOpenLookup(std::function<std::string(const std::string&)> lookup) {
  m_openLookup = std::move(lookup);
}
void UserAgent::SetPrompt(std::function<void(const ShownEvent&)> prompt) { m_prompt = std::move(prompt); }

// A dialog script counts as one, however many actions it has.
size_t UserAgent::PendingAnswers() const {
  return m_boxAnswers.size() + m_popupAnswers.size() + m_fileAnswers.size() + m_colourAnswers.size() +
         m_printAnswers.size() + m_dialogScripts.size();
}

std::vector<std::string> UserAgent::PendingAnswerTexts() const { return AnswerTexts(nullptr); }

// With only null every answer is listed, with a pointer just those of that exact owner. The texts
// come out grouped by kind, not in the order in which the lines were given, and in the form
// Command reads.
std::vector<std::string> UserAgent::AnswerTexts(const std::string* only) const {
  std::vector<std::string> out;
  // An answer of the owner asked for (null: of any) as its line gives it.
  auto add = [&](std::string text, const std::string& owner) {
    // An empty name is a filter of its own, for unnamed answers, which is why "no filter" has to
    // be a null pointer.
    if (only && owner != *only) return;
    out.push_back(owner.empty() ? std::move(text) : std::move(text) + " for " + owner);
  };
  for (const auto& [v, owner] : m_boxAnswers) {
    const char* n = IdName(v);
    add("answer message " + (n ? std::string(n) : std::to_string(v)), owner);
  }
  for (const auto& [v, owner] : m_popupAnswers)
    add("answer popup " + (v ? std::to_string(v) : std::string("cancel")), owner);
  for (const auto& [f, owner] : m_fileAnswers)
    add("answer file " + (f ? NamePrinter::Word(*f) : std::string("cancel")), owner);
  for (const auto& [c, owner] : m_colourAnswers)
    add("answer color " + (c ? std::to_string(GetRValue(*c)) + " " + std::to_string(GetGValue(*c)) + " " +
                                   std::to_string(GetBValue(*c))
                             : std::string("cancel")),
        owner);
  for (const auto& [p, owner] : m_printAnswers)
    add("answer print " + (p ? NamePrinter::Word(*p) : std::string("cancel")), owner);
  // Scripts have no owner, so they appear only in the unfiltered list.
  if (!only)
    for (const auto& d : m_dialogScripts) out.push_back("dialog " + NamePrinter::Text(d.caption));
  return out;
}

// Clears what is still waiting and nothing else: the record, the callbacks and any failure noted
// stay, which is how it differs from Reset.
void UserAgent::DropAnswers() {
  m_boxAnswers.clear();
  m_popupAnswers.clear();
  m_fileAnswers.clear();
  m_colourAnswers.clear();
  m_printAnswers.clear();
  m_dialogScripts.clear();
}

// Explains a script still waiting although a window of its caption is open. Scripts for "*" name
// no window and are passed over, as are those whose window has not appeared.
std::string UserAgent::WhyScriptsWait() const {
  std::string why;
  std::set<std::string> said;
  for (const DialogScript& d : m_dialogScripts) {
    // The insert comes last, so a caption is marked as said only when it is about to be reported;
    // two scripts for the same window give one message.
    if (d.caption == "*" || !FindWindowByCaption(d.caption) || !said.insert(d.caption).second) continue;
    const std::string caption = NamePrinter::Text(d.caption);
    why += (why.empty() ? "" : "; ") + caption +
           " is not modal (a dialog line waits for a modal dialog): act on it with window " + caption + " <actions>";
  }
  return why;
}

std::string UserAgent::TakeScriptFailure() {
  std::string failure;
  // Handed over and cleared as in TakeCommandFailure.
  failure.swap(m_scriptFailure);
  return failure;
}

// Empties queues, record, failures and callbacks. m_waiting and m_asker are left alone, as they
// belong to the guard objects still alive, which put them back when they end.
void UserAgent::Reset() {
  m_boxAnswers.clear();
  m_popupAnswers.clear();
  m_fileAnswers.clear();
  m_colourAnswers.clear();
  m_printAnswers.clear();
  m_dialogScripts.clear();
  m_shown.clear();
  m_defaulted.clear();
  m_scriptFailure.clear();
  m_commandFailure.clear();
  m_listener = nullptr;
  m_prompt = nullptr;
  m_openLookup = nullptr;
}

// The event is stored before the listener runs, so the listener finds it in the record. The
// listener is given this function's own copy, not the stored one, so it may cause further events,
// which can move the stored ones in memory.
void UserAgent::Record(ShownEvent e) {
  m_shown.push_back(e);
  if (m_listener) m_listener(e);
}

int UserAgent::MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  // Held until the function returns, so the count covers the prompt and the listener too.
  const WaitingForAnswer waiting(m_waiting);
  ShownEvent e{ShownKind::MessageBox};
  e.hwnd = owner;
  e.caption = caption;
  e.text = text;
  e.flags = type;
  e.owner = m_asker;
  // Comes before the queue is searched, so an answer queued in the meantime is still found.
  Prompt(e);
  // Only the owner's first answer is tried. With IDYES at the front, an OK box gets its default
  // IDOK and IDYES stays; an IDOK queued behind it is not looked at.
  if (const auto it = FirstFor(m_boxAnswers, m_asker); it != m_boxAnswers.end() && AnswerFits(type, it->value)) {
    e.result = it->value;
    m_boxAnswers.erase(it);
    e.scripted = true;
  } else {
    // An answer the box does not offer stays queued for a later box.
    e.result = DefaultBoxAnswer(type);
  }
  int result = e.result;
  Record(std::move(e));
  return result;
}

// Returns the command chosen, 0 when the menu was cancelled or the answer refused. Unlike a
// message box, a popup uses up its answer even when it cannot be carried out.
UINT UserAgent::TrackPopup(HMENU menu, UINT flags, HWND owner) {
  const WaitingForAnswer waiting(m_waiting);
  ShownEvent e{ShownKind::PopupMenu};
  e.hwnd = owner;
  e.flags = flags;
  e.lines = SplitLines(DescribeMenu(menu).str());
  e.owner = m_asker;
  Prompt(e);
  if (UINT cmd = 0; TakeFirstFor(m_popupAnswers, m_asker, cmd)) {
    e.scripted = true;
    // Empty for a cancel, for a command the menu lacks and for an item without text; the messages
    // below take empty as "not in the menu" and otherwise as grayed.
    const std::string item = cmd ? MenuItemText(menu, cmd) : std::string();
    if (cmd && !MenuOffersCommand(menu, cmd)) {
      // Not in the menu, or grayed: a person cannot choose it, and the
      // step the answer stood for does not happen.
      const std::string id = std::to_string(cmd);
      e.text = "refused " + id + (item.empty() ? std::string(": not in this menu") : " " + NamePrinter::Text(item) + ": grayed");
      if (m_scriptFailure.empty())
        m_scriptFailure = "answer popup " + id + " chose nothing: " +
                          (item.empty() ? id + " is not in the menu" : NamePrinter::Text(item) + " is grayed");
      // The caller now sees a menu closed without a choice, while the event still counts as
      // scripted because an answer was used.
      cmd = 0;
    } else {
      e.choice = item;
    }
    e.result = static_cast<int>(cmd);
  }
  UINT result = static_cast<UINT>(e.result);
  // Recorded after the refusal is settled, so the listener sees the final result and its reason
  // together.
  Record(std::move(e));
  return result;
}

namespace {
// A file name without an extension takes the default one, as a file
// dialog adds it.
std::string WithExtension(std::string name, const std::string& extension) {
  // Without a default extension the name is left as typed.
  if (extension.empty()) return name;
  // Only the part after the last slash is searched for a dot. With "txt", /a.b/part becomes
  // /a.b/part.txt although its folder has a dot, and part.dat stays as it is.
  const std::size_t slash = name.rfind('/');
  const std::string file = name.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot + 1 == file.size()) name += "." + extension;
  return name;
}
}  // namespace

// True when a file was chosen, and only then is path written. The default name and the filter are
// shown in the event but never used as an answer: with nothing queued the dialog is cancelled.
bool UserAgent::FileDialog(bool open, const std::string& defaultName, const std::string& defaultExt,
                           const std::string& filter, DWORD flags, std::string& path) {
  const WaitingForAnswer waiting(m_waiting);
  ShownEvent e{ShownKind::FileDialog};
  e.caption = open ? "Open" : "Save As";
  e.flags = flags;
  e.lines = {defaultName, filter};
  e.owner = m_asker;
  Prompt(e);
  // Empty both for a queued cancel and for no answer at all; e.scripted is what tells the two
  // apart.
  std::optional<std::string> answer;
  e.scripted = TakeFirstFor(m_fileAnswers, m_asker, answer);
  e.result = answer ? IDOK : IDCANCEL;
  if (answer) {
    // The extension goes on first, so the lookup below searches for the complete name.
    answer = WithExtension(std::move(*answer), defaultExt);
    // Where the file named is found is decided here, by the kind of
    // dialog: only an Open looks beyond the name as typed.
    if (open && m_openLookup) answer = m_openLookup(*answer);
    // The event and the caller get the same final name, after extension and lookup.
    e.text = *answer;
    path = *answer;
  }
  Record(std::move(e));
  return answer.has_value();
}

// Also serves the colour well, told apart by its caption, which Describe tests. With no answer or
// a cancel, chosen keeps the value it came in with.
bool UserAgent::ColorDialog(COLORREF initial, COLORREF& chosen, const char* caption) {
  const WaitingForAnswer waiting(m_waiting);
  ShownEvent e{ShownKind::ColorDialog};
  e.caption = caption ? caption : "Color";
  // The starting colour travels in the flags field, as the event of a colour dialog has no flags
  // of its own.
  e.flags = initial;
  e.owner = m_asker;
  Prompt(e);
  std::optional<COLORREF> answer;
  e.scripted = TakeFirstFor(m_colourAnswers, m_asker, answer);
  e.result = answer ? IDOK : IDCANCEL;
  if (answer) {
    chosen = *answer;
    e.text = std::to_string(GetRValue(*answer)) + " " + std::to_string(GetGValue(*answer)) + " " +
             std::to_string(GetBValue(*answer));
  }
  Record(std::move(e));
  return answer.has_value();
}

// The same course as the colour dialog: printer is written only when one was named, and nothing
// queued means cancel.
bool UserAgent::PrintDialog(DWORD flags, std::string& printer) {
  const WaitingForAnswer waiting(m_waiting);
  ShownEvent e{ShownKind::PrintDialog};
  e.caption = "Print";
  e.flags = flags;
  e.owner = m_asker;
  Prompt(e);
  std::optional<std::string> answer;
  e.scripted = TakeFirstFor(m_printAnswers, m_asker, answer);
  e.result = answer ? IDOK : IDCANCEL;
  if (answer) {
    e.text = *answer;
    printer = *answer;
  }
  Record(std::move(e));
  return answer.has_value();
}

// Only records what appeared. It asks no question, so it does not prompt and takes no answer.
void UserAgent::WindowShown(HWND hWnd, bool dialog) {
  ShownEvent e{dialog ? ShownKind::Dialog : ShownKind::Window};
  e.hwnd = hWnd;
  e.caption = WindowText(hWnd);
  auto lines = SplitLines(DescribeWindow(hWnd));
  // The caption is recorded on its own, and only what follows the description's first line is
  // kept. The test is needed because erasing from an empty vector is not allowed.
  if (!lines.empty()) lines.erase(lines.begin());
  e.lines = std::move(lines);
  Record(std::move(e));
}

// Told as a window goes, which no want of memory may stop: a close there
// is no memory to record goes unrecorded.
void UserAgent::DialogClosed(HWND hWnd, const std::string& caption, int result) {
  // Done outside the try, so the mark goes even when the record fails and cannot be mistaken for
  // one on a later window with the same handle. A dialog without a mark was closed by something
  // other than RunModal's final cancel, and counts as scripted.
  const bool scripted = m_defaulted.erase(hWnd) == 0;
  try {
    ShownEvent e{ShownKind::DialogClosed};
    e.hwnd = hWnd;
    e.caption = caption;
    e.result = result;
    e.scripted = scripted;
    Record(std::move(e));
  } catch (const std::bad_alloc&) {
  }
}

// Carries out one action and gives false, with the action and the reason in why, when it did not
// take effect. Listing and page changes concern the whole window and come first; the rest go to a
// control in the scope ActionScope picks.
bool UserAgent::Apply(HWND dialog, const DialogAction& a, std::string* why) {
  std::string reason;
  bool done = false;
  if (a.kind == DialogAction::ListControls) {
    ShownEvent e{ShownKind::Controls};
    e.hwnd = dialog;
    e.caption = WindowText(dialog);
    e.lines = SplitLines(DescribeControls(dialog));
    e.scripted = true;
    Record(std::move(e));
    done = true;
  } else if (a.kind == DialogAction::Page) {
    CWnd* w = CWnd::FromHandlePermanent(dialog);
    // Left null for a window without an object or one that is not a property sheet, so the cast is
    // made only where it holds.
    auto* sheet = w && w->IsKindOf(RUNTIME_CLASS(CPropertySheet)) ? static_cast<CPropertySheet*>(w) : nullptr;
    if (!sheet) {
      reason = "the window has no pages";
    } else if (a.value < 0 || a.value >= sheet->GetPageCount()) {
      // Pages count from 0: a sheet of three takes 0, 1 and 2.
      reason = "the sheet has " + std::to_string(sheet->GetPageCount()) + " pages: page " + std::to_string(a.value) +
               " is out of range";
    } else {
      // Sent as a click on the tab, so the current page has its say; a result of 0 means the sheet
      // stayed where it was.
      done = ::SendMessage(dialog, QX_PSM_CLICKTAB, static_cast<WPARAM>(a.value), 0) != 0;
      if (!done) reason = "the sheet refused to leave its page";
    }
  } else if (HWND scope = ActionScope(dialog, a.id, &reason)) {
    switch (a.kind) {
      case DialogAction::SetText: done = SetControlText(scope, a.id, a.text); break;
      case DialogAction::SetCheck: done = SetControlCheck(scope, a.id, a.value); break;
      case DialogAction::SelectIndex: done = SelectControlIndex(scope, a.id, a.value); break;
      case DialogAction::SelectString: done = SelectControlString(scope, a.id, a.text); break;
      case DialogAction::Press: done = PressButton(scope, a.id); break;
      case DialogAction::Focus: done = FocusControl(scope, a.id); break;
      case DialogAction::Enter: done = PressEnter(scope, a.id); break;
      case DialogAction::KeySelect: done = KeySelectControlIndex(scope, a.id, a.value); break;
      // Both are dealt with above and cannot arrive here; naming them keeps the switch complete.
      case DialogAction::Page:
      case DialogAction::ListControls: break;
    }
    // Why, read from the control as the action left it (a drop-down list
    // is filled as it drops).
    if (!done && IsWindow(scope)) reason = WhyActionFails(scope, a.id, ActionVerb(a.kind), a.value, a.text);
    // Reached without a reason when the window went away during the action or no cause could be
    // read from the control.
    if (!done && reason.empty()) reason = "it had no effect";
  }
  // A mistyped id: say which ones there are.
  if (!done && reason.rfind("no control ", 0) == 0) {
    // Only for a reason that starts with "no control ". The ids listed are those of the window
    // itself and, in a sheet, of the page shown, which are the ones an action could have meant.
    std::string ids;
    for (int id : ShownControlIds(dialog)) ids += " " + std::to_string(id);
    reason += ids.empty() ? std::string("; there are no controls") : "; controls:" + ids;
  }
  if (!done && why) *why = ActionText(a) + ": " + reason;
  return done;
}

// Stops at the first action that fails; those before it stay done. An empty list succeeds.
bool UserAgent::ActOnWindow(HWND hWnd, const std::vector<DialogAction>& actions, std::string* why) {
  for (const DialogAction& a : actions) {
    // Tested before each action because the one before may have closed the window. Actions left
    // over then are a failure here, whereas RunModal just ends its script.
    if (!IsWindow(hWnd)) {
      if (why) *why = ActionText(a) + ": the window has closed";
      return false;
    }
    if (!Apply(hWnd, a, why)) return false;
  }
  return true;
}

// Runs one modal dialog in order: prompt, the first script that fits, then the default cancel.
// Since any step can end the dialog, ModalEnded is asked again after each.
void UserAgent::RunModal(HWND dialog) {
  const WaitingForAnswer waiting(m_waiting);
  if (ModalEnded(dialog)) return;  // ended while initialising: nothing to answer
  std::string caption = WindowText(dialog);
  {
    ShownEvent e{ShownKind::Dialog};
    e.hwnd = dialog;
    e.caption = caption;
    Prompt(e);
  }
  // The dialog may have been ended during the prompt; its script then stays queued for another
  // one.
  if (ModalEnded(dialog)) return;
  for (auto it = m_dialogScripts.begin(); it != m_dialogScripts.end(); ++it) {
    // The first script in the queue that fits is taken, so a "*" queued earlier comes before a
    // later one with the exact caption.
    if (it->caption != "*" && it->caption != caption) continue;
    // Taken out of the queue before any action runs. A press can open another modal dialog, which
    // enters this function anew and must not find this script again, nor change the queue under an
    // iterator still in use.
    DialogScript script = std::move(*it);
    m_dialogScripts.erase(it);
    for (const DialogAction& a : script.actions) {
      if (ModalEnded(dialog)) break;
      // A failed action ends the script: the rest is not taken.
      std::string why;
      if (!Apply(dialog, a, &why)) {
        // Only noted here: the dialog is then cancelled below like any other left open.
        if (m_scriptFailure.empty()) m_scriptFailure = NamePrinter::Text(caption) + ": " + why;
        break;
      }
    }
    // One script for each dialog; besides, the iterator is no longer valid after the erase.
    break;
  }
  if (ModalEnded(dialog)) return;
  // Left open: the person presses Cancel, or Escape when there is no
  // Cancel button to press.
  m_defaulted.insert(dialog);
  // The mark was set beforehand because the press may close the dialog at once, and DialogClosed
  // reads it. The window is tested again, as a failed press may still have destroyed it.
  if (!PressButton(dialog, IDCANCEL) && IsWindow(dialog))
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// One line for each event, except for a listing of controls, which has several. Results print as
// button names where there is one, so a box left to its default reads "... -> IDOK (default)".
std::string UserAgent::Describe(const ShownEvent& e, const NamePrinter& names) {
  auto answer = [&](int v) {
    const char* n = IdName(v);
    // The temporary string lives until the end of the full expression, so its pointer is still
    // good while the result is built.
    return std::string(n ? n : std::to_string(v).c_str());
  };
  // Large enough for "0x", eight hexadecimal digits and the closing zero, 11 characters in all.
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%04X", e.flags);
  const std::string caption = NamePrinter::Text(e.caption);
  std::string s;
  switch (e.kind) {
    case ShownKind::MessageBox:
      s = "message " + caption + " " + names.Shown(e.text) + " " + flags + " -> " + answer(e.result);
      break;
    case ShownKind::Dialog:
      s = "dialog " + caption;
      break;
    case ShownKind::DialogClosed:
      s = "dialog " + caption + " closed -> " + answer(e.result);
      break;
    case ShownKind::Window:
      s = "window " + caption;
      break;
    case ShownKind::PopupMenu:
      // Result 0 stands for no choice, whether cancelled, refused or unanswered; after a refusal
      // the reason follows in brackets.
      s = "popup -> " + (e.result ? std::to_string(e.result) : std::string("none"));
      if (e.result && !e.choice.empty()) s += " " + NamePrinter::Text(e.choice);
      if (!e.text.empty()) s += " (" + e.text + ")";
      break;
    case ShownKind::FileDialog:
      s = "file dialog " + caption + " -> " + (e.result == IDOK ? names.File(e.text) : std::string("cancel"));
      break;
    case ShownKind::ColorDialog:
      s = std::string(e.caption == "Color Well" ? "colour well -> " : "colour dialog -> ") + (e.result == IDOK ? e.text : std::string("cancel"));
      break;
    case ShownKind::PrintDialog:
      s = "print dialog -> " + (e.result == IDOK ? NamePrinter::Word(e.text) : std::string("cancel"));
      break;
    case ShownKind::Controls:
      for (const std::string& line : e.lines) s += (s.empty() ? "" : "\n") + line;
      // Returns at once, so a listing gets neither the default mark nor an owner in front.
      return s;
  }
  // A dialog or window that appears is only announced and has no answer to default; its closing
  // does get the mark.
  if (!e.scripted && e.kind != ShownKind::Dialog && e.kind != ShownKind::Window) s += " (default)";
  // Whose question it was, as an answer for it names the owner.
  return e.owner.empty() ? s : "for " + e.owner + ": " + s;
}

// Finds a control by the same rule as the actions, so in a sheet this is the one on the page shown
// or the sheet's own, and null if neither has it.
HWND ShownControl(HWND window, int id) {
  HWND scope = ActionScope(window, id, nullptr);
  return scope ? FindControl(scope, id) : nullptr;
}

namespace {
// The pages of a sheet, or empty for another window.
std::vector<CPropertyPage*> PagesOf(HWND window) {
  std::vector<CPropertyPage*> pages;
  CWnd* w = CWnd::FromHandlePermanent(window);
  if (!w || !w->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return pages;
  auto* sheet = static_cast<CPropertySheet*>(w);
  // Null pages are kept, so that the position in the list is the page's number; the users of the
  // list test for null.
  for (int i = 0; i < sheet->GetPageCount(); ++i) pages.push_back(sheet->GetPage(i));
  return pages;
}

bool IsPageOf(const std::vector<CPropertyPage*>& pages, HWND h) {
  for (CPropertyPage* p : pages)
    if (p && p->m_hWnd == h) return true;
  return false;
}

// Every window below `parent`, depth first in creation order, the pages
// of a sheet left out.
void Below(HWND parent, const std::vector<CPropertyPage*>& pages, const std::function<void(HWND)>& visit) {
  // A page is left out with everything below it. A parent is visited before its children, so a
  // listing reads from the outside in.
  for (HWND child : Children(parent)) {
    if (IsPageOf(pages, child)) continue;
    visit(child);
    Below(child, pages, visit);
  }
}

void DescribeControl(HWND control, const std::string& indent, std::string& out) {
  // Appends one line, then one for each entry of a list. The state is read once, so all the parts
  // come from the same reading.
  const ControlState c = ReadControl(control);
  out += indent + std::to_string(c.id) + ' ' + c.kind;
  // A picture button shows its picture, not its text; a caption reads
  // without its mnemonic marks, an edit's text as typed.
  const bool caption = c.kind == "button" || c.kind == "check box" || c.kind == "radio" || c.kind == "group box" ||
                       c.kind == "label";
  out += c.picture.empty() ? " " + NamePrinter::Text(caption ? TextAsRead(c.text) : c.text)
                           : " picture " + NamePrinter::Text(c.picture);
  if (c.readOnly) out += " read-only";
  // Hidden by its own style: a page not shown hides none of its controls.
  if (!(WindowStyle(control) & WS_VISIBLE)) out += " hidden";
  if (!c.enabled) out += " disabled";
  // A negative state means that the control has no check and prints nothing; 0 reads as unchecked.
  if (c.check >= 0) out += c.check == 1 ? " checked" : c.check == 2 ? " indeterminate" : " unchecked";
  if (c.kind == "slider" || c.kind == "spin") out += " at " + std::to_string(c.selected);
  if (c.hasEntries) {
    out += ", " + std::to_string(c.entries.size()) + (c.entries.size() == 1 ? " entry" : " entries") + '\n';
    // Numbered from 0, as select and key take them. The list of marks may be shorter than the
    // entries, so its length is tested before it is read.
    for (size_t i = 0; i < c.entries.size(); ++i)
      out += indent + (i < c.marked.size() && c.marked[i] ? "  * " : "    ") + std::to_string(i) + " " +
             NamePrinter::Text(c.entries[i]) + "\n";
    // The entry lines already end with a newline, so the one below would leave an empty line.
    return;
  }
  out += '\n';
}
}  // namespace

std::vector<int> ShownControlIds(HWND window) {
  const std::vector<CPropertyPage*> pages = PagesOf(window);
  // A set gives the ids in rising order and each one once, even if the sheet and its page share an
  // id.
  std::set<int> ids;
  auto add = [&](HWND h) {
    const int id = ControlId(h);
    // An id of 0, or 0xFFFF, which is -1 in 16 bits as static texts commonly have it, names no
    // single control to act on.
    if (id > 0 && id != 0xFFFF) ids.insert(id);
  };
  Below(window, pages, add);
  CWnd* w = CWnd::FromHandlePermanent(window);
  if (!pages.empty() && w) {
    // The cast holds because PagesOf returns pages only for a property sheet. The other pages are
    // left out, as their controls cannot be acted on until they are shown.
    CPropertyPage* shown = static_cast<CPropertySheet*>(w)->GetActivePage();
    if (shown && shown->m_hWnd) Below(shown->m_hWnd, {}, add);
  }
  return {ids.begin(), ids.end()};
}

std::string DescribeControls(HWND window) {
  const std::vector<CPropertyPage*> pages = PagesOf(window);
  std::string out = "controls of " + NamePrinter::Text(WindowText(window)) + ":\n";
  // The window's own controls come first, without the pages, which follow under their own
  // headings.
  Below(window, pages, [&](HWND h) { DescribeControl(h, "  ", out); });
  CWnd* w = CWnd::FromHandlePermanent(window);
  for (size_t i = 0; i < pages.size(); ++i) {
    CPropertyPage* page = pages[i];
    if (!page) continue;
    // The pages come from w itself, so w is not null inside this loop.
    const bool shown = static_cast<int>(i) == static_cast<CPropertySheet*>(w)->GetActiveIndex();
    out += "  page " + std::to_string(i) + " " + NamePrinter::Text(static_cast<const char*>(page->GetTitle())) +
           (shown ? " (shown)" : "") + (page->m_hWnd ? ":" : " (not opened yet)") + '\n';
    // A page opened before is listed in full even when another is in front; one without a window
    // gets its heading alone.
    if (page->m_hWnd) Below(page->m_hWnd, {}, [&](HWND h) { DescribeControl(h, "    ", out); });
  }
  return out;
}

// Kept by hand beside the parser: a new action has to be added here as well as in ParseActions,
// ActionText, ActionVerb and Apply.
std::string UserAgent::SessionHelp() {
  return "answer message <IDOK|IDCANCEL|IDYES|IDNO|IDABORT|IDRETRY|IDIGNORE|n>\n"
         "                               answer the next message box\n"
         "answer popup <command id|cancel>  choose in the next popup menu\n"
         "answer file <path|cancel>      answer the next file dialog (the dialog hands the\n"
         "                               module the file's full path, with its default\n"
         "                               extension added to a name without one, and its\n"
         "                               line prints that name; \"cancel\" in quotes is a\n"
         "                               file of that name)\n"
         "answer color <r> <g> <b>|cancel  answer the next colour dialog or colour well\n"
         "answer print <printer>|cancel  answer the next print dialog\n"
         "answer ... for library         the same, for the questions of the tolerance library\n"
         "                               of the view a close closes (printed \"for library: \");\n"
         "                               they take no other answer, and no other question this\n"
         "                               one\n"
         "dialog \"<caption>\" <actions>   when a modal dialog with this caption (\"*\": any)\n"
         "                               appears, take these actions in it (a property\n"
         "                               sheet or another window that stays open is acted\n"
         "                               on with window)\n"
         "window \"<caption>\" [(n)] <actions>  take these actions in an open window now:\n"
         "                               the one of that caption shown last, or the one\n"
         "                               `windows` numbers n\n"
         "actions, separated by ';':\n"
         "  set <id> \"<text>\"            type text into an edit or combo box (the text\n"
         "                               is needed: an empty one is written \"\")\n"
         "  check <id> <0|1|2>           set a check box or radio button: 0 unchecked, 1\n"
         "                               checked, 2 indeterminate (a three-state box only);\n"
         "                               a radio button only 1\n"
         "  select <id> <n>              select entry n of a list, combo box or list\n"
         "                               view (in a multiple-selection list: toggle\n"
         "                               it), or move a slider or spin to n\n"
         "  choose <id> \"<text>\"         select the entry with this text, as `controls` and\n"
         "                               `items` print it (an image entry by its name; the\n"
         "                               text is needed)\n"
         "  page <index>                 switch a property sheet's page\n"
         "  focus <id>                   give a control the keyboard focus\n"
         "  key <id> enter               press Enter in an edit\n"
         "  key <id> <n>                 move a closed combo box to entry n with the\n"
         "                               arrow keys (select and choose close it up)\n"
         "  press <id|IDOK|IDCANCEL>     press a button\n"
         "  controls                     print every control of the dialog as it stands\n";
}

// Splits the line into words and hands them to the overload below; a line that cannot be split
// fails with the reader's own error.
bool UserAgent::Command(const std::string& line, std::string* error) {
  LineReader read;
  if (!read.Read(line, error)) return false;
  return Command(read, error);
}

// An answer or a dialog line is only queued and takes effect when the question comes, while a
// window line acts before this returns. False means that the line failed, with the reason in
// error.
bool UserAgent::Command(const LineReader& w, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (w.Count() == 0) return fail("empty command");
  if (w.Is(0, "answer")) {
    if (w.Count() < 3) return fail("answer needs a kind and a value");
    const std::string& kind = w[1].text;
    // "for library" after the value: the answer is for the library's
    // questions alone (Is reads neither a quoted word nor a ';').
    std::string owner;
    // The number of words without the owner's two, which the checks below go by. answer file
    // out.txt for library has five words: word 3 is "for", the owner is set and count drops to 3.
    size_t count = w.Count();
    // Five is the fewest possible: answer, a kind, a value, for, library. A shorter line has no
    // room for an owner.
    if (count >= 5 && w.Is(count - 2, "for")) {
      if (!w.Is(count - 1, kLibraryOwner))
        return fail("answer " + kind + " is for the questions of no owner but the library: 'for " +
                    w[count - 1].text + "' (write: for " + kLibraryOwner + ")");
      owner = kLibraryOwner;
      count -= 2;
    }
    // Each answer is one value (a colour three); a word after it is no
    // part of it, and a name with blanks or ';' is written in quotes.
    auto only = [&](size_t words, const char* what) {
      // Called before the answer is queued, so a line with words to spare leaves the queues
      // untouched.
      if (count == words) return true;
      std::string extra = w.TextFrom(words);
      return fail("answer " + kind + " takes " + what + ": '" + extra + "' follows it" +
                  (kind == "file" || kind == "print" ? " (a name with blanks or ';' goes in double quotes)" : ""));
    };
    // A value written "cancel" without quotes is Cancel; in quotes it is a name.
    const bool cancel = w.Is(2, "cancel");
    if (w[2].separator) return fail("answer " + kind + " needs a value, not ';'");
    if (kind == "message") {
      int v = 0;
      if (!ParseInt(w[2].text, v)) return fail("unknown answer '" + w[2].text + "'");
      if (!only(3, "one answer")) return false;
      AnswerMessageBox(v, owner);
    } else if (kind == "popup") {
      // 0 is how a cancel is queued, and the range starts at 1 so that it has to be written as
      // cancel.
      int v = 0;
      if (cancel)
        v = 0;
      else if (!ParseInt(w[2].text, v, 1, UserAgent::kHighestCommand))
        return fail("expected a command id (1 to " + std::to_string(UserAgent::kHighestCommand) + ") or cancel");
      if (!only(3, "one command id")) return false;
      ChoosePopupCommand(static_cast<UINT>(v), owner);
    } else if (kind == "file") {
      if (!only(3, "one file name")) return false;
      // Tells Cancel, an empty optional, from a file whose name is cancel, written in quotes.
      if (cancel)
        AnswerFileDialog(std::nullopt, owner);
      else
        AnswerFileDialog(w[2].text, owner);
    } else if (kind == "print") {
      if (!only(3, "one printer name")) return false;
      if (cancel)
        AnswerPrintDialog(std::nullopt, owner);
      else
        AnswerPrintDialog(w[2].text, owner);
    } else if (kind == "color" || kind == "colour") {
      if (cancel) {
        if (!only(3, "cancel alone")) return false;
        AnswerColorDialog(std::nullopt, owner);
      } else {
        int r = 0, g = 0, b = 0;
        // Tests count, not the words on the line: answer color 1 2 for library has six, but count
        // is 4, so it is refused before "for" is read as the blue value.
        if (count < 5 || !ParseInt(w[2].text, r, 0, 255) || !ParseInt(w[3].text, g, 0, 255) ||
            !ParseInt(w[4].text, b, 0, 255))
          return fail("expected three values 0 to 255");
        if (!only(5, "three values")) return false;
        AnswerColorDialog(RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b)), owner);
      }
    } else {
      return fail("unknown answer kind '" + kind + "'");
    }
    return true;
  }
  if (w.Is(0, "dialog") || w.Is(0, "window")) {
    const std::string& verb = w[0].text;
    std::string caption, why;
    int number = 0;
    size_t next = 0;
    // Gives the caption, the number in brackets or 0, and the place where the actions begin.
    if (!w.Caption(1, caption, number, next, &why)) return fail(verb + " needs a caption: " + why);
    std::vector<DialogAction> actions;
    // The whole line is parsed before anything is done, so a mistake in its last action leaves the
    // window untouched. ParseActions sets the error itself.
    if (!ParseActions(w, next, actions, error)) return false;
    if (verb == "dialog") {
      // A dialog that is yet to appear has no number.
      if (number) return fail("dialog names a dialog yet to appear by its caption alone");
      ScriptDialog(DialogScript{caption, std::move(actions)});
      return true;
    }
    // Number 0 means that none was given, and the window of that caption shown last is meant.
    HWND h = FindWindowByCaption(caption, number);
    if (!h) return fail("no window " + WindowName(caption, number));
    // The actions before the failed one have been carried out and are not taken back.
    if (!ActOnWindow(h, actions, &why)) return fail(NamePrinter::Text(caption) + ": " + why);
    return true;
  }
  return fail("unknown command '" + w[0].text + "'");
}

}  // namespace qx::afx
