/*
 * Gives commands readable names and turns such names back into ids. The constructor gathers ids
 * from menus, toolbars and an extra list, finds a text for each, and numbers the commands that
 * share a text. Printing goes from id to text and number, while reading goes from text and number
 * to id. Both directions rest on the same per-text order, so the two tables have to be built
 * together.
 */
#include "afx/commandnames.h"

#include <functional>
#include <limits>

#include "afx/linereader.h"
#include "afx/nameprinter.h"
#include "afx/resources.h"
#include "afx/useragent.h"
#include "afx/wm.h"

namespace qx::afx {

namespace {

// A string-table entry's name: its tooltip, after the line break, else its
// prompt.
std::string EntryText(const std::string& entry) {
  // "Open a file\nOpen" gives "Open", while "Open a file\n" has an empty tooltip and gives "Open a
  // file".
  const std::size_t brk = entry.find('\n');
  if (brk == std::string::npos) return entry;
  const std::string tooltip = entry.substr(brk + 1);
  return tooltip.empty() ? entry.substr(0, brk) : tooltip;
}

// A menu item's text as it reads, without its accelerator.
std::string ItemText(const std::string& text) {
  const std::string read = TextAsRead(text);
  // Without a tab, find returns npos and substr keeps the whole text.
  return read.substr(0, read.find('\t'));
}

}  // namespace

CommandNames::CommandNames(HINSTANCE instance, const std::vector<UINT>& menus, const std::vector<UINT>& toolbars,
                           const std::vector<UINT>& more) {
  std::map<UINT, std::string> menuTexts;
  // The lambda calls itself for nested popups, so it needs a std::function with a name to call. A
  // popup contributes its items but not an id of its own.
  std::function<void(const std::vector<MenuItemTemplate>&)> inMenu = [&](const auto& items) {
    for (const MenuItemTemplate& item : items) {
      if (!item.popup.empty()) {
        inMenu(item.popup);
      } else if (item.id && !item.text.empty()) {
        // emplace keeps the first text met, so an id that appears in several menus is named by its
        // earliest item.
        menuTexts.emplace(item.id, ItemText(item.text));
      }
    }
  };
  for (UINT menu : menus)
    if (const MenuTemplate* t = FindMenu(instance, menu)) inMenu(t->items);
  std::vector<UINT> ids;
  for (const auto& [id, text] : menuTexts) ids.push_back(id);
  for (UINT toolbar : toolbars)
    if (const ToolBarTemplate* t = FindToolBar(instance, toolbar)) ids.insert(ids.end(), t->buttons.begin(), t->buttons.end());
  ids.insert(ids.end(), more.begin(), more.end());
  for (UINT id : ids) {
    // Zero stands for a separator, and an id found in several sources is entered once.
    if (!id || entries_.count(id)) continue;
    Entry entry;
    // The string table wins over the menu text. An id with neither is still stored, so Ids() lists
    // it although Name() returns an empty string.
    if (const std::string* s = FindString(instance, id)) entry.text = EntryText(*s);
    if (entry.text.empty())
      if (auto it = menuTexts.find(id); it != menuTexts.end()) entry.text = it->second;
    entries_.emplace(id, std::move(entry));
  }
  for (const auto& [id, entry] : entries_)
    if (!entry.text.empty()) byText_[entry.text].push_back(id);
  // Numbers start at 1 and follow the position in the shared list: two commands both called "Open"
  // become 1 and 2. Read() relies on this when it picks shared[number - 1].
  for (const auto& [text, shared] : byText_)
    if (shared.size() > 1)
      for (std::size_t k = 0; k < shared.size(); ++k) entries_[shared[k]].number = static_cast<int>(k + 1);
}

std::string CommandNames::Name(UINT id) const {
  const auto it = entries_.find(id);
  if (it == entries_.end() || it->second.text.empty()) return {};
  return WindowName(it->second.text, it->second.number);
}

std::string CommandNames::Printed(UINT id) const {
  const std::string name = Name(id);
  return std::to_string(id) + (name.empty() ? "" : " " + name);
}

std::string CommandNames::List(const std::vector<UINT>& ids) const {
  std::string list;
  for (UINT id : ids) {
    if (!list.empty()) list += ' ';
    // The ids 5, 0, 6, none of them named, come out as "5 | 6".
    list += id ? Printed(id) : std::string("|");
  }
  return list;
}

// The id is written only on success, but next may already have moved when the call fails. The
// reason is optional.
bool CommandNames::Read(const LineReader& line, std::size_t i, UINT& id, std::size_t& next, std::string* why) const {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (i >= line.Count() || line[i].separator)
    return fail("a command is named by its id or by its name in double quotes");
  next = i + 1;
  // An unquoted word is taken as an id and checked only for its range, so it may be a command this
  // object has no entry for.
  if (!line[i].quoted) {
    long long n = 0;
    if (!LineReader::WholeNumber(line[i].text, 1, UserAgent::kHighestCommand, n))
      return fail("a command is named by its id (1 to " + std::to_string(UserAgent::kHighestCommand) +
                  ") or by its name in double quotes: " + line[i].text);
    id = static_cast<UINT>(n);
    return true;
  }
  // A name and its number read as a window's caption and its number.
  std::string text;
  int number = 0;
  if (!line.Caption(i, text, number, next))
    return fail("a command's number is 1 to " + std::to_string(std::numeric_limits<int>::max()) + ": " +
                line[i + 1].text);
  const auto it = byText_.find(text);
  if (it == byText_.end()) return fail("no command is named " + NamePrinter::Text(text));
  const std::vector<UINT>& shared = it->second;
  if (shared.size() == 1) {
    if (number) return fail(NamePrinter::Text(text) + " names one command, " + std::to_string(shared[0]) +
                            ", and takes no number");
    id = shared[0];
    return true;
  }
  // Number 2 picks shared[1]. Zero means no number was given, which is ambiguous here and ends in
  // the error that lists the candidates.
  if (number >= 1 && static_cast<std::size_t>(number) <= shared.size()) {
    id = shared[static_cast<std::size_t>(number) - 1];
    return true;
  }
  std::string list;
  for (UINT each : shared) list += (list.empty() ? "" : ", ") + Printed(each);
  return fail(NamePrinter::Text(text) + " names " + std::to_string(shared.size()) + " commands, each by its number" +
              (number ? " (" + std::to_string(number) + " is none of them)" : std::string()) + ": " + list);
}

std::vector<UINT> CommandNames::Ids() const {
  std::vector<UINT> ids;
  for (const auto& [id, entry] : entries_) ids.push_back(id);
  return ids;
}

}  // namespace qx::afx
