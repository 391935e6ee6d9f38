#pragma once
// The process document, its event sinks and the pointer list that queries fill.
//
// Every call returns an HRESULT (negative: failure) and leaves out-pointers
// null on failure. Changes notify every registered IAPDocEventSink inside the
// changing call, after the change is made.
#include "com/unknown.h"
#include "procmodel/ids.h"
#include "procmodel/types.h"

// Ordered list of interface pointers; members fetched by index from 0 with
// the interface wanted. The list holds a reference on each member.
struct IAPPointerList : IUnknown {
  virtual HRESULT GetLength(int* length) = 0;
  // E_INVALIDARG for an index out of range, E_NOINTERFACE when the member
  // does not answer iid.
  virtual HRESULT GetElement(int index, REFIID iid, void** out) = 0;
  virtual HRESULT AppendElement(IUnknown* element) = 0;
  // Removes the member at index; the later ones move down.
  virtual HRESULT RemoveElement(int index) = 0;

 protected:
  ~IAPPointerList() = default;
};

// Implemented by whoever listens to a document. Events (APDocEvent):
// 1 changed (message: the IID, length sizeof(IID), of the interface whose data
// changed), 3 removed from a parent, 4 added under a parent (already linked),
// 5 deleted from the process. The sink's result is ignored.
struct IAPDocEventSink : IUnknown {
  virtual HRESULT Notify(unsigned short event, IAPElement* element, unsigned long length,
                         const unsigned char* message) = 0;

 protected:
  ~IAPDocEventSink() = default;
};

struct IAPDocument : IUnknown {
  // The root nodes in order, appended to the caller's list; the first is the
  // process root.
  virtual HRESULT GetRoots(IAPPointerList* roots) = 0;
  // Children of a node in document order; index from 0.
  virtual HRESULT GetNumChildren(IAPNode* node, int* count) = 0;
  virtual HRESULT GetChild(IAPNode* node, int index, IAPNode** child) = 0;
  // Parent number index of a node (0 the first). E_FAIL for a root.
  virtual HRESULT GetParent(IAPNode* child, int index, IAPNode** parent) = 0;

  // A new element of a class, attached to nothing. REGDB_E_CLASSNOTREG for a
  // class that is not an element class of this document.
  virtual HRESULT CreateProcessElement(REFCLSID clsid, REFIID iid, void** out) = 0;
  // Appends a node to a parent's children; a null parent makes it a root.
  // A node that already has a parent gains another (a linked node). E_FAIL
  // when the node is already a child of that parent, when it is the parent
  // or one of its ancestors, when nodes would nest more than
  // AP_MAX_NODE_DEPTH levels deep, or when it belongs to another document.
  virtual HRESULT AddChild(IAPNode* parent, IAPNode* child) = 0;
  // Places a node after the child at insertAfter (-1: first place).
  virtual HRESULT InsertChild(IAPNode* parent, IAPNode* child, int insertAfter) = 0;
  // Takes a node from one parent; it survives while referenced.
  virtual HRESULT RemoveChild(IAPNode* parent, IAPNode* child) = 0;
  // Takes a node out of the process with its subtree: detached from every
  // parent, its references dropped from operations, datums and DRFs.
  virtual HRESULT DeleteNodeFromProcess(IAPNode* node) = 0;
  // Copies a node (with its subtree when deep is non-zero) into a new,
  // unattached node of this document. Copied operations have no
  // constraints and copied custom operations no references or values.
  // E_OUTOFMEMORY, no copy made, when memory ran out for it.
  virtual HRESULT CopyNode(IAPNode* node, IAPNode** copy, long deep) = 0;

  // The node's path of names from its root through first parents, joined by
  // ':'. A ':' in a name is written "\:", a '\' that could be misread
  // "\\"; the second and later of equal-named siblings carry "\#n" (n from
  // 2). GetNodeWithCompoundName finds every node so named.
  virtual HRESULT GetCompoundNameForNode(IAPNode* node, char* buffer, long size) = 0;
  virtual HRESULT GetNodeWithCompoundName(const char* name, IAPNode** node) = 0;

  virtual HRESULT RegisterEventSink(IAPDocEventSink* sink) = 0;
  virtual HRESULT UnregisterEventSink(IAPDocEventSink* sink) = 0;

  // Folder list where the document's JT files are looked for.
  virtual HRESULT GetAssemblyDirectorySize(long* size) = 0;
  virtual HRESULT GetAssemblyDirectory(char* buffer, long size) = 0;
  virtual HRESULT SetAssemblyDirectory(const char* directory) = 0;

  // The default feature of each type, appended to the caller's list.
  virtual HRESULT GetDefaults(IAPPointerList* defaults) = 0;
  // Makes a feature the default of its type (replacing the earlier one).
  virtual HRESULT SetFeatureAsDefault(IAPFeature* feature) = 0;

  // Replaces the content with a *.pdo file. On failure the document is
  // untouched and IAPDocument2::GetLastError tells file, line and what is
  // wrong; E_OUTOFMEMORY when memory ran out for the read. Elements of the
  // replaced content stay valid but leave the tree. S_FALSE: read, with
  // parts the read could not make kept as they stand (a feature's face);
  // GetLastError names each ("file:line: node: what"), a line each.
  virtual HRESULT OpenDocument(const char* path) = 0;
  // Writes the document to a *.pdo file (temporary file, then rename).
  virtual HRESULT Save(const char* path) = 0;
  // Copies the roots of another document, with their subtrees and the
  // elements they refer to, under a node of this one (the other document
  // keeps its own elements); E_OUTOFMEMORY, nothing copied, when memory
  // ran out for the copy (GetLastError says so too).
  virtual HRESULT ImportDocument(IAPDocument* source, IAPNode* parent) = 0;

  // The compound name whole, in task memory the caller frees with
  // CoTaskMemFree (null on failure).
  virtual HRESULT GetCompoundNameForNode2(IAPNode* node, char** name) = 0;
  // The first node below start (a null start: below every root) named so,
  // depth first in child order; E_FAIL when there is none.
  virtual HRESULT LookupNodeByName(const char* name, IAPNode* start, IAPNode** node) = 0;

 protected:
  ~IAPDocument() = default;
};

struct IAPDocument2 : IAPDocument {
  // Tolerance-library documents: the library's classes and default classes,
  // those of the tree only (a class taken out of it and not placed again,
  // or never placed, lists in neither).
  virtual HRESULT GetLibraryClasses(IAPPointerList* classes) = 0;
  virtual HRESULT GetLibraryDefaults(IAPPointerList* defaults) = 0;
  virtual HRESULT SetLibraryFeatureAsDefault(IAPFeature* feature) = 0;
  virtual HRESULT SetDefaultLibraryClass(IAPFeature3* feature) = 0;
  // The library dialog's names: SetDefaultFeature makes a feature of this
  // document its default (as SetFeatureAsDefault); SetLibraryDefaultFeature
  // hands this document a library class as default (as
  // SetLibraryFeatureAsDefault).
  virtual HRESULT SetDefaultFeature(IAPFeature* feature) = 0;
  virtual HRESULT SetLibraryDefaultFeature(IAPFeature* feature) = 0;

  // Writes one node and its subtree as a document of its own.
  virtual HRESULT ExportNode(const char* path, IAPNode* node) = 0;
  // Update from a second document, whose first root stands for parent and
  // whose nodes match this document's by their path of names below it.
  // CompareForUpdate appends the pairs of operations that differ (this
  // document's to first, the second's to other, at equal index).
  // ImportForUpdate copies every operation of the second document that is
  // new or differs, linked to this document's namesakes of its features,
  // under the namesake of its parent (else under parent); imported receives
  // the copies. CancelUpdate drops nothing (no state is kept between calls).
  virtual HRESULT CompareForUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* first,
                                   IAPPointerList* other) = 0;
  virtual HRESULT ImportForUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* imported) = 0;
  virtual HRESULT CancelUpdate() = 0;
  // A text that names the node in listings: its kind and compound name.
  virtual HRESULT GetNodeLabel(IAPNode* node, char* buffer, long size) = 0;

  // The message of the last failed OpenDocument ("file:line: what") or
  // Save ("file: cannot <step>: <reason>"), or what the last OpenDocument
  // that answered S_FALSE kept unread.
  virtual HRESULT GetLastError(char* buffer, long size) = 0;

 protected:
  ~IAPDocument2() = default;
};

// Asked by a save that finds at its last look, just before its file is
// replaced, that another has written or replaced that file since the
// document read or saved it, or made it since the save was asked for.
struct IAPReplaceQuestion {
  // TRUE: the file is replaced all the same.
  virtual BOOL ReplaceChangedFile(const char* path) = 0;

 protected:
  ~IAPReplaceQuestion() = default;
};

// Saving with care: what the document knows of its file, and a copy to try
// a change on before the document itself takes it.
struct IAPDocument3 : IAPDocument2 {
  // changed 1 when path names the file this document was last read from or
  // saved to and that file has been written or replaced since; 0 for any
  // other path (one that does not exist included). A save that follows
  // replaces the file as found here without asking again: its caller has
  // chosen to.
  virtual HRESULT IsFileChangedSince(const char* path, long* changed) = 0;
  // Save, with a last look at the file under a lock held until it is
  // replaced: a file changed since this document read or saved it (and
  // since IsFileChangedSince found it so), or at another path one made or
  // changed there since the save was asked for, is replaced only when
  // question (may be null) says so; otherwise E_ABORT, the file as it was
  // found and the reason in GetLastError. IAPDocument::Save is this without
  // a question.
  virtual HRESULT SaveAsking(const char* path, IAPReplaceQuestion* question) = 0;
  // A copy of what a save writes (the roots, the defaults, the assembly
  // directory and every element they reach) and of the nodes listed in also
  // (may be null) with what they reach, left unattached. It shares nothing
  // with this document but the knowledge of its file: a save of the copy
  // counts as a save of this document. The copy has no event sinks.
  virtual HRESULT CopyDocument(IAPPointerList* also, IAPDocument3** copy) = 0;
  // On a copy: its element standing for an element of the document it was
  // copied from, as iid; E_INVALIDARG for any other element.
  virtual HRESULT GetCounterpart(IUnknown* original, REFIID iid, void** counterpart) = 0;
  // What ImportForUpdate (second, parent) would bring now, in the order it
  // brings it: the second document's operations to incoming, and the nodes
  // of this document each goes under to places, at equal index. Each comes
  // alone, without the nodes below it in the second document.
  virtual HRESULT PlanUpdate(IAPDocument* second, IAPNode* parent, IAPPointerList* incoming,
                             IAPPointerList* places) = 0;
  // The text a save writes now, as one number (a 64-bit hash of it): two
  // saves that would write the same text give the same number, so a caller
  // tells whether a save would write anything new without writing. What a
  // save stores first is given: root's preferences written as those that
  // preferences holds (an element of any document; root null: each root's
  // own), the assembly directory as assemblyDirectory (null: its own).
  // Nothing of the document changes.
  virtual HRESULT GetSaveFingerprint(IAPNode* root, IAPNode* preferences, const char* assemblyDirectory,
                                     unsigned long long* fingerprint) = 0;
  // The number GetSaveFingerprint gave for the text the last save of this
  // document to its file wrote, taken from that text as it was written (no
  // second text is made); S_FALSE and 0 while no save has written one.
  virtual HRESULT GetWrittenFingerprint(unsigned long long* fingerprint) = 0;
  // to holds the preferences from holds, every one of them (none when from
  // holds none); either may be of another document. Nothing is told to the
  // sinks: for an element a caller fills to stand for another's.
  virtual HRESULT CopyPreferences(IAPNode* from, IAPNode* to) = 0;
  // The most memory a save of the document takes as it stands, beyond what
  // the document holds: the save writes its text to the file as it makes
  // it, and holds its lists (a few words for each element the document
  // has) and the largest element's piece of the text. Kept by the document
  // as elements are made and changed, each element counted by the writer
  // of its fields without formatting them (stored results by their count),
  // so that asking costs what changed since the last time. Nothing of the
  // document changes; E_OUTOFMEMORY when memory runs out for the count.
  virtual HRESULT GetSaveRoom(unsigned long long* bytes) = 0;
  // What GetSaveRoom gives once each of the count operations (measurement
  // or custom operations of this document) holds the simulation results a
  // store would give it: values[i] sample values and contributors[i]
  // contributors whose names come to names[i] bytes, in place of the
  // values and contributors it holds. Beside the save's own figure for the
  // operation's piece, counted as a stored operation's is, it holds the
  // memory the store takes for them. Nothing of the document changes: the
  // figure of a run before its results are stored. E_INVALIDARG for an
  // element that stores no results; E_OUTOFMEMORY as GetSaveRoom.
  virtual HRESULT GetSaveRoomWithResults(int count, IUnknown* const* operations, const int* values,
                                         const int* contributors, const unsigned long long* names,
                                         unsigned long long* bytes) = 0;
  // Takes every listed node out of the process with its subtree, as
  // DeleteNodeFromProcess takes one, in one change: every one of them
  // leaves, or none (memory that runs out before the change leaves them
  // all in place). A node
  // listed below another listed one only there goes with it; the sinks
  // hear each other one deleted, in the list's order.
  virtual HRESULT DeleteNodesFromProcess(IAPPointerList* nodes) = 0;

 protected:
  ~IAPDocument3() = default;
};
