// The room a view keeps for its save is the process model's measure of
// what the save takes: for documents of every shape it holds the most the
// save takes at once, and a node's share of it is what the node adds. The
// system's memory is this program's own operator new (memory_limit.cpp),
// which counts what is in use.
#include <filesystem>
#include <functional>
#include <string>

#include "import_files_fixture.h"
#include "procmodel/component.h"
#include "sample_document.h"

namespace {

using qx::procmodel::Builder;

unsigned long long SaveRoom(IAPDocument* document, IAPNode* node = nullptr) {
  unsigned long long bytes = 0;
  CComPtr<IAPDocument3> document3;
  document->QueryInterface(IID_IAPDocument3, reinterpret_cast<void**>(&document3));
  EXPECT_EQ(S_OK, document3->GetSaveRoom(node, &bytes));
  return bytes;
}

class SaveRoomMeasure : public ImportFilesTest {};

TEST_F(SaveRoomMeasure, HoldsWhatTheSaveTakesForEveryShapeOfDocument) {
  const std::string longName = "/a/folder/of/parts/" + std::string(180, 'p') + ".jt";
  const struct {
    const char* name;
    std::function<void(Builder&)> build;
  } shapes[] = {
      {"many small parts",
       [](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         for (int i = 0; i < 3000; ++i) {
           CComPtr<IAPNode> part = b.Part(assembly, ("P" + std::to_string(i)).c_str());
           if (i % 2 == 0) b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5);
         }
       }},
      {"parts of JT files with long names",
       [&](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         for (int i = 0; i < 2000; ++i)
           b.Part(assembly, ("Part of a long name " + std::to_string(i)).c_str(), longName.c_str());
       }},
      {"a part of many toleranced features and datums",
       [](Builder& b) {
         CComPtr<IAPNode> part = b.Part(b.Assembly(nullptr, "Asm"), "Block");
         for (int i = 0; i < 1500; ++i) {
           CComPtr<IAPNode> hole = b.Hole(part, ("H" + std::to_string(i)).c_str(), {0, 0, 0}, {0, 0, 1}, 1, 5);
           b.SizeTolerance(hole, "Size", 0.9, 1.1);
           if (i % 10 == 0) b.Drf(part, ("DRF " + std::to_string(i)).c_str(), {b.Datum(part, "A", {hole})});
         }
       }},
      {"an operation of many constraints",
       [](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         CComPtr<IAPNode> pin = b.Pin(b.Part(assembly, "Cover"), "Pin", {0, 0, 0}, {0, 0, 1}, 0.9, 5);
         CComPtr<IAPNode> hole = b.Hole(b.Part(assembly, "Base"), "Hole", {0, 0, 0}, {0, 0, -1}, 1, 5);
         CComPtr<IAPNode> mount = b.AssemblyOperation(assembly, "Mount");
         for (int i = 0; i < 3000; ++i) b.Constraint(mount, 2, {pin}, {hole});
       }},
      {"custom operations of many values",
       [](Builder& b) {
         CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
         for (int i = 0; i < 300; ++i) {
           CComPtr<IAPCustomOperation> custom;
           b.CustomOperation(assembly, ("C" + std::to_string(i)).c_str(), 2)
               ->QueryInterface(IID_IAPCustomOperation, reinterpret_cast<void**>(&custom));
           for (int k = 0; k < 20; ++k)
             custom->AddValue(("key " + std::to_string(k)).c_str(), "A label", std::string(60, 'v').c_str());
         }
       }},
      {"the sample document", [](Builder& b) { qx::sample::BuildSampleDocument(b); }},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Builder b("Process");
    shape.build(b);
    const unsigned long long room = SaveRoom(b.document());
    const std::string path = (dir / "saved.pdo").string();
    long long peak = 0;
    {
      const qxtest::PeakMark mark;
      ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
      peak = mark.Taken();
    }
    EXPECT_GE(room, static_cast<unsigned long long>(peak));
    // A measure, not a guess kept on the safe side.
    EXPECT_LE(room, 2 * static_cast<unsigned long long>(peak));
    // The text is the largest part of it.
    EXPECT_GE(room, std::filesystem::file_size(path));
  }
}

TEST_F(SaveRoomMeasure, ANodesShareIsWhatItAddsToTheSave) {
  const std::string longName = "/a/folder/of/parts/" + std::string(180, 'p') + ".jt";
  CComPtr<IAPNode> assembly = b.Assembly(nullptr, "Asm");
  CComPtr<IAPNode> big = b.Assembly(assembly, "Big");
  for (int i = 0; i < 1000; ++i) {
    CComPtr<IAPNode> part = b.Part(big, ("Part " + std::to_string(i)).c_str(), longName.c_str());
    b.SizeTolerance(b.Hole(part, "Bore", {0, 0, 0}, {0, 0, 1}, 1, 5), "Size", 0.9, 1.1);
  }
  const unsigned long long with = SaveRoom(b.document());
  const unsigned long long share = SaveRoom(b.document(), big);
  ASSERT_EQ(S_OK, b.document()->RemoveChild(assembly, big));
  const unsigned long long without = SaveRoom(b.document());
  // The node's text and its entries in the save's lists, within a tenth.
  EXPECT_GT(share, (with - without) * 9 / 10);
  EXPECT_LT(share, (with - without) * 11 / 10);
}

}  // namespace
