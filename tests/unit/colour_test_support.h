#pragma once
// Shared by the colour pipeline's tests: a machine with a settings file, and
// readers for what reached the screen.
#include <gtest/gtest.h>

#include <string>

#include "color/cursor_tint.h"
#include "color/magnification_backend.h"
#include "core/app_state.h"
#include "fake_os/fake_colour.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "persist/settings_file.h"

namespace colourtest {

// Diagonal of a colour matrix, and whether every other element is 0.
struct Diagonal {
    float r, g, b, a, w;
    bool offDiagonalZero;
};
inline Diagonal DiagonalOf(const os::ColorMatrix& m) {
    bool zero = true;
    for (std::size_t i = 0; i < 25; ++i)
        if (i % 6 != 0 && m[i] != 0.0f) zero = false;
    return {m[0], m[6], m[12], m[18], m[24], zero};
}
inline bool IsIdentity(const os::ColorMatrix& m) {
    const Diagonal d = DiagonalOf(m);
    return d.offDiagonalZero && d.r == 1.0f && d.g == 1.0f && d.b == 1.0f && d.a == 1.0f && d.w == 1.0f;
}

inline std::string SavedSetting(const std::string& key) {
    const std::string file = fake::ReadFile(core::State().settingsPath);
    const std::size_t at = file.find(key + "=");
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size() + 1;
    return file.substr(start, file.find_first_of("\r\n", start) - start);
}

// A machine whose program has a settings file, the filter on at `warmth` and `brightness`.
class ColourTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        core::State().settingsPath = persist::GetSettingsPath();
    }
    void TearDown() override {
        // What the window's destruction would do, so the leak check sees a clean end.
        CleanUp();
        MachineTest::TearDown();
    }
    static void CleanUp() {
        color::ReleaseCursorTint();
        color::ShutdownMagnification();
    }
    static void FilterOn(double warmth, double brightness) {
        core::State().filter = {true, warmth, brightness};
    }
};

}  // namespace colourtest
