#pragma once
// The process validator, a component registered apart from the module: it
// checks the operations under a node and lists what it finds wrong, one
// IValidationError per finding, in a pointer list the caller made.
// IProcessValidator2 continues IProcessValidator and is reached by
// QueryInterface. Out-pointers are always set (null on failure).
#include "com/guid.h"
#include "com/unknown.h"
#include "procmodel/procmodel.h"

struct IValidationError : IUnknown {
  // The offending element (with a reference) and the finding's text into
  // buffer, which holds capacity bytes with the terminator. S_FALSE when the
  // text was cut; E_POINTER (element null, buffer untouched) for a null
  // buffer or a capacity below 1. *kind is 1 for an error.
  virtual HRESULT GetError(IAPElement** element, long* kind, char* buffer, long capacity) = 0;

 protected:
  ~IValidationError() = default;
};

struct IProcessValidator : IUnknown {
  // The per-operation rules of ValidateProcess on one assembly operation:
  // *result 1 when it found anything (each finding appended to errors), 0
  // otherwise. E_POINTER for a null argument.
  virtual HRESULT ValidateAssemblyOperation(IAPAssemblyOperation* operation, long* result,
                                            IAPPointerList* errors) = 0;

 protected:
  ~IProcessValidator() = default;
};

struct IProcessValidator2 : IProcessValidator {
  // Checks every operation below node (node included) and appends one
  // IValidationError per finding to errors. S_OK when none was found,
  // E_FAIL when some were (they are in the list), E_POINTER for a null
  // node or list. With recurse 0 only node itself is checked.
  virtual HRESULT ValidateProcess(IAPNode* node, IAPPointerList* errors, long recurse) = 0;
  // Checks the part's datum at index (model order) and appends one
  // IValidationError per problem to errors; *result is 1 when it appended
  // any, else 0. E_INVALIDARG (result 0) for an index outside the part's
  // datums, E_POINTER for a null argument.
  virtual HRESULT ValidateDatum(IAPPart* part, int index, long* result, IAPPointerList* errors) = 0;
  // The per-operation rules of ValidateProcess on one kinematic assembly
  // operation, as ValidateAssemblyOperation does for an assembly one.
  virtual HRESULT ValidateKinematicOperation(IAPKinematicAssemblyOperation* operation, long* result,
                                             IAPPointerList* errors) = 0;

 protected:
  ~IProcessValidator2() = default;
};

QX_DEFINE_CLSID(ProcessValidator, "{DFF9715D-5FAB-49B8-B12B-4ACB8FC75B86}");
QX_DEFINE_IID(IProcessValidator, "{3B5D7228-F3B2-4B47-8D9D-6BEAA87002B2}");
QX_DEFINE_IID(IProcessValidator2, "{418766A7-F1A5-4F1F-A3D1-A26990B0719F}");
QX_DEFINE_IID(IValidationError, "{00C8BF0F-C887-41F1-BE23-646170581717}");
