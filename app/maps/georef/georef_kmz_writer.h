#pragma once
// The KMZ files of a placed map and of a whole project. The full KMZ holds the cleaned overlay
// and a folder of 512-pixel Web Mercator detail tiles that Google Earth shows region by region as
// the viewer zooms in; the browser KMZ holds at most 20 plain images of at most 2048 pixels, the
// limits of Google Earth in a web browser. A project's maps, each exported on its own, are joined
// into one KMZ with one shared detail folder. Pure byte-to-byte work, run in background workers.

#include <QXmlStreamAttributes>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "maps/model/map_camera.h"
#include "maps/render/layer_render.h"

namespace quillmark::georef {

inline constexpr const char* kKmlNamespace = "http://www.opengis.net/kml/2.2";
inline constexpr const char* kDetailTilesFolderId = "quillmark-detail-tiles";
inline constexpr const char* kDefaultKmzDocumentName = "Mouza Map Overlay";
inline constexpr int kBrowserPartSide = 2048;
inline constexpr std::uint64_t kKmzImageBudget = 209715200;  // 200 MiB

inline constexpr const char* kKmzTooLargeMessage =
    "KMZ-এর ছবিগুলো ২০০ MB-এর সীমা ছাড়িয়েছে। মূল ম্যাপের ছোট অংশ নিয়ে চেষ্টা করুন। মান নিজে থেকে "
    "কমানো হয়নি।";
inline constexpr const char* kBrowserPartTooLargeMessage =
    "এই মান ব্রাউজারে খুলবে না। আরও কম মান বাছুন অথবা Quillmark দিয়ে খুলুন।";

// A refusal whose message is shown to the user as it stands.
class KmzFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One 512-pixel tile of the Web Mercator grid of zoom z (column x from longitude -180 eastward,
// row y from the grid's north edge southward) and its PNG.
struct KmzDetailTile {
    int z = 0;
    int x = 0;
    int y = 0;
    ImageBytes png;
};

// By zoom, then column, then row, ascending.
bool compareDetailTiles(const KmzDetailTile& a, const KmzDetailTile& b);
// The geographic extent of tile (z, x, y).
maps::GeoBounds detailTileBounds(int z, int x, int y);
// "tiles/" z "/" x "/" y ".png".
std::string detailTilePath(int z, int x, int y);

// "&", "<" and ">" escaped, in that order; quotes kept.
std::string escapeKmlText(const std::string& text);
// `<element><north>…</north><south>…</south><east>…</east><west>…</west></element>`, each value
// with exactly 8 decimals.
std::string formatLatLonBox(const std::string& element, double north, double south, double east,
                            double west);
// The detail folder's KML lines; empty for no tiles.
std::string writeDetailTilesFolder(const std::vector<KmzDetailTile>& tiles);
// True for the tiles of the export's finest zoom, the ones the browser KMZ joins into images.
bool isTopZoomTile(const KmzDetailTile& tile, const std::vector<KmzDetailTile>& tiles);

// What the background worker gets: copies of everything it needs.
struct MapKmzRequest {
    ImageBytes overlay;
    maps::GeoBounds bounds;
    std::vector<KmzDetailTile> tiles;
    std::string name;
    bool browser = false;
};

// The full KMZ: "doc.kml", "overlay.png", then the tiles.
std::vector<std::uint8_t> writeOverlayKmz(const maps::GeoBounds& bounds, const std::string& name,
                                          const ImageBytes& overlay,
                                          const std::vector<KmzDetailTile>& tiles);
// The browser KMZ: "images/map-<n>.png" parts (the overlay cut into 2048-pixel parts, or the
// finest tiles joined in 4 x 4 blocks), then "doc.kml". Throws KmzFormatError.
std::vector<std::uint8_t> writeBrowserKmz(const ImageBytes& overlay, const maps::GeoBounds& bounds,
                                          const std::vector<KmzDetailTile>& tiles,
                                          const std::string& name);
std::vector<std::uint8_t> buildMapKmz(const MapKmzRequest& request);

// One browser image: the archive entry and the GroundOverlay text it adds.
struct BrowserKmzPart {
    std::string entry;
    ImageBytes png;
    std::string kml;
};
// Refuses a part that does not decode or is larger than 2048 pixels a side.
BrowserKmzPart addBrowserKmzPart(int index, const ImageBytes& png, const std::string& name,
                                 double north, double south, double east, double west);

// Throws KmzFormatError above 200 MiB.
void checkKmzImageBudget(std::uint64_t totalBytes);

// Gives an element (through its attributes) the id `value`: the first unprefixed "id" takes the
// value, or one is added when there is none. Prefixed attributes named id are left as they are.
void setKmlElementId(QXmlStreamAttributes& attributes, const QString& value);

// One KMZ of the project's maps in project order: a single KMZ unchanged; several joined into
// one document with a folder per map ("Map 1", ...), their files under "parts/<i>/" and one
// shared detail folder. Throws KmzFormatError with a message for the user, std::runtime_error
// when a map's KMZ cannot be read at all.
std::vector<std::uint8_t> mergeProjectKmz(const std::vector<std::vector<std::uint8_t>>& kmzs);

}  // namespace quillmark::georef
