#pragma once
// 96-dpi units <-> device pixels at the popup's current DPI.
#include <cstdint>

namespace ui {

// Windows' MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 when c is 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// Both take a DPI of 0 as 96.
std::int32_t ScaleToDevice(std::int32_t units);
std::int32_t ScaleToLogical(std::int32_t pixels);

}  // namespace ui
