// The Rescaler's tool rail and erasing on its screen: the rail's buttons switch tools, the bind
// button flips without an undo step, the erase method dialog picks the map and the eraser, a brush
// stroke hides the pixels inside it only as one undo step, the pen polygon needs three corners,
// and the workspace crop keeps an area of every map with an image.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tools/sheet_common/sheet_painter.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class RescalerToolsTest : public RescalerFixture {
  protected:
    // Two loaded maps of 200 × 100 at scale 1 with image pixels equal to world points (map 2
    // laid over map 1), the view one to one at the origin.
    RescalerState& workspace() {
        RescalerState& s = openScreen();
        load(1, "base.png", 1);
        load(2, "overlay.png", 2);
        s.updateProject([](SheetProject& p) {
            for (SheetLayer& m : p.maps) {
                m.center = {100, 50};
                m.scale = 1;
                m.rotation = 0;
                m.affine.reset();
            }
            p.zoom = 1;
            p.pan = {0, 0};
        });
        s.clearHistory();
        pumpTurns();
        return s;
    }
    QPushButton* control(const char* key) {
        return framework::findByKey<QPushButton>(screen, QString::fromUtf8(key));
    }
    void click(const char* key) {
        QPushButton* b = control(key);
        ASSERT_NE(b, nullptr) << key;
        ASSERT_TRUE(b->isEnabled()) << key;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    void drag(std::vector<QPointF> points) {
        state->onDragStart(points.front(), 1);
        for (std::size_t i = 1; i < points.size(); ++i) state->onDragUpdate(points[i], 1);
        state->onDragEnd();
        pumpTurns();
    }
};

TEST_F(RescalerToolsTest, RailButtonsSwitchToolsAndShowTheActiveOne) {
    RescalerState& s = workspace();
    struct Case {
        const char* key;
        RescTool tool;
    };
    const std::vector<Case> cases = {
        {"resc-rail-crop", RescTool::crop},
        {"resc-rail-select", RescTool::select},
    };
    for (const Case& c : cases) {
        // Start from a pen polygon with a corner: the switch resets the tools.
        s.startErase();
        press("erase-method-pen");
        s.onTap({10, 10});
        pumpTurns();
        ASSERT_EQ(s.penPolygon().size(), 1u);
        click(c.key);
        EXPECT_EQ(s.tool(), c.tool) << c.key;
        EXPECT_TRUE(s.penPolygon().empty());
        ASSERT_NE(control(c.key), nullptr);
        EXPECT_TRUE(control(c.key)->isChecked()) << c.key;
        EXPECT_FALSE(control("resc-rail-erase")->isChecked());
    }
    // Undo and Redo stay disabled while their stacks are empty.
    EXPECT_FALSE(control("resc-rail-undo")->isEnabled());
    EXPECT_FALSE(control("resc-rail-redo")->isEnabled());
    // The bar's close before a rectangle goes back to the move tool.
    click("resc-bar-close");
    EXPECT_EQ(s.tool(), RescTool::move);
}

// Each of the rail's two dividers is a vertical rule in a 10-pixel gap, 8 pixels in from the
// top and the bottom of the 52-pixel row: after Redo, and after "স্কেল".
TEST_F(RescalerToolsTest, TheRailDividersAreInsetEightPixels) {
    workspace();
    auto* rail = framework::findByKey<QWidget>(screen, QStringLiteral("resc-rail"));
    ASSERT_NE(rail, nullptr);
    const QImage row = rail->grab().toImage();
    ASSERT_EQ(row.height(), 52);
    const QColor rule(0xE0, 0xE3, 0xDE);
    for (const auto& [before, after] : {std::pair{"resc-rail-redo", "resc-rail-match"},
                                        std::pair{"resc-rail-scale", "resc-rail-crop"}}) {
        QPushButton* left = control(before);
        QPushButton* right = control(after);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        const int from = left->geometry().right() + 1;
        const int to = right->geometry().left() - 1;
        EXPECT_GE(to - from + 1, 10) << before;
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < row.height(); ++y) {
            for (int x = from; x <= to; ++x) {
                if (row.pixelColor(x, y) != rule) continue;
                if (top < 0) top = y;
                bottom = y;
            }
        }
        EXPECT_EQ(top, 8) << before;
        EXPECT_EQ(bottom, 52 - 8 - 1) << before;
    }
}

TEST_F(RescalerToolsTest, TheRailRowIsFiftyTwoPixelsHighAndScrollsWhenNarrow) {
    workspace();
    auto* rail = framework::findByKey<QWidget>(screen, QStringLiteral("resc-rail"));
    ASSERT_NE(rail, nullptr);
    auto* scroll = qobject_cast<QScrollArea*>(rail->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    struct Case {
        int width;
        bool scrolls;
    };
    for (const Case c : {Case{900, false}, Case{420, true}, Case{900, false}}) {
        screen->resize(c.width, screen->height());
        pumpTurns(4);
        EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), c.scrolls) << c.width;
        // The row itself, buttons and dividers, is always 52 px; a scroll bar comes below it.
        EXPECT_EQ(scroll->viewport()->height(), 52) << c.width;
        EXPECT_EQ(rail->height(), 52) << c.width;
        EXPECT_EQ(scroll->grab().height(),
                  52 + (c.scrolls ? scroll->horizontalScrollBar()->height() : 0))
            << c.width;
    }
}

TEST_F(RescalerToolsTest, TheSelectButtonClearsTheEraseTargetAndBindTakesNoUndoStep) {
    RescalerState& s = workspace();
    click("resc-rail-erase");
    // The dialog stays open after a chip; the pen answers.
    auto* chip = waitForDialogControl<QPushButton>("erase-method-map-2");
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    press("erase-method-pen");
    EXPECT_EQ(s.tool(), RescTool::pen);
    EXPECT_EQ(s.maskTargetMapId(), 2);
    EXPECT_TRUE(control("resc-rail-erase")->isChecked());
    click("resc-rail-crop");
    EXPECT_EQ(s.maskTargetMapId(), 2);  // survives a reset
    click("resc-rail-select");
    EXPECT_FALSE(s.maskTargetMapId());

    const std::size_t undo = s.undoStack().size();
    click("resc-rail-bind");
    EXPECT_TRUE(s.project().bound);
    EXPECT_EQ(control("resc-rail-bind")->toolTip(), QString::fromUtf8("বাইন্ড"));
    EXPECT_EQ(s.undoStack().size(), undo);
}

TEST_F(RescalerToolsTest, EraseWithoutAnyImageOnlyShowsTheMessage) {
    RescalerState& s = openScreen();
    s.startErase();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("দয়া করে আগে ম্যাপ আপলোড করুন।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_FALSE(s.maskTargetMapId());
}

TEST_F(RescalerToolsTest, TheJoinedViewErasesEveryVisibleMap) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) {
        p.bound = true;
        p.findSheet(2)->visible = false;
    });
    s.startErase();
    auto* note = waitForDialogControl<QLabel>("erase-method-note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(
        note->text(),
        QString::fromUtf8("Joint অবস্থায় আলাদা ম্যাপ অথবা একত্রিত দৃশ্য—কোনটি ইরেজ করবেন নির্বাচন করুন।"));
    auto* first = waitForDialogControl<QPushButton>("erase-method-map-1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isChecked());  // the first map is chosen at the start
    QTest::mouseClick(waitForDialogControl<QPushButton>("erase-method-joined"), Qt::LeftButton);
    EXPECT_FALSE(first->isChecked());
    press("erase-method-hand");
    EXPECT_EQ(s.tool(), RescTool::brush);
    EXPECT_FALSE(s.maskTargetMapId());
    EXPECT_EQ(s.eraseTargets(), (std::vector<std::int64_t>{1}));  // the hidden map gets nothing
    drag({{20, 20}, {40, 20}});
    EXPECT_EQ(s.project().findSheet(1)->masks.size(), 1u);
    EXPECT_TRUE(s.project().findSheet(2)->masks.empty());
}

// The fill a chip paints at its left padding, half way down, beside its label.
QRgb chipFill(QPushButton* chip) {
    const QImage image = chip->grab().toImage();
    return image.pixel(6, image.height() / 2);
}

TEST_F(RescalerToolsTest, TheEraseDialogShowsWhichMapChipIsChosen) {
    workspace();
    click("resc-rail-erase");
    auto* first = waitForDialogControl<QPushButton>("erase-method-map-1");
    auto* second = waitForDialogControl<QPushButton>("erase-method-map-2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first map starts chosen, and the chip says so in what it paints.
    ASSERT_TRUE(first->isChecked());
    ASSERT_FALSE(second->isChecked());
    const QRgb chosen = chipFill(first);
    const QRgb other = chipFill(second);
    EXPECT_NE(chosen, other);
    EXPECT_EQ(qAlpha(chosen), 255);
    // A tap on the other chip moves the mark there.
    QTest::mouseClick(second, Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(chipFill(second), chosen);
    EXPECT_EQ(chipFill(first), other);
    press("erase-method-cancel");
}

// Map 1 painted solid black through its masks, in world pixels of 200 × 100.
QImage paintedMap(const SheetLayer& map) {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintSheetLayer(
        p, map, {0, 0, 200, 100},
        [](QPainter& canvas, const QRectF& rect, const QRectF&) {
            canvas.fillRect(rect, Qt::black);
        },
        true);
    p.end();
    return image;
}

TEST_F(RescalerToolsTest, ABrushStrokeHidesOnlyThePixelsInsideItAsOneUndoStep) {
    RescalerState& s = workspace();
    s.startErase();
    press("erase-method-hand");  // map 1, the first with an image
    ASSERT_EQ(s.tool(), RescTool::brush);
    ASSERT_EQ(s.maskTargetMapId(), 1);
    const std::size_t undo = s.undoStack().size();
    const SheetPoint view = s.project().pan;
    drag({{30, 50}, {50, 50}, {70, 50}});
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    const SheetLayer& map = *s.project().findSheet(1);
    ASSERT_EQ(map.masks.size(), 1u);
    EXPECT_EQ(map.masks[0].kind, "stroke");
    EXPECT_DOUBLE_EQ(map.masks[0].radius, 20);
    EXPECT_EQ(map.masks[0].points.size(), 3u);
    EXPECT_TRUE(s.project().findSheet(2)->masks.empty());
    EXPECT_EQ(s.project().pan, view);  // the brush does not pan

    const QImage image = paintedMap(map);
    struct Pixel {
        int x, y;
        bool erased;
    };
    for (const Pixel& px : std::vector<Pixel>{
             {50, 50, true}, {30, 35, true}, {50, 75, false}, {95, 50, false}, {150, 20, false}}) {
        EXPECT_EQ(qAlpha(image.pixel(px.x, px.y)) == 0, px.erased) << px.x << "," << px.y;
    }

    s.updateProject([](SheetProject& p) {
        p.zoom = 3;
        p.pan = {5, 6};
    });
    s.stepHistory(true);
    EXPECT_TRUE(s.project().findSheet(1)->masks.empty());
    EXPECT_EQ(s.project().zoom, 3);
    EXPECT_EQ(s.project().pan, (SheetPoint{5, 6}));
    s.stepHistory(false);
    EXPECT_EQ(s.project().findSheet(1)->masks.size(), 1u);
}

TEST_F(RescalerToolsTest, ThePenPolygonNeedsThreeCorners) {
    RescalerState& s = workspace();
    s.startErase();
    press("erase-method-pen");
    s.onTap({10, 10});
    s.onTap({90, 10});
    pumpTurns();
    EXPECT_EQ(s.penPolygon().size(), 2u);
    click("resc-bar-pen-confirm");
    EXPECT_EQ(dialogText("sheet-message-text"),
              QString::fromUtf8("কমপক্ষে ৩টি point দিয়ে অংশটি ঘিরুন।"));
    press("sheet-message-ok");
    EXPECT_EQ(s.penPolygon().size(), 2u);
    EXPECT_TRUE(s.project().findSheet(1)->masks.empty());
    // The bar's Undo takes the last corner back.
    click("resc-bar-pen-undo");
    EXPECT_EQ(s.penPolygon().size(), 1u);
    s.onTap({90, 10});
    s.onTap({50, 80});
    pumpTurns();
    const std::size_t undo = s.undoStack().size();
    click("resc-bar-pen-confirm");
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_TRUE(s.penPolygon().empty());
    const SheetLayer& map = *s.project().findSheet(1);
    ASSERT_EQ(map.masks.size(), 1u);
    EXPECT_EQ(map.masks[0].kind, "polygon");
    EXPECT_EQ(map.masks[0].points, (std::vector<SheetPoint>{{10, 10}, {90, 10}, {50, 80}}));
}

TEST_F(RescalerToolsTest, TheWorkspaceCropKeepsTheRectangleOfEveryMapEvenHidden) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) { p.findSheet(2)->visible = false; });
    click("resc-rail-crop");
    // 19 pixels high: dropped on release, however wide.
    drag({{10, 10}, {150, 29}});
    EXPECT_FALSE(s.exportCropRect());
    drag({{10, 10}, {150, 60}});
    ASSERT_TRUE(s.exportCropRect());
    const std::size_t undo = s.undoStack().size();
    click("resc-bar-crop");
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_FALSE(s.exportCropRect());
    const std::vector<SheetPoint> corners = {{10, 10}, {150, 10}, {150, 60}, {10, 60}};
    for (std::int64_t id : {1, 2}) {
        const SheetLayer& map = *s.project().findSheet(id);
        ASSERT_EQ(map.masks.size(), 1u) << id;
        EXPECT_EQ(map.masks[0].kind, "keep");
        EXPECT_EQ(map.masks[0].points, corners);
    }
}

TEST_F(RescalerToolsTest, PanPinchAndMapDragFollowThePointer) {
    RescalerState& s = workspace();
    // Pan on empty canvas.
    drag({{300, 300}, {310, 320}});
    EXPECT_EQ(s.project().pan, (SheetPoint{10, 20}));
    s.updateProject([](SheetProject& p) { p.pan = {0, 0}; });
    // A pinch keeps the world point under the fingers and clamps the zoom.
    s.onDragStart({100, 50}, 2);
    s.onDragUpdate({100, 50}, 100);
    s.onDragEnd();
    EXPECT_EQ(s.project().zoom, 64);
    const SheetPoint under = screenToWorld({100, 50}, s.project().pan, s.project().zoom);
    EXPECT_NEAR(under.x, 100, 1e-9);
    EXPECT_NEAR(under.y, 50, 1e-9);
    s.updateProject([](SheetProject& p) {
        p.zoom = 1;
        p.pan = {0, 0};
        p.selectedId = 2;
    });
    // The selected map moves with one undo step; a locked one does not.
    const std::size_t undo = s.undoStack().size();
    drag({{100, 50}, {130, 60}});
    EXPECT_EQ(s.project().findSheet(2)->center, (SheetPoint{130, 60}));
    EXPECT_EQ(s.undoStack().size(), undo + 1);
    s.updateProject([](SheetProject& p) { p.findSheet(2)->locked = true; });
    drag({{130, 60}, {160, 60}});
    EXPECT_EQ(s.project().findSheet(2)->center, (SheetPoint{130, 60}));
    EXPECT_EQ(s.project().pan, (SheetPoint{30, 0}));
}

TEST_F(RescalerToolsTest, AfterALoadTheFirstScaleIsAskedThenTheViewFitsAndSetupOpens) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) {
        p.zoom = 7;
        p.findSheet(2)->inchPerMile.reset();
    });
    auto asked = s.askFirstScale(2);
    auto* scales = waitForDialogControl<QComboBox>("scale-2");
    ASSERT_NE(scales, nullptr);
    const int row = scales->findData(QStringLiteral("32"));
    ASSERT_GE(row, 0);
    scales->setCurrentIndex(row);
    emit scales->activated(row);
    pumpTurns();
    EXPECT_FALSE(s.mapPanelStep());  // nothing opens before the scale is answered
    press("sheet-scale-confirm");
    ASSERT_TRUE(pumpUntil([&] { return asked.isCompleted(); }));
    pumpTurns();
    EXPECT_EQ(s.project().findSheet(2)->inchPerMile, 32);
    EXPECT_TRUE(s.undoStack().empty());  // the first scale is no undo step
    EXPECT_NE(s.project().zoom, 7);      // the view was fitted over the maps
    EXPECT_EQ(s.mapPanelStep(), std::optional<std::string>("clean"));
    EXPECT_EQ(s.mapPanelMapId(), std::optional<std::int64_t>(2));
}

TEST_F(RescalerToolsTest, TheZoomButtonsKeepTheCentreAndTheZoomWithinItsRange) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) {
        p.zoom = 60;
        p.pan = {-1000, -500};
    });
    pumpTurns();
    const SheetPoint centre{s.canvasSize().width() / 2, s.canvasSize().height() / 2};
    const SheetPoint before = screenToWorld(centre, s.project().pan, s.project().zoom);
    click("resc-zoom-in");
    EXPECT_EQ(s.project().zoom, 64);  // not 72
    const SheetPoint after = screenToWorld(centre, s.project().pan, s.project().zoom);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    click("resc-zoom-out");
    EXPECT_NEAR(s.project().zoom, 64 / 1.2, 1e-9);
    EXPECT_TRUE(s.undoStack().empty());  // the view is no undo step
}

}  // namespace
}  // namespace quillmark::sheets

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Every bar over the canvas shows its icons from the icon font, never as signs written in a
// button's or a text's letters: the tool's glyph before its text, the close, undo, redo and size
// steps as glyph buttons, and the check mark before a primary button's text.
TEST_F(RescalerToolsTest, TheBarsOverTheCanvasShowTheirIconsAsGlyphs) {
    RescalerState& s = workspace();
    struct Case {
        RescTool tool;
        const char* textIcon;  // the glyph before the bar's text, or none
        std::vector<std::pair<const char*, const char*>> buttons;  // key, glyph
    };
    const std::vector<Case> cases = {
        {RescTool::crop, "crop", {{"resc-bar-close", "close"}}},
        {RescTool::select, "highlight_alt", {{"resc-bar-close", "close"}}},
        {RescTool::brush,
         "auto_fix_normal",
         {{"resc-bar-undo", "undo"}, {"resc-bar-redo", "redo"}, {"resc-bar-close", "close"}}},
        {RescTool::arrow, "north_east", {{"resc-bar-close", "close"}}},
        {RescTool::pen, nullptr, {{"resc-bar-pen-confirm", "check"}, {"resc-bar-close", "close"}}},
        {RescTool::legend,
         nullptr,
         {{"resc-bar-legend-smaller", "remove"},
          {"resc-bar-legend-larger", "add"},
          {"resc-bar-legend-confirm", "check"}}},
    };
    // Letters that would stand in for an icon.
    const QString signs = QString::fromUtf8("✓✕↶↷⛶⬚⌫➚↗⟲⟳✎🗑+−");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        s.chooseTool(c.tool);
        pumpTurns();
        auto* text = framework::findByKey<QLabel>(screen, QStringLiteral("resc-bar-text"));
        ASSERT_NE(text, nullptr);
        for (const QChar sign : signs)
            EXPECT_FALSE(text->text().contains(sign)) << text->text().toStdString();
        auto* glyph = framework::findByKey<QLabel>(screen, QStringLiteral("resc-bar-text-icon"));
        if (c.textIcon) {
            ASSERT_NE(glyph, nullptr);
            EXPECT_EQ(glyph->property("iconName").toString(), QString::fromLatin1(c.textIcon));
            EXPECT_FALSE(glyph->pixmap().isNull());
        } else {
            EXPECT_EQ(glyph, nullptr);
        }
        for (const auto& [key, icon] : c.buttons) {
            QPushButton* b = control(key);
            ASSERT_NE(b, nullptr) << key;
            EXPECT_EQ(b->property("iconName").toString(), QString::fromLatin1(icon)) << key;
            EXPECT_FALSE(b->icon().isNull()) << key;
            for (const QChar sign : signs) EXPECT_FALSE(b->text().contains(sign)) << key;
        }
    }
}

// The matching card's fold and close are glyph buttons of the icon font; the fold's chevron
// points up while the card is open and down once folded.
TEST_F(RescalerToolsTest, TheMatchingCardFoldsAndClosesWithGlyphButtons) {
    workspace();
    auto iconOf = [this](const char* key) {
        QPushButton* b = control(key);
        return b ? b->property("iconName").toString() : QStringLiteral("(missing)");
    };
    click("resc-rail-match");
    press("align-two-points");
    pumpTurns();
    EXPECT_EQ(iconOf("resc-match-close"), QStringLiteral("close"));
    EXPECT_TRUE(control("resc-match-close")->text().isEmpty());
    EXPECT_EQ(iconOf("resc-match-fold"), QStringLiteral("expand_less"));
    click("resc-match-fold");
    EXPECT_EQ(iconOf("resc-match-fold"), QStringLiteral("expand_more"));
}

}  // namespace
}  // namespace quillmark::sheets
