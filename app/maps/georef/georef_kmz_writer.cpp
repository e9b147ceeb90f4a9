// KML text is written by hand (the layout is fixed); the project merge reads each map's KML into
// a small element tree with Qt's stream reader and writes the joined document with its writer.
// Archives are written with libzip and read with the program's own checked ZIP reader.
#include "maps/georef/georef_kmz_writer.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <numbers>
#include <regex>
#include <span>

#include "shell/common/markup_limits.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"
#include "shell/common/zip_reader.h"
#include "shell/images/image_decoding.h"
#include "storage/files/zip_writer.h"

namespace quillmark::georef {

namespace {

constexpr const char* kOverlayUnreadableMessage = "ম্যাপের ছবি পড়া যায়নি";
constexpr const char* kTooManyBlocksMessage =
    "Google Earth ব্রাউজারে সর্বোচ্চ ২০টি ছবি রাখা যায়। কম মান বাছুন অথবা Quillmark দিয়ে খোলার "
    "অপশন নিন।";
constexpr const char* kBlockTileMessage = "KMZ-এর একটি ছবি তৈরি হয়নি। আবার এক্সপোর্ট করুন।";
// A label inside the KML. The merge recognises the folder by kDetailTilesFolderId, so this wording
// can change without affecting it.
constexpr const char* kDetailFolderName = "বিস্তারিত (জুম করলে)";
constexpr const char* kSharedTileUnreadableMessage = "ম্যাপের একটি অংশ পড়া যায়নি";
constexpr const char* kProjectBrowserLimitMessage =
    "সব ম্যাপ মিলে ব্রাউজারের ২০ ছবির সীমা ছাড়িয়েছে। কম মান ব্যবহার করুন বা Quillmark দিয়ে "
    "খুলুন।";
// The most ground overlays accepted for a browser export, checked for one map's tile blocks and
// again for the joined project. The figure is also written out in the two messages above, so a
// change here needs both texts changed with it.
constexpr int kBrowserImageLimit = 20;
// PNG compression for browser images and for tiles joined in the merge. It is separate from the
// deflate level that packKmz gives each archive entry.
constexpr int kPartPngLevel = 6;
// A map's KMZ holds its KML, its overlay or images and at most 8192 detail tiles.
constexpr std::size_t kMaxKmzEntries = 20000;

// One file of an archive being built: its path inside the KMZ, which the KML's href must match
// exactly, and its whole content.
struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> toBytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Deflate entries, regular files with permission 0644 and the current time, in list order.
std::vector<std::uint8_t> packKmz(const std::vector<Entry>& entries) {
    // Read once, so all entries of one archive carry the same time even if packing runs across a
    // second boundary.
    const std::time_t now = std::time(nullptr);
    std::vector<storage::ZipWriteEntry> packed;
    packed.reserve(entries.size());
    for (const Entry& entry : entries) {
        storage::ZipWriteEntry& packedEntry = packed.emplace_back();
        packedEntry.name = entry.name;
        packedEntry.bytes = entry.bytes;
        packedEntry.level = 6;
        packedEntry.unixRegularFile = true;
        packedEntry.modified = now;
    }
    // The ZIP layer's error is turned into KmzFormatError, so callers of the writers need not know
    // the ZIP library's own error type.
    try {
        return storage::packZipArchive(packed);
    } catch (const storage::ZipWriteError&) {
        throw KmzFormatError("KMZ zip failed");
    }
}

QImage decodeImage(const ImageBytes& bytes) {
    return decodeImageBytes(bytes);
}

// West edge of tile column x: 2^z columns span 360 degrees starting at -180. With z = 1 and x = 1
// that is 1 / 2 * 360 - 180 = 0. Passing x + 1 gives the east edge.
double tileLongitude(int x, int z) {
    return x / std::ldexp(1.0, z) * 360.0 - 180.0;
}

// North edge of tile row y by the inverse Web Mercator formula. Rows count southward: y = 0 gives
// about 85.0511, the middle row edge y = 2^z / 2 gives 0, and y = 2^z gives about -85.0511. Rows
// are therefore not equally high in degrees: at z = 2, row 1 starts at about 66.51, not at half of
// 85.05.
double tileLatitude(int y, int z) {
    const double n = std::ldexp(1.0, z);
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y / n))) * 180.0 / std::numbers::pi;
}

double north(const maps::GeoBounds& b) {
    return b.northEast.latitude;
}
double south(const maps::GeoBounds& b) {
    return b.southWest.latitude;
}
double east(const maps::GeoBounds& b) {
    return b.northEast.longitude;
}
double west(const maps::GeoBounds& b) {
    return b.southWest.longitude;
}

}  // namespace

// Orders tiles by zoom first, so coarse levels come before fine ones, then by column and row. It
// is a strict ordering, so it can be handed to std::sort.
bool compareDetailTiles(const KmzDetailTile& a, const KmzDetailTile& b) {
    return std::tie(a.z, a.x, a.y) < std::tie(b.z, b.x, b.y);
}

// The arguments run z, x, y, while detailTileOutside and renderExportTile take x, y, z; all are
// plain ints, so the compiler will not notice a mix-up. Because rows count southward, the south
// edge comes from y + 1 and the north edge from y.
maps::GeoBounds detailTileBounds(int z, int x, int y) {
    maps::GeoBounds b;
    b.southWest = {tileLatitude(y + 1, z), tileLongitude(x, z)};
    b.northEast = {tileLatitude(y, z), tileLongitude(x + 1, z)};
    return b;
}

// The path serves as archive entry name and as href in the KML, and mergeProjectKmz matches it
// with a pattern and reads the numbers back out of it. Any change of layout has to be made in all
// of these places.
std::string detailTilePath(int z, int x, int y) {
    return "tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) +
           ".png";
}

std::string escapeKmlText(const std::string& text) {
    return escapeMarkup(text, {});
}

// Edges are passed north, south, east, west and written in degrees with 8 decimals; the last digit
// is about a millimetre on the ground, so neighbouring tiles meet without a visible gap. The
// element name goes into the tags unescaped and must be a plain XML name.
std::string formatLatLonBox(const std::string& element, double north, double south, double east,
                            double west) {
    return "<" + element + "><north>" + toStringAsFixed(north, 8) + "</north><south>" +
           toStringAsFixed(south, 8) + "</south><east>" + toStringAsFixed(east, 8) +
           "</east><west>" + toStringAsFixed(west, 8) + "</west></" + element + ">";
}

// Writes KML for the tiles from their z, x and y alone; the PNG bytes are not looked at, which
// lets the merge call it with tiles that have no image. An empty list gives an empty string, so
// the document then has no detail folder at all.
std::string writeDetailTilesFolder(const std::vector<KmzDetailTile>& tiles) {
    if (tiles.empty()) return {};
    std::string kml;
    kml += std::string("  <Folder id=\"") + kDetailTilesFolderId + "\">\n";
    kml += std::string("    <name>") + kDetailFolderName + "</name>\n";
    for (const KmzDetailTile& t : tiles) {
        const maps::GeoBounds b = detailTileBounds(t.z, t.x, t.y);
        const std::string z = std::to_string(t.z);
        kml += "    <GroundOverlay>\n";
        kml += "      <name>" + z + "/" + std::to_string(t.x) + "/" + std::to_string(t.y) +
               "</name>\n";
        // The zoom level doubles as draw order: a level 18 tile covers the level 17 tile beneath
        // it, and both cover the map's overlay, which has draw order 0.
        kml += "      <drawOrder>" + z + "</drawOrder>\n";
        // The region makes the viewer load a tile once its area takes up at least 256 pixels on
        // screen. The upper limit of -1 means none, so a coarse tile stays visible under the finer
        // ones while those are still loading.
        kml += "      <Region>" +
               formatLatLonBox("LatLonAltBox", north(b), south(b), east(b), west(b)) +
               "<Lod><minLodPixels>256</minLodPixels><maxLodPixels>-1</maxLodPixels></Lod>"
               "</Region>\n";
        kml += "      <Icon><href>" + detailTilePath(t.z, t.x, t.y) + "</href></Icon>\n";
        kml += "      " + formatLatLonBox("LatLonBox", north(b), south(b), east(b), west(b)) + "\n";
        kml += "    </GroundOverlay>\n";
    }
    kml += "  </Folder>\n";
    return kml;
}

// The tile's own zoom is the starting value, so an empty list answers true and the tile need not
// be in the list. Each call walks the whole list.
bool isTopZoomTile(const KmzDetailTile& tile, const std::vector<KmzDetailTile>& tiles) {
    int top = tile.z;
    for (const KmzDetailTile& t : tiles) top = std::max(top, t.z);
    return tile.z == top;
}

// The overlay covers the full bounds at draw order 0 and the detail tiles lie above it. Images are
// stored as given without being decoded, so an unreadable picture is not noticed here.
std::vector<std::uint8_t> writeOverlayKmz(const maps::GeoBounds& bounds, const std::string& name,
                                          const ImageBytes& overlay,
                                          const std::vector<KmzDetailTile>& tiles) {
    const std::string escaped = escapeKmlText(name);
    std::string kml;
    kml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    kml += std::string("<kml xmlns=\"") + kKmlNamespace + "\">\n";
    kml += "<Document>\n";
    kml += "  <name>" + escaped + "</name>\n";
    kml += "  <GroundOverlay>\n";
    kml += "    <name>" + escaped + "</name>\n";
    // KML colours are alpha, blue, green, red; opaque white leaves the image's own colours and
    // transparency as they are.
    kml += "    <color>ffffffff</color>\n";
    kml += "    <drawOrder>0</drawOrder>\n";
    kml += "    <Icon><href>overlay.png</href></Icon>\n";
    kml += "    " +
           formatLatLonBox("LatLonBox", north(bounds), south(bounds), east(bounds), west(bounds)) +
           "\n";
    kml += "  </GroundOverlay>\n";
    kml += writeDetailTilesFolder(tiles);
    kml += "</Document>\n";
    kml += "</kml>\n";

    std::vector<Entry> entries;
    entries.push_back({"doc.kml", toBytes(kml)});
    entries.push_back({"overlay.png", overlay});
    // The same detailTilePath call that wrote the href names the entry, which keeps link and file
    // together.
    for (const KmzDetailTile& t : tiles) entries.push_back({detailTilePath(t.z, t.x, t.y), t.png});
    return packKmz(entries);
}

// Builds one image's KML fragment and archive path; the caller joins the fragments and packs the
// files. The index counts from 0 in the path and from 1 in the visible name: index 0 gives
// images/map-0.png and a name ending in 1.
BrowserKmzPart addBrowserKmzPart(int index, const ImageBytes& png, const std::string& name,
                                 double north, double south, double east, double west) {
    // Decoded just to check that it is readable and within the side limit; the PNG stored is the
    // one passed in, unchanged.
    const QImage image = decodeImage(png);
    if (image.isNull() || image.width() > kBrowserPartSide || image.height() > kBrowserPartSide)
        throw KmzFormatError(kBrowserPartTooLargeMessage);
    BrowserKmzPart part;
    part.entry = "images/map-" + std::to_string(index) + ".png";
    part.png = png;
    part.kml = "<GroundOverlay><name>" + escapeKmlText(name) + " " + std::to_string(index + 1) +
               "</name><Icon><href>" + part.entry + "</href></Icon><LatLonBox><north>" +
               runtimeDoubleText(north) + "</north><south>" + runtimeDoubleText(south) +
               "</south><east>" + runtimeDoubleText(east) + "</east><west>" +
               runtimeDoubleText(west) + "</west></LatLonBox></GroundOverlay>";
    return part;
}

// A browser KMZ is a flat list of plain ground overlays, without regions. With no tiles the
// overlay is cut into parts; otherwise the overlay is ignored and the images are put together from
// the tiles of the finest zoom.
std::vector<std::uint8_t> writeBrowserKmz(const ImageBytes& overlay, const maps::GeoBounds& bounds,
                                          const std::vector<KmzDetailTile>& tiles,
                                          const std::string& name) {
    std::vector<BrowserKmzPart> parts;
    if (tiles.empty()) {
        const QImage image = decodeImage(overlay);
        if (image.isNull()) throw KmzFormatError(kOverlayUnreadableMessage);
        const double n = north(bounds), s = south(bounds), e = east(bounds), w = west(bounds);
        const int height = image.height();
        const int width = image.width();
        int index = 0;
        // Cuts row by row from the top left, the last row and column taking what is left. With a
        // side of 2048, an image of 3000 x 2500 gives four parts, 2048 and 952 wide, 2048 and 452
        // high.
        for (int top = 0; top < height; top += kBrowserPartSide) {
            const int h = std::min(kBrowserPartSide, height - top);
            for (int left = 0; left < width; left += kBrowserPartSide) {
                const int wd = std::min(kBrowserPartSide, width - left);
                const ImageBytes png = encodePng(image.copy(left, top, wd, h), kPartPngLevel,
                                                 PngRowFilter::paeth);
                if (png.empty()) throw KmzFormatError(kBlockTileMessage);
                // Pixel edges are turned into degrees linearly, as a LatLonBox stretches its
                // image. For n = 24, s = 23 and 4000 rows, top = 2000 gives 24 - 2000 * 1 / 4000 =
                // 23.5. One part's bottom and the next part's top go through the same formula with
                // the same number, so they share exactly the same edge.
                parts.push_back(addBrowserKmzPart(index++, png, name, n - top * (n - s) / height,
                                                  n - (top + h) * (n - s) / height,
                                                  w + (left + wd) * (e - w) / width,
                                                  w + left * (e - w) / width));
            }
        }
    } else {
        int top = tiles.front().z;
        for (const KmzDetailTile& t : tiles) top = std::max(top, t.z);
        // Blocks of 4 x 4 finest tiles, in the order their first tile stands in the list.
        std::vector<std::pair<int, int>> order;
        // Holds pointers into the caller's tile list, which must stay unchanged until the blocks
        // are drawn. The map sorts by key, so the separate order list is what keeps first-seen
        // order.
        std::map<std::pair<int, int>, std::vector<const KmzDetailTile*>> blocks;
        for (const KmzDetailTile& t : tiles) {
            // Coarser levels show the same ground with less detail and would use up the image
            // limit, so they are left out.
            if (t.z != top) continue;
            // Whole-number division groups the tiles: x = 13, y = 6 falls into block (3, 1), whose
            // first tile is x = 12, y = 4.
            const std::pair<int, int> key{t.x / 4, t.y / 4};
            auto [it, fresh] = blocks.try_emplace(key);
            if (fresh) order.push_back(key);
            it->second.push_back(&t);
        }
        // Refused before any image is built.
        if (order.size() > static_cast<std::size_t>(kBrowserImageLimit))
            throw KmzFormatError(kTooManyBlocksMessage);
        int index = 0;
        for (const auto& key : order) {
            const int fx = 4 * key.first;
            const int fy = 4 * key.second;
            // The bounds given below always span four tiles of 512 pixels each way, so image and
            // bounds agree only while kBrowserPartSide is 2048. Places without a tile stay
            // transparent, which keeps a partly filled block correctly positioned.
            QImage block(kBrowserPartSide, kBrowserPartSide, QImage::Format_RGBA8888);
            block.fill(Qt::transparent);
            {
                // The inner scope ends the painter before the block is encoded.
                QPainter painter(&block);
                for (const KmzDetailTile* t : blocks[key]) {
                    const QImage tile = decodeImage(t->png);
                    if (tile.isNull() || tile.width() != 512 || tile.height() != 512)
                        throw KmzFormatError(kBlockTileMessage);
                    // The tile's place in its block times the tile size: tile (13, 6) in the block
                    // starting at (12, 4) is drawn at pixel (512, 1024).
                    painter.drawImage((t->x - fx) * 512, (t->y - fy) * 512, tile);
                }
            }
            const ImageBytes png = encodePng(block, kPartPngLevel, PngRowFilter::paeth);
            if (png.empty()) throw KmzFormatError(kBlockTileMessage);
            parts.push_back(addBrowserKmzPart(index++, png, name, tileLatitude(fy, top),
                                              tileLatitude(fy + 4, top), tileLongitude(fx + 4, top),
                                              tileLongitude(fx, top)));
        }
    }
    std::string kml = std::string("<kml xmlns=\"") + kKmlNamespace + "\"><Document><name>" +
                      escapeKmlText(name) + "</name>";
    std::vector<Entry> entries;
    for (BrowserKmzPart& part : parts) {
        // The fragment and path are used before the PNG is moved out of the part; the parts are
        // not read again after this loop.
        kml += part.kml;
        entries.push_back({part.entry, std::move(part.png)});
    }
    kml += "</Document></kml>";
    entries.push_back({"doc.kml", toBytes(kml)});
    return packKmz(entries);
}

// The two writers take the same data in different orders; this is the single place that maps a
// request onto either of them.
std::vector<std::uint8_t> buildMapKmz(const MapKmzRequest& request) {
    if (request.browser)
        return writeBrowserKmz(request.overlay, request.bounds, request.tiles, request.name);
    return writeOverlayKmz(request.bounds, request.name, request.overlay, request.tiles);
}

// A total of exactly the budget passes. The merge calls this with sizes from the archive's
// directory before unpacking, so an oversized entry is refused before memory is spent on it.
void checkKmzImageBudget(std::uint64_t totalBytes) {
    if (totalBytes > kKmzImageBudget) throw KmzFormatError(kKmzTooLargeMessage);
}

// An existing id is replaced where it stands, so the attribute order is kept, and a missing one is
// added at the end. The attribute class has no setters, hence the whole attribute is built anew.
void setKmlElementId(QXmlStreamAttributes& attributes, const QString& value) {
    for (QXmlStreamAttribute& a : attributes) {
        if (a.qualifiedName() == QLatin1String("id")) {
            a = QXmlStreamAttribute(QStringLiteral("id"), value);
            return;
        }
    }
    attributes.append(QStringLiteral("id"), value);
}

// --- the project merge ---------------------------------------------------------------------------

namespace {

// A parsed XML element: its name as written, namespace declarations, attributes and children
// (elements and text, in order).
struct XmlNode {
    bool text = false;
    QString name;
    QString value;  // text nodes
    QXmlStreamNamespaceDeclarations namespaces;
    QXmlStreamAttributes attributes;
    std::vector<XmlNode> children;

    // Cuts the prefix off, so gx:Tour gives Tour and kml:href is treated like href.
    QString localName() const {
        const qsizetype colon = name.indexOf(u':');
        return colon < 0 ? name : name.mid(colon + 1);
    }
    // The unprefixed "id" attribute, none when absent.
    QXmlStreamAttribute* idAttribute() {
        for (QXmlStreamAttribute& a : attributes)
            if (a.qualifiedName() == QLatin1String("id")) return &a;
        return nullptr;
    }
    QString id() const {
        for (const QXmlStreamAttribute& a : attributes)
            if (a.qualifiedName() == QLatin1String("id")) return a.value().toString();
        return {};
    }
    // Joins all text below the node in order; the reader may deliver one run of text in several
    // pieces.
    QString textContent() const {
        if (text) return value;
        QString out;
        for (const XmlNode& c : children) out += c.textContent();
        return out;
    }
};

// Answers a nameless holder whose children are the top-level nodes, so callers step down with
// firstChildElement. Comments, processing instructions and the XML declaration are dropped; CDATA
// becomes ordinary text. Throws std::runtime_error on broken or too deeply nested input.
XmlNode parseXml(const QString& text) {
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    XmlNode root;
    // Pointers to the open elements, the holder first. They point into the parents' child vectors,
    // which stays valid because a vector grows only when its owner is on top, and by then its
    // earlier children have been closed and popped.
    std::vector<XmlNode*> stack{&root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                XmlNode node;
                node.name = reader.qualifiedName().toString();
                // Names are kept as written, so namespace declarations arrive as attributes.
                for (const QXmlStreamAttribute& a : reader.attributes()) {
                    const QString q = a.qualifiedName().toString();
                    if (q == QLatin1String("xmlns")) {
                        node.namespaces.append(
                            QXmlStreamNamespaceDeclaration(QString(), a.value().toString()));
                    } else if (q.startsWith(QLatin1String("xmlns:"))) {
                        node.namespaces.append(
                            QXmlStreamNamespaceDeclaration(q.mid(6), a.value().toString()));
                    } else {
                        node.attributes.append(a);
                    }
                }
                // The tree is copied, rewritten and written one call per level.
                if (static_cast<int>(stack.size()) > kMaxMarkupNesting) {
                    throw std::runtime_error("KML is nested too deeply");
                }
                stack.back()->children.push_back(std::move(node));
                stack.push_back(&stack.back()->children.back());
                break;
            }
            case QXmlStreamReader::EndElement:
                stack.pop_back();
                break;
            case QXmlStreamReader::Characters: {
                XmlNode node;
                node.text = true;
                node.value = reader.text().toString();
                stack.back()->children.push_back(std::move(node));
                break;
            }
            default:
                break;
        }
    }
    // A syntax error also ends the loop above, leaving a half-built tree, so it must be checked
    // before the root is returned.
    if (reader.hasError()) throw std::runtime_error("KML is not well-formed");
    return root;
}

// Names are written with their prefixes as plain text, so declarations have to be written as
// ordinary attributes too. The writer escapes text and attribute values.
void writeXml(QXmlStreamWriter& writer, const XmlNode& node) {
    if (node.text) {
        writer.writeCharacters(node.value);
        return;
    }
    writer.writeStartElement(node.name);
    for (const QXmlStreamNamespaceDeclaration& ns : node.namespaces) {
        if (ns.prefix().isEmpty())
            writer.writeAttribute(QStringLiteral("xmlns"), ns.namespaceUri().toString());
        else
            writer.writeAttribute(QStringLiteral("xmlns:") + ns.prefix().toString(),
                                  ns.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute& a : node.attributes)
        writer.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    for (const XmlNode& c : node.children) writeXml(writer, c);
    writer.writeEndElement();
}

// Skips text nodes, since the line breaks and indentation between tags are kept in the tree as
// text.
XmlNode* firstChildElement(XmlNode& node) {
    for (XmlNode& c : node.children)
        if (!c.text) return &c;
    return nullptr;
}

// Gathered over all maps of a project, to decide whether the browser's image limit applies to the
// joined file.
struct MergeCounts {
    bool regions = false;
    int groundOverlays = 0;
};

// Points the map's files and ids at its own part of the project.
void rewriteMapElements(XmlNode& node, int map, MergeCounts& counts) {
    if (node.text) return;
    const QString local = node.localName();
    if (local == QLatin1String("Region")) counts.regions = true;
    if (local == QLatin1String("GroundOverlay")) ++counts.groundOverlays;
    // Ids must be unique in the joined document, so an id of area in map 2 becomes m2-area. The
    // detail folder keeps its id because the merge looks for it afterwards to leave that folder
    // out.
    if (const QXmlStreamAttribute* id = node.idAttribute();
        id && id->value() != QLatin1String(kDetailTilesFolderId)) {
        setKmlElementId(node.attributes, QStringLiteral("m%1-").arg(map) + id->value().toString());
    }
    // Matches the prefix the merge gives the map's files: images/map-0.png of map 1 becomes
    // parts/1/images/map-0.png. Links in the detail folder are changed as well, but that folder is
    // dropped and written anew.
    if (local == QLatin1String("href")) {
        XmlNode text;
        text.text = true;
        text.value = QStringLiteral("parts/%1/").arg(map) + node.textContent();
        node.children.clear();
        node.children.push_back(std::move(text));
        return;
    }
    for (XmlNode& c : node.children) rewriteMapElements(c, map, counts);
}

// Draws the second image over the first from the top left corner; the result keeps the size of the
// first. Where the upper image is transparent the lower one shows through, so two maps sharing a
// border tile both stay visible.
QImage drawOver(const ImageBytes& below, const ImageBytes& above) {
    QImage base = decodeImage(below);
    const QImage top = decodeImage(above);
    if (base.isNull() || top.isNull()) throw KmzFormatError(kSharedTileUnreadableMessage);
    base = base.convertToFormat(QImage::Format_RGBA8888);
    QPainter painter(&base);
    painter.drawImage(0, 0, top);
    return base;
}

}  // namespace

// Gives each map a folder Map 1, Map 2 and so on in list order, its files under parts/0, parts/1
// and so on, and keeps one common set of detail tiles, since the same tile can hold parts of
// several maps. A single map is returned byte for byte, without being opened.
std::vector<std::uint8_t> mergeProjectKmz(const std::vector<std::vector<std::uint8_t>>& kmzs) {
    if (kmzs.size() == 1) return kmzs.front();

    XmlNode project;
    project.name = QStringLiteral("Document");
    {
        XmlNode name;
        name.name = QStringLiteral("name");
        XmlNode text;
        text.text = true;
        text.value = QStringLiteral("Mouza Project");
        name.children.push_back(std::move(text));
        project.children.push_back(std::move(name));
    }
    std::vector<Entry> entries;
    std::vector<std::string> tileOrder;
    // Keyed by tile path, so the same z, x, y from different maps meets in one entry; tileOrder
    // remembers in which order the tiles first appeared.
    std::map<std::string, ImageBytes> sharedTiles;
    MergeCounts counts;
    std::uint64_t total = 0;
    static const std::regex kTilePath(R"(^tiles/\d+/\d+/\d+\.png$)");

    for (std::size_t i = 0; i < kmzs.size(); ++i) {
        const int map = static_cast<int>(i);
        const ZipReader zip(std::span<const std::uint8_t>(kmzs[i]), kMaxKmzEntries);
        const ZipEntry* docEntry = nullptr;
        for (const ZipEntry& e : zip.entries())
            if (e.name == "doc.kml") docEntry = &e;
        if (!docEntry) throw std::runtime_error("a map's KMZ has no doc.kml");
        checkKmzImageBudget(docEntry->size);
        const std::vector<std::uint8_t> kmlBytes = zip.read(*docEntry);
        // Stateless decoding treats a sequence cut off at the end as an error instead of waiting
        // for more bytes. The conversion runs when the result is assigned to a QString, so
        // hasError is asked after that.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString kmlText =
            utf8.decode(QByteArrayView(kmlBytes.data(), static_cast<qsizetype>(kmlBytes.size())));
        if (utf8.hasError()) throw std::runtime_error("a map's KML is not UTF-8");
        XmlNode document = parseXml(kmlText);
        XmlNode* root = firstChildElement(document);
        // Found by position, not by name: the first element inside the root is taken as the map's
        // document.
        XmlNode* mapDocument = root ? firstChildElement(*root) : nullptr;
        if (!mapDocument) throw std::runtime_error("a map's KML has no document");
        // Runs over the whole tree, detail folder included, before anything is left out, so that
        // folder's regions are counted too.
        rewriteMapElements(*root, map, counts);

        XmlNode folder;
        folder.name = QStringLiteral("Folder");
        // Prefixed names of the map's document keep their declarations.
        const XmlNode* holders[] = {root, mapDocument};
        for (const XmlNode* holder : holders) {
            // The default namespace is not carried over, because the joined kml element declares
            // it for everything below.
            for (const QXmlStreamNamespaceDeclaration& ns : holder->namespaces)
                if (!ns.prefix().isEmpty()) folder.namespaces.append(ns);
        }
        {
            XmlNode name;
            name.name = QStringLiteral("name");
            XmlNode text;
            text.text = true;
            text.value = QStringLiteral("Map %1").arg(map + 1);
            name.children.push_back(std::move(text));
            folder.children.push_back(std::move(name));
        }
        // The map's own name gives way to the numbered one, and its detail folder to the common
        // one written after the loop.
        for (const XmlNode& child : mapDocument->children) {
            if (child.text || child.localName() == QLatin1String("name") ||
                child.id() == QLatin1String(kDetailTilesFolderId))
                continue;
            folder.children.push_back(child);
        }
        project.children.push_back(std::move(folder));

        for (const ZipEntry& e : zip.entries()) {
            if (e.isFolder() || e.name == "doc.kml") continue;
            // Checked against the size in the directory before the entry is unpacked; the running
            // total then counts the bytes actually read.
            checkKmzImageBudget(total + e.size);
            std::vector<std::uint8_t> bytes = zip.read(e);
            if (std::regex_match(e.name, kTilePath)) {
                auto it = sharedTiles.find(e.name);
                if (it == sharedTiles.end()) {
                    tileOrder.push_back(e.name);
                    total += bytes.size();
                    sharedTiles.emplace(e.name, std::move(bytes));
                } else {
                    // Later maps are drawn over earlier ones, so the order of the list decides
                    // what shows where two maps overlap.
                    ImageBytes joined = encodePng(drawOver(it->second, bytes), kPartPngLevel,
                                                PngRowFilter::paeth);
                    if (joined.empty()) throw KmzFormatError(kSharedTileUnreadableMessage);
                    // The old size is taken off first; it is already part of the total, so the
                    // unsigned value cannot drop below zero.
                    total = total - it->second.size() + joined.size();
                    it->second = std::move(joined);
                }
            } else {
                total += bytes.size();
                entries.push_back(
                    {"parts/" + std::to_string(map) + "/" + e.name, std::move(bytes)});
            }
        }
    }
    // Asked only after the last map, since a region in any of them lifts the limit. Without
    // regions, two maps of 10 images make 20 and pass, while three of 8 make 24 and are refused.
    if (!counts.regions && counts.groundOverlays > kBrowserImageLimit)
        throw KmzFormatError(kProjectBrowserLimitMessage);

    if (!sharedTiles.empty()) {
        std::vector<KmzDetailTile> tiles;
        for (const std::string& path : tileOrder) {
            KmzDetailTile t;
            // "tiles/z/x/y.png"; numbers too long for an int are refused.
            const char* p = path.c_str() + 6;
            const char* end = path.c_str() + path.size() - 4;
            // Each number ends at a slash or at end, and next + 1 steps over the slash:
            // tiles/12/3/45.png gives z = 12, x = 3, y = 45. After the last field p stands inside
            // the .png ending and is not read again.
            for (int* field : {&t.z, &t.x, &t.y}) {
                const auto [next, ec] = std::from_chars(p, end, *field);
                if (ec != std::errc()) throw KmzFormatError(kSharedTileUnreadableMessage);
                p = next + 1;
            }
            tiles.push_back(std::move(t));
            entries.push_back({path, sharedTiles[path]});
        }
        // The folder is written as text by the same function the single-map export uses, then
        // parsed into the tree, so both exports describe their tiles alike.
        XmlNode wrapper = parseXml(QStringLiteral("<root>") +
                                   QString::fromStdString(writeDetailTilesFolder(tiles)) +
                                   QStringLiteral("</root>"));
        XmlNode* root = firstChildElement(wrapper);
        if (XmlNode* folder = root ? firstChildElement(*root) : nullptr)
            project.children.push_back(*folder);
    }
    // The check inside the loop comes before a tile is joined, and a re-encoded tile can be larger
    // than the one it replaces, so the final total is checked once more.
    checkKmzImageBudget(total);

    XmlNode kml;
    kml.name = QStringLiteral("kml");
    kml.namespaces.append(QXmlStreamNamespaceDeclaration(QString(), QLatin1String(kKmlNamespace)));
    kml.children.push_back(std::move(project));
    QString text;
    {
        QXmlStreamWriter writer(&text);
        // Formatting would add white space to the text nodes kept from the maps. No XML
        // declaration is written; without one XML is read as UTF-8, which is what the text is
        // converted to below.
        writer.setAutoFormatting(false);
        writeXml(writer, kml);
    }
    const QByteArray utf8 = text.toUtf8();
    entries.push_back({"doc.kml", std::vector<std::uint8_t>(utf8.begin(), utf8.end())});
    return packKmz(entries);
}

}  // namespace quillmark::georef
