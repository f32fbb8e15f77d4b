#pragma once
// The controls of each page as the keyboard and screen readers know them: one
// table per page in reading order, each entry with its kind, its name, what
// its state reads, and the element whose rectangle hit testing uses. The Tab
// order and the accessible tree both come from here, so a new row is one entry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "os/types.h"

namespace ui {

enum class ControlKind : std::uint8_t { PushButton, CheckButton, Slider, StaticText };

struct PanelControl {
    core::PanelElement element = core::PanelElement::None;  // None: the status strip's text, which nothing clicks
    ControlKind kind = ControlKind::PushButton;
    bool shown = true;        // false while the page does not show it (the strip shows one thing at a time)
    std::u16string name;
    std::u16string value;     // sliders: the readout; the schedule row: its mode and times; else empty
    bool checked = false;     // check buttons: on
    os::Rect rect;            // 96-dpi units of the canvas
};

// The page shown has this many controls, shown or not; each has its place.
std::size_t PageControlCount();
// The control at a place in reading order (place < PageControlCount()).
PanelControl PageControl(std::size_t place);
// Only its rectangle, without reading names and values.
os::Rect PageControlRect(std::size_t place);
std::vector<PanelControl> PageControls();
// The element's place on the page shown; nothing when it is not there.
std::optional<std::size_t> PlaceOf(core::PanelElement element);

// The elements the keyboard stops at on the page shown, in reading order:
// every control shown, except text.
std::vector<core::PanelElement> FocusStops();

}  // namespace ui
