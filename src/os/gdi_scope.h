#pragma once
// Scoped holders for the GDI resources the core acquires through the port: each
// releases what it acquired and nothing else, so every early return of a
// drawing or tinting operation gives back what it made so far. They decide
// nothing; the order of steps and the fallbacks stay with the caller.
//
// Declare an object before the selection that uses it: the selection then ends
// first, and no object is ever deleted while still selected.
#include <string_view>
#include <utility>

#include "os/draw.h"
#include "os/screen_dc.h"

namespace os {

// The DC of one display device (null name: the whole screen's), released the
// way it was acquired.
class ScopedDisplayDc {
public:
    explicit ScopedDisplayDc(std::u16string_view deviceName)
        : screen_(deviceName.empty()), dc_(screen_ ? GetScreenDc() : CreateDisplayDc(deviceName)) {}
    ~ScopedDisplayDc() {
        if (!dc_) return;
        if (screen_)
            ReleaseScreenDc(dc_);
        else
            DeleteDC(dc_);
    }
    ScopedDisplayDc(const ScopedDisplayDc&) = delete;
    ScopedDisplayDc& operator=(const ScopedDisplayDc&) = delete;

    DcHandle get() const { return dc_; }
    explicit operator bool() const { return static_cast<bool>(dc_); }

private:
    bool screen_;
    DcHandle dc_;
};

// GetDC of the whole screen, released with ReleaseDC.
class ScopedScreenDc : public ScopedDisplayDc {
public:
    ScopedScreenDc() : ScopedDisplayDc({}) {}
};

// A memory DC created here, deleted with DeleteDC.
class ScopedMemoryDc {
public:
    explicit ScopedMemoryDc(DcHandle compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~ScopedMemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    ScopedMemoryDc(const ScopedMemoryDc&) = delete;
    ScopedMemoryDc& operator=(const ScopedMemoryDc&) = delete;

    DcHandle get() const { return dc_; }
    explicit operator bool() const { return static_cast<bool>(dc_); }

private:
    DcHandle dc_;
};

// BeginPaint .. EndPaint. EndPaint runs even when BeginPaint gave no DC, as
// Windows expects every BeginPaint to be paired.
class ScopedPaint {
public:
    explicit ScopedPaint(WindowHandle window) : window_(window) { dc_ = BeginPaint(window, paint_); }
    ~ScopedPaint() { EndPaint(window_, paint_); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;

    DcHandle dc() const { return dc_; }
    // rcPaint: the part of the window that is invalid.
    const Rect& area() const { return paint_.paint; }

private:
    WindowHandle window_;
    PaintStruct paint_;
    DcHandle dc_;
};

// A bitmap, pen, brush or region that is ours to delete. Movable, so an
// operation can hand what it made to its caller; release() gives the handle
// away for good (to an owner that deletes it itself).
template <class H>
class ScopedGdiObject {
public:
    ScopedGdiObject() = default;
    explicit ScopedGdiObject(H handle) : handle_(handle) {}
    ~ScopedGdiObject() { reset(); }
    ScopedGdiObject(ScopedGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    ScopedGdiObject& operator=(ScopedGdiObject&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;

    void reset() {
        if (handle_) DeleteObject(handle_);
        handle_ = {};
    }
    H release() { return std::exchange(handle_, {}); }
    H get() const { return handle_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    H handle_{};
};

using ScopedBitmap = ScopedGdiObject<BitmapHandle>;
using ScopedPen = ScopedGdiObject<PenHandle>;
using ScopedBrush = ScopedGdiObject<BrushHandle>;
using ScopedRegion = ScopedGdiObject<RegionHandle>;
using ScopedFont = ScopedGdiObject<FontHandle>;

// SelectObject, undone at the end by selecting back what was there before. A
// null object is not selected at all: the DC keeps what it has. False when
// nothing was selected (a null object, or SelectObject failed).
template <class H>
class ScopedSelection {
public:
    ScopedSelection(DcHandle dc, H object) : dc_(dc) {
        if (object) previous_ = SelectObject(dc, object);
    }
    ~ScopedSelection() {
        if (previous_) SelectObject(dc_, previous_);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

    explicit operator bool() const { return static_cast<bool>(previous_); }

private:
    DcHandle dc_;
    H previous_{};
};

}  // namespace os
