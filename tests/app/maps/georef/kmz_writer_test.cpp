// The KMZ writers of a placed map (full and browser) and the project merge: entries and their
// order, the KML text (checked by xmllint, the archive by unzip -t), escaping, bounds, the
// browser limits and the merge's renaming, shared tiles and refusals.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>

#include "kmz_test_support.h"
#include "maps/georef/georef_kmz_writer.h"
#include "shell/common/markup_limits.h"
#include "shell/common/number_text.h"
#include "tests/support/small_stack.h"

using namespace quillmark;
using namespace quillmark::georef;
using namespace kmztest;

namespace {

// Arguments come as north, south, east, west, while each corner is stored as latitude, then
// longitude.
maps::GeoBounds boundsOf(double north, double south, double east, double west) {
    maps::GeoBounds b;
    b.southWest = {south, west};
    b.northEast = {north, east};
    return b;
}

// A box of 0.01 degrees each way. Its middle meridian is 90.005, the edge expected below where an
// overlay is cut into two equal columns.
const maps::GeoBounds kBounds = boundsOf(24.005, 23.995, 90.01, 90.0);

// 512 pixels square is the size the browser export demands of a tile; other sizes are built by
// hand in the tests that need them.
KmzDetailTile tile(int z, int x, int y, QColor color = Qt::red) {
    return {z, x, y, solidPng(512, 512, color)};
}

// Only KmzFormatError is caught. An exception of another type leaves this function and fails the
// test, so a matching text also proves the error's type.
std::string messageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const KmzFormatError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(KmzWriter, FullKmzWithoutTilesHasTwoEntriesAndNoFolder) {
    const ImageBytes overlay = solidPng(40, 30, Qt::yellow);
    const auto kmz = writeOverlayKmz(kBounds, "A & <B>", overlay, {});
    const Archive a = readArchive(kmz);
    EXPECT_EQ(a.names, (std::vector<std::string>{"doc.kml", "overlay.png"}));
    EXPECT_EQ(a.bytes.at("overlay.png"), overlay);
    const std::string kml = a.text("doc.kml");
    // rfind with position 0 can match only at the very start, so this checks a prefix and not just
    // that the text occurs somewhere.
    EXPECT_EQ(kml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml "
                        "xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n",
                        0),
              0u);
    // The name is written twice in the KML, and both copies must be escaped.
    EXPECT_EQ(count(kml, "<name>A &amp; &lt;B&gt;</name>"), 2);
    EXPECT_NE(kml.find("    <LatLonBox><north>24.00500000</north><south>23.99500000</south>"
                       "<east>90.01000000</east><west>90.00000000</west></LatLonBox>\n"),
              std::string::npos);
    EXPECT_EQ(kml.find("Folder"), std::string::npos);
    EXPECT_TRUE(outsideToolsAccept(kmz));
}

TEST(KmzWriter, FullKmzCarriesTheDetailFolderAndTiles) {
    const std::vector<KmzDetailTile> tiles{tile(17, 95622, 57019), tile(17, 95623, 57019),
                                           tile(18, 191244, 114038)};
    const auto kmz = writeOverlayKmz(kBounds, "mouza", solidPng(8, 8, Qt::yellow), tiles);
    const Archive a = readArchive(kmz);
    EXPECT_EQ(a.names,
              (std::vector<std::string>{"doc.kml", "overlay.png", "tiles/17/95622/57019.png",
                                        "tiles/17/95623/57019.png", "tiles/18/191244/114038.png"}));
    const std::string kml = a.text("doc.kml");
    EXPECT_NE(kml.find("  <Folder id=\"quillmark-detail-tiles\">\n"), std::string::npos);
    // One for the overlay and one for each of the three tiles. The next count of 3 shows that only
    // the tiles carry a Lod region.
    EXPECT_EQ(count(kml, "<GroundOverlay>"), 4);
    EXPECT_NE(kml.find("      <name>17/95622/57019</name>\n      <drawOrder>17</drawOrder>\n"),
              std::string::npos);
    EXPECT_EQ(
        count(
            kml,
            "<Lod><minLodPixels>256</minLodPixels><maxLodPixels>-1</maxLodPixels></Lod></Region>"),
        3);
    EXPECT_NE(kml.find("<Icon><href>tiles/18/191244/114038.png</href></Icon>"), std::string::npos);
    EXPECT_TRUE(outsideToolsAccept(kmz));
}

TEST(KmzWriter, TileBoundsOrderAndEmptyFolder) {
    // Tile 0/0/0 is the whole Web Mercator world, a square that ends at about 85.05 degrees north
    // and south. This makes its expected bounds known without computing them from the code under
    // test.
    const maps::GeoBounds b = detailTileBounds(0, 0, 0);
    EXPECT_EQ(formatLatLonBox("LatLonBox", b.northEast.latitude, b.southWest.latitude,
                              b.northEast.longitude, b.southWest.longitude),
              "<LatLonBox><north>85.05112878</north><south>-85.05112878</south>"
              "<east>180.00000000</east><west>-180.00000000</west></LatLonBox>");
    EXPECT_EQ(writeDetailTilesFolder({}), "");
    std::vector<KmzDetailTile> tiles{tile(18, 1, 1), tile(17, 2, 0), tile(17, 1, 5),
                                     tile(17, 1, 2)};
    // The order is by zoom, then column, then row, so 17/1/5 comes before 17/2/0 although its row
    // is larger.
    std::sort(tiles.begin(), tiles.end(), compareDetailTiles);
    std::vector<std::string> order;
    for (const auto& t : tiles) order.push_back(detailTilePath(t.z, t.x, t.y));
    EXPECT_EQ(order, (std::vector<std::string>{"tiles/17/1/2.png", "tiles/17/1/5.png",
                                               "tiles/17/2/0.png", "tiles/18/1/1.png"}));
    // After the sort the zoom 18 tile is last and the zoom 17 tiles come before it, so index 3
    // holds the finest zoom and index 0 a coarser one.
    EXPECT_TRUE(isTopZoomTile(tiles[3], tiles));
    EXPECT_FALSE(isTopZoomTile(tiles[0], tiles));
}

TEST(KmzWriter, BrowserKmzCutsTheOverlayInto2048PixelParts) {
    const auto kmz = writeBrowserKmz(solidPng(4096, 3000, Qt::yellow), kBounds, {}, "A & B");
    const Archive a = readArchive(kmz);
    // Here doc.kml is the last entry, whereas the full KMZ puts it first.
    EXPECT_EQ(a.names,
              (std::vector<std::string>{"images/map-0.png", "images/map-1.png", "images/map-2.png",
                                        "images/map-3.png", "doc.kml"}));
    // The parts run row by row: 4096 gives two columns of 2048, and 3000 gives rows of 2048 and
    // 3000 - 2048 = 952 pixels.
    const std::vector<QSize> sizes{{2048, 2048}, {2048, 2048}, {2048, 952}, {2048, 952}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(imageOf(a.bytes.at("images/map-" + std::to_string(i) + ".png")).size(),
                  sizes[std::size_t(i)]);
    }
    const std::string kml = a.text("doc.kml");
    EXPECT_EQ(kml.find('\n'), std::string::npos);
    // Display names count from 1 while the image files count from 0, so images/map-0.png belongs
    // to "A & B 1".
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(kml.find("<name>A &amp; B " + std::to_string(n) + "</name>"), std::string::npos);
    // The top-left part: its north is the overlay's, its west too; bounds in shortest form.
    EXPECT_NE(kml.find("<href>images/map-0.png</href></Icon><LatLonBox><north>24.005</north>"),
              std::string::npos);
    // The first part spans 2048 of 4096 pixels, so its east edge is 90.0 + 0.01 / 2 = 90.005. A
    // whole number keeps its ".0" in this form, unlike the eight decimals of the full KMZ.
    EXPECT_NE(kml.find("<east>90.005</east><west>90.0</west>"), std::string::npos);
    EXPECT_TRUE(outsideToolsAccept(kmz));
}

TEST(KmzWriter, BrowserKmzJoinsTheFinestTilesInBlocksUpTo20) {
    // 21 blocks of the finest zoom are refused before any tile is decoded (these do not decode).
    std::vector<KmzDetailTile> many;
    // A block is 4 by 4 tiles, so columns 0, 4, ... 80 put each of the 21 tiles into a block of
    // its own. If decoding came first, the three junk bytes would bring up another error than the
    // limit's.
    for (int k = 0; k < 21; ++k) many.push_back({17, 4 * k, 0, ImageBytes{1, 2, 3}});
    EXPECT_EQ(messageOf([&] { writeBrowserKmz({}, kBounds, many, "m"); }),
              "Google Earth ব্রাউজারে সর্বোচ্চ ২০টি ছবি রাখা যায়। কম মান বাছুন অথবা Quillmark দিয়ে "
              "খোলার অপশন নিন।");
    // Leaves exactly 20 blocks, the largest number allowed, and the tiles now need real pictures
    // because they will be decoded.
    many.pop_back();
    for (auto& t : many) t.png = solidPng(512, 512, Qt::blue);
    many.push_back(tile(16, 0, 0));  // a coarser zoom: not used
    const Archive twenty = readArchive(writeBrowserKmz({}, kBounds, many, "m"));
    EXPECT_EQ(twenty.names.size(), 21u);  // 20 images and doc.kml

    // A block at the edge with one tile keeps transparent pixels where tiles are missing.
    const Archive one = readArchive(writeBrowserKmz({}, kBounds, {tile(17, 5, 6)}, "m"));
    const QImage block = imageOf(one.bytes.at("images/map-0.png"));
    ASSERT_EQ(block.size(), QSize(2048, 2048));
    // Tile 5/6 lies one column and two rows into the block that starts at 4/4, so its pixels begin
    // at (512, 1024). The 10 pixels added keep the probe off the tile's edge.
    EXPECT_EQ(block.pixelColor(512 + 10, 1024 + 10), QColor(Qt::red));
    EXPECT_EQ(block.pixelColor(10, 10).alpha(), 0);
    // The block's bounds: columns 4..8 and rows 4..8 at zoom 17.
    const maps::GeoBounds nw = detailTileBounds(17, 4, 4);
    EXPECT_NE(
        one.text("doc.kml").find("<west>" + runtimeDoubleText(nw.southWest.longitude) + "</west>"),
        std::string::npos);

    // A tile that is not 512 pixels square stops the export.
    EXPECT_EQ(messageOf([&] {
                  writeBrowserKmz({}, kBounds, {{17, 0, 0, solidPng(256, 256, Qt::red)}}, "m");
              }),
              "KMZ-এর একটি ছবি তৈরি হয়নি। আবার এক্সপোর্ট করুন।");
}

TEST(KmzWriter, BrowserPartsUpTo2048PixelsAndEscapedNames) {
    // Exactly 2048 pixels on both sides is still accepted; the loop below goes one pixel over in
    // width alone and must be refused.
    const BrowserKmzPart part =
        addBrowserKmzPart(0, solidPng(2048, 2048, Qt::red), "a&b", 24.0, 23.5, 90.25, 90.0);
    EXPECT_EQ(part.entry, "images/map-0.png");
    EXPECT_EQ(part.kml,
              "<GroundOverlay><name>a&amp;b 1</name><Icon><href>images/map-0.png</href></Icon>"
              "<LatLonBox><north>24.0</north><south>23.5</south><east>90.25</east><west>90.0</west>"
              "</LatLonBox></GroundOverlay>");
    // A picture that is too wide and bytes that are no picture both end in the same message.
    for (const ImageBytes& bad : {solidPng(2049, 100, Qt::red), ImageBytes{9, 9, 9}}) {
        EXPECT_EQ(messageOf([&] { addBrowserKmzPart(1, bad, "a", 1, 0, 1, 0); }),
                  kBrowserPartTooLargeMessage);
    }
    // Quotes stay as they are, which is valid in element text, though it would not be inside an
    // attribute value.
    EXPECT_EQ(escapeKmlText("\"a\" & <b>"), "\"a\" &amp; &lt;b&gt;");
}

// The filter byte of every scanline of an 8-bit RGBA or RGB PNG, in row order.
std::vector<int> rowFilters(const std::vector<std::uint8_t>& png) {
    // PNG stores its numbers big-endian. Each byte is widened to 32 unsigned bits first, so
    // shifting the top byte by 24 cannot overflow a signed int.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
               (std::uint32_t{png[at + 2]} << 8) | std::uint32_t{png[at + 3]};
    };
    std::uint32_t width = 0, height = 0, channels = 4;
    QByteArray idat;
    // The first chunk follows the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
    // data and a 4-byte checksum, hence the step of 12 + length.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = be32(at);
        const std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        const char* data = reinterpret_cast<const char*>(png.data() + at + 8);
        if (type == "IHDR") {
            width = be32(at + 8);
            height = be32(at + 12);
            // Byte 9 of the IHDR data is the colour type; 6 means RGBA. Everything else is taken
            // as RGB, so the function holds only for those two 8-bit formats.
            channels = png[at + 8 + 9] == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The IDAT chunks together form a single zlib stream, so they are joined before
            // anything is unpacked.
            idat.append(data, length);
        }
        at += 12 + length;
    }
    // Each row has one filter byte in front of its pixels. An RGBA picture of 300 by 40 pixels
    // unpacks to 40 * (1 + 1200) = 48040 bytes.
    const std::uint32_t raw = height * (1 + width * channels);
    QByteArray framed;
    // qUncompress expects the unpacked size as four big-endian bytes before the zlib data; 48040
    // becomes 00 00 BB A8.
    for (int shift = 24; shift >= 0; shift -= 8) framed.append(char((raw >> shift) & 0xFF));
    const QByteArray rows = qUncompress(framed + idat);
    std::vector<int> filters;
    // If the unpacked size differs from the computed one, the list stays empty and the caller's
    // check of its length fails, so no filter is read from misplaced bytes.
    for (std::uint32_t y = 0; y < height && rows.size() == qsizetype(raw); ++y) {
        filters.push_back(static_cast<unsigned char>(rows[qsizetype(y * (1 + width * channels))]));
    }
    return filters;
}

// The browser parts and blocks and the joined shared tiles are written with the Paeth filter
// (type 4) on every row.
TEST(KmzWriter, BrowserImagesAndJoinedTilesUseThePaethFilter) {
    const std::vector<std::vector<std::uint8_t>> pngs = [] {
        std::vector<std::vector<std::uint8_t>> out;
        out.push_back(readArchive(writeBrowserKmz(solidPng(300, 40, Qt::yellow), kBounds, {}, "m"))
                          .bytes.at("images/map-0.png"));
        out.push_back(readArchive(writeBrowserKmz({}, kBounds, {tile(17, 5, 6)}, "m"))
                          .bytes.at("images/map-0.png"));
        // Both maps hold tile 17/1/1, in different colours, so the merged entry is a newly drawn
        // picture and not a copy from one map.
        const auto first = writeOverlayKmz(kBounds, "a", solidPng(4, 4, Qt::red), {tile(17, 1, 1)});
        const auto second =
            writeOverlayKmz(kBounds, "b", solidPng(4, 4, Qt::red), {tile(17, 1, 1, Qt::blue)});
        out.push_back(readArchive(mergeProjectKmz({first, second})).bytes.at("tiles/17/1/1.png"));
        return out;
    }();
    // In the order of the pictures above: the overlay part's 40 rows, a full block's 2048 and a
    // joined tile's 512.
    const std::vector<int> heights{40, 2048, 512};
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<int> filters = rowFilters(pngs[i]);
        ASSERT_EQ(filters.size(), std::size_t(heights[i]));
        EXPECT_EQ(std::count(filters.begin(), filters.end(), 4), heights[i]);
    }
}

// An element's id: the unprefixed attribute takes the value (a prefixed one named id stays), and
// an element without one gets it added after its other attributes.
TEST(KmzMerge, SetKmlElementIdSetsTheUnprefixedIdOrAddsOne) {
    QXmlStreamAttributes withId;
    withId.append(QStringLiteral("kml:id"), QStringLiteral("k"));
    withId.append(QStringLiteral("id"), QStringLiteral("a"));
    withId.append(QStringLiteral("name"), QStringLiteral("n"));
    setKmlElementId(withId, QStringLiteral("m1-a"));
    // Still three attributes: the id was replaced in its place, not removed and appended.
    ASSERT_EQ(withId.size(), 3);
    EXPECT_EQ(withId[0].qualifiedName(), QStringLiteral("kml:id"));
    EXPECT_EQ(withId[0].value(), QStringLiteral("k"));
    EXPECT_EQ(withId[1].qualifiedName(), QStringLiteral("id"));
    EXPECT_EQ(withId[1].value(), QStringLiteral("m1-a"));
    EXPECT_EQ(withId[2].value(), QStringLiteral("n"));

    QXmlStreamAttributes without;
    without.append(QStringLiteral("kml:id"), QStringLiteral("k"));
    setKmlElementId(without, QStringLiteral("x"));
    // The prefixed kml:id does not count as an id, so one is added after it.
    ASSERT_EQ(without.size(), 2);
    EXPECT_EQ(without[0].value(), QStringLiteral("k"));
    EXPECT_EQ(without[1].qualifiedName(), QStringLiteral("id"));
    EXPECT_EQ(without[1].value(), QStringLiteral("x"));
}

TEST(KmzMerge, OneMapIsReturnedByteForByte) {
    const auto kmz = writeOverlayKmz(kBounds, "m", solidPng(4, 4, Qt::red), {tile(17, 1, 1)});
    // A lone map is not rewritten at all: no parts/ paths, no id prefixes and no new folder.
    EXPECT_EQ(mergeProjectKmz({kmz}), kmz);
}

TEST(KmzMerge, MapsGetTheirOwnFoldersPathsAndIds) {
    // The overlay entry used with this KML holds just the letters "PNG". That the merge still
    // succeeds shows that overlays are carried over without being decoded.
    const std::string kml =
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>x</name>"
        "<Style id=\"a\"/><GroundOverlay id=\"g\"><name>x</name><Icon><href>overlay.png</href>"
        "</Icon></GroundOverlay></Document></kml>";
    const auto map = storedZip({{"doc.kml", kml}, {"overlay.png", "PNG"}});
    // Merging a map with itself makes every id and path collide. The map's index keeps them apart:
    // id "a" becomes m0-a and m1-a, and overlay.png moves under parts/0 and parts/1.
    const auto merged = mergeProjectKmz({map, map});
    const Archive a = readArchive(merged);
    EXPECT_EQ(a.names,
              (std::vector<std::string>{"parts/0/overlay.png", "parts/1/overlay.png", "doc.kml"}));
    const std::string doc = a.text("doc.kml");
    EXPECT_EQ(doc.rfind("<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>Mouza "
                        "Project</name><Folder><name>Map 1</name><Style id=\"m0-a\"/>",
                        0),
              0u);
    EXPECT_NE(doc.find("<Folder><name>Map 2</name><Style id=\"m1-a\"/><GroundOverlay id=\"m1-g\">"),
              std::string::npos);
    EXPECT_NE(doc.find("<href>parts/0/overlay.png</href>"), std::string::npos);
    EXPECT_NE(doc.find("<href>parts/1/overlay.png</href>"), std::string::npos);
    EXPECT_EQ(count(doc, "<name>x</name>"), 2);  // the overlays' names; the documents' are left out
    EXPECT_TRUE(outsideToolsAccept(merged));
}

TEST(KmzMerge, SharedTilesAreDrawnOverEachOtherInOneDetailFolder) {
    // Blue in the left 256 columns and transparent in the rest, so the joined tile shows which map
    // was drawn on top and where the lower one is still visible.
    QImage half(512, 512, QImage::Format_RGBA8888);
    half.fill(Qt::transparent);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 256; ++x) half.setPixelColor(x, y, QColor(Qt::blue));
    const auto first = writeOverlayKmz(kBounds, "a", solidPng(4, 4, Qt::red),
                                       {tile(17, 1, 1, Qt::red), tile(17, 2, 1, Qt::green)});
    const auto second =
        writeOverlayKmz(kBounds, "b", solidPng(4, 4, Qt::red), {{17, 1, 1, pngOf(half)}});
    const auto merged = mergeProjectKmz({first, second});
    const Archive a = readArchive(merged);
    EXPECT_EQ(a.names,
              (std::vector<std::string>{"parts/0/overlay.png", "parts/1/overlay.png",
                                        "tiles/17/1/1.png", "tiles/17/2/1.png", "doc.kml"}));
    const QImage joined = imageOf(a.bytes.at("tiles/17/1/1.png"));
    // The later map covers the earlier one: x = 10 is in the blue half, while at x = 400 the first
    // map's red shows through.
    EXPECT_EQ(joined.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(joined.pixelColor(400, 10), QColor(Qt::red));
    const std::string doc = a.text("doc.kml");
    EXPECT_EQ(count(doc, "id=\"quillmark-detail-tiles\""), 1);
    // The folder comes after both map folders, and no map folder holds detail tiles.
    EXPECT_GT(doc.find("quillmark-detail-tiles"), doc.find("<name>Map 2</name>"));
    // Three tiles went in, but the shared 17/1/1 is referenced once, which leaves two links.
    EXPECT_EQ(count(doc, "<href>tiles/"), 2);
    EXPECT_TRUE(outsideToolsAccept(merged));

    // A shared tile that does not decode stops the merge.
    const auto broken =
        storedZip({{"doc.kml", "<kml><Document/></kml>"}, {"tiles/17/1/1.png", "not a png"}});
    // The broken tile has the same path as one in the first map, so the merge has to decode it in
    // order to draw the two together.
    EXPECT_EQ(messageOf([&] { mergeProjectKmz({first, broken}); }), "ম্যাপের একটি অংশ পড়া যায়নি");
}

TEST(KmzMerge, AMapWhoseKmlNestsTooDeeplyIsRefusedOnASmallStack) {
    // The merge keeps each map's KML as a tree that it rewrites and writes one call per level: a
    // map KMZ of 10,000 nested folders is refused while the tree is built, also on a 1 MiB stack.
    const auto nested = [](int levels) {
        std::string kml = "<kml><Document><name>x</name>";
        for (int i = 0; i < levels; ++i) kml += "<Folder>";
        for (int i = 0; i < levels; ++i) kml += "</Folder>";
        return kml + "</Document></kml>";
    };
    const auto deep = storedZip({{"doc.kml", nested(10000)}});
    // kml and Document add two levels around the folders, so this map nests kMaxMarkupNesting - 1
    // elements deep and must still merge.
    const auto fine = storedZip({{"doc.kml", nested(kMaxMarkupNesting - 3)}});
    EXPECT_FALSE(mergeProjectKmz({fine, fine}).empty());
    // The body runs in a child process, so a stack overflow would end that child with a failing
    // status and not take the whole test run down.
    EXPECT_EXIT(
        {
            std::string error = "no error";
            const bool ran = quillmark::test::runOnSmallStack(1024 * 1024, [&] {
                // Caught inside the lambda, which hands the text out through `error`. Any
                // std::exception is taken here; the exit code is 0 only if the run finished and
                // the text is the expected one.
                try {
                    mergeProjectKmz({fine, deep});
                } catch (const std::exception& e) {
                    error = e.what();
                }
            });
            std::_Exit(ran && error == "KML is nested too deeply" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KmzMerge, TheBrowserLimitCountsGroundOverlaysWithoutRegions) {
    const std::string limit =
        "সব ম্যাপ মিলে ব্রাউজারের ২০ ছবির সীমা ছাড়িয়েছে। কম মান ব্যবহার করুন বা Quillmark দিয়ে খুলুন।";
    const auto browser = writeBrowserKmz(solidPng(8, 8, Qt::red), kBounds, {}, "b");
    const auto full = writeOverlayKmz(kBounds, "f", solidPng(8, 8, Qt::red), {});
    // Each map brings one ground overlay, so 21 maps are one over the limit of 20. Full maps
    // without tiles are held to it just like browser maps, and exactly 20 pass.
    EXPECT_EQ(messageOf([&] { mergeProjectKmz(std::vector(21, browser)); }), limit);
    EXPECT_EQ(messageOf([&] { mergeProjectKmz(std::vector(21, full)); }), limit);
    EXPECT_EQ(messageOf([&] { mergeProjectKmz(std::vector(20, browser)); }), "no error");
    std::vector<std::vector<std::uint8_t>> withTiles;
    // The same number of full maps passes once each also has a detail tile, whose ground overlay
    // carries a Region. Column i differs from map to map, so no tile is shared and none needs
    // joining.
    for (int i = 0; i < 21; ++i)
        withTiles.push_back(writeOverlayKmz(kBounds, "f", solidPng(8, 8, Qt::red),
                                            {{17, i, 0, solidPng(4, 4, Qt::red)}}));
    EXPECT_EQ(messageOf([&] { mergeProjectKmz(withTiles); }), "no error");
}

TEST(KmzMerge, DamagedMapsFailWithoutAProjectKmz) {
    const auto good = writeOverlayKmz(kBounds, "f", solidPng(8, 8, Qt::red), {});
    // In turn: bytes that are no ZIP, an archive without doc.kml, XML that is never closed, a kml
    // element without a Document, and a name with the byte 0xFF, which is not valid UTF-8.
    const std::vector<std::vector<std::uint8_t>> bad{
        {1, 2, 3},
        storedZip({{"other.kml", "<kml/>"}}),
        storedZip({{"doc.kml", "<kml><Document>"}}),
        storedZip({{"doc.kml", "<kml/>"}}),
        storedZip({{"doc.kml", std::string("<kml><Document><name>\xff</name></Document></kml>")}}),
    };
    // Each damaged map is paired with a good one because a single map is returned unchanged. The
    // type of the exception is left open, since the damage shows at different stages.
    for (const auto& map : bad) EXPECT_ANY_THROW(mergeProjectKmz({good, map}));
}

int main(int argc, char** argv) {
    // Must be set before the application object exists, because Qt picks its platform plugin
    // during construction. With "offscreen" the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until main returns, so it outlasts every test that RUN_ALL_TESTS starts.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
