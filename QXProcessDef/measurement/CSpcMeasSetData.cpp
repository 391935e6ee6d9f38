/*
 * Builds one SPC measurement node from values collected beforehand. SetTypeAndAnchors has to come
 * before StoreToModel, which creates the node and lets Fill set its properties, hang it under the
 * parent and request its annotation. Any failure in Fill makes StoreToModel delete the node again.
 */
#include "measurement/CSpcMeasSetData.h"

#include <algorithm>

#include "common/ComObjects.h"
#include "host/processview.h"
#include "procmodel/document.h"
#include "procmodel/element.h"
#include "procmodel/nodes.h"

namespace {
using qx::As;
}  // namespace

CSpcMeasSetData::CSpcMeasSetData(IAPElement* element, IProcessViewManager* view, IAPElement* parent,
                                 CString xmlFileName, CString spcMeasName)
    : CNodeData(0, element, view, parent),
      m_parent(parent),
      m_xmlFileName(std::move(xmlFileName)),
      m_spcMeasName(std::move(spcMeasName)) {}

void CSpcMeasSetData::SetTypeAndAnchors(const double values[6], int measType, int anchorKind) {
  m_measType = measType;
  m_anchorKind = anchorKind;
  if (!values) return;
  // Kind 1 with values 1, 2, 3, 4, 5, 6 sets the first anchor to (1, 2, 3) and leaves the second
  // alone; kind 2 also sets the second to (4, 5, 6). Kind 0 copies nothing.
  if (anchorKind == 1 || anchorKind == 2) std::copy(values, values + 3, m_firstAnchor);
  if (anchorKind == 2) std::copy(values + 3, values + 6, m_secondAnchor);
}

HRESULT CSpcMeasSetData::StoreToModel() {
  CComPtr<IAPDocument> document;
  if (FAILED(GetProcessDocument(&document))) return E_FAIL;
  CComPtr<IAPNode> node;
  if (FAILED(document->CreateProcessElement(CLSID_APSPCMeasurement, IID_IAPNode, reinterpret_cast<void**>(&node))) ||
      !node)
    return E_FAIL;
  if (SUCCEEDED(Fill(document, node))) return S_OK;
  // A half-made node would stay in the document (and, once added, in the
  // tree) with no way to tell it from a good one.
  document->DeleteNodeFromProcess(node);
  // Fill may already have stored the element here, and the record must not go on holding a deleted
  // node.
  m_pElement.Release();
  return E_FAIL;
}

HRESULT CSpcMeasSetData::Fill(IAPDocument* document, IAPNode* node) {
  CComPtr<IAPElement> element = As<IAPElement>(node);
  CComPtr<IAPSPCMeasurement> spc = As<IAPSPCMeasurement>(node);
  if (!element || !spc) return E_FAIL;
  m_pElement = element;
  if (FAILED(spc->SetXmlFileName(m_xmlFileName.GetString()))) return E_FAIL;
  if (FAILED(spc->SetMeasType(m_measType))) return E_FAIL;
  m_elementName = m_spcMeasName;
  if (FAILED(element->SetName(m_elementName.GetString()))) return E_FAIL;
  if (FAILED(spc->SetSpcMeasName(m_spcMeasName.GetString()))) return E_FAIL;
  // Kinds 0 and 1 pass no second anchor; a kind outside 0 to 2 skips the call altogether.
  if (m_anchorKind == 0 || m_anchorKind == 1) {
    if (FAILED(spc->SetAnchors(m_anchorKind, m_firstAnchor, nullptr))) return E_FAIL;
  } else if (m_anchorKind == 2) {
    if (FAILED(spc->SetAnchors(2, m_firstAnchor, m_secondAnchor))) return E_FAIL;
  }
  CComPtr<IAPNode> parent = As<IAPNode>(m_parent.p);
  if (!parent || FAILED(document->AddChild(parent, node))) return E_FAIL;
  // The annotation is requested last, when the node has its properties and its place in the tree.
  // Only types 1 and 2 need a view; for them a missing one fails the whole store.
  if ((m_measType == 1 || m_measType == 2) && (!m_pView || FAILED(m_pView->CreatePDocElementAnn(element))))
    return E_FAIL;
  return S_OK;
}
