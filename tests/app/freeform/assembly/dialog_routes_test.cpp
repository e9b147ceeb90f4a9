// Every dialog the divider opens finds the navigator it opens in, also when the control that
// asked for it gave no screen (a command run without a context, or from a panel that closed
// before its action ran): each opens over the workspace's own screen instead of failing.

#include <gtest/gtest.h>

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <any>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/project/start_action_tile.h"
#include "shell/icons/font_icon.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpUntil;
using testing::AssembledDividerPage;
using testing::findShown;

// Drives the assembled page to its dialogs and checks that they show inside the page's own window,
// along with some of the pixels they paint. A test opens the page first, brings the document to
// the state it needs, such as a division, a road or a solved outline, then opens dialogs by
// command or by click and looks them up by key. Dialogs come and go over turns of the event loop,
// so their state is polled rather than read at once. A fatal failure inside a helper returns only
// from that helper, hence the ASSERT_NO_FATAL_FAILURE wrappers, which also end the test.
class DividerDialogRoutes : public AssembledDividerPage {
  protected:
    // The index of the drawn road in the document's sub-plot list.
    int roadItem() const {
        const auto& items = ws->document().subPlots;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The first road in list order wins: with two other records ahead of it the result is
            // 2.
            if (std::holds_alternative<RoadRecord>(items[i])) return static_cast<int>(i);
        }
        // No road in the list; the caller checks for this before using the index.
        return -1;
    }
    quillmark::testing::ScriptedNative native;
};

TEST_F(DividerDialogRoutes, EachDialogOpensOverTheWorkspaceScreenWithoutAContext) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(
        divideInThree({QStringLiteral("রহিম"), QStringLiteral("করিম"), QStringLiteral("জামাল")}));
    ASSERT_NO_FATAL_FAILURE(drawRoad());
    // Kept as an int because std::any remembers the exact type: the same number stored as
    // std::size_t would not come out through any_cast<int>.
    const int road = roadItem();
    ASSERT_GE(road, 0);
    EXPECT_NE(workspaceDialogHost(*ws), nullptr) << "the page names itself as the dialog host";

    struct Case {
        const char* command;
        // Left empty by {} for commands that take nothing. The export formats are spelled as
        // std::string, since a bare literal would be stored as a const char*.
        std::any argument;
        const char* shown;  // the key of what opens
    };
    // All cases run in turn on the same page and document, so each one must leave no dialog behind
    // for the next.
    const std::vector<Case> cases = {
        {"survey.export", std::string("acad"), "survey-export-sheet"},
        {"survey.export", std::string("csv"), "survey-export-sheet"},
        {"survey.openHub", {}, "survey-hub"},
        {"print.openHub", {}, "print-hub"},
        {"projects.openSheet", {}, "project-sheet-dialog"},
        {"projects.reset", {}, "reset-dialog"},
        {"settings.open", {}, "settings-sheet"},
        {"mouza.openViewSettings", {}, "mouza-view-settings-dialog"},
        {"maps.openLayers", {}, "map-layers-dialog"},
        {"partition.openReport", {}, "partition-report"},
        {"annotations.openTextTool", {}, "text-annotation-panel"},
        {"roads.openMenu", road, "workspace-menu-panel"},
        {"road-sheet.width", road, "road-width-single"},
        {"road-sheet.shorten", road, "road-cut-single"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " -> " + c.shown);
        ASSERT_TRUE(ws->hasCommand(c.command));
        // The nullptr is the missing context this test is about. A throw becomes a failure with
        // its message under the trace of the case, and FAIL returns, so the remaining cases do not
        // run.
        try {
            (void)ws->runCommand(c.command, nullptr, c.argument);
        } catch (const std::exception& error) {
            FAIL() << "threw: " << error.what();
        }
        EXPECT_TRUE(pumpUntil([&] {
            return findShown<QWidget>(QString::fromLatin1(c.shown)) != nullptr;
        })) << toastTexts();
        // Same key, narrower type: the widget was just found as a QWidget, and must not turn out
        // to be a QDialog.
        EXPECT_EQ(findShown<QDialog>(QString::fromLatin1(c.shown)), nullptr)
            << "a route of the navigator, not a window of its own";
        closeDialogs();
        // Waiting for it to go matters where neighbours share a key: the second survey.export case
        // could otherwise find the first one's sheet and pass without opening its own.
        ASSERT_TRUE(
            pumpUntil([&] { return findShown<QWidget>(QString::fromLatin1(c.shown)) == nullptr; }));
    }
}

// The start page's choices carry the icons of the icon font, painted as glyphs at the tile's
// left: each tile's icon box shows the same pixels as the named glyph on the tile's fill.
TEST_F(DividerDialogRoutes, TheStartPagesChoicesPaintTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ws->setPhase(FreeformWorkflow::start);
    const std::vector<std::pair<const char*, const char*>> tiles = {
        {"start-create-project", "add"}, {"start-load-project", "folder_open"},
        {"start-card-manual", "edit"},   {"start-card-land", "square_foot"},
        {"start-card-primer", "map"},    {"start-card-primer-2", "layers"},
    };
    // Pictures are saved only when QM_SHOT_DIR is set; the checks do not depend on it.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        testing::waitShown<StartActionTile>(QStringLiteral("start-card-manual"));
        screen->window()->grab().save(dir + "/freeform-start-page.png");
    }
    for (const auto& [key, glyph] : tiles) {
        SCOPED_TRACE(key);
        auto* tile = testing::waitShown<StartActionTile>(QLatin1String(key));
        ASSERT_NE(tile, nullptr);
        const int side = StartActionTile::kIconSize;
        // Starts 14 in from the left and is centred in height: a tile 64 high with a side of 24
        // would put the top at 20.
        const QRect box(14, (tile->height() - side) / 2, side, side);
        const QImage shown = tile->grab().toImage().copy(box).convertToFormat(QImage::Format_RGB32);
        QImage expected(box.size(), QImage::Format_RGB32);
        // The same ground as the tile, so that the glyph's soft edges blend to the same colours in
        // both images.
        expected.fill(tile->fillColour());
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&expected);
            namedFontIcon(glyph, tile->iconColour(), side).paint(&painter, expected.rect());
        }
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QColor a = shown.pixelColor(x, y);
                const QColor b = expected.pixelColor(x, y);
                if (b != tile->fillColour()) ++inked;
                // The three channel differences are summed: 30 each makes 90 and still passes, 31
                // each makes 93 and counts as differing.
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    90)
                    ++differing;
            }
        }
        EXPECT_GT(inked, 20) << "the glyph draws nothing";
        // Measured against the glyph's own pixels, not the whole box, which is mostly fill: 100
        // inked pixels allow at most 19 differing.
        EXPECT_LT(differing, inked / 5) << differing << " of " << inked;
    }
    // The land card's how-to opens as a dialog of the page, not as a window of its own, and its
    // back button closes it.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("start-card-land")));
    // A QPointer turns null if the dialog is deleted on closing, so the last check can ask for
    // deleted or hidden without touching a dead widget.
    QPointer<QWidget> howTo = testing::waitShown<QWidget>(QStringLiteral("land-howto"));
    ASSERT_NE(howTo, nullptr);
    EXPECT_EQ(howTo->window(), screen->window());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("land-howto-back")));
    EXPECT_TRUE(pumpUntil([&] { return !howTo || !howTo->isVisible(); }));
}

TEST_F(DividerDialogRoutes, TheHeadersProjectAndResetButtonsOpenRoutesOfThePage) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // Gives the document work, which the reset steps at the end need in order to show it kept and
    // then cleared.
    ASSERT_NO_FATAL_FAILURE(solveTriangle());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-project")));
    QWidget* sheet = testing::waitShown<QWidget>(QStringLiteral("project-sheet-dialog"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->window(), screen->window()) << "opened on the page's own navigator";
    EXPECT_NE(framework::findByKey<QWidget>(sheet, QStringLiteral("project-sheet")), nullptr);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        sheet->grab().save(dir + "/freeform-project-sheet.png");
    // Each of its buttons carries its icon; the main one is filled in the tool's dark green.
    for (const char* key : {"project-save-current", "project-export-file", "project-import-file",
                            "project-sample-0"}) {
        auto* button = framework::findByKey<QPushButton>(sheet, QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
    }
    // The loop above has already asserted that this button exists, so the result is used directly.
    const QImage saveImage =
        framework::findByKey<QPushButton>(sheet, QStringLiteral("project-save-current"))
            ->grab()
            .toImage();
    // Sampled near the left end at half height, to meet the plain fill rather than icon or text: x
    // is 30 on a button 300 wide.
    EXPECT_EQ(saveImage.pixelColor(saveImage.width() / 10, saveImage.height() / 2),
              QColor(0x10, 0x3D, 0x32));
    closeDialogs();
    ASSERT_TRUE(pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("project-sheet-dialog")) == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-reset")));
    QWidget* reset = testing::waitShown<QWidget>(QStringLiteral("reset-dialog"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->window(), screen->window());
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        reset->grab().save(dir + "/freeform-reset-dialog.png");
    // Its restart sign is a drawn glyph in red, not a character, and each action carries its icon.
    auto* badge = framework::findByKey<QLabel>(reset, QStringLiteral("reset-badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->text().isEmpty()) << badge->text().toStdString();
    const QImage badgeImage = badge->grab().toImage();
    int red = 0;
    for (int y = 0; y < badgeImage.height(); ++y) {
        for (int x = 0; x < badgeImage.width(); ++x) {
            const QColor c = badgeImage.pixelColor(x, y);
            // Strong red only: (220, 38, 38) counts, while a pale edge pixel such as (240, 150,
            // 150) does not.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        }
    }
    EXPECT_GT(red, 20);
    for (const char* key : {"reset-download", "reset-confirm"}) {
        auto* action = framework::findByKey<QPushButton>(reset, QLatin1String(key));
        ASSERT_NE(action, nullptr) << key;
        EXPECT_FALSE(action->icon().isNull()) << key;
    }
    const QImage confirmImage =
        framework::findByKey<QPushButton>(reset, QStringLiteral("reset-confirm"))->grab().toImage();
    EXPECT_EQ(confirmImage.pixelColor(confirmImage.width() / 8, confirmImage.height() / 2),
              QColor(0xDC, 0x26, 0x26));
    // Cancelling keeps the work; confirming clears it back to the start page.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("reset-cancel")));
    ASSERT_TRUE(
        pumpUntil([&] { return findShown<QWidget>(QStringLiteral("reset-dialog")) == nullptr; }));
    EXPECT_TRUE(ws->document().hasWork());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-reset")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("reset-confirm")));
    // Both conditions sit in one poll, so it passes only once the phase and the document agree.
    EXPECT_TRUE(pumpUntil([&] {
        return ws->phase() == FreeformWorkflow::start && !ws->document().hasWork();
    })) << toastTexts();
}

// Goes by clicks instead of a command: the header opens the project sheet and that sheet's own
// button leads on. Both ends are checked, the export sheet shown and the project sheet gone.
TEST_F(DividerDialogRoutes, TheProjectSheetsDxfButtonOpensTheExportSheet) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(
        divideInThree({QStringLiteral("রহিম"), QStringLiteral("করিম"), QStringLiteral("জামাল")}));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("header-project")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("project-export-dxf")));
    EXPECT_NE(testing::waitShown<QWidget>(QStringLiteral("survey-export-sheet")), nullptr);
    // The sheet's route was closed before the export sheet opened; it is gone once its closing
    // transition has run.
    EXPECT_TRUE(pumpUntil([&] {
        return findShown<QWidget>(QStringLiteral("project-sheet-dialog")) == nullptr;
    })) << "the project sheet closed first";
}

}  // namespace
}  // namespace quillmark::freeform
