#pragma once
// The start-with-Windows entry under the current user's Run key.
#include <string>
#include <string_view>

namespace persist {

inline constexpr char16_t kRunKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char16_t kRunValue[] = u"Duskveil2";

struct AutostartStatus {
    std::u16string entry;  // as read; empty when absent or unreadable
    bool targetExists = false;
    bool isThisExecutable = false;
};

void SetLaunchAtStartup(bool enable);
std::u16string ReadAutostartEntry();
AutostartStatus QueryAutostartStatus();
void HealAutostartEntry();

// The entry as the program writes it: the executable's path in double quotes, so
// a path with blanks cannot start another program.
std::u16string QuotedCommand(std::u16string_view exePath);
// An entry that is exactly one path in one pair of double quotes stands for that
// path; anything else is returned unchanged.
std::u16string EntryPath(std::u16string_view entry);

}  // namespace persist
