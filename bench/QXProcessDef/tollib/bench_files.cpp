// Tolerance library files of --size classes (default 10,000, some 10 MiB;
// times the argument: 1 or 2) in groups of 50, the six kinds in turn, each
// with three framed tolerances. BM_Read reads the file into a fresh library, beside
// BM_ReadFloor, which parses it and makes the same groups, classes,
// tolerances, datums and links through the feature objects, with no
// library window listening. BM_Write writes the library, beside
// BM_WriteFloor, which makes the same model reads and writes the same lines,
// replaced alike. BM_ReadSameNames reads size / 10 classes of one name into
// one group (each renamed on insertion).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "afx/afx.h"
#include "afx/wm.h"
#include "com/creation.h"
#include "files/atomic_file.h"
#include "hostimpl/host.h"
#include "model/CFeatHoleData.h"
#include "model/CFeatPinData.h"
#include "model/CFeatPlaneData.h"
#include "model/CFeatPointData.h"
#include "model/CFeatSlotData.h"
#include "model/CFeatTabData.h"
#include "model/ModelLookup.h"
#include "procmodel/component.h"
#include "frame/QXProcessDefMgr.h"
#include "frame/QXProcessTreeView.h"
#include "qxbench/bench.h"
#include "qxbench/ModuleHost.h"
#include "qxbench/procmodel.h"
#include "tolerance/CGdtTolerance.h"
#include "tolerance/CSizeTolerance.h"
#include "tollib/CTolLibDialog.h"
#include "tollib/CTolLibFile.h"
#include "tollib/TolLibParsedFile.h"
#include "tollib/TolLibResources.h"
#include "tollib/TolLibText.h"
#include "tollib/ToleranceLibrary.h"

namespace {

using qxbench::As;

// The order is fixed by LibraryText, which picks a kind by c % 6 and switches on the same
// remainder for its geometry. Each name serves as the type attribute and, with "feat" added, as
// the tag ReadFloor looks up.
const char* const kKinds[] = {"pin", "hole", "tab", "slot", "plane", "point"};

// Builds the whole file in memory. With 50 classes to a group, class 7 is a hole with featid 2 in
// "Group 0". A perGroup equal to classes puts them all in one group, as BM_ReadSameNames does.
std::string LibraryText(std::int64_t classes, std::int64_t perGroup, bool sameName) {
  // The DOCTYPE names the DTD without a folder, so a copy has to lie beside the file; Session's
  // constructor puts it there.
  std::string t = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">\r\n"
                  "<kyttollib name=\"Tolerance Library\" version=\"1.0\"\r\n groupcount=\"0\" holecount=\"0\" "
                  "pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\r\n";
  // Location, orientation, form: ReadFloor assigns the frames to its tolerance objects by
  // position, so this order has to match its gdts array. They carry three datums, one datum and no
  // drf at all, so each branch of the datum handling is met.
  const char* frames[3] = {"<tol type=\"gdt\" category=\"location\">\r\n<gdttol shape=\"circular\" modifier=\"mmc\" "
                           "size=\"0.200000\" type=\"pos\">\r\n<drf>\r\n<datum label=\"A\" type=\"pri\" "
                           "modifier=\"none\" />\r\n<datum label=\"B\" type=\"sec\" modifier=\"none\" />\r\n<datum "
                           "label=\"C\" type=\"ter\" modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n",
                           "<tol type=\"gdt\" category=\"orientation\">\r\n<gdttol shape=\"circular\" "
                           "modifier=\"none\" size=\"0.050000\" type=\"perp\">\r\n<drf>\r\n<datum label=\"A\" "
                           "type=\"pri\" modifier=\"none\" />\r\n</drf>\r\n</gdttol>\r\n</tol>\r\n",
                           ("<tol type=\"gdt\" category=\"form\">\r\n<gdttol shape=\"surface\" modifier=\"none\" "
                            "size=\"0.010000\" type=\"flat\">\r\n</gdttol>\r\n</tol>\r\n")};
  for (std::int64_t c = 0; c < classes; ++c) {
    // The group opens on its first class and closes at the foot of the loop. With 120 classes by
    // 50, groups open at 0, 50 and 100 and close after 49, 99 and 119, the last by the test for
    // the final class.
    if (c % perGroup == 0) t += "<featgroup name=\"Group " + std::to_string(c / perGroup) + "\" desc=\"\" notes=\"\">\r\n";
    const char* kind = kKinds[c % 6];
    // The featid rises once per round of the six kinds: classes 0 to 5 get 1, classes 6 to 11 get
    // 2. It is therefore unique within a kind but shared across kinds.
    t += "<featclass name=\"" + (sameName ? std::string("Class") : "Class " + std::to_string(c)) + "\" featid=\"" +
         std::to_string(c / 6 + 1) + "\" desc=\"\" notes=\"\" type=\"" + kind + "\" default=\"false\">\r\n";
    const std::string at = "x=\"1.000000\" y=\"2.000000\" z=\"3.000000\"\r\n";
    switch (c % 6) {
      case 0:
      case 1:
        t += std::string("<") + kind + "feat\r\n" + at +
             "i=\"0.000000\" j=\"0.000000\" k=\"1.000000\"\r\nradius=\"2.000000\"\r\nheight=\"8.000000\"\r\n/>\r\n";
        break;
      case 2:
      case 3:
        // Tab and slot share all attributes but one: the tab states its width, the slot its corner
        // radius. ReadFloor has to convert the latter.
        t += std::string("<") + kind + "feat\r\n" + at +
             "ilen=\"1.000000\" jlen=\"0.000000\" klen=\"0.000000\"\r\niup=\"0.000000\" jup=\"0.000000\" "
             "kup=\"1.000000\"\r\nlength=\"20.000000\"\r\n" +
             (c % 6 == 2 ? "width" : "cornerrad") + "=\"3.000000\"\r\ndepth=\"5.000000\"\r\n/>\r\n";
        break;
      case 4:
        t += "<planefeat\r\n" + at +
             "i=\"0.000000\" j=\"0.000000\" k=\"1.000000\"\r\nlength=\"40.000000\"\r\nwidth=\"20.000000\"\r\n/>\r\n";
        break;
      default:
        t += "<pointfeat\r\n" + at + "i=\"0.000000\" j=\"0.000000\" k=\"1.000000\"\r\n/>\r\n";
    }
    for (const char* f : frames) t += f;
    t += "<distinfo\r\nsizetype=\"normal\" sizeskew=\"0.000000\" sizekurt=\"0.000000\"\r\nortloctype=\"normal\" "
         "ortlocskew=\"0.000000\" ortlockurt=\"0.000000\"\r\nformtype=\"normal\" formskew=\"0.000000\" "
         "formkurt=\"0.000000\"\r\n/>\r\n</featclass>\r\n";
    if (c % perGroup == perGroup - 1 || c == classes - 1) t += "</featgroup>\r\n";
  }
  return t + "</kyttollib>\r\n";
}

// A host with the module running and one view of an empty process and an
// empty library, with or without the library's window.
class Session {
 public:
  // With window false no ToleranceLibrary is made, so Dialog() returns null and the model is
  // changed without a library window. Load and ReadEach go through the dialog and need a session
  // made with true.
  explicit Session(bool window) {
    library_ = qx::procmodel::NewDocument();
    library_->CreateProcessElement(CLSID_APToleranceLibraryNode, IID_IAPNode, reinterpret_cast<void**>(&root_));
    As<IAPElement>(root_.p)->SetName("Tolerance Library");
    // The library node becomes the root of its document before the view is opened on it, so view
    // and window start from a complete, empty library.
    library_->AddChild(nullptr, root_);
    process_ = qx::procmodel::NewDocument();
    view_ = host_.Host().OpenView(process_, library_, {});
    host_.Host().ActivateView(view_);
    CQXProcessTreeView* treeView = host_.Manager(view_)->TreeView();
    treeView->GetProcessView(&processView_);
    if (window) {
      object_ = qx::MakeObject<ToleranceLibrary>();
      // The static_casts come first because they move the pointer to the right base subobject;
      // reinterpret_cast alone would pass the address unadjusted.
      object_->Init(reinterpret_cast<unsigned long*>(static_cast<IQXTreeView*>(treeView)),
                    reinterpret_cast<unsigned long*>(static_cast<IQXTreeControl*>(&treeView->Tree())));
    }
    // The process id in the name keeps benchmarks running side by side out of each other's files.
    folder_ = std::filesystem::temp_directory_path() / ("bench_tollib_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // Overwriting lets a folder left by an earlier process with the same id be used again; without
    // it copy_file would throw on the existing DTD.
    std::filesystem::copy_file(std::string(QX_SOURCE_DIR) + "/data/tl_standard.dtd", folder_ / "tl_standard.dtd",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ~Session() {
    // The window goes first, while the view and the tree it was initialised with still exist. The
    // view interface is let go before the view is closed, and the folder is removed last.
    if (object_) object_->Close();
    object_ = nullptr;
    processView_ = nullptr;
    host_.Close(view_);
    std::filesystem::remove_all(folder_);
  }

  std::string File(const std::string& name, const std::string& text) const {
    const std::string path = (folder_ / name).string();
    // Binary mode keeps the \r\n ends as they are in the text. The stream is a temporary, so the
    // file is flushed and closed at the end of this statement, before the path is handed out.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Just composes the name; the write benchmarks use it for a file that need not exist yet.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // Reads a library of the given classes from its file, as a write finds it.
  void Load(std::int64_t classes) {
    // The same groups of 50 as BM_Read uses, so the write benchmarks work on the library that a
    // read of that size yields.
    CTolLibFile file(Dialog());
    file.ReadFile(File("lib.xml", LibraryText(classes, 50, false)).c_str(), Dialog()->RootItem(), false);
  }
  // Null for a session without a window; callers that dereference it rely on Session(true).
  CTolLibDialog* Dialog() const { return object_ ? object_->Dialog() : nullptr; }
  // This and the two accessors below hand out borrowed pointers: the session keeps the references,
  // so they are good for as long as it lives.
  IAPDocument* Library() const { return library_; }
  IAPNode* Root() const { return root_; }
  IProcessViewManager* View() const { return processView_; }
  // Deletes every group, as Open's emptying does.
  void Clear() {
    // The count is asked again on each pass and the last child is taken, so no index goes stale as
    // the list shrinks. An empty library returns at once, as in the first iteration of a
    // benchmark.
    for (;;) {
      int count = 0;
      root_->GetNumChildren(&count);
      if (count == 0) return;
      CComPtr<IAPNode> child;
      root_->GetChild(count - 1, &child);
      library_->DeleteNodeFromProcess(child);
    }
  }

 private:
  ULONG view_ = 0;
  CComPtr<IAPDocument> library_, process_;
  CComPtr<IAPNode> root_;
  CComPtr<IProcessViewManager> processView_;
  CComPtr<ToleranceLibrary> object_;
  std::filesystem::path folder_;
  // Last, so that it is torn down before the documents above are let go.
  qxbench::ModuleHost host_{qx::tollib::AddTolLibResources};
};

// Reads the file into the emptied library each time; the emptying is not
// timed.
void ReadEach(benchmark::State& state, Session& session, const std::string& path, std::int64_t classes) {
  for (auto _ : state) {
    state.PauseTiming();
    // Without this the groups of the previous iteration would stay, and each read would insert
    // into a larger library than the one before.
    session.Clear();
    state.ResumeTiming();
    // A new reader object for each pass, so nothing it holds carries over from one iteration to
    // the next; making it is part of the timed work.
    CTolLibFile file(session.Dialog());
    if (!file.ReadFile(path.c_str(), session.Dialog()->RootItem(), false)) state.SkipWithError("the read failed");
  }
  // Counting classes gives a rate that can be compared between the arguments 1 and 2, although the
  // files differ in length.
  state.SetItemsProcessed(state.iterations() * classes);
}

void BM_Read(benchmark::State& state) {
  // At the default size the arguments give 10,000 and 20,000 classes, hence 200 and 400 groups.
  // The text is generated and written before the timed loop.
  const std::int64_t classes = qxbench::Size(10000) * state.range(0);
  Session session(true);
  const std::string path = session.File("lib.xml", LibraryText(classes, 50, false));
  ReadEach(state, session, path, classes);
}

void BM_ReadSameNames(benchmark::State& state) {
  // At the default size this is 1,000 and 2,000 classes. Passing classes as perGroup below puts
  // them all under one parent, where their equal names meet.
  const std::int64_t classes = qxbench::Size(10000) / 10 * state.range(0);
  Session session(true);
  const std::string path = session.File("same.xml", LibraryText(classes, classes, true));
  ReadEach(state, session, path, classes);
}

// An absent attribute reads as an empty string. The result is a copy, so it does not depend on the
// element's storage.
std::string Attr(const TolLibElement* e, const char* name) {
  return std::string(e->Attribute(name).value_or(std::string_view()));
}
// Where TolLibReadReal yields no value the result is 0.0, so a missing number does not stop the
// floor.
double Real(const TolLibElement* e, const char* name) { return TolLibReadReal(Attr(e, name)).value_or(0.0); }

// The elements of the parse, kept as the reader keeps them.
class Keeper : public xercesc::HandlerBase {
 public:
  // The file is borrowed and has to outlive the parse that feeds this handler.
  explicit Keeper(TolLibParsedFile* file) : file_(file) {}
  void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override {
    // Open here and Close in endElement pair up, so the nesting of the tags becomes the nesting of
    // the elements. Text between tags is dropped, since the base class ignores it.
    TolLibElement& e = file_->Open(qx::XmlToUtf8(name), 0);
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i) {
      e.attributes += qx::XmlToUtf8(attributes.getName(i));
      // Names and values are stored flat, each ended by a zero character: type="pin" becomes type,
      // zero, pin, zero. XML allows no such character in a value, so it can't be mistaken for
      // data. It has to be appended as a char; as a C string it would add nothing.
      e.attributes += '\0';
      e.attributes += qx::XmlToUtf8(attributes.getValue(i));
      e.attributes += '\0';
    }
  }
  void endElement(const XMLCh* const) override { file_->Close(); }

 private:
  TolLibParsedFile* file_;
};

// The floor of a read: the same parse, then the groups and the classes made
// straight from the elements, without a window to tell.
void ReadFloor(const Session& session, const TolLibParsedFile& file) {
  // Walks the finished parse two levels deep, groups and then classes. The elements belong to the
  // file, which must stay alive throughout.
  for (const TolLibElement* ge : file.Groups()) {
    CComPtr<IAPNode> group;
    // A group is a part node in the model, which is why BM_WriteFloor finds the groups again by
    // asking for IID_IAPPart.
    session.Library()->CreateProcessElement(CLSID_APPart, IID_IAPNode, reinterpret_cast<void**>(&group));
    As<IAPElement>(group.p)->SetName(Attr(ge, "name").c_str());
    session.Library()->AddChild(session.Root(), group);
    CComPtr<IAPElement> groupElement = As<IAPElement>(group.p);
    for (const TolLibElement* ce = ge->firstChild; ce; ce = ce->nextSibling) {
      const std::string kind = Attr(ce, "type");
      // Owns the feature object for this one class; it is destroyed at the end of the pass, after
      // its data has been stored in the model.
      std::unique_ptr<CFeatData> object;
      IProcessViewManager* view = session.View();
      // For a pin this looks up "pinfeat". The lambda below dereferences the result, so each class
      // must hold the geometry of its own type, as LibraryText writes it.
      const TolLibElement* geo = ce->FirstChild(kind + "feat");
      const auto r = [&](const char* a) { return Real(geo, a); };
      if (kind == "pin" || kind == "hole") {
        // The cast to the shared base gives both arms of the conditional one type, so a single
        // SetGeometry call serves pin and hole.
        auto* axis = kind == "pin" ? static_cast<CFeatAxisData*>(new CFeatPinData(1, nullptr, view, groupElement, 1))
                                   : new CFeatHoleData(1, nullptr, view, groupElement, 1);
        // The file holds a radius while this call is given twice that: a radius of 2 goes in as 4.
        axis->SetGeometry(r("x"), r("y"), r("z"), r("i"), r("j"), r("k"), 2 * r("radius"), r("height"));
        object.reset(axis);
      } else if (kind == "tab" || kind == "slot") {
        const bool tab = kind == "tab";
        auto* e = tab ? static_cast<CFeatElongatedData*>(new CFeatTabData(1, nullptr, view, groupElement, 1))
                      : new CFeatSlotData(1, nullptr, view, groupElement, 1);
        // A slot's width is twice its corner radius, and its length grows by that width: cornerrad
        // 3 and length 20 give width 6 and length 26. A tab's figures pass through unchanged.
        const double width = tab ? r("width") : 2 * r("cornerrad");
        // The up direction is passed before the length direction, the reverse of their order in
        // the file.
        e->SetGeometry(r("x"), r("y"), r("z"), r("iup"), r("jup"), r("kup"), r("ilen"), r("jlen"), r("klen"),
                       tab ? r("length") : r("length") + width, width, r("depth"));
        object.reset(e);
      } else if (kind == "plane") {
        auto* p = new CFeatPlaneData(1, nullptr, view, groupElement, 1);
        p->SetGeometry(r("x"), r("y"), r("z"), r("i"), r("j"), r("k"), r("length"), r("width"));
        object.reset(p);
      } else {
        auto* p = new CFeatPointData(1, nullptr, view, groupElement, 1);
        p->SetAnchor(r("x"), r("y"), r("z"));
        p->SetDirection(r("i"), r("j"), r("k"));
        object.reset(p);
      }
      // The generated classes carry geometric tolerances alone, so the size tolerance is marked
      // absent before the store.
      object->m_pSizeTol->m_present = 0;
      // Location, orientation, form, in the order in which LibraryText writes its frames.
      CGdtTolerance* gdts[3] = {object->m_pLocTol, object->m_pOrtTol, object->m_pFormTol};
      int index = 0;
      for (const TolLibElement* t = ce->firstChild; t; t = t->nextSibling) {
        // The children of a class also include its geometry and its distinfo; they are passed over
        // without advancing index.
        if (!t->Is("tol")) continue;
        // The target is chosen by position and the category attribute is not looked at: the second
        // tol lands in the orientation tolerance. The remainder keeps the index inside the array
        // if there are more than three.
        CGdtTolerance* gdt = gdts[index++ % 3];
        const TolLibElement* g = t->FirstChild("gdttol");
        gdt->m_present = 1;
        gdt->m_zoneSize = Real(g, "size");
        // The form tolerance has no drf, so its labels are left as they were.
        if (const TolLibElement* drf = g->FirstChild("drf")) {
          int place = 0;
          // The labels go to the even entries: A, B and C land at 0, 2 and 4, and the entries
          // between them are not touched.
          for (const TolLibElement* d = drf->firstChild; d; d = d->nextSibling)
            gdt->m_datumLabels[2 * place++] = CString(Attr(d, "label"));
        }
      }
      object->SetName(CString(Attr(ce, "name")));
      // The name is set before this call so that it is stored with the rest. The library link is
      // written to the model element itself and therefore follows the store.
      object->StoreToModel();
      if (CComPtr<IAPFeature3> f = As<IAPFeature3>(object->m_pElement.p))
        f->SetLibraryLink(0, static_cast<int>(TolLibReadCount(Attr(ce, "featid")).value_or(0)));
    }
  }
}


void BM_ReadFloor(benchmark::State& state) {
  const std::int64_t classes = qxbench::Size(10000) * state.range(0);
  // No window, so the library's changes have no dialog to update; that work is what sets BM_Read
  // apart from this floor.
  Session session(false);
  const std::string path = session.File("lib.xml", LibraryText(classes, 50, false));
  for (auto _ : state) {
    state.PauseTiming();
    session.Clear();
    state.ResumeTiming();
    // The same parse as the reader's, through its own step.
    xercesc::XMLPlatformUtils::Initialize();
    {
      // The inner block ends the life of the parser, the handler and the parsed file before
      // Terminate runs; Xerces objects must not outlive the library's shutdown.
      TolLibParsedFile file;
      Keeper keeper(&file);
      xercesc::SAXParser parser;
      parser.useScanner(xercesc::XMLUni::fgDGXMLScanner);
      // Auto validates when the document names a DTD, as the generated text does, so the floor
      // pays for loading the DTD and checking against it.
      parser.setValidationScheme(xercesc::SAXParser::Val_Auto);
      parser.setDoNamespaces(false);
      parser.setDocumentHandler(&keeper);
      parser.parse(path.c_str());
      // Runs after the parse has returned, so the walk sees a complete tree.
      ReadFloor(session, file);
    }
    // Matches the Initialize of the same iteration; both lie in the timed part.
    xercesc::XMLPlatformUtils::Terminate();
  }
  state.SetItemsProcessed(state.iterations() * classes);
}

void BM_Write(benchmark::State& state) {
  const std::int64_t classes = qxbench::Size(10000) * state.range(0);
  Session session(true);
  // Loaded once, outside the timing. The loop just writes the library out, so each iteration
  // starts from the same model and replaces the same file.
  session.Load(classes);
  const std::string out = session.Path("out.xml");
  for (auto _ : state) {
    CTolLibFile file(session.Dialog());
    if (!file.WriteFile(out.c_str())) state.SkipWithError("the write failed");
  }
  state.SetItemsProcessed(state.iterations() * classes);
}

// The floor of a write: the same model reads and lines, without the
// writer's own steps.
void WriteFloor(IAPNode* node, std::string* out, const CComPtr<IAPUtilities>& utilities, bool group) {
  // Appends the lines of the node's child features to out, then calls itself on each of them. The
  // recursion ends at a node whose list of child features is empty.
  CComPtr<IAPPointerList> list = qx::procmodel::NewPointerList();
  utilities->GetChildFeatures(node, list);
  int count = 0;
  list->GetLength(&count);
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPElement> e;
    list->GetElement(i, IID_IAPElement, reinterpret_cast<void**>(&e));
    CString name, desc, note;
    // The name goes into the text; the description and the note are fetched for the cost of the
    // model calls, and the line is written with both empty.
    ReadElementName(e, &name);
    ReadElementDescription(e, &desc);
    CComPtr<IAPNode> n = As<IAPNode>(e.p);
    ReadNodeNote(n, &note);
    CComPtr<IAPFeature> f = As<IAPFeature>(e.p);
    CComPtr<IAPFeature3> f3 = As<IAPFeature3>(e.p);
    int kind = 0, id = 0, tolerances = 0;
    long flag = 0, isDefault = 0;
    // The branches below show the numbering: 1 pin, 2 hole, 3 tab, 4 slot, 5 plane, 6 point.
    // Another value gets no geometry line, just the closing mark.
    utilities->GetFeatureType(f, &kind);
    f3->GetLibraryLink(&flag, &id);
    f3->GetLibraryDefault(&isDefault);
    *out += "<featclass name=\"" + TolLibAttributeText(name.GetString()) + "\" featid=\"" +
            TolLibCount(static_cast<std::uint32_t>(id)) + "\" desc=\"\" notes=\"\" type=\"x\" default=\"false\">\r\n";
    double a[3], b[3], c[3], x = 0, y = 0, z = 0;
    // Formats three reals under the fixed names x, y, z, whether the vector is a place or a
    // direction. The text matches a library in its amount of formatting; it is not meant to be
    // read back.
    const auto triple = [&](const double* v) {
      *out += "x=\"" + TolLibReal(v[0]) + "\" y=\"" + TolLibReal(v[1]) + "\" z=\"" + TolLibReal(v[2]) + "\"\r\n";
    };
    const auto one = [&](const char* name, double v) { *out += std::string(name) + "=\"" + TolLibReal(v) + "\"\r\n"; };
    if (kind == 1 || kind == 2) {
      // Pin and hole have separate interfaces, so each needs its own query, but they fill the same
      // variables and share the lines written after it.
      if (kind == 1) {
        CComPtr<IAPPinFeature> g = As<IAPPinFeature>(e.p);
        g->GetLocation(a), g->GetDirection(b), g->GetRadius(&x), g->GetHeight(&y);
      } else {
        CComPtr<IAPHoleFeature> g = As<IAPHoleFeature>(e.p);
        g->GetLocation(a), g->GetDirection(b), g->GetRadius(&x), g->GetHeight(&y);
      }
      *out += "<pinfeat\r\n";
      triple(a), triple(b), one("radius", x), one("height", y);
    } else if (kind == 3 || kind == 4) {
      if (kind == 3) {
        CComPtr<IAPTabFeature> g = As<IAPTabFeature>(e.p);
        g->GetLocation(a), g->GetLengthDirection(b), g->GetUpDirection(c), g->GetDimensions(&x, &y, &z);
      } else {
        CComPtr<IAPSlotFeature> g = As<IAPSlotFeature>(e.p);
        g->GetLocation(a), g->GetLengthDirection(b), g->GetUpDirection(c), g->GetDimensions(&x, &y, &z);
      }
      *out += "<slotfeat\r\n";
      // A tab or slot costs three vectors and three lengths, twelve formatted reals in all, the
      // most of any kind here.
      triple(a), triple(b), triple(c), one("length", x), one("width", y), one("depth", z);
    } else if (kind == 5) {
      CComPtr<IAPPlaneFeature> g = As<IAPPlaneFeature>(e.p);
      g->GetLocation(a), g->GetDirection(b), g->GetSize(&x, &y);
      *out += "<planefeat\r\n";
      triple(a), triple(b), one("length", x), one("width", y);
    } else if (kind == 6) {
      CComPtr<IAPPointFeature> g = As<IAPPointFeature>(e.p);
      g->GetLocation(a), g->GetDirection(b);
      *out += "<pointfeat\r\n";
      triple(a), triple(b);
    }
    *out += "/>\r\n";
    f->GetNumTolerances(&tolerances);
    for (int t = 0; t < tolerances; ++t) {
      CComPtr<IAPTolerance> tol;
      f->GetTolerance(t, &tol);
      APTolCategoryType category;
      tol->GetCategory(&category);
      CComPtr<IAPGdtTolerance> g = As<IAPGdtTolerance>(tol.p);
      // A tolerance without the geometric interface, such as a size tolerance, has had its
      // category read but adds no lines.
      if (!g) continue;
      double zone = 0;
      int type = 0, shape = 0, modifier = 0;
      g->GetZoneSize(&zone);
      g->GetGdtType(&type);
      g->GetZoneShape(&shape);
      g->GetMaterialModifier(&modifier);
      *out += "<tol type=\"gdt\" category=\"x\">\r\n<gdttol shape=\"x\" modifier=\"x\" size=\"" + TolLibReal(zone) +
              "\" type=\"x\">\r\n";
      CComPtr<IAPDrf> drf;
      g->GetDrf(&drf);
      // A tolerance without a datum frame, as a form tolerance can be, writes no drf element.
      if (drf) {
        *out += "<drf>\r\n";
        int levels[3] = {};
        drf->GetNumPrimaryDatums(&levels[0]);
        drf->GetNumSecondaryDatums(&levels[1]);
        drf->GetNumTertiaryDatums(&levels[2]);
        // Levels run primary, secondary, tertiary, so the datums come out in that order. One datum
        // at each level gives three lines; a level with none is passed over.
        for (int l = 0; l < 3; ++l)
          for (int d = 0; d < levels[l]; ++d) {
            // Declared inside the loop so that each call is given an empty pointer and the
            // previous datum is already released.
            CComPtr<IAPDatum> datum;
            int m = 0;
            (l == 0 ? drf->GetPrimaryDatum(d, &datum, &m)
                    : l == 1 ? drf->GetSecondaryDatum(d, &datum, &m) : drf->GetTertiaryDatum(d, &datum, &m));
            CString label;
            ReadDatumLabel(datum, &label);
            *out += "<datum label=\"" + TolLibAttributeText(label.GetString()) + "\" type=\"x\" modifier=\"x\" />\r\n";
          }
        *out += "</drf>\r\n";
      }
      *out += "</gdttol>\r\n</tol>\r\n";
    }
    // The three distribution types are read for the cost of the calls; the lines that follow say
    // "normal" whatever they hold.
    APDistribType d1, d2, d3;
    f->GetSizeDistributionType(&d1);
    f->GetLocOrtDistributionType(&d2);
    f->GetFormDistributionType(&d3);
    *out += "<distinfo\r\nsizetype=\"normal\" sizeskew=\"" + TolLibReal(0) + "\" sizekurt=\"" + TolLibReal(0) +
            "\"\r\nortloctype=\"normal\" ortlocskew=\"0.000000\" ortlockurt=\"0.000000\"\r\nformtype=\"normal\" "
            "formskew=\"0.000000\" formkurt=\"0.000000\"\r\n/>\r\n";
    // Comes before the closing tag, so features below this one would be nested inside its
    // featclass element.
    WriteFloor(n, out, utilities, false);
    *out += "</featclass>\r\n";
  }
  (void)group;
}

void BM_WriteFloor(benchmark::State& state) {
  const std::int64_t classes = qxbench::Size(10000) * state.range(0);
  // The window is needed for Load, which reads through the dialog; the timed loop itself does not
  // use it.
  Session session(true);
  session.Load(classes);
  const std::string out = session.Path("out.xml");
  // Made once and shared by all iterations, so its creation is not timed.
  CComPtr<IAPUtilities> utilities = qx::procmodel::NewUtilities();
  for (auto _ : state) {
    // Starts empty in each iteration, so the growth of the string is timed too. The whole text is
    // gathered first and goes to disk in a single call.
    std::string text;
    CComPtr<IAPPointerList> groups = qx::procmodel::NewPointerList();
    utilities->GetElementsByInterface(session.Root(), IID_IAPPart, groups);
    int count = 0;
    groups->GetLength(&count);
    for (int g = 0; g < count; ++g) {
      CComPtr<IAPNode> group;
      groups->GetElement(g, IID_IAPNode, reinterpret_cast<void**>(&group));
      text += "<featgroup name=\"x\" desc=\"\" notes=\"\">\r\n";
      WriteFloor(group, &text, utilities, true);
      text += "</featgroup>\r\n";
    }
    // Zero means success here; any other result marks the run as failed.
    if (qx::files::WriteFileAtomically(out, text) != 0) state.SkipWithError("the write failed");
  }
  state.SetItemsProcessed(state.iterations() * classes);
}

// The arguments multiply the class count. If the time is linear in the classes, the run with 2
// takes about twice as long as the run with 1; a larger ratio shows a step that grows faster than
// the library.
BENCHMARK(BM_Read)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameNames)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
