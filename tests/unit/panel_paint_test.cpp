// The double-buffered WM_PAINT and the canvas mapping, on every path.
#include "paint_test_support.h"

namespace {

using fake::DrawKind;
using painttest::PaintTest;

class PanelPaintTest : public PaintTest {};

TEST_F(PanelPaintTest, PaintsIntoAMemoryBitmapAndCopiesItInOneBlit) {
    const auto& calls = Paint();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(fake::PaintCount(), 1u);
    EXPECT_EQ(fake::EndPaintCount(), 1u);
    ASSERT_EQ(fake::BitmapCreations().size(), 1u);
    EXPECT_EQ(fake::BitmapCreations()[0].width, 320);
    EXPECT_EQ(fake::BitmapCreations()[0].height, 540);

    // Everything but the final copy lands in the back buffer.
    for (std::size_t i = 0; i + 1 < calls.size(); ++i) EXPECT_TRUE(calls[i].memoryDc) << "call " << i;
    const fake::DrawCall& blit = calls.back();
    ASSERT_EQ(blit.kind, DrawKind::BitBlt);
    EXPECT_FALSE(blit.memoryDc);
    EXPECT_TRUE(painttest::operator==(blit.rect, os::Rect{0, 0, 320, 540}));
    EXPECT_EQ(blit.mode, os::SRCCOPY);
    EXPECT_EQ(blit.sourceMapMode, os::MM_TEXT) << "the copy must not be scaled a second time";
    EXPECT_EQ(blit.sourceWidth, 320);
    EXPECT_EQ(blit.sourceHeight, 540);
    EXPECT_EQ(Calls(DrawKind::BitBlt).size(), 1u);
}

TEST_F(PanelPaintTest, StretchesTheCanvasOverTheClientArea) {
    // A DPI of 0 counts as 96.
    for (const std::uint32_t setting : {96u, 144u, 120u, 0u}) {
        SetDpi(setting);
        const std::uint32_t dpi = setting == 0 ? 96 : setting;
        Paint();
        const fake::DrawCall& background = Find(DrawKind::FillRect, {0, 0, 320, 540});
        EXPECT_EQ(background.color, os::Rgb(13, 13, 13));
        EXPECT_EQ(background.mapMode, os::MM_ANISOTROPIC);
        EXPECT_EQ(background.windowExtent.cx, 320);
        EXPECT_EQ(background.windowExtent.cy, 540);
        EXPECT_EQ(background.viewportExtent.cx, static_cast<std::int32_t>(320 * dpi / 96)) << dpi;
        EXPECT_EQ(background.viewportExtent.cy, static_cast<std::int32_t>(540 * dpi / 96)) << dpi;
        EXPECT_EQ(background.viewportOrigin.x, 0);
        EXPECT_EQ(background.viewportOrigin.y, 0);
        EXPECT_EQ(fake::DrawCalls().front().kind, DrawKind::FillRect) << "the background comes first";
        const fake::DrawCall& blit = fake::DrawCalls().back();
        EXPECT_EQ(blit.rect.right, static_cast<std::int32_t>(320 * dpi / 96));
        EXPECT_EQ(blit.rect.bottom, static_cast<std::int32_t>(540 * dpi / 96));
    }
}

TEST_F(PanelPaintTest, AWindowOfAnotherSizeIsStillCoveredWhole) {
    // The paint stretches the canvas over whatever client area there is.
    fake::SetClientSize(window_, 400, 600);
    Paint();
    const fake::DrawCall& background = Find(DrawKind::FillRect, {0, 0, 320, 540});
    EXPECT_EQ(background.viewportExtent.cx, 400);
    EXPECT_EQ(background.viewportExtent.cy, 600);
    EXPECT_EQ(fake::BitmapCreations().back().width, 400);
    EXPECT_EQ(fake::BitmapCreations().back().height, 600);
}

TEST_F(PanelPaintTest, PaintsTheCurrentPage) {
    Paint();
    EXPECT_NE(FindText(u"DUSKVEIL"), nullptr);
    EXPECT_EQ(FindText(u"SETTINGS"), nullptr);
    core::State().panelPage = core::PanelPage::SettingsPage;
    Paint();
    EXPECT_NE(FindText(u"SETTINGS"), nullptr);
    EXPECT_EQ(FindText(u"DUSKVEIL"), nullptr);
    EXPECT_EQ(FindText(u"VEIL"), nullptr);
}

TEST_F(PanelPaintTest, WithoutABackBufferTheFrameIsDrawnStraightOntoTheWindow) {
    for (int failing = 0; failing < 2; ++failing) {
        fake::FailCompatibleDc(failing == 0);
        fake::FailCompatibleBitmap(failing == 1);
        const auto& calls = Paint();
        ASSERT_FALSE(calls.empty());
        for (const fake::DrawCall& c : calls) EXPECT_FALSE(c.memoryDc);
        EXPECT_TRUE(Calls(DrawKind::BitBlt).empty());
        EXPECT_NE(FindText(u"VEIL"), nullptr);
        EXPECT_EQ(fake::EndPaintCount(), static_cast<std::size_t>(failing + 1));
    }
}

TEST_F(PanelPaintTest, APaintThatCannotBeginDrawsNothingAndStillEnds) {
    fake::FailBeginPaint();
    const auto& calls = Paint();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(fake::EndPaintCount(), 1u);
}

TEST_F(PanelPaintTest, OnlyAPaintWithNothingInvalidSkipsTheFrame) {
    // Empty in either direction: nothing can reach the window, so nothing is drawn.
    for (const os::Rect area : {os::Rect{0, 0, 0, 0}, os::Rect{10, 20, 10, 300}, os::Rect{10, 20, 200, 20}}) {
        fake::SetPaintArea(area);
        const std::size_t ended = fake::EndPaintCount();
        EXPECT_TRUE(Paint().empty());
        EXPECT_EQ(fake::EndPaintCount(), ended + 1);
        EXPECT_TRUE(fake::BitmapCreations().empty());
    }
    // Any invalid part, however small, gets the whole frame and the whole copy.
    fake::SetPaintArea({100, 200, 101, 201});
    Paint();
    ASSERT_EQ(Calls(DrawKind::BitBlt).size(), 1u);
    EXPECT_TRUE(painttest::operator==(Calls(DrawKind::BitBlt)[0].rect, os::Rect{0, 0, 320, 540}));
    EXPECT_EQ(Find(DrawKind::FillRect, {0, 0, 320, 540}).color, os::Rgb(13, 13, 13));
}

TEST_F(PanelPaintTest, EraseBackgroundIsAnsweredWithoutDrawing) {
    fake::ForgetDrawingHistory();
    EXPECT_EQ(app::WindowProc(window_, os::WM_ERASEBKGND, 0, 0), 1);
    EXPECT_TRUE(fake::DrawCalls().empty());
    EXPECT_EQ(fake::PaintCount(), 0u);
}

TEST_F(PanelPaintTest, EveryTextHasATransparentBackground) {
    for (const core::PanelPage page : {core::PanelPage::MainPage, core::PanelPage::SettingsPage}) {
        core::State().panelPage = page;
        Paint();
        const auto texts = Calls(DrawKind::Text);
        ASSERT_FALSE(texts.empty());
        for (const fake::DrawCall& t : texts) EXPECT_EQ(t.bkMode, os::TRANSPARENT) << fake::ToUtf8(t.text);
    }
}

TEST_F(PanelPaintTest, ManyPaintsHoldNoObjects) {
    // Paint() checks after each that no DC, bitmap, pen, brush or region is left.
    core::State().filter.enabled = true;
    core::State().pwmSafe.modeOn = true;
    for (int i = 0; i < 20; ++i) {
        core::State().filter.warmth = i / 19.0;
        core::State().panelPage = i % 2 ? core::PanelPage::SettingsPage : core::PanelPage::MainPage;
        Paint();
    }
    EXPECT_EQ(fake::PaintCount(), 20u);
}

}  // namespace
