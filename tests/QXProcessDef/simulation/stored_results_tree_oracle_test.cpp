// Stored results hold for exactly what the run computes, over every command
// of every context menu of the process tree, as the tree's menu resources
// list them. Each command is chosen, as a person chooses it, on an item
// whose menu it is, of a document with stored results: a file it asks for
// is one of its kind (points, a point cloud, a process document, a JT
// assembly or part), a box it asks is answered yes, a sheet or dialog it
// opens is confirmed untouched. A paste or an insert is tried with a part
// the run makes nothing of and with a measurement on the clipboard, copied
// or cut. The results must be held exactly when a fresh model's run gives
// the same output as before the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "afx/resources.h"
#include "stored_results_document.h"

namespace stored_results_tree_oracle_test {
namespace {

using qx::afx::Agent;
using qx::afx::DialogAction;

constexpr UINT kPaste = 32796, kInsertBefore = 32793, kInsertAfter = 32794, kPasteLink = 32824;
constexpr UINT kCopy = 32797, kCut = 32798, kDeleteStoredResults = 33014, kReadPointCloud = 32998;
// Show Points, Cycle Points, Delete Points, Show Normals.
const std::set<UINT> kCloudCommands = {33009, 33000, 32999, 33010};

// A menu's commands as its resource lists them, each with the captions of
// the popups above it.
struct MenuCommand {
  UINT id;
  std::string path;
};
void Commands(const std::vector<qx::afx::MenuItemTemplate>& items, const std::string& above,
              std::vector<MenuCommand>* out) {
  for (const qx::afx::MenuItemTemplate& item : items) {
    const std::string path = above.empty() ? item.text : above + " > " + item.text;
    if (item.flags & MF_POPUP)
      Commands(item.popup, path, out);
    else if (item.id)
      out->push_back({item.id, path});
  }
}

// The first level of a menu, as the resource has it and as the shown menu
// reads it ("text [id] (grayed)", popups by their text, separators "----",
// each level two blanks in), without what grays it.
std::vector<std::string> TopCaptions(const std::vector<qx::afx::MenuItemTemplate>& items) {
  std::vector<std::string> out;
  for (const qx::afx::MenuItemTemplate& item : items) {
    std::string text = item.flags & MF_SEPARATOR ? "----" : item.text;
    // A doubled '&' shows as one.
    for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1)) text.erase(at, 1);
    if (!(item.flags & (MF_SEPARATOR | MF_POPUP))) text += " [" + std::to_string(item.id) + "]";
    out.push_back(text);
  }
  return out;
}
std::vector<std::string> TopCaptions(const std::vector<std::string>& lines) {
  static const std::regex grayed(R"re(^(.*?)( \(grayed\))?$)re");
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ' ') continue;
    std::smatch m;
    out.push_back(std::regex_match(line, m, grayed) ? std::string(m[1]) : line);
  }
  return out;
}

// What is on the clipboard when a paste or an insert is chosen.
struct Clipboard {
  const char* what;
  UINT command;        // copy or cut; 0 for nothing
  const char* source;  // the item's text
};
constexpr Clipboard kNothing{"", 0, ""};
constexpr Clipboard kSources[] = {
    {"a copied part the run makes nothing of", kCopy, "Cover"},
    {"a cut part the run makes nothing of", kCut, "Cover"},
    {"a copied measurement", kCopy, "Height"},
    {"a cut measurement", kCut, "Height"},
};

class StoredResultsTreeOracle : public stored_results_document::StoredResultsDocument {
 protected:
  void SetUp() override {
    StoredResultsDocument::SetUp();
    Write("points.pts", "1 2 3 0 0 1\n4 5 6 0 0 1\n");
    Write("cloud.pcf", "1, 1, 0.5\nScan1, 5, 5, 10, 0, 0, 1, 5, 5, 10.1\nScan2, 6, 5, 10, 0, 0, 1, 6, 5, 10.1\n");
    // A process document of one part with a point, for the imports and
    // the update from a document.
    qx::procmodel::Builder other;
    CComPtr<IAPNode> extra = other.Part(nullptr, "Extra");
    other.Point(extra, "Mark", {1, 1, 1}, {0, 0, 1});
    ASSERT_TRUE(SUCCEEDED(other.document()->Save(Path("other.pdo").c_str())));
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  // The file a command asks for, by what it does with it; none (Cancel)
  // for one that asks for nothing of this kind.
  std::optional<std::string> FileFor(UINT id) const {
    const std::string jt = std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/";
    switch (id) {
      case 32903:
        return Path("points.pts");
      case 32998:
        return Path("cloud.pcf");
      case 32818:
      case 33023:
        return Path("other.pdo");
      case 32786:
      case 32821:
        return jt + "asm.jt";
      case 32787:
      case 32777:
        return jt + "faced.part.jt";
      case 33022:
        return Path("exported.pdo");
      default:
        return std::nullopt;
    }
  }

  HTREEITEM ItemNamed(const std::string& text) {
    for (HTREEITEM item : Items())
      if (std::string(Tree().GetItemText(item).GetString()) == text) return item;
    return nullptr;
  }
  // The menu an item shows, as lines.
  std::vector<std::string> MenuLines(HTREEITEM item) {
    Agent().ClearShown();
    Agent().ChoosePopupCommand(0);
    Tree().ShowContextMenu(item, 0, 0);
    for (const qx::afx::ShownEvent& e : Agent().Shown())
      if (e.kind == qx::afx::ShownKind::PopupMenu) return e.lines;
    return {};
  }
  // A command chosen from the item's menu as a person chooses it; false
  // when the menu does not offer it (grayed or absent).
  bool ChooseInTree(HTREEITEM item, UINT command) {
    Agent().ChoosePopupCommand(command);
    Tree().ShowContextMenu(item, 0, 0);
    return Agent().TakeScriptFailure().empty();
  }
  // The windows opened since `before`, shown.
  static std::vector<HWND> Opened(const std::vector<HWND>& before) {
    std::vector<HWND> made;
    for (HWND w : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), w) == before.end() && ::IsWindow(w) && qx::afx::IsVisible(w))
        made.push_back(w);
    return made;
  }
};

TEST_F(StoredResultsTreeOracle, EveryCommandOfEveryMenuKeepsTheResultsExactlyWhenTheRunIsTheSame) {
  qx::afx::ResourceSet set;
  qx::frame::AddTreeResources(set);
  // The item each menu is shown on, by its place in the tree (each
  // document made anew is the same): the first whose menu it is.
  std::map<UINT, size_t> placeOf;
  {
    const std::vector<HTREEITEM> items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
      const std::vector<std::string> shown = TopCaptions(MenuLines(items[i]));
      for (const auto& [id, menu] : set.menus)
        if (!placeOf.count(id) && shown == TopCaptions(menu.items.front().popup)) placeOf[id] = i;
    }
  }
  Agent().ClearShown();
  std::string unshown;
  for (const auto& [id, menu] : set.menus)
    if (!placeOf.count(id)) unshown += " " + std::to_string(id) + " \"" + menu.items.front().text + "\"";
  // A measurement group has no item of its own in the tree.
  EXPECT_EQ(unshown, " 339 \"Group ctx menu\"") << "menus no item shows";

  int ran = 0, kept = 0, dropped = 0, refused = 0;
  std::set<UINT> everRan;
  // A step taken: the results held exactly when the run gives what it gave.
  auto judge = [&](const std::string& what, const std::string& before) {
    const std::string after = Output();
    const bool held = ResultsHeld();
    held ? ++kept : ++dropped;
    EXPECT_EQ(held, after == before) << what
                                     << (held ? ": kept though the run now gives\n" + after + "for\n" + before
                                              : ": dropped though the run is the same");
  };
  bool dirty = false;
  for (const auto& [menuId, place] : placeOf) {
    std::vector<MenuCommand> commands;
    Commands(set.menus.at(menuId).items.front().popup, "", &commands);
    for (const MenuCommand& c : commands) {
      const bool pastes = c.id == kPaste || c.id == kInsertBefore || c.id == kInsertAfter || c.id == kPasteLink;
      std::vector<Clipboard> clipboards;
      if (pastes)
        clipboards.assign(std::begin(kSources), std::end(kSources));
      else
        clipboards.push_back(kNothing);
      for (const Clipboard& clip : clipboards) {
        if (dirty) Rebuild();
        dirty = true;
        const std::string itemText(Tree().GetItemText(Items().at(place)).GetString());
        if (clip.command && itemText == clip.source) continue;  // the item leaves with its cut
        CComPtr<IAPElement> element = Tree().ItemData(Items().at(place))->element;
        const std::string what = "menu " + std::to_string(menuId) + " on \"" + itemText + "\": " + c.path + " [" +
                                 std::to_string(c.id) + "]" + (clip.command ? std::string(" with ") + clip.what : "");
        if (clip.command) {
          const std::string was = Output();
          ASSERT_TRUE(ChooseInTree(ItemNamed(clip.source), clip.command)) << what;
          judge(what + ", the clipboard filled", was);
          StoreResults();
        }
        // The point cloud's other commands work on the points it read.
        if (kCloudCommands.count(c.id)) {
          const std::string was = Output();
          Agent().AnswerFileDialog(Path("cloud.pcf"));
          ASSERT_TRUE(ChooseInTree(ItemOf(element), kReadPointCloud)) << what;
          judge(what + ", the cloud read", was);
          StoreResults();
        }
        HTREEITEM item = ItemOf(element);
        ASSERT_TRUE(item) << what;
        ASSERT_TRUE(ResultsHeld()) << what << ": before the command";
        const std::string before = Output();
        // Whatever the command asks: its file, yes, an untouched OK.
        Agent().AnswerFileDialog(FileFor(c.id));
        for (int i = 0; i < 3; ++i) Agent().AnswerMessageBox(IDYES);
        Agent().ScriptDialog({"*", {DialogAction{DialogAction::Press, IDOK, "", 0}}});
        const std::vector<HWND> windows = qx::afx::TopLevelWindows();
        const bool offered = ChooseInTree(item, c.id);
        for (HWND w : Opened(windows)) {
          qx::afx::PressButton(w, IDOK);
          if (::IsWindow(w)) CWnd::FromHandle(w)->DestroyWindow();
        }
        Agent().DropAnswers();
        if (!offered) {
          ++refused;
          continue;
        }
        ++ran;
        everRan.insert(c.id);
        if (c.id == kDeleteStoredResults) {
          EXPECT_FALSE(ResultsHeld()) << what << ": the command deletes them";
          EXPECT_EQ(Output(), before) << what;
          continue;
        }
        judge(what, before);
      }
    }
  }
  // Each menu's offered commands ran, keeping and dropping: those the
  // issue names among them.
  for (UINT id : {32998u, 32999u, 32903u, 33090u, kCut, kPaste, 32795u, kInsertBefore, kInsertAfter})
    EXPECT_TRUE(everRan.count(id)) << id << " never ran";
  EXPECT_GT(kept, 100);
  EXPECT_GT(dropped, 10);
  std::printf("ran %d kept %d dropped %d refused %d\n", ran, kept, dropped, refused);
}

}  // namespace
}  // namespace stored_results_tree_oracle_test
