#pragma once
// What a person does to give a shown control of a dialog another value,
// as the stored-results oracles walk every control.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "afx/useragent.h"
#include "afx/wm.h"

namespace qx::test {

// One action: a number typed `step` further, a text typed longer, the next
// entry of a combo box, a check box toggled, a radio set; with
// `slidersAndButtons` also a slider moved one place and a push button
// pressed (a colour well takes the colour queued for it). None for a
// control that holds no value, or that is hidden or disabled.
inline std::optional<qx::afx::DialogAction> ChangeOf(HWND control, double step, bool slidersAndButtons = false) {
  using qx::afx::DialogAction;
  if (!control) return std::nullopt;
  const qx::afx::ControlState state = qx::afx::ReadControl(control);
  if (!state.enabled || !state.visible) return std::nullopt;
  if (state.kind == "edit") {
    char* end = nullptr;
    const double v = std::strtod(state.text.c_str(), &end);
    if (!state.text.empty() && end && *end == '\0') {
      char out[40];
      std::snprintf(out, sizeof out, "%.15g", v + step);
      return DialogAction{DialogAction::SetText, state.id, out, 0};
    }
    return DialogAction{DialogAction::SetText, state.id, state.text + "x", 0};
  }
  if (state.kind == "combo") {
    const int count = static_cast<int>(state.entries.size());
    if (count < 2) return std::nullopt;
    return DialogAction{DialogAction::SelectIndex, state.id, "", (state.selected + 1) % count};
  }
  if (state.kind == "check box") return DialogAction{DialogAction::SetCheck, state.id, "", state.check == 1 ? 0 : 1};
  if (state.kind == "radio" && state.check != 1) return DialogAction{DialogAction::SetCheck, state.id, "", 1};
  if (!slidersAndButtons) return std::nullopt;
  if (state.kind == "slider")
    return DialogAction{DialogAction::SelectIndex, state.id, "", state.selected > 0 ? state.selected - 1 : state.selected + 1};
  if (state.kind == "button" && state.id != IDOK && state.id != IDCANCEL)
    return DialogAction{DialogAction::Press, state.id, "", 0};
  return std::nullopt;
}

}  // namespace qx::test
