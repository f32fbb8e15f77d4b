#pragma once
// The support report's HOTKEYS section: each action, its combination and
// whether Windows holds it for the program.
#include <string>
#include <vector>

namespace diag {

// The section's lines from its title on, without line ends.
std::vector<std::u16string> HotkeySectionLines();

}  // namespace diag
