/*
 * Test helpers over the registry calls, for looking at the hive from outside and for setting up
 * single entries. Dump walks both roots through DumpKey, while Put, Get and Exists work on one
 * path. Keys opened along the way are closed before the helper returns.
 */
#pragma once
// Whole-hive text for comparing before and after: one line per key and per
// value, read through the enumeration calls.
#include <string>

#include "com/registry.h"

namespace comtest {

// Goes depth first, a key's values before its subkeys, in the order the enumeration gives. The
// path is only the text to print; the handle decides what is read.
inline void DumpKey(HKEY k, const std::string& path, std::string& out) {
  out += path + "\n";
  for (DWORD i = 0;; ++i) {
    char name[512];
    // nameLen is the buffer's capacity going in and the name's length coming out, so it is set
    // anew on each turn. With a null data pointer the call reports only the size, and the query
    // below fetches the bytes.
    DWORD nameLen = sizeof name, type = 0, size = 0;
    if (RegEnumValue(k, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::string data(size, '\0');
    RegQueryValueEx(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &size);
    out += path + " [" + std::string(name, nameLen) + "] " + std::to_string(type) + " ";
    // Two hex digits a byte, so 0x1f prints as 1f and zero bytes stay visible. The unsigned type
    // keeps bytes from 0x80 up from giving a negative index.
    for (unsigned char c : data) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    out += "\n";
  }
  for (DWORD i = 0;; ++i) {
    char name[512];
    if (RegEnumKey(k, i, name, sizeof name) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyEx(k, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) break;
    DumpKey(sub, path + "\\" + name, out);
    RegCloseKey(sub);
  }
}

inline std::string Dump() {
  std::string out;
  DumpKey(HKEY_CLASSES_ROOT, "HKCR", out);
  DumpKey(HKEY_CURRENT_USER, "HKCU", out);
  return out;
}

// Sets a text value at root\path (created when missing).
inline void Put(HKEY root, const std::string& path, const char* name, const std::string& text) {
  HKEY k = nullptr;
  RegCreateKeyEx(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  // The terminating zero is stored too: "x" takes 2 bytes, and Get drops the last one again.
  RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(k);
}

// The text value at root\path, or "<missing>".
inline std::string Get(HKEY root, const std::string& path, const char* name) {
  HKEY k = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<missing>";
  char buf[1024];
  DWORD size = sizeof buf, type = 0;
  LONG rc = RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return "<missing>";
  return std::string(buf, size - 1);
}

inline bool Exists(HKEY root, const std::string& path) {
  HKEY k = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

}  // namespace comtest
