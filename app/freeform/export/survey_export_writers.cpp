/*
 * Turns a survey model, whose lengths are in feet, into the text of two file formats and formats
 * the lengths and areas written as labels. The CSV path goes point by point through the two field
 * helpers, and the byte encoder then puts the mark in front. The DXF path first measures the
 * drawing, because the text height derived from its extent sizes the labels and point marks, and
 * then writes header, tables, blocks and entities in that order. Entities refer by name to the
 * layers and text style declared in the tables, so those names must agree.
 */
#include "freeform/export/survey_export_writers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "cad/cad_text.h"
#include "cad/dxf_tag_writer.h"
#include "embedding/gcc_false_positive.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

std::string csvNumber(double value) {
    if (std::isnan(value)) return "NaN";
    // Infinities take this branch too, since fixed notation is kept for sizes below 1e21.
    if (std::abs(value) >= 1e21) return jsNumberText(value);
    // A coordinate just below zero stays on its side of the axis: -0.000000.
    std::string text = toStringAsFixed(value, 6);
    if (value < 0 && text.front() != '-') text.insert(0, 1, '-');
    return text;
}

// Quotes a field just when it holds a quote, comma or line break, doubling inner quotes: a"b
// becomes "a""b". Other ids and codes go out unchanged.
std::string csvField(const std::string& value) {
    if (value.find_first_of("\",\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += "\"\"";
        else
            quoted.push_back(c);
    }
    quoted += '"';
    return quoted;
}

std::string fourDecimals(double value) {
    return cad::formatCadNumber(value, 4);
}

// Reals with four decimals at most, texts as cleanCadText gives them, CR LF between lines.
constexpr cad::DxfTagForm kR12Tags{fourDecimals, nullptr, "\r\n"};

void addR12Text(cad::DxfTagWriter& out, const std::string& text, PlanePoint position, double height,
                double rotation, const char* layer) {
    const std::string cleaned = cad::cleanCadText(text);
    // A text that cleans to nothing writes no entity at all, so unnamed parts leave no empty TEXT
    // behind.
    if (cleaned.empty()) return;
    out.tag(0, "TEXT");
    out.tag(8, layer);
    out.real(10, position.x);
    out.real(20, position.y);
    out.real(30, 0);
    out.real(40, height);
    out.tag(1, cleaned);
    if (rotation != 0) out.real(50, rotation);
    out.tag(7, "FREEFORM");
    // Codes 72 and 73 centre the text on its position both ways. With such alignment the second
    // point (11, 21) places the text, so it repeats the first.
    out.integer(72, 1);
    out.real(11, position.x);
    out.real(21, position.y);
    out.real(31, 0);
    out.integer(73, 2);
}

// The names returned here must be among the layers that writeDxfR12 declares. The return after the
// switch covers a value outside the enumerators.
const char* layerOf(ExportShapeKind kind) {
    switch (kind) {
        case ExportShapeKind::boundary:
            return "BOUNDARY";
        case ExportShapeKind::plot:
            return "PLOTS";
        case ExportShapeKind::road:
            return "ROADS";
    }
    return "PLOTS";
}

}  // namespace

std::string writeSurveyCsv(const SurveyExportModel& model, bool withHeader, bool inMetres) {
    const double factor = inMetres ? 1 / kFeetPerMetre : 1;
    std::string out;
    if (withHeader) out += "P,N,E,Z,D\r\n";
    for (const SurveyExportPoint& p : model.points) {
        // Northing comes before easting, so y is written ahead of x. A missing elevation becomes
        // 0.000000, and the metre factor applies to elevations as well: 32.80839895 ft gives
        // 10.000000.
        out += csvField(p.id) + "," + csvNumber(p.y * factor) + "," + csvNumber(p.x * factor) +
               "," + csvNumber(p.elevation.value_or(0) * factor) + "," + csvField(p.code) + "\r\n";
    }
    return out;
}

std::vector<std::uint8_t> encodeCsvBytes(const std::string& text) {
    std::vector<std::uint8_t> bytes{0xEF, 0xBB, 0xBF};
    // GCC 12 reads the vector grown past its 3 mark bytes as still 3 bytes long.
    QM_GCC_FALSE_POSITIVE_2("-Warray-bounds", "-Wstringop-overread")
    bytes.insert(bytes.end(), text.begin(), text.end());
    QM_GCC_FALSE_POSITIVE_END
    return bytes;
}

std::string formatFeetInches(double feet) {
    if (!std::isfinite(feet)) return {};
    // A negative length is its size with a minus in front; one that rounds to nothing has none.
    const double length = std::abs(feet);
    double whole = std::floor(length);
    double inches = std::round((length - whole) * 12);
    // Rounding can fill up a foot: 5.97 ft is 5 ft and 11.64 in, which rounds to 12 in and is
    // carried to give 6' instead of 5'-12". The sign is chosen after this carry, so -0.01 gives 0'
    // and -0.05 gives -0'-1".
    if (inches >= 12) {
        whole += 1;
        inches = 0;
    }
    const std::string sign = feet < 0 && (whole > 0 || inches > 0) ? "-" : "";
    const std::string f = sign + cad::formatCadNumber(whole, 0);
    if (inches == 0) return f + "'";
    return f + "'-" + cad::formatCadNumber(inches, 0) + "\"";
}

// One decimal is 435.6 square feet, so 1089 square feet reads 2.500 before its digits are turned
// into Bengali ones.
std::string dxfAreaLabel(double squareFeet) {
    return formatBengaliDigits(toStringAsFixed(squareFeet / 435.6, 3)) + " শতক";
}

std::string writeDxfR12(const SurveyExportModel& model, bool writeSideLengths) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    const auto extend = [&](double x, double y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const ExportPart& part : model.parts) {
        for (const PlanePoint& p : part.outline) extend(p.x, p.y);
    }
    for (const SurveyExportPoint& p : model.points) extend(p.x, p.y);
    // With no parts and no points the bounds are still infinite; zeros keep infinities out of the
    // header and the height below.
    if (!std::isfinite(minX)) minX = minY = maxX = maxY = 0;
    // The base text height in feet is 1/45 of the longer extent, held between 0.5 and 8: 90 ft
    // gives 2, 900 ft gives 8 rather than 20.
    const double h = std::clamp(std::max(maxX - minX, maxY - minY) / 45, 0.5, 8.0);

    cad::DxfTagWriter out(kR12Tags);
    out.tag(0, "SECTION");
    out.tag(2, "HEADER");
    out.tag(9, "$ACADVER");
    out.tag(1, "AC1009");
    out.tag(9, "$INSUNITS");
    out.integer(70, 2);
    out.tag(9, "$EXTMIN");
    out.real(10, minX);
    out.real(20, minY);
    out.real(30, 0);
    out.tag(9, "$EXTMAX");
    out.real(10, maxX);
    out.real(20, maxY);
    out.real(30, 0);
    out.tag(9, "$PDMODE");
    out.integer(70, 3);
    out.tag(9, "$PDSIZE");
    out.real(40, h * 0.5);
    out.tag(0, "ENDSEC");

    out.tag(0, "SECTION");
    out.tag(2, "TABLES");
    out.tag(0, "TABLE");
    out.tag(2, "LTYPE");
    out.integer(70, 1);
    out.tag(0, "LTYPE");
    out.tag(2, "CONTINUOUS");
    out.integer(70, 0);
    out.tag(3, "Solid line");
    out.integer(72, 65);
    out.integer(73, 0);
    out.tag(40, "0.0");
    out.tag(0, "ENDTAB");
    out.tag(0, "TABLE");
    out.tag(2, "LAYER");
    // The count of the layer entries below; keep the two in step when adding a layer.
    out.integer(70, 6);
    const std::pair<const char*, int> layers[] = {{"0", 7},     {"BOUNDARY", 1}, {"PLOTS", 3},
                                                  {"ROADS", 8}, {"LABELS", 7},   {"POINTS", 5}};
    for (const auto& [name, colour] : layers) {
        out.tag(0, "LAYER");
        out.tag(2, name);
        out.integer(70, 0);
        out.integer(62, colour);
        out.tag(6, "CONTINUOUS");
    }
    out.tag(0, "ENDTAB");
    out.tag(0, "TABLE");
    out.tag(2, "STYLE");
    out.integer(70, 1);
    out.tag(0, "STYLE");
    out.tag(2, "FREEFORM");
    out.integer(70, 0);
    out.tag(40, "0.0");
    out.tag(41, "1.0");
    out.tag(50, "0.0");
    out.integer(71, 0);
    out.tag(42, "1.0");
    out.tag(3, "nirmala.ttf");
    out.tag(4, "");
    out.tag(0, "ENDTAB");
    out.tag(0, "ENDSEC");
    out.tag(0, "SECTION");
    out.tag(2, "BLOCKS");
    out.tag(0, "ENDSEC");

    out.tag(0, "SECTION");
    out.tag(2, "ENTITIES");
    for (const ExportPart& part : model.parts) {
        if (part.outline.size() < 2) continue;
        const char* layer = layerOf(part.kind);
        out.tag(0, "POLYLINE");
        out.tag(8, layer);
        out.integer(66, 1);
        out.real(10, 0);
        out.real(20, 0);
        out.real(30, 0);
        // Flag 1 closes the polyline, so the side from the last vertex back to the first is drawn
        // without repeating a point.
        out.integer(70, 1);
        for (const PlanePoint& p : part.outline) {
            out.tag(0, "VERTEX");
            out.tag(8, layer);
            out.real(10, p.x);
            out.real(20, p.y);
            out.real(30, 0);
            out.integer(70, 0);
        }
        out.tag(0, "SEQEND");
        out.tag(8, layer);
    }
    for (const ExportPart& part : model.parts) {
        if (part.outline.size() < 3) continue;
        const PlanePoint a = labelAnchor(part.outline);
        if (part.kind == ExportShapeKind::road) {
            addR12Text(out, part.name, a, h, 0, "LABELS");
            continue;
        }
        const bool boundary = part.kind == ExportShapeKind::boundary;
        // The name sits above the anchor and the area below it. With h = 2 a boundary has D = 2.5,
        // so the two lie 2 ft either side of the anchor.
        const double D = boundary ? 1.25 * h : h;
        addR12Text(out, part.name, {a.x, a.y + 0.8 * D}, 1.1 * D, 0, "LABELS");
        addR12Text(out, dxfAreaLabel(part.area), {a.x, a.y - 0.8 * D}, D, 0, "LABELS");
        if (!writeSideLengths || part.corners.size() < 3) continue;
        double shoelace = 0;
        const std::size_t n = part.corners.size();
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint p = part.corners[i];
            const PlanePoint q = part.corners[(i + 1) % n];
            shoelace += p.x * q.y - q.x * p.y;
        }
        // The sum is twice the signed area, positive for corners running counterclockwise. The
        // sign makes the label offsets below independent of the drawing direction.
        const double s = shoelace >= 0 ? 1 : -1;
        const double Y = boundary ? h : 0.8 * h;
        for (std::size_t i = 0; i < n; ++i) {
            const PlanePoint p = part.corners[i];
            const PlanePoint q = part.corners[(i + 1) % n];
            const double dx = q.x - p.x;
            const double dy = q.y - p.y;
            const double L = std::hypot(dx, dy);
            // Skips coinciding corners, which have no direction to divide out; written negated so
            // that a NaN length is skipped too.
            if (!(L >= 1e-6)) continue;
            const PlanePoint u{dx / L, dy / L};
            // Boundary lengths go outside and plot lengths inside, which keeps them apart on a
            // shared side. On a counterclockwise ring a side heading east has u = (1, 0): the
            // boundary's offset points down, away from the land, the plot's up into it.
            const PlanePoint offset = boundary ? PlanePoint{u.y, -u.x} * (0.9 * Y * s)
                                               : PlanePoint{-u.y, u.x} * (0.9 * Y * s);
            double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
            // Folds the angle into (-90, 90] so that no length reads upside down: 135 becomes -45,
            // and -90 becomes 90.
            if (angle > 90)
                angle -= 180;
            else if (angle <= -90)
                angle += 180;
            addR12Text(out, formatFeetInches(L), (p + q) * 0.5 + offset, Y, angle, "LABELS");
        }
    }
    for (const SurveyExportPoint& p : model.points) {
        out.tag(0, "POINT");
        out.tag(8, "POINTS");
        out.real(10, p.x);
        out.real(20, p.y);
        out.real(30, p.elevation.value_or(0));
        // The id stands up and to the right, clear of the point mark, whose size the header sets
        // to half of h.
        addR12Text(out, p.id, {p.x + 0.55 * h, p.y + 0.55 * h}, 0.7 * h, 0, "POINTS");
    }
    out.tag(0, "ENDSEC");
    out.tag(0, "EOF");
    return out.writtenWithoutLastLineEnd();
}

}  // namespace quillmark::freeform
