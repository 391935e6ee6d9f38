#pragma once
// The registry hive: a process-wide tree of keys under two predefined roots,
// HKEY_CLASSES_ROOT and HKEY_CURRENT_USER.
//
// A key has subkeys and values; the value with the empty name is the key's
// default value. Key and value names are 8-bit text (UTF-8) compared without
// regard to ASCII case; the first spelling written is kept. Paths separate
// key names with '\' (empty names in a path are skipped). Values are REG_SZ
// (text; the stored text never includes the terminating zero, a query always
// adds one), REG_DWORD (4 bytes) or REG_BINARY. As in the registry it
// stands for, a key name holds at most 255 characters and a key lies at
// most 512 levels below its root.
//
// Handles: an opened key stays valid until RegCloseKey; once its key is
// deleted (or the hive reset or loaded anew) every call on it answers
// ERROR_KEY_DELETED, and after RegCloseKey or a reset ERROR_INVALID_HANDLE.
// A handle opened without KEY_SET_VALUE / KEY_CREATE_SUB_KEY (KEY_READ, say)
// may not set or delete values, create subkeys or delete its own key
// (ERROR_ACCESS_DENIED); the roots are always open with full access.
//
// The hive lives in memory. The host program keeps it in a file between runs
// (LoadRegistryFile / SaveRegistryFile); tests start from ResetRegistry().
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "win/windef.h"

using REGSAM = DWORD;
using LSTATUS = LONG;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_DATA = 13;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr std::size_t REG_MAX_KEY_NAME = 255;  // characters (UTF-8 sequences)
inline constexpr std::size_t REG_MAX_KEY_DEPTH = 512;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens key\subKey, creating it and any missing key on the way; *disposition
// (may be null) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. A null
// or empty subKey opens key itself again. klass and security are ignored.
// A name longer than REG_MAX_KEY_NAME, or a new key deeper than
// REG_MAX_KEY_DEPTH, gives ERROR_INVALID_PARAMETER and creates nothing.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR klass, DWORD options, REGSAM sam, void* security,
                    HKEY* result, DWORD* disposition);
// Opens an existing key\subKey; ERROR_FILE_NOT_FOUND when it is missing.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, HKEY* result);
LONG RegCloseKey(HKEY key);

// Sets a value (null or empty name: the default value). REG_DWORD takes
// exactly 4 bytes; REG_SZ text may end with its terminating zero.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Reads a value. *size holds the buffer size and receives the size of the
// value (text: with its terminating zero). A null data asks only the size;
// a short buffer gives ERROR_MORE_DATA with the needed size and fills
// nothing. type (may be null) receives the value's type.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes key\subKey with all its subkeys (a null or empty subKey deletes
// key itself). The roots cannot be deleted (ERROR_ACCESS_DENIED).
LONG RegDeleteKey(HKEY key, LPCSTR subKey);

// The index-th subkey name, in ascending order of names. size is the buffer
// size in chars with the terminating zero; ERROR_MORE_DATA when short.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);
// The index-th value, in the order the values were first set. *nameSize in:
// buffer size in chars, out: name length without the zero. data/size as
// for RegQueryValueEx; name, type, data and size may each be null.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                  DWORD* size);

namespace qx {

// Characters of a key name as REG_MAX_KEY_NAME counts them.
std::size_t KeyNameLength(std::string_view name);

// Empties the hive; every open handle becomes invalid.
void ResetRegistry();

// Replaces the hive by the contents of a hive file. ERROR_FILE_NOT_FOUND
// when the file does not exist, ERROR_INVALID_DATA when it is damaged or
// holds a key beyond the limits above; on any failure the hive is left as
// it was and *message (may be null) says why, as "file:line: what".
LONG LoadRegistryFile(const std::string& path, std::string* message = nullptr);
// Writes the hive to a file atomically (temporary file in the same folder,
// synced, renamed, the folder synced), creating the folder when missing.
// An existing file that is not a readable hive file is never replaced
// (ERROR_INVALID_DATA). ERROR_ACCESS_DENIED when the folder or file may not
// be written, ERROR_WRITE_FAULT when writing fails; *message says why.
LONG SaveRegistryFile(const std::string& path, std::string* message = nullptr);
// $XDG_CONFIG_HOME/qxhost/registry.hive, else ~/.config/qxhost/registry.hive.
std::string DefaultRegistryFile();

}  // namespace qx
