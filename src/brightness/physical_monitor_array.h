#pragma once
// The physical monitors behind one display monitor, obtained and destroyed
// within one scope. Used by the DDC/CI targets and the display facts.
#include <cstdint>
#include <memory>
#include <span>

#include "brightness/dxva2_library.h"
#include "os/dxva2.h"

namespace brightness {

class PhysicalMonitorArray {
public:
    // The count comes from the driver and sizes an allocation. A display monitor
    // has one physical monitor, a few at most; a count beyond this is a broken
    // driver, treated like a list that cannot be had instead of being allocated.
    static constexpr std::uint32_t kMostPhysicalMonitors = 64;

    // Without the API there are no physical monitors.
    PhysicalMonitorArray(const Dxva2Library& dxva2, os::MonitorHandle monitor);
    ~PhysicalMonitorArray();
    PhysicalMonitorArray(const PhysicalMonitorArray&) = delete;
    PhysicalMonitorArray& operator=(const PhysicalMonitorArray&) = delete;

    // False when the count failed or was 0, or the list could not be had.
    explicit operator bool() const { return entries_ != nullptr; }
    // The display monitor's physical monitors could not be had (a count of 0
    // is an answer): whatever stands behind it is unknown.
    bool failed() const { return failed_; }
    std::span<const os::PhysicalMonitor> monitors() const { return {entries_.get(), count_}; }

private:
    const Dxva2Library& dxva2_;
    std::unique_ptr<os::PhysicalMonitor[]> entries_;
    std::uint32_t count_ = 0;
    bool failed_ = true;
};

}  // namespace brightness
