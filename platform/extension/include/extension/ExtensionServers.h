#pragma once
// Registering and creating extension servers.
//
// A server is registered under a programmatic id: its class object is
// served in this process, and the hive gets HKCR\<id>\CLSID, and under the
// class root HKCR\<root>\{clsid} its InprocServer32 (a file that exists)
// and the extension-set category. Servers are never loaded from a library.
#include <string>
#include <string_view>
#include <vector>

#include "extension/IExtensionSet.h"

namespace qx::extension {

inline constexpr GUID kExtensionSetCategory = qx::MakeGuid("{5E0C1B7A-3D2F-4A86-9B41-C7E2A9D05F13}");

struct Extension {
  std::string name;
  std::vector<std::string> references;
  std::vector<std::string> values;
};

struct ServerDefinition {
  std::vector<Extension> measurement;
  std::vector<Extension> assembly;
  bool creatable = true;  // false: the class object refuses to make it
};

// The root of class keys: the value of QOR_PRODUCT, or "CLSID" when it is
// unset or empty.
std::string ClassRoot();

// withCategory false registers the class without the extension-set category
// (a class that is no extension server).
HRESULT RegisterExtensionServer(const std::string& progId, REFCLSID clsid, ServerDefinition definition,
                                const std::string& serverFile, bool withCategory = true);
HRESULT RevokeExtensionServer(REFCLSID clsid);

// Creates the server of a class registered with the extension-set category
// under the class root; any other class is REGDB_E_CLASSNOTREG, so a
// document cannot make an arbitrary class run.
HRESULT CreateExtensionSet(REFCLSID clsid, IExtensionSet** out);

// "QXSample.ExtensionSet": "Flatness Check" (measurement: references
// "Surface", "Datum"; value "Tolerance") and "Bolt Fit" (assembly:
// references "Bolt", "Hole"; values "Torque", "Clearance").
inline constexpr const char* kSampleProgId = "QXSample.ExtensionSet";
inline constexpr GUID kSampleClsid = qx::MakeGuid("{8F3D6A21-74B0-4C9E-A5D2-1E6B93C07F48}");
HRESULT RegisterSampleExtensionServer(const std::string& serverFile);

// Journal of server calls ("IExtensionSet::GetAssemblyExtensions" ...) and
// faults: the nth call of a method from the arming fails with hr.
void EnableJournal(bool on);
void ClearJournal();
std::string JournalText();
void InjectFault(std::string_view method, int nth, HRESULT hr);
void ClearFaults();

}  // namespace qx::extension
