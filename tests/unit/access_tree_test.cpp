// The popup's accessible tree as its IAccessible reports it: the children of
// each page in a few states (roles, names, values, states), where they are on
// the screen at 96 and 144 dpi, what a point hits, navigation, the default
// action of each kind of control, and the WM_GETOBJECT answer through oleacc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/accessible_tree.h"
#include "app/popup.h"
#include "app/window_proc.h"
#include "app_test_support.h"
#include "core/app_state.h"
#include "core/messages.h"
#include "fake_os/fake_access.h"
#include "fake_os/fake_os.h"
#include "os/win_constants.h"
#include "ui/keyboard_focus.h"

namespace {

using apptest::AppTest;

os::WindowHandle Main() { return core::State().mainWindow; }

constexpr std::uint32_t kPush = os::ROLE_SYSTEM_PUSHBUTTON;
constexpr std::uint32_t kCheck = os::ROLE_SYSTEM_CHECKBUTTON;
constexpr std::uint32_t kSlider = os::ROLE_SYSTEM_SLIDER;
constexpr std::uint32_t kText = os::ROLE_SYSTEM_STATICTEXT;
constexpr std::uint32_t kFocusable = os::STATE_SYSTEM_FOCUSABLE;
constexpr std::uint32_t kFocused = os::STATE_SYSTEM_FOCUSED | os::STATE_SYSTEM_FOCUSABLE;
constexpr std::uint32_t kChecked = os::STATE_SYSTEM_CHECKED;
constexpr std::uint32_t kHidden = os::STATE_SYSTEM_INVISIBLE;
constexpr std::uint32_t kReadOnly = os::STATE_SYSTEM_READONLY;

struct Child {
    std::uint32_t role;
    std::u16string name;
    std::u16string value;
    std::uint32_t state;
    std::u16string action;

    friend bool operator==(const Child&, const Child&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Child& c) {
        return out << "{role " << c.role << ", '" << fake::ToUtf8(c.name) << "', '" << fake::ToUtf8(c.value)
                   << "', state 0x" << std::hex << c.state << std::dec << ", '" << fake::ToUtf8(c.action) << "'}";
    }
};

std::vector<Child> Tree() {
    std::vector<Child> out;
    for (std::int32_t id = 1; id <= app::AccessibleChildCount(); ++id) {
        app::AccessibleItem item;
        EXPECT_TRUE(app::DescribeAccessible(id, item)) << id;
        out.push_back({item.role, item.name, item.value, item.state, item.defaultAction});
    }
    return out;
}

const std::u16string kHint = u"\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%";
const std::u16string kBanner = u"\u26A0 COLORS BLOCKED BY WINDOWS. CLICK TO FIX";

class AccessibleTreeTest : public AppTest {
protected:
    void TearDown() override { ExpectNothingLeaked(); }
};

struct TreeCase {
    const char* name;
    void (*set)(core::AppState&);
    std::vector<Child> children;
};

TEST_F(AccessibleTreeTest, EachPageListsItsControlsInReadingOrderWithTheirStateNow) {
    const TreeCase cases[] = {
        {"main page at start", [](core::AppState&) {},
         {{kPush, u"Settings", u"", kFocusable, u"Press"},
          {kSlider, u"Warmth", u"3,998K", kFocusable, u""},
          {kSlider, u"Brightness", u"100%", kFocusable, u""},
          {kPush, kBanner, u"", kHidden | kFocusable, u"Press"},
          {kCheck, u"PWM-safe mode", u"", kHidden | kFocusable, u"Check"},
          {kText, kHint, u"", kReadOnly, u""},
          {kPush, u"Day", u"", kFocusable, u"Press"},
          {kPush, u"Evening", u"", kFocusable, u"Press"},
          {kPush, u"Night", u"", kFocusable, u"Press"},
          {kCheck, u"Veil", u"", kFocused, u"Check"},
          {kText, u"Paused", u"", kHidden | kReadOnly, u""}}},
        {"main page: on, NIGHT, dimmed, display locked",
         [](core::AppState& s) {
             s.filter = {true, 1.0, 0.29};
             s.pwmSafe.modeOn = s.pwmSafe.available = s.pwmSafe.locked = true;
         },
         {{kPush, u"Settings", u"", kFocusable, u"Press"},
          {kSlider, u"Warmth", u"0K", kFocusable, u""},
          {kSlider, u"Brightness", u"28%", kFocusable, u""},
          {kPush, kBanner, u"", kHidden | kFocusable, u"Press"},
          {kCheck, u"PWM-safe mode", u"", kChecked | kFocusable, u"Uncheck"},
          {kText, u"DISPLAY LOCKED AT 100%", u"", kReadOnly, u""},
          {kPush, u"Day", u"", kFocusable, u"Press"},
          {kPush, u"Evening", u"", kFocusable, u"Press"},
          {kPush, u"Night", u"", kFocusable, u"Press"},
          {kCheck, u"Veil", u"", kChecked | kFocused, u"Uncheck"},
          {kText, u"Paused", u"", kHidden | kReadOnly, u""}}},
        {"main page: on, paused for an hour",
         [](core::AppState& s) {
             s.filter.enabled = true;
             s.pause.hourActive = true;
             s.pause.hourEndsMinute = 14 * 60 + 32;
         },
         {{kPush, u"Settings", u"", kFocusable, u"Press"},
          {kSlider, u"Warmth", u"3,998K", kFocusable, u""},
          {kSlider, u"Brightness", u"100%", kFocusable, u""},
          {kPush, kBanner, u"", kHidden | kFocusable, u"Press"},
          {kCheck, u"PWM-safe mode", u"", kHidden | kFocusable, u"Check"},
          {kText, kHint, u"", kReadOnly, u""},
          {kPush, u"Day", u"", kFocusable, u"Press"},
          {kPush, u"Evening", u"", kFocusable, u"Press"},
          {kPush, u"Night", u"", kFocusable, u"Press"},
          {kCheck, u"Veil", u"", kChecked | kFocused, u"Uncheck"},
          {kText, u"Paused, until 14:32", u"", kReadOnly, u""}}},
        {"main page: the gamma-fix banner takes the strip",
         [](core::AppState& s) { s.useLegacyGamma = s.rampRejected = s.pwmSafe.available = true; },
         {{kPush, u"Settings", u"", kFocusable, u"Press"},
          {kSlider, u"Warmth", u"3,998K", kFocusable, u""},
          {kSlider, u"Brightness", u"100%", kFocusable, u""},
          {kPush, kBanner, u"", kFocusable, u"Press"},
          {kCheck, u"PWM-safe mode", u"", kHidden | kFocusable, u"Check"},
          {kText, kHint, u"", kHidden | kReadOnly, u""},
          {kPush, u"Day", u"", kFocusable, u"Press"},
          {kPush, u"Evening", u"", kFocusable, u"Press"},
          {kPush, u"Night", u"", kFocusable, u"Press"},
          {kCheck, u"Veil", u"", kFocused, u"Check"},
          {kText, u"Paused", u"", kHidden | kReadOnly, u""}}},
        {"settings page, rows off",
         [](core::AppState& s) { s.panelPage = core::PanelPage::SettingsPage; },
         {{kPush, u"Close", u"", kFocused, u"Press"},
          {kCheck, u"Launch at startup", u"", kFocusable, u"Check"},
          {kCheck, u"Allow extreme dim", u"", kFocusable, u"Check"},
          {kCheck, u"Legacy mode", u"", kFocusable, u"Check"},
          {kPush, u"Auto at night", u"OFF", kFocusable, u"Press"},
          {kCheck, u"Hotkeys", u"TOGGLE \u00B7 Ctrl+Alt+Shift+F9", kChecked | kFocusable, u"Uncheck"},
          {kCheck, u"Pause for full screen", u"", kFocusable, u"Check"},
          {kPush, u"Copy feedback for support", u"", kFocusable, u"Press"}}},
        {"settings page, rows on, copied, times",
         [](core::AppState& s) {
             s.panelPage = core::PanelPage::SettingsPage;
             s.launchAtStartup = s.allowExtremeDim = s.useLegacyGamma = true;
             s.pauseSettings.fullScreen = true;
             s.hotkeys.enabled = false;
             s.schedule.mode = core::ScheduleMode::Times;
             s.copiedUntil = fake::kDefaultTick + 5000;
         },
         {{kPush, u"Close", u"", kFocused, u"Press"},
          {kCheck, u"Launch at startup", u"", kChecked | kFocusable, u"Uncheck"},
          {kCheck, u"Allow extreme dim", u"", kChecked | kFocusable, u"Uncheck"},
          {kCheck, u"Legacy mode", u"", kChecked | kFocusable, u"Uncheck"},
          {kPush, u"Auto at night", u"TIMES, ON 21:00 \u00B7 OFF 07:00", kFocusable, u"Press"},
          {kCheck, u"Hotkeys", u"", kFocusable, u"Check"},
          {kCheck, u"Pause for full screen", u"", kChecked | kFocusable, u"Uncheck"},
          {kPush, u"Copied. Paste into an email to support@duskveil.app", u"", kFocusable, u"Press"}}},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        ASSERT_EQ(Run([&] {
                      app::ShowPopup();
                      c.set(core::State());
                      const std::vector<Child> tree = Tree();
                      ASSERT_EQ(tree.size(), c.children.size());
                      for (std::size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(tree[i], c.children[i]) << "child " << i + 1;
                      app::AccessibleItem self;
                      ASSERT_TRUE(app::DescribeAccessible(os::CHILDID_SELF, self));
                      EXPECT_EQ(self.role, os::ROLE_SYSTEM_CLIENT);
                      EXPECT_EQ(self.name, u"Duskveil");
                      app::AccessibleItem none;
                      EXPECT_FALSE(app::DescribeAccessible(static_cast<std::int32_t>(tree.size()) + 1, none));
                      EXPECT_FALSE(app::DescribeAccessible(-3, none));
                  }),
                  0);
    }
}

TEST_F(AccessibleTreeTest, WhileThePopupIsHiddenEveryChildIsInvisibleAndNothingHasTheFocus) {
    ASSERT_EQ(Run([] {
                  for (const Child& c : Tree()) EXPECT_NE(c.state & kHidden, 0u) << c;
                  for (const Child& c : Tree()) EXPECT_EQ(c.state & os::STATE_SYSTEM_FOCUSED, 0u) << c;
                  EXPECT_EQ(app::AccessibleFocus(), -1);
              }),
              0);
}

TEST_F(AccessibleTreeTest, LocationsAndHitsComeFromTheLayoutInScreenPixelsAtEitherDpi) {
    struct Case {
        std::uint32_t dpi;
        os::Rect veil;
        os::Rect warmth;
        os::Rect hint;
    };
    for (const Case& c : {Case{96, {24, 479, 296, 527}, {54, 93, 106, 319}, {22, 385, 298, 405}},
                          Case{144, {36, 719, 444, 791}, {81, 140, 159, 479}, {33, 578, 447, 608}}}) {
        SCOPED_TRACE(c.dpi);
        fake::Reset();
        core::ResetState();
        fake::SetWindowDpi(c.dpi);
        fake::FindMonitor(fake::Monitors()[0].handle)->dpi = c.dpi;
        ASSERT_EQ(Run([&] {
                      app::ShowPopup();
                      const fake::WindowRecord* w = fake::Window(Main());
                      const auto onScreen = [&](const os::Rect& r) {
                          return os::Rect{w->x + r.left, w->y + r.top, w->x + r.right, w->y + r.bottom};
                      };
                      const auto expectAt = [](std::int32_t id, const os::Rect& want) {
                          os::Rect got;
                          ASSERT_TRUE(app::LocateAccessible(id, got));
                          EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                                      got.bottom == want.bottom)
                              << "child " << id << ": " << got.left << " " << got.top << " " << got.right << " "
                              << got.bottom;
                      };
                      expectAt(10, onScreen(c.veil));
                      expectAt(2, onScreen(c.warmth));
                      expectAt(6, onScreen(c.hint));
                      expectAt(os::CHILDID_SELF, {w->x, w->y, w->x + w->width, w->y + w->height});
                      os::Rect unused;
                      EXPECT_FALSE(app::LocateAccessible(12, unused));

                      const os::Rect veil = onScreen(c.veil);
                      const os::Rect hint = onScreen(c.hint);
                      EXPECT_EQ(app::AccessibleAt(veil.left + 5, veil.top + 5), 10);
                      EXPECT_EQ(app::AccessibleAt(hint.left + 40, hint.top + 2), 6) << "text is found too";
                      EXPECT_EQ(app::AccessibleAt(w->x + 1, w->y + w->height - 2), os::CHILDID_SELF);
                      EXPECT_EQ(app::AccessibleAt(w->x - 1, w->y + 10), -1);
                      EXPECT_EQ(app::AccessibleAt(w->x + w->width, w->y + 10), -1);
                  }),
                  0);
    }
}

TEST_F(AccessibleTreeTest, NavigationGoesOverTheChildrenShown) {
    ASSERT_EQ(Run([] {
                  app::ShowPopup();
                  EXPECT_EQ(app::NavigateAccessible(os::CHILDID_SELF, os::NAVDIR_FIRSTCHILD), 1);
                  EXPECT_EQ(app::NavigateAccessible(os::CHILDID_SELF, os::NAVDIR_LASTCHILD), 10);
                  EXPECT_EQ(app::NavigateAccessible(3, os::NAVDIR_NEXT), 6) << "past the banner and the row";
                  EXPECT_EQ(app::NavigateAccessible(6, os::NAVDIR_PREVIOUS), 3);
                  EXPECT_EQ(app::NavigateAccessible(10, os::NAVDIR_NEXT), -1);
                  EXPECT_EQ(app::NavigateAccessible(1, os::NAVDIR_PREVIOUS), -1);
                  EXPECT_EQ(app::NavigateAccessible(1, os::NAVDIR_DOWN), -1);
                  EXPECT_EQ(app::NavigateAccessible(11, os::NAVDIR_NEXT), -1);
              }),
              0);
}

TEST_F(AccessibleTreeTest, TheDefaultActionOfEachKindPressesAsAClickDoesFromTheMessageLoop) {
    ASSERT_EQ(Run([] {
                  core::AppState& s = core::State();
                  app::ShowPopup();
                  // A check button: VEIL switches, once the press reaches the window.
                  ASSERT_TRUE(app::DoAccessibleDefaultAction(10));
                  EXPECT_FALSE(s.filter.enabled) << "not inside the screen reader's call";
                  fake::PumpMessages();
                  EXPECT_TRUE(s.filter.enabled);
                  // A push button: NIGHT.
                  ASSERT_TRUE(app::DoAccessibleDefaultAction(9));
                  fake::PumpMessages();
                  EXPECT_DOUBLE_EQ(s.filter.warmth, 1.0);
                  // A slider and text have none; a child that is not shown neither.
                  const core::FilterState before = s.filter;
                  EXPECT_FALSE(app::DoAccessibleDefaultAction(2));
                  EXPECT_FALSE(app::DoAccessibleDefaultAction(6));
                  EXPECT_FALSE(app::DoAccessibleDefaultAction(5));
                  EXPECT_FALSE(app::DoAccessibleDefaultAction(0));
                  EXPECT_FALSE(app::DoAccessibleDefaultAction(42));
                  EXPECT_EQ(fake::PumpMessages(), 0u);
                  EXPECT_DOUBLE_EQ(s.filter.brightness, before.brightness);
                  // The gear, then a row of the settings page.
                  ASSERT_TRUE(app::DoAccessibleDefaultAction(1));
                  fake::PumpMessages();
                  ASSERT_EQ(s.panelPage, core::PanelPage::SettingsPage);
                  ASSERT_TRUE(app::DoAccessibleDefaultAction(3));
                  fake::PumpMessages();
                  EXPECT_TRUE(s.allowExtremeDim);
                  // A press queued before the page changed goes nowhere.
                  ASSERT_TRUE(app::DoAccessibleDefaultAction(4));
                  s.panelPage = core::PanelPage::MainPage;
                  fake::PumpMessages();
                  EXPECT_FALSE(s.useLegacyGamma);
                  // Nor do numbers that are no element or page, from whoever posted them.
                  for (const auto& [element, page] : {std::pair<std::uintptr_t, std::intptr_t>{0x1008, 0},
                                                      {8, 7}, {8, -1}, {0xFF, 0}})
                      app::WindowProc(Main(), core::WM_APP_ACCESSIBLE_ACTION, element, page);
                  EXPECT_TRUE(s.filter.enabled);
              }),
              0);
}

TEST_F(AccessibleTreeTest, TakingTheFocusMovesTheKeyboardFocus) {
    ASSERT_EQ(Run([] {
                  app::ShowPopup();
                  EXPECT_EQ(app::AccessibleFocus(), 10);
                  EXPECT_TRUE(app::SelectAccessible(7, os::SELFLAG_TAKEFOCUS));
                  EXPECT_EQ(ui::FocusedElement(), core::PanelElement::PresetDay);
                  EXPECT_EQ(app::AccessibleFocus(), 7);
                  EXPECT_FALSE(app::SelectAccessible(6, os::SELFLAG_TAKEFOCUS)) << "text takes no focus";
                  EXPECT_FALSE(app::SelectAccessible(5, os::SELFLAG_TAKEFOCUS)) << "nor a row not shown";
                  EXPECT_FALSE(app::SelectAccessible(8, 0x2));
                  EXPECT_EQ(app::AccessibleFocus(), 7);
              }),
              0);
}

// ---- WM_GETOBJECT ----

std::intptr_t GetObject(std::intptr_t objectId, std::uintptr_t wParam = 0x1234) {
    return app::WindowProc(Main(), os::WM_GETOBJECT, wParam, objectId);
}

int OleaccLoads() {
    int n = 0;
    for (const auto& call : fake::LibraryLoadExCalls()) {
        if (call.name != u"oleacc.dll") continue;
        ++n;
        EXPECT_EQ(call.flags, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    return n;
}

TEST_F(AccessibleTreeTest, TheClientAreaIsAnsweredWithItsOwnObjectThroughOleaccLoadedOnce) {
    ASSERT_EQ(Run([] {
                  EXPECT_EQ(OleaccLoads(), 0) << "not at start-up";
                  EXPECT_EQ(GetObject(os::OBJID_CLIENT), fake::kAccessibleObjectResult);
                  // The id as a zero-extended DWORD, as some senders pass it.
                  EXPECT_EQ(GetObject(0xFFFFFFFCll), fake::kAccessibleObjectResult);
                  ASSERT_EQ(fake::LresultFromObjectCalls().size(), 2u);
                  EXPECT_EQ(fake::LresultFromObjectCalls()[0].window, Main());
                  EXPECT_EQ(fake::LresultFromObjectCalls()[0].wParam, 0x1234u);
                  EXPECT_EQ(OleaccLoads(), 1);
                  EXPECT_TRUE(fake::IsLibraryLoaded(u"oleacc.dll"));
                  // The window itself and the rest are the system's.
                  const std::size_t passed = fake::DefWindowProcCalls().size();
                  EXPECT_EQ(GetObject(os::OBJID_WINDOW), 0);
                  EXPECT_EQ(GetObject(-25), 0);  // UI Automation's root
                  EXPECT_EQ(fake::DefWindowProcCalls().size(), passed + 2);
                  EXPECT_EQ(fake::LresultFromObjectCalls().size(), 2u);
              }),
              0);
    EXPECT_FALSE(fake::IsLibraryLoaded(u"oleacc.dll")) << "freed with the window";
}

TEST_F(AccessibleTreeTest, WithoutOleaccItsExportsOrAHandOverTheDefaultProxyAnswers) {
    struct Case {
        const char* name;
        void (*set)();
        const char16_t* logged;
    };
    const Case cases[] = {
        {"no oleacc.dll", [] { fake::RemoveLibrary(u"oleacc.dll"); },
         u"Screen readers get the default view: oleacc.dll did not load (error 126)"},
        {"no CreateStdAccessibleObject", [] { fake::RemoveExport(u"oleacc.dll", "CreateStdAccessibleObject"); },
         u"Screen readers get the default view: oleacc.dll lacks LresultFromObject or CreateStdAccessibleObject"},
        {"LresultFromObject fails", [] { fake::SetLresultFromObjectResult(os::E_FAIL); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        c.set();
        ASSERT_EQ(Run([&] {
                      const std::size_t passed = fake::DefWindowProcCalls().size();
                      EXPECT_EQ(GetObject(os::OBJID_CLIENT), 0);
                      EXPECT_EQ(GetObject(os::OBJID_CLIENT), 0);
                      EXPECT_EQ(fake::DefWindowProcCalls().size(), passed + 2);
                      EXPECT_EQ(fake::DefWindowProcCalls().back().message, os::WM_GETOBJECT);
                      EXPECT_LE(OleaccLoads(), 1) << "tried once";
                      if (c.logged) {
                          EXPECT_TRUE(apptest::Logged(c.logged));
                          EXPECT_FALSE(fake::IsLibraryLoaded(u"oleacc.dll"));
                      }
                  }),
                  0);
        ExpectNothingLeaked();
    }
}

}  // namespace
