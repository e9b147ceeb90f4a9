/*
 * Converts between three spaces: map pixels, view pixels and geographic coordinates. GeoFrame
 * links map pixels to Web Mercator through a scale fixed at its reference point, and EasyViewState
 * links map pixels to the view by zoom, then offset, then a turn about the view's centre. The
 * fitting and moving functions choose a zoom first and derive the offset from it, working in the
 * space before the turn because that is where the offset applies. Most of them need a view size,
 * so resizeEasyView has to run before they can do anything.
 */
#include "easy_measure/model/easy_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "easy_measure/model/easy_document.h"
#include "easy_measure/model/easy_json_rules.h"
#include "shell/common/geodesy.h"

namespace quillmark::easy {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFeetPerMetre = 3.280839895013123;
// The equator length of the Web Mercator sphere, 2 pi R.
constexpr double kEquatorLength = 40075016.68557849;

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

// A missing entry, one of another kind and a non-finite number all read as none, so the caller
// decides whether that rejects the record or just leaves a field unset.
std::optional<double> finiteViewNumber(const Json& map, const char* key) {
    const Json* value = rules::present(map, key);
    if (!value || !value->is_number()) return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace

std::optional<GeoFrame> GeoFrame::create(double refLat, double refLon, double feetPerPx) {
    // Mercator y grows without bound towards the poles and the scale below divides by cos(phi), so
    // references near them are refused.
    if (!std::isfinite(refLat) || !std::isfinite(refLon) || std::abs(refLat) >= 85.0) {
        return std::nullopt;
    }
    if (!std::isfinite(feetPerPx) || feetPerPx <= 0) return std::nullopt;
    GeoFrame frame;
    frame.refLat_ = refLat;
    frame.refLon_ = refLon;
    frame.feetPerPx_ = feetPerPx;
    frame.mercX0_ = radians(refLon) * kEarthRadius;
    frame.mercY0_ = std::log(std::tan(radians(refLat) / 2 + kPi / 4)) * kEarthRadius;
    const double phi = radians(refLat);
    const double metres = feetPerPx / kFeetPerMetre;
    const double n = geodesy::primeVerticalRadius(refLat);
    const double m = geodesy::meridianRadius(refLat);
    // Mercator stretches both ways by 1 / cos(phi); the ground radii of curvature turn a ground
    // metre into an angle.
    frame.unitsX_ = metres * kEarthRadius / (n * std::cos(phi));
    // East-west uses the prime vertical radius and north-south the meridian radius, so the two
    // units differ slightly while the pixel stays square on the ground. At latitude 60 the cosine
    // is 0.5, so a pixel one metre wide spans about 2 Mercator units.
    frame.unitsY_ = metres * kEarthRadius / (m * std::cos(phi));
    return frame;
}

// The inverse of latLonToPixel: pixel (0, 0) gives back the reference point. py is subtracted
// because map y grows southward while Mercator y grows northward.
GeoFrame::LatLon GeoFrame::pixelToLatLon(double px, double py) const {
    const double lat =
        (2 * std::atan(std::exp((mercY0_ - py * unitsY_) / kEarthRadius)) - kPi / 2) * 180 / kPi;
    const double lon = (mercX0_ + px * unitsX_) / kEarthRadius * 180 / kPi;
    return {lat, lon};
}

std::pair<double, double> GeoFrame::latLonToPixel(double lat, double lon) const {
    const double px = (radians(lon) * kEarthRadius - mercX0_) / unitsX_;
    const double py =
        -(std::log(std::tan(radians(lat) / 2 + kPi / 4)) * kEarthRadius - mercY0_) / unitsY_;
    return {px, py};
}

double GeoFrame::zoomForScale(double scale) const {
    // The whole equator is 2 pi R / unitsX map pixels long, times scale in view pixels, and a web
    // map at level z is 256 * 2^z pixels wide. An equator 1024 view pixels long therefore gives
    // log2(1024 / 256) = level 2, and doubling the scale adds one level. The scale must be above
    // 0.
    return std::log2(scale * 2 * kPi * kEarthRadius / (unitsX_ * 256));
}

// Stays the inverse of zoomForScale only while kEquatorLength equals 2 pi times kEarthRadius.
double GeoFrame::scaleForZoom(double level) const {
    return std::pow(2.0, level) * 256 * unitsX_ / kEquatorLength;
}

GeoFrame::PixelRect GeoFrame::boundsToPixels(double north, double south, double east,
                                             double west) const {
    const auto [x1, y1] = latLonToPixel(north, west);
    const auto [x2, y2] = latLonToPixel(south, east);
    // Sorting the corners keeps the rectangle's edges in order even when north and south or east
    // and west come swapped.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

Json GeoFrame::toJson() const {
    return Json{{"refLat", refLat_}, {"refLon", refLon_}, {"feetPerPx", feetPerPx_}};
}

std::optional<GeoFrame> GeoFrame::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto lat = finiteViewNumber(value, "refLat");
    const auto lon = finiteViewNumber(value, "refLon");
    if (!lat || !lon) return std::nullopt;
    double feet = 1.0;
    if (const Json* stored = rules::present(value, "feetPerPx")) {
        if (!stored->is_number()) return std::nullopt;
        feet = stored->get<double>();
    }
    return create(*lat, *lon, feet);
}

Json GeoOverlay::toJson() const {
    Json map = Json::object();
    map["type"] = "geo";
    map["frame"] = frame.toJson();
    map["labels"] = labels;
    if (road) map["road"] = true;
    if (lat && lon && zoom) map["view"] = Json{{"lat", *lat}, {"lon", *lon}, {"zoom", *zoom}};
    if (kmzOverlay) map["overlay"] = *kmzOverlay;
    return map;
}

// The "overlay" entry is not read here, so kmzOverlay is unset in the result.
std::optional<GeoOverlay> GeoOverlay::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    if (rules::plainText(value, "type").value_or("") != "geo") return std::nullopt;
    const Json* frameMap = rules::present(value, "frame");
    auto frame = frameMap ? GeoFrame::fromJson(*frameMap) : std::nullopt;
    if (!frame) return std::nullopt;
    GeoOverlay overlay{*frame};
    overlay.labels = rules::unlessFalse(value, "labels");
    overlay.road = rules::onlyTrue(value, "road");
    if (const Json* view = rules::present(value, "view"); view && view->is_object()) {
        // Each part is read by itself, so a damaged view may leave only some of the three set.
        // Users of the stored view must test all three, as toJson and fitContentToView do.
        overlay.lat = finiteViewNumber(*view, "lat");
        overlay.lon = finiteViewNumber(*view, "lon");
        overlay.zoom = finiteViewNumber(*view, "zoom");
    }
    return overlay;
}

namespace {

// With y growing downward a positive angle turns clockwise on screen: (1, 0) turned by pi/2 about
// the origin becomes (0, 1), which lies below it.
ViewPoint turned(ViewPoint p, ViewPoint about, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = p.x - about.x;
    const double dy = p.y - about.y;
    return {about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}

constexpr double kContentMargin = 60;
constexpr double kFitSideMargin = 32;

}  // namespace

void resizeEasyView(EasyViewState& view, double width, double height, bool keepCentre) {
    if (keepCentre && view.hasSize()) {
        // The centre moves by half the change in size, so the offset moves with it: shrinking the
        // width from 800 to 600 lowers offset.x by 100. This has to use the old size, so it comes
        // before the assignments below.
        view.offset.x += (width - view.viewWidth) / 2;
        view.offset.y += (height - view.viewHeight) / 2;
    }
    view.viewWidth = width;
    view.viewHeight = height;
}

// With zoom 2, offset (10, 20) and no turn, map point (5, 5) appears at (20, 30).
ViewPoint EasyViewState::imageToView(ViewPoint image) const {
    const ViewPoint scaled{image.x * zoom + offset.x, image.y * zoom + offset.y};
    return turned(scaled, centre(), rotation);
}

// Undoes imageToView in reverse order, the turn first and then offset and zoom. A zoom of 0 would
// divide by zero, so callers must keep it above 0.
ViewPoint EasyViewState::viewToImage(ViewPoint view) const {
    const ViewPoint back = unrotateViewPoint(view);
    return {(back.x - offset.x) / zoom, (back.y - offset.y) / zoom};
}

ViewPoint EasyViewState::unrotateViewPoint(ViewPoint view) const {
    return turned(view, centre(), -rotation);
}

ViewRect easyContentBounds(const EasyDrawing& drawing,
                           const std::vector<mapfolders::MapImageLayer>& layers) {
    // As soon as one map is placed the drawing is ignored, including any parts of it that reach
    // beyond the maps.
    if (!layers.empty()) {
        ViewRect box{layers[0].x, layers[0].y, layers[0].x + layers[0].drawWidth,
                     layers[0].y + layers[0].drawHeight};
        for (const auto& layer : layers) {
            box.left = std::min(box.left, layer.x);
            box.top = std::min(box.top, layer.y);
            box.right = std::max(box.right, layer.x + layer.drawWidth);
            box.bottom = std::max(box.bottom, layer.y + layer.drawHeight);
        }
        return box;
    }
    std::optional<ViewRect> box;
    // The box starts at the first point instead of at (0, 0), so a drawing far from the origin is
    // not stretched back to it.
    const auto add = [&box](double x, double y) {
        if (!box) {
            box = ViewRect{x, y, x, y};
            return;
        }
        box->left = std::min(box->left, x);
        box->top = std::min(box->top, y);
        box->right = std::max(box->right, x);
        box->bottom = std::max(box->bottom, y);
    };
    for (const auto& plot : drawing.plots) {
        for (const auto& p : plot.points) add(p.x, p.y);
    }
    for (const auto& p : drawing.currentPoints) add(p.x, p.y);
    for (const auto& line : drawing.savedLines) {
        for (const auto& p : line.points) add(p.x, p.y);
    }
    for (const auto& point : drawing.surveyPoints) add(point.px, point.py);
    // A fixed box gives the fit a size to divide by. The margin does the same for a single point,
    // whose box becomes 120 by 120.
    if (!box) return {0, 0, 1000, 1000};
    return {box->left - kContentMargin, box->top - kContentMargin, box->right + kContentMargin,
            box->bottom + kContentMargin};
}

bool fitContentToView(EasyViewState& view, const EasyDrawing& drawing,
                      const std::vector<mapfolders::MapImageLayer>& layers, const GeoOverlay* geo,
                      double top) {
    if (!view.hasSize()) return false;
    // Placed maps are not considered here: an empty drawing with a complete stored view goes
    // straight to that view.
    if (geo && drawing.isEmpty() && geo->lat && geo->lon && geo->zoom) {
        setGeoView(view, *geo, *geo->lat, *geo->lon, *geo->zoom);
        view.fitted = EasyViewState::Fitted{view.zoom, view.offset, view.rotation, top};
        return true;
    }
    // Below the bars over the top, unless they leave too little of the view for the drawing.
    const double asked = top;
    const double covered = std::max(top, view.coverTop);
    // The covered band is used only if at least a third of the height stays free. With a top of 50
    // and bars down to 150, a view 600 high leaves 600 - 150 - 120 = 330, above 200, so top
    // becomes 150; a view 360 high leaves 90, below 120, so top stays 50.
    if (view.viewHeight - covered - kFitBottomBar >= view.viewHeight / 3) top = covered;
    const ViewRect box = easyContentBounds(drawing, layers);
    double width = box.width();
    double height = box.height();
    const double quarterTurns = std::round(view.rotation / (kPi / 2));
    // The turn is rounded to the nearest quarter and an odd count swaps the sides: 100 degrees
    // rounds to 1 and swaps, 40 degrees rounds to 0 and does not. The absolute value makes -90
    // degrees behave like 90.
    if (std::fmod(std::abs(quarterTurns), 2.0) == 1.0) std::swap(width, height);

    const double freeHeight = view.viewHeight - top - kFitBottomBar;
    const double cap = geo ? geo->frame.scaleForZoom(20) : 1.0;
    // The tightest limit wins. For a 2000 by 1000 box in a view 832 wide with 530 free, the width
    // gives 800 / 2000 = 0.4 and the height 0.53, so the zoom is 0.4.
    double zoom = std::min({(view.viewWidth - kFitSideMargin) / width, freeHeight / height, cap});
    // A view too short for its bars has no free height and gives a zoom of 0 or less, which is
    // replaced by 1.
    if (!std::isfinite(zoom) || zoom <= 0) zoom = 1.0;
    if (geo) {
        zoom = std::clamp(zoom, geo->frame.scaleForZoom(3), geo->frame.scaleForZoom(22));
    }
    view.zoom = zoom;
    // The middle of the free area is turned back first, since the offset is applied before the
    // turn; without this a turned view would land off centre.
    const ViewPoint target = view.unrotateViewPoint({view.viewWidth / 2, top + freeHeight / 2});
    const ViewPoint middle = box.centre();
    view.offset = {target.x - middle.x * zoom, target.y - middle.y * zoom};
    // Keeps the requested band, not the one widened for the bars, so a later fit can weigh the
    // request against the bars as they are then.
    view.fitted = EasyViewState::Fitted{view.zoom, view.offset, view.rotation, asked};
    return true;
}

bool moveIntoFreeArea(EasyViewState& view, const std::vector<EasyPoint>& points,
                      const std::vector<ViewRect>& free, double margin, double minZoom) {
    if (points.empty() || !view.hasSize() || !(view.zoom > 0)) return false;
    const auto boxOf = [&](const EasyViewState& v) {
        ViewRect box;
        bool first = true;
        for (const EasyPoint& p : points) {
            const ViewPoint at = v.imageToView({p.x, p.y});
            if (first) {
                box = {at.x, at.y, at.x, at.y};
                first = false;
            }
            box.left = std::min(box.left, at.x);
            box.top = std::min(box.top, at.y);
            box.right = std::max(box.right, at.x);
            box.bottom = std::max(box.bottom, at.y);
        }
        return box;
    };
    const ViewRect box = boxOf(view);
    const auto inside = [margin](const ViewRect& b, const ViewRect& area) {
        // The half pixel of slack absorbs rounding, so a box just moved into place does not count
        // as outside on the next call. With margin 20 and an area starting at 100, a left edge of
        // 119.5 still passes.
        return b.left >= area.left + margin - 0.5 && b.right <= area.right - margin + 0.5 &&
               b.top >= area.top + margin - 0.5 && b.bottom <= area.bottom - margin + 0.5;
    };
    std::optional<ViewRect> best;
    double bestShare = 0;
    for (const ViewRect& area : free) {
        if (inside(box, area)) return false;
        const double w = area.width() - 2 * margin;
        const double h = area.height() - 2 * margin;
        if (!(w > 0) || !(h > 0)) continue;
        double share = 1;
        if (box.width() > 0) share = std::min(share, w / box.width());
        if (box.height() > 0) share = std::min(share, h / box.height());
        // The share is the factor applied to the zoom. At zoom 2 a box 600 wide with 300 available
        // gives 0.5, so zoom 1; a minZoom of 0.5 sets the floor at 0.25. When the floor decides,
        // the box may still be larger than the area.
        share = std::max(share, minZoom / view.zoom);
        // Nearly equal shares keep the earlier rectangle, so the order of `free` decides ties.
        if (share > bestShare + 1e-9) {
            best = area;
            bestShare = share;
        }
    }
    if (!best) return false;
    // Zoomed about the view's centre, then moved: the box's middle to the area's middle.
    const double share = std::min(1.0, bestShare);
    const ViewPoint c = view.unrotateViewPoint(view.centre());
    view.offset = {c.x - (c.x - view.offset.x) * share, c.y - (c.y - view.offset.y) * share};
    view.zoom *= share;
    // The box is measured again because the zoom has changed it. Both middles are turned back so
    // that their difference can be added to the offset, which acts before the turn.
    const ViewPoint from = view.unrotateViewPoint(boxOf(view).centre());
    const ViewPoint to = view.unrotateViewPoint(best->centre());
    view.offset = {view.offset.x + to.x - from.x, view.offset.y + to.y - from.y};
    return true;
}

void setGeoView(EasyViewState& view, const GeoOverlay& geo, double lat, double lon, double level) {
    view.zoom = geo.frame.scaleForZoom(std::clamp(level, 3.0, 22.0));
    const auto [px, py] = geo.frame.latLonToPixel(lat, lon);
    const ViewPoint c = view.centre();
    // The turn plays no part, as a point placed at the centre stays there when the view turns
    // about it.
    view.offset = {c.x - px * view.zoom, c.y - py * view.zoom};
}

std::optional<double> geoZoom(const EasyViewState& view, const GeoOverlay* geo) {
    if (!geo || !(view.zoom > 0)) return std::nullopt;
    return geo->frame.zoomForScale(view.zoom);
}

std::optional<GeoFrame::LatLon> viewCenterLatLon(const EasyViewState& view, const GeoOverlay* geo) {
    if (!geo || !view.hasSize()) return std::nullopt;
    const ViewPoint image = view.viewToImage(view.centre());
    return geo->frame.pixelToLatLon(image.x, image.y);
}

void storeGeoView(const EasyViewState& view, GeoOverlay& geo) {
    const auto centre = viewCenterLatLon(view, &geo);
    const auto level = geoZoom(view, &geo);
    // Both values are worked out before any is written, so the stored view is not left half
    // updated.
    if (!centre || !level) return;
    geo.lat = centre->lat;
    geo.lon = centre->lon;
    geo.zoom = *level;
}

}  // namespace quillmark::easy
