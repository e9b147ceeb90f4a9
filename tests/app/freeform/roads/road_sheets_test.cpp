// The road edit sheet (its actions by road, the anchored panel, an action that keeps it open and
// one that closes it), the actions that start other road tools, and the name and colour sheet.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>

#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/roads/road_commands.h"
#include "freeform/roads/road_display_switch.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/roads/road_edit_sheet_panel.h"
#include "freeform/roads/road_name_sheet.h"
#include "road_fixture.h"

namespace quillmark::testing {
namespace {

using namespace freeform;

std::vector<std::string> labelsOf(const WorkspaceMenu& menu) {
    std::vector<std::string> labels;
    for (const auto& action : menu.actions) labels.push_back(action.label);
    return labels;
}

class RoadSheetsTest : public RoadFixture {
  protected:
    // Waits for the widget to show and then 300 ms more, with events still handled, before it is
    // measured or clicked. Returns null when no widget has the key, so callers assert on it.
    QWidget* settled(const char* key) {
        QWidget* found = nullptr;
        pumpUntil([&] {
            found = find(window.get(), QString::fromLatin1(key));
            return found && found->isVisible();
        });
        QTest::qWait(300);
        return found;
    }
    // Hidden and deleted both count as gone. The widget is looked up again on each poll, because a
    // pointer kept from an earlier turn could refer to one already deleted.
    bool gone(const char* key) {
        return pumpUntil([&] {
            QWidget* found = find(window.get(), QString::fromLatin1(key));
            return !found || !found->isVisible();
        });
    }
};

TEST_F(RoadSheetsTest, TheSheetListsItsActionsByRoad) {
    // The full list, in the order shown, for a road with a network, an inside location and two
    // centre-line points. The other expected lists are made from it by leaving rows out.
    const std::vector<std::string> networkRoad = {
        "নাম ও রঙ এডিট",         "নির্দিষ্ট জায়গায় Extension যোগ করুন",
        "পুরো Road Network এডিট", "Road View",
        "Guided Road View",      "Guided লেখা ছোট করুন",
        "Guided লেখা বড় করুন",    "Guided লেখার সাইজ reset",
        "রাস্তা Hide করুন",        "Centerline ও বাঁক এডিট",
        "প্রস্থ পরিবর্তন",          "রাস্তা ছোট / কাটুন",
        "রাস্তা ডিলিট করুন"};
    struct Case {
        int item;
        std::function<void(RoadRecord&)> change;
        std::vector<std::string> labels;
    };
    // Takes the list by value, so erasing rows from it leaves `networkRoad` whole for the next
    // case.
    const auto without = [&](std::vector<std::string> labels, std::vector<std::string> drop) {
        std::erase_if(labels, [&](const std::string& l) {
            return std::find(drop.begin(), drop.end(), l) != drop.end();
        });
        return labels;
    };
    auto outsideLone =
        without(networkRoad, {"নির্দিষ্ট জায়গায় Extension যোগ করুন", "পুরো Road Network এডিট"});
    // The first row also has another wording for a road that is not stored as inside, and a
    // location that is not set counts the same as "outside".
    outsideLone[0] = "রাস্তার নাম পরিবর্তন";
    const std::vector<Case> cases = {
        {2, {}, networkRoad},                                                 // 13 actions
        {4, [](RoadRecord& r) { r.roadLocation = "outside"; }, outsideLone},  // 11
        {4, [](RoadRecord& r) { r.roadLocation.reset(); }, outsideLone},
        {3,
         [](RoadRecord& r) {
             // A third point turns the straight road into one with a bend, and the row for
             // shortening must then be missing.
             r.centerline->push_back({50, 40, {}, {}});
         },
         without(networkRoad, {"রাস্তা ছোট / কাটুন"})},  // three centre-line points: 12
    };
    for (const Case& c : cases) {
        // Loaded again for each case, so that a changed location or an added point does not reach
        // the next one.
        load(rectangle(roadFixtureItems()));
        if (c.change) c.change(road(c.item));
        const std::optional<WorkspaceMenu> menu = roadEditSheet(ws(), c.item);
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(labelsOf(*menu), c.labels) << "item " << c.item;
        EXPECT_FALSE(menu->title.has_value());
        EXPECT_TRUE(menu->infoLines.empty());
        // Building the sheet selects its road.
        EXPECT_EQ(tool(), "road-edit");
        EXPECT_EQ(ws().activeSubPlotIdx(), c.item);
        // Only the two text-size steps keep the menu open; only the delete is red.
        for (const auto& action : menu->actions) {
            const bool step =
                action.label == "Guided লেখা ছোট করুন" || action.label == "Guided লেখা বড় করুন";
            EXPECT_EQ(action.keepOpen, step) << action.label;
            EXPECT_EQ(action.destructive, action.label == "রাস্তা ডিলিট করুন") << action.label;
        }
    }
    // A fresh load, after which item 0, a plot, and item 9, beyond the list, must give no sheet.
    // The tool staying at "partition" shows that a refused call does not select anything either.
    load(rectangle(roadFixtureItems()));
    EXPECT_FALSE(roadEditSheet(ws(), 0).has_value());
    EXPECT_FALSE(roadEditSheet(ws(), 9).has_value());
    EXPECT_EQ(tool(), "partition");
}

TEST_F(RoadSheetsTest, TheMenuCommandDocksThePanelAndAStepKeepsItOpen) {
    // The item number is passed as text here, while other tests pass an int; the command has to
    // take both.
    run(kOpenRoadMenuCommand, std::string("2"));
    QWidget* panel = settled("workspace-menu-panel");
    ASSERT_NE(panel, nullptr);
    // Docked at the bottom: 8 from the sides, 10 above the bottom.
    const QRect box(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
    EXPECT_EQ(box.left(), 8);
    EXPECT_EQ(box.width(), width - 16);
    // QRect::bottom() is top + height - 1, so 1 is added to get the real lower edge.
    EXPECT_EQ(box.bottom() + 1, height - 10);
    EXPECT_EQ(panel->parentWidget()->accessibleName(), "বন্ধ করুন");

    click(panel, "road-edit-font-larger");
    // One step up from the normal size gives 1.1. It is stored on road 3 as well, because the text
    // size belongs to the whole network and not to the road whose menu is open.
    ASSERT_TRUE(road(2).guidedFontScale.has_value());
    EXPECT_NEAR(*road(2).guidedFontScale, 1.1, 1e-12);
    EXPECT_NEAR(*road(3).guidedFontScale, 1.1, 1e-12);
    EXPECT_EQ(lastToast(), "Road লেখা ১১০%");
    // Still open, its rows rebuilt; the toast shows over it.
    panel = settled("workspace-menu-panel");
    ASSERT_NE(panel, nullptr);
    // The open menu has a toast layer of its own, and the message must reach that layer as well as
    // the workspace.
    auto* toasts = find<quillmark::WorkspaceToastLayer>(window.get(), "workspace-menu-toasts");
    ASSERT_NE(toasts, nullptr);
    ASSERT_FALSE(toasts->shown().empty());
    EXPECT_EQ(toasts->shown().back().text, QStringLiteral("Road লেখা ১১০%"));

    click(panel, "road-edit-hide");
    EXPECT_TRUE(gone("workspace-menu-panel"));
    EXPECT_EQ(lastToast(), "রাস্তা hide করা হয়েছে—বাম নিচের “রাস্তা দেখান” দিয়ে ফিরতে পারবেন।");
}

TEST_F(RoadSheetsTest, ThePanelIsAnchoredOnlyForAMouseOnAWideScreenWithAnAnchor) {
    struct Case {
        QSize screen;
        bool touch;
        std::optional<QPoint> anchor;
        bool anchored;
        QRect geometry;
    };
    // 13 actions, no info lines: 46 x 13 + 56 = 654.
    const std::vector<Case> cases = {
        {{1000, 800}, false, QPoint(300, 100), true, QRect(300, 100, 200, 654)},
        {{1000, 800}, false, QPoint(900, 400), true, QRect(772, 138, 200, 654)},
        {{1000, 600}, false, QPoint(2, 2), true, QRect(8, 8, 200, 584)},
        {{1000, 800}, true, QPoint(300, 100), false, QRect(8, 800 - 10 - 560, 984, 560)},
        {{600, 800}, false, QPoint(300, 100), false, QRect(8, 800 - 10 - 560, 584, 560)},
        {{1000, 800}, false, std::nullopt, false, QRect(8, 800 - 10 - 560, 984, 560)},
        {{1000, 500}, true, std::nullopt, false, QRect(8, 500 - 10 - 360, 984, 360)},
    };
    for (const Case& c : cases) {
        // After the screen come the bottom inset, touch, the anchor, the number of actions, the
        // number of info lines, and the content's width and height. An anchored panel takes its
        // height from the counts of rows and lines, a docked one from the content height.
        const AnchoredPanelPlacement placement =
            anchoredPanelPlacement(c.screen, 0, c.touch, c.anchor, 13, 0, 200, 700);
        EXPECT_EQ(placement.anchored, c.anchored);
        EXPECT_EQ(placement.geometry, c.geometry);
    }
    // The anchored width stays within 172..220 and the info lines add 18 each.
    EXPECT_EQ(anchoredPanelPlacement({1000, 900}, 0, false, QPoint(10, 10), 2, 3, 90, 10).geometry,
              QRect(10, 10, 172, 46 * 2 + 56 + 18 * 3));
    // A wanted width of 400 is cut to 220, just as 90 was raised to 172 above. The content height
    // of 10 has no effect on an anchored panel.
    EXPECT_EQ(anchoredPanelPlacement({1000, 900}, 0, false, QPoint(10, 10), 2, 0, 400, 10)
                  .geometry.width(),
              220);
    // Docked content shorter than the limit keeps its height; a bottom inset lifts it.
    EXPECT_EQ(anchoredPanelPlacement({1000, 800}, 20, true, std::nullopt, 2, 0, 200, 150).geometry,
              QRect(8, 800 - 20 - 10 - 150, 984, 150));
}

TEST_F(RoadSheetsTest, ExtensionNetworkEditAndCentrelineEditStartTheirTools) {
    // The two roads of the network get different widths, so the result shows which one is read.
    // The extension takes the first road's, and its 0 falls back to 8 and not to the 12 of the
    // second.
    road(2).width = 0;
    road(3).width = 12;
    startRoadExtension(ws(), "NET1");
    EXPECT_EQ(tool(), "road-extension");
    ASSERT_TRUE(roads().extensionPlacement.has_value());
    EXPECT_EQ(roads().extensionPlacement->networkGroup, "NET1");
    EXPECT_EQ(roads().extensionPlacement->width, 8);  // the first road's width is 0
    EXPECT_FALSE(roads().extensionPlacement->startPoint.has_value());
    EXPECT_EQ(ws().activeSubPlotIdx(), -1);
    // The tool in use before is remembered, and cancelling further down returns to it.
    EXPECT_EQ(roads().rememberedTool, std::optional<std::string>("partition"));

    // Taken before the network edit begins, as this is the state that a cancel must restore.
    const std::string before = documentText();
    startRoadNetworkEdit(ws(), "NET1");
    EXPECT_EQ(tool(), "road-network");
    EXPECT_FALSE(roads().extensionPlacement.has_value());
    ASSERT_TRUE(roads().networkEdit.has_value());
    EXPECT_EQ(roads().networkEdit->networkGroup, "NET1");
    // The whole list of five items is saved, plots as well as roads, so that a cancel can put
    // everything back.
    EXPECT_EQ(roads().networkEdit->savedItems.size(), 5u);
    EXPECT_FALSE(roads().networkEdit->undoPushed);
    // Cancelling gives back the list exactly as it was.
    road(2).label = "বদলানো";
    cancelRoadNetwork(ws());
    EXPECT_EQ(documentText(), before);
    EXPECT_EQ(tool(), "partition");

    // A group that no road belongs to starts neither tool and leaves the current one as it is.
    startRoadExtension(ws(), "NONE");
    startRoadNetworkEdit(ws(), "NONE");
    EXPECT_EQ(tool(), "partition");

    struct Widths {
        std::optional<double> width;
        std::optional<double> left;
        std::optional<double> right;
        double expectLeft;
        double expectRight;
        bool symmetric;
    };
    // A missing or zero offset is replaced by half the width: 10 with 0/10 gives 5/10. A stored
    // width of 0 is kept and gives 0/0, while a missing width counts as 8 and gives 4/4.
    // `symmetric` is true in the two cases whose sides come out equal.
    const std::vector<Widths> widths = {
        {0.0, std::nullopt, std::nullopt, 0, 0, true},
        {std::nullopt, std::nullopt, std::nullopt, 4, 4, true},
        {10.0, 0.0, 10.0, 5, 10, false},
        {10.0, 3.0, 7.0, 3, 7, false},
    };
    for (const Widths& w : widths) {
        load(rectangle(roadFixtureItems()));
        road(4).width = w.width;
        road(4).leftOffset = w.left;
        road(4).rightOffset = w.right;
        road(4).roadLocation = "outside";
        road(4).smooth = true;
        startCenterlineEdit(ws(), 4);
        EXPECT_EQ(tool(), "road-pen");
        ASSERT_TRUE(roads().penSession.has_value());
        const RoadPenSession& pen = *roads().penSession;
        EXPECT_EQ(pen.leftWidth, w.expectLeft);
        EXPECT_EQ(pen.rightWidth, w.expectRight);
        EXPECT_EQ(pen.symmetric, w.symmetric);
        EXPECT_EQ(pen.step, "path");
        EXPECT_EQ(pen.pathStage, "drawing");
        EXPECT_EQ(pen.location, "outside");
        EXPECT_TRUE(pen.smooth);
        EXPECT_TRUE(pen.widthConfirmed);
        EXPECT_EQ(pen.roadItemIndex, std::optional<int>(4));
        // The session starts with the stored centre line as its path, so the user goes on from the
        // existing road and does not draw it again.
        EXPECT_EQ(pen.currentPoints, (RoadPath{{50, 57.5}, {100, 57.5}}));
    }
    load(rectangle(roadFixtureItems()));
    // The loop above leaves a pen session and its tool behind. They are cleared first, so the
    // missing session below can be put down to the refused call.
    resetRoadTools(ws());
    // One point is left, which is no line to edit. The call must explain this in a toast and keep
    // the current tool.
    road(4).centerline->pop_back();
    startCenterlineEdit(ws(), 4);
    EXPECT_FALSE(roads().penSession.has_value());
    EXPECT_EQ(tool(), "partition");
    EXPECT_EQ(lastToast(), "এই পুরনো রাস্তায় editable centerline নেই; নতুন Road tool দিয়ে পুনরায় আঁকুন।");
}

TEST_F(RoadSheetsTest, TheNameSheetOpensFromTheRoadAndItsControlsCarryTheirKeys) {
    road(2).color = "#94A3B8";  // a plain default, never customized
    road(2).fillOpacity = 0.5;
    road(2).roadTextColor.reset();
    RoadNameSheet sheet(ws(), 2);
    EXPECT_EQ(sheet.title(), QStringLiteral("রাস্তার নাম ও রঙ পরিবর্তন"));
    EXPECT_EQ(sheet.nameText(), "রাস্তা");
    EXPECT_EQ(sheet.color(), "#e2e8f0");
    EXPECT_EQ(sheet.textColor(), "#334155");
    // The stored 0.5 is not shown: this road was not customized, so the sheet starts from the
    // defaults for opacity as well as for the colours.
    EXPECT_EQ(sheet.opacity(), 1.0);
    EXPECT_EQ(sheet.opacityText(), QStringLiteral("১০০%"));
    auto* name = find<QLineEdit>(&sheet, "road-name");
    auto* slider = find<QSlider>(&sheet, "road-opacity");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(find(&sheet, "road-name-save"), nullptr);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->value(), 100);

    // Selected swatches: "#e2e8f0" in "Road color", the first preset (with the default text
    // colour) and "#334155" in "Text color"; none in "রঙ".
    const auto selected = [&](RoadNameSheet::Section section) {
        std::vector<std::string> fills;
        for (RoadColorSwatch* swatch : sheet.swatches(section))
            if (swatch->isSelected()) fills.push_back(swatch->fill());
        return fills;
    };
    EXPECT_TRUE(selected(RoadNameSheet::Section::colors).empty());
    EXPECT_EQ(selected(RoadNameSheet::Section::presets), std::vector<std::string>{"#e2e8f0"});
    EXPECT_EQ(selected(RoadNameSheet::Section::fill), std::vector<std::string>{"#e2e8f0"});
    EXPECT_EQ(selected(RoadNameSheet::Section::text), std::vector<std::string>{"#334155"});
    EXPECT_EQ(sheet.swatches(RoadNameSheet::Section::colors).size(), 9u);
    EXPECT_EQ(sheet.swatches(RoadNameSheet::Section::presets).size(), 8u);
    EXPECT_EQ(sheet.swatches(RoadNameSheet::Section::fill).size(), 10u);
    EXPECT_EQ(sheet.swatches(RoadNameSheet::Section::text).size(), 8u);

    // Taps change the state at once; the red swatch and the fourth preset by their keys.
    auto* red = find<RoadColorSwatch>(&sheet, "road-color-#f87171");
    ASSERT_NE(red, nullptr);
    red->tap();
    EXPECT_EQ(sheet.color(), "#f87171");
    EXPECT_TRUE(red->isSelected());
    // A selected swatch has a border of 2.6 in dark green, and a plain one 1.0 in light grey. Both
    // states are checked on this same swatch, before and after the preset is tapped.
    EXPECT_EQ(red->borderWidth(), 2.6);
    EXPECT_EQ(red->borderColor(), QColor(0x10, 0x3D, 0x32));
    // This red is not among the fill swatches, so the section that showed the default colour must
    // now have no selection.
    EXPECT_TRUE(selected(RoadNameSheet::Section::fill).empty());
    auto* preset = find<RoadColorSwatch>(&sheet, "road-preset-3");
    ASSERT_NE(preset, nullptr);
    // A preset sets the road and the text colour together, so the red swatch must lose its
    // selection although nobody tapped it again.
    preset->tap();
    EXPECT_EQ(sheet.color(), "#bfdbfe");
    EXPECT_EQ(sheet.textColor(), "#1e3a8a");
    EXPECT_FALSE(red->isSelected());
    EXPECT_EQ(red->borderWidth(), 1.0);
    EXPECT_EQ(red->borderColor(), QColor(0xE0, 0xE3, 0xDE));
    slider->setValue(37);
    EXPECT_DOUBLE_EQ(sheet.opacity(), 0.37);
    EXPECT_EQ(sheet.opacityText(), QStringLiteral("৩৭%"));
    // Nothing reached the document yet.
    EXPECT_EQ(road(2).color, std::optional<std::string>("#94A3B8"));
    // An open sheet must leave no undo step, or closing it without saving would still leave
    // something to undo.
    EXPECT_FALSE(ws().canUndo());

    // The title of a road that is not stored as inside.
    road(4).roadLocation.reset();
    EXPECT_EQ(RoadNameSheet(ws(), 4).title(), QStringLiteral("রাস্তার নাম পরিবর্তন"));
}

TEST_F(RoadSheetsTest, SavingRenamesOneRoadAndRecoloursItsNetworkInOneUndoStep) {
    struct Case {
        int item;
        std::string typed;
        std::vector<int> recoloured;
        std::string label;
    };
    // The typed name goes to one road and loses its outer spaces, while the colour goes to the
    // whole network. Road 4 has no network, so it is recoloured alone.
    const std::vector<Case> cases = {
        {3, "  পূর্ব রাস্তা ", {2, 3}, "পূর্ব রাস্তা"},
        {3, "   ", {2, 3}, "রাস্তা"},  // spaces only keep the label
        {4, "দক্ষিণ", {4}, "দক্ষিণ"},
    };
    for (const Case& c : cases) {
        load(rectangle(roadFixtureItems()));
        // Road 2 gets a name of its own, so a rename that spread over the network would be
        // noticed.
        road(2).label = "উত্তর";
        // Taken after the label is set, because this is the text that the undo below has to give
        // back exactly.
        const std::string before = documentText();
        run(kOpenRoadMenuCommand, c.item);
        QWidget* panel = settled("workspace-menu-panel");
        ASSERT_NE(panel, nullptr);
        click(panel, "road-edit-name");
        // qobject_cast gives null when the widget with this key is of another class, so the assert
        // below covers both a missing and a wrong sheet.
        auto* sheet = qobject_cast<RoadNameSheet*>(settled("road-name-sheet"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(gone("workspace-menu-panel"));
        find<QLineEdit>(sheet, "road-name")->setText(QString::fromStdString(c.typed));
        find<RoadColorSwatch>(sheet, "road-color-#60a5fa")->tap();
        click(sheet, "road-name-save");
        EXPECT_TRUE(gone("road-name-sheet"));

        EXPECT_EQ(road(c.item).label, std::optional<std::string>(c.label));
        for (int item : {2, 3, 4}) {
            const bool recoloured =
                std::find(c.recoloured.begin(), c.recoloured.end(), item) != c.recoloured.end();
            EXPECT_EQ(road(item).color == std::optional<std::string>("#60a5fa"), recoloured);
            // The customized mark is stored with the colour. Without it, a plain grey such as
            // #94a3b8 would be shown as the default even if the user had picked it.
            EXPECT_EQ(road(item).roadColorCustomized == std::optional<bool>(true), recoloured);
            if (recoloured) {
                // Saving writes the text colour and the opacity too, although neither control was
                // touched.
                EXPECT_EQ(road(item).roadTextColor, std::optional<std::string>("#334155"));
                EXPECT_EQ(road(item).fillOpacity, std::optional<double>(1.0));
            }
        }
        // Other roads of the network keep their labels.
        if (c.item == 3) {
            EXPECT_EQ(road(2).label, std::optional<std::string>("উত্তর"));
        }
        ASSERT_TRUE(ws().canUndo());
        ws().undo();
        EXPECT_EQ(documentText(), before);
        // With the text back to its old state and nothing more to undo, the name and the colours
        // must have been stored in one step.
        EXPECT_FALSE(ws().canUndo());
    }
}

TEST_F(RoadSheetsTest, TheEffectiveRoadColourTreatsPlainDefaultsAsTheDefault) {
    struct Case {
        const char* stored;
        bool customized;
        const char* shown;
    };
    // White, the two greys and an empty text count as plain defaults and are compared without
    // regard to case. The customized mark rescues the grey but not the empty text. Other colours
    // pass through, with hex digits made lower case: #FDE68A gives #fde68a.
    const std::vector<Case> cases = {
        {"", false, "#e2e8f0"},        {"#FFFFFF", false, "#e2e8f0"},
        {"#94a3b8", false, "#e2e8f0"}, {"#64748B", false, "#e2e8f0"},
        {"#94a3b8", true, "#94a3b8"},  {"#FDE68A", false, "#fde68a"},
        {"#FDE68A", true, "#fde68a"},  {"#abc", true, "#abc"},
        {"", true, "#e2e8f0"},         {"rgb(1,2,3)", false, "rgb(1,2,3)"},
    };
    for (const Case& c : cases) EXPECT_EQ(effectiveRoadColor(c.stored, c.customized), c.shown);
}

TEST_F(RoadSheetsTest, TheQuickSwitchShowsTheOtherModeAndHidesWhileDrawing) {
    const auto visible = [&] {
        for (const WorkspacePanel& panel : ws().panelsIn(PanelSlot::overlay)) {
            // Each overlay panel is built, searched and deleted at once, so no leftover button
            // with the same key can be found by a later search.
            QWidget* built = panel.build(anchor, ws());
            const bool has = find(built, "road-unhide-quick") != nullptr;
            delete built;
            if (has) return true;
        }
        return false;
    };
    EXPECT_TRUE(visible());
    QWidget* panel = buildRoadDisplaySwitch(anchor, ws());
    ASSERT_NE(panel, nullptr);
    auto* button = find<QAbstractButton>(panel, "road-unhide-quick");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Guided Road View"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(lastToast(), "Guided Road View চালু হয়েছে—বাম নিচের “রাস্তা দেখান” দিয়ে ফিরতে পারবেন।");
    delete panel;
    // The button names the mode it will switch to, not the current one. The panel is built again
    // after the click so that its text is taken from the new mode.
    panel = buildRoadDisplaySwitch(anchor, ws());
    button = find<QAbstractButton>(panel, "road-unhide-quick");
    EXPECT_EQ(button->text(), QStringLiteral("Road View"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(lastToast(), "Road View চালু হয়েছে।");
    delete panel;

    // Starting to draw must hide the switch, although the roads are still in the document.
    run(kStartDrawingCommand);
    EXPECT_FALSE(visible());
    load(rectangle(halves()));
    EXPECT_FALSE(visible());
}

}  // namespace
}  // namespace quillmark::testing
