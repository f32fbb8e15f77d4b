#pragma once
// The pause's items of the tray menu: "Pause for 1 hour" or "Resume", and
// "Pause while <program> is in front" for the program that was in front before
// the menu opened.
#include <optional>
#include <string>

#include "core/messages.h"
#include "os/types.h"

namespace app {

// `front`: pausing::ProgramInFrontForMenu, read before the menu took the foreground.
void AppendPauseItems(os::MenuHandle menu, const std::optional<std::u16string>& front);
void RunPauseCommand(core::TrayCommand command, const std::optional<std::u16string>& front);

// "Pause while notepad.exe is in front"; an & of the name shown as itself, not as a mnemonic.
std::u16string PauseWhileInFrontText(std::u16string_view program);

}  // namespace app
