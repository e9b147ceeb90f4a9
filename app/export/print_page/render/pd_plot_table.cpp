/*
 * Lays out and paints a three-column table whose row heights follow from its wrapped text. The
 * element's rectangle supplies left, top and width, while the height is the sum of the rows. The
 * painting and the reported box take their heights from the same function, so they agree. Painting
 * wraps the cells again, so its padding and line factors must stay equal to those used for
 * measuring.
 */
#include "export/print_page/render/pd_plot_table.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "export/drawing/pd_text_wrap.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_page_recording.h"

namespace quillmark::print_page {

namespace {

// Shares of the table width, adding up to 1: a width of 200 gives columns of 36, 64 and 100.
constexpr std::array<double, 3> kColumnFractions = {0.18, 0.32, 0.5};
constexpr double kHeaderLineFactor = 1.3;
constexpr double kRowLineFactor = 1.32;
// The line box and the ascent are multiples of the font size. They place the baseline within a
// line and have no part in the row height.
constexpr double kLineBox = 1.322;
constexpr double kAscent = 0.972;
constexpr ArgbColour kInk = 0xFF111827u;

using Cells = std::array<std::string, 3>;

double fontSizeOf(const PdElement& element) {
    return elementNumberOr(element, "fontSize", 11);
}

std::vector<Cells> rowCells(const PdElement& element) {
    std::vector<Cells> rows;
    for (const PdJson& row : jsonListOrEmpty(element.at("rows"))) {
        if (!row.is_object()) {
            // An entry that is not a map stays as a blank row, so the table keeps one row per
            // stored entry.
            rows.push_back({});
            continue;
        }
        rows.push_back({jsonText(row, "serial"), jsonText(row, "dag"), jsonText(row, "area")});
    }
    return rows;
}

// Column boundaries: x, x + 0.18 w, x + 0.5 w, x + w.
std::array<double, 4> columnEdges(const PdRect& r) {
    const double w = r.width();
    return {r.left, r.left + kColumnFractions[0] * w,
            r.left + (kColumnFractions[0] + kColumnFractions[1]) * w, r.left + w};
}

// The tallest cell decides. At font size 11 a body cell of one line needs 14.52 + 5 = 19.52 and is
// raised to 20, and one of two lines needs 29.04 + 5 = 34.04. Wrapping leaves 4 units free at each
// side in the header and 3 in the body.
double rowHeight(const Cells& cells, bool header, const std::array<double, 4>& edges, double s) {
    double height = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const double wc = edges[c + 1] - edges[c];
        const double n =
            static_cast<double>(wrapTextLines(cells[c], header, wc - (header ? 8 : 6), s).size());
        height = std::max(height, header ? std::max(25.0, n * s * kHeaderLineFactor + 6)
                                         : std::max(20.0, n * s * kRowLineFactor + 5));
    }
    return height;
}

Cells headerCells(const PdElement& element) {
    const std::vector<std::string> headers = plotTableHeaders(element);
    // Indexing is valid because plotTableHeaders returns three texts on both of its paths.
    return {headers[0], headers[1], headers[2]};
}

}  // namespace

std::vector<std::string> plotTableHeaders(const PdElement& element) {
    const PdJson& columns = element.at("columns");
    if (!columns.is_array() || columns.empty()) {
        return {"ক্র", "দাগ", "জমির পরিমাণ"};
    }
    std::vector<std::string> headers;
    for (std::size_t i = 0; i < 3; ++i) {
        // A short column list is padded with empty headers and entries past the third are ignored.
        // The defaults replace the list only as a whole.
        headers.push_back(i < columns.size() ? jsonText(columns[i]) : std::string());
    }
    return headers;
}

std::vector<double> plotTableRowHeights(const PdElement& element) {
    const double s = fontSizeOf(element);
    const std::array<double, 4> edges = columnEdges(element.rect());
    std::vector<double> heights{rowHeight(headerCells(element), true, edges, s)};
    for (const Cells& cells : rowCells(element)) {
        heights.push_back(rowHeight(cells, false, edges, s));
    }
    return heights;
}

PdRect plotTableBox(const PdElement& element) {
    PdRect r = element.rect();
    const std::vector<double> heights = plotTableRowHeights(element);
    r.bottom = r.top + std::accumulate(heights.begin(), heights.end(), 0.0);
    return r;
}

void paintPlotTable(VectorCanvas& canvas, const PdElement& element) {
    const PdRect r = element.rect();
    const double s = fontSizeOf(element);
    const std::array<double, 4> edges = columnEdges(r);
    const std::vector<double> heights = plotTableRowHeights(element);
    const double total = std::accumulate(heights.begin(), heights.end(), 0.0);

    // Background first, then the header band, the texts and finally the grid, so that the fills do
    // not cover the lines.
    canvas.drawPath(vpath::rectPath({r.left, r.top, r.width(), total}), ArgbColour{0xFFFFFFFFu},
                    std::nullopt);
    canvas.drawPath(vpath::rectPath({r.left, r.top, r.width(), heights[0]}),
                    ArgbColour{0xFFF1F5F9u}, std::nullopt);

    // Row 0 is the header, matching the order of the heights, which are read by the same index
    // below.
    std::vector<Cells> rows{headerCells(element)};
    for (Cells& cells : rowCells(element)) rows.push_back(std::move(cells));

    double top = r.top;
    VectorPath grid;
    vpath::addLine(grid, {r.left, r.top}, {r.left + r.width(), r.top});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool header = i == 0;
        const double hr = heights[i];
        const double lf = header ? kHeaderLineFactor : kRowLineFactor;
        for (std::size_t c = 0; c < 3; ++c) {
            const double a = edges[c];
            const double b = edges[c + 1];
            const std::vector<std::string> lines =
                wrapTextLines(rows[i][c], header, (b - a) - (header ? 8 : 6), s);
            const double n = static_cast<double>(lines.size());
            for (std::size_t k = 0; k < lines.size(); ++k) {
                // Centres the block of lines in the row, steps down to line k, centres the line
                // box in the line pitch and adds the ascent. A single header line at size 10 in a
                // row of 25 gives 6 + 0 - 0.11 + 9.72, a baseline 15.61 below the row's top.
                const double baseline = top + (hr - n * s * lf) / 2 +
                                        static_cast<double>(k) * s * lf +
                                        (s * lf - kLineBox * s) / 2 + kAscent * s;
                canvas.drawText(lines[k], kInk, PdTextAlign::centre, (a + b) / 2, baseline, s,
                                header);
            }
        }
        top += hr;
        vpath::addLine(grid, {r.left, top}, {r.left + r.width(), top});
    }
    for (double edge : edges) vpath::addLine(grid, {edge, r.top}, {edge, r.top + total});
    canvas.drawPath(grid, std::nullopt, ArgbColour{0xFF64748Bu}, 1);
}

}  // namespace quillmark::print_page
