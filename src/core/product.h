#pragma once
// Build-time settings of the product.
#ifndef DUSKVEIL_SUPPORT_EMAIL
#define DUSKVEIL_SUPPORT_EMAIL u"support@duskveil.app"
#endif

namespace core {

inline constexpr char16_t kProductName[] = u"Duskveil";
inline constexpr char16_t kVersion[] = u"2.23";
inline constexpr char16_t kSupportEmail[] = DUSKVEIL_SUPPORT_EMAIL;
inline constexpr char16_t kWindowClassName[] = u"Duskveil2Class";
// One instance per session: in the machine-wide namespace a second user signed
// in on the same PC (or any program holding the name) would stop every start.
inline constexpr char16_t kMutexName[] = u"Local\\Duskveil2SingleInstance";
inline constexpr char16_t kGammaRangeOption[] = u"--expand-gamma-range";

inline constexpr int kAppIconResource = 101;
inline constexpr int kTrayOffIconResource = 102;
inline constexpr int kTrayOnIconResource = 103;

inline constexpr int kPopupWidth = 320;
inline constexpr int kPopupHeight = 540;

}  // namespace core
