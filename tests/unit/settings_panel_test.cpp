// The settings page: header, the rows in each state, and the copy button on
// both sides of the end of its confirmation.
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_diagnostics_state.h"
#include "paint_test_support.h"
#include "ui/settings_panel.h"

namespace {

using fake::DrawKind;
using painttest::kCentred;
using painttest::kLeftMiddle;
using painttest::kRightMiddle;
using painttest::PaintTest;

constexpr os::ColorRef kWhite = os::Rgb(255, 255, 255);

class SettingsPanelTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        core::State().panelPage = core::PanelPage::SettingsPage;
    }

    static void ExpectNotCopied() {
        const fake::DrawCall& button = Find(DrawKind::RoundRect, {24, 462, 296, 516});
        EXPECT_EQ(button.cornerWidth, 16);
        EXPECT_EQ(button.brush.color, os::Rgb(22, 22, 22));
        EXPECT_EQ(button.pen.color, os::Rgb(12, 12, 12));
        const fake::DrawCall& text = Find(DrawKind::Text, {24, 462, 296, 516});
        EXPECT_EQ(text.text, u"COPY FEEDBACK FOR SUPPORT");
        EXPECT_EQ(text.color, kWhite);
        EXPECT_EQ(text.font, core::State().fontRow);
        EXPECT_EQ(text.mode, kCentred);
    }
};

TEST_F(SettingsPanelTest, HeaderTitleAndClose) {
    Paint();
    EXPECT_EQ(Find(DrawKind::FillRect, {0, 0, 320, 56}).color, os::Rgb(25, 25, 25));
    ExpectText(FindText(u"SETTINGS"), {22, 0, 240, 56}, kWhite, core::State().fontTitle, kLeftMiddle);
    ExpectText(FindText(u"CLOSE"), {252, 18, 300, 42}, os::Rgb(255, 0, 0), core::State().fontSmall, kCentred);
    EXPECT_FALSE(Has(DrawKind::RoundRect, {252, 18, 300, 42})) << "CLOSE has no frame";
    EXPECT_EQ(FindText(u"\uE713"), nullptr);
}

TEST_F(SettingsPanelTest, RowsShowTheirFlagsInWhiteEitherWay) {
    const struct {
        const char16_t* label;
        bool core::AppState::*flag;
        std::int32_t top;
    } rows[] = {
        {u"LAUNCH AT STARTUP", &core::AppState::launchAtStartup, 132},
        {u"ALLOW EXTREME DIM", &core::AppState::allowExtremeDim, 182},
        {u"LEGACY MODE", &core::AppState::useLegacyGamma, 232},
    };
    for (int on = -1; on < 3; ++on) {  // all off, then each one on alone
        for (int i = 0; i < 3; ++i) core::State().*(rows[i].flag) = i == on;
        Paint();
        std::size_t lastFrame = 0, firstText = fake::DrawCalls().size();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(fake::ToUtf8(rows[i].label));
            const std::int32_t top = rows[i].top, bottom = top + 42;
            const fake::DrawCall& frame = Find(DrawKind::RoundRect, {24, top, 296, bottom});
            EXPECT_EQ(frame.cornerWidth, 12);
            EXPECT_EQ(frame.brush.color, os::Rgb(22, 22, 22));
            EXPECT_EQ(frame.pen.color, os::Rgb(44, 44, 44));
            EXPECT_EQ(frame.pen.width, 1);
            const fake::DrawCall& label = Find(DrawKind::Text, {36, top, 226, bottom});
            EXPECT_EQ(label.text, rows[i].label);
            EXPECT_EQ(label.color, kWhite);
            EXPECT_EQ(label.font, core::State().fontRow);
            EXPECT_EQ(label.mode, kLeftMiddle);
            const fake::DrawCall& value = Find(DrawKind::Text, {226, top, 284, bottom});
            EXPECT_EQ(value.text, i == on ? u"ON" : u"OFF");
            EXPECT_EQ(value.color, kWhite);
            EXPECT_EQ(value.font, core::State().fontRow);
            EXPECT_EQ(value.mode, kRightMiddle);
            lastFrame = std::max(lastFrame, static_cast<std::size_t>(&frame - fake::DrawCalls().data()));
            firstText = std::min(firstText, static_cast<std::size_t>(&label - fake::DrawCalls().data()));
        }
        EXPECT_LT(lastFrame, firstText) << "the three frames come before the texts";
    }
}

TEST_F(SettingsPanelTest, NothingIsDrawnBetweenTheRowsAndTheCopyButton) {
    Paint();
    for (const fake::DrawCall& c : fake::DrawCalls()) {
        if (c.kind == DrawKind::BitBlt || painttest::operator==(c.rect, {0, 0, 320, 540})) continue;
        // Between HOTKEYS (332..374) and PAUSE FOR FULL SCREEN (382..424), and between it and the button.
        const bool overlaps = (c.rect.top < 382 && c.rect.bottom > 374) || (c.rect.top < 462 && c.rect.bottom > 424);
        EXPECT_FALSE(overlaps) << fake::ToUtf8(c.text) << " " << painttest::Describe(c.rect);
    }
}


TEST_F(SettingsPanelTest, CopyButtonBeforeAnyCopyWhateverTheClock) {
    for (const std::uint64_t tick : {std::uint64_t{0}, std::uint64_t{5}, fake::kDefaultTick}) {
        fake::SetTickCount(tick);
        core::State().copiedUntil = 0;
        Paint();
        ExpectNotCopied();
        EXPECT_EQ(FindText(u"COPIED"), nullptr);
    }
}

TEST_F(SettingsPanelTest, CopiedLookLastsUntilTheExactEndOfItsTime) {
    const std::uint64_t until = fake::kDefaultTick + 5000;
    core::State().copiedUntil = until;
    const struct {
        std::uint64_t now;
        bool copied;
    } moments[] = {{fake::kDefaultTick, true}, {until - 1, true}, {until, false}, {until + 100, false}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.now);
        fake::SetTickCount(m.now);
        Paint();
        if (!m.copied) {
            ExpectNotCopied();
            EXPECT_EQ(FindText(u"COPIED"), nullptr);
            continue;
        }
        const fake::DrawCall& button = Find(DrawKind::RoundRect, {24, 462, 296, 516});
        EXPECT_EQ(button.brush.color, os::Rgb(18, 36, 22));
        EXPECT_EQ(button.pen.color, os::Rgb(10, 24, 14));
        ExpectText(FindText(u"COPIED"), {36, 468, 284, 490}, os::Rgb(120, 230, 150), core::State().fontRow,
                   kLeftMiddle);
        const fake::DrawCall& hint = Find(DrawKind::Text, {36, 490, 284, 510});
        EXPECT_EQ(hint.text, u"PASTE INTO AN EMAIL TO SUPPORT@DUSKVEIL.APP");
        EXPECT_EQ(hint.color, os::Rgb(110, 200, 130));
        // Wider than its box in fontSmall's 12 units: the address at its end must not be cut off.
        ExpectShrunkToFit(&hint, core::State().fontSmall);
        EXPECT_EQ(hint.mode, kLeftMiddle);
        EXPECT_EQ(FindText(u"COPY FEEDBACK FOR SUPPORT"), nullptr);
    }
}

TEST_F(SettingsPanelTest, TheExpiryTimerRepaintsTheButtonBackToNormal) {
    // As the support copy leaves it: copied until +5000, the expiry timer at +5100.
    core::State().copiedUntil = fake::kDefaultTick + 5000;
    os::SetTimer(window_, 3, 5100);
    const int before = fake::Invalidations(window_);
    fake::Advance(5100);
    EXPECT_GT(fake::Invalidations(window_), before);
    Paint();
    ExpectNotCopied();
}

TEST(CopiedLook, IsOnOnlyWhileNowIsBeforeTheEnd) {
    EXPECT_FALSE(ui::CopiedLookActive(0, 0));
    EXPECT_TRUE(ui::CopiedLookActive(10, 9));
    EXPECT_FALSE(ui::CopiedLookActive(10, 10));
    EXPECT_FALSE(ui::CopiedLookActive(10, 11));
}

}  // namespace

namespace {

// AUTO AT NIGHT: one line while off, like the rows above; with the schedule
// on, the mode and, in the small font below it, today's times.
TEST_F(SettingsPanelTest, TheScheduleRowShowsItsModeAndWhileOnTodaysTimes) {
    fake::SetClock(static_cast<std::uint64_t>(fake::detail::DaysFromCivil(2025, 12, 21)) * 86400 + 9 * 3600, 60);
    fake::SetDynamicTimeZone(os::TIME_ZONE_ID_STANDARD, u"W. Europe Standard Time", -60);
    const struct {
        core::ScheduleMode mode;
        const char16_t* value;
        const char16_t* today;  // nullptr: no second line
    } cases[] = {
        {core::ScheduleMode::Off, u"OFF", nullptr},
        {core::ScheduleMode::Times, u"TIMES", u"ON 21:00 \u00B7 OFF 07:00"},
        // Berlin, the zone's place: +3 degrees at 15:19:40, -6 at 07:33:21 (Astronomy Engine).
        {core::ScheduleMode::Sun, u"SUNSET", u"ON 15:20 \u00B7 OFF 07:33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fake::ToUtf8(c.value));
        core::State().schedule.mode = c.mode;
        core::State().scheduleState = {};
        Paint();
        const fake::DrawCall& frame = Find(DrawKind::RoundRect, {24, 282, 296, 324});
        EXPECT_EQ(frame.brush.color, os::Rgb(22, 22, 22));
        EXPECT_EQ(frame.pen.color, os::Rgb(44, 44, 44));
        const os::Rect labelRect = c.today ? os::Rect{36, 286, 180, 304} : os::Rect{36, 282, 180, 324};
        const os::Rect valueRect = c.today ? os::Rect{180, 286, 284, 304} : os::Rect{180, 282, 284, 324};
        const fake::DrawCall& label = Find(DrawKind::Text, labelRect);
        const fake::DrawCall& value = Find(DrawKind::Text, valueRect);
        EXPECT_EQ(label.text, u"AUTO AT NIGHT");
        EXPECT_EQ(label.font, core::State().fontRow);
        EXPECT_EQ(label.mode, kLeftMiddle);
        EXPECT_EQ(value.text, c.value);
        EXPECT_EQ(value.font, core::State().fontRow);
        EXPECT_EQ(value.mode, kRightMiddle);
        if (!c.today) {
            for (const std::u16string& text : Texts()) EXPECT_EQ(text.find(u"ON "), std::u16string::npos) << fake::ToUtf8(text);
            continue;
        }
        const fake::DrawCall* today = FindText(c.today);
        ASSERT_NE(today, nullptr);
        EXPECT_TRUE(painttest::operator==(today->rect, {36, 304, 284, 320}));
        EXPECT_EQ(today->font, core::State().fontSmall);
        EXPECT_EQ(today->color, os::Rgb(150, 150, 150));
    }
}

}  // namespace
