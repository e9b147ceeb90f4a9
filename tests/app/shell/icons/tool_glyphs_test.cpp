#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render_probe.h"
#include "shell/icons/shell_glyphs.h"

using namespace quillmark;
using namespace quillmark::test;

namespace {

// Ten pixels per design unit, so a 1.05-unit stroke covers its centre pixel fully.
constexpr double kScale = 10;

QImage renderTool(const std::string& slug, QRectF box = QRectF(0, 0, 240, 240),
                  QSize size = QSize(240, 240)) {
    return render(size, [&](QPainter& p) { paintToolGlyph(p, slug, box, kMain, kAccent); });
}

struct Probe {
    const char* slug;
    QPointF grid;
    Ink expected;
};

// Points on (or clear of) the strokes each icon's drawing places there.
const std::vector<Probe> kProbes = {
    {"freeform-divider", {11.5, 11.5}, Ink::accent},    // division line
    {"freeform-divider", {7.5, 6.25}, Ink::main},       // plot edge
    {"freeform-divider", {11, 2.25}, Ink::accent},      // second dot, emphasised ring
    {"freeform-divider", {4, 7.75}, Ink::main},         // first dot, plain ring
    {"measure-primer", {13, 19}, Ink::accent},          // dimension line
    {"measure-primer", {6, 21.5}, Ink::accent},         // end tick
    {"measure-primer", {15, 2.25}, Ink::accent},        // every dot emphasised
    {"tetrawise", {11, 12}, Ink::accent},               // diagonal
    {"tetrawise", {5, 3.75}, Ink::main},                // plain dot
    {"land-measurement", {12, 12}, Ink::none},          // faint fill only
    {"land-subdivision", {12, 12}, Ink::accent},        // division line
    {"fast-land-measure", {12, 7}, Ink::accent},        // display
    {"fast-land-measure", {15, 15}, Ink::main},         // key
    {"fast-land-measure", {11.5, 15}, Ink::none},       // between keys
    {"mouza-map", {9, 10}, Ink::main},                  // fold
    {"mouza-map", {8.5, 12}, Ink::accent},              // route
    {"comparative-rescaler", {7.5, 3.5}, Ink::main},    // scale ray
    {"map-splice", {10, 11}, Ink::accent},              // arrow shaft
    {"pdf-to-jpg", {18, 12.5}, Ink::accent},            // sun
    {"pdf-to-jpg", {16.5, 15.5}, Ink::main},            // mountain line
    {"area-calculator", {9.5, 16}, Ink::accent},        // tick
    {"area-calculator", {11.5, 11.5}, Ink::main},       // hypotenuse
    {"area-calculator", {6, 3}, Ink::main},             // plus sign
    {"ana-gonda", {17, 4}, Ink::accent},                // arrow to the right
    {"ana-gonda", {7, 20}, Ink::accent},                // arrow to the left
    {"ana-gonda", {3, 9}, Ink::main},                   // circle
    {"ratio-calculator", {12, 10}, Ink::main},          // division sign
    {"ratio-calculator", {18, 14}, Ink::accent},        // tick
    {"land-unit-converter", {6.5, 4}, Ink::main},       // first box
    {"land-unit-converter", {17.5, 20}, Ink::accent},   // second box
    {"land-unit-converter", {16.5, 6}, Ink::accent},    // arrow to the right
    {"land-unit-converter", {7.5, 18}, Ink::main},      // arrow to the left
    {"kmz-maker-lite", {12, 14}, Ink::accent},          // pin stem
    {"kmz-maker-lite", {15.2, 9.5}, Ink::accent},       // pin head
    {"kmz-maker-lite", {9, 16}, Ink::main},             // fold
    {"mouza-map-on-google-map", {12, 8}, Ink::accent},  // square over the meridian
    {"mouza-map-on-google-map", {20.5, 12}, Ink::main},
    {"dag-portion", {12, 11.5}, Ink::accent},        // diagonal
    {"dag-portion", {11, 8}, Ink::main},             // partition
    {"inheritance-hindu", {12, 13.5}, Ink::accent},  // centre drop
    {"inheritance-muslim", {12, 13.5}, Ink::none},
    {"inheritance-muslim", {12, 18.5}, Ink::none},     // inside the middle box
    {"inheritance-muslim", {12, 16}, Ink::accent},     // middle box edge
    {"hissa-calculator", {17.29, 8.22}, Ink::accent},  // arc runs clockwise from the top
    {"hissa-calculator", {6.71, 8.22}, Ink::none},     // ... not anticlockwise
    {"hissa-calculator", {3.5, 12}, Ink::main},        // pie rim
    {"khotian-bisleshon", {14, 12.8}, Ink::accent},    // magnifier
    {"khotian-bisleshon", {10, 8}, Ink::main},         // text line
    {"tofasil-division", {7, 10}, Ink::main},          // row
    {"tofasil-division", {10, 18}, Ink::accent},       // column
    {"land-formula", {7.5, 9}, Ink::accent},
    {"land-formula", {7.5, 13}, Ink::main},
    {"hand-sketch-to-digital-report", {16, 5}, Ink::accent},  // pencil
    {"hand-sketch-to-digital-report", {8, 15}, Ink::main},    // sketch
    {"print-desk-v2", {12, 16.5}, Ink::accent},
    {"print-desk-v2", {11, 18.8}, Ink::main},
    {"print-desk-v2", {17, 9.55}, Ink::accent},  // emphasised dot
    {"surveyor-memo", {10, 9}, Ink::accent},
    {"surveyor-memo", {12, 13}, Ink::main},
    {"surveyor-memo", {15.5, 17}, Ink::accent},
};

}  // namespace

TEST(ToolGlyphTest, ExactlyTheTwentyEightToolsHaveADrawnIcon) {
    const std::set<std::string> expected = {"measure-primer",
                                            "measure-primer-easy",
                                            "google-map-measure",
                                            "print-desk-v2",
                                            "freeform-divider",
                                            "tetrawise",
                                            "land-measurement",
                                            "land-subdivision",
                                            "fast-land-measure",
                                            "mouza-map",
                                            "comparative-rescaler",
                                            "map-splice",
                                            "pdf-to-jpg",
                                            "area-calculator",
                                            "ana-gonda",
                                            "ratio-calculator",
                                            "land-unit-converter",
                                            "kmz-maker-lite",
                                            "mouza-map-on-google-map",
                                            "dag-portion",
                                            "khotian-bisleshon",
                                            "inheritance-muslim",
                                            "inheritance-hindu",
                                            "hissa-calculator",
                                            "tofasil-division",
                                            "land-formula",
                                            "hand-sketch-to-digital-report",
                                            "surveyor-memo"};
    ASSERT_EQ(expected.size(), 28u);
    const std::set<std::string> drawn(drawnToolSlugs().begin(), drawnToolSlugs().end());
    EXPECT_EQ(drawn, expected);
    for (const std::string& slug : expected) {
        EXPECT_TRUE(hasToolGlyph(slug)) << slug;
        EXPECT_GT(paintedPixels(renderTool(slug), 128), 200) << slug;
    }
}

TEST(ToolGlyphTest, UnknownSlugsAndEmptyBoxesPaintNothing) {
    for (const char* slug : {"", "mouza-maps", "new-tool-later", "MEASURE-PRIMER"}) {
        EXPECT_FALSE(hasToolGlyph(slug)) << slug;
        EXPECT_EQ(paintedPixels(renderTool(slug)), 0) << slug;
    }
    EXPECT_EQ(paintedPixels(renderTool("tetrawise", QRectF(10, 10, 0, 0))), 0);
}

TEST(ToolGlyphTest, StrokesLieWhereTheDrawingPlacesThem) {
    for (const Probe& probe : kProbes) {
        const QImage image = renderTool(probe.slug);
        const Ink ink = inkAt(image, probe.grid * kScale);
        EXPECT_EQ(ink, probe.expected)
            << probe.slug << " at (" << probe.grid.x() << ", " << probe.grid.y() << ") is "
            << inkName(ink) << ", expected " << inkName(probe.expected);
    }
}

TEST(ToolGlyphTest, CornerDotsHaveALightCentreAndPlotsAFaintFill) {
    const QImage plot = renderTool("freeform-divider");
    const QColor centre = pixelAt(plot, QPointF(11, 3.5) * kScale);
    EXPECT_EQ(centre.rgb(), QColor(0xF1, 0xF5, 0xF0).rgb());
    // Inside the plot: the main colour at 6 % (alpha 15 of 255).
    const QColor fill = pixelAt(plot, QPointF(15, 12) * kScale);
    EXPECT_NEAR(fill.alpha(), 15, 2);
    EXPECT_GT(fill.blue(), 200);
}

TEST(ToolGlyphTest, MeasuringToolsShareOneIcon) {
    const QImage primer = renderTool("measure-primer");
    EXPECT_EQ(renderTool("measure-primer-easy"), primer);
    EXPECT_EQ(renderTool("google-map-measure"), primer);
    EXPECT_NE(renderTool("tetrawise"), primer);
}

TEST(ToolGlyphTest, HinduIconDiffersFromMuslimOnlyByTheCentreDrop) {
    const QImage muslim = renderTool("inheritance-muslim");
    const QImage hindu = renderTool("inheritance-hindu");
    // The drop (12,12)-(12,15) with its round caps and half the stroke around it.
    const QRectF drop(QPointF(11.3, 11.3) * kScale, QPointF(12.7, 15.7) * kScale);
    int differing = 0;
    for (int y = 0; y < muslim.height(); ++y) {
        for (int x = 0; x < muslim.width(); ++x) {
            if (muslim.pixel(x, y) == hindu.pixel(x, y)) continue;
            ++differing;
            EXPECT_TRUE(drop.contains(QPointF(x + 0.5, y + 0.5))) << x << "," << y;
        }
    }
    EXPECT_GT(differing, 20);
}

TEST(ToolGlyphTest, ABoxScalesEachAxisOnItsOwnAndKeepsItsOffset) {
    // 20 px per unit across, 10 down, starting at (40, 30).
    const QRectF box(40, 30, 480, 240);
    const QImage wide = renderTool("land-unit-converter", box, QSize(560, 300));
    auto at = [&](double gx, double gy) { return QPointF(40 + gx * 20, 30 + gy * 10); };
    EXPECT_EQ(inkAt(wide, at(16.5, 6)), Ink::accent);
    EXPECT_EQ(inkAt(wide, at(6.5, 4)), Ink::main);
    EXPECT_EQ(inkAt(wide, at(17.5, 20)), Ink::accent);
    // Where a uniform scale would have put the arrow, the first box's empty inside lies.
    EXPECT_EQ(inkAt(wide, QPointF(40 + 16.5 * 10, 30 + 6 * 10)), Ink::none);
    // Nothing left of or above the box.
    for (int y = 0; y < 30; ++y) EXPECT_EQ(wide.pixelColor(300, y).alpha(), 0);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(wide.pixelColor(x, 100).alpha(), 0);
}
