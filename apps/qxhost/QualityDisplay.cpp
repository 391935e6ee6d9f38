/*
 * Writes, as text, the figures a quality-data "Show" call asks for. The call operator walks the
 * document from its roots, gathers the SPC measurement nodes and passes each one to ShowNode,
 * which resolves the node's file and prints a heading. The parsed files live in a map that lasts
 * for one call and is shared by its nodes, so a later call reads the files again. Within a file,
 * Shown evaluates a measurement and the text it returns is kept by measurement name, ready for the
 * next node that names it.
 */
#include "QualityDisplay.h"

#include <xercesc/dom/DOM.hpp>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "afx/nameprinter.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "common/DomHelpers.h"
#include "common/XmlErrorHandler.h"
#include "common/XmlSupport.h"
#include "measurement/SpcNodeText.h"
#include "measurement/quality/QualityDataDoc.h"
#include "procmodel/component.h"
#include "procmodel/document.h"
#include "procmodel/element.h"
#include "procmodel/nodes.h"
#include "procmodel/utilities.h"

namespace qxhost {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

// Null means either that there was no object or that it lacks the interface. The HRESULT is
// dropped because callers only test the pointer, which owns the reference QueryInterface handed
// out.
template <class Itf, class From>
CComPtr<Itf> QueryAs(From* from) {
  CComPtr<Itf> to;
  if (from) from->QueryInterface(qx::iid_of<Itf>(), reinterpret_cast<void**>(&to));
  return to;
}

// Walks depth first with a node ahead of its children, which sets the order of the printed blocks.
// A measurement's own children are visited too. No set of visited nodes is kept, so a node reached
// along two paths is listed twice.
void CollectSpc(IAPDocument* document, IAPNode* node, std::vector<CComPtr<IAPElement>>& out) {
  if (QueryAs<IAPSPCMeasurement>(node)) out.emplace_back(QueryAs<IAPElement>(node));
  int count = 0;
  // When the children cannot be counted the walk stops below this node only; the node itself is
  // already in the list.
  if (FAILED(document->GetNumChildren(node, &count))) return;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> child;
    if (SUCCEEDED(document->GetChild(node, i, &child)) && child) CollectSpc(document, child, out);
  }
}

// The file as the properties show it: stored, else found elsewhere.
std::string Located(IAPDocument* document, const std::string& stored) {
  CComPtr<IAPUtilities3> utilities;
  if (FAILED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities3,
                                 reinterpret_cast<void**>(&utilities))) ||
      !utilities)
    return stored;
  long atName = 0, elsewhere = 0;
  BSTR found = nullptr;
  std::string shown = stored;
  // The found path replaces the stored one only when nothing lies at the stored name and a file
  // turned up elsewhere; in any other case the stored name stands.
  if (SUCCEEDED(utilities->LocateFile(document, stored.c_str(), &atName, &elsewhere, &found)) && !atName &&
      elsewhere && found)
    shown = qx::ToUtf8(found);
  // Freed on every outcome of LocateFile: SysFreeString accepts null, and shown already holds its
  // own UTF-8 copy.
  SysFreeString(found);
  return shown;
}

// Every name asked for gets a place in the line, with '-' where the element is null or the read
// fails. For {"cp", "cpk"} with cp read as 1.5 and cpk failing, the result is "cp=1.5 cpk=-".
std::string Attributes(DOMNode* element, std::initializer_list<const char*> names) {
  std::string line;
  for (const char* name : names) {
    std::string value;
    if (!element || FAILED(DomGetAttributeString(element, name, &value))) value.assign(1, '-');
    if (!line.empty()) line += ' ';
    line += name;
    line += '=';
    line += value;
  }
  return line;
}

// Null in gives null out, so a missing element can go straight on to Attributes, which then prints
// dashes.
DOMNode* Child(DOMNode* parent, const char* name) {
  DOMNode* found = nullptr;
  if (!parent || FAILED(DomFindChildElement(parent, name, &found))) return nullptr;
  return found;
}

// Counts matches at any depth below the node, not just direct children, and not the node itself.
// The type check comes first because the cast is valid only for an element.
int CountDescendants(DOMNode* node, const char* name) {
  if (!node || node->getNodeType() != DOMNode::ELEMENT_NODE) return 0;
  auto* e = static_cast<DOMElement*>(node);
  return static_cast<int>(e->getElementsByTagName(qx::XmlText(name))->getLength());
}

}  // namespace

// One quality-data file as the display reads it: parsed once, each
// measurement evaluated once, what a node of it shows kept by name.
struct QualityDisplay::File {
  CQualityDataDoc doc;
  // Holds the messages from opening the file, so that each measurement wanted from an unopened
  // file can list them.
  CXmlErrorHandler errors;
  bool opened = false;
  // Keyed by measurement name alone; the flags need no place in the key because they stay the same
  // for the whole call that owns this map.
  std::unordered_map<std::string, std::string> shown;
};

void QualityDisplay::operator()(qx::host::ProcessView& view, const qx::host::ProcessView::QualityDataCall& call) {
  if (call.method != "Show") {
    out_ << "quality data: " << call.method << '\n';
    return;
  }
  const auto& f = call.flags;
  out_ << "quality data: Show x " << f[0] << " y " << f[1] << " z " << f[2] << ", box-whisker " << f[3]
       << ", control chart " << f[4] << ", process " << f[5] << ", histogram " << f[6] << '\n';
  IAPDocument* document = view.Documents().ProcessDocument();
  if (!document) return;
  CComPtr<IAPPointerList> roots = qx::procmodel::NewPointerList();
  int count = 0;
  if (FAILED(document->GetRoots(roots)) || FAILED(roots->GetLength(&count))) return;
  std::vector<CComPtr<IAPElement>> nodes;
  for (int i = 0; i < count; ++i) {
    CComPtr<IAPNode> root;
    if (SUCCEEDED(roots->GetElement(i, IID_IAPNode, reinterpret_cast<void**>(&root))) && root)
      CollectSpc(document, root, nodes);
  }
  // Declared ahead of files so that it is destroyed after them: locals go in reverse order, and
  // the parsed documents must not outlive the XML platform.
  qx::XmlPlatform platform;
  // Every file once for the whole display, however many nodes show it.
  std::unordered_map<std::string, std::unique_ptr<File>> files;
  for (const CComPtr<IAPElement>& node : nodes) ShowNode(document, node, f, files);
}

void QualityDisplay::ShowNode(IAPDocument* document, IAPElement* node, const std::array<LONG, 7>& f,
                              std::unordered_map<std::string, std::unique_ptr<File>>& files) {
  CComPtr<IAPSPCMeasurement> spc = QueryAs<IAPSPCMeasurement>(node);
  std::string stored, name;
  SpcNodeText(spc, &IAPSPCMeasurement::GetXmlFileName, &stored);
  SpcNodeText(spc, &IAPSPCMeasurement::GetSpcMeasName, &name);
  const std::string file = Located(document, stored);
  // The file by its name only: where it lies depends on the machine.
  const size_t slash = file.find_last_of('/');
  const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  out_ << "  " << qx::afx::NamePrinter::Line(name) << " (" << qx::afx::NamePrinter::Line(base) << ")\n";
  // The key is the full located path, not the base name, so equally named files in two folders
  // stay apart. A null entry means not yet tried; a file that failed to open keeps its entry and
  // is not opened again.
  std::unique_ptr<File>& read = files[file];
  if (!read) {
    read = std::make_unique<File>();
    read->opened = SUCCEEDED(read->doc.Open(file.c_str(), &read->errors));
  }
  // first is true only when the name was new to this file. The heading above is not part of the
  // kept text, so nodes sharing a measurement still get their own headings.
  auto [shown, first] = read->shown.try_emplace(name);
  if (first) shown->second = Shown(*read, file, base, name, f);
  out_ << shown->second;
}

// Why a measurement cannot be evaluated, naming the file as the node does.
void QualityDisplay::Reasons(std::ostream& out, CXmlErrorHandler& errors, const std::string& file,
                             const std::string& base) {
  out << "    cannot be evaluated\n";
  for (long i = 0; i < errors.GetCount(); ++i) {
    const char* text = nullptr;
    long flag = 0;
    if (FAILED(errors.GetMessage(i, &text, &flag)) || text == nullptr || flag != 0) continue;
    std::string line = text;
    // With file "/d/q.xml" and base "q.xml", "/d/q.xml: bad" becomes "q.xml: bad" and the search
    // resumes at 5, past the inserted name. An empty file name has to be excluded: it would match
    // at every position and the loop would not end.
    for (size_t at = 0; !file.empty() && (at = line.find(file, at)) != std::string::npos; at += base.size())
      line.replace(at, file.size(), base);
    out << "    " << qx::afx::NamePrinter::Line(line) << '\n';
  }
}

std::string QualityDisplay::Shown(File& read, const std::string& file, const std::string& base,
                                  const std::string& name, const std::array<LONG, 7>& f) {
  std::ostringstream out;
  if (!read.opened) {
    Reasons(out, read.errors, file, base);
    return out.str();
  }
  // A handler of its own for this evaluation keeps one measurement's messages from appearing under
  // another.
  CXmlErrorHandler errors;
  DOMNode* measurement = nullptr;
  if (FAILED(read.doc.AnalyzeMeasurement(name.c_str(), &errors, &measurement))) {
    Reasons(out, errors, file, base);
    return out.str();
  }
  // Prints one line for each annotation kind whose flag f[3] to f[6] is set, each starting with
  // the label: empty for a single value, "x: " and the like for a component.
  auto kinds = [&](const char* label, DOMNode* m) {
    if (!m) {
      out << "    " << label << "not found\n";
      return;
    }
    DOMNode* xbars = Child(m, "xbars");
    if (f[3]) out << "    " << label << "box-whisker " << Attributes(Child(m, "boxwhisker"), {"_25", "mn", "_75", "col"}) << '\n';
    if (f[4])
      out << "    " << label << "control chart " << Attributes(xbars, {"xbb", "lclx", "uclx"})
          << " rule hits=" << CountDescendants(m, "xstr") << '\n';
    if (f[5]) out << "    " << label << "process " << Attributes(xbars, {"cp", "cpk", "pp", "ppk"}) << '\n';
    if (f[6]) out << "    " << label << "histogram " << Attributes(Child(m, "histo"), {"nbins", "bincnt", "curve"}) << '\n';
  };
  const bool value = measurement && qx::XmlNameEquals(measurement->getNodeName(), "spcvalue");
  const bool xyz = measurement && qx::XmlNameEquals(measurement->getNodeName(), "spcxyz");
  if (value) {
    kinds("", measurement);
  } else if (!xyz) {
    out << "    not in the file\n";
  } else {
    // A coordinate measurement shows the components its report flags pick.
    xercesc::DOMNodeList* parts =
        static_cast<DOMElement*>(measurement)->getElementsByTagName(qx::XmlText("spcvalue"));
    // Components are matched by position: the first spcvalue is x, the second y, the third z. With
    // f[0] and f[2] set and two spcvalue elements, x prints its figures and z prints "not found".
    const char* axes[] = {"x: ", "y: ", "z: "};
    for (int a = 0; a < 3; ++a)
      if (f[a]) kinds(axes[a], a < static_cast<int>(parts->getLength()) ? parts->item(a) : nullptr);
  }
  return out.str();
}

}  // namespace qxhost
