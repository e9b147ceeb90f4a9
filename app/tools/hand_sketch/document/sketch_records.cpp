/*
 * Turns the vertices, point links, hatches, plots and lines of a sketch into JSON and back. Each
 * reader pulls its fields through jsonField and the sketchJson helpers, then replaces unusable
 * values with defaults or drops the optional part. Plots and lines read their corners through
 * readVertices, which relies on requirePointList, the one place here that throws. The writers
 * leave out several optional or default values, and the readers restore them as absent or default,
 * so a changed default has to be changed on both sides.
 */
#include "tools/hand_sketch/document/sketch_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace quillmark::sketch {
namespace {

// A map key that reads as a whole decimal number ("3", "-1"; blanks and signs as int parsing
// takes them), else none.
std::optional<int> sideIndexOf(const std::string& key) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    // The blanks must go before the plus is looked for: " +3 " becomes "3" and gives 3.
    std::string_view view(key);
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    if (view.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The end check refuses trailing text such as "3a", where parsing alone would stop after the 3
    // and succeed. The error code covers text without digits and numbers outside the range of int.
    if (ec != std::errc() || end != view.data() + view.size()) return std::nullopt;
    return value;
}

std::string idOr(const Json& value) {
    std::string text = sketchJsonText(value);
    return text.empty() ? newSketchObjectId() : text;
}

std::vector<SketchVertex> readVertices(const Json& map) {
    std::vector<SketchVertex> out;
    // requirePointList checks the whole list before the first vertex is built, so one bad item
    // discards all of them instead of leaving a shortened outline.
    for (const Json& item : requirePointList(map)) out.push_back(SketchVertex::fromJson(item));
    return out;
}

Json verticesJson(const std::vector<SketchVertex>& points) {
    Json list = Json::array();
    for (const auto& p : points) list.push_back(p.toJson());
    return list;
}

}  // namespace

// Returns a reference into `map`, so the caller must keep that JSON alive while using it. An empty
// array passes: a plot or line without corners is readable, one without the list is not.
const Json& requirePointList(const Json& map) {
    const Json& points = jsonField(map, "points");
    if (!points.is_array()) throw SketchReadError("sketch object without a points list");
    for (const Json& item : points) {
        if (!item.is_object()) throw SketchReadError("sketch point is not a map");
    }
    return points;
}

SketchVertex SketchVertex::make(double x, double y, std::string id, std::string nodeId) {
    SketchVertex v;
    v.x = x;
    v.y = y;
    // The default member initialiser has already given v.id a new id, so an empty argument just
    // leaves it in place.
    if (!id.empty()) v.id = std::move(id);
    // The node id is set again because its initialiser copied the generated id, which the line
    // above may have replaced. It must come after the id is final, or the vertex would carry a
    // node id belonging to nothing.
    v.nodeId = nodeId.empty() ? v.id : std::move(nodeId);
    return v;
}

Json SketchVertex::toJson() const {
    Json j = Json::object();
    j["x"] = x;
    j["y"] = y;
    j["id"] = id;
    j["nodeId"] = nodeId;
    return j;
}

// A vertex stored without a node id falls back to its own id in make(), which means it shares its
// corner with no other vertex. When the id is missing too, both get the same new value.
SketchVertex SketchVertex::fromJson(const Json& value) {
    return make(sketchJsonNumber(jsonField(value, "x")), sketchJsonNumber(jsonField(value, "y")),
                idOr(jsonField(value, "id")), sketchJsonText(jsonField(value, "nodeId")));
}

Json SketchVertexRef::toJson() const {
    Json j = Json::object();
    j["type"] = type;
    j["owner"] = owner;
    j["vertex"] = vertex;
    return j;
}

std::optional<SketchVertexRef> SketchVertexRef::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SketchVertexRef ref;
    ref.owner = sketchJsonText(jsonField(value, "owner"));
    ref.vertex = sketchJsonText(jsonField(value, "vertex"));
    // A link needs both the owner and the vertex to be resolved, so half a link is dropped whole
    // and the point keeps just its coordinates.
    if (ref.owner.empty() || ref.vertex.empty()) return std::nullopt;
    // Any type other than "line", including a missing one, counts as "plot".
    ref.type = sketchJsonText(jsonField(value, "type")) == "line" ? "line" : "plot";
    return ref;
}

Json SketchEdgeSplit::toJson() const {
    Json j = Json::object();
    j["owner"] = owner;
    j["edge"] = edge;
    j["t"] = t;
    return j;
}

std::optional<SketchEdgeSplit> SketchEdgeSplit::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SketchEdgeSplit split;
    split.owner = sketchJsonText(jsonField(value, "owner"));
    // The number is truncated towards zero and limited to the int range before the cast, since
    // converting an out-of-range double to int is undefined. 2.9 gives edge 2, and 1e12 gives
    // 2147483647.
    const double edge = std::trunc(sketchJsonNumber(jsonField(value, "edge")));
    split.edge = static_cast<int>(std::clamp(edge, -2147483648.0, 2147483647.0));
    split.t = sketchJsonNumber(jsonField(value, "t"));
    return split;
}

Json SketchPoint::toJson() const {
    Json j = Json::object();
    j["x"] = x;
    j["y"] = y;
    // Absent parts are left out rather than written as null; fromJson turns a missing field back
    // into an empty optional.
    if (ref) j["ref"] = ref->toJson();
    if (nodeId) j["nodeId"] = *nodeId;
    if (split) j["split"] = split->toJson();
    return j;
}

SketchPoint SketchPoint::fromJson(const Json& value) {
    SketchPoint p;
    p.x = sketchJsonNumber(jsonField(value, "x"));
    p.y = sketchJsonNumber(jsonField(value, "y"));
    p.ref = SketchVertexRef::fromJson(jsonField(value, "ref"));
    const Json& node = jsonField(value, "nodeId");
    // An empty optional and an empty string are different values here: null leaves nodeId unset,
    // while any other value sets it, whatever its text. sameStored tells the two apart.
    if (!node.is_null()) p.nodeId = sketchJsonText(node);
    p.split = SketchEdgeSplit::fromJson(jsonField(value, "split"));
    return p;
}

bool SketchPoint::sameStored(const SketchPoint& other) const {
    // Coordinates are compared exactly, with no tolerance, so even a tiny move makes the points
    // differ.
    return x == other.x && y == other.y && ref == other.ref && nodeId == other.nodeId &&
           split == other.split;
}

Json SketchHatch::toJson() const {
    Json j = Json::object();
    j["style"] = style;
    j["color"] = color;
    j["spacing"] = spacing;
    j["angle"] = angle;
    if (!preset.empty()) j["preset"] = preset;
    if (!label.empty()) j["label"] = label;
    return j;
}

std::optional<SketchHatch> SketchHatch::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SketchHatch h;
    h.style = sketchJsonText(jsonField(value, "style"), "diagonal");
    // "none" is a valid stored style and is kept, which differs from a plot with no hatch at all.
    // An unknown style becomes "diagonal".
    if (h.style != "none" && h.style != "diagonal" && h.style != "cross" && h.style != "dots") {
        h.style = "diagonal";
    }
    h.color = sketchJsonColor(jsonField(value, "color"), "#475569");
    // A missing spacing becomes 12, and a given one is held between 2 and 200, so 0 becomes 2 and
    // 500 becomes 200. The angle below is taken as it is, without wrapping.
    h.spacing = std::clamp(sketchJsonNumber(jsonField(value, "spacing"), 12), 2.0, 200.0);
    h.angle = sketchJsonNumber(jsonField(value, "angle"), 45);
    h.preset = sketchJsonText(jsonField(value, "preset"));
    h.label = sketchJsonText(jsonField(value, "label"));
    return h;
}

// The id, colour and other settings keep their member defaults, so each plot made here starts with
// an id of its own.
SketchPlot SketchPlot::make(std::string name, std::vector<SketchVertex> corners) {
    SketchPlot plot;
    plot.name = std::move(name);
    plot.points = std::move(corners);
    return plot;
}

// Keeps the stored order, so index i is both corner i and the start of side i. Curve offsets are
// not applied; outlinePoints() is the version that follows the curves.
std::vector<Vec2> SketchPlot::corners() const {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back(p.pos());
    return out;
}

Json SketchPlot::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["visible"] = visible;
    j["locked"] = locked;
    j["color"] = color;
    j["width"] = width;
    if (fill) j["fill"] = *fill;
    if (hatch) j["hatch"] = hatch->toJson();
    j["points"] = verticesJson(points);
    Json labelMap = Json::object();
    // JSON object keys are strings, so side numbers are written as decimal text, which sideIndexOf
    // reads back. Labels, curves and hidden edges are written even when empty.
    for (const auto& [index, text] : labels) labelMap[std::to_string(index)] = text;
    j["labels"] = labelMap;
    Json curveMap = Json::object();
    for (const auto& [index, offset] : curves) {
        Json o = Json::object();
        o["x"] = offset.x;
        o["y"] = offset.y;
        curveMap[std::to_string(index)] = o;
    }
    j["curves"] = curveMap;
    Json hidden = Json::object();
    for (int index : hiddenEdges) hidden[std::to_string(index)] = true;
    j["hiddenEdges"] = hidden;
    if (!dag.empty()) j["dag"] = dag;
    if (cornerStyle != "none") j["cornerStyle"] = cornerStyle;
    if (showName) j["showName"] = true;
    return j;
}

SketchPlot SketchPlot::fromJson(const Json& m, int position) {
    SketchPlot plot;
    const Json& labels = jsonField(m, "labels");
    if (labels.is_object()) {
        // Side numbers are not checked against the corner count, so code that uses these maps must
        // expect indices without a side. Keys that differ only in form, such as "3" and " 3", meet
        // in one entry and the one visited last wins.
        for (const auto& [key, value] : labels.items()) {
            const auto index = sideIndexOf(key);
            if (!index || value.is_null()) continue;
            std::string text = sketchJsonText(value);
            if (!text.empty()) plot.labels[*index] = std::move(text);
        }
    }
    const Json& curves = jsonField(m, "curves");
    if (curves.is_object()) {
        for (const auto& [key, value] : curves.items()) {
            const auto index = sideIndexOf(key);
            if (!index || !value.is_object()) continue;
            plot.curves[*index] = {sketchJsonNumber(jsonField(value, "x")),
                                   sketchJsonNumber(jsonField(value, "y"))};
        }
    }
    const Json& hidden = jsonField(m, "hiddenEdges");
    if (hidden.is_object()) {
        for (const auto& [key, value] : hidden.items()) {
            const auto index = sideIndexOf(key);
            // Only a real boolean true hides a side; a number or a text such as "true" is ignored.
            if (index && value.is_boolean() && value.get<bool>()) plot.hiddenEdges.insert(*index);
        }
    }
    std::string fill = sketchJsonText(jsonField(m, "fill"));
    // Text starting with "rgba(" is accepted on its prefix alone and stored unchanged. Anything
    // unrecognised leaves the plot unfilled, whereas a bad outline colour below falls back to a
    // default colour.
    if (isSketchColor(fill) || isSketchColorWithAlpha(fill) || fill.starts_with("rgba(")) {
        plot.fill = fill;
    }
    plot.cornerStyle = sketchJsonText(jsonField(m, "cornerStyle"), "none");
    if (plot.cornerStyle != "none" && plot.cornerStyle != "number" &&
        plot.cornerStyle != "letter" && plot.cornerStyle != "latin") {
        plot.cornerStyle = "none";
    }
    plot.id = idOr(jsonField(m, "id"));
    plot.name = sketchJsonText(jsonField(m, "name"));
    // `position` counts from 0 but the name counts from 1, so the first unnamed plot is number 1.
    if (plot.name.empty()) plot.name = "প্লট " + std::to_string(position + 1);
    plot.visible = onUnlessFalse(jsonField(m, "visible"));
    plot.locked = offUnlessTrue(jsonField(m, "locked"));
    plot.color = sketchJsonColor(jsonField(m, "color"), "#ef4444");
    plot.width = std::clamp(sketchJsonNumber(jsonField(m, "width"), 2), 0.5, 8.0);
    plot.hatch = SketchHatch::fromJson(jsonField(m, "hatch"));
    // A SketchReadError from here leaves fromJson, so the caller gets no half-read plot.
    plot.points = readVertices(m);
    plot.dag = sketchJsonText(jsonField(m, "dag"));
    plot.showName = offUnlessTrue(jsonField(m, "showName"));
    return plot;
}

SketchLine SketchLine::make(std::string name, std::vector<SketchVertex> points) {
    SketchLine line;
    line.name = std::move(name);
    line.points = std::move(points);
    return line;
}

Json SketchLine::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["visible"] = visible;
    j["locked"] = locked;
    j["points"] = verticesJson(points);
    j["color"] = color;
    j["width"] = width;
    j["lineStyle"] = lineStyle;
    if (!text.empty()) j["text"] = text;
    return j;
}

SketchLine SketchLine::fromJson(const Json& m, int position) {
    SketchLine line;
    line.lineStyle = sketchJsonText(jsonField(m, "lineStyle"), "solid");
    // The style is limited to the three known names, as other code may compare against them;
    // anything else is drawn as "solid".
    if (line.lineStyle != "solid" && line.lineStyle != "dashed" && line.lineStyle != "dotted") {
        line.lineStyle = "solid";
    }
    line.id = idOr(jsonField(m, "id"));
    line.name = sketchJsonText(jsonField(m, "name"));
    if (line.name.empty()) line.name = "লাইন " + std::to_string(position + 1);
    line.visible = onUnlessFalse(jsonField(m, "visible"));
    line.locked = offUnlessTrue(jsonField(m, "locked"));
    line.points = readVertices(m);
    line.color = sketchJsonColor(jsonField(m, "color"), "#0f172a");
    // Uses the same limits as a plot's outline: 2 when missing, otherwise held between 0.5 and 8.
    line.width = std::clamp(sketchJsonNumber(jsonField(m, "width"), 2), 0.5, 8.0);
    line.text = sketchJsonText(jsonField(m, "text"));
    return line;
}

}  // namespace quillmark::sketch
