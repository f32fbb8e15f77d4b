#include "diag/hotkey_report.h"

#include "core/app_state.h"
#include "core/format.h"
#include "core/hotkey_combination.h"
#include "os/win_constants.h"

namespace diag {

namespace {

// The label column of the SCHEDULE section: 16 characters.
std::u16string Label(std::u16string_view name) {
    std::u16string label(name);
    label += u':';
    label.resize(16, u' ');
    return label;
}

std::u16string Status(const core::HotkeyRegistration& r, core::HotkeyCombination wanted, bool enabled) {
    if (!wanted) return u"none";
    std::u16string text = core::HotkeyText(wanted) + u" - ";
    if (!enabled) return text + u"not registered (hotkeys off)";
    if (r.registered == wanted) return text + u"registered";
    if (r.refused == wanted)
        text += r.refusedError == os::ERROR_HOTKEY_ALREADY_REGISTERED
                    ? std::u16string(u"IN USE BY ANOTHER PROGRAM")
                    : core::Format(u"NOT REGISTERED (error %d)", r.refusedError);
    else
        text += u"not registered";
    // A refused change leaves the combination that worked before in place.
    if (r.registered) text += u"; " + core::HotkeyText(r.registered) + u" still registered";
    return text;
}

}  // namespace

std::vector<std::u16string> HotkeySectionLines() {
    const core::AppState& s = core::State();
    std::vector<std::u16string> lines{u"=== HOTKEYS ===", Label(u"Enabled") + (s.hotkeys.enabled ? u"ON" : u"OFF")};
    for (std::size_t i = 0; i < core::kHotkeyActionCount; ++i)
        lines.push_back(Label(core::HotkeyActionName(static_cast<core::HotkeyAction>(i))) +
                        Status(s.hotkeyState.registrations[i], s.hotkeys.combinations[i], s.hotkeys.enabled));
    return lines;
}

}  // namespace diag
