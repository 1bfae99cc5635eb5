/*
 * Turns a key press into what the program does with it. MeaningOfKey asks the focused window
 * first, then the accelerator table through MatchAccelerator, then the fixed document-window keys.
 * Last, PaneHearsKey decides whether a leftover chord reaches the pane or does nothing.
 */
#include "platform/accel.h"

#include "platform/command_ids.h"

namespace dov {

int MatchAccelerator(std::span<const Accelerator> table, int key, int modifiers) {
  for (const Accelerator& a : table)
    if (a.key == key && a.modifiers == modifiers) return a.command;
  return 0;
}

bool IsCommandKey(int vk) { return vk == VK_HOME || (vk >= VK_F1 && vk <= VK_F12); }

bool PaneHearsKey(int vk, int modifiers) {
  if (modifiers & kMeta) return false;
  // With none of Shift, Control or Alt held, the pane hears the key; with any of them, it hears
  // only a non-command key, so Ctrl+F5 goes nowhere.
  return (modifiers & (kShift | kControl | kAlt)) == 0 || !IsCommandKey(vk);
}

KeyMeaning MeaningOfKey(std::span<const Accelerator> accelerators, int vk, int modifiers, const CWnd* focused,
                        bool repeat) {
  if (vk == 0) return {};
  if (focused && focused->KeepsKey(vk, modifiers)) return {};
  if (const int command = MatchAccelerator(accelerators, vk, modifiers)) {
    if (repeat && (command == ID_EDIT_CUT || command == ID_EDIT_COPY)) return {KeyUse::kNothing};
    return {KeyUse::kCommand, command};
  }
  // The document windows' keys, as the desktop's document windows have them.
  if (modifiers == kAccelControl && vk == VK_F4) return {KeyUse::kCloseWindow};
  if (vk == VK_F6 || vk == VK_TAB) {
    if (modifiers == kAccelControl) return {KeyUse::kNextWindow};
    if (modifiers == (kAccelControl | kAccelShift)) return {KeyUse::kPreviousWindow};
  }
  if (!PaneHearsKey(vk, modifiers)) return {KeyUse::kNothing};
  return {};
}

}  // namespace dov
