#pragma once
// The [Hotkeys] section of settings.ini: "Enabled" and one key per action in
// the text form ("Toggle=Ctrl+Alt+Shift+F9"; empty switches the action off).
// Written only once the section has been used (the hotkeys switched off, or a
// file that has it), so a file that never did keeps its lines. A value that
// cannot be read gets its default and one log line, never a crash.
#include <string>

namespace persist {

inline constexpr char16_t kHotkeysSection[] = u"Hotkeys";

void LoadHotkeySettings(const std::u16string& path);
void SaveHotkeySettings(const std::u16string& path);

}  // namespace persist
