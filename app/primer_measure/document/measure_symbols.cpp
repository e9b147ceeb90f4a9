/*
 * Builds the symbol catalogue from unit-square point lists and paints symbol items from it. A
 * paint call reads the item's loosely typed data with fallbacks, looks up the definition, places
 * each part at the anchor in drawing pixels, then fills or strokes it; the selection ring and the
 * label come last. The catalogue is a function-local static that is never changed after it is
 * built, so the references and pointers handed out by the lookup and grouping functions stay valid
 * for the rest of the run.
 */
#include "primer_measure/document/measure_symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "primer_measure/document/measure_cad_layer.h"
#include "primer_measure/document/measure_item_labels.h"
#include "primer_measure/document/measure_painter.h"

namespace quillmark::primer {

using Json = nlohmann::ordered_json;

namespace {

constexpr double kPi = std::numbers::pi;

using Points = std::vector<MeasurePoint>;

// The two flags follow the member order of SymbolPart: closed first, then filled.
SymbolPart filled(Points points) {
    return SymbolPart{std::move(points), true, true};
}
SymbolPart outline(Points points) {
    return SymbolPart{std::move(points), true, false};
}
SymbolPart line(Points points) {
    return SymbolPart{std::move(points), false, false};
}

// Centred on x = 0. A negative `ry` means a true circle, otherwise the shape is an ellipse. The
// first point is not repeated at the end, so the part must be marked closed to join up: with 20
// points the last one lies at 342 degrees and closing draws the final 18.
Points circle(double cy, double r, int count = 20, double ry = -1) {
    if (ry < 0) ry = r;
    Points points;
    points.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const double a = 2 * kPi * j / count;
        points.emplace_back(r * std::cos(a), cy + ry * std::sin(a));
    }
    return points;
}

// Ten points alternating between radius 1 and 0.42, the first straight up.
Points star() {
    Points points;
    for (int j = 0; j < 10; ++j) {
        // The quarter turn back puts j = 0 at (0, -1), which is the top because y grows downwards.
        // Each step is 36 degrees, so the five tips lie 72 degrees apart.
        const double a = j * kPi / 5 - kPi / 2;
        const double r = j % 2 == 0 ? 1.0 : 0.42;
        points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return points;
}

struct Naming {
    const char* id;
    const char* label;
    const char* group;
};

// Ids, palette labels and groups, in palette order.
constexpr Naming kNames[] = {
    {"arrow", "তীর", "তীর"},          {"arrowDouble", "দুই মাথার তীর", "তীর"},
    {"arrowOpen", "খোলা তীর", "তীর"}, {"north", "উত্তর চিহ্ন", "দিক"},
    {"pin", "অবস্থান", "চিহ্ন"},        {"star", "তারা", "চিহ্ন"},
    {"check", "ঠিক", "চিহ্ন"},         {"cross", "ভুল", "চিহ্ন"},
    {"tree", "গাছ", "জমির চিহ্ন"},     {"house", "ঘর", "জমির চিহ্ন"},
    {"pond", "পুকুর", "জমির চিহ্ন"},     {"well", "কূপ", "জমির চিহ্ন"},
    {"flag", "পতাকা", "জমির চিহ্ন"},   {"station", "জরিপ স্টেশন", "জমির চিহ্ন"},
    {"pole", "খুঁটি", "জমির চিহ্ন"},
};

// Every id in the name table needs a branch here. An id without one gets an empty part list, and
// its item would paint no shape, only its ring and label. Parts are painted in list order, so a
// later one covers an earlier one.
std::vector<SymbolPart> partsOf(std::string_view id) {
    if (id == "arrow") {
        return {filled(
            {{-1, -0.2}, {0.3, -0.2}, {0.3, -0.6}, {1, 0}, {0.3, 0.6}, {0.3, 0.2}, {-1, 0.2}})};
    }
    if (id == "arrowDouble") {
        return {filled({{-1, 0},
                        {-0.45, -0.5},
                        {-0.45, -0.2},
                        {0.45, -0.2},
                        {0.45, -0.5},
                        {1, 0},
                        {0.45, 0.5},
                        {0.45, 0.2},
                        {-0.45, 0.2},
                        {-0.45, 0.5}})};
    }
    if (id == "arrowOpen") {
        return {line({{-1, 0}, {1, 0}}), line({{0.45, -0.5}, {1, 0}, {0.45, 0.5}})};
    }
    if (id == "north") {
        // The arrowhead, and the letter N above it.
        return {filled({{0, -0.5}, {0.5, 1}, {0, 0.62}, {-0.5, 1}}),
                line({{-0.3, -0.62}, {-0.3, -1}, {0.3, -0.62}, {0.3, -1}})};
    }
    if (id == "pin") {
        return {filled({{0, 1},
                        {-0.55, -0.1},
                        {-0.5, -0.5},
                        {-0.25, -0.85},
                        {0, -1},
                        {0.25, -0.85},
                        {0.5, -0.5},
                        {0.55, -0.1}})};
    }
    if (id == "star") return {filled(star())};
    if (id == "check") return {line({{-0.8, 0}, {-0.25, 0.6}, {0.85, -0.7}})};
    if (id == "cross") {
        return {line({{-0.7, -0.7}, {0.7, 0.7}}), line({{0.7, -0.7}, {-0.7, 0.7}})};
    }
    // The crown reaches down to y = -0.3 + 0.7 = 0.4 while the trunk starts at 0.25, so the two
    // overlap and no gap shows between them.
    if (id == "tree") {
        // Trunk, then crown.
        return {filled({{-0.12, 0.25}, {0.12, 0.25}, {0.12, 1}, {-0.12, 1}}),
                filled(circle(-0.3, 0.7))};
    }
    if (id == "house") {
        // Body, then roof.
        return {filled({{-0.7, -0.1}, {0.7, -0.1}, {0.7, 0.9}, {-0.7, 0.9}}),
                filled({{-0.95, -0.1}, {0, -0.95}, {0.95, -0.1}})};
    }
    // The outline is an ellipse with half-axes 1 and 0.6; the open line inside it is a single wave
    // through the centre.
    if (id == "pond") {
        return {outline(circle(0, 1, 28, 0.6)),
                line({{-0.5, 0}, {-0.25, -0.15}, {0, 0}, {0.25, 0.15}, {0.5, 0}})};
    }
    if (id == "well") return {outline(circle(0, 1, 24)), filled(circle(0, 0.45))};
    if (id == "flag") {
        // Staff, then cloth.
        return {line({{-0.6, 1}, {-0.6, -1}}), filled({{-0.6, -1}, {0.9, -0.5}, {-0.6, 0}})};
    }
    if (id == "station") {
        return {outline({{0, -0.9}, {0.9, 0.7}, {-0.9, 0.7}}), filled(circle(0.25, 0.14, 12))};
    }
    if (id == "pole") {
        return {line({{0, -1}, {0, 1}}), line({{-0.7, -0.5}, {0.7, -0.5}}),
                line({{-0.45, -0.1}, {0.45, -0.1}})};
    }
    return {};
}

// Returns a reference to a shared null value when the data is not an object or lacks the key, so
// callers need only test the type. A found entry is a reference into the item and lives no longer
// than that data.
const Json& dataEntry(const MeasureItem& item, const char* key) {
    static const Json kNull;
    if (!item.data.is_object()) return kNull;
    const auto it = item.data.find(key);
    return it == item.data.end() ? kNull : *it;
}

QPainterPath pathThrough(const Points& points, bool closed) {
    QPainterPath path;
    // Needed before front(), which is undefined on an empty vector.
    if (points.empty()) return path;
    path.moveTo(points.front().first, points.front().second);
    for (std::size_t k = 1; k < points.size(); ++k) path.lineTo(points[k].first, points[k].second);
    if (closed) path.closeSubpath();
    return path;
}

}  // namespace

const std::vector<SymbolDefinition>& symbolCatalog() {
    static const std::vector<SymbolDefinition> catalog = [] {
        std::vector<SymbolDefinition> all;
        for (const Naming& n : kNames) all.push_back({n.id, n.label, n.group, partsOf(n.id)});
        return all;
    }();
    return catalog;
}

const SymbolDefinition& findSymbol(std::string_view id) {
    const auto& catalog = symbolCatalog();
    const auto it = std::find_if(catalog.begin(), catalog.end(),
                                 [id](const SymbolDefinition& d) { return d.id == id; });
    // The fallback relies on the name table being non-empty and on "arrow" staying its first row;
    // reordering the table changes what unknown ids look like.
    return it == catalog.end() ? catalog.front() : *it;
}

// The entries point into the static catalogue, not into copies. The 15 symbols fall into four
// groups of 3, 1, 4 and 7 entries.
std::vector<std::pair<std::string, std::vector<const SymbolDefinition*>>> symbolGroups() {
    std::vector<std::pair<std::string, std::vector<const SymbolDefinition*>>> groups;
    for (const SymbolDefinition& d : symbolCatalog()) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&d](const auto& g) { return g.first == d.group; });
        // Takes the iterator that insert returns, since growing the vector can invalidate the old
        // one.
        if (it == groups.end()) it = groups.insert(groups.end(), {d.group, {}});
        it->second.push_back(&d);
    }
    return groups;
}

// Scales and turns about the unit square's centre, then moves. At 90 degrees the arrow tip (1, 0)
// becomes (0, 1), so it lands `scale` pixels below the anchor: a right-pointing arrow now points
// down.
std::vector<MeasurePoint> placeSymbolShape(const SymbolPart& part, MeasurePoint anchor,
                                           double scale, double rotationDeg) {
    const double theta = rotationDeg * kPi / 180;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    std::vector<MeasurePoint> placed;
    placed.reserve(part.points.size());
    for (const auto& [x, y] : part.points) {
        placed.emplace_back(anchor.first + scale * (x * c - y * s),
                            anchor.second + scale * (x * s + y * c));
    }
    return placed;
}

// A number stored as text, such as "30", is not a JSON number and yields the default, as does a
// non-finite value.
double symbolSizeFt(const MeasureItem& item) {
    const Json& size = dataEntry(item, "sizeFt");
    if (!size.is_number()) return kDefaultSymbolSizeFt;
    const double value = size.get<double>();
    return std::isfinite(value) ? value : kDefaultSymbolSizeFt;
}

double symbolRotationDeg(const MeasureItem& item) {
    const Json& rotation = dataEntry(item, "rotation");
    if (!rotation.is_number()) return 0;
    const double value = rotation.get<double>();
    return std::isfinite(value) ? value : 0;
}

// For example, 20 ft at 0.5 ft per pixel gives 20 / 2 / 0.5 = 20 pixels from the centre to the
// edge of the unit square.
double symbolHalfSize(const MeasurePainter& painter, const MeasureItem& item) {
    return symbolSizeFt(item) / 2 / painter.effectiveFeetPerPixel();
}

void paintSymbol(const MeasurePainter& painter, QPainter& canvas, const MeasureItem& item,
                 int index) {
    if (item.points.empty()) return;
    const Json& idValue = dataEntry(item, "symbol");
    // A "symbol" value that is not a string matches no id and draws the first definition. The
    // string built here lasts only for this statement, which is enough because the result refers
    // to the catalogue and not to the id.
    const SymbolDefinition& definition =
        findSymbol(idValue.is_string() ? idValue.get_ref<const std::string&>() : std::string());
    const MeasurePoint anchor = item.points.front();
    const double g = symbolHalfSize(painter, item);
    const double rotation = symbolRotationDeg(item);
    const double s = painter.screenUnit();
    const Json& settings = painter.settings();
    // A negative index never counts as selected, so an item painted without a place in the list
    // gets no ring.
    const bool selected = index >= 0 && painter.inputs().selectedItems.count(index) > 0;
    const QColor colour = selected ? QColor::fromRgba(kSelectionRgb)
                                   : parseHexColor(dataEntry(item, "color"),
                                                   drawingSettingsColor(settings, "lineColor"));

    QPen pen(colour);
    // The stroke grows with the symbol but never drops below 0.9 screen units, so small symbols
    // stay visible. With s = 1, g = 20 gives 1.4, while g = 10 would give 0.7 and is raised to
    // 0.9.
    pen.setWidthF(std::max(0.07 * g, 0.9 * s));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (const SymbolPart& part : definition.parts) {
        const Points points = placeSymbolShape(part, anchor, g, rotation);
        if (part.filled) {
            QPainterPath path = pathThrough(points, true);
            // Winding fill keeps a region solid where an outline crosses itself in the same
            // direction; Qt's default odd-even rule would leave a hole there.
            path.setFillRule(Qt::WindingFill);
            canvas.fillPath(path, colour);
        } else {
            canvas.strokePath(pathThrough(points, part.closed), pen);
        }
    }

    if (selected) {
        QColor ring = QColor::fromRgba(kSelectionRgb);
        ring.setAlphaF(0.6F);
        QPen ringPen(ring);
        ringPen.setWidthF(1.2 * s);
        QPainterPath circlePath;
        // 1.25 half sizes encloses every catalogue shape: the farthest point is the end of the
        // flag's staff, (-0.6, 1), about 1.17 from the centre. A new shape reaching further would
        // cross the ring.
        circlePath.addEllipse(QPointF(anchor.first, anchor.second), 1.25 * g, 1.25 * g);
        canvas.strokePath(circlePath, ringPen);
    }

    const Json& label = dataEntry(item, "label");
    if (label.is_string() && !label.get_ref<const std::string&>().empty()) {
        const double h = painter.baseLabelSizePx();
        // Unlike the shape, the label keeps its own colour while the item is selected.
        const QColor textColour =
            parseHexColor(dataEntry(item, "color"), drawingSettingsColor(settings, "textColor"));
        // The offset places the label below the ring and scales with both symbol and text. With g
        // = 20 and h = 12 it is 30 + 8.4 = 38.4 pixels under the anchor, while the ring ends at
        // 25. The anchor is not rotated, so the label stays below the symbol at any angle.
        painter.drawLabel(canvas, {anchor.first, anchor.second + 1.5 * g + 0.7 * h},
                          label.get<std::string>(), textColour, index, "symbol", -1);
    }
}

}  // namespace quillmark::primer
