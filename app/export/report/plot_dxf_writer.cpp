/*
 * Writes plots as DXF group code and value pairs in two passes. The first pass gathers the extents
 * of the entries, which fix one text height for the whole drawing; the second writes header,
 * tables and entities. Label offsets are multiples of that text height, so they scale with the
 * drawing. The layer and style names used by the entity writers must match those declared in the
 * tables section.
 */
#include "export/report/plot_dxf_writer.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/cad_text.h"
#include "cad/dxf_tag_writer.h"

namespace quillmark::plotreport {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Text pairs of the file: backslashes doubled, then folded to one line, trimmed and escaped
// by the DXF writers' shared text form.
std::string cleanDxfText(const std::string& text) {
    // Doubling comes before the shared step so that any backslash that step adds for its own
    // escapes is not doubled. Going byte by byte is fine for UTF-8, where a backslash byte never
    // occurs inside a longer character.
    std::string doubled;
    for (char c : text) {
        if (c == '\\') doubled += '\\';
        doubled += c;
    }
    return cad::cleanCadText(doubled);
}

// A vector shorter than 1e-12 gives exactly (0, 0), which `writePolygon` tests for with ==.
ReportPoint unit(ReportPoint v) {
    const double length = std::hypot(v.x, v.y);
    if (length < 1e-12) return {0, 0};
    return {v.x / length, v.y / length};
}

// Reals in the file's number form, texts as cleanDxfText gives them, CR LF between lines.
constexpr cad::DxfTagForm kPlotTags{formatDxfNumber, nullptr, "\r\n"};

void writePlotText(cad::DxfTagWriter& dxf, const std::string& raw, ReportPoint at, double height,
                   double rotation, const char* layer) {
    const std::string cleaned = cleanDxfText(raw);
    // Text that is empty after cleaning writes no entity at all.
    if (cleaned.empty()) return;
    dxf.tag(0, "TEXT");
    dxf.tag(8, layer);
    dxf.real(10, at.x);
    dxf.real(20, at.y);
    dxf.real(30, 0.0);
    dxf.real(40, height);
    dxf.tag(1, cleaned);
    dxf.real(50, rotation);
    dxf.tag(7, "BENGALI");
    // 72 = 1 and 73 = 2 centre the text both ways. With these set, DXF places the text by the
    // second point (11, 21), so that point must be written too.
    dxf.integer(72, 1);
    dxf.real(11, at.x);
    dxf.real(21, at.y);
    dxf.real(31, 0.0);
    dxf.integer(73, 2);
}

// The box starts inside out, so the first point sets all four sides. Without any point it stays
// infinite, which `writePlotDxfR12` checks. A NaN coordinate fails the comparisons and changes
// nothing.
struct Extents {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();
    void extend(ReportPoint p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
};

// Dereferences `centre`, so it may be called only after `isCircle()` was true. With centre (0, 0),
// radius 10 and text height 0.5 the diameter stands at y = -10.6, below the circle.
void writeCircle(cad::DxfTagWriter& dxf, const PlotReportEntry& entry, double th,
                 const ReportValueText& areaText, const ReportValueText& lengthText) {
    const ReportPoint c = *entry.centre;
    const double r = entry.radius;
    dxf.tag(0, "CIRCLE");
    dxf.tag(8, "PLOT");
    dxf.real(10, c.x);
    dxf.real(20, c.y);
    dxf.real(30, 0.0);
    dxf.real(40, r);
    writePlotText(dxf, "ব্যাস " + lengthText(2 * r), {c.x, c.y - r - 1.2 * th}, th, 0, "SIDES");
    const std::string title = plotDxfLabel(entry);
    if (!title.empty()) writePlotText(dxf, title, {c.x, c.y + 0.75 * th}, 1.2 * th, 0, "AREA");
    // An area given with the entry wins over the one computed from the radius.
    const double area = entry.area ? *entry.area : kPi * r * r;
    writePlotText(dxf, areaText(area), {c.x, c.y - 0.75 * th}, th, 0, "AREA");
}

void writePolygon(cad::DxfTagWriter& dxf, const PlotReportEntry& entry, double th,
                  const ReportValueText& areaText, const ReportValueText& lengthText) {
    const ReportGeometry g = computeReportGeometry(entry);
    const std::vector<ReportPoint>& corners = g.corners;
    const std::size_t n = corners.size();
    // Fewer than two corners draw nothing, not even the title or area.
    if (n < 2) return;

    dxf.tag(0, "POLYLINE");
    dxf.tag(8, "PLOT");
    // 66 = 1 announces the vertices that follow, up to SEQEND; 70 = 1 closes the outline, so the
    // first corner is not repeated.
    dxf.integer(66, 1);
    dxf.real(10, 0.0);
    dxf.real(20, 0.0);
    dxf.real(30, 0.0);
    dxf.integer(70, 1);
    for (std::size_t k = 0; k < n; ++k) {
        dxf.tag(0, "VERTEX");
        dxf.tag(8, "PLOT");
        dxf.real(10, corners[k].x);
        dxf.real(20, corners[k].y);
        dxf.real(30, 0.0);
        // A vertex's bulge shapes the side from it to the next corner; leaving it out means a
        // straight side.
        if (g.sideBulges[k] != 0) dxf.real(42, g.sideBulges[k]);
    }
    dxf.tag(0, "SEQEND");
    dxf.tag(8, "PLOT");

    const double s = g.signedArea >= 0 ? 1.0 : -1.0;  // NaN compares false: −1
    for (std::size_t k = 0; k < n; ++k) {
        const ReportPoint p = corners[k];
        const ReportPoint q = corners[(k + 1) % n];
        const ReportPoint d{q.x - p.x, q.y - p.y};
        const double c = std::hypot(d.x, d.y);
        // Coinciding corners have no direction; skipping them avoids a division by zero and leaves
        // that side without a label.
        if (c < 1e-9) continue;
        const ReportPoint u{d.x / c, d.y / c};
        // Points to the right of the direction of travel, the outer side of a counter-clockwise
        // outline; `s` turns the text gap round for the other sense.
        const ReportPoint normal{u.y, -u.x};
        // Bulge times half the chord is the arc's height, positive to the right like the normal,
        // so the label clears the curve. Bulge 1 on a chord of 10 with s = 1 and text height 2
        // gives 5 + 1.8 = 6.8.
        const double offset = g.sideBulges[k] * c / 2 + s * 0.9 * th;
        const ReportPoint at{(p.x + q.x) / 2 + normal.x * offset,
                             (p.y + q.y) / 2 + normal.y * offset};
        double rotation = std::atan2(d.y, d.x) * 180 / kPi;
        // Keeps the angle above -90 and up to 90 so that no label reads upside down: 135 becomes
        // -45, and -90 becomes 90.
        if (rotation > 90)
            rotation -= 180;
        else if (rotation <= -90)
            rotation += 180;
        writePlotText(dxf, lengthText(g.sideLengths[k]), at, th, rotation, "SIDES");
    }

    for (std::size_t k = 0; k < n; ++k) {
        const ReportPoint c = corners[k];
        // Adding n first keeps the unsigned index from wrapping: corner 0 gets n - 1.
        const ReportPoint b = corners[(k + n - 1) % n];
        const ReportPoint d = corners[(k + 1) % n];
        const ReportPoint fromB = unit({c.x - b.x, c.y - b.y});
        const ReportPoint fromD = unit({c.x - d.x, c.y - d.y});
        // The sum of the directions from both neighbours points out of a convex corner. At (0, 0)
        // with neighbours (0, 10) and (10, 0) it is about (-0.71, -0.71).
        ReportPoint w = unit({fromB.x + fromD.x, fromB.y + fromD.y});
        // On a straight run the two directions cancel out, so the letter goes square to the side,
        // on the same side as the length labels.
        if (w.x == 0 && w.y == 0) {
            const ReportPoint t = unit({d.x - c.x, d.y - c.y});
            w = {t.y * s, -t.x * s};
        }
        // At an inward corner the sum points into the plot. A probe half a text height away
        // detects this and the direction is reversed; two corners enclose nothing, so they skip
        // the probe.
        if (n >= 3 && outlineContains({c.x + 0.5 * th * w.x, c.y + 0.5 * th * w.y}, corners))
            w = {-w.x, -w.y};
        dxf.tag(0, "POINT");
        dxf.tag(8, "VERTEX");
        dxf.real(10, c.x);
        dxf.real(20, c.y);
        dxf.real(30, 0.0);
        writePlotText(dxf, cornerLetter(static_cast<long long>(k + 1)),
                      {c.x + 1.1 * th * w.x, c.y + 1.1 * th * w.y}, th, 0, "VERTEX");
    }

    const ReportPoint anchor = labelAnchorPoint(corners);
    const std::string title = plotDxfLabel(entry);
    if (!title.empty())
        writePlotText(dxf, title, {anchor.x, anchor.y + 0.75 * th}, 1.2 * th, 0, "AREA");
    writePlotText(dxf, areaText(g.area), {anchor.x, anchor.y - 0.75 * th}, th, 0, "AREA");
}

}  // namespace

std::string formatDxfNumber(double value) {
    return cad::formatCadNumber(value, 4);
}

std::string plotDxfLabel(const PlotReportEntry& entry) {
    const std::string name = QString::fromStdString(entry.name).trimmed().toStdString();
    const std::string dag = QString::fromStdString(entry.dagNo).trimmed().toStdString();
    // Names and dag numbers of spaces alone count as empty. When both are empty the result is
    // empty, and the callers then leave out the title.
    if (dag.empty()) return name;
    if (name.empty()) return "দাগ " + dag;
    return name + " · দাগ " + dag;
}

std::string writePlotDxfR12(const std::vector<PlotReportEntry>& entries,
                            const ReportValueText& areaText, const ReportValueText& lengthText) {
    Extents e;
    for (const PlotReportEntry& entry : entries) {
        if (entry.isCircle()) {
            e.extend({entry.centre->x - entry.radius, entry.centre->y - entry.radius});
            e.extend({entry.centre->x + entry.radius, entry.centre->y + entry.radius});
        } else {
            for (const ReportPoint& p : entry.points) e.extend(p);
        }
    }
    // Without any usable point the box becomes zero, so no infinity reaches the height or the
    // header.
    if (!std::isfinite(e.minX)) e = Extents{0, 0, 0, 0};
    // One fortieth of the longer side, held between 0.5 and 6: a 100 by 60 drawing gets 2.5, an
    // empty one 0.5, a side of 400 gets 6.
    const double th = std::clamp(std::max(e.maxX - e.minX, e.maxY - e.minY) / 40, 0.5, 6.0);

    cad::DxfTagWriter dxf(kPlotTags);
    dxf.tag(0, "SECTION");
    dxf.tag(2, "HEADER");
    dxf.tag(9, "$ACADVER");
    dxf.tag(1, "AC1009");
    dxf.tag(9, "$INSUNITS");
    // Unit code 2 stands for feet.
    dxf.integer(70, 2);
    dxf.tag(9, "$EXTMIN");
    dxf.real(10, e.minX);
    dxf.real(20, e.minY);
    dxf.real(30, 0.0);
    dxf.tag(9, "$EXTMAX");
    dxf.real(10, e.maxX);
    dxf.real(20, e.maxY);
    dxf.real(30, 0.0);
    dxf.tag(0, "ENDSEC");

    dxf.tag(0, "SECTION");
    dxf.tag(2, "TABLES");
    dxf.tag(0, "TABLE");
    dxf.tag(2, "LTYPE");
    dxf.integer(70, 1);
    dxf.tag(0, "LTYPE");
    dxf.tag(2, "CONTINUOUS");
    dxf.integer(70, 0);
    dxf.tag(3, "Solid line");
    dxf.integer(72, 65);
    dxf.integer(73, 0);
    // Written as ready text because `real` would shorten it to "0".
    dxf.tag(40, "0.0");
    dxf.tag(0, "ENDTAB");
    dxf.tag(0, "TABLE");
    dxf.tag(2, "LAYER");
    // The count of the layers listed below; adding a layer means changing both.
    dxf.integer(70, 5);
    const std::pair<const char*, int> layers[] = {
        {"0", 7}, {"PLOT", 1}, {"SIDES", 7}, {"VERTEX", 5}, {"AREA", 3}};
    for (const auto& [name, colour] : layers) {
        dxf.tag(0, "LAYER");
        dxf.tag(2, name);
        dxf.integer(70, 0);
        dxf.integer(62, colour);
        dxf.tag(6, "CONTINUOUS");
    }
    dxf.tag(0, "ENDTAB");
    dxf.tag(0, "TABLE");
    dxf.tag(2, "STYLE");
    dxf.integer(70, 1);
    dxf.tag(0, "STYLE");
    // Must stay equal to the style name in `writePlotText`.
    dxf.tag(2, "BENGALI");
    dxf.integer(70, 0);
    dxf.tag(40, "0.0");
    dxf.tag(41, "1.0");
    dxf.tag(50, "0.0");
    dxf.integer(71, 0);
    dxf.tag(42, "1.0");
    dxf.tag(3, "Nirmala UI");
    dxf.tag(0, "ENDTAB");
    dxf.tag(0, "ENDSEC");

    dxf.tag(0, "SECTION");
    dxf.tag(2, "BLOCKS");
    dxf.tag(0, "ENDSEC");

    dxf.tag(0, "SECTION");
    dxf.tag(2, "ENTITIES");
    for (const PlotReportEntry& entry : entries) {
        if (entry.isCircle())
            writeCircle(dxf, entry, th, areaText, lengthText);
        else
            writePolygon(dxf, entry, th, areaText, lengthText);
    }
    dxf.tag(0, "ENDSEC");
    dxf.tag(0, "EOF");
    return dxf.writtenWithoutLastLineEnd();
}

ReportExportFile plotDxfFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                             ReportValueText areaText, ReportValueText lengthText) {
    ReportExportFile file;
    file.fileName = stem + "-plot.dxf";
    file.mimeType = "application/dxf";
    // The closure owns its entries and formatters, so it can outlive this call. The drawing is
    // built only when `produceBytes` runs, and anew on each run.
    file.produceBytes = [entries = std::move(entries), areaText = std::move(areaText),
                         lengthText = std::move(lengthText)] {
        const std::string text = writePlotDxfR12(entries, areaText, lengthText);
        return framework::readyFuture(ReportFileBytes(text.begin(), text.end()));
    };
    return file;
}

}  // namespace quillmark::plotreport
