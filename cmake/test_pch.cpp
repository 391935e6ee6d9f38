// The precompiled test framework headers are built with this file.
