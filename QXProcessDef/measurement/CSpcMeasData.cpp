/*
 * Copies the file name and measurement name of an SPC measurement node into strings that
 * GetFileAndName hands out. Loading happens in the constructor, which drops the result code, so
 * for an element of another type both strings just stay empty.
 */
#include "measurement/CSpcMeasData.h"

#include "com/bstr.h"
#include "common/ComObjects.h"
#include "measurement/SpcNodeText.h"
#include "procmodel/element.h"
#include "procmodel/nodes.h"
#include "procmodel/utilities.h"

namespace {
using qx::As;
}  // namespace

CSpcMeasData::CSpcMeasData(IAPElement* element) : m_element(element) { LoadFromModel(); }

int CSpcMeasData::LoadFromModel() {
  CComPtr<IAPNode> node = As<IAPNode>(m_element);
  if (!node) return 1;
  CComPtr<IAPSPCMeasurement> spc = As<IAPSPCMeasurement>(node.p);
  if (!spc) return 2;
  std::string stored;
  SpcNodeText(spc, &IAPSPCMeasurement::GetXmlFileName, &stored);
  m_xmlFileName = stored.c_str();

  CComPtr<IAPUtilities3> utilities;
  if (SUCCEEDED(QORCoCreateInstance(CLSID_APUtilities, nullptr, CLSCTX_INPROC_SERVER, IID_IAPUtilities3,
                                    reinterpret_cast<void**>(&utilities))) &&
      utilities) {
    CComPtr<IAPDocument> document;
    m_element->GetDocument(&document);
    long atName = 0, elsewhere = 0;
    BSTR found = nullptr;
    // The stored name is replaced only when the file is reported as not at that name but
    // elsewhere, with a path given. In every other case, a failed lookup included, the stored name
    // set above stands.
    if (SUCCEEDED(utilities->LocateFile(document, stored.c_str(), &atName, &elsewhere, &found)) && !atName &&
        elsewhere && found)
      m_xmlFileName = qx::ToUtf8(found).c_str();
    SysFreeString(found);
  }

  std::string name;
  SpcNodeText(spc, &IAPSPCMeasurement::GetSpcMeasName, &name);
  m_spcMeasName = name.c_str();
  return 0;
}

HRESULT CSpcMeasData::GetFileAndName(CString* xmlFileName, CString* spcMeasName) const {
  if (xmlFileName) *xmlFileName = m_xmlFileName;
  if (spcMeasName) *spcMeasName = m_spcMeasName;
  return S_OK;
}
