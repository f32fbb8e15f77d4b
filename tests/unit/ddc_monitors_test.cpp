#include <gtest/gtest.h>

#include <optional>

#include "brightness/brightness_target.h"
#include "brightness/display_restore.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_wmi.h"
#include "machine_test.h"

namespace {

using brightness::BrightnessTargetKind;
using brightness::EnumerateBrightnessTargets;
using brightness::LevelFromPercent;
using brightness::MakeDdcTargetName;
using brightness::PercentFromLevel;
using brightness::SetTargetBrightness;

fake::PhysicalMonitorRecord Physical(std::uint32_t current, std::uint32_t minimum = 0, std::uint32_t maximum = 100) {
    fake::PhysicalMonitorRecord p;
    p.minimum = minimum;
    p.current = current;
    p.maximum = maximum;
    return p;
}

os::MonitorHandle AddDisplay(std::u16string device, std::vector<fake::PhysicalMonitorRecord> physical) {
    fake::MonitorRecord r;
    r.monitor = {0, 0, 1920, 1080};
    r.deviceName = std::move(device);
    r.physical = std::move(physical);
    return fake::AddMonitor(r);
}

TEST(DdcLevelsTest, PercentFromLevelRoundsHalvesUpAndGuardsTheRange) {
    struct Case {
        std::uint32_t minimum, current, maximum, percent;
    };
    const Case cases[] = {
        {0, 37, 100, 37}, {0, 25, 50, 50}, {10, 10, 10, 100}, {20, 5, 10, 100}, {10, 5, 20, 0},
        {10, 10, 20, 0},  {10, 25, 20, 100}, {0, 1, 200, 1},   {0, 1, 3, 33},   {0, 2, 3, 67},
        {0, 1, 8, 13},    {0, 0xFFFFFFFE, 0xFFFFFFFF, 100}, {0, 0x7FFFFFFF, 0xFFFFFFFF, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentFromLevel(c.minimum, c.current, c.maximum), c.percent)
            << c.minimum << " " << c.current << " " << c.maximum;
}

TEST(DdcLevelsTest, LevelFromPercentWritesTheEndsExactly) {
    struct Case {
        std::uint32_t minimum, maximum, percent, level;
    };
    const Case cases[] = {
        {0, 100, 100, 100}, {0, 50, 50, 25}, {0, 50, 33, 17}, {0, 50, 0, 0}, {20, 80, 100, 80}, {20, 80, 0, 20},
        {30, 30, 50, 30},   {40, 10, 0, 10}, {0, 0xFFFFFFFF, 100, 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelFromPercent(c.minimum, c.maximum, c.percent), c.level)
            << c.minimum << " " << c.maximum << " " << c.percent;
}

TEST(DdcLevelsTest, TargetNamesCarryTheDeviceOrUnknownAndTheIndex) {
    EXPECT_EQ(MakeDdcTargetName(u"\\\\.\\DISPLAY2", 0), u"DXVA2:\\\\.\\DISPLAY2#0");
    EXPECT_EQ(MakeDdcTargetName(u"", 12), u"DXVA2:UNKNOWN#12");
}

class DdcTargetsTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fake::ClearMonitors();
        io_.emplace();
    }
    void TearDown() override {
        io_.reset();  // dxva2.dll is unloaded before the leak check
        EXPECT_EQ(fake::DdcCallCount("DestroyPhysicalMonitors"), Filled());
        MachineTest::TearDown();
    }
    // What the display-I/O worker keeps between calls: dxva2.dll and each monitor's capabilities.
    brightness::DisplayIo& io() { return *io_; }
    // Successful GetPhysicalMonitorsFromHMONITOR calls are those whose handles exist;
    // the leak check proves them released, this proves the count of destroys.
    std::size_t Filled() const { return fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR") - refusedLists; }
    std::size_t refusedLists = 0;

protected:
    std::optional<brightness::DisplayIo> io_;
};

TEST_F(DdcTargetsTest, MonitorsAreListedWithTheirRangeAndPercentAfterThePanels) {
    fake::WmiPanelRecord panel;
    panel.instanceName = {os::VT_BSTR, 0, u"PANEL"};
    fake::AddWmiPanel(panel);
    AddDisplay(u"\\\\.\\DISPLAY2", {Physical(37)});
    AddDisplay(u"\\\\.\\DISPLAY3", {Physical(25, 0, 50), Physical(5, 10, 20), Physical(30, 10, 20)});
    const auto list = EnumerateBrightnessTargets(io()).targets;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].kind, BrightnessTargetKind::WmiPanel);
    EXPECT_EQ(list[1].kind, BrightnessTargetKind::DdcCi);
    EXPECT_EQ(list[1].name, u"DXVA2:\\\\.\\DISPLAY2#0");
    EXPECT_EQ(list[1].percent, 37u);
    EXPECT_EQ(list[2].name, u"DXVA2:\\\\.\\DISPLAY3#0");
    EXPECT_EQ(list[2].maxLevel, 50u);
    EXPECT_EQ(list[2].percent, 50u);
    EXPECT_EQ(list[3].percent, 0u);
    EXPECT_EQ(list[3].minLevel, 10u);
    EXPECT_EQ(list[4].percent, 100u);
    EXPECT_EQ(list[4].name, u"DXVA2:\\\\.\\DISPLAY3#2");
}

TEST_F(DdcTargetsTest, SetWritesTheLevelOfAFreshlyReadRange) {
    const os::MonitorHandle m = AddDisplay(u"\\\\.\\DISPLAY2", {Physical(25, 0, 50)});
    auto list = EnumerateBrightnessTargets(io()).targets;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(SetTargetBrightness(io(), list[0], 50));
    EXPECT_TRUE(SetTargetBrightness(io(), list[0], 33));
    EXPECT_TRUE(SetTargetBrightness(io(), list[0], 250));
    // The device changed its range since the listing: the fresh one counts.
    fake::FindMonitor(m)->physical[0].maximum = 200;
    EXPECT_TRUE(SetTargetBrightness(io(), list[0], 50));
    EXPECT_EQ(fake::FindMonitor(m)->physical[0].levelsSet, (std::vector<std::uint32_t>{25, 17, 50, 100}));
    fake::FindMonitor(m)->physical[0].minimum = 200;  // max <= min: the maximum
    EXPECT_TRUE(SetTargetBrightness(io(), list[0], 0));
    EXPECT_EQ(fake::FindMonitor(m)->physical[0].levelsSet.back(), 200u);
}

// A monitor that reports brightness but does not answer a read now (in
// stand-by, on another input) is still a target, without a reading; every
// physical monitor is seen, whatever it can do.
TEST_F(DdcTargetsTest, MonitorsThatReportBrightnessAreTargetsReadOrNotAndIndexesKeepTheirGaps) {
    fake::PhysicalMonitorRecord noCaps = Physical(10);
    noCaps.capabilities = 0;
    fake::PhysicalMonitorRecord capsFail = Physical(10);
    capsFail.capabilitiesFail = true;
    fake::PhysicalMonitorRecord readFails = Physical(10);
    readFails.readFails = true;
    AddDisplay(u"\\\\.\\DISPLAY1", {noCaps, Physical(60), capsFail, readFails, Physical(70)});
    const auto listing = EnumerateBrightnessTargets(io());
    const auto& list = listing.targets;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, u"DXVA2:\\\\.\\DISPLAY1#1");
    EXPECT_TRUE(list[0].percentRead);
    EXPECT_EQ(list[1].name, u"DXVA2:\\\\.\\DISPLAY1#3");
    EXPECT_FALSE(list[1].percentRead);
    EXPECT_EQ(list[1].percent, 0u);
    EXPECT_EQ(list[2].name, u"DXVA2:\\\\.\\DISPLAY1#4");
    EXPECT_EQ(listing.seen.size(), 5u);
    EXPECT_TRUE(listing.Seen(u"DXVA2:\\\\.\\DISPLAY1#2"));
    EXPECT_TRUE(listing.monitorsComplete);
}

// Only the brightness bit (0x2) of the capability word makes a target; every other
// capability (contrast, colour temperature, degauss...) leaves the monitor out.
TEST_F(DdcTargetsTest, TheBrightnessBitAloneDecidesWhatTheCapabilityWordAllows) {
    const std::uint32_t words[] = {0x00000001u, 0x00000004u, 0xFFFFFFFDu, 0x00000002u, 0x00000003u, 0xFFFFFFFFu};
    std::vector<fake::PhysicalMonitorRecord> physical;
    for (const std::uint32_t word : words) {
        fake::PhysicalMonitorRecord p = Physical(40);
        p.capabilities = word;
        physical.push_back(p);
    }
    AddDisplay(u"\\\\.\\DISPLAY1", physical);
    const auto list = EnumerateBrightnessTargets(io()).targets;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, u"DXVA2:\\\\.\\DISPLAY1#3");
    EXPECT_EQ(list[1].name, u"DXVA2:\\\\.\\DISPLAY1#4");
    EXPECT_EQ(list[2].name, u"DXVA2:\\\\.\\DISPLAY1#5");
}

TEST_F(DdcTargetsTest, DisplayMonitorsWhosePhysicalMonitorsCannotBeHadGiveNothing) {
    fake::MonitorRecord countFails;
    countFails.deviceName = u"\\\\.\\DISPLAY1";
    countFails.physical = {Physical(10)};
    countFails.countFails = true;
    fake::AddMonitor(countFails);
    fake::MonitorRecord zero;
    zero.deviceName = u"\\\\.\\DISPLAY2";
    fake::AddMonitor(zero);
    fake::MonitorRecord listFails = countFails;
    listFails.countFails = false;
    listFails.listFails = true;
    fake::AddMonitor(listFails);
    // A driver claiming billions: no allocation is attempted, no exception escapes.
    fake::MonitorRecord huge = listFails;
    huge.listFails = false;
    huge.reportedCount = 0xFFFFFFFFu;
    fake::AddMonitor(huge);
    fake::MonitorRecord many = huge;
    many.reportedCount = 65;
    fake::AddMonitor(many);
    fake::MonitorRecord wrongCount = huge;
    wrongCount.reportedCount = 3;  // the list call then fails
    fake::AddMonitor(wrongCount);
    AddDisplay(u"\\\\.\\DISPLAY9", {Physical(80)});
    const auto listing = EnumerateBrightnessTargets(io());
    const auto& list = listing.targets;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, u"DXVA2:\\\\.\\DISPLAY9#0");
    EXPECT_FALSE(listing.monitorsComplete) << "what stands behind the failed ones is unknown";
    EXPECT_EQ(fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR"), 3u);  // listFails, wrongCount, DISPLAY9
    refusedLists = 2;
}

TEST_F(DdcTargetsTest, NamesWithoutADeviceCollideAndASetReachesTheFirstMatchOnly) {
    fake::MonitorRecord a;
    a.infoFails = true;
    a.physical = {Physical(30)};
    const os::MonitorHandle first = fake::AddMonitor(a);
    const os::MonitorHandle second = fake::AddMonitor(a);
    const auto list = EnumerateBrightnessTargets(io()).targets;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, u"DXVA2:UNKNOWN#0");
    EXPECT_EQ(list[1].name, list[0].name);
    EXPECT_TRUE(SetTargetBrightness(io(), list[1], 100));
    EXPECT_EQ(fake::FindMonitor(first)->physical[0].levelsSet, std::vector<std::uint32_t>{100});
    EXPECT_TRUE(fake::FindMonitor(second)->physical[0].levelsSet.empty());
    // Monitors after the match are still opened and released, but not written.
    EXPECT_EQ(fake::DdcCallCount("GetPhysicalMonitorsFromHMONITOR"), 4u);
}

TEST_F(DdcTargetsTest, NamesThatDifferOnlyInCaseAreDifferentDisplays) {
    const os::MonitorHandle upper = AddDisplay(u"\\\\.\\DISPLAY1", {Physical(30)});
    const os::MonitorHandle lower = AddDisplay(u"\\\\.\\display1", {Physical(30)});
    const auto list = EnumerateBrightnessTargets(io()).targets;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(SetTargetBrightness(io(), list[1], 90));
    EXPECT_TRUE(fake::FindMonitor(upper)->physical[0].levelsSet.empty());
    EXPECT_EQ(fake::FindMonitor(lower)->physical[0].levelsSet, std::vector<std::uint32_t>{90});
}

TEST_F(DdcTargetsTest, FailingSetsAndUnpluggedMonitorsReturnFalseAndTheWalkGoesOn) {
    fake::PhysicalMonitorRecord setFails = Physical(30);
    setFails.setFails = true;
    fake::MonitorRecord a;
    a.infoFails = true;
    a.physical = {setFails};
    fake::AddMonitor(a);
    a.physical = {Physical(30)};
    const os::MonitorHandle good = fake::AddMonitor(a);
    auto list = EnumerateBrightnessTargets(io()).targets;
    ASSERT_EQ(list.size(), 2u);
    // The first of the two same-named monitors refuses; the second takes it.
    EXPECT_TRUE(SetTargetBrightness(io(), list[0], 100));
    EXPECT_EQ(fake::FindMonitor(good)->physical[0].levelsSet, std::vector<std::uint32_t>{100});
    // A read that fails while setting writes nothing.
    fake::FindMonitor(good)->physical[0].readFails = true;
    EXPECT_FALSE(SetTargetBrightness(io(), list[0], 50));
    EXPECT_EQ(fake::FindMonitor(good)->physical[0].levelsSet.size(), 1u);
    // Unplugged between the listing and the set.
    fake::RemoveMonitor(good);
    EXPECT_FALSE(SetTargetBrightness(io(), list[1], 100));
}

TEST_F(DdcTargetsTest, AListingWaitsForEachDeviceAnswerAndNothingElse) {
    fake::PhysicalMonitorRecord slow = Physical(40);
    slow.getLatencyMs = 40;
    slow.capabilitiesLatencyMs = 40;
    slow.setLatencyMs = 25;
    AddDisplay(u"\\\\.\\DISPLAY1", {slow});
    AddDisplay(u"\\\\.\\DISPLAY2", {slow});
    std::uint64_t before = os::GetTickCount64();
    const auto list = EnumerateBrightnessTargets(io()).targets;
    EXPECT_EQ(os::GetTickCount64() - before, 160u);
    ASSERT_EQ(list.size(), 2u);
    // A set reads the range again from its own monitor, then writes it.
    before = os::GetTickCount64();
    EXPECT_TRUE(SetTargetBrightness(io(), list[1], 100));
    EXPECT_EQ(os::GetTickCount64() - before, 65u);
}

// A record read first writes from that read: one read to decide, the write,
// one read back, whatever the range.
TEST_F(DdcTargetsTest, ARecordReadFirstIsWrittenFromThatReadAndReadBackOnce) {
    const os::MonitorHandle m = AddDisplay(u"\\\\.\\DISPLAY2", {Physical(220, 20, 220)});
    const brightness::RestoreEntry entries[] = {{u"DXVA2:\\\\.\\DISPLAY2#0", 40, true}};
    const auto progress = std::make_shared<brightness::RestoreProgress>();
    brightness::RestoreDisplays(io(), entries, std::nullopt, progress);
    const std::vector<brightness::RestoreReport> reports = progress->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, brightness::RestoreOutcome::Restored);
    EXPECT_EQ(fake::FindMonitor(m)->physical[0].levelsSet, (std::vector<std::uint32_t>{LevelFromPercent(20, 220, 40)}));
    EXPECT_EQ(fake::DdcCallCount("GetMonitorBrightness"), 2u);
}

TEST_F(DdcTargetsTest, WhatAMonitorCanDoIsAskedOnceUntilItsBrightnessReadFailsOrTheDisplaysChange) {
    fake::PhysicalMonitorRecord noCaps = Physical(10);
    noCaps.capabilities = 0;
    fake::PhysicalMonitorRecord capsFail = Physical(10);
    capsFail.capabilitiesFail = true;
    const os::MonitorHandle m = AddDisplay(u"\\\\.\\DISPLAY1", {Physical(60), noCaps, capsFail});
    ASSERT_EQ(EnumerateBrightnessTargets(io()).targets.size(), 1u);
    EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 3u);
    // Known answers are kept, a failed read of the capabilities is no answer and is asked again.
    ASSERT_EQ(EnumerateBrightnessTargets(io()).targets.size(), 1u);
    EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 4u);
    EXPECT_EQ(fake::DdcCallCount("GetMonitorBrightness"), 2u);
    // A brightness read that fails, listing or setting, forgets what the monitor said.
    fake::FindMonitor(m)->physical[0].readFails = true;
    EXPECT_FALSE(EnumerateBrightnessTargets(io()).targets.at(0).percentRead);
    fake::FindMonitor(m)->physical[0].readFails = false;
    ASSERT_EQ(EnumerateBrightnessTargets(io()).targets.size(), 1u);
    EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 4u + 1 + 2);
    // A display change: everything is asked again.
    io().capabilities.clear();
    const auto list = EnumerateBrightnessTargets(io()).targets;
    EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 7u + 3);
    fake::FindMonitor(m)->physical[0].readFails = true;
    EXPECT_FALSE(SetTargetBrightness(io(), list[0], 100));
    fake::FindMonitor(m)->physical[0].readFails = false;
    EnumerateBrightnessTargets(io()).targets;
    EXPECT_EQ(fake::DdcCallCount("GetMonitorCapabilities"), 10u + 2);
}

// A monitor counts as gone only when it is missing from a walk that had every
// display monitor's physical monitors and device name; a write by name says so.
TEST_F(DdcTargetsTest, AMonitorIsAbsentOnlyFromACompleteWalk) {
    struct Case {
        const char* what;
        void (*fault)(fake::MonitorRecord&);
        bool complete;
    };
    const Case cases[] = {
        {"every answer", [](fake::MonitorRecord&) {}, true},
        {"no physical monitor", [](fake::MonitorRecord& r) { r.physical.clear(); }, true},
        {"the count fails", [](fake::MonitorRecord& r) { r.countFails = true; }, false},
        {"the list fails", [](fake::MonitorRecord& r) { r.listFails = true; }, false},
        {"no device name", [](fake::MonitorRecord& r) { r.infoFails = true; }, false},
    };
    const std::u16string gone = u"DXVA2:\\\\.\\DISPLAY7#0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::ClearMonitors();
        AddDisplay(u"\\\\.\\DISPLAY1", {Physical(40)});
        fake::MonitorRecord other;
        other.deviceName = u"\\\\.\\DISPLAY2";
        other.physical = {Physical(50)};
        c.fault(other);
        fake::AddMonitor(other);
        const auto listing = EnumerateBrightnessTargets(io());
        EXPECT_EQ(listing.monitorsComplete, c.complete);
        EXPECT_EQ(listing.Absent(gone), c.complete);
        EXPECT_FALSE(listing.Absent(u"DXVA2:\\\\.\\DISPLAY1#0"));
        const auto answer = brightness::VisitDdcMonitorNamed(io(), gone, [](os::PhysicalMonitorHandle) { return true; });
        EXPECT_EQ(answer, c.complete ? brightness::DisplayAnswer::Absent : brightness::DisplayAnswer::Refused);
    }
    refusedLists = 2;  // the list that fails, asked by the listing and by the write
    // Without the Monitor Configuration API no monitor can be seen to be absent.
    io_.reset();
    fake::RemoveLibrary(u"dxva2.dll");
    io_.emplace();
    fake::ClearMonitors();
    EXPECT_FALSE(EnumerateBrightnessTargets(io()).monitorsComplete);
}

TEST_F(DdcTargetsTest, NothingControllableGivesAnEmptyList) {
    AddDisplay(u"\\\\.\\DISPLAY1", {});
    EXPECT_TRUE(EnumerateBrightnessTargets(io()).targets.empty());
}

}  // namespace
