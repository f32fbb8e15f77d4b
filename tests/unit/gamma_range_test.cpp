#include "color/gamma_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/product.h"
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
           app::kSupportEmail + u".";
}

class GammaRangeTest : public testsupport::MachineTest {
protected:
    void TearDown() override {
        MachineTest::TearDown();
        EXPECT_TRUE(app::State().eventLog.lines.empty()) << "nothing here writes to the log";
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
    const std::u16string tail = u"Need help? Email " + std::u16string(app::kSupportEmail) + u".";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_FALSE(std::u16string_view(app::kSupportEmail).empty());
}

}  // namespace
