#pragma once
// The registrar: applies a registry script to the hive (com/registry.h).
//
//   HKCR
//   {
//     NoRemove '%PRODUCT%'
//     {
//       ForceRemove {B5072F46-9641-41CB-AFF2-F2073B376723} = s 'Thing Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// Roots: HKCR (HKEY_CLASSES_ROOT) and HKCU (HKEY_CURRENT_USER). A key is a
// bare name, a 'quoted name' (s 'quoted name' means the same) or a {GUID};
// it may be marked NoRemove or ForceRemove, may take a default value
// `= s 'text'`, and may open a block of subkeys and values. A named value
// is `val NAME = s 'text'`, `val NAME = d 'n'` (decimal or 0x-hex) or
// `val NAME = b 'hexbytes'`. Keywords ignore case. In quoted strings '' is
// one quote. %NAME% is replaced from the caller's variables, %% is one %;
// an unknown variable is an error.
//
// Register: NoRemove keys are created when missing; ForceRemove keys are
// deleted with their subtree, then written; other keys are written.
// Unregister, bottom-up: a ForceRemove key is deleted with its subtree; the
// values a script names are deleted; a NoRemove key always stays; any other
// key is deleted once nothing is left in it that the script did not write,
// so keys shared with other servers keep the others' entries.
//
// The whole script is read (variables included) before the hive is touched:
// a malformed script changes nothing and its error names the line.
#include <map>
#include <string>
#include <string_view>

#include "com/hresult.h"

namespace qx {

using RegistrarVariables = std::map<std::string, std::string>;

// Registers (doRegister TRUE) or unregisters a script. A malformed script
// gives DISP_E_EXCEPTION with *error (may be null) as "line N: what"; a
// hive failure gives REGDB_E_WRITEREGDB. Key names are refused past the
// hive's limits (com/registry.h) and with a zero byte in them. Either
// failure is noted as the thread's registration error too.
HRESULT ApplyRegistryScript(std::string_view script, BOOL doRegister, const RegistrarVariables& vars,
                            std::string* error = nullptr);

// Why a registration failed, for a caller that only gets an HRESULT back
// from a server's entry point: the first failure noted on this thread since
// the last take. A server that refuses before applying a script notes why.
void NoteRegistrationError(std::string what);
std::string TakeRegistrationError();

}  // namespace qx
