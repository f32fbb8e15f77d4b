#include "diag/system_probes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/win_constants.h"

namespace {

using os::RegRoot;

constexpr char16_t kCurrentVersion[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr char16_t kCpuKey[] = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr char16_t kBiosKey[] = u"HARDWARE\\DESCRIPTION\\System\\BIOS";

using testsupport::Utf16Bytes;

void SetVersionString(std::u16string_view name, std::u16string_view text) {
    fake::SetRegString(RegRoot::LocalMachine, kCurrentVersion, name, text);
}

class SystemProbesTest : public testsupport::MachineTest {
protected:
    void TearDown() override {
        MachineTest::TearDown();
        EXPECT_TRUE(core::State().eventLog.lines.empty()) << "probes never log";
    }
};

TEST_F(SystemProbesTest, ReadsVersionNumbersAndRegistryTexts) {
    fake::SetRtlVersion(0, 10, 0, 19045);
    SetVersionString(u"ProductName", u"Windows 10 Pro");
    SetVersionString(u"DisplayVersion", u"22H2");
    fake::SetRegDword(RegRoot::LocalMachine, kCurrentVersion, u"UBR", 3880);

    const diag::OsVersionInfo info = diag::QueryOsVersion();
    EXPECT_EQ(info.major, 10u);
    EXPECT_EQ(info.minor, 0u);
    EXPECT_EQ(info.build, 19045u);
    EXPECT_EQ(info.productName, u"Windows 10 Pro");
    EXPECT_EQ(info.displayVersion, u"22H2");
    EXPECT_EQ(info.updateRevision, u"3880");
}

TEST_F(SystemProbesTest, Windows11IsToldByItsBuildNumber) {
    struct Case {
        const char* name;
        std::uint32_t major;
        std::uint32_t build;
        std::u16string_view stored;
        std::u16string_view reported;
    };
    const Case cases[] = {
        {"Windows 11 calling itself 10", 10, 22631, u"Windows 10 Pro", u"Windows 11"},
        {"first Windows 11 build", 10, 22000, u"Windows 10 Home", u"Windows 11"},
        {"last Windows 10 build range", 10, 21999, u"Windows 10 Home", u"Windows 10 Home"},
        {"Windows 10", 10, 19045, u"Windows 10 Pro", u"Windows 10 Pro"},
        {"exactly ten characters", 10, 22631, u"Windows 10", u"Windows 11"},
        {"words before the name", 10, 26100, u"Microsoft Windows 10 Enterprise", u"Windows 11"},
        {"other letter case is not matched", 10, 22631, u"windows 10 pro", u"windows 10 pro"},
        {"already Windows 11", 10, 22631, u"Windows 11 Pro", u"Windows 11 Pro"},
        {"server name", 10, 26100, u"Windows Server 2025", u"Windows Server 2025"},
        {"another major version", 6, 22631, u"Windows 10 Pro", u"Windows 10 Pro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::SetRtlVersion(0, c.major, 0, c.build);
        SetVersionString(u"ProductName", c.stored);
        EXPECT_EQ(diag::QueryOsVersion().productName, c.reported);
    }
}

TEST_F(SystemProbesTest, RegistryValuesOfTheWrongTypeOrSizeCountAsAbsent) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::u16string_view productName;
        std::u16string_view displayVersion;
        std::u16string_view updateRevision;
    };
    const std::u16string fits(255, u'p');    // 510 bytes and the zero: 512
    const std::u16string tooLong(256, u'p');  // 514 bytes
    const std::vector<Case> cases = {
        {"nothing stored", [] {}, u"", u"", u""},
        {"expandable product name is ignored",
         [] { fake::SetRegExpandString(RegRoot::LocalMachine, kCurrentVersion, u"ProductName", u"Windows 10 Pro"); }, u"",
         u"", u""},
        {"expandable display version is ignored",
         [] { fake::SetRegExpandString(RegRoot::LocalMachine, kCurrentVersion, u"DisplayVersion", u"23H2"); }, u"", u"",
         u""},
        {"update revision as text", [] { SetVersionString(u"UBR", u"3880"); }, u"", u"", u""},
        {"update revision as a 64-bit number",
         [] { fake::SetRegQword(RegRoot::LocalMachine, kCurrentVersion, u"UBR", 3880); }, u"", u"", u""},
        {"update revision as two bytes",
         [] { fake::SetRegValue(RegRoot::LocalMachine, kCurrentVersion, u"UBR", os::REG_DWORD, {0x28, 0x0F}); }, u"",
         u"", u""},
        {"largest update revision",
         [] { fake::SetRegDword(RegRoot::LocalMachine, kCurrentVersion, u"UBR", 4294967295u); }, u"", u"",
         u"4294967295"},
        {"update revision zero", [] { fake::SetRegDword(RegRoot::LocalMachine, kCurrentVersion, u"UBR", 0); }, u"",
         u"", u"0"},
        {"product name filling the buffer", [&] { SetVersionString(u"ProductName", fits); }, fits, u"", u""},
        {"product name longer than the buffer", [&] { SetVersionString(u"ProductName", tooLong); }, u"", u"", u""},
        {"product name as binary",
         [] {
             fake::SetRegBinary(RegRoot::LocalMachine, kCurrentVersion, u"ProductName", Utf16Bytes(u"Windows 10 Pro"));
         },
         u"", u"", u""},
        {"value names in other case", [] { SetVersionString(u"productname", u"Windows 10 Pro"); }, u"Windows 10 Pro",
         u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        c.plant();
        const diag::OsVersionInfo info = diag::QueryOsVersion();
        EXPECT_EQ(info.productName, c.productName);
        EXPECT_EQ(info.displayVersion, c.displayVersion);
        EXPECT_EQ(info.updateRevision, c.updateRevision);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(SystemProbesTest, CurrentVersionIsReadInThe64BitView) {
    diag::QueryOsVersion();
    bool found = false;
    for (const fake::RegOpenRecord& open : fake::RegOpens()) {
        if (open.root != RegRoot::LocalMachine || open.path != kCurrentVersion) continue;
        found = true;
        EXPECT_FALSE(open.create);
        EXPECT_TRUE(open.used64BitView);
        EXPECT_EQ(open.access & os::KEY_WOW64_64KEY, os::KEY_WOW64_64KEY);
        EXPECT_EQ(open.access & os::KEY_SET_VALUE, 0u) << "read access only";
    }
    EXPECT_TRUE(found);
}

TEST_F(SystemProbesTest, MissingOrFailingRtlGetVersionGivesZeros) {
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"export missing", [] { fake::RemoveExport(u"ntdll.dll", "RtlGetVersion"); }},
        {"call fails", [] { fake::SetRtlVersion(static_cast<std::int32_t>(0xC0000001u), 10, 0, 22631); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        SetVersionString(u"ProductName", u"Windows 10 Pro");
        c.plant();
        const diag::OsVersionInfo info = diag::QueryOsVersion();
        EXPECT_EQ(info.major, 0u);
        EXPECT_EQ(info.minor, 0u);
        EXPECT_EQ(info.build, 0u);
        EXPECT_EQ(info.productName, u"Windows 10 Pro") << "no build number, no Windows 11 rule";
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(SystemProbesTest, MissingOrDeniedVersionKeyLeavesTheTextsEmpty) {
    fake::SetRtlVersion(0, 10, 0, 22631);
    SetVersionString(u"ProductName", u"Windows 10 Pro");
    fake::DenyKey(RegRoot::LocalMachine, kCurrentVersion);
    diag::OsVersionInfo info = diag::QueryOsVersion();
    EXPECT_EQ(info.build, 22631u);
    EXPECT_EQ(info.productName, u"");

    fake::Reset();
    fake::DeleteRegKey(RegRoot::LocalMachine, kCurrentVersion);
    info = diag::QueryOsVersion();
    EXPECT_EQ(info.major, 10u);
    EXPECT_EQ(info.productName, u"");
    EXPECT_EQ(info.displayVersion, u"");
    EXPECT_EQ(info.updateRevision, u"");
}

TEST_F(SystemProbesTest, CpuNameIsReturnedAsStoredOrUnknown) {
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::u16string_view expected;
    };
    const std::vector<Case> cases = {
        {"name with leading blanks",
         [] {
             fake::SetRegString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString",
                                u"        Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz  ");
         },
         u"        Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz  "},
        {"no key", [] {}, u"unknown"},
        {"key without the value", [] { fake::CreateRegKey(RegRoot::LocalMachine, kCpuKey); }, u"unknown"},
        {"empty value",
         [] { fake::SetRegString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", u""); }, u"unknown"},
        {"expandable string",
         [] { fake::SetRegExpandString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", u"AMD Ryzen"); },
         u"unknown"},
        {"number", [] { fake::SetRegDword(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", 1); }, u"unknown"},
        {"longer than the buffer",
         [] {
             fake::SetRegString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", std::u16string(300, u'c'));
         },
         u"unknown"},
        {"key denied",
         [] {
             fake::SetRegString(RegRoot::LocalMachine, kCpuKey, u"ProcessorNameString", u"AMD Ryzen");
             fake::DenyKey(RegRoot::LocalMachine, kCpuKey);
         },
         u"unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        c.plant();
        EXPECT_EQ(diag::QueryCpuName(), c.expected);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(SystemProbesTest, HardwareNameJoinsMakerAndProduct) {
    struct Case {
        const char* name;
        std::optional<std::u16string_view> maker;    // nothing: value absent
        std::optional<std::u16string_view> product;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {"both", u"LENOVO", u"20KH006MGE", u"LENOVO 20KH006MGE"},
        {"blanks kept as stored", u" Dell Inc. ", u"XPS 13", u" Dell Inc.  XPS 13"},
        {"empty maker", u"", u"Surface Pro", u"Surface Pro"},
        {"maker missing", std::nullopt, u"Surface Pro", u"Surface Pro"},
        {"empty product", u"LENOVO", u"", u"unknown"},
        {"product missing", u"LENOVO", std::nullopt, u"unknown"},
        {"both missing", std::nullopt, std::nullopt, u"unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        fake::CreateRegKey(RegRoot::LocalMachine, kBiosKey);
        if (c.maker) fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemManufacturer", *c.maker);
        if (c.product) fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", *c.product);
        EXPECT_EQ(diag::QueryHardwareName(), c.expected);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(SystemProbesTest, HardwareNameFallsBackWhenTheKeyOrTypesAreWrong) {
    EXPECT_EQ(diag::QueryHardwareName(), u"unknown") << "no BIOS key";

    fake::SetRegDword(RegRoot::LocalMachine, kBiosKey, u"SystemManufacturer", 7);
    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", u"OptiPlex");
    EXPECT_EQ(diag::QueryHardwareName(), u"OptiPlex") << "a maker of the wrong type counts as empty";

    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemManufacturer", u"Dell");
    fake::SetRegExpandString(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", u"OptiPlex");
    EXPECT_EQ(diag::QueryHardwareName(), u"unknown");

    fake::SetRegString(RegRoot::LocalMachine, kBiosKey, u"SystemProductName", u"OptiPlex");
    fake::DenyKey(RegRoot::LocalMachine, kBiosKey);
    EXPECT_EQ(diag::QueryHardwareName(), u"unknown");
}

}  // namespace
