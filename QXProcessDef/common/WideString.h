#pragma once
// Trimming wide text and reading numbers and truth values from it.
//
// Texts are zero-terminated OLECHAR strings; a null pointer counts as empty.
// Text results are BSTRs that the caller frees with SysFreeString. White space
// is what iswspace reports. Zero is accepted from a converter only when the
// whole trimmed text is made of the characters each function names, so a
// word that merely fails to convert is never taken for 0.
#include "com/bstr.h"
#include "com/hresult.h"

// Units before the terminator; 0 for null.
long WideStrLen(const OLECHAR* text);

// *out = new BSTR of the text without leading and trailing white space, or
// null when nothing is left. Always S_OK.
HRESULT BstrTrim(const OLECHAR* text, BSTR* out);

// Replaces *text by its trimmed copy (null when nothing is left) and frees
// the old one. Always S_OK.
HRESULT BstrTrimInPlace(BSTR* text);

// *blank = TRUE when the trimmed text is empty (null included). Always S_OK.
HRESULT BstrIsBlank(const OLECHAR* text, BOOL* blank);

// The trimmed text as a double (leading number; trailing text ignored).
// E_FAIL with *out untouched for blank text; E_FAIL with *out 0.0 when the
// value is 0 and the text holds anything but '0' and '.'.
HRESULT BstrToDouble(const OLECHAR* text, double* out);

// The trimmed text as a base-10 long, as BstrToDouble; a zero must be all '0'.
HRESULT BstrToLong(const OLECHAR* text, long* out);

// TRUE for True, T, 1, Yes, Y, On, OK, Yup; FALSE for False, F, 0, No, N,
// Off, Not OK, NoSiree (any case). A null text gives FALSE and S_OK; blank
// text or any other word gives E_FAIL with *out untouched.
HRESULT BstrToBool(const OLECHAR* text, BOOL* out);

// Every number of a list separated by blanks, tabs and commas; tokens that
// do not read as numbers are dropped. *values is a new[] array of *count
// doubles that the caller frees with delete[]; it is null (count 0) when the
// trimmed text is empty, and a non-null empty array when no token is a
// number. Always S_OK.
HRESULT BstrToDoubleList(const OLECHAR* text, long* count, double** values);
