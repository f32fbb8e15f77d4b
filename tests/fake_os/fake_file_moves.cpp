// MoveFileEx and DeleteFile over the in-memory folders.
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_machine.h"
#include "os/files.h"
#include "os/win_constants.h"

namespace {

using fake::detail::M;
using fake::detail::PathKey;

}  // namespace

namespace os {

bool MoveFileEx(std::u16string_view from, std::u16string_view to, std::uint32_t flags) {
    auto& m = M();
    if (m.diagnostics.failMoves) return false;
    const std::u16string fromKey = PathKey(from);
    const std::u16string toKey = PathKey(to);
    const auto source = m.files.find(fromKey);
    if (source == m.files.end() || source->second->directory) return false;
    if (!fake::detail::FolderExists(fake::detail::ParentKey(toKey))) return false;
    if (const auto target = m.files.find(toKey); target != m.files.end()) {
        if (target->second->directory || (flags & MOVEFILE_REPLACE_EXISTING) == 0) return false;
        if (m.unwritable.count(toKey) != 0 || m.refusedOpens.count(toKey) != 0) return false;
    }
    if (fromKey == toKey) return true;
    auto node = source->second;
    m.files.erase(source);
    m.files[toKey] = std::move(node);
    return true;
}

bool DeleteFile(std::u16string_view path) {
    auto& m = M();
    const auto it = m.files.find(PathKey(path));
    if (it == m.files.end() || it->second->directory) return false;
    m.files.erase(it);
    return true;
}

}  // namespace os

namespace fake {

void FailFileMoves(bool fail) { M().diagnostics.failMoves = fail; }

}  // namespace fake
