#pragma once
// The KML model of the satellite workspace: styles, folders, placemarks and ground overlays with
// their geometries, and the detail tiles a KMZ may carry. It is read from KML text or a KMZ
// archive (for laying a file over the satellite map), written back as KML text, and packed as a
// KMZ archive (the plots drawn over the map go to Google Earth that way).
//
// Reading trusts nothing: the archive's entries are size-limited before anything is unpacked,
// and only entries of the archive itself are taken as pictures (an href never leaves it).

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "maps/model/geo_records.h"
#include "maps/model/kml_geometry.h"

namespace quillmark::easy {

// One colour as 0xAARRGGBB (KML writes it aabbggrr).
using KmlColor = std::uint32_t;
using KmlBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class KmlFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class KmlMultiGeometry final : public KmlGeometry {
  public:
    KmlMultiGeometry() = default;
    std::unique_ptr<KmlGeometry> copy() const override;
    // The points of each member in order.
    std::vector<GeoPoint> points() const override;

    std::vector<std::unique_ptr<KmlGeometry>> geometries;
};

struct KmlIconStyle {
    std::optional<KmlColor> colour;
    double scale = 1;
    std::optional<std::string> href;
};
struct KmlLineStyle {
    KmlColor colour = 0xFFFFFFFF;
    double width = 1;
};
struct KmlPolyStyle {
    KmlColor colour = 0xFFFFFFFF;
    bool fill = true;
    bool outline = true;
};
struct KmlLabelStyle {
    KmlColor colour = 0xFFFFFFFF;
    double scale = 1;
};

struct KmlStyle {
    std::optional<std::string> id;
    std::optional<KmlIconStyle> icon;
    std::optional<KmlLineStyle> line;
    std::optional<KmlPolyStyle> poly;
    std::optional<KmlLabelStyle> label;

    bool hasSubStyle() const { return icon || line || poly || label; }
    // The same sub-styles under `newId`, or under this style's id when none is given.
    KmlStyle copyWith(std::optional<std::string> newId = std::nullopt) const;
    // The inline style's parts where it has them, the shared style's otherwise; without a shared
    // style the inline style as it is.
    static KmlStyle mergedOver(const KmlStyle& inlineStyle, const KmlStyle* shared);
};

struct KmlLatLonBox {
    double north = 0;
    double south = 0;
    double east = 0;
    double west = 0;
    double rotation = 0;  // degrees, anticlockwise

    // latLonBoxCorners of this box.
    std::array<GeoPoint, 4> corners() const;
};

// A folder, a placemark or a ground overlay. Copies are deep (geometries included); picture
// bytes are shared.
struct KmlFeature {
    enum class Kind { folder, placemark, groundOverlay };

    Kind kind = Kind::placemark;
    std::string id;
    std::string name;
    std::string description;
    bool visible = true;

    // folder
    bool open = true;
    std::vector<KmlFeature> features;

    // placemark
    std::unique_ptr<KmlGeometry> geometry;
    std::optional<std::string> styleUrl;  // without "#"
    std::optional<KmlStyle> style;
    std::vector<std::pair<std::string, std::string>> extendedData;

    // ground overlay
    std::string href;
    KmlColor colour = 0xFFFFFFFF;
    int drawOrder = 0;
    std::optional<KmlLatLonBox> box;
    std::optional<std::array<GeoPoint, 4>> quad;
    KmlBytes image;

    KmlFeature() = default;
    explicit KmlFeature(Kind k) : kind(k) {}
    KmlFeature(const KmlFeature& other);
    KmlFeature& operator=(const KmlFeature& other);
    KmlFeature(KmlFeature&&) = default;
    KmlFeature& operator=(KmlFeature&&) = default;
    ~KmlFeature() = default;

    // The four corners: the quad when present; else the box's (turned about its centre when it
    // has a rotation); none without either.
    std::optional<std::array<GeoPoint, 4>> corners() const;
};

struct KmlDocument {
    std::string name;
    std::string description;
    // Shared styles by id, in the order their ids came (a later style of an id took the
    // earlier one's place); style maps are among them as copies of their normal style.
    std::vector<KmlStyle> styles;
    std::vector<KmlFeature> features;
    // Detail tiles: "z/x/y" -> PNG bytes, in the order they came.
    std::vector<std::pair<std::string, KmlBytes>> detailTiles;

    // The shared style of that id; null when none.
    const KmlStyle* style(const std::string& id) const;
    // The shared style a style URL names (with or without "#"); null when none.
    const KmlStyle* sharedStyle(const std::string& url) const;
    // Every feature depth first: a folder, then its own features.
    std::vector<const KmlFeature*> allFeatures() const;
    std::vector<KmlFeature*> allFeatures();
    // The ground overlays among them.
    std::vector<const KmlFeature*> groundOverlays() const;
    // Every geographic point of the placemarks' geometries and the ground overlays' corners.
    std::vector<GeoPoint> allPoints() const;
    // A copy to change without touching this one: the styles copied under their own ids, every
    // feature copied with its geometry and children, the detail tiles' bytes shared.
    KmlDocument deepCopy() const;
};

// KML text (UTF-8) read into the model. Only text that is no XML is refused (with the parser's
// account of the fault); whatever else the reader does not know is passed over.
KmlDocument parseKmlDocument(const std::string& text);
// The bytes as UTF-8 text when they are valid UTF-8, else read as Latin-1.
std::string decodeKmlText(std::span<const std::uint8_t> bytes);

// An archive path or href in the form entries are looked up by: backslashes as "/", trimmed,
// without leading "./" and then without leading "/", lower-cased.
std::string normaliseKmzPath(const std::string& path);

// A KML colour text (aabbggrr, "#" in front allowed, six digits opaque) as 0xAARRGGBB; none for
// no text and for any other text.
std::optional<KmlColor> parseKmlColor(const std::optional<std::string>& text);
// "lon,lat[,alt]" tuples apart by white space, in the order of the text; a blank after a comma
// stays inside its tuple, and a tuple without a longitude and a latitude that read as numbers is
// left out. No text gives no points.
std::vector<GeoPoint> parseKmlCoordinates(const std::optional<std::string>& text);
// A ring of four or more points that repeats its first point at the end (altitudes not compared)
// without the repeat; shorter rings as they are.
std::vector<GeoPoint> dropClosingPoint(std::vector<GeoPoint> points);
// Whether the feature is the folder of detail tiles the map export writes.
bool isDetailTileFolder(const KmlFeature& feature);
// The box's corners south-west, south-east, north-east, north-west, turned counter-clockwise
// about its centre by its rotation (longitudes scaled to ground length at the centre latitude);
// the plain corners for a rotation of exactly 0. No altitudes.
std::array<GeoPoint, 4> latLonBoxCorners(const KmlLatLonBox& box);

// Reads the bytes as a KMZ archive: its KML ("doc.kml" at the top, else the first KML file),
// the detail tiles this program's export writes, and each overlay's picture. Throws
// KmlFormatError for bytes that are no readable archive or hold no KML.
KmlDocument readKmz(std::span<const std::uint8_t> bytes);

// Reads KML text, or a KMZ archive when the bytes (four or more) begin "PK". In an archive the
// network links that point inside it are followed: each linked KML's features come into a
// folder in the link's place. Throws KmlFormatError on anything else (not XML, a damaged
// archive, an archive without KML or with nothing to show, too large an archive).
KmlDocument readKmlOrKmz(std::span<const std::uint8_t> bytes);

// ---- writing ----

std::string escapeKmlText(const std::string& text);
// aabbggrr in lower case.
std::string formatKmlColor(KmlColor colour);
// "lon,lat,alt" with 8, 8 and 1 decimals (no altitude: 0.0).
std::string formatKmlCoordinate(const GeoPoint& point);
std::string formatKmlCoordinates(const std::vector<GeoPoint>& points);
// The ring with its first point repeated at the end unless it already ends there.
std::vector<GeoPoint> closeKmlRing(const std::vector<GeoPoint>& points);
// "png", "jpg", "webp" or "gif" from the first bytes; "png" when unknown.
std::string sniffImageExtension(std::span<const std::uint8_t> bytes);

// One entry of a KMZ archive being packed.
struct KmzArchiveEntry {
    std::string name;
    KmlBytes bytes;
    bool deflate = false;
    std::time_t modified = 0;
};
// An entry stored without compression (pictures and tiles are compressed already): the name with
// every backslash turned into "/", the time the present one in whole seconds.
KmzArchiveEntry storedZipEntry(const std::string& name, KmlBytes bytes);

// The lines of one part of the document, each ending in a line feed, as the whole text holds
// them: a style, a feature with everything inside it and a geometry start at `indent` blanks;
// a feature's header (its name, hidden flag and description) stands at `indent` plus two, right
// under the feature's opening line at `indent`.
std::string writeKmlStyle(const KmlStyle& style, int indent);
std::string writeKmlFeatureHeader(const KmlFeature& feature, int indent);
std::string writeKmlFeature(const KmlFeature& feature, int indent);
std::string writeKmlGeometry(const KmlGeometry& geometry, int indent);

// The whole document as KML 2.2 text (line feeds, two blanks per level). Throws
// std::invalid_argument for a detail-tile key that is not three integers.
std::string writeKmlText(const KmlDocument& document);
// The KMZ archive: pictures under "files/", detail tiles under "tiles/" (all stored), then
// "doc.kml" (Deflate). The document is not changed. Throws std::runtime_error on failure.
std::vector<std::uint8_t> buildKmzArchive(const KmlDocument& document);

}  // namespace quillmark::easy
