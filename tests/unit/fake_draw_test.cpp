// The simulated machine's drawing catches the mistakes a paint can make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "fake_os/fake_draw.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/cursors.h"
#include "os/draw.h"
#include "os/screen_dc.h"
#include "os/win_constants.h"

namespace {

class FakeDrawTest : public testsupport::MachineTest {
protected:
    // The mistakes under test leave error records behind on purpose.
    static std::vector<std::string> ErrorsThenReset() {
        std::vector<std::string> reasons;
        for (const fake::HandleError& e : fake::InvalidHandleUses()) reasons.push_back(e.operation + ": " + e.reason);
        for (const fake::HandleError& e : fake::DoubleReleases()) reasons.push_back(e.operation + ": " + e.reason);
        fake::Reset();
        return reasons;
    }
};

TEST_F(FakeDrawTest, AnObjectDeletedWhileSelectedIsReportedAndKept) {
    const os::DcHandle dc = os::CreateCompatibleDC({});
    const os::PenHandle pen = os::CreatePen(os::PS_SOLID, 1, 0);
    const os::BrushHandle brush = os::CreateSolidBrush(0);
    os::SelectObject(dc, pen);
    os::SelectObject(dc, brush);
    EXPECT_FALSE(os::DeleteObject(pen));
    EXPECT_FALSE(os::DeleteObject(brush));
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Pen), 1u);
    const auto errors = ErrorsThenReset();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "DeleteObject: deleted while still selected into a DC");
}

TEST_F(FakeDrawTest, SelectingBackMakesTheObjectDeletable) {
    const os::DcHandle dc = os::CreateCompatibleDC({});
    const os::PenHandle pen = os::CreatePen(os::PS_SOLID, 1, 0);
    const os::PenHandle previous = os::SelectObject(dc, pen);
    EXPECT_TRUE(previous);
    os::RoundRect(dc, 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(fake::DrawCalls().back().pen.width, 1);
    EXPECT_EQ(os::SelectObject(dc, previous), pen);
    EXPECT_TRUE(os::DeleteObject(pen));
    EXPECT_TRUE(os::DeleteDC(dc));
}

TEST_F(FakeDrawTest, StockObjectsAreNotTheProgramsToDelete) {
    EXPECT_FALSE(os::DeleteObject(os::GetStockPen(os::NULL_PEN)));
    EXPECT_FALSE(os::DeleteObject(os::GetStockBrush(os::NULL_BRUSH)));
    EXPECT_EQ(ErrorsThenReset().size(), 2u);
}

// The cursor tint and the paint work on the same DCs and bitmaps: a DIB made
// against the screen's DC, selected into a memory DC, receives a cursor drawn
// there, and the screen's DC is not the program's to delete.
TEST_F(FakeDrawTest, TheScreenDcAndDibSectionsShareTheDcModel) {
    const os::DcHandle screen = os::GetScreenDc();
    const os::DcHandle memory = os::CreateCompatibleDC(screen);
    ASSERT_TRUE(memory);
    const os::DibSection dib = os::CreateDibSection32(screen, 32, 32);
    ASSERT_TRUE(dib.bitmap);
    std::fill(dib.pixels, dib.pixels + 32 * 32 * 4, std::uint8_t{0});
    const os::CursorHandle cursor = os::LoadSharedCursor(32512);
    EXPECT_FALSE(os::DrawIconEx(memory, 0, 0, os::AsIcon(cursor), 32, 32, 0, {}, os::DI_NORMAL))
        << "no DIB selected yet";
    const os::BitmapHandle previous = os::SelectObject(memory, dib.bitmap);
    ASSERT_TRUE(previous);
    EXPECT_TRUE(os::DrawIconEx(memory, 0, 0, os::AsIcon(cursor), 32, 32, 0, {}, os::DI_NORMAL));
    EXPECT_EQ(dib.pixels[(8 * 32 + 8) * 4 + 3], 0xFF) << "the cursor's opaque body landed in the DIB";
    EXPECT_FALSE(os::DeleteObject(dib.bitmap)) << "still selected";
    os::SelectObject(memory, previous);
    EXPECT_TRUE(os::DeleteObject(dib.bitmap));
    EXPECT_TRUE(os::DeleteDC(memory));
    EXPECT_FALSE(os::DeleteDC(screen));
    EXPECT_TRUE(os::ReleaseScreenDc(screen));
    const auto errors = ErrorsThenReset();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "DeleteObject: deleted while still selected into a DC");
    EXPECT_EQ(errors[1], "DeleteDC: the screen's DC (ReleaseDC releases it)");
}

TEST_F(FakeDrawTest, ABitmapLivesInOneDcAtATime) {
    const os::DcHandle a = os::CreateCompatibleDC({});
    const os::DcHandle b = os::CreateCompatibleDC({});
    const os::BitmapHandle bitmap = os::CreateCompatibleBitmap(a, 4, 4);
    const os::BitmapHandle oldA = os::SelectObject(a, bitmap);
    EXPECT_TRUE(oldA);
    EXPECT_FALSE(os::SelectObject(b, bitmap));
    os::SelectObject(a, oldA);
    os::DeleteObject(bitmap);
    os::DeleteDC(a);
    os::DeleteDC(b);
}

TEST_F(FakeDrawTest, PaintDcsBelongToBeginAndEndPaint) {
    os::WindowClassSpec wc;
    wc.instance = fake::InstanceHandle();
    wc.className = u"Probe";
    os::RegisterClass(wc);
    fake::RouteMessagesTo([](os::WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
    os::WindowSpec ws;
    ws.className = u"Probe";
    ws.width = 30;
    ws.height = 40;
    ws.instance = fake::InstanceHandle();
    const os::WindowHandle window = os::CreateWindowEx(ws);
    os::PaintStruct paint;
    const os::DcHandle dc = os::BeginPaint(window, paint);
    ASSERT_TRUE(dc);
    EXPECT_EQ(paint.paint.right, 30);
    EXPECT_EQ(paint.paint.bottom, 40);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Dc), 1u);
    EXPECT_FALSE(os::SelectObject(dc, os::BitmapHandle{})) << "no bitmaps in a window DC";
    EXPECT_FALSE(os::DeleteDC(dc));
    EXPECT_TRUE(os::EndPaint(window, paint));
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Dc), 0u);
    EXPECT_FALSE(os::FillRect(dc, {0, 0, 1, 1}, os::GetStockBrush(os::BLACK_BRUSH))) << "the DC is gone";
    os::DestroyWindow(window);
    EXPECT_EQ(ErrorsThenReset().size(), 3u);
}

TEST_F(FakeDrawTest, ClipsAreCopiesInDevicePixels) {
    const os::DcHandle dc = os::CreateCompatibleDC({});
    const os::RegionHandle round = os::CreateRoundRectRgn(1, 2, 30, 40, 6, 6);
    EXPECT_EQ(os::SelectClipRgn(dc, round), os::COMPLEXREGION);
    os::DeleteObject(round);
    const os::RegionHandle copy = os::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(os::GetClipRgn(dc, copy), 1);
    os::SelectClipRgn(dc, {});
    EXPECT_EQ(os::GetClipRgn(dc, copy), 0);
    EXPECT_EQ(os::SelectClipRgn(dc, copy), os::COMPLEXREGION) << "the copy is the rounded clip";
    os::FillRect(dc, {0, 0, 5, 5}, os::GetStockBrush(os::BLACK_BRUSH));
    EXPECT_EQ(fake::DrawCalls().back().clip, (fake::RegionShape{true, {1, 2, 30, 40}, 6, 6}));
    os::DeleteObject(copy);
    os::DeleteDC(dc);
}

}  // namespace

namespace {

// The measuring the text fitting relies on behaves like GDI's: proportional,
// growing with the size, wider in the Segoe UI model, rounded per glyph at the
// DC's scale, and DT_CALCRECT draws nothing.
TEST_F(FakeDrawTest, TextIsMeasuredInTheSelectedFontAndMapping) {
    const os::DcHandle dc = os::CreateCompatibleDC({});
    const auto width = [&](std::u16string_view text, std::int32_t height, std::int32_t weight) {
        os::FontSpec spec;
        spec.height = height;
        spec.weight = weight;
        spec.face = u"Segoe UI";
        const os::FontHandle font = os::CreateFont(spec);
        const os::FontHandle old = os::SelectObject(dc, font);
        os::Rect box{10, 20, 11, 21};
        const int h = os::DrawText(dc, text, box, os::DT_SINGLELINE | os::DT_CALCRECT);
        os::Size extent;
        EXPECT_TRUE(os::GetTextExtentPoint32(dc, text, extent));
        EXPECT_EQ(extent.cx, box.right - box.left);
        EXPECT_EQ(h, height);
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.bottom, 20 + height);
        os::SelectObject(dc, old);
        os::DeleteObject(font);
        return box.right - box.left;
    };
    // Arial's bold advances at a 12-unit cell (em 10.74): W 10 px, I 3 px.
    EXPECT_EQ(width(u"W", 12, 700), 10);
    EXPECT_EQ(width(u"I", 12, 700), 3);
    EXPECT_LT(width(u"iiii", 12, 400), width(u"iiii", 12, 700));
    EXPECT_LT(width(u"CLOSE", 12, 700), width(u"CLOSE", 18, 700));
    const std::int32_t liberation = width(u"PASTE INTO AN EMAIL", 12, 700);
    fake::SetTextFace(fake::TextFace::SegoeUi);
    EXPECT_GT(width(u"PASTE INTO AN EMAIL", 12, 700), liberation);
    EXPECT_GT(width(u"PASTE INTO AN EMAIL", 12, 900), width(u"PASTE INTO AN EMAIL", 12, 700));
    fake::SetTextFace(fake::TextFace::LiberationSans);
    // At 1.5 times the scale each glyph is rounded in device pixels: "I" is 4.47 px, 4 px,
    // so four of them are 16 px, 10.67 units, given back as 11.
    os::SetMapMode(dc, os::MM_ANISOTROPIC);
    os::SetWindowExtEx(dc, 320, 540);
    os::SetViewportExtEx(dc, 480, 810);
    EXPECT_EQ(width(u"IIII", 12, 700), 11);
    EXPECT_TRUE(fake::DrawCalls().empty()) << "measuring draws nothing";
    fake::SetTextUnitsPerCharacter(9);
    EXPECT_EQ(width(u"IIII", 30, 700), 36);
    os::DeleteDC(dc);
}

}  // namespace
