// Map Splice's erasing, crop and selection tools on the screen: the rail and the panel each tool
// shows, brush strokes and pen polygons as masks of the erase targets (one undo step each), the
// selection's erase and the workspace crop, the crop of one sheet, and the erase method dialog.
#include <QImage>

#include "map_splice_rest_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceToolsTest : public MapSpliceRestFixture {};

const char* const kPanels[] = {"splice-eraser-panel",      "splice-pen-panel",
                               "splice-area-panel",        "splice-sheet-crop-panel",
                               "splice-export-crop-panel", "splice-arrow-panel",
                               "splice-legend-panel",      "splice-guide-panel"};

TEST_F(MapSpliceToolsTest, EachToolShowsItsOwnPanelAndNoOther) {
    SpliceWorkspace& s = workspace();
    struct Case {
        SplTool tool;
        const char* panel;
    };
    const std::vector<Case> cases = {
        {SplTool::brush, "splice-eraser-panel"},
        {SplTool::pen, "splice-pen-panel"},
        {SplTool::crop, "splice-area-panel"},
        {SplTool::select, "splice-area-panel"},
        {SplTool::sheetCrop, "splice-sheet-crop-panel"},
        {SplTool::exportCrop, "splice-export-crop-panel"},
        {SplTool::arrow, "splice-arrow-panel"},
        {SplTool::legend, "splice-legend-panel"},
        {SplTool::move, nullptr},
    };
    for (const Case& c : cases) {
        s.setToolForTest(c.tool);
        pumpTurns();
        for (const char* panel : kPanels) {
            const bool expected = c.panel && std::string(panel) == c.panel;
            EXPECT_EQ(control<QWidget>(panel) != nullptr, expected)
                << static_cast<int>(c.tool) << " " << panel;
        }
    }
    // The arrow panel's close goes back to moving.
    s.setToolForTest(SplTool::arrow);
    pumpTurns();
    EXPECT_EQ(control("splice-arrow-close")->toolTip(), u("বন্ধ করুন"));
    click("splice-arrow-close");
    EXPECT_EQ(s.tool(), SplTool::move);
}

// Each tool's panel stands raised over the canvas in the sheet tools' card: a shadow under its
// lower edge, its buttons the tools' 38-high action buttons.
TEST_F(MapSpliceToolsTest, ToolPanelsAreRaisedCardsWithTheToolsActionButtons) {
    SpliceWorkspace& s = workspace();
    struct Case {
        SplTool tool;
        bool selection;
        const char* panel;
        std::vector<const char*> buttons;
    };
    const std::vector<Case> cases = {
        {SplTool::brush,
         false,
         "splice-eraser-panel",
         {"splice-eraser-undo", "splice-eraser-redo"}},
        {SplTool::pen, false, "splice-pen-panel", {"splice-pen-undo", "splice-pen-confirm"}},
        {SplTool::crop, true, "splice-area-panel", {"splice-area-crop"}},
        {SplTool::select,
         true,
         "splice-area-panel",
         {"splice-area-erase", "splice-area-save-jpg", "splice-area-desk-store",
          "splice-area-desk-open"}},
        {SplTool::sheetCrop, false, "splice-sheet-crop-panel", {"splice-sheet-crop-confirm"}},
        {SplTool::exportCrop,
         false,
         "splice-export-crop-panel",
         {"splice-export-crop-cancel", "splice-export-crop-confirm"}},
        {SplTool::arrow, false, "splice-arrow-panel", {}},
        {SplTool::legend,
         false,
         "splice-legend-panel",
         {"splice-legend-smaller", "splice-legend-larger", "splice-legend-confirm"}},
    };
    for (const Case& c : cases) {
        s.setToolForTest(c.tool);
        pumpTurns();
        if (c.selection) drag({{10, 10}, {120, 80}});
        QWidget* panel = control<QWidget>(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        QWidget* canvas = panel->parentWidget();
        ASSERT_NE(canvas, nullptr) << c.panel;
        const QImage shown = canvas->grab().toImage();
        const QRect frame = panel->geometry();
        // Beside the card's left edge, at its middle, against the open canvas above the card.
        ASSERT_GE(frame.left(), 3) << c.panel;
        ASSERT_GE(frame.top(), 40) << c.panel;
        const int x = frame.left() - 2;
        const QColor beside = shown.pixelColor(x, frame.center().y());
        const QColor ground = shown.pixelColor(x, frame.top() - 36);
        EXPECT_LT(beside.lightness() + 4, ground.lightness())
            << c.panel << " casts no shadow: " << beside.name().toStdString() << " beside "
            << ground.name().toStdString();
        for (const char* key : c.buttons) {
            QPushButton* button = control(key);
            ASSERT_NE(button, nullptr) << key;
            EXPECT_GE(button->height(), 38) << key;
        }
    }
    // The legend's size steps carry their minus and plus glyphs beside the text.
    s.setToolForTest(SplTool::legend);
    pumpTurns();
    EXPECT_FALSE(control("splice-legend-smaller")->icon().isNull());
    EXPECT_EQ(control("splice-legend-smaller")->property("iconName").toString(), u("remove"));
    EXPECT_EQ(control("splice-legend-larger")->property("iconName").toString(), u("add"));
    // A step that cannot run is a disabled button.
    s.setToolForTest(SplTool::pen);
    pumpTurns();
    EXPECT_FALSE(control("splice-pen-undo")->isEnabled());
}

TEST_F(MapSpliceToolsTest, RailButtonsResetTheToolsAndSelectClearsTheEraseTarget) {
    SpliceWorkspace& s = workspace();
    s.applyEraseTargetChoice({false, 2});
    tap({10, 10});
    ASSERT_EQ(s.draftPoints().size(), 1u);
    EXPECT_TRUE(control("splice-rail-erase")->isChecked());

    struct Case {
        const char* key;
        SplTool tool;
    };
    for (const Case& c : std::vector<Case>{{"splice-rail-crop", SplTool::crop},
                                           {"splice-rail-sheet-crop", SplTool::sheetCrop},
                                           {"splice-rail-select", SplTool::select}}) {
        click(c.key);
        EXPECT_EQ(s.tool(), c.tool) << c.key;
        EXPECT_TRUE(s.draftPoints().empty()) << c.key;
        EXPECT_TRUE(control(c.key)->isChecked()) << c.key;
        EXPECT_FALSE(control("splice-rail-erase")->isChecked()) << c.key;
    }
    // Crop and sheet crop keep the erase target; select clears it.
    EXPECT_FALSE(s.eraseSheetId());
}

TEST_F(MapSpliceToolsTest, TheEraserTitleNamesItsTarget) {
    SpliceWorkspace& s = workspace();
    s.applyEraseTargetChoice({true, std::nullopt});
    pumpTurns();
    EXPECT_EQ(textOf("splice-eraser-title"), u("ইরেজার · সকল ম্যাপ"));
    s.applyEraseTargetChoice({true, 2});
    pumpTurns();
    EXPECT_EQ(textOf("splice-eraser-title"),
              u("ইরেজার · ") + QString::fromStdString(s.project().findSheet(2)->name));
    // The target sheet deleted: nothing after the dot, and the eraser has nothing to work on.
    s.updateProject([](SpliceProject& p) { removeSheet(p, 2); });
    pumpTurns();
    EXPECT_EQ(textOf("splice-eraser-title"), u("ইরেজার · "));
    EXPECT_TRUE(s.eraseTargets().empty());
}

TEST_F(MapSpliceToolsTest, ABrushStrokeMasksEveryTargetAsOneUndoStep) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) {
        p.zoom = 2;
        p.findSheet(2)->scale = 0.5;
    });
    struct Case {
        std::optional<std::int64_t> target;
        std::vector<std::int64_t> masked;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, {1, 2}}, {2, {2}}}) {
        s.applyEraseTargetChoice({true, c.target});
        pumpTurns();
        const std::size_t undo = s.undoStack().size();
        drag({{40, 40}, {60, 40}, {80, 60}});
        EXPECT_EQ(s.undoStack().size(), undo + 1);
        for (std::int64_t id : {1, 2}) {
            const bool expected = std::find(c.masked.begin(), c.masked.end(), id) != c.masked.end();
            ASSERT_EQ(masksOf(id).size(), expected ? 1u : 0u) << id;
            if (!expected) continue;
            const SheetMask& stroke = masksOf(id)[0];
            EXPECT_EQ(stroke.kind, "stroke");
            // 20 screen pixels at zoom 2 on a sheet of scale 1 or 0.5.
            EXPECT_NEAR(stroke.radius, id == 1 ? 10 : 20, 1e-9);
            EXPECT_EQ(stroke.points.size(), 3u);
        }
        // The panel's Undo takes the whole stroke back.
        click("splice-eraser-undo");
        EXPECT_TRUE(masksOf(1).empty());
        EXPECT_TRUE(masksOf(2).empty());
        EXPECT_TRUE(control("splice-eraser-redo")->isEnabled());
    }
}

TEST_F(MapSpliceToolsTest, ThePenErasesAnEnclosedAreaOfTheTargetOnly) {
    SpliceWorkspace& s = workspace();
    s.applyEraseTargetChoice({false, 1});
    pumpTurns();
    EXPECT_FALSE(control("splice-pen-undo")->isEnabled());
    tap({10, 10});
    tap({50, 10});
    click("splice-pen-confirm");
    EXPECT_EQ(dialogText("sheet-message-text"), u("কমপক্ষে ৩টি point দিয়ে অংশটি ঘিরুন।"));
    press("sheet-message-ok");
    EXPECT_TRUE(masksOf(1).empty());
    EXPECT_EQ(s.tool(), SplTool::pen);

    tap({99, 99});
    click("splice-pen-undo");  // the last corner taken back
    ASSERT_EQ(s.draftPoints().size(), 2u);
    tap({50, 60});
    const std::size_t undo = s.undoStack().size();
    click("splice-pen-confirm");
    ASSERT_EQ(masksOf(1).size(), 1u);
    EXPECT_EQ(masksOf(1)[0].kind, "polygon");
    EXPECT_EQ(masksOf(1)[0].points, (std::vector<SheetPoint>{{10, 10}, {50, 10}, {50, 60}}));
    // Sheet 2 lies under the same corners but is not the target.
    EXPECT_TRUE(masksOf(2).empty());
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_TRUE(s.draftPoints().empty());
    EXPECT_EQ(s.undoStack().size(), undo + 1);
}

TEST_F(MapSpliceToolsTest, ASelectionTooSmallOnScreenIsDroppedAndOneThatCountsIsErased) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) { p.findSheet(2)->center = {110, 60}; });
    click("splice-rail-select");
    drag({{10, 10}, {29, 60}});  // 19 × 50 screen pixels
    EXPECT_FALSE(s.selectionRect());
    EXPECT_NE(control<QLabel>("splice-area-title"), nullptr);
    drag({{60, 50}, {30, 10}});  // dragged up and left: 30 × 40
    ASSERT_TRUE(s.selectionRect());
    EXPECT_EQ(*s.selectionRect(), (SheetRect{30, 10, 60, 50}));
    const std::size_t undo = s.undoStack().size();
    click("splice-area-erase");
    // Each sheet in its own image pixels, corners from the top left clockwise.
    EXPECT_EQ(masksOf(1).at(0).points,
              (std::vector<SheetPoint>{{30, 10}, {60, 10}, {60, 50}, {30, 50}}));
    EXPECT_EQ(masksOf(2).at(0).points,
              (std::vector<SheetPoint>{{20, 0}, {50, 0}, {50, 40}, {20, 40}}));
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_FALSE(s.selectionRect());
    s.undo();
    pumpTurns();
    EXPECT_TRUE(masksOf(1).empty());
    EXPECT_TRUE(masksOf(2).empty());
}

TEST_F(MapSpliceToolsTest, TheWorkspaceCropKeepsAnAreaOfEverySheetWithAnImage) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) {
        p.findSheet(2)->visible = false;
        p.addSheet();  // sheet 3, without a file
    });
    click("splice-rail-crop");
    drag({{20, 20}, {80, 70}});
    // The close with a rectangle only drops the rectangle.
    click("splice-area-close");
    EXPECT_FALSE(s.selectionRect());
    EXPECT_EQ(s.tool(), SplTool::crop);
    drag({{20, 20}, {80, 70}});
    click("splice-area-crop");
    for (std::int64_t id : {1, 2}) {
        ASSERT_EQ(masksOf(id).size(), 1u) << id;
        EXPECT_EQ(masksOf(id)[0].kind, "keep");
    }
    EXPECT_TRUE(masksOf(3).empty());
    EXPECT_EQ(s.tool(), SplTool::move);
}

// The crop panels' texts carry the letter ya with its dot as the one precomposed character
// (U+09DF) they are written with, never ya followed by a separate nukta: a search or a
// comparison by the text finds them only in that form.
TEST_F(MapSpliceToolsTest, TheCropPanelsTextsKeepTheirPrecomposedLetters) {
    SpliceWorkspace& s = workspace();
    const QChar ya(0x09DF);
    const QChar nukta(0x09BC);
    click("splice-rail-crop");
    drag({{20, 20}, {80, 70}});
    QPushButton* crop = control("splice-area-crop");
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->text(), u("ক্রপ ও") + ya + u("ার্কস্পেস"));
    EXPECT_FALSE(crop->text().contains(nukta));
    click("splice-area-close");
    click("splice-area-close");

    s.updateProject([](SpliceProject& p) { p.selectedId = 2; });
    click("splice-rail-sheet-crop");
    ASSERT_EQ(s.tool(), SplTool::sheetCrop);
    EXPECT_EQ(textOf("splice-sheet-crop-hint"), u("রাখতে চাও") + ya + u("া অংশের উপর আঙুল টেনে আ") +
                                                     ya + u("ত আঁকুন।"));
    click("splice-sheet-crop-corners");
    EXPECT_EQ(textOf("splice-sheet-crop-hint"),
              u("রাখতে চাও") + ya + u("া অংশের কোণে কোণে ট্যাপ করুন (বর্ডার ধরে)।"));
    EXPECT_FALSE(textOf("splice-sheet-crop-hint").contains(nukta));
}

TEST_F(MapSpliceToolsTest, TheSheetCropCropsTheSelectedSheetAloneAndCanBeRemoved) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) { p.selectedId = 2; });
    // An erase mask that removing the crops must keep.
    s.applySheetMask("polygon", {{0, 0}, {5, 0}, {5, 5}}, std::vector<std::int64_t>{2});
    click("splice-rail-sheet-crop");
    ASSERT_EQ(s.tool(), SplTool::sheetCrop);
    EXPECT_FALSE(control("splice-sheet-crop-confirm")->isEnabled());
    EXPECT_EQ(control("splice-sheet-crop-clear"), nullptr);

    // Switching to corners discards the rectangle drawn so far, and back the corners.
    drag({{10, 10}, {90, 80}});
    ASSERT_TRUE(s.selectionRect());
    click("splice-sheet-crop-corners");
    EXPECT_TRUE(s.polygonCrop());
    EXPECT_FALSE(s.selectionRect());
    tap({10, 10});
    tap({90, 10});
    EXPECT_FALSE(control("splice-sheet-crop-confirm")->isEnabled());
    tap({90, 80});
    EXPECT_TRUE(control("splice-sheet-crop-confirm")->isEnabled());
    click("splice-sheet-crop-confirm");
    EXPECT_TRUE(toastLabels().contains(QString::fromStdString(s.project().findSheet(2)->name) +
                                       u(" ক্রপ হয়েছে · মূল ফাইল অপরিবর্তিত")));
    ASSERT_EQ(masksOf(2).size(), 2u);
    EXPECT_EQ(masksOf(2)[1].kind, "keep");
    EXPECT_EQ(masksOf(2)[1].points, (std::vector<SheetPoint>{{10, 10}, {90, 10}, {90, 80}}));
    EXPECT_TRUE(masksOf(1).empty());
    EXPECT_EQ(s.tool(), SplTool::move);

    // A second crop by rectangle, then both crops go at once and one Undo brings both back.
    click("splice-rail-sheet-crop");
    drag({{20, 20}, {60, 60}});
    click("splice-sheet-crop-confirm");
    click("splice-rail-sheet-crop");
    ASSERT_EQ(masksOf(2).size(), 3u);
    click("splice-sheet-crop-clear");
    ASSERT_EQ(masksOf(2).size(), 1u);
    EXPECT_EQ(masksOf(2)[0].kind, "polygon");
    EXPECT_EQ(control("splice-sheet-crop-clear"), nullptr);
    s.undo();
    pumpTurns();
    EXPECT_EQ(masksOf(2).size(), 3u);
}

TEST_F(MapSpliceToolsTest, TheSheetMenuCropsThatSheet) {
    SpliceWorkspace& s = workspace();
    ASSERT_EQ(s.project().selectedId, 1);
    s.openSheetMenu(2);
    press("splice-sheet-menu-crop");
    EXPECT_EQ(s.project().selectedId, 2);
    EXPECT_EQ(s.tool(), SplTool::sheetCrop);
    EXPECT_FALSE(s.polygonCrop());
    EXPECT_EQ(textOf("splice-sheet-crop-title"),
              u("সিট ক্রপ · ") + QString::fromStdString(s.project().findSheet(2)->name));
}

TEST_F(MapSpliceToolsTest, ToolsThatNeedAnImageOnlyShowTheirMessageWithoutOne) {
    SpliceWorkspace& s = openStarted();
    struct Case {
        const char* key;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{{"splice-rail-erase", "দয়া করে আগে ম্যাপ আপলোড করুন।"},
                                           {"splice-rail-sheet-crop", "আগে একটি ম্যাপ লোড করুন।"}}) {
        click(c.key);
        EXPECT_EQ(dialogText("sheet-message-text"), u(c.message)) << c.key;
        press("sheet-message-ok");
        EXPECT_EQ(s.tool(), SplTool::move);
    }
}

TEST_F(MapSpliceToolsTest, TheEraseDialogOffersTheCombinedViewOnlyOnceSheetsAreJoined) {
    SpliceWorkspace& s = workspace();
    s.updateProject([](SpliceProject& p) { p.selectedId = 2; });
    click("splice-rail-erase");
    auto* second = waitForDialogControl<QPushButton>("erase-method-map-2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isChecked());  // the selected sheet is chosen at the start
    EXPECT_EQ(dialogControl<QPushButton>("erase-method-joined"), nullptr);
    press("erase-method-pen");
    EXPECT_EQ(s.tool(), SplTool::pen);
    EXPECT_EQ(s.eraseSheetId(), 2);

    // Cancelling keeps the tool and the target.
    click("splice-rail-erase");
    press("erase-method-cancel");
    EXPECT_EQ(s.tool(), SplTool::pen);
    EXPECT_EQ(s.eraseSheetId(), 2);

    s.updateProject([](SpliceProject& p) { p.findSheet(2)->joined = true; });
    click("splice-rail-erase");
    auto* joined = waitForDialogControl<QPushButton>("erase-method-joined");
    ASSERT_NE(joined, nullptr);
    EXPECT_FALSE(joined->isChecked());
    QTest::mouseClick(joined, Qt::LeftButton);
    QTest::mouseClick(waitForDialogControl<QPushButton>("erase-method-map-1"), Qt::LeftButton);
    EXPECT_FALSE(joined->isChecked());  // a sheet chip switches the combined view off again
    QTest::mouseClick(joined, Qt::LeftButton);
    press("erase-method-hand");
    EXPECT_EQ(s.tool(), SplTool::brush);
    EXPECT_FALSE(s.eraseSheetId());
    EXPECT_EQ(s.eraseTargets(), (std::vector<std::int64_t>{1, 2}));
}

}  // namespace
}  // namespace quillmark::sheets
