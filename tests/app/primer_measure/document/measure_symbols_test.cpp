// Map symbols: the catalogue, placing a shape, and a symbol item painted into an image at known
// pixels (each of the fifteen shapes, size, rotation, colours, selection and label).

#include "primer_measure/document/measure_symbols.h"

#include <cmath>
#include <string>

#include "primer_measure/document/measure_cad_layer.h"
#include "tests/app/primer_measure/document/painter_test_support.h"

namespace quillmark::primer {
namespace {

using namespace painter_testing;

// Covers the symbol code at two levels. The catalogue, shape placement, half size and rotation are
// compared as plain numbers, while painting is judged by sampling single pixels of a finished
// image. For the painted tests SymbolScene puts one item into a small drawing, connects
// paintSymbol to the painter inputs and renders; unitPixel then turns a position in the symbol's
// own unit coordinates into an image pixel. Label placement is read from the scene's label
// records, which a paint must fill first. The last test watches which part of a map layer the
// paint pass requests.
const QColor kInk(0x22, 0xc5, 0x5e);

TEST(SymbolCatalog, FifteenEntriesInOrderGroupedByFirstAppearance) {
    const auto& catalog = symbolCatalog();
    const std::vector<std::string> ids = {"arrow", "arrowDouble", "arrowOpen", "north",   "pin",
                                          "star",  "check",       "cross",     "tree",    "house",
                                          "pond",  "well",        "flag",      "station", "pole"};
    // The size is asserted, not just expected, because the loop below indexes the catalogue by the
    // length of the id list.
    ASSERT_EQ(catalog.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(catalog[i].id, ids[i]);

    const auto groups = symbolGroups();
    ASSERT_EQ(groups.size(), 4u);
    // The sizes add up to 3 + 1 + 4 + 7 = 15, so no catalogue entry is left out of the groups. A
    // new symbol changes both this list and the ids above.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"তীর", 3}, {"দিক", 1}, {"চিহ্ন", 4}, {"জমির চিহ্ন", 7}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(groups[i].first, expected[i].first);
        EXPECT_EQ(groups[i].second.size(), expected[i].second);
    }
    EXPECT_EQ(findSymbol("station").label, "জরিপ স্টেশন");
}

TEST(SymbolCatalog, GeneratedShapesAndPartKinds) {
    // "well" and "station": an unfilled outline around a filled disc; "pond" has no filled part.
    for (const char* id : {"well", "station"}) {
        const SymbolDefinition& d = findSymbol(id);
        ASSERT_EQ(d.parts.size(), 2u) << id;
        EXPECT_TRUE(d.parts[0].closed && !d.parts[0].filled) << id;
        EXPECT_TRUE(d.parts[1].filled) << id;
    }
    for (const SymbolPart& part : findSymbol("pond").parts) EXPECT_FALSE(part.filled);
    // A filled part must have a closed outline. The reverse is not required: the outer rings of
    // "well" and "station" are closed but unfilled.
    for (const SymbolDefinition& d : symbolCatalog()) {
        for (const SymbolPart& part : d.parts) {
            if (part.filled) {
                EXPECT_TRUE(part.closed) << d.id;
            }
        }
    }
    // The point counts are fixed because the checks below pick points by index: with 28 points,
    // index 7 is exactly a quarter turn.
    EXPECT_EQ(findSymbol("pond").parts[0].points.size(), 28u);
    EXPECT_EQ(findSymbol("well").parts[0].points.size(), 24u);
    EXPECT_EQ(findSymbol("station").parts[1].points.size(), 12u);
    // The pond's ellipse: 1 wide, 0.6 high; its 8th point (a quarter turn) is (0, 0.6).
    const MeasurePoint quarter = findSymbol("pond").parts[0].points[7];
    EXPECT_NEAR(quarter.first, 0, 1e-12);
    EXPECT_NEAR(quarter.second, 0.6, 1e-12);
    // The tree's crown: 20 points of radius 0.7 around (0, −0.3).
    const auto& crown = findSymbol("tree").parts[1].points;
    ASSERT_EQ(crown.size(), 20u);
    for (const auto& [x, y] : crown) EXPECT_NEAR(std::hypot(x, y + 0.3), 0.7, 1e-12);
    // The star: ten points, the first straight up, radii alternating 1 and 0.42.
    const auto& star = findSymbol("star").parts[0].points;
    ASSERT_EQ(star.size(), 10u);
    EXPECT_NEAR(star[0].first, 0, 1e-12);
    EXPECT_NEAR(star[0].second, -1, 1e-12);
    // This also fixes where the alternation starts: even indexes are the tips, so index 0 is a tip
    // and index 1 a notch.
    for (std::size_t j = 0; j < star.size(); ++j) {
        EXPECT_NEAR(std::hypot(star[j].first, star[j].second), j % 2 == 0 ? 1.0 : 0.42, 1e-12);
    }
}

// Lookup is exact and case-sensitive, so "Arrow" is as unknown as "nope". It happens to reach the
// right symbol, but through the fallback.
TEST(SymbolCatalog, UnknownOrAbsentIdFallsBackToArrow) {
    for (const char* id : {"", "nope", "Arrow"}) EXPECT_EQ(findSymbol(id).id, "arrow") << id;
    // A known id that is not the arrow shows that the lookup does not simply return its fallback.
    EXPECT_EQ(findSymbol("flag").id, "flag");
}

TEST(SymbolPlacement, ScalesTurnsClockwiseAndMoves) {
    // One point lies on the x axis and one on the negative y axis, so a rotation with the wrong
    // sign or swapped axes moves at least one of them to the wrong place.
    const SymbolPart part{{{1, 0}, {0, -1}}, false, false};
    struct Case {
        double rotation;
        MeasurePoint first;
        MeasurePoint second;
    };
    // Anchor (10, 20), scale 2. A positive rotation turns clockwise on a y-down screen.
    for (const Case& c : {Case{0, {12, 20}, {10, 18}}, Case{90, {10, 22}, {12, 20}},
                          Case{180, {8, 20}, {10, 22}}, Case{-90, {10, 18}, {8, 20}}}) {
        SCOPED_TRACE(c.rotation);
        // For 90 degrees, (1, 0) turns to (0, 1), is scaled to (0, 2) and lands on (10, 22) after
        // adding the anchor. The order matters: adding the anchor before scaling or turning would
        // move the anchor as well.
        const auto placed = placeSymbolShape(part, {10, 20}, 2, c.rotation);
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_NEAR(placed[0].first, c.first.first, 1e-12);
        EXPECT_NEAR(placed[0].second, c.first.second, 1e-12);
        EXPECT_NEAR(placed[1].first, c.second.first, 1e-12);
        EXPECT_NEAR(placed[1].second, c.second.second, 1e-12);
    }
}

TEST(SymbolSize, HalfSizeFromFeetAndFallbacks) {
    struct Case {
        Json sizeFt;
        double fpp;
        double half;
    };
    // Half size is feet / feet per pixel / 2, so 30 ft at 1.5 gives 20 pixels across and 10 as the
    // half. An absent or non-numeric size counts as 20 ft, so "big" at 2 gives 5. A numeric size
    // is taken as it is, which is why 0 stays 0 and −4 gives −2. With a scale of 0 the default
    // still gives 10, as it does at 1 ft per pixel.
    for (const Case& c :
         {Case{Json(), 1, 10}, Case{10, 0.5, 10}, Case{Json("big"), 2, 5}, Case{-4, 1, -2},
          Case{0, 1, 0}, Case{Json(), 0, 10}, Case{30, 1.5, 10}}) {
        SCOPED_TRACE(c.sizeFt.dump() + " at " + std::to_string(c.fpp));
        MeasureDocument doc = smallDrawing();
        doc.feetPerPixel = c.fpp;
        Json data = {{"symbol", "star"}};
        // A null in the table means the key is left out of the item altogether, not stored as
        // null.
        if (!c.sizeFt.is_null()) data["sizeFt"] = c.sizeFt;
        std::vector<PlacedLabel> labels;
        const MeasurePainter painter(inputsFor(doc, labels));
        EXPECT_NEAR(symbolHalfSize(painter, item("symbol", {{0, 0}}, data)), c.half, 1e-12);
    }
    // A numeric string is not converted: "90" counts as no rotation, while the number 30 is used
    // as degrees.
    EXPECT_EQ(symbolRotationDeg(item("symbol", {{0, 0}}, {{"rotation", "90"}})), 0);
    EXPECT_EQ(symbolRotationDeg(item("symbol", {{0, 0}}, {{"rotation", 30}})), 30);
}

// A drawing at 1 ft per pixel with one symbol item at (100, 100) of half size 50.
struct SymbolScene {
    MeasureDocument doc = smallDrawing();
    // Filled while painting, so findLabel has something to look up only after paint() has run.
    std::vector<PlacedLabel> labels;

    explicit SymbolScene(Json data, MeasurePoint anchor = {100, 100}) {
        doc.items.push_back(item("symbol", {anchor}, std::move(data)));
    }
    // The inputs are built afresh from the document on each call. Tests can therefore change the
    // scale or the style after constructing the scene, as long as they do so before painting.
    MeasurePainterInputs inputs() {
        MeasurePainterInputs in = inputsFor(doc, labels);
        // The painter reaches the symbol code through this hook, so a test that builds its own
        // inputs has to set it too.
        in.paintSymbol = paintSymbol;
        return in;
    }
    QImage paint() { return paintImage(inputs()); }
};

// The image pixel under the unit point (x, y) of a symbol at (100, 100) with half size 50.
QColor unitPixel(const QImage& image, double x, double y) {
    return pixel(image, static_cast<int>(std::floor(100 + 50 * x)),
                 static_cast<int>(std::floor(100 + 50 * y)));
}

TEST(SymbolPaint, EachShapeInkAndGapsAtKnownPoints) {
    struct Case {
        const char* id;
        std::vector<MeasurePoint> ink;
        std::vector<MeasurePoint> empty;
    };
    // The empty points matter as much as the inked ones, since several lie inside the shape's
    // extent. For "well", (0.3, 0) is in the filled disc and (0.7, 0) in the gap before the outer
    // ring, so filling the ring by mistake would fail here.
    const std::vector<Case> cases = {
        {"arrow", {{0, 0}, {0.6, 0}, {-0.9, 0.1}}, {{0, 0.5}, {-0.5, -0.5}, {0.6, 0.6}}},
        {"arrowDouble", {{0, 0}, {0.7, 0}, {-0.7, 0}}, {{0, 0.4}, {0.2, -0.5}}},
        {"arrowOpen", {{0, 0}, {-0.9, 0}, {0.725, -0.25}, {0.725, 0.25}}, {{0, 0.5}, {0, -0.5}}},
        {"north", {{0, 0.3}, {-0.3, -0.8}, {0.3, -0.8}, {0, -0.81}}, {{0, 0.85}, {0.6, 0}}},
        {"pin", {{0, 0}, {0, 0.8}, {0, -0.9}}, {{0.5, 0.6}, {-0.6, 0.6}}},
        {"star", {{0, 0}, {0, -0.8}}, {{0, 0.8}, {0.5, -0.6}}},
        {"check", {{-0.25, 0.6}, {0.3, -0.05}, {-0.525, 0.3}}, {{0.5, 0.5}, {-0.5, -0.5}}},
        {"cross", {{0, 0}, {0.5, 0.5}, {-0.5, 0.5}}, {{0, 0.5}, {0.5, 0}}},
        {"tree", {{0, 0.8}, {0, -0.3}, {0.5, -0.3}}, {{0.5, 0.8}, {-0.5, 0.8}}},
        {"house", {{0, 0.5}, {0, -0.5}, {0.8, -0.15}}, {{0.85, 0.5}, {0.9, -0.6}}},
        {"pond", {{1, 0}, {0, 0.6}, {0, 0}, {-0.25, -0.15}}, {{0, 0.3}, {0.6, -0.3}}},
        {"well", {{1, 0}, {0, 1}, {0, 0}, {0.3, 0}}, {{0.7, 0}, {0, -0.7}}},
        {"flag", {{-0.6, 0.5}, {0, -0.5}}, {{0, 0.5}, {0.5, -0.9}}},
        {"station", {{0, 0.25}, {0, 0.7}}, {{0, -0.3}, {0, 0.45}}},
        {"pole", {{0, 0.5}, {0.5, -0.5}, {0.3, -0.1}}, {{0.5, 0.3}, {-0.5, 0.3}}},
    };
    // A symbol added to the catalogue fails here until it gets its own row of sample points.
    ASSERT_EQ(cases.size(), symbolCatalog().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SymbolScene scene({{"symbol", c.id}, {"sizeFt", 100}, {"color", "#22C55E"}});
        const QImage image = scene.paint();
        // The match is exact, without tolerance, so a sample point must lie clear of an edge where
        // ink and canvas could mix.
        for (const auto& [x, y] : c.ink) EXPECT_EQ(unitPixel(image, x, y), kInk) << x << "," << y;
        for (const auto& [x, y] : c.empty) {
            EXPECT_EQ(unitPixel(image, x, y), kCanvas) << x << "," << y;
        }
    }
}

TEST(SymbolPaint, UnknownAndAbsentIdsDrawTheArrow) {
    // No colour is given here or in the scenes below, so both sides take the same fallback colour
    // and the whole images can be compared.
    SymbolScene arrow({{"symbol", "arrow"}, {"sizeFt", 100}});
    const QImage expected = arrow.paint();
    // Covers an unknown string, an absent key and a value that is not a string, which must be
    // tolerated without an error.
    for (const Json& id : {Json("nope"), Json(), Json(7)}) {
        SCOPED_TRACE(id.dump());
        Json data = {{"sizeFt", 100}};
        if (!id.is_null()) data["symbol"] = id;
        SymbolScene scene(data);
        EXPECT_TRUE(scene.paint() == expected);
    }
}

TEST(SymbolPaint, RotationNinetyPointsTheArrowDown) {
    SymbolScene scene(
        {{"symbol", "arrow"}, {"sizeFt", 100}, {"rotation", 90}, {"color", "#22c55e"}});
    const QImage image = scene.paint();
    EXPECT_EQ(unitPixel(image, 0, 0.6), kInk);   // the head below the anchor
    EXPECT_EQ(unitPixel(image, 0, -0.9), kInk);  // the tail above
    // The unrotated arrow has ink at (0.6, 0), so an empty pixel here shows that the shape was
    // turned and not drawn in both directions.
    EXPECT_EQ(unitPixel(image, 0.6, 0), kCanvas);
    EXPECT_EQ(unitPixel(image, -0.9, 0), kCanvas);
}

TEST(SymbolPaint, DefaultSizeSpansTwentyFeet) {
    // 20 ft at 0.5 ft per pixel: half size 20 pixels; the "cross" arms end at 0.7 of it.
    SymbolScene scene({{"symbol", "cross"}, {"color", "#22c55e"}});
    // Setting the scale after construction is enough, because paint() reads the document when it
    // is called.
    scene.doc.feetPerPixel = 0.5;
    const QImage image = scene.paint();
    EXPECT_EQ(pixel(image, 113, 113), kInk);     // about 0.68 of the half size out
    EXPECT_EQ(pixel(image, 117, 117), kCanvas);  // about 0.88: past the arm's end
}

TEST(SymbolPaint, StrokeWidthFollowsSizeWithAScreenFloor) {
    struct Case {
        double sizeFt;
        double canvasScale;  // image pixels per drawing pixel at zoom 1
        QPoint inkPixel;
        QPoint emptyPixel;
    };
    // Large: 0.07 × 50 = 3.5 pixels wide. Small: 0.07 × 1 drawing pixel would be 1.4 image
    // pixels at a magnification of 20, but the floor of 0.9 screen pixels makes it 18.
    for (const Case& c :
         {Case{100, 1, {110, 101}, {110, 103}}, Case{2, 20, {88, 108}, {88, 111}}}) {
        SCOPED_TRACE(c.sizeFt);
        MeasureDocument doc = smallDrawing();
        // Dividing the anchor by the canvas scale keeps the symbol's centre on image pixel (100,
        // 100) in both cases; at scale 20 the anchor is (5, 5).
        doc.items.push_back(
            item("symbol", {{100 / c.canvasScale, 100 / c.canvasScale}},
                 {{"symbol", "arrowOpen"}, {"sizeFt", c.sizeFt}, {"color", "#22c55e"}}));
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        in.paintSymbol = paintSymbol;
        QImage image(200, 200, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so it has to be filled before anything is
        // painted over it.
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        canvas.scale(c.canvasScale, c.canvasScale);
        // The drawing size is divided by the same scale, so the painted area covers the 200 × 200
        // image again: at scale 20 it is 10 × 10 drawing pixels.
        MeasurePainter(in).paintDrawing(canvas, QSizeF(200, 200) / c.canvasScale);
        canvas.end();
        // Both pixels are measured from the shaft's centre line at y = 100. In the large case half
        // the width is 1.75, so the middle of row 101 (1.5 away) is inside and row 103 (3.5)
        // outside. In the small case half is 9, so row 108 (8.5) is inside and row 111 (11.5)
        // outside; without the floor row 108 would be empty.
        EXPECT_EQ(pixel(image, c.inkPixel.x(), c.inkPixel.y()), kInk);
        EXPECT_EQ(pixel(image, c.emptyPixel.x(), c.emptyPixel.y()), kCanvas);
    }
}

TEST(SymbolPaint, ColourFallsBackToLineColourAndSelectionTurnsCyanWithRing) {
    SymbolScene plain({{"symbol", "house"}, {"sizeFt", 100}});
    plain.doc.drawingStyle["lineColor"] = "#3366cc";
    EXPECT_EQ(unitPixel(plain.paint(), 0, 0.5), QColor(0x33, 0x66, 0xcc));

    SymbolScene unreadable({{"symbol", "house"}, {"sizeFt", 100}, {"color", "zz"}});
    // With an unreadable colour on the item and no line colour in the style, neither source is
    // left and the built-in red applies.
    unreadable.doc.drawingStyle.erase("lineColor");
    EXPECT_EQ(unitPixel(unreadable.paint(), 0, 0.5), QColor(0xDC, 0x26, 0x26));

    SymbolScene selected({{"symbol", "house"}, {"sizeFt", 100}, {"color", "#22c55e"}});
    MeasurePainterInputs in = selected.inputs();
    // The same inputs are painted once before the selection is set, so the ring found below can
    // come only from the selection.
    EXPECT_EQ(pixel(paintImage(in), 162, 100), kCanvas);  // no ring unselected
    in.selectedItems = {0};
    const QImage image = paintImage(in);
    const QColor cyan(0x00, 0xBC, 0xD4);
    EXPECT_EQ(unitPixel(image, 0, 0.5), cyan);
    // The ring of radius 1.25 × 50 at 60 % opacity.
    EXPECT_TRUE(near(pixel(image, 162, 100), blend(kCanvas, cyan, 0.6), 2));
    EXPECT_EQ(pixel(image, 170, 100), kCanvas);
}

TEST(SymbolPaint, LabelBelowTheSymbolRecordedUnderSymbolKey) {
    // The label style's own text colour would win over the colour handed over; without one the
    // label is drawn in the colour the symbol gives.
    SymbolScene scene(
        {{"symbol", "well"}, {"sizeFt", 40}, {"label", "কূপ ১"}, {"color", "#22c55e"}});
    scene.doc.drawingStyle.erase("labelTextColor");
    scene.paint();
    const PlacedLabel* label = findLabel(scene.labels, 0, "symbol");
    // Asserted because the pointer is dereferenced below; findLabel gives null when no such label
    // was recorded.
    ASSERT_NE(label, nullptr);
    const double h = scene.doc.drawingStyle["fontHeightFt"].get<double>();
    // A symbol has no sides, so its label carries −1 in place of a side index.
    EXPECT_EQ(label->sideIndex, -1);
    EXPECT_NEAR(label->anchor.x(), 100, 1e-9);
    // 40 ft at 1 ft per pixel gives a half size of 20, so the label sits 30 below the anchor plus
    // 0.7 of the font height. With a font height of 10 that would be y = 137. The height in feet
    // can be added directly only because one foot is one pixel here.
    EXPECT_NEAR(label->anchor.y(), 100 + 1.5 * 20 + 0.7 * h, 1e-9);
    EXPECT_EQ(label->text, QStringLiteral("কূপ ১"));
    EXPECT_EQ(label->textColor, kInk);

    // Without its own colour the label takes the settings' text colour.
    SymbolScene plain({{"symbol", "well"}, {"label", "A"}});
    plain.doc.drawingStyle["textColor"] = "#112233";
    plain.doc.drawingStyle.erase("labelTextColor");
    plain.paint();
    ASSERT_NE(findLabel(plain.labels, 0, "symbol"), nullptr);
    EXPECT_EQ(findLabel(plain.labels, 0, "symbol")->textColor, QColor(0x11, 0x22, 0x33));

    // An empty string, a number and an explicit null all leave no label record. Here the null is
    // stored under the key, unlike the cases above that omit it.
    for (const Json& none : {Json(""), Json(5), Json()}) {
        SymbolScene bare({{"symbol", "well"}, {"label", none}});
        bare.paint();
        EXPECT_EQ(findLabel(bare.labels, 0, "symbol"), nullptr) << none.dump();
    }
}

TEST(PainterMapLayer, TilesAskedForTheVisibleRectOfTheRotatedImage) {
    // The paint pass hands the tile painter the same part of the layer that mapImageVisibleRect
    // works out, with and without a viewport.
    MeasureDocument doc = smallDrawing();
    std::vector<MeasureMapLayer> layers(1);
    layers[0].x = 100;
    layers[0].y = 200;
    layers[0].drawWidth = 400;
    layers[0].drawHeight = 200;
    layers[0].rotationDeg = 30;
    struct Case {
        std::optional<QRectF> viewport;
    };
    for (const Case& c : {Case{std::nullopt}, Case{QRectF(150, 220, 120, 90)}}) {
        SCOPED_TRACE(c.viewport ? "viewport" : "no viewport");
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        in.mapLayers = layers;
        in.viewport = c.viewport;
        // Stays empty if the painter never calls the hook, which the assertion after painting
        // would catch. The lambda writes to it by reference, so it has to live until painting is
        // over.
        std::optional<QRectF> asked;
        in.mapSourcePainter = [&asked](QPainter&, const MeasureMapLayer&, const QRectF&,
                                       const QRectF& visible, double, double) {
            asked = visible;
            return true;
        };
        paintImage(in);
        ASSERT_TRUE(asked.has_value());
        // The rectangle is the layer's unrotated frame, with the 30 degrees passed separately. The
        // edges are compared one by one with a tolerance, since rotation brings rounding.
        const QRectF expected = mapImageVisibleRect(QRectF(100, 200, 400, 200), 30, c.viewport);
        EXPECT_NEAR(asked->left(), expected.left(), 1e-9);
        EXPECT_NEAR(asked->top(), expected.top(), 1e-9);
        EXPECT_NEAR(asked->right(), expected.right(), 1e-9);
        EXPECT_NEAR(asked->bottom(), expected.bottom(), 1e-9);
    }
}

}  // namespace
}  // namespace quillmark::primer
