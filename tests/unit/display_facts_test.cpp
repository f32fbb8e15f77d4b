#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "brightness/display_facts.h"
#include "core/format.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"

namespace {


class DisplayFactsTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fake::ClearMonitors();
        io_.emplace();
    }
    void TearDown() override {
        io_.reset();
        MachineTest::TearDown();
    }
    // As the display-I/O worker reads them, with dxva2.dll loaded.
    std::vector<brightness::DisplayFacts> Facts() { return brightness::QueryDisplayFacts(&*io_); }
    std::optional<brightness::DisplayIo> io_;
    static fake::MonitorRecord Display(std::u16string device, bool primary = false) {
        fake::MonitorRecord r;
        r.deviceName = std::move(device);
        r.primary = primary;
        r.mode = {2560, 1440, 144, 32};
        fake::PhysicalMonitorRecord p;
        p.description = u"DELL U2720Q";
        p.minimum = 5;
        p.current = 60;
        p.maximum = 120;
        r.physical = {p};
        return r;
    }
};

TEST_F(DisplayFactsTest, OneRecordPerDisplayWithModeAndTheFirstPhysicalMonitor) {
    fake::MonitorRecord first = Display(u"\\\\.\\DISPLAY1", true);
    fake::PhysicalMonitorRecord second;
    second.description = u"never examined";
    first.physical.push_back(second);
    fake::AddMonitor(first);
    fake::AddMonitor(Display(u"\\\\.\\DISPLAY2"));
    const auto facts = Facts();
    ASSERT_EQ(facts.size(), 2u);
    const brightness::DisplayFacts& f = facts[0];
    EXPECT_EQ(f.deviceName, u"\\\\.\\DISPLAY1");
    EXPECT_TRUE(f.primary);
    EXPECT_EQ(f.width, 2560u);
    EXPECT_EQ(f.height, 1440u);
    EXPECT_EQ(f.refreshHz, 144u);
    EXPECT_EQ(f.bitsPerPixel, 32u);
    EXPECT_EQ(f.description, u"DELL U2720Q");
    EXPECT_TRUE(f.ddcBrightness);
    EXPECT_EQ(f.brightnessMin, 5u);
    EXPECT_EQ(f.brightnessCurrent, 60u);  // raw levels, not a percentage
    EXPECT_EQ(f.brightnessMax, 120u);
    EXPECT_EQ(facts[1].deviceName, u"\\\\.\\DISPLAY2");
    EXPECT_FALSE(facts[1].primary);
}

TEST_F(DisplayFactsTest, FailingAnswersLeaveTheirFieldsEmpty) {
    fake::MonitorRecord noInfo = Display(u"\\\\.\\DISPLAY1");
    noInfo.infoFails = true;
    fake::AddMonitor(noInfo);
    fake::MonitorRecord noMode = Display(u"\\\\.\\DISPLAY2");
    noMode.modeFails = true;
    fake::AddMonitor(noMode);
    for (int i = 0; i < 3; ++i) {
        fake::MonitorRecord noPhysical = Display(i == 0 ? u"\\\\.\\DISPLAY3" : i == 1 ? u"\\\\.\\DISPLAY4" : u"\\\\.\\DISPLAY5");
        if (i == 0) noPhysical.countFails = true;
        if (i == 1) noPhysical.listFails = true;
        if (i == 2) noPhysical.reportedCount = 0xFFFFFFFFu;
        fake::AddMonitor(noPhysical);
    }
    fake::MonitorRecord noCaps = Display(u"\\\\.\\DISPLAY6");
    noCaps.physical[0].capabilities = 0;
    fake::AddMonitor(noCaps);
    fake::MonitorRecord capsFail = Display(u"\\\\.\\DISPLAY7");
    capsFail.physical[0].capabilitiesFail = true;
    fake::AddMonitor(capsFail);
    fake::MonitorRecord readFails = Display(u"\\\\.\\DISPLAY8");
    readFails.physical[0].readFails = true;
    fake::AddMonitor(readFails);

    const auto facts = Facts();
    ASSERT_EQ(facts.size(), 8u);
    EXPECT_EQ(facts[0].deviceName, u"");
    EXPECT_EQ(facts[0].width, 0u);
    EXPECT_EQ(facts[0].description, u"DELL U2720Q");  // the physical monitors answer all the same
    EXPECT_EQ(facts[1].deviceName, u"\\\\.\\DISPLAY2");
    EXPECT_EQ(facts[1].width + facts[1].height + facts[1].refreshHz + facts[1].bitsPerPixel, 0u);
    for (std::size_t i = 2; i <= 4; ++i) {
        EXPECT_EQ(facts[i].width, 2560u) << i;  // device name and mode still there
        EXPECT_EQ(facts[i].description, u"") << i;
        EXPECT_FALSE(facts[i].ddcBrightness) << i;
    }
    for (std::size_t i = 5; i <= 7; ++i) {
        EXPECT_EQ(facts[i].description, u"DELL U2720Q") << i;
        EXPECT_EQ(facts[i].brightnessMin + facts[i].brightnessCurrent + facts[i].brightnessMax, 0u) << i;
    }
    EXPECT_FALSE(facts[5].ddcBrightness);
    EXPECT_FALSE(facts[6].ddcBrightness);
    EXPECT_TRUE(facts[7].ddcBrightness);
    // Without the capability the levels are not even asked for: only the first
    // two displays and the last one were.
    EXPECT_EQ(fake::DdcCallCount("GetMonitorBrightness"), 3u);
    EXPECT_EQ(fake::DdcCallCount("DestroyPhysicalMonitors"), 5u);
}

TEST_F(DisplayFactsTest, OtherCapabilitiesWithoutTheBrightnessBitAreNoDdcBrightness) {
    int display = 0;
    for (const std::uint32_t word : {0x00000001u, 0xFFFFFFFDu, 0x00000002u, 0x00000006u}) {
        fake::MonitorRecord r = Display(core::Format(u"\\\\.\\DISPLAY%d", ++display));
        r.physical[0].capabilities = word;
        fake::AddMonitor(r);
    }
    const auto facts = Facts();
    ASSERT_EQ(facts.size(), 4u);
    EXPECT_FALSE(facts[0].ddcBrightness);
    EXPECT_FALSE(facts[1].ddcBrightness);
    EXPECT_EQ(facts[1].brightnessMax, 0u) << "the levels are not read";
    EXPECT_TRUE(facts[2].ddcBrightness);
    EXPECT_TRUE(facts[3].ddcBrightness);
    EXPECT_EQ(facts[3].brightnessMax, 120u);
}

TEST_F(DisplayFactsTest, FullLengthTextsArriveWhole) {
    // Windows fills these fixed fields to the brim without a terminator.
    fake::MonitorRecord r = Display(std::u16string(32, u'D'));
    r.physical[0].description = std::u16string(128, u'M');
    fake::AddMonitor(r);
    const auto facts = Facts();
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].deviceName.size(), 32u);
    EXPECT_EQ(facts[0].description.size(), 128u);
}

TEST_F(DisplayFactsTest, NoDisplaysGiveAnEmptyList) { EXPECT_TRUE(Facts().empty()); }

}  // namespace
