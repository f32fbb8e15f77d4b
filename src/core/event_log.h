#pragma once
// The program's record of what happened: a bounded list of time-stamped lines in
// memory, mirrored into events.log once start-up has opened it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/format.h"

namespace core {

inline constexpr std::size_t kLogLineLimit = 500;
inline constexpr std::size_t kLogMessageChars = 511;
inline constexpr char16_t kRunMarker[] = u"---------- session start ----------";

// Records one already formatted message (cut to 511 characters).
void RecordEvent(std::u16string message);

template <class... Args>
void LogEvent(std::u16string_view format, const Args&... args) {
    RecordEvent(Format(format, args...));
}

// Points the log at its file: trims an oversized file, writes the run marker and
// copies the lines recorded so far.
void OpenLogFile(std::u16string_view path);
std::vector<std::u16string> SnapshotLog();
std::vector<std::u16string> ReadPersistedLogTail(std::size_t maxLines);

// events.log beside the settings file.
std::u16string LogPathFromSettingsPath(std::u16string_view settingsPath);

}  // namespace core
