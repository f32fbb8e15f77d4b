#include "ui/pause_notice.h"

#include <string>

#include "core/app_state.h"
#include "os/win_constants.h"
#include "pause/pause_layer.h"
#include "ui/draw_kit.h"
#include "ui/theme.h"

namespace ui {

namespace {

constexpr std::uint32_t kRightMiddle = os::DT_RIGHT | os::DT_VCENTER | os::DT_SINGLELINE;
// Right-aligned short of the gear (x 280). The reason may run left under the
// word above it but stops clear of the title, whose text ends near x 100.
constexpr os::Rect kPausedBox{150, kPauseNoticeRect.top, kPauseNoticeRect.right, 28};
constexpr os::Rect kReasonBox{kPauseNoticeRect.left, 28, kPauseNoticeRect.right, kPauseNoticeRect.bottom};
// A program's name can be any length; beyond this it is cut, the tooltip and the log keep it whole.
constexpr std::size_t kReasonChars = 28;

}  // namespace

void DrawPauseNotice(os::DcHandle dc) {
    std::u16string reason = pausing::PauseReasonText();
    if (reason.empty()) return;
    if (reason.size() > kReasonChars) reason = reason.substr(0, kReasonChars - 1) + u"\u2026";
    const core::AppState& s = core::State();
    DrawLabel(dc, u"PAUSED", kPausedBox, s.fontSmall, theme::kAttention, kRightMiddle);
    DrawLabel(dc, reason, kReasonBox, s.fontSmall, theme::kDetailText, kRightMiddle);
}

}  // namespace ui
