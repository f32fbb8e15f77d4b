#pragma once
// Scoped owners for what one drawing call creates or selects, so that every
// path out of a primitive deletes its objects and puts the DC back as it was.
//
// Declare the object before the selection that uses it: the selection then
// ends first, and no object is ever deleted while still selected.
#include <utility>

#include "os/draw.h"

namespace ui {

// A pen, brush, region or bitmap this call created; deleted at the end.
template <class H>
class GdiObject {
public:
    explicit GdiObject(H handle) : handle_(handle) {}
    ~GdiObject() {
        if (handle_) os::DeleteObject(handle_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    H get() const { return handle_; }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    H handle_;
};

using ScopedPen = GdiObject<os::PenHandle>;
using ScopedBrush = GdiObject<os::BrushHandle>;
using ScopedRegion = GdiObject<os::RegionHandle>;
using ScopedBitmap = GdiObject<os::BitmapHandle>;

// SelectObject, undone at the end by selecting back what was there before. A
// null object is not selected at all: the DC keeps what it has.
template <class H>
class Selection {
public:
    Selection(os::DcHandle dc, H object) : dc_(dc) {
        if (object) previous_ = os::SelectObject(dc, object);
    }
    ~Selection() {
        if (previous_) os::SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    os::DcHandle dc_;
    H previous_{};
};

// A memory DC this call created.
class MemoryDc {
public:
    explicit MemoryDc(os::DcHandle compatibleWith) : dc_(os::CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() {
        if (dc_) os::DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    os::DcHandle get() const { return dc_; }
    explicit operator bool() const { return static_cast<bool>(dc_); }

private:
    os::DcHandle dc_;
};

// BeginPaint .. EndPaint. EndPaint runs even when BeginPaint gave no DC, as
// Windows expects every BeginPaint to be paired.
class PaintSession {
public:
    explicit PaintSession(os::WindowHandle window) : window_(window) { dc_ = os::BeginPaint(window, paint_); }
    ~PaintSession() { os::EndPaint(window_, paint_); }
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;

    os::DcHandle dc() const { return dc_; }

private:
    os::WindowHandle window_;
    os::PaintStruct paint_;
    os::DcHandle dc_;
};

}  // namespace ui
