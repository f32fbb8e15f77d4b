// The fixture that runs the program must not let a start-up that ended early
// pass the checks written in its body.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "fake_os/fake_os.h"

namespace {

class AppFixtureTest : public apptest::AppTest {};

TEST_F(AppFixtureTest, RunFailsWhenItsBodyNeverRan) {
    fake::FailCreateWindow();
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Run([] {}), 1), "the test body never ran");
}

TEST_F(AppFixtureTest, RunWithoutABodyMayEndEarly) {
    fake::FailCreateWindow();
    EXPECT_EQ(Run(), 1);
}

}  // namespace
