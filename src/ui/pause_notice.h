#pragma once
// "PAUSED" and its reason in the main page's header, between the title and the
// gear, while a pause holds the screen neutral.
#include "os/draw.h"
#include "os/types.h"

namespace ui {

// Where the notice stands, both of its lines.
inline constexpr os::Rect kPauseNoticeRect{110, 12, 272, 44};

void DrawPauseNotice(os::DcHandle dc);

}  // namespace ui
