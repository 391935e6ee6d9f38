#pragma once
// An extension server: the custom measurement and custom assembly
// extensions it offers and the reference and value labels of each.
// Name arrays are CoTaskMemAlloc'd arrays of BSTRs; the caller frees each
// string with SysFreeString and the array with CoTaskMemFree. Out-pointers
// are always set (null and 0 on failure).
#include "com/bstr.h"
#include "com/guid.h"
#include "com/unknown.h"

struct IExtensionSet : IUnknown {
  virtual HRESULT GetMeasurementExtensions(int* count, BSTR** names) = 0;
  virtual HRESULT GetMeasurementExtensionInputs(BSTR extension, int* referenceCount, BSTR** referenceLabels,
                                                int* valueCount, BSTR** valueLabels) = 0;
  virtual HRESULT GetAssemblyExtensions(int* count, BSTR** names) = 0;
  virtual HRESULT GetAssemblyExtensionInputs(BSTR extension, int* referenceCount, BSTR** referenceLabels,
                                             int* valueCount, BSTR** valueLabels) = 0;

 protected:
  ~IExtensionSet() = default;
};
QX_DEFINE_IID(IExtensionSet, "{ACCD49D2-E7ED-4C64-8CA3-715D239254C2}");
