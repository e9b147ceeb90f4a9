// The panels of the survey sheets built from given values and driven offscreen: the segmented
// choice, the notice banner, the summary card, the boundary statistics, the preview canvas with
// its projection, painting and taps, and the point table.

#include "freeform/survey/survey_panels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <numbers>

#include "framework/keys.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform::survey {
namespace {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// x is the easting, y the northing and z the height, in feet. The source values are filled
// northing first, as in a pnezd row; a test that checks other source values sets them itself.
ParsedPoint pointAt(const char* name, double x, double y, std::optional<double> z = std::nullopt,
                    const char* code = "") {
    ParsedPoint p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.z = z;
    p.code = code;
    p.sourceA = y;
    p.sourceB = x;
    return p;
}

// Fills the points, the layout and the unit only. The unit is merely what the file claims to be
// written in and scales nothing here.
ParsedPointFile fileOf(std::vector<ParsedPoint> points, SurveyLayout layout = SurveyLayout::pnezd,
                       SurveyUnit unit = SurveyUnit::meter) {
    ParsedPointFile file;
    file.points = std::move(points);
    file.layout = layout;
    file.unit = unit;
    return file;
}

// A 10 × 10 ft square, corners named 1 to 4 anticlockwise from the south-west.
ParsedPointFile squareFile() {
    // Only the first point has a height and a code, so one file shows both the filled and the
    // blank cells.
    return fileOf({pointAt("1", 0, 0, 3.0, "BND"), pointAt("2", 10, 0), pointAt("3", 10, 10),
                   pointAt("4", 0, 10)});
}

// A file of `count` points on a grid, 10 ft apart.
ParsedPointFile gridFile(int count) {
    std::vector<ParsedPoint> points;
    // Eleven points to a row, so 121 fill an 11 × 11 square. With 120 only the last place is empty
    // and the extent stays 100 × 100 ft, so both counts are drawn at the same scale.
    for (int i = 0; i < count; ++i)
        points.push_back(pointAt("p", (i % 11) * 10.0, (i / 11) * 10.0));
    // pointAt takes a plain C string, so the numbers are written into the names afterwards.
    for (int i = 0; i < count; ++i)
        points[static_cast<std::size_t>(i)].name = std::to_string(i + 1);
    return fileOf(std::move(points));
}

template <class W = QWidget>
W* keyed(QWidget* root, const QString& key) {
    return framework::findByKey<W>(root, key);
}

// A missing label gives a text with its key instead of a null pointer, so the comparison fails and
// names the label that was not there.
QString labelText(QWidget* root, const QString& key) {
    auto* label = keyed<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(key);
}

class SurveyPanelsTest : public KitFixture {};

// --- Segmented choice ---------------------------------------------------------------------------

TEST_F(SurveyPanelsTest, SegmentedChoiceMarksTheSelectedOptionAndReportsEveryTap) {
    std::vector<bool> reported;
    // The options are the values reported and the labels what is shown; here true, the second,
    // starts as selected. The last argument becomes the object name.
    auto* choice = place(makeSegmentedChoice<bool>(
                             {false, true}, {u("ফুট"), u("মিটার")}, true,
                             [&](const bool& v) { reported.push_back(v); }, "survey-export-unit"),
                         QRect(0, 0, 300, 46));
    pumpTurns();
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->objectName(), "survey-export-unit");
    // A segment's key is made from its label, so a changed label changes the key as well.
    auto* feet = keyed<SurveySegment>(choice, u("survey-seg-ফুট"));
    auto* metres = keyed<SurveySegment>(choice, u("survey-seg-মিটার"));
    ASSERT_NE(feet, nullptr);
    ASSERT_NE(metres, nullptr);
    EXPECT_FALSE(feet->isSelected());
    EXPECT_TRUE(metres->property("selected").toBool());
    EXPECT_EQ(feet->height(), 40);
    // The width may not divide evenly between the two, hence the one pixel of tolerance.
    EXPECT_NEAR(feet->width(), metres->width(), 1);

    // The selected segment reports too; the panel keeps no choice of its own.
    QTest::mouseClick(metres, Qt::LeftButton);
    QTest::mouseClick(feet, Qt::LeftButton);
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    // The tap on feet was reported, yet metres stay marked until the owner calls setSelected with
    // the new index.
    EXPECT_TRUE(metres->isSelected());
    choice->setSelected(0);
    EXPECT_TRUE(feet->isSelected());
    EXPECT_FALSE(metres->isSelected());
}

TEST_F(SurveyPanelsTest, SegmentedChoicePairsOptionsWithLabelsUpToTheShorterList) {
    std::vector<std::string> reported;
    auto* choice = place(makeSegmentedChoice<std::string>(
                             {"acad", "dxf", "csv"}, {u("DXF (AutoCAD)"), u("DXF R12")}, "csv",
                             [&](const std::string& v) { reported.push_back(v); }),
                         QRect(0, 0, 300, 46));
    // The third option has no label and gets no segment, so two remain.
    EXPECT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->selected(), -1);  // "csv" has no segment
    QTest::mouseClick(keyed<SurveySegment>(choice, u("survey-seg-DXF R12")), Qt::LeftButton);
    // Options and labels are paired by position: the second label reports the second option.
    EXPECT_EQ(reported, (std::vector<std::string>{"dxf"}));
}

// --- Notice banner ------------------------------------------------------------------------------

TEST_F(SurveyPanelsTest, NoticeBannerIconFollowsTheFlagUnlessOneIsGiven) {
    struct Case {
        bool warning;
        QString icon;
        QString expectedIcon;
    };
    // The flag picks the icon when none is given; the third case shows that an icon which is given
    // wins over the flag.
    for (const Case& c : {Case{true, {}, kIconWarning}, Case{false, {}, kIconBulb},
                          Case{false, kIconGps, kIconGps}}) {
        NoticeBanner banner(u("নতুন ট্যাবে খুলবে—আগের কাজ আলাদা ট্যাবে নিরাপদ থাকবে।"), c.warning,
                            c.icon);
        EXPECT_EQ(banner.iconGlyph(), c.expectedIcon);
        // Drawn as the icon font's glyph in the banner's colour, never as a written sign.
        {
            QLabel* mark = nullptr;
            // The banner's text is a label too, so the icon is recognised by having a pixmap.
            for (auto* label : banner.findChildren<QLabel*>()) {
                if (!label->pixmap().isNull()) mark = label;
            }
            ASSERT_NE(mark, nullptr);
            const QImage painted = mark->pixmap().toImage();
            const QColor ink = c.warning ? kSurveyAmber : kSurveyAccent;
            int hits = 0;
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x) {
                    const QColor p = painted.pixelColor(x, y);
                    // Only nearly opaque pixels count, since the smoothed edges of a glyph are
                    // half transparent. The colour may be off by less than 60, summed over the
                    // three channels.
                    if (p.alpha() > 200 && std::abs(p.red() - ink.red()) +
                                                   std::abs(p.green() - ink.green()) +
                                                   std::abs(p.blue() - ink.blue()) <
                                               60) {
                        ++hits;
                    }
                }
            }
            // More than 20 such pixels mean that a shape was really drawn in this colour and not
            // just a stray dot.
            EXPECT_GT(hits, 20) << c.expectedIcon.toStdString();
            EXPECT_TRUE(mark->text().isEmpty());
            // The banner's icon is 18 pixels square, drawn at that size.
            EXPECT_EQ(mark->size(), QSize(18, 18));
            // The size is compared free of the screen's scale, so a display of high density, whose
            // pixmap has more pixels, passes as well.
            EXPECT_EQ(mark->pixmap().deviceIndependentSize().toSize(), QSize(18, 18));
        }
        EXPECT_EQ(banner.isWarning(), c.warning);
        EXPECT_EQ(banner.text(), u("নতুন ট্যাবে খুলবে—আগের কাজ আলাদা ট্যাবে নিরাপদ থাকবে।"));
        // name() gives the tint as "#rrggbb", and the letters may be in either case in the style
        // sheet.
        EXPECT_TRUE(banner.styleSheet().contains(
            (c.warning ? kSurveyAmberTint : kSurveyAccentTint).name(), Qt::CaseInsensitive));
    }
}

// --- Summary card -------------------------------------------------------------------------------

TEST_F(SurveyPanelsTest, SummaryCardShowsNameLineAndFacts) {
    auto* card =
        place(new SurveyFileSummaryCard(u("site.csv"), squareFile()), QRect(0, 0, 480, 160));
    EXPECT_EQ(card->objectName(), "survey-summary");
    EXPECT_EQ(labelText(card, "survey-summary-name"), "site.csv");
    // The line writes the count in Western digits, whereas the fact below it uses Bengali ones.
    EXPECT_EQ(labelText(card, "survey-summary-line"), u("4টি পয়েন্ট • P, N, E, Z, কোড • মিটার"));
    EXPECT_EQ(labelText(card, "survey-fact-count"), u("৪টি পয়েন্ট"));
    EXPECT_EQ(labelText(card, "survey-fact-layout"), u("P, N, E, Z, কোড"));
    EXPECT_EQ(labelText(card, "survey-fact-unit"), u("মিটার"));
    // One point with a height is enough for this fact; the other three have none.
    EXPECT_EQ(labelText(card, "survey-fact-height"), u("উচ্চতা (Z) আছে"));

    // No name, latitude/longitude, no heights.
    ParsedPointFile rtk = fileOf({pointAt("A", 0, 0), pointAt("B", 5, 5)}, SurveyLayout::latLon);
    // The same card is given new values, so what the first file showed has to be replaced or
    // removed.
    card->setValues({}, rtk);
    EXPECT_EQ(labelText(card, "survey-summary-name"), u("সার্ভে ফাইল"));
    // For latitude and longitude the unit gives way to the RTK label, although the file's unit
    // field still says metres.
    EXPECT_EQ(labelText(card, "survey-fact-unit"), "RTK (GPS)");
    EXPECT_EQ(keyed(card, "survey-fact-height"), nullptr);
    const auto facts = surveyFileFacts(rtk);
    ASSERT_EQ(facts.size(), 3u);
    EXPECT_EQ(facts[0].text, u("২টি পয়েন্ট"));
    EXPECT_EQ(facts[1].text, u("অক্ষাংশ, দ্রাঘিমাংশ (RTK)"));
    EXPECT_EQ(facts[2].icon, kIconGps);
}

// --- Statistics ---------------------------------------------------------------------------------

TEST(SurveyPanelText, SideLengthsInFeetAndInches) {
    struct Case {
        double feet;
        const char* text;
    };
    // Inches that round up to 12 carry into the feet: 12.99 ft is 12 ft and 11.88 in, which
    // becomes 13' and not 12'-12". With no inches left, only the feet are written.
    for (const Case& c : {Case{10.999, "11'"}, Case{10.5, "10'-6\""}, Case{0.5, "0'-6\""},
                          Case{12.99, "13'"}, Case{7.0, "7'"}, Case{3.25, "3'-3\""}}) {
        EXPECT_EQ(sideLengthFeetInches(c.feet), c.text) << c.feet;
    }
    EXPECT_EQ(sideChipText("1", "2", 10.5), "1→2  10'-6\"");
    // A negative length is its size with a minus; one that rounds to 0' has no minus.
    for (const Case& c :
         {Case{-0.001, "0'"}, Case{-0.5, "-0'-6\""}, Case{-1234.5, "-1234'-6\""},
          Case{-0.004999, "0'"}, Case{-11.96 / 12, "-1'"}, Case{11.96 / 12, "1'"}}) {
        // The sign is settled after rounding: -0.001 ft is about a hundredth of an inch and gives
        // 0', while -11.96 in carries to a full foot and keeps its minus as -1'.
        EXPECT_EQ(sideLengthFeetInches(c.feet), c.text) << c.feet;
    }
}

TEST_F(SurveyPanelsTest, StatisticsOfASquare) {
    // The square has sides of 10 ft, so its area is 100 square feet and its perimeter 40 ft.
    const BoundaryStats stats = checkBoundary({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto* panel =
        place(new BoundaryStatsPanel(stats, {"1", "2", "3", "4"}, {}), QRect(0, 0, 480, 220));
    EXPECT_EQ(labelText(panel, "survey-stat-area-value"), u("০.২৩০"));  // 100 / 435.6
    EXPECT_EQ(labelText(panel, "survey-stat-area-caption"), u("শতক · ১০০.০ বর্গফুট"));
    EXPECT_EQ(labelText(panel, "survey-stat-perimeter-value"), u("৪০.০০"));
    EXPECT_EQ(labelText(panel, "survey-stat-perimeter-caption"), u("ফুট"));
    EXPECT_EQ(labelText(panel, "survey-stat-corners-value"), u("৪"));
    EXPECT_EQ(labelText(panel, "survey-stat-corners-caption"), u("টি"));
    EXPECT_EQ(labelText(panel, "survey-sides-heading"), u("বাহুর দৈর্ঘ্য"));
    EXPECT_EQ(labelText(panel, "survey-side-0"), u("1→2  10'"));
    // The last side closes the ring, from the fourth corner back to the first. Four corners
    // therefore give four sides, and there is no chip with index 4.
    EXPECT_EQ(labelText(panel, "survey-side-3"), u("4→1  10'"));
    EXPECT_EQ(keyed(panel, "survey-side-4"), nullptr);

    // The formatter given is the one used.
    const auto tiles = boundaryStatTiles(stats, [](double v, int d) {
        return "[" + std::to_string(static_cast<long long>(std::llround(v))) + "/" +
               std::to_string(d) + "]";
    });
    EXPECT_EQ(tiles[0].value, "[0/3]");
    EXPECT_EQ(tiles[0].caption, "শতক · [100/1] বর্গফুট");
    EXPECT_EQ(tiles[1].value, "[40/2]");
    EXPECT_EQ(tiles[2].value, "[4/0]");
}

TEST_F(SurveyPanelsTest, StatisticsBelowThreePointsAndAboveTheChipLimit) {
    // Two points make no boundary, so the perimeter is zero although they lie 10 ft apart, and the
    // corner count is 0, not 2.
    auto* panel = place(new BoundaryStatsPanel(checkBoundary({{0, 0}, {10, 0}}), {"1", "2"}, {}),
                        QRect(0, 0, 480, 120));
    EXPECT_EQ(labelText(panel, "survey-stat-area-value"), u("০.০০০"));
    EXPECT_EQ(labelText(panel, "survey-stat-perimeter-value"), u("০.০০"));
    EXPECT_EQ(labelText(panel, "survey-stat-corners-value"), u("০"));
    EXPECT_EQ(keyed(panel, "survey-sides-heading"), nullptr);

    // 70 corners on a circle: 60 chips, the corner tile still counts 70.
    PointList ring;
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i) {
        // Evenly spaced corners on a circle make a valid ring of any size, so only the limit on
        // chips is at work here.
        const double a = 2 * std::numbers::pi * i / 70;
        ring.push_back({100 * std::cos(a), 100 * std::sin(a)});
        names.push_back("P" + std::to_string(i + 1));
    }
    panel->setValues(checkBoundary(ring), names, {});
    EXPECT_EQ(labelText(panel, "survey-stat-corners-value"), u("৭০"));
    EXPECT_NE(keyed(panel, "survey-side-59"), nullptr);
    // The limit cuts off after index 59, the sixtieth chip.
    EXPECT_EQ(keyed(panel, "survey-side-60"), nullptr);
    // The last chip shown still leads to the real next corner, P61, and doesn't close the ring
    // early.
    EXPECT_TRUE(labelText(panel, "survey-side-59").startsWith("P60→P61  "));
}

// --- Preview canvas -----------------------------------------------------------------------------

TEST(SurveyPreviewProjection, OnePointSitsAtTheCornerOfTheCentredSquare) {
    const auto one = projectSurveyPreview(fileOf({pointAt("1", 5, 5)}), 400, 250);
    ASSERT_EQ(one.size(), 1u);
    // A margin of 28 on each side leaves 344 × 194. The largest square in it has a side of 194 and
    // starts at (400 - 194) / 2 = 103; its top edge is at 28.
    EXPECT_NEAR(one[0].x(), 103, 1e-6);
    EXPECT_NEAR(one[0].y(), 28, 1e-6);
    // Two points on one spot fall back the same way without dividing by zero.
    const auto same =
        projectSurveyPreview(fileOf({pointAt("1", 5, 5), pointAt("2", 5, 5)}), 400, 250);
    EXPECT_NEAR(same[1].x(), 103, 1e-6);
    EXPECT_TRUE(projectSurveyPreview(fileOf({}), 400, 250).empty());
}

TEST(SurveyPreviewProjection, NorthIsUpAndTheFigureIsCentred) {
    const auto square = projectSurveyPreview(squareFile(), 400, 250);
    // Scale min(344/10, 194/10) = 19.4; the square is 194 wide, centred across 400.
    EXPECT_NEAR(square[0].x(), 103, 1e-9);
    // The canvas has y growing downwards, so south lands at 250 - 28 = 222.
    EXPECT_NEAR(square[0].y(), 222, 1e-9);  // south-west corner at the bottom
    // The right edge is the left one plus the drawn width: 103 + 194 = 297.
    EXPECT_NEAR(square[2].x(), 297, 1e-9);
    EXPECT_NEAR(square[2].y(), 28, 1e-9);  // north-east corner at the top
    // Points that share one y lie along the middle line.
    const auto line =
        projectSurveyPreview(fileOf({pointAt("1", 0, 7), pointAt("2", 30, 7)}), 400, 250);
    // With no height to scale by, the width alone sets the scale: 344 / 30, so the two ends reach
    // the margins at 28 and 372. Half of 250 puts the line at 125.
    EXPECT_NEAR(line[0].y(), 125, 1e-4);
    EXPECT_NEAR(line[0].x(), 28, 1e-9);
    EXPECT_NEAR(line[1].x(), 372, 1e-9);
}

TEST(SurveyPreviewProjection, NearestPointWithinReach) {
    const std::vector<QPointF> positions{{100, 100}, {120, 100}, {300, 100}};
    struct Case {
        QPointF tap;
        std::optional<int> expected;
    };
    // The reach is 26 pixels, and that distance still counts: 326 is 26 from the point at 300, 327
    // is one too far. The tap at 110 is 10 away from both neighbours.
    for (const Case& c : {Case{{101, 101}, 0}, Case{{110, 100}, 1},  // equal: the later point
                          Case{{326, 100}, 2},                       // exactly 26 away
                          Case{{327, 100}, std::nullopt}, Case{{200, 200}, std::nullopt}}) {
        EXPECT_EQ(nearestPreviewPoint(positions, c.tap), c.expected)
            << c.tap.x() << "," << c.tap.y();
    }
    // Without positions there is no nearest point, and the answer is empty, not index 0.
    EXPECT_EQ(nearestPreviewPoint({}, {0, 0}), std::nullopt);
}

TEST(SurveyPreviewProjection, RepaintOnlyForANewFileOrderCountOrMode) {
    auto file = std::make_shared<const ParsedPointFile>(squareFile());
    // This is the painter already shown; each case below is asked whether it must be drawn again
    // after it.
    const SurveyPreviewPainter base{file, {0, 1, 2}, {0, 1, 2}, false, {}};
    struct Case {
        SurveyPreviewPainter next;
        bool repaint;
    };
    // The file is compared by pointer, so a second copy with equal points asks for a repaint. The
    // order is compared by content, the included set by its size only.
    const Case cases[] = {
        {{file, {0, 1, 2}, {0, 1, 2}, false, {}}, false},
        {{file, {0, 1, 2}, {0, 1, 3}, false, {}}, false},  // same count
        {{file, {0, 2, 1}, {0, 1, 2}, false, {}}, true},
        {{file, {0, 1, 2}, {0, 1}, false, {}}, true},
        {{file, {0, 1, 2}, {0, 1, 2}, true, {}}, true},
        {{std::make_shared<const ParsedPointFile>(squareFile()), {0, 1, 2}, {0, 1, 2}, false, {}},
         true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].next.shouldRepaint(base), cases[i].repaint) << i;
}

// The white ground lets a test compare colours directly: a translucent tint comes out as a
// slightly darker shade.
QImage paintPreview(const SurveyPreviewPainter& painter, QSize size = {400, 250}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, size);
    return image;
}

// Sums the differences of red, green and blue and ignores alpha, so it suits images painted on an
// opaque ground.
bool closeTo(QColor a, QColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           tolerance;
}

// The grid's lines stand every 24 px below the width and height, none on the far edges.
TEST_F(SurveyPanelsTest, ThePreviewGridStopsShortOfTheFarEdges) {
    // A null file must be accepted: the painter then still draws the grid. 48 is twice the 24
    // pixel step, so a further line would fall exactly on the far edge.
    const SurveyPreviewPainter painter{nullptr, {}, {}, false, {}};
    QImage image(QSize(48, 48), QImage::Format_ARGB32);
    // On a transparent ground a pixel's alpha tells whether something was drawn there, whatever
    // its colour.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&image);
        painter.paint(p, QSizeF(48, 48));
    }
    // Lines at 0 and 24 are drawn; a line at 48 would reach into the last column and row.
    EXPECT_GT(qAlpha(image.pixel(24, 10)), 0);
    // The other coordinate is 10, away from the lines at 0 and 24, so each check meets one line
    // only.
    EXPECT_GT(qAlpha(image.pixel(10, 24)), 0);
    EXPECT_EQ(qAlpha(image.pixel(47, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(10, 47)), 0);
}

TEST_F(SurveyPanelsTest, PainterDrawsOrderDiscsDotsAndTheTintedFigure) {
    auto file = std::make_shared<const ParsedPointFile>(
        fileOf({pointAt("1", 0, 0), pointAt("2", 10, 0), pointAt("3", 10, 10), pointAt("4", 0, 10),
                pointAt("5", 5, 2)}));
    SurveyPreviewPainter painter{file, {0, 1, 2}, {0, 1, 2}, false, {}};
    // The painter doesn't work out positions by itself; they have to be set before it paints.
    painter.projection = projectSurveyPreview(*file, 400, 250);
    const QImage image = paintPreview(painter);
    // Reads the pixel at a point's centre, or at an offset from it, so that a check can avoid the
    // number written inside a disc.
    const auto at = [&](int i, double dx = 0, double dy = 0) {
        const QPointF p = painter.projection[static_cast<std::size_t>(i)];
        return image.pixelColor(static_cast<int>(std::lround(p.x() + dx)),
                                static_cast<int>(std::lround(p.y() + dy)));
    };
    // In the order: a disc of radius 9 (7 left of the centre, clear of its number, is accent).
    EXPECT_TRUE(closeTo(at(0, -7, 0), kSurveyAccent)) << at(0, -7, 0).name().toStdString();
    // Left out (not included, not in the order): a muted dot.
    EXPECT_TRUE(closeTo(at(3), kSurveyMuted)) << at(3).name().toStdString();
    // Inside the closed triangle 0-1-2, away from the grid: the accent tint over white.
    const QPointF inside =
        (painter.projection[0] + painter.projection[1] * 2 + painter.projection[2]) / 4;
    // The weighted mean of the corners is (7.5, 2.5) in feet, about pixel (248, 173). Three pixels
    // further, (251, 176) lies between the grid lines at 240 and 264 and at 168 and 192.
    const QColor tint =
        image.pixelColor(static_cast<int>(inside.x()) + 3, static_cast<int>(inside.y()) + 3);
    // The upper bound shows that there is a tint at all, the lower one that it is a light wash and
    // not the full accent colour.
    EXPECT_LT(tint.green(), 245);
    EXPECT_GT(tint.green(), 180);

    // Two points in the order give an open line: the same spot stays untinted.
    SurveyPreviewPainter open{file, {0, 1}, {0, 1, 2}, false, painter.projection};
    const QImage line = paintPreview(open);
    // The same pixel in the second picture stays nearly white, so the fill seen above came from
    // closing the figure.
    EXPECT_GE(
        line.pixelColor(static_cast<int>(inside.x()) + 3, static_cast<int>(inside.y()) + 3).green(),
        245);
    // The north arrow in ochre near the top-right corner.
    EXPECT_TRUE(closeTo(image.pixelColor(400 - 18, 17), kSurveyNorthOchre));
}

TEST_F(SurveyPanelsTest, MoreThan120PointsDrawPlainDots) {
    // 120 is the last count drawn with discs and 121 the first with dots.
    for (int count : {120, 121}) {
        auto file = std::make_shared<const ParsedPointFile>(gridFile(count));
        IndexList order;
        // All the points are in the order and included, so the count is the only thing that
        // decides between disc and dot.
        std::set<int> included;
        for (int i = 0; i < count; ++i) {
            order.push_back(i);
            included.insert(i);
        }
        SurveyPreviewPainter painter{file, order, included, false, {}};
        painter.projection = projectSurveyPreview(*file, 800, 800);
        const QImage image = paintPreview(painter, {800, 800});
        // 8 pixels below a point's centre, clear of its number and its sides: inside a disc
        // (radius 9), outside a dot (radius 4.5).
        const QPointF p = painter.projection[60];
        const QColor edge = image.pixelColor(static_cast<int>(std::lround(p.x())),
                                             static_cast<int>(std::lround(p.y() + 8)));
        EXPECT_EQ(closeTo(edge, kSurveyAccent), count == 120)
            << count << " " << edge.name().toStdString();
    }
}

TEST_F(SurveyPanelsTest, CanvasTapsSelectTheNearestPoint) {
    std::vector<int> taps;
    auto file = std::make_shared<const ParsedPointFile>(squareFile());
    auto* canvas = place(new SurveyPreviewCanvas(file, {0, 1, 2, 3}, {0, 1, 2, 3}, false,
                                                 [&](int i) { taps.push_back(i); }),
                         QRect(0, 0, 400, 250));
    pumpTurns();
    EXPECT_EQ(canvas->objectName(), "survey-preview-canvas");
    EXPECT_EQ(canvas->height(), 250);
    // The positions are taken from the canvas itself, so the taps below hit whatever it has laid
    // out.
    const auto positions = canvas->positions();
    ASSERT_EQ(positions.size(), 4u);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, (positions[2] + QPointF(5, 5)).toPoint());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(200, 125));  // the middle: nothing near
    QTest::mouseClick(canvas, Qt::LeftButton, {}, positions[0].toPoint());
    // A tap 5 pixels off on both axes, about 7 away, still finds its point, and the tap in the
    // middle reports nothing at all.
    EXPECT_EQ(taps, (std::vector<int>{2, 0}));

    // A new order asks for a drawing; the same values again do not.
    const int before = canvas->repaintRequests();
    // The same shared pointer is passed again; a new file object with equal points would count as
    // a change.
    canvas->setValues(file, {0, 1, 2, 3}, {0, 1, 2, 3}, false);
    EXPECT_EQ(canvas->repaintRequests(), before);
    canvas->setValues(file, {0, 1, 2}, {0, 1, 2}, false);
    EXPECT_EQ(canvas->repaintRequests(), before + 1);
}

// --- Point table --------------------------------------------------------------------------------

TEST(SurveyPointTableCells, CoordinatesElevationAndCode) {
    const ParsedPoint metrePoint = [] {
        ParsedPoint p = pointAt("7", 0, 0, 32.8084, "");
        // x and y are 0 while the source values are not, which shows that the table prints the
        // coordinates as the file gave them.
        p.sourceA = 5000.1234;
        p.sourceB = 3000.5;
        return p;
    }();
    const SurveyTableCells metre =
        surveyTableCells(metrePoint, fileOf({}, SurveyLayout::pnezd, SurveyUnit::meter));
    EXPECT_EQ(metre.first, u("৫০০০.১২৩"));
    EXPECT_EQ(metre.second, u("৩০০০.৫০০"));
    // Heights are kept in feet and shown in the file's unit: 32.8084 ft is 10.000 m here, and the
    // foot file below shows 32.808.
    EXPECT_EQ(metre.elevation, u("১০.০০০"));
    EXPECT_EQ(metre.code, u("—"));
    EXPECT_EQ(
        surveyTableCells(metrePoint, fileOf({}, SurveyLayout::nez, SurveyUnit::foot)).elevation,
        u("৩২.৮০৮"));

    ParsedPoint gps = pointAt("G", 0, 0, std::nullopt, "BM");
    gps.sourceA = 23.78012346;
    gps.sourceB = 90.4;
    const SurveyTableCells rtk = surveyTableCells(gps, fileOf({}, SurveyLayout::latLon));
    // Degrees get seven decimals instead of three, since the third decimal of a degree is already
    // about a hundred metres. 23.78012346 rounds up to 23.7801235.
    EXPECT_EQ(rtk.first, u("২৩.৭৮০১২৩৫"));
    EXPECT_EQ(rtk.second, u("৯০.৪০০০০০০"));
    EXPECT_EQ(rtk.elevation, u("—"));
    EXPECT_EQ(rtk.code, "BM");
}

TEST(SurveyPointTableCells, ColumnTitlesFollowTheLayout) {
    struct Case {
        SurveyLayout layout;
        const char* first;
        const char* second;
    };
    // The titles follow the order of the coordinates in the row, so they fit the first and second
    // source values of the cells.
    for (const Case& c : {Case{SurveyLayout::pnezd, "N (নর্দিং)", "E (ইস্টিং)"},
                          Case{SurveyLayout::nez, "N (নর্দিং)", "E (ইস্টিং)"},
                          Case{SurveyLayout::penzd, "E (ইস্টিং)", "N (নর্দিং)"},
                          Case{SurveyLayout::enz, "E (ইস্টিং)", "N (নর্দিং)"},
                          Case{SurveyLayout::latLon, "অক্ষাংশ", "দ্রাঘিমাংশ"}}) {
        const auto titles = surveyCoordinateTitles(c.layout);
        EXPECT_EQ(titles.first, u(c.first));
        EXPECT_EQ(titles.second, u(c.second));
    }
}

TEST_F(SurveyPanelsTest, TableRowsShowOrderInclusionAndReportTaps) {
    std::vector<int> taps;
    auto file = std::make_shared<const ParsedPointFile>(squareFile());
    // The order lists file indices: point 2 comes first and point 0 second. Point 1 is included
    // without a place in the order, and point 3 is left out.
    auto* table =
        place(new SurveyPointTable(file, {2, 0}, {0, 1, 2}, false, u("N (নর্দিং)"), u("E (ইস্টিং)"),
                                   kSurveyTableRowLimit, [&](int i) { taps.push_back(i); }),
              QRect(0, 0, 480, 320));
    EXPECT_EQ(table->columnTitles(),
              (QStringList{u("ক্রম"), u("পয়েন্ট"), u("N (নর্দিং)"), u("E (ইস্টিং)"), "Z", u("কোড")}));
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->row(0)->objectName(), "survey-row-0");
    // The rows keep the file's sequence and only the first cell tells the place in the order. The
    // height of 3 ft shows as 0.914 because the file is in metres.
    EXPECT_EQ(table->row(0)->cellTexts(),
              (QStringList{u("২"), "1", u("০.০০০"), u("০.০০০"), u("০.৯১৪"), "BND"}));
    EXPECT_EQ(table->row(2)->cell(0)->text(), u("১"));
    EXPECT_EQ(table->row(1)->cell(0)->property("state").toString(), "included");
    EXPECT_EQ(table->row(3)->cell(0)->property("state").toString(), "excluded");
    // The empty circle and the blocked mark are icons, not written signs.
    for (int r : {1, 3}) {
        EXPECT_TRUE(table->row(r)->cell(0)->text().isEmpty()) << r;
        EXPECT_FALSE(table->row(r)->cell(0)->pixmap().isNull()) << r;
    }
    // Both cells have no text, so the two pictures must differ to tell an included point from an
    // excluded one.
    EXPECT_NE(table->row(1)->cell(0)->pixmap().toImage(),
              table->row(3)->cell(0)->pixmap().toImage());
    // Outside manual order being included is enough to take part, even without a place in the
    // order.
    EXPECT_TRUE(table->row(1)->property("takesPart").toBool());
    EXPECT_FALSE(table->row(3)->property("takesPart").toBool());

    pumpTurns();
    QTest::mouseClick(table->row(3), Qt::LeftButton, {}, table->row(3)->rect().center());
    // The tap reports the index of the point in the file, and an excluded row reports as well.
    EXPECT_EQ(taps, (std::vector<int>{3}));

    // Manual order: only the points in the order take part, whatever the included set says.
    table->setValues(file, {3}, {0, 1, 2}, true, u("N (নর্দিং)"), u("E (ইস্টিং)"));
    EXPECT_TRUE(table->row(3)->property("takesPart").toBool());
    EXPECT_EQ(table->row(3)->cell(0)->text(), u("১"));
    // Point 0 is still in the included set, but it has no place in the manual order and therefore
    // counts as excluded.
    EXPECT_FALSE(table->row(0)->property("takesPart").toBool());
    EXPECT_EQ(table->row(0)->cell(0)->property("state").toString(), "excluded");
}

TEST_F(SurveyPanelsTest, TableStopsAtTheRowLimit) {
    // One point more than the limit of 300. No taps are made, so the callback may stay empty.
    auto file = std::make_shared<const ParsedPointFile>(gridFile(301));
    auto* table =
        place(new SurveyPointTable(file, {}, {}, false, "A", "B", kSurveyTableRowLimit, {}),
              QRect(0, 0, 480, 320));
    EXPECT_EQ(table->rowCount(), 300);
    EXPECT_EQ(table->row(299)->objectName(), "survey-row-299");
    // The point with index 300 gets no row, and asking for it gives null, so a caller must check
    // the result.
    EXPECT_EQ(table->row(300), nullptr);
}

}  // namespace
}  // namespace quillmark::freeform::survey
