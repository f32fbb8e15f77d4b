// What fitting and measuring the labels found is remembered: a repaint in which
// no label's text changed measures no text at all, a changed text is measured
// again, and so is every label under another mapping.
#include <string>

#include "app/startup.h"
#include "paint_test_support.h"
#include "ui/main_panel.h"

namespace {

using painttest::PaintTest;

class LabelFitMemoTest : public PaintTest {
protected:
    // Measuring calls (DT_CALCRECT and GetTextExtentPoint32) one WM_PAINT makes.
    std::size_t MeasuresOfOnePaint() {
        const std::size_t before = fake::TextMeasurements();
        Paint();
        return fake::TextMeasurements() - before;
    }
};

struct PageCase {
    const char* name;
    core::PanelPage page;
    std::uint32_t dpi;
};

TEST_F(LabelFitMemoTest, AnUnchangedRepaintMeasuresNothingOnEitherPageAtEitherDpi) {
    const PageCase cases[] = {
        {"main, 96 dpi", core::PanelPage::MainPage, 96},
        {"main, 144 dpi", core::PanelPage::MainPage, 144},
        {"settings, 96 dpi", core::PanelPage::SettingsPage, 96},
        {"settings, 144 dpi", core::PanelPage::SettingsPage, 144},
    };
    core::State().pwmSafe.available = true;  // the row, with its status line
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::State().panelPage = c.page;
        SetDpi(c.dpi);
        EXPECT_GT(MeasuresOfOnePaint(), 0u) << "a first paint under this mapping measures";
        EXPECT_EQ(MeasuresOfOnePaint(), 0u);
        EXPECT_EQ(MeasuresOfOnePaint(), 0u);
    }
}

TEST_F(LabelFitMemoTest, OnlyTheLabelWhoseTextChangedIsMeasuredAgain) {
    core::AppState& s = core::State();
    s.filter.enabled = true;
    Paint();
    s.filter.warmth = 0.5;
    EXPECT_EQ(MeasuresOfOnePaint(), 1u) << "the warmth readout alone";
    EXPECT_NE(FindText(ui::WarmthReadout(0.5)), nullptr);
    s.filter.brightness = 0.42;
    EXPECT_EQ(MeasuresOfOnePaint(), 1u) << "the brightness readout alone";
    // Back to a text measured before: remembered.
    s.filter.warmth = 0.3846153846153846;
    EXPECT_EQ(MeasuresOfOnePaint(), 0u);
}

TEST_F(LabelFitMemoTest, AShrunkLineKeepsItsFittedSizeWithoutBeingMeasuredAgain) {
    // Twelve units a character at any size: the copy button's 25 characters
    // never fit its 272 units, so the line ends at the floor of 8 units.
    fake::SetTextUnitsPerCharacter(12);
    core::State().panelPage = core::PanelPage::SettingsPage;
    Paint();
    const fake::DrawCall* first = FindText(u"COPY FEEDBACK FOR SUPPORT");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->fontSpec.has_value());
    const std::int32_t fitted = first->fontSpec->height;
    EXPECT_EQ(fitted, 8);
    EXPECT_EQ(MeasuresOfOnePaint(), 0u);
    const fake::DrawCall* again = FindText(u"COPY FEEDBACK FOR SUPPORT");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->fontSpec.has_value());
    EXPECT_EQ(again->fontSpec->height, fitted);
    EXPECT_EQ(again->fontSpec->face, u"Segoe UI");
    // The fitted font of each frame is deleted with the frame (the fixture counts fonts too).
    EXPECT_EQ(fake::OpenHandles(fake::HandleKind::Font), 8u);
}

TEST_F(LabelFitMemoTest, NewFontsAreMeasuredAfreshAndTheMemoStaysBounded) {
    core::AppState& s = core::State();
    Paint();
    // The fonts go (the window's destruction) and come again: a handle value
    // Windows hands out twice must not find the old font's measurements.
    app::DeleteDrawingResources();
    EXPECT_TRUE(s.labelFits.empty());
    CreateFonts();
    app::ReloadVeilIcon();
    EXPECT_GT(MeasuresOfOnePaint(), 0u);
    // A night of drags: every readout a new text, the memo never grows past its bound.
    s.filter.enabled = true;
    for (int step = 0; step <= 400; ++step) {
        s.filter.warmth = step / 400.0;
        Paint();
    }
    EXPECT_LE(s.labelFits.size(), 256u);
    // A frame holds far fewer labels than the bound: once one has started the
    // memo again, the frames after it measure nothing.
    Paint();
    EXPECT_EQ(MeasuresOfOnePaint(), 0u);
}

}  // namespace
