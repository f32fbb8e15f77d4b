#pragma once
// Every test starts on a fresh simulated machine with the start values of the
// state record, and ends proving that nothing it acquired is still held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "fake_os/fake_os.h"

namespace testsupport {

// The messages of the in-memory log, without their "[hh:mm:ss.mmm] " stamps.
inline std::vector<std::u16string> LoggedMessages() {
    std::vector<std::u16string> messages;
    for (const std::u16string& line : core::State().eventLog.lines) {
        const std::size_t close = line.find(u"] ");
        messages.push_back(close == std::u16string::npos ? line : line.substr(close + 2));
    }
    return messages;
}

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state first: what it still holds of a program that never quit
        // (a test that failed in its body) is let go on the machine it came from.
        core::ResetState();
        fake::Reset();
    }
    void TearDown() override { ExpectNothingLeaked(); }

    static void ExpectNothingLeaked() {
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
        EXPECT_TRUE(fake::DoubleReleases().empty()) << fake::DescribeHandleErrors();
        EXPECT_TRUE(fake::InvalidHandleUses().empty()) << fake::DescribeHandleErrors();
    }
};

}  // namespace testsupport
