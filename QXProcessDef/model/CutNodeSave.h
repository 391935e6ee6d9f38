#pragma once
// The save of a document whose cut node is lost with the save: a copy of
// the document loses the node, as a delete would take it, and is saved;
// the document itself is left as it is, so that a save that fails keeps
// the node in the slot and every reference to it.
#include <string>

#include "model/QXReferenceMap.h"
#include "procmodel/procmodel.h"

namespace qx::model {

// Why the document's last save failed, as the process model says it.
std::string LastSaveFailure(IAPDocument* document);

// Writes to path the document as it will be once node, held outside the
// process, is lost: the confirmed pairs of losing (of the document's
// elements) taken off in the copy first. S_OK when written; E_ABORT when
// question declined to replace a changed file; E_FAIL otherwise, why
// saying what the model said.
HRESULT SaveLosingNode(IAPDocument* document, IAPNode* node, const QXReferenceMap& losing, const std::string& path,
                       IAPReplaceQuestion* question, std::string* why);

}  // namespace qx::model
