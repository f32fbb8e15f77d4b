#pragma once
// One COM reference, released when it goes out of scope: every WMI path,
// however it ends, gives back what it obtained.
#include <utility>

#include "os/wmi.h"

namespace brightness {

class ScopedComObject {
public:
    ScopedComObject() = default;
    ~ScopedComObject() { Reset(); }
    ScopedComObject(ScopedComObject&& other) noexcept : object_(std::exchange(other.object_, {})) {}
    ScopedComObject& operator=(ScopedComObject&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, {});
        }
        return *this;
    }
    ScopedComObject(const ScopedComObject&) = delete;
    ScopedComObject& operator=(const ScopedComObject&) = delete;

    os::ComObject get() const { return object_; }
    // For the out-parameter of a call; anything held before is released first.
    os::ComObject& Receive() {
        Reset();
        return object_;
    }
    explicit operator bool() const { return static_cast<bool>(object_); }
    void Reset() {
        if (object_) os::ComRelease(object_);
        object_ = {};
    }

private:
    os::ComObject object_;
};

}  // namespace brightness
