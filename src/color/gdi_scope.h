#pragma once
// Scoped holders for the GDI objects the colour pipeline acquires inside one
// operation, so that every early return releases what was made so far.
#include <utility>

#include "os/draw.h"
#include "os/screen_dc.h"

namespace color {

class ScopedScreenDc {
public:
    ScopedScreenDc() : dc_(os::GetScreenDc()) {}
    ScopedScreenDc(const ScopedScreenDc&) = delete;
    ScopedScreenDc& operator=(const ScopedScreenDc&) = delete;
    ~ScopedScreenDc() {
        if (dc_) os::ReleaseScreenDc(dc_);
    }
    os::DcHandle get() const { return dc_; }
    explicit operator bool() const { return static_cast<bool>(dc_); }

private:
    os::DcHandle dc_;
};

class ScopedMemoryDc {
public:
    explicit ScopedMemoryDc(os::DcHandle compatibleWith) : dc_(os::CreateCompatibleDC(compatibleWith)) {}
    ScopedMemoryDc(const ScopedMemoryDc&) = delete;
    ScopedMemoryDc& operator=(const ScopedMemoryDc&) = delete;
    ~ScopedMemoryDc() {
        if (dc_) os::DeleteDC(dc_);
    }
    os::DcHandle get() const { return dc_; }
    explicit operator bool() const { return static_cast<bool>(dc_); }

private:
    os::DcHandle dc_;
};

// Puts the previously selected bitmap back, so the DC never dies holding ours.
class ScopedSelection {
public:
    ScopedSelection(os::DcHandle dc, os::BitmapHandle bitmap) : dc_(dc), previous_(os::SelectObject(dc, bitmap)) {}
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;
    ~ScopedSelection() {
        if (previous_) os::SelectObject(dc_, previous_);
    }
    explicit operator bool() const { return static_cast<bool>(previous_); }

private:
    os::DcHandle dc_;
    os::BitmapHandle previous_;
};

class ScopedBitmap {
public:
    ScopedBitmap() = default;
    explicit ScopedBitmap(os::BitmapHandle bitmap) : bitmap_(bitmap) {}
    ScopedBitmap(ScopedBitmap&& other) noexcept : bitmap_(std::exchange(other.bitmap_, {})) {}
    ScopedBitmap& operator=(ScopedBitmap&& other) noexcept {
        if (this != &other) {
            reset();
            bitmap_ = std::exchange(other.bitmap_, {});
        }
        return *this;
    }
    ScopedBitmap(const ScopedBitmap&) = delete;
    ScopedBitmap& operator=(const ScopedBitmap&) = delete;
    ~ScopedBitmap() { reset(); }
    void reset() {
        if (bitmap_) os::DeleteObject(bitmap_);
        bitmap_ = {};
    }
    os::BitmapHandle release() { return std::exchange(bitmap_, {}); }
    os::BitmapHandle get() const { return bitmap_; }
    explicit operator bool() const { return static_cast<bool>(bitmap_); }

private:
    os::BitmapHandle bitmap_;
};

}  // namespace color
