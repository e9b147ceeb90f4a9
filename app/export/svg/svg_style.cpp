/*
 * Resolves an element's attributes into the style it is drawn with. svgAttributes first merges the
 * "style" declarations over the plain attributes; applySvgStyle then reads that list and changes a
 * style that already holds the inherited values, so an absent attribute leaves its field as it
 * was. Colours go through parseSvgColour, where none means no paint. The order of steps inside
 * applySvgStyle matters, since later properties build on or override earlier ones.
 */
#include "export/svg/svg_style.h"

#include <algorithm>
#include <cmath>

#include "export/drawing/pd_hex_colour.h"
#include "export/svg/svg_values.h"
#include "shell/common/pd_json.h"

namespace quillmark {

using svgtext::isSpace;
using svgtext::lower;
using svgtext::startsWith;
using svgtext::trim;

namespace {

constexpr ArgbColour kOpaqueBlack = 0xFF000000u;

// Packs an opaque ARGB value; nothing is masked, so each channel must be at most 255 or it spills
// into its neighbour.
constexpr ArgbColour rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

struct NamedColour {
    std::string_view name;
    ArgbColour colour;
};

// Names must be lower case, because parseSvgColour lowers its text before comparing. "transparent"
// is a real colour with alpha 0, not the none that "none" gives.
constexpr NamedColour kColourTable[] = {
    {"black", rgb(0, 0, 0)},           {"white", rgb(255, 255, 255)},
    {"red", rgb(255, 0, 0)},           {"green", rgb(0, 128, 0)},
    {"blue", rgb(0, 0, 255)},          {"yellow", rgb(255, 255, 0)},
    {"gray", rgb(128, 128, 128)},      {"grey", rgb(128, 128, 128)},
    {"orange", rgb(255, 165, 0)},      {"purple", rgb(128, 0, 128)},
    {"brown", rgb(165, 42, 42)},       {"pink", rgb(255, 192, 203)},
    {"cyan", rgb(0, 255, 255)},        {"magenta", rgb(255, 0, 255)},
    {"transparent", 0x00000000u},      {"lime", rgb(0, 255, 0)},
    {"navy", rgb(0, 0, 128)},          {"teal", rgb(0, 128, 128)},
    {"maroon", rgb(128, 0, 0)},        {"olive", rgb(128, 128, 0)},
    {"silver", rgb(192, 192, 192)},    {"darkgreen", rgb(0, 100, 0)},
    {"darkblue", rgb(0, 0, 139)},      {"darkred", rgb(139, 0, 0)},
    {"lightgray", rgb(211, 211, 211)}, {"lightgrey", rgb(211, 211, 211)},
    {"darkgray", rgb(169, 169, 169)},  {"darkgrey", rgb(169, 169, 169)},
    {"gold", rgb(255, 215, 0)},
};

// Erases each exact "!important" (10 characters), so it carries no extra priority: "red
// !important" leaves "red " for the caller to trim.
std::string withoutImportant(std::string_view value) {
    std::string out(value);
    for (std::size_t at = out.find("!important"); at != std::string::npos;
         at = out.find("!important", at)) {
        out.erase(at, 10);
    }
    return out;
}

// One rgb() channel: "n%" is n × 2.55, any other part its number (0 when none), rounded half
// away from zero and clamped; infinite values clamp like any other.
std::uint32_t rgbChannel(std::string_view part) {
    double value = 0;
    if (!part.empty() && part.back() == '%') {
        value = svgWholeNumber(part.substr(0, part.size() - 1)).value_or(0) * 2.55;
    } else {
        value = svgWholeNumber(part).value_or(0);
    }
    // The first clamp leaves a margin of one on each side so that rounding still works on a small
    // finite number; the second brings -1 and 256 into the byte range.
    const double rounded = std::round(std::clamp(value, -1.0, 256.0));
    return static_cast<std::uint32_t>(std::clamp(rounded, 0.0, 255.0));
}

// A part that is no number counts as fully opaque, with or without a percent sign; "50%" gives
// 0.5.
double rgbAlpha(std::string_view part) {
    double value = 1;
    if (!part.empty() && part.back() == '%') {
        value = svgWholeNumber(part.substr(0, part.size() - 1)).value_or(100) / 100;
    } else {
        value = svgWholeNumber(part).value_or(1);
    }
    return std::clamp(value, 0.0, 1.0);
}

// Expects lowered text. "rgb(" and "rgba(" are read alike, so either may carry an alpha: "rgb(255
// 0 0 / 50%)" splits into 255, 0, 0 and 50%, the alpha 127.5 rounds to 128, and the result is
// 0x80FF0000.
std::optional<ArgbColour> rgbFunction(std::string_view text) {
    std::string_view inside;
    if (startsWith(text, "rgb(")) {
        inside = text.substr(4);
    } else if (startsWith(text, "rgba(")) {
        inside = text.substr(5);
    } else {
        return std::nullopt;
    }
    if (inside.empty() || inside.back() != ')') return std::nullopt;
    inside.remove_suffix(1);
    // The closing bracket must be the only one, so text running past the function is refused.
    if (inside.find(')') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    // Spaces, commas and slashes separate alike and runs of them collapse, so an empty part
    // between two commas is dropped, not read as 0.
    const auto separator = [](char c) { return isSpace(c) || c == ',' || c == '/'; };
    while (i < inside.size()) {
        while (i < inside.size() && separator(inside[i])) ++i;
        const std::size_t start = i;
        while (i < inside.size() && !separator(inside[i])) ++i;
        if (i > start) parts.push_back(inside.substr(start, i - start));
    }
    // Missing channels read as 0, and parts after the fourth are ignored.
    const auto part = [&parts](std::size_t index) {
        return index < parts.size() ? parts[index] : std::string_view("0");
    };
    const std::uint32_t r = rgbChannel(part(0));
    const std::uint32_t g = rgbChannel(part(1));
    const std::uint32_t b = rgbChannel(part(2));
    const double alpha = parts.size() > 3 ? rgbAlpha(parts[3]) : 1.0;
    const auto a = static_cast<std::uint32_t>(std::lround(alpha * 255));
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The first run of digits and points directly followed by "px": its start and its text.
std::optional<std::pair<std::size_t, std::string_view>> pxSize(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
        const auto sizeChar = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
        if (!sizeChar(value[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < value.size() && sizeChar(value[i])) ++i;
        // A run without "px" is passed over and the search goes on behind it: "600 12px serif"
        // skips 600 and yields start 4 with "12".
        if (value.substr(i, 2) == "px") return std::pair(start, value.substr(start, i - start));
    }
    return std::nullopt;
}

bool holdsBoldWord(std::string_view text) {
    if (text.find("bold") != std::string_view::npos) return true;  // "bolder" too
    // Looks for 600, 700, 800 or 900 anywhere in the text, even within a longer number, so the
    // caller cuts off the font size and family first.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] >= '6' && text[i] <= '9' && text[i + 1] == '0' && text[i + 2] == '0') {
            return true;
        }
    }
    return false;
}

// Accepts an optional sign and digits only; "600.5", a lone sign or empty text give none.
std::optional<long long> wholeNumber(std::string_view text) {
    const std::string_view t = trim(text);
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size()) return std::nullopt;
    long long value = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
        // Capping after each digit keeps the next multiplication by ten far from overflow, however
        // long the text is.
        value = std::min<long long>(value * 10 + (t[k] - '0'), 1'000'000'000'000LL);
    }
    return t[0] == '-' ? -value : value;
}

double clampedOpacity(const std::string& value) {
    return std::clamp(loose_json::looseDoubleOr(loose_json::PdJson(value), 1.0), 0.0, 1.0);
}

}  // namespace

// Returns the first match, or null when the name is absent. The pointer leads into the list passed
// in and is valid only while that list is unchanged.
const std::string* svgAttribute(const SvgAttributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) return &value;
    }
    return nullptr;
}

// Declarations win over plain attributes, and later ones over earlier: fill="red" with
// style="fill:blue;stroke:red" changes fill in place to blue and appends stroke. The result is a
// copy; the element keeps its own list.
SvgAttributes svgAttributes(const SvgElement& element) {
    SvgAttributes out = element.attributes;
    const std::string* style = element.attribute("style");
    if (!style) return out;
    // This view reads the element's own attribute, not the copy, so appending to the copy cannot
    // invalidate it.
    const std::string_view declarations = *style;
    std::size_t start = 0;
    while (start <= declarations.size()) {
        std::size_t end = declarations.find(';', start);
        if (end == std::string_view::npos) end = declarations.size();
        const std::string_view part = declarations.substr(start, end - start);
        // Only the first colon splits, so a value may hold more of them. Parts without a colon or
        // with nothing before it are skipped.
        const std::size_t colon = part.find(':');
        if (colon != std::string_view::npos && colon > 0) {
            const std::string name = lower(trim(part.substr(0, colon)));
            std::string value(trim(withoutImportant(part.substr(colon + 1))));
            bool replaced = false;
            for (auto& [key, existing] : out) {
                if (key == name) {
                    existing = value;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) out.emplace_back(name, std::move(value));
        }
        start = end + 1;
    }
    return out;
}

// None covers absent or empty text, "none", url() references and unknown names alike, so a caller
// cannot tell a deliberate "none" from an unreadable colour.
std::optional<ArgbColour> parseSvgColour(std::optional<std::string_view> text,
                                         std::optional<ArgbColour> currentColour) {
    if (!text) return std::nullopt;
    const std::string value = lower(trim(*text));
    if (value.empty() || value == "none" || startsWith(value, "url(")) return std::nullopt;
    if (value == "currentcolor") return currentColour.value_or(kOpaqueBlack);
    if (value[0] == '#')
        return drawing_export::parseHexColour(loose_json::PdJson(value), kOpaqueBlack);
    if (const auto colour = rgbFunction(value)) return colour;
    for (const NamedColour& named : kColourTable) {
        if (named.name == value) return named.colour;
    }
    return std::nullopt;
}

// Scales the existing alpha instead of replacing it: 0x80112233 faded by 0.5 becomes 0x40112233.
// Factors outside 0 to 1 are clamped.
ArgbColour svgColourFaded(ArgbColour colour, double factor) {
    const double alpha = static_cast<double>(colour >> 24) * std::clamp(factor, 0.0, 1.0);
    const auto a = static_cast<std::uint32_t>(std::lround(alpha));
    return (std::min<std::uint32_t>(a, 255) << 24) | (colour & 0x00FFFFFFu);
}

void applySvgStyle(const SvgAttributes& attributes, SvgStyle& style) {
    const auto get = [&attributes](std::string_view name) {
        return svgAttribute(attributes, name);
    };
    // Read before fill and stroke, because their "currentcolor" must see this element's own
    // colour. An unreadable value keeps the inherited one.
    if (const std::string* v = get("color")) {
        if (const auto colour = parseSvgColour(*v)) style.currentColour = *colour;
    }
    // Here a none result does overwrite the inherited paint; that is how fill="none" takes effect
    // in a child of a filled group.
    if (const std::string* v = get("fill")) style.fill = parseSvgColour(*v, style.currentColour);
    if (const std::string* v = get("stroke"))
        style.stroke = parseSvgColour(*v, style.currentColour);
    if (const std::string* v = get("fill-opacity")) style.fillOpacity = clampedOpacity(*v);
    if (const std::string* v = get("stroke-opacity")) style.strokeOpacity = clampedOpacity(*v);
    if (const std::string* v = get("stroke-width")) {
        if (const auto width = parseSvgLength(*v)) style.strokeWidth = *width;
    }
    // Any value other than "evenodd" switches the flag off, even when it was inherited as on. The
    // cap and join below likewise fall back to butt and miter.
    if (const std::string* v = get("fill-rule")) style.evenOdd = *v == "evenodd";
    if (const std::string* v = get("stroke-linecap")) {
        style.cap = *v == "round"    ? StrokeCap::round
                    : *v == "square" ? StrokeCap::square
                                     : StrokeCap::butt;
    }
    if (const std::string* v = get("stroke-linejoin")) {
        style.join = *v == "round"   ? StrokeJoin::round
                     : *v == "bevel" ? StrokeJoin::bevel
                                     : StrokeJoin::miter;
    }
    if (const std::string* v = get("stroke-dasharray")) {
        std::vector<double> numbers = parseSvgNumberList(*v);
        if (numbers.empty()) {
            style.dash.reset();
        } else {
            // A lone number serves as both dash and gap: "4" becomes 4, 4. An empty list above
            // removes an inherited dash.
            if (numbers.size() == 1) numbers.push_back(numbers.front());
            style.dash = std::move(numbers);
        }
    }
    // The shorthand comes before font-size and font-weight so that those two override it, whatever
    // their order in the markup.
    if (const std::string* v = get("font")) {
        const std::string_view value = *v;
        const auto px = pxSize(value);
        if (px) {
            // A size the pattern admits but that is no number ("1.2.3px") leaves the size alone.
            if (const auto size = svgWholeNumber(px->second)) style.fontSize = *size;
        }
        // Only the text ahead of the size is searched, so digits in the size or a family name
        // cannot make the font bold; without a px size the whole value is searched. A shorthand
        // with no bold word clears inherited boldness.
        style.bold = holdsBoldWord(px ? value.substr(0, px->first) : value);
    }
    if (const std::string* v = get("font-size")) {
        // The second argument is the size so far: the inherited one, or the one the shorthand has
        // just set.
        if (const auto size = parseSvgLength(*v, style.fontSize)) style.fontSize = *size;
    }
    if (const std::string* v = get("font-weight")) {
        // Words such as "normal" are no number and count as 400, which is not bold; the numeric
        // threshold is 600.
        style.bold = *v == "bold" || *v == "bolder" || wholeNumber(*v).value_or(400) >= 600;
    }
    if (const std::string* v = get("text-anchor")) style.textAnchor = *v;
    if (const std::string* v = get("dominant-baseline")) style.dominantBaseline = *v;
    const std::string* display = get("display");
    const std::string* visibility = get("visibility");
    const auto is = [](const std::string* value, std::string_view expected) {
        return value && *value == expected;
    };
    if (is(display, "none") || is(visibility, "hidden")) style.hidden = true;
    if (is(visibility, "visible")) style.hidden = false;
}

}  // namespace quillmark
