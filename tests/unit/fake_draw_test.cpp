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
