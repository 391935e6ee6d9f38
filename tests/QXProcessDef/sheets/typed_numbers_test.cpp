// Every number a person types on a sheet is read whole or refused, and what
// a page refuses is never stored. The walk is made from what the program
// shows: the sheet the tree opens for each node, the sheets the "Add" menus
// of the tree open, and on each page every edit that shows a number (a
// numeric field as its template and its page make it). Each field is given
// texts that are no number whole and values its page may refuse; the saved
// document is compared with the one before, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "afx/propsheet.h"
#include "procmodel/features.h"
#include "stored_results_document.h"

namespace typed_numbers_test {
namespace {

using qx::afx::DialogAction;

class TypedNumbers : public stored_results_document::StoredResultsDocument {
 protected:
  void SetUp() override {
    StoredResultsDocument::SetUp();
    AddCones();
  }
  // The document anew, with a tapered hole and pin whose page derives its
  // taper from Diameter 2.
  void Remake() {
    Rebuild();
    AddCones();
  }
  void AddCones() {
    CComPtr<IAPNode> plate;
    for (HTREEITEM item : Items())
      if (const QXTreeItemData* d = Tree().ItemData(item); d && qxtest::NameOf(d->element) == "Plate")
        plate = CComQIPtr<IAPNode>(d->element);
    ASSERT_TRUE(plate);
    const double radians = 5.724810452224941 * 3.141592653589 / 180;
    CComPtr<IAPNode> hole = b.TaperedHole(plate, "Cone Hole", {60, 0, 0}, {0, 0, 1}, 5, 20, radians, 0);
    CComQIPtr<IAPTaperedHoleFeature>(hole.p)->SetTaperEntry(8, 1);
    CComPtr<IAPNode> pin = b.TaperedPin(plate, "Cone Pin", {70, 0, 0}, {0, 0, 1}, 5, 20, radians, 0);
    CComQIPtr<IAPTaperedPinFeature>(pin.p)->SetTaperEntry(8, 1);
    qx::afx::Agent().ClearShown();
  }

  // A way to a sheet: Properties on a tree item, or an "Add" command on it.
  struct Opener {
    size_t place;  // in Items()
    UINT command;  // 0 for Properties
  };
  HWND Open(const Opener& o) {
    const std::vector<HTREEITEM> items = Items();
    if (o.place >= items.size()) return nullptr;
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    if (o.command == 0) {
      if (!Tree().OnProperties(items[o.place], FALSE)) return nullptr;
    } else {
      qx::afx::Agent().ChoosePopupCommand(o.command);
      if (!qx::afx::ClickTreeItem(Tree().m_hWnd, items[o.place], true)) return nullptr;
    }
    for (HWND h : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), h) == before.end()) return h;
    return nullptr;
  }
  static CPropertySheet* SheetOf(HWND h) { return dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(h)); }
  static int PageCount(HWND h) {
    CPropertySheet* sheet = SheetOf(h);
    return sheet ? sheet->GetPageCount() : 1;
  }
  static bool Act(HWND h, const std::vector<DialogAction>& actions) {
    return qx::afx::Agent().ActOnWindow(h, actions);
  }
  static bool ToPage(HWND h, int page) {
    return !SheetOf(h) || Act(h, {DialogAction{DialogAction::Page, 0, "", page}});
  }
  static void Close(HWND h) {
    if (::IsWindow(h)) Act(h, {DialogAction{DialogAction::Press, IDCANCEL}});
    if (::IsWindow(h)) CWnd::FromHandle(h)->DestroyWindow();
  }
  // The edits of the page shown that a person can type into and that show
  // a number.
  static std::vector<int> NumericFields(HWND h) {
    std::vector<int> out;
    for (int id : qx::afx::ShownControlIds(h)) {
      HWND control = qx::afx::ShownControl(h, id);
      const qx::afx::ControlState state = qx::afx::ReadControl(control);
      if (state.kind != "edit" || !state.enabled || !state.visible) continue;
      CWnd* edit = CWnd::FromHandle(control);
      if (!edit || (edit->GetStyle() & ES_READONLY) || !qx::afx::TypedNumber(state.text)) continue;
      out.push_back(id);
    }
    return out;
  }
  static std::string Text(HWND h, int id) { return qx::afx::ReadControl(qx::afx::ShownControl(h, id)).text; }
  size_t Messages() const { return Boxes().size(); }
};

// A text that is no number whole is refused by the field or the OK; a value
// the field refuses when it is left, and which it keeps, is refused by the
// OK. Nothing of either is stored.
TEST_F(TypedNumbers, EveryNumericFieldOfEverySheetStoresOnlyWhatItAccepted) {
  std::vector<Opener> openers;
  {
    std::set<IAPElement*> seen;
    const std::vector<HTREEITEM> items = Items();
    for (size_t i = 0; i < items.size(); ++i) {
      const QXTreeItemData* d = Tree().ItemData(items[i]);
      if (!d || !d->element) continue;
      if (seen.insert(d->element).second) openers.push_back({i, 0});
      // A node's "Add" menus: the kinds of node it takes, each once.
      for (UINT command : OfferedAddCommands(Tree().m_hWnd, Items()[i])) openers.push_back({i, command});
    }
  }
  std::set<std::string> sheetsSeen, addsSeen;
  int fields = 0, notANumber = 0, leftRefused = 0;
  std::string walked;
  for (const Opener& opener : openers) {
    if (opener.command != 0 && !addsSeen.insert(std::to_string(opener.command)).second) continue;
    HWND h = Open(opener);
    if (!h) continue;
    CWnd* window = CWnd::FromHandlePermanent(h);
    const int pages = PageCount(h);
    // One walk for each kind of sheet with the same numeric fields.
    std::string kind = qx::afx::WindowText(h) + " (" + (window ? typeid(*window).name() : "?") + ")" +
                       (opener.command ? " new" : "");
    std::map<int, std::vector<int>> byPage;
    for (int p = 0; p < pages; ++p) {
      if (!ToPage(h, p)) break;
      byPage[p] = NumericFields(h);
      for (int id : byPage[p]) kind += " " + std::to_string(p) + ":" + std::to_string(id);
    }
    Close(h);
    if (!sheetsSeen.insert(kind).second) continue;
    walked += kind.substr(0, kind.find(')') + 1) + (opener.command ? " new" : "") + "\n";
    for (const auto& entry : byPage) {
      const int page = entry.first;
      const std::vector<int>& ids = entry.second;
      const std::string where = kind.substr(0, kind.find(')') + 1) + (opener.command ? " new" : "") + ", page " +
                                std::to_string(page);
      // Each try on a sheet as opened: what one try derived is no start for
      // the next.
      auto tryOnce = [&](const std::string& what, const std::vector<DialogAction>& typing, bool refusedWhenLeft) {
        SCOPED_TRACE(where + ", field " + what);
        const std::string before = SavedText();
        HWND sheet = Open(opener);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(ToPage(sheet, page));
        qx::afx::Agent().ClearShown();
        ASSERT_TRUE(Act(sheet, typing));
        const DialogAction& typed =
            *std::find_if(typing.begin(), typing.end(), [](const DialogAction& a) { return a.kind == DialogAction::SetText; });
        if (refusedWhenLeft) {
          // Only a value the field answered with a message and kept.
          if (Messages() == 0 || Text(sheet, typed.id) != typed.text) {
            Close(sheet);
            return;
          }
          ++leftRefused;
        }
        qx::afx::Agent().ClearShown();
        ASSERT_TRUE(Act(sheet, {DialogAction{DialogAction::Press, IDOK}}));
        if (::IsWindow(sheet)) {
          EXPECT_GT(Messages(), 0u) << "refused without a word";
          EXPECT_EQ(SheetOf(sheet) ? SheetOf(sheet)->GetActiveIndex() : page, page) << "the field's page left";
          Close(sheet);
          EXPECT_EQ(before, SavedText()) << "a refused OK stored";
          return;
        }
        ADD_FAILURE() << "the OK took it";
        Remake();
      };
      for (size_t f = 0; f < ids.size(); ++f) {
        const int id = ids[f], next = ids.size() > 1 ? ids[(f + 1) % ids.size()] : IDOK;
        ++fields;
        // Texts that are no number whole: refused by the field or the OK.
        for (const char* text : {"0,02", "1x", "1e999", " 2,5 "}) {
          ++notANumber;
          tryOnce(std::to_string(id) + " \"" + text + "\"", {DialogAction{DialogAction::SetText, id, text}}, false);
        }
        // Values the field may refuse when it is left, after it was left
        // once as shown (what the page takes from it then is its start):
        // where it says so and keeps the value, the OK is refused.
        for (const char* value : {"0", "-1"})
          tryOnce(std::to_string(id) + " left at " + value,
                  {DialogAction{DialogAction::Focus, id}, DialogAction{DialogAction::Focus, next},
                   DialogAction{DialogAction::Focus, id}, DialogAction{DialogAction::SetText, id, value},
                   DialogAction{DialogAction::Focus, next}},
                  true);
      }
    }
    qx::afx::Agent().ClearShown();
  }
  std::printf("walked:\n%sfields %d, texts %d, values refused when left %d\n", walked.c_str(), fields, notANumber,
              leftRefused);
  EXPECT_GE(sheetsSeen.size(), 20u) << walked;
  EXPECT_GE(leftRefused, 4) << "Diameter 2 of the tapered hole and pin, 0 and -1";
}

}  // namespace
}  // namespace typed_numbers_test
