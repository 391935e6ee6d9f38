/*
 * Registers extension servers that run inside this process and creates them again by class id.
 * Registration writes the hive keys, then puts a factory holding the server's definition on offer;
 * creation checks the category key first and only then goes through COM to that factory. The sets
 * it makes answer from the same shared, constant definition. Their calls pass through one
 * process-wide journal, which can record them and make a chosen one fail.
 */
#include "extension/ExtensionServers.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>

#include "com/creation.h"
#include "com/object.h"
#include "com/registry.h"

namespace qx::extension {

namespace {

struct Journal {
  bool on = false;
  std::vector<std::string> lines;
  struct Fault {
    // Calls left up to and including the failing one, so 1 fails the next call.
    int remaining;
    HRESULT hr;
  };
  // One pending fault per method; std::less<> lets Enter look up a plain C string.
  std::map<std::string, Fault, std::less<>> faults;
};
Journal& J() {
  static Journal j;
  return j;
}

// Counts down even while the journal is off. A fault armed with nth 3 goes 3 to 2, then 2 to 1,
// both returning S_OK; the third call reaches 0, returns hr and drops the fault, so the fourth
// succeeds.
HRESULT Enter(const char* method, const std::string& args = std::string()) {
  Journal& j = J();
  if (j.on) j.lines.push_back(std::string(method) + "(" + args + ")");
  auto it = j.faults.find(method);
  if (it == j.faults.end() || --it->second.remaining > 0) return S_OK;
  // Copied out first, because erase invalidates the iterator.
  HRESULT hr = it->second.hr;
  j.faults.erase(it);
  return hr;
}

// An empty list is a success with count 0 and a null array, with nothing allocated. Otherwise the
// caller takes ownership of the array and its strings.
HRESULT NameArray(const std::vector<std::string>& names, int* count, BSTR** out) {
  *count = 0;
  *out = nullptr;
  if (names.empty()) return S_OK;
  auto* array = static_cast<BSTR*>(CoTaskMemAlloc(sizeof(BSTR) * names.size()));
  if (!array) return E_OUTOFMEMORY;
  for (size_t i = 0; i < names.size(); ++i) array[i] = SysAllocString(qx::ToWide(names[i]).c_str());
  *count = static_cast<int>(names.size());
  *out = array;
  return S_OK;
}

class CExtensionSet final : public qx::ComObject<IExtensionSet> {
  QX_BEGIN_INTERFACE_MAP(CExtensionSet)
  QX_INTERFACE_ENTRY(IExtensionSet)
  QX_END_INTERFACE_MAP()

 public:
  explicit CExtensionSet(std::shared_ptr<const ServerDefinition> d) : m_def(std::move(d)) {}

  HRESULT GetMeasurementExtensions(int* count, BSTR** names) override {
    return List("IExtensionSet::GetMeasurementExtensions", m_def->measurement, count, names);
  }
  HRESULT GetMeasurementExtensionInputs(BSTR extension, int* rc, BSTR** rl, int* vc, BSTR** vl) override {
    return Inputs("IExtensionSet::GetMeasurementExtensionInputs", m_def->measurement, extension, rc, rl, vc, vl);
  }
  HRESULT GetAssemblyExtensions(int* count, BSTR** names) override {
    return List("IExtensionSet::GetAssemblyExtensions", m_def->assembly, count, names);
  }
  HRESULT GetAssemblyExtensionInputs(BSTR extension, int* rc, BSTR** rl, int* vc, BSTR** vl) override {
    return Inputs("IExtensionSet::GetAssemblyExtensionInputs", m_def->assembly, extension, rc, rl, vc, vl);
  }

 private:
  static HRESULT List(const char* method, const std::vector<Extension>& from, int* count, BSTR** names) {
    // A call refused here never reaches Enter, so it is neither journaled nor counted towards a
    // fault. The outputs are cleared before Enter so that an injected failure leaves them null and
    // 0.
    if (!count || !names) return E_POINTER;
    *count = 0;
    *names = nullptr;
    if (HRESULT hr = Enter(method); FAILED(hr)) return hr;
    std::vector<std::string> list;
    for (const Extension& e : from) list.push_back(e.name);
    return NameArray(list, count, names);
  }
  static HRESULT Inputs(const char* method, const std::vector<Extension>& from, BSTR extension, int* rc, BSTR** rl,
                        int* vc, BSTR** vl) {
    if (!rc || !rl || !vc || !vl) return E_POINTER;
    *rc = *vc = 0;
    *rl = *vl = nullptr;
    // Converted before Enter so the journal shows the name asked for, even one that is not found.
    const std::string name = qx::ToUtf8(qx::View(extension));
    if (HRESULT hr = Enter(method, name); FAILED(hr)) return hr;
    for (const Extension& e : from) {
      // Names must match exactly, case included; of two extensions with the same name the first
      // answers.
      if (e.name != name) continue;
      if (FAILED(NameArray(e.references, rc, rl))) return E_OUTOFMEMORY;
      if (FAILED(NameArray(e.values, vc, vl))) return E_OUTOFMEMORY;
      return S_OK;
    }
    // Also reached for an extension of the other kind, such as an assembly name asked for among
    // the measurements.
    return E_INVALIDARG;
  }

  // Shared with the factory, so a set stays usable after its class object is revoked and released.
  std::shared_ptr<const ServerDefinition> m_def;
};

class CExtensionSetFactory final : public qx::ComObject<IClassFactory> {
  QX_BEGIN_INTERFACE_MAP(CExtensionSetFactory)
  QX_INTERFACE_ENTRY(IClassFactory)
  QX_END_INTERFACE_MAP()

 public:
  explicit CExtensionSetFactory(std::shared_ptr<const ServerDefinition> d) : m_def(std::move(d)) {}
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!m_def->creatable) return E_FAIL;
    // The smart pointer holds its own reference during QueryInterface, so a set that lacks the
    // requested interface is freed on return.
    CComPtr<CExtensionSet> set = qx::MakeObject<CExtensionSet>(m_def);
    return set ? set->QueryInterface(iid, ppv) : E_OUTOFMEMORY;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  std::shared_ptr<const ServerDefinition> m_def;
};

// Creates the key or opens the existing one, so registering again overwrites the earlier text. The
// null value name addresses the key's default value.
bool SetDefault(const std::string& path, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size())) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

std::string ClassRoot() {
  const char* root = std::getenv("QOR_PRODUCT");
  return root && *root ? std::string(root) : std::string("CLSID");
}

HRESULT RegisterExtensionServer(const std::string& progId, REFCLSID clsid, ServerDefinition definition,
                                const std::string& serverFile, bool withCategory) {
  struct stat st {};
  // Checked before anything is written, so a bad argument leaves the hive untouched.
  if (progId.empty() || ::stat(serverFile.c_str(), &st) != 0) return E_INVALIDARG;
  const std::string classKey = ClassRoot() + "\\" + qx::FormatGuid(clsid);
  // CreateExtensionSet looks only for the presence of the category key, not its value.
  if (!SetDefault(progId + "\\CLSID", qx::FormatGuid(clsid)) ||
      !SetDefault(classKey + "\\InprocServer32", serverFile) ||
      (withCategory &&
       !SetDefault(classKey + "\\Implemented Categories\\" + qx::FormatGuid(kExtensionSetCategory), "")))
    return REGDB_E_WRITEREGDB;
  CComPtr<CExtensionSetFactory> factory =
      qx::MakeObject<CExtensionSetFactory>(std::make_shared<const ServerDefinition>(std::move(definition)));
  if (!factory) return E_OUTOFMEMORY;
  // Comes last, so the class is served only once its keys have been written.
  return qx::RegisterClassObject(clsid, factory);
}

// Withdraws the class object only; the keys in the hive stay.
HRESULT RevokeExtensionServer(REFCLSID clsid) { return qx::RevokeClassObject(clsid); }

HRESULT CreateExtensionSet(REFCLSID clsid, IExtensionSet** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // ClassRoot reads the environment on each call, so QOR_PRODUCT must be the same here as at
  // registration or the key is not found.
  const std::string key = ClassRoot() + "\\" + qx::FormatGuid(clsid) + "\\Implemented Categories\\" +
                          qx::FormatGuid(kExtensionSetCategory);
  if (!KeyExists(key)) return REGDB_E_CLASSNOTREG;
  return QORCoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IExtensionSet, reinterpret_cast<void**>(out));
}

HRESULT RegisterSampleExtensionServer(const std::string& serverFile) {
  ServerDefinition d;
  d.measurement.push_back({"Flatness Check", {"Surface", "Datum"}, {"Tolerance"}});
  d.assembly.push_back({"Bolt Fit", {"Bolt", "Hole"}, {"Torque", "Clearance"}});
  return RegisterExtensionServer(kSampleProgId, kSampleClsid, std::move(d), serverFile);
}

// Switching off keeps the lines recorded so far; ClearJournal drops them.
void EnableJournal(bool on) { J().on = on; }
void ClearJournal() { J().lines.clear(); }
std::string JournalText() {
  std::string out;
  for (const std::string& l : J().lines) out += l + "\n";
  return out;
}
void InjectFault(std::string_view method, int nth, HRESULT hr) {
  // An nth below 1 counts as 1, and a new fault replaces the one pending for that method. The name
  // must be the full text passed to Enter, such as "IExtensionSet::GetAssemblyExtensions".
  J().faults[std::string(method)] = {nth < 1 ? 1 : nth, hr};
}
void ClearFaults() { J().faults.clear(); }

}  // namespace qx::extension
