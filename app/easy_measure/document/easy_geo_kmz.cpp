#include "easy_measure/document/easy_geo_kmz.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <tuple>

#include "maps/georef/georef_kmz_writer.h"
#include "shell/common/markup_limits.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"
#include "shell/common/zip_reader.h"
#include "storage/files/zip_writer.h"

namespace quillmark::easy {

namespace {

constexpr double kPi = std::numbers::pi;
// What a KMZ may hold before it is refused unread: entries, one entry's size, all of them.
constexpr std::size_t kMaxKmzEntries = 50000;
constexpr std::uint64_t kMaxKmzEntryBytes = 256ull << 20;
constexpr std::uint64_t kMaxKmzTotalBytes = 512ull << 20;

// The target of a network link without an href: no archive entry has this name.
constexpr const char* kUnresolvableLink = "\x01";
// How many KML documents of one archive network links may bring in.
constexpr std::size_t kMaxLinkedDocuments = 20000;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// ---- reading ----

// A KML colour, written aabbggrr ("#" in front allowed; six digits are opaque), as 0xAARRGGBB;
// none for any other text.
std::optional<KmlColor> parseColour(const QString& text) {
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('#'))) t.remove(0, 1);
    if (t.size() == 6) t.prepend(QStringLiteral("ff"));
    if (t.size() != 8) return std::nullopt;
    bool ok = false;
    const std::uint32_t abgr = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    const std::uint32_t a = (abgr >> 24) & 0xFF;
    const std::uint32_t b = (abgr >> 16) & 0xFF;
    const std::uint32_t g = (abgr >> 8) & 0xFF;
    const std::uint32_t r = abgr & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A KML flag: an empty text and "1" are true, and "true" in any case; every other text is false.
// A missing element is true as well, so the readers start each flag at true.
bool parseFlag(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("1") || t.compare(QLatin1String("true"),
                                                                Qt::CaseInsensitive) == 0;
}

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "lon,lat[,alt]" tuples apart by white space; a blank after a comma stays inside its tuple.
// A tuple without a longitude and a latitude that read as numbers is left out.
std::vector<GeoPoint> parseCoordinates(const QString& text) {
    static const QRegularExpression kCommaBlank(QStringLiteral(",\\s+"));
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    std::vector<GeoPoint> points;
    QString joined = text;
    joined.replace(kCommaBlank, QStringLiteral(","));
    const QStringList tuples = joined.trimmed().split(kBlanks, Qt::SkipEmptyParts);
    for (const QString& tuple : tuples) {
        const QStringList parts = tuple.split(QLatin1Char(','));
        if (parts.size() < 2) continue;
        const auto lon = parseNumber(parts[0]);
        const auto lat = parseNumber(parts[1]);
        if (!lon || !lat) continue;
        GeoPoint p{*lat, *lon, std::nullopt};
        if (parts.size() >= 3) p.altitude = parseNumber(parts[2]);
        points.push_back(p);
    }
    return points;
}

// A ring of four or more points that repeats its first point at the end loses the repeat
// (altitudes are not compared).
std::vector<GeoPoint> dropClosingPoint(std::vector<GeoPoint> points) {
    if (points.size() >= 4 && points.back().latitude == points.front().latitude &&
        points.back().longitude == points.front().longitude) {
        points.pop_back();
    }
    return points;
}

KmlRing ringOf(const std::vector<GeoPoint>& points) {
    KmlRing ring;
    ring.reserve(points.size());
    for (const GeoPoint& p : points) ring.push_back(kmlCoordinate(p));
    return ring;
}

class KmlParser {
  public:
    explicit KmlParser(const QString& text) : xml_(text) {}

    // Folders and multi-geometries are read, and later walked, one call per level: a file that
    // nests them deeper than the markup limit is refused instead of overflowing the stack.
    class Nesting {
      public:
        explicit Nesting(int& depth) : depth_(depth) {
            if (++depth_ > kMaxMarkupNesting) {
                --depth_;
                throw KmlReadError("KML nested too deeply");
            }
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        int& depth_;
    };

    KmlDocument parse() {
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("kml")) {
            throw KmlReadError("not a KML document");
        }
        bool sawDocument = false;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("Document") && !sawDocument) {
                sawDocument = true;
                readContainer(document_.features, true);
            } else if (!readFeatureInto(document_.features)) {
                xml_.skipCurrentElement();
            }
        }
        if (xml_.hasError()) {
            throw KmlReadError("KML পড়া যায়নি: " + xml_.errorString().toStdString());
        }
        return std::move(document_);
    }

  private:
    // All the text below the element, trimmed.
    QString text() {
        return xml_.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }

    // Whether this child element is the first of its name under the element being read: the
    // readers take the first, as a child lookup by name does, and pass over the others.
    static bool firstOf(std::set<QString>& seen, QStringView name) {
        return seen.insert(name.toString()).second;
    }

    // The element's own "id" attribute; without one, the next id of the document for `prefix`
    // ("folder-1", "pm-2", ...). An id present but empty stays empty.
    std::string featureId(const char* prefix) {
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (attributes.hasAttribute(QLatin1String("id"))) {
            return attributes.value(QLatin1String("id")).toString().toStdString();
        }
        return std::string(prefix) + "-" + std::to_string(++idCounter_);
    }

    // Reads the children of a Document or Folder; `top` takes name and description into the
    // document itself.
    void readContainer(std::vector<KmlFeature>& into, bool top, KmlFeature* folder = nullptr) {
        const Nesting level(depth_);
        std::set<QString> seen;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (top && name == QLatin1String("name")) {
                if (firstOf(seen, name)) document_.name = text().toStdString();
                else xml_.skipCurrentElement();
            } else if (top && name == QLatin1String("description")) {
                if (firstOf(seen, name)) document_.description = text().toStdString();
                else xml_.skipCurrentElement();
            } else if (folder && readHeader(*folder, seen)) {
            } else if (folder && name == QLatin1String("open")) {
                if (firstOf(seen, name)) folder->open = parseFlag(text());
                else xml_.skipCurrentElement();
            } else if (name == QLatin1String("Style")) {
                document_.styles.push_back(readStyle());
            } else if (name == QLatin1String("StyleMap")) {
                readStyleMap();
            } else if (!readFeatureInto(into)) {
                xml_.skipCurrentElement();
            }
        }
    }

    bool readFeatureInto(std::vector<KmlFeature>& into) {
        const auto name = xml_.name();
        if (name == QLatin1String("Folder") || name == QLatin1String("Document")) {
            KmlFeature folder(KmlFeature::Kind::folder);
            folder.id = featureId("folder");
            readContainer(folder.features, false, &folder);
            into.push_back(std::move(folder));
            return true;
        }
        if (name == QLatin1String("Placemark")) {
            into.push_back(readPlacemark());
            return true;
        }
        if (name == QLatin1String("GroundOverlay")) {
            // An overlay with neither a whole box nor a quad has no place: it is left out.
            KmlFeature overlay = readGroundOverlay();
            if (overlay.box || overlay.quad) into.push_back(std::move(overlay));
            return true;
        }
        if (name == QLatin1String("NetworkLink")) {
            into.push_back(readNetworkLink());
            return true;
        }
        return false;
    }

    // A link to another KML becomes a folder that holds the link's target in `href` until the
    // KMZ reader puts the linked document's features into it; a link left unfilled is dropped.
    KmlFeature readNetworkLink() {
        KmlFeature link(KmlFeature::Kind::folder);
        link.id = xml_.attributes().value(QLatin1String("id")).toString().toStdString();
        std::set<QString> seen;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (readHeader(link, seen)) continue;
            if (name == QLatin1String("open")) {
                link.open = parseFlag(text());
            } else if (name == QLatin1String("Link") || name == QLatin1String("Url")) {
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("href")) {
                        link.href = text().trimmed().toStdString();
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (link.href.empty()) link.href = kUnresolvableLink;
        return link;
    }

    // Name, visibility and description of any feature (the first of each); false for other
    // elements.
    bool readHeader(KmlFeature& feature, std::set<QString>& seen) {
        const auto name = xml_.name();
        const bool header = name == QLatin1String("name") ||
                            name == QLatin1String("description") ||
                            name == QLatin1String("visibility");
        if (!header) return false;
        if (!firstOf(seen, name)) {
            xml_.skipCurrentElement();
        } else if (name == QLatin1String("name")) {
            feature.name = text().toStdString();
        } else if (name == QLatin1String("description")) {
            feature.description = text().toStdString();
        } else {
            feature.visible = parseFlag(text());
        }
        return true;
    }

    KmlStyle readStyle() {
        KmlStyle style;
        const QString id = xml_.attributes().value(QLatin1String("id")).toString();
        if (!id.isEmpty()) style.id = id.toStdString();
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == QLatin1String("IconStyle")) {
                KmlIconStyle icon;
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("color")) {
                        icon.colour = parseColour(text());
                    } else if (xml_.name() == QLatin1String("scale")) {
                        icon.scale = parseNumber(text()).value_or(1);
                    } else if (xml_.name() == QLatin1String("Icon")) {
                        while (xml_.readNextStartElement()) {
                            if (xml_.name() == QLatin1String("href")) {
                                icon.href = text().trimmed().toStdString();
                            } else {
                                xml_.skipCurrentElement();
                            }
                        }
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
                style.icon = icon;
            } else if (name == QLatin1String("LineStyle")) {
                KmlLineStyle line;
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("color")) {
                        line.colour = parseColour(text()).value_or(line.colour);
                    } else if (xml_.name() == QLatin1String("width")) {
                        line.width = parseNumber(text()).value_or(1);
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
                style.line = line;
            } else if (name == QLatin1String("PolyStyle")) {
                KmlPolyStyle poly;
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("color")) {
                        poly.colour = parseColour(text()).value_or(poly.colour);
                    } else if (xml_.name() == QLatin1String("fill")) {
                        poly.fill = parseFlag(text());
                    } else if (xml_.name() == QLatin1String("outline")) {
                        poly.outline = parseFlag(text());
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
                style.poly = poly;
            } else if (name == QLatin1String("LabelStyle")) {
                KmlLabelStyle label;
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("color")) {
                        label.colour = parseColour(text()).value_or(label.colour);
                    } else if (xml_.name() == QLatin1String("scale")) {
                        label.scale = parseNumber(text()).value_or(1);
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
                style.label = label;
            } else {
                xml_.skipCurrentElement();
            }
        }
        return style;
    }

    void readStyleMap() {
        const std::string id =
            xml_.attributes().value(QLatin1String("id")).toString().toStdString();
        std::string normal;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("Pair")) {
                xml_.skipCurrentElement();
                continue;
            }
            QString key;
            QString url;
            while (xml_.readNextStartElement()) {
                if (xml_.name() == QLatin1String("key")) {
                    key = text().trimmed();
                } else if (xml_.name() == QLatin1String("styleUrl")) {
                    url = text().trimmed();
                } else if (xml_.name() == QLatin1String("Style")) {
                    // An inline style of the pair becomes a shared style of its own.
                    KmlStyle style = readStyle();
                    if (!style.id) style.id = id + "-inline-" + std::to_string(++inlineCount_);
                    url = QString::fromStdString(*style.id);
                    document_.styles.push_back(std::move(style));
                } else {
                    xml_.skipCurrentElement();
                }
            }
            if (key == QLatin1String("normal")) {
                if (url.startsWith(QLatin1Char('#'))) url.remove(0, 1);
                normal = url.toStdString();
            }
        }
        if (!id.empty() && !normal.empty()) document_.styleMaps.emplace_back(id, normal);
    }

    KmlFeature readPlacemark() {
        KmlFeature placemark(KmlFeature::Kind::placemark);
        placemark.id = featureId("pm");
        std::set<QString> seen;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (readHeader(placemark, seen)) continue;
            const bool first = firstOf(seen, name);
            if (name == QLatin1String("styleUrl") && first) {
                QString url = text();
                if (url.startsWith(QLatin1Char('#'))) url.remove(0, 1);
                if (!url.isEmpty()) placemark.styleUrl = url.toStdString();
            } else if (name == QLatin1String("Style") && first) {
                // A style with nothing the map draws (a balloon style alone) is no style.
                KmlStyle style = readStyle();
                if (style.hasSubStyle()) placemark.style = std::move(style);
            } else if (name == QLatin1String("ExtendedData") && first) {
                readExtendedData(placemark.extendedData);
            } else if (!placemark.geometry) {
                // The first child that is a geometry is the placemark's.
                placemark.geometry = readGeometry();
            } else {
                xml_.skipCurrentElement();
            }
        }
        return placemark;
    }

    // Every Data (its name and value) and SimpleData (its name and own text) at any depth; a
    // later entry of a name replaces the earlier one.
    void readExtendedData(std::vector<std::pair<std::string, std::string>>& into) {
        const Nesting level(depth_);
        const auto keep = [&into](std::string key, std::string value) {
            for (auto& entry : into) {
                if (entry.first == key) {
                    entry.second = std::move(value);
                    return;
                }
            }
            into.emplace_back(std::move(key), std::move(value));
        };
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            const QXmlStreamAttributes attributes = xml_.attributes();
            const bool named = attributes.hasAttribute(QLatin1String("name"));
            const std::string key = attributes.value(QLatin1String("name")).toString().toStdString();
            if (name == QLatin1String("SimpleData")) {
                const std::string value = text().toStdString();
                if (named) keep(key, value);
            } else if (name == QLatin1String("Data")) {
                std::optional<std::string> value;
                const Nesting inner(depth_);
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("value") && !value) {
                        value = text().toStdString();
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
                if (named && value) keep(key, *value);
            } else {
                readExtendedData(into);
            }
        }
    }

    // The "coordinates" of the element being read (the first such child), the rest passed over.
    std::vector<GeoPoint> readCoordinatesChild(bool* tessellate = nullptr) {
        std::vector<GeoPoint> points;
        bool found = false;
        std::set<QString> seen;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (name == QLatin1String("coordinates") && !found) {
                found = true;
                points = parseCoordinates(text());
            } else if (tessellate && name == QLatin1String("tessellate") && firstOf(seen, name)) {
                *tessellate = parseFlag(text());
            } else {
                xml_.skipCurrentElement();
            }
        }
        return points;
    }

    // A geometry element, or null (the element read past) for anything else and for a geometry
    // without points.
    std::unique_ptr<KmlGeometry> readGeometry() {
        const auto name = xml_.name();
        if (name == QLatin1String("Point")) {
            const std::vector<GeoPoint> points = readCoordinatesChild();
            if (points.empty()) return nullptr;
            return std::make_unique<KmlPoint>(kmlCoordinate(points.front()));
        }
        if (name == QLatin1String("LineString") || name == QLatin1String("LinearRing")) {
            bool tessellate = true;
            const std::vector<GeoPoint> points = readCoordinatesChild(&tessellate);
            if (points.empty()) return nullptr;
            return std::make_unique<KmlLineString>(ringOf(points), tessellate);
        }
        if (name == QLatin1String("Polygon")) return readPolygon();
        if (name == QLatin1String("MultiGeometry")) {
            const Nesting level(depth_);
            std::vector<std::unique_ptr<KmlGeometry>> members;
            while (xml_.readNextStartElement()) {
                if (auto member = readGeometry()) members.push_back(std::move(member));
            }
            if (members.empty()) return nullptr;
            // One member is that geometry itself.
            if (members.size() == 1) return std::move(members.front());
            auto multi = std::make_unique<KmlMultiGeometry>();
            multi->geometries = std::move(members);
            return multi;
        }
        xml_.skipCurrentElement();
        return nullptr;
    }

    // The outer ring from the first outerBoundaryIs (else a LinearRing right inside the
    // Polygon), the inner rings of three points or more, each without a repeated closing point.
    std::unique_ptr<KmlGeometry> readPolygon() {
        std::vector<GeoPoint> outer;
        std::vector<GeoPoint> direct;
        bool outerSeen = false;
        bool directSeen = false;
        bool tessellateSeen = false;
        bool tessellate = true;
        std::vector<KmlRing> inner;
        const auto ringsOf = [this](bool firstOnly) {
            std::vector<std::vector<GeoPoint>> rings;
            while (xml_.readNextStartElement()) {
                if (xml_.name() == QLatin1String("LinearRing") && (!firstOnly || rings.empty())) {
                    rings.push_back(readCoordinatesChild());
                } else {
                    xml_.skipCurrentElement();
                }
            }
            return rings;
        };
        while (xml_.readNextStartElement()) {
            const auto part = xml_.name();
            if (part == QLatin1String("tessellate") && !tessellateSeen) {
                tessellateSeen = true;
                tessellate = parseFlag(text());
            } else if (part == QLatin1String("outerBoundaryIs") && !outerSeen) {
                outerSeen = true;
                const auto rings = ringsOf(true);
                if (!rings.empty()) outer = rings.front();
            } else if (part == QLatin1String("innerBoundaryIs")) {
                for (const auto& ring : ringsOf(false)) {
                    if (ring.size() >= 3) inner.push_back(ringOf(dropClosingPoint(ring)));
                }
            } else if (part == QLatin1String("LinearRing") && !directSeen) {
                directSeen = true;
                direct = readCoordinatesChild();
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (outer.empty()) outer = std::move(direct);
        if (outer.empty()) return nullptr;
        return std::make_unique<KmlPolygon>(ringOf(dropClosingPoint(std::move(outer))),
                                            std::move(inner), tessellate);
    }

    KmlFeature readGroundOverlay() {
        KmlFeature overlay(KmlFeature::Kind::groundOverlay);
        overlay.id = featureId("go");
        std::set<QString> seen;
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            if (readHeader(overlay, seen)) continue;
            if (!firstOf(seen, name)) {
                xml_.skipCurrentElement();
            } else if (name == QLatin1String("color")) {
                overlay.colour = parseColour(text()).value_or(overlay.colour);
            } else if (name == QLatin1String("drawOrder")) {
                // Halves away from zero; what is no number is 0.
                const double order = std::round(parseNumber(text()).value_or(0));
                overlay.drawOrder = static_cast<int>(std::clamp(order, -2.0e9, 2.0e9));
            } else if (name == QLatin1String("Icon")) {
                bool hrefSeen = false;
                while (xml_.readNextStartElement()) {
                    if (xml_.name() == QLatin1String("href") && !hrefSeen) {
                        hrefSeen = true;
                        overlay.href = text().toStdString();
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
            } else if (name == QLatin1String("LatLonBox")) {
                // Taken only with all four edges; the rotation is 0 when it is missing.
                std::map<QString, double> edges;
                while (xml_.readNextStartElement()) {
                    const QString side = xml_.name().toString();
                    const std::optional<double> value = parseNumber(text());
                    if (value && !edges.count(side)) edges[side] = *value;
                }
                const auto edge = [&edges](const char* side) {
                    const auto it = edges.find(QString::fromLatin1(side));
                    return it == edges.end() ? std::optional<double>() : it->second;
                };
                if (edge("north") && edge("south") && edge("east") && edge("west")) {
                    overlay.box = KmlLatLonBox{*edge("north"), *edge("south"), *edge("east"),
                                               *edge("west"), edge("rotation").value_or(0)};
                }
            } else if (name == QLatin1String("LatLonQuad")) {
                const std::vector<GeoPoint> points = readCoordinatesChild();
                if (points.size() == 4) {
                    overlay.quad = std::array<GeoPoint, 4>{points[0], points[1], points[2], points[3]};
                }
            } else {
                xml_.skipCurrentElement();
            }
        }
        return overlay;
    }

    QXmlStreamReader xml_;
    KmlDocument document_;
    int inlineCount_ = 0;
    int depth_ = 0;
    // The document's counter of generated feature ids, shared by all prefixes.
    int idCounter_ = 0;
};

// KML bytes as text: strict UTF-8, or Latin-1 when they are not valid UTF-8 (whatever encoding
// the declaration names), without a leading byte-order mark.
QString decodeKmlText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

KmlDocument parseKmlText(const QByteArray& bytes) {
    return KmlParser(decodeKmlText(bytes)).parse();
}

void collectPoints(const KmlGeometry* geometry, std::vector<GeoPoint>& out) {
    if (!geometry) return;
    if (const auto* point = dynamic_cast<const KmlPoint*>(geometry)) {
        if (point->coordinate) out.push_back(*point->coordinate);
    } else if (const auto* line = dynamic_cast<const KmlLineString*>(geometry)) {
        for (const auto& c : line->coordinates) out.push_back(*c);
    } else if (const auto* polygon = dynamic_cast<const KmlPolygon*>(geometry)) {
        for (const auto& c : polygon->outerRing) out.push_back(*c);
        for (const auto& ring : polygon->innerRings) {
            for (const auto& c : ring) out.push_back(*c);
        }
    } else if (const auto* multi = dynamic_cast<const KmlMultiGeometry*>(geometry)) {
        for (const auto& member : multi->geometries) collectPoints(member.get(), out);
    }
}

// "z/x/y" from the three integers of a tile's key or entry path; none otherwise.
std::optional<std::array<long long, 3>> tileKeyParts(const std::string& key) {
    const QStringList parts = QString::fromStdString(key).split(QLatin1Char('/'));
    if (parts.size() != 3) return std::nullopt;
    std::array<long long, 3> values{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[static_cast<std::size_t>(i)] = parts[i].toLongLong(&ok);
        if (!ok) return std::nullopt;
    }
    return values;
}

// Removes the folders of network links that were not filled from the archive (links to the
// web, to missing entries, or back to a document already read).
void dropUnfilledLinks(std::vector<KmlFeature>& features) {
    std::erase_if(features, [](const KmlFeature& f) {
        return f.kind == KmlFeature::Kind::folder && !f.href.empty();
    });
    for (KmlFeature& f : features) {
        if (f.kind == KmlFeature::Kind::folder) dropUnfilledLinks(f.features);
    }
}

// The folder part of an archive path, with its closing "/"; empty at the top.
std::string archiveFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An archive path from an href written in a KML that lies in `folder`: backslashes become
// slashes, "." steps go and ".." steps climb; none for a URL, an absolute path or a path that
// climbs out of the archive.
std::optional<std::string> archivePathOf(const std::string& folder, std::string href) {
    std::replace(href.begin(), href.end(), '\\', '/');
    if (href.empty() || href.find("://") != std::string::npos || href.front() == '/' ||
        href.starts_with("data:")) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    const std::string joined = folder + href;
    std::size_t from = 0;
    while (from <= joined.size()) {
        const std::size_t to = std::min(joined.find('/', from), joined.size());
        const std::string part = joined.substr(from, to - from);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = to + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

std::string percentDecoded(const std::string& text) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

KmlDocument readKmz(std::span<const std::uint8_t> bytes) {
    try {
        ZipReader zip(bytes, kMaxKmzEntries);
        switch (checkDeclaredSizes(zip.entries(), {kMaxKmzEntryBytes, kMaxKmzTotalBytes})) {
            case ZipLimitBreach::entryTooLarge:
                throw KmlReadError("KMZ entry too large");
            case ZipLimitBreach::totalTooLarge:
                throw KmlReadError("KMZ too large");
            case ZipLimitBreach::none:
                break;
        }
        std::map<std::string, const ZipEntry*> byName;
        std::map<std::string, const ZipEntry*> byLowerName;
        const ZipEntry* kml = nullptr;
        std::string kmlPath;
        for (const ZipEntry& entry : zip.entries()) {
            if (entry.isFolder()) continue;
            std::string name = entry.name;
            while (name.starts_with("./")) name.erase(0, 2);
            byName.emplace(name, &entry);
            byLowerName.emplace(lower(name), &entry);
            const std::string low = lower(name);
            if (low == "doc.kml" || (!kml && low.ends_with(".kml"))) {
                kml = &entry;
                kmlPath = name;
            }
        }
        if (!kml) throw KmlReadError("KMZ এর ভেতরে কোনো KML নেই");
        const auto parseEntry = [&zip](const ZipEntry& entry) {
            const auto text = zip.read(entry);
            return parseKmlText(QByteArray(reinterpret_cast<const char*>(text.data()),
                                           static_cast<qsizetype>(text.size())));
        };
        KmlDocument document = parseEntry(*kml);

        // The entry an href names, relative to the folder of the KML that wrote it; as written,
        // then percent-decoded, each in its own spelling and then in any letter case. URLs and
        // absent entries give none.
        const auto entryOf =
            [&](const std::string& folder,
                const std::string& href) -> std::pair<const ZipEntry*, std::string> {
            for (const std::string& candidate : {href, percentDecoded(href)}) {
                const auto path = archivePathOf(folder, candidate);
                if (!path) continue;
                if (auto found = byName.find(*path); found != byName.end()) {
                    return {found->second, *path};
                }
                if (auto low = byLowerName.find(lower(*path)); low != byLowerName.end()) {
                    std::string name = low->second->name;
                    while (name.starts_with("./")) name.erase(0, 2);
                    return {low->second, name};
                }
            }
            return {nullptr, {}};
        };
        const auto entryBytes = [&](const std::string& folder,
                                    const std::string& href) -> KmlBytes {
            const ZipEntry* entry = entryOf(folder, href).first;
            if (!entry) return nullptr;
            return std::make_shared<const std::vector<std::uint8_t>>(zip.read(*entry));
        };
        // The detail tile folder gives the document's tiles back and leaves the features.
        auto& top = document.features;
        for (auto it = top.begin(); it != top.end();) {
            if (it->kind == KmlFeature::Kind::folder && it->id == georef::kDetailTilesFolderId) {
                for (const KmlFeature& tile : it->features) {
                    std::string path = tile.href;
                    if (!path.starts_with("tiles/") || !path.ends_with(".png")) continue;
                    const std::string key = path.substr(6, path.size() - 10);
                    if (!tileKeyParts(key)) continue;
                    if (auto data = entryBytes({}, path))
                        document.detailTiles.emplace_back(key, data);
                }
                it = top.erase(it);
            } else {
                ++it;
            }
        }

        // Pictures, relative to the KML that names them (an overlay of a linked document gets
        // the archive path as its href, since it now stands in the main document), and network
        // links that point inside the archive, each linked KML read once, into the link's
        // folder: a KMZ written by a GIS program or a super-overlay keeps its features and
        // tiles in such linked documents.
        std::set<const ZipEntry*> read{kml};
        const auto fill = [&](auto& self, std::vector<KmlFeature>& features,
                              const std::string& folder, bool linked, int depth) -> void {
            if (depth > kMaxMarkupNesting) throw KmlReadError("KML nested too deeply");
            for (KmlFeature& f : features) {
                if (f.kind == KmlFeature::Kind::groundOverlay) {
                    auto [entry, path] = entryOf(folder, f.href);
                    if (!entry && !folder.empty()) std::tie(entry, path) = entryOf({}, f.href);
                    if (!entry) continue;
                    f.image = std::make_shared<const std::vector<std::uint8_t>>(zip.read(*entry));
                    if (linked) f.href = path;
                } else if (f.kind == KmlFeature::Kind::folder && !f.href.empty()) {
                    const auto [entry, path] = entryOf(folder, f.href);
                    if (!entry || !lower(path).ends_with(".kml") || read.contains(entry) ||
                        read.size() > kMaxLinkedDocuments) {
                        continue;
                    }
                    read.insert(entry);
                    KmlDocument target = parseEntry(*entry);
                    for (KmlStyle& style : target.styles)
                        document.styles.push_back(std::move(style));
                    for (auto& map : target.styleMaps) document.styleMaps.push_back(std::move(map));
                    if (f.name.empty()) f.name = target.name;
                    f.features = std::move(target.features);
                    f.href.clear();
                    self(self, f.features, archiveFolderOf(path), true, depth + 1);
                } else if (f.kind == KmlFeature::Kind::folder) {
                    self(self, f.features, folder, linked, depth + 1);
                }
            }
        };
        fill(fill, document.features, archiveFolderOf(kmlPath), false, 1);
        dropUnfilledLinks(document.features);

        // An archive that gives nothing to show is refused rather than laid as an empty layer.
        const auto features = document.allFeatures();
        const bool shows = std::any_of(features.begin(), features.end(), [](const KmlFeature* f) {
            return f->kind != KmlFeature::Kind::folder;
        });
        if (!shows && document.detailTiles.empty()) {
            throw KmlReadError("KMZ এর ভেতরে কোনো ফিচার বা ওভারলে পাওয়া যায়নি");
        }
        return document;
    } catch (const ZipFormatError&) {
        throw KmlReadError("KMZ ফাইলটি খোলা যায়নি (zip নষ্ট)");
    }
}

// ---- writing ----

std::string trimmedNumber(double value) {
    std::string text = toStringAsFixed(value, 3);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

std::string fixed8(double value) {
    return toStringAsFixed(value, 8);
}

std::string pad(int blanks) {
    return std::string(static_cast<std::size_t>(blanks), ' ');
}

std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

std::string openWithId(const std::string& tag, const std::string& id) {
    return "<" + tag + " id=\"" + escapeKmlText(id) + "\">";
}

std::vector<GeoPoint> pointsOf(const KmlRing& ring) {
    std::vector<GeoPoint> points;
    points.reserve(ring.size());
    for (const auto& c : ring) points.push_back(*c);
    return points;
}

class KmlWriter {
  public:
    std::string take() { return std::move(out_); }

    void line(int indent, const std::string& text) { out_ += pad(indent) + text + "\n"; }

    void style(const KmlStyle& s, int i) {
        line(i, s.id ? openWithId("Style", *s.id) : std::string("<Style>"));
        if (s.icon) {
            line(i + 2, "<IconStyle>");
            if (s.icon->colour) line(i + 4, element("color", formatKmlColor(*s.icon->colour)));
            if (s.icon->scale != 1) line(i + 4, element("scale", trimmedNumber(s.icon->scale)));
            if (s.icon->href && !s.icon->href->empty()) {
                line(i + 4, "<Icon>" + element("href", escapeKmlText(*s.icon->href)) + "</Icon>");
            }
            line(i + 2, "</IconStyle>");
        }
        if (s.label) {
            line(i + 2, "<LabelStyle>");
            line(i + 4, element("color", formatKmlColor(s.label->colour)));
            line(i + 4, element("scale", trimmedNumber(s.label->scale)));
            line(i + 2, "</LabelStyle>");
        }
        if (s.line) {
            line(i + 2, "<LineStyle>");
            line(i + 4, element("color", formatKmlColor(s.line->colour)));
            line(i + 4, element("width", trimmedNumber(s.line->width)));
            line(i + 2, "</LineStyle>");
        }
        if (s.poly) {
            line(i + 2, "<PolyStyle>");
            line(i + 4, element("color", formatKmlColor(s.poly->colour)));
            line(i + 4, element("fill", s.poly->fill ? "1" : "0"));
            line(i + 4, element("outline", s.poly->outline ? "1" : "0"));
            line(i + 2, "</PolyStyle>");
        }
        line(i, "</Style>");
    }

    void header(const KmlFeature& f, int i) {
        if (!f.name.empty()) line(i + 2, element("name", escapeKmlText(f.name)));
        if (!f.visible) line(i + 2, "<visibility>0</visibility>");
        if (!f.description.empty()) {
            line(i + 2, element("description", escapeKmlText(f.description)));
        }
    }

    void geometry(const KmlGeometry* g, int i) {
        if (const auto* point = dynamic_cast<const KmlPoint*>(g)) {
            if (!point->coordinate) return;
            line(i, "<Point><coordinates>" + formatKmlCoordinate(*point->coordinate) +
                        "</coordinates></Point>");
        } else if (const auto* ls = dynamic_cast<const KmlLineString*>(g)) {
            line(i, "<LineString>");
            line(i + 2, element("tessellate", ls->tessellate ? "1" : "0"));
            line(i + 2, element("coordinates", formatKmlCoordinates(pointsOf(ls->coordinates))));
            line(i, "</LineString>");
        } else if (const auto* polygon = dynamic_cast<const KmlPolygon*>(g)) {
            line(i, "<Polygon>");
            line(i + 2, element("tessellate", polygon->tessellate ? "1" : "0"));
            const auto ring = [&](const char* boundary, const KmlRing& r) {
                line(i + 2, std::string("<") + boundary + "><LinearRing><coordinates>" +
                                formatKmlCoordinates(closeKmlRing(pointsOf(r))) +
                                "</coordinates></LinearRing></" + boundary + ">");
            };
            ring("outerBoundaryIs", polygon->outerRing);
            for (const auto& inner : polygon->innerRings) ring("innerBoundaryIs", inner);
            line(i, "</Polygon>");
        } else if (const auto* multi = dynamic_cast<const KmlMultiGeometry*>(g)) {
            line(i, "<MultiGeometry>");
            for (const auto& member : multi->geometries) geometry(member.get(), i + 2);
            line(i, "</MultiGeometry>");
        }
    }

    void feature(const KmlFeature& f, int i) {
        switch (f.kind) {
            case KmlFeature::Kind::folder:
                line(i, openWithId("Folder", f.id));
                header(f, i);
                if (!f.open) line(i + 2, "<open>0</open>");
                for (const KmlFeature& child : f.features) feature(child, i + 2);
                line(i, "</Folder>");
                break;
            case KmlFeature::Kind::placemark:
                line(i, openWithId("Placemark", f.id));
                header(f, i);
                if (f.styleUrl) line(i + 2, element("styleUrl", "#" + escapeKmlText(*f.styleUrl)));
                if (f.style && f.style->hasSubStyle()) {
                    KmlStyle copy = *f.style;
                    copy.id.reset();
                    style(copy, i + 2);
                }
                if (!f.extendedData.empty()) {
                    line(i + 2, "<ExtendedData>");
                    for (const auto& [name, value] : f.extendedData) {
                        line(i + 4, "<Data name=\"" + escapeKmlText(name) + "\">" +
                                        element("value", escapeKmlText(value)) + "</Data>");
                    }
                    line(i + 2, "</ExtendedData>");
                }
                if (f.geometry) geometry(f.geometry.get(), i + 2);
                line(i, "</Placemark>");
                break;
            case KmlFeature::Kind::groundOverlay:
                line(i, openWithId("GroundOverlay", f.id));
                header(f, i);
                if (f.colour != 0xFFFFFFFF) line(i + 2, element("color", formatKmlColor(f.colour)));
                if (f.drawOrder != 0)
                    line(i + 2, element("drawOrder", std::to_string(f.drawOrder)));
                line(i + 2, "<Icon>" + element("href", escapeKmlText(f.href)) + "</Icon>");
                if (f.quad) {
                    line(i + 2, "<gx:LatLonQuad>");
                    line(i + 4, element("coordinates",
                                        formatKmlCoordinates({f.quad->begin(), f.quad->end()})));
                    line(i + 2, "</gx:LatLonQuad>");
                } else if (f.box) {
                    line(i + 2, "<LatLonBox>");
                    line(i + 4, element("north", fixed8(f.box->north)));
                    line(i + 4, element("south", fixed8(f.box->south)));
                    line(i + 4, element("east", fixed8(f.box->east)));
                    line(i + 4, element("west", fixed8(f.box->west)));
                    if (f.box->rotation != 0) {
                        line(i + 4, element("rotation", trimmedNumber(f.box->rotation)));
                    }
                    line(i + 2, "</LatLonBox>");
                }
                line(i, "</GroundOverlay>");
                break;
        }
    }

  private:
    std::string out_;
};

struct ArchiveEntry {
    std::string name;
    KmlBytes bytes;
    bool deflate = false;
};

std::vector<std::uint8_t> packArchive(const std::vector<ArchiveEntry>& entries) {
    const std::time_t now = std::time(nullptr);
    std::vector<storage::ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const ArchiveEntry& entry : entries) {
        storage::ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = entry.name;
        packedEntry.bytes = {entry.bytes->data(), entry.bytes->size()};
        packedEntry.deflate = entry.deflate;
        packedEntry.level = 1;
        packedEntry.modified = now;
    }
    try {
        return storage::packZipArchive(packed);
    } catch (const storage::ZipWriteError& failure) {
        throw std::runtime_error(std::string("cannot write the KMZ: ") + failure.what());
    }
}

}  // namespace

// ---- model ----

std::unique_ptr<KmlGeometry> KmlMultiGeometry::copy() const {
    auto result = std::make_unique<KmlMultiGeometry>();
    for (const auto& member : geometries) result->geometries.push_back(member->copy());
    return result;
}

KmlStyle KmlStyle::mergedOver(const KmlStyle& inlineStyle, const KmlStyle* shared) {
    if (!shared) return inlineStyle;
    KmlStyle merged;
    merged.id = inlineStyle.id ? inlineStyle.id : shared->id;
    merged.icon = inlineStyle.icon ? inlineStyle.icon : shared->icon;
    merged.line = inlineStyle.line ? inlineStyle.line : shared->line;
    merged.poly = inlineStyle.poly ? inlineStyle.poly : shared->poly;
    merged.label = inlineStyle.label ? inlineStyle.label : shared->label;
    return merged;
}

KmlFeature::KmlFeature(const KmlFeature& other)
    : kind(other.kind),
      id(other.id),
      name(other.name),
      description(other.description),
      visible(other.visible),
      open(other.open),
      features(other.features),
      geometry(other.geometry ? other.geometry->copy() : nullptr),
      styleUrl(other.styleUrl),
      style(other.style),
      extendedData(other.extendedData),
      href(other.href),
      colour(other.colour),
      drawOrder(other.drawOrder),
      box(other.box),
      quad(other.quad),
      image(other.image) {}

KmlFeature& KmlFeature::operator=(const KmlFeature& other) {
    if (this != &other) {
        KmlFeature copy(other);
        *this = std::move(copy);
    }
    return *this;
}

std::optional<std::array<GeoPoint, 4>> KmlFeature::corners() const {
    if (quad) return quad;
    if (!box) return std::nullopt;
    const KmlLatLonBox& b = *box;
    std::array<GeoPoint, 4> plain{
        GeoPoint{b.south, b.west, std::nullopt}, GeoPoint{b.south, b.east, std::nullopt},
        GeoPoint{b.north, b.east, std::nullopt}, GeoPoint{b.north, b.west, std::nullopt}};
    if (b.rotation == 0) return plain;
    // Turned about the centre, with longitudes scaled to ground length at the centre latitude.
    const double cLat = (b.north + b.south) / 2;
    const double cLon = (b.east + b.west) / 2;
    const double k = std::cos(cLat * kPi / 180);
    const double r = b.rotation * kPi / 180;
    for (GeoPoint& p : plain) {
        const double dx = (p.longitude - cLon) * k;
        const double dy = p.latitude - cLat;
        const double x = dx * std::cos(r) - dy * std::sin(r);
        const double y = dx * std::sin(r) + dy * std::cos(r);
        p.longitude = cLon + (k != 0 ? x / k : x);
        p.latitude = cLat + y;
    }
    return plain;
}

const KmlStyle* KmlDocument::sharedStyle(const std::string& url) const {
    std::string id = url;
    if (id.starts_with('#')) id.erase(0, 1);
    for (int hop = 0; hop < 2; ++hop) {
        for (const KmlStyle& style : styles) {
            if (style.id == id) return &style;
        }
        const auto map = std::find_if(styleMaps.begin(), styleMaps.end(),
                                      [&](const auto& entry) { return entry.first == id; });
        if (map == styleMaps.end()) return nullptr;
        id = map->second;
    }
    return nullptr;
}

namespace {
template <class F, class Out>
void walk(F& features, Out& out) {
    for (auto& f : features) {
        out.push_back(&f);
        if (f.kind == KmlFeature::Kind::folder) walk(f.features, out);
    }
}
}  // namespace

std::vector<const KmlFeature*> KmlDocument::allFeatures() const {
    std::vector<const KmlFeature*> out;
    walk(features, out);
    return out;
}

std::vector<KmlFeature*> KmlDocument::allFeatures() {
    std::vector<KmlFeature*> out;
    walk(features, out);
    return out;
}

std::vector<GeoPoint> KmlDocument::allPoints() const {
    std::vector<GeoPoint> out;
    for (const KmlFeature* f : allFeatures()) {
        if (f->kind == KmlFeature::Kind::placemark) {
            collectPoints(f->geometry.get(), out);
        } else if (f->kind == KmlFeature::Kind::groundOverlay) {
            if (auto c = f->corners()) out.insert(out.end(), c->begin(), c->end());
        }
    }
    return out;
}

KmlDocument readKmlOrKmz(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K') return readKmz(bytes);
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t{'<'}) == bytes.end()) {
        throw KmlReadError("এটি KML বা KMZ ফাইল নয়");
    }
    KmlDocument document = parseKmlText(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<qsizetype>(bytes.size())));
    dropUnfilledLinks(document.features);
    return document;
}

// ---- writing ----

std::string escapeKmlText(const std::string& text) {
    return escapeMarkup(text, {.doubleQuote = true, .apostrophe = nullptr, .slash = nullptr});
}

std::string formatKmlColor(KmlColor colour) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (int shift : {24, 0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFF;
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

std::string formatKmlCoordinate(const GeoPoint& point) {
    return fixed8(point.longitude) + "," + fixed8(point.latitude) + "," +
           toStringAsFixed(point.altitude.value_or(0.0), 1);
}

std::string formatKmlCoordinates(const std::vector<GeoPoint>& points) {
    std::string out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) out += ' ';
        out += formatKmlCoordinate(points[i]);
    }
    return out;
}

std::vector<GeoPoint> closeKmlRing(const std::vector<GeoPoint>& points) {
    if (points.empty()) return points;
    const GeoPoint& first = points.front();
    const GeoPoint& last = points.back();
    if (first.latitude == last.latitude && first.longitude == last.longitude) return points;
    std::vector<GeoPoint> closed = points;
    closed.push_back(first);
    return closed;
}

std::string sniffImageExtension(std::span<const std::uint8_t> b) {
    if (b.size() >= 9 && b[0] == 0x89 && b[1] == 'P') return "png";
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return "jpg";
    if (b.size() >= 13 && b[8] == 'W' && b[9] == 'E') return "webp";
    if (b.size() >= 5 && b[0] == 'G' && b[1] == 'I') return "gif";
    return "png";
}

std::string writeKmlText(const KmlDocument& document) {
    KmlWriter w;
    w.line(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
    w.line(
        0,
        R"(<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">)");
    w.line(0, "<Document>");
    if (!document.name.empty()) w.line(2, element("name", escapeKmlText(document.name)));
    if (!document.description.empty()) {
        w.line(2, element("description", escapeKmlText(document.description)));
    }
    for (const KmlStyle& style : document.styles) w.style(style, 2);
    for (const KmlFeature& feature : document.features) w.feature(feature, 2);
    w.line(0, "</Document>");
    w.line(0, "</kml>");
    return w.take();
}

std::vector<std::uint8_t> buildKmzArchive(const KmlDocument& document) {
    KmlDocument copy = document;
    std::vector<ArchiveEntry> entries;
    std::set<std::string> used;
    int k = 0;
    for (KmlFeature* overlay : copy.allFeatures()) {
        if (overlay->kind != KmlFeature::Kind::groundOverlay || !overlay->image) continue;
        ++k;
        std::string name;
        const std::string& href = overlay->href;
        if (!href.empty() && href.find("://") == std::string::npos) {
            const std::string candidate = "files/" + href.substr(href.rfind('/') + 1);
            if (!used.contains(lower(candidate))) name = candidate;
        }
        if (name.empty()) {
            name =
                "files/overlay-" + std::to_string(k) + "." + sniffImageExtension(*overlay->image);
        }
        std::replace(name.begin(), name.end(), '\\', '/');
        used.insert(lower(name));
        overlay->href = name;
        entries.push_back({name, overlay->image, false});
    }
    std::string text = writeKmlText(copy);
    if (!copy.detailTiles.empty()) {
        std::vector<georef::KmzDetailTile> tiles;
        for (const auto& [key, bytes] : copy.detailTiles) {
            const auto parts = tileKeyParts(key);
            if (!parts || !bytes) throw std::invalid_argument("bad detail tile key: " + key);
            const auto& [z, x, y] = *parts;
            georef::KmzDetailTile tile{static_cast<int>(z), static_cast<int>(x),
                                       static_cast<int>(y), *bytes};
            entries.push_back({georef::detailTilePath(tile.z, tile.x, tile.y), bytes, false});
            tiles.push_back(std::move(tile));
        }
        const auto end = text.find("</Document>");
        if (end != std::string::npos) text.insert(end, georef::writeDetailTilesFolder(tiles));
    }
    entries.push_back({"doc.kml",
                       std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end()),
                       true});
    return packArchive(entries);
}

}  // namespace quillmark::easy
