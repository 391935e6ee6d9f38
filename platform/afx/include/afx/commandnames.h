#pragma once
// A module's menu and toolbar commands by the names a person sees on them:
// a toolbar button's tooltip, else its status-line prompt (its string-table
// entry is the prompt, a line break and the tooltip), else the menu item's
// text as it reads. Where several commands share a name, each is numbered
// by its place among them in the order of their ids, as `windows` numbers
// windows that share a caption: "Preferences" (2). A name is printed in
// quotes, its quotes and backslashes escaped, so that the printed name
// typed back (Read) names that same command.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "win/windef.h"

namespace qx::afx {

class LineReader;

class CommandNames {
 public:
  CommandNames() = default;
  // The commands of these menus and toolbars of `instance`'s resources and
  // the ids of `more` (0 is no command).
  CommandNames(HINSTANCE instance, const std::vector<UINT>& menus, const std::vector<UINT>& toolbars,
               const std::vector<UINT>& more = {});

  // The command's name as printed ("Run Simulations", "Preferences" (2));
  // empty for an id that is none of these commands or has no text.
  std::string Name(UINT id) const;
  // The id and, where it has one, the name after it.
  std::string Printed(UINT id) const;
  // Ids as a toolbar lists them, each printed; a separator (0) is "|".
  std::string List(const std::vector<UINT>& ids) const;
  // The command a line names at word i: an id (1 to 65535), or a name in
  // double quotes followed, where several commands share it, by its number
  // "(n)". next is the word after it. False, with the reason, for anything
  // else: a name no command has, a shared name without its number or with
  // one it does not give, a number after a name no other shares.
  bool Read(const LineReader& line, std::size_t i, UINT& id, std::size_t& next, std::string* why = nullptr) const;
  // Every command, named or not, in the order of their ids.
  std::vector<UINT> Ids() const;

 private:
  struct Entry {
    std::string text;  // as it reads; empty: no name
    int number = 0;    // its place among the commands of that text, where several share it
  };
  std::map<UINT, Entry> entries_;
  std::map<std::string, std::vector<UINT>> byText_;  // each text's commands, in id order
};

}  // namespace qx::afx
