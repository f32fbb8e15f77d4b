// The clipboard and movable global memory, whose ownership passes to the
// clipboard when SetClipboardData accepts it.
#include <cstring>

#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_machine.h"
#include "os/clipboard.h"

namespace {

using fake::detail::M;

fake::detail::DiagnosticsState& D() { return M().diagnostics; }

bool Record(const char* call, bool ok) {
    D().calls.push_back(ok ? std::string(call) : std::string(call) + " failed");
    return ok;
}

fake::detail::GlobalBlock* Block(os::GlobalMemoryHandle memory, const char* operation) {
    if (!fake::detail::CheckUse(fake::HandleKind::GlobalMemory, memory.value, operation)) return nullptr;
    return &D().blocks.at(memory.value);
}

}  // namespace

namespace os {

bool OpenClipboard(WindowHandle owner) {
    auto& d = D();
    // Opening twice from the same task is allowed by Windows; another process's hold is not.
    const bool ok = !d.failOpen && !d.heldByOther && (owner.value == 0 || fake::detail::IsOurWindow(owner));
    if (ok) {
        d.openByUs = true;
        d.emptiedByUs = false;
    }
    return Record("OpenClipboard", ok);
}

bool EmptyClipboard() {
    auto& d = D();
    const bool ok = d.openByUs && !d.failEmpty;
    if (ok) {
        d.formats.clear();
        d.emptiedByUs = true;
    }
    return Record("EmptyClipboard", ok);
}

bool SetClipboardData(std::uint32_t format, GlobalMemoryHandle memory) {
    auto& d = D();
    if (!d.openByUs || d.failSet) return Record("SetClipboardData", false);
    fake::detail::GlobalBlock* block = Block(memory, "SetClipboardData");
    if (block == nullptr) return Record("SetClipboardData", false);
    if (block->locks != 0)
        fake::detail::RecordBadUse(fake::HandleKind::GlobalMemory, memory.value, "SetClipboardData", "still locked");
    d.formats[format] = block->bytes;
    // From here on the memory is the clipboard's.
    d.blocks.erase(memory.value);
    fake::detail::Release(fake::HandleKind::GlobalMemory, memory.value, "SetClipboardData");
    return Record("SetClipboardData", true);
}

bool CloseClipboard() {
    auto& d = D();
    const bool ok = d.openByUs;
    d.openByUs = false;
    return Record("CloseClipboard", ok);
}

GlobalMemoryHandle GlobalAlloc(std::uint32_t, std::size_t bytes) {
    auto& d = D();
    d.allocSizes.push_back(bytes);
    if (d.failAlloc) {
        Record("GlobalAlloc", false);
        return {};
    }
    const GlobalMemoryHandle memory{fake::detail::Acquire(fake::HandleKind::GlobalMemory)};
    d.blocks[memory.value].bytes.assign(bytes, 0xCD);  // not zeroed, as GMEM_MOVEABLE alone gives it
    Record("GlobalAlloc", true);
    return memory;
}

void* GlobalLock(GlobalMemoryHandle memory) {
    fake::detail::GlobalBlock* block = Block(memory, "GlobalLock");
    if (block == nullptr || D().failLock) {
        Record("GlobalLock", false);
        return nullptr;
    }
    ++block->locks;
    Record("GlobalLock", true);
    return block->bytes.data();
}

bool GlobalUnlock(GlobalMemoryHandle memory) {
    fake::detail::GlobalBlock* block = Block(memory, "GlobalUnlock");
    if (block == nullptr || block->locks == 0) {
        Record("GlobalUnlock", false);
        return false;
    }
    --block->locks;
    Record("GlobalUnlock", true);
    return block->locks != 0;
}

bool GlobalFree(GlobalMemoryHandle memory) {
    const bool ok = fake::detail::Release(fake::HandleKind::GlobalMemory, memory.value, "GlobalFree");
    if (ok) D().blocks.erase(memory.value);
    return Record("GlobalFree", ok);
}

}  // namespace os

namespace fake {

void HoldClipboard(bool held) { D().heldByOther = held; }

void PutClipboardText(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    D().formats.clear();
    D().formats[os::CF_UNICODETEXT] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> ClipboardBytes() {
    const auto it = D().formats.find(os::CF_UNICODETEXT);
    if (it == D().formats.end()) return std::nullopt;
    return it->second;
}

std::optional<std::u16string> ClipboardText() {
    const auto bytes = ClipboardBytes();
    if (!bytes) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
        const auto c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

bool ClipboardOpenByUs() { return D().openByUs; }

void FailOpenClipboard(bool fail) { D().failOpen = fail; }
void FailEmptyClipboard(bool fail) { D().failEmpty = fail; }
void FailSetClipboardData(bool fail) { D().failSet = fail; }
void FailGlobalAlloc(bool fail) { D().failAlloc = fail; }
void FailGlobalLock(bool fail) { D().failLock = fail; }

const std::vector<std::string>& ClipboardCalls() { return D().calls; }
const std::vector<std::size_t>& GlobalAllocSizes() { return D().allocSizes; }

}  // namespace fake
