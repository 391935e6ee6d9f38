// The library window's rules hold after every step of random sequences of
// its commands on a small library: a group added, a class added or edited
// in its sheet (confirmed, or left open), a group edited in its sheet, Cut,
// Copy, Paste on the root or a group, Delete, Set as Default, Open of a
// library file (one of those saved before among them) and Save As, a sheet
// confirmed or cancelled later; beside it a process slot's sheet stays open
// all along, a group and a class chosen on it now and then. After each step:
//   - no two classes of one kind in the library carry one id, and no
//     counter stands below an id of its kind;
//   - every default class of the library is in it, and a new feature of
//     each kind that takes a library class as its template follows that
//     class: the library holds a class of its kind, id and name; the class
//     it takes is the one the window shows bold, and it takes none where the
//     window shows none of its kind bold;
//   - every open sheet of the library edits an element the library holds,
//     or makes a class in a group it holds;
//   - the process sheet lists the library's groups as they are, and a class
//     it shows chosen is in the library;
//   - the sheets of a linked plane, slot and tab, opened and never touched,
//     show the link as the document holds it: its class chosen whenever the
//     library holds it (also after it left and came back), "Do Not Use"
//     when the feature is not linked; an untouched OK on one stores the link
//     it showed. A link an Open severed is linked again by the document.
//
// QX_TOLLIB_WINDOW_SEED and QX_TOLLIB_WINDOW_RUNS choose other and more
// sequences; a failure names the seed, the run and its steps (each run goes
// on from the library and clipboard the runs before it left).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/ComObjects.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "tollib_file_fixture.h"

namespace library_window_property {

using qx::afx::Agent;

unsigned long EnvNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// A linked process feature whose sheet the person never touches.
struct Follower {
  CComPtr<IAPNode> feature;
  int code;  // IAPUtilities::GetFeatureType
  UINT sheetCommand;
  HWND window = nullptr;
};

struct Tracked {
  HWND window;
  CComPtr<IAPElement> element;  // null for a new class
  CComPtr<IAPElement> parent;
  std::string what;
};

class TolLibWindowPropertyTest : public TolLibFileTest {
 protected:
  void SetUp() override {
    TolLibFileTest::SetUp();
    files = {Copy(Fixture("three_groups.xml")), Copy(Fixture("my_slot.xml")), Copy(Fixture("sample.xml"))};
    block = process->Part(nullptr, "Block");
    slot = process->Slot(block, "Process Slot", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 20, 3, 10);
    followers = {
        {process->Plane(block, "Linked Plane", {0, 0, 5}, {0, 0, 1}, 10, 10), 5, 54},
        {process->Slot(block, "Linked Slot", {0, 5, 0}, {1, 0, 0}, {0, 0, 1}, 20, 3, 10), 4, 53},
        {process->Tab(block, "Linked Tab", {5, 0, 0}, {1, 0, 0}, {0, 0, 1}, 20, 3, 10), 3, 52},
    };
    for (Follower& f : followers) LinkFeature(f.feature, 1, 1);
    Open();
    d = Show();
    ASSERT_TRUE(d);
    ASSERT_TRUE(View()->GetProcessView(&view));
  }

  CComPtr<IAPNode> Root() const {
    CComPtr<IAPPointerList> roots = qx::NewPointerList();
    CComPtr<IAPNode> root;
    library->GetRoots(roots);
    roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
    return root;
  }
  bool InLibrary(IUnknown* element) const {
    CComPtr<IAPNode> node = qxtest::As<IAPNode>(element);
    const CComPtr<IAPNode> root = Root();
    for (int depth = 0; node && depth < 100; ++depth) {
      if (node.IsEqualObject(root)) return true;
      CComPtr<IAPNode> parent;
      library->GetParent(node, 0, &parent);
      node = parent;
    }
    return false;
  }
  std::vector<CComPtr<IAPElement>> Under(REFIID iid) const {
    CComPtr<IAPPointerList> list = qx::NewPointerList();
    CComPtr<IAPUtilities> utilities = qx::NewUtilities();
    utilities->GetElementsByInterface(Root(), iid, list);
    int n = 0;
    list->GetLength(&n);
    std::vector<CComPtr<IAPElement>> out;
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPElement> e;
      list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&e));
      out.push_back(e);
    }
    return out;
  }
  static int CodeOf(IUnknown* feature) {
    int code = 0;
    qx::NewUtilities()->GetFeatureType(qxtest::As<IAPFeature>(feature), &code);
    return code;
  }
  HTREEITEM ItemOf(IAPElement* element) const {
    long type = qxitem::kInvalid;
    qxitem::GetItemType(element, &type);
    return d->FindItem(type, element);
  }
  // Runs a context command on an element's item; the windows it opened.
  std::vector<HWND> Run(IAPElement* element, UINT command) {
    const std::vector<HWND> before = qx::afx::TopLevelWindows();
    HTREEITEM item = element ? ItemOf(element) : d->RootItem();
    if (item) d->DispatchCommand(item, command);
    Agent().DropAnswers();
    std::vector<HWND> made;
    for (HWND w : qx::afx::TopLevelWindows())
      if (std::find(before.begin(), before.end(), w) == before.end() && ::IsWindow(w)) made.push_back(w);
    return made;
  }

  // What the rules say of the library as it stands; empty when they hold.
  std::string Broken() {
    std::string out;
    const std::vector<CComPtr<IAPElement>> classes = Under(IID_IAPFeature);
    std::map<std::pair<int, int>, std::vector<std::string>> byId;
    for (const auto& c : classes) {
      const int code = CodeOf(c);
      if (code < 1 || code > 6) continue;
      const int id = LinkOf(c).second;
      byId[{code, id}].push_back(qxtest::NameOf(c));
      std::uint32_t counter = 0;
      if (d->GetClassCounter(code + 49, &counter) && counter < static_cast<std::uint32_t>(id))
        out += "counter of kind " + std::to_string(code + 49) + " at " + std::to_string(counter) + " below id " +
               std::to_string(id) + "; ";
    }
    for (const auto& [key, names] : byId)
      if (names.size() > 1)
        out += std::to_string(names.size()) + " classes of kind " + std::to_string(key.first) + " carry id " +
               std::to_string(key.second) + "; ";
    CComPtr<IAPPointerList> defaults = qx::NewPointerList();
    qxtest::As<IAPDocument2>(library.p)->GetLibraryDefaults(defaults);
    int n = 0;
    defaults->GetLength(&n);
    for (int i = 0; i < n; ++i) {
      CComPtr<IAPElement> e;
      defaults->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&e));
      if (!InLibrary(e)) out += "default class " + qxtest::NameOf(e) + " is not in the library; ";
    }
    CComPtr<IAPElement> parent = qxtest::As<IAPElement>(block.p);
    // What the window shows bold is what a new feature of its kind takes.
    std::map<int, std::vector<std::string>> bold;
    for (const auto& c : classes)
      if (HTREEITEM item = ItemOf(c); item && (d->Tree()->GetItemState(item, TVIS_BOLD) & TVIS_BOLD))
        bold[CodeOf(c)].push_back(qxtest::NameOf(c));
    auto follows = [&](const char* kind, int code, const CFeatData& made) {
      const std::vector<std::string>& shown = bold[code];
      const std::string taken = made.m_libraryFlag ? std::string(made.m_name) : std::string();
      if (shown.size() > 1 || (shown.empty() ? !taken.empty() : taken != shown.front()))
        out += std::string("the window shows ") + std::to_string(shown.size()) + " " + kind + " classes bold (" +
               (shown.empty() ? std::string() : shown.front()) + "), a new " + kind + " takes \"" + taken + "\"; ";
      if (!made.m_libraryFlag) return;
      bool found = false;
      for (const auto& c : classes)
        found = found || (CodeOf(c) == code && LinkOf(c).second == made.m_libraryId &&
                          qxtest::NameOf(c) == std::string(made.m_name));
      if (found) return;
      out += std::string("a new ") + kind + " takes " + std::string(made.m_name) + " but links class " +
             std::to_string(made.m_libraryId) + " of the library's";
      for (const auto& c : classes)
        out += " " + qxtest::NameOf(c) + " (" + std::to_string(CodeOf(c)) + ", " + std::to_string(LinkOf(c).second) + ")";
      out += "; ";
    };
    follows("pin", 1, CFeatPinData(1, nullptr, view, parent));
    follows("hole", 2, CFeatHoleData(1, nullptr, view, parent));
    follows("tab", 3, CFeatTabData(1, nullptr, view, parent));
    follows("slot", 4, CFeatSlotData(1, nullptr, view, parent));
    follows("plane", 5, CFeatPlaneData(1, nullptr, view, parent));
    for (const Tracked& t : sheets) {
      if (!::IsWindow(t.window)) continue;
      if (!InLibrary(t.element ? t.element.p : t.parent.p)) out += "the sheet of " + t.what + " is open on nothing; ";
    }
    for (const Follower& f : followers) {
      if (!::IsWindow(f.window)) continue;
      const auto [linked, id] = LinkOf(f.feature);
      const std::string what = qxtest::NameOf(f.feature) + "'s sheet";
      const bool use = qx::afx::ReadControl(qx::afx::FindControl(f.window, 568)).check == 1;
      const std::string group = qx::afx::WindowText(qx::afx::FindControl(f.window, 659));
      const std::string cls = qx::afx::WindowText(qx::afx::FindControl(f.window, 660));
      CComPtr<IAPElement> linkedClass = linked ? ClassOf(f.code, id) : nullptr;
      if (linkedClass) {
        const std::string want = GroupOf(linkedClass) + "/" + qxtest::NameOf(linkedClass);
        if (!use || group + "/" + cls != want)
          out += what + " shows " + (use ? "" : "not ") + "using " + group + "/" + cls + ", its link " + want + "; ";
      } else if (!linked && use) {
        out += what + " uses " + group + "/" + cls + " for an unlinked feature; ";
      } else if (linked && use && cls.rfind("(class", 0) != 0) {
        out += what + " uses " + group + "/" + cls + " for class " + std::to_string(id) + ", not in the library; ";
      }
    }
    if (::IsWindow(processSheet)) {
      std::vector<std::string> groups;
      for (const auto& g : Under(IID_IAPPart)) groups.push_back(qxtest::NameOf(g));
      const std::vector<std::string> listed = qx::afx::ListItems(qx::afx::FindControl(processSheet, 659));
      if (listed != groups) out += "the process sheet lists other groups; ";
      if (qx::afx::ReadControl(qx::afx::FindControl(processSheet, 568)).check == 1) {
        const std::string group = qx::afx::WindowText(qx::afx::FindControl(processSheet, 659));
        const std::string cls = qx::afx::WindowText(qx::afx::FindControl(processSheet, 660));
        bool found = false;
        for (const auto& c : classes) {
          CComPtr<IAPNode> up;
          library->GetParent(qxtest::As<IAPNode>(c.p), 0, &up);
          found = found || (CodeOf(c) == 4 && qxtest::NameOf(c) == cls && qxtest::NameOf(up) == group);
        }
        if (!found) out += "the process sheet shows " + group + "/" + cls + " chosen; ";
      }
    }
    return out;
  }

  // The library's class of a kind with an id; null when it holds none.
  CComPtr<IAPElement> ClassOf(int code, int id) const {
    for (const auto& c : Under(IID_IAPFeature))
      if (CodeOf(c) == code && LinkOf(c).second == id) return c;
    return nullptr;
  }
  std::string GroupOf(IAPElement* c) const {
    CComPtr<IAPNode> up;
    library->GetParent(qxtest::As<IAPNode>(c), 0, &up);
    return up ? qxtest::NameOf(up) : std::string();
  }
  // A follower whose link is gone is linked again to a class of its kind
  // (the first), and one whose sheet is closed gets it opened again.
  void KeepFollowing(std::string* trace) {
    for (Follower& f : followers) {
      if (!LinkOf(f.feature).first) {
        for (const auto& c : Under(IID_IAPFeature)) {
          if (CodeOf(c) != f.code) continue;
          *trace += " link " + qxtest::NameOf(f.feature) + " to " + qxtest::NameOf(c);
          LinkFeature(f.feature, 1, LinkOf(c).second);
          break;
        }
      }
      if (::IsWindow(f.window)) continue;
      const std::vector<HWND> before = qx::afx::TopLevelWindows();
      Tree().OpenElementDialog(qxtest::As<IAPElement>(f.feature.p), f.sheetCommand, qxtest::As<IAPElement>(block.p),
                               FALSE, FALSE);
      Agent().DropAnswers();
      f.window = nullptr;
      for (HWND w : qx::afx::TopLevelWindows())
        if (std::find(before.begin(), before.end(), w) == before.end() && ::IsWindow(w)) f.window = w;
      *trace += " (" + qxtest::NameOf(f.feature) + "'s sheet opened)";
    }
    qx::afx::PumpMessages();
  }
  // An untouched OK stores the link the sheet showed.
  std::string UntouchedOk(Follower& f, std::string* trace) {
    const auto link = LinkOf(f.feature);
    const bool use = qx::afx::ReadControl(qx::afx::FindControl(f.window, 568)).check == 1;
    *trace += " OK on " + qxtest::NameOf(f.feature) + "'s sheet";
    qx::afx::PressButton(f.window, IDOK);
    Agent().DropAnswers();
    qx::afx::PumpMessages();
    if (::IsWindow(f.window)) return "";
    const auto stored = LinkOf(f.feature);
    if (use && link.first && ClassOf(f.code, link.second) && stored != link)
      return "the untouched OK on " + qxtest::NameOf(f.feature) + "'s sheet stored link " +
             std::to_string(stored.first) + " " + std::to_string(stored.second) + " for " +
             std::to_string(link.first) + " " + std::to_string(link.second) + "; ";
    return "";
  }

  std::vector<Follower> followers;
  std::vector<std::string> files;
  CComPtr<IAPNode> block, slot;
  CComPtr<IProcessViewManager> view;
  CTolLibDialog* d = nullptr;
  std::vector<Tracked> sheets;
  HWND processSheet = nullptr;
};

TEST_F(TolLibWindowPropertyTest, SheetsIdsAndDefaultsFollowTheLibraryThroughEveryCommand) {
  const unsigned long seed = EnvNumber("QX_TOLLIB_WINDOW_SEED", 75);
  const unsigned long runs = EnvNumber("QX_TOLLIB_WINDOW_RUNS", 40);
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  auto below = [&](std::size_t n) { return n ? static_cast<std::size_t>(random() % n) : 0; };
  auto pick = [&](const std::vector<CComPtr<IAPElement>>& from) {
    return from.empty() ? CComPtr<IAPElement>() : from[below(from.size())];
  };
  Tree().OpenElementDialog(qxtest::As<IAPElement>(slot.p), 53, qxtest::As<IAPElement>(block.p), FALSE, FALSE);
  processSheet = qx::afx::FindWindowByCaption("Slot Feature Properties");
  ASSERT_TRUE(processSheet);
  int made = 0;
  for (unsigned long run = 0; run < runs && !HasFailure(); ++run) {
    std::string trace = "seed " + std::to_string(seed) + " run " + std::to_string(run) + ": open three_groups.xml;";
    Agent().AnswerFileDialog(files[0]);
    Agent().ScriptDialog({"Tolerance Library Feature Severance Notification",
                          {qx::afx::DialogAction{qx::afx::DialogAction::Press, IDOK, "", 0}}});
    Agent().AnswerMessageBox(IDNO);
    Run(nullptr, qx::tollib::ID_TL_OPEN);
    for (int step = 0; step < 12 && !HasFailure(); ++step) {
      Agent().ClearShown();
      KeepFollowing(&trace);
      const std::vector<CComPtr<IAPElement>> groups = Under(IID_IAPPart);
      std::vector<CComPtr<IAPElement>> classes;
      for (const auto& c : Under(IID_IAPFeature))
        if (CodeOf(c) >= 1 && CodeOf(c) <= 6) classes.push_back(c);
      std::vector<CComPtr<IAPElement>> nodes = groups;
      nodes.insert(nodes.end(), classes.begin(), classes.end());
      const std::string name = "N" + std::to_string(++made);
      // A sheet left open, or confirmed with a new name (OK may refuse it).
      auto sheetOf = [&](const std::vector<HWND>& opened, IAPElement* element, IAPElement* parent,
                         const std::string& what) {
        for (HWND w : opened) {
          if (below(3) == 0) {
            sheets.push_back({w, element, parent, what});
            trace += " (left open)";
            continue;
          }
          qx::afx::SetControlText(w, 201, name);
          qx::afx::PressButton(w, IDOK);
          if (::IsWindow(w)) sheets.push_back({w, element, parent, what});
        }
      };
      switch (below(13)) {
        case 0:
          trace += " add group";
          Run(nullptr, qx::tollib::ID_TL_ADD_GROUP);
          break;
        case 1:
        case 2: {
          CComPtr<IAPElement> group = pick(groups);
          if (!group) break;
          const UINT kinds[] = {qx::tollib::ID_TL_ADD_PIN, qx::tollib::ID_TL_ADD_HOLE, qx::tollib::ID_TL_ADD_PLANE,
                                qx::tollib::ID_TL_ADD_SLOT, qx::tollib::ID_TL_ADD_TAB};
          const UINT kind = kinds[below(5)];
          trace += " add " + std::to_string(kind) + " to " + qxtest::NameOf(group);
          sheetOf(Run(group, kind), nullptr, group, "a new class in " + qxtest::NameOf(group));
          break;
        }
        case 3: {
          CComPtr<IAPElement> node = pick(nodes);
          if (!node) break;
          trace += " edit " + qxtest::NameOf(node);
          CComPtr<IAPNode> up;
          library->GetParent(qxtest::As<IAPNode>(node.p), 0, &up);
          sheetOf(Run(node, qx::tollib::ID_TL_PROPERTIES), node, qxtest::As<IAPElement>(up.p), qxtest::NameOf(node));
          break;
        }
        case 4: {
          CComPtr<IAPElement> group = pick(groups);
          if (!group) break;
          const int answer = below(2) ? IDOK : IDCANCEL;
          trace += " cut " + qxtest::NameOf(group) + (answer == IDOK ? "" : " (a loss refused)");
          Agent().AnswerMessageBox(answer);
          Run(group, qx::tollib::ID_TL_CUT);
          break;
        }
        case 5: {
          CComPtr<IAPElement> node = pick(nodes);
          if (!node) break;
          const int answer = below(2) ? IDOK : IDCANCEL;
          trace += " copy " + qxtest::NameOf(node) + (answer == IDOK ? "" : " (a loss refused)");
          Agent().AnswerMessageBox(answer);
          Run(node, qx::tollib::ID_TL_COPY);
          break;
        }
        case 6:
        case 7: {
          CComPtr<IAPElement> group = below(2) ? pick(groups) : CComPtr<IAPElement>();
          trace += " paste on " + (group ? qxtest::NameOf(group) : std::string("the root"));
          Run(group, qx::tollib::ID_TL_PASTE);
          break;
        }
        case 8: {
          CComPtr<IAPElement> node = pick(nodes);
          if (!node) break;
          trace += " delete " + qxtest::NameOf(node);
          Run(node, qx::tollib::ID_TL_DELETE);
          break;
        }
        case 9: {
          CComPtr<IAPElement> node = pick(classes);
          if (!node) break;
          trace += " default " + qxtest::NameOf(node);
          Run(node, qx::tollib::ID_TL_SET_DEFAULT);
          break;
        }
        case 10: {
          const std::string& file = files[below(files.size())];
          // The linked features lose their links to another file, or the
          // Open is refused.
          const int sever = below(3) ? IDOK : IDCANCEL;
          trace += " open " + file.substr(file.rfind('/') + 1) + (sever == IDOK ? "" : " (severance refused)");
          Agent().AnswerFileDialog(file);
          Agent().ScriptDialog({"Tolerance Library Feature Severance Notification",
                                {qx::afx::DialogAction{qx::afx::DialogAction::Press, sever, "", 0}}});
          Agent().AnswerMessageBox(IDNO);
          Run(nullptr, qx::tollib::ID_TL_OPEN);
          break;
        }
        case 11: {
          files.push_back(Path(name + ".xml"));
          trace += " save as " + name + ".xml";
          Agent().AnswerFileDialog(files.back());
          Run(nullptr, qx::tollib::ID_TL_SAVE_AS);
          break;
        }
        default: {
          std::vector<std::size_t> open;
          for (std::size_t i = 0; i < sheets.size(); ++i)
            if (::IsWindow(sheets[i].window)) open.push_back(i);
          if (below(3) == 0) {
            Follower& f = followers[below(followers.size())];
            if (::IsWindow(f.window)) {
              const std::string wrong = UntouchedOk(f, &trace);
              EXPECT_EQ("", wrong) << trace;
              break;
            }
          }
          if (!open.empty() && below(2)) {
            const Tracked& t = sheets[open[below(open.size())]];
            const int button = below(2) ? IDOK : IDCANCEL;
            trace += std::string(button == IDOK ? " OK on " : " Cancel on ") + t.what;
            qx::afx::PressButton(t.window, button);
            Agent().DropAnswers();
            break;
          }
          // A group and a class of the library chosen on the process sheet.
          const auto listed = qx::afx::ListItems(qx::afx::FindControl(processSheet, 659));
          if (listed.empty()) break;
          const int group = static_cast<int>(below(listed.size()));
          trace += " choose " + listed[static_cast<std::size_t>(group)] + " on the process sheet";
          qx::afx::SelectControlIndex(processSheet, 659, group);
          const auto listedClasses = qx::afx::ListItems(qx::afx::FindControl(processSheet, 660));
          if (!listedClasses.empty())
            qx::afx::SelectControlIndex(processSheet, 660, static_cast<int>(below(listedClasses.size())));
          Agent().DropAnswers();
          break;
        }
      }
      qx::afx::PumpMessages();
      const std::string broken = Broken();
      EXPECT_EQ("", broken) << trace;
      trace += ";";
    }
  }
  EXPECT_TRUE(::IsWindow(processSheet)) << "the process sheet stayed open";
}

}  // namespace library_window_property
