#pragma once
// Every test starts on a fresh simulated machine with the start values of the
// state record, and ends proving that nothing it acquired is still held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_state.h"
#include "fake_os/fake_os.h"

namespace testsupport {

// Text as a registry value holds it: UTF-16LE, with the terminating zero unless
// a test asks for a value that lacks one.
inline std::vector<std::uint8_t> Utf16Bytes(std::u16string_view text, bool terminate = true) {
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (terminate) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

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
