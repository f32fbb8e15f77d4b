// The scoped GDI holders on the simulated machine: an owner hands its object on
// without deleting it twice, and a selection of nothing leaves the DC alone.
#include <utility>

#include "fake_os/fake_draw.h"
#include "machine_test.h"
#include "os/gdi_scope.h"
#include "os/win_constants.h"

namespace {

using testsupport::MachineTest;

class GdiScopeTest : public MachineTest {};

TEST_F(GdiScopeTest, AnOwnerMovedOrReleasedDeletesItsObjectExactlyOnce) {
    const std::size_t before = fake::OpenHandles(fake::HandleKind::Bitmap);
    const os::ScopedScreenDc screen;
    ASSERT_TRUE(screen);
    os::ScopedBitmap first(os::CreateCompatibleBitmap(screen.get(), 4, 4));
    ASSERT_TRUE(first);
    const os::BitmapHandle handle = first.get();

    os::ScopedBitmap second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), handle);

    os::ScopedBitmap third(os::CreateCompatibleBitmap(screen.get(), 2, 2));
    ASSERT_TRUE(third);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Bitmap), before + 2);
    third = std::move(second);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Bitmap), before + 1) << "the object it held is deleted";
    EXPECT_EQ(third.get(), handle);

    const os::BitmapHandle given = third.release();
    EXPECT_FALSE(third);
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Bitmap), before + 1) << "released, not deleted";
    os::DeleteObject(given);
    // The machine's end-of-test check finds any second delete of `handle`.
}

TEST_F(GdiScopeTest, SelectingNothingKeepsTheDcsObjectAndRestoresNothing) {
    const os::ScopedMemoryDc dc(os::DcHandle{});
    ASSERT_TRUE(dc);
    const os::ScopedPen mine(os::CreatePen(os::PS_SOLID, 5, os::Rgb(9, 9, 9)));
    const os::ScopedSelection<os::PenHandle> selected(dc.get(), mine.get());
    ASSERT_TRUE(selected);
    {
        const os::ScopedSelection<os::PenHandle> none(dc.get(), os::PenHandle{});
        EXPECT_FALSE(none);
        os::RoundRect(dc.get(), 0, 0, 1, 1, 0, 0);
        EXPECT_EQ(fake::DrawCalls().back().pen.color, os::Rgb(9, 9, 9));
    }
    os::RoundRect(dc.get(), 0, 0, 1, 1, 0, 0);
    EXPECT_EQ(fake::DrawCalls().back().pen.color, os::Rgb(9, 9, 9)) << "ending an empty selection changes nothing";
}

}  // namespace
