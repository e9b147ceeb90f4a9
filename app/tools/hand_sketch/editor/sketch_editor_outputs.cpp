/*
 * Turns the sketch into what leaves the editor: report page and picture as PNG, SVG, DXF and
 * project files, and a JSON handoff for Print Desk. The report is first laid out as placed texts,
 * rules and swatches, then painted from that list, so measuring and painting must wrap text alike.
 * The handoff passes through a model in feet, joined by an overlay picture when the model can't
 * carry everything. The editor's methods tie this to the print and save sheet: they refuse
 * unfinished drawings where needed, hand the bytes to the host's hooks and turn failures into
 * notices.
 */
#include "tools/hand_sketch/editor/sketch_editor_outputs.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/text_forms.h"
#include "tools/hand_sketch/document/sketch_dxf.h"
#include "tools/hand_sketch/document/sketch_editor_files.h"
#include "tools/hand_sketch/document/sketch_editor_report.h"
#include "tools/hand_sketch/document/sketch_geometry.h"
#include "tools/hand_sketch/document/sketch_layout.h"
#include "tools/hand_sketch/document/sketch_outputs.h"
#include "tools/hand_sketch/document/sketch_painter.h"
#include "tools/hand_sketch/document/sketch_solver.h"
#include "tools/hand_sketch/document/sketch_svg.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_report_sheet.h"

namespace quillmark::sketch {

namespace {

constexpr std::uint32_t kGreen = 0x103D32;
constexpr std::uint32_t kGold = 0xE4CB94;
constexpr std::uint32_t kPaleGreen = 0xDDE7E2;
constexpr std::uint32_t kPanel = 0xFBFCFA;
constexpr std::uint32_t kRule = 0xE0E3DE;
constexpr std::uint32_t kGrey = 0x8B98AC;
constexpr std::uint32_t kSlate = 0x4A5A70;
constexpr std::uint32_t kInk = 0x0F1B2D;
// Height of a line box as a multiple of the text size. PageBuilder::text measures with it and
// paintReportText steps by it; if the two differed, texts would overlap or leave gaps.
constexpr double kLineHeight = 1.45;
// A third of the 1112 wide content area: the three columns start at x 64, 434.667 and 805.333.
constexpr double kColumnStep = 370.667;

// The drawing panel of the report page.
constexpr double kPanelLeft = 64;
// The panel ends at 900, and the table below it starts at the fixed height 930, so a change here
// has to be carried over to sketchReportLayout.
constexpr double kPanelTop = 200;
constexpr double kPanelWidth = 1112;
constexpr double kPanelHeight = 700;

QColor rgb(std::uint32_t value) {
    // fromRgb ignores the alpha byte, so the 0xRRGGBB constants come out opaque.
    return QColor::fromRgb(value);
}

QFont reportFont(double size, bool bold) {
    QFont font(QStringLiteral("SolaimanLipi"));
    // Sized in pixels rather than points, so that the page looks the same whatever resolution the
    // image reports. Qt refuses a pixel size of 0 or less, hence the floor of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setBold(bold);
    return font;
}

// The lines of a text wrapped at `width`, each paragraph (split at line feeds) on its own.
std::vector<QString> wrappedLines(const QString& text, const QFont& font, double width) {
    std::vector<QString> lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // An empty paragraph keeps its place as one blank line, so blank lines typed into a note
        // still take up height.
        if (paragraph.isEmpty()) {
            lines.emplace_back();
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // Breaks between words where it can and inside a word that is wider than the column, so
        // that long words don't run into the next column.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine gives an invalid line once the paragraph is used up. The width has to be set
        // before the line's text range is read, because it decides where the line ends.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Gathers the page's items. Each text is measured as it is added, so that the layout can place the
// next item below it.
struct PageBuilder {
    SketchReportLayout layout;

    // The reference leads into layout.texts and holds only until the next call, which may move the
    // vector. Callers read the height or set y at once.
    SketchReportText& text(std::string value, double x, double y, double width, double size,
                           bool bold, std::uint32_t color, bool alignRight = false) {
        SketchReportText t;
        t.text = std::move(value);
        t.x = x;
        t.y = y;
        t.width = width;
        t.size = size;
        t.bold = bold;
        t.color = color;
        t.alignRight = alignRight;
        const auto lines =
            wrappedLines(QString::fromStdString(t.text), reportFont(size, bold), width);
        // Two lines at size 18 take 2 * 18 * 1.45 = 52.2.
        t.height = static_cast<double>(lines.size()) * size * kLineHeight;
        layout.texts.push_back(std::move(t));
        return layout.texts.back();
    }
};

std::string areaText(const SketchSolveResult& result) {
    if (!result.area) return "—";
    const double a = *result.area;
    // There are 435.6 square feet in a শতাংশ, a hundredth of an acre, so 4356 square feet comes to
    // 10. The line feed makes this cell two lines high in the report's table.
    std::string text =
        formatGroupedBengali(3, a / 435.6) + " শতাংশ\n" + formatGroupedBengali(2, a) + " বর্গফুট";
    if (result.areaKind == SketchAreaKind::scaled) text += " (স্কেলে)";
    return text;
}

// Skipped sides keep their number: if side 2 of four is hidden or has no text, the list shows
// sides 1, 3 and 4. A dash stands in when no side is left.
std::string sideListText(const SketchSolveResult& result) {
    const SketchPlot& plot = result.measurements.plot;
    std::string out;
    const auto& texts = result.measurements.sideTexts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (plot.hiddenEdges.count(static_cast<int>(i)) != 0) continue;
        if (!texts[i]) continue;
        const std::string written = trimmedText(*texts[i]);
        if (written.empty()) continue;
        if (!out.empty()) out += ",  ";
        out += formatBengaliDigits(std::to_string(i + 1)) + ": " + written;
    }
    return out.empty() ? "—" : out;
}

// Encodes in memory. A null image, a failed write and an empty result all give nullopt, so callers
// have one failure to handle.
std::optional<std::vector<std::uint8_t>> encodePng(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Wraps again with the same font and width as PageBuilder::text, which gives the same lines as
// those counted for the height.
void paintReportText(QPainter& canvas, const SketchReportText& t) {
    const QFont font = reportFont(t.size, t.bold);
    canvas.setFont(font);
    canvas.setPen(rgb(t.color));
    const QFontMetricsF metrics(font);
    const double lineStep = t.size * kLineHeight;
    // Each line sits in its line box with the glyphs centred vertically.
    const double baseline =
        (lineStep - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    double y = t.y;
    for (const QString& line : wrappedLines(QString::fromStdString(t.text), font, t.width)) {
        double x = t.x;
        // Done line by line, so that each line of a wrapped text ends at the right edge.
        if (t.alignRight) x = t.x + t.width - metrics.horizontalAdvance(line);
        canvas.drawText(QPointF(x, y + baseline), line);
        y += lineStep;
    }
}

std::vector<HandoffPoint> inFeet(const std::vector<Vec2>& points, double feet) {
    std::vector<HandoffPoint> out;
    out.reserve(points.size());
    for (const Vec2& p : points) out.push_back({p.x * feet, p.y * feet});
    return out;
}

// The points of side `edge` from its start to its end, curves followed.
std::vector<Vec2> sidePoints(const SketchPlot& plot, int edge) {
    const std::size_t n = plot.points.size();
    const Vec2 a = plot.points[static_cast<std::size_t>(edge)].pos();
    const Vec2 b = plot.points[(static_cast<std::size_t>(edge) + 1) % n].pos();
    const auto curve = sketchEdgeCurve(plot, edge);
    // A straight side needs its two ends only. A curved one gets 33 points: the start, 31 in
    // between and the end.
    if (!curve) return {a, b};
    std::vector<Vec2> points{a};
    for (int k = 1; k < 32; ++k) points.push_back(pointOnSketchEdge(a, b, curve, k / 32.0));
    points.push_back(b);
    return points;
}

}  // namespace

// The suffix is put after the file stem and the MIME type goes to the host with the bytes. Both
// report keys lead to the same page.
const std::array<SketchOutputFormat, 6>& sketchOutputFormats() {
    static const std::array<SketchOutputFormat, 6> formats = {{
        {"report", "রিপোর্ট পাতা সেভ করুন", "-রিপোর্ট.png", "image/png", true},
        {"reportpng", "রিপোর্ট পাতা (PNG)", "-রিপোর্ট.png", "image/png", true},
        {"png", "PNG ছবি", ".png", "image/png", true},
        {"svg", "Editable SVG", ".svg", "image/svg+xml", true},
        {"dxf", "CAD DXF", ".dxf", "application/dxf", true},
        {"project", "Device-এ Project", ".json", "application/json", false},
    }};
    return formats;
}

// Gives null for a key that isn't in the table. The pointer leads into a static array, so it can
// be kept.
const SketchOutputFormat* sketchOutputFormat(const std::string& key) {
    for (const auto& format : sketchOutputFormats())
        if (key == format.key) return &format;
    return nullptr;
}

std::string sketchReportDetailsLine(const SketchReportInfo& report) {
    std::vector<std::string> parts;
    const std::string mouza = trimmedText(report.mouza);
    const std::string khatian = trimmedText(report.khatian);
    const std::string dag = trimmedText(report.dag);
    if (!mouza.empty()) parts.push_back("মৌজা — " + mouza);
    if (!khatian.empty()) parts.push_back("খতিয়ান — " + formatBengaliDigits(khatian));
    if (!dag.empty()) parts.push_back("দাগ — " + formatBengaliDigits(dag));
    // Blank fields were left out above, so a separator stands only between two parts that are
    // there: with মৌজা and দাগ filled in there is one, with দাগ alone none.
    std::string line;
    for (const auto& part : parts) {
        if (!line.empty()) line += "   \u00B7   ";
        line += part;
    }
    return line;
}

// Matches the whole text exactly and gives the first hit. The pointer holds as long as texts isn't
// changed.
const SketchReportText* SketchReportLayout::find(const std::string& text) const {
    for (const auto& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

// Works out the page without painting it. Header and drawing panel sit at fixed places; from 930
// down, y runs on by the measured height of each block, and blocks with nothing to show take no
// room.
SketchReportLayout sketchReportLayout(const SketchDocument& document, const std::string& today) {
    PageBuilder page;
    page.text(kSketchReportTitle, 64, 30, 1112, 16, true, kGold);
    const std::string title = trimmedText(document.project.title);
    page.text(title.empty() ? std::string(kSketchReportTitle) : title, 64, 56, 852, 34, true,
              0xFFFFFF);
    const std::string details = sketchReportDetailsLine(document.report);
    if (!details.empty()) page.text(details, 64, 112, 1112, 20, false, kPaleGreen);
    // A box 260 wide that ends at 1176, the right edge of the content (64 + 1112), with its text
    // aligned to that edge.
    page.text("তারিখ: " + today, 1176 - 260, 36, 260, 18, false, kGold, true);

    if (!document.feetPerUnit) {
        auto& note =
            page.text("নকশাটি স্কেল অনুযায়ী নয় — মাপগুলো নকশায় লেখা", 88, 0, 600, 16, false, kGrey);
        // The height is known only once the text is wrapped, so the note is added at y 0 and moved
        // afterwards to end 14 above the panel's lower edge. One line of size 16 is 23.2 high and
        // lands at 862.8.
        note.y = kPanelTop + kPanelHeight - 14 - note.height;
    }

    // Each plot that is visible and has at least three corners is solved once; table, total and
    // footnote all read these results.
    std::vector<SketchSolveResult> results;
    for (std::size_t i = 0; i < document.plots.size(); ++i) {
        const SketchPlot& plot = document.plots[i];
        if (!plot.visible || plot.points.size() < 3) continue;
        results.push_back(solvePlot(document, static_cast<int>(i)));
    }

    double y = 930;
    if (!results.empty()) {
        page.text("প্লটের বিবরণ", 64, 930, 1112, 19, true, kSlate);
        page.text("ক্র", 64, 968, 56, 17, true, kGrey);
        page.text("প্লট / দাগ", 120, 968, 228, 17, true, kGrey);
        page.text("বাহুর মাপ", 364, 968, 542, 17, true, kGrey);
        page.text("ক্ষেত্রফল", 926, 968, 250, 17, true, kGrey);
        page.layout.rules.push_back(1000);
        y = 1010;
        int n = 0;
        for (const auto& result : results) {
            ++n;
            page.text(formatBengaliDigits(std::to_string(n)), 64, y, 56, 18, false, kInk);
            page.text(result.measurements.plot.title(), 120, y, 228, 18, true, kInk);
            const double sides =
                page.text(sideListText(result), 364, y, 542, 18, false, kInk).height;
            const double area =
                page.text(areaText(result), 926, y, 250, 18, result.area.has_value(), kInk).height;
            // The taller of the two cells sets the row: one line of sides (26.1) beside two lines
            // of area (52.2) puts the rule 64.2 below the row's top, and the next row starts 10
            // below the rule.
            y += std::max(sides, area) + 12;
            page.layout.rules.push_back(y);
            y += 10;
        }
        double total = 0;
        bool anyArea = false;
        for (const auto& result : results) {
            // Plots without an area are left out of the sum. If none has one, the whole block is
            // skipped rather than showing a total of 0.
            if (!result.area) continue;
            anyArea = true;
            total += *result.area;
        }
        if (anyArea) {
            page.text(results.size() == 1 ? "জমির পরিমাণ" : "মোট জমির পরিমাণ", 64, y + 16, 1112, 19,
                      true, kSlate);
            y += 52;
            const double h = page.text(formatGroupedBengali(3, total / 435.6) + " শতাংশ", 64, y,
                                       1112, 42, true, kGreen)
                                 .height;
            y += h + 10;
            struct Unit {
                const char* label;
                double squareFeet;
                int decimals;
            };
            // Each unit with its size in square feet and the decimals shown: a total of 1440 comes
            // to 2 কাঠা and 0.1 বিঘা.
            const Unit units[] = {{"কাঠা", 720, 3},
                                  {"বিঘা", 14400, 3},
                                  {"একর", 43560, 3},
                                  {"বর্গফুট", 1, 2},
                                  {"বর্গমিটার", 10.7639, 2}};
            const int count = static_cast<int>(std::size(units));
            for (int k = 0; k < count; ++k) {
                const Unit& unit = units[k];
                const double h2 =
                    page.text(std::string(unit.label) + " — " +
                                  formatGroupedBengali(unit.decimals, total / unit.squareFeet),
                              64 + (k % 3) * kColumnStep, y, 354.667, 20, false, kSlate)
                        .height;
                // y moves on only after the third column or the last unit, so the five units fill
                // one row of three and one of two.
                if (k % 3 == 2 || k == count - 1) y += h2 + 6;
            }
        }
    }
    page.layout.afterTotals = y;

    const auto legend = sketchLegendEntries(document);
    if (!legend.empty()) {
        y += 24;
        page.text("সাংকেতিক চিহ্ন", 64, y, 1112, 19, true, kSlate);
        y += 38;
        const int count = static_cast<int>(legend.size());
        for (int k = 0; k < count; ++k) {
            const double x = 64 + (k % 3) * kColumnStep;
            // Only the entry's index is kept. The renderer calls sketchLegendEntries again and
            // looks the entry up, so it has to be given the same document.
            page.layout.swatches.push_back({x, y + 2, k});
            page.text(legend[static_cast<std::size_t>(k)].label, x + 56, y + 1, 300.667, 18, false,
                      kInk);
            if (k % 3 == 2 || k == count - 1) y += 42;
        }
    }

    y += 30;
    const std::string owner = trimmedText(document.report.owner);
    const std::string surveyor = trimmedText(document.report.surveyor);
    // Owner and surveyor share one row, the first from the left edge and the second in the right
    // half, so y moves on once whether one or both are there.
    if (!owner.empty() || !surveyor.empty()) {
        if (!owner.empty()) page.text("মালিক — " + owner, 64, y, 1112, 21, false, kInk);
        if (!surveyor.empty())
            page.text("মেপেছেন — " + surveyor, 1176 - 556, y, 556, 21, false, kInk, true);
        y += 44;
    }
    const std::string note = trimmedText(document.report.note);
    if (!note.empty()) y += page.text(note, 64, y, 1112, 19, false, kSlate).height + 14;

    // One plot with a measured result is enough for the first wording; the second is for a page
    // without any.
    const bool measured = std::any_of(results.begin(), results.end(), isMeasuredResult);
    const std::string foot =
        measured
            ? "ক্ষেত্রফল নকশায় লেখা ফিতার মাপ থেকে হিসাব করা। নকশার আকৃতি আনুমানিক হলে \"মাপ অনুযায়ী "
              "আঁকুন\" দিয়ে মিলিয়ে নিন।"
            : "মাপগুলো আপনার দেওয়া লেখা। নকশাটি হাতে আঁকা নকশার আনুমানিক রূপ — জরিপের মাপ "
              "আলাদাভাবে যাচাই করুন।";
    y += page.text(foot, 64, y, 1112, 16, false, kGrey).height + 40;
    // Set last, because the renderer makes its image exactly this high.
    page.layout.height = y;
    // A member of a local object isn't moved on return by itself; without std::move the whole
    // layout would be copied.
    return std::move(page.layout);
}

std::optional<std::vector<std::uint8_t>> renderSketchReportPage(const SketchDocument& document) {
    return renderSketchReportPage(document, sketchTodayText());
}

// Lays the page out first, since the image's height depends on it, and then paints header, panel,
// drawing, rules, swatches and texts in that order, so the texts lie on top.
std::optional<std::vector<std::uint8_t>> renderSketchReportPage(const SketchDocument& document,
                                                                const std::string& today) {
    const SketchReportLayout layout = sketchReportLayout(document, today);
    const int height = static_cast<int>(std::lround(layout.height));
    if (height <= 0) return std::nullopt;
    QImage image(static_cast<int>(kSketchReportWidth), height, QImage::Format_ARGB32);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::white);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // encodePng reads it.
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.setRenderHint(QPainter::TextAntialiasing, true);
        canvas.fillRect(QRectF(0, 0, kSketchReportWidth, 170), rgb(kGreen));
        // Covers the last 4 pixels of the green header, from 166 to 170.
        canvas.fillRect(QRectF(0, 166, kSketchReportWidth, 4), rgb(kGold));

        const QRectF panel(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
        QPainterPath frame;
        frame.addRoundedRect(panel, 18, 18);
        canvas.fillPath(frame, rgb(kPanel));
        canvas.setPen(QPen(rgb(kRule), 1.4));
        canvas.drawPath(frame);

        // When no fit can be found, the panel stays empty and the rest of the page is still
        // painted.
        if (const auto fit = fitSketchToBox(document, QSizeF(kPanelWidth, kPanelHeight), 50, 50, 50,
                                            70, true, 8)) {
            canvas.save();
            // From here on coordinates count from the panel's corner, which is what the fit was
            // made for. The clip keeps wide parts of the drawing off the rest of the page, and
            // restore() lifts both.
            canvas.translate(kPanelLeft, kPanelTop);
            canvas.setClipRect(QRectF(0, 0, kPanelWidth, kPanelHeight));
            SketchPainter painter(document, fit->panX, fit->panY, fit->zoom);
            painter.exportMode = true;
            painter.paintBackground = false;
            painter.scaleBarAt = QPointF(28, 674);
            painter.paint(canvas, QSizeF(kPanelWidth, kPanelHeight));
            canvas.restore();
        }

        for (double ruleY : layout.rules) drawReportRule(canvas, ruleY);
        const auto legend = sketchLegendEntries(document);
        for (const auto& swatch : layout.swatches) {
            // Guards the lookup, as the index comes from the layout and the list was built a
            // second time.
            if (swatch.entry < 0 || swatch.entry >= static_cast<int>(legend.size())) continue;
            paintLegendSwatch(canvas, QRectF(swatch.x, swatch.y, 44, 28),
                              legend[static_cast<std::size_t>(swatch.entry)]);
        }
        for (const auto& text : layout.texts) paintReportText(canvas, text);
    }
    return encodePng(image);
}

std::optional<std::vector<std::uint8_t>> renderSketchPicture(const SketchDocument& document) {
    const QSizeF size = sketchPictureSize(document);
    const auto fit = fitSketchToBox(document, size, 60, 60, 60, 60, true, 5);
    // Without a fit the sketch is painted unshifted at zoom 1, so a picture is still made.
    const SketchFit view = fit ? *fit : SketchFit{0, 0, 1};
    QImage image(static_cast<int>(std::lround(size.width() * 2)),
                 static_cast<int>(std::lround(size.height() * 2)), QImage::Format_ARGB32);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        // Sizes and positions stay in picture units while the image has twice as many pixels each
        // way: a size of 800 x 600 gives 1600 x 1200.
        canvas.scale(2, 2);
        SketchPainter painter(document, view.panX, view.panY, view.zoom);
        painter.exportMode = true;
        painter.scaleBarAt = QPointF(24, size.height() - 22);
        painter.paint(canvas, size);
    }
    return encodePng(image);
}

// Sorts the drawing into plots, lines, dimensions and labels, all in feet. Plots go first because
// they decide which dimensions are already taken. model.plots and model.areas grow together, so an
// index means the same plot in both.
SketchHandoffModel buildSketchHandoffModel(const SketchDocument& document) {
    SketchHandoffModel model;
    const double feet = feetPerDrawingUnit(document);
    auto inFeetPoint = [feet](Vec2 p) { return HandoffPoint{p.x * feet, p.y * feet}; };
    // Visible symbols and texts with a leader can't be expressed by the lists, so they call for
    // the overlay picture; filled or hatched plots ask for it further down.
    model.needsPicture =
        std::any_of(document.marks.begin(), document.marks.end(),
                    [](const SketchMark& mark) { return mark.visible; }) ||
        std::any_of(document.texts.begin(), document.texts.end(),
                    [](const SketchText& text) { return text.visible && text.leader; });
    // Both ends on one plot's corners: such a dimension measures that plot and travels with it
    // (as a side text or a diagonal), never as a loose dimension of its own.
    auto onPlot = [](const SketchDimension& dim, const SketchPlot& plot) {
        return dim.points.size() == 2 && dim.points[0].ref && dim.points[0].ref->owner == plot.id &&
               dim.points[1].ref && dim.points[1].ref->owner == plot.id;
    };
    // Ids of the dimensions that belong to a plot, filled by the plot loop and read by the
    // dimension loop, so the plot loop has to run first.
    std::set<std::string> consumed;
    for (std::size_t i = 0; i < document.plots.size(); ++i) {
        const SketchPlot& plot = document.plots[i];
        if (!plot.visible || plot.points.size() < 3) continue;
        const int n = static_cast<int>(plot.points.size());
        const SketchSolveResult result = solvePlot(document, static_cast<int>(i));
        auto sideText = [&result](int edge) -> std::optional<std::string> {
            const auto& texts = result.measurements.sideTexts;
            if (edge < 0 || edge >= static_cast<int>(texts.size())) return std::nullopt;
            return texts[static_cast<std::size_t>(edge)];
        };
        for (const SketchDimension& dim : document.dims)
            if (onPlot(dim, plot)) consumed.insert(dim.id);
        // A plot with a hidden side isn't sent as a closed shape. Its remaining sides go as
        // separate lines with their texts: four sides with one hidden give three lines and no
        // entry in plots or areas.
        if (!plot.hiddenEdges.empty()) {
            for (int edge = 0; edge < n; ++edge) {
                if (plot.hiddenEdges.count(edge) != 0) continue;
                LineInput side;
                side.points = inFeet(sidePoints(plot, edge), feet);
                side.text = sideText(edge).value_or("");
                side.dashed = false;
                side.strokeWidth = 2;
                model.lines.push_back(std::move(side));
            }
            continue;
        }
        if (plot.fill || (plot.hatch && plot.hatch->style != "none")) model.needsPicture = true;
        PlotShapeInput shape;
        auto cornerOf = [&plot](const std::string& id) {
            for (int c = 0; c < static_cast<int>(plot.points.size()); ++c)
                if (plot.points[static_cast<std::size_t>(c)].id == id) return c;
            // Tells the diagonal loop that the dimension refers to a vertex the plot doesn't have.
            return -1;
        };
        for (const SketchDimension& dim : document.dims) {
            if (dim.kind != "diagonal" && dim.kind != "dimension") continue;
            if (!onPlot(dim, plot) || trimmedText(dim.text).empty()) continue;
            const int a = cornerOf(dim.points[0].ref->vertex);
            const int b = cornerOf(dim.points[1].ref->vertex);
            // Neighbouring corners span a side, not a diagonal. With 4 corners, 3 and 0 are
            // dropped because (3 + 1) % 4 is 0, while 0 and 2 stay.
            if (a < 0 || b < 0 || a == b || b == (a + 1) % n || a == (b + 1) % n) continue;
            shape.diagonals.push_back({a, b, dim.text});
        }
        for (const auto& [edge, offset] : plot.curves) {
            if (edge < 0 || edge >= n) continue;
            const auto points = sidePoints(plot, edge);
            // The two ends are left out, as they are corners and already in shape.points. A curved
            // side gives its 31 points in between; one that comes back straight gives an empty
            // list.
            shape.sideCurves[edge] =
                inFeet(std::vector<Vec2>(points.begin() + 1, points.end() - 1), feet);
        }
        // 0 stands for an unknown area here. model.areas keeps the difference, and
        // buildSketchPrintDeskHandoff uses it to put a dash into the table.
        shape.areaDecimal = result.area ? areaInUnit(sketchDecimalUnit(), *result.area) : 0;
        const std::string dag = trimmedText(plot.dag);
        shape.dagNo = dag.empty() ? std::string() : formatBengaliDigits(dag);
        shape.plotName = dag.empty() ? plot.name : shape.dagNo;
        // One entry per side, empty where there is no text, so that the index stays the side's
        // number.
        for (int edge = 0; edge < n; ++edge) shape.sideTexts.push_back(sideText(edge));
        if (plot.cornerStyle != "none")
            for (int c = 0; c < n; ++c)
                shape.cornerLetters.push_back(cornerLabel(plot.cornerStyle, c));
        shape.points = inFeet(plot.corners(), feet);
        model.plots.push_back(std::move(shape));
        model.areas.push_back(result.area);
    }
    for (const SketchLine& line : document.lines) {
        if (!line.visible || line.points.size() < 2) continue;
        LineInput input;
        input.points = inFeet({line.points[0].pos(), line.points[1].pos()}, feet);
        input.text = line.text;
        input.dashed = line.lineStyle != "solid";
        input.strokeWidth = line.width;
        model.lines.push_back(std::move(input));
    }
    for (const SketchDimension& dim : document.dims) {
        if (!dim.visible || consumed.contains(dim.id) || trimmedText(dim.text).empty()) continue;
        // A dimension with two ends travels as a measured segment. Angular ones, and those with
        // another number of points, can't, so just their text goes along, at the place where the
        // label is drawn.
        if (dim.kind != "angular" && dim.points.size() == 2) {
            model.dimensions.push_back({inFeetPoint(document.resolvePoint(dim.points[0])),
                                        inFeetPoint(document.resolvePoint(dim.points[1])),
                                        dim.text});
            continue;
        }
        const LabelPlacement place = dimensionLabelPlacement(document, dim, 1);
        model.labels.push_back({inFeetPoint(place.anchor), dim.text, 10, 0});
    }
    for (const SketchText& text : document.texts) {
        if (!text.visible || trimmedText(text.text).empty()) continue;
        std::string oneLine = text.text;
        // The text goes as a single line, so line feeds become spaces. Its size is held between 8
        // and 28: a text of size 40 goes as 28, one of 5 as 8.
        std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
        model.labels.push_back({inFeetPoint({text.x, text.y}), std::move(oneLine),
                                std::clamp(text.size, 8.0, 28.0), text.rotation});
    }
    for (const SketchMark& mark : document.marks) {
        if (!mark.visible || mark.label.empty()) continue;
        // The label sits under the symbol.
        model.labels.push_back(
            {inFeetPoint({mark.x, mark.y + 0.7 * mark.size}), mark.label, 10, 0});
    }
    return model;
}

// Paints the decorations alone on a transparent ground, in the frame worked out for the handoff,
// so that the picture lies exactly over the shapes sent as data. An empty frame or a failed
// encoding gives nullopt.
std::optional<std::string> renderSketchOverlayDataUrl(const SketchDocument& document,
                                                      const HandoffFit& frame) {
    const int w = static_cast<int>(std::lround(frame.W * 2));
    const int h = static_cast<int>(std::lround(frame.H * 2));
    if (w <= 0 || h <= 0) return std::nullopt;
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    {
        QPainter canvas(&image);
        canvas.scale(2, 2);
        const double f = frame.scale;
        // Puts the frame's smallest x and y at 80: with minX 10 feet and a scale of 4 the pan is
        // 40, and 10 * 4 + 40 is 80. The zoom turns drawing units into feet and feet into page
        // units in one step.
        SketchPainter painter(document, 80 - frame.minX * f, 80 - frame.minY * f,
                              feetPerDrawingUnit(document) * f);
        painter.exportMode = true;
        painter.paintBackground = false;
        painter.decorationsOnly = true;
        painter.paint(canvas, QSizeF(frame.W, frame.H));
    }
    const auto bytes = encodePng(image);
    if (!bytes) return std::nullopt;
    const QByteArray raw(reinterpret_cast<const char*>(bytes->data()),
                         static_cast<qsizetype>(bytes->size()));
    return "data:image/png;base64," + raw.toBase64().toStdString();
}

std::optional<Json> buildSketchPrintDeskHandoff(const SketchDocument& document,
                                                const std::string& title) {
    SketchHandoffModel model = buildSketchHandoffModel(document);
    // Without one closed plot there is nothing to hand over; sendToPrintDesk tells this case apart
    // from a thrown error by the empty result.
    if (model.plots.empty()) return std::nullopt;

    HandoffExtras extras;
    extras.lines = model.lines;
    extras.segments = model.dimensions;
    extras.texts = model.labels;
    extras.version = kSketchHandoffVersion;
    extras.scaleLabel = document.feetPerUnit
                            ? std::string("স্কেল: পাতার মাপে সাজানো — প্রতিটি বাহুর মাপ ফুটে লেখা")
                            : std::string("হাত নকশা — স্কেল অনুযায়ী নয়");
    if (model.needsPicture) {
        try {
            // Fitted to the same lists that are sent as data; with others the picture would be
            // shifted against the shapes.
            if (const auto frame =
                    fitHandoffDrawing(model.plots, model.lines, model.dimensions, model.labels, {}))
                extras.mapImageDataUrl = renderSketchOverlayDataUrl(document, *frame);
        } catch (const std::exception&) {
            // Without the picture the drawing still travels; only its fills and symbols stay
            // behind.
            extras.mapImageDataUrl.reset();
        }
    }
    // The first visible plot gives the line colour, or the first plot if all are hidden.
    const SketchPlot* colour = nullptr;
    for (const auto& plot : document.plots)
        if (plot.visible) {
            colour = &plot;
            break;
        }
    if (!colour && !document.plots.empty()) colour = &document.plots.front();
    if (colour) extras.lineColor = colour->color;

    const bool fromMeasurements =
        std::any_of(model.areas.begin(), model.areas.end(),
                    [](const std::optional<double>& a) { return a.has_value(); });
    const SketchReportInfo& report = document.report;
    Json meta = Json::object();
    meta["title"] = title;
    meta["handSketch"] = Json{{"manual", true},
                              {"fromMeasurements", fromMeasurements},
                              {"mouza", trimmedText(report.mouza)},
                              {"khatian", trimmedText(report.khatian)},
                              {"dag", trimmedText(report.dag)},
                              {"owner", trimmedText(report.owner)},
                              {"surveyor", trimmedText(report.surveyor)}};

    auto doc = buildPrintDeskHandoff(meta, model.plots, kSketchHandoffSource, extras);
    if (!doc) return std::nullopt;
    Json* rows = nullptr;
    if (doc->contains("plotTable") && (*doc)["plotTable"].contains("rows"))
        rows = &(*doc)["plotTable"]["rows"];
    if (rows && rows->is_array()) {
        // Rows are matched to plots by position. The smaller count is the limit, so a table of
        // another length isn't read past its end.
        const std::size_t count = std::min(rows->size(), model.areas.size());
        for (std::size_t j = 0; j < count; ++j)
            if (!model.areas[j]) (*rows)[j]["area"] = "—";
    }
    return doc;
}

// ---- the editor's outputs ----

bool SketchEditor::ensureNoPendingDrawing() {
    // The message says why the drawing isn't finished; callers stop at false, since the user has
    // already been told.
    const auto refusal = pendingDrawingMessage(document, curveEdit.has_value());
    if (!refusal) return true;
    notify(*refusal);
    return false;
}

// Failures end the same way, in a notice: a hook that isn't set, one that throws at once and one
// whose future fails later. Callers need no error handling of their own.
framework::Future<void> SketchEditor::saveOrShareFile(std::vector<std::uint8_t> bytes,
                                                      std::string fileName, std::string mime,
                                                      bool share) {
    const char* failure = share ? "শেয়ার করা গেল না" : "সেভ করা গেল না";
    auto& hook = share ? host_.shareFile : host_.saveFile;
    if (!hook) {
        notify(failure, true);
        return framework::readyFuture();
    }
    framework::Future<void> done;
    try {
        done = hook(std::move(bytes), std::move(fileName), std::move(mime));
    } catch (const std::exception&) {
        notify(failure, true);
        return framework::readyFuture();
    }
    // The future can fail after the editor is gone, so the handler that touches it is wrapped in
    // whileAlive.
    return done.catchError(
        whileAlive([this, failure](std::exception_ptr) { notify(failure, true); }));
}

framework::Future<void> SketchEditor::saveSketchProjectFile(const SketchDocument& project,
                                                            bool share,
                                                            std::optional<std::string> fileName) {
    return saveOrShareFile(sketchProjectFileBytes(project),
                           fileName ? std::move(*fileName) : sketchProjectFileName(project),
                           kSketchProjectMime, share);
}

framework::Future<void> SketchEditor::openPrintSave() {
    if (curveEdit) {
        notify("আগে কার্ভ নিশ্চিত বা বাতিল করুন");
        return framework::readyFuture();
    }
    // Shared by the sheet, which is rebuilt from it, and by the step after closing, which reads
    // the entries once the sheet itself is gone.
    auto state = std::make_shared<SketchReportSheetState>(SketchReportSheetState::from(document));
    SketchEditorHost::SheetBuilder builder = [state](QWidget* parent, std::function<void()> rebuild,
                                                     std::function<void(std::any)> close) {
        return makeSketchReportSheetBody(parent, state, std::move(rebuild), std::move(close));
    };
    return showSheet(kPrintSaveTitle, std::move(builder))
        .then(whileAlive([this, state](const std::any& result) -> framework::Future<void> {
            // Runs before the answer is looked at, so what was typed is kept even if the sheet was
            // closed without choosing an output.
            const std::string stem = state->applyTo(document);
            scheduleAutosave();
            refresh();
            // Gives null unless the result holds a std::string, which is how closing without a
            // choice is told from an answer.
            const auto* answer = std::any_cast<std::string>(&result);
            if (!answer) return framework::readyFuture();
            return runPrintSaveAnswer(*answer, stem);
        }));
}

// Answers that aren't files are dealt with first, then the project, then the drawing formats. A
// key that no branch or table row knows does nothing.
framework::Future<void> SketchEditor::runPrintSaveAnswer(const std::string& answer,
                                                         const std::string& stem) {
    std::string key = answer;
    bool share = false;
    // Tests for a prefix: "share:png" sets share and leaves the key "png".
    if (key.rfind("share:", 0) == 0) {
        share = true;
        key = key.substr(6);
    }
    if (key == "load") return openProjectFile();
    if (key == "projects") return showProjects();
    // The check's list of issues is dropped here, because this method's future carries no value.
    if (key == "check") return runDrawingCheck().then([](const std::vector<SketchIssue>&) {});
    if (key == "print") return sendToPrintDesk(stem);
    const SketchOutputFormat* format = sketchOutputFormat(key);
    if (!format) return framework::readyFuture();
    if (key == "project") {
        // Named from the sketch's own title (the dialog has already stored a typed name there),
        // so that a cleared name field keeps that title rather than the report's default stem.
        return autosaveNow().then(whileAlive(
            [this, share] { return saveSketchProjectFile(document, share, std::nullopt); }));
    }
    const std::string fileName = stem + format->suffix;
    // Comes after the project branch, so a project file can be written with a point still pending,
    // while pictures and drawing files are refused.
    if (!ensureNoPendingDrawing()) return framework::readyFuture();
    std::optional<std::vector<std::uint8_t>> bytes;
    if (key == "report" || key == "reportpng") {
        bytes = renderSketchReportPage(document);
        if (!bytes) {
            notify("রিপোর্ট তৈরি করা গেল না", true);
            return framework::readyFuture();
        }
    } else if (key == "png") {
        bytes = renderSketchPicture(document);
        if (!bytes) {
            notify("ছবি তৈরি করা গেল না", true);
            return framework::readyFuture();
        }
    } else {
        const std::string text = key == "svg" ? writeSketchSvg(document) : writeSketchDxf(document);
        // SVG and DXF come as text, whose bytes are passed on unchanged.
        bytes = std::vector<std::uint8_t>(text.begin(), text.end());
    }
    return saveOrShareFile(std::move(*bytes), fileName, format->mime, share);
}

// Builds the handoff first, so that a drawing that can't be sent is reported at once. Then the
// sketch is saved, and Print Desk opens only after that.
framework::Future<void> SketchEditor::sendToPrintDesk(const std::string& stem) {
    if (!ensureNoPendingDrawing()) return framework::readyFuture();
    constexpr const char* kFailed = "Print Desk-তে পাঠানো যায়নি। PNG বা Project সংরক্ষণ করুন।";
    std::optional<Json> handoff;
    try {
        handoff = buildSketchPrintDeskHandoff(document, stem);
    } catch (const std::exception&) {
        notify(kFailed, true);
        return framework::readyFuture();
    }
    if (!handoff) {
        notify("Print Desk-তে পাঠাতে আগে একটি সম্পূর্ণ প্লট আঁকুন", true);
        return framework::readyFuture();
    }
    // Held by a shared pointer, so that the handoff lives on until the save has finished and the
    // continuation doesn't copy it.
    auto doc = std::make_shared<Json>(std::move(*handoff));
    return autosaveNow()
        .then(whileAlive([this, doc]() -> framework::Future<void> {
            // The page may have been left while the save was running; then nothing is opened and
            // no notice is shown.
            if (host_.mounted && !host_.mounted()) return framework::readyFuture();
            // Thrown into the future chain, so that the handler below gives the same notice as for
            // a failed save or a failed opening.
            if (!host_.openPrintDesk) throw std::runtime_error("Print Desk unavailable");
            return host_.openPrintDesk(std::move(*doc));
        }))
        .catchError(whileAlive([this](std::exception_ptr) { notify(kFailed, true); }));
}

}  // namespace quillmark::sketch
