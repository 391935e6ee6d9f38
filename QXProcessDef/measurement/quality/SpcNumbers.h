#pragma once
// The values the evaluations write back, as a later step reads them.

// The value a result written with "%.6f" reads back as: what a later step
// finds in the document.
double SpcAsWritten(double value);
