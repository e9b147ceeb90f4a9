/*
 * Converts dimensions, texts and marks to and from JSON and keeps their values within the choices
 * and ranges the sketch allows. Readers repair instead of refusing: an unknown choice falls back
 * to a default and an out-of-range size is clamped. For dimensions the repair sits in normalize(),
 * which make() and fromJson() both run as their last step, while texts and marks are repaired
 * inside their own fromJson(). A style travels as a SketchDimensionStyle, copied out of a
 * dimension by of() and back into it by applyStyle(). The one piece of shared state is the default
 * style held by defaultDimensionStyle().
 */
#include "tools/hand_sketch/document/sketch_annotations.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace quillmark::sketch {
namespace {

// These lists decide what a saved file may contain: a value missing here is replaced on reading. A
// new choice must be added here before it can survive a save and reload.
constexpr std::array<std::string_view, 5> kKinds = {"dimension", "diagonal", "angular", "radius",
                                                    "arc"};
constexpr std::array<std::string_view, 6> kMarkers = {"standard", "filled", "outside",
                                                      "tick",     "dot",    "plain"};
constexpr std::array<std::string_view, 3> kLineStyles = {"solid", "dashed", "dotted"};
constexpr std::array<std::string_view, 3> kLabelPositions = {"center", "above", "below"};

template <std::size_t N>
bool oneOf(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An object saved without an id gets a fresh one, so that references and lookups by id have
// something to hold on to.
std::string idOr(const Json& value) {
    std::string text = sketchJsonText(value);
    return text.empty() ? newSketchObjectId() : text;
}

// The clamp comes before the cast because converting a double outside the int range is undefined.
// 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
int truncatedInt(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

}  // namespace

bool isSketchDimensionKind(std::string_view kind) {
    return oneOf(kKinds, kind);
}
bool isSketchMarkerStyle(std::string_view style) {
    return oneOf(kMarkers, style);
}
bool isSketchLineStyle(std::string_view style) {
    return oneOf(kLineStyles, style);
}
bool isSketchLabelPosition(std::string_view position) {
    return oneOf(kLabelPositions, position);
}

// "dimension" keeps the member initialisers of the struct (standard marker, offset 28, extension
// lines). The other kinds share a plain grey style without extension lines and differ in two
// points: diagonal is dashed, and angular has offset 42 where the rest have 0.
SketchDimensionStyle SketchDimensionStyle::defaultsFor(std::string_view kind) {
    SketchDimensionStyle style;
    if (kind == "dimension") return style;
    style.markerStyle = "plain";
    style.lineStyle = kind == "diagonal" ? "dashed" : "solid";
    style.extensionLines = false;
    style.color = "#475569";
    style.offset = kind == "angular" ? 42 : 0;
    return style;
}

// The inverse of applyStyle(). A new style field has to be added to both, and to toJson() and the
// two readers, or it is lost on one of these ways.
SketchDimensionStyle SketchDimensionStyle::of(const SketchDimension& d) {
    SketchDimensionStyle s;
    s.markerStyle = d.markerStyle;
    s.lineStyle = d.lineStyle;
    s.labelPosition = d.labelPosition;
    s.color = d.color;
    s.extensionLines = d.extensionLines;
    s.labelBackground = d.labelBackground;
    s.width = d.width;
    s.fontSize = d.fontSize;
    s.offset = d.offset;
    s.markerSize = d.markerSize;
    return s;
}

// The keys written here are also the ones a dimension is saved with, since
// SketchDimension::toJson() merges this object into its own.
Json SketchDimensionStyle::toJson() const {
    Json j = Json::object();
    j["markerStyle"] = markerStyle;
    j["lineStyle"] = lineStyle;
    j["extensionLines"] = extensionLines;
    j["labelPosition"] = labelPosition;
    j["labelBackground"] = labelBackground;
    j["color"] = color;
    j["width"] = width;
    j["fontSize"] = fontSize;
    j["offset"] = offset;
    j["markerSize"] = markerSize;
    return j;
}

// Starts from the "dimension" defaults, so an empty map gives that complete style and a bad
// marker, line style or label position leaves the default standing. The numbers are clamped here
// because no normalize() follows: width 9 becomes 5, offset -200 becomes -120.
std::optional<SketchDimensionStyle> SketchDimensionStyle::fromDefaultsJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SketchDimensionStyle s = defaultsFor("dimension");
    if (std::string t = sketchJsonText(jsonField(value, "markerStyle")); isSketchMarkerStyle(t)) {
        s.markerStyle = t;
    }
    if (std::string t = sketchJsonText(jsonField(value, "lineStyle")); isSketchLineStyle(t)) {
        s.lineStyle = t;
    }
    if (std::string t = sketchJsonText(jsonField(value, "labelPosition"));
        isSketchLabelPosition(t)) {
        s.labelPosition = t;
    }
    s.color = sketchJsonColor(jsonField(value, "color"), s.color);
    s.extensionLines = onUnlessFalse(jsonField(value, "extensionLines"));
    s.labelBackground = onUnlessFalse(jsonField(value, "labelBackground"));
    s.width = std::clamp(sketchJsonNumber(jsonField(value, "width"), 1), 0.5, 5.0);
    s.fontSize = std::clamp(sketchJsonNumber(jsonField(value, "fontSize"), 13), 9.0, 28.0);
    s.offset = std::clamp(sketchJsonNumber(jsonField(value, "offset"), 28), -120.0, 120.0);
    s.markerSize = std::clamp(sketchJsonNumber(jsonField(value, "markerSize"), 6), 3.0, 16.0);
    return s;
}

void SketchDimension::applyStyle(const SketchDimensionStyle& s) {
    markerStyle = s.markerStyle;
    lineStyle = s.lineStyle;
    labelPosition = s.labelPosition;
    color = s.color;
    extensionLines = s.extensionLines;
    labelBackground = s.labelBackground;
    width = s.width;
    fontSize = s.fontSize;
    offset = s.offset;
    markerSize = s.markerSize;
}

// Does not consult defaultDimensionStyle(); a caller that wants the saved default passes it as
// style. The id comes from the member initialiser and the name stays empty.
SketchDimension SketchDimension::make(std::string kind, std::vector<SketchPoint> points,
                                      std::string text,
                                      const std::optional<SketchDimensionStyle>& style) {
    SketchDimension d;
    d.kind = std::move(kind);
    d.points = std::move(points);
    d.text = std::move(text);
    // Reads d.kind, not the parameter, which was moved from above.
    d.applyStyle(style ? *style : SketchDimensionStyle::defaultsFor(d.kind));
    d.normalize();
    return d;
}

// Kind is settled first because the fallback style, the extension lines and the offset rule below
// all depend on it. It changes only fields of this dimension and does not look at the points.
void SketchDimension::normalize() {
    if (!isSketchDimensionKind(kind)) kind = "dimension";
    const SketchDimensionStyle d = SketchDimensionStyle::defaultsFor(kind);
    if (!isSketchMarkerStyle(markerStyle)) markerStyle = d.markerStyle;
    if (!isSketchLineStyle(lineStyle)) lineStyle = d.lineStyle;
    if (!isSketchLabelPosition(labelPosition)) labelPosition = d.labelPosition;
    // Extension lines belong to the plain "dimension" kind alone; a style that carries them is
    // corrected here for the others.
    if (kind != "dimension") extensionLines = false;
    if (!isSketchColor(color)) color = d.color;
    // A NaN would pass through std::clamp; it takes the kind's value instead.
    if (!std::isfinite(width)) width = d.width;
    // isfinite also stops infinities, so an infinite font size becomes the kind's 13 and not the
    // upper bound 28.
    if (!std::isfinite(fontSize)) fontSize = d.fontSize;
    if (!std::isfinite(markerSize)) markerSize = d.markerSize;
    if (!std::isfinite(offset)) offset = d.offset;
    width = std::clamp(width, 0.5, 5.0);
    fontSize = std::clamp(fontSize, 9.0, 28.0);
    markerSize = std::clamp(markerSize, 3.0, 16.0);
    // These three kinds have no offset at all, whatever the style says; "dimension" and "angular"
    // may use -120 to 120.
    if (kind == "diagonal" || kind == "radius" || kind == "arc") {
        offset = 0;
    } else {
        offset = std::clamp(offset, -120.0, 120.0);
    }
    // The limit counts UTF-16 units, not bytes. A Bengali letter is one unit but three bytes in
    // UTF-8, so cutting the std::string at 160 could split a character.
    const QString utf16 = QString::fromStdString(text);
    if (utf16.size() > 160) text = utf16.left(160).toStdString();
    // A dimension tied to a plot side has to scale with the zoom; clearing the flag on such a
    // dimension does not outlast the next normalize().
    if (sourceEdge) scaleWithZoom = true;
}

Json SketchDimension::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["kind"] = kind;
    Json list = Json::array();
    for (const auto& p : points) list.push_back(p.toJson());
    j["points"] = list;
    j["text"] = text;
    // Kept in a local because items() refers to the object it was called on; looping over items()
    // of a temporary would dangle before C++23. The style keys land flat beside id and points,
    // where fromJson() looks for them.
    const Json style = SketchDimensionStyle::of(*this).toJson();
    for (const auto& [key, value] : style.items()) j[key] = value;
    // sourceEdge, sourceCurve and scaleWithZoom are written just when set, so their absence means
    // no link and no scaling.
    if (sourceEdge) {
        Json e = Json::object();
        e["owner"] = sourceEdge->owner;
        e["start"] = sourceEdge->start;
        e["end"] = sourceEdge->end;
        j["sourceEdge"] = e;
    }
    if (sourceCurve) {
        Json c = Json::object();
        c["owner"] = sourceCurve->owner;
        c["edge"] = sourceCurve->edge;
        j["sourceCurve"] = c;
    }
    if (scaleWithZoom) j["scaleWithZoom"] = true;
    j["visible"] = visible;
    j["locked"] = locked;
    return j;
}

// Kind is repaired before anything else so that each missing style value falls back to the default
// of the right kind: an angular dimension without an offset gets 42, a diagonal one 0.
SketchDimension SketchDimension::fromJson(const Json& m, int position) {
    std::string kind = sketchJsonText(jsonField(m, "kind"));
    if (!isSketchDimensionKind(kind)) kind = "dimension";
    const SketchDimensionStyle d = SketchDimensionStyle::defaultsFor(kind);
    SketchDimensionStyle s = d;
    if (std::string t = sketchJsonText(jsonField(m, "markerStyle")); isSketchMarkerStyle(t)) {
        s.markerStyle = t;
    }
    if (std::string t = sketchJsonText(jsonField(m, "lineStyle")); isSketchLineStyle(t)) {
        s.lineStyle = t;
    }
    if (std::string t = sketchJsonText(jsonField(m, "labelPosition")); isSketchLabelPosition(t)) {
        s.labelPosition = t;
    }
    s.extensionLines = kind == "dimension" && onUnlessFalse(jsonField(m, "extensionLines"));
    s.labelBackground = onUnlessFalse(jsonField(m, "labelBackground"));
    s.color = sketchJsonColor(jsonField(m, "color"), d.color);
    // The numbers are taken unclamped here; normalize() at the end brings them into range.
    s.width = sketchJsonFinite(jsonField(m, "width")).value_or(d.width);
    s.fontSize = sketchJsonFinite(jsonField(m, "fontSize")).value_or(d.fontSize);
    s.offset = sketchJsonFinite(jsonField(m, "offset")).value_or(d.offset);
    s.markerSize = sketchJsonFinite(jsonField(m, "markerSize")).value_or(d.markerSize);

    std::vector<SketchPoint> points;
    for (const Json& item : requirePointList(m)) points.push_back(SketchPoint::fromJson(item));
    SketchDimension dim;
    dim.kind = kind;
    dim.points = std::move(points);
    dim.text = sketchJsonText(jsonField(m, "text"));
    dim.applyStyle(s);
    dim.id = idOr(jsonField(m, "id"));
    dim.name = sketchJsonText(jsonField(m, "name"));
    // Position counts from 0, so the first unnamed dimension becomes "Dimension 1".
    if (dim.name.empty()) dim.name = "Dimension " + std::to_string(position + 1);
    // The ids are taken as written, without checking that the plot and its vertices exist.
    if (const Json& e = jsonField(m, "sourceEdge"); e.is_object()) {
        dim.sourceEdge = SketchEdgeRef{sketchJsonText(jsonField(e, "owner")),
                                       sketchJsonText(jsonField(e, "start")),
                                       sketchJsonText(jsonField(e, "end"))};
    }
    if (const Json& c = jsonField(m, "sourceCurve"); c.is_object()) {
        dim.sourceCurve = SketchCurveRef{sketchJsonText(jsonField(c, "owner")),
                                         truncatedInt(sketchJsonNumber(jsonField(c, "edge")))};
    }
    dim.scaleWithZoom = offUnlessTrue(jsonField(m, "scaleWithZoom"));
    dim.visible = onUnlessFalse(jsonField(m, "visible"));
    dim.locked = offUnlessTrue(jsonField(m, "locked"));
    // Must stay after sourceEdge and scaleWithZoom are read: it forces the flag on for a linked
    // side, and a later read would overwrite that.
    dim.normalize();
    return dim;
}

Json SketchText::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["name"] = name;
    j["visible"] = visible;
    j["locked"] = locked;
    j["x"] = x;
    j["y"] = y;
    j["text"] = text;
    j["color"] = color;
    j["size"] = size;
    j["rotation"] = rotation;
    j["align"] = align;
    j["bold"] = bold;
    j["italic"] = italic;
    j["underline"] = underline;
    j["background"] = background;
    j["backgroundColor"] = backgroundColor;
    // The leader key is left out when there is none; fromJson() then leaves the optional empty.
    if (leader) {
        Json l = Json::object();
        l["x"] = leader->x;
        l["y"] = leader->y;
        j["leader"] = l;
    }
    return j;
}

// The fallbacks repeat the member initialisers in the header (size 14, the two colours, centred),
// so a changed default has to be changed in both places. The third text without a name, at
// position 2, becomes "Text 3".
SketchText SketchText::fromJson(const Json& m, int position) {
    SketchText t;
    t.align = sketchJsonText(jsonField(m, "align"), "center");
    if (t.align != "center" && t.align != "left" && t.align != "right") t.align = "center";
    t.id = idOr(jsonField(m, "id"));
    t.name = sketchJsonText(jsonField(m, "name"));
    if (t.name.empty()) t.name = "Text " + std::to_string(position + 1);
    t.visible = onUnlessFalse(jsonField(m, "visible"));
    t.locked = offUnlessTrue(jsonField(m, "locked"));
    t.x = sketchJsonNumber(jsonField(m, "x"));
    t.y = sketchJsonNumber(jsonField(m, "y"));
    t.text = sketchJsonText(jsonField(m, "text"));
    t.color = sketchJsonColor(jsonField(m, "color"), "#0f172a");
    // A missing size gives 14, and 200 is cut to 96.
    t.size = std::clamp(sketchJsonNumber(jsonField(m, "size"), 14), 8.0, 96.0);
    t.rotation = sketchJsonNumber(jsonField(m, "rotation"));
    t.bold = onUnlessFalse(jsonField(m, "bold"));
    t.italic = offUnlessTrue(jsonField(m, "italic"));
    t.underline = offUnlessTrue(jsonField(m, "underline"));
    t.background = onUnlessFalse(jsonField(m, "background"));
    t.backgroundColor = sketchJsonColor(jsonField(m, "backgroundColor"), "#ffffff");
    if (const Json& l = jsonField(m, "leader"); l.is_object()) {
        t.leader = Vec2{sketchJsonNumber(jsonField(l, "x")), sketchJsonNumber(jsonField(l, "y"))};
    }
    return t;
}

// Takes kind and size as given. The kind check and the 8 to 400 size range are applied in
// fromJson(), so a mark made with size 500 comes back from a save with 400.
SketchMark SketchMark::make(std::string kind, double size, double x, double y) {
    SketchMark mark;
    mark.kind = std::move(kind);
    mark.size = size;
    mark.x = x;
    mark.y = y;
    return mark;
}

Json SketchMark::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["kind"] = kind;
    j["x"] = x;
    j["y"] = y;
    j["size"] = size;
    j["rotation"] = rotation;
    j["label"] = label;
    j["color"] = color;
    j["visible"] = visible;
    j["locked"] = locked;
    return j;
}

// Takes no position, unlike the readers of dimensions and texts, because a mark has no numbered
// name; a missing label is not filled in.
SketchMark SketchMark::fromJson(const Json& m) {
    SketchMark mark;
    mark.id = idOr(jsonField(m, "id"));
    mark.kind = sketchJsonText(jsonField(m, "kind"));
    // An unknown kind becomes a boundary post, so the mark keeps its place on the drawing.
    if (!isSketchMarkKind(mark.kind)) mark.kind = "khuti";
    mark.x = sketchJsonNumber(jsonField(m, "x"));
    mark.y = sketchJsonNumber(jsonField(m, "y"));
    mark.rotation = sketchJsonNumber(jsonField(m, "rotation"));
    mark.size = std::clamp(sketchJsonNumber(jsonField(m, "size"), 28), 8.0, 400.0);
    mark.label = sketchJsonText(jsonField(m, "label"));
    mark.color = sketchJsonColor(jsonField(m, "color"), "#0f172a");
    mark.visible = onUnlessFalse(jsonField(m, "visible"));
    mark.locked = offUnlessTrue(jsonField(m, "locked"));
    return mark;
}

// This table is also the list of valid kinds: isSketchMarkKind() looks here, so dropping an entry
// turns saved marks of that kind into "khuti" on reading. The count 10 is part of the return type
// and must change with the entries.
const std::array<std::pair<std::string_view, std::string_view>, 10>& sketchMarkNames() {
    static const std::array<std::pair<std::string_view, std::string_view>, 10> names = {{
        {"north", "উত্তর দিক"},
        {"khuti", "সীমানা খুঁটি"},
        {"tree", "গাছ"},
        {"tubewell", "নলকূপ"},
        {"house", "বাড়ি"},
        {"mosque", "মসজিদ"},
        {"temple", "মন্দির"},
        {"grave", "কবর"},
        {"pole", "বৈদ্যুতিক খুঁটি"},
        {"well", "কুয়া"},
    }};
    return names;
}

bool isSketchMarkKind(std::string_view kind) {
    return sketchMarkName(kind).has_value();
}

std::optional<std::string> sketchMarkName(std::string_view kind) {
    for (const auto& [k, name] : sketchMarkNames()) {
        if (k == kind) return std::string(name);
    }
    return std::nullopt;
}

// Returns a writable reference to one object created on first use, so an assignment through it is
// seen by every later caller.
std::optional<SketchDimensionStyle>& defaultDimensionStyle() {
    static std::optional<SketchDimensionStyle> style;
    return style;
}

}  // namespace quillmark::sketch
