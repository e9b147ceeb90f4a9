/*
 * Draws a text element as a row of runs on a canvas. drawSvgText takes the runs from
 * collectSvgTextRuns, each with the inherited style changed by its own properties, and then
 * settles position, alignment and colours one run at a time. A pen position passes from run to
 * run, so the runs have to be handled in the order collected. White space is collapsed at both
 * stages: first to drop blank runs, then to get the text that is measured and painted.
 */
#include "export/svg/svg_text.h"

#include <cmath>

#include "export/drawing/pd_text_wrap.h"
#include "export/svg/svg_document.h"
#include "export/svg/svg_values.h"

namespace quillmark {

using drawing_export::PdTextAlign;

namespace {

// The length of the white-space character at `i`, 0 when there is none there.
std::size_t whitespaceAt(const std::string& s, std::size_t i) {
    // Reading past the end gives 0, which none of the patterns below contains, so a multi-byte
    // sequence cut off at the end of the text matches nothing.
    const auto byte = [&s](std::size_t k) {
        return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
    };
    const unsigned c = byte(i);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    if (c == 0xC2 && byte(i + 1) == 0xA0) return 2;                         // no-break space
    if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) return 3;  // U+1680
    if (c == 0xE2 && byte(i + 1) == 0x80) {
        const unsigned t = byte(i + 2);
        // These are U+2000 to U+200A, U+2028, U+2029 and U+202F.
        if ((t >= 0x80 && t <= 0x8A) || t == 0xA8 || t == 0xA9 || t == 0xAF) return 3;
    }
    if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) return 3;  // U+3000
    if (c == 0xEF && byte(i + 1) == 0xBB && byte(i + 2) == 0xBF) return 3;  // U+FEFF
    return 0;
}

// A list such as "10 20" gives 10. A value without a single number counts as absent, so the
// caller's default applies.
std::optional<double> firstNumber(const SvgAttributes& attributes, std::string_view name) {
    const std::string* value = svgAttribute(attributes, name);
    if (!value) return std::nullopt;
    const std::vector<double> numbers = parseSvgNumberList(*value);
    if (numbers.empty()) return std::nullopt;
    return numbers.front();
}

// The result is added to y, which grows downwards, so a positive shift lowers the text: "middle"
// at size 16 gives 16 * 0.475 / 2 = 3.8. Names not listed, "alphabetic" among them, give 0.
double baselineShift(const std::string& baseline, double size) {
    if (baseline == "middle") return size * 0.475 / 2;
    if (baseline == "central") return size * 0.622 / 2;
    if (baseline == "hanging" || baseline == "text-before-edge" || baseline == "before-edge") {
        return size * 0.972;
    }
    if (baseline == "text-after-edge" || baseline == "after-edge" || baseline == "ideographic") {
        return -size * 0.35;
    }
    return 0;
}

}  // namespace

std::string collapsedSvgWhitespace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool pendingBlank = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (const std::size_t length = whitespaceAt(text, i)) {
            pendingBlank = true;
            i += length;
            continue;
        }
        // The blank is written only once another character follows, which drops trailing white
        // space; the check for empty output drops the leading part.
        if (pendingBlank && !out.empty()) out += ' ';
        pendingBlank = false;
        out += text[i++];
    }
    return out;
}

std::vector<SvgTextRun> collectSvgTextRuns(const SvgElement& textElement, const SvgStyle& style) {
    std::vector<SvgTextRun> runs;
    // The element's own text forms a single leading run, because the tree keeps it as one string
    // without recording where the children stood in it.
    if (!collapsedSvgWhitespace(textElement.text).empty()) {
        runs.push_back(
            {.x = std::nullopt, .y = std::nullopt, .text = textElement.text, .style = style});
    }
    for (const SvgElement& child : textElement.children) {
        if (child.name != "tspan") continue;
        const SvgAttributes attributes = svgAttributes(child);
        SvgStyle childStyle = style.copy();
        applySvgStyle(attributes, childStyle);
        // Nested tspans are flattened into this run, so their own positions and styles have no
        // effect.
        std::string content = child.textContent();
        if (collapsedSvgWhitespace(content).empty()) continue;
        runs.push_back({.x = firstNumber(attributes, "x"),
                        .y = firstNumber(attributes, "y"),
                        .text = std::move(content),
                        .style = std::move(childStyle)});
    }
    return runs;
}

void drawSvgText(const SvgDocument&, drawing_export::VectorCanvas& canvas,
                 const SvgElement& textElement, const SvgAttributes& attributes,
                 const SvgStyle& style) {
    const double x = firstNumber(attributes, "x").value_or(0);
    const double y = firstNumber(attributes, "y").value_or(0);
    const double dx = firstNumber(attributes, "dx").value_or(0);
    const double dy = firstNumber(attributes, "dy").value_or(0);
    // dx moves only the pen, so a run with its own x is not shifted by it.
    double pen = x + dx;
    for (const SvgTextRun& run : collectSvgTextRuns(textElement, style)) {
        const double runX = run.x.value_or(pen);
        const double size = run.style.fontSize;
        // A run's own y replaces y + dy for that run alone.
        const double runY =
            run.y.value_or(y + dy) + baselineShift(run.style.dominantBaseline, size);
        const PdTextAlign align = run.style.textAnchor == "middle" ? PdTextAlign::centre
                                  : run.style.textAnchor == "end"  ? PdTextAlign::right
                                                                   : PdTextAlign::left;
        std::optional<ArgbColour> fill;
        if (run.style.fill) fill = svgColourFaded(*run.style.fill, run.style.fillOpacity);
        std::optional<ArgbColour> outline;
        if (run.style.stroke && run.style.strokeWidth > 0) {
            outline = svgColourFaded(*run.style.stroke, run.style.strokeOpacity);
        }
        const std::string text = collapsedSvgWhitespace(run.text);
        // Positions that overflowed to infinity would poison every output; such a run is left out.
        const bool placeable = std::isfinite(runX) && std::isfinite(runY) && std::isfinite(size);
        // A run with neither paint is not drawn, but it can still move the pen below.
        if (placeable && (fill || outline)) {
            canvas.drawText(text, fill.value_or(0x00000000u), align, runX, runY, size,
                            run.style.bold, false, outline, outline ? run.style.strokeWidth : 0.0);
        }
        if (!run.x) {
            pen = runX;
            // Measuring only placeable runs keeps an infinite font size from reaching the pen.
            if (align == PdTextAlign::left && placeable) {
                pen += drawing_export::measureTextWidthCached(text, run.style.bold, size);
            }
        }
    }
}

}  // namespace quillmark
