#pragma once
// Every test starts on a fresh simulated machine with the start values of the
// state record, and ends proving that nothing it acquired is still held.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "fake_os/fake_os.h"

namespace testsupport {

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Reset();
        app::ResetState();
    }
    void TearDown() override { ExpectNothingLeaked(); }

    static void ExpectNothingLeaked() {
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
        EXPECT_TRUE(fake::DoubleReleases().empty()) << fake::DescribeHandleErrors();
        EXPECT_TRUE(fake::InvalidHandleUses().empty()) << fake::DescribeHandleErrors();
    }
};

}  // namespace testsupport
