// Paste, insert and delete run out of memory at each of their allocations
// in turn (a fixed stride over them when there are many): each is whole or
// leaves none of itself, the references the person confirmed taken off
// included. The tree shows, and the view's save writes, what they did
// before it; the slot holds the node as it did, and the paste that follows
// gives what a paste that never ran out gives. The system's memory is this
// program's own operator new (memory_limit.cpp).
#include <xercesc/util/OutOfMemoryException.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/OutOfMemory.h"
#include "import_files_fixture.h"
#include "qxtest/constraints.h"
#include "procmodel/component.h"

namespace {

using qx::afx::Agent;

class EveryPasteOutOfMemory : public StartDocumentTest {
 protected:
  void SetUp() override {
    StartDocumentTest::SetUp();
    // Process: Asm (Base (Face: datum A, Bore), Mount: Pin on Bore, Check:
    //   custom, a reference to Bore and a value), Cover (Pin: a position on
    //   Base's A, Tip: a point with a size), Empty
    CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
    CComPtr<IAPNode> base = b.Part(assembly, "Base");
    CComPtr<IAPNode> face = b.Plane(base, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    CComPtr<IAPDrf> frame = b.Drf(base, "A", {b.Datum(base, "A", {face})});
    CComPtr<IAPNode> bore = b.Hole(base, "Bore", {1, 1, 0}, {0, 0, -1}, 1, 5);
    CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
    CComPtr<IAPNode> pin = b.Pin(cover, "Pin", {1, 1, 0}, {0, 0, 1}, 0.9, 5);
    b.GdtTolerance(pin, "Pin Position", 3, 0.1, frame);
    b.Constraint(b.AssemblyOperation(assembly, "Mount"), 2, {pin}, {bore});
    CComPtr<IAPCustomOperation> check = As<IAPCustomOperation>(b.CustomOperation(assembly, "Check", 2).p);
    check->SetReference("bore", El(bore));
    check->AddValue("k", "Label", "Value");
    b.SizeTolerance(b.Point(cover, "Tip", {0, 0, 9}, {0, 0, 1}), "Tip Size", 0.1, 0.2);
    b.Assembly(nullptr, "Empty");
    SaveStart();
  }
  // The node in the slot with all it holds: for each node below it, its
  // name, its tolerances, its constraints, its references and values.
  std::string Slot() {
    std::string out;
    std::function<void(IAPNode*, int)> describe = [&](IAPNode* node, int depth) {
      out += std::string(depth, ' ') + NameOf(node);
      int count = 0;
      if (CComPtr<IAPFeature> feature = As<IAPFeature>(node); feature && SUCCEEDED(feature->GetNumTolerances(&count)))
        out += " tolerances " + std::to_string(count);
      if (CComPtr<IAPOperation> operation = As<IAPOperation>(node))
        out += " constraints " + Constraints(node);
      if (CComPtr<IAPCustomOperation> custom = As<IAPCustomOperation>(node)) {
        int references = 0, values = 0;
        custom->GetNumReferences(&references);
        custom->GetNumValues(&values);
        out += " references " + std::to_string(references) + " values " + std::to_string(values);
      }
      out += "\n";
      node->GetNumChildren(&count);
      for (int i = 0; i < count; ++i) {
        CComPtr<IAPNode> child;
        node->GetChild(i, &child);
        describe(child, depth + 1);
      }
    };
    if (IAPNode* held = Tree().ClipboardNode()) describe(held, 0);
    return out + "copy flag " + std::to_string(Tree().CopyFlag());
  }
  // A command as the menus run it: memory that runs out ends it with the
  // box; false when it ran out even for the box (the host fails the line
  // for what comes back to it). A question of what it breaks is answered
  // OK.
  bool Run(const std::function<void()>& command) {
    struct Unused {
      ~Unused() { Agent().DropAnswers(); }
    } unused;
    try {
      Agent().ScriptDialog({"Are you sure?", {{qx::afx::DialogAction::Press, IDOK}}});
      qx::RunCommand(command);
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const xercesc::OutOfMemoryException&) {
    }
    return false;
  }
};

TEST_F(EveryPasteOutOfMemory, EachPastesWholeOrLeavesNoneOfItself) {
  const struct {
    const char* name;
    std::function<BOOL(CQXProcessTreeCtrl&, HTREEITEM)> fill;
    const char* source;
    std::function<BOOL(CQXProcessTreeCtrl&, HTREEITEM)> place;
    const char* target;
  } cases[] = {
      {"a copied part pasted into an empty node", &CQXProcessTreeCtrl::OnCopy, "Process/Asm/Base",
       &CQXProcessTreeCtrl::OnPaste, "Process/Empty"},
      {"a copied assembly with its operations inserted after a part", &CQXProcessTreeCtrl::OnCopy, "Process/Asm",
       [](CQXProcessTreeCtrl& tree, HTREEITEM item) { return tree.OnInsert(item, TRUE); }, "Process/Cover"},
      {"a cut part inserted back before the assembly", &CQXProcessTreeCtrl::OnCut, "Process/Cover",
       [](CQXProcessTreeCtrl& tree, HTREEITEM item) { return tree.OnInsert(item, FALSE); }, "Process/Asm"},
      {"a copied point with its tolerance pasted under a plane", &CQXProcessTreeCtrl::OnCopy, "Process/Cover/Tip",
       &CQXProcessTreeCtrl::OnPaste, "Process/Asm/Base/Face"},
      {"a cut part pasted after the operation that uses it, the constraint taken off", &CQXProcessTreeCtrl::OnCut,
       "Process/Cover", &CQXProcessTreeCtrl::OnPaste, "Process/Empty"},
      {"a cut datum feature pasted into another part, its datum let go", &CQXProcessTreeCtrl::OnCut,
       "Process/Asm/Base/Face", &CQXProcessTreeCtrl::OnPaste, "Process/Cover"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fill = [&] {
      Reopen();
      ASSERT_TRUE(c.fill(Tree(), Find(c.source)));
      ASSERT_TRUE(Tree().ClipboardNode());
    };
    fill();
    const Shown before = Now();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      Run([&] { c.place(Tree(), Find(c.target)); });
      allocations = mark.Taken();
    }
    ASSERT_EQ(std::vector<std::string>{}, BoxTexts());
    ASSERT_FALSE(Tree().ClipboardNode());
    const Shown whole = Now();
    ASSERT_NE(before.tree, whole.tree);
    ASSERT_NE(before.saved, whole.saved);
    int stopped = 0;
    bool stoppedHere = false, pastedAfterStop = false;
    const long long step = std::max<long long>(1, allocations / 400);
    // A paste that stops leaves the view and the slot as they were: the
    // next runs on in them, and the first that does not stop is the paste
    // of a slot that went through every stop before it.
    fill();
    CComPtr<IAPNode> held = Tree().ClipboardNode();
    const std::string slot = Slot();
    for (long long at = 1; at <= allocations + step; at += step) {
      qxtest::LimitMemoryFrom(at);
      const bool ran = Run([&] { c.place(Tree(), Find(c.target)); });
      qxtest::UnlimitMemory();
      // What the host hears of it: its line fails for a paste that stopped.
      const std::string failure = Agent().TakeCommandFailure();
      const Shown now = Now();
      if (!Tree().ClipboardNode()) {
        EXPECT_EQ(whole, now) << "from allocation " << at << " of " << allocations;
        EXPECT_EQ("", failure) << "from allocation " << at << " of " << allocations;
        pastedAfterStop = pastedAfterStop || stoppedHere;
        stoppedHere = false;
        fill();
        held = Tree().ClipboardNode();
        continue;
      }
      ++stopped;
      stoppedHere = true;
      if (ran) {
        EXPECT_EQ("out of memory", failure) << "from allocation " << at << " of " << allocations;
      }
      EXPECT_EQ(before.tree, now.tree) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(before.saved, now.saved) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(held, Tree().ClipboardNode()) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(slot, Slot()) << "from allocation " << at << " of " << allocations;
    }
    // The stops may leave the paste a few allocations more to make.
    if (Tree().ClipboardNode()) {
      Run([&] { c.place(Tree(), Find(c.target)); });
      EXPECT_FALSE(Tree().ClipboardNode());
      EXPECT_EQ(whole, Now());
      pastedAfterStop = pastedAfterStop || stoppedHere;
    }
    EXPECT_GT(stopped, 0);
    EXPECT_TRUE(pastedAfterStop);
  }
}

// Copy, Cut and the slot's release, each run out of memory at each of its
// allocations in turn, from a slot empty, holding a cut part (released on
// the way) or a copy: each is whole, or the view, its save and the slot
// are as before it.
TEST_F(EveryPasteOutOfMemory, EachSlotCommandIsWholeOrLeavesTheSlotAsItWas) {
  using Command = std::function<void()>;
  const Command nothing = [] {};
  const auto copy = [this](const char* path) { return [this, path] { Tree().OnCopy(Find(path)); }; };
  const auto cut = [this](const char* path) { return [this, path] { Tree().OnCut(Find(path)); }; };
  const struct {
    const char* name;
    Command fill, command;
  } cases[] = {
      {"a copy of the assembly into the empty slot", nothing, copy("Process/Asm")},
      {"a copy of a part while a cut part waits", cut("Process/Cover"), copy("Process/Asm/Base")},
      {"a copy of a part over a copy", copy("Process/Asm"), copy("Process/Cover")},
      {"a cut into the empty slot", nothing, cut("Process/Cover")},
      {"a second cut while a cut part waits", cut("Process/Cover"), cut("Process/Asm/Base")},
      {"a cut over a copy of the assembly", copy("Process/Asm"), cut("Process/Cover")},
      {"the release of a cut part", cut("Process/Cover"),
       [this] { Tree().ReleaseClipboardNode(); }},
  };
  struct State {
    Shown shown;
    std::string slot;
    bool operator==(const State&) const = default;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = [&] {
      // The loss question, then its list of what uses the cut part.
      Agent().AnswerMessageBox(IDOK);
      return Run([&] { c.command(); });
    };
    Reopen();
    c.fill();
    const State before{Now(), Slot()};
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      run();
      allocations = mark.Taken();
    }
    const State whole{Now(), Slot()};
    ASSERT_NE(before, whole);
    int stopped = 0, done = 0;
    const long long step = std::max<long long>(1, allocations / 300);
    for (long long at = 1; at <= allocations + step; at += step) {
      Reopen();
      c.fill();
      CComPtr<IAPNode> held = Tree().ClipboardNode();
      qxtest::LimitMemoryFrom(at);
      run();
      qxtest::UnlimitMemory();
      Agent().TakeCommandFailure();
      const State now{Now(), Slot()};
      if (now == whole) {
        ++done;
        continue;
      }
      ++stopped;
      EXPECT_EQ(before.shown.tree, now.shown.tree) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(before.shown.saved, now.shown.saved) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(before.slot, now.slot) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(held, Tree().ClipboardNode()) << "from allocation " << at << " of " << allocations;
      EXPECT_EQ(qxtest::LooseConstraints(documents.back(), {Tree().ClipboardNode()}), "")
          << "from allocation " << at << " of " << allocations;
    }
    EXPECT_GT(stopped, 0);
    EXPECT_GT(done, 0);
  }
}

// A delete whose references the person confirms (a feature an operation
// and a custom operation use, a part whose frame a tolerance elsewhere
// cites) stops at each allocation in turn: the view and its save are as
// before, or as after the delete that never ran out.
TEST_F(EveryPasteOutOfMemory, EachDeleteWithConfirmedReferencesIsWholeOrLeavesNone) {
  for (const char* target : {"Process/Asm/Base/Bore", "Process/Asm/Base"}) {
    SCOPED_TRACE(target);
    Reopen();
    const Shown before = Now();
    long long allocations = 0;
    {
      const qxtest::CountMark mark;
      Run([&] { Tree().OnDelete(Find(target)); });
      allocations = mark.Taken();
    }
    ASSERT_FALSE(Find(target));
    ASSERT_EQ(std::vector<std::string>{}, BoxTexts());
    ASSERT_TRUE(std::any_of(Agent().Shown().begin(), Agent().Shown().end(),
                            [](const auto& e) { return e.caption == "Are you sure?"; }));
    const Shown whole = Now();
    int stopped = 0;
    const long long step = std::max<long long>(1, allocations / 400);
    for (long long at = 1; at <= allocations + step; at += step) {
      Reopen();
      qxtest::LimitMemoryFrom(at);
      Run([&] { Tree().OnDelete(Find(target)); });
      qxtest::UnlimitMemory();
      Agent().TakeCommandFailure();
      const bool gone = !Find(target);
      stopped += gone ? 0 : 1;
      EXPECT_EQ(gone ? whole : before, Now()) << "from allocation " << at << " of " << allocations;
    }
    EXPECT_GT(stopped, 0);
  }
}

// Earlier work the view has not saved (a JT assembly of many parts
// imported), then a paste of a copy of it under a memory cap (too little
// for it, about enough, plenty), then all but a little of what is left
// taken, as later commands may: the host's Save As still writes the
// earlier work, with the pasted copy whole or none of it.
TEST_F(EveryPasteOutOfMemory, APasteUnderACapLeavesTheEarlierWorkSavable) {
  constexpr int kParts = 1000;
  std::string jt = "jt-text 1\nname \"Many\"\n";
  for (int k = 1; k <= kParts; ++k)
    jt += "node \"p.part;" + std::to_string(k) + "\" {\n  transform 1 0 0 0  0 1 0 0  0 0 1 0  " + std::to_string(k) +
          " 0 0 1\n  partition \"p.part.jt\"\n}\n";
  // In a folder of a long name, which each part's links carry: a part
  // saves some hundreds of bytes.
  const std::string folder = std::string(200, 'f') + "/" + std::string(200, 'g');
  std::filesystem::create_directories(dir / folder);
  const std::string assembly = Write(folder + "/many.jt", jt);
  Write(folder + "/p.part.jt", "jt-text 1\nname \"p\"\n");
  const std::string saved = (dir / "after.pdo").string();
  const auto earlierWork = [&] {
    Reopen();
    Agent().AnswerFileDialog(assembly);
    Run([&] { Tree().OnImportJtAssembly(Find("Process"), FALSE); });
    ASSERT_TRUE(Find("Process/Many"));
    ASSERT_TRUE(Tree().OnCopy(Find("Process/Many")));
  };
  const auto paste = [&] { Run([&] { Tree().OnPaste(Find("Process")); }); };
  long long needed = 0;
  {
    earlierWork();
    const qxtest::PeakMark peak;
    paste();
    needed = peak.Taken();
    ASSERT_TRUE(Find("Process/Many_1"));
  }
  std::vector<std::unique_ptr<char[]>> taken;
  taken.reserve(1 << 20);
  for (const double share : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(share);
    earlierWork();
    std::filesystem::remove(saved);
    qxtest::LimitMemory(static_cast<long long>(needed * share));
    paste();
    // "Save Before Paste", when the copy is still in the slot.
    Agent().AnswerMessageBox(IDOK);
    Agent().AnswerFileDialog(saved);
    // All but a little for the way to the save.
    for (std::size_t block = 64 * 1024; block > 0; block /= 2)
      while (char* p = new (std::nothrow) char[block]) taken.emplace_back(p);
    taken.erase(taken.begin(), taken.begin() + 2);
    host->SendCommand(handle, 32922);
    taken.clear();
    qxtest::UnlimitMemory();
    Agent().DropAnswers();
    ASSERT_TRUE(std::filesystem::exists(saved));
    CComPtr<IAPDocument> reread = qx::procmodel::NewDocument();
    ASSERT_EQ(S_OK, reread->OpenDocument(saved.c_str()));
    CComPtr<IAPNode> many, copy;
    ASSERT_EQ(S_OK, reread->GetNodeWithCompoundName("Process:Many", &many));
    int parts = 0;
    many->GetNumChildren(&parts);
    EXPECT_EQ(kParts, parts);
    if (SUCCEEDED(reread->GetNodeWithCompoundName("Process:Many_1", &copy)) && copy) {
      copy->GetNumChildren(&parts);
      EXPECT_EQ(kParts, parts);
    }
  }
}

}  // namespace
