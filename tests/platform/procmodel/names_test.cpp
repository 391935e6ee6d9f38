// Compound names: every node gets one that finds it again, names holding
// ':' or '\' and equal-named siblings included; plain names keep their text.
#include <gtest/gtest.h>

#include "com/bstr.h"
#include "support.h"

using namespace qx::procmodel;
using pmtest::As;

namespace {

// Checks that a compound name has the expected text and leads back to its node. Tricky builds one
// document and lists its nodes with their expected names, and the tests pick nodes from that list
// by position, so its order matters. The name tests compare both directions, then remove and
// rename siblings, try names that no node has, and ask for a name longer than the buffer. The last
// two tests turn to files: record values kept by a save and a load, and damaged values refused
// with the document left as it was.
struct Named {
  CComPtr<IAPNode> node;
  const char* compound;  // what the document calls it
};

// A document whose names need every rule, and the names expected.
struct Tricky {
  Builder b{"Process"};
  std::vector<Named> nodes;
  Tricky() {
    CComPtr<IAPNode> a = b.Assembly(nullptr, "Asm");
    CComPtr<IAPNode> colon = b.Part(a, "Part:1");
    // Equal-named siblings are told apart by their order: the first keeps its plain name, the
    // second gets \#2 and the third \#3.
    CComPtr<IAPNode> twin1 = b.Part(a, "Twin");
    CComPtr<IAPNode> twin2 = b.Part(a, "Twin");
    CComPtr<IAPNode> twin3 = b.Part(a, "Twin");
    // A backslash is doubled just where it could be misread. At the end of this name it would
    // otherwise escape the ':' before a child, while the one before "parts" stays single.
    CComPtr<IAPNode> slash = b.Part(a, "C:\\parts\\");
    CComPtr<IAPNode> inner = b.Part(a, "a\\b");
    // The name itself looks like an ordinal mark, so its backslash is doubled to keep it apart
    // from a second sibling called x.
    CComPtr<IAPNode> mark = b.Part(a, "x\\#2");
    // Both holes are called H but have different parents, so neither needs an ordinal; the path
    // differs in the twin's part.
    CComPtr<IAPNode> hole2 = b.Hole(twin2, "H", {0, 0, 0}, {0, 0, 1}, 1, 1);
    CComPtr<IAPNode> hole3 = b.Hole(twin3, "H", {0, 0, 0}, {0, 0, 1}, 1, 1);
    CComPtr<IAPNode> empty = b.Group(a, "");
    // Other tests index this list: 1 is Asm, 3 to 5 are the twins and 10 is the hole under the
    // third twin. Append new entries at the end.
    nodes = {{b.root(), "Process"},
             {a, "Process:Asm"},
             {colon, "Process:Asm:Part\\:1"},
             {twin1, "Process:Asm:Twin"},
             {twin2, "Process:Asm:Twin\\#2"},
             {twin3, "Process:Asm:Twin\\#3"},
             {slash, "Process:Asm:C\\:\\parts\\\\"},
             {inner, "Process:Asm:a\\b"},
             {mark, "Process:Asm:x\\\\#2"},
             {hole2, "Process:Asm:Twin\\#2:H"},
             {hole3, "Process:Asm:Twin\\#3:H"},
             {empty, "Process:Asm:"}};
  }
};

// The document allocates the name and the caller frees it, hence the copy before CoTaskMemFree. A
// failure gives "?", which equals none of the expected names.
std::string NameOf2(IAPDocument* doc, IAPNode* node) {
  char* name = nullptr;
  if (FAILED(doc->GetCompoundNameForNode2(node, &name)) || !name) return "?";
  std::string text = name;
  CoTaskMemFree(name);
  return text;
}

TEST(CompoundNames, NameEveryNodeOnceAndFindItAgain) {
  Tricky t;
  IAPDocument* doc = t.b.document();
  // Twice: the first lookups walk the tree, later ones use the index.
  for (int round = 0; round < 3; ++round) {
    for (const Named& n : t.nodes) {
      EXPECT_EQ(n.compound, pmtest::CompoundName(doc, n.node)) << n.compound;
      EXPECT_EQ(n.compound, NameOf2(doc, n.node)) << n.compound;
      CComPtr<IAPNode> found;
      ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName(n.compound, &found)) << n.compound << " round " << round;
      // Pointers are compared, not names, since a lookup that confused the twins would still
      // return a node called Twin.
      EXPECT_EQ(n.node.p, found.p) << n.compound << " round " << round;
    }
  }
}

TEST(CompoundNames, FollowRenamesAndMovesOfSiblings) {
  Tricky t;
  IAPDocument* doc = t.b.document();
  for (int i = 0; i < 40; ++i) {  // enough lookups to build the index
    CComPtr<IAPNode> n;
    doc->GetNodeWithCompoundName("Process:Asm:Twin\\#3", &n);
  }
  // The first twin leaves: the others move up one ordinal.
  CComPtr<IAPNode> asmNode = t.nodes[1].node;
  // The list in Tricky still holds a reference to the removed twin, so the remaining positions
  // stay valid.
  ASSERT_EQ(S_OK, doc->RemoveChild(asmNode, t.nodes[3].node));
  EXPECT_EQ("Process:Asm:Twin", pmtest::CompoundName(doc, t.nodes[4].node));
  // The hole's own name and parent have not changed; its path changes because its parent moved
  // from \#3 to \#2.
  EXPECT_EQ("Process:Asm:Twin\\#2:H", pmtest::CompoundName(doc, t.nodes[10].node));
  CComPtr<IAPNode> found;
  // This text belonged to the other twin's hole before the removal, so an index left as it was
  // would return the wrong node.
  ASSERT_EQ(S_OK, doc->GetNodeWithCompoundName("Process:Asm:Twin\\#2:H", &found));
  EXPECT_EQ(t.nodes[10].node.p, found.p);
  // With the second twin renamed, the third is the one Twin left and loses its ordinal.
  As<IAPElement>(t.nodes[4].node.p)->SetName("Single");
  EXPECT_EQ("Process:Asm:Twin", pmtest::CompoundName(doc, t.nodes[5].node));
}

TEST(CompoundNames, RefuseNamesThatNameNothing) {
  Tricky t;
  IAPDocument* doc = t.b.document();
  // Three twins exist, so \#4 is one too many. \#1 is refused because the first twin has its plain
  // name, which leaves one spelling for each node. Part:1 with a bare colon reads as a child 1 of
  // a node Part.
  const char* bad[] = {"Process:Asm:Twin\\#4", "Process:Asm:Twin\\#1", "Process:Asm:Twin\\#", "Process:Asm:Twin\\#2x",
                       "Process:Asm:Part:1", "Other", "Process:Nothing"};
  for (int round = 0; round < 3; ++round) {
    for (const char* name : bad) {
      CComPtr<IAPNode> found;
      EXPECT_EQ(E_FAIL, doc->GetNodeWithCompoundName(name, &found)) << name;
      EXPECT_EQ(nullptr, found.p) << name;
    }
    // Good lookups between the rounds take the document past the point where it builds its index,
    // so the bad names are tried against both ways of searching.
    for (int i = 0; i < 20; ++i) {
      CComPtr<IAPNode> n;
      doc->GetNodeWithCompoundName("Process", &n);
    }
  }
}

TEST(CompoundNames, WholeInTaskMemoryAndCutInABuffer) {
  Builder b;
  std::string longName(3000, 'n');
  CComPtr<IAPNode> part = b.Part(nullptr, longName.c_str());
  EXPECT_EQ("Process:" + longName, NameOf2(b.document(), part));
  char small[16];
  // A buffer too small is no failure: the call answers S_FALSE for a name that was cut.
  EXPECT_EQ(S_FALSE, b.document()->GetCompoundNameForNode(part, small, sizeof small));
  // Starts as a non-null pointer to show that the refused call clears its output, so a caller who
  // frees it anyway does no harm.
  char* name = reinterpret_cast<char*>(1);
  EXPECT_EQ(E_INVALIDARG, b.document()->GetCompoundNameForNode2(nullptr, &name));
  EXPECT_EQ(nullptr, name);
}

// The values the records keep on constraints, custom operations, patterns
// and operations survive a save and a load.
TEST(ProcessDocumentFile, KeepsKinematicCustomAndPatternValues) {
  Builder b;
  CComPtr<IAPNode> part = b.Part(nullptr, "P");
  CComPtr<IAPNode> h = b.Hole(part, "H", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> p = b.Pin(part, "Pin", {0, 0, 0}, {0, 0, 1}, 1, 1);
  CComPtr<IAPNode> kin = b.KinematicOperation(nullptr, "K");
  b.KinematicConstraint(kin, 4, 2.5, 40, h, p);
  // The second constraint swaps the two features and has other values, so mixing up the two, or
  // their order, would show.
  b.KinematicConstraint(kin, 1, 0.0, 100, p, h);
  As<IAPOperation3>(kin.p)->SetStateFlag(3);
  CComPtr<IAPNode> custom = b.CustomOperation(nullptr, "C", 1, "Ext.Set", "Gap");
  CComPtr<IAPCustomOperation> co = As<IAPCustomOperation>(custom.p);
  // The upper limit is left unset on purpose, so that the flags below must tell a limit never
  // given from one given.
  co->SetLowerLimit(-0.25);
  co->SetIsRelative(1);
  co->AddValue("Offset", "Offset", "1.5");
  b.MarkExtensionModified(custom);
  CComPtr<IAPNode> pattern = b.Pattern(nullptr, "Pat", 2);
  As<IAPPatternFeature>(pattern.p)->SetPatternFeatureType(11);

  std::string path = pmtest::TempDir() + "/records.pdo";
  ASSERT_EQ(S_OK, b.document()->Save(path.c_str()));
  CComPtr<IAPDocument> doc = NewDocument();
  ASSERT_EQ(S_OK, doc->OpenDocument(path.c_str()));
  // The snapshots compare the documents as wholes; the getters below then check the actual values,
  // which a loss on both sides would slip past.
  EXPECT_EQ(pmtest::Snapshot(b.document()), pmtest::Snapshot(doc));

  // Uses EXPECT because ASSERT cannot stand in a lambda that returns a value. A failed lookup
  // returns an empty pointer.
  auto find = [&](const char* name) {
    CComPtr<IAPNode> n;
    EXPECT_EQ(S_OK, doc->GetNodeWithCompoundName(name, &n)) << name;
    return n;
  };
  CComPtr<IAPOperation> op = As<IAPOperation>(find("Process:K").p);
  ASSERT_TRUE(op);
  struct Kin {
    int type;
    double dimension;
    int weight;
  };
  const Kin expected[] = {{4, 2.5, 40}, {1, 0.0, 100}};
  for (int i = 0; i < 2; ++i) {
    CComPtr<IAPConstraint> c;
    ASSERT_EQ(S_OK, op->GetConstraint(i, &c));
    CComPtr<IAPConstraint2> k = As<IAPConstraint2>(c.p);
    ASSERT_TRUE(k);
    Kin got{};
    k->GetKinematicType(&got.type);
    k->GetDimension(&got.dimension);
    k->GetWeight(&got.weight);
    EXPECT_EQ(expected[i].type, got.type) << i;
    EXPECT_EQ(expected[i].dimension, got.dimension) << i;
    EXPECT_EQ(expected[i].weight, got.weight) << i;
  }
  CComPtr<IAPCustomOperation> loaded = As<IAPCustomOperation>(find("Process:C").p);
  ASSERT_TRUE(loaded);
  char text[64];
  loaded->GetExtensionSetName(text, sizeof text);
  EXPECT_STREQ("Ext.Set", text);
  loaded->GetExtensionName(text, sizeof text);
  EXPECT_STREQ("Gap", text);
  // Each flag starts at the opposite of its expected value, so a getter that writes nothing is
  // noticed.
  int lowerSet = 0, upperSet = 1, relative = 0, modified = 0;
  double lower = 0;
  loaded->IsLowerLimitSet(&lowerSet);
  loaded->IsUpperLimitSet(&upperSet);
  loaded->GetLowerLimit(&lower);
  loaded->GetIsRelative(&relative);
  loaded->IsExtensionModified(&modified);
  EXPECT_EQ(1, lowerSet);
  EXPECT_EQ(0, upperSet);
  EXPECT_EQ(-0.25, lower);
  EXPECT_EQ(1, relative);
  EXPECT_EQ(1, modified);
  int code = 0;
  As<IAPPatternFeature>(find("Process:Pat").p)->GetPatternFeatureType(&code);
  EXPECT_EQ(11, code);
}

TEST(ProcessDocumentFile, RefusesDamagedRecordValuesWithFileAndLine) {
  struct Case {
    const char* what;
    const char* element;
    const char* message;
  };
  const Case cases[] = {
      {"weight", "<e k=\"constraint\" id=\"2\" type=\"0\" weight=\"heavy\"/>", "bad value of 'weight'"},
      {"kinematic type", "<e k=\"constraint\" id=\"2\" type=\"0\" kinematicType=\"1.5\"/>",
       "bad value of 'kinematicType'"},
      {"extension mark", "<e k=\"custom-operation\" id=\"2\" kind=\"1\" extensionModified=\"yes\"/>",
       "bad value of 'extensionModified'"},
      {"member code", "<e k=\"pattern\" id=\"2\" memberKind=\"x\"/>", "bad value of 'memberKind'"},
  };
  Builder b;
  std::string before = pmtest::Snapshot(b.document());
  int n = 0;
  for (const Case& c : cases) {
    std::string path = pmtest::TempDir() + "/damaged_record" + std::to_string(n++) + ".pdo";
    pmtest::WriteFile(path, std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                        "<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\"/>\n") +
                                c.element + "\n</pdo>\n");
    EXPECT_EQ(E_FAIL, b.document()->OpenDocument(path.c_str())) << c.what;
    char error[512] = {};
    As<IAPDocument2>(b.document())->GetLastError(error, sizeof error);
    EXPECT_EQ(0u, std::string(error).find(path + ":4:")) << c.what << ": " << error;
    EXPECT_NE(std::string::npos, std::string(error).find(c.message)) << c.what << ": " << error;
    // The same document takes all the failed opens, so a trace left by one case would also show in
    // the later ones.
    EXPECT_EQ(before, pmtest::Snapshot(b.document())) << c.what;
  }
}

}  // namespace
