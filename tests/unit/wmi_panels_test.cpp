#include <gtest/gtest.h>

#include "brightness/brightness_target.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"
#include "machine_test.h"
#include "os/win_constants.h"

namespace {

using brightness::BrightnessTargetKind;
using brightness::DisplayAnswer;
using brightness::EnumerateWmiPanels;
using brightness::SetWmiPanelBrightness;

class WmiPanelsTest : public testsupport::MachineTest {};

fake::WmiPanelRecord Panel(std::u16string name, os::Variant brightness = {os::VT_UI1, 50, {}}) {
    fake::WmiPanelRecord p;
    p.instanceName = {os::VT_BSTR, 0, std::move(name)};
    p.currentBrightness = std::move(brightness);
    return p;
}

TEST_F(WmiPanelsTest, ListsActivePanelsInProviderOrderAsBuiltInTargets) {
    fake::AddWmiPanel(Panel(u"DISPLAY\\B\\1", {os::VT_UI1, 70, {}}));
    fake::WmiPanelRecord inactive = Panel(u"DISPLAY\\OFF\\1");
    inactive.active = false;
    fake::AddWmiPanel(inactive);
    fake::AddWmiPanel(Panel(u"DISPLAY\\A\\1", {os::VT_UI1, 150, {}}));
    const auto listing = EnumerateWmiPanels();
    // The provider said it had no more: every panel there is was seen.
    EXPECT_TRUE(listing.panelsComplete);
    EXPECT_EQ(listing.seen, (std::vector<std::u16string>{u"DISPLAY\\B\\1", u"DISPLAY\\A\\1"}));
    const auto& list = listing.targets;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, u"DISPLAY\\B\\1");
    EXPECT_EQ(list[0].kind, BrightnessTargetKind::WmiPanel);
    EXPECT_EQ(list[0].minLevel, 0u);
    EXPECT_EQ(list[0].maxLevel, 100u);
    EXPECT_EQ(list[0].percent, 70u);
    EXPECT_EQ(list[1].name, u"DISPLAY\\A\\1");
    EXPECT_EQ(list[1].percent, 100u);
    // The query the provider was asked, with the blanket it needs.
    EXPECT_EQ(fake::WmiCallCount("CoSetProxyBlanket"), 1u);
    for (const fake::WmiCall& c : fake::WmiCalls()) {
        if (c.operation == "ConnectServer") {
            EXPECT_EQ(c.text, u"ROOT\\WMI");
        }
        if (c.operation == "ExecQuery") {
            EXPECT_EQ(c.number, 48);
        }
        if (c.operation == "Next") {
            EXPECT_EQ(c.number, 1500);
        }
    }
}

TEST_F(WmiPanelsTest, CurrentBrightnessIsConvertedByItsVariantType) {
    struct Case {
        os::Variant value;
        bool readFails;
        std::uint32_t percent;
        bool read;
    };
    const Case cases[] = {
        {{os::VT_UI1, 70, {}}, false, 70, true},       {{os::VT_UI1, 255, {}}, false, 100, true},
        {{os::VT_UI2, 101, {}}, false, 100, true},     {{os::VT_UI4, 0xFFFFFFFF, {}}, false, 100, true},
        {{os::VT_I2, -5, {}}, false, 0, true},         {{os::VT_I2, 42, {}}, false, 42, true},
        {{os::VT_I4, -2147483647, {}}, false, 0, true}, {{os::VT_I4, 100, {}}, false, 100, true},
        {{os::VT_I4, 2147483647, {}}, false, 100, true},
        {{os::VT_BSTR, 0, u"70"}, false, 0, false},    {{os::VT_NULL, 0, {}}, false, 0, false},
        {{os::VT_EMPTY, 0, {}}, false, 0, false},      {{os::VT_R8, 70, {}}, false, 0, false},
        {{os::VT_I8, 70, {}}, false, 0, false},        {{os::VT_UI8, 70, {}}, false, 0, false},
        {{os::VT_BOOL, 1, {}}, false, 0, false},       {{os::VT_I1, 70, {}}, false, 0, false},
        {{os::VT_UI1, 70, {}}, true, 0, false},
    };
    for (const Case& c : cases) {
        fake::WmiPanels().clear();
        fake::WmiPanelRecord p = Panel(u"P", c.value);
        p.readFails = c.readFails;
        fake::AddWmiPanel(p);
        const auto list = EnumerateWmiPanels().targets;
        ASSERT_EQ(list.size(), 1u) << "type " << c.value.type;
        EXPECT_EQ(list[0].percent, c.percent) << "type " << c.value.type << " value " << c.value.integer;
        EXPECT_EQ(list[0].percentRead, c.read) << "type " << c.value.type;
    }
}

TEST_F(WmiPanelsTest, InstancesWithoutAStringNameAreSkipped) {
    fake::AddWmiPanel(Panel(u""));
    fake::WmiPanelRecord numeric = Panel(u"x");
    numeric.instanceName = {os::VT_I4, 7, {}};
    fake::AddWmiPanel(numeric);
    fake::WmiPanelRecord null = Panel(u"x");
    null.instanceName = {os::VT_NULL, 0, {}};
    fake::AddWmiPanel(null);
    fake::AddWmiPanel(Panel(u"kept"));
    const auto list = EnumerateWmiPanels().targets;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"kept");
}

// A listing that failed anywhere is not complete: a panel missing from it may
// still be there.
TEST_F(WmiPanelsTest, EachFailingStepShortensTheListLeavesItIncompleteAndReleasesEverything) {
    using Setter = void (*)(fake::WmiFailures&);
    const Setter empties[] = {
        [](fake::WmiFailures& f) { f.locator = true; },
        [](fake::WmiFailures& f) { f.connect = true; },
        [](fake::WmiFailures& f) { f.blanket = true; },
        [](fake::WmiFailures& f) { f.brightnessQuery = true; },
        [](fake::WmiFailures& f) { f.fetchFailsAfter = 0; },
        [](fake::WmiFailures& f) { f.fetchTimesOutAfter = 0; },
    };
    fake::AddWmiPanel(Panel(u"one"));
    fake::AddWmiPanel(Panel(u"two"));
    for (const Setter set : empties) {
        fake::WmiFailure() = {};
        set(fake::WmiFailure());
        const auto listing = EnumerateWmiPanels();
        EXPECT_TRUE(listing.targets.empty());
        EXPECT_FALSE(listing.panelsComplete);
        EXPECT_FALSE(listing.Absent(u"one"));
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::ComObject), 0u) << fake::DescribeHandleErrors();
    }
    // A fetch that fails or times out after the first object keeps what came before.
    for (const bool timeout : {false, true}) {
        fake::WmiFailure() = {};
        (timeout ? fake::WmiFailure().fetchTimesOutAfter : fake::WmiFailure().fetchFailsAfter) = 1;
        const std::uint64_t before = os::GetTickCount64();
        const auto listing = EnumerateWmiPanels();
        ASSERT_EQ(listing.targets.size(), 1u);
        EXPECT_EQ(listing.targets[0].name, u"one");
        EXPECT_FALSE(listing.panelsComplete);
        // A stalled provider holds the thread for the whole fetch time-out, no longer.
        EXPECT_EQ(os::GetTickCount64() - before, timeout ? 1500u : 0u);
    }
}

TEST_F(WmiPanelsTest, SetSendsTheMethodWithItsTypedParametersToTheExactInstance) {
    fake::AddWmiPanel(Panel(u"DISPLAY\\Other"));
    fake::AddWmiPanel(Panel(u"DISPLAY\\Panel", {os::VT_UI1, 40, {}}));
    EXPECT_EQ(DisplayAnswer::Done, SetWmiPanelBrightness(u"DISPLAY\\Panel", 250));
    EXPECT_TRUE(fake::WmiPanels()[0].brightnessSet.empty());
    EXPECT_EQ(fake::WmiPanels()[1].brightnessSet, std::vector<std::int64_t>{100});
    const auto timeout = fake::LastWmiInParameter(u"Timeout");
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->type, os::VT_I4);
    EXPECT_EQ(timeout->integer, 0);
    EXPECT_EQ(fake::LastWmiInParameter(u"Brightness")->type, os::VT_UI1);
    EXPECT_EQ(DisplayAnswer::Done, SetWmiPanelBrightness(u"DISPLAY\\Panel", 0));
    EXPECT_EQ(fake::WmiPanels()[1].brightnessSet.back(), 0);
    EXPECT_EQ(EnumerateWmiPanels().targets[1].percent, 0u);
    // Case matters: this name belongs to no instance, and the walk saw them all.
    const std::size_t execs = fake::WmiCallCount("ExecMethod");
    EXPECT_EQ(SetWmiPanelBrightness(u"display\\panel", 50), DisplayAnswer::Absent);
    EXPECT_EQ(fake::WmiCallCount("ExecMethod"), execs);
}

TEST_F(WmiPanelsTest, TheFirstMatchWithAPathIsTaken) {
    fake::WmiPanelRecord noPath = Panel(u"Twin");
    noPath.path = os::Variant{os::VT_NULL, 0, {}};
    fake::AddWmiPanel(noPath);
    fake::AddWmiPanel(Panel(u"Twin"));
    EXPECT_EQ(DisplayAnswer::Done, SetWmiPanelBrightness(u"Twin", 60));
    EXPECT_TRUE(fake::WmiPanels()[0].brightnessSet.empty());
    EXPECT_EQ(fake::WmiPanels()[1].brightnessSet.size(), 1u);
    // The one left is there, but cannot be written.
    fake::WmiPanels().pop_back();
    EXPECT_EQ(SetWmiPanelBrightness(u"Twin", 60), DisplayAnswer::Refused);
}

// A failure is a refusal, never an absence: the panel may well be there.
TEST_F(WmiPanelsTest, EachFailingStepOfASetIsARefusalAndReleasesEverything) {
    using Setter = void (*)(fake::WmiFailures&);
    const Setter failures[] = {
        [](fake::WmiFailures& f) { f.locator = true; },       [](fake::WmiFailures& f) { f.connect = true; },
        [](fake::WmiFailures& f) { f.blanket = true; },       [](fake::WmiFailures& f) { f.methodsQuery = true; },
        [](fake::WmiFailures& f) { f.fetchFailsAfter = 0; },  [](fake::WmiFailures& f) { f.fetchTimesOutAfter = 0; },
        [](fake::WmiFailures& f) { f.getObject = true; },     [](fake::WmiFailures& f) { f.getMethod = true; },
        [](fake::WmiFailures& f) { f.spawn = true; },         [](fake::WmiFailures& f) { f.execMethod = true; },
    };
    fake::AddWmiPanel(Panel(u"P"));
    for (const Setter set : failures) {
        fake::WmiFailure() = {};
        set(fake::WmiFailure());
        EXPECT_EQ(SetWmiPanelBrightness(u"P", 100), DisplayAnswer::Refused);
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::ComObject), 0u) << fake::DescribeHandleErrors();
    }
    EXPECT_TRUE(fake::WmiPanels()[0].brightnessSet.empty());
    // A walk that times out after the match already has its path.
    fake::WmiFailure() = {};
    fake::WmiFailure().fetchTimesOutAfter = 1;
    EXPECT_EQ(DisplayAnswer::Done, SetWmiPanelBrightness(u"P", 100));
}

}  // namespace
