#include "core/module_path.h"

#include <algorithm>

#include "os/system.h"
#include "os/win_constants.h"

namespace core {

std::optional<std::u16string> ExecutablePath() {
    for (std::uint32_t chars = os::MAX_PATH;; chars = std::min(chars * 2, kLongestPathChars + 1)) {
        os::ModuleFileName read = os::GetModuleFileName(chars);
        if (read.copied == 0) return std::nullopt;
        // Windows fills the whole buffer (and cuts the text) when the path does not fit.
        if (read.copied < chars) return std::move(read.path);
        if (chars > kLongestPathChars) return std::nullopt;
    }
}

}  // namespace core
