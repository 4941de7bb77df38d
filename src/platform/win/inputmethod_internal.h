// The layer's side of an input-method framework: which keys go to it, what becomes of its
// reports, and how focus, caret, password windows and the IME mode reach it.
#pragma once

#include <cstdint>
#include <string>

#include "core.h"
#include "platform/inputmethod.h"

namespace orvex::win::ime {

// A framework is in use (the display's own input-method path is then off).
bool Active();
// Offers a key to the framework; true when it took the key, so the display drops its own key
// and text events for it.
bool FilterKey(const orvex::ime::KeyEvent& key);
// The keyboard focus has left a window whose composition the layer completed with `completed`
// (empty when nothing was being composed); the framework starts afresh.
void FocusLeft(const std::string& completed);
// The keyboard focus is on `focus` now (null: no window of ours has it).
void FocusEntered(HWND focus);
// The caret moved or changed size in `hwnd`.
void CaretChanged(HWND hwnd);
// ImmSetOpenStatus and ImmSetConversionStatus of the focused window's context.
void OpenStatusChanged(bool open);
void ConversionChanged(bool native);
// Hangul (1) or Latin (0) as the framework reports it; -1 unknown.
int NativeMode();
// Reports that came without a key; the display's pump calls it.
void Dispatch();
int WakeFd();

// Keysyms of the keys the layer knows, for keys a framework hands back and for keys injected
// without an X event.
std::uint32_t KeysymOfVk(UINT vk, bool shift);
UINT VkOfKeysym(std::uint32_t keysym);
// The text a keysym types (empty for function keys).
std::string TextOfKeysym(std::uint32_t keysym);

}  // namespace orvex::win::ime
