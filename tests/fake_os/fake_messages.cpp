// The message queue, the message loop's calls and message boxes.
#include "fake_os/fake_machine.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

using fake::detail::M;

// Bounds that end a runaway test instead of hanging it.
constexpr int kIdleCallLimit = 100'000;
constexpr std::size_t kPumpLimit = 1'000'000;

}  // namespace

namespace os {

std::uint32_t RegisterWindowMessage(std::u16string_view name) {
    if (name.empty()) return 0;
    auto& registered = M().registeredMessages;
    const auto [it, added] = registered.emplace(fake::detail::Fold(name), 0);
    if (added) it->second = static_cast<std::uint32_t>(0xC000 + registered.size() - 1);
    return it->second;
}

bool PostMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    auto& m = M();
    const fake::WindowRecord* record = fake::Window(window);
    // What a thread left behind at the end posts goes nowhere, as in a process that ends.
    if (fake::detail::ThreadsEnding()) return false;
    if (window && record == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "PostMessage", "not a window");
        return false;
    }
    if (record != nullptr && record->foreign) {
        m.foreignPosts.push_back({window, message, wParam, lParam});
        return true;
    }
    // A null window posts to the thread's own queue.
    m.ourPosts.push_back({window, message, wParam, lParam});
    if (fake::detail::OnProgramThread()) {
        m.threadPosts.push_back({window, message, wParam, lParam});
    } else {
        m.queue.push_back({window, message, wParam, lParam});
    }
    return true;
}

void PostQuitMessage(int exitCode) {
    auto& m = M();
    m.quitPending = true;
    m.quitPosted = true;
    m.quitCode = exitCode;
}

int GetMessage(Message& message) {
    auto& m = M();
    for (int idleCalls = 0;; ++idleCalls) {
        // The program's threads run while the loop waits, as far as the clock allows.
        while (fake::detail::RunNextThread(m.tick)) {}
        fake::detail::QueueThreadPosts();
        if (!m.queue.empty()) {
            message = m.queue.front();
            m.queue.pop_front();
            return message.message == WM_QUIT ? 0 : 1;
        }
        // WM_QUIT is made only once nothing else is queued, as on Windows.
        if (m.quitPending) {
            m.quitPending = false;
            message = {{}, WM_QUIT, static_cast<std::uintptr_t>(m.quitCode), 0};
            return 0;
        }
        if (!m.idleHook || idleCalls >= kIdleCallLimit) break;
        const std::function<bool()> hook = m.idleHook;
        if (!hook() && m.queue.empty() && !m.quitPending) break;
    }
    m.loopStarved = true;
    message = {{}, WM_QUIT, static_cast<std::uintptr_t>(fake::kStarvedExitCode), 0};
    return 0;
}

bool TranslateMessage(const Message&) {
    ++M().translateCount;
    return false;
}

std::intptr_t DispatchMessage(const Message& message) {
    return fake::detail::SendToWindow(message.window, message.message, message.wParam, message.lParam);
}

int MessageBox(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t flags) {
    auto& m = M();
    m.messageBoxes.push_back({owner, std::u16string(text), std::u16string(caption), flags, 0});
    const std::size_t index = m.messageBoxes.size() - 1;
    if (owner && fake::Window(owner) == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, owner.value, "MessageBox", "owner is not a window");
        return 0;
    }
    const auto hook = m.messageBoxHook;
    if (hook) hook(fake::MessageBoxCall(m.messageBoxes[index]));
    int answer = (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    if (!m.messageBoxAnswers.empty()) {
        answer = m.messageBoxAnswers.front();
        m.messageBoxAnswers.pop_front();
    }
    // The hook may have opened nested boxes, so address the record by index.
    if (index < m.messageBoxes.size()) m.messageBoxes[index].answer = answer;
    return answer;
}

}  // namespace os

namespace fake {

const std::vector<PostedMessage>& ForeignPosts() { return M().foreignPosts; }
const std::vector<PostedMessage>& OurPosts() { return M().ourPosts; }
const std::deque<os::Message>& Queue() { return M().queue; }

std::size_t PumpMessages() {
    auto& m = M();
    std::size_t dispatched = 0;
    while (dispatched < kPumpLimit) {
        while (detail::RunNextThread(m.tick)) {}
        detail::QueueThreadPosts();
        auto it = m.queue.begin();
        while (it != m.queue.end() && !detail::IsOurWindow(it->window)) ++it;
        if (it == m.queue.end()) break;
        const os::Message message = *it;
        m.queue.erase(it);
        os::DispatchMessage(message);
        ++dispatched;
    }
    return dispatched;
}

namespace detail {

void DispatchThreadPosts() {
    auto& m = M();
    while (!m.threadPosts.empty()) {
        const os::Message message = m.threadPosts.front();
        m.threadPosts.pop_front();
        SendToWindow(message.window, message.message, message.wParam, message.lParam);
    }
}

void QueueThreadPosts() {
    auto& m = M();
    m.queue.insert(m.queue.end(), m.threadPosts.begin(), m.threadPosts.end());
    m.threadPosts.clear();
}

}  // namespace detail

void SetIdleHook(std::function<bool()> hook) { M().idleHook = std::move(hook); }
bool LoopStarved() { return M().loopStarved; }
bool QuitPosted() { return M().quitPosted; }
int QuitExitCode() { return M().quitCode; }
int TranslateMessageCount() { return M().translateCount; }

std::uint32_t RegisteredMessage(std::u16string_view name) {
    const auto& registered = M().registeredMessages;
    const auto it = registered.find(detail::Fold(name));
    return it != registered.end() ? it->second : 0;
}

const std::vector<MessageBoxCall>& MessageBoxes() { return M().messageBoxes; }
void QueueMessageBoxAnswer(int answer) { M().messageBoxAnswers.push_back(answer); }
void SetMessageBoxHook(std::function<void(const MessageBoxCall&)> hook) { M().messageBoxHook = std::move(hook); }

}  // namespace fake
