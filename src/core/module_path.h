#pragma once
// The running executable's path, for what names it to Windows: the Run entry,
// the elevated one-shot launch.
#include <cstdint>
#include <optional>
#include <string>

namespace core {

// The longest path Windows hands out, in characters without the terminator.
inline constexpr std::uint32_t kLongestPathChars = 32767;

// The whole path, read with a buffer that grows until it fits; nullopt when
// Windows fails or the path is longer still. A cut path is never returned: it
// could name another program, one the user never chose to start.
std::optional<std::u16string> ExecutablePath();

}  // namespace core
