#pragma once
// A feature template's colour, a feature element's notes and the faces its
// document held that the read could not make again.
#include "afx/cstring.h"
#include "com/ptr.h"
#include "model/ModelLookup.h"
#include "procmodel/procmodel.h"

namespace featsteps {

// A template's colour; one it does not set is the default blue, shared
// with the part.
inline HRESULT ReadTemplateColor(IAPFeature* f, double color[3], int* useCommonPartColor) {
  long set = 0;
  if (FAILED(f->IsFeatureColorSet(&set))) return E_FAIL;
  if (set) return FAILED(f->GetFeatureColor(&color[0], &color[1], &color[2])) ? E_FAIL : S_OK;
  color[0] = 0.2;
  color[1] = 0.2;
  color[2] = 1.0;
  *useCommonPartColor = 1;
  return S_OK;
}

// The notes of a feature element; E_FAIL when it is no node or they cannot
// be read.
inline HRESULT ReadNotes(IAPFeature* f, CString* notes) {
  CComQIPtr<IAPNode> node(f);
  if (!node || FAILED(ReadNodeNote(node, notes))) return E_FAIL;
  return S_OK;
}

// How those faces are headed wherever they are said: the feature's page,
// an import of a document that holds them.
inline constexpr const char* kUnreadFacesHeading = "Not read from the document, kept there as they stand:";

// The feature's faces its document could not read, a line each; empty for
// none, and where they cannot be asked.
inline CString ReadUnreadFaces(IAPFeature* f) {
  CString text;
  if (FAILED(ReadUnreadJtFaces(f, &text))) return CString();
  return text;
}

}  // namespace featsteps
