/*
 * Defines the signed 32-bit result type of component calls, its codes and the tests on them.
 * Failure codes are written as unsigned hex with the top bit set and cast to negative numbers, so
 * the sign alone separates success from failure.
 */
#pragma once
// Result codes of component calls: negative means failure.
#include <cstdint>

#include "win/windef.h"

using HRESULT = std::int32_t;

constexpr HRESULT QX_HR(std::uint32_t v) { return static_cast<HRESULT>(v); }

inline constexpr HRESULT S_OK = 0;
// Not negative, so SUCCEEDED accepts it; telling it from S_OK takes a direct comparison.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = QX_HR(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = QX_HR(0x80004002u);
inline constexpr HRESULT E_POINTER = QX_HR(0x80004003u);
inline constexpr HRESULT E_ABORT = QX_HR(0x80004004u);
inline constexpr HRESULT E_FAIL = QX_HR(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = QX_HR(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = QX_HR(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = QX_HR(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = QX_HR(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = QX_HR(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = QX_HR(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = QX_HR(0x80040154u);
inline constexpr HRESULT REGDB_E_READREGDB = QX_HR(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = QX_HR(0x80040151u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = QX_HR(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = QX_HR(0x800401F9u);
inline constexpr HRESULT DISP_E_EXCEPTION = QX_HR(0x80020009u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// A Win32 error code carried as a result code.
constexpr HRESULT HRESULT_FROM_WIN32(LONG err) {
  // Zero stays S_OK and a negative value passes unchanged; a positive error keeps its low 16 bits,
  // so 5 gives 0x80070005, which is E_ACCESSDENIED.
  return err <= 0 ? static_cast<HRESULT>(err)
                  : static_cast<HRESULT>((static_cast<std::uint32_t>(err) & 0x0000FFFFu) | 0x80070000u);
}
