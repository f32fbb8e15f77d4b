// Draws Duskveil's icons and writes them as .ico files into the given folder:
//   app.ico       resource 101, the application icon (16, 20, 24, 32, 40, 48, 64 and 256 px:
//                 Explorer's views and the taskbar at 100 % to 200 % ask for each)
//   tray_off.ico  resource 102, the tray glyph in grey (filter off)
//   tray_on.ico   resource 103, the same glyph in red (filter on, and the VEIL button)
// Run at build time on the build machine, so the repository holds no image files.
//
// Images below 64 px are 32-bit BGRA DIBs with straight alpha plus the 1-bit AND
// mask, because some shell paths still insist on a DIB at small sizes. From
// 64 px up they are PNGs, which Vista and later accept inside an .ico: stored
// raw, the 128 and 256 px images alone were most of the size of Duskveil.exe.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

struct Vec {
    double x = 0;
    double y = 0;
};

// Premultiplied colour, components 0..1.
struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

Rgba Solid(int r, int g, int b, double alpha = 1.0) {
    return Rgba{r / 255.0 * alpha, g / 255.0 * alpha, b / 255.0 * alpha, alpha};
}

Rgba Over(Rgba below, Rgba above) {
    const double keep = 1.0 - above.a;
    return Rgba{above.r + below.r * keep, above.g + below.g * keep, above.b + below.b * keep, above.a + below.a * keep};
}

Rgba Mix(Rgba from, Rgba to, double t) {
    return Rgba{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
}

bool InDisk(Vec p, Vec centre, double radius) {
    const double dx = p.x - centre.x;
    const double dy = p.y - centre.y;
    return dx * dx + dy * dy <= radius * radius;
}

// The artwork lives in a unit square, y downwards.

// A crescent: the lit disk with a second disk bitten out of its upper right.
bool InCrescent(Vec p) {
    return InDisk(p, {0.46, 0.52}, 0.40) && !InDisk(p, {0.66, 0.38}, 0.33);
}

// A four-pointed sparkle (an astroid) in the bite of the crescent.
bool InSparkle(Vec p, Vec centre, double radius) {
    const double dx = std::abs(p.x - centre.x) / radius;
    const double dy = std::abs(p.y - centre.y) / radius;
    return std::cbrt(dx * dx) + std::cbrt(dy * dy) <= 1.0;
}

bool InRoundedSquare(Vec p, double inset, double cornerRadius) {
    const double lo = inset + cornerRadius;
    const double hi = 1.0 - inset - cornerRadius;
    const Vec nearest{std::clamp(p.x, lo, hi), std::clamp(p.y, lo, hi)};
    return InDisk(p, nearest, cornerRadius);
}

// The veil: a band with gently waving edges drawn across the lower part.
bool InVeil(Vec p, double top, double bottom) {
    const double wave = 0.025 * std::sin(p.x * 2.0 * 3.14159265358979 * 1.5);
    return p.y >= top + wave && p.y <= bottom + wave;
}

using Scene = std::function<Rgba(Vec)>;

Scene TrayGlyph(Rgba ink, int size) {
    // Below 24 px the sparkle would be a blurred dot; the crescent alone reads better.
    const bool sparkle = size >= 24;
    return [ink, sparkle](Vec p) {
        if (InCrescent(p) || (sparkle && InSparkle(p, {0.80, 0.28}, 0.14))) {
            return ink;
        }
        return Rgba{};
    };
}

Scene AppArtwork(int size) {
    const bool sparkle = size >= 32;
    return [sparkle](Vec p) {
        if (!InRoundedSquare(p, 0.02, 0.20)) {
            return Rgba{};
        }
        // Dusk sky: deep indigo at the top, ember orange at the horizon.
        Rgba colour = Mix(Solid(30, 22, 62), Solid(208, 88, 44), std::clamp((p.y - 0.05) / 0.9, 0.0, 1.0));
        if (InCrescent(p)) {
            colour = Over(colour, Solid(255, 226, 170));
        }
        if (sparkle && InSparkle(p, {0.80, 0.28}, 0.12)) {
            colour = Over(colour, Solid(255, 240, 214));
        }
        if (InVeil(p, 0.62, 0.74)) {
            colour = Over(colour, Solid(22, 12, 34, 0.45));
        }
        return colour;
    };
}

struct Image {
    int size = 0;
    std::vector<std::uint8_t> bgra;  // top-down rows, straight alpha
};

Image Render(const Scene& scene, int size) {
    const int samples = size <= 48 ? 8 : 4;  // per axis; box-filtered coverage
    Image image{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Vec p{(x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size};
                    const Rgba c = scene(p);
                    sum = Rgba{sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            }
            const double count = static_cast<double>(samples) * samples;
            const double alpha = sum.a / count;
            auto channel = [&](double premultiplied) {
                const double straight = alpha > 0 ? premultiplied / count / alpha : 0.0;
                return static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0, 1.0) * 255.0));
            };
            std::uint8_t* out = &image.bgra[(static_cast<std::size_t>(y) * size + x) * 4];
            out[0] = channel(sum.b);
            out[1] = channel(sum.g);
            out[2] = channel(sum.r);
            out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
        }
    }
    return image;
}

void PutU8(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
}
void PutU16(std::vector<std::uint8_t>& out, unsigned value) {
    PutU8(out, value & 0xFF);
    PutU8(out, (value >> 8) & 0xFF);
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// BITMAPINFOHEADER (height counts the colour and mask halves), bottom-up BGRA
// rows, then the AND mask with rows padded to 32 bits: 1 = transparent.
std::vector<std::uint8_t> EncodeDib(const Image& image) {
    const int n = image.size;
    const std::uint32_t maskStride = static_cast<std::uint32_t>((n + 31) / 32 * 4);
    const std::uint32_t colourBytes = static_cast<std::uint32_t>(n * n * 4);
    std::vector<std::uint8_t> out;
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(n));
    PutU32(out, static_cast<std::uint32_t>(n * 2));
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0);  // BI_RGB
    PutU32(out, colourBytes + maskStride * static_cast<std::uint32_t>(n));
    for (int i = 0; i < 4; ++i) {
        PutU32(out, 0);
    }
    for (int y = n - 1; y >= 0; --y) {
        const auto row = image.bgra.begin() + static_cast<std::ptrdiff_t>(y) * n * 4;
        out.insert(out.end(), row, row + n * 4);
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> maskRow(maskStride, 0);
        for (int x = 0; x < n; ++x) {
            if (image.bgra[(static_cast<std::size_t>(y) * n + x) * 4 + 3] == 0) {
                maskRow[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), maskRow.begin(), maskRow.end());
    }
    return out;
}

void PutU32BigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        PutU8(out, (value >> shift) & 0xFF);
    }
}

void PutPngChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type as well as the data, not the length.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &out[typeAt], static_cast<uInt>(out.size() - typeAt));
    PutU32BigEndian(out, static_cast<std::uint32_t>(crc));
}

// Each row is stored unfiltered or with the Sub filter, whichever has the
// smaller sum of bytes taken as signed: the usual guess at what deflates best.
// The artwork is flat colour, so Sub turns most of a row into zeros.
std::vector<std::uint8_t> FilterRows(const Image& image) {
    const std::size_t stride = static_cast<std::size_t>(image.size) * 4;
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * static_cast<std::size_t>(image.size));
    std::vector<std::uint8_t> raw(stride);
    std::vector<std::uint8_t> sub(stride);
    for (int y = 0; y < image.size; ++y) {
        const std::uint8_t* bgra = &image.bgra[static_cast<std::size_t>(y) * stride];
        for (std::size_t x = 0; x < stride; x += 4) {
            raw[x + 0] = bgra[x + 2];
            raw[x + 1] = bgra[x + 1];
            raw[x + 2] = bgra[x + 0];
            raw[x + 3] = bgra[x + 3];
        }
        unsigned long rawCost = 0;
        unsigned long subCost = 0;
        for (std::size_t i = 0; i < stride; ++i) {
            sub[i] = static_cast<std::uint8_t>(raw[i] - (i >= 4 ? raw[i - 4] : 0));
            rawCost += static_cast<unsigned long>(std::abs(static_cast<int>(static_cast<std::int8_t>(raw[i]))));
            subCost += static_cast<unsigned long>(std::abs(static_cast<int>(static_cast<std::int8_t>(sub[i]))));
        }
        const bool useSub = subCost < rawCost;
        PutU8(out, useSub ? 1 : 0);
        const std::vector<std::uint8_t>& row = useSub ? sub : raw;
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// 8-bit RGBA (colour type 6), not interlaced, straight alpha as PNG expects.
std::vector<std::uint8_t> EncodePng(const Image& image) {
    const std::vector<std::uint8_t> filtered = FilterRows(image);
    uLongf packedSize = compressBound(static_cast<uLong>(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), static_cast<uLong>(filtered.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
        return {};
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    PutU32BigEndian(header, static_cast<std::uint32_t>(image.size));
    PutU32BigEndian(header, static_cast<std::uint32_t>(image.size));
    PutU8(header, 8);  // bits per channel
    PutU8(header, 6);  // RGBA
    PutU8(header, 0);  // deflate
    PutU8(header, 0);  // adaptive filtering
    PutU8(header, 0);  // no interlace

    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutPngChunk(out, "IHDR", header);
    PutPngChunk(out, "IDAT", packed);
    PutPngChunk(out, "IEND", {});
    return out;
}

constexpr int kSmallestPng = 64;

// An empty result means zlib failed.
std::vector<std::uint8_t> EncodeIco(const std::vector<Image>& images) {
    std::vector<std::vector<std::uint8_t>> entries;
    for (const Image& image : images) {
        entries.push_back(image.size >= kSmallestPng ? EncodePng(image) : EncodeDib(image));
        if (entries.back().empty()) {
            return {};
        }
    }
    std::vector<std::uint8_t> out;
    PutU16(out, 0);
    PutU16(out, 1);  // icon, not cursor
    PutU16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const unsigned side = images[i].size >= 256 ? 0 : static_cast<unsigned>(images[i].size);  // 0 means 256
        PutU8(out, side);
        PutU8(out, side);
        PutU8(out, 0);
        PutU8(out, 0);
        PutU16(out, 1);
        // A PNG entry still says 32 bits: LookupIconIdFromDirectoryEx picks an entry by the size and
        // depth written here, before anything looks inside it.
        PutU16(out, 32);
        PutU32(out, static_cast<std::uint32_t>(entries[i].size()));
        PutU32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
    return out;
}

bool WriteIcon(const std::filesystem::path& path, const std::function<Scene(int)>& artwork,
               const std::vector<int>& sizes) {
    std::vector<Image> images;
    for (int size : sizes) {
        images.push_back(Render(artwork(size), size));
    }
    const std::vector<std::uint8_t> bytes = EncodeIco(images);
    if (bytes.empty()) {
        std::fprintf(stderr, "icon_tool: zlib could not compress the images for %s\n", path.string().c_str());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "icon_tool: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_tool <output-folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    const std::vector<int> appSizes{16, 20, 24, 32, 40, 48, 64, 256};
    const std::vector<int> traySizes{16, 20, 24, 32, 40, 48, 64, 128, 256};
    const Rgba grey = Solid(168, 168, 168);
    const Rgba red = Solid(255, 24, 24);

    const bool ok = WriteIcon(folder / "app.ico", AppArtwork, appSizes) &&
                    WriteIcon(folder / "tray_off.ico", [&](int size) { return TrayGlyph(grey, size); }, traySizes) &&
                    WriteIcon(folder / "tray_on.ico", [&](int size) { return TrayGlyph(red, size); }, traySizes);
    return ok ? 0 : 1;
}
