// Cursors, their bitmaps and DIB sections. The bitmaps and DCs are those of the
// drawing part of the machine (fake_draw.cpp), which selects and deletes them.
#include <algorithm>
#include <cstring>

#include "fake_os/fake_machine.h"
#include "os/cursors.h"
#include "os/win_constants.h"

namespace {

using fake::CursorImage;
using fake::HandleKind;
using fake::detail::Colour;
using fake::detail::ColourState;
using fake::detail::BitmapState;

constexpr std::int32_t kSize = 32;

std::size_t RowBytes(std::int32_t width) { return static_cast<std::size_t>((width + 15) / 16 * 2); }

void SetBit(std::vector<std::uint8_t>& mask, std::int32_t width, std::int32_t x, std::int32_t y) {
    mask[static_cast<std::size_t>(y) * RowBytes(width) + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80u >> (x % 8));
}

// The cursor's handle as the program may use it: a shared one or one it owns.
ColourState::LiveCursor* FindCursor(os::CursorHandle cursor, const char* operation) {
    auto& cursors = Colour().cursors;
    const auto it = cursors.find(cursor.value);
    if (it == cursors.end() || (!fake::detail::IsOpen(HandleKind::Cursor, cursor.value) &&
                                (cursor.value & ((1u << fake::detail::kTagBits) - 1)) !=
                                    static_cast<std::uintptr_t>(fake::detail::Tag::SharedCursor))) {
        fake::detail::CheckUse(HandleKind::Cursor, cursor.value, operation);
        return nullptr;
    }
    return &it->second;
}

std::unordered_map<std::uintptr_t, BitmapState>& Bitmaps() { return fake::detail::M().draw.bitmaps; }

BitmapState* FindBitmap(os::BitmapHandle bitmap, const char* operation) {
    if (!fake::detail::CheckUse(HandleKind::Bitmap, bitmap.value, operation)) return nullptr;
    return &Bitmaps().at(bitmap.value);
}

os::BitmapHandle NewBitmap(std::int32_t width, std::int32_t height, std::uint16_t bits, std::vector<std::uint8_t> bytes) {
    const os::BitmapHandle bitmap{fake::detail::Acquire(HandleKind::Bitmap)};
    BitmapState& record = Bitmaps()[bitmap.value];
    record.width = width;
    record.height = height;
    record.bitsPerPixel = bits;
    record.bytes = std::move(bytes);
    return bitmap;
}

os::CursorHandle NewCursor(CursorImage image, std::uint32_t originId) {
    const os::CursorHandle cursor{fake::detail::Acquire(HandleKind::Cursor)};
    Colour().cursors[cursor.value] = {std::move(image), originId};
    return cursor;
}

// The shared handle of a standard cursor is the system cursor itself: after a
// SetSystemCursor it shows the replacement, until the user's scheme is loaded again.
os::CursorHandle SharedCursor(std::uint32_t id) {
    auto& c = Colour();
    auto& value = c.sharedCursorIds[id];
    if (value == 0) value = fake::detail::NewId(fake::detail::Tag::SharedCursor);
    const auto replaced = c.replaced.find(id);
    c.cursors[value] = {replaced != c.replaced.end() ? replaced->second : c.standardCursors.at(id), id};
    return os::CursorHandle{value};
}

void AnnounceToOurWindows(std::uintptr_t setting) {
    for (const os::WindowHandle window : fake::OurWindows())
        fake::detail::SendToWindow(window, os::WM_SETTINGCHANGE, setting, 0);
}

bool MaskBitOf(const std::vector<std::uint8_t>& mask, std::int32_t width, std::int32_t x, std::int32_t y) {
    return (mask[static_cast<std::size_t>(y) * RowBytes(width) + static_cast<std::size_t>(x / 8)] &
            (0x80u >> (x % 8))) != 0;
}

void Draw(const CursorImage& image, BitmapState& target, std::int32_t left, std::int32_t top, std::int32_t width,
          std::int32_t height) {
    const bool alpha = image.hasColor && std::any_of(image.pixels.begin(), image.pixels.end(),
                                                     [](std::uint32_t p) { return (p >> 24) != 0; });
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::int32_t tx = left + x, ty = top + y;
            if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) continue;
            // Nearest source pixel when the size asked for differs.
            const std::int32_t sx = x * image.width / width, sy = y * image.height / height;
            std::uint8_t* out = target.bytes.data() + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(target.width) + static_cast<std::size_t>(tx)) * 4;
            if (alpha) {
                const std::uint32_t p = image.Pixel(sx, sy);
                const unsigned a = p >> 24;
                for (int c = 0; c < 3; ++c) {
                    const unsigned src = (p >> (8 * c)) & 0xFF;
                    out[c] = static_cast<std::uint8_t>((src * a + 127) / 255 + out[c] * (255 - a) / 255);
                }
                out[3] = static_cast<std::uint8_t>(a + out[3] * (255 - a) / 255);
            } else if (image.hasColor) {
                const bool keep = image.hasMask && MaskBitOf(image.mask, image.width, sx, sy);
                const std::uint32_t p = image.Pixel(sx, sy);
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<std::uint8_t>((keep ? out[c] : 0) ^ ((p >> (8 * c)) & 0xFF));
                out[3] = 0;
            } else {
                const bool keep = MaskBitOf(image.mask, image.width, sx, sy);
                const bool invert = MaskBitOf(image.mask, image.width, sx, sy + image.height);
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<std::uint8_t>((keep ? out[c] : 0) ^ (invert ? 0xFF : 0));
                out[3] = 0;
            }
        }
    }
}

}  // namespace

namespace fake {

bool CursorImage::MaskBit(std::int32_t x, std::int32_t y) const { return MaskBitOf(mask, width, x, y); }

CursorImage DefaultCursorImage(std::uint32_t id) {
    CursorImage image;
    image.width = kSize;
    image.height = kSize;
    image.hotspotX = 3;
    image.hotspotY = 5;
    image.hasColor = id != 32641;
    image.mask.assign(RowBytes(kSize) * static_cast<std::size_t>(image.hasColor ? kSize : 2 * kSize), 0);
    if (image.hasColor) image.pixels.assign(static_cast<std::size_t>(kSize * kSize), 0);
    // A square body: white inside a black outline, with a soft half-transparent
    // rim, and one pixel in a colour of the cursor's own.
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            const std::int32_t edge = std::min(std::min(x - 4, 27 - x), std::min(y - 4, 27 - y));
            std::uint32_t pixel = 0;
            if (edge >= 2) pixel = 0xFFFFFFFFu;
            else if (edge >= 0) pixel = 0xFF000000u;
            else if (edge == -1) pixel = (x + y) % 2 == 0 ? 0x9E250000u : 0x80402010u;  // a 158, R 37 / a 128
            if (x == 10 && y == 12) pixel = 0xFF000000u | ((id & 0xFFu) << 16) | 0x00A050u;
            if (image.hasColor) {
                image.pixels[static_cast<std::size_t>(y * kSize + x)] = pixel;
                if ((pixel >> 24) == 0) SetBit(image.mask, kSize, x, y);
            } else {
                if (edge < 0) SetBit(image.mask, kSize, x, y);
                else if (edge >= 2) SetBit(image.mask, kSize, x, y + kSize);
            }
        }
    }
    return image;
}

void SetStandardCursor(std::uint32_t id, CursorImage image) { Colour().standardCursors[id] = std::move(image); }
void FailSharedCursorLoad(std::uint32_t id, bool alsoLoadCursor) {
    Colour().failSharedLoad.insert(id);
    if (alsoLoadCursor) Colour().failLoadCursor.insert(id);
}
void FailCursorCopies(bool fromResource, bool copyIcon) {
    Colour().failCopyFromResource = fromResource;
    Colour().failCopyIcon = copyIcon;
}
void FailIconInfoOf(std::uint32_t id) { Colour().failIconInfoIds.insert(id); }
void FailIconInfo(bool fail) { Colour().failIconInfo = fail; }
void FailDibSections(bool fail) { Colour().failDib = fail; }
void FailDrawIconEx(bool fail) { Colour().failDraw = fail; }
void FailMonochromeBitmaps(bool fail) { Colour().failMonochrome = fail; }
void FailCreateIconIndirect(int count) { Colour().failCreateIcon = count; }
void FailSetSystemCursor(bool fail) { Colour().failSetSystemCursor = fail; }

void AnnounceCursorReloads(bool announce) { Colour().announceReloads = announce; }

void ChangeUserCursors(std::uintptr_t setting, bool windowsReloads) {
    if (windowsReloads) Colour().replaced.clear();
    AnnounceToOurWindows(setting);
}

const std::vector<SetSystemCursorCall>& SetSystemCursorCalls() { return Colour().setSystemCursorCalls; }
int ReloadSystemCursorsCalls() { return Colour().reloadCalls; }

std::optional<CursorImage> ReplacedSystemCursor(std::uint32_t id) {
    const auto& replaced = Colour().replaced;
    const auto it = replaced.find(id);
    if (it == replaced.end()) return std::nullopt;
    return it->second;
}

std::optional<CursorImage> CursorImageOf(os::CursorHandle cursor) {
    const auto& cursors = Colour().cursors;
    const auto it = cursors.find(cursor.value);
    if (it == cursors.end()) return std::nullopt;
    return it->second.image;
}

int CreateIconIndirectCalls() { return Colour().createIconCalls; }
int DrawIconExCalls() { return Colour().drawCalls; }

namespace detail {

bool IsCursorId(std::uintptr_t value) {
    const auto tag = static_cast<Tag>(value & ((std::uintptr_t{1} << kTagBits) - 1));
    return value != 0 && (tag == Tag::Cursor || tag == Tag::SharedCursor);
}

bool DrawCursor(os::DcHandle dc, std::int32_t x, std::int32_t y, std::uintptr_t cursor, std::int32_t width,
                std::int32_t height, std::uint32_t flags) {
    auto& c = Colour();
    ++c.drawCalls;
    const DcState* found = FindDc(dc, "DrawIconEx");
    if (found != nullptr && !found->memory) {
        RecordBadUse(HandleKind::Dc, dc.value, "DrawIconEx", "a cursor drawn outside a memory DC");
        return false;
    }
    const ColourState::LiveCursor* live = FindCursor(os::CursorHandle{cursor}, "DrawIconEx");
    if (found == nullptr || live == nullptr || c.failDraw || flags != os::DI_NORMAL) return false;
    const auto it = Bitmaps().find(found->bitmap);
    if (it == Bitmaps().end() || it->second.bitsPerPixel != 32 || it->second.bytes.empty()) return false;
    const CursorImage& image = live->image;
    Draw(image, it->second, x, y, width != 0 ? width : image.width, height != 0 ? height : image.height);
    return true;
}

}  // namespace detail
}  // namespace fake

namespace os {

CursorHandle LoadSharedCursor(int id) {
    auto& c = Colour();
    const auto key = static_cast<std::uint32_t>(id);
    if (c.failSharedLoad.count(key) != 0 || c.standardCursors.count(key) == 0) return {};
    return SharedCursor(key);
}

CursorHandle LoadCursor(int id) {
    auto& c = Colour();
    const auto key = static_cast<std::uint32_t>(id);
    if (c.failLoadCursor.count(key) != 0 || c.standardCursors.count(key) == 0) return {};
    return SharedCursor(key);
}

CursorHandle CopyCursorFromResource(CursorHandle cursor) {
    const ColourState::LiveCursor* found = FindCursor(cursor, "CopyImage");
    if (found == nullptr || Colour().failCopyFromResource) return {};
    return NewCursor(found->image, found->originId);
}

CursorHandle CopyIcon(CursorHandle cursor) {
    const ColourState::LiveCursor* found = FindCursor(cursor, "CopyIcon");
    if (found == nullptr || Colour().failCopyIcon) return {};
    return NewCursor(found->image, found->originId);
}

bool DestroyCursor(CursorHandle cursor) {
    if (!fake::detail::Release(HandleKind::Cursor, cursor.value, "DestroyCursor")) return false;
    Colour().cursors.erase(cursor.value);
    return true;
}

bool GetIconInfo(CursorHandle cursor, IconInfo& info) {
    const ColourState::LiveCursor* found = FindCursor(cursor, "GetIconInfo");
    auto& c = Colour();
    if (found == nullptr || c.failIconInfo || c.failIconInfoIds.count(found->originId) != 0) return false;
    const CursorImage& image = found->image;
    info = IconInfo{};
    info.isIcon = false;
    info.hotspotX = image.hotspotX;
    info.hotspotY = image.hotspotY;
    if (image.hasColor) {
        std::vector<std::uint8_t> bytes(image.pixels.size() * 4);
        std::memcpy(bytes.data(), image.pixels.data(), bytes.size());
        info.color = NewBitmap(image.width, image.height, 32, std::move(bytes));
    }
    if (image.hasMask)
        info.mask = NewBitmap(image.width, image.hasColor ? image.height : 2 * image.height, 1, image.mask);
    return true;
}

CursorHandle CreateIconIndirect(const IconInfo& info) {
    auto& c = Colour();
    ++c.createIconCalls;
    const BitmapState* mask = FindBitmap(info.mask, "CreateIconIndirect");
    const BitmapState* color = info.color ? FindBitmap(info.color, "CreateIconIndirect") : nullptr;
    if (mask == nullptr || (info.color && color == nullptr)) return {};
    if (c.failCreateIcon != 0) {
        if (c.failCreateIcon > 0) --c.failCreateIcon;
        return {};
    }
    CursorImage image;
    image.hotspotX = info.hotspotX;
    image.hotspotY = info.hotspotY;
    image.hasColor = color != nullptr;
    image.mask = mask->bytes;
    if (color != nullptr) {
        image.width = color->width;
        image.height = color->height;
        image.pixels.resize(static_cast<std::size_t>(color->width) * static_cast<std::size_t>(color->height));
        std::memcpy(image.pixels.data(), color->bytes.data(), std::min(color->bytes.size(), image.pixels.size() * 4));
    } else {
        image.width = mask->width;
        image.height = mask->height / 2;
    }
    return NewCursor(std::move(image), 0);
}

bool GetBitmapInfo(BitmapHandle bitmap, BitmapInfo& info) {
    const BitmapState* found = FindBitmap(bitmap, "GetObject");
    if (found == nullptr) return false;
    info = {found->width, found->height, found->bitsPerPixel};
    return true;
}

BitmapHandle CreateMonochromeBitmap(std::int32_t width, std::int32_t height, const std::uint8_t* bits) {
    if (Colour().failMonochrome || width < 1 || height < 1) return {};
    std::vector<std::uint8_t> bytes(RowBytes(width) * static_cast<std::size_t>(height), 0);
    if (bits != nullptr) std::memcpy(bytes.data(), bits, bytes.size());
    return NewBitmap(width, height, 1, std::move(bytes));
}

DibSection CreateDibSection32(DcHandle dc, std::int32_t width, std::int32_t height) {
    if (dc && !fake::detail::CheckUse(HandleKind::Dc, dc.value, "CreateDIBSection")) return {};
    if (Colour().failDib || width < 1 || height < 1) return {};
    // Not zeroed: the program has to clear what it draws on.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0xCD);
    const BitmapHandle bitmap = NewBitmap(width, height, 32, std::move(bytes));
    return {bitmap, Bitmaps().at(bitmap.value).bytes.data()};
}

bool SetSystemCursor(CursorHandle cursor, std::uint32_t id) {
    auto& c = Colour();
    const bool ok = !c.failSetSystemCursor && fake::detail::CheckUse(HandleKind::Cursor, cursor.value, "SetSystemCursor");
    c.setSystemCursorCalls.push_back({cursor, id, ok});
    if (!ok) return false;
    // The system owns it from now on.
    fake::detail::Release(HandleKind::Cursor, cursor.value, "SetSystemCursor");
    c.replaced[id] = c.cursors.at(cursor.value).image;
    c.cursors.erase(cursor.value);
    return true;
}

bool ReloadSystemCursors() {
    auto& c = Colour();
    ++c.reloadCalls;
    fake::detail::Journal("ReloadSystemCursors");
    c.replaced.clear();
    if (c.announceReloads) AnnounceToOurWindows(SPI_SETCURSORS);
    return true;
}

std::int32_t GetSystemMetrics(int index) {
    return index == SM_CXCURSOR || index == SM_CYCURSOR ? kSize : 0;
}

}  // namespace os
