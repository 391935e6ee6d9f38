#pragma once
// The registry scripts of the five classes, in the registrar's notation,
// with the variables %PRODUCT% (the product key) and %MODULE%.
#include "afx/resources.h"

namespace qx::module {

inline constexpr UINT IDR_QXPROCESSDEFMODULEMGR = 102;
inline constexpr UINT IDR_QXPROCESSDEFMGR = 103;
inline constexpr UINT IDR_FEATUREPICKACTOR = 105;
inline constexpr UINT IDR_JTPICKACTOR = 106;
inline constexpr UINT IDR_TOLERANCELIBRARY = 108;
inline constexpr UINT kRegistryScriptIds[] = {IDR_QXPROCESSDEFMODULEMGR, IDR_QXPROCESSDEFMGR, IDR_FEATUREPICKACTOR,
                                               IDR_JTPICKACTOR, IDR_TOLERANCELIBRARY};

// The script text, or null for an id that is none.
const char* RegistryScript(UINT id);
// Adds the scripts as resources of type "REGISTRY".
void AddRegistryScripts(qx::afx::ResourceSet& set);

}  // namespace qx::module
