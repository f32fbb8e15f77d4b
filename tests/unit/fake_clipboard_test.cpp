// The simulated clipboard behaves as Windows' does where the report relies on it.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/clipboard.h"
#include "os/win_constants.h"

namespace {

class FakeClipboardTest : public testsupport::MachineTest {};

TEST_F(FakeClipboardTest, MemoryPassesToTheClipboardOnlyWhenItTakesIt) {
    const os::GlobalMemoryHandle memory = os::GlobalAlloc(os::GMEM_MOVEABLE, 6);
    ASSERT_TRUE(memory);
    void* p = os::GlobalLock(memory);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, u"hi", 6);
    EXPECT_FALSE(os::GlobalUnlock(memory)) << "unlocked for good";

    EXPECT_FALSE(os::SetClipboardData(os::CF_UNICODETEXT, memory)) << "the clipboard is not open";
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::GlobalMemory), 1u);

    ASSERT_TRUE(os::OpenClipboard({}));
    EXPECT_TRUE(os::EmptyClipboard());
    EXPECT_TRUE(os::SetClipboardData(os::CF_UNICODETEXT, memory));
    EXPECT_TRUE(os::CloseClipboard());
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::GlobalMemory), 0u) << "the clipboard owns it now";
    EXPECT_EQ(fake::ClipboardText(), u"hi");
}

TEST_F(FakeClipboardTest, AnotherProcessHoldingItRefusesTheOpen) {
    fake::PutClipboardText(u"theirs");
    fake::HoldClipboard();
    EXPECT_FALSE(os::OpenClipboard({}));
    EXPECT_FALSE(os::EmptyClipboard());
    EXPECT_EQ(fake::ClipboardText(), u"theirs");
    fake::HoldClipboard(false);
    ASSERT_TRUE(os::OpenClipboard({}));
    EXPECT_TRUE(os::CloseClipboard());
    EXPECT_FALSE(os::CloseClipboard()) << "closing twice fails";
}

// This one makes the mistake on purpose, so it checks the accounting itself.
class FakeClipboardMistakeTest : public testsupport::MachineTest {
protected:
    void TearDown() override { EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors(); }
};

TEST_F(FakeClipboardMistakeTest, FreeingWhatTheClipboardOwnsIsCaught) {
    const os::GlobalMemoryHandle memory = os::GlobalAlloc(os::GMEM_MOVEABLE, 2);
    ASSERT_TRUE(os::OpenClipboard({}));
    ASSERT_TRUE(os::EmptyClipboard());
    ASSERT_TRUE(os::SetClipboardData(os::CF_UNICODETEXT, memory));
    os::CloseClipboard();
    EXPECT_FALSE(os::GlobalFree(memory));
    ASSERT_EQ(fake::DoubleReleases().size(), 1u);
    EXPECT_EQ(fake::DoubleReleases()[0].operation, "GlobalFree");
}

}  // namespace
