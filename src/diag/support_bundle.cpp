#include "diag/support_bundle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "brightness/display_worker.h"
#include "brightness/pwm_safe_controller.h"
#include "color/gamma_range.h"
#include "color/warmth_model.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/requests.h"
#include "core/system_library.h"
#include "diag/hotkey_report.h"
#include "diag/native_processor.h"
#include "diag/system_probes.h"
#include "os/clipboard.h"
#include "os/dwm.h"
#include "os/sysinfo.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "pause/pause_layer.h"
#include "persist/autostart.h"
#include "persist/pause_settings.h"
#include "persist/schedule_settings.h"
#include "schedule/schedule.h"

namespace diag {

namespace {

constexpr std::size_t kRuleChars = 63;

// Lines of the report. Values are appended, never used as formats: a "%s" in a
// monitor's name or a log line must come out as it is.
class Report {
public:
    Report() { text_.reserve(320 * 1024); }

    void Line(std::u16string_view text) {
        text_ += text;
        text_ += u"\r\n";
    }
    void Line(std::u16string_view label, std::u16string_view value) {
        text_ += label;
        Line(value);
    }
    void Blank() { text_ += u"\r\n"; }

    std::u16string Take() { return std::move(text_); }

private:
    std::u16string text_;
};

std::u16string_view OnOff(bool on) { return on ? u"ON" : u"OFF"; }
std::u16string_view YesNo(bool yes) { return yes ? u"yes" : u"no"; }

std::u16string ProductNameOrWindows(const OsVersionInfo& v) {
    return v.productName.empty() ? std::u16string(u"Windows") : v.productName;
}

// The report's rounding of a brightness to whole percent (the panel truncates).
int RoundedPercent(double brightness) {
    const double scaled = std::trunc(brightness * 100.0 + 0.5);
    if (!(scaled > -1000.0 && scaled < 1000.0)) return 0;  // NaN or absurd: never undefined
    return static_cast<int>(scaled);
}

std::u16string FeedbackSubject(const OsVersionInfo& v) {
    return u"Duskveil Windows " + std::u16string(core::kVersion) + u" - Feedback (" + ProductNameOrWindows(v) +
           core::Format(u" b%lu)", v.build);
}

void AppendHeader(Report& r, const OsVersionInfo& v) {
    const std::u16string rule(kRuleChars, u'=');
    r.Line(u"TO: ", core::kSupportEmail);
    r.Line(u"SUBJECT: ", FeedbackSubject(v));
    r.Blank();
    r.Line(rule);
    r.Line(u"  PASTE THIS INTO A NEW EMAIL TO ", core::kSupportEmail);
    r.Line(rule);
    r.Blank();
    r.Line(u">> DESCRIBE WHAT'S HAPPENING ABOVE THIS LINE <<");
    r.Blank();
    r.Blank();
    r.Blank();
    r.Line(u">> AUTOMATIC DIAGNOSTICS - DO NOT EDIT BELOW THIS LINE <<");
    r.Blank();
}

void AppendApp(Report& r) {
    const core::AppState& s = core::State();
    r.Line(u"=== APP ===");
    r.Line(u"Version:        ", core::kVersion);
    const os::LocalTime t = os::GetLocalTime();
    r.Line(u"Now:            ",
           core::Format(u"%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute, t.second));
    if (s.sessionStartTick != 0) {
        const std::uint64_t now = os::GetTickCount64();
        r.Line(u"Session uptime: ", FormatUptime(now > s.sessionStartTick ? now - s.sessionStartTick : 0));
    }
}

// A system without dwmapi or its export reports composition as disabled, as a
// failing call does.
bool CompositionEnabled() {
    const core::SystemLibrary dwm(u"dwmapi.dll");
    const os::ProcHandle proc = dwm.Find("DwmIsCompositionEnabled");
    bool enabled = false;
    return proc && os::CallDwmIsCompositionEnabled(proc, enabled) >= 0 && enabled;
}

void AppendSystem(Report& r, const OsVersionInfo& v) {
    r.Blank();
    r.Line(u"=== SYSTEM ===");
    r.Line(u"Platform:       Windows");
    r.Line(u"OS:             ", ProductNameOrWindows(v));
    if (!v.displayVersion.empty()) r.Line(u"Edition:        ", v.displayVersion);
    std::u16string version = core::Format(u"%lu.%lu.%lu", v.major, v.minor, v.build);
    if (!v.updateRevision.empty()) version += u"." + v.updateRevision;
    r.Line(u"Version:        ", version);
    r.Line(u"Hardware:       ", QueryHardwareName());
    const NativeProcessorInfo cpu = QueryNativeProcessor();
    r.Line(u"CPU:            ",
           core::Format(u"%s (%s, %lu cores)", QueryCpuName(), cpu.architecture, cpu.processorCount));

    std::uint64_t totalMemory = 0;
    const double gib = os::GlobalMemoryStatusEx(totalMemory) ? static_cast<double>(totalMemory) / (1024.0 * 1024.0 * 1024.0)
                                                              : 0.0;
    r.Line(u"Memory:         ", core::Format(u"%.1f GB", gib));

    std::u16string locale;
    const bool haveLocale = os::GetUserDefaultLocaleName(locale, os::LOCALE_NAME_MAX_LENGTH) >= 1;
    r.Line(u"Locale:         ", haveLocale ? locale : std::u16string(u"unknown"));

    // The standard-time name also while daylight time is in force: it names the zone.
    os::TimeZoneInfo zone;
    const bool haveZone = os::GetTimeZoneInformation(zone) != os::TIME_ZONE_ID_INVALID;
    r.Line(u"Timezone:       ", haveZone ? zone.standardName : std::u16string(u"unknown"));

    const std::uint32_t dpi = core::State().dpi == 0 ? 96 : core::State().dpi;
    r.Line(u"UI DPI:         ", core::Format(u"%u dpi", dpi));
    r.Line(u"DWM composition: ", CompositionEnabled() ? u"enabled" : u"disabled");
}

void AppendDisplays(Report& r, std::span<const brightness::DisplayFacts> displays) {
    r.Blank();
    r.Line(u"=== DISPLAYS ===");
    r.Line(u"Total:          ", core::Format(u"%zu", displays.size()));
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const brightness::DisplayFacts& d = displays[i];
        r.Line(core::Format(u"[%zu] ", i) + (d.description.empty() ? d.deviceName : d.description) +
               (d.primary ? u"  (PRIMARY)" : u""));
        r.Line(u"    Device:        ", d.deviceName);
        r.Line(core::Format(u"    Mode:          %ldx%ld @ %ldHz, %d-bit", d.width, d.height, d.refreshHz,
                            d.bitsPerPixel));
        r.Line(u"    DDC/CI bright: ", d.ddcBrightness ? u"supported" : u"not supported");
        if (d.ddcBrightness)
            r.Line(core::Format(u"    HW brightness: %lu (range %lu..%lu)", d.brightnessCurrent, d.brightnessMin,
                          d.brightnessMax));
    }
    // Two monitors on one adapter list it once.
    std::vector<std::u16string> printed;
    os::DisplayDevice device;
    for (std::uint32_t index = 0; os::EnumDisplayDevices(index, device); ++index) {
        if ((device.stateFlags & os::DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) == 0) continue;
        bool seen = false;
        for (const std::u16string& p : printed) seen = seen || p == device.deviceString;
        if (seen) continue;
        r.Line(u"Adapter:        ", device.deviceString);
        printed.push_back(device.deviceString);
    }
}

void AppendFilterState(Report& r) {
    const core::AppState& s = core::State();
    const double w = s.filter.warmth;
    const double b = s.filter.brightness;
    r.Blank();
    r.Line(u"=== FILTER STATE ===");
    r.Line(u"Enabled (VEIL): ", OnOff(s.filter.enabled));
    r.Line(u"Intensity:      ", core::Format(u"%.3f  (warmth slider)", w));
    r.Line(u"-> Kelvin:      ", core::Format(u"%dK", color::DisplayKelvin(w)));
    const color::Rgb3 gains = color::WarmthToGains(w);
    r.Line(u"-> Target RGB:  ", core::Format(u"(%.3f, %.3f, %.3f)", gains.r, gains.g, gains.b));
    r.Line(u"Brightness:     ", core::Format(u"%.3f  (%d%%)", b, RoundedPercent(b)));
    r.Line(u"Allow ext. dim: ", OnOff(s.allowExtremeDim));
    const auto preset = color::ActivePreset(w);
    r.Line(u"Active preset:  ", preset ? color::PresetEntry(*preset).reportLabel : u"custom");
    std::u16string pipeline = s.useLegacyGamma ? u"Legacy gamma (SetDeviceGammaRamp)" : u"Magnification API";
    if (s.useLegacyGamma && s.rampRejected) pipeline += u"  ** LAST APPLY REJECTED by Windows - range-limited **";
    r.Line(u"Pipeline:       ", pipeline);
    if (!s.useLegacyGamma) return;
    r.Line(u"Ramp applies:   ",
           core::Format(u"accepted %d / rejected %d this session", s.rampsAccepted, s.rampsRejected));
    r.Line(u"Gamma range:    ", s.gammaRangeExpanded ? u"expanded (GdiIcmGammaRange=256)"
                                                     : u"Windows default (strong ramps blocked until expanded)");
    // Read only: building the report must not record the banner's demotion.
    if (s.rampRejected && color::GammaFixExhausted())
        r.Line(u"Gamma fix:      applied + restart done, ramps STILL rejected (driver level limit?) - banner demoted");
}

void AppendPwmSafe(Report& r) {
    const core::PwmSafeController& c = core::State().pwmSafe;
    r.Blank();
    r.Line(u"=== PWM-SAFE MODE ===");
    r.Line(u"Toggle:           ", OnOff(c.modeOn));
    r.Line(u"Available:        ", YesNo(c.available));
    r.Line(u"Locked at 100%:   ", YesNo(c.locked));
    r.Line(u"Pending verify:   ", YesNo(c.verifyPending));
    r.Line(u"At 100% / total:  ", core::Format(u"%d of %d", c.atFullCount, c.targetCount));
    if (c.available)
        r.Line(u"Target type:      ", c.builtInOnly ? u"built-in panel(s) only (WMI) - externals not controllable"
                                                    : u"includes external display(s) (DDC/CI)");
    if (c.retrySlowed) r.Line(u"Retry pace:       slowed to 30s (display would not hold 100%)");
    if (!c.snapshots.empty()) {
        r.Line(u"Brightness snapshots taken on enable:");
        for (const auto& [name, percent] : c.snapshots) r.Line(u"  " + name + core::Format(u" -> %lu", percent));
    }
}

void AppendSettings(Report& r) {
    const core::AppState& s = core::State();
    r.Blank();
    r.Line(u"=== SETTINGS ===");
    r.Line(u"Launch at start:  ", OnOff(s.launchAtStartup));
    r.Line(u"Allow extreme dim:", OnOff(s.allowExtremeDim));
    std::u16string legacy(OnOff(s.useLegacyGamma));
    if (s.useLegacyGamma) legacy += s.legacyModeAutoSet ? u"  (auto-fallback on this hardware)" : u"  (user-chosen)";
    r.Line(u"Legacy gamma:     ", legacy);
    r.Line(u"PWM-Safe mode:    ", OnOff(s.pwmSafe.modeOn));
    const persist::AutostartStatus autostart = persist::QueryAutostartStatus();
    if (autostart.entry.empty()) {
        r.Line(u"Autostart key:    not set");
    } else {
        r.Line(u"Autostart key:    ", autostart.entry);
        r.Line(u"  target exists:  ", autostart.targetExists ? u"yes" : u"NO - STALE PATH");
        r.Line(u"  is this exe:    ", autostart.isThisExecutable ? u"yes" : u"NO - DIFFERENT COPY");
    }
    if (!s.settingsPath.empty()) r.Line(u"Settings file:    ", s.settingsPath);
}

void AppendSchedule(Report& r) {
    const core::ScheduleSettings& sc = core::State().schedule;
    r.Blank();
    r.Line(u"=== SCHEDULE ===");
    r.Line(u"Mode:           ", schedule::ModeLabel(sc.mode));
    r.Line(u"Set times:      ", persist::ClockText(sc.nightStart) + u" - " + persist::ClockText(sc.nightEnd) +
                                    core::Format(u", fade %d min", sc.fadeMinutes));
    if (sc.mode == core::ScheduleMode::Off) return;
    const schedule::ScheduleSummary summary = schedule::SummarizeSchedule();
    if (sc.mode == core::ScheduleMode::Sun) r.Line(u"Place:          ", summary.place);
    r.Line(u"Today:          ", summary.today);
    r.Line(u"Level:          ", core::Format(u"%.3f", summary.level));
    r.Line(u"Override:       ", summary.override_);
}

void AppendHotkeys(Report& r) {
    r.Blank();
    for (const std::u16string& line : HotkeySectionLines()) r.Line(line);
}

void AppendPause(Report& r) {
    const core::AppState& s = core::State();
    r.Blank();
    r.Line(u"=== PAUSE ===");
    r.Line(u"Full screen:    ", OnOff(s.pauseSettings.fullScreen));
    const std::vector<std::u16string>& apps = s.pauseSettings.apps;
    r.Line(u"Programs:       ", apps.empty() ? u"none" : persist::ProgramListText(apps));
    const std::u16string paused = pausing::PauseEventText();
    r.Line(u"Paused:         ", paused.empty() ? u"no" : u"yes, " + paused);
}

void AppendLogs(Report& r) {
    const std::vector<std::u16string> lines = core::SnapshotLog();
    r.Blank();
    r.Line(core::Format(u"=== EVENT LOG (most recent %zu, oldest first) ===", lines.size()));
    for (const std::u16string& line : lines) r.Line(line);
    const std::vector<std::u16string> persisted = core::ReadPersistedLogTail(kPersistedTailLines);
    if (!persisted.empty()) {
        r.Blank();
        r.Line(u"=== PERSISTED LOG (last 40 lines; survives restarts, so boot");
        r.Line(u"    sessions are visible; may repeat current-session lines) ===");
        for (const std::u16string& line : persisted) r.Line(line);
    }
    r.Blank();
    r.Line(u"=== END DIAGNOSTICS ===");
}

// Movable global memory until the clipboard takes it.
class ScopedGlobalMemory {
public:
    explicit ScopedGlobalMemory(os::GlobalMemoryHandle memory) : memory_(memory) {}
    ScopedGlobalMemory(const ScopedGlobalMemory&) = delete;
    ScopedGlobalMemory& operator=(const ScopedGlobalMemory&) = delete;
    ~ScopedGlobalMemory() {
        if (memory_) os::GlobalFree(memory_);
    }
    os::GlobalMemoryHandle get() const { return memory_; }
    explicit operator bool() const { return static_cast<bool>(memory_); }
    void Release() { memory_ = {}; }

private:
    os::GlobalMemoryHandle memory_;
};

// Copies the report and its terminator into the block; false when it cannot be locked.
bool FillGlobalMemory(const ScopedGlobalMemory& memory, const std::u16string& text) {
    void* target = os::GlobalLock(memory.get());
    if (target == nullptr) return false;
    std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    os::GlobalUnlock(memory.get());
    return true;
}

// The user's clipboard is emptied only once the report is ready to replace it:
// a failed allocation must not cost them what they had copied.
bool PlaceOnClipboard(os::WindowHandle window, const std::u16string& text) {
    ScopedGlobalMemory memory(os::GlobalAlloc(os::GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t)));
    if (!memory || !FillGlobalMemory(memory, text)) return false;
    if (!os::OpenClipboard(window)) return false;
    const bool placed = os::EmptyClipboard() && os::SetClipboardData(os::CF_UNICODETEXT, memory.get());
    if (placed) memory.Release();  // the clipboard's now
    os::CloseClipboard();
    return placed;
}

}  // namespace

std::u16string FormatUptime(std::uint64_t elapsedMs) {
    const std::uint64_t days = elapsedMs / 86400000;
    const std::uint64_t seconds = elapsedMs / 1000;
    const std::uint64_t hours = seconds % 86400 / 3600;
    const std::uint64_t minutes = seconds % 3600 / 60;
    if (days > 0) return core::Format(u"%llud %lluh %llum", days, hours, minutes);
    if (hours > 0) return core::Format(u"%lluh %llum", hours, minutes);
    if (minutes > 0) return core::Format(u"%llum %llus", minutes, seconds % 60);
    return core::Format(u"%llus", seconds % 60);
}

std::u16string BuildFeedbackSubject() { return FeedbackSubject(QueryOsVersion()); }

std::u16string BuildSupportBundle(std::span<const brightness::DisplayFacts> displays) {
    Report r;
    // Read once for the subject and the SYSTEM section: each reading opens the
    // registry and looks RtlGetVersion up in ntdll.
    const OsVersionInfo version = QueryOsVersion();
    AppendHeader(r, version);
    AppendApp(r);
    AppendSystem(r, version);
    AppendDisplays(r, displays);
    AppendFilterState(r);
    AppendPwmSafe(r);
    AppendSettings(r);
    AppendSchedule(r);
    AppendHotkeys(r);
    AppendPause(r);
    AppendLogs(r);
    std::u16string text = r.Take();
    // A U+0000 anywhere (a log line, a driver's monitor name) would end the pasted
    // text there, END line and all.
    std::erase(text, u'\0');
    return text;
}

void CopySupportBundle(os::WindowHandle window, std::span<const brightness::DisplayFacts> displays) {
    const std::u16string text = BuildSupportBundle(displays);
    if (PlaceOnClipboard(window, text)) {
        core::LogEvent(u"Support bundle copied to clipboard (%zu chars)", text.size());
        core::State().copiedUntil = os::GetTickCount64() + kCopiedFeedbackMs;
        os::SetTimer(window, core::TIMER_FEEDBACK_EXPIRY, kFeedbackExpiryMs);
    } else {
        core::LogEvent(u"Support bundle copy failed");
    }
    core::RequestRepaint();
}

void StartSupportCopy(os::WindowHandle window) {
    core::AppState& s = core::State();
    // A click while a copy waits is answered by that copy.
    if (s.supportCopyJob != 0) return;
    if (brightness::DisplayIoStalled()) {
        CopySupportBundle(window, brightness::QueryDisplayFacts(nullptr));
        return;
    }
    brightness::DisplayJob job;
    job.kind = brightness::DisplayJobKind::ReadDisplayFacts;
    const brightness::SubmittedJob submitted = brightness::SubmitDisplayJob(std::move(job));
    if (submitted.result) {
        CopySupportBundle(window, submitted.result->facts);
        return;
    }
    s.supportCopyJob = submitted.id;
    // A monitor that stops answering during the read, or a job ahead of it that
    // hangs, must not keep the copy back for good.
    os::SetTimer(window, core::TIMER_SUPPORT_COPY, brightness::kStalledJobMs);
}

bool FinishSupportCopy(const brightness::DisplayJobResult& result) {
    core::AppState& s = core::State();
    if (s.supportCopyJob == 0 || result.id != s.supportCopyJob) return false;
    s.supportCopyJob = 0;
    os::KillTimer(s.mainWindow, core::TIMER_SUPPORT_COPY);
    CopySupportBundle(s.mainWindow, result.facts);
    return true;
}

void HandleSupportCopyTimer() {
    core::AppState& s = core::State();
    os::KillTimer(s.mainWindow, core::TIMER_SUPPORT_COPY);
    if (s.supportCopyJob == 0) return;
    // The facts come too late to wait for; when they do come nobody waits, and
    // what the user copied meanwhile stays on the clipboard.
    s.supportCopyJob = 0;
    CopySupportBundle(s.mainWindow, brightness::QueryDisplayFacts(nullptr));
}

}  // namespace diag
