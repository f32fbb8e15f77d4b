#include "persist/autostart.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "core/event_log.h"
#include "core/module_path.h"
#include "core/registry_access.h"
#include "core/text.h"
#include "os/files.h"
#include "os/registry.h"
#include "os/win_constants.h"

namespace persist {

namespace {

// Room for the longest entry this program writes: the longest path Windows hands
// out, its quotes and the terminating zero, two bytes a character. A shorter
// buffer would make a long path's own entry read as missing, be rewritten at
// every start and be reported as "not set".
constexpr std::uint32_t kEntryBufferBytes = (core::kLongestPathChars + 3) * 2 + 2;

void WriteEntry(os::RegKey key, std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    os::RegSetValueEx(key, kRunValue, os::REG_SZ, bytes);
}

}  // namespace

std::u16string QuotedCommand(std::u16string_view exePath) {
    std::u16string quoted = u"\"";
    quoted += exePath;
    quoted += u'"';
    return quoted;
}

std::u16string EntryPath(std::u16string_view entry) {
    if (entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"' &&
        entry.substr(1, entry.size() - 2).find(u'"') == std::u16string_view::npos)
        return std::u16string(entry.substr(1, entry.size() - 2));
    return std::u16string(entry);
}

void SetLaunchAtStartup(bool enable) {
    const std::optional<std::u16string> exe = enable ? core::ExecutablePath() : std::nullopt;
    if (enable && !exe) {
        // A cut path could start another program at every logon.
        core::LogEvent(u"Autostart entry not written: the executable's path could not be read whole");
    } else if (const core::ScopedRegKey key = core::OpenKey(os::RegRoot::CurrentUser, kRunKey, os::KEY_SET_VALUE)) {
        if (enable) WriteEntry(key.get(), QuotedCommand(*exe));
        else os::RegDeleteValue(key.get(), kRunValue);
    }
    core::State().launchAtStartup = enable;
}

std::u16string ReadAutostartEntry() {
    const core::ScopedRegKey key = core::OpenKey(os::RegRoot::CurrentUser, kRunKey, os::KEY_QUERY_VALUE);
    if (!key) return {};
    // Two bytes short of the buffer, so a terminating zero always fits.
    const os::RegQueryResult r = os::RegQueryValueEx(key.get(), kRunValue, kEntryBufferBytes - 2);
    if (r.status != os::ERROR_SUCCESS || (r.type != os::REG_SZ && r.type != os::REG_EXPAND_SZ)) return {};
    return core::TextFromRegistryBytes(r);
}

AutostartStatus QueryAutostartStatus() {
    AutostartStatus status;
    status.entry = ReadAutostartEntry();
    if (!status.entry.empty()) {
        const std::u16string path = EntryPath(status.entry);
        status.targetExists = os::GetFileAttributes(path) != os::INVALID_FILE_ATTRIBUTES;
        const std::optional<std::u16string> exe = core::ExecutablePath();
        status.isThisExecutable = exe && core::EqualsIgnoreCase(path, *exe);
    }
    return status;
}

void HealAutostartEntry() {
    bool exists = false;
    if (const core::ScopedRegKey key = core::OpenKey(os::RegRoot::CurrentUser, kRunKey, os::KEY_QUERY_VALUE))
        exists = os::RegQueryValueEx(key.get(), kRunValue, 0).status == os::ERROR_SUCCESS;
    if (!exists && !core::State().launchAtStartup) return;

    // Without our whole path there is nothing sound to write or compare against.
    const std::optional<std::u16string> exe = core::ExecutablePath();
    if (!exe) {
        core::LogEvent(u"Autostart entry left alone: the executable's path could not be read whole");
        return;
    }
    const std::u16string entry = ReadAutostartEntry();
    if (entry.empty()) {
        core::LogEvent(u"Autostart entry missing (INI says ON) - restoring");
    } else if (!core::EqualsIgnoreCase(EntryPath(entry), *exe)) {
        core::LogEvent(u"Autostart entry pointed at '%s' - rewriting to current exe", entry);
    }
    // Our own entry, exactly as we write it, is left alone; everything else (another
    // copy, other letter case, the old unquoted form) is rewritten.
    if (entry == QuotedCommand(*exe)) core::State().launchAtStartup = true;
    else SetLaunchAtStartup(true);
}

}  // namespace persist
