// The one machine, its reset and the handle accounting.
#include "fake_os/fake_machine.h"

#include <sstream>

namespace fake {
namespace detail {
namespace {

constexpr std::uintptr_t kTagMask = (std::uintptr_t{1} << kTagBits) - 1;
constexpr std::uint8_t kLastTag = static_cast<std::uint8_t>(Tag::StockObject);

Machine& Storage() {
    static Machine machine;
    return machine;
}

const char* ReasonFor(HandleKind kind, std::uintptr_t value) {
    if (value == 0) return "null handle";
    const auto tag = static_cast<std::uint8_t>(value & kTagMask);
    const std::uintptr_t sequence = value >> kTagBits;
    if (sequence == 0 || sequence >= Storage().nextSequence || tag > kLastTag) return "never issued";
    if (tag == static_cast<std::uint8_t>(Tag::SharedIcon)) return "shared icon (LoadIcon), not the caller's";
    if (tag == static_cast<std::uint8_t>(Tag::ModuleBase)) return "module from GetModuleHandle, not LoadLibrary";
    if (tag == static_cast<std::uint8_t>(Tag::SharedCursor)) return "shared cursor, not the caller's";
    if (tag == static_cast<std::uint8_t>(Tag::Monitor)) return "display monitor, not a handle to release";
    if (tag == static_cast<std::uint8_t>(Tag::StockObject)) return "stock object of a device context";
    if (tag != static_cast<std::uint8_t>(kind)) return "handle of another kind";
    return "released twice";
}

}  // namespace

void InstallDefaults(Machine& m) {
    m.initialised = true;
    m.instance = NewId(Tag::ModuleBase);
    m.arrowCursor = NewId(Tag::SharedCursor);
    ResetFiles(m);
    ResetRegistry(m);
    ResetModules(m);
    ResetMonitors(m);
}

// A test that forgets Reset() still gets a default machine.
Machine& M() {
    Machine& m = Storage();
    if (!m.initialised) InstallDefaults(m);
    return m;
}

void Journal(std::string what) {
    Machine& m = M();
    m.journal.push_back({m.tick, std::move(what)});
}

std::uintptr_t NewId(Tag tag) {
    Machine& m = M();
    return (m.nextSequence++ << kTagBits) | static_cast<std::uintptr_t>(tag);
}

std::uintptr_t Acquire(HandleKind kind) {
    const std::uintptr_t value = NewId(static_cast<Tag>(kind));
    M().open.emplace(value, kind);
    return value;
}

bool IsOpen(HandleKind kind, std::uintptr_t value) {
    const auto& open = M().open;
    const auto it = open.find(value);
    return it != open.end() && it->second == kind;
}

bool Release(HandleKind kind, std::uintptr_t value, const char* operation) {
    if (IsOpen(kind, value)) {
        M().open.erase(value);
        return true;
    }
    const char* reason = M().open.count(value) != 0 ? "handle of another kind" : ReasonFor(kind, value);
    M().badReleases.push_back({kind, value, operation, reason});
    return false;
}

void RecordBadUse(HandleKind kind, std::uintptr_t value, const char* operation, const char* reason) {
    M().badUses.push_back({kind, value, operation, reason});
}

bool CheckUse(HandleKind kind, std::uintptr_t value, const char* operation) {
    if (IsOpen(kind, value)) return true;
    const char* reason = M().open.count(value) != 0 ? "handle of another kind" : ReasonFor(kind, value);
    if (std::string_view(reason) == "released twice") reason = "used after release";
    RecordBadUse(kind, value, operation, reason);
    return false;
}

}  // namespace detail

using detail::M;

void Reset() {
    // Threads of the last run end first, on the machine they ran on.
    detail::EndThreads();
    detail::ResetThisThreadsApartment();
    detail::Machine& m = M();
    for (auto& [id, file] : m.openFiles) {
        if (file.host != nullptr) std::fclose(file.host);
    }
    m = detail::Machine{};
    detail::InstallDefaults(m);
}

void StartNewProcess() {
    // What the last process left running ends with it; its devices never hear the rest.
    detail::EndThreads();
    detail::ResetThisThreadsApartment();
    detail::Machine& m = M();
    m.classes.clear();
    std::erase_if(m.windows, [](const auto& entry) { return !entry.second.foreign; });
    m.destroying.clear();
    m.timers.clear();
    m.queue.clear();
    m.threadPosts.clear();
    m.quitPending = m.quitPosted = m.loopStarved = false;
    m.idleHook = nullptr;
}

const char* KindName(HandleKind kind) {
    switch (kind) {
        case HandleKind::RegKey: return "registry key";
        case HandleKind::Kernel: return "kernel handle";
        case HandleKind::File: return "CRT file";
        case HandleKind::Menu: return "menu";
        case HandleKind::Brush: return "brush";
        case HandleKind::Font: return "font";
        case HandleKind::Icon: return "icon";
        case HandleKind::Module: return "module";
        case HandleKind::Window: return "window";
        case HandleKind::Proc: return "proc";
        case HandleKind::Dc: return "device context";
        case HandleKind::Bitmap: return "bitmap";
        case HandleKind::Cursor: return "cursor";
        case HandleKind::Pen: return "pen";
        case HandleKind::Region: return "region";
        case HandleKind::PhysicalMonitor: return "physical monitor";
        case HandleKind::ComObject: return "COM object";
        case HandleKind::GlobalMemory: return "global memory";
        case HandleKind::WinEventHook: return "WinEvent hook";
    }
    return "?";
}

std::size_t OpenHandleCount() { return M().open.size(); }

std::size_t OpenHandles(HandleKind kind) {
    std::size_t count = 0;
    for (const auto& [value, openKind] : M().open) count += openKind == kind ? 1 : 0;
    return count;
}

const std::vector<JournalEntry>& ScreenJournal() { return M().journal; }

const std::vector<HandleError>& DoubleReleases() { return M().badReleases; }
const std::vector<HandleError>& InvalidHandleUses() { return M().badUses; }

std::string DescribeHandleErrors() {
    std::ostringstream out;
    const auto list = [&out](const char* title, const std::vector<HandleError>& errors) {
        for (const HandleError& e : errors) {
            out << title << ": " << e.operation << " on " << KindName(e.kind) << " 0x" << std::hex << e.value
                << std::dec << " (" << e.reason << ")\n";
        }
    };
    list("bad release", M().badReleases);
    list("bad use", M().badUses);
    for (const auto& [value, kind] : M().open) {
        out << "still open: " << KindName(kind) << " 0x" << std::hex << value << std::dec << "\n";
    }
    return out.str();
}

}  // namespace fake
