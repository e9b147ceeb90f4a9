/*
 * Reads and writes the whole sketch as one JSON object, delegating each plot, line, dimension,
 * text and mark to its own type. Reading fills gaps with defaults and clamps numbers, but a plot,
 * line, dimension or text that is not a map stops the read with SketchReadError. copy() takes the
 * same route through JSON, so toJson() and fromJson() must cover the same fields. resolvePoint()
 * turns a point attached to a vertex into that vertex's position.
 */
#include "tools/hand_sketch/document/sketch_document.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "shell/common/text_forms.h"

namespace quillmark::sketch {
namespace {

// Clamped before the cast, as a double beyond the int range has no defined conversion; the
// fraction is cut, so 15.9 gives 15.
int truncatedInt(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

std::string defaultTitle() {
    return "হাত নকশা " + sketchTodayText();
}

// A value that is not an array counts as an empty list, while one bad element fails the whole
// read. Position is the element's index, which the readers use to number unnamed objects.
template <typename T, typename Reader>
std::vector<T> readMapList(const Json& value, Reader reader) {
    std::vector<T> out;
    if (!value.is_array()) return out;
    int position = 0;
    for (const Json& item : value) {
        if (!item.is_object()) throw SketchReadError("sketch list element is not a map");
        out.push_back(reader(item, position));
        ++position;
    }
    return out;
}

template <typename T>
Json listJson(const std::vector<T>& items) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(item.toJson());
    return list;
}

}  // namespace

Json SketchProjectEntry::toJson() const {
    Json j = Json::object();
    j["key"] = key;
    // A fixed value; fromJson() does not read it back.
    j["serverId"] = 0;
    j["title"] = title;
    j["updatedAt"] = updatedAt;
    return j;
}

// Begins with a complete new entry and replaces just the parts that have text. A document without
// a project therefore gets a new key each time it is read, and a title of blanks becomes the
// default title.
SketchProjectEntry SketchProjectEntry::fromJson(const Json& value) {
    SketchProjectEntry entry = newSketchProjectEntry();
    if (!value.is_object()) return entry;
    if (std::string key = sketchJsonText(jsonField(value, "key")); !key.empty()) entry.key = key;
    if (std::string title = trimmedText(sketchJsonText(jsonField(value, "title")));
        !title.empty()) {
        entry.title = title;
    }
    if (std::string at = sketchJsonText(jsonField(value, "updatedAt")); !at.empty()) {
        entry.updatedAt = at;
    }
    return entry;
}

SketchProjectEntry newSketchProjectEntry(std::string_view title) {
    SketchProjectEntry entry;
    entry.key = newSketchKey();
    const std::string trimmed = trimmedText(std::string(title));
    entry.title = trimmed.empty() ? defaultTitle() : trimmed;
    entry.updatedAt = sketchLocalTimeText();
    return entry;
}

// Compares the times as text, which matches time order only while they are stored in a form that
// sorts that way, year first with fixed width. Equal times give false both ways, as std::sort
// requires.
bool byUpdatedAtNewestFirst(const SketchProjectEntry& a, const SketchProjectEntry& b) {
    return a.updatedAt > b.updatedAt;
}

Json SketchReportInfo::toJson() const {
    Json j = Json::object();
    j["mouza"] = mouza;
    j["khatian"] = khatian;
    j["dag"] = dag;
    j["owner"] = owner;
    j["surveyor"] = surveyor;
    j["note"] = note;
    return j;
}

SketchReportInfo SketchReportInfo::fromJson(const Json& v) {
    SketchReportInfo r;
    r.mouza = sketchJsonText(jsonField(v, "mouza"));
    r.khatian = sketchJsonText(jsonField(v, "khatian"));
    r.dag = sketchJsonText(jsonField(v, "dag"));
    r.owner = sketchJsonText(jsonField(v, "owner"));
    r.surveyor = sketchJsonText(jsonField(v, "surveyor"));
    r.note = sketchJsonText(jsonField(v, "note"));
    return r;
}

Json DrawingAids::toJson() const {
    Json j = Json::object();
    j["point"] = point;
    j["edge"] = edge;
    j["grid"] = grid;
    j["showGrid"] = showGrid;
    j["angle"] = angle;
    j["ortho"] = ortho;
    j["gridSize"] = gridSize;
    j["angleStep"] = angleStep;
    return j;
}

DrawingAids DrawingAids::fromJson(const Json& v) {
    DrawingAids a;
    const int step = truncatedInt(sketchJsonNumber(jsonField(v, "angleStep"), 15));
    // A step outside these five falls back to 15: 12 gives 15, while 30.9 was already cut to 30
    // and stays.
    a.angleStep = (step == 5 || step == 10 || step == 15 || step == 30 || step == 45) ? step : 15;
    a.point = onUnlessFalse(jsonField(v, "point"));
    a.showGrid = onUnlessFalse(jsonField(v, "showGrid"));
    a.edge = offUnlessTrue(jsonField(v, "edge"));
    a.grid = offUnlessTrue(jsonField(v, "grid"));
    a.angle = offUnlessTrue(jsonField(v, "angle"));
    a.ortho = offUnlessTrue(jsonField(v, "ortho"));
    // The lower bound keeps the spacing above zero; 0 becomes 2 and 900 becomes 500.
    a.gridSize = std::clamp(sketchJsonNumber(jsonField(v, "gridSize"), 25), 2.0, 500.0);
    return a;
}

Json SketchUnderlay::toJson() const {
    Json j = Json::object();
    j["file"] = file;
    j["x"] = x;
    j["y"] = y;
    j["scale"] = scale;
    j["rotation"] = rotation;
    j["opacity"] = opacity;
    j["visible"] = visible;
    j["locked"] = locked;
    j["pixelW"] = pixelW;
    j["pixelH"] = pixelH;
    return j;
}

std::optional<SketchUnderlay> SketchUnderlay::fromJson(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    SketchUnderlay u;
    u.file = sketchJsonText(jsonField(v, "file"));
    // Without a file name there is nothing to show, so the whole underlay is dropped along with
    // its placement.
    if (u.file.empty()) return std::nullopt;
    u.x = sketchJsonNumber(jsonField(v, "x"));
    u.y = sketchJsonNumber(jsonField(v, "y"));
    u.rotation = sketchJsonNumber(jsonField(v, "rotation"));
    // The scale stays positive: a stored 0 or negative value becomes 0.0001.
    u.scale = std::clamp(sketchJsonNumber(jsonField(v, "scale"), 1), 0.0001, 10000.0);
    u.opacity = std::clamp(sketchJsonNumber(jsonField(v, "opacity"), 0.5), 0.0, 1.0);
    u.visible = onUnlessFalse(jsonField(v, "visible"));
    u.locked = offUnlessTrue(jsonField(v, "locked"));
    u.pixelW = truncatedInt(sketchJsonNumber(jsonField(v, "pixelW")));
    u.pixelH = truncatedInt(sketchJsonNumber(jsonField(v, "pixelH")));
    return u;
}

Json SketchDocument::toJson() const {
    Json j = Json::object();
    // Written for the file's sake; fromJson() does not look at it.
    j["version"] = 7;
    j["project"] = project.toJson();
    j["plots"] = listJson(plots);
    j["lines"] = listJson(lines);
    j["dims"] = listJson(dims);
    j["texts"] = listJson(texts);
    j["zoom"] = zoom;
    j["panX"] = panX;
    j["panY"] = panY;
    j["draft"] = listJson(draft);
    // Written as null when there is no pending point, whereas underlay and feetPerUnit are left
    // out. The reader takes null as none because it asks for a map.
    j["pending"] = pending ? pending->toJson() : Json();
    j["tool"] = tool;
    j["aids"] = aids.toJson();
    j["unit"] = unit;
    Json scales = Json::object();
    for (const auto& [kind, factor] : fontScale) scales[kind] = factor;
    j["fontScale"] = scales;
    j["marks"] = listJson(marks);
    j["report"] = report.toJson();
    if (underlay) j["underlay"] = underlay->toJson();
    if (feetPerUnit) j["feetPerUnit"] = *feetPerUnit;
    j["showScaleBar"] = showScaleBar;
    return j;
}

SketchDocument SketchDocument::fromJson(const Json& v) {
    SketchDocument doc;
    const Json& scales = jsonField(v, "fontScale");
    // Cleared first because the loop appends and fontScaleFor() returns the first match, so an
    // entry already present would hide the one read. The result has one entry for each known kind,
    // and stored kinds outside that list are dropped. A factor of 3 becomes 2.5.
    doc.fontScale.clear();
    for (std::string_view kind : kSketchFontScaleKinds) {
        // A stored factor that is a number or a numeric text; otherwise 1.
        const double factor = sketchJsonNumber(jsonField(scales, kind), 1);
        doc.fontScale.emplace_back(std::string(kind), std::clamp(factor, 0.5, 2.5));
    }
    const std::string unit = sketchJsonText(jsonField(v, "unit"));
    doc.unit = (unit == "feet" || unit == "meter" || unit == "inch") ? unit : "feet";
    // Zero, negative or unreadable scales leave feetPerUnit empty, meaning no scale is set.
    if (const auto scale = sketchJsonFinite(jsonField(v, "feetPerUnit")); scale && *scale > 0) {
        doc.feetPerUnit = scale;
    }
    doc.project = SketchProjectEntry::fromJson(jsonField(v, "project"));
    doc.plots = readMapList<SketchPlot>(jsonField(v, "plots"), SketchPlot::fromJson);
    doc.lines = readMapList<SketchLine>(jsonField(v, "lines"), SketchLine::fromJson);
    doc.dims = readMapList<SketchDimension>(jsonField(v, "dims"), SketchDimension::fromJson);
    doc.texts = readMapList<SketchText>(jsonField(v, "texts"), SketchText::fromJson);
    // Marks are read in a loop of their own: an element that is not a map is skipped here, not
    // thrown on, and the mark reader takes no position. The draft below is equally lenient.
    if (const Json& marks = jsonField(v, "marks"); marks.is_array()) {
        for (const Json& item : marks) {
            if (item.is_object()) doc.marks.push_back(SketchMark::fromJson(item));
        }
    }
    doc.zoom = std::clamp(sketchJsonNumber(jsonField(v, "zoom"), 1), 0.08, 20.0);
    doc.panX = sketchJsonNumber(jsonField(v, "panX"));
    doc.panY = sketchJsonNumber(jsonField(v, "panY"));
    if (const Json& draft = jsonField(v, "draft"); draft.is_array()) {
        for (const Json& item : draft) {
            if (item.is_object()) doc.draft.push_back(SketchPoint::fromJson(item));
        }
    }
    if (const Json& pending = jsonField(v, "pending"); pending.is_object()) {
        doc.pending = SketchPoint::fromJson(pending);
    }
    const Json& tool = jsonField(v, "tool");
    // The type test must come first, since get_ref throws on a value that is not a string. The
    // tool name itself is not checked against a list.
    doc.tool = (tool.is_string() && !tool.get_ref<const std::string&>().empty())
                   ? tool.get<std::string>()
                   : "select";
    doc.aids = DrawingAids::fromJson(jsonField(v, "aids"));
    doc.report = SketchReportInfo::fromJson(jsonField(v, "report"));
    doc.underlay = SketchUnderlay::fromJson(jsonField(v, "underlay"));
    doc.showScaleBar = onUnlessFalse(jsonField(v, "showScaleBar"));
    return doc;
}

// The copy keeps the saved ids and passes through the readers' clamping. A field missing from
// either toJson() or fromJson() would fall back to its default in the copy.
SketchDocument SketchDocument::copy() const {
    return fromJson(toJson());
}

// Unfinished work counts as content too: a draft or a pending point is enough. An underlay, report
// texts or a title alone are not.
bool SketchDocument::hasContent() const {
    return !plots.empty() || !lines.empty() || !dims.empty() || !texts.empty() || !marks.empty() ||
           !draft.empty() || pending.has_value();
}

double SketchDocument::fontScaleFor(std::string_view kind) const {
    for (const auto& [k, factor] : fontScale) {
        if (k == kind) return factor;
    }
    return 1;
}

// A point whose owner or vertex no longer exists falls back to its own stored x and y.
Vec2 SketchDocument::resolvePoint(const SketchPoint& point) const {
    if (point.ref) {
        const auto& ref = *point.ref;
        // Generic because plots and lines are different types that both have an id and points. The
        // found vertex gives its pos() without another resolvePoint() call, so points referring to
        // each other cannot loop.
        auto search = [&](const auto& owners) -> std::optional<Vec2> {
            for (const auto& owner : owners) {
                if (owner.id != ref.owner) continue;
                for (const auto& v : owner.points) {
                    if (v.id == ref.vertex) return v.pos();
                }
            }
            return std::nullopt;
        };
        // A reference type other than "line" is looked up among the plots.
        const auto found = ref.type == "line" ? search(lines) : search(plots);
        if (found) return *found;
    }
    return {point.x, point.y};
}

}  // namespace quillmark::sketch
