/*
 * Gives numbers, texts and colours one spelling for DXF output. Numbers are printed in fixed point
 * and then shortened as text. Texts pass through steps whose order matters: line breaks are
 * folded, the ends trimmed, and the rest decoded from UTF-8 and escaped to ASCII. Colours are
 * matched against a 256-entry palette that is computed on first use and kept for later calls.
 */
#include "cad/cad_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "embedding/gcc_false_positive.h"

namespace quillmark::cad {
namespace {

// Decodes one UTF-8 sequence; an invalid byte reads as U+FFFD.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    // The lead byte's top bits tell how many bytes follow, and its low bits start the value. For
    // C3 A9, C3 asks for one more byte and gives 3, and 3 * 64 + 0x29 is U+00E9.
    if ((lead >> 5) == 0x6) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead >> 4) == 0xE) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead >> 3) == 0x1E) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it, so the next call
            // reads it as a character of its own.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::array<std::uint32_t, 256> aciPalette() {
    std::array<std::uint32_t, 256> palette{};
    const std::uint32_t basics[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                      0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    for (int i = 0; i < 10; ++i) palette[static_cast<std::size_t>(i)] = basics[i];
    const double brightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
        // From 10 to 249, ten entries in a row share a hue, 15 degrees from the next. The last
        // digit picks one of five brightness steps and, when odd, half saturation. Entry 35 has
        // hue 30, value 0.5 and saturation 0.5, which comes out as 0x806040.
        const double hue = ((i - 10) / 10) * 15.0;
        const int k = (i - 10) % 10;
        const double value = brightness[k / 2];
        const double saturation = k % 2 == 0 ? 1.0 : 0.5;
        const double c = value * saturation;
        const double h = hue / 60.0;
        const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
        double r = 0, g = 0, b = 0;
        if (h < 1) {
            r = c;
            g = x;
        } else if (h < 2) {
            r = x;
            g = c;
        } else if (h < 3) {
            g = c;
            b = x;
        } else if (h < 4) {
            g = x;
            b = c;
        } else if (h < 5) {
            r = x;
            b = c;
        } else {
            r = c;
            b = x;
        }
        const double m = value - c;
        const auto channel = [&](double v) {
            return static_cast<std::uint32_t>(std::lround((v + m) * 255));
        };
        palette[static_cast<std::size_t>(i)] = (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
    const std::uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 6; ++i) palette[static_cast<std::size_t>(250 + i)] = greys[i];
    return palette;
}

}  // namespace

std::string formatCadNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Zeros are cut only when there is a point, otherwise 100 with no decimals would become 1.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        // 3.000 loses its point as well. A small negative value such as -0.0004 with three
        // decimals prints as -0.000 and is cut to -0 here, which the test below turns into 0.
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // GCC 12 takes the one-letter copy for one of unbounded length, overlapping itself.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    if (text == "-0") text = "0";
    QM_GCC_FALSE_POSITIVE_END
    return text;
}

std::string cleanCadText(std::string_view utf8) {
    std::string folded;
    bool inBreak = false;
    for (char c : utf8) {
        if (c == '\r' || c == '\n' || c == '\t') {
            if (!inBreak) folded.push_back(' ');
            inBreak = true;
        } else {
            folded.push_back(c);
            inBreak = false;
        }
    }
    // Tabs and line breaks are blanks by now, so only blank, form feed and vertical tab are left
    // to trim. A text of nothing else returns empty.
    const auto first = folded.find_first_not_of(" \f\v");
    if (first == std::string::npos) return {};
    const auto last = folded.find_last_not_of(" \f\v");
    folded = folded.substr(first, last - first + 1);
    std::string out;
    for (std::size_t i = 0; i < folded.size();) {
        const char32_t cp = nextCodePoint(folded, i);
        if (cp < 128) {
            out.push_back(static_cast<char>(cp));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\U+%04X", static_cast<unsigned>(cp));
            out += buffer;
        }
    }
    return out;
}

int nearestAciColour(std::uint32_t rgb) {
    static const std::array<std::uint32_t, 256> palette = aciPalette();
    const auto parts = [](std::uint32_t c) {
        return std::array<long, 3>{static_cast<long>((c >> 16) & 0xFF),
                                   static_cast<long>((c >> 8) & 0xFF), static_cast<long>(c & 0xFF)};
    };
    const auto want = parts(rgb);
    int best = 7;
    long bestDistance = std::numeric_limits<long>::max();
    // Entry 0 is not a candidate, so pure black gives 18, whose 0x260000 is nearest with a squared
    // distance of 38 * 38 = 1444.
    for (int i = 1; i < 256; ++i) {
        const auto have = parts(palette[static_cast<std::size_t>(i)]);
        long d = 0;
        for (int k = 0; k < 3; ++k)
            d += (have[static_cast<std::size_t>(k)] - want[static_cast<std::size_t>(k)]) *
                 (have[static_cast<std::size_t>(k)] - want[static_cast<std::size_t>(k)]);
        // Strictly less, so the lowest index wins a tie: white is 7 and not 255, red is 1 and not
        // 10.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace quillmark::cad
