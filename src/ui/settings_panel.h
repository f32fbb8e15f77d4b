#pragma once
// The settings page: three on/off rows, the schedule and hotkeys rows and the copy-for-support button.
#include <cstdint>

#include "os/draw.h"

namespace ui {

void PaintSettingsPage(os::DcHandle dc);

// The copy button shows its confirmation while now is before copiedUntil.
bool CopiedLookActive(std::uint64_t copiedUntil, std::uint64_t now);

}  // namespace ui
