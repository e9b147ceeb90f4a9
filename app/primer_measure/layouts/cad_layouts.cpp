/*
 * Reads a CAD drawing's paper-space layouts from their JSON records and turns their plot settings
 * into Qt transforms. listCadLayouts finds the layout records and attaches the entities of each
 * one's block; plotTransform then fits the plot area into the printable area of the sheet.
 * Viewports map model points to paper, and pageWindow runs that map backwards to find the part of
 * the editor page a viewport shows. Missing or mistyped fields mostly fall back to defaults, while
 * settings that cannot be plotted throw through one helper with a message for the user.
 */
#include "primer_measure/layouts/cad_layouts.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "storage/core/storage_errors.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

// One tolerance serves paper distances, the scale ratio, the twist in radians and the parts of the
// view direction.
constexpr double kTiny = 1e-8;
// Keeps placeholder extents from counting as a real area: corners at 1e20 and -1e20 span 2e20, so
// usableCorners refuses them.
constexpr double kHuge = 1e15;
constexpr std::int64_t kViewportOffFlag = 0x20000;
// This and the next constant are bits of plot_flags, tested separately: a value of 20 sets both, 4
// for centring and 16 for the standard scale.
constexpr std::int64_t kPlotCentred = 4;
constexpr std::int64_t kUseStandardScale = 16;

// Marked noreturn so that callers can end a branch or a whole function with it and need no return
// value after it.
[[noreturn]] void fail(const char* message) {
    throw storage::StorageFormatError(message);
}

// Returns null for a non-object as well as for an absent key, so callers need a single test. The
// pointer leads into the record itself and lives no longer than it does.
const Json* member(const Json& record, const std::string& key) {
    if (!record.is_object()) return nullptr;
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

double numberOr(const Json& record, const std::string& key, double fallback) {
    const Json* value = member(record, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

// A list of at least two numbers as (first, second); anything else, a shorter list included,
// as (0, 0).
QPointF point2(const Json* value) {
    if (value == nullptr || !value->is_array() || value->size() < 2) return {0, 0};
    const Json& x = (*value)[0];
    const Json& y = (*value)[1];
    if (!x.is_number() || !y.is_number()) return {0, 0};
    return {x.get<double>(), y.get<double>()};
}

// Truncated to an integer; 0 for a value no integer holds.
std::int64_t truncated(double value) {
    // The limit lies just under the largest 64-bit integer, about 9.22e18, because casting a
    // double beyond that range is undefined.
    if (!std::isfinite(value) || std::abs(value) > 9e18) return 0;
    return static_cast<std::int64_t>(std::trunc(value));
}

// A number comes out as its JSON text, so the number 0 and the string "0" both read as "0". The
// clip boundary test in CadViewport::validate depends on that.
std::string textOf(const Json* value) {
    if (value == nullptr || value->is_null()) return {};
    if (value->is_string()) return value->get<std::string>();
    return value->dump();
}

// The rectangle spanned by two corners; none unless both are lists and the rectangle is wider
// and higher than 0 and narrower and lower than 1e15.
std::optional<QRectF> usableCorners(const Json* a, const Json* b) {
    if (a == nullptr || b == nullptr || !a->is_array() || !b->is_array()) return std::nullopt;
    // Two lists are enough to get this far; a list with unusable contents then counts as the
    // corner (0, 0).
    const QPointF p = point2(a);
    const QPointF q = point2(b);
    const double left = std::min(p.x(), q.x());
    const double right = std::max(p.x(), q.x());
    const double low = std::min(p.y(), q.y());
    const double high = std::max(p.y(), q.y());
    const double width = right - left;
    const double height = high - low;
    if (!(width > 0 && height > 0 && width < kHuge && height < kHuge)) return std::nullopt;
    return QRectF(QPointF(left, low), QPointF(right, high));
}

bool isViewportEntity(const Json& record) {
    const Json* kind = member(record, "entity");
    return kind && kind->is_string() && kind->get<std::string>() == "VIEWPORT";
}

// Grows around the points added to it. The first point sets all four edges at once, so testing
// `left` alone tells whether the box is empty.
struct Box {
    std::optional<double> left, low, right, high;
    void add(QPointF p) {
        left = left ? std::min(*left, p.x()) : p.x();
        right = right ? std::max(*right, p.x()) : p.x();
        low = low ? std::min(*low, p.y()) : p.y();
        high = high ? std::max(*high, p.y()) : p.y();
    }
    std::optional<QRectF> rect() const {
        // A single point, or points on one horizontal or vertical line, span no area and give no
        // rectangle.
        if (!left || !(*right - *left > 0) || !(*high - *low > 0)) return std::nullopt;
        return QRectF(QPointF(*left, *low), QPointF(*right, *high));
    }
};

// In y-up coordinates a positive angle turns counterclockwise: 90 degrees takes (1, 0) to (0, 1).
QTransform rotationDegrees(double degrees) {
    QTransform t;
    t.rotate(degrees);
    return t;
}

}  // namespace

// ---- Viewports ---------------------------------------------------------------------------

std::string CadViewport::handle() const {
    const Json* value = member(*record_, "handle");
    return cad::cadHandleKey(value ? *value : Json());
}

double CadViewport::number(const char* key) const {
    return numberOr(*record_, key, 0);
}

bool CadViewport::isOn() const {
    // A zero here decides at once. Any other number, or no number at all, leaves the decision to
    // the status flag.
    if (const Json* onOff = member(*record_, "on_off"); onOff && onOff->is_number()) {
        if (onOff->get<double>() == 0) return false;
    }
    return (truncated(number("status_flag")) & kViewportOffFlag) == 0;
}

bool CadViewport::isPlainView() const {
    // A missing view size reads as 0, which makes the ratio below infinite or NaN, so such a
    // record is never a plain view.
    const double height = number("height");
    const double viewSize = number("VIEWSIZE");
    const QPointF centre = paperRect().center();
    const QPointF viewCentre = point2(member(*record_, "VIEWCTR"));
    const QPointF target = point2(member(*record_, "view_target"));
    const double twist = number("VIEWTWIST");
    // Every comparison is false for NaN, so a NaN anywhere gives false.
    return std::abs(height / viewSize - 1) < kTiny &&
           std::hypot(centre.x() - viewCentre.x(), centre.y() - viewCentre.y()) < kTiny &&
           std::hypot(target.x(), target.y()) < kTiny && std::abs(twist) < kTiny;
}

// Because y points up here, Qt's topLeft() of this rectangle is the lower left corner on paper.
// Centre (5, 4) with size 10 × 8 spans (0, 0) to (10, 8).
QRectF CadViewport::paperRect() const {
    const QPointF centre = point2(member(*record_, "center"));
    const double width = number("width");
    const double height = number("height");
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

void CadViewport::validate() const {
    // Leaving early keeps a switched-off viewport with odd settings from blocking the whole
    // layout.
    if (!isOn()) return;
    const Json* direction = member(*record_, "VIEWDIR");
    // A record without a view direction counts as looking straight down on the model.
    const Json fallback = Json::array({0.0, 0.0, 1.0});
    const Json& dir = direction && direction->is_array() ? *direction : fallback;
    // Called only after the size test below has passed, since `||` stops at the first true part. A
    // non-number becomes NaN, which fails each of the comparisons and so rejects the viewport.
    const auto component = [&](std::size_t i) {
        return dir[i].is_number() ? dir[i].get<double>() : std::numeric_limits<double>::quiet_NaN();
    };
    if (dir.size() < 3 || !(std::abs(component(0)) <= kTiny) ||
        !(std::abs(component(1)) <= kTiny) || !(component(2) > 0)) {
        fail(kLayoutBadViewport);
    }
    // Only the last element is read: the list counts as a real clip unless that element reads as
    // "0".
    if (const Json* clip = member(*record_, "clip_boundary");
        clip && clip->is_array() && !clip->empty() && textOf(&clip->back()) != "0") {
        fail(kLayoutBadViewport);
    }
    // The scale is paper height over the model height shown: 8 over 400 is 0.02. A missing view
    // size divides by 0, and the result is caught as not finite.
    const double k = number("height") / number("VIEWSIZE");
    const double width = number("width");
    if (!(std::isfinite(k) && k > 0 && std::isfinite(width) && width > 0)) fail(kViewportBadSize);
}

// With height 10 and view size 500 the scale is 0.02. For view centre (1000, 1000), target (0, 0)
// and no twist, model point (1100, 1000) becomes (100, 0), then (2, 0), and lands 2 units right of
// the paper centre.
QTransform CadViewport::modelToPaper() const {
    validate();
    const QPointF c = paperRect().center();
    const double k = number("height") / number("VIEWSIZE");
    const QPointF viewCentre = point2(member(*record_, "VIEWCTR"));
    const QPointF target = point2(member(*record_, "view_target"));
    QTransform twist;
    twist.rotateRadians(-number("VIEWTWIST"));
    // Qt composes left to right: the left-hand map applies first.
    return QTransform::fromTranslate(-target.x(), -target.y()) * twist *
           QTransform::fromTranslate(-viewCentre.x(), -viewCentre.y()) *
           QTransform::fromScale(k, k) * QTransform::fromTranslate(c.x(), c.y());
}

QRectF CadViewport::pageWindow(const cad::CadRect& r) const {
    bool invertible = false;
    const QTransform inverse = modelToPaper().inverted(&invertible);
    // Validation lets an off viewport through with any scale; a height of 0, for instance, gives
    // scale 0, which has no inverse.
    if (!invertible) fail(kViewportBadSize);
    const QRectF paper = paperRect();
    // A twisted viewport covers a tilted rectangle in the model, so all four corners are mapped
    // and the result is the upright box around them.
    Box box;
    for (const QPointF& corner :
         {paper.topLeft(), paper.topRight(), paper.bottomLeft(), paper.bottomRight()}) {
        box.add(inverse.map(corner));
    }
    // Page y runs downwards, so the highest model y becomes the top edge. With left 100 and bottom
    // 500 in `r` and a margin of 40, a model box of x 100 to 300 and y 200 to 500 becomes x 40 to
    // 240 and y 40 to 340.
    return QRectF(QPointF(*box.left - r.left + cad::kCadPageMargin,
                          r.bottom - *box.high + cad::kCadPageMargin),
                  QPointF(*box.right - r.left + cad::kCadPageMargin,
                          r.bottom - *box.low + cad::kCadPageMargin));
}

// ---- Layouts -----------------------------------------------------------------------------

double CadLayout::plotSetting(const std::string& settingName, double fallback) const {
    // The dot is part of one flat key; there is no nested "plotsettings" object to descend into.
    return numberOr(*record, "plotsettings." + settingName, fallback);
}

QSizeF CadLayout::paperSizeMm() const {
    // Absent sizes give an upright A4 sheet. The swap below tests for a non-zero remainder, so a
    // negative odd mode swaps too.
    const double width = plotSetting("paper_width", 210);
    const double height = plotSetting("paper_height", 297);
    if (truncated(plotSetting("plot_rotation_mode", 0)) % 2 != 0) return {height, width};
    return {width, height};
}

double CadLayout::paperUnitDivisor() const {
    // An absent unit counts as 0, so the default width of 210 mm becomes about 8.27.
    return plotSetting("plot_paper_unit", 0) == 0 ? 25.4 : 1.0;
}

QSizeF CadLayout::sheetSize() const {
    return paperSizeMm() / paperUnitDivisor();
}

QRectF CadLayout::printableArea() const {
    const double divisor = paperUnitDivisor();
    // Listed counterclockwise from the left, an order the index arithmetic in `atSide` relies on.
    const double margins[4] = {
        plotSetting("left_margin", 0) / divisor, plotSetting("bottom_margin", 0) / divisor,
        plotSetting("right_margin", 0) / divisor, plotSetting("top_margin", 0) / divisor};
    const std::int64_t k = truncated(plotSetting("plot_rotation_mode", 0));
    // Finds which paper margin ends up on a given sheet side after k quarter turns. For k = 1 the
    // sheet's left side, 0, takes index 3, the top margin, as a counterclockwise turn moves top to
    // left. Adding 4 keeps the index in range when the remainder is negative.
    const auto atSide = [&](std::int64_t side) { return margins[((side - k) % 4 + 4) % 4]; };
    const QSizeF sheet = sheetSize();
    return QRectF(QPointF(atSide(0), atSide(1)),
                  QPointF(sheet.width() - atSide(2), sheet.height() - atSide(3)));
}

QRectF CadLayout::plotArea() const {
    const double divisor = paperUnitDivisor();
    // Uses the unswapped width and height on purpose: plotTransform turns the area afterwards, so
    // swapping here would rotate it twice.
    const QRectF wholePaper(0, 0, plotSetting("paper_width", 210) / divisor,
                            plotSetting("paper_height", 297) / divisor);
    switch (truncated(plotSetting("plot_type", 5))) {
        case 4: {
            const auto window = usableCorners(member(*record, "plotsettings.plot_window_ll"),
                                              member(*record, "plotsettings.plot_window_ur"));
            // A window is an explicit choice, so unusable corners fail; unusable limits below
            // quietly give the whole paper.
            if (!window) fail(kLayoutBadWindow);
            return *window;
        }
        case 2:
            return usableCorners(member(*record, "LIMMIN"), member(*record, "LIMMAX"))
                .value_or(wholePaper);
        case 3:
            fail(kLayoutNamedView);
        case 0:
            for (const Json* entity : blockEntities) {
                if (!isViewportEntity(*entity) || !isOverallViewport(*this, *entity)) continue;
                const CadViewport overall(*entity);
                const double viewSize = overall.number("VIEWSIZE");
                const QRectF paper = overall.paperRect();
                if (viewSize > 0 && paper.height() > 0) {
                    const QPointF centre = point2(member(*entity, "VIEWCTR"));
                    // The view size is a height, and the width follows from the viewport's
                    // proportions: 12 × 8 on paper with view size 16 shows 24 × 16.
                    const double width = paper.width() * viewSize / paper.height();
                    return {centre.x() - width / 2, centre.y() - viewSize / 2, width, viewSize};
                }
                // Leaves the loop, not the switch, so an overall viewport without usable sizes
                // still goes on to the extents case.
                break;
            }
            [[fallthrough]];
        case 1: {
            // Stored extents win; the entities are measured only when these are unusable.
            if (const auto extents =
                    usableCorners(member(*record, "EXTMIN"), member(*record, "EXTMAX"))) {
                return *extents;
            }
            Box box;
            for (const Json* entity : blockEntities) {
                if (isViewportEntity(*entity)) {
                    // The layout's own viewport is left out, as its frame is not drawn content and
                    // would stretch the box.
                    if (isOverallViewport(*this, *entity)) continue;
                    const QRectF paper = CadViewport(*entity).paperRect();
                    box.add(paper.topLeft());
                    box.add(paper.bottomRight());
                    continue;
                }
                for (const char* key : {"start", "end", "center", "ins_pt"}) {
                    const Json* value = member(*entity, key);
                    if (value && value->is_array()) box.add(point2(value));
                }
                if (const Json* points = member(*entity, "points"); points && points->is_array()) {
                    for (const cad::CadPoint& p : cad::readCadPoints(*points)) {
                        box.add(QPointF(p.x, p.y));
                    }
                }
            }
            return box.rect().value_or(wholePaper);
        }
        default:
            return wholePaper;
    }
}

QTransform CadLayout::plotTransform() const {
    const QRectF area = plotArea();
    const QRectF printable = printableArea();
    const double degrees = plotSetting("plot_rotation_mode", 0) * 90.0;
    const QTransform turn = rotationDegrees(degrees);
    // Turning can push the area to negative coordinates. An area of 10 × 5 at the origin, turned
    // by 90 degrees, spans x -5 to 0 and y 0 to 10, so t is -5, u is 0 and the spans are 5 and 10.
    // Moving it by (-t, -u) brings its lower left corner back to the origin.
    Box turned;
    for (const QPointF& corner :
         {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        turned.add(turn.map(corner));
    }
    const double t = turned.left.value_or(0), u = turned.low.value_or(0);
    const double spanX = turned.right.value_or(0) - t;
    const double spanY = turned.high.value_or(0) - u;

    const std::int64_t flags = truncated(plotSetting("plot_flags", 0));
    double s = 0;
    // Standard scale type 0 means fit, and the smaller ratio wins so that both directions fit: a
    // printable 10 × 8 and spans 20 × 10 give 0.5 and 0.8, so 0.5. Other types use the stored
    // factor. Without the flag the scale is paper units over drawing units, such as 1 over 50, or
    // 0.02.
    if ((flags & kUseStandardScale) != 0) {
        s = plotSetting("std_scale_type", 0) == 0
                ? std::min(printable.width() / spanX, printable.height() / spanY)
                : plotSetting("std_scale_factor", 1);
    } else {
        s = plotSetting("paper_units", 1) / plotSetting("drawing_units", 1);
    }
    // Divisions above are left unchecked because their bad results end here: 0 drawing units, for
    // example, give infinity or NaN.
    if (!(std::isfinite(s) && s > 0 && printable.width() > 0 && printable.height() > 0)) {
        fail(kLayoutBadScale);
    }
    // Brought to sheet units by the same divisor as the margins, and applied after the turn, along
    // the sheet's axes.
    const QPointF origin = point2(member(*record, "plotsettings.plot_origin")) / paperUnitDivisor();
    QPointF centring(0, 0);
    if ((flags & kPlotCentred) != 0) {
        // Added to the plot origin, not used in its place. A printable 10 × 8 holding a plot of 10
        // × 5 is shifted by (0, 1.5).
        centring =
            QPointF((printable.width() - spanX * s) / 2, (printable.height() - spanY * s) / 2);
    }
    const double tx = printable.left() + origin.x() + centring.x();
    const double ty = printable.top() + origin.y() + centring.y();  // the lower edge (y up)
    return turn * QTransform::fromTranslate(-t, -u) * QTransform::fromScale(s, s) *
           QTransform::fromTranslate(tx, ty);
}

std::vector<CadViewport> CadLayout::viewports() const {
    std::vector<CadViewport> out;
    for (const Json* entity : blockEntities) {
        if (isViewportEntity(*entity) && !isOverallViewport(*this, *entity)) {
            out.emplace_back(*entity);
        }
    }
    return out;
}

void CadLayout::validate() const {
    const QSizeF paper = paperSizeMm();
    if (!(std::isfinite(paper.width()) && paper.width() > 0 && std::isfinite(paper.height()) &&
          paper.height() > 0)) {
        fail(kLayoutBadPaper);
    }
    // Viewports come before the transform, so an unsupported viewport is reported ahead of a bad
    // scale. The transform is computed only for the failures it throws; its result is dropped.
    for (const CadViewport& viewport : viewports()) viewport.validate();
    (void)plotTransform();
}

bool isOverallViewport(const CadLayout& layout, const nlohmann::ordered_json& viewport) {
    // A non-null id settles the matter alone, and only the number 1 marks the overall viewport.
    // Without one, the handle has to match the layout's active viewport and the view has to be
    // plain.
    if (const Json* id = member(viewport, "id"); id && !id->is_null()) {
        return id->is_number() && id->get<double>() == 1;
    }
    const Json* active = member(*layout.record, "active_viewport");
    const CadViewport view(viewport);
    return view.handle() == cad::cadHandleKey(active ? *active : Json()) && view.isPlainView();
}

std::vector<CadLayout> listCadLayouts(const cad::CadDrawing& drawing) {
    std::vector<CadLayout> layouts;
    for (const cad::CadRecordRef& entry : drawing.records) {
        // A packed record is an entity, never a layout.
        if (!entry.mapRecord()) continue;
        const Json& record = *entry.mapRecord();
        const Json* object = member(record, "object");
        if (!object || !object->is_string() || object->get<std::string>() != "LAYOUT") continue;
        CadLayout layout;
        layout.name = textOf(member(record, "layout_name"));
        std::string lower = layout.name;
        // The cast to unsigned char matters because names may hold UTF-8 bytes, and tolower is
        // undefined for negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (lower == "model") continue;
        const Json* handle = member(record, "handle");
        layout.handle = cad::cadHandleKey(handle ? *handle : Json());
        layout.record = &record;
        // Records owned by nothing are filed under "0"; a layout without a block has none.
        if (const Json* block = member(record, "block_header");
            block && cad::cadHandleKey(*block) != "0") {
            // A block with no listed members leaves the entity list empty, and the layout is still
            // returned.
            if (const auto* members = drawing.membersOfBlock(cad::cadHandleKey(*block))) {
                layout.blockEntities.assign(members->begin(), members->end());
            }
        }
        layouts.push_back(std::move(layout));
    }
    std::stable_sort(layouts.begin(), layouts.end(), [](const CadLayout& a, const CadLayout& b) {
        return numberOr(*a.record, "tab_order", 0) < numberOr(*b.record, "tab_order", 0);
    });
    return layouts;
}

CadLayout findCadLayout(const cad::CadDrawing& drawing, const std::string& handle) {
    // The text is compared as it stands, so `handle` must already have the form cadHandleKey
    // produces. Each call scans the drawing's records again.
    for (CadLayout& layout : listCadLayouts(drawing)) {
        if (layout.handle == handle) return layout;
    }
    fail(kLayoutNotFound);
}

}  // namespace quillmark::primer
