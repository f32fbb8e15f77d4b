// The drawing primitives on a bare memory DC: what they draw, the device-pixel
// clip regions, and that each leaves the DC as it found it.
#include "os/gdi_scope.h"
#include "paint_test_support.h"
#include "ui/draw_kit.h"

namespace {

using fake::DrawKind;
using painttest::PaintTest;

class DrawKitTest : public PaintTest {
protected:
    void SetUp() override {
        PaintTest::SetUp();
        dc_ = os::CreateCompatibleDC({});
        ASSERT_TRUE(dc_);
        fake::ForgetDrawingHistory();
    }
    void TearDown() override {
        os::DeleteDC(dc_);
        PaintTest::TearDown();
    }
    // A marker drawn after a primitive shows the DC's state it left behind.
    fake::DrawCall Probe() {
        const os::Rect r{1, 2, 3, 4};
        ui::FillSolid(dc_, r, os::Rgb(1, 2, 3));
        return fake::DrawCalls().back();
    }

    os::DcHandle dc_;
};

TEST_F(DrawKitTest, GradientVerticesCarrySixteenBitChannelsAndFullAlpha) {
    ui::FillGradientV(dc_, {10, 20, 110, 60}, os::Rgb(255, 1, 128), os::Rgb(0, 2, 3));
    const auto fills = Calls(DrawKind::GradientFill);
    ASSERT_EQ(fills.size(), 1u);
    const fake::DrawCall& g = fills[0];
    EXPECT_EQ(g.mode, os::GRADIENT_FILL_RECT_V);
    EXPECT_EQ(g.from.x, 10);
    EXPECT_EQ(g.from.y, 20);
    EXPECT_EQ(g.to.x, 110);
    EXPECT_EQ(g.to.y, 60);
    EXPECT_EQ(g.from.red, 255 * 256);
    EXPECT_EQ(g.from.green, 256);
    EXPECT_EQ(g.from.blue, 128 * 256);
    EXPECT_EQ(g.to.green, 2 * 256);
    EXPECT_EQ(g.to.blue, 3 * 256);
    EXPECT_EQ(g.from.alpha, 0xFFFF);
    EXPECT_EQ(g.to.alpha, 0xFFFF);
}

struct ClipCase {
    std::uint32_t dpi;
    os::Rect rect;
    std::int32_t radius;
    fake::RegionShape region;
};

TEST_F(DrawKitTest, RoundedClipIsBuiltInDevicePixels) {
    const ClipCase cases[] = {
        {96, {24, 479, 296, 527}, 10, {true, {24, 479, 297, 528}, 20, 20}},
        // 1.5 pixels a unit, MulDiv rounding half away from zero.
        {144, {24, 479, 296, 527}, 10, {true, {36, 719, 445, 792}, 30, 30}},
        {144, {30, 429, 110, 465}, 10, {true, {45, 644, 166, 699}, 30, 30}},
        // DPI 0 counts as 96.
        {0, {24, 384, 296, 418}, 8, {true, {24, 384, 297, 419}, 16, 16}},
        // A radius that scales to no pixel still rounds by one.
        {96, {0, 0, 10, 10}, 0, {true, {0, 0, 11, 11}, 2, 2}},
        {40, {0, 0, 96, 96}, 1, {true, {0, 0, 41, 41}, 2, 2}},
    };
    for (const ClipCase& k : cases) {
        SCOPED_TRACE(k.dpi);
        core::State().dpi = k.dpi;
        fake::ForgetDrawingHistory();
        ui::FillRoundedGradient(dc_, k.rect, k.radius, os::Rgb(9, 9, 9), os::Rgb(1, 1, 1));
        const auto fills = Calls(DrawKind::GradientFill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_TRUE(painttest::operator==(fills[0].rect, k.rect)) << "the fill stays in canvas units";
        EXPECT_TRUE(fills[0].clipped);
        EXPECT_EQ(fills[0].clip, k.region) << painttest::Describe(fills[0].clip.rect);
        EXPECT_FALSE(Probe().clipped) << "no clip before, none after";
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Region), 0u);
    }
}

TEST_F(DrawKitTest, AClipThatWasThereBeforeIsPutBack) {
    const os::RegionHandle outer = os::CreateRectRgn(5, 6, 70, 80);
    os::SelectClipRgn(dc_, outer);
    os::DeleteObject(outer);  // the DC keeps its own copy
    ui::FillRoundedGradient(dc_, {10, 10, 50, 50}, 4, 0, 0);
    EXPECT_TRUE(Calls(DrawKind::GradientFill)[0].clip.rounded);
    const fake::DrawCall after = Probe();
    ASSERT_TRUE(after.clipped);
    EXPECT_EQ(after.clip, (fake::RegionShape{false, {5, 6, 70, 80}, 0, 0}));
}

TEST_F(DrawKitTest, WithoutRegionsTheGradientIsStillDrawnUnclipped) {
    fake::FailRegions();
    ui::FillRoundedGradient(dc_, {10, 10, 50, 50}, 4, os::Rgb(5, 5, 5), 0);
    const auto fills = Calls(DrawKind::GradientFill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FALSE(fills[0].clipped);
    EXPECT_FALSE(Probe().clipped);
}

TEST_F(DrawKitTest, BevelLinesSitInsideTheTopAndBottomEdges) {
    ui::DrawBevelLines(dc_, {24, 384, 296, 418}, 8, os::Rgb(120, 120, 120), os::Rgb(0, 0, 0));
    const auto lines = Calls(DrawKind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(painttest::operator==(lines[0].rect, {32, 385, 288, 385}));
    EXPECT_EQ(lines[0].color, os::Rgb(120, 120, 120));
    EXPECT_EQ(lines[0].pen.width, 1);
    EXPECT_EQ(lines[0].pen.style, os::PS_SOLID);
    EXPECT_TRUE(painttest::operator==(lines[1].rect, {32, 416, 288, 416}));
    EXPECT_EQ(lines[1].color, 0u);
}

TEST_F(DrawKitTest, FillRoundRectWithAndWithoutOutline) {
    ui::FillRoundRect(dc_, 24, 462, 272, 54, 8, os::Rgb(22, 22, 22), os::Rgb(12, 12, 12));
    ui::FillRoundRect(dc_, 1, 2, 10, 20, 3, os::Rgb(30, 30, 30), 0);
    const auto rects = Calls(DrawKind::RoundRect);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_TRUE(painttest::operator==(rects[0].rect, {24, 462, 296, 516}));
    EXPECT_EQ(rects[0].cornerWidth, 16);
    EXPECT_EQ(rects[0].cornerHeight, 16);
    EXPECT_EQ(rects[0].brush.color, os::Rgb(22, 22, 22));
    EXPECT_FALSE(rects[0].pen.null);
    EXPECT_EQ(rects[0].pen.width, 1);
    EXPECT_EQ(rects[0].pen.color, os::Rgb(12, 12, 12));
    EXPECT_TRUE(painttest::operator==(rects[1].rect, {1, 2, 11, 22}));
    EXPECT_EQ(rects[1].cornerWidth, 6);
    EXPECT_TRUE(rects[1].pen.null) << "an outline colour of 0 means no outline";
}

TEST_F(DrawKitTest, PrimitivesLeaveTheDcWithItsOwnObjects) {
    // A brush and pen of the caller's stay selected across every primitive.
    const os::ScopedBrush brush(os::CreateSolidBrush(os::Rgb(7, 7, 7)));
    const os::ScopedPen pen(os::CreatePen(os::PS_SOLID, 3, os::Rgb(8, 8, 8)));
    const os::ScopedSelection<os::BrushHandle> b(dc_, brush.get());
    const os::ScopedSelection<os::PenHandle> p(dc_, pen.get());
    const auto check = [&](const char* what) {
        os::RoundRect(dc_, 0, 0, 1, 1, 0, 0);
        const fake::DrawCall& last = fake::DrawCalls().back();
        EXPECT_EQ(last.brush.color, os::Rgb(7, 7, 7)) << what;
        EXPECT_EQ(last.pen.color, os::Rgb(8, 8, 8)) << what;
        EXPECT_EQ(last.pen.width, 3) << what;
    };
    ui::FillRoundRect(dc_, 0, 0, 5, 5, 1, os::Rgb(1, 1, 1), os::Rgb(2, 2, 2));
    check("FillRoundRect");
    ui::OutlineRoundRect(dc_, {0, 0, 5, 5}, 4, 1, os::Rgb(2, 2, 2));
    check("OutlineRoundRect");
    ui::DrawBevelLines(dc_, {0, 0, 50, 50}, 2, 1, 2);
    check("DrawBevelLines");
    ui::DrawHeader(dc_);
    check("DrawHeader");
    ui::DrawVeilButton(dc_);
    check("DrawVeilButton");
}

TEST_F(DrawKitTest, LabelsKeepTheCallersFont) {
    const os::ScopedSelection<os::FontHandle> font(dc_, core::State().fontMono);
    ui::DrawLabel(dc_, u"A", {0, 0, 10, 10}, core::State().fontRow, os::Rgb(1, 1, 1), 0);
    ui::DrawLabel(dc_, u"B", {0, 0, 10, 10}, {}, os::Rgb(1, 1, 1), 0);
    EXPECT_EQ(FindText(u"A")->font, core::State().fontRow);
    EXPECT_EQ(FindText(u"B")->font, core::State().fontMono) << "no font: the DC's current one";
}

// ---- text that does not fit its box ----

constexpr std::uint32_t kOneLine = os::DT_LEFT | os::DT_VCENTER | os::DT_SINGLELINE;

// The same recorded text, measured as if drawn in its face at another height.
std::int32_t WidthAtHeight(const fake::DrawCall& text, std::int32_t height) {
    fake::DrawCall other = text;
    other.fontSpec->height = height;
    return fake::MeasuredTextWidth(other);
}

TEST_F(DrawKitTest, ALineThatFitsKeepsItsFontAndMakesNone) {
    const std::size_t fonts = fake::FontCreations().size();
    ui::DrawLabel(dc_, u"CLOSE", {0, 0, 48, 20}, core::State().fontSmall, os::Rgb(1, 1, 1), kOneLine);
    EXPECT_EQ(FindText(u"CLOSE")->font, core::State().fontSmall);
    EXPECT_EQ(fake::FontCreations().size(), fonts);
}

TEST_F(DrawKitTest, ATooWideLineTakesTheLargestSmallerSizeOfItsFaceThatFits) {
    struct Case {
        const char* name;
        fake::TextFace face;
        std::uint32_t dpi;
        std::int32_t room;
    };
    const Case cases[] = {
        {"Liberation Sans, 96 dpi", fake::TextFace::LiberationSans, 96, 200},
        {"Liberation Sans, 144 dpi", fake::TextFace::LiberationSans, 144, 200},
        {"Segoe UI, 96 dpi", fake::TextFace::SegoeUi, 96, 230},
        {"Segoe UI, 144 dpi", fake::TextFace::SegoeUi, 144, 210},
    };
    const std::u16string text = u"PASTE INTO AN EMAIL TO SUPPORT@DUSKVEIL.APP";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::SetTextFace(c.face);
        // The canvas mapping of a paint at this DPI, as PaintPanel sets it.
        os::SetMapMode(dc_, os::MM_ANISOTROPIC);
        os::SetWindowExtEx(dc_, 320, 540);
        os::SetViewportExtEx(dc_, static_cast<std::int32_t>(320 * c.dpi / 96), static_cast<std::int32_t>(540 * c.dpi / 96));
        fake::ForgetDrawingHistory();
        ui::DrawLabel(dc_, text, {10, 0, 10 + c.room, 20}, core::State().fontSmall, os::Rgb(1, 1, 1), kOneLine);
        const fake::DrawCall* drawn = FindText(text);
        ExpectShrunkToFit(drawn, core::State().fontSmall);
        ASSERT_TRUE(drawn->fontSpec);
        EXPECT_GT(WidthAtHeight(*drawn, drawn->fontSpec->height + 1), c.room) << "one unit larger would not fit";
        EXPECT_EQ(Calls(DrawKind::Text).size(), 1u) << "the measuring draws nothing";
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Font), 8u) << "the fitted font lives for the one label";
        // Back where it was: the slot's font in the DC.
        EXPECT_EQ(Probe().font, os::FontHandle{});
    }
}

TEST_F(DrawKitTest, NoSizeFitsAndTheLineIsDrawnAtTheFloorOfEightUnits) {
    fake::SetTextUnitsPerCharacter(40);  // no size makes a character narrower than its box
    ui::DrawLabel(dc_, u"WIDE", {0, 0, 100, 20}, core::State().fontRow, os::Rgb(1, 1, 1), kOneLine);
    const fake::DrawCall* drawn = FindText(u"WIDE");
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(drawn->fontSpec);
    EXPECT_EQ(drawn->fontSpec->height, 8);
    EXPECT_EQ(drawn->fontSpec->face, u"Segoe UI");
    // Only sizes down to the floor were tried.
    const auto& made = fake::FontCreations();
    ASSERT_GE(made.size(), 5u);
    EXPECT_EQ(made.back().spec.height, 8);
    EXPECT_EQ(made[made.size() - 5].spec.height, 12);
}

TEST_F(DrawKitTest, ALineThatCannotBeRefittedIsDrawnInItsOwnFont) {
    fake::SetTextUnitsPerCharacter(40);
    const os::Rect box{0, 0, 100, 20};
    // No font of its own: nothing to take a smaller size of.
    {
        const os::ScopedSelection<os::FontHandle> font(dc_, core::State().fontRow);
        ui::DrawLabel(dc_, u"NONE", box, {}, os::Rgb(1, 1, 1), kOneLine);
    }
    EXPECT_EQ(FindText(u"NONE")->font, core::State().fontRow);
    // Several lines are laid out by DrawText itself.
    ui::DrawLabel(dc_, u"LINES", box, core::State().fontRow, os::Rgb(1, 1, 1), os::DT_LEFT);
    EXPECT_EQ(FindText(u"LINES")->font, core::State().fontRow);
    // A smaller font cannot be made: the line keeps its own, and nothing is left over.
    fake::FailFonts();
    ui::DrawLabel(dc_, u"REFUSED", box, core::State().fontRow, os::Rgb(1, 1, 1), kOneLine);
    EXPECT_EQ(FindText(u"REFUSED")->font, core::State().fontRow);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Font), 8u);
    // A font already at the floor stays as it is.
    fake::FailFonts(false);
    os::FontSpec tiny;
    tiny.height = 8;
    tiny.face = u"Segoe UI";
    const os::ScopedFont small(os::CreateFont(tiny));
    const std::size_t fonts = fake::FontCreations().size();
    ui::DrawLabel(dc_, u"TINY", box, small.get(), os::Rgb(1, 1, 1), kOneLine);
    EXPECT_EQ(FindText(u"TINY")->font, small.get());
    EXPECT_EQ(fake::FontCreations().size(), fonts);
}

TEST_F(DrawKitTest, WithoutPensOrBrushesNothingIsLeftBehind) {
    fake::FailPens();
    fake::FailBrushes();
    ui::DrawHeader(dc_);
    ui::DrawVeilButton(dc_);
    ui::DrawBevelLines(dc_, {0, 0, 50, 50}, 2, 1, 2);
    ui::FillRoundRect(dc_, 0, 0, 5, 5, 1, os::Rgb(1, 1, 1), os::Rgb(2, 2, 2));
    EXPECT_TRUE(Calls(DrawKind::FillRect).empty()) << "no brush, no solid fill";
    EXPECT_NE(FindText(u"VEIL"), nullptr);
}

}  // namespace
