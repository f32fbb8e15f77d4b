#include "core/module_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_os/fake_os.h"
#include "machine_test.h"

namespace {

class ModulePathTest : public testsupport::MachineTest {};

std::u16string PathOf(std::size_t chars) {
    const std::u16string folder = u"C:\\" + std::u16string(chars > 300 ? 290 : 10, u'f') + u"\\";
    return folder + std::u16string(chars - folder.size() - 4, u'x') + u".exe";
}

TEST_F(ModulePathTest, ThePathComesWholeAtAnyLengthWindowsAllows) {
    // Around the first buffer's size and its doublings, and Windows' longest path.
    for (const std::size_t chars : {20u, 259u, 260u, 261u, 519u, 520u, 4000u, 32767u}) {
        SCOPED_TRACE(chars);
        fake::SetExecutablePath(PathOf(chars));
        const std::optional<std::u16string> path = core::ExecutablePath();
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, PathOf(chars));
    }
}

TEST_F(ModulePathTest, APathThatCannotBeReadWholeIsNoPath) {
    fake::SetExecutablePath(PathOf(32768));
    EXPECT_FALSE(core::ExecutablePath().has_value()) << "never a cut path";
    fake::SetExecutablePath(u"");  // GetModuleFileName answers 0
    EXPECT_FALSE(core::ExecutablePath().has_value());
}

}  // namespace
