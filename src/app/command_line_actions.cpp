#include "app/command_line_actions.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/quick_actions.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "os/copy_data.h"
#include "os/window.h"

namespace app {

namespace {

struct Word {
    std::u16string_view text;
    QuickAction action;
};

// An action's number is its place here, from 1: a copy of another version may
// be the one running, so words are only ever added at the end.
constexpr Word kWords[] = {
    {u"--toggle", QuickAction::Toggle}, {u"--on", QuickAction::On},           {u"--off", QuickAction::Off},
    {u"--warmer", QuickAction::Warmer}, {u"--cooler", QuickAction::Cooler},   {u"--brighter", QuickAction::Brighter},
    {u"--dimmer", QuickAction::Dimmer}, {u"--day", QuickAction::Day},         {u"--evening", QuickAction::Evening},
    {u"--night", QuickAction::Night},
};
constexpr std::uint32_t kWordCount = static_cast<std::uint32_t>(std::size(kWords));

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The C runtime's rules: 2n backslashes before a quote give n and the quote
// opens or closes; 2n+1 give n and a literal quote; "" inside quotes is a quote.
std::vector<std::u16string> SplitArguments(std::u16string_view text) {
    std::vector<std::u16string> args;
    std::u16string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (IsBlank(c) && !quoted) {
            if (inArgument) args.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == u'\\') {
            std::size_t n = 0;
            while (i + n < text.size() && text[i + n] == u'\\') ++n;
            const bool beforeQuote = i + n < text.size() && text[i + n] == u'"';
            current.append(beforeQuote ? n / 2 : n, u'\\');
            i += n;
            if (beforeQuote && n % 2 == 1) {
                current += u'"';
                ++i;
            }
            continue;
        }
        if (c == u'"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                current += u'"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument) args.push_back(std::move(current));
    return args;
}

bool IsAction(std::uint64_t number) { return number >= 1 && number <= kWordCount; }

}  // namespace

std::uint32_t CommandLineAction(std::u16string_view commandLine) {
    for (const std::u16string& arg : SplitArguments(commandLine))
        for (std::uint32_t i = 0; i < kWordCount; ++i)
            if (arg == kWords[i].text) return i + 1;
    return 0;
}

bool HandOverCommandLineAction(os::WindowHandle running, std::uint32_t action) {
    const std::array<std::uint8_t, 4> bytes = {
        static_cast<std::uint8_t>(action), static_cast<std::uint8_t>(action >> 8),
        static_cast<std::uint8_t>(action >> 16), static_cast<std::uint8_t>(action >> 24)};
    const os::CopyDataSend sent = os::SendCopyData(running, {}, kCommandLineActionTag, bytes, kHandOverTimeoutMs);
    return sent.ok && sent.result == 1;
}

std::intptr_t HandleCopyData(std::intptr_t lParam) {
    if (lParam == 0) return 0;
    const os::CopyData data = os::ReadCopyData(lParam);
    // Any program can send this message: only our tag, our size and a known number count.
    if (data.tag != kCommandLineActionTag || data.bytes.size() != 4) return 0;
    const std::span<const std::uint8_t> b = data.bytes;
    const std::uint32_t action = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    if (!IsAction(action)) return 0;
    // The sender waits for the answer; the action itself (a retint of the
    // cursors, a file write later) is not made to wait on it.
    os::PostMessage(core::State().mainWindow, core::WM_APP_COMMAND_LINE_ACTION, action, 0);
    return 1;
}

void HandleCommandLineActionMessage(std::uintptr_t action) {
    if (!IsAction(action)) return;
    PerformQuickAction(kWords[action - 1].action);
}

}  // namespace app
