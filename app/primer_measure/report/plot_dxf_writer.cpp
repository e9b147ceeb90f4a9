/*
 * Turns plot entries into the text of an R12 DXF drawing and wraps that text as an export file.
 * writePlotDxfR12 first walks the entries to get the extents, and from them the text height th,
 * then writes header, tables, an empty blocks section and the entities into a PlotDxf, which
 * collects lines and joins them at the end. Circles and outlines have separate writers, but both
 * place their labels in multiples of th. Layer and style names on the entities have to match those
 * declared in the tables section.
 */
#include "primer_measure/report/plot_dxf_writer.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "cad/cad_text.h"

namespace quillmark::plotreport {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Text pairs of the file: backslashes doubled, then folded to one line, trimmed and escaped
// by the DXF writers' shared text form.
std::string cleanDxfText(const std::string& text) {
    std::string doubled;
    for (char c : text) {
        if (c == '\\') doubled += '\\';
        doubled += c;
    }
    return freeform::cleanCadText(doubled);
}

// Vectors shorter than 1e-12 give exactly {0, 0} instead of a division by almost nothing.
// writePolygon tests for that exact zero to recognise a straight corner.
ReportPoint unit(ReportPoint v) {
    const double length = std::hypot(v.x, v.y);
    if (length < 1e-12) return {0, 0};
    return {v.x / length, v.y / length};
}

// Gathers the file as alternating group code and value lines. The argument type picks the format:
// pair(30, 0.0) goes through formatDxfNumber, pair(70, 1) is written as an integer and a string
// goes in unchanged, so changing a literal's type changes the output.
class PlotDxf {
  public:
    void pair(int code, const std::string& value) {
        lines_.push_back(std::to_string(code));
        lines_.push_back(value);
    }
    void pair(int code, const char* value) { pair(code, std::string(value)); }
    void pair(int code, double value) { pair(code, formatDxfNumber(value)); }
    void pair(int code, int value) { pair(code, std::to_string(value)); }

    void text(const std::string& raw, ReportPoint at, double height, double rotation,
              const char* layer) {
        const std::string cleaned = cleanDxfText(raw);
        // Text that cleans to nothing writes no entity at all.
        if (cleaned.empty()) return;
        pair(0, "TEXT");
        pair(8, layer);
        pair(10, at.x);
        pair(20, at.y);
        pair(30, 0.0);
        pair(40, height);
        pair(1, cleaned);
        pair(50, rotation);
        pair(7, "BENGALI");
        // Centres the text horizontally, and code 73 below centres it vertically. Readers then
        // place it by the second point, 11/21, so that point repeats `at`, which callers can treat
        // as the middle of the text.
        pair(72, 1);
        pair(11, at.x);
        pair(21, at.y);
        pair(31, 0.0);
        pair(73, 2);
    }

    std::string joined() const {
        std::string out;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            // CR LF goes between lines only, so nothing follows the final EOF.
            if (i != 0) out += "\r\n";
            out += lines_[i];
        }
        return out;
    }

  private:
    std::vector<std::string> lines_;
};

// Starts inside out so that the first point sets all four limits. A minX that is still infinite
// means no point was added.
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

// Needs an entry for which isCircle() holds, since the centre is dereferenced directly.
void writeCircle(PlotDxf& dxf, const PlotReportEntry& entry, double th,
                 const ReportValueText& areaText, const ReportValueText& lengthText) {
    const ReportPoint c = *entry.centre;
    const double r = entry.radius;
    dxf.pair(0, "CIRCLE");
    dxf.pair(8, "PLOT");
    dxf.pair(10, c.x);
    dxf.pair(20, c.y);
    dxf.pair(30, 0.0);
    dxf.pair(40, r);
    dxf.text("ব্যাস " + lengthText(2 * r), {c.x, c.y - r - 1.2 * th}, th, 0, "SIDES");
    const std::string title = plotDxfLabel(entry);
    // Title and area share the centre without touching: the title, 1.2 th high, reaches down to
    // 0.15 th above it, and the area text reaches up to 0.25 th below it.
    if (!title.empty()) dxf.text(title, {c.x, c.y + 0.75 * th}, 1.2 * th, 0, "AREA");
    // An area held by the entry takes precedence over the one worked out from the radius.
    const double area = entry.area ? *entry.area : kPi * r * r;
    dxf.text(areaText(area), {c.x, c.y - 0.75 * th}, th, 0, "AREA");
}

// Works on the computed corners, not on entry.points. Side k runs from corner k to corner k + 1,
// and the last side returns to corner 0; sideBulges and sideLengths follow the same index.
void writePolygon(PlotDxf& dxf, const PlotReportEntry& entry, double th,
                  const ReportValueText& areaText, const ReportValueText& lengthText) {
    const ReportGeometry g = computeReportGeometry(entry);
    const std::vector<ReportPoint>& corners = g.corners;
    const std::size_t n = corners.size();
    if (n < 2) return;

    dxf.pair(0, "POLYLINE");
    dxf.pair(8, "PLOT");
    // Code 66 announces the vertices and 70 = 1 closes the outline, so the first corner is not
    // repeated. The vertex list runs until SEQEND.
    dxf.pair(66, 1);
    dxf.pair(10, 0.0);
    dxf.pair(20, 0.0);
    dxf.pair(30, 0.0);
    dxf.pair(70, 1);
    for (std::size_t k = 0; k < n; ++k) {
        dxf.pair(0, "VERTEX");
        dxf.pair(8, "PLOT");
        dxf.pair(10, corners[k].x);
        dxf.pair(20, corners[k].y);
        dxf.pair(30, 0.0);
        // A bulge belongs to the side that starts at this vertex. Straight sides omit the code,
        // which then counts as 0.
        if (g.sideBulges[k] != 0) dxf.pair(42, g.sideBulges[k]);
    }
    dxf.pair(0, "SEQEND");
    dxf.pair(8, "PLOT");

    const double s = g.signedArea >= 0 ? 1.0 : -1.0;  // NaN compares false: −1
    for (std::size_t k = 0; k < n; ++k) {
        const ReportPoint p = corners[k];
        const ReportPoint q = corners[(k + 1) % n];
        const ReportPoint d{q.x - p.x, q.y - p.y};
        const double c = std::hypot(d.x, d.y);
        // Coinciding corners give a side without direction, so it gets no length label.
        if (c < 1e-9) continue;
        const ReportPoint u{d.x / c, d.y / c};
        const ReportPoint normal{u.y, -u.x};
        // The normal points to the right of the side, and s turns the gap outwards. The first term
        // is the height of the arc, so the label clears a curved side: with c = 10, bulge 0.2, s =
        // 1 and th = 1 the offset is 1 + 0.9 = 1.9.
        const double offset = g.sideBulges[k] * c / 2 + s * 0.9 * th;
        const ReportPoint at{(p.x + q.x) / 2 + normal.x * offset,
                             (p.y + q.y) / 2 + normal.y * offset};
        // Brought into the range above -90 up to 90 so that no label is upside down: 135 becomes
        // -45, 180 becomes 0 and -90 becomes 90.
        double rotation = std::atan2(d.y, d.x) * 180 / kPi;
        if (rotation > 90)
            rotation -= 180;
        else if (rotation <= -90)
            rotation += 180;
        dxf.text(lengthText(g.sideLengths[k]), at, th, rotation, "SIDES");
    }

    for (std::size_t k = 0; k < n; ++k) {
        const ReportPoint c = corners[k];
        // Adding n first keeps the unsigned index from wrapping when k is 0.
        const ReportPoint b = corners[(k + n - 1) % n];
        const ReportPoint d = corners[(k + 1) % n];
        const ReportPoint fromB = unit({c.x - b.x, c.y - b.y});
        const ReportPoint fromD = unit({c.x - d.x, c.y - d.y});
        // Sum of the directions from both neighbours to the corner, which points outwards at a
        // convex corner. For corner (0, 0) with neighbours (10, 0) and (0, 10) it is about (-0.71,
        // -0.71).
        ReportPoint w = unit({fromB.x + fromD.x, fromB.y + fromD.y});
        // On a straight run the two directions cancel, so the perpendicular of the next side is
        // used, turned outwards by s.
        if (w.x == 0 && w.y == 0) {
            const ReportPoint t = unit({d.x - c.x, d.y - c.y});
            w = {t.y * s, -t.x * s};
        }
        // At a reflex corner w points into the figure. Probing half a text height along it detects
        // this, and the letter moves to the other side.
        if (n >= 3 && outlineContains({c.x + 0.5 * th * w.x, c.y + 0.5 * th * w.y}, corners))
            w = {-w.x, -w.y};
        dxf.pair(0, "POINT");
        dxf.pair(8, "VERTEX");
        dxf.pair(10, c.x);
        dxf.pair(20, c.y);
        dxf.pair(30, 0.0);
        dxf.text(cornerLetter(static_cast<long long>(k + 1)),
                 {c.x + 1.1 * th * w.x, c.y + 1.1 * th * w.y}, th, 0, "VERTEX");
    }

    const ReportPoint anchor = labelAnchorPoint(corners);
    const std::string title = plotDxfLabel(entry);
    if (!title.empty()) dxf.text(title, {anchor.x, anchor.y + 0.75 * th}, 1.2 * th, 0, "AREA");
    dxf.text(areaText(g.area), {anchor.x, anchor.y - 0.75 * th}, th, 0, "AREA");
}

}  // namespace

std::string formatDxfNumber(double value) {
    return freeform::formatCadNumber(value, 4);
}

// Name "A" with dag "12" gives "A · দাগ 12", and a missing part drops its separator too. With both
// blank the result is empty and the callers write no title.
std::string plotDxfLabel(const PlotReportEntry& entry) {
    const std::string name = QString::fromStdString(entry.name).trimmed().toStdString();
    const std::string dag = QString::fromStdString(entry.dagNo).trimmed().toStdString();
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
    // Without points the infinite limits would end up in the header; zero extents also give the
    // smallest text height.
    if (!std::isfinite(e.minX)) e = Extents{0, 0, 0, 0};
    // A drawing 100 units across gets text 2.5 high. Below 20 units the height stays at 0.5, above
    // 240 at 6.
    const double th = std::clamp(std::max(e.maxX - e.minX, e.maxY - e.minY) / 40, 0.5, 6.0);

    PlotDxf dxf;
    dxf.pair(0, "SECTION");
    dxf.pair(2, "HEADER");
    dxf.pair(9, "$ACADVER");
    dxf.pair(1, "AC1009");
    dxf.pair(9, "$INSUNITS");
    // Declares the drawing unit as feet.
    dxf.pair(70, 2);
    dxf.pair(9, "$EXTMIN");
    dxf.pair(10, e.minX);
    dxf.pair(20, e.minY);
    dxf.pair(30, 0.0);
    dxf.pair(9, "$EXTMAX");
    dxf.pair(10, e.maxX);
    dxf.pair(20, e.maxY);
    dxf.pair(30, 0.0);
    dxf.pair(0, "ENDSEC");

    dxf.pair(0, "SECTION");
    dxf.pair(2, "TABLES");
    dxf.pair(0, "TABLE");
    dxf.pair(2, "LTYPE");
    dxf.pair(70, 1);
    dxf.pair(0, "LTYPE");
    dxf.pair(2, "CONTINUOUS");
    dxf.pair(70, 0);
    dxf.pair(3, "Solid line");
    dxf.pair(72, 65);
    dxf.pair(73, 0);
    dxf.pair(40, "0.0");
    dxf.pair(0, "ENDTAB");
    dxf.pair(0, "TABLE");
    dxf.pair(2, "LAYER");
    // Has to equal the number of rows in `layers`. The line type table comes earlier because each
    // layer refers to CONTINUOUS.
    dxf.pair(70, 5);
    const std::pair<const char*, int> layers[] = {
        {"0", 7}, {"PLOT", 1}, {"SIDES", 7}, {"VERTEX", 5}, {"AREA", 3}};
    for (const auto& [name, colour] : layers) {
        dxf.pair(0, "LAYER");
        dxf.pair(2, name);
        dxf.pair(70, 0);
        dxf.pair(62, colour);
        dxf.pair(6, "CONTINUOUS");
    }
    dxf.pair(0, "ENDTAB");
    dxf.pair(0, "TABLE");
    dxf.pair(2, "STYLE");
    dxf.pair(70, 1);
    dxf.pair(0, "STYLE");
    // PlotDxf::text refers to this style by name in code 7.
    dxf.pair(2, "BENGALI");
    dxf.pair(70, 0);
    dxf.pair(40, "0.0");
    dxf.pair(41, "1.0");
    dxf.pair(50, "0.0");
    dxf.pair(71, 0);
    dxf.pair(42, "1.0");
    dxf.pair(3, "Nirmala UI");
    dxf.pair(0, "ENDTAB");
    dxf.pair(0, "ENDSEC");

    dxf.pair(0, "SECTION");
    dxf.pair(2, "BLOCKS");
    dxf.pair(0, "ENDSEC");

    dxf.pair(0, "SECTION");
    dxf.pair(2, "ENTITIES");
    for (const PlotReportEntry& entry : entries) {
        if (entry.isCircle())
            writeCircle(dxf, entry, th, areaText, lengthText);
        else
            writePolygon(dxf, entry, th, areaText, lengthText);
    }
    dxf.pair(0, "ENDSEC");
    dxf.pair(0, "EOF");
    return dxf.joined();
}

ReportExportFile plotDxfFile(std::vector<PlotReportEntry> entries, const std::string& stem,
                             ReportValueText areaText, ReportValueText lengthText) {
    ReportExportFile file;
    file.fileName = stem + "-plot.dxf";
    file.mimeType = "application/dxf";
    // The closure owns the entries and both label functions, so it can run long after this call
    // returns. The drawing is written only when the bytes are requested, and within that call, so
    // an exception leaves produceBytes directly and not through the future.
    file.produceBytes = [entries = std::move(entries), areaText = std::move(areaText),
                         lengthText = std::move(lengthText)] {
        const std::string text = writePlotDxfR12(entries, areaText, lengthText);
        return framework::readyFuture(ReportFileBytes(text.begin(), text.end()));
    };
    return file;
}

}  // namespace quillmark::plotreport
