// The room a view keeps for its save is the process model's figure of what
// the save takes, kept as elements are made and changed: for documents of
// every shape, and after every kind of call that makes one element's piece
// of the text larger, it holds the most the save takes at once; the save
// never holds its text whole. A view that opened saves what it holds with
// no more memory than it keeps. The system's memory is this program's own
// operator new (memory_limit.cpp), which counts what is in use.
#include <filesystem>
#include <functional>
#include <new>
#include <string>

#include "afx/useragent.h"
#include "afx/wm.h"
#include "import_files_fixture.h"
#include "memory_limit.h"
#include "procmodel/component.h"
#include "qxtest/file_text.h"
#include "sample_document.h"

namespace {

using qx::procmodel::Builder;

// Reads the document's own figure through IAPDocument3. A failed GetSaveRoom is recorded as a test
// failure without ending the test, and the zero set here is then what goes back unless the call
// wrote something.
unsigned long long SaveRoom(IAPDocument* document) {
  unsigned long long bytes = 0;
  CComPtr<IAPDocument3> document3;
  document->QueryInterface(IID_IAPDocument3, reinterpret_cast<void**>(&document3));
  EXPECT_EQ(S_OK, document3->GetSaveRoom(&bytes));
  return bytes;
}

// These tests work on documents made directly by a Builder, with no view open, and set the figure
// the document gives against the peak that a real save of it reaches.
class SaveRoomFigure : public ImportFilesTest {
 protected:
  // The most the document's save takes at once.
  long long SavePeak(IAPDocument* document) {
    // The path is built before the mark, so its memory is not counted as the save's. Each call
    // writes the same saved.pdo, so the file holds the save made last.
    const std::string path = (dir / "saved.pdo").string();
    const qxtest::PeakMark mark;
    EXPECT_EQ(S_OK, document->Save(path.c_str()));
    return mark.Taken();
  }
};

// For each shape the figure is asked first and the save is measured after, so the figure has to
// foretell the peak. It is held from below by the peak and from above by a multiple of it, then
// checked again on the document read back from the file.
TEST_F(SaveRoomFigure, HoldsWhatTheSaveTakesForEveryShapeOfDocument) {
  // The name is 202 characters long (19, then 180, then 3), so the 2000 parts given it below carry
  // over 400,000 characters of file names between them.
  const std::string longName = "/a/folder/of/parts/" + std::string(180, 'p') + ".jt";
  // ofSmallPieces: a text far larger than any element's piece of it and
  // than the writer's buffer.
  const struct {
    const char* name;
    bool ofSmallPieces;
    std::function<void(Builder&)> build;
  } shapes[] = {
      {"many small parts", true,
       [](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         for (int i = 0; i < 3000; ++i) {
           CComPtr<IAPNode> part = b.Part(assembly, ("P" + std::to_string(i)).c_str());
           // Every second part gets a hole, so parts with a child and parts without one alternate:
           // 3000 parts and 1500 holes.
           if (i % 2 == 0) b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
         }
       }},
      {"parts of JT files with long names", true,
       [&](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         for (int i = 0; i < 2000; ++i)
           b.Part(assembly, ("Part of a long name " + std::to_string(i)).c_str(), longName.c_str());
       }},
      {"a part of many toleranced features and datums", true,
       [](Builder& b) {
         CComPtr<IAPNode> part = b.Part(b.Assembly(nullptr, "Asm"), "Block");
         for (int i = 0; i < 1500; ++i) {
           CComPtr<IAPNode> hole = b.Hole(part, ("H" + std::to_string(i)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 5);
           b.SizeTolerance(hole, "Size", 0.9, 1.1);
           // Every tenth hole, i = 0, 10 up to 1490, also becomes a datum with a frame citing it:
           // 150 of each beside the 1500 tolerances, all belonging to one part.
           if (i % 10 == 0) b.Drf(part, ("DRF " + std::to_string(i)).c_str(), {b.Datum(part, "A", {hole})});
         }
       }},
      {"an operation of many constraints", true,
       [](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         CComPtr<IAPNode> pin = b.Pin(b.Part(assembly, "Cover"), "Pin", {0, 0, 0}, {0, 0, 1}, 0.9, 5);
         CComPtr<IAPNode> hole = b.Hole(b.Part(assembly, "Base"), "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
         CComPtr<IAPNode> mount = b.AssemblyOperation(assembly, "Mount");
         // All 3000 constraints join the same pin and hole, so the growth is in one operation
         // while the tree stays at a handful of nodes.
         for (int i = 0; i < 3000; ++i) b.Constraint(mount, 2, {pin}, {hole});
       }},
      {"custom operations of many values", true,
       [](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         for (int i = 0; i < 300; ++i) {
           CComPtr<IAPCustomOperation> custom;
           // The node returned here is a temporary that lives to the end of the statement, long
           // enough for the query; custom then holds a reference of its own.
           b.CustomOperation(assembly, ("C" + std::to_string(i)).c_str(), 2)
               ->QueryInterface(IID_IAPCustomOperation, reinterpret_cast<void**>(&custom));
           // 300 operations with 20 values of 60 characters each make 360,000 characters of
           // values, spread so that no one operation holds more than 1200 of them.
           for (int k = 0; k < 20; ++k)
             custom->AddValue(("key " + std::to_string(k)).c_str(), "A label", std::string(60, 'v').c_str());
         }
       }},
      {"measurements holding many stored samples", false,
       [](Builder& b) {
         CComPtr<IAPNode> part = b.Part(nullptr, "Block");
         CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
         CComPtr<IAPNode> tip = b.Point(part, "Tip", {0, 0, 1}, {0, 0, 1});
         for (int m = 0; m < 3; ++m) {
           CComPtr<IAPMeasurementOperation2> gap;
           b.Measurement(nullptr, ("Gap " + std::to_string(m)).c_str(), AP_MEASURE_PT2PLANE, {tip}, {face}, 0, 2)
               ->QueryInterface(IID_IAPMeasurementOperation2, reinterpret_cast<void**>(&gap));
           // The count is set before the samples are written by index. The values run from 1.0 in
           // steps of 1e-7, so they differ from one another. With 100,000 of them in one
           // measurement, a single element is a large share of the text, which is why this shape
           // is not marked as one of small pieces.
           gap->SetNumResultValues(100000);
           for (int i = 0; i < 100000; ++i) gap->SetResultValue(i, 1.0 + i * 1e-7);
         }
       }},
      {"the sample document", false, [](Builder& b) { qx::sample::BuildSampleDocument(b); }},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Builder built("Process");
    shape.build(built);
    // Asked before the save, so nothing the save itself works out can help the figure.
    const unsigned long long room = SaveRoom(built.document());
    const long long peak = SavePeak(built.document());
    // The lower bound is the one a view depends on: with a figure below the peak, a save given
    // just that much memory would run out.
    EXPECT_GE(room, static_cast<unsigned long long>(peak));
    // A figure of what the save holds, not of its text: the text goes to
    // the file as it is made.
    const long long text = static_cast<long long>(std::filesystem::file_size(dir / "saved.pdo"));
    // The upper bound keeps the figure from passing by being huge. A peak of 1 MiB allows a figure
    // of up to 3.5 MiB; the fixed 512 KiB leaves slack for small documents, where three times the
    // peak is little.
    EXPECT_LE(room, 3 * static_cast<unsigned long long>(peak) + (std::size_t{512} << 10));
    // Fails if the save gathers its whole text in memory before writing it. A shape with one very
    // large element is left out, since its peak may come near the size of the text.
    if (shape.ofSmallPieces) {
      EXPECT_LT(peak, text);
    }
    // The same document read from its file.
    CComPtr<IAPDocument> read = qx::procmodel::NewDocument();
    // Here the elements come from the reader and not from the builder's calls, so the figure must
    // be right for a loaded document too. The save measured next writes over the file just read,
    // whose size was taken above.
    ASSERT_EQ(S_OK, read->OpenDocument((dir / "saved.pdo").string().c_str()));
    EXPECT_GE(SaveRoom(read), static_cast<unsigned long long>(SavePeak(read)));
  }
}

// Each road makes one element's piece of a save's text larger by far than
// it was when the room was last asked for, through a call of its own.
TEST_F(SaveRoomFigure, FollowsEveryCallThatMakesAnElementsPieceLarger) {
  // One string of 1,048,576 characters, enough for a single call to outweigh everything else in
  // the small document each road starts from.
  const std::string mega(1 << 20, 'x');
  // One element of each kind the roads need, made anew for each road, so that a road picks what it
  // enlarges and leaves the rest alone.
  struct Made {
    CComPtr<IAPNode> assembly, part, face, tip, gap, custom, mount;
    CComPtr<IAPConstraint> constraint;
    CComPtr<IAPDatum> datum;
  };
  const struct {
    const char* name;
    std::function<void(Builder&, Made&)> grow;
  } roads[] = {
      {"a name", [&](Builder&, Made& m) { As<IAPElement>(m.part.p)->SetName(mega.c_str()); }},
      {"a description", [&](Builder&, Made& m) { As<IAPElement>(m.face.p)->SetDescription(mega.c_str()); }},
      {"a note", [&](Builder&, Made& m) { m.tip->SetNote(mega.c_str()); }},
      {"the search path of the preferences",
       [&](Builder& b, Made&) { As<IAPElement4>(b.root())->SetXmlSearchPath(mega.c_str()); }},
      {"a custom operation's value",
       [&](Builder&, Made& m) { As<IAPCustomOperation>(m.custom.p)->AddValue("key", "label", mega.c_str()); }},
      {"stored samples",
       [](Builder&, Made& m) { As<IAPMeasurementOperation2>(m.gap.p)->SetNumResultValues(200000); }},
      {"HLM contributors",
       [](Builder&, Made& m) {
         CComPtr<IAPMeasurementOperation2> gap = As<IAPMeasurementOperation2>(m.gap.p);
         // Many short entries on one operation, where the text roads above use one long string:
         // the figure has to follow growth in number as well as in length.
         for (int i = 0; i < 20000; ++i) gap->AddHlmContributor(("Process:Block:Feature " + std::to_string(i)).c_str(), 1, 0);
       }},
      {"mean shift contributors",
       [](Builder&, Made& m) {
         CComPtr<IAPMeasurementOperation4> gap = As<IAPMeasurementOperation4>(m.gap.p);
         for (int i = 0; i < 20000; ++i)
           gap->AddMeanShiftContributor(("Process:Block:Feature " + std::to_string(i)).c_str(), 1, 0);
       }},
      {"children", [](Builder& b, Made& m) {
         for (int i = 0; i < 20000; ++i) b.Assembly(m.assembly, "");
       }},
      {"constraints of an operation",
       [](Builder& b, Made& m) {
         for (int i = 0; i < 20000; ++i) b.Constraint(m.mount, 2, {m.tip}, {m.face});
       }},
      {"features of a constraint",
       [](Builder&, Made& m) {
         // The same point is added each time, so the constraint's list grows while no new node
         // enters the document.
         for (int i = 0; i < 50000; ++i) m.constraint->AddObjectFeature(As<IAPFeature>(m.tip.p));
       }},
      {"target numbers of a datum",
       [](Builder&, Made& m) {
         CComPtr<IAPDatum2> datum = As<IAPDatum2>(m.datum.p);
         // The numbers run from 1000000 to 1049999, all different and seven digits long: 350,000
         // characters on one datum.
         for (int i = 0; i < 50000; ++i) datum->AddTargetNumber(std::to_string(1000000 + i).c_str());
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    // A new document for each road. In a shared one, the large element left by an earlier road
    // would already have raised the figure and could hide a call that fails to raise it.
    Builder b("Process");
    Made m;
    m.assembly = b.Assembly(nullptr, "Asm");
    m.part = b.Part(m.assembly, "Block");
    m.face = b.Plane(m.part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    m.tip = b.Point(m.part, "Tip", {0, 0, 1}, {0, 0, 1});
    m.datum = b.Datum(m.part, "A", {m.face});
    m.gap = b.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {m.tip}, {m.face}, 0, 2);
    m.custom = b.CustomOperation(nullptr, "Check", 2);
    m.mount = b.AssemblyOperation(nullptr, "Mount");
    m.constraint = b.Constraint(m.mount, 2, {m.tip}, {m.face});
    // Asking once before the growth means a figure has already been given; one that was remembered
    // and not brought up to date by the call would show below.
    const unsigned long long before = SaveRoom(b.document());
    road.grow(b, m);
    const unsigned long long room = SaveRoom(b.document());
    // The roads do not check what their calls return. If a call were refused and nothing grew, the
    // figure would stay put and this strict comparison would fail.
    EXPECT_GT(room, before);
    EXPECT_GE(room, static_cast<unsigned long long>(SavePeak(b.document())));
  }
}

// The figure of results before they are stored holds what storing them
// takes and what the save then takes, whatever the operation held before.
TEST_F(SaveRoomFigure, CountsResultsBeforeTheyAreStored) {
  const struct {
    const char* name;
    bool custom;
    // nameBytes is the total for all the contributors' names together, not the length of one.
    int before, values, contributors, nameBytes;
  } cases[] = {
      {"a measurement's first results", false, 0, 200000, 0, 0},
      {"a measurement's results with contributors", false, 0, 50000, 40, 300},
      {"more results than the measurement held", false, 20000, 100000, 3, 20},
      {"fewer results than the measurement held", false, 100000, 30000, 0, 0},
      {"a custom measurement's results", true, 0, 150000, 5, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Builder b("Process");
    CComPtr<IAPNode> part = b.Part(nullptr, "Block");
    CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
    CComPtr<IAPNode> tip = b.Point(part, "Tip", {0, 0, 1}, {0, 0, 1});
    CComPtr<IAPNode> op = c.custom ? b.CustomOperation(nullptr, "Check", 1)
                                   : b.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {tip}, {face}, 0, 2);
    CComQIPtr<IAPMeasurementOperation2> gap(op.p);
    CComQIPtr<IAPCustomOperation2> check(op.p);
    // The store's calls, as the simulation's store makes them.
    auto store = [&](int n, int contributors) {
      // A generic lambda, because the two kinds of operation are reached through different
      // interfaces whose methods used here have the same names.
      auto values = [&](auto* o) {
        // The count goes through zero on the way to n, so the case that held 20000 results goes
        // 20000, 0, 100000.
        o->SetNumResultValues(0);
        o->SetNumResultValues(n);
        // A third has no finite decimal form, so the samples need many digits when written as
        // text, unlike round numbers that would make the save look small.
        for (int i = 0; i < n; ++i) o->SetResultValue(i, 1.0 / 3 + i * 1e-9);
        // The division rounds down, so the names stored never exceed the bytes announced: 300 over
        // 40 gives 7 each, 280 in all, and 20 over 3 gives 6 each, 18 in all. With no contributors
        // the body does not run and nothing is divided by zero.
        for (int i = 0; i < contributors; ++i)
          o->AddHlmContributor(std::string(static_cast<std::size_t>(c.nameBytes / contributors), 'n').c_str(),
                               100.0 / 3, -500);
      };
      if (c.custom)
        values(check.p);
      else
        values(gap.p);
    };
    // Earlier results are stored before the figure is asked, so it has to allow for samples the
    // operation already holds. They come without contributors.
    if (c.before) store(c.before, 0);
    CComQIPtr<IAPDocument3> document(b.document());
    // The call takes parallel arrays, one entry for each operation, with their common length as
    // its first argument; here that is one.
    IUnknown* operations[] = {op.p};
    const int values[] = {c.values}, contributors[] = {c.contributors};
    const unsigned long long names[] = {static_cast<unsigned long long>(c.nameBytes)};
    unsigned long long figure = 0;
    ASSERT_EQ(S_OK, document->GetSaveRoomWithResults(1, operations, values, contributors, names, &figure));
    const long long inUse = qxtest::MemoryInUse();
    store(c.values, c.contributors);
    // Signed, since storing fewer results than were held, as in going from 100000 to 30000, can
    // leave less memory in use than before.
    const long long grown = qxtest::MemoryInUse() - inUse;
    const unsigned long long after = SaveRoom(b.document());
    // The memory has to cover both stages: if storing adds 2 MB and the save then needs 1 MB, the
    // figure must be at least 3 MB. The comparison is signed because a negative growth turned
    // unsigned would become a huge number.
    EXPECT_GE(static_cast<long long>(figure), static_cast<long long>(after) + grown);
    EXPECT_GE(after, static_cast<unsigned long long>(SavePeak(b.document())));
  }
}

// A view of a start document the test saves, each road a command or a
// state of the document; the view's save then runs with no memory beyond
// what the view holds, and writes what a save with memory to spare writes.
class SaveWithTheRoomKept : public StartDocumentTest {
 protected:
  // Saves through the view and gives back the text of the file. With limited set, the save has to
  // live on memory already in use when it starts, including what the view gives up for it.
  std::string SaveThroughView(const std::string& name, bool limited) {
    const std::string path = (dir / name).string();
    // Removed first, so that a save that writes nothing cannot pass off an earlier file as its
    // own.
    std::filesystem::remove(path);
    // The dialog's answer is queued before the limit is set, since queueing it may need memory of
    // its own.
    qx::afx::Agent().AnswerFileDialog(path);
    if (limited) qxtest::LimitMemory(0);
    // This value stands when the save throws bad_alloc, so running out is reported by the check
    // below as a failed result.
    HRESULT saved = E_OUTOFMEMORY;
    try {
      saved = impl->TreeView()->Save(FALSE);
    } catch (const std::bad_alloc&) {
    }
    // Lifted on both ways out of the try, and before the check and the reading of the file, which
    // need memory themselves.
    qxtest::UnlimitMemory();
    EXPECT_EQ(S_OK, saved);
    return qxtest::ReadFile(path);
  }
};

TEST_F(SaveWithTheRoomKept, AViewThatOpenedSavesWhatItHolds) {
  CComPtr<IAPNode> part = b.Part(nullptr, "Block");
  CComPtr<IAPNode> face = b.Plane(part, "Face", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> tip = b.Point(part, "Tip", {0, 0, 1}, {0, 0, 1});
  CComPtr<IAPMeasurementOperation2> gap;
  b.Measurement(nullptr, "Gap", AP_MEASURE_PT2PLANE, {tip}, {face}, 0, 2)
      ->QueryInterface(IID_IAPMeasurementOperation2, reinterpret_cast<void**>(&gap));
  gap->SetNumResultValues(100000);
  CComPtr<IAPNode> seats = b.Assembly(nullptr, "Seats");
  // The 2000 operations are made inactive so that the road that makes them active has something to
  // change in each.
  for (int i = 0; i < 2000; ++i) {
    CComPtr<IAPNode> seat = b.AssemblyOperation(seats, ("Seat" + std::to_string(i)).c_str());
    b.Constraint(seat, 2, {tip}, {face});
    As<IAPOperation2>(seat.p)->SetActive(0);
  }
  // The document has to be complete here: the roads start from this file, and one of them imports
  // it as well.
  SaveStart();
  std::string many;
  for (int i = 0; i < 3000; ++i) many += std::to_string(i) + ".5 1 2 0 0 1\n";
  const std::string points = Write("many.pts", many);
  const struct {
    const char* name;
    std::function<void()> change;
  } roads[] = {
      {"untouched", [] {}},
      {"every operation made active",
       [&] {
         // The menu's choice is queued before the click, because the click brings up the menu and
         // the command runs from within it.
         qx::afx::Agent().ChoosePopupCommand(33019);
         ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find("Process/Seats"), true));
       }},
      {"a document imported", [&] {
         // The file imported is the start document itself, so the view is offered about as much
         // again as it already holds, samples and operations included.
         qx::afx::Agent().AnswerFileDialog(start);
         qx::afx::Agent().ChoosePopupCommand(32818);
         ASSERT_TRUE(qx::afx::ClickTreeItem(Tree().m_hWnd, Find("Process"), true));
       }},
      {"a point file imported",
       [&] {
         qx::afx::Agent().AnswerFileDialog(points);
         ASSERT_EQ(TRUE, Tree().OnImportPointFile(Find("Process/Block")));
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road begins with a fresh view of the start document, so neither the changes nor the
    // memory kept for an earlier road carry over.
    Reopen();
    // An ASSERT that fails inside a road leaves just its lambda; the loop goes on to the saves
    // with the failure recorded.
    road.change();
    // The limited save comes first, so it meets the view as the change left it, before any save
    // with memory to spare has run.
    const std::string written = SaveThroughView("limited.pdo", true);
    EXPECT_EQ(written, SaveThroughView("free.pdo", false));
    // The text after the check is evaluated only when the check fails, which means there is a box,
    // so front() has an element to give.
    EXPECT_TRUE(Boxes().empty()) << Boxes().front().text;
  }
}

}  // namespace
