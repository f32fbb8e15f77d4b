#pragma once
// Starting a program through the shell.
#include <cstdint>
#include <string_view>

#include "os/types.h"

namespace os {

// ShellExecuteW with no working folder; the result as an integer, where 32 or
// less is a failure code.
std::intptr_t ShellExecute(WindowHandle owner, std::u16string_view verb, std::u16string_view file,
                           std::u16string_view parameters, int showCommand);

}  // namespace os
