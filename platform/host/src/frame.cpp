/*
 * Holds what modules add to the host's frame: secondary windows, menus, status texts, titles,
 * modeless windows, toolbars and docked panes. Modules call in through the IJW methods, which
 * enter the journal and pass its failure on before they store anything. In the other direction the
 * frame finds a module by its handle in the broker and calls its command provider, toolbar sink or
 * docking interface. Dynamic toolbars work in two stages: AddDynamicToolBar registers the sink,
 * then FetchButtonSets reads the button ids that clicks and button changes depend on.
 */
#include "hostimpl/frame.h"

#include <algorithm>

#include "host/processview.h"
#include "hostimpl/broker.h"

namespace qx::host {

namespace {
// A string built from a null pointer is undefined, so null text becomes the empty string here.
std::u16string Text(LPCOLESTR s) { return s ? std::u16string(s) : std::u16string(); }
}  // namespace

HRESULT HostFrame::CreateSecondaryWindow(ULONG viewHandle, ULONG managerHandle, int frameType, LPCOLESTR title,
                                         UINT iconId, ULONG* key, LPCOLESTR registryName, BOOL canKill) {
  HRESULT hr = context_->journal.Enter(
      "IJWFrameBroker::CreateSecondaryWindow",
      FormatArgs(viewHandle, managerHandle, frameType, title, iconId, registryName, canKill));
  if (!key) return E_POINTER;
  *key = 0;
  if (FAILED(hr)) return hr;
  SecondaryWindow w{nextKey_++, viewHandle, managerHandle, frameType, Text(title), iconId, Text(registryName),
                    canKill, nullptr, nullptr};
  w.window = context_->windows.Create(qx::ToUtf8(w.title));
  *key = w.key;
  // The window is listed before docking, because Dock calls into the module and the module may
  // call the frame again.
  secondary_.push_back(w);
  // The manager shows its windows in the new window's pane.
  if (!DockingPane(managerHandle)) {
    // Only a manager without a pane gets one, so a second window of the same manager keeps a null
    // pane. The new entry is looked up again by key, since the list may have changed during the
    // call to the module.
    HWND pane = Dock(managerHandle, RECT{0, 0, 250, 600}, w.window);
    for (auto& s : secondary_)
      if (s.key == w.key) s.pane = pane;
  }
  return S_OK;
}

HRESULT HostFrame::RemoveSecondaryWindow(int frameType, ULONG key) {
  HRESULT hr = context_->journal.Enter("IJWFrameBroker::RemoveSecondaryWindow", FormatArgs(frameType, key));
  if (FAILED(hr)) return hr;
  // Key and frame type must both match; the right key with another frame type gives E_INVALIDARG
  // and removes nothing.
  auto it = std::find_if(secondary_.begin(), secondary_.end(),
                         [&](const SecondaryWindow& w) { return w.key == key && w.frameType == frameType; });
  if (it == secondary_.end()) return E_INVALIDARG;
  SecondaryWindow gone = *it;
  secondary_.erase(it);
  // The manager is undocked only if it still uses the pane made for this window. The pane goes
  // first because it was created as a child of the window destroyed next.
  if (gone.pane && DockingPane(gone.managerHandle) == gone.pane) Undock(gone.managerHandle);
  context_->windows.Destroy(gone.window);
  return S_OK;
}

HRESULT HostFrame::AddMenuToMenuPage(ULONG primaryManager, ULONG secondaryManager, UINT menuId) {
  HRESULT hr = context_->journal.Enter("IJWFrameBroker::AddMenuToMenuPage",
                                       FormatArgs(primaryManager, secondaryManager, menuId));
  if (FAILED(hr)) return hr;
  menus_.push_back(Menu{primaryManager, secondaryManager, menuId});
  return S_OK;
}

HRESULT HostFrame::SetStatusLineText(LPCOLESTR text) {
  HRESULT hr = context_->journal.Enter("IJWFrameBroker::SetStatusLineText", FormatArgs(text));
  if (FAILED(hr)) return hr;
  status_.push_back(Text(text));
  return S_OK;
}

HRESULT HostFrame::SetTitle(ULONG viewHandle, LPCOLESTR title) {
  HRESULT hr = context_->journal.Enter("IJWFrameBroker::SetTitle", FormatArgs(viewHandle, title));
  if (FAILED(hr)) return hr;
  if (!title) return E_POINTER;
  // The handle must name an object that offers IProcessViewManager, so a title cannot be stored
  // for other kinds of object.
  if (!context_->broker || !context_->broker->Get<IProcessViewManager>(viewHandle)) return E_INVALIDARG;
  titles_.push_back(Title{viewHandle, Text(title)});
  return S_OK;
}

std::u16string HostFrame::TitleOf(ULONG viewHandle) const {
  // SetTitle appends without replacing, so the search runs from the newest entry back. After the
  // titles A and then B for one view, B is returned; a view without a title gives the empty
  // string.
  for (auto it = titles_.rbegin(); it != titles_.rend(); ++it)
    if (it->viewHandle == viewHandle) return it->text;
  return {};
}

HRESULT HostFrame::RegisterModelessWindow(HWND window, LONG isPropertySheet) {
  HRESULT hr = context_->journal.Enter("IJWFrameBroker2::RegisterModelessWindow",
                                       FormatArgs(static_cast<const void*>(window), isPropertySheet));
  if (FAILED(hr)) return hr;
  if (!window) return E_INVALIDARG;
  // Registering a known window again updates its property sheet flag and returns S_FALSE, leaving
  // one entry per window.
  bool added = modeless_.insert_or_assign(window, isPropertySheet).second;
  return added ? S_OK : S_FALSE;
}

HRESULT HostFrame::UnregisterModelessWindow(HWND window) {
  HRESULT hr = context_->journal.Enter("IJWFrameBroker2::UnregisterModelessWindow",
                                       FormatArgs(static_cast<const void*>(window)));
  if (FAILED(hr)) return hr;
  return modeless_.erase(window) ? S_OK : S_FALSE;
}

HRESULT HostFrame::AddToolBar(ULONG owner, UINT resourceId, ULONG flags, LPCOLESTR name) {
  HRESULT hr = context_->journal.Enter("IJWToolBarHost::AddToolBar", FormatArgs(owner, resourceId, flags, name));
  if (FAILED(hr)) return hr;
  toolbars_.push_back(ToolBar{owner, resourceId, flags, Text(name)});
  return S_OK;
}

HRESULT HostFrame::AddDynamicToolBar(ULONG owner, UINT resourceId, ULONG flags, IJWDynamicToolBarSink* sink) {
  HRESULT hr = context_->journal.Enter("IJWToolBarHost::AddDynamicToolBar",
                                       FormatArgs(owner, resourceId, flags, Verbatim{context_->journal.Describe(sink)}));
  if (FAILED(hr)) return hr;
  if (!sink) return E_POINTER;
  // The frame holds a reference to the sink until Clear. The buttons are not known yet; they
  // arrive with FetchButtonSets.
  dynamic_.push_back(DynamicToolBar{owner, resourceId, flags, CComPtr<IJWDynamicToolBarSink>(sink)});
  return S_OK;
}

HRESULT HostFrame::AddToolBarButtons(ULONG owner, LPCOLESTR name, int position, UINT count, const UINT* ids,
                                     IJWDynamicToolBarSink* sink) {
  std::string list;
  // The text for the journal is built before the arguments are checked, so the loop itself has to
  // cope with a null ids.
  for (UINT i = 0; ids && i < count; ++i) {
    if (i) list += ' ';
    list += std::to_string(ids[i]);
  }
  HRESULT hr = context_->journal.Enter("IJWToolBarHost::AddToolBarButtons",
                                       FormatArgs(owner, name, position, count, list));
  if (FAILED(hr)) return hr;
  (void)sink;  // the set's sink stays the one of its dynamic toolbar
  if (count && !ids) return E_POINTER;
  // Buttons can be added only to a set that FetchButtonSets has already stored for this owner
  // under this name; otherwise the call returns E_INVALIDARG.
  ButtonSet* set = FindSet(owner, Text(name));
  if (!set) return E_INVALIDARG;
  // A negative position appends and one past the end is cut to the end: in a set of 3 ids, both -1
  // and 10 insert at index 3.
  std::size_t at = position < 0 ? set->ids.size() : std::min<std::size_t>(position, set->ids.size());
  set->ids.insert(set->ids.begin() + static_cast<std::ptrdiff_t>(at), ids, ids + count);
  return S_OK;
}

HRESULT HostFrame::RemoveToolBarButtons(ULONG owner, LPCOLESTR name, UINT count, const UINT* ids,
                                        IJWDynamicToolBarSink* sink) {
  std::string list;
  for (UINT i = 0; ids && i < count; ++i) {
    if (i) list += ' ';
    list += std::to_string(ids[i]);
  }
  HRESULT hr = context_->journal.Enter("IJWToolBarHost::RemoveToolBarButtons", FormatArgs(owner, name, count, list));
  if (FAILED(hr)) return hr;
  (void)sink;
  if (count && !ids) return E_POINTER;
  ButtonSet* set = FindSet(owner, Text(name));
  if (!set) return E_INVALIDARG;
  // The list as it was inserted goes whole: a separator (0) in it must not
  // take the first separator of the set.
  auto run = std::search(set->ids.begin(), set->ids.end(), ids, ids + count);
  // Removing 7 0 from 5 0 7 0 9 finds the run at index 2 and leaves 5 0 9, with the first
  // separator in place. An empty list matches at the start, so count is tested too.
  if (count && run != set->ids.end()) {
    set->ids.erase(run, run + static_cast<std::ptrdiff_t>(count));
    return S_OK;
  }
  // Otherwise the buttons one by one; separators stay.
  for (UINT i = 0; i < count; ++i) {
    // Removing 9 0 5 from 5 0 7 0 9 finds no such run and ends here with 0 7 0. Ids the set does
    // not hold are passed over, and the result is still S_OK.
    if (ids[i] == 0) continue;
    auto it = std::find(set->ids.begin(), set->ids.end(), ids[i]);
    if (it != set->ids.end()) set->ids.erase(it);
  }
  return S_OK;
}

// Goes by name alone, so if two owners use the same name the set stored first is returned; FindSet
// also compares the owner. Either pointer is good only until the list of sets changes.
const HostFrame::ButtonSet* HostFrame::FindButtonSet(std::u16string_view name) const {
  for (const auto& s : sets_)
    if (s.name == name) return &s;
  return nullptr;
}

HostFrame::ButtonSet* HostFrame::FindSet(ULONG owner, std::u16string_view name) {
  for (auto& s : sets_)
    if (s.owner == owner && s.name == name) return &s;
  return nullptr;
}

HRESULT HostFrame::FetchButtonSets() {
  // Ask each owner once, even with several dynamic toolbars.
  std::vector<ULONG> owners;
  for (const auto& d : dynamic_)
    if (std::find(owners.begin(), owners.end(), d.owner) == owners.end()) owners.push_back(d.owner);
  // The first owner that fails ends the round: later owners are not asked, and sets already stored
  // stay.
  for (ULONG owner : owners)
    if (HRESULT hr = FetchButtonSets(owner); FAILED(hr)) return hr;
  return S_OK;
}

HRESULT HostFrame::FetchButtonSets(ULONG owner) {
  if (std::none_of(dynamic_.begin(), dynamic_.end(), [&](const DynamicToolBar& d) { return d.owner == owner; }))
    return S_FALSE;
  if (!context_->broker) return E_FAIL;
  CComPtr<IJWCommandProvider> provider = context_->broker->Get<IJWCommandProvider>(owner);
  if (!provider) return E_NOINTERFACE;
  constexpr UINT kRoom = 256;
  // The number of sets is unknown until the provider answers, so the loop starts with one call and
  // takes the total from each reply. A reply of 3 to the first call leads to three calls, a reply
  // of 0 ends the loop after that one.
  int total = 1;
  for (int call = 0; call < total; ++call) {
    CComBSTR name;
    int toolbarCount = 0;
    int buttonCount = 0;
    UINT ids[kRoom] = {};
    ULONG value = 0;
    context_->journal.Record("IJWCommandProvider::GetToolBarInfo", FormatArgs(owner, call + 1));
    HRESULT hr = provider->GetToolBarInfo(&name, &toolbarCount, &buttonCount, ids, kRoom, &value);
    if (FAILED(hr)) return hr;
    total = toolbarCount;
    // The count comes from the module and is used as a length into ids, so it has to lie between 0
    // and 256 before anything is copied.
    if (buttonCount < 0 || static_cast<UINT>(buttonCount) > kRoom) return E_UNEXPECTED;
    std::u16string setName(name.View());
    if (setName.empty()) continue;
    if (ButtonSet* existing = FindSet(owner, setName)) {
      // A repeated fetch replaces the ids of a known set, including changes made by
      // AddToolBarButtons or RemoveToolBarButtons.
      existing->ids.assign(ids, ids + buttonCount);
      existing->value = value;
    } else {
      sets_.push_back(ButtonSet{owner, setName, std::vector<UINT>(ids, ids + buttonCount), value});
    }
  }
  return S_OK;
}

const HostFrame::DynamicToolBar* HostFrame::SinkOf(UINT command) const {
  // 0 marks a separator in the sets, so it cannot stand for a button.
  if (command == 0) return nullptr;
  for (const auto& s : sets_) {
    if (std::find(s.ids.begin(), s.ids.end(), command) == s.ids.end()) continue;
    // Sets and sinks are joined by owner alone: with several dynamic toolbars, the one the owner
    // registered first answers for all its sets.
    for (const auto& d : dynamic_)
      if (d.owner == s.owner) return &d;
  }
  return nullptr;
}

HRESULT HostFrame::PressButton(UINT command) {
  const DynamicToolBar* d = SinkOf(command);
  if (!d) return E_INVALIDARG;
  // The extra reference keeps the sink alive through both calls, even if the module's code makes
  // the frame drop its entry.
  CComPtr<IJWDynamicToolBarSink> sink = d->sink;
  // The button shows its state as its owner gives it; a grayed one cannot
  // be clicked.
  int flags = 0;
  context_->journal.Record("IJWDynamicToolBarSink::UpdateCommandUI", FormatArgs(command));
  sink->UpdateCommandUI(static_cast<int>(command), &flags);
  // Only the enabled bit counts: flags of 0x11 let the click through, while 0x10, checked but not
  // enabled, gives E_ACCESSDENIED.
  if (!(flags & HOST_COMMAND_ENABLED)) return E_ACCESSDENIED;
  context_->journal.Record("IJWDynamicToolBarSink::HandleCommand", FormatArgs(command));
  return sink->HandleCommand(command);
}

HRESULT HostFrame::QueryButtonState(UINT command, int* flags) {
  if (!flags) return E_POINTER;
  *flags = 0;
  const DynamicToolBar* d = SinkOf(command);
  if (!d) return E_INVALIDARG;
  CComPtr<IJWDynamicToolBarSink> sink = d->sink;
  context_->journal.Record("IJWDynamicToolBarSink::UpdateCommandUI", FormatArgs(command));
  return sink->UpdateCommandUI(static_cast<int>(command), flags);
}

HWND HostFrame::Dock(ULONG module, const RECT& rect, HWND parent) {
  if (!context_->broker) return nullptr;
  CComPtr<IJWSecondaryWindow> target = context_->broker->Get<IJWSecondaryWindow>(module);
  if (!target) return nullptr;
  HWND pane = context_->windows.Create("Docking pane", parent);
  context_->journal.Record("IJWSecondaryWindow::AttachWindow", FormatArgs(module, static_cast<const void*>(pane)));
  if (FAILED(target->AttachWindow(pane, 0))) {
    context_->windows.Destroy(pane);
    return nullptr;
  }
  // The entry is added only after the module accepted the pane, and before ResizeDock, which
  // refuses a module without one. The corners become a size here: 0, 0, 250, 600 gives a pane 250
  // wide and 600 high. A failed resize leaves the pane docked.
  docks_.push_back(DockEntry{module, pane});
  ResizeDock(module, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return pane;
}

HRESULT HostFrame::ResizeDock(ULONG module, int x, int y, int width, int height) {
  if (!DockingPane(module) || !context_->broker) return E_INVALIDARG;
  CComPtr<IJWSecondaryWindow> target = context_->broker->Get<IJWSecondaryWindow>(module);
  if (!target) return E_NOINTERFACE;
  context_->journal.Record("IJWSecondaryWindow::SetWindowRect", FormatArgs(module, x, y, width, height));
  return target->SetWindowRect(x, y, width, height);
}

HRESULT HostFrame::Undock(ULONG module) {
  auto it = std::find_if(docks_.begin(), docks_.end(), [&](const DockEntry& d) { return d.module == module; });
  if (it == docks_.end()) return S_FALSE;
  HWND pane = it->pane;
  // With the entry gone before the module is called, DockingPane already reports no pane, and a
  // nested Undock returns S_FALSE.
  docks_.erase(it);
  HRESULT hr = S_OK;
  if (CComPtr<IJWSecondaryWindow> target =
          context_->broker ? context_->broker->Get<IJWSecondaryWindow>(module) : nullptr) {
    context_->journal.Record("IJWSecondaryWindow::DetachWindow", FormatArgs(module));
    hr = target->DetachWindow();
  }
  // The pane is destroyed after DetachWindow, so the module can still use it while letting go.
  // This happens even if detaching failed or the module is no longer in the broker.
  context_->windows.Destroy(pane);
  return hr;
}

HWND HostFrame::DockingPane(ULONG module) const {
  for (const auto& d : docks_)
    if (d.module == module) return d.pane;
  return nullptr;
}

void HostFrame::Clear() {
  // Moving the entries out first means the sinks are released when the local list ends, with
  // dynamic_ already empty if a sink calls back. The other lists keep their contents.
  std::vector<DynamicToolBar> dynamic = std::move(dynamic_);
  dynamic_.clear();
}

}  // namespace qx::host
