// The shared sheet painter by its decisive pixels: where a sheet lands, what its masks keep and
// cut, its opacity and recolouring, the numbered markers, and the view arithmetic.
#include "painter_support.h"

namespace quillmark::sheets {
namespace {

using namespace painter_testing;

const QColor kRed(255, 0, 0);
const SheetRect kView{0, 0, 100, 100};

QImage paintOne(const SheetLayer& sheet, QColor colour = kRed) {
    QImage image = whiteCanvas(100, 100);
    QPainter p(&image);
    paintSheetLayer(p, sheet, kView, solidDrawer(colour));
    p.end();
    return image;
}

TEST(SheetPainter, PlacesTheImageByCentreScaleAndRotation) {
    struct Case {
        double rotation;
        double scale;
        QPoint point;
        bool inked;
    };
    // 10 × 10 pixels centred on (50, 50).
    const std::vector<Case> cases = {
        {0, 2, {41, 41}, true},  {0, 2, {38, 50}, false},  {0, 2, {58, 58}, true},
        {0, 1, {44, 50}, false}, {0, 1, {46, 50}, true},   {45, 2, {41, 41}, false},
        {45, 2, {50, 37}, true}, {45, 2, {50, 34}, false},
    };
    for (const Case& c : cases) {
        SheetLayer sheet = plainSheet(1, 10, 10, {50, 50}, c.scale);
        sheet.rotation = c.rotation;
        const QImage image = paintOne(sheet);
        EXPECT_TRUE(sameColour(image.pixel(c.point), c.inked ? kRed : kPaperWhite))
            << "rotation " << c.rotation << " scale " << c.scale << " at " << c.point.x() << ","
            << c.point.y();
    }
}

TEST(SheetPainter, AnAffinePlacementWinsOverCentreAndScale) {
    SheetLayer sheet = plainSheet(1, 10, 10, {50, 50}, 2);
    sheet.affine = RescAffine{1, 0, 0, 3, 5, 5};  // x 5…15, y 5…35
    const QImage image = paintOne(sheet);
    EXPECT_TRUE(sameColour(image.pixel(10, 30), kRed));
    EXPECT_TRUE(sameColour(image.pixel(50, 50), kPaperWhite));
}

TEST(SheetPainter, OpacityIsKeptWithinItsRange) {
    struct Case {
        double opacity;
        QColor expected;
    };
    const std::vector<Case> cases = {{150, kRed},
                                     {100, kRed},
                                     {50, QColor(255, 128, 128)},
                                     {0, kPaperWhite},
                                     {-20, kPaperWhite}};
    for (const Case& c : cases) {
        SheetLayer sheet = plainSheet(1, 40, 40, {50, 50});
        sheet.opacity = c.opacity;
        EXPECT_TRUE(sameColour(paintOne(sheet).pixel(50, 50), c.expected)) << c.opacity;
    }
}

TEST(SheetPainter, NothingIsDrawnForAnUnplaceableHiddenOrEmptySheet) {
    SheetLayer zero = plainSheet(1, 40, 40, {50, 50}, 0);
    SheetLayer hidden = plainSheet(2, 40, 40, {50, 50});
    hidden.visible = false;
    SheetLayer empty = plainSheet(3, 40, 40, {50, 50});
    empty.source.reset();
    SheetLayer outside = plainSheet(4, 40, 40, {500, 500});
    for (const SheetLayer& sheet : {zero, hidden, empty, outside}) {
        int calls = 0;
        QImage image = whiteCanvas(100, 100);
        QPainter p(&image);
        paintSheetLayer(p, sheet, kView, [&](QPainter&, const QRectF&, const QRectF&) { ++calls; });
        EXPECT_EQ(calls, 0) << sheet.id;
    }
}

TEST(SheetPainter, TheDrawerIsToldTheVisiblePartOfTheImage) {
    // 100 × 100 pixels centred on (100, 100): only the top-left quarter is on a 100 × 100 view.
    SheetLayer sheet = plainSheet(1, 100, 100, {100, 100});
    QRectF told;
    QImage image = whiteCanvas(100, 100);
    QPainter p(&image);
    paintSheetLayer(p, sheet, kView,
                    [&](QPainter&, const QRectF&, const QRectF& visible) { told = visible; });
    EXPECT_EQ(told, QRectF(0, 0, 50, 50));
}

TEST(SheetPainter, KeepMasksIntersectAndEraseMasksCut) {
    // A 100 × 100 sheet on the view one to one (centre (50, 50)).
    struct Case {
        const char* name;
        std::vector<SheetMask> masks;
        std::vector<QPoint> inked;
        std::vector<QPoint> blank;
    };
    const std::vector<Case> cases = {
        {"two keeps",
         {{"keep", {{0, 0}, {60, 0}, {60, 60}, {0, 60}}, 0},
          {"keep", {{40, 40}, {100, 40}, {100, 100}, {40, 100}}, 0}},
         {{50, 50}},
         {{20, 20}, {80, 80}, {20, 80}}},
        {"erase polygon",
         {{"polygon", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, 0}},
         {{50, 50}, {35, 20}},
         {{20, 20}}},
        {"one-point stroke",
         {{"stroke", {{50, 50}}, 10}},
         {{50, 39}, {62, 50}},
         {{50, 50}, {57, 50}}},
        {"two-point stroke",
         {{"stroke", {{20, 50}, {80, 50}}, 5}},
         {{50, 44}, {10, 50}},
         {{50, 48}, {18, 50}, {83, 50}}},
    };
    for (const Case& c : cases) {
        SheetLayer sheet = plainSheet(1, 100, 100, {50, 50});
        sheet.masks = c.masks;
        const QImage image = paintOne(sheet);
        for (QPoint p : c.inked) {
            EXPECT_TRUE(sameColour(image.pixel(p), kRed)) << c.name << " " << p.x() << "," << p.y();
        }
        for (QPoint p : c.blank) {
            EXPECT_TRUE(sameColour(image.pixel(p), kPaperWhite))
                << c.name << " " << p.x() << "," << p.y();
        }
    }
}

// The recolour as a colour matrix: the sheet colour's red, green and blue as constants, and an
// alpha that falls by 1/0.3 per unit of r + g + b from an offset set by the clean level.
TEST(SheetPainter, TheRecolourFilterIsAColourMatrix) {
    struct Case {
        std::uint32_t colour;
        int cleanLevel;
        double alphaOffset;  // (95 − 0.45 L) / 100 × 255 / 0.1, L within 0 … 200
    };
    const Case cases[] = {{0xFF3B82F6u, 100, 1275},  {0xFF3B82F6u, 60, 1734},
                          {0x8010B981u, 200, 127.5}, {0x8010B981u, 250, 127.5},
                          {0xFF000000u, 0, 2422.5},  {0xFF000000u, -5, 2422.5}};
    for (const Case& c : cases) {
        const ColourMatrix m = recolorFilter(c.colour, c.cleanLevel);
        const double rgb[3] = {static_cast<double>((c.colour >> 16) & 0xFF),
                               static_cast<double>((c.colour >> 8) & 0xFF),
                               static_cast<double>(c.colour & 0xFF)};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(m[row * 5 + k], 0) << row << k;
            EXPECT_EQ(m[row * 5 + 4], rgb[row]) << std::hex << c.colour << " row " << row;
        }
        for (std::size_t k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(m[15 + k], -1 / 0.3);
        EXPECT_EQ(m[18], 0);
        EXPECT_NEAR(m[19], c.alphaOffset, 1e-9) << c.cleanLevel;
    }
}

TEST(SheetPainter, RecolourTurnsInkIntoTheSheetColourAndPaperTransparent) {
    struct Case {
        int grey;
        int cleanLevel;
        int alpha;
    };
    // T = (95 − 0.45 L) % of 255; alpha = 10 × (T − grey), within 0 … 255.
    const std::vector<Case> cases = {
        {50, 100, 255},                                                // T 127.5
        {120, 100, 75}, {127, 100, 5}, {128, 100, 0}, {100, 60, 255},  // T 173.4
        {170, 60, 34},
    };
    for (const Case& c : cases) {
        const QRgb out = recolorPixel(qRgb(c.grey, c.grey, c.grey), 0xFF3B82F6u, c.cleanLevel);
        EXPECT_EQ(qAlpha(out), c.alpha) << c.grey << " at " << c.cleanLevel;
        EXPECT_EQ(qRed(out), 0x3B);
        EXPECT_EQ(qBlue(out), 0xF6);
    }
    // Clean levels outside 0 … 200 count as the nearest end.
    for (int grey : {5, 10, 200, 240}) {
        const QRgb g = qRgb(grey, grey, grey);
        EXPECT_EQ(recolorPixel(g, 0xFF000000u, 250), recolorPixel(g, 0xFF000000u, 200));
        EXPECT_EQ(recolorPixel(g, 0xFF000000u, -5), recolorPixel(g, 0xFF000000u, 0));
    }
    EXPECT_NE(recolorPixel(qRgb(5, 5, 5), 0xFF000000u, 150),
              recolorPixel(qRgb(5, 5, 5), 0xFF000000u, 200));
    // A transparent source pixel stays transparent.
    EXPECT_EQ(qAlpha(recolorPixel(qRgba(0, 0, 0, 0), 0xFF3B82F6u, 100)), 0);

    // Through the painter: dark ink in the sheet colour, light paper leaves the canvas as it was.
    SheetLayer sheet = plainSheet(1, 100, 100, {50, 50});
    sheet.recolor = true;
    sheet.color = 0xFF10B981u;
    QImage image = whiteCanvas(100, 100);
    QPainter p(&image);
    paintSheetLayer(p, sheet, kView, [](QPainter& c, const QRectF& r, const QRectF&) {
        c.fillRect(r, QColor(250, 250, 250));
        c.fillRect(QRectF(0, 0, 50, 100), QColor(20, 20, 20));
    });
    p.end();
    EXPECT_TRUE(sameColour(image.pixel(25, 50), QColor(0x10, 0xB9, 0x81)));
    EXPECT_TRUE(sameColour(image.pixel(75, 50), kPaperWhite));

    // The raw colours when the caller asks for them.
    QImage raw = whiteCanvas(100, 100);
    QPainter rp(&raw);
    paintSheetLayer(rp, sheet, kView, solidDrawer(QColor(20, 20, 20)), true);
    rp.end();
    EXPECT_TRUE(sameColour(raw.pixel(25, 50), QColor(20, 20, 20)));
}

TEST(SheetPainter, NumberedMarkerDiscRingAndTicks) {
    QImage image = whiteCanvas(100, 100);
    QPainter p(&image);
    const NumberedMarker plain{{0, 0}, QStringLiteral("১"), 0xFF2563EBu, false};
    const NumberedMarker highlighted{{0, 0}, QStringLiteral("২"), 0xFFDC2626u, true};
    paintNumberedMarker(p, QPointF(30, 30), plain);
    paintNumberedMarker(p, QPointF(50, 75), highlighted);
    p.end();
    const QColor blue(0x25, 0x63, 0xEB);
    const QColor red(0xDC, 0x26, 0x26);
    // Plain: disc of 12, white halo to 14, ticks from 13 to 18 out, nothing at 22.
    EXPECT_TRUE(sameColour(image.pixel(30, 20), blue));
    EXPECT_TRUE(sameColour(image.pixel(30 - 16, 30), kPaperWhite));
    EXPECT_TRUE(sameColour(image.pixel(30, 30 - 22), kPaperWhite));
    // Highlighted: disc of 15, ring at 21 in its colour.
    EXPECT_TRUE(sameColour(image.pixel(50, 75 - 14), red));
    EXPECT_TRUE(sameColour(image.pixel(50, 75 - 21), red, 60));
    EXPECT_TRUE(sameColour(image.pixel(50, 75 - 18), kPaperWhite, 30));
}

// An arrow shows at its annotation's opacity whatever alpha its colour carries.
TEST(SheetPainter, AnArrowIgnoresItsColoursOwnAlpha) {
    struct Case {
        std::uint32_t colour;
        double opacity;
        int expectedRed;  // the red of the line's middle over white paper
    };
    for (const Case& c : {Case{0x00DC2626u, 100, 0xDC}, Case{0x80DC2626u, 100, 0xDC},
                          Case{0xFFDC2626u, 100, 0xDC}, Case{0x00DC2626u, 0, 255}}) {
        SCOPED_TRACE(c.colour);
        QImage image = whiteCanvas(100, 40);
        QPainter p(&image);
        SheetAnnotation arrow;
        arrow.type = SheetAnnotationType::arrow;
        arrow.position = {10, 20};
        arrow.end = {90, 20};
        arrow.color = c.colour;
        arrow.opacity = c.opacity;
        paintSheetAnnotation(p, {arrow});
        p.end();
        const QColor middle = image.pixelColor(40, 20);
        EXPECT_NEAR(middle.red(), c.expectedRed, 3);
        if (c.opacity > 0) {
            EXPECT_LT(middle.green(), 60);
        }
    }
}

// An arrow whose tip lies on its start still shows its head: the triangle behind the tip points
// along the x axis, 15 long and 14 wide at its back.
TEST(SheetPainter, AnArrowOfNoLengthKeepsItsHeadPointingRight) {
    QImage image = whiteCanvas(60, 40);
    QPainter p(&image);
    SheetAnnotation arrow;
    arrow.type = SheetAnnotationType::arrow;
    arrow.position = {40, 20};
    arrow.end = {40, 20};
    arrow.color = 0xFF1D4ED8u;
    paintSheetAnnotation(p, {arrow});
    p.end();
    const auto inked = [&](int x, int y) {
        return qBlue(image.pixel(x, y)) > qRed(image.pixel(x, y)) + 60;
    };
    EXPECT_TRUE(inked(30, 20));   // inside the triangle, well away from the line's round dot
    EXPECT_TRUE(inked(27, 15));   // near its back, above the axis
    EXPECT_TRUE(inked(27, 25));   // and below it
    EXPECT_FALSE(inked(50, 20));  // nothing ahead of the tip
    EXPECT_FALSE(inked(30, 10));  // nor outside the triangle's width
}

// A half-faded text with a background fades as one picture: its letters and its background show
// the same shade, the letters do not darken the background under them.
TEST(SheetPainter, AFadedTextFadesAsOnePicture) {
    for (const double opacity : {100.0, 50.0}) {
        SCOPED_TRACE(opacity);
        QImage image = whiteCanvas(200, 80);
        QPainter p(&image);
        SheetAnnotation text;
        text.type = SheetAnnotationType::text;
        text.text = "MMMM";
        text.bold = true;
        text.size = 30;
        text.position = {20, 20};
        text.color = 0xFF000000u;
        text.background = 0xFF000000u;
        text.opacity = opacity;
        paintSheetAnnotation(p, {text});
        p.end();
        int darkest = 255;
        int lightest = 0;
        // Inside the background box, clear of its rounded corners.
        for (int y = 24; y < 50; ++y) {
            for (int x = 26; x < 80; ++x) {
                darkest = std::min(darkest, qRed(image.pixel(x, y)));
                lightest = std::max(lightest, qRed(image.pixel(x, y)));
            }
        }
        const int shade = static_cast<int>(std::lround(255 * (1 - opacity / 100)));
        EXPECT_NEAR(darkest, shade, 3);
        EXPECT_NEAR(lightest, shade, 3);
    }
}

// The card is shown only while it is visible and has a line; a shown card is painted and one
// that is not leaves the canvas untouched.
TEST(SheetPainter, TheLegendCardIsShownWhenVisibleWithItems) {
    struct Case {
        bool visible;
        bool withItem;
        bool shown;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SymbolLegend legend;
        if (c.withItem) legend.items = {{"জরিপ", 0xFF2563EBu}};
        legend.position = {10, 10};
        legend.visible = c.visible;
        EXPECT_EQ(legend.isShown(), c.shown) << c.visible << c.withItem;
        QImage image = whiteCanvas(240, 120);
        image.fill(Qt::black);
        QPainter p(&image);
        paintSymbolLegend(p, legend);
        p.end();
        EXPECT_EQ(image.pixelColor(190, 50) != QColor(Qt::black), c.shown)
            << c.visible << c.withItem;
    }
}

// The legend card is white at 247/255: the map beneath shows faintly through it.
TEST(SheetPainter, TheLegendCardLetsTheMapShowFaintly) {
    QImage image = whiteCanvas(240, 120);
    image.fill(Qt::black);
    QPainter p(&image);
    SymbolLegend legend;
    legend.items = {{"রাস্তা", 0xFFDC2626u}};
    legend.position = {10, 10};
    legend.scale = 1;
    legend.visible = true;
    paintSymbolLegend(p, legend);
    p.end();
    // Inside the card, clear of the title, the rule and the item.
    const QColor inside = image.pixelColor(190, 50);
    EXPECT_NEAR(inside.red(), 247, 2);
    EXPECT_NEAR(inside.green(), 247, 2);
}

// A text annotation is laid out line by line at 1.25 × its size, as wide as its widest line,
// in its own colour with that colour's alpha; bold letters take more room than plain ones.
TEST(SheetPainter, AnnotationTextLayoutLinesSizeAndColour) {
    testing::ensureApp();
    struct Case {
        std::string text;
        double size;
        double height;
    };
    for (const Case& c : {Case{"জরিপ", 20, 25}, Case{"জরিপ\nখাল\nরাস্তা", 20, 75},
                          Case{"জরিপ\nখাল", 40, 100}}) {
        SheetAnnotation a;
        a.text = c.text;
        a.size = c.size;
        a.color = 0x80DC2626u;
        const SheetTextLayout laid = annotationTextLayout(a);
        EXPECT_DOUBLE_EQ(laid.size.height(), c.height) << c.text;
        EXPECT_EQ(laid.colour, QColor(0xDC, 0x26, 0x26, 0x80)) << c.text;
        // The letters stay within the box (a pixel of slack for the outline's rounding).
        const QRectF ink = laid.letters.boundingRect();
        EXPECT_GT(ink.width(), 0) << c.text;
        EXPECT_GE(ink.left(), -1) << c.text;
        EXPECT_LE(ink.right(), laid.size.width() + 1) << c.text;
        EXPECT_GE(ink.top(), -1) << c.text;
        EXPECT_LE(ink.bottom(), laid.size.height() + 1) << c.text;
        SheetAnnotation bold = a;
        bold.bold = true;
        EXPECT_GT(annotationTextLayout(bold).size.width(), laid.size.width()) << c.text;
    }
}

// Texts and legend lines are as large as their size says, in canvas units, also where that size
// is no whole number or below one: a text placed while zoomed far in is a tenth of the same
// text ten times larger, not a size rounded to whole units.
TEST(SheetPainter, TextLayoutsFollowTheirSizeExactly) {
    testing::ensureApp();
    SheetAnnotation large;
    large.text = "জরিপ\nখাল";
    large.size = 24;
    const SheetTextLayout big = annotationTextLayout(large);
    for (const double size : {2.4, 0.6, 0.25, 13.5}) {
        SheetAnnotation small = large;
        small.size = size;
        const SheetTextLayout laid = annotationTextLayout(small);
        const double k = size / 24;
        EXPECT_NEAR(laid.size.width(), big.size.width() * k, 0.02 * big.size.width() * k) << size;
        EXPECT_DOUBLE_EQ(laid.size.height(), 2 * 1.25 * size) << size;
        const QRectF ink = laid.letters.boundingRect();
        const QRectF bigInk = big.letters.boundingRect();
        EXPECT_NEAR(ink.height(), bigInk.height() * k, 0.03 * bigInk.height() * k) << size;
        EXPECT_NEAR(ink.top(), bigInk.top() * k, 0.03 * bigInk.height() * k) << size;
    }
    const QString name = QString::fromUtf8("খাল ও নদী");
    const SheetTextLayout legend = legendTextLayout(name, 13, 1000);
    for (const double size : {1.3, 0.52, 5.85}) {
        const double k = size / 13;
        const SheetTextLayout laid = legendTextLayout(name, size, 1000 * k);
        EXPECT_NEAR(laid.size.width(), legend.size.width() * k, 0.02 * legend.size.width() * k)
            << size;
        EXPECT_NEAR(laid.size.height(), legend.size.height() * k, 0.02 * legend.size.height() * k)
            << size;
    }
}

// Legend lines are bold, wrap between words within the room they are given and, when centred,
// put a shorter line in the middle of the widest.
TEST(SheetPainter, LegendTextLayoutWrapsWithinItsRoom) {
    testing::ensureApp();
    const QString name = QString::fromUtf8("অনেক লম্বা একটি নাম যা কার্ডে আঁটবে না");
    const SheetTextLayout oneLine = legendTextLayout(QString::fromUtf8("খাল"), 12, 174);
    const SheetTextLayout wide = legendTextLayout(name, 12, 1000);
    const SheetTextLayout narrow = legendTextLayout(name, 12, 100);
    EXPECT_DOUBLE_EQ(wide.size.height(), oneLine.size.height());
    EXPECT_GT(wide.size.width(), 100);
    EXPECT_LE(narrow.size.width(), 100);
    EXPECT_GE(narrow.size.height(), 3 * oneLine.size.height() - 0.01);
    EXPECT_EQ(narrow.colour, QColor(0x0F, 0x17, 0x2A));
    // A word wider than the room keeps a line of its own rather than vanishing.
    const SheetTextLayout tight = legendTextLayout(name, 12, 5);
    EXPECT_GT(tight.size.width(), 5);
    EXPECT_GT(tight.letters.boundingRect().width(), 0);
    // Centred: the short second line under a long word stands in the middle.
    const QString twoLines = QString::fromUtf8("রাস্তারাস্তারাস্তারাস্তারাস্তা ক");
    const SheetTextLayout left = legendTextLayout(twoLines, 12, 60);
    const SheetTextLayout centred = legendTextLayout(twoLines, 12, 60, true);
    ASSERT_DOUBLE_EQ(left.size.height(), 2 * oneLine.size.height());
    const double lineHeight = oneLine.size.height();
    const auto secondLineLeft = [lineHeight](const SheetTextLayout& t) {
        return t.letters
            .intersected([&] {
                QPainterPath band;
                band.addRect(QRectF(-10, lineHeight, 1000, lineHeight));
                return band;
            }())
            .boundingRect()
            .left();
    };
    EXPECT_LT(secondLineLeft(left), 3);
    EXPECT_GT(secondLineLeft(centred), 10);
}

TEST(SheetViewGeometry, ScreenToWorldAndTheFittedView) {
    EXPECT_EQ(screenToWorld({200, 50}, {200, 50}, 3), (SheetPoint{0, 0}));
    EXPECT_EQ(screenToWorld({10, 20}, {0, 0}, 2), (SheetPoint{5, 10}));
    EXPECT_EQ(worldToScreen({5, 10}, {1, 1}, 2), (SheetPoint{11, 21}));
    const SheetRect visible = visibleWorldRect(QSizeF(1000, 500), {200, 0}, 2);
    EXPECT_EQ(visible, (SheetRect{-100, 0, 400, 250}));

    struct Case {
        double fitZoom;
        double zoom;
    };
    for (const Case& c : std::vector<Case>{{100, 64}, {0, 0.0001}, {2, 2}}) {
        const ViewPlacement v = fitViewPlacement({0, 0, 10, 10}, {0, 0, 200, 100}, c.fitZoom);
        EXPECT_DOUBLE_EQ(v.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(v.pan.x, 100 - 5 * c.zoom);
        EXPECT_DOUBLE_EQ(v.pan.y, 50 - 5 * c.zoom);
    }
}

// The fitted view goes into the project itself, zoom and pan together, for either sheet tool.
TEST(SheetViewGeometry, ApplyingTheFittedViewWritesTheProjectsZoomAndPan) {
    struct Case {
        double fitZoom;
        double zoom;
    };
    for (const Case& c : std::vector<Case>{{100, 64}, {0, 0.0001}, {0.5, 0.5}}) {
        SpliceProject splice;
        splice.zoom = 3;
        splice.pan = {-7, 9};
        // Content centred on (15, 30); view centred on (100, 60).
        applyFitView(splice, {10, 20, 20, 40}, {0, 10, 200, 110}, c.fitZoom);
        EXPECT_DOUBLE_EQ(splice.zoom, c.zoom);
        EXPECT_DOUBLE_EQ(splice.pan.x, 100 - 15 * c.zoom);
        EXPECT_DOUBLE_EQ(splice.pan.y, 60 - 30 * c.zoom);
        // The content's centre then shows at the view's centre.
        const SheetPoint centre = worldToScreen({15, 30}, splice.pan, splice.zoom);
        EXPECT_NEAR(centre.x, 100, 1e-9);
        EXPECT_NEAR(centre.y, 60, 1e-9);
    }
    SheetProject rescaler;
    applyFitView(rescaler, {0, 0, 10, 10}, {0, 0, 200, 100}, 2);
    EXPECT_DOUBLE_EQ(rescaler.zoom, 2);
    EXPECT_EQ(rescaler.pan, (SheetPoint{90, 40}));
}

}  // namespace
}  // namespace quillmark::sheets
