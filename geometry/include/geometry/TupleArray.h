#pragma once
// CTupleArray: a growable array of fixed-width records, stored column by
// column so that all values of one field form one contiguous array
// (columns[c][r] is field c of record r).
//
// Ownership: the array owns its column table and every column; Clear and the
// destructor free them. Records are only appended (or overwritten in place);
// none is removed one by one.
//
// Invariants: 0 <= count <= capacity; columns is null exactly when capacity
// is 0; width >= 1 unless the width constructor was given less, and it does
// not change once a record is stored.
//
// Users read count, width and columns directly, so the fields are public.
// Element types may be scalars (copied as values) or classes (each column
// slot default-constructed, elements copied by assignment, columns destroyed
// as arrays).
#include <cstdint>
#include <new>
#include <string>

#include "com/hresult.h"

template <typename T>
class CTupleArray {
 public:
  T** columns = nullptr;  // width column pointers; null until the first append
  int width = 1;          // elements per record
  int count = 0;          // records stored
  int capacity = 0;       // records each column can hold
  int growthFactor = 2;   // capacity multiplier when the columns are full

  CTupleArray() = default;
  // The width is stored as given; SetWidth is the checked way.
  explicit CTupleArray(int w) : width(w) {}
  virtual ~CTupleArray() { FreeColumns(); }

  CTupleArray(const CTupleArray&) = delete;
  CTupleArray& operator=(const CTupleArray&) = delete;

  // Sets the record width; E_FAIL (nothing changed) when n < 1 or a record
  // is already stored.
  HRESULT SetWidth(int n) {
    if (n < 1 || count > 0) return E_FAIL;
    FreeColumns();  // columns left by a failed first append have the old width
    width = n;
    return S_OK;
  }

  // Appends rec[0..width-1] as the new last record; E_FAIL when memory for
  // the columns cannot be had, the stored records being kept readable.
  HRESULT Append(const T* rec) {
    if (rec == nullptr || width < 1) return E_FAIL;
    if (capacity == 0) {
      if (!AllocateFirst()) return E_FAIL;
    } else if (count == capacity) {
      if (!Grow()) return E_FAIL;
    }
    try {
      for (int c = 0; c < width; ++c) columns[c][count] = rec[c];
    } catch (...) {
      return E_FAIL;
    }
    ++count;
    return S_OK;
  }

  // Copies record index into out[0..width-1]; E_FAIL (out untouched) when
  // index < 0 or index >= count.
  HRESULT GetRecord(int index, T* out) const {
    if (index < 0 || index >= count || out == nullptr) return E_FAIL;
    try {
      for (int c = 0; c < width; ++c) out[c] = columns[c][index];
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }

  // The same as GetRecord, under the name the integer and string lists use.
  HRESULT Get(int index, T* out) const { return GetRecord(index, out); }

  // Overwrites record index with rec[0..width-1]; E_FAIL when index < 0 or
  // index >= count.
  HRESULT SetRecord(int index, const T* rec) {
    if (index < 0 || index >= count || rec == nullptr) return E_FAIL;
    try {
      for (int c = 0; c < width; ++c) columns[c][index] = rec[c];
    } catch (...) {
      return E_FAIL;
    }
    return S_OK;
  }

  // Frees every column and the table; count and capacity become 0, so the
  // next append starts again with room for 2. Width and growth factor stay.
  HRESULT Clear() {
    FreeColumns();
    return S_OK;
  }

  // Stores the record count in *out; always S_OK.
  HRESULT GetCount(int* out) const {
    if (out != nullptr) *out = count;
    return S_OK;
  }
  int GetCount() const { return count; }

 private:
  static T* NewColumn(int n) {
    try {
      return new (std::nothrow) T[static_cast<std::size_t>(n)]();
    } catch (...) {
      return nullptr;  // a throwing element constructor
    }
  }

  bool AllocateFirst() {
    T** table = new (std::nothrow) T*[static_cast<std::size_t>(width)]();
    if (table == nullptr) return false;
    for (int c = 0; c < width; ++c) {
      table[c] = NewColumn(2);
      if (table[c] == nullptr) {
        for (int k = 0; k < c; ++k) delete[] table[k];
        delete[] table;
        return false;
      }
    }
    columns = table;
    capacity = 2;
    return true;
  }

  // Every new column is made and filled before any old one is let go, so a
  // failure leaves the array exactly as it was.
  bool Grow() {
    if (growthFactor < 2 || capacity > INT32_MAX / growthFactor) return false;
    const int newCapacity = capacity * growthFactor;
    T** fresh = new (std::nothrow) T*[static_cast<std::size_t>(width)]();
    if (fresh == nullptr) return false;
    bool ok = true;
    for (int c = 0; c < width && ok; ++c) {
      fresh[c] = NewColumn(newCapacity);
      if (fresh[c] == nullptr) {
        ok = false;
        break;
      }
      try {
        for (int r = 0; r < count; ++r) fresh[c][r] = columns[c][r];
      } catch (...) {
        ok = false;
      }
    }
    if (!ok) {
      for (int c = 0; c < width; ++c) delete[] fresh[c];
      delete[] fresh;
      return false;
    }
    for (int c = 0; c < width; ++c) {
      delete[] columns[c];
      columns[c] = fresh[c];
    }
    delete[] fresh;
    capacity = newCapacity;
    return true;
  }

  void FreeColumns() {
    if (columns != nullptr) {
      for (int c = 0; c < width; ++c) delete[] columns[c];
      delete[] columns;
    }
    columns = nullptr;
    count = 0;
    capacity = 0;
  }
};

// The instances the module uses.
using CDoubleTupleArray = CTupleArray<double>;
using CByteTupleArray = CTupleArray<unsigned char>;      // flags beside number lists
using CLongTupleArray = CTupleArray<std::int32_t>;       // 32-bit values
using CIntTupleArray = CTupleArray<int>;
using CStringTupleArray = CTupleArray<std::string>;      // copied in and out by value
// Node handles of the XML library, held opaquely so this library needs no
// XML headers; code that has the DOM types may use CTupleArray<DOMNode*>.
using CNodeTupleArray = CTupleArray<const void*>;
