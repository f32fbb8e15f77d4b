#pragma once
// Plain project types that cross the port. Handles are opaque numbers: the
// Windows build stores the real handle value, the simulated machine its own ids.
#include <cstdint>
#include <string>

namespace os {

template <class Tag>
struct Handle {
    std::uintptr_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(Handle, Handle) = default;
};

using WindowHandle = Handle<struct WindowTag>;
using ModuleHandle = Handle<struct ModuleTag>;
using ProcHandle = Handle<struct ProcTag>;
using KernelHandle = Handle<struct KernelTag>;
using RegKey = Handle<struct RegKeyTag>;
using FileHandle = Handle<struct FileTag>;
using MenuHandle = Handle<struct MenuTag>;
using IconHandle = Handle<struct IconTag>;
using CursorHandle = Handle<struct CursorTag>;
using BrushHandle = Handle<struct BrushTag>;
using FontHandle = Handle<struct FontTag>;
using MonitorHandle = Handle<struct MonitorTag>;  // an HMONITOR: never released
using PhysicalMonitorHandle = Handle<struct PhysicalMonitorTag>;
using DcHandle = Handle<struct DcTag>;
using BitmapHandle = Handle<struct BitmapTag>;
using WinEventHookHandle = Handle<struct WinEventHookTag>;

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct LocalTime {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t milliseconds = 0;
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1..12
    std::uint16_t day = 0;    // 1..31
};

// One queued window message as GetMessage hands it over.
struct Message {
    WindowHandle window;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

}  // namespace os
