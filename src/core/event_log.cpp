#include "core/event_log.h"

#include <cstdint>
#include <span>

#include "core/app_state.h"
#include "core/text.h"
#include "os/files.h"
#include "os/system.h"
#include "os/win_constants.h"

namespace core {

namespace {

constexpr std::int64_t kTrimAbove = 262144;
constexpr std::int64_t kKeepTail = 65536;
constexpr std::int64_t kTailRead = 16384;

// Appends one line and CR LF; the file is opened and closed around every line so
// no handle outlives the call. Caller holds the log mutex.
void AppendLineToFile(const std::u16string& path, std::u16string_view line) {
    const std::string bytes = Utf16ToUtf8(line);
    if (bytes.empty()) return;
    const os::FileHandle file = os::FileOpen(path, "ab");
    if (!file) return;
    os::FileWrite(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    static constexpr std::uint8_t kCrLf[] = {'\r', '\n'};
    os::FileWrite(file, kCrLf);
    os::FileClose(file);
}

// Reads until the buffer is full or the file ends: one read may come back
// short (a network share, an antivirus filter) without the file having ended.
std::size_t ReadFully(os::FileHandle file, std::span<std::uint8_t> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const std::size_t got = os::FileRead(file, buffer.subspan(filled));
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

// The kept tail goes to a file beside the log first: truncating events.log and
// then failing to write (a full disk) would leave the user with no log at all.
bool WriteReplacement(const std::u16string& path, std::span<const std::uint8_t> bytes) {
    const std::u16string temp = path + u".tmp";
    const os::FileHandle out = os::FileOpen(temp, "wb");
    if (!out) return false;
    const bool written = os::FileWrite(out, bytes) == bytes.size();
    const bool closed = os::FileClose(out);
    if (written && closed && os::MoveFileEx(temp, path, os::MOVEFILE_REPLACE_EXISTING)) return true;
    os::DeleteFile(temp);
    return false;
}

void TrimOversizedFile(const std::u16string& path) {
    const os::FileHandle in = os::FileOpen(path, "rb");
    if (!in) return;
    std::vector<std::uint8_t> tail;
    bool trim = false;
    if (os::FileSeek(in, 0, os::SEEK_ORIGIN_END)) {
        const std::int64_t size = os::FileTell(in);
        if (size > kTrimAbove && os::FileSeek(in, size - kKeepTail, os::SEEK_ORIGIN_SET)) {
            tail.resize(static_cast<std::size_t>(kKeepTail));
            tail.resize(ReadFully(in, tail));
            // A read that ends early would shrink the file to a fragment; keep it whole instead.
            trim = tail.size() == static_cast<std::size_t>(kKeepTail);
        }
    }
    os::FileClose(in);
    if (trim) WriteReplacement(path, tail);
}

}  // namespace

void RecordEvent(std::u16string message) {
    if (message.size() > kLogMessageChars) message.resize(kLogMessageChars);
    core::EventLog& log = core::State().eventLog;
    std::lock_guard lock(log.mutex);
    if (log.lines.size() >= kLogLineLimit) log.lines.pop_front();
    const os::LocalTime t = os::GetLocalTime();
    std::u16string line = Format(u"[%02u:%02u:%02u.%03u] ", t.hour, t.minute, t.second, t.milliseconds);
    line += message;
    log.lines.push_back(line);
    if (!log.path.empty()) AppendLineToFile(log.path, line);
}

void OpenLogFile(std::u16string_view path) {
    core::EventLog& log = core::State().eventLog;
    std::lock_guard lock(log.mutex);
    log.path = std::u16string(path);
    if (log.path.empty()) return;
    TrimOversizedFile(log.path);
    AppendLineToFile(log.path, kRunMarker);
    for (const std::u16string& line : log.lines) AppendLineToFile(log.path, line);
}

std::vector<std::u16string> SnapshotLog() {
    core::EventLog& log = core::State().eventLog;
    std::lock_guard lock(log.mutex);
    return {log.lines.begin(), log.lines.end()};
}

std::vector<std::u16string> ReadPersistedLogTail(std::size_t maxLines) {
    core::EventLog& log = core::State().eventLog;
    std::lock_guard lock(log.mutex);
    std::vector<std::u16string> result;
    if (log.path.empty() || maxLines == 0) return result;
    const os::FileHandle file = os::FileOpen(log.path, "rb");
    if (!file) return result;
    std::string bytes;
    if (os::FileSeek(file, 0, os::SEEK_ORIGIN_END)) {
        const std::int64_t size = os::FileTell(file);
        const std::int64_t take = size < kTailRead ? size : kTailRead;
        if (take > 0 && os::FileSeek(file, size - take, os::SEEK_ORIGIN_SET)) {
            bytes.resize(static_cast<std::size_t>(take));
            bytes.resize(ReadFully(file, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size())));
        }
    }
    os::FileClose(file);
    const std::u16string text = Utf8ToUtf16(bytes);
    std::vector<std::u16string> kept;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string piece = text.substr(start, end - start);
        // An interrupted write can leave zero-filled blocks; a U+0000 would end the
        // report's clipboard text wherever it lands.
        std::erase(piece, u'\0');
        while (!piece.empty() && (piece.back() == u'\r' || piece.back() == u'\n')) piece.pop_back();
        if (!piece.empty()) kept.push_back(std::move(piece));
        start = end + 1;
    }
    const std::size_t from = kept.size() > maxLines ? kept.size() - maxLines : 0;
    result.assign(std::make_move_iterator(kept.begin() + static_cast<std::ptrdiff_t>(from)),
                  std::make_move_iterator(kept.end()));
    return result;
}

std::u16string LogPathFromSettingsPath(std::u16string_view settingsPath) {
    const std::size_t slash = settingsPath.rfind(u'\\');
    if (slash == std::u16string_view::npos) return u"events.log";
    return std::u16string(settingsPath.substr(0, slash + 1)) + u"events.log";
}

}  // namespace core
