#pragma once
// The diagnostics report for a support e-mail, and its copy to the clipboard.
#include <cstdint>
#include <span>
#include <string>

#include "brightness/display_facts.h"
#include "brightness/display_job.h"
#include "os/types.h"

namespace diag {

inline constexpr std::uint32_t kCopiedFeedbackMs = 5000;
inline constexpr std::uint32_t kFeedbackExpiryMs = 5100;
inline constexpr std::size_t kPersistedTailLines = 40;

// "Duskveil Windows 2.23 - Feedback (Windows 11 b22631)".
std::u16string BuildFeedbackSubject();
// The whole report, rebuilt from live state and the displays' facts (read by
// the display-I/O worker); every line ends with CR LF.
std::u16string BuildSupportBundle(std::span<const brightness::DisplayFacts> displays);
// COPY FEEDBACK FOR SUPPORT, once the displays' facts are there: the report
// onto the clipboard as Unicode text, the COPIED look for five seconds, and
// the repaint step.
void CopySupportBundle(os::WindowHandle window, std::span<const brightness::DisplayFacts> displays);
// The COPY click: the display-I/O worker reads the displays' facts and the copy
// completes when they arrive. A worker stuck on a device would keep the user
// waiting for ever, so then the report goes without the DDC/CI facts: at once
// when the worker is known to be stuck, else when the facts are kStalledJobMs
// late.
void StartSupportCopy(os::WindowHandle window);
// A display job's result that a COPY click waited for completes that copy (true);
// any other is not the report's (false).
bool FinishSupportCopy(const brightness::DisplayJobResult& result);
// TIMER_SUPPORT_COPY: the facts are late; the copy goes without them.
void HandleSupportCopyTimer();

// "1d 3h 5m", "2h 0m", "4m 12s", "37s".
std::u16string FormatUptime(std::uint64_t elapsedMs);

}  // namespace diag
