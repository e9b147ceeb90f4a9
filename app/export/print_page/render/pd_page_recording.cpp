/*
 * Turns a page document into a flat list of vector ops. The identity labels of all drawings are
 * laid out first, as labels of different drawings must keep clear of each other; the elements are
 * then painted in paint order, each in its own group holding its opacity and transform. Drawings
 * are recorded in payload units and kept in a cache shared across recordings, so a repaint after
 * moving or resizing one can reuse its ops. The label offsets are part of the cache check, which
 * is why the layout has to run before the painting.
 */
#include "export/print_page/render/pd_page_recording.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <unordered_map>

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_payload.h"
#include "export/print_page/render/pd_decorations.h"
#include "export/print_page/render/pd_plot_table.h"
#include "export/print_page/render/pd_qr_element.h"
#include "export/print_page/render/pd_svg_vector.h"
#include "export/print_page/render/pd_text_painter.h"
#include "export/svg/svg_print_sizing.h"
#include "geometry/pd_polygon.h"

namespace quillmark::print_page {

using geometry::distanceToSegment;
using geometry::polygonContains;

namespace {

constexpr std::size_t kDrawingCacheLimit = 48;

// Compact text. Invalid UTF-8 is replaced, since the default handler of the library would throw
// and stop the recording.
std::string dumpJson(const PdJson& value) {
    return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

// The result depends on the order of the calls, so [1, 2] and [2, 1] mix differently.
void mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// A hash of a JSON value by its content, without writing it out (payloads can carry a large map
// picture, and a page is recorded on every repaint).
void hashJson(std::size_t& seed, const PdJson& value) {
    // The type goes in first, so that values such as 1 and true, which add the same number below,
    // are told apart.
    mix(seed, static_cast<std::size_t>(value.type()));
    switch (value.type()) {
        case PdJson::value_t::object:
            mix(seed, value.size());
            for (auto it = value.begin(); it != value.end(); ++it) {
                mix(seed, std::hash<std::string_view>{}(it.key()));
                hashJson(seed, it.value());
            }
            break;
        case PdJson::value_t::array:
            // The size marks where a list ends; without it, nested lists holding the same items
            // could feed the same sequence.
            mix(seed, value.size());
            for (const PdJson& item : value) hashJson(seed, item);
            break;
        case PdJson::value_t::string:
            mix(seed, std::hash<std::string_view>{}(value.get_ref<const std::string&>()));
            break;
        case PdJson::value_t::boolean:
            mix(seed, value.get<bool>() ? 1 : 0);
            break;
        case PdJson::value_t::number_integer:
            mix(seed, std::hash<std::int64_t>{}(value.get<std::int64_t>()));
            break;
        case PdJson::value_t::number_unsigned:
            mix(seed, std::hash<std::uint64_t>{}(value.get<std::uint64_t>()));
            break;
        case PdJson::value_t::number_float:
            mix(seed, std::hash<double>{}(value.get<double>()));
            break;
        // Null adds no content; its type has been mixed in above.
        default:
            break;
    }
}

// The last recording of one element, with the signature it was made under.
struct CachedDrawing {
    std::string key;
    PayloadPicture picture;
};

// Filed by element id, so an element holds one picture, its latest, and an edited element replaces
// its own entry instead of adding another.
std::unordered_map<std::string, CachedDrawing>& drawingRenderCache() {
    static std::unordered_map<std::string, CachedDrawing> cache;
    return cache;
}

PdVecRect elementVecRect(const PdElement& element) {
    const PdRect r = element.rect();
    return {r.left, r.top, r.width(), r.height()};
}

// A source that yields no parsed SVG paints nothing.
void paintSvgSource(VectorCanvas& canvas, const std::string& source, const PdVecRect& rect) {
    if (PdSvgHandle svg = parseSvgCached(source)) drawSvgInRect(*svg, canvas, rect);
}

// SVG sources are drawn as vectors straight into the element's box; other sources are first fitted
// by their natural size, when that can be read.
void paintImageElement(VectorCanvas& canvas, const PdElement& element) {
    const std::string source = element.src();
    if (source.empty()) return;
    const PdVecRect box = elementVecRect(element);
    if (isSvgDataUrl(source)) {
        paintSvgSource(canvas, source, box);
        return;
    }
    std::optional<SvgImageSize> natural;
    if (const std::optional<QSizeF> size = imageSizeOfSource(source)) {
        natural = SvgImageSize{.width = size->width(), .height = size->height()};
    }
    const SvgRect fitted =
        fitSizeInRect(SvgRect{box.x, box.y, box.x + box.w, box.y + box.h}, natural);
    // The op carries the source as its key, not pixels. imageKeys() collects these keys from the
    // finished recording.
    canvas.drawImage(source, {fitted.left, fitted.top, fitted.width(), fitted.height()});
}

// Paints the payload at one scale for both axes and centred in the element's box. A 200 by 100
// payload in a 100 by 100 box gets k = min(0.5, 1) = 0.5, is painted 100 by 50 and starts 25 below
// the top of the box.
void paintDrawingElement(VectorCanvas& canvas, const PdElement& element,
                         std::map<std::string, PayloadPicture>& drawings,
                         const IdentityOffsets& offsets) {
    const double W = element.payloadWidth();
    const double H = element.payloadHeight();
    // Written as a negated test so that NaN is turned away too, before the divisions below.
    if (!(W > 0) || !(H > 0)) return;
    const PdVecRect box = elementVecRect(element);
    if (element.payloadIsVector()) {
        if (const PdJson* raw = element.rawPayload()) {
            paintSvgSource(canvas, jsonText(*raw, "vectorSvg"), box);
        }
        // Vector payloads leave no entry in `drawings` and bypass the cache.
        return;
    }
    PayloadPicture picture = cachedDrawingRecording(element, offsets);
    const double k = std::min(box.w / W, box.h / H);
    // The group is opened for its scope: popGroup() ends the clip and the transforms with it. The
    // clip has to precede them because `box` is in the coordinates of the page element, not of the
    // payload.
    canvas.pushOpacity();
    canvas.clipRect(box);
    canvas.translate(box.x + (box.w - W * k) / 2, box.y + (box.h - H * k) / 2);
    canvas.scale(k);
    canvas.appendOps(picture.ops);
    canvas.popGroup();
    // `picture` is this function's own copy, so moving it leaves the cached one intact.
    drawings[element.id()] = std::move(picture);
}

// ---- identity labels ----

struct Vec2 {
    double x = 0;
    double y = 0;
};

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    // Boxes that merely touch count as meeting.
    bool meets(const Box& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

// Where an identity label may stand: inside its shape's polygon, circle or box.
struct LabelRegion {
    // `anywhere` serves labels that belong to no shape; contains() then accepts every point.
    enum class Kind { anywhere, polygon, circle, rect } kind = Kind::anywhere;
    std::vector<Vec2> polygon;
    Vec2 centre;
    double radius = 0;
    Box rect;

    bool contains(Vec2 p) const {
        switch (kind) {
            case Kind::polygon:
                return polygonContains(p, polygon);
            case Kind::circle:
                return std::hypot(p.x - centre.x, p.y - centre.y) <= radius;
            case Kind::rect:
                return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top &&
                       p.y <= rect.bottom;
            case Kind::anywhere:
                break;
        }
        return true;
    }
};

// Chooses the tightest outline the shape offers: a polygon of three or more points, else a circle,
// else its box. All results are in payload units, with points and circle centre stored relative to
// the shape's x and y.
LabelRegion regionOfShape(const PdJson& shape) {
    LabelRegion region;
    const double sx = looseDoubleOr(jsonAt(shape, "x"), 0);
    const double sy = looseDoubleOr(jsonAt(shape, "y"), 0);
    const double sw = looseDoubleOr(jsonAt(shape, "w"), 0);
    const double sh = looseDoubleOr(jsonAt(shape, "h"), 0);
    const PdJson& points = jsonListOrEmpty(jsonAt(shape, "points"));
    if (points.size() >= 3) {
        region.kind = LabelRegion::Kind::polygon;
        for (const PdJson& p : points) {
            region.polygon.push_back(
                {sx + looseDoubleOr(jsonAt(p, "x"), 0), sy + looseDoubleOr(jsonAt(p, "y"), 0)});
        }
        return region;
    }
    const PdJson& circle = jsonAt(shape, "circle");
    if (circle.is_object()) {
        region.kind = LabelRegion::Kind::circle;
        // The fallbacks describe the circle inscribed in the shape's box: for w 40 and h 30 the
        // centre lies 20 right of and 15 below the shape's origin, with radius 15.
        region.centre = {sx + looseDoubleNonZeroOr(jsonAt(circle, "cx"), sw / 2),
                         sy + looseDoubleNonZeroOr(jsonAt(circle, "cy"), sh / 2)};
        region.radius = looseDoubleNonZeroOr(jsonAt(circle, "r"), std::min(sw, sh) / 2);
        return region;
    }
    region.kind = LabelRegion::Kind::rect;
    region.rect = {sx, sy, sx + sw, sy + sh};
    return region;
}

// Any mode but "serial" takes the dag text, and an empty choice falls back to the plain text. In
// this code the string only serves to estimate the label's width.
std::string identityLabelText(const PdElement& element, const PdJson& label) {
    const std::string text = jsonText(label, "text");
    if (element.text("plotIdentityMode") == "serial") {
        const std::string serial = jsonText(label, "serialText");
        return serial.empty() ? text : serial;
    }
    const std::string dag = jsonText(label, "dagText");
    return dag.empty() ? text : dag;
}

// The stored object is keyed by the label's index written as text, so "3" belongs to labels[3].
// Keys that are no whole number and values that are no object are skipped.
std::map<int, Vec2> storedIdentityOffsets(const PdElement& element) {
    std::map<int, Vec2> out;
    const PdJson& stored = element.at("identityOffsets");
    if (!stored.is_object()) return out;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (!it.value().is_object()) continue;
        const QString key = QString::fromStdString(it.key());
        bool ok = false;
        const int index = key.toInt(&ok);
        if (!ok) continue;
        out[index] = {looseDoubleOr(jsonAt(it.value(), "x"), 0),
                      looseDoubleOr(jsonAt(it.value(), "y"), 0)};
    }
    return out;
}

// Decides which elements enter the shared layout. Drawings left out neither get offsets nor
// reserve room.
bool takesPartInIdentityLayout(const PdElement& element) {
    if (element.zone() != "body" || element.type() != "drawing" || !element.isVisible()) {
        return false;
    }
    // placeIdentityLabels() divides by both sizes, so zero must not get through.
    if (element.payloadWidth() == 0 || element.payloadHeight() == 0) return false;
    return !element.payloadIsVector();
}

// Chooses offsets for one drawing's identity labels. Collisions are judged in page units, as the
// drawings share one page, while `result` receives offsets in payload units. Every label that is
// handled adds its page box to `occupied`, and so narrows the choice for labels and drawings that
// come later; the call order is therefore part of the outcome.
void placeIdentityLabels(const PdElement& element, IdentityOffsets& result,
                         std::vector<Box>& occupied) {
    if (labelVisibility(element) == "none" || element.text("plotIdentityMode") == "none") return;
    const PdJson& showNumbers = element.at("showPlotNumbers");
    // Only an explicit false switches the numbers off; a missing or non-boolean value leaves them
    // on.
    if (showNumbers.is_boolean() && !showNumbers.get<bool>()) return;
    const PdJson* raw = element.rawPayload();
    if (!raw) return;

    const PdRect r = element.rect();
    const double W = element.payloadWidth();
    const double H = element.payloadHeight();
    const double sx = r.width() / W;
    const double sy = r.height() / H;
    // The floors keep toDrawing() from dividing by zero when the element has no width or height,
    // and the distances below above zero.
    const double s = std::max(std::min(sx, sy), 0.0001);
    const double sxp = std::max(sx, 0.0001);
    const double syp = std::max(sy, 0.0001);
    const double theta = looseDoubleOr(element.at("rotation"), 0) * std::numbers::pi / 180;
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    const Vec2 C{r.left + r.width() / 2, r.top + r.height() / 2};
    // Scales a payload point into the element's box, then turns it about the middle of that box.
    // With a 200 by 100 payload at scale 1, box origin 0,0 and rotation 90, the point (200, 50)
    // has u = 100 and v = 0 and lands on (100, 150).
    const auto toPage = [&](Vec2 p) {
        const double u = r.left + p.x * sx - C.x;
        const double v = r.top + p.y * sy - C.y;
        return Vec2{C.x + u * cosT - v * sinT, C.y + u * sinT + v * cosT};
    };
    // The way back, for displacements only: it undoes the turn and the scale but adds no origin,
    // so it must not be given a position. At rotation 90 and scale 0.5 a page step of (0, 10)
    // becomes (20, 0).
    const auto toDrawing = [&](Vec2 d) {
        return Vec2{(d.x * cosT + d.y * sinT) / sxp, (-d.x * sinT + d.y * cosT) / syp};
    };

    const PdJson& shapes = jsonListOrEmpty(jsonAt(*raw, "shapes"));
    const PdJson& labels = jsonListOrEmpty(jsonAt(*raw, "labels"));

    struct Segment {
        Vec2 a, b;
    };
    // Diagonal lines that labels should stay away from, in page units. They matter only while
    // diagonals are shown.
    std::vector<Segment> obstacles;
    if (element.flag("showDiagonals")) {
        for (const PdJson& shape : shapes) {
            const double ox = looseDoubleOr(jsonAt(shape, "x"), 0);
            const double oy = looseDoubleOr(jsonAt(shape, "y"), 0);
            for (const PdJson& d : jsonListOrEmpty(jsonAt(shape, "diagonals"))) {
                obstacles.push_back({toPage({ox + looseDoubleOr(jsonAt(d, "x1"), 0),
                                             oy + looseDoubleOr(jsonAt(d, "y1"), 0)}),
                                     toPage({ox + looseDoubleOr(jsonAt(d, "x2"), 0),
                                             oy + looseDoubleOr(jsonAt(d, "y2"), 0)})});
            }
        }
        // Diagonals can also come as labels; their segment is read in payload coordinates, without
        // a shape origin to add.
        for (const PdJson& label : labels) {
            if (jsonText(label, "kind") != "diag") continue;
            const PdJson& seg = jsonAt(label, "segment");
            if (!seg.is_object()) continue;
            obstacles.push_back(
                {toPage({looseDoubleOr(jsonAt(seg, "x1"), 0), looseDoubleOr(jsonAt(seg, "y1"), 0)}),
                 toPage(
                     {looseDoubleOr(jsonAt(seg, "x2"), 0), looseDoubleOr(jsonAt(seg, "y2"), 0)})});
        }
    }

    const std::map<int, Vec2> stored = storedIdentityOffsets(element);
    const double centerMul = looseDoubleNonZeroOr(element.at("centerMul"), 1);
    const double identityScale =
        std::clamp(looseDoubleNonZeroOr(element.at("plotIdentityScale"), 1), 0.05, 20.0);

    for (std::size_t index = 0; index < labels.size(); ++index) {
        const PdJson& label = labels[index];
        const std::string kind = jsonText(label, "kind");
        if (kind != "plotIdentity" && kind != "plotNumber") continue;
        // Counts all labels, not just identity labels, because the stored offsets and `result` are
        // both keyed by this index.
        const int labelIndex = static_cast<int>(index);
        const std::optional<double> shapeValue = looseDouble(jsonAt(label, "shapeIdx"));
        // -1 stands for no shape. The range is tested on the double before the cast, so NaN or a
        // huge number never becomes an index; 2.7 reads as shape 2.
        const double shapeIdx = shapeValue ? std::trunc(*shapeValue) : -1;
        const PdJson* shape = nullptr;
        if (shapeIdx >= 0 && shapeIdx < static_cast<double>(shapes.size())) {
            shape = &shapes[static_cast<std::size_t>(shapeIdx)];
            // Hidden labels reserve no room.
            if (jsonAt(*shape, "labelsHidden") == true) continue;
        }
        const auto storedHere = stored.find(labelIndex);
        const Vec2 offset = storedHere != stored.end() ? storedHere->second : Vec2{};
        const double lx = looseDoubleOr(jsonAt(label, "x"), 0);
        const double ly = looseDoubleOr(jsonAt(label, "y"), 0);
        const double lw = looseDoubleOr(jsonAt(label, "w"), 0);
        const double lh = looseDoubleOr(jsonAt(label, "h"), 0);
        // The centre of the label in payload units, with a stored offset already applied.
        const Vec2 c{lx + lw / 2 + offset.x, ly + lh / 2 + offset.y};
        const Vec2 P = toPage(c);
        const double fs = std::max(
            looseDoubleNonZeroOr(jsonAt(label, "fontSize"), 14) * centerMul * identityScale, 4.0);
        const double n =
            static_cast<double>(QString::fromStdString(identityLabelText(element, label)).size());
        // Estimates the text's size from its length and takes the label's own box if that is
        // larger. Ten characters at size 14 give 10 * 14 * 0.58 + 6 = 87.2 by 14 * 1.25 = 17.5.
        const double bw = std::max(lw, n * fs * 0.58 + 6);
        const double bh = std::max(lh, fs * 1.25);
        // The upright page box around the turned label. At rotation 90 the sides swap: 87.2 by
        // 17.5 at scale 1 becomes 17.5 wide and 87.2 high.
        const double Wp = std::fabs(bw * sx * cosT) + std::fabs(bh * sy * sinT);
        const double Hp = std::fabs(bw * sx * sinT) + std::fabs(bh * sy * cosT);
        const auto rectAt = [&](Vec2 q) {
            return Box{q.x - Wp / 2, q.y - Hp / 2, q.x + Wp / 2, q.y + Hp / 2};
        };
        // A stored offset is taken as it is, with no test against shape, diagonals or other
        // labels, yet its box is reserved so that later labels avoid it.
        if (storedHere != stored.end()) {
            result[labelIndex] = {offset.x, offset.y};
            occupied.push_back(rectAt(P));
            continue;
        }
        const LabelRegion region = shape ? regionOfShape(*shape) : LabelRegion{};
        const double hx = std::max(bw / 2, 2.0);
        const double hy = std::max(bh / 2, 2.0);
        // Tests the centre and the four corners in payload units. The label turns together with
        // its drawing, so the rotation plays no part here.
        const auto fits = [&](Vec2 q) {
            return region.contains(q) && region.contains({q.x - hx, q.y - hy}) &&
                   region.contains({q.x + hx, q.y - hy}) && region.contains({q.x + hx, q.y + hy}) &&
                   region.contains({q.x - hx, q.y + hy});
        };
        // One step moves a label by at least its own page height plus a gap. With s = 1 and a
        // height of 17.5, d is max(16, 22.5) = 22.5 and the clearance below is max(7, 12.6) =
        // 12.6.
        const double d = std::max(16 * s, Hp + 5 * s);
        // Page displacements in order of preference: stay, then below, above, right, left, the
        // diagonals, and last two steps down or up. The loop takes the first that is clear, so
        // reordering them moves labels on existing pages.
        const Vec2 candidates[] = {{0, 0},          {0, d},        {0, -d},        {d, 0},
                                   {-d, 0},         {0.75 * d, d}, {-0.75 * d, d}, {0.75 * d, -d},
                                   {-0.75 * d, -d}, {0, 2 * d},    {0, -2 * d}};
        const double clearance = std::max(7 * s, 0.72 * Hp);
        Vec2 choice{};
        for (const Vec2& delta : candidates) {
            const Vec2 move = toDrawing(delta);
            if (!fits({c.x + move.x, c.y + move.y})) continue;
            // Set before the tests for clearance: if no candidate turns out clear, the last one
            // that fits the shape is kept, and if none fits the label stays where it was.
            choice = delta;
            const Vec2 at{P.x + delta.x, P.y + delta.y};
            bool clear = std::all_of(obstacles.begin(), obstacles.end(), [&](const Segment& o) {
                return distanceToSegment(at, o.a, o.b) >= clearance;
            });
            if (clear) {
                // Only the new label's box is grown, which leaves a gap of at least 3 * s to each
                // box already placed.
                Box grown = rectAt(at);
                grown.left -= 3 * s;
                grown.top -= 3 * s;
                grown.right += 3 * s;
                grown.bottom += 3 * s;
                clear = std::none_of(occupied.begin(), occupied.end(),
                                     [&](const Box& b) { return grown.meets(b); });
            }
            if (clear) break;
        }
        // Reserved even when the label did not move or found no clear place.
        occupied.push_back(rectAt({P.x + choice.x, P.y + choice.y}));
        const Vec2 delta = toDrawing(choice);
        // A label that stays put gets no entry, which also keeps it out of the drawing's
        // signature.
        if (delta.x != 0 || delta.y != 0) result[labelIndex] = {delta.x, delta.y};
    }
}

}  // namespace

double elementNumberOr(const PdElement& element, std::string_view key, double fallback) {
    return looseDoubleNonZeroOr(element.at(key), fallback);
}

// An empty text counts as missing.
std::string elementTextOr(const PdElement& element, std::string_view key,
                          const std::string& fallback) {
    std::string text = element.text(key);
    return text.empty() ? fallback : text;
}

// Keys come in order of first use, each one once, however often its picture is painted.
std::vector<std::string> PageRecording::imageKeys() const {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const VectorOp& op : ops) {
        if (const auto* image = std::get_if<ImageOp>(&op)) {
            if (seen.insert(image->key).second) keys.push_back(image->key);
        }
    }
    return keys;
}

PageRecording recordPage(const PdDocument& document) {
    PageRecording recording;
    recording.size = document.pageSize();
    const PdVecRect page{0, 0, recording.size.width, recording.size.height};
    VectorCanvas canvas;
    // The white ground goes down before the page clip is opened, and everything after it is cut at
    // the page edge.
    canvas.drawPath(vpath::rectPath(page), ArgbColour{0xFFFFFFFFu}, std::nullopt);
    canvas.pushOpacity();
    canvas.clipRect(page);

    const IdentityOffsetsByElement offsets = identityLabelOffsets(document.elements);
    // One lasting empty map, so that the choice further down yields a reference and copies
    // nothing.
    static const IdentityOffsets kNoOffsets;
    for (const PdElement* element : document.paintOrder()) {
        const PdJson& visible = element->at("visible");
        // Only an explicit false hides an element; a missing value shows it.
        if (visible.is_boolean() && !visible.get<bool>()) continue;
        const double rotation = looseDoubleNonZeroOr(element->at("rotation"), 0);
        const double scaleX = looseDoubleNonZeroOr(element->at("scaleX"), 1);
        const double scaleY = looseDoubleNonZeroOr(element->at("scaleY"), 1);
        double opacity = 1;
        // Opacity is not read like the scales above, because 0 is a meaningful value here: fully
        // transparent.
        if (element->map.contains("opacity")) opacity = looseDoubleOr(element->at("opacity"), 1);
        opacity = std::clamp(opacity, 0.0, 1.0);

        // Opens the element's group. Its popGroup() at the end of the loop also drops the
        // transforms, so the next element starts from plain page coordinates.
        canvas.pushOpacity(opacity);
        if (rotation != 0 || scaleX != 1 || scaleY != 1) {
            // A table turns about the middle of its rows, where the editor outlines it.
            const PdRect box =
                element->type() == "table" ? plotTableBox(*element) : element->rect();
            const PdPoint c{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
            // The transforms act on a point from the last call back to the first: the middle is
            // moved to the origin, the element is scaled along its own axes, then turned, then
            // moved back. Swapping turn and scale would skew elements with unequal scales.
            canvas.translate(c.x, c.y);
            if (rotation != 0) {
                const double rad = rotation * std::numbers::pi / 180;
                canvas.transform(std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0, 0);
            }
            if (scaleX != 1 || scaleY != 1) canvas.transform(scaleX, 0, 0, scaleY, 0, 0);
            canvas.translate(-c.x, -c.y);
        }
        const auto found = offsets.find(element->id());
        paintPageElement(canvas, *element, recording.drawings,
                         found != offsets.end() ? found->second : kNoOffsets);
        canvas.popGroup();
    }
    canvas.popGroup();
    recording.ops = canvas.finish();
    return recording;
}

// Paints the bare element in its unrotated place. Visibility, opacity, rotation and scale are left
// to the caller, recordPage() here. An unknown type paints nothing.
void paintPageElement(VectorCanvas& canvas, const PdElement& element,
                      std::map<std::string, PayloadPicture>& drawings,
                      const IdentityOffsets& identityOffsets) {
    const std::string type = element.type();
    if (type == "box") {
        VectorPath path;
        vpath::addRoundedRect(path, elementVecRect(element),
                              looseDoubleOr(element.at("borderRadius"), 0));
        canvas.drawPath(path, parseHexColour(element.at("color"), 0xFFCBD5E1u), std::nullopt);
    } else if (type == "text") {
        paintTextBoxElement(canvas, element);
    } else if (type == "image") {
        paintImageElement(canvas, element);
    } else if (type == "drawing") {
        paintDrawingElement(canvas, element, drawings, identityOffsets);
    } else if (type == "table") {
        paintPlotTable(canvas, element);
    } else if (type == "deco") {
        paintDecoElement(canvas, element);
    } else if (type == "qr") {
        paintQrElement(canvas, element);
    }
}

// Higher drawings choose their label places first and lower ones make way. The sort is stable, so
// drawings with equal z keep their document order and the layout is the same on each repaint.
IdentityOffsetsByElement identityLabelOffsets(const std::vector<PdElement>& elements) {
    std::vector<const PdElement*> order;
    for (const PdElement& element : elements) {
        if (takesPartInIdentityLayout(element)) order.push_back(&element);
    }
    std::stable_sort(order.begin(), order.end(), [](const PdElement* a, const PdElement* b) {
        return looseDoubleNonZeroOr(a->at("z"), 10) > looseDoubleNonZeroOr(b->at("z"), 10);
    });
    IdentityOffsetsByElement result;
    std::vector<Box> occupied;
    for (const PdElement* element : order) {
        // Each drawing that takes part gets an entry, which stays empty if none of its labels
        // needs an offset.
        IdentityOffsets& inner = result[element->id()];
        placeIdentityLabels(*element, inner, occupied);
    }
    return result;
}

// Builds the text that decides whether a cached picture still holds, from the payload's hash, the
// remaining element fields and the label offsets.
std::string drawingElementSignature(const PdElement& element,
                                    const IdentityOffsets& identityOffsets) {
    // These fields do not count as changes to the picture: it is recorded in payload units, and
    // place, size and opacity are applied around it. "raw" is left out because its hash is added
    // separately. If payload painting comes to depend on a field listed here, that field must
    // leave the list, or stale pictures are reused.
    static const std::set<std::string, std::less<>> kIgnored = {
        "raw", "x",      "y",      "w",      "h",       "rotation", "opacity",
        "z",   "scaleX", "scaleY", "locked", "visible", "fileName", "layerKind"};
    PdJson display = PdJson::object();
    for (auto it = element.map.begin(); it != element.map.end(); ++it) {
        if (!kIgnored.contains(it.key())) display[it.key()] = it.value();
    }
    std::string key;
    if (const PdJson* raw = element.rawPayload()) {
        std::size_t hash = 0;
        hashJson(hash, *raw);
        key += std::to_string(hash);
    } else {
        key += "none";
    }
    key += '|';
    key += dumpJson(display);
    key += '|';
    // Each label as index:x,y to three decimals of a payload unit, joined by ";": a label nudged
    // by less than a thousandth paints the same.
    bool first = true;
    for (const auto& [index, offset] : identityOffsets) {
        if (!first) key += ';';
        first = false;
        // Label 3 moved by (1.5, -2) gives "3:1.500,-2.000".
        key += std::to_string(index) + ":" + QString::number(offset.x, 'f', 3).toStdString() +
               "," + QString::number(offset.y, 'f', 3).toStdString();
    }
    return key;
}

// A hit needs both the same id and the same signature; otherwise the payload is painted anew and
// replaces the entry. Callers get a copy they may change or move from.
PayloadPicture cachedDrawingRecording(const PdElement& element,
                                      const IdentityOffsets& identityOffsets) {
    auto& cache = drawingRenderCache();
    const std::string id = element.id();
    std::string key = drawingElementSignature(element, identityOffsets);
    if (auto found = cache.find(id); found != cache.end() && found->second.key == key) {
        return found->second.picture;
    }
    PayloadPicture picture = paintDrawingPayload(element, identityOffsets);
    // Drops everything at once instead of single entries. The test runs before the insert, so a
    // miss at 49 entries empties the cache and leaves just the new one.
    if (cache.size() > kDrawingCacheLimit) cache.clear();
    // The key is no longer needed and is moved; the picture is copied because it is also returned.
    cache[id] = CachedDrawing{std::move(key), picture};
    return picture;
}

// Counts element ids with a recording, not distinct pictures.
std::size_t drawingRecordingCacheSize() {
    return drawingRenderCache().size();
}
void clearDrawingRecordingCache() {
    drawingRenderCache().clear();
}

}  // namespace quillmark::print_page
