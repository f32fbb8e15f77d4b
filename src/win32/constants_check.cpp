// Compile-time proof that the numbers the core speaks are the SDK's numbers.
//
// The port's constants and the SDK's macros share their names, so the port's
// values are copied to port_<NAME> before the SDK is included, and compared
// against the SDK's <NAME> after it.
#include "os/win_constants.h"

#define DUSKVEIL_SDK_CONSTANTS(X)                                                                                  \
    X(WM_NULL) X(WM_CREATE) X(WM_DESTROY) X(WM_ACTIVATE) X(WM_PAINT) X(WM_CLOSE) X(WM_QUERYENDSESSION) X(WM_QUIT) \
    X(WM_ERASEBKGND) X(WM_ENDSESSION) X(WM_SETTINGCHANGE) X(WM_TIMECHANGE) X(WM_MOUSEWHEEL) X(WHEEL_DELTA)         \
    X(VK_RETURN) X(VK_ESCAPE) X(VK_SPACE) X(VK_PRIOR) X(VK_NEXT) X(VK_UP) X(VK_DOWN)                               \
    X(WM_MOUSEACTIVATE) X(WM_DISPLAYCHANGE) X(WM_KEYDOWN) X(WM_TIMER)                                              \
    X(WM_MOUSEMOVE) X(WM_LBUTTONDOWN) X(WM_LBUTTONUP) X(WM_LBUTTONDBLCLK) X(WM_RBUTTONDOWN) X(WM_RBUTTONUP)        \
    X(WM_MBUTTONUP) X(WM_CAPTURECHANGED) X(WM_POWERBROADCAST) X(WM_DPICHANGED) X(WM_USER) X(WM_APP)                \
    X(PBT_APMRESUMESUSPEND) X(PBT_APMRESUMEAUTOMATIC) X(MA_ACTIVATE) X(WA_INACTIVE)                                 \
    X(CS_VREDRAW) X(CS_HREDRAW) X(WS_POPUP) X(WS_CLIPCHILDREN) X(WS_EX_TOPMOST) X(WS_EX_TOOLWINDOW)                \
    X(CW_USEDEFAULT)                                                                                               \
    X(MB_OK) X(MB_YESNO) X(MB_ICONERROR) X(MB_ICONQUESTION) X(MB_ICONWARNING) X(MB_ICONINFORMATION)               \
    X(IDOK) X(IDYES) X(IDNO)                                                                                       \
    X(NIM_ADD) X(NIM_MODIFY) X(NIM_DELETE) X(NIF_MESSAGE) X(NIF_ICON) X(NIF_TIP)                                   \
    X(MF_STRING) X(MF_CHECKED) X(MF_SEPARATOR) X(TPM_NONOTIFY) X(TPM_RETURNCMD) X(ASFW_ANY)                        \
    X(COINIT_MULTITHREADED) X(COINIT_APARTMENTTHREADED) X(COINIT_DISABLE_OLE1DDE) X(RPC_C_AUTHN_LEVEL_DEFAULT)     \
    X(RPC_C_IMP_LEVEL_IMPERSONATE) X(EOAC_NONE) X(RPC_C_AUTHN_WINNT) X(RPC_C_AUTHZ_NONE) X(RPC_C_AUTHN_LEVEL_CALL) \
    X(WBEM_FLAG_RETURN_IMMEDIATELY) X(WBEM_FLAG_FORWARD_ONLY) X(WBEM_S_FALSE) X(WBEM_S_TIMEDOUT)                  \
    X(VT_EMPTY) X(VT_NULL) X(VT_I2) X(VT_I4) X(VT_R8) X(VT_BSTR) X(VT_BOOL) X(VT_I1) X(VT_UI1) X(VT_UI2) X(VT_UI4) \
    X(VT_I8) X(VT_UI8)                                                                     \
    X(S_OK) X(E_ACCESSDENIED) X(E_FAIL) X(ERROR_SUCCESS) X(ERROR_FILE_NOT_FOUND) X(ERROR_ACCESS_DENIED)           \
    X(ERROR_ALREADY_EXISTS) X(ERROR_MORE_DATA) X(ERROR_NOT_ENOUGH_MEMORY)                                         \
    X(RPC_E_CANTCALLOUT_ININPUTSYNCCALL) X(WAIT_OBJECT_0) X(WAIT_TIMEOUT) X(WAIT_FAILED) X(INFINITE)              \
    X(PROCESS_PER_MONITOR_DPI_AWARE)                                                                               \
    X(KEY_QUERY_VALUE) X(KEY_SET_VALUE) X(KEY_READ) X(KEY_WOW64_64KEY) X(REG_OPTION_NON_VOLATILE)                 \
    X(REG_NONE) X(REG_SZ) X(REG_EXPAND_SZ) X(REG_BINARY) X(REG_DWORD) X(REG_MULTI_SZ) X(REG_QWORD)                \
    X(CSIDL_APPDATA) X(SHGFP_TYPE_CURRENT) X(INVALID_FILE_ATTRIBUTES) X(MAX_PATH)                                  \
    X(DEFAULT_CHARSET) X(ANTIALIASED_QUALITY) X(CLEARTYPE_QUALITY) X(DEFAULT_PITCH) X(FIXED_PITCH)                \
    X(FF_DONTCARE) X(FF_MODERN) X(SPI_SETCURSORS)                                                                  \
    X(MONITOR_DEFAULTTONULL) X(MONITOR_DEFAULTTOPRIMARY) X(MONITOR_DEFAULTTONEAREST) X(MONITORINFOF_PRIMARY)    \
    X(MC_CAPS_BRIGHTNESS)                                                                           \
    X(LOAD_LIBRARY_SEARCH_SYSTEM32) X(ERROR_INVALID_PARAMETER) X(ERROR_MOD_NOT_FOUND) X(ERROR_BAD_EXE_FORMAT)     \
    X(IMAGE_CURSOR) X(LR_DEFAULTSIZE) X(LR_COPYFROMRESOURCE) X(LR_SHARED) X(DI_NORMAL) X(SM_CXCURSOR)            \
    X(SM_CYCURSOR) X(BI_RGB) X(SW_SHOWNORMAL)                                                                   \
    X(SWP_NOSIZE) X(SWP_NOMOVE) X(SWP_NOZORDER) X(SWP_NOACTIVATE) X(SWP_SHOWWINDOW) X(SW_HIDE) X(GW_OWNER)        \
    X(WA_ACTIVE) X(SPI_GETWORKAREA) X(SPI_GETFOREGROUNDLOCKTIMEOUT) X(SPI_SETFOREGROUNDLOCKTIMEOUT) X(E_INVALIDARG) \
    X(MDT_EFFECTIVE_DPI)                                                                                           \
    X(PROCESSOR_ARCHITECTURE_INTEL) X(PROCESSOR_ARCHITECTURE_ARM) X(PROCESSOR_ARCHITECTURE_AMD64)                  \
    X(PROCESSOR_ARCHITECTURE_ARM64) X(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) X(DISPLAY_DEVICE_PRIMARY_DEVICE)         \
    X(TIME_ZONE_ID_UNKNOWN) X(TIME_ZONE_ID_STANDARD) X(TIME_ZONE_ID_DAYLIGHT) X(TIME_ZONE_ID_INVALID)              \
    X(GEOCLASS_NATION) X(GEO_LATITUDE) X(GEO_LONGITUDE) X(GEO_ISO2) X(GEOID_NOT_AVAILABLE)                        \
    X(LOCALE_NAME_MAX_LENGTH) X(CF_UNICODETEXT) X(GMEM_MOVEABLE) X(MOVEFILE_REPLACE_EXISTING)                      \
    X(EVENT_SYSTEM_FOREGROUND) X(WINEVENT_OUTOFCONTEXT) X(WINEVENT_SKIPOWNPROCESS) X(WS_CAPTION)                  \
    X(PROCESS_QUERY_LIMITED_INFORMATION) X(QUNS_RUNNING_D3D_FULL_SCREEN) X(QUNS_PRESENTATION_MODE)

#define DUSKVEIL_DRAW_CONSTANTS(X)                                                                                 \
    X(MM_TEXT) X(MM_ANISOTROPIC) X(TRANSPARENT) X(OPAQUE) X(PS_SOLID) X(BLACK_BRUSH) X(NULL_BRUSH) X(HOLLOW_BRUSH) \
    X(BLACK_PEN) X(NULL_PEN) X(SYSTEM_FONT) X(NULLREGION) X(SIMPLEREGION) X(COMPLEXREGION) X(SRCCOPY)             \
    X(GRADIENT_FILL_RECT_H) X(GRADIENT_FILL_RECT_V) X(DT_TOP) X(DT_LEFT) X(DT_CENTER) X(DT_RIGHT)     \
    X(DT_VCENTER) X(DT_SINGLELINE) X(DT_CALCRECT)

#define DUSKVEIL_ACCESS_CONSTANTS(X)                                                                               \
    X(WM_SYSCOLORCHANGE) X(WM_GETOBJECT) X(WM_CONTEXTMENU) X(VK_TAB) X(VK_SHIFT) X(SPI_GETHIGHCONTRAST)            \
    X(SPI_SETHIGHCONTRAST) X(HCF_HIGHCONTRASTON) X(COLOR_WINDOW) X(COLOR_WINDOWTEXT) X(COLOR_HIGHLIGHT)            \
    X(COLOR_HIGHLIGHTTEXT) X(COLOR_BTNFACE) X(COLOR_GRAYTEXT) X(NIM_SETVERSION) X(NOTIFYICON_VERSION_4)           \
    X(NIN_SELECT) X(NIN_KEYSELECT) X(OBJID_WINDOW) X(OBJID_CLIENT) X(CHILDID_SELF) X(EVENT_OBJECT_SHOW)           \
    X(EVENT_OBJECT_HIDE) X(EVENT_OBJECT_REORDER) X(EVENT_OBJECT_FOCUS) X(EVENT_OBJECT_STATECHANGE)               \
    X(EVENT_OBJECT_NAMECHANGE) X(EVENT_OBJECT_VALUECHANGE) X(ROLE_SYSTEM_CLIENT) X(ROLE_SYSTEM_STATICTEXT)         \
    X(ROLE_SYSTEM_PUSHBUTTON) X(ROLE_SYSTEM_CHECKBUTTON) X(ROLE_SYSTEM_SLIDER) X(STATE_SYSTEM_FOCUSED)            \
    X(STATE_SYSTEM_CHECKED) X(STATE_SYSTEM_READONLY) X(STATE_SYSTEM_INVISIBLE) X(STATE_SYSTEM_FOCUSABLE)          \
    X(NAVDIR_UP) X(NAVDIR_DOWN) X(NAVDIR_LEFT) X(NAVDIR_RIGHT) X(NAVDIR_NEXT) X(NAVDIR_PREVIOUS)                  \
    X(NAVDIR_FIRSTCHILD) X(NAVDIR_LASTCHILD) X(SELFLAG_TAKEFOCUS)

#define DUSKVEIL_COPY_PORT_VALUE(name) inline constexpr auto port_##name = os::name;
DUSKVEIL_SDK_CONSTANTS(DUSKVEIL_COPY_PORT_VALUE)
DUSKVEIL_DRAW_CONSTANTS(DUSKVEIL_COPY_PORT_VALUE)
DUSKVEIL_ACCESS_CONSTANTS(DUSKVEIL_COPY_PORT_VALUE)
inline constexpr auto port_DWMWA_WINDOW_CORNER_PREFERENCE = os::DWMWA_WINDOW_CORNER_PREFERENCE;
inline constexpr auto port_DWMWCP_ROUND = os::DWMWCP_ROUND;
inline constexpr auto port_DWMWA_CLOAKED = os::DWMWA_CLOAKED;
inline constexpr auto port_SEEK_ORIGIN_SET = os::SEEK_ORIGIN_SET;
inline constexpr auto port_SEEK_ORIGIN_END = os::SEEK_ORIGIN_END;

#include "win32/windows_api.h"

#include <dwmapi.h>
#include <oleacc.h>
#include <shellscalingapi.h>

#include <cstdio>

#define DUSKVEIL_CHECK_AGAINST_SDK(name) static_assert(port_##name == name, #name " differs from the SDK");
DUSKVEIL_SDK_CONSTANTS(DUSKVEIL_CHECK_AGAINST_SDK)
DUSKVEIL_DRAW_CONSTANTS(DUSKVEIL_CHECK_AGAINST_SDK)
DUSKVEIL_ACCESS_CONSTANTS(DUSKVEIL_CHECK_AGAINST_SDK)

static_assert(port_DWMWA_CLOAKED == DWMWA_CLOAKED);
static_assert(port_SEEK_ORIGIN_SET == SEEK_SET);
static_assert(port_SEEK_ORIGIN_END == SEEK_END);

// The Windows 11 corner preference is missing from older SDKs (MinGW-w64 10
// among them). Qualified lookup of ::NAME finds the SDK's enumerator when there
// is one and only otherwise falls through to this using-directive's stand-in,
// so the check runs wherever the SDK can answer it.
namespace sdk_lacks_it {
inline constexpr int DWMWA_WINDOW_CORNER_PREFERENCE = -1;
inline constexpr int DWMWCP_ROUND = -1;
}  // namespace sdk_lacks_it
using namespace sdk_lacks_it;
static_assert(::DWMWA_WINDOW_CORNER_PREFERENCE == -1 ||
              port_DWMWA_WINDOW_CORNER_PREFERENCE == ::DWMWA_WINDOW_CORNER_PREFERENCE);
static_assert(::DWMWCP_ROUND == -1 || port_DWMWCP_ROUND == ::DWMWCP_ROUND);

#ifdef _WIN64
// The tray record the program keeps is the full-size 64-bit one (with the
// balloon icon), which Shell_NotifyIconW on Windows 10 and 11 expects.
static_assert(sizeof(NOTIFYICONDATAW) == 976);
#endif
