// The JT import edit: an assembly file's structure, nested and collapsed,
// and one part linked to a file, each failing at any one of the model's
// calls in turn, answer E_FAIL with the tree as it was: nothing of the
// import stays.
#include <memory>
#include <string>

#include "jt/JtPartition.h"
#include "model/JtImport.h"
#include "records_fixture.h"

namespace {

using modeltest::As;
using modeltest::ModelTest;

// The record's own setters, whose failure a store passes over (as the part
// record's tests list them), and the model's look-up inside a property set.
const std::set<std::string> kIgnored = {"IAPElement::SetName", "IAPElement::SetDescription", "IAPPart::SetJtFileName",
                                        "IAPPart2::MakeFixture", "IAPElement5::SetIsLibraryElement",
                                        "IAPProperty::GetPersistanceFlag"};

struct JtImportTest : ModelTest {
  CComPtr<IAPNode> root = b.root();
  CComPtr<IAPElement> rootElement = As<IAPElement>(root.p);

  // One import run whole: kept when it answers S_OK.
  template <class Run>
  std::function<HRESULT()> Import(Run run) {
    return [this, run] {
      JtImport import(b.document(), view, rootElement, nullptr);
      const HRESULT hr = run(import);
      if (SUCCEEDED(hr)) import.Keep();
      return hr;
    };
  }
};

TEST_F(JtImportTest, AnAssemblyComesInWholeOrNotAtAll) {
  const std::string file = std::string(QX_SOURCE_DIR) + "/tests/fixtures/jt/asm.jt";
  JtPartition* opened = nullptr;
  ASSERT_TRUE(JtPartition::openPartition(JtString(file.c_str()), nullptr, nullptr, opened) && opened);
  JtHeld<JtPartition> partition(opened);
  ASSERT_TRUE(JtPartition::openAllPartitions(partition.get(), 1));
  JtPartition* top = partition.get();
  const struct {
    bool collapsed;
    const char* made;
  } cases[] = {
      {false, "asm(bracket sub(bolt) plate)"},
      {true, "asm bracket sub bolt plate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collapsed ? "collapsed" : "nested");
    const std::string before = recordtest::TreeText(root);
    ASSERT_EQ(S_OK, Import([&](JtImport& import) { return import.Assembly(top, "/jt/", file, c.collapsed); })());
    const std::string after = recordtest::TreeText(root);
    EXPECT_EQ(before.substr(0, before.size() - 1) + " " + c.made + ")", after);
    recordtest::FailEachCall(
        [&] { return Import([&](JtImport& import) { return import.Assembly(top, "/jt/", file, c.collapsed); }); },
        [&] { return recordtest::TreeText(root); }, kIgnored);
  }
}

TEST_F(JtImportTest, APartComesInWholeOrNotAtAll) {
  JtImport::Color red;
  red.set = true;
  red.rgb[0] = 1;
  recordtest::FailEachCall(
      [&] { return Import([&](JtImport& import) { return import.Part("Bolt", "/jt/bolt.jt", red); }); },
      [&] { return recordtest::TreeText(root); }, kIgnored);
}

}  // namespace
