#pragma once
// The bundled sample tolerance library (examples/sample_library.pdo), beside
// the sample process document: groups of hole, pin and plane classes, each
// class with the tolerances it hands to the features that use it.
#include "procmodel/builder.h"

namespace qx::sample {

// Adds the library's groups and classes to the builder's document.
void BuildSampleLibrary(qx::procmodel::Builder& b);

// The sample library's document: its root a tolerance-library node named
// "Tolerance Library" (as the library window's files give it, so the root
// shows the library's root menu), filled by BuildSampleLibrary.
CComPtr<IAPDocument> MakeSampleLibrary();

}  // namespace qx::sample
