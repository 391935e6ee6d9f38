// Library links made under one library and brought to another: a document
// opened with another library, and a document imported from one that
// followed another. Two libraries of their own number their classes alike,
// so a link keeps its class only by the class's place in its own library.
#include <map>
#include <string>
#include <vector>

#include "tollib/TolLibLinkResolver.h"
#include "tollib_file_fixture.h"

namespace {

using qx::afx::Agent;

struct ClassLine {
  const char* group;
  const char* name;
  const char* type;  // "hole", "pin"
  int id;
  double min, max;
  std::vector<ClassLine> nested = {};
};

std::string ClassXml(const ClassLine& c) {
  std::string x = "<featclass name=\"" + std::string(c.name) + "\" featid=\"" + std::to_string(c.id) + "\" type=\"" +
                  c.type + "\" default=\"false\">\n<" + c.type +
                  "feat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"1\" height=\"5\"/>\n"
                  "<tol type=\"size\" category=\"size\"><sizetol min=\"" +
                  std::to_string(c.min) + "\" max=\"" + std::to_string(c.max) +
                  "\" type=\"limits\"/></tol>\n<distinfo sizetype=\"normal\" sizeskew=\"0\" sizekurt=\"0\" "
                  "ortloctype=\"normal\" ortlocskew=\"0\" ortlockurt=\"0\" formtype=\"normal\" formskew=\"0\" "
                  "formkurt=\"0\"/>\n";
  for (const ClassLine& n : c.nested) x += ClassXml(n);
  return x + "</featclass>\n";
}

// A library file of the classes, grouped in their order.
std::string LibraryXml(const std::vector<ClassLine>& classes) {
  std::string x =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\n"
      "<kyttollib name=\"Tolerance Library\" version=\"1.0\" groupcount=\"9\" holecount=\"40\" pincount=\"40\" "
      "planecount=\"1\" tabcount=\"1\" slotcount=\"1\" pointcount=\"1\">\n";
  std::string open;
  for (const ClassLine& c : classes) {
    if (open != c.group) {
      if (!open.empty()) x += "</featgroup>\n";
      x += "<featgroup name=\"" + std::string(c.group) + "\">\n";
      open = c.group;
    }
    x += ClassXml(c);
  }
  if (!open.empty()) x += "</featgroup>\n";
  return x + "</kyttollib>\n";
}

// The library the features were made under: "Dowel 8" is hole 12.
const std::vector<ClassLine> kLine = {
    {"Feature Group", "Dowel 8", "hole", 12, 8.0, 8.05},
    {"Feature Group", "Pin 6", "pin", 3, 6.0, 6.01},
    {"Pins", "Twin", "pin", 4, 5.0, 5.01},
    {"Nest", "Outer", "hole", 20, 20.0, 20.1, {{"Nest", "Inner", "hole", 21, 3.0, 3.1}}},
};
// The library they come to: its hole 12 is "Bore 12", "Dowel 8" is 14, its
// pin 3 another pin, "Twin" a hole, and "Inner" both nested and not.
const std::vector<ClassLine> kBench = {
    {"Feature Group", "Bore 12", "hole", 12, 12.0, 12.2},
    {"Feature Group", "Dowel 8", "hole", 14, 8.0, 8.05},
    {"Feature Group", "Other", "pin", 3, 9.0, 9.1},
    {"Pins", "Twin", "hole", 5, 5.0, 5.01},
    {"Nest", "Inner", "hole", 32, 4.0, 4.1},
    {"Nest", "Outer", "hole", 30, 20.0, 20.1, {{"Nest", "Inner", "hole", 31, 3.0, 3.1}}},
};

constexpr const char* kFileKey = "ToleranceLibraryFileName";

// One feature of the document: its link when made, and what it is to be
// after the links came to the bench library (0: dropped), with the size it
// then has after Update From Tolerance Library.
struct FeatureCase {
  const char* name;
  const char* kind;  // "hole", "pin"
  long flag;
  int id;
  double min, max;  // as made: its class's figures in the line library
  long flagAfter;
  int idAfter;
  double minAfter, maxAfter;
  const char* told;  // its line in the notice; null when it is kept
};

const std::vector<FeatureCase> kCases = {
    {"Dowel", "hole", 1, 12, 8.0, 8.05, 1, 14, 8.0, 8.05, "\"Feature Group/Dowel 8\" re-found as class 14"},
    {"Pin Six", "pin", 1, 3, 6.0, 6.01, 0, 0, 6.0, 6.01, "\"Feature Group/Pin 6\" is no class of bore_lib.xml"},
    {"Twin", "pin", 1, 4, 5.0, 5.01, 0, 0, 5.0, 5.01, "\"Pins/Twin\" is no class of bore_lib.xml"},
    {"Inner", "hole", 1, 21, 3.0, 3.1, 1, 31, 3.0, 3.1, "\"Nest/Outer/Inner\" re-found as class 31"},
    {"Ghost", "hole", 1, 99, 7.0, 7.1, 0, 0, 7.0, 7.1, "class 99 is not known"},
    {"Loose", "hole", 0, 12, 1.0, 1.1, 0, 12, 1.0, 1.1, nullptr},
};

class LibraryLinksTest : public TolLibFileTest {
 protected:
  // The cases' features in a part of builder's document under parent.
  static std::map<std::string, CComPtr<IAPNode>> MakeFeatures(qx::procmodel::Builder& builder, IAPNode* parent) {
    std::map<std::string, CComPtr<IAPNode>> made;
    CComPtr<IAPNode> part = builder.Part(parent, "Part0");
    for (const FeatureCase& c : kCases) {
      CComPtr<IAPNode> f = std::string(c.kind) == "hole" ? builder.Hole(part, c.name, {0, 0, 0}, {0, 0, 1}, 1, 5)
                                                           : builder.Pin(part, c.name, {0, 0, 0}, {0, 0, 1}, 1, 5);
      builder.SizeTolerance(f, "Size", c.min, c.max, 3);
      LinkFeature(f, c.flag, c.id);
      made[c.name] = f;
    }
    return made;
  }
  // The node at a path of names below the document's first root.
  static CComPtr<IAPNode> At(IAPDocument* document, const std::vector<std::string>& path) {
    CComPtr<IAPPointerList> roots;
    QORCoCreateInstance(CLSID_APPointerList, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPointerList,
                        reinterpret_cast<void**>(&roots));
    CComPtr<IAPNode> node;
    if (FAILED(document->GetRoots(roots)) || FAILED(roots->GetElement(0, IID_IAPNode, reinterpret_cast<void**>(&node))))
      return nullptr;
    for (const std::string& name : path) {
      int count = 0;
      node->GetNumChildren(&count);
      CComPtr<IAPNode> found;
      for (int i = 0; i < count && !found; ++i) {
        CComPtr<IAPNode> child;
        if (SUCCEEDED(node->GetChild(i, &child)) && qxtest::NameOf(child) == name) found = child;
      }
      if (!found) return nullptr;
      node = found;
    }
    return node;
  }
  static std::string RecordOf(IUnknown* element) {
    CComPtr<IAPPropertyKey> key;
    QORCoCreateInstance(CLSID_APPropertyKey, nullptr, CLSCTX_INPROC_SERVER, IID_IAPPropertyKey,
                        reinterpret_cast<void**>(&key));
    key->SetKey(kFileKey);
    CComPtr<IAPProperty> property;
    if (FAILED(qxtest::As<IAPElement>(element)->GetProperty(key, &property)) || !property) return "<none>";
    char value[1024] = {};
    qxtest::As<IAPStringProperty>(property.p)->GetValue(value, sizeof value);
    return value;
  }
  // Every case's link and size in the document below the path, against
  // what is expected after (or, before, as made).
  static void ExpectCases(IAPDocument* document, const std::vector<std::string>& part, bool after,
                          const std::string& when) {
    for (const FeatureCase& c : kCases) {
      std::vector<std::string> path = part;
      path.push_back(c.name);
      CComPtr<IAPNode> f = At(document, path);
      ASSERT_TRUE(f) << when << ": " << c.name;
      EXPECT_EQ(LinkOf(f), std::make_pair(after ? c.flagAfter : c.flag, after ? c.idAfter : c.id))
          << when << ": " << c.name;
      EXPECT_EQ(SizeOf(f), std::make_pair(c.min, c.max)) << when << ": " << c.name;
    }
  }
  // Update From Tolerance Library, then every case's size.
  void ExpectUpdatedSizes(IAPDocument* document, const std::vector<std::string>& part) {
    ASSERT_TRUE(Show());
    Tree().OnUpdateFromToleranceLibrary();
    EXPECT_EQ(0, SeveranceShown());
    for (const FeatureCase& c : kCases) {
      std::vector<std::string> path = part;
      path.push_back(c.name);
      EXPECT_EQ(SizeOf(At(document, path)), std::make_pair(c.minAfter, c.maxAfter)) << c.name;
    }
  }
  // Each case told or not, as the case says.
  static void ExpectTold(const std::string& notice, const std::string& prefix) {
    for (const FeatureCase& c : kCases) {
      const std::string line = prefix + c.name + ": ";
      if (c.told)
        EXPECT_NE(notice.find(line + c.told), std::string::npos) << c.name << "\n" << notice;
      else
        EXPECT_EQ(notice.find(line), std::string::npos) << c.name << "\n" << notice;
    }
  }
  CComPtr<IAPDocument> Reopen(IAPDocument* document) {
    const std::string path = Path("saved.pdo");
    EXPECT_TRUE(SUCCEEDED(document->Save(path.c_str())));
    CComPtr<IAPDocument> again;
    QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                        reinterpret_cast<void**>(&again));
    EXPECT_TRUE(SUCCEEDED(again->OpenDocument(path.c_str())));
    return again;
  }
};

TEST_F(LibraryLinksTest, ADocumentOpenedWithAnotherLibraryKeepsEachLinkToItsOwnClassOrDropsIt) {
  const std::string line = File("dowel_lib.xml", LibraryXml(kLine));
  const std::string bench = File("bore_lib.xml", LibraryXml(kBench));
  MakeFeatures(*process, process->root());
  qxtest::SetStringProperty(process->root(), kFileKey, line.c_str());
  Open();
  std::string why;
  ASSERT_TRUE(CTolLibDialog::ReadViewLibrary(host->View(host->ActiveView()), bench.c_str(), &why)) << why;
  ExpectTold(why, "Process/Part0/");
  EXPECT_EQ(RecordOf(process->root()), bench);
  ExpectCases(process->document(), {"Part0"}, true, "opened");
  CComPtr<IAPDocument> again = Reopen(process->document());
  ExpectCases(again, {"Part0"}, true, "reopened");
  ExpectUpdatedSizes(process->document(), {"Part0"});
}

// Made under the same file, every link stays as it is, whatever it names;
// made under a library that cannot be read, every link is dropped.
TEST_F(LibraryLinksTest, LinksMadeUnderTheSameFileStayAndUnderAnUnreadableOneAreDropped) {
  const std::string bench = File("bore_lib.xml", LibraryXml(kBench));
  const struct {
    std::string recorded;
    bool kept;
    const char* said;
  } cases[] = {{bench, true, ""}, {Path("missing.xml"), false, "missing.xml: "}};
  for (const auto& c : cases) {
    qx::procmodel::Builder doc("Process");
    std::map<std::string, CComPtr<IAPNode>> made = MakeFeatures(doc, doc.root());
    qxtest::SetStringProperty(doc.root(), kFileKey, c.recorded.c_str());
    std::string why;
    TolLibLinkResolver links(nullptr, bench);
    ASSERT_TRUE(links.ResolveDocument(doc.document())) << c.recorded;
    why = links.Notice("the features");
    EXPECT_EQ(why.empty(), c.kept) << why;
    if (!c.kept) {
      EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
    for (const FeatureCase& f : kCases)
      EXPECT_EQ(LinkOf(made[f.name]), c.kept || !f.flag ? std::make_pair(f.flag, f.id) : std::make_pair(0L, 0))
          << c.recorded << ": " << f.name;
    EXPECT_EQ(RecordOf(doc.root()), bench);
  }
}

// The import road: the line document imported into the bench's, whose
// library window shows the bench library; then Line/Part0 exported, whose
// file names the bench library its links now follow.
TEST_F(LibraryLinksTest, AnImportedDocumentsLinksFollowTheirOwnClassesAndTheNoticeNamesTheRest) {
  const std::string line = File("dowel_lib.xml", LibraryXml(kLine));
  const std::string bench = File("bore_lib.xml", LibraryXml(kBench));
  qxtest::SetStringProperty(process->root(), kFileKey, bench.c_str());
  Open();
  std::string why;
  ASSERT_TRUE(CTolLibDialog::ReadViewLibrary(host->View(host->ActiveView()), nullptr, &why)) << why;
  EXPECT_EQ("", why);

  qx::procmodel::Builder lineDoc("Line");
  MakeFeatures(lineDoc, lineDoc.root());
  qxtest::SetStringProperty(lineDoc.root(), kFileKey, line.c_str());
  const std::string file = Path("line.pdo");
  ASSERT_HRESULT_SUCCEEDED(lineDoc.document()->Save(file.c_str()));

  Agent().ClearShown();
  Agent().AnswerFileDialog(file);
  ASSERT_TRUE(Tree().OnImportDocument(Tree().GetRootItem()));
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  ExpectTold(boxes[0], "Line/Part0/");
  IAPDocument* doc = process->document();
  ExpectCases(doc, {"Line", "Part0"}, true, "imported");
  EXPECT_EQ(RecordOf(At(doc, {"Line"})), bench);
  CComPtr<IAPDocument> again = Reopen(doc);
  ExpectCases(again, {"Line", "Part0"}, true, "reopened");

  Agent().AnswerFileDialog(Path("part0.pdo"));
  ASSERT_TRUE(Tree().OnExportDocument(qx::afx::FindTreeItem(Tree().m_hWnd, TreePath("Process/Line/Part0"))));
  CComPtr<IAPDocument> exported;
  QORCoCreateInstance(CLSID_APDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IAPDocument,
                      reinterpret_cast<void**>(&exported));
  ASSERT_HRESULT_SUCCEEDED(exported->OpenDocument(Path("part0.pdo").c_str()));
  EXPECT_EQ(TolLibLinkResolver::RecordedFile(exported), bench);
  ExpectCases(exported, {}, true, "exported");

  ExpectUpdatedSizes(doc, {"Line", "Part0"});
}

// An update from a document that followed another library brings its new
// operations, whose constraints name this document's features: their links
// stay as they are, and nothing is said of links.
TEST_F(LibraryLinksTest, AnUpdateFromADocumentOfAnotherLibraryLeavesTheLinksHereAlone) {
  const std::string line = File("dowel_lib.xml", LibraryXml(kLine));
  const std::string bench = File("bore_lib.xml", LibraryXml(kBench));
  qxtest::SetStringProperty(process->root(), kFileKey, bench.c_str());
  std::map<std::string, CComPtr<IAPNode>> here = MakeFeatures(*process, process->root());
  Open();
  std::string why;
  ASSERT_TRUE(CTolLibDialog::ReadViewLibrary(host->View(host->ActiveView()), nullptr, &why)) << why;

  qx::procmodel::Builder other("Process");
  std::map<std::string, CComPtr<IAPNode>> there = MakeFeatures(other, other.root());
  qxtest::SetStringProperty(other.root(), kFileKey, line.c_str());
  CComPtr<IAPNode> fit = other.AssemblyOperation(other.root(), "Fit");
  other.Constraint(fit, 2, {there["Dowel"]}, {there["Inner"]});
  const std::string file = Path("other.pdo");
  ASSERT_HRESULT_SUCCEEDED(other.document()->Save(file.c_str()));

  Agent().ClearShown();
  Agent().AnswerFileDialog(file);
  ASSERT_TRUE(Tree().OnUpdateFromDocument(Tree().GetRootItem()));
  EXPECT_TRUE(At(process->document(), {"Fit"}));
  EXPECT_TRUE(BoxTexts().empty());
  ExpectCases(process->document(), {"Part0"}, false, "updated");
}

// A library kept in the process document's form is read as one: its
// classes' places re-find the links made under it.
TEST_F(LibraryLinksTest, LinksMadeUnderALibraryInTheProcessDocumentsFormAreReFound) {
  const std::string bench = File("bore_lib.xml", LibraryXml(kBench));
  CComPtr<IAPDocument> lineLibrary = NewLibraryDocument();
  qx::procmodel::Builder classes(lineLibrary.p);
  CComPtr<IAPNode> dowel = classes.Hole(classes.Part(nullptr, "Feature Group"), "Dowel 8", {0, 0, 0}, {0, 0, 1}, 4, 5);
  MakeClass(dowel, 12);
  const std::string form = Path("line_lib.pdo");
  ASSERT_HRESULT_SUCCEEDED(lineLibrary->Save(form.c_str()));

  qx::procmodel::Builder doc("Process");
  std::map<std::string, CComPtr<IAPNode>> made = MakeFeatures(doc, doc.root());
  qxtest::SetStringProperty(doc.root(), kFileKey, form.c_str());
  TolLibLinkResolver links(nullptr, bench);
  ASSERT_TRUE(links.ResolveDocument(doc.document()));
  EXPECT_EQ(LinkOf(made["Dowel"]), std::make_pair(1L, 14));
  EXPECT_EQ(LinkOf(made["Inner"]), std::make_pair(0L, 0));
  EXPECT_NE(links.Notice("the features").find("made in line_lib.pdo, not in bore_lib.xml"), std::string::npos)
      << links.Notice("the features");
}

}  // namespace
