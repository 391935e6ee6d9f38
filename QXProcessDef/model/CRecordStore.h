#pragma once
// The steps of a record's store that every record type shares, with the
// guards that keep the model whole when a store fails part-way:
//   Begin      the document, and the parent still in its process; an edit
//              finds the element's place and detaches it, a creation makes
//              the element (the record points at it);
//   WriteTexts name and description (results ignored), then the note;
//   Place      an edit goes back to its old place, a creation under the
//              parent; a default feature is placed nowhere;
//   Commit     the store succeeded.
// Destroyed without Commit, an edit re-inserts a detached element at its old
// place and a creation deletes the element it made and gives the record its
// old element back. The guard never throws.
#include "com/ptr.h"
#include "model/CNodeData.h"
#include "model/QXRecordMode.h"

class CRecordStore {
 public:
  CRecordStore(CNodeData& record, int mode, REFCLSID elementClass);
  ~CRecordStore();
  CRecordStore(const CRecordStore&) = delete;
  CRecordStore& operator=(const CRecordStore&) = delete;

  // Begin works in this document instead of the view's process document.
  void SetDocument(IAPDocument* document) { m_document = document; }
  HRESULT Begin();
  HRESULT WriteTexts();
  HRESULT Place();
  // As Place, but a creation goes after the parent's child at insertAfter;
  // an edit still goes back to its old place and insertAfter is not used.
  HRESULT PlaceCreationAfter(int insertAfter);
  // Edit or creation alike after the parent's child at insertAfter, so an
  // edit can move the element.
  HRESULT PlaceAlwaysAfter(int insertAfter);
  void Commit();

  IAPDocument* Document() const { return m_document; }
  IAPNode* Node() const { return m_node; }
  IAPElement* Element() const { return m_record.m_pElement; }
  IAPElement* Parent() const { return m_record.m_pParent; }
  // The element's old index among its parent's children (edits only).
  int Index() const { return m_index; }

 private:
  void Undo();

  CNodeData& m_record;
  int m_mode;
  CLSID m_class;
  CComPtr<IAPDocument> m_document;
  CComPtr<IAPNode> m_node;
  CComPtr<IAPNode> m_parentNode;
  CComPtr<IAPElement> m_oldElement;
  int m_index = -1;
  bool m_detached = false;
  bool m_created = false;
  bool m_committed = false;
};
