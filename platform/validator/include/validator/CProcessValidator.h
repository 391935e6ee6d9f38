#pragma once
// CProcessValidator: the process validator (CLSID_ProcessValidator). It
// finds, per operation below the node, in document order:
//   - an operation without a constraint: "has no constraint";
//   - a constraint without object feature: "constraint %d has no FROM
//     feature", without target feature "constraint %d has no TO feature"
//     (counted from 1; measurement constraints need no target);
//   - a measurement of another type than the three coordinates without any
//     target feature: "needs a TO feature".
// Then, per node below the node, its references (and those of what it
// owns) to an element that is not in the process: "uses %s, which is not
// in the process", and per operation its uses of a feature of a part
// placed after it: "uses %s of %s, which is placed after the operation".
// The element is named with its kind ("feature Pin", "DRF A|B", "an
// unnamed datum"). The error's element is the referring one; for a
// constraint it is the constraint's operation and the text begins with
// "constraint %d ", for a custom operation with "reference %s " (each key
// naming the element).
// Of one datum of a part, in this order:
//   - "datum label is not one or two label letters" (A to Z without I, O,
//     Q; a target datum's label may end in its number, which is not part of
//     the label);
//   - per feature whose parent is not the part: "datum feature %s is not a
//     feature of the part";
//   - once, when the features are of more than one kind: "datum features
//     are of more than one kind".
#include <string>
#include <string_view>

#include "com/object.h"
#include "validator/IProcessValidator.h"

class CProcessValidator final : public qx::ComObject<IProcessValidator2> {
  QX_BEGIN_INTERFACE_MAP(CProcessValidator)
  QX_INTERFACE_ENTRY(IProcessValidator2)
  QX_INTERFACE_ENTRY2(IProcessValidator, IProcessValidator2)
  QX_END_INTERFACE_MAP()

 public:
  HRESULT ValidateProcess(IAPNode* node, IAPPointerList* errors, long recurse) override;
  HRESULT ValidateAssemblyOperation(IAPAssemblyOperation* operation, long* result, IAPPointerList* errors) override;
  HRESULT ValidateDatum(IAPPart* part, int index, long* result, IAPPointerList* errors) override;
  HRESULT ValidateKinematicOperation(IAPKinematicAssemblyOperation* operation, long* result,
                                     IAPPointerList* errors) override;
};

// Serves CLSID_ProcessValidator in this process through the creation library.
HRESULT RegisterProcessValidator();
HRESULT RevokeProcessValidator();

namespace qx::validator {
// The journal of validator calls ("IProcessValidator2::ValidateProcess(...)",
// "IValidationError::GetError(...)") and fault injection: the nth call of a
// method from the arming fails with hr and changes nothing. Process-wide;
// off until enabled.
void EnableJournal(bool on);
void ClearJournal();
std::string JournalText();
void InjectFault(std::string_view method, int nth, HRESULT hr);
void ClearFaults();
}  // namespace qx::validator
