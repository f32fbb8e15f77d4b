// The quick actions from a command line: which arguments count, the hand-over
// to a running copy by WM_COPYDATA, what the receiver accepts, and a start
// with an action and no copy running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_actions.h"
#include "app/startup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/gamma_range.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_hotkeys.h"
#include "fake_os/fake_os.h"
#include "os/registry.h"
#include "os/win_constants.h"

namespace {

using apptest::AppTest;

constexpr char16_t kMutex[] = u"Local\\Duskveil2SingleInstance";

const char16_t* const kWords[] = {u"--toggle", u"--on",       u"--off",    u"--warmer", u"--cooler",
                                  u"--brighter", u"--dimmer", u"--day",    u"--evening", u"--night"};

std::vector<std::uint8_t> Number(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
            static_cast<std::uint8_t>(n >> 24)};
}

std::size_t ActionPosts() {
    std::size_t n = 0;
    for (const fake::PostedMessage& p : fake::OurPosts()) n += p.message == core::WM_APP_COMMAND_LINE_ACTION ? 1 : 0;
    return n;
}

class HotkeyCommandLineTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST(CommandLineWordsTest, OnlyTheExactWordsCountAsWholeArgumentsAndTheFirstWins) {
    for (std::uint32_t i = 0; i < std::size(kWords); ++i) EXPECT_EQ(app::CommandLineAction(kWords[i]), i + 1);
    const struct {
        const char16_t* line;
        std::uint32_t action;
    } cases[] = {
        {u"", 0},
        {u"   ", 0},
        {u"  --night\t", 10},
        {u"\"--night\"", 10},
        {u"--ni\"\"ght", 10},
        {u"/quiet --warmer --night", 4},
        {u"--NIGHT", 0},
        {u"--nightly", 0},
        {u"x--night", 0},
        {u"--night=1", 0},
        {u"-night", 0},
        {u"\"--night \"", 0},
        {u"\"a --night\"", 0},
        {u"\\\"--night\\\"", 0},
        {u"\"unclosed --night", 0},
        {u"\\\\\"--day\"", 0},
        {u"C:\\\\path\\\\ --off", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(app::CommandLineAction(c.line), c.action) << fake::ToUtf8(c.line);
}

TEST_F(HotkeyCommandLineTest, ASecondStartHandsEachWordToTheRunningCopyAndEndsWithZero) {
    for (std::uint32_t i = 0; i < std::size(kWords); ++i) {
        SCOPED_TRACE(fake::ToUtf8(kWords[i]));
        fake::Reset();
        core::ResetState();
        fake::HoldMutex(kMutex);
        const os::WindowHandle running = fake::AddForeignWindow(u"Duskveil2Class", u"Duskveil", 77);
        EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), kWords[i]), 0);
        ASSERT_EQ(fake::CopyDataSends().size(), 1u);
        const fake::CopyDataCall& sent = fake::CopyDataSends()[0];
        EXPECT_EQ(sent.to, running);
        EXPECT_EQ(sent.tag, app::kCommandLineActionTag);
        EXPECT_EQ(sent.bytes, Number(i + 1));
        EXPECT_EQ(sent.timeoutMs, app::kHandOverTimeoutMs);
        // Not the popup: the action goes on without it.
        EXPECT_TRUE(fake::ForeignPosts().empty());
        EXPECT_TRUE(fake::AllowForegroundRequests().empty());
        EXPECT_TRUE(fake::CreateWindowCalls().empty());
        ExpectNothingLeaked();
    }
}

TEST_F(HotkeyCommandLineTest, AnActionThatCannotBeHandedOverEndsWithOne) {
    const struct {
        const char* name;
        bool window;
        bool answered;
        std::intptr_t answer;
        std::optional<std::uint32_t> session;
    } cases[] = {
        {"the copy refused it", true, true, 0, fake::kDefaultSessionId},
        {"the copy did not answer in time", true, false, 0, fake::kDefaultSessionId},
        {"the copy runs in another session", true, true, 1, fake::kDefaultSessionId + 1},
        {"no window yet", false, true, 1, fake::kDefaultSessionId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        fake::HoldMutex(kMutex);
        if (c.window) fake::AddForeignWindow(u"Duskveil2Class", u"Duskveil", 77);
        fake::SetProcessSession(77, c.session);
        fake::SetCopyDataAnswer(c.answered, c.answer, c.answered ? 0 : 1460);
        EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u"--off"), 1);
        if (c.session != fake::kDefaultSessionId) {
            EXPECT_TRUE(fake::CopyDataSends().empty());
        }
        EXPECT_TRUE(fake::ForeignPosts().empty());
        ExpectNothingLeaked();
    }
}

TEST_F(HotkeyCommandLineTest, TheReceiverCarriesOutEachActionOnceTheSenderHasItsAnswer) {
    struct Effect {
        bool enabled;
        double warmth, brightness;
    };
    // From VEIL on at warmth 0.5 and brightness 0.5 (or off, where the word switches it on).
    const struct {
        std::uint32_t number;
        bool startOn;
        Effect after;
    } cases[] = {
        {1, true, {false, 0.5, 0.5}},   {1, false, {true, 0.5, 0.5}},  {2, false, {true, 0.5, 0.5}},
        {2, true, {true, 0.5, 0.5}},    {3, true, {false, 0.5, 0.5}},  {3, false, {false, 0.5, 0.5}},
        {4, true, {true, 0.55, 0.5}},   {5, true, {true, 0.45, 0.5}},  {6, true, {true, 0.5, 0.55}},
        {7, false, {true, 0.5, 0.45}},  {8, false, {true, 0.3846153846153846, 1.0}},
        {9, false, {true, 0.5846153846153845, 0.85}},                   {10, false, {true, 1.0, 0.7}},
    };
    ASSERT_EQ(Run([&] {
                  core::AppState& s = core::State();
                  for (const auto& c : cases) {
                      SCOPED_TRACE(fake::ToUtf8(kWords[c.number - 1]) + (c.startOn ? " from on" : " from off"));
                      s.filter = {c.startOn, 0.5, 0.5};
                      const std::size_t posts = ActionPosts();
                      EXPECT_EQ(fake::ReceiveCopyData(s.mainWindow, app::kCommandLineActionTag, Number(c.number)), 1);
                      EXPECT_EQ(s.filter.enabled, c.startOn) << "carried out inside the sender's call";
                      EXPECT_EQ(ActionPosts(), posts + 1);
                      fake::PumpMessages();
                      EXPECT_EQ(s.filter.enabled, c.after.enabled);
                      EXPECT_DOUBLE_EQ(s.filter.warmth, c.after.warmth);
                      EXPECT_DOUBLE_EQ(s.filter.brightness, c.after.brightness);
                      EXPECT_FALSE(fake::Window(s.mainWindow)->visible);
                  }
              }),
              0);
}

TEST_F(HotkeyCommandLineTest, ACopyDataOfAnotherTagSizeOrNumberIsIgnored) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  const core::FilterState before = s.filter;
                  const struct {
                      const char* name;
                      std::uintptr_t tag;
                      std::vector<std::uint8_t> bytes;
                  } cases[] = {
                      {"another program's tag", 0x1234, Number(10)},
                      {"no bytes", app::kCommandLineActionTag, {}},
                      {"three bytes", app::kCommandLineActionTag, {10, 0, 0}},
                      {"five bytes", app::kCommandLineActionTag, {10, 0, 0, 0, 0}},
                      {"eight bytes", app::kCommandLineActionTag, {10, 0, 0, 0, 0, 0, 0, 0}},
                      {"number 0", app::kCommandLineActionTag, Number(0)},
                      {"number 11", app::kCommandLineActionTag, Number(11)},
                      {"number 2^32 - 1", app::kCommandLineActionTag, Number(0xFFFFFFFFu)},
                      {"a number in the high byte", app::kCommandLineActionTag, Number(0x0A000000u)},
                  };
                  for (const auto& c : cases) {
                      SCOPED_TRACE(c.name);
                      EXPECT_EQ(fake::ReceiveCopyData(s.mainWindow, c.tag, c.bytes), 0);
                  }
                  EXPECT_EQ(app::WindowProc(s.mainWindow, os::WM_COPYDATA, 0, 0), 0);
                  // Posted straight to the window, an unknown number does nothing either.
                  for (const std::uintptr_t n : {std::uintptr_t{0}, std::uintptr_t{11}, ~std::uintptr_t{0}})
                      app::WindowProc(s.mainWindow, core::WM_APP_COMMAND_LINE_ACTION, n, 0);
                  EXPECT_EQ(ActionPosts(), 0u);
                  EXPECT_EQ(s.filter.enabled, before.enabled);
                  EXPECT_EQ(s.filter.warmth, before.warmth);
                  EXPECT_EQ(s.filter.brightness, before.brightness);
                  EXPECT_FALSE(s.indicator.window);
              }),
              0);
}

TEST_F(HotkeyCommandLineTest, WithNoCopyRunningAStartWithAnActionStartsAndThenCarriesItOut) {
    ASSERT_EQ(Run(
                  [] {
                      const core::AppState& s = core::State();
                      EXPECT_TRUE(s.filter.enabled);
                      EXPECT_DOUBLE_EQ(s.filter.warmth, 1.0);
                      EXPECT_DOUBLE_EQ(s.filter.brightness, 0.7);
                      EXPECT_TRUE(fake::TrayIcon().has_value());
                      EXPECT_FALSE(fake::Window(s.mainWindow)->visible);
                      ASSERT_TRUE(s.indicator.window);
                      EXPECT_TRUE(fake::Window(s.indicator.window)->visible);
                  },
                  u"\"C:\\Program Files\\Duskveil\\Duskveil.exe\" --night"),
              0);
}

TEST_F(HotkeyCommandLineTest, TheGammaRangeFixKeepsItsOwnRule) {
    fake::SetElevated(true);
    EXPECT_EQ(app::RunDuskveil(fake::InstanceHandle(), u"--night --expand-gamma-range"), 0);
    EXPECT_EQ(fake::RegDword(os::RegRoot::LocalMachine, color::kIcmKey, color::kGammaRangeValue), 256u);
    EXPECT_TRUE(fake::CreateWindowCalls().empty());
    EXPECT_TRUE(fake::CopyDataSends().empty());
}

}  // namespace
