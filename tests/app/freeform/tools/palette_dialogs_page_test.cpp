// The CAD Tools palette and the drawing panel's thickness and font dialogs of the assembled
// Freeform page, driven with the mouse, judged by what they paint and store.

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/workspace/workspace_attachments.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/program_glyph.h"

namespace quillmark::freeform {
namespace {

using testing::AssembledDividerPage;
using testing::findShown;
using testing::toastShown;
using testing::waitShown;
using P = FreeformWorkflow;

class FreeformPaletteDialogs : public AssembledDividerPage {
  protected:
    void shoot(const QString& name) {
        const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
        if (dir.isEmpty()) return;
        quillmark::testing::pumpUntil([] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (framework::Navigator* nav : top->findChildren<framework::Navigator*>())
                    if (nav->isTransitioning()) return false;
            return true;
        });
        quillmark::testing::pumpTurns(4);
        screen->window()->grab().save(dir + "/" + name + ".png");
    }
    // The line thickness dialog opened from the rail with the outline colour text and line
    // factor given; its sample bar, looked up after the turns (the settings' change may build
    // the dialog's content anew while it opens, and a bar seen before would be gone).
    QWidget* openThicknessDialog(const char* colour, double factor) {
        ws->updateSettings([&](WorkspaceSettings& s) {
            s.mainLineColor = colour;
            s.lineThicknessScale = factor;
        });
        click(QStringLiteral("rail-line-thickness"));
        EXPECT_NE(waitShown<QWidget>(QStringLiteral("line-thickness-dialog")), nullptr);
        quillmark::testing::pumpTurns(3);
        return waitShown<QWidget>(QStringLiteral("line-dialog-preview"));
    }
};

// The palette's rows in a window too low for them: each row keeps its height and its place, the
// rows scroll, and a pin switched at the bottom leaves them scrolled where they were.
TEST_F(FreeformPaletteDialogs, ThePaletteRowsKeepTheirHeightAndScrollInALowWindow) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    for (const int windowHeight : {760, 560}) {
        resizeTo(1100, windowHeight);
        screen->resize(1100, windowHeight);
        quillmark::testing::pumpTurns(4);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
        auto* palette = waitShown<QWidget>(QStringLiteral("cad-tools-palette"));
        ASSERT_NE(palette, nullptr);
        auto* rows = findShown<QScrollArea>(QStringLiteral("cad-tools-rows"));
        ASSERT_NE(rows, nullptr);
        EXPECT_LE(palette->height(), int(0.64 * windowHeight) + 1);
        // Every label, tile and pin of the rows, where it is in the rows.
        std::vector<std::pair<QString, QRect>> parts;
        for (QWidget* part : rows->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible()) continue;
            const QString name = part->objectName().isEmpty()
                                     ? QString::fromLatin1(part->metaObject()->className())
                                     : part->objectName();
            if (qobject_cast<QAbstractButton*>(part)) {
                EXPECT_GE(part->height(), part->sizeHint().height()) << name.toStdString();
            }
            EXPECT_LE(part->geometry().right(), rows->viewport()->width())
                << name.toStdString() << " runs under the scroll bar or out of the dialog";
            parts.emplace_back(name, part->geometry());
        }
        EXPECT_GE(parts.size(), 14u + 7u + 4u);
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                    << parts[i].first.toStdString() << " overlaps " << parts[j].first.toStdString();

        ASSERT_GT(rows->verticalScrollBar()->maximum(), 0)
            << "the rows fit; the window is not low enough";
        // The wheel takes the rows to their end, where the last pin and the note are. The palette
        // may be built anew meanwhile (an autosave's note, say): the rows are looked up each turn.
        const auto atEnd = [] {
            auto* now = findShown<QScrollArea>(QStringLiteral("cad-tools-rows"));
            return now && now->verticalScrollBar()->value() == now->verticalScrollBar()->maximum();
        };
        for (int turn = 0; turn < 20 && !atEnd(); ++turn) {
            auto* now = findShown<QScrollArea>(QStringLiteral("cad-tools-rows"));
            ASSERT_NE(now, nullptr);
            const QPointF at = QPointF(now->viewport()->rect().center());
            QWheelEvent wheel(at, now->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(now->viewport(), &wheel);
            quillmark::testing::pumpTurns(1);
        }
        ASSERT_TRUE(atEnd());
        const QPointer<QScrollArea> before =
            findShown<QScrollArea>(QStringLiteral("cad-tools-rows"));
        const int scrolled = before->verticalScrollBar()->value();
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("pin-text")));
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return findShown<QWidget>(QStringLiteral("cad-card-text")) == nullptr; }));
        auto* again = findShown<QScrollArea>(QStringLiteral("cad-tools-rows"));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(before.isNull()) << "the palette was not built anew";
        EXPECT_GE(again->verticalScrollBar()->value(), scrolled - 70)
            << "the rows went back to the top";
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("pin-text")));
        EXPECT_NE(waitShown<QWidget>(QStringLiteral("cad-card-text")), nullptr);
        closeDialogs();
    }
}

// The thickness dialog's bar is drawn in the outline's colour, read from every colour text the
// settings store, and as thick as the factor makes the lines.
TEST_F(FreeformPaletteDialogs, TheThicknessBarShowsTheOutlineColourAndThickness) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ws->setPhase(P::inputting);
    quillmark::testing::pumpTurns(4);
    struct Case {
        const char* text;
        double factor;
        QColor shown;
        int height;
    };
    const Case cases[] = {
        {"rgb(30, 90, 200)", 1.0, QColor(30, 90, 200), 3},
        {"#0a0", 2.0, QColor(0, 170, 0), 6},
        {"RGBA(200,100,0,1)", 3.0, QColor(200, 100, 0), 9},
        {"not a colour", 0.5, QColor(0xEF, 0x44, 0x44), 2},
    };
    for (const Case& c : cases) {
        QWidget* bar = nullptr;
        ASSERT_NO_FATAL_FAILURE(bar = openThicknessDialog(c.text, c.factor));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->height(), c.height) << c.text;
        struct Step {
            const char* key;
            const char* name;
            const char* glyph;
            const char* other;
        };
        for (const Step& step :
             {Step{"line-dialog-minus", "Thickness কমান", "remove", "add"},
              Step{"line-dialog-plus", "Thickness বা\u09DCান", "add", "remove"}}) {
            auto* button = findShown<QAbstractButton>(QString::fromLatin1(step.key));
            ASSERT_NE(button, nullptr) << step.key;
            EXPECT_EQ(button->accessibleName(), QString::fromUtf8(step.name)) << step.key;
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(step.name)) << step.key;
            // The icon font's minus or plus, not a typed sign.
            EXPECT_TRUE(button->text().isEmpty()) << step.key;
            const double own = quillmark::program_test::materialGlyphMatch(
                button, QPoint(4, 4), QString::fromLatin1(step.glyph), 20);
            EXPECT_GT(own, 0.6) << step.key;
            EXPECT_LT(quillmark::program_test::materialGlyphMatch(
                          button, QPoint(4, 4), QString::fromLatin1(step.other), 20),
                      own)
                << step.key;
        }
        // Its top row: a bar of a fractional thickness covers its last row in part only.
        const QImage drawn = bar->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 0).rgb(), c.shown.rgb()) << c.text;
        closeDialogs();
    }
}

// The bar is exactly as thick as three times the factor, at least one and a half pixels, also
// where that is no whole number of pixels.
TEST_F(FreeformPaletteDialogs, TheThicknessBarIsAsThickAsTheFactorMakesIt) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ws->setPhase(P::inputting);
    quillmark::testing::pumpTurns(4);
    struct Case {
        double factor;
        double thickness;
    };
    for (const Case& c : {Case{0.5, 1.5}, Case{1.1, 3.3}, Case{1.5, 4.5}, Case{2.0, 6.0}}) {
        SCOPED_TRACE(c.factor);
        QWidget* bar = nullptr;
        ASSERT_NO_FATAL_FAILURE(bar = openThicknessDialog("#0a0", c.factor));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->height(), static_cast<int>(std::ceil(c.thickness)));
        // Summed down the middle column, the colour's cover is the bar's thickness.
        const QImage drawn =
            bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        double cover = 0;
        for (int y = 0; y < drawn.height(); ++y)
            cover += drawn.pixelColor(drawn.width() / 2, y).alphaF();
        EXPECT_NEAR(cover, c.thickness, 0.05);
        closeDialogs();
    }
}

// Placing a dimension from the palette: the preview under the pointer stands where the third
// tap puts the dimension line, on either side of the measured line and near it too, where the
// line is pushed out to 28 pixels on the hovered side.
TEST_F(FreeformPaletteDialogs, TheDimensionPreviewStandsWhereTheTapPutsTheLine) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    for (const int pixels : {-40, -11, -4, 4, 11, 40}) {
        SCOPED_TRACE(pixels);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-card-dimension")));
        closeDialogs();
        // Each step follows once the view has come to rest: a bar that slides in (the tool's
        // own, as its stage changes) hands the fitted view a new strip, and the view refits
        // while it moves.
        // At rest: no slide or fade running on the page, no fit waiting, and the view the same
        // over a few turns.
        const auto rested = [&] {
            return quillmark::testing::pumpUntil([&] {
                for (auto* animation : canvas->window()->findChildren<QAbstractAnimation*>()) {
                    if (animation->state() == QAbstractAnimation::Running) return false;
                }
                const double z = ws->zoom(), x = ws->panX(), y = ws->panY();
                quillmark::testing::pumpTurns(3);
                return !ws->fitPending() && z == ws->zoom() && x == ws->panX() && y == ws->panY();
            });
        };
        ASSERT_TRUE(rested());
        // Moved by a pixel, as a user's drag would, the view is no longer the fitted one: the
        // tool's bar coming and going no longer refits it between the hover and the tap.
        ws->setView(ws->zoom(), ws->panX() + 1, ws->panY());
        ASSERT_TRUE(rested());
        const std::size_t count = ws->document().dimensions.size();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(260, 560));
        ASSERT_TRUE(rested());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(460, 560));
        ASSERT_TRUE(rested());
        const QPoint hover(360, 560 + pixels);
        // The move goes to the canvas itself: on a loaded machine the offscreen window's move,
        // routed through the window, at times reached the canvas at the window's coordinates
        // (52 px lower, the height above the canvas), so the hover was not where the pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(hover), canvas->mapToGlobal(QPointF(hover)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        ASSERT_TRUE(rested());
        const std::optional<DimensionPreview> preview = previewDimension(*ws);
        ASSERT_TRUE(preview.has_value());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, hover);
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->document().dimensions.size() == count + 1; }));
        const double placed = ws->document().dimensions.back().offset.value_or(0);
        const double zoom = ws->zoom();
        ASSERT_GT(zoom, 0);
        EXPECT_NEAR(preview->offset, placed, 1e-9);
        const double expected = std::abs(pixels) < 12 ? 28 : std::abs(pixels);
        EXPECT_NEAR(std::abs(placed) * zoom, expected, 0.5);
    }
    // The two sides of the line give offsets of opposite signs.
    const auto& dimensions = ws->document().dimensions;
    ASSERT_EQ(dimensions.size(), 6u);
    EXPECT_LT(dimensions[1].offset.value_or(0) * dimensions[4].offset.value_or(0), 0)
        << "11 px either side";
    EXPECT_LT(dimensions[2].offset.value_or(0) * dimensions[3].offset.value_or(0), 0)
        << "4 px either side";
}

// Every tile of the palette shows its icon above its label: a glyph of the icon font, told apart
// from the other tiles' glyphs.
TEST_F(FreeformPaletteDialogs, EveryPaletteTileShowsItsIcon) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("cad-tools-palette")), nullptr);
    quillmark::testing::pumpTurns(3);
    struct Tile {
        const char* id;
        const char* glyph;
    };
    const Tile tiles[] = {{"arc", "looks"},
                          {"boundary", "crop_free"},
                          {"autoBoundary", "auto_fix_high"},
                          {"dimension", "straighten"},
                          {"fakeDim", "design_services"},
                          {"move", "open_with"},
                          {"rotate", "rotate_right"},
                          {"text", "text_fields"},
                          {"labels", "format_size"},
                          {"fit", "fit_screen"},
                          {"grid", "grid_on"},
                          {"ruler", "square_foot"}};
    for (const Tile& tile : tiles) {
        auto* card = findShown<QWidget>(QStringLiteral("cad-card-") + QString::fromLatin1(tile.id));
        ASSERT_NE(card, nullptr) << tile.id;
        // The glyph stands 19 pixels square in the upper part of the tile, over its label.
        const QRect above(0, 0, card->width(), card->height() / 2 + 4);
        const QPoint paper(card->width() / 2, 3);
        const double own = quillmark::program_test::materialGlyphBestMatch(
            card, paper, QString::fromLatin1(tile.glyph), 19, above);
        EXPECT_GT(own, 0.6) << tile.id << " shows no " << tile.glyph;
        for (const Tile& other : tiles) {
            if (&other == &tile) continue;
            EXPECT_LT(quillmark::program_test::materialGlyphBestMatch(
                          card, paper, QString::fromLatin1(other.glyph), 19, above),
                      own)
                << tile.id << " looks like " << other.glyph;
        }
    }
    closeDialogs();
}

// How many pixels thick the horizontal line painted about row `y` is in the columns `from` to
// `to`: in each column the pixels count by how far they have gone from the canvas paper towards
// `colour`; columns the line leaves out (the gaps of a dashed line) are not counted, and the
// median column is taken, so that a faint grid line crossing the row does not count.
double lineThickness(const QImage& image, int y, int from, int to, QColor colour) {
    const QColor paper = QColor::fromRgba(kCanvasBackground);
    const double dr = colour.red() - paper.red(), dg = colour.green() - paper.green(),
                 db = colour.blue() - paper.blue();
    const double span = dr * dr + dg * dg + db * db;
    std::vector<double> columns;
    for (int x = from; x <= to; ++x) {
        double sum = 0;
        for (int row = y - 3; row <= y + 3; ++row) {
            const QColor c = image.pixelColor(x, row);
            const double t = ((c.red() - paper.red()) * dr + (c.green() - paper.green()) * dg +
                              (c.blue() - paper.blue()) * db) /
                             span;
            sum += std::clamp(t, 0.0, 1.0);
        }
        if (sum >= 0.5) columns.push_back(sum);
    }
    if (columns.empty()) return 0;
    std::nth_element(columns.begin(), columns.begin() + columns.size() / 2, columns.end());
    return columns[columns.size() / 2];
}

// The dimension being placed is drawn 1.5 pixels thick in its cyan, dashed; once placed it is
// drawn solid and 1.1 thick in the annotation colour.
TEST_F(FreeformPaletteDialogs, TheDimensionPreviewIsDrawnHeavierThanThePlacedDimension) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-card-dimension")));
    closeDialogs();
    const auto rested = [&] {
        return quillmark::testing::pumpUntil([&] {
            for (auto* animation : canvas->window()->findChildren<QAbstractAnimation*>()) {
                if (animation->state() == QAbstractAnimation::Running) return false;
            }
            const double z = ws->zoom(), x = ws->panX(), y = ws->panY();
            quillmark::testing::pumpTurns(3);
            return !ws->fitPending() && z == ws->zoom() && x == ws->panX() && y == ws->panY();
        });
    };
    ASSERT_TRUE(rested());
    ws->setView(ws->zoom(), ws->panX() + 1, ws->panY());
    ASSERT_TRUE(rested());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 560));
    ASSERT_TRUE(rested());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(520, 560));
    ASSERT_TRUE(rested());
    const QPoint hover(360, 600);
    QMouseEvent move(QEvent::MouseMove, QPointF(hover), canvas->mapToGlobal(QPointF(hover)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    ASSERT_TRUE(rested());
    ASSERT_TRUE(previewDimension(*ws).has_value());
    // Between the arrowheads and the label, on both sides of the label.
    const QColor cyan(0x08, 0x91, 0xB2);
    QImage shown = painted();
    for (const auto& [from, to] : {std::pair{230, 290}, std::pair{430, 490}}) {
        EXPECT_NEAR(lineThickness(shown, 600, from, to, cyan), 1.5, 0.2) << "preview " << from;
    }
    const std::size_t count = ws->document().dimensions.size();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, hover);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return ws->document().dimensions.size() == count + 1; }));
    ASSERT_TRUE(rested());
    shown = painted();
    const QColor ink = colorOrDefault(ws->settings().annotationGlobalColor);
    for (const auto& [from, to] : {std::pair{230, 290}, std::pair{430, 490}}) {
        EXPECT_NEAR(lineThickness(shown, 600, from, to, ink), 1.1, 0.2) << "placed " << from;
    }
}

// While a CAD line is drawn, the segment from its last point to the pointer is dashed as thick
// as the plan's lines and captioned as the plan's segments are in the stage: while drawing, its
// length in white on a dark pill.
TEST_F(FreeformPaletteDialogs, TheLineBeingDrawnIsCaptionedAndAsThickAsThePlanLines) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_EQ(ws->phase(), P::drawing);
    const QColor red(0xEF, 0x44, 0x44);
    const QColor pill(0x0F, 0x17, 0x2A);
    for (const double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        ws->updateSettings([factor](WorkspaceSettings& s) { s.lineThicknessScale = factor; });
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-line")));
        quillmark::testing::pumpTurns(3);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 560));
        quillmark::testing::pumpTurns(3);
        const QPoint hover(520, 560);
        QMouseEvent move(QEvent::MouseMove, QPointF(hover), canvas->mapToGlobal(QPointF(hover)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        quillmark::testing::pumpTurns(3);
        const QImage shown = painted();
        EXPECT_NEAR(lineThickness(shown, 560, 220, 300, red), 1.6 * factor, 0.3);
        EXPECT_TRUE(testing::colourNear(shown, QPoint(360, 560), 4, pill, 30))
            << "no dark pill under the length";
        EXPECT_FALSE(testing::colourNear(shown, QPoint(360, 560), 12, red, 30))
            << "the caption is still red";
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Escape);
        quillmark::testing::pumpTurns(3);
    }
}

// Each annotation command started from the palette drops the unfinished ones: at most one of a
// line chain, a boundary command and a dimension being placed is open, and nothing half-made is
// added to the plan.
TEST_F(FreeformPaletteDialogs, AnAnnotationCommandDropsTheUnfinishedOnes) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    const WorkspaceUiState& ui = workspaceUiStateOf(*ws);
    const auto start = [&](const char* card) {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-card-") + QString::fromLatin1(card)));
        closeDialogs();
    };
    const auto open = [&] {
        return int(ui.lineCommand.has_value()) + int(ui.boundaryCommand.has_value()) +
               int(pendingDimensionStage(*ws).has_value());
    };
    // Each command after the first tap of a line chain; a dimension's first tap before a boundary.
    for (const char* card : {"boundary", "dimension", "autoBoundary", "dimension", "boundary",
                             "move", "arc", "polyline", "text"}) {
        SCOPED_TRACE(card);
        const std::string id = card;
        const int started = id == "boundary" || id == "autoBoundary" || id == "dimension" ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-line")));
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(260, 560));
        quillmark::testing::pumpTurns(2);
        ASSERT_TRUE(ui.lineCommand.has_value());
        ASSERT_NO_FATAL_FAILURE(start(card));
        EXPECT_FALSE(ui.lineCommand.has_value()) << "the open line chain stayed";
        EXPECT_EQ(open(), started);
        EXPECT_TRUE(ws->document().cadLines.empty());
        if (id == "dimension") {
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(300, 600));
            quillmark::testing::pumpTurns(2);
            ASSERT_NO_FATAL_FAILURE(start("autoBoundary"));
            EXPECT_FALSE(pendingDimensionStage(*ws).has_value()) << "the dimension stayed";
            EXPECT_EQ(open(), 1);
        }
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-line")));
        EXPECT_FALSE(ui.boundaryCommand.has_value()) << "the boundary command stayed";
        EXPECT_EQ(open(), 1);
        QTest::keyClick(canvas, Qt::Key_Escape);
        quillmark::testing::pumpTurns(2);
    }
    EXPECT_TRUE(ws->document().dimensions.empty());
}

TEST_F(FreeformPaletteDialogs, ShowsThePaletteAndDialogs) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("cad-tools-palette")), nullptr);
    shoot(QStringLiteral("palette"));
    if (auto* rows = findShown<QScrollArea>(QStringLiteral("cad-tools-rows"))) {
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
        shoot(QStringLiteral("palette-end"));
    }
    closeDialogs();
    ws->setPhase(P::inputting);
    quillmark::testing::pumpTurns(4);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-line-thickness")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("line-thickness-dialog")), nullptr);
    shoot(QStringLiteral("thickness"));
    closeDialogs();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-font")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("font-size-dialog")), nullptr);
    shoot(QStringLiteral("font"));
}

}  // namespace
}  // namespace quillmark::freeform
