// Element bounds (tables by their bands, rotation), the placement area and the free spot search,
// the stacking maximum, page/element/payload conversions and picture file recognition.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "canvas_test_support.h"
#include "export/print_page/render/pd_plot_table.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_hit_test.h"

using namespace pdcanvas;

namespace {

PdDocument pageWith(std::vector<PdElement> elements) {
    PdDocumentInit init;
    init.elements = std::move(elements);
    return PdDocument::create(init);
}

}  // namespace

TEST(PdElementGeometry, ATableIsAsTallAsItsBandsNotItsStoredHeight) {
    const PdElement table = element(R"({"type":"table","x":10,"y":20,"w":300,"h":20,
        "rows":[{"serial":"1","dag":"101","area":"5"},{"serial":"2"},{},{},{}]})");
    const std::vector<double> bands = plotTableRowHeights(table);
    ASSERT_EQ(bands.size(), 6u);  // the header band and five rows
    double total = 0;
    for (double h : bands) total += h;
    const PdRect b = elementBounds(table);
    EXPECT_DOUBLE_EQ(b.top, 20);
    EXPECT_DOUBLE_EQ(b.height(), total);
    EXPECT_GE(b.height(), 25 + 5 * 20);  // each band has its minimum height
    EXPECT_DOUBLE_EQ(b.width(), 300);
}

TEST(PdElementGeometry, RotationTurnsTheBoundsAboutTheCentre) {
    struct Case {
        double rotation;
        double width;
        double height;
    };
    const double diagonal = 100 * std::numbers::sqrt2 / 2 + 50 * std::numbers::sqrt2 / 2;
    const Case cases[] = {
        {0, 100, 50}, {90, 50, 100}, {-90, 50, 100}, {180, 100, 50}, {45, diagonal, diagonal}};
    for (const Case& c : cases) {
        PdElement e = element(R"({"type":"text","x":100,"y":200,"w":100,"h":50,"scaleX":3})");
        e.set("rotation", c.rotation);
        const PdRect b = elementBounds(e);
        EXPECT_NEAR(b.width(), c.width, 1e-9) << c.rotation;
        EXPECT_NEAR(b.height(), c.height, 1e-9) << c.rotation;
        EXPECT_NEAR((b.left + b.right) / 2, 150, 1e-9) << c.rotation;
        EXPECT_NEAR((b.top + b.bottom) / 2, 225, 1e-9) << c.rotation;
    }
}

TEST(PdElementGeometry, PlacementAreaIsTheBodyLessMargins) {
    const PdDocument doc = pageWith({});
    const PdRect area = placementArea(doc);
    const PdZone body = doc.bodyZone();
    const double margin = std::min(doc.pageWidth() * 0.05, 36.0);
    EXPECT_DOUBLE_EQ(area.left, margin);
    EXPECT_DOUBLE_EQ(area.right, doc.pageWidth() - margin);
    EXPECT_DOUBLE_EQ(area.top, body.y + 8);
    EXPECT_DOUBLE_EQ(area.bottom, body.y + body.h - 8);
}

TEST(PdElementGeometry, AnEmptyBodyTakesThePreferredCentreClampedIntoTheArea) {
    const PdDocument doc = pageWith({});
    const PdRect area = placementArea(doc);
    struct Case {
        std::optional<PdPoint> preferred;
        PdPoint topLeft;
    };
    const Case cases[] = {
        {std::nullopt, {(area.left + area.right) / 2 - 50, (area.top + area.bottom) / 2 - 40}},
        {PdPoint{300, 500}, {250, 460}},
        {PdPoint{0, 0}, {area.left, area.top}},
        {PdPoint{5000, 5000}, {area.right - 100, area.bottom - 80}},
    };
    for (const Case& c : cases) {
        const PdFreeSpot spot = findFreeSpot(doc, {100, 80}, c.preferred);
        EXPECT_DOUBLE_EQ(spot.overlap, 0);
        EXPECT_DOUBLE_EQ(spot.topLeft.x, c.topLeft.x);
        EXPECT_DOUBLE_EQ(spot.topLeft.y, c.topLeft.y);
    }
}

TEST(PdElementGeometry, ATakenPlaceMovesToTheNearestFreeGridPosition) {
    // An obstacle over the left part of the body; the new element wants to sit on it.
    PdDocument doc = pageWith(
        {element(R"({"id":"a","type":"image","zone":"body","x":36,"y":316,"w":300,"h":300})")});
    const PdRect area = placementArea(doc);
    const PdFreeSpot spot = findFreeSpot(doc, {100, 100}, PdPoint{150, 400});
    EXPECT_DOUBLE_EQ(spot.overlap, 0);
    // The obstacle, grown by 6, ends at x = 342: the first free grid column at or after that,
    // with the grid starting at the area's left edge.
    const double column = area.left + std::ceil((342 - area.left) / 12) * 12;
    EXPECT_DOUBLE_EQ(spot.topLeft.x, column);
    // Rows: the one whose centre is nearest y = 400 among multiples of 12 from the top.
    const double row = area.top + std::round((400 - 50 - area.top) / 12) * 12;
    EXPECT_DOUBLE_EQ(spot.topLeft.y, row);

    // A hidden element is no obstacle.
    doc.elements[0].set("visible", false);
    const PdFreeSpot free = findFreeSpot(doc, {100, 100}, PdPoint{150, 400});
    EXPECT_DOUBLE_EQ(free.topLeft.x, 100);
    EXPECT_DOUBLE_EQ(free.topLeft.y, 350);
    // Neither is an element of another zone.
    doc.elements[0].set("visible", true);
    doc.elements[0].set("zone", "header");
    EXPECT_DOUBLE_EQ(findFreeSpot(doc, {100, 100}, PdPoint{150, 400}).topLeft.x, 100);
}

TEST(PdElementGeometry, AFullBodyGivesTheLeastOverlapAndAnOversizedElementIsShrunk) {
    const PdDocument probe = pageWith({});
    const PdRect area = placementArea(probe);
    PdJson cover = json(R"({"id":"c","type":"image","zone":"body"})");
    cover["x"] = area.left;
    cover["y"] = area.top;
    cover["w"] = area.width();
    cover["h"] = area.height();
    const PdDocument doc = pageWith({PdElement(cover)});
    const PdFreeSpot spot = findFreeSpot(doc, {5000, 5000});
    // Shrunk to the area, the only place is the area itself, fully covered.
    EXPECT_DOUBLE_EQ(spot.topLeft.x, area.left);
    EXPECT_DOUBLE_EQ(spot.topLeft.y, area.top);
    EXPECT_NEAR(spot.overlap, area.width() * area.height(), 1e-6);
}

TEST(PdElementGeometry, MaxBodyZStartsAtTen) {
    EXPECT_DOUBLE_EQ(maxBodyZ({}), 10);
    EXPECT_DOUBLE_EQ(maxBodyZ({element(R"({"z":4})"), element(R"({"z":0})")}), 10);
    EXPECT_DOUBLE_EQ(maxBodyZ({element(R"({"z":"14"})"), element(R"({})"), element(R"({"z":12})")}),
                     14);
}

TEST(PdElementGeometry, ElementPointUndoesRotationAndScaleAboutTheCentre) {
    const PdElement e = element(
        R"({"type":"image","x":100,"y":100,"w":200,"h":100,"rotation":30,"scaleX":2,"scaleY":0.5})");
    const PdPoint c = e.center();
    // A point of the element's own frame, taken to the page the way the recording draws it.
    const PdPoint local{250, 130};
    const PdPoint v = localToPageVector(e, local.x - c.x, local.y - c.y);
    const PdPoint page{c.x + v.x, c.y + v.y};
    const PdPoint back = canvasToElementPoint(e, page);
    EXPECT_NEAR(back.x, local.x, 1e-9);
    EXPECT_NEAR(back.y, local.y, 1e-9);
    // Scale 0 counts as 1.
    const PdElement flat = element(R"({"x":0,"y":0,"w":10,"h":10,"scaleX":0,"scaleY":0})");
    EXPECT_NEAR(canvasToElementPoint(flat, {7, 3}).x, 7, 1e-12);
}

TEST(PdElementGeometry, PayloadPointIsFittedAndCentredInTheBox) {
    // A 100 × 50 payload in a 300 × 300 box: fit 3, drawn 300 × 150 and centred vertically.
    const PdElement e =
        element(R"({"type":"drawing","x":10,"y":20,"w":300,"h":300,"raw":{"W":100,"H":50}})");
    EXPECT_DOUBLE_EQ(payloadFit(e), 3);
    const PdPoint origin = canvasToPayloadPoint(e, {10, 20 + 75});
    EXPECT_NEAR(origin.x, 0, 1e-9);
    EXPECT_NEAR(origin.y, 0, 1e-9);
    const PdPoint far = canvasToPayloadPoint(e, {310, 20 + 225});
    EXPECT_NEAR(far.x, 100, 1e-9);
    EXPECT_NEAR(far.y, 50, 1e-9);
    // Without a payload size the answer stays finite.
    const PdPoint bare = canvasToPayloadPoint(element(R"({"x":1,"y":2,"w":0,"h":0})"), {5, 5});
    EXPECT_TRUE(std::isfinite(bare.x) && std::isfinite(bare.y));
}

TEST(PdElementGeometry, PictureFilesAreRecognisedByNameAndBytes) {
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    const std::string jpeg("\xFF\xD8\xFF\xE0", 4);
    const std::string webp("RIFF\0\0\0\0WEBPVP8 ", 16);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> type;
    };
    const Case cases[] = {
        {"scan", png, "image/png"},
        {"photo.bin", jpeg, "image/jpeg"},
        {"anim", "GIF89a", "image/gif"},
        {"pic", webp, "image/webp"},
        {"notes.svg", "just text", "image/svg+xml"},
        {"Drawing.SVG", "", "image/svg+xml"},
        {"drawing.txt", "<?xml version=\"1.0\"?><svg width=\"1\"/>", "image/svg+xml"},
        {"scan.JPG", "????", "image/jpeg"},
        {"scan.bmp", "BMxx", "image/bmp"},
        {"scan.tiff", "II*\0 0000", std::nullopt},
        {"short", std::string("\x89P", 2), std::nullopt},
        {"notes.txt", "hello", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageMimeTypeOf(c.name, c.bytes), c.type) << c.name;
        EXPECT_EQ(hasImageMimeType(c.name, c.bytes), c.type.has_value()) << c.name;
    }
}
