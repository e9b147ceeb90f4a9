// The Map Scrubber screen's plain arithmetic and texts: the preview's fit, zoom, pinch and
// divider, the recipe history's limit, and the size, pixel-count, DPI and colour-code texts.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/map_scrubber/scr_cards.h"
#include "tools/map_scrubber/scr_screen_state.h"
#include "tools/map_scrubber/scr_tool_sheet.h"

namespace quillmark::mapscrubber {
namespace {

// Exercises the preview's view state as plain values, then the recipe history, the text helpers
// and two painted widgets. A view needs a viewport size and a fit before its percentages mean
// anything, because 100 percent is the fitted zoom and the limits are worked out from it. The
// tests that zoom therefore fit first, directly or through a layout. The widget tests grab a
// painted image and judge its pixels.
ScrPreviewView viewOf(double w, double h) {
    ScrPreviewView view;
    view.viewportSize = QSizeF(w, h);
    return view;
}

}  // namespace

TEST(ScrPreviewView, FitsTheLargePageWithAMarginAndNeverEnlargesASmallOne) {
    ScrPreviewView large = viewOf(800, 600);
    ASSERT_TRUE(large.fit(QSizeF(4000, 3000), 1.0));
    // The margin is 14 on each side. Width would allow (800 - 28) / 4000 = 0.193 and height (600 -
    // 28) / 3000 = 0.1907, and the smaller one wins so that the whole page shows.
    EXPECT_NEAR(large.zoom, 572.0 / 3000.0, 1e-12);
    EXPECT_EQ(large.fitZoom, large.zoom);
    EXPECT_EQ(large.zoomPercent(), 100);
    EXPECT_FALSE(large.needsFit);
    // Centred: equal space left and right, and top and bottom.
    EXPECT_NEAR(large.offset.x() * 2 + 4000 * large.zoom, 800, 1e-9);
    EXPECT_NEAR(large.offset.y(), 14, 1e-9);
    // The upper limit is four screen pixels for one page pixel, written as a percentage of the
    // fit: 4 / 0.1907 * 100 is about 2097.9.
    EXPECT_NEAR(large.maxZoomPercent(1.0), 4 / large.fitZoom * 100, 1e-9);
    EXPECT_GT(large.maxZoomPercent(1.0), 2097);

    // There is room to enlarge this page about 2.5 times, yet the zoom stays at 1 and the spare
    // space is shared: (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200. Four times the page would
    // be 400 percent, but the limit here is the higher 800.
    ScrPreviewView small = viewOf(800, 600);
    ASSERT_TRUE(small.fit(QSizeF(300, 200), 1.0));
    EXPECT_EQ(small.zoom, 1.0);
    EXPECT_EQ(small.offset, QPointF(250, 200));
    EXPECT_EQ(small.maxZoomPercent(1.0), 800);
}

TEST(ScrPreviewView, AnEmptyOrTinyViewportKeepsTheFitDueOrFallsBackToOne) {
    ScrPreviewView empty = viewOf(0, 600);
    // Without a width there is nothing to fit to. The flag stays set, so a later layout with a
    // real size can still do the fit.
    EXPECT_FALSE(empty.fit(QSizeF(100, 100), 1.0));
    EXPECT_TRUE(empty.needsFit);
    // The two margins take 28 of a width of 20, which leaves no room to compute a zoom from, so 1
    // is used.
    ScrPreviewView tiny = viewOf(20, 600);
    ASSERT_TRUE(tiny.fit(QSizeF(100, 100), 1.0));
    EXPECT_EQ(tiny.zoom, 1.0);
}

TEST(ScrPreviewView, ZoomButtonsStepAboutTheCentreWithinTheirLimits) {
    ScrPreviewView view = viewOf(800, 600);
    view.fit(QSizeF(4000, 3000), 1.0);
    const QPointF centre(400, 300);
    // Undoes the drawing transform, in which a page point lands at offset + point * zoom. The same
    // page point must sit under the centre after both steps.
    const QPointF pageUnderCentre = (centre - view.offset) / view.zoom;
    view.zoomToPercent(view.zoomPercent() + 20, 1.0);
    view.zoomToPercent(view.zoomPercent() + 20, 1.0);
    EXPECT_EQ(view.zoomPercent(), 140);
    const QPointF after = (centre - view.offset) / view.zoom;
    EXPECT_NEAR(after.x(), pageUnderCentre.x(), 1e-9);
    EXPECT_NEAR(after.y(), pageUnderCentre.y(), 1e-9);

    // Requests below 30 land on 30, including the step down from 40. The 5000 stops at the limit
    // of about 2097.9, which is shown rounded as 2098.
    const struct {
        double asked;
        int shown;
    } cases[] = {{40 - 20, 30}, {10, 30}, {5000, 2098}, {250, 250}};
    for (const auto& c : cases) {
        view.zoomToPercent(c.asked, 1.0);
        EXPECT_EQ(view.zoomPercent(), c.shown) << c.asked;
    }
}

TEST(ScrPreviewView, PinchAndDragShareTheLowerLimitAndADragMovesWithThePointer) {
    ScrPreviewView view = viewOf(800, 600);
    view.fit(QSizeF(4000, 3000), 1.0);
    const QPointF start = view.offset;
    // The scale passed to an update is a factor on the zoom, so 1.0 is a pure drag and the offset
    // moves exactly as far as the pointer, by 30 and -10.
    view.gestureStart(QPointF(100, 100));
    view.gestureUpdate(QPointF(130, 90), 1.0, 1.0);
    EXPECT_NEAR(view.offset.x(), start.x() + 30, 1e-9);
    EXPECT_NEAR(view.offset.y(), start.y() - 10, 1e-9);
    view.gestureStart(QPointF(400, 300));
    view.gestureUpdate(QPointF(400, 300), 0.01, 1.0);
    EXPECT_EQ(view.zoomPercent(), 30);
    // The pinch before ended at 30 percent, so a factor of 1000 asks for 30,000 percent and is
    // held at the upper limit.
    view.gestureStart(QPointF(400, 300));
    view.gestureUpdate(QPointF(400, 300), 1000, 1.0);
    EXPECT_NEAR(view.zoom, view.fitZoom * view.maxZoomPercent(1.0) / 100, 1e-12);
}

TEST(ScrPreviewView, ResizingKeepsTheZoomUnlessAFitIsDue) {
    ScrPreviewView view;
    view.layout(QSizeF(800, 600), QSizeF(4000, 3000), 1.0);  // the first size fits
    view.zoomToPercent(160, 1.0);
    const double zoom = view.zoom;
    view.layout(QSizeF(900, 700), QSizeF(4000, 3000), 1.0);
    EXPECT_EQ(view.zoom, zoom);
    view.needsFit = true;
    // The size is the same as in the call before, so the flag alone brings the new fit. That fit
    // is (900 - 28) / 4000 = 0.218, against 1.6 * 0.1907 = 0.305 kept until now.
    view.layout(QSizeF(900, 700), QSizeF(4000, 3000), 1.0);
    EXPECT_EQ(view.zoomPercent(), 100);
    EXPECT_NE(view.zoom, zoom);
}

TEST(ScrPreviewView, TheDividerStaysBetweenTwoAndNinetyEightPercent) {
    ScrPreviewView view = viewOf(500, 400);
    // The split is a fraction of the viewport's width and is stored already limited. The overshoot
    // of -1000 is therefore forgotten, and the next drag adds 100 / 500 = 0.2 to 0.02.
    view.dragDivider(-1000);
    EXPECT_DOUBLE_EQ(view.split, 0.02);
    view.dragDivider(100);
    EXPECT_DOUBLE_EQ(view.split, 0.22);
    view.dragDivider(5000);
    EXPECT_DOUBLE_EQ(view.split, 0.98);
}

TEST(ScrRecipeHistory, KeepsTheNewestHundredAndAPushEmptiesRedo) {
    ScrRecipeHistory history;
    ScrRecipe recipe;
    // The DPI numbers the pushes from 100 to 200. The 101st drops the oldest, so the front of the
    // list becomes 101.
    for (int i = 0; i < 101; ++i) {
        recipe = recipe.copyWith([&] {
            mapfolders::ScrRecipeChanges c;
            c.dpi = 100 + i;
            return c;
        }());
        history.push(recipe);
    }
    ASSERT_EQ(history.undo.size(), 100u);
    EXPECT_EQ(history.undo.front().dpi, 101);
    // Filled by hand, so that the push below has something to empty.
    history.redo.push_back(recipe);
    history.push(recipe);
    EXPECT_TRUE(history.redo.empty());
}

TEST(ScrTexts, FileSizesPixelCountsAndDpi) {
    // Zero and negative sizes both read as "0 KB", and plain bytes are shown up to 1023. GB is the
    // largest unit, so three times 1024 GB stays 3072.0 GB.
    const struct {
        long long bytes;
        const char* text;
    } sizes[] = {{0, "0 KB"},
                 {-5, "0 KB"},
                 {1023, "1023 B"},
                 {1536, "1.5 KB"},
                 {5LL * 1024 * 1024, "5.0 MB"},
                 {3LL * 1024 * 1024 * 1024 * 1024, "3072.0 GB"}};
    for (const auto& c : sizes) EXPECT_EQ(formatFileSize(c.bytes), c.text) << c.bytes;

    const struct {
        long long value;
        const char* text;
    } counts[] = {
        {0, "0"}, {999, "999"}, {12345, "12,345"}, {12480, "12,480"}, {1000000, "1,000,000"}};
    for (const auto& c : counts) EXPECT_EQ(formatGroupedInt(c.value), c.text) << c.value;

    // A remainder too small to show disappears together with its decimals, while a real fraction
    // such as 299.5 is kept.
    const struct {
        double dpi;
        const char* text;
    } dpis[] = {{300.004, "300"}, {299.5, "299.5"}, {96.4, "96.4"}, {150, "150"}};
    for (const auto& c : dpis) EXPECT_EQ(formatDpiText(c.dpi), c.text) << c.dpi;
}

TEST(ScrTexts, TheColourCodeKeepsHexDigitsOnlyAndReadsBengaliDigits) {
    quillmark::testing::ensureApp();
    // Bengali digits turn into ASCII ones, other characters such as G and # are dropped, and the
    // case of the letters stays as typed.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"১২৩abc", "123abc"}, {"12G4", "124"}, {"#FfA0", "FfA0"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(filterColourCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept))
            << c.typed;
    }
}

TEST(ScrInputAcceptance, EachInputKindOffersItsTypesAndRefusalText) {
    EXPECT_EQ(acceptanceOf(ScrInput::pdf).mimeTypes, std::vector<std::string>{"application/pdf"});
    EXPECT_EQ(acceptanceOf(ScrInput::image).extensions,
              (std::vector<std::string>{"jpg", "jpeg", "png", "tif", "tiff"}));
    EXPECT_STREQ(acceptanceOf(ScrInput::image).refusal, "অনুগ্রহ করে JPG অথবা PNG ছবি নির্বাচন করুন।");
}

}  // namespace quillmark::mapscrubber

namespace quillmark::mapscrubber {

// A chip's colours glide to their new look when its choice changes, and end in the dark fill
// with the white label of a chosen chip.
TEST(ScrOptionChip, ItsColoursGlideToTheChosenLook) {
    quillmark::testing::KitWindow window(QSize(400, 200), true);
    auto* chip = window.place(new OptionChip(QStringLiteral("১৬ ইঞ্চি"), nullptr, false));
    quillmark::testing::pumpTurns();
    // The shade runs from 0 for the plain look to 1 for the chosen one. The waits below compare
    // exactly, so a glide has to end on precisely those values.
    EXPECT_EQ(chip->selectedShade(), 0.0);
    chip->setSelected(true);
    // Nothing has moved before the first frame of the glide.
    EXPECT_LT(chip->selectedShade(), 1.0);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return chip->selectedShade() == 1.0; }));
    const QImage painted = chip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Sampled near the left edge at mid height, where the chip's fill shows.
    const QColor fill = painted.pixelColor(10, painted.height() / 2);
    EXPECT_LT(fill.lightness(), 60) << fill.name().toStdString();
    chip->setSelected(false);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return chip->selectedShade() == 0.0; }));
    const QImage plain = chip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(plain.pixelColor(10, plain.height() / 2), QColor(Qt::white));
}

// A colour field's label takes at most two lines: a label longer than that ends its second line
// with an ellipsis instead of running past the field's top and bottom edges.
TEST(ScrColourField, ALongLabelKeepsToTwoLinesInsideTheField) {
    const QString longLabel = QString::fromUtf8(
        "ব্যাকগ্রাউন্ড ও লাইনের রং আপনার পছন্দ মতো এখানে বেছে নিন এবং আবার দেখুন");
    for (const QString& label : {longLabel, QString::fromUtf8("ম্যাপ/লাইন")}) {
        ScrColourField field(label, QStringLiteral("scr-colour-probe"), nullptr);
        field.resize(130, 44);
        const QImage image = field.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Rows of the label's column (left of the sample) that hold dark ink.
        std::vector<bool> inked(static_cast<std::size_t>(image.height()), false);
        for (int y = 0; y < image.height(); ++y) {
            // In an image 130 pixels wide this scans columns 9 to 91, which leaves out the frame
            // on the left and the colour sample on the right.
            for (int x = 9; x < image.width() - 9 - 24 - 5; ++x) {
                if (qGray(image.pixel(x, y)) < 140) inked[static_cast<std::size_t>(y)] = true;
            }
        }
        // A line of text is a run of inked rows. It is counted at its first row, where the row
        // above is blank or does not exist, so ink in rows 10 to 18 and 24 to 32 gives 2.
        int bands = 0;
        for (std::size_t y = 0; y < inked.size(); ++y) {
            if (inked[y] && (y == 0 || !inked[y - 1])) ++bands;
        }
        EXPECT_GE(bands, 1) << label.toStdString();
        EXPECT_LE(bands, 2) << label.toStdString();
        // Clear of the rounded frame's top and bottom: no line cut off at an edge.
        for (int y : {1, 2, 3, image.height() - 4, image.height() - 3, image.height() - 2})
            EXPECT_FALSE(inked[static_cast<std::size_t>(y)]) << label.toStdString() << " row " << y;
    }
}

}  // namespace quillmark::mapscrubber
