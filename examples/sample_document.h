#pragma once
// The bundled sample process document: a base plate and a cover on a
// fixture, with their features, datums, tolerances, assembly and measurement
// operations. Two callouts are wrong on purpose, for the GD&T analysis to
// find: the top face's flatness names a datum reference frame, and the hole
// pattern's position has none.
#include "procmodel/builder.h"

namespace qx::sample {

// Adds the sample's content to the builder's document.
void BuildSampleDocument(qx::procmodel::Builder& b);

}  // namespace qx::sample
