#pragma once
// The one process-wide state record, used only on the main thread. Each group
// belongs to the module named beside it; the others only read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/hotkey_combination.h"
#include "os/sysinfo.h"
#include "os/types.h"
#include "os/window.h"

namespace core {

struct FilterState {
    bool enabled = false;                  // never persisted, off after every start
    double warmth = 0.3846153846153846;    // 4000 K, the DAY preset; 0 neutral .. 1 pure red
    double brightness = 1.0;               // floor (0.1, or 0 with extreme dim) .. 1
    // How much of warmth and brightness reaches the screen: 0 neutral .. 1 all of
    // it. The schedule fades it at dusk and dawn; otherwise it stays 1.
    double level = 1.0;
};

// The schedule, persisted in [Schedule]; while it is Off nothing of it acts.
enum class ScheduleMode : std::uint8_t { Off = 0, Sun = 1, Times = 2 };

struct ScheduleSettings {
    ScheduleMode mode = ScheduleMode::Off;
    bool placeSet = false;              // "Latitude" and "Longitude" both readable
    double latitude = 0.0;              // degrees, north positive
    double longitude = 0.0;             // degrees, east positive
    std::int32_t nightStart = 21 * 60;  // minutes after local midnight
    std::int32_t nightEnd = 7 * 60;
    std::int32_t fadeMinutes = 30;      // 0..120
    // settings.ini holds "Mode" (read at the load or written since), so a save
    // keeps the section up to date even while the schedule is Off.
    bool modeInFile = false;
};

// Where the place the sun is computed for came from: settings.ini, the user's
// country with the time zone, the time zone alone, or only its UTC offset.
enum class PlaceSource : std::uint8_t { Settings, Country, TimeZone, UtcOffset };

// What the schedule keeps from one evaluation to the next; only schedule/ writes it.
struct ScheduleState {
    bool placeKnown = false;
    PlaceSource placeSource = PlaceSource::UtcOffset;
    double latitude = 0.0;
    double longitude = 0.0;
    std::u16string country;                // ISO code of the user's country or region; empty: unknown
    bool zoneKnown = false;
    os::DynamicTimeZoneInfo zone;          // the time zone and its daylight saving, as last read
    std::int32_t zoneOffsetMinutes = 0;    // its standard time minus UTC
    std::int32_t clockOffsetMinutes = 0;   // local clock - UTC at the last evaluation
    bool phaseKnown = false;
    bool night = false;                    // the last boundary passed was a dusk
    bool overrideActive = false;
    bool overrideOn = false;               // what the user's click left VEIL at
    bool overrideUntilDusk = false;
    std::int64_t overrideMadeAtMs = 0;     // UTC milliseconds since 1970
    std::int64_t overrideEndsAtMs = 0;     // the schedule leads again; INT64_MAX: no boundary ahead
};

// The global hotkeys, persisted in [Hotkeys].
struct HotkeySettings {
    bool enabled = true;
    std::array<HotkeyCombination, kHotkeyActionCount> combinations = kDefaultHotkeys;  // by HotkeyAction
    // settings.ini holds the section (read at the load or written since), so a
    // save keeps it up to date; a file that never used it is not given one.
    bool inFile = false;
};

// What Windows holds of one action's hotkey.
struct HotkeyRegistration {
    HotkeyCombination registered;     // registered on the main window now; empty when none
    HotkeyCombination refused;        // refused at the last try; empty when that try succeeded
    std::int32_t refusedError = 0;
    HotkeyCombination refusalLogged;  // its refusal is logged once per start
};

struct HotkeyState {
    std::array<HotkeyRegistration, kHotkeyActionCount> registrations{};
    std::array<std::uint64_t, kHotkeyActionCount> lastStepTick{};  // a step's last applied press or repeat; 0 none
    std::array<bool, kHotkeyActionCount> held{};  // a once-per-press action done, its key not yet seen released
};

// The small click-through window that shows a hotkey's effect for a moment.
struct HotkeyIndicator {
    os::WindowHandle window;  // made at the first show, destroyed with the main window
    bool classRegistered = false;
    bool shown = false;
};
// Pause by itself, persisted in [Pause].
struct PauseSettings {
    bool fullScreen = false;                // paused while a window covers its whole monitor
    std::vector<std::u16string> apps;       // program file names as listed, compared without case
    // settings.ini holds the section (read at the load or written since), so a
    // file that never used the pause keeps the lines it always had.
    bool inFile = false;
};

enum class PauseReason : std::uint8_t { None, FullScreen, Program };

// What the foreground watch finds in front: why it would pause, and for which listed program.
struct PauseCause {
    PauseReason reason = PauseReason::None;
    std::u16string program;                 // the entry of PauseSettings::apps, as listed
    friend bool operator==(const PauseCause&, const PauseCause&) = default;
};

// The pause layer, never persisted. While the hour runs or the watch pauses, the
// screen, the ramps and the cursors are as with the veil off; FilterState, the
// schedule and the settings go on as they are.
struct PauseState {
    bool hourActive = false;
    std::int32_t hourEndsMinute = 0;        // local minute of the day the hour ends, for "until 14:32"
    PauseCause watchPause;                  // what pauses by the watch, after the hysteresis
    // The watch's last look: the window in front and its rectangle, what they
    // came to, and since when (tick).
    os::WinEventHookHandle hook;
    os::WindowHandle foreground;
    bool rectKnown = false;
    os::Rect rect;
    PauseCause seen;
    std::uint64_t seenSince = 0;
    // The last window in front that was not the taskbar: the program the tray menu offers.
    os::WindowHandle lastFront;
};

inline bool PauseActive(const PauseState& pause) {
    return pause.hourActive || pause.watchPause.reason != PauseReason::None;
}

enum class PanelPage : std::uint8_t { MainPage, SettingsPage };

// The clickable parts of the popup, on both pages.
enum class PanelElement : std::uint8_t {
    None,
    WarmthSlider,
    BrightnessSlider,
    PwmSafeRow,
    GammaFixBanner,
    PresetDay,
    PresetEvening,
    PresetNight,
    VeilButton,
    SettingsButton,
    CloseButton,
    LaunchAtStartupRow,
    ExtremeDimRow,
    LegacyModeRow,
    AutoAtNightRow,
    HotkeysRow,
    PauseFullScreenRow,
    CopyFeedbackButton,
};

// What the result of the controller's display job in flight goes on with.
enum class PwmSafeStep : std::uint8_t {
    None,
    Refresh,      // counts only (popup opened, settings page closed)
    Poll,         // counts, then re-engage a lock that does not hold
    Engage,       // EngageLock's listing: record, then drive to 100 %
    EngageSets,   // the displays were driven to 100 %: the verification starts
    Verify,       // timer 5's listing
    RestoreOff,   // switched off, reverted, or displays found back with the mode off: given back, then counted
    Settled,      // a display change: counts, then re-engage
    Start,        // start-up's listing: counts, then engage or wait
};

// What the controller keeps beside each recorded brightness.
struct SnapshotNote {
    std::uint64_t recordedAt = 0;  // UTC seconds, kept in settings.ini with the entry
    // Recorded by an earlier run, or its display has been seen away since: the
    // entry counts only once the display has been read at 100 % again.
    bool unchecked = false;
};

// The lock-at-100 % state machine; only the controller changes it.
struct PwmSafeController {
    bool modeOn = false;          // the toggle, persisted as "PWMSafeMode"
    bool available = false;       // the last refresh found at least one target
    bool locked = false;          // mode on and every target at full at the last check
    bool verifyPending = false;   // driven to 100 %, the 750 ms verification not run yet
    bool verifyByUser = false;    // that verification belongs to the user's switch-on
    std::uint32_t targetCount = 0;
    std::uint32_t atFullCount = 0;  // targets at 99 % or more
    bool builtInOnly = false;     // non-empty list of built-in panels only
    bool pendingLogged = false;
    std::int32_t failedVerifies = 0;
    bool retrySlowed = false;     // polling every 30 s instead of 2 s
    // Display name -> brightness before the lock; names compare by UTF-16 code unit.
    std::map<std::u16string, std::uint32_t> snapshots;
    std::map<std::u16string, SnapshotNote> snapshotNotes;  // the same names
    // The mode is off and a display was found back at 100 %: its entry is to be given back.
    bool restoreDue = false;

    // The controller's job on the display-I/O worker (0: none) and what its result goes on with.
    std::uint64_t job = 0;
    PwmSafeStep jobStep = PwmSafeStep::None;
    bool jobByUser = false;
    // Begun by start-up or by the popup's own refresh, not by a timer or the
    // user: it repaints only what changed on a popup that is shown.
    bool jobQuiet = false;
    std::uint64_t jobSince = 0;   // tick it was handed over
    bool jobStalled = false;      // it has not come back for a long time: a device does not answer
    // What arrived while a job ran, carried out once it is done.
    bool verifyDeferred = false;
    bool settleDeferred = false;
    std::int8_t toggleDeferred = -1;  // -1 none, else the mode the user's clicks ask for (0 off, 1 on)
};

inline constexpr std::size_t kStandardCursorCount = 16;

// A base cursor taken apart once, when the base copies are captured, so that a
// retint during a slider drag is one pixel pass and one cursor creation.
struct CursorTintSource {
    bool ready = false;
    bool monochrome = false;  // no colour bitmap: never tinted
    std::uint32_t hotspotX = 0;
    std::uint32_t hotspotY = 0;
    std::vector<std::uint8_t> pixels;      // blue, green, red, alpha: drawn, straight alpha, mask applied
    os::BitmapHandle mask;                 // the mask every tinted copy gets
    os::BitmapHandle canvas;               // 32-bit DIB section the tinted pixels go into
    std::uint8_t* canvasPixels = nullptr;
};

// The system's colours while high contrast is on (SPI_GETHIGHCONTRAST), read
// at start-up and on each change of the setting or of the colours.
struct ContrastColors {
    bool on = false;
    std::uint32_t window = 0, windowText = 0, highlight = 0, highlightText = 0, buttonFace = 0, grayText = 0;
};

// One control of the page shown as screen readers were last told of it.
struct AnnouncedControl {
    bool shown = false;
    std::u16string name;
    std::u16string value;
    bool checked = false;
};

// A label as the drawing kit measured it: its text in a font, in a box of a
// width (-1: the text's plain extent), under a DC's mapping.
struct LabelFitKey {
    std::u16string text;
    std::uintptr_t font = 0;
    std::int32_t room = 0;
    std::uint32_t format = 0;
    std::int32_t mapMode = 0;
    std::int32_t windowCx = 0, windowCy = 0, viewportCx = 0, viewportCy = 0;
    auto operator<=>(const LabelFitKey&) const = default;
};

// The log has the program's only lock; moving it moves the lines, never the mutex.
struct EventLog {
    std::deque<std::u16string> lines;
    std::u16string path;
    std::mutex mutex;

    EventLog() = default;
    EventLog(EventLog&& other) noexcept : lines(std::move(other.lines)), path(std::move(other.path)) {}
    EventLog& operator=(EventLog&& other) noexcept {
        lines = std::move(other.lines);
        path = std::move(other.path);
        return *this;
    }
};

struct AppState {
    // Shell (start-up and window procedure).
    os::ModuleHandle instance;
    os::WindowHandle mainWindow;
    os::KernelHandle singleInstanceMutex;
    std::uint32_t dpi = 96;
    std::uint64_t sessionStartTick = 0;
    std::uint32_t taskbarCreatedMessage = 0;
    os::BrushHandle backgroundBrush;
    os::FontHandle fontTitle, fontSliderLabel, fontSmall, fontMono, fontRow, fontPreset, fontVeil, fontIcons;
    os::IconHandle veilIcon;
    // What measuring each label found (ui/draw_kit.cpp): the size it is drawn in
    // (0: its font's own), or for a plain extent its width. Forgotten with the fonts.
    std::map<LabelFitKey, std::int32_t> labelFits;
    // Windows said the session ends (WM_ENDSESSION with wParam TRUE): nothing is re-armed any more.
    bool sessionEnded = false;

    FilterState filter;

    // Persisted flags.
    bool launchAtStartup = false;
    bool allowExtremeDim = false;
    bool useLegacyGamma = false;
    bool legacyModeAutoSet = false;
    std::uint64_t gammaFixEpoch = 0;

    // Tray icon.
    os::TrayIconData trayIconData;
    bool trayIconAdded = false;
    std::int32_t trayAddRetries = 0;
    bool trayVersion4 = false;  // the shell took NOTIFYICON_VERSION_4 for the icon as it is now

    // Popup visibility.
    bool popupShown = false;
    bool popupHadFocus = false;
    std::uint64_t lastShowTick = 0;
    std::uint64_t lastHideTick = 0;
    bool menuTracking = false;

    // Magnification backend.
    os::ModuleHandle magModule;
    os::ProcHandle magInitialize, magUninitialize, magSetFullscreenColorEffect;
    bool magInitialized = false;
    std::int32_t colorEffectFailures = 0;  // error-87 refusals in a row
    bool autoFallbackBlocked = false;      // the user left legacy mode in this run
    bool colorEffectErrorReported = false;

    // Legacy gamma ramps.
    bool rampRejected = false;
    std::int32_t rampsAccepted = 0;
    std::int32_t rampsRejected = 0;
    std::int32_t rampMismatchStreak = 0;
    std::vector<std::u16string> rampDisplaysChanged;  // displays a ramp of this run was set on, not yet reset
    // The attached displays as last listed; empty until a ramp needs them and after a display change.
    std::vector<std::u16string> attachedDisplays;

    // Gamma-range fix.
    bool gammaRangeExpanded = false;
    std::uint64_t gammaFixDeadline = 0;
    bool gammaFixDemoted = false;

    // Cursor tint.
    std::array<os::CursorHandle, kStandardCursorCount> baseCursors{};
    bool baseCursorsCaptured = false;
    bool cursorsTinted = false;
    double lastTintWarmth = -1.0;
    double lastTintBrightness = -1.0;
    std::array<CursorTintSource, kStandardCursorCount> cursorTintSources{};
    std::uint32_t baseCursorsDpi = 0;  // the primary display's DPI when the base copies were taken; 0 unknown
    bool reloadingCursors = false;     // inside our own SPI_SETCURSORS

    PwmSafeController pwmSafe;
    // The window's end of the display-I/O worker (brightness/display_worker.cpp),
    // typeless here because the ground cannot name it; the worker holds the
    // other end and never touches this record.
    std::shared_ptr<void> displayWorker;

    // Settings page.
    std::uint64_t copiedUntil = 0;
    // The display job whose facts a COPY click waits for; 0 when none waits.
    std::uint64_t supportCopyJob = 0;

    // Pointer input.
    PanelPage panelPage = PanelPage::MainPage;
    PanelElement dragElement = PanelElement::None;
    std::int32_t dragStartY = 0;
    double dragStartValue = 0.0;
    PanelElement lastSlider = PanelElement::None;  // dragged, wheeled or keyed last

    // Keyboard, screen readers and high contrast.
    PanelElement keyboardFocus = PanelElement::None;  // None, or not on the page shown: the page's first stop
    bool focusCuesShown = false;                      // the keyboard was used in this showing of the popup
    ContrastColors contrast;
    // What screen readers were last told: the page, each of its controls, the focus.
    PanelPage announcedPage = PanelPage::MainPage;
    std::vector<AnnouncedControl> announced;
    PanelElement announcedFocus = PanelElement::None;
    // oleacc.dll, loaded at the first WM_GETOBJECT for the client area and kept while the window lives.
    bool oleaccTried = false;
    os::ModuleHandle oleaccModule;
    os::ProcHandle lresultFromObject, createStdAccessibleObject;

    // Night by itself.
    ScheduleSettings schedule;
    ScheduleState scheduleState;

    // Global hotkeys and their indicator.
    HotkeySettings hotkeys;
    HotkeyState hotkeyState;
    HotkeyIndicator indicator;
    // Pause by itself.
    PauseSettings pauseSettings;
    PauseState pause;

    // Settings file.
    std::u16string settingsPath;

    // Deferred save pending on TIMER_SAVE (carried out at exit instead of lost).
    bool savePending = false;

    EventLog eventLog;
};

// The process-wide record.
AppState& State();
// Back to the start values (tests start each case from here).
void ResetState();

}  // namespace core
