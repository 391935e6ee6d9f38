/*
 * Keeps the table of objects that the host and its modules reach by number, and the list of which
 * handle wants to hear about which class. Interface lookups and notifications go through that
 * table, so a handle works only while its entry is there. NotifyInterested turns a class into
 * handles with Interested and sends to them through Notify. The methods of IJWObjectBroker enter
 * the journal first, and a failure from there ends the call before the tables change.
 */
#include "hostimpl/broker.h"

#include <algorithm>

namespace qx::host {

namespace {

// Host ids by name, so that transcripts read; other ids as their text.
Verbatim IdName(const GUID& id) {
  static const std::pair<const GUID*, const char*> names[] = {
      {&CLSID_JWFrame, "CLSID_JWFrame"},
      {&CLSID_Zel3DModuleManager, "CLSID_Zel3DModuleManager"},
      {&CLSID_ProcessViewManager, "CLSID_ProcessViewManager"},
      {&CLSID_JW3DView, "CLSID_JW3DView"},
      {&IID_IUnknown, "IUnknown"},
      {&IID_IJWObjectBroker, "IJWObjectBroker"},
      {&IID_IJWFrameBroker, "IJWFrameBroker"},
      {&IID_IJWFrameBroker2, "IJWFrameBroker2"},
      {&IID_IJWToolBarHost, "IJWToolBarHost"},
      {&IID_IJWBrokeredObject, "IJWBrokeredObject"},
      {&IID_IJWSecondaryWindow, "IJWSecondaryWindow"},
      {&IID_IJWCommandProvider, "IJWCommandProvider"},
      {&IID_IJWDynamicToolBarSink, "IJWDynamicToolBarSink"},
      {&IID_IJW3DView, "IJW3DView"},
      {&IID_IJW3DViewSettings, "IJW3DViewSettings"},
      {&IID_IJW3DScene, "IJW3DScene"},
      {&IID_IProcessViewManager, "IProcessViewManager"},
      {&IID_IProcessViewManager2, "IProcessViewManager2"},
      {&IID_IProcessViewManager3, "IProcessViewManager3"},
      {&IID_IProcessViewManager4, "IProcessViewManager4"},
      {&IID_IProcessViewManager5, "IProcessViewManager5"},
      {&IID_IProcessViewManager6, "IProcessViewManager6"},
      {&IID_IProcessViewManager7, "IProcessViewManager7"},
      {&IID_IProcessViewManager8, "IProcessViewManager8"},
      {&IID_IProcessDocManager, "IProcessDocManager"},
      {&IID_IProcessDocManager2, "IProcessDocManager2"},
  };
  for (const auto& [g, name] : names)
    if (*g == id) return Verbatim{name};
  return Verbatim{FormatGuid(id)};
}

}  // namespace

HRESULT ObjectBroker::EnumRunningObjectsByClass(REFCLSID clsid, ULONG* count, ULONG* handles) {
  HRESULT hr = context_->journal.Enter("IJWObjectBroker::EnumRunningObjectsByClass",
                                       FormatArgs(IdName(clsid), count ? *count : 0));
  if (!count) return E_POINTER;
  // The caller's capacity is read before the count is zeroed, so a later failure leaves a count of
  // 0. With room for 1 and two matching objects, one handle is stored and the answer is S_OK; with
  // room 0 the loop stops at once and the answer is S_FALSE.
  ULONG room = *count;
  *count = 0;
  if (FAILED(hr)) return hr;
  if (room > 0 && !handles) return E_POINTER;
  for (const auto& e : objects_) {
    if (*count == room) break;
    if (e.clsid == clsid) handles[(*count)++] = e.handle;
  }
  return *count ? S_OK : S_FALSE;
}

HRESULT ObjectBroker::GetInterface(ULONG handle, REFIID iid, void** ppv) {
  HRESULT hr = context_->journal.Enter("IJWObjectBroker::GetInterface", FormatArgs(handle, IdName(iid)));
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (FAILED(hr)) return hr;
  const Entry* e = FindEntry(handle);
  // An unknown handle gives E_INVALIDARG, while a known object answers with its own QueryInterface
  // result.
  if (!e) return E_INVALIDARG;
  return e->object->QueryInterface(iid, ppv);
}

HRESULT ObjectBroker::RegisterInterest(ULONG handle, ULONG kind, REFCLSID clsid) {
  HRESULT hr = context_->journal.Enter("IJWObjectBroker::RegisterInterest", FormatArgs(handle, kind, IdName(clsid)));
  if (FAILED(hr)) return hr;
  if (!FindEntry(handle)) return E_INVALIDARG;
  // The same handle, kind and class is kept once, so UnregisterInterest has a single entry to
  // erase.
  for (const auto& i : interests_)
    if (i.handle == handle && i.kind == kind && i.clsid == clsid) return S_FALSE;
  interests_.push_back(Interest{handle, kind, clsid});
  return S_OK;
}

HRESULT ObjectBroker::UnregisterInterest(ULONG handle, ULONG kind, REFCLSID clsid) {
  HRESULT hr = context_->journal.Enter("IJWObjectBroker::UnregisterInterest", FormatArgs(handle, kind, IdName(clsid)));
  if (FAILED(hr)) return hr;
  auto it = std::find_if(interests_.begin(), interests_.end(), [&](const Interest& i) {
    return i.handle == handle && i.kind == kind && i.clsid == clsid;
  });
  if (it == interests_.end()) return S_FALSE;
  interests_.erase(it);
  return S_OK;
}

ULONG ObjectBroker::Add(REFCLSID clsid, IUnknown* object) {
  if (!object) return 0;
  // The number comes from a counter that Remove and Clear leave alone, so the next object does not
  // take over the handle of one just removed.
  ULONG h = next_++;
  objects_.push_back(Entry{h, clsid, CComPtr<IUnknown>(object)});
  return h;
}

bool ObjectBroker::Remove(ULONG handle) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const Entry& e) { return e.handle == handle; });
  if (it == objects_.end()) return false;
  // Release outside the table: the object's destructor may call back.
  CComPtr<IUnknown> keep = std::move(it->object);
  objects_.erase(it);
  // The leaving object's own interests go with it, or NotifyInterested would still address its
  // handle.
  std::erase_if(interests_, [&](const Interest& i) { return i.handle == handle; });
  return true;
}

// The pointer is borrowed: no reference is added for the caller.
IUnknown* ObjectBroker::Find(ULONG handle) const {
  const Entry* e = FindEntry(handle);
  return e ? e->object.p : nullptr;
}

std::optional<CLSID> ObjectBroker::ClassOf(ULONG handle) const {
  const Entry* e = FindEntry(handle);
  return e ? std::optional<CLSID>(e->clsid) : std::nullopt;
}

std::vector<ULONG> ObjectBroker::Interested(REFCLSID clsid) const {
  std::vector<ULONG> out;
  // A handle registered for one class under two kinds is listed once and so gets one notification.
  for (const auto& i : interests_)
    if (i.clsid == clsid && std::find(out.begin(), out.end(), i.handle) == out.end()) out.push_back(i.handle);
  return out;
}

HRESULT ObjectBroker::Notify(ULONG target, USHORT code, std::optional<ULONG> value) {
  CComPtr<IJWBrokeredObject> obj = Get<IJWBrokeredObject>(target);
  context_->journal.Record("IJWBrokeredObject::Notify",
                           value ? FormatArgs(target, code, *value) : FormatArgs(target, code));
  if (!obj) return E_NOINTERFACE;
  // No value means no message bytes; a value of 0 is still sent, as four zero bytes.
  if (!value) return obj->Notify(code, 0, nullptr);
  BYTE message[4];
  ULONG v = *value;
  // The value is the message's first 32-bit word, in the machine's order.
  static_assert(sizeof v == sizeof message);
  std::copy_n(reinterpret_cast<const BYTE*>(&v), sizeof v, message);
  return obj->Notify(code, sizeof message, message);
}

HRESULT ObjectBroker::NotifyInterested(REFCLSID clsid, USHORT code, std::optional<ULONG> value) {
  HRESULT result = S_OK;
  // Interested returns a copy, so a module may change its registrations while it is being called.
  // A failure or S_FALSE from one module does not stop the round, it only turns the result into
  // S_FALSE.
  for (ULONG h : Interested(clsid))
    if (const HRESULT hr = Notify(h, code, value); hr == S_FALSE || FAILED(hr)) result = S_FALSE;
  return result;
}

void ObjectBroker::Clear() {
  // Both tables are empty before the objects are released on the last line, so a destructor that
  // calls back finds no entries.
  std::vector<Entry> objects = std::move(objects_);
  objects_.clear();
  interests_.clear();
  objects.clear();
}

const ObjectBroker::Entry* ObjectBroker::FindEntry(ULONG handle) const {
  for (const auto& e : objects_)
    if (e.handle == handle) return &e;
  return nullptr;
}

}  // namespace qx::host
