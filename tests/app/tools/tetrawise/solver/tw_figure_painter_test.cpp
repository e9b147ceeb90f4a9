// The figure painter: its view transform, the tappable label boxes it reports (in drawing order),
// the part outlines, the fit-only mode and the angle helpers.
#include "tools/tetrawise/solver/tw_figure_painter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_measure.h"

using namespace quillmark::tetrawise;

namespace {

void ensurePainterApp() {
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tw_figure_painter_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

TwSolver rectangle() {
    TwSolver solver;
    for (const auto& [side, text] :
         {std::pair{"N", "100"}, {"S", "100"}, {"E", "50"}, {"W", "50"}}) {
        setTwSideInput(solver, side, text);
    }
    setTwDiagonalInput(solver, "111.9");
    return solver;
}

struct Painted {
    std::vector<TwLabelBox> boxes;
    TwPartOutlines outlines;
    bool outlinesCalled = false;
    QImage image;
};

Painted paint(const TwSolver& solver, bool fitOnly = false, QSize size = QSize(360, 320)) {
    ensurePainterApp();
    Painted out;
    out.image = QImage(size, QImage::Format_ARGB32);
    QPainter painter(&out.image);
    out.boxes = paintQuadFigure(
        painter, QSizeF(size), solver,
        [&out](TwPartOutlines paths) {
            out.outlines = std::move(paths);
            out.outlinesCalled = true;
        },
        fitOnly);
    return out;
}

std::vector<std::string> kinds(const std::vector<TwLabelBox>& boxes) {
    std::vector<std::string> out;
    for (const auto& box : boxes)
        out.push_back(box.target.kind + ":" + box.target.side + box.target.diagonal);
    return out;
}

}  // namespace

TEST(TwFigurePainter, UndividedPlotGivesSideCaptionsThenTheDiagonal) {
    const TwSolver solver = rectangle();
    const Painted painted = paint(solver);
    EXPECT_EQ(kinds(painted.boxes),
              (std::vector<std::string>{"mainEdge:N", "mainEdge:E", "mainEdge:S", "mainEdge:W",
                                        "mainDiag:X"}));
    EXPECT_TRUE(painted.outlinesCalled);
    EXPECT_TRUE(painted.outlines.empty());
    // The north caption sits outside the figure, above side A-B (y grows downwards).
    const TwViewTransform view = twViewTransform(QSizeF(360, 320), solver, false);
    EXPECT_LT(painted.boxes[0].centre.y(), view.map(twCornerA(solver.state)).y());
    // The fill is drawn: the centre of the plot is tinted, a corner of the canvas is white.
    const QPointF centre = view.map(TwPt{50, 25});
    EXPECT_NE(painted.image.pixelColor(centre.toPoint()), QColor(Qt::white));
    EXPECT_EQ(painted.image.pixelColor(2, 2), QColor(Qt::white));
}

TEST(TwFigurePainter, ViewTransformFitsWithFiftyUnitMarginsAndFollowsZoomAndPan) {
    TwSolver solver;
    solver.state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 50}}, {"D", {0, 50}}};
    const TwViewTransform fit = twViewTransform(QSizeF(360, 320), solver, false);
    EXPECT_NEAR(fit.scale, 2.6, 1e-9);  // min(260 / 100, 220 / 50)
    EXPECT_NEAR(fit.map(twCornerA(solver.state)).x(), 50, 1e-9);
    solver.zoom = 2;
    solver.panX = 10;
    const TwViewTransform zoomed = twViewTransform(QSizeF(360, 320), solver, false);
    EXPECT_NEAR(zoomed.scale, 5.2, 1e-9);
    const TwViewTransform fitOnly = twViewTransform(QSizeF(360, 320), solver, true);
    EXPECT_NEAR(fitOnly.scale, fit.scale, 1e-12);
    EXPECT_NEAR(fitOnly.offX, fit.offX, 1e-12);

    // All corners on one line: the zero span counts as one foot and the scale stays finite.
    TwSolver flat;
    flat.state.coords = {{"A", {0, 0}}, {"B", {10, 0}}, {"C", {20, 0}}, {"D", {30, 0}}};
    const TwViewTransform line = twViewTransform(QSizeF(360, 320), flat, false);
    EXPECT_TRUE(std::isfinite(line.scale));
    EXPECT_NEAR(line.scale, std::min(260.0 / 30, 220.0), 1e-9);
}

// The dashes of the measured diagonal end flat: 5 on and 5 off along the line, so half of a
// stretch of whole periods is inked (square ends would ink 6.5 of every 10).
TEST(TwFigurePainter, DiagonalDashesEndFlat) {
    TwSolver solver;
    // A on the left and C on the right at the same height: the X diagonal runs level.
    solver.state.coords = {{"A", {0, 0}}, {"B", {50, -50}}, {"C", {100, 0}}, {"D", {50, 50}}};
    solver.state.diagView = "X";
    solver.state.diagX = 100;
    solver.settings.diagCol = "#000000";
    const Painted painted = paint(solver);
    const TwViewTransform view = twViewTransform(QSizeF(360, 320), solver, false);
    const QPointF a = view.map(twCornerA(solver.state));
    ASSERT_NEAR(a.y(), std::round(a.y()), 1e-9);
    ASSERT_NEAR(a.x(), std::round(a.x()), 1e-9);
    const int x0 = int(std::round(a.x())) + 8;
    const int y0 = int(std::round(a.y()));
    // Ink of a column: how much of the line's 1.5 units of width is dark there.
    double ink = 0;
    for (int x = x0; x < x0 + 40; ++x) {
        for (int y = y0 - 4; y < y0 + 4; ++y) {
            const double g = painted.image.pixelColor(x, y).green();
            ink += std::clamp((246.0 - g) / 246.0, 0.0, 1.0);
        }
    }
    const double share = ink / (1.5 * 40);
    EXPECT_NEAR(share, 0.5, 0.05);
}

TEST(TwFigurePainter, ShortSidesGetNoCaptionUntilZoomedIn) {
    TwSolver solver;
    for (const auto& [side, text] : {std::pair{"N", "200"}, {"S", "200"}, {"E", "1"}, {"W", "1"}}) {
        setTwSideInput(solver, side, text);
    }
    setTwDiagMethod(solver, "brahmagupta");
    ASSERT_TRUE(solver.state.geometryReady);
    EXPECT_EQ(kinds(paint(solver).boxes), (std::vector<std::string>{"mainEdge:N", "mainEdge:S"}));
    solver.zoom = 20;
    solver.panX = 0;
    const auto zoomed = kinds(paint(solver).boxes);
    EXPECT_NE(std::find(zoomed.begin(), zoomed.end(), "mainEdge:E"), zoomed.end());
}

TEST(TwFigurePainter, DividedPlotGivesPartBoxesAndOutlines) {
    TwSolver solver = rectangle();
    ASSERT_TRUE(goToTwStep(solver, 4));
    solver.state.diagView = "none";
    const Painted painted = paint(solver);
    ASSERT_EQ(painted.outlines.size(), 2u);
    // Area labels, then sub-edges 1 ("v") and 3 ("u") of each part, then the four sides.
    std::vector<std::string> expected = {"area:",      "subEdge:",  "subEdge:",   "area:",
                                         "subEdge:",   "subEdge:",  "mainEdge:N", "mainEdge:E",
                                         "mainEdge:S", "mainEdge:W"};
    EXPECT_EQ(kinds(painted.boxes), expected);
    EXPECT_EQ(painted.boxes[1].target, (TwLabelTarget{"subEdge", 0, "v", "", ""}));
    EXPECT_EQ(painted.boxes[2].target, (TwLabelTarget{"subEdge", 0, "u", "", ""}));
    // A tap at a part's label centre hits its area box first.
    const TwLabelBox* hit = twLabelBoxAt(painted.boxes, painted.boxes[3].centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->target, (TwLabelTarget{"area", 1, "", "", ""}));
    // Each outline holds its own part's centroid.
    const TwViewTransform view = twViewTransform(QSizeF(360, 320), solver, false);
    const TwPolygon& second = *solver.state.partitions[1].geometry;
    TwPt mean;
    for (const TwPt& p : second) {
        mean.x += p.x / 4;
        mean.y += p.y / 4;
    }
    EXPECT_TRUE(painted.outlines[1].contains(view.map(mean)));
    EXPECT_FALSE(painted.outlines[0].contains(view.map(mean)));

    // Fit-only: nothing to tap, the outlines are still reported.
    const Painted fit = paint(solver, true);
    EXPECT_TRUE(fit.boxes.empty());
    EXPECT_EQ(fit.outlines.size(), 2u);
}

TEST(TwFigurePainter, PartWithoutGeometryKeepsOutlineIndexesAligned) {
    TwSolver solver = rectangle();
    ASSERT_TRUE(goToTwStep(solver, 4));
    solver.state.partitions[0].geometry.reset();
    const Painted painted = paint(solver);
    ASSERT_EQ(painted.outlines.size(), 2u);
    EXPECT_TRUE(painted.outlines[0].isEmpty());
    EXPECT_FALSE(painted.outlines[1].isEmpty());
}

// A part's colour text is read like every colour of the figure: one that cannot be read gives the
// slate #1E293B, so the part is tinted slate and named in it, while a part without any colour is
// white and named in blue.
TEST(TwFigurePainter, APartColourThatCannotBeReadDrawsInSlate) {
    const auto expectNear = [](const QColor& seen, const QColor& wanted) {
        EXPECT_LE(std::abs(seen.red() - wanted.red()), 2) << seen.name().toStdString();
        EXPECT_LE(std::abs(seen.green() - wanted.green()), 2) << seen.name().toStdString();
        EXPECT_LE(std::abs(seen.blue() - wanted.blue()), 2) << seen.name().toStdString();
    };
    // How many pixels of the part's name box lean to the blue of a part without a colour.
    const auto bluePixels = [](const Painted& painted, int part) {
        int count = 0;
        for (const TwLabelBox& box : painted.boxes) {
            if (box.target.kind != "area" || box.target.index != part) continue;
            const QRect area(QPoint(int(box.centre.x() - box.width / 2), int(box.centre.y() - 18)),
                             QPoint(int(box.centre.x() + box.width / 2), int(box.centre.y())));
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor c = painted.image.pixelColor(x, y);
                    if (c.blue() - c.red() > 60 && c.blue() - c.green() > 30) ++count;
                }
            }
        }
        return count;
    };
    const struct {
        std::optional<std::string> colour;
        QColor fill;
        bool blueName;
    } cases[] = {
        {std::string("zz"), QColor(219, 221, 224), false},
        {std::string("#12345"), QColor(219, 221, 224), false},
        {std::nullopt, QColor(Qt::white), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour.value_or("none"));
        TwSolver solver = rectangle();
        ASSERT_TRUE(goToTwStep(solver, 4));
        solver.state.diagView = "none";
        solver.state.partitions[0].color = c.colour;
        const Painted painted = paint(solver);
        ASSERT_EQ(painted.outlines.size(), 2u);
        const QRectF bounds = painted.outlines[0].boundingRect();
        const QPointF inside =
            bounds.topLeft() + QPointF(bounds.width() * 0.15, bounds.height() * 0.2);
        expectNear(painted.image.pixelColor(inside.toPoint()), c.fill);
        if (c.blueName) {
            EXPECT_GT(bluePixels(painted, 0), 0);
        } else {
            EXPECT_EQ(bluePixels(painted, 0), 0);
        }
    }
}

TEST(TwFigurePainter, RotatedBoxHitTestIncludesItsEdges) {
    const TwLabelBox box{
        QPointF(100, 100), 40, 10, std::numbers::pi / 2, {"mainEdge", 0, "", "N", ""}};
    EXPECT_TRUE(box.contains(QPointF(100, 120)));   // along the turned width, on the edge
    EXPECT_FALSE(box.contains(QPointF(120, 100)));  // across it
    EXPECT_TRUE(box.contains(QPointF(105, 100)));
    EXPECT_EQ(twLabelBoxAt({}, QPointF(0, 0)), nullptr);
}

TEST(TwFigurePainter, AnglesAndCaptions) {
    const auto [start, sweep] = twArcAngles({0, 0}, {10, 0}, {0, 10});
    EXPECT_NEAR(start, 0, 1e-12);
    EXPECT_NEAR(sweep, std::numbers::pi / 2, 1e-12);
    const auto back = twArcAngles({0, 0}, {0, 10}, {10, 0});
    EXPECT_NEAR(back.second, -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(twInteriorAngle({0, 0}, {10, 0}, {0, 10}), 90, 1e-9);
    EXPECT_NEAR(twInteriorAngle({0, 0}, {10, 0}, {-10, 0}), 180, 1e-9);

    TwWorkState state;
    EXPECT_EQ(twSideCaption(state, "উত্তর", "N"), "উত্তর বাহু");
    state.sides["N"] = 120 + 11.0 / 12;
    EXPECT_EQ(twSideCaption(state, "উত্তর", "N"), "উত্তর: ১২০'১১\"");
}

TEST(TwFigurePainter, CornerSectorsOpenInsideTheCorner) {
    TwSolver solver;
    solver.state.coords = {{"A", {0, 0}}, {"B", {100, 0}}, {"C", {100, 50}}, {"D", {0, 50}}};
    solver.state.diagView = "none";
    solver.settings.arcBgCol = "#ff0000";
    const TwViewTransform view = twViewTransform(QSizeF(360, 320), solver, false);
    const QPoint inside = (view.map(TwPt{0, 0}) + QPointF(6, 6)).toPoint();
    const QPoint outside = (view.map(TwPt{0, 0}) + QPointF(6, -6)).toPoint();
    EXPECT_NE(paint(solver).image.pixelColor(inside), QColor(Qt::red));
    solver.state.showAngle = true;
    const Painted painted = paint(solver);
    EXPECT_EQ(painted.image.pixelColor(inside), QColor(Qt::red));
    EXPECT_NE(painted.image.pixelColor(outside), QColor(Qt::red));
    // Angles are not tappable.
    EXPECT_EQ(painted.boxes.size(), 4u);
    // A negative arc size (the settings dialog takes a sign) is drawn as given: every point of the
    // sector lies at that signed radius, so it opens on the far side of the corner.
    solver.settings.arcSize = -40;
    const Painted negative = paint(solver);
    EXPECT_NE(negative.image.pixelColor(inside), QColor(Qt::red));
    EXPECT_EQ(negative.image.pixelColor((view.map(TwPt{0, 0}) + QPointF(-6, -6)).toPoint()),
              QColor(Qt::red));
}
