#pragma once
// The one process-wide state record, used only on the main thread. Each group
// belongs to the module named beside it; the others only read it.
#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "os/types.h"
#include "os/window.h"

namespace app {

struct FilterState {
    bool enabled = false;                  // never persisted, off after every start
    double warmth = 0.3846153846153846;    // 4000 K, the DAY preset; 0 neutral .. 1 pure red
    double brightness = 1.0;               // floor (0.1, or 0 with extreme dim) .. 1
};

enum class PanelPage : std::uint8_t { MainPage, SettingsPage };
enum class PanelElement : std::uint8_t { None };

struct PwmSafeController {
    bool modeOn = false;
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

    // Popup visibility.
    bool popupShown = false;
    bool popupHadFocus = false;
    std::uint64_t lastHideTick = 0;
    bool menuTracking = false;

    // Magnification backend.
    bool magnificationLoaded = false;
    bool magnificationInitialized = false;
    os::ModuleHandle magnificationModule;
    os::ProcHandle magInitialize, magUninitialize, magSetFullscreenColorEffect;
    int colorEffectFailures = 0;
    bool colorEffectErrorReported = false;
    bool autoFallbackBlocked = false;

    // Legacy gamma ramps.
    bool rampAccepted = false;
    bool rampRejected = false;

    // Gamma-range fix.
    bool gammaRangeExpanded = false;
    std::uint64_t gammaFixDeadline = 0;
    bool gammaFixDemoted = false;

    // Cursor tint.
    double cursorTintWarmth = -1.0;
    double cursorTintBrightness = -1.0;
    bool systemCursorsReplaced = false;

    PwmSafeController pwmSafe;

    // Settings page.
    std::uint64_t copiedUntil = 0;

    // Pointer input.
    PanelPage panelPage = PanelPage::MainPage;
    PanelElement dragElement = PanelElement::None;
    std::int32_t dragStartY = 0;
    double dragStartValue = 0.0;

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

}  // namespace app
