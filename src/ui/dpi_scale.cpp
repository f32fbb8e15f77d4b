#include "ui/dpi_scale.h"

#include "core/app_state.h"

namespace ui {

namespace {
std::int32_t CurrentDpi() {
    const std::uint32_t dpi = core::State().dpi;
    return dpi == 0 ? 96 : static_cast<std::int32_t>(dpi);
}
}  // namespace

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const bool negative = (num < 0) != (c < 0);
    const std::uint64_t n = static_cast<std::uint64_t>(num < 0 ? -num : num);
    const std::uint64_t d = static_cast<std::uint64_t>(c < 0 ? -static_cast<std::int64_t>(c) : c);
    const std::uint64_t q = (n + d / 2) / d;
    if (q > 0x7FFFFFFFu) return -1;
    return negative ? -static_cast<std::int32_t>(q) : static_cast<std::int32_t>(q);
}

std::int32_t ScaleToDevice(std::int32_t units) { return MulDiv(units, CurrentDpi(), 96); }

std::int32_t ScaleToLogical(std::int32_t pixels) { return MulDiv(pixels, 96, CurrentDpi()); }

}  // namespace ui
