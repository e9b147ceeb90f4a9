// The KML model of the satellite workspace: KML text and KMZ archives read (styles, style maps,
// folders, geometries, ground overlays and their pictures, detail tiles), bad files refused,
// the writer's text forms, the KMZ packer's entry names, and the shapes a KMZ turns into on the
// satellite map.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "easy_measure/document/easy_geo_kmz.h"
#include "easy_measure/tools/easy_geo_overlay.h"
#include "shell/common/markup_limits.h"
#include "shell/common/zip_reader.h"
#include "storage/files/zip_writer.h"
#include "tests/support/small_stack.h"

namespace quillmark::easy {
namespace {

// Turns a text into the byte list the readers take. Nearly all input here starts as KML text, goes
// through this helper and then into readKmlOrKmz, either directly or first packed into an archive
// by kmzHolding or archiveOf. The resulting KmlDocument is checked field by field, changed and
// packed again with buildKmzArchive, or wrapped in a KmzOverlay for the map side. A NUL or a byte
// above 0x7F inside the string is carried over as it is, which the Latin-1 and zip cases need.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Moves the bytes into a shared, read-only block, the form in which pictures and detail tiles are
// held. The deep copy and stored entry tests compare the raw pointers of such blocks to tell
// sharing from copying, so each call must make a block of its own.
KmlBytes shared(std::vector<std::uint8_t> bytes) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// A small KML: a shared style reached through a style map, a polygon with a hole, a hidden line
// in a closed folder, a ground overlay turned by 30 degrees, and a point.
const std::string kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2" xmlns:gx="http://www.google.com/kml/ext/2.2">
<Document>
  <name>মৌজা &amp; দাগ</name>
  <Style id="red"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle>
    <PolyStyle><color>7f00ff00</color><fill>0</fill></PolyStyle></Style>
  <StyleMap id="pair"><Pair><key>normal</key><styleUrl>#red</styleUrl></Pair>
    <Pair><key>highlight</key><styleUrl>#other</styleUrl></Pair></StyleMap>
  <Placemark id="p1"><name>দাগ ১</name><styleUrl>#pair</styleUrl>
    <Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle></Style>
    <Polygon><outerBoundaryIs><LinearRing><coordinates>
      90.1,23.1,0 90.2,23.1,0 90.2,23.2,0 90.1,23.1,0
    </coordinates></LinearRing></outerBoundaryIs>
    <innerBoundaryIs><LinearRing><coordinates>90.12,23.12 90.13,23.12 90.13,23.13</coordinates>
    </LinearRing></innerBoundaryIs></Polygon></Placemark>
  <Folder id="f"><name>রাস্তা</name><open>0</open>
    <Placemark><visibility>0</visibility><LineString><tessellate>0</tessellate>
      <coordinates>90.3,23.3 90.4,23.4</coordinates></LineString></Placemark>
  </Folder>
  <GroundOverlay id="g"><name>scan</name><color>80ffffff</color><drawOrder>2</drawOrder>
    <Icon><href>http://example.invalid/map.png</href></Icon>
    <LatLonBox><north>23.6</north><south>23.5</south><east>90.6</east><west>90.5</west>
      <rotation>30</rotation></LatLonBox></GroundOverlay>
  <Placemark><Point><coordinates>91,24,12.5</coordinates></Point></Placemark>
</Document>
</kml>
)";

// Reads the fixture as a whole. The depth-first list fixes the indices used below: 0 the polygon,
// 1 the folder, 2 the line inside it, 3 the ground overlay, 4 the point. Adding a feature to the
// fixture in front of one of these shifts the indices here and in the other tests that take
// allFeatures()[3] as the overlay.
TEST(EasyGeoKml, ReadsStylesFoldersGeometriesAndOverlaysOfKmlText) {
    const KmlDocument doc = readKmlOrKmz(bytesOf(kFixture));
    EXPECT_EQ(doc.name, "মৌজা & দাগ");
    // These sizes are asserted, not merely expected, because the lines below index into the lists
    // and would read past their end if the count were smaller.
    ASSERT_EQ(doc.features.size(), 4u);
    const auto all = doc.allFeatures();
    ASSERT_EQ(all.size(), 5u) << "the folder's own child follows it";
    EXPECT_EQ(all[1]->kind, KmlFeature::Kind::folder);
    EXPECT_FALSE(all[1]->open);
    EXPECT_FALSE(all[2]->visible);

    // The style map stands as a copy of its normal style under its own id; the inline line
    // style wins over it.
    const KmlFeature& plot = *all[0];
    // sharedStyle takes the whole reference with its hash sign, here "#pair", while style(id)
    // takes the bare id. The map "pair" points to "#red" under its normal key; its highlight key
    // points to "#other", which the fixture does not hold, and that does no harm.
    const KmlStyle* sharedStyle = doc.sharedStyle(*plot.styleUrl);
    ASSERT_NE(sharedStyle, nullptr);
    EXPECT_EQ(sharedStyle->id, std::optional<std::string>("pair"));
    EXPECT_EQ(sharedStyle->line->colour, 0xFFFF0000u) << "aabbggrr ff0000ff is opaque red";
    // Merging goes part by part: the first argument's line style replaces the shared one, and the
    // poly style, which the inline style lacks, comes from the shared style.
    const KmlStyle merged = KmlStyle::mergedOver(*plot.style, sharedStyle);
    // The inline colour ffff0000 is written as alpha, blue, green, red, so its second byte ff is
    // blue: opaque blue, 0xFF0000FF. Swapping only red and blue turns one order into the other.
    EXPECT_EQ(merged.line->colour, 0xFF0000FFu);
    EXPECT_EQ(merged.line->width, 5);
    ASSERT_TRUE(merged.poly.has_value());
    EXPECT_FALSE(merged.poly->fill);
    // 7f00ff00 has equal blue and red bytes and therefore looks the same in both orders. This line
    // checks the alpha and that the value came through the style map; the byte order is checked by
    // the two line colours above.
    EXPECT_EQ(merged.poly->colour, 0x7F00FF00u);

    // The geometry is held through its base type, so the concrete kind is found by a cast. A null
    // result means that another kind was read, and the assertion stops the test before it is
    // dereferenced.
    const auto* polygon = dynamic_cast<const KmlPolygon*>(plot.geometry.get());
    ASSERT_NE(polygon, nullptr);
    // The ring's repeat of its first point at the end is dropped.
    EXPECT_EQ(polygon->outerRing.size(), 3u);
    ASSERT_EQ(polygon->innerRings.size(), 1u);
    const auto* point = dynamic_cast<const KmlPoint*>(all[4]->geometry.get());
    ASSERT_NE(point, nullptr);
    // The third number of a tuple is the altitude. It is optional, so a tuple without one can be
    // told from one written at height zero.
    EXPECT_EQ(point->coordinate->altitude, std::optional<double>(12.5));

    const KmlFeature& overlay = *all[3];
    EXPECT_EQ(overlay.colour, 0x80FFFFFFu);
    EXPECT_EQ(overlay.drawOrder, 2);
    ASSERT_TRUE(overlay.box.has_value());
    // The box keeps the rotation as written, 30 degrees counter-clockwise. It is turned into
    // corners or into a map bearing only when one of those is asked for.
    EXPECT_EQ(overlay.box->rotation, 30);
    EXPECT_EQ(overlay.image, nullptr) << "a URL is never fetched";
    // 3 + 3 polygon points, 2 line points, 4 overlay corners, 1 point.
    EXPECT_EQ(doc.allPoints().size(), 13u);
}

// One placemark, overlay or folder of KML text read back, inside a bare document.
KmlDocument readBody(const std::string& body) {
    return readKmlOrKmz(bytesOf("<kml><Document>" + body + "</Document></kml>"));
}

// Copies the points out of a ring, whose elements are handles that have to be dereferenced. A null
// handle would be undefined behaviour here, so it is meant for rings the reader or kmlCoordinate
// made.
std::vector<GeoPoint> lonLatOf(const KmlRing& ring) {
    std::vector<GeoPoint> points;
    for (const auto& c : ring) points.push_back(*c);
    return points;
}

// KML bytes are read as strict UTF-8, or as Latin-1 when they are not valid UTF-8, whatever
// encoding their declaration names; a leading byte-order mark is passed over.
// Each geometry gives its points in order: a polygon its outer ring and then each hole, a
// multi-geometry the points of its members one after the other; a copy gives the same.
TEST(EasyGeoKml, GeometriesGiveTheirPointsInOrder) {
    // The outer ring is written with its closing repeat and the hole without one, so that both
    // forms are seen to give three points each.
    const KmlDocument document = parseKmlDocument(R"(<kml><Document>
<Placemark><Polygon>
  <outerBoundaryIs><LinearRing><coordinates>1,10 2,10 2,11 1,10</coordinates></LinearRing></outerBoundaryIs>
  <innerBoundaryIs><LinearRing><coordinates>1.2,10.2 1.4,10.2 1.4,10.4</coordinates></LinearRing></innerBoundaryIs>
</Polygon></Placemark>
<Placemark><MultiGeometry>
  <Point><coordinates>5,50,7</coordinates></Point>
  <LineString><coordinates>6,60 7,70</coordinates></LineString>
</MultiGeometry></Placemark>
</Document></kml>)");
    ASSERT_EQ(document.features.size(), 2u);
    // Gives latitude first, as GeoPoint does, while the KML text has longitude first: "1,10"
    // becomes {10, 1}. The altitude is left out and is checked on its own at the end.
    const auto latLons = [](const KmlGeometry& geometry) {
        std::vector<std::pair<double, double>> out;
        for (const GeoPoint& p : geometry.points()) out.emplace_back(p.latitude, p.longitude);
        return out;
    };
    using Points = std::vector<std::pair<double, double>>;
    ASSERT_NE(document.features[0].geometry, nullptr);
    // Outer ring first, without its closing 1,10, and then the hole: six points in all. The same
    // list is expected of the copy, so a copy that lost its holes would be noticed here.
    const Points polygon{{10, 1}, {10, 2}, {11, 2}, {10.2, 1.2}, {10.2, 1.4}, {10.4, 1.4}};
    EXPECT_EQ(latLons(*document.features[0].geometry), polygon);
    EXPECT_EQ(latLons(*document.features[0].geometry->copy()), polygon);
    ASSERT_NE(document.features[1].geometry, nullptr);
    const Points multi{{50, 5}, {60, 6}, {70, 7}};
    EXPECT_EQ(latLons(*document.features[1].geometry), multi);
    EXPECT_EQ(latLons(*document.features[1].geometry->copy()), multi);
    // The altitude belongs to the member it was written with: "5,50,7" is the first member of the
    // multi-geometry, so its 7 is found on the first point.
    EXPECT_EQ(document.features[1].geometry->points().front().altitude, std::optional<double>(7));
}

TEST(EasyGeoKml, TextThatIsNoValidUtf8IsReadAsLatin1) {
    // The byte E9 is followed by "<" and E4 by "g", neither of which can continue a UTF-8
    // sequence, so the text is not valid UTF-8. Those neighbours also end the C++ hex escapes; a
    // letter from a to f right after them would be taken into the number.
    const std::string latin1 =
        "<kml><Document><name>Caf\xE9</name><Placemark>"
        "<name>D\xE4g 12</name></Placemark></Document></kml>";
    // The same bytes under a declaration that claims UTF-8. The bytes decide and not the claim, so
    // the outcome must equal that of the undeclared text.
    const std::string declared = R"(<?xml version="1.0" encoding="UTF-8"?>)" + latin1;
    // Three bytes of byte-order mark in front of a text that is valid UTF-8. The name has to come
    // out in its own script, which shows that the mark does not push the reader to Latin-1.
    const std::string bom = "\xEF\xBB\xBF<kml><Document><name>ডাগ</name></Document></kml>";
    // bytes -> document name, first placemark's name
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {latin1, "Caf\u00E9", "D\u00E4g 12"},
        {declared, "Caf\u00E9", "D\u00E4g 12"},
        {bom, "ডাগ", ""},
    };
    for (const auto& [text, name, placemark] : cases) {
        SCOPED_TRACE(name);
        KmlDocument doc;
        // The document is declared first and assigned inside the macro, so that it is still in
        // scope for the checks below and an exception is reported as a failure of this case alone.
        ASSERT_NO_THROW(doc = readKmlOrKmz(bytesOf(text)));
        EXPECT_EQ(doc.name, name);
        // An empty expected name marks the case that holds no placemark; looking at features[0]
        // there would read an empty list.
        if (!placemark.empty()) {
            ASSERT_EQ(doc.features.size(), 1u);
            EXPECT_EQ(doc.features[0].name, placemark);
        }
    }
}

// The coordinates of a line string placemark, as the reader splits its tuples.
TEST(EasyGeoKml, CoordinateTuplesAreSplitAtBlanksButNotAfterAComma) {
    // In "90.25, 23.75" the blank follows a comma and the tuple goes on, giving one point. In
    // "90.25 ,23.75" the blank comes before the comma, so the text falls into "90.25" and
    // ",23.75", neither of which has both numbers, and nothing is left. A trailing comma adds no
    // altitude.
    const struct {
        const char* text;
        std::vector<std::pair<double, double>> lonLat;
        std::vector<std::optional<double>> altitudes;
    } cases[] = {
        {"90.25,23.75,12 90.26,23.76", {{90.25, 23.75}, {90.26, 23.76}}, {12.0, std::nullopt}},
        {"90.25, 23.75", {{90.25, 23.75}}, {std::nullopt}},
        {"90.25", {}, {}},
        {"x,23.75 90.26,23.76", {{90.26, 23.76}}, {std::nullopt}},
        {"90.25 ,23.75", {}, {}},
        {"90.25,23.75,", {{90.25, 23.75}}, {std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The tuples are read through a whole placemark here; parseKmlCoordinates is given much
        // the same texts directly in a later test. The two tables have to be changed together if
        // the splitting rule changes.
        const KmlDocument doc = readBody(std::string("<Placemark><LineString><coordinates>") +
                                         c.text + "</coordinates></LineString></Placemark>");
        ASSERT_EQ(doc.features.size(), 1u);
        const auto* line = dynamic_cast<const KmlLineString*>(doc.features[0].geometry.get());
        // The placemark itself stays in the document even when its line has no points, so the
        // feature count is one in both cases and only the geometry is null. This branch must come
        // before the assertion that the cast succeeded.
        if (c.lonLat.empty()) {
            EXPECT_EQ(doc.features[0].geometry, nullptr) << "a line without points is none";
            continue;
        }
        ASSERT_NE(line, nullptr);
        const auto points = lonLatOf(line->coordinates);
        // The sizes must agree before the loop, since the same index is used in the points read,
        // the expected pairs and the expected altitudes.
        ASSERT_EQ(points.size(), c.lonLat.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].longitude, c.lonLat[i].first);
            EXPECT_EQ(points[i].latitude, c.lonLat[i].second);
            EXPECT_EQ(points[i].altitude, c.altitudes[i]);
        }
    }
}

// Colours, flags, draw orders and generated ids as the readers take them.
TEST(EasyGeoKml, ValuesTakeTheirDefaultsAndTolerances) {
    // "0000ff" has no alpha: it is blue 00, green 00, red ff, and counts as opaque, giving
    // 0xFFFF0000. A leading hash, blanks around the text and capital digits are tolerated. Five
    // digits are no colour.
    const struct {
        const char* color;
        std::optional<KmlColor> colour;
    } colours[] = {{"#7f00ff00", 0x7F00FF00u},
                   {"0000ff", 0xFFFF0000u},
                   {"0000f", std::nullopt},
                   {" FF0000FF ", 0xFFFF0000u}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.color);
        const KmlDocument doc = readBody(std::string("<Placemark><Style><LineStyle><color>") +
                                         c.color + "</color></LineStyle></Style></Placemark>");
        ASSERT_TRUE(doc.features[0].style && doc.features[0].style->line);
        // A line style always has a colour, so an unreadable one shows as the default, opaque
        // white, and not as an absent value.
        EXPECT_EQ(doc.features[0].style->line->colour, c.colour.value_or(0xFFFFFFFFu));
    }
    // Eight characters are a colour only when all eight are hexadecimal digits: a "0x" or a sign
    // in front makes the text no colour at all (the line keeps opaque white, the icon none).
    for (const char* notHex : {"0x00ff00", "0X00FF00", "+0ff00ff", "-0000001", "00ff 00f"}) {
        SCOPED_TRACE(notHex);
        const KmlDocument doc = readBody(std::string("<Placemark><Style><LineStyle><color>") +
                                         notHex + "</color></LineStyle><IconStyle><color>" +
                                         notHex + "</color></IconStyle></Style></Placemark>");
        ASSERT_TRUE(doc.features[0].style && doc.features[0].style->line &&
                    doc.features[0].style->icon);
        EXPECT_EQ(doc.features[0].style->line->colour, 0xFFFFFFFFu);
        // The icon colour is optional and so shows directly that the text was rejected. On the
        // line above, a rejected text cannot be told from one that reads ffffffff.
        EXPECT_FALSE(doc.features[0].style->icon->colour.has_value());
    }
    // With nothing written a folder is open and visible. The two values "0" and "false" switch a
    // flag off. The word "no" closes the folder as well, while an empty visibility element leaves
    // the default, visible.
    const struct {
        const char* flags;
        bool open;
        bool visible;
    } flags[] = {{"", true, true},
                 {"<open>0</open><visibility>false</visibility>", false, false},
                 {"<open>TRUE</open><visibility>1</visibility>", true, true},
                 {"<open>no</open><visibility></visibility>", false, true}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.flags);
        const KmlDocument doc = readBody(std::string("<Folder>") + f.flags + "</Folder>");
        ASSERT_EQ(doc.features.size(), 1u);
        EXPECT_EQ(doc.features[0].open, f.open);
        EXPECT_EQ(doc.features[0].visible, f.visible);
    }
    // A place for the overlays below. An overlay without a usable box or quad is dropped by the
    // reader, so without this text the draw orders and the overlay's id would have no feature to
    // be read from.
    const std::string box =
        "<LatLonBox><north>1</north><south>0</south><east>1</east><west>0</west></LatLonBox>";
    const struct {
        const char* order;
        int drawOrder;
    } orders[] = {{"2.5", 3}, {"-2.5", -3}, {"2.4", 2}, {"abc", 0}};
    // Halves are rounded away from zero, so 2.5 gives 3 and -2.5 gives -3, where rounding to even
    // would give 2 and -2. Text that is no number gives 0.
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        const KmlDocument doc = readBody(std::string("<GroundOverlay><drawOrder>") + o.order +
                                         "</drawOrder>" + box + "</GroundOverlay>");
        ASSERT_EQ(doc.features.size(), 1u);
        EXPECT_EQ(doc.features[0].drawOrder, o.drawOrder);
    }
    // Missing ids are numbered in reading order over all kinds; an empty id stays empty.
    const KmlDocument ids =
        readBody("<Folder><Placemark/></Folder><Placemark id=\"\"/><GroundOverlay>" + box +
                 "</GroundOverlay><Placemark id=\"own\"/><Placemark/>");
    const auto all = ids.allFeatures();
    ASSERT_EQ(all.size(), 6u);
    std::vector<std::string> got;
    for (const KmlFeature* f : all) got.push_back(f->id);
    // One counter serves the three kinds and moves only when an id is made: folder 1, placemark 2,
    // overlay 3. The empty id and "own" use up no number, so the last placemark is pm-4 and not
    // pm-6.
    EXPECT_EQ(got, (std::vector<std::string>{"folder-1", "pm-2", "", "go-3", "own", "pm-4"}));
}

// The top feature a document is read from, whatever its root: a kml root gives its first
// feature element, any other root is that feature itself.
TEST(EasyGeoKml, TheTopFeatureIsTheRootsFirstFeatureOrTheRootItself) {
    // In the second case the style is passed over and the folder is the top feature; the Document
    // after it is not read, so its name does not become the document's. In the third, the name
    // directly under kml is ignored and the Document's own, trimmed from " n ", is taken. An svg
    // root is no feature, and a placemark inside it is not searched for.
    const struct {
        const char* text;
        std::vector<std::string> ids;  // every feature, depth first
        std::string name;              // the document's name
    } cases[] = {
        {"<kml><Placemark id=\"a\"/><Placemark id=\"b\"/></kml>", {"a"}, ""},
        {"<kml><Style id=\"s\"/><Folder id=\"f\"><Placemark id=\"p\"/></Folder>"
         "<Document><name>n</name><Placemark id=\"q\"/></Document></kml>",
         {"f", "p"},
         ""},
        {"<kml><name>x</name><Document><name> n </name><Placemark id=\"q\"/></Document>"
         "<Placemark id=\"r\"/></kml>",
         {"q"},
         "n"},
        {"<Placemark id=\"alone\"><Point><coordinates>90,23</coordinates></Point></Placemark>",
         {"alone"},
         ""},
        {"<Document><name>d</name><Document id=\"inner\"/></Document>", {"inner"}, "d"},
        {"<?xml version=\"1.0\"?><svg><Placemark id=\"no\"/></svg>", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const KmlDocument doc = parseKmlDocument(c.text);
        std::vector<std::string> ids;
        for (const KmlFeature* f : doc.allFeatures()) ids.push_back(f->id);
        // The top Document is the container and is not listed among its own features, while a
        // folder or placemark at the top is: {"f", "p"} against {"q"}. A Document inside the
        // Document is listed, as "inner".
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(doc.name, c.name);
    }
    // A kml root with only a style has no feature and keeps no style either.
    const KmlDocument onlyStyle = parseKmlDocument(
        "<kml><Style id=\"s\"><LineStyle><width>2</width></LineStyle></Style></kml>");
    // The style hangs on the kml element and not on a top feature, so there is nothing to read it
    // from. In the style map test below the styles sit inside the Document and are kept.
    EXPECT_TRUE(onlyStyle.features.empty());
    EXPECT_TRUE(onlyStyle.styles.empty());
    // A prefix is passed over, declared or not.
    const KmlDocument quad = parseKmlDocument(
        "<kml><GroundOverlay><gx:LatLonQuad><coordinates>0,0 1,0 1,1 0,1</coordinates>"
        "</gx:LatLonQuad></GroundOverlay></kml>");
    ASSERT_EQ(quad.features.size(), 1u);
    // The prefix gx is used here without a declaration, which a strict namespace-aware parser
    // would refuse. Matching by the name after the colon keeps such files readable.
    EXPECT_TRUE(quad.features[0].quad.has_value());
    EXPECT_EQ(quad.features[0].id, "go-1");
}

// Only a text that is no XML is refused, with the parser's own account after a fixed opening.
TEST(EasyGeoKml, TextThatIsNoXmlIsRefusedWithTheParsersAccount) {
    // The opening words are compared on their own and the rest only for being there, because the
    // remainder is the XML parser's wording and may differ between parser versions.
    const std::string opening = "KML পড়া যায়নি: ";
    // The texts break XML in different ways: a stray opening bracket, a wrong closing tag, two
    // roots, a comment without a root, an entity that XML does not define, and nothing at all.
    for (const char* text : {"hello <", "<kml><Document></kml>", "<kml/><kml/>", "<!-- -->",
                             "<kml>&nbsp;</kml>", ""}) {
        SCOPED_TRACE(text);
        try {
            (void)parseKmlDocument(text);
            // Reached only when the call above did not throw, so a text that is accepted counts as
            // a failure of its case.
            ADD_FAILURE() << "read";
        } catch (const KmlFormatError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with(opening)) << message;
            EXPECT_GT(message.size(), opening.size()) << "the parser's account follows";
        }
    }
    // Markup that is XML but no KML is an empty document, through the file reader too.
    EXPECT_TRUE(readKmlOrKmz(bytesOf("<svg></svg>")).features.empty());
    // A byte-order mark in front is dropped; bytes that are no UTF-8 are read as Latin-1.
    EXPECT_EQ(parseKmlDocument("\xEF\xBB\xBF<Document><name>a</name></Document>").name, "a");
    // The single Latin-1 byte E9 comes out as the two UTF-8 bytes C3 A9: text inside a document is
    // UTF-8, however the file was encoded.
    EXPECT_EQ(readKmlOrKmz(bytesOf("<Document><name>Caf\xE9</name></Document>")).name,
              "Caf\xC3\xA9");
}

// Shared styles come from every Style with an id at any depth; style maps become copies of
// their normal style under their own id.
TEST(EasyGeoKml, SharedStylesAndStyleMapsAreResolvedIntoPlainStyles) {
    // The maps are made to differ in one respect each: a key that is missing, a key with blanks, a
    // style written in place, an empty or absent id, and a reference to another map before or
    // after it. The second "s1" at the end comes after the maps that use it, which shows that the
    // styles are settled before the maps copy them.
    const KmlDocument doc = parseKmlDocument(R"(<kml><Document>
      <Style id="s1"><LineStyle><width>1</width></LineStyle></Style>
      <StyleMap id="m1"><Pair><key>normal</key><styleUrl>#s1</styleUrl></Pair>
        <Pair><key>highlight</key><styleUrl>#s2</styleUrl></Pair></StyleMap>
      <StyleMap id="own"><Pair><key>normal</key><styleUrl>#s1</styleUrl></Pair></StyleMap>
      <Style id="own"><LineStyle><width>7</width></LineStyle></Style>
      <StyleMap id="high"><Pair><key>highlight</key><styleUrl>#s1</styleUrl></Pair></StyleMap>
      <StyleMap id="keyless"><Pair><styleUrl>s1</styleUrl></Pair></StyleMap>
      <StyleMap id="inline"><Pair><key> normal </key><Style><LabelStyle><scale>2</scale>
        </LabelStyle></Style></Pair></StyleMap>
      <StyleMap id=""><Pair><styleUrl>#s1</styleUrl></Pair></StyleMap>
      <StyleMap><Pair><styleUrl>#s1</styleUrl></Pair></StyleMap>
      <StyleMap id="toLater"><Pair><styleUrl>#m9</styleUrl></Pair></StyleMap>
      <StyleMap id="toEarlier"><Pair><styleUrl>#m1</styleUrl></Pair></StyleMap>
      <StyleMap id="m9"><Pair><styleUrl>#s1</styleUrl></Pair></StyleMap>
      <Folder><Placemark><Style id="deep"><PolyStyle><fill>0</fill></PolyStyle></Style>
        </Placemark></Folder>
      <Style id="s1"><LineStyle><width>3</width></LineStyle></Style>
    </Document></kml>)");
    std::vector<std::string> ids;
    for (const KmlStyle& style : doc.styles) ids.push_back(style.id.value_or("(none)"));
    // Styles stand first in reading order and the maps that refer to them follow. "s1" keeps its
    // first place although its content is replaced later. The map "inline" stands among the
    // styles, as it brings its style with it. The map with an empty id is kept under that id, and
    // the one without an id is left out.
    EXPECT_EQ(ids, (std::vector<std::string>{"s1", "own", "inline", "deep", "m1", "keyless", "",
                                             "toEarlier", "m9"}));
    // Gives -1 both for an id that is not found and for a style without a line part, a value none
    // of the written widths has, so a failed lookup shows as a wrong number and not as a crash.
    const auto width = [&doc](const char* id) {
        const KmlStyle* style = doc.style(id);
        return style && style->line ? style->line->width : -1.0;
    };
    EXPECT_EQ(width("s1"), 3) << "a later style of an id replaces the earlier";
    // The first "s1" has width 1 and the second 3; the map gets 3, so it is copied from the final
    // style and not from the one that stood above it.
    EXPECT_EQ(width("m1"), 3);
    EXPECT_EQ(width("own"), 7) << "a style of the map's own id wins";
    EXPECT_EQ(width("keyless"), 3);
    // References between maps work backwards only: "toEarlier" names m1, which is resolved by
    // then, and gets width 3, while "toLater" names m9, which is resolved after it, and so gets no
    // style at all.
    EXPECT_EQ(width("toEarlier"), 3);
    // A map that has only a highlight pair has no normal style to copy, and so its id is not known
    // afterwards.
    EXPECT_EQ(doc.style("high"), nullptr);
    EXPECT_EQ(doc.style("toLater"), nullptr);
    ASSERT_NE(doc.style("inline"), nullptr);
    ASSERT_TRUE(doc.style("inline")->label.has_value());
    EXPECT_EQ(doc.style("inline")->label->scale, 2);
    // The style with the id "deep" sits inside a placemark within a folder. Its id makes it
    // available to the whole document by reference.
    ASSERT_NE(doc.sharedStyle("#deep"), nullptr);
    EXPECT_FALSE(doc.sharedStyle("#deep")->poly->fill);
    // The placemark keeps its inline style as well.
    ASSERT_EQ(doc.allFeatures().size(), 2u);
    EXPECT_EQ(doc.allFeatures()[1]->style->id, std::optional<std::string>("deep"));
}

// What a feature keeps of its parts, and what is dropped.
TEST(EasyGeoKml, UnusablePartsAreDroppedAndTheRestKept) {
    // An overlay with a box missing an edge, or a quad of five points, has no place.
    const KmlDocument overlays = readBody(
        "<GroundOverlay id=\"a\"><LatLonBox><north>1</north><south>0</south><east>1</east>"
        "</LatLonBox></GroundOverlay>"
        "<GroundOverlay id=\"b\"><gx:LatLonQuad xmlns:gx=\"x\"><coordinates>0,0 1,0 1,1 0,1 0,2"
        "</coordinates></gx:LatLonQuad></GroundOverlay>"
        "<GroundOverlay id=\"c\"><gx:LatLonQuad xmlns:gx=\"x\"><coordinates>0,0 1,0 1,1 0,1"
        "</coordinates></gx:LatLonQuad></GroundOverlay>");
    // The box of "a" has no west edge and the quad of "b" has five corners, so only "c" can be
    // placed. The other two leave the list whole and are not kept as features without a place.
    ASSERT_EQ(overlays.features.size(), 1u);
    EXPECT_EQ(overlays.features[0].id, "c");
    EXPECT_TRUE(overlays.features[0].quad.has_value());

    // A ring of exactly three points stays; an inner ring of two is dropped; a polygon whose
    // outer ring sits right inside it is read; a multi-geometry of one is that geometry.
    const KmlDocument shapes = readBody(
        "<Placemark id=\"p\"><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1"
        "</coordinates></LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>"
        "0.1,0.1 0.2,0.2</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>"
        "<Placemark id=\"q\"><Polygon><LinearRing><coordinates>0,0 2,0 2,2 0,2 0,0"
        "</coordinates></LinearRing></Polygon></Placemark>"
        "<Placemark id=\"m\"><MultiGeometry><LineString><coordinates>0,0 1,1</coordinates>"
        "</LineString><Point><coordinates></coordinates></Point></MultiGeometry></Placemark>"
        "<Placemark id=\"two\"><Point><coordinates>5,6</coordinates></Point>"
        "<Point><coordinates>7,8</coordinates></Point></Placemark>");
    // Unlike the overlays above, a placemark is kept whatever becomes of its geometry, so the four
    // indices below match the order in the text.
    ASSERT_EQ(shapes.features.size(), 4u);
    const auto* three = dynamic_cast<const KmlPolygon*>(shapes.features[0].geometry.get());
    ASSERT_NE(three, nullptr);
    // Three different points are the least that make a ring. There is no closing repeat in this
    // one, and the reader must not take the last point for one.
    EXPECT_EQ(three->outerRing.size(), 3u);
    EXPECT_TRUE(three->innerRings.empty());
    const auto* direct = dynamic_cast<const KmlPolygon*>(shapes.features[1].geometry.get());
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->outerRing.size(), 4u) << "the closing repeat is dropped";
    // The point in the multi-geometry has empty coordinates and is dropped; that leaves one
    // member, the line string, which then stands directly as the placemark's geometry.
    EXPECT_NE(dynamic_cast<const KmlLineString*>(shapes.features[2].geometry.get()), nullptr);
    const auto* first = dynamic_cast<const KmlPoint*>(shapes.features[3].geometry.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->coordinate->longitude, 5) << "the first geometry is the placemark's";

    // A balloon style alone is no inline style; extended data is read at any depth, a later
    // name replacing an earlier one, a Data without a value left out.
    const KmlDocument data = readBody(
        "<Placemark><Style><BalloonStyle><text>x</text></BalloonStyle></Style><ExtendedData>"
        "<Data name=\"a\"><value>1</value></Data><Data name=\"b\"/>"
        "<SchemaData><SimpleData name=\"c\"> 3 </SimpleData><SimpleData name=\"a\">9"
        "</SimpleData></SchemaData></ExtendedData><name>  দাগ  </name></Placemark>");
    ASSERT_EQ(data.features.size(), 1u);
    EXPECT_FALSE(data.features[0].style.has_value());
    // The first "a" is 1 and the later SimpleData "a" is 9: the value is replaced and the place at
    // the front kept. "b" has no value element and is left out, and " 3 " is trimmed.
    EXPECT_EQ(data.features[0].extendedData,
              (std::vector<std::pair<std::string, std::string>>{{"a", "9"}, {"c", "3"}}));
    EXPECT_EQ(data.features[0].name, "দাগ");
}

// The same input is given to both ways in, which report refusal differently: readKmlOrKmz throws
// KmlFormatError, and KmzOverlay::fromFile returns an empty optional without letting the exception
// out.
TEST(EasyGeoKml, RefusesWhatIsNoKmlNorKmz) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"not xml", bytesOf("hello, world")},
        {"broken kml", bytesOf("<kml><Document><Placemark></Document></kml>")},
        {"damaged zip", bytesOf("PK\x03\x04 not really an archive")},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_THROW(readKmlOrKmz(bytes), KmlFormatError) << name;
        EXPECT_FALSE(KmzOverlay::fromFile(shared(bytes), "x").has_value()) << name;
    }
    // A valid archive without any KML.
    KmlDocument noKml;
    // One tile is enough for an archive with content, and buildKmzArchive writes its doc.kml
    // beside it. The document has no features of its own.
    noKml.detailTiles.emplace_back("1/0/0", shared({1, 2, 3}));
    auto archive = buildKmzArchive(noKml);
    // Rename "doc.kml" in place (same length) so the archive stays valid but holds no KML.
    const std::string name = "doc.kml";
    // A zip archive holds each entry name twice, in the local header and in the central directory.
    // The loop therefore goes on after the first match, as both have to be changed to agree.
    for (std::size_t i = 0; i + name.size() <= archive.size(); ++i) {
        if (std::equal(name.begin(), name.end(), archive.begin() + static_cast<long>(i))) {
            // Only the three letters after "doc." are overwritten, making "doc.txt". As the length
            // is unchanged, the offsets and sizes recorded in the archive still hold, and the
            // refusal is due to the absent KML alone.
            archive[i + 4] = 't';
            archive[i + 5] = 'x';
            archive[i + 6] = 't';
        }
    }
    EXPECT_THROW(readKmlOrKmz(archive), KmlFormatError);
}

// `folders` Folders nested inside the Document, a point in the innermost; or, with `multi`, one
// placemark whose geometry is that many nested MultiGeometries around the point.
std::string nestedKml(int levels, bool multi = false) {
    // Builds the text with plain loops, so the helper itself uses no deep recursion for 10,000
    // levels. The two forms differ in where the placemark goes: inside the innermost folder, or
    // around the whole nest of geometries.
    const std::string open = multi ? "<MultiGeometry>" : "<Folder>";
    const std::string close = multi ? "</MultiGeometry>" : "</Folder>";
    std::string text = "<kml><Document>";
    if (multi) text += "<Placemark>";
    for (int i = 0; i < levels; ++i) text += open;
    if (!multi) text += "<Placemark>";
    text += "<Point><coordinates>90.1,23.1</coordinates></Point>";
    if (!multi) text += "</Placemark>";
    for (int i = 0; i < levels; ++i) text += close;
    if (multi) text += "</Placemark>";
    return text + "</Document></kml>";
}

// Packs the text as the archive's doc.kml. The byte list is a named local, so that it outlives the
// entry filled from it until the archive has been packed.
std::vector<std::uint8_t> kmzHolding(const std::string& kml) {
    const std::vector<std::uint8_t> text = bytesOf(kml);
    storage::ZipWriteEntry entry;
    entry.name = "doc.kml";
    entry.bytes = text;
    return storage::packZipArchive({entry});
}

// Turns the outcome of a read into a text that can be compared: the error message, or "(read)"
// when nothing was thrown. Only KmlFormatError is caught; another kind of exception goes through
// and fails the test that called it.
std::string readError(const std::vector<std::uint8_t>& bytes) {
    try {
        readKmlOrKmz(bytes);
    } catch (const KmlFormatError& error) {
        return error.what();
    }
    return "(read)";
}

TEST(EasyGeoKml, NestingIsReadUpToTheLimitAndRefusedBeyondIt) {
    // The Document is the first level.
    const KmlDocument folders = readKmlOrKmz(bytesOf(nestedKml(kMaxMarkupNesting - 1)));
    ASSERT_EQ(folders.features.size(), 1u);
    EXPECT_EQ(folders.features[0].kind, KmlFeature::Kind::folder);
    EXPECT_EQ(readError(bytesOf(nestedKml(kMaxMarkupNesting))), "KML nested too deeply");
    // A placemark's geometries nest within the same limit.
    EXPECT_EQ(readError(bytesOf(nestedKml(kMaxMarkupNesting - 2, true))), "(read)");
    EXPECT_EQ(readError(bytesOf(nestedKml(kMaxMarkupNesting, true))), "KML nested too deeply");
    // The overlay loader gives no value for the same text, so a file nested too deeply is refused
    // there without an exception.
    EXPECT_FALSE(KmzOverlay::fromFile(shared(bytesOf(nestedKml(kMaxMarkupNesting))), "deep"));
}

TEST(EasyGeoKml, TenThousandNestedFoldersAreRefusedOnASmallStack) {
    // The field report: a KML or KMZ of 10,000 nested folders (170 KB) crashed the program. Read
    // on a thread of 1 MiB, where a reader recursing per folder would overflow, both are refused
    // with the reader's error.
    const std::string kml = nestedKml(10000);
    // An opening and a closing folder tag have 8 and 9 characters, so 10,000 pairs make 170,000,
    // and the rest of the text takes it above that. The check makes sure the text was really built
    // to its full depth.
    ASSERT_GT(kml.size(), 170000u);
    const std::vector<std::uint8_t> text = bytesOf(kml);
    const std::vector<std::uint8_t> kmz = kmzHolding(kml);
    // The same depth through geometries, which nest inside one placemark, so that the limit is
    // tried on them as well as on folders. The KMZ form above brings the folders in through the
    // archive reader.
    const std::vector<std::uint8_t> geometries = bytesOf(nestedKml(10000, true));
    // The reading takes place in a child process. A stack overflow would end that process and show
    // as a wrong exit, while the other tests go on. The child leaves with 0 only if the thread ran
    // and all three texts were refused with the same message; the empty pattern accepts whatever
    // it printed.
    EXPECT_EXIT(
        {
            std::string errors;
            const bool ran = quillmark::test::runOnSmallStack(1024 * 1024, [&] {
                errors = readError(text) + " / " + readError(kmz) + " / " + readError(geometries);
            });
            const std::string refused = "KML nested too deeply";
            std::fprintf(stderr, "%s\n", errors.c_str());
            std::_Exit(ran && errors == refused + " / " + refused + " / " + refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Follows a picture and a tile out into an archive and back. Writing gives the picture an entry
// name and adds a folder that marks the tiles; reading finds both again by these and takes the
// folder out.
TEST(EasyGeoKml, KmzRoundTripKeepsPicturesAndDetailTiles) {
    KmlDocument doc = readKmlOrKmz(bytesOf(kFixture));
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 1};
    // allFeatures gives pointers into the document, so the picture set through this one is seen by
    // buildKmzArchive. The pointer is used again below, and the document's features must not be
    // added to or removed in between.
    KmlFeature* overlay = doc.allFeatures()[3];
    overlay->image = shared(png);
    doc.detailTiles.emplace_back("17/95622/57019", shared({7, 7, 7}));
    const auto kmz = buildKmzArchive(doc);
    // The written KML has to name the new entry and not the web address. That change is made on
    // the packer's own copy, so the caller's href is as it was.
    EXPECT_EQ(overlay->href, "http://example.invalid/map.png") << "the caller's document stays";

    ZipReader zip(kmz, 100);
    std::vector<std::string> names;
    for (const auto& e : zip.entries()) names.push_back(e.name);
    // Pictures come first, then tiles, and doc.kml last. The picture's href is a web address, so
    // its last part, map.png, is not used; the entry is called after the overlay's number, 1, and
    // the kind found from its bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"files/overlay-1.png", "tiles/17/95622/57019.png",
                                               "doc.kml"}));
    // In the zip format method 0 is stored and 8 is deflated. PNG and JPEG data is compressed
    // already and would gain next to nothing from a second pass, while KML text shrinks well.
    EXPECT_EQ(zip.entries()[0].method, 0) << "pictures are stored";
    EXPECT_EQ(zip.entries()[2].method, 8) << "the KML is deflated";

    const KmlDocument back = readKmlOrKmz(kmz);
    ASSERT_EQ(back.detailTiles.size(), 1u);
    // The key is the entry name without the "tiles/" in front and the ".png" behind, the same form
    // in which it was handed in.
    EXPECT_EQ(back.detailTiles[0].first, "17/95622/57019");
    EXPECT_EQ(*back.detailTiles[0].second, (std::vector<std::uint8_t>{7, 7, 7}));
    // The fixture's four top features and no fifth: the folder written to mark the tiles must not
    // appear among the user's own, or each round trip would add to them.
    ASSERT_EQ(back.features.size(), 4u) << "the tile folder is taken out again";
    const KmlFeature* readOverlay = back.allFeatures()[3];
    ASSERT_NE(readOverlay->image, nullptr);
    EXPECT_EQ(*readOverlay->image, png);
    // After reading, the href is the entry's name and no longer the web address, so a second
    // packing starts from a path inside the archive.
    EXPECT_EQ(readOverlay->href, "files/overlay-1.png");
    EXPECT_EQ(back.name, doc.name);
}

// An archive of named text entries (each packed as given).
std::vector<std::uint8_t> archiveOf(const std::vector<std::pair<std::string, std::string>>& files) {
    // The byte lists are kept here until the archive is packed. Reserving the full number first
    // means that adding to the list does not move the earlier ones while entries are filled from
    // them.
    std::vector<std::vector<std::uint8_t>> contents;
    contents.reserve(files.size());
    std::vector<storage::ZipWriteEntry> entries;
    for (const auto& [name, text] : files) {
        contents.push_back(bytesOf(text));
        storage::ZipWriteEntry entry;
        entry.name = name;
        entry.bytes = contents.back();
        entries.push_back(entry);
    }
    return storage::packZipArchive(entries);
}

// Wraps a body in a declaration, the kml root and one Document. The body is not escaped, so a
// caller that passes plain text has to escape it.
std::string kmlOf(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" +
           body + "</Document></kml>";
}

// A network link in the form used below, with its own name only when one is given. Without it the
// reader has to fall back on the linked document's name, which one of the tests relies on.
std::string linkTo(const std::string& href, const std::string& name = {}) {
    return "<NetworkLink>" + (name.empty() ? "" : "<name>" + name + "</name>") +
           "<open>1</open><Link><href>" + href +
           "</href><viewRefreshMode>onRegion</viewRefreshMode></Link></NetworkLink>";
}

// An overlay with a picture reference and a box, the edges in the order north, south, east, west.
// std::to_string writes six decimals, so 23.15 is written as 23.150000, which is enough for the
// values used here.
std::string overlayOf(const std::string& href, double north, double south, double east,
                      double west) {
    return "<GroundOverlay><drawOrder>1</drawOrder><Icon><href>" + href +
           "</href></Icon><LatLonBox><north>" + std::to_string(north) + "</north><south>" +
           std::to_string(south) + "</south><east>" + std::to_string(east) + "</east><west>" +
           std::to_string(west) + "</west></LatLonBox></GroundOverlay>";
}

// A KMZ as GIS programs write it keeps its features in KML files that the main document links
// to: a layer file under layers/ (as GDAL's LIBKML driver writes), and a super-overlay whose
// tile documents link further down with "../" paths and name their pictures relative to
// themselves. Every link inside the archive is followed once; links to the web, to missing
// entries or back to a document already read are left out.
TEST(EasyGeoKml, NetworkLinksInsideTheArchiveBringTheirFeaturesAndTiles) {
    // The layer has a name of its own, which differs from the name of the link that leads to it;
    // the checks below expect the link's name on the folder.
    const std::string layer = kmlOf(
        "<name>দাগ</name><Placemark id=\"in.1\"><name>দাগ ১</name><Polygon><outerBoundaryIs>"
        "<LinearRing><coordinates>90.1,23.1,0 90.2,23.1,0 90.2,23.2,0 90.1,23.1,0</coordinates>"
        "</LinearRing></outerBoundaryIs></Polygon></Placemark>"
        "<Placemark id=\"in.2\"><name>খুঁটি</name><Point><coordinates>90.15,23.15,0</coordinates>"
        "</Point></Placemark>");
    // This text is stored as 0/0/0.kml, so its references start from 0/0/. "0.png" is 0/0/0.png,
    // and "../../1/0/0.kml" goes up twice and is 1/0/0.kml. "../../../outside.kml" climbs above
    // the top of the archive and leads nowhere.
    const std::string root = kmlOf(
        "<name>0/0/0.kml</name>" + overlayOf("0.png", 23.2, 23.1, 90.2, 90.1) +
        linkTo("../../1/0/0.kml") + linkTo("../../1/1/0.kml") + linkTo("../../../outside.kml"));
    // Stored as 1/0/0.kml, it names its picture "0.png" just as the root does, but means
    // 1/0/0.png. Without resolving against the document's own folder, both overlays would show the
    // same picture. Its link back would go round for ever if documents already read were not left
    // out.
    const std::string child = kmlOf(overlayOf("0.png", 23.2, 23.15, 90.15, 90.1) +
                                    linkTo("../../0/0/0.kml"));  // back up: read already
    // The first link is written with %20 and finds the entry with a real blank. "./0.PNG" in the
    // last document finds 1/1/0.png, so a leading dot and capitals are levelled out after the path
    // is joined to its folder.
    const auto kmz = archiveOf({
        {"doc.kml",
         kmlOf("<name>ফাইল</name>" + linkTo("layers/my%20plots.kml", "প্লট") + linkTo("0/0/0.kml") +
               linkTo("http://example.invalid/live.kml") + linkTo("layers/missing.kml"))},
        {"layers/my plots.kml", layer},
        {"0/0/0.kml", root},
        {"0/0/0.png", "root picture"},
        {"1/0/0.kml", child},
        {"1/0/0.png", "child picture"},
        {"1/1/0.kml", kmlOf(overlayOf("./0.PNG", 23.15, 23.1, 90.15, 90.1))},
        {"1/1/0.png", "other child picture"},
    });
    const KmlDocument doc = readKmlOrKmz(kmz);
    EXPECT_EQ(doc.name, "ফাইল");
    ASSERT_EQ(doc.features.size(), 2u) << "the web link and the missing entry are left out";
    const KmlFeature& plots = doc.features[0];
    // A followed link becomes a folder that holds what its document contains, and the features
    // inside keep the ids they were written with.
    EXPECT_EQ(plots.kind, KmlFeature::Kind::folder);
    EXPECT_EQ(plots.name, "প্লট");
    ASSERT_EQ(plots.features.size(), 2u);
    EXPECT_EQ(plots.features[0].name, "দাগ ১");
    EXPECT_EQ(plots.features[0].id, "in.1");
    EXPECT_EQ(plots.features[1].name, "খুঁটি");
    EXPECT_EQ(doc.features[1].name, "0/0/0.kml") << "a link without a name takes its document's";

    // Collects each overlay's href with its picture. The expected hrefs are full paths from the
    // top of the archive: "0.png" has become 0/0/0.png or 1/0/0.png, so the meaning no longer
    // depends on the document it came from.
    std::vector<std::pair<std::string, std::string>> overlays;
    for (const KmlFeature* f : doc.allFeatures()) {
        if (f->kind != KmlFeature::Kind::groundOverlay) continue;
        ASSERT_NE(f->image, nullptr) << f->href;
        overlays.emplace_back(f->href, std::string(f->image->begin(), f->image->end()));
    }
    EXPECT_EQ(overlays, (std::vector<std::pair<std::string, std::string>>{
                            {"0/0/0.png", "root picture"},
                            {"1/0/0.png", "child picture"},
                            {"1/1/0.png", "other child picture"}}));
    // The layer's ring reads without the repeat of its first point.
    EXPECT_EQ(doc.allPoints().size(), 3u + 1u + 3u * 4u);

    // The same layer file named directly by a plain KML text is not reachable: the link goes.
    const KmlDocument text = readKmlOrKmz(bytesOf(kmlOf(linkTo("layers/in.kml"))));
    EXPECT_TRUE(text.features.empty());
}

// The archive reader on its own takes every byte string for an archive: KML text handed to it is
// a damaged archive, not a document.
TEST(EasyGeoKml, TheArchiveReaderReadsArchivesOnly) {
    // With real archive bytes readKmz gives the same kind of document as readKmlOrKmz.
    const KmlDocument doc = readKmz(archiveOf(
        {{"doc.kml", kmlOf("<Placemark><name>ক</name><Point><coordinates>90.1,23.7</coordinates>"
                           "</Point></Placemark>")}}));
    ASSERT_EQ(doc.features.size(), 1u);
    EXPECT_EQ(doc.features[0].name, "ক");
    const std::string text = kmlOf("<Placemark/>");
    try {
        readKmz(bytesOf(text));
        ADD_FAILURE() << "KML text read as an archive";
    } catch (const KmlFormatError& e) {
        // The message is the one for a damaged archive and not the one for markup. This shows that
        // readKmz does not try its bytes as text.
        EXPECT_STREQ(e.what(), "KMZ ফাইলটি খোলা যায়নি (zip নষ্ট)");
    }
    // The very same bytes are read by readKmlOrKmz, which chooses between text and archive by
    // itself. The placemark has no geometry and still counts as a feature.
    EXPECT_EQ(readKmlOrKmz(bytesOf(text)).features.size(), 1u);
}

// An archive that shows nothing (no placemark, no overlay, no detail tile) is refused with a
// message instead of being laid as an empty layer; the other refusals say what was wrong.
TEST(EasyGeoKml, AnArchiveWithNothingToShowIsReadAsAnEmptyDocument) {
    // The inputs come to nothing in different ways: no features, a web link that is left out,
    // folders without content that also come through a followed link, and a link whose target is
    // no KML.
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> empty = {
        {"empty document", archiveOf({{"doc.kml", kmlOf("<name>x</name>")}})},
        {"only web links", archiveOf({{"doc.kml", kmlOf(linkTo("http://example.invalid/a.kml"))}})},
        {"empty folders",
         archiveOf({{"doc.kml", kmlOf("<Folder><Folder/></Folder>" + linkTo("b.kml"))},
                    {"b.kml", kmlOf("<Folder/>")}})},
        {"link to a picture", archiveOf({{"doc.kml", kmlOf(linkTo("a.png"))}, {"a.png", "x"}})},
    };
    // Laid as it is: nothing in it is a reason to refuse it.
    for (const auto& [name, bytes] : empty) {
        // For these, reading goes through without an error, no overlay is found, and the loader
        // still gives a value. A caller that wants to tell the user about an empty layer has to
        // look at the document itself.
        EXPECT_EQ(readError(bytes), "(read)") << name;
        EXPECT_TRUE(readKmlOrKmz(bytes).groundOverlays().empty()) << name;
        EXPECT_TRUE(KmzOverlay::fromFile(shared(bytes), "x").has_value()) << name;
    }
    // The first four bytes are those of a zip entry, so the text is taken for an archive and fails
    // as one. The message tells a damaged archive from a sound one without KML, which the next
    // check covers.
    EXPECT_EQ(readError(bytesOf("PK\x03\x04 not really an archive")),
              "KMZ ফাইলটি খোলা যায়নি (zip নষ্ট)");
    EXPECT_EQ(readError(archiveOf({{"a.txt", "x"}})), "KMZ এর ভেতরে কোনো KML নেই");
    // "PK" and one more byte are too short for an archive: read as text, and refused as such.
    EXPECT_NE(readError(bytesOf("PKx")), "KMZ ফাইলটি খোলা যায়নি (zip নষ্ট)");
    // A text that does not look like markup is called neither KML nor KMZ. Only a text that starts
    // like markup and then breaks gets the message with the parser's reason.
    EXPECT_EQ(readError(bytesOf("PKx")), "এটি KML বা KMZ ফাইল নয়");
    EXPECT_EQ(readError(bytesOf("hello, world")), "এটি KML বা KMZ ফাইল নয়");
    // Malformed markup names the parser's own reason after the reader's words.
    const std::string broken = readError(bytesOf("<kml><Document><Placemark></Document></kml>"));
    EXPECT_TRUE(broken.starts_with("KML পড়া যায়নি: ")) << broken;
    EXPECT_GT(broken.size(), std::string("KML পড়া যায়নি: ").size()) << broken;
    // Detail tiles alone are something to show.
    KmlDocument tiles;
    tiles.detailTiles.emplace_back("3/1/2", shared({1, 2, 3}));
    EXPECT_EQ(readKmlOrKmz(buildKmzArchive(tiles)).detailTiles.size(), 1u);
}

// The lookup form of archive names and hrefs.
TEST(EasyGeoKml, ArchivePathsAreLookedUpInOneNormalForm) {
    // Blanks at the ends go, backslashes become "/" and capitals become small. Leading "./" parts
    // are taken off first and leading slashes after them: "././/x.png" gives x.png, but "/./a.png"
    // keeps its dot, because "./" is not looked for again once the slash is gone. A dot in the
    // middle of a path stays.
    const std::pair<const char*, const char*> cases[] = {
        {" .\\Images\\Map.PNG ", "images/map.png"},
        {"/./a.png", "./a.png"},
        {"././/x.png", "x.png"},
        {"//tiles/1/2/3.png", "tiles/1/2/3.png"},
        {"a/./b.png", "a/./b.png"},
    };
    for (const auto& [path, normal] : cases) EXPECT_EQ(normaliseKmzPath(path), normal) << path;
}

// The value readers other tools call on their own: coordinate tuples, colours, closing points,
// the detail tile folder and the corners of a turned box.
TEST(EasyGeoKml, ValueReadersTakeCoordinatesColoursRingsAndBoxesAsWritten) {
    // The expected tuples are latitude, longitude, altitude, the order of GeoPoint, while the
    // texts have longitude first.
    struct CoordinatesCase {
        std::optional<std::string> text;
        std::vector<std::tuple<double, double, std::optional<double>>> points;
    };
    // Beyond the cases of the line string test there is a fourth number, which is ignored, and no
    // text at all, which gives no points. The tuple "x,23.75" is dropped whole, since it has no
    // readable longitude.
    const CoordinatesCase coordinates[] = {
        {"90.25,23.75,12 90.26,23.76", {{23.75, 90.25, 12.0}, {23.76, 90.26, std::nullopt}}},
        {"90.25, 23.75", {{23.75, 90.25, std::nullopt}}},
        {"90.25", {}},
        {"x,23.75", {}},
        {"90.25 ,23.75", {}},
        {"90.25,23.75,", {{23.75, 90.25, std::nullopt}}},
        {"90.25,23.75,1,2", {{23.75, 90.25, 1.0}}},
        {std::nullopt, {}},
    };
    for (const CoordinatesCase& c : coordinates) {
        const std::vector<GeoPoint> points = parseKmlCoordinates(c.text);
        ASSERT_EQ(points.size(), c.points.size()) << c.text.value_or("(none)");
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].latitude, std::get<0>(c.points[i]));
            EXPECT_EQ(points[i].longitude, std::get<1>(c.points[i]));
            EXPECT_EQ(points[i].altitude, std::get<2>(c.points[i]));
        }
    }

    // "12345" has the wrong length, and "zz00ff00" the right length but letters that are no
    // hexadecimal digits. Here an unreadable colour shows as an empty value; the default white
    // comes in only in the line style.
    const std::pair<std::optional<std::string>, std::optional<KmlColor>> colours[] = {
        {"#7f00ff00", 0x7F00FF00u}, {"0000ff", 0xFFFF0000u},    {" FF0000FF ", 0xFFFF0000u},
        {"12345", std::nullopt},    {"zz00ff00", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& [text, colour] : colours) {
        EXPECT_EQ(parseKmlColor(text), colour) << text.value_or("(none)");
    }

    // The first and the last point lie at the same place but at different heights, 5 and 9, so
    // that the comparison by position alone can be seen.
    const GeoPoint a{23.7, 90.3, 5.0}, b{23.8, 90.3, std::nullopt}, c{23.8, 90.4, std::nullopt};
    const GeoPoint aAgain{23.7, 90.3, 9.0};
    EXPECT_EQ(dropClosingPoint({a, b, c, aAgain}).size(), 3u) << "altitudes are not compared";
    // Dropping the repeat here would leave two points, too few for a ring, so a list of three is
    // passed through even though its ends meet.
    EXPECT_EQ(dropClosingPoint({a, b, aAgain}).size(), 3u) << "three points stay as they are";
    // The last point repeats the second and not the first. That is no closing, and the four points
    // stay.
    EXPECT_EQ(dropClosingPoint({a, b, c, b}).size(), 4u);

    KmlFeature folder(KmlFeature::Kind::folder);
    folder.id = "quillmark-detail-tiles";
    // The folder is known by its id alone; its name is not set here and plays no part. An ordinary
    // folder that happens to be called "tiles" must stay with the user's features.
    EXPECT_TRUE(isDetailTileFolder(folder));
    folder.id = "tiles";
    EXPECT_FALSE(isDetailTileFolder(folder));

    const auto near = [](const GeoPoint& p, double latitude, double longitude) {
        return std::abs(p.latitude - latitude) < 1e-12 && std::abs(p.longitude - longitude) < 1e-12;
    };
    // The box is given as north, south, east, west, rotation, and the corners come back
    // south-west, south-east, north-east, north-west. Code that pins a picture to them depends on
    // this order.
    const std::array<GeoPoint, 4> plain = KmlLatLonBox{24, 23, 91, 90, 0}.corners();
    EXPECT_TRUE(near(plain[0], 23, 90) && near(plain[1], 23, 91) && near(plain[2], 24, 91) &&
                near(plain[3], 24, 90));
    // A quarter turn counter-clockwise: the south-west corner comes to lie at the south-east,
    // the box's half-width (in degrees of latitude at its centre) becoming its half-height.
    const KmlLatLonBox turned{24, 23, 91, 90, 90};
    // A degree of longitude is shorter than one of latitude by the cosine of the latitude, here
    // about 0.917. Half a degree of width is thus worth about 0.459 degrees of latitude, and half
    // a degree of height, once turned sideways, covers about 0.545 degrees of longitude.
    const double k = std::cos(23.5 * std::numbers::pi / 180);
    const std::array<GeoPoint, 4> corners = turned.corners();
    // The south-west offset (-0.5k, -0.5) turned by 90 degrees becomes (0.5, -0.5k). The latitude
    // is then 23.5 - 0.5k and the longitude 90.5 + 0.5 / k, after going back from the common scale
    // to degrees of longitude.
    EXPECT_TRUE(near(corners[0], 23.5 - 0.5 * k, 90.5 + 0.5 / k))
        << corners[0].latitude << " " << corners[0].longitude;
    EXPECT_TRUE(near(corners[2], 23.5 + 0.5 * k, 90.5 - 0.5 / k));
    for (const GeoPoint& p : corners) EXPECT_FALSE(p.altitude.has_value());
}

// The corners of a box are had by name as well as from the box, and both agree: the plain
// corners without a rotation, a counter-clockwise turn about the centre with one.
TEST(EasyGeoKml, LatLonBoxCornersByNameTurnTheBoxAboutItsCentre) {
    const auto near = [](const GeoPoint& p, double latitude, double longitude) {
        return std::abs(p.latitude - latitude) < 1e-12 && std::abs(p.longitude - longitude) < 1e-12;
    };
    const std::array<GeoPoint, 4> plain = latLonBoxCorners({24, 23, 91, 90, 0});
    EXPECT_TRUE(near(plain[0], 23, 90) && near(plain[1], 23, 91) && near(plain[2], 24, 91) &&
                near(plain[3], 24, 90));
    // Neither square nor turned by a right angle, so swapping sine and cosine, mixing up the
    // half-sides or turning the wrong way would each move a corner.
    const KmlLatLonBox turned{24.2, 23.6, 90.9, 90.1, 30};
    const std::array<GeoPoint, 4> corners = latLonBoxCorners(turned);
    // The centre is the mean of opposite edges: (24.2 + 23.6) / 2 = 23.9 and (90.9 + 90.1) / 2 =
    // 90.5. The half-width 0.4 is shortened by k before the turn, so that both directions are
    // measured in the same unit.
    const double c = 23.9, m = 90.5, k = std::cos(c * std::numbers::pi / 180);
    const double w = 0.4 * k, h = 0.3, r = 30 * std::numbers::pi / 180;
    const double offsets[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    for (int i = 0; i < 4; ++i) {
        const double x = offsets[i][0], y = offsets[i][1];
        // For the south-west corner, x is about -0.366 and y is -0.3, which comes to roughly
        // 23.457 north and 90.318 east. Turning plain degrees without k would skew the rectangle.
        EXPECT_TRUE(near(corners[i], c + x * std::sin(r) + y * std::cos(r),
                         m + (x * std::cos(r) - y * std::sin(r)) / k))
            << i << ": " << corners[i].latitude << " " << corners[i].longitude;
        EXPECT_FALSE(corners[i].altitude.has_value());
        // The free function and the member must give the same corners, so this would catch a
        // change made to only one of them.
        EXPECT_TRUE(near(turned.corners()[i], corners[i].latitude, corners[i].longitude));
    }
}

// Detail tiles are the archive's tiles/z/x/y.png entries, taken when the document holds this
// program's tile folder; overlay pictures are the entries their hrefs name in normal form.
TEST(EasyGeoKml, TilesAndPicturesAreFoundByTheirNormalisedEntryNames) {
    // The marker the reader looks for before it takes tile entries. It is written without content,
    // as the tiles are found by their entry names.
    const std::string tileFolder = "<Folder id=\"quillmark-detail-tiles\"><name>t</name></Folder>";
    // The second name has the same normal form as the first, so its bytes replace "old". The third
    // is written with backslashes and a leading zero. The last three are refused for a letter in
    // place of a number, for having two numbers and not three, and for the ending after .png.
    const std::vector<std::pair<std::string, std::string>> tiles = {
        {"tiles/3/1/2.png", "old"}, {"./TILES/3/1/2.PNG", "new"}, {"\\tiles\\04\\5\\6.png", "b"},
        {"tiles/x/1/2.png", "no"},  {"tiles/1/2.png", "no"},      {"tiles/1/2/3.png.bak", "no"}};
    const auto tileKeys = [](const KmlDocument& doc) {
        std::vector<std::pair<std::string, std::string>> keys;
        for (const auto& [key, bytes] : doc.detailTiles) {
            keys.emplace_back(key, std::string(bytes->begin(), bytes->end()));
        }
        return keys;
    };
    // The marker folder stands twice, on both sides of the placemark, so that removal of the first
    // one alone would leave a feature too many.
    std::vector<std::pair<std::string, std::string>> files = {
        {"doc.kml", kmlOf(tileFolder + "<Placemark id=\"p\"/>" + tileFolder)}};
    files.insert(files.end(), tiles.begin(), tiles.end());
    const KmlDocument withTiles = readKmlOrKmz(archiveOf(files));
    ASSERT_EQ(withTiles.features.size(), 1u) << "every tile folder leaves the features";
    EXPECT_EQ(withTiles.features[0].id, "p");
    // "3/1/2" keeps its first place with the later bytes. The key "04/5/6" is cut from the name as
    // text, so its zero is not lost as it would be if the number were read and written again.
    EXPECT_EQ(tileKeys(withTiles), (std::vector<std::pair<std::string, std::string>>{
                                       {"3/1/2", "new"}, {"04/5/6", "b"}}));
    // The tile entries are still in the archive; only the folder in the KML is gone. Without it
    // they are taken for somebody else's files and left alone.
    files[0].second = kmlOf("<Placemark id=\"p\"/>");
    EXPECT_TRUE(readKmlOrKmz(archiveOf(files)).detailTiles.empty())
        << "without the folder, tile entries are no tiles";

    // Packs one overlay with the given href and entries and tells which entry's bytes it received.
    // The text "(none)" stands for no picture, so that a found and an absent one can be compared
    // in the same way.
    const auto picture = [](const std::string& href,
                            const std::vector<std::pair<std::string, std::string>>& entries) {
        std::vector<std::pair<std::string, std::string>> all = {
            {"doc.kml", kmlOf(overlayOf(href, 1, 0, 1, 0))}};
        all.insert(all.end(), entries.begin(), entries.end());
        const KmlDocument doc = readKmlOrKmz(archiveOf(all));
        const auto overlays = doc.groundOverlays();
        if (overlays.size() != 1 || !overlays[0]->image) return std::string("(none)");
        return std::string(overlays[0]->image->begin(), overlays[0]->image->end());
    };
    EXPECT_EQ(picture("./Images/Map.PNG", {{"images/map.png", "map"}}), "map");
    // The href is percent-decoded to find the entry. A plus sign is not a blank in a path, so the
    // next check must find "a+b.png" even though "a b.png" is there too.
    EXPECT_EQ(picture("my%20map.png", {{"my map.png", "spaced"}}), "spaced");
    EXPECT_EQ(picture("a+b.png", {{"a b.png", "space"}, {"a+b.png", "plus"}}), "plus");
    EXPECT_EQ(picture("/a.png", {{"a.png", "rooted"}}), "rooted");
    EXPECT_EQ(picture("sub/b.png", {{"sub\\b.png", "backslash"}}), "backslash");
    // Both names have the same normal form, and the later entry in the archive wins, as it does
    // for tiles.
    EXPECT_EQ(picture("pic.png", {{"pic.png", "first"}, {"PIC.png", "second"}}), "second");
    // The normal form of "/./a.png" is "./a.png", which the entry "a.png" does not match. The path
    // rule tested earlier thus decides whether a picture is found.
    EXPECT_EQ(picture("/./a.png", {{"a.png", "x"}}), "(none)");
    EXPECT_EQ(picture("missing.png", {{"a.png", "x"}}), "(none)");
}

// Entry checksums are not held against an archive: entries that unpack whole are read.
TEST(EasyGeoKml, AnEntryWithAWrongChecksumIsReadAllTheSame) {
    auto kmz = archiveOf({{"doc.kml", kmlOf("<name>checked</name>")}});
    const std::string central = "PK\x01\x02";
    const auto at = std::search(kmz.begin(), kmz.end(), central.begin(), central.end());
    ASSERT_NE(at, kmz.end());
    // In a central directory record the CRC-32 starts at byte 16. Flipping all the bits of one of
    // its bytes makes certain that the value differs, whatever it was. The entry's data is not
    // touched and unpacks whole.
    at[16] = static_cast<std::uint8_t>(at[16] ^ 0xFF);
    EXPECT_EQ(readKmlOrKmz(kmz).name, "checked");
    // Data that does not unpack is still a damaged archive.
    auto truncated = archiveOf({{"doc.kml", kmlOf("<name>" + std::string(400, 'x') + "</name>")}});
    const std::string local = "PK\x03\x04";
    const auto data = std::search(truncated.begin(), truncated.end(), local.begin(), local.end());
    ASSERT_NE(data, truncated.end());
    // A local header has 30 fixed bytes and is followed by the name, 7 characters for "doc.kml",
    // so the packed data starts at 37. In a deflate stream a first byte of FF asks for a block
    // type that does not exist, so unpacking cannot begin.
    for (int i = 30 + 7; i < 30 + 7 + 8; ++i) data[i] = 0xFF;
    EXPECT_EQ(readError(truncated), "KMZ ফাইলটি খোলা যায়নি (zip নষ্ট)");
}

// The archive's KML is "doc.kml" at its top, else the first KML file in archive order.
TEST(EasyGeoKml, TheArchivesKmlIsDocKmlElseTheFirstKmlFile) {
    // Each entry gets a document whose name says which one it is, so the name read back tells
    // which entry was chosen.
    const auto nameRead = [](const std::vector<std::pair<std::string, std::string>>& names) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& [entry, name] : names) {
            files.emplace_back(entry, kmlOf("<name>" + name + "</name>"));
        }
        return readKmlOrKmz(archiveOf(files)).name;
    };
    // The comparison ignores case and goes before archive order: DOC.KML is second and is still
    // taken.
    EXPECT_EQ(nameRead({{"a.kml", "a"}, {"DOC.KML", "doc"}}), "doc");
    // A doc.kml inside a folder has no special standing. It is read here because it is the first
    // KML file, not because of its name.
    EXPECT_EQ(nameRead({{"folder/doc.kml", "f"}, {"b.kml", "b"}}), "f");
    // "./doc.kml" and "Doc.kml" both come to doc.kml in normal form, and the later of the two is
    // read.
    EXPECT_EQ(nameRead({{"./doc.kml", "dotted"}, {"x.kml", "x"}, {"Doc.kml", "doc"}}), "doc");
}

TEST(EasyGeoKml, PicturesGetFreeEntryNamesWhateverTheCaseOfTheirHrefs) {
    KmlDocument doc;
    // Overlays without a box: good enough for looking at the entry names, but a reader would drop
    // them, so this test does not read the archive back.
    const auto overlay = [&](const std::string& href, std::vector<std::uint8_t> bytes) {
        KmlFeature f(KmlFeature::Kind::groundOverlay);
        f.href = href;
        f.image = shared(std::move(bytes));
        doc.features.push_back(f);
    };
    // The last part of the href is kept with its capitals, giving files/Scan.PNG. The second href
    // ends in scan.png, the same name to a reader that ignores case, and so gets a numbered name.
    overlay("maps/Scan.PNG", {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0});
    overlay("other/scan.png", {0xFF, 0xD8, 0xFF, 0xE0});
    overlay("https://x.invalid/a.png", {'G', 'I', 'F', '8', '9'});
    overlay("", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0});
    const auto kmz = buildKmzArchive(doc);
    ZipReader zip(kmz, 100);
    std::vector<std::string> names;
    for (const auto& e : zip.entries()) names.push_back(e.name);
    // The number is the overlay's place among the pictures, so the second one is overlay-2
    // although no overlay-1 exists. The ending of a numbered name comes from the bytes: the second
    // href says .png, but its data starts as a JPEG does and is named .jpg. A web address and an
    // empty href offer no name to keep.
    EXPECT_EQ(names,
              (std::vector<std::string>{"files/Scan.PNG", "files/overlay-2.jpg",
                                        "files/overlay-3.gif", "files/overlay-4.webp", "doc.kml"}));
}

// A picture whose href ends in a name with a backslash is stored under that name with "/", and a
// second picture of the same name (in any case) gets a numbered entry of its own: no two
// entries share a name, and each overlay reads back its own picture.
TEST(EasyGeoKml, PicturesNamedWithABackslashKeepEntriesOfTheirOwn) {
    KmlDocument doc;
    const auto overlay = [&](const std::string& href, std::vector<std::uint8_t> bytes) {
        KmlFeature f(KmlFeature::Kind::groundOverlay);
        f.href = href;
        f.image = shared(std::move(bytes));
        // The box keeps the overlays alive through the reading at the end, where each must be
        // matched with its own picture.
        f.box = KmlLatLonBox{23.8, 23.7, 90.5, 90.4, 0};
        doc.features.push_back(f);
    };
    const std::vector<std::uint8_t> first{0x89, 'P', 'N', 'G', 0, 0, 0, 1, 1};
    const std::vector<std::uint8_t> second{0xFF, 0xD8, 0xFF, 0xE0, 2};
    // Only the part after the last "/" is kept, "sheet\scan.png", and its backslash is then
    // written as "/". The second href gives the same name in other capitals, so the clash has to
    // be looked for after this change and without regard to case.
    overlay("maps/sheet\\scan.png", first);
    overlay("other/SHEET\\Scan.png", second);
    const auto kmz = buildKmzArchive(doc);
    ZipReader zip(kmz, 100);
    std::vector<std::string> names;
    for (const auto& e : zip.entries()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"files/sheet/scan.png", "files/overlay-2.jpg",
                                               "doc.kml"}));
    const KmlDocument read = readKmlOrKmz(kmz);
    const auto overlays = read.groundOverlays();
    ASSERT_EQ(overlays.size(), 2u);
    ASSERT_TRUE(overlays[0]->image && overlays[1]->image);
    // The bytes differ, so a pair of entries that had been given one name would show here as one
    // picture read twice.
    EXPECT_EQ(*overlays[0]->image, first);
    EXPECT_EQ(*overlays[1]->image, second);
}

// A deep copy can be changed without touching the document it came from; only the detail
// tiles' bytes are shared.
TEST(EasyGeoKml, ADeepCopyLeavesTheDocumentItCameFromAsItWas) {
    KmlDocument doc;
    doc.name = "plots";
    KmlStyle style;
    style.id = "easy-plot";
    style.line = KmlLineStyle{0xFFDC2626, 2};
    doc.styles.push_back(style);
    // The picture and the point sit one level down in a folder, so a copy that went no deeper than
    // the top list would be found out.
    KmlFeature folder(KmlFeature::Kind::folder);
    folder.id = "f";
    KmlFeature overlay(KmlFeature::Kind::groundOverlay);
    overlay.href = "maps/scan.png";
    overlay.image = shared({0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0});
    folder.features.push_back(overlay);
    KmlFeature plot(KmlFeature::Kind::placemark);
    plot.geometry = std::make_unique<KmlPoint>(kmlCoordinate(GeoPoint{23.7, 90.4, std::nullopt}));
    folder.features.push_back(std::move(plot));
    doc.features.push_back(std::move(folder));
    doc.detailTiles.push_back({"17/1/2", shared({1, 2, 3})});

    KmlDocument copy = doc.deepCopy();
    EXPECT_EQ(copy.name, "plots");
    ASSERT_EQ(copy.styles.size(), 1u);
    EXPECT_EQ(copy.styles[0].id, std::optional<std::string>("easy-plot"));
    ASSERT_TRUE(copy.styles[0].line.has_value());
    EXPECT_EQ(copy.styles[0].line->colour, 0xFFDC2626u);
    ASSERT_EQ(copy.detailTiles.size(), 1u);
    // Tile bytes are read-only and can be large, so both documents point to the same block.
    // Comparing the addresses and not the contents is what shows this.
    EXPECT_EQ(copy.detailTiles[0].second.get(), doc.detailTiles[0].second.get());

    // From here on the copy is changed at three depths, and the original is looked at afterwards:
    // a part of a style, a field of a nested feature, and a geometry object.
    copy.styles[0].line->width = 5;
    copy.features[0].features[0].href = "files/scan.png";
    auto* point = dynamic_cast<KmlPoint*>(copy.features[0].features[1].geometry.get());
    ASSERT_NE(point, nullptr);
    // Geometries are held through pointers, so a copy member by member could leave both documents
    // with the same object. The addresses have to differ.
    EXPECT_NE(point, doc.features[0].features[1].geometry.get());
    EXPECT_EQ(doc.styles[0].line->width, 2);
    EXPECT_EQ(doc.features[0].features[0].href, "maps/scan.png");
    EXPECT_FALSE(buildKmzArchive(doc).empty());
    // Packing gives the overlay a new href for its entry, as the round trip test shows. Had the
    // packer worked on the document itself, the path would now start with "files/".
    EXPECT_EQ(doc.features[0].features[0].href, "maps/scan.png") << "the archive works on a copy";
}

// Pictures and tiles go into the archive stored as they are, under a name with forward slashes
// and the present time.
TEST(EasyGeoKml, AStoredEntryKeepsItsBytesUnderAForwardSlashName) {
    const KmlBytes bytes = shared({0xFF, 0xD8, 0xFF, 0xE0});
    // The clock is read before and after the call, so the entry's time can be checked without
    // knowing it: it must lie between the two, also when a second passes in the middle.
    const std::time_t before = std::time(nullptr);
    const KmzArchiveEntry entry = storedZipEntry("files\\maps\\scan.jpg", bytes);
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(entry.name, "files/maps/scan.jpg");
    // The entry refers to the same block and does not copy it, which matters when an archive holds
    // many tiles.
    EXPECT_EQ(entry.bytes.get(), bytes.get());
    EXPECT_FALSE(entry.deflate);
    EXPECT_GE(entry.modified, before);
    EXPECT_LE(entry.modified, after);
    EXPECT_EQ(storedZipEntry("tiles/17/1/2.png", bytes).name, "tiles/17/1/2.png");
}

// A picture whose href holds backslashes is written with forward slashes both as its entry and
// as the href that names it, so that readers that look entries up as written find it.
TEST(EasyGeoKml, APicturesHrefNamesItsEntryWithForwardSlashes) {
    KmlDocument doc;
    KmlFeature overlay(KmlFeature::Kind::groundOverlay);
    // Without a "/" the whole href counts as the last part, so "maps" stays in the entry name. The
    // href "maps/Scan.PNG" of an earlier test loses its folder for the opposite reason.
    overlay.href = "maps\\scan.png";
    overlay.box = KmlLatLonBox{23.8, 23.7, 90.5, 90.4, 0};
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 1};
    overlay.image = shared(png);
    doc.features.push_back(overlay);
    const auto kmz = buildKmzArchive(doc);
    ZipReader zip(kmz, 100);
    std::vector<std::string> names;
    for (const auto& e : zip.entries()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"files/maps/scan.png", "doc.kml"}));
    const KmlDocument back = readKmlOrKmz(kmz);
    ASSERT_EQ(back.groundOverlays().size(), 1u);
    // The href read back is exactly the name in the list of entries above, so a program that
    // compares the two as plain text finds the picture.
    EXPECT_EQ(back.groundOverlays()[0]->href, "files/maps/scan.png");
    ASSERT_NE(back.groundOverlays()[0]->image, nullptr);
    EXPECT_EQ(*back.groundOverlays()[0]->image, png);
}

// The writer's parts by name give the lines the whole text holds for them, at the indentation
// asked for.
TEST(EasyGeoKml, TheWritersPartsWriteTheirLinesAtTheGivenIndentation) {
    KmlStyle plot;
    plot.id = "easy-plot";
    plot.line = KmlLineStyle{0xFFDC2626, 2};
    plot.poly = KmlPolyStyle{0x33DC2626, true, true};
    // The number is the indentation of the Style element itself; what is inside goes two blanks
    // further per level. The colour 0xFFDC2626 is written as alpha ff, blue 26, green 26, red dc.
    // A whole width is written as 2, without a decimal point.
    EXPECT_EQ(writeKmlStyle(plot, 2),
              "  <Style id=\"easy-plot\">\n"
              "    <LineStyle>\n      <color>ff2626dc</color>\n      <width>2</width>\n"
              "    </LineStyle>\n"
              "    <PolyStyle>\n      <color>332626dc</color>\n      <fill>1</fill>\n"
              "      <outline>1</outline>\n    </PolyStyle>\n"
              "  </Style>\n");
    KmlStyle plain;
    plain.label = KmlLabelStyle{0xFFFFFFFF, 1.25};
    // Without an id there is no id attribute, and the parts that are not set leave no empty
    // elements behind.
    EXPECT_EQ(writeKmlStyle(plain, 0),
              "<Style>\n  <LabelStyle>\n    <color>ffffffff</color>\n    <scale>1.25</scale>\n"
              "  </LabelStyle>\n</Style>\n");

    KmlFeature folder(KmlFeature::Kind::folder);
    folder.id = "f";
    folder.name = "A & B";
    folder.description = "d";
    folder.visible = false;
    folder.open = false;
    // The indentation given is the feature's own, so the header lines start at 4. The closed state
    // of the folder is not among them; it is written by the folder part, as the next check shows.
    EXPECT_EQ(writeKmlFeatureHeader(folder, 2),
              "    <name>A &amp; B</name>\n    <visibility>0</visibility>\n"
              "    <description>d</description>\n");
    KmlFeature point(KmlFeature::Kind::placemark);
    point.id = "p";
    point.geometry = std::make_unique<KmlPoint>(kmlCoordinate(GeoPoint{23.7, 90.4, std::nullopt}));
    folder.features.push_back(std::move(point));
    // The nested placemark is indented by two more. It has neither a name nor a visibility line,
    // since an empty name and the default, visible, are not written. A missing altitude is written
    // as 0.0.
    EXPECT_EQ(writeKmlFeature(folder, 2),
              "  <Folder id=\"f\">\n    <name>A &amp; B</name>\n    <visibility>0</visibility>\n"
              "    <description>d</description>\n    <open>0</open>\n"
              "    <Placemark id=\"p\">\n"
              "      <Point><coordinates>90.40000000,23.70000000,0.0</coordinates></Point>\n"
              "    </Placemark>\n  </Folder>\n");
    const KmlLineString line(KmlRing{kmlCoordinate(GeoPoint{23.7, 90.4, 5.0}),
                                     kmlCoordinate(GeoPoint{23.8, 90.5, std::nullopt})},
                             false);
    // The two points are parted by a single blank, on one line, and there is none after the
    // commas: the reader splits tuples at blanks. The tessellate line comes from the false passed
    // as the last argument.
    EXPECT_EQ(writeKmlGeometry(line, 4),
              "    <LineString>\n      <tessellate>0</tessellate>\n"
              "      <coordinates>90.40000000,23.70000000,5.0 90.50000000,23.80000000,0.0"
              "</coordinates>\n    </LineString>\n");
}

TEST(EasyGeoKml, TextFormsOfTheWriter) {
    EXPECT_EQ(escapeKmlText(R"(A & B <"c">)"), "A &amp; B &lt;&quot;c&quot;&gt;");
    EXPECT_EQ(formatKmlColor(0xFFDC2626), "ff2626dc");
    // Alpha, red and green are 0 and blue is 0A, which gives 00, 0a, 00, 00. The leading zeros
    // must be written, as a colour has to have all eight digits to be read back.
    EXPECT_EQ(formatKmlColor(0x0000000A), "000a0000");
    EXPECT_EQ(formatKmlCoordinate(GeoPoint{23.7, 90.4, std::nullopt}),
              "90.40000000,23.70000000,0.0");
    // GeoPoint has latitude first, so 2 is the longitude and comes first in the text. Degrees have
    // eight decimals and the altitude one. 3.25 is exact in binary and lies halfway; rounding to
    // even would give 3.2, so the expected 3.3 shows rounding away from zero.
    EXPECT_EQ(formatKmlCoordinate(GeoPoint{-1.5, 2, 3.25}), "2.00000000,-1.50000000,3.3");
    const std::vector<GeoPoint> open = {{1, 1, {}}, {1, 2, {}}, {2, 2, {}}};
    // The first point is added again at the end, the reverse of what dropClosingPoint does after
    // reading. An empty ring has no first point and must stay empty.
    EXPECT_EQ(closeKmlRing(open).size(), 4u);
    const std::vector<GeoPoint> closed = {{1, 1, {}}, {1, 2, {}}, {1, 1, 5.0}};
    EXPECT_EQ(closeKmlRing(closed).size(), 3u) << "altitude does not count";
    EXPECT_TRUE(closeKmlRing({}).empty());
    // Few bytes are looked at, but the length counts as well: FF D8 followed by two more bytes is
    // jpg, and the same two alone are not enough. Whatever is not recognised is called png.
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> sniffs = {
        {{0x89, 'P', 0, 0, 0, 0, 0, 0, 0}, "png"},
        {{0xFF, 0xD8, 0, 0}, "jpg"},
        {{0, 0, 0, 0, 0, 0, 0, 0, 'W', 'E', 0, 0, 0}, "webp"},
        {{'G', 'I', 'F', 0, 0}, "gif"},
        {{0xFF, 0xD8}, "png"},
        {{1, 2, 3}, "png"}};
    for (const auto& [bytes, ext] : sniffs) EXPECT_EQ(sniffImageExtension(bytes), ext);

    KmlDocument doc;
    KmlStyle style;
    style.id = "s";
    // The icon has scale 1 and no colour, and the overlay further down has draw order 0 and
    // rotation 0. These values are the defaults on reading, so leaving them out loses nothing.
    style.icon = KmlIconStyle{std::nullopt, 1.0, std::nullopt};
    style.line = KmlLineStyle{0xFF000000, 1.25};
    style.label = KmlLabelStyle{0xFFFFFFFF, 0.1};
    doc.styles.push_back(style);
    KmlFeature overlay(KmlFeature::Kind::groundOverlay);
    overlay.id = "o";
    overlay.href = "a&b.png";
    overlay.box = KmlLatLonBox{23.5, 23.4, 90.5, 90.4, 0};
    doc.features.push_back(overlay);
    const std::string text = writeKmlText(doc);
    EXPECT_EQ(text.find("<scale>1</scale>"), std::string::npos) << "scale 1 is not written";
    EXPECT_NE(text.find("      <width>1.25</width>\n"), std::string::npos);
    // The scale is written in its short form, 0.1, with no trailing zeros and none of the further
    // digits that the binary value has.
    EXPECT_NE(text.find("      <scale>0.1</scale>\n"), std::string::npos);
    EXPECT_EQ(text.find("<color>ffffffff</color>\n    <drawOrder>"), std::string::npos);
    EXPECT_EQ(text.find("drawOrder"), std::string::npos);
    EXPECT_NE(text.find("    <Icon><href>a&amp;b.png</href></Icon>\n"), std::string::npos);
    EXPECT_NE(text.find("      <north>23.50000000</north>\n"), std::string::npos);
    EXPECT_EQ(text.find("rotation"), std::string::npos);
    // Lines end with a bare line feed, the last one included, so the text is the same on each
    // platform.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

// ---- the shapes on the satellite map ----

TEST(EasyGeoKml, MapShapesTakeIdsInDocumentOrderAndTheirStyles) {
    // Builds the shapes in a mixed order, so that the ids can be seen to follow the document and
    // not the kind of shape.
    auto doc = std::make_shared<KmlDocument>();
    const auto ring = [](std::vector<GeoPoint> pts) {
        KmlRing r;
        for (const auto& p : pts) r.push_back(kmlCoordinate(p));
        return r;
    };
    KmlFeature poly(KmlFeature::Kind::placemark);
    poly.geometry = std::make_unique<KmlPolygon>(ring({{1, 1, {}}, {1, 2, {}}, {2, 2, {}}}));
    // The third and fourth parts are the line and the poly style. Fill and outline are both
    // switched off and the width lies below the smallest one drawn, so this one style covers both
    // rules.
    poly.style =
        KmlStyle{{}, {}, KmlLineStyle{0xFF00FF00, 0.4}, KmlPolyStyle{0xFF000000, false, false}, {}};
    doc->features.push_back(poly);
    KmlFeature ground(KmlFeature::Kind::groundOverlay);
    ground.image = shared({0x89, 'P', 0, 0, 0, 0, 0, 0, 0});
    ground.colour = 0x80FFFFFF;
    // North 95 lies beyond the pole and east 180 on the date line. Both are corrected in the
    // shape's bounds, while the box in the document keeps its values.
    ground.box = KmlLatLonBox{95, 10, 180, 170, 30};
    doc->features.push_back(ground);
    KmlFeature line(KmlFeature::Kind::placemark);
    line.geometry = std::make_unique<KmlLineString>(ring({{5, 5, {}}, {6, 6, {}}}));
    line.style = KmlStyle{{}, {}, KmlLineStyle{0xFF00FF00, 12}, {}, {}};
    doc->features.push_back(line);
    KmlFeature bare(KmlFeature::Kind::placemark);
    bare.geometry = std::make_unique<KmlLineString>(ring({{5, 5, {}}, {7, 7, {}}}));
    doc->features.push_back(bare);
    KmlFeature dot(KmlFeature::Kind::placemark);
    dot.geometry = std::make_unique<KmlPoint>(kmlCoordinate({1, 1, {}}));
    doc->features.push_back(dot);

    const MapOverlaySet set = buildKmlMapOverlays(doc, 0.5);
    ASSERT_EQ(set.polygons.size(), 1u);
    ASSERT_EQ(set.images.size(), 1u);
    ASSERT_EQ(set.polylines.size(), 2u);
    EXPECT_EQ(set.polygons[0].id, "ov-0");
    EXPECT_EQ(set.images[0].id, "ov-img-1");
    EXPECT_EQ(set.polylines[0].id, "ov-2");
    EXPECT_EQ(set.polylines[1].id, "ov-3") << "a point takes no id";
    // Fill and outline off: fully transparent, still there.
    EXPECT_EQ(set.polygons[0].polygon.fillColor.alpha(), 0);
    EXPECT_EQ(set.polygons[0].polygon.strokeColor.alpha(), 0);
    // Line widths are kept within 1 to 8, so 0.4 is raised and 12 is lowered.
    EXPECT_EQ(set.polygons[0].polygon.strokeWidth, 1) << "0.4 gives 1";
    EXPECT_EQ(set.polylines[0].polyline.width, 8) << "12 gives 8";
    EXPECT_EQ(set.polylines[1].polyline.width, 2) << "no line style gives 2";
    // The colour is opaque, so the layer's 0.5 is what remains. The tolerance allows for alpha
    // being stored in steps finer or coarser than the exact half.
    EXPECT_NEAR(set.polylines[0].polyline.color.alphaF(), 0.5, 0.01);
    // KML turns counter-clockwise and the map's bearing goes clockwise, so 30 degrees become 360 -
    // 30 = 330.
    EXPECT_EQ(set.images[0].bearing, 330);
    // The overlay's own alpha 80 is 128 of 255, about 0.502. With the layer's 0.5 it makes an
    // opacity of about 0.251, and the map takes the rest to 1, about 0.749, as transparency.
    EXPECT_NEAR(set.images[0].transparency, 1 - (128.0 / 255) * 0.5, 1e-9);
    EXPECT_EQ(set.images[0].bounds.northEast.latitude, 90) << "95 is clamped";
    EXPECT_EQ(set.images[0].bounds.northEast.longitude, -180) << "180 wraps to -180";
    EXPECT_TRUE(set.tiles.empty());

    // The tile is added to the same document, which the test still holds, and the shapes are built
    // anew; the set built before stays without tiles. With 0.75 the tile layer's transparency is 1
    // - 0.75 = 0.25.
    doc->detailTiles.emplace_back("3/1/2", shared({1}));
    const MapOverlaySet withTiles = buildKmlMapOverlays(doc, 0.75);
    ASSERT_EQ(withTiles.tiles.size(), 1u);
    EXPECT_EQ(withTiles.tiles[0].id, "ov-detail");
    EXPECT_NEAR(withTiles.tiles[0].transparency, 0.25, 1e-12);
    EXPECT_TRUE(buildKmlMapOverlays(doc, 0).empty()) << "no opacity: nothing, also no tiles";
    // No document is a valid state, for instance before a file is loaded, and gives an empty set
    // and no error.
    EXPECT_TRUE(buildKmlMapOverlays(nullptr, 1).empty());
}

TEST(EasyGeoKml, BoundsComeFromPointsAndFromWellFormedTileKeys) {
    // Wraps a document in an overlay, as a loaded file would be. Inside this test the name hides
    // the helper of the same name that writes overlay markup.
    const auto overlayOf = [](KmlDocument document) {
        KmzOverlay overlay;
        overlay.document = std::make_shared<const KmlDocument>(std::move(document));
        return overlay;
    };
    KmlDocument tilesOnly;
    // Only the first key has three whole numbers. If "1/0/0/3" were read as 1/0/0, the box would
    // reach west to -180, so the zero expected below shows that it was passed over.
    for (const char* key : {"1/1/0", "1/0/0/3", "1/x/0", "bad"}) {
        tilesOnly.detailTiles.emplace_back(key, shared({1}));
    }
    const auto box = overlayOf(tilesOnly).geoBounds();
    ASSERT_TRUE(box.has_value());
    // At zoom 1 the world is two tiles wide and two high. Column 1 of row 0 is the north-east
    // quarter: 0 to 180 degrees east, and from the equator to about 85.05 degrees, where the Web
    // Mercator square ends.
    EXPECT_NEAR(box->west, 0, 1e-9);
    EXPECT_NEAR(box->east, 180, 1e-9);
    EXPECT_NEAR(box->south, 0, 1e-9);
    EXPECT_NEAR(box->north, 85.0511287798, 1e-6);
    EXPECT_FALSE(overlayOf(KmlDocument{}).geoBounds().has_value());
    EXPECT_FALSE(KmzOverlay{}.geoBounds().has_value()) << "no document, no box";

    const auto fromPoints = overlayOf(readKmlOrKmz(bytesOf(kFixture))).geoBounds();
    ASSERT_TRUE(fromPoints.has_value());
    // The north and east edges come from the single point at 91, 24, and the west edge from the
    // polygon at 90.1. The hidden line and the overlay lie in between, so they do not show in
    // these numbers.
    EXPECT_NEAR(fromPoints->north, 24, 1e-9);
    EXPECT_NEAR(fromPoints->west, 90.1, 1e-9);
    EXPECT_NEAR(fromPoints->east, 91, 1e-9);
}

// ---- stored backgrounds ----

TEST(EasyGeoKml, StoredFramesAndBackgroundsAreReadByTheirRules) {
    // A frame in a stored background fixes the reference place and the scale. For the rejected
    // cases the feet are not looked at and are set to 0.
    struct FrameCase {
        Json value;
        bool accepted;
        double feet;
    };
    // The latitude has to lie strictly between -85 and 85: 85 is refused and 84.999 taken. A scale
    // that is not given counts as 1, but one that is written must be above zero. A list in place
    // of an object, or a missing longitude, gives no frame.
    const FrameCase frames[] = {
        {{{"refLat", 85}, {"refLon", 90}}, false, 0},
        {{{"refLat", -85}, {"refLon", 90}}, false, 0},
        {{{"refLat", 84.999}, {"refLon", 90}}, true, 1},
        {{{"refLat", 23}, {"refLon", 90}, {"feetPerPx", 2.5}}, true, 2.5},
        {{{"refLat", 23}, {"refLon", 90}, {"feetPerPx", 0}}, false, 0},
        {{{"refLat", 23}, {"refLon", 90}, {"feetPerPx", -1}}, false, 0},
        {{{"refLat", 23}}, false, 0},
        {Json::array({1, 2}), false, 0},
    };
    for (const auto& c : frames) {
        const auto frame = readGeoFrame(c.value);
        ASSERT_EQ(frame.has_value(), c.accepted) << c.value.dump();
        if (frame) {
            EXPECT_EQ(frame->feetPerPx(), c.feet) << c.value.dump();
        }
    }
    const Json frame = {{"refLat", 23}, {"refLon", 90}};
    // A sound frame is not enough: the type must be "geo". The next check turns it round, with the
    // right type and a frame that is refused.
    EXPECT_FALSE(readGeoOverlay({{"type", "image"}, {"frame", frame}}).has_value());
    EXPECT_FALSE(readGeoOverlay({{"type", "geo"}, {"frame", {{"refLat", 85}, {"refLon", 0}}}}));
    // Each value has the wrong type or is left out: labels is null, road is the text "true", and
    // the view has no longitude. None of this makes the whole background unreadable.
    const auto plain = readGeoOverlay({{"type", "geo"},
                                       {"frame", frame},
                                       {"labels", nullptr},
                                       {"road", "true"},
                                       {"view", {{"lat", 23.5}, {"zoom", 12}}}});
    ASSERT_TRUE(plain.has_value());
    // Only real booleans count. Labels fall back to on and the road to off, and the view keeps the
    // two numbers it has and leaves the longitude empty.
    EXPECT_TRUE(plain->labels);
    EXPECT_FALSE(plain->road);
    EXPECT_EQ(plain->lat, std::optional<double>(23.5));
    EXPECT_FALSE(plain->lon.has_value());
    EXPECT_EQ(plain->zoom, std::optional<double>(12));
    const auto off =
        readGeoOverlay({{"type", "geo"}, {"frame", frame}, {"labels", false}, {"road", true}});
    EXPECT_FALSE(off->labels);
    EXPECT_TRUE(off->road);

    struct LayerCase {
        Json value;
        GeoOverlayLayerSettings expected;
    };
    // The expected values are name, opacity, visible. Opacity is held within 0 and 1, so 1.7 gives
    // 1 and -3 gives 0; a text such as "0.5" is no number and leaves 0.6. A number is no name, and
    // 0 is not the same as false, so that layer stays visible.
    const LayerCase layers[] = {
        {{{"opacity", 1.7}}, {"", 1.0, true}},
        {{{"opacity", "0.5"}}, {"", 0.6, true}},
        {{{"opacity", -3}, {"visible", false}, {"name", "মৌজা"}}, {"মৌজা", 0.0, false}},
        {{{"name", 5}, {"visible", 0}}, {"", 0.6, true}},
        {"not a map", {"", 0.6, true}},
    };
    for (const auto& c : layers) {
        // A fresh overlay for each case, so that what is not in the JSON shows the defaults and
        // not values left by the case before.
        KmzOverlay overlay;
        overlay.applyJson(c.value);
        EXPECT_EQ(overlay.settings, c.expected) << c.value.dump();
    }
}

// ---- external checks of the written files ----

std::string runTool(const QString& program, const QStringList& args) {
    // Runs a program and gives an empty text for success, so that a failing check prints what the
    // program said. A program that cannot be started also ends as "did not finish", so xmllint and
    // unzip must be installed and on the path for the test below.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000)) return "did not finish";
    // A crash and an exit code other than 0 are both failures. The exit code alone has no meaning
    // after a crash, so the status is asked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return (process.readAllStandardError() + process.readAllStandardOutput()).toStdString();
    }
    return {};
}

TEST(EasyGeoKml, WrittenKmlIsWellFormedXmlAndTheKmzATestedZip) {
    // The files live in a folder of their own that is removed with this object, so it has to stay
    // in scope until the last program has run.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KmlDocument doc = readKmlOrKmz(bytesOf(kFixture));
    // A picture and a tile are added so that the archive has each of its kinds of entry, and its
    // KML the tile folder as well.
    doc.allFeatures()[3]->image = shared({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0});
    doc.detailTiles.emplace_back("5/1/2", shared({1, 2}));
    const std::string text = writeKmlText(doc);
    const QString kml = dir.filePath(QStringLiteral("doc.kml"));
    QFile kmlFile(kml);
    ASSERT_TRUE(kmlFile.open(QIODevice::WriteOnly));
    kmlFile.write(text.data(), static_cast<qint64>(text.size()));
    // Closing writes out what is still in the file's buffer; the programs read the file from disk
    // and would otherwise find it cut short.
    kmlFile.close();
    // With --noout xmllint prints no document and speaks only of errors. This checks well-formed
    // markup and not the KML schema.
    EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), kml}), "");

    const auto kmz = buildKmzArchive(doc);
    const QString path = dir.filePath(QStringLiteral("out.kmz"));
    QFile kmzFile(path);
    ASSERT_TRUE(kmzFile.open(QIODevice::WriteOnly));
    kmzFile.write(reinterpret_cast<const char*>(kmz.data()), static_cast<qint64>(kmz.size()));
    kmzFile.close();
    // unzip -t unpacks each entry and compares its checksum. The program's own reader does not
    // hold checksums against an archive, so a wrong one written by the packer would be noticed
    // here and not in the round trip tests.
    EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}), "");
    // The doc.kml inside, with its tile folder, is well-formed as well.
    EXPECT_EQ(runTool(QStringLiteral("unzip"),
                      {QStringLiteral("-o"), QStringLiteral("-q"), path, QStringLiteral("doc.kml"),
                       QStringLiteral("-d"), dir.filePath(QStringLiteral("x"))}),
              "");
    // This is the KML as packed, which differs from the text checked first: it names the picture's
    // entry and has the folder that marks the tiles.
    EXPECT_EQ(runTool(QStringLiteral("xmllint"),
                      {QStringLiteral("--noout"), dir.filePath(QStringLiteral("x/doc.kml"))}),
              "");
}

}  // namespace
}  // namespace quillmark::easy
