// Toasts over the dialogs of the assembled Freeform page: the outline's "closed" toast and the
// dag number question that follows it, as they are painted in the window; and the shadow that
// the question's compact card casts on the barrier.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/launcher/freeform_screen.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using FreeformDialogToasts = testing::AssembledDividerPage;

// The rows of `image` inside `box` where a toast's green runs at least 40 pixels, grouped into
// bands of touching rows: one band per toast box drawn. The toast's green is a light one: the
// dark green fill of the dialog's own save button is not a toast.
std::vector<std::pair<int, int>> greenBands(const QImage& image, const QRect& box) {
    std::vector<std::pair<int, int>> bands;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        int green = 0;
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            green +=
                c.green() > 110 && c.green() > c.red() + 25 && c.green() > c.blue() + 8 ? 1 : 0;
        }
        if (green < 40) continue;
        if (!bands.empty() && bands.back().second == y - 1) {
            bands.back().second = y;
        } else {
            bands.emplace_back(y, y);
        }
    }
    return bands;
}

TEST_F(FreeformDialogToasts, TheOutlineToastShowsOnceAndLeavesTheDagQuestionFree) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::vector<QPoint> corners = {{150, 150}, {450, 150}, {450, 350}, {150, 350}};
    for (const QPoint& corner : corners) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
        quillmark::testing::pumpTurns(2);
    }
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(2, 1));
    QLineEdit* field = testing::waitShown<QLineEdit>(QStringLiteral("dag-text"));
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(ws->toasts().empty()) << "closing the outline says so";
    QWidget* dialog = testing::waitShown<QWidget>(QStringLiteral("compact-workspace-dialog"));
    ASSERT_NE(dialog, nullptr);
    // Once the dialog has faded in and grown to its place.
    quillmark::testing::pumpTurns(40);
    QTest::qWait(300);
    quillmark::testing::pumpTurns(10);

    QWidget* top = dialog->window();
    const QImage shot = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) shot.save(dir + "/freeform-dag-dialog.png");
    const QRect card(dialog->mapTo(top, QPoint(0, 0)), dialog->size());

    // Each toast drawn once in the whole window (closing on the first corner says so twice: it
    // snapped, and the shape is done), and none over the dialog's card.
    std::size_t shown = 0;
    for (const WorkspaceToast& toast : ws->toasts()) shown += toast.dismissed ? 0 : 1;
    ASSERT_GE(shown, 1u);
    const std::vector<std::pair<int, int>> bands = greenBands(shot, shot.rect());
    ASSERT_EQ(bands.size(), shown) << "toast boxes drawn: " << bands.size();
    EXPECT_TRUE(greenBands(shot, card).empty()) << "a toast covers the dag question";
    // Over the dialog, still: the layer that draws it stands above the barrier.
    int drawing = 0;
    for (auto* layer : top->findChildren<WorkspaceToastLayer*>()) {
        if (layer->drawsToasts()) {
            ++drawing;
            EXPECT_EQ(layer->objectName(), QStringLiteral("compact-dialog-toasts"));
        }
    }
    EXPECT_EQ(drawing, 1);

    // The question answered, the canvas's own layer draws the toasts again.
    field->setText(QStringLiteral("৫৭"));
    QTest::mouseClick(testing::findShown<QPushButton>(QStringLiteral("dag-save")), Qt::LeftButton);
    ASSERT_TRUE(
        quillmark::testing::pumpUntil([&] { return ws->document().mainPlotDagNumber == "৫৭"; }));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        for (auto* layer : top->findChildren<WorkspaceToastLayer*>()) {
            if (layer->drawsToasts()) return layer->objectName() != "compact-dialog-toasts";
        }
        return false;
    }));
}

// The bands of rows of `image` where one of the toasts' fills runs at least 40 pixels: one band
// per toast row painted, with its first and last row.
std::vector<std::pair<int, int>> toastBands(const QImage& image) {
    const QRgb fills[] = {qRgb(0xEF, 0x44, 0x44), qRgb(0x05, 0x96, 0x69), qRgb(0x1E, 0x29, 0x3B)};
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        // A row of a pill: its fill reaches across at least 40 pixels, with the padding at both
        // ends in the fill (the white icon and text in between are not counted).
        int count = 0;
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (std::find(std::begin(fills), std::end(fills), c) == std::end(fills)) continue;
            ++count;
            if (first < 0) first = x;
            last = x;
        }
        if (count < 20 || last - first + 1 < 40) continue;
        if (!bands.empty() && bands.back().second == y - 1) {
            bands.back().second = y;
        } else {
            bands.emplace_back(y, y);
        }
    }
    return bands;
}

// Over a drawn plot, toasts raised together are all shown up to four, the oldest first, each a
// row of 12.5 px bold text (rounded to the pixel), and the rest wait their turn.
TEST_F(FreeformDialogToasts, ToastsRaisedTogetherShowTheOldestFourOverTheDrawing) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(
        drawPlot({{150, 120}, {700, 120}, {700, 520}, {150, 520}}, QStringLiteral("১২")));
    quillmark::testing::pumpTurns(10);
    // Beside the drawing's own toasts, which the page keeps for minutes, five more at once.
    for (const char* text : {"এক", "দুই", "তিন", "চার", "পাঁচ"}) ws->showSuccess(text);
    ASSERT_GE(ws->toasts().size(), 5u);
    quillmark::testing::pumpTurns(4);
    const WorkspaceToastLayer* layer = nullptr;
    for (auto* candidate : screen->findChildren<WorkspaceToastLayer*>()) {
        if (candidate->drawsToasts()) layer = candidate;
    }
    ASSERT_NE(layer, nullptr);
    std::vector<QString> shown;
    for (const auto& toast : layer->shown()) shown.push_back(toast.text);
    std::vector<QString> oldestFour;
    for (std::size_t i = 0; i < 4; ++i) {
        oldestFour.push_back(QString::fromStdString(ws->toasts()[i].text));
    }
    EXPECT_EQ(shown, oldestFour);
    QWidget* top = canvas->window();
    const QImage shot = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) shot.save(dir + "/freeform-four-toasts.png");
    // The column stands in the upper half, clear of the dock's buttons below.
    const std::vector<std::pair<int, int>> bands =
        toastBands(shot.copy(0, 0, shot.width(), shot.height() / 2));
    ASSERT_EQ(bands.size(), 4u);
    QFont text(QStringLiteral("SolaimanLipi"));
    text.setPixelSize(13);
    text.setBold(true);
    const int row = QFontMetrics(text).height() + 20;
    for (const auto& [first, last] : bands) EXPECT_NEAR(last - first + 1, row, 2);
}

// The mean colour of the row `y` of `image` over the columns [x0, x1).
QColor meanRow(const QImage& image, int y, int x0, int x1) {
    double r = 0, g = 0, b = 0;
    for (int x = x0; x < x1; ++x) {
        const QColor c = image.pixelColor(x, y);
        r += c.red();
        g += c.green();
        b += c.blue();
    }
    const double n = x1 - x0;
    return QColor::fromRgbF(static_cast<float>(r / n / 255), static_cast<float>(g / n / 255),
                            static_cast<float>(b / n / 255));
}

// The compact card's shadow is deep navy, lies 8 below the card and is blurred over 28: it
// darkens the barrier just under the card, tinted blue rather than grey, and reaches no more
// than 6 above its top.
TEST_F(FreeformDialogToasts, TheCompactCardCastsANavyShadowBelowIt) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    for (const QPoint& corner : {QPoint(150, 150), QPoint(450, 150), QPoint(450, 350)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
        quillmark::testing::pumpTurns(2);
    }
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(152, 151));
    QWidget* dialog = testing::waitShown<QWidget>(QStringLiteral("compact-workspace-dialog"));
    ASSERT_NE(dialog, nullptr);
    quillmark::testing::pumpTurns(40);
    QTest::qWait(300);
    quillmark::testing::pumpTurns(10);
    QWidget* top = dialog->window();
    const QImage shot = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) shot.save(dir + "/freeform-compact-shadow.png");
    const QRect card(dialog->mapTo(top, QPoint(0, 0)), dialog->size());
    // Columns well inside the card's width, clear of its rounded corners, each compared with
    // as many columns of the same row beyond the shadow's side reach, where the barrier over
    // the same grid shows bare.
    const int x0 = card.left() + 40;
    const int x1 = card.right() - 40;
    const int bare = card.right() + 40;
    ASSERT_GT(x1 - x0, 100);
    ASSERT_LT(bare + (x1 - x0), shot.width());
    const auto drop = [&](int y) {
        const QColor shaded = meanRow(shot, y, x0, x1);
        const QColor plain = meanRow(shot, y, bare, bare + (x1 - x0));
        return std::array<double, 3>{plain.redF() - shaded.redF(), plain.greenF() - shaded.greenF(),
                                     plain.blueF() - shaded.blueF()};
    };
    const std::array<double, 3> under = drop(card.bottom() + 6);
    EXPECT_GE(under[0] * 255, 6) << "no shadow under the card";
    // Over the barrier's grey a navy shade takes more red than blue; a black one takes less.
    EXPECT_GT(under[0], under[2] + 1.0 / 255) << "the shadow is grey, not navy";
    // Moved 8 down: at the same distance from the card, darker below it than above it.
    for (int d : {4, 12, 20}) {
        SCOPED_TRACE(d);
        EXPECT_GT(drop(card.bottom() + d)[0], drop(card.top() - d)[0] + 2.0 / 255);
    }
    // Blurred over 28: it still shows 20 under the card and fades out within 60.
    EXPECT_GE(drop(card.bottom() + 20)[0] * 255, 3);
    EXPECT_LE(std::abs(drop(card.bottom() + 60)[0]) * 255, 1);
}

// The project sheet over a divided plot shows its rows whole: nothing scrolls sideways.
TEST_F(FreeformDialogToasts, TheProjectSheetFitsItsRowsWithoutScrollingSideways) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(
        divideInThree({QStringLiteral("রহিম"), QStringLiteral("করিম"), QStringLiteral("জামাল")}));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-project")));
    QWidget* sheet = testing::waitShown<QWidget>(QStringLiteral("project-sheet-dialog"));
    ASSERT_NE(sheet, nullptr);
    quillmark::testing::pumpTurns(40);
    QTest::qWait(350);
    quillmark::testing::pumpTurns(10);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) sheet->window()->grab().save(dir + "/freeform-project-sheet.png");
    auto* scroll = sheet->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    // The widest row is inside the sheet.
    for (QWidget* row : scroll->widget()->findChildren<QWidget*>()) {
        if (!row->isVisible() || row->objectName().isEmpty()) continue;
        const QRect box(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        EXPECT_LE(box.right(), scroll->viewport()->width()) << row->objectName().toStdString();
    }
}

// The live pattern preview is a bar at the foot of the canvas: the plot it divides stays in view
// above it, and a click there reaches the canvas.
TEST_F(FreeformDialogToasts, TheLivePatternPreviewLeavesThePlotInView) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    const std::vector<PlanePoint> v = solvedOutline();
    ASSERT_EQ(v.size(), 3u);
    QWidget* card = openLivePatternPreview();
    ASSERT_NE(card, nullptr);
    QWidget* top = card->window();
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) top->grab().save(dir + "/freeform-live-preview.png");

    const QRect bar(card->mapTo(top, QPoint(0, 0)), card->size());
    const QRect area(canvas->mapTo(top, QPoint(0, 0)), canvas->size());
    EXPECT_LE(bar.width(), 560);
    EXPECT_LE(bar.height(), area.height() / 2) << "the bar leaves most of the canvas free";
    EXPECT_LE(double(bar.width()) * bar.height(), 0.3 * area.width() * area.height());
    EXPECT_GE(bar.bottom(), area.bottom() - 40) << "at the foot of the canvas";
    // The corners of the plot above the bar are the canvas's, for the pointer too.
    int free = 0;
    for (const PlanePoint& corner : v) {
        const QPoint at = canvas->mapTo(top, onCanvas(corner.x, corner.y));
        if (at.y() >= bar.top()) continue;
        ++free;
        // Once the automatic division panel has slid away.
        QWidget* hit = nullptr;
        EXPECT_TRUE(quillmark::testing::pumpUntil(
            [&] {
                hit = top->childAt(at);
                return hit == canvas || (hit && canvas->isAncestorOf(hit));
            },
            3000))
            << "covered by " << (hit ? hit->metaObject()->className() : "nothing");
    }
    EXPECT_GE(free, 1) << "the plot shows above the bar";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-close")));
}

// A toast too long for its layer is a pill as wide as the layer less 28, with corners rounded
// by 18; the project sheet's grab handle is a 34 × 4 bar.
TEST_F(FreeformDialogToasts, ALongToastIsAPillAsWideAsTheLayerLess28) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    QString longText;
    while (longText.size() < 400) longText += QStringLiteral("একটি অনেক লম্বা বার্তা ");
    ws->showToast(longText.toStdString());
    quillmark::testing::pumpTurns(6);
    const WorkspaceToastLayer* layer = nullptr;
    for (auto* candidate : screen->findChildren<WorkspaceToastLayer*>()) {
        if (candidate->drawsToasts()) layer = candidate;
    }
    ASSERT_NE(layer, nullptr);
    QWidget* top = canvas->window();
    const QImage shot = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) shot.save(dir + "/freeform-long-toast.png");
    const QRgb slate = qRgb(0x1E, 0x29, 0x3B);
    // The pill's rows: where the slate fill runs longest.
    int first = -1, last = -1, left = shot.width(), right = -1;
    for (int y = 0; y < shot.height() / 2; ++y) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) != slate) continue;
            ++run;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (run < 200) continue;
        if (first < 0) first = y;
        last = y;
    }
    ASSERT_GE(first, 0) << "no toast drawn";
    const QPoint origin = layer->mapTo(top, QPoint(0, 0));
    EXPECT_EQ(right - left + 1, layer->width() - 28);
    EXPECT_EQ(left - origin.x(), 14);
    // Rounded by 18: three rows below the top edge the fill starts about 7 in from the side.
    const int y3 = first + 3;
    EXPECT_NE(shot.pixel(left + 7, y3), slate);
    EXPECT_EQ(shot.pixel(left + 9, y3), slate);
    EXPECT_NE(shot.pixel(left + 7, last - 3), slate);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-project")));
    QWidget* sheet = testing::waitShown<QWidget>(QStringLiteral("project-sheet-dialog"));
    ASSERT_NE(sheet, nullptr);
    quillmark::testing::pumpTurns(40);
    QTest::qWait(350);
    quillmark::testing::pumpTurns(10);
    QWidget* handle = testing::findShown<QWidget>(QStringLiteral("workspace-sheet-handle"));
    ASSERT_NE(handle, nullptr);
    QWidget* card = handle->parentWidget();
    const QImage sheetShot = card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The handle's columns: those where it tints the white card, its rounded ends included.
    const QRect at = handle->geometry();
    int handleLeft = sheetShot.width(), handleRight = -1;
    for (int x = at.left() - 10; x <= at.right() + 10; ++x) {
        for (int y = at.top(); y <= at.bottom(); ++y) {
            if (sheetShot.pixel(x, y) == qRgb(255, 255, 255)) continue;
            handleLeft = std::min(handleLeft, x);
            handleRight = std::max(handleRight, x);
        }
    }
    EXPECT_EQ(handleRight - handleLeft + 1, 34);
    EXPECT_EQ(at.height(), 4);
}

}  // namespace
}  // namespace quillmark::freeform
