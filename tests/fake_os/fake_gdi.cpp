// Brushes, fonts, icons and the arrow cursor.
#include "fake_os/fake_machine.h"
#include "os/gdi.h"

namespace {

using fake::detail::M;

bool OurInstance(os::ModuleHandle instance) { return instance.value == M().instance; }

}  // namespace

namespace os {

BrushHandle CreateSolidBrush(ColorRef color) {
    auto& m = M();
    const BrushHandle brush{m.failBrushes ? 0 : fake::detail::Acquire(fake::HandleKind::Brush)};
    m.brushCreations.push_back({brush, color});
    return brush;
}

bool DeleteObject(BrushHandle brush) {
    if (fake::detail::BrushSelectedAnywhere(brush.value)) {
        fake::detail::RecordBadUse(fake::HandleKind::Brush, brush.value, "DeleteObject",
                                   "deleted while still selected into a DC");
        return false;
    }
    return fake::detail::Release(fake::HandleKind::Brush, brush.value, "DeleteObject");
}

FontHandle CreateFont(const FontSpec& spec) {
    auto& m = M();
    const bool fail = m.failFonts || m.failingFaces.count(fake::detail::Fold(spec.face)) != 0;
    const FontHandle font{fail ? 0 : fake::detail::Acquire(fake::HandleKind::Font)};
    if (font) m.liveFonts[font.value] = spec;
    m.fontCreations.push_back({font, spec});
    return font;
}

bool DeleteObject(FontHandle font) {
    if (!fake::detail::Release(fake::HandleKind::Font, font.value, "DeleteObject")) return false;
    M().liveFonts.erase(font.value);
    return true;
}

bool GetFontSpec(FontHandle font, FontSpec& spec) {
    if (!fake::detail::CheckUse(fake::HandleKind::Font, font.value, "GetObject")) return false;
    const auto it = M().liveFonts.find(font.value);
    if (it == M().liveFonts.end()) return false;
    spec = it->second;
    return true;
}

IconHandle LoadIcon(ModuleHandle instance, int resourceId) {
    if (!OurInstance(instance)) {
        fake::detail::RecordBadUse(fake::HandleKind::Module, instance.value, "LoadIcon", "not the executable's module");
        return {};
    }
    if (M().iconResources.count(resourceId) == 0) return {};
    return fake::SharedIcon(resourceId);
}

IconHandle LoadImageIcon(ModuleHandle instance, int resourceId, std::int32_t cx, std::int32_t cy) {
    auto& m = M();
    IconHandle icon;
    if (!OurInstance(instance)) {
        fake::detail::RecordBadUse(fake::HandleKind::Module, instance.value, "LoadImageIcon",
                                   "not the executable's module");
    } else if (!m.failImageIcons && m.iconResources.count(resourceId) != 0) {
        icon = IconHandle{fake::detail::Acquire(fake::HandleKind::Icon)};
    }
    m.iconLoads.push_back({icon, resourceId, cx, cy});
    return icon;
}

bool DestroyIcon(IconHandle icon) { return fake::detail::Release(fake::HandleKind::Icon, icon.value, "DestroyIcon"); }

CursorHandle LoadArrowCursor() { return CursorHandle{M().arrowCursor}; }

}  // namespace os

namespace fake {

void FailBrushes(bool fail) { M().failBrushes = fail; }
void FailFonts(bool fail) { M().failFonts = fail; }
void FailFontFace(std::u16string_view face) { M().failingFaces.insert(detail::Fold(face)); }
void FailLoadImageIcon(bool fail) { M().failImageIcons = fail; }
void RemoveIconResource(int resourceId) { M().iconResources.erase(resourceId); }

const std::vector<BrushCreation>& BrushCreations() { return M().brushCreations; }
const std::vector<FontCreation>& FontCreations() { return M().fontCreations; }

std::optional<os::FontSpec> LiveFont(os::FontHandle font) {
    const auto it = M().liveFonts.find(font.value);
    if (it == M().liveFonts.end()) return std::nullopt;
    return it->second;
}

const std::vector<IconLoad>& IconLoads() { return M().iconLoads; }

os::IconHandle SharedIcon(int resourceId) {
    auto& id = M().sharedIcons[resourceId];
    if (id == 0) id = detail::NewId(detail::Tag::SharedIcon);
    return os::IconHandle{id};
}

os::CursorHandle ArrowCursor() { return os::CursorHandle{M().arrowCursor}; }

}  // namespace fake
