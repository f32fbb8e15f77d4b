#pragma once
// The quick actions from a command line, for macro pads, scripts and the Task
// Scheduler: "Duskveil.exe --night". A start with one of the words hands the
// action to the copy that runs in this session (WM_COPYDATA carrying only the
// action's number, which the receiver checks) and ends; with none running it
// starts as usual and carries the action out once start-up is done.
#include <cstdint>
#include <string_view>

#include "os/types.h"

namespace app {

// Marks the program's own WM_COPYDATA: "DVLA".
inline constexpr std::uintptr_t kCommandLineActionTag = 0x44564C41;
inline constexpr std::uint32_t kHandOverTimeoutMs = 5000;

// The number of the first whole argument that is one of the words, 0 for none:
// "--toggle" 1, "--on", "--off", "--warmer", "--cooler", "--brighter",
// "--dimmer", "--day", "--evening", "--night" 10. Arguments are split as the
// C runtime splits them (blanks, double quotes, backslashes before quotes).
std::uint32_t CommandLineAction(std::u16string_view commandLine);

// Hands the action to the running copy's window; true once it took it.
bool HandOverCommandLineAction(os::WindowHandle running, std::uint32_t action);

// WM_COPYDATA: TRUE (1) for an action of ours, which then follows as
// WM_APP_COMMAND_LINE_ACTION once the sender has its answer; FALSE (0) for
// anything else, which changes nothing.
std::intptr_t HandleCopyData(std::intptr_t lParam);
// WM_APP_COMMAND_LINE_ACTION; a number that is no action is ignored.
void HandleCommandLineActionMessage(std::uintptr_t action);

}  // namespace app
