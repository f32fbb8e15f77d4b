#include "app/pause_menu.h"

#include "core/app_state.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "pause/foreground_watch.h"
#include "pause/pause_decision.h"
#include "pause/pause_layer.h"

namespace app {

std::u16string PauseWhileInFrontText(std::u16string_view program) {
    std::u16string text = u"Pause while ";
    for (const char16_t c : program) {
        if (c == u'&') text += u'&';
        text += c;
    }
    return text + u" is in front";
}

void AppendPauseItems(os::MenuHandle menu, const std::optional<std::u16string>& front) {
    const core::AppState& s = core::State();
    if (s.pause.hourActive) {
        os::AppendMenu(menu, os::MF_STRING, static_cast<std::uintptr_t>(core::TrayCommand::Resume), u"Resume");
    } else {
        os::AppendMenu(menu, os::MF_STRING, static_cast<std::uintptr_t>(core::TrayCommand::PauseForAnHour),
                       u"Pause for 1 hour");
    }
    if (!front) return;
    const bool listed = pausing::ListedEntry(s.pauseSettings.apps, *front).has_value();
    os::AppendMenu(menu, os::MF_STRING | (listed ? os::MF_CHECKED : 0),
                   static_cast<std::uintptr_t>(core::TrayCommand::PauseWhileInFront), PauseWhileInFrontText(*front));
}

void RunPauseCommand(core::TrayCommand command, const std::optional<std::u16string>& front) {
    switch (command) {
        case core::TrayCommand::PauseForAnHour: pausing::PauseForAnHour(); break;
        case core::TrayCommand::Resume: pausing::EndHourPause(); break;
        case core::TrayCommand::PauseWhileInFront:
            if (front) pausing::ToggleListedProgram(*front);
            break;
        default: break;
    }
}

}  // namespace app
