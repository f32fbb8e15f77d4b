#pragma once
// A popup window on the simulated machine with the program's fonts and VEIL
// icon, painted through the real window procedure, and finders over what the
// paint recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "app/window_proc.h"
#include "core/app_state.h"
#include "core/product.h"
#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/draw.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace painttest {

inline bool operator==(const os::Rect& a, const os::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string Describe(const os::Rect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

class PaintTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        core::AppState& s = core::State();
        s.instance = fake::InstanceHandle();
        os::WindowClassSpec wc;
        wc.instance = s.instance;
        wc.className = core::kWindowClassName;
        ASSERT_NE(os::RegisterClass(wc), 0);
        os::WindowSpec ws;
        ws.className = core::kWindowClassName;
        ws.title = core::kProductName;
        ws.style = os::WS_POPUP;
        ws.width = 320;
        ws.height = 540;
        ws.instance = s.instance;
        window_ = os::CreateWindowEx(ws);
        ASSERT_TRUE(window_);
        ASSERT_EQ(s.mainWindow, window_);
        CreateFonts();
        app::ReloadVeilIcon();
        ASSERT_TRUE(s.veilIcon);
    }

    void TearDown() override {
        // WM_DESTROY deletes the fonts and the icon as the program does.
        if (fake::Window(window_)) os::DestroyWindow(window_);
        MachineTest::TearDown();
    }

    // The eight slots with the program's faces and heights.
    static void CreateFonts() {
        struct Slot {
            os::FontHandle core::AppState::*slot;
            const char16_t* face;
            std::int32_t height;
        };
        const Slot slots[] = {
            {&core::AppState::fontTitle, u"Segoe UI", 14},       {&core::AppState::fontSliderLabel, u"Segoe UI", 17},
            {&core::AppState::fontSmall, u"Segoe UI", 12},       {&core::AppState::fontMono, u"Consolas", 12},
            {&core::AppState::fontRow, u"Segoe UI", 13},         {&core::AppState::fontPreset, u"Segoe UI", 12},
            {&core::AppState::fontVeil, u"Segoe UI", 18},        {&core::AppState::fontIcons, u"Segoe MDL2 Assets", 18},
        };
        for (const Slot& f : slots) {
            os::FontSpec spec;
            spec.height = f.height;
            spec.face = f.face;
            core::State().*(f.slot) = os::CreateFont(spec);
        }
    }

    // A slot whose creation failed at start-up.
    static void DropFont(os::FontHandle core::AppState::*slot) {
        os::FontHandle& font = core::State().*slot;
        os::DeleteObject(font);
        font = {};
    }

    void SetDpi(std::uint32_t dpi) {
        core::State().dpi = dpi;
        const std::uint32_t effective = dpi == 0 ? 96 : dpi;
        fake::SetClientSize(window_, static_cast<std::int32_t>(320 * effective / 96),
                            static_cast<std::int32_t>(540 * effective / 96));
    }

    // One WM_PAINT through the window procedure; what it drew.
    const std::vector<fake::DrawCall>& Paint() {
        fake::ForgetDrawingHistory();
        EXPECT_EQ(app::WindowProc(window_, os::WM_PAINT, 0, 0), 0);
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Dc), 0u);
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Bitmap), 0u);
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Pen), 0u);
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Region), 0u);
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Brush), 0u);
        EXPECT_TRUE(fake::InvalidHandleUses().empty()) << fake::DescribeHandleErrors();
        return fake::DrawCalls();
    }

    // Calls of a kind, in order.
    static std::vector<fake::DrawCall> Calls(fake::DrawKind kind) {
        std::vector<fake::DrawCall> out;
        for (const fake::DrawCall& c : fake::DrawCalls())
            if (c.kind == kind) out.push_back(c);
        return out;
    }

    // The first call of the kind with exactly that rectangle; fails the test when there is none.
    static const fake::DrawCall& Find(fake::DrawKind kind, const os::Rect& rect) {
        for (const fake::DrawCall& c : fake::DrawCalls())
            if (c.kind == kind && c.rect == rect) return c;
        ADD_FAILURE() << "nothing of kind " << static_cast<int>(kind) << " drawn at " << Describe(rect);
        static const fake::DrawCall none{};
        return none;
    }

    static bool Has(fake::DrawKind kind, const os::Rect& rect) {
        for (const fake::DrawCall& c : fake::DrawCalls())
            if (c.kind == kind && c.rect == rect) return true;
        return false;
    }

    static const fake::DrawCall* FindText(std::u16string_view text) {
        for (const fake::DrawCall& c : fake::DrawCalls())
            if (c.kind == fake::DrawKind::Text && c.text == text) return &c;
        return nullptr;
    }

    static std::vector<std::u16string> Texts() {
        std::vector<std::u16string> out;
        for (const fake::DrawCall& c : fake::DrawCalls())
            if (c.kind == fake::DrawKind::Text) out.push_back(c.text);
        return out;
    }

    // A text drawn with this rectangle, colour, font and format.
    static void ExpectText(const fake::DrawCall* text, const os::Rect& rect, os::ColorRef color, os::FontHandle font,
                           std::uint32_t format) {
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->rect == rect) << Describe(text->rect);
        EXPECT_EQ(text->color, color);
        EXPECT_EQ(text->font, font);
        EXPECT_EQ(text->mode, format);
    }

    // A line too wide for its box in the slot's font: drawn in the same face at
    // a smaller size (never below 8 units) in which the machine measures it inside the box.
    static void ExpectShrunkToFit(const fake::DrawCall* text, os::FontHandle slot) {
        ASSERT_NE(text, nullptr);
        const auto own = fake::LiveFont(slot);
        ASSERT_TRUE(own.has_value());
        ASSERT_TRUE(text->fontSpec.has_value());
        EXPECT_NE(text->font, slot);
        EXPECT_EQ(text->fontSpec->face, own->face);
        EXPECT_EQ(text->fontSpec->weight, own->weight);
        EXPECT_EQ(text->fontSpec->quality, own->quality);
        EXPECT_EQ(text->fontSpec->pitchAndFamily, own->pitchAndFamily);
        EXPECT_LT(text->fontSpec->height, own->height);
        EXPECT_GE(text->fontSpec->height, 8);
        EXPECT_LE(fake::MeasuredTextWidth(*text), text->rect.right - text->rect.left);
    }

    os::WindowHandle window_;
};

inline constexpr std::uint32_t kCentred = os::DT_CENTER | os::DT_VCENTER | os::DT_SINGLELINE;
inline constexpr std::uint32_t kLeftMiddle = os::DT_LEFT | os::DT_VCENTER | os::DT_SINGLELINE;
inline constexpr std::uint32_t kRightMiddle = os::DT_RIGHT | os::DT_VCENTER | os::DT_SINGLELINE;

}  // namespace painttest
