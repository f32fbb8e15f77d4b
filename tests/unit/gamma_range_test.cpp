#include "color/gamma_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "core/product.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/win_constants.h"

namespace {

using color::kGammaRangeValue;
using color::kIcmKey;
using os::RegRoot;

constexpr char16_t kDoneText[] =
    u"Done. The limit has been removed.\n\nNow restart your computer (click Restart, not Shut down).\nEverything "
    u"should work after the restart.";

std::u16string FailureText() {
    return std::u16string(
               u"Windows did not allow the change. Duskveil will keep\nworking with mild settings only.\n\nNeed help? "
               u"Email ") +
           core::kSupportEmail + u".";
}

class GammaRangeTest : public testsupport::MachineTest {
protected:
    void TearDown() override {
        MachineTest::TearDown();
        EXPECT_TRUE(core::State().eventLog.lines.empty()) << "nothing here writes to the log";
    }
};

TEST_F(GammaRangeTest, OnlyADwordOfAtLeast256CountsAsExpanded) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool expanded;
    };
    const std::vector<Case> cases = {
        {"no value", [] {}, false},
        {"no key", [] { fake::DeleteRegKey(RegRoot::LocalMachine, kIcmKey); }, false},
        {"key denied",
         [] {
             fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 256);
             fake::DenyKey(RegRoot::LocalMachine, kIcmKey);
         },
         false},
        {"zero", [] { fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 0); }, false},
        {"255", [] { fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 255); }, false},
        {"256", [] { fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 256); }, true},
        {"4096", [] { fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 4096); }, true},
        {"largest number", [] { fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 0xFFFFFFFFu); },
         true},
        {"256 as text", [] { fake::SetRegString(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, u"256"); }, false},
        {"256 as a 64-bit number",
         [] { fake::SetRegQword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 256); }, false},
        {"256 as binary",
         [] { fake::SetRegBinary(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, {0x00, 0x01, 0x00, 0x00}); }, false},
        {"dword type with two bytes",
         [] { fake::SetRegValue(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, os::REG_DWORD, {0x00, 0x01}); },
         false},
        {"value name in other case",
         [] { fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, u"gdiicmgammarange", 256); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        c.plant();
        EXPECT_EQ(color::IsGammaRangeExpanded(), c.expanded);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
        EXPECT_TRUE(fake::RegWrites().empty()) << "the check only reads";
    }
}

TEST_F(GammaRangeTest, CheckOpensTheKeyForQueryInThe64BitView) {
    fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 256);
    ASSERT_TRUE(color::IsGammaRangeExpanded());
    ASSERT_EQ(fake::RegOpens().size(), 1u);
    const fake::RegOpenRecord& open = fake::RegOpens().front();
    EXPECT_FALSE(open.create);
    EXPECT_EQ(open.root, RegRoot::LocalMachine);
    EXPECT_EQ(open.path, kIcmKey);
    EXPECT_EQ(open.access, os::KEY_QUERY_VALUE | os::KEY_WOW64_64KEY);
    EXPECT_TRUE(open.used64BitView);
}

TEST_F(GammaRangeTest, ElevatedFixWritesTheValueAndSaysDone) {
    fake::SetElevated(true);
    EXPECT_EQ(color::RunGammaRangeFix(), 0);

    const std::optional<fake::RegValueRecord> value = fake::RegValue(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, os::REG_DWORD);
    EXPECT_EQ(value->bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0x00, 0x00}));
    EXPECT_TRUE(color::IsGammaRangeExpanded());

    ASSERT_FALSE(fake::RegOpens().empty());
    const fake::RegOpenRecord& create = fake::RegOpens().front();
    EXPECT_TRUE(create.create);
    EXPECT_EQ(create.root, RegRoot::LocalMachine);
    EXPECT_EQ(create.path, kIcmKey);
    EXPECT_EQ(create.access, os::KEY_SET_VALUE | os::KEY_WOW64_64KEY);
    EXPECT_TRUE(create.used64BitView);

    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const fake::MessageBoxCall& box = fake::MessageBoxes().front();
    EXPECT_EQ(box.text, kDoneText);
    EXPECT_EQ(box.caption, u"Duskveil");
    EXPECT_EQ(box.flags, os::MB_ICONINFORMATION);
    EXPECT_FALSE(box.owner) << "no owner window";
}

TEST_F(GammaRangeTest, ElevatedFixCreatesAMissingKeyAndOverwritesAWrongValue) {
    fake::SetElevated(true);
    fake::DeleteRegKey(RegRoot::LocalMachine, kIcmKey);
    EXPECT_EQ(color::RunGammaRangeFix(), 0);
    EXPECT_EQ(fake::RegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue), std::optional<std::uint32_t>(256));

    fake::SetRegString(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, u"256");
    EXPECT_EQ(color::RunGammaRangeFix(), 0);
    EXPECT_EQ(fake::RegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue), std::optional<std::uint32_t>(256));
    EXPECT_EQ(fake::MessageBoxes().size(), 2u);
}

TEST_F(GammaRangeTest, RefusedFixSaysSoAndExitsWithOne) {
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"not elevated", [] {}},
        {"elevated but the key is read-only",
         [] {
             fake::SetElevated(true);
             fake::MakeKeyReadOnly(RegRoot::LocalMachine, kIcmKey);
         }},
        {"elevated but the key is denied",
         [] {
             fake::SetElevated(true);
             fake::DenyKey(RegRoot::LocalMachine, kIcmKey);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        c.plant();
        EXPECT_EQ(color::RunGammaRangeFix(), 1);
        EXPECT_FALSE(fake::RegValue(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue).has_value());
        ASSERT_EQ(fake::MessageBoxes().size(), 1u);
        const fake::MessageBoxCall& box = fake::MessageBoxes().front();
        EXPECT_EQ(box.text, FailureText());
        EXPECT_EQ(box.caption, u"Duskveil");
        EXPECT_EQ(box.flags, os::MB_ICONERROR);
        EXPECT_FALSE(box.owner);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(GammaRangeTest, FailureTextEndsWithTheSupportAddress) {
    color::RunGammaRangeFix();
    ASSERT_EQ(fake::MessageBoxes().size(), 1u);
    const std::u16string& text = fake::MessageBoxes().front().text;
    const std::u16string tail = u"Need help? Email " + std::u16string(core::kSupportEmail) + u".";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_FALSE(std::u16string_view(core::kSupportEmail).empty());
}

// ---- the fix launched from the running program ----

constexpr char16_t kAskText[] =
    u"Some of your settings are being blocked by Windows.\n\nDuskveil can fix this with your permission. A "
    u"restart\nis needed afterwards.\n\nFix it now?";
constexpr char16_t kAlreadyText[] = u"The fix is already done. Just restart your computer\nto finish. Use Restart, not Shut down.";

class GammaFixLaunchTest : public apptest::AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(GammaFixLaunchTest, YesLaunchesThisExecutableElevatedAndPollsUntilTheValueAppears) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  color::StartGammaRangeFix();
                  ASSERT_EQ(fake::MessageBoxes().size(), 1u);
                  EXPECT_EQ(fake::MessageBoxes()[0].text, kAskText);
                  EXPECT_EQ(fake::MessageBoxes()[0].flags, os::MB_YESNO | os::MB_ICONQUESTION);
                  EXPECT_EQ(fake::MessageBoxes()[0].owner, s.mainWindow);
                  ASSERT_EQ(fake::ShellExecuteCalls().size(), 1u);
                  const fake::ShellExecuteCall& call = fake::ShellExecuteCalls()[0];
                  EXPECT_EQ(call.verb, u"runas");
                  EXPECT_EQ(call.file, fake::kDefaultExecutablePath);
                  EXPECT_EQ(call.parameters, u"--expand-gamma-range");
                  EXPECT_EQ(call.showCommand, os::SW_SHOWNORMAL);
                  EXPECT_EQ(call.owner, s.mainWindow);
                  EXPECT_EQ(s.gammaFixDeadline, os::GetTickCount64() + 120000);
                  EXPECT_EQ(fake::TimerPeriod(core::TIMER_GAMMA_FIX_POLL), 2000u);
                  EXPECT_TRUE(apptest::Logged(u"Gamma-range fix helper launched (elevation requested)"));

                  fake::Advance(4000);
                  EXPECT_FALSE(s.gammaRangeExpanded);
                  fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 256);
                  fake::Advance(2000);
                  EXPECT_TRUE(s.gammaRangeExpanded);
                  EXPECT_EQ(s.gammaFixEpoch, os::GetUtcSecondsSince1970());
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL));
                  EXPECT_TRUE(apptest::Logged(u"Gamma-range expansion confirmed in registry - restart pending"));
                  EXPECT_NE(fake::ReadFile(apptest::kSettingsPath).find("GammaFixEpoch=" +
                                                                         std::to_string(s.gammaFixEpoch)),
                            std::string::npos);

                  // The banner now asks for the restart; a click only says so.
                  color::StartGammaRangeFix();
                  EXPECT_EQ(fake::MessageBoxes().back().text, kAlreadyText);
                  EXPECT_EQ(fake::MessageBoxes().back().flags, os::MB_ICONINFORMATION);
                  EXPECT_EQ(fake::ShellExecuteCalls().size(), 1u);
              }),
              0);
}

TEST_F(GammaFixLaunchTest, AFixConfirmedAndThenStillRefusedAfterARestartIsGivenUp) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  s.useLegacyGamma = true;
                  s.rampRejected = true;
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  fake::SetShellExecuteHook([](const fake::ShellExecuteCall&) {
                      fake::SetRegDword(RegRoot::LocalMachine, kIcmKey, kGammaRangeValue, 256);
                  });
                  color::StartGammaRangeFix();
                  fake::Advance(2000);
                  ASSERT_TRUE(s.gammaRangeExpanded);
                  EXPECT_TRUE(color::GammaFixBannerActive()) << "FIX APPLIED, restart pending";
                  // Windows restarts: the tick count starts again an hour later, ramps still refused.
                  const std::uint64_t confirmed = s.gammaFixEpoch;
                  fake::SetTickCount(60000);
                  fake::SetUtcSeconds(confirmed + 3600);
                  EXPECT_TRUE(color::GammaFixExhausted());
                  EXPECT_FALSE(color::GammaFixBannerActive());
                  EXPECT_FALSE(color::GammaFixBannerActive());
                  int demotions = 0;
                  for (const auto& m : testsupport::LoggedMessages())
                      demotions += m.find(u"banner demoted") != std::u16string::npos ? 1 : 0;
                  EXPECT_EQ(demotions, 1);
              }),
              0);
}

TEST_F(GammaFixLaunchTest, NoOrADeclinedPromptLaunchesNothingMore) {
    ASSERT_EQ(Run([] {
                  color::StartGammaRangeFix();  // the box answers No
                  EXPECT_TRUE(fake::ShellExecuteCalls().empty());
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  fake::QueueShellExecuteResult(5);
                  color::StartGammaRangeFix();
                  EXPECT_TRUE(apptest::Logged(u"Gamma-range fix helper failed to launch (rc=5)"));
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL));
                  EXPECT_EQ(core::State().gammaFixDeadline, 0u);
              }),
              0);
}

// ShellExecute's results of 32 and below are errors; 33 is the first success.
TEST_F(GammaFixLaunchTest, AShellResultOfExactly32IsAFailedLaunchAnd33ALaunch) {
    for (const std::intptr_t result : {std::intptr_t{32}, std::intptr_t{33}}) {
        SCOPED_TRACE(result);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      fake::QueueMessageBoxAnswer(os::IDYES);
                      fake::QueueShellExecuteResult(result);
                      color::StartGammaRangeFix();
                      const bool launched = result > 32;
                      EXPECT_EQ(apptest::Logged(u"Gamma-range fix helper failed to launch (rc=32)"), !launched);
                      EXPECT_EQ(apptest::Logged(u"Gamma-range fix helper launched (elevation requested)"), launched);
                      EXPECT_EQ(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL), launched);
                      EXPECT_EQ(core::State().gammaFixDeadline != 0, launched);
                  }),
                  0);
    }
}

TEST_F(GammaFixLaunchTest, OnlyTheWholeExecutablePathIsLaunched) {
    const std::u16string folder = u"C:\\" + std::u16string(240, u'd') + u"\\";
    const auto pathOf = [&](std::size_t chars) { return folder + std::u16string(chars - folder.size() - 4, u'x') + u".exe"; };
    struct Case {
        std::u16string path;
        bool launched;
    };
    // Paths beyond 259 characters are read with a longer buffer; one that cannot
    // be read whole (longer than Windows allows, or no answer at all) launches nothing.
    for (const Case& c : {Case{pathOf(259), true}, Case{pathOf(260), true}, Case{pathOf(32767), true},
                          Case{pathOf(32768), false}, Case{u"", false}}) {
        SCOPED_TRACE(c.path.size());
        fake::Reset();
        core::ResetState();
        fake::SetExecutablePath(c.path);
        ASSERT_EQ(Run([&] {
                      fake::QueueMessageBoxAnswer(os::IDYES);
                      color::StartGammaRangeFix();
                      EXPECT_EQ(fake::ShellExecuteCalls().size(), c.launched ? 1u : 0u);
                      if (c.launched) {
                          EXPECT_EQ(fake::ShellExecuteCalls()[0].file, c.path);
                      } else {
                          EXPECT_TRUE(apptest::Logged(u"Gamma-range fix helper failed to launch (rc=0)"));
                          EXPECT_FALSE(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL));
                      }
                  }),
                  0);
    }
}

TEST_F(GammaFixLaunchTest, AHelperThatNeverConfirmsIsGivenUpAfter120Seconds) {
    ASSERT_EQ(Run([] {
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  color::StartGammaRangeFix();
                  fake::Advance(120000);
                  EXPECT_TRUE(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL)) << "not past the deadline yet";
                  fake::Advance(2000);
                  EXPECT_FALSE(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL));
                  EXPECT_TRUE(apptest::Logged(u"Gamma-range fix not confirmed (helper cancelled?)"));
                  EXPECT_FALSE(core::State().gammaRangeExpanded);
                  EXPECT_EQ(core::State().gammaFixEpoch, 0u);
              }),
              0);
}

TEST_F(GammaFixLaunchTest, ALaunchWhileAPollRunsRestartsTheWait) {
    ASSERT_EQ(Run([] {
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  color::StartGammaRangeFix();
                  fake::Advance(100000);
                  fake::QueueMessageBoxAnswer(os::IDYES);
                  color::StartGammaRangeFix();
                  fake::Advance(100000);
                  EXPECT_TRUE(fake::IsTimerSet(core::TIMER_GAMMA_FIX_POLL));
              }),
              0);
}

// ---- the banner ----

class GammaBannerTest : public testsupport::MachineTest {
protected:
    static void Legacy(bool rejected) {
        core::State().useLegacyGamma = true;
        core::State().rampRejected = rejected;
    }
};

TEST_F(GammaBannerTest, ShownOnlyInLegacyModeWithTheLastRampRejected) {
    EXPECT_FALSE(color::GammaFixBannerActive());
    Legacy(false);
    EXPECT_FALSE(color::GammaFixBannerActive());
    Legacy(true);
    EXPECT_TRUE(color::GammaFixBannerActive());
    core::State().useLegacyGamma = false;
    EXPECT_FALSE(color::GammaFixBannerActive());
}

TEST_F(GammaBannerTest, AFixConfirmedBeforeTheLastStartIsExhaustedAndDemotedOnce) {
    Legacy(true);
    core::AppState& s = core::State();
    s.gammaRangeExpanded = true;
    // Booted 1000 s ago (tick 1'000'000 ms), so the machine started at utc - 1000.
    const std::uint64_t boot = os::GetUtcSecondsSince1970() - 1000;
    s.gammaFixEpoch = boot;
    EXPECT_FALSE(color::GammaFixExhausted()) << "confirmed at the boot second: no restart since";
    EXPECT_TRUE(color::GammaFixBannerActive());
    s.gammaFixEpoch = boot - 1;
    EXPECT_TRUE(color::GammaFixExhausted());
    EXPECT_FALSE(color::GammaFixBannerActive());
    EXPECT_FALSE(color::GammaFixBannerActive());
    EXPECT_TRUE(s.gammaFixDemoted);
    EXPECT_EQ(testsupport::LoggedMessages(),
              std::vector<std::u16string>{u"Gamma fix exhausted: ramps still rejected after restart (driver level "
                                          u"limit?) - banner demoted"});
}

TEST_F(GammaBannerTest, AValueSetByOtherMeansNeverCountsAsExhausted) {
    Legacy(true);
    core::State().gammaRangeExpanded = true;
    core::State().gammaFixEpoch = 0;
    EXPECT_FALSE(color::GammaFixExhausted());
    EXPECT_TRUE(color::GammaFixBannerActive());
    core::State().gammaRangeExpanded = false;
    core::State().gammaFixEpoch = 5;
    EXPECT_FALSE(color::GammaFixExhausted());
}

}  // namespace
