#pragma once
// What the assembly and kinematic constraint pages share: the document
// behind a view, a feature's names, the scope test for picks, the stored
// operation's lookup and the validator's error report.
#include <functional>
#include <utility>
#include <vector>

#include "afx/afx.h"
#include "common/ComObjects.h"
#include "core/Answers.h"
#include "core/QXProcessDefInterfaces.h"
#include "host/processview.h"
#include "model/CKinematicAsmOpData.h"
#include "procmodel/procmodel.h"
#include "sheets/SheetStoreTarget.h"

struct IValidationError;

namespace qx::sheets::asmop {

using qx::Answers;
using qx::sheets::kMissingMark;
using qx::As;
using qx::MakeInstance;

// The process-model document, fetched anew each time; null on any failure.
CComPtr<IAPDocument> Document(IProcessViewManager* view);
// The node picks are tested from: the parent's child at insertAfter, or
// for a first child (insertAfter -1) the operation itself, whose place
// gives the same scope. Null when the document or the child cannot be had.
CComPtr<IAPNode> ReferenceNode(IProcessViewManager* view, IAPElement* parent, IAPElement* element, int insertAfter);
// An element's name, whole.
BOOL ReadName(IAPElement* element, CString* out);
// The node's compound name, whole.
BOOL LongName(IAPDocument* doc, IAPNode* node, CString* out);
// "Parent:Feature" from the feature's first parent; out unchanged on failure.
BOOL ShortName(IAPDocument* doc, IAPNode* node, CString* out);
// TRUE when the test ran; *inside tells whether element is among the
// elements a constraint placed by refNode may use.
BOOL IsInScope(IAPNode* refNode, IAPElement* element, BOOL* inside);
// The stored operation by compound name, else by plain name below root 0.
CComPtr<IAPNode> FindStoredOperation(IAPDocument* doc, const CString& compoundName, const CString& name);
// The stored operation a validation works on: by the record's node's
// compound name, else by the record's name. FALSE when the record's node
// or its compound name cannot be had; *operation null when the lookup
// found nothing.
BOOL LocateStoredOperation(IAPDocument* doc, const CNodeData& record, IAPNode** operation);
// What both operation sheets do once their pages have applied: a refusing
// page, a ':' in the name, the texts, the store (each failure shown as the
// sheets show it) and then editing what was stored. TRUE when stored.
BOOL StoreAppliedOperation(bool pagesApplied, CAsmOpData& record, const CString& name, const CString& description,
                           const CString& notes, const std::function<HRESULT()>& store);
BOOL StoreAppliedOperation(bool pagesApplied, CKinematicAsmOpData& record, const CString& name,
                           const CString& description, const CString& notes, const std::function<HRESULT()>& store);
// The box of a name with ':'; TRUE when the name is fine.
BOOL CheckOperationName(const CString& name);
// The store's failure box.
void ReportStoreFailure();
// The box of a row whose object (or target) feature, known by name, is no
// longer in the document.
void ReportRowFeatureLeft(int row, const CString& name, bool object);
// A constraint's two features as a row load shows them: each made visible
// in the tree (not its subtree) and highlighted, both normals shown, each
// named in the format (0 long, else short) into its name. Stops at the
// first failure; a name already set stays. TRUE when all was done.
BOOL ShowConstraintFeatures(IQXProcessDefMgr* manager, IProcessViewManager* view, int nameFormat, IAPNode* object,
                            IAPNode* target, CString* objectName, CString* targetName);
// The current constraint's fields (203, 204) of a page, a field that shows
// a feature: its text and control follow the feature's name in the format
// (0 long, else short). One whose feature left the document stays.
void FollowCurrentNames(CWnd* page, IAPDocument* doc, int nameFormat, IAPNode* object, IAPNode* target,
                        CString* objectText, CString* targetText);
// Appends each item's text and a line break; FALSE when the count cannot be
// read. *unfetchable is set when an item could not be had (its line says
// so and the report ends there).
BOOL AppendValidationErrors(IAPPointerList* errors, CString* text, BOOL* unfetchable);

// Feature type codes as the constraint pages use them.
inline constexpr int kPin = 50, kHole = 51, kTab = 52, kSlot = 53, kPlane = 54, kPoint = 55, kTaperedPin = 59,
                     kTaperedHole = 60;
// Float and Fastener proposed for a picked object and target type.
std::pair<BOOL, BOOL> FloatFastenerFor(int object, int target);
// The types an arrow pick offers against the other field's type, in order;
// empty for an unlisted type.
std::vector<int> OfferedTypes(int other);
// Whether two types may form a constraint (either role).
bool Mates(int a, int b);
}  // namespace qx::sheets::asmop
