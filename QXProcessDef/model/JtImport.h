#pragma once
// JT files into the process document: an assembly file's structure as
// assembly and part nodes (nested, or all under the parent when collapsed),
// one part linked to a file, and a part's link changed or taken off. An
// import is whole or nothing: unless Keep is called, what it made is taken
// out again however it ends (a refused step, memory that runs out).
#include <functional>
#include <memory>
#include <string>

#include "host/processview.h"
#include "jt/JtMatrix4.h"
#include "jt/JtPath.h"
#include "model/WholeImport.h"
#include "procmodel/procmodel.h"

class IQXTreeControl;

// A JT object's reference, given up when the holder goes.
template <class T>
struct JtUnref {
  void operator()(T* object) const {
    if (object) object->unref();
  }
};
template <class T>
using JtHeld = std::unique_ptr<T, JtUnref<T>>;

class JtImport {
 public:
  // An RGB colour, or none.
  struct Color {
    bool set = false;
    double rgb[3] = {0, 0, 0};
  };

  // Under parent of document, through view; tree (may be null) takes the
  // folders the parts' links add to the search path. Throws std::bad_alloc,
  // nothing made, when the import's guard cannot be kept.
  JtImport(IAPDocument* document, IProcessViewManager* view, IAPElement* parent, IQXTreeControl* tree);
  JtImport(const JtImport&) = delete;
  JtImport& operator=(const JtImport&) = delete;

  // False when the import cannot be guarded (no parent or view): nothing
  // may be imported.
  bool Started() const { return m_view && m_whole.Started(); }
  // What the import changed beside the document, given back with its nodes.
  void AlsoUndo(std::function<void()> undo) { m_whole.AlsoUndo(std::move(undo)); }

  // The structure under top (a partition read whole): each part's link is
  // prefix and its partition file, with assemblyFile as its JT assembly.
  // E_FAIL at the first step the model refused.
  HRESULT Assembly(JtNode* top, const std::string& prefix, const std::string& assemblyFile, bool collapsed);
  // One part named name linked to link. E_FAIL when the model refused it.
  HRESULT Part(const std::string& name, const std::string& link, const Color& color);
  // What was made stays.
  void Keep() { m_whole.Keep(); }

  // Links part (under parent) to link, or takes its link off when empty.
  // The store takes the part out and puts it back. E_FAIL, the part as it
  // was, when the model refused a step.
  static HRESULT Link(IProcessViewManager* view, IAPElement* part, IAPElement* parent, const std::string& link,
                      const Color& color, IQXTreeControl* tree);

  // The folders the document's JT files are searched in ('*' or ';' after
  // each), stored in the document for its save. E_FAIL when refused.
  static HRESULT StoreSearchPath(IAPDocument* document, const std::string& path);
  // The node's name property, read whole; false when it has none.
  static bool NodeName(JtNode* node, std::string& name);
  // A name a part's node carries (an assembly's does not).
  static bool IsPartName(const std::string& name);
  // The node's material colour, or that of the last child holding one.
  static Color MaterialColor(JtNode* node);
  // The name of the first part under top whose placement (the transforms
  // on its path multiplied) leaves the finite numbers, which no document
  // holds; empty when every part has its place.
  static std::string UnplacedPart(JtNode* top);

 private:
  HRESULT Node(JtNode* node, IAPElement* parent, const JtPath& path);

  CComPtr<IProcessViewManager> m_view;
  IQXTreeControl* m_tree;
  CComPtr<IAPElement> m_parent;
  WholeImport m_whole;
  std::string m_prefix;
  std::string m_assemblyFile;
  bool m_collapsed = false;
};
