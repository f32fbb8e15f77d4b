// Never shipped: runs the core's cursor tint through the real Windows port on the real standard
// cursors and compares pixels, then times the tint of all 16 the way a slider drag drives it.
// Prints one line per finding and "ok" or "FAILED: n" last; exit code 0 when every check held.
#include "color/cursor_tint.h"
#include "core/app_state.h"
#include "os/cursors.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const char* what, unsigned id) {
  if (ok) return;
  ++g_failures;
  std::printf("FAIL cursor %u: %s\n", id, what);
}

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> bgra;
  std::vector<unsigned char> mask;  // 1 bit per pixel, word-aligned rows
  POINT hotspot{};
  bool color = false;
};

// The cursor's own colour pixels (straight alpha) and mask, as GetIconInfo hands them out.
bool Read(HCURSOR cursor, Pixels& out) {
  ICONINFO info{};
  if (!GetIconInfo(cursor, &info)) return false;
  out.hotspot = {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
  out.color = info.hbmColor != nullptr;
  BITMAP mask{};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  out.mask.resize(static_cast<size_t>(mask.bmWidthBytes) * mask.bmHeight);
  GetBitmapBits(info.hbmMask, static_cast<LONG>(out.mask.size()), out.mask.data());
  bool ok = true;
  if (info.hbmColor) {
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    out.width = bm.bmWidth;
    out.height = bm.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    out.bgra.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4);
    HDC screen = GetDC(nullptr);
    ok = GetDIBits(screen, info.hbmColor, 0, bm.bmHeight, out.bgra.data(), &bi, DIB_RGB_COLORS) == bm.bmHeight;
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
  }
  DeleteObject(info.hbmMask);
  return ok;
}

bool HasAlpha(const Pixels& p) {
  for (size_t i = 3; i < p.bgra.size(); i += 4)
    if (p.bgra[i] != 0) return true;
  return false;
}

os::CursorHandle Handle(HCURSOR c) { return os::CursorHandle{reinterpret_cast<std::uintptr_t>(c)}; }
HCURSOR Native(os::CursorHandle c) { return reinterpret_cast<HCURSOR>(c.value); }

double Ms(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) {
  return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

void CheckCursor(unsigned id) {
  HCURSOR shared = static_cast<HCURSOR>(LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
  if (!shared) {
    std::printf("cursor %u: not loadable, skipped\n", id);
    return;
  }
  HCURSOR base = static_cast<HCURSOR>(CopyImage(shared, IMAGE_CURSOR, 0, 0, LR_COPYFROMRESOURCE));
  if (!base) base = CopyIcon(shared);
  Pixels original;
  Check(base && Read(base, original), "base copy unreadable", id);
  if (!base || !original.color) {
    std::printf("cursor %u: monochrome, left alone by the tint\n", id);
    if (base) {
      const os::CursorHandle t = color::BuildTintedCursor(Handle(base), 1.0, 1.0);
      Check(static_cast<bool>(t), "a monochrome cursor still builds", id);
      if (t) DestroyCursor(Native(t));
      DestroyCursor(base);
    }
    return;
  }
  const bool alpha = HasAlpha(original);

  // Neutral: every colour pixel keeps its value, within what premultiplied drawing can keep.
  const os::CursorHandle neutral = color::BuildTintedCursor(Handle(base), 0.0, 1.0);
  Pixels n;
  Check(neutral && Read(Native(neutral), n), "neutral copy not built", id);
  int worst = 0, visible = 0, exact = 0;
  if (neutral && n.width == original.width && n.height == original.height) {
    for (size_t i = 0; i < original.bgra.size(); i += 4) {
      const int a = original.bgra[i + 3];
      if (alpha && a == 0) {
        Check(n.bgra[i + 3] == 0, "transparent pixel not transparent at neutral", id);
        continue;
      }
      if (!alpha) continue;
      ++visible;
      // Premultiplying by a/255 keeps about a levels of a channel; the division back can land
      // up to 255 / (2a) away. Opaque pixels have to come back exactly.
      const int allowed = a == 255 ? 0 : static_cast<int>(std::ceil(127.5 / a));
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(n.bgra[i + c] - original.bgra[i + c]);
        worst = std::max(worst, d - allowed);
        Check(d <= allowed, "colour changed at warmth 0, brightness 1", id);
      }
      Check(n.bgra[i + 3] == a, "alpha changed", id);
      exact += n.bgra[i] == original.bgra[i] && n.bgra[i + 1] == original.bgra[i + 1] &&
               n.bgra[i + 2] == original.bgra[i + 2];
    }
  } else if (neutral) {
    Check(false, "size changed", id);
  }
  Check(n.hotspot.x == original.hotspot.x && n.hotspot.y == original.hotspot.y, "hot spot moved", id);
  Check(n.mask == original.mask, "mask changed", id);

  // Pure red at 60 %: white becomes (153, 0, 0), transparent stays transparent.
  const double b = 0.6;
  const int red = static_cast<int>(255 * b + 0.5);
  const os::CursorHandle warm = color::BuildTintedCursor(Handle(base), 1.0, b);
  Pixels w;
  Check(warm && Read(Native(warm), w), "red copy not built", id);
  int whites = 0;
  if (warm && w.bgra.size() == original.bgra.size()) {
    for (size_t i = 0; i < original.bgra.size(); i += 4) {
      const unsigned char* o = &original.bgra[i];
      const unsigned char* t = &w.bgra[i];
      if (o[0] == 255 && o[1] == 255 && o[2] == 255 && (o[3] == 255 || !alpha)) {
        ++whites;
        Check(t[2] == red && t[1] == 0 && t[0] == 0, "white did not become dimmed red", id);
      }
      if (alpha && o[3] == 0) Check(t[3] == 0, "transparent pixel not transparent at pure red", id);
    }
  }
  Check(w.hotspot.x == original.hotspot.x && w.hotspot.y == original.hotspot.y, "hot spot moved at pure red", id);
  std::printf("cursor %u: %dx%d %s, hot spot (%ld,%ld), %d visible pixels (%d exact), %d white, worst excess %d\n",
              id, original.width, original.height, alpha ? "alpha" : "masked", original.hotspot.x,
              original.hotspot.y, visible, exact, whites, worst);
  if (neutral) DestroyCursor(Native(neutral));
  if (warm) DestroyCursor(Native(warm));
  DestroyCursor(base);
}

void TimeTints() {
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  core::AppState& s = core::State();
  s.filter = {true, 0.5, 0.8};
  QueryPerformanceCounter(&a);
  color::TintCursors();
  QueryPerformanceCounter(&b);
  std::printf("first tint with capture: %.2f ms\n", Ms(a, b, f));
  std::vector<double> times;
  for (int i = 0; i < 50; ++i) {
    s.filter.warmth += 0.005;  // one pointer move of a drag
    QueryPerformanceCounter(&a);
    color::TintCursors();
    QueryPerformanceCounter(&b);
    times.push_back(Ms(a, b, f));
  }
  std::sort(times.begin(), times.end());
  std::printf("retint of the standard cursors: median %.3f ms, min %.3f ms, max %.3f ms (50 runs)\n",
              (times[24] + times[25]) / 2, times.front(), times.back());
  Check(s.cursorsTinted, "TintCursors recorded no tint", 0);

  // A pointer scheme change while tinted: the user's cursors back, the base copies dropped and
  // taken again from the cursors Windows has now, the tint built again on them.
  times.clear();
  for (int i = 0; i < 10; ++i) {
    QueryPerformanceCounter(&a);
    color::FollowSystemCursors(color::CursorChange::Scheme);
    QueryPerformanceCounter(&b);
    times.push_back(Ms(a, b, f));
    Check(s.baseCursorsCaptured && s.cursorsTinted, "a scheme change left no tint", 0);
  }
  std::sort(times.begin(), times.end());
  std::printf("re-capture and retint after a scheme change: median %.2f ms, min %.2f ms, max %.2f ms (10 runs)\n",
              (times[4] + times[5]) / 2, times.front(), times.back());
  color::ReleaseCursorTint();
}

}  // namespace

int wmain() {
  for (std::uint32_t id : color::kStandardCursorIds) CheckCursor(id);
  TimeTints();
  if (g_failures == 0) {
    std::printf("ok\n");
    return 0;
  }
  std::printf("FAILED: %d\n", g_failures);
  return 1;
}
