// Stored results hold for exactly what the run reads, over every sheet a
// person opens from the tree's nodes. Each node's sheet is opened as the
// tree opens it and every page shown; every control a page holds, as the
// code builds it, is changed (a push button pressed) and confirmed on the
// document as made, whose every feature and tolerance reaches the run's
// output. The results stay exactly when a fresh model's run gives the same
// output as before the edit, and the saved document differs only in the
// edited node's lines.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <typeinfo>

#include "control_change.h"
#include "stored_results_document.h"

namespace stored_results_sheets_oracle_test {
namespace {

using qx::afx::DialogAction;

// A line's attributes (name="value"), in order.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& line) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = line.find("=\""); at != std::string::npos; at = line.find("=\"", at)) {
    size_t start = at;
    while (start > 0 && std::isalpha(static_cast<unsigned char>(line[start - 1]))) --start;
    const size_t end = line.find('"', at + 2);
    if (end == std::string::npos) break;
    out.emplace_back(line.substr(start, at - start), line.substr(at + 2, end - at - 2));
    at = end + 1;
  }
  return out;
}

// A saved document's elements, each under a key that names its place
// rather than its id (an added tolerance renumbers every later id): a node
// by its place in the walk from the roots, what an element owns (its
// tolerances, constraints, datums, DRFs) by its owner's key and its place
// there. Each line is the element's text with every id it names put as
// that key, without what the results add.
struct Saved {
  std::map<std::string, std::string> lines;  // key -> text
  std::map<std::string, std::string> names;  // node key -> "kind name"
  std::map<std::string, std::vector<std::string>> children;
};
Saved Lines(const std::string& saved) {
  static const std::set<std::string> idLists = {"anchors", "children", "constraints", "datums", "defaults",
                                                "drf", "drfs", "features", "libraryDefaults", "lowerDrf",
                                                "members", "objects", "parents", "refTargets", "roots",
                                                "targets", "tolerances"};
  static const char* const owned[] = {"tolerances", "constraints", "datums", "drfs"};
  struct Element {
    std::string head, inner;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::map<std::string, std::vector<std::string>> ids;
  };
  std::map<std::string, Element> elements;
  std::vector<std::string> order, roots, others;
  std::istringstream in(saved);
  std::string open;  // the element whose inner lines follow
  for (std::string text; std::getline(in, text);) {
    if (text.rfind("<results", 0) == 0) continue;
    if (text == "</e>") {
      open.clear();
      continue;
    }
    const bool closed = text.size() > 2 && text.compare(text.size() - 2, 2, "/>") == 0;
    if (closed) text.replace(text.size() - 2, 2, ">");
    if (!open.empty() && text.rfind("<e ", 0) != 0) {
      elements[open].inner += text;
      continue;
    }
    Element e;
    std::string id;
    for (const auto& [key, value] : Attributes(text)) {
      if (key == "id") {
        id = value;
        continue;
      }
      e.attributes.emplace_back(key, value);
      if (!idLists.count(key)) continue;
      std::istringstream list(value);
      for (std::string one; list >> one;) e.ids[key].push_back(one);
    }
    if (text.rfind("<pdo", 0) == 0) roots = e.ids["roots"];
    if (id.empty() || text.rfind("<e ", 0) != 0) {
      others.push_back(text);
      continue;
    }
    e.head = "<e";
    elements[id] = e;
    if (!closed) open = id;
    order.push_back(id);
  }
  std::map<std::string, std::string> keys;
  std::function<void(const std::string&, const std::string&)> own = [&](const std::string& id,
                                                                         const std::string& key) {
    const Element& e = elements[id];
    for (const char* attr : owned) {
      auto list = e.ids.find(attr);
      if (list == e.ids.end()) continue;
      for (size_t i = 0; i < list->second.size(); ++i) {
        const std::string child = key + "." + attr + "[" + std::to_string(i) + "]";
        if (keys.emplace(list->second[i], child).second) own(list->second[i], child);
      }
    }
  };
  int nodes = 0;
  std::function<void(const std::string&)> walk = [&](const std::string& id) {
    if (keys.count(id) || !elements.count(id)) return;
    const std::string key = "n" + std::to_string(nodes++);
    keys[id] = key;
    own(id, key);
    const auto children = elements[id].ids.find("children");
    if (children == elements[id].ids.end()) return;
    for (const std::string& child : children->second) walk(child);
  };
  for (const std::string& id : roots) walk(id);
  for (const std::string& id : order) walk(id);  // what no root reaches
  Saved out;
  for (const auto& [id, e] : elements) {
    std::string text = e.head, kind, name;
    for (const auto& [attr, value] : e.attributes) {
      if (attr == "k") kind = value;
      if (attr == "name") name = value;
      std::string shown = value;
      if (auto list = e.ids.find(attr); list != e.ids.end()) {
        shown.clear();
        for (const std::string& one : list->second) {
          auto key = keys.find(one);
          shown += (shown.empty() ? "" : " ") + (key != keys.end() ? key->second : "?" + one);
        }
      }
      text += " " + attr + "=\"" + shown + "\"";
    }
    const std::string key = keys[id];
    out.lines[key] = text + e.inner;
    if (key.find('.') == std::string::npos) out.names[key] = kind + " " + name;
    if (auto children = e.ids.find("children"); children != e.ids.end())
      for (const std::string& child : children->second) out.children[key].push_back(keys[child]);
  }
  for (size_t i = 0; i < others.size(); ++i) out.lines["#" + std::to_string(i)] = others[i];
  return out;
}

// The lines that differ, each as "- was" and "+ is".
std::string Diff(const std::string& was, const std::string& is) {
  const Saved a = Lines(was), b = Lines(is);
  std::string out;
  for (const auto& [key, text] : a.lines)
    if (!b.lines.count(key) || b.lines.at(key) != text) out += "- " + text + "\n";
  for (const auto& [key, text] : b.lines)
    if (!a.lines.count(key) || a.lines.at(key) != text) out += "+ " + text + "\n";
  return out.empty() ? "(only ids or results)" : out;
}

// The header line without the document's default features.
std::string WithoutDefaults(const std::string& line) {
  static const std::regex defaults(R"re( defaults="[^"]*")re");
  return std::regex_replace(line, defaults, "");
}

using qxtest::NameOf;

class StoredResultsSheetsOracle : public stored_results_document::StoredResultsDocument {
 protected:
  // The window a person's Properties on the item opens, or null.
  HWND Open(IAPElement* element) {
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    // The tree shows no item for a measurement group: its sheet opens as
    // the element dispatch opens it.
    if (element == CComQIPtr<IAPElement>(group.p).p) {
      if (Tree().OpenElementDialog(element, 9, CComQIPtr<IAPElement>(b.root()), FALSE, FALSE) != 1) return nullptr;
    } else if (HTREEITEM item = ItemOf(element); !item || !Tree().OnProperties(item, FALSE)) {
      return nullptr;
    }
    for (HWND h : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return nullptr;
  }
  static int PageCount(HWND h) {
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h));
    return sheet ? sheet->GetPageCount() : 1;
  }
  static std::vector<DialogAction> ToPage(HWND h, int page) {
    if (!dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h))) return {};
    return {DialogAction{DialogAction::Page, 0, "", page}};
  }
  static bool Act(HWND h, const std::vector<DialogAction>& actions) {
    return qx::afx::Agent().ActOnWindow(h, actions);
  }
  static void Close(HWND h) {
    if (::IsWindow(h)) Act(h, {DialogAction{DialogAction::Press, IDCANCEL}});
    if (::IsWindow(h)) CWnd::FromHandle(h)->DestroyWindow();
  }

  // One action giving the control another value, or none for one that
  // holds no value (buttons, texts, lists a person selects in).
  static std::optional<DialogAction> Change(HWND sheet, int id) {
    return qx::test::ChangeOf(qx::afx::ShownControl(sheet, id), 1.0);
  }
  // A push button of the page other than the sheet's own (OK, Cancel,
  // Apply, Help).
  static bool PushButton(HWND sheet, int id) {
    HWND control = qx::afx::ShownControl(sheet, id);
    if (!control || id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW || id == IDHELP) return false;
    const qx::afx::ControlState state = qx::afx::ReadControl(control);
    return state.kind == "button" && state.enabled && state.visible;
  }

  // The lines an edit of the node may change: its own, what it owns, and
  // a pattern's members with theirs.
  static bool Own(const Saved& saved, const std::string& node, const std::string& key) {
    auto within = [&](const std::string& owner) { return key == owner || key.rfind(owner + ".", 0) == 0; };
    if (within(node)) return true;
    auto name = saved.names.find(node);
    auto members = saved.children.find(node);
    if (name == saved.names.end() || name->second.rfind("pattern ", 0) != 0 || members == saved.children.end())
      return false;
    for (const std::string& member : members->second)
      if (within(member)) return true;
    return false;
  }

};

TEST_F(StoredResultsSheetsOracle, EveryControlOfEveryNodeSheetKeepsTheResultsUnlessTheRunChanges) {
  // The items whose sheets the tree opens, by their place in the tree
  // (each document made anew is the same), each element once (a tolerance
  // opens its feature's sheet); the root opens the preferences, walked
  // elsewhere.
  std::vector<size_t> places;
  {
    std::set<IAPElement*> seen;
    const std::vector<HTREEITEM> items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
      const QXTreeItemData* d = Tree().ItemData(items[i]);
      if (d && d->element && d->element != CComQIPtr<IAPElement>(b.root()).p && seen.insert(d->element).second)
        places.push_back(i);
    }
  }
  const size_t groupPlace = static_cast<size_t>(-1);
  places.push_back(groupPlace);
  auto elementAt = [&](size_t place) {
    if (place == groupPlace) return CComPtr<IAPElement>(CComQIPtr<IAPElement>(group.p));
    const std::vector<HTREEITEM> items = Items();
    return place < items.size() ? CComPtr<IAPElement>(Tree().ItemData(items[place])->element) : nullptr;
  };
  // Every change starts from the document as made, its file and its run.
  const std::string saved = SavedText(), output = Output();
  ASSERT_FALSE(output.empty());
  const Saved was = Lines(saved);
  const std::string tree = ItemTexts();
  std::set<std::string> sheetsSeen;
  int changed = 0, held = 0, refused = 0, pressed = 0;
  bool dirty = false;
  for (size_t place : places) {
    if (dirty) Rebuild();
    dirty = false;
    CComPtr<IAPElement> element = elementAt(place);
    HWND h = Open(element);
    if (!h) continue;
    // One walk per kind of sheet (a fixture's and a part's are alike).
    CWnd* window = CWnd::FromHandlePermanent(h);
    const std::string caption = qx::afx::WindowText(h) + " (" + (window ? typeid(*window).name() : "?") + ")";
    if (!sheetsSeen.insert(caption).second) {
      Close(h);
      continue;
    }
    const std::string name = NameOf(element);
    std::string node;
    for (const auto& [key, kindAndName] : was.names)
      if (node.empty() && kindAndName.substr(kindAndName.find(' ') + 1) == name) node = key;
    ASSERT_FALSE(node.empty()) << caption;
    // Every page shown, nothing touched, OK: results and file as they were.
    const int pages = PageCount(h);
    for (int p = 0; p < pages; ++p) ASSERT_TRUE(Act(h, ToPage(h, p))) << caption << " page " << p;
    ASSERT_TRUE(Act(h, {DialogAction{DialogAction::Press, IDOK}})) << caption;
    if (::IsWindow(h)) {
      std::string boxes;
      for (const auto& e : qx::afx::Agent().Shown()) boxes += qx::afx::UserAgent::Describe(e) + "\n";
      ADD_FAILURE() << caption << ": an untouched OK closes the sheet\n" << boxes;
    }
    Close(h);
    EXPECT_EQ(ItemTexts(), tree) << caption << ": an untouched OK keeps the tree's items in place";
    EXPECT_TRUE(ResultsHeld()) << caption << ": untouched OK";
    const std::string untouched = SavedText();
    if (untouched != saved) {
      ADD_FAILURE() << caption << ": an untouched OK changed the file\n" << Diff(saved, untouched);
      dirty = true;
    }
    for (int p = 0; p < pages; ++p) {
      if (dirty) Rebuild();
      dirty = false;
      h = Open(elementAt(place));
      ASSERT_TRUE(h) << caption;
      ASSERT_TRUE(Act(h, ToPage(h, p))) << caption;
      const std::vector<int> ids = qx::afx::ShownControlIds(h);
      for (int id : ids) {
        if (dirty) Rebuild();
        dirty = false;
        element = elementAt(place);
        if (!::IsWindow(h)) {
          h = Open(element);
          ASSERT_TRUE(h) << caption;
          Act(h, ToPage(h, p));
        }
        // A step on the sheet, then its OK: the results held exactly when the
        // run gives what it gave, and only the edited node's lines changed.
        auto judge = [&](const std::string& what, std::vector<DialogAction> actions) {
          dirty = true;
          actions.push_back(DialogAction{DialogAction::Press, IDOK});
          if (!Act(h, actions) || ::IsWindow(h)) {
            ++refused;  // a value the sheet does not take; it stays open
            Close(h);
            const std::string now = SavedText();
            if (now != saved) ADD_FAILURE() << what << ": a refused OK stored\n" << Diff(saved, now);
            return;
          }
          Close(h);
          ++changed;
          const std::string nowSaved = SavedText(), nowOutput = Output();
          const bool kept = ResultsHeld();
          held += kept;
          // A rename may drop the results: names are shown with them.
          if (NameOf(element) == name || kept) {
            EXPECT_EQ(kept, nowOutput == output)
                << what << (kept ? ": kept though the run changed" : ": dropped though the run is the same") << "\n"
                << Diff(saved, nowSaved);
          }
          // Only the edited node's own lines differ.
          const Saved is = Lines(nowSaved);
          for (const auto& [key, text] : is.lines) {
            auto old = was.lines.find(key);
            if (old != was.lines.end() && old->second == text) continue;
            // The preference page's "default" check box makes the feature
            // its kind's default: the document's list of them names it.
            if (key.rfind('#', 0) == 0 && old != was.lines.end() &&
                WithoutDefaults(text) == WithoutDefaults(old->second))
              continue;
            EXPECT_TRUE(Own(is, node, key)) << what << " changed another line: " << text;
          }
          for (const auto& [key, text] : was.lines) {
            if (!is.lines.count(key)) {
              EXPECT_TRUE(Own(was, node, key)) << what << " removed another line: " << text;
            }
          }
        };
        const std::string what = caption + " page " + std::to_string(p) + " control " + std::to_string(id) + " (" +
                                 qx::afx::ReadControl(qx::afx::ShownControl(h, id)).kind + ")";
        if (const std::optional<DialogAction> change = Change(h, id)) {
          judge(what, {*change});
          continue;
        }
        // A push button does what it does at once (a pick, a list's Add,
        // Clear All; a colour well takes the colour queued for it, a file
        // dialog is cancelled); the sheet's OK then confirms it.
        if (!PushButton(h, id)) continue;
        qx::afx::Agent().AnswerColorDialog(RGB(10, 20, 30));
        judge(what, {DialogAction{DialogAction::Press, id}});
        qx::afx::Agent().DropAnswers();
        ++pressed;
      }
      Close(h);
    }
  }
  std::string list;
  for (const std::string& sheet : sheetsSeen) list += sheet + "|";
  EXPECT_GE(sheetsSeen.size(), 16u) << list;
  EXPECT_GT(changed, 100) << "the pages' controls";
  EXPECT_GT(pressed, 40) << "the pages' push buttons";
  EXPECT_GT(held, 0);
  std::printf("sheets %s changed %d held %d refused %d buttons %d\n", list.c_str(), changed, held, refused, pressed);
}

}  // namespace
}  // namespace stored_results_sheets_oracle_test
