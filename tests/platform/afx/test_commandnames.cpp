#include <optional>
#include <string>
#include <vector>

#include "afx_fixture.h"
#include "afx/commandnames.h"
#include "afx/linereader.h"

namespace test_commandnames {

namespace {

using qx::afx::CommandNames;
using qx::afx::LineReader;

class CommandNamesTest : public AfxTest {
 protected:
  // A module's commands: a toolbar, a menu and a string table, with a name
  // three commands share and ids that have no text.
  CommandNames Commands() {
    qx::afx::ResourceSet set;
    set.strings[10] = "Create pin feature\nPin";
    set.strings[11] = "Only a prompt\n";
    set.strings[12] = "No line break";
    set.strings[20] = "Preferences\nPreferences";
    set.strings[21] = "Quality preferences\nPreferences";
    set.strings[22] = "Preferences\nPreferences";
    set.strings[30] = "Say \"hi\"\\now\nSay \"hi\"\\now";
    set.strings[99] = "A message, no command\nMessage";
    set.toolbars[1].buttons = {22, 0, 10, 11, 12, 14, 0, 20};
    set.toolbars[2].buttons = {21, 30};
    qx::afx::MenuTemplate menu;
    menu.items.push_back({"&File", 0, MF_POPUP, {{"Save &Document...\tCtrl+S", 13, 0, {}}, {"", 0, MF_SEPARATOR, {}}}});
    set.menus[5] = menu;
    UseResources(std::move(set));
    return CommandNames(AfxGetInstanceHandle(), {5}, {1}, {21, 0, 30, 40});
  }
};

// A command prints with its tooltip, else its prompt, else its menu text;
// commands that share a name are numbered in the order of their ids; one
// without a text prints its id alone.
TEST_F(CommandNamesTest, EachCommandPrintsWithItsName) {
  const CommandNames names = Commands();
  struct Case {
    UINT id;
    const char* printed;
  };
  const Case cases[] = {
      {10, "10 \"Pin\""},
      {11, "11 \"Only a prompt\""},
      {12, "12 \"No line break\""},
      {13, "13 \"Save Document...\""},
      {14, "14"},
      {20, "20 \"Preferences\" (1)"},
      {21, "21 \"Preferences\" (2)"},
      {22, "22 \"Preferences\" (3)"},
      {30, "30 \"Say \\\"hi\\\"\\\\now\""},
      {40, "40"},
      // Not one of the commands: a string of the table is no command.
      {99, "99"},
  };
  for (const Case& c : cases) EXPECT_EQ(names.Printed(c.id), c.printed) << c.id;
  EXPECT_EQ(names.Ids(), (std::vector<UINT>{10, 11, 12, 13, 14, 20, 21, 22, 30, 40}));
  EXPECT_EQ(names.List({22, 0, 10, 14}), "22 \"Preferences\" (3) | 10 \"Pin\" 14");
}

// A line names a command by its id or by its name as printed; a name that
// names none, or several without its number, is refused with the reason.
TEST_F(CommandNamesTest, ALineNamesACommandByItsIdOrItsPrintedName) {
  const CommandNames names = Commands();
  struct Case {
    const char* words;
    std::optional<UINT> id;
    const char* reason;  // a part of it, where refused
  };
  const Case cases[] = {
      {"32", 32, nullptr},
      {"0x14", 20, nullptr},
      {"\"Pin\"", 10, nullptr},
      {"\"Save Document...\"", 13, nullptr},
      {"\"Preferences\" (2)", 21, nullptr},
      {"\"Preferences\" (3)", 22, nullptr},
      {"\"Say \\\"hi\\\"\\\\now\"", 30, nullptr},
      {"\"Preferences\"", std::nullopt,
       "\"Preferences\" names 3 commands, each by its number: 20 \"Preferences\" (1), 21 \"Preferences\" (2), 22 "
       "\"Preferences\" (3)"},
      {"\"Preferences\" (4)", std::nullopt, "(4 is none of them)"},
      {"\"Preferences\" (0)", std::nullopt, "a command's number is 1 to"},
      {"\"Pin\" (1)", std::nullopt, "\"Pin\" names one command, 10, and takes no number"},
      {"\"pin\"", std::nullopt, "no command is named \"pin\""},
      {"\"Message\"", std::nullopt, "no command is named \"Message\""},
      {"\"\"", std::nullopt, "no command is named \"\""},
      {"Pin", std::nullopt, "by its name in double quotes"},
      {"0", std::nullopt, "its id (1 to 65535)"},
      {"65536", std::nullopt, "its id (1 to 65535)"},
      {";", std::nullopt, "by its id or by its name"},
  };
  for (const Case& c : cases) {
    LineReader line;
    ASSERT_TRUE(line.Read(std::string("button ") + c.words)) << c.words;
    UINT id = 0;
    std::size_t next = 0;
    std::string why;
    const bool read = names.Read(line, 1, id, next, &why);
    EXPECT_EQ(read, c.id.has_value()) << c.words << ": " << why;
    if (c.id) {
      EXPECT_EQ(id, *c.id) << c.words;
      EXPECT_EQ(next, line.Count()) << c.words;
    } else {
      EXPECT_NE(why.find(c.reason), std::string::npos) << c.words << ": " << why;
    }
  }
}

// Every name printed, typed back after a verb, names its own command.
TEST_F(CommandNamesTest, EveryPrintedNameTypedBackNamesItsCommand) {
  const CommandNames names = Commands();
  for (UINT id : names.Ids()) {
    if (names.Name(id).empty()) continue;
    LineReader line;
    ASSERT_TRUE(line.Read("state " + names.Name(id) + " ")) << id;
    UINT read = 0;
    std::size_t next = 0;
    EXPECT_TRUE(names.Read(line, 1, read, next)) << names.Printed(id);
    EXPECT_EQ(read, id) << names.Printed(id);
    EXPECT_EQ(next, line.Count()) << names.Printed(id);
  }
}

}  // namespace

}  // namespace test_commandnames
