#include "core/format.h"

#include <cmath>
#include <cstdio>

namespace core {

namespace {

// No format of the program comes from data, but a stray "%999999999d" must not
// allocate gigabytes nor "%2147483648d" overflow.
constexpr int kMaxWidthOrPrecision = 512;

int AddDigit(int value, char16_t digit) {
    const int next = value * 10 + (digit - u'0');
    return next > kMaxWidthOrPrecision ? kMaxWidthOrPrecision : next;
}

struct Spec {
    bool zeroPad = false;
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
};

void AppendAscii(std::u16string& out, const char* text) {
    for (; *text; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

void AppendPadded(std::u16string& out, std::u16string_view body, const Spec& spec, bool numeric) {
    const auto len = static_cast<int>(body.size());
    if (len >= spec.width) {
        out.append(body);
        return;
    }
    const auto pad = static_cast<std::size_t>(spec.width - len);
    if (spec.leftAlign) {
        out.append(body);
        out.append(pad, u' ');
    } else if (spec.zeroPad && numeric) {
        // Zeros go after the sign.
        std::size_t signLen = (!body.empty() && body[0] == u'-') ? 1 : 0;
        out.append(body.substr(0, signLen));
        out.append(pad, u'0');
        out.append(body.substr(signLen));
    } else {
        out.append(pad, u' ');
        out.append(body);
    }
}

std::u16string Digits(std::uint64_t v, bool negative) {
    char buf[24];
    int n = std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(v));
    std::u16string r;
    if (negative) r.push_back(u'-');
    for (int k = 0; k < n; ++k) r.push_back(static_cast<char16_t>(buf[k]));
    return r;
}

}  // namespace

std::u16string FormatArgs(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    for (std::size_t p = 0; p < format.size(); ++p) {
        const char16_t c = format[p];
        if (c != u'%') {
            out.push_back(c);
            continue;
        }
        if (p + 1 < format.size() && format[p + 1] == u'%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        Spec spec;
        std::size_t q = p + 1;
        for (; q < format.size() && (format[q] == u'0' || format[q] == u'-'); ++q) {
            if (format[q] == u'0') spec.zeroPad = true;
            else spec.leftAlign = true;
        }
        for (; q < format.size() && format[q] >= u'0' && format[q] <= u'9'; ++q)
            spec.width = AddDigit(spec.width, format[q]);
        if (q < format.size() && format[q] == u'.') {
            spec.precision = 0;
            for (++q; q < format.size() && format[q] >= u'0' && format[q] <= u'9'; ++q)
                spec.precision = AddDigit(spec.precision, format[q]);
        }
        while (q < format.size() && (format[q] == u'l' || format[q] == u'z')) ++q;
        if (q >= format.size()) {  // a lone '%' at the end is kept as text
            out.append(format.substr(p));
            break;
        }
        const char16_t conv = format[q];
        p = q;
        if (conv != u'd' && conv != u'i' && conv != u'u' && conv != u's' && conv != u'f') {
            out.append(u"%");
            out.push_back(conv);
            continue;
        }
        if (next >= args.size()) {
            out.push_back(u'?');
            continue;
        }
        const FormatArg& a = args[next++];
        switch (conv) {
            case u's':
                if (a.kind != FormatArg::Kind::Text) {
                    out.push_back(u'?');
                } else {
                    std::u16string_view s = a.s;
                    if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < s.size())
                        s = s.substr(0, static_cast<std::size_t>(spec.precision));
                    AppendPadded(out, s, spec, false);
                }
                break;
            case u'f': {
                if (a.kind == FormatArg::Kind::Text) {
                    out.push_back(u'?');
                    break;
                }
                double v = a.kind == FormatArg::Kind::Double ? a.d
                           : a.kind == FormatArg::Kind::Signed ? static_cast<double>(a.i)
                                                               : static_cast<double>(a.u);
                char buf[64];
                const int prec = spec.precision < 0 ? 6 : (spec.precision > 20 ? 20 : spec.precision);
                if (std::isfinite(v) && std::fabs(v) >= 1e30) {
                    AppendAscii(out, v < 0 ? "-huge" : "huge");
                    break;
                }
                std::snprintf(buf, sizeof buf, "%.*f", prec, v);
                std::u16string body;
                AppendAscii(body, buf);
                AppendPadded(out, body, spec, true);
                break;
            }
            default: {  // d, i, u
                std::u16string body;
                if (a.kind == FormatArg::Kind::Text || a.kind == FormatArg::Kind::Double) {
                    out.push_back(u'?');
                    break;
                }
                if (conv == u'u') {
                    std::uint64_t v = a.kind == FormatArg::Kind::Unsigned ? a.u : static_cast<std::uint64_t>(a.i);
                    body = Digits(v, false);
                } else if (a.kind == FormatArg::Kind::Signed) {
                    const bool neg = a.i < 0;
                    const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(a.i) : static_cast<std::uint64_t>(a.i);
                    body = Digits(mag, neg);
                } else {
                    body = Digits(a.u, false);
                }
                AppendPadded(out, body, spec, true);
                break;
            }
        }
    }
    return out;
}

}  // namespace core
