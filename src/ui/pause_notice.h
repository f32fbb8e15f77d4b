#pragma once
// "PAUSED" and its reason in the main page's header, between the title and the
// gear, while a pause holds the screen neutral.
#include "os/draw.h"

namespace ui {

void DrawPauseNotice(os::DcHandle dc);

}  // namespace ui
