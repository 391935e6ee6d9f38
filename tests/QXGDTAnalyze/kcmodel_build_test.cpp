// Parts built, linked and analysed from documents made with the builder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kc_assem.h"
#include "kc_core.h"
#include "kc_datum.h"
#include "kc_err.h"
#include "kc_ucfig.h"
#include "kc_drf.h"
#include "kc_mes.h"
#include "kc_support.h"
#include "kc_tol.h"
#include "kcmodel_support.h"
#include "qxtest/paths.h"

using kctest::DrainErrors;
using kctest::EngineTest;
using qx::procmodel::Builder;

namespace {

// Holds the one part a test builds. TearDown also runs after an ASSERT has left the test early, so
// the part is freed on that path too, and before the base fixture is torn down.
class PartBuild : public EngineTest {
 protected:
  void TearDown() override {
    kc_part_free(part_);
    EngineTest::TearDown();
  }
  Kc_Part *part_ = nullptr;
};

// Follows one part through build, link, analysis and report. Datum Q has no features, so it should
// leave the valid datums at link without making the link fail.
TEST_F(PartBuild, FeaturesAndDatumsAreBuiltLinkedAndAnalysed) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> peg = b.Pin(plate, "Peg", {0, 5, 0}, {0, 0, 1}, 1, 5);
  b.Datum(plate, "A", {top});
  b.Datum(plate, "Q", {});
  Attach(b);
  ASSERT_EQ(0, kc_part_build(&part_, &Parts()[0]));
  EXPECT_STREQ("Plate", part_->name);
  // Building keeps the order in which the features were added to the document.
  EXPECT_EQ((std::vector<std::string>{"Top", "Bore", "Peg"}), kcmodel::FeatureNames(&part_->features));
  const int types[] = {KC_FT_PLANE, KC_FT_HOLE, KC_FT_PIN};
  for (int i = 0; i < 3; ++i) {
    void *p = nullptr;
    kc_ptrls_get(&part_->features, i, &p);
    EXPECT_EQ(types[i], static_cast<Kc_Feature *>(p)->type) << i;
  }
  ASSERT_EQ(0, kc_part_link_model(part_));
  // The lambda turns the out-parameter into a value. The count is 3 because no feature here has
  // subfeatures.
  EXPECT_EQ(3, [&] { int n = 0; kc_ptrls_get_count(&part_->all_features, &n); return n; }());
  Kc_PtrTable *table = nullptr;
  int rows = 0;
  kc_part_get_invalid_datums(part_, &table, &rows);
  ASSERT_EQ(1, rows);
  // A row pairs the rejected datum with the message that says why, so two cells are needed.
  void *cells[2];
  kc_ptrtb_get_row(table, 0, cells);
  EXPECT_STREQ("Q", static_cast<Kc_Datum *>(cells[0])->name);
  long id = 0;
  kc_mes_get_id(static_cast<Kc_Message *>(cells[1]), &id);
  EXPECT_EQ(111, id);

  ASSERT_EQ(0, kc_part_analyze(part_));
  // The datum feature leads; the rest follow by name.
  EXPECT_EQ((std::vector<std::string>{"Top", "Bore", "Peg"}), kcmodel::FeatureNames(&part_->features));
  void *p = nullptr;
  kc_ptrls_get(&part_->features, 0, &p);
  EXPECT_EQ(0u, static_cast<Kc_Feature *>(p)->dof.word);  // the only datum feature
  // Index 1 is Bore, by the order checked just above; it is no datum feature, so its dof word must
  // not be zero.
  kc_ptrls_get(&part_->features, 1, &p);
  EXPECT_NE(0u, static_cast<Kc_Feature *>(p)->dof.word);
  EXPECT_GT(static_cast<Kc_Feature *>(p)->extent, 0.0);

  kcmodel::Lines lines;
  ASSERT_EQ(0, kc_part_describe(part_, lines.rpt()));
  // A is the one datum left and Q the one invalid, so the two datums of the document are counted
  // on separate lines.
  EXPECT_TRUE(lines.Has("    Functional Features: 3 identified"));
  EXPECT_TRUE(lines.Has("    Datums: 1 identified"));
  EXPECT_TRUE(lines.Has("    Invalid Datums: 1 identified"));
  // An invalid datum is reported through its table and message, not through the error queue, which
  // must still be empty here.
  EXPECT_TRUE(DrainErrors().empty());
}

// Only the build step runs here, so the pattern's tolerances must already have been handed down to
// its members by then, without link or analysis.
TEST_F(PartBuild, PatternMembersCarryTheirParentsTolerancesAfterTheirOwn) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> pattern = b.Pattern(plate, "Holes", 2);
  CComPtr<IAPNode> h1 = b.Hole(pattern, "H1", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.Hole(pattern, "H2", {10, 0, 0}, {0, 0, 1}, 1, 5);
  b.SizeTolerance(pattern, "PatSize", -0.1, 0.1);
  b.SizeTolerance(h1, "OwnSize", -0.2, 0.2);
  Attach(b);
  const int built = kc_part_build(&part_, &Parts()[0]);
  ASSERT_EQ(0, built) << ::testing::PrintToString(DrainErrors());
  void *p = nullptr;
  kc_ptrls_get(&part_->features, 0, &p);
  auto *pat = static_cast<Kc_Feature *>(p);
  // The same holes are reached in two ways: the names through members, and H1 itself through
  // subfeatures below.
  EXPECT_EQ((std::vector<std::string>{"H1", "H2"}), kcmodel::FeatureNames(&pat->members));
  kc_ptrls_get(&pat->subfeatures, 0, &p);
  auto *first = static_cast<Kc_Feature *>(p);
  int n = 0;
  kc_ptrls_get_count(&first->applied_tolerances, &n);
  // H1 has one tolerance of its own and one from the pattern: 1 + 1 = 2.
  ASSERT_EQ(2, n);
  kc_ptrls_get(&first->applied_tolerances, 0, &p);
  // The order matters as well as the content: OwnSize, set on the hole itself, has to come ahead
  // of the inherited PatSize.
  EXPECT_STREQ("OwnSize", static_cast<Kc_Tolerance *>(p)->name);
  kc_ptrls_get(&first->applied_tolerances, 1, &p);
  EXPECT_STREQ("PatSize", static_cast<Kc_Tolerance *>(p)->name);
}

}  // namespace

namespace {

// The run sequence of the engine core over a two-part document: message
// files from an installation folder, the model of every part, the lookups
// over the parts, and the tear-down.
class RunSequence : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Tests within one process share the name, which is why TearDown removes the folder.
    root_ = fs::temp_directory_path() / ("kcmodel_install_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Program" / "ZurEru");
    for (const char *name : {"kc_error.msg", "kc_rules.msg"})
      fs::copy_file(qxtest::DataPath(name), root_ / "Program" / "ZurEru" / name,
                    fs::copy_options::overwrite_existing);
    // The report texts are not read by the model.
    std::ofstream(root_ / "Program" / "ZurEru" / "kc_rpts.msg") << "#1\n*Report\n";
    // The value is copied into saved_ before setenv, which may invalidate the pointer from getenv.
    // had_ tells a variable that was unset from one that was set but empty, so TearDown can
    // restore either state.
    const char *old = std::getenv("QOR_INSTALL");
    had_ = old != nullptr;
    if (old) saved_ = old;
    ::setenv("QOR_INSTALL", root_.c_str(), 1);
  }
  void TearDown() override {
    // Needed when an ASSERT ends a test before its own terminate call. After a test that ran to
    // its end this is a second call, so terminating twice has to work.
    kc_core_terminate();
    if (had_)
      ::setenv("QOR_INSTALL", saved_.c_str(), 1);
    else
      ::unsetenv("QOR_INSTALL");
    // The folder goes only after the core has been terminated and the environment restored, so the
    // variable no longer names it when it disappears.
    std::filesystem::remove_all(root_);
    EngineTest::TearDown();
  }
  std::filesystem::path root_;
  bool had_ = false;
  std::string saved_;
};

// Checks lookups by name across two parts, first while the core is running and then after it has
// been terminated.
TEST_F(RunSequence, EveryPartIsModelledAndFoundByNameUntilTearDown) {
  Builder b;
  CComPtr<IAPNode> bracket = b.Part(nullptr, "Bracket");
  CComPtr<IAPNode> top = b.Plane(bracket, "Top", {0, 0, 0}, {0, 0, 1}, 10, 10);
  b.Hole(bracket, "Bore", {5, 5, 0}, {0, 0, 1}, 1, 5);
  b.Datum(bracket, "A", {top});
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  b.Pin(cover, "Peg", {0, 0, 0}, {0, 0, 1}, 1, 5);
  b.Datum(cover, "O", {});  // not a valid label, and no features: invalid at link
  Attach(b);
  // The message files are located before the core starts. The text after << is evaluated only when
  // the check fails, so a passing check leaves the error queue undrained.
  ASSERT_EQ(0, kc_core_find_message_files()) << ::testing::PrintToString(DrainErrors());
  ASSERT_EQ(0, kc_core_init_defaults()) << ::testing::PrintToString(DrainErrors());

  Kc_PtrList *parts = nullptr;
  int n = 0;
  ASSERT_EQ(0, kc_core_get_parts(&parts, &n));
  ASSERT_EQ(2, n);
  Kc_Part *part = nullptr;
  int found = 0;
  ASSERT_EQ(0, kc_part_find_by_name(&part, "Bracket", &found));
  EXPECT_EQ(1, found);
  Kc_Part *none = nullptr;
  // Names are matched with their case. A miss is not an error: the call returns 0, clears found
  // and leaves the pointer null.
  ASSERT_EQ(0, kc_part_find_by_name(&none, "BRACKET", &found));
  EXPECT_EQ(0, found);
  EXPECT_EQ(nullptr, none);

  Kc_Feature *peg = nullptr;
  ASSERT_EQ(0, kc_fncft_find_by_name(&peg, "Peg", &found));
  ASSERT_EQ(1, found);
  // Peg sits in the second part, so the search has to go on past Bracket; its part pointer leads
  // back to the owner.
  EXPECT_STREQ("Cover", peg->part->name);
  Kc_Datum *datum = nullptr;
  ASSERT_EQ(0, kc_datum_find_by_name(&datum, "A", &found));
  EXPECT_EQ(1, found);
  // No link call appears in this test: starting the core has already linked the parts, so O is
  // gone from the valid datums.
  ASSERT_EQ(0, kc_datum_find_by_name(&datum, "O", &found));
  EXPECT_EQ(0, found);  // moved to the invalid datums of Cover

  // The invalid datum's message reads its text from the installed file.
  Kc_Part *cover_part = nullptr;
  kc_part_find_by_name(&cover_part, "Cover", &found);
  Kc_PtrTable *table = nullptr;
  int rows = 0;
  kc_part_get_invalid_datums(cover_part, &table, &rows);
  ASSERT_EQ(1, rows);
  void *cells[2];
  kc_ptrtb_get_row(table, 0, cells);
  char summary[KC_MES_TEXT_MAX + 1];
  // The buffer has one character more than the longest text, for the terminator. The summary puts
  // the datum's name into the text.
  kc_mes_get_summary(static_cast<Kc_Message *>(cells[1]), summary);
  EXPECT_STREQ("Datum O: no datum features or targets", summary);

  EXPECT_EQ(0, kc_core_terminate());
  // With the parts gone the lookup still succeeds and reports nothing found. The earlier part and
  // peg pointers must not be used from here on.
  ASSERT_EQ(0, kc_part_find_by_name(&part, "Bracket", &found));
  EXPECT_EQ(0, found);
}


// A configured run: geometric tolerances link to the part's frames, which the
// reports name, and the tear-down leaves no part behind.
TEST_F(RunSequence, ConfiguredRunLinksTolerancesToTheirFramesAndReportsThem) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> peg = b.Pin(plate, "Peg", {15, 5, 0}, {0, 0, 1}, 1, 5);
  CComPtr<IAPNode> side = b.Plane(plate, "Side", {0, 0, 0}, {1, 0, 0}, 20, 5);
  CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
  CComPtr<IAPDatum> side_datum = b.Datum(plate, "B", {side});
  // A is the primary datum and B the secondary. The second frame uses A alone, so the part ends up
  // with two distinct frames.
  CComPtr<IAPDrf> ab = b.Drf(plate, "A|B", {a}, {side_datum});
  CComPtr<IAPDrf> only_a = b.Drf(plate, "A", {a});
  b.GdtTolerance(bore, "Pos", 10, 0.2, ab, 1, 3);
  b.SizeTolerance(bore, "Dia", -0.1, 0.1);
  b.GdtTolerance(peg, "Perp", 9, 0.05, only_a, 0, 3);
  CComPtr<IAPNode> cover = b.Part(nullptr, "Cover");
  CComPtr<IAPNode> lid = b.Plane(cover, "Lid", {0, 0, 9}, {0, 0, 1}, 10, 10);
  b.GdtTolerance(lid, "Flat", 6, 0.02);
  Attach(b);

  Kc_UserConfig cfg;
  kc_ucfig_init(&cfg);
  kc_ucfig_set(&cfg, "Tol_Standard", "ANSI94");
  ASSERT_EQ(0, kc_core_find_message_files()) << ::testing::PrintToString(DrainErrors());
  const int started = kc_core_init(&cfg);
  // Freed before the result is checked, because a failing ASSERT returns at once and would skip
  // the call.
  kc_ucfig_free(&cfg);
  ASSERT_EQ(0, started) << ::testing::PrintToString(DrainErrors());
  // Starts at -1 so that a getter that wrote nothing would not pass for the configured standard.
  int standard = -1;
  kc_tol_get_standard(&standard);
  EXPECT_EQ(KC_STANDARD_ANSI94, standard);

  Kc_PtrList *parts = nullptr;
  int n = 0;
  ASSERT_EQ(0, kc_core_get_parts(&parts, &n));
  ASSERT_EQ(2, n);
  std::vector<std::string> part_names;
  for (int i = 0; i < n; ++i) {
    void *p = nullptr;
    kc_ptrls_get(parts, i, &p);
    part_names.emplace_back(static_cast<Kc_Part *>(p)->name);
  }
  // Parts keep document order: sorted by name, Cover would come before Plate.
  EXPECT_EQ((std::vector<std::string>{"Plate", "Cover"}), part_names);

  // The expected names are those given to the builder in brackets, so the frame "A|B" is looked
  // for as "[A|B]".
  const struct {
    const char *tolerance;
    const char *drf;  // null: no frame
  } cases[] = {{"Pos", "[A|B]"}, {"Perp", "[A]"}, {"Flat", nullptr}};
  Kc_Part *plate_part = nullptr;
  int found = 0;
  ASSERT_EQ(0, kc_part_find_by_name(&plate_part, "Plate", &found));
  ASSERT_EQ(1, found);
  for (const auto &c : cases) {
    Kc_Tolerance *t = nullptr;
    ASSERT_EQ(0, kc_tol_find_by_name(&t, c.tolerance, &found));
    ASSERT_EQ(1, found) << c.tolerance;
    Kc_Drf *drf = nullptr;
    int has = 0;
    // A tolerance without a frame is a normal result: the call returns 0 and has stays zero, as
    // for Flat.
    ASSERT_EQ(0, kc_tol_get_drf(t, &drf, &has));
    ASSERT_EQ(c.drf != nullptr, has != 0) << c.tolerance;
    kcmodel::Lines lines;
    ASSERT_EQ(0, kc_tol_describe(t, lines.rpt())) << c.tolerance;
    // Flat has no frame to inspect, so its report is only checked for the absence of a DRF line;
    // going on would use a null drf.
    if (!c.drf) {
      for (const std::string &line : lines.Get()) EXPECT_EQ(std::string::npos, line.find("DRF:")) << c.tolerance;
      continue;
    }
    char *name = nullptr;
    kc_drf_get_name(drf, &name);
    EXPECT_STREQ(c.drf, name) << c.tolerance;
    EXPECT_TRUE(lines.Has(std::string("    DRF: ") + c.drf)) << ::testing::PrintToString(lines.Get());
    // The frame belongs to the tolerance's part.
    int in_part = 0;
    // The search is by pointer, so it proves that the tolerance refers to the part's own frame and
    // not to an equal copy. Both tolerances that get this far are on Plate.
    kc_ptrls_find(&plate_part->drfs, drf, &in_part);
    EXPECT_EQ(1, in_part) << c.tolerance;
    kcmodel::Lines drf_lines;
    EXPECT_EQ(0, kc_drf_describe(drf, drf_lines.rpt())) << c.tolerance;
    EXPECT_FALSE(drf_lines.Get().empty());
  }
  kcmodel::Lines report;
  ASSERT_EQ(0, kc_part_describe(plate_part, report.rpt()));
  EXPECT_TRUE(report.Has("    Drfs: 2 identified")) << ::testing::PrintToString(report.Get());
  EXPECT_TRUE(report.Has("    Invalid Functional Features: 0 identified"));

  EXPECT_EQ(0, kc_core_terminate());
  // The list can still be asked for after termination; it is empty, and the call does not fail.
  ASSERT_EQ(0, kc_core_get_parts(&parts, &n));
  EXPECT_EQ(0, n);
}

}  // namespace

namespace {

// Covers what link and analysis do with a hole's three tolerances: Odd is rejected without failing
// the link, while Pos gets its frame and category and Dia is found as the size tolerance.
TEST_F(PartBuild, TolerancesAreLinkedToTheirFramesAndPrepared) {
  Builder b;
  CComPtr<IAPNode> plate = b.Part(nullptr, "Plate");
  CComPtr<IAPNode> top = b.Plane(plate, "Top", {0, 0, 0}, {0, 0, 1}, 20, 20);
  CComPtr<IAPDatum> a = b.Datum(plate, "A", {top});
  CComPtr<IAPNode> bore = b.Hole(plate, "Bore", {5, 5, 0}, {0, 0, -1}, 1, 5);
  CComPtr<IAPNode> side = b.Plane(plate, "Side", {0, 0, 0}, {1, 0, 0}, 20, 5);
  CComPtr<IAPDatum> side_datum = b.Datum(plate, "B", {side});
  // The secondary plane locates the hole across its axis; the primary alone would only orient it.
  CComPtr<IAPDrf> drf = b.Drf(plate, "A|B", {a}, {side_datum});
  b.GdtTolerance(bore, "Pos", 10, 0.2, drf, 1, 3);
  b.SizeTolerance(bore, "Dia", -0.1, 0.1);
  b.GdtTolerance(bore, "Odd", 15, 0.1);  // no such characteristic
  Attach(b);
  const int built = kc_part_build(&part_, &Parts()[0]);
  ASSERT_EQ(0, built) << ::testing::PrintToString(DrainErrors());
  const int linked = kc_part_link_model(part_);
  // On failure the oldest queued error is popped for its location, which tells more than the
  // return code alone.
  if (linked) {
    Kc_Error e;
    int got = 0;
    kc_errqu_pop(&e, &got);
    char where[KC_ERR_LOCATION_MAX + 1] = "";
    kc_err_get_location(&e, where);
    FAIL() << "link failed at " << where;
  }
  void *p = nullptr;
  // Features are still in document order after linking, so index 1 is Bore, between Top and Side;
  // the name check below guards that.
  kc_ptrls_get(&part_->features, 1, &p);
  auto *hole = static_cast<Kc_Feature *>(p);
  ASSERT_STREQ("Bore", hole->name);
  // The unknown characteristic leaves the tolerance and applied lists for the invalid table.
  Kc_PtrTable *invalid = nullptr;
  int rows = 0;
  kc_fncft_get_invalid_tols(hole, &invalid, &rows);
  ASSERT_EQ(1, rows);
  void *cells[2];
  kc_ptrtb_get_row(invalid, 0, cells);
  long id = 0;
  kc_mes_get_id(static_cast<Kc_Message *>(cells[1]), &id);
  EXPECT_EQ(123, id);
  int n = 0;
  kc_ptrls_get_count(&hole->applied_tolerances, &n);
  // Three tolerances were put on the hole and Odd was taken out, which leaves Pos and Dia.
  EXPECT_EQ(2, n);
  kc_ptrls_get_count(&part_->drfs, &n);
  EXPECT_EQ(1, n);

  ASSERT_EQ(0, kc_part_analyze(part_)) << ::testing::PrintToString(DrainErrors());
  // Index 0 is Pos, the first tolerance added to the hole. The hole pointer taken before the
  // analysis is still used after it.
  kc_ptrls_get(&hole->tolerances, 0, &p);
  auto *pos = static_cast<Kc_Tolerance *>(p);
  Kc_Drf *frame = nullptr;
  int has = 0;
  kc_tol_get_drf(pos, &frame, &has);
  EXPECT_EQ(1, has);
  char text[32];
  ASSERT_EQ(0, kc_tol_get_category_text(pos, text));
  EXPECT_STREQ("[Loc ]", text);
  Kc_Tolerance *size = nullptr;
  int found = 0;
  ASSERT_EQ(0, kc_fncft_find_size_tol(hole, &size, &found));
  ASSERT_EQ(1, found);
  EXPECT_STREQ("Dia", size->name);
  // The hole names both planes as its datum features.
  EXPECT_EQ((std::vector<std::string>{"Top", "Side"}), kcmodel::FeatureNames(&hole->ref_datum_features));
}

}  // namespace

namespace {

TEST_F(PartBuild, AHandleOutsideTheModelFailsAndThePartialRecordFrees) {
  Builder b;
  b.Part(nullptr, "Plate");
  Attach(b);
  // The document holds a single part, and this handle names no node in it.
  const Kc_Handle stray{1, 9999};
  EXPECT_EQ(1, kc_part_build(&part_, &stray));
  ASSERT_NE(nullptr, part_);  // handed out for the caller to free
  // Exactly one error is queued for the failure. The partial part stays in part_, and TearDown
  // frees it like a complete one.
  EXPECT_EQ(std::vector<long>{2}, DrainErrors());
}

}  // namespace
