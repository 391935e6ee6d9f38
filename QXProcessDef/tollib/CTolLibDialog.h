#pragma once
// The tolerance library's modeless window: a tree mirroring the
// tolerance-library document (root, groups, classes, tolerances), kept in
// step by the document's events, with the library's id counters, default
// classes and clipboard. Every library operation is a member.
//
// Members live in one source file per area: CTolLibDialog.cpp (window,
// tree, child rule, events, menus), CTolLibEditing.cpp (sheets, default,
// delete, cut, copy, paste, insert), CTolLibSync.cpp (linked process
// features) and CTolLibFileCommands.cpp (library file name, start-up load,
// Open, Import, Save, Save As, Export, emptying the library).
#include <climits>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "afx/dialog.h"
#include "afx/imagelist.h"
#include "afx/treectrl.h"
#include "com/ptr.h"
#include "core/QXChildNames.h"
#include "core/QXProcessDefInterfaces.h"
#include "core/QXTreeItemTypes.h"
#include "files/atomic_file.h"
#include "tollib/CTolLibCounters.h"

class IQXTreeView;
class IQXTreeControl;
class CFeatData;
class CMenu;
class CTolLibFile;

class CTolLibDialog : public CDialog {
 public:
  static constexpr UINT IDD = 404;
  static constexpr int kTreeId = 656;

  CTolLibDialog(IQXTreeView* treeView, IQXTreeControl* treeCtrl, CWnd* parent = nullptr);
  // A dialog that never opens its window, on a view's documents: its tree
  // is hidden, so what it does reaches the library document alone.
  explicit CTolLibDialog(IProcessViewManager* view);
  ~CTolLibDialog() override;

  // ---- window ----
  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;
  // Document events: 1 relabels, 3 and 5 remove, 4 adds.
  virtual HRESULT Notify(unsigned short cmd, IAPElement* element, unsigned long length,
                         const unsigned char* message);

  // ---- what the library's other parts reach ----
  IAPDocument* LibraryDocument() const { return m_libraryDocument; }
  IAPDocument2* LibraryDocument2() const { return m_libraryDocument2; }
  IAPDocument* ProcessDocument() const { return m_processDocument; }
  IAPDocument2* ProcessDocument2() const { return m_processDocument2; }
  IProcessViewManager* ProcessView() const { return m_processView; }
  IQXProcessDefMgr* Manager() const { return m_manager; }
  IQXTreeView* TreeView() const { return m_pTreeView; }
  IQXTreeControl* TreeCtrl() const { return m_pTreeCtrl; }
  CTreeCtrl* Tree() const { return m_pTree; }
  // The library root's item (null before the tree is filled).
  HTREEITEM RootItem() const;
  // The record of an item (null for none).
  QXTreeItemData* ItemData(HTREEITEM item) const;

  // ---- counters (kinds: 3, 90, 91 groups; 50-55 their class kinds) ----
  // The largest id a class can carry: its library link holds the id as int.
  static constexpr std::uint32_t kLargestClassId = INT_MAX;
  // False for a kind without counter and when the counter is exhausted
  // (at kLargestClassId), with nothing drawn.
  // A new id is drawn above the counter and above every id in use: the
  // library's classes and the links of every open process document, so a
  // link left by a library closed unsaved never meets an unrelated class.
  bool NextClassId(int kind, std::uint32_t* id);
  // Whether NextClassId would hand out an id of the kind now.
  bool ClassIdLeft(int kind);
  // While one lives, the ids in use are gathered once for all the draws
  // (an import or a paste drawing many ids).
  class IdDraws {
   public:
    explicit IdDraws(CTolLibDialog& dialog) : m_dialog(dialog) { ++m_dialog.m_idDrawDepth; }
    ~IdDraws() {
      if (--m_dialog.m_idDrawDepth == 0) m_dialog.m_idsInUse.reset();
    }
    IdDraws(const IdDraws&) = delete;
    IdDraws& operator=(const IdDraws&) = delete;

   private:
    CTolLibDialog& m_dialog;
  };
  // Raises the kind's counter to the ids in use; false for a kind without
  // counter.
  bool RaiseCounterToIdsInUse(int kind);
  // The highest class id in use per class counter (CTolLibCounters order).
  bool GatherIdsInUse(std::array<std::uint32_t, CTolLibCounters::kCount>* highest);
  bool GetClassCounter(int kind, std::uint32_t* value) const;
  bool SetClassCounter(int kind, std::uint32_t value);
  CTolLibCounters& Counters() { return m_counters; }

  // ---- tree ----
  bool PopulateTree();
  bool AddNodeItems(IAPNode* node, HTREEITEM parent);
  // afterIndex: the item goes after that many + 1 child items (first for
  // -1, last when there are fewer).
  HTREEITEM AddElementItem(IAPElement* element, HTREEITEM parent, int afterIndex);
  bool AddToleranceItems(IAPFeature* feature, HTREEITEM featureItem);
  HTREEITEM InsertItem(const char* text, int image, IAPElement* element, long itemType, HTREEITEM parent,
                       int afterIndex);
  HTREEITEM FindItem(long itemType, IAPElement* element) const;
  // Renames the element unique under parent first (kept when refused),
  // then checks the kinds; message gets the refusal text.
  BOOL CheckChildRule(HTREEITEM parent, IAPElement* element, std::string* message);
  bool MakeUniqueName(HTREEITEM parent, std::string* name);
  bool IsNameFree(HTREEITEM parent, const std::string& name) const;
  static long GetNodeCategory(long itemType);
  static bool IsChildAllowed(long parentItemType, long childItemType);
  bool DeleteItemTree(HTREEITEM item);
  bool ReleaseItemData(HTREEITEM item, bool withChildren);
  // Tree item of a new group under parent (null on failure); the element
  // comes back in *group with a reference.
  HTREEITEM CreateGroup(const char* name, HTREEITEM parent, IAPElement** group, BYTE fixture);

  // ---- context menu and commands ----
  void OnContextMenu(CWnd* window, CPoint point);
  void ShowContextMenu(HTREEITEM item, CPoint point);
  void UpdateContextMenu(HTREEITEM item, CMenu* menu);
  void DispatchCommand(HTREEITEM item, UINT command);

  // ---- editing ----
  bool OnAddGroup(HTREEITEM item);
  bool OnAddFeatureClass(long kind, HTREEITEM item);
  bool OpenElementSheet(IAPElement* element, long itemType, IUnknown* parent, int mode, BOOL datumsPage);
  bool SetDefaultClass(HTREEITEM item);
  bool OnProperties(HTREEITEM item, BOOL datumsPage);
  bool OnDelete(HTREEITEM item);
  bool OnCut(HTREEITEM item);
  bool OnCopy(HTREEITEM item);
  bool OnPaste(HTREEITEM item);
  bool OnInsert(HTREEITEM item, BOOL after);
  bool PlaceClipboard(HTREEITEM parent, IAPElement* reference, BOOL after);
  IAPNode* ClipboardNode() const { return m_clipboard; }
  // Empties the clipboard: a cut node is deleted (DeleteNode), so nothing
  // of it stays a default or a template. false, the clipboard and the
  // library as they were, when the delete fails.
  bool ReleaseClipboard();
  // The remembered default class of an item type 50-58 (null for none).
  IAPFeature* DefaultClass(long itemType) const;
  // Sheets opened on library elements and still open; closed first when
  // the library closes.
  void CancelOpenSheets();
  // The sheets that edit an element of the node's subtree or make a class
  // in it, closed as their Cancel would before the subtree leaves the
  // library: what they hold would be stored into nothing.
  void CancelSheetsOn(IAPNode* node);

  // ---- synchronisation with the process document ----
  bool SynchronizeWithPDoc(BOOL calledFromPDoc, BOOL showFeaturesToSever);
  bool SeverAllLibraryLinks(int* approved);
  bool CollectLinkedFeatures(std::vector<CFeatData*>* toSever, std::vector<CFeatData*>* toUpdate);
  bool GetLibraryClassIds(std::vector<long>* holeIds, std::vector<long>* pinIds, std::vector<long>* slotIds,
                          std::vector<long>* tabIds, std::vector<long>* planeIds, std::vector<long>* pointIds);
  // The library's classes by feature code and class id, the first of each
  // kept: one walk over the library for all the classes an update finds.
  using LibraryClassIndex = std::map<std::pair<int, long>, CComPtr<IAPFeature>>;
  // The first library class of that code and class id; on true the caller
  // holds its own reference to *libraryClass.
  static bool FindLibraryClass(const LibraryClassIndex& classes, int featureType, long libraryId,
                               IAPFeature** libraryClass);

  // ---- library file (CTolLibFileCommands.cpp) ----
  bool SetLibraryFileName(const char* name);
  bool GetLibraryFileName(CString* name);
  bool GetLibraryFolder(CString* folder);
  // Start-up load of the process document's library file.
  bool LoadLibraryFile();
  // The host's way in: reads the library file at path into the library
  // document of a view whose library window is not open, and records the
  // file as its process document's library file; without a path, the file
  // the process document names, if any. Without a view the file is only
  // checked. False, with the reason in why, when the file cannot be read;
  // the library is then left as it was.
  static bool ReadViewLibrary(IProcessViewManager* view, const char* path, std::string* why);
  // Writes the library to path; on success records it, copies the DTD
  // beside it and takes the library as its file holds it. A failed write
  // shows its warning and records nothing.
  bool SaveLibraryTo(const char* path);
  // The library file as this window last read or wrote it (unknown when it
  // has read none): a save replaces a file changed since only when the
  // person says so.
  qx::files::FileIdentity LibraryFileIdentity() const;
  // Why the library does not hold all that the library file at path holds,
  // when it was read from that file and could not be read whole; empty
  // otherwise. A save over that file asks first.
  std::string LibraryFileNotReadWhole(const std::string& path) const;
  bool OnOpen(HTREEITEM item);
  bool OnImport(HTREEITEM item);
  bool OnSave(HTREEITEM item);
  bool OnSaveAs(HTREEITEM item);
  bool OnExport(HTREEITEM item);
  bool ClearLibrary();

  // Whether the library differs from its file: whether a save now would
  // write other than it would have as the window last read the file or
  // wrote it (an edit undone, an OK that changed nothing, is no change). A
  // library whose file could not be read, and one whose text cannot be had
  // now (memory, a model read, a bound of the reader), differs.
  bool LibraryDiffers();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  // LibraryDiffers, but memory that runs out before it is known throws.
  bool FingerprintDiffers();
  void TakeDocuments();
  // The library as it stands is what its file holds: just read from it, or
  // found with no file to read.
  void TakeLibraryAsFile();
  // Keeps the identity of the library file read or written.
  void RecordLibraryFileIdentity(const qx::files::FileIdentity& identity);
  // Keeps whether the library was read whole from the file at path: why
  // says what of it is missing (empty: all was read, or written since).
  void RecordLibraryFileRead(const std::string& path, const std::string& why);
  // Builds the parsed file under item (Open's groups in place of the
  // library's), whole or not at all: memory that runs out on the way
  // leaves the library, its defaults and id counters as they
  // were, and false. take makes the new library the window's (false: it
  // cannot, and the build goes as a failed one).
  bool BuildWhole(CTolLibFile& file, HTREEITEM item, bool replace, const std::function<bool()>& take);
  // A linked feature whose class exists, its feature object not made yet:
  // an update makes one object at a time rather than all at once.
  struct PendingFeature {
    CComPtr<IAPElement> element, parent;
    int code;
  };
  bool CollectLinks(std::vector<CFeatData*>* toSever, std::vector<PendingFeature>* toUpdate);
  void InsertElementItem(IAPElement* element);
  void RefreshElementItem(IAPElement* element, unsigned long length, const unsigned char* message);
  void RemoveElementItem(IAPElement* element);
  void Repaint();
  long ItemTypeOf(IAPElement* element) const;
  QXChildNames& ChildNames(HTREEITEM parent) const;
  void NoteChildText(HTREEITEM parent, HTREEITEM item, const std::string& text);
  void ForgetChildText(HTREEITEM parent, HTREEITEM item, const std::string& text);
  void RememberSheet(CWnd* sheet, IAPElement* element, IAPElement* parent);
  // Whether the node lies in the subtree of top (itself included).
  bool IsInSubtree(IAPElement* node, IAPNode* top) const;
  // Takes the node out of the library as Delete does: with its subtree,
  // its annotations and its place in the default lists. The model's delete
  // is whole: false, nothing deleted, when it fails.
  bool DeleteNode(IAPElement* element);
  // Gives the held subtree's classes whose id a class of their kind in the
  // library already has (or an earlier class of the subtree) a new id.
  bool RenumberClashingIds(IAPNode* held);
  void SetBold(HTREEITEM item, bool bold);
  bool IsBold(HTREEITEM item) const;

  CComPtr<IAPDocument> m_processDocument;
  CComPtr<IAPDocument2> m_processDocument2;
  CComPtr<IAPDocument> m_libraryDocument;
  CComPtr<IAPDocument2> m_libraryDocument2;
  IQXTreeView* m_pTreeView = nullptr;
  IQXTreeControl* m_pTreeCtrl = nullptr;
  CComPtr<IQXProcessDefMgr> m_manager;
  CComPtr<IProcessViewManager> m_processView;
  CTreeCtrl* m_pTree = nullptr;
  CTreeCtrl m_tree;
  CImageList m_normalImages;
  CImageList m_stateImages;
  CTolLibCounters m_counters;
  int m_idDrawDepth = 0;
  std::optional<std::array<std::uint32_t, CTolLibCounters::kCount>> m_idsInUse;
  CComPtr<IAPFeature> m_defaults[9];
  struct ItemEntry {
    HTREEITEM item;
    QXTreeItemData* record;  // owned; holds a reference on its element
  };
  // A node under two parents has two items: the first found answers.
  std::multimap<QXTreeItemData, ItemEntry, QXTreeItemDataLess> m_items;
  CComPtr<IAPNode> m_clipboard;
  bool m_clipboardIsCut = false;  // a held cut node is lost if dropped
  bool m_filling = false;         // the first fill of the tree runs
  // Child texts and child counts per parent item: the unique-name rule and
  // last places need no walk over the siblings.
  mutable std::unordered_map<HTREEITEM, QXChildNames> m_childNames;
  std::unordered_map<HTREEITEM, int> m_childCounts;
  struct OpenSheet {
    HWND window;
    CComPtr<IAPElement> element;  // null for a new class
    CComPtr<IAPElement> parent;
  };
  std::vector<OpenSheet> m_openSheets;
  bool m_windowless = false;  // made by ReadViewLibrary
  // The text a save would have written when the library was last what its
  // file holds, as one number (CTolLibFile::Fingerprint); none when it has
  // not been since the window opened.
  std::optional<std::uint64_t> m_fileFingerprint;
};
