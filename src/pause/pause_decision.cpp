#include "pause/pause_decision.h"

#include "core/text.h"
#include "os/win_constants.h"

namespace pausing {

namespace {

bool AnyOf(std::u16string_view className, std::initializer_list<std::u16string_view> names) {
    for (const std::u16string_view name : names)
        if (core::EqualsIgnoreCase(className, name)) return true;
    return false;
}

bool Contains(const os::Rect& outer, const os::Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

bool IsShellClass(std::u16string_view className) {
    // #32769 is the desktop window itself; Wine puts it in front when nothing else is.
    return IsTaskbarClass(className) || AnyOf(className, {u"#32769", u"Progman", u"WorkerW"});
}

bool IsTaskbarClass(std::u16string_view className) {
    return AnyOf(className, {u"Shell_TrayWnd", u"Shell_SecondaryTrayWnd", u"NotifyIconOverflowWindow",
                             u"TopLevelWindowForOverflowXamlIsland"});
}

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

std::u16string_view ProgramOf(const ForegroundFacts& facts) {
    if (core::EqualsIgnoreCase(facts.image, kFrameHostImage)) return facts.coreImage;
    return facts.image;
}

bool NamesProgram(std::u16string_view entry, std::u16string_view program) {
    return !program.empty() && core::EqualsIgnoreCase(FileNameOf(entry), FileNameOf(program));
}

std::optional<std::u16string> ListedEntry(const std::vector<std::u16string>& apps, std::u16string_view program) {
    for (const std::u16string& entry : apps)
        if (NamesProgram(entry, program)) return entry;
    return std::nullopt;
}

core::PauseCause DecidePause(const ForegroundFacts& facts, const core::PauseSettings& settings) {
    if (!facts.present || facts.own || !facts.visible || facts.cloaked || IsShellClass(facts.className)) return {};
    if (std::optional<std::u16string> entry = ListedEntry(settings.apps, ProgramOf(facts)))
        return {core::PauseReason::Program, std::move(*entry)};
    if (!settings.fullScreen || facts.captioned) return {};
    const bool covers = facts.rectKnown && facts.monitorKnown && Contains(facts.rect, facts.monitor);
    const bool exclusive = facts.notificationState == os::QUNS_RUNNING_D3D_FULL_SCREEN ||
                           facts.notificationState == os::QUNS_PRESENTATION_MODE;
    if (covers || exclusive) return {core::PauseReason::FullScreen, {}};
    return {};
}

core::PauseCause SettledPause(const core::PauseCause& current, const core::PauseCause& seen, std::uint64_t seenSince,
                              std::uint64_t now) {
    if (seen == current) return current;
    const std::uint64_t held = now - seenSince;
    const std::uint64_t needed = seen.reason == core::PauseReason::None ? kResumeAfterMs : kPauseAfterMs;
    return held >= needed ? seen : current;
}

}  // namespace pausing
