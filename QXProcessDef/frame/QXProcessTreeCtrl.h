#pragma once
// The window of the process tree, one per process view: one QXTreeItemData
// per item and an index (element, item type) -> item, the image lists, the
// mouse and notification handling, the context menus and their commands,
// and most of the document's preference values.
//
// Members come from several areas: QXProcessTreeCtrl.cpp (the control,
// its items, menus, commands, check states, preferences),
// QXProcessTreeEdit.cpp (the parent/child rule, save and preferences;
// deletion in QXProcessTreeDelete.cpp), QXProcessTreePrefs.cpp (the
// settings kept on the process root), tree/ (node creation, the element
// dispatch, cut, copy, paste, paste link, JT links and imports, document
// import, export and update), QXProcessTreeSim.cpp (simulation
// state queries) and ../simulation/ (results, printing, new nodes,
// validation, and the openers of the preference sheet and the transparency
// dialog). The stored results' state is a record of its own the control
// holds (simulation/QXStoredResults), and so is the clipboard slot
// (model/CClipboardSlot); the document edits the commands ask for are the
// model's (model/: the reference search, the paste, the delete, the save's
// loss of a cut node, the point features of an import).
#include <array>
#include <list>
#include <map>
#include <memory>
#include <memory_resource>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "afx/imagelist.h"
#include "afx/treectrl.h"
#include "com/ptr.h"
#include "core/IQXTreeControl.h"
#include "core/QXChildNames.h"
#include "core/QXProcessDefInterfaces.h"
#include "core/QXTreeItemTypes.h"
#include "frame/QXSaveRoom.h"
#include "model/CClipboardSlot.h"
#include "model/CReferenceSearch.h"
#include "model/QXReferenceMap.h"
#include "simulation/QXStoredResults.h"
#include "tree/QXSheetTrace.h"
#include "tree/QXTreeLimits.h"

class CCyclePointCloudDialog;
class CQXProcessTreeView;
struct IToleranceLibrary;
class JtNode;
class JtPath;


namespace qx::simulation {
class HeldPreferences;
struct DocumentPreference;
}  // namespace qx::simulation

// Also the source its stored-results record asks of the document and view.
class CQXProcessTreeCtrl : public CTreeCtrl, public IQXTreeControl, private QXStoredResults::Source {
 public:
  CQXProcessTreeCtrl();
  ~CQXProcessTreeCtrl() override;

  // --- The control (items, lookup, messages) ---
  BOOL Initialize(CQXProcessTreeView* owner);
  void GetTreeView(CQXProcessTreeView** view) const {
    if (view) *view = m_ownerView;
  }
  CQXProcessTreeView* TreeView() const { return m_ownerView; }
  // position: after the parent's child of that index; kLastPosition (-1)
  // appends, kFirstPosition puts the item first.
  static constexpr int kLastPosition = -1;
  static constexpr int kFirstPosition = -2;
  HTREEITEM InsertItem(const char* label, int image, IAPElement* element, long type, HTREEITEM parent, int position);
  HTREEITEM FindItem(long type, IAPElement* element) const override;
  // Relabels an item (keeping the index of sibling names in step).
  BOOL SetItemText(HTREEITEM item, const char* text);
  // keepDisplays: the document took the element out of its place, and what
  // the tree shows of its subtree is kept for the element's return
  // (RestoreDisplays) or its deletion (ForgetDisplays).
  bool RemoveItem(HTREEITEM item, bool keepDisplays = false);
  BOOL FreeItemData(HTREEITEM item, BOOL recursive);
  // The element is back in the process (a store puts it back where it
  // was, a paste or its take-back elsewhere): its subtree's items show
  // again what they showed when it was taken out, and the selection comes
  // back to it.
  void RestoreDisplays(IAPElement* element);
  // The element left the document: nothing waits for its return.
  void ForgetDisplays(IAPElement* element);
  // Every item goes with its record and the indexes over them; the
  // document is not touched.
  void EmptyTree();
  QXTreeItemData* ItemData(HTREEITEM item) const {
    return item ? reinterpret_cast<QXTreeItemData*>(GetItemData(item)) : nullptr;
  }
  // The image an operation's item shows for its active state and update
  // mark, else image unchanged.
  static int OperationImage(IAPElement* element, long type, int image);
  // The image the fill gives the item's element (what a mark replaces).
  int NormalImage(HTREEITEM item) const;
  CImageList& NormalImages() { return m_normalImages; }
  IAPDocument* Document() const override { return m_document; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // --- Context menus, dispatch, tree commands and menu-state queries ---
  void ShowContextMenu(HTREEITEM item, int x, int y);
  void AdjustContextMenu(HTREEITEM item, HMENU menu);
  void DispatchCommand(HTREEITEM item, UINT command);
  BOOL OnShowToleranceLibrary();
  BOOL OnHideToleranceLibrary();
  // Marks the library hidden; asks about a changed library and closes it.
  HRESULT CloseToleranceLibrary();
  // The same in two steps for a view's close, which may yet not happen:
  // the question first (before the document's), the window only once the
  // view goes; until then the library stays shown and in use.
  void OfferToSaveToleranceLibrary();
  void EndToleranceLibrary();
  // Whether the library has its window (made and not closed since).
  bool ToleranceLibraryOpen() const;
  BOOL OnUpdateFromToleranceLibrary();
  BOOL OnCustomOperationReport(HTREEITEM item);
  BOOL OnTransparency(HTREEITEM item);
  BOOL OnToggleInactive(HTREEITEM item);
  BOOL OnActivateAllAsmOps(HTREEITEM item);
  BOOL OnActivateAllCustomAsmOps(HTREEITEM item);
  BOOL OnActivateAllKinematicOps(HTREEITEM item);
  BOOL OnDeactivateAllAsmOps(HTREEITEM item);
  BOOL OnDeactivateAllCustomAsmOps(HTREEITEM item);
  BOOL OnDeactivateAllKinematicOps(HTREEITEM item);
  BOOL ActivateAllOperations(HTREEITEM item);
  BOOL DeactivateAllOperations(HTREEITEM item);
  BOOL OnDeleteStoredResults();
  BOOL OnResetToleranceSimulationMode();
  BOOL OnAnimatePrincipalComponent(HTREEITEM item, int component);
  BOOL IsReadScanMenuItemEnabled();
  BOOL IsViewScanMenuItemEnabled();
  BOOL IsDeleteScanMenuItemEnabled();
  BOOL IsShowScanMenuItemEnabled();
  BOOL IsScanNormalMenuItemEnabled();
  BOOL IsShowScanChecked();
  BOOL IsScanNormalChecked();
  BOOL IsTolLibChecked();
  void SetShowScanCheck(int value);
  void SetScanNormalCheck(int value);
  // Shows (1) or hides (anything else) the library; FALSE when it could
  // not be shown.
  BOOL SetTolLibCheck(int value);
  HRESULT RefreshScanPointDisplay();
  void EndPointCloudCycle();
  // How point clouds are drawn: shape 0 circle, 1 square; colour
  // components 0 to 1.
  struct ScanPointPrefs {
    int shape = 0;
    double size = 1.0;
    double inSpec[3] = {0, 1, 0};
    double outOfSpec[3] = {1, 0, 0};
    double normalScale = 1.0;
  };
  ScanPointPrefs GetScanPointPrefs() const;
  void SetScanPointPrefs(const ScanPointPrefs& prefs);
  // The colours and scale as the view draws a scan point: in-spec,
  // out-of-spec, normal scale.
  static std::array<double, 7> ScanPointColours(const ScanPointPrefs& prefs);
  HRESULT StoreResults();

  // --- Display helpers ---
  BOOL HasStoredResults(HTREEITEM item);
  // Seven kind flags (1 show, 0 hide, anything else leaves the kind).
  BOOL SetKindVisibility(HTREEITEM item, int parts, int features, int tolerances, int measurementOps,
                         int assemblyOps, int spc, int kinematicOps, BOOL recursive) override;
  BOOL ShowNormal(IAPElement* element);
  BOOL HideNormal(IAPElement* element);
  // The grid points of a feature, tracked as its normal is.
  BOOL ShowGridPoints(IAPElement* element, BOOL show);
  BOOL ShowDatumAnnotations(HTREEITEM item, BOOL show) override;
  // Removes every object feature, then every target feature, of a
  // constraint, each list from its last index down.
  static void ClearConstraintFeatures(IAPConstraint* constraint);

  // --- Check states and annotations ---
  BOOL IsDisplayable(long type) const;
  int ComputeVisibilityState(HTREEITEM item);
  void RefreshVisibility(HTREEITEM item, BOOL self, BOOL ancestors);
  BOOL SetVisibilityState(HTREEITEM item, int state);
  BOOL GetVisibilityState(HTREEITEM item, int* state);
  BOOL GetVisibleElements(int* count, IAPPointerList* list, int maxCount, int* states);
  BOOL ToggleVisibility(HTREEITEM item);
  BOOL ShowElement(HTREEITEM item, BOOL recurse) override;
  BOOL HideElement(HTREEITEM item, BOOL recurse);
  BOOL ShowItemAnnotation(HTREEITEM item, BOOL show);
  BOOL DeleteItemAnnotation(HTREEITEM item);
  BOOL HighlightItem(HTREEITEM item, BOOL on);

  // --- Multiple selection and deletion ---
  BOOL OnSelectIndividualElements();
  BOOL OnSelectMultipleElements();
  BOOL OnCancelMultipleSelect();
  // Every marked node still in the process deleted as one edit, after one
  // question for them all (No keeps those something staying refers into):
  // TRUE; E_FAIL when the model could not be asked whether a marked node
  // is still in the process, or the removal's failure.
  HRESULT OnDeleteMultipleSelection();
  BOOL AddToMultipleSelection(HTREEITEM item);
  // Takes a mark off: the item shows its normal image again.
  void Unmark(HTREEITEM item);
  const std::vector<CComPtr<IAPElement>>& RangeSelection() const { return m_rangeSelection; }
  int MultipleDeleteAnswer() const { return m_multipleDeleteConfirmation; }
  // The elements marked one by one, in deletion order (counted references).
  const std::vector<CComPtr<IAPElement>>& IndividualSelection() const { return m_individualSelection; }
  // On a deletion list: its item shows the mark, whatever else changes.
  bool IsMarkedForDeletion(IAPElement* element) const;

  // --- Document preferences and stored settings ---
  // Opens a new modeless "Process Document Preferences" sheet at the page
  // (0 General to 5 Point Cloud). E_FAIL without a process view.
  HRESULT ShowDocumentPreferences(int page);
  BOOL GetAnimAndSimPrefs(int* sbsCycles, int* sbsSteps, int* mcSimulations, LONG* hlmWithMc, float* mcAmplitude,
                          LONG* animateMc, LONG* showStatusBar, float* hlAmplitude, int* hlCycles,
                          LONG* sbsShowsProblems, int* hlSteps) const;
  // The eleven values in the getter's order; unchecked (the Simulation
  // page keeps them in range).
  BOOL SetAnimAndSimPrefs(int sbsCycles, int sbsSteps, int mcSimulations, LONG hlmWithMc, float mcAmplitude,
                          LONG animateMc, LONG showStatusBar, float hlAmplitude, int hlCycles, LONG sbsShowsProblems,
                          int hlSteps);
  HRESULT GetMscWithMcFlag(LONG* flag) const;
  HRESULT GetExtremeSimulationFlag(LONG* flag) const;
  HRESULT GetProcessRptSigmaLevel(LONG* level) const;
  HRESULT GetToleranceSigmaLevel(LONG* level) const;
  // A value the run reads that a setter changes is a change of the document
  // at once (see WriteHeld).
  void SetMscWithMcFlag(LONG flag);
  void SetExtremeSimulationFlag(LONG flag);
  void SetProcessRptSigmaLevel(LONG level);
  void SetToleranceSigmaLevel(LONG level);
  // 0 geometric tolerances, 1 statistical, 2 synchronized, 3 part-based
  // correlated measurement data; stored as its data-source code.
  int GlobalSimulationMode() const;
  void SetGlobalSimulationMode(int mode);
  BOOL GetDefaultReportKinds(int** kinds, int* count);
  BOOL SetDefaultReportKinds(const int* kinds, int count);
  BOOL GetProcessAnnotationPrefs(int** prefs, int* count);
  BOOL SetProcessAnnotationPrefs(const int* prefs, int count);
  BOOL GetSpcXyzReportFlags(int* x, int* y, int* z) const;
  BOOL SetSpcXyzReportFlags(int x, int y, int z);
  // The settings kept on the process root, read and written at once. A
  // document without a root reads the defaults (4 places, cutoff 1.0, 1.0
  // MSC, offsets 0.1 and 1.0, no interference builds: the table's) and
  // writes nothing.
  HRESULT GetReportDecimalPlaces(int* places);
  HRESULT SetReportDecimalPlaces(int places);
  HRESULT GetHlmCutoffPercent(double* percent);
  HRESULT SetHlmCutoffPercent(double percent);
  HRESULT GetMscShownCount(double* count);
  HRESULT SetMscShownCount(double count);
  HRESULT GetAssemblyOffsetParams(double* offset, double* angle);
  HRESULT SetAssemblyOffsetParams(double offset, double angle);
  HRESULT GetAcceptInterferenceBuilds(long* accept);
  HRESULT SetAcceptInterferenceBuilds(long accept);
  // Search paths in their stored form (each folder ending in a separator
  // and ';').
  const std::string& XmlSearchPath() const;
  void SetXmlSearchPath(const std::string& path);
  void SetJtSearchPath(const std::string& path) { m_jtSearchPath = path; }
  // As SetJtSearchPath, the old one handed back; never throws.
  void SwapJtSearchPath(std::string& path) noexcept { m_jtSearchPath.swap(path); }
  // 0 ASME 1994, 1 ISO.
  long GdtStandard() const;
  void SetGdtStandard(long standard);
  long AnnotationLeaderLine() const;
  long ShowMeasurementDescription() const;
  void SetAnnotationFlags(long leaderLine, long showDescription);
  // What "Display All Includes" shows of a subtree; never stored.
  struct DisplayFilters {
    int parts, features, tolerances, measurementOps, assemblyOps, kinematicOps;
  };
  DisplayFilters GetDisplayFilters() const;
  void SetDisplayFilters(const DisplayFilters& filters);
  // The transparency dialog's last applied values, for the next dialog.
  void GetRememberedTransparency(float* parts, float* features) const {
    if (parts) *parts = m_partTransparency;
    if (features) *features = m_featureTransparency;
  }
  void SetRememberedTransparency(float parts, float features) {
    m_partTransparency = parts;
    m_featureTransparency = features;
  }
  // The simulation mode as the document stores it.
  int VariationDataSource() const;

  // --- Host file search path ---
  // Adds the folders ('*' or ';' after each) to the JT search path and to
  // the host's file search path, each folder once. E_FAIL, said in a box,
  // when the host path cannot be reached, read or written, or would pass
  // its 2048 characters; the JT search path takes the folders all the same.
  HRESULT MergeSearchPath(const char* paths) override;
  const std::string& JtSearchPath() const { return m_jtSearchPath; }

  // --- Editing and document input/output ---
  BOOL CheckChildRule(HTREEITEM parentItem, IAPElement* child, std::string& message);
  // As above, for a caller that has classified the child already; keptName
  // gets the child's name when the check left it as it was.
  BOOL CheckChildRule(HTREEITEM parentItem, IAPElement* child, std::string& message, const long* knownType,
                      std::optional<std::string>* keptName);
  BOOL MakeUniqueName(HTREEITEM parentItem, std::string& name);
  BOOL IsChildNameUnique(HTREEITEM parentItem, const std::string& name) const;
  // A fill is about to add `count` children under parentItem.
  void ExpectChildren(HTREEITEM parentItem, int count);
  // Memory for a save of the view as it is now is kept aside (QXSaveRoom),
  // as much as the process model says its save takes (a figure it keeps as
  // elements are made and changed): std::bad_alloc when it cannot be, so
  // that what would grow the document past what the view can save ends for
  // want of memory; the Try form says so instead, and Fit keeps what it can
  // and gives back what a smaller document no longer needs, after every
  // few changes (one change among others: the elements changed are counted
  // at the latest when the command that changes them keeps the room). Kept
  // from the open on.
  void KeepRoomToSave();
  bool TryKeepRoomToSave() noexcept;
  // As FitRoomToSave, counted now: what the view holds has shrunk.
  void RefitRoomToSave() noexcept;
  std::size_t SaveRoomHeld() const { return m_saveRoom.Held(); }
  void FitRoomToSave() noexcept;
  // While one lives, a node the document adds is one change among others
  // for the room (FitRoomToSave) instead of keeping it: a command that adds
  // many nodes keeps the room once, at its end, inside what takes the
  // command back when it cannot.
  class RoomKeptAtEnd {
   public:
    explicit RoomKeptAtEnd(CQXProcessTreeCtrl& tree) : m_tree(tree), m_was(tree.m_roomKeptAtEnd) {
      tree.m_roomKeptAtEnd = true;
    }
    ~RoomKeptAtEnd() { m_tree.m_roomKeptAtEnd = m_was; }
    RoomKeptAtEnd(const RoomKeptAtEnd&) = delete;
    RoomKeptAtEnd& operator=(const RoomKeptAtEnd&) = delete;

   private:
    CQXProcessTreeCtrl& m_tree;
    bool m_was;
  };
  // A node the document adds keeps the room (no RoomKeptAtEnd lives).
  bool KeepsRoomForEachNode() const { return !m_roomKeptAtEnd; }
  // While set, an insert leaves its parent's check state alone: a fill
  // refreshes each parent once, after its last child.
  void DeferParentRefresh(bool defer) { m_deferParentRefresh = defer; }
  BOOL IsChildTypeAllowed(long parentItemType, long childItemType) const;
  BOOL GetNodeCategory(long itemType, long* category) const;
  // The nodes the parent/child rule refused (counted references).
  const std::vector<CComPtr<IAPNode>>& RejectedNodes() const { return m_rejectedNodes; }
  void DeleteRejectedNodes();
  // The window of a node type, in edit or create mode: 1 opened (or the
  // type has none), 0 gave up, E_FAIL refused (a pattern of another kind,
  // a failing model call).
  int OpenElementDialog(IAPElement* element, long type, IAPElement* parent, BOOL create, BOOL datumsPage);
  // The sheet of a feature type (pin, hole, tab, slot, plane, point,
  // general surface, tapered pin and hole), built and shown modeless: 1
  // opened, 0 gave up, E_FAIL refused by the pattern it would go into.
  int OpenFeatureDialog(IAPElement* element, long type, IAPElement* parent, BOOL create, IProcessViewManager* view,
                        IQXProcessDefMgr* manager);
  // The sheet of the document's default feature of a type (no element, no
  // parent), built and shown modeless: 1 opened, 0 not a feature type or
  // the sheet gave up.
  static int OpenDefaultFeatureDialog(long type, IProcessViewManager* view, IQXProcessDefMgr* manager);
  BOOL OnProperties(HTREEITEM item, BOOL datumsPage);
  // Observes every window the element dispatch builds, with its arguments
  // (tests); empty to stop.
  void SetSheetTrace(qx::tree::SheetTrace trace) { m_sheetTrace = std::move(trace); }
  // Whether nodes growing so may come in under the item's node: false, and
  // the reason shown after refused ("The part cannot be added there"), when
  // they would pass either limit of the tree. Every command that makes or
  // moves nodes asks before it changes anything.
  bool KeepsTreeLimits(HTREEITEM parentItem, const QXTreeLimits::Growth& growth, const char* refused);
  // The flag is the dispatcher's and changes nothing.
  BOOL OnCreateNode(long nodeType, HTREEITEM parentItem, BOOL flag);
  // newElement receives the new element without a reference of its own.
  BOOL CreateAssemblyNode(const char* name, HTREEITEM parentItem, IAPElement** newElement);
  BOOL CreateGroupNode(const char* name, HTREEITEM parentItem, IAPElement** newElement);
  HTREEITEM CreatePartNode(const char* name, HTREEITEM parentItem, IAPElement** newElement, BOOL fixture);
  int PartCounter() const { return m_newPartCounter; }

  // Cut and copy into the clipboard slot (model/CClipboardSlot), which
  // makes a copy whole and is whole itself: a command that fails leaves
  // the slot and the document as they were.
  BOOL OnCut(HTREEITEM item);
  BOOL OnCopy(HTREEITEM item);
  // The clipboard slot.
  IAPNode* ClipboardNode() const { return m_slot.Node(); }
  IAPNode* ClipboardParent() const { return m_slot.Parent(); }
  int CopyFlag() const { return m_slot.CopyFlag(); }
  // Before a held cut node is lost: the references into it, found and
  // confirmed as a delete's are. S_OK to go on, S_FALSE when the user keeps
  // the node, E_FAIL when the search failed (why says what could not be
  // read; the caller tells it); a copy is never asked about.
  HRESULT ConfirmLosingCutNode(QXReferenceMap* affected, std::string* why);
  // The question before a cut node is lost (caption as the command's), then
  // ConfirmLosingCutNode: S_OK to go on, S_FALSE when the user keeps it,
  // E_FAIL when the search failed (told).
  HRESULT MayLoseCutNode(const char* caption, QXReferenceMap* losing);
  // Empties the slot; a cut node leaves the process as a deleted node does
  // (whatever names it hears it), a copy lets go of the constraints and
  // references that name the document's elements. false (slot kept) on a
  // failure.
  bool ReleaseClipboardNode();

  // Paste and insert; reference is the sibling the node goes next to, null
  // for a parent without children. The paste itself is the model's
  // (model/CPasteEdit): whole or none of itself.
  BOOL OnPaste(HTREEITEM item);
  // 1 with an empty slot or when the user keeps a cut node, 0 or E_FAIL on
  // a failure, else the result of SetPartItemLinked.
  int OnPasteLink(HTREEITEM item);
  BOOL OnInsert(HTREEITEM item, BOOL after);
  BOOL PasteInto(HTREEITEM parentItem, IAPElement* reference, BOOL after);
  // 1 refused or cancelled (or no node), 0 nothing to delete or the search
  // failed, E_FAIL when a part's children cannot be counted, else the
  // result of the deletion.
  HRESULT OnDelete(HTREEITEM item);
  // The search for what stands against a delete or a paste, over the
  // document and the slot (model/CReferenceSearch).
  CReferenceSearch Search() const { return CReferenceSearch(m_document, &m_slot); }
  // The pairs that stand against deleting element; FALSE when the search
  // failed, why saying what could not be read. A constraint that no
  // operation holds is no reference.
  BOOL FindAffectedElements(IAPElement* element, QXReferenceMap* affected, bool* nothingAffected,
                            std::string* why = nullptr);
  // Lists the referring elements and asks: S_OK when the action may go on,
  // S_FALSE when the user declines, E_FAIL (why saying what could not be
  // read) when the list cannot be made: never taken as the user's answer.
  HRESULT ConfirmAffectedElements(QXReferenceMap pairs, std::string* why = nullptr);
  // The same question for lines already made (S_OK with none).
  HRESULT ConfirmLines(const std::vector<std::string>& lines);
  // A search's failure told: the command's own text, then why.
  static void TellSearchFailure(const char* failure, const char* caption, const std::string& why);
  BOOL OnNewAssembly(HTREEITEM parent);
  BOOL OnNewPart(HTREEITEM parent);
  BOOL OnNewFixture(HTREEITEM parent);
  BOOL OnNewGroupNode(HTREEITEM parent);
  // JT links and imports.
  BOOL OnLinkJt(HTREEITEM item, BOOL link);
  BOOL OnImportJtAssembly(HTREEITEM item, BOOL collapsed);
  BOOL OnImportJtPart(HTREEITEM item);
  // Switches a part's item between linked (90) and without geometry (91).
  BOOL SetPartItemLinked(HTREEITEM item, BOOL linked);
  // The structure under node imported under parentItem's node (the model's
  // JtImport), whole or nothing; path is not read.
  BOOL ImportJtNode(JtNode* node, const std::string& prefix, HTREEITEM parentItem, BOOL collapsed,
                    const JtPath& path);
  // The file of the last assembly import.
  const std::string& JtAssemblyPath() const { return m_jtAssemblyPath; }
  // Longest path an assembly import takes.
  static constexpr size_t kMaxJtAssemblyPath = 1025;
  BOOL OnImportDocument(HTREEITEM item);
  BOOL OnImportPointFile(HTREEITEM item);
  BOOL OnExportDocument(HTREEITEM item);
  BOOL OnUpdateFromDocument(HTREEITEM item);
  // S_OK saved, S_FALSE cancelled by the user, E_FAIL failed.
  HRESULT OnSave(BOOL freeSimulation);
  // Takes the root's preferences, bounded as the pages bound them; S_FALSE
  // when a value the run reads was refused (the bounded one is stored).
  HRESULT LoadPreferences();
  HRESULT StorePreferences();
  // The same onto the process root of another document (a copy of this one).
  HRESULT StorePreferencesOn(IAPNode* root);
  // What a save now would write that the last save (or the open) did not,
  // as a person names it: "the process document" (its nodes, preferences
  // and search path), "the simulation results" (a run's, which a save
  // stores), "the tolerance library" (the library window's changes, which
  // its own save keeps); empty when nothing. None when it cannot be told
  // (memory ran out on the way).
  std::optional<std::vector<std::string>> UnsavedParts();
  // The document as the view holds it once the open has handed it all it
  // takes (the tree, the preferences, the search path, the stored results
  // as holding or not) is the one its file holds, and the view keeps the
  // room to save it: std::bad_alloc when it cannot, and the view is not to
  // open.
  void TakeDocumentAsOpened();
  // The document as it stands is the one a save just wrote, from the text
  // that save wrote.
  void TakeDocumentAsWritten();
  // The value of a document preference (a row of the preference table) as
  // the document holds it now, a list or a text by its hash; none for a
  // name the table does not hold.
  std::optional<double> HeldPreference(std::string_view key) override;
  BOOL OnShowNormals(HTREEITEM item, BOOL show);
  BOOL OnHideNormals(HTREEITEM item, BOOL all);
  BOOL OnShowOperationNormals(HTREEITEM item, BOOL show);
  BOOL OnHideOperationNormals(HTREEITEM item, BOOL hide);
  BOOL OnShowGridPoints(HTREEITEM item, BOOL show);
  BOOL OnOpenPointCloudFile(HTREEITEM item);
  // The most points one import of a point file or a point cloud brings: a
  // million points take more than a gigabyte in a view. A file of more is
  // refused before any point is made.
  static constexpr std::size_t kMaxImportedPoints = 1000000;
  BOOL OnCyclePoints(int template_, HTREEITEM item);
  BOOL OnDeleteScanPoints(HTREEITEM item);
  BOOL OnShowScanPoints(HTREEITEM item);
  BOOL OnShowScanNormals(HTREEITEM item);
  BOOL ShowScanPoints(IAPElement* part, BOOL show);
  BOOL HasScanPoints(HTREEITEM item);
  // The point cloud opened last: its file, header and node; the cycle
  // dialog made last (owned: a new one replaces and destroys it).
  const std::string& PointCloudFile() const { return m_pointCloudFile; }
  int PointCloudHeaderA() const { return m_pointCloudHeaderA; }
  int PointCloudHeaderB() const { return m_pointCloudHeaderCount; }
  double PointCloudHeaderC() const { return m_pointCloudHeaderC; }
  IAPElement* PointCloudNode() const { return m_pointCloudElement; }
  bool CycleMode() const { return m_cycleMode != 0; }
  CCyclePointCloudDialog* CycleDialog() const { return m_cycleDialog; }
  void SetCycleDialog(CCyclePointCloudDialog* dialog);
  // Removes the normal of every scan point under the node.
  void HideScanNormals(IAPElement* node);

  // --- Simulation, animation, reports ---
  // The stored results' state (QXStoredResults says what it means): every
  // change of the document puts them in question (the change that drops
  // the simulation model), and the state queries below settle it first.
  void StoredResultsInQuestion() { m_storedResults.PutInQuestion(); }
  // The process as it stands now is the one the stored results hold for.
  void TakeStoredResultsAsHolding() { m_storedResults.TakeAsHolding(*this); }
  bool StoredResultsLoaded() const { return m_storedResults.Loaded(); }
  // The document's first root, the process; null when it has none.
  CComPtr<IAPNode> ProcessRoot() const override;
  HRESULT CheckSimModelState(int* hasModel, int* numSimulations, int* hlmDone);
  HRESULT CheckSimModelMeanShiftState(int* hasModel, int* numSimulations, int* meanShiftDone);
  HRESULT ReportSimulationProblems();
  HRESULT StoreResultsIfAvailable();
  BOOL OnValidate(HTREEITEM item);
  BOOL OnAnalyzeGdt(HTREEITEM item);
  BOOL OnCreateAllMeasIcons(HTREEITEM item);
  BOOL OnRemoveAllMeasIcons(HTREEITEM item);
  BOOL OnShowHistogram(HTREEITEM item);
  BOOL OnShowProcessReport(HTREEITEM item);
  BOOL OnDrawBoxWhisker(HTREEITEM item);
  BOOL OnRemoveBoxWhisker(HTREEITEM item);
  BOOL OnShowContributors(HTREEITEM item);
  BOOL OnShowMeanShift(HTREEITEM item);
  BOOL OnPrintReports(HTREEITEM item);
  BOOL OnUpdateStoredResults();

  // --- Results display, printing, new nodes ---
  // Children before the item; measurement and custom measurement
  // operations, each with a reference.
  BOOL CollectMeasurementElements(HTREEITEM item, std::vector<CComPtr<IAPElement>>& elements);
  BOOL ShowReportSelection(int count, const std::vector<CComPtr<IAPElement>>& elements, BYTE* selected,
                           int kindCount, const char* const* kindNames, int* kindFlags);
  // FALSE when the name is reserved by an earlier report or a file of that
  // name lies in the report folder.
  BOOL IsReportNameFree(const char* name);
  const std::vector<std::string>& ReservedReportNames() const { return m_reservedReportNames; }
  // The folder report files go to, ending in '/'; by default a private
  // folder of the user's data folder.
  std::string ReportFolder() const;
  void SetReportFolder(std::string folder);

  // Flags the commands of other areas switch (read by the menu rules).
  BOOL m_individualSelectionMode = FALSE;
  BOOL m_multipleSelectionMode = FALSE;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnItemExpanded(NMHDR*, LRESULT* result);
  void OnItemExpanding(NMHDR*, LRESULT* result);
  void OnSelChanged(NMHDR*, LRESULT* result);
  void OnSelChanging(NMHDR*, LRESULT* result);
  void OnDblClk(NMHDR*, LRESULT* result);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnContextMenu(CWnd* window, CPoint point);
  // The cycle dialog goes with the tree's window.
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The folders into the host's file search path (MergeSearchPath).
  HRESULT MergeIntoHostPath(const std::vector<std::string>& folders);
  // The datum annotation, the normal and the grid points of a feature
  // leave the view (only those this tree made, when onlyTracked).
  void RemoveFeatureDisplays(IAPElement* feature, bool onlyTracked);
  // What the subtree's items show, kept under the item's element before
  // they go (nothing kept when memory runs out for it).
  void KeepDisplays(HTREEITEM item);
  int CheckValueOf(HTREEITEM item) const;
  // The displays of a node about to be deleted and of the features below
  // it that leave with it.
  void RemoveDisplaysOfDeleted(IAPElement* element);
  // Check value of an item (state image minus one), kept counted per parent
  // so that a parent's state is worked out without walking its children.
  void SetCheckValue(HTREEITEM item, int value);
  void ApplyVisibility(HTREEITEM item, int value, int direction);
  // The item (its text's hash given) and its subtree leave the
  // sibling-name and check indexes; takes no memory, so an item the
  // document let go of never stays half known.
  void ForgetSubtree(HTREEITEM item, size_t textHash) noexcept;
  // An item's annotation and the displays this tree made for its element
  // leave the view (memory that runs out there leaves them shown); then its
  // record and its index entry go.
  void RemoveItemDisplays(HTREEITEM item);
  void ForgetItemData(HTREEITEM item) noexcept;

  // Filters of "Display All Includes".
  int m_toleranceFilter = 0;
  int m_featureFilter = 1;
  int m_partFilter = 1;
  int m_measurementOpFilter = 1;
  int m_assemblyOpFilter = 1;
  int m_kinematicOpFilter = 1;
  // The document preferences held while the view is open (apart, so that
  // this header does not carry their table).
  std::unique_ptr<qx::simulation::HeldPreferences> m_preferences;
  std::string m_pointCloudFile;
  CComPtr<IAPDocument> m_document;
  CComPtr<IAPElement> m_pointCloudElement;
  std::string m_jtSearchPath;
  // What a save wrote last (or would have written at the open), as
  // SaveFingerprint gives it; none when it could not be had.
  std::optional<std::uint64_t> m_savedFingerprint;
  // The text a save of the document would write now, as one number: the
  // stored results as the save finds them (forgotten when they no longer
  // hold), the process root with the preferences and the search path this
  // control holds, as the save stores them. What "as saved" means, for the
  // open, a save and every question of what is unsaved.
  std::optional<std::uint64_t> SaveFingerprint();
  // The document as it stands is the one last saved.
  void TakeDocumentAsSaved();
  std::string m_jtAssemblyPath;
  int m_pointCloudHeaderA = 0;
  int m_pointCloudHeaderCount = 0;
  double m_pointCloudHeaderC = 0;
  HTREEITEM m_selectedItem = nullptr;
  int m_measAnnotationState = 0;
  CImageList m_normalImages;
  CImageList m_stateImages;
  CQXProcessTreeView* m_ownerView = nullptr;
  CClipboardSlot m_slot;
  qx::tree::SheetTrace m_sheetTrace;
  std::vector<CComPtr<IAPNode>> m_rejectedNodes;
  int m_newAssemblyCounter = 0;
  int m_newPartCounter = 0;
  int m_newGroupNodeCounter = 0;
  int m_printSettings[2] = {0, 1};
  BYTE m_jtImport = 0;
  int m_printerPortState = 0;
  // Counted references: the lists outlive the elements' removal from the
  // document, and identities are compared through them.
  std::vector<CComPtr<IAPElement>> m_individualSelection;
  std::vector<CComPtr<IAPElement>> m_rangeSelection;
  struct IndexEntry {
    HTREEITEM item;
    QXTreeItemData* data;  // owned; also the item's data value
  };
  // Item records and index nodes come from one pool: a fill makes two of
  // them per item, and the general heap is slow after a large document.
  QXSaveRoom m_saveRoom;
  // What the document's save takes, as the model last said (kept when it
  // cannot say).
  std::size_t m_saveNeed = 0;
  // The model's figure, taken as m_saveNeed; std::bad_alloc when memory
  // runs out for it.
  std::size_t SaveNeed();
  // Changes told since the room was last fitted; it is fitted again at
  // kChangesPerCount of them (a command that changes many elements costs
  // the model a count of each, not one for each change).
  int m_changesUncounted = 0;
  static constexpr int kChangesPerCount = 32;
  bool m_roomKeptAtEnd = false;
  std::pmr::unsynchronized_pool_resource m_itemPool;
  std::pmr::map<QXTreeItemData, IndexEntry, QXTreeItemDataLess> m_index{&m_itemPool};
  QXTreeItemData* NewItemData(long type, IAPElement* element);
  void DeleteItemData(QXTreeItemData* data);
  CCyclePointCloudDialog* m_cycleDialog = nullptr;
  BYTE m_cycleMode = 0;
  BYTE m_showNormals = 0;
  BYTE m_showPoints = 0;
  BYTE m_toleranceLibraryShown = 0;
  HTREEITEM m_rangeAnchor = nullptr;
  HTREEITEM m_rangeEnd = nullptr;
  BYTE m_anchorSet = 0;
  BYTE m_rangeCollected = 0;
  BYTE m_rangeFound = 0;
  int m_multipleDeleteState[4] = {0, 0, 0, 0};
  BYTE m_clickOnItem = 0;
  BYTE m_skipNextSelectionChange = 0;
  int m_multipleDeleteConfirmation = 0;
  CComPtr<IToleranceLibrary> m_toleranceLibrary;
  // Normals and datum annotations this tree asked the view for, removed
  // with their item.
  std::map<IAPElement*, CComPtr<IAPElement>> m_shownNormals;
  std::map<IAPElement*, CComPtr<IAPElement>> m_datumAnnotations;
  std::map<IAPElement*, CComPtr<IAPElement>> m_shownGridPoints;
  // What one item showed when its element's subtree was taken out of the
  // process; an item that showed nothing is not kept.
  struct KeptDisplay {
    CComPtr<IAPElement> element;
    int32_t shown = 0;  // the item's shown flag
    int check = 0;    // its check value
    bool datum = false, normal = false, gridPoints = false, selected = false;
    bool Shows() const { return shown || check || datum || normal || gridPoints || selected; }
  };
  // Per element taken out, its subtree's items in tree order (the element's
  // first, holding the key's reference).
  std::map<IAPElement*, std::vector<KeptDisplay>> m_keptDisplays;
  // Per parent item (null for the top level): its children's texts for the
  // unique-name rule (only parents asked about are indexed), and how many
  // children have each check value.
  static size_t NameHash(const char* text);
  mutable std::unordered_map<HTREEITEM, QXChildNames> m_childNames;
  // The parent's index, built from its children on first use.
  QXChildNames& ChildNames(HTREEITEM parentItem) const;
  std::unordered_map<HTREEITEM, std::array<int, 4>> m_childChecks;
  bool m_deferParentRefresh = false;

  // Results display, printing, new nodes.
  enum class ResultDraw { kHistogram, kProcess, kBoxWhisker };
  BOOL ShowMeasurementResult(HTREEITEM item, ResultDraw draw);
  // One printing run's reports of the selected elements and kinds.
  struct ReportCounts {
    int printed = 0;
    int saved = 0;
    int errors = 0;
  };
  ReportCounts WriteReports(IProcessViewManager5* view, const std::vector<CComPtr<IAPElement>>& elements,
                            const std::vector<BYTE>& selected, const int* kindFlags, const std::string& device,
                            const std::string& folder);
  // The closing step of a printing run: options reset, windows and scene
  // repainted; FALSE when the scene cannot be had, else result.
  BOOL EndPrintRun(IProcessViewManager* view, BOOL result);
  // The owner view's process view; null when it cannot be had.
  CComPtr<IProcessViewManager> ProcessView() const override;
  QXStoredResults m_storedResults;
  // A setter changed a preference the run reads: the document changes at
  // that moment.
  void RunPreferencesWritten(bool changed);
  // Makes the write over the held preferences; one that changes a value the
  // run reads is a change of the document at that moment.
  template <class Write>
  void WriteHeld(Write write);
  // A setting the root keeps, through the row's access: a document without
  // a root reads the row's default and writes nothing. A write that changes
  // a value the run reads is a change of the document at that moment.
  HRESULT ReadRoot(const qx::simulation::DocumentPreference& row, double* value);
  HRESULT WriteRoot(const qx::simulation::DocumentPreference& row, double value);
  // The same into a caller's number, left as it was on a failure.
  template <class T>
  HRESULT ReadRootInto(const qx::simulation::DocumentPreference& row, T* out);
  // The preferences the run reads, onto the process root (an open that
  // refused one).
  void StoreRunPreferences();
  std::vector<std::string> m_reservedReportNames;
  std::string m_reportFolder;
  bool m_reportFolderIsDefault = true;
  int m_printOption = 0;
  int m_saveOption = 0;
  // Transparency last applied by the dialog (0 opaque), never stored.
  float m_partTransparency = 0.0f;
  float m_featureTransparency = 0.0f;
};
