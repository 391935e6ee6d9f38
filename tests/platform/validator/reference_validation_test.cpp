// Validation of a process's references: each kind of reference that leads
// to an element outside the process, and an operation's use of a part
// placed after it, on small saved documents that hold them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "validator_fixture.h"

namespace {

// Fixture parts: Base (plane Floor, hole Bore in pattern Bores, datum A on
// Floor, DRF "A"), and elements of no part: pin Peg, point Tip, datum B,
// DRF "B" (on B), measurement Lost. Each case adds its process below.
constexpr const char* kHead = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<pdo version="1" roots="1">
<e k="part" id="2" name="Base" children="3 4" datums="6" drfs="7"/>
<e k="plane" id="3" name="Floor" source="1" sigma="3" loc="0 0 0" dir="0 0 1" length="10" width="10"/>
<e k="pattern" id="4" name="Bores" children="5" source="1" sigma="3" memberKind="2"/>
<e k="hole" id="5" name="Bore" source="1" sigma="3" loc="0 0 0" dir="0 0 -1" radius="1" height="5"/>
<e k="datum" id="6" name="A" features="3"/>
<e k="drf" id="7" name="A" primary="6" primaryModifiers="0"/>
<e k="pin" id="10" name="Peg" source="1" sigma="3" loc="0 0 0" dir="0 0 1" radius="0.9" height="5"/>
<e k="point" id="11" name="Tip" source="1" sigma="3" loc="0 0 5" dir="0 0 1" size="1"/>
<e k="datum" id="12" name="B" features="10"/>
<e k="drf" id="13" name="B" primary="12" primaryModifiers="0"/>
<e k="measurement-operation" id="14" name="Lost" constraints="15">
<measurement type="5" direction="0 0 1" low="0" high="1" relative="0" limitsSpecified="1"/>
</e>
<e k="constraint" id="15" objects="3" targets="3" type="0"/>
)";

// A part Lid with pin Knob and (in a pattern) pin Stud, for the cases that
// place it after the operations.
constexpr const char* kLid = R"(<e k="part" id="30" name="Lid" children="31 32"/>
<e k="pin" id="31" name="Knob" source="1" sigma="3" loc="0 0 0" dir="0 0 1" radius="0.9" height="5"/>
<e k="pattern" id="32" name="Studs" children="33" source="1" sigma="3" memberKind="1"/>
<e k="pin" id="33" name="Stud" source="1" sigma="3" loc="0 0 0" dir="0 0 1" radius="0.9" height="5"/>
)";

// Open turns a case into a saved document and loads it, Root takes the process node from it, and
// the inherited Validate returns the findings as text. Going through a saved document lets a case
// state its references directly as ids.
class ReferenceValidation : public validatortest::ValidatorFixture {
 protected:
  // The document saved with the process root's children and the case's
  // elements, opened again.
  CComPtr<IAPDocument> Open(const std::string& children, const std::string& elements) {
    const std::string path = testing::TempDir() + "references.pdo";
    // kHead leaves the pdo element open; the process root, id 1, and the closing tag are added
    // here. So elements must hold only complete e elements, with ids other than 1 to 7 and 10 to
    // 15, which are taken. An element may name an id that is defined further down, as an operation
    // does with its constraints.
    const std::string text = std::string(kHead) + "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"" +
                             children + "\"/>\n" + elements + "</pdo>\n";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
      std::fputs(text.c_str(), f);
      // Closing flushes the buffered text, so it must come before OpenDocument reads the file.
      std::fclose(f);
    }
    CComPtr<IAPDocument> doc;
    QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                        reinterpret_cast<void**>(&doc));
    EXPECT_EQ(S_OK, doc->OpenDocument(path.c_str())) << text;
    // Runs even when the check above has failed, since EXPECT does not leave the function. The
    // next case writes to the same path again.
    std::remove(path.c_str());
    return doc;
  }
  // Returns an empty pointer if the roots can't be read. The node holds its own reference and so
  // outlives the list.
  static CComPtr<IAPNode> Root(IAPDocument* doc) {
    CComPtr<IAPPointerList> roots = NewList();
    CComPtr<IAPNode> root;
    if (SUCCEEDED(doc->GetRoots(roots))) roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&root));
    return root;
  }
};

// Findings are compared as an ordered list, so a case fixes their order as well as their text.
// Within one operation they follow the constraints, and within a constraint the object comes
// before the target: Peg is told before Tip.
TEST_F(ReferenceValidation, EachKindOfDanglingReferenceIsFoundOnTheReferringElement) {
  struct Case {
    const char* what;
    // Ids in placement order. They decide what is in the process: Peg, Tip and Lost are in every
    // document, but no part or assembly lists them as children. Being nested is enough, as with
    // Bore, which is reached through the pattern Bores in Base.
    const char* children;  // of the process root
    // Constraint numbers in the messages count from 1 along the constraints attribute, not by id:
    // with "50 51", id 51 is constraint 2. The refTargets pair with the ref keys by position, so
    // "10 5 10" ties Bolt and Nut to Peg and Hole to Bore. Peg is then told twice, once for each
    // key, and Hole not at all.
    std::string elements;
    // Left empty when the process should validate without findings.
    std::vector<std::string> found;
  };
  // The first case uses each kind of reference correctly and guards against false findings. In the
  // last two, order alone matters: with "2 44 30 45", Early sits in assembly 44 ahead of part Lid
  // (30) and is told, while Late (45) has the same object and target after Lid and is not. A
  // feature in a pattern is reported under its part, so Stud is "of part Lid" and the pattern
  // Studs goes unnamed.
  const std::vector<Case> cases = {
      {"every reference resolves, operations after their parts", "2 20 40 41 42 43",
       R"(<e k="assembly-operation" id="40" name="Mount" constraints="50"/>
<e k="constraint" id="50" objects="5" targets="3" type="2"/>
<e k="measurement-operation" id="41" name="Gap" constraints="51">
<measurement type="1" direction="0 0 1" low="0" high="1" relative="0" limitsSpecified="1"/>
</e>
<e k="constraint" id="51" objects="3" targets="5" type="0"/>
<e k="custom-operation" id="42" name="Fit" kind="2" refTargets="5" extension="Asm" extensionSet="Test.Set">
<ref key="Bolt"/>
</e>
<e k="measurement-group" id="43" name="Checks" members="41"/>
<e k="part" id="20" name="Cap" children="21"/>
<e k="plane" id="21" name="Face" tolerances="60" source="1" sigma="3" loc="0 0 0" dir="0 0 1" length="10" width="10"/>
<e k="gdt-tolerance" id="60" name="Level" category="3" type="6" zone="0.1" shape="0" modifier="0" drf="7"/>
)",
       {}},
      {"constraints of an assembly operation", "2 40",
       R"(<e k="assembly-operation" id="40" name="Mount" constraints="50 51"/>
<e k="constraint" id="50" objects="5" targets="3" type="2"/>
<e k="constraint" id="51" objects="10" targets="11" type="2"/>
)",
       {"Mount: constraint 2 uses feature Peg, which is not in the process",
        "Mount: constraint 2 uses feature Tip, which is not in the process"}},
      {"a measurement's constraint", "2 41",
       R"(<e k="measurement-operation" id="41" name="Gap" constraints="51">
<measurement type="1" direction="0 0 1" low="0" high="1" relative="0" limitsSpecified="1"/>
</e>
<e k="constraint" id="51" objects="11" targets="3" type="0"/>
)",
       {"Gap: constraint 1 uses feature Tip, which is not in the process"}},
      {"a custom operation's references, each key", "2 42",
       R"(<e k="custom-operation" id="42" name="Fit" kind="2" refTargets="10 5 10" extension="Asm" extensionSet="Test.Set">
<ref key="Bolt"/>
<ref key="Hole"/>
<ref key="Nut"/>
</e>
)",
       {"Fit: reference Bolt uses feature Peg, which is not in the process",
        "Fit: reference Nut uses feature Peg, which is not in the process"}},
      {"a measurement group's member", "2 43",
       R"(<e k="measurement-group" id="43" name="Checks" members="14"/>
)",
       {"Checks: uses measurement Lost, which is not in the process"}},
      {"a tolerance citing a DRF of no part", "2 20",
       R"(<e k="part" id="20" name="Cap" children="21"/>
<e k="plane" id="21" name="Face" tolerances="60" source="1" sigma="3" loc="0 0 0" dir="0 0 1" length="10" width="10"/>
<e k="gdt-tolerance" id="60" name="Level" category="3" type="6" zone="0.1" shape="0" modifier="0" drf="13"/>
)",
       {"Level: uses DRF B, which is not in the process"}},
      {"a datum on a feature and a DRF on a datum of no part", "20",
       R"(<e k="part" id="20" name="Cap" children="21" datums="22" drfs="23"/>
<e k="plane" id="21" name="Face" source="1" sigma="3" loc="0 0 0" dir="0 0 1" length="10" width="10"/>
<e k="datum" id="22" name="C" features="21 11"/>
<e k="drf" id="23" name="C|B" primary="22" primaryModifiers="0" secondary="12" secondaryModifiers="0"/>
)",
       {"C: uses feature Tip, which is not in the process", "C|B: uses datum B, which is not in the process"}},
      {"operations before the part they use, directly and in a pattern", "2 40 42 30",
       std::string(R"(<e k="assembly-operation" id="40" name="Mount" constraints="50 51"/>
<e k="constraint" id="50" objects="31" targets="3" type="2"/>
<e k="constraint" id="51" objects="5" targets="33" type="2"/>
<e k="custom-operation" id="42" name="Fit" kind="2" refTargets="31" extension="Asm" extensionSet="Test.Set">
<ref key="Bolt"/>
</e>
)") + kLid,
       {"Mount: constraint 1 uses feature Knob of part Lid, which is placed after the operation",
        "Mount: constraint 2 uses feature Stud of part Lid, which is placed after the operation",
        "Fit: reference Bolt uses feature Knob of part Lid, which is placed after the operation"}},
      {"an operation in an assembly before the part, one after it", "2 44 30 45",
       std::string(R"(<e k="assembly" id="44" name="Sub" children="40"/>
<e k="assembly-operation" id="40" name="Early" constraints="50"/>
<e k="constraint" id="50" objects="31" targets="3" type="2"/>
<e k="assembly-operation" id="45" name="Late" constraints="52"/>
<e k="constraint" id="52" objects="31" targets="3" type="2"/>
)") + kLid,
       {"Early: constraint 1 uses feature Knob of part Lid, which is placed after the operation"}},
  };
  for (const Case& c : cases) {
    CComPtr<IAPDocument> doc = Open(c.children, c.elements);
    HRESULT hr = S_OK;
    // The 1 asks for recursion, needed because the references sit on nodes below the root.
    EXPECT_EQ(Validate(Root(doc), 1, &hr), c.found) << c.what;
    // Here findings do make the call fail, unlike ValidateDatum, which returns S_OK and reports
    // them through its result.
    EXPECT_EQ(hr, c.found.empty() ? S_OK : E_FAIL) << c.what;
  }
}

// Findings belong to the node that holds the referring element: a
// validation below the root, or without recursion, tells only those.
TEST_F(ReferenceValidation, OnlyTheValidatedNodesFindingsAreTold) {
  // The root holds Sub and Outer; Sub holds Base, Cap and Inner. Each of Cap, Inner and Outer
  // carries one bad reference, so the findings show which nodes were visited.
  CComPtr<IAPDocument> doc = Open("44 45", R"(<e k="assembly" id="44" name="Sub" children="2 20 40"/>
<e k="part" id="20" name="Cap" children="21"/>
<e k="plane" id="21" name="Face" tolerances="60" source="1" sigma="3" loc="0 0 0" dir="0 0 1" length="10" width="10"/>
<e k="assembly-operation" id="40" name="Inner" constraints="50"/>
<e k="constraint" id="50" objects="10" targets="3" type="2"/>
<e k="assembly-operation" id="45" name="Outer" constraints="52"/>
<e k="constraint" id="52" objects="11" targets="3" type="2"/>
<e k="gdt-tolerance" id="60" name="Level" category="3" type="6" zone="0.1" shape="0" modifier="0" drf="13"/>
)");
  CComPtr<IAPNode> root = Root(doc), sub, inner;
  ASSERT_EQ(S_OK, root->GetChild(0, &sub));
  // Child indexes count from 0: in "2 20 40", index 2 is Inner, id 40.
  ASSERT_EQ(S_OK, sub->GetChild(2, &inner));
  // Findings come in tree order: all of Sub's subtree, Cap before Inner, then its sibling Outer.
  EXPECT_EQ(Validate(root), (std::vector<std::string>{"Level: uses DRF B, which is not in the process",
                                                      "Inner: constraint 1 uses feature Peg, which is not in the process",
                                                      "Outer: constraint 1 uses feature Tip, which is not in the process"}));
  // Outer lies beside Sub, not under it, so its finding drops out.
  EXPECT_EQ(Validate(sub), (std::vector<std::string>{"Level: uses DRF B, which is not in the process",
                                                     "Inner: constraint 1 uses feature Peg, which is not in the process"}));
  // Without recursion only Sub itself is looked at, and it holds no reference of its own.
  EXPECT_TRUE(Validate(sub, 0).empty());
  // A constraint belongs to its operation's own node, so it is checked even without recursion. Its
  // target Floor lies in Base, outside Inner, yet gives no finding: references are resolved
  // against the whole process and not just the validated node.
  EXPECT_EQ(Validate(inner, 0),
            (std::vector<std::string>{"Inner: constraint 1 uses feature Peg, which is not in the process"}));
}

}  // namespace
