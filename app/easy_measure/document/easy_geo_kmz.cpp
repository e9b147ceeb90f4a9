/*
 * Turns KML text and KMZ archives into a KmlDocument and writes such a document back as KML text
 * or as a KMZ. On reading, bytes are decoded to text, the text becomes a small element tree and
 * one parser walks that tree; for a KMZ the pictures, detail tiles and linked KML files are then
 * added from the archive. Between parsing and the last step a network link is a folder with a
 * non-empty href, and links still in that state at the end are removed. On writing, one writer
 * appends indented lines to a string; for a KMZ the pictures get their entry names on a copy of
 * the document first, because the text must name the same entries. Input that cannot be read is
 * reported as KmlFormatError.
 */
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
#include <regex>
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
// The ull suffix makes the shift a 64-bit one; the limit is 268,435,456 bytes. It is held against
// the size an entry declares, before any of it is unpacked.
constexpr std::uint64_t kMaxKmzEntryBytes = 256ull << 20;
constexpr std::uint64_t kMaxKmzTotalBytes = 512ull << 20;

// The target of a network link without an href: no archive entry has this name.
constexpr const char* kUnresolvableLink = "\x01";
// How many KML documents of one archive network links may bring in.
constexpr std::size_t kMaxLinkedDocuments = 20000;

// Each byte passes through unsigned char because std::tolower is undefined for the negative values
// a plain char may hold, as the bytes of UTF-8 names do. In the C locale just A to Z change, while
// normaliseKmzPath folds letters of other scripts too, so the two forms are not interchangeable as
// keys.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// ---- reading ----

// A KML colour, written aabbggrr ("#" in front allowed; six digits are opaque), as 0xAARRGGBB;
// none for any other text.
std::optional<KmlColor> colourOfText(const QString& text) {
    // Lower case from the start lets the digit check below test for a to f alone.
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('#'))) t.remove(0, 1);
    // Alpha stands first in the written form, so the opaque value goes in front: "0000ff" becomes
    // "ff0000ff", which is opaque red.
    if (t.size() == 6) t.prepend(QStringLiteral("ff"));
    // Eight hexadecimal digits and nothing else: the number reader would also take a "0x" or a
    // sign in front.
    if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                   (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        })) {
        return std::nullopt;
    }
    bool ok = false;
    // Eight hexadecimal digits fill exactly 32 bits, so this conversion cannot overflow.
    const std::uint32_t abgr = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // The written order is alpha, blue, green, red, and the result swaps red and blue. "7f0000ff"
    // gives a = 7f, b = 00, g = 00, r = ff and so 0x7FFF0000. formatKmlColor is the inverse.
    const std::uint32_t a = (abgr >> 24) & 0xFF;
    const std::uint32_t b = (abgr >> 16) & 0xFF;
    const std::uint32_t g = (abgr >> 8) & 0xFF;
    const std::uint32_t r = abgr & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A KML flag: an empty text and "1" are true, and "true" in any case; every other text is false.
// A missing element is true as well, so the readers start each flag at true.
bool parseFlag(const QString& text) {
    // Trimmed before the test, so an element holding blanks alone counts as empty and is true,
    // while "0", "no" and "2" are false.
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("1") ||
           t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "lon,lat[,alt]" tuples apart by white space; a blank after a comma stays inside its tuple.
// A tuple without a longitude and a latitude that read as numbers is left out.
std::vector<GeoPoint> pointsOfText(const QString& text) {
    // Both patterns are static, so they are compiled once and not for each coordinates element.
    static const QRegularExpression kCommaBlank(QStringLiteral(",\\s+"));
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    std::vector<GeoPoint> points;
    QString joined = text;
    // Joining comes before splitting, because the split is at white space: "90.4, 23.8 90.5,23.9"
    // becomes "90.4,23.8 90.5,23.9" and then two tuples. Without it the first tuple would fall
    // apart into "90.4," and "23.8".
    joined.replace(kCommaBlank, QStringLiteral(","));
    const QStringList tuples = joined.trimmed().split(kBlanks, Qt::SkipEmptyParts);
    for (const QString& tuple : tuples) {
        const QStringList parts = tuple.split(QLatin1Char(','));
        if (parts.size() < 2) continue;
        const auto lon = parseNumber(parts[0]);
        const auto lat = parseNumber(parts[1]);
        if (!lon || !lat) continue;
        // KML writes longitude first and GeoPoint takes latitude first, so the two change places
        // here: "90.4,23.8,5" is latitude 23.8, longitude 90.4, altitude 5.
        GeoPoint p{*lat, *lon, std::nullopt};
        // An altitude that does not read as a number leaves the altitude empty but keeps the
        // point.
        if (parts.size() >= 3) p.altitude = parseNumber(parts[2]);
        points.push_back(p);
    }
    return points;
}

// Keeps the order and the number of the points; pointsOf in the writing half is the way back.
KmlRing ringOf(const std::vector<GeoPoint>& points) {
    KmlRing ring;
    ring.reserve(points.size());
    for (const GeoPoint& p : points) ring.push_back(kmlCoordinate(p));
    return ring;
}

// The markup as a small element tree: elements by local name (a prefix such as "gx:" is passed
// over, declared or not) with their attributes, and text runs in the order they came. The tree
// is built without recursion; every walk over it recurses per level, so documents that nest
// deeper than the markup limit are refused while they are read.
struct XmlNode {
    QString name;                                         // local name; empty for a text run
    QString text;                                         // a text run's characters
    std::vector<std::pair<QString, QString>> attributes;  // qualified name, value
    std::vector<XmlNode> children;

    bool isElement() const { return !name.isEmpty(); }
    // Attribute names keep their prefix, unlike element names, so asking for "id" does not match a
    // prefixed attribute such as "xml:id".
    std::optional<QString> attribute(const char* key) const {
        for (const auto& [name, value] : attributes) {
            if (name == QLatin1String(key)) return value;
        }
        return std::nullopt;
    }
    // The first direct child element of that local name.
    const XmlNode* child(QLatin1String local) const {
        // Looks one level down and no further, so a Placemark's name is not taken from an element
        // nested deeper inside it.
        for (const XmlNode& c : children) {
            if (c.isElement() && c.name == local) return &c;
        }
        return nullptr;
    }
    // Walks depth first in document order, so the text "a", an element holding "c" and the text
    // "d" join to "acd". It recurses once per level, which the depth limit in readXmlTree keeps
    // bounded.
    void appendText(QString& out) const {
        for (const XmlNode& c : children) {
            if (c.isElement())
                c.appendText(out);
            else
                out += c.text;
        }
    }
    // All text inside, joined and trimmed.
    QString allText() const {
        // Trimming happens once on the joined text, so blanks between two runs stay and the outer
        // ones go.
        QString out;
        appendText(out);
        return out.trimmed();
    }
};

// How deep any element may lie, counted from the root; Documents, Folders and MultiGeometries
// (which the feature and geometry readers take one level per call) are held to the markup limit
// of their own.
constexpr int kMaxElementDepth = 4 * kMaxMarkupNesting;
// How many elements and text runs one document may hold: far beyond any real KML, and a bound
// on the memory the tree takes.
constexpr std::size_t kMaxXmlNodes = 5'000'000;

// These are the names on which parseKmlContainer and readKmlGeometry call themselves. An element
// kind that is to recurse there as well must be added here, or it falls under the wider general
// depth limit alone.
bool isContainer(QStringView local) {
    return local == QLatin1String("Document") || local == QLatin1String("Folder") ||
           local == QLatin1String("MultiGeometry");
}

// "gx:LatLonQuad" gives "LatLonQuad"; a name without a colon comes back as it is.
QString localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(QLatin1Char(':'));
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

// Builds the tree with a stack of the elements that are still open: a start element is appended to
// the innermost open one and pushed, an end element pops it, and text is appended without being
// pushed. Throws KmlFormatError for malformed markup and for a document past one of the limits; no
// partial tree is returned.
XmlNode readXmlTree(const QString& text) {
    QXmlStreamReader xml(text);
    // Prefixes are read as part of the name and dropped: a file that uses "gx:" without
    // declaring it is still read.
    xml.setNamespaceProcessing(false);
    XmlNode root;
    bool haveRoot = false;
    std::vector<XmlNode*> open;
    int containers = 0;
    std::vector<bool> containerAt;
    std::size_t nodes = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The count goes up before the comparison, so a document of exactly 5,000,000 nodes is
        // still read and the next node is refused.
        if ((token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Characters) &&
            ++nodes > kMaxXmlNodes) {
            throw KmlFormatError("KML too large");
        }
        if (token == QXmlStreamReader::StartElement) {
            const QString local = localName(xml.qualifiedName());
            const bool container = isContainer(local);
            // The stack holds the ancestors of the element being opened, so the root is tested
            // with a depth of 0 and the deepest accepted element has kMaxElementDepth - 1
            // ancestors. Containers are counted with the new one included, so exactly
            // kMaxMarkupNesting of them may be nested.
            if (static_cast<int>(open.size()) >= kMaxElementDepth ||
                (container && containers + 1 > kMaxMarkupNesting)) {
                throw KmlFormatError("KML nested too deeply");
            }
            XmlNode* node = nullptr;
            if (open.empty()) {
                node = &root;
                haveRoot = true;
            } else {
                // The stack keeps raw pointers into the child vectors. That holds because a vector
                // grows only while its owner is the innermost open element, when all its earlier
                // children are closed and off the stack; growth then moves nodes to which no stack
                // pointer refers.
                node = &open.back()->children.emplace_back();
            }
            node->name = local;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                node->attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            }
            open.push_back(node);
            // Runs in step with `open`, one flag per open element, so the end element knows
            // whether to lower the container count without comparing names again.
            containerAt.push_back(container);
            if (container) ++containers;
        } else if (token == QXmlStreamReader::EndElement) {
            if (containerAt.back()) --containers;
            containerAt.pop_back();
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            // One element's text may arrive in several runs, for instance around a comment or a
            // child element, so each run is kept as a node of its own and allText joins them.
            // Characters outside the root element have no parent and are passed over.
            XmlNode& run = open.back()->children.emplace_back();
            run.text = xml.text().toString();
        }
    }
    // atEnd is also true after a parse error, so the loop ends the same way for a broken document
    // and for a complete one; this test tells them apart.
    if (xml.hasError()) {
        throw KmlFormatError("KML পড়া যায়নি: " + xml.errorString().toStdString());
    }
    if (!haveRoot) throw KmlFormatError("KML পড়া যায়নি: no root element");
    return root;
}

// A child's text: absent without such a child.
std::optional<QString> kmlChildText(const XmlNode& element, const char* local) {
    // Keeps a missing child apart from an empty one: the first gives none, the second an empty
    // text. Callers that treat both alike add value_or.
    const XmlNode* c = element.child(QLatin1String(local));
    if (!c) return std::nullopt;
    return c->allText();
}

// None stands for a missing child, an empty one and one that is not a number alike, so a caller's
// value_or puts its default in all three cases.
std::optional<double> kmlChildNumber(const XmlNode& element, const char* local) {
    const auto text = kmlChildText(element, local);
    if (!text) return std::nullopt;
    return parseNumber(*text);
}

// A missing child is passed on as an empty text, which parseFlag reads as true. This is why the
// writer puts out visibility and open only when they are false.
bool kmlChildBool(const XmlNode& element, const char* local) {
    return parseFlag(kmlChildText(element, local).value_or(QString()));
}

// Accepts null, so the result of child() can be passed straight in; null, a missing coordinates
// child and a text without a readable tuple all give an empty list.
std::vector<GeoPoint> coordinatesOf(const XmlNode* element) {
    if (!element) return {};
    const auto text = kmlChildText(*element, "coordinates");
    if (!text) return {};
    return pointsOfText(*text);
}

// Reads one element tree into one KmlDocument. The document, the style map targets and the id
// counter are filled during parse and the document is moved out at its end, so an object serves
// for a single call.
class KmlParser {
  public:
    // Under a kml root the first Document, Folder, Placemark or GroundOverlay is read for
    // features; later siblings contribute only their styles. Any other root is itself taken as the
    // feature element, so a bare Placemark or Folder without the kml wrapper is read as well.
    KmlDocument parse(const XmlNode& root) {
        const XmlNode* top = &root;
        if (root.name == QLatin1String("kml")) {
            top = nullptr;
            for (const XmlNode& c : root.children) {
                if (c.name == QLatin1String("Document") || c.name == QLatin1String("Folder") ||
                    c.name == QLatin1String("Placemark") ||
                    c.name == QLatin1String("GroundOverlay")) {
                    top = &c;
                    break;
                }
            }
            // A kml root with no feature gives an empty document, its styles unread too.
            if (!top) return {};
        }
        for (const XmlNode& c : root.children) collectStyles(c);
        // Must follow the whole collection, because a StyleMap may stand in the file before the
        // Style it names.
        resolveStyleMaps();
        // A top Document gives its name and description to the result and its children become the
        // top features, so it leaves no folder of its own. A Document nested further down becomes
        // a folder, and any other top element is added as a single feature.
        if (top->name == QLatin1String("Document")) {
            document_.name = kmlChildText(*top, "name").value_or(QString()).toStdString();
            document_.description =
                kmlChildText(*top, "description").value_or(QString()).toStdString();
            for (const XmlNode& c : top->children) {
                if (c.isElement()) parseKmlContainer(c, document_.features);
            }
        } else {
            parseKmlContainer(*top, document_.features);
        }
        // The explicit move is needed because a member, unlike a local variable, would be copied
        // on return, here with the entire feature tree.
        return std::move(document_);
    }

  private:
    // Shared styles: every Style with an id and every StyleMap, at any depth, in document order.
    void collectStyles(const XmlNode& element) {
        // The walk also goes into Placemarks and style maps, so an inline Style that carries an id
        // becomes a shared style too.
        if (!element.isElement()) return;
        if (element.name == QLatin1String("Style")) {
            KmlStyle style = readKmlStyle(element);
            if (style.id && !style.id->empty()) putStyle(std::move(style));
        } else if (element.name == QLatin1String("StyleMap")) {
            readStyleMap(element);
        }
        for (const XmlNode& c : element.children) collectStyles(c);
    }

    // The last definition of an id wins but keeps the place of the first. Together with the test
    // in resolveStyleMaps this keeps the ids in the parsed style list unique.
    void putStyle(KmlStyle style) {
        for (KmlStyle& existing : document_.styles) {
            if (existing.id == style.id) {
                existing = std::move(style);
                return;
            }
        }
        document_.styles.push_back(std::move(style));
    }

    bool hasStyle(const std::string& id) const {
        return std::any_of(document_.styles.begin(), document_.styles.end(),
                           [&id](const KmlStyle& s) { return s.id == id; });
    }

    // A style map's normal pair: a style URL is remembered as its target, an inline style is
    // stored under the map's own id at once. The id may be empty; without one the map is passed.
    void readStyleMap(const XmlNode& element) {
        const auto id = element.attribute("id");
        if (!id) return;
        const std::string mapId = id->toStdString();
        for (const XmlNode& pair : element.children) {
            if (pair.name != QLatin1String("Pair")) continue;
            // A Pair without a key counts as the normal one; pairs with another key, such as
            // "highlight", are passed over.
            const QString key = kmlChildText(pair, "key").value_or(QStringLiteral("normal"));
            if (key != QLatin1String("normal")) continue;
            if (const auto url = kmlChildText(pair, "styleUrl")) {
                QString target = *url;
                if (target.startsWith(QLatin1Char('#'))) target.remove(0, 1);
                // A second normal pair for the same map id replaces the target and keeps the map's
                // first position, which matters because resolveStyleMaps works through the targets
                // in this order.
                const auto known =
                    std::find_if(targets_.begin(), targets_.end(),
                                 [&mapId](const auto& entry) { return entry.first == mapId; });
                if (known != targets_.end())
                    known->second = target.toStdString();
                else
                    targets_.emplace_back(mapId, target.toStdString());
            } else if (const XmlNode* inlineStyle = pair.child(QLatin1String("Style"))) {
                KmlStyle style = readKmlStyle(*inlineStyle);
                // Stored under the map's id, the style makes hasStyle true for it, so a target
                // remembered for the same id is skipped later in resolveStyleMaps.
                style.id = mapId;
                putStyle(std::move(style));
            }
        }
    }

    // Each style map takes a copy of its target under its own id, unless a style of that id
    // is there already; a map that targets a map finds it only when that one came earlier.
    void resolveStyleMaps() {
        // With a Style "s1" and a map "m1" whose normal pair is "#s1", the list gains a copy of s1
        // with the id "m1", and a placemark that refers to "m1" finds it like any other style. A
        // target that names no known style adds nothing.
        for (const auto& [mapId, target] : targets_) {
            if (hasStyle(mapId)) continue;
            for (const KmlStyle& style : document_.styles) {
                if (style.id == target) {
                    // The push may move the very vector this loop walks, so the break right after
                    // it is required. copyWith has produced a separate value by then, so `style`
                    // is not read once the vector has grown.
                    document_.styles.push_back(style.copyWith(mapId));
                    break;
                }
            }
        }
    }

    // An id in the file is taken as it stands and does not use up a number. The counter is shared
    // by the prefixes, so a placemark, a folder and an overlay without ids, read in that order,
    // become "pm-1", "folder-2" and "go-3"; a folder takes its number before its children do.
    std::string featureId(const XmlNode& element, const char* prefix) {
        if (const auto id = element.attribute("id")) return id->toStdString();
        return std::string(prefix) + "-" + std::to_string(++idCounter_);
    }

    // A missing name or description becomes an empty text, which the writer's header leaves out
    // again.
    void readHeader(const XmlNode& element, KmlFeature& feature) {
        feature.name = kmlChildText(element, "name").value_or(QString()).toStdString();
        feature.description =
            kmlChildText(element, "description").value_or(QString()).toStdString();
        feature.visible = kmlChildBool(element, "visibility");
    }

    void parseKmlContainer(const XmlNode& element, std::vector<KmlFeature>& into) {
        // Elements that match no branch, such as name, Style or LookAt, are passed over without an
        // error. The caller can therefore hand over every child of a folder without sorting out
        // the features first.
        const QString& name = element.name;
        if (name == QLatin1String("Folder") || name == QLatin1String("Document")) {
            KmlFeature folder(KmlFeature::Kind::folder);
            folder.id = featureId(element, "folder");
            readHeader(element, folder);
            folder.open = kmlChildBool(element, "open");
            for (const XmlNode& c : element.children) {
                if (c.isElement()) parseKmlContainer(c, folder.features);
            }
            into.push_back(std::move(folder));
        } else if (name == QLatin1String("Placemark")) {
            into.push_back(readKmlPlacemark(element));
        } else if (name == QLatin1String("GroundOverlay")) {
            KmlFeature overlay = readKmlGroundOverlay(element);
            // An overlay with neither a whole box nor a quad has no place: it is left out.
            if (overlay.box || overlay.quad) into.push_back(std::move(overlay));
        } else if (name == QLatin1String("NetworkLink")) {
            into.push_back(readNetworkLink(element));
        }
    }

    // A link to another KML becomes a folder that holds the link's target in `href` until the
    // KMZ reader puts the linked document's features into it; a link left unfilled is dropped.
    KmlFeature readNetworkLink(const XmlNode& element) {
        KmlFeature link(KmlFeature::Kind::folder);
        // No id is generated here: a link without one keeps an empty id and leaves the counter
        // alone.
        link.id = element.attribute("id").value_or(QString()).toStdString();
        readHeader(element, link);
        link.open = kmlChildBool(element, "open");
        const XmlNode* target = element.child(QLatin1String("Link"));
        // Link is preferred and the older element name Url is tried only when there is no Link.
        if (!target) target = element.child(QLatin1String("Url"));
        if (target) link.href = kmlChildText(*target, "href").value_or(QString()).toStdString();
        // A non-empty href is the one mark that tells a link from an ordinary folder. Left empty,
        // a link without a target would pass dropUnfilledLinks and stay behind as an empty folder.
        if (link.href.empty()) link.href = kUnresolvableLink;
        return link;
    }

    // A sub-style is set only when its element is present, even if that element is empty.
    // mergedOver relies on this to tell a sub-style that is absent from one that holds default
    // values.
    static KmlStyle readKmlStyle(const XmlNode& element) {
        KmlStyle style;
        if (const auto id = element.attribute("id")) style.id = id->toStdString();
        if (const XmlNode* e = element.child(QLatin1String("IconStyle"))) {
            KmlIconStyle icon;
            // The icon's colour is optional and stays empty when missing or unreadable, and the
            // writer then puts out no colour. The line, polygon and label colours below fall back
            // to the default of their struct instead.
            if (const auto text = kmlChildText(*e, "color")) icon.colour = colourOfText(*text);
            icon.scale = kmlChildNumber(*e, "scale").value_or(1);
            if (const XmlNode* i = e->child(QLatin1String("Icon"))) {
                if (const auto href = kmlChildText(*i, "href")) icon.href = href->toStdString();
            }
            style.icon = icon;
        }
        if (const XmlNode* e = element.child(QLatin1String("LineStyle"))) {
            KmlLineStyle line;
            if (const auto text = kmlChildText(*e, "color")) {
                line.colour = colourOfText(*text).value_or(line.colour);
            }
            line.width = kmlChildNumber(*e, "width").value_or(1);
            style.line = line;
        }
        if (const XmlNode* e = element.child(QLatin1String("PolyStyle"))) {
            KmlPolyStyle poly;
            if (const auto text = kmlChildText(*e, "color")) {
                poly.colour = colourOfText(*text).value_or(poly.colour);
            }
            // Both flags are true when their element is missing, so a PolyStyle that gives just a
            // colour is filled and outlined.
            poly.fill = kmlChildBool(*e, "fill");
            poly.outline = kmlChildBool(*e, "outline");
            style.poly = poly;
        }
        if (const XmlNode* e = element.child(QLatin1String("LabelStyle"))) {
            KmlLabelStyle label;
            if (const auto text = kmlChildText(*e, "color")) {
                label.colour = colourOfText(*text).value_or(label.colour);
            }
            label.scale = kmlChildNumber(*e, "scale").value_or(1);
            style.label = label;
        }
        return style;
    }

    KmlFeature readKmlPlacemark(const XmlNode& element) {
        KmlFeature placemark(KmlFeature::Kind::placemark);
        placemark.id = featureId(element, "pm");
        readHeader(element, placemark);
        // An empty styleUrl is treated as none. The leading "#" is taken off, so "#s1" is held as
        // "s1"; the writer puts it back.
        if (auto url = kmlChildText(element, "styleUrl"); url && !url->isEmpty()) {
            if (url->startsWith(QLatin1Char('#'))) url->remove(0, 1);
            placemark.styleUrl = url->toStdString();
        }
        if (const XmlNode* s = element.child(QLatin1String("Style"))) {
            // A style with nothing the map draws (a balloon style alone) is no style.
            KmlStyle style = readKmlStyle(*s);
            if (style.hasSubStyle()) placemark.style = std::move(style);
        }
        if (const XmlNode* data = element.child(QLatin1String("ExtendedData"))) {
            readExtendedData(*data, placemark.extendedData);
        }
        // The first child that yields a geometry is taken and the rest are ignored. A geometry
        // without readable points yields null, so it does not block a usable one after it.
        for (const XmlNode& c : element.children) {
            if (!c.isElement()) continue;
            if (auto geometry = readKmlGeometry(c)) {
                placemark.geometry = std::move(geometry);
                break;
            }
        }
        return placemark;
    }

    // Every Data (its name and value) and SimpleData (its name and own text) at any depth; a
    // later entry of a name replaces the earlier one.
    static void readExtendedData(const XmlNode& element,
                                 std::vector<std::pair<std::string, std::string>>& into) {
        // Replacing in place keeps the position of the first entry of a name, so the order of the
        // list is the order in which names were first met.
        const auto keep = [&into](std::string key, std::string value) {
            for (auto& entry : into) {
                if (entry.first == key) {
                    entry.second = std::move(value);
                    return;
                }
            }
            into.emplace_back(std::move(key), std::move(value));
        };
        for (const XmlNode& c : element.children) {
            if (!c.isElement()) continue;
            const auto key = c.attribute("name");
            if (c.name == QLatin1String("Data") && key) {
                // A Data element without a value child is passed over and does not clear an
                // earlier entry of its name.
                if (const auto value = kmlChildText(c, "value")) {
                    keep(key->toStdString(), value->toStdString());
                }
            } else if (c.name == QLatin1String("SimpleData") && key) {
                keep(key->toStdString(), c.allText().toStdString());
            }
            // Going down into each child finds SimpleData inside a SchemaData, whatever elements
            // lie between.
            readExtendedData(c, into);
        }
    }

    // A geometry element, or null for anything else and for a geometry without points.
    static std::unique_ptr<KmlGeometry> readKmlGeometry(const XmlNode& element) {
        // Also serves as the test for whether an element is a geometry at all: readKmlPlacemark
        // tries it on each child, and null means that the child is something else or has no
        // points.
        const QString& name = element.name;
        if (name == QLatin1String("Point")) {
            const std::vector<GeoPoint> points = coordinatesOf(&element);
            if (points.empty()) return nullptr;
            // Further tuples in a Point are ignored.
            return std::make_unique<KmlPoint>(kmlCoordinate(points.front()));
        }
        // A LinearRing outside a polygon is read as a line. Its closing point is kept, since the
        // line would otherwise lose its last segment.
        if (name == QLatin1String("LineString") || name == QLatin1String("LinearRing")) {
            const std::vector<GeoPoint> points = coordinatesOf(&element);
            if (points.empty()) return nullptr;
            return std::make_unique<KmlLineString>(ringOf(points),
                                                   kmlChildBool(element, "tessellate"));
        }
        if (name == QLatin1String("Polygon")) return readPolygon(element);
        if (name == QLatin1String("MultiGeometry")) {
            std::vector<std::unique_ptr<KmlGeometry>> members;
            for (const XmlNode& c : element.children) {
                if (!c.isElement()) continue;
                // Members without points are left out here, so a nested MultiGeometry whose own
                // members are all empty disappears as well.
                if (auto member = readKmlGeometry(c)) members.push_back(std::move(member));
            }
            if (members.empty()) return nullptr;
            // One member is that geometry itself.
            if (members.size() == 1) return std::move(members.front());
            auto multi = std::make_unique<KmlMultiGeometry>();
            multi->geometries = std::move(members);
            return multi;
        }
        return nullptr;
    }

    // The outer ring from the first outerBoundaryIs (else a LinearRing right inside the
    // Polygon), the inner rings of three points or more, each without a repeated closing point.
    static std::unique_ptr<KmlGeometry> readPolygon(const XmlNode& element) {
        std::vector<GeoPoint> outer;
        if (const XmlNode* boundary = element.child(QLatin1String("outerBoundaryIs"))) {
            outer = coordinatesOf(boundary->child(QLatin1String("LinearRing")));
        }
        // Also reached when outerBoundaryIs is present but holds no readable point.
        if (outer.empty()) outer = coordinatesOf(element.child(QLatin1String("LinearRing")));
        if (outer.empty()) return nullptr;
        std::vector<KmlRing> inner;
        for (const XmlNode& boundary : element.children) {
            if (boundary.name != QLatin1String("innerBoundaryIs")) continue;
            for (const XmlNode& ring : boundary.children) {
                if (ring.name != QLatin1String("LinearRing")) continue;
                const std::vector<GeoPoint> points = coordinatesOf(&ring);
                // The count is taken before the closing point goes, and at least three points
                // still remain: a closed triangle of four tuples becomes three, and a ring of
                // exactly three tuples is too short for dropClosingPoint to shorten.
                if (points.size() >= 3) inner.push_back(ringOf(dropClosingPoint(points)));
            }
        }
        return std::make_unique<KmlPolygon>(ringOf(dropClosingPoint(std::move(outer))),
                                            std::move(inner), kmlChildBool(element, "tessellate"));
    }

    KmlFeature readKmlGroundOverlay(const XmlNode& element) {
        KmlFeature overlay(KmlFeature::Kind::groundOverlay);
        overlay.id = featureId(element, "go");
        if (const XmlNode* icon = element.child(QLatin1String("Icon"))) {
            overlay.href = kmlChildText(*icon, "href").value_or(QString()).toStdString();
        }
        readHeader(element, overlay);
        if (const auto text = kmlChildText(element, "color")) {
            overlay.colour = colourOfText(*text).value_or(overlay.colour);
        }
        // Rounding turns 2.5 into 3 and -2.5 into -3. The clamp keeps the value inside the range
        // of a 32-bit int, because converting a double beyond it is undefined: an order of 3e9
        // becomes 2,000,000,000.
        if (const auto order = kmlChildNumber(element, "drawOrder")) {
            // Halves away from zero.
            overlay.drawOrder = static_cast<int>(std::clamp(std::round(*order), -2.0e9, 2.0e9));
        }
        if (const XmlNode* box = element.child(QLatin1String("LatLonBox"))) {
            const auto north = kmlChildNumber(*box, "north");
            const auto south = kmlChildNumber(*box, "south");
            const auto east = kmlChildNumber(*box, "east");
            const auto west = kmlChildNumber(*box, "west");
            // All four sides are needed; a box with one missing or unreadable is not set, and only
            // the rotation has a default.
            if (north && south && east && west) {
                overlay.box = KmlLatLonBox{*north, *south, *east, *west,
                                           kmlChildNumber(*box, "rotation").value_or(0)};
            }
        }
        // Written as gx:LatLonQuad in files, it is found here because the tree drops prefixes. An
        // overlay may end up with both a box and a quad; corners() and the writer then use the
        // quad.
        if (const XmlNode* quad = element.child(QLatin1String("LatLonQuad"))) {
            const std::vector<GeoPoint> points = coordinatesOf(quad);
            if (points.size() == 4) {
                overlay.quad = std::array<GeoPoint, 4>{points[0], points[1], points[2], points[3]};
            }
        }
        return overlay;
    }

    // Its style list is also what putStyle, hasStyle and resolveStyleMaps search while the parse
    // is running.
    KmlDocument document_;
    // Style maps and the id their normal pair names, in the order they were first met.
    std::vector<std::pair<std::string, std::string>> targets_;
    // The document's counter of generated feature ids, shared by all prefixes.
    int idCounter_ = 0;
};

}  // namespace

std::optional<KmlColor> parseKmlColor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return colourOfText(QString::fromStdString(*text));
}

// A missing text gives an empty list, the same as a text without a readable tuple.
std::vector<GeoPoint> parseKmlCoordinates(const std::optional<std::string>& text) {
    if (!text) return {};
    return pointsOfText(QString::fromStdString(*text));
}

// Compares latitude and longitude exactly and ignores altitude. A, B, C, A becomes A, B, C, but A,
// B, A stays as it is, since a list of fewer than four points is not shortened. At most one point
// is removed; closeKmlRing puts it back on writing.
std::vector<GeoPoint> dropClosingPoint(std::vector<GeoPoint> points) {
    if (points.size() >= 4 && points.back().latitude == points.front().latitude &&
        points.back().longitude == points.front().longitude) {
        points.pop_back();
    }
    return points;
}

// Goes by the id alone, whatever the feature's name or kind.
bool isDetailTileFolder(const KmlFeature& feature) {
    return feature.id == georef::kDetailTilesFolderId;
}

std::array<GeoPoint, 4> KmlLatLonBox::corners() const { return latLonBoxCorners(*this); }

// The corners come in the order south-west, south-east, north-east, north-west before any turn,
// and each keeps its place in the array when the box is turned.
std::array<GeoPoint, 4> latLonBoxCorners(const KmlLatLonBox& b) {
    std::array<GeoPoint, 4> out{
        GeoPoint{b.south, b.west, std::nullopt}, GeoPoint{b.south, b.east, std::nullopt},
        GeoPoint{b.north, b.east, std::nullopt}, GeoPoint{b.north, b.west, std::nullopt}};
    // Returns the edges untouched, without the rounding that the turn would bring in.
    if (b.rotation == 0) return out;
    // Turned about the centre, with longitudes scaled to ground length at the centre latitude.
    const double cLat = (b.north + b.south) / 2;
    const double cLon = (b.east + b.west) / 2;
    // A degree of longitude is shorter than one of latitude by this factor, so without it a turned
    // box would be skewed. Box 59 to 61 north, 8 to 12 east, rotation 90: the centre is 60, 10 and
    // k is 0.5. The south-west corner has dx = -2 * 0.5 = -1 and dy = -1, turns to x = 1, y = -1,
    // and lands at longitude 10 + 1 / 0.5 = 12, latitude 59. Positive angles thus turn
    // counter-clockwise.
    const double k = std::cos(cLat * kPi / 180);
    const double r = b.rotation * kPi / 180;
    for (GeoPoint& p : out) {
        const double dx = (p.longitude - cLon) * k;
        const double dy = p.latitude - cLat;
        const double x = dx * std::cos(r) - dy * std::sin(r);
        const double y = dx * std::sin(r) + dy * std::cos(r);
        // Dividing by k turns ground length back into degrees of longitude; the test avoids a
        // division by zero.
        p.longitude = cLon + (k != 0 ? x / k : x);
        p.latitude = cLat + y;
    }
    return out;
}

KmlDocument parseKmlDocument(const std::string& text) {
    QString markup = QString::fromStdString(text);
    // An XML declaration has to be the very first thing in the text, so a byte order mark in front
    // of it is taken off.
    if (markup.startsWith(QChar(0xFEFF))) markup.remove(0, 1);
    // A new parser for each text, so styles, map targets and the id counter start afresh for each
    // linked document as well.
    return KmlParser().parse(readXmlTree(markup));
}

// Backslashes are changed first, so that a leading ".\" is recognised as "./" afterwards. A name
// written as ".\Files\A.PNG" becomes "files/a.png". A ".." step is left in place; archivePathOf is
// the function that resolves those.
std::string normaliseKmzPath(const std::string& path) {
    QString text = QString::fromStdString(path);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text = text.trimmed();
    while (text.startsWith(QLatin1String("./"))) text.remove(0, 2);
    while (text.startsWith(QLatin1Char('/'))) text.remove(0, 1);
    return text.toLower().toStdString();
}

std::string decodeKmlText(std::span<const std::uint8_t> bytes) {
    const char* data = reinterpret_cast<const char*>(bytes.data());
    const auto size = static_cast<qsizetype>(bytes.size());
    // Stateless mode also makes a sequence cut off at the end of the bytes count as an error,
    // instead of being held back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object, and storing it in a QString is what runs the conversion.
    // hasError says nothing of use before that, so the two steps must stay in this order.
    const QString text = utf8.decode(QByteArrayView(data, size));
    if (!utf8.hasError()) return std::string(data, bytes.size());
    // Latin-1 gives a character to each byte value, so this fallback cannot fail; the byte E9, for
    // example, becomes é. The encoding named in the XML declaration is not consulted.
    return QString::fromLatin1(data, size).toStdString();
}

namespace {

// Null is accepted, since a placemark may have no geometry.
void collectPoints(const KmlGeometry* geometry, std::vector<GeoPoint>& out) {
    if (!geometry) return;
    const std::vector<GeoPoint> points = geometry->points();
    out.insert(out.end(), points.begin(), points.end());
}

// "z/x/y" from the three integers of a tile's key or entry path; none otherwise.
std::optional<std::array<long long, 3>> tileKeyParts(const std::string& key) {
    const QStringList parts = QString::fromStdString(key).split(QLatin1Char('/'));
    // Empty parts are kept by the split, so "16//5" has three parts and fails on the middle one,
    // while "16/5" fails here. "16/49000/28000" gives 16, 49000 and 28000.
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
    // Must run after links have been filled, because filling one clears its href. Removing first
    // also means that the loop below goes down only into folders that stay.
    std::erase_if(features, [](const KmlFeature& f) {
        return f.kind == KmlFeature::Kind::folder && !f.href.empty();
    });
    for (KmlFeature& f : features) {
        if (f.kind == KmlFeature::Kind::folder) dropUnfilledLinks(f.features);
    }
}

// The folder part of an archive path, with its closing "/"; empty at the top.
std::string archiveFolderOf(const std::string& path) {
    // "a/b/doc.kml" gives "a/b/" and "doc.kml" gives an empty text, so the result can be put
    // straight in front of an href.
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
    // From folder "files/sub/" and href "../img/a.png" the joined text is
    // "files/sub/../img/a.png": "files" and "sub" are pushed, ".." takes "sub" off, and the result
    // is "files/img/a.png".
    std::vector<std::string> parts;
    const std::string joined = folder + href;
    std::size_t from = 0;
    while (from <= joined.size()) {
        // Without a further slash find returns npos, which min cuts to the length, so the last
        // part is taken too; `from` then passes the end and the loop stops. A trailing slash gives
        // an empty last part, which is skipped.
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

// "My%20Map.png" becomes "My Map.png". Callers try the text as written first, so an entry whose
// real name contains "%20" is still found.
std::string percentDecoded(const std::string& text) {
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// An entry's bytes with its checksum not held against it: a KMZ is read as Google Earth reads
// it, and an entry that unpacks whole to its declared size is taken. Every other damage refuses
// the archive.
std::vector<std::uint8_t> unpackUnchecked(const ZipReader& zip, const ZipEntry& entry) {
    std::vector<std::uint8_t> bytes;
    // The declared size is no more than a claim in the archive, so at most 64 MiB is reserved on
    // its word. A larger entry grows the vector as its chunks arrive.
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entry.size, 64u << 20)));
    ZipEntryReader reader(zip, entry);
    try {
        // An empty chunk marks the end of the entry.
        for (auto chunk = reader.next(); !chunk.empty(); chunk = reader.next()) {
            bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        }
    } catch (const ZipFormatError&) {
        // The size is checked before the checksum: a whole entry failed on its checksum alone.
        if (bytes.size() != entry.size) throw;
    }
    return bytes;
}

}  // namespace

// Works in a fixed order: check declared sizes, index the entries, parse the main KML, swap the
// detail tile folder for the tiles, fill in pictures and linked documents, then drop the links
// that stayed unfilled. The result holds its own copies of the bytes it needs, so the input may go
// away afterwards.
KmlDocument readKmz(std::span<const std::uint8_t> bytes) {
    try {
        ZipReader zip(bytes, kMaxKmzEntries);
        // Checked over the whole archive before the first entry is unpacked, so an archive over a
        // limit is refused without the memory being taken.
        switch (checkDeclaredSizes(zip.entries(), {kMaxKmzEntryBytes, kMaxKmzTotalBytes})) {
            case ZipLimitBreach::entryTooLarge:
                throw KmlFormatError("KMZ entry too large");
            case ZipLimitBreach::totalTooLarge:
                throw KmlFormatError("KMZ too large");
            case ZipLimitBreach::none:
                break;
        }
        // The three maps hold pointers to the entries of `zip`, which therefore has to outlive
        // them. They differ in how they match: by exact path, by path in any letter case, and by
        // the normalised form used for pictures.
        std::map<std::string, const ZipEntry*> byName;
        std::map<std::string, const ZipEntry*> byLowerName;
        // Every file entry by its normalised name, a later entry taking an earlier one's place.
        std::map<std::string, const ZipEntry*> byNormalName;
        const ZipEntry* kml = nullptr;
        bool docKml = false;
        for (const ZipEntry& entry : zip.entries()) {
            if (entry.isFolder()) continue;
            std::string name = entry.name;
            while (name.starts_with("./")) name.erase(0, 2);
            // emplace does not overwrite, so the first entry of a name is kept in these two maps,
            // in contrast to the assignment for byNormalName.
            byName.emplace(name, &entry);
            byLowerName.emplace(lower(name), &entry);
            byNormalName[normaliseKmzPath(entry.name)] = &entry;
            // "doc.kml" at the top is the archive's KML; without it, the first KML file.
            const std::string low = lower(entry.name);
            // A "doc.kml" replaces a KML file found earlier, and the flag keeps the first one from
            // being replaced by another. With "a.kml" before "doc.kml" the choice moves from the
            // first to the second.
            if (!docKml && low == "doc.kml") {
                kml = &entry;
                docKml = true;
            } else if (!kml && low.ends_with(".kml")) {
                kml = &entry;
            }
        }
        if (!kml) throw KmlFormatError("KMZ এর ভেতরে কোনো KML নেই");
        std::string kmlPath = kml->name;
        while (kmlPath.starts_with("./")) kmlPath.erase(0, 2);
        const auto parseEntry = [&zip](const ZipEntry& entry) {
            return parseKmlDocument(decodeKmlText(unpackUnchecked(zip, entry)));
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
                    // Gives back the entry's own spelling and not the href's, because the caller
                    // uses this path as the overlay's new href and as the base folder for further
                    // links.
                    std::string name = low->second->name;
                    while (name.starts_with("./")) name.erase(0, 2);
                    return {low->second, name};
                }
            }
            return {nullptr, {}};
        };
        // The folder of detail tiles this program's export writes stands for the archive's tile
        // entries: it leaves the features, and every entry tiles/z/x/y.png becomes a tile.
        auto& top = document.features;
        // Looks at the top level only. Without such a folder, entries under tiles/ are ordinary
        // files and are unpacked only when an overlay names them.
        if (std::any_of(top.begin(), top.end(), isDetailTileFolder)) {
            std::erase_if(top, isDetailTileFolder);
            static const std::regex kTilePath(R"(^tiles/(\d+)/(\d+)/(\d+)\.png$)",
                                              std::regex::icase);
            for (const ZipEntry& entry : zip.entries()) {
                if (entry.isFolder()) continue;
                std::smatch match;
                const std::string name = normaliseKmzPath(entry.name);
                if (!std::regex_match(name, match, kTilePath)) continue;
                // The entry "tiles/17/98000/56000.png" gets the key "17/98000/56000", the form
                // tileKeyParts takes apart again when the document is written.
                const std::string key =
                    match[1].str() + "/" + match[2].str() + "/" + match[3].str();
                // The bytes are shared and constant, so copies of the document point to the same
                // tile data instead of doubling it.
                auto data =
                    std::make_shared<const std::vector<std::uint8_t>>(unpackUnchecked(zip, entry));
                const auto known =
                    std::find_if(document.detailTiles.begin(), document.detailTiles.end(),
                                 [&key](const auto& tile) { return tile.first == key; });
                // Two entries with the same key leave one tile: the later bytes in the earlier
                // position.
                if (known != document.detailTiles.end())
                    known->second = std::move(data);
                else
                    document.detailTiles.emplace_back(key, std::move(data));
            }
        }

        // An overlay's picture is the entry its href names, as written and then percent-decoded,
        // in normalised form.
        const auto namedEntry = [&byNormalName](const std::string& href) -> const ZipEntry* {
            for (const std::string& candidate : {href, percentDecoded(href)}) {
                const auto found = byNormalName.find(normaliseKmzPath(candidate));
                if (found != byNormalName.end()) return found->second;
            }
            return nullptr;
        };

        // Pictures, relative to the KML that names them (an overlay of a linked document gets
        // the archive path as its href, since it now stands in the main document), and network
        // links that point inside the archive, each linked KML read once, into the link's
        // folder: a KMZ written by a GIS program or a super-overlay keeps its features and
        // tiles in such linked documents.
        std::set<const ZipEntry*> read{kml};
        // A lambda cannot call itself by name, so it receives itself as `self`. `folder` is the
        // archive folder of the KML that the features came from, and `linked` says whether that
        // KML is a linked one.
        const auto fill = [&](auto& self, std::vector<KmlFeature>& features,
                              const std::string& folder, bool linked, int depth) -> void {
            // Counts folders and followed links together. The limit in readXmlTree holds for one
            // document at a time, so this one is what bounds a chain of documents that link to
            // each other.
            if (depth > kMaxMarkupNesting) throw KmlFormatError("KML nested too deeply");
            for (KmlFeature& f : features) {
                if (f.kind == KmlFeature::Kind::groundOverlay) {
                    // A linked document's hrefs are relative to it; the main document's are
                    // archive names, relative to its own folder when they name nothing there.
                    const ZipEntry* entry = linked ? nullptr : namedEntry(f.href);
                    // The picture is looked for in up to three ways, each used only when the one
                    // before found nothing: by normalised archive name (main document only),
                    // relative to the KML's folder, and from the top of the archive.
                    std::string path = entry ? entry->name : std::string();
                    if (!entry) std::tie(entry, path) = entryOf(folder, f.href);
                    if (!entry && !folder.empty()) std::tie(entry, path) = entryOf({}, f.href);
                    // The overlay stays without an image and keeps its href, as happens with a
                    // picture on the web.
                    if (!entry) continue;
                    f.image = std::make_shared<const std::vector<std::uint8_t>>(
                        unpackUnchecked(zip, *entry));
                    if (linked) f.href = path;
                } else if (f.kind == KmlFeature::Kind::folder && !f.href.empty()) {
                    const auto [entry, path] = entryOf(folder, f.href);
                    // A link that is skipped here keeps its href and is removed by
                    // dropUnfilledLinks at the end. `read` also holds the main KML, so the last
                    // test lets in exactly kMaxLinkedDocuments linked documents.
                    if (!entry || !lower(path).ends_with(".kml") || read.contains(entry) ||
                        read.size() > kMaxLinkedDocuments) {
                        continue;
                    }
                    // Entered before the document's own links are followed, so a document that
                    // links to itself is not read a second time.
                    read.insert(entry);
                    KmlDocument target = parseEntry(*entry);
                    // A style of the main document keeps its id against a linked one.
                    for (KmlStyle& style : target.styles) {
                        // Styles that come from linked documents join the same list, so among
                        // several linked documents the first to bring an id keeps it. Styles
                        // without an id are all added.
                        if (!style.id || !document.style(*style.id)) {
                            document.styles.push_back(std::move(style));
                        }
                    }
                    // The name written on the link goes before the name of the linked document.
                    if (f.name.empty()) f.name = target.name;
                    f.features = std::move(target.features);
                    // Turns the link into an ordinary folder; with its href still set it would be
                    // dropped at the end together with its new contents.
                    f.href.clear();
                    // The linked document's own hrefs are relative to the place where it lies in
                    // the archive, so its folder replaces the current one from here down.
                    self(self, f.features, archiveFolderOf(path), true, depth + 1);
                } else if (f.kind == KmlFeature::Kind::folder) {
                    // A plain folder belongs to the same KML as its parent, so the base folder and
                    // the linked flag go on unchanged.
                    self(self, f.features, folder, linked, depth + 1);
                }
            }
        };
        fill(fill, document.features, archiveFolderOf(kmlPath), false, 1);
        dropUnfilledLinks(document.features);

        return document;
    } catch (const ZipFormatError&) {
        // Damage met at any step of the reading, in a picture or a linked document as much as in
        // the directory, ends in this one message.
        throw KmlFormatError("KMZ ফাইলটি খোলা যায়নি (zip নষ্ট)");
    }
}

namespace {

// ---- writing ----

std::string trimmedNumber(double value) {
    // Three decimals at most, without trailing zeros: 1.5 gives "1.5" and 2 gives "2". The test
    // for a point keeps the zeros of a whole number such as "100" from being cut off.
    std::string text = toStringAsFixed(value, 3);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

// The eighth decimal of a degree is about a millimetre on the ground, so positions come through
// writing and reading again practically unchanged.
std::string fixed8(double value) {
    return toStringAsFixed(value, 8);
}

// `blanks` must not be negative, since the cast would make it an enormous length.
std::string pad(int blanks) {
    return std::string(static_cast<std::size_t>(blanks), ' ');
}

// The value goes in as it is, so callers escape free text first; numbers and colours need no
// escaping.
std::string element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">";
}

// Escapes the id itself, unlike element, so callers pass the raw id.
std::string openWithId(const std::string& tag, const std::string& id) {
    return "<" + tag + " id=\"" + escapeKmlText(id) + "\">";
}

// Each ring entry is dereferenced without a test, so a ring must not hold an empty one.
std::vector<GeoPoint> pointsOf(const KmlRing& ring) {
    std::vector<GeoPoint> points;
    points.reserve(ring.size());
    for (const auto& c : ring) points.push_back(*c);
    return points;
}

// Collects KML lines in one string, which take moves out, so a writer is used for one piece of
// output. Indentation is counted in blanks and grows by two per level, and each method gets the
// indent of its own outermost tag.
class KmlWriter {
  public:
    std::string take() { return std::move(out_); }

    void line(int indent, const std::string& text) { out_ += pad(indent) + text + "\n"; }

    void style(const KmlStyle& s, int i) {
        line(i, s.id ? openWithId("Style", *s.id) : std::string("<Style>"));
        if (s.icon) {
            line(i + 2, "<IconStyle>");
            if (s.icon->colour) line(i + 4, element("color", formatKmlColor(*s.icon->colour)));
            // A scale of 1 is left out because the reader assumes it when the element is missing;
            // the label scale and line width below are written in any case.
            if (s.icon->scale != 1) line(i + 4, element("scale", trimmedNumber(s.icon->scale)));
            if (s.icon->href && !s.icon->href->empty()) {
                line(i + 4, "<Icon>" + element("href", escapeKmlText(*s.icon->href)) + "</Icon>");
            }
            line(i + 2, "</IconStyle>");
        }
        // Label, line and polygon styles follow the icon style in the sequence that the KML schema
        // prescribes, so the blocks should not be reordered.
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

    // `i` is the indent of the feature's own tag, which is why the lines here stand two deeper.
    // Visibility is written only when false, because a missing element reads as true.
    void header(const KmlFeature& f, int i) {
        if (!f.name.empty()) line(i + 2, element("name", escapeKmlText(f.name)));
        if (!f.visible) line(i + 2, "<visibility>0</visibility>");
        if (!f.description.empty()) {
            line(i + 2, element("description", escapeKmlText(f.description)));
        }
    }

    // The kind is found by trying each class in turn. Null matches none of them and writes
    // nothing.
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
            // Rings are held without their closing point, which KML requires, so it is added here
            // for the outer and the inner rings alike. Lines above are written exactly as they are
            // held.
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
                // An open folder needs no element, since the reader takes a missing one as true.
                if (!f.open) line(i + 2, "<open>0</open>");
                for (const KmlFeature& child : f.features) feature(child, i + 2);
                line(i, "</Folder>");
                break;
            case KmlFeature::Kind::placemark:
                line(i, openWithId("Placemark", f.id));
                header(f, i);
                if (f.styleUrl) line(i + 2, element("styleUrl", "#" + escapeKmlText(*f.styleUrl)));
                if (f.style && f.style->hasSubStyle()) {
                    // The id is taken off because collectStyles gathers each Style that has one:
                    // an inline style written with its id would come back as a shared style and
                    // could replace another of the same id.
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
                // Opaque white leaves the picture as it is and is what KML assumes when no colour
                // is given, so it is not written.
                if (f.colour != 0xFFFFFFFF) line(i + 2, element("color", formatKmlColor(f.colour)));
                if (f.drawOrder != 0)
                    line(i + 2, element("drawOrder", std::to_string(f.drawOrder)));
                line(i + 2, "<Icon>" + element("href", escapeKmlText(f.href)) + "</Icon>");
                // The quad goes first, as in KmlFeature::corners, and at most one of the two is
                // written. The gx prefix is declared by writeKmlText, so text from writeKmlFeature
                // alone needs a surrounding document that declares it.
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

// Hands the entries to the zip writer in their given order and without copying them into new
// archive entries first. Each entry's bytes pointer is dereferenced, so it must not be null.
std::vector<std::uint8_t> packArchive(const std::vector<KmzArchiveEntry>& entries) {
    std::vector<storage::ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const KmzArchiveEntry& entry : entries) {
        storage::ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = entry.name;
        packedEntry.bytes = {entry.bytes->data(), entry.bytes->size()};
        packedEntry.deflate = entry.deflate;
        packedEntry.level = 1;
        packedEntry.modified = entry.modified;
    }
    try {
        return storage::packZipArchive(packed);
    } catch (const storage::ZipWriteError& failure) {
        // The storage error is passed on as a plain runtime_error with its text, so callers need
        // not know the zip writer's own type.
        throw std::runtime_error(std::string("cannot write the KMZ: ") + failure.what());
    }
}

}  // namespace

// ---- model ----

std::unique_ptr<KmlGeometry> KmlMultiGeometry::copy() const {
    // Each member copies itself, so nested multi geometries are copied all the way down and the
    // result shares no geometry with the original.
    auto result = std::make_unique<KmlMultiGeometry>();
    for (const auto& member : geometries) result->geometries.push_back(member->copy());
    return result;
}

std::vector<GeoPoint> KmlMultiGeometry::points() const {
    std::vector<GeoPoint> out;
    for (const auto& member : geometries) {
        // Empty members add no points; the others follow in their stored order.
        if (!member) continue;
        const std::vector<GeoPoint> own = member->points();
        out.insert(out.end(), own.begin(), own.end());
    }
    return out;
}

// Merges by whole sub-style and not by field. An inline LineStyle that gives only a width replaces
// the shared line style completely, its colour included, while an icon style the inline one lacks
// is taken from the shared style.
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

// Written out because the geometry is owned by a unique pointer and has to be cloned. Child
// features are copied through this same constructor, but the image pointer is shared, so picture
// bytes are not doubled. A field added to KmlFeature must be added here too, or copies lose it.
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

// The full copy is made before anything in this object changes. If copying throws, the object
// keeps its old value, and `other` may even be one of this object's own children.
KmlFeature& KmlFeature::operator=(const KmlFeature& other) {
    if (this != &other) {
        KmlFeature copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// A quad wins over a box; a feature with neither has no corners.
std::optional<std::array<GeoPoint, 4>> KmlFeature::corners() const {
    if (quad) return quad;
    if (!box) return std::nullopt;
    return box->corners();
}

// None means that the old id is kept, so this function cannot take an id away; the writer resets
// it directly for that.
KmlStyle KmlStyle::copyWith(std::optional<std::string> newId) const {
    KmlStyle copy = *this;
    if (newId) copy.id = std::move(newId);
    return copy;
}

// The pointer goes into the `styles` vector and is good only until that vector changes.
const KmlStyle* KmlDocument::style(const std::string& id) const {
    for (const KmlStyle& s : styles) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// "#s1" and "s1" find the same style, so a styleUrl works with or without its mark.
const KmlStyle* KmlDocument::sharedStyle(const std::string& url) const {
    return style(url.starts_with('#') ? url.substr(1) : url);
}

namespace {
// A template, so that one body serves const and non-const features. A folder comes before its
// contents, and siblings stay in document order.
template <class F, class Out>
void walk(F& features, Out& out) {
    for (auto& f : features) {
        out.push_back(&f);
        if (f.kind == KmlFeature::Kind::folder) walk(f.features, out);
    }
}
}  // namespace

// The pointers refer to the features in place and become invalid as soon as a feature is added to
// or removed from one of the lists.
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

std::vector<const KmlFeature*> KmlDocument::groundOverlays() const {
    std::vector<const KmlFeature*> out;
    for (const KmlFeature* f : allFeatures()) {
        if (f->kind == KmlFeature::Kind::groundOverlay) out.push_back(f);
    }
    return out;
}

KmlDocument KmlDocument::deepCopy() const {
    KmlDocument copy;
    copy.name = name;
    copy.description = description;
    copy.styles.reserve(styles.size());
    // Handing over the style's own id makes this a plain full copy, also for a style without one.
    for (const KmlStyle& s : styles) copy.styles.push_back(s.copyWith(s.id));
    // A feature's copy copies its geometry and its children.
    copy.features = features;
    // Copies the keys and the pointers; the tile bytes are shared, which is harmless as they are
    // constant.
    copy.detailTiles = detailTiles;
    return copy;
}

// Gathers the points of placemark geometries and the four corners of overlays, turned if the box
// has a rotation. Folders add nothing themselves, since allFeatures already lists their contents.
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
    // Zip archives begin with the letters PK, so the content decides and no file name is needed.
    if (bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K') return readKmz(bytes);
    // Text without a single "<" cannot be markup, so it gets a message of its own instead of an
    // XML parse error.
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t{'<'}) == bytes.end()) {
        throw KmlFormatError("এটি KML বা KMZ ফাইল নয়");
    }
    KmlDocument document = parseKmlDocument(decodeKmlText(bytes));
    // A KML file on its own has no archive to fill links from, so each network link is still
    // unfilled here and leaves the document.
    dropUnfilledLinks(document.features);
    return document;
}

// ---- writing ----

std::string escapeKmlText(const std::string& text) {
    // Double quotes are escaped as well, because the same function serves the id and name
    // attributes, which are written between double quotes.
    return escapeMarkup(text, {.doubleQuote = true, .apostrophe = nullptr, .slash = nullptr});
}

std::string formatKmlColor(KmlColor colour) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    // The shifts pick alpha, blue, green and red in that order: 0x7FFF0000 gives 7f, 00, 00, ff
    // and so "7f0000ff", which parseKmlColor reads back to the same value.
    for (int shift : {24, 0, 8, 16}) {
        const unsigned byte = (colour >> shift) & 0xFF;
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

// Longitude goes first, as KML wants it: latitude 23.8, longitude 90.4 without an altitude gives
// "90.40000000,23.80000000,0.0". An absent altitude therefore reads back as 0.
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

// The empty list is returned early because front and back need an element. A, B, C becomes A, B,
// C, A; a ring that is already closed, and a single point, come back unchanged. Altitude plays no
// part in the comparison.
std::vector<GeoPoint> closeKmlRing(const std::vector<GeoPoint>& points) {
    if (points.empty()) return points;
    const GeoPoint& first = points.front();
    const GeoPoint& last = points.back();
    if (first.latitude == last.latitude && first.longitude == last.longitude) return points;
    std::vector<GeoPoint> closed = points;
    closed.push_back(first);
    return closed;
}

// Tells the format from the first bytes and uses it for a file ending alone. The size tests keep
// each index inside the data, and bytes that match no known format are named "png".
std::string sniffImageExtension(std::span<const std::uint8_t> b) {
    if (b.size() >= 9 && b[0] == 0x89 && b[1] == 'P') return "png";
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return "jpg";
    if (b.size() >= 13 && b[8] == 'W' && b[9] == 'E') return "webp";
    if (b.size() >= 5 && b[0] == 'G' && b[1] == 'I') return "gif";
    return "png";
}

// `indent` counts blanks and not levels, here and in the functions below that write a single
// piece.
std::string writeKmlStyle(const KmlStyle& style, int indent) {
    KmlWriter w;
    w.style(style, indent);
    return w.take();
}

std::string writeKmlFeatureHeader(const KmlFeature& feature, int indent) {
    KmlWriter w;
    w.header(feature, indent);
    return w.take();
}

std::string writeKmlFeature(const KmlFeature& feature, int indent) {
    KmlWriter w;
    w.feature(feature, indent);
    return w.take();
}

std::string writeKmlGeometry(const KmlGeometry& geometry, int indent) {
    KmlWriter w;
    w.geometry(&geometry, indent);
    return w.take();
}

// Shared styles stand before the features that refer to them. Detail tiles are not part of this
// text; buildKmzArchive adds their folder afterwards.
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

KmzArchiveEntry storedZipEntry(const std::string& name, KmlBytes bytes) {
    KmzArchiveEntry entry;
    entry.name = name;
    // Zip entry names use forward slashes, and the overlay's href must match the name exactly.
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    entry.bytes = std::move(bytes);
    // Pictures and tiles are usually in formats that are compressed already, so they are stored as
    // they are; the KML text is the one entry that is deflated.
    entry.deflate = false;
    entry.modified = std::time(nullptr);
    return entry;
}

std::vector<std::uint8_t> buildKmzArchive(const KmlDocument& document) {
    // The caller's document keeps its hrefs; only the copy's are set to the entry names.
    KmlDocument copy = document.deepCopy();
    std::vector<KmzArchiveEntry> entries;
    std::set<std::string> used;
    int k = 0;
    // The pointers lead into `copy` and stay valid because the loop changes fields but adds or
    // removes no feature.
    for (KmlFeature* overlay : copy.allFeatures()) {
        if (overlay->kind != KmlFeature::Kind::groundOverlay || !overlay->image) continue;
        // Counts each overlay that has a picture, not just those that need a made-up name, so the
        // third one becomes "overlay-3" even when the first two kept theirs.
        ++k;
        std::string name;
        const std::string& href = overlay->href;
        if (!href.empty() && href.find("://") == std::string::npos) {
            // Keeps the part after the last slash; without a slash rfind gives npos, and adding 1
            // wraps to 0, so the whole href is taken. "a/map.png" becomes "files/map.png", and a
            // following "b/map.png" collides with it and gets "files/overlay-2.png" if it is the
            // second PNG overlay.
            std::string candidate = "files/" + href.substr(href.rfind('/') + 1);
            // Checked in the form the entry and the href are written in (backslashes as "/"),
            // so that two names apart only by a backslash's form or by case never share an
            // entry.
            std::replace(candidate.begin(), candidate.end(), '\\', '/');
            if (!used.contains(lower(candidate))) name = candidate;
        }
        if (name.empty()) {
            name =
                "files/overlay-" + std::to_string(k) + "." + sniffImageExtension(*overlay->image);
        }
        used.insert(lower(name));
        // `href` above is a reference to this very field, so the new name has to be complete
        // before it is assigned.
        overlay->href = name;
        entries.push_back(storedZipEntry(name, overlay->image));
    }
    // Written only after the loop, so that the text names the entries the pictures were given.
    std::string text = writeKmlText(copy);
    if (!copy.detailTiles.empty()) {
        std::vector<georef::KmzDetailTile> tiles;
        for (const auto& [key, bytes] : copy.detailTiles) {
            const auto parts = tileKeyParts(key);
            // One unreadable key or missing tile ends the export with an exception, so no archive
            // is returned with a tile left out.
            if (!parts || !bytes) throw std::invalid_argument("bad detail tile key: " + key);
            const auto& [z, x, y] = *parts;
            georef::KmzDetailTile tile{static_cast<int>(z), static_cast<int>(x),
                                       static_cast<int>(y), *bytes};
            entries.push_back(storedZipEntry(georef::detailTilePath(tile.z, tile.x, tile.y), bytes));
            tiles.push_back(std::move(tile));
        }
        // The first closing Document tag is the real end: nested Documents are held and written as
        // folders, and a name that contains such a tag has been escaped.
        const auto end = text.find("</Document>");
        if (end != std::string::npos) text.insert(end, georef::writeDetailTilesFolder(tiles));
    }
    // Added last because its text is complete only now. Its place in the archive does not matter
    // to readKmz, which looks for "doc.kml" by name.
    entries.push_back({"doc.kml",
                       std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end()),
                       true, std::time(nullptr)});
    return packArchive(entries);
}

}  // namespace quillmark::easy
