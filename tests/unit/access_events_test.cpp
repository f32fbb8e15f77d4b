// What screen readers are told as it happens: each kind of change raises its
// WinEvent on the right child of the client area, whatever made the change,
// and nothing is told while the popup is hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/popup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/requests.h"
#include "fake_os/fake_access.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"

namespace {

using apptest::AppTest;
using apptest::PackedWords;

os::WindowHandle Main() { return core::State().mainWindow; }

std::intptr_t Send(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return app::WindowProc(Main(), message, wParam, lParam);
}

struct Told {
    std::uint32_t event;
    std::int32_t child;
    friend bool operator==(const Told&, const Told&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Told& t) {
        return out << "{0x" << std::hex << t.event << std::dec << ", child " << t.child << "}";
    }
};

// What was told since the last call, each on the popup's client area.
std::vector<Told> TakeTold() {
    std::vector<Told> out;
    for (const fake::WinEvent& e : fake::WinEvents()) {
        EXPECT_EQ(e.window, Main());
        EXPECT_EQ(e.objectId, os::OBJID_CLIENT);
        out.push_back({e.event, e.childId});
    }
    fake::ForgetWinEvents();
    return out;
}

constexpr std::uint32_t kValue = os::EVENT_OBJECT_VALUECHANGE;
constexpr std::uint32_t kState = os::EVENT_OBJECT_STATECHANGE;
constexpr std::uint32_t kName = os::EVENT_OBJECT_NAMECHANGE;
constexpr std::uint32_t kFocus = os::EVENT_OBJECT_FOCUS;
// Children of the main page.
constexpr std::int32_t kWarmth = 2, kBrightness = 3, kRow = 5, kStatus = 6, kVeil = 10;

class WinEventsTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

TEST_F(WinEventsTest, AShowingTellsTheFocusAndEachKindOfChangeItsOwnEvent) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  app::ShowPopup();
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kFocus, kVeil}}));

                  // A drag: each step that moves the readout.
                  Send(os::WM_LBUTTONDOWN, 0, PackedWords(80, 250));
                  EXPECT_TRUE(TakeTold().empty()) << "a press moves nothing";
                  Send(os::WM_MOUSEMOVE, 0, PackedWords(80, 240));
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kValue, kWarmth}}));
                  Send(os::WM_LBUTTONUP, 0, PackedWords(80, 240));

                  // The wheel over the brightness, and a key.
                  const fake::WindowRecord* w = fake::Window(Main());
                  Send(os::WM_MOUSEWHEEL, static_cast<std::uintptr_t>(PackedWords(0, -os::WHEEL_DELTA)),
                       PackedWords(w->x + 240, w->y + 200));
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kValue, kBrightness}}));
                  fake::SetCursorPos(w->x + 240, w->y + 200);
                  Send(os::WM_KEYDOWN, os::VK_DOWN, 1);
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kValue, kBrightness}}));

                  // VEIL switches.
                  Send(os::WM_LBUTTONDOWN, 0, PackedWords(160, 503));
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kState, kVeil}}));
                  // A preset moves both sliders (VEIL is on already).
                  Send(os::WM_LBUTTONDOWN, 0, PackedWords(250, 447));
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kValue, kWarmth}, {kValue, kBrightness}}));

                  // The keyboard focus moves.
                  Send(os::WM_KEYDOWN, os::VK_TAB, 1);
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kFocus, 1}}));

                  // The PWM-safe row comes: it shows, and the strip's text is its status.
                  s.pwmSafe.available = true;
                  core::RequestRepaint();
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{os::EVENT_OBJECT_SHOW, kRow}, {kName, kStatus}}));
                  // Switched on: the row's state and the status line.
                  s.pwmSafe.modeOn = true;
                  core::RequestRepaint();
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kState, kRow}, {kName, kStatus}}));
                  // A repaint that changes nothing tells nothing.
                  core::RequestRepaint();
                  EXPECT_TRUE(TakeTold().empty());
              }),
              0);
}

TEST_F(WinEventsTest, AChangeFromOutsideThePopupIsToldLikeOneFromIt) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  app::ShowPopup();
                  TakeTold();
                  // What a hotkey or the schedule does: change the state, then the repaint step.
                  s.filter.warmth = 0.7;
                  s.filter.enabled = true;
                  core::RequestRepaint();
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kValue, kWarmth}, {kState, kVeil}}));
              }),
              0);
}

TEST_F(WinEventsTest, ThePageChangingRebuildsTheTreeAndItsRowsAreTold) {
    ASSERT_EQ(Run([] {
                  app::ShowPopup();
                  TakeTold();
                  Send(os::WM_LBUTTONDOWN, 0, PackedWords(292, 29));  // the gear
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{os::EVENT_OBJECT_REORDER, os::CHILDID_SELF}, {kFocus, 1}}));
                  Send(os::WM_LBUTTONDOWN, 0, PackedWords(160, 153));  // LAUNCH AT STARTUP
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kState, 2}}));
                  Send(os::WM_LBUTTONDOWN, 0, PackedWords(160, 303));  // AUTO AT NIGHT: OFF -> SUNSET
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kValue, 5}}));
              }),
              0);
}

TEST_F(WinEventsTest, NothingIsToldWhileHiddenAndAShowingStartsFromWhatItShows) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  // Hidden from the start: a change made now reaches no screen reader.
                  s.filter.enabled = true;
                  core::RequestRepaint();
                  Send(os::WM_KEYDOWN, os::VK_TAB, 1);
                  EXPECT_TRUE(TakeTold().empty());
                  app::ShowPopup();
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kFocus, kVeil}})) << "no change heard from before";
                  app::HidePopup(Main());
                  s.filter.warmth = 0.1;
                  core::RequestRepaint();
                  EXPECT_TRUE(TakeTold().empty());
                  fake::Advance(300);
                  app::ShowPopup();
                  EXPECT_EQ(TakeTold(), (std::vector<Told>{{kFocus, kVeil}}));
              }),
              0);
}

}  // namespace
