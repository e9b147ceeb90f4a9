// The map tools over the canvas of the divider as the program assembles it: shown while the
// user draws or looks at the result, opened and closed by clicks, out of the way while sides are
// measured and while the plot is divided.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "freeform/maps/map_tools_panel.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpUntil;
using testing::AssembledDividerPage;
using testing::findShown;

class MapOverlayPage : public AssembledDividerPage {
  protected:
    bool shownNow(const char* key) {
        return findShown<QWidget>(QString::fromLatin1(key)) != nullptr;
    }
    bool becomes(const char* key, bool shown) {
        return pumpUntil([&] { return shownNow(key) == shown; });
    }
};

TEST_F(MapOverlayPage, TheMapToolsFollowThePhaseAndOpenAndCloseByClicks) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_TRUE(becomes("map-tools-toggle", true)) << "the collapsed pill shows while drawing";
    {
        // The frame builds its overlays again on every change: read the pill at once.
        auto* toggle = findShown<ToolPill>(QStringLiteral("map-tools-toggle"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->spec().label, QStringLiteral("ম্যাপ টুল"));
        EXPECT_FALSE(toggle->badge().has_value()) << "no map layer yet";
        // It sits at the lower right of the canvas.
        const QPoint corner =
            toggle->mapTo(canvas->window(), QPoint(toggle->width(), toggle->height()));
        const QPoint canvasCorner =
            canvas->mapTo(canvas->window(), QPoint(canvas->width(), canvas->height()));
        EXPECT_GT(corner.x(), canvasCorner.x() - 40);
        EXPECT_GT(corner.y(), canvasCorner.y() - 40);
    }

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-tools-toggle")));
    EXPECT_TRUE(becomes("map-tool-import", true));
    EXPECT_TRUE(shownNow("map-tools-close"));
    EXPECT_FALSE(shownNow("map-tools-toggle"));
    // Without a map layer there is nothing to scale, calibrate or list.
    EXPECT_FALSE(shownNow("map-tool-scale"));
    EXPECT_FALSE(shownNow("map-tool-calibrate"));
    EXPECT_FALSE(shownNow("map-tool-layers"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-tools-close")));
    EXPECT_TRUE(becomes("map-tools-toggle", true));
    EXPECT_FALSE(shownNow("map-tool-import"));

    // Measuring the sides: the tools give way.
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40", "50"}));
    EXPECT_TRUE(becomes("map-tools-toggle", false));

    // On the result they are back, as the user left them.
    QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == FreeformWorkflow::result; }));
    if (auto* ok = findShown<QAbstractButton>(QStringLiteral("font-bar-ok")))
        QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(becomes("map-tools-toggle", true));

    // Dividing: gone again.
    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == FreeformWorkflow::partition; }));
    EXPECT_TRUE(becomes("map-tools-toggle", false));
}

}  // namespace
}  // namespace quillmark::freeform
