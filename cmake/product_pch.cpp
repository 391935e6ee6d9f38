// The precompiled standard library headers of the product's libraries are
// built with this file.
