// The cursor tint follows the user's own cursors: a new pointer scheme, colour
// or size in Windows' settings, or a new scale of the primary display, while
// the program runs, through the real window procedure.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/window_proc.h"
#include "app_test_support.h"
#include "color/cursor_tint.h"
#include "color/magnification_backend.h"
#include "core/app_state.h"
#include "core/format.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_os.h"
#include "fake_os/fake_popup.h"
#include "os/win_constants.h"

namespace {

using apptest::AppTest;
using apptest::Logged;

constexpr std::uint32_t kArrow = 32512;
constexpr char16_t kSchemeLine[] = u"System cursors changed (pointer scheme) - taking the tint's base cursors again";
constexpr char16_t kSizeLine[] = u"System cursors changed (pointer size) - taking the tint's base cursors again";

// The user's larger pointer: 48 x 48, opaque white on a transparent ground.
fake::CursorImage LargeWhiteCursor() {
    fake::CursorImage image;
    image.width = image.height = 48;
    image.hotspotX = 5;
    image.hotspotY = 7;
    image.pixels.assign(48 * 48, 0);
    image.mask.assign(6 * 48, 0);
    for (std::int32_t y = 0; y < 48; ++y) {
        for (std::int32_t x = 0; x < 48; ++x) {
            const bool body = x >= 8 && x < 40 && y >= 8 && y < 40;
            image.pixels[static_cast<std::size_t>(y * 48 + x)] = body ? 0xFFFFFFFFu : 0u;
            if (!body) image.mask[static_cast<std::size_t>(y * 6 + x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
    }
    return image;
}

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return app::WindowProc(core::State().mainWindow, message, wParam, lParam);
}

// Pure red at 60 %: a white pixel becomes 0xFF990000, and tinting a tint would give 0xFF5C0000.
void TintOn() {
    core::State().filter = {true, 1.0, 0.6};
    color::ApplyFilter();
}

int LinesLogged(std::u16string_view message) {
    int n = 0;
    for (const std::u16string& m : testsupport::LoggedMessages()) n += m == message ? 1 : 0;
    return n;
}

class CursorFollowTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(CursorFollowTest, ANewPointerSchemeIsCapturedAgainAndTheTintPutBackOnIt) {
    ASSERT_EQ(Run([] {
                  TintOn();
                  ASSERT_EQ(fake::ReplacedSystemCursor(kArrow)->width, 32);
                  fake::SetStandardCursor(kArrow, LargeWhiteCursor());
                  const int captures = fake::CreateIconIndirectCalls();
                  fake::ChangeUserCursors(os::SPI_SETCURSORS);
                  const auto tinted = fake::ReplacedSystemCursor(kArrow);
                  ASSERT_TRUE(tinted.has_value()) << "the tint is back at once";
                  EXPECT_EQ(tinted->width, 48);
                  EXPECT_EQ(tinted->hotspotX, 5u);
                  EXPECT_EQ(tinted->Pixel(20, 20), 0xFF990000u);
                  EXPECT_TRUE(core::State().cursorsTinted);
                  EXPECT_GT(fake::CreateIconIndirectCalls(), captures);
                  EXPECT_EQ(LinesLogged(kSchemeLine), 1);
                  // The next slider move tints the new cursors, not the old shapes.
                  core::State().filter.brightness = 0.5;
                  color::ApplyFilter();
                  EXPECT_EQ(fake::ReplacedSystemCursor(kArrow)->width, 48);
              }),
              0);
}

TEST_F(CursorFollowTest, WithTheFilterOffTheCopiesGoAndTheNextTintTakesTheNewCursors) {
    ASSERT_EQ(Run([] {
                  TintOn();
                  core::State().filter.enabled = false;
                  color::ApplyFilter();
                  ASSERT_FALSE(core::State().cursorsTinted);
                  const int reloads = fake::ReloadSystemCursorsCalls();
                  fake::SetStandardCursor(kArrow, LargeWhiteCursor());
                  fake::ChangeUserCursors(os::SPI_SETCURSORS);
                  EXPECT_FALSE(core::State().baseCursorsCaptured);
                  EXPECT_FALSE(fake::ReplacedSystemCursor(kArrow).has_value()) << "no tint while the filter is off";
                  EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads) << "nothing of ours to take off";
                  TintOn();
                  EXPECT_EQ(fake::ReplacedSystemCursor(kArrow)->width, 48);
              }),
              0);
}

// Windows may load a new size without dropping the cursors the program set; a
// capture then would take the tinted copies and tint them again.
TEST_F(CursorFollowTest, AfterASizeChangeTheUsersCursorsGoBackBeforeTheCaptureSoNoTintCompounds) {
    ASSERT_EQ(Run([] {
                  TintOn();
                  fake::SetStandardCursor(kArrow, LargeWhiteCursor());
                  const int reloads = fake::ReloadSystemCursorsCalls();
                  fake::ChangeUserCursors(os::SPI_SETCURSORBASESIZE, false);
                  EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads + 1);
                  const auto tinted = fake::ReplacedSystemCursor(kArrow);
                  ASSERT_TRUE(tinted.has_value());
                  EXPECT_EQ(tinted->width, 48);
                  EXPECT_EQ(tinted->Pixel(20, 20), 0xFF990000u) << "tinted once, from the user's own";
                  EXPECT_EQ(LinesLogged(kSizeLine), 1);
              }),
              0);
}

TEST_F(CursorFollowTest, TheProgramsOwnCursorReloadIsNotFollowedSoNothingLoops) {
    fake::AnnounceCursorReloads();
    ASSERT_EQ(Run([] {
                  // Start-up's reset was announced too, before anything was captured.
                  TintOn();
                  // VEIL off: our SPI_SETCURSORS announces itself and is ignored.
                  core::State().filter.enabled = false;
                  int reloads = fake::ReloadSystemCursorsCalls();
                  color::ApplyFilter();
                  EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads + 1);
                  EXPECT_TRUE(core::State().baseCursorsCaptured) << "our own reload dropped nothing";
                  EXPECT_TRUE(testsupport::LoggedMessages().back().find(u"System cursors") == std::u16string::npos);
                  // A real change that makes us reload once (the size) is followed once.
                  TintOn();
                  reloads = fake::ReloadSystemCursorsCalls();
                  fake::ChangeUserCursors(os::SPI_SETCURSORBASESIZE, false);
                  EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads + 1);
                  EXPECT_EQ(LinesLogged(kSizeLine), 1);
                  EXPECT_TRUE(core::State().cursorsTinted);
                  EXPECT_FALSE(core::State().reloadingCursors);
              }),
              0);
}

TEST_F(CursorFollowTest, ANewScaleOfThePrimaryDisplayIsFollowedOnTheNoticesItComesWith) {
    ASSERT_EQ(Run([] {
                  TintOn();
                  fake::MonitorRecord* primary = fake::FindMonitor(fake::Monitors().front().handle);
                  ASSERT_NE(primary, nullptr);
                  EXPECT_EQ(core::State().baseCursorsDpi, 96u);
                  // Notices that change nothing: no capture.
                  Send(os::WM_SETTINGCHANGE, 0);
                  Send(os::WM_DISPLAYCHANGE);
                  fake::Advance(300);
                  EXPECT_FALSE(apptest::Logged(
                      u"System cursors changed (primary display at 96 dpi) - taking the tint's base cursors again"));
                  const struct {
                      const char* name;
                      std::uint32_t dpi;
                      std::function<void()> notice;
                  } cases[] = {
                      {"display change", 144, [] {
                           Send(os::WM_DISPLAYCHANGE);
                           fake::Advance(300);
                       }},
                      {"window DPI change", 120, [] { Send(os::WM_DPICHANGED, (120u << 16) | 120u, 0); }},
                      {"another setting", 192, [] { Send(os::WM_SETTINGCHANGE, 0x0043); }},
                  };
                  for (const auto& c : cases) {
                      SCOPED_TRACE(c.name);
                      primary->dpi = c.dpi;
                      fake::SetStandardCursor(kArrow, LargeWhiteCursor());
                      const int reads = fake::GetDpiForMonitorCalls();
                      c.notice();
                      EXPECT_EQ(fake::GetDpiForMonitorCalls(), reads + 1) << "one read for the follow and the capture";
                      EXPECT_EQ(core::State().baseCursorsDpi, c.dpi);
                      EXPECT_EQ(fake::ReplacedSystemCursor(kArrow)->width, 48);
                      EXPECT_TRUE(Logged(core::Format(
                          u"System cursors changed (primary display at %u dpi) - taking the tint's base cursors again",
                          c.dpi)));
                  }
              }),
              0);
}

TEST_F(CursorFollowTest, NoticesBeforeAnyTintTouchNothing) {
    ASSERT_EQ(Run([] {
                  const int reloads = fake::ReloadSystemCursorsCalls();
                  fake::FindMonitor(fake::Monitors().front().handle)->dpi = 144;
                  fake::ChangeUserCursors(os::SPI_SETCURSORS);
                  fake::ChangeUserCursors(os::SPI_SETCURSORBASESIZE);
                  Send(os::WM_SETTINGCHANGE, 0);
                  EXPECT_EQ(fake::ReloadSystemCursorsCalls(), reloads);
                  EXPECT_FALSE(core::State().baseCursorsCaptured);
                  for (const std::u16string& m : testsupport::LoggedMessages())
                      EXPECT_EQ(m.find(u"System cursors"), std::u16string::npos) << fake::ToUtf8(m);
              }),
              0);
}

}  // namespace
