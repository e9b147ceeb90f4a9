#pragma once
// How fine a placed map can be exported as KMZ: the Web Mercator grid of 512-pixel detail tiles,
// the detail zoom levels that reach the source's own ground resolution, the six quality levels
// offered to the user with their sizes and tile counts (a level that would grow too large carries
// the reason it is refused), the image count of the browser variant and the finest ground
// distance one source pixel covers.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maps/model/map_camera.h"

namespace quillmark {
struct MapGeoreference;
}

namespace quillmark::georef {

inline constexpr int kDetailTileSize = 512;
inline constexpr int kMaxOverlaySide = 4096;
inline constexpr int kMaxDetailTiles = 8192;
inline constexpr int kMaxDetailZoom = 24;
inline constexpr double kMercatorLatitudeLimit = 85.0511;
inline constexpr int kBrowserImageLimit = 20;

// A refusal of a quality level; its message is shown to the user as it stands.
class KmzPlanningError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TileRange {
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
    long long count() const {
        return static_cast<long long>(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1);
    }
    bool operator==(const TileRange&) const = default;
};

struct KmzQualityLevel {
    double scale;
    const char* label;
};
// The six levels by index: full, 2x, standard (half), 1/4, 1/8, 1/16.
const std::vector<KmzQualityLevel>& kmzQualityLevels();
inline constexpr int kStandardQualityLevel = 2;

struct KmzQualityOption {
    int level = 0;
    int width = 1;
    int height = 1;
    int overlaySide = 1;
    long long tileCount = 0;
    double metresPerPixel = 0;
    std::vector<int> zoomLevels;
    std::optional<std::string> blockedReason;

    double scale() const;
    std::string label() const;
};

int tileRowOfLatitude(double latitude, int zoom);
TileRange tileRangeAt(const maps::GeoBounds& bounds, int zoom);
// Throws KmzPlanningError when the level would be too large.
std::vector<int> detailZoomLevels(const maps::GeoBounds& bounds, int overlaySide,
                                  double metresPerPixel);
KmzQualityOption buildQualityOption(int level, const maps::GeoBounds& bounds, int sourceHeight,
                                    int sourceWidth, double sourceMetresPerPixel);
std::vector<KmzQualityOption> buildQualityOptions(const maps::GeoBounds& bounds, int sourceHeight,
                                                  int sourceWidth, double sourceMetresPerPixel);
// The 2048-pixel images the browser variant needs.
long long browserImageCount(const maps::GeoBounds& bounds, const std::vector<int>& zoomLevels);
// The browser variant's refusal for an image count above the limit, none otherwise.
std::optional<std::string> browserLimitReason(long long imageCount);
// Metres per source pixel at the finest place of the overlay.
double finestGroundResolution(const MapGeoreference& georeference, int sourceWidth,
                              int sourceHeight);

}  // namespace quillmark::georef
