/*
 * Plans how large a KMZ gets at each quality level: the scaled picture size, the zoom levels of
 * detail tiles laid over a base overlay, and the number of tiles. Each option is built from one
 * row of the level table and passes through the zoom choice, which counts tiles with the same tile
 * arithmetic used for the browser's image count. A plan that is too big is raised as
 * KmzPlanningError and ends up as a blocked option. The ground resolution measured at the end is
 * the kind of figure the options take as input. Apart from the constant level table, no state is
 * kept between calls.
 */
#include "maps/georef/kmz_quality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "maps/render/map_georeference.h"
#include "shell/common/bengali_text.h"
#include "shell/common/geodesy.h"

namespace quillmark::georef {

namespace {

double north(const maps::GeoBounds& b) { return b.northEast.latitude; }
double south(const maps::GeoBounds& b) { return b.southWest.latitude; }
double east(const maps::GeoBounds& b) { return b.northEast.longitude; }
double west(const maps::GeoBounds& b) { return b.southWest.longitude; }

constexpr double kEarthCircumference = 40075016.686;

}  // namespace

// A level is an index into this table, so reordering rows changes what a stored level means. The
// scales are not sorted: index 0 is full size and index 1 is double. An index outside the table
// makes at() throw std::out_of_range.
const std::vector<KmzQualityLevel>& kmzQualityLevels() {
    static const std::vector<KmzQualityLevel> levels = {
        {1.0, "পূর্ণ মান"},
        {2.0, "আরও শার্প · ২×"},
        {0.5, "স্ট্যান্ডার্ড (প্রস্তাবিত) · অর্ধেক রেজল্যুশন"},
        {0.25, "মাঝারি · ১/৪ রেজল্যুশন"},
        {0.125, "দ্রুত · ১/৮ রেজল্যুশন"},
        {0.0625, "সবচেয়ে দ্রুত · ১/১৬ রেজল্যুশন"},
    };
    return levels;
}

double KmzQualityOption::scale() const { return kmzQualityLevels().at(level).scale; }
std::string KmzQualityOption::label() const { return kmzQualityLevels().at(level).label; }

// Web Mercator row, counted from 0 in the north. The latitude is clamped first because the
// projection runs to infinity at the poles. Latitude 0 at zoom 1 gives (1 - 0) / 2 * 2 = row 1.
int tileRowOfLatitude(double latitude, int zoom) {
    const double n = std::ldexp(1.0, zoom);
    const double phi = std::clamp(latitude, -kMercatorLatitudeLimit, kMercatorLatitudeLimit) *
                       std::numbers::pi / 180.0;
    const double row =
        std::floor((1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) /
                   2.0 * n);
    return static_cast<int>(std::clamp(row, 0.0, n - 1));
}

// Both ends are inclusive. Rows grow southwards, so the north edge gives the first row. Longitude
// 90 at zoom 2 falls in column 270 / 360 * 4 = 3; longitude 180 would give 4 and is clamped to 3.
TileRange tileRangeAt(const maps::GeoBounds& bounds, int zoom) {
    const double n = std::ldexp(1.0, zoom);
    auto column = [n](double longitude) {
        return static_cast<int>(std::clamp(std::floor((longitude + 180.0) / 360.0 * n), 0.0, n - 1));
    };
    return TileRange{column(west(bounds)), column(east(bounds)), tileRowOfLatitude(north(bounds), zoom),
                     tileRowOfLatitude(south(bounds), zoom)};
}

std::vector<int> detailZoomLevels(const maps::GeoBounds& bounds, int overlaySide,
                                  double metresPerPixel) {
    const double m = metresPerPixel;
    // Written as negated comparisons so that NaN is caught too; such input yields no detail
    // levels.
    if (!(m > 0) || !(east(bounds) > west(bounds)) || !(north(bounds) > south(bounds))) return {};
    const double k = std::cos((north(bounds) + south(bounds)) / 2.0 * std::numbers::pi / 180.0);
    const double spanLon = east(bounds) - west(bounds);
    const double spanLat = north(bounds) - south(bounds);
    // Overlay width in pixels, the longer ground side getting overlaySide. With spanLon * k = 1,
    // spanLat = 2 and a side of 2048, the width is 1024.
    const double pixels = spanLon * k >= spanLat
                              ? overlaySide
                              : overlaySide * spanLon * k / std::max(spanLat, 1e-12);
    // The deepest zoom whose tile pixels are no finer than the overlay's. Detail starts one level
    // below it, since coarser tiles would add nothing to the overlay.
    const int zLow = static_cast<int>(
        std::floor(std::log2(360.0 / (spanLon / pixels * kDetailTileSize))));
    const int start = std::max(1, zLow + 1);
    // The first zoom whose pixels are at least as fine as the requested metres per pixel at the
    // middle latitude.
    const double high = std::ceil(std::log2(k * kEarthCircumference / (m * kDetailTileSize)));
    // Must come before the cast to int, which is undefined for infinite or out-of-range values.
    if (!std::isfinite(high) || high > kMaxDetailZoom) {
        throw KmzPlanningError(
            "এই মানে KMZ অনেক বড় হবে। মূল ম্যাপের ছোট অংশ নিয়ে আবার চেষ্টা করুন। মান নিজে থেকে "
            "কমানো হয়নি।");
    }
    const int zHigh = static_cast<int>(high);
    std::vector<int> zooms;
    long long total = 0;
    for (int z = start; z <= zHigh; ++z) {
        total += tileRangeAt(bounds, z).count();
        // The total runs over all zooms so far and stops at the first excess, hence "at least" in
        // the message. When zHigh is below start the loop never runs and the overlay alone
        // suffices.
        if (total > kMaxDetailTiles) {
            throw KmzPlanningError("এই মানে অন্তত " + std::to_string(total) + "টি অংশ লাগবে (সীমা " +
                                   std::to_string(kMaxDetailTiles) +
                                   "টি)। মূল ম্যাপের ছোট অংশ নিয়ে আবার চেষ্টা করুন। মান নিজে থেকে "
                                   "কমানো হয়নি।");
        }
        zooms.push_back(z);
    }
    return zooms;
}

KmzQualityOption buildQualityOption(int level, const maps::GeoBounds& bounds, int sourceHeight,
                                    int sourceWidth, double sourceMetresPerPixel) {
    KmzQualityOption option;
    option.level = level;
    const double scale = kmzQualityLevels().at(level).scale;
    // At least one pixel: 7 pixels at 1/16 would round to 0.
    option.width = std::max(1, static_cast<int>(std::lround(sourceWidth * scale)));
    option.height = std::max(1, static_cast<int>(std::lround(sourceHeight * scale)));
    option.overlaySide = std::min(std::max(option.width, option.height), kMaxOverlaySide);
    // Fewer pixels cover more ground each: 0.5 m at scale 0.25 becomes 2 m.
    option.metresPerPixel = sourceMetresPerPixel / scale;
    try {
        option.zoomLevels = detailZoomLevels(bounds, option.overlaySide, option.metresPerPixel);
        for (int z : option.zoomLevels) option.tileCount += tileRangeAt(bounds, z).count();
    } catch (const KmzPlanningError& refused) {
        // A refused plan stays in the list with its reason and no tiles, keeping each option's
        // position equal to its level.
        option.zoomLevels.clear();
        option.tileCount = 0;
        option.blockedReason = refused.what();
    }
    return option;
}

std::vector<KmzQualityOption> buildQualityOptions(const maps::GeoBounds& bounds, int sourceHeight,
                                                  int sourceWidth, double sourceMetresPerPixel) {
    std::vector<KmzQualityOption> options;
    for (int level = 0; level < static_cast<int>(kmzQualityLevels().size()); ++level) {
        options.push_back(
            buildQualityOption(level, bounds, sourceHeight, sourceWidth, sourceMetresPerPixel));
    }
    return options;
}

long long browserImageCount(const maps::GeoBounds& bounds, const std::vector<int>& zoomLevels) {
    if (zoomLevels.empty()) return 4;
    // Only the deepest zoom counts, grouped into aligned blocks of 4 by 4 tiles. Columns 3 to 8
    // touch blocks 0, 1 and 2, so three images across although only six columns are covered.
    const TileRange r = tileRangeAt(bounds, zoomLevels.back());
    return static_cast<long long>(r.lastColumn / 4 - r.firstColumn / 4 + 1) *
           (r.lastRow / 4 - r.firstRow / 4 + 1);
}

std::optional<std::string> browserLimitReason(long long imageCount) {
    if (imageCount <= kBrowserImageLimit) return std::nullopt;
    // The limit of 20 is written out in the text, so it has to be changed together with
    // kBrowserImageLimit.
    return "এই মানে " + formatBengaliDigits(std::to_string(imageCount)) +
           "টি ছবি লাগবে; Google Earth-এ সীমা ২০টি। কম মান বাছুন।";
}

double finestGroundResolution(const MapGeoreference& georeference, int sourceWidth,
                              int sourceHeight) {
    const maps::GeoBounds& b = georeference.bounds;
    const geodesy::DegreeLengths mid = geodesy::metresPerDegree((north(b) + south(b)) / 2.0);
    // Starts from the average over the bounding box; the samples below can only lower it.
    double best = std::min((east(b) - west(b)) * mid.longitude / std::max(1, sourceWidth),
                           (north(b) - south(b)) * mid.latitude / std::max(1, sourceHeight));
    if (georeference.width <= 0 || georeference.height <= 0) return best;
    // geoToPixel answers in the georeference's own pixel size, so steps are rescaled to the
    // source: 4000 over 1000 multiplies them by 4.
    const double toSourceX = static_cast<double>(sourceWidth) / georeference.width;
    const double toSourceY = static_cast<double>(sourceHeight) / georeference.height;
    for (int j = 0; j < 7; ++j) {
        for (int l = 0; l < 7; ++l) {
            const double lat = south(b) + (j + 0.5) * (north(b) - south(b)) / 7.0;
            const double lon = west(b) + (l + 0.5) * (east(b) - west(b)) / 7.0;
            const geodesy::DegreeLengths degree = geodesy::metresPerDegree(lat);
            const double oneMetreEast = 1.0 / degree.longitude;
            const double oneMetreNorth = 1.0 / degree.latitude;
            const auto p = georeference.geoToPixel(lat, lon);
            const auto pe = georeference.geoToPixel(lat, lon + oneMetreEast);
            const auto pn = georeference.geoToPixel(lat + oneMetreNorth, lon);
            if (!p || !pe || !pn) continue;
            // The box can reach beyond the picture, for example when the map is rotated; samples
            // there are ignored.
            if (p->x < 0 || p->y < 0 || p->x > georeference.width || p->y > georeference.height)
                continue;
            const double ax = (pe->x - p->x) * toSourceX;
            const double ay = (pe->y - p->y) * toSourceY;
            const double bx = (pn->x - p->x) * toSourceX;
            const double by = (pn->y - p->y) * toSourceY;
            const double A = ax * ax + ay * ay;
            const double B = bx * bx + by * by;
            const double C = ax * bx + ay * by;
            // Larger eigenvalue of the local stretch, the squared source pixels per metre in the
            // densest direction. With A = 4, B = 1, C = 0 it is (5 + 3) / 2 = 4, so a pixel covers
            // 1 / 2 = 0.5 m.
            const double lambda = (A + B + std::sqrt((A - B) * (A - B) + 4 * C * C)) / 2.0;
            if (lambda > 0 && std::isfinite(lambda)) best = std::min(best, 1.0 / std::sqrt(lambda));
        }
    }
    return best;
}

}  // namespace quillmark::georef
