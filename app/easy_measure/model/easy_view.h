#pragma once
// The easy workspace's view (zoom, offset and a turn about the view's centre) with its transforms
// and the fit of the content into the view, and the geo underlay: a Web Mercator frame tying map
// pixels to latitude and longitude, so that satellite tiles and the drawing share one view.

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "storage/map_folders/map_tool_records.h"

namespace quillmark::easy {

using Json = nlohmann::ordered_json;

struct EasyPoint;
struct EasyDrawing;

// Ties map pixels to latitude and longitude near a reference point: a map pixel is square on the
// ground, feetPerPx on each side; map y grows southward. Immutable once made.
class GeoFrame {
  public:
    static constexpr double kEarthRadius = 6378137.0;

    // None for a reference that is not finite, |lat| of 85 or more, or feet per pixel that are
    // not a finite number above 0.
    static std::optional<GeoFrame> create(double refLat, double refLon, double feetPerPx = 1.0);

    double refLat() const { return refLat_; }
    double refLon() const { return refLon_; }
    double feetPerPx() const { return feetPerPx_; }
    double mercX0() const { return mercX0_; }
    double mercY0() const { return mercY0_; }
    double unitsX() const { return unitsX_; }
    double unitsY() const { return unitsY_; }

    struct LatLon {
        double lat = 0;
        double lon = 0;
    };
    LatLon pixelToLatLon(double px, double py) const;
    // {px, py} in map pixels.
    std::pair<double, double> latLonToPixel(double lat, double lon) const;
    // The web-map zoom level whose tile pixels match a view zoom (view pixels per map pixel),
    // and back; the two are inverse.
    double zoomForScale(double scale) const;
    double scaleForZoom(double level) const;
    // A geographic box as the map-pixel rectangle {left, top, right, bottom} spanned by the
    // pixels of (north, west) and (south, east).
    struct PixelRect {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    PixelRect boundsToPixels(double north, double south, double east, double west) const;

    // {refLat, refLon, feetPerPx}.
    Json toJson() const;
    // refLat and refLon finite numbers with |refLat| below 85; feetPerPx a number (default 1)
    // above 0; else none.
    static std::optional<GeoFrame> fromJson(const Json& value);

  private:
    GeoFrame() = default;
    double refLat_ = 0;
    double refLon_ = 0;
    double feetPerPx_ = 1;
    double mercX0_ = 0;
    double mercY0_ = 0;
    double unitsX_ = 0;
    double unitsY_ = 0;
};

// The satellite underlay of the Google-map variant, written under "background".
struct GeoOverlay {
    explicit GeoOverlay(GeoFrame geoFrame) : frame(geoFrame) {}

    GeoFrame frame;
    bool labels = true;
    bool road = false;
    // The laid KMZ overlay as its own writer gives it ({name, opacity, visible}); its file travels
    // beside the record.
    std::optional<Json> kmzOverlay;
    // The stored view.
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<double> zoom;

    // {type "geo", frame, labels, road (only when true), view (only when all three are known),
    // overlay (only with a KMZ overlay)}.
    Json toJson() const;
    // None unless a map whose "type" is "geo" and whose "frame" reads as a frame.
    static std::optional<GeoOverlay> fromJson(const Json& value);
};

// A point of the view or of the map, and an axis-parallel rectangle.
struct ViewPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ViewPoint&) const = default;
};
struct ViewRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    ViewPoint centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool operator==(const ViewRect&) const = default;
};

// How the drawing is shown: a map point p is drawn at R(rotation)(p * zoom + offset - c) + c,
// with c the view's centre and R a turn about it.
struct EasyViewState {
    double zoom = 1.0;     // view pixels per map pixel
    ViewPoint offset;      // view position of the map origin before the turn
    double rotation = 0;   // radians
    double viewWidth = 0;  // the drawing area, set by the screen
    double viewHeight = 0;
    // How far down the bars the screen lays over the drawing area's top reach (its header and
    // the chosen tool's row), set by the screen: a fit keeps the content below them.
    double coverTop = 0;
    // Where the last fit put the view, and the top band it was asked for: while the view is
    // still there the screen fits it again when its bars change.
    struct Fitted {
        double zoom = 0;
        ViewPoint offset;
        double rotation = 0;
        double top = 0;
    };
    std::optional<Fitted> fitted;
    bool isAtFit() const {
        return fitted && fitted->zoom == zoom && fitted->offset == offset &&
               fitted->rotation == rotation;
    }

    ViewPoint centre() const { return {viewWidth / 2, viewHeight / 2}; }
    bool hasSize() const { return viewWidth > 0 && viewHeight > 0; }
    ViewPoint imageToView(ViewPoint image) const;
    ViewPoint viewToImage(ViewPoint view) const;
    // The view point turned back about the view's centre.
    ViewPoint unrotateViewPoint(ViewPoint view) const;
};

// Gives the view its new drawing area. Over the satellite map the point at the view's centre
// stays there (the map's camera follows that centre, so a panel sliding in beside the canvas
// must not move the map); elsewhere the view keeps its origin.
void resizeEasyView(EasyViewState& view, double width, double height, bool keepCentre);

// The bounds of the placed maps (their turn not considered); without maps those of every plot,
// point being drawn, line and placed survey point grown by 60 map pixels; with nothing at all
// (0, 0)-(1000, 1000).
ViewRect easyContentBounds(const EasyDrawing& drawing,
                           const std::vector<mapfolders::MapImageLayer>& layers);

// The bottom bar the fit keeps free, in view pixels.
inline constexpr double kFitBottomBar = 120;

// Fits the content into the view below a top band of `top` view pixels (or the screen's bars
// over the top, when they reach further down) and above the bottom bar; never enlarges a scanned
// map. Over a geo underlay an empty drawing goes to the stored view when it is complete, and the
// zoom stays within web-map zooms 3..22 (at most 20 by the fit). False when the view has no size
// yet.
bool fitContentToView(EasyViewState& view, const EasyDrawing& drawing,
                      const std::vector<mapfolders::MapImageLayer>& layers, const GeoOverlay* geo,
                      double top = 50);

// Moves the view so that the view box of `points` (map pixels) lies whole in one of `free` (view
// rectangles the screen leaves uncovered), `margin` view pixels inside it: the one in which it
// keeps the largest zoom. The view zooms out only as far as that needs (never below `minZoom`)
// and never in; its turn is kept. Nothing when the box already lies in one of them, without
// points, without a usable rectangle or without a view size; true when the view moved.
bool moveIntoFreeArea(EasyViewState& view, const std::vector<EasyPoint>& points,
                      const std::vector<ViewRect>& free, double margin, double minZoom);
// Puts the place at the view's centre at web-map zoom `level` (limited to 3..22).
void setGeoView(EasyViewState& view, const GeoOverlay& geo, double lat, double lon, double level);
// The web-map zoom of the view over the underlay; none without one or for a zoom not above 0.
std::optional<double> geoZoom(const EasyViewState& view, const GeoOverlay* geo);
// Latitude and longitude of the view's centre; none without an underlay or a view size.
std::optional<GeoFrame::LatLon> viewCenterLatLon(const EasyViewState& view, const GeoOverlay* geo);
// Copies the view's centre and zoom into the underlay's stored view when both are known.
void storeGeoView(const EasyViewState& view, GeoOverlay& geo);

}  // namespace quillmark::easy
