/*
 * Draws one text box onto a vector canvas: an optional background first, then for each wrapped
 * line its text and an optional underline. The element's properties are read up front, several
 * with a default; wrapping then fixes the lines, and the alignment fixes one anchor x that they
 * share. Text and underline are both placed from that anchor.
 */
#include "export/print_page/render/pd_text_painter.h"

#include <algorithm>

#include "export/drawing/pd_text_wrap.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_page_recording.h"

namespace quillmark::print_page {

namespace {

// The line box and the ascent of the font, in ems: a line's text sits in the middle of its pitch.
constexpr double kLineBox = 1.322;
constexpr double kAscent = 0.972;

}  // namespace

void paintTextBoxElement(VectorCanvas& canvas, const PdElement& element) {
    const PdRect r = element.rect();
    const double f = elementNumberOr(element, "fontSize", 14);
    const double lh = elementNumberOr(element, "lineHeight", 1.35);
    const double p = looseDoubleOr(element.at("padding"), 0);
    const ArgbColour colour = parseHexColour(element.at("color"), 0xFF0F172Au);
    const bool bold = element.flag("bold");
    const bool italic = element.flag("italic");
    const bool underline = element.flag("underline");

    if (element.flag("backgroundEnabled")) {
        VectorPath background;
        vpath::addRoundedRect(background, {r.left, r.top, r.width(), r.height()},
                              looseDoubleOr(element.at("borderRadius"), 0));
        canvas.drawPath(background, parseHexColour(element.at("backgroundColor"), 0xFFFFFFFFu),
                        std::nullopt);
    }

    const std::vector<std::string> lines = wrapTextLines(
        element.text("text"), bold, r.width() - 2 * p, f, element.flag("wrapAnywhere"));

    const std::string align = elementTextOr(element, "align", "left");
    PdTextAlign anchor = PdTextAlign::left;
    double x = r.left + p;
    if (align == "center") {
        anchor = PdTextAlign::centre;
        x = r.left + r.width() / 2;
    } else if (align == "right") {
        anchor = PdTextAlign::right;
        x = r.right - p;
    }

    for (std::size_t j = 0; j < lines.size(); ++j) {
        const std::string& line = lines[j];
        // An empty line draws nothing but keeps its index, so the lines after it still sit one
        // pitch lower.
        if (line.empty()) continue;
        // Half of what the pitch leaves over the line box goes above the text. At f 14 and lh 1.35
        // the pitch is 18.9 and the line box 18.508, so the first baseline is 0.196 + 13.608 =
        // 13.804 below the padded top.
        const double baseline =
            r.top + p + static_cast<double>(j) * f * lh + (f * lh - kLineBox * f) / 2 + kAscent * f;
        canvas.drawText(line, colour, anchor, x, baseline, f, bold, italic);
        if (!underline) continue;
        const double width = measureTextWidthCached(line, bold, f);
        // x is the anchor, not the left edge, so the rule steps back by the whole width or half of
        // it.
        double start = x;
        if (anchor == PdTextAlign::right) start = x - width;
        if (anchor == PdTextAlign::centre) start = x - width / 2;
        VectorPath rule;
        const double y = baseline + 0.12 * f;
        vpath::addLine(rule, {start, y}, {start + width, y});
        canvas.drawPath(rule, std::nullopt, colour, std::max(f / 14, 0.6), StrokeCap::butt);
    }
}

}  // namespace quillmark::print_page
