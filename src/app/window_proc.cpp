#include "app/window_proc.h"

#include <optional>

#include "app/accessible_tree.h"
#include "app/command_line_actions.h"
#include "app/hotkey_indicator.h"
#include "app/hotkeys.h"
#include "app/popup.h"
#include "app/startup.h"
#include "app/tray_icon.h"
#include "app/win_events.h"
#include "brightness/display_worker.h"
#include "brightness/pwm_safe_controller.h"
#include "color/cursor_tint.h"
#include "color/gamma_range.h"
#include "color/legacy_ramp.h"
#include "color/magnification_backend.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/product.h"
#include "core/requests.h"
#include "diag/support_bundle.h"
#include "os/gdi.h"
#include "os/system.h"
#include "os/win_constants.h"
#include "os/window.h"
#include "os/window_placement.h"
#include "pause/foreground_watch.h"
#include "pause/pause_layer.h"
#include "persist/settings_file.h"
#include "schedule/schedule.h"
#include "ui/panel_paint.h"
#include "ui/pointer_input.h"
#include "ui/theme.h"
#include "ui/wheel_and_keys.h"

namespace app {

namespace {

// Invalidate the popup without erasing, tell screen readers what changed,
// then refresh the tray icon.
void RepaintStep() {
    os::InvalidateRect(core::State().mainWindow, false);
    AnnounceChanges();
    UpdateTrayIcon();
}

// Deferred save: every change that wants a save restarts TIMER_SAVE; a pending
// save is carried out at once when the window goes away or the session ends.
void ScheduleDeferredSave() {
    core::AppState& s = core::State();
    os::KillTimer(s.mainWindow, core::TIMER_SAVE);
    os::SetTimer(s.mainWindow, core::TIMER_SAVE, core::kSaveDelayMs);
    s.savePending = true;
}

void FlushPendingSave() {
    core::AppState& s = core::State();
    if (!s.savePending) return;
    os::KillTimer(s.mainWindow, core::TIMER_SAVE);
    s.savePending = false;
    persist::SaveSettings();
}

constexpr std::size_t kErrorTextChars = 255;  // a 256-character buffer with its terminator

void OnCreate(os::WindowHandle window) {
    core::AppState& s = core::State();
    // CreateWindowEx has not returned yet; everything below already needs the handle.
    s.mainWindow = window;
    s.panelPage = core::PanelPage::MainPage;
    if (const brightness::WorkerStart worker = brightness::StartDisplayWorker(window); !worker.started)
        core::LogEvent(u"Display I/O thread could not start (error %d) - display calls run on the window's thread",
                       worker.error);
    brightness::HandleControllerStart();
    RepaintStep();
}

// Fastest first: the cursors, the gamma ramp (in legacy mode, or where this run
// set one) and the colour effect go back at once, and only then the displays'
// brightness, which waits for the devices `boundMs` from then at most; returns
// that deadline. At Quit the Magnification API is unloaded; at log-off only its
// effect is removed.
std::uint64_t PutDisplaysBack(bool quit, std::uint32_t boundMs) {
    color::ReleaseCursorTint();
    color::RestoreIdentityRamp();
    if (quit) color::ShutdownMagnification();
    else color::RemoveColorEffect();
    return brightness::RestoreSnapshotsBeforeExit(quit ? brightness::ExitKind::Quit : brightness::ExitKind::LogOff,
                                                  boundMs);
}

void OnDestroy(os::WindowHandle window) {
    for (std::uintptr_t id : {core::TIMER_PWM_POLL, core::TIMER_PWM_VERIFY, core::TIMER_FOCUS_WATCH})
        os::KillTimer(window, id);
    FlushPendingSave();
    UnregisterHotkeys();
    DestroyIndicator();
    pausing::StopForegroundWatch();
    pausing::EndPauseAtQuit();
    brightness::StopDisplayWorker(PutDisplaysBack(true, core::kQuitRestoreBoundMs));
    DeleteTrayIcon();
    DeleteDrawingResources();
    ReleaseAccessibility();
    ReleaseSingleInstanceMutex();
    os::PostQuitMessage(0);
}

void OnEndSession(os::WindowHandle window, std::uintptr_t ending) {
    if (ending == 0) return;
    core::AppState& s = core::State();
    // The session may still run for a while; with the poll alive the displays
    // would be back at 100 % within two seconds, and a display change or a
    // resume (one pending now, or one still to come) would re-assert the lock
    // and the tint. The saved setting keeps the mode on.
    s.sessionEnded = true;
    os::KillTimer(window, core::TIMER_PWM_POLL);
    os::KillTimer(window, core::TIMER_PWM_VERIFY);
    os::KillTimer(window, core::TIMER_DISPLAY_SETTLE);
    // Nor may the schedule's next step put the tint back, or the end of a pause.
    os::KillTimer(window, core::TIMER_SCHEDULE);
    pausing::StopForegroundWatch();
    // Log-off and shut-down never destroy the window, so this is the last chance
    // for the change the user made in the last half second.
    FlushPendingSave();
    UnregisterHotkeys();
    HideIndicator();
    // Within the time Windows gives a session's programs; the window stays.
    PutDisplaysBack(false, core::kLogOffRestoreBoundMs);
}

void OnDisplayJobDone(std::uintptr_t id) {
    std::optional<brightness::DisplayJobResult> result = brightness::TakeDisplayJobResult(id);
    if (!result || diag::FinishSupportCopy(*result)) return;
    brightness::HandleDisplayJobDone(std::move(*result));
}

void OnDisplaySettled(os::WindowHandle window) {
    os::KillTimer(window, core::TIMER_DISPLAY_SETTLE);
    // A resume may bring other displays, and a list taken while they changed may be short of one.
    color::ForgetAttachedDisplays();
    // A new scale of the primary display comes with new system cursors.
    color::FollowPrimaryDpi();
    // After a sleep the clock may have passed a dusk or a dawn.
    const bool applied = schedule::RunScheduleStep();
    // A display change or a resume can drop the colour effect or the ramps, and
    // stop the API. A step that put the filter on a working API has applied it;
    // once more would count one refusal twice toward the fallback to legacy
    // ramps. An API that is down starts again only for a filter that is on, so
    // a day spent with the filter off never meets its failure box.
    const core::AppState& s = core::State();
    if (s.filter.enabled) {
        const bool restart = !s.useLegacyGamma && !s.magInitialized;
        if (restart) color::InitMagnification();
        if (restart || !applied) color::ApplyFilter();
    }
    brightness::HandleDisplaySettled();
    RepaintStep();
}

void OnTimer(os::WindowHandle window, std::uintptr_t id) {
    switch (id) {
        case core::TIMER_SAVE:
            os::KillTimer(window, core::TIMER_SAVE);
            core::State().savePending = false;
            persist::SaveSettings();
            break;
        case core::TIMER_DISPLAY_SETTLE:
            OnDisplaySettled(window);
            break;
        case core::TIMER_FOCUS_WATCH:
            HandleFocusWatchTimer();
            break;
        // The controller's operations end in the repaint step once their
        // device calls have come back.
        case core::TIMER_PWM_POLL:
            brightness::RefreshLockStatus(true);
            break;
        case core::TIMER_PWM_VERIFY:
            brightness::HandleVerifyTimer();
            break;
        case core::TIMER_FEEDBACK_EXPIRY:
            os::KillTimer(window, core::TIMER_FEEDBACK_EXPIRY);
            RepaintStep();
            break;
        case core::TIMER_TRAY_RETRY:
            HandleTrayRetryTimer();
            break;
        case core::TIMER_GAMMA_FIX_POLL:
            color::HandleGammaFixPollTimer();
            break;
        case core::TIMER_SCHEDULE:
            schedule::RunScheduleStep();
            break;
        case core::TIMER_SUPPORT_COPY:
            diag::HandleSupportCopyTimer();
            break;
        case core::TIMER_HOTKEY_INDICATOR:
            HandleIndicatorTimer();
            break;
        case core::TIMER_HOTKEY_RELEASE:
            HandleHotkeyReleaseTimer();
            break;
        case core::TIMER_PAUSE_POLL:
            pausing::HandlePausePollTimer();
            break;
        case core::TIMER_PAUSE_HOUR:
            pausing::EndHourPause();
            break;
        default:
            break;
    }
}

void OnDpiChanged(os::WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) {
    std::uint32_t dpi = static_cast<std::uint32_t>((wParam >> 16) & 0xFFFF);
    if (dpi == 0) dpi = static_cast<std::uint32_t>(wParam & 0xFFFF);
    if (dpi == 0) dpi = 96;
    core::AppState& s = core::State();
    if (dpi != s.dpi) {
        s.dpi = dpi;
        ReloadVeilIcon();
    }
    color::FollowPrimaryDpi();
    // The suggested rectangle's size is not used: the popup's own size follows the DPI.
    // Without a rectangle the popup keeps its corner rather than crash on the read.
    if (lParam != 0) {
        const os::Rect suggested = os::ReadMessageRect(lParam);
        ApplyPopupSize(window, os::Point{suggested.left, suggested.top});
    } else {
        ApplyPopupSize(window, std::nullopt);
    }
    os::InvalidateRect(window, false);
}

// Windows announces other cursors with the setting that changed them: a pointer
// scheme or colour (SPI_SETCURSORS, after which it has reloaded them all) or the
// pointer size; a new scale of the primary display comes with other notices.
void OnSettingChange(std::uintptr_t setting) {
    if (setting == os::SPI_SETCURSORS) {
        color::FollowSystemCursors(color::CursorChange::Scheme);
    } else if (setting == os::SPI_SETCURSORBASESIZE) {
        color::FollowSystemCursors(color::CursorChange::Size);
    } else {
        if (setting == os::SPI_SETHIGHCONTRAST) {
            ui::theme::ReadContrastSetting();
            RepaintStep();
        }
        color::FollowPrimaryDpi();
    }
}

void ShowLegacyFallbackNotice() {
    os::MessageBox(core::State().mainWindow,
                   u"Duskveil detected that your graphics hardware doesn't support the modern color pipeline, so it "
                   u"switched to Legacy Mode automatically. Everything is working \u2014 the warmth and brightness "
                   u"sliders behave the same way.\n\nYou can change this any time in Settings (Legacy Mode).",
                   core::kProductName, os::MB_ICONINFORMATION);
}

void ShowColorEffectError(std::uintptr_t wParam) {
    std::u16string text =
        core::Format(u"MagSetFullscreenColorEffect failed.\nError code: %d", static_cast<std::int32_t>(wParam));
    if (text.size() > kErrorTextChars) text.resize(kErrorTextChars);
    os::MessageBox(core::State().mainWindow, text, core::kProductName, os::MB_ICONWARNING);
}

}  // namespace

std::intptr_t WindowProc(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    const core::AppState& s = core::State();
    // The program's one other window, the hotkeys' indicator, is made after this one.
    if (s.mainWindow && window != s.mainWindow) return IndicatorWindowProc(window, message, wParam, lParam);
    if (s.taskbarCreatedMessage != 0 && message == s.taskbarCreatedMessage) {
        HandleTaskbarCreated();
        return 0;
    }
    switch (message) {
        case os::WM_CREATE:
            OnCreate(window);
            return 0;
        case os::WM_DESTROY:
            OnDestroy(window);
            return 0;
        case os::WM_ACTIVATE:
            if ((wParam & 0xFFFF) == os::WA_INACTIVE)
                HandleDeactivation(os::WindowHandle{static_cast<std::uintptr_t>(lParam)});
            else
                pausing::NoteOwnWindowInFront(window);
            // DefWindowProc gives an activated window the keyboard focus, which
            // the keys of the popup need.
            os::DefWindowProc(window, message, wParam, lParam);
            return 0;
        case os::WM_CLOSE:
            // Closing only ever hides the popup; Quit in the tray menu ends the program.
            HidePopup(window);
            return 0;
        case os::WM_PAINT:
            ui::PaintPopupWindow(window);
            return 0;
        case os::WM_ERASEBKGND:
            // Every frame covers the whole client area; erasing first would only flash.
            return 1;
        case os::WM_ENDSESSION:
            OnEndSession(window, wParam);
            return 0;
        case os::WM_SETTINGCHANGE:
            OnSettingChange(wParam);
            return 0;
        case os::WM_SYSCOLORCHANGE:
            // High contrast switched or its colours changed.
            ui::theme::ReadContrastSetting();
            RepaintStep();
            return 0;
        case os::WM_MOUSEACTIVATE:
            core::State().popupHadFocus = true;
            return os::MA_ACTIVATE;
        case os::WM_DISPLAYCHANGE:
            // Even a ramp set before the settle goes to the displays attached now.
            color::ForgetAttachedDisplays();
            // Once the session ends nothing is re-applied or re-locked.
            if (s.sessionEnded) return 0;
            os::KillTimer(window, core::TIMER_DISPLAY_SETTLE);
            os::SetTimer(window, core::TIMER_DISPLAY_SETTLE, core::kDisplaySettleMs);
            return 0;
        case os::WM_TIMER:
            OnTimer(window, wParam);
            return 0;
        case os::WM_POWERBROADCAST:
            if (!s.sessionEnded && (wParam == os::PBT_APMRESUMEAUTOMATIC || wParam == os::PBT_APMRESUMESUSPEND))
                os::SetTimer(window, core::TIMER_DISPLAY_SETTLE, core::kResumeSettleMs);
            return 1;
        case os::WM_MOUSEMOVE:
            ui::HandleMouseMove(lParam);
            return 0;
        case os::WM_LBUTTONDOWN:
            ui::HandleLeftButtonDown(lParam);
            return 0;
        case os::WM_LBUTTONUP:
            ui::HandleLeftButtonUp();
            return 0;
        case os::WM_CAPTURECHANGED:
            ui::HandleCaptureChanged();
            return 0;
        case os::WM_MOUSEWHEEL:
            if (ui::HandleMouseWheel(wParam, lParam)) return 0;
            return os::DefWindowProc(window, message, wParam, lParam);
        case os::WM_KEYDOWN:
            if (ui::HandleKeyDown(wParam, lParam)) return 0;
            return os::DefWindowProc(window, message, wParam, lParam);
        case os::WM_GETOBJECT:
            return HandleGetObject(window, wParam, lParam);
        case os::WM_DPICHANGED:
            OnDpiChanged(window, wParam, lParam);
            return 0;
        case os::WM_TIMECHANGE:
            // As for a display change: once the session ends the schedule stays stopped.
            if (!s.sessionEnded) schedule::HandleTimeChange();
            return 0;
        case core::WM_APP_TRAY:
            HandleTrayCallback(wParam, lParam);
            return 0;
        case core::WM_APP_SHOW_POPUP:
            ShowPopup();
            return 0;
        case core::WM_APP_LEGACY_FALLBACK_NOTICE:
            ShowLegacyFallbackNotice();
            return 0;
        case core::WM_APP_COLOR_EFFECT_ERROR:
            ShowColorEffectError(wParam);
            return 0;
        case core::WM_APP_DISPLAY_JOB_DONE:
            OnDisplayJobDone(wParam);
            return 0;
        case os::WM_HOTKEY:
            HandleHotkey(wParam);
            return 0;
        case os::WM_COPYDATA:
            return HandleCopyData(lParam);
        case core::WM_APP_COMMAND_LINE_ACTION:
            HandleCommandLineActionMessage(wParam);
            return 0;
        case core::WM_APP_ACCESSIBLE_ACTION:
            HandleAccessibleAction(wParam, lParam);
            return 0;
        default:
            return os::DefWindowProc(window, message, wParam, lParam);
    }
}

}  // namespace app

// The ground's requests: a subsystem below asks, and the window procedure's own
// step runs at once, in the caller's order of effects.
namespace core {

void RequestRepaint() { app::RepaintStep(); }

void RequestDeferredSave() { app::ScheduleDeferredSave(); }

void RequestSupportCopy() { diag::StartSupportCopy(State().mainWindow); }

void RequestHidePopup() { app::HidePopup(State().mainWindow); }

void RequestHotkeyRegistration() { app::ApplyHotkeys(); }

}  // namespace core
