#pragma once
// The simulated machine's side of window placement, visibility, the foreground
// and mouse capture: tests set these up and read what the program did.
//
// Reset() leaves: no foreground window, Windows granting the foreground to any
// SetForegroundWindow, the foreground lock time-out at 200000 ms and readable,
// no capture, Shcore's GetDpiForMonitor answering each monitor's dpi.
#include <cstdint>
#include <vector>

#include "os/types.h"

namespace fake {

inline constexpr std::uint32_t kOurThreadId = 7001;
inline constexpr std::uint32_t kDefaultForegroundLockTimeout = 200000;

// How Windows answers SetForegroundWindow from the program.
enum class ForegroundPolicy : std::uint8_t {
    Grant,                 // every call succeeds
    RefuseUnlessAttached,  // refused while another thread holds the foreground, unless the
                           // program's input is attached to that thread
    RefuseAlways,          // refused whatever the program does
};
void SetForegroundPolicy(ForegroundPolicy policy);

// Makes a window the foreground without any message (another program's doing).
void SetForeground(os::WindowHandle window);
os::WindowHandle Foreground();
// Another window takes the foreground the way a click into another program
// does: if one of our windows was in front, it receives WM_ACTIVATE(WA_INACTIVE)
// with lParam = the new window (0 with nullLParam, as Wine sends it).
void ActivateWindow(os::WindowHandle window, bool nullLParam = false);

// Thread of a window (foreign windows get a thread of their own when planted).
void SetWindowThread(os::WindowHandle window, std::uint32_t threadId);
void SetWindowOwner(os::WindowHandle window, os::WindowHandle owner);
void SetHung(os::WindowHandle window, bool hung = true);
// A window of our own thread that is not the main window (a message box, a menu).
os::WindowHandle AddOwnThreadWindow(os::WindowHandle owner);

void SetForegroundLockTimeout(std::uint32_t milliseconds);
std::uint32_t ForegroundLockTimeout();
void FailForegroundLockTimeoutRead(bool fail = true);
// Every SPI_SETFOREGROUNDLOCKTIMEOUT value, in order.
const std::vector<std::uint32_t>& ForegroundLockTimeoutSets();

struct AttachCall {
    std::uint32_t attachThread = 0;
    std::uint32_t toThread = 0;
    bool attach = false;
    bool result = false;
};
const std::vector<AttachCall>& AttachCalls();
void FailAttachThreadInput(bool fail = true);
// Pairs still attached (attach without a detach).
std::size_t AttachedPairs();

// SPI_GETWORKAREA answers the primary monitor's work area unless this fails it.
void FailWorkAreaQuery(bool fail = true);
// GetDpiForMonitor answers each monitor's MonitorRecord::dpi; a failing HRESULT
// set here makes it fail instead.
void SetDpiForMonitorResult(std::int32_t hresult);
int GetDpiForMonitorCalls();

struct SetWindowPosCall {
    os::WindowHandle window;
    os::WindowHandle insertAfter;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t flags = 0;
};
const std::vector<SetWindowPosCall>& SetWindowPosCalls();
struct ShowWindowCall {
    os::WindowHandle window;
    int command = 0;
};
const std::vector<ShowWindowCall>& ShowWindowCalls();
int BringToTopCalls();
bool IsTopmost(os::WindowHandle window);

// Mouse capture.
os::WindowHandle Capture();
// Another window takes the capture: the holder gets WM_CAPTURECHANGED.
void StealCapture();
int SetCaptureCalls();
int ReleaseCaptureCalls();

}  // namespace fake
