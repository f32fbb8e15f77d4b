#pragma once
// Windows message, flag and error values the program uses, with their documented
// numbers. The core speaks only these; src/win32 checks them against the SDK.
#include <cstdint>

namespace os {

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_ENDSESSION = 0x0016;
inline constexpr std::uint32_t WM_SETTINGCHANGE = 0x001A;
inline constexpr std::uint32_t WM_TIMECHANGE = 0x001E;
inline constexpr std::uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_POWERBROADCAST = 0x0218;
inline constexpr std::uint32_t WM_DPICHANGED = 0x02E0;
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_APP = 0x8000;

inline constexpr std::uintptr_t PBT_APMRESUMESUSPEND = 0x0007;
inline constexpr std::uintptr_t PBT_APMRESUMEAUTOMATIC = 0x0012;
inline constexpr std::intptr_t MA_ACTIVATE = 1;
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::int32_t WHEEL_DELTA = 120;
// Virtual keys.
inline constexpr std::uintptr_t VK_RETURN = 0x0D;
inline constexpr std::uintptr_t VK_ESCAPE = 0x1B;
inline constexpr std::uintptr_t VK_SPACE = 0x20;
inline constexpr std::uintptr_t VK_PRIOR = 0x21;
inline constexpr std::uintptr_t VK_NEXT = 0x22;
inline constexpr std::uintptr_t VK_UP = 0x26;
inline constexpr std::uintptr_t VK_DOWN = 0x28;

// Window class and window styles.
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008u;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr std::int32_t CW_USEDEFAULT = static_cast<std::int32_t>(0x80000000u);

// Message boxes.
inline constexpr std::uint32_t MB_OK = 0x00000000;
inline constexpr std::uint32_t MB_YESNO = 0x00000004;
inline constexpr std::uint32_t MB_ICONERROR = 0x00000010;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x00000020;
inline constexpr std::uint32_t MB_ICONWARNING = 0x00000030;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x00000040;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Notification area.
inline constexpr std::uint32_t NIM_ADD = 0x00000000;
inline constexpr std::uint32_t NIM_MODIFY = 0x00000001;
inline constexpr std::uint32_t NIM_DELETE = 0x00000002;
inline constexpr std::uint32_t NIF_MESSAGE = 0x00000001;
inline constexpr std::uint32_t NIF_ICON = 0x00000002;
inline constexpr std::uint32_t NIF_TIP = 0x00000004;

// Menus.
inline constexpr std::uint32_t MF_STRING = 0x00000000;
inline constexpr std::uint32_t MF_CHECKED = 0x00000008;
inline constexpr std::uint32_t MF_SEPARATOR = 0x00000800;
inline constexpr std::uint32_t TPM_NONOTIFY = 0x0080;
inline constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

inline constexpr std::uint32_t ASFW_ANY = 0xFFFFFFFFu;

// COM.
inline constexpr std::uint32_t COINIT_MULTITHREADED = 0x0;
inline constexpr std::uint32_t COINIT_APARTMENTTHREADED = 0x2;
inline constexpr std::uint32_t COINIT_DISABLE_OLE1DDE = 0x4;
inline constexpr std::uint32_t RPC_C_AUTHN_LEVEL_DEFAULT = 0;
inline constexpr std::uint32_t RPC_C_IMP_LEVEL_IMPERSONATE = 3;
inline constexpr std::uint32_t EOAC_NONE = 0;
inline constexpr std::uint32_t RPC_C_AUTHN_WINNT = 10;
inline constexpr std::uint32_t RPC_C_AUTHZ_NONE = 0;
inline constexpr std::uint32_t RPC_C_AUTHN_LEVEL_CALL = 3;

// WMI and variants.
inline constexpr std::int32_t WBEM_FLAG_RETURN_IMMEDIATELY = 0x10;
inline constexpr std::int32_t WBEM_FLAG_FORWARD_ONLY = 0x20;
inline constexpr std::int32_t WBEM_S_FALSE = 1;
inline constexpr std::int32_t WBEM_S_TIMEDOUT = 0x40004;
inline constexpr std::uint16_t VT_EMPTY = 0;
inline constexpr std::uint16_t VT_NULL = 1;
inline constexpr std::uint16_t VT_I2 = 2;
inline constexpr std::uint16_t VT_I4 = 3;
inline constexpr std::uint16_t VT_R8 = 5;
inline constexpr std::uint16_t VT_BSTR = 8;
inline constexpr std::uint16_t VT_BOOL = 11;
inline constexpr std::uint16_t VT_I1 = 16;
inline constexpr std::uint16_t VT_UI1 = 17;
inline constexpr std::uint16_t VT_UI2 = 18;
inline constexpr std::uint16_t VT_UI4 = 19;
inline constexpr std::uint16_t VT_I8 = 20;
inline constexpr std::uint16_t VT_UI8 = 21;

// HRESULTs and Win32 error codes.
inline constexpr std::int32_t S_OK = 0;
// An outgoing COM call from a single-threaded apartment while it handles a
// message another process sent synchronously (WM_ENDSESSION, say).
inline constexpr std::int32_t RPC_E_CANTCALLOUT_ININPUTSYNCCALL = static_cast<std::int32_t>(0x8001010Du);
inline constexpr std::int32_t E_ACCESSDENIED = static_cast<std::int32_t>(0x80070005u);
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::int32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::int32_t ERROR_MORE_DATA = 234;
inline constexpr std::int32_t ERROR_NOT_ENOUGH_MEMORY = 8;

// Waits.
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;

// DPI.
inline constexpr int PROCESS_PER_MONITOR_DPI_AWARE = 2;

// Monitors.
inline constexpr std::uint32_t MONITOR_DEFAULTTONULL = 0;
inline constexpr std::uint32_t MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr std::uint32_t MONITOR_DEFAULTTONEAREST = 2;
inline constexpr std::uint32_t MONITORINFOF_PRIMARY = 1;
inline constexpr std::uint32_t MC_CAPS_BRIGHTNESS = 0x00000002;

// Registry.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

// Shell folders and files.
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr std::uint32_t SHGFP_TYPE_CURRENT = 0;
inline constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr std::uint32_t MAX_PATH = 260;

// DWM.
inline constexpr std::uint32_t DWMWA_WINDOW_CORNER_PREFERENCE = 33;
inline constexpr std::uint32_t DWMWCP_ROUND = 2;

// Fonts.
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t ANTIALIASED_QUALITY = 4;
inline constexpr std::uint8_t CLEARTYPE_QUALITY = 5;
inline constexpr std::uint8_t DEFAULT_PITCH = 0;
inline constexpr std::uint8_t FIXED_PITCH = 1;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_MODERN = 0x30;

// System parameters.
inline constexpr std::uint32_t SPI_SETCURSORS = 0x0057;
// The pointer size of Windows 10 and 11 Settings (its getter is 0x2028): not in
// the SDK's headers, so not in the SDK check, but what WM_SETTINGCHANGE carries
// in wParam when the user resizes the pointer there.
inline constexpr std::uint32_t SPI_SETCURSORBASESIZE = 0x2029;

// Colour pipeline: libraries, errors, cursors, bitmaps and the shell.
inline constexpr std::uint32_t LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
inline constexpr std::int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::int32_t ERROR_MOD_NOT_FOUND = 126;
inline constexpr std::int32_t ERROR_BAD_EXE_FORMAT = 193;
inline constexpr std::uint32_t IMAGE_CURSOR = 2;
inline constexpr std::uint32_t LR_DEFAULTSIZE = 0x00000040;
inline constexpr std::uint32_t LR_COPYFROMRESOURCE = 0x00004000;
inline constexpr std::uint32_t LR_SHARED = 0x00008000;
inline constexpr std::uint32_t DI_NORMAL = 0x0003;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr int SW_SHOWNORMAL = 1;

// System information, display devices, time zones.
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_ARM = 5;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_ARM64 = 12;
inline constexpr std::uint32_t DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x00000001;
inline constexpr std::uint32_t DISPLAY_DEVICE_PRIMARY_DEVICE = 0x00000004;
inline constexpr std::uint32_t TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr std::uint32_t TIME_ZONE_ID_STANDARD = 1;
inline constexpr std::uint32_t TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr std::uint32_t TIME_ZONE_ID_INVALID = 0xFFFFFFFFu;
// The user's country or region (GetUserGeoID, GetGeoInfoW).
inline constexpr std::uint32_t GEOCLASS_NATION = 16;
inline constexpr std::uint32_t GEO_LATITUDE = 2;
inline constexpr std::uint32_t GEO_LONGITUDE = 3;
inline constexpr std::uint32_t GEO_ISO2 = 4;
inline constexpr std::int32_t GEOID_NOT_AVAILABLE = -1;
inline constexpr int LOCALE_NAME_MAX_LENGTH = 85;

// Clipboard and global memory.
inline constexpr std::uint32_t CF_UNICODETEXT = 13;
inline constexpr std::uint32_t GMEM_MOVEABLE = 0x0002;

// File moves.
inline constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x00000001;

// C runtime seek origins.
inline constexpr int SEEK_ORIGIN_SET = 0;
inline constexpr int SEEK_ORIGIN_END = 2;

// Popup placement, visibility and foreground.
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr int SW_HIDE = 0;
inline constexpr std::uint32_t GW_OWNER = 4;
inline constexpr std::uint32_t WA_ACTIVE = 1;
inline constexpr std::uint32_t SPI_GETWORKAREA = 0x0030;
inline constexpr std::uint32_t SPI_GETFOREGROUNDLOCKTIMEOUT = 0x2000;
inline constexpr std::uint32_t SPI_SETFOREGROUNDLOCKTIMEOUT = 0x2001;
inline constexpr int MDT_EFFECTIVE_DPI = 0;
inline constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057u);

// The window in front and the program behind it.
inline constexpr std::uint32_t EVENT_SYSTEM_FOREGROUND = 0x0003;
inline constexpr std::uint32_t WINEVENT_OUTOFCONTEXT = 0x0000;
inline constexpr std::uint32_t WINEVENT_SKIPOWNPROCESS = 0x0002;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t DWMWA_CLOAKED = 14;
inline constexpr std::uint32_t PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
inline constexpr std::int32_t QUNS_RUNNING_D3D_FULL_SCREEN = 3;
inline constexpr std::int32_t QUNS_PRESENTATION_MODE = 4;

// Drawing.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr std::int32_t PS_SOLID = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = 5;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020u;
inline constexpr std::uint32_t GRADIENT_FILL_RECT_H = 0;
inline constexpr std::uint32_t GRADIENT_FILL_RECT_V = 1;
inline constexpr std::uint32_t DT_TOP = 0x00000000;
inline constexpr std::uint32_t DT_LEFT = 0x00000000;
inline constexpr std::uint32_t DT_CENTER = 0x00000001;
inline constexpr std::uint32_t DT_RIGHT = 0x00000002;
inline constexpr std::uint32_t DT_VCENTER = 0x00000004;
inline constexpr std::uint32_t DT_SINGLELINE = 0x00000020;
inline constexpr std::uint32_t DT_CALCRECT = 0x00000400;

// Global hotkeys, the hand-over from a second start and the hotkeys' indicator window.
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_HOTKEY = 0x0312;
inline constexpr std::uint32_t MOD_ALT = 0x0001;
inline constexpr std::uint32_t MOD_CONTROL = 0x0002;
inline constexpr std::uint32_t MOD_SHIFT = 0x0004;
inline constexpr std::uint32_t MOD_WIN = 0x0008;
inline constexpr std::uint32_t MOD_NOREPEAT = 0x4000;
inline constexpr std::int32_t ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
inline constexpr std::uintptr_t VK_PAUSE = 0x13;
inline constexpr std::uintptr_t VK_END = 0x23;
inline constexpr std::uintptr_t VK_HOME = 0x24;
inline constexpr std::uintptr_t VK_LEFT = 0x25;
inline constexpr std::uintptr_t VK_RIGHT = 0x27;
inline constexpr std::uintptr_t VK_INSERT = 0x2D;
inline constexpr std::uintptr_t VK_DELETE = 0x2E;
inline constexpr std::uintptr_t VK_NUMPAD0 = 0x60;
inline constexpr std::uintptr_t VK_F1 = 0x70;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000u;
inline constexpr std::uint32_t WS_EX_NOACTIVATE = 0x08000000u;
inline constexpr std::uint32_t LWA_ALPHA = 0x00000002u;
inline constexpr std::intptr_t MA_NOACTIVATE = 3;
inline constexpr std::uint32_t SMTO_ABORTIFHUNG = 0x0002;

// Keyboard, screen readers and high contrast.
inline constexpr std::uint32_t WM_SYSCOLORCHANGE = 0x0015;
inline constexpr std::uint32_t WM_GETOBJECT = 0x003D;
inline constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr std::uintptr_t VK_TAB = 0x09;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr std::uint32_t SPI_GETHIGHCONTRAST = 0x0042;
inline constexpr std::uint32_t SPI_SETHIGHCONTRAST = 0x0043;
inline constexpr std::uint32_t HCF_HIGHCONTRASTON = 0x00000001;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_GRAYTEXT = 17;
// The tray icon's version-4 callback: the event in lParam's low word, the icon's
// id in its high word, the anchor point in wParam.
inline constexpr std::uint32_t NIM_SETVERSION = 0x00000004;
inline constexpr std::uint32_t NOTIFYICON_VERSION_4 = 4;
inline constexpr std::uint32_t NIN_SELECT = WM_USER + 0;
inline constexpr std::uint32_t NIN_KEYSELECT = NIN_SELECT | 0x1;
// MSAA: objects, child ids, events, roles, states, navigation, selection.
inline constexpr std::int32_t OBJID_WINDOW = 0;
inline constexpr std::int32_t OBJID_CLIENT = -4;
inline constexpr std::int32_t CHILDID_SELF = 0;
inline constexpr std::uint32_t EVENT_OBJECT_SHOW = 0x8002;
inline constexpr std::uint32_t EVENT_OBJECT_HIDE = 0x8003;
inline constexpr std::uint32_t EVENT_OBJECT_REORDER = 0x8004;
inline constexpr std::uint32_t EVENT_OBJECT_FOCUS = 0x8005;
inline constexpr std::uint32_t EVENT_OBJECT_STATECHANGE = 0x800A;
inline constexpr std::uint32_t EVENT_OBJECT_NAMECHANGE = 0x800C;
inline constexpr std::uint32_t EVENT_OBJECT_VALUECHANGE = 0x800E;
inline constexpr std::uint32_t ROLE_SYSTEM_CLIENT = 0x0A;
inline constexpr std::uint32_t ROLE_SYSTEM_STATICTEXT = 0x29;
inline constexpr std::uint32_t ROLE_SYSTEM_PUSHBUTTON = 0x2B;
inline constexpr std::uint32_t ROLE_SYSTEM_CHECKBUTTON = 0x2C;
inline constexpr std::uint32_t ROLE_SYSTEM_SLIDER = 0x33;
inline constexpr std::uint32_t STATE_SYSTEM_FOCUSED = 0x00000004;
inline constexpr std::uint32_t STATE_SYSTEM_CHECKED = 0x00000010;
inline constexpr std::uint32_t STATE_SYSTEM_READONLY = 0x00000040;
inline constexpr std::uint32_t STATE_SYSTEM_INVISIBLE = 0x00008000;
inline constexpr std::uint32_t STATE_SYSTEM_FOCUSABLE = 0x00100000;
inline constexpr std::int32_t NAVDIR_UP = 1;
inline constexpr std::int32_t NAVDIR_DOWN = 2;
inline constexpr std::int32_t NAVDIR_LEFT = 3;
inline constexpr std::int32_t NAVDIR_RIGHT = 4;
inline constexpr std::int32_t NAVDIR_NEXT = 5;
inline constexpr std::int32_t NAVDIR_PREVIOUS = 6;
inline constexpr std::int32_t NAVDIR_FIRSTCHILD = 7;
inline constexpr std::int32_t NAVDIR_LASTCHILD = 8;
inline constexpr std::int32_t SELFLAG_TAKEFOCUS = 0x1;

}  // namespace os
