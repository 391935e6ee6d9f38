#pragma once
// The host frame object: frame broker and toolbar host in one, as the host
// runs it (class CLSID_JWFrame). It records what modules ask of it.
#include <map>
#include <string>
#include <vector>

#include "com/object.h"
#include "host/frame.h"
#include "hostimpl/context.h"

namespace qx::host {

class HostFrame final : public qx::ComObject<IJWFrameBroker2, IJWToolBarHost> {
  QX_BEGIN_INTERFACE_MAP(HostFrame)
  QX_INTERFACE_ENTRY(IJWFrameBroker2)
  QX_INTERFACE_ENTRY2(IJWFrameBroker, IJWFrameBroker2)
  QX_INTERFACE_ENTRY(IJWToolBarHost)
  QX_END_INTERFACE_MAP()

 public:
  explicit HostFrame(ContextPtr context) : context_(std::move(context)) {}

  struct SecondaryWindow {
    ULONG key;
    ULONG viewHandle;
    ULONG managerHandle;
    int frameType;
    std::u16string title;
    UINT iconId;
    std::u16string registryName;
    BOOL canKill;
    HWND window;  // the host window made for it; destroyed on removal
    HWND pane;    // its pane, when it became the manager's docking pane
  };
  struct Menu {
    ULONG primaryManager;  // whose menu page
    ULONG secondaryManager;
    UINT menuId;
  };
  struct ToolBar {
    ULONG owner;
    UINT resourceId;
    ULONG flags;
    std::u16string name;
  };
  struct DynamicToolBar {
    ULONG owner;
    UINT resourceId;
    ULONG flags;
    CComPtr<IJWDynamicToolBarSink> sink;
  };
  // A button set of a dynamic toolbar, as its owner described it.
  struct Title {
    ULONG viewHandle;
    std::u16string text;
  };
  struct ButtonSet {
    ULONG owner;
    std::u16string name;
    std::vector<UINT> ids;  // 0 is a separator
    ULONG value;            // the value GetToolBarInfo returned with it
  };

  // IJWFrameBroker
  HRESULT CreateSecondaryWindow(ULONG viewHandle, ULONG managerHandle, int frameType, LPCOLESTR title, UINT iconId,
                                ULONG* key, LPCOLESTR registryName, BOOL canKill) override;
  HRESULT RemoveSecondaryWindow(int frameType, ULONG key) override;
  HRESULT AddMenuToMenuPage(ULONG primaryManager, ULONG secondaryManager, UINT menuId) override;
  HRESULT SetStatusLineText(LPCOLESTR text) override;
  // Titles the window of an open process view (its handle); E_INVALIDARG
  // for a handle that names no process view.
  HRESULT SetTitle(ULONG viewHandle, LPCOLESTR title) override;
  // IJWFrameBroker2
  HRESULT RegisterModelessWindow(HWND window, LONG isPropertySheet) override;
  HRESULT UnregisterModelessWindow(HWND window) override;
  // IJWToolBarHost
  HRESULT AddToolBar(ULONG owner, UINT resourceId, ULONG flags, LPCOLESTR name) override;
  HRESULT AddDynamicToolBar(ULONG owner, UINT resourceId, ULONG flags, IJWDynamicToolBarSink* sink) override;
  HRESULT AddToolBarButtons(ULONG owner, LPCOLESTR name, int position, UINT count, const UINT* ids,
                            IJWDynamicToolBarSink* sink) override;
  HRESULT RemoveToolBarButtons(ULONG owner, LPCOLESTR name, UINT count, const UINT* ids,
                               IJWDynamicToolBarSink* sink) override;

  // Host side: what was asked, in order.
  const std::vector<SecondaryWindow>& SecondaryWindows() const { return secondary_; }  // those not removed
  const std::vector<Menu>& Menus() const { return menus_; }
  const std::vector<std::u16string>& StatusTexts() const { return status_; }
  // The status line as shown now (the last text).
  std::u16string StatusLine() const { return status_.empty() ? std::u16string() : status_.back(); }
  // Every title set, in order.
  const std::vector<Title>& Titles() const { return titles_; }
  // The view window's title as shown now; empty when none was set.
  std::u16string TitleOf(ULONG viewHandle) const;
  // Registered modeless windows and their property-sheet flag.
  const std::map<HWND, LONG>& ModelessWindows() const { return modeless_; }
  const std::vector<ToolBar>& ToolBars() const { return toolbars_; }
  const std::vector<DynamicToolBar>& DynamicToolBars() const { return dynamic_; }
  const std::vector<ButtonSet>& ButtonSets() const { return sets_; }
  // Null when no set has that name.
  const ButtonSet* FindButtonSet(std::u16string_view name) const;

  // Asks the owner of a dynamic toolbar for its button sets, as the host
  // does after AddDynamicToolBar: IJWCommandProvider::GetToolBarInfo as many
  // times as the first answer's toolbar count. An answer without a name adds
  // no set. Stops at the first failure and returns it; S_FALSE when the
  // owner has no dynamic toolbar.
  HRESULT FetchButtonSets(ULONG owner);
  // The same for every owner of a dynamic toolbar.
  HRESULT FetchButtonSets();
  // A click on a dynamic toolbar button: the owning sink's HandleCommand,
  // once its UpdateCommandUI (from flags 0) shows the button enabled.
  // E_INVALIDARG when no set holds the button; E_ACCESSDENIED, with nothing
  // sent, for a disabled one.
  HRESULT PressButton(UINT command);
  // Whether a set of a dynamic toolbar holds the button: PressButton's
  // E_INVALIDARG, asked before the press, so that a command's own
  // failure is not read as no such button.
  bool HasButton(UINT command) const { return SinkOf(command) != nullptr; }
  // The button's state from its sink's UpdateCommandUI, starting from flags 0.
  HRESULT QueryButtonState(UINT command, int* flags);

  // Docking panes. Dock hands the module a pane (IJWSecondaryWindow::
  // AttachWindow, then SetWindowRect); null when the module has no
  // IJWSecondaryWindow or the attach fails. A secondary window made for a
  // manager without a pane becomes its pane, before CreateSecondaryWindow
  // returns; removing it takes the pane back.
  HWND Dock(ULONG module, const RECT& rect, HWND parent = nullptr);
  HRESULT ResizeDock(ULONG module, int x, int y, int width, int height);
  // IJWSecondaryWindow::DetachWindow, then the pane is destroyed.
  HRESULT Undock(ULONG module);
  HWND DockingPane(ULONG module) const;

  // Drops the sinks held (the host's shutdown).
  void Clear();

 private:
  const DynamicToolBar* SinkOf(UINT command) const;
  ButtonSet* FindSet(ULONG owner, std::u16string_view name);

  ContextPtr context_;
  std::vector<SecondaryWindow> secondary_;
  std::vector<Menu> menus_;
  std::vector<std::u16string> status_;
  std::vector<Title> titles_;
  std::map<HWND, LONG> modeless_;
  std::vector<ToolBar> toolbars_;
  std::vector<DynamicToolBar> dynamic_;
  std::vector<ButtonSet> sets_;
  struct DockEntry {
    ULONG module;
    HWND pane;
  };
  std::vector<DockEntry> docks_;
  ULONG nextKey_ = 1;
};

}  // namespace qx::host
